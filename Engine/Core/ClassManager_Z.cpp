#include "Engine/Core/ClassManager_Z.h"

void ClassManager_Z::Update(f32) {}
void ClassManager_Z::CheckHandles() { m_CollectionRan = true; }
void ClassManager_Z::CheckRemainingObjects() {}
