// ObjectsBreak_Z: the pieces of a broken object: their preparation from the skeleton, their spin
// and fade, their placement in the intact object's frame and their removal.
#include "Engine/Agents/ObjectsBreak_Z.h"

#include "Engine/Core/Assert_Z.h"
#include "Engine/Scene/BoneNode_Z.h"
#include "Engine/Scene/Lod_Z.h"

namespace {
const char HidePrefix[] = "HIDE_";
const char ShowPrefix[] = "SHOW_";
// Bone flag of a bone that a piece drives.
constexpr u32 BonePieceMoving = 0x100;
// Node change bits of the intact node once a piece moved.
constexpr u32 NodeBonesChanged = 0x40;
// Below this speed a piece has no usable direction: the spin step divides by the speed's length,
// so it is skipped.
constexpr f32 MinSpinSpeed = 0.000001f;
}  // namespace

ObjectsBreak_Z::~ObjectsBreak_Z() {
    FadeFactor.Flush();
    SpinRot.Flush();
    LinkIndex.Flush();
    FadeScale.Flush();
    StartScale.Flush();
}

void ObjectsBreak_Z::Init() {
    ObjectsBounce_Z::Init();
    Flags |= MOVE_FLAGS_BREAK_DEFAULT;
    ElapsedTime = 0.0f;
}

Skel_Z* ObjectsBreak_Z::GetSkel() {
    ObjectThrow_Z* o = BreakObject;
    return o ? static_cast<Skel_Z*>(o->SkelObject) : nullptr;
}

Node_Z* ObjectsBreak_Z::GetBreakNode() {
    ObjectThrow_Z* o = BreakObject;
    return o ? static_cast<Node_Z*>(o->Node) : nullptr;
}

// Returns a reference even without an intact object. The fallback handle is shared by all
// instances and emptied on each such call, so what a caller wrote into it does not reach the next
// one.
Skel_ZHdl& ObjectsBreak_Z::GetSkelObject() {
    static Skel_ZHdl none;
    ObjectThrow_Z* o = BreakObject;
    if (!o) {
        none = Skel_ZHdl();
        return none;
    }
    return o->SkelObject;
}

// The record holds a plain bone pointer, so it is handed out only while the skeleton's handle
// still resolves. The placement methods below rely on this null instead of checking the skeleton
// themselves.
BoneNode_Z* ObjectsBreak_Z::PieceBone(s32 index) {
    const ObjectMove* r = GetObjectMove(index);
    return r && GetSkel() ? r->BoneNode : nullptr;
}

void ObjectsBreak_Z::SetNodeObjectNb(s32 n) {
    ObjectsBounce_Z::SetNodeObjectNb(n);
    // The arrays follow the slot count the base reports, not the count asked for, because they are
    // indexed by slot.
    n = GetNbSlots();
    StartScale.SetSize(n, false);
    FadeScale.SetSize(n, false);
    LinkIndex.SetSize(n, false);
    SpinRot.SetSize(n, false);
    FadeFactor.SetSize(n, false);
    for (s32 i = 0; i < n; ++i) {
        StartScale[i] = Vec3f(1.0f, 1.0f, 1.0f);
        FadeScale[i] = 1.0f;
        LinkIndex[i] = -1;
        SpinRot[i] = Quat(1, 0, 0, 0);
        FadeFactor[i] = 1.0f;
    }
}

void ObjectsBreak_Z::InitObjectBreak(const ObjectThrow_ZHdl& object) {
    BreakObject = object;
    Skel_Z* s = GetSkel();
    if (!s) {
        SetNodeObjectNb(0);
        return;
    }
    // The number of objects hidden here is also the number of pieces wanted.
    const s32 found = s->HideObjects(HidePrefix, true);
    s32 n = found;
    if (n > BREAK_MAX_PIECES) {
        ExceptionFonc_Z("Pieces <= 16", "ObjectsBreak_Z", __LINE__, "ObjectsBreak_Z::InitObjectBreak: pieces past the 16th are left out");
        n = BREAK_MAX_PIECES;
    }
    // Only pieces whose break bone exists are made.
    s32 withBone = 0;
    while (withBone < n && s->GetBoneNode(BREAK_FIRST_BONE + withBone)) ++withBone;
    // The search stops at the first missing bone, so later pieces are dropped even if their bones
    // exist: with five pieces and no fourth bone, three are made.
    if (withBone < n)
        ExceptionFonc_Z("Bone", "ObjectsBreak_Z", __LINE__, "ObjectsBreak_Z::InitObjectBreak: pieces without a break bone are left out");
    SetNodeObjectNb(withBone);
    for (s32 k = 0; k < withBone; ++k) {
        ObjectMove record;
        record.BoneNode = s->GetBoneNode(BREAK_FIRST_BONE + k);
        const s32 i = AddObjectMove(record);
        if (i < 0 || !HasPieceEntry(i)) continue;
        LinkIndex[i] = s->GetOtherDatasLinkNode(static_cast<s16>(s->GetNodeIndex(record.BoneNode)));
        // Must follow AddObjectMove, since the bone is looked up through the record in slot i.
        StoreStartingPos(i);
    }
    // The qualified call runs the base's reset alone; this class's own Reset would also reset the
    // intact object.
    ObjectsMove_Z::Reset();
}

void ObjectsBreak_Z::Reset() {
    ObjectsMove_Z::Reset();
    Flags |= MOVE_FLAG_FRAME_2;
    ObjectThrow_Z* o = BreakObject;
    if (!o) return;
    // Comes before the hiding below, because the object's reset calls UnHideObject on its node's
    // data and would undo it.
    o->Reset();
    if (Skel_Z* s = GetSkel()) {
        s->HideObjects(HidePrefix, true);
        s->UnhideObjects(ShowPrefix, true);
        s->Update();
    }
    Object_Z* lod = o->LodObject;
    Node_Z* n = GetBreakNode();
    if (lod && n && lod->GetType() == OBJ_LOD) {
        ObjectDatas_ZHdl data;
        if (ObjectDatas_Z* d = n->GetObjectDatas()) data = ObjectDatas_ZHdl(d->GetHandle());
        static_cast<Lod_Z*>(lod)->UpdateBSphere(data);
    }
}

void ObjectsBreak_Z::Update(f32 dt) {
    // FadeStart is measured on this clock, which moves on before the base's update runs.
    ElapsedTime += dt;
    ObjectsMove_Z::Update(dt);
}

// Prepares a piece's rotation and fade for the frame, without touching its bone; Update writes
// them there. False means there is no piece to go on with, either because the slot was empty or
// because it has just been removed.
bool ObjectsBreak_Z::CheckObjectMove(s32 index, f32 dt) {
    ObjectMove* r = GetObjectMove(index);
    if (!r || !HasPieceEntry(index)) return false;
    if (!GetSkel()) {
        // The skeleton went away with the intact object: its pieces go too.
        RemoveObjectMove(index);
        return false;
    }
    if (r->Flags & BREAK_FLAG_SPIN) {
        const f32 len = r->Speed.GetNorm();
        if (len > MinSpinSpeed) {
            const Vec3f d = r->Speed * (1.0f / len);
            // This is the z axis crossed with the direction of flight, so the piece tumbles about
            // an axis square to its path: flying along (0, -1, 0) it turns about (1, 0, 0). The
            // axis shortens as the path nears z, which slows the turn, and vanishes along z,
            // leaving the rotation as it was.
            const Vec3f axis(-d.y, d.x, 0.0f);
            Vec2f sc;
            O_SinCos(sc, dt * SpinSpeed * 0.5f);
            // sc.x is the sine and sc.y the cosine of half the turn. A short axis makes this
            // quaternion shorter than one, hence the Normalize after the product. Multiplying from
            // the left turns about world axes, as SpinRot is a world rotation.
            Quat q(sc.y, axis.x * sc.x, axis.y * sc.x, axis.z * sc.x);
            Quat spun = q * SpinRot[index];
            spun.Normalize();
            SpinRot[index] = spun;
        }
    }
    if ((r->Flags & BREAK_FLAG_FADE) && r->FadeTime > 0.0f) {
        f32 e = ElapsedTime - r->FadeStart;
        if (e > 0.0f) {
            if (e > r->FadeTime) e = r->FadeTime;
            // Falls linearly from FadeScale to zero: with a FadeTime of 2, 0.5 after FadeStart and
            // a FadeScale of 1, s is 0.75. Until FadeStart has passed, FadeFactor is left alone.
            const f32 s = (1.0f - e / r->FadeTime) * FadeScale[index];
            if (s < MinFadeScale) {
                RemoveObjectMove(index);
                return false;
            }
            FadeFactor[index] = s;
        }
    }
    return true;
}

void ObjectsBreak_Z::Update(const Vec3f&, const Vec3f& newPos, const Vec3f&, f32, s32 index) {
    const ObjectMove* r = GetObjectMove(index);
    if (!r || !HasPieceEntry(index)) return;
    const bool spin = (r->Flags & BREAK_FLAG_SPIN) != 0, fade = (r->Flags & BREAK_FLAG_FADE) != 0;
    // Spin and fade together need the combined setter, so that the bone receives position,
    // rotation and scale in a single call.
    if (spin && fade) SetPosRotAndScale(newPos, SpinRot[index], FadeFactor[index], index);
    else if (spin) SetPosAndRot(newPos, SpinRot[index], index);
    else if (fade) SetPosAndScale(newPos, FadeFactor[index], index);
    else SetPos(newPos, index);
    if (Node_Z* n = GetBreakNode()) n->Changed(NodeBonesChanged);
}

void ObjectsBreak_Z::UpdateShadow(SeadZone_Z&, f32, s32 index) {
    // Once per frame, after the last live piece moved.
    if (Objects.FindNext(index) >= 0) return;
    if (Skel_Z* s = GetSkel()) s->Update();
}

bool ObjectsBreak_Z::UpdateCollision(const ColLineResult_Z& hit, ObjectMoveSphereColl_Z& sweep, f32 dt, s32 index) {
    const bool stopped = ObjectsBounce_Z::UpdateCollision(hit, sweep, dt, index);
    // A piece does not stay lying where it lands: once the bounce response stops it, it is hidden
    // and its bone goes back to its starting place.
    if (stopped) RemoveObjectMove(index);
    return stopped;
}

void ObjectsBreak_Z::RemoveObjectMove(s32 index) {
    // The agent is told first, while the record is still filled. ClearObjectMove has to come last,
    // because PieceBone and RestoreStartingPos read the bone from that record.
    if (Agent_Z* owner = GetAgentPtr()) owner->RemoveObjectMove(index);
    if (BoneNode_Z* bone = PieceBone(index)) {
        bone->DisableBoneFlag(BonePieceMoving, false);
        if (Skel_Z* s = GetSkel()) s->HideObjectNamed(bone->GetNameRef(), true);
        RestoreStartingPos(index);
    }
    ClearObjectMove(index);
}

// ---- the piece's place ----

void ObjectsBreak_Z::StoreStartingPos(s32 index) {
    BoneNode_Z* bone = PieceBone(index);
    // StartPos is not sized by this class, so its bound is tested apart from this class's own
    // arrays.
    if (!bone || index >= StartPos.GetSize() || !HasPieceEntry(index)) return;
    StartPos[index] = bone->Translation;
    StartRot[index] = bone->Rotation;
    StartScale[index] = bone->Scale;
}

void ObjectsBreak_Z::RestoreStartingPos(s32 index) {
    // Clears the mover's own speed, not the piece's, and does so even when no bone can be
    // restored.
    Speed = Vec3f(0.0f, 0.0f, 0.0f);
    BoneNode_Z* bone = PieceBone(index);
    if (!bone || !ParentLink(index) || index >= StartPos.GetSize() || !HasPieceEntry(index)) return;
    bone->SetTranslation(StartPos[index]);
    bone->SetRotation(StartRot[index]);
    bone->SetScale(StartScale[index]);
}

Vec3f ObjectsBreak_Z::GetPos(s32 index) {
    BoneNode_Z* bone = PieceBone(index);
    Node_Z* n = GetBreakNode();
    if (!bone || !n || !bone->GetWorldMatrixPtr()) return Vec3f(0.0f, 0.0f, 0.0f);
    // The bone's world translation is relative to the intact object, so the node's matrix takes it
    // to the real world: a bone at (0, 2, 0) under an unrotated, unscaled node at (10, 0, 0) gives
    // (10, 2, 0).
    return n->GetWorldMatrix() * bone->GetWorldTranslation();
}

Quat ObjectsBreak_Z::GetRot(s32 index) {
    BoneNode_Z* bone = PieceBone(index);
    Node_Z* n = GetBreakNode();
    if (!bone || !n) return Quat(1, 0, 0, 0);
    return n->GetRotInWorld() * bone->GetRotInWorld();
}

f32 ObjectsBreak_Z::GetScale(s32 index) {
    BoneNode_Z* bone = PieceBone(index);
    Node_Z* n = GetBreakNode();
    if (!bone || !n || !bone->GetWorldMatrixPtr()) return 1.0f;
    const Mat4x4 m = n->GetWorldMatrix() * *bone->GetWorldMatrixPtr();
    // The length of the transformed x axis stands for the whole scale, which holds for uniform
    // scaling.
    return Vec3f(m.m[0][0], m.m[1][0], m.m[2][0]).GetNorm();
}

void ObjectsBreak_Z::SetPos(const Vec3f& pos, s32 index) {
    BoneNode_Z* bone = PieceBone(index);
    Node_Z* n = GetBreakNode();
    // Undoes GetPos: the world position is brought into the intact object's frame before the bone
    // takes it. A bone without a parent is left untouched, as in the other setters.
    if (bone && n && bone->GetParent()) bone->SetFromWorldTrans(n->GetInverseWorldMatrix() * pos);
}

void ObjectsBreak_Z::SetPosAndRot(const Vec3f& pos, const Quat& rot, s32 index) {
    BoneNode_Z* bone = PieceBone(index);
    Node_Z* n = GetBreakNode();
    if (bone && n && bone->GetParent())
        bone->SetFromWorldTransRot(n->GetInverseWorldMatrix() * pos, -n->GetRotInWorld() * rot);
}

void ObjectsBreak_Z::SetPosAndScale(const Vec3f& pos, f32 scale, s32 index) {
    BoneNode_Z* bone = PieceBone(index);
    Node_Z* n = GetBreakNode();
    // Divides out the node's scale: for a world scale of 1 under a node scaled by 2, the bone gets
    // 0.5.
    if (bone && n && bone->GetParent())
        bone->SetFromWorldTransScale(n->GetInverseWorldMatrix() * pos, scale * n->GetInvWorldScale());
}

void ObjectsBreak_Z::SetPosRotAndScale(const Vec3f& pos, const Quat& rot, f32 scale, s32 index) {
    BoneNode_Z* bone = PieceBone(index);
    Node_Z* n = GetBreakNode();
    if (!bone || !n || !bone->GetParent()) return;
    const f32 s = scale * n->GetInvWorldScale();
    bone->SetFromWorldTransRotScale(n->GetInverseWorldMatrix() * pos, -n->GetRotInWorld() * rot, s);
}

void ObjectsBreak_Z::SetScale(f32 scale, s32 index) {
    BoneNode_Z* bone = PieceBone(index);
    Node_Z* n = GetBreakNode();
    if (bone && n && bone->GetParent()) bone->SetFromWorldScale(scale * n->GetInvWorldScale());
}
