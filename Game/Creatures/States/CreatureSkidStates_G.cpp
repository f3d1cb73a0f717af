// Skid ground (surface kind 5): the player's creature skates on it with almost no grip. Its motion
// is a velocity the states integrate themselves (gravity, friction proportional to the velocity, a
// push along the stick), kept through the skid jump and its double jump. Other creatures, and a
// player character with the kitchen boy's ability (HasFenworth), never skid.
//
// Field names of the core: the highest height of a jump is StateWorkValue2 (the fall-height test
// reads it), the dangerous-fall overlay id StateWorkInt, the descent flag StateWorkFlag2, "the
// landing handled" JumpAnimFlag, the next ground contact's animation LandingAnim, the edge-cling
// bones ClingBone1 / ClingBone2, the height above the ground GroundWork2.
#include <cmath>

#include "Engine/Core/Random_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Game/Creatures/States/CreatureStates_G.h"
#include "Game/Services/GameParticleMgr_G.h"

namespace {
constexpr s32 SkidAnimIdle = 236;
constexpr s32 SkidAnimSkate = 237;
constexpr s32 SkidAnimJump = 238;
constexpr s32 SkidAnimJumpLand = 239;
constexpr s32 SkidAnimDouble = 240;
constexpr s32 SkidAnimDoubleLand = 241;
constexpr s32 SkidAnimDanger = 28;
constexpr s32 SkidSoundJump = 11;
constexpr s32 SkidSoundCheat = 90;
constexpr s32 SkidSoundDouble = 4;
constexpr s32 SkidSoundLand = 13;
// The SkidParam values are indices handed to PST_TOOLS_GetParam, not quantities; the friction,
// pushes, gravity and take-off speed are looked up each time they are used.
constexpr s32 SkidParamFriction = 70;
constexpr s32 SkidParamGroundPush = 71;
constexpr s32 SkidParamGravity = 72;
constexpr s32 SkidParamAirPush = 73;
constexpr s32 SkidParamAnimGrowth = 74;
constexpr s32 SkidParamTakeOff = 75;
constexpr s32 SkidClingBoneA = 79;
constexpr s32 SkidClingBoneB = 75;
constexpr s32 SkidFxBone = 70;
constexpr f32 SkidRemarkTime = 360.0f;
constexpr f32 SkidSmoothBase = 1.2f;
// Added to the vertical speed the creature already has, not set in its place.
constexpr f32 SkidDoubleBoost = 0.5f;
// Movement flags, high word: the contact bits of the collision pass (ground under the feet,
// pushed back, ground accepted).
constexpr u32 SkidHighContacts = 0x800u | 0x2000u | 0x4000u;
constexpr Name_Z SkidFxDouble("FX_DoubleJump");

f32 SkidLen(const Vec3f& v) { return std::sqrt(v * v); }
f32 SkidHeight(CreaturesMove_G* c) { return c->FastAgent ? c->FastAgent->GetPersoHeight() : 0.0f; }
bool SkidGround(CreaturesMove_G* c) { return (c->GetMoveFlagsHigh() & STATE_MOVE_HIGH_GROUND_CONTACT) != 0; }

// Without an animation player the time reads as 0, so the test then passes only for a length of 0
// or less.
bool SkidAnimOver(CreaturesMove_G* c, s32 anim) {
    PlayAnim_Z* p = c->FastAgent ? c->FastAgent->GetAnimPlayer() : nullptr;
    return (p ? p->GetCurTime(0) : 0.0f) >= PST_TOOLS_GetAnimLength(c, anim, 0.0f);
}

// One frame of the skid velocity: gravity, friction, the stick's push of strength k.
void SkidPhysics(CreaturesMove_G* c, f32 dt, f32 k) {
    // A reference into the creature: the states hold the same field as their own s, so they see
    // the new velocity as soon as this returns.
    Vec3f& s = c->StateVelocity;
    // Friction acts on all three axes and uses the velocity from before this step. A steady push
    // therefore levels off where friction balances it: with friction 2 and a push of 10 the speed
    // tends to 5. A fall likewise tends to gravity divided by friction.
    c->StateAccel = Vec3f(0.0f, -PST_TOOLS_GetParam(c, SkidParamGravity), 0.0f) -
                    s * PST_TOOLS_GetParam(c, SkidParamFriction) + c->RunForce * k;
    s += c->StateAccel * dt;
}

// The dangerous-fall overlay, started once when the fall turns dangerous.
void SkidDangerOverlay(CreaturesMove_G* c) {
    // StateWorkInt is -1 until the overlay has started. Both jump states reset it on their first
    // frame, and without that reset a later dangerous fall would set neither the event flag nor
    // the overlay.
    if (c->StateWorkInt != -1 || !PST_DoesImpactHeight(c)) return;
    c->EventFlagsHigh |= STATE_EVENT_HIGH_DANGEROUS_FALL;
    c->StateWorkInt = SkidAnimDanger;
    // Layer 1 leaves the jump's own animation running on layer 0. The jump states clear this layer
    // when they are left.
    if (c->FastAgent) c->FastAgent->SetAnim(SkidAnimDanger, 1);
}

void SkidLanded(CreaturesMove_G* c) {
    if (c->FastAgent) c->FastAgent->Send(STATE_MSG_LANDED, c->FastAgent, STATE_MSG_LANDED_VALUE);
    PST_TOOLS_PlaySound(c, SkidSoundLand);
}

void SkidCheatSound(CreaturesMove_G* c) {
    if (!c->GetIsPlayerFlag() || !c->FastAgent) return;
    if (!gCreatureStateHooks.IsCheatOn || !gCreatureStateHooks.IsCheatOn(CHEAT_JUMP_SOUND)) return;
    // With Random() at 0.5 the pitch ratio is 0.95.
    const f32 pitch = 0.7f + 0.5f * Random();
    PST_TOOLS_PlaySound(c, SkidSoundCheat);
    c->FastAgent->SetSoundPitchRatio(SkidSoundCheat, pitch);
    if (gCreatureStateHooks.OnSoundPitch) gCreatureStateHooks.OnSoundPitch(c, SkidSoundCheat, pitch);
}
}  // namespace

// Accepts null. The fast pointers are refreshed before FastAgent is read, and a creature whose
// LineHitObject is null counts as not on skid ground, whatever the surface kind.
bool PST_Tools_IsSkidUnder(CreaturesMove_G* c) {
    if (!c) return false;
    c->UpdateFastPtrs();
    if (!c->FastAgent || !c->GetIsPlayerFlag() || c->FastAgent->HasFenworth()) return false;
    return c->LineHitObject != nullptr && PST_Tools_GroundSurfaceKind(c) == SURFACE_KIND_SKID;
}

// Covers both standing and skating: the stick only switches the animation, while the velocity is
// integrated the same way in both cases.
s32 PST_Func_SkidWait(CreaturesMove_G* c, f32 dt, PCommand_Z& pad) {
    c->UpdateFastPtrs();
    if (c->StateLeaving) return 0;
    Vec3f& s = c->StateVelocity;
    if (c->StateFirstFrame) {
        PST_TOOLS_InitNormalState(c);
        c->StateAccel = VEC3F_NULL;
        // The skid starts from the smoothed motion with its vertical part dropped, so a landing
        // does not carry its fall speed in: (3, -5, 1) becomes (3, 0, 1).
        s = Vec3f(c->VerySmoothEffectiveSpeed.x, 0.0f, c->VerySmoothEffectiveSpeed.z);
        PST_TOOLS_SetAnim(c, SkidAnimIdle);
    }
    // Eases the integrated velocity toward EffectiveSpeed before this frame's forces are added,
    // which keeps the two from drifting apart.
    s = PST_Tools_SmoothToward(s, c->EffectiveSpeed, SkidSmoothBase, dt);
    if (!PST_Tools_IsSkidUnder(c)) return PST_TOOLS_ChangeState(c, WAIT);
    // The smell request holds the creature's push for the frame.
    const bool smelling = PST_DoesSmelloSearch(c, dt, pad);
    // A push of 0 removes only the stick's share; gravity and friction still act, so the creature
    // keeps sliding while it smells.
    SkidPhysics(c, dt, smelling ? 0.0f : PST_TOOLS_GetParam(c, SkidParamGroundPush));
    c->SetTotalSpeed(s);
    if (SkidLen(c->RunForce) > 0.1f) {
        if (c->CurrentAnim != SkidAnimSkate) PST_TOOLS_SetAnim(c, SkidAnimSkate);
        // Pushing against the motion skates faster.
        const f32 d = s * c->RunForce;
        // d is negative when the stick opposes the motion: d = -2 with a growth of 0.1 plays at
        // 1.2 times the speed. Pushing along the motion stays at 1.
        PST_TOOLS_SetAnimSpeed(c, d < 0.0f ? 1.0f - d * PST_TOOLS_GetParam(c, SkidParamAnimGrowth) : 1.0f);
        // The watch speed is the stick's push here, whereas the jumps pass the velocity itself.
        c->SetWatchTotalSpeed(c->RunForce);
    } else {
        if (PST_DoesSmelloSearch(c, dt, pad)) return PST_TOOLS_ChangeState(c, SMELLOSEARCH);
        // The idle skate keeps the speed the last push left.
        if (c->CurrentAnim != SkidAnimIdle) {
            c->AnimSpeedFactor = c->AnimSpeed;
            PST_TOOLS_SetAnim(c, SkidAnimIdle);
        }
    }
    if (c->GetIsPlayerFlag() && c->TimeInState > SkidRemarkTime) c->WantGroupDialog(NO_EVENTName);
    if (PST_DoesSmelloSearch(c, dt, pad)) return PST_TOOLS_ChangeState(c, SMELLOSEARCH);
    // Zero is the result that starts carrying; other values go on to the tests below.
    if (PST_TOOLS_CheckCarryObject(c, pad) == 0) return PST_TOOLS_ChangeState(c, CARRYSTART);
    if (PST_DoesImpactPlayer(c)) return PST_TOOLS_ChangeState(c, IMPACT);
    if (pad.Button(PAD_JUMP).Pressed) {
        // Must be written before the change: SKIDJUMP does not set a velocity on entry but goes on
        // integrating this one. Only the vertical part is replaced, so the slide carries into the
        // jump.
        s.y = PST_TOOLS_GetParam(c, SkidParamTakeOff);
        return PST_TOOLS_ChangeState(c, SKIDJUMP);
    }
    return 0;
}

// Does nothing and requests no other state; skating under the stick is handled in
// PST_Func_SkidWait.
s32 PST_Func_SkidRun(CreaturesMove_G*, f32, PCommand_Z&) { return 0; }

// Flight and landing share this state, and CurrentAnim tells them apart: once it is
// SkidAnimJumpLand, the landing block returns before the contact tests, so the landing is not
// started twice.
s32 PST_Func_SkidJump(CreaturesMove_G* c, f32 dt, PCommand_Z& pad) {
    c->UpdateFastPtrs();
    if (c->StateLeaving) {
        if (c->FastAgent) c->FastAgent->ClearAnim(1, true);
        // Restores the flag cleared on entry. PST_Func_SkidDoubleJump clears it again on its own
        // first frame.
        c->EnableMoveFlagsHigh(STATE_MOVE_HIGH_NORMAL_STATE);
        return 0;
    }
    Vec3f& s = c->StateVelocity;
    const bool first = c->StateFirstFrame;
    if (first) {
        PST_TOOLS_InitNormalState(c);
        c->DisableMoveFlagsHigh(STATE_MOVE_HIGH_NORMAL_STATE);
        PST_TOOLS_SetAnim(c, SkidAnimJump);
        c->EventFlagsHigh &= ~STATE_EVENT_HIGH_DANGEROUS_FALL;
        // The peak starts at the entry height and only rises: entering at 2 and climbing to 5
        // leaves 5 here during the descent.
        c->StateWorkValue2 = c->FramePos.y;
        PST_TOOLS_PlaySound(c, SkidSoundJump);
        c->StateWorkInt = -1;
        SkidCheatSound(c);
    } else if (c->FramePos.y > c->StateWorkValue2) {
        c->StateWorkValue2 = c->FramePos.y;
    }
    SkidDangerOverlay(c);
    SkidPhysics(c, dt, PST_TOOLS_GetParam(c, SkidParamAirPush));
    c->SetWatchTotalSpeed(s);
    c->SetTotalSpeed(s);
    // The first frame is excluded so that the press that began the jump cannot also trigger the
    // double jump. The creature must also be higher than 0.3 of its height, 0.45 for one 1.5 tall,
    // and its fall must not yet be dangerous.
    if (c->FastAgent && c->FastAgent->HasDoubleJump() && !first && pad.Button(PAD_JUMP).Pressed &&
        !PST_DoesImpactHeight(c) && c->GroundWork2 > 0.3f * SkidHeight(c)) {
        // A rise at 2 becomes 2.5 and a fall at -3 becomes -2.5, so a late press slows the fall
        // rather than reversing it. The total speed was already set above, so the boost first
        // shows in the next state.
        s.y += SkidDoubleBoost;
        return PST_TOOLS_ChangeState(c, SKIDDOUBLEJUMP);
    }
    if (PST_DoesImpactPlayer(c)) return PST_TOOLS_ChangeState(c, IMPACT);
    if (c->CurrentAnim == SkidAnimJumpLand) {
        const bool skid = PST_Tools_IsSkidUnder(c);
        // Tested before the animation's end, so a press at any moment of the landing chains into a
        // new skid jump with the horizontal velocity kept.
        if (skid && pad.Button(PAD_JUMP).Pressed) {
            s.y = PST_TOOLS_GetParam(c, SkidParamTakeOff);
            return PST_TOOLS_ChangeState(c, SKIDJUMP);
        }
        if (!skid) return PST_TOOLS_ChangeState(c, WAIT);
        if (SkidAnimOver(c, SkidAnimJumpLand)) return PST_TOOLS_ChangeState(c, SKIDWAIT);
        return 0;
    }
    // The delay keeps a ground contact left from the take-off from counting as a landing. A
    // dangerous fall is tested ahead of the ordinary landing, which waits until 0.25 s.
    if (c->TimeInState > 0.1f && SkidGround(c) && PST_DoesImpactHeight(c)) return PST_TOOLS_ChangeState(c, IMPACTFALL);
    // Any one of the three contact bits is enough here, while SkidGround looks at the ground
    // contact flag alone.
    if (c->TimeInState > 0.25f && (c->GetMoveFlagsHigh() & SkidHighContacts)) {
        if (!PST_Tools_IsSkidUnder(c)) return PST_TOOLS_ChangeState(c, WAIT);
        PST_TOOLS_SetAnim(c, SkidAnimJumpLand);
        PST_TOOLS_PlaySound(c, SkidSoundLand);
        if (c->FastAgent) c->FastAgent->Send(STATE_MSG_LANDED, c->FastAgent, STATE_MSG_LANDED_VALUE);
    }
    return 0;
}

// Unlike the skid jump, this state integrates at its very end, so a frame that returns earlier
// leaves the velocity as it was.
s32 PST_Func_SkidDoubleJump(CreaturesMove_G* c, f32 dt, PCommand_Z& pad) {
    c->UpdateFastPtrs();
    if (c->StateLeaving) {
        if (GameParticleMgr_G* fx = GameParticleMgr_G::Get()) fx->StopParticle(SkidFxDouble, c->FastNode, nullptr, -1);
        c->DisableMoveFlagsLow(STATE_MOVE_LOW_CLING);
        c->StateWorkFlag2 = false;
        if (c->FastAgent) c->FastAgent->ClearAnim(1, true);
        return 0;
    }
    Vec3f& s = c->StateVelocity;
    if (c->StateFirstFrame) {
        PST_TOOLS_PlaySound(c, SkidSoundDouble);
        c->EventFlagsHigh &= ~STATE_EVENT_HIGH_DANGEROUS_FALL;
        // Cleared here so that SkidLanded runs at most once per double jump.
        c->JumpAnimFlag = false;
        c->StateWorkValue2 = c->FramePos.y;
        c->StateWorkFlag2 = false;
        c->DisableMoveFlagsHigh(STATE_MOVE_HIGH_NORMAL_STATE);
        c->StateWorkInt = -1;
        PST_TOOLS_SetAnim(c, SkidAnimDouble);
        PST_TOOLS_PlayFxAtBone(c, SkidFxDouble, SkidFxBone);
        return 0;
    }
    if (c->FramePos.y > c->StateWorkValue2) c->StateWorkValue2 = c->FramePos.y;
    SkidDangerOverlay(c);
    // While the roll animation plays, the cling, wall and landing steps are all skipped.
    const bool rolling = PST_TOOLS_IsRollingFromAnim(c);
    if (!rolling) {
        // Clinging needs the descent flag and ends with the landing animation. The other branch
        // clears the flag again, so it does not outlast its conditions from one frame to the next.
        if (PST_TOOLS_CanGrab(c) && c->CurrentAnim != SkidAnimDoubleLand && c->StateWorkFlag2) {
            c->ClingBone1 = SkidClingBoneA;
            c->ClingBone2 = SkidClingBoneB;
            c->EnableMoveFlagsLow(STATE_MOVE_LOW_CLING);
        } else {
            c->DisableMoveFlagsLow(STATE_MOVE_LOW_CLING);
        }
        ColLineResult_Z cleared;
        if (PST_TOOLS_CanClimbWall(c, pad, cleared, true, false, VEC3F_NULL, 0.0f))
            return PST_TOOLS_ChangeState(c, WALLCLIMBLAND);
    }
    if (PST_TOOLS_DoesGrab(c)) return PST_TOOLS_ChangeState(c, GRAB);
    if (PST_DoesImpactPlayer(c)) return PST_TOOLS_ChangeState(c, IMPACT);
    if (PST_DoesImpactEnemy(c)) return PST_TOOLS_ChangeState(c, IMPACTENEMIES);
    const bool ground = SkidGround(c);
    if (c->TimeInState > 0.1f && !rolling) {
        // Latched: once the creature has moved downward the flag stays set until the state is
        // left. The cling test above has already run, so it sees the change on the next frame.
        if (!c->StateWorkFlag2 && c->EffectiveSpeed.y < 0.0f) c->StateWorkFlag2 = true;
        if (c->CurrentAnim != SkidAnimDoubleLand) {
            c->LandingAnim = SkidAnimDoubleLand;
            if (ground) {
                // The frame that touches down only switches the animation; the surface tests below
                // run from the next frame on.
                PST_TOOLS_SwitchAnimSmoothNoLag(c, SkidAnimDoubleLand, 0.1f);
                return 0;
            }
        }
        if (c->CurrentAnim == SkidAnimDoubleLand && ground) {
            ColLineResult_Z cleared;
            // The order decides: a dangerous fall wins over every surface. Only a landing that
            // none of these tests claims goes on to SkidLanded.
            if (PST_DoesImpactHeight(c)) return PST_TOOLS_ChangeState(c, IMPACTFALL);
            if (PST_Tools_IsGlissadeUnder(c, cleared, true, 0.1f)) return PST_TOOLS_ChangeState(c, GLISMOVE);
            if (PST_Tools_IsGlissadeObjectUnder(c)) return PST_TOOLS_ChangeState(c, GLISMOVEONOBJECT);
            if (PST_Tools_IsSkidUnder(c)) return PST_TOOLS_ChangeState(c, SKIDWAIT);
            if (PST_Tools_IsSkickyUnder(c)) return PST_TOOLS_ChangeState(c, STICKYWAIT);
        }
        if (!c->JumpAnimFlag && ground) {
            SkidLanded(c);
            c->JumpAnimFlag = true;
            return 0;
        }
    }
    if (PST_DoesLandBall(c, pad)) return PST_TOOLS_ChangeState(c, LANDBALL);
    if (PST_TOOLS_CanGrabPole(c, pad, 0.3f)) return PST_TOOLS_ChangeState(c, POLEGRAB);
    if (c->CurrentAnim == SkidAnimDoubleLand) {
        // Skid ground has already left through SKIDWAIT, so this press starts the ordinary JUMP
        // and not another skid jump.
        if (pad.Button(PAD_JUMP).Pressed && c->FastAgent && c->FastAgent->HasJump()) return PST_TOOLS_ChangeState(c, JUMP);
        if (SkidLen(c->RunForce) > 0.3f) return PST_TOOLS_ChangeState(c, WALK);
        if (!ground) return PST_TOOLS_ChangeState(c, WAIT);
        if (SkidAnimOver(c, SkidAnimDoubleLand)) return PST_TOOLS_ChangeState(c, WAIT);
    }
    SkidPhysics(c, dt, PST_TOOLS_GetParam(c, SkidParamAirPush));
    c->SetWatchTotalSpeed(s);
    c->SetTotalSpeed(s);
    return 0;
}
