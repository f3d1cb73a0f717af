// The console commands of the level flow that the queued level lines run: "LoadMap" (the level's
// world is the one its packed file brought, so the command only checks its path) and
// "SetGameLogicAgent" (the logic agent of a world's game).
#include "Game/Framework/LevelFlowCommands_G.h"

#include "Engine/Core/Assert_Z.h"
#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Core/Path_Z.h"
#include "Engine/Runtime/Console_Z.h"
#include "Engine/Runtime/Games/GameManager_Z.h"
#include "Engine/Runtime/Games/Game_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Engine/World/World_Z.h"
#include "Game/Framework/GameCommandHandlers_G.h"
#include "Game/Framework/ScriptManager_G.h"

namespace {
bool LoadMap() {
    Console_Z* c = gData.Cons;
    if (!c || c->GetNbParam() != 2) return false;
    if (!PathStaysInRoot(c->GetParamStr(1))) {
        ExceptionFonc_Z("path", __FILE__, __LINE__, "LoadMap: the path leaves its root");
        return false;
    }
    return true;
}
}  // namespace

namespace GameCmd {
bool SetGameLogicAgent() {
    Console_Z* c = gData.Cons;
    ScriptManager_G* scripts = ScriptManager_G::Get();
    if (!c || !scripts || !gData.ClassMgr || !gData.GameMgr || c->GetNbParam() != 3) return false;
    const World_ZHdl world(gData.ClassMgr->GetObjectByName(Name_Z(c->GetParamStr(1)), Name_Z("World_Z")));
    if (!world.IsValid()) return false;
    Game_Z* game = gData.GameMgr->GetGame(gData.GameMgr->GetGameIdByWorld(world));
    if (!game) return false;
    const ABC_AgentHdl made = scripts->NewAgent(Name_Z(c->GetParamStr(2)), nullptr);
    LogicAgent_G* logic = dynamic_cast<LogicAgent_G*>(made.GetPtr());
    if (!logic) {
        if (made.IsValid()) gData.ClassMgr->DeleteHandle(made);
        return false;
    }
    scripts->AddLogicAgent(LogicAgent_GHdl(made), Game_ZHdl(game->GetHandle()));
    return true;
}
}  // namespace GameCmd

void RegisterLevelFlowCommands() {
    Console_Z* c = gData.Cons;
    if (!c) return;
    c->AddCommand("LoadMap", &LoadMap, "No Comment");
}
