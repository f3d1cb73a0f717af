#include "Game/Framework/ScriptManager_G.h"

void ScriptManager_G::Update(f32 dt) { ABC_ScriptManager::Update(dt); }
