// ObjectThrow_Z collision: the sweep's masks and limits, the hit response (reflection, factors,
// stops, settling and the new father), the recorded surface, the collision messages and a bouncing
// ball that moves the same way bit for bit on two runs.
#include <cmath>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "Tests/Engine/Agents/ThrowFixture.h"

namespace {

using MailList = std::vector<std::pair<int, BaseObject_Z*>>;

// Builds a hit by hand so the response can be tested without a query. Pos carries the sphere's
// centre at contact, not the touched surface point: for a floor at y 0 and a radius of 0.5 the
// tests pass a centre at y 0.5.
ColLineResult_Z HitOf(Node_Z* node, const Vec3f& centre, const Vec3f& n, u64 flags = 0x2) {
    ColLineResult_Z r;
    r.Hit = true;
    r.Dist = 0.0f;
    r.Pos = Vec4f(centre.x, centre.y, centre.z, 1.0f);
    r.Normal = Vec4f(n.x, n.y, n.z, 0.0f);
    r.Flags = flags;
    r.Node = node;
    return r;
}

// Start, Dir, Length and End have to agree, since the response shortens and redirects this same
// sweep in place. Dir must be a unit vector, or Length would not be a distance. A test that calls
// the response again builds a new sweep each time for that reason.
ObjectMoveSphereColl_Z SweepFrom(const Vec3f& start, const Vec3f& dir, f32 length) {
    ObjectMoveSphereColl_Z s;
    s.Sphere = Sphere_Z(Vec3f(0, 0, 0), 0.5f);
    s.Dir = dir;
    s.Length = length;
    s.Start = start;
    s.End = start + dir * length;
    return s;
}

Vec3f Unit(Vec3f v) {
    v.Normalize();
    return v;
}

}  // namespace

// The rows fix how three mover flags build the masks. Without 0x400 or 0x800 there is no query at
// all. 0x1000 only adds 0x200000000 to the include mask of a mover that already sweeps. 0x400
// moves the bits 0x70000000000 from the exclude mask to the include mask, and it wins over 0x800
// when both are set.
TEST_F(ThrowTest, TheSweepTakesItsMasksFromTheMoverFlags) {
    struct Case {
        u64 flags;
        bool sweeps;
        u64 include, exclude;
    } cases[] = {
        {0x0, false, 0, 0},
        {0x1000, false, 0, 0},
        {0x800, true, 0xE000000002ull, 0x70000000008ull},
        {0x800 | 0x1000, true, 0xE200000002ull, 0x70000000008ull},
        {0x400, true, 0x7E000000002ull, 0x8ull},
        {0x400 | 0x1000, true, 0x7E200000002ull, 0x8ull},
        {0x400 | 0x800, true, 0x7E000000002ull, 0x8ull},
        {0x400 | 0x800 | 0x1000, true, 0x7E200000002ull, 0x8ull},
    };
    // The wall stands ten units ahead and the move is half a unit, so the wall can be asked but
    // never reached. The end position is therefore the full move in every row.
    Node_Z* wall = WallAt(Vec3f(50, 5, 60), Vec3f(0, 0, -1));
    for (const Case& c : cases) {
        CountThrow* m = Thrown(Vec3f(50, 5, 50));
        // 0x1C00 covers the three flags under test, so whatever Thrown set there is removed before
        // the row's own flags go in. 0x100000 is set in every row, including those that expect no
        // query.
        m->Flags = (m->Flags & ~0x1C00ull) | c.flags | 0x100000ull;
        // One wall serves all rows, so its count has to start from zero for each of them.
        WallOf(wall)->Asked = 0;
        m->Speed = Vec3f(0, 0, 1);
        Pass(m, 0.5f);
        EXPECT_EQ(WallOf(wall)->Asked > 0, c.sweeps) << std::hex << c.flags;
        if (c.sweeps) {
            EXPECT_EQ(WallOf(wall)->LastInclude, c.include) << std::hex << c.flags;
            EXPECT_EQ(WallOf(wall)->LastExclude, c.exclude) << std::hex << c.flags;
        }
        // The end of the move runs either way.
        EXPECT_EQ(m->Carryings, 1) << std::hex << c.flags;
        // A speed of 1 for 0.5 seconds takes z from 50 to 50.5, with or without a sweep.
        ExpectVec(m->GetPos(0), Vec3f(50, 5, 50.5f));
    }
}

// Two different early ends are told apart by the counters. Without a sphere the whole update is
// skipped, so both counters stay at 0; with a sphere but no motion only the query is skipped, and
// the end of the move still runs once.
TEST_F(ThrowTest, NoSphereRunsNothingAndATinyMotionQueriesNothing) {
    // The wall lies 0.2 ahead, well inside the move to z 51, so a count of zero means that no
    // query was made and not that the wall was out of range.
    Node_Z* wall = WallAt(Vec3f(50, 5, 50.2f), Vec3f(0, 0, -1));
    TestZone z(world);
    // A node without an object has no collision sphere.
    Node_Z* bare = NewNode("BARE");
    CountThrow* m = NewMover<CountThrow>("CountThrow");
    m->SetNodeObject(H(bare), 0);
    m->EnableFlag(0x100000);
    Vec3f pos(50, 5, 50), next(50, 5, 51), front(0, 0, 0), dir(0, 0, 1);
    m->UpdateCollision(z.Zone, pos, next, front, dir, 0.02f, 0);
    EXPECT_EQ(m->Carryings, 0);
    EXPECT_EQ(m->Depls, 0);
    EXPECT_EQ(WallOf(wall)->Asked, 0);

    CountThrow* t = Thrown(pos);
    t->EnableFlag(0x100000);
    // Neighbouring floats near 50 are about 3.8e-6 apart, so adding 1e-7 rounds back to 50 and the
    // motion handed over has length zero.
    next = pos + Vec3f(0, 0, 1e-7f);
    t->UpdateCollision(z.Zone, pos, next, front, dir, 0.02f, 0);
    EXPECT_EQ(WallOf(wall)->Asked, 0);
    EXPECT_EQ(t->Carryings, 1);
    EXPECT_EQ(t->Depls, 1);
}

// The speed (1, 0, -4) mirrored on the normal +Z gives (1, 0, 4), and the factor 1.5 makes it
// (1.5, 0, 6). The tangential part is scaled too. GroundFactor is set to a different value so that
// using it by mistake would show.
TEST_F(ThrowTest, AWallReflectsTheSpeedAndScalesItByTheBounceFactor) {
    Node_Z* wall = WallAt(Vec3f(50, 5, 50), Vec3f(0, 0, 1));
    CountThrow* m = Thrown(Vec3f(50, 5, 51));
    m->Speed = Vec3f(1, 0, -4);
    m->BounceFactor = 1.5f;
    m->GroundFactor = 0.2f;
    ObjectMoveSphereColl_Z s = SweepFrom(Vec3f(50, 5, 51), Unit(Vec3f(1, 0, -4)), 3.0f);
    const ColLineResult_Z hit = HitOf(wall, Vec3f(50.125f, 5, 50.5f), Vec3f(0, 0, 1));
    EXPECT_FALSE(m->UpdateCollision(hit, s, 0.02f, 0));
    ExpectVec(m->Speed, Vec3f(1.5f, 0, 6));
    // The sweep restarts 0.01 off the surface along the normal, hence z 50.51 for a contact at
    // 50.5. Without that gap the next segment would begin in contact with the same wall.
    ExpectVec(s.End, Vec3f(50.125f, 5, 50.51f));
    ExpectVec(s.Dir, Unit(Vec3f(1, 0, 4)));
    const f32 travelled = (s.End - Vec3f(50, 5, 51)).GetNorm();
    // What is left of the sweep is scaled like the speed: about 0.506 of the 3 units is used up,
    // and the remaining 2.494 times 1.5 gives about 3.741.
    EXPECT_NEAR(s.Length, (3.0f - travelled) * 1.5f, 1e-5f);
    EXPECT_TRUE(m->HasFlag(0x200000000000ull));
    EXPECT_FALSE(m->HasFlag(0x400000000000ull | 0x100000000000ull));
    EXPECT_EQ(m->GroundBounceCount, 0u);
    // A bounce leaves a blend time of 0.2, while a stop that settles the object leaves 0.
    EXPECT_FLOAT_EQ(m->RotBlendTime, 0.2f);
}

// All three rows stop, but only the plain one hangs the object under the wall it hit. Either the
// mover flag 0x4 or the surface flag 0x40000000000 keeps it under its old father.
TEST_F(ThrowTest, AWallWithoutBounceStopsTheObjectThereAndSettlesIt) {
    struct Case {
        u64 moverFlags, surfaceFlags;
        bool relinked;
    } cases[] = {{0, 0x2, true}, {0x4, 0x2, false}, {0, 0x40000000002ull, false}};
    for (const Case& c : cases) {
        Node_Z* wall = WallAt(Vec3f(50, 5, 50), Vec3f(0, 0, 1), c.surfaceFlags);
        MoveAgent* a = nullptr;
        CountThrow* m = Thrown(Vec3f(50, 5, 51), 0.5f, &a);
        Node_Z* n = m->Node;
        Node_Z* father = n->GetParent();
        ObjectMoveData_Z d;
        d.BounceFactor = 0.0f;
        d.Speed = Vec3f(0, 0, -4);
        m->UnLinkThrow(&d);
        m->EnableFlag(c.moverFlags);
        ObjectMoveSphereColl_Z s = SweepFrom(Vec3f(50, 5, 51), Vec3f(0, 0, -1), 2.0f);
        EXPECT_TRUE(m->UpdateCollision(HitOf(wall, Vec3f(50, 5, 50.5f), Vec3f(0, 0, 1), c.surfaceFlags), s, 0.02f, 0));
        ExpectVec(m->Speed, Vec3f(0, 0, 0));
        EXPECT_FALSE(m->HasFlag(0x4000000000ull));
        // Message 66 reaches the object's agent exactly once per stop.
        EXPECT_EQ(a->CountOf(66), 1);
        EXPECT_EQ(n->GetParent(), c.relinked ? wall : father);
        // Settling: the blend starts from the local rotation towards up turned onto the normal.
        EXPECT_EQ(m->RotBlendTime, 0.0f);
        const Node_Z* p = n->GetParent();
        // LastRot is relative to the father, which may have just become the wall, so it is taken
        // to world space through the current father before comparing. Turned that way, the
        // object's up axis must lie along the wall's normal.
        const Quat worldGoal = (p ? p->GetRotInWorld() : Quat(1, 0, 0, 0)) * m->LastRot;
        ExpectVec(worldGoal * VEC3F_UP, Vec3f(0, 0, 1), 2e-3f);
    }
}

// Linking the object under its own son would close a loop in the node tree. The response still
// reports a stop, but records one assert and leaves both links as they were.
TEST_F(ThrowTest, AStopOnItsOwnSonLeavesTheObjectUnderItsFather) {
    CountThrow* m = Thrown(Vec3f(50, 5, 51));
    Node_Z* n = m->Node;
    Node_Z* father = NewNode("FATHER");
    father->AddSon(H(n), true, true);
    Node_Z* son = NewNode("SON");
    n->AddSon(H(son), false, true);
    father->Update();
    m->BounceFactor = 0.0f;
    ObjectMoveSphereColl_Z s = SweepFrom(Vec3f(50, 5, 51), Vec3f(0, 0, -1), 2.0f);
    // Created just before the call, so that the single record counted comes from the response and
    // not from building the tree.
    AssertCapture capture;
    EXPECT_TRUE(m->UpdateCollision(HitOf(son, Vec3f(50, 5, 50.5f), Vec3f(0, 0, 1)), s, 0.02f, 0));
    EXPECT_EQ(capture.records.size(), 1u);
    EXPECT_EQ(n->GetParent(), father);
    EXPECT_EQ(son->GetParent(), n);
}

// The incoming speed is what counts against RestSpeed, and only a smaller one stops. Coming in at
// 1 with a rest speed of 1 still bounces out at 0.5; coming in at 0.5 stops. BounceFactor is 3 to
// show that it plays no part on ground.
TEST_F(ThrowTest, TheGroundHalvesTheSpeedUntilItFallsBelowTheRestSpeed) {
    Node_Z* floor = WallAt(Vec3f(50, 0, 50), VEC3F_UP);
    CountThrow* m = Thrown(Vec3f(50, 2, 50));
    m->GroundFactor = 0.5f;
    m->RestSpeed = 1.0f;
    m->BounceFactor = 3.0f;
    const f32 speeds[] = {4, 2, 1, 0.5f};
    for (int i = 0; i < 4; ++i) {
        m->Speed = Vec3f(0, -speeds[i], 0);
        ObjectMoveSphereColl_Z s = SweepFrom(Vec3f(50, 2, 50), VEC3F_DOWN, 2.0f);
        const bool stopped = m->UpdateCollision(HitOf(floor, Vec3f(50, 0.5f, 50), VEC3F_UP), s, 0.02f, 0);
        EXPECT_EQ(stopped, i == 3) << i;
        // The contact that stops the object is counted as well, so the last row reads 4.
        EXPECT_EQ(m->GroundBounceCount, u32(i + 1));
        ExpectVec(m->Speed, i == 3 ? Vec3f(0, 0, 0) : Vec3f(0, speeds[i] * 0.5f, 0));
        EXPECT_TRUE(m->HasFlag(0x480000000000ull));
        if (i < 3) {
            // From y 2 to the lifted end at 0.51 the ball travels 1.49, which leaves 0.51 of the
            // sweep, and the ground factor halves that to 0.255.
            EXPECT_NEAR(s.Length, (2.0f - 1.49f) * 0.5f, 1e-5f);
        }
    }
}

// RestSpeed is 0 and the speed is set to 5 before each contact, so slowness can't be what stops
// the ball. The number of contacts does it, but only for a low enough factor: 0.95 stops on
// contact 11, while 0.99 is still bouncing after 12.
TEST_F(ThrowTest, TheEleventhGroundContactStopsAnObjectThatWouldBounceForEver) {
    struct Case {
        f32 factor;
        int stopsAt;  // 0: never within twelve contacts
    } cases[] = {{0.95f, 11}, {0.99f, 0}};
    for (const Case& c : cases) {
        Node_Z* floor = WallAt(Vec3f(50, 0, 50), VEC3F_UP);
        CountThrow* m = Thrown(Vec3f(50, 2, 50));
        m->GroundFactor = c.factor;
        m->RestSpeed = 0.0f;
        int stopped = 0;
        for (int i = 1; i <= 12 && !stopped; ++i) {
            m->Speed = Vec3f(0, -5, 0);
            ObjectMoveSphereColl_Z s = SweepFrom(Vec3f(50, 2, 50), VEC3F_DOWN, 2.0f);
            if (m->UpdateCollision(HitOf(floor, Vec3f(50, 0.5f, 50), VEC3F_UP), s, 0.02f, 0)) stopped = i;
        }
        EXPECT_EQ(stopped, c.stopsAt) << c.factor;
    }
}

TEST_F(ThrowTest, BouncyGroundAndTheThrowerAsPartnerChangeTheResponse) {
    Node_Z* floor = WallAt(Vec3f(50, 0, 50), VEC3F_UP);
    CountThrow* thrower = Thrown(Vec3f(40, 2, 50));
    // Ground with the surface flag 0x40000000000 is a bounce: the bounce factor, no ground count.
    CountThrow* m = Thrown(Vec3f(50, 2, 50));
    m->GroundFactor = 0.5f;
    m->BounceFactor = 2.0f;
    m->Speed = Vec3f(0, -3, 0);
    ObjectMoveSphereColl_Z s = SweepFrom(Vec3f(50, 2, 50), VEC3F_DOWN, 2.0f);
    EXPECT_FALSE(m->UpdateCollision(HitOf(floor, Vec3f(50, 0.5f, 50), VEC3F_UP, 0x40000000002ull), s, 0.02f, 0));
    // 3 times the bounce factor 2 gives 6; the ground factor would have given 1.5.
    ExpectVec(m->Speed, Vec3f(0, 6, 0));
    EXPECT_EQ(m->GroundBounceCount, 0u);
    // While the thrower is still the partner a hit only mirrors: the speed is kept, nothing stops.
    m->CollisionPartner = ObjectMove_ZHdl(thrower->GetHandle());
    // With both factors at 0 an ordinary hit would stop the object, so the kept speed can only
    // come from the partner rule. It holds for ground and wall normals alike.
    m->BounceFactor = 0.0f;
    m->GroundFactor = 0.0f;
    for (const Vec3f& n : {VEC3F_UP, Vec3f(0, 0, 1)}) {
        m->Speed = Vec3f(1, -2, -2);
        s = SweepFrom(Vec3f(50, 2, 50), Unit(Vec3f(1, -2, -2)), 2.0f);
        EXPECT_FALSE(m->UpdateCollision(HitOf(floor, Vec3f(50, 0.5f, 50), n), s, 0.02f, 0));
        ExpectVec(m->Speed, n.y > 0 ? Vec3f(1, 2, -2) : Vec3f(1, -2, 2));
    }
    EXPECT_EQ(m->GroundBounceCount, 0u);
    // A subclass that ends the sweep at a hit without stopping.
    m->CollisionPartner = ObjectMove_ZHdl();
    m->BounceFactor = 1.0f;
    // The true returned here means that the sweep is over, not that the object is at rest: the
    // speed is still reflected to +3. Callers can't read a stop from the return value alone.
    m->BounceAnswer = false;
    m->Speed = Vec3f(0, 0, -3);
    s = SweepFrom(Vec3f(50, 2, 50), Vec3f(0, 0, -1), 2.0f);
    EXPECT_TRUE(m->UpdateCollision(HitOf(floor, Vec3f(50, 2, 49), Vec3f(0, 0, 1)), s, 0.02f, 0));
    ExpectVec(m->Speed, Vec3f(0, 0, 3));
}

// One update follows at most six reflections. The seventh hit ends it, and the object is put at
// the origin of that seventh query instead of at its contact. A bounce factor of 1 keeps the
// reflections from shortening the sweep.
TEST_F(ThrowTest, TheSeventhHitOfOneSweepLeavesTheObjectWhereTheLastSegmentBegan) {
    Trap* trap = static_cast<Trap*>(gData.ClassMgr->NewObject("Trap").GetPtr());
    trap->SetBSphere(Sphere_Z(Vec3f(0, 0, 0), 60.0f));
    InWorld(trap, Vec3f(50, 5, 50), "TRAP");
    CountThrow* m = Thrown(Vec3f(50, 5, 50));
    m->BounceFactor = 1.0f;
    m->Speed = Vec3f(1, 0, 0);
    TestZone z(world);
    Vec3f pos(50, 5, 50), next(51, 5, 50), front(0, 0, 0), dir(1, 0, 0);
    m->UpdateCollision(z.Zone, pos, next, front, dir, 0.02f, 0);
    EXPECT_EQ(trap->Asked, 7);
    ExpectVec(next, trap->LastOrigin, 1e-6f);
}

// LastNormal takes the surface normal as it is, while GroundNormal is limited for some slopes: 10
// degrees stays 10, 50 is pulled back to 20, and 90 and 180 pass unchanged. The flag
// 0x2000000000000 is up for the three steeper rows and down for 0 and 10.
TEST_F(ThrowTest, TheSurfaceRecordKeepsTheNormalAndLeansTheGroundNormalAtMostTwentyDegrees) {
    struct Case {
        f32 degrees;  // of the normal from the vertical, towards +X
        f32 groundDegrees;
        bool sliding;
    } cases[] = {{0, 0, false}, {10, 10, false}, {50, 20, true}, {90, 90, true}, {180, 180, true}};
    Node_Z* node = WallAt(Vec3f(50, 0, 50), VEC3F_UP);
    for (const Case& c : cases) {
        CountThrow* m = Thrown(Vec3f(50, 2, 50));
        const f32 a = c.degrees * 3.14159265f / 180.0f, g = c.groundDegrees * 3.14159265f / 180.0f;
        const Vec3f n(std::sin(a), std::cos(a), 0);
        EXPECT_TRUE(m->UpdateCollisionLineFlag(HitOf(node, Vec3f(50, 0.5f, 50), n), Vec3f(50, 0.5f, 50), 0));
        ExpectVec(m->LastNormal, n);
        ExpectVec(m->GroundNormal, Vec3f(std::sin(g), std::cos(g), 0), 1e-3f);
        EXPECT_EQ(m->HasFlag(0x2000000000000ull), c.sliding) << c.degrees;
    }
    // A surface with 0x8 leaves the normals alone.
    CountThrow* m = Thrown(Vec3f(50, 2, 50));
    m->LastNormal = Vec3f(0, 0, 1);
    // 0xA is the usual 0x2 plus 0x8. The call still returns true, so the contact is accepted
    // although nothing is recorded from its normal.
    EXPECT_TRUE(m->UpdateCollisionLineFlag(HitOf(node, Vec3f(50, 0.5f, 50), Vec3f(1, 0, 0), 0xA), Vec3f(50, 0.5f, 50), 0));
    ExpectVec(m->LastNormal, Vec3f(0, 0, 1));
    EXPECT_FALSE(m->HasFlag(0x2000000000000ull));
}

// Sets up three parties with separate mailboxes: the moving object, the object it hits and the
// thrower. The hit node carries both an agent and a mover, so a test can make it the target or
// take its agent away without rebuilding anything. The numbers 81 and 82 differ from the other
// messages, which shows whose Active or Passive was sent.
class ThrowMessageTest : public ThrowTest {
protected:
    void SetUp() override {
        ThrowTest::SetUp();
        own = NewContactAgent();
        own->Active = 81;
        Node_Z* n = Body(Vec3f(50, 2, 50), 0.5f);
        n->SetAgent(Agent_ZHdl(own->GetHandle()));
        mover = NewMover<CountThrow>("CountThrow");
        mover->SetNodeObject(H(n), 0);
        hitAgent = NewContactAgent();
        hitAgent->Passive = 82;
        hitNode = Body(Vec3f(50, 0, 50), 0.5f);
        hitNode->SetAgent(Agent_ZHdl(hitAgent->GetHandle()));
        hitMover = NewMover<CountThrow>("CountThrow");
        hitMover->SetNodeObject(H(hitNode), 0);
        thrower = Thrown(Vec3f(40, 2, 50), 0.5f, &throwerAgent);
    }
    ContactAgent* NewContactAgent() {
        return static_cast<ContactAgent*>(gData.ClassMgr->NewObject("ContactAgent").GetPtr());
    }
    // Mail piles up between calls, so each expected list holds only if all three boxes are emptied
    // first.
    void Clear() {
        own->ClearGot();
        hitAgent->ClearGot();
        throwerAgent->ClearGot();
    }
    ContactAgent* own = nullptr;
    ContactAgent* hitAgent = nullptr;
    MoveAgent* throwerAgent = nullptr;
    CountThrow* mover = nullptr;
    CountThrow* hitMover = nullptr;
    CountThrow* thrower = nullptr;
    Node_Z* hitNode = nullptr;
};

// Each pair is a message and the object it names. Order is checked within a mailbox, not between
// them. With a thrower, 81 names the thrower's agent instead of the object's own. Without a hit
// agent, 70 names the object's own agent. A surface with 0x8 sends 0 in place of 70 and 72.
TEST_F(ThrowMessageTest, TheRowsGoOutInTheirOrderToWhomTheyConcern) {
    BaseObject_Z* A = own;
    BaseObject_Z* H = hitAgent;
    BaseObject_Z* T = throwerAgent;
    BaseObject_Z* M = mover;
    struct Case {
        const char* name;
        bool withThrower, onTarget, hitHasAgent, touched, silent;
        MailList own, hit, thrower;
    } cases[] = {
        {"alone", false, false, true, false, false, {{82, H}, {70, H}}, {{81, A}}, {}},
        {"thrown", true, false, true, false, false, {{82, H}, {70, H}}, {{81, T}}, {{72, A}}},
        {"on target", true, true, true, false, false, {{82, H}, {70, H}, {67, H}, {68, M}}, {{81, T}},
         {{67, H}, {72, A}, {68, M}}},
        {"no hit agent", true, false, false, false, false, {{70, A}}, {}, {{72, A}}},
        {"touched", false, false, true, true, false, {{82, H}, {70, H}}, {{81, A}, {74, A}}, {}},
        {"silent", true, false, true, false, true, {{82, H}, {0, H}}, {{81, T}}, {{0, A}}},
        {"silent alone", false, false, false, false, true, {{0, A}}, {}, {}},
    };
    for (const Case& c : cases) {
        Clear();
        mover->Thrower = c.withThrower ? ObjectMove_ZHdl(thrower->GetHandle()) : ObjectMove_ZHdl();
        mover->Target = c.onTarget ? ObjectMove_ZHdl(hitMover->GetHandle()) : ObjectMove_ZHdl();
        hitNode->SetAgent(c.hitHasAgent ? Agent_ZHdl(hitAgent->GetHandle()) : Agent_ZHdl());
        // The touched row sets 0x2000 on a node that all rows share, so it is cleared here before
        // the row decides.
        hitNode->DisableFlag(0x10002000);
        if (c.touched) hitNode->EnableFlag(0x2000);
        mover->UpdateCollisionMsg(hitNode, Vec3f(50, 0.5f, 50), c.silent ? 0xAull : 0x2ull, 0);
        EXPECT_EQ(Mail(own), c.own) << c.name;
        EXPECT_EQ(Mail(hitAgent), c.hit) << c.name;
        EXPECT_EQ(Mail(throwerAgent), c.thrower) << c.name;
    }
    // 0x2000 with 0x10000000 is no touch.
    Clear();
    mover->Thrower = ObjectMove_ZHdl();
    mover->Target = ObjectMove_ZHdl();
    hitNode->SetAgent(Agent_ZHdl(hitAgent->GetHandle()));
    hitNode->EnableFlag(0x10002000);
    mover->UpdateCollisionMsg(hitNode, Vec3f(50, 0.5f, 50), 0x2, 0);
    EXPECT_EQ(Mail(hitAgent), (MailList{{81, A}}));
    // Without a node nothing is sent.
    Clear();
    mover->UpdateCollisionMsg(nullptr, Vec3f(50, 0.5f, 50), 0x2, 0);
    EXPECT_TRUE(Mail(own).empty());
}

// Thrower, target and touch flag are all set, so several messages would be due if the mover had an
// agent. Only the mover's own handle is emptied; its node keeps the agent, and that agent must get
// nothing either.
TEST_F(ThrowMessageTest, AnObjectWithoutAnAgentSendsNothingOfItsOwnRows) {
    mover->Agent = Agent_ZHdl();
    mover->Thrower = ObjectMove_ZHdl(thrower->GetHandle());
    mover->Target = ObjectMove_ZHdl(hitMover->GetHandle());
    hitNode->EnableFlag(0x2000);
    for (bool hitHasAgent : {true, false}) {
        Clear();
        hitNode->SetAgent(hitHasAgent ? Agent_ZHdl(hitAgent->GetHandle()) : Agent_ZHdl());
        mover->UpdateCollisionMsg(hitNode, Vec3f(50, 0.5f, 50), 0x2, 0);
        EXPECT_TRUE(Mail(hitAgent).empty());
        EXPECT_TRUE(Mail(throwerAgent).empty());
        EXPECT_TRUE(Mail(own).empty());
    }
}

TEST_F(ThrowTest, ABallBouncingForFiveSecondsMovesTheSameOnTwoRuns) {
    // Run 1 on walls made in one order; run 2 on walls made in the other, with other allocations
    // between them, after run 1's walls left the queries.
    auto run = [&](bool second) {
        std::vector<Node_Z*> walls;
        const struct {
            Vec3f p, n;
        } box[] = {{Vec3f(50, 0, 50), VEC3F_UP},        {Vec3f(45, 0, 50), Vec3f(1, 0, 0)},
                   {Vec3f(55, 0, 50), Vec3f(-1, 0, 0)}, {Vec3f(50, 0, 45), Vec3f(0, 0, 1)},
                   {Vec3f(50, 0, 55), Vec3f(0, 0, -1)}, {Vec3f(50, 9, 50), VEC3F_DOWN}};
        std::vector<Node_Z*> spare;
        for (int k = 0; k < 6; ++k) {
            // The second run builds the same six walls from last to first, so a result that
            // depends on creation order or on addresses would show up in the track.
            const int i = second ? 5 - k : k;
            if (second) spare.push_back(NewNode("SPARE"));
            walls.push_back(WallAt(box[i].p, Unit(box[i].n)));
        }
        CountThrow* m = Thrown(Vec3f(50, 4, 50));
        ObjectMoveData_Z d;
        d.Speed = Vec3f(7.3f, 5.1f, -6.2f);
        d.GroundFactor = 0.93f;
        d.BounceFactor = 0.97f;
        d.RestSpeed = 0.01f;
        m->UnLinkThrow(&d);
        std::vector<f32> track;
        // 250 frames of 1/50 second make the five seconds, and with three floats a frame the track
        // holds 750 values.
        for (int f = 0; f < 250; ++f) {
            if (second && f % 7 == 0) spare.push_back(NewNode("SPARE"));
            Frame(m, 1.0f / 50.0f);
            const Vec3f p = m->GetPos(0);
            track.insert(track.end(), {p.x, p.y, p.z});
        }
        // Walls of the first run would otherwise still answer the queries of the second one.
        for (Node_Z* w : walls) w->DisableFlag(NODE_COLLIDES);
        return track;
    };
    const std::vector<f32> a = run(false), b = run(true);
    ASSERT_EQ(a.size(), b.size());
    // Comparing bytes is stricter than comparing floats: even 0 against -0 would fail.
    EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(f32)), 0);
    // It did bounce about inside the box.
    f32 lo = 1e9f, hi = -1e9f;
    for (size_t i = 0; i < a.size(); i += 3) {
        lo = std::min(lo, a[i]);
        hi = std::max(hi, a[i]);
        EXPECT_GE(a[i + 1], 0.5f);
        EXPECT_LE(a[i + 1], 8.5f);
    }
    // A ball of radius 0.5 touches the side walls at x 45.5 and 54.5, so passing 46 and 54 shows
    // that it came close to both. Without this, a ball that never moved would pass the comparison.
    EXPECT_LT(lo, 46.0f);
    EXPECT_GT(hi, 54.0f);
}
