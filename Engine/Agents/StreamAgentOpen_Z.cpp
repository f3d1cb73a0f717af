// StreamAgent_Z: opening a packed file for the class registry's "OpenBF" through the script
// manager's stream agent.
#include "Engine/Agents/ABC_ScriptManager.h"
#include "Engine/Agents/StreamAgent_Z.h"
#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Core/Globals_Z.h"
#include "Platform/OS/OS.h"

namespace {
StreamAgent_Z* CurrentStreamAgent() {
    // Resolved afresh on each call, because SetStreamAgent can replace the agent and leave an
    // earlier pointer out of date.
    return gGlobals.ScriptMgr ? dynamic_cast<StreamAgent_Z*>(gGlobals.ScriptMgr->StreamAgent.GetPtr()) : nullptr;
}
}  // namespace

bool StreamAgent_Z::OpenBigFileForRegistry(const char* name, const char* path, const Name_Z& streamAgentClass) {
    if (!name || !gGlobals.ScriptMgr) return false;
    StreamAgent_Z* agent = CurrentStreamAgent();
    // The null test comes first, as the handle is taken from the agent. Without a class registry
    // the class cannot be compared, so the agent is set again.
    if (!agent || !gGlobals.ClassMgr || gGlobals.ClassMgr->GetClassName(agent->GetHandle()) != streamAgentClass) {
        gGlobals.ScriptMgr->SetStreamAgent(streamAgentClass);
        agent = CurrentStreamAgent();
        if (!agent) {
            gGlobals.ScriptMgr->SetStreamAgent(Name_Z("StreamAgent_Z"));
            agent = CurrentStreamAgent();
        }
    }
    if (!agent) {
        OSReport("OpenBF %s: no stream agent can be made\n", name);
        return false;
    }
    // Tested only after the agent is chosen, so a call with a null path can still have changed the
    // current stream agent.
    if (!path) {
        OSReport("OpenBF %s: path too long\n", name);
        return false;
    }
    agent->OpenBigFile(path);
    // True means the agent was asked to open the file; the answer of OpenBigFile itself is not
    // passed on.
    return true;
}
