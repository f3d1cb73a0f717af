// BaseObject_Z: messages from an object to an agent. They live with the agents: only code above the
// engine core sends them, and the core knows nothing of agents.
#include "Engine/Agents/ABC_Agent.h"
#include "Engine/Agents/ABC_ScriptManager.h"
#include "Engine/Core/BaseObject_Z.h"
#include "Engine/Core/Globals_Z.h"

void BaseObject_Z::Send(int message, ABC_Agent* agent, f32 value) {
    if (agent) agent->Receive(message, Handle, value);
}

void BaseObject_Z::SendTimed(int message, ABC_Agent* agent, f32 delay, f32 value) {
    if (agent && gGlobals.ScriptMgr) gGlobals.ScriptMgr->SendTimed(message, agent, delay, value);
}
