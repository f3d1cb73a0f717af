/*
 * Fills the class registry with class names, parent names and factory functions. RegisterClasses
 * is the entry point: it adds the base resource class, then the low-level engine classes, then
 * calls the game's own registration. Without a registry the engine rows are skipped.
 */
#include "Engine/Runtime/ClassRegistrations_Z.h"

#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Core/Txt_Z.h"
#include "Engine/Runtime/ConsoleInterp_Z.h"
#include "Engine/Runtime/StreamFile_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Game/Framework/GameHooks_G.h"

void RegisterLowLevelClasses() {
    if (!gData.ClassMgr) return;
    gData.ClassMgr->RegisterClass("ConsoleInterp_Z", "Manipulator_Z", NewConsoleInterp);
    gData.ClassMgr->RegisterClass("StreamFile_Z", "Manipulator_Z", NewStreamFile);
    gData.ClassMgr->RegisterClass("StreamAgent_Z", "ABC_Agent", StreamAgent_Z::NewObject);
    gData.ClassMgr->RegisterClass("Txt_Z", "ResourceObject_Z", Txt_Z::NewObject);
}

void RegisterClasses() {
    // The first engine row: every resource class descends from it, so it is class index 0.
    if (gData.ClassMgr) gData.ClassMgr->RegisterClass("ResourceObject_Z", "BaseObject_Z", nullptr);
    // Comes after the row above because Txt_Z names ResourceObject_Z as its parent.
    RegisterLowLevelClasses();
    RegisterGameClasses();
}
