// InGameCreatures_G: the trail's messages, textures and samples.
#include "Game/Interface/InGameCreatures_G.h"

#include "Engine/Agents/Agent_Z.h"
#include "Engine/Anim/PlayAnim_Z.h"
#include "Engine/Scene/BoneNode_Z.h"
#include "Engine/Scene/Material_Z.h"
#include "Engine/Scene/MaterialAnim_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Engine/Scene/Skel_Z.h"
#include "Engine/Scene/SystemDatas_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Game/Creatures/Creatures_G.h"

// Gathers the samples that a creature's trail is drawn from. Messages hand in two bones; each
// update then moves the fade, adds one position per bone with its time, and drops what is too old.
// Path1, Path2 and Times run in parallel, so one index must mean the same moment in all three. The
// bone pointers are raw, so ownership is checked before they are read.
InGameCreatures_G::~InGameCreatures_G() {
    Path1.Flush();
    Path2.Flush();
    Times.Flush();
    Curve1.Flush();
    Curve2.Flush();
}

void InGameCreatures_G::InitTextures() {
    // While TrailMat stays invalid, a later call tries the lookup again.
    if (TrailMat.IsValid() || !gData.SystemDatas) return;
    TrailMat = gData.SystemDatas->GetMaterialByName(Name_Z("FX_TRAINEE"));
    MaterialAnim_Z* anim = TrailMat;
    if (Material_Z* m = anim ? static_cast<Material_Z*>(*anim->GetMaterial()) : nullptr) m->EnableRenderFlag(TRAIL_MATERIAL_FLAG);
}

void InGameCreatures_G::Reset() {
    Bone1 = Bone2 = nullptr;
    Path1.Flush();
    Path2.Flush();
    Times.Flush();
    Fade = 0.0f;
}

void InGameCreatures_G::Clear() {
    Bone1 = Bone2 = nullptr;
    Active = 0;
    // Empty keeps the memory for the next trail, unlike Reset's Flush.
    Path1.Empty();
    Path2.Empty();
    Times.Empty();
    Fade = 0.0f;
}

bool InGameCreatures_G::OnMessage(s32 message, BoneNode_Z* bone) {
    switch (message) {
        case 182:
            Bone1 = bone;
            if (Bone2) Active = 1;
            return true;
        case 183:
            Active = 0;
            Bone1 = nullptr;
            return true;
        case 184:
            Bone2 = bone;
            if (Bone1) Active = 1;
            return true;
        case 185:
            Active = 0;
            Bone2 = nullptr;
            return true;
        default:
            return false;
    }
}

Node_Z* InGameCreatures_G::CreatureNode() const {
    // A handle to something other than an agent gives null too, so callers test one result.
    const Agent_Z* agent = dynamic_cast<const Agent_Z*>(CreatureHdl.GetPtr());
    BaseObject_Z* node = agent ? agent->GetNode().GetPtr() : nullptr;
    return node ? static_cast<Node_Z*>(node) : nullptr;
}

bool InGameCreatures_G::OwnsBone(const BoneNode_Z* bone) const {
    // An unset bone passes, so waiting for the second bone does not make Update clear the trail.
    if (!bone) return true;
    Node_Z* node = CreatureNode();
    if (!node) return false;
    Skel_Z* skel = nullptr;
    if (Agent_Z* agent = dynamic_cast<Agent_Z*>(CreatureHdl.GetPtr()))
        if (PlayAnim_Z* player = agent->GetAnimPlayer()) skel = player->GetSkel();
    if (!skel) skel = CreatureSkeleton(node);
    return skel && skel->GetNodeIndex(bone) >= 0;
}

void InGameCreatures_G::Update(f32 dt) {
    if (!Active && Path1.GetSize() == 0) return;
    // With dt 0.05, a Fade of 0.18 stops at 0.2 while Active.
    Fade = Active ? (Fade + dt > TRAIL_FADE_MAX ? TRAIL_FADE_MAX : Fade + dt) : (Fade - dt < 0.0f ? 0.0f : Fade - dt);
    const Node_Z* node = CreatureNode();
    if (!node || !OwnsBone(Bone1) || !OwnsBone(Bone2)) {
        Clear();
        return;
    }
    if (!Bone1 || !Bone2) return;
    const Mat4x4& world = node->GetWorldMatrix();
    const f32 now = GetTime();
    // Times is added last, so after a failure its size counts the complete samples and the paths
    // are cut back to it.
    if (Path1.Add(world * Bone1->GetWorldTranslation()) < 0 || Path2.Add(world * Bone2->GetWorldTranslation()) < 0 ||
        Times.Add(now) < 0) {
        // No memory for a sample: the arrays stay of one length.
        const s32 n = Times.GetSize();
        while (Path1.GetSize() > n) Path1.Remove(Path1.GetSize() - 1);
        while (Path2.GetSize() > n) Path2.Remove(Path2.GetSize() - 1);
        return;
    }
    // A Fade of 0.1 keeps 0.4 * 0.1 / 0.2 = 0.2 seconds of samples.
    const f32 length = TRAIL_LENGTH_MAX * Fade / TRAIL_FADE_MAX;
    s32 old = 0;
    while (old < Times.GetSize() && now - Times[old] > length) ++old;
    // Samples lie oldest first, so the expired ones form a run at the front.
    for (s32 i = 0; i < old; ++i) {
        Path1.Remove(0);
        Path2.Remove(0);
        Times.Remove(0);
    }
}
