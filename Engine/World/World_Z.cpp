// World_Z: the frame (update, reset, activation), the lookups, the culling exceptions and the node
// record of extra object 1.
#include "Engine/World/World_Z.h"

#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Scene/MaterialManager_Z.h"
#include "Engine/Scene/SplineZone_Z.h"
#include "Engine/Core/Globals_Z.h"

World_Z::World_Z() = default;

void World_Z::Update(f32 dt) {
    // The animation tracks and the lighting go first, so the root's walk down the tree comes after
    // this frame's tracks have advanced.
    UpdateAnims(dt);
    UpdateLighting(false);
    if (Node_Z* root = Root) root->Update();
    if (Warp_Z* warp = Warp) warp->Update();
}

void World_Z::Reset() {
    ResetAnimFrames();
    UpdateLighting(false);
    if (gGlobals.MaterialMgr) gGlobals.MaterialMgr->Reset();
    for (s32 i = 0; i < Graphs.GetSize(); ++i)
        if (Graph_Z* g = Graphs[i]) g->Reset();
    for (s32 i = 0; i < CameraZones.GetSize(); ++i)
        if (CameraZone_Z* z = CameraZones[i]) z->Reset();
    for (s32 i = 0; i < NbZoneObjects; ++i)
        if (SplineZone_Z* z = dynamic_cast<SplineZone_Z*>(ZoneObjects[i].GetPtr())) z->Reset();
    for (s32 i = 0; i < SceneDraws.GetSize(); ++i)
        if (ManipulatorSceneDraw_Z* m = SceneDraws[i]) m->Reset();
}

void World_Z::ActionOnActivate() {
    // Both grids are switched on before any manipulator's Activate runs; ActionOnDeactivate
    // likewise switches them off before the Deactivate calls.
    DisplayGrid.Active = 1;
    CollisionGrid.Active = 1;
    for (s32 i = 0; i < SceneDraws.GetSize(); ++i)
        if (ManipulatorSceneDraw_Z* m = SceneDraws[i]) m->Activate();
}

void World_Z::ActionOnDeactivate() {
    DisplayGrid.Active = 0;
    CollisionGrid.Active = 0;
    for (s32 i = 0; i < SceneDraws.GetSize(); ++i)
        if (ManipulatorSceneDraw_Z* m = SceneDraws[i]) m->Deactivate();
}

// ---- lookups ----

Node_ZHdl World_Z::GetNodeByName(const Name_Z& name) const {
    Node_ZHdl result;
    if (Node_Z* root = Root) root->GetByName(name, result, false);
    // The named nodes are searched only when the tree gave nothing, so a node under the root wins
    // over a listed one of the same name.
    if (result.IsValid()) return result;
    for (s32 i = 0; i < NamedNodes.GetSize(); ++i)
        if (const Node_Z* n = NamedNodes[i])
            if (n->GetName() == name) return NamedNodes[i];
    return Node_ZHdl();
}

Node_ZHdl World_Z::GetNodeByObjectName(const Name_Z& name) const {
    Node_ZHdl result;
    if (Node_Z* root = Root) root->GetByObjectName(name, result, false);
    return result;
}

s32 World_Z::GetNodesByObjectType(DynArray_Z<Node_ZHdl, 32, 1, 1, 4>& out, s32 type) const {
    out.Flush();
    if (Node_Z* root = Root) root->GetByObjectType(out, type, false);
    return out.GetSize();
}

s32 World_Z::GetObjectByType(DynArray_Z<Object_ZHdl, 32, 1, 1, 4>& out, s32 type) const {
    DynArray_Z<Node_ZHdl, 32, 1, 1, 4> nodes;
    GetNodesByObjectType(nodes, type);
    // Unlike GetNodesByObjectType, this keeps what out already holds. Duplicates are looked for
    // from start on only, so an object the caller had listed earlier can be appended again. With 2
    // entries in out and nodes carrying A, A and B, start is 2, A and B are added and the answer
    // is 2.
    const s32 start = out.GetSize();
    for (s32 i = 0; i < nodes.GetSize(); ++i) {
        const Node_Z* n = nodes[i];
        const Object_Z* o = n ? n->GetObject(true) : nullptr;
        if (!o) continue;
        const Object_ZHdl h(o->GetHandle());
        bool listed = false;
        for (s32 k = start; k < out.GetSize() && !listed; ++k) listed = out[k] == h;
        if (!listed) out.Add(h);
    }
    return out.GetSize() - start;
}

// ---- culling exceptions ----

namespace {
s32 Find(const DynArray_Z<Node_ZHdl, 32, 1, 1, 4>& list, const Node_ZHdl& node) {
    for (s32 i = 0; i < list.GetSize(); ++i)
        if (list[i] == node) return i;
    return -1;
}
}  // namespace

void World_Z::NoFrustrumClipping(const Node_ZHdl& node, bool add) {
    Node_Z* n = node;
    if (!n) return;
    const s32 at = Find(UnclippedNodes, node);
    // Only a listed node is taken off here. With add false, an unlisted node falls through and is
    // listed like a new one, and this also holds for the calls from NoClippingRoot.
    if (at >= 0 && !add) {
        UnclippedNodes.Remove(at);
        return;
    }
    // The node leaves the grids first, then the flags bar it from both. No Ref follows, since
    // neither grid would take it.
    n->UnRef();
    n->EnableFlag(NODE_NO_COLLISION_GRID | NODE_NO_DISPLAY_GRID);
    if (at < 0) UnclippedNodes.Add(node);
}

void World_Z::NoOccluderClipping(const Node_ZHdl& node, bool add) {
    Node_Z* n = node;
    if (!n) return;
    const s32 at = Find(UnoccludedNodes, node);
    if (at >= 0 && !add) {
        UnoccludedNodes.Remove(at);
        return;
    }
    n->UnRef();
    n->EnableFlag(NODE_NO_DISPLAY_GRID);
    // Files the node again after UnRef. The display flag is already set at this point, so the
    // collision grid is the one left to receive it.
    n->Ref(this, n->GetObject());
    if (at < 0) UnoccludedNodes.Add(node);
}

void World_Z::NoClippingRoot(const Node_ZHdl& top, bool add) {
    Node_Z* t = top;
    if (!t) return;
    DynArray_Z<Node_ZHdl, 32, 1, 1, 4> nodes;
    t->GetByObjectType(nodes, OBJ_FLARE, false);
    for (s32 i = 0; i < nodes.GetSize(); ++i) NoFrustrumClipping(nodes[i], add);
    // Emptied before the second search, so that flares left from the first are not handed to
    // NoOccluderClipping.
    nodes.Flush();
    t->GetNodesFromFlag(nodes, NODE_NO_OCCLUSION, 0, false);
    for (s32 i = 0; i < nodes.GetSize(); ++i) NoOccluderClipping(nodes[i], add);
}

void World_Z::UnRef(const Node_ZHdl& node) {
    if (const Node_Z* n = node)
        if (n->GetFlag() & NODE_WORLD_ANIM)
            if (const AnimFrame_ZHdl anim = GetAnimationOnNode(node, false); anim.IsValid()) RemoveAnimation(anim);
    // Find compares handles, not pointers, so this part also runs for a node that no longer
    // resolves. Each list is searched by itself because a node can be on both.
    const s32 a = Find(UnclippedNodes, node);
    if (a >= 0) UnclippedNodes.Remove(a);
    const s32 b = Find(UnoccludedNodes, node);
    if (b >= 0) UnoccludedNodes.Remove(b);
}

// ---- extra objects ----

void World_Z::SetExtraObject1(const Object_ZHdl& object) {
    ExtraObject1 = object;
    Object_Z* o = object;
    // With a null object the node record stays and keeps what it carried; GetExtraNode1 then
    // answers null because ExtraObject1 is not valid.
    if (!o) return;
    // The record is made once and reused for later objects. Without a class manager none is made,
    // and GetExtraNode1 answers null.
    if (!ExtraNode1.IsValid() && gGlobals.ClassMgr) ExtraNode1 = gGlobals.ClassMgr->NewObject(Name_Z("Node_Z"));
    if (Node_Z* n = ExtraNode1) n->SetObject(o);
}

Node_Z* World_Z::GetExtraNode1() const {
    Node_Z* n = ExtraNode1;
    if (!n || !ExtraObject1.IsValid()) return nullptr;
    // The record counts only while it carries the current extra object, so one still holding an
    // earlier object is not handed out.
    return n->GetObject(true) == ExtraObject1.GetPtr() ? n : nullptr;
}

void World_Z::AddManipulatorSceneDraw(const ManipulatorSceneDraw_ZHdl& manip) {
    for (s32 i = 0; i < SceneDraws.GetSize(); ++i)
        if (SceneDraws[i] == manip) return;
    SceneDraws.Add(manip);
}
