// Riding the walking ball: the landing test of the falls and jumps (PST_DoesLandBall), the jump
// onto the ball's top (LANDBALL), settling there and handing the creature to the ball as its rider
// (LANDBALLEND), and riding it (BALLWALKING: the body leans with the rolling, the riding animation
// follows the rolling's direction against the facing). The ball rolls itself and puts its rider on
// its top; only the player rides. The ball is the mover's CurrentBall, resolved at every call: a
// ball gone, or a creature that is no player, goes to WAIT from every state here.
#include <algorithm>
#include <cmath>

#include "Engine/Scene/Node_Z.h"
#include "Game/Creatures/CreatureExtrasHooks_G.h"
#include "Game/Creatures/Creatures_G.h"
#include "Game/Creatures/LevelObjectHooks_G.h"
#include "Game/Creatures/States/CreatureStates_G.h"

namespace {
constexpr s32 BallAnimLand = 426;
constexpr s32 BallAnimSettle = 427;
constexpr s32 BallAnimStand = 408;
constexpr s32 BallSoundLand = 98;
constexpr s32 BallSoundSettle = 13;
// The riding animations by direction sector of the rolling against the facing (8 is 0 again).
constexpr s32 BallWalkAnimTab[9] = {409, 410, 411, 412, 413, 414, 415, 416, 409};
constexpr f32 BallRollingSpeed = 0.1f;
constexpr f32 BallLeastAnimSpeed = 0.2f;
constexpr f32 BallAnimBlend = 0.2f;
constexpr f32 BallFacingStick = 0.5f;
constexpr f32 BallTinyLength2 = 1e-6f;
constexpr f32 BallTwoPi = 6.28f;
constexpr f32 BallSectorScale = 1.2738853f;  // 8 / 6.28

bool BallInfoOf(CreaturesMove_G* c, BallInfo_G& info) {
    if (!c->CurrentBall.GetPtr() || !gLevelObjectHooks.GetBallInfo) return false;
    return gLevelObjectHooks.GetBallInfo(c->CurrentBall, info);
}

f32 BallLen2(const Vec3f& v) { return v * v; }

Vec3f BallUnit(const Vec3f& v) {
    const f32 l2 = BallLen2(v);
    return l2 > BallTinyLength2 ? v * (1.0f / std::sqrt(l2)) : v;
}

Vec3f BallTopOf(const BallInfo_G& b) {
    const f32 k = std::clamp(b.Speed * 3.0f, 0.0f, 1.0f);
    const f32 half = 0.5f * b.Radius;
    Vec3f lean = b.RollDir * (k * 0.01f) + VEC3F_UP * half;
    const f32 l = std::sqrt(BallLen2(lean));
    if (l > half && l > 0.0f) lean = lean * (half / l);
    return b.Pos + VEC3F_UP * half + lean;
}

Vec3f BallFront(CreaturesMove_G* c) { return c->FastNode ? c->FastNode->GetRotInWorld() * VEC3F_FRONT : VEC3F_FRONT; }

Node_ZHdl BallNodeHdl(const BallInfo_G& b) { return b.Node ? Node_ZHdl(b.Node->GetHandle()) : Node_ZHdl(); }

// The rider's leaving: not ignored by its pass any more, no tilt, the ball without a rider.
void BallLeave(CreaturesMove_G* c) {
    c->IgnoredNode = Node_ZHdl();
    c->StateCollisionFlags[1] = false;
    if (c->CurrentBall.GetPtr() && gLevelObjectHooks.BallUnSetCreature) gLevelObjectHooks.BallUnSetCreature(c->CurrentBall);
}

// Lean with the ball and keep out of every mover's way for the rest of the frame.
void BallRide(CreaturesMove_G* c, const BallInfo_G& b) {
    c->StateCollisionFlags[1] = true;
    if (c->FastNode) c->FastNode->DisableFlag(NODE_COLLIDES);
    c->IgnoredNode = BallNodeHdl(b);
    c->DisableMoveFlagsHigh(STATE_MOVE_HIGH_NORMAL_STATE);
}

void BallSetCreature(CreaturesMove_G* c) {
    if (gLevelObjectHooks.BallSetCreature) gLevelObjectHooks.BallSetCreature(c->CurrentBall, c);
}
}  // namespace

bool PST_Tools_BallTop(CreaturesMove_G* c, Vec3f& top) {
    BallInfo_G b;
    if (!BallInfoOf(c, b)) return false;
    top = BallTopOf(b);
    return true;
}

bool PST_DoesLandBall(CreaturesMove_G* c, PCommand_Z&) {
    if (!c->GetIsPlayerFlag()) {
        c->IgnoredNode = Node_ZHdl();
        return false;
    }
    if (c->BallLandingHold >= 0.0f && c->BallLandingHold < 1.0f) return false;
    if (!gCreatureExtrasHooks.GetBallCount || !gCreatureExtrasHooks.GetBall || !gLevelObjectHooks.BallCanLand ||
        !gLevelObjectHooks.BallMover)
        return false;
    c->UpdateFastPtrs();
    const Node_ZHdl node = c->FastNode ? Node_ZHdl(c->FastNode->GetHandle()) : Node_ZHdl();
    const s32 n = gCreatureExtrasHooks.GetBallCount();
    for (s32 i = 0; i < n; ++i) {
        IT_BallWalk_G* ball = gCreatureExtrasHooks.GetBall(i);
        if (!ball || !gLevelObjectHooks.BallCanLand(ball, c->FramePos, node)) continue;
        const IT_BallWalkMove_GHdl mover = gLevelObjectHooks.BallMover(ball);
        if (!mover.GetPtr()) continue;
        c->CurrentBall = mover;
        return true;
    }
    return false;
}

s32 PST_TOOLS_GetBallAnimation(CreaturesMove_G* c) {
    BallInfo_G b;
    if (!BallInfoOf(c, b)) return -1;
    Vec3f v = b.MoveSpeed;
    if (std::sqrt(BallLen2(v)) < BallRollingSpeed) return -1;
    Vec3f f = BallFront(c);
    v.y = f.y = 0.0f;
    v = BallUnit(v);
    f = BallUnit(f);
    const f32 cosine = std::clamp(v * f, -1.0f, 1.0f);
    f32 angle = std::acos(cosine);
    if (v.z * f.x - v.x * f.z < 0.0f) angle = BallTwoPi - angle;
    return static_cast<s32>(angle * BallSectorScale + 0.5f);
}

s32 PST_Func_LandBall(CreaturesMove_G* c, f32, PCommand_Z&) {
    if (c->StateLeaving) {
        c->IgnoredNode = Node_ZHdl();
        return 0;
    }
    BallInfo_G b;
    if (!c->GetIsPlayerFlag() || !BallInfoOf(c, b)) return PST_TOOLS_ChangeState(c, WAIT);
    if (c->StateFirstFrame) {
        PST_TOOLS_PlaySound(c, BallSoundLand);
        PST_TOOLS_InitNormalState(c);
        PST_TOOLS_SetAnim(c, BallAnimLand);
        PST_TOOLS_CalcTimeForLink(c, BallTopOf(b));
        if (gLevelObjectHooks.BallLinkNode && c->FastNode)
            gLevelObjectHooks.BallLinkNode(c->CurrentBall, Node_ZHdl(c->FastNode->GetHandle()));
    }
    // The ball may roll on: the link aims at where its top is now.
    PST_TOOLS_UpdateTimeForLink(c, BallTopOf(b));
    c->DisableMoveFlagsHigh(STATE_MOVE_HIGH_NORMAL_STATE);
    if (PST_DoesImpactPlayer(c)) return PST_TOOLS_ChangeState(c, IMPACT);
    c->IgnoredNode = BallNodeHdl(b);
    if (c->TimeInState > c->LinkDuration) return PST_TOOLS_ChangeState(c, LANDBALLEND);
    return 0;
}

s32 PST_Func_LandBallEnd(CreaturesMove_G* c, f32, PCommand_Z&) {
    BallInfo_G b;
    const bool ball = c->GetIsPlayerFlag() && BallInfoOf(c, b);
    if (c->StateLeaving) {
        // The change already asked for stands; only what this state keeps is undone.
        BallLeave(c);
        return 0;
    }
    if (!ball) return PST_TOOLS_ChangeState(c, WAIT);
    if (c->StateFirstFrame) {
        PST_TOOLS_InitNormalState(c);
        PST_TOOLS_PlaySound(c, BallSoundSettle);
        PST_TOOLS_SetAnim(c, BallAnimSettle);
        c->StateTimer = PST_TOOLS_GetAnimLength(c, BallAnimSettle, 0.0f);
        BallSetCreature(c);
    }
    c->IgnoredNode = BallNodeHdl(b);
    c->DisableMoveFlagsHigh(STATE_MOVE_HIGH_NORMAL_STATE);
    c->SetMyFuturePos(BallTopOf(b), true);
    BallRide(c, b);
    if (PST_DoesImpactPlayer(c)) return PST_TOOLS_ChangeState(c, IMPACT);
    c->SetWatchTotalSpeed(BallFront(c));
    if (c->TimeInState > c->StateTimer) return PST_TOOLS_ChangeState(c, BALLWALKING);
    return 0;
}

s32 PST_Func_BallWalking(CreaturesMove_G* c, f32, PCommand_Z& pad) {
    BallInfo_G b;
    const bool ball = c->GetIsPlayerFlag() && BallInfoOf(c, b);
    if (c->StateLeaving) {
        BallLeave(c);
        return 0;
    }
    if (!ball) return PST_TOOLS_ChangeState(c, WAIT);
    if (c->StateFirstFrame) {
        PST_TOOLS_InitNormalState(c);
        PST_TOOLS_SetAnim(c, BallAnimStand);
        BallSetCreature(c);
    }
    // With more players the rider stays on the ball.
    const s32 players = gLevelObjectHooks.PlayerCount ? gLevelObjectHooks.PlayerCount() : 1;
    if (players <= 1) {
        if (PST_DoesJump(c, pad)) return PST_TOOLS_ChangeState(c, JUMP);
        if (PST_DoesImpactPlayer(c)) return PST_TOOLS_ChangeState(c, IMPACT);
    }
    // The body leans with the rolling (upright for a ball of no size).
    const Vec3f t = BallTopOf(b);
    const Vec3f base = b.Pos + VEC3F_UP * (0.5f * b.Radius);
    Vec3f n = t - base;
    n = BallLen2(n) > BallTinyLength2 ? BallUnit(n) : VEC3F_UP;
    c->GroundNormal3 = c->GroundNormal = c->ProbeUp = n;
    BallRide(c, b);
    if (pad.Button(PAD_DASH).Pressed && gLevelObjectHooks.BallSetTurbo) gLevelObjectHooks.BallSetTurbo(c->CurrentBall);
    if (BallLen2(c->RunForce) > BallFacingStick) c->SetWatchTotalSpeed(c->RunForce);
    else c->SetWatchTotalSpeed(BallFront(c));
    if (b.Speed > BallRollingSpeed) {
        const s32 a = PST_TOOLS_GetBallAnimation(c);
        if (a >= 0 && a <= 8) PST_TOOLS_SetSameTimeAnim(c, BallWalkAnimTab[a], BallAnimBlend);
        PST_TOOLS_SetAnimSpeed(c, std::max(BallLeastAnimSpeed, b.Speed));
    } else if (c->CurrentAnim != BallAnimStand) {
        PST_TOOLS_SetAnim(c, BallAnimStand);
    }
    return 0;
}
