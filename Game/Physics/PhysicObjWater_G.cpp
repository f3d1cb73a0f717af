// PhysicObj_G: the water surface around a body and what it does to it: the depth answers of the
// movement object's depth update, the accurate water plane and flow by rays, the waves, the
// buoyancy and drag at the eight corners of the bounds, and the raft's wake particle.
#include <cmath>

#include "Engine/Core/Assert_Z.h"
#include "Engine/Core/Globals_Z.h"
#include "Engine/Core/Trigo_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Engine/Scene/Object_Z.h"
#include "Engine/Scene/Surface_Z.h"
#include "Engine/World/ColLineResult_Z.h"
#include "Engine/World/SeadZone_Z.h"
#include "Engine/World/WorldManager_Z.h"
#include "Engine/World/World_Z.h"
#include "Game/Physics/PhysicObj_G.h"
#include "Game/Physics/PhysicWorld_G.h"
#include "Game/Services/GameParticleMgr_G.h"

namespace {
// The water rays start this far above the point and reach this far down.
constexpr f32 WaterRayLift = 5.0f;
constexpr f32 WaterRayLength = 50.0f;
// The heights meaning "no water": of a ray, and of the depth update.
constexpr f32 WaterNone = -5000.0f;
constexpr f32 WaterNoDepth = -100000.0f;
// Below this |normal.y| a water plane is a wall: its height is the hit point's.
constexpr f32 WaterFlatLeast = 0.001f;
// 1000 kg/m3 x 9.81: the lift of a cubic metre; every point's forces are limited to this x Mass.
constexpr f32 WaterLiftPerVolume = 1000.0f * 9.81f;
constexpr f32 WaterForceLimit = 50.0f;
constexpr f32 WaterTwoPi = 6.2831855f;
// The wake sits this far above the water.
constexpr f32 WaterWakeLift = 0.0075f;
const char* const WaterWakeFx = "FX_RAFT";

f32 WaterAngle(f32 a) { return a - WaterTwoPi * std::trunc(a / WaterTwoPi); }

Vec3f WaterCross(const Vec3f& a, const Vec3f& b) {
    return Vec3f(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

// v scaled to length at most limit (a zero limit gives zero).
Vec3f WaterClamp(const Vec3f& v, f32 limit) {
    const f32 l2 = v.GetNorm2();
    if (!(l2 > limit * limit)) return v;
    return limit > 0.0f ? v * (limit / std::sqrt(l2)) : Vec3f(0.0f, 0.0f, 0.0f);
}

// The world the body's node lives in (null outside the manager's list, said once per body).
World_Z* WaterWorldOf(PhysicObj_G& b) {
    Node_Z* node = b.GetNodePtr();
    WorldManager_Z* mgr = gGlobals.WorldMgr;
    const s32 id = node ? node->GetWorldId() : -1;
    World_Z* world = (mgr && id >= 0 && id < mgr->GetNbSlots()) ? mgr->GetWorldPtr(id) : nullptr;
    if (!world && !b.WaterWorldReported) {
        b.WaterWorldReported = 1;
        ExceptionFonc_Z("World", "PhysicObj_G", __LINE__, "PhysicObj_G: the body's node is in no listed world: no water");
    }
    return world;
}

// The water ray under p: true with the hit; flow is the map animation of an animated patch
// turned into the world by the hit node's rotation, else left as it was.
bool WaterRay(PhysicObj_G& b, const Vec3f& p, ColLineResult_Z& hit, Vec3f& flow) {
    World_Z* world = WaterWorldOf(b);
    if (!world) return false;
    const Vec3f from(p.x, p.y + WaterRayLift, p.z);
    const bool found = world->GetCollisionLines(Segment_Z(from, Vec3f(0.0f, -1.0f, 0.0f), WaterRayLength), hit,
                                                PHYS_WATER_INCLUDE, 0);
    if (found && hit.Object && hit.Object->GetType() == OBJ_SURFACE && hit.Index >= 0 && hit.Node) {
        Vec3f v;
        if (static_cast<Surface_Z*>(hit.Object)->GetMapAnimVector(static_cast<u32>(hit.Index), hit.UV, v)) {
            const Mat4x4& m = hit.Node->GetWorldMatrix();
            flow = Vec3f(v.x * m.m[0][0] + v.y * m.m[1][0] + v.z * m.m[2][0], v.x * m.m[0][1] + v.y * m.m[1][1] + v.z * m.m[2][1],
                         v.x * m.m[0][2] + v.y * m.m[1][2] + v.z * m.m[2][2]);
        }
    }
    SeadZoneData_Z none[1];
    SeadZone_Z zone(none, 1, 0, 0);
    b.RestoreCollision(zone, 0);
    zone.Flush();
    return found;
}
}  // namespace

f32 PhysWaterWave(f32 x, f32 z, f32 t) {
    const f32 s = x + z;
    return 0.01f * (0.25f * O_Cos(WaterAngle(5.0f * s + 5.0f * t)) + 0.5f * O_Cos(WaterAngle(2.5f * s + 2.5f * t)));
}

// ---- the depth answers ----

void PhysicObj_G::SetDepthOrigin(f32 origin) {
    DepthOrigin = origin;
    DepthKnown = 1;
}

void PhysicObj_G::SetDepthValue(f32 value) { DepthValue = value; }

void PhysicObj_G::SetNoDepthFound() {
    // No water over ground that is known to be there: the surroundings are known.
    if (TestStreamGroundUnderFeed()) DepthKnown = 1;
    DepthOrigin = WaterNoDepth;
}

// ---- the accurate water ----

void PhysicObj_G::InitAccurateWaterParams() {
    WaterPlanePoint = Vec3f(0.0f, WaterNone, 0.0f);
    WaterPlaneNormal = Vec3f(0.0f, 1.0f, 0.0f);
    WaterFlow = Vec3f(0.0f, 0.0f, 0.0f);
    ColLineResult_Z hit;
    if (WaterRay(*this, Vec3f(State.Pos.x, State.Pos.y, State.Pos.z), hit, WaterFlow)) {
        WaterPlanePoint = Vec3f(hit.Pos.x, hit.Pos.y, hit.Pos.z);
        WaterPlaneNormal = Vec3f(hit.Normal.x, hit.Normal.y, hit.Normal.z);
    }
}

f32 PhysicObj_G::GetSlowDepthNonPlanarOrigin(const Vec3f& p, Vec3f& flow, Vec3f& normal) {
    flow = Vec3f(0.0f, 0.0f, 0.0f);
    ColLineResult_Z hit;
    if (!WaterRay(*this, p, hit, flow)) return WaterNone;
    normal = Vec3f(hit.Normal.x, hit.Normal.y, hit.Normal.z);
    return hit.Pos.y;
}

f32 PhysicObj_G::GetWorldDepthOrigin(const Vec3f& p, Vec3f& flow, Vec3f& normal) {
    f32 h;
    if (!HRDepth) {
        flow = Vec3f(0.0f, 0.0f, 0.0f);
        normal = Vec3f(0.0f, 1.0f, 0.0f);
        h = GetDepthOrigin();
    } else if (NonPlanarWater) {
        h = GetSlowDepthNonPlanarOrigin(p, flow, normal);
    } else {
        // The plane's height above (x, z); a wall-like plane (a hit on a vertical face) has none,
        // so its hit point's height serves.
        const f32 ny = WaterPlaneNormal.y;
        if (std::fabs(ny) < WaterFlatLeast)
            h = WaterPlanePoint.y;
        else
            h = p.y - ((p - WaterPlanePoint) * WaterPlaneNormal) / ny;
        flow = WaterFlow;
        normal = WaterPlaneNormal;
    }
    return h + PhysWaterWave(p.x, p.z, PhysWorldTime);
}

// ---- buoyancy and drag ----

void PhysicObj_G::ComputeWaterArchimede(f32 lift, f32 tangentDrag, f32 normalDrag, f32 speedLift, f32) {
    InWater = 0;
    if (GetDepthOrigin() < WaterNone) return;
    if (HRDepth) InitAccurateWaterParams();
    // A body without shapes has empty bounds 100,000 away on every side: no sample points.
    if (!(BoundMin.x <= BoundMax.x && BoundMin.y <= BoundMax.y && BoundMin.z <= BoundMax.z)) return;
    const Vec3f U = State.Rot * Vec3f(0.0f, 1.0f, 0.0f);
    const Vec3f F = State.Rot * Vec3f(0.0f, 0.0f, 1.0f);
    const Vec3f W = State.Rot * Vec3f(-1.0f, 0.0f, 0.0f);
    const Vec3f P(State.Pos.x, State.Pos.y, State.Pos.z);
    // (y, x, z) per point: 0 the bound's min, 1 its max.
    static const u8 order[8][3] = {{0, 1, 1}, {0, 0, 1}, {0, 1, 0}, {0, 0, 0}, {1, 1, 1}, {1, 0, 1}, {1, 1, 0}, {1, 0, 0}};
    Vec3f pts[8];
    f32 top = -1e30f;
    for (int i = 0; i < 8; ++i) {
        const f32 y = order[i][0] ? BoundMax.y : BoundMin.y;
        const f32 x = order[i][1] ? BoundMax.x : BoundMin.x;
        const f32 z = order[i][2] ? BoundMax.z : BoundMin.z;
        pts[i] = P + W * x + U * y + F * z;
        top = Max(top, pts[i].y);
    }
    for (int i = 0; i < 8; ++i)
        WaterArchimedePoint(State, Forces, Vec4f(pts[i].x, pts[i].y, pts[i].z, 1.0f), top - pts[i].y, lift, tangentDrag,
                            normalDrag, speedLift);
    if (HImmobile) Forces.Force += Vec4f(Mass * (StartPos.x - State.Pos.x), 0.0f, Mass * (StartPos.z - State.Pos.z), 0.0f);
}

void PhysicObj_G::WaterArchimedePoint(const DYN_STATE& s, DYN_FORCES& f, const Vec4f& p, f32 column, f32 lift,
                                      f32 tangentDrag, f32 normalDrag, f32 speedLift) {
    const Vec3f P(p.x, p.y, p.z);
    Vec3f flow, normal;
    const f32 h = GetWorldDepthOrigin(P, flow, normal);
    if (!UseWaterFlow) flow = Vec3f(0.0f, 0.0f, 0.0f);
    const f32 d = Min(h - P.y, column);
    if (!(d > 0.0f)) return;
    InWater = 1;
    const Vec3f r(P.x - s.Pos.x, P.y - s.Pos.y, P.z - s.Pos.z);
    const Vec3f u = Vec3f(s.LinVel.x, s.LinVel.y, s.LinVel.z) + WaterCross(Vec3f(s.AngVel.x, s.AngVel.y, s.AngVel.z), r) - flow;
    const f32 limit = WaterForceLimit * Mass;
    // Buoyancy: the point's share of the volume's lift, as deep as it is under water.
    Vec3f B(0.0f, d * lift * (WaterLiftPerVolume * Volume) / (4.0f * column) *
                      (1.0f + 0.2f * speedLift * std::sqrt(u.x * u.x + u.z * u.z)),
            0.0f);
    B = WaterClamp(B, limit);
    f.Force += Vec4f(B.x, B.y, B.z, 0.0f);
    const Vec3f tb = WaterCross(r, B);
    f.Torque += Vec4f(tb.x, tb.y, tb.z, 0.0f);
    // Drag: along the surface, limited to the lift, and across it.
    const f32 un = u * normal;
    const Vec3f ut = u - normal * un;
    Vec3f T = ut * (-100.0f * tangentDrag * Mass * d * WaterCross(r, u).GetNorm());
    T = WaterClamp(T, B.GetNorm());
    const Vec3f N = normal * (5.0f * normalDrag * Mass * un);
    const Vec3f D = WaterClamp(T - N, limit);
    f.Force += Vec4f(D.x, D.y, D.z, 0.0f);
    const Vec3f td = WaterCross(r, D);
    f.Torque += Vec4f(td.x, td.y, td.z, 0.0f);
}

// ---- the wake ----

void PhysicObj_G::WaterEffects(const DYN_STATE& s, f32) {
    if (!WaterFx) return;
    Node_Z* node = GetNodePtr();
    GameParticleMgr_G* fx = GameParticleMgr_G::Get();
    const bool empty = !(BoundMin.x <= BoundMax.x && BoundMin.y <= BoundMax.y && BoundMin.z <= BoundMax.z);
    bool cut = false;
    if (InWater && !empty) {
        Vec3f flow, normal;
        const f32 h = GetWorldDepthOrigin(Vec3f(s.Pos.x, s.Pos.y, s.Pos.z), flow, normal);
        cut = h - s.Pos.y + Radius < 2.0f * Radius;
        if (cut) {
            Vec3f at = GetPos(0);
            at.y = GetWorldDepthOrigin(at, flow, normal) + WaterWakeLift;
            if (fx && node) fx->PlayParticle(Name_Z(WaterWakeFx), node, false, &at, -1, nullptr);
            FxPlaying = 1;
        }
    }
    if (!cut && FxPlaying) {
        if (fx && node) fx->StopParticle(Name_Z(WaterWakeFx), node, nullptr, -1);
        FxPlaying = 0;
    }
}
