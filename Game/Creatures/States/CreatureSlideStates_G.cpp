// The slides: ground of surface kind 1 or 2 that a creature does not walk on but slides down,
// pulled by gravity along the slope, steered by the stick, braked by pulling back and pushed by the
// dash button (GLISMOVE); the flight off a slide or a slide jump (GLISJUMP); the stop against a
// wall met head-on (GLISMOVEIMPACT); and the forced forward slide on an object that creatures slide
// on, such as the walking ball (GLISMOVEONOBJECT). With the three tests the other families call
// when a creature stands on ground (slide surface, slide object) and the ground-normal sampling
// that turns the creature's down direction onto the slope.
//
// The slides keep their own velocity (StateVelocity, integrated with the frame's dt and handed to
// SetTotalSpeed) and smooth it toward the speed the collision pass achieved. Field names of the
// core: TiltTarget is GroundNormal3, TiltOnGround / TiltAlways are StateCollisionFlags[0] / [1],
// RestoreDownVec is GroundBytes[2], the wall contact and its normal are WallHit / WallHitNormal,
// the ground node is LineHitObject, the highest height of a flight is StateWorkValue2.
#include <cmath>

#include "Engine/Core/Random_Z.h"
#include "Engine/Core/Segment_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Game/Creatures/States/CreatureStates_G.h"

namespace {
// Animations.
constexpr s32 GlisAnimGlide = 156;
constexpr s32 GlisAnimBrake = 157;
constexpr s32 GlisAnimPushFast = 158;
constexpr s32 GlisAnimPush = 159;
constexpr s32 GlisAnimSteerPos = 160;
constexpr s32 GlisAnimPushSteerPos = 161;
constexpr s32 GlisAnimSteerNeg = 162;
constexpr s32 GlisAnimPushSteerNeg = 163;
constexpr s32 GlisAnimStart = 164;
constexpr s32 GlisAnimTakeOff = 165;
constexpr s32 GlisAnimFlyDash = 166;
constexpr s32 GlisAnimFly = 167;
constexpr s32 GlisAnimFlyBraked = 168;
constexpr s32 GlisAnimAboutToLand = 169;
constexpr s32 GlisAnimLand = 170;
constexpr s32 GlisAnimImpact = 171;
// Sounds.
constexpr s32 GlisSoundJump = 11;
constexpr s32 GlisSoundLand = 13;
constexpr s32 GlisSoundCheat = 90;
constexpr s32 GlisSoundLoop = 91;
constexpr s32 GlisSoundBrake = 92;
constexpr s32 GlisSoundFast = 93;
// Rumbles.
constexpr s32 GlisVibrationWall = 1;
constexpr s32 GlisVibrationImpact = 3;
constexpr u8 GlisVibrationStrength = 255;
// Tuning parameters.
constexpr s32 GlisParamGravity = 150;
constexpr s32 GlisParamFriction = 151;
constexpr s32 GlisParamFrictionDash = 152;
constexpr s32 GlisParamFrictionBrake = 153;
constexpr s32 GlisParamBrakeDeadZone = 154;
constexpr s32 GlisParamSteer = 155;
constexpr s32 GlisParamPush = 156;
constexpr s32 GlisParamSteerGrowth = 157;
constexpr s32 GlisParamFlightGravity = 158;
constexpr s32 GlisParamJump = 159;
constexpr s32 GlisParamAirSteer = 160;
constexpr s32 GlisParamLookAhead = 161;
constexpr s32 GlisParamCoastTime = 162;
// Movement flags, high word: the contact bits of the collision pass (ground under the feet,
// pushed back, ground accepted, wall), and the wall bit alone.
constexpr u32 GlisHighGround = STATE_MOVE_HIGH_GROUND_CONTACT;  // 0x800
constexpr u32 GlisHighContacts = 0x800u | 0x2000u | 0x4000u | 0x10000u;
constexpr u32 GlisHighWall = 0x10000u;
// The collision-ray include mask and the wanted surface kinds of the slide probe.
constexpr u64 GlisKindMask = 0x0000000003C00000ull;
constexpr u64 GlisKindSlide = 0x0000000000400000ull;
constexpr u64 GlisKindSlideSoft = 0x0000000000800000ull;
// The effect contexts: slide dust, none.
constexpr u64 GlisFxSlide = 0x0002000000000000ull;
// The agent flag of an object that creatures slide on.
constexpr u32 GlisAgentSlideObject = 0x10000000u;
// The movement controller's contact cosine during a slide and after it.
constexpr f32 GlisReflexSlide = -0.5f;
constexpr f32 GlisReflexNormal = 0.707f;
// The smoothing bases.
constexpr f32 GlisBaseDownSlide = 1.25f;
constexpr f32 GlisBaseDownOff = 1.05f;
constexpr f32 GlisBaseVelocity = 1.2f;
constexpr f32 GlisBaseFlight = 1.3f;
// Below this the second-kind slide's jump and the kind-1 slide's jump speed start.
constexpr f32 GlisJumpSpeedMin = 0.75f;
constexpr f32 GlisJumpSpeedRange = 1.25f;
// A second-kind slide ends after this long in all without slide ground.
constexpr f32 GlisOffTimeMax = 0.3f;
// The second kind's input acceleration share.
constexpr f32 GlisSoftShare = 0.3f;
constexpr f32 GlisTiny = 0.000001f;

f32 GlisLen(const Vec3f& v) { return std::sqrt(v * v); }
f32 GlisHLen(const Vec3f& v) { return std::sqrt(v.x * v.x + v.z * v.z); }

f32 GlisHeight(CreaturesMove_G* c) { return c->FastAgent ? c->FastAgent->GetPersoHeight() : 0.0f; }

f32 GlisAnimTime(CreaturesMove_G* c) {
    PlayAnim_Z* p = c->FastAgent ? c->FastAgent->GetAnimPlayer() : nullptr;
    return p ? p->GetCurTime(0) : 0.0f;
}

bool GlisAnimOver(CreaturesMove_G* c, s32 anim) { return GlisAnimTime(c) >= PST_TOOLS_GetAnimLength(c, anim, 0.0f); }

void GlisVibrate(CreaturesMove_G* c, s32 vibration) {
    if (c->FastAgent && gCreatureStateHooks.PlayVibration)
        gCreatureStateHooks.PlayVibration(c->FastAgent, vibration, GlisVibrationStrength);
}

// The sound plays: started when it does not play yet.
void GlisKeepSound(CreaturesMove_G* c, s32 id) {
    if (!PST_TOOLS_IsSoundPlaying(c, id)) PST_TOOLS_PlaySound(c, id);
}
void GlisEndSound(CreaturesMove_G* c, s32 id) {
    if (PST_TOOLS_IsSoundPlaying(c, id)) PST_TOOLS_StopSound(c, id);
}

// The slide loop at the volume of the velocity.
void GlisLoopSound(CreaturesMove_G* c, const Vec3f& s) {
    GlisKeepSound(c, GlisSoundLoop);
    f32 volume = 0.5f * GlisLen(s);
    if (volume > 1.0f) volume = 1.0f;
    PST_TOOLS_SetSoundVolume(c, GlisSoundLoop, volume);
}

// The unit direction, or the fallback for a direction too short to have one.
Vec3f GlisUnit(const Vec3f& v, const Vec3f& fallback) {
    const f32 l2 = v * v;
    return l2 > GlisTiny ? v * (1.0f / std::sqrt(l2)) : fallback;
}

void GlisEffects(CreaturesMove_G* c, f32 dt) {
    PST_TOOLS_ManageEffects(c, dt, c->EffectiveSpeed * c->EffectiveSpeed > 0.04f ? GlisFxSlide : STATE_FX_STILL);
}

// Time since the creature was last nearly stopped on a tilted down direction.
void GlisMovingTime(CreaturesMove_G* c, f32 dt) {
    if (GlisLen(c->EffectiveSpeed) < 0.2f && std::fabs(c->GetDownVec().y) < 0.99f) c->SlideMovingTime = 0.0f;
    else c->SlideMovingTime += dt;
}

// The entry shared by GLISMOVE and GLISMOVEONOBJECT (the off-slide time is GLISMOVE's own).
void GlisEnter(CreaturesMove_G* c) {
    if (c->CurrentAnim != GlisAnimLand) PST_TOOLS_SetAnim(c, GlisAnimStart);
    c->StateCollisionFlags[0] = true;
    c->StateCollisionFlags[1] = true;
    PST_TOOLS_InitNormalState(c);
    c->StateAccel = VEC3F_NULL;
    c->DisableMoveFlagsHigh(STATE_MOVE_HIGH_NORMAL_STATE);
    c->StateVelocity = c->VerySmoothEffectiveSpeed;
    c->GroundBytes[2] = false;
    c->SetReflexLimitAngle(GlisReflexSlide);
    c->SlideCoastTime = 0.0f;
    c->SlideMovingTime = 1000.0f;
}

// The leaving shared by GLISMOVE and GLISMOVEONOBJECT.
void GlisLeave(CreaturesMove_G* c) {
    c->StateCollisionFlags[0] = false;
    c->StateCollisionFlags[1] = false;
    c->EnableMoveFlagsHigh(STATE_MOVE_HIGH_NORMAL_STATE);
    c->GroundBytes[2] = true;
    c->SetReflexLimitAngle(GlisReflexNormal);
}

// The start animation plays to its end and gives way to gliding; any other is replaced by the
// chosen one at once.
void GlisAnimate(CreaturesMove_G* c, s32 chosen) {
    if (c->CurrentAnim == GlisAnimStart) {
        if (GlisAnimOver(c, GlisAnimStart)) PST_TOOLS_SetAnim(c, GlisAnimGlide);
    } else if (chosen != c->CurrentAnim) {
        PST_TOOLS_SetAnim(c, chosen);
    }
}

// The slide object under a creature that is not rising.
bool GlisOnSlideObject(CreaturesMove_G* c) {
    const Node_Z* ground = static_cast<const Node_Z*>(c->LineHitObject);
    if (!ground) return false;
    const Agent_Z* agent = static_cast<Agent_Z*>(ground->GetAgent().GetPtr());
    return agent && agent->HasFlag(GlisAgentSlideObject) && c->TotalSpeed.y <= 0.0f;
}

// The player's slide jumps also play the cheat sound at a drawn pitch.
void GlisCheatSound(CreaturesMove_G* c) {
    if (!c->GetIsPlayerFlag() || !c->FastAgent) return;
    if (!gCreatureStateHooks.IsCheatOn || !gCreatureStateHooks.IsCheatOn(CHEAT_JUMP_SOUND)) return;
    const f32 pitch = 0.7f + 0.5f * Random();
    PST_TOOLS_PlaySound(c, GlisSoundCheat);
    c->FastAgent->SetSoundPitchRatio(GlisSoundCheat, pitch);
    if (gCreatureStateHooks.OnSoundPitch) gCreatureStateHooks.OnSoundPitch(c, GlisSoundCheat, pitch);
}

// The slide physics of a GLISMOVE frame (after its exits); R is the probe's hit.
void GlisPhysics(CreaturesMove_G* c, f32 dt, PCommand_Z& pad, const ColLineResult_Z& r) {
    Vec3f h(0.0f, 0.0f, 1.0f);
    c->GetPersoHDir(h);
    const Vec3f across(h.z, 0.0f, -h.x);
    f32 side = c->RunForce * across;
    const f32 forward = c->RunForce * h;
    const bool dash = pad.Button(PAD_DASH).Down != 0;
    const f32 p151 = PST_TOOLS_GetParam(c, GlisParamFriction);
    const f32 dead = PST_TOOLS_GetParam(c, GlisParamBrakeDeadZone);
    const f32 steer = PST_TOOLS_GetParam(c, GlisParamSteer);
    Vec3f a(0.0f, 0.0f, 0.0f);
    f32 f = p151;
    // 1. Steering waits a second after being slow on a tilted slope.
    if (c->SlideMovingTime < 1.0f) side = 0.0f;
    // 2. Braking, blended over the stick's travel past the dead zone; a dead zone of 1 or more
    // leaves no travel to blend over (no braking force then).
    const bool braking = forward < -dead;
    if (braking) {
        const f32 t = dead >= 1.0f - GlisTiny ? 0.0f : (forward + dead) / (dead - 1.0f);
        f = (1.0f - t) * p151 + t * PST_TOOLS_GetParam(c, GlisParamFrictionBrake);
    } else if (dash) {
        // 3. Pushing.
        f = PST_TOOLS_GetParam(c, GlisParamFrictionDash);
        a += h * PST_TOOLS_GetParam(c, GlisParamPush);
        c->SlideCoastTime = 0.0f;
    }
    // 4. Steering: while pushing with a dead zone, else sharper the longer the creature coasts.
    if (dash && !braking) {
        if (std::fabs(side) > 0.25f) a += across * (side * steer);
    } else {
        f32 coast = PST_TOOLS_GetParam(c, GlisParamCoastTime);
        if (coast < 0.0f) coast = 0.0f;
        c->SlideCoastTime += dt;
        if (c->SlideCoastTime > coast) c->SlideCoastTime = coast;
        const f32 growth = PST_TOOLS_GetParam(c, GlisParamSteerGrowth);
        // A coasting time of zero reaches the full multiplier at once.
        const f32 mult = coast <= GlisTiny ? growth : 1.0f + (growth - 1.0f) * c->SlideCoastTime / coast;
        a += across * (side * steer * mult);
    }
    // 5. The animation.
    s32 chosen = GlisAnimGlide;
    bool brakeSound = false, fastSound = false;
    if (forward < -0.8f) {
        chosen = GlisAnimBrake;
        brakeSound = true;
    } else if (dash) {
        if (GlisLen(c->EffectiveSpeed) < 2.5f) {
            chosen = GlisAnimPush;
        } else {
            chosen = GlisAnimPushFast;
            fastSound = true;
            if (side > 0.2f) chosen = GlisAnimPushSteerPos;
            else if (side < -0.2f) chosen = GlisAnimPushSteerNeg;
        }
    } else if (side > 0.2f) {
        chosen = GlisAnimSteerPos;
    } else if (side < -0.2f) {
        chosen = GlisAnimSteerNeg;
    }
    // 6. The braking and fast sounds.
    if (brakeSound) GlisKeepSound(c, GlisSoundBrake);
    else GlisEndSound(c, GlisSoundBrake);
    if (fastSound) GlisKeepSound(c, GlisSoundFast);
    else GlisEndSound(c, GlisSoundFast);
    // 7. The input onto the slope, never upward; the second kind is gentler.
    const Vec3f n(r.Normal.x, r.Normal.y, r.Normal.z);
    if (n * n > GlisTiny) a = Quat(VEC3F_UP, GlisUnit(n, VEC3F_UP)) * a;
    if (a.y > 0.0f) a.y = 0.0f;
    if (c->SlideKind == 1) a *= GlisSoftShare;
    // 8. Facing the motion.
    Vec3f w = c->VerySmoothEffectiveSpeed;
    if (GlisHLen(w) < 0.05f) w.x = w.z = 0.0f;
    c->SetWatchTotalSpeed(w);
    // 9. to 11. Gravity, the slide mission's track, friction, integration.
    c->StateAccel = a + Vec3f(0.0f, -PST_TOOLS_GetParam(c, GlisParamGravity), 0.0f);
    PST_Tools_SlideTrackConstraint(c, c->StateAccel);
    c->StateAccel -= c->StateVelocity * f;
    c->StateVelocity += c->StateAccel * dt;
    // 12. The velocity handed on, without a creeping horizontal part.
    Vec3f out = c->StateVelocity;
    if (GlisHLen(out) < 0.05f) out.x = out.z = 0.0f;
    c->SetTotalSpeed(out);
    // 13. and 14.
    GlisLoopSound(c, c->StateVelocity);
    GlisAnimate(c, chosen);
}
}  // namespace

// ---- the shared tools ----

Vec3f PST_Tools_SmoothToward(const Vec3f& value, const Vec3f& target, f32 base, f32 dt) {
    const Vec3f d = target - value;
    if (d * d < GlisTiny) return target;
    const f32 k = 1.0f - 1.0f / std::pow(base, dt / 0.033f);
    return value + d * k;
}

void PST_TOOLS_SetSoundVolume(CreaturesMove_G* c, s32 id, f32 factor) {
    if (c->FastAgent) c->FastAgent->SetSoundVolumeFactor(id, factor);
    if (gCreatureStateHooks.OnSoundVolume) gCreatureStateHooks.OnSoundVolume(c, id, factor);
}

void PST_Tools_SlideTrackConstraint(CreaturesMove_G* c, Vec3f& accel) {
    Vec3f t(0.0f, 0.0f, 0.0f);
    if (!gCreatureStateHooks.SlideTrackTangent || !gCreatureStateHooks.SlideTrackTangent(c, t)) return;
    const f32 along = accel * t;
    if (along < 0.0f) accel -= t * along;
}

bool PST_Tools_GetNormGround(CreaturesMove_G* c, f32 dt) {
    c->UpdateFastPtrs();
    const f32 h = GlisHeight(c);
    Vec3f& down = c->GetDownVec();
    const Vec3f dir = GlisUnit(down, VEC3F_DOWN);
    const Segment_Z seg(c->FramePos - down * (0.2f * h), dir, 1.0f);
    Vec3f n(0.0f, 1.0f, 0.0f);
    ColLineResult_Z hit;
    const bool found = c->GetCollisionLinesGround(seg, nullptr, &n, false, &hit);
    const s32 kind = PST_Tools_SurfaceKind(static_cast<u32>(hit.Flags));
    if (found && hit.Hit && (kind == SURFACE_KIND_SLIDE || kind == SURFACE_KIND_SLIDE_FAST)) {
        if (n.y < 0.5f) {
            // Steeper than 60 degrees: the normal of a 60-degree slope facing the same way.
            const f32 hl2 = n.x * n.x + n.z * n.z;
            if (hl2 > GlisTiny) {
                const f32 inv = 1.0f / std::sqrt(hl2);
                n.x *= inv;
                n.z *= inv;
                n.y = 0.0f;
            }
            n = Vec3f(0.866f * n.x, 0.5f, 0.866f * n.z);
            if (n * n > GlisTiny) n *= 1.0f / std::sqrt(n * n);
        }
        c->GroundNormal = n;
        c->GroundNormal3 = n;
        c->ProbeUp = n;
        down = PST_Tools_SmoothToward(down, n * -1.0f, GlisBaseDownSlide, dt);
        return true;
    }
    down = PST_Tools_SmoothToward(down, VEC3F_DOWN, GlisBaseDownOff, dt);
    return false;
}

bool PST_Tools_IsGlissadeUnder(CreaturesMove_G* c, ColLineResult_Z& result, bool fromGroundFlags, f32 extraLength) {
    if (!c) return false;
    if (fromGroundFlags) {
        const s32 kind = PST_Tools_GroundSurfaceKind(c);
        if (kind == SURFACE_KIND_SLIDE) {
            c->SlideKind = 0;
            return true;
        }
        if (kind == SURFACE_KIND_SLIDE_FAST) {
            c->SlideKind = 1;
            return true;
        }
        return false;
    }
    c->UpdateFastPtrs();
    const f32 h = GlisHeight(c);
    const Vec3f up = GlisUnit(c->ProbeUp, VEC3F_UP);
    Segment_Z seg(c->FramePos + c->ProbeUp * (0.3f * h), up * -1.0f, (0.5f + extraLength) * h);
    if (PST_TOOLS_GetCreatureCollisionRay(c, seg, result, GlisKindSlide, GlisKindMask)) {
        c->SlideKind = 0;
        return true;
    }
    result.Reset();
    if (PST_TOOLS_GetCreatureCollisionRay(c, seg, result, GlisKindSlideSoft, GlisKindMask)) {
        c->SlideKind = 1;
        return true;
    }
    return false;
}

bool PST_Tools_IsGlissadeObjectUnder(CreaturesMove_G* c) { return c && GlisOnSlideObject(c); }

// ---- GLISMOVE ----

s32 PST_Func_GlisMove(CreaturesMove_G* c, f32 dt, PCommand_Z& pad) {
    c->UpdateFastPtrs();
    if (c->StateLeaving) {
        GlisLeave(c);
        PST_TOOLS_StopSound(c, GlisSoundLoop);
        PST_TOOLS_StopSound(c, GlisSoundFast);
        PST_TOOLS_StopSound(c, GlisSoundBrake);
        return 0;
    }
    const bool first = c->StateFirstFrame;
    if (first) {
        GlisEnter(c);
        c->SlideOffTime = 0.0f;
    } else {
        c->StateVelocity = PST_Tools_SmoothToward(c->StateVelocity, c->EffectiveSpeed, GlisBaseVelocity, dt);
    }
    GlisMovingTime(c, dt);
    PST_Tools_GetNormGround(c, dt);
    ColLineResult_Z r;
    if (!PST_Tools_IsGlissadeUnder(c, r, false, 0.1f)) {
        // The slide ground ends: standing on ordinary ground, or flying off.
        const bool contact = (c->GetMoveFlagsHigh() & GlisHighContacts) != 0;
        const s32 kind = PST_Tools_GroundSurfaceKind(c);
        bool onGround = false;
        if (contact && kind != SURFACE_KIND_SLIDE && kind != SURFACE_KIND_SLIDE_FAST) {
            ColLineResult_Z longer;
            onGround = !PST_Tools_IsGlissadeUnder(c, longer, false, 2.0f);
        }
        if (c->SlideKind == 1) {
            c->SlideOffTime += dt;
            if (c->SlideOffTime > GlisOffTimeMax) return PST_TOOLS_ChangeState(c, WAIT);
            if (onGround) GlisEffects(c, dt);
            return 0;
        }
        if (onGround) return PST_TOOLS_ChangeState(c, WAIT);
        if (pad.Button(PAD_DASH).Down) PST_TOOLS_SetAnim(c, GlisAnimFlyDash);
        else if (c->CurrentAnim == GlisAnimBrake) PST_TOOLS_SetAnim(c, GlisAnimFlyBraked);
        else PST_TOOLS_SetAnim(c, GlisAnimFly);
        return PST_TOOLS_ChangeState(c, GLISJUMP);
    }
    // The wall: head-on stops the slide, a glancing one only rumbles.
    if ((c->GetMoveFlagsHigh() & GlisHighWall) && c->WallHit && c->EffectiveSpeed * c->EffectiveSpeed > 1.0f) {
        Vec3f e(c->EffectiveSpeed.x, 0.0f, c->EffectiveSpeed.z);
        Vec3f w(c->WallHitNormal.x, 0.0f, c->WallHitNormal.z);
        bool headOn = false;
        if (e * e > GlisTiny && w * w > GlisTiny) {
            e *= 1.0f / std::sqrt(e * e);
            w *= 1.0f / std::sqrt(w * w);
            headOn = e * w < -0.85f;
        }
        if (headOn) return PST_TOOLS_ChangeState(c, GLISMOVEIMPACT);
        GlisVibrate(c, GlisVibrationWall);
    }
    // The jump, from the first kind only and not on the first frame.
    if (pad.Button(PAD_JUMP).Pressed && c->SlideKind == 0 && !first) {
        const f32 speed = GlisLen(c->EffectiveSpeed);
        if (speed < GlisJumpSpeedMin) return PST_TOOLS_ChangeState(c, JUMP);
        const Vec3f d = c->GetDownVec();
        Vec3f& s = c->StateVelocity;
        const Vec3f j = d * -((s * d) + PST_TOOLS_GetParam(c, GlisParamJump));
        f32 m = (speed - GlisJumpSpeedMin) / GlisJumpSpeedRange;
        if (m > 1.0f) m = 1.0f;
        s.x += j.x * m * m;
        s.y += j.y;
        s.z += j.z * m * m;
        PST_TOOLS_SetAnim(c, GlisAnimTakeOff);
        return PST_TOOLS_ChangeState(c, GLISJUMP);
    }
    GlisPhysics(c, dt, pad, r);
    GlisEffects(c, dt);
    return 0;
}

// ---- GLISJUMP ----

s32 PST_Func_GlisJump(CreaturesMove_G* c, f32 dt, PCommand_Z& pad) {
    c->UpdateFastPtrs();
    if (c->StateLeaving) {
        c->GroundBytes[2] = true;
        c->SetReflexLimitAngle(GlisReflexNormal);
        PST_TOOLS_StopSound(c, GlisSoundLoop);
        return 0;
    }
    Vec3f& s = c->StateVelocity;
    if (c->StateFirstFrame) {
        PST_TOOLS_InitNormalState(c);
        c->DisableMoveFlagsHigh(STATE_MOVE_HIGH_NORMAL_STATE);
        c->SetReflexLimitAngle(GlisReflexSlide);
        c->GroundBytes[2] = false;
        c->StateWorkValue2 = c->FramePos.y;
        PST_TOOLS_PlaySound(c, GlisSoundJump);
        GlisCheatSound(c);
    } else {
        s = PST_Tools_SmoothToward(s, c->EffectiveSpeed, GlisBaseFlight, dt);
    }
    if (c->FramePos.y > c->StateWorkValue2) c->StateWorkValue2 = c->FramePos.y;
    // Only the sideways part of the stick steers in the air.
    Vec3f h(0.0f, 0.0f, 1.0f);
    c->GetPersoHDir(h);
    const Vec3f across(h.z, 0.0f, -h.x);
    Vec3f a(0.0f, 0.0f, 0.0f);
    if (GlisLen(c->RunForce) > 0.2f) a = across * (c->RunForce * across);
    PST_Tools_GetNormGround(c, dt);
    c->StateAccel = Vec3f(0.0f, -PST_TOOLS_GetParam(c, GlisParamFlightGravity), 0.0f) -
                    s * PST_TOOLS_GetParam(c, GlisParamFriction) + a * PST_TOOLS_GetParam(c, GlisParamAirSteer);
    PST_Tools_SlideTrackConstraint(c, c->StateAccel);
    s += c->StateAccel * dt;
    c->SetWatchTotalSpeed(s);
    c->SetTotalSpeed(s);
    if (c->CurrentAnim == GlisAnimLand) {
        // Landed: a press over slide ground jumps again (first kind) or slides on (second kind).
        ColLineResult_Z r;
        if (pad.Button(PAD_JUMP).Pressed && PST_Tools_IsGlissadeUnder(c, r, false, 0.1f)) {
            if (c->SlideKind == 1) return PST_TOOLS_ChangeState(c, GLISMOVE);
            const Vec3f d = c->GetDownVec();
            s -= d * (s * d);
            s -= d * PST_TOOLS_GetParam(c, GlisParamJump);
            PST_TOOLS_SetAnim(c, GlisAnimTakeOff);
            return PST_TOOLS_ChangeState(c, GLISJUMP);
        }
        GlisLoopSound(c, s);
        if (GlisAnimOver(c, GlisAnimLand)) return PST_TOOLS_ChangeState(c, GLISMOVE);
    } else {
        PST_TOOLS_StopSound(c, GlisSoundLoop);
        // The landing is anticipated along the flight's next look-ahead time; a creature without
        // velocity has no direction to look along.
        const f32 look = PST_TOOLS_GetParam(c, GlisParamLookAhead);
        const Vec3f ahead = s * look;
        const f32 len = GlisLen(ahead);
        if (c->CurrentAnim != GlisAnimAboutToLand && c->TimeInState > 0.2f && len > GlisTiny) {
            const Segment_Z seg(c->FramePos, ahead * (1.0f / len), len);
            if (c->GetCollisionLinesGround(seg, nullptr, nullptr, false, nullptr)) PST_TOOLS_SetAnim(c, GlisAnimAboutToLand);
        }
        if (c->TimeInState > 0.25f && (c->GetMoveFlagsHigh() & GlisHighContacts)) {
            ColLineResult_Z r;
            if (PST_DoesImpactHeight(c) && !PST_Tools_IsGlissadeUnder(c, r, false, 0.1f))
                return PST_TOOLS_ChangeState(c, IMPACTFALL);
            GlisVibrate(c, GlisVibrationWall);
            PST_TOOLS_SetAnim(c, GlisAnimLand);
            PST_TOOLS_PlaySound(c, GlisSoundLand);
            if (c->FastAgent) c->FastAgent->Send(STATE_MSG_LANDED, c->FastAgent, STATE_MSG_LANDED_VALUE);
        }
    }
    PST_TOOLS_ManageEffects(c, dt, STATE_FX_STILL);
    return 0;
}

// ---- GLISMOVEIMPACT ----

s32 PST_Func_GlisMoveImpact(CreaturesMove_G* c, f32, PCommand_Z&) {
    c->UpdateFastPtrs();
    if (c->StateLeaving) {
        c->GroundBytes[2] = true;
        c->SetReflexLimitAngle(GlisReflexNormal);
        return 0;
    }
    if (c->StateFirstFrame) {
        PST_TOOLS_InitNormalState(c);
        PST_TOOLS_SetAnim(c, GlisAnimImpact);
        c->SetTotalSpeed(VEC3F_NULL);
        if (c->FastAgent) c->FastAgent->SetImpactSound();
        GlisVibrate(c, GlisVibrationImpact);
    }
    if (GlisAnimOver(c, GlisAnimImpact)) return PST_TOOLS_ChangeState(c, GLISMOVE);
    return 0;
}

// ---- GLISMOVEONOBJECT ----

s32 PST_Func_GlisMoveOnObject(CreaturesMove_G* c, f32 dt, PCommand_Z& pad) {
    c->UpdateFastPtrs();
    if (c->StateLeaving) {
        GlisLeave(c);
        return 0;
    }
    Vec3f& s = c->StateVelocity;
    if (c->StateFirstFrame) GlisEnter(c);
    else s = PST_Tools_SmoothToward(s, c->EffectiveSpeed, GlisBaseVelocity, dt);
    GlisMovingTime(c, dt);
    if (PST_DoesImpactPlayer(c)) return PST_TOOLS_ChangeState(c, IMPACT);
    PST_Tools_GetNormGround(c, dt);
    // Ground that is not a slide object (or a creature rising off it) ends the slide; no ground
    // at all (in the air over the object) does not.
    if (c->LineHitObject && !GlisOnSlideObject(c)) return PST_TOOLS_ChangeState(c, WAIT);
    if (pad.Button(PAD_JUMP).Pressed) return PST_TOOLS_ChangeState(c, JUMP);
    Vec3f h(0.0f, 0.0f, 1.0f);
    c->GetPersoHDir(h);
    const Vec3f across(h.z, 0.0f, -h.x);
    f32 side = c->RunForce * across;
    const f32 forward = c->RunForce * h;
    if (c->SlideMovingTime < 1.0f) side = 0.0f;
    const f32 f = 0.5f * PST_TOOLS_GetParam(c, GlisParamFrictionDash);
    Vec3f a = h * PST_TOOLS_GetParam(c, GlisParamPush);
    c->SlideCoastTime = 0.0f;
    if (std::fabs(side) > 0.25f) a += across * (side * PST_TOOLS_GetParam(c, GlisParamSteer));
    s32 chosen = GlisAnimGlide;
    if (side > 0.2f && forward >= -0.8f) chosen = GlisAnimSteerPos;
    else if (side < -0.2f && forward >= -0.8f) chosen = GlisAnimSteerNeg;
    c->SetWatchTotalSpeed(c->VerySmoothEffectiveSpeed);
    c->StateAccel = Vec3f(0.0f, -PST_TOOLS_GetParam(c, GlisParamGravity), 0.0f) - s * f + a;
    s += c->StateAccel * dt;
    c->SetTotalSpeed(s);
    GlisAnimate(c, chosen);
    GlisEffects(c, dt);
    return 0;
}
