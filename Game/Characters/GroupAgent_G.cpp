// GroupAgent_G: the group creature's agent: makes its group move and clears its node's group flag
// on reset.
#include "Game/Characters/GroupAgent_G.h"

#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Game/Characters/CreaturesGroupMove_G.h"

GroupAgent_G::GroupAgent_G() { AgentFlags &= ~AGENT_FLAG_LOD_MOVE; }

void GroupAgent_G::InitClass() { BaseAgent_G::InitClass(); }

void GroupAgent_G::Init() {
    BaseAgent_G::Init();
    if (!gData.ClassMgr) return;
    BaseObject_ZHdl move = gData.ClassMgr->NewObject(Name_Z("CreaturesGroupMove_G"));
    if (move.IsValid()) SetObjectMove(move);
}

void GroupAgent_G::Reset() {
    Throwable_Z::Reset();
    if (Node_Z* n = static_cast<Node_Z*>(GetNode().GetPtr())) n->DisableFlag(GROUP_NODE_FLAG_RESET);
}
