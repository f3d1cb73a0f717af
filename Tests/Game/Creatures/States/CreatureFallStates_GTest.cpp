// The fall, the edge wobble and the repulsion through real states in the rig: the landing table
// and its sound, message and dust, the late jump and the repulsion within tuning parameter 105,
// the air control, the dangerous-fall overlay; the three probes of the edge test, the wobble's
// sound and exits; the repulsion test's table and the hold's three ways out.
#include <cstring>
#include <string>
#include <vector>

#include "Tests/Support/CreatureRig.h"

namespace {
// The pending tests the stand-in says yes to (the carry test answers 2: nothing to pick up).
std::vector<std::string> gFallYes;
s32 FallAnswer(const char* test, CreaturesMove_G*) {
    if (std::strcmp(test, "PST_TOOLS_CheckCarryObject") == 0) return 2;
    for (const std::string& y : gFallYes)
        if (y == test) return 1;
    return 0;
}
}  // namespace

class CreatureFallStatesTest : public CreatureRigTest {
protected:
    void SetUp() override {
        Rigs.clear();
        CreatureRigTest::SetUp();
        Level.BuildStateSurfaces();
        Param(103, 9.8f);  // the running gravity, pulling down
        gFallYes.clear();
        gPendingExitTests.Answer = FallAnswer;
    }
    static RigOwnerSettings Hero() {
        RigOwnerSettings s;
        s.Player = true;
        s.Kavo = true;
        s.Jump = true;
        s.Dash = true;
        return s;
    }
    // A creature at p in the state, its family's animations made (the first frame runs INIT).
    Rig& In(MOVE_STATES state, const Vec3f& p, const RigOwnerSettings& s = Hero(), const char* object = "HERO") {
        Rig& r = Spawn(s, p, object);
        r.Pad.push_back(RigPadFrame{});  // the pad of frame 0: a script's index is its frame
        StateAnims(object, {18}, 0.51f);
        StateAnims(object, {26, 28});
        Step();
        r.M->ForceCurrentState(state);
        return r;
    }
    static s32 EnteredFrom(const Rig& r, s32 state, s32 from) {
        for (const RigFrame& f : r.Frames)
            if (f.Frame >= from)
                for (s32 e : f.Entered)
                    if (e == state) return f.Frame;
        return -1;
    }
    // Steps until the creature leaves the state (at most n frames).
    void StepWhile(Rig& r, MOVE_STATES state, s32 n) {
        for (s32 i = 0; i < n; ++i) {
            Step();
            if (r.M->CurrentState != state) break;
        }
    }
};

// A drop of 1.2 past the edge with the stick held: RUN above 0.71 R, WALK above 0.305 R, else
// WAIT (R = 3); each landing plays sound 13 once and sends message 235 with -1612 to the owner
// once; no jump and no heavy landing.
TEST_F(CreatureFallStatesTest, TheLandingPicksTheGroundStateByTheSpeed) {
    struct Row {
        f32 Stick;
        MOVE_STATES Next;
    };
    for (const Row& row : {Row{0.8f, RUN}, Row{0.5f, WALK}, Row{0.2f, WAIT}}) {
        TearDown();
        SetUp();
        Rig& r = In(FALL, Vec3f(0.5f, CreatureWorld::EdgeHeight, -25.0f));
        ASSERT_NE(r.M, nullptr);
        Hold(r, Stick(row.Stick, 0.0f), 1);
        StepWhile(r, FALL, 200);
        EXPECT_EQ(r.M->CurrentState, row.Next) << row.Stick << "\n" << r.Dump();
        EXPECT_EQ(CountSound("sound", 13), 1) << row.Stick;
        f32 value = 0.0f;
        EXPECT_EQ(MessagesTo(r, 235, &value), 1) << row.Stick;
        EXPECT_FLOAT_EQ(value, -1612.0f);
        EXPECT_EQ(r.CountOf(JUMP), 0);
        EXPECT_EQ(r.CountOf(IMPACTFALL), 0);
        EXPECT_EQ(CountFx("fx", "FX_LandDust"), 0);
        EXPECT_NEAR(r.M->FastNode->GetWorldTranslation().y, 0.0f, 0.01f) << r.Dump();
    }
}

// Over dusty ground (material 10) the landing raises dust at the creature's feet.
TEST_F(CreatureFallStatesTest, ALandingOnDustyGroundRaisesDust) {
    const Vec3f at = CreatureWorld::PatchAt(10);
    Rig& r = In(FALL, at + Vec3f(0, 1.0f, 0));
    ASSERT_NE(r.M, nullptr);
    StepWhile(r, FALL, 200);
    EXPECT_EQ(r.M->CurrentState, WAIT) << r.Dump();
    const std::vector<RigEvent> fx = EventsOf("fx");
    ASSERT_EQ(fx.size(), 1u) << r.Dump();
    EXPECT_EQ(fx[0].Text, "FX_LandDust");
    EXPECT_EQ(fx[0].Id, 1);  // a new effect each landing
    EXPECT_NEAR(fx[0].Value, at.y, 0.02f);
}

// A fall judged dangerous starts the overlay 28 on layer 1 once, marks the event, lands in
// IMPACTFALL without sound 13 or the message, and its leaving call clears layer 1.
TEST_F(CreatureFallStatesTest, ADangerousFallOverlaysOnceAndEndsInTheHeavyLanding) {
    Rig& r = In(FALL, Vec3f(0.0f, 3.0f, 20.0f));
    ASSERT_NE(r.M, nullptr);
    gFallYes = {"PST_DoesImpactHeight"};
    Step();
    EXPECT_EQ(r.M->CurrentState, FALL);
    EXPECT_EQ(r.M->StateWorkInt, 28);
    EXPECT_TRUE(r.M->EventFlagsHigh & STATE_EVENT_HIGH_DANGEROUS_FALL);
    PlayAnim_Z* p = r.Owner->GetPlayAnim();
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->GetLayer(1).Anim.IsValid());
    StepWhile(r, FALL, 200);
    EXPECT_EQ(r.M->CurrentState, IMPACTFALL) << r.Dump();
    EXPECT_EQ(CountSound("sound", 13), 0);
    EXPECT_EQ(MessagesTo(r, 235), 0);
    Step();
    EXPECT_FALSE(p->GetLayer(1).Anim.IsValid());
}

// Within tuning parameter 105 seconds of the fall a jump press goes to JUMP; after it the press is
// ignored.
TEST_F(CreatureFallStatesTest, AJumpCountsOnlyEarlyInTheFall) {
    struct Row {
        s32 PressFrame;
        bool Jumps;
    };
    for (const Row& row : {Row{5, true}, Row{14, true}, Row{17, false}, Row{30, false}}) {
        TearDown();
        SetUp();
        Param(105, 0.3f);
        Rig& r = In(FALL, Vec3f(0.0f, 20.0f, 20.0f));
        ASSERT_NE(r.M, nullptr);
        Hold(r, Stick(0, 0), row.PressFrame);
        Hold(r, Stick(0, 0, {PAD_JUMP}), 1);
        Hold(r, Stick(0, 0), 1);
        Steps(row.PressFrame + 3);
        EXPECT_EQ(r.CountOf(JUMP), row.Jumps ? 1 : 0) << row.PressFrame << "\n" << r.Dump();
        if (!row.Jumps) {
            EXPECT_EQ(r.M->CurrentState, FALL);
        }
    }
}

// A repulsive ground met early in the fall holds the hero in REPULSED; later it does not.
TEST_F(CreatureFallStatesTest, ARepulsionCountsOnlyEarlyInTheFall) {
    for (const bool early : {true, false}) {
        TearDown();
        SetUp();
        Param(105, 0.3f);
        Rig& r = In(FALL, Vec3f(0.0f, 20.0f, 20.0f));
        ASSERT_NE(r.M, nullptr);
        ASSERT_NE(GroundAgent(Level.Floor, 0x80000000u), nullptr);
        Steps(early ? 3 : 20);
        SetRepulsed(r, 0.1f);
        r.M->LineHitObject = Level.Floor;
        Step();
        EXPECT_EQ(r.CountOf(REPULSED), early ? 1 : 0) << early << "\n" << r.Dump();
    }
}

// The stick steers the fall: the air speed is the run force times the run speed.
TEST_F(CreatureFallStatesTest, TheStickSteersTheFall) {
    Rig& r = In(FALL, Vec3f(0.0f, 20.0f, 20.0f));
    ASSERT_NE(r.M, nullptr);
    Hold(r, Stick(0.0f, 0.7f), 10);
    Steps(10);
    EXPECT_EQ(r.M->CurrentState, FALL);
    EXPECT_NEAR(r.M->TotalSpeed.z, r.M->RunForce.z * 3.0f, 1e-4f);
    EXPECT_GT(r.M->TotalSpeed.z, 1.5f);
    EXPECT_NEAR(r.M->TotalSpeed.x, 0.0f, 1e-5f);
    EXPECT_LT(r.M->TotalSpeed.y, 0.0f);
}

class CreatureNearFallingTest : public CreatureFallStatesTest {};

// The edge test of a player 0.02 from the platform's edge (x = 0), facing +x, row by row.
TEST_F(CreatureNearFallingTest, TheThreeProbesFindTheEdgeInTheWantedDirection) {
    struct Row {
        const char* What;
        f32 X;              // where the hero stands
        f32 Z;
        Vec3f Stick;
        f32 SinceWait;
        f32 Speed;          // the smoothed speed along +x
        bool Player;
        bool Near;
    };
    const Row rows[] = {
        {"stick toward the drop", -0.02f, -25.0f, {1, 0, 0}, 1.0f, 0.0f, true, true},
        {"stick idle: the facing", -0.02f, -25.0f, {0, 0, 0}, 1.0f, 0.0f, true, true},
        {"stick away from the drop", -0.02f, -25.0f, {-1, 0, 0}, 1.0f, 0.0f, true, false},
        {"a wall 0.1 along the stick", -0.02f, -21.0f, {1, 0, 0}, 1.0f, 0.0f, true, false},
        {"ground 0.05 ahead", -0.1f, -25.0f, {1, 0, 0}, 1.0f, 0.0f, true, false},
        {"just left WAIT", -0.02f, -25.0f, {1, 0, 0}, 0.1f, 0.0f, true, false},
        {"never stood", -0.02f, -25.0f, {1, 0, 0}, -1.0f, 0.0f, true, false},
        {"full stick at full speed", -0.02f, -25.0f, {1, 0, 0}, 1.0f, 2.5f, true, false},
        {"full stick below full speed", -0.02f, -25.0f, {1, 0, 0}, 1.0f, 2.3f, true, true},
        {"a non-player", -0.02f, -25.0f, {1, 0, 0}, 1.0f, 0.0f, false, false},
    };
    // (The level's small wall past the edge stands at z -22..-20.)
    for (const Row& row : rows) {
        TearDown();
        SetUp();
        RigOwnerSettings s = Hero();
        s.Player = row.Player;
        Rig& r = Spawn(s, Vec3f(row.X, CreatureWorld::EdgeHeight, row.Z));
        ASSERT_NE(r.M, nullptr) << row.What;
        Step();
        const Vec3f at(row.X, CreatureWorld::EdgeHeight, row.Z);
        r.M->FastNode->SetFromWorldTransRot(at, Quat(VEC3F_FRONT, Vec3f(1, 0, 0)));
        r.M->FastNode->Update();
        r.M->FramePos = at;
        r.M->TimeSinceState[WAIT] = row.SinceWait;
        r.M->SetVerySmoothEffectiveSpeed(Vec3f(row.Speed, 0, 0));
        PCommand_Z pad;
        pad.Stick = row.Stick;
        pad.Move = RigMoveOf(row.Stick);
        EXPECT_EQ(PST_TOOLS_NearFalling(r.M, Dt, pad), row.Near) << row.What;
    }
}

// NEARFALL: sound 36 starts once after 0.1 s, a state left before never starts it, the leaving
// call stops it either way; a full stick ends it, and so does the end of animation 18.
TEST_F(CreatureNearFallingTest, TheWobblePlaysItsSoundOnceAndEndsByStickOrAnimation) {
    {
        Rig& r = In(NEARFALL, Vec3f(0, 0, 20));
        ASSERT_NE(r.M, nullptr);
        Steps(30);
        EXPECT_EQ(EnteredFrom(r, WAIT, 1), r.FirstFrameIn(NEARFALL) + 26) << r.Dump();
        const std::vector<RigEvent> plays = EventsOf("sound");
        s32 n36 = 0;
        for (const RigEvent& e : plays)
            if (e.Id == 36) {
                ++n36;
                EXPECT_GE(e.Frame, r.FirstFrameIn(NEARFALL) + 5);
                EXPECT_LE(e.Frame, r.FirstFrameIn(NEARFALL) + 6);
            }
        EXPECT_EQ(n36, 1);
        EXPECT_EQ(CountSound("stopsound", 36), 1);
    }
    TearDown();
    SetUp();
    {
        Rig& r = In(NEARFALL, Vec3f(0, 0, 20));
        ASSERT_NE(r.M, nullptr);
        Steps(3);
        r.M->ForceCurrentState(WAIT);
        Step();
        EXPECT_EQ(CountSound("sound", 36), 0);
        EXPECT_EQ(CountSound("stopsound", 36), 1);
    }
    TearDown();
    SetUp();
    {
        Rig& r = In(NEARFALL, Vec3f(0, 0, 20));
        ASSERT_NE(r.M, nullptr);
        Hold(r, Stick(0, 0.9f), 3);
        Hold(r, Stick(0, 1.0f), 1);
        Steps(3);
        EXPECT_EQ(r.M->CurrentState, NEARFALL);
        Step();
        EXPECT_EQ(r.M->CurrentState, WAIT) << r.Dump();
        EXPECT_EQ(EnteredFrom(r, WAIT, 1), r.FirstFrameIn(NEARFALL) + 3);
    }
}

class CreatureRepulsionTest : public CreatureFallStatesTest {
protected:
    // Frames during which a repulser keeps pushing the player: the player's own repulsion step
    // (after the states, each frame) drops the push when nothing pushes, so it is renewed before
    // each frame.
    void PushedSteps(Rig& r, s32 frames) {
        for (s32 i = 0; i < frames; ++i) {
            SetRepulsed(r, 0.5f);
            Step();
        }
    }
};

// The repulsion test, row by row: the ground agent's flags, the carried mover, the push's time,
// the ground node, an agent gone, a non-player.
TEST_F(CreatureRepulsionTest, ARepulsionHoldsOnlyAPushedPlayerOnARepulsiveObject) {
    struct Row {
        const char* What;
        u32 Flags;
        bool Mover, Carried;
        f32 Time;
        bool Ground, Gone, Player;
        bool Repulsed;
    };
    const Row rows[] = {
        {"flag 0x80000000", 0x80000000u, false, false, 0.5f, true, false, true, true},
        {"flag 0x2", 0x2u, false, false, 0.5f, true, false, true, true},
        {"carried object", 0x01000000u, true, true, 0.5f, true, false, true, true},
        {"object not carried", 0x01000000u, true, false, 0.5f, true, false, true, false},
        {"object without mover", 0x01000000u, false, false, 0.5f, true, false, true, false},
        {"plain object", 0x4u, false, false, 0.5f, true, false, true, false},
        {"no push", 0x80000000u, false, false, 0.0f, true, false, true, false},
        {"no ground node", 0x80000000u, false, false, 0.5f, false, false, true, false},
        {"agent gone", 0x80000000u, false, false, 0.5f, true, true, true, false},
        {"a non-player", 0x80000000u, false, false, 0.5f, true, false, false, false},
    };
    for (const Row& row : rows) {
        TearDown();
        SetUp();
        RigOwnerSettings s = Hero();
        s.Player = row.Player;
        Rig& r = Spawn(s, Vec3f(0, 0, 20));
        ASSERT_NE(r.M, nullptr);
        Agent_Z* a = GroundAgent(Level.Floor, row.Flags, row.Mover, row.Carried);
        ASSERT_NE(a, nullptr);
        if (row.Gone) gData.ClassMgr->DeleteHandle(BaseObject_ZHdl(a->GetHandle()));
        SetRepulsed(r, row.Time);
        r.M->LineHitObject = row.Ground ? Level.Floor : nullptr;
        EXPECT_EQ(PST_TOOLS_IsRepulsed(r.M), row.Repulsed) << row.What;
    }
}

// REPULSED: a jump counts only after 2 s; the push stopping on ground ends in WAIT; without
// ground the hero frees itself with DEGAGJUMP after 3 s.
TEST_F(CreatureRepulsionTest, TheHoldEndsByAJumpAfterTwoSecondsTheGroundOrTheFreeingJump) {
    {
        Rig& r = In(REPULSED, Vec3f(0, 0, 20));
        ASSERT_NE(r.M, nullptr);
        GroundAgent(Level.Floor, 0x80000000u);
        SetRepulsed(r, 0.5f);
        Hold(r, Stick(0, 0), 40);
        Hold(r, Stick(0, 0, {PAD_JUMP}), 1);  // frame 41: 0.8 s
        Hold(r, Stick(0, 0), 70);
        Hold(r, Stick(0, 0, {PAD_JUMP}), 1);  // frame 112: 2.22 s
        Hold(r, Stick(0, 0), 1);
        PushedSteps(r, 111);
        EXPECT_EQ(r.M->CurrentState, REPULSED) << r.Dump();
        PushedSteps(r, 1);
        EXPECT_EQ(r.M->CurrentState, JUMP) << r.Dump();
    }
    TearDown();
    SetUp();
    {
        Rig& r = In(REPULSED, Vec3f(0, 0, 20));
        ASSERT_NE(r.M, nullptr);
        GroundAgent(Level.Floor, 0x80000000u);
        PushedSteps(r, 10);
        EXPECT_EQ(r.M->CurrentState, REPULSED) << r.Dump();
        SetRepulsed(r, 0.0f);
        Step();
        EXPECT_EQ(r.M->CurrentState, WAIT) << r.Dump();
    }
    TearDown();
    SetUp();
    {
        Rig& r = In(REPULSED, Vec3f(0, 40, 20));
        ASSERT_NE(r.M, nullptr);
        Steps(150);
        EXPECT_EQ(r.M->CurrentState, REPULSED) << r.Dump();
        Steps(2);
        EXPECT_EQ(r.M->CurrentState, DEGAGJUMP) << r.Dump();
        const s32 at = r.FirstFrameIn(DEGAGJUMP) - r.FirstFrameIn(REPULSED);
        EXPECT_TRUE(at == 151 || at == 152) << at;
    }
}

// Walking toward the edge, the hero wobbles there (WALK -> NEARFALL) instead of walking off; at
// full speed it runs off it, falls and lands running, with one landing sound and message.
TEST_F(CreatureNearFallingTest, TheHeroWobblesAtTheEdgeWhenWalkingAndRunsOffWhenRunning) {
    {
        Rig& r = Spawn(Hero(), Vec3f(-2.0f, CreatureWorld::EdgeHeight, -25.0f));
        StateAnims("HERO", {18}, 0.51f);
        Hold(r, Stick(0.5f, 0), 150);
        Steps(80);  // (once the wobble is over and WAIT just left, the hero may walk on)
        const s32 wobble = EnteredFrom(r, NEARFALL, 0);
        ASSERT_GT(wobble, 0) << r.Dump();
        EXPECT_EQ(r.Frames[static_cast<size_t>(wobble)].Left.front(), WALK);
        EXPECT_GT(r.Frames[static_cast<size_t>(wobble)].Pos.x, -0.1f);
        EXPECT_EQ(r.CountOf(FALL), 0) << r.Dump();
        EXPECT_NEAR(r.M->FastNode->GetWorldTranslation().y, CreatureWorld::EdgeHeight, 0.01f);
    }
    TearDown();
    SetUp();
    {
        Rig& r = Spawn(Hero(), Vec3f(-9.0f, CreatureWorld::EdgeHeight, -25.0f));
        StateAnims("HERO", {18}, 0.51f);
        StateAnims("HERO", {26, 28});
        Hold(r, Stick(1.0f, 0), 250);
        Steps(250);
        EXPECT_EQ(r.CountOf(NEARFALL), 0) << r.Dump();
        const s32 fall = EnteredFrom(r, FALL, 0);
        ASSERT_GT(fall, 0) << r.Dump();
        EXPECT_EQ(r.Frames[static_cast<size_t>(fall)].Left.front(), RUN);
        const s32 land = EnteredFrom(r, RUN, fall);
        ASSERT_GT(land, fall) << r.Dump();
        EXPECT_EQ(r.Frames[static_cast<size_t>(land)].Left.front(), FALL);
        EXPECT_EQ(CountSound("sound", 13), 1);
        EXPECT_EQ(MessagesTo(r, 235), 1);
        EXPECT_NEAR(r.M->FastNode->GetWorldTranslation().y, 0.0f, 0.01f);
    }
}

// Off the edge from a run, a jump pressed within parameter 105 of the fall is taken.
TEST_F(CreatureFallStatesTest, AJumpJustAfterRunningOffTheEdgeIsTaken) {
    Param(105, 0.3f);
    Rig& r = Spawn(Hero(), Vec3f(-9.0f, CreatureWorld::EdgeHeight, -25.0f));
    StateAnims("HERO", {26, 28});
    Hold(r, Stick(1.0f, 0), 400);
    s32 fall = -1;
    for (s32 i = 0; i < 250 && fall < 0; ++i) {
        Step();
        if (r.M->CurrentState == FALL) fall = r.Frames.back().Frame;
    }
    ASSERT_GT(fall, 0) << r.Dump();
    r.Pad[static_cast<size_t>(fall + 5)].Held = {PAD_JUMP};
    Steps(8);
    EXPECT_EQ(EnteredFrom(r, JUMP, fall), fall + 5) << r.Dump();
}

// A pushed player standing or walking on a repulsive object is held in REPULSED.
TEST_F(CreatureRepulsionTest, TheGroundStatesGiveWayToTheRepulsion) {
    for (const f32 stick : {0.0f, 0.5f}) {
        TearDown();
        SetUp();
        Rig& r = Spawn(Hero(), Vec3f(0, 0, 20));
        GroundAgent(Level.Floor, 0x2u);
        Hold(r, Stick(0, stick), 40);
        Steps(20);
        EXPECT_EQ(r.CountOf(REPULSED), 0);
        SetRepulsed(r, 0.02f);
        Step();
        EXPECT_EQ(r.M->CurrentState, REPULSED) << stick << "\n" << r.Dump();
        EXPECT_EQ(r.Frames.back().Left.front(), stick > 0.0f ? WALK : WAIT);
    }
}

// Running toward the edge below full stick, the hero wobbles there too (RUN -> NEARFALL).
TEST_F(CreatureNearFallingTest, TheHeroRunningBelowFullStickWobblesAtTheEdge) {
    Rig& r = Spawn(Hero(), Vec3f(-6.0f, CreatureWorld::EdgeHeight, -25.0f));
    StateAnims("HERO", {18}, 0.51f);
    Hold(r, Stick(0.9f, 0), 150);
    s32 wobble = -1;
    for (s32 i = 0; i < 150 && wobble < 0; ++i) {
        Step();
        wobble = EnteredFrom(r, NEARFALL, 0);
    }
    ASSERT_GT(wobble, 0) << r.Dump();
    EXPECT_EQ(r.Frames[static_cast<size_t>(wobble)].Left.front(), RUN) << r.Dump();
    EXPECT_EQ(r.CountOf(FALL), 0);
    EXPECT_GT(r.Frames[static_cast<size_t>(wobble)].Pos.x, -0.1f);
}
