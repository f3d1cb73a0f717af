// DataManager_Z<T>: a pool of display lists kept across frames for the elements that draw through it
// (the particle display lists: DataManager_Z<ParticlesGDL_Z>, the console's GCParticlesManager_Z).
//
// Each element holds an entry; an entry holding items owns two chains of items (A: in use, B:
// reserved), an item owns at most one display list. Free items form the free chain. The pool clock
// (seconds, kept below 10 by Update) stamps each entry's last use; Minimize gives the items of the
// entries unused for the minimum age back to the free chain, deletes the display lists that will be
// rebuilt at their next use, trims the free items at the end of the item array and shrinks both
// arrays. Chains are indices into the item array (-1 at the ends); every walk over them is bounded
// by the item count, so a broken link is reported instead of followed.
//
// A display list pushed to the renderer's deferred list this frame is replayed at the transparent
// flush: while the renderer holds deferred draws, Minimize keeps the lists of items stamped in the
// current frame (they go at a later Minimize).
//
// Entry states: 1 unused -> 2 allocated without items -> 0 holding items while drawn -> 2 again
// when released. Giving entries their items and using them when drawing (AllocMem,
// UpdateObjectEntry) belong to the particle drawing. Owned by the program globals; main thread only.
#pragma once

#include "Engine/Core/Alloc_Z.h"
#include "Engine/Includes/DynArray_Z.h"
#include "Engine/Includes/Types_Z.h"

class DisplayList_Z;

// The element kind of the particle display-list pool.
struct ParticlesGDL_Z {};

template <class T> class DataManager_Z : public Alloc_Z {
public:
    // An element's entry index (-1: none).
    using Hdl = s32;

    static constexpr u32 STATE_HOLDING = 0;
    static constexpr u32 STATE_UNUSED = 1;
    static constexpr u32 STATE_EMPTY = 2;
    // Items of the entries released by one Minimize, at most.
    static constexpr s32 ReleaseBudget = 30000;
    static constexpr f32 ClockWrap = 10.0f;

    struct Entry {
        // The base of the item array at its last use (cleared on release).
        u32 ArrayWord = 0;
        u32 State = STATE_UNUSED;
        s16 HeadA = -1, TailA = -1;
        u16 CountA = 0;
        s16 HeadB = -1, TailB = -1;
        s16 CountB = 0;
        // Pool clock at its last use.
        f32 Stamp = 0.0f;
    };
    struct Item {
        // The program's frame count at its last use.
        u32 FrameStamp = 0;
        // The capacity its list was made for, and a second word, both kept by its user.
        u32 Capacity = 0;
        u32 Word = 0;
        // Owned; null until its user builds it.
        DisplayList_Z* List = nullptr;
        s16 Prev = -1, Next = -1;
    };

    // Two free items (0 and 1) in the free chain, no entries.
    explicit DataManager_Z(const char* name = "DataManager_Z");
    // Deletes every item's display list and frees both arrays.
    virtual ~DataManager_Z();
    DataManager_Z(const DataManager_Z&) = delete;
    DataManager_Z& operator=(const DataManager_Z&) = delete;

    // Advances the clock; past 10 seconds the clock and the stamps of the entries holding items
    // move back together, so that ages stay. A non-finite step is ignored.
    virtual void Update(f32 dt);
    // The entry holding items that is the oldest and older than minAge (the first of equally old
    // ones), or -1. An entry stamped after the clock (it went back) counts as age 0.
    s32 GetLRUObjectEntry(f32 minAge) const;
    // See the banner. Answers 1 (0 when a shrinking was refused).
    s32 Minimize();

    // ---- giving entries their items (DataManagerAlloc_Z.cpp) ----
    // The entry of h ready for use: an entry without items (state 2) first gets its chains'
    // count of items (madeNow true); stamped with the clock, its array word the item array's base.
    // Null for -1, an index past the entries, an unused entry or items that cannot be had.
    Entry* UpdateObjectEntry(Hdl h, bool* madeNow);
    // Gives entry e (state 2) a chain B of n items from the free chain, releasing the oldest
    // entries holding items and then growing the item array (by max(16, items / 8) + n, at most
    // MaxItems in all) when the free chain is short. 1, or 0 when it cannot (nothing changed).
    s32 AllocMem(Entry* e, s16 n);
    // A new entry for one item (the first unused one, else one more): state 2, chain A empty,
    // chain B count 1. -1 when the entry array cannot grow.
    Hdl NewObjectEntry();
    // Gives an entry back: its items (when it holds them) to the free chain, state 1, array word
    // 0. Out-of-range handles change nothing.
    void ReleaseObjectEntry(Hdl h);
    // The item at the head of a chain A or B, or null.
    Item* GetItem(s32 index) { return index >= 0 && index < Items.GetSize() ? &Items[index] : nullptr; }
    // Moves the first item of e's chain B to the tail of its chain A; its index, or -1.
    s32 MoveFirstBToA(Entry& e);
    static constexpr s32 MaxItems = 32000;

    // Whether the renderer still holds deferred draws to replay (their display lists must stay).
    virtual bool DeferredDrawsPending() const { return false; }

    const char* Name;
    s16 FreeHead = -1, FreeTail = -1;
    u16 FreeCount = 0;
    f32 Clock = 0.0f;
    f32 MinAge = 2.0f;
    DynArray_Z<Entry, 16, 0, 0, 4> Entries;
    DynArray_Z<Item, 16, 0, 0, 4> Items;

private:
    // Appends a chain (head to tail, count items) to the free chain; an empty chain changes
    // nothing, a chain whose ends are not items is reported and skipped.
    void AppendToFree(s16 head, s16 tail, s32 count);
    // Removes the free items at the end of the item array (deleting their lists) until an item
    // that is not free, or one whose list is pending.
    void TrimFreeTail(bool keepCurrent);
};
