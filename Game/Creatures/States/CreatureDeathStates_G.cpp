// What happens once the hero has lost all its health, and how it is put back in the level: the
// frozen hero and the fade before the death cut-scene chosen by what killed it (DEATHBLUR), the
// wait for that cut-scene to load and end, after which a life is lost (DEATHEND), the return to
// the checkpoint with its fades and the missions told (CHECKPOINT, also the end of a pit or a
// teleport zone), and the sinking after a killing water landing (DROWN).
#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Engine/Runtime/Console_Z.h"
#include "Engine/Runtime/SoundManager_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Engine/World/WorldManager_Z.h"
#include "Engine/World/World_Z.h"
#include "Game/Creatures/CreatureExtrasHooks_G.h"
#include "Game/Creatures/Creatures_G.h"
#include "Game/Creatures/CreaturesMove_G.h"
#include "Game/Creatures/StateTools_G.h"
#include "Game/Creatures/States/CreatureHurtTools_G.h"
#include "Game/Creatures/States/CreatureStates_G.h"

namespace {
constexpr s32 DeathAnimBack = 1;
constexpr s32 DeathSoundBlur = 18;
constexpr f32 DeathBlurFade = 1.0f;
constexpr f32 DeathBlurTime = 1.0f;
constexpr f32 DeathEndTime = 0.5f;
constexpr f32 DeathCheckPointFadeOut = 0.3f;
constexpr f32 DeathCheckPointFadeIn = 0.5f;
constexpr f32 DeathDrownFade = 0.5f;
constexpr f32 DeathDrownTime = 1.0f;
// The mute state of the death cut-scene (the level's sounds off) and of the level again.
constexpr u32 DeathMuteCutscene = 3;
constexpr u32 DeathMuteNone = 0;
// The mover bit CHECKPOINT clears (0x0000001000000000: an edge was caught).
constexpr u32 DeathMoveHighCleared = STATE_MOVE_HIGH_EDGE_CAUGHT;

inline constinit const Name_Z DeathRtcGroup{"RTC_DEATH"};
inline constinit const Name_Z DeathRtcMarker{"PERSO_POS"};
constexpr const char* DeathLevelMusic = "PlayLevelMUSIC";

// The death cut-scene of a cause: 0 drowning, 1 a human, 2 a dog, 3 a fall, 4 a long fall, and
// any other value (an enemy's blow) the healing one.
const char* DeathRtcName(s32 cause) {
    switch (cause) {
        case StateHurt::CAUSE_DROWNING: return "DTH_DROW";
        case StateHurt::CAUSE_HUMAN: return "DTH_HUMA";
        case StateHurt::CAUSE_DOG: return "DTH_DOG";
        case StateHurt::CAUSE_FALL: return "DTH_FALL";
        case StateHurt::CAUSE_LONG_FALL: return "DTH_LONG";
        default: return "DTH_HEAL";
    }
}

bool DeathRtcPlaying() { return gCommandHooks.IsPlayingRtc && gCommandHooks.IsPlayingRtc(); }

void DeathDecreaseLife() {
    if (gCreatureStateHooks.DecreaseLife) gCreatureStateHooks.DecreaseLife(1);
}

void DeathConditions() {
    if (gCreatureStateHooks.CheckPointConditions) gCreatureStateHooks.CheckPointConditions();
}

void DeathMute(u32 bits) {
    if (gData.SoundMgr) gData.SoundMgr->SetMuteState(bits);
}

// The world the hero's node belongs to (null: none).
World_Z* DeathWorld(CreaturesMove_G* c) {
    if (!c->FastNode || !gData.WorldMgr) return nullptr;
    const s32 id = c->FastNode->GetWorldId();
    return id >= 0 && id < gData.WorldMgr->GetNbWorlds() ? gData.WorldMgr->GetWorldPtr(id) : nullptr;
}

// The death cut-scene can be played: the group node, its marker and the main player's camera.
bool DeathRtcPlayable(World_Z* world) {
    Node_Z* group = static_cast<Node_Z*>(world->GetNodeByName(DeathRtcGroup).GetPtr());
    if (!group) return false;
    if (!group->FindNodeByName(DeathRtcMarker).GetPtr()) return false;
    return StateHurt::HasCamera();
}

// The hero is put back at its checkpoint: at 0.3 s (timed) or when CHECKPOINT is left earlier.
void DeathRestore(CreaturesMove_G* c, bool timed) {
    c->StateWorkFlag = true;
    if (timed) StateHurt::ResetGotoPlayer(c);
    c->SetMyFuturePosAndRotToCheckPoint();
    c->SetTotalSpeed(VEC3F_NULL);
    if (gCreatureExtrasHooks.ResetPlayerCamera && c->FastAgent) gCreatureExtrasHooks.ResetPlayerCamera(c->FastAgent);
    DeathConditions();
    PST_TOOLS_SetAnim(c, DeathAnimBack);
    StateHurt::FadeFromBlack(DeathCheckPointFadeIn);
    c->FadedToBlack = 0;
    if (gCreatureStateHooks.PlayerDied) gCreatureStateHooks.PlayerDied(c);
}
}  // namespace

s32 PST_Func_CheckPoint(CreaturesMove_G* c, f32, PCommand_Z&) {
    c->UpdateFastPtrs();
    const bool hud = StateHurt::HasHud();
    if (c->StateLeaving) {
        if (!c->StateWorkFlag) DeathRestore(c, false);
        c->GroundFlags = 0;
        c->GroundFlagsHigh = 0;
        if (StateHurt::ChaseActive() && gCreatureStateHooks.ChaseDeathRtcWillEnd) gCreatureStateHooks.ChaseDeathRtcWillEnd();
        return 0;
    }
    if (c->StateFirstFrame) {
        // A teleport zone's return (the owner's teleport flag) cannot be refused.
        const bool teleport = c->FastAgent && c->FastAgent->TeleportPending;
        if (!teleport && gCreatureStateHooks.CancelCheckPoint && gCreatureStateHooks.CancelCheckPoint(c)) {
            // A refused return: nothing is put back, so the leaving call must not restore either.
            c->StateWorkFlag = true;
            return PST_TOOLS_ChangeState(c, WAIT);
        }
        c->DownVec = VEC3F_DOWN;
        if (c->FastAgent) c->FastAgent->TeleportPending = false;
        StateHurt::FadeToBlack(DeathCheckPointFadeOut);
        c->StateWorkFlag = false;
        c->FadedToBlack = 1;
        c->SetTotalSpeed(Vec3f(c->TotalSpeed.x, 0.0f, c->TotalSpeed.z));
        c->DisableMoveFlagsHigh(DeathMoveHighCleared);
        const StatePlayerMove_G p = StateHurt::Player(c);
        if (p.SightWatched) *p.SightWatched = 0;
        if (p.SightWatchedBefore) *p.SightWatchedBefore = 0;
        if (p.SightLevel) *p.SightLevel = 0.0f;
        if (p.SightHold) *p.SightHold = 0.0f;
        if (gCreatureStateHooks.ClearSightLists) gCreatureStateHooks.ClearSightLists(c);
        if (gCreatureStateHooks.RefreshSightPage) gCreatureStateHooks.RefreshSightPage();
    }
    if (c->TimeInState >= DeathCheckPointFadeOut && !c->StateWorkFlag) DeathRestore(c, true);
    // The fade that matters is the fade-in the restore starts: a fade-out over a frame before the
    // restore (its 0.3 s and the clock's sum of frame times may differ by a rounding) does not end
    // the state. Without a HUD no fade runs: the fade counts as over once the hero is back.
    const bool fadeOver = !hud || !gCreatureStateHooks.GetFadeState || gCreatureStateHooks.GetFadeState() == 0;
    if (c->StateWorkFlag && fadeOver) return PST_TOOLS_ChangeState(c, WAIT);
    return 0;
}

s32 PST_Func_Drown(CreaturesMove_G* c, f32, PCommand_Z&) {
    c->UpdateFastPtrs();
    if (c->StateLeaving) {
        c->GroundFlags = 0;
        c->GroundFlagsHigh = 0;
        return 0;
    }
    if (c->StateFirstFrame) {
        StateHurt::Impact(c, StateHurt::WaterLoss());
        c->DeathType = StateHurt::CAUSE_DROWNING;
        StateHurt::DifficultyEvent(2, 33.0f, 180.0f);
        PST_TOOLS_InitNormalState(c);
        c->FadedToBlack = 1;
        StateHurt::FadeToBlack(DeathDrownFade);
        StateHurt::Particle(c, StateHurt::FX_SPLASH, nullptr);
        c->SetTotalSpeed(VEC3F_NULL);
    }
    c->SetTotalSpeed(VEC3F_NULL);
    if (c->TimeInState > DeathDrownTime) {
        StateHurt::ResetGotoPlayer(c);
        return PST_TOOLS_ChangeState(c, StateHurt::IsDead(c) ? DEATHBLUR : CHECKPOINT);
    }
    return 0;
}

s32 PST_Func_DeathBlur(CreaturesMove_G* c, f32, PCommand_Z&) {
    c->UpdateFastPtrs();
    if (c->StateLeaving) {
        DeathConditions();
        if (gCreatureStateHooks.SetFadeAfterRtc) gCreatureStateHooks.SetFadeAfterRtc(false);
        c->DialogCooldown = 0.0f;
        c->DialogDelay = 0.0f;
        c->WantedDialog = DialogGroup_GHdl();
        return 0;
    }
    World_Z* world = DeathWorld(c);
    if (c->StateFirstFrame) {
        c->StateWorkFlag = false;
        PST_TOOLS_PlaySound(c, DeathSoundBlur);
        c->StopLastDialog();
    }
    const bool chase = StateHurt::ChaseActive();
    if (!c->StateWorkFlag && !DeathRtcPlaying()) {
        c->StateWorkFlag = true;
        StateHurt::ResetGotoPlayer(c);
        StateHurt::FadeToBlack(DeathBlurFade);
        if (chase && gCreatureStateHooks.ChaseDeathRtcWillStart) gCreatureStateHooks.ChaseDeathRtcWillStart();
        if (world && !DeathRtcPlayable(world)) {
            DeathDecreaseLife();
            return PST_TOOLS_ChangeState(c, CHECKPOINT);
        }
    } else if (c->StateWorkFlag && c->TimeInState > DeathBlurTime) {
        const char* name = chase ? "DTH_HUMA" : DeathRtcName(c->DeathType);
        DeathMute(DeathMuteCutscene);
        if (gCreatureStateHooks.SetMusicZone) gCreatureStateHooks.SetMusicZone(0);
        if (gCreatureStateHooks.SetFadeAfterRtc) gCreatureStateHooks.SetFadeAfterRtc(false);
        if (gCreatureStateHooks.PlayDeathRtc) gCreatureStateHooks.PlayDeathRtc(name);
        return PST_TOOLS_ChangeState(c, DEATHEND);
    } else if (!c->StateWorkFlag) {
        if (chase && gCreatureStateHooks.ChaseDeathRtcWillStart) gCreatureStateHooks.ChaseDeathRtcWillStart();
    }
    c->SetTotalSpeed(VEC3F_NULL);
    return 0;
}

s32 PST_Func_DeathEnd(CreaturesMove_G* c, f32, PCommand_Z&) {
    c->UpdateFastPtrs();
    if (c->StateLeaving) {
        if (StateHurt::ChaseActive() && gCreatureStateHooks.ChaseDeathRtcWillEnd) gCreatureStateHooks.ChaseDeathRtcWillEnd();
        if (gData.Cons) gData.Cons->InterpCommand(DeathLevelMusic, CONSOLE_SOURCE_ENGINE);
        DeathMute(DeathMuteNone);
        DeathDecreaseLife();
        return 0;
    }
    // The clock starts only once the cut-scene has loaded: nothing queued, no packed file open.
    const bool loading = (gData.ClassMgr && gData.ClassMgr->IsBigFileOpened()) || (gData.Cons && gData.Cons->NbPushedCommand() > 0);
    if (loading) c->TimeInState = 0.0f;
    c->SetTotalSpeed(VEC3F_NULL);
    if (c->TimeInState > DeathEndTime && !DeathRtcPlaying()) return PST_TOOLS_ChangeState(c, CHECKPOINT);
    return 0;
}
