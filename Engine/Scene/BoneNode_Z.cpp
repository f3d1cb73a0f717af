// BoneNode_Z: construction with its pool matrices, the transforms, the tree links and the copies.
//
// The tree walks are iterative (pre-order by the head-son, next-brother and parent links), so a
// deep skeleton costs no stack; the loader refuses records whose links do not form a tree.
#include "Engine/Scene/BoneNode_Z.h"

#include "Engine/Anim/AnimationManager_Z.h"
#include "Engine/Core/Assert_Z.h"
#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Scene/Mat4x4Buffer_Z.h"
#include "Engine/Core/Globals_Z.h"

// Keeps a skeleton's bones: their tree, their local transforms and the matrices derived from
// these. InitNode and Update go from parent to son, because UpdateTM builds a bone's matrix from
// its parent's finished one; an inverse is computed later, when it is asked for while its stale
// flag is set. A bone owns pool ids and looks its matrix pointers up from them. Assigning a bone
// drops its links, so InsertNode sets them again for the new array.
const char BoneNode_Z::DefaultStringBoneNode[] = "";
u32 BoneNode_Z::InverseCount = 0;

namespace {
// Without a pool (a set-up that forgot it) every bone shares these: wrong, but no crash.
Mat4x4 s_NoPoolWorld = [] {
    Mat4x4 m;
    m.SetIdentity();
    return m;
}();
Mat4x4 s_NoPoolInverse = s_NoPoolWorld;

Mat4x4* PoolEntry(u16 id, Mat4x4* fallback) {
    Mat4x4Buffer_Z* pool = gGlobals.MatrixBuffer;
    return pool ? pool->GetMatrix(id) : fallback;
}

// Local matrix: rotation with its rows scaled by the scale, then the translation.
void LocalMatrix(const BoneTRS_Z& t, Mat4x4& m) {
    t.Rotation.GetMatrix(m);
    const f32 s[3] = {t.Scale.x, t.Scale.y, t.Scale.z};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) m.m[r][c] *= s[r];
    m.m[3][0] = t.Translation.x;
    m.m[3][1] = t.Translation.y;
    m.m[3][2] = t.Translation.z;
    m.m[3][3] = 1.0f;
}

f32 RowLength(const Mat4x4& m, int r) {
    const f32 l2 = m.m[r][0] * m.m[r][0] + m.m[r][1] * m.m[r][1] + m.m[r][2] * m.m[r][2];
    return l2 > 0.0f ? Sqrt(l2) : 0.0f;
}

// Pre-order walk: start, its subtree, then (withBrothers) its following brothers with theirs.
// Parents are visited before their sons.
template <class B, class F> void PreOrder(B* start, bool withBrothers, F&& f) {
    if (!start) return;
    // Climbing back to this bone ends the walk: the parent the brothers share, or start itself.
    // From R with sons A (son A1) and B, the visits are R, A, A1, B.
    B* const stop = withBrothers ? start->GetParent() : start;
    B* n = start;
    for (;;) {
        f(n);
        if (n->GetHeadSon()) {
            n = n->GetHeadSon();
            continue;
        }
        for (;;) {
            // A start without sons gets here at once and would otherwise go on to its brothers.
            if (n == start && !withBrothers) return;
            if (n->GetNext()) {
                n = n->GetNext();
                break;
            }
            B* up = n->GetParent();
            if (!up || up == stop) return;
            n = up;
        }
    }
}
}  // namespace

BoneNode_Z::BoneNode_Z() {
    Rotation = QUAT_NULL;
    Scale = Vec3f(1.0f, 1.0f, 1.0f);
    Translation = Vec3f(0.0f, 0.0f, 0.0f);
    MatRotInWorld = Mat3x3();
    for (auto& row : MatRotInWorld.m)
        for (f32& f : row) f = 0.0f;
    MatRotInWorld.m[0][0] = MatRotInWorld.m[1][1] = MatRotInWorld.m[2][2] = 1.0f;
    if (Mat4x4Buffer_Z* pool = gGlobals.MatrixBuffer) {
        WorldMatrixId = pool->GetNewMatrix();
        InvWorldMatrixId = pool->GetNewMatrix();
    } else {
        ExceptionFonc_Z("gGlobals.MatrixBuffer", "BoneNode_Z", __LINE__, "A bone needs the matrix pool");
    }
    WorldMatrix = PoolEntry(WorldMatrixId, &s_NoPoolWorld);
    InvWorldMatrix = PoolEntry(InvWorldMatrixId, &s_NoPoolInverse);
}

BoneNode_Z::~BoneNode_Z() {
    if (Mat4x4Buffer_Z* pool = gGlobals.MatrixBuffer) {
        pool->RemoveMatrix(WorldMatrixId);
        pool->RemoveMatrix(InvWorldMatrixId);
    }
    WorldMatrixId = InvWorldMatrixId = 0;
}

BoneNode_Z& BoneNode_Z::operator=(const BoneNode_Z& o) {
    if (this == &o) return *this;
    static_cast<BoneTRS_Z&>(*this) = o;
    BoneFlags = o.BoneFlags;
    MatRotInWorld = o.MatRotInWorld;
    RotInWorld = o.RotInWorld;
    UserDefine = o.UserDefine;
    Name = o.Name;
    // The source's links describe the source's place in its tree; a caller that wants links sets
    // them after the assignment.
    HeadSon = Parent = Prev = Next = nullptr;
    TakeWorldMatrix();
    InvWorldMatrix = PoolEntry(InvWorldMatrixId, &s_NoPoolInverse);
    *WorldMatrix = *o.WorldMatrix;
    *InvWorldMatrix = *o.InvWorldMatrix;
    return *this;
}

void BoneNode_Z::TakeWorldMatrix() { WorldMatrix = PoolEntry(WorldMatrixId, &s_NoPoolWorld); }

Mat4x4* BoneNode_Z::InvEntry() {
    InvWorldMatrix = PoolEntry(InvWorldMatrixId, &s_NoPoolInverse);
    return InvWorldMatrix;
}

// Looks the entry up on each call but inverts only while the stale flag is set.
void BoneNode_Z::RefreshInverse() {
    Mat4x4* inv = InvEntry();
    if (BoneFlags & BONE_INVERSE_STALE) {
        Inverse2(*WorldMatrix, *inv);
        ++InverseCount;
        BoneFlags &= ~BONE_INVERSE_STALE;
    }
}

// Where RefreshInverse falls back to the shared matrix, this returns null without a pool or a
// valid entry, so callers must test the result.
Mat4x4* BoneNode_Z::RefreshCollisionInverse() {
    Mat4x4Buffer_Z* pool = gGlobals.MatrixBuffer;
    if (!pool || !WorldMatrix) return nullptr;
    if (InvWorldMatrixId == 0) {
        InvWorldMatrixId = pool->GetNewMatrix();
        BoneFlags |= BONE_INVERSE_STALE;
    }
    Mat4x4* inv = pool->GetValidMatrix(InvWorldMatrixId);
    if (!inv) return nullptr;
    InvWorldMatrix = inv;
    if (BoneFlags & BONE_INVERSE_STALE) {
        Inverse2(*WorldMatrix, *inv);
        ++InverseCount;
        BoneFlags &= ~BONE_INVERSE_STALE;
    }
    return inv;
}

const Mat4x4& BoneNode_Z::GetInvWorldMatrix() {
    RefreshInverse();
    return *InvWorldMatrix;
}

// ---- transforms ----

void BoneNode_Z::UpdateTM(BoneNode_Z* parent) {
    Mat4x4 local;
    // Reads and writes through the current WorldMatrix pointers, so the parent's must already hold
    // its finished matrix.
    LocalMatrix(*this, local);
    // This bone's transform first, then the parent's.
    ConcatMat4x4(*parent->WorldMatrix, local, *WorldMatrix);
    // Rotations are chained apart from the matrices, so RotInWorld and MatRotInWorld carry no
    // scale.
    RotInWorld = parent->RotInWorld * Rotation;
    RotInWorld.GetMatrix(MatRotInWorld);
    BoneFlags |= BONE_ROT_UPDATED;
}

// Started below a root, the walk needs the parent's matrix up to date, as the first UpdateTM reads
// it. Each pointer is renewed before its bone is computed.
void BoneNode_Z::InitNode() {
    PreOrder(this, true, [](BoneNode_Z* b) {
        b->TakeWorldMatrix();
        if (b->Parent) {
            b->UpdateTM(b->Parent);
        } else {
            b->WorldMatrix->SetTRS(b->Translation, b->Rotation, b->Scale);
            b->RotInWorld = b->Rotation;
            b->RotInWorld.GetMatrix(b->MatRotInWorld);
            b->BoneFlags |= BONE_ROT_UPDATED;
        }
        b->BoneFlags |= BONE_INVERSE_STALE | BONE_ROT_UPDATED;
    });
}

void BoneNode_Z::Update(BoneNode_Z* parent) {
    UpdateTM(parent);
    // The sons are the head son and its brothers, hence the walk with brothers from there.
    // Descendants use their own Parent; the argument serves this bone alone.
    if (HeadSon) PreOrder(HeadSon, true, [](BoneNode_Z* b) { b->UpdateTM(b->Parent); });
}

void BoneNode_Z::SetRotInWorld(const Quat& q) {
    RotInWorld = q;
    RotInWorld.GetMatrix(MatRotInWorld);
    BoneFlags |= BONE_ROT_UPDATED;
}

// Refusals come before any link is touched, so false means both trees are unchanged.
bool BoneNode_Z::AddSon(BoneNode_Z* son, bool keepWorld) {
    if (!son) return false;
    // This bone or one of its ancestors as its son would close a loop in the skeleton.
    for (const BoneNode_Z* b = this; b; b = b->Parent)
        if (b == son) return false;
    // A bone linked elsewhere (or already here) leaves that place first: kept there it would
    // stand in two lists and the next walk would never end.
    son->Remove();
    son->Parent = this;
    son->Next = HeadSon;
    son->Prev = nullptr;
    if (HeadSon) HeadSon->Prev = son;
    HeadSon = son;
    if (!keepWorld) return true;
    // The son's local transform is now derived from both bones' skeleton-space values, which must
    // be current. With an unrotated, unscaled parent at x = 5 and the son at x = 7, its
    // translation becomes x = 2.
    RefreshInverse();
    Mat4x4 m;
    // The son's matrix first, then this bone's inverse.
    ConcatMat4x4(*InvWorldMatrix, *son->WorldMatrix, m);
    son->Rotation = -RotInWorld * son->RotInWorld;
    // LocalMatrix multiplies row r by scale r, so each row's length gives that scale back.
    son->Scale = Vec3f(RowLength(m, 0), RowLength(m, 1), RowLength(m, 2));
    son->Translation = m.GetMatrixTrans();
    return true;
}

void BoneNode_Z::Remove(bool) {
    if (!Parent) return;
    // Without a Prev the bone heads its parent's list, so the head moves on to Next. Its own sons
    // stay attached.
    if (Prev) Prev->Next = Next;
    else Parent->HeadSon = Next;
    if (Next) Next->Prev = Prev;
    Parent = Prev = Next = nullptr;
}

// The cursor's array needs one free bone per copied node, GetNodeCount(0) of them with sons.
// Copies lie in pre-order: R with sons A (son A1) and B fills R, A, A1, B.
BoneNode_Z* BoneNode_Z::Clone(BoneNode_Z** cursor, bool withSons) {
    BoneNode_Z* copy = *cursor;
    ++*cursor;
    copy->HeadSon = copy->Parent = copy->Prev = copy->Next = nullptr;
    static_cast<BoneTRS_Z&>(*copy) = *this;
    copy->BoneFlags = BoneFlags;
    copy->SetRotInWorld(RotInWorld);
    copy->TakeWorldMatrix();
    *copy->WorldMatrix = *WorldMatrix;
    // The inverse is not copied, so the copy has to compute its own when asked.
    copy->BoneFlags |= BONE_INVERSE_STALE;
    copy->Name = Name;
    copy->UserDefine = UserDefine;
    // AddSon links at the head, so sons A, B, C become C, B, A in the copy.
    if (withSons)
        for (BoneNode_Z* s = HeadSon; s; s = s->Next) copy->AddSon(s->Clone(cursor, true), false);
    return copy;
}

void BoneNode_Z::MarkHandles() {
    ClassManager_Z* registry = gGlobals.ClassMgr;
    if (!registry) return;
    PreOrder(this, false, [registry](BoneNode_Z* b) {
        if (b->UserDefine.IsValid()) registry->MarkHandles(b->UserDefine);
    });
}

// ---- set from skeleton-space values ----
// A bone without parent has its local transform in the skeleton's space: it is set directly.

void BoneNode_Z::SetFromWorldTrans(const Vec3f& p) {
    Translation = Parent ? Parent->GetInvWorldMatrix() * p : p;
}

void BoneNode_Z::SetFromWorldRot(const Quat& q) { Rotation = Parent ? -Parent->RotInWorld * q : q; }

void BoneNode_Z::SetFromWorldTransRot(const Vec3f& p, const Quat& q) {
    SetFromWorldTrans(p);
    SetFromWorldRot(q);
}

void BoneNode_Z::SetFromWorldScale(f32 s) {
    f32 k = 1.0f;
    if (Parent) {
        const Mat4x4& inv = Parent->GetInvWorldMatrix();
        // Column 0 of the inverse has the length 1 / (parent's x scale), and this one factor
        // serves all three axes. For a parent scaled by 2, k is 0.5 and s = 3 gives a local scale
        // of 1.5.
        const f32 l2 = inv.m[0][0] * inv.m[0][0] + inv.m[1][0] * inv.m[1][0] + inv.m[2][0] * inv.m[2][0];
        k = l2 > 0.0f ? Sqrt(l2) : 0.0f;
    }
    Scale = Vec3f(s * k, s * k, s * k);
}

void BoneNode_Z::SetFromWorldTransScale(const Vec3f& p, f32 s) {
    SetFromWorldTrans(p);
    SetFromWorldScale(s);
}

void BoneNode_Z::SetFromWorldTransRotScale(const Vec3f& p, const Quat& q, const f32& s) {
    SetFromWorldTrans(p);
    SetFromWorldRot(q);
    SetFromWorldScale(s);
}

// ---- walks ----

BoneNode_Z* BoneNode_Z::GetRoot() {
    BoneNode_Z* b = this;
    while (b->Parent) b = b->Parent;
    return b;
}

// count is a starting value, so totals can run over several trees: 10 with 3 descendants returns
// 14.
s32 BoneNode_Z::GetNodeCount(s32 count) const {
    PreOrder(this, false, [&count](const BoneNode_Z*) { ++count; });
    return count;
}

void BoneNode_Z::GetAllSons(BoneList_Z& out, bool withBrothers) const {
    PreOrder(this, withBrothers, [&out](const BoneNode_Z* b) { out.Add(const_cast<BoneNode_Z*>(b)); });
}

s32 BoneNode_Z::GetNodeId(const BoneList_Z& list, const BoneNode_Z* bone) {
    for (u32 i = 0; i < list.GetSize(); ++i)
        if (list[i] == bone) return static_cast<s32>(i);
    return -1;
}

// The first match wins, so BuildSameLink and InsertNode need bone names that are unique in the
// list.
BoneNode_Z* BoneNode_Z::GetNode(const BoneList_Z& list, const Name_Z& name) {
    for (u32 i = 0; i < list.GetSize(); ++i)
        if (list[i] && list[i]->Name == name) return list[i];
    return nullptr;
}

s32 BoneNode_Z::GetMatrixEntryNb(s32 count) const {
    const Mat4x4Buffer_Z* pool = gGlobals.MatrixBuffer;
    PreOrder(this, false, [&count, pool](const BoneNode_Z* b) {
        count += pool ? pool->GetMatrixEntryNb(b->WorldMatrixId) + pool->GetMatrixEntryNb(b->InvWorldMatrixId) : 2;
    });
    return count;
}

void BoneNode_Z::EnableBoneFlag(u32 bits, bool recursive) {
    if (!recursive) {
        BoneFlags |= bits;
        return;
    }
    PreOrder(this, false, [bits](BoneNode_Z* b) { b->BoneFlags |= bits; });
}

void BoneNode_Z::DisableBoneFlag(u32 bits, bool recursive) {
    if (!recursive) {
        BoneFlags &= ~bits;
        return;
    }
    PreOrder(this, false, [bits](BoneNode_Z* b) { b->BoneFlags &= ~bits; });
}

// ---- relinking ----

void BoneNode_Z::BuildSameLink(const BoneList_Z& list, BoneNode_Z* target) const {
    // Pairwise over both trees, in the same pre-order: this bone's walk drives the target's.
    const BoneNode_Z* s = this;
    BoneNode_Z* t = target;
    // A null link in the source leaves the target's link as it was, while a name the list lacks
    // sets it to null.
    auto link = [&list](const BoneNode_Z* from, BoneNode_Z* to) {
        if (from->Parent) to->Parent = GetNode(list, from->Parent->Name);
        if (from->Next) to->Next = GetNode(list, from->Next->Name);
        if (from->Prev) to->Prev = GetNode(list, from->Prev->Name);
        if (from->HeadSon) to->HeadSon = GetNode(list, from->HeadSon->Name);
    };
    // Climb back as the pre-order walk does, moving both cursors together; a target tree that
    // ends early (a name the list lacks) stops that branch.
    for (;;) {
        link(s, t);
        if (s->HeadSon && t->HeadSon) {
            s = s->HeadSon;
            t = t->HeadSon;
            continue;
        }
        for (;;) {
            // The starting bone's brothers are not visited, although its own Next and Prev were
            // set.
            if (s == this) return;
            if (s->Next && t->Next) {
                s = s->Next;
                t = t->Next;
                break;
            }
            if (!s->Parent || !t->Parent) return;
            s = s->Parent;
            t = t->Parent;
        }
    }
}

bool BoneNode_Z::InsertNode(BoneList_Z& list, const Name_Z& name, const Name_Z& parentName) {
    const u32 n = list.GetSize();
    if (n == 0) return false;
    BoneNode_Z* parent = GetNode(list, parentName);
    if (!parent || !parent->HeadSon) return false;
    BoneNode_Z* const base = list[0];
    // Every bone and every link must lie in the array [base, base + n): positions are kept.
    auto pos = [base, n](const BoneNode_Z* b) -> s32 {
        // Null gives -1 and passes the check below. With n = 3, base + 2 gives 2 and base + 3
        // gives -2.
        if (!b) return -1;
        const std::ptrdiff_t d = b - base;
        return d >= 0 && static_cast<u64>(d) < n ? static_cast<s32>(d) : -2;
    };
    for (u32 i = 0; i < n; ++i) {
        const BoneNode_Z& b = base[i];
        if (pos(b.HeadSon) == -2 || pos(b.Parent) == -2 || pos(b.Next) == -2 || pos(b.Prev) == -2) {
            ExceptionFonc_Z("IsInArray", "BoneNode_Z", __LINE__, "InsertNode: a link outside the bone array");
            return false;
        }
    }
    // Each new bone takes two matrix ids while the old array still holds its own, so the pool
    // briefly needs 2(n + 1) more: 82 for 40 bones.
    BoneNode_Z* bones = NEW_Z("BoneNode_Z") BoneNode_Z[n + 1];
    if (!bones) return false;
    for (u32 i = 0; i < n; ++i) {
        const BoneNode_Z& b = base[i];
        // The assignment clears the links, so they can be set only after it.
        bones[i] = b;
        auto at = [bones, &pos](const BoneNode_Z* l) { return pos(l) >= 0 ? bones + pos(l) : nullptr; };
        bones[i].HeadSon = at(b.HeadSon);
        bones[i].Parent = at(b.Parent);
        bones[i].Next = at(b.Next);
        bones[i].Prev = at(b.Prev);
    }
    BoneNode_Z* added = &bones[n];
    added->Translation = Vec3f(0.0f, 0.0f, 0.0f);
    added->Rotation = QUAT_NULL;
    added->Scale = Vec3f(1.0f, 1.0f, 1.0f);
    added->Name = name;
    added->BoneFlags = BONE_INSERTED;
    if (gGlobals.AnimationMgr) gGlobals.AnimationMgr->GetNodeByName(name);

    BoneNode_Z* newParent = bones + pos(parent);
    // Each turn moves the current head son, so the sons end up in reverse order. Their local
    // transforms stay valid because the new bone's is the identity.
    while (BoneNode_Z* son = newParent->HeadSon) {
        son->Remove();
        added->AddSon(son, false);
    }
    // Linked before the loop, the new bone would be the head son itself and be taken out again.
    newParent->AddSon(added, false);

    list.SetSize(0, true);
    // The list is in pre-order, the array is not: with X put below R in the chain R, A, B, the
    // list reads R, X, A, B and the array R, A, B, X. Entry 0 remains the array's first bone, as
    // the next InsertNode needs.
    bones[0].GetAllNodes(list);
    bones[0].InitNode();
    // Gives the old matrix ids back; pointers a caller kept to the old bones are invalid from
    // here.
    delete[] base;
    return true;
}
