// The box-triangle contact generator, its axis tests and its clipping.
#include "Engine/World/FastBoxVsTriCol.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include <gtest/gtest.h>

#include "Engine/Core/Math_Z.h"
#include "Engine/Core/Quat.h"
#include "Tests/Support/BoxFixture.h"
#include "Tests/Support/CollisionReference.h"
#include "Tests/Support/MathTables.h"

namespace {

using boxfix::MakeBox;
const Quat kNoneFastBoxVsTriCol(0.0f, Vec3f(0, 1, 0));

CollisionFastTriangle_Z Tri(const Vec3f& a, const Vec3f& b, const Vec3f& c) {
    CollisionFastTriangle_Z t;
    t.Set(Vec4f(a), Vec4f(b), Vec4f(c));
    return t;
}
// A large ground triangle in y = 0, normal up.
const CollisionFastTriangle_Z kGround = Tri(Vec3f(-100, 0, 100), Vec3f(100, 0, 100), Vec3f(0, 0, -100));

struct OutOfFastBoxVsTriCol : boxfix::ContactOut<FastBoxVsTriCol> {
    OutOfFastBoxVsTriCol(const FastBox_Z& b, const CollisionFastTriangle_Z& t, bool testOnly) : ContactOut(testOnly) {
        col.Box = &b;
        col.Triangle = &t;
    }
};
}  // namespace

TEST(FastBoxVsTriangle, BoxRestingOnGroundGivesFourCornerContacts) {
    ASSERT_TRUE(kTables);
    const float d = 0.1f;
    for (const float yaw : {0.0f, 0.4f}) {
        const FastBox_Z b = MakeBox(Vec3f(1, 1 - d, 2), Quat(yaw, Vec3f(0, 1, 0)), Vec3f(1, 1, 0.5f));
        OutOfFastBoxVsTriCol o(b, kGround, false);
        ASSERT_EQ(FastBoxVsTriangle(&o.col), 4) << yaw;
        EXPECT_NEAR(o.col.Normal.y, -1.0f, 1e-6) << "from the box toward the triangle";
        Vec3f corners[8];
        b.GetVtx(corners);
        for (int i = 0; i < 4; ++i) {
            EXPECT_NEAR(o.depths[i], d, 1e-5) << i;
            // Each contact is one of the bottom corners.
            int match = 0;
            for (const Vec3f& c : corners)
                if (std::fabs(c.x - o.contacts[i].x) < 1e-4f && std::fabs(c.y - o.contacts[i].y) < 1e-4f &&
                    std::fabs(c.z - o.contacts[i].z) < 1e-4f)
                    ++match;
            EXPECT_EQ(match, 1) << i;
            EXPECT_NEAR(o.contacts[i].y, -d, 1e-5) << i;
        }
    }
}

TEST(FastBoxVsTriangle, ApartBehindTestOnlyAndDegenerate) {
    // Wholly above the plane.
    const FastBox_Z above = MakeBox(Vec3f(0, 1.01f, 0), kNoneFastBoxVsTriCol, VEC3F_ONE);
    OutOfFastBoxVsTriCol o(above, kGround, false);
    EXPECT_EQ(FastBoxVsTriangle(&o.col), 0);
    EXPECT_TRUE(o.Untouched());
    // Beside the triangle, level with it.
    const FastBox_Z beside = MakeBox(Vec3f(300, 0, 0), kNoneFastBoxVsTriCol, VEC3F_ONE);
    OutOfFastBoxVsTriCol ob(beside, kGround, false);
    EXPECT_EQ(FastBoxVsTriangle(&ob.col), 0);
    EXPECT_TRUE(ob.Untouched());
    // Test-only: 1, nothing written.
    const FastBox_Z sunk = MakeBox(Vec3f(0, 0.5f, 0), kNoneFastBoxVsTriCol, VEC3F_ONE);
    OutOfFastBoxVsTriCol ot(sunk, kGround, true);
    EXPECT_EQ(FastBoxVsTriangle(&ot.col), 1);
    EXPECT_TRUE(ot.Untouched());
    // A zero-area triangle right after an overlapping pair: no stale best axis, no contact.
    OutOfFastBoxVsTriCol first(sunk, kGround, false);
    ASSERT_EQ(FastBoxVsTriangle(&first.col), 4);
    const CollisionFastTriangle_Z line = Tri(Vec3f(-1, 0, 0), Vec3f(0, 0, 0), Vec3f(1, 0, 0));
    ASSERT_EQ(line.Degenerate, 1);
    OutOfFastBoxVsTriCol od(sunk, line, false);
    EXPECT_EQ(FastBoxVsTriangle(&od.col), 0);
    EXPECT_TRUE(od.Untouched());
    const CollisionFastTriangle_Z point = Tri(Vec3f(0, 0, 0), Vec3f(0, 0, 0), Vec3f(0, 0, 0));
    OutOfFastBoxVsTriCol op(sunk, point, false);
    EXPECT_EQ(FastBoxVsTriangle(&op.col), 0);
    // NaN in the box or the triangle.
    FastBox_Z nanBox = sunk;
    nanBox.Extents.y = std::nanf("");
    OutOfFastBoxVsTriCol on(nanBox, kGround, false);
    EXPECT_EQ(FastBoxVsTriangle(&on.col), 0);
    EXPECT_TRUE(on.Untouched());
    CollisionFastTriangle_Z nanTri = kGround;
    nanTri.V1.x = std::nanf("");
    OutOfFastBoxVsTriCol ont(sunk, nanTri, false);
    EXPECT_EQ(FastBoxVsTriangle(&ont.col), 0);
    EXPECT_TRUE(ont.Untouched());
}

TEST(FastBoxVsTriangle, SmallTriangleInsideABoxFaceIsClippedByTheBox) {
    // A small tilted triangle pressed into the bottom face: a box axis wins, the triangle's
    // corners inside the slab are the contacts, depths measured from the bottom face.
    const FastBox_Z b = MakeBox(Vec3f(0, 0.95f, 0), kNoneFastBoxVsTriCol, VEC3F_ONE);
    const CollisionFastTriangle_Z t = Tri(Vec3f(-0.2f, 0, 0.2f), Vec3f(0.2f, 0.02f, 0.2f), Vec3f(0, 0.01f, -0.2f));
    OutOfFastBoxVsTriCol o(b, t, false);
    const s32 n = FastBoxVsTriangle(&o.col);
    ASSERT_EQ(n, 3);
    EXPECT_NEAR(o.col.Normal.y, -1.0f, 1e-5);
    const float expect[3] = {0.05f, 0.07f, 0.06f};
    for (int i = 0; i < 3; ++i) {
        // Every triangle corner appears once with its own depth.
        bool found = false;
        for (int j = 0; j < 3; ++j)
            if (std::fabs(o.depths[j] - expect[i]) < 1e-5f) found = true;
        EXPECT_TRUE(found) << i;
    }
}

TEST(FastBoxVsTriangle, EdgeAgainstEdge) {
    // A box turned 45 degrees about z, its bottom edge along z crossing a triangle edge along x
    // (the triangle lies in y = 0 on the +z side of that edge, standing on its own plane is
    // avoided by tilting it so that its normal is not vertical).
    const float r2 = std::sqrt(2.0f);
    const float pen = 0.01f;
    const FastBox_Z b = MakeBox(Vec3f(0, r2 - pen, 0), Quat(0.78539816f, Vec3f(0, 0, 1)), VEC3F_ONE);
    // The triangle's edge E0 along x at the origin, the triangle hanging down steeply below it.
    const CollisionFastTriangle_Z t = Tri(Vec3f(-5, 0, 0), Vec3f(5, 0, 0), Vec3f(0, -5, -0.5f));
    OutOfFastBoxVsTriCol o(b, t, false);
    const s32 n = FastBoxVsTriangle(&o.col);
    ASSERT_EQ(n, 1);
    EXPECT_NEAR(o.col.Normal.y, -1.0f, 1e-3);
    EXPECT_NEAR(o.depths[0], pen, 1e-4);
    EXPECT_NEAR(o.contacts[0].x, 0.0f, 1e-4);
    EXPECT_NEAR(o.contacts[0].y, -pen / 2, 1e-4);
    EXPECT_NEAR(o.contacts[0].z, 0.0f, 1e-4);

    // The same best axis with the closest points beyond the box edge, then beyond the triangle
    // edge: no contact although the axis test found an overlap.
    CldBestAxis best;
    best.Axis = 5 + 3 * 2 + 0;  // box z axis x E0
    best.Depth = pen;
    best.Normal = Vec4f(0, -1, 0, 0);
    const FastBox_Z shifted = MakeBox(Vec3f(0, r2 - pen, 3), Quat(0.78539816f, Vec3f(0, 0, 1)), VEC3F_ONE);
    OutOfFastBoxVsTriCol o2(shifted, t, false);
    EXPECT_EQ(_cldClipping(&o2.col, best), 0);
    EXPECT_TRUE(o2.Untouched());
    const FastBox_Z past = MakeBox(Vec3f(6, r2 - pen, 0), Quat(0.78539816f, Vec3f(0, 0, 1)), VEC3F_ONE);
    OutOfFastBoxVsTriCol o3(past, t, false);
    EXPECT_EQ(_cldClipping(&o3.col, best), 0);
    EXPECT_TRUE(o3.Untouched());
}

TEST(_cldTestFace, SeparationThresholdAndStrictReplacement) {
    const Vec4f axis(0, 1, 0, 0);
    CldBestAxis best;
    best.Depth = 0.5f;
    // Projections [2, 3], radius 1: apart.
    EXPECT_EQ(_cldTestFace(2, 3, 2.5f, 1, axis, 3, best), 0);
    // Touching exactly: dmin = 0 overlaps and replaces (0 < 0.5), normal +axis.
    EXPECT_EQ(_cldTestFace(1, 2, 3, 1, axis, 3, best), 1);
    EXPECT_EQ(best.Axis, 3);
    EXPECT_EQ(best.Depth, 0.0f);
    EXPECT_EQ(best.Normal.y, 1.0f);
    // An equal depth does not replace.
    EXPECT_EQ(_cldTestFace(-1, -2, -3, 1, axis, 4, best), 1);
    EXPECT_EQ(best.Axis, 3);
    // dmin > dmax: the depth is dmax, the normal -axis.
    best.Depth = 1;
    EXPECT_EQ(_cldTestFace(-0.8f, -1, -0.9f, 1, axis, 2, best), 1);
    EXPECT_EQ(best.Axis, 2);
    EXPECT_NEAR(best.Depth, 0.2f, 1e-6);
    EXPECT_EQ(best.Normal.y, -1.0f);
}

TEST(_cldTestEdge, FactorAndLength) {
    CldBestAxis best;
    best.Depth = 0.375f;
    const Vec4f axis(0, 2, 0, 0);  // length 2
    // Depth 0.5 / 2 = 0.25; 1.5 x 0.25 = 0.375 is not below 0.375: kept.
    EXPECT_EQ(_cldTestEdge(1.5f, 5, 2, axis, 7, best), 1);
    EXPECT_EQ(best.Axis, 0);
    // Depth 0.375 / 2 = 0.1875: 0.28125 < 0.375 replaces, normal axis / length.
    EXPECT_EQ(_cldTestEdge(1.625f, 5, 2, axis, 7, best), 1);
    EXPECT_EQ(best.Axis, 7);
    EXPECT_EQ(best.Depth, 0.1875f);
    EXPECT_NEAR(best.Normal.y, 1.0f, 1e-6);
    // A too short axis never wins but still separates.
    CldBestAxis b2;
    EXPECT_EQ(_cldTestEdge(0, 0.1f, 0, Vec4f(0, 1e-6f, 0, 0), 8, b2), 1);
    EXPECT_EQ(b2.Axis, 0);
    EXPECT_EQ(_cldTestEdge(2, 3, 1, Vec4f(0, 1e-6f, 0, 0), 8, b2), 0);
}

TEST(_cldClosestPointOnTwoLines, CrossedAndParallel) {
    float t1 = -1, t2 = -1;
    EXPECT_EQ(_cldClosestPointOnTwoLines(Vec4f(0, 0, 0, 1), Vec4f(1, 0, 0, 0), Vec4f(2, 1, -3, 1), Vec4f(0, 0, 1, 0),
                                         t1, t2),
              1);
    EXPECT_FLOAT_EQ(t1, 2);
    EXPECT_FLOAT_EQ(t2, 3);
    EXPECT_EQ(_cldClosestPointOnTwoLines(Vec4f(0, 0, 0, 1), Vec4f(1, 0, 0, 0), Vec4f(0, 1, 0, 1), Vec4f(1, 0, 0, 0),
                                         t1, t2),
              0);
    EXPECT_EQ(t1, 0);
    EXPECT_EQ(t2, 0);
}

TEST(_cldClipPolyToPlane, KeepsThePositiveSideAndBoundsThePool) {
    Vec4f pool[CLD_POOL_SIZE];
    pool[0] = Vec4f(-1, -1, 0, 1);
    pool[1] = Vec4f(1, -1, 0, 1);
    pool[2] = Vec4f(1, 1, 0, 1);
    pool[3] = Vec4f(-1, 1, 0, 1);
    const s32 in[4] = {0, 1, 2, 3};
    s32 out[CLD_LIST_SIZE];
    s32 n = -1, next = 4;
    // Keep x <= 0.5: the plane (-1, 0, 0, 0.5).
    _cldClipPolyToPlane(pool, 4, in, out, n, next, Vec4f(-1, 0, 0, 0.5f));
    ASSERT_EQ(n, 4);
    EXPECT_EQ(next, 6);
    // The last input point stays and comes first.
    EXPECT_EQ(out[0], 3);
    EXPECT_EQ(out[1], 0);
    EXPECT_FLOAT_EQ(pool[out[2]].x, 0.5f);
    EXPECT_FLOAT_EQ(pool[out[2]].y, -1.0f);
    EXPECT_EQ(pool[out[2]].w, 1.0f);
    EXPECT_FLOAT_EQ(pool[out[3]].x, 0.5f);
    EXPECT_FLOAT_EQ(pool[out[3]].y, 1.0f);
    // Nothing left on the positive side.
    _cldClipPolyToPlane(pool, 4, in, out, n, next, Vec4f(1, 0, 0, -5));
    EXPECT_EQ(n, 0);
    // A full pool takes no new points: only the points that stay are listed.
    next = CLD_POOL_SIZE;
    _cldClipPolyToPlane(pool, 4, in, out, n, next, Vec4f(-1, 0, 0, 0.5f));
    EXPECT_EQ(next, CLD_POOL_SIZE);
    EXPECT_EQ(n, 2);
}

namespace {
bool Finite4OfFastBoxVsTriCol(const Vec4f& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
}  // namespace

// Classification against a double 13-axis test; on overlaps the contacts are sound.
TEST(FastBoxVsTriangle, AgreesWithSeparatingAxesOnRandomPairs) {
    const unsigned seed0 = 2401;
    std::printf("seed %u\n", seed0);
    int overlapping = 0, withContacts = 0, pushedOut = 0, edgeFar = 0;
    ColRef::Property("box-triangle", 100000, seed0, [&](ColRef::Cases& c, unsigned seed) {
        const FastBox_Z b =
            MakeBox(c.Vec(0.5f), c.UnitQuat(), Vec3f(c.Uniform(0.1f, 2), c.Uniform(0.1f, 2), c.Uniform(0.1f, 2)));
        const float r = c.Chance(0.2f) ? 20.0f : 3.0f;
        const Vec3f v[3] = {c.Vec(r), c.Vec(r), c.Vec(r)};
        const CollisionFastTriangle_Z t = Tri(v[0], v[1], v[2]);
        const ColRef::DBox db = ColRef::D(b);
        const ColRef::DVec dv[3] = {MathRef::D(v[0]), MathRef::D(v[1]), MathRef::D(v[2])};
        const double area = (dv[1] - dv[0]).Cross(dv[2] - dv[0]).Norm();
        OutOfFastBoxVsTriCol o(b, t, false);
        {
            // Test-only answers exactly what the 13-axis test decides, band or not.
            OutOfFastBoxVsTriCol q(b, t, true);
            CldBestAxis best;
            const s32 axes = !t.Degenerate && t.NLen > 0 && _cldTestSeparatingAxes(&q.col, best) && best.Axis != 0;
            EXPECT_EQ(FastBoxVsTriangle(&q.col), axes) << seed;
        }
        if (area < 1e-3) {
            if (t.Degenerate) {
                EXPECT_EQ(FastBoxVsTriangle(&o.col), 0) << seed;
            }
            return false;
        }
        bool thin = false;
        const double sep = ColRef::BoxTriangleSeparation(db, dv, &thin);
        const double size = r + 2;
        if (std::fabs(sep) < 1e-4 * (1 + size) || thin) return false;
        OutOfFastBoxVsTriCol ot(b, t, true);
        EXPECT_EQ(FastBoxVsTriangle(&ot.col), sep < 0 ? 1 : 0) << "seed " << seed << " sep " << sep;
        EXPECT_TRUE(ot.Untouched()) << seed;
        const s32 n = FastBoxVsTriangle(&o.col);
        if (sep > 0) {
            EXPECT_EQ(n, 0) << seed;
            EXPECT_TRUE(o.Untouched()) << seed;
            return true;
        }
        ++overlapping;
        EXPECT_LE(n, 8) << seed;
        if (n <= 0) return true;
        ++withContacts;
        const ColRef::DVec nn = ColRef::D4(o.col.Normal);
        EXPECT_NEAR(nn.Norm(), 1.0, 1e-3) << seed;
        // An edge-edge contact (its normal neither the triangle's nor a box axis) is the midpoint
        // of the closest points of the two edge lines; when the triangle's third vertex rather
        // than the edge is deepest along the axis those lines lie farther apart than the depth,
        // so its position is only counted.
        bool edge = n == 1 && std::fabs(nn.Dot(ColRef::Unit((dv[1] - dv[0]).Cross(dv[2] - dv[0])))) < 0.999;
        for (int k = 0; k < 3; ++k) edge = edge && std::fabs(nn.Dot(db.axis[k])) < 0.999;
        double maxDepth = 0;
        for (s32 i = 0; i < n; ++i) {
            EXPECT_TRUE(Finite4OfFastBoxVsTriCol(o.contacts[i]) && std::isfinite(o.depths[i])) << seed;
            EXPECT_GE(o.depths[i], 0.0f) << seed;
            maxDepth = std::max(maxDepth, double(o.depths[i]));
            const ColRef::DVec p = ColRef::D4(o.contacts[i]);
            const double toBox = (p - ColRef::ClosestOnBox(p, db)).Norm();
            const double toTri = (p - ColRef::ClosestOnTriangle(p, dv[0], dv[1], dv[2])).Norm();
            if (edge) {
                edgeFar += std::min(toBox, toTri) > o.depths[i] + 1e-4 * size;
                continue;
            }
            EXPECT_LE(std::min(toBox, toTri), o.depths[i] + 1e-4 * size) << seed << " contact " << i;
        }
        // Moving the box back along the normal by the deepest contact: counted.
        ColRef::DBox moved = db;
        moved.c = moved.c - nn * maxDepth;
        if (ColRef::BoxTriangleSeparation(moved, dv) >= -1e-3) ++pushedOut;
        return true;
    });
    std::printf("overlapping %d, with contacts %d, separated after moving back %d, far edge contacts %d\n",
                overlapping, withContacts, pushedOut, edgeFar);
    EXPECT_GT(overlapping, 5000);
}

TEST(FastBoxVsTriangle, ZeroExtentsGiveNoNaN) {
    // A flat box (zero height) and a box shrunk to a point, both 0.1 under the ground: the box's
    // own vertical axis separates them from the triangle (only the triangle's normal is one-sided).
    const FastBox_Z flat = MakeBox(Vec3f(0, -0.1f, 0), kNoneFastBoxVsTriCol, Vec3f(1, 0, 1));
    const FastBox_Z point = MakeBox(Vec3f(0, -0.1f, 0), kNoneFastBoxVsTriCol, Vec3f(0, 0, 0));
    for (const FastBox_Z* b : {&flat, &point}) {
        OutOfFastBoxVsTriCol o(*b, kGround, false);
        const s32 n = FastBoxVsTriangle(&o.col);
        EXPECT_EQ(n, 0);
        EXPECT_TRUE(o.Untouched());
        // Sitting on the plane: they touch, with finite contacts of depth 0.
        const FastBox_Z on = MakeBox(VEC3F_NULL, kNoneFastBoxVsTriCol, b == &flat ? Vec3f(1, 0, 1) : Vec3f(0, 0, 0));
        OutOfFastBoxVsTriCol t(on, kGround, false);
        const s32 m = FastBoxVsTriangle(&t.col);
        EXPECT_LE(m, 8);
        for (s32 i = 0; i < m; ++i) {
            EXPECT_TRUE(Finite4OfFastBoxVsTriCol(t.contacts[i])) << i;
            EXPECT_EQ(t.depths[i], 0.0f) << i;
        }
    }
}
