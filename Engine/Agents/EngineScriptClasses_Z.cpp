// The engine's script classes: each row declares its behaviours (InitClass), then registers the
// class by name under its parent; shutting gives the class tables back. Called by the script
// manager's Init and Shut (the class registry and gGlobals.ScriptMgr must be there).
#include "Engine/Agents/ABC_ScriptManager.h"
#include "Engine/Agents/Breakable_Z.h"
#include "Engine/Agents/CameraAgent_Z.h"
#include "Engine/Agents/LodAgent_Z.h"
#include "Engine/Agents/LodDynAgent_Z.h"
#include "Engine/Agents/ParticlesAgent_Z.h"
#include "Engine/Agents/RtcAgent_Z.h"
#include "Engine/Agents/SkinAgent_Z.h"
#include "Engine/Agents/StreamAgent_Z.h"
#include "Engine/Agents/SubLevelVolumeAgent_Z.h"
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

#define SCRIPT_CLASS_ROW(Class, Parent) {&Class::InitClass, &Class::ShutClass, #Class, Parent, &Class::NewObject}

// In this order (the registry links a class to its parent by name).
const ScriptClassRow_Z kEngineScriptClasses[] = {
    SCRIPT_CLASS_ROW(CameraAgent_Z, "Agent_Z"),
    SCRIPT_CLASS_ROW(Agent_Z, "ABC_Agent"),
    SCRIPT_CLASS_ROW(StreamAgent_Z, "ABC_Agent"),
    SCRIPT_CLASS_ROW(AnimatedMsgAgent_Z, "Agent_Z"),
    SCRIPT_CLASS_ROW(AnimatedAgent_Z, "AnimatedMsgAgent_Z"),
    SCRIPT_CLASS_ROW(LodDynAgent_Z, "AnimatedAgent_Z"),
    SCRIPT_CLASS_ROW(SkinAgent_Z, "AnimatedAgent_Z"),
    SCRIPT_CLASS_ROW(MovingAgent_Z, "AnimatedAgent_Z"),
    SCRIPT_CLASS_ROW(Throwable_Z, "MovingAgent_Z"),
    SCRIPT_CLASS_ROW(LodAgent_Z, "Throwable_Z"),
    SCRIPT_CLASS_ROW(Breakable_Z, "Throwable_Z"),
    SCRIPT_CLASS_ROW(RtcAgent_Z, "AnimatedMsgAgent_Z"),
    SCRIPT_CLASS_ROW(VolumeAgent_Z, "Agent_Z"),
    SCRIPT_CLASS_ROW(SubLevelVolumeAgent_Z, "VolumeAgent_Z"),
    SCRIPT_CLASS_ROW(ParticlesAgent_Z, "Agent_Z"),
};
#undef SCRIPT_CLASS_ROW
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
