// The engine's script classes: each row declares its behaviours (InitClass), then registers the
// class by name under its parent; shutting gives the class tables back. Called by the script
// manager's Init and Shut (the class registry and gGlobals.ScriptMgr must be there).
#include "Engine/Agents/ABC_ScriptManager.h"
#include "Engine/Agents/StreamAgent_Z.h"
#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Core/Globals_Z.h"

namespace {
struct ScriptClassRow_Z {
    void (*InitClass)();
    void (*ShutClass)();
    const char* Name;
    const char* Parent;
    ClassManager_Z::CreateFn_Z Create;
};

const ScriptClassRow_Z kEngineScriptClasses[] = {
    {&StreamAgent_Z::InitClass, &StreamAgent_Z::ShutClass, "StreamAgent_Z", "ABC_Agent", &StreamAgent_Z::NewObject},
};
}  // namespace

void ABC_ScriptManager::InitEngineScriptClasses() {
    ClassManager_Z* reg = gGlobals.ClassMgr;
    for (const ScriptClassRow_Z& row : kEngineScriptClasses) {
        row.InitClass();
        // A name is registered once (a program or a test may have registered its own class under it).
        if (reg && reg->GetClassIndex(Name_Z(row.Name)) < 0) reg->RegisterClass(row.Name, row.Parent, row.Create);
    }
}

void ABC_ScriptManager::ShutEngineScriptClasses() {
    for (const ScriptClassRow_Z& row : kEngineScriptClasses) row.ShutClass();
}
