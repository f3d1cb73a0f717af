// Tests against one tessellated patch block (segment, static sphere, moving sphere) and against
// the wall above a cubic curve.
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Core/Math_Z.h"
#include "Engine/World/Collision_Z.h"
#include "Tests/Support/PatchBlock.h"
#include "Tests/Support/MathTables.h"

namespace {

u32 Count(const std::vector<Vec4f>& b) { return static_cast<u32>(b.size()); }

// w is compared too. In the positions checked here it is 1, while in a stored plane it grows with
// the cell: 1 for side 1, 64 for side 8, 0 for a collapsed cell.
void ExpectVec(const Vec4f& v, float x, float y, float z, float w) {
    EXPECT_NEAR(v.x, x, 1e-4f);
    EXPECT_NEAR(v.y, y, 1e-4f);
    EXPECT_NEAR(v.z, z, 1e-4f);
    EXPECT_NEAR(v.w, w, 1e-4f);
}
}  // namespace

TEST(PatchBlock, LayoutOfAFlatSquare) {
    ASSERT_TRUE(kTables);
    const std::vector<Vec4f> b = PatchBlock::Flat(3);
    ASSERT_EQ(b.size(), PatchBlockSize(3));
    // With n = 3 there are 4 * 4 = 16 grid points, 3 vectors for each of the 9 cells, and 33
    // edges: 12 + 12 along the grid and 9 diagonals. The indices below rely on that order of
    // sections.
    ASSERT_EQ(PatchBlockSize(3), 16u + 27u + 33u);
    // Cell (1, 2): sphere about (2.5, 0, 1.5) of radius sqrt(0.5), both planes up with w 1.
    const Vec4f* cell = &b[16 + 3 * (1 * 3 + 2)];
    ExpectVec(cell[0], 2.5f, 0, 1.5f, std::sqrt(0.5f));
    ExpectVec(cell[1], 0, 1, 0, 1);
    ExpectVec(cell[2], 0, 1, 0, 1);
    // The diagonal of cell (0, 0) runs from V(0, 1) to V(1, 0).
    ExpectVec(b[16 + 27 + 3 + 1 + 2], -std::sqrt(0.5f), 0, std::sqrt(0.5f), std::sqrt(2.0f));
}

TEST(LineVsPatch, Rules) {
    std::vector<Vec4f> b = PatchBlock::Flat(3);
    struct Row {
        const char* rule;
        Segment_Z s;
        float before;
        long n;
        s32 ret;
        float dist;
    };
    // The patch faces up at height 0, so a start at y = 2 going down meets it at Dist 2. Length
    // 1.5 stops short, a previous Dist of 2 is not improved on, and x = 3.5 is past the border at
    // 3.
    const Row rows[] = {
        {"down onto the patch", {Vec3f(0.5f, 2, 1.5f), VEC3F_DOWN, 5}, 1e10f, 3, 1, 2},
        {"on a cell's diagonal", {Vec3f(1, 2, 1), VEC3F_DOWN, 5}, 1e10f, 3, 1, 2},
        {"starting exactly in the plane is ignored", {Vec3f(0.5f, 0, 1.5f), VEC3F_DOWN, 5}, 1e10f, 3, 0, 0},
        {"from behind", {Vec3f(0.5f, -2, 1.5f), VEC3F_UP, 5}, 1e10f, 3, 0, 0},
        {"too short", {Vec3f(0.5f, 2, 1.5f), VEC3F_DOWN, 1.5f}, 1e10f, 3, 0, 0},
        {"not nearer than the report", {Vec3f(0.5f, 2, 1.5f), VEC3F_DOWN, 5}, 2, 3, 0, 0},
        {"parallel", {Vec3f(0.5f, 1, 1.5f), VEC3F_RIGHT, 5}, 1e10f, 3, 0, 0},
        {"beside the patch", {Vec3f(3.5f, 2, 1.5f), VEC3F_DOWN, 5}, 1e10f, 3, 0, 0},
        {"n larger than the block", {Vec3f(0.5f, 2, 1.5f), VEC3F_DOWN, 5}, 1e10f, 4, 0, 0},
        {"n of zero", {Vec3f(0.5f, 2, 1.5f), VEC3F_DOWN, 5}, 1e10f, 0, 0, 0},
    };
    for (const Row& r : rows) {
        CollisionReport_Z rep;
        rep.Dist = r.before;
        EXPECT_EQ(LineVsPatch(r.s, b.data(), rep, r.n, Count(b)), r.ret) << r.rule;
        if (r.ret) {
            EXPECT_NEAR(rep.Dist, r.dist, 1e-5f) << r.rule;
            ExpectVec(rep.Pos, r.s.Origin.x, 0, r.s.Origin.z, 1);
            ExpectVec(rep.Normal, 0, 1, 0, 1);  // the plane as stored
        } else {
            EXPECT_EQ(rep.Dist, r.before) << r.rule;
        }
    }
}

TEST(LineVsPatch, SkipsDegeneratePlanes) {
    // Collapse row 1 onto row 0: cells (0, j) lose their area.
    std::vector<Vec4f> b = PatchBlock::Build(1, [](int i, int j) { return PatchBlock::P3{double(j), 0, 0 * i}; });
    // Index 4 is the cell's sphere, after the 4 grid points, so 5 is its first plane. The zero
    // area shows up as w = 0.
    EXPECT_EQ(b[4 + 1].w, 0.0f);
    CollisionReport_Z rep;
    // The segment goes straight through the line the cell collapsed to, so the miss cannot be put
    // down to its aim or length.
    EXPECT_EQ(LineVsPatch(Segment_Z(Vec3f(0.5f, 1, 0), VEC3F_DOWN, 5), b.data(), rep, 1, Count(b)), 0);
}

// One cell of side 2 in y = 0: plane 0 covers x <= z, plane 1 x >= z.
TEST(SphereVsPatch, TwoSidedContactsAndEdgeContactsInFrontOnly) {
    std::vector<Vec4f> b = PatchBlock::Flat(1, 2.0);
    struct Contact {
        float dist;
        Vec3f pos;
    };
    struct Row {
        const char* rule;
        Sphere_Z s;
        std::vector<Contact> expect;
    };
    // From (0.5, 0.5, 1.5) to (1, 0, 1) each coordinate differs by 0.5, giving sqrt(3 * 0.25).
    const float diag = std::sqrt(0.75f);
    const Row rows[] = {
        {"over plane 0: face, then the diagonal of plane 1",
         {{0.5f, 0.5f, 1.5f}, 1},
         {{0.5f, {0.5f, 0, 1.5f}}, {diag, {1, 0, 1}}}},
        {"behind: the face with a negative Dist, no edge", {{0.5f, -0.5f, 1.5f}, 1}, {{-0.5f, {0.5f, 0, 1.5f}}}},
        {"centre in the plane: edge Dist 0", {{0.5f, 0, 1.5f}, 1}, {{0, {0.5f, 0, 1.5f}}, {0, {1, 0, 1}}}},
        {"plane out of reach", {{0.5f, 1.5f, 1.5f}, 1}, {}},
        {"cell sphere out of reach", {{10, 0.5f, 10}, 1}, {}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.rule);
        ColSphereResultArray_Z contacts;
        SphereVsPatch(r.s, b.data(), contacts, 1, 0x99, Count(b));
        ASSERT_EQ(contacts.GetSize(), static_cast<s32>(r.expect.size()));
        // Contacts are matched by index, so the order in which they are appended, face before
        // edge, is tested as well.
        for (size_t k = 0; k < r.expect.size(); ++k) {
            const ColSphereResult_Z& c = contacts[static_cast<int>(k)];
            EXPECT_NEAR(c.Dist, r.expect[k].dist, 1e-4f);
            EXPECT_NEAR((c.Pos - r.expect[k].pos).GetNorm(), 0.0f, 1e-4f);
            EXPECT_EQ(c.Normal, Vec3f(0, 1, 0));
            EXPECT_EQ(c.Flags, 0x99u);
        }
    }
    ColSphereResultArray_Z contacts;
    // Apart from size and flags this repeats the first row, which yields two contacts, so the
    // empty result comes from the size check.
    SphereVsPatch(Sphere_Z(Vec3f(0.5f, 0.5f, 1.5f), 1), b.data(), contacts, 1, 0, Count(b) - 1);
    EXPECT_EQ(contacts.GetSize(), 0) << "a block one vector short is refused";
}

TEST(MovingSphereVsPatch, FacesEdgesAndTheStartOnAFace) {
    // One cell of side 8: its corners and outer edges lie far from the sweeps below.
    std::vector<Vec4f> big = PatchBlock::Flat(1, 8.0);
    struct Row {
        const char* rule;
        Capsule_Z k;
        s32 ret;
        float dist;
        Vec3f pos;
    };
    // Pos is the sphere's centre on contact, not the point touched. Falling from y = 3 with radius
    // 1, the centre stops at y = 1, so Dist is 2 and a sweep of 1.5 ends too early. At y = 0.5 the
    // sphere already overlaps the face.
    const Row rows[] = {
        {"falling onto the face", {Vec3f(2, 3, 4), VEC3F_DOWN, 5, 1}, 1, 2, {2, 1, 4}},
        {"starting on the face: Dist 0 at the start centre", {Vec3f(2, 0.5f, 4), VEC3F_DOWN, 5, 1}, 1, 0, {2, 0.5f, 4}},
        {"moving away", {Vec3f(2, 3, 4), VEC3F_UP, 5, 1}, 0, 0, {}},
        {"too short", {Vec3f(2, 3, 4), VEC3F_DOWN, 1.5f, 1}, 0, 0, {}},
        {"from behind", {Vec3f(2, -3, 4), VEC3F_UP, 5, 1}, 0, 0, {}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.rule);
        CollisionReport_Z rep;
        ASSERT_EQ(MovingSphereVsPatch(r.k, big.data(), rep, 1, Count(big)), r.ret);
        if (!r.ret) continue;
        EXPECT_NEAR(rep.Dist, r.dist, 1e-4f);
        ExpectVec(rep.Pos, r.pos.x, r.pos.y, r.pos.z, 1);
        ExpectVec(rep.Normal, 0, 1, 0, 64);
    }
    // A sweep along the patch toward its left edge meets the edge, not a face.
    std::vector<Vec4f> b = PatchBlock::Flat(1, 2.0);
    CollisionReport_Z rep;
    // The edge lies at x = 0, so with radius 0.5 the centre stops at x = -0.5, which is 2.5 from
    // its start at -3. The normal points back toward the start.
    ASSERT_EQ(MovingSphereVsPatch(Capsule_Z(Vec3f(-3, 0, 1), VEC3F_RIGHT, 5, 0.5f), b.data(), rep, 1, Count(b)), 1);
    EXPECT_NEAR(rep.Dist, 2.5f, 1e-4f);
    EXPECT_NEAR(rep.Normal.x, -1.0f, 1e-4f);
}

TEST(MovingSphereVsPatch, AGridPointKeepsTheMarkOfTheLastCellThatHasIt) {
    std::vector<Vec4f> b = PatchBlock::Flat(2, 2.0);
    // The sweep writes its marks into w of the block's grid points. Starting from 0.5, an
    // untouched point cannot be mistaken for one set to 0 or 1.
    for (int v = 0; v < 9; ++v) b[v].w = 0.5f;
    CollisionReport_Z rep;
    // Reaches only the sphere of cell (0, 0).
    MovingSphereVsPatch(Capsule_Z(Vec3f(0.2f, 0.2f, 0.2f), VEC3F_DOWN, 0.1f, 0.1f), b.data(), rep, 2, Count(b));
    // Cell (0, 0) has points 0, 1, 3 and 4, but the last three also belong to later cells that are
    // out of reach and clear them again. Only point 0 has no later cell.
    for (int v = 0; v < 9; ++v) EXPECT_EQ(b[v].w, v == 0 ? 1.0f : 0.0f) << "point " << v;
}

TEST(LineVsSplineCollide, PiecesFollowTheStep) {
    // A straight curve along x from 0 to 3 (t maps to x = 3t); walls above it in z = 0.
    const Vec3f p0(0, 0, 0), p1(1, 0, 0), p2(2, 0, 0), p3(3, 0, 0);
    struct Row {
        const char* rule;
        float x, step;
        s32 ret;
    };
    // Steps of 0.25 end at t = 1, which is x = 3. Steps of 0.3 end at 0.3, 0.6 and 0.9, so the
    // wall stops at x = 2.7: 2.65 is met and 2.85 is not. A zero, negative or NaN step answers 0.
    const Row rows[] = {
        {"step 0.25: the last piece ends at P3", 2.85f, 0.25f, 1},
        {"step 0.3: the last piece ends at t = 0.9", 2.85f, 0.3f, 0},
        {"step 0.3 within the pieces", 2.65f, 0.3f, 1},
        {"step 0", 1.0f, 0.0f, 0},
        {"negative step", 1.0f, -0.25f, 0},
        {"NaN step", 1.0f, std::nanf(""), 0},
    };
    for (const Row& r : rows) {
        CollisionReport_Z rep;
        const Segment_Z seg(Vec3f(r.x, 1, -1), VEC3F_FRONT, 2);
        EXPECT_EQ(LineVsSplineCollide(seg, p0, p1, p2, p3, rep, r.step), r.ret) << r.rule;
        if (r.ret) {
            EXPECT_NEAR(rep.Dist, 1.0f, 1e-5f) << r.rule;
        }
    }
}
