// PlayAnim_Z: set-up, binding to a node, starting animations, time, and the spring bones.
#include "Engine/Anim/PlayAnim_Z.h"

#include "Engine/Anim/AnimationManager_Z.h"
#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Core/Globals_Z.h"
#include "Engine/Scene/LodData_Z.h"
#include "Engine/Scene/Lod_Z.h"
#include "Engine/Scene/Node_Z.h"

// Needed whenever the time may go back or the clip changes, since the cached indices continue from
// the last position. The arrays keep their size.
void MixAnim_Z::ResetKeyIds() {
    for (int i = 0; i < NodeKeys.GetSize(); ++i) NodeKeys[i] = AnimationNodeKeyId_Z();
    for (int i = 0; i < MaterialKeys.GetSize(); ++i) MaterialKeys[i] = AnimationMaterialKeyId_Z();
    for (int i = 0; i < MeshKeys.GetSize(); ++i) MeshKeys[i] = AnimationMeshKeyId_Z();
    for (int i = 0; i < MorphKeys.GetSize(); ++i) MorphKeys[i] = AnimationMorphKeyId_Z();
}

PlayAnim_Z::~PlayAnim_Z() = default;

void PlayAnim_Z::Init() {
    Manipulator_Z::Init();
    AccTime = 0.0f;
    UpdatePeriod = 0.0f;
    SetGroup(5);
    Reset();
}

// Empties the layers without EndPlayAnim, so the rest of a running animation emits no messages.
// The node, skeleton and modifiers stay bound.
void PlayAnim_Z::Reset() {
    for (s32 l = 0; l < NbLayers; ++l) {
        MixAnim_Z& L = Layers[l];
        L.Anim = Animation_ZHdl();
        L.CurTime = 0.0f;
        L.Speed = 1.0f;
        L.TransTime = 0.1f;
        L.TransElapsed = 0.0f;
        L.TransSpeed = 1.0f;
        // FRESH makes the next SetAnim skip both EndPlayAnim and the transition, as there is no
        // earlier animation to end or blend from. UPPER has to be set again here because the whole
        // flag word is overwritten.
        L.Flags = l ? MixAnim_Z::FRESH | MixAnim_Z::UPPER : MixAnim_Z::FRESH;
    }
    if (Skel_Z* s = Skel) s->Reset();
    if (DynamicAnim2_Z* d = Dynamic) d->Reset();
}

bool PlayAnim_Z::MarkHandles() {
    if (!Manipulator_Z::MarkHandles()) return false;
    if (DynamicAnim2_Z* d = Dynamic) d->MarkHandles();
    if (SequenceAnim_Z* m = SeqMan) m->MarkHandles();
    return true;
}

// Covers spring bones that already exist; SetNode activates those it creates while the player is
// active.
void PlayAnim_Z::ActionOnActivate() {
    if (DynamicAnim2_Z* d = Dynamic) d->Activate();
}
void PlayAnim_Z::ActionOnDeactivate() {
    if (DynamicAnim2_Z* d = Dynamic) d->Deactivate();
}

// Forces have an effect only on a skeleton with spring bones; without a DynamicAnim2_Z the call
// does nothing.
void PlayAnim_Z::AddConicForce(const Vec3f& origin, const Vec3f& direction, f32 strength, f32 innerCos, f32 outerCos,
                               f32 nearDist, f32 farDist) {
    if (DynamicAnim2_Z* d = Dynamic) d->AddConicForce(origin, direction, strength, innerCos, outerCos, nearDist, farDist);
}
void PlayAnim_Z::AddSphericForce(const Sphere_Z& sphere, f32 strength, f32 k) {
    if (DynamicAnim2_Z* d = Dynamic) d->AddSphericForce(sphere, strength, k);
}
void PlayAnim_Z::SetVColGroundNormal(const Vec3f& normal) {
    if (DynamicAnim2_Z* d = Dynamic) d->SetVColGroundNormal(normal);
}

void MixAnim_Z::Reserve(s32 nodes) {
    const auto room = [](auto& array, s32 n) {
        // Existing elements count as room along with the spare ones, so an array grows only when
        // both together fall short.
        if (array.GetSize() + array.GetSpare() < n) array.SetReserve(n);
    };
    room(TransTracks, nodes);
    // Each channel gets two keys per bone, so a skeleton of 30 bones reserves 60.
    AnimKeys_Z::ReserveKeys(TransKeys.Scale, 2 * nodes);
    AnimKeys_Z::ReserveKeys(TransKeys.Translation, 2 * nodes);
    AnimKeys_Z::ReserveKeys(TransKeys.Rotation, 2 * nodes);
    room(NodeKeys, nodes);
}

// Takes the skeleton from the node's instance data, directly for a skin or from level 0 for a
// level-of-detail object. Binding a skeleton already held changes nothing but the node, so running
// layers play on.
bool PlayAnim_Z::SetNode(const Node_ZHdl& node) {
    Node = node;
    Node_Z* n = Node;
    if (!n) {
        Skel = Skel_ZHdl();
        return false;
    }
    Skel_Z* found = nullptr;
    if (Object_Z* o = n->GetObject()) {
        if (Lod_Z* lod = o->GetType() == OBJ_LOD ? dynamic_cast<Lod_Z*>(o) : nullptr) {
            Object_Z* first = lod->GetLevel(0);
            LodData_Z* data = dynamic_cast<LodData_Z*>(n->GetObjectDatas());
            if (first && first->GetType() == OBJ_SKIN && data) found = dynamic_cast<Skel_Z*>(data->GetLevelData(0));
        } else if (o->GetType() == OBJ_SKIN) {
            found = dynamic_cast<Skel_Z*>(n->GetObjectDatas());
        }
    }
    if (found && found != Skel.GetPtr()) {
        Skel = Skel_ZHdl(found->GetHandle());
        found->Reset();
        for (MixAnim_Z& l : Layers) l.Reserve(found->GetBones().GetSize());
        // The spring-bone object is created once and kept; a later skeleton is handed to the same
        // object below.
        if (!Dynamic.GetPtr() && DynamicAnim2_Z::IsSkelDynamic(found) && gGlobals.ClassMgr)
        {
            Dynamic = DynamicAnim2_ZHdl(gGlobals.ClassMgr->NewObject(Name_Z("DynamicAnim2_Z"), GetName()));
            // The registry only constructs: the spring bones join their update group here and
            // follow the player's activation from now on.
            if (DynamicAnim2_Z* d = Dynamic) {
                d->Init();
                if (IsActive()) d->Activate();
            }
        }
        if (DynamicAnim2_Z* d = Dynamic) {
            d->SetSkel(found);
            d->SetNode(n);
        }
    }
    return Skel.GetPtr() != nullptr;
}

void PlayAnim_Z::SetAnim(const Animation_ZHdl& anim, s32 layer, bool smooth, f32 startTime) {
    SeqAnim_Z e;
    e.Anim = anim;
    e.Smooth = smooth;
    e.StartTime = startTime;
    SetAnim(e, layer);
}

// Ends the old animation, settles the flags, then either builds a transition or writes the first
// pose at once. The clock and key caches are set last, for UpdateAnim to continue from.
void PlayAnim_Z::SetAnim(const SeqAnim_Z& entry, s32 layer) {
    if (layer < 0 || layer >= NbLayers) return;
    MixAnim_Z& L = Layers[layer];
    // STARTED still set means the previous animation was never evaluated, so two SetAnim calls
    // without an update between them emit nothing for the first.
    if (!(L.Flags & (MixAnim_Z::STARTED | MixAnim_Z::FRESH))) EndPlayAnim(layer);
    L.Flags |= MixAnim_Z::STARTED;
    if (entry.Smooth) L.Flags |= MixAnim_Z::TRANSITION;
    // Applies to all three layers: starting an animation on one also ends repeat sections and
    // outside time control on the others.
    for (MixAnim_Z& l : Layers) l.Flags &= ~(MixAnim_Z::IN_REPEAT | MixAnim_Z::COUNT_LOADED | MixAnim_Z::TIME_DRIVEN);
    Animation_Z* a = entry.Anim;
    Skel_Z* s = Skel;
    if (!a || !s) {
        L.Anim = Animation_ZHdl();
        return;
    }
    if (a->Flags & Animation_Z::FLAG_NO_SMOOTH) L.Flags &= ~MixAnim_Z::TRANSITION;
    if (entry.NoLoop) L.Flags |= MixAnim_Z::NO_LOOP;
    else L.Flags &= ~MixAnim_Z::NO_LOOP;
    if (L.Flags & MixAnim_Z::FRESH) L.Flags &= ~MixAnim_Z::TRANSITION;
    L.Flags &= ~MixAnim_Z::FRESH;
    L.TransTime = entry.BlendFactor * a->BlendScale;

    L.Reserve(a->Nodes.GetSize());
    const AnimBoneList_Z& original = AnimOriginalBones(s);
    if (L.Flags & MixAnim_Z::TRANSITION) {
        // The blend aims at the pose the animation will have when the transition ends, not at its
        // start pose. Starting at 1.9 with a transition of 0.3 in a clip of 2 gives 2.2, wrapped
        // to 0.2. UpdateAnim later adds the elapsed transition time to CurTime, so playback picks
        // up at that point.
        f32 target = entry.StartTime + L.TransTime;
        if (target > a->Duration) target -= a->Duration;
        L.TransLength = L.TransTime;
        a->BuildSmooth(target, L.TransTime, original, s->GetBones(), Modifiers, L.TransTracks, L.TransKeys);
    } else {
        // Without a transition the pose is written and passed on immediately, so the figure does
        // not show the old pose until the next update.
        a->GetNodeCct(Vec3f(0.0f, entry.StartTime, a->Duration), original, s->GetBones(), Modifiers);
        s->Update();
        if (Node_Z* n = Node) n->Changed(0x40);
    }
    L.Anim = entry.Anim;
    L.CurTime = entry.StartTime;
    L.TransElapsed = 0.0f;
    L.Speed = entry.Speed;
    L.TransSpeed = entry.TransSpeed;
    // A clip with no duration, or one started at or past its end, has nothing left to play: the
    // layer goes idle, and without a transition the pose written above stays.
    if (a->Duration <= 0.0f || entry.StartTime >= a->Duration) L.Anim = Animation_ZHdl();

    // Update pairs tracks and caches by index, so the sizes follow the new clip, and indices left
    // from the previous one must not survive.
    L.NodeKeys.SetSize(a->Nodes.GetSize(), true);
    L.MaterialKeys.SetSize(a->Materials.GetSize(), true);
    L.MeshKeys.SetSize(a->Meshes.GetSize(), true);
    L.MorphKeys.SetSize(a->Morphs.GetSize(), true);
    L.ResetKeyIds();
}

// The transition time counts from 0 and leaves out the start time: an animation started at 1 with
// a transition of 0.1 reports 0 to 0.1 first, then values from about 1.1.
f32 PlayAnim_Z::GetCurTime(s32 layer) const {
    if (layer < 0 || layer >= NbLayers) return 0.0f;
    const MixAnim_Z& L = Layers[layer];
    return (L.Flags & MixAnim_Z::TRANSITION) ? L.TransElapsed : L.CurTime;
}

void PlayAnim_Z::SetCurTime(f32 time) {
    for (MixAnim_Z& L : Layers) {
        L.CurTime = time;
        // The time may go back: the key searches start again.
        L.ResetKeyIds();
        // TIME_DRIVEN holds until the next SetAnim and only switches off repeat sections;
        // UpdateAnim still adds its step to the time set here.
        L.Flags = static_cast<u16>((L.Flags & ~(MixAnim_Z::IN_REPEAT | MixAnim_Z::COUNT_LOADED)) | MixAnim_Z::TIME_DRIVEN);
    }
}
