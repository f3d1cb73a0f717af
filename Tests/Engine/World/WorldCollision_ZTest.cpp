// World_Z collision queries: the stop rules, the masks, the sphere merge, the sweep records, cling,
// and on random worlds the equality of every query with a brute-force loop over all nodes.
#include <algorithm>
#include <random>
#include <tuple>

#include "Tests/Engine/World/WorldFixture.h"

namespace {
using WorldCollision_ZTest = WorldTest;

ColSphereResult_Z Contact(const Vec3f& pos, f32 dist, const Vec3f& normal, u64 flags = 1) {
    ColSphereResult_Z c;
    c.Pos = pos;
    c.Dist = dist;
    c.Normal = normal;
    c.Flags = flags;
    c.Index = 0;
    return c;
}
}  // namespace

TEST_F(WorldCollision_ZTest, SegmentsAnswerTheNearestHitOrTheFirstObjects) {
    World_Z* w = NewWorld("W");
    ColLineResult_Z res;
    const Segment_Z empty(Vec3f(5, 0, 95), Vec3f(20, 0, 95));
    EXPECT_FALSE(w->GetCollisionLines(empty, res, 0, 0));
    EXPECT_FALSE(res.Hit);

    // One cell holds both; far is filed last, so it heads the cell and the zone lists it first.
    Node_Z* nearer = Ball(w, Vec3f(31, 0, 10), 0.5f);
    Node_Z* far = Ball(w, Vec3f(38, 0, 10), 0.5f);
    const Segment_Z seg(Vec3f(5, 0, 10), Vec3f(90, 0, 10));
    ASSERT_TRUE(w->GetCollisionLines(seg, res, 0, 0));
    EXPECT_EQ(res.Node, nearer);
    EXPECT_EQ(res.Object, nearer->GetObject());
    EXPECT_NEAR(res.Dist, 25.5f, 1e-4f);
    ASSERT_TRUE(w->GetCollisionLines(seg, res, COL_STOP_AT_FIRST, 0));
    EXPECT_EQ(res.Node, far);
    EXPECT_EQ(BallOf(nearer)->AskedLines, 1);  // not asked after the first hit
    EXPECT_EQ(SeadZone_Z::SeadZonesCount, 0);
}

TEST_F(WorldCollision_ZTest, HiddenAndNotCollidableNodesAreNeverAsked) {
    World_Z* w = NewWorld("W");
    Node_Z* hidden = Ball(w, Vec3f(20, 0, 10), 2.0f);
    Node_Z* off = Ball(w, Vec3f(30, 0, 10), 2.0f);
    Node_Z* twoVp = Ball(w, Vec3f(40, 0, 10), 2.0f);
    Node_Z* asked = Ball(w, Vec3f(50, 0, 10), 2.0f);
    hidden->EnableFlag(NODE_HIDDEN);
    off->DisableFlag(NODE_COLLIDES);
    twoVp->EnableFlag(0x200000);
    w->NbVp = 2;
    EXPECT_EQ(w->GetHiddenMask(), 0x40000u | 0x200000u);
    const Segment_Z seg(Vec3f(5, 0, 10), Vec3f(90, 0, 10));
    ColLineResult_Z res;
    ASSERT_TRUE(w->GetCollisionLines(seg, res, 0, 0));
    EXPECT_EQ(res.Node, asked);
    ColSphereResultArray_Z out;
    w->GetCollisionSphere(Sphere_Z(Vec3f(35, 0, 10), 30), out, 0, 0);
    ColLineResult_Z recs[4];
    w->GetCollisions(Sphere_Z(Vec3f(5, 0, 10), 1), Vec3f(1, 0, 0), 80, recs, 4, 0, 0);
    ClingLineResult_Z cling;
    SeadZoneData_Z buf[16];
    {
        SeadZone_Z zone(buf, 16, 0, 0);  // a caller zone that gathers the hidden nodes too
        w->GetClingLines(zone, Segment_Z(Vec3f(35, 0, 10), Vec3f(1, 0, 0), 30), cling);
        EXPECT_EQ(BallOf(hidden)->AskedCling, 1);  // its own flags: collidable, so asked
        EXPECT_EQ(BallOf(off)->AskedCling, 0);
    }
    for (Node_Z* n : {hidden, off, twoVp}) {
        const ColBall* b = BallOf(n);
        EXPECT_EQ(b->AskedLines + b->AskedSphere + b->AskedCollisions, 0);
    }
    EXPECT_GT(BallOf(asked)->AskedSphere, 0);
    // Shown in one viewport, the node of flag 0x200000 takes part again.
    w->NbVp = 1;
    ASSERT_TRUE(w->GetCollisionLines(seg, res, 0, 0));
    EXPECT_EQ(res.Node, twoVp);
}

TEST_F(WorldCollision_ZTest, ATemporaryQueryFindsTheNodesTheDrawHolds) {
    World_Z* w = NewWorld("W");
    Node_Z* n = Ball(w, Vec3f(30, 0, 10), 2.0f);
    SeadZoneData_Z buf[8];
    SeadZone_Z draw(buf, 8, NODE_COLLIDES, NODE_HIDDEN);  // the draw's zone, flag 2
    draw.ValidZone(w->DisplayGrid, Vec2f(0, 0), Vec2f(100, 100));
    ASSERT_TRUE(n->GetFlag() & SEAD_ZONE_FLAG);
    ColLineResult_Z res;
    EXPECT_TRUE(w->GetCollisionLines(Segment_Z(Vec3f(5, 0, 10), Vec3f(90, 0, 10)), res, 0, 0));
    EXPECT_EQ(res.Node, n);
    EXPECT_TRUE(n->GetFlag() & SEAD_ZONE_FLAG);  // the draw's mark stays
    EXPECT_FALSE(n->GetFlag() & WORLD_QUERY_ZONE_FLAG);
}

TEST_F(WorldCollision_ZTest, MergingCoplanarContactsAnswersTheWallNormal) {
    const Sphere_Z s(Vec3f(0, 0, 0), 2.0f);
    ColSphereResultArray_Z in, out;
    in.Add(Contact(Vec3f(1, 0, 1), 1.0f, Vec3f(-1, 0, 0), 0x12));
    in.Add(Contact(Vec3f(1, 0, -1), 1.0f, Vec3f(-1, 0, 0), 0x34));
    World_Z::FilterSphereResult(s, in, out);
    ASSERT_EQ(out.GetSize(), 1);
    EXPECT_NEAR(out[0].Normal.x, -1.0f, 1e-6f);
    EXPECT_NEAR(out[0].Normal.y, 0.0f, 1e-6f);
    EXPECT_NEAR(out[0].Pos.x, 1.0f, 1e-6f);
    EXPECT_NEAR(out[0].Pos.z, 0.0f, 1e-6f);
    EXPECT_NEAR(out[0].Dist, 1.0f, 1e-5f);
    EXPECT_EQ(out[0].Flags, 0x12u | COL_MERGE_SPHERE);

    // Through the world: the merge bit hands the contacts of a wall to the filter.
    World_Z* w = NewWorld("W");
    Node_Z* wall = Ball(w, Vec3f(10, 0, 10), 1.0f);
    BallOf(wall)->Fixed = {Contact(Vec3f(11, 0, 11), 1.0f, Vec3f(-1, 0, 0)), Contact(Vec3f(11, 0, 9), 1.0f, Vec3f(-1, 0, 0))};
    ColSphereResultArray_Z hits;
    ASSERT_TRUE(w->GetCollisionSphere(Sphere_Z(Vec3f(10, 0, 10), 2.0f), hits, COL_MERGE_SPHERE, 0));
    ASSERT_EQ(hits.GetSize(), 1);
    EXPECT_EQ(hits[0].Node, wall);
    EXPECT_TRUE(hits[0].Flags & COL_MERGE_SPHERE);
    ASSERT_TRUE(w->GetCollisionSphere(Sphere_Z(Vec3f(10, 0, 10), 2.0f), hits, 0, 0));
    EXPECT_EQ(hits.GetSize(), 2);
}

TEST_F(WorldCollision_ZTest, MergingStopsAtTenAndSkipsCancellingNormals) {
    const Sphere_Z s(Vec3f(0, 0, 0), 10.0f);
    ColSphereResultArray_Z in, out;
    for (int i = 0; i < 12; ++i) {  // twelve directions 30 degrees apart in the XZ plane
        const f32 a = f32(i) * 0.5235988f;
        const Vec3f n(std::cos(a), 0, std::sin(a));
        in.Add(Contact(n * -5.0f, 5.0f - 0.1f * f32(i), n));
    }
    World_Z::FilterSphereResult(s, in, out);
    EXPECT_EQ(out.GetSize(), 10);
    for (int i = 0; i < out.GetSize(); ++i) EXPECT_NEAR(out[i].Normal * out[i].Normal, 1.0f, 1e-5f);

    // Flags 0x400: a contact whose normal points away from the centre pushes nothing.
    ColSphereResultArray_Z away, none;
    away.Add(Contact(Vec3f(1, 0, 0), 1.0f, Vec3f(1, 0, 0), 0x400));
    World_Z::FilterSphereResult(Sphere_Z(Vec3f(0, 0, 0), 2.0f), away, none);
    EXPECT_EQ(none.GetSize(), 0);

    // A contact without a normal gives no push: no merged contact, never a division by 0.
    ColSphereResultArray_Z zero, merged0;
    zero.Add(Contact(Vec3f(0, 0, 0), 1.0f, Vec3f(0, 0, 0)));  // a contact without a normal
    World_Z::FilterSphereResult(Sphere_Z(Vec3f(0, 0, 0), 2.0f), zero, merged0);
    EXPECT_EQ(merged0.GetSize(), 0);
}

TEST_F(WorldCollision_ZTest, SweptContactsStopAtMaxAndClingAsksOutsideTheCircle) {
    World_Z* w = NewWorld("W");
    Node_Z* a = Ball(w, Vec3f(30, 0, 10), 2.0f);
    Node_Z* b = Ball(w, Vec3f(50, 0, 10), 2.0f);
    ColLineResult_Z recs[4];
    EXPECT_EQ(w->GetCollisions(Sphere_Z(Vec3f(5, 0, 10), 1), Vec3f(1, 0, 0), 80, recs, 4, 0, 0), 2);
    const s32 askedB = BallOf(b)->AskedCollisions;
    EXPECT_EQ(w->GetCollisions(Sphere_Z(Vec3f(5, 0, 10), 1), Vec3f(1, 0, 0), 80, recs, 1, 0, 0), 1);
    EXPECT_EQ(recs[0].Node, a);  // filed first, asked first
    EXPECT_EQ(BallOf(b)->AskedCollisions, askedB);  // stopped after the first record
    EXPECT_EQ(w->GetCollisions(Sphere_Z(Vec3f(5, 0, 10), 1), Vec3f(1, 0, 0), 80, recs, 0, 0, 0), 0);

    // Cling: a node gathered by the cells but outside the zone's circle is still asked.
    Node_Z* corner = Ball(w, Vec3f(79.5f, 0, 79.5f), 0.2f);  // cell (7, 7), far from the circle
    SeadZoneData_Z buf[16];
    SeadZone_Z zone(buf, 16, NODE_COLLIDES, 0);
    ClingLineResult_Z cling;
    w->GetClingLines(zone, Segment_Z(Vec3f(71, 0, 71), Vec3f(1, 0, 0), 1.5f), cling);
    bool gathered = false;
    for (s32 i = 0; i < zone.GetCount(); ++i)
        if (buf[i].Node == corner) {
            gathered = true;
            EXPECT_EQ(buf[i].InZone, 0u);
        }
    EXPECT_TRUE(gathered);
    EXPECT_EQ(BallOf(corner)->AskedCling, 1);
    // The moving sphere and the line query on the same zone do test the word: not asked.
    ColLineResult_Z res;
    w->GetCollisionLines(zone, Segment_Z(Vec3f(71, 0, 71), Vec3f(1, 0, 0), 1.5f), res, 0, 0);
    EXPECT_EQ(BallOf(corner)->AskedLines, 0);
}

// On random worlds every query equals the loop that asks every collidable, visible node.
TEST_F(WorldCollision_ZTest, RandomWorldsEqualTheBruteForceLoop) {
    std::mt19937 rng(4401);
    std::uniform_real_distribution<f32> u(0.0f, 1.0f);
    s32 hits[5] = {0, 0, 0, 0, 0};
    for (int world = 0; world < 6; ++world) {
        World_Z* w = NewWorld(("R" + std::to_string(world)).c_str(), -50, -50, 150, 150, 8 + world, 6 + world);
        w->NbVp = 1 + world % 3;
        std::vector<Node_Z*> nodes;
        for (int i = 0; i < 120; ++i) {
            // Inside the grid (a node off the grid is never filed, so no query finds it).
            Node_Z* n = Ball(w, Vec3f(u(rng) * 180 - 40, u(rng) * 10, u(rng) * 180 - 40), 0.3f + u(rng) * 8);
            if (u(rng) < 0.1f) n->EnableFlag(NODE_HIDDEN);
            if (u(rng) < 0.1f) n->DisableFlag(NODE_COLLIDES);
            if (u(rng) < 0.1f) n->EnableFlag(0x100000u << (i % 4));
            nodes.push_back(n);
        }
        const u32 hidden = w->GetHiddenMask();
        auto eligible = [&](Node_Z* n) { return (n->GetFlag() & NODE_COLLIDES) && !(n->GetFlag() & hidden); };
        for (int q = 0; q < 40; ++q) {
            const Vec3f a(u(rng) * 180 - 40, u(rng) * 10, u(rng) * 180 - 40);
            Vec3f d(u(rng) - 0.5f, (u(rng) - 0.5f) * 0.1f, u(rng) - 0.5f);
            d = d * (1.0f / std::sqrt(d * d));
            const f32 len = u(rng) * 60, r = 0.5f + u(rng) * 6;

            ColLineResult_Z got, want;
            const bool hit = w->GetCollisionLines(Segment_Z(a, d, len), got, 0, 0);
            want.Hit = false;
            for (Node_Z* n : nodes)
                if (eligible(n)) BallOf(n)->GetCollisionLines(n, n->GetObjectDatas(), Segment_Z(a, d, len), want, 0, 0);
            hits[0] += hit;
            ASSERT_EQ(hit, want.Hit) << world << " " << q << " a " << a.x << "," << a.z << " d " << d.x << "," << d.z << " len " << len
                                     << " node " << (want.Node ? want.Node->GetWorldBSphere().Center.x : 0) << ","
                                     << (want.Node ? want.Node->GetWorldBSphere().Center.z : 0) << " r "
                                     << (want.Node ? want.Node->GetWorldBSphere().Radius : 0) << " in grid "
                                     << w->CollisionGrid.Contains(want.Node) << " flags " << std::hex << (want.Node ? want.Node->GetFlag() : 0);
            // Origins inside several balls tie at distance 0: the node is compared past ties.
            if (hit) {
                EXPECT_EQ(got.Dist, want.Dist);
                if (want.Dist > 0.0f) {
                    EXPECT_EQ(got.Node, want.Node);
                }
            }

            ColLineResult_Z gotM, wantM;
            const bool hitM = w->GetCollisionMovingSphere(Capsule_Z(a, d, len, r), gotM, 0, 0);
            wantM.Hit = false;
            for (Node_Z* n : nodes)
                if (eligible(n)) BallOf(n)->GetCollisionMovingSphere(n, nullptr, Capsule_Z(a, d, len, r), wantM, 0, 0);
            hits[1] += hitM;
            ASSERT_EQ(hitM, wantM.Hit) << world << " " << q;
            if (hitM) {
                EXPECT_EQ(gotM.Dist, wantM.Dist);
                if (wantM.Dist > 0.0f) {
                    EXPECT_EQ(gotM.Node, wantM.Node);
                }
            }

            ColSphereResultArray_Z gotS, wantS;
            w->GetCollisionSphere(Sphere_Z(a, r * 3), gotS, 0, 0);
            for (Node_Z* n : nodes)
                if (eligible(n)) BallOf(n)->GetCollisionSphere(n, nullptr, Sphere_Z(a, r * 3), wantS, 0, 0);
            auto key = [](const ColSphereResultArray_Z& s) {
                std::vector<std::tuple<const void*, f32, f32>> k;
                for (int i = 0; i < s.GetSize(); ++i) k.emplace_back(s[i].Node, s[i].Dist, s[i].Pos.x);
                std::sort(k.begin(), k.end());
                return k;
            };
            EXPECT_EQ(key(gotS), key(wantS)) << world << " " << q;
            hits[2] += gotS.GetSize() > 0;

            ColLineResult_Z gotC[256], wantC[256];
            const s32 nGot = w->GetCollisions(Sphere_Z(a, r), d, len, gotC, 256, 0, 0);
            s32 nWant = 0;
            for (Node_Z* n : nodes)
                if (eligible(n)) nWant += BallOf(n)->GetCollisions(n, nullptr, Sphere_Z(a, r), d, len, wantC + nWant, 256 - nWant, 0, 0);
            ASSERT_EQ(nGot, nWant) << world << " " << q;
            hits[3] += nGot > 1;
            std::vector<const void*> gn, wn;
            for (s32 i = 0; i < nGot; ++i) gn.push_back(gotC[i].Node), wn.push_back(wantC[i].Node);
            std::sort(gn.begin(), gn.end());
            std::sort(wn.begin(), wn.end());
            EXPECT_EQ(gn, wn);

            ClingLineResult_Z gotL, wantL;
            static SeadZoneData_Z buf[WORLD_QUERY_ZONE_SIZE];
            bool hitL;
            {
                SeadZone_Z zone(buf, WORLD_QUERY_ZONE_SIZE, NODE_COLLIDES, hidden);
                hitL = w->GetClingLines(zone, Segment_Z(a, d, len), gotL);
            }
            for (Node_Z* n : nodes)
                if (eligible(n)) BallOf(n)->GetClingLines(n, nullptr, Segment_Z(a, d, len), wantL);
            hits[4] += hitL;
            ASSERT_EQ(hitL, wantL.Hit) << world << " " << q;
            if (hitL) {
                EXPECT_EQ(gotL.Node, wantL.Node);
            }
        }
        for (Node_Z* n : nodes) n->UnRef();
    }
    // The worlds are dense enough that every kind of query meets something many times.
    for (s32 h : hits) EXPECT_GT(h, 20);
}

TEST_F(WorldCollision_ZTest, SegmentsAskedOfOneGatheringAnswerAsEachAskedAlone) {
    std::mt19937 rng(5507);
    std::uniform_real_distribution<f32> u(0.0f, 1.0f);
    s32 hits = 0;
    for (int world = 0; world < 4; ++world) {
        World_Z* w = NewWorld(("F" + std::to_string(world)).c_str(), -50, -50, 150, 150, 8 + world, 6 + world);
        for (int i = 0; i < 120; ++i) {
            Node_Z* n = Ball(w, Vec3f(u(rng) * 180 - 40, u(rng) * 10, u(rng) * 180 - 40), 0.3f + u(rng) * 6);
            if (u(rng) < 0.1f) n->EnableFlag(NODE_HIDDEN);
        }
        for (int fan = 0; fan < 10; ++fan) {
            // Eleven segments from one origin over a box that holds them all.
            const Vec3f a(u(rng) * 100, u(rng) * 10, u(rng) * 100);
            std::vector<Segment_Z> segs;
            Vec2f lo(a.x, a.z), hi(a.x, a.z);
            for (int k = 0; k < 11; ++k) {
                Vec3f d(u(rng) - 0.5f, (u(rng) - 0.5f) * 0.1f, u(rng) - 0.5f);
                d = d * (1.0f / std::sqrt(d * d));
                segs.emplace_back(a, d, 30.0f);
                const f32 x = a.x + 30.0f * d.x, z = a.z + 30.0f * d.z;
                lo.x = std::min(lo.x, x), hi.x = std::max(hi.x, x), lo.y = std::min(lo.y, z), hi.y = std::max(hi.y, z);
            }
            SeadZoneData_Z buf[WORLD_QUERY_ZONE_SIZE];
            SeadZone_Z zone(buf, WORLD_QUERY_ZONE_SIZE, NODE_COLLIDES, w->GetHiddenMask());
            zone.SetSeadFlag(WORLD_QUERY_ZONE_FLAG);
            zone.SetWorld(w);
            w->GetCollisionZone(zone, lo, hi, NODE_COLLIDES, 0);
            for (const Segment_Z& seg : segs) {
                ColLineResult_Z got, want;
                bool covered = false;
                const bool hit = w->GetCollisionLinesGathered(zone, seg, got, 0, 0, covered);
                ASSERT_TRUE(covered);
                {
                    // (Asked alone on the other flag while the shared zone holds its nodes.)
                    SeadZoneData_Z own[WORLD_QUERY_ZONE_SIZE];
                    SeadZone_Z alone(own, WORLD_QUERY_ZONE_SIZE, NODE_COLLIDES, w->GetHiddenMask());
                    alone.SetWorld(w);
                    w->GetCollisionLines(alone, seg, want, 0, 0);
                }
                ASSERT_EQ(hit, want.Hit) << world << " " << fan;
                hits += hit;
                if (hit) {
                    EXPECT_EQ(got.Dist, want.Dist);
                    if (want.Dist > 0.0f) {
                        EXPECT_EQ(got.Node, want.Node);
                    }
                }
            }
            // A segment reaching out of the box is not answered: its caller asks it alone.
            ColLineResult_Z out;
            bool covered = true;
            EXPECT_FALSE(w->GetCollisionLinesGathered(zone, Segment_Z(a, Vec3f(1, 0, 0), hi.x - a.x + 1.0f), out, 0, 0, covered));
            EXPECT_FALSE(covered);
            EXPECT_FALSE(out.Hit);
        }
    }
    EXPECT_GT(hits, 20);
}
