// Occluder_Z: the view fans, the wall collection, the sweep, the queries and the loading.
#include <algorithm>
#include <array>
#include <random>

#include "Tests/Engine/World/OccluderFixture.h"

namespace {

// Copies the Count distinct points only. The closing copy of the apex at Points[Count] stays out,
// so the size of the result can be compared with Count.
std::vector<Vec2f> Outline(const OccludedFrustum_Z& f) { return std::vector<Vec2f>(f.Points, f.Points + f.Count); }

// The tolerance applies to each axis on its own, not to the distance. A NaN coordinate makes the
// result false, so it cannot pass as a match.
bool Near(const Vec2f& a, const Vec2f& b, float tol = 1e-4f) {
    return std::fabs(a.x - b.x) <= tol && std::fabs(a.y - b.y) <= tol;
}

}  // namespace

TEST_F(OccluderTest, TheCameraPassBuildsTheThreeAndFivePointFansInTheirOrders) {
    // One zone whose edges are neither walls nor portals: the pass gives the fan back whole.
    OccluderLevel level;
    level.AddRect(-500, -500, 500, 500);
    for (int e = 0; e < 4; ++e) level.SetKind(0, e, 0);
    Occluder_Z* occ = Make(level);
    ASSERT_TRUE(occ->IsActive());
    // Far corners 0 to 3: upper left, lower left, lower right, upper right. The fans take them as
    // (c2, c1), (c3, c2, c1, c0) up and (c2, c3, c0, c1) down, reversed when the camera frame
    // turns them against the plan's sides (right = up x dir, as here); a mirrored frame (left
    // and right corners exchanged) keeps them as they are.
    const struct Case {
        float targetY;
        bool mirrored;
        std::vector<int> corners;  // far corners, in fan order
    } cases[] = {{0.0f, false, {1, 2}}, {4.0f, false, {0, 1, 2, 3}}, {-4.0f, false, {1, 0, 3, 2}},
                 {0.0f, true, {2, 1}},  {4.0f, true, {3, 2, 1, 0}},  {-4.0f, true, {2, 3, 0, 1}}};
    // The three target heights give a level view, one tilted up and one tilted down. A level view
    // uses the two lower far corners and a tilted one all four. Looking along (0, 4, 10) must give
    // 0, 1, 2, 3, the reverse of the order the mirrored frame keeps for the same view.
    for (const Case& c : cases) {
        Node_Z* n = nullptr;
        Camera_Z* cam = NewCamera("CAM", Vec3f(0, 0, 0), Vec3f(0, c.targetY, 10), &n);
        Show(n).UpdateFrustrum();
        if (c.mirrored) {
            // Corners 4 to 7 are the far corners 0 to 3, so exchanging 4 with 7 and 5 with 6
            // trades left for right at both heights. It comes after UpdateFrustrum so that the
            // current corners are the ones exchanged.
            std::swap(cam->Frustrum.Corners[4], cam->Frustrum.Corners[7]);
            std::swap(cam->Frustrum.Corners[5], cam->Frustrum.Corners[6]);
        }
        OccludedFrustum_Z out;
        // Zone z answers through bit z + 2, so a single zone needs three bits. A clear bit means
        // visible.
        BitArray_Z zones(3);
        const f32 far = occ->Occlusion(Camera_ZHdl(cam->GetHandle()), out, zones);
        EXPECT_FLOAT_EQ(far, cam->GetFarClip()) << c.targetY;

        // The apex is Points[0], hence the extra point here and the i + 1 below. A plan point
        // takes the x and z of its corner and drops the height.
        ASSERT_EQ(out.Count, s32(c.corners.size()) + 1) << c.targetY;
        for (size_t i = 0; i < c.corners.size(); ++i) {
            const Vec3f& k = cam->Frustrum.Corners[4 + c.corners[i]];
            EXPECT_TRUE(Near(out.Points[i + 1], Vec2f(k.x, k.z))) << c.targetY << " point " << i + 1;
        }
        EXPECT_FALSE(zones.GetBit(2));
        EXPECT_FALSE(zones.GetBit(0));
    }
}

// A reflex point lies nearer the apex than the chord between its neighbours. In the second case
// (0, 5) sits below the chord from (-5, 10) to (5, 10), which passes x = 0 at 10, so it goes. In
// the first case (0, 12) lies beyond the same chord and stays.
TEST_F(OccluderTest, TheConvexityFixRemovesAtMostOneReflexPoint) {
    const struct Case {
        std::vector<Vec2f> points;
        s32 count;
        s32 removed;  // index of the removed point, -1 none
    } cases[] = {
        {{{0, 0}, {-5, 10}, {0, 12}, {5, 10}}, 4, -1},          // convex: kept
        {{{0, 0}, {-5, 10}, {0, 5}, {5, 10}}, 3, 2},            // reflex middle point removed
        {{{0, 0}, {-5, 10}, {-2, 6}, {2, 6}, {5, 10}}, 4, 2},   // two reflex points: only the first goes
    };
    for (const Case& c : cases) {
        OccludedFrustum_Z f;
        Occluder_Z::MakeFan(f, Vec3f(0, 0, 0), Vec3f(0, 0, 1), c.points.data(), s32(c.points.size()));
        ASSERT_EQ(f.Count, c.count);
        std::vector<Vec2f> expect = c.points;
        // For the third case this leaves (0, 0), (-5, 10), (2, 6), (5, 10). The point (2, 6) still
        // dents the outline, which shows that the fix makes one removal and does not start again.
        if (c.removed >= 0) expect.erase(expect.begin() + c.removed);
        for (s32 i = 0; i < f.Count; ++i) EXPECT_TRUE(Near(f.Points[i], expect[size_t(i)])) << i;
        // The outline is closed by repeating the apex after the last point, and a removal has to
        // move that copy down with the count.
        EXPECT_TRUE(Near(f.Points[f.Count], f.Points[0]));
        // Parameters run from 0 at the first far point to 1 at the last one. They must be rebuilt
        // for the reduced point count, or the last one would not be 1 after a removal.
        EXPECT_EQ(f.Params[1], 0.0f);
        EXPECT_EQ(f.Params[f.Count - 1], 1.0f);
    }
}

TEST_F(OccluderTest, TheWalkKeepsFrontWallsAndSkipsBackFacesAndLowWalls) {
    // The half angle of 0.05 keeps the view off the side walls at x = 0 and x = 10: even at z = 70
    // it reaches only about 3.5 to each side of x = 5. Only the walls across the view can then be
    // collected.
    const OccludedFrustum_Z fan = Fan(Vec2f(5, 1), 0.0f, 0.05f, 100.0f);
    struct Case {
        const char* what;
        // Height of the far wall's two corners. The cases show that the height needed depends on
        // the distance: 1 is too low at z = 20 but enough at z = 70, while 3 is enough at z = 20.
        float height;
        float farZ;
        bool backWall;  // B's near side is also a wall, seen from its back
        uint16_t flagsB;
        std::vector<std::array<float, 4>> kept;  // first end, second end
    };
    const Case cases[] = {
        {"front wall", 10.0f, 20.0f, false, 0, {{0, 20, 10, 20}}},
        {"back face ignored", 10.0f, 20.0f, true, 0, {{0, 20, 10, 20}}},
        {"low wall near", 1.0f, 20.0f, false, 0, {}},
        {"high enough", 3.0f, 20.0f, false, 0, {{0, 20, 10, 20}}},
        {"low wall far", 1.0f, 70.0f, false, 0, {{0, 70, 10, 70}}},
        {"portal into an opaque zone", 10.0f, 20.0f, false, OCCLUDER_ZONE_OPAQUE, {{0, 10, 10, 10}, {0, 20, 10, 20}}},
    };
    for (const Case& c : cases) {
        OccluderLevel level;
        level.AddRect(0, 0, 10, 10, c.backWall ? OCCLUDER_ZONE_KEEP_CORNERS : 0);
        // Zone B reuses the first room's corners at z = 10 instead of adding its own, which makes
        // the shared edge a link between the two zones.
        const int a = level.Find(0, 10), b = level.Find(10, 10);
        const int cc = level.AddCorner(10, c.farZ, c.height), d = level.AddCorner(0, c.farZ, c.height);
        const int zb = level.AddZone({a, d, cc, b}, c.flagsB);
        if (c.backWall) {
            // Build comes before the loop because the loop searches level.Sides for B's side that
            // faces zone 0. Only that side becomes a wall; the first room's side of the same edge
            // is left alone, so the walk still passes from zone 0 into B and meets the wall from
            // behind.
            level.Build();
            for (const auto& s : level.Sides)
                if (s.Zone == zb && s.Neighbour == 0) level.SetKind(zb, s.Edge, OCCLUDER_EDGE_WALL);
        }
        Occluder_Z* occ = Make(level);
        ASSERT_TRUE(occ->IsActive()) << c.what;
        OccludeSeg_Z store[Occluder_Z::MaxSegments];
        OccludeSeg_Z* cursor = store;
        // The walk starts in zone 0, writes the walls it keeps from store onwards and moves the
        // cursor past the last one, so the range from store to cursor is the result. An untouched
        // cursor means that no wall was kept.
        occ->GetFrustrumOccludeSegment(fan, 0, &cursor);
        std::vector<std::array<float, 4>> got;
        for (OccludeSeg_Z* s = store; s < cursor; ++s) got.push_back({s->P0.x, s->P0.y, s->P1.x, s->P1.y});
        std::vector<std::array<float, 4>> want = c.kept;
        // Walls are stored from their second end (clockwise walk, reversed).
        auto norm = [](std::vector<std::array<float, 4>>& v) {
            // Puts the smaller end first in each wall and then sorts the walls, so neither the
            // direction of a wall nor the order of the walk decides the comparison.
            for (auto& w : v)
                if (std::make_pair(w[0], w[1]) > std::make_pair(w[2], w[3])) std::swap(w[0], w[2]), std::swap(w[1], w[3]);
            std::sort(v.begin(), v.end());
        };
        norm(got);
        norm(want);
        EXPECT_EQ(got, want) << c.what;
        // The reached zones are indexed by the zone number itself, without the offset of 2 the
        // visibility bits have. B counts as reached even when its far wall is too low to be kept,
        // and also when it is opaque.
        EXPECT_TRUE(occ->GetReachedZones().GetBit(1)) << c.what;
    }
}

TEST_F(OccluderTest, WithoutWallsOrWithTooManyTheFanStaysWholeAndEveryReachedZoneIsVisible) {
    // 40 x 40 rooms of 1 unit, half the inner doors walled: far more than 512 facing walls.
    OccluderLevel many = OccluderLevel::Rooms2D(50, 50, 1.0f, 0.8, 7);
    many.GridSize = 50;
    OccluderLevel none;
    none.AddRect(0, 0, 50, 50);
    // With no edge a wall the walk collects nothing, which must give the same whole fan as the
    // level that overflows the segment store.
    for (int e = 0; e < 4; ++e) none.SetKind(0, e, 0);
    for (OccluderLevel* level : {&many, &none}) {
        Occluder_Z* occ = Make(*level);
        ASSERT_TRUE(occ->IsActive());
        const OccludedFrustum_Z fan = Fan(Vec2f(25.5f, 0.5f), 0.0f, 1.2f, 70.0f);
        s32 zone;
        ASSERT_TRUE(occ->GetZone(Vec3f(25.5f, 0, 0.5f), zone));
        BitArray_Z zones(occ->GetNbZones() + 2);
        // Each zone starts as hidden, so a bit found clear afterwards was cleared by the pass. Bit
        // 0 is cleared by hand as the pass expects no zone there.
        zones.SetAllBits();
        zones.ClearBit(0);
        OccludedFrustum_Z out;
        const f32 far = occ->Occlusion(out, zones, fan, zone, Vec3f(0, 0, 1));
        EXPECT_EQ(far, occ->GetFarClip());
        // On overflow the count stops at MaxSegments, the size of the store, and the pass gives up
        // clipping instead of using a partial set of walls. Walls left out of such a set could
        // make the outline depend on the order of the walk.
        EXPECT_EQ(occ->GetNbCollected(), level == &many ? Occluder_Z::MaxSegments : 0);
        EXPECT_EQ(Outline(out).size(), size_t(3));
        for (s32 i = 0; i < 3; ++i) EXPECT_TRUE(Near(out.Points[i], fan.Points[i]));
        s32 reached = 0;
        for (s32 z = 0; z < occ->GetNbZones(); ++z) {
            // The visibility bits must be the exact opposite of the reached set: a reached zone is
            // clear and a zone the walk did not enter keeps its set bit.
            EXPECT_EQ(zones.GetBit(z + 2) == 0, occ->GetReachedZones().GetBit(z) != 0) << z;
            reached += occ->GetReachedZones().GetBit(z) ? 1 : 0;
        }
        // Without this the comparison above could pass on a walk that reached nothing.
        EXPECT_GT(reached, 0);
        // Bit 1 belongs to no zone, so it must come back as it was set.
        EXPECT_TRUE(zones.GetBit(1));
    }
}

TEST_F(OccluderTest, OverlappingWallsGiveAStepAtTheNearerWallsStartWhateverTheirOrder) {
    Occluder_Z* occ = MakeTwoRooms();
    // At a half angle of 0.9 the view is about 50 wide to each side at z = 40 and 25 at z = 20.
    // The far wall therefore spans the view, and the near wall covers the right half up to the
    // side.
    const OccludedFrustum_Z fan = Fan(Vec2f(0, 0), 0.0f, 0.9f, 100.0f);
    // Far wall across the view at z = 40, a nearer one from x = 0 to the right at z = 20, a third
    // short one ahead of the far wall on the left.
    const std::vector<OccludeSeg_Z> walls = {
        {{-80, 40}, {80, 40}, 0, 0}, {{0, 20}, {60, 20}, 0, 0}, {{-30, 30}, {-20, 30}, 0, 0}};
    std::vector<Vec2f> first;
    std::mt19937 rng(3);
    // The seed is fixed, so the same twelve orders are tried on each execution. The first run
    // checks the shape and the others must repeat its points.
    for (int run = 0; run < 12; ++run) {
        std::vector<OccludeSeg_Z> segs = walls;
        std::shuffle(segs.begin(), segs.end(), rng);
        OccludeSeg_Z store[16];
        // Each run sweeps a fresh copy, so anything the sweep does to its buffer cannot carry over
        // into the next run.
        std::copy(segs.begin(), segs.end(), store);
        OccludedFrustum_Z out;
        const f32 d = occ->GetOccludedFrustrum(out, fan, store, s32(segs.size()));
        std::vector<Vec2f> got = Outline(out);
        if (run == 0) {
            first = got;
            // The step: the far wall's point straight ahead, then the near wall's start.
            auto it = std::find_if(got.begin(), got.end(), [](const Vec2f& p) { return Near(p, Vec2f(0, 40), 1e-3f); });
            ASSERT_NE(it, got.end());
            ASSERT_NE(it + 1, got.end());
            // Both points lie on the ray straight ahead, so the outline drops along that ray from
            // z = 40 to z = 20 without any slanted edge between the walls.
            EXPECT_TRUE(Near(*(it + 1), Vec2f(0, 20), 1e-3f));
            f32 farthest = 0;
            for (const Vec2f& p : got) farthest = std::max(farthest, p.y);
            // The returned extent is the greatest depth plus a margin of 1, here 41 for the far
            // wall at 40.
            EXPECT_NEAR(d, 1.0f + farthest, 1e-3f);
            EXPECT_NEAR(farthest, 40.0f, 1e-3f);
        } else {
            ASSERT_EQ(got.size(), first.size()) << run;
            for (size_t i = 0; i < got.size(); ++i) EXPECT_TRUE(Near(got[i], first[i], 1e-5f)) << run << " " << i;
        }
    }
}

TEST_F(OccluderTest, TheOutlineStopsAtNinetySixPoints) {
    Occluder_Z* occ = MakeTwoRooms();
    const OccludedFrustum_Z fan = Fan(Vec2f(0, 0), 0.0f, 0.9f, 100.0f);
    // A saw of 200 short walls at alternating depths.
    std::vector<OccludeSeg_Z> store(200 + 8);
    // Wall 0 spans x = -100 to -99 at z = 40, wall 1 spans -99 to -98 at z = 30, and so on. About
    // 38 of the nearer walls lie inside the view, each with a jump in depth at both ends, which
    // asks for far more than 96 points.
    for (int i = 0; i < 200; ++i) {
        const float x0 = -100 + i, z = i % 2 ? 30.0f : 40.0f;
        store[size_t(i)] = {{x0, z}, {x0 + 1.0f, z}, 0, 0};
    }
    OccludedFrustum_Z out;
    occ->GetOccludedFrustrum(out, fan, store.data(), 200);
    EXPECT_EQ(out.Count, 96);
    // The closing copy sits after the 96 points, so the Points array needs room for 97.
    EXPECT_TRUE(Near(out.Points[96], out.Points[0]));
    // Stopping early must not disturb the order: the parameters still may not fall from one far
    // point to the next, apart from rounding.
    for (s32 i = 2; i < out.Count - 1; ++i) EXPECT_GE(out.Params[i], out.Params[i - 1] - 1e-5f);
}

TEST_F(OccluderTest, ThePassReturnsTheFarthestExtentOverTheViewsSlope) {
    OccluderLevel level = TwoRooms();
    Occluder_Z* occ = Make(level);
    const OccludedFrustum_Z fan = Fan(Vec2f(5, 1), 0.0f, 0.3f, 100.0f);
    for (float slope : {0.0f, 0.3f, -0.6f}) {
        // The direction is normalised, so sqrt(1 - dir.y * dir.y) is its horizontal length. A plan
        // distance divided by it becomes a distance along the tilted view.
        const Vec3f dir = Vec3f(0, slope, 1) * (1.0f / std::sqrt(1 + slope * slope));
        BitArray_Z zones(4);
        zones.SetAllBits();
        zones.ClearBit(0);
        OccludedFrustum_Z out;
        const f32 f = occ->Occlusion(out, zones, fan, 0, dir);
        EXPECT_EQ(out.Clipped, 1);
        f32 farthest = 0;
        for (s32 i = 1; i < out.Count; ++i) farthest = std::max(farthest, out.Points[i].y - 1.0f);
        // The far wall is at z = 20 and the apex at z = 1. A slope of 0 then gives 1 + 19 = 20, a
        // slope of 0.3 about 20.9 and a slope of -0.6 about 23.3.
        EXPECT_NEAR(farthest, 19.0f, 1e-3f);
        EXPECT_NEAR(f, (1 + farthest) / std::sqrt(1 - dir.y * dir.y), 1e-3f) << slope;
        // Both rooms are seen.
        EXPECT_FALSE(zones.GetBit(2));
        EXPECT_FALSE(zones.GetBit(3));
        EXPECT_TRUE(zones.GetBit(1));
    }
    // A vertical view keeps the far clip.
    BitArray_Z zones(4);
    // Looking straight up, the horizontal length is 0 and the division has no finite result, which
    // is why this view needs an answer of its own.
    OccludedFrustum_Z out;
    EXPECT_EQ(occ->Occlusion(out, zones, fan, 0, Vec3f(0, 1, 0)), occ->GetFarClip());
}

TEST_F(OccluderTest, ACameraOutsideEveryZoneOrADegenerateFan) {
    Occluder_Z* occ = MakeTwoRooms();
    Node_Z* n = nullptr;
    // The camera stands at (50, 50) in the plan, outside both rooms, so there is no zone for the
    // walk to start from and the pass answers -1.
    Camera_Z* cam = NewCamera("CAM", Vec3f(50, 0, 50), Vec3f(50, 0, 60), &n);
    Show(n).UpdateFrustrum();
    OccludedFrustum_Z out;
    BitArray_Z zones(4);
    zones.ClearAllBits();
    EXPECT_EQ(occ->Occlusion(Camera_ZHdl(cam->GetHandle()), out, zones), -1.0f);
    EXPECT_EQ(out.Clipped, 0);
    // The camera keeps its whole frustum.
    cam->DoOcclusion(Occluder_ZHdl(occ->GetHandle()));
    EXPECT_FALSE(cam->GetOccluder().IsValid());
    EXPECT_FLOAT_EQ(cam->GetOccludedFarClip(), cam->GetFarClip());
    // A fan turned inside out: 0 and every zone visible.
    OccludedFrustum_Z fan = Fan(Vec2f(5, 1), 0.0f, 0.3f, 50.0f);
    // Exchanging the two far points puts the left side on the right. The answer is then 0 rather
    // than -1, and the search below also covers bits 0 and 1, so the whole array has to be
    // cleared.
    std::swap(fan.Points[1], fan.Points[2]);
    zones.SetAllBits();
    EXPECT_EQ(occ->Occlusion(out, zones, fan, 0, Vec3f(0, 0, 1)), 0.0f);
    EXPECT_EQ(zones.FindFirstBit(true, 0), -1);
}

// The sides of this fan are the lines |x| = z. At z = 5, x = -4.9 is inside and x = -6 is not. A
// point past the far edge but between the sides, such as (0, 10.5), is outside and still gets its
// sector, while points beside or behind the view get -1.
TEST_F(OccluderTest, PointSectorsOnATableOfPoints) {
    const OccludedFrustum_Z fan = Fan(Vec2f(0, 0), 0.0f, 0.7853982f, 10.0f);  // apex, (-10,10), (10,10)
    const struct Case {
        Vec2f p;
        bool inside;
        int sector;
    } cases[] = {
        {{0, 5}, true, 1},  {{-4.9f, 5}, true, 1}, {{0, 9.99f}, true, 1}, {{0, 10.5f}, false, 1},
        {{-6, 5}, false, -1}, {{6, 5}, false, -1}, {{0, -1}, false, -1}, {{0, 0}, false, -1},
        {{NAN, 2}, false, -1},
    };
    for (const Case& c : cases) {
        // The starting value 99 is no valid answer, so a path that forgets to write the sector is
        // caught.
        int sector = 99;
        EXPECT_EQ(Occluder_Z::IsPtInFrs(fan, c.p, sector), c.inside) << c.p.x << "," << c.p.y;
        EXPECT_EQ(sector, c.sector) << c.p.x << "," << c.p.y;
    }
    // A stepped outline: each far edge has its own sector.
    OccludedFrustum_Z out = fan;
    Occluder_Z* occ = MakeTwoRooms();
    // The left half is closed at z = 8 and the right half at z = 4. A depth of 7.5 is therefore in
    // front of the wall at x = -1 and behind it at x = 1.
    OccludeSeg_Z store[8] = {{{-20, 8}, {0, 8}, 0, 0}, {{0, 4}, {20, 4}, 0, 0}};
    occ->GetOccludedFrustrum(out, fan, store, 2);
    int sector;
    EXPECT_TRUE(Occluder_Z::IsPtInFrs(out, Vec2f(-1, 7.5f), sector));
    const int left = sector;
    EXPECT_FALSE(Occluder_Z::IsPtInFrs(out, Vec2f(1, 7.5f), sector));
    EXPECT_GT(sector, left);
    EXPECT_TRUE(Occluder_Z::IsPtInFrs(out, Vec2f(1, 3.5f), sector));
}

TEST_F(OccluderTest, StaleParametersNeverLoopTheSearch) {
    OccludedFrustum_Z f = Fan(Vec2f(0, 0), 0.0f, 0.7853982f, 10.0f);
    Occluder_Z* occ = MakeTwoRooms();
    OccludeSeg_Z store[8] = {{{-20, 8}, {0, 8}, 0, 0}, {{0, 4}, {20, 4}, 0, 0}};
    OccludedFrustum_Z out;
    occ->GetOccludedFrustrum(out, f, store, 2);
    // The steps must really be present: with fewer than five points there would be too few inner
    // parameters to spoil.
    ASSERT_GE(out.Count, 5);
    const struct Case {
        std::vector<float> params;
    } cases[] = {{{0, 0, 0.9f, 0.1f, 0.5f, 1}}, {{0, 0, NAN, NAN, NAN, 1}}, {{0, 0, 2, -1, 3, 1}}};
    // The parameters are falling, NaN or outside 0 to 1. Only termination and a consistent answer
    // are asked for: inside goes with a sector of at least 1, outside with -1 or a sector. Which
    // sector is found is left open.
    for (const Case& c : cases) {
        OccludedFrustum_Z g = out;
        for (s32 i = 0; i < g.Count && i < s32(c.params.size()); ++i) g.Params[i] = c.params[size_t(i)];
        // The tables have six values and Count may differ, so the closing 1 is put back at the
        // index of the last far point.
        g.Params[g.Count - 1] = 1;
        for (float x = -9; x <= 9; x += 0.5f) {
            int sector;
            const bool in = Occluder_Z::IsPtInFrs(g, Vec2f(x, 2), sector);
            if (in) EXPECT_GE(sector, 1);
            else EXPECT_TRUE(sector == -1 || sector >= 1);
        }
    }
}

TEST_F(OccluderTest, RectanglesAndSpheres) {
    // The apex is (5, 5), the far edge lies at z = 25 and the view is about 10.9 wide to each side
    // there. The positions below are chosen against these limits.
    const OccludedFrustum_Z fan = Fan(Vec2f(5, 5), 0.0f, 0.5f, 20.0f);
    // The cell holding the apex is never hidden, even when no corner is inside.
    EXPECT_FALSE(Occluder_Z::IsOccludedRect(fan, Vec2f(4.9f, 4.9f), Vec2f(5.1f, 5.1f)));
    EXPECT_FALSE(Occluder_Z::IsOccludedRect(fan, Vec2f(0, 0), Vec2f(10, 10)));
    // Behind the camera, beside the view, and ahead inside it.
    EXPECT_TRUE(Occluder_Z::IsOccludedRect(fan, Vec2f(3, -5), Vec2f(7, 0)));
    EXPECT_TRUE(Occluder_Z::IsOccludedRect(fan, Vec2f(30, 10), Vec2f(40, 20)));
    EXPECT_FALSE(Occluder_Z::IsOccludedRect(fan, Vec2f(4, 14), Vec2f(6, 16)));
    // A rectangle across the view with no corner inside.
    EXPECT_FALSE(Occluder_Z::IsOccludedRect(fan, Vec2f(-100, 10), Vec2f(100, 11)));
    // Spheres: around the camera, beyond both sides' tangents, embracing the view, ahead.
    for (float r : {0.5f, 3.0f, 100.0f}) EXPECT_FALSE(Occluder_Z::IsOccludedSphere(fan, Sphere_Z(Vec3f(5, 0, 5), r))) << r;
    EXPECT_TRUE(Occluder_Z::IsOccludedSphere(fan, Sphere_Z(Vec3f(-20, 0, 5), 2.0f)));
    EXPECT_TRUE(Occluder_Z::IsOccludedSphere(fan, Sphere_Z(Vec3f(5, 0, -10), 3.0f)));
    // The centre is 15 past the far edge, but the radius of 30 reaches back to z = 10, so a test
    // of the centre alone would hide it wrongly.
    EXPECT_FALSE(Occluder_Z::IsOccludedSphere(fan, Sphere_Z(Vec3f(5, 0, 40), 30.0f)));
    EXPECT_FALSE(Occluder_Z::IsOccludedSphere(fan, Sphere_Z(Vec3f(5, 0, 15), 0.5f)));
    // Past the far edge but touching it.
    EXPECT_FALSE(Occluder_Z::IsOccludedSphere(fan, Sphere_Z(Vec3f(5, 0, 25.5f), 1.0f)));
    // This sphere reaches back to z = 26, one unit short of the edge, while the one before it
    // reaches z = 24.5 and overlaps.
    EXPECT_TRUE(Occluder_Z::IsOccludedSphere(fan, Sphere_Z(Vec3f(5, 0, 27.0f), 1.0f)));
}

// The reference is brute force: a point is seen when the straight line from the apex to it crosses
// no wall. The test is one-sided, since a hidden point may be reported visible but a seen one may
// not be reported hidden.
TEST_F(OccluderTest, OnRandomLevelsNothingARayMarchSeesIsReportedHidden) {
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> u(0, 1);
    int checked = 0, hiddenSeen = 0;
    for (int levelRun = 0; levelRun < 6; ++levelRun) {
        OccluderLevel level = OccluderLevel::Rooms2D(8, 8, 10.0f, 0.45, uint32_t(100 + levelRun));
        const auto walls = LevelWalls(level);
        Occluder_Z* occ = Make(level);
        ASSERT_TRUE(occ->IsActive());
        for (int cam = 0; cam < 8; ++cam) {
            const Vec2f apex(5 + 70 * u(rng), 5 + 70 * u(rng));
            const float angle = 6.2831853f * u(rng), half = 0.2f + 0.5f * u(rng), depth = 30 + 60 * u(rng);
            const OccludedFrustum_Z fan = Fan(apex, angle, half, depth);
            s32 zone;
            ASSERT_TRUE(occ->GetZone(Vec3f(apex.x, 0, apex.y), zone));
            BitArray_Z zones(occ->GetNbZones() + 2);
            zones.SetAllBits();
            zones.ClearBit(0);
            OccludedFrustum_Z out;
            const f32 f = occ->Occlusion(out, zones, fan, zone, Vec3f(std::sin(angle), 0, std::cos(angle)));
            ASSERT_GT(f, 0.0f);
            for (int k = 0; k < 1500; ++k) {
                // The samples reach 2 units beyond the 80 x 80 level on each side, so points
                // outside all zones are tried too.
                const Vec2f q(-2 + 84 * u(rng), -2 + 84 * u(rng));
                int sector;
                if (!Occluder_Z::IsPtInFrs(fan, q, sector)) continue;
                // Away from the fan's boundary and from every wall by the band.
                bool nearEdge = false;
                for (s32 i = 0; i < fan.Count; ++i)
                    nearEdge |= SegDist(q.x, q.y, fan.Points[i].x, fan.Points[i].y, fan.Points[i + 1].x, fan.Points[i + 1].y) < 1e-3;
                for (const auto& w : walls) nearEdge |= SegDist(q.x, q.y, w[0], w[1], w[2], w[3]) < 1e-3;
                if (nearEdge) continue;
                bool seen = true;
                for (const auto& w : walls)
                    if (Crosses(apex.x, apex.y, q.x, q.y, w[0], w[1], w[2], w[3])) seen = false;
                // The box and the sphere reach 1e-3 from the point, in line with the band skipped
                // above, where rounding could decide either way.
                const bool rectHidden = Occluder_Z::IsOccludedRect(out, q - Vec2f(1e-3f, 1e-3f), q + Vec2f(1e-3f, 1e-3f));
                const bool sphereHidden = Occluder_Z::IsOccludedSphere(out, Sphere_Z(Vec3f(q.x, 0, q.y), 1e-3f));
                // Hidden points are only counted. Calling one visible costs drawing time but is
                // not an error.
                if (!seen) {
                    hiddenSeen += rectHidden ? 1 : 0;
                    continue;
                }
                ++checked;
                EXPECT_FALSE(rectHidden) << levelRun << " " << cam << " " << q.x << "," << q.y;
                EXPECT_FALSE(sphereHidden) << levelRun << " " << cam << " " << q.x << "," << q.y;
                s32 qz;
                // A seen point makes its whole zone visible, so the bit of that zone must be
                // clear. Points outside the level have no zone to check.
                if (occ->GetZone(Vec3f(q.x, 0, q.y), qz)) {
                    EXPECT_FALSE(zones.GetBit(qz + 2)) << "zone " << qz;
                }
            }
        }
    }
    // Both totals guard against an empty success, such as when nearly all samples are skipped or
    // the outline hides nothing.
    EXPECT_GT(checked, 1000);
    // The region is not the whole fan: walls do hide.
    EXPECT_GT(hiddenSeen, 100);
}

TEST_F(OccluderTest, CutOrOverlongTailsAreRefused) {
    OccluderLevel level = TwoRooms();
    level.Table = {0, 2, 2, 3, 1, 2};
    level.Trailing = 5;
    const std::vector<uint8_t> bytes = level.Bytes();
    {
        bool failed = true;
        Occluder_Z* occ = LoadBytes(bytes, &failed);
        EXPECT_FALSE(failed);
        EXPECT_TRUE(occ->IsActive());
        EXPECT_EQ(occ->GetZoneListTable().GetSize(), 6);
    }
    const size_t tail = level.Offsets["table"];
    // Each shorter length from the start of the table up to one byte before the end is loaded, so
    // a cut inside a number is covered as well as one between two numbers.
    for (size_t cut = tail; cut < bytes.size(); ++cut) {
        AssertCapture capture;
        bool failed = false;
        Occluder_Z* occ = LoadBytes(std::vector<uint8_t>(bytes.begin(), bytes.begin() + long(cut)), &failed);
        EXPECT_TRUE(failed) << cut;
        EXPECT_FALSE(occ->IsActive()) << cut;
        EXPECT_FALSE(capture.records.empty()) << cut;
        OccludedFrustum_Z out;
        BitArray_Z zones(4);
        // After a refused load the pass can still be called. It answers 0 or less, which callers
        // take as no usable result.
        EXPECT_LE(occ->Occlusion(out, zones, Fan(Vec2f(5, 1), 0, 0.3f, 50), 0, Vec3f(0, 0, 1)), 0.0f);
    }
    // The table holds six values, so 7 is the smallest count that is too large, and the biggest
    // one would overflow a size computed in 32 bits.
    for (uint32_t n : {0xFFFFFFFFu, 7u, 1000u}) {
        AssertCapture capture;
        bool failed = false;
        Occluder_Z* occ = LoadBytes(Patched(bytes, tail, n, 32), &failed);
        EXPECT_TRUE(failed) << n;
        EXPECT_FALSE(occ->IsActive());
    }
    AssertCapture capture;
    bool failed = false;
    LoadBytes(Patched(bytes, level.Offsets["trailing"], 6, 32), &failed);
    EXPECT_TRUE(failed);
}

TEST_F(OccluderTest, BadZonesLeaveTheOccluderInactive) {
    OccluderLevel level = TwoRooms();
    const std::vector<uint8_t> bytes = level.Bytes();
    // The 4 skips the count in front of the records. A zone record takes 16 bytes, so the same
    // field of the second zone lies at 16 + 8.
    const size_t zones = level.Offsets["zones"] + 4;
    const size_t links = level.Offsets["links"] + 4;
    const struct Case {
        const char* what;
        size_t offset;
        uint32_t value;
    } cases[] = {
        {"first link past the links", zones + 8, 2},
        {"neighbour past the zones", links + 8, 2},
        {"second zone's links past the array", zones + 16 + 8, 5},
    };
    for (const Case& c : cases) {
        AssertCapture capture;
        bool failed = true;
        Occluder_Z* occ = LoadBytes(Patched(bytes, c.offset, c.value, 16), &failed);
        // The block has its full length and reads to the end, so the load itself succeeds. The bad
        // index only keeps the occluder inactive, and the assert records tell the two outcomes
        // apart from a good level.
        EXPECT_FALSE(failed) << c.what;
        EXPECT_FALSE(occ->IsActive()) << c.what;
        EXPECT_FALSE(capture.records.empty()) << c.what;
        BitArray_Z bits(4);
        bits.SetAllBits();
        OccludedFrustum_Z out;
        Node_Z* n = nullptr;
        Camera_Z* cam = NewCamera("CAM", Vec3f(5, 0, 1), Vec3f(5, 0, 10), &n);
        Show(n).UpdateFrustrum();
        // The camera stands inside the first room, so the -1 comes from the inactive occluder and
        // not from a missing zone. All bits are cleared, so nothing disappears because of bad
        // data.
        EXPECT_EQ(occ->Occlusion(Camera_ZHdl(cam->GetHandle()), out, bits), -1.0f) << c.what;
        EXPECT_EQ(bits.FindFirstBit(true, 0), -1) << c.what;
    }
    // A cut zone block fails the load as well.
    AssertCapture capture;
    bool failed = false;
    // The cut falls right after the count of the links, so links are announced and none follow.
    Occluder_Z* occ = LoadBytes(std::vector<uint8_t>(bytes.begin(), bytes.begin() + long(links)), &failed);
    EXPECT_TRUE(failed);
    EXPECT_FALSE(occ->IsActive());
}

TEST_F(OccluderTest, NodeZoneListsAreCheckedAtLoadAndAskedSafely) {
    OccluderLevel level = TwoRooms();
    // Lists at 1: {zone 0}, at 3: {zone 0, zone 1}, at 6: {} (empty), at 7: {zone number 1}.
    level.Table = {0, 1, 2, 2, 2, 3, 0, 1, 1};
    {
        AssertCapture capture;
        Occluder_Z* occ = Make(level);
        EXPECT_TRUE(capture.records.empty());
        BitArray_Z bits(4);
        bits.ClearAllBits();
        bits.SetBit(1);
        bits.SetBit(2);  // zone 0 hidden
        const struct Case {
            u32 index;
            bool hidden;
        } cases[] = {{0, false}, {1, true}, {3, false}, {6, true}, {7, true}, {9, false}, {100, false}, {8, false}};
        // A list is hidden when each of its bits is set, so the empty list at 6 is hidden and the
        // list at 3 is saved by the clear bit 3. Index 0 means no list. At 8 the value 1 announces
        // an entry past the end of the table, which counts as visible, as do 9 and 100.
        for (const Case& c : cases) EXPECT_EQ(occ->IsZoneListOccluded(c.index, bits), c.hidden) << c.index;
    }
    // The first table announces three entries and holds one; the second names bit 9 where two
    // zones only use bits up to 3. The occluder stays active, but its lists no longer hide
    // anything, even with all bits set.
    for (const std::vector<uint32_t>& bad : {std::vector<uint32_t>{0, 3, 2}, std::vector<uint32_t>{0, 1, 9}}) {
        level.Table = bad;
        AssertCapture capture;
        Occluder_Z* occ = Make(level);
        EXPECT_FALSE(capture.records.empty());
        EXPECT_TRUE(occ->IsActive());
        BitArray_Z bits(4);
        bits.SetAllBits();
        EXPECT_FALSE(occ->IsZoneListOccluded(1, bits));
    }
}
