// The program globals.
#include "Engine/Core/Globals_Z.h"

#include <cstring>

#include "Engine/Wii/GCGlobals_Z.h"

// Gives the program globals their starting values and default answers; the manager-size query
// reports zeros and false.
Globals::Globals() { std::strcpy(AppPath, ".\\"); }

Globals::~Globals() = default;

bool Globals::GetMgrSize(const Name_Z&, s32& first, s32& second) {
    first = 0;
    second = 0;
    return false;
}

void Globals::Minimize() {}

GlobalsDate_Z Globals::GetDate() { return GlobalsDate_Z{}; }

void ProgramDefaultFlag() {
    gData.StageFlags = 15;
    // Or-ed in, so debug flags already set survive, while StageFlags is replaced.
    gData.DebugFlags |= DEBUG_DEFAULT_FLAGS;
}
