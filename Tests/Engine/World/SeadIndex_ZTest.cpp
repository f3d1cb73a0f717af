/*
 * Checks the voxel index of a surface through records built in memory, written to bytes and read
 * back by Load. A record cuts a box into voxels, and each voxel names a run of patch numbers in
 * one shared list. SetZone gathers the patches near a sphere, RayCast those along a segment and
 * VoxelTrace those of a given walk. All three leave their answer in the same result list, which
 * Result copies out, so a test must read it before the next query. The last test compares both
 * queries with a brute-force search over random boxes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "Engine/Core/ReadCursor_Z.h"
#include "Engine/World/SeadIndex_Z.h"
#include "Tests/Support/SurfaceWriter.h"

namespace {
using SurfaceWriter::IndexRec;

// A box of half extents e (voxel size 1, box from -e to e) of cx x cy x cz voxels where voxel v
// lists the patches given by lists(v) (by default patch v only).
IndexRec Boxed(int cx, int cy, int cz, std::vector<std::vector<int16_t>> lists = {}) {
    IndexRec r;
    r.Counts[0] = cx, r.Counts[1] = cy, r.Counts[2] = cz;
    // Voxels in one y layer. The voxel number is x + cx * z + Stride * y, so y is the slowest axis
    // in storage, although SetZone walks it innermost.
    r.Stride = cx * cz;
    r.Extents[0] = cx / 2.0f, r.Extents[1] = cy / 2.0f, r.Extents[2] = cz / 2.0f;
    // Just under the count, so a coordinate clamped to it still truncates to the last voxel: with
    // cx = 4 the limit is 3.999, which gives voxel 3 and not 4.
    r.Upper[0] = cx - 0.001f, r.Upper[1] = cy - 0.001f, r.Upper[2] = cz - 0.001f;
    const int n = cx * cy * cz;
    int patches = n;
    if (lists.empty())
        for (int v = 0; v < n; ++v) lists.push_back({int16_t(v)});
    else {
        // One more than the highest patch named, whether or not each lower number occurs: the
        // lists {5, 1}, {1, 2}, {2, 5, 0} give 6, although 3 and 4 are in no voxel.
        patches = 0;
        for (auto& l : lists)
            for (int16_t p : l) patches = std::max(patches, p + 1);
    }
    // Reads lists[v] for each voxel, so a caller that passes lists must give at least cx * cy * cz
    // of them.
    for (int v = 0; v < n; ++v) {
        // The first entry is taken before the voxel's own patches are appended, so the runs follow
        // one another without gaps. Both numbers are stored in 16 bits, which bounds the total
        // length of the lists a test may use.
        r.Voxels.push_back({int16_t(r.Lists.size()), int16_t(lists[v].size())});
        for (int16_t p : lists[v]) r.Lists.push_back(p);
    }
    r.Patches = uint32_t(patches);
    return r;
}

struct Loaded {
    SeadIndex_Z index;
    bool ok;
    // Sends the record through its stored form, so that Load is tested as well as the queries. The
    // writer is local and gone when a test makes its first query. A negative surfacePatches means
    // the record's own count; any other value stands for a surface with that many patches.
    explicit Loaded(const IndexRec& r, int surfacePatches = -1) {
        ByteWriter w;
        r.Write(w);
        ReadCursor_Z c(w.Data(), w.Size());
        ok = index.Load(c, surfacePatches < 0 ? int(r.Patches) : surfacePatches);
    }
};

// A copy, because the next query on the same index writes a new result.
std::vector<int> Result(const SeadIndex_Z& i) {
    return std::vector<int>(i.GetIndexList(), i.GetIndexList() + i.GetNbIndexList());
}

// Voxel index of the cell (x, y, z) in a grid of columns cx and layers cz.
int Cell(int x, int y, int z, int cx, int cz) { return x + cx * z + cx * cz * y; }
}  // namespace

TEST(SeadIndex_Z, SphereListsVoxelsXOuterZMiddleYInner) {
    Loaded l(Boxed(2, 2, 2));
    ASSERT_TRUE(l.ok);
    l.index.SetZone(Sphere_Z(Vec3f(0, 0, 0), 0.5f));
    // At x = 0, z = 0 the two y layers give 0 and 4, then z = 1 gives 2 and 6, and x = 1 repeats
    // this one higher. The order matters because patches are listed as they are met.
    EXPECT_EQ(Result(l.index), (std::vector<int>{0, 4, 2, 6, 1, 5, 3, 7}));
}

TEST(SeadIndex_Z, SphereOverTheBoxEdgeIsClampedAndOutsideIsEmpty) {
    Loaded l(Boxed(4, 1, 1));
    ASSERT_TRUE(l.ok);
    // Box x from -2 to 2; a sphere at x = 2.2 of radius 0.5 reaches voxel 3 only.
    l.index.SetZone(Sphere_Z(Vec3f(2.2f, 0, 0), 0.5f));
    // In voxel coordinates the sphere spans x 3.7 to 4.7. The upper end is clamped to 3.999, so
    // both ends fall in voxel 3.
    EXPECT_EQ(Result(l.index), (std::vector<int>{3}));
    l.index.SetZone(Sphere_Z(Vec3f(-2.2f, 0, 0), 0.5f));
    EXPECT_EQ(Result(l.index), (std::vector<int>{0}));
    for (const Sphere_Z& s : {Sphere_Z(Vec3f(3.0f, 0, 0), 0.5f), Sphere_Z(Vec3f(0, 5.0f, 0), 1.0f),
                              Sphere_Z(Vec3f(1e30f, 0, 0), 1.0f), Sphere_Z(Vec3f(-1e30f, 0, 0), 1e29f),
                              Sphere_Z(Vec3f(std::numeric_limits<float>::quiet_NaN(), 0, 0), 1.0f)}) {
        // A query that finds something comes before each outside one, so an empty result shows
        // that SetZone cleared the old list and did not merely leave an empty one alone.
        l.index.SetZone(Sphere_Z(Vec3f(0, 0, 0), 0.1f));
        ASSERT_GT(l.index.GetNbIndexList(), 0u);
        l.index.SetZone(s);
        EXPECT_EQ(l.index.GetNbIndexList(), 0u) << s.Center.x << " " << s.Center.y;
    }
    // A huge sphere lists every voxel, clamped to the grid.
    l.index.SetZone(Sphere_Z(Vec3f(0, 0, 0), 1e30f));
    EXPECT_EQ(Result(l.index), (std::vector<int>{0, 1, 2, 3}));
}

TEST(SeadIndex_Z, PatchMetInSeveralVoxelsIsListedOnceAtItsFirstMeeting) {
    Loaded l(Boxed(3, 1, 1, {{5, 1}, {1, 2}, {2, 5, 0}}));
    ASSERT_TRUE(l.ok);
    l.index.SetZone(Sphere_Z(Vec3f(0, 0, 0), 2.0f));
    // Voxel 0 gives 5 and 1, voxel 1 adds only 2 because 1 is already seen, and voxel 2 adds only
    // 0.
    EXPECT_EQ(Result(l.index), (std::vector<int>{5, 1, 2, 0}));
    // The seen bits are clear again: the same query gives the same list, and so does a segment.
    l.index.SetZone(Sphere_Z(Vec3f(0, 0, 0), 2.0f));
    EXPECT_EQ(Result(l.index), (std::vector<int>{5, 1, 2, 0}));
    ASSERT_TRUE(l.index.RayCast(Segment_Z(Vec3f(1.4f, 0, 0), Vec3f(-1.4f, 0, 0))));
    // The segment runs towards negative x, so voxel 2 comes first with its whole list 2, 5, 0.
    // Voxel 1 then adds 1, and voxel 0 has nothing new.
    EXPECT_EQ(Result(l.index), (std::vector<int>{2, 5, 0, 1}));
    ASSERT_TRUE(l.index.RayCast(Segment_Z(Vec3f(1.4f, 0, 0), Vec3f(-1.4f, 0, 0))));
    EXPECT_EQ(Result(l.index), (std::vector<int>{2, 5, 0, 1}));
}

// Unlike a sphere outside the box, which empties the list, a missed segment leaves the previous
// result standing. A caller must therefore look at the returned bool before it reads the list.
TEST(SeadIndex_Z, SegmentMissingTheBoxAnswersFalseAndKeepsTheResult) {
    Loaded l(Boxed(4, 1, 1));
    ASSERT_TRUE(l.ok);
    l.index.SetZone(Sphere_Z(Vec3f(-1.5f, 0, 0), 0.1f));
    ASSERT_EQ(Result(l.index), (std::vector<int>{0}));
    const Segment_Z misses[] = {
        Segment_Z(Vec3f(3, 0, 0), Vec3f(5, 0, 0)),     // outside, moving away
        Segment_Z(Vec3f(-3, 0, 0), Vec3f(-2.5f, 0, 0)),  // stops short of the box
        Segment_Z(Vec3f(0, 2, 0), Vec3f(1, 2, 0)),       // parallel, above
        Segment_Z(Vec3f(-3, 2, 0), Vec3f(3, 2.2f, 0)),   // passes over
    };
    for (const Segment_Z& s : misses) {
        Segment_Z out;
        EXPECT_FALSE(l.index.RayCasted(s, out));
        EXPECT_FALSE(l.index.RayCast(s));
        EXPECT_EQ(Result(l.index), (std::vector<int>{0}));
    }
}

TEST(SeadIndex_Z, SegmentStartInsideIsKeptOutsideMovedToTheEntry) {
    Loaded l(Boxed(4, 2, 2));
    ASSERT_TRUE(l.ok);
    Segment_Z out;
    ASSERT_TRUE(l.index.RayCasted(Segment_Z(Vec3f(0.5f, 0.2f, 0.1f), Vec3f(1, 0, 0), 5.0f), out));
    EXPECT_FLOAT_EQ(out.Origin.x, 0.5f);
    EXPECT_FLOAT_EQ(out.Origin.y, 0.2f);
    // The box ends at x = 2, so of the length 5 only 2 - 0.5 = 1.5 is left.
    EXPECT_FLOAT_EQ(out.Length, 1.5f);
    ASSERT_TRUE(l.index.RayCasted(Segment_Z(Vec3f(-5, 0.2f, 0.1f), Vec3f(1, 0, 0), 4.0f), out));
    EXPECT_FLOAT_EQ(out.Origin.x, -2.0f);
    EXPECT_FLOAT_EQ(out.Origin.y, 0.2f);
    // The segment ends at -5 + 4 = -1, before the far face. From the entry at -2 that leaves 1, so
    // the length shrinks by the 3 units skipped in front of the box.
    EXPECT_FLOAT_EQ(out.Length, 1.0f);
    EXPECT_FLOAT_EQ(out.Direction.x, 1.0f);
}

TEST(SeadIndex_Z, SegmentWithinOneVoxelListsThatVoxelOnly) {
    Loaded l(Boxed(3, 3, 3));
    ASSERT_TRUE(l.ok);
    // Box from -1.5 to 1.5; voxel (1, 1, 1) spans -0.5..0.5.
    ASSERT_TRUE(l.index.RayCast(Segment_Z(Vec3f(-0.3f, -0.2f, 0.1f), Vec3f(0.3f, 0.4f, -0.1f))));
    // In voxel coordinates the ends are (1.2, 1.3, 1.6) and (1.8, 1.9, 1.4). No axis changes cell,
    // and the starting voxel is still listed.
    EXPECT_EQ(Result(l.index), (std::vector<int>{Cell(1, 1, 1, 3, 3)}));
}

TEST(SeadIndex_Z, SegmentListsVoxelsInOrderAlongIt) {
    Loaded l(Boxed(4, 1, 1));
    ASSERT_TRUE(l.ok);
    ASSERT_TRUE(l.index.RayCast(Segment_Z(Vec3f(1.5f, 0, 0), Vec3f(-5, 0, 0))));
    // The end at x = -5 is cut back to the face at -2, so the walk stops in voxel 0 instead of
    // stepping out of the grid.
    EXPECT_EQ(Result(l.index), (std::vector<int>{3, 2, 1, 0}));
}

TEST(SeadIndex_Z, RotationAndCentreTakePointsIntoTheBox) {
    IndexRec r = Boxed(4, 1, 1);
    // Box x axis along local z, centred at (10, 0, 0).
    const float rot[4][4] = {{0, 0, 1, 0}, {0, 1, 0, 0}, {1, 0, 0, 0}, {0, 0, 0, 1}};
    std::memcpy(r.Rotation, rot, sizeof rot);
    r.Center[0] = 10;
    Loaded l(r);
    ASSERT_TRUE(l.ok);
    l.index.SetZone(Sphere_Z(Vec3f(10, 0, 1.5f), 0.1f));
    // Less the centre the point is (0, 0, 1.5), and the rotation turns that into x = 1.5, voxel
    // coordinate 3.5. Without the rotation z = 1.5 would lie outside the half extent of 0.5, and
    // without the centre x = 10 would.
    EXPECT_EQ(Result(l.index), (std::vector<int>{3}));
}

// The voxel walk: voxels visited for given start, fractions, steps and ray, in a 4 x 4 x 4 grid.
TEST(SeadIndex_Z, VoxelTraceVisitsStepsPlusOneVoxels) {
    Loaded l(Boxed(4, 4, 4));
    ASSERT_TRUE(l.ok);
    struct Case {
        Vec4i cell;
        Vec4f frac, ray;
        Vec4i steps;
        std::vector<std::array<int, 3>> cells;
    };
    // The axis with the nearest boundary, measured as distance over ray component, steps next. In
    // the x and y diagonal, x crosses at 0.4 / 2 = 0.2 and then 0.7, y at 0.25 and then 0.75. On a
    // negative axis the distance is the fraction itself, so 0.25 on x comes before 0.5 on y.
    const Case cases[] = {
        {{0, 0, 0, 0}, {0.5f, 0.5f, 0.5f, 0}, {3, 0, 0, 0}, {3, 0, 0, 0}, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}},
        {{3, 1, 1, 0}, {0.5f, 0.5f, 0.5f, 0}, {-2, 0, 0, 0}, {-2, 0, 0, 0}, {{3, 1, 1}, {2, 1, 1}, {1, 1, 1}}},
        {{1, 0, 1, 0}, {0.5f, 0.5f, 0.5f, 0}, {0, 2, 0, 0}, {0, 2, 0, 0}, {{1, 0, 1}, {1, 1, 1}, {1, 2, 1}}},
        {{0, 0, 0, 0}, {0.5f, 0.5f, 0.5f, 0}, {0, 0, 1, 0}, {0, 0, 1, 0}, {{0, 0, 0}, {0, 0, 1}}},
        // Diagonal through x and y, x nearer its boundary: x, then y, then x, then y.
        {{0, 0, 0, 0}, {0.6f, 0.5f, 0.5f, 0}, {2, 2, 0, 0}, {2, 2, 0, 0}, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {2, 1, 0}, {2, 2, 0}}},
        // An exact tie between x and y: the later axis (y) moves first.
        {{0, 0, 0, 0}, {0.5f, 0.5f, 0.5f, 0}, {1, 1, 0, 0}, {1, 1, 0, 0}, {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}}},
        // A three-way tie: z moves first, then the tie of x and y goes to y.
        {{0, 0, 0, 0}, {0.5f, 0.5f, 0.5f, 0}, {1, 1, 1, 0}, {1, 1, 1, 0}, {{0, 0, 0}, {0, 0, 1}, {0, 1, 1}, {1, 1, 1}}},
        // Negative steps on two axes.
        {{2, 2, 0, 0}, {0.25f, 0.5f, 0.5f, 0}, {-1, -1, 0, 0}, {-1, -1, 0, 0}, {{2, 2, 0}, {1, 2, 0}, {1, 1, 0}}},
        // A ray component on an axis without steps does not move it.
        {{0, 0, 0, 0}, {0.5f, 0.5f, 0.5f, 0}, {1, 0.5f, 0, 0}, {1, 0, 0, 0}, {{0, 0, 0}, {1, 0, 0}}},
    };
    for (const Case& k : cases) {
        // Called directly, without the clipping that RayCast does first, so the table itself must
        // keep each walk inside the 4 x 4 x 4 grid.
        l.index.VoxelTrace(k.cell, k.frac, k.steps, k.ray);
        std::vector<int> want;
        for (auto& c : k.cells) want.push_back(Cell(c[0], c[1], c[2], 4, 4));
        EXPECT_EQ(Result(l.index), want) << k.steps.x << "," << k.steps.y << "," << k.steps.z;
        // Holds the table to the rule in the test's name: one voxel for the start and one for each
        // step on any axis.
        EXPECT_EQ(want.size(), size_t(std::abs(k.steps.x) + std::abs(k.steps.y) + std::abs(k.steps.z) + 1));
    }
}

TEST(SeadIndex_Z, IndexThatDoesNotHoldTogetherIsRefused) {
    struct Case {
        const char* what;
        void (*spoil)(IndexRec&);
        int surfacePatches;
    };
    // Each case spoils one property of a sound record with 4 voxels and 4 patches. The negative
    // counts still multiply to -2 * -1 * 2 = 4, the true number of voxels, so the product alone
    // can't reveal them. The huge counts multiply to 2 to the power 90, which no 64-bit integer
    // holds.
    const Case cases[] = {
        {"voxel list past the patch lists", [](IndexRec& r) { r.Voxels[1][1] = 5; }, -1},
        {"negative first", [](IndexRec& r) { r.Voxels[0][0] = -1; }, -1},
        {"patch index one past the end", [](IndexRec& r) { r.Lists[2] = int16_t(r.Patches); }, -1},
        {"negative patch index", [](IndexRec& r) { r.Lists[0] = -3; }, -1},
        {"patch count differs from the surface", [](IndexRec&) {}, 7},
        {"stride", [](IndexRec& r) { r.Stride = 3; }, -1},
        {"counts against voxels", [](IndexRec& r) { r.Counts[1] = 3; }, -1},
        {"negative count", [](IndexRec& r) { r.Counts[0] = -2, r.Counts[1] = -1; }, -1},
        {"counts whose product overflows", [](IndexRec& r) { r.Counts[0] = r.Counts[1] = r.Counts[2] = 0x40000000; }, -1},
        {"upper voxel coordinate", [](IndexRec& r) { r.Upper[2] = 1e30f; }, -1},
    };
    for (const Case& k : cases) {
        IndexRec r = Boxed(2, 1, 2);
        k.spoil(r);
        Loaded l(r, k.surfacePatches);
        EXPECT_FALSE(l.ok) << k.what;
        EXPECT_TRUE(l.index.IsEmpty()) << k.what;
        // A refused index must still answer queries, as one that holds nothing.
        l.index.SetZone(Sphere_Z(Vec3f(0, 0, 0), 10.0f));
        EXPECT_EQ(l.index.GetNbIndexList(), 0u);
        EXPECT_FALSE(l.index.RayCast(Segment_Z(Vec3f(-5, 0, 0), Vec3f(5, 0, 0))));
    }
}

TEST(SeadIndex_Z, IndexCutAtEveryByteFailsTheCursor) {
    ByteWriter w;
    Boxed(2, 2, 2, {{0, 1}, {1}, {2}, {3}, {0}, {1}, {2}, {3}}).Write(w);
    // Stops one byte short of the full size, so each length tried is incomplete. The full read
    // afterwards shows that the record itself is sound and that Load consumes exactly what was
    // written.
    for (size_t cut = 0; cut < w.Size(); ++cut) {
        ReadCursor_Z c(w.Data(), cut);
        SeadIndex_Z index;
        EXPECT_FALSE(index.Load(c, 4)) << cut;
        EXPECT_TRUE(c.Failed()) << cut;
        EXPECT_TRUE(index.IsEmpty());
    }
    ReadCursor_Z c(w.Data(), w.Size());
    SeadIndex_Z index;
    EXPECT_TRUE(index.Load(c, 4));
    EXPECT_EQ(c.Remaining(), 0u);
}

// Random patch boxes: the index lists a superset of the boxes that a brute-force test finds
// against the query, each patch once.
TEST(SeadIndex_Z, ListsASupersetOfTheBruteForceBoxTestWithoutDuplicates) {
    // The fixed seed repeats the same engine sequence, so a failing round can be run again.
    std::mt19937 rng(145);
    std::uniform_real_distribution<float> pos(-9.5f, 9.5f), ext(0.1f, 2.0f), unit(-1.0f, 1.0f);
    std::vector<SurfaceWriter::Aabb> boxes;
    for (int p = 0; p < 120; ++p) {
        SurfaceWriter::Aabb b;
        for (int a = 0; a < 3; ++a) {
            const float c = a == 1 ? pos(rng) * 0.3f : pos(rng), e = ext(rng);
            const float lim = a == 1 ? 3.5f : 10.0f;  // inside the index box
            // Clamping keeps each box inside the index box. Lo stays below Hi because the centres
            // reach only 9.5, or 2.85 on y, short of the limits 10 and 3.5.
            b.Lo[a] = std::max(-lim, c - e), b.Hi[a] = std::min(lim, c + e);
        }
        boxes.push_back(b);
    }
    const float lo[3] = {-10, -3.5f, -10}, hi[3] = {10, 3.5f, 10};
    Loaded l(SurfaceWriter::BuildIndex(boxes, lo, hi, 8, 3, 7));
    ASSERT_TRUE(l.ok);
    auto check = [&](const std::vector<int>& got, auto&& hit, int round) {
        // Sorted copy: duplicates become neighbours and the search below can be binary. Patches
        // listed beyond the brute-force hits are accepted, since a voxel also names patches that
        // the query doesn't touch.
        std::vector<int> sorted = got;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_TRUE(std::adjacent_find(sorted.begin(), sorted.end()) == sorted.end()) << round;
        for (int p = 0; p < int(boxes.size()); ++p)
            if (hit(boxes[size_t(p)])) {
                EXPECT_TRUE(std::binary_search(sorted.begin(), sorted.end(), p)) << round << " " << p;
            }
    };
    for (int round = 0; round < 300; ++round) {
        const Vec3f c(pos(rng) * 1.2f, pos(rng) * 0.5f, pos(rng) * 1.2f);
        const float r = ext(rng) * 1.5f;
        l.index.SetZone(Sphere_Z(c, r));
        // Tests the cube around the sphere, not the sphere itself, so a box that only reaches a
        // corner of the cube must be listed too.
        check(Result(l.index), [&](const SurfaceWriter::Aabb& b) {
            const float cc[3] = {c.x, c.y, c.z};
            for (int a = 0; a < 3; ++a)
                if (b.Hi[a] < cc[a] - r || b.Lo[a] > cc[a] + r) return false;
            return true;
        }, round);
        const Vec3f a(pos(rng) * 1.3f, pos(rng) * 0.4f, pos(rng) * 1.3f);
        const Vec3f d(unit(rng), unit(rng) * 0.3f, unit(rng));
        const Segment_Z seg(a, a + d * (ext(rng) * 8.0f));
        // After a miss the list still holds the sphere's result, so there is nothing to compare.
        if (!l.index.RayCast(seg)) continue;
        check(Result(l.index), [&](const SurfaceWriter::Aabb& b) {
            // Slabs in double precision.
            double t0 = 0, t1 = seg.Length;
            const double o[3] = {seg.Origin.x, seg.Origin.y, seg.Origin.z};
            const double dd[3] = {seg.Direction.x, seg.Direction.y, seg.Direction.z};
            for (int k = 0; k < 3; ++k) {
                // A direction component of zero would divide by zero below. The segment then stays
                // at one coordinate on this axis, which is either within the slab for its whole
                // length or never.
                if (dd[k] == 0) {
                    if (o[k] < b.Lo[k] || o[k] > b.Hi[k]) return false;
                    continue;
                }
                double ta = (b.Lo[k] - o[k]) / dd[k], tb = (b.Hi[k] - o[k]) / dd[k];
                if (ta > tb) std::swap(ta, tb);
                t0 = std::max(t0, ta), t1 = std::min(t1, tb);
            }
            // A box met only within float rounding of its faces is not required.
            return t1 - t0 > 1e-3;
        }, round);
    }
}
