// The turns about: the hero's run U-turn in two halves (RUNUTURNSTART brakes with the body still
// facing the old way, RUNUTURNEND snaps the facing round and runs off the other way) and the AI
// creatures' turn on the spot toward their command's goal point (UTURNBYCOMMAND), which slows the
// collision pass's turning rate for the turn and gives it back on every way out.
#include "Engine/Scene/Node_Z.h"
#include "Game/Creatures/Creatures_G.h"
#include "Game/Creatures/CreaturesMove_G.h"
#include "Game/Creatures/StateTools_G.h"
#include "Game/Creatures/States/CreatureStates_G.h"

namespace {
constexpr s32 TurnAnimBrake = 16;
constexpr s32 TurnAnimTurned = 17;
constexpr s32 TurnAnimRight = 24;
constexpr s32 TurnAnimLeft = 25;
// 1.6 pi radians a second: the turn on the spot is slower than the creature's usual turn.
constexpr f32 TurnCommandRate = 5.0265484f;
// The collision pass's usual turning rate, given back when the turn on the spot ends.
constexpr f32 TurnDefaultRate = 12.0f;

// The run U-turn's shared exits: a fall, then a hit on the player or on an enemy.
bool TurnRunExits(CreaturesMove_G* c, PCommand_Z& pad) {
    (void)pad;
    if (PST_TOOLS_IsFalling(c, true)) {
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

// The horizontal facing scaled to a length.
Vec3f TurnFacing(CreaturesMove_G* c, f32 length) {
    Vec3f h;
    c->GetPersoHDir(h);
    return h * length;
}
}  // namespace

s32 PST_Func_RunUturnStart(CreaturesMove_G* c, f32 dt, PCommand_Z& pad) {
    if (c->StateLeaving) return 0;
    if (c->StateFirstFrame) {
        PST_TOOLS_InitNormalState(c);
        PST_TOOLS_SetAnim(c, TurnAnimBrake);
        c->StateWorkDir = TurnFacing(c, Sqrt(c->TotalSpeed.GetNorm2()));
        c->StateWorkTimer1 = PST_GETCURANIMDURATION(c);
    }
    if (TurnRunExits(c, pad)) return c->CurrentState == FALL ? 0 : 1;
    if (c->TimeInState > c->StateWorkTimer1) {
        PST_TOOLS_ChangeState(c, RUNUTURNEND);
        return 1;
    }
    PST_TOOLS_DecayingPush(c, dt);
    // Keep facing the old way; a braking entered without speed has no way to face and keeps the
    // facing it has (a point on the creature itself would turn it to the world's front).
    const Vec3f& kept = c->StateWorkDir;
    if (kept.x * kept.x + kept.z * kept.z > 1e-6f) c->SetMyPositionToFaceNow(c->FramePos + kept, true, true);
    PST_TOOLS_ManageEffects(c, dt, STATE_FX_RUNNING);
    return 0;
}

s32 PST_Func_RunUturnEnd(CreaturesMove_G* c, f32 dt, PCommand_Z& pad) {
    if (c->StateLeaving) return 0;
    if (c->StateFirstFrame) {
        PST_TOOLS_InitNormalState(c);
        PST_TOOLS_SetAnim(c, TurnAnimTurned);
        c->StateWorkDir = TurnFacing(c, 1.0f);
        c->SetMyPositionToFaceNow(c->FramePos - c->StateWorkDir, true, true);
        c->StateWorkTimer1 = PST_GETCURANIMDURATION(c);
    }
    if (TurnRunExits(c, pad)) return c->CurrentState == FALL ? 0 : 1;
    PST_TOOLS_UpdateWalkSpeed(c, dt, 1.0f, false);
    if (c->TimeInState > c->StateWorkTimer1) {
        PST_TOOLS_ChangeState(c, WAIT);
        return 1;
    }
    PST_TOOLS_ManageEffects(c, dt, STATE_FX_RUNNING);
    return 0;
}

s32 PST_Func_UturnByCommand(CreaturesMove_G* c, f32 dt, PCommand_Z&) {
    if (c->StateLeaving) {
        c->ClearPositionToFace();
        c->TurnRate = TurnDefaultRate;
        return 0;
    }
    // The turn is the AI's answer to the first player: without one there is nothing to turn for.
    s32 viewport = -1;
    if (!gStateToolHooks.GetFirstPlayer || !gStateToolHooks.GetFirstPlayer(viewport)) {
        PST_TOOLS_ChangeState(c, WAIT);
        return 1;
    }
    if (c->StateFirstFrame) {
        PST_TOOLS_InitNormalState(c);
        const Vec3f& goal = c->CommandWorkVec1;
        c->SetPositionToFace(goal);
        c->TurnRate = TurnCommandRate;
        c->UpdateFastPtrs();
        const Vec3f right = c->FastNode ? c->FastNode->GetRotInWorld() * VEC3F_RIGHT : VEC3F_RIGHT;
        Vec3f d = goal - c->FramePos;
        d.y = 0.0f;
        const f32 d2 = d.GetNorm2();
        if (d2 <= 1e-6f) {
            PST_TOOLS_ChangeState(c, WAIT);
            return 1;
        }
        d = d * (1.0f / Sqrt(d2));
        PST_TOOLS_SetAnim(c, right * d >= 0.0f ? TurnAnimRight : TurnAnimLeft);
        c->StateWorkTimer1 = PST_GETCURANIMDURATION(c);
    }
    if (c->TimeInState > c->StateWorkTimer1) {
        PST_TOOLS_ChangeState(c, WAIT);
        return 1;
    }
    PST_TOOLS_ManageEffects(c, dt, STATE_FX_STILL);
    PST_TOOLS_ResetHSpeed(c, dt);
    return 0;
}
