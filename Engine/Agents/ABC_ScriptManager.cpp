#include "Engine/Agents/ABC_ScriptManager.h"

#include "Engine/Agents/ABC_Agent.h"
#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Core/Globals_Z.h"

void ABC_ScriptManager::Update(f32) {}

ABC_AgentHdl ABC_ScriptManager::NewAgent(const Name_Z& className, const char* instanceName) {
    if (!gGlobals.ClassMgr || !className.ID) return ABC_AgentHdl();
    BaseObject_ZHdl h = instanceName ? gGlobals.ClassMgr->NewObject(className, Name_Z(instanceName))
                                     : gGlobals.ClassMgr->NewObject(className);
    if (!h.IsValid()) return ABC_AgentHdl();
    if (!dynamic_cast<ABC_Agent*>(h.GetPtr())) {
        gGlobals.ClassMgr->DeleteHandle(h);
        return ABC_AgentHdl();
    }
    return ABC_AgentHdl(h);
}
