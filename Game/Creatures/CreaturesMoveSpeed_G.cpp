// CreaturesMove_G: speeds and forces. UpdateMovingObjectParams chooses, once a frame, which of the
// engine mover's collisions and passes run for the creature (and switches them off for far and
// standing creatures), probes the ground below it, keeps the grounded flag and the water surface,
// and measures the real speed of the node; ComputeRunForce turns the pad's wished movement into the
// run force the states read; LimitTotalSpeed clamps the mover's speed after the states ran. Also
// the small speed setters and getters the states call.
#include <cstdio>

#include "Engine/Core/Assert_Z.h"
#include "Engine/Includes/Smooth_Z.h"
#include "Game/Creatures/AiCommands_G.h"
#include "Game/Creatures/CreatureMoveFlags_G.h"
#include "Game/Creatures/CreaturesMove_G.h"
#include "Game/Creatures/Creatures_G.h"

namespace {
// The no-scenery flag of EventFlagsHigh.
constexpr u32 SPEED_EVENT_NO_SCENERY = 0x2;
// Tuning parameters of the run force.
constexpr s32 SPEED_PARAM_RESPONSE = 100;
constexpr s32 SPEED_PARAM_ACCEL = 101;
constexpr s32 SPEED_PARAM_TURN = 102;

constexpr f32 SPEED_PROBE_LENGTH = 50.0f;
constexpr f32 SPEED_PROBE_STEP = 0.05f;
constexpr f32 SPEED_FLOAT_HEIGHT = 2.0f;

bool SpeedNoScenery(const CreaturesMove_G* c) { return (c->EventFlagsHigh & SPEED_EVENT_NO_SCENERY) != 0; }

// The type of the command the stack runs, -1 for none.
s32 SpeedRunningCommand(const CreaturesMove_G* c) {
    if (c->CommandIndex < 0 || c->CommandIndex >= c->CommandStack.GetSize()) return -1;
    return c->CommandStack[c->CommandIndex].Type;
}

Vec3f SpeedNormalised(const Vec3f& v) {
    const f32 n2 = v.GetNorm2();
    return n2 > 1e-6f ? v * (1.0f / Sqrt(n2)) : v;
}

// Turns the unit direction r toward the unit direction d by at most maxAngle, along the shortest
// rotation (about world up when they are opposite).
Vec3f SpeedTurnToward(const Vec3f& r, const Vec3f& d, f32 maxAngle) {
    const Vec3f c = r ^ d;
    const f32 s = Sqrt(c.GetNorm2());
    const f32 angle = O_Atan2(s, r * d);
    if (!(angle > maxAngle)) return d;
    const Vec3f axis = s > 1e-6f ? c * (1.0f / s) : VEC3F_UP;
    return Quat(maxAngle, axis) * r;
}

void SpeedSaveGround(CreaturesMove_G* c) {
    c->GroundData[0] = static_cast<s32>(c->GroundFlagsHigh);
    c->GroundData[1] = static_cast<s32>(c->GroundFlags);
    c->GroundData[2] = static_cast<s32>(c->GetMoveFlagsHigh());
    c->GroundData[3] = static_cast<s32>(c->GetMoveFlagsLow());
    c->GroundNormal1 = c->GroundNormal;
}

void SpeedRestoreGround(CreaturesMove_G* c) {
    c->EnableMoveFlagsHigh(static_cast<u32>(c->GroundData[2]));
    c->EnableMoveFlagsLow(static_cast<u32>(c->GroundData[3]));
    c->GroundFlagsHigh = static_cast<u32>(c->GroundData[0]);
    c->GroundFlags = static_cast<u32>(c->GroundData[1]);
    c->GroundNormal = c->GroundNormal1;
}

bool SpeedOnWater(const CreaturesMove_G* c) { return (c->GroundFlags & GROUND_CODE_KIND_MASK) == GROUND_CODE_KIND_WATER; }
}  // namespace

// ---- the per-frame set-up ----

bool CreaturesMove_G::UpdateMovingObjectParams(f32 dt) {
    UpdateFastPtrs();
    Node_Z* node = FastNode;
    if (!node) return true;
    const bool player = IsPlayerKnown ? IsPlayer : GetIsPlayerFlag();
    const bool noScenery = SpeedNoScenery(this);
    const MOVE_STATES s = CurrentState;
    const s32 command = SpeedRunningCommand(this);

    // 1. The down direction eased back to world down.
    if (GroundBytes[2]) {
        const Vec3f e = VEC3F_DOWN - DownVec;
        const f32 l = Sqrt(e.GetNorm2());
        if (l < 0.001f || l < 0.1f * dt) {
            DownVec = VEC3F_DOWN;
            GroundBytes[2] = false;
        } else {
            DownVec = SpeedNormalised(DownVec + e * (0.1f * dt));
        }
    }
    // 2.
    if (FastAgent) FastAgent->LinkScale = 1.0f;
    EnableMoveFlagsLow(CMOVE_LOW_VOLUMES | CMOVE_LOW_DYNAMIC);
    node->EnableFlag(CREATURE_NODE_SHADOW_DATA);
    // 3.
    if (s == INACTIVE || command == COMMAND_CHASE_ON_SPLINE) {
        DisableMoveFlagsLow(CMOVE_LOW_ALL_PASSES);
        return true;
    }
    // 4. The creature takes part in the other movers' collision.
    if (s != HIDEATTACK && s != BALLWALKING && s != LANDBALL && s != LANDBALLEND && s != DEATHENEMIES)
        node->EnableFlag(CREATURE_NODE_COLLIDES);
    // 5. The world collision bits, first matching row.
    if (noScenery) {
        DisableMoveFlagsLow(CMOVE_LOW_WORLD_COLLISION);
        EnableMoveFlagsLow(CMOVE_LOW_COLLIDE_400);
    } else if (s == DEATHENEMIES) {
        DisableMoveFlagsLow(CMOVE_LOW_WORLD_COLLISION);
    } else if (s == IMPACTEJECTENEMIES) {
        EnableMoveFlagsLow(CMOVE_LOW_WORLD_COLLISION);
    } else if (command == COMMAND_DONT_MOVE || command == COMMAND_STAY_ATTACK ||
               command == COMMAND_CHASE_ON_SPLINE || s == HIDEWAIT || s == HIDERATTLE || s == HIDEATTACK ||
               s == HIDEDEATH || s == CAUGHTBYHUMAN || StateHasFlag(s, STATE_FLAG_CONTROL_PANEL)) {
        DisableMoveFlagsLow(CMOVE_LOW_WORLD_COLLISION);
    } else if (s == WALLCLIMBWAIT || s == WALLCLIMBMOVE || s == WALLCLIMBGETUP || s == WALLCLIMBGETDOWN ||
               s == WALLCLIMBLAND || StateHasFlag(s, STATE_FLAG_HANGING)) {
        // left as they are
    } else {
        EnableMoveFlagsLow(CMOVE_LOW_WORLD_COLLISION);
    }
    // 6. The collision reset.
    if (SkipGroundUpdate) {
        EnableMoveFlagsHigh(CMOVE_HIGH_COLLISION_RESTART);
        DisableMoveFlagsLow(CMOVE_LOW_WORLD_COLLISION);
        EnableMoveFlagsLow(CMOVE_LOW_NEAR_PASSES);
        SkipGroundUpdate = false;
        GroundWork1 = 0.0f;
        GroundData[2] = GroundData[3] = 0;
        ComputeEffectiveSpeed(dt);
        return true;
    }
    DisableMoveFlagsHigh(CMOVE_HIGH_COLLISION_RESTART);
    // 7. The collision sleep of a standing non-player: no world collision but one frame in 0.5 s.
    if (CostControls) {
        if (GroundBytes[0] && !player && VerySmoothSpeedLength < 0.1f && Speed.GetNorm2() < 0.01f) SpeedWork4 += dt;
        else SpeedWork4 = 0.0f;
        if (SpeedWork4 >= 1.0f) {
            if (SpeedWork4 > 1.5f) {
                SpeedWork4 = 1.0f;
            } else {
                DisableMoveFlagsLow(CMOVE_LOW_ALL_PASSES);
                ComputeEffectiveSpeed(dt);
                return true;
            }
        }
    }
    // 8. The camera distance.
    SpeedBytes[2] = true;
    SpeedCounter = 0;
    if (node->GetFlag() & CREATURE_NODE_DRAWN) {
        const f32 d2 = (GetCameraPosition() - FramePos).GetNorm2();
        if (d2 < 100.0f) SpeedCounter = 2;
        if (d2 < 225.0f) SpeedBytes[2] = false;
    }
    // 9. The ground below.
    const f32 height = FastAgent ? FastAgent->GetPersoHeight() : 0.0f;
    const Vec3f at = node->GetWorldTranslation();
    auto probe = [&](const Vec3f& p, f32* dist, Vec3f* normal) {
        const Segment_Z seg(p + Vec3f(0.0f, height, 0.0f), VEC3F_DOWN, SPEED_PROBE_LENGTH);
        return GetCollisionLinesGround(seg, dist, normal, false, nullptr);
    };
    if (GetMoveFlagsHigh() & CMOVE_HIGH_GROUND_CONTACT) {
        GroundBytes[0] = true;
        GroundWork2 = 0.0f;
    } else if (GetMoveFlagsLow() & CMOVE_LOW_COLLIDE_800) {
        f32 dist = 0.0f;
        Vec3f normal = VEC3F_UP;
        bool hit = probe(at, &dist, &normal);
        if (hit) {
            GroundWork2 = dist - height;
            if (!OnRope) GroundNormalBelow = normal;
        } else {
            hit = probe(at + Vec3f(SPEED_PROBE_STEP, 0.0f, 0.0f), nullptr, nullptr);
            if (!hit) hit = probe(at + Vec3f(SPEED_PROBE_STEP, 0.0f, SPEED_PROBE_STEP), nullptr, nullptr);
        }
        GroundBytes[0] = hit;
    } else {
        GroundBytes[0] = true;
        GroundWork2 = 0.0f;
    }
    // 10. The water surface.
    if (SpeedOnWater(this) && !GroundBytes[0]) {
        f32 dist = 0.0f;
        if (probe(at, &dist, nullptr)) {
            FuturePosSet = false;
            FutureRotSet = false;
            Vec3f p = GetPos(0);
            p.y += SPEED_FLOAT_HEIGHT - dist;
            SetPos(p, 0);
            node->Update();
            ResetEffectiveSpeed = true;
            if (FastAgent) FastAgent->UpdateLinkedObjects();
        } else {
            SetTotalSpeed(VEC3F_NULL);
            GroundFlagsHigh = GroundFlags = 0;
            GroundData[0] = GroundData[1] = 0;
            GroundUnderFeet = false;
            DisableMoveFlagsLow(CMOVE_LOW_WATER_LOST);
            return StateHasFlag(s, STATE_FLAG_2);
        }
    }
    // 11.
    ComputeEffectiveSpeed(dt);
    GroundNormal = GroundNormal3 = GroundNormalBelow;
    // 12. The level of detail.
    if (SpeedCounter == 2 || !CostControls) {
        EnableMoveFlagsLow(CMOVE_LOW_NEAR_PASSES);
        SpeedSaveGround(this);
    } else {
        if (!(GetMoveFlagsLow() & CMOVE_LOW_COLLIDE_800)) SpeedRestoreGround(this);
        else SpeedSaveGround(this);
        SpeedWork2 -= dt;
        if (SpeedWork2 <= 0.0f) {
            EnableMoveFlagsLow(CMOVE_LOW_DEPTH);
            SpeedWork2 = 0.5f;
        } else {
            DisableMoveFlagsLow(CMOVE_LOW_DEPTH);
        }
        if (GetMoveFlagsHigh() & CMOVE_HIGH_DEPTH_REFRESH) {
            EnableMoveFlagsLow(CMOVE_LOW_DEPTH);
            SpeedWork2 = 0.0f;
        }
        if (!SpeedBytes[2]) {
            EnableMoveFlagsLow(CMOVE_LOW_MID_PASSES);
        } else {
            DisableMoveFlagsLow(CMOVE_LOW_MID_PASSES);
            SpeedWork3 -= dt;
            if (SpeedWork3 <= 0.0f) {
                EnableMoveFlagsLow(CMOVE_LOW_REFLECTION);
                SpeedWork3 = 0.5f;
            }
        }
    }
    // 13. The grounded flag with its grace time.
    if ((GroundWork2 < 0.25f && (GetMoveFlagsHigh() & CMOVE_HIGH_GROUND_CONTACT)) || noScenery) SpeedWork5 = 0.0f;
    else SpeedWork5 += dt;
    GroundUnderFeet = SpeedWork5 <= 0.5f;
    const bool locomotion = s == WAIT || s == WALK || s == RUN || s == FALL;
    const f32 vy = VerySmoothEffectiveSpeed.y;
    if (locomotion && !GroundUnderFeet && (vy < 0.0f ? -vy : vy) < 0.5f) SpeedWork6 += dt;
    else SpeedWork6 = 0.0f;
    // A creature stuck in the air counts as grounded.
    if (SpeedWork6 > 1.0f) GroundUnderFeet = true;
    // 14.
    if (SpeedOnWater(this)) {
        GroundNormal = GroundNormalBelow = GroundNormal3 = VEC3F_UP;
        GroundWork1 = 0.0f;
    } else {
        GroundWork1 = GroundWork2;
    }
    // 15.
    if (!(node->GetFlag() & CREATURE_NODE_DRAWN)) DisableMoveFlagsLow(CMOVE_LOW_SHADOW);
    return true;
}

// ---- the run force ----

f32 CreaturesMove_G::RunForceResponse(f32 multiplier) {
    const f32 k = 1.0f + (GetParameter(SPEED_PARAM_RESPONSE) - 1.0f) * multiplier;
    if (k >= 1.0f) return k;
    // Below 1 the blend would be negative (or not a number) and the force would run away.
    if (!(FrameFaults & FRAME_FAULT_RUN_RESPONSE)) {
        FrameFaults |= FRAME_FAULT_RUN_RESPONSE;
        char text[128];
        std::snprintf(text, sizeof text, "creature run-force response factor %g below 1: no response",
                      static_cast<double>(k));
        ExceptionFonc_Z("k >= 1", __FILE__, __LINE__, text);
        std::fprintf(stderr, "Error: %s\n", text);
    }
    return 1.0f;
}

void CreaturesMove_G::ComputeRunForce(f32 dt, PCommand_Z& pad) {
    UpdateFastPtrs();
    const bool player = IsPlayerKnown ? IsPlayer : GetIsPlayerFlag();
    // 1. The target.
    InputDirection = pad.Move;
    const Vec3f T = pad.Move.GetNorm2() < 0.01f ? VEC3F_NULL : pad.Move;
    const f32 t = Sqrt(T.GetNorm2());
    Vec3f D = t > 1e-6f ? T * (1.0f / t) : T;
    // 2. In the air a player reacts twice as much.
    const f32 r = Sqrt(RunForce.GetNorm2());
    const f32 m = player && GroundWork1 > 0.01f ? 2.0f : 1.0f;
    if (r < 0.33f) {
        // 3. A slow run force blends toward the stick.
        FastSmooth(RunForce, T, RunForceResponse(m), dt, RunForce);
    } else {
        // 4. A fast one keeps its own length and direction.
        Vec3f R = RunForce * (1.0f / r);
        const f32 a = player ? GetParameter(SPEED_PARAM_ACCEL) * m : m;
        f32 grow = t - r;
        if (grow > a * dt) grow = a * dt;
        if (grow < -a * dt) grow = -a * dt;
        const f32 length = r + grow;
        if (t > 0.1f) {
            R = SpeedTurnToward(R, D, GetParameter(SPEED_PARAM_TURN) * dt);
            if (R.GetNorm2() > 1e-6f) R = R * (1.0f / Sqrt(R.GetNorm2()));
        }
        RunForce = R * length;
    }
    // 5. The dash direction turns slowly toward the input.
    const f32 length = Sqrt(RunForce.GetNorm2());
    Vec3f F = length < 0.1f ? (FastNode ? FastNode->GetWorldForward() : VEC3F_FRONT) : DashRunForce * (1.0f / length);
    if (t < 0.1f) D = F;
    if (CurrentState == DASH) {
        const f32 fn = Sqrt(F.GetNorm2());
        const Vec3f Fu = fn > 1e-6f ? F * (1.0f / fn) : F;
        F = SpeedTurnToward(Fu, D, 0.15f * GetParameter(SPEED_PARAM_TURN) * dt);
        DashRunForce = SpeedNormalised(F);
    } else {
        DashRunForce = RunForce;
    }
}

// ---- measured speeds ----

void CreaturesMove_G::ComputeEffectiveSpeed(f32 dt) {
    UpdateFastPtrs();
    if (!FastNode) return;
    const Vec3f P = FastNode->GetWorldTranslation();
    const Quat Q = FastNode->GetRotInWorld();
    if (ResetEffectiveSpeed) {
        EffectiveSpeedWork = P;
        SetLastRot(Q);
        EffectiveSpeedWork5 = dt;
        ResetEffectiveSpeed = false;
    }
    LastEffectiveSpeed = EffectiveSpeed;
    // The previous update's frame time: the true displacement rate when frame times vary.
    EffectiveSpeed = EffectiveSpeedWork5 > 0.0f ? (P - EffectiveSpeedWork) * (1.0f / EffectiveSpeedWork5) : VEC3F_NULL;
    FastSmooth(VerySmoothEffectiveSpeed, EffectiveSpeed, 1.2f, dt, VerySmoothEffectiveSpeed);
    FastSmooth(VerySmoothSpeedLength, Sqrt(EffectiveSpeed.GetNorm2()), 1.2f, dt, VerySmoothSpeedLength);
    EffectiveSpeedWork = P;
    SetLastRot(Q);
    EffectiveSpeedWork5 = dt;
}

void CreaturesMove_G::LimitTotalSpeed() {
    if (CurrentState == IMPACTEJECTENEMIES) return;
    Vec3f s = Speed;
    if (s.y < -15.0f) s.y = -15.0f;
    if (s.y > 15.0f) s.y = 15.0f;
    const f32 l = Sqrt(s.GetNorm2());
    if (l > 30.0f) s = s * (30.0f / l);
    const s32 command = SpeedRunningCommand(this);
    if (l > 1e-6f && (command == COMMAND_DONT_MOVE || command == COMMAND_STAY_ATTACK))
        EnableMoveFlagsLow(CMOVE_LOW_WORLD_COLLISION);
    const bool player = IsPlayerKnown ? IsPlayer : GetIsPlayerFlag();
    if (!player && !(GetMoveFlagsHigh() & CMOVE_HIGH_GROUND_CONTACT) && command != COMMAND_CHASE_ON_SPLINE &&
        !SpeedNoScenery(this)) {
        s.x = 0.0f;
        s.z = 0.0f;
    }
    Speed = s;
}

// ---- setters and getters ----

void CreaturesMove_G::SetVerySmoothEffectiveSpeed(const Vec3f& v) {
    VerySmoothEffectiveSpeed = v;
    VerySmoothSpeedLength = Sqrt(v.GetNorm2());
}

void CreaturesMove_G::SetWatchTotalSpeed(const Vec3f& v) {
    if (v.x * v.x + v.z * v.z > 0.001f || WatchTime > 0.25f) {
        WatchTotalSpeed = v;
        WatchTime = 0.0f;
        return;
    }
    // The old direction stays while the creature is still turning to it.
    Vec3f h;
    GetPersoHDir(h);
    Vec3f w(WatchTotalSpeed.x, 0.0f, WatchTotalSpeed.z);
    if (w.GetNorm2() > 1e-6f) w = w * (1.0f / Sqrt(w.GetNorm2()));
    if ((h - w).GetNorm2() < 0.0001f) WatchTotalSpeed = v;
}

void CreaturesMove_G::SetWalkDirection(const Vec3f& dir) {
    WalkDirection[0] = dir;
    WalkDirectionSet = true;
}

bool CreaturesMove_G::GetPersoHDir(Vec3f& out) {
    UpdateFastPtrs();
    out = FastNode ? FastNode->GetWorldForward() : VEC3F_FRONT;
    const f32 h2 = out.x * out.x + out.z * out.z;
    if (!(h2 > 1e-6f)) return false;
    const f32 inv = 1.0f / Sqrt(h2);
    out = Vec3f(out.x * inv, 0.0f, out.z * inv);
    return true;
}
