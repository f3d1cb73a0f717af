#include "Engine/Runtime/ClassRegistrations_Z.h"

#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Runtime/ConsoleInterp_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Game/Framework/GameHooks_G.h"

void RegisterLowLevelClasses() {
    if (!gData.ClassMgr) return;
    gData.ClassMgr->RegisterClass("ConsoleInterp_Z", "Manipulator_Z", NewConsoleInterp);
}

void RegisterClasses() {
    // The first engine row: every resource class descends from it, so it is class index 0.
    if (gData.ClassMgr) gData.ClassMgr->RegisterClass("ResourceObject_Z", "BaseObject_Z", nullptr);
    RegisterLowLevelClasses();
    RegisterGameClasses();
}
