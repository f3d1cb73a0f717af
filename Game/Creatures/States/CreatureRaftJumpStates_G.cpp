// The jumps off a raft: RAFTEXITJUMP, taken from RAFT, and RAFTEXITDOUBLEJUMP, the second jump in
// the air after it. Both are flights of the dynamic-jump model; what sets them apart from the
// ordinary jumps is the raft: every frame, after the speed update (which rebuilds the horizontal
// speed from scratch), they add the velocity of a free raft close by, so that the creature keeps
// the raft's drift while it rises from it without the drift piling up; and the stick steers them
// only inside the level's raft-jump volumes (InRaftJumpZone). Elsewhere the creature rises
// straight up relative to the raft (JumpDir, the mover's DynJumpTarget, is zero).
#include "Engine/Anim/PlayAnim_Z.h"
#include "Engine/Core/Random_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Engine/Scene/Skel_Z.h"
#include "Game/Creatures/States/CreatureStates_G.h"
#include "Game/Services/GameParticleMgr_G.h"

namespace {
constexpr s32 RaftJumpAnim = 36;
constexpr s32 RaftJumpLand = 37;
constexpr s32 RaftDoubleAnim = 38;
constexpr s32 RaftDoubleLand = 39;
constexpr s32 RaftJumpSoundTakeOff = 11;
constexpr s32 RaftJumpSoundDouble = 4;
constexpr s32 RaftJumpSoundLand = 13;
constexpr s32 RaftJumpSoundCheat = 90;
// Height, length and speed factor of the run speed: parameters 1-3 and 4-6.
constexpr s32 RaftJumpParam = 1;
constexpr s32 RaftDoubleParam = 4;
constexpr f32 RaftJumpDamping = 0.1f;
constexpr s32 RaftJumpClingA = 79;
constexpr s32 RaftJumpClingB = 75;
constexpr s32 RaftDoubleFxBone = 70;
constexpr u32 RaftJumpBreakKind = 8;
constexpr u32 RaftJumpSwitchKind = 1;
constexpr s32 RaftJumpDusty = 10;
constexpr Name_Z RaftFxTakeOff("FX_Jump");
constexpr Name_Z RaftFxDouble("FX_DoubleJump");
constexpr Name_Z RaftFxLand("FX_Land");
constexpr Name_Z RaftFxLandDust("FX_LandDust");

bool RaftJumpOnGround(CreaturesMove_G* c) { return (c->GetMoveFlagsHigh() & STATE_MOVE_HIGH_GROUND_CONTACT) != 0; }

// The landing animation has played once: the owner's layer-0 time reached its length, or (an
// animation blended in reports its blend's time, one that loops wraps at its end) as long has
// passed since the landing started it (StateWorkValue1, the state's time then).
bool RaftJumpAnimOver(CreaturesMove_G* c, s32 anim) {
    PlayAnim_Z* p = c->FastAgent ? c->FastAgent->GetAnimPlayer() : nullptr;
    const f32 len = PST_TOOLS_GetAnimLength(c, anim, 0.0f);
    return (p ? p->GetCurTime(0) : 0.0f) >= len || c->TimeInState - c->StateWorkValue1 >= len;
}

void RaftJumpStartLanding(CreaturesMove_G* c, s32 anim) {
    PST_TOOLS_SetAnim(c, anim);
    c->StateWorkValue1 = c->TimeInState;
}

// The raft's drift, added once a frame after the speed update.
void RaftDrift(CreaturesMove_G* c) {
    Vec3f v;
    c->GetNearestRaftSpeed(v);
    c->SetTotalSpeed(c->TotalSpeed + Vec3f(v.x, 0.0f, v.z));
}

void RaftJumpStart(CreaturesMove_G* c, s32 p) {
    PST_TOOLS_DynamicJump(c, PST_TOOLS_GetParam(c, p), PST_TOOLS_GetParam(c, p + 1),
                          PST_TOOLS_GetParam(c, p + 2) * c->GetRunSpeed(), RaftJumpDamping, 0.0f);
}

// The edge cling: armed during the descent of a creature that may grab edges, never while the
// state's own landing animation plays.
void RaftJumpCling(CreaturesMove_G* c, s32 landAnim) {
    if (PST_TOOLS_CanGrab(c) && c->CurrentAnim != landAnim && c->StateWorkFlag2) {
        c->ClingBone1 = RaftJumpClingA;
        c->ClingBone2 = RaftJumpClingB;
        c->EnableMoveFlagsLow(STATE_MOVE_LOW_CLING);
    } else {
        c->DisableMoveFlagsLow(STATE_MOVE_LOW_CLING);
    }
}

// The ground tests of a landing; true when one changed the state.
bool RaftJumpGroundTests(CreaturesMove_G* c) {
    ColLineResult_Z cleared;
    if (PST_Tools_IsGlissadeUnder(c, cleared, true, 0.1f)) return PST_TOOLS_ChangeState(c, GLISMOVE) != 0;
    if (PST_Tools_IsGlissadeObjectUnder(c)) return PST_TOOLS_ChangeState(c, GLISMOVEONOBJECT) != 0;
    if (PST_Tools_IsSkidUnder(c)) return PST_TOOLS_ChangeState(c, SKIDWAIT) != 0;
    if (PST_Tools_IsSkickyUnder(c)) return PST_TOOLS_ChangeState(c, STICKYWAIT) != 0;
    return false;
}

void RaftJumpLandingEffect(CreaturesMove_G* c) {
    GameParticleMgr_G* fx = GameParticleMgr_G::Get();
    if (!fx || !c->FastNode) return;
    const Vec3f at = c->FastNode->GetWorldTranslation();
    const bool dusty = PST_Tools_GroundMaterial(c->GroundFlags) == RaftJumpDusty;
    fx->PlayParticle(dusty ? RaftFxLandDust : RaftFxLand, c->FastNode, true, &at, -1, nullptr);
}

void RaftJumpStopDoubleFx(CreaturesMove_G* c) {
    if (GameParticleMgr_G* fx = GameParticleMgr_G::Get()) fx->StopParticle(RaftFxDouble, c->FastNode, nullptr, -1);
}

void RaftJumpLandedMessage(CreaturesMove_G* c) {
    if (c->FastAgent) c->FastAgent->Send(STATE_MSG_LANDED, c->FastAgent, STATE_MSG_LANDED_VALUE);
}

// The cheat of the jump sound: the player's take-off also plays sound 90 at a drawn pitch.
void RaftJumpCheatSound(CreaturesMove_G* c) {
    if (!c->GetIsPlayerFlag() || !c->FastAgent) return;
    if (!gCreatureStateHooks.IsCheatOn || !gCreatureStateHooks.IsCheatOn(CHEAT_JUMP_SOUND)) return;
    const f32 pitch = 0.7f + 0.5f * Random();
    PST_TOOLS_PlaySound(c, RaftJumpSoundCheat);
    c->FastAgent->SetSoundPitchRatio(RaftJumpSoundCheat, pitch);
    if (gCreatureStateHooks.OnSoundPitch) gCreatureStateHooks.OnSoundPitch(c, RaftJumpSoundCheat, pitch);
}

void RaftJumpLeave(CreaturesMove_G* c) {
    c->DisableMoveFlagsLow(STATE_MOVE_LOW_CLING);
    c->StateWorkFlag2 = false;
}

// The speed of the frame: steered by the stick only inside a raft-jump volume.
void RaftJumpSpeed(CreaturesMove_G* c, f32 dt, s32 landAnim) {
    PST_TOOLS_UpdateDynamicJumpSpeed(c, dt, !c->InRaftJumpZone, false, c->CurrentAnim == landAnim);
    PST_TOOLS_ManageEffects(c, dt, STATE_FX_STILL);
    RaftDrift(c);
}
}  // namespace

s32 PST_Func_RaftExitJump(CreaturesMove_G* c, f32 dt, PCommand_Z& pad) {
    c->UpdateFastPtrs();
    if (c->StateLeaving) {
        RaftJumpLeave(c);
        return 0;
    }
    if (c->StateFirstFrame) {
        c->StartDebugJumpLength();
        PST_TOOLS_PlaySound(c, RaftJumpSoundTakeOff);
        RaftJumpCheatSound(c);
        c->StateWorkFlag2 = false;
        PST_TOOLS_InitNormalState(c);
        c->DisableMoveFlagsHigh(STATE_MOVE_HIGH_NORMAL_STATE);
        RaftJumpStart(c, RaftJumpParam);
        PST_TOOLS_SetAnim(c, RaftJumpAnim);
        c->DynJumpTarget = VEC3F_NULL;
        if (GameParticleMgr_G* fx = GameParticleMgr_G::Get(); fx && c->FastNode) {
            const Vec3f at = c->FastNode->GetWorldTranslation();
            const Quat rot(VEC3F_UP, c->GroundNormal);
            fx->PlayParticleOriented(RaftFxTakeOff, c->FastNode, true, &at, &rot);
        }
        RaftDrift(c);
        return 0;
    }
    RaftJumpCling(c, RaftJumpLand);
    if (PST_TOOLS_DoesGrab(c)) return PST_TOOLS_ChangeState(c, GRAB);
    const bool ground = RaftJumpOnGround(c);
    if (c->TimeInState > 0.1f) {
        if (!c->StateWorkFlag2 && c->EffectiveSpeed.y < 0.0f) c->StateWorkFlag2 = true;
        if (ground && c->CurrentAnim != RaftJumpLand) {
            if (RaftJumpGroundTests(c)) return 1;
            if (gCreatureStateHooks.BreakUnderPlayer) gCreatureStateHooks.BreakUnderPlayer(RaftJumpBreakKind, VEC3F_DOWN);
            RaftJumpStartLanding(c, RaftJumpLand);
            PST_TOOLS_PlaySound(c, RaftJumpSoundLand);
            RaftJumpLandedMessage(c);
            return 0;
        }
    }
    // Any press after the first frame, in the rise, the descent or the landing.
    if (c->FastAgent && c->FastAgent->HasDoubleJump() && pad.Button(PAD_JUMP).Pressed)
        return PST_TOOLS_ChangeState(c, RAFTEXITDOUBLEJUMP);
    if (PST_DoesImpactPlayer(c)) return PST_TOOLS_ChangeState(c, IMPACT);
    if (PST_DoesImpactEnemy(c)) return PST_TOOLS_ChangeState(c, IMPACTENEMIES);
    if (PST_TOOLS_CanGrabPole(c, pad, 0.3f)) return PST_TOOLS_ChangeState(c, POLEGRAB);
    if (c->TimeInState > 0.3f) {
        ColLineResult_Z cleared;
        if (PST_TOOLS_CanClimbWall(c, pad, cleared, true, false, VEC3F_NULL, 0.0f))
            return PST_TOOLS_ChangeState(c, WALLCLIMBLAND);
    }
    if (c->CurrentAnim == RaftJumpLand) {
        // Started anew on every frame of the landing animation.
        RaftJumpLandingEffect(c);
        if (pad.Button(PAD_JUMP).Pressed && c->FastAgent && c->FastAgent->HasJump()) return PST_TOOLS_ChangeState(c, JUMP);
        if (RaftJumpAnimOver(c, RaftJumpLand) || !ground) return PST_TOOLS_ChangeState(c, WAIT);
    }
    RaftJumpSpeed(c, dt, RaftJumpLand);
    return 0;
}

s32 PST_Func_RaftExitDoubleJump(CreaturesMove_G* c, f32 dt, PCommand_Z& pad) {
    c->UpdateFastPtrs();
    if (c->StateLeaving) {
        RaftJumpStopDoubleFx(c);
        RaftJumpLeave(c);
        return 0;
    }
    if (c->StateFirstFrame) {
        c->StartDebugJumpLength();
        PST_TOOLS_PlaySound(c, RaftJumpSoundDouble);
        c->StateWorkFlag2 = false;
        PST_TOOLS_InitNormalState(c);
        c->DisableMoveFlagsHigh(STATE_MOVE_HIGH_NORMAL_STATE);
        RaftJumpStart(c, RaftDoubleParam);
        if (c->FastNode) c->SetWatchTotalSpeed(c->FastNode->GetRotInWorld() * VEC3F_FRONT);
        PST_TOOLS_SetAnim(c, RaftDoubleAnim);
        PST_TOOLS_PlayFxAtBone(c, RaftFxDouble, RaftDoubleFxBone);
        RaftDrift(c);
        return 0;
    }
    const bool rolling = PST_TOOLS_IsRollingFromAnim(c);
    if (!rolling) {
        RaftJumpCling(c, RaftDoubleLand);
        ColLineResult_Z cleared;
        if (PST_TOOLS_CanClimbWall(c, pad, cleared, true, false, VEC3F_NULL, 0.0f))
            return PST_TOOLS_ChangeState(c, WALLCLIMBLAND);
    }
    if (PST_TOOLS_DoesGrab(c)) return PST_TOOLS_ChangeState(c, GRAB);
    if (PST_DoesImpactPlayer(c)) return PST_TOOLS_ChangeState(c, IMPACT);
    if (PST_DoesImpactEnemy(c)) return PST_TOOLS_ChangeState(c, IMPACTENEMIES);
    const bool ground = RaftJumpOnGround(c);
    if (c->TimeInState > 0.1f && !rolling) {
        if (!c->StateWorkFlag2 && c->EffectiveSpeed.y < 0.0f) c->StateWorkFlag2 = true;
        if (ground && c->CurrentAnim != RaftDoubleLand) {
            if (RaftJumpGroundTests(c)) return 1;
            RaftJumpLandingEffect(c);
            RaftJumpStopDoubleFx(c);
            if (gCreatureStateHooks.BreakUnderPlayer) gCreatureStateHooks.BreakUnderPlayer(RaftJumpBreakKind, VEC3F_DOWN);
            if (gCreatureStateHooks.SwitchUnderPlayer) gCreatureStateHooks.SwitchUnderPlayer(RaftJumpSwitchKind, VEC3F_DOWN);
            PST_TOOLS_PlaySound(c, RaftJumpSoundLand);
            RaftJumpLandedMessage(c);
            RaftJumpStartLanding(c, RaftDoubleLand);
            return 0;
        }
    }
    if (PST_TOOLS_CanGrabPole(c, pad, 0.3f)) return PST_TOOLS_ChangeState(c, POLEGRAB);
    if (c->CurrentAnim == RaftDoubleLand) {
        if (pad.Button(PAD_JUMP).Pressed && c->FastAgent && c->FastAgent->HasJump()) return PST_TOOLS_ChangeState(c, JUMP);
        if (!ground || RaftJumpAnimOver(c, RaftDoubleLand)) return PST_TOOLS_ChangeState(c, WAIT);
    }
    RaftJumpSpeed(c, dt, RaftDoubleLand);
    return 0;
}
