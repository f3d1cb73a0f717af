// The standing states: INIT (every creature's first state, which sends it to its starting state in
// the same frame), INVALIDSTATE (the empty state, which takes the leaving call of every re-entry),
// INACTIVE (standing without reacting), WAITRTC (waiting for a cutscene and frozen interactions to
// end), WAIT (the hub most ground actions start from and return to, with the player's idle
// variations and the long-wait remark) and SMELLOSEARCH (the hero sniffing while SEARCH is held),
// with the smell request PST_DoesSmelloSearch.
#include "Engine/Anim/PlayAnim_Z.h"
#include "Engine/Core/Random_Z.h"
#include "Game/Characters/Player_G.h"
#include "Game/Creatures/CommandHooks_G.h"
#include "Game/Creatures/CreatureHooks_G.h"
#include "Game/Creatures/States/CreatureStates_G.h"

namespace {
// Animations.
constexpr s32 STAND_ANIM_WAIT = 1;
constexpr s32 STAND_ANIM_IDLE_A = 272;
constexpr s32 STAND_ANIM_IDLE_B = 273;
constexpr s32 STAND_ANIM_SNIFF = 417;       // sniffing, nothing carried
constexpr s32 STAND_ANIM_SNIFF_LAYER = 418;  // the sniffing overlay on layer 1
constexpr s32 STAND_ANIM_SNIFF_HIDE = 181;
constexpr s32 STAND_ANIM_SNIFF_BATON = 174;
constexpr s32 STAND_ANIM_SNIFF_FLY = 200;
constexpr s32 STAND_ANIM_SNIFF_SMALL = 207;
constexpr s32 STAND_ANIM_SNIFF_CHILI = 214;
constexpr s32 STAND_ANIM_SNIFF_OTHER = 191;
constexpr s32 STAND_SOUND_SNIFF = 35;
// WAIT's idle clock: no variation before this time in the state, none within the gap after one,
// and the companion's remark at each cycle end past the long wait.
constexpr f32 STAND_IDLE_FIRST = 5.0f;
constexpr f32 STAND_IDLE_GAP = 3.0f;
constexpr f32 STAND_LONG_WAIT = 360.0f;
constexpr f32 STAND_FADE_IN = 0.5f;
// The walk starts above this fraction of the run speed.
constexpr f32 STAND_WALK_OFF = 0.05f;
// The smell search answers once SEARCH has been held this long.
constexpr f32 STAND_SMELL_HOLD = 0.2f;

Creatures_G* StandOwner(CreaturesMove_G* c) {
    c->UpdateFastPtrs();
    return c->FastAgent;
}

bool StandMissionWon(const char* level, const char* mission) {
    return gCreatureStateHooks.IsMissionWon && gCreatureStateHooks.IsMissionWon(level, mission);
}

// Starts an animation and answers its duration (0 when the class lacks it).
f32 StandStartAnim(CreaturesMove_G* c, s32 anim) {
    PST_TOOLS_SetAnim(c, anim);
    return PST_GETANIMDURATION(c, anim);
}

// The sniffing animation by the kind of the item carried (first match), or none carried.
s32 StandSniffAnim(bool carrying, u32 flags) {
    if (!carrying) return STAND_ANIM_SNIFF;
    if (flags & CARRY_FLAG_HIDE) return STAND_ANIM_SNIFF_HIDE;
    if (flags & CARRY_FLAG_BATON) return STAND_ANIM_SNIFF_BATON;
    if (flags & CARRY_FLAG_FLY) return STAND_ANIM_SNIFF_FLY;
    if (flags & CARRY_FLAG_SMALL) return STAND_ANIM_SNIFF_SMALL;
    if (flags & CARRY_FLAG_CHILI) return STAND_ANIM_SNIFF_CHILI;
    return STAND_ANIM_SNIFF_OTHER;
}

// WAIT's idle cycle of a player: at each cycle end the remark past the long wait, then the next
// cycle (a variation once the earliest time has passed).
void StandIdleCycle(CreaturesMove_G* c) {
    if (!(c->TimeInState > c->StateWorkTimer2)) return;
    if (c->TimeInState > STAND_LONG_WAIT) c->WantGroupDialog(NO_EVENTName);
    f32 duration;
    if (c->TimeInState > c->StateWorkValue1) {
        const f32 r = Random();
        const s32 anim = r < 0.5f ? STAND_ANIM_WAIT : (r < 0.75f ? STAND_ANIM_IDLE_A : STAND_ANIM_IDLE_B);
        duration = StandStartAnim(c, anim);
        if (anim != STAND_ANIM_WAIT) c->StateWorkValue1 = c->TimeInState + duration + STAND_IDLE_GAP;
    } else {
        duration = StandStartAnim(c, STAND_ANIM_WAIT);
    }
    c->StateWorkTimer2 = c->TimeInState + duration;
}
}  // namespace

s32 PST_Func_Init(CreaturesMove_G* c, f32, PCommand_Z&) {
    if (c->StateLeaving) return 0;
    Creatures_G* owner = StandOwner(c);
    c->SetRunForce(VEC3F_NULL);
    c->SetTotalSpeed(VEC3F_NULL);
    c->SetNormalizedTotalSpeed(VEC3F_NULL);
    c->SetWatchTotalSpeed(c->TotalSpeed);
    c->EnableMoveFlagsHigh(STATE_MOVE_HIGH_NORMAL_STATE);
    PST_TOOLS_RemoveAllEffects(c);
    PST_TOOLS_SetAnim(c, owner ? owner->GetAnimationWait() : STAND_ANIM_WAIT);
    return PST_TOOLS_ChangeState(c, owner ? owner->GetStartingState() : WAIT);
}

s32 PST_Func_Invalid(CreaturesMove_G*, f32, PCommand_Z&) { return 0; }

s32 PST_Func_INACTIVE(CreaturesMove_G* c, f32 dt, PCommand_Z&) {
    if (c->StateLeaving) return 0;
    PST_TOOLS_ResetHSpeed(c, dt);
    return 0;
}

s32 PST_Func_WaitRtc(CreaturesMove_G* c, f32, PCommand_Z&) {
    if (c->StateLeaving) return 0;
    if (c->GetMoveFlagsHigh() & STATE_MOVE_HIGH_GROUND_CONTACT) c->SetTotalSpeed(VEC3F_NULL);
    const bool rtc = gCommandHooks.IsPlayingRtc && gCommandHooks.IsPlayingRtc();
    const bool frozen = gCommandHooks.InteractionsFrozen && gCommandHooks.InteractionsFrozen();
    if (!rtc && !frozen) return PST_TOOLS_ChangeState(c, WAIT);
    return 0;
}

s32 PST_Func_Wait(CreaturesMove_G* c, f32 dt, PCommand_Z& pad) {
    if (c->StateLeaving) return 0;
    Creatures_G* owner = StandOwner(c);
    const bool player = c->GetIsPlayerFlag();
    if (c->StateFirstFrame) {
        if (player) {
            c->StateWorkTimer2 = StandStartAnim(c, STAND_ANIM_WAIT);
            c->EventFlagsHigh &= ~STATE_EVENT_HIGH_DANGEROUS_FALL;
            c->StateWorkValue1 = STAND_IDLE_FIRST;
        } else {
            PST_TOOLS_SetAnim(c, STAND_ANIM_WAIT);
        }
        PST_TOOLS_InitNormalState(c);
        if (owner) owner->SetCollisionMessageAction(0);
        if (c->FadedToBlack) {
            if (gCreatureStateHooks.StartFadeFromBlack) gCreatureStateHooks.StartFadeFromBlack(STAND_FADE_IN);
            c->FadedToBlack = 0;
        }
    }
    if (player) StandIdleCycle(c);

    ColLineResult_Z result;
    if (PST_DoesImpactPlayer(c)) return PST_TOOLS_ChangeState(c, IMPACT);
    if (PST_DoesImpactEnemy(c)) return PST_TOOLS_ChangeState(c, IMPACTENEMIES);
    if (PST_TOOLS_DoesNotice(c, dt)) return PST_TOOLS_ChangeState(c, NOTICE);
    PST_TOOLS_DoesLostObjective(c);
    if (PST_TOOLS_DoesNearAttack(c)) return PST_TOOLS_ChangeState(c, NEARATTACK);
    if (PST_TOOLS_DoesAttackBounce(c)) return PST_TOOLS_ChangeState(c, ATTACKBOUNCE);
    if (PST_TOOLS_DoesAttackThrow(c)) return PST_TOOLS_ChangeState(c, ATTACKTHROW);
    if (PST_TOOLS_DoesAttackCharge(c)) return PST_TOOLS_ChangeState(c, ATTACKCHARGE);
    if (PST_TOOLS_DoesAttackThief(c)) return PST_TOOLS_ChangeState(c, ATTACKTHIEF);
    if (PST_TOOLS_CheckCarryObject(c, pad) == 0) return PST_TOOLS_ChangeState(c, CARRYSTART);
    if (PST_TOOLS_CanClimbWall(c, pad, result, true, false, VEC3F_NULL, 0.0f)) return PST_TOOLS_ChangeState(c, WALLCLIMBLAND);
    if (PST_TOOLS_DoesPunch(c, pad)) return PST_TOOLS_ChangeState(c, PUNCH);
    if (c->LineHitObject && PST_Tools_IsGlissadeUnder(c, result, true, 0.1f)) return PST_TOOLS_ChangeState(c, GLISMOVE);
    if (PST_Tools_IsGlissadeObjectUnder(c)) return PST_TOOLS_ChangeState(c, GLISMOVEONOBJECT);
    if (PST_Tools_IsSkidUnder(c)) return PST_TOOLS_ChangeState(c, SKIDWAIT);
    if (PST_Tools_IsSkickyUnder(c)) return PST_TOOLS_ChangeState(c, STICKYWAIT);
    if (PST_TOOLS_IsRepulsed(c)) return PST_TOOLS_ChangeState(c, REPULSED);
    if (PST_DoesJump(c, pad)) return PST_TOOLS_ChangeState(c, JUMP);
    if (PST_TOOLS_IsFalling(c, true)) {
        PST_TOOLS_ChangeState(c, FALL);
        return 0;
    }
    if (PST_DoesSmelloSearch(c, dt, pad)) return PST_TOOLS_ChangeState(c, SMELLOSEARCH);

    if (player && PST_TOOLS_IsGroundUnderFeetNow(c))
        if (PlayerMove_G* p = dynamic_cast<PlayerMove_G*>(c)) p->CatchImmune = 0;
    PST_TOOLS_UpdateWalkSpeed(c, dt, 1.0f, false);
    if (PST_TOOLS_GetGroundSpeed(c) > STAND_WALK_OFF * c->GetRunSpeed()) return PST_TOOLS_ChangeState(c, WALK);
    PST_TOOLS_ManageEffects(c, dt, STATE_FX_STILL);
    return 0;
}

bool PST_DoesSmelloSearch(CreaturesMove_G* c, f32 dt, PCommand_Z& pad) {
    if (!c->GetIsPlayerFlag()) return false;
    Creatures_G* owner = StandOwner(c);
    if (owner && owner->HasFenworth()) return false;
    if (StandMissionWon("KN", "MISSION_CHASE1")) return false;
    if (!pad.Button(PAD_SEARCH).Down) {
        c->TimeSmellowAction = 0.0f;
        return false;
    }
    c->TimeSmellowAction += dt;
    if (c->TimeSmellowAction < STAND_SMELL_HOLD) return false;
    const bool tutorial = gCreatureStateHooks.IsCurrentLevel && gCreatureStateHooks.IsCurrentLevel("MB");
    if (tutorial && !StandMissionWon("MB", "MISSION_TUTORIAL5")) return false;
    return true;
}

s32 PST_Func_SmelloSearch(CreaturesMove_G* c, f32 dt, PCommand_Z& pad) {
    Creatures_G* owner = StandOwner(c);
    if (c->StateLeaving) {
        if (gCreatureStateHooks.SmellEnd) gCreatureStateHooks.SmellEnd(c);
        PST_TOOLS_StopSound(c, STAND_SOUND_SNIFF);
        if (owner) owner->ClearAnim(1, true);
        return 0;
    }
    u32 flags = 0;
    const bool carrying = PST_TOOLS_GetCarryFlags(c, flags);
    if (c->StateFirstFrame) {
        PST_TOOLS_InitNormalState(c);
        c->EnableMoveFlagsHigh(STATE_MOVE_HIGH_NORMAL_STATE);
        PST_TOOLS_SetAnim(c, StandSniffAnim(carrying, flags));
        if (carrying && !(flags & CARRY_FLAG_HIDE)) PST_TOOLS_SetMixAnim(c, STAND_ANIM_SNIFF_LAYER);
        if (gCreatureStateHooks.SmellBegin) gCreatureStateHooks.SmellBegin(c);
    }
    PST_TOOLS_PlaySound(c, STAND_SOUND_SNIFF);
    if (!PST_DoesSmelloSearch(c, dt, pad)) return PST_TOOLS_ChangeState(c, carrying ? CARRYWAIT : WAIT);
    if (PST_DoesImpactPlayer(c)) {
        if (carrying && gCreatureHooks.StopCarry) gCreatureHooks.StopCarry(c, false, false, -1.0f);
        return PST_TOOLS_ChangeState(c, IMPACT);
    }
    PST_TOOLS_ResetHSpeed(c, dt);
    PST_TOOLS_ManageEffects(c, dt, STATE_FX_STILL);
    return 0;
}
