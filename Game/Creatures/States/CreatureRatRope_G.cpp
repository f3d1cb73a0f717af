// Ropes: the position model every rope and beam state shares (which rope, the fraction along it,
// the stand point on top of it), walking along a rope with the stick (wrap, blocked ends, falling
// off an open end, walls), facing along it, the sideways balance, the timed parabolic link that
// carries a creature from the air onto a point, and the ten rope states.
//
// Every rope and beam state resolves its rope through the typed handle first: a state set by name
// (a cutscene script) or a rope deleted meanwhile finds none, and the creature falls (FALL, the
// catch delay set) instead of reading a rope that is not there.
#include <cmath>

#include "Engine/Agents/AnimatedAgent_Z.h"
#include "Engine/Anim/PlayAnim_Z.h"
#include "Engine/Core/Random_Z.h"
#include "Engine/Core/Trigo_Z.h"
#include "Engine/World/ColSphereResult_Z.h"
#include "Game/Creatures/States/CreatureStates_G.h"
#include "Game/Creatures/ObjRopes_G.h"

namespace {
constexpr s32 RopeAnimLand = 65;
constexpr s32 RopeAnimLandJump = 66;
constexpr s32 RopeAnimLandJumpEnd = 67;
constexpr s32 RopeAnimWait = 68;
constexpr s32 RopeAnimWalk = 69;
constexpr s32 RopeAnimUturn = 70;
constexpr s32 RopeAnimWobble = 71;
constexpr s32 RopeAnimFallLeft = 72;
constexpr s32 RopeAnimFallRight = 73;
constexpr s32 RopeAnimAggrip = 74;
constexpr s32 RopeAnimUpAggrip = 75;
constexpr s32 RopeSoundLand = 94;
constexpr s32 RopeSoundJumpOn = 98;
// The wobble plays on the owner's animation layer 1.
constexpr s32 RopeWobbleLayer = 1;
// The time before a creature that fell off may catch a rope again, and its downward speed.
constexpr f32 RopeFallCatchDelay = 0.3f;
constexpr f32 RopeFallSpeed = -0.8f;
// The never-upright kick of the balance.
constexpr f32 RopeLeanKick = 0.08f;
// The recovery eases the lean back at this base per 0.033 s.
constexpr f32 RopeRecoverBase = 1.2f;
constexpr f32 RopeRecoverStep = 0.033f;
// The link's apex lies this many heights above the higher of its ends.
constexpr f32 RopeLinkApex = 0.8f;
// The catch's load on the rope, and how long it lasts.
constexpr f32 RopeCatchLoad = 2.0f;
constexpr f32 RopeCatchLoadTime = 0.5f;
constexpr f32 RopeAggripApproach = 0.1f;
constexpr f32 RopeRemarkTime = 360.0f;
// The stick's limits: pushed at all, forward on a rope, back on a rope.
constexpr f32 RopeStickPushed = 0.5f;
constexpr f32 RopeStickForward = 0.707f;
constexpr f32 RopeStickBack = -0.8f;
constexpr f32 RopeStepForward = 0.1f;

f32 RopeStickLength(const CreaturesMove_G* c) { return std::sqrt(c->RunForce * c->RunForce); }

Vec3f RopeHDir(CreaturesMove_G* c) {
    Vec3f h(0, 0, 1);
    c->GetPersoHDir(h);
    return h;
}

f32 RopeHeight(CreaturesMove_G* c) { return c->FastAgent ? c->FastAgent->GetPersoHeight() : 0.0f; }

// The rope point at the creature's fraction; false when there is none.
bool RopeInfo(CreaturesMove_G* c, ObjRopes_G* rope, ColRopeInfo_G& info) {
    return rope && rope->GetRopePos(c->RopeParam(), info, c->RopeMargin()) != 0;
}

// The rope's up at the point: perpendicular to the rope in the vertical plane through it.
Vec3f RopeSquareUp(const Vec3f& t) {
    const Vec3f n = (t ^ VEC3F_UP) ^ t;
    const f32 l2 = n * n;
    return l2 > 1e-6f ? n * (1.0f / std::sqrt(l2)) : n;
}

void RopeFlags(CreaturesMove_G* c, bool on) {
    c->OnRope = on;
    c->StateCollisionFlags[0] = c->StateCollisionFlags[1] = on;
}

void RopeClear800(CreaturesMove_G* c) { c->Flags &= ~static_cast<u64>(STATE_MOVE_LOW_ROPE_JUMPED); }

bool RopeAnimDone(CreaturesMove_G* c, s32 anim) {
    PlayAnim_Z* p = c->FastAgent ? c->FastAgent->GetAnimPlayer() : nullptr;
    const f32 t = p ? p->GetCurTime(0) : 0.0f;
    return t >= PST_TOOLS_GetAnimLength(c, anim, 0.0f);
}

f32 RopeAnimTime(CreaturesMove_G* c) {
    PlayAnim_Z* p = c->FastAgent ? c->FastAgent->GetAnimPlayer() : nullptr;
    return p ? p->GetCurTime(0) : 0.0f;
}

// The hit test: the rope dropped, then IMPACT.
bool RopeHit(CreaturesMove_G* c) {
    if (!PST_DoesImpactPlayer(c)) return false;
    c->SetCurrentRope(nullptr);
    PST_TOOLS_ChangeState(c, IMPACT);
    return true;
}

// The jump test: never on the state's first frame (the press that jumped onto the rope).
bool RopeJump(CreaturesMove_G* c, PCommand_Z& pad) {
    if (c->StateFirstFrame || !pad.Button(PAD_JUMP).Pressed) return false;
    c->SetCurrentRope(nullptr);
    PST_TOOLS_ChangeState(c, JUMP);
    return true;
}

void RopeFirstOn(CreaturesMove_G* c, s32 anim) {
    c->OnRope = true;
    PST_TOOLS_InitNormalState(c);
    PST_TOOLS_SetAnim(c, anim);
}
}  // namespace

// ---- the position model ----

ObjRopes_G* PST_Tools_GetRope(CreaturesMove_G* c) {
    if (!c || c->CurrentRopeHdl == 0) return nullptr;
    ObjRopes_G* rope = c->CurrentRopeHdl;
    return rope && static_cast<void*>(rope) == c->CurrentRope ? rope : nullptr;
}

ObjRopes_G* PST_Tools_RopeOrFall(CreaturesMove_G* c) {
    c->UpdateFastPtrs();
    ObjRopes_G* rope = PST_Tools_GetRope(c);
    // A rope without two points has no point at any fraction: no rope to stand on.
    if (rope && rope->GetPointCount() >= 2) {
        // A fraction outside the rope (NaN included) is brought back onto it.
        f32& t = c->RopeParam();
        if (!(t >= 0.0f)) t = 0.0f;
        if (t > 1.0f) t = 1.0f;
        return rope;
    }
    c->SetCurrentRope(nullptr);
    c->RopeCatchDelay() = RopeFallCatchDelay;
    PST_TOOLS_ChangeState(c, FALL);
    return nullptr;
}

bool PST_Tools_RopeStandPoint(CreaturesMove_G* c, Vec3f& point, Vec3f* tangent) {
    ObjRopes_G* rope = PST_Tools_GetRope(c);
    ColRopeInfo_G info;
    if (!RopeInfo(c, rope, info)) return false;
    point = info.Pos + VEC3F_UP * rope->Radius;
    if (tangent) *tangent = info.Dir;
    return true;
}

Vec3f PST_Tools_RopeUp(CreaturesMove_G* c) {
    Vec3f p, t;
    if (!PST_Tools_RopeStandPoint(c, p, &t)) return VEC3F_UP;
    return RopeSquareUp(t);
}

s32 PutPersoOnRope(CreaturesMove_G* c) {
    Vec3f p;
    if (PST_Tools_RopeStandPoint(c, p, nullptr)) c->SetMyPos(p, true, true, true);
    return 1;
}

s32 MovePlayerOnRope(CreaturesMove_G* c, f32 dt, f32 speed, bool turnBackToState, MOVE_STATES backState) {
    ObjRopes_G* rope = PST_Tools_GetRope(c);
    if (!rope) return 0;
    // 1. The stick idle.
    if (RopeStickLength(c) <= RopeStickPushed) return 0;
    // 2. Not pushing forward.
    const Vec3f h = RopeHDir(c);
    if (c->RunForce * h <= RopeStepForward) {
        if (turnBackToState) PST_TOOLS_ChangeState(c, backState);
        return 1;
    }
    // 3. The step, the way the creature faces. A rope of no length gives no step.
    const f32 old = c->RopeParam();
    ColRopeInfo_G info;
    if (!RopeInfo(c, rope, info)) return 1;
    if (!(rope->Length > 1e-6f)) return 1;
    const f32 delta = speed * dt / rope->Length;
    f32& t = c->RopeParam();
    // 4. Along the tangent or against it; a looped rope wraps.
    if (info.Dir * h > 0.0f) {
        t += delta;
        if (t > 1.0f && rope->Looped) t -= 1.0f;
    } else {
        t -= delta;
        if (t < 0.0f && rope->Looped) t += 1.0f;
    }
    // 5. Blocked ends.
    if (t < 0.0f && rope->BlockAtStart) t = 0.0f;
    if (t > 1.0f && rope->BlockAtEnd) t = 1.0f;
    // 6. Off an open end: the creature falls.
    if (!RopeInfo(c, rope, info)) {
        c->SetCurrentRope(nullptr);
        c->RopeCatchDelay() = RopeFallCatchDelay;
        c->SetTotalSpeed(Vec3f(0.0f, RopeFallSpeed, 0.0f));
        PST_TOOLS_ChangeState(c, FALL);
        return 1;
    }
    // 7. A wall in the way refuses a step that goes into it.
    Vec3f p = info.Pos + VEC3F_UP * rope->Radius;
    if (!rope->NoCollide) {
        ColSphereResult_Z contact;
        if (c->DoesPositionCollide(p, contact)) {
            Vec3f m = p - c->GetPos(0);
            const f32 l2 = m * m;
            if (l2 > 1e-6f) m = m * (1.0f / std::sqrt(l2));
            if (m * contact.Normal < 0.0f) {
                t = old;
                return 1;
            }
        }
    }
    // 8.
    c->SetMyPos(p, true, true, true);
    return 1;
}

s32 OrientMoveOnRope(CreaturesMove_G* c, f32 dt, bool balance, bool turn, bool toUpright) {
    Vec3f p, t;
    if (!PST_Tools_RopeStandPoint(c, p, &t)) return 0;
    const Vec3f h = RopeHDir(c);
    Vec3f f = t * h > 0.0f ? t : t * -1.0f;
    if (turn) {
        f = f * -1.0f;
        c->LeanAngle = -c->LeanAngle;
    }
    c->SetWatchTotalSpeed(VEC3F_NULL);
    c->SetMyPositionToFaceNow(c->GetPos(0) + f, true, true);
    return balance ? UpdateAnglePenche(c, dt, turn, toUpright) : 0;
}

s32 UpdateAnglePenche(CreaturesMove_G* c, f32 dt, bool, bool toUpright) {
    c->UpdateFastPtrs();
    f32& lean = c->LeanAngle;
    if (!toUpright) {
        // 1.
        const bool frozen = gCommandHooks.InteractionsFrozen && gCommandHooks.InteractionsFrozen();
        // 2. Never exactly upright.
        if (std::fabs(lean) < RopeLeanKick) lean = Random() > 0.5f ? RopeLeanKick : -RopeLeanKick;
        // 3. The lean grows by itself.
        if (!frozen) lean *= 1.0f + dt * PST_TOOLS_GetParam(c, STATE_PARAM_LEAN_GROWTH);
        // 4. The wobble beyond its angle.
        if (Creatures_G* owner = c->FastAgent) {
            if (std::fabs(lean) > PST_TOOLS_GetParam(c, STATE_PARAM_LEAN_WOBBLE)) {
                const Animation_ZHdl wobble = owner->GetAnimation(RopeAnimWobble);
                bool playing = false;
                if (PlayAnim_Z* pa = owner->GetAnimPlayer())
                    for (s32 l = 0; l < PlayAnim_Z::NbLayers; ++l) playing |= wobble.IsValid() && pa->GetLayer(l).Anim == wobble;
                if (!playing) owner->SetAnim(RopeAnimWobble, RopeWobbleLayer);
            } else {
                owner->ClearAnim(RopeWobbleLayer, true);
            }
        }
        // 5. The stick's sideways push, stronger on a larger lean.
        if (RopeStickLength(c) > RopeStickPushed) {
            const f32 s = c->RunForce * (VEC3F_UP ^ RopeHDir(c));
            lean += dt * s * (1.0f + std::fabs(lean) * PST_TOOLS_GetParam(c, STATE_PARAM_LEAN_PUSH));
        }
        // 6. The balance lost.
        if (std::fabs(lean) > PST_TOOLS_GetParam(c, STATE_PARAM_LEAN_LOSS)) {
            PST_TOOLS_ChangeState(c, FALLAGGRIPROPE);
            return 1;
        }
    } else if (std::fabs(lean) < 1e-6f) {
        lean = 0.0f;
    } else {
        lean += (0.0f - lean) * (1.0f - std::pow(RopeRecoverBase, -dt / RopeRecoverStep));
    }
    // 7. The leaned up vector: the rope's up turned about the rope by the lean, to the same side of
    // the creature whichever way it faces.
    Vec3f p, t;
    if (!PST_Tools_RopeStandPoint(c, p, &t)) return 0;
    const Vec3f n = RopeSquareUp(t);
    const f32 a = t * RopeHDir(c) > 0.0f ? -lean : lean;
    const f32 ca = O_Cos(a), sa = O_Sin(a);
    const Vec3f up = n * ca + (t ^ n) * sa + t * ((t * n) * (1.0f - ca));
    // 8.
    c->GroundNormal3 = c->GroundNormal = c->GroundNormalBelow = up;
    return 0;
}

// ---- the timed link ----

void PST_TOOLS_CalcTimeForLink(CreaturesMove_G* c, const Vec3f& target) {
    c->UpdateFastPtrs();
    const Vec3f s = c->GetPos(0);
    c->LinkStart = s;
    c->LinkTarget = target;
    const f32 apex = (target.y > s.y ? target.y : s.y) + RopeLinkApex * RopeHeight(c);
    const Vec3f d = target - s;
    f32 l = std::sqrt(d * d);
    const f32 legs = 0.5f * ((apex - target.y) + (apex - s.y));
    if (legs > l) l = legs;
    // A creature that cannot run takes the distance itself as the time (as the straight links do).
    const f32 speed = c->GetRunSpeed();
    c->LinkDuration = speed > 1e-6f ? l / speed : l;
}

void PST_TOOLS_UpdateTimeForLink(CreaturesMove_G* c, const Vec3f& target) {
    c->UpdateFastPtrs();
    f32 u = c->LinkDuration > 1e-6f ? c->TimeInState / c->LinkDuration : 1.0f;
    if (!(u < 1.0f)) u = 1.0f;
    if (u < 0.0f) u = 0.0f;
    c->LinkTarget = target;
    // At the end exactly on the target, even when it moved meanwhile.
    if (u >= 1.0f) {
        c->SetMyPos(target, true, true, true);
        return;
    }
    const Vec3f& s = c->LinkStart;
    const Vec3f d = target - s;
    const f32 top = RopeLinkApex * RopeHeight(c) + (s.y > target.y ? s.y : target.y) - s.y;
    f32 y = d.y * u;
    if (top > 1e-6f) {
        const f32 q = 1.0f - d.y / top;
        const f32 r = std::sqrt(q > 0.0f ? q : 0.0f);
        const f32 k = u * (1.0f + r) - 1.0f;
        y = top * (1.0f - k * k);
    }
    c->SetMyPos(Vec3f(s.x + d.x * u, s.y + y, s.z + d.z * u), true, true, true);
}

// ---- the rope states ----

s32 PST_Func_LandRopeJump(CreaturesMove_G* c, f32 dt, PCommand_Z&) {
    if (c->StateLeaving) return 0;
    if (!PST_Tools_RopeOrFall(c)) return 1;
    Vec3f stand = c->GetPos(0);
    PST_Tools_RopeStandPoint(c, stand, nullptr);
    if (c->StateFirstFrame) {
        PST_TOOLS_PlaySound(c, RopeSoundJumpOn);
        c->LeanAngle = 0.0f;
        PST_TOOLS_InitNormalState(c);
        c->Flags &= ~(static_cast<u64>(STATE_MOVE_HIGH_NORMAL_STATE) << 32);
        c->SetTotalSpeed(VEC3F_NULL);
        PST_TOOLS_SetAnim(c, RopeAnimLandJump);
        PST_TOOLS_CalcTimeForLink(c, stand);
    }
    OrientMoveOnRope(c, dt, false, false, false);
    PST_TOOLS_UpdateTimeForLink(c, stand);
    if (c->TimeInState > c->LinkDuration) return PST_TOOLS_ChangeState(c, LANDROPEJUMPEND);
    return 0;
}

s32 PST_Func_LandRopeJumpEnd(CreaturesMove_G* c, f32 dt, PCommand_Z& pad) {
    if (c->StateLeaving) return 0;
    if (!PST_Tools_RopeOrFall(c)) return 1;
    if (c->StateFirstFrame) {
        c->LeanAngle = 0.0f;
        c->SetTotalSpeed(VEC3F_NULL);
        PST_TOOLS_SetAnim(c, RopeAnimLandJumpEnd);
        PST_TOOLS_PlaySound(c, RopeSoundLand);
        c->WantGroupDialog(CONTEXT_MOVEName);
    }
    if (OrientMoveOnRope(c, dt, true, false, false)) return 1;
    PutPersoOnRope(c);
    if (RopeJump(c, pad)) return 1;
    if (RopeStickLength(c) > RopeStickPushed) return PST_TOOLS_ChangeState(c, WAITROPE);
    if (RopeAnimDone(c, RopeAnimLandJumpEnd)) return PST_TOOLS_ChangeState(c, WAITROPE);
    return 0;
}

namespace {
// LANDROPE and AGGRIPROPE: onto the rope by the smoothed approach, keeping the current speed.
void RopeApproachEntry(CreaturesMove_G* c, s32 anim) {
    RopeFirstOn(c, anim);
    c->LeanAngle = 0.0f;
    Vec3f stand = c->GetPos(0);
    PST_Tools_RopeStandPoint(c, stand, nullptr);
    PST_ToolsInitSmoothPos(c, stand, true);
    c->StateCollisionFlags[0] = c->StateCollisionFlags[1] = true;
}

void RopeLeaveLinked(CreaturesMove_G* c) {
    RopeFlags(c, false);
    c->IgnoredNode = Node_ZHdl();
}
}  // namespace

s32 PST_Func_LandRope(CreaturesMove_G* c, f32 dt, PCommand_Z&) {
    if (c->StateLeaving) {
        RopeLeaveLinked(c);
        return 0;
    }
    if (!PST_Tools_RopeOrFall(c)) return 1;
    if (c->StateFirstFrame) RopeApproachEntry(c, RopeAnimLand);
    if (RopeHit(c)) return 1;
    if (OrientMoveOnRope(c, dt, true, false, false)) return 1;
    PST_Tools_RopeStandPoint(c, c->LinkTarget, nullptr);
    PST_Tools_SmoothPos(c, PST_TOOLS_GetAnimLength(c, RopeAnimLand, 0.0f));
    if (RopeAnimDone(c, RopeAnimLand)) return PST_TOOLS_ChangeState(c, WAITROPE);
    return 0;
}

s32 PST_Func_AggripRope(CreaturesMove_G* c, f32 dt, PCommand_Z&) {
    if (c->StateLeaving) {
        RopeLeaveLinked(c);
        return 0;
    }
    if (!PST_Tools_RopeOrFall(c)) return 1;
    if (c->StateFirstFrame) RopeApproachEntry(c, RopeAnimAggrip);
    if (RopeHit(c)) return 1;
    OrientMoveOnRope(c, dt, false, false, false);
    PST_Tools_RopeStandPoint(c, c->LinkTarget, nullptr);
    PST_Tools_SmoothPos(c, RopeAggripApproach);
    if (RopeAnimDone(c, RopeAnimAggrip)) return PST_TOOLS_ChangeState(c, UPAGGRIPROPE);
    return 0;
}

s32 PST_Func_UpAggripRope(CreaturesMove_G* c, f32 dt, PCommand_Z&) {
    if (c->StateLeaving) {
        RopeLeaveLinked(c);
        return 0;
    }
    if (!PST_Tools_RopeOrFall(c)) return 1;
    if (c->StateFirstFrame) {
        RopeFirstOn(c, RopeAnimUpAggrip);
        c->StateCollisionFlags[0] = c->StateCollisionFlags[1] = true;
        c->LeanAngle = 0.0f;
    }
    if (RopeHit(c)) return 1;
    OrientMoveOnRope(c, dt, false, false, false);
    if (RopeAnimDone(c, RopeAnimUpAggrip)) return PST_TOOLS_ChangeState(c, WAITROPE);
    return 0;
}

s32 PST_Func_WaitRope(CreaturesMove_G* c, f32 dt, PCommand_Z& pad) {
    if (c->StateLeaving) {
        RopeLeaveLinked(c);
        if (c->FastAgent) c->FastAgent->ClearAnim(RopeWobbleLayer, true);
        return 0;
    }
    if (!PST_Tools_RopeOrFall(c)) return 1;
    if (c->StateFirstFrame) {
        RopeFirstOn(c, RopeAnimWait);
        c->SetTotalSpeed(VEC3F_NULL);
        c->StateCollisionFlags[0] = c->StateCollisionFlags[1] = true;
    }
    if (OrientMoveOnRope(c, dt, true, false, false)) return 1;
    if (c->GetIsPlayerFlag() && c->TimeInState > RopeRemarkTime) c->WantGroupDialog(NO_EVENTName);
    PutPersoOnRope(c);
    if (RopeHit(c)) return 1;
    if (RopeJump(c, pad)) return 1;
    if (RopeStickLength(c) > RopeStickPushed) {
        const f32 forward = c->RunForce * RopeHDir(c);
        if (forward > RopeStickForward) return PST_TOOLS_ChangeState(c, WALKROPE);
        if (forward < RopeStickBack) return PST_TOOLS_ChangeState(c, UTURNROPE);
    }
    RopeClear800(c);
    return 0;
}

s32 PST_Func_WalkRope(CreaturesMove_G* c, f32 dt, PCommand_Z& pad) {
    if (c->StateLeaving) {
        RopeFlags(c, false);
        if (c->FastAgent) c->FastAgent->ClearAnim(RopeWobbleLayer, true);
        return 0;
    }
    if (!PST_Tools_RopeOrFall(c)) return 1;
    if (c->StateFirstFrame) {
        RopeFirstOn(c, RopeAnimWalk);
        c->SetTotalSpeed(VEC3F_NULL);
        c->StateCollisionFlags[0] = c->StateCollisionFlags[1] = true;
    }
    if (RopeJump(c, pad)) return 1;
    if (RopeHit(c)) return 1;
    if (OrientMoveOnRope(c, dt, true, false, false)) return 1;
    const MOVE_STATES before = c->CurrentState;
    if (!MovePlayerOnRope(c, dt, PST_TOOLS_GetParam(c, STATE_PARAM_ROPE_SPEED), true, WAITROPE))
        return PST_TOOLS_ChangeState(c, WAITROPE);
    if (!c->CurrentRope || c->CurrentState != before) return 1;
    RopeClear800(c);
    return 0;
}

s32 PST_Func_UturnRope(CreaturesMove_G* c, f32 dt, PCommand_Z&) {
    if (c->StateLeaving) {
        RopeFlags(c, false);
        return 0;
    }
    if (!PST_Tools_RopeOrFall(c)) return 1;
    if (c->StateFirstFrame) {
        RopeFirstOn(c, RopeAnimUturn);
        c->SetTotalSpeed(VEC3F_NULL);
        c->StateCollisionFlags[0] = true;
        c->StateCollisionFlags[1] = false;
        if (OrientMoveOnRope(c, dt, true, true, false)) return 1;
    }
    if (RopeHit(c)) return 1;
    PutPersoOnRope(c);
    MovePlayerOnRope(c, dt, PST_TOOLS_GetParam(c, STATE_PARAM_ROPE_SPEED), false, WAITROPE);
    if (!c->CurrentRope) return 1;
    if (RopeAnimDone(c, RopeAnimUturn)) return PST_TOOLS_ChangeState(c, WAITROPE);
    RopeClear800(c);
    return 0;
}

s32 PST_Func_JumpRope(CreaturesMove_G*, f32, PCommand_Z&) { return 1; }

s32 PST_Func_FallAggripRope(CreaturesMove_G* c, f32 dt, PCommand_Z&) {
    if (c->StateLeaving) {
        RopeFlags(c, false);
        c->RopeLoad() = 1.0f;
        c->IgnoredNode = Node_ZHdl();
        return 0;
    }
    if (!PST_Tools_RopeOrFall(c)) return 1;
    if (c->StateFirstFrame) {
        c->OnRope = true;
        PST_TOOLS_InitNormalState(c);
        c->RopeLoad() = RopeCatchLoad;
        PST_TOOLS_SetAnim(c, c->LeanAngle > 0.0f ? RopeAnimFallLeft : RopeAnimFallRight);
        c->SetTotalSpeed(VEC3F_NULL);
        c->StateCollisionFlags[0] = c->StateCollisionFlags[1] = true;
    }
    OrientMoveOnRope(c, dt, true, false, true);
    PutPersoOnRope(c);
    if (RopeHit(c)) return 1;
    if (RopeAnimTime(c) > RopeCatchLoadTime) c->RopeLoad() = 1.0f;
    if (RopeAnimDone(c, c->CurrentAnim)) return PST_TOOLS_ChangeState(c, WAITROPE);
    RopeClear800(c);
    return 0;
}
