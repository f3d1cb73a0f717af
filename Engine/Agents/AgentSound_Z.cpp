// Agent_Z: the sounds of the agent's sound class on its node.
#include "Engine/Agents/Agent_Z.h"

#include "Engine/Core/Globals_Z.h"
#include "Engine/Runtime/SoundManager_Z.h"
#include "Engine/Scene/Node_Z.h"

namespace {
// The node given, else the agent's own.
Node_ZHdl SoundNode(Node_Z* node, const Node_ZHdl& own) { return node ? Node_ZHdl(node->GetHandle()) : own; }
}  // namespace

// SoundNode picks the target: the node given, else Node, which UseNode binds. SoundClass goes
// along as it stands, so it is -1 when UseNode looked up no class or found none. Without a sound
// manager nothing is played and the answer is -1.
s32 Agent_Z::SetSound(s32 id, u32 flags, Node_Z* node, BoneNode_Z* bone) {
    if (!gGlobals.SoundMgr) return -1;
    return gGlobals.SoundMgr->PlaySoundInClass(SoundNode(node, Node), SoundClass, id, flags, bone);
}

void Agent_Z::SetSoundPitchRatio(s32 id, f32 ratio, Node_Z* node, BoneNode_Z* bone) {
    if (gGlobals.SoundMgr) gGlobals.SoundMgr->SetPitchRatioInClass(SoundNode(node, Node), SoundClass, id, ratio, bone);
}

void Agent_Z::SetSoundVolumeFactor(s32 id, f32 factor, Node_Z* node, BoneNode_Z* bone) {
    if (gGlobals.SoundMgr) gGlobals.SoundMgr->SetVolumeFactorInClass(SoundNode(node, Node), SoundClass, id, factor, bone);
}

void Agent_Z::StopSound(s32 id, Node_Z* node) {
    if (gGlobals.SoundMgr) gGlobals.SoundMgr->StopSoundInClass(SoundNode(node, Node), SoundClass, id);
}

// The && keeps a missing sound manager from being used; the answer is then false.
bool Agent_Z::GetSoundIsPlaying(s32 id, Node_Z* node, BoneNode_Z* bone) {
    return gGlobals.SoundMgr && gGlobals.SoundMgr->GetSoundIsPlayingInClass(SoundNode(node, Node), SoundClass, id, bone);
}

// Has no fallback to the agent's own node, so the caller must name the node.
void Agent_Z::StopSoundOnNode(const Node_ZHdl& node, bool loopingOnly) {
    if (gGlobals.SoundMgr) gGlobals.SoundMgr->StopSoundOnNode(node, loopingOnly);
}
