#include "Game/Framework/ScriptManager_G.h"

#include "Game/Interface/PermanentDraw.h"

void ScriptManager_G::Update(f32 dt) {
    PermanentDrawWatchDisc();
    ABC_ScriptManager::Update(dt);
}
