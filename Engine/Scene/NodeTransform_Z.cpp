// Node_Z: world transforms from local ones, the deferred update traversal, the set-from-world
// operations, the lazy inverses and local-space conversion.
#include "Engine/Scene/Node_Z.h"

#include "Engine/Core/Assert_Z.h"
#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Scene/Mat4x4Buffer_Z.h"
#include "Engine/Core/Globals_Z.h"
#include "Engine/World/WorldManager_Z.h"
#include "Engine/World/World_Z.h"

namespace {
// The squared move below which a set-from-world translation keeps the local one.
constexpr f32 kTransEpsilon2 = 1e-8f;

// Without a pool (a set-up that forgot it) every node shares this matrix: wrong, but no crash.
Mat4x4 s_NoPoolMatrix = [] {
    Mat4x4 m;
    m.SetIdentity();
    return m;
}();

// The rotation rows r into a Mat3x3 (its fourth floats left alone, as Quat::GetMatrix does).
void StoreRotation(const Quat::Rows& r, Mat3x3& m) {
    m.m[0][0] = r.m00;
    m.m[0][1] = r.m01;
    m.m[0][2] = r.m02;
    m.m[1][0] = r.m10;
    m.m[1][1] = r.m11;
    m.m[1][2] = r.m12;
    m.m[2][0] = r.m20;
    m.m[2][1] = r.m21;
    m.m[2][2] = r.m22;
}

// The world of a world id, or null: the manager's slot and the handle's lookup, inline (a node
// that turns in place every frame files itself in its world's grids each time).
World_Z* WorldOfNodeId(s16 id) {
    const WorldManager_Z* mgr = gGlobals.WorldMgr;
    const World_ZHdl* h = id != -1 && mgr ? mgr->FindWorldHandle(id) : nullptr;
    const HandleManager_Z* table = gGlobals.ClassMgr;
    return h && table ? static_cast<World_Z*>(table->GetPtr(*h)) : nullptr;
}

// Whether two rotations are the same (component by component; a zero's sign aside): their
// matrices are then the same too.
bool SameRotation(const Quat& a, const Quat& b) { return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w; }
// The rotation that turns nothing (a product with it, or with its conjugate, gives the other factor).
bool IsNoTurn(const Quat& q) { return q.w == 1.0f && q.x == 0.0f && q.y == 0.0f && q.z == 0.0f; }
}  // namespace

void Node_Z::TakeWorldMatrix() {
    Mat4x4Buffer_Z* pool = gGlobals.MatrixBuffer;
    if (!pool) {
        if (WorldMatrix != &s_NoPoolMatrix)
            ExceptionFonc_Z("gGlobals.MatrixBuffer", "Node_Z", __LINE__, "A node needs the matrix pool");
        WorldMatrix = &s_NoPoolMatrix;
        return;
    }
    WorldMatrix = pool->GetMatrix(MatrixId);
}

// The world matrix is the local one (rotation times the uniform scale, then the translation), or
// for a son the local one followed by the parent's world matrix (ConcatMat4x4(parent, local)).
// Both are computed here from the rotation's entries in registers, with the same operations in
// the same order as building the local matrix in memory and multiplying, so the matrix is the
// same to the bit; the rotation in the world reuses the entries when it is the local rotation
// itself (a root, or a son of a node not turned in the world), one conversion instead of two.
void Node_Z::UpdateRootTM() {
    using MatDetail::Row4;
    TransformChanged();
    const Quat::Rows r = Rotation.GetRows();
    const f32 s = Scale;
    Mat4x4& w = *WorldMatrix;
    MatDetail::Store(w.m[0], Row4{r.m00 * s, r.m01 * s, r.m02 * s, 0.0f});
    MatDetail::Store(w.m[1], Row4{r.m10 * s, r.m11 * s, r.m12 * s, 0.0f});
    MatDetail::Store(w.m[2], Row4{r.m20 * s, r.m21 * s, r.m22 * s, 0.0f});
    MatDetail::Store(w.m[3], Row4{Translation.x, Translation.y, Translation.z, 1.0f});
    RotInWorld = Rotation;
    StoreRotation(r, MatRotInWorld);
    Flags |= NODE_INVROT_STALE;
    WorldScale = Scale;
    InvWorldScale = 1.0f / Scale;
}

void Node_Z::UpdateTM(Node_Z* parent) {
    using MatDetail::Load;
    using MatDetail::Row4;
    TransformChanged();
    const Quat::Rows r = Rotation.GetRows();
    const f32 s = Scale;
    // This node's transform first, then the parent's.
    const Mat4x4& pw = *parent->WorldMatrix;
    const Row4 a0 = Load(pw.m[0]), a1 = Load(pw.m[1]), a2 = Load(pw.m[2]), a3 = Load(pw.m[3]);
    const Row4 p0 = (r.m00 * s) * a0 + (r.m01 * s) * a1 + (r.m02 * s) * a2;
    const Row4 p1 = (r.m10 * s) * a0 + (r.m11 * s) * a1 + (r.m12 * s) * a2;
    const Row4 p2 = (r.m20 * s) * a0 + (r.m21 * s) * a1 + (r.m22 * s) * a2;
    Row4 p3 = Translation.x * a0 + Translation.y * a1 + Translation.z * a2;
    p3 += a3;
    Mat4x4& w = *WorldMatrix;
    MatDetail::Store(w.m[0], p0);
    MatDetail::Store(w.m[1], p1);
    MatDetail::Store(w.m[2], p2);
    MatDetail::Store(w.m[3], p3);
    const Quat& pr = parent->RotInWorld;
    if (IsNoTurn(pr)) {
        // The product with no turn is the rotation itself.
        RotInWorld = Rotation;
        StoreRotation(r, MatRotInWorld);
    } else {
        RotInWorld = pr * Rotation;
        if (SameRotation(RotInWorld, Rotation)) StoreRotation(r, MatRotInWorld);
        else RotInWorld.GetMatrix(MatRotInWorld);
    }
    Flags |= NODE_INVROT_STALE;
    WorldScale = Scale * parent->WorldScale;
    InvWorldScale = 1.0f / WorldScale;
}

u32 Node_Z::MarkCount = 0;

void Node_Z::Changed(u32 bits) {
    Flags |= bits;
    if (bits & NODE_UPDATE_MARKS) Marked();
    for (Node_Z* p = Parent; p && !(p->Flags & NODE_SON_CHANGED); p = p->Parent) {
        p->Flags |= NODE_SON_CHANGED;
        p->Marked();
    }
}

// ---- the list of marked sons ----
// Invariant: while a node's SonsListed holds, every son of it carrying a mark is in its
// DirtySons (listed sons may have lost their marks since). Marks are set by Changed and
// EnableFlag, which list the node, by AddSon, which lists a marked son, and by the update
// itself, whose walks list again what they leave marked. A node whose list is not known to be
// complete (a loaded tree, a walk during which something was marked) is walked son by son.

void Node_Z::Marked() {
    ++MarkCount;
    Node_Z* p = Parent;
    if (!p || InParentList || !p->SonsListed) return;
    InParentList = true;
    DirtyNext = p->DirtySons;
    p->DirtySons = this;
    ++p->DirtyCount;
}

void Node_Z::UnlistFromParent() {
    if (!InParentList) return;
    InParentList = false;
    if (Parent) {
        for (Node_Z** at = &Parent->DirtySons; *at; at = &(*at)->DirtyNext)
            if (*at == this) {
                *at = DirtyNext;
                --Parent->DirtyCount;
                break;
            }
    }
    DirtyNext = nullptr;
}

// Empties the list. complete: every son was looked at and nothing was marked during the walk,
// so no son carries a mark and the empty list is complete; the ranks are numbered once.
void Node_Z::RelistSons(bool complete) {
    for (Node_Z* s = DirtySons; s;) {
        Node_Z* next = s->DirtyNext;
        s->InParentList = false;
        s->DirtyNext = nullptr;
        s = next;
    }
    DirtySons = nullptr;
    DirtyCount = 0;
    SonsListed = complete;
    if (!complete || RanksValid) return;
    s32 rank = 0;
    for (Node_Z* s = HeadSon; s; s = s->NextBrother) s->BrotherRank = rank++;
    RanksValid = true;
}

// Updates the sons carrying a mark, in brother order: those of the list sorted by rank when the
// list is complete and short, else every son in turn. Both visit the same sons in the same
// order: a son marked by an update during the walk (MarkCount moves) makes the rest of the walk
// go brother by brother, as a plain walk would.
void Node_Z::UpdateSons(World_Z* world) {
    constexpr int kMaxListed = 32;
    bool listed = SonsListed && RanksValid && DirtyCount <= kMaxListed;
    if (listed) {
        // (The count is checked again against the list itself: the buffer is never overrun.)
        int count = 0;
        for (Node_Z* s = DirtySons; s && listed; s = s->DirtyNext) listed = ++count <= kMaxListed;
    }
    if (listed) {
        Node_Z* order[kMaxListed];
        int n = 0;
        for (Node_Z* s = DirtySons; s; s = s->DirtyNext) {
            // Insertion by rank: the lists are short.
            int i = n++;
            while (i > 0 && order[i - 1]->BrotherRank > s->BrotherRank) {
                order[i] = order[i - 1];
                --i;
            }
            order[i] = s;
        }
        const u32 marks = MarkCount;
        for (int i = 0; i < n; ++i) {
            Node_Z* s = order[i];
            if (s->Flags & NODE_UPDATE_MARKS) s->Update(world, this);
            if (MarkCount != marks) {
                for (Node_Z* b = s->NextBrother; b; b = b->NextBrother)
                    if (b->Flags & NODE_UPDATE_MARKS) b->Update(world, this);
                RelistSons(false);
                return;
            }
        }
        // Every listed son was updated and nothing was marked meanwhile: none carries a mark.
        for (int i = 0; i < n; ++i) {
            order[i]->InParentList = false;
            order[i]->DirtyNext = nullptr;
        }
        DirtySons = nullptr;
        DirtyCount = 0;
        return;
    }
    const u32 marks = MarkCount;
    for (Node_Z* s = HeadSon; s; s = s->NextBrother)
        if (s->Flags & NODE_UPDATE_MARKS) s->Update(world, this);
    RelistSons(MarkCount == marks);
}

void Node_Z::Update() {
    World_Z* world = WorldOfNodeId(WorldId);
    Update(world, Parent);
}

void Node_Z::Update(World_Z* world, Node_Z* parent) {
    if (Flags & NODE_MOVED) {
        TakeWorldMatrix();
        if (parent) UpdateTM(parent);
        else UpdateRootTM();
        Flags |= NODE_INVERSE_STALE | NODE_INVROT_STALE;
        if (Object) Object->UpdateObject(this, ObjectDatas);
        const u32 marks = MarkCount;
        for (Node_Z* s = HeadSon; s; s = s->NextBrother) {
            s->Flags |= NODE_MOVED;
            s->Update(world, this);
        }
        if (HeadSon) RelistSons(MarkCount == marks);
        if (world && Object) EnterGrids(world, Object);
        Flags &= ~(NODE_SON_CHANGED | NODE_MOVED | NODE_OBJECT_CHANGED);
    } else if (Flags & NODE_OBJECT_CHANGED) {
        if (Object) Object->UpdateObject(this, ObjectDatas);
        UpdateSons(world);
        if (world && Object) EnterGrids(world, Object);
        Flags &= ~(NODE_SON_CHANGED | NODE_OBJECT_CHANGED);
    } else if (Flags & NODE_SON_CHANGED) {
        // Only marked sons have work: the others are passed over without a call.
        UpdateSons(world);
        Flags &= ~NODE_SON_CHANGED;
    }
}

void Node_Z::TurnAndScaleInPlace(const Quat& q, f32 s) {
    if (HeadSon || (Flags & NODE_UPDATE_MARKS) || !gGlobals.MatrixBuffer) {
        SetFromWorldTransRotScale(WorldMatrix->GetMatrixTrans(), q, s);
        Update();
        return;
    }
    // SetFromWorldTransRotScale with the world position the node has: the translation stays.
    Node_Z* parent = Parent;
    Rotation = parent && !IsNoTurn(parent->RotInWorld) ? -parent->RotInWorld * q : q;
    Scale = parent ? s * parent->InvWorldScale : s;
    // Update's moved branch for a node without sons (TakeWorldMatrix with the pool known).
    WorldMatrix = gGlobals.MatrixBuffer->GetMatrix(MatrixId);
    if (parent) UpdateTM(parent);
    else UpdateRootTM();
    Flags |= NODE_INVERSE_STALE | NODE_INVROT_STALE;
    if (Object) {
        Object->UpdateObject(this, ObjectDatas);
        if (!NothingToFile())
            if (World_Z* world = WorldOfNodeId(WorldId)) EnterGrids(world, Object);
    }
}

void Node_Z::InitNode(bool withBrothers) {
    for (Node_Z* n = this; n; n = withBrothers ? n->NextBrother : nullptr) {
        n->TakeWorldMatrix();
        if (n->Parent) n->UpdateTM(n->Parent);
        else n->UpdateRootTM();
        n->Flags |= NODE_INVERSE_STALE | NODE_INVROT_STALE;
        if (n->Object) n->Object->UpdateObject(n, n->ObjectDatas);
        if (n->HeadSon) n->HeadSon->InitNode(true);
        n->Flags &= ~(NODE_SON_CHANGED | NODE_MOVED);
    }
}

const Mat4x4& Node_Z::GetInverseWorldMatrix() {
    if (Flags & NODE_INVERSE_STALE) {
        Inverse2(*WorldMatrix, InvWorldMatrix);
        ++InverseCount;
        Flags &= ~NODE_INVERSE_STALE;
    }
    return InvWorldMatrix;
}

const Mat3x3& Node_Z::GetInverseMatRotInWorld() {
    if (Flags & NODE_INVROT_STALE) {
        (-RotInWorld).GetMatrix(InvMatRotInWorld);
        ++InverseCount;
        Flags &= ~NODE_INVROT_STALE;
    }
    return InvMatRotInWorld;
}

// ---- set from world ----
// A node without parent has its local transform as its world one: it is set directly.

void Node_Z::SetFromWorldTransPart(const Vec3f& p) {
    const Vec3f d = p - WorldMatrix->GetMatrixTrans();
    if (!(d.x * d.x + d.y * d.y + d.z * d.z > kTransEpsilon2)) return;
    Translation = Parent ? Parent->GetInverseWorldMatrix() * p : p;
}

void Node_Z::SetFromWorldTrans(const Vec3f& p) {
    SetFromWorldTransPart(p);
    Changed();
}

void Node_Z::SetFromWorldRot(const Quat& q) {
    Rotation = Parent ? -Parent->RotInWorld * q : q;
    Changed();
}

void Node_Z::SetFromWorldScale(f32 s) {
    Scale = Parent ? s * Parent->InvWorldScale : s;
    Changed();
}

void Node_Z::SetFromWorldTransRot(const Vec3f& p, const Quat& q) {
    SetFromWorldTransPart(p);
    Changed();
    Rotation = Parent ? -Parent->RotInWorld * q : q;
}

void Node_Z::SetFromWorldTransScale(const Vec3f& p, f32 s) {
    SetFromWorldTransPart(p);
    Changed();
    Scale = Parent ? s * Parent->InvWorldScale : s;
}

void Node_Z::SetFromWorldTransRotScale(const Vec3f& p, const Quat& q, const f32& s) {
    SetFromWorldTransPart(p);
    Changed();
    Rotation = Parent ? -Parent->RotInWorld * q : q;
    Scale = Parent ? s * Parent->InvWorldScale : s;
}

// ---- local space ----

void Node_Z::GetLocal(const Sphere_Z& world, Sphere_Z& local) {
    const Mat4x4& inv = GetInverseWorldMatrix();
    local.Center = inv * world.Center;
    local.Radius = world.Radius * InvWorldScale;
}

void Node_Z::GetLocal(const Segment_Z& world, Segment_Z& local) {
    const Mat4x4& inv = GetInverseWorldMatrix();
    local.Origin = inv * world.Origin;
    local.Direction = -RotInWorld * world.Direction;
    local.Length = world.Length * InvWorldScale;
}

void Node_Z::GetLocal(const Capsule_Z& world, Capsule_Z& local) {
    GetLocal(static_cast<const Segment_Z&>(world), static_cast<Segment_Z&>(local));
    local.Radius = world.Radius * InvWorldScale;
}

// ---- a world matrix set by the node's object ----

void Node_Z::SetWorldMatrixFrom(const Mat4x4& m) {
    TakeWorldMatrix();
    *WorldMatrix = m;
    TransformChanged();
    Flags |= NODE_INVERSE_STALE;
    RotInWorld = Quat(m);
    RotInWorld.GetMatrix(MatRotInWorld);
    Flags |= NODE_INVROT_STALE;
}
