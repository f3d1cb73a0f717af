// The moving ground states: WALK, RUN and the stop after a run, RUNEND, chosen by the creature's
// ground speed against its run speed R (WAIT -> WALK above 0.05 R, WALK -> RUN above 0.71 R, RUN ->
// WALK below 0.66 R: the gap keeps a steady speed in one state; WALK -> WAIT or, right after a run,
// RUNEND below 0.025 R), with the running animation's choice and its direction table.
#include <cmath>

#include "Engine/Anim/PlayAnim_Z.h"
#include "Engine/Core/Random_Z.h"
#include "Engine/Core/Trigo_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Game/Creatures/States/CreatureStates_G.h"

// Indexed by the eighths of a turn that PST_TOOLS_GetAnimationDir returns, in the creature's own
// frame: 0 is straight ahead (+z), 2 is -x, 4 is backwards, 6 is +x. The ninth entry repeats the
// first because an angle just short of a full turn rounds up to 8.
const Vec3f MoveAnimDirTab[9] = {
    {0.0f, 0.0f, 1.0f},         {-0.7071068f, 0.0f, 0.7071068f}, {-1.0f, 0.0f, 0.0f},
    {-0.7071068f, 0.0f, -0.7071068f}, {0.0f, 0.0f, -1.0f},      {0.7071068f, 0.0f, -0.7071068f},
    {1.0f, 0.0f, 0.0f},         {0.7071068f, 0.0f, 0.7071068f},  {0.0f, 0.0f, 1.0f},
};

namespace {
constexpr s32 WALK_ANIM_WALK = 7;
constexpr s32 WALK_ANIM_RUN = 11;
constexpr s32 WALK_ANIM_RUN_END = 12;
constexpr s32 WALK_ANIM_RISE = 19;
constexpr s32 WALK_ANIM_CHASE = 20;  // 20 to 23: the directional running cycles
// Upper bound handed to Alea; the draw is added to WALK_ANIM_CHASE.
constexpr s32 WALK_CHASE_VARIANTS = 3;
// Speed thresholds, fractions of the run speed.
constexpr f32 WALK_STOP = 0.025f;
constexpr f32 WALK_TO_RUN = 0.71f;
// With a run speed of 10, RUN starts above 7.1 and ends below 6.6, so a creature holding 6.9 stays
// in whichever of the two states it is in.
constexpr f32 RUN_TO_WALK = 0.66f;
// Fraction of the run speed, compared with the smoothed horizontal effective speed and not with
// the ground speed the other thresholds use.
constexpr f32 RUN_UTURN_SPEED = 0.75f;
// WALK's stop: a run this recent ends in RUNEND; otherwise WAIT only after these times.
constexpr f32 WALK_RAN_RECENTLY = 0.1f;
// Either of these two times is enough to allow WAIT; while both fail, a creature that has just
// left WAIT may stay in WALK below the stop speed.
constexpr f32 WALK_LEFT_WAIT = 0.4f;
constexpr f32 WALK_MIN_TIME = 0.3f;
// The player's walk animation speed per unit of ground speed (the kitchen boy's, the others').
constexpr f32 WALK_ANIM_PER_SPEED_FENWORTH = 0.66f;
constexpr f32 WALK_ANIM_PER_SPEED = 5.0f;
// A steep rise: the vertical effective speed above this plays the rise animation once.
constexpr f32 RUN_RISE_SPEED = 1.0f;
constexpr s32 RUN_RISE_VIBRATION = 1;
constexpr u8 RUN_RISE_STRENGTH = 255;
// RUN's U-turn: the stick longer than this, pointing against the facing beyond this cosine.
constexpr f32 RUN_UTURN_STICK = 0.5f;
// -0.2 is an angle of about 101.5 degrees from the facing, so a stick pushed straight sideways
// (cosine 0) does not start the U-turn.
constexpr f32 RUN_UTURN_COSINE = -0.2f;
// RUNEND ends when the stick is pushed beyond this again.
constexpr f32 RUNEND_STICK = 0.3f;
// The octant factor 8 / 6.28 and the full turn it counts in.
constexpr f32 ANIMDIR_FACTOR = 1.2738853f;
constexpr f32 ANIMDIR_TURN = 6.28f;
constexpr f32 ANIMDIR_MIN_SPEED = 0.1f;

// An animation speed divided by an owner's animation speed: 1.0 for a divisor at or below 1e-6.
f32 WalkAnimRate(f32 speed, f32 ownerSpeed) { return ownerSpeed > 1e-6f ? speed / ownerSpeed : 1.0f; }

f32 WalkHLen(const Vec3f& v) { return std::sqrt(v.x * v.x + v.z * v.z); }

// The time of the animation playing on the owner's layer 0 (0 without a player).
f32 WalkCurTime(CreaturesMove_G* c) {
    c->UpdateFastPtrs();
    const PlayAnim_Z* p = c->FastAgent ? static_cast<PlayAnim_Z*>(c->FastAgent->GetPlayAnim()) : nullptr;
    // A time of 0 reads as "not finished" to callers that compare it with an animation length
    // above 0.
    return p ? p->GetCurTime(0) : 0.0f;
}

// The exits RUN and RUNEND share after their own first ones: punch, enemies, slides, skid, sticky.
s32 WalkEnemyExits(CreaturesMove_G* c, f32 dt, bool& changed) {
    // Set before the tests so that an early return reports a change whatever value
    // PST_TOOLS_ChangeState gave; falling through to the end clears it. Callers must look at this
    // flag, not at the returned number.
    changed = true;
    if (PST_TOOLS_DoesNotice(c, dt)) return PST_TOOLS_ChangeState(c, NOTICE);
    // Called for its effect: the result is not read and no state change follows from it here.
    PST_TOOLS_DoesLostObjective(c);
    if (PST_TOOLS_DoesNearAttack(c)) return PST_TOOLS_ChangeState(c, NEARATTACK);
    if (PST_TOOLS_DoesAttackBounce(c)) return PST_TOOLS_ChangeState(c, ATTACKBOUNCE);
    if (PST_TOOLS_DoesAttackThrow(c)) return PST_TOOLS_ChangeState(c, ATTACKTHROW);
    if (PST_TOOLS_DoesAttackCharge(c)) return PST_TOOLS_ChangeState(c, ATTACKCHARGE);
    if (PST_TOOLS_DoesAttackThief(c)) return PST_TOOLS_ChangeState(c, ATTACKTHIEF);
    changed = false;
    return 0;
}

// Ground kinds that take the creature out of WALK, RUN and RUNEND, with the same contract for
// changed as WalkEnemyExits. The first match wins: slides, then skid, then sticky ground.
s32 WalkSurfaceExits(CreaturesMove_G* c, bool& changed) {
    changed = true;
    ColLineResult_Z result;
    if (c->LineHitObject && PST_Tools_IsGlissadeUnder(c, result, true, 0.1f)) return PST_TOOLS_ChangeState(c, GLISMOVE);
    if (PST_Tools_IsGlissadeObjectUnder(c)) return PST_TOOLS_ChangeState(c, GLISMOVEONOBJECT);
    if (PST_Tools_IsSkidUnder(c)) return PST_TOOLS_ChangeState(c, SKIDWAIT);
    if (PST_Tools_IsSkickyUnder(c)) return PST_TOOLS_ChangeState(c, STICKYWAIT);
    changed = false;
    return 0;
}

// The walk direction of the running cycle k: the table's direction in the creature's frame turned
// into the world, flattened and normalised unless its horizontal part vanishes.
void WalkSetDirection(CreaturesMove_G* c, s32 k) {
    c->UpdateFastPtrs();
    // The index is clamped to the table, so a value outside 0 to 8 reads an end entry instead of
    // memory beyond it.
    const Vec3f local = MoveAnimDirTab[k < 0 ? 0 : (k > 8 ? 8 : k)];
    // Without a node there is no rotation to apply and the local direction is taken as a world
    // direction.
    const Vec3f world = c->FastNode ? c->FastNode->GetRotInWorld() * local : local;
    Vec3f h(world.x, 0.0f, world.z);
    const f32 h2 = h.x * h.x + h.z * h.z;
    c->SetWalkDirection(h2 > 0.000001f ? h * (1.0f / std::sqrt(h2)) : world);
}

// The speed of the walking animation for a ground speed s.
f32 WalkAnimSpeed(CreaturesMove_G* c, f32 s) {
    Creatures_G* owner = c->FastAgent;
    if (c->GetIsPlayerFlag()) {
        // The result never drops below 1. At ground speed 3 the factor 0.66 gives 1.98; at ground
        // speed 1 it gives 0.66, which is raised to 1. With the factor 5 the floor ends at ground
        // speed 0.2.
        const f32 per = owner && owner->HasFenworth() ? WALK_ANIM_PER_SPEED_FENWORTH : WALK_ANIM_PER_SPEED;
        const f32 v = per * s;
        return v > 1.0f ? v : 1.0f;
    }
    // Without an owner the divisor is 1 and the animation speed equals the ground speed.
    return WalkAnimRate(s, owner ? owner->GetWalkAnimSpeed() : 1.0f);
}
}  // namespace

// Tells in which eighth of a turn the creature travels relative to where it watches, as an index
// from 0 to 8 into MoveAnimDirTab. Both speeds are flattened and normalised, the angle comes from
// their dot product and its side from their cross product. Below a speed of 0.1 the answer is 0,
// straight ahead.
s32 PST_TOOLS_GetAnimationDir(CreaturesMove_G* c) {
    const Vec3f& v = c->TotalSpeed;
    if (std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z) < ANIMDIR_MIN_SPEED) return 0;
    Vec3f t(v.x, 0.0f, v.z), w(c->WatchTotalSpeed.x, 0.0f, c->WatchTotalSpeed.z);
    const f32 t2 = t.x * t.x + t.z * t.z, w2 = w.x * w.x + w.z * w.z;
    if (t2 > 0.000001f) t = t * (1.0f / std::sqrt(t2));
    if (w2 > 0.000001f) w = w * (1.0f / std::sqrt(w2));
    f32 d = t.x * w.x + t.z * w.z;
    // Rounding can push the dot product of two unit vectors slightly past 1, outside the range of
    // an arc cosine.
    d = d < -1.0f ? -1.0f : (d > 1.0f ? 1.0f : d);
    f32 a = O_ACos(d);
    // Watching +z and travelling -x, the cross product is 1 and the angle stays 1.57, giving 2.0 +
    // 0.5, so 2. Travelling +x it is -1, the angle becomes 6.28 - 1.57 = 4.71, and the result is
    // 6.
    if (t.z * w.x - t.x * w.z < 0.0f) a = ANIMDIR_TURN - a;
    return static_cast<s32>(a * ANIMDIR_FACTOR + 0.5f);
}

// Picks the running animation for this frame and hands it to PST_TOOLS_SetWalkAnim. Owners with
// chase animations draw a new cycle when the current one has run out, a player may switch to the
// rise animation, and other creatures keep the plain run. In the first two cases the walk
// direction is also set from the travel direction.
void PST_TOOLS_ManageRunAnimation(CreaturesMove_G* c, f32, PCommand_Z&, f32) {
    c->UpdateFastPtrs();
    Creatures_G* owner = c->FastAgent;
    s32 next = WALK_ANIM_RUN;
    if (owner && owner->HasChaseAnim()) {
        // This index steers the walk direction below; it has no part in choosing the cycle, which
        // is drawn at random.
        const s32 k = PST_TOOLS_GetAnimationDir(c);
        if (WalkCurTime(c) >= PST_TOOLS_GetAnimLength(c, c->CurrentAnim, 0.0f)) {
            const s32 variant = Alea(0, WALK_CHASE_VARIANTS);
            next = WALK_ANIM_CHASE + variant;
        } else {
            // An unfinished cycle is kept, otherwise a new one would be drawn each frame.
            next = c->CurrentAnim;
        }
        WalkSetDirection(c, k);
    } else if (c->GetIsPlayerFlag()) {
        const s32 k = PST_TOOLS_GetAnimationDir(c);
        // While the rise plays, the speed test below is not reached, so the rise runs to its end
        // even if the creature stops climbing.
        if (c->CurrentAnim == WALK_ANIM_RISE) {
            if (WalkCurTime(c) >= PST_TOOLS_GetAnimLength(c, WALK_ANIM_RISE, 0.0f)) {
                next = WALK_ANIM_RUN;
                c->AnimChanged = false;
            } else {
                next = WALK_ANIM_RISE;
            }
        } else if (c->EffectiveSpeed.y > RUN_RISE_SPEED && PST_Tools_GroundSurfaceKind(c) != SURFACE_KIND_DASH_WALL) {
            next = WALK_ANIM_RISE;
            // Asked for on the frame that chooses the rise; once the rise is the current
            // animation, the branch above is taken instead and the vibration is not repeated.
            if (gCreatureStateHooks.PlayVibration) gCreatureStateHooks.PlayVibration(owner, RUN_RISE_VIBRATION, RUN_RISE_STRENGTH);
            c->AnimChanged = false;
        }
        WalkSetDirection(c, k);
    }
    PST_TOOLS_SetWalkAnim(c, next);
}

// One frame of walking: the exits are tried in order of priority, then the speed is updated, and
// the ground speed decides between stopping, running and walking on. The animation speed is set
// last, for a creature that stays in WALK.
s32 PST_Func_Walk(CreaturesMove_G* c, f32 dt, PCommand_Z& pad) {
    if (c->StateLeaving) return 0;
    c->UpdateFastPtrs();
    if (c->StateFirstFrame) {
        PST_TOOLS_InitNormalState(c);
        PST_TOOLS_SetAnim(c, WALK_ANIM_WALK);
    }
    bool changed = false;
    // 0 is the answer that starts carrying, the reverse of the yes/no tests around it.
    if (PST_TOOLS_CheckCarryObject(c, pad) == 0) return PST_TOOLS_ChangeState(c, CARRYSTART);
    if (PST_DoesImpactPlayer(c)) return PST_TOOLS_ChangeState(c, IMPACT);
    if (PST_DoesImpactEnemy(c)) return PST_TOOLS_ChangeState(c, IMPACTENEMIES);
    if (PST_TOOLS_IsRepulsed(c)) return PST_TOOLS_ChangeState(c, REPULSED);
    if (PST_DoesJump(c, pad)) return PST_TOOLS_ChangeState(c, JUMP);
    if (PST_DoesDash(c, pad)) return PST_TOOLS_ChangeState(c, DASH);
    if (!PST_TOOLS_IsGroundUnderFeet(c)) {
        // A fall reports 0 to the caller, whereas the other exits pass on the result of
        // PST_TOOLS_ChangeState.
        PST_TOOLS_ChangeState(c, FALL);
        return 0;
    }
    if (PST_TOOLS_DoesNotice(c, dt)) return PST_TOOLS_ChangeState(c, NOTICE);
    PST_TOOLS_DoesLostObjective(c);
    const s32 surface = WalkSurfaceExits(c, changed);
    if (changed) return surface;
    if (PST_TOOLS_DoesPunch(c, pad)) return PST_TOOLS_ChangeState(c, PUNCH);
    if (PST_TOOLS_DoesNearAttack(c)) return PST_TOOLS_ChangeState(c, NEARATTACK);
    if (PST_TOOLS_DoesAttackBounce(c)) return PST_TOOLS_ChangeState(c, ATTACKBOUNCE);
    if (PST_TOOLS_DoesAttackThrow(c)) return PST_TOOLS_ChangeState(c, ATTACKTHROW);
    if (PST_TOOLS_DoesAttackCharge(c)) return PST_TOOLS_ChangeState(c, ATTACKCHARGE);
    if (PST_TOOLS_DoesAttackThief(c)) return PST_TOOLS_ChangeState(c, ATTACKTHIEF);
    if (PST_TOOLS_NearFalling(c, dt, pad)) return PST_TOOLS_ChangeState(c, NEARFALL);

    // Reached on the first frame only when none of the exits above was taken.
    if (c->StateFirstFrame) PST_TOOLS_AddAnim(c, WALK_ANIM_RUN);
    if (c->CurrentAnim != WALK_ANIM_WALK) PST_TOOLS_SetAnim(c, WALK_ANIM_WALK);

    // A search does not change the state here: the horizontal speed is reset instead of updated,
    // and the thresholds below decide when the walk ends.
    if (PST_DoesSmelloSearch(c, dt, pad))
        PST_TOOLS_ResetHSpeed(c, dt);
    else
        PST_TOOLS_UpdateWalkSpeed(c, dt, 1.0f, false);

    const f32 s = PST_TOOLS_GetGroundSpeed(c);
    const f32 r = c->GetRunSpeed();
    // With a run speed of 8 the stop lies below 0.2 and the run above 5.68.
    if (s < WALK_STOP * r) {
        // A negative time is rejected, so it cannot pass for a recent run.
        const f32 ran = c->TimeSinceState[RUN];
        if (ran >= 0.0f && ran < WALK_RAN_RECENTLY) return PST_TOOLS_ChangeState(c, RUNEND);
        if (c->TimeSinceState[WAIT] > WALK_LEFT_WAIT || c->TimeInState > WALK_MIN_TIME) return PST_TOOLS_ChangeState(c, WAIT);
    } else if (s > WALK_TO_RUN * r) {
        return PST_TOOLS_ChangeState(c, RUN);
    }
    PST_TOOLS_SetAnimSpeed(c, WalkAnimSpeed(c, s));
    PST_TOOLS_ManageEffects(c, dt, STATE_FX_WALKING);
    return 0;
}

// One frame of running, built like WALK: exits first, then animation, speed and thresholds. It
// falls back to WALK when slow, and owners with HasKavo may leave for the U-turn.
s32 PST_Func_Run(CreaturesMove_G* c, f32 dt, PCommand_Z& pad) {
    if (c->StateLeaving) return 0;
    c->UpdateFastPtrs();
    Creatures_G* owner = c->FastAgent;
    if (c->StateFirstFrame) {
        PST_TOOLS_InitNormalState(c);
        if (owner && owner->HasChaseAnim()) {
            const s32 variant = Alea(0, WALK_CHASE_VARIANTS);
            PST_TOOLS_SetAnim(c, WALK_ANIM_CHASE + variant);
        }
        // Holds the position of the previous frame; filling it here makes the first height
        // difference 0.
        c->StateWorkVec1 = c->FramePos;
    }
    bool changed = false;
    if (PST_TOOLS_CheckCarryObject(c, pad) == 0) return PST_TOOLS_ChangeState(c, CARRYSTART);
    if (PST_DoesImpactPlayer(c)) return PST_TOOLS_ChangeState(c, IMPACT);
    if (PST_DoesImpactEnemy(c)) return PST_TOOLS_ChangeState(c, IMPACTENEMIES);
    if (PST_TOOLS_IsRepulsed(c)) return PST_TOOLS_ChangeState(c, REPULSED);
    if (PST_DoesJump(c, pad)) return PST_TOOLS_ChangeState(c, JUMP);
    if (PST_DoesDash(c, pad)) return PST_TOOLS_ChangeState(c, DASH);
    if (PST_TOOLS_NearFalling(c, dt, pad)) return PST_TOOLS_ChangeState(c, NEARFALL);
    if (PST_TOOLS_IsFalling(c, true)) {
        PST_TOOLS_ChangeState(c, FALL);
        return 0;
    }
    if (PST_TOOLS_DoesPunch(c, pad)) return PST_TOOLS_ChangeState(c, PUNCH);
    // Enemy reactions come before the surface tests here, while WALK tries the surfaces before its
    // attacks. Changing the order changes which state wins when both apply.
    const s32 enemy = WalkEnemyExits(c, dt, changed);
    if (changed) return enemy;
    const s32 surface = WalkSurfaceExits(c, changed);
    if (changed) return surface;

    PST_TOOLS_ManageRunAnimation(c, dt, pad, c->FramePos.y - c->StateWorkVec1.y);
    c->StateWorkVec1 = c->FramePos;

    if (PST_DoesSmelloSearch(c, dt, pad))
        PST_TOOLS_ResetHSpeed(c, dt);
    else
        PST_TOOLS_UpdateWalkSpeed(c, dt, 1.0f, false);

    const f32 s = PST_TOOLS_GetGroundSpeed(c);
    const f32 r = c->GetRunSpeed();
    if (s < RUN_TO_WALK * r) return PST_TOOLS_ChangeState(c, WALK);
    const f32 v = WalkAnimRate(s, owner ? owner->GetRunAnimSpeed() : 1.0f);
    if (owner && owner->HasKavo() && WalkHLen(c->VerySmoothEffectiveSpeed) > RUN_UTURN_SPEED * r) {
        const Vec3f& move = pad.Move;
        const f32 m = std::sqrt(move.x * move.x + move.y * move.y + move.z * move.z);
        if (m > RUN_UTURN_STICK) {
            Vec3f facing;
            c->GetPersoHDir(facing);
            // The stick is normalised so that the product is a pure cosine: pulled straight back
            // it gives -1 and turns, at 90 degrees it gives 0 and does not. The length test above
            // also keeps the division away from zero.
            if ((move * (1.0f / m)) * facing < RUN_UTURN_COSINE) return PST_TOOLS_ChangeState(c, RUNUTURNSTART);
        }
    }
    PST_TOOLS_SetAnimSpeed(c, v);
    PST_TOOLS_ManageEffects(c, dt, STATE_FX_RUNNING);
    return 0;
}

// The stop after a run: the speed is zeroed once on the first frame and no walking update follows,
// so the creature stands while the animation plays out.
s32 PST_Func_RunEnd(CreaturesMove_G* c, f32 dt, PCommand_Z& pad) {
    if (c->StateLeaving) return 0;
    if (c->StateFirstFrame) {
        PST_TOOLS_InitNormalState(c);
        c->SetTotalSpeed(VEC3F_NULL);
        PST_TOOLS_SetAnim(c, WALK_ANIM_RUN_END);
    }
    bool changed = false;
    // Tested before the other exits, so a finished animation goes to WAIT even if a jump is
    // pressed on the same frame.
    if (WalkCurTime(c) >= PST_TOOLS_GetAnimLength(c, WALK_ANIM_RUN_END, 0.0f)) return PST_TOOLS_ChangeState(c, WAIT);
    const Vec3f& f = c->RunForce;
    // Pushing the stick cuts the stop short through WAIT, not straight into WALK.
    if (std::sqrt(f.x * f.x + f.y * f.y + f.z * f.z) > RUNEND_STICK) return PST_TOOLS_ChangeState(c, WAIT);
    if (PST_TOOLS_CheckCarryObject(c, pad) == 0) return PST_TOOLS_ChangeState(c, CARRYSTART);
    if (PST_DoesImpactPlayer(c)) return PST_TOOLS_ChangeState(c, IMPACT);
    if (c->TimeInState > 0.1f && PST_DoesSmelloSearch(c, dt, pad)) return PST_TOOLS_ChangeState(c, SMELLOSEARCH);
    if (PST_DoesImpactEnemy(c)) return PST_TOOLS_ChangeState(c, IMPACTENEMIES);
    if (PST_TOOLS_IsRepulsed(c)) return PST_TOOLS_ChangeState(c, REPULSED);
    if (PST_DoesJump(c, pad)) return PST_TOOLS_ChangeState(c, JUMP);
    if (PST_DoesDash(c, pad)) return PST_TOOLS_ChangeState(c, DASH);
    if (PST_TOOLS_NearFalling(c, dt, pad)) return PST_TOOLS_ChangeState(c, NEARFALL);
    if (PST_TOOLS_IsFalling(c, true)) {
        PST_TOOLS_ChangeState(c, FALL);
        return 0;
    }
    if (PST_TOOLS_DoesPunch(c, pad)) return PST_TOOLS_ChangeState(c, PUNCH);
    const s32 enemy = WalkEnemyExits(c, dt, changed);
    if (changed) return enemy;
    const s32 surface = WalkSurfaceExits(c, changed);
    if (changed) return surface;
    return 0;
}
