// IT_COLLECT_G: the class-wide list of collectables and the queries and resets over it.
#include "Engine/Core/Assert_Z.h"
#include "Engine/Core/Globals_Z.h"
#include "Engine/Agents/Agent_Z.h"
#include "Game/Items/IT_COLLECT_G.h"
#include "Game/Items/ItemTrace_G.h"
#include "Game/Items/IT_COLLECTMove_G.h"

// The function-local static is built on the first call, so the list is ready whatever the order in
// which the program's globals start. Hand it on by reference, since a copy would count its Changes
// apart from the list that NearTable watches.
CollectList_G& IT_COLLECT_G::STC_Instances() {
    static CollectList_G instances;
    return instances;
}

namespace {
// The table covers the first 4096 list places. With 5000 collectables listed, NearTable gives a
// count of 4096 and the reader must take the other 904 from the list itself.
constexpr u32 CollectNearCapacity = 4096;
struct CollectNearSide {
    CollectNearEntry_G Entries[CollectNearCapacity];
    const Mat4x4* Worlds[CollectNearCapacity] = {};
    u32 Count = 0;
    u32 SeenPlaces = 0;
    u32 SeenChanges = 0;
    u32 SeenSize = 0;
    const Mat4x4Buffer_Z* Pool = nullptr;
    // Starts set so that the first NearTable call builds the table even when the counters it
    // compares are all still 0.
    bool Stale = true;
};
CollectNearSide s_CollectNear;
}  // namespace

// For changes that no counter shows, such as a new MagnetDist on a collectable already listed. It
// only marks the table; the work waits for the next NearTable call.
void IT_COLLECT_G::ForgetNearTable() { s_CollectNear.Stale = true; }

// Call NearTable first: this does not rebuild anything, and only the places below the count it
// returned are current. Places past that count may hold pointers from an earlier, longer list.
const Mat4x4* const* IT_COLLECT_G::NearWorlds() { return s_CollectNear.Worlds; }

const CollectNearEntry_G* IT_COLLECT_G::NearTable(u32& count) {
    CollectNearSide& side = s_CollectNear;
    CollectList_G& list = STC_Instances();
    const u32 n = list.GetSize();
    // A mover made, gone or given another node changes which place stands for which node.
    const u32 places = IT_COLLECTMove_G::GetKeptPositions().Changes;
    // A single difference rebuilds the whole table. The size alone would not do: one collectable
    // removed and another added leaves the same size with other entries, and the world pointers
    // must be taken again when the matrix pool is another one.
    if (side.Stale || side.SeenChanges != list.Changes || side.Pool != gGlobals.MatrixBuffer || side.SeenSize != n ||
        side.SeenPlaces != places) {
        side.Stale = false;
        side.SeenPlaces = places;
        side.SeenChanges = list.Changes;
        side.SeenSize = n;
        side.Pool = gGlobals.MatrixBuffer;
        side.Count = n < CollectNearCapacity ? n : CollectNearCapacity;
        for (u32 i = 0; i < side.Count; ++i) {
            IT_COLLECT_G* c = list[i];
            const Node_Z* node = c ? static_cast<const Node_Z*>(c->GetNode().GetPtr()) : nullptr;
            CollectNearEntry_G& e = side.Entries[i];
            const Mat4x4* world = node && side.Pool ? node->GetWorldMatrixPtr() : nullptr;
            side.Worlds[i] = world;
            // The sign is tested before squaring, which would lose it: a distance of 2 gives 4 and
            // 0 gives 0, while -1 stays -1 and does not become a reach of 1.
            e.MagnetSqr = c && !(c->MagnetDist < 0.0f) ? c->MagnetDist * c->MagnetDist : -1.0f;
            // The mover's kept position stands for the node's only when the mover moves that node.
            IT_COLLECTMove_G* m = c ? c->GetCollectMove() : nullptr;
            const bool same = m && node && static_cast<const Node_Z*>(m->Node.GetPtr()) == node;
            // A missing world matrix decides first, so -2 is given even when the collectable has a
            // mover. A mover without a place yet has slot -1, which reads correctly as "matrix
            // only".
            e.Slot = !world ? -2 : same ? m->GetSlot() : -1;
        }
    }
    count = side.Count;
    return side.Entries;
}

IT_COLLECT_G* IT_COLLECT_G::GetCollect(Node_Z* node) {
    CollectList_G& list = STC_Instances();
    // The null test on node matters: without it a null node would match a listed collectable that
    // has no node.
    for (u32 i = 0; node && i < list.GetSize(); ++i)
        if (list[i] && list[i]->GetNode().GetPtr() == node) return list[i];
    return nullptr;
}

// The place holds only while the list keeps its order, so do not store it across a removal.
s32 IT_COLLECT_G::GetIdFromCollect(const Node_Z* node) {
    CollectList_G& list = STC_Instances();
    for (u32 i = 0; node && i < list.GetSize(); ++i)
        if (list[i] && list[i]->GetNode().GetPtr() == node) return static_cast<s32>(i);
    return -1;
}

// The scan goes on after a match, so several collectables on one node all drop. Each is made not
// ready before its mover is started.
void IT_COLLECT_G::WaitBeforeToTake(Node_Z* node, f32 delay, const Vec3f& from) {
    CollectList_G& list = STC_Instances();
    for (u32 i = 0; node && i < list.GetSize(); ++i) {
        IT_COLLECT_G* c = list[i];
        if (!c || c->GetNode().GetPtr() != node) continue;
        IT_COLLECTMove_G* move = c->GetCollectMove();
        c->Ready = false;
        c->AgentFlags |= AGENT_FLAG_SUSPEND_KEEPS;
        if (!move) {
            // Without a mover nothing would ever end the drop, so the collectable is ready again
            // at once and stays where it is.
            c->Ready = true;
            continue;
        }
        move->DropTimer = delay;
        move->DropDuration = delay;
        move->SetStartAnimPos(from);
        move->Activate();
        // A drop with no time to run lands at once, or it would stay small and never be ready.
        if (delay <= 0.0f) move->FinishDrop();
    }
}

void IT_COLLECT_G::ResetAllGotoPlayer(Player_G* player) {
    CollectList_G& list = STC_Instances();
    for (u32 i = 0; i < list.GetSize(); ++i) {
        IT_COLLECTMove_G* move = list[i] ? list[i]->GetCollectMove() : nullptr;
        // The first test keeps a null player from matching every mover that has no target.
        if (move && move->GetTargetPlayer() && move->GetTargetPlayer() == player) move->SetTargetPlayer(nullptr);
    }
}

void IT_COLLECT_G::ResetAllNotSavedCollect() {
    CollectList_G& list = STC_Instances();
    for (u32 i = 0; i < list.GetSize(); ++i)
        if (list[i] && !list[i]->NeedSave) list[i]->Reset();
}

void IT_COLLECT_G::SetCollectedFromSave(const BitArray_Z& bits) {
    CollectList_G& list = STC_Instances();
    // Only the first 500 places have a bit: a longer list must not read past the set.
    u32 n = list.GetSize() < static_cast<u32>(COLLECT_SAVED_BITS) ? list.GetSize() : static_cast<u32>(COLLECT_SAVED_BITS);
    // The set may be shorter than the list: 120 collectables against a set of 64 bits restore
    // places 0 to 63 only.
    if (bits.GetSize() >= 0 && n > static_cast<u32>(bits.GetSize())) n = static_cast<u32>(bits.GetSize());
    for (u32 i = 0; i < n; ++i) {
        IT_COLLECT_G* c = list[i];
        // Bit i belongs to list place i, so the collectables must already be listed, in the order
        // they had when saved. A set bit on one without NeedSave is ignored.
        if (c && c->NeedSave && bits.GetBit(static_cast<s32>(i))) {
            c->Collected(nullptr, true);
            ItemTrace("RESTORED", static_cast<const Node_Z*>(c->GetNode().GetPtr()));
        }
    }
}

void IT_COLLECT_G::ChangePos(Node_Z* node, const Vec3f& pos) {
    if (!node) return;
    // The collectable's own form moves its rest position too. Moving only the node would let a
    // stopped flight bring it back to the old place.
    if (IT_COLLECT_G* c = GetCollect(node)) return c->ChangePos(pos);
    node->SetFromWorldTrans(pos);
    node->Changed();
    node->Update();
}

void IT_COLLECT_G::CheckInstancesEmpty() {
    CollectList_G& list = STC_Instances();
    if (list.GetSize() > 0)
        ExceptionFonc_Z("STC_Instances.GetSize() == 0", __FILE__, __LINE__,
                        "IT_COLLECT_G: collectables still listed when the game's services go", static_cast<s32>(list.GetSize()));
    // Flush also moves Changes, so the next NearTable call gives a count of 0 and no stale
    // entries.
    list.Flush();
}
