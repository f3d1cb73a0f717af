// The display-list pool: entries for the elements and the items they are given.
#include <algorithm>
#include <cstdint>

#include "Engine/Core/Assert_Z.h"
#include "Engine/Wii/DataManager_Z.h"

// Hands out pool entries and fills them with items from the free chain. NewObjectEntry makes an
// entry empty, and UpdateObjectEntry has AllocMem fill it at its first use; it becomes empty again
// when its items are taken for another entry, and unused when released. Items start in the entry's
// chain B, and MoveFirstBToA passes them one at a time to chain A. Chains link items by index, so
// they stay valid when the array grows.
template <class T> typename DataManager_Z<T>::Hdl DataManager_Z<T>::NewObjectEntry() {
    s32 h = -1;
    for (s32 i = 0; i < Entries.GetSize() && h < 0; ++i)
        if (Entries[i].State == STATE_UNUSED) h = i;
    if (h < 0) {
        h = Entries.GetSize();
        if (!Entries.SetSize(h + 1, true)) return -1;
    }
    Entry& e = Entries[h];
    e = Entry{};
    e.State = STATE_EMPTY;
    // The two counts double as the request for an empty entry: UpdateObjectEntry asks for CountA +
    // CountB items, so a new entry gets one.
    e.CountA = 0;
    e.CountB = 1;
    return h;
}

template <class T> void DataManager_Z<T>::ReleaseObjectEntry(Hdl h) {
    if (h < 0 || h >= Entries.GetSize()) return;
    Entry& e = Entries[h];
    // An empty entry's counts are only a request, and its chain indices may be left from items
    // already given back, so only a holding entry returns its chains.
    if (e.State == STATE_HOLDING) {
        AppendToFree(e.HeadA, e.TailA, e.CountA);
        AppendToFree(e.HeadB, e.TailB, e.CountB);
    }
    e.HeadA = e.TailA = e.HeadB = e.TailB = -1;
    e.State = STATE_UNUSED;
    e.ArrayWord = 0;
}

template <class T> s32 DataManager_Z<T>::AllocMem(Entry* e, s16 n) {
    if (!e || e->State != STATE_EMPTY || n <= 0) return 0;
    // Oldest entries holding items give them back first.
    while (FreeCount < u32(n)) {
        // The search looks only at holding entries, so it cannot choose e, which is still empty.
        const s32 old = GetLRUObjectEntry(MinAge);
        if (old < 0) break;
        Entry& o = Entries[old];
        AppendToFree(o.HeadA, o.TailA, o.CountA);
        AppendToFree(o.HeadB, o.TailB, o.CountB);
        o.HeadA = o.TailA = o.HeadB = o.TailB = -1;
        // The counts are kept, so an entry that lost 3 items in A and 2 in B asks for 5 at its
        // next update and gets them all in B.
        o.State = STATE_EMPTY;
        o.ArrayWord = 0;
    }
    if (FreeCount < u32(n)) {
        const s32 had = Items.GetSize();
        // The new items alone cover n: with 200 items and n = 4, the array grows by max(16, 25) +
        // 4 = 29.
        const s32 grow = std::max(16, had / 8) + n;
        if (had + grow > MaxItems || !Items.SetSize(had + grow, true)) return 0;
        for (s32 i = had; i < had + grow; ++i) {
            Items[i] = Item{};
            Items[i].Prev = s16(i == had ? -1 : i - 1);
            Items[i].Next = s16(i + 1 < had + grow ? i + 1 : -1);
        }
        AppendToFree(s16(had), s16(had + grow - 1), grow);
    }
    // The first n items of the free chain become chain B (walk bounded by the item count).
    const s32 count = Items.GetSize();
    s32 tail = FreeHead;
    for (s32 k = 1; k < n; ++k) {
        if (tail < 0 || tail >= count) break;
        tail = Items[tail].Next;
    }
    // Nothing has been changed yet, so the entry stays empty and the free chain stays as it was.
    if (tail < 0 || tail >= count || FreeHead < 0) {
        ExceptionFonc_Z("FreeCount>=n", "DataManager_Z", __LINE__, "Display-list pool: free chain shorter than its count");
        return 0;
    }
    e->State = STATE_HOLDING;
    e->HeadA = e->TailA = -1;
    e->CountA = 0;
    e->HeadB = FreeHead;
    e->TailB = s16(tail);
    e->CountB = n;
    // The next link must be read before the line below cuts the chain.
    FreeHead = Items[tail].Next;
    Items[tail].Next = -1;
    Items[e->HeadB].Prev = -1;
    if (FreeHead >= 0 && FreeHead < count) Items[FreeHead].Prev = -1;
    FreeCount = u16(FreeCount - n);
    // When the last free item is taken, FreeTail still names it; left so, AppendToFree would hook
    // returned items onto a chain the entry now owns.
    if (FreeCount == 0 || FreeHead < 0) FreeHead = FreeTail = -1;
    return 1;
}

template <class T> typename DataManager_Z<T>::Entry* DataManager_Z<T>::UpdateObjectEntry(Hdl h, bool* madeNow) {
    if (h < 0 || h >= Entries.GetSize()) return nullptr;
    if (madeNow) *madeNow = false;
    Entry* e = &Entries[h];
    if (e->State == STATE_UNUSED) return nullptr;
    if (e->State == STATE_EMPTY) {
        const s32 n = s32(e->CountA) + s32(e->CountB);
        if (!AllocMem(e, s16(std::max(1, n)))) return nullptr;
        if (madeNow) *madeNow = true;
    }
    e->Stamp = Clock;
    // Refreshed at each update because growth may have moved the item array since the last one.
    e->ArrayWord = u32(reinterpret_cast<uintptr_t>(Items.GetArrayPtr()));
    return e;
}

template <class T> s32 DataManager_Z<T>::MoveFirstBToA(Entry& e) {
    const s32 count = Items.GetSize();
    const s32 i = e.HeadB;
    if (i < 0 || i >= count || e.CountB <= 0) return -1;
    e.HeadB = Items[i].Next;
    if (e.HeadB >= 0 && e.HeadB < count) Items[e.HeadB].Prev = -1;
    else e.HeadB = e.TailB = -1;
    --e.CountB;
    Items[i].Prev = e.TailA;
    Items[i].Next = -1;
    if (e.TailA >= 0 && e.TailA < count) Items[e.TailA].Next = s16(i);
    else e.HeadA = s16(i);
    e.TailA = s16(i);
    // The sum of the counts does not change, so the entry's later request keeps its size.
    ++e.CountA;
    return i;
}

// The bodies are in this source file, so other files can link only to the item types instantiated
// here.
template DataManager_Z<ParticlesGDL_Z>::Hdl DataManager_Z<ParticlesGDL_Z>::NewObjectEntry();
template void DataManager_Z<ParticlesGDL_Z>::ReleaseObjectEntry(Hdl);
template s32 DataManager_Z<ParticlesGDL_Z>::AllocMem(Entry*, s16);
template DataManager_Z<ParticlesGDL_Z>::Entry* DataManager_Z<ParticlesGDL_Z>::UpdateObjectEntry(Hdl, bool*);
template s32 DataManager_Z<ParticlesGDL_Z>::MoveFirstBToA(Entry&);
