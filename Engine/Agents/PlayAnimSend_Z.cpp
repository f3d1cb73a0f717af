// PlayAnim_Z: the messages of a skeletal animation reach the node's agent. With the agents: the
// animation player knows nothing of them but this call.
#include "Engine/Agents/ABC_Agent.h"
#include "Engine/Anim/PlayAnim_Z.h"
#include "Engine/Scene/Node_Z.h"

void PlayAnim_Z::SendToAgent(s32 number, f32 value) {
    Node_Z* n = Node;
    if (!n) return;
    if (ABC_Agent* agent = dynamic_cast<ABC_Agent*>(n->GetAgent().GetPtr())) Send(number, agent, value);
}
