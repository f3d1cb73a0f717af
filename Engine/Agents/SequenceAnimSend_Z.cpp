// SequenceAnim_Z: the end messages of a sequence reach its agent. With the agents: the sequence
// manager knows nothing of them but this call.
#include "Engine/Agents/ABC_Agent.h"
#include "Engine/Anim/SequenceAnim_Z.h"

bool SequenceAnim_Z::SendToAgent(s32 number, f32 value) {
    ABC_Agent* agent = dynamic_cast<ABC_Agent*>(AgentToWarn.GetPtr());
    if (!agent) return false;
    Send(number, agent, value);
    return true;
}
