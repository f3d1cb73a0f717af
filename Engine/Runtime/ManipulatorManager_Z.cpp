#include "Engine/Runtime/ManipulatorManager_Z.h"

void ManipulatorManager_Z::Update(f32) {}
