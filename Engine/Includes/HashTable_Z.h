// HashTableBase_Z: open addressing with linear probing over a power-of-two number of slots,
// keyed by a 32-bit key used as its own hash (home slot key & (capacity - 1)). A bit set records
// the occupied slots; a free slot's marker word tells a never-used slot (0) from a removed one.
// The table rebuilds when fewer than a quarter of its slots were never used, so every probe ends.
// One walk at a time (the position lives in the table). Main thread only.
//
// An entry type E is copied as raw bytes and provides:
//   u32 GetHashKey() const;  u32 GetHashMarker() const;  void SetHashMarker(u32);
// When the heap refuses a rebuild the old table stays as it was.
#pragma once

#include <cstring>
#include <new>

#include "Engine/Core/Name_Z.h"
#include "Engine/Includes/BitArray_Z.h"

// Name to 32-bit value; the value is the marker word.
struct Name_ZHash_Z {
    Name_Z Key;
    u32 Value;
    u32 GetHashKey() const { return Key.ID; }
    u32 GetHashMarker() const { return Value; }
    void SetHashMarker(u32 m) { Value = m; }
};

// Signed 32-bit key to 32-bit value; the value is the marker word.
struct S32Hash_Z {
    s32 Key;
    u32 Value;
    u32 GetHashKey() const { return static_cast<u32>(Key); }
    u32 GetHashMarker() const { return Value; }
    void SetHashMarker(u32 m) { Value = m; }
};

template <class E> class HashTableBase_Z {
    static_assert(RawMovable_Z<E>::value, "hash table entries are copied as raw bytes");

public:
    static constexpr u32 EntryAlignment = alignof(E) > 4 ? alignof(E) : 4;

    HashTableBase_Z() : m_Used(nullptr), m_Entries(nullptr), m_Count(0), m_Free(0), m_Walk(-1) {}
    explicit HashTableBase_Z(s32 n) : HashTableBase_Z() { Resize(n); }
    ~HashTableBase_Z() { Release(); }
    HashTableBase_Z(const HashTableBase_Z&) = delete;
    HashTableBase_Z& operator=(const HashTableBase_Z&) = delete;

    s32 GetNbEntries() const { return m_Count; }
    s32 GetCapacity() const { return m_Used ? m_Used->GetSize() : 0; }
    s32 GetFreeCount() const { return m_Free; }

    // Adds the entry unless its key is present (then false, the old entry unchanged). False too
    // when the heap refused the first table.
    bool Insert(const E& entry) {
        if (!m_Used && !Resize(16)) return false;
        if (!Place(entry)) return false;
        const s32 cap = GetCapacity();
        if (m_Free == 0 || m_Free < cap / 4) Resize(m_Count);
        return true;
    }

    // Rebuilds with capacity 2 x (smallest power of two >= n), re-inserting every entry.
    bool Resize(s32 n) {
        u32 p = 1;
        while (static_cast<s32>(p) < n && p < (1u << 28)) p <<= 1;
        const u32 cap = 2 * p;
        void* usedMem = Z_Alloc(sizeof(BitArray_Z), "Anonymous New", "HashTable_Z", 62, alignof(BitArray_Z));
        if (!usedMem) return false;
        BitArray_Z* used = ::new (usedMem) BitArray_Z();
        E* entries = static_cast<E*>(Z_Alloc(cap * sizeof(E), "HashTable_Z::Resize", "HashTable_Z", 65, EntryAlignment));
        if (!entries || !used->SetSize(static_cast<s32>(cap))) {
            if (entries) Z_Free(entries);
            used->~BitArray_Z();
            Z_Free(usedMem);
            return false;
        }
        used->ClearAllBits();
        memset(static_cast<void*>(entries), 0, cap * sizeof(E));
        BitArray_Z* oldUsed = m_Used;
        E* oldEntries = m_Entries;
        m_Used = used;
        m_Entries = entries;
        m_Count = 0;
        m_Free = static_cast<s32>(cap);
        if (oldUsed) {
            for (s32 i = oldUsed->FindFirstBit(true, 0); i >= 0; i = oldUsed->FindFirstBit(true, i + 1)) Place(oldEntries[i]);
            Z_Free(oldEntries);
            oldUsed->~BitArray_Z();
            Z_Free(oldUsed);
        }
        return true;
    }
    void Minimize() { Resize(m_Count); }
    // Frees the storage: no slot, no entry.
    void Flush() { Release(); }

    E* Find(u32 key) {
        const s32 i = Probe(key);
        return i >= 0 ? &m_Entries[i] : nullptr;
    }
    const E* Find(u32 key) const { return const_cast<HashTableBase_Z*>(this)->Find(key); }
    E* Find(const Name_Z& key) { return Find(key.ID); }

    // Frees the key's slot (marked removed); false when absent.
    bool Remove(u32 key) {
        const s32 i = Probe(key);
        if (i < 0) return false;
        m_Used->ClearBit(i);
        m_Entries[i].SetHashMarker(0xFFFFFFFFu);
        --m_Count;
        return true;
    }
    bool Remove(const Name_Z& key) { return Remove(key.ID); }

    // Walk over the occupied slots in slot order: GetFirst, then GetNext until null.
    E* GetFirst() {
        m_Walk = m_Count > 0 ? 0 : -1;
        return GetNext();
    }
    E* GetNext() {
        if (m_Walk >= 0 && m_Walk < GetCapacity()) {
            const s32 i = m_Used->FindFirstBit(true, m_Walk);
            if (i >= 0) {
                m_Walk = i + 1;
                return &m_Entries[i];
            }
        }
        m_Walk = -1;
        return nullptr;
    }
    s32 GetWalkPosition() const { return m_Walk; }
    // Slot of an entry of this table (for diagnostics).
    s32 GetSlot(const E* e) const { return static_cast<s32>(e - m_Entries); }

private:
    // Slot holding key, or -1; never probes an empty table.
    s32 Probe(u32 key) const {
        if (m_Count <= 0) return -1;
        const u32 mask = static_cast<u32>(GetCapacity()) - 1;
        u32 i = key & mask;
        for (u32 n = 0; n <= mask; ++n, i = (i + 1) & mask) {
            if (m_Used->GetBit(static_cast<s32>(i))) {
                if (m_Entries[i].GetHashKey() == key) return static_cast<s32>(i);
            } else if (m_Entries[i].GetHashMarker() == 0) {
                return -1;
            }
        }
        return -1;
    }
    // The insertion rule without the rebuild check.
    bool Place(const E& entry) {
        const u32 key = entry.GetHashKey();
        const u32 mask = static_cast<u32>(GetCapacity()) - 1;
        u32 i = key & mask;
        s32 removed = -1, never = -1;
        for (u32 n = 0; n <= mask; ++n, i = (i + 1) & mask) {
            if (m_Used->GetBit(static_cast<s32>(i))) {
                if (m_Entries[i].GetHashKey() == key) return false;
            } else if (m_Entries[i].GetHashMarker() == 0) {
                never = static_cast<s32>(i);
                break;
            } else if (removed < 0) {
                removed = static_cast<s32>(i);
            }
        }
        s32 slot = removed;
        if (slot < 0) {
            if (never < 0) return false;  // only reachable after a refused rebuild
            slot = never;
            --m_Free;
        }
        m_Used->SetBit(slot);
        memcpy(static_cast<void*>(&m_Entries[slot]), static_cast<const void*>(&entry), sizeof(E));
        ++m_Count;
        return true;
    }
    void Release() {
        if (m_Used) {
            m_Used->~BitArray_Z();
            Z_Free(m_Used);
        }
        if (m_Entries) Z_Free(m_Entries);
        m_Used = nullptr;
        m_Entries = nullptr;
        m_Count = 0;
        m_Free = 0;
        m_Walk = -1;
    }

    BitArray_Z* m_Used;
    E* m_Entries;
    s32 m_Count;
    s32 m_Free;
    s32 m_Walk;
};
