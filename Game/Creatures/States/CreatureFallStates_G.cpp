// What happens to a creature at the edge of the ground: FALL (no ground under the feet: air control,
// the late jump just after walking off an edge, the dangerous-fall overlay and the landing that
// picks RUN, WALK or WAIT by the speed), the hero's wobble at the edge of a drop (NEARFALL, with its
// three-probe test PST_TOOLS_NearFalling that the ground states ask every frame) and the hold while
// a repulsion pushes the hero off a repulsive object (REPULSED, with its test PST_TOOLS_IsRepulsed).
#include "Engine/Agents/MovingAgent_Z.h"
#include "Engine/Agents/ObjectThrow_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Game/Creatures/Creatures_G.h"
#include "Game/Creatures/CreatureFrameHooks_G.h"
#include "Game/Creatures/CreaturesMove_G.h"
#include "Game/Creatures/StateTools_G.h"
#include "Game/Creatures/States/CreatureStates_G.h"

namespace {
constexpr s32 FallAnimFall = 26;
constexpr s32 FallAnimDanger = 28;
constexpr s32 FallAnimWobble = 18;
constexpr s32 FallSoundLand = 13;
constexpr s32 FallSoundWobble = 36;
constexpr s32 FallMaterialDust = 10;
constexpr u32 FallEventHighDanger = 0x100;
constexpr f32 FallRunShare = 0.71f;
constexpr f32 FallWalkShare = 0.305f;
// The ground repulsions push the hero off: agent flags of a repulsive object, and of an object that
// repels only while it is carried.
constexpr u32 FallAgentRepulsive = 0x80000000u | 0x2u;
constexpr u32 FallAgentRepulsiveCarried = 0x01000000u;
// The probes of the edge test: height above the feet, step ahead, drop, wall reach.
constexpr f32 FallProbeLift = 0.1f;
constexpr f32 FallProbeAhead = 0.05f;
constexpr f32 FallProbeDrop = 0.2f;
constexpr f32 FallProbeWall = 0.1f;

constexpr const char* FallDustName = "FX_LandDust";

f32 FallHLen(const Vec3f& v) { return Sqrt(v.x * v.x + v.z * v.z); }

// A segment from o along the unit d hits the world (the creature left out).
bool FallProbe(CreaturesMove_G* c, const Vec3f& o, const Vec3f& d, f32 length) {
    const Segment_Z seg(o, d, length);
    ColLineResult_Z result;
    return c->GetCollisionLinesGround(seg, nullptr, nullptr, false, &result);
}

// The hits, the common exits of the three states.
bool FallHitExits(CreaturesMove_G* c) {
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

// The landing: dust over dusty ground, the heavy landing after a dangerous height, else the
// landing sound and message and the ground state the speed asks for.
void FallLand(CreaturesMove_G* c) {
    Creatures_G* owner = c->FastAgent;
    Node_Z* node = c->FastNode;
    if (PST_Tools_GroundMaterial(c->GroundFlags) == FallMaterialDust && node) {
        const Vec3f at = node->GetWorldTranslation();
        if (gCreatureFrameHooks.PlayParticle) gCreatureFrameHooks.PlayParticle(FallDustName, node, true, &at, -1);
    }
    if (PST_DoesImpactHeight(c)) {
        PST_TOOLS_ChangeState(c, IMPACTFALL);
        return;
    }
    PST_TOOLS_PlaySound(c, FallSoundLand);
    if (owner) owner->Send(STATE_MSG_LANDED, owner, STATE_MSG_LANDED_VALUE);
    const f32 s = FallHLen(c->WatchTotalSpeed);
    const f32 r = c->GetRunSpeed();
    if (s > FallRunShare * r)
        PST_TOOLS_ChangeState(c, RUN);
    else if (s > FallWalkShare * r)
        PST_TOOLS_ChangeState(c, WALK);
    else
        PST_TOOLS_ChangeState(c, WAIT);
}
}  // namespace

bool PST_TOOLS_NearFalling(CreaturesMove_G* c, f32, PCommand_Z& pad) {
    if (!c->GetIsPlayerFlag()) return false;
    if (c->TimeSinceState[WAIT] < 0.2f) return false;
    const f32 stick = Sqrt(pad.Stick.GetNorm2());
    if (stick > 0.95f && FallHLen(c->VerySmoothEffectiveSpeed) > 0.8f * c->GetRunSpeed()) return false;
    Vec3f dir(pad.Move.x, 0.0f, pad.Move.z);
    const f32 d2 = dir.GetNorm2();
    if (d2 <= 1e-6f)
        c->GetPersoHDir(dir);
    else
        dir = dir * (1.0f / Sqrt(d2));
    c->UpdateFastPtrs();
    const Vec3f front = c->FastNode ? c->FastNode->GetRotInWorld() * VEC3F_FRONT : VEC3F_FRONT;
    const Vec3f p = c->FramePos + Vec3f(0.0f, FallProbeLift, 0.0f);
    const Vec3f ahead = p + dir * FallProbeAhead;
    if (FallProbe(c, ahead, VEC3F_DOWN, FallProbeDrop)) return false;
    if (FallProbe(c, ahead + front * FallProbeAhead, VEC3F_DOWN, FallProbeDrop)) return false;
    return !FallProbe(c, p, dir, FallProbeWall);
}

bool PST_TOOLS_IsRepulsed(CreaturesMove_G* c) {
    if (!c->GetIsPlayerFlag()) return false;
    const f32 pushed = gCreatureStateHooks.RepulsedTimeOf ? gCreatureStateHooks.RepulsedTimeOf(c) : 0.0f;
    if (!(pushed > 0.0f)) return false;
    const Node_Z* ground = static_cast<const Node_Z*>(c->LineHitObject);
    Agent_Z* agent = ground ? static_cast<Agent_Z*>(ground->GetAgent().GetPtr()) : nullptr;
    if (!agent) return false;
    if (agent->HasFlag(FallAgentRepulsive)) return true;
    if (!agent->HasFlag(FallAgentRepulsiveCarried)) return false;
    MovingAgent_Z* moving = dynamic_cast<MovingAgent_Z*>(agent);
    ObjectThrow_Z* mover = moving ? dynamic_cast<ObjectThrow_Z*>(moving->GetObjectMove().GetPtr()) : nullptr;
    return mover && mover->Carrier.GetPtr();
}

s32 PST_Func_Fall(CreaturesMove_G* c, f32 dt, PCommand_Z& pad) {
    c->UpdateFastPtrs();
    if (c->StateLeaving) {
        if (c->FastAgent) c->FastAgent->ClearAnim(1, true);
        return 0;
    }
    if (c->StateFirstFrame) {
        PST_TOOLS_SetAnim(c, FallAnimFall);
        PST_TOOLS_InitNormalState(c);
        c->DisableMoveFlagsHigh(TOOL_HIGH_NORMAL_STATE);
        c->EventFlagsHigh &= ~FallEventHighDanger;
        c->StateWorkValue2 = c->FramePos.y;
        c->StateWorkInt = -1;
    } else if (c->FramePos.y > c->StateWorkValue2) {
        c->StateWorkValue2 = c->FramePos.y;
    }
    if (c->StateWorkInt == -1 && PST_DoesImpactHeight(c)) {
        c->EventFlagsHigh |= FallEventHighDanger;
        c->StateWorkInt = FallAnimDanger;
        if (c->FastAgent) c->FastAgent->SetAnim(FallAnimDanger, 1);
    }
    if (!PST_TOOLS_IsFalling(c, false)) {
        FallLand(c);
        return 1;
    }
    if (PST_DoesLandBall(c, pad)) {
        PST_TOOLS_ChangeState(c, LANDBALL);
        return 1;
    }
    if (FallHitExits(c)) return 1;
    if (c->TimeInState < PST_TOOLS_GetParam(c, STATE_PARAM_LATE_JUMP)) {
        if (PST_TOOLS_IsRepulsed(c)) {
            PST_TOOLS_ChangeState(c, REPULSED);
            return 1;
        }
        if (PST_DoesJump(c, pad)) {
            PST_TOOLS_ChangeState(c, JUMP);
            return 1;
        }
    }
    PST_TOOLS_UpdateJumpSpeed(c, dt, VEC3F_NULL, false);
    PST_TOOLS_ManageEffects(c, dt, STATE_FX_STILL);
    return 0;
}

s32 PST_Func_NearFall(CreaturesMove_G* c, f32 dt, PCommand_Z& pad) {
    c->UpdateFastPtrs();
    if (c->StateLeaving) {
        PST_TOOLS_StopSound(c, FallSoundWobble);
        return 0;
    }
    if (c->StateFirstFrame) {
        PST_TOOLS_InitNormalState(c);
        PST_TOOLS_SetAnim(c, FallAnimWobble);
        c->StateWorkTimer1 = PST_GETCURANIMDURATION(c);
        c->StateWorkFlag = false;
    }
    if (c->TimeInState > c->StateWorkTimer1) {
        PST_TOOLS_ChangeState(c, WAIT);
        return 1;
    }
    if (FallHitExits(c)) return 1;
    if (PST_TOOLS_DoesNotice(c, dt)) {
        PST_TOOLS_ChangeState(c, NOTICE);
        return 1;
    }
    PST_TOOLS_DoesLostObjective(c);
    if (PST_TOOLS_DoesNearAttack(c)) return PST_TOOLS_ChangeState(c, NEARATTACK);
    if (PST_TOOLS_DoesAttackBounce(c)) return PST_TOOLS_ChangeState(c, ATTACKBOUNCE);
    if (PST_TOOLS_DoesAttackThrow(c)) return PST_TOOLS_ChangeState(c, ATTACKTHROW);
    if (PST_TOOLS_DoesAttackCharge(c)) return PST_TOOLS_ChangeState(c, ATTACKCHARGE);
    if (PST_TOOLS_DoesAttackThief(c)) return PST_TOOLS_ChangeState(c, ATTACKTHIEF);
    if (PST_TOOLS_DoesPunch(c, pad)) {
        PST_TOOLS_ChangeState(c, PUNCH);
        return 1;
    }
    ColLineResult_Z result;
    if (c->LineHitObject && PST_Tools_IsGlissadeUnder(c, result, true, 0.1f)) return PST_TOOLS_ChangeState(c, GLISMOVE);
    if (PST_Tools_IsGlissadeObjectUnder(c)) return PST_TOOLS_ChangeState(c, GLISMOVEONOBJECT);
    if (PST_Tools_IsSkidUnder(c)) return PST_TOOLS_ChangeState(c, SKIDWAIT);
    if (PST_Tools_IsSkickyUnder(c)) return PST_TOOLS_ChangeState(c, STICKYWAIT);
    if (PST_TOOLS_CheckCarryObject(c, pad) == 0) {
        PST_TOOLS_ChangeState(c, CARRYSTART);
        return 1;
    }
    if (PST_TOOLS_IsRepulsed(c)) {
        PST_TOOLS_ChangeState(c, REPULSED);
        return 1;
    }
    if (PST_DoesJump(c, pad)) {
        PST_TOOLS_ChangeState(c, JUMP);
        return 1;
    }
    if (PST_TOOLS_IsFalling(c, true)) {
        PST_TOOLS_ChangeState(c, FALL);
        return 0;
    }
    if (PST_DoesSmelloSearch(c, dt, pad)) {
        PST_TOOLS_ChangeState(c, SMELLOSEARCH);
        return 1;
    }
    if (c->TimeInState > 0.1f && !c->StateWorkFlag) {
        PST_TOOLS_PlaySound(c, FallSoundWobble);
        c->StateWorkFlag = true;
    }
    if (pad.Stick.GetNorm2() > 0.95f * 0.95f) {
        PST_TOOLS_ChangeState(c, WAIT);
        return 1;
    }
    PST_TOOLS_ResetHSpeed(c, dt);
    PST_TOOLS_ManageEffects(c, dt, STATE_FX_STILL);
    return 0;
}

s32 PST_Func_Repulsed(CreaturesMove_G* c, f32 dt, PCommand_Z& pad) {
    if (c->StateLeaving) return 0;
    if (c->StateFirstFrame) {
        PST_TOOLS_InitNormalState(c);
        PST_TOOLS_SetAnim(c, FallAnimWobble);
    }
    if (FallHitExits(c)) return 1;
    if (c->TimeInState > 2.0f && PST_DoesJump(c, pad)) {
        PST_TOOLS_ChangeState(c, JUMP);
        return 1;
    }
    if (c->LineHitObject && !PST_TOOLS_IsRepulsed(c)) {
        PST_TOOLS_ChangeState(c, WAIT);
        return 1;
    }
    if (c->TimeInState > 3.0f) {
        PST_TOOLS_ChangeState(c, DEGAGJUMP);
        return 1;
    }
    PST_TOOLS_ResetHSpeed(c, dt);
    PST_TOOLS_ManageEffects(c, dt, STATE_FX_STILL);
    return 0;
}
