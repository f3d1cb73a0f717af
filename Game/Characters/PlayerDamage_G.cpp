// Player_G: impacts, the life items' pick-up rule and the looping sounds (see the header).
#include <cstring>

#include "Engine/Agents/ABC_ScriptManager.h"
#include "Engine/Core/Globals_Z.h"
#include "Engine/Runtime/Games/Game_Z.h"
#include "Game/Characters/Player_G.h"

namespace {
// The looping sounds a player stops, in order.
constexpr s32 kLoopingSounds[] = {91, 93, 92, 47, 42, 43, 44, 45, 46, 3, 35, 96, 8};
// Compared with <=, so 25 health out of 100 already counts as low and 26 does not.
constexpr f32 LOW_HEALTH_RATIO = 0.25f;
constexpr u32 LOGIC_READY_FLAG = 0x20;
constexpr s32 MENU_LOCK_FRAMES = 5;
constexpr s32 BALL_LOOP_SOUND = 88;
}  // namespace

// Returns 1 when the loss was applied and 0 when it was refused. A missing hook among the first
// three checks counts as "no objection", but the three health hooks are required: without them
// nothing is touched.
s32 Player_G::SetImpact(s32 amount) {
    if (gPlayerHooks.GetNbPlayer && gPlayerHooks.GetNbPlayer() > 1) return 0;
    if (HasFenworth()) return 0;
    if (gPlayerHooks.IsInvincible && gPlayerHooks.IsInvincible()) return 0;
    if (gPlayerHooks.InteractionsFrozen && gPlayerHooks.InteractionsFrozen()) return 0;
    if (!gPlayerHooks.DecreaseHealth || !gPlayerHooks.GetHealth || !gPlayerHooks.GetHealthMax) return 0;
    // The life page shows the loss.
    if (Player_G* main = gPlayerHooks.GetMainPlayer ? gPlayerHooks.GetMainPlayer() : nullptr)
        if (BaseObject_Z* hud = main->GetHud(); hud && gPlayerHooks.TouchHudLife) gPlayerHooks.TouchHudLife(hud);
    // Must come before the ratio below, which is meant to see the health left after the loss.
    gPlayerHooks.DecreaseHealth(amount);
    const s32 max = gPlayerHooks.GetHealthMax();
    // A record without a positive maximum has no low-health ratio.
    if (max > 0 && static_cast<f32>(gPlayerHooks.GetHealth()) / static_cast<f32>(max) <= LOW_HEALTH_RATIO &&
        gPlayerHooks.WantGroupDialog)
        gPlayerHooks.WantGroupDialog(this, "NRJ_LOW");
    return 1;
}

// True only for one of the three life items while health is at its maximum. Without the health
// hooks nothing is refused.
bool Player_G::CantPickUpObject(const Name_Z& item) const {
    static constinit Name_Z kLife("IT_LIFE");
    static constinit Name_Z kLifeFull("IT_LIFEFULL");
    static constinit Name_Z kLifePipe("IT_LIFE_PIPE");
    if (!gPlayerHooks.GetHealth || !gPlayerHooks.GetHealthMax) return false;
    if (gPlayerHooks.GetHealth() < gPlayerHooks.GetHealthMax()) return false;
    return item == kLife || item == kLifeFull || item == kLifePipe;
}

void Player_G::StopLoopingSounds() {
    for (const s32 id : kLoopingSounds) StopSound(id);
    if (Agent_Z* ball = gPlayerHooks.GetBallAgent ? gPlayerHooks.GetBallAgent(this) : nullptr)
        ball->StopSound(BALL_LOOP_SOUND);
}

// The first two tests leave without any effect. Past them the looping sounds stop in every case,
// even when a fade or an unready logic agent keeps the menu from opening.
void Player_G::CallMenuPause(s32 menu, MenuParams* params) {
    const Game_Z* game = GetGame();
    if (!game || game->GetFirstVp() < 0) return;
    if (gGlobals.ScriptMgr && gGlobals.ScriptMgr->Paused) return;
    const bool fading = gPlayerHooks.IsFadingToBlack && gPlayerHooks.IsFadingToBlack();
    if (!fading) {
        Agent_Z* logic = gPlayerHooks.GetLogicAgent ? gPlayerHooks.GetLogicAgent(this) : nullptr;
        if (logic && logic->HasFlag(LOGIC_READY_FLAG)) {
            if (gPlayerHooks.PauseGame) gPlayerHooks.PauseGame(logic, PlayerId, menu, params);
            // Set whenever the logic agent is ready, whether or not a PauseGame hook is there.
            InputLockFrames = MENU_LOCK_FRAMES;
            if (gPlayerHooks.DisableSmell) gPlayerHooks.DisableSmell();
        }
    }
    StopLoopingSounds();
}

void Player_G::AddTextInfos(s32, s32 info) {
    // The text box opens through the main player, whichever player received the text. Without a
    // main player only this part is skipped; the Qivrane part below still runs.
    if (Player_G* main = gPlayerHooks.GetMainPlayer ? gPlayerHooks.GetMainPlayer() : nullptr) {
        if (gPlayerHooks.FadeInForText) gPlayerHooks.FadeInForText();
        main->CallMenuPause(MENU_TEXTBOX, gPlayerHooks.TextBoxParams ? gPlayerHooks.TextBoxParams(info) : nullptr);
    }
    const char* level = gPlayerHooks.LevelName ? gPlayerHooks.LevelName() : "";
    // LevelName may give null, which strstr does not accept, hence the empty string in its place.
    // A level whose name contains "DREAM" never activates it.
    if (gPlayerHooks.IsQivraneAvailable && gPlayerHooks.IsQivraneAvailable() && !std::strstr(level ? level : "", "DREAM") &&
        gPlayerHooks.ActivateQivrane)
        gPlayerHooks.ActivateQivrane();
}
