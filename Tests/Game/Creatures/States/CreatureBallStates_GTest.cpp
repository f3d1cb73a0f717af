// The walking-ball states in the rig: the landing test and its float guard, a fall onto a rolling
// ball through the landing and the settling to the ride, the riding animation's sectors, the
// turbo, the lean, jumping off (and the 5 s before the same ball takes a landing again), the
// multi-player rule, and a ball that vanishes or a rider that is no player.
#include <cmath>

#include "Tests/Support/CreatureRigLevelObjects.h"

namespace {
constexpr f32 BallDt = 1.0f / 60.0f;
constexpr f32 BallPi = 3.14159265f;

class CreatureBallStatesTest : public CreatureRigLevelObjectsTest {
protected:
    void SetUp() override {
        CreatureRigLevelObjectsTest::SetUp();
        Param(1, 0.5f);
        Param(2, 2.0f);
        Param(3, 1.0f);
    }
    Rig& Rider(const Vec3f& at, const char* object, bool player = true) {
        RigOwnerSettings s = Hero();
        s.Player = player;
        Rig& r = Spawn(s, at, object);
        StateAnims(object, {36, 37, 38, 408, 409, 410, 411, 412, 413, 414, 415, 416, 426});
        Anim(object, 427, 0.3f);
        return r;
    }
    // The rider put on the ball by name, in the state.
    static void Enter(Rig& r, MOVE_STATES s, BallRig& b) {
        r.M->ForceCurrentState(s);
        r.M->CurrentBall = IT_BallWalkMove_GHdl(b.Move->GetHandle());
    }
    static s32 Players;
    void Fresh() {
        Rigs.clear();
        Events().clear();
        RigTrace::Calls.clear();
    }
    static s32 CountOf(const std::string& kind, s32 id) {
        s32 n = 0;
        for (const RigEvent& e : Events()) n += e.Kind == kind && e.Id == id;
        return n;
    }
};
s32 CreatureBallStatesTest::Players = 1;
}  // namespace

TEST_F(CreatureBallStatesTest, CanLandTakesAFallNearTheTopOfAFreeBall) {
    BallRig& b = Ball(Vec3f(185, 0.5f, 10));  // the top at y = 1.0
    Node_Z* other = LevelNode(Vec3f(185, 3, 10), "OTHERNODE");
    const Node_ZHdl node(other->GetHandle());
    struct Row {
        const char* What;
        Vec3f Pos;
        bool Expect;
    } const rows[] = {
        {"on the top", {185, 1.0f, 10}, true},
        {"0.19 to the side, 0.24 above", {185.19f, 1.24f, 10}, true},
        {"0.24 below the top", {185, 0.76f, 10.1f}, true},
        {"0.21 to the side", {185, 1.0f, 10.21f}, false},
        {"0.26 above", {185, 1.26f, 10}, false},
        {"0.26 below", {185, 0.74f, 10}, false},
    };
    for (const Row& r : rows) EXPECT_EQ(b.Agent->CanLand(r.Pos, node), r.Expect) << r.What;
    // Within 0.3 it keeps the creature's node out of its own pass.
    EXPECT_EQ(b.Move->IgnoredNode.GetValue(), node.GetValue());
    // Refused: hidden, ridden, respawning, left less than 5 s ago.
    const Vec3f top(185, 1.0f, 10);
    b.Node->EnableFlag(NODE_HIDDEN);
    EXPECT_FALSE(b.Agent->CanLand(top, node));
    b.Node->DisableFlag(NODE_HIDDEN);
    Rig& r = Rider(Vec3f(186, 0, 10), "RIDERA");
    b.Move->Rider = LodMove_ZHdl(r.M->GetHandle());
    EXPECT_FALSE(b.Agent->CanLand(top, node));
    b.Move->Rider = LodMove_ZHdl();
    b.Agent->Respawning = true;
    EXPECT_FALSE(b.Agent->CanLand(top, node));
    b.Agent->Respawning = false;
    // A release pending refuses; with several players the ball's next frame forgets it.
    static s32 players = 2;
    gLevelObjectHooks.PlayerCount = [] { return players; };
    b.Move->UnSetCreature();
    EXPECT_FALSE(b.Agent->CanLand(top, node));
    b.Move->Update(BallDt);
    EXPECT_TRUE(b.Agent->CanLand(top, node));
    EXPECT_FALSE(b.Agent->Respawning);
    // In a one-player level it bursts and is refused while it waits to come back.
    players = 1;
    b.Move->UnSetCreature();
    b.Move->Update(BallDt);
    EXPECT_TRUE(b.Agent->Respawning);
    EXPECT_FALSE(b.Node->GetFlag() & NODE_COLLIDES);
    EXPECT_FALSE(b.Agent->CanLand(top, node));
    gLevelObjectHooks.PlayerCount = nullptr;
}

TEST_F(CreatureBallStatesTest, TheLandingTestsFloatGuardAndTheFirstBallOfTheList) {
    BallRig& first = Ball(Vec3f(188, 0.5f, 10), 0.5f, "BALLA");
    BallRig& second = Ball(Vec3f(188, 0.5f, 10), 0.5f, "BALLB");
    Rig& r = Rider(Vec3f(188, 1.0f, 10), "RIDERB");
    r.M->FramePos = Vec3f(188, 1.0f, 10);
    PCommand_Z pad;
    const struct {
        f32 Hold;
        bool Expect;
    } rows[] = {{-1.0f, true}, {0.0f, false}, {0.5f, false}, {1.0f, true}};
    for (const auto& row : rows) {
        r.M->BallLandingHold = row.Hold;
        r.M->CurrentBall = IT_BallWalkMove_GHdl();
        EXPECT_EQ(PST_DoesLandBall(r.M, pad), row.Expect) << row.Hold;
        if (row.Expect) {
            EXPECT_EQ(r.M->CurrentBall.GetValue(), first.Move->GetHandle().GetValue());
        }
    }
    // The first refuses (ridden): the second of the list is taken.
    r.M->BallLandingHold = -1.0f;
    first.Move->Rider = LodMove_ZHdl(r.M->GetHandle());
    EXPECT_TRUE(PST_DoesLandBall(r.M, pad));
    EXPECT_EQ(r.M->CurrentBall.GetValue(), second.Move->GetHandle().GetValue());
    // A creature that is no player never lands, and is linked to nothing.
    Rig& q = Rider(Vec3f(188, 1.0f, 11), "RIDERC", false);
    q.M->FramePos = Vec3f(188, 1.0f, 10);
    q.M->IgnoredNode = Node_ZHdl(second.Node->GetHandle());
    EXPECT_FALSE(PST_DoesLandBall(q.M, pad));
    EXPECT_FALSE(q.M->IgnoredNode.GetPtr());
}

TEST_F(CreatureBallStatesTest, AFallOntoARollingBallLandsWhereItsTopIsAndRidesIt) {
    BallRig& b = Ball(Vec3f(185, 0.5f, 0));
    Rig& r = Rider(Vec3f(185, 1.6f, 0), "RIDERD", true);
    r.S->Start = FALL;
    s32 land = -1;
    for (s32 i = 0; i < 60 && land < 0; ++i) {
        StepAll(BallDt);
        if (r.M->CurrentState == LANDBALL) land = i;
    }
    ASSERT_GE(land, 0) << r.Dump();
    EXPECT_EQ(r.M->CurrentBall.GetValue(), b.Move->GetHandle().GetValue());
    EXPECT_EQ(CountOf("sound", 98), 1);
    EXPECT_EQ(r.M->CurrentAnim, 426);
    // The ball rolls on along +x during the link.
    b.Move->Speed = Vec3f(1.0f, 0, 0);
    b.Move->HorizontalSpeed = 1.0f;
    b.Move->SmoothedPush = Vec3f(1.0f, 0, 0);
    const Vec3f start = b.Move->GetPos(0);
    Vec3f topAtEnd(0, 0, 0);
    for (s32 i = 0; i < 120 && r.M->CurrentState == LANDBALL; ++i) {
        topAtEnd = b.Move->GetTop();
        StepAll(BallDt);
    }
    ASSERT_EQ(r.M->CurrentState, LANDBALLEND) << r.Dump();
    EXPECT_GT((b.Move->GetPos(0) - start).GetNorm(), 0.1f);
    EXPECT_NEAR((r.Frames.back().Pos - topAtEnd).GetNorm(), 0.0f, 1e-3f) << r.Dump();
    // The settling hands the creature to the ball, then the ride.
    EXPECT_EQ(b.Move->SetCreatures, 1);
    EXPECT_EQ(b.Move->GetRider(), r.M);
    EXPECT_EQ(CountOf("sound", 13), 1);
    EXPECT_TRUE(r.M->StateCollisionFlags[1]);
    s32 ride = -1;
    for (s32 i = 0; i < 60 && ride < 0; ++i) {
        StepAll(BallDt);
        if (r.M->CurrentState == BALLWALKING) ride = i;
    }
    ASSERT_GE(ride, 0) << r.Dump();
    EXPECT_NEAR(static_cast<f32>(ride + 1) * BallDt, 0.3f, 2.0f * BallDt);
    EXPECT_EQ(b.Move->GetRider(), r.M);
    // Riding: the ball keeps it on its top.
    StepsAll(5, BallDt);
    EXPECT_NEAR((PosOf(r) - b.Move->GetTop()).GetNorm(), 0.0f, 0.1f) << r.Dump();
}

TEST_F(CreatureBallStatesTest, TheRidingAnimationFollowsTheRollingAgainstTheFacing) {
    BallRig& b = Ball(Vec3f(190, 0.5f, -10));
    Rig& r = Rider(Vec3f(190, 1.0f, -10), "RIDERE");
    StepAll(BallDt);
    Enter(r, BALLWALKING, b);
    StepAll(BallDt);
    ASSERT_EQ(r.M->CurrentState, BALLWALKING) << r.Dump();
    EXPECT_EQ(r.M->CurrentAnim, 408);
    const Vec3f f = r.M->FastNode->GetRotInWorld() * VEC3F_FRONT;
    const Vec3f left = Vec3f(f.z, 0, -f.x) * -1.0f;  // a quarter turn from the front, the way sector 2 lies
    // The sector of angle a measured from the facing: v = cos a * f + sin a * left.
    for (s32 k = 0; k <= 8; ++k) {
        // Just past each sector's middle; the last just short of a full turn (sector 8, as 0).
        const f32 a = k < 8 ? static_cast<f32>(k) * 6.28f / 8.0f + 0.05f : 6.23f;
        b.Move->Speed = (f * std::cos(a) + left * std::sin(a)) * 2.0f;
        const s32 got = PST_TOOLS_GetBallAnimation(r.M);
        EXPECT_EQ(got, k) << "angle " << a;
    }
    b.Move->Speed = f * 0.09f;
    EXPECT_EQ(PST_TOOLS_GetBallAnimation(r.M), -1);
    // Straight ahead: 409 at the ball's speed.
    struct Row {
        const char* What;
        Vec3f Velocity;
        f32 HorizontalSpeed;
        s32 Anim;
        f32 Speed;
    } const rows[] = {
        {"straight ahead", f * 1.5f, 1.5f, 409, 1.5f},
        {"a quarter to the left", left * 1.5f, 1.5f, 411, 1.5f},
        {"backwards, slowly", f * -0.5f, 0.15f, 413, 0.2f},
        {"rolling but no velocity: the animation kept", VEC3F_NULL, 0.8f, 413, 0.8f},
        {"hardly rolling", VEC3F_NULL, 0.05f, 408, -1.0f},
    };
    for (const Row& row : rows) {
        b.Move->Speed = row.Velocity;
        b.Move->HorizontalSpeed = row.HorizontalSpeed;
        StepAll(BallDt);
        EXPECT_EQ(r.M->CurrentAnim, row.Anim) << row.What << "\n" << r.Dump();
        if (row.Speed > 0.0f) {
            EXPECT_NEAR(r.M->AnimSpeed, row.Speed, 1e-4f) << row.What;
        }
        b.Move->Speed = VEC3F_NULL;
        RollBalls(0.0f);
    }
}

TEST_F(CreatureBallStatesTest, TheRiderLeansWithTheRollingAndAsksForTheTurbo) {
    BallRig& b = Ball(Vec3f(194, 0.5f, -10));
    Rig& r = Rider(Vec3f(194, 1.0f, -10), "RIDERF");
    StepAll(BallDt);
    Enter(r, BALLWALKING, b);
    b.Move->HorizontalSpeed = 1.0f;
    b.Move->SmoothedPush = Vec3f(1.0f, 0, 0);
    Hold(r, Stick(0, 0), 2);
    Hold(r, Stick(0, 0, {PAD_DASH}), 1);
    Hold(r, Stick(0, 0), 1);
    Hold(r, Stick(0, 0, {PAD_DASH}), 1);
    Hold(r, Stick(0, 0), 5);
    StepsAll(2, BallDt);
    // The top leans 0.01 toward the rolling: the body's up with it.
    const Vec3f n = Vec3f(0.01f, 0.25f, 0) * (1.0f / std::sqrt(0.01f * 0.01f + 0.25f * 0.25f));
    EXPECT_NEAR((r.M->GroundNormal3 - n).GetNorm(), 0.0f, 1e-4f);
    EXPECT_NEAR((r.M->GroundNormal - n).GetNorm(), 0.0f, 1e-4f);
    EXPECT_NEAR((r.M->ProbeUp - n).GetNorm(), 0.0f, 1e-4f);
    EXPECT_TRUE(r.M->StateCollisionFlags[1]);
    EXPECT_FALSE(r.M->FastNode->GetFlag() & NODE_COLLIDES);
    EXPECT_EQ(r.M->IgnoredNode.GetValue(), b.Node->GetHandle().GetValue());
    StepAll(BallDt);
    EXPECT_EQ(b.Move->Turbos, 1);
    // A second press while the turbo runs: the ball refuses it.
    StepsAll(2, BallDt);
    EXPECT_EQ(b.Move->Turbos, 1);
    // A ball of no size: the rider stays upright.
    b.Move->Radius = 0.0f;
    b.Move->HorizontalSpeed = 0.0f;
    StepAll(BallDt);
    EXPECT_NEAR((r.M->GroundNormal3 - VEC3F_UP).GetNorm(), 0.0f, 1e-6f);
}

TEST_F(CreatureBallStatesTest, JumpingOffLeavesTheBallForFiveSecondsAndTwoPlayersStayOn) {
    struct Row {
        const char* What;
        s32 Players;
        bool Impact;
        s32 Expect;
    } const rows[] = {
        {"one player jumps off", 1, false, JUMP},
        {"one player is knocked off", 1, true, IMPACT},
        {"two players: the jump is no way off", 2, false, BALLWALKING},
        {"two players: nor an impact", 2, true, BALLWALKING},
    };
    f32 z = 0.0f;
    s32 k = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.What);
        Fresh();
        const std::string ball = "BALLJ" + std::to_string(k), object = "RIDERJ" + std::to_string(k);
        ++k;
        BallRig& b = Ball(Vec3f(197, 0.5f, z), 0.5f, ball.c_str());
        z += 3.0f;
        Rig& r = Rider(Vec3f(197, 1.0f, z - 3.0f), object.c_str());
        Players = row.Players;
        gLevelObjectHooks.PlayerCount = [] { return Players; };
        if (row.Impact) AnswerPending({"PST_DoesImpactPlayer"});
        else AnswerPending();
        StepAll(BallDt);
        Enter(r, BALLWALKING, b);
        Hold(r, Stick(0, 0), 3);
        Hold(r, Stick(0, 0, row.Impact ? std::vector<s32>{} : std::vector<s32>{PAD_JUMP}), 1);
        Hold(r, Stick(0, 0), 10);
        StepsAll(6, BallDt);
        EXPECT_EQ(r.M->CurrentState, row.Expect) << r.Dump();
        if (row.Expect != BALLWALKING) {
            EXPECT_FALSE(b.Move->GetRider());
            EXPECT_EQ(b.Move->UnSetCreatures, 1);
            EXPECT_FALSE(r.M->StateCollisionFlags[1]);
            // The ball's next frame took the release: a one-player level bursts it.
            EXPECT_EQ(b.Move->ReleaseMarker, -1.0f);
            EXPECT_EQ(b.Agent->Respawning, row.Players <= 1);
            if (row.Players <= 1) { EXPECT_FALSE(b.Agent->CanLand(b.Move->GetTop(), Node_ZHdl())); }
        } else {
            EXPECT_EQ(b.Move->GetRider(), r.M);
        }
    }
}

TEST_F(CreatureBallStatesTest, AVanishedBallOrARiderThatIsNoPlayerGoesToWait) {
    const MOVE_STATES states[] = {LANDBALL, LANDBALLEND, BALLWALKING};
    f32 z = 12.0f;
    s32 k = 0;
    for (MOVE_STATES s : states) {
        for (bool player : {true, false}) {
            SCOPED_TRACE(std::string(StateName(s)) + (player ? ", the ball deleted" : ", no player"));
            Fresh();
            const std::string ball = "BALLK" + std::to_string(k), object = "RIDERK" + std::to_string(k);
            ++k;
            BallRig& b = Ball(Vec3f(182, 0.5f, z), 0.5f, ball.c_str());
            Rig& r = Rider(Vec3f(182, 0.0f, z + 1.0f), object.c_str(), player);
            z += 2.0f;
            StepsAll(2, BallDt);
            Enter(r, s, b);
            if (player) {
                StepAll(BallDt);
                ASSERT_EQ(r.M->CurrentState, s) << r.Dump();
                gData.ClassMgr->DeleteHandle(BaseObject_ZHdl(b.Move->GetHandle()));
                b.Move = nullptr;
                b.Agent->UseMover(nullptr);
            }
            StepAll(BallDt);
            EXPECT_EQ(r.M->CurrentState, WAIT) << r.Dump();
            EXPECT_FALSE(r.M->StateCollisionFlags[1]);
            EXPECT_FALSE(r.M->IgnoredNode.GetPtr());
        }
    }
}
