// SeadZone_Z: gathering each node once, the in-zone word, growing, flushing, extra object 1 and the
// count of live zones.
#include <algorithm>
#include <random>
#include <vector>

#include "Tests/Engine/World/WorldFixture.h"
#include "Tests/Support/AssertCapture.h"

namespace {
using SeadZone_ZTest = WorldTest;
}  // namespace

TEST_F(SeadZone_ZTest, EachNodeIsCollectedOnceAndFlushReleasesIt) {
    World_Z* w = NewWorld("W");
    Node_Z* big = Ball(w, Vec3f(50, 0, 50), 25.0f);   // many cells
    Node_Z* small = Ball(w, Vec3f(52, 0, 52), 1.0f);
    Node_Z* far = Ball(w, Vec3f(95, 0, 95), 1.0f);
    SeadZoneData_Z buf[16];
    {
        SeadZone_Z z(buf, 16, 0, 0);
        z.ValidZone(w->CollisionGrid, Vec2f(30, 30), Vec2f(70, 70));
        EXPECT_EQ(z.GetCount(), 2);
        // The same cells again: nothing new.
        z.ValidZone(w->CollisionGrid, Vec2f(20, 20), Vec2f(71, 71));
        EXPECT_EQ(z.GetCount(), 2);
        EXPECT_EQ(w->CollisionGrid.SetZone(z, 0, 0), 2);
        for (Node_Z* n : {big, small}) EXPECT_TRUE(n->GetFlag() & SEAD_ZONE_FLAG);
        EXPECT_FALSE(far->GetFlag() & SEAD_ZONE_FLAG);
        EXPECT_EQ(buf[0].Object, big->GetObject());
        big->EnableFlag(SEAD_ZONE_MARK);
        z.Flush();
        EXPECT_EQ(z.GetCount(), 0);
        EXPECT_EQ(z.WritePos, buf);
        for (Node_Z* n : {big, small}) EXPECT_EQ(n->GetFlag() & (SEAD_ZONE_FLAG | SEAD_ZONE_MARK), 0u);
        // After a flush the zone collects into the start of its buffer again.
        z.Valid = 0;
        z.ValidZone(w->CollisionGrid, Vec2f(90, 90), Vec2f(99, 99));
        EXPECT_EQ(z.GetCount(), 1);
        EXPECT_EQ(buf[0].Node, far);
    }
    EXPECT_EQ(far->GetFlag() & SEAD_ZONE_FLAG, 0u);
    EXPECT_EQ(SeadZone_Z::SeadZonesCount, 0);
}

TEST_F(SeadZone_ZTest, IncludeExcludeCapacityAndTheZoneFlag) {
    World_Z* w = NewWorld("W");
    Node_Z* a = Ball(w, Vec3f(10, 0, 10), 1.0f);
    Node_Z* b = Ball(w, Vec3f(12, 0, 12), 1.0f);
    Node_Z* c = Ball(w, Vec3f(14, 0, 14), 1.0f);
    b->DisableFlag(NODE_COLLIDES);
    c->EnableFlag(NODE_HIDDEN);
    SeadZoneData_Z buf[4];
    {
        SeadZone_Z z(buf, 4, NODE_COLLIDES, NODE_HIDDEN);
        z.ValidZone(w->CollisionGrid, Vec2f(0, 0), Vec2f(20, 20));
        ASSERT_EQ(z.GetCount(), 1);
        EXPECT_EQ(buf[0].Node, a);
    }
    {
        SeadZone_Z one(buf, 1, 0, 0);
        one.ValidZone(w->CollisionGrid, Vec2f(0, 0), Vec2f(20, 20));
        EXPECT_EQ(one.GetCount(), 1);  // full: the others skipped
        // A second zone with its own flag collects the same nodes.
        SeadZoneData_Z more[4];
        SeadZone_Z other(more, 4, 0, 0);
        other.SetSeadFlag(0x4);
        other.ValidZone(w->CollisionGrid, Vec2f(0, 0), Vec2f(20, 20));
        EXPECT_EQ(other.GetCount(), 3);
        EXPECT_EQ(other.AddNode(a), &more[3]);
        SeadZone_Z full(more, 0, 0, 0);
        EXPECT_EQ(full.AddNode(a), nullptr);  // a third zone: reported below, and full
    }
}

TEST_F(SeadZone_ZTest, AGrownZoneReevaluatesItsOlderEntries) {
    World_Z* w = NewWorld("W");
    // Cell (1, 1) holds both; only a is near enough the small zone's circle.
    Node_Z* a = Ball(w, Vec3f(12, 0, 12), 1.0f);
    Node_Z* b = Ball(w, Vec3f(19, 0, 19), 0.5f);
    SeadZoneData_Z buf[8];
    SeadZone_Z z(buf, 8, 0, 0);
    z.ValidZone(w->CollisionGrid, Vec2f(11, 11), Vec2f(13, 13));
    ASSERT_EQ(z.GetCount(), 2);
    auto inZone = [&](Node_Z* n) {
        for (s32 i = 0; i < z.GetCount(); ++i)
            if (buf[i].Node == n) return buf[i].InZone;
        return 99u;
    };
    EXPECT_EQ(inZone(a), 1u);
    EXPECT_EQ(inZone(b), 0u);
    // A box inside the rectangle: nothing gathered, the words stay.
    buf[0].InZone = 7;
    z.ValidZone(w->CollisionGrid, Vec2f(11.5f, 11.5f), Vec2f(12.5f, 12.5f));
    EXPECT_EQ(buf[0].InZone, 7u);
    // Grown: every entry is evaluated again against the larger circle.
    z.ValidZone(w->CollisionGrid, Vec2f(11, 11), Vec2f(19, 19));
    EXPECT_EQ(inZone(a), 1u);
    EXPECT_EQ(inZone(b), 1u);
    EXPECT_EQ(z.GetCount(), 2);
}

TEST_F(SeadZone_ZTest, ExtraObjectOneComesFirst) {
    World_Z* w = NewWorld("W");
    Node_Z* a = Ball(w, Vec3f(12, 0, 12), 1.0f);
    ColBall* sky = static_cast<ColBall*>(gData.ClassMgr->NewObject(Name_Z("ColBall")).GetPtr());
    w->SetExtraObject1(Object_ZHdl(sky->GetHandle()));
    ASSERT_NE(w->GetExtraNode1(), nullptr);
    w->GetExtraNode1()->EnableFlag(NODE_HIDDEN);  // flags are not applied to it
    SeadZoneData_Z buf[8];
    for (int way = 0; way < 3; ++way) {
        SeadZone_Z z(buf, 8, NODE_COLLIDES, NODE_HIDDEN);
        z.SetWorld(w);
        if (way == 0) z.ValidZone(w->CollisionGrid, Vec2f(11, 11), Vec2f(13, 13));
        else if (way == 1) z.ValidSegment(w->CollisionGrid, Segment_Z(Vec3f(13, 0, 13), Vec3f(11, 0, 11)));
        else w->GetCollisionZone(z, Vec2f(11, 11), Vec2f(13, 13), NODE_COLLIDES, 0);
        ASSERT_EQ(z.GetCount(), 2) << way;
        EXPECT_EQ(buf[0].Node, w->GetExtraNode1()) << way;
        EXPECT_EQ(buf[0].Object, sky) << way;
        EXPECT_EQ(buf[0].InZone, 1u) << way;
        EXPECT_EQ(buf[1].Node, a) << way;
        // Growing a valid zone does not add it again.
        z.ValidZone(w->CollisionGrid, Vec2f(0, 0), Vec2f(30, 30));
        EXPECT_EQ(z.GetCount(), 2) << way;
        EXPECT_EQ(buf[0].InZone, 1u) << way;
    }
    EXPECT_EQ(w->GetExtraNode1()->GetFlag() & SEAD_ZONE_FLAG, 0u);
}

TEST_F(SeadZone_ZTest, AThirdLiveZoneIsReportedAndRefused) {
    AssertCapture capture;
    SeadZoneData_Z buf[3];
    SeadZone_Z a(buf, 1, 0, 0), b(buf + 1, 1, 0, 0);
    EXPECT_TRUE(capture.records.empty());
    Node_Z* n = NewNode("N");
    {
        SeadZone_Z c(buf + 2, 1, 0, 0);
        ASSERT_EQ(capture.records.size(), 1u);
        EXPECT_EQ(capture.records[0].expression, "SeadZonesCount<=1");
        EXPECT_EQ(capture.records[0].message, "Trop de SeadZones");
        EXPECT_EQ(SeadZone_Z::SeadZonesCount, 3);
        EXPECT_TRUE(c.IsRefused());
        EXPECT_EQ(c.AddNode(n), nullptr);
        EXPECT_EQ(c.GetCount(), 0);
        EXPECT_EQ(n->GetFlag() & SEAD_ZONE_FLAG, 0u);
    }
    EXPECT_EQ(SeadZone_Z::SeadZonesCount, 2);
    EXPECT_EQ(capture.records.size(), 1u);
}

// Crowded cells (lists longer than one pass of the gathering takes at once) and a rectangle of
// more cells than it walks together: the zone holds the nodes in the order of a plain walk of the
// cells (rows outer, columns inner, each list from its head), each once, excluded ones skipped,
// up to the capacity.
TEST_F(SeadZone_ZTest, GatheringFollowsThePlainWalkOfTheCells) {
    World_Z* w = NewWorld("W");  // 10 x 10 cells of 10
    std::mt19937 g(313);
    std::uniform_real_distribution<float> u(0, 1);
    std::vector<Node_Z*> nodes;
    for (int i = 0; i < 60; ++i) nodes.push_back(Ball(w, Vec3f(31 + 8 * u(g), 0, 41 + 8 * u(g)), 0.5f));  // cell (3, 4)
    for (int i = 0; i < 120; ++i) nodes.push_back(Ball(w, Vec3f(100 * u(g), 0, 100 * u(g)), 0.5f + 12 * u(g)));
    for (int i = 0; i < 180; i += 7) nodes[size_t(i)]->EnableFlag(NODE_HIDDEN);
    const SeadHandle_Z& grid = w->CollisionGrid;
    struct Case {
        Vec2f lo, hi;
        s32 capacity;
    } cases[] = {{{22, 33}, {61, 58}, 256}, {{0, 0}, {99, 99}, 256}, {{30, 40}, {39, 49}, 256}, {{5, 5}, {95, 95}, 37}};
    for (const Case& c : cases) {
        Rect_Z r;
        ASSERT_TRUE(grid.GetGridRect(c.lo, c.hi, r));
        std::vector<Node_Z*> expected;
        for (s32 row = r.Z0; row < r.Z1; ++row)
            for (s32 col = r.X0; col < r.X1; ++col)
                for (s32 e = grid.Cells[row * grid.Columns + col]; e >= 0; e = grid.Entries[e].Next) {
                    Node_Z* n = grid.Entries[e].Node;
                    if (!n || (n->GetFlag() & NODE_HIDDEN) || s32(expected.size()) >= c.capacity) continue;
                    if (std::find(expected.begin(), expected.end(), n) == expected.end()) expected.push_back(n);
                }
        std::vector<SeadZoneData_Z> buf(size_t(c.capacity));
        SeadZone_Z z(buf.data(), c.capacity, 0, NODE_HIDDEN);
        z.ValidZone(w->CollisionGrid, c.lo, c.hi);
        ASSERT_EQ(z.GetCount(), s32(expected.size()));
        for (s32 i = 0; i < z.GetCount(); ++i) EXPECT_EQ(buf[size_t(i)].Node, expected[size_t(i)]) << i;
    }
}
