// Riding a raft (RAFT, RAFT_FRAPPE), jumping off it (RAFTEXITJUMP, RAFTEXITDOUBLEJUMP), the two
// raft operations of the movement object, and the control-panel station's states, on rig rafts
// and a rig panel in the floor's far corner (x -36..-30, z 28..34).
#include <cmath>

#include "Engine/Core/Random_Z.h"

#include "Engine/Agents/ObjectMove_Z.h"
#include "Game/Creatures/ControlPanelStation_G.h"
#include "Game/Creatures/RaftRide_G.h"
#include "Tests/Support/CreatureRig.h"
#include "Tests/Support/WorldBuild.h"

namespace {
constexpr f32 RaftDt = 1.0f / 60.0f;
const Vec3f RaftSpot(-33.0f, 0.0f, 30.0f);

// A raft the test places and moves itself; the rider animations of the first raft type.
struct RigRaft : ObjectMove_Z, RaftRide_G {
    static BaseObject_Z* New() { return new RigRaft; }
    bool IsControlledByPlayer() override { return Driver != nullptr; }
    bool IsControlledByPlayer(CreaturesMove_G* m) override { return m && Driver == m; }
    void ForceControlledByPlayer(CreaturesMove_G* m) override {
        Driver = m;
        m->CurrentRaft = ObjectMove_ZHdl(GetHandle());
        m->SetExtCurrentState(RAFT);
    }
    Vec3f GetRidePos() override { return At; }
    Vec3f GetRideSpeed() override { return Speed; }
    void ResetRideAt(const Vec3f& p) override { At = p, ++Resets; }
    s32 GetWaitAnim() override { return 275; }
    s32 GetLeftAnim() override { return 276; }
    s32 GetRightAnim() override { return 277; }
    s32 GetLeftRapideAnim() override { return 278; }
    s32 GetRightRapideAnim() override { return 279; }
    s32 GetFrappeAnim() override { return 280; }
    CreaturesMove_G* Driver = nullptr;
    Vec3f At{0, 0, 0}, Speed{0, 0, 0};
    s32 Resets = 0;
};

std::vector<RigRaft*> gRigRafts;
std::vector<CreatureForceField_G> gFields;
s32 gPlayers = 1;
// The remote's gesture as the gesture test reads it: one stroke per swing below -0.6, the latch
// let go once the value comes back to 0 or above (one latch per creature).
std::map<const CreaturesMove_G*, bool> gLatch;

class CreatureRaftStatesTest : public CreatureRigTest {
protected:
    void SetUp() override {
        CreatureRigTest::SetUp();
        gRigRafts.clear();
        gFields.clear();
        gLatch.clear();
        gPlayers = 1;
        gData.ClassMgr->RegisterClass("RigRaft", "BaseObject_Z", RigRaft::New);
        gRaftRides = RaftRideList_G{};
        gRaftRides.Count = [] { return static_cast<s32>(gRigRafts.size()); };
        gRaftRides.At = [](s32 i) -> RaftRide_G* { return gRigRafts[static_cast<size_t>(i)]; };
        gRaftRides.NbPlayer = [] { return gPlayers; };
        gCreatureFrameHooks.AddForceField = [](const CreatureForceField_G& f) { gFields.push_back(f); };
        gPendingExitTests.Answer = [](const char* test, CreaturesMove_G* c) -> s32 {
            if (std::string(test) == "PST_TOOLS_CheckCarryObject") return 2;  // nothing to pick up
            if (std::string(test) != "PST_TOOLS_DoesPunch") return 0;
            const f32 v = gCreatureStateHooks.GetInputAnalog(c, "WII_RACC_X");
            bool& latch = gLatch[c];
            if (latch) {
                if (v >= 0.0f) latch = false;
                return 0;
            }
            if (v < -0.6f) return latch = true, 1;
            return 0;
        };
    }
    void TearDown() override {
        gRaftRides = RaftRideList_G{};
        CreatureRigTest::TearDown();
    }
    RigRaft* Raft(const Vec3f& at) {
        RigRaft* r = static_cast<RigRaft*>(gData.ClassMgr->NewObject(Name_Z("RigRaft")).GetPtr());
        r->At = at;
        gRigRafts.push_back(r);
        return r;
    }
    // A player standing at the spot, on a raft there that drives it.
    Rig& Rider(RigRaft*& raft, bool doubleJump = false) {
        RigOwnerSettings s;
        s.Player = true;
        s.Jump = true;
        s.DoubleJump = doubleJump;
        Rig& r = Spawn(s, RaftSpot, "RIDER");
        for (s32 id : {36, 37, 38, 39}) Anim("RIDER", id, 0.5f);
        for (s32 id = 275; id <= 281; ++id) Anim("RIDER", id, 0.4f);
        raft = Raft(RaftSpot);
        raft->ForceControlledByPlayer(r.M);
        return r;
    }
    // A player of the object name at the spot, on a raft there that drives it.
    Rig& RiderAt(RigRaft*& raft, const char* object, const Vec3f& at, bool doubleJump = false) {
        RigOwnerSettings s;
        s.Player = true;
        s.Jump = true;
        s.DoubleJump = doubleJump;
        Rig& r = Spawn(s, at, object);
        for (s32 id : {36, 37, 38, 39}) Anim(object, id, 0.5f);
        for (s32 id = 275; id <= 281; ++id) Anim(object, id, 0.4f);
        raft = Raft(at);
        raft->ForceControlledByPlayer(r.M);
        return r;
    }
    // Frames as a real raft drives them: it writes CurrentRaft into its driver every frame.
    void Ride(s32 n) {
        for (s32 i = 0; i < n; ++i) {
            for (RigRaft* raft : gRigRafts)
                if (raft->Driver) raft->Driver->CurrentRaft = ObjectMove_ZHdl(raft->GetHandle());
            Step(RaftDt);
        }
    }
    static RigPadFrame Flick(f32 stickZ, bool use) {
        RigPadFrame f = Stick(0.0f, stickZ, use ? std::vector<s32>{PAD_CONTEXT_USE} : std::vector<s32>{});
        f.RaccX = -1.0f;
        return f;
    }
    // The frames of the trace that played the animation.
    static s32 FramesWith(const Rig& r, s32 anim) {
        s32 n = 0;
        for (const RigFrame& f : r.Frames) n += f.Anim == anim;
        return n;
    }
};
}  // namespace

TEST_F(CreatureRaftStatesTest, AFinishedRacerIdlesOnTheWaitAnimationAndIgnoresJumpStrikeAndHits) {
    RigRaft* raft = nullptr;
    Rig& r = Rider(raft);
    ASSERT_NE(r.M, nullptr);
    static_cast<Player_G*>(r.Owner)->RaftControlsFrozen = 1;
    Hold(r, Stick(0, 1), 5);
    Hold(r, Stick(0, 1, {PAD_JUMP}), 3);
    Hold(r, Flick(1.0f, true), 1);
    Hold(r, Stick(0, 1), 5);
    AnswerPending({"PST_DoesImpactPlayer", "PST_DoesImpactEnemy"});
    Steps(14, RaftDt);
    EXPECT_EQ(r.M->CurrentState, RAFT) << r.Dump();
    EXPECT_EQ(r.CountOf(RAFTEXITJUMP) + r.CountOf(RAFT_FRAPPE) + r.CountOf(IMPACT), 0) << r.Dump();
    EXPECT_EQ(r.M->CurrentAnim, 275);
    EXPECT_FLOAT_EQ(r.M->AnimSpeed, 1.0f);
}

TEST_F(CreatureRaftStatesTest, ThePaddlingSideFollowsTheRaftsTurnAndAStartedStrokeIsPlayedOut) {
    RigRaft* raft = nullptr;
    Rig& r = Rider(raft);
    ASSERT_NE(r.M, nullptr);
    Hold(r, RigPadFrame(), 300);
    Steps(2, RaftDt);
    EXPECT_EQ(r.M->CurrentAnim, 275) << r.Dump();
    // Turning left: the left stroke at the slow speed.
    r.M->RaftTurn = Vec3f(0, -0.8f, 0);
    Step(RaftDt);
    EXPECT_EQ(r.M->CurrentAnim, 276) << r.Dump();
    EXPECT_FLOAT_EQ(r.M->AnimSpeed, 0.66f);
    // The turn stops: the stroke goes on until it has played 1.25 times its 0.4 s, then waits.
    const s32 at = static_cast<s32>(r.Frames.size());
    r.M->RaftTurn = VEC3F_NULL;
    Steps(40, RaftDt);
    s32 waitAt = -1;
    for (const RigFrame& f : r.Frames)
        if (f.Frame >= at && f.Anim == 275 && waitAt < 0) waitAt = f.Frame;
    ASSERT_GT(waitAt, 0) << r.Dump();
    const f32 played = (waitAt - (at - 1)) * RaftDt;
    EXPECT_NEAR(played, 1.25f * 0.4f, 2.5f * RaftDt) << r.Dump();
    // Turning right.
    r.M->RaftTurn = Vec3f(0, 0.8f, 0);
    Step(RaftDt);
    EXPECT_EQ(r.M->CurrentAnim, 277);
}

TEST_F(CreatureRaftStatesTest, PushingStraightPaddlesOnADrawnSideKeptForAStroke) {
    RigRaft* raft = nullptr;
    Rig& r = Rider(raft);
    ASSERT_NE(r.M, nullptr);
    Hold(r, RigPadFrame(), 2);
    Hold(r, Stick(0, 0.5f), 200);
    Steps(3, RaftDt);
    const s32 side = r.M->CurrentAnim;
    ASSERT_TRUE(side == 276 || side == 277) << r.Dump();
    // Kept for 1.25 strokes at least.
    Steps(29, RaftDt);
    EXPECT_EQ(r.M->CurrentAnim, side) << r.Dump();
    Steps(60, RaftDt);
    for (const RigFrame& f : r.Frames)
        if (f.Frame >= 3) {
            EXPECT_TRUE(f.Anim == 276 || f.Anim == 277) << f.Frame;
        }
}

TEST_F(CreatureRaftStatesTest, AReactionAnimationPlaysAtOnceAndTheFittingStrokeTakesOverWhenItEnds) {
    RigRaft* raft = nullptr;
    Rig& r = Rider(raft);
    ASSERT_NE(r.M, nullptr);
    Hold(r, RigPadFrame(), 100);
    r.M->RaftTurn = Vec3f(0, -0.8f, 0);
    Steps(3, RaftDt);
    ASSERT_EQ(r.M->CurrentAnim, 276);
    r.M->RaftForcedAnim = 281;
    Step(RaftDt);
    EXPECT_EQ(r.M->CurrentAnim, 281);
    EXPECT_FLOAT_EQ(r.M->AnimSpeed, 1.0f);
    r.M->RaftForcedAnim = 0;
    r.M->RaftTurn = Vec3f(0, 0.8f, 0);
    Step(RaftDt);
    EXPECT_EQ(r.M->CurrentAnim, 277);
    EXPECT_FLOAT_EQ(r.M->AnimSpeed, 0.66f);
}

TEST_F(CreatureRaftStatesTest, AFlickWithTheStickPushedPaddlesFastForHalfASecond) {
    RigRaft* raft = nullptr;
    Rig& r = Rider(raft);
    ASSERT_NE(r.M, nullptr);
    r.M->RaftTurn = Vec3f(0, 0.8f, 0);
    Hold(r, Stick(0, 0.05f), 3);
    Hold(r, Flick(0.05f, false), 1);
    Hold(r, Stick(0, 0.05f), 60);
    Steps(4, RaftDt);
    EXPECT_TRUE(r.M->RaftFastPaddle) << r.Dump();
    EXPECT_EQ(r.M->CurrentAnim, 279);
    EXPECT_FLOAT_EQ(r.M->AnimSpeed, 1.25f);
    s32 fast = 0;
    for (s32 i = 0; i < 60; ++i) {
        Step(RaftDt);
        fast += r.M->RaftFastPaddle;
    }
    EXPECT_NEAR(fast, 29, 1);  // 0.5 s less the flick's own frame
    EXPECT_FALSE(r.M->RaftFastPaddle);
    EXPECT_EQ(r.CountOf(RAFT_FRAPPE), 0);
}

TEST_F(CreatureRaftStatesTest, AFlickWithTheStickReleasedDoesNothing) {
    RigRaft* raft = nullptr;
    Rig& r = Rider(raft);
    ASSERT_NE(r.M, nullptr);
    Hold(r, RigPadFrame(), 3);
    Hold(r, Flick(0.0f, false), 1);
    Hold(r, RigPadFrame(), 10);
    Steps(14, RaftDt);
    for (const RigFrame& f : r.Frames) EXPECT_EQ(f.State, RAFT) << r.Dump();
    EXPECT_FALSE(r.M->RaftFastPaddle);
}

TEST_F(CreatureRaftStatesTest, AFlickWithContextUseHeldStrikesOncePushingTheWaterBesideTheRaft) {
    RigRaft* raft = nullptr;
    Rig& r = Rider(raft);
    ASSERT_NE(r.M, nullptr);
    Hold(r, RigPadFrame(), 3);
    Hold(r, Flick(0.0f, true), 1);
    Hold(r, RigPadFrame(), 60);
    Ride(4);
    ASSERT_EQ(r.M->CurrentState, RAFT_FRAPPE) << r.Dump();
    // (A player also presses on the bodies under its feet every frame: those fields are not the
    // paddle's.)
    auto strikes = [] {
        std::vector<CreatureForceField_G> out;
        for (const CreatureForceField_G& f : gFields)
            if (f.Flags == 0x8au) out.push_back(f);
        return out;
    };
    ASSERT_EQ(strikes().size(), 1u);
    gFields = strikes();
    const Vec3f at = r.M->FastNode->GetWorldTranslation();
    const Quat q = r.M->FastNode->GetRotInWorld();
    const Vec3f p = at + q * Vec3f(0, 0.1f, 0.3f);
    EXPECT_NEAR(gFields[0].Pos.x, p.x, 1e-4f);
    EXPECT_NEAR(gFields[0].Pos.y, p.y, 1e-4f);
    EXPECT_NEAR(gFields[0].Pos.z, p.z, 1e-4f);
    EXPECT_FLOAT_EQ(gFields[0].Strength, 20.0f);
    EXPECT_FLOAT_EQ(gFields[0].Second, 0.05f);
    EXPECT_FLOAT_EQ(gFields[0].Radius, 0.075f);
    EXPECT_EQ(gFields[0].Flags, 0x8au);
    Ride(1);
    EXPECT_EQ(r.M->CurrentAnim, 280);
    Ride(40);
    EXPECT_EQ(strikes().size(), 1u);  // the first frame only
    EXPECT_EQ(r.M->CurrentState, RAFT) << r.Dump();
    // Back in RAFT 0.5 s after the strike began.
    s32 strikeFrames = 0;
    for (const RigFrame& f : r.Frames) strikeFrames += f.State == RAFT_FRAPPE;
    EXPECT_NEAR(strikeFrames, 31, 1) << r.Dump();
}

TEST_F(CreatureRaftStatesTest, JumpLeavesTheRaftInAOnePlayerGameOnly) {
    for (const s32 players : {1, 2}) {
        SCOPED_TRACE(players);
        Rigs.clear();
        gRigRafts.clear();
        gPlayers = players;
        RigRaft* raft = nullptr;
        Rig& r = Rider(raft);
        ASSERT_NE(r.M, nullptr);
        Hold(r, RigPadFrame(), 3);
        Hold(r, Stick(0, 0, {PAD_JUMP}), 5);
        Steps(6, RaftDt);
        EXPECT_EQ(r.CountOf(RAFTEXITJUMP), players == 1 ? 1 : 0) << r.Dump();
        // The state left clears the raft.
        EXPECT_EQ(r.M->CurrentRaft.GetPtr() == nullptr, players == 1);
    }
}

TEST_F(CreatureRaftStatesTest, WithoutARaftTheRiderHoldsStillAndPlaysNoRaftAnimation) {
    RigRaft* raft = nullptr;
    Rig& r = Rider(raft);
    ASSERT_NE(r.M, nullptr);
    Hold(r, Stick(0, 1), 30);
    r.M->RaftTurn = Vec3f(0, 0.8f, 0);
    // The raft is deleted: its handle no longer resolves.
    gRigRafts.clear();
    gData.ClassMgr->DeleteHandle(raft->GetHandle());
    const Vec3f at = r.M->FastNode->GetWorldTranslation();
    Steps(20, RaftDt);
    EXPECT_EQ(r.M->CurrentState, RAFT);
    for (const RigFrame& f : r.Frames) {
        EXPECT_NE(f.Anim, 277);
        EXPECT_EQ(f.TotalSpeed, VEC3F_NULL);
    }
    EXPECT_NEAR((r.M->FastNode->GetWorldTranslation() - at).GetNorm2(), 0.0f, 1e-6f);
}

TEST_F(CreatureRaftStatesTest, ForcingOntoTheNearestFreeRaft) {
    RigOwnerSettings s;
    s.Player = true;
    Rig& r = Spawn(s, RaftSpot, "RIDER");
    ASSERT_NE(r.M, nullptr);
    // Two rafts equally near and one nearer but driven: the later free one wins.
    RigRaft* a = Raft(RaftSpot + Vec3f(1, 0, 0));
    RigRaft* b = Raft(RaftSpot + Vec3f(-1, 0, 0));
    RigRaft* driven = Raft(RaftSpot + Vec3f(0, 0, 0.5f));
    driven->Driver = reinterpret_cast<CreaturesMove_G*>(driven);  // somebody else
    EXPECT_TRUE(r.M->ForcePlayerOnNearestRaft(false));
    EXPECT_EQ(b->Driver, r.M);
    EXPECT_EQ(a->Driver, nullptr);
    EXPECT_NEAR((r.M->FastNode->GetWorldTranslation() - b->At).GetNorm2(), 0.0f, 1e-8f);
    EXPECT_EQ(r.M->CurrentRaft.GetPtr(), static_cast<BaseObject_Z*>(b));
    // Driving one already: nothing.
    EXPECT_FALSE(r.M->ForcePlayerOnNearestRaft(false));
    // The raft moved under a creature.
    RigOwnerSettings s2 = s;
    Rig& q = Spawn(s2, RaftSpot + Vec3f(0, 0, 3), "RIDER2");
    ASSERT_NE(q.M, nullptr);
    EXPECT_TRUE(q.M->ForcePlayerOnNearestRaft(true));
    EXPECT_EQ(a->Driver, q.M);
    EXPECT_EQ(a->Resets, 1);
    EXPECT_NEAR((a->At - (RaftSpot + Vec3f(0, 0, 3))).GetNorm2(), 0.0f, 1e-8f);
    // Every raft has a driver: nothing.
    Rig& t = Spawn(s2, RaftSpot + Vec3f(0, 0, -3), "RIDER3");
    ASSERT_NE(t.M, nullptr);
    EXPECT_FALSE(t.M->ForcePlayerOnNearestRaft(false));
    EXPECT_EQ(t.M->CurrentRaft.GetPtr(), nullptr);
}

TEST_F(CreatureRaftStatesTest, TheNearestRaftsSpeedWithinOneAndAHalf) {
    RigOwnerSettings s;
    Rig& r = Spawn(s, RaftSpot, "RIDER");
    ASSERT_NE(r.M, nullptr);
    struct Row {
        f32 Distance;
        bool Driven;
        bool Found;
    };
    for (const Row& row : {Row{1.2f, false, true}, Row{1.5f, false, true}, Row{1.6f, false, false}, Row{1.2f, true, false}}) {
        SCOPED_TRACE(row.Distance);
        gRigRafts.clear();
        RigRaft* raft = Raft(RaftSpot + Vec3f(row.Distance, 0, 0));
        raft->Speed = Vec3f(0.5f, 0.1f, -0.25f);
        if (row.Driven) raft->Driver = reinterpret_cast<CreaturesMove_G*>(raft);
        Vec3f v(9, 9, 9);
        EXPECT_EQ(r.M->GetNearestRaftSpeed(v), row.Found);
        EXPECT_EQ(v, row.Found ? raft->Speed : VEC3F_NULL);
    }
}

// The side of a straight stroke is one draw of the global generator, made when a new side is
// needed: from a known seed the side is known.
TEST_F(CreatureRaftStatesTest, TheSideOfAStraightStrokeIsTheSeedsDraw) {
    // Two seeds whose first draw of Alea(0, 1) differ.
    s32 seeds[2] = {0, 0};
    for (s32 seed = 1; seed < 200 && (seeds[0] == 0 || seeds[1] == 0); ++seed) {
        InitRandom(seed);
        s32& slot = seeds[Alea(0, 1)];
        if (slot == 0) slot = seed;
    }
    ASSERT_NE(seeds[0], 0);
    ASSERT_NE(seeds[1], 0);
    for (s32 side = 0; side < 2; ++side) {
        SCOPED_TRACE(side);
        Rigs.clear();
        gRigRafts.clear();
        RigRaft* raft = nullptr;
        Rig& r = Rider(raft);
        ASSERT_NE(r.M, nullptr);
        Hold(r, RigPadFrame(), 2);
        Hold(r, Stick(0, 0.5f), 100);
        Steps(2, RaftDt);
        ASSERT_EQ(r.M->CurrentAnim, 275) << r.Dump();
        InitRandom(seeds[side]);
        Step(RaftDt);
        // 1 paddles on the right, 0 on the left.
        EXPECT_EQ(r.M->CurrentAnim, side == 1 ? 277 : 276) << r.Dump();
    }
}

// Fast paddling keeps running down only while riding: a strike right after a stroke does not
// reset it, and the paddling after the strike is still the fast one.
TEST_F(CreatureRaftStatesTest, AStrokeBeforeAStrikeStillSpeedsThePaddlingAfterIt) {
    RigRaft* raft = nullptr;
    Rig& r = Rider(raft);
    ASSERT_NE(r.M, nullptr);
    r.M->RaftTurn = Vec3f(0, 0.8f, 0);
    Hold(r, Stick(0, 0.05f), 3);
    Hold(r, Flick(0.05f, false), 1);  // frame 3: a fast stroke
    Hold(r, Stick(0, 0.05f), 1);      // the remote comes back: the latch lets go
    Hold(r, Flick(0.05f, true), 1);   // frame 5: a strike
    Hold(r, Stick(0, 0.05f), 100);
    Ride(5);
    ASSERT_TRUE(r.M->RaftFastPaddle) << r.Dump();
    const f32 before = r.M->RaftFastPaddleTimer;
    Ride(1);
    ASSERT_EQ(r.M->CurrentState, RAFT_FRAPPE) << r.Dump();
    s32 back = -1;
    for (s32 i = 0; i < 60 && back < 0; ++i) {
        Ride(1);
        if (r.M->CurrentState == RAFT && r.Frames.back().Anim != 280) back = i;
    }
    ASSERT_GE(back, 0) << r.Dump();
    // Neither reset to the full half second nor cleared: the rest of the stroke's time.
    EXPECT_TRUE(r.M->RaftFastPaddle) << r.Dump();
    EXPECT_LT(r.M->RaftFastPaddleTimer, before);
    EXPECT_GT(r.M->RaftFastPaddleTimer, before - 3.0f * RaftDt);
    EXPECT_EQ(r.M->CurrentAnim, 279);
    EXPECT_FLOAT_EQ(r.M->AnimSpeed, 1.25f);
}

// The remote's gesture is asked for only when it counts, and each rider's gesture is its own.
TEST_F(CreatureRaftStatesTest, TheGestureIsAskedOnlyWhenItCountsAndEachRidersIsItsOwn) {
    // Drop the fixture's stand-in: the real gesture test, with its latch per creature.
    gPendingExitTests.Answer = [](const char* test, CreaturesMove_G*) -> s32 {
        return std::string(test) == "PST_TOOLS_CheckCarryObject" ? 2 : 0;
    };
    {
        // The stick released: the flick is not asked for, so it is still there when the stick
        // is pushed on the next frame (the remote held down), and counts then.
        RigRaft* raft = nullptr;
        Rig& r = Rider(raft);
        ASSERT_NE(r.M, nullptr);
        Hold(r, RigPadFrame(), 3);
        Hold(r, Flick(0.0f, false), 1);
        Hold(r, Flick(0.05f, false), 1);
        Hold(r, Stick(0, 0.05f), 10);
        Ride(4);
        EXPECT_FALSE(r.M->RaftFastPaddle) << r.Dump();
        Ride(1);
        EXPECT_TRUE(r.M->RaftFastPaddle) << r.Dump();
    }
    Rigs.clear();
    gRigRafts.clear();
    gPlayers = 2;
    RigRaft* ra = nullptr;
    RigRaft* rb = nullptr;
    Rig& a = RiderAt(ra, "RIDERA", RaftSpot);
    Rig& b = RiderAt(rb, "RIDERB", RaftSpot + Vec3f(2.5f, 0, 0));
    ASSERT_NE(a.M, nullptr);
    ASSERT_NE(b.M, nullptr);
    // A strokes on frame 2 and keeps its remote down (its latch held); B strokes on frame 40.
    RigPadFrame down = Flick(0.05f, false);
    Hold(a, Stick(0, 0.05f), 2);
    Hold(a, down, 100);
    Hold(b, Stick(0, 0.05f), 40);
    Hold(b, Flick(0.05f, false), 1);
    Hold(b, Stick(0, 0.05f), 60);
    Ride(3);
    EXPECT_TRUE(a.M->RaftFastPaddle) << a.Dump();
    EXPECT_FALSE(b.M->RaftFastPaddle) << b.Dump();
    Ride(38);
    // A's stroke is over and its held remote gives no other; B's flick is B's own stroke.
    EXPECT_FALSE(a.M->RaftFastPaddle) << a.Dump();
    EXPECT_TRUE(b.M->RaftFastPaddle) << b.Dump();
}

// The strike's break tests on its first frame: the paddle's segment from the height of bone 17
// along the side axis, and the breakables that the creature's front touches.
TEST_F(CreatureRaftStatesTest, TheStrikeTestsTheBreakablesWithinReachOnItsFirstFrame) {
    struct Segment {
        u32 Kind;
        Vec3f Start, Dir;
        f32 Length;
        CreaturesMove_G* Who;
    };
    static std::vector<Segment> segments;
    segments.clear();
    gRaftRides.TestBreakSegment = [](u32 kind, const Vec3f& start, const Vec3f& dir, f32 length, CreaturesMove_G* who) {
        segments.push_back({kind, start, dir, length, who});
    };
    for (const s32 bones : {80, 5}) {
        SCOPED_TRACE(bones);
        Rigs.clear();
        gRigRafts.clear();
        Events().clear();
        segments.clear();
        SkelBones = bones;
        RigRaft* raft = nullptr;
        Rig& r = RiderAt(raft, bones > 17 ? "STRIKER" : "STRIKERSMALL", RaftSpot);
        SkelBones = 5;
        ASSERT_NE(r.M, nullptr);
        Hold(r, RigPadFrame(), 3);
        Hold(r, Flick(0.0f, true), 1);
        Hold(r, RigPadFrame(), 60);
        Ride(3);
        const Vec3f framePos = r.M->FastNode->GetWorldTranslation();
        const Vec3f side = r.M->FastNode->GetRotInWorld() * Vec3f(1, 0, 0);
        Ride(1);
        ASSERT_EQ(r.M->CurrentState, RAFT_FRAPPE) << r.Dump();
        EXPECT_EQ(EventsOf("break").size(), 1u);
        if (!EventsOf("break").empty()) {
            EXPECT_EQ(EventsOf("break")[0].Id, 512);
        }
        if (bones > 17) {
            ASSERT_EQ(segments.size(), 1u);
            const Segment& g = segments[0];
            EXPECT_EQ(g.Kind, 32u);
            EXPECT_EQ(g.Who, r.M);
            EXPECT_FLOAT_EQ(g.Length, 0.3f);
            EXPECT_NEAR(g.Start.x, framePos.x, 1e-4f);
            EXPECT_NEAR(g.Start.z, framePos.z, 1e-4f);
            EXPECT_NEAR(g.Start.y, r.M->GetBoneOrgPosInWorld(17).y, 1e-4f);
            EXPECT_NEAR((g.Dir - side).GetNorm(), 0.0f, 1e-4f);
        } else {
            // Without bone 17 the paddle's segment is not tested.
            EXPECT_TRUE(segments.empty());
        }
        Ride(40);
        EXPECT_EQ(r.M->CurrentState, RAFT) << r.Dump();
        EXPECT_EQ(EventsOf("break").size(), 1u);
        EXPECT_EQ(segments.size(), bones > 17 ? 1u : 0u);
    }
}

// The jump off: straight up relative to the raft, drifting with it; steered inside a raft-jump
// volume.
TEST_F(CreatureRaftStatesTest, TheJumpOffKeepsTheRaftsDriftAndIsSteeredOnlyInsideAVolume) {
    Param(1, 0.5f);
    Param(2, 1.0f);
    Param(3, 1.0f / 3.0f);
    for (const bool zone : {false, true}) {
        SCOPED_TRACE(zone);
        Rigs.clear();
        gRigRafts.clear();
        RigRaft* raft = nullptr;
        Rig& r = Rider(raft);
        ASSERT_NE(r.M, nullptr);
        raft->Speed = Vec3f(1.0f, 0, 0);
        r.M->InRaftJumpZone = zone;
        Hold(r, Stick(0, 1), 2);
        Hold(r, Stick(0, 1, {PAD_JUMP}), 1);
        Hold(r, Stick(0, 1), 200);
        Steps(2, RaftDt);
        const Vec3f start = r.M->FastNode->GetWorldTranslation();
        s32 flight = 0;
        f32 top = start.y;
        Vec3f last = start, raftAtLast = raft->At;
        for (s32 i = 0; i < 120 && (flight == 0 || r.M->CurrentState == RAFTEXITJUMP); ++i) {
            // The raft drifts on and, as a real one does, lets go of a driver that left it.
            raft->At += raft->Speed * RaftDt;
            if (r.M->CurrentState != RAFT && r.M->CurrentState != RAFT_FRAPPE) raft->Driver = nullptr;
            Step(RaftDt);
            if (r.M->CurrentState != RAFTEXITJUMP) continue;
            ++flight;
            last = r.M->FastNode->GetWorldTranslation();
            raftAtLast = raft->At;
            top = std::max(top, last.y);
        }
        ASSERT_GT(flight, 10) << r.Dump();
        EXPECT_GT(top, start.y + 0.3f) << r.Dump();
        const Vec3f moved = last - start;
        // The drift: the raft's displacement over the flight, never more (it does not pile up).
        EXPECT_NEAR(moved.x, raftAtLast.x - start.x, 0.05f) << r.Dump();
        if (zone) {
            EXPECT_GT(moved.z, 0.3f) << r.Dump();
        } else {
            EXPECT_NEAR(moved.z, 0.0f, 1e-4f) << r.Dump();
        }
        // Landed: the jump's landing leads on to WAIT.
        const std::vector<s32> after = r.StatesBetween(r.Frames.back().Frame, r.Frames.back().Frame);
        ASSERT_FALSE(after.empty()) << r.Dump();
        EXPECT_EQ(after[0], WAIT) << r.Dump();
    }
}

TEST_F(CreatureRaftStatesTest, ALaterPressDoubleJumpsAndTheFirstFrameTestsNoExit) {
    Param(1, 1.0f);
    Param(2, 1.0f);
    Param(3, 1.0f / 3.0f);
    Param(4, 0.5f);
    Param(5, 1.0f);
    Param(6, 1.0f / 3.0f);
    RigRaft* raft = nullptr;
    Rig& r = Rider(raft, true);
    ASSERT_NE(r.M, nullptr);
    AnswerPending({"PST_DoesImpactPlayer"}, 3);
    Hold(r, RigPadFrame(), 2);
    Hold(r, Stick(0, 0, {PAD_JUMP}), 1);
    Steps(3, RaftDt);
    // The hit asked for from frame 3 is not tested on the jump's first frame (frame 2).
    EXPECT_EQ(r.M->CurrentState, RAFTEXITJUMP) << r.Dump();
    AnswerPending();
    Hold(r, RigPadFrame(), 10);
    Hold(r, Stick(0, 0, {PAD_JUMP}), 1);
    Hold(r, RigPadFrame(), 200);
    Steps(12, RaftDt);
    EXPECT_EQ(r.CountOf(RAFTEXITDOUBLEJUMP), 1) << r.Dump();
    Steps(150, RaftDt);
    EXPECT_EQ(r.M->CurrentState, WAIT) << r.Dump();
    EXPECT_EQ(CountSound("sound", 4), 1);
    // Only the double jump's landing presses switches.
    EXPECT_EQ(EventsOf("switch").size(), 1u);
}

// A later press double-jumps in the rise, the descent and the landing alike, for an owner with
// the double jump; for one without it the landing's press is a JUMP. The double jump's effect
// plays from bone 70 when the skeleton has it.
TEST_F(CreatureRaftStatesTest, ALaterPressDoubleJumpsInTheRiseTheDescentAndTheLanding) {
    Param(1, 1.0f);
    Param(2, 1.0f);
    Param(3, 1.0f / 3.0f);
    Param(4, 0.5f);
    Param(5, 1.0f);
    Param(6, 1.0f / 3.0f);
    enum When { Rise, Descent, Landing };
    struct Row {
        const char* What;
        When At;
        bool DoubleJump;
        s32 Bones;
        s32 Expect;
    } const rows[] = {
        {"in the rise", Rise, true, 80, RAFTEXITDOUBLEJUMP},
        {"in the descent", Descent, true, 5, RAFTEXITDOUBLEJUMP},
        {"in the landing", Landing, true, 5, RAFTEXITDOUBLEJUMP},
        {"in the landing, no double jump", Landing, false, 5, JUMP},
        {"in the rise, no double jump", Rise, false, 5, RAFTEXITJUMP},
    };
    s32 k = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.What);
        Rigs.clear();
        gRigRafts.clear();
        Events().clear();
        SkelBones = row.Bones;
        RigRaft* raft = nullptr;
        const std::string object = "JUMPER" + std::to_string(k++);
        Rig& r = RiderAt(raft, object.c_str(), RaftSpot, row.DoubleJump);
        SkelBones = 5;
        ASSERT_NE(r.M, nullptr);
        r.Pad.clear();
        r.Next = 0;
        r.Pad.push_back(RigPadFrame());
        r.Pad.push_back(Stick(0, 0, {PAD_JUMP}));
        Steps(2, RaftDt);
        ASSERT_EQ(r.M->CurrentState, RAFTEXITJUMP) << r.Dump();
        // Frames without a press until the moment of the row.
        auto ready = [&] {
            if (row.At == Rise) return r.M->TimeInState > 0.1f && r.M->EffectiveSpeed.y > 0.0f;
            if (row.At == Descent) return r.M->EffectiveSpeed.y < 0.0f && r.M->CurrentAnim == 36;
            return r.M->CurrentAnim == 37;
        };
        for (s32 i = 0; i < 200 && r.M->CurrentState == RAFTEXITJUMP && !ready(); ++i) {
            r.Pad.push_back(RigPadFrame());
            Step(RaftDt);
        }
        ASSERT_EQ(r.M->CurrentState, RAFTEXITJUMP) << r.Dump();
        ASSERT_TRUE(ready()) << r.Dump();
        r.Pad.push_back(Stick(0, 0, {PAD_JUMP}));
        Step(RaftDt);
        EXPECT_EQ(r.M->CurrentState, row.Expect) << r.Dump();
        if (row.Expect == RAFTEXITDOUBLEJUMP) {
            EXPECT_EQ(CountSound("sound", 4), 1);
            EXPECT_EQ(CountSound("fx", static_cast<s32>(Name_Z("FX_DoubleJump").GetID())), row.Bones > 70 ? 1 : 0);
        }
    }
}

// The wall test of the jumps off a raft: RAFTEXITJUMP asks it only after 0.3 s in the state,
// the double jump from its second frame on. A climbable wall stands 0.15 in front of the rider
// and CONTEXT_USE is held throughout.
TEST_F(CreatureRaftStatesTest, TheWallIsCaughtAfterAThirdOfASecondOrFromTheDoubleJumpsSecondFrame) {
    constexpr u64 Climbable = 0x1000002;
    CreatureSurface* wall = static_cast<CreatureSurface*>(gData.ClassMgr->NewObject(Name_Z("CreatureSurface")).GetPtr());
    ASSERT_NE(wall, nullptr);
    wall->Set(RaftSpot + Vec3f(-2.0f, -0.5f, 0.15f), {0, 2.5f, 0}, {4, 0, 0}, Climbable);
    Node_Z* n = NewWorldNode(Level.World, wall, Vec3f(0, 0, 0), "RAFTWALL");
    n->EnableFlag(NODE_COLLIDES);
    n->Update();
    Param(1, 1.0f);
    Param(2, 1.0f);
    Param(3, 1.0f / 3.0f);
    Param(4, 0.5f);
    Param(5, 1.0f);
    Param(6, 1.0f / 3.0f);
    for (const bool twice : {false, true}) {
        SCOPED_TRACE(twice ? "the double jump" : "the jump");
        Rigs.clear();
        gRigRafts.clear();
        RigRaft* raft = nullptr;
        Rig& r = RiderAt(raft, twice ? "CLIMBERB" : "CLIMBERA", RaftSpot, true);
        ASSERT_NE(r.M, nullptr);
        if (Object_Z* o = r.M->FastNode->GetObject()) o->SetBSphere(Sphere_Z(Vec3f(0.0f, 0.3f, 0.0f), 0.1f));
        for (s32 id : {125, 126, 127, 128}) Anim(twice ? "CLIMBERB" : "CLIMBERA", id, 0.5f);
        Hold(r, Stick(0, 0, {PAD_CONTEXT_USE}), 2);
        Hold(r, Stick(0, 0, {PAD_CONTEXT_USE, PAD_JUMP}), 1);  // frame 2: off the raft
        Hold(r, Stick(0, 0, {PAD_CONTEXT_USE}), 2);
        // Frame 5: the second jump.
        Hold(r, Stick(0, 0, twice ? std::vector<s32>{PAD_CONTEXT_USE, PAD_JUMP} : std::vector<s32>{PAD_CONTEXT_USE}), 1);
        Hold(r, Stick(0, 0, {PAD_CONTEXT_USE}), 100);
        Steps(60, RaftDt);
        const s32 land = r.FirstFrameIn(WALLCLIMBLAND);
        ASSERT_GE(land, 0) << r.Dump();
        if (twice) {
            EXPECT_EQ(r.FirstFrameIn(RAFTEXITDOUBLEJUMP), 5) << r.Dump();
            EXPECT_EQ(land, 6) << r.Dump();
        } else {
            EXPECT_EQ(r.CountOf(RAFTEXITDOUBLEJUMP), 0) << r.Dump();
            // The state began on frame 2 (its time 0 then): the wall, in reach all along, is caught
            // on the first frame whose time in the state is past 0.3 s (18 frames of 1/60 s, or 19
            // as the sum of the steps rounds).
            EXPECT_GE(land - 2, 18) << r.Dump();
            EXPECT_LE(land - 2, 19) << r.Dump();
        }
    }
}

// The landings of both jumps run the ground tests first: onto skidding ground they lead to
// SKIDWAIT, and the double jump's landing presses no switch then.
TEST_F(CreatureRaftStatesTest, TheLandingsRunTheGroundTestsFirst) {
    constexpr u64 Skidding = (5ull << 22) | 0x2;
    CreatureSurface* skid = static_cast<CreatureSurface*>(gData.ClassMgr->NewObject(Name_Z("CreatureSurface")).GetPtr());
    ASSERT_NE(skid, nullptr);
    skid->Set(RaftSpot + Vec3f(-1.0f, 0.005f, -1.0f), {0, 0, 2}, {2, 0, 0}, Skidding);
    Node_Z* n = NewWorldNode(Level.World, skid, Vec3f(0, 0, 0), "RAFTSKID");
    n->EnableFlag(NODE_COLLIDES);
    n->Update();
    Param(1, 0.5f);
    Param(2, 1.0f);
    Param(3, 1.0f / 3.0f);
    Param(4, 0.5f);
    Param(5, 1.0f);
    Param(6, 1.0f / 3.0f);
    for (const bool twice : {false, true}) {
        SCOPED_TRACE(twice ? "the double jump" : "the jump");
        Rigs.clear();
        gRigRafts.clear();
        Events().clear();
        RigRaft* raft = nullptr;
        const char* object = twice ? "SKIDDERB" : "SKIDDERA";
        Rig& r = RiderAt(raft, object, RaftSpot + Vec3f(0, 0.005f, 0), true);
        ASSERT_NE(r.M, nullptr);
        Anim(object, 262, 0.5f);
        Hold(r, RigPadFrame(), 2);
        Hold(r, Stick(0, 0, {PAD_JUMP}), 1);
        Hold(r, RigPadFrame(), 2);
        Hold(r, twice ? Stick(0, 0, {PAD_JUMP}) : RigPadFrame(), 1);
        Hold(r, RigPadFrame(), 200);
        s32 left = -1;
        for (s32 i = 0; i < 200 && left < 0; ++i) {
            Step(RaftDt);
            const MOVE_STATES s = r.M->CurrentState;
            if (i > 5 && s != RAFTEXITJUMP && s != RAFTEXITDOUBLEJUMP) left = i;
        }
        ASSERT_GE(left, 0) << r.Dump();
        EXPECT_EQ(r.M->CurrentState, SKIDWAIT) << r.Dump();
        EXPECT_EQ(r.CountOf(RAFTEXITDOUBLEJUMP), twice ? 1 : 0) << r.Dump();
        // Left at the touch-down: no landing animation, sound or switch.
        EXPECT_EQ(FramesWith(r, twice ? 39 : 37), 0) << r.Dump();
        EXPECT_EQ(CountSound("sound", 13), 0);
        EXPECT_TRUE(EventsOf("switch").empty());
    }
}

// ---- the control-panel station ----

namespace {
struct RigPanel : ControlPanelStation_G {
    s32 GetPositionCount() override { return static_cast<s32>(Nodes.size()); }
    Node_Z* GetPositionNode(s32 i) override { return i >= 0 && i < GetPositionCount() ? Nodes[static_cast<size_t>(i)] : nullptr; }
    bool GetStrafSpeed(u8 target, f32 duration, Vec3f* out) override {
        Node_Z* from = GetPositionNode(CurrentPanelIndex);
        Node_Z* to = GetPositionNode(target);
        if (!from || !to || !(duration > 0.0f)) return false;
        Vec3f v = (to->GetWorldTranslation() - from->GetWorldTranslation()) * (1.0f / duration);
        v.y = 0.0f;
        *out = v;
        return true;
    }
    void WorkSwitch(s32 position, bool right) override { Worked.push_back(2 * position + (right ? 1 : 0)); }
    std::vector<Node_Z*> Nodes;
    std::vector<s32> Worked;
};
RigPanel* gPanel = nullptr;

class CreatureControlPanelStatesTest : public CreatureRigTest {
protected:
    void SetUp() override {
        CreatureRigTest::SetUp();
        Panel = RigPanel{};
        gPanel = &Panel;
        gControlPanelStation.Active = [] { return static_cast<ControlPanelStation_G*>(gPanel); };
        for (s32 i = 0; i < 3; ++i) {
            Node_Z* n = static_cast<Node_Z*>(gData.ClassMgr->NewObject(Name_Z("Node_Z"), Name_Z("PANELPOS")).GetPtr());
            Level.Put(n, Vec3f(-35.0f + 1.2f * static_cast<f32>(i), 0.0f, 32.0f));
            Panel.Nodes.push_back(n);
        }
    }
    void TearDown() override {
        gControlPanelStation = ControlPanelStationHook_G{};
        gPanel = nullptr;
        CreatureRigTest::TearDown();
    }
    Rig& Hero(u8 index) {
        RigOwnerSettings s;
        s.Player = true;
        s.Start = CONTROLPANEL_WAIT;
        Rig& r = Spawn(s, Panel.Nodes[index]->GetWorldTranslation(), "PANELHERO");
        Anim("PANELHERO", 315, 1.0f);
        Anim("PANELHERO", 316, 0.6f);
        Anim("PANELHERO", 317, 0.6f);
        Anim("PANELHERO", 319, 0.5f);
        Anim("PANELHERO", 321, 0.5f);
        Panel.CurrentPanelIndex = index;
        Hold(r, RigPadFrame(), 400);
        return r;
    }
    RigPanel Panel;
};
}  // namespace

TEST_F(CreatureControlPanelStatesTest, AStepSlidesAtTheStepSpeedAndEndsExactlyOnTheTarget) {
    for (const bool right : {true, false}) {
        SCOPED_TRACE(right);
        Rigs.clear();
        Rig& r = Hero(1);
        ASSERT_NE(r.M, nullptr);
        Steps(2, RaftDt);
        r.M->SetExtCurrentState(right ? CONTROLPANEL_STRAF_RIGHT : CONTROLPANEL_STRAF_LEFT);
        Step(RaftDt);
        Step(RaftDt);
        // 1.2 in 0.6 s: 2.0 a second.
        EXPECT_NEAR(std::sqrt(r.M->TotalSpeed.GetNorm2()), 2.0f, 1e-3f) << r.Dump();
        Steps(60, RaftDt);
        ASSERT_EQ(r.M->CurrentState, CONTROLPANEL_WAIT) << r.Dump();
        const u8 target = right ? 2 : 0;
        EXPECT_EQ(Panel.CurrentPanelIndex, target);
        const Vec3f d = r.M->FastNode->GetWorldTranslation() - Panel.Nodes[target]->GetWorldTranslation();
        EXPECT_NEAR(d.x, 0.0f, 1e-4f) << r.Dump();
        EXPECT_NEAR(d.z, 0.0f, 1e-4f);
        // Never beyond the target on the way.
        for (const RigFrame& f : r.Frames) {
            if (right) {
                EXPECT_LE(f.Pos.x, Panel.Nodes[2]->GetWorldTranslation().x + 1e-4f);
            } else {
                EXPECT_GE(f.Pos.x, Panel.Nodes[0]->GetWorldTranslation().x - 1e-4f);
            }
        }
    }
}

TEST_F(CreatureControlPanelStatesTest, AStepOutOfTheRowIsRefused) {
    for (const bool right : {false, true}) {
        SCOPED_TRACE(right);
        Rigs.clear();
        const u8 from = right ? 2 : 0;
        Rig& r = Hero(from);
        ASSERT_NE(r.M, nullptr);
        Steps(2, RaftDt);
        const Vec3f at = r.M->FastNode->GetWorldTranslation();
        r.M->SetExtCurrentState(right ? CONTROLPANEL_STRAF_RIGHT : CONTROLPANEL_STRAF_LEFT);
        Steps(3, RaftDt);
        EXPECT_EQ(r.M->CurrentState, CONTROLPANEL_WAIT) << r.Dump();
        EXPECT_EQ(Panel.CurrentPanelIndex, from);
        EXPECT_NEAR((r.M->FastNode->GetWorldTranslation() - at).GetNorm2(), 0.0f, 1e-8f);
    }
}

TEST_F(CreatureControlPanelStatesTest, TheActionStatesWorkTheirSwitchAtTheActionMoment) {
    for (const bool right : {false, true}) {
        SCOPED_TRACE(right);
        Rigs.clear();
        Panel.Worked.clear();
        Panel.PanelSwitchUsed = 0;
        Rig& r = Hero(1);
        ASSERT_NE(r.M, nullptr);
        Steps(2, RaftDt);
        r.M->SetExtCurrentState(right ? CONTROLPANEL_ACTION_RIGHT : CONTROLPANEL_ACTION_LEFT);
        Steps(5, RaftDt);
        EXPECT_TRUE(Panel.Worked.empty());
        r.M->EventFlags |= STATE_EVENT_LOW_ANIM_ACTION;
        Step(RaftDt);
        EXPECT_EQ(Panel.PanelSwitchUsed, 1);
        ASSERT_EQ(Panel.Worked.size(), 1u);
        EXPECT_EQ(Panel.Worked[0], right ? 3 : 2);
        EXPECT_EQ(r.M->CurrentAnim, right ? 319 : 321);
        Steps(40, RaftDt);
        EXPECT_EQ(r.M->CurrentState, CONTROLPANEL_WAIT) << r.Dump();
    }
}

TEST_F(CreatureControlPanelStatesTest, WaitingHoldsStillAndWithoutAMissionTheStationDoesNothing) {
    Rig& r = Hero(1);
    ASSERT_NE(r.M, nullptr);
    Hold(r, Stick(1, 1), 50);
    Steps(30, RaftDt);
    EXPECT_EQ(r.M->CurrentState, CONTROLPANEL_WAIT);
    for (const RigFrame& f : r.Frames) EXPECT_EQ(f.TotalSpeed, VEC3F_NULL);
    EXPECT_EQ(r.M->CurrentAnim, 315);
    gControlPanelStation.Active = nullptr;
    const Vec3f at = r.M->FastNode->GetWorldTranslation();
    r.M->SetExtCurrentState(CONTROLPANEL_STRAF_RIGHT);
    Steps(60, RaftDt);
    EXPECT_EQ(r.M->CurrentState, CONTROLPANEL_STRAF_RIGHT);
    EXPECT_EQ(Panel.CurrentPanelIndex, 1);
    EXPECT_NEAR((r.M->FastNode->GetWorldTranslation() - at).GetNorm2(), 0.0f, 1e-6f);
}

TEST_F(CreatureControlPanelStatesTest, WithoutAMissionTheActionStatesDoNothing) {
    for (const bool right : {false, true}) {
        SCOPED_TRACE(right);
        Rigs.clear();
        Panel.Worked.clear();
        Panel.PanelSwitchUsed = 0;
        gControlPanelStation.Active = [] { return static_cast<ControlPanelStation_G*>(gPanel); };
        Rig& r = Hero(1);
        ASSERT_NE(r.M, nullptr);
        Steps(2, RaftDt);
        gControlPanelStation.Active = nullptr;
        const MOVE_STATES s = right ? CONTROLPANEL_ACTION_RIGHT : CONTROLPANEL_ACTION_LEFT;
        r.M->SetExtCurrentState(s);
        Step(RaftDt);
        r.M->EventFlags |= STATE_EVENT_LOW_ANIM_ACTION;
        Steps(60, RaftDt);
        // Nothing worked, no animation of its own, and no end.
        EXPECT_EQ(r.M->CurrentState, s) << r.Dump();
        EXPECT_TRUE(Panel.Worked.empty());
        EXPECT_EQ(Panel.PanelSwitchUsed, 0);
        EXPECT_EQ(r.M->CurrentAnim, 315);
    }
}

// The step's end puts the stepping creature's own node on the target, even when the step is cut
// short; nobody else is moved.
TEST_F(CreatureControlPanelStatesTest, AStepCutShortStillEndsTheStepperOnTheTarget) {
    RigOwnerSettings s;
    s.Player = true;
    Rig& other = Spawn(s, Vec3f(-31.0f, 0.0f, 29.0f), "PANELOTHER");
    ASSERT_NE(other.M, nullptr);
    Hold(other, RigPadFrame(), 400);
    Rig& r = Hero(1);
    ASSERT_NE(r.M, nullptr);
    Steps(3, RaftDt);
    const Vec3f otherAt = other.M->FastNode->GetWorldTranslation();
    r.M->SetExtCurrentState(CONTROLPANEL_STRAF_RIGHT);
    Steps(10, RaftDt);
    ASSERT_EQ(r.M->CurrentState, CONTROLPANEL_STRAF_RIGHT) << r.Dump();
    const Vec3f target = Panel.Nodes[2]->GetWorldTranslation();
    ASSERT_GT((r.M->FastNode->GetWorldTranslation() - target).GetNorm(), 0.3f) << r.Dump();
    r.M->SetExtCurrentState(CONTROLPANEL_WAIT);
    Step(RaftDt);
    EXPECT_EQ(r.M->CurrentState, CONTROLPANEL_WAIT) << r.Dump();
    EXPECT_EQ(Panel.CurrentPanelIndex, 2);
    const Vec3f d = r.M->FastNode->GetWorldTranslation() - target;
    EXPECT_NEAR(d.x, 0.0f, 1e-4f) << r.Dump();
    EXPECT_NEAR(d.z, 0.0f, 1e-4f) << r.Dump();
    EXPECT_NEAR((other.M->FastNode->GetWorldTranslation() - otherAt).GetNorm(), 0.0f, 1e-4f) << other.Dump();
}
