// Fixtures of the zone occluder tests: the camera fixture (renderer, viewport, world) with the real
// occluder class registered, occluders loaded from an OccluderLevel, fans built by hand, and the
// brute-force references (visibility by a ray march in double, shortest portal paths).
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <queue>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Core/ReadCursor_Z.h"
#include "Engine/World/Occluder_Z.h"
#include "Tests/Engine/Scene/CameraFixture.h"
#include "Tests/Support/AssertCapture.h"
#include "Tests/Support/OccluderRecord.h"

class OccluderTest : public CameraTest {
protected:
    void SetUp() override {
        CameraTest::SetUp();
        gData.ClassMgr->RegisterClass("ZoneOccluder_Z", "Object_Z", Occluder_Z::NewObject);
    }

    // An occluder loaded from bytes (the cursor's state is given back in failed).
    Occluder_Z* LoadBytes(const std::vector<uint8_t>& bytes, bool* failed = nullptr) {
        Occluder_Z* o = static_cast<Occluder_Z*>(gData.ClassMgr->NewObject(Name_Z("ZoneOccluder_Z"), Name_Z("OCC")).GetPtr());
        ReadCursor_Z c(bytes.data(), bytes.size());
        o->Load(c);
        if (failed) *failed = c.Failed();
        return o;
    }
    Occluder_Z* Make(OccluderLevel& level) { return LoadBytes(level.Bytes()); }
    // Room A [0,10] x [0,10] and room B [0,10] x [10,20] beyond a portal on A's far side.
    static OccluderLevel TwoRooms(float farWallHeight = 10.0f, uint16_t flagsB = 0) {
        OccluderLevel l;
        l.AddRect(0, 0, 10, 10);
        const int a = l.Find(0, 10), b = l.Find(10, 10);
        const int c = l.AddCorner(10, 20, farWallHeight), d = l.AddCorner(0, 20, farWallHeight);
        l.AddZone({a, d, c, b}, flagsB);
        return l;
    }
    Occluder_Z* MakeTwoRooms() {
        OccluderLevel l = TwoRooms();
        return Make(l);
    }

    // A horizontal fan from apex looking along angle (radians from +z towards +x), opening
    // halfAngle on each side, closed at depth (a 3-point fan: apex, first side, last side).
    static OccludedFrustum_Z Fan(Vec2f apex, f32 angle, f32 halfAngle, f32 depth, f32 eyeY = 0.0f) {
        const f32 dx = std::sin(angle), dz = std::cos(angle);
        const f32 w = depth * std::tan(halfAngle);
        // The first side lies to the left of the view (-x when looking along +z).
        const Vec2f side(dz, -dx);
        Vec2f pts[3] = {apex, apex + Vec2f(dx, dz) * depth - side * w, apex + Vec2f(dx, dz) * depth + side * w};
        OccludedFrustum_Z f;
        Occluder_Z::MakeFan(f, Vec3f(apex.x, eyeY, apex.y), Vec3f(apex.x + dx, eyeY, apex.y + dz), pts, 3);
        return f;
    }

    // Whether segment p -> q crosses segment a -> b (touching excluded), in double.
    static bool Crosses(double px, double pz, double qx, double qz, double ax, double az, double bx, double bz) {
        auto cross = [](double ux, double uz, double vx, double vz) { return ux * vz - uz * vx; };
        const double d1 = cross(qx - px, qz - pz, ax - px, az - pz), d2 = cross(qx - px, qz - pz, bx - px, bz - pz);
        const double d3 = cross(bx - ax, bz - az, px - ax, pz - az), d4 = cross(bx - ax, bz - az, qx - ax, qz - az);
        return ((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0));
    }
    // Distance from (x, z) to segment a -> b, in double.
    static double SegDist(double x, double z, double ax, double az, double bx, double bz) {
        const double ex = bx - ax, ez = bz - az, l2 = ex * ex + ez * ez;
        double t = l2 > 0 ? ((x - ax) * ex + (z - az) * ez) / l2 : 0;
        t = std::clamp(t, 0.0, 1.0);
        const double dx = x - (ax + t * ex), dz = z - (az + t * ez);
        return std::sqrt(dx * dx + dz * dz);
    }
};

// The walls of a built level (every wall edge, and portals into opaque zones), for the references.
inline std::vector<std::array<float, 4>> LevelWalls(OccluderLevel& level) {
    level.Build();
    std::vector<std::array<float, 4>> walls;
    for (const OccluderLevel::Side& s : level.Sides) {
        const bool wall = s.Neighbour < 0 || (level.Rooms[size_t(s.Neighbour)].Flags & OCCLUDER_ZONE_OPAQUE);
        uint16_t kind = s.Neighbour >= 0 ? 1 : 2;
        auto ov = level.KindOverride.find({s.Zone, s.Edge});
        if (ov != level.KindOverride.end()) kind = ov->second;
        if (kind == 0 || !wall) continue;
        const auto& a = level.Corners[size_t(s.A)];
        const auto& b = level.Corners[size_t(s.B)];
        walls.push_back({a.x, a.z, b.x, b.z});
    }
    return walls;
}
