// The state tools that move the creature: the per-frame speed updates of walking, dashing and
// jumping with their shared vertical step, the tools that force or clear the speed, the jump
// prediction, the magnet toward a bumper or a carriable object and the jump and dash buttons.
#include <cmath>

#include "Engine/Wii/GCGlobals_Z.h"
#include "Engine/Core/Assert_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Engine/World/SeadZone_Z.h"
#include "Engine/World/WorldManager_Z.h"
#include "Engine/World/World_Z.h"
#include "Game/Creatures/CommandHooks_G.h"
#include "Game/Creatures/Creatures_G.h"
#include "Game/Creatures/StateTools_G.h"

StateToolHooks_G gStateToolHooks;

u32 GetToolFaults(const CreaturesMove_G* creature) { return creature ? creature->ToolFaults : 0; }

namespace {
// The ceiling probe of the jumping update: start above the node, length, masks.
constexpr f32 SpeedToolCeilingLift = 0.05f;
constexpr f32 SpeedToolCeilingLength = 0.45f;
constexpr u64 SpeedToolCeilingInclude = (0x2E1ull << 32) | 0x2ull;
constexpr f32 SpeedToolMinFall = -10.0f;

f32 SpeedToolHLen2(const Vec3f& v) { return v.x * v.x + v.z * v.z; }

f32 SpeedToolGravity(CreaturesMove_G* c) {
    c->UpdateFastPtrs();
    return c->FastAgent ? c->FastAgent->GetRunningGravity() : 0.0f;
}

bool SpeedToolGroundContact(const CreaturesMove_G* c) { return (c->GetFlagHigh() & TOOL_HIGH_GROUND_CONTACT) != 0; }

// The shared vertical step: S's horizontal part is already chosen; finishes S.y (and, with
// gravity, the whole vector).
void SpeedToolVerticalStep(CreaturesMove_G* c, f32 dt, Vec3f& s, bool eventRule) {
    f32 v = c->TotalSpeed.y;
    if (v > c->EffectiveSpeed.y) v = c->EffectiveSpeed.y;
    s.y = v;
    const f32 e = PST_TOOLS_GetWaterDepth(c);
    const f32 g = SpeedToolGravity(c);
    if (eventRule && (c->EventFlagsHigh & TOOL_EVENT_HIGH_CONSTANT_FALL)) {
        s.y = -g * dt;
    } else if (e > 0.0f) {
        s.y += dt * e * c->GetParameter(TOOL_PARAM_BUOYANCY);
        f32 p = c->GetParameter(TOOL_PARAM_WATER_DAMPING);
        // A damping below 1 would divide by zero or turn the damping into an amplification.
        if (!(p >= 1.0f)) {
            if (!(c->ToolFaults & TOOL_FAULT_WATER_DAMPING)) {
                c->ToolFaults |= TOOL_FAULT_WATER_DAMPING;
                EXCEPTION_Z(false, "water damping below 1: taken as 1");
            }
            p = 1.0f;
        }
        const f32 a = 1.0f - 1.0f / p;
        const f32 r = p / 0.033f;
        const f32 k1 = 0.5f * dt * r * a;
        f32 k;
        if (k1 > 1.0f) {
            k = 1.0f;
        } else {
            k = dt * r * a * (1.0f - k1);
            if (k > 1.0f) k = 1.0f;
        }
        s.y = s.y + (0.0f - s.y) * k;
    } else {
        s += c->GetDownVec() * (g * dt);
    }
    if (s.y < SpeedToolMinFall) s.y = SpeedToolMinFall;
}

// A player stands still during a cutscene unless its level entry has kind 2 or 3.
void SpeedToolCutsceneFreeze(CreaturesMove_G* c, Vec3f& s) {
    if (!c->GetIsPlayerFlag() || !gCommandHooks.IsPlayingRtc || !gCommandHooks.IsPlayingRtc()) return;
    s32 kind = -1;
    const bool found = gStateToolHooks.GetPlayingRtcKind && gStateToolHooks.GetPlayingRtcKind(kind);
    if (!found || (kind != 2 && kind != 3)) s = VEC3F_NULL;
}

// The normalised speed, null for a speed at or below 1e-6.
void SpeedToolNormalise(CreaturesMove_G* c, f32 r) {
    c->SetNormalizedTotalSpeed(r > 1e-6f ? c->TotalSpeed / r : VEC3F_NULL);
}

Vec3f SpeedToolFacing(CreaturesMove_G* c) {
    c->UpdateFastPtrs();
    return c->FastNode ? c->FastNode->GetRotation() * VEC3F_FRONT : VEC3F_FRONT;
}

// The magnet's pull toward m; true when it pulled.
bool SpeedToolPull(CreaturesMove_G* c, f32 dt, const Vec3f& m, f32 range, f32 dead) {
    c->UpdateFastPtrs();
    if (!c->FastNode || !(dt > 0.0f)) return false;
    Vec3f d = m - c->FastNode->GetWorldTranslation();
    if (!(d.x * d.x + d.y * d.y + d.z * d.z < range * range)) return false;
    const f32 h2sq = d.x * d.x + d.z * d.z;
    const f32 h2 = h2sq > 0.0f ? std::sqrt(h2sq) : 0.0f;
    if (!(h2 > dead)) return false;
    d.y = 0.0f;
    if (h2 * h2 > 1e-6f) {
        d.x /= h2;
        d.z /= h2;
    }
    c->SetTotalSpeed(c->TotalSpeed + d * (h2 * c->GetParameter(TOOL_PARAM_MAGNET_PULL) / dt));
    return true;
}

// The end shared by the walk and the dash: the horizontal speed s is replaced by the wanted one f
// (both dropped to rest below a third of the run speed r when stopBelowThird), the watched speed
// kept, the vertical speed held on the slope on ground or stepped in the air (walking: the walk's
// vertical step), the cutscene freeze, then the normalised speed.
void SpeedToolCommitRun(CreaturesMove_G* c, f32 dt, Vec3f s, Vec3f f, f32 r, f32 slope, bool stopBelowThird, bool walking) {
    s.y = 0.0f;
    f.y = 0.0f;
    const f32 third = 0.33f * r;
    if (stopBelowThird && SpeedToolHLen2(s) < third * third && SpeedToolHLen2(f) < third * third) {
        s = VEC3F_NULL;
        f = VEC3F_NULL;
    }
    c->SetWatchTotalSpeed(s);
    s.x = f.x;
    s.z = f.z;
    if (SpeedToolGroundContact(c))
        s.y = -slope;
    else
        SpeedToolVerticalStep(c, dt, s, walking);
    SpeedToolCutsceneFreeze(c, s);
    c->SetTotalSpeed(s);
    SpeedToolNormalise(c, r);
}
}  // namespace

void PST_TOOLS_UpdateWalkSpeed(CreaturesMove_G* c, f32 dt, f32 speedFactor, bool) {
    Vec3f s = c->TotalSpeed;
    const f32 r = speedFactor * c->GetRunSpeed();
    Vec3f f = c->RunForce * r;
    f32 slope = 0.0f;
    if (PST_TOOLS_IsGroundUnderFeetNow(c)) {
        const Vec3f& w = c->VerySmoothEffectiveSpeed;
        slope = c->GroundNormal * Vec3f(w.x, 0.0f, w.z);
        if (slope < 0.0f) slope = 0.0f;
    }
    SpeedToolCommitRun(c, dt, s, f, r, slope, c->GetIsPlayerFlag(), true);
}

void PST_TOOLS_UpdateDashSpeed(CreaturesMove_G* c, f32 dt, bool) {
    Vec3f s = c->TotalSpeed;
    const f32 r = c->GetDashSpeed();
    Vec3f d = c->DashRunForce;
    const f32 len2 = d.x * d.x + d.y * d.y + d.z * d.z;
    if (len2 < 0.1f * 0.1f)
        d = SpeedToolFacing(c);
    else if (len2 > 1e-6f)
        d = d / std::sqrt(len2);
    Vec3f f = d * r;
    f32 slope = 0.0f;
    if (PST_TOOLS_IsGroundUnderFeetNow(c)) {
        const Vec3f& w = c->VerySmoothEffectiveSpeed;
        slope = c->GroundNormal * Vec3f(w.x, 0.0f, w.z);
        if (slope < 0.0f) slope = 0.0f;
    }
    SpeedToolCommitRun(c, dt, s, f, r, slope, true, false);
}

void PST_TOOLS_UpdateJumpSpeed(CreaturesMove_G* c, f32 dt, const Vec3f& hSpeed, bool backward) {
    const bool none = std::fabs(hSpeed.x) <= 1e-6f && std::fabs(hSpeed.y) <= 1e-6f && std::fabs(hSpeed.z) <= 1e-6f;
    const Vec3f h = none ? c->RunForce * c->GetRunSpeed() : hSpeed;
    Vec3f s(h.x, c->TotalSpeed.y, h.z);
    if (s.y > c->EffectiveSpeed.y) s.y = c->EffectiveSpeed.y;
    s += c->GetDownVec() * (SpeedToolGravity(c) * dt);
    if (s.y < SpeedToolMinFall) s.y = SpeedToolMinFall;
    Vec3f t = s;
    const f32 third = 0.33f * c->GetRunSpeed();
    if (c->GetIsPlayerFlag() && SpeedToolHLen2(t) < third * third) t.x = t.z = 0.0f;
    c->SetTotalSpeed(t);
    c->SetWatchTotalSpeed(backward ? -c->TotalSpeed : c->TotalSpeed);
    if (!(s.y > 0.0f)) return;
    // Ceiling push: the head is pushed out of a low ceiling at most 10 units a second.
    c->UpdateFastPtrs();
    Node_Z* node = c->FastNode;
    World_Z* world = node && gData.WorldMgr ? gData.WorldMgr->GetWorldPtr(node->GetWorldId()) : nullptr;
    if (!world) return;
    c->DisableCollision(world, 1.0f, 0);
    const Vec3f from = node->GetWorldTranslation() + VEC3F_UP * SpeedToolCeilingLift;
    Segment_Z seg(from, VEC3F_UP, SpeedToolCeilingLength);
    ColLineResult_Z hit;
    if (world->GetCollisionLines(seg, hit, SpeedToolCeilingInclude, 0) && hit.Hit) {
        f32 push = SpeedToolCeilingLength - hit.Dist;
        if (push > 10.0f * dt) push = 10.0f * dt;
        c->SetMyPos(node->GetWorldTranslation() - VEC3F_UP * push, true, true, true);
    }
    SeadZoneData_Z buffer[4];
    SeadZone_Z zone(buffer, 4, 0, 0);
    zone.SetSeadFlag(WORLD_QUERY_ZONE_FLAG);
    zone.SetWorld(world);
    c->RestoreCollision(zone, 0);
    zone.Flush();
}

void PST_TOOLS_ForceHSpeed(CreaturesMove_G* c, f32 dt, const Vec3f& hSpeed, bool backward) {
    Vec3f s(hSpeed.x, c->TotalSpeed.y, hSpeed.z);
    s += c->GetDownVec() * (SpeedToolGravity(c) * dt);
    if (s.y < SpeedToolMinFall) s.y = SpeedToolMinFall;
    c->SetTotalSpeed(s);
    c->SetWatchTotalSpeed(backward ? -s : s);
    const f32 r = c->GetRunSpeed();
    c->SetNormalizedTotalSpeed(r > 1e-6f ? s / r : VEC3F_NULL);
    c->SetRunForce(VEC3F_NULL);
}

void PST_TOOLS_ResetHSpeed(CreaturesMove_G* c, f32 dt) {
    const Vec3f s(0.0f, c->TotalSpeed.y, 0.0f);
    c->SetTotalSpeed(s);
    c->SetWatchTotalSpeed(s);
    c->SetRunForce(VEC3F_NULL);
    PST_TOOLS_UpdateWalkSpeed(c, dt, 1.0f, false);
}

void PST_TOOLS_ResetSpeed(CreaturesMove_G* c) {
    c->SetTotalSpeed(VEC3F_NULL);
    c->SetRunForce(VEC3F_NULL);
}

void PST_TOOLS_InitNormalState(CreaturesMove_G* c) {
    c->Flags |= static_cast<u64>(TOOL_HIGH_NORMAL_STATE) << 32;
    c->LandingAnim = 0;
}

void PST_TOOLS_GetNextJumpPositions(CreaturesMove_G* c, s32 count, Vec3f* positions, f32 first, f32 step) {
    if (!positions || count <= 0) return;
    const Vec3f p = c->GetPos(0);
    const f32 vy = c->TotalSpeed.y;
    const Vec3f& f = c->RunForce;
    const f32 k = c->DynJumpWork[0], g = c->DynJumpWork[1], b = c->DynJumpWork[2], e = c->DynJumpWork[3];
    // A time constant at or below 1e-6 would divide by zero: no prediction.
    if (!(k > 1e-6f)) {
        for (s32 i = 0; i < count; ++i) positions[i] = p;
        return;
    }
    const f32 base = (b / 0.1f) * (1.0f - std::exp(-0.1f * e / k));
    for (s32 i = 0; i < count; ++i) {
        const f32 t = first + step * static_cast<f32>(i);
        const f32 y = p.y + vy * t - 0.5f * g * t * t;
        const f32 d = (b / 0.1f) * (1.0f - std::exp(-0.1f * (e + t) / k)) - base;
        positions[i] = Vec3f(p.x + f.x * d, y, p.z + f.z * d);
    }
}

s32 PST_TOOLS_CheckMagnet(CreaturesMove_G* c, f32 dt) {
    c->UpdateFastPtrs();
    if (!c->FastAgent || !c->FastNode) return 0;
    const f32 h = c->FastAgent->GetPersoHeight();
    const f32 range = c->GetParameter(TOOL_PARAM_MAGNET_RANGE) * h;
    const f32 dead = c->GetParameter(TOOL_PARAM_MAGNET_DEAD) * h;
    const Vec3f at = c->FastNode->GetWorldTranslation();
    bool pulled = false;
    if (gStateToolHooks.GetNearestBumper) {
        IT_Bumper* bumper = gStateToolHooks.GetNearestBumper(at);
        Vec3f m;
        if (bumper && gStateToolHooks.GetBumperMagnetPos && gStateToolHooks.GetBumperMagnetPos(bumper, m))
            pulled = SpeedToolPull(c, dt, m, range, dead);
    }
    if (!pulled && gStateToolHooks.GetNearestCarryingMagnet) {
        Vec3f m;
        if (gStateToolHooks.GetNearestCarryingMagnet(at, m)) SpeedToolPull(c, dt, m, range, dead);
    }
    return 0;
}

bool PST_DoesJump(CreaturesMove_G* c, const PCommand_Z& pad) {
    c->UpdateFastPtrs();
    if (!c->FastAgent || !c->FastAgent->HasJump()) return false;
    return pad.Button(1).Pressed != 0;
}

bool PST_DoesDash(CreaturesMove_G* c, const PCommand_Z& pad) {
    if (!c->GetIsPlayerFlag()) return false;
    if (c->GetCarrying().IsValid()) return false;
    c->UpdateFastPtrs();
    if (!c->FastAgent || !c->FastAgent->HasDash()) return false;
    if (!pad.Button(3).Down) return false;
    const Vec3f& st = pad.Stick;
    return st.x * st.x + st.y * st.y + st.z * st.z >= 0.9f * 0.9f;
}
