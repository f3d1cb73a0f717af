// The game's services for the player agents (gPlayerHooks): the player count, the shared health
// record and the rumble of the script manager, the invincibility switch, the logic agent of the
// player's game; for the creature frame, the level agent's freeze and the invisibility toggle. Installed at program start, removed at its close with the class-wide lists.
#include "Engine/Wii/GCGlobals_Z.h"
#include "Game/Characters/Player_G.h"
#include "Game/Creatures/CreatureFrameHooks_G.h"
#include "Game/Framework/DebugToggles_G.h"
#include "Game/Framework/LevelAgent_G.h"
#include "Game/Framework/LogicAgent_G.h"
#include "Game/Framework/PlayerServices_G.h"
#include "Game/Framework/ScriptManager_G.h"

namespace {
ScriptManager_G* Scripts() { return ScriptManager_G::Get(); }
s32 NbPlayer() { return Scripts() ? Scripts()->GetNbPlayer() : 1; }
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
// The level agent's freeze; a game without a level agent does not freeze its player.
bool InteractionsFrozen() {
    ScriptManager_G* s = Scripts();
    const LevelAgent_G* level = s ? static_cast<LevelAgent_G*>(s->GetLevelAgent()) : nullptr;
    return level && level->PlayerInteractionsFreezed();
}
bool PlayerInvisible() { return FLAG_PlayerInvisible != 0; }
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
    gCreatureFrameHooks.PlayerInteractionsFrozen = InteractionsFrozen;
    gCreatureFrameHooks.PlayerInvisible = PlayerInvisible;
}

void RemovePlayerServices() {
    gPlayerHooks = PlayerHooks_G{};
    gCreatureFrameHooks.PlayerInteractionsFrozen = nullptr;
    gCreatureFrameHooks.PlayerInvisible = nullptr;
    Player_G::FreeInstances();
    Friends_G::FreeInstances();
}
