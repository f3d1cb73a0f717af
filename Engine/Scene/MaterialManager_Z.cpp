#include "Engine/Scene/MaterialManager_Z.h"

void MaterialManager_Z::Update(f32) {}
void MaterialManager_Z::MarkHandles() {}
