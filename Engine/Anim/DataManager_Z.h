// DataManager_Z<T>: a pool of items of type T shared by many users, each user holding one entry
// with a fixed capacity. Two pools use it: the particle element pool (ParticlesManager_Z, the
// live particles of every playing effect) and the console's particle display-list cache
// (GCParticlesManager_Z).
//
// Items live in one growable array and are chained by 16-bit indices (Prev/Next, -1 = none), so
// that lists survive the array moving. The pool keeps the items owned by no entry in its free list
// (linked through Next). An entry owns a used list (live items, in birth order, doubly linked) and
// a free list (items owned but not live, linked through Next); NbUsed + NbFree is its capacity.
//
// Entry states: free (1) -> reserved (2) by NewObjectEntry -> in use (0) at its first fetch
// (UpdateObjectEntry takes its items) -> back to reserved when an idle entry (older than LRUTime)
// gives its items to another one, in use again, empty, at its next fetch -> free by
// ReleaseObjectEntry. A free entry keeps its index and is the first one reused.
//
// Validity: the item array moves when it grows. An Entry* or item pointer is valid only until the
// next call that can allocate (a fetch of another entry, NewObjectEntry, Minimize); users keep
// indices and fetch again. ArrayPtr is refreshed at every fetch. The pool clock (seconds) stays
// below 10 (Update): the ages of the entries in use do not change when it wraps.
//
// The console's pool hooks into the trimming (TrimItem). Owned by the program globals; main
// thread only, no locks. The member code is in DataManagerCode_Z.h, instantiated by each pool.
#pragma once

#include "Engine/Core/Alloc_Z.h"
#include "Engine/Includes/DynArray_Z.h"
#include "Engine/Includes/Types_Z.h"

template <class T> class DataManager_Z : public Alloc_Z {
public:
    // An entry's index (-1: none).
    using Hdl = s32;

    static constexpr u32 STATE_INUSE = 0;
    static constexpr u32 STATE_FREE = 1;
    static constexpr u32 STATE_RESERVED = 2;
    // Items of the idle entries Minimize takes back, at most.
    static constexpr s32 MinimizeBudget = 30000;
    // The item array never holds more (indices are 16-bit).
    static constexpr s32 MaxItems = 32000;
    static constexpr f32 ClockWrap = 10.0f;

    // One item: the user's record followed by its links.
    struct Item : T {
        s16 Prev = -1;
        s16 Next = -1;
    };

    struct Entry {
        // The item array at the last fetch; null while the entry has no memory.
        Item* ArrayPtr = nullptr;
        u32 State = STATE_FREE;
        // Live items, in birth order.
        s16 First = -1, Last = -1, NbUsed = 0;
        // Items owned but not live (singly linked through Next).
        s16 FreeFirst = -1, FreeLast = -1, NbFree = 0;
        // The pool clock at the last fetch.
        f32 Time = 0.0f;

        Item* GetArrayPtr() const { return ArrayPtr; }
        s16 GetFirst() const { return First; }
        s16 GetNbUsed() const { return NbUsed; }

        // Moves the head of the free list to the end of the used list; its index, or -1 when no
        // item is free. No allocation. Valid after a fetch (ArrayPtr set).
        s16 AllocEle() {
            Item* const a = ArrayPtr;
            const s16 i = FreeFirst, nbFree = NbFree, last = Last;
            if (nbFree <= 0 || !a || i < 0) return -1;
            Item& it = a[i];
            const s16 next = it.Next;
            if (nbFree == 1) FreeFirst = FreeLast = -1;
            else FreeFirst = next;
            it.Next = -1;
            it.Prev = last;
            if (last >= 0) a[last].Next = i;
            else First = i;
            Last = i;
            ++NbUsed;
            NbFree = s16(nbFree - 1);
            return i;
        }
        // Unlinks a live item and pushes it at the head of the free list (last in, first out).
        // Nothing when no item is live or i is negative.
        void ReleaseEle(s16 i) {
            Item* const a = ArrayPtr;
            if (NbUsed <= 0 || i < 0 || !a) return;
            Item& it = a[i];
            const s16 prev = it.Prev, next = it.Next, freeFirst = FreeFirst;
            if (prev >= 0) a[prev].Next = next;
            else First = next;
            if (next >= 0) a[next].Prev = prev;
            else Last = prev;
            it.Prev = -1;
            it.Next = freeFirst;
            if (freeFirst < 0) FreeLast = i;
            FreeFirst = i;
            --NbUsed;
            ++NbFree;
        }
    };

    // Two items (0 and 1) in the pool free list, no entry.
    explicit DataManager_Z(const char* name);
    virtual ~DataManager_Z() = default;
    DataManager_Z(const DataManager_Z&) = delete;
    DataManager_Z& operator=(const DataManager_Z&) = delete;

    // Advances the clock; past 10 s the clock and the times of the entries in use move back by
    // whole tens together, so ages stay. A non-finite step is ignored.
    virtual void Update(f32 dt);

    // A reserved entry of that capacity (the first free entry, else a new one); -1 for a
    // capacity of 0 or less, or when the entry array cannot grow.
    Hdl NewObjectEntry(s16 capacity);
    // Gives an entry back: its items (when in use) to the pool free list, state free, no array.
    // Negative and out-of-range handles do nothing.
    void ReleaseObjectEntry(Hdl h);
    // The fetch before every use of an entry: a reserved entry first takes its items (*reallocated
    // true); the entry's time becomes the clock and ArrayPtr the item array. Null for -1, an index
    // past the entries, a free entry, or items that cannot be had (the next fetch tries again).
    Entry* UpdateObjectEntry(Hdl h, bool* reallocated = nullptr);
    // The same fetch for an entry already in use only; never allocates (the drawing's fetch).
    Entry* GetUsedObjectEntry(Hdl h) {
        if (h < 0 || h >= Entries.GetSize()) return nullptr;
        Entry& e = Entries[h];
        if (e.State != STATE_INUSE) return nullptr;
        e.Time = Time;
        e.ArrayPtr = Items.GetArrayPtr();
        return &e;
    }
    // Gives n items to a reserved entry: idle entries give theirs back first, then the array
    // grows (by max(items / 8, 16) + n, at most MaxItems in all). 1, or 0 (null entry, not
    // reserved, n <= 0, or the limit reached: reclaimed entries stay reclaimed, the items stay).
    s32 AllocMem(Entry* e, s16 n);
    // Among the entries in use, the one idle the longest and strictly longer than minAge (the
    // first of equals), or -1. An entry whose time is past the clock counts as age 0.
    s32 GetLRUObjectEntry(f32 minAge) const;
    // Takes back the items of idle entries (up to MinimizeBudget), trims the free items at the end
    // of the array, drops the trailing free entries and gives both arrays' spare room back.
    // Answers 1, or 0 when an array kept spare room (a shrinking refused).
    s32 Minimize();

    const char* GetName() const { return Name; }
    Item* GetItem(s32 index) { return index >= 0 && index < Items.GetSize() ? &Items[index] : nullptr; }

    const char* Name;
    // Items owned by no entry.
    s16 FreeFirst = -1, FreeLast = -1, NbFree = 0;
    f32 Time = 0.0f;
    f32 LRUTime = 2.0f;
    DynArray_Z<Entry, 16, 0, 0, 4> Entries;
    DynArray_Z<Item, 16, 0, 0, 16> Items;

protected:
    // Asked before Minimize trims the last item of the array (a free item): false keeps it and
    // ends the trim. The console's pool drops the item's display list here.
    virtual bool TrimItem(Item&) { return true; }

private:
    // Appends the list (first .. last, count items) to the pool free list; an empty list changes
    // nothing, a list whose ends are not items is reported and skipped.
    void AppendToFree(s16 first, s16 last, s32 count);
    // Takes back the items of idle entries within a budget of items (they become reserved).
    void Reclaim(s32 budget);
    void TrimFreeTail();
};
