// The display-list pool: its clock, the choice of the entry to release and the shrinking.
#include "Engine/Wii/DataManager_Z.h"

#include <cmath>

#include "Engine/Core/Assert_Z.h"
#include "Engine/Render/DisplayList_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"

namespace {
// Runs the pool's clock, finds the entry idle for longest and gives memory back. Ages are Clock
// minus an entry's stamp, and both AllocMem and Minimize use them to choose whose items to take.
// Returned chains go through AppendToFree to the end of the free chain, and TrimFreeTail then
// shortens the item array from its end only, because items and entries are known by index. Going
// back to the free chain does not delete an item's display list; Minimize, the trimming and the
// destructor do that.
constexpr const char* kFile = "DataManager_Z";
}

template <class T> DataManager_Z<T>::DataManager_Z(const char* name) : Name(name) {
    if (!Items.SetSize(2, false)) return;  // (no items: the free chain stays empty)
    Items[0] = Item{};
    Items[1] = Item{};
    Items[0].Next = 1;
    Items[1].Prev = 0;
    FreeHead = 0;
    FreeTail = 1;
    FreeCount = 2;
}

template <class T> DataManager_Z<T>::~DataManager_Z() {
    for (int i = 0; i < Items.GetSize(); ++i) {
        delete Items[i].List;
        Items[i].List = nullptr;
    }
}

template <class T> void DataManager_Z<T>::Update(f32 dt) {
    // One NaN or infinite step would spoil the clock for good.
    if (!std::isfinite(dt)) return;
    Clock += dt;
    if (!(Clock > ClockWrap)) return;
    // (One step of 10 as a rule; a longer step moves by whole tens so the clock stays below 10.)
    const f32 shift = ClockWrap * std::floor(Clock / ClockWrap);
    // Clock and stamps move together so that ages hold: clock 23.5 and stamp 22 become 3.5 and 2,
    // still 1.5 apart. Entries that hold nothing are skipped, as they are stamped afresh when they
    // are filled.
    Clock -= shift;
    for (int i = 0; i < Entries.GetSize(); ++i)
        if (Entries[i].State == STATE_HOLDING) Entries[i].Stamp -= shift;
}

template <class T> s32 DataManager_Z<T>::GetLRUObjectEntry(f32 minAge) const {
    s32 best = -1;
    // Starting from minAge with a strict comparison means an entry must be older than that to be
    // chosen; on equal ages the lower index wins, and -1 means none qualifies.
    f32 oldest = minAge;
    for (int i = 0; i < Entries.GetSize(); ++i) {
        const Entry& e = Entries[i];
        if (e.State != STATE_HOLDING) continue;
        f32 age = Clock - e.Stamp;
        if (!(age > 0.0f)) age = 0.0f;  // stamped after the clock: just used
        if (age > oldest) {
            oldest = age;
            best = i;
        }
    }
    return best;
}

template <class T> void DataManager_Z<T>::AppendToFree(s16 head, s16 tail, s32 count) {
    // An entry's chain A or B may well be empty, so this is no error.
    if (head < 0 || count <= 0) return;
    const s32 n = Items.GetSize();
    if (head >= n || tail < 0 || tail >= n) {
        ExceptionFonc_Z("Head<NbItems && Tail<NbItems", kFile, __LINE__, "Display-list pool: a chain leaves the items",
                        head, tail);
        return;
    }
    // AllocMem takes from the head, so items given back last are reused last.
    if (FreeTail >= 0 && FreeTail < n) Items[FreeTail].Next = head;
    else FreeHead = head;
    Items[head].Prev = FreeTail;
    FreeTail = tail;
    Items[tail].Next = -1;
    FreeCount = u16(FreeCount + count);
}

template <class T> void DataManager_Z<T>::TrimFreeTail(bool keepCurrent) {
    const s32 n = Items.GetSize();
    if (n == 0) return;
    // Which items the free chain holds, walking it at most once per item.
    u8* isFree = static_cast<u8*>(Z_Alloc(u32(n), "Anonymous Alloc", kFile, __LINE__, 4));
    if (!isFree) return;
    for (s32 i = 0; i < n; ++i) isFree[i] = 0;
    bool sound = true;
    s32 steps = 0;
    for (s32 i = FreeHead; i >= 0; i = Items[i].Next) {
        // The range test comes first because it guards the index into isFree. An item met twice
        // means the chain loops.
        if (i >= n || isFree[i] || ++steps > n) {
            sound = false;
            break;
        }
        isFree[i] = 1;
    }
    if (!sound) {
        ExceptionFonc_Z("FreeChain<=NbItems", kFile, __LINE__, "Display-list pool: broken free chain, nothing trimmed");
        Z_Free(isFree);
        return;
    }
    const u32 frame = gData.FrameCount;
    s32 last = n - 1;
    // Stops at the first item in use: with items 3, 7, 8 and 9 of 10 free, 9, 8 and 7 go, while 3
    // stays on the chain.
    while (last >= 0 && isFree[last]) {
        Item& it = Items[last];
        if (keepCurrent && it.List && it.FrameStamp >= frame) break;  // replayed later this frame
        const s16 prev = it.Prev, next = it.Next;
        const bool linked = (prev < 0 ? FreeHead == last : prev < n && Items[prev].Next == last) &&
                            (next < 0 ? FreeTail == last : next < n && Items[next].Prev == last);
        if (!linked) {
            ExceptionFonc_Z("Prev->Next==Item", kFile, __LINE__, "Display-list pool: free item with broken links", last);
            break;
        }
        if (prev >= 0) Items[prev].Next = next;
        else FreeHead = next;
        if (next >= 0) Items[next].Prev = prev;
        else FreeTail = prev;
        --FreeCount;
        // Items do not delete their list themselves, so it must go before the array drops the
        // slot.
        delete it.List;
        it.List = nullptr;
        Items.SetSize(last, true);
        --last;
    }
    Z_Free(isFree);
}

template <class T> s32 DataManager_Z<T>::Minimize() {
    const bool keepCurrent = DeferredDrawsPending();
    // Taken in 64 bits so that adding 2 cannot wrap. At frame 100, lists stamped up to 101 are
    // deleted, but while deferred draws are pending those stamped 100 or later stay.
    const u64 limit = u64(gData.FrameCount) + 2;
    for (int i = 0; i < Items.GetSize(); ++i) {
        Item& it = Items[i];
        if (!it.List || u64(it.FrameStamp) >= limit) continue;
        if (keepCurrent && it.FrameStamp >= gData.FrameCount) continue;
        delete it.List;
        it.List = nullptr;
    }
    // Entries unused for the minimum age give their items back, oldest first.
    s32 budget = ReleaseBudget;
    // The budget counts items but entries are released whole: with 5 left, an entry of 8 still
    // goes, and then the loop ends.
    while (budget > 0) {
        const s32 e = GetLRUObjectEntry(MinAge);
        if (e < 0) break;
        Entry& en = Entries[e];
        budget -= s32(en.CountA) + s32(en.CountB);
        if (en.State == STATE_HOLDING) {
            AppendToFree(en.HeadA, en.TailA, en.CountA);
            AppendToFree(en.HeadB, en.TailB, en.CountB);
        }
        // Being empty takes the entry out of the search, so the loop moves on to the next oldest.
        en.State = STATE_EMPTY;
        en.ArrayWord = 0;
    }
    // Runs after the releases so that the items just returned can be trimmed too.
    TrimFreeTail(keepCurrent);
    s32 result = 1;
    Items.Minimize();  // (frees the storage when empty)
    // Only unused entries at the end can go, since handles are indices.
    while (Entries.GetSize() && Entries[Entries.GetSize() - 1].State == STATE_UNUSED)
        Entries.SetSize(Entries.GetSize() - 1, true);
    Entries.Minimize();
    if (Items.GetSpare() || Entries.GetSpare()) result = 0;
    return result;
}

template class DataManager_Z<ParticlesGDL_Z>;
