// StaticArray_Z: a fixed-capacity array stored inside its owner, for bounded result lists that
// are refilled every frame without allocating. A full array never refuses an element: the last
// slot is handed out again and the count stays at the capacity.
#pragma once

#include <new>

#include "Engine/Includes/Types_Z.h"

template <class T, int CAPACITY, int DESTROY, int CONSTRUCT> class StaticArray_Z {
    static_assert(CAPACITY > 0, "capacity");

public:
    StaticArray_Z() : m_Count(0) {}
    ~StaticArray_Z() { DestroyAll(); }
    StaticArray_Z(const StaticArray_Z&) = delete;
    StaticArray_Z& operator=(const StaticArray_Z&) = delete;

    int GetSize() const { return m_Count; }
    static constexpr int GetCapacity() { return CAPACITY; }
    T& operator[](int i) { return GetArrayPtr()[i]; }
    const T& operator[](int i) const { return GetArrayPtr()[i]; }
    T* GetArrayPtr() { return reinterpret_cast<T*>(m_Data); }
    const T* GetArrayPtr() const { return reinterpret_cast<const T*>(m_Data); }

    // A slot for one more element (the last one again when full), default-constructed with the
    // construct flag; the caller fills it.
    int Add() {
        int slot;
        if (m_Count < CAPACITY) {
            slot = m_Count++;
        } else {
            slot = CAPACITY - 1;
            if constexpr (DESTROY != 0) GetArrayPtr()[slot].~T();
        }
        if constexpr (CONSTRUCT != 0) ::new (static_cast<void*>(GetArrayPtr() + slot)) T();
        return slot;
    }
    int Add(const T& value) {
        const T copy = value;
        const int slot = Add();
        if constexpr (CONSTRUCT != 0) GetArrayPtr()[slot] = copy;
        else ::new (static_cast<void*>(GetArrayPtr() + slot)) T(copy);
        return slot;
    }
    void RemoveLast() {
        if (m_Count <= 0) return;
        --m_Count;
        if constexpr (DESTROY != 0) GetArrayPtr()[m_Count].~T();
    }
    void Empty() {
        DestroyAll();
        m_Count = 0;
    }

private:
    void DestroyAll() {
        if constexpr (DESTROY != 0)
            for (int i = m_Count; i > 0; --i) GetArrayPtr()[i - 1].~T();
    }

    alignas(T) unsigned char m_Data[sizeof(T) * CAPACITY];
    s32 m_Count;
};
