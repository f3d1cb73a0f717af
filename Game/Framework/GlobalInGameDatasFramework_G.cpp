// What the shared HUD asks of the main player, the level agent and the script manager, and the
// console services of the interface ("AddInGameTextInfos", "SetLoadingDraw").
#include "Game/Interface/GlobalInGameDatas_G.h"

#include "Engine/Agents/ObjectMove_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Game/Characters/Player_G.h"
#include "Game/Framework/GameCommands_G.h"
#include "Game/Framework/LevelAgent_G.h"
#include "Game/Framework/ScriptManager_G.h"
#include "Game/Interface/InGamePlayer_G.h"
#include "Game/Interface/LoadingDraw_C.h"

bool GlobalInGameDatas_G::MainPlayerInterfaceOff() {
    ScriptManager_G* scripts = ScriptManager_G::Get();
    Player_G* player = scripts ? scripts->GetMainPlayer(0) : nullptr;
    const InGamePlayer_G* hud = player ? dynamic_cast<const InGamePlayer_G*>(player->GetHud()) : nullptr;
    // A missing script manager, player or HUD answers false: the interface counts as off only when
    // a HUD exists and its flag is clear.
    return hud && (hud->ShowFlags & HUD_SHOW_INGAME) == 0;
}

bool GlobalInGameDatas_G::PlayerInteractionsFrozen() {
    ScriptManager_G* scripts = ScriptManager_G::Get();
    // The static cast checks nothing, so the handle must hold a LevelAgent_G or be empty.
    const LevelAgent_G* level = scripts ? static_cast<const LevelAgent_G*>(scripts->GetLevelAgent().GetPtr()) : nullptr;
    return level && level->PlayerInteractionsFreezed();
}

void GlobalInGameDatas_G::PlayInterfaceSound(s32 n) {
    if (ScriptManager_G* scripts = ScriptManager_G::Get()) scripts->PlayMenuSound(n);
}

bool GlobalInGameDatas_G::NoStripsDebug() { return b_NoFadeAndStrip != 0; }

// Writes speed and pos only when it answers true; otherwise the caller's values stay untouched.
bool GlobalInGameDatas_G::MainPlayerSpeed(f32& speed, Vec3f& pos) {
    if (!GBL_PersoSpeed) return false;
    ScriptManager_G* scripts = ScriptManager_G::Get();
    Player_G* player = scripts ? scripts->GetMainPlayer(0) : nullptr;
    if (!player) return false;
    ObjectMove_Z* move = dynamic_cast<ObjectMove_Z*>(player->GetObjectMove().GetPtr());
    if (!move) return false;
    // Takes the length of the speed vector, so the direction is lost.
    speed = move->GetSpeed().GetNorm();
    pos = move->GetPos(0);
    return true;
}

namespace {
GlobalInGameDatas_G* InterfaceServicesHud() {
    ScriptManager_G* scripts = ScriptManager_G::Get();
    // The handle may be empty, and callers must test for null. GetInGameDatas itself must give a
    // valid address, since it is dereferenced at once.
    return scripts ? static_cast<GlobalInGameDatas_G*>(scripts->GetInGameDatas()->GetPtr()) : nullptr;
}
void InterfaceAddInGameTextInfos(s32 id, f32 time) {
    if (GlobalInGameDatas_G* hud = InterfaceServicesHud()) hud->AddInGameTextInfos(id, time);
}
void InterfaceStopAnimLoading(bool stop) {
    ScriptManager_G* scripts = ScriptManager_G::Get();
    // Without a script manager or a loading screen the request is dropped, not kept for later.
    if (LoadingDraw_C* loading = scripts ? scripts->GetLoadingScreen() : nullptr) loading->StopAnimLoading(stop);
}
}  // namespace

// Only stores function addresses. Each service looks up the script manager when it is called, so
// this may run before one exists.
void InstallInterfaceServices() {
    GameCommandServices().AddInGameTextInfos = InterfaceAddInGameTextInfos;
    GameCommandServices().StopAnimLoading = InterfaceStopAnimLoading;
}
