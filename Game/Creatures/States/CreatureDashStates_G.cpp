// The hero's dash: DASH (a sprint at the dash speed while the dash button is held with the stick
// pushed: the start animation that a release cannot cut short, the lean animations with their
// sound and effect, footsteps by ground material), the stumble when the dash throws the hero
// upward (DASHFALL), the bump against a wall met head-on (DASHBUMP) and the two halves of the dash
// U-turn (DASHUTURNSTART brakes, DASHUTURNEND turns about and resumes the dash).
#include "Engine/Scene/Node_Z.h"
#include "Game/Creatures/Creatures_G.h"
#include "Game/Creatures/CreatureFrameHooks_G.h"
#include "Game/Creatures/CreaturesMove_G.h"
#include "Game/Creatures/StateTools_G.h"
#include "Game/Creatures/States/CreatureStates_G.h"

namespace {
constexpr s32 DashAnimStart = 249;
constexpr s32 DashAnimRun = 246;
constexpr s32 DashAnimLeanRight = 250;
constexpr s32 DashAnimLeanLeft = 251;
constexpr s32 DashAnimBump = 252;
constexpr s32 DashAnimStumble = 253;
constexpr s32 DashAnimBrakeLeft = 254;
constexpr s32 DashAnimTurnLeft = 255;
constexpr s32 DashAnimTurnRight = 256;
constexpr s32 DashAnimBrakeRight = 257;
constexpr s32 DashSoundLean = 47;
constexpr s32 DashSoundBrake = 48;
constexpr s32 DashVibration = 1;
constexpr u8 DashVibrationStrength = 255;
// Release grace, the start of the lean animations and of the falls and bumps, the U-turn gates.
constexpr f32 DashReleaseGrace = 0.1f;
constexpr f32 DashLeanAfter = 0.5f;
constexpr f32 DashLeanStick = 0.8f;
constexpr f32 DashTestsAfter = 0.2f;
constexpr f32 DashRiseSpeed = 0.75f;
constexpr f32 DashBumpShare = 0.2f;
constexpr f32 DashBumpCosine = -0.75f;
constexpr f32 DashUturnAfterWait = 0.2f;
constexpr f32 DashUturnAfterLast = 0.3f;
constexpr f32 DashUturnCosine = -0.2f;
constexpr f32 DashWalkShare = 0.66f;

constexpr const char* DashFxName = "FX_Dash";

f32 DashHLen(const Vec3f& v) { return Sqrt(v.x * v.x + v.z * v.z); }

// The horizontal part of v made a unit vector; false when it is too short to have a direction.
bool DashHDir(const Vec3f& v, Vec3f& out) {
    const f32 l2 = v.x * v.x + v.z * v.z;
    if (!(l2 > 1e-6f)) return false;
    const f32 inv = 1.0f / Sqrt(l2);
    out = Vec3f(v.x * inv, 0.0f, v.z * inv);
    return true;
}

// The footstep sound of a ground material.
s32 DashFootstep(u32 material) {
    switch (material) {
    case 1: return 46;
    case 2: return 43;
    case 3: return 42;
    case 4: return 45;
    case 5: return 44;
    default: return 3;
    }
}

void DashPlayFx(CreaturesMove_G* c) {
    if (!c->FastNode) return;
    if (gCreatureFrameHooks.PlayParticle) gCreatureFrameHooks.PlayParticle(DashFxName, c->FastNode, false, nullptr, -1);
}

void DashStopFx(CreaturesMove_G* c) {
    if (!c->FastNode) return;
    if (gCreatureFrameHooks.StopParticle) gCreatureFrameHooks.StopParticle(DashFxName, c->FastNode);
}

// The ground the dash runs onto: slides (tested whether or not a ground was touched), slide
// objects, skid and sticky ground.
bool DashSurfaceExits(CreaturesMove_G* c) {
    ColLineResult_Z result;
    if (PST_Tools_IsGlissadeUnder(c, result, true, 0.1f)) return PST_TOOLS_ChangeState(c, GLISMOVE) != 0;
    if (PST_Tools_IsGlissadeObjectUnder(c)) return PST_TOOLS_ChangeState(c, GLISMOVEONOBJECT) != 0;
    if (PST_Tools_IsSkidUnder(c)) return PST_TOOLS_ChangeState(c, SKIDWAIT) != 0;
    if (PST_Tools_IsSkickyUnder(c)) return PST_TOOLS_ChangeState(c, STICKYWAIT) != 0;
    return false;
}

// An enemy's attacks, in their order.
bool DashAttackExits(CreaturesMove_G* c) {
    if (PST_TOOLS_DoesNearAttack(c)) return PST_TOOLS_ChangeState(c, NEARATTACK) != 0;
    if (PST_TOOLS_DoesAttackBounce(c)) return PST_TOOLS_ChangeState(c, ATTACKBOUNCE) != 0;
    if (PST_TOOLS_DoesAttackThrow(c)) return PST_TOOLS_ChangeState(c, ATTACKTHROW) != 0;
    if (PST_TOOLS_DoesAttackCharge(c)) return PST_TOOLS_ChangeState(c, ATTACKCHARGE) != 0;
    if (PST_TOOLS_DoesAttackThief(c)) return PST_TOOLS_ChangeState(c, ATTACKTHIEF) != 0;
    return false;
}

// The shared exits of the four states after DASH: the ground gone, then the hits.
bool DashOtherExits(CreaturesMove_G* c) {
    if (PST_TOOLS_IsFalling(c, false)) {
        PST_TOOLS_ChangeState(c, FALL);
        return true;
    }
    if (PST_DoesImpactPlayer(c)) {
        PST_TOOLS_ChangeState(c, IMPACT);
        return true;
    }
    if (PST_DoesImpactEnemy(c)) {
        PST_TOOLS_ChangeState(c, IMPACTENEMIES);
        return true;
    }
    return false;
}

// The entry of the stumble and the bump: the fire put out, the animation, the impact sound and
// one rumble of the remote.
void DashHurtEntry(CreaturesMove_G* c, s32 anim) {
    PST_TOOLS_InitNormalState(c);
    c->SetFireRunTime(0.0f);
    PST_TOOLS_SetAnim(c, anim);
    c->StateWorkTimer1 = PST_GETCURANIMDURATION(c);
    if (c->FastAgent) {
        c->FastAgent->SetImpactSound();
        if (gCreatureStateHooks.PlayVibration) gCreatureStateHooks.PlayVibration(c->FastAgent, DashVibration, DashVibrationStrength);
    }
}

// The dash's exits before its motion; true when it changed state.
bool DashExits(CreaturesMove_G* c, PCommand_Z& pad, f32 e) {
    if (PST_TOOLS_CheckCarryObject(c, pad) == 0) {
        PST_TOOLS_ChangeState(c, CARRYSTART);
        return true;
    }
    if (PST_DoesJump(c, pad)) {
        PST_TOOLS_ChangeState(c, DASHJUMP);
        return true;
    }
    if (DashSurfaceExits(c)) return true;
    if (PST_TOOLS_IsFalling(c, false)) {
        PST_TOOLS_ChangeState(c, FALL);
        return true;
    }
    if (PST_DoesImpactPlayer(c)) {
        PST_TOOLS_ChangeState(c, IMPACT);
        return true;
    }
    if (PST_DoesImpactEnemy(c)) {
        PST_TOOLS_ChangeState(c, IMPACTENEMIES);
        return true;
    }
    PST_TOOLS_DoesLostObjective(c);
    if (DashAttackExits(c)) return true;
    if (c->TimeInState > DashTestsAfter) {
        if (PST_Tools_GroundSurfaceKind(c) != SURFACE_KIND_DASH_WALL && c->EffectiveSpeed.y > DashRiseSpeed) {
            PST_TOOLS_ChangeState(c, DASHFALL);
            return true;
        }
        Vec3f motion, normal;
        if (c->WallHit && e > DashBumpShare * c->GetDashSpeed() && DashHDir(c->EffectiveSpeed, motion) &&
            DashHDir(c->WallHitNormal, normal) && motion * normal < DashBumpCosine) {
            PST_TOOLS_ChangeState(c, DASHBUMP);
            return true;
        }
    }
    const f32 sinceWait = c->TimeSinceState[WAIT];
    const f32 sinceStart = c->TimeSinceState[DASHUTURNSTART];
    const f32 sinceEnd = c->TimeSinceState[DASHUTURNEND];
    Vec3f wanted, facing;
    if (sinceWait > DashUturnAfterWait && (sinceStart < 0.0f || sinceEnd > DashUturnAfterLast) &&
        DashHDir(c->InputDirection, wanted) && c->GetPersoHDir(facing) && wanted * facing < DashUturnCosine) {
        PST_TOOLS_ChangeState(c, DASHUTURNSTART);
        return true;
    }
    return false;
}
}  // namespace

s32 PST_Func_Dash(CreaturesMove_G* c, f32 dt, PCommand_Z& pad) {
    c->UpdateFastPtrs();
    Creatures_G* owner = c->FastAgent;
    if (c->StateLeaving) {
        if (c->StateWorkInt > 0) PST_TOOLS_StopSound(c, c->StateWorkInt);
        PST_TOOLS_StopSound(c, DashSoundLean);
        c->StateCollisionFlags[1] = false;
        DashStopFx(c);
        return 0;
    }
    if (c->StateFirstFrame) {
        PST_TOOLS_InitNormalState(c);
        PST_TOOLS_SetAnim(c, DashAnimStart);
        c->StateWorkTimer2 = c->PreviousState == DASHUTURNEND ? 0.0f : PST_GETCURANIMDURATION(c);
        c->StateCollisionFlags[1] = true;
        c->StateWorkValue1 = 0.0f;
        c->StateWorkInt = -1;
        c->StateWorkFlag = false;
    }
    const f32 e = DashHLen(c->EffectiveSpeed);
    if (DashExits(c, pad, e)) return c->CurrentState == FALL ? 0 : 1;
    // The end of the request: the start animation plays whole, and a short release is forgiven.
    if (!PST_DoesDash(c, pad) && c->CurrentAnim != DashAnimStart) {
        c->StateWorkValue1 += dt;
        if (c->StateWorkValue1 > DashReleaseGrace) {
            PST_TOOLS_ChangeState(c, WAIT);
            return 1;
        }
    } else {
        c->StateWorkValue1 = 0.0f;
    }
    PST_TOOLS_UpdateDashSpeed(c, dt, false);
    const f32 l = DashHLen(c->GetLastEffectiveSpeed(0));
    if (c->TimeInState > c->StateWorkTimer2) {
        s32 anim = DashAnimRun;
        if (c->GetIsPlayerFlag() && c->TimeInState > DashLeanAfter) {
            if (pad.Stick.x > DashLeanStick)
                anim = DashAnimLeanRight;
            else if (pad.Stick.x < -DashLeanStick)
                anim = DashAnimLeanLeft;
        }
        PST_TOOLS_SwitchAnim(c, anim);
        if (l < DashWalkShare * c->GetRunSpeed()) {
            PST_TOOLS_ChangeState(c, WALK);
            return 1;
        }
    }
    // The lean's sound and effect run only while a lean animation plays.
    if (c->CurrentAnim == DashAnimRun || c->CurrentAnim == DashAnimStart) {
        PST_TOOLS_StopSound(c, DashSoundLean);
        if (c->StateWorkFlag) {
            DashStopFx(c);
            c->StateWorkFlag = false;
        }
    } else {
        DashPlayFx(c);
        c->StateWorkFlag = true;
        PST_TOOLS_PlaySound(c, DashSoundLean);
    }
    const s32 step = DashFootstep(PST_Tools_GroundMaterial(c->GroundFlags));
    if (!PST_TOOLS_IsSoundPlaying(c, step)) {
        if (c->StateWorkInt > 0) PST_TOOLS_StopSound(c, c->StateWorkInt);
        c->StateWorkInt = step;
        PST_TOOLS_PlaySound(c, step);
    }
    // The animation follows the ground speed; a reference speed too small to divide by plays it at
    // its own speed.
    f32 speed = 1.0f;
    if (owner) {
        const bool player = c->GetIsPlayerFlag();
        const f32 reference = player ? PST_TOOLS_GetParam(c, STATE_PARAM_DASH_ANIM_SPEED) : owner->GetRunAnimSpeed();
        if (reference > 1e-6f) speed = 0.5f * (player ? l / reference * owner->GetParameterRUNANIMSPEED() : l / reference);
    }
    PST_TOOLS_SetAnimSpeed(c, speed);
    PST_TOOLS_ManageEffects(c, dt, STATE_FX_RUNNING);
    return 0;
}

s32 PST_Func_DashFall(CreaturesMove_G* c, f32 dt, PCommand_Z&) {
    if (c->StateLeaving) return 0;
    c->UpdateFastPtrs();
    if (c->StateFirstFrame) {
        DashHurtEntry(c, DashAnimStumble);
        c->StateWorkDir = c->EffectiveSpeed;
    }
    if (DashOtherExits(c)) return c->CurrentState == FALL ? 0 : 1;
    if (c->TimeInState > c->StateWorkTimer1) {
        PST_TOOLS_ChangeState(c, WAIT);
        return 1;
    }
    PST_TOOLS_DecayingPush(c, dt);
    PST_TOOLS_ManageEffects(c, dt, STATE_FX_RUNNING);
    return 0;
}

s32 PST_Func_DashBump(CreaturesMove_G* c, f32 dt, PCommand_Z&) {
    if (c->StateLeaving) return 0;
    c->UpdateFastPtrs();
    if (c->StateFirstFrame) DashHurtEntry(c, DashAnimBump);
    if (DashOtherExits(c)) return c->CurrentState == FALL ? 0 : 1;
    PST_TOOLS_ResetHSpeed(c, dt);
    if (c->TimeInState > c->StateWorkTimer1) {
        PST_TOOLS_ChangeState(c, WAIT);
        return 1;
    }
    PST_TOOLS_ManageEffects(c, dt, STATE_FX_RUNNING);
    return 0;
}

s32 PST_Func_DashUturnStart(CreaturesMove_G* c, f32 dt, PCommand_Z& pad) {
    if (c->StateLeaving) return 0;
    c->UpdateFastPtrs();
    if (c->StateFirstFrame) {
        PST_TOOLS_InitNormalState(c);
        PST_TOOLS_SetAnim(c, pad.Stick.x > 0.0f ? DashAnimBrakeRight : DashAnimBrakeLeft);
        c->StateWorkDir = c->EffectiveSpeed;
        c->StateWorkTimer1 = PST_GETCURANIMDURATION(c);
        PST_TOOLS_PlaySound(c, DashSoundBrake);
    }
    if (DashOtherExits(c)) return c->CurrentState == FALL ? 0 : 1;
    if (c->TimeInState > c->StateWorkTimer1) {
        PST_TOOLS_ChangeState(c, DASHUTURNEND);
        return 1;
    }
    DashPlayFx(c);
    PST_TOOLS_DecayingPush(c, dt);
    PST_TOOLS_ManageEffects(c, dt, STATE_FX_RUNNING);
    return 0;
}

s32 PST_Func_DashUturnEnd(CreaturesMove_G* c, f32 dt, PCommand_Z&) {
    if (c->StateLeaving) return 0;
    if (c->StateFirstFrame) {
        PST_TOOLS_InitNormalState(c);
        PST_TOOLS_SetAnim(c, c->CurrentAnim == DashAnimBrakeRight ? DashAnimTurnRight : DashAnimTurnLeft);
        c->GetPersoHDir(c->StateWorkDir);
        c->SetMyPositionToFaceNow(c->FramePos - c->StateWorkDir, true, true);
        c->StateWorkTimer1 = PST_GETCURANIMDURATION(c);
    }
    if (DashOtherExits(c)) return c->CurrentState == FALL ? 0 : 1;
    PST_TOOLS_ResetHSpeed(c, dt);
    if (c->TimeInState > c->StateWorkTimer1) {
        PST_TOOLS_ChangeState(c, DASH);
        return 1;
    }
    PST_TOOLS_ManageEffects(c, dt, STATE_FX_RUNNING);
    return 0;
}

bool PST_TOOLS_IsSoundPlaying(CreaturesMove_G* c, s32 id) {
    if (gCreatureStateHooks.IsSoundPlaying) return gCreatureStateHooks.IsSoundPlaying(c, id);
    c->UpdateFastPtrs();
    return c->FastAgent && c->FastAgent->GetSoundIsPlaying(id);
}
