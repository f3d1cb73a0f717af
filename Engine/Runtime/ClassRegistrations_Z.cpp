#include "Engine/Runtime/ClassRegistrations_Z.h"

#include "Game/Framework/GameHooks_G.h"

void RegisterLowLevelClasses() {}

void RegisterClasses() {
    RegisterLowLevelClasses();
    RegisterGameClasses();
}
