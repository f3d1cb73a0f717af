// ActionHelperInfos: a prompt's point on its node or bone, and its timers.
#include "Game/Interface/ActionHelperInfos.h"

#include "Engine/Agents/Agent_Z.h"
#include "Engine/Anim/PlayAnim_Z.h"
#include "Engine/Scene/BoneNode_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Engine/Scene/Skel_Z.h"
#include "Game/Creatures/Creatures_G.h"

// Resolves the prompt's node handle at each call and derives a world point from that node. The
// stored bone counts only while the node's current skeleton still lists it; otherwise the node's
// own position serves. StartOnScreen clears the timers when a prompt becomes visible, and the
// record's Update then advances them from 0.
Node_Z* ActionHelperInfos::GetNode() const { return Node.GetPtr() ? static_cast<Node_Z*>(Node.GetPtr()) : nullptr; }

BoneNode_Z* ActionHelperInfos::GetBone() const { return Bone ? GetBone(GetNode()) : nullptr; }

BoneNode_Z* ActionHelperInfos::GetBone(const Node_Z* node) const {
    if (!Bone || !node) return nullptr;
    // The skeleton of the node's animated agent, else the one of its object's instance data.
    Skel_Z* skel = nullptr;
    if (Agent_Z* agent = node->GetAgent().GetPtr() ? static_cast<Agent_Z*>(node->GetAgent().GetPtr()) : nullptr)
        if (PlayAnim_Z* player = agent->GetAnimPlayer()) skel = player->GetSkel();
    if (!skel) skel = CreatureSkeleton(node);
    // A negative index means this skeleton does not hold the bone: the null answer makes GetPos
    // fall back to the node's position instead of failing.
    return skel && skel->GetNodeIndex(Bone) >= 0 ? Bone : nullptr;
}

bool ActionHelperInfos::GetPos(Vec3f& out) const { return GetPos(GetNode(), out); }

bool ActionHelperInfos::GetPos(const Node_Z* node, Vec3f& out) const {
    if (!node) return false;
    if (const BoneNode_Z* bone = GetBone(node))
        out = node->GetWorldMatrix() * bone->GetWorldTranslation();
    else
        out = node->GetWorldTranslation();
    if (UseOffset) out += node->GetRotInWorld() * Offset;
    return true;
}

void ActionHelperInfos::StartOnScreen() {
    OnScreen = 1;
    TimeInRange = 0.0f;
    TimeOnScreen = 0.0f;
    for (SubParticlesActionHelper& s : Sparkles) s.StartOnScreen();
}
