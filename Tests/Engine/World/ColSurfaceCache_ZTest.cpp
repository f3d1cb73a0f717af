/*
 * Exercises the cache of tessellated collision blocks for surface patches: how slots are handed
 * out, recycled and released, and what geometry a block holds. Surfaces reach the cache through
 * gData, so the fixture installs a new one before each test and removes it afterwards. Most tests
 * serialise a Grid, load it into a Surface_Z and call GetCollisionPtr, which fills a slot on a
 * miss and records it in the patch, so that patch and cache entry name each other. The geometry is
 * then compared with direct Bernstein evaluation and with reference blocks from PatchBlock::Build.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "Engine/Core/ReadCursor_Z.h"
#include "Engine/Scene/Surface_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Engine/World/ColSurfaceCache_Z.h"
#include "Engine/World/Collision_Z.h"
#include "Tests/Support/PatchBlock.h"
#include "Tests/Support/ProgramState.h"
#include "Tests/Support/SurfaceWriter.h"

namespace {
using SurfaceWriter::Grid;

// Returns void because the ASSERT macros need it. A failed one leaves this helper only, and the
// calling test goes on.
void Load(Surface_Z& s, const SurfaceWriter::Surface& w) {
    const auto bytes = w.Bytes();
    ReadCursor_Z c(bytes.data(), bytes.size());
    s.Load(c);
    ASSERT_FALSE(c.Failed());
    // The reader must use up exactly what the writer produced; leftover bytes would mean the two
    // disagree on the layout.
    ASSERT_EQ(c.Remaining(), 0u);
}

// The patch at (u, v) by direct Bernstein evaluation in double precision.
PatchBlock::P3 Bernstein(const QuadCtrlPoint_Z& cp, double u, double v) {
    // The four cubic weights sum to 1 for any s. At s = 0.5 they are 0.125, 0.375, 0.375 and
    // 0.125.
    auto B = [](int i, double s) {
        const double t = 1 - s;
        return i == 0 ? t * t * t : i == 1 ? 3 * s * t * t : i == 2 ? 3 * s * s * t : s * s * s;
    };
    PatchBlock::P3 p{0, 0, 0};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            // Control points are stored row by row: v weighs the row i and u the column j.
            const double k = B(i, v) * B(j, u);
            p.x += k * cp.Pt[4 * i + j].x;
            p.y += k * cp.Pt[4 * i + j].y;
            p.z += k * cp.Pt[4 * i + j].z;
        }
    return p;
}

class ColSurfaceCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetProgramState();
        gData.ColSurfaceCache = new ColSurfaceCache_Z;
    }
    void TearDown() override {
        delete gData.ColSurfaceCache;
        gData.ColSurfaceCache = nullptr;
        ResetProgramState();
    }
    ColSurfaceCache_Z& Cache() { return *gData.ColSurfaceCache; }
};
}  // namespace

TEST_F(ColSurfaceCacheTest, StartsWithEveryEntryFreeInIndexOrder) {
    EXPECT_EQ(Cache().GetLodCollision(), 3u);
    EXPECT_TRUE(Cache().IsReady());
    EXPECT_EQ(Cache().GetEntrySize(), PatchBlockSize(3));
    // The list has 52 entries: a head at 0, a tail at 51 and 50 usable ones between. The two ends
    // link to themselves, and entry e stands for slot e - 1.
    for (u16 e = 0; e <= ColSurfaceCache_Z::Tail; ++e) {
        EXPECT_EQ(Cache().GetElement(e).State.PatchId, 0xFFFF);
        EXPECT_EQ(Cache().GetElement(e).State.Owner, nullptr);
        EXPECT_EQ(Cache().GetElement(e).Prev, e == 0 ? 0 : e - 1);
        EXPECT_EQ(Cache().GetElement(e).Next, e == 51 ? 51 : e + 1);
    }
}

TEST_F(ColSurfaceCacheTest, SlotsAreHandedOutFromFortyNineDown) {
    Surface_Z s;
    Load(s, Grid(2, 1, 3.0f));
    const Vec4f* a = s.GetCollisionPtr(0);
    const Vec4f* b = s.GetCollisionPtr(1);
    // Entries are taken from the tail end, so the first fill gets entry 50, which is slot 49, and
    // the next gets slot 48.
    EXPECT_EQ(s.GetPatch(0).ColCacheSlot, 49);
    EXPECT_EQ(s.GetPatch(1).ColCacheSlot, 48);
    EXPECT_EQ(a, Cache().GetEntry(49));
    EXPECT_EQ(b, Cache().GetEntry(48));
    EXPECT_EQ(Cache().GetElement(ColSurfaceCache_Z::Head).Next, 49);  // most recent: slot 48
    EXPECT_EQ(Cache().GetElement(50).State.Owner, &s);
    EXPECT_EQ(Cache().GetElement(50).State.PatchId, 0);
    EXPECT_EQ(s.GetCollisionPtr(99), nullptr);
}

TEST_F(ColSurfaceCacheTest, FiftyPatchesThenTheFirstAgainCostNoTessellationAndTheNextEvictsTheOldest) {
    Surface_Z s;
    // One patch more than the 50 slots, so the last request has to evict something.
    Load(s, Grid(51, 1, 1.0f));
    for (u16 p = 0; p < 50; ++p) s.GetCollisionPtr(p);
    EXPECT_EQ(Cache().GetFillCount(), 50u);
    // The hit moves patch 0 to the recent end of the list, leaving patch 1 as the oldest and so
    // the next to be evicted.
    s.GetCollisionPtr(0);
    EXPECT_EQ(Cache().GetFillCount(), 50u);
    EXPECT_EQ(Cache().GetLookupCount(), 51u);  // 50 fills and one hit
    const u16 secondSlot = s.GetPatch(1).ColCacheSlot;
    s.GetCollisionPtr(50);
    EXPECT_EQ(Cache().GetFillCount(), 51u);
    // Eviction must also clear the slot number in the old patch; otherwise patch 1 would go on
    // reading patch 50's block.
    EXPECT_EQ(s.GetPatch(1).ColCacheSlot, PATCH_NOT_CACHED);
    EXPECT_EQ(s.GetPatch(50).ColCacheSlot, secondSlot);
    EXPECT_EQ(s.GetPatch(0).ColCacheSlot, 49);
    // Every cached patch names an entry that names it back.
    for (u16 p = 0; p < 51; ++p) {
        const u16 slot = s.GetPatch(p).ColCacheSlot;
        if (slot == PATCH_NOT_CACHED) continue;
        EXPECT_EQ(Cache().GetElement(slot + 1).State.PatchId, p);
    }
}

TEST_F(ColSurfaceCacheTest, FlatPatchOfSideThreeHasUnitSpacing) {
    Surface_Z s;
    Load(s, Grid(1, 1, 3.0f));
    const Vec4f* e = s.GetCollisionPtr(0);
    ASSERT_NE(e, nullptr);
    // Three units split into three cells give a spacing of 1, so the column index is x and the row
    // index is z.
    const auto want = PatchBlock::Build(3, [](int i, int j) { return PatchBlock::P3{double(j), 0.0, double(i)}; });
    ASSERT_EQ(want.size(), PatchBlockSize(3));
    for (size_t k = 0; k < want.size(); ++k) {
        EXPECT_NEAR(e[k].x, want[k].x, 1e-5f) << k;
        EXPECT_NEAR(e[k].y, want[k].y, 1e-5f) << k;
        EXPECT_NEAR(e[k].z, want[k].z, 1e-5f) << k;
        EXPECT_NEAR(e[k].w, k < 16 ? 1.0f : want[k].w, 1e-5f) << k;
    }
    for (int c = 0; c < 9; ++c) {
        // Each of the nine cells has three vectors after the 16 grid points: a sphere with its
        // radius in w, then two triangle normals. Half the diagonal of a unit cell is the square
        // root of 0.5.
        EXPECT_NEAR(e[16 + 3 * c].w, std::sqrt(0.5f), 1e-6f);
        EXPECT_NEAR(e[17 + 3 * c].y, 1.0f, 1e-6f);
        EXPECT_NEAR(e[17 + 3 * c].w, 1.0f, 1e-6f);
        EXPECT_NEAR(e[18 + 3 * c].w, 1.0f, 1e-6f);
    }
    const Vec4f* edges = e + 16 + 27;
    for (int k = 0; k < 33; ++k) {
        // Three top edges come first, then ten per row: the left edge and three for each cell, the
        // diagonal last. For k = 6, (6 - 3) % 10 = 3, a diagonal; k = 3 is a left edge.
        const bool diagonal = k >= 3 && (k - 3) % 10 != 0 && (k - 3) % 10 % 3 == 0;
        EXPECT_NEAR(edges[k].w, diagonal ? std::sqrt(2.0f) : 1.0f, 1e-6f) << k;
    }
}

TEST_F(ColSurfaceCacheTest, DegenerateCellsStoreZeroVectors) {
    auto w = Grid(1, 1, 3.0f);
    // The bottom row of vertices collapsed onto one point: the last row of cells loses its area.
    for (int a = 0; a < 4; ++a) w.Vertices[12 + a] = {1.5f, 0.0f, 3.0f};
    Surface_Z s;
    Load(s, w);
    const Vec4f* e = s.GetCollisionPtr(0);
    ASSERT_NE(e, nullptr);
    // Grid row 3 is a single point: its cells' (P10, P11) edges have zero length.
    const Vec4f* edges = e + 16 + 27;
    for (int c = 0; c < 3; ++c) {
        // Skips the 3 top edges, two full rows of 10 and the left edge, then takes the second of
        // each cell's three edges: indices 25, 28 and 31.
        const Vec4f& bottom = edges[3 + 2 * 10 + 1 + 3 * c + 1];
        EXPECT_EQ(bottom.x, 0.0f);
        EXPECT_EQ(bottom.y, 0.0f);
        EXPECT_EQ(bottom.z, 0.0f);
        EXPECT_EQ(bottom.w, 0.0f);
    }
    // A patch of one point: every normal and edge is the zero vector, every radius 0.
    auto p = Grid(1, 1, 3.0f);
    for (auto& v : p.Vertices) v = {2, 2, 2};
    Surface_Z t;
    Load(t, p);
    const Vec4f* f = t.GetCollisionPtr(0);
    for (u32 k = 16; k < PatchBlockSize(3); ++k) {
        // A sphere keeps its centre even when its radius is 0, so only its w is tested. Indices 16
        // to 42 are the cell vectors; the edges start at 43.
        const bool sphere = k < 43 && (k - 16) % 3 == 0;
        EXPECT_EQ(f[k].w, 0.0f) << k;
        if (!sphere) {
            EXPECT_EQ(f[k].x * f[k].x + f[k].y * f[k].y + f[k].z * f[k].z, 0.0f) << k;
        }
    }
}

// Random patches: the cached grid against direct evaluation, the rest against the reference
// block built from that grid.
TEST_F(ColSurfaceCacheTest, RandomPatchesMatchDirectEvaluation) {
    std::mt19937 rng(45);
    std::uniform_real_distribution<float> jitter(-0.8f, 0.8f);
    for (int round = 0; round < 40; ++round) {
        auto w = Grid(1, 1, 6.0f);
        for (auto& v : w.Vertices) {
            v.x += jitter(rng);
            v.y += 3 * jitter(rng);
            v.z += jitter(rng);
        }
        Surface_Z s;
        Load(s, w);
        QuadCtrlPoint_Z cp;
        s.GetQuadPatchCtrlPoint(s.GetPatch(0), cp);
        const Vec4f* e = s.GetCollisionPtr(0);
        ASSERT_NE(e, nullptr);
        const double tol = 1e-5 * 8.0;  // 1e-5 of the patch's size
        for (int r = 0; r <= 3; ++r)
            for (int c = 0; c <= 3; ++c) {
                const PatchBlock::P3 p = Bernstein(cp, c / 3.0, r / 3.0);
                EXPECT_NEAR(e[r * 4 + c].x, p.x, tol);
                EXPECT_NEAR(e[r * 4 + c].y, p.y, tol);
                EXPECT_NEAR(e[r * 4 + c].z, p.z, tol);
                EXPECT_EQ(e[r * 4 + c].w, 1.0f);
            }
        // The reference starts from the cached points, not the exact ones, so rounding in the grid
        // is not counted again in the normals and edges.
        const auto want = PatchBlock::Build(3, [&](int i, int j) {
            const Vec4f& g = e[i * 4 + j];
            return PatchBlock::P3{g.x, g.y, g.z};
        });
        for (size_t k = 16; k < want.size(); ++k) {
            EXPECT_NEAR(e[k].x, want[k].x, 1e-4f) << k;
            EXPECT_NEAR(e[k].y, want[k].y, 1e-4f) << k;
            EXPECT_NEAR(e[k].z, want[k].z, 1e-4f) << k;
            EXPECT_NEAR(e[k].w, want[k].w, 1e-4f * std::max(1.0f, std::fabs(want[k].w))) << k;
        }
        // The quick grid, on every size it takes.
        for (s32 nu = 1; nu <= 4; ++nu)
            for (s32 nv = 1; nv <= 4; ++nv) {
                Vec4f out[25];
                // The quick grid writes x, y and z only; the marker in w shows that the fourth
                // component is left as it was.
                for (Vec4f& o : out) o.w = 42.0f;
                ASSERT_TRUE(s.GetQuickCollisionEdges(0, out, nu, nv));
                for (s32 r = 0; r <= nv; ++r)
                    for (s32 c = 0; c <= nu; ++c) {
                        const PatchBlock::P3 p = Bernstein(cp, double(c) / nu, double(r) / nv);
                        // A row holds nu + 1 points, so the stride changes with the requested
                        // size. The largest, 4 by 4 cells, fills all 25.
                        const Vec4f& o = out[r * (nu + 1) + c];
                        EXPECT_NEAR(o.x, p.x, tol);
                        EXPECT_NEAR(o.y, p.y, tol);
                        EXPECT_NEAR(o.z, p.z, tol);
                        EXPECT_EQ(o.w, 42.0f);
                    }
            }
    }
}

TEST_F(ColSurfaceCacheTest, QuickGridRefusesSizesOutsideOneToFour) {
    Surface_Z s;
    Load(s, Grid(1, 1, 3.0f));
    Vec4f out[36];
    for (Vec4f& o : out) o = Vec4f(9, 9, 9, 9);
    for (auto [nu, nv] : {std::pair{0, 1}, {1, 0}, {5, 1}, {1, 5}, {-1, 2}}) EXPECT_FALSE(s.GetQuickCollisionEdges(0, out, nu, nv));
    // The surface has just patch 0, so a valid size with patch 1 is refused as well.
    EXPECT_FALSE(s.GetQuickCollisionEdges(1, out, 2, 2));
    for (const Vec4f& o : out) EXPECT_EQ(o.x, 9.0f);
}

TEST_F(ColSurfaceCacheTest, LocalCoordinatesOnThePatch) {
    auto w = Grid(1, 1, 3.0f);
    for (auto& v : w.Vertices) v.y = 0.1f * v.x * v.x + 0.05f * v.z;
    Surface_Z s;
    Load(s, w);
    const Vec3f c0 = s.GetLocalCoordFromPatchIdAndUV(nullptr, 0, Vec2f(0, 0));
    EXPECT_EQ(c0, s.GetVertex(0));
    const Vec4f* e = s.GetCollisionPtr(0);
    // (0.5, 0.5): the midpoint of the middle cell's diagonal P01-P10.
    const Vec3f mid = s.GetLocalCoordFromPatchIdAndUV(nullptr, 0, Vec2f(0.5f, 0.5f));
    // The middle cell's diagonal joins row 1, column 2 to row 2, column 1. The surface is curved,
    // so the expected point lies on the flat triangles between grid points and not on the true
    // patch.
    const Vec3f p01(e[1 * 4 + 2]), p10(e[2 * 4 + 1]);
    EXPECT_NEAR(mid.x, (p01.x + p10.x) / 2, 1e-5f);
    EXPECT_NEAR(mid.y, (p01.y + p10.y) / 2, 1e-5f);
    EXPECT_NEAR(mid.z, (p01.z + p10.z) / 2, 1e-5f);
    // (1, 1): within 1e-4 of a cell width of corner 2.
    const Vec3f c2 = s.GetLocalCoordFromPatchIdAndUV(nullptr, 0, Vec2f(1, 1));
    EXPECT_LT((c2 - s.GetVertex(15)).GetNorm(), 2e-4f);
    // Coordinates below 0 and NaN both act as 0 here, which gives corner 0 exactly.
    EXPECT_EQ(s.GetLocalCoordFromPatchIdAndUV(nullptr, 0, Vec2f(-3, std::nanf(""))), s.GetVertex(0));
    EXPECT_EQ(s.GetLocalCoordFromPatchIdAndUV(nullptr, 7, Vec2f(0, 0)), Vec3f(0, 0, 0));
}

TEST_F(ColSurfaceCacheTest, WithoutTheCacheTheLocalPointIsStillFound) {
    // The pointer is cleared as well as deleted, so that the surface sees there is no cache and
    // TearDown's delete acts on null.
    delete gData.ColSurfaceCache;
    gData.ColSurfaceCache = nullptr;
    Surface_Z s;
    Load(s, Grid(1, 1, 3.0f));
    EXPECT_EQ(s.GetCollisionPtr(0), nullptr);
    const Vec3f p = s.GetLocalCoordFromPatchIdAndUV(nullptr, 0, Vec2f(0.5f, 0.25f));
    // On a flat patch of side 3 the point is simply 3 * 0.5 = 1.5 and 3 * 0.25 = 0.75.
    EXPECT_NEAR(p.x, 1.5f, 1e-5f);
    EXPECT_NEAR(p.z, 0.75f, 1e-5f);
}

TEST_F(ColSurfaceCacheTest, CleanFreesExactlyItsSlotsAndIsNeverTouchedAgain) {
    Surface_Z a, b;
    Load(a, Grid(2, 1, 3.0f));
    Load(b, Grid(60, 1, 1.0f));
    a.GetCollisionPtr(0);  // slot 49
    b.GetCollisionPtr(0);  // slot 48
    a.GetCollisionPtr(1);  // slot 47
    a.Clean();
    EXPECT_EQ(a.GetNbPatches(), 0);
    // Slots 49 and 47 are entries 50 and 48. Entry 49 lies between them and belongs to the other
    // surface, so it must survive.
    EXPECT_EQ(Cache().GetElement(50).State.PatchId, 0xFFFF);
    EXPECT_EQ(Cache().GetElement(48).State.PatchId, 0xFFFF);
    EXPECT_EQ(Cache().GetElement(49).State.PatchId, 0);
    EXPECT_EQ(Cache().GetElement(49).State.Owner, &b);
    EXPECT_EQ(b.GetPatch(0).ColCacheSlot, 48);
    // The other surface goes round the whole cache: the freed entries are reused, nothing reaches
    // the cleaned surface (whose patches are gone).
    for (u16 p = 1; p < 60; ++p) ASSERT_NE(b.GetCollisionPtr(p), nullptr);
    for (u16 e = 1; e <= 50; ++e) EXPECT_EQ(Cache().GetElement(e).State.Owner, &b);
    // The destructor releases the remaining entries.
    {
        // The cache is full at this point, so c takes over one of b's entries. Leaving the scope
        // frees it, and exactly one free entry remains.
        Surface_Z c;
        Load(c, Grid(1, 1, 1.0f));
        c.GetCollisionPtr(0);
    }
    u32 free = 0;
    for (u16 e = 1; e <= 50; ++e) free += Cache().GetElement(e).State.PatchId == 0xFFFF;
    EXPECT_EQ(free, 1u);
}
