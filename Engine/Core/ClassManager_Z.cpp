#include "Engine/Core/ClassManager_Z.h"

#include "Engine/Runtime/Console_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"

void ClassManager_Z::Update(f32) {}
void ClassManager_Z::CheckHandles() { m_CollectionRan = true; }
void ClassManager_Z::CheckRemainingObjects() {}

bool ClassManager_Z::AsynchCheckHandles() {
    if (gData.Cons && gData.Cons->IsFlagEnable(CONSOLE_PAUSED)) return false;
    // Nothing is registered to sweep yet: the collection is over as soon as it starts.
    CheckHandles();
    return true;
}
