// The pole states: a creature in the air catches a pole (a rope of the pole type of the level's
// rope manager) with CONTEXT_USE near its hands (POLEGRAB, a straight link onto the hang point),
// swings around it (POLELOOP), may turn around on it (POLETURN) and lets go with the jump button
// inside the swing's release window (POLEJUMP), flying off along its facing. Also the pole test the
// jumps run every frame and the straight links (no arc) that the wall-climb catch reuses.
//
// The pole is reached through the rope call-backs of gCreatureExtrasHooks (the rope manager sits
// above the creatures). A pole state entered with no rope (a script may set any state by name, and
// ForceCurrentState clears the rope) or with a rope the manager no longer holds falls (FALL, no new
// catch for 0.3 s) instead of reading it.
#include <cmath>

#include "Engine/Anim/PlayAnim_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Engine/Scene/Skel_Z.h"
#include "Game/Creatures/CreatureExtrasHooks_G.h"
#include "Game/Creatures/States/CreatureStates_G.h"

namespace {
// The rope manager's type of poles.
constexpr s32 PoleRopeType = 2;
// How far from the hands a pole is caught.
constexpr f32 PoleCatchRadius = 0.2f;
// A press must come this long after the current state began.
constexpr f32 PolePressAfterStart = 0.05f;
// Below this squared last speed the creature counts as still (it catches a pole behind it).
constexpr f32 PoleStillSpeed2 = 0.0025f;
// The hands: the midpoint of these two bones.
constexpr s32 PoleHandBoneA = 77;
constexpr s32 PoleHandBoneB = 81;
// Tuning: the hang point's depth below the pole; the jump off it (height, length, speed factor).
constexpr s32 PoleParamHang = 210;
constexpr s32 PoleParamJumpHeight = 34;
constexpr s32 PoleParamJumpLength = 35;
constexpr s32 PoleParamJumpSpeed = 36;
constexpr f32 PoleJumpDamping = 0.1f;
// The jump off the pole can land after this time and catch a pole again after the other.
constexpr f32 PoleJumpLandAfter = 0.1f;
constexpr f32 PoleJumpCatchAfter = 0.2f;
// The floor contact bits of the high movement word (set together by the collision pass).
constexpr u32 PoleFloorContactHigh = 0x4000u | 0x800u;
// The stick must be pushed this far, and this much against the facing, to turn on the pole.
constexpr f32 PoleTurnStick = 0.5f;
constexpr f32 PoleTurnAgainst = -0.5f;
// No new rope catch for this long after falling off a pole state that had no rope.
constexpr f32 PoleLostCatchDelay = 0.3f;

constexpr s32 PoleAnimJump = 54;
constexpr s32 PoleAnimLoop = 55;
constexpr s32 PoleAnimTurn = 56;
constexpr s32 PoleSoundGrab = 99;
constexpr s32 PoleSoundLoop = 39;
constexpr s32 PoleSoundJump = 38;
constexpr s32 PoleSoundLand = 13;

// The rope model's slots of RopeWork: the fraction along the rope, the margin the creature takes
// on it, the time before a rope may be caught again.
constexpr s32 PoleRopeParam = 1;
constexpr s32 PoleRopeMargin = 2;
constexpr s32 PoleRopeCatchDelay = 3;

Vec3f PoleFront(const CreaturesMove_G* c) { return c->FastNode ? c->FastNode->GetRotInWorld() * VEC3F_FRONT : VEC3F_FRONT; }

// The hands: the midpoint of bones 77 and 81 when the skeleton has them, else the node's position.
Vec3f PoleHands(CreaturesMove_G* c) {
    PlayAnim_Z* player = c->FastAgent ? c->FastAgent->GetAnimPlayer() : nullptr;
    Skel_Z* skel = player ? player->GetSkel() : nullptr;
    if (skel && skel->GetNbBonesStored() > PoleHandBoneB)
        return (c->GetBoneOrgPosInWorld(PoleHandBoneA) + c->GetBoneOrgPosInWorld(PoleHandBoneB)) * 0.5f;
    return c->FastNode ? c->FastNode->GetWorldTranslation() : c->FramePos;
}

// The pole the creature holds, null when it has none or the rope manager no longer holds it.
ObjRopes_G* PoleHeld(CreaturesMove_G* c) {
    ObjRopes_G* rope = c->GetCurrentRope();
    if (!rope) return nullptr;
    if (gCreatureExtrasHooks.IsRopeAlive && !gCreatureExtrasHooks.IsRopeAlive(rope)) return nullptr;
    return rope;
}

// No usable pole: the creature falls and catches no rope for a while. A stale rope is dropped
// without being told (it is gone).
s32 PoleLost(CreaturesMove_G* c) {
    c->CurrentRope = nullptr;
    c->CurrentRopeHdl = ObjRopes_GHdl();
    c->RopeWork[PoleRopeCatchDelay] = PoleLostCatchDelay;
    return PST_TOOLS_ChangeState(c, FALL);
}

// The hang point (the pole point at the creature's fraction lowered by parameter 210) into
// StateWorkVec1 and the pole's tangent there into StateWorkVec2; both kept when the rope has no
// point there.
void PoleHang(CreaturesMove_G* c, ObjRopes_G* pole) {
    Vec3f pos, dir;
    if (!gCreatureExtrasHooks.GetRopePosInfo ||
        !gCreatureExtrasHooks.GetRopePosInfo(pole, c->RopeWork[PoleRopeParam], c->RopeWork[PoleRopeMargin], pos, dir))
        return;
    c->StateWorkVec1 = pos - Vec3f(0.0f, PST_TOOLS_GetParam(c, PoleParamHang), 0.0f);
    c->StateWorkVec2 = dir;
}

// Hangs at the hang point facing across the pole, on the side the creature faces. A pole along the
// vertical has no across: the creature keeps its facing.
void PoleFaceAcross(CreaturesMove_G* c) {
    const Vec3f front = PoleFront(c);
    Vec3f side = c->StateWorkVec2 ^ VEC3F_UP;
    if (side * side <= 1e-6f) side = Vec3f(front.x, 0.0f, front.z);
    if (side * front < 0.0f) side = -side;
    c->SetMyFuturePos(c->StateWorkVec1, true);
    c->SetWatchTotalSpeed(VEC3F_NULL);
    if (side * side > 1e-6f) c->SetMyPositionToFaceNow(c->FramePos + side, true, true);
}
}  // namespace

// ---- the pole test ----

bool PST_TOOLS_CanGrabPole(CreaturesMove_G* c, PCommand_Z& pad, f32 window) {
    c->UpdateFastPtrs();
    const f32 t = pad.Button(PAD_CONTEXT_USE).SincePress;
    if (!(t < window) || !(t < c->TimeInState - PolePressAfterStart)) return false;
    if (!gCreatureExtrasHooks.GetNearestRopeFromPos) return false;
    const Vec3f hands = PoleHands(c);
    ObjRopes_G* pole = gCreatureExtrasHooks.GetNearestRopeFromPos(hands, nullptr, PoleCatchRadius, PoleRopeType, false);
    if (!pole) return false;
    Node_Z* node = gCreatureExtrasHooks.GetRopeNode ? gCreatureExtrasHooks.GetRopeNode(pole) : nullptr;
    if (node) {
        const bool behind = (node->GetWorldTranslation() - c->FramePos) * PoleFront(c) < 0.0f;
        const Vec3f& last = c->GetLastEffectiveSpeed(0);
        if (behind && last * last > PoleStillSpeed2) return false;
    }
    c->SetCurrentRope(pole);
    return true;
}

// ---- the straight links ----

void PST_TOOLS_CalcTimeForLinkNoUp(CreaturesMove_G* c, const Vec3f& target) {
    c->LinkStart = c->GetPos(0);
    c->LinkTarget = target;
    const f32 dx = target.x - c->LinkStart.x, dz = target.z - c->LinkStart.z;
    const f32 d = std::sqrt(dx * dx + dz * dz);
    const f32 run = c->GetRunSpeed();
    c->LinkDuration = run > 1e-6f ? d / run : d;
}

void PST_TOOLS_UpdateTimeForLinkNoUp(CreaturesMove_G* c, const Vec3f& target) {
    c->LinkTarget = target;
    f32 u = 1.0f;
    if (c->LinkDuration > 0.0f) {
        u = c->TimeInState / c->LinkDuration;
        if (!(u < 1.0f)) u = 1.0f;
    }
    c->SetMyPos(c->LinkStart + (target - c->LinkStart) * u, true, true, true);
}

// ---- the states ----

s32 PST_Func_PoleGrab(CreaturesMove_G* c, f32 dt, PCommand_Z&) {
    c->UpdateFastPtrs();
    if (c->StateLeaving) return 0;
    ObjRopes_G* pole = PoleHeld(c);
    if (!pole) return PoleLost(c);
    if (c->StateFirstFrame) {
        PST_TOOLS_PlaySound(c, PoleSoundGrab);
        f32 param = 0.0f;
        Vec3f point;
        if (!gCreatureExtrasHooks.GetNearestRopeInfos || !gCreatureExtrasHooks.GetNearestRopeInfos(pole, PoleHands(c), param, point))
            return PST_TOOLS_ChangeState(c, WAIT);
        c->RopeWork[PoleRopeParam] = param;
        c->RopeWork[PoleRopeMargin] = 0.0f;
        c->StateWorkVec1 = point - Vec3f(0.0f, PST_TOOLS_GetParam(c, PoleParamHang), 0.0f);
        PST_TOOLS_CalcTimeForLinkNoUp(c, c->StateWorkVec1);
    }
    PST_TOOLS_UpdateTimeForLinkNoUp(c, c->StateWorkVec1);
    if (c->TimeInState > c->LinkDuration) {
        PST_TOOLS_PlaySound(c, PoleSoundLoop);
        return PST_TOOLS_ChangeState(c, POLELOOP);
    }
    c->SetTotalSpeed(VEC3F_NULL);
    PST_TOOLS_ManageEffects(c, dt, STATE_FX_STILL);
    return 0;
}

s32 PST_Func_PoleLoop(CreaturesMove_G* c, f32 dt, PCommand_Z& pad) {
    c->UpdateFastPtrs();
    if (c->StateLeaving) return 0;
    ObjRopes_G* pole = PoleHeld(c);
    if (!pole) return PoleLost(c);
    if (c->StateFirstFrame) {
        PST_TOOLS_SetAnim(c, PoleAnimLoop);
        c->StateWorkFlag = false;
    }
    // A jump press is remembered until the release window comes.
    if (!c->StateFirstFrame && !c->StateWorkFlag) c->StateWorkFlag = pad.Button(PAD_JUMP).Pressed != 0;
    if (PST_TOOLS_CanHitFromAnim(c)) {
        if (c->StateWorkFlag) return PST_TOOLS_ChangeState(c, POLEJUMP);
        const Vec3f m(pad.Move.x, 0.0f, pad.Move.z);
        const f32 m2 = m * m;
        if (m2 > PoleTurnStick * PoleTurnStick) {
            const Vec3f f = PoleFront(c);
            Vec3f h(f.x, 0.0f, f.z);
            const f32 h2 = h * h;
            if (h2 > 1e-6f && (m / std::sqrt(m2)) * (h / std::sqrt(h2)) < PoleTurnAgainst)
                return PST_TOOLS_ChangeState(c, POLETURN);
        }
    }
    c->SetTotalSpeed(VEC3F_NULL);
    PoleHang(c, pole);
    PoleFaceAcross(c);
    PST_TOOLS_ManageEffects(c, dt, STATE_FX_STILL);
    c->SetWatchTotalSpeed(PoleFront(c));
    return 0;
}

s32 PST_Func_PoleTurn(CreaturesMove_G* c, f32 dt, PCommand_Z&) {
    c->UpdateFastPtrs();
    if (c->StateLeaving) {
        // Whatever the animation did, the turn ends facing exactly the other way.
        c->SetWatchTotalSpeed(VEC3F_NULL);
        c->SetMyPositionToFaceNow(c->GetPos(0) - PoleFront(c), true, true);
        return 0;
    }
    ObjRopes_G* pole = PoleHeld(c);
    if (!pole) return PoleLost(c);
    if (c->StateFirstFrame) {
        PST_TOOLS_SetAnim(c, PoleAnimTurn);
        c->StateWorkTimer1 = PST_GETCURANIMDURATION(c);
    }
    if (c->TimeInState > c->StateWorkTimer1) return PST_TOOLS_ChangeState(c, POLELOOP);
    PoleHang(c, pole);
    PoleFaceAcross(c);
    c->SetTotalSpeed(VEC3F_NULL);
    PST_TOOLS_ManageEffects(c, dt, STATE_FX_STILL);
    return 0;
}

s32 PST_Func_PoleJump(CreaturesMove_G* c, f32 dt, PCommand_Z& pad) {
    c->UpdateFastPtrs();
    if (c->StateLeaving) return 0;
    if (c->StateFirstFrame) {
        PST_TOOLS_SetAnim(c, PoleAnimJump);
        c->StateWorkFlag2 = false;
        c->SetCurrentRope(nullptr);
        PST_TOOLS_PlaySound(c, PoleSoundJump);
        PST_TOOLS_InitNormalState(c);
        c->DisableMoveFlagsHigh(STATE_MOVE_HIGH_NORMAL_STATE);
        c->DynJumpTarget = PoleFront(c);
        PST_TOOLS_DynamicJump(c, PST_TOOLS_GetParam(c, PoleParamJumpHeight), PST_TOOLS_GetParam(c, PoleParamJumpLength),
                              PST_TOOLS_GetParam(c, PoleParamJumpSpeed) * c->GetRunSpeed(), PoleJumpDamping, 0.0f);
        c->StateWorkValue2 = c->FramePos.y;
    } else if (c->FramePos.y > c->StateWorkValue2) {
        c->StateWorkValue2 = c->FramePos.y;
    }
    if (c->TimeInState > PoleJumpLandAfter) {
        if (!c->StateWorkFlag2 && c->EffectiveSpeed.y < 0.0f) c->StateWorkFlag2 = true;
        if (c->GetMoveFlagsHigh() & PoleFloorContactHigh) {
            if (PST_DoesImpactHeight(c)) return PST_TOOLS_ChangeState(c, IMPACTFALL);
            PST_TOOLS_PlaySound(c, PoleSoundLand);
            if (c->FastAgent) c->FastAgent->Send(STATE_MSG_LANDED, c->FastAgent, STATE_MSG_LANDED_VALUE);
            return PST_TOOLS_ChangeState(c, WAIT);
        }
    }
    if (c->TimeInState > PoleJumpCatchAfter && PST_TOOLS_CanGrabPole(c, pad, c->TimeInState))
        return PST_TOOLS_ChangeState(c, POLEGRAB);
    PST_TOOLS_UpdateDynamicConstraintJumpSpeed(c, dt, true, true, 0.0f, 0.0f);
    PST_TOOLS_ManageEffects(c, dt, STATE_FX_STILL);
    return 0;
}
