// RtcPlayer_Z: the calls the cutscene player makes to its agent. With the agents: the player
// knows nothing of them but these calls.
#include "Engine/Agents/RtcAgent_Z.h"
#include "Engine/Anim/RtcPlayer_Z.h"

void RtcPlayer_Z::AgentEnd() {
    if (RtcAgent_Z* a = Agent) a->End();
}
void RtcPlayer_Z::AgentNodeMessage(const RtcAgent_ZHdl& agent, RegMessage_Z& r, bool atEnd) {
    if (RtcAgent_Z* a = agent) a->NodeMessage(r, atEnd);
}
void RtcPlayer_Z::AgentGlobalMessage(const RtcAgent_ZHdl& agent, RegMessage_Z& r, bool atEnd) {
    if (RtcAgent_Z* a = agent) a->GlobalTrackMessage(r, atEnd);
}
bool RtcPlayer_Z::AgentHasNoCamera() const {
    const RtcAgent_Z* a = Agent;
    return a && (a->AgentFlags & AGENT_NO_RTC_CAMERA);
}
void RtcPlayer_Z::SetAgentNoCamera() {
    if (RtcAgent_Z* a = Agent) a->AgentFlags |= AGENT_NO_RTC_CAMERA;
}
