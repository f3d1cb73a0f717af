// The watching creatures' states. A wandering creature that comes upon the hero stares at it
// (SURPRISEDBYRAT, forced by the command WanderingSpline), turns its body when the hero leaves the
// cone in front of it (SURPRISEDBYRATTURN) and gives up once the hero's detection is back to 0
// (SURPRISEDBYRATEND); the creature that catches the hero plays the catch (SURPRISEDBYRATCAUGHT,
// forced by the hero's SEENBYHUMAN, and SURPRISEDBYRATCAUGHTEND). A throwing guard is startled
// (SURPRISETHROWINGGUARD, forced by the command ThrowingGuard), makes ready while it sees the hero
// (PREPARETHROWINGGUARD), throws once the hero is fully detected and out of its grace time
// (SHOOTTHROWINGGUARD) and taunts (TAUNTTHROWINGGUARD).
//
// Every state looks at the first player of the creature's game, found again at each call, and
// goes to WAIT in the call that finds none. Its detection is read through GetPlayerSight.
#include <cmath>

#include "Engine/Scene/Node_Z.h"
#include "Game/Creatures/AiCommands_G.h"
#include "Game/Creatures/CommandHooks_G.h"
#include "Game/Creatures/States/CreatureStates_G.h"

namespace {
constexpr s32 GUARD_ANIM_STARE = 91;
constexpr s32 GUARD_ANIM_TURN_RIGHT = 96;
constexpr s32 GUARD_ANIM_TURN_LEFT = 97;
constexpr s32 GUARD_ANIM_STARE_END = 98;
constexpr s32 GUARD_ANIM_CATCH_SEEN = 103;
constexpr s32 GUARD_ANIM_CATCH_HELD = 104;
constexpr s32 GUARD_ANIM_CATCH_END = 105;
constexpr s32 GUARD_ANIM_STARTLED = 110;
constexpr s32 GUARD_ANIM_PREPARE = 109;
constexpr s32 GUARD_ANIM_SHOOT = 114;
constexpr s32 GUARD_ANIM_TAUNT = 111;
// The cone in front of a staring creature: cos 36.87 degrees.
constexpr f32 GUARD_FRONT_CONE = 0.8f;
// A stare lasts at least this long before the hero's lost detection ends it.
constexpr f32 GUARD_STARE_MIN = 0.1f;
// Event bits, high word: the throwing guard sees the first player (kept by ThrowingGuard).
constexpr u32 GUARD_EVENT_HIGH_SEES = 0x4;
constexpr f32 GUARD_FULL_DETECTION = 1.0f;

Vec3f GuardPlayerPos(CreaturesMove_G* player) {
    player->UpdateFastPtrs();
    return player->FastNode ? player->FastNode->GetWorldTranslation() : player->FramePos;
}

// The horizontal unit direction to the first player; false when it stands straight above or below.
bool GuardDirTo(CreaturesMove_G* c, CreaturesMove_G* player, Vec3f& dir) {
    Vec3f d = GuardPlayerPos(player) - c->FramePos;
    d.y = 0.0f;
    const f32 l2 = d * d;
    if (!(l2 > 0.000001f)) return false;
    dir = d * (1.0f / std::sqrt(l2));
    return true;
}

PlayerSightState_G GuardSight(CreaturesMove_G* player) {
    PlayerSightState_G s;
    if (!gCreatureStateHooks.GetPlayerSight || !gCreatureStateHooks.GetPlayerSight(player, s)) s = PlayerSightState_G{};
    return s;
}

void GuardHeadTurn(CreaturesMove_G* c, f32 dt) {
    c->UpdateFastPtrs();
    CreaturesMove_G::TurnHeadTowardsPlayer(dt, c->HeadTurnReset, c->HeadLookDir, c->FastNode, false);
}

f32 GuardStart(CreaturesMove_G* c, s32 anim) {
    PST_TOOLS_SetAnim(c, anim);
    return PST_GETCURANIMDURATION(c);
}

// The end of a frame that stays: no ground effect, the horizontal speed (the surprised states) or
// the whole speed (the throwing guard's) brought to rest.
s32 GuardStay(CreaturesMove_G* c, f32 dt, bool whole) {
    PST_TOOLS_ManageEffects(c, dt, STATE_FX_STILL);
    if (whole) PST_TOOLS_ResetSpeed(c);
    else PST_TOOLS_ResetHSpeed(c, dt);
    return 0;
}

bool GuardSees(const CreaturesMove_G* c) { return (c->EventFlagsHigh & GUARD_EVENT_HIGH_SEES) != 0; }

// The entry shared by the throwing guard's states: the animation timed, the gradual turn.
void GuardThrowEntry(CreaturesMove_G* c, CreaturesMove_G* player, s32 anim) {
    PST_TOOLS_InitNormalState(c);
    c->StateWorkTimer1 = GuardStart(c, anim);
    c->SetPositionToFace(GuardPlayerPos(player));
}

void GuardEventBehavior(CreaturesMove_G* c, bool on) {
    c->UpdateFastPtrs();
    Creatures_G* owner = c->FastAgent;
    if (owner && owner->IsEnemy() && gCreatureStateHooks.EnemyEventBehavior) gCreatureStateHooks.EnemyEventBehavior(owner, on);
}
}  // namespace

s32 PST_Func_SurprisedByRat(CreaturesMove_G* c, f32 dt, PCommand_Z&) {
    if (c->StateLeaving) {
        c->HeadTurnReset = true;
        c->ClearPositionToFace();
        return 0;
    }
    CreaturesMove_G* player = AiCommand::PlayerOf(c);
    if (!player) return PST_TOOLS_ChangeState(c, WAIT);
    if (gCommandHooks.IsPlayingRtc && gCommandHooks.IsPlayingRtc()) return PST_TOOLS_ChangeState(c, WAIT);
    if (c->StateFirstFrame) {
        PST_TOOLS_InitNormalState(c);
        c->StateWorkTimer1 = GuardStart(c, GUARD_ANIM_STARE);
        c->HeadTurnReset = true;
        c->SetPositionToFace(GuardPlayerPos(player));
    }
    GuardHeadTurn(c, dt);
    Vec3f dir;
    if (GuardDirTo(c, player, dir) && c->FastNode && c->FastNode->GetWorldForward() * dir < GUARD_FRONT_CONE)
        return PST_TOOLS_ChangeState(c, SURPRISEDBYRATTURN);
    const PlayerSightState_G sight = GuardSight(player);
    if (c->TimeInState > GUARD_STARE_MIN && !sight.OnSightInterface) return PST_TOOLS_ChangeState(c, SURPRISEDBYRATEND);
    if (c->TimeInState > c->StateWorkTimer1 && sight.StartingHumanInterface)
        c->StateWorkTimer1 = c->TimeInState + GuardStart(c, GUARD_ANIM_STARE);
    return GuardStay(c, dt, false);
}

s32 PST_Func_SurprisedByRatTurn(CreaturesMove_G* c, f32 dt, PCommand_Z&) {
    if (c->StateLeaving) {
        c->ClearPositionToFace();
        return 0;
    }
    CreaturesMove_G* player = AiCommand::PlayerOf(c);
    if (!player) return PST_TOOLS_ChangeState(c, WAIT);
    if (c->StateFirstFrame) {
        PST_TOOLS_InitNormalState(c);
        c->SetPositionToFace(GuardPlayerPos(player));
        Vec3f dir;
        if (!GuardDirTo(c, player, dir)) return PST_TOOLS_ChangeState(c, SURPRISEDBYRAT);
        const Vec3f right = c->FastNode ? c->FastNode->GetRotInWorld() * VEC3F_RIGHT : VEC3F_RIGHT;
        c->StateWorkTimer1 = GuardStart(c, right * dir > 0.0f ? GUARD_ANIM_TURN_RIGHT : GUARD_ANIM_TURN_LEFT);
    }
    GuardHeadTurn(c, dt);
    if (c->TimeInState > c->StateWorkTimer1) return PST_TOOLS_ChangeState(c, SURPRISEDBYRAT);
    return GuardStay(c, dt, false);
}

s32 PST_Func_SurprisedByRatEnd(CreaturesMove_G* c, f32 dt, PCommand_Z&) {
    if (c->StateLeaving) {
        c->ClearPositionToFace();
        return 0;
    }
    if (!AiCommand::PlayerOf(c)) return PST_TOOLS_ChangeState(c, WAIT);
    if (c->StateFirstFrame) {
        PST_TOOLS_InitNormalState(c);
        c->StateWorkTimer1 = GuardStart(c, GUARD_ANIM_STARE_END);
    }
    GuardHeadTurn(c, dt);
    if (c->TimeInState > c->StateWorkTimer1) return PST_TOOLS_ChangeState(c, WAIT);
    return GuardStay(c, dt, false);
}

s32 PST_Func_SurprisedByRatCaught(CreaturesMove_G* c, f32 dt, PCommand_Z&) {
    if (c->StateLeaving) {
        c->ClearPositionToFace();
        return 0;
    }
    CreaturesMove_G* player = AiCommand::PlayerOf(c);
    if (!player) return PST_TOOLS_ChangeState(c, WAIT);
    if (c->StateFirstFrame) {
        PST_TOOLS_InitNormalState(c);
        PST_TOOLS_SwitchAnimNoSmooth(c, GUARD_ANIM_CATCH_SEEN);
        c->SetMyPositionToFaceNow(GuardPlayerPos(player), true, true);
        c->StateWorkFlag = false;
    }
    const MOVE_STATES heroState = player->GetCurrentState();
    if (!c->StateWorkFlag && heroState != SEENBYHUMAN) {
        if (c->CurrentAnim == GUARD_ANIM_CATCH_SEEN) PST_TOOLS_SwitchAnimNoSmooth(c, GUARD_ANIM_CATCH_HELD);
        if (heroState != CAUGHTBYHUMAN && heroState != DEATHBLUR) {
            c->StateWorkFlag = true;
            return PST_TOOLS_ChangeState(c, SURPRISEDBYRATCAUGHTEND);
        }
    }
    return GuardStay(c, dt, false);
}

s32 PST_Func_SurprisedByRatCaughtEnd(CreaturesMove_G* c, f32 dt, PCommand_Z&) {
    if (c->StateLeaving) {
        c->ClearPositionToFace();
        return 0;
    }
    if (!AiCommand::PlayerOf(c)) return PST_TOOLS_ChangeState(c, WAIT);
    if (c->StateFirstFrame) {
        PST_TOOLS_InitNormalState(c);
        c->StateWorkTimer1 = GuardStart(c, GUARD_ANIM_CATCH_END);
        c->StateWorkFlag = false;
    }
    if (c->TimeInState > c->StateWorkTimer1) return PST_TOOLS_ChangeState(c, WAIT);
    return GuardStay(c, dt, false);
}

s32 PST_Func_SurpriseThrowingGuard(CreaturesMove_G* c, f32 dt, PCommand_Z&) {
    if (c->StateLeaving) {
        c->ClearPositionToFace();
        return 0;
    }
    CreaturesMove_G* player = AiCommand::PlayerOf(c);
    if (!player) return PST_TOOLS_ChangeState(c, WAIT);
    if (c->StateFirstFrame) GuardThrowEntry(c, player, GUARD_ANIM_STARTLED);
    if (c->TimeInState > c->StateWorkTimer1) return PST_TOOLS_ChangeState(c, GuardSees(c) ? PREPARETHROWINGGUARD : WAIT);
    return GuardStay(c, dt, true);
}

s32 PST_Func_PrepareThrowingGuard(CreaturesMove_G* c, f32 dt, PCommand_Z&) {
    if (c->StateLeaving) {
        c->ClearPositionToFace();
        return 0;
    }
    CreaturesMove_G* player = AiCommand::PlayerOf(c);
    if (!player) return PST_TOOLS_ChangeState(c, WAIT);
    if (c->StateFirstFrame) GuardThrowEntry(c, player, GUARD_ANIM_PREPARE);
    if (!GuardSees(c)) return PST_TOOLS_ChangeState(c, WAIT);
    const PlayerSightState_G sight = GuardSight(player);
    if (sight.Level >= GUARD_FULL_DETECTION && sight.GraceTime <= 0.0f) return PST_TOOLS_ChangeState(c, SHOOTTHROWINGGUARD);
    return GuardStay(c, dt, true);
}

s32 PST_Func_ShootThrowingGuard(CreaturesMove_G* c, f32 dt, PCommand_Z&) {
    if (c->StateLeaving) {
        GuardEventBehavior(c, false);
        c->ClearPositionToFace();
        return 0;
    }
    CreaturesMove_G* player = AiCommand::PlayerOf(c);
    if (!player) return PST_TOOLS_ChangeState(c, WAIT);
    if (c->StateFirstFrame) {
        GuardThrowEntry(c, player, GUARD_ANIM_SHOOT);
        // The event behaviour throws the projectile at the animation's action moment.
        GuardEventBehavior(c, true);
    }
    if (c->TimeInState > c->StateWorkTimer1) return PST_TOOLS_ChangeState(c, TAUNTTHROWINGGUARD);
    return GuardStay(c, dt, true);
}

s32 PST_Func_TauntThrowingGuard(CreaturesMove_G* c, f32 dt, PCommand_Z&) {
    if (c->StateLeaving) {
        c->ClearPositionToFace();
        return 0;
    }
    CreaturesMove_G* player = AiCommand::PlayerOf(c);
    if (!player) return PST_TOOLS_ChangeState(c, WAIT);
    if (c->StateFirstFrame) GuardThrowEntry(c, player, GUARD_ANIM_TAUNT);
    if (c->TimeInState > c->StateWorkTimer1) return PST_TOOLS_ChangeState(c, GuardSees(c) ? PREPARETHROWINGGUARD : WAIT);
    return GuardStay(c, dt, true);
}
