// Riding a raft: RAFT (the rider stands still on the raft, paddles on the side the raft turns,
// paddles faster after a stroke of the remote and leaves by a jump, a strike or a hit) and
// RAFT_FRAPPE (a half-second blow of the paddle that pushes the floating bodies beside the raft
// and breaks the breakables within reach), and the two operations of the movement object that put
// a creature on the nearest free raft and read the drift of a raft close by.
//
// The raft does the driving (RaftRide_G): it places its driver and writes CurrentRaft, RaftTurn and
// RaftForcedAnim every frame; the states only animate the rider and hold it still. CurrentRaft is a
// handle resolved on every use: a raft deleted meanwhile is no raft (the rider holds still and
// plays no raft animation).
#include <cmath>

#include "Engine/Anim/PlayAnim_Z.h"
#include "Engine/Core/Random_Z.h"
#include "Engine/Runtime/Games/Game_Z.h"
#include "Engine/Runtime/Games/GameManager_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Engine/Scene/Skel_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Game/Creatures/CreatureFrameHooks_G.h"
#include "Game/Creatures/RaftRide_G.h"
#include "Game/Creatures/States/CreatureStates_G.h"

namespace {
// The paddle in the rider's hand.
constexpr Name_Z RaftPaddle("IT_SPOON");
constexpr s32 RaftPaddleBone = 17;
// The paddling: the turn rate that picks a side, the stick that asks for a stroke, the stick
// that lets the remote's flick count as a stroke, how long a started stroke goes on (times its
// duration), how long fast paddling lasts after a stroke, and the animation speeds.
constexpr f32 RaftTurnSide = 0.5f;
constexpr f32 RaftStrokeStick = 0.1f;
constexpr f32 RaftFlickStick = 0.01f;
constexpr f32 RaftStrokeKeep = 1.25f;
constexpr f32 RaftFastTime = 0.5f;
constexpr f32 RaftFastAnimSpeed = 1.25f;
constexpr f32 RaftSlowAnimSpeed = 0.66f;
// RaftAnimTimer after a reaction animation: the next stroke starts at once.
constexpr f32 RaftAnimTimerReaction = 1000.0f;
// The strike: how long it lasts, where its push stands (above and in front), the push itself,
// the breakables' segment and hit kinds.
constexpr f32 RaftStrikeTime = 0.5f;
constexpr f32 RaftStrikeUp = 0.1f;
constexpr f32 RaftStrikeFront = 0.3f;
constexpr f32 RaftStrikeStrength = 20.0f;
constexpr f32 RaftStrikeSecond = 0.05f;
constexpr f32 RaftStrikeRadius = 0.075f;
constexpr u32 RaftStrikeFlags = 0x8a;
constexpr f32 RaftStrikeReach = 0.3f;
constexpr u32 RaftStrikeBreakKind = 32;
constexpr u32 RaftStrikeFrontKind = 512;
// Free rafts nearer than this (squared) give their drift.
constexpr f32 RaftDriftReach2 = 2.25f;
constexpr f32 RaftFarAway2 = 1e11f;

RaftRide_G* RaftOf(CreaturesMove_G* c) { return RaftRide_G::Of(c->CurrentRaft); }

void RaftShowPaddle(CreaturesMove_G* c) {
    if (c->FastAgent) c->FastAgent->AddLinkedObject(RaftPaddleBone, RaftPaddle);
}
void RaftHidePaddle(CreaturesMove_G* c) {
    if (c->FastAgent) c->FastAgent->HideLinkedObject(RaftPaddle);
}

// The raft moves the rider; the state must not.
void RaftHoldStill(CreaturesMove_G* c) {
    c->SetTotalSpeed(VEC3F_NULL);
    c->SetWatchTotalSpeed(VEC3F_NULL);
}

s32 RaftPlayers() {
    if (gRaftRides.NbPlayer) return gRaftRides.NbPlayer();
    const Game_Z* first = gData.GameMgr ? gData.GameMgr->GetGame(0) : nullptr;
    return first ? first->GetNbPlayers() : 0;
}

bool RaftRaceFinished(CreaturesMove_G* c) {
    return c->FastAgent && c->FastAgent->IsPlayer() && gRaftRides.RaceFinished && gRaftRides.RaceFinished(c->FastAgent);
}

// The hit tests of both states, in their order; true when one changed the state.
bool RaftHit(CreaturesMove_G* c) {
    if (PST_DoesImpactPlayer(c)) return PST_TOOLS_ChangeState(c, IMPACT) != 0;
    if (PST_DoesImpactEnemy(c)) return PST_TOOLS_ChangeState(c, IMPACTENEMIES) != 0;
    return false;
}

// The paddling animation of the frame (a raft is linked).
void RaftPaddling(CreaturesMove_G* c, RaftRide_G* raft, const PCommand_Z& pad, bool fast) {
    const s32 wait = raft->GetWaitAnim();
    const s32 left = fast ? raft->GetLeftRapideAnim() : raft->GetLeftAnim();
    const s32 right = fast ? raft->GetRightRapideAnim() : raft->GetRightAnim();
    if (c->RaftForcedAnim != 0) {
        PST_TOOLS_SwitchAnim(c, c->RaftForcedAnim);
        PST_TOOLS_SetAnimSpeed(c, 1.0f);
        c->RaftAnimTimer = RaftAnimTimerReaction;
        return;
    }
    const f32 stick = std::sqrt(pad.Move.GetNorm2());
    // 0: a stroke on either side.
    s32 wanted = wait;
    if (c->RaftTurn.y < -RaftTurnSide) wanted = left;
    else if (c->RaftTurn.y > RaftTurnSide) wanted = right;
    else if (stick > RaftStrokeStick) wanted = 0;
    if (wanted != c->CurrentAnim) {
        const bool stroking = c->CurrentAnim == left || c->CurrentAnim == right;
        // A stroke under way goes on until it has played 1.25 times.
        if (!(stroking && c->RaftAnimTimer <= RaftStrokeKeep * PST_GETCURANIMDURATION(c))) {
            if (wanted == 0) wanted = Alea(0, 1) == 1 ? right : left;
            PST_TOOLS_SwitchAnim(c, wanted);
            c->RaftAnimTimer = 0.0f;
        }
    }
    PST_TOOLS_SetAnimSpeed(c, fast ? RaftFastAnimSpeed : RaftSlowAnimSpeed);
}

// The strike's first frame: the push on the floating bodies and the breakables' tests.
void RaftStrike(CreaturesMove_G* c) {
    Node_Z* node = c->FastNode;
    if (!node) return;
    const Quat q = node->GetRotInWorld();
    const Vec3f P = node->GetWorldTranslation() + q * (VEC3F_UP * RaftStrikeUp + VEC3F_FRONT * RaftStrikeFront);
    const Vec3f D = q * Vec3f(1.0f, 0.0f, 0.0f);
    if (gCreatureFrameHooks.AddForceField) {
        CreatureForceField_G field;
        field.Node = node;
        field.Pos = P;
        field.Dir = D;
        field.Strength = RaftStrikeStrength;
        field.Second = RaftStrikeSecond;
        field.Radius = RaftStrikeRadius;
        field.Flags = RaftStrikeFlags;
        gCreatureFrameHooks.AddForceField(field);
    }
    RaftShowPaddle(c);
    PlayAnim_Z* player = c->FastAgent ? c->FastAgent->GetAnimPlayer() : nullptr;
    const Skel_Z* skel = player ? player->GetSkel() : nullptr;
    if (skel && skel->GetNbBonesStored() > RaftPaddleBone && gRaftRides.TestBreakSegment) {
        const Vec3f B = c->GetBoneOrgPosInWorld(RaftPaddleBone);
        gRaftRides.TestBreakSegment(RaftStrikeBreakKind, Vec3f(c->FramePos.x, B.y, c->FramePos.z), D, RaftStrikeReach, c);
    }
    if (gCreatureStateHooks.BreakUnderPlayer) {
        const f32 h = c->FastAgent ? c->FastAgent->GetPersoHeight() : 0.0f;
        gCreatureStateHooks.BreakUnderPlayer(RaftStrikeFrontKind, q * VEC3F_FRONT * h);
    }
}

// The free raft nearest to the creature within reach2 (squared distance); ties go to the later.
RaftRide_G* RaftNearestFree(CreaturesMove_G* c, f32 reach2) {
    c->UpdateFastPtrs();
    if (!c->FastNode || !gRaftRides.Count || !gRaftRides.At) return nullptr;
    const Vec3f at = c->FastNode->GetWorldTranslation();
    RaftRide_G* best = nullptr;
    f32 bestD2 = reach2;
    const s32 n = gRaftRides.Count();
    for (s32 i = 0; i < n; ++i) {
        RaftRide_G* r = gRaftRides.At(i);
        if (!r || r->IsControlledByPlayer()) continue;
        const f32 d2 = (r->GetRidePos() - at).GetNorm2();
        if (d2 <= bestD2) best = r, bestD2 = d2;
    }
    return best;
}
}  // namespace

bool CreaturesMove_G::ForcePlayerOnNearestRaft(bool raftToCreature) {
    if (gRaftRides.Count && gRaftRides.At) {
        const s32 n = gRaftRides.Count();
        for (s32 i = 0; i < n; ++i)
            if (RaftRide_G* r = gRaftRides.At(i); r && r->IsControlledByPlayer(this)) return false;
    }
    RaftRide_G* raft = RaftNearestFree(this, RaftFarAway2);
    if (!raft) return false;
    if (raftToCreature) raft->ResetRideAt(GetPos(0));
    else SetMyPos(raft->GetRidePos(), true, true, true);
    raft->ForceControlledByPlayer(this);
    return true;
}

bool CreaturesMove_G::GetNearestRaftSpeed(Vec3f& speed) {
    RaftRide_G* raft = RaftNearestFree(this, RaftDriftReach2);
    speed = raft ? raft->GetRideSpeed() : VEC3F_NULL;
    return raft != nullptr;
}

s32 PST_Func_Raft(CreaturesMove_G* c, f32 dt, PCommand_Z& pad) {
    c->UpdateFastPtrs();
    if (c->StateLeaving) {
        RaftHidePaddle(c);
        c->CurrentRaft = ObjectMove_ZHdl();
        return 0;
    }
    RaftRide_G* raft = RaftOf(c);
    if (c->StateFirstFrame) {
        PST_TOOLS_InitNormalState(c);
        c->SetTotalSpeed(VEC3F_NULL);
        if (raft) PST_TOOLS_SetAnim(c, raft->GetWaitAnim());
        c->RaftAnimTimer = 0.0f;
        RaftShowPaddle(c);
    }
    // 1. The finished racer only idles on its raft.
    if (RaftRaceFinished(c)) {
        if (raft) PST_TOOLS_SwitchAnim(c, raft->GetWaitAnim());
        PST_TOOLS_SetAnimSpeed(c, 1.0f);
        return 0;
    }
    // 2-4. The jump off (one player only), the strike, the hits.
    if (RaftPlayers() <= 1 && pad.Button(PAD_JUMP).Pressed) return PST_TOOLS_ChangeState(c, RAFTEXITJUMP);
    if (pad.Button(PAD_CONTEXT_USE).Down && PST_TOOLS_DoesPunch(c, pad)) return PST_TOOLS_ChangeState(c, RAFT_FRAPPE);
    if (RaftHit(c)) return 1;
    // 5.
    c->SkipGroundUpdate = true;
    PST_TOOLS_ManageEffects(c, dt, STATE_FX_STILL);
    RaftHoldStill(c);
    // 6. A flick of the remote with the stick pushed and CONTEXT_USE up is a fast stroke (the
    // gesture is asked only then: it latches).
    c->RaftFastPaddleTimer -= dt;
    if (std::sqrt(pad.Move.GetNorm2()) > RaftFlickStick && !pad.Button(PAD_CONTEXT_USE).Down && PST_TOOLS_DoesPunch(c, pad))
        c->RaftFastPaddleTimer = RaftFastTime;
    const bool fast = c->RaftFastPaddleTimer > 0.0f;
    // 7.
    if (raft) RaftPaddling(c, raft, pad, fast);
    // 8.
    c->RaftFastPaddle = fast;
    c->GroundFlags = 0;
    c->GroundFlagsHigh = 0;
    c->RaftAnimTimer += dt;
    return 0;
}

s32 PST_Func_Raft_Frappe(CreaturesMove_G* c, f32 dt, PCommand_Z&) {
    c->UpdateFastPtrs();
    if (c->StateLeaving) {
        RaftHidePaddle(c);
        return 0;
    }
    if (c->StateFirstFrame) RaftStrike(c);
    c->SkipGroundUpdate = true;
    if (RaftRide_G* raft = RaftOf(c)) PST_TOOLS_SwitchAnim(c, raft->GetFrappeAnim());
    PST_TOOLS_ManageEffects(c, dt, STATE_FX_STILL);
    RaftHoldStill(c);
    if (c->TimeInState > RaftStrikeTime) return PST_TOOLS_ChangeState(c, RAFT);
    c->GroundFlags = 0;
    c->GroundFlagsHigh = 0;
    return 0;
}
