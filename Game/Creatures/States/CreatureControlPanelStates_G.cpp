// The control-panel heist station's states: the hero stands in front of a row of panel positions
// (CONTROLPANEL_WAIT), steps sideways to the next one (CONTROLPANEL_STRAF_LEFT / _RIGHT) and works
// a switch (CONTROLPANEL_ACTION_LEFT / _RIGHT). The mission (ControlPanelStation_G) asks for the
// steps and decides what the switches do; these states only move and animate the hero.
//
// A step moves the hero at the step speed toward the target position's node and never beyond it;
// the position index and the hero's node are set to the target when the step ends, so the hero
// stands exactly on the node. A step whose target lies outside the row (from the first position to
// the left, from the last to the right) is refused: the hero goes back to waiting where it is.
#include "Engine/Anim/PlayAnim_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Game/Creatures/ControlPanelStation_G.h"
#include "Game/Creatures/States/CreatureStates_G.h"

ControlPanelStationHook_G gControlPanelStation;

namespace {
constexpr s32 PanelAnimWait = 315;
constexpr s32 PanelAnimStrafLeft = 316;
constexpr s32 PanelAnimStrafRight = 317;
constexpr s32 PanelAnimActionLeft = 321;
constexpr s32 PanelAnimActionRight = 319;
// The movement flag CONTROLPANEL_WAIT clears when it starts (the world collision's 0x800).
constexpr u32 PanelWaitClearedLow = 0x800;

ControlPanelStation_G* PanelActive() { return gControlPanelStation.Active ? gControlPanelStation.Active() : nullptr; }

// The state's animation, started with the state, has played once: its layer-0 time reached its
// length, or (an animation that loops wraps its time at the end) the state has lasted that long.
bool PanelAnimOver(CreaturesMove_G* c, s32 anim) {
    PlayAnim_Z* p = c->FastAgent ? c->FastAgent->GetAnimPlayer() : nullptr;
    const f32 t = p ? p->GetCurTime(0) : 0.0f;
    const f32 len = PST_TOOLS_GetAnimLength(c, anim, 0.0f);
    return t >= len || c->TimeInState >= len;
}

// A target position inside the row, with its node.
bool PanelTargetOk(ControlPanelStation_G* panel, s32 target) {
    return target >= 0 && target < panel->GetPositionCount() && panel->GetPositionNode(target) != nullptr;
}

// One step toward the neighbouring position (step -1: left, +1: right).
s32 PanelStraf(CreaturesMove_G* c, f32 dt, s32 step, s32 anim) {
    c->UpdateFastPtrs();
    if (c->StateFirstFrame && !c->StateLeaving) PST_TOOLS_SetAnim(c, anim);
    ControlPanelStation_G* panel = PanelActive();
    if (!panel) return 0;
    const s32 target = static_cast<s32>(panel->CurrentPanelIndex) + step;
    if (c->StateLeaving) {
        // The step ends on the target (a refused step left nothing to finish).
        if (!PanelTargetOk(panel, target)) return 0;
        panel->CurrentPanelIndex = static_cast<u8>(target);
        if (c->FastNode) c->FastNode->SetFromWorldTrans(panel->GetPositionNode(target)->GetWorldTranslation());
        return 0;
    }
    if (!PanelTargetOk(panel, target)) {
        c->SetTotalSpeed(VEC3F_NULL);
        return PST_TOOLS_ChangeState(c, CONTROLPANEL_WAIT);
    }
    const f32 len = PST_TOOLS_GetAnimLength(c, anim, 0.0f);
    Vec3f s = VEC3F_NULL;
    panel->GetStrafSpeed(static_cast<u8>(target), len, &s);
    const Vec3f here = c->FastNode ? c->FastNode->GetWorldTranslation() : c->FramePos;
    const Vec3f there = panel->GetPositionNode(target)->GetWorldTranslation();
    // The speed that reaches the target within this frame: the hero never overshoots it.
    const Vec3f v = dt > 0.0f ? (there - here) * (1.0f / dt) : VEC3F_NULL;
    c->SetTotalSpeed(v.GetNorm2() < s.GetNorm2() ? v : s);
    if (PanelAnimOver(c, anim)) return PST_TOOLS_ChangeState(c, CONTROLPANEL_WAIT);
    return 0;
}

// Works the left or right switch of the position at the animation's action moment.
s32 PanelAction(CreaturesMove_G* c, bool right, s32 anim) {
    c->UpdateFastPtrs();
    ControlPanelStation_G* panel = PanelActive();
    if (!panel) return 0;
    if (c->StateFirstFrame && !c->StateLeaving) PST_TOOLS_SetAnim(c, anim);
    if (c->StateLeaving) return 0;
    if (c->EventFlags & STATE_EVENT_LOW_ANIM_ACTION) {
        panel->PanelSwitchUsed = 1;
        panel->WorkSwitch(panel->CurrentPanelIndex, right);
    }
    c->SetTotalSpeed(VEC3F_NULL);
    if (PanelAnimOver(c, anim)) return PST_TOOLS_ChangeState(c, CONTROLPANEL_WAIT);
    return 0;
}
}  // namespace

s32 PST_Func_ControlPanelWait(CreaturesMove_G* c, f32, PCommand_Z&) {
    c->UpdateFastPtrs();
    if (c->StateFirstFrame && !c->StateLeaving) {
        PST_TOOLS_SetAnim(c, PanelAnimWait);
        c->DisableMoveFlagsLow(PanelWaitClearedLow);
    }
    // No exit of its own: the mission ends the station.
    c->SetTotalSpeed(VEC3F_NULL);
    return 0;
}

s32 PST_Func_ControlPanelStrafLeft(CreaturesMove_G* c, f32 dt, PCommand_Z&) { return PanelStraf(c, dt, -1, PanelAnimStrafLeft); }

s32 PST_Func_ControlPanelStrafRight(CreaturesMove_G* c, f32 dt, PCommand_Z&) { return PanelStraf(c, dt, +1, PanelAnimStrafRight); }

s32 PST_Func_ControlPanelActionLeft(CreaturesMove_G* c, f32, PCommand_Z&) { return PanelAction(c, false, PanelAnimActionLeft); }

s32 PST_Func_ControlPanelActionRight(CreaturesMove_G* c, f32, PCommand_Z&) { return PanelAction(c, true, PanelAnimActionRight); }
