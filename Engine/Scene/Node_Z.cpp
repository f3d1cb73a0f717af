// Node_Z: construction, the tree, the finders, visibility and grid membership, lighting links,
// copies, instance data and marking.
#include "Engine/Scene/Node_Z.h"

#include "Engine/Core/Assert_Z.h"
#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Scene/Bitmap_Z.h"
#include "Engine/Scene/HFogData_Z.h"
#include "Engine/Scene/HFog_Z.h"
#include "Engine/Scene/LightData_Z.h"
#include "Engine/Scene/LodData_Z.h"
#include "Engine/Scene/Mat4x4Buffer_Z.h"
#include "Engine/Scene/SystemDatas_Z.h"
#include "Engine/Scene/UserDefine_Z.h"
#include "Engine/Core/Globals_Z.h"
#include "Engine/World/WorldManager_Z.h"
#include "Engine/World/World_Z.h"

namespace {

// The world of a world id, or null.
World_Z* WorldOf(s16 id) { return id != -1 && gGlobals.WorldMgr ? gGlobals.WorldMgr->GetWorldPtr(id) : nullptr; }

// The walk of every finder: the node, its head son's subtree, then (withBrothers) its next brother
// and so on; brothers are walked in a loop, sons by recursion. f answers true to stop the walk.
template <class N, class F> bool Walk(N* n, bool withBrothers, F&& f) {
    for (; n; n = withBrothers ? n->GetNext() : nullptr) {
        if (f(n)) return true;
        if (n->GetHeadSon() && Walk(n->GetHeadSon(), true, f)) return true;
    }
    return false;
}

bool Asynch(const BaseObject_ZHdl& h, const char* message) {
    if (!gGlobals.ClassMgr || !gGlobals.ClassMgr->IsAsynchDelHandle(h)) return false;
    ExceptionFonc_Z("!gGlobals.ClassMgr->IsAsynchDelHandle(GetHandle())", "Node_Z", __LINE__, message);
    return true;
}

f32 RowLength(const Mat4x4& m) { return Sqrt(m.m[0][0] * m.m[0][0] + m.m[0][1] * m.m[0][1] + m.m[0][2] * m.m[0][2]); }

}  // namespace

u32 Node_Z::InverseCount = 0;

Node_Z::Node_Z() {
    MatRotInWorld = Mat3x3();
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) MatRotInWorld.m[r][c] = InvMatRotInWorld.m[r][c] = r == c ? 1.0f : 0.0f;
    InvWorldMatrix.SetIdentity();
    if (Mat4x4Buffer_Z* pool = gGlobals.MatrixBuffer) MatrixId = pool->GetNewMatrix();
    TakeWorldMatrix();
}

Node_Z::~Node_Z() {
    if (MovedWatch) *MovedWatch = 0;
    if (gGlobals.MatrixBuffer) gGlobals.MatrixBuffer->RemoveMatrix(MatrixId);
}

void Node_Z::EnableFlag(u32 bits, bool recursive) {
    EnableFlag(bits);
    if (recursive && HeadSon) Walk(HeadSon, true, [bits](Node_Z* n) {
        n->EnableFlag(bits);
        return false;
    });
}

void Node_Z::DisableFlag(u32 bits, bool recursive) {
    Flags &= ~bits;
    if (recursive && HeadSon) Walk(HeadSon, true, [bits](Node_Z* n) { n->Flags &= ~bits; return false; });
}

// ---- the tree ----

Node_ZHdl Node_Z::GetRoot() {
    Node_Z* n = this;
    while (n->Parent) n = n->Parent;
    return Node_ZHdl(n->GetHandle());
}

bool Node_Z::IsSon(const Node_ZHdl& h) const {
    const Node_Z* ancestor = h;
    if (!ancestor) return false;
    for (const Node_Z* p = Parent; p; p = p->Parent)
        if (p == ancestor) return true;
    return false;
}

bool Node_Z::AddSon(const Node_ZHdl& son, bool keepWorld, bool changed) {
    if (Asynch(GetHandle(), "Node_Z::AddSon during ASynchCheckHandles")) return false;
    Node_Z* s = son;
    // A son that is no node, this node or one of its ancestors would break every walk.
    if (!s || s == this || IsSon(son)) {
        ExceptionFonc_Z("Son.IsValid() && !IsSon(Son)", "Node_Z", __LINE__, "Node_Z::AddSon of no node, itself or an ancestor");
        return false;
    }
    // A son that already has a parent leaves its place among that parent's sons first: kept there
    // it would stand in two lists (added twice to one parent, be its own brother) and the next
    // walk would never end. Its world transform is recomputed under its new parent.
    if (s->Parent) {
        s->Unlink();
        s->Flags |= NODE_MOVED;
    }
    // A subtree that changes world leaves the grids of the one it was filed in: its entries there
    // would otherwise be taken for entries of the new world's grids.
    if (s->WorldId != -1 && s->WorldId != WorldId)
        if (World_Z* old = WorldOf(s->WorldId)) Walk(s, false, [old](Node_Z* n) { n->LeaveGrids(old); return false; });
    s->SetWorldId(WorldId, true);
    s->Parent = this;
    s->NextBrother = HeadSon;
    s->PrevBrother = nullptr;
    if (HeadSon) HeadSon->PrevBrother = s;
    // The new head ranks before the old one.
    if (RanksValid && HeadSon && HeadSon->BrotherRank == INT32_MIN) RanksValid = false;
    s->BrotherRank = HeadSon ? HeadSon->BrotherRank - 1 : 0;
    HeadSon = s;
    // A son that arrives marked (a removed node keeps 0x10) is listed for the walk.
    if (s->Flags & NODE_UPDATE_MARKS) s->Marked();
    if (keepWorld) {
        const Mat4x4& inv = GetInverseWorldMatrix();
        const Mat4x4 m = inv * *s->WorldMatrix;
        s->Rotation = -RotInWorld * s->RotInWorld;
        s->Translation = m.GetMatrixTrans();
        s->Scale = RowLength(m);
        s->WorldScale = s->Scale * WorldScale;
        s->InvWorldScale = 1.0f / s->WorldScale;
    }
    if (changed) s->Changed();
    return true;
}

void Node_Z::Unlink() {
    UnlistFromParent();
    if (!PrevBrother) Parent->HeadSon = NextBrother;
    else PrevBrother->NextBrother = NextBrother;
    if (NextBrother) NextBrother->PrevBrother = PrevBrother;
    Parent = PrevBrother = NextBrother = nullptr;
}

void Node_Z::Remove(bool withSons, bool leaveWorld) {
    Node_Z* parent = Parent;
    if (!parent) return;
    if (Asynch(GetHandle(), "Node_Z::Remove during ASynchCheckHandles")) return;
    // Every son comes back, in order: the list grows as needed.
    DynPtrArray_Z<Node_Z*, 32, 4> kept;
    if (!withSons) {
        while (Node_Z* s = HeadSon) {
            s->Remove(true, leaveWorld);
            if (s == HeadSon) break;  // a son the collection is deleting stays
            kept.Add(s);
        }
    }
    Translation = WorldMatrix->GetMatrixTrans();
    Rotation = RotInWorld;
    Scale = WorldScale = RowLength(*WorldMatrix);
    InvWorldScale = 1.0f / WorldScale;

    Unlink();
    Flags |= NODE_MOVED;

    DynArray_Z<Node_ZHdl, 32, 1, 1, 4> leaving;
    if (withSons) GetAllSons(leaving, false);
    else leaving.Add(Node_ZHdl(GetHandle()));
    for (int i = leaving.GetSize() - 1; i >= 0; --i) {
        Node_Z* n = leaving[i];
        if (!n || n->WorldId == -1) continue;
        if (World_Z* world = WorldOf(n->WorldId)) {
            // A node leaving the world remembers its rectangles and occluder word as they were
            // before it left the grids, so that attached again it is refiled in the same cells.
            const u32 word = n->GridWord;
            const Rect_Z display = n->DisplayGridRect, collision = n->CollisionGridRect;
            n->LeaveGrids(world);
            if (leaveWorld) {
                world->UnRef(leaving[i]);
                n->GridWord = word;
                n->DisplayGridRect = display;
                n->CollisionGridRect = collision;
                n->ForgetFiling();
            }
        }
        n->WorldId = -1;
    }

    for (int i = static_cast<int>(kept.GetSize()) - 1; i >= 0; --i) parent->AddSon(Node_ZHdl(kept[i]->GetHandle()), true, true);
}

void Node_Z::SetWorldId(s16 id, bool recursive) {
    if (!recursive) {
        WorldId = id;
        return;
    }
    Walk(this, true, [id](Node_Z* n) { n->WorldId = id; return false; });
}

// ---- finders ----

void Node_Z::GetByObjectType(DynArray_Z<Node_ZHdl, 32, 1, 1, 4>& out, s32 type, bool withBrothers) {
    Walk(this, withBrothers, [&](Node_Z* n) {
        if (n->Object && n->Object->GetType() == type) out.Add(Node_ZHdl(n->GetHandle()));
        return false;
    });
}

void Node_Z::GetNodesFromFlag(DynArray_Z<Node_ZHdl, 32, 1, 1, 4>& out, u32 any, u32 none, bool withBrothers) {
    Walk(this, withBrothers, [&](Node_Z* n) {
        if ((n->Flags & any) && !(n->Flags & none)) out.Add(Node_ZHdl(n->GetHandle()));
        return false;
    });
}

void Node_Z::GetAllSons(DynArray_Z<Node_ZHdl, 32, 1, 1, 4>& out, bool withBrothers) const {
    Walk(this, withBrothers, [&](const Node_Z* n) {
        out.Add(Node_ZHdl(n->GetHandle()));
        return false;
    });
}

void Node_Z::GetSonsCount(s32& count, bool withBrothers) const {
    Walk(this, withBrothers, [&](const Node_Z*) {
        ++count;
        return false;
    });
}

void Node_Z::GetByName(const Name_Z& name, Node_ZHdl& result, bool withBrothers) {
    Walk(this, withBrothers, [&](Node_Z* n) {
        if (result.IsValid()) return true;
        if (n->GetName() == name) result = Node_ZHdl(n->GetHandle());
        return false;
    });
}

void Node_Z::GetByObjectName(const Name_Z& name, Node_ZHdl& result, bool withBrothers) {
    Walk(this, withBrothers, [&](Node_Z* n) {
        if (result.IsValid()) return true;
        if (n->Object && n->Object->GetName() == name) result = Node_ZHdl(n->GetHandle());
        return false;
    });
}

Node_ZHdl Node_Z::FindNodeByName(const Name_Z& name) {
    Node_ZHdl result;
    GetByName(name, result, true);
    return result;
}

Node_ZHdl Node_Z::FindNodeByName(const char* name) { return FindNodeByName(name ? Name_Z(name) : Name_Z()); }

// ---- visibility and grids ----

void Node_Z::EnterGrids(World_Z* world, Object_Z* object) {
    if (!world || !object || NothingToFile()) return;
    const u32 objectFlags = object->GetFlags();
    const bool display = !(Flags & NODE_NO_DISPLAY_GRID) && !(objectFlags & OBJ_FLAG_NO_DISPLAY_GRID);
    const bool collision = !(Flags & NODE_NO_COLLISION_GRID) && !(objectFlags & OBJ_FLAG_NO_COLLISION_GRID);
    const u32 grids = (display ? 1u : 0u) | (collision ? 2u : 0u);
    if (!grids) return;
    // The same cells in every grid it files in (most updates of a node turning or pulsing in
    // place): what each filing would do, keep the entries and clear the occluder word.
    if (FilingHolds(grids)) {
        GridWord = 0;
        return;
    }
    if (GridCellsUnchanged(*world, display, collision)) {
        GridWord = 0;
        KeepFiling(grids, true);
        return;
    }
    if (display) world->DisplayGrid.Ref(DisplayGridEntry, this, DisplayGridRect);
    if (collision) {
        // Both grids file through the node's one occluder word, which belongs to the display: once
        // the display grid has set it, the collision filing leaves it as it found it.
        const u32 word = GridWord;
        world->CollisionGrid.Ref(CollisionGridEntry, this, CollisionGridRect);
        if (display) GridWord = word;
    }
    // Filed by its sphere: the filing is kept from this radius on.
    if (GridCellsUnchanged(*world, display, collision)) KeepFiling(grids, false);
}

// Whether the node's world sphere covers the same cells of each grid it files in as it is filed
// in. One rectangle serves both grids when they share their cells.
bool Node_Z::GridCellsUnchanged(const World_Z& world, bool display, bool collision) const {
    if ((display && DisplayGridEntry == -1) || (collision && CollisionGridEntry == -1)) return false;
    const Sphere_Z& s = WorldBSphere;
    if (!(s.Radius > 0.0f)) return false;
    const Vec2f lo(s.Center.x - s.Radius, s.Center.z - s.Radius), hi(s.Center.x + s.Radius, s.Center.z + s.Radius);
    const SeadHandle_Z& displayGrid = world.DisplayGrid;
    const SeadHandle_Z& collisionGrid = world.CollisionGrid;
    Rect_Z r;
    if (display && (!displayGrid.GetGridRect(lo, hi, r) || r != DisplayGridRect)) return false;
    if (!collision) return display;
    if (!(display && collisionGrid.SameCells(displayGrid)) && !collisionGrid.GetGridRect(lo, hi, r)) return false;
    return r == CollisionGridRect;
}

bool Node_Z::FilingHolds(u32 grids) const {
    const f32 r = WorldBSphere.Radius;
    return (FiledGrids & grids) == grids && FiledLayout == SeadHandle_Z::LayoutStamp && WorldBSphere.Center.x == FiledX &&
           WorldBSphere.Center.z == FiledZ && FiledRMin <= r && r <= FiledRMax && (!(grids & 1u) || DisplayGridEntry != -1) &&
           (!(grids & 2u) || CollisionGridEntry != -1);
}

void Node_Z::KeepFiling(u32 grids, bool extend) {
    const Sphere_Z& s = WorldBSphere;
    if (extend && FiledGrids == grids && FiledLayout == SeadHandle_Z::LayoutStamp && s.Center.x == FiledX && s.Center.z == FiledZ) {
        if (s.Radius < FiledRMin) FiledRMin = s.Radius;
        if (s.Radius > FiledRMax) FiledRMax = s.Radius;
        return;
    }
    FiledGrids = static_cast<u8>(grids);
    FiledLayout = SeadHandle_Z::LayoutStamp;
    FiledX = s.Center.x;
    FiledZ = s.Center.z;
    FiledRMin = FiledRMax = s.Radius;
}

void Node_Z::LeaveGrids(World_Z* world) {
    if (!world) return;
    if (Object) world->DisplayGrid.UnRef(DisplayGridEntry, DisplayGridRect);
    world->CollisionGrid.UnRef(CollisionGridEntry, CollisionGridRect);
}

void Node_Z::Hide(bool recursive) {
    if (!(Flags & NODE_HIDDEN)) {
        UnRef();
        Flags |= NODE_HIDDEN;
    }
    if (recursive)
        for (Node_Z* s = HeadSon; s; s = s->NextBrother) s->Hide(true);
}

void Node_Z::HideSons() {
    for (Node_Z* s = HeadSon; s; s = s->NextBrother) s->Hide(true);
}

void Node_Z::UnHide(bool recursive) {
    if (Flags & NODE_HIDDEN) {
        Flags &= ~NODE_HIDDEN;
        if (WorldId != -1 && Object) EnterGrids(WorldOf(WorldId), Object);
    }
    if (recursive)
        for (Node_Z* s = HeadSon; s; s = s->NextBrother) s->UnHide(true);
}

void Node_Z::Ref(World_Z* world, Object_Z* object) { EnterGrids(world, object); }

void Node_Z::UnRef() {
    if (WorldId != -1) LeaveGrids(WorldOf(WorldId));
}

// ---- lighting ----

void Node_Z::SetLighting(LightData_Z* light, HFogData_Z* fog, bool onlyIfEmpty) {
    for (Node_Z* n = this; n; n = n->NextBrother) {
        if (!onlyIfEmpty || !n->Light) n->Light = light;
        if (!onlyIfEmpty || !n->HFog) n->HFog = fog;
        LightData_Z* sonLight = n->Light;
        HFogData_Z* sonFog = n->HFog;
        if (Object_Z* o = n->Object) {
            if (o->GetType() == OBJ_LIGHT && (o->GetFlags() & LIGHT_LIGHTS_SONS) && n->HeadSon)
                sonLight = dynamic_cast<LightData_Z*>(n->ObjectDatas);
            else if (o->GetType() == OBJ_HFOG && n->HeadSon)
                if (const HFog_Z* f = dynamic_cast<const HFog_Z*>(o); f && f->Mode != 0) sonFog = dynamic_cast<HFogData_Z*>(n->ObjectDatas);
            if (o->GetType() == OBJ_LOD)
                if (LodData_Z* lod = dynamic_cast<LodData_Z*>(n->ObjectDatas)) lod->SetLightingData(n, nullptr, 0.0f);
        }
        if (n->HeadSon) n->HeadSon->SetLighting(sonLight, sonFog, onlyIfEmpty);
        // The brothers take this node's own links.
        light = n->Light;
        fog = n->HFog;
    }
}

void Node_Z::LightingChanged() {
    Node_Z* n = this;
    while (n->Parent) n = n->Parent;
    n->Flags |= NODE_LIGHTING_CHANGED;
}

LightData_Z* Node_Z::GetUpperDLight() {
    for (Node_Z* n = this; n; n = n->Parent)
        if (n->Object && n->Object->GetType() == OBJ_LIGHT && (n->Object->GetFlags() & LIGHT_LIGHTS_SONS))
            return dynamic_cast<LightData_Z*>(n->ObjectDatas);
    return gGlobals.SystemDatas ? static_cast<LightData_Z*>(gGlobals.SystemDatas->GetDefaultLight()) : nullptr;
}

LightData_Z* Node_Z::GetFirstDLight() {
    const LightData_Z* dflt = gGlobals.SystemDatas ? static_cast<LightData_Z*>(gGlobals.SystemDatas->GetDefaultLight()) : nullptr;
    LightData_Z* found = nullptr;
    Walk(this, true, [&](Node_Z* n) {
        if (n->Light && n->Light != dflt && (n->Light->LightFlags & LIGHT_LIGHTS_SONS)) found = n->Light;
        return found != nullptr;
    });
    return found;
}

HFogData_Z* Node_Z::GetUpperHFog() {
    for (Node_Z* n = this; n; n = n->Parent)
        if (const HFog_Z* f = n->Object && n->Object->GetType() == OBJ_HFOG ? dynamic_cast<const HFog_Z*>(n->Object) : nullptr;
            f && f->Mode != 0)
            return dynamic_cast<HFogData_Z*>(n->ObjectDatas);
    return nullptr;
}

HFogData_Z* Node_Z::GetFirstHFog() {
    HFogData_Z* found = nullptr;
    Walk(this, true, [&](Node_Z* n) {
        if (n->HFog && n->HFog->Mode != 0) found = n->HFog;
        return found != nullptr;
    });
    return found;
}

// ---- copies and instance data ----

void Node_Z::Clone(Node_ZHdl& result, bool ownData) {
    result = Node_ZHdl();
    if (!gGlobals.ClassMgr) return;
    result = gGlobals.ClassMgr->NewObject(Name_Z("Node_Z"), gGlobals.ClassMgr->GetHandleName(GetHandle()));
    Node_Z* c = result;
    if (!c) return;
    c->Light = Light;
    c->HFog = HFog;
    c->Translation = Translation;
    c->Rotation = Rotation;
    c->Scale = Scale;
    c->Flags = Flags & ~NODE_NO_INSTANCE_DATA;
    c->RotInWorld = RotInWorld;
    c->RotInWorld.GetMatrix(c->MatRotInWorld);
    c->Flags |= NODE_INVROT_STALE;
    c->TakeWorldMatrix();
    *c->WorldMatrix = *WorldMatrix;
    c->Flags |= NODE_INVERSE_STALE;
    c->DfltColor = DfltColor;
    c->Changed();
    c->Object = Object;
    c->ObjectHdl = ObjectHdl;
    c->Changed();
    if (ownData) c->BuildNonShared(false, false);
    else c->ObjectDatas = ObjectDatas;
}

void Node_Z::BuildNonShared(bool recursive, bool withBrothers) {
    for (Node_Z* n = this; n; n = recursive && withBrothers ? n->NextBrother : nullptr) {
        ObjectDatas_Z* tmpl = n->Object ? static_cast<ObjectDatas_Z*>(n->Object->GetNonShared()) : nullptr;
        if (tmpl && !(n->Flags & NODE_NO_INSTANCE_DATA) && !n->ObjectDatas) {
            ObjectDatas_ZHdl made;
            Object_ZHdl object(n->Object->GetHandle());
            tmpl->Clone(made, object);
            ObjectDatas_Z* data = made;
            if (!data) {
                ExceptionFonc_Z("ObjectDatasHdl.IsValid()", "Node_Z", __LINE__, "Node_Z::BuildNonShared: no clone");
            } else if (!gGlobals.ClassMgr || gGlobals.ClassMgr->GetClassName(made) != gGlobals.ClassMgr->GetClassName(tmpl->GetHandle())) {
                ExceptionFonc_Z("gGlobals.ClassMgr->GetClassName(ObjectDatasHdl)==gGlobals.ClassMgr->GetClassName(GetObject()->GetNonShared())",
                                "Node_Z", __LINE__, "Node_Z::BuildNonShared: clone of another class");
            } else {
                n->ObjectDatas = data;
                data->SetDfltColor(n->DfltColor);
                n->Object->UpdateObject(n, data);
                data->UpdatePointers(n->Object, 0);
            }
        }
        if (recursive && n->HeadSon) n->HeadSon->BuildNonShared(true, true);
    }
}

// ---- marking ----

bool Node_Z::MarkHandles() {
    if (!ResourceObject_Z::MarkHandles()) return false;
    MarkOwn();
    // Brothers in a loop: a long list of brothers costs no stack.
    for (Node_Z* b = NextBrother; b && b->ResourceObject_Z::MarkHandles(); b = b->NextBrother) b->MarkOwn();
    return true;
}

void Node_Z::MarkOwn() {
    // Links read from a record are identifiers until EndLoad: nothing to mark yet.
    if (LinksPending) return;
    if (Object) Object->MarkHandles();
    if (ObjectDatas) ObjectDatas->MarkHandles();
    if (HeadSon) HeadSon->MarkHandles();
    if (UserDefine) UserDefine->MarkHandles();
    if (Light) Light->MarkHandles();
    if (HFog) HFog->MarkHandles();
    if (gGlobals.ClassMgr && Agent.IsValid()) gGlobals.ClassMgr->MarkHandles(Agent);
    if (LinkA) LinkA->MarkHandles();
    if (LinkB) LinkB->MarkHandles();
}

Bitmap_Z* Node_Z::GetLightMap() const { return LightMap; }
