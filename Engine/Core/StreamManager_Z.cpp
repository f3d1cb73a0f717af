#include "Engine/Core/StreamManager_Z.h"

bool StreamManager_Z::Init() { return true; }
void StreamManager_Z::Update() {}
