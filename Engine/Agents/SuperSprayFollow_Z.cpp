// SuperSpray_Z::FollowAgent: the particle player asks the node's particles agent to place the
// node before the frame's particles move. Defined with the agents, so that the player includes
// nothing of them.
#include "Engine/Agents/ParticlesAgent_Z.h"
#include "Engine/Anim/SuperSpray_Z.h"
#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Core/Globals_Z.h"

void SuperSpray_Z::FollowAgent(Node_Z* node) {
    ClassManager_Z* c = gGlobals.ClassMgr;
    if (!node || !c) return;
    BaseObject_Z* agent = node->GetAgent().GetPtr();
    if (!agent) return;
    // Nodes of menus and the HUD carry agents of other classes: only a particles agent follows.
    const Name_Z cls = c->GetClassName(BaseObject_ZHdl(agent->GetHandle()));
    if (!(cls == Name_Z("ParticlesAgent_Z")) && !c->IsObjectInherit(cls, Name_Z("ParticlesAgent_Z"))) return;
    if (ParticlesAgent_Z* p = dynamic_cast<ParticlesAgent_Z*>(agent)) p->DoFollow();
}
