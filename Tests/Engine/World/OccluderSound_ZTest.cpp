// Occluder_Z: the sound path through the portals, its limits, and the engine's sound host asking
// the occluder of the listener viewport's world.
#include <algorithm>
#include <numeric>
#include <random>
#include <set>

#include "Engine/Runtime/SoundHost_Z.h"
#include "Engine/Runtime/SoundManager_Z.h"
#include "Tests/Engine/World/OccluderFixture.h"

namespace {

Track_Z TrackAt(float distance, float outer = 1000.0f) {
    Track_Z t;
    // The distance is handed in, not worked out from positions, and the occlusion factor is the
    // portal path divided by it. Tests can therefore choose a distance that does not match the
    // geometry.
    t.Distance = distance;
    t.OuterDistance = outer;
    // These marks differ from the reset values of -1 and 1, so Untouched and Reset can tell a
    // track that was left alone from one that was cleared.
    t.OccZones[0] = 7;
    t.OccZones[1] = 8;
    t.OccZones[2] = 9;
    t.OccFactor = 3.0f;
    return t;
}

bool Untouched(const Track_Z& t) {
    return t.OccZones[0] == 7 && t.OccZones[1] == 8 && t.OccZones[2] == 9 && t.OccFactor == 3.0f;
}
bool Reset(const Track_Z& t) {
    return t.OccZones[0] == -1 && t.OccZones[1] == -1 && t.OccZones[2] == -1 && t.OccFactor == 1.0f;
}

// A rows x cols grid of rooms whose doors form a random spanning tree (every room reached by
// exactly one way).
OccluderLevel Maze(int rows, int cols, float size, uint32_t seed) {
    // This is Kruskal's method: the shared sides are visited in random order, a door stays where
    // it joins two separate groups of rooms, and the rest become walls. A 6 x 6 maze has 60 shared
    // sides, of which 35 stay doors and 25 are walled.
    OccluderLevel l;
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < cols; ++j) l.AddRect(j * size, i * size, (j + 1) * size, (i + 1) * size);
    // Sides is read right below, so the level has to be built first.
    l.Build();
    std::vector<OccluderLevel::Side> pairs;
    // A shared side is listed once from each of its two zones. Taking the one with the larger
    // neighbour keeps one of the pair and also drops outer walls, whose neighbour is negative.
    for (const auto& s : l.Sides)
        if (s.Neighbour > s.Zone) pairs.push_back(s);
    std::mt19937 rng(seed);
    std::shuffle(pairs.begin(), pairs.end(), rng);
    std::vector<int> parent(size_t(rows * cols));
    std::iota(parent.begin(), parent.end(), 0);
    // Finds the representative of a room's group, halving the chain of parents on the way so that
    // later searches are short.
    auto root = [&](int x) {
        while (parent[size_t(x)] != x) x = parent[size_t(x)] = parent[size_t(parent[size_t(x)])];
        return x;
    };
    const std::vector<OccluderLevel::Side> all = l.Sides;
    for (const auto& s : pairs) {
        const int a = root(s.Zone), b = root(s.Neighbour);
        // Different roots mean that no way between the two rooms exists yet, so this door is kept
        // and the groups are merged. Equal roots mean that a door here would close a loop.
        if (a != b) {
            parent[size_t(a)] = b;
            continue;
        }
        // Side kinds are set per zone and edge, so the wall has to be put on both zones' records
        // of the shared side.
        for (const auto& t : all)
            if ((t.Zone == s.Zone && t.Neighbour == s.Neighbour) || (t.Zone == s.Neighbour && t.Neighbour == s.Zone))
                l.SetKind(t.Zone, t.Edge, OCCLUDER_EDGE_WALL);
    }
    return l;
}

// The shortest path from source to listener through portal points (Dijkstra, in double): zones
// flagged opaque or soundless are never crossed, the listener's zone ends the path.
double ShortestPath(OccluderLevel& level, int zs, double sx, double sz, int zl, double lx, double lz) {
    level.Build();
    struct P {
        int a, b;
        double x, z;
    };
    std::vector<P> portals;
    for (const auto& s : level.Sides)
        if (s.Neighbour > s.Zone) portals.push_back({s.Zone, s.Neighbour, s.PortalX, s.PortalZ});
    const size_t n = portals.size();
    // Vertices: portals 0 .. n - 1, the listener n.
    std::vector<double> dist(n + 1, 1e300);
    auto borders = [&](const P& p, int z) { return p.a == z || p.b == z; };
    // The source's zone needs no crossing because all its portals are starting points. The flags
    // of the two end zones are not looked at, so a closed listener's zone can still be reached.
    auto passable = [&](int z) {
        return z != zl && z != zs && !(level.Rooms[size_t(z)].Flags & (OCCLUDER_ZONE_OPAQUE | OCCLUDER_ZONE_NO_SOUND));
    };
    using Item = std::pair<double, size_t>;
    // std::greater turns the queue into a smallest-first one, which Dijkstra needs.
    std::priority_queue<Item, std::vector<Item>, std::greater<Item>> q;
    for (size_t i = 0; i < n; ++i)
        if (borders(portals[i], zs)) {
            const double d = std::hypot(portals[i].x - sx, portals[i].z - sz);
            if (d < dist[i]) q.push({dist[i] = d, i});
        }
    while (!q.empty()) {
        const auto [d, i] = q.top();
        q.pop();
        // A portal is queued again each time its distance drops, so older entries with a longer
        // distance are skipped here.
        if (d > dist[i] || i == n) continue;
        const P& p = portals[i];
        for (int z : {p.a, p.b}) {
            if (z == zl) {
                // The listener is not queued. Its distance is lowered whenever a portal of its
                // zone is taken out, and the loop runs until the queue is empty, so the smallest
                // sum remains.
                const double e = d + std::hypot(lx - p.x, lz - p.z);
                if (e < dist[n]) dist[n] = e;
                continue;
            }
            if (!passable(z)) continue;
            for (size_t k = 0; k < n; ++k)
                if (k != i && borders(portals[k], z)) {
                    const double e = d + std::hypot(portals[k].x - p.x, portals[k].z - p.z);
                    if (e < dist[k]) q.push({dist[k] = e, k});
                }
        }
    }
    return dist[n];
}

}  // namespace

TEST_F(OccluderTest, SoundPathsLeaveNearAndFarTracksAlone) {
    Occluder_Z* occ = MakeTwoRooms();
    const Vec3f listener(5, 0, 2), source(5, 0, 18);
    // Same zone: nothing to do.
    Track_Z t = TrackAt(3);
    // Both points lie in room A, so there is no portal to pass and the track must keep its marks.
    EXPECT_FALSE(occ->OccludeTrack(listener, Vec3f(6, 0, 3), 0, t, 0));
    EXPECT_TRUE(Untouched(t));
    // Beyond its maximum distance: left alone.
    t = TrackAt(30, 20);
    EXPECT_FALSE(occ->OccludeTrack(listener, source, 0, t, 0));
    EXPECT_TRUE(Untouched(t));
    // No listener zone, or a source in no zone: reset.
    for (s32 zone : {-1, 2, 99}) {
        t = TrackAt(16);
        EXPECT_FALSE(occ->OccludeTrack(listener, source, zone, t, 0)) << zone;
        EXPECT_TRUE(Reset(t)) << zone;
    }
    t = TrackAt(16);
    EXPECT_FALSE(occ->OccludeTrack(listener, Vec3f(50, 0, 50), 0, t, 0));
    EXPECT_TRUE(Reset(t));
    // Through the portal at (5, 10): 8 + 8 over a straight 16.
    t = TrackAt(16);
    EXPECT_TRUE(occ->OccludeTrack(listener, source, 0, t, 0));
    EXPECT_EQ(t.OccZones[1], 0);
    EXPECT_EQ(t.OccZones[2], 1);
    EXPECT_FLOAT_EQ(t.OccFactor, 1.0f);
    // Off the portal's line the path bends: (1, 2) -> (5, 10) -> (9, 12).
    t = TrackAt(std::hypot(8.0f, 10.0f));
    EXPECT_TRUE(occ->OccludeTrack(Vec3f(1, 0, 2), Vec3f(9, 0, 12), 0, t, 0));
    // The path is 8.944 + 4.472 = 13.416 over a straight 12.806, a factor of about 1.048.
    EXPECT_NEAR(t.OccFactor, (std::hypot(4.0f, 8.0f) + std::hypot(4.0f, 2.0f)) / std::hypot(8.0f, 10.0f), 1e-5f);
    // A path shorter than the straight distance still gives 1.
    t = TrackAt(100);
    EXPECT_TRUE(occ->OccludeTrack(Vec3f(1, 0, 2), Vec3f(9, 0, 18), 0, t, 0));
    EXPECT_FLOAT_EQ(t.OccFactor, 1.0f);
}

TEST_F(OccluderTest, SoundPathsGoAroundWallsAndNeverThroughClosedZones) {
    // Three rooms in a row: the listener's, a middle one, the source's.
    const struct Case {
        const char* what;
        uint16_t middle, listenerFlags;
        bool walled;
        bool found;
    } cases[] = {
        {"open", 0, 0, false, true},
        {"middle opaque", OCCLUDER_ZONE_OPAQUE, 0, false, false},
        {"middle soundless", OCCLUDER_ZONE_NO_SOUND, 0, false, false},
        {"listener's zone closed itself", 0, OCCLUDER_ZONE_OPAQUE | OCCLUDER_ZONE_NO_SOUND, false, true},
        {"walls only", 0, 0, true, false},
    };
    for (const Case& c : cases) {
        OccluderLevel l;
        l.AddRect(0, 0, 10, 10, c.listenerFlags);
        l.AddRect(10, 0, 20, 10, c.middle);
        l.AddRect(20, 0, 30, 10);
        if (c.walled) {
            // Sides exists once the level is built, and the loop below needs it to find the shared
            // sides. It visits each one from both zones, so both records become walls.
            l.Build();
            for (const auto& s : l.Sides)
                if (s.Neighbour >= 0) l.SetKind(s.Zone, s.Edge, OCCLUDER_EDGE_WALL);
        }
        Occluder_Z* occ = Make(l);
        // The portals at (10, 5) and (20, 5) lie on the straight line, so an open path is 5 + 10 +
        // 5 = 20 and its factor is exactly 1.
        Track_Z t = TrackAt(20);
        EXPECT_EQ(occ->OccludeTrack(Vec3f(5, 0, 5), Vec3f(25, 0, 5), 0, t, 0), c.found) << c.what;
        if (c.found) EXPECT_FLOAT_EQ(t.OccFactor, 1.0f) << c.what;
        else EXPECT_TRUE(Reset(t)) << c.what;
    }
}

TEST_F(OccluderTest, SoundPathsAreTheShortestPortalPaths) {
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> u(0.05f, 0.95f);
    int compared = 0, bent = 0;
    for (int run = 0; run < 20; ++run) {
        // Every fourth run uses four rooms in a ring, where there are two ways round and the
        // shorter must be chosen. A maze has a single way, which tests long, bent paths instead.
        const bool ring = run % 4 == 0;
        OccluderLevel level = ring ? OccluderLevel::Rooms2D(2, 2, 10.0f, 1.0, 1) : Maze(6, 6, 10.0f, uint32_t(run));
        const int side = ring ? 2 : 6;
        Occluder_Z* occ = Make(level);
        for (int k = 0; k < 10; ++k) {
            const Vec3f s(side * 10 * u(rng), 0, side * 10 * u(rng)), l(side * 10 * u(rng), 0, side * 10 * u(rng));
            s32 zs, zl;
            ASSERT_TRUE(occ->GetZone(s, zs));
            ASSERT_TRUE(occ->GetZone(l, zl));
            // Within one zone OccludeTrack leaves the track alone, so there is no factor to
            // compare.
            if (zs == zl) continue;
            const double straight = std::hypot(double(l.x - s.x), double(l.z - s.z));
            const double best = ShortestPath(level, zs, s.x, s.z, zl, l.x, l.z);
            Track_Z t = TrackAt(float(straight));
            // OccludeTrack takes the listener before the source, the other way round from
            // ShortestPath.
            const bool found = occ->OccludeTrack(l, s, zl, t, 0);
            ASSERT_TRUE(found) << run << " " << k;
            // The tolerance grows with the factor, since a winding maze path can be many times the
            // straight distance.
            EXPECT_NEAR(t.OccFactor, std::max(best / straight, 1.0), 1e-4 * std::max(best / straight, 1.0)) << run << " " << k;
            EXPECT_EQ(t.OccZones[1], zl);
            EXPECT_EQ(t.OccZones[2], zs);
            ++compared;
            bent += t.OccFactor > 1.01f ? 1 : 0;
        }
    }
    // Of 200 pairs some are skipped for sharing a zone. These two checks make sure that enough
    // were compared, and that enough paths really bent, for the test to mean something.
    EXPECT_GT(compared, 100);
    EXPECT_GT(bent, 30);
}

TEST_F(OccluderTest, SoundPathsGiveUpWhenTheirStoresRunOut) {
    // A corridor of rooms: one path node per room crossed.
    for (int rooms : {150, 200}) {
        OccluderLevel l = OccluderLevel::Rooms2D(1, rooms, 2.0f, 1.0, 1);
        l.GridSize = 64;
        Occluder_Z* occ = Make(l);
        // The two points sit in the middle of the end rooms: with 150 rooms, x = 299 and x = 1 are
        // 298 apart, which is 2 * 150 - 2.
        Track_Z t = TrackAt(float(2 * rooms - 2));
        const bool found = occ->OccludeTrack(Vec3f(2.0f * rooms - 1, 0, 1), Vec3f(1, 0, 1), rooms - 1, t, 0);
        // The two lengths lie on either side of the node limit, so one corridor is solved and the
        // other has to give up and reset the track.
        EXPECT_EQ(found, rooms < Occluder_Z::MaxPathNodes) << rooms;
        if (found) EXPECT_NEAR(t.OccFactor, 1.0f, 1e-4f);
        else EXPECT_TRUE(Reset(t)) << rooms;
    }
    // An inactive occluder finds nothing.
    OccluderLevel level = TwoRooms();
    std::vector<uint8_t> bytes = level.Bytes();
    AssertCapture capture;
    Occluder_Z* occ = LoadBytes(Patched(bytes, level.Offsets["links"] + 4 + 8, 9, 16));
    // The patched bytes must really have left the occluder inactive, or the query below would test
    // the wrong case.
    ASSERT_FALSE(occ->IsActive());
    Track_Z t = TrackAt(16);
    EXPECT_FALSE(occ->OccludeTrack(Vec3f(5, 0, 2), Vec3f(5, 0, 18), 0, t, 0));
    EXPECT_TRUE(Reset(t));
}

TEST_F(OccluderTest, TheEngineSoundHostAsksTheListenerViewportsOccluder) {
    SoundHost_Z& host = GetSoundHost();
    Occluder_Z* occ = MakeTwoRooms();
    Node_Z* n = nullptr;
    NewCamera("CAM", Vec3f(5, 0, 2), Vec3f(5, 0, 10), &n);
    Show(n);
    const Vec3f listener(5, 0, 2), source(5, 0, 18);
    // The world has no occluder yet.
    World()->HasOccluders = false;
    EXPECT_EQ(host.GetListenerZone(0, listener), -1);
    Track_Z t = TrackAt(16);
    EXPECT_FALSE(host.OccludeTrack(0, listener, source, 0, t, 0));
    // Without an occluder the host does not touch the track, unlike an inactive occluder asked
    // directly, which resets it.
    EXPECT_TRUE(Untouched(t));
    World()->HasOccluders = true;
    World()->ZoneOccluder = Occluder_ZHdl(occ->GetHandle());
    EXPECT_EQ(host.GetListenerZone(0, listener), 0);
    EXPECT_EQ(host.GetListenerZone(0, source), 1);
    EXPECT_EQ(host.GetListenerZone(0, Vec3f(50, 0, 50)), -1);
    // The camera is shown in viewport 0, so a negative index and indices past it must give no
    // zone.
    for (s32 vp : {-1, 1, 7}) EXPECT_EQ(host.GetListenerZone(vp, listener), -1) << vp;
    // The path through the portal at (5, 10) is straight and about 17.89 long. Halving the
    // distance makes the factor 2, which shows that the occluder's answer arrives through the
    // host.
    t = TrackAt(std::hypot(8.0f, 16.0f) * 0.5f);
    EXPECT_TRUE(host.OccludeTrack(0, Vec3f(1, 0, 2), Vec3f(9, 0, 18), 0, t, 3));
    EXPECT_FLOAT_EQ(t.OccFactor, 2.0f);
    EXPECT_EQ(t.OccZones[2], 1);
    // The world's handle is emptied so that it does not outlast this test's occluder.
    World()->ZoneOccluder = Occluder_ZHdl();
}
