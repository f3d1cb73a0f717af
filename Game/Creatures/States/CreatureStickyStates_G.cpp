// Sticky ground (surface kind 6): a creature whose owner can be held (HasSticky) walks on it at a
// speed of its own (STICKYRUN), stands stuck (STICKYWAIT) and cannot jump off it (STICKYJUMPTRY
// plays the failed jump and stands again).
#include <cmath>

#include "Game/Creatures/States/CreatureStates_G.h"

namespace {
constexpr s32 StickyAnimWait = 242;
constexpr s32 StickyAnimRun = 243;
constexpr s32 StickyAnimJumpTry = 244;
// Parameter 80: the walking speed on sticky ground at full stick.
constexpr s32 StickyParamSpeed = 80;
// The player's remark after standing six minutes.
constexpr f32 StickyRemarkTime = 360.0f;

f32 StickyStick(const CreaturesMove_G* c) { return std::sqrt(c->RunForce * c->RunForce); }

// The hit tests shared by the three states; true when one changed the state.
bool StickyHit(CreaturesMove_G* c) {
    if (PST_DoesImpactPlayer(c)) return PST_TOOLS_ChangeState(c, IMPACT) != 0;
    if (PST_DoesImpactEnemy(c)) return PST_TOOLS_ChangeState(c, IMPACTENEMIES) != 0;
    return false;
}
}  // namespace

bool PST_Tools_IsSkickyUnder(CreaturesMove_G* c) {
    if (!c || !(c->GetMoveFlagsHigh() & STATE_MOVE_HIGH_GROUND_CONTACT)) return false;
    c->UpdateFastPtrs();
    if (!c->FastAgent || !c->FastAgent->HasSticky()) return false;
    return PST_Tools_GroundSurfaceKind(c) == SURFACE_KIND_STICKY;
}

s32 PST_Func_StickyWait(CreaturesMove_G* c, f32 dt, PCommand_Z& pad) {
    c->UpdateFastPtrs();
    if (c->StateLeaving) return 0;
    if (c->StateFirstFrame) {
        PST_TOOLS_InitNormalState(c);
        PST_TOOLS_SetAnim(c, StickyAnimWait);
        c->SetTotalSpeed(VEC3F_NULL);
    }
    if (c->GetIsPlayerFlag() && c->TimeInState > StickyRemarkTime) c->WantGroupDialog(NO_EVENTName);
    if (StickyHit(c)) return 1;
    if (StickyStick(c) > 0.2f) return PST_TOOLS_ChangeState(c, STICKYRUN);
    if (!PST_Tools_IsSkickyUnder(c)) return PST_TOOLS_ChangeState(c, WAIT);
    if (PST_TOOLS_CheckCarryObject(c, pad) == 0) return PST_TOOLS_ChangeState(c, CARRYSTART);
    if (PST_DoesSmelloSearch(c, dt, pad)) return PST_TOOLS_ChangeState(c, SMELLOSEARCH);
    if (pad.Button(PAD_JUMP).Pressed) return PST_TOOLS_ChangeState(c, STICKYJUMPTRY);
    return 0;
}

s32 PST_Func_StickyRun(CreaturesMove_G* c, f32 dt, PCommand_Z& pad) {
    c->UpdateFastPtrs();
    if (c->StateLeaving) return 0;
    if (c->StateFirstFrame) {
        PST_TOOLS_InitNormalState(c);
        PST_TOOLS_SetAnim(c, StickyAnimRun);
        c->SetTotalSpeed(VEC3F_NULL);
    }
    if (!PST_Tools_IsSkickyUnder(c)) return PST_TOOLS_ChangeState(c, WAIT);
    if (StickyHit(c)) return 1;
    if (StickyStick(c) < 0.1f) return PST_TOOLS_ChangeState(c, STICKYWAIT);
    const Vec3f v = c->RunForce * PST_TOOLS_GetParam(c, StickyParamSpeed);
    if (PST_DoesSmelloSearch(c, dt, pad)) return PST_TOOLS_ChangeState(c, SMELLOSEARCH);
    c->SetTotalSpeed(v);
    c->SetWatchTotalSpeed(v);
    if (pad.Button(PAD_JUMP).Pressed) return PST_TOOLS_ChangeState(c, STICKYJUMPTRY);
    return 0;
}

s32 PST_Func_StickyJumpTry(CreaturesMove_G* c, f32 dt, PCommand_Z&) {
    c->UpdateFastPtrs();
    if (c->StateLeaving) return 0;
    if (c->StateFirstFrame) {
        c->StartDebugJumpLength();
        PST_TOOLS_InitNormalState(c);
        PST_TOOLS_SetAnim(c, StickyAnimJumpTry);
        c->StateWorkTimer1 = PST_GETCURANIMDURATION(c);
        return 0;
    }
    if (StickyHit(c)) return 1;
    if (c->TimeInState > c->StateWorkTimer1) return PST_TOOLS_ChangeState(c, STICKYWAIT);
    PST_TOOLS_ManageEffects(c, dt, STATE_FX_STILL);
    return 0;
}
