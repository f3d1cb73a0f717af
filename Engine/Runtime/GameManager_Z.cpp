/*
 * Steps the materials by the given time unless paused; command registration here is empty.
 */
#include "Engine/Runtime/GameManager_Z.h"

#include "Engine/Scene/MaterialManager_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"

void GameManager_Z::Update(f32 dt) {
    if (Paused) return;
    if (gData.MaterialMgr) gData.MaterialMgr->Update(dt);
}

void RegisterGameMgrCommand() {}
