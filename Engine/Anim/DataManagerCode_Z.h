// The member code of DataManager_Z<T>: included only by the file that instantiates a pool
// (ParticlesManager_Z.cpp, GCParticlesManager_Z.cpp), followed by `template class
// DataManager_Z<T>;`.
//
// Walks over the lists are bounded by the item count and the ends of a list are checked before
// they are linked: a broken link is reported through the assertion channel instead of followed.
#pragma once

#include <algorithm>
#include <cmath>

#include "Engine/Anim/DataManager_Z.h"
#include "Engine/Core/Assert_Z.h"
#include "Engine/Core/MemoryManager_Z.h"

template <class T> DataManager_Z<T>::DataManager_Z(const char* name) : Name(name) {
    if (!Items.SetSize(2, false)) return;  // (no items: the free list stays empty)
    Items[0] = Item{};
    Items[1] = Item{};
    Items[0].Next = 1;
    Items[1].Prev = 0;
    FreeFirst = 0;
    FreeLast = 1;
    NbFree = 2;
}

template <class T> void DataManager_Z<T>::Update(f32 dt) {
    if (!std::isfinite(dt)) return;
    Time += dt;
    if (!(Time > ClockWrap)) return;
    // (One step of 10 as a rule; a longer step moves by whole tens so the clock stays below 10.)
    const f32 shift = ClockWrap * std::floor(Time / ClockWrap);
    Time -= shift;
    for (int i = 0; i < Entries.GetSize(); ++i)
        if (Entries[i].State == STATE_INUSE) Entries[i].Time -= shift;
}

template <class T> s32 DataManager_Z<T>::GetLRUObjectEntry(f32 minAge) const {
    s32 best = -1;
    f32 oldest = minAge;
    for (int i = 0; i < Entries.GetSize(); ++i) {
        const Entry& e = Entries[i];
        if (e.State != STATE_INUSE) continue;
        f32 age = Time - e.Time;
        if (!(age > 0.0f)) age = 0.0f;  // fetched after the clock went back: just used
        if (age > oldest) {
            oldest = age;
            best = i;
        }
    }
    return best;
}

template <class T> void DataManager_Z<T>::AppendToFree(s16 first, s16 last, s32 count) {
    if (first < 0 || count <= 0) return;
    const s32 n = Items.GetSize();
    if (first >= n || last < 0 || last >= n) {
        ExceptionFonc_Z("First<NbItems && Last<NbItems", "DataManager_Z", __LINE__, "Item pool: a list leaves the items",
                        u32(first), u32(last));
        return;
    }
    if (FreeFirst >= 0 && FreeLast >= 0 && FreeLast < n) {
        Items[FreeLast].Next = first;
        Items[first].Prev = FreeLast;
    } else {
        FreeFirst = first;
        Items[first].Prev = -1;
    }
    FreeLast = last;
    Items[last].Next = -1;
    NbFree = s16(NbFree + count);
}

template <class T> typename DataManager_Z<T>::Hdl DataManager_Z<T>::NewObjectEntry(s16 capacity) {
    if (capacity <= 0) return -1;
    s32 h = -1;
    for (s32 i = 0; i < Entries.GetSize() && h < 0; ++i)
        if (Entries[i].State == STATE_FREE) h = i;
    if (h < 0) {
        h = Entries.GetSize();
        if (!Entries.SetSize(h + 1, true)) return -1;
    }
    Entry& e = Entries[h];
    e = Entry{};
    e.State = STATE_RESERVED;
    e.NbUsed = 0;
    e.NbFree = capacity;
    return h;
}

template <class T> void DataManager_Z<T>::ReleaseObjectEntry(Hdl h) {
    if (h < 0 || h >= Entries.GetSize()) return;
    Entry& e = Entries[h];
    if (e.State == STATE_INUSE) {
        AppendToFree(e.First, e.Last, e.NbUsed);
        AppendToFree(e.FreeFirst, e.FreeLast, e.NbFree);
    }
    e.First = e.Last = e.FreeFirst = e.FreeLast = -1;
    e.State = STATE_FREE;
    e.ArrayPtr = nullptr;
}

template <class T> void DataManager_Z<T>::Reclaim(s32 budget) {
    while (budget >= 1) {
        const s32 old = GetLRUObjectEntry(LRUTime);
        if (old < 0) break;
        Entry& o = Entries[old];
        budget -= s32(o.NbUsed) + s32(o.NbFree);
        AppendToFree(o.First, o.Last, o.NbUsed);
        AppendToFree(o.FreeFirst, o.FreeLast, o.NbFree);
        // The counts stay: the next fetch asks for the same capacity again.
        o.First = o.Last = o.FreeFirst = o.FreeLast = -1;
        o.State = STATE_RESERVED;
        o.ArrayPtr = nullptr;
    }
}

template <class T> s32 DataManager_Z<T>::AllocMem(Entry* e, s16 n) {
    if (!e || e->State != STATE_RESERVED || n <= 0) return 0;
    // (Entries may move nowhere here: the entry array does not grow, only the item array.)
    if (NbFree < n) Reclaim(n);
    if (NbFree < n) {
        const s32 had = Items.GetSize();
        const s32 add = std::max(had / 8, 16) + n;
        if (had + add > MaxItems || !Items.SetSize(had + add, true)) return 0;
        for (s32 i = had; i < had + add; ++i) {
            Items[i] = Item{};
            Items[i].Prev = s16(i == had ? -1 : i - 1);
            Items[i].Next = s16(i + 1 < had + add ? i + 1 : -1);
        }
        AppendToFree(s16(had), s16(had + add - 1), add);
    }
    // The first n items of the pool free list (the walk is bounded by the item count).
    const s32 count = Items.GetSize();
    s32 last = FreeFirst;
    for (s32 k = 1; k < n && last >= 0 && last < count; ++k) last = Items[last].Next;
    if (FreeFirst < 0 || last < 0 || last >= count) {
        ExceptionFonc_Z("NbFree>=n", "DataManager_Z", __LINE__, "Item pool: free list shorter than its count");
        return 0;
    }
    e->State = STATE_INUSE;
    e->First = e->Last = -1;
    e->NbUsed = 0;
    e->NbFree = n;
    e->FreeFirst = FreeFirst;
    e->FreeLast = s16(last);
    FreeFirst = Items[last].Next;
    Items[last].Next = -1;
    NbFree = s16(NbFree - n);
    if (NbFree <= 0 || FreeFirst < 0) {
        FreeFirst = FreeLast = -1;
        NbFree = 0;
    } else {
        Items[FreeFirst].Prev = -1;
    }
    return 1;
}

template <class T> typename DataManager_Z<T>::Entry* DataManager_Z<T>::UpdateObjectEntry(Hdl h, bool* reallocated) {
    if (h < 0 || h >= Entries.GetSize()) return nullptr;
    if (reallocated) *reallocated = false;
    Entry* e = &Entries[h];
    if (e->State == STATE_FREE) return nullptr;
    if (e->State == STATE_RESERVED) {
        const s32 n = s32(e->NbUsed) + s32(e->NbFree);
        if (n > 0x7FFF || !AllocMem(e, s16(n))) return nullptr;
        if (reallocated) *reallocated = true;
    }
    e->Time = Time;
    e->ArrayPtr = Items.GetArrayPtr();
    return e;
}

template <class T> void DataManager_Z<T>::TrimFreeTail() {
    const s32 n = Items.GetSize();
    if (n == 0) return;
    // Each item's predecessor in the pool free list (-2: not in it), walking it at most once.
    s16* prev = static_cast<s16*>(Z_Alloc(u32(n) * sizeof(s16), "Anonymous Alloc", "DataManager_Z", __LINE__, 4));
    if (!prev) return;
    for (s32 i = 0; i < n; ++i) prev[i] = -2;
    bool sound = true;
    s32 steps = 0;
    for (s32 i = FreeFirst, before = -1; i >= 0; before = i, i = Items[i].Next) {
        if (i >= n || prev[i] != -2 || ++steps > n) {
            sound = false;
            break;
        }
        prev[i] = s16(before);
    }
    if (!sound) {
        ExceptionFonc_Z("FreeList<=NbItems", "DataManager_Z", __LINE__, "Item pool: broken free list, nothing trimmed");
        Z_Free(prev);
        return;
    }
    for (s32 last = n - 1; last >= 0 && prev[last] != -2; --last) {
        Item& it = Items[last];
        if (!TrimItem(it)) break;
        const s16 before = prev[last], after = it.Next;
        if (before >= 0) Items[before].Next = after;
        else FreeFirst = after;
        if (after >= 0) {
            Items[after].Prev = before;
            prev[after] = before;
        } else {
            FreeLast = before;
        }
        --NbFree;
        Items.SetSize(last, true);
    }
    if (FreeFirst < 0) FreeLast = -1;
    Z_Free(prev);
}

template <class T> s32 DataManager_Z<T>::Minimize() {
    Reclaim(MinimizeBudget);
    TrimFreeTail();
    Items.Minimize();  // (frees the storage when empty)
    while (Entries.GetSize() && Entries[Entries.GetSize() - 1].State == STATE_FREE) Entries.SetSize(Entries.GetSize() - 1, true);
    Entries.Minimize();
    return Items.GetSpare() || Entries.GetSpare() ? 0 : 1;
}
