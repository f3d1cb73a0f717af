// The jumps a creature makes under its own power (JUMP, DASHJUMP, DEGAGJUMP, DOUBLEJUMP) and the
// ballistic model every jump of the game follows: a flight given by its apex height, length and
// horizontal speed, whose gravity is chosen so that the creature rises exactly the height and
// covers exactly the length in the time length / speed, while the horizontal speed decays
// exponentially. Impacts, enemy throws, bumpers, poles and the raft exits start their flights with
// the same tools (declared in CreatureStates_G.h).
#include <cmath>
#include <cstdio>

#include "Engine/Core/Assert_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Engine/World/SeadZone_Z.h"
#include "Engine/World/WorldManager_Z.h"
#include "Engine/World/World_Z.h"
#include "Game/Creatures/Creatures_G.h"
#include "Game/Creatures/States/CreatureJumpTools_G.h"
#include "Game/Creatures/StateTools_G.h"

namespace {
// The shape clamps of a jump start: below them the formulas divide by zero.
constexpr f32 JumpToolMinLength = 1e-3f;
constexpr f32 JumpToolMinSpeed = 1e-3f;
constexpr f32 JumpToolMinDamping = 0.001f;
constexpr f32 JumpToolMaxDamping = 0.999f;
// The ceiling probe starts this far above the feet.
constexpr f32 JumpToolCeilLift = 0.05f;
// The sink limit of holdFall and the speed a blocked rise takes.
constexpr f32 JumpToolSink = -0.1f;
// Below this share of the run speed a player's horizontal air speed is dropped.
constexpr f32 JumpToolMinShare = 0.33f;

f32 JumpToolHLen2(const Vec3f& v) { return v.x * v.x + v.z * v.z; }

// Reports a clamped jump shape once per creature, naming the state that asked for the jump.
void JumpToolReportShape(CreaturesMove_G* c) {
    if (c->ToolFaults & TOOL_FAULT_JUMP_SHAPE) return;
    c->ToolFaults |= TOOL_FAULT_JUMP_SHAPE;
    char text[96];
    std::snprintf(text, sizeof(text), "jump shape out of range in %s: length, speed or damping clamped",
                  StateName(c->GetCurrentState()));
    ExceptionFonc_Z("jump length > 0, speed > 0, 0 < damping < 1", __FILE__, __LINE__, text);
}

// The horizontal speed of the jump at its current time; then the time moves on by dt.
f32 JumpToolAdvance(CreaturesMove_G* c, f32 dt) {
    const f32 decay = c->DynJumpWork[DYNJUMP_DECAY_TIME];
    const f32 scale = c->DynJumpWork[DYNJUMP_HSPEED_SCALE];
    // Before any start the decay time is 0: no decay rather than a division by zero.
    const f32 h = decay > 0.0f ? scale * std::exp(-0.1f * c->DynJumpWork[DYNJUMP_TIME] / decay) : scale;
    c->DynJumpWork[DYNJUMP_HSPEED] = h;
    c->DynJumpWork[DYNJUMP_TIME] += dt;
    return h;
}

// A player's horizontal air speed below a third of its run speed is dropped.
void JumpToolPlayerFloor(CreaturesMove_G* c, Vec3f& h) {
    if (!c->GetIsPlayerFlag()) return;
    const f32 least = JumpToolMinShare * c->GetRunSpeed();
    if (JumpToolHLen2(h) < least * least) h.x = h.z = 0.0f;
}

void JumpToolCeiling(CreaturesMove_G* c, f32 dt) {
    if (!PST_TOOLS_CheckCeil(c, dt)) return;
    Vec3f s = c->TotalSpeed;
    s.y = JumpToolSink;
    c->SetTotalSpeed(s);
}
}  // namespace

void PST_TOOLS_DynamicJump(CreaturesMove_G* c, f32 height, f32 length, f32 speed, f32 damping, f32 heightDelta) {
    if (!c) return;
    // Clamped into the range where every formula below is finite (NaN included).
    bool clamped = false;
    if (!(length >= JumpToolMinLength)) length = JumpToolMinLength, clamped = true;
    if (!(speed >= JumpToolMinSpeed)) speed = JumpToolMinSpeed, clamped = true;
    if (!(damping >= JumpToolMinDamping)) damping = JumpToolMinDamping, clamped = true;
    if (!(damping <= JumpToolMaxDamping)) damping = JumpToolMaxDamping, clamped = true;
    if (clamped) JumpToolReportShape(c);
    Vec3f kept = c->TotalSpeed;
    const f32 t = length / speed;
    const f32 k = -std::log(1.0f - damping) / 0.1f;
    const f32 decay = t / k;
    c->DynJumpWork[DYNJUMP_DECAY_TIME] = decay;
    c->DynJumpWork[DYNJUMP_GRAVITY] = 8.0f * height / (t * t);
    c->DynJumpWork[DYNJUMP_TIME] = 0.0f;
    c->DynJumpWork[DYNJUMP_HSPEED_SCALE] = (0.1f * length / (1.0f - std::exp(-0.1f * k))) / decay;
    const f32 vy = 4.0f * height / t + heightDelta / t;
    kept.y = vy;
    c->SetTotalSpeed(kept);
    c->SetWatchTotalSpeed(c->TotalSpeed);
    Vec3f e = c->EffectiveSpeed;
    e.y = vy;
    c->SetEffectiveSpeed(e);
}

void PST_TOOLS_DynamicJumpGoto(CreaturesMove_G* c, Vec3f& target, f32 height, f32 speed, f32 damping) {
    if (!c) return;
    const Vec3f d = target - c->GetPos(0);
    PST_TOOLS_DynamicJump(c, height, std::sqrt(JumpToolHLen2(d)), speed, damping, d.y);
    Vec3f dir(d.x, 0.0f, d.z);
    const f32 l2 = JumpToolHLen2(dir);
    if (l2 > 1e-6f) c->DynJumpTarget = dir / std::sqrt(l2);
    const f32 vy = c->TotalSpeed.y;
    Vec3f s = c->DynJumpTarget * c->DynJumpWork[DYNJUMP_HSPEED_SCALE];
    s.y = vy;
    c->SetTotalSpeed(s);
    c->SetWatchTotalSpeed(s);
    c->SetEffectiveSpeed(s);
}

void PST_TOOLS_UpdateDynamicJumpSpeed(CreaturesMove_G* c, f32 dt, bool useJumpDir, bool faceBackwards, bool holdFall) {
    if (!c) return;
    const f32 hs = JumpToolAdvance(c, dt);
    Vec3f h = (useJumpDir ? c->DynJumpTarget : c->RunForce) * hs;
    f32 vy = c->TotalSpeed.y - c->DynJumpWork[DYNJUMP_GRAVITY] * dt;
    if (holdFall && vy < JumpToolSink) vy = JumpToolSink;
    JumpToolPlayerFloor(c, h);
    c->SetTotalSpeed(Vec3f(h.x, vy, h.z));
    c->SetWatchTotalSpeed(faceBackwards ? -c->TotalSpeed : c->TotalSpeed);
    JumpToolCeiling(c, dt);
}

void PST_TOOLS_UpdateDynamicConstraintJumpSpeed(CreaturesMove_G* c, f32 dt, bool setWatch, bool useJumpDir, f32 brake,
                                                f32 steer) {
    if (!c) return;
    Vec3f d = useJumpDir ? c->DynJumpTarget : Vec3f(c->TotalSpeed.x, 0.0f, c->TotalSpeed.z);
    f32 s = JumpToolAdvance(c, dt);
    if (brake > 0.0f) {
        const f32 l2 = d * d;
        const Vec3f u = l2 > 1e-6f ? d / std::sqrt(l2) : d;
        const f32 against = c->RunForce * u;
        if (against < 0.0f) s *= 1.0f + against;
    }
    if (steer > 0.0f) d += c->RunForce * (steer * dt);
    const f32 l2 = d * d;
    if (l2 > 1e-6f) d = d / std::sqrt(l2);
    Vec3f h = d * s;
    const f32 vy = c->TotalSpeed.y - c->DynJumpWork[DYNJUMP_GRAVITY] * dt;
    JumpToolPlayerFloor(c, h);
    c->SetTotalSpeed(Vec3f(h.x, vy, h.z));
    if (setWatch) c->SetWatchTotalSpeed(c->TotalSpeed);
    JumpToolCeiling(c, dt);
}

bool PST_TOOLS_CheckCeil(CreaturesMove_G* c, f32) {
    if (!c || !c->GetIsPlayerFlag() || !(c->TotalSpeed.y > 0.0f)) return false;
    c->UpdateFastPtrs();
    Node_Z* node = c->FastNode;
    Creatures_G* owner = c->FastAgent;
    // A creature whose node is in no loaded world has nothing above it to meet.
    World_Z* world = node && owner && gData.WorldMgr ? gData.WorldMgr->GetWorldPtr(node->GetWorldId()) : nullptr;
    if (!world) return false;
    c->DisableCollision(world, 1.0f, 0);
    const Segment_Z seg(node->GetWorldTranslation() + VEC3F_UP * JumpToolCeilLift, VEC3F_UP, owner->GetPersoHeight());
    ColLineResult_Z hit;
    const bool blocked = world->GetCollisionLines(seg, hit, WALLCOLFLAGS, 0) && hit.Hit;
    SeadZoneData_Z buffer[4];
    SeadZone_Z zone(buffer, 4, 0, 0);
    zone.SetSeadFlag(WORLD_QUERY_ZONE_FLAG);
    zone.SetWorld(world);
    c->RestoreCollision(zone, 0);
    zone.Flush();
    return blocked;
}
