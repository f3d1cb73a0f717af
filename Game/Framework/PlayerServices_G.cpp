// The game's services for the player agents (gPlayerHooks): the player count, the shared health
// record and the rumble of the script manager, the invincibility switch, the logic agent of the
// player's game; and for the game camera (gCameraPlayerHooks) the interface's cinema strips.
// Installed at program start, removed at its close with the class-wide lists.
#include "Engine/Wii/GCGlobals_Z.h"
#include "Game/Camera/CameraGame_G.h"
#include "Game/Characters/CreaturesGroupMove_G.h"
#include "Game/Characters/Player_G.h"
#include "Game/Creatures/CommandHooks_G.h"
#include "Game/Framework/DebugToggles_G.h"
#include "Game/Framework/GameScriptTools_G.h"
#include "Game/Framework/LevelAgent_G.h"
#include "Game/Framework/LogicAgent_G.h"
#include "Game/Framework/PlayerServices_G.h"
#include "Game/Framework/ScriptManager_G.h"
#include "Game/Interface/GlobalInGameDatas_G.h"

namespace {
ScriptManager_G* Scripts() { return ScriptManager_G::Get(); }
s32 NbPlayer() { return Scripts() ? Scripts()->GetNbPlayer() : 1; }
// The in-game interface shows or moves its cinema strips.
bool StripsShown() {
    const BaseInGameDatas_G* hud = Scripts() ? static_cast<const BaseInGameDatas_G*>(Scripts()->GetInGameDatas()->GetPtr()) : nullptr;
    return hud && hud->StripState != 0;
}
s32 Health() { return Scripts() ? Scripts()->GetPlayerSave().Health : 0; }
s32 HealthMax() { return Scripts() ? Scripts()->GetPlayerSave().HealthMax : 0; }
void DecreaseHealth(s32 n) {
    if (ScriptManager_G* s = Scripts()) s->GetPlayerSave().DecreaseHealth(n);
}
bool Invincible() { return FLAG_PlayerInvincible != 0; }
Agent_Z* LogicOf(Player_G* p) {
    ScriptManager_G* s = Scripts();
    if (!s || !p) return nullptr;
    return dynamic_cast<Agent_Z*>(s->GetLogicAgent(p->GetGame()).GetPtr());
}
void StopVibration(s32 player) {
    if (ScriptManager_G* s = Scripts()) s->StopVibration(player);
}
// The level's freeze of the player's interactions (no level agent: not frozen).
bool InteractionsFrozen() {
    ScriptManager_G* s = Scripts();
    LevelAgent_G* level = s ? static_cast<LevelAgent_G*>(s->GetLevelAgent()) : nullptr;
    return level && level->PlayerInteractionsFreezed();
}
bool GroupInteractionsFrozen(CreaturesGroupMove_G*) { return InteractionsFrozen(); }
void GroupVolumeLight(Node_Z* node, Agent_Z* volume, f32 factor) { EXT_SetVolumeLight(node, volume, factor); }
s32 GameplayContext() {
    ScriptManager_G* s = Scripts();
    return s && s->GetHVBGameMgr() ? s->GetHVBGameMgr()->ActionContext : -1;
}
}  // namespace

void InstallPlayerServices() {
    gPlayerHooks.GetGameplayContext = GameplayContext;
    gPlayerHooks.GetNbPlayer = NbPlayer;
    gPlayerHooks.GetHealth = Health;
    gPlayerHooks.GetHealthMax = HealthMax;
    gPlayerHooks.DecreaseHealth = DecreaseHealth;
    gPlayerHooks.IsInvincible = Invincible;
    gPlayerHooks.GetLogicAgent = LogicOf;
    gPlayerHooks.StopVibration = StopVibration;
    gCommandHooks.InteractionsFrozen = InteractionsFrozen;
    gCommandHooks.FreezeTheCons = &FLAG_FreezeTheCons;
    gCameraPlayerHooks.CinemaStripsShown = StripsShown;
    gGroupHooks.InteractionsFrozen = GroupInteractionsFrozen;
    gGroupHooks.SetVolumeLight = GroupVolumeLight;
}

void RemovePlayerServices() {
    gPlayerHooks = PlayerHooks_G{};
    gCommandHooks.InteractionsFrozen = nullptr;
    gCommandHooks.FreezeTheCons = nullptr;
    gCameraPlayerHooks.CinemaStripsShown = nullptr;
    gGroupHooks = GroupHooks_G{};
    Player_G::FreeInstances();
    Friends_G::FreeInstances();
}
