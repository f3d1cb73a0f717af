// Container_Z: a fixed pool of records handed out in index order (the path search's node pool).
// Init allocates and constructs the records; GetNew hands out the next one, null once all are
// out; Reset makes the whole pool available again. The destructor frees the pool without
// destroying the records one by one.
#pragma once

#include <new>

#include "Engine/Core/MemoryManager_Z.h"
#include "Engine/Includes/Types_Z.h"

template <class T> class Container_Z {
public:
    Container_Z() : m_Records(nullptr), m_Capacity(0), m_NbUsed(0) {}
    ~Container_Z() { Free(); }
    Container_Z(const Container_Z&) = delete;
    Container_Z& operator=(const Container_Z&) = delete;

    // Allocates n records (the previous pool is freed). False when the heap refused them.
    bool Init(u32 n) {
        Free();
        if (!n) return true;
        constexpr u32 align = alignof(T) > 4 ? alignof(T) : 4;
        void* mem = Z_Alloc(static_cast<size_t>(n) * sizeof(T), "Anonymous Alloc", "Container_Z.h", __LINE__, align);
        if (!mem) return false;
        m_Records = static_cast<T*>(mem);
        for (u32 i = 0; i < n; ++i) ::new (static_cast<void*>(m_Records + i)) T();
        m_Capacity = n;
        return true;
    }
    // The next record in index order, or null when all are out.
    T* GetNew() { return m_NbUsed < m_Capacity ? &m_Records[m_NbUsed++] : nullptr; }
    void Reset() { m_NbUsed = 0; }

    u32 GetNbUsed() const { return m_NbUsed; }
    u32 GetCapacity() const { return m_Capacity; }
    T& operator[](u32 i) { return m_Records[i]; }

private:
    void Free() {
        if (m_Records) Z_Free(m_Records);
        m_Records = nullptr;
        m_Capacity = 0;
        m_NbUsed = 0;
    }

    T* m_Records;
    u32 m_Capacity;
    u32 m_NbUsed;
};
