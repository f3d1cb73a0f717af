#include "Game/Framework/ScriptManager_G.h"

#include "Engine/Runtime/Games/Game_Z.h"
#include "Engine/Scene/HFogData_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Engine/World/World_Z.h"
#include "Game/Framework/GameScriptClasses_G.h"
#include "Game/Interface/PermanentDraw.h"

ScriptManager_G::ScriptManager_G() { RegisterExternalScriptCommands(); }

void ScriptManager_G::Init() {
    ABC_ScriptManager::Init();
    InitGameScriptClasses();
}

void ScriptManager_G::Shut() {
    ShutGameScriptClasses();
    ABC_ScriptManager::Shut();
}

void ScriptManager_G::Update(f32 dt) {
    PermanentDrawWatchDisc();
    ABC_ScriptManager::Update(dt);
}

void ScriptManager_G::GameSet(const Game_ZHdl& game) {
    const Game_Z* g = game;
    World_Z* w = g ? static_cast<World_Z*>(g->World) : nullptr;
    if (!w || w->FogOverride.IsValid()) return;
    DynArray_Z<Node_ZHdl, 32, 1, 1, 4> fogs;
    w->GetNodesByObjectType(fogs, OBJ_HFOG);
    for (s32 i = 0; i < fogs.GetSize(); ++i) {
        const Node_Z* n = fogs[i];
        if (HFogData_Z* f = n ? dynamic_cast<HFogData_Z*>(n->GetObjectDatas()) : nullptr) {
            w->FogOverride = Object_ZHdl(BaseObject_ZHdl(f->GetHandle()));
            return;
        }
    }
}
