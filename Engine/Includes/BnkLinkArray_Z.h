// BnkLinkArray_Z: a pool of small records allocated BANK at a time and recycled through a free
// list, for objects created and released at a high rate. Records never move; banks are only
// given back when the pool is destroyed. The pool counts the records in use and their peak.
//
// T has a public link field `T* Next`: the pool chains its free records through it; while a
// record is in use the field belongs to its owner. Get does not reinitialise a record.
#pragma once

#include <new>

#include "Engine/Core/Assert_Z.h"
#include "Engine/Core/MemoryManager_Z.h"
#include "Engine/Includes/Types_Z.h"

template <class T, int BANK, int ALIGN> class BnkLinkArray_Z {
    static_assert(BANK > 0, "bank size");

public:
    struct Bank {
        Bank* Next;
        T Records[BANK];
        T* FreeHead;
        T* First;
        T* Last;
        s32 NbFree;
    };

    BnkLinkArray_Z() : m_First(nullptr), m_Peak(0), m_NbUsed(0), m_Capacity(0) {}
    ~BnkLinkArray_Z() {
        // The records are not destroyed one by one.
        while (m_First) {
            Bank* b = m_First;
            m_First = b->Next;
            Z_Free(b);
        }
    }
    BnkLinkArray_Z(const BnkLinkArray_Z&) = delete;
    BnkLinkArray_Z& operator=(const BnkLinkArray_Z&) = delete;

    // A free record from the first bank that has one; a new bank when none has. Null (pool
    // unchanged) when the heap refuses a bank.
    T* Get() {
        Bank* b = m_First;
        Bank* last = nullptr;
        for (; b && b->NbFree <= 0; b = b->Next) last = b;
        if (!b) {
            b = NewBank();
            if (!b) return nullptr;
            if (last) last->Next = b;
            else m_First = b;
            m_Capacity += BANK;
        }
        T* r = b->FreeHead;
        b->FreeHead = r->Next;
        r->Next = nullptr;
        --b->NbFree;
        if (++m_NbUsed > m_Peak) m_Peak = m_NbUsed;
        return r;
    }

    // Gives a record back to its bank. An address no bank holds is reported and ignored (false).
    bool Release(T* r) {
        Bank* b = Find(r);
        if (!b) {
            ExceptionFonc_Z("FALSE", "BnkLinkArray_Z", 153, "BnkLinkArrayEle_Z Ele not Found");
            return false;
        }
        r->Next = b->FreeHead;
        b->FreeHead = r;
        ++b->NbFree;
        --m_NbUsed;
        return true;
    }

    // The bank whose records include r, or null.
    Bank* Find(const T* r) const {
        for (Bank* b = m_First; b; b = b->Next)
            if (b->First <= r && r <= b->Last) return b;
        return nullptr;
    }

    s32 GetNbUsed() const { return m_NbUsed; }
    s32 GetPeak() const { return m_Peak; }
    s32 GetCapacity() const { return m_Capacity; }
    Bank* GetFirstBank() const { return m_First; }

private:
    static Bank* NewBank() {
        constexpr size_t align = alignof(Bank) > static_cast<size_t>(ALIGN) ? alignof(Bank) : static_cast<size_t>(ALIGN);
        void* mem = Z_Alloc(sizeof(Bank), "Anonymous New", "BnkLinkArray_Z", 85, static_cast<u32>(align));
        if (!mem) return nullptr;
        Bank* b = ::new (mem) Bank();
        for (int i = 0; i < BANK - 1; ++i) b->Records[i].Next = &b->Records[i + 1];
        b->Records[BANK - 1].Next = nullptr;
        b->Next = nullptr;
        b->FreeHead = &b->Records[0];
        b->First = &b->Records[0];
        b->Last = &b->Records[BANK - 1];
        b->NbFree = BANK;
        return b;
    }

    Bank* m_First;
    s32 m_Peak;
    s32 m_NbUsed;
    s32 m_Capacity;
};
