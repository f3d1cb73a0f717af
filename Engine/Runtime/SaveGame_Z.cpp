#include "Engine/Runtime/SaveGame_Z.h"

bool SaveGame_Z::Init() { return true; }
void SaveGame_Z::Update(f32) {}
