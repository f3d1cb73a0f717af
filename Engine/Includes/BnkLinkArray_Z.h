// BnkLinkArray_Z: a pool of small records allocated BANK at a time and recycled through a free
// list, for objects created and released at a high rate. Records never move. The pool counts the
// records in use, their peak over its life and their peak since the last MinimizeReserve.
//
// A pool may be given a ceiling of banks (0: none): at the ceiling, or when the heap refuses a bank,
// Get answers null, nothing changes and the refusal is remembered until TakeRefused.
// Banks go back to the heap only when wholly free: Minimize frees every such bank; MinimizeReserve
// keeps as many banks as the peak use since the previous MinimizeReserve needs, so a steady load
// allocates nothing from one call to the next. The records of a bank are destroyed with it.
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
        // Order of the bank in the list (increasing along it).
        s32 Order;
    };

    BnkLinkArray_Z() : m_First(nullptr), m_Peak(0), m_NbUsed(0), m_Capacity(0) {}
    explicit BnkLinkArray_Z(s32 maxBanks) : BnkLinkArray_Z() { m_MaxBanks = maxBanks > 0 ? maxBanks : 0; }
    ~BnkLinkArray_Z() {
        while (m_First) {
            Bank* b = m_First;
            m_First = b->Next;
            FreeBank(b);
        }
    }
    BnkLinkArray_Z(const BnkLinkArray_Z&) = delete;
    BnkLinkArray_Z& operator=(const BnkLinkArray_Z&) = delete;

    // A free record from the first bank that has one; a new bank when none has. Null (pool
    // unchanged, the refusal remembered) at the ceiling or when the heap refuses a bank.
    T* Get() {
        // Every bank before m_FreeHint is full: the first bank with a free record is found from it.
        Bank* b = m_FreeHint ? m_FreeHint : m_First;
        for (; b && b->NbFree <= 0; b = b->Next) {}
        if (!b) {
            if (m_MaxBanks > 0 && m_NbBanks >= m_MaxBanks) {
                m_Refused = true;
                return nullptr;
            }
            b = NewBank();
            if (!b) {
                m_Refused = true;
                return nullptr;
            }
            b->Order = m_Last ? m_Last->Order + 1 : 0;
            if (m_Last) m_Last->Next = b;
            else m_First = b;
            m_Last = b;
            m_Capacity += BANK;
            ++m_NbBanks;
        }
        m_FreeHint = b;
        T* r = b->FreeHead;
        b->FreeHead = r->Next;
        r->Next = nullptr;
        --b->NbFree;
        if (++m_NbUsed > m_Peak) m_Peak = m_NbUsed;
        if (m_NbUsed > m_PeakSince) m_PeakSince = m_NbUsed;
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
        if (!m_FreeHint || b->Order < m_FreeHint->Order) m_FreeHint = b;
        return true;
    }

    // The bank whose records include r, or null (the bank found last is tried first: records are
    // mostly released in runs from one bank).
    Bank* Find(const T* r) const {
        if (m_LastFound && m_LastFound->First <= r && r <= m_LastFound->Last) return m_LastFound;
        for (Bank* b = m_First; b; b = b->Next)
            if (b->First <= r && r <= b->Last) {
                m_LastFound = b;
                return b;
            }
        return nullptr;
    }

    // Frees the wholly free banks beyond those the peak use since the last call needs (the last
    // banks of the list first), then starts a new peak from the use of now. Answers the banks freed.
    s32 MinimizeReserve() {
        const s32 keep = (m_PeakSince + BANK - 1) / BANK;
        const s32 freed = FreeWhollyFree(keep);
        m_PeakSince = m_NbUsed;
        return freed;
    }
    // Frees every wholly free bank. Answers the banks freed.
    s32 Minimize() {
        const s32 freed = FreeWhollyFree(0);
        m_PeakSince = m_NbUsed;
        return freed;
    }

    // True (once) when a Get was refused since the last call.
    bool TakeRefused() {
        const bool r = m_Refused;
        m_Refused = false;
        return r;
    }
    // The ceiling of banks (0: none); banks already there stay.
    void SetMaxBanks(s32 maxBanks) { m_MaxBanks = maxBanks > 0 ? maxBanks : 0; }
    s32 GetMaxBanks() const { return m_MaxBanks; }

    s32 GetNbUsed() const { return m_NbUsed; }
    s32 GetPeak() const { return m_Peak; }
    s32 GetPeakSinceMinimize() const { return m_PeakSince; }
    s32 GetCapacity() const { return m_Capacity; }
    s32 GetNbBanks() const { return m_NbBanks; }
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
    static void FreeBank(Bank* b) {
        b->~Bank();
        Z_Free(b);
    }
    // Frees wholly free banks, from the end of the list, while more than keep banks remain.
    s32 FreeWhollyFree(s32 keep) {
        s32 freed = 0;
        while (m_NbBanks > keep) {
            // The last wholly free bank and the bank before it.
            Bank* prev = nullptr;
            Bank* found = nullptr;
            Bank* foundPrev = nullptr;
            for (Bank* b = m_First; b; prev = b, b = b->Next)
                if (b->NbFree == BANK) {
                    found = b;
                    foundPrev = prev;
                }
            if (!found) break;
            if (foundPrev) foundPrev->Next = found->Next;
            else m_First = found->Next;
            if (m_Last == found) m_Last = foundPrev;
            if (m_FreeHint == found) m_FreeHint = nullptr;
            if (m_LastFound == found) m_LastFound = nullptr;
            FreeBank(found);
            m_Capacity -= BANK;
            --m_NbBanks;
            ++freed;
        }
        return freed;
    }

    Bank* m_First;
    s32 m_Peak;
    s32 m_NbUsed;
    s32 m_Capacity;
    s32 m_PeakSince = 0;
    Bank* m_Last = nullptr;
    Bank* m_FreeHint = nullptr;
    mutable Bank* m_LastFound = nullptr;
    s32 m_NbBanks = 0;
    s32 m_MaxBanks = 0;
    bool m_Refused = false;
};
