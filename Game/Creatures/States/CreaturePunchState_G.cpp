// The hero's punch: the remote-shake gesture that asks for it (also the stroke of the stick swing
// and of the raft), and PUNCH, which strikes every non-player creature within reach in front of
// the player during the animation's striking window and lets the breakables ahead and to either
// side test their segments. Each player keeps its own gesture latch in its movement object.
#include <cmath>

#include "Engine/Core/Segment_Z.h"
#include "Game/Creatures/CommandHooks_G.h"
#include "Game/Creatures/States/CreatureStates_G.h"

namespace {
constexpr s32 PunchAnim = 122;
constexpr s32 PunchAnimCheat = 124;
constexpr s32 PunchSoundStart = 28;
constexpr s32 PunchSoundHit = 10;
// The gesture: a shake below this asks for a punch; the remote must come back to 0 before the next.
constexpr f32 PunchShake = -0.6f;
// The reach: within 0.22 of a point 0.15 in front of the player.
constexpr f32 PunchAhead = 0.15f;
constexpr f32 PunchReach = 0.22f;
// A victim closer than this to the reach's centre is pushed along the facing unscaled.
constexpr f32 PunchLeastDist = 1e-6f;
// The breakables: the front's touch at the start, the segments of the striking window.
constexpr u32 PunchBreakFrontKind = 0x200;
constexpr u32 PunchBreakKind = 0x400;
constexpr f32 PunchBreakLength = 0.2f;
constexpr f32 PunchBreakHeight = 0.66f;

bool PunchBreakAlong(CreaturesMove_G* c, s32 index, const Vec3f& from, const Vec3f& dir) {
    const Segment_Z seg(from, dir, PunchBreakLength);
    return gCreatureStateHooks.BreakableTest(index, PunchBreakKind, seg, c);
}
}  // namespace

bool PST_TOOLS_DoesPunch(CreaturesMove_G* c, PCommand_Z&) {
    if (!c || !c->GetIsPlayerFlag()) return false;
    c->UpdateFastPtrs();
    if (c->FastAgent && c->FastAgent->HasFenworth()) return false;
    if (PST_TOOLS_InteractionsFrozen()) return false;
    const f32 v = PST_TOOLS_GetInputAnalog(c, "WII_RACC_X");
    if (c->PressedFight) {
        if (v >= 0.0f) c->PressedFight = false;
        return false;
    }
    if (v < PunchShake) {
        c->PressedFight = true;
        return true;
    }
    return false;
}

s32 PST_Func_Punch(CreaturesMove_G* c, f32 dt, PCommand_Z&) {
    c->UpdateFastPtrs();
    if (c->StateLeaving) return 0;
    const f32 height = c->FastAgent ? c->FastAgent->GetPersoHeight() : 0.0f;
    if (c->StateFirstFrame) {
        PST_TOOLS_InitNormalState(c);
        const bool cheat = gCreatureStateHooks.IsCheatOn && gCreatureStateHooks.IsCheatOn(CHEAT_PUNCH_ANIM);
        PST_TOOLS_SetAnim(c, cheat ? PunchAnimCheat : PunchAnim);
        c->StateWorkFlag = false;
        c->StateWorkTimer1 = PST_GETCURANIMDURATION(c);
        c->StateWorkDir = PST_TOOLS_GetFacing(c);
        PST_TOOLS_PlaySound(c, PunchSoundStart);
        if (gCreatureStateHooks.BreakUnderPlayer) gCreatureStateHooks.BreakUnderPlayer(PunchBreakFrontKind, c->StateWorkDir * height);
    }
    if (c->TimeInState > c->StateWorkTimer1) return PST_TOOLS_ChangeState(c, WAIT);
    if (PST_DoesImpactPlayer(c)) return PST_TOOLS_ChangeState(c, IMPACT);
    if (PST_TOOLS_IsFalling(c, true)) {
        PST_TOOLS_ChangeState(c, FALL);
        return 0;
    }
    if (PST_TOOLS_CanHitFromAnim(c)) {
        const Vec3f f = PST_TOOLS_GetFacing(c);
        const Vec3f centre = c->FramePos + f * PunchAhead;
        for (u32 i = 0; i < Creatures_G::GetAgentCount(); ++i) {
            Creatures_G* a = Creatures_G::GetIndAgent(i);
            if (!a || a->IsPlayer()) continue;
            CreaturesMove_G* m = a->GetCreatureMove();
            if (!m) continue;
            const f32 d = std::sqrt((PST_TOOLS_GetNodePos(m) - centre).GetNorm2());
            if (!(d < PunchReach)) continue;
            if (!c->StateWorkFlag) {
                PST_TOOLS_PlaySound(c, PunchSoundHit);
                c->StateWorkFlag = true;
            }
            m->EventFlags |= FIGHT_HIT_PUNCH;
            m->ImpactType = 1;
            // The push grows as the victim is nearer the reach's centre; at the centre itself the
            // facing is taken as it is.
            m->ImpactVector = d < PunchLeastDist ? f : f / d;
        }
        const s32 n = gCreatureStateHooks.BreakableCount && gCreatureStateHooks.BreakableTest ? gCreatureStateHooks.BreakableCount() : 0;
        if (n > 0) {
            const Vec3f from(c->FramePos.x, c->FramePos.y + PunchBreakHeight * height, c->FramePos.z);
            const Vec3f left = c->FastNode ? c->FastNode->GetRotInWorld() * VEC3F_LEFT : VEC3F_LEFT;
            for (s32 i = 0; i < n; ++i)
                if (!PunchBreakAlong(c, i, from, f) && !PunchBreakAlong(c, i, from, left)) PunchBreakAlong(c, i, from, -left);
        }
    } else {
        c->StateWorkFlag = false;
    }
    PST_TOOLS_ManageEffects(c, dt, STATE_FX_STILL);
    PST_TOOLS_UpdateWalkSpeed(c, dt, 1.0f, false);
    return 0;
}
