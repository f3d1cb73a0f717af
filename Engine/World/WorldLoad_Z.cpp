// World_Z: reading the world resource, resolving it, registering it and marking what it holds.
#include <cstdio>

#include "Engine/Core/Assert_Z.h"
#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Core/ReadCursor_Z.h"
#include "Engine/Scene/GameObj_Z.h"
#include "Engine/Scene/SystemDatas_Z.h"
#include "Engine/Scene/TypedLink_Z.h"
#include "Engine/Core/Globals_Z.h"
#include "Engine/World/WorldManager_Z.h"
#include "Engine/World/World_Z.h"
#include "Platform/OS/OS.h"

namespace {
// u32 n then n ids; the count is checked against the bytes left before the array is sized.
template <class H, int G, int D, int C, int A>
bool ReadIds(ReadCursor_Z& c, DynArray_Z<H, G, D, C, A>& out, const char*& why, const char* what) {
    const u32 n = c.ReadU32();
    // Set before the first test, so that both the short-block return and the final one carry the
    // caller's text; after a true return it means nothing.
    why = what;
    // The product is taken in 64 bits because a 32-bit one would wrap: a count of 0x40000001 would
    // give 4 bytes and pass.
    if (c.Failed() || static_cast<u64>(n) * 4u > c.Remaining()) return false;
    if (!out.SetSize(static_cast<s32>(n), false)) return (why = "not enough memory for the world"), false;
    for (u32 i = 0; i < n; ++i) ClassManager_Z::LoadLink(out[static_cast<s32>(i)], c);
    return !c.Failed();
}

// u32 n then n ids into a fixed set of 8: the first 8 are kept, the rest read and reported.
bool ReadFixed(ReadCursor_Z& c, BaseObject_ZHdl* slots, s32& count, const char*& why, const char* what,
               const char* world, const char* name) {
    const u32 n = c.ReadU32();
    why = what;
    if (c.Failed() || static_cast<u64>(n) * 4u > c.Remaining()) return false;
    count = 0;
    for (u32 i = 0; i < n; ++i) {
        BaseObject_ZHdl h;
        ClassManager_Z::LoadLink(h, c);
        // Ids beyond the limit are still read, so that the cursor ends on the field after the set:
        // with n = 10 the last two land in h and are dropped.
        if (count < WORLD_MAX_FIXED) slots[count++] = h;
    }
    if (n > static_cast<u32>(WORLD_MAX_FIXED))
        OSReport("World_Z %s: %u %s, the first %d kept\n", world, static_cast<unsigned>(n), name, static_cast<int>(WORLD_MAX_FIXED));
    return !c.Failed();
}

// Turns the id a slot was loaded with into a live handle. Without a registry the slot is emptied,
// so that a raw id is never used as a handle.
template <class H> void Resolve(H& h) {
    if (gGlobals.ClassMgr) gGlobals.ClassMgr->UpdateLink(h);
    else h = H();
}

// A handle that resolves to null is passed over, so optional slots need no test by the caller.
void Mark(const BaseObject_ZHdl& h) {
    if (BaseObject_Z* o = h) o->MarkHandles();
}
}  // namespace

World_Z::~World_Z() {
    FreeDrawState();
    // Undoes the AddExtGameObj of EndLoad. While links are pending GameObjLib still holds an id
    // and has not been registered by this load, so there is nothing to remove.
    if (!LinksPending && gGlobals.SystemDatas && GameObjLib.IsValid()) gGlobals.SystemDatas->RemoveExtGameObj(GameObjLib);
}

// Load runs this before reading, so that the arrays and counts start empty, and again after a
// failure, so that no half-read ids stay in the slots.
void World_Z::EmptyAll() {
    NamedNodes.Flush();
    Root = Node_ZHdl();
    DisplayGrid.Clear();
    CollisionGrid.Clear();
    Animations.Flush();
    CameraZones.Flush();
    Graphs.Flush();
    for (s32 i = 0; i < WORLD_MAX_FIXED; ++i) ZoneObjects[i] = ExtraResources[i] = BaseObject_ZHdl();
    NbZoneObjects = NbExtraResources = 0;
    SubWorlds.Flush();
    Warp = Warp_ZHdl();
    GameObjLib = GameObj_ZHdl();
    ExtraObject1 = ExtraObject2 = Object_ZHdl();
}

// The fields carry no tags, so the order of the reads is the format: each must consume exactly its
// own bytes or the next one starts in the wrong place. On failure, why holds the text that Load
// reports.
bool World_Z::ReadWorld(ReadCursor_Z& c, const char*& why) {
    if (!ReadIds(c, NamedNodes, why, "named nodes run past the block")) return false;
    ClassManager_Z::LoadLink(Root, c);
    why = "the root is cut short";
    if (c.Failed()) return false;
    const char* gridWhy = "";
    if (!DisplayGrid.Load(c, &gridWhy) || !CollisionGrid.Load(c, &gridWhy)) return (why = gridWhy), false;
    if (!ReadIds(c, Animations, why, "animations run past the block")) return false;
    // ReadFixed fills only base handles, so the zones pass through a temporary set before being
    // added as camera zones; at most eight get through.
    BaseObject_ZHdl zones[WORLD_MAX_FIXED];
    s32 nbZones = 0;
    if (!ReadFixed(c, zones, nbZones, why, "camera zones run past the block", GetDebugName(), "camera zones")) return false;
    for (s32 i = 0; i < nbZones; ++i) CameraZones.Add(CameraZone_ZHdl(zones[i]));
    if (!ReadIds(c, Graphs, why, "graphs run past the block")) return false;
    if (!ReadFixed(c, ZoneObjects, NbZoneObjects, why, "zone objects run past the block", GetDebugName(), "zone objects"))
        return false;
    if (!ReadFixed(c, ExtraResources, NbExtraResources, why, "extra resources run past the block", GetDebugName(),
                   "extra resources"))
        return false;
    const u32 nbSub = c.ReadU32();
    why = "sub-level records run past the block";
    // Tested with the smallest record size, this refuses impossible counts before memory is taken;
    // a longer record can still run out of data in its own Load.
    if (c.Failed() || static_cast<u64>(nbSub) * SUBWORLD_RECORD_MIN_SIZE > c.Remaining()) return false;
    // Changed ahead of SetSize, so that a failed allocation is not reported as a short block.
    why = "not enough memory for the world";
    if (!SubWorlds.SetSize(static_cast<s32>(nbSub), false)) return false;
    for (u32 i = 0; i < nbSub; ++i)
        if (!SubWorlds[static_cast<s32>(i)].Load(c, why)) return false;
    ClassManager_Z::LoadLink(Warp, c);
    ClassManager_Z::LoadLink(GameObjLib, c);
    ClassManager_Z::LoadLink(ExtraObject1, c);
    ClassManager_Z::LoadLink(ExtraObject2, c);
    why = "the world's last ids are cut short";
    // One test covers the four ids above, which relies on a failed cursor staying failed.
    return !c.Failed();
}

void World_Z::Load(ReadCursor_Z& cursor) {
    ResourceObject_Z::Load(cursor);
    EmptyAll();
    LoadFailed = false;
    // From here the slots hold ids, not handles; MarkHandles and the destructor look at this flag
    // before using them.
    LinksPending = true;
    const char* why = "";
    // On success LinksPending stays true until EndLoad. If the base load has already failed the
    // cursor, ReadWorld is not run and the reported reason is empty.
    if (!cursor.Failed() && ReadWorld(cursor, why)) return;
    char message[160];
    std::snprintf(message, sizeof message, "World %s: %s", GetDebugName(), why);
    ExceptionFonc_Z("WorldFileValid", "World_Z", __LINE__, message);
    cursor.Fail();
    EmptyAll();
    LoadFailed = true;
    // The slots were just emptied, so no ids are left to resolve; LoadFailed makes EndLoad stop
    // after its base call.
    LinksPending = false;
}

// Works in three steps that must keep their order: ids become handles, handles of the wrong class
// are dropped, and only then are the extra object and the game object library handed on.
void World_Z::EndLoad() {
    ResourceObject_Z::EndLoad();
    if (LoadFailed) return;
    LinksPending = false;
    for (s32 i = 0; i < NamedNodes.GetSize(); ++i) Resolve(NamedNodes[i]);
    Resolve(Root);
    DisplayGrid.EndLoad();
    CollisionGrid.EndLoad();
    for (s32 i = 0; i < Animations.GetSize(); ++i) UpdateTypedLink<AnimFrame_Z>(Animations[i]);
    for (s32 i = 0; i < CameraZones.GetSize(); ++i) Resolve(CameraZones[i]);
    for (s32 i = 0; i < Graphs.GetSize(); ++i) Resolve(Graphs[i]);
    // Only the counted slots hold ids; those past the count were left empty by EmptyAll.
    for (s32 i = 0; i < NbZoneObjects; ++i) Resolve(ZoneObjects[i]);
    for (s32 i = 0; i < NbExtraResources; ++i) Resolve(ExtraResources[i]);
    Resolve(Warp);
    Resolve(GameObjLib);
    Resolve(ExtraObject1);
    Resolve(ExtraObject2);
    // A handle that resolved to another class than its slot's is dropped.
    if (!dynamic_cast<Node_Z*>(Root.GetPtr())) Root = Node_ZHdl();
    if (!dynamic_cast<Warp_Z*>(Warp.GetPtr())) Warp = Warp_ZHdl();
    if (!dynamic_cast<GameObj_Z*>(GameObjLib.GetPtr())) GameObjLib = GameObj_ZHdl();
    if (!dynamic_cast<Object_Z*>(ExtraObject1.GetPtr())) ExtraObject1 = Object_ZHdl();
    if (!dynamic_cast<Object_Z*>(ExtraObject2.GetPtr())) ExtraObject2 = Object_ZHdl();
    // A wrong entry is replaced by an empty handle rather than removed, so the others keep their
    // indices; users of these arrays must expect null entries.
    for (s32 i = 0; i < NamedNodes.GetSize(); ++i)
        if (!dynamic_cast<Node_Z*>(NamedNodes[i].GetPtr())) NamedNodes[i] = Node_ZHdl();
    for (s32 i = 0; i < CameraZones.GetSize(); ++i)
        if (!dynamic_cast<CameraZone_Z*>(CameraZones[i].GetPtr())) CameraZones[i] = CameraZone_ZHdl();
    for (s32 i = 0; i < Graphs.GetSize(); ++i)
        if (!dynamic_cast<Graph_Z*>(Graphs[i].GetPtr())) Graphs[i] = Graph_ZHdl();
    if (ExtraObject1.IsValid()) SetExtraObject1(ExtraObject1);
    if (gGlobals.SystemDatas && GameObjLib.IsValid()) gGlobals.SystemDatas->AddExtGameObj(GameObjLib);
}

void World_Z::LoadDone() {
    if (gGlobals.WorldMgr) gGlobals.WorldMgr->AddWorld(World_ZHdl(GetHandle()));
    NoClippingRoot(Root, true);
    // UpdateLighting returns at once unless the root carries this flag, so it has to be set first.
    if (Node_Z* root = Root) root->EnableFlag(NODE_LIGHTING_CHANGED);
    // Passing true applies the default light and no fog, whatever lights the root has.
    UpdateLighting(true);
    // Comes after the root's lighting is spread, because the probes take light and fog from the
    // ground nodes they hit.
    UpdateLodData();
}

bool World_Z::MarkHandles() {
    // A false from the base ends the marking before any handle of the world is visited.
    if (!ResourceObject_Z::MarkHandles()) return false;
    // Until EndLoad the handle slots hold resource ids: nothing to mark yet.
    if (LinksPending) return true;
    Mark(Root);
    Mark(ExtraObject1);
    Mark(ExtraObject2);
    Mark(ExtraNode1);
    for (s32 i = 0; i < NamedNodes.GetSize(); ++i) Mark(NamedNodes[i]);
    for (s32 i = 0; i < Animations.GetSize(); ++i) Mark(Animations[i]);
    for (s32 i = 0; i < CameraZones.GetSize(); ++i) Mark(CameraZones[i]);
    for (s32 i = 0; i < Graphs.GetSize(); ++i) Mark(Graphs[i]);
    for (s32 i = 0; i < NbZoneObjects; ++i) Mark(ZoneObjects[i]);
    for (s32 i = 0; i < NbExtraResources; ++i) Mark(ExtraResources[i]);
    Mark(Warp);
    Mark(GameObjLib);
    for (s32 i = 0; i < UnclippedNodes.GetSize(); ++i) Mark(UnclippedNodes[i]);
    // A sub-level record is not marked itself, only the world handle it holds.
    for (s32 i = 0; i < SubWorlds.GetSize(); ++i) Mark(SubWorlds[i].SubWorld);
    // Scene draws are marked through the registry instead of Mark, so without a registry they are
    // skipped.
    if (gGlobals.ClassMgr)
        for (s32 i = 0; i < SceneDraws.GetSize(); ++i)
            if (SceneDraws[i].IsValid()) gGlobals.ClassMgr->MarkHandles(SceneDraws[i]);
    return true;
}
