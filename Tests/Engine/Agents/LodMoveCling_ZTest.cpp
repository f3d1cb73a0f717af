// The character's edge clinging and ledge climb on patch-surface ledges: the reach and facing of the
// grab, the upright test, the end margins, short edges, the landing test, the ease-in, hanging on a
// moving ledge, the end of the hang, and the climb's rays, room test, success and restores.
#include <gtest/gtest.h>

#include <cmath>

#include "Tests/Engine/Agents/HandsFixture.h"

namespace {

using SurfaceWriter::ClingEdgeShape;

// The ledge of most cases: a 2 m square top at y = 10 over x 49..51, z 50..52; its cling edge runs
// along z = 50.05 (just inside the top), side bit set so that its normal faces -z.
const Vec3f LedgeCorner(49, 10, 50);
constexpr f32 EdgeZ = 50.05f;
constexpr f32 Rho = 0.4f;

class ClingTest : public HandsTest {
protected:
    // A character at x whose hands (at y = 10, the edge's height) are reach in front of the edge,
    // facing +z, clinging allowed.
    LodMove_Z* Facing(f32 x, f32 reach) {
        LodMove_Z* m = Character(Vec3f(x, 9, EdgeZ - reach));
        m->EnableFlag(LOD_FLAG_CLING_ALLOWED);
        return m;
    }
    Node_Z* Ledge(u32 flags = 1, bool reversed = false, f32 top = 0.0f) {
        const ClingEdgeShape edge = reversed ? ClingEdgeShape{2, 0, flags, 0.05f} : ClingEdgeShape{0, 2, flags, 0.05f};
        return LedgeAt(LedgeCorner, {edge}, 2.0f, top);
    }
    // One call of the cling hook from the character's position; M starts at motion.
    bool Cling(LodMove_Z* m, Vec3f dir = Vec3f(0, 0, 1), Vec3f* motion = nullptr, f32 dt = 0.02f) {
        TestZone z(world);
        const Vec3f pos = m->GetPos(0);
        Vec3f mm(0, -0.1f, 0), front = pos + dir;
        const bool r = m->UpdateCollisionCling(z.Zone, pos, mm, dir, front, dt);
        if (motion) *motion = mm;
        return r;
    }
    // The grip point in the world.
    static Vec3f Grip(LodMove_Z* m) {
        Node_Z* n = m->NodeLink.Node;
        return n->GetWorldMatrix() * m->NodeLink.LocalHit;
    }
};

TEST_F(ClingTest, GrabsTheEdgeWithinReachWhenFacingIt) {
    Ledge();
    const struct {
        f32 Reach;
        Vec3f Dir;
        bool Grabs;
    } cases[] = {
        {0.6f, Vec3f(0, 0, 1), true},     // within rho + 0.25 = 0.65
        {0.7f, Vec3f(0, 0, 1), false},    // beyond it
        {0.3f, Vec3f(0, 0, -1), false},   // facing away
        {0.3f, Vec3f(1, 0, 0), false},    // along the ledge
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Reach);
        LodMove_Z* m = Facing(50, c.Reach);
        Vec3f motion;
        EXPECT_EQ(Cling(m, c.Dir, &motion), c.Grabs);
        EXPECT_EQ(m->HasFlag(LOD_FLAG_HANGING), c.Grabs);
        if (!c.Grabs) continue;
        ExpectVec(motion, Vec3f(0, 0, 0));  // the grab frame does not move
        // The grip: 0.2 back from the edge towards the character, 0.05 below it; linked to the ledge.
        ExpectVec(Grip(m), Vec3f(50, 9.95f, EdgeZ - 0.2f), 1e-3f);
        EXPECT_NEAR(m->NodeLink.LocalOffset.z - m->NodeLink.LocalHit.z, 1.0f, 1e-5f);  // one unit into the ledge
        EXPECT_EQ(m->NodeLink.Last, 0.0f);
    }
}

TEST_F(ClingTest, OnlyAnUprightCharacterGrabs) {
    Ledge();
    for (const auto& c : {std::pair<f32, bool>{15.0f, true}, {20.0f, false}}) {
        LodMove_Z* m = Facing(50, 0.3f);
        Node_Z* n = m->Node;
        const f32 a = c.first * 3.14159265f / 180.0f;
        // Leaning forward, the hands stay at the edge's height.
        n->SetRotation(Quat(a, Vec3f(1, 0, 0)));
        n->SetTranslation(Vec3f(50, 10 - std::cos(a), EdgeZ - 0.3f));
        n->Changed();
        n->Update();
        EXPECT_EQ(Cling(m), c.second) << c.first;
    }
}

TEST_F(ClingTest, TheGripKeepsAwayFromEndsThatDoNotContinue) {
    // rho = 0.4: the margin is 0.24 from an end without continuation.
    const struct {
        u32 Flags;
        bool Reversed;
        f32 X, GripX;
    } cases[] = {
        {1, false, 49.05f, 49.24f},      // 0.05 from the start
        {1 | 2, false, 49.05f, 49.05f},  // the start continues: kept where found
        {1, false, 50.95f, 50.76f},      // 0.05 from the end
        {1 | 4, false, 50.95f, 50.95f},
        {0, true, 50.95f, 50.76f},       // walked the other way: its start is at x = 51
        {2, true, 50.95f, 50.95f},
        {0, true, 49.05f, 49.24f},
        {1, false, 50.0f, 50.0f},        // far from both ends
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Flags << " " << c.Reversed << " " << c.X);
        Node_Z* l = Ledge(c.Flags, c.Reversed);
        LodMove_Z* m = Facing(c.X, 0.3f);
        ASSERT_TRUE(Cling(m));
        const Vec3f g = Grip(m);
        EXPECT_NEAR(g.x, c.GripX, 2e-3f);
        // Both edge directions give the normal towards the character.
        EXPECT_NEAR(g.z, EdgeZ - 0.2f, 1e-3f);
        l->Remove(false, false);
    }
}

TEST_F(ClingTest, AShortEdgeHoldsOnlyWhenItContinues) {
    for (const auto& c : {std::pair<u32, bool>{1, false}, {1 | 2, true}, {1 | 4, true}}) {
        Node_Z* l = LedgeAt(LedgeCorner, {ClingEdgeShape{0.9f, 1.1f, c.first, 0.05f}});
        LodMove_Z* m = Facing(50, 0.3f);
        EXPECT_EQ(Cling(m), c.second) << c.first;
        l->Remove(false, false);
    }
}

TEST_F(ClingTest, TheLandingTestRefusesABlockedLedge) {
    Ledge();
    Block* b = BlockAt(Vec3f(49, 10.3f, 49.5f), Vec3f(51, 10.6f, 50.3f));  // 0.5 above the grip
    LodMove_Z* m = Facing(50, 0.3f);
    ASSERT_TRUE(m->HasFlag(LOD_FLAG_CLING_CLIMB));  // on by default
    EXPECT_FALSE(Cling(m));
    EXPECT_FALSE(m->HasFlag(LOD_FLAG_HANGING));
    EXPECT_GT(b->Lines, 0);
    m->DisableFlag(LOD_FLAG_CLING_CLIMB);
    EXPECT_TRUE(Cling(m));
}

TEST_F(ClingTest, TheLandingTestStoresWhereTheClimbEnds) {
    Node_Z* l = Ledge();
    LodMove_Z* m = Facing(50, 0.3f);
    ASSERT_TRUE(Cling(m));
    ExpectVec(l->GetWorldMatrix() * m->NodeLink.LandingPoint, Vec3f(50, 10, EdgeZ), 1e-3f);
}

TEST_F(ClingTest, TheHangEasesInOverTwoTenthsThenFollowsTheGrip) {
    Node_Z* l = Ledge();
    LodMove_Z* m = Facing(50, 0.3f);
    const f32 dt = 0.05f;
    const Vec3f start = m->GetPos(0);
    Pass(m, dt);
    ASSERT_TRUE(m->HasFlag(LOD_FLAG_HANGING));
    ExpectVec(m->GetPos(0), start, 1e-5f);  // the grab frame
    for (s32 k = 0; k < 6; ++k) {
        const Vec3f before = m->GetPos(0);
        const Vec3f want = (Grip(m) - Hands(m)) * (Min(k * dt, 0.2f) / 0.2f);
        Pass(m, dt);
        ExpectVec(m->GetPos(0) - before, want, 1e-4f);
        EXPECT_NEAR(m->NodeLink.Last, (k + 1) * dt, 1e-5f);
    }
    ExpectVec(Hands(m), Grip(m), 1e-4f);

    // The ledge moves and turns: the hands are on the grip again after the next pass.
    l->SetTranslation(LedgeCorner + Vec3f(0.3f, 0.1f, 0.2f));
    l->SetRotation(Quat(0.17f, Vec3f(0, 1, 0)));
    l->Changed();
    l->Update();
    const Vec3f moved = Grip(m);
    EXPECT_GT((moved - Hands(m)).GetNorm(), 0.1f);
    Pass(m, dt);
    ExpectVec(Hands(m), moved, 1e-3f);
    EXPECT_TRUE(m->HasFlag(LOD_FLAG_HANGING));

    // The owner lets go.
    EXPECT_TRUE(m->EndCollisionNode(true, 0));
    EXPECT_FALSE(m->HasFlag(LOD_FLAG_HANGING));
    EXPECT_FALSE(m->NodeLink.Node.IsValid());
}

TEST_F(ClingTest, AHangWhoseLedgeIsGoneEnds) {
    Ledge();
    LodMove_Z* m = Facing(50, 0.3f);
    ASSERT_TRUE(Cling(m));
    m->NodeLink.Node = Node_ZHdl();  // the ledge's node went away
    EXPECT_FALSE(Cling(m));
    EXPECT_FALSE(m->HasFlag(LOD_FLAG_HANGING));
}

TEST_F(ClingTest, NoHandsOrNoBodyNoCling) {
    Ledge();
    LodMove_Z* m = Facing(50, 0.3f);
    m->ClingBone2 = 40;  // not in the skeleton
    EXPECT_FALSE(Cling(m));
    m->ClingBone2 = 6;
    m->DisableFlag(LOD_FLAG_CLING_ALLOWED);
    EXPECT_FALSE(Cling(m));
}

// ---- the climb ----

class ClimbTest : public ClingTest {
protected:
    // A character hanging on the ledge (the grab without the landing test unless landing).
    LodMove_Z* Hanging(bool landing = false) {
        LodMove_Z* m = Facing(50, 0.3f);
        if (!landing) m->DisableFlag(LOD_FLAG_CLING_CLIMB);
        EXPECT_TRUE(Cling(m));
        if (Node_Z* n = m->Node) n->Update();
        return m;
    }
};

TEST_F(ClimbTest, ASuccessStandsTheCharacterOnTheLedge) {
    for (bool landing : {false, true}) {
        SCOPED_TRACE(landing);
        Node_Z* l = Ledge();
        LodMove_Z* m = Hanging(landing);
        const Vec3f p0 = m->GetPos(0);
        const s32 zones = SeadZone_Z::SeadZonesCount;
        ASSERT_TRUE(m->EndCollisionNode(false, 0));
        // Searched: above the ray's end 0.2 beyond the edge; found at the grab: above the edge.
        const Vec3f t(50, 10, landing ? EdgeZ : EdgeZ + 0.2f);
        ExpectVec(m->GetPos(0), t, 1e-3f);
        ExpectVec(m->GetCameraDelta(), p0 - t, 1e-3f);
        EXPECT_FALSE(m->HasFlag(LOD_FLAG_HANGING));
        EXPECT_FALSE(m->HasFlag(LOD_FLAG_CLING_ALLOWED));
        EXPECT_EQ(static_cast<Node_Z*>(m->NodeLink.Node), l);
        EXPECT_EQ(SeadZone_Z::SeadZonesCount, zones);
        EXPECT_NE(CollideBits(m->Node), 0u);
        // No grab of the same edge until the owner allows it again.
        EXPECT_FALSE(Cling(m));

        // Standing on the ledge: a moving ledge carries it on the next pass.
        l->SetTranslation(LedgeCorner + Vec3f(0.5f, 0, 0));
        l->Changed();
        l->Update();
        Pass(m, 0.02f);
        ExpectVec(m->GetPos(0), t + Vec3f(0.5f, 0, 0), 2e-3f);
        l->Remove(false, false);
    }
}

TEST_F(ClimbTest, ACharacterNotHangingDoesNotClimb) {
    Ledge();
    LodMove_Z* m = Facing(50, 0.3f);
    const Vec3f p = m->GetPos(0);
    const u64 flags = m->GetFlag();
    EXPECT_FALSE(m->EndCollisionNode(false, 0));
    ExpectVec(m->GetPos(0), p, 0.0f);
    EXPECT_EQ(m->GetFlag(), flags);
    EXPECT_EQ(SeadZone_Z::SeadZonesCount, 0);
}

TEST_F(ClimbTest, AWallAcrossTheTopFailsAtTheFirstRay) {
    Ledge();
    LodMove_Z* m = Hanging();
    Block* wall = BlockAt(Vec3f(49, 10, 50.1f), Vec3f(51, 9.95f + 0.8f, 50.5f));
    EXPECT_FALSE(m->EndCollisionNode(false, 0));
    EXPECT_EQ(wall->Lines, 1);  // the second ray is never asked
    EXPECT_EQ(wall->Spheres, 0);
    EXPECT_TRUE(m->HasFlag(LOD_FLAG_HANGING));
}

TEST_F(ClimbTest, ALowObstacleIsLeftToTheRoomTest) {
    Ledge();
    LodMove_Z* m = Hanging();
    Block* low = BlockAt(Vec3f(49, 10, 50.1f), Vec3f(51, 9.95f + 0.4f, 50.2f));
    EXPECT_FALSE(m->EndCollisionNode(false, 0));
    EXPECT_EQ(low->Lines, 3);  // below both rays, beside the ray down
    EXPECT_EQ(low->Spheres, 1);
    EXPECT_TRUE(m->HasFlag(LOD_FLAG_HANGING));
}

TEST_F(ClimbTest, NoGroundBelowTheUpperRayFailsTheClimb) {
    Ledge(1, false, -5.0f);  // the top lies 5 m below the edge
    LodMove_Z* m = Hanging();
    const Vec3f p = m->GetPos(0);
    EXPECT_FALSE(m->EndCollisionNode(false, 0));
    ExpectVec(m->GetPos(0), p, 0.0f);
    EXPECT_TRUE(m->HasFlag(LOD_FLAG_HANGING));
}

TEST_F(ClimbTest, EveryExitLeavesZonesAndCollisionBitsAsTheyWere) {
    enum Exit { AtTheWall, AtTheRoom, NoGround, Climbed };
    for (Exit f : {AtTheWall, AtTheRoom, NoGround, Climbed})
        for (bool inPass : {false, true}) {
            SCOPED_TRACE(testing::Message() << f << " " << inPass);
            Node_Z* l = Ledge(1, false, f == NoGround ? -5.0f : 0.0f);
            LodMove_Z* m = Hanging();
            Node_Z* b = nullptr;
            if (f == AtTheWall) BlockAt(Vec3f(49, 10, 50.1f), Vec3f(51, 10.75f, 50.5f), &b);
            if (f == AtTheRoom) BlockAt(Vec3f(49, 10, 50.1f), Vec3f(51, 10.35f, 50.2f), &b);
            // Inside a move pass: its zone holds the ledge, the character is out of the queries.
            TestZone pass(world);
            if (inPass) {
                world->GetCollisionZone(pass.Zone, Vec2f(45, 45), Vec2f(55, 55), NODE_COLLIDES, 0);
                m->DisableCollision(world, 0.0f, 0);
            }
            Node_Z* own = m->Node;
            const u32 bits = CollideBits(own);
            const s32 zones = SeadZone_Z::SeadZonesCount;
            EXPECT_EQ(m->EndCollisionNode(false, 0), f == Climbed);
            EXPECT_EQ(SeadZone_Z::SeadZonesCount, zones);
            EXPECT_EQ(CollideBits(own), bits);
            EXPECT_EQ(CollideBits(l), u32(NODE_COLLIDES));
            if (inPass) m->RestoreCollision(pass.Zone, 0);
            l->Remove(false, false);
            if (b) b->Remove(false, false);
        }
}

TEST_F(ClimbTest, NoZoneFreeNoClimb) {
    Ledge();
    LodMove_Z* m = Hanging();
    TestZone a(world), b(world);
    AssertCapture capture;
    EXPECT_FALSE(m->EndCollisionNode(false, 0));
    EXPECT_EQ(SeadZone_Z::SeadZonesCount, 2);
    EXPECT_TRUE(m->HasFlag(LOD_FLAG_HANGING));
}

}  // namespace
