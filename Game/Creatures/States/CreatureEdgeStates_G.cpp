// The edge states: GRAB, hanging on the edge the collision pass caught during a jump's descent
// (the creature turned to the held point all along), then CLIMB onto the ledge when there is room
// on top, or a release back to the ground states.
#include <cmath>

#include "Engine/Scene/Node_Z.h"
#include "Game/Creatures/States/CreatureStates_G.h"

namespace {
constexpr s32 EdgeAnimHang = 51;
constexpr s32 EdgeAnimClimb = 52;
constexpr s32 EdgeSoundGrab = 39;
constexpr s32 EdgeSoundClimb = 40;

// Turns the creature to the held point of the edge's node; nothing when the node is gone.
void EdgeFaceHeldPoint(CreaturesMove_G* c) {
    c->SetTotalSpeed(VEC3F_NULL);
    Node_Z* edge = c->NodeLink.Node;
    if (!edge) return;
    Vec3f d = edge->GetWorldMatrix() * c->NodeLink.LocalOffset - c->FramePos;
    d.y = 0.0f;
    const f32 l2 = d * d;
    if (l2 > 1e-6f) d = d / std::sqrt(l2);
    c->SetWatchTotalSpeed(d);
}
}  // namespace

s32 PST_Func_Grab(CreaturesMove_G* c, f32 dt, PCommand_Z&) {
    c->UpdateFastPtrs();
    if (c->StateLeaving) {
        c->DisableMoveFlagsHigh(STATE_MOVE_HIGH_EDGE_CAUGHT);
        // Only the climb goes on holding the edge: any other way out lets go of it, so that the
        // creature is not left linked to the ledge.
        if (c->GetCurrentState() != CLIMB) c->EndCollisionNode(true, 0);
        return 0;
    }
    if (c->StateFirstFrame) {
        PST_TOOLS_InitNormalState(c);
        c->DisableMoveFlagsLow(STATE_MOVE_LOW_CLING);
        PST_TOOLS_SetAnim(c, EdgeAnimHang);
        PST_TOOLS_PlaySound(c, EdgeSoundGrab);
        c->StateWorkTimer1 = PST_GETCURANIMDURATION(c);
        c->SetTotalSpeed(VEC3F_NULL);
    }
    if (c->TimeInState > c->StateWorkTimer1) {
        if (c->EndCollisionNode(false, 0)) return PST_TOOLS_ChangeState(c, CLIMB);
        c->EndCollisionNode(true, 0);
        return PST_TOOLS_ChangeState(c, WAIT);
    }
    if (c->EventFlags & STATE_EVENT_LOW_CHASE_CAUGHT) return PST_TOOLS_ChangeState(c, IMPACT);
    PST_TOOLS_ManageEffects(c, dt, STATE_FX_STILL);
    EdgeFaceHeldPoint(c);
    return 0;
}

s32 PST_Func_Climb(CreaturesMove_G* c, f32 dt, PCommand_Z&) {
    c->UpdateFastPtrs();
    if (c->StateLeaving) return 0;
    if (c->StateFirstFrame) {
        PST_TOOLS_SetAnim(c, EdgeAnimClimb);
        PST_TOOLS_InitNormalState(c);
        c->StateWorkTimer1 = PST_GETCURANIMDURATION(c);
        PST_TOOLS_PlaySound(c, EdgeSoundClimb);
    }
    if (c->TimeInState > c->StateWorkTimer1) return PST_TOOLS_ChangeState(c, WAIT);
    if (c->EventFlags & STATE_EVENT_LOW_CHASE_CAUGHT) return PST_TOOLS_ChangeState(c, IMPACT);
    c->SetTotalSpeed(VEC3F_NULL);
    PST_TOOLS_ManageEffects(c, dt, STATE_FX_STILL);
    return 0;
}
