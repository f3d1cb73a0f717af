// The AI path commands on creatures in a world: GotoNode following a node and waiting beside a
// player, AvoidNode with its jump, its point ahead of the node and its group term, FollowSpline
// and FollowSplineConstraint (windows, progress, look-ahead, laps, wander), and the missing or
// lengthless targets.
#include <gtest/gtest.h>

#include "Engine/Core/Random_Z.h"
#include "Engine/Scene/Spline_Z.h"
#include "Game/Creatures/AiCommands_G.h"
#include "Game/Framework/DebugToggles_G.h"
#include "Tests/Support/CreatureFixture.h"

namespace {
constexpr f32 kPathDt = 0.5f;

void ExpectNear3(const Vec3f& v, const Vec3f& w, f32 eps = 1e-4f) {
    EXPECT_NEAR(v.x, w.x, eps);
    EXPECT_NEAR(v.y, w.y, eps);
    EXPECT_NEAR(v.z, w.z, eps);
}
}  // namespace

class PathCommandTest : public CreatureTest {
protected:
    void SetUp() override {
        CreatureTest::SetUp();
        gCommandHooks = CommandHooks_G{};
        gCommandHooks.FreezeTheCons = &FLAG_FreezeTheCons;
        FLAG_FreezeTheCons = 0;
        gData.ClassMgr->RegisterClass("Spline_Z", "Object_Z", Spline_Z::NewObject);
        for (s32 i = 0; i < 8; ++i)
            if (gData.WorldMgr->GetWorldPtr(i) == static_cast<World_Z*>(World)) WorldId = static_cast<s16>(i);
    }
    void TearDown() override {
        FLAG_FreezeTheCons = 0;
        gCommandHooks = CommandHooks_G{};
        CreatureTest::TearDown();
    }
    // A creature of the class in the world at p.
    CreaturesMove_G* Walker(const Vec3f& p, const char* cls = "Creatures_G", const char* name = "WALKER") {
        Creatures_G* a = NewCreature(cls, false, name);
        if (!a) return nullptr;
        Node_Z* n = a->GetNode();
        n->SetWorldId(WorldId, false);
        World->NamedNodes.Add(Node_ZHdl(n->GetHandle()));
        Place(n, p);
        return a->GetCreatureMove();
    }
    static void Place(Node_Z* n, const Vec3f& p, const Quat& q = Quat(1, 0, 0, 0)) {
        n->SetTranslation(p);
        n->SetRotation(q);
        n->Changed();
        n->Update();
    }
    static void Place(CreaturesMove_G* m, const Vec3f& p) {
        m->UpdateFastPtrs();
        Place(m->FastNode, p);
    }
    // A named node of the world at p; spline: its object a spline through the points.
    Node_Z* Named(const char* name, const Vec3f& p, const std::vector<Vec3f>& spline = {}) {
        Node_Z* n = static_cast<Node_Z*>(gData.ClassMgr->NewObject(Name_Z("Node_Z"), Name_Z(name)).GetPtr());
        if (!spline.empty()) {
            Spline_Z* s = static_cast<Spline_Z*>(gData.ClassMgr->NewObject(Name_Z("Spline_Z"), Name_Z(name)).GetPtr());
            Spline_Z::PointArray points;
            for (const Vec3f& q : spline) points.Add(q);
            s->BuildSpline(points);
            n->SetObject(s);
        }
        n->SetWorldId(WorldId, false);
        World->NamedNodes.Add(Node_ZHdl(n->GetHandle()));
        Place(n, p);
        return n;
    }
    // The straight spline of 20 units along +z from the origin, in 4 segments.
    Node_Z* Line20(const char* name = "PATH20") {
        return Named(name, Vec3f(0, 0, 0), {{0, 0, 0}, {0, 0, 5}, {0, 0, 10}, {0, 0, 15}, {0, 0, 20}});
    }
    static bool Run(CreaturesMove_G* m, PCommand_Z& pad, f32 dt = kPathDt) {
        pad = PCommand_Z();
        return m->GetMachineCommand(dt, pad);
    }
    s16 WorldId = 0;
};

TEST_F(PathCommandTest, GotoNodeFollowsAMovingNodeAndNeverEnds) {
    CreaturesMove_G* m = Walker(Vec3f(0, 0, 0));
    Node_Z* target = Named("GN_TARGET", Vec3f(4, 0, 0));
    m->PCom_GOTONODE(false, "GN_TARGET", 2.0f, 0.5f);
    PCommand_Z pad;
    EXPECT_TRUE(Run(m, pad));
    ExpectNear3(pad.Move, Vec3f(2, 0, 0));
    ExpectNear3(m->CommandWorkVec1, Vec3f(4, 0, 0));
    ExpectNear3(m->CommandStack[0].Pos, Vec3f(4, 0, 0));
    Place(target, Vec3f(0, 7, 4));
    Run(m, pad);
    ExpectNear3(pad.Move, Vec3f(0, 0, 2));
    ExpectNear3(m->CommandStack[0].Pos, Vec3f(0, 7, 4));
    ExpectNear3(m->CommandWorkVec1, Vec3f(4, 0, 0));  // the start position only
    Place(target, Vec3f(0.3f, 0, 0));
    Run(m, pad);
    ExpectNear3(pad.Move, VEC3F_NULL);  // arrived, yet the command holds
    EXPECT_EQ(m->CommandIndex, 0);
}

TEST_F(PathCommandTest, GotoNodeWaitsBesideAPlayerAndEndsOnAMissingNode) {
    CreaturesMove_G* m = Walker(Vec3f(0, 0, 0));
    CreaturesMove_G* player = Walker(Vec3f(1, 0, 0), "Player_G", "GN_PLAYER");
    ASSERT_NE(player, nullptr);
    m->PCom_GOTONODE(false, "GN_PLAYER", 1.0f, 0.1f);
    PCommand_Z pad;
    pad.Move = Vec3f(9, 9, 9);
    EXPECT_TRUE(m->GetMachineCommand(kPathDt, pad));
    ExpectNear3(pad.Move, Vec3f(9, 9, 9));  // within 1.1: the pad is left alone
    Place(player, Vec3f(0.8f, 0.8f, 0));      // 1.13 away in 3D
    Run(m, pad);
    ExpectNear3(pad.Move, Vec3f(1, 0, 0));
    // A missing node ends at once: the wait behind it starts in the same frame.
    CreaturesMove_G* lost = Walker(Vec3f(0, 0, 0), "Creatures_G", "GN_LOST");
    lost->PCom_GOTONODE(false, "GN_NOBODY", 1.0f, 0.1f);
    lost->PCom_WAITFOR(false, 5.0f);
    EXPECT_TRUE(Run(lost, pad));
    EXPECT_EQ(lost->CommandIndex, 1);
    EXPECT_TRUE(lost->CommandIsNew);
    // A record that names its node directly needs no name.
    CreaturesMove_G* direct = Walker(Vec3f(0, 0, 0), "Creatures_G", "GN_DIRECT");
    PCom_Z r;
    r.Type = COMMAND_GOTO_NODE;
    r.Speed = 1.0f;
    r.Node = Node_ZHdl(Named("GN_UNNAMED", Vec3f(0, 0, -3))->GetHandle());
    direct->PCom_AddCommand(false, r);
    Run(direct, pad);
    ExpectNear3(pad.Move, Vec3f(0, 0, -1));
}

TEST_F(PathCommandTest, AvoidNodeJumpsWithItsLeaderAndHeadsAheadOfIt) {
    CreaturesMove_G* leader = Walker(Vec3f(0, 0, 0), "Creatures_G", "AV_LEADER");
    CreaturesMove_G* m = Walker(Vec3f(3, 0, 0));
    m->PCom_AVOIDNODE(false, "AV_LEADER", 2.0f, 4.0f, 0.0f);
    PCommand_Z pad;
    // Inside the radius, far from the point 4 ahead of the leader: three quarters its facing.
    leader->GroundWork2 = 0.6f;
    EXPECT_TRUE(Run(m, pad));
    Vec3f want = Vec3f(0, 0, 0.75f) + Vec3f(-0.6f, 0, 0.8f) * 0.25f;
    want = want * (2.0f / want.GetNorm());
    ExpectNear3(pad.Move, want);
    EXPECT_EQ(pad.Button(PAD_JUMP).Down, 1);
    leader->GroundWork2 = 0.4f;
    Run(m, pad);
    EXPECT_EQ(pad.Button(PAD_JUMP).Down, 0);
    // Within 1 of that point: the leader's facing.
    Place(m, Vec3f(0.5f, 0, 3.5f));
    Run(m, pad);
    ExpectNear3(pad.Move, Vec3f(0, 0, 2));
    // Outside the radius: standing.
    Place(m, Vec3f(10, 0, 0));
    Run(m, pad);
    ExpectNear3(pad.Move, VEC3F_NULL);
    // On the node: the pad is left alone.
    Place(m, Vec3f(0.01f, 5, 0));
    pad.Move = Vec3f(9, 9, 9);
    m->GetMachineCommand(kPathDt, pad);
    ExpectNear3(pad.Move, Vec3f(9, 9, 9));
    EXPECT_EQ(m->CommandIndex, 0);
    // A missing node ends.
    CreaturesMove_G* lost = Walker(Vec3f(0, 0, 0), "Creatures_G", "AV_LOST");
    lost->PCom_AVOIDNODE(false, "AV_NOBODY", 1.0f, 1.0f, 0.0f);
    Run(lost, pad);
    EXPECT_EQ(lost->CommandIndex, 1);
}

TEST_F(PathCommandTest, AvoidNodeGroupTermPullsItsRunnersTogether) {
    Named("AV_FAR", Vec3f(100, 0, 100));
    CreaturesMove_G* a = Walker(Vec3f(0, 0, 0), "Creatures_G", "AV_A");
    CreaturesMove_G* b = Walker(Vec3f(6, 0, 0), "Creatures_G", "AV_B");
    CreaturesMove_G* c = Walker(Vec3f(0, 0, 6), "Creatures_G", "AV_C");
    CreaturesMove_G* other = Walker(Vec3f(-50, 0, -50), "Creatures_G", "AV_OTHER");
    for (CreaturesMove_G* m : {a, b, c}) m->PCom_AVOIDNODE(false, "AV_FAR", 1.0f, 1.0f, 2.0f);
    other->PCom_WAITFOR(false, 9.0f);  // runs another command: not counted
    PCommand_Z pad;
    Run(a, pad);
    const f32 h = 1.0f / Sqrt(2.0f);
    ExpectNear3(pad.Move, Vec3f(h, 0, h));  // towards (2, 0, 2), shortened, unit
    // A hidden runner does not count.
    c->UpdateFastPtrs();
    c->FastNode->Hide(false);
    Run(a, pad);
    ExpectNear3(pad.Move, Vec3f(1, 0, 0));
    // Within half the group distance of the mean, no pull.
    Place(a, Vec3f(5, 0, 0));
    Run(a, pad);
    ExpectNear3(pad.Move, VEC3F_NULL);
}

TEST_F(PathCommandTest, FollowSplineStartsItsWindowAtTheStartAndNeverGoesBack) {
    Line20();
    CreaturesMove_G* m = Walker(Vec3f(3, 0, 10));
    m->PCom_FOLLOWSPLINE(false, "PATH20", 1.0f, 0.0f);
    PCommand_Z pad;
    // Halfway along, the first window is [0, 5]: its nearest point is 5, the aim 5 beyond.
    EXPECT_TRUE(Run(m, pad));
    EXPECT_NEAR(m->CommandWork[0], 0.25f, 1e-3f);
    ExpectNear3(m->CommandStack[0].Pos, Vec3f(0, 0, 10), 1e-2f);
    EXPECT_EQ(m->CommandStack[0].Precision, -10.0f);
    ExpectNear3(pad.Move, Vec3f(-1, 0, 0), 1e-2f);
    Run(m, pad);
    EXPECT_NEAR(m->CommandWork[0], 0.5f, 1e-3f);
    ExpectNear3(m->CommandStack[0].Pos, Vec3f(0, 0, 15), 1e-2f);
    // Going back does not take the progress back.
    Place(m, Vec3f(1, 0, 1));
    Run(m, pad);
    EXPECT_NEAR(m->CommandWork[0], 0.5f, 1e-3f);
    ExpectNear3(m->CommandStack[0].Pos, Vec3f(0, 0, 15), 1e-2f);
}

TEST_F(PathCommandTest, FollowSplineAimsAtTheEndAndStandsThere) {
    Line20();
    CreaturesMove_G* m = Walker(Vec3f(0, 0, 18));
    m->PCom_FOLLOWSPLINE(false, "PATH20", 1.0f, 0.0f);
    PCommand_Z pad;
    for (s32 i = 0; i < 3; ++i) Run(m, pad);
    EXPECT_NEAR(m->CommandWork[0], 0.75f, 1e-3f);
    Run(m, pad);
    EXPECT_NEAR(m->CommandWork[0], 0.9f, 1e-3f);
    // Closer than 5 to the end: the end, arriving within 0.2.
    ExpectNear3(m->CommandStack[0].Pos, Vec3f(0, 0, 20), 1e-3f);
    EXPECT_FLOAT_EQ(m->CommandStack[0].Precision, 0.2f);
    ExpectNear3(pad.Move, Vec3f(0, 0, 1));
    Place(m, Vec3f(0.1f, 0, 19.85f));
    Run(m, pad);
    ExpectNear3(pad.Move, VEC3F_NULL);
    EXPECT_EQ(m->CommandIndex, 0);  // it stands there, holding
}

TEST_F(PathCommandTest, FollowSplineGlidesItsSeededWanderOverThreeSeconds) {
    Line20();
    InitRandom(7);
    Vec3f draws[2];
    for (Vec3f& d : draws) {
        const f32 x = Random(), y = Random(), z = Random();
        d = Vec3f(2 * (2 * x - 1), 2 * (2 * y - 1), 2 * (2 * z - 1));
    }
    InitRandom(7);
    CreaturesMove_G* m = Walker(Vec3f(5, 0, 0));  // stays at ratio 0: the aim stays at (0, 0, 5)
    m->PCom_FOLLOWSPLINE(false, "PATH20", 1.0f, 2.0f);
    PCommand_Z pad;
    const Vec3f aim(0, 0, 5);
    Run(m, pad);  // the first draw: the old offset (null) in full
    EXPECT_FLOAT_EQ(m->CommandWork[3], 2.0f);
    ExpectNear3(m->CommandStack[0].Pos, aim, 1e-3f);
    Run(m, pad);
    ExpectNear3(m->CommandStack[0].Pos, aim + draws[0] * (kPathDt / 3.0f), 1e-3f);
    for (s32 i = 0; i < 4; ++i) Run(m, pad);
    ExpectNear3(m->CommandStack[0].Pos, aim + draws[0] * (5 * kPathDt / 3.0f), 1e-3f);
    Run(m, pad);  // 3 s on: the new segment starts from the first offset in full
    ExpectNear3(m->CommandStack[0].Pos, aim + draws[0], 1e-3f);
    Run(m, pad);
    ExpectNear3(m->CommandStack[0].Pos, aim + draws[1] * (kPathDt / 3.0f) + draws[0] * (1 - kPathDt / 3.0f), 1e-3f);
}

TEST_F(PathCommandTest, FollowSplineConstraintSetsUpThenHoldsForFreezeAndFarRanks) {
    Line20();
    struct Case {
        bool freeze;
        s32 rank;
        bool moves;
    };
    const Case cases[] = {{true, 1, false}, {false, 13, false}, {false, 12, true}};
    for (const Case& k : cases) {
        CreaturesMove_G* m = Walker(Vec3f(3, 0, 0), "Creatures_G", k.rank == 13 ? "FS_R13" : (k.freeze ? "FS_FRZ" : "FS_R12"));
        m->CommandWork[0] = 0.7f;
        m->CloseEnemyRank = k.rank;
        FLAG_FreezeTheCons = k.freeze ? 1 : 0;
        m->PCom_FS_CONST(false, "PATH20", 1.0f, 0.5f);
        PCommand_Z pad;
        EXPECT_TRUE(Run(m, pad));
        SCOPED_TRACE(k.rank);
        EXPECT_EQ(m->CommandWork[0], 0.0f);  // the set-up ran
        EXPECT_EQ(m->CommandWork[3], 0.5f);
        EXPECT_TRUE(m->CommandNode.IsValid());
        EXPECT_EQ(pad.Move.GetNorm2() > 0.0f, k.moves);
        EXPECT_EQ(m->CommandIndex, 0);
    }
}

TEST_F(PathCommandTest, FollowSplineConstraintLapsTheSpline) {
    Line20();
    CreaturesMove_G* m = Walker(Vec3f(0, 0, 0));
    m->VerySmoothSpeedLength = 5.0f;  // look-ahead 3: 0.15 of the length
    m->PCom_FS_CONST(false, "PATH20", 1.0f, 0.0f);
    PCommand_Z pad;
    Run(m, pad);
    m->CommandWork[0] = 0.8f;
    Place(m, Vec3f(0.5f, 0, 18));
    Run(m, pad);
    // The progress 0.9 wraps to the next lap; the aim 0.05 of the next lap.
    EXPECT_NEAR(m->CommandWork[0], -0.1f, 1e-3f);
    ExpectNear3(m->CommandStack[0].Pos, Vec3f(0, 0, 1), 2e-2f);
    EXPECT_EQ(m->CommandStack[0].Precision, -10.0f);
    Place(m, Vec3f(0.5f, 0, 0.5f));
    Run(m, pad);
    EXPECT_NEAR(m->CommandWork[0], 0.025f, 1e-3f);
    // (A point inside a segment is read on the curve: within a few hundredths of the line's.)
    ExpectNear3(m->CommandStack[0].Pos, Vec3f(0, 0, 3.5f), 5e-2f);
}

TEST_F(PathCommandTest, LoopLookAheadStaysWithinThreeAndAFifthOfTheLength) {
    CreaturesMove_G m;
    struct Case {
        f32 speed, length, ahead;
    };
    const Case cases[] = {{0.0f, 100.0f, 0.5f}, {2.0f, 100.0f, 1.5f}, {10.0f, 100.0f, 3.0f}, {10.0f, 5.0f, 1.0f}, {0.0f, 1.0f, 0.2f}};
    for (const Case& c : cases) {
        m.VerySmoothSpeedLength = c.speed;
        EXPECT_FLOAT_EQ(AiCommand::LoopLookAhead(&m, c.length), c.ahead) << c.speed << " " << c.length;
    }
}

TEST_F(PathCommandTest, LengthlessSplineIsMissing) {
    Named("PATH0", Vec3f(0, 0, 0), {{1, 0, 1}, {1, 0, 1}});
    CreaturesMove_G* follow = Walker(Vec3f(0, 0, 0), "Creatures_G", "SP_FOLLOW");
    follow->PCom_FOLLOWSPLINE(false, "PATH0", 1.0f, 0.0f);
    follow->PCom_WAITFOR(false, 9.0f);
    CreaturesMove_G* looped = Walker(Vec3f(0, 0, 0), "Creatures_G", "SP_LOOP");
    looped->PCom_FS_CONST(false, "PATH0", 1.0f, 0.0f);
    PCommand_Z pad;
    Run(follow, pad);
    EXPECT_EQ(follow->CommandIndex, 1);  // ends, as a missing spline
    Run(looped, pad);
    EXPECT_EQ(looped->CommandIndex, 0);  // holds
    ExpectNear3(pad.Move, VEC3F_NULL);
    ExpectNear3(looped->CommandStack[0].Pos, VEC3F_NULL);
}
