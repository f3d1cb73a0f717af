// The jump points: the timed arc a jumping player holding CONTEXT_USE is flown along onto a perch
// (LANDPOINTJUMPJUMP), the landing on it (LANDPOINTJUMPJUMPEND), the direct glide that scripts use
// (LANDPOINTJUMP), the wait on the perch, held on it even while it moves (WAITPOINTJUMP), and the
// empty JUMPPOINTJUMP. Every way off a point is a normal JUMP. The point is the mover's
// CurrentPointJump, resolved at every call: entered by name with none (or after a forced change
// cleared it) a state leaves for WAIT on the ground and FALL in the air.
#include "Engine/Anim/PlayAnim_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Game/Creatures/Creatures_G.h"
#include "Game/Creatures/LevelObjectHooks_G.h"
#include "Game/Creatures/States/CreatureStates_G.h"

namespace {
constexpr s32 PointAnimArc = 48;
constexpr s32 PointAnimArcLand = 49;
constexpr s32 PointAnimGlide = 47;
constexpr s32 PointAnimWait = 46;
constexpr s32 PointSoundTakeOff = 98;
constexpr s32 PointSoundLand = 13;
constexpr f32 PointLongWait = 360.0f;
constexpr f32 PointGlideReach = 0.01f;

// The perch P, taken anew at every call; false when the creature has no point (or it is gone).
bool PointPos(CreaturesMove_G* c, Vec3f& p) {
    if (!c->CurrentPointJump.GetPtr() || !gLevelObjectHooks.PointJumpPos) return false;
    return gLevelObjectHooks.PointJumpPos(c->CurrentPointJump, p);
}

// No point to stand on: WAIT on the ground, FALL in the air.
s32 PointNone(CreaturesMove_G* c) {
    c->CurrentPointJump = ObjPointJump_GHdl();
    const bool ground = (c->GetMoveFlagsHigh() & STATE_MOVE_HIGH_GROUND_CONTACT) != 0;
    return PST_TOOLS_ChangeState(c, ground ? WAIT : FALL);
}

// Carried along: linked to the node under the feet.
void PointCarried(CreaturesMove_G* c) {
    if (c->LineHitObject) c->IgnoredNode = Node_ZHdl(static_cast<Node_Z*>(c->LineHitObject)->GetHandle());
}

bool PointJumpPressed(const PCommand_Z& pad) { return pad.Button(PAD_JUMP).Pressed != 0; }

bool PointAnimOver(CreaturesMove_G* c, s32 anim) {
    PlayAnim_Z* p = c->FastAgent ? c->FastAgent->GetAnimPlayer() : nullptr;
    const f32 t = p ? p->GetCurTime(0) : 0.0f;
    return t >= PST_TOOLS_GetAnimLength(c, anim, 0.0f);
}

void PointLanded(CreaturesMove_G* c) {
    if (gLevelObjectHooks.PointJumpLanded) gLevelObjectHooks.PointJumpLanded(c->CurrentPointJump, c->FastAgent);
}

// The action prompts of the point's node and bone hidden, or shown again.
void PointPrompts(const ObjPointJump_GHdl& point, bool hide) {
    if (!point.GetPtr() || !gLevelObjectHooks.HideAllHelpersOnNode) return;
    Node_Z* node = gLevelObjectHooks.PointJumpNode ? gLevelObjectHooks.PointJumpNode(point) : nullptr;
    BoneNode_Z* bone = gLevelObjectHooks.PointJumpBone ? gLevelObjectHooks.PointJumpBone(point) : nullptr;
    if (node) gLevelObjectHooks.HideAllHelpersOnNode(node, bone, hide);
}

void PointShowPrompts(CreaturesMove_G* c) {
    PointPrompts(c->PromptsHiddenOn, false);
    c->PromptsHiddenOn = ObjPointJump_GHdl();
}

void PointLeaveForJump(CreaturesMove_G* c) {
    c->CurrentPointJump = ObjPointJump_GHdl();
    PST_TOOLS_ChangeState(c, JUMP);
}
}  // namespace

s32 PST_Func_LandPointJumpJump(CreaturesMove_G* c, f32, PCommand_Z&) {
    if (c->StateLeaving) {
        c->IgnoredNode = Node_ZHdl();
        return 0;
    }
    Vec3f p;
    if (!PointPos(c, p)) return PointNone(c);
    if (c->StateFirstFrame) {
        PST_TOOLS_InitNormalState(c);
        c->DisableMoveFlagsHigh(STATE_MOVE_HIGH_NORMAL_STATE);
        c->SetTotalSpeed(VEC3F_NULL);
        PST_TOOLS_SetAnim(c, PointAnimArc);
        PST_TOOLS_PlaySound(c, PointSoundTakeOff);
        PST_TOOLS_CalcTimeForLink(c, p);
    }
    PointCarried(c);
    // The arc follows the point if it moves.
    PST_TOOLS_UpdateTimeForLink(c, p);
    if (c->TimeInState > c->LinkDuration) return PST_TOOLS_ChangeState(c, LANDPOINTJUMPJUMPEND);
    return 0;
}

s32 PST_Func_LandPointJumpJumpEnd(CreaturesMove_G* c, f32, PCommand_Z& pad) {
    if (c->StateLeaving) return 0;
    Vec3f p;
    if (!PointPos(c, p)) return PointNone(c);
    if (c->StateFirstFrame) {
        c->SetTotalSpeed(VEC3F_NULL);
        PST_TOOLS_SetAnim(c, PointAnimArcLand);
        PointLanded(c);
        c->WantGroupDialog(CONTEXT_MOVEName);
        PST_TOOLS_PlaySound(c, PointSoundLand);
        if (c->FastAgent) c->FastAgent->Send(STATE_MSG_LANDED, c->FastAgent, STATE_MSG_LANDED_VALUE);
    }
    c->SetMyFuturePos(p, true);
    if (!c->StateFirstFrame && PointJumpPressed(pad)) {
        PointLeaveForJump(c);
        return 1;
    }
    if (PointAnimOver(c, PointAnimArcLand)) return PST_TOOLS_ChangeState(c, WAITPOINTJUMP);
    return 0;
}

s32 PST_Func_LandPointJump(CreaturesMove_G* c, f32, PCommand_Z& pad) {
    if (c->StateLeaving) {
        c->IgnoredNode = Node_ZHdl();
        return 0;
    }
    Vec3f p;
    if (!PointPos(c, p)) return PointNone(c);
    if (c->StateFirstFrame) {
        PST_TOOLS_InitNormalState(c);
        PST_TOOLS_SetAnim(c, PointAnimGlide);
        c->DisableMoveFlagsHigh(STATE_MOVE_HIGH_NORMAL_STATE);
        PST_ToolsInitSmoothPos(c, p, true);
    }
    PointCarried(c);
    // The glide ends on the point where it is now.
    c->LinkTarget = p;
    PST_Tools_SmoothPos(c, PST_TOOLS_GetAnimLength(c, PointAnimGlide, 0.0f));
    if (PST_Tools_DistToSmoothPos(c) < PointGlideReach && !c->StateFirstFrame && PointJumpPressed(pad)) {
        PointLeaveForJump(c);
        return 1;
    }
    if (PointAnimOver(c, PointAnimGlide)) {
        c->SetMyFuturePos(p, true);
        if (gLevelObjectHooks.CheckPlayerPointJump) gLevelObjectHooks.CheckPlayerPointJump(c->FastAgent);
        PointLanded(c);
        return PST_TOOLS_ChangeState(c, WAITPOINTJUMP);
    }
    return 0;
}

s32 PST_Func_WaitPointJump(CreaturesMove_G* c, f32, PCommand_Z& pad) {
    if (c->StateLeaving) {
        c->IgnoredNode = Node_ZHdl();
        // The prompts come back however the wait ends.
        PointShowPrompts(c);
        c->CurrentPointJump = ObjPointJump_GHdl();
        return 0;
    }
    Vec3f p;
    if (!PointPos(c, p)) {
        PointShowPrompts(c);
        return PointNone(c);
    }
    if (c->StateFirstFrame) {
        PST_TOOLS_InitNormalState(c);
        PST_TOOLS_SetAnim(c, PointAnimWait);
        c->SetTotalSpeed(VEC3F_NULL);
        PointShowPrompts(c);
        c->PromptsHiddenOn = c->CurrentPointJump;
        PointPrompts(c->PromptsHiddenOn, true);
    }
    if (c->GetIsPlayerFlag() && c->TimeInState > PointLongWait) c->WantGroupDialog(NO_EVENTName);
    c->SetMyFuturePos(p, true);
    PointCarried(c);
    if (!c->StateFirstFrame && PointJumpPressed(pad)) {
        if (gLevelObjectHooks.PointJumpJumped) gLevelObjectHooks.PointJumpJumped(c->CurrentPointJump, c->FastAgent);
        PointShowPrompts(c);
        PointLeaveForJump(c);
        return 1;
    }
    return 0;
}

s32 PST_Func_JumpPointJump(CreaturesMove_G*, f32, PCommand_Z&) { return 0; }
