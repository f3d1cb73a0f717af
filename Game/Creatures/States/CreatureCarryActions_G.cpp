// What two kinds of carried item let the player do: swing a stick ("BATON", CARRYUSESTICK), which
// knocks the creatures near its end back and breaks what accepts a stick, and hide under a hiding
// object ("HIDE", CARRYHIDE), creeping along under it out of the humans' reach.
#include <cmath>

#include "Engine/Anim/PlayAnim_Z.h"
#include "Engine/Scene/Skel_Z.h"
#include "Game/Creatures/AiCommands_G.h"
#include "Game/Creatures/States/CreatureStates_G.h"

namespace {
constexpr s32 StickAnimStanding = 177;
constexpr s32 StickAnimMoving = 178;
constexpr s32 StickSoundSwing = 95;
constexpr s32 StickSoundHit = 10;
// The two bones whose line gives the swing's direction.
constexpr s32 StickBoneA = 17;
constexpr s32 StickBoneB = 72;
constexpr f32 StickHitRadius = 0.2f;
constexpr f32 StickHitAlong = 0.9f;
// The impact request a stick hit sets, and the requests a swing is not interrupted by.
constexpr u32 StickImpactLow = 0x00080000u;
constexpr u32 StickIgnoredLow = 0x04000000u | 0x02000000u;
// The break flag of a stick (breakables with the keyword "BATON").
constexpr u32 StickBreakFlag = 0x20;
constexpr s32 HideAnimGoUnder = 185;
constexpr s32 HideAnimHidden = 181;
constexpr s32 HideAnimComeOut = 186;

bool ActionCarries(CreaturesMove_G* c, u32 kind) {
    u32 flags = 0;
    return PST_TOOLS_GetCarryFlags(c, flags) && (flags & kind);
}

f32 ActionHLen2(const Vec3f& v) { return v.x * v.x + v.z * v.z; }

Vec3f ActionHUnit(const Vec3f& v) {
    const f32 l2 = ActionHLen2(v);
    return l2 > 1e-6f ? Vec3f(v.x, 0.0f, v.z) / std::sqrt(l2) : v;
}

// The world positions of the two swing bones; false when the owner's skeleton lacks either.
bool StickBones(CreaturesMove_G* c, Vec3f& a, Vec3f& b) {
    PlayAnim_Z* player = c->FastAgent ? c->FastAgent->GetAnimPlayer() : nullptr;
    Skel_Z* skel = player ? player->GetSkel() : nullptr;
    if (!skel || !c->FastNode) return false;
    const s32 n = skel->GetNbBonesStored();
    if (StickBoneA >= n || StickBoneB >= n || !skel->GetBoneNode(StickBoneA) || !skel->GetBoneNode(StickBoneB)) return false;
    a = c->GetBoneOrgPosInWorld(StickBoneA);
    b = c->GetBoneOrgPosInWorld(StickBoneB);
    return true;
}

// The strike of one frame: every creature other than a player near the stick's end is hit.
void StickStrike(CreaturesMove_G* c) {
    Vec3f a, b;
    if (!StickBones(c, a, b)) return;
    Vec3f d = a - b;
    d = ActionHUnit(d);
    Agent_Z* item = gCommandHooks.GetCarriedItem ? gCommandHooks.GetCarriedItem(c) : nullptr;
    const f32 length = item && gCreatureStateHooks.CarryStickLength ? gCreatureStateHooks.CarryStickLength(item) : 0.0f;
    const f32 height = c->FastAgent ? c->FastAgent->GetPersoHeight() : 0.0f;
    const Vec3f p = c->FramePos + d * (StickHitAlong * length) + Vec3f(0.0f, 0.5f * height, 0.0f);
    for (u32 i = 0; i < Creatures_G::GetAgentCount(); ++i) {
        Creatures_G* other = Creatures_G::GetIndAgent(i);
        if (!other || other->IsPlayer()) continue;
        CreaturesMove_G* v = other->GetCreatureMove();
        if (!v || v == c) continue;
        v->UpdateFastPtrs();
        if (!v->FastNode) continue;
        const Vec3f q = v->FastNode->GetWorldTranslation() + Vec3f(0.0f, 0.5f * other->GetPersoHeight(), 0.0f);
        const Vec3f e = q - p;
        if (!(e * e < StickHitRadius * StickHitRadius)) continue;
        if (!PST_TOOLS_IsSoundPlaying(c, StickSoundHit)) PST_TOOLS_PlaySound(c, StickSoundHit);
        v->EventFlags |= StickImpactLow;
        v->ImpactVector = ActionHUnit(v->FastNode->GetWorldTranslation() - c->FramePos);
        v->ImpactType = 1;
        if (v->CommandIndex >= 0 && v->CommandIndex < v->CommandStack.GetSize() &&
            v->CommandStack[v->CommandIndex].Type == COMMAND_TAPETTE) {
            // A trap struck uses the stick up.
            c->StateWorkFlag = true;
            v->ForceCurrentState(IMPACTENEMIES);
        }
    }
    if (gCreatureStateHooks.StickBreak)
        gCreatureStateHooks.StickBreak(StickBreakFlag, Segment_Z(Vec3f(c->FramePos.x, a.y, c->FramePos.z), d, length), c);
}
}  // namespace

bool PST_DoesUseStick(CreaturesMove_G* c, PCommand_Z& pad) {
    if (PST_TOOLS_StandInAnswer("PST_DoesUseStick", c, 0) != 0) return true;
    return c->GetIsPlayerFlag() && ActionCarries(c, CARRY_FLAG_BATON) && PST_TOOLS_DoesPunch(c, pad);
}

bool PST_DoesUseHide(CreaturesMove_G* c, PCommand_Z&) {
    if (PST_TOOLS_StandInAnswer("PST_DoesUseHide", c, 0) != 0) return true;
    return c->GetIsPlayerFlag() && ActionCarries(c, CARRY_FLAG_HIDE);
}

s32 PST_Func_CarryUseStick(CreaturesMove_G* c, f32 dt, PCommand_Z&) {
    c->UpdateFastPtrs();
    if (c->StateLeaving) {
        // A stick that struck a trap is used up: let go and hidden.
        if (c->StateWorkFlag && PST_TOOLS_IsCarrying(c)) {
            Agent_Z* item = gCommandHooks.GetCarriedItem ? gCommandHooks.GetCarriedItem(c) : nullptr;
            Node_Z* n = item ? static_cast<Node_Z*>(item->GetNode()) : nullptr;
            PST_TOOLS_CarryRelease(c, false, false);
            if (n) n->Hide(false);
        }
        return 0;
    }
    if (c->StateFirstFrame) {
        PST_TOOLS_InitNormalState(c);
        PST_TOOLS_SetAnim(c, ActionHLen2(c->EffectiveSpeed) < 1e-6f ? StickAnimStanding : StickAnimMoving);
        c->StateWorkTimer1 = PST_GETCURANIMDURATION(c);
        c->StateWorkFlag = false;
        PST_TOOLS_PlaySound(c, StickSoundSwing);
    }
    if (!PST_TOOLS_IsCarrying(c)) return PST_TOOLS_ChangeState(c, CARRYWAIT);
    if (c->TimeInState > c->StateWorkTimer1) return PST_TOOLS_ChangeState(c, CARRYWAIT);
    if (PST_TOOLS_IsFalling(c, true)) {
        PST_TOOLS_CarryRelease(c, false, false);
        PST_TOOLS_ChangeState(c, FALL);
        return 0;
    }
    if (!(c->EventFlags & StickIgnoredLow) && PST_DoesImpactPlayer(c)) {
        PST_TOOLS_CarryRelease(c, false, false);
        return PST_TOOLS_ChangeState(c, IMPACT);
    }
    StickStrike(c);
    if (c->CurrentAnim == StickAnimMoving) {
        if (PST_Tools_IsSkidUnder(c) || PST_Tools_IsSkickyUnder(c)) {
            Vec3f h(0.0f, 0.0f, 1.0f);
            c->GetPersoHDir(h);
            PST_TOOLS_ForceHSpeed(c, dt, h * std::sqrt(ActionHLen2(c->VerySmoothEffectiveSpeed)), false);
        } else {
            PST_TOOLS_UpdateWalkSpeed(c, dt, 1.0f, false);
        }
    } else {
        PST_TOOLS_ResetHSpeed(c, dt);
    }
    PST_TOOLS_ManageEffects(c, dt, STATE_FX_WALKING);
    return 0;
}

s32 PST_Func_CarryHide(CreaturesMove_G* c, f32 dt, PCommand_Z& pad) {
    c->UpdateFastPtrs();
    if (c->StateLeaving) return 0;
    if (c->StateFirstFrame) {
        PST_TOOLS_InitNormalState(c);
        PST_TOOLS_SetAnim(c, c->PreviousState == CARRYPICKUP ? HideAnimHidden : HideAnimGoUnder);
        c->StateWorkTimer2 = PST_GETCURANIMDURATION(c);
        c->StateWorkTimer1 = 0.0f;
    }
    // The object was taken away by other code: nothing to hide under.
    if (!PST_TOOLS_IsCarrying(c)) return PST_TOOLS_ChangeState(c, WAIT);
    if (PST_TOOLS_CheckCarryObject(c, pad) == 1) {
        c->CarryBackTime = 0.0f;
        return PST_TOOLS_ChangeState(c, CARRYEND);
    }
    if (PST_DoesImpactPlayer(c) && PST_TOOLS_CarryImpact(c, CARRY_IMPACT_SHIELD_MASK)) return 1;
    const bool moving = pad.Move * pad.Move > 1e-6f;
    if (c->CurrentAnim == HideAnimGoUnder) {
        if (c->TimeInState > c->StateWorkTimer2) PST_TOOLS_SetAnim(c, HideAnimHidden);
    } else if (c->CurrentAnim == HideAnimHidden) {
        if (moving && std::sqrt(ActionHLen2(c->EffectiveSpeed)) >= 0.01f) {
            PST_TOOLS_SetAnim(c, HideAnimComeOut);
            c->StateWorkTimer1 = c->TimeInState + PST_GETCURANIMDURATION(c);
        }
    } else if (c->TimeInState > c->StateWorkTimer1) {
        return PST_TOOLS_ChangeState(c, CARRYWALK);
    }
    if (PST_TOOLS_IsFalling(c, true)) {
        PST_TOOLS_CarryRelease(c, false, false);
        PST_TOOLS_ChangeState(c, FALL);
        return 0;
    }
    if (PST_DoesSmelloSearch(c, dt, pad)) return PST_TOOLS_ChangeState(c, SMELLOSEARCH);
    if (c->CurrentAnim == HideAnimGoUnder && c->TimeInState < c->StateWorkTimer2) PST_TOOLS_ResetHSpeed(c, dt);
    else if (moving) PST_TOOLS_UpdateWalkSpeed(c, dt, 1.0f, false);
    else PST_TOOLS_ResetHSpeed(c, dt);
    PST_TOOLS_ManageEffects(c, dt, STATE_FX_STILL);
    return 0;
}
