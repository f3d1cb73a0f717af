// Beams: running along a rope object whose CanFall is clear, without balancing and without falling
// off its side (landing on it from a jump or stepping onto it from the ground, standing, running,
// turning, jumping off), and the smoothed straight approach that brings a creature onto a point
// (the beams, the ropes, the bumpers and the jump points use it).
#include <cmath>

#include "Engine/Anim/PlayAnim_Z.h"
#include "Game/Creatures/States/CreatureStates_G.h"

namespace {
// Moves a creature through landing on, standing on, running along and turning round on a beam held
// in CurrentRope. Each working state function has the same shape: a leaving call that only cleans
// up, first-frame setup, then work done each frame, with 1 returned once the state has been left.
// Both landings end in WAITBEAMRUN, which picks WALKBEAMRUN or UTURNBEAMRUN from the stick, and
// those come back to it. The smoothed approach works from LinkStart, LinkTarget and LinkSpeed, so
// it must be initialised before it is stepped.
constexpr s32 BeamAnimLandJump = 76;
constexpr s32 BeamAnimLandJumpEnd = 77;
constexpr s32 BeamAnimWalk = 78;
constexpr s32 BeamAnimLand = 79;
constexpr s32 BeamAnimWait = 80;
constexpr s32 BeamAnimUturn = 81;
constexpr s32 BeamSoundJumpOn = 98;
// Within this of its stand point a creature stepping onto the beam has arrived.
constexpr f32 BeamArrived = 0.01f;
constexpr f32 BeamStickPushed = 0.5f;
constexpr f32 BeamStickArrived = 0.9f;
// Compared with the stick force projected on the heading. At full push these are cosines: ahead
// within about 45 degrees walks, beyond 120 degrees turns round.
constexpr f32 BeamStickForward = 0.707f;
constexpr f32 BeamStickBack = -0.5f;
constexpr f32 BeamRemarkTime = 360.0f;

// Vec3f times Vec3f is the dot product, so this is the length of RunForce.
f32 BeamStickLength(const CreaturesMove_G* c) { return std::sqrt(c->RunForce * c->RunForce); }

void BeamFlags(CreaturesMove_G* c, bool on) { c->StateCollisionFlags[0] = c->StateCollisionFlags[1] = on; }

// Called only on frames that stay in the state. BeamJump's callers return before reaching it, so
// the bit set for a jump survives into JUMP.
void BeamClear800(CreaturesMove_G* c) { c->Flags &= ~static_cast<u64>(STATE_MOVE_LOW_ROPE_JUMPED); }

// Square to the beam: its up vector into the tilt target, the ground normal and the probes' up.
void BeamSquare(CreaturesMove_G* c) { c->GroundNormal3 = c->GroundNormal = c->GroundNormalBelow = PST_Tools_RopeUp(c); }

bool BeamAnimDone(CreaturesMove_G* c, s32 anim) {
    PlayAnim_Z* p = c->FastAgent ? c->FastAgent->GetAnimPlayer() : nullptr;
    // Without a player the time reads 0, so only an animation with no length counts as done.
    const f32 t = p ? p->GetCurTime(0) : 0.0f;
    return t >= PST_TOOLS_GetAnimLength(c, anim, 0.0f);
}

// After true the rope is gone, so the caller must return at once and not touch it.
bool BeamHit(CreaturesMove_G* c) {
    if (!PST_DoesImpactPlayer(c)) return false;
    c->SetCurrentRope(nullptr);
    PST_TOOLS_ChangeState(c, IMPACT);
    return true;
}

// Jumping off (also on a state's first frame): the rope dropped, the bit that tells the collision
// pass the creature came off a beam set, then JUMP.
bool BeamJump(CreaturesMove_G* c, PCommand_Z& pad) {
    if (!pad.Button(PAD_JUMP).Pressed) return false;
    c->SetCurrentRope(nullptr);
    c->Flags |= static_cast<u64>(STATE_MOVE_LOW_ROPE_JUMPED);
    PST_TOOLS_ChangeState(c, JUMP);
    return true;
}

// Zeroes the speed, so a state that still needs its arrival speed must not enter through here.
void BeamEntry(CreaturesMove_G* c, s32 anim) {
    PST_TOOLS_InitNormalState(c);
    PST_TOOLS_SetAnim(c, anim);
    c->SetTotalSpeed(VEC3F_NULL);
    BeamFlags(c, true);
}
}  // namespace

// ---- the smoothed approach ----

void PST_ToolsInitSmoothPos(CreaturesMove_G* c, const Vec3f& target, bool takeSpeed) {
    // The speed is read before it is zeroed. With takeSpeed false the earlier LinkSpeed stays,
    // which lets a caller restart the glide toward a moving target.
    if (takeSpeed) {
        c->LinkSpeed = std::sqrt(c->TotalSpeed * c->TotalSpeed);
        c->SetTotalSpeed(VEC3F_NULL);
    }
    c->LinkStart = c->GetPos(0);
    c->LinkTarget = target;
}

void PST_Tools_SmoothPos(CreaturesMove_G* c, f32 maxTime) {
    const Vec3f d = c->LinkTarget - c->LinkStart;
    const f32 dist = std::sqrt(d * d);
    // Travel time at LinkSpeed, capped at maxTime. Distance 1 at speed 4 with a cap of 0.5 gives
    // 0.25; at speed 1 it gives 0.5. A zero speed fails the comparison, so it is never divided by.
    const f32 t = dist < maxTime * c->LinkSpeed ? dist / c->LinkSpeed : maxTime;
    // An approach of no duration (a zero distance, or a missing animation's length) is over at once.
    f32 u = t > 1e-6f ? c->TimeInState / t : 1.0f;
    // Written as a negation so that NaN also ends the approach.
    if (!(u < 1.0f)) u = 1.0f;
    if (u < 0.0f) u = 0.0f;
    // The end uses LinkTarget itself, not the interpolated sum, so no rounding error is left for
    // the arrival test.
    c->SetMyPos(u >= 1.0f ? c->LinkTarget : c->LinkStart + d * u, true, true, true);
}

f32 PST_Tools_DistToSmoothPos(CreaturesMove_G* c) {
    const Vec3f d = c->GetPos(0) - c->LinkTarget;
    return std::sqrt(d * d);
}

// ---- the beam states ----

s32 PST_Func_LandBeamRunJump(CreaturesMove_G* c, f32 dt, PCommand_Z&) {
    if (c->StateLeaving) {
        BeamFlags(c, false);
        return 0;
    }
    // Checked before anything uses the rope, but after the leaving branch, whose cleanup must run
    // even when the rope is gone.
    if (!PST_Tools_RopeOrFall(c)) return 1;
    Vec3f stand = c->GetPos(0);
    PST_Tools_RopeStandPoint(c, stand, nullptr);
    if (c->StateFirstFrame) {
        c->LeanAngle = 0.0f;
        PST_TOOLS_PlaySound(c, BeamSoundJumpOn);
        PST_TOOLS_InitNormalState(c);
        // The mask belongs to the upper half of Flags. It is widened before the shift because
        // shifting a 32-bit value by 32 is undefined.
        c->Flags &= ~(static_cast<u64>(STATE_MOVE_HIGH_NORMAL_STATE) << 32);
        c->SetTotalSpeed(VEC3F_NULL);
        PST_TOOLS_SetAnim(c, BeamAnimLandJump);
        PST_TOOLS_CalcTimeForLink(c, stand);
        BeamFlags(c, true);
    }
    OrientMoveOnRope(c, dt, false, false, false);
    BeamSquare(c);
    // The stand point is recomputed each frame, so the link is corrected toward where it is now.
    PST_TOOLS_UpdateTimeForLink(c, stand);
    if (c->TimeInState > c->LinkDuration) return PST_TOOLS_ChangeState(c, LANDBEAMRUNJUMPEND);
    return 0;
}

s32 PST_Func_LandBeamRunJumpEnd(CreaturesMove_G* c, f32 dt, PCommand_Z& pad) {
    if (c->StateLeaving) {
        BeamFlags(c, false);
        c->IgnoredNode = Node_ZHdl();
        return 0;
    }
    if (!PST_Tools_RopeOrFall(c)) return 1;
    if (c->StateFirstFrame) BeamEntry(c, BeamAnimLandJumpEnd);
    OrientMoveOnRope(c, dt, false, false, false);
    PutPersoOnRope(c);
    BeamSquare(c);
    if (BeamJump(c, pad)) return 1;
    // A push cuts the animation short; WAITBEAMRUN then decides the direction.
    if (BeamStickLength(c) > BeamStickPushed) return PST_TOOLS_ChangeState(c, WAITBEAMRUN);
    BeamClear800(c);
    if (BeamAnimDone(c, BeamAnimLandJumpEnd)) return PST_TOOLS_ChangeState(c, WAITBEAMRUN);
    return 0;
}

s32 PST_Func_LandBeamRun(CreaturesMove_G* c, f32 dt, PCommand_Z& pad) {
    if (c->StateLeaving) {
        BeamFlags(c, false);
        c->IgnoredNode = Node_ZHdl();
        c->WantGroupDialog(CONTEXT_MOVEName);
        return 0;
    }
    if (!PST_Tools_RopeOrFall(c)) return 1;
    if (c->StateFirstFrame) {
        c->Flags &= ~(static_cast<u64>(STATE_MOVE_HIGH_NORMAL_STATE) << 32);
        PST_TOOLS_InitNormalState(c);
        PST_TOOLS_SetAnim(c, BeamAnimLand);
        c->LeanAngle = 0.0f;
        Vec3f stand = c->GetPos(0);
        PST_Tools_RopeStandPoint(c, stand, nullptr);
        // Takes over TotalSpeed as the glide speed, which is why this state does its own setup
        // instead of calling BeamEntry.
        PST_ToolsInitSmoothPos(c, stand, true);
        BeamFlags(c, true);
    }
    // 1.
    PST_Tools_RopeStandPoint(c, c->LinkTarget, nullptr);
    OrientMoveOnRope(c, dt, false, false, false);
    // 2.
    PST_Tools_SmoothPos(c, PST_TOOLS_GetAnimLength(c, BeamAnimLand, 0.0f));
    // 3.
    BeamSquare(c);
    // 4. Only once arrived.
    if (PST_Tools_DistToSmoothPos(c) < BeamArrived) {
        if (BeamStickLength(c) > BeamStickArrived) return PST_TOOLS_ChangeState(c, WAITBEAMRUN);
        if (BeamJump(c, pad)) return 1;
    }
    // 5.
    if (BeamAnimDone(c, BeamAnimLand)) return PST_TOOLS_ChangeState(c, WAITBEAMRUN);
    // 6.
    BeamClear800(c);
    return 0;
}

s32 PST_Func_WaitBeamRun(CreaturesMove_G* c, f32 dt, PCommand_Z& pad) {
    if (c->StateLeaving) {
        BeamFlags(c, false);
        c->IgnoredNode = Node_ZHdl();
        return 0;
    }
    if (!PST_Tools_RopeOrFall(c)) return 1;
    if (c->StateFirstFrame) BeamEntry(c, BeamAnimWait);
    // Past the limit the request is repeated each frame.
    if (c->GetIsPlayerFlag() && c->TimeInState > BeamRemarkTime) c->WantGroupDialog(NO_EVENTName);
    if (BeamHit(c)) return 1;
    OrientMoveOnRope(c, dt, false, false, false);
    PutPersoOnRope(c);
    BeamSquare(c);
    if (BeamJump(c, pad)) return 1;
    if (BeamStickLength(c) > BeamStickPushed) {
        Vec3f h(0, 0, 1);
        c->GetPersoHDir(h);
        // With a unit heading, a full push 30 degrees off gives 0.87 and walks, 60 degrees gives
        // 0.5 and keeps waiting, 150 degrees gives -0.87 and turns. A 0.6 push straight ahead also
        // waits.
        const f32 forward = c->RunForce * h;
        if (forward > BeamStickForward) return PST_TOOLS_ChangeState(c, WALKBEAMRUN);
        if (forward < BeamStickBack) return PST_TOOLS_ChangeState(c, UTURNBEAMRUN);
    }
    BeamClear800(c);
    return 0;
}

s32 PST_Func_WalkBeamRun(CreaturesMove_G* c, f32 dt, PCommand_Z& pad) {
    if (c->StateLeaving) {
        BeamFlags(c, false);
        return 0;
    }
    if (!PST_Tools_RopeOrFall(c)) return 1;
    if (c->StateFirstFrame) BeamEntry(c, BeamAnimWalk);
    if (BeamHit(c)) return 1;
    if (BeamJump(c, pad)) return 1;
    OrientMoveOnRope(c, dt, false, false, false);
    BeamSquare(c);
    // MovePlayerOnRope may drop the rope or change the state itself. Comparing with the state
    // noted here stops the rest of the frame from acting on a state already left.
    const MOVE_STATES before = c->CurrentState;
    if (!MovePlayerOnRope(c, dt, PST_TOOLS_GetParam(c, STATE_PARAM_BEAM_SPEED), true, WAITBEAMRUN))
        return PST_TOOLS_ChangeState(c, WAITBEAMRUN);
    if (!c->CurrentRope || c->CurrentState != before) return 1;
    BeamClear800(c);
    return 0;
}

s32 PST_Func_UTurnBeamRun(CreaturesMove_G* c, f32 dt, PCommand_Z&) {
    if (c->StateLeaving) {
        BeamFlags(c, false);
        return 0;
    }
    if (!PST_Tools_RopeOrFall(c)) return 1;
    if (c->StateFirstFrame) {
        BeamEntry(c, BeamAnimUturn);
        // The turn is requested once, on entry; the other states orient every frame with this flag
        // clear.
        OrientMoveOnRope(c, dt, false, true, false);
    }
    if (BeamHit(c)) return 1;
    PutPersoOnRope(c);
    BeamSquare(c);
    // The result is not used here: the turn goes on until its animation ends, unless the creature
    // is hit or the rope is lost.
    MovePlayerOnRope(c, dt, PST_TOOLS_GetParam(c, STATE_PARAM_BEAM_SPEED), false, WAITBEAMRUN);
    if (!c->CurrentRope) return 1;
    if (BeamAnimDone(c, BeamAnimUturn)) return PST_TOOLS_ChangeState(c, WAITBEAMRUN);
    BeamClear800(c);
    return 0;
}

s32 PST_Func_JumpBeamRun(CreaturesMove_G*, f32, PCommand_Z&) { return 0; }
