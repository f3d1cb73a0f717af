// Fast triangles, the sphere penetration test and the point-in-polygon test.
#include "Engine/World/CollisionFastTriangle_Z.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Core/Math_Z.h"
#include "Engine/World/Collision_Z.h"
#include "Tests/Support/CollisionReference.h"
#include "Tests/Support/MathTables.h"

using namespace ColRef;

namespace {

Vec4f P4(float x, float y, float z) { return Vec4f(x, y, z, 1.0f); }

// The triangle in y = 0 facing +y: (0,0,0), (0,0,4), (4,0,0).
CollisionFastTriangle_Z Ground() {
    CollisionFastTriangle_Z t;
    t.Set(P4(0, 0, 0), P4(0, 0, 4), P4(4, 0, 0));
    return t;
}

// The byte pattern makes a stray write visible to Same, even one to a field that no row checks by
// name. Depth is set afterwards because the function compares a new contact with the depth already
// recorded.
PENETRATION Fresh(float depth = 0) {
    PENETRATION p;
    std::memset(static_cast<void*>(&p), 0x5A, sizeof p);
    p.Depth = depth;
    return p;
}
bool Same(const PENETRATION& a, const PENETRATION& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Signed distance of c from the triangle's plane, positive on the side the normal points to.
// CompSphereVsFastTriPen takes it as an argument, so the tests compute it here.
float PlaneDist(const CollisionFastTriangle_Z& t, const Vec3f& c) { return t.UnitNormal * Vec4f(c) - t.PlaneDist; }
}  // namespace

TEST(CollisionFastTriangle_Z, FieldsFromTheCorners) {
    ASSERT_TRUE(kTables);
    CollisionFastTriangle_Z t;
    // Filled beforehand so that the zeros expected below can come only from Set clearing the
    // field.
    t.UserVec = Vec4f(1, 2, 3, 4);
    t.Set(P4(0, 0, 0), P4(0, 0, 4), P4(4, 0, 0));
    EXPECT_EQ(t.UserVec.x, 0.0f);
    EXPECT_EQ(t.UserVec.w, 0.0f);
    EXPECT_EQ(t.Degenerate, 0);
    // The cross product of the edges from V0 is (0, 0, 4) x (4, 0, 0) = (0, 16, 0). Its length is
    // twice the triangle's area of 8, and dividing by it gives the unit normal.
    EXPECT_EQ(t.N.y, 16.0f);
    EXPECT_EQ(t.N.w, 1.0f);
    EXPECT_EQ(t.NLen, 16.0f);
    EXPECT_EQ(t.InvNLen, 1.0f / 16.0f);
    EXPECT_EQ(t.UnitNormal.y, 1.0f);
    EXPECT_EQ(t.PlaneDist, 0.0f);
    EXPECT_EQ(t.BackPlane.y, -1.0f);
    // Dot products of the two edges from V0: each with itself gives 16, and with each other 0
    // because they are perpendicular. Det is then 16 * 16 - 0 * 0 = 256.
    EXPECT_EQ(t.EdgeDots[0], 16.0f);
    EXPECT_EQ(t.EdgeDots[1], 0.0f);
    EXPECT_EQ(t.EdgeDots[2], 16.0f);
    EXPECT_EQ(t.Det, 256.0f);
    EXPECT_EQ(t.E2.x, 4.0f);
    EXPECT_EQ(t.E2.z, -4.0f);
    EXPECT_NEAR(t.Center.x, 4.0f / 3, 1e-6);
    EXPECT_NEAR(t.Center.z, 4.0f / 3, 1e-6);
    EXPECT_NEAR(t.Radius, std::sqrt(80.0f / 9), 1e-5);  // |V1 - Center| = |V2 - Center|
    // Edge planes point into the triangle: the centroid is on their positive side.
    const Vec4f rel = t.Center - t.V0;
    for (const Vec4f* p : {&t.EdgePlane0, &t.EdgePlane1, &t.EdgePlane2}) {
        EXPECT_GT(p->x * rel.x + p->y * rel.y + p->z * rel.z + p->w, 0.0f);
        EXPECT_NEAR(p->x * p->x + p->y * p->y + p->z * p->z, 1.0f, 1e-6);
    }
    // EdgePlane2 passes through V1.
    const Vec4f v1 = t.V1 - t.V0;
    EXPECT_NEAR(t.EdgePlane2.x * v1.x + t.EdgePlane2.y * v1.y + t.EdgePlane2.z * v1.z + t.EdgePlane2.w, 0.0f, 1e-6);
}

TEST(CollisionFastTriangle_Z, ZeroAreaTriangleIsDegenerate) {
    CollisionFastTriangle_Z t;
    t.Set(P4(0, 0, 0), P4(1, 1, 1), P4(2, 2, 2));
    EXPECT_EQ(t.Degenerate, 1);
    EXPECT_EQ(t.NLen, 0.0f);
    // The inverse is set to 0 for a zero length, so that no infinity gets into later products.
    EXPECT_EQ(t.InvNLen, 0.0f);
    // No contact from its interior region.
    PENETRATION p = Fresh();
    const PENETRATION before = p;
    EXPECT_EQ(CompSphereVsFastTriPen(Sphere_Z(Vec3f(5, 5, 5), 0.1f), t, p, false, 1.0f), 0);
    EXPECT_TRUE(Same(before, p));
}

TEST(CompSphereVsFastTriPen, Rules) {
    const CollisionFastTriangle_Z t = Ground();
    // ret tells whether the sphere touches, writes whether the record changes; they differ when a
    // deeper contact is already held or the call is test only. An equal depth replaces the record
    // in front of the face but not behind it. Behind, the triangle acts as a slab 0.2 thick: at
    // 0.5 behind, 0.3 remains to the slab, so radius 0.4 gives depth 0.1.
    struct Row {
        const char* rule;
        Vec3f c;
        float r;
        float before;
        bool testOnly;
        s32 ret;
        bool writes;
        float depth;
        Vec3f normal;
    };
    const float s = 0.70710677f;
    const Row rows[] = {
        {"front face", {1, 0.5f, 1}, 1, 0, false, 1, true, 0.5f, {0, 1, 0}},
        {"front, equal depth replaces", {1, 0.5f, 1}, 1, 0.5f, false, 1, true, 0.5f, {0, 1, 0}},
        {"front, deeper record untouched", {1, 0.5f, 1}, 1, 0.75f, false, 1, false, 0, {}},
        {"front, out of reach", {1, 1.5f, 1}, 1, 0, false, 0, false, 0, {}},
        {"beyond an edge", {-0.5f, 0.5f, 1}, 1, 0, false, 1, true, 1 - s, {-s, s, 0}},
        {"test only", {1, 0.5f, 1}, 1, 0, true, 1, false, 0, {}},
        {"0.1 behind: r + 0.1 along the normal", {1, -0.1f, 1}, 1, 0, false, 1, true, 1.1f, {0, 1, 0}},
        {"0.1 behind, equal depth does not replace", {1, -0.1f, 1}, 1, 1.1f, false, 1, false, 0, {}},
        {"0.5 behind with r 0.4: away from the slab", {1, -0.5f, 1}, 0.4f, 0, false, 1, true, 0.1f, {0, -1, 0}},
        {"0.5 behind with r 0.2: out of reach", {1, -0.5f, 1}, 0.2f, 0, false, 0, false, 0, {}},
        {"behind, test only", {1, -0.1f, 1}, 1, 0, true, 1, false, 0, {}},
    };
    for (const Row& r : rows) {
        PENETRATION p = Fresh(r.before);
        const PENETRATION before = p;
        const s32 got = CompSphereVsFastTriPen(Sphere_Z(r.c, r.r), t, p, r.testOnly, PlaneDist(t, r.c));
        EXPECT_EQ(got, r.ret) << r.rule;
        if (!r.writes) {
            EXPECT_TRUE(Same(before, p)) << r.rule;
            continue;
        }
        EXPECT_NEAR(p.Depth, r.depth, 1e-6) << r.rule;
        EXPECT_NEAR(p.Normal.x, r.normal.x, 1e-6) << r.rule;
        EXPECT_NEAR(p.Normal.y, r.normal.y, 1e-6) << r.rule;
        EXPECT_NEAR(p.Normal.z, r.normal.z, 1e-6) << r.rule;
        // Inside the slab the direction is the unit normal with all four components.
        if (std::strncmp(r.rule, "0.1 behind", 10) != 0) {
            EXPECT_EQ(p.Normal.w, 0.0f) << r.rule;
        }
        // Point is the sphere's deepest point, the centre moved back by the radius along the
        // normal: (1, 0.5, 1) with radius 1 and normal +y gives y = -0.5.
        EXPECT_NEAR(p.Point.x, r.c.x - r.r * r.normal.x, 1e-6) << r.rule;
        EXPECT_NEAR(p.Point.y, r.c.y - r.r * r.normal.y, 1e-6) << r.rule;
        EXPECT_EQ(p.Point.w, 0.0f) << r.rule;
        EXPECT_EQ(std::memcmp(p.Reserved, before.Reserved, 4), 0) << r.rule;
    }
}

TEST(CompSphereVsFastTriPen, CentreOnTheTriangleLeavesAlongTheNormal) {
    const CollisionFastTriangle_Z t = Ground();
    PENETRATION p = Fresh();
    // The tiny positive plane distance selects the front side while the centre lies on the
    // triangle itself. The offset to the nearest point is then zero and has no direction, so the
    // face normal is used and the depth is the full radius.
    ASSERT_EQ(CompSphereVsFastTriPen(Sphere_Z(Vec3f(1, 0, 1), 0.5f), t, p, false, 1e-7f), 1);
    EXPECT_EQ(p.Depth, 0.5f);
    EXPECT_EQ(p.Normal.y, 1.0f);
    EXPECT_EQ(p.Point.y, -0.5f);
}

TEST(CompSphereVsFastTriPen, NaNAnywhereLeavesTheRecord) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    CollisionFastTriangle_Z t = Ground();
    // Each pass spoils one input: the centre, the radius, the plane distance, or one coordinate of
    // one corner. The others keep values that would give a contact.
    for (int i = 0; i < 6; ++i) {
        Vec3f c(1, 0.5f, 1);
        float r = 1, pd = 0.5f;
        CollisionFastTriangle_Z u = t;
        if (i == 0) c.x = nan;
        if (i == 1) r = nan;
        if (i == 2) pd = nan;
        if (i == 3) u.Set(P4(nan, 0, 0), P4(0, 0, 4), P4(4, 0, 0));
        if (i == 4) u.Set(P4(0, 0, 0), P4(0, nan, 4), P4(4, 0, 0));
        if (i == 5) u.Set(P4(0, 0, 0), P4(0, 0, 4), P4(4, 0, nan));
        PENETRATION p = Fresh();
        const PENETRATION before = p;
        EXPECT_EQ(CompSphereVsFastTriPen(Sphere_Z(c, r), u, p, false, pd), 0) << i;
        EXPECT_TRUE(Same(before, p)) << i;
    }
}

TEST(CompSphereVsFastTriPen, AgreesWithTheSlabReference) {
    Property("CompSphereVsFastTriPen", 100000, 30000, [](Cases& c, unsigned seed) {
        const Vec3f a = c.Vec(4), b = a + c.Vec(4), cc = a + c.Vec(4);
        CollisionFastTriangle_Z t;
        t.Set(Vec4f(a), Vec4f(b), Vec4f(cc));
        if (t.NLen < 1e-2f) return true;
        const Sphere_Z s((a + b + cc) * (1.0f / 3.0f) + c.Vec(4), c.Uniform(0.05f, 3));
        const float pd = PlaneDist(t, s.Center);
        PENETRATION p = Fresh(0);
        const PENETRATION before = p;
        const s32 got = CompSphereVsFastTriPen(s, t, p, false, pd);
        // Reference: the closest point, then in front the distance to it, behind the distance to the slab.
        const DVec C = D(s.Center), A = D(a), B = D(b), Cc = D(cc);
        const DVec n = Unit((B - A).Cross(Cc - A));
        const DVec q = ClosestOnTriangle(C, A, B, Cc);
        Margin m;
        double depth, dist;
        DVec dir;
        // Near the plane, float and double can disagree about the side, and the two sides use
        // different formulas, so such cases count as undecided.
        m.Cond(std::fabs(pd) - 1e-3);  // the side decides the form
        if (pd > 0) {
            dist = Len(C - q);
            depth = s.Radius - dist;
            dir = Unit(C - q);
            m.Cond(dist - 1e-3);
        } else {
            // Behind the face the nearest point moves along the normal by the centre's own offset,
            // at most 0.2. A centre 0.1 behind is met exactly, leaving no direction, so the depth
            // becomes the radius plus 0.1 along the normal.
            const double off = std::clamp((C - q).Dot(n), -0.2, 0.2);
            const DVec q2 = q + n * off;
            dist = Len(q2 - C);
            if (dist < 0.0001) {
                depth = s.Radius + std::fabs(off);
                dir = n;
            } else {
                depth = s.Radius - dist;
                dir = Unit(C - q2);
            }
            m.Cond(std::fabs(dist - 0.0001) - 1e-3);
        }
        const bool hit = dist <= s.Radius;
        Margin h;
        h.Cond(std::fabs(dist - s.Radius));
        // Within 0.008 of a decision, rounding may settle the result either way, so the case is
        // given up instead of compared.
        if (std::min(m.Get(), h.Get()) < 1e-3 * 8) return false;
        if (got != (hit ? 1 : 0)) {
            ADD_FAILURE() << "seed " << seed << ": returned " << got << ", reference " << hit;
            return true;
        }
        if (!hit) {
            EXPECT_TRUE(Same(before, p)) << seed;
            return true;
        }
        EXPECT_NEAR(p.Depth, depth, 1e-4 * 9) << seed;
        EXPECT_NEAR(p.Normal.x, dir.x, 1e-3) << seed;
        EXPECT_NEAR(p.Normal.y, dir.y, 1e-3) << seed;
        EXPECT_NEAR(p.Normal.z, dir.z, 1e-3) << seed;
        return true;
    });
}

TEST(IsPointInNPoly, SquareAndConcavePolygon) {
    const Vec2f square[4] = {{0, 0}, {4, 0}, {4, 4}, {0, 4}};
    EXPECT_EQ(IsPointInNPoly(Vec2f(2, 2), square, 4), 1);
    EXPECT_EQ(IsPointInNPoly(Vec2f(5, 2), square, 4), 0);
    EXPECT_EQ(IsPointInNPoly(Vec2f(-1, 2), square, 4), 0);
    EXPECT_EQ(IsPointInNPoly(Vec2f(2, 2), square, 0), 0);
    EXPECT_EQ(IsPointInNPoly(Vec2f(2, 2), nullptr, 0), 0);
    // A U shape: the notch between x = 1 and x = 3 above y = 1 is outside.
    const Vec2f u[8] = {{0, 0}, {4, 0}, {4, 4}, {3, 4}, {3, 1}, {1, 1}, {1, 4}, {0, 4}};
    // Leaving the notch sideways crosses two edges of the outline, x = 3 and x = 4, so the point
    // is outside although it lies within the bounding box.
    EXPECT_EQ(IsPointInNPoly(Vec2f(2, 3), u, 8), 0);
    EXPECT_EQ(IsPointInNPoly(Vec2f(0.5f, 3), u, 8), 1);
    EXPECT_EQ(IsPointInNPoly(Vec2f(3.5f, 3), u, 8), 1);
    EXPECT_EQ(IsPointInNPoly(Vec2f(2, 0.5f), u, 8), 1);
}

TEST(IsPointInNPoly, AgreesWithTheWindingNumber) {
    Property("IsPointInNPoly", 100000, 31000, [](Cases& c, unsigned seed) {
        const int n = 3 + static_cast<int>(c.Uniform(0, 8));
        Vec2f poly[12];
        for (int i = 0; i < n; ++i) poly[i] = Vec2f(c.Uniform(-5, 5), c.Uniform(-5, 5));
        const Vec2f p(c.Uniform(-6, 6), c.Uniform(-6, 6));
        // Winding number of the closed polyline around p, and the distance to its edges.
        double wind = 0, near = 1e30;
        for (int i = 0; i < n; ++i) {
            const Vec2f& a = poly[i];
            const Vec2f& b = poly[(i + 1) % n];
            const double ax = a.x - p.x, ay = a.y - p.y, bx = b.x - p.x, by = b.y - p.y;
            // The cross and dot products give the signed angle the edge spans as seen from p. Over
            // the closed outline the angles add up to 2 pi times the winding number.
            wind += std::atan2(ax * by - ay * bx, ax * bx + ay * by);
            const double ex = bx - ax, ey = by - ay, l2 = ex * ex + ey * ey;
            const double t = l2 > 0 ? std::clamp(-(ax * ex + ay * ey) / l2, 0.0, 1.0) : 0;
            near = std::min(near, std::hypot(ax + ex * t, ay + ey * t));
        }
        if (near < 1e-3 * 6) return false;
        const long w = std::lround(wind / (2 * 3.14159265358979));
        // The random corners often make an outline that crosses itself. The function follows the
        // odd-even rule, so a region wound twice counts as outside and only the lowest bit of the
        // winding number is compared.
        EXPECT_EQ(IsPointInNPoly(p, poly, n), (w & 1) ? 1 : 0) << "seed " << seed;
        return true;
    });
}
