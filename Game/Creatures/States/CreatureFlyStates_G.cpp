// The glide with a flying item ("FLY"): FLY integrates the creature's velocity under a small
// gravity, the stick's thrust, the air's drag and the updrafts of the level, and lands (FLYLAND,
// which lets the item go) once the creature stops coming down.
#include "Game/Creatures/States/CreatureStates_G.h"


namespace {
// Parameters: the glide's gravity (also the updraft that lifts a creature off the ground), the
// forward thrust, the vertical and horizontal drags, the sideways thrust.
constexpr s32 FlyParamGravity = 50;
constexpr s32 FlyParamThrust = 51;
constexpr s32 FlyParamDragV = 52;
constexpr s32 FlyParamDragH = 53;
constexpr s32 FlyParamSide = 54;
constexpr s32 FlyAnimTakeOff = 227;
constexpr s32 FlyAnimLand = 228;
constexpr s32 FlyAnimSideA = 229, FlyAnimSideB = 230, FlyAnimGlide = 231;
constexpr s32 FlyAnimRise = 232, FlyAnimRiseA = 233, FlyAnimRiseB = 234;
constexpr s32 FlySound = 96;
// The landing check: a window of one second in which the creature must come down this much.
constexpr f32 FlyWindow = 1.0f;
constexpr f32 FlyMinDescent = 0.02f;

f32 FlyUpdraft(CreaturesMove_G* c) {
    return gCreatureStateHooks.UpdraftForce ? gCreatureStateHooks.UpdraftForce(c->GetPos(0)) : 0.0f;
}

bool FlyRising(s32 anim) { return anim == FlyAnimRise || anim == FlyAnimRiseA || anim == FlyAnimRiseB; }
}  // namespace

bool PST_DoesFly(CreaturesMove_G* c, PCommand_Z&) {
    if (PST_TOOLS_StandInAnswer("PST_DoesFly", c, 0) != 0) return true;
    u32 flags = 0;
    if (!c->GetIsPlayerFlag() || !PST_TOOLS_GetCarryFlags(c, flags) || !(flags & CARRY_FLAG_FLY)) return false;
    return PST_TOOLS_IsFalling(c, false) || FlyUpdraft(c) > PST_TOOLS_GetParam(c, FlyParamGravity);
}

s32 PST_Func_Fly(CreaturesMove_G* c, f32 dt, PCommand_Z& pad) {
    c->UpdateFastPtrs();
    Vec3f v = c->EffectiveSpeed;
    if (c->StateLeaving) {
        c->EnableMoveFlagsHigh(STATE_MOVE_HIGH_NORMAL_STATE);
        PST_TOOLS_StopSound(c, FlySound);
        return 0;
    }
    f32 g = 1.0f;
    if (PST_TOOLS_IsCarrying(c)) {
        Agent_Z* item = gCommandHooks.GetCarriedItem ? gCommandHooks.GetCarriedItem(c) : nullptr;
        if (item && gCreatureStateHooks.CarryFlyGravity) g = gCreatureStateHooks.CarryFlyGravity(item);
    }
    if (c->StateFirstFrame) {
        c->DisableMoveFlagsHigh(STATE_MOVE_HIGH_NORMAL_STATE);
        PST_TOOLS_SetAnim(c, FlyAnimTakeOff);
        c->FlyInUpdraft = false;
        c->StateWorkValue2 = 0.0f;
        c->StateWorkVec1 = c->FramePos;
    }
    // The landing check: held up (or rising) over a whole second lands.
    c->StateWorkValue2 += dt;
    if (c->StateWorkValue2 >= FlyWindow) {
        if (c->StateWorkVec1.y - c->FramePos.y < FlyMinDescent) return PST_TOOLS_ChangeState(c, FLYLAND);
        c->StateWorkValue2 = 0.0f;
        c->StateWorkVec1 = c->FramePos;
    }
    // The take-off started with the state: it has played to its end after its length in the state.
    if (c->CurrentAnim == FlyAnimTakeOff && c->TimeInState >= PST_TOOLS_GetAnimLength(c, FlyAnimTakeOff, 0.0f))
        PST_TOOLS_SetAnim(c, FlyAnimGlide);
    if (!PST_DoesFly(c, pad)) return PST_TOOLS_ChangeState(c, FLYLAND);
    PST_TOOLS_PlaySound(c, FlySound);
    const Vec3f front = c->FastNode ? c->FastNode->GetRotInWorld() * VEC3F_FRONT : VEC3F_FRONT;
    const Vec3f side(front.z, 0.0f, -front.x);
    const f32 f = c->RunForce * front;
    const f32 s = c->RunForce * side;
    Vec3f force = VEC3F_DOWN * (g * PST_TOOLS_GetParam(c, FlyParamGravity)) + front * (f * PST_TOOLS_GetParam(c, FlyParamThrust)) +
                  side * (s * PST_TOOLS_GetParam(c, FlyParamSide)) - VEC3F_UP * (v.y * PST_TOOLS_GetParam(c, FlyParamDragV)) -
                  Vec3f(v.x, 0.0f, v.z) * PST_TOOLS_GetParam(c, FlyParamDragH);
    const f32 u = FlyUpdraft(c);
    if (u > 0.0f) c->FlyInUpdraft = true;
    else if (c->FlyInUpdraft && v.y <= 0.0f) c->FlyInUpdraft = false;
    force += VEC3F_UP * u;
    // No climbing without an updraft; an updraft's momentum carries on until the creature sinks.
    if (u == 0.0f && v.y > 0.0f && !c->FlyInUpdraft) {
        v.y = 0.0f;
        force.y = 0.0f;
    }
    if (c->CurrentAnim == FlyAnimTakeOff) {
        if (force.y > 0.0f) PST_TOOLS_SetAnim(c, FlyAnimRise);
    } else if (force.y > 0.0f) {
        const s32 want = s > 0.1f ? FlyAnimRiseA : (s < -0.1f ? FlyAnimRiseB : FlyAnimRise);
        if (want != c->CurrentAnim) {
            if (FlyRising(c->CurrentAnim)) PST_TOOLS_SwitchAnimSmooth(c, want, 0.1f);
            else PST_TOOLS_SetAnim(c, want);
        }
    } else {
        const s32 want = s > 0.1f ? FlyAnimSideA : (s < -0.1f ? FlyAnimSideB : FlyAnimGlide);
        if (want != c->CurrentAnim) PST_TOOLS_SetAnim(c, want);
    }
    // Semi-implicit: the velocity first, then the move with it.
    v += force * dt;
    c->SetWatchTotalSpeed(v);
    c->SetTotalSpeed(v);
    return 0;
}

s32 PST_Func_FlyLand(CreaturesMove_G* c, f32, PCommand_Z&) {
    c->UpdateFastPtrs();
    if (c->StateLeaving) {
        // A glide cannot be resumed: the item goes back to where it comes from.
        PST_TOOLS_CarryRelease(c, false, true);
        return 0;
    }
    if (c->StateFirstFrame) {
        PST_TOOLS_SetAnim(c, FlyAnimLand);
        c->SetTotalSpeed(VEC3F_NULL);
        c->StateWorkTimer1 = PST_GETCURANIMDURATION(c);
    }
    if (c->TimeInState >= c->StateWorkTimer1) return PST_TOOLS_ChangeState(c, WAIT);
    return 0;
}
