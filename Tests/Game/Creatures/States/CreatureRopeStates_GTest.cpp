// The rope states and the beam states on the rig's ropes (Tests/Support/CreatureRigRope.h): the
// catch, the landings, standing, walking, turning, losing the balance, the exits, and the guard
// that makes a state without a rope fall.
#include <cmath>

#include "Tests/Support/CreatureRigRope.h"

namespace {
constexpr f32 StatesDt = 1.0f / 50.0f;

class CreatureRopeStatesTest : public CreatureRopeRigTest {
protected:
    // A hero put on the rope at t in the state after one frame on the floor; the lean does not grow
    // and is never lost unless the test says so.
    Rig& On(ObjRopes_G* rope, f32 t, MOVE_STATES state, bool along = true, bool balance = false, const char* object = "ROPER") {
        Rig& r = Hero(object);
        Step(StatesDt);
        if (!balance) {
            Param(STATE_PARAM_LEAN_GROWTH, 0.0f);
            Param(STATE_PARAM_LEAN_LOSS, 100.0f);
        }
        Put(r, rope, t, state, along);
        return r;
    }
    // The pad from the next frame on: what is left of the script dropped, these frames appended.
    static void Then(Rig& r, const RigPadFrame& f, s32 n) {
        r.Pad.resize(std::min(r.Pad.size(), r.Next));
        while (r.Pad.size() < r.Next) r.Pad.push_back(RigPadFrame());
        Hold(r, f, n);
    }
    static RigPadFrame Press(s32 slot) {
        RigPadFrame f;
        f.Held = {slot};
        return f;
    }
    s32 StepUntil(Rig& r, MOVE_STATES state, s32 most = 300) {
        for (s32 i = 0; i < most && r.M->CurrentState != state; ++i) Step(StatesDt);
        return r.M->CurrentState == state ? static_cast<s32>(r.Frames.size()) - 1 : -1;
    }
    static Vec3f Facing(Rig& r) {
        Vec3f h(0, 0, 1);
        r.M->GetPersoHDir(h);
        return h;
    }
};
}  // namespace

// The falling catch of the creature core sets the rope after forcing the state: the first rope
// state already stands on it (it does not fall for want of a rope).
TEST_F(CreatureRopeStatesTest, TheRealCatchPutsAFallingHeroOnTheRopeAndItsFirstStateSeesTheRope) {
    struct Row {
        const char* What;
        f32 Z;
        MOVE_STATES First, Then;
        f32 Margin;  // in heights
    } const rows[] = {{"a rope", 0.0f, LANDROPE, WAITROPE, 1.0f}, {"a beam", 40.0f, LANDBEAMRUN, WAITBEAMRUN, 1.1f}};
    for (const Row& row : rows) {
        if (&row != rows) TearDown(), SetUp();
        Rig& r = Hero();
        ASSERT_NE(r.M, nullptr);
        Step(StatesDt);
        r.M->SetMyPos(Vec3f(146.5f, 2.1f, row.Z), true, true, true);
        PST_TOOLS_ChangeState(r.M, FALL);
        Then(r, Press(PAD_CONTEXT_USE), 100);
        const s32 land = StepUntil(r, row.First, 30);
        ASSERT_GE(land, 0) << row.What << r.Dump();
        EXPECT_EQ(r.M->GetCurrentRope(), row.Z == 0.0f ? Open : Beam) << row.What;
        EXPECT_NEAR(r.M->RopeMargin(), row.Margin * 0.7f, 1e-6f) << row.What;
        Steps(5, StatesDt);
        EXPECT_EQ(r.CountOf(FALL), 0) << row.What << r.Dump();  // caught before the fall's first frame, never let go
        EXPECT_EQ(r.M->CurrentState, row.First) << row.What << r.Dump();
        StepUntil(r, row.Then, 100);
        EXPECT_EQ(r.M->CurrentState, row.Then) << row.What << r.Dump();
        Vec3f stand;
        ASSERT_TRUE(PST_Tools_RopeStandPoint(r.M, stand, nullptr)) << row.What;
        EXPECT_NEAR((r.M->GetPos(0) - stand).GetNorm2(), 0.0f, 1e-6f) << row.What << r.Dump();
    }
}

// LANDROPEJUMP's link ends in LANDROPEJUMPEND, whose first frame ignores the press that jumped
// onto the rope; the next press jumps off, the rope dropped.
TEST_F(CreatureRopeStatesTest, TheJumpOntoTheRopeLandsAndOnlyALaterPressJumpsOff) {
    Rig& r = On(Open, 0.5f, LANDROPEJUMP);
    ASSERT_NE(r.M, nullptr);
    r.M->SetMyPos(Vec3f(146.0f, 1.6f, 0.4f), true, true, true);
    const s32 entry = static_cast<s32>(r.Frames.size());
    Step(StatesDt);
    ASSERT_EQ(r.FirstFrameIn(LANDROPEJUMP), entry) << r.Dump();
    const f32 duration = r.M->LinkDuration;
    ASSERT_GT(duration, 0.0f);
    const s32 k = static_cast<s32>(std::floor(duration / StatesDt)) + 1;  // the first frame past it
    Then(r, RigPadFrame(), k - 1);
    Hold(r, Press(PAD_JUMP), 1);
    Hold(r, RigPadFrame(), 1);
    Hold(r, Press(PAD_JUMP), 1);
    Steps(k, StatesDt);
    EXPECT_EQ(r.FirstFrameIn(LANDROPEJUMPEND), entry + k) << r.Dump();
    EXPECT_EQ(r.M->CurrentState, LANDROPEJUMPEND) << r.Dump();
    Vec3f stand;
    ASSERT_TRUE(PST_Tools_RopeStandPoint(r.M, stand, nullptr));
    EXPECT_NEAR((r.M->GetPos(0) - stand).GetNorm2(), 0.0f, 1e-6f) << r.Dump();
    EXPECT_EQ(CountSound("sound", 98), 1);
    EXPECT_EQ(CountSound("sound", 94), 1);
    Steps(2, StatesDt);
    EXPECT_EQ(r.M->CurrentState, JUMP) << r.Dump();
    EXPECT_EQ(r.M->CurrentRope, nullptr);
}

TEST_F(CreatureRopeStatesTest, TheLandingEndsInWaitByTheStickOrTheEndOfItsAnimation) {
    struct Row {
        const char* What;
        RigPadFrame Pad;
        s32 Frames;  // from the landing's entry to WAITROPE
    } const rows[] = {{"the stick pushed", Stick(0.0f, 0.6f), 0}, {"the animation over", RigPadFrame(), 16}};
    for (const Row& row : rows) {
        if (&row != rows) TearDown(), SetUp();
        Rig& r = On(Open, 0.5f, LANDROPEJUMPEND);
        ASSERT_NE(r.M, nullptr);
        Anim("ROPER", 67, 0.31f);
        Then(r, row.Pad, 40);
        const s32 entry = static_cast<s32>(r.Frames.size());
        StepUntil(r, WAITROPE, 40);
        EXPECT_EQ(r.FirstFrameIn(WAITROPE) - entry, row.Frames) << row.What << r.Dump();
    }
}

TEST_F(CreatureRopeStatesTest, TheCatchFromBelowPullsUpWithoutMovingTheCreature) {
    Rig& r = On(Open, 0.5f, AGGRIPROPE);
    ASSERT_NE(r.M, nullptr);
    r.M->SetMyPos(Vec3f(146.5f, 1.5f, 0.0f), true, true, true);
    Anim("ROPER", 74, 0.4f);
    Anim("ROPER", 75, 0.4f);
    const s32 entry = static_cast<s32>(r.Frames.size());
    StepUntil(r, UPAGGRIPROPE, 60);
    ASSERT_EQ(r.M->CurrentState, UPAGGRIPROPE) << r.Dump();
    const s32 up = r.FirstFrameIn(UPAGGRIPROPE);
    EXPECT_GT(up, entry);
    // The approach took at most 0.1 s: on the stand point well before the pull-up.
    EXPECT_NEAR(r.Frames[static_cast<size_t>(entry + 5)].Pos.y, 2.03f, 1e-4f) << r.Dump();
    const Vec3f at = r.M->GetPos(0);
    StepUntil(r, WAITROPE, 60);
    ASSERT_EQ(r.M->CurrentState, WAITROPE) << r.Dump();
    for (s32 f = up; f < r.FirstFrameIn(WAITROPE); ++f)
        EXPECT_EQ(r.Frames[static_cast<size_t>(f)].Pos, at) << f << r.Dump();
}

TEST_F(CreatureRopeStatesTest, WaitingTheStickWalksTurnsOrOnlyPushesTheLean) {
    struct Row {
        const char* What;
        Vec3f Stick;  // the rope runs along +x, the hero faces +x
        MOVE_STATES To;
    } const rows[] = {
        {"forward", {0.8f, 0, 0}, WALKROPE},
        {"back", {-0.9f, 0, 0}, UTURNROPE},
        {"back, not enough", {-0.75f, 0, -0.3f}, WAITROPE},
        {"sideways", {0, 0, -0.9f}, WAITROPE},
        {"forward, not enough", {0.65f, 0, 0.4f}, WAITROPE},
    };
    for (const Row& row : rows) {
        if (&row != rows) TearDown(), SetUp();
        Rig& r = On(Open, 0.5f, WAITROPE);
        ASSERT_NE(r.M, nullptr);
        Step(StatesDt);
        r.M->LeanAngle = 0.1f;
        Then(r, Stick(row.Stick.x, row.Stick.z), 5);
        Step(StatesDt);
        EXPECT_EQ(r.M->CurrentState, row.To) << row.What << r.Dump();
        if (row.To == UTURNROPE) {
            // Turned at once, the lean mirrored.
            EXPECT_NEAR(Facing(r).x, -1.0f, 1e-4f) << row.What;
            // (The stick along the rope pushes no lean, before or after the turn.)
            EXPECT_NEAR(r.M->LeanAngle, -0.1f, 1e-6f) << row.What;
        } else if (row.To == WAITROPE) {
            const f32 side = row.Stick * Vec3f(0, 0, -1);
            EXPECT_NEAR(r.M->LeanAngle, 0.1f + StatesDt * side * (1.0f + 0.1f), 1e-5f) << row.What;
            EXPECT_NEAR(Facing(r).x, 1.0f, 1e-4f) << row.What;
        }
    }
}

TEST_F(CreatureRopeStatesTest, WalkingStopsWhenTheStickIsReleasedOrPointsBack) {
    struct Row {
        const char* What;
        RigPadFrame Pad;
    } const rows[] = {{"released", RigPadFrame()}, {"back", Stick(-0.9f, 0.0f)}};
    for (const Row& row : rows) {
        if (&row != rows) TearDown(), SetUp();
        Rig& r = On(Open, 0.5f, WALKROPE);
        ASSERT_NE(r.M, nullptr);
        Then(r, Stick(1.0f, 0.0f), 5);
        Hold(r, row.Pad, 5);
        Steps(5, StatesDt);
        ASSERT_EQ(r.M->CurrentState, WALKROPE) << row.What << r.Dump();
        const f32 t = r.M->RopeParam();
        Step(StatesDt);
        // Walking stops (WAITROPE); the stick held back then turns round from there.
        const std::vector<s32>& in = r.Frames.back().Entered;
        ASSERT_FALSE(in.empty()) << row.What << r.Dump();
        EXPECT_EQ(in[0], WAITROPE) << row.What << r.Dump();
        EXPECT_EQ(r.M->CurrentState, row.Pad.Stick.x < 0.0f ? UTURNROPE : WAITROPE) << row.What << r.Dump();
        if (row.Pad.Stick.x == 0.0f) {
            EXPECT_EQ(r.M->RopeParam(), t) << row.What;
        }
        EXPECT_EQ(r.M->GetCurrentRope(), Open) << row.What;
    }
}

// With the lean past its limit and a hit in the same frame: LANDROPE tests the hit first, WAITROPE
// the balance first.
TEST_F(CreatureRopeStatesTest, TheHitComesBeforeTheBalanceOnLandingAndAfterItWhileWaiting) {
    struct Row {
        MOVE_STATES State;
        MOVE_STATES To;
    } const rows[] = {{LANDROPE, IMPACT}, {WAITROPE, FALLAGGRIPROPE}};
    for (const Row& row : rows) {
        if (&row != rows) TearDown(), SetUp();
        Rig& r = On(Open, 0.5f, row.State, true, true);
        ASSERT_NE(r.M, nullptr);
        Step(StatesDt);
        ASSERT_EQ(r.M->CurrentState, row.State) << r.Dump();
        r.M->LeanAngle = 0.45f;
        AnswerPending({"PST_DoesImpactPlayer"});
        Step(StatesDt);
        EXPECT_EQ(r.Frames.back().Entered.empty() ? INIT : r.Frames.back().Entered.front(), row.To)
            << StateName(row.State) << r.Dump();
        if (row.To == IMPACT) {
            EXPECT_EQ(r.M->CurrentRope, nullptr);
        }
    }
}

TEST_F(CreatureRopeStatesTest, LosingTheBalanceCatchesTheRopeLoadsItRecoversAndWaitsAgain) {
    struct Row {
        f32 Lean;
        s32 Anim;
    } const rows[] = {{0.45f, 72}, {-0.45f, 73}};
    for (const Row& row : rows) {
        if (&row != rows) TearDown(), SetUp();
        Rig& r = On(Open, 0.5f, WAITROPE, true, true);
        ASSERT_NE(r.M, nullptr);
        Anim("ROPER", 72, 1.0f);
        Anim("ROPER", 73, 1.0f);
        Step(StatesDt);
        r.M->LeanAngle = row.Lean;
        Step(StatesDt);
        ASSERT_EQ(r.M->CurrentState, FALLAGGRIPROPE) << r.Dump();
        EXPECT_EQ(r.M->CurrentAnim, row.Anim);
        EXPECT_EQ(r.M->RopeLoad(), 2.0f);
        Ropes_G::UpdateLoads();
        EXPECT_EQ(Open->Load, 2.0f);
        const f32 lean = r.M->LeanAngle;
        EXPECT_LT(std::fabs(lean), 0.45f);
        Steps(10, StatesDt);
        EXPECT_EQ(r.M->RopeLoad(), 2.0f) << r.Dump();
        EXPECT_LT(std::fabs(r.M->LeanAngle), std::fabs(lean));
        EXPECT_EQ(r.M->LeanAngle > 0.0f, row.Lean > 0.0f);
        Steps(20, StatesDt);
        EXPECT_EQ(r.M->RopeLoad(), 1.0f) << r.Dump();
        StepUntil(r, WAITROPE, 60);
        EXPECT_EQ(r.M->CurrentState, WAITROPE) << r.Dump();
        EXPECT_EQ(r.M->RopeLoad(), 1.0f);
        EXPECT_EQ(r.M->GetCurrentRope(), Open);
        EXPECT_LT(std::fabs(r.M->LeanAngle), 0.1f);
        Ropes_G::UpdateLoads();
        EXPECT_EQ(Open->Load, 1.0f);
    }
}

TEST_F(CreatureRopeStatesTest, EveryExitOutOfTheFamilyDropsTheRope) {
    struct Row {
        const char* What;
        MOVE_STATES State;
        f32 T;
        RigPadFrame Pad;
        bool Hit;
        MOVE_STATES To;
    } const rows[] = {
        {"a jump from WAITROPE", WAITROPE, 0.5f, Press(PAD_JUMP), false, JUMP},
        {"a jump from WALKROPE", WALKROPE, 0.5f, Press(PAD_JUMP), false, JUMP},
        {"a hit while walking", WALKROPE, 0.5f, Stick(1, 0), true, IMPACT},
        {"a hit while catching", AGGRIPROPE, 0.5f, RigPadFrame(), true, IMPACT},
        {"walking off the end", WALKROPE, 0.995f, Stick(1, 0), false, FALL},
        {"turning off the end", UTURNROPE, 0.005f, Stick(-1, 0), false, FALL},
    };
    for (const Row& row : rows) {
        if (&row != rows) TearDown(), SetUp();
        Rig& r = On(Open, row.T, row.State);
        ASSERT_NE(r.M, nullptr);
        Then(r, RigPadFrame(), 1);
        Hold(r, row.Pad, 20);
        Step(StatesDt);
        if (row.Hit) AnswerPending({"PST_DoesImpactPlayer"});
        for (s32 i = 0; i < 20 && r.FirstFrameIn(row.To) < 0; ++i) Step(StatesDt);
        EXPECT_GE(r.FirstFrameIn(row.To), 0) << row.What << r.Dump();
        EXPECT_EQ(r.M->CurrentRope, nullptr) << row.What;
        if (row.To == FALL) {
            EXPECT_NEAR(r.M->RopeCatchDelay(), 0.3f, 1e-6f) << row.What << r.Dump();
        }
    }
}

TEST_F(CreatureRopeStatesTest, StandingSixMinutesOnTheRopeAsksForTheRemark) {
    Rig& r = On(Open, 0.5f, WAITROPE);
    ASSERT_NE(r.M, nullptr);
    Steps(2, StatesDt);
    EXPECT_TRUE(EventsOf("dialog").empty() || EventsOf("dialog").back().Id != static_cast<s32>(NO_EVENTName.GetID()));
    // Exactly 360 s is not past the time; the next frame is.
    r.M->TimeInState = 360.0f;
    const size_t before = EventsOf("dialog").size();
    Step(StatesDt);
    EXPECT_EQ(EventsOf("dialog").size(), before);
    Step(StatesDt);
    const std::vector<RigEvent> d = EventsOf("dialog");
    ASSERT_FALSE(d.empty()) << r.Dump();
    EXPECT_EQ(d.back().Id, static_cast<s32>(NO_EVENTName.GetID()));
    const size_t n = d.size();
    Step(StatesDt);
    EXPECT_EQ(EventsOf("dialog").size(), n + 1);  // every frame from then on
}

// A cutscene may set any of these states by name with no rope (or the rope may have gone): the
// creature falls, and nothing reads a rope that is not there.
TEST_F(CreatureRopeStatesTest, AStateEnteredWithoutARopeFalls) {
    const MOVE_STATES states[] = {LANDROPE,    LANDROPEJUMPEND,    LANDROPEJUMP,      AGGRIPROPE,  UPAGGRIPROPE,
                                  WAITROPE,    UTURNROPE,          WALKROPE,          FALLAGGRIPROPE, LANDBEAMRUN,
                                  LANDBEAMRUNJUMPEND, LANDBEAMRUNJUMP, WAITBEAMRUN, WALKBEAMRUN, UTURNBEAMRUN};
    for (MOVE_STATES s : states) {
        for (s32 how = 0; how < 2; ++how) {
            if (s != states[0] || how) TearDown(), SetUp();
            Rig& r = Hero();
            ASSERT_NE(r.M, nullptr);
            Step(StatesDt);
            if (how == 0) {
                r.M->SetCurrentRope(nullptr);
            } else {
                ObjRopes_G* gone = Rope({{150, 2, 60}, {152, 2, 60}});
                Put(r, gone, 0.5f, WAITROPE);
                Step(StatesDt);
                ASSERT_EQ(r.M->CurrentState, WAITROPE) << r.Dump();
                gData.ClassMgr->DeleteHandle(gone->GetHandle());
            }
            PST_TOOLS_ChangeState(r.M, s);
            Step(StatesDt);
            // The state's first call falls (a creature over the ground lands at once).
            const std::vector<s32>& in = r.Frames.back().Entered;
            ASSERT_GE(in.size(), 2u) << StateName(s) << " " << how << r.Dump();
            EXPECT_EQ(in[0], s) << StateName(s) << " " << how << r.Dump();
            EXPECT_EQ(in[1], FALL) << StateName(s) << " " << how << r.Dump();
            EXPECT_EQ(r.M->CurrentRope, nullptr) << StateName(s);
            EXPECT_NEAR(r.M->RopeCatchDelay(), 0.3f, 1e-6f) << StateName(s);
        }
    }
}

TEST_F(CreatureRopeStatesTest, ARopeOnAMovingNodeCarriesTheCreatureAndTheLinkFollowsIt) {
    Rig& r = On(Moving, 0.5f, WAITROPE);
    ASSERT_NE(r.M, nullptr);
    Steps(2, StatesDt);
    EXPECT_NEAR((r.M->GetPos(0) - Vec3f(146.5f, 2.03f, 50.0f)).GetNorm2(), 0.0f, 1e-6f) << r.Dump();
    RopeNode->SetTranslation(Vec3f(145.0f, 2.5f, 51.0f));
    RopeNode->Changed();
    RopeNode->Update();
    Step(StatesDt);
    EXPECT_NEAR((r.M->GetPos(0) - Vec3f(146.5f, 2.53f, 51.0f)).GetNorm2(), 0.0f, 1e-6f) << r.Dump();
    // A landing link toward the rope while it moves ends on its stand point of the moment.
    Put(r, Moving, 0.5f, LANDROPEJUMP);
    r.M->SetMyPos(Vec3f(146.0f, 2.0f, 50.5f), true, true, true);
    for (s32 i = 0; i < 100 && r.M->CurrentState != LANDROPEJUMPEND; ++i) {
        RopeNode->SetTranslation(Vec3f(145.0f, 2.5f + 0.002f * static_cast<f32>(i), 51.0f));
        RopeNode->Changed();
        RopeNode->Update();
        Step(StatesDt);
    }
    ASSERT_EQ(r.M->CurrentState, LANDROPEJUMPEND) << r.Dump();
    Vec3f stand;
    ASSERT_TRUE(PST_Tools_RopeStandPoint(r.M, stand, nullptr));
    EXPECT_NEAR((r.M->GetPos(0) - stand).GetNorm2(), 0.0f, 1e-6f) << r.Dump();
}

// ---- beams ----

TEST_F(CreatureRopeStatesTest, OnABeamTheJumpCountsOnTheFirstFrameAndMarksTheJumpOff) {
    Rig& r = On(Beam, 0.5f, WAITBEAMRUN);
    ASSERT_NE(r.M, nullptr);
    r.M->Flags |= 0x800ull;
    Step(StatesDt);
    EXPECT_EQ(r.M->CurrentState, WAITBEAMRUN);
    EXPECT_FALSE(r.M->Flags & 0x800ull) << "the other beam frames clear the bit";
    // Jumping off straight from a state's first frame: the bit set before JUMP.
    PCommand_Z pad;
    pad.Button(PAD_JUMP).Pressed = 1;
    PST_TOOLS_ChangeState(r.M, WAITBEAMRUN);
    r.M->StateFirstFrame = true;
    r.M->RunningState = WAITBEAMRUN;
    EXPECT_EQ(PST_Func_WaitBeamRun(r.M, StatesDt, pad), 1);
    EXPECT_EQ(r.M->CurrentState, JUMP);
    EXPECT_TRUE(r.M->Flags & 0x800ull);
    EXPECT_EQ(r.M->CurrentRope, nullptr);
    // Through the frame: a press on the beam state's first frame jumps.
    TearDown(), SetUp();
    Rig& q = On(Beam, 0.5f, LANDBEAMRUNJUMPEND);
    Then(q, Press(PAD_JUMP), 1);
    const s32 entry = static_cast<s32>(q.Frames.size());
    Step(StatesDt);
    EXPECT_EQ(q.FirstFrameIn(LANDBEAMRUNJUMPEND), entry) << q.Dump();
    EXPECT_EQ(q.M->CurrentState, JUMP) << q.Dump();
}

TEST_F(CreatureRopeStatesTest, SteppingOntoABeamAcceptsTheStickOrAJumpOnlyOnceArrived) {
    struct Row {
        const char* What;
        RigPadFrame Pad;
        MOVE_STATES Late;  // once arrived
    } const rows[] = {
        {"the stick", Stick(0.0f, 0.95f), WAITBEAMRUN},
        {"a weak stick", Stick(0.0f, 0.85f), LANDBEAMRUN},
        {"a jump", Press(PAD_JUMP), JUMP},
    };
    for (const Row& row : rows) {
        if (&row != rows) TearDown(), SetUp();
        Rig& r = On(Beam, 0.5f, LANDBEAMRUN);
        ASSERT_NE(r.M, nullptr);
        Anim("ROPER", 79, 1.0f);
        // Stepping on at 2 u/s from 0.66 away: there after 0.33 s, well within the animation.
        r.M->SetMyPos(Vec3f(146.5f, 1.6f, 40.5f), true, true, true);
        r.M->TotalSpeed = Vec3f(0.0f, 2.0f, 0.0f);
        // The stick is held from the start; the jump is pressed early (frame 5) and once arrived
        // (frame 20).
        const bool press = !row.Pad.Held.empty();
        Then(r, press ? RigPadFrame() : row.Pad, 5);
        Hold(r, row.Pad, 1);
        Hold(r, press ? RigPadFrame() : row.Pad, 14);
        Hold(r, row.Pad, 10);
        Steps(10, StatesDt);
        EXPECT_NEAR(r.M->LinkSpeed, 2.0f, 1e-5f) << row.What;
        EXPECT_EQ(r.M->CurrentState, LANDBEAMRUN) << row.What << r.Dump();
        EXPECT_GT(PST_Tools_DistToSmoothPos(r.M), 0.01f) << row.What;
        Steps(11, StatesDt);
        EXPECT_LT(PST_Tools_DistToSmoothPos(r.M), 0.01f) << row.What;
        EXPECT_EQ(r.M->CurrentState, row.Late) << row.What << r.Dump();
        if (row.Late == JUMP) {
            EXPECT_TRUE(r.M->Flags & 0x800ull);
        }
    }
}

TEST_F(CreatureRopeStatesTest, AMissingLandingAnimationPutsTheCreatureOnTheBeamAtOnce) {
    Rig& r = On(Beam, 0.5f, LANDBEAMRUN);
    ASSERT_NE(r.M, nullptr);
    Anim("ROPER", 79, 0.0f);
    r.M->SetMyPos(Vec3f(146.5f, 1.6f, 40.5f), true, true, true);
    const s32 entry = static_cast<s32>(r.Frames.size());
    Step(StatesDt);
    ASSERT_EQ(r.FirstFrameIn(LANDBEAMRUN), entry) << r.Dump();
    const Vec3f p = r.Frames.back().Pos;
    ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) << r.Dump();
    EXPECT_NEAR((p - Vec3f(146.5f, 2.03f, 40.0f)).GetNorm2(), 0.0f, 1e-6f) << r.Dump();
}

TEST_F(CreatureRopeStatesTest, OnABeamTheUturnTakesAWeakerBackStickThanOnARope) {
    struct Row {
        const char* What;
        bool Beam;
        MOVE_STATES State;
        MOVE_STATES To;
    } const rows[] = {
        {"a beam", true, WAITBEAMRUN, UTURNBEAMRUN},
        {"a rope", false, WAITROPE, WAITROPE},
    };
    for (const Row& row : rows) {
        if (&row != rows) TearDown(), SetUp();
        Rig& r = On(row.Beam ? Beam : Open, 0.5f, row.State);
        ASSERT_NE(r.M, nullptr);
        Anim("ROPER", 81, 0.3f);
        Step(StatesDt);
        Then(r, Stick(-0.6f, 0.0f), 40);
        Step(StatesDt);
        EXPECT_EQ(r.M->CurrentState, row.To) << row.What << r.Dump();
        if (row.To == UTURNBEAMRUN) {
            EXPECT_NEAR(Facing(r).x, -1.0f, 1e-4f) << r.Dump();
            StepUntil(r, WAITBEAMRUN, 80);
            EXPECT_EQ(r.M->CurrentState, WAITBEAMRUN) << r.Dump();
        }
    }
}

TEST_F(CreatureRopeStatesTest, RunningABeamHasNoBalanceAndRunningOffItsEndFalls) {
    Rig& r = On(Beam, 0.5f, WAITBEAMRUN, true, true);
    ASSERT_NE(r.M, nullptr);
    Param(STATE_PARAM_LEAN_GROWTH, 50.0f);
    Then(r, Stick(1.0f, 0.0f), 200);
    Steps(2, StatesDt);
    ASSERT_EQ(r.M->CurrentState, WALKBEAMRUN) << r.Dump();
    const f32 t = r.M->RopeParam();
    Step(StatesDt);
    EXPECT_NEAR(r.M->RopeParam() - t, StatesDt * 2.5f / 3.0f, 1e-5f);
    EXPECT_EQ(r.M->LeanAngle, 0.0f);
    EXPECT_EQ(r.M->GroundNormal3, VEC3F_UP);
    StepUntil(r, FALL, 100);
    EXPECT_EQ(r.M->CurrentState, FALL) << r.Dump();
    EXPECT_EQ(r.M->CurrentRope, nullptr);
    EXPECT_EQ(r.CountOf(FALLAGGRIPROPE), 0);
    EXPECT_EQ(r.M->LeanAngle, 0.0f);
}

// Each rope and beam state sets its flags on entry (OnRope for the rope states, the two tilt
// switches for both, UTURNROPE tilting on the ground only); its leaving call clears them and, where
// the state says so, lets go of the moving support, stops the wobble of layer 1 and the catch's
// load. Leaving keeps the rope and the state (the next state decides).
TEST_F(CreatureRopeStatesTest, TheRopeAndBeamStatesSetTheirFlagsAndLeavingClearsThem) {
    struct Row {
        MOVE_STATES State;
        StateFunc_G Func;
        bool Beam;
        bool OnRope, TiltAlways;
        bool DropsSupport, StopsWobble;
    } const rows[] = {
        {LANDROPE, PST_Func_LandRope, false, true, true, true, false},
        {AGGRIPROPE, PST_Func_AggripRope, false, true, true, true, false},
        {UPAGGRIPROPE, PST_Func_UpAggripRope, false, true, true, true, false},
        {WAITROPE, PST_Func_WaitRope, false, true, true, true, true},
        {WALKROPE, PST_Func_WalkRope, false, true, true, false, true},
        {UTURNROPE, PST_Func_UturnRope, false, true, false, false, false},
        {FALLAGGRIPROPE, PST_Func_FallAggripRope, false, true, true, true, false},
        {LANDBEAMRUNJUMP, PST_Func_LandBeamRunJump, true, false, true, false, false},
        {LANDBEAMRUNJUMPEND, PST_Func_LandBeamRunJumpEnd, true, false, true, true, false},
        {LANDBEAMRUN, PST_Func_LandBeamRun, true, false, true, true, false},
        {WAITBEAMRUN, PST_Func_WaitBeamRun, true, false, true, true, false},
        {WALKBEAMRUN, PST_Func_WalkBeamRun, true, false, true, false, false},
        {UTURNBEAMRUN, PST_Func_UTurnBeamRun, true, false, true, false, false},
    };
    for (const Row& row : rows) {
        if (&row != rows) TearDown(), SetUp();
        SCOPED_TRACE(StateName(row.State));
        ObjRopes_G* rope = row.Beam ? Beam : Open;
        Rig& r = On(rope, 0.5f, row.State);
        ASSERT_NE(r.M, nullptr);
        const bool walks = row.State == WALKROPE || row.State == WALKBEAMRUN;
        Then(r, walks ? Stick(1.0f, 0.0f) : RigPadFrame(), 5);
        Step(StatesDt);
        ASSERT_EQ(r.M->CurrentState, row.State) << r.Dump();
        EXPECT_EQ(r.M->OnRope, row.OnRope);
        EXPECT_TRUE(r.M->StateCollisionFlags[0]);
        EXPECT_EQ(r.M->StateCollisionFlags[1], row.TiltAlways);
        // What leaving may undo: a moving support, the wobble on layer 1, the catch's load.
        const Node_ZHdl support(RopeNode->GetHandle());
        r.M->IgnoredNode = support;
        r.Owner->SetAnim(71, 1);
        const Animation_ZHdl wobble = r.Owner->GetAnimation(71);
        ASSERT_TRUE(r.Owner->GetPlayAnim()->GetLayer(1).Anim == wobble);
        r.M->RopeLoad() = 2.0f;
        PCommand_Z pad;
        r.M->StateFirstFrame = false;
        r.M->StateLeaving = true;
        EXPECT_EQ(row.Func(r.M, StatesDt, pad), 0);
        r.M->StateLeaving = false;
        EXPECT_FALSE(r.M->OnRope);
        EXPECT_FALSE(r.M->StateCollisionFlags[0]);
        EXPECT_FALSE(r.M->StateCollisionFlags[1]);
        EXPECT_EQ(r.M->IgnoredNode == support, !row.DropsSupport);
        EXPECT_EQ(r.Owner->GetPlayAnim()->GetLayer(1).Anim == wobble, !row.StopsWobble);
        EXPECT_EQ(r.M->RopeLoad(), row.State == FALLAGGRIPROPE ? 1.0f : 2.0f);
        EXPECT_EQ(r.M->CurrentState, row.State);
        EXPECT_EQ(r.M->GetCurrentRope(), rope);
    }
}

// The jump onto a beam: the link of LANDBEAMRUNJUMP (the normal state's bit 0x80 cleared, the body
// square to the beam) ends on the stand point in LANDBEAMRUNJUMPEND, which goes on to WAITBEAMRUN
// at once with the stick pushed, else when its animation (77) is over.
TEST_F(CreatureRopeStatesTest, TheJumpOntoABeamLinksOntoItAndItsLandingEndsInWait) {
    struct Row {
        const char* What;
        RigPadFrame Pad;
        s32 Frames;  // from the landing's entry to WAITBEAMRUN
    } const rows[] = {{"the stick pushed", Stick(0.0f, 0.6f), 0}, {"the animation over", RigPadFrame(), 16}};
    for (const Row& row : rows) {
        if (&row != rows) TearDown(), SetUp();
        Rig& r = On(Beam, 0.5f, LANDBEAMRUNJUMP);
        ASSERT_NE(r.M, nullptr);
        Anim("ROPER", 77, 0.31f);
        r.M->SetMyPos(Vec3f(146.0f, 1.6f, 40.4f), true, true, true);
        const s32 entry = static_cast<s32>(r.Frames.size());
        Step(StatesDt);
        ASSERT_EQ(r.FirstFrameIn(LANDBEAMRUNJUMP), entry) << row.What << r.Dump();
        EXPECT_EQ(r.M->GetMoveFlagsHigh() & 0x80u, 0u) << row.What;
        EXPECT_EQ(r.M->GroundNormal3, VEC3F_UP) << row.What;
        EXPECT_EQ(CountSound("sound", 98), 1) << row.What;
        const f32 duration = r.M->LinkDuration;
        ASSERT_GT(duration, 0.0f);
        const s32 k = static_cast<s32>(std::floor(duration / StatesDt)) + 1;  // the first frame past it
        Then(r, RigPadFrame(), k - 1);
        Hold(r, row.Pad, 40);
        Steps(k, StatesDt);
        EXPECT_EQ(r.FirstFrameIn(LANDBEAMRUNJUMPEND), entry + k) << row.What << r.Dump();
        Vec3f stand;
        ASSERT_TRUE(PST_Tools_RopeStandPoint(r.M, stand, nullptr)) << row.What;
        EXPECT_NEAR((r.M->GetPos(0) - stand).GetNorm2(), 0.0f, 1e-6f) << row.What << r.Dump();
        StepUntil(r, WAITBEAMRUN, 40);
        EXPECT_EQ(r.FirstFrameIn(WAITBEAMRUN) - (entry + k), row.Frames) << row.What << r.Dump();
        EXPECT_EQ(r.M->GetCurrentRope(), Beam) << row.What;
        EXPECT_EQ(r.CountOf(FALLAGGRIPROPE), 0) << row.What;
    }
}

// The beam's exits out of the family drop the beam; running stops (WAITBEAMRUN, the beam kept)
// when the stick is released.
TEST_F(CreatureRopeStatesTest, EveryExitOffTheBeamDropsItAndReleasingTheStickStopsTheRun) {
    struct Row {
        const char* What;
        MOVE_STATES State;
        RigPadFrame Pad;
        bool Hit;
        MOVE_STATES To;
    } const rows[] = {
        {"a hit while standing", WAITBEAMRUN, RigPadFrame(), true, IMPACT},
        {"a hit while running", WALKBEAMRUN, Stick(1, 0), true, IMPACT},
        {"a hit while turning", UTURNBEAMRUN, RigPadFrame(), true, IMPACT},
        {"a jump while running", WALKBEAMRUN, Stick(1, 0, {PAD_JUMP}), false, JUMP},
    };
    for (const Row& row : rows) {
        if (&row != rows) TearDown(), SetUp();
        Rig& r = On(Beam, 0.5f, row.State);
        ASSERT_NE(r.M, nullptr);
        Then(r, row.State == WALKBEAMRUN ? Stick(1, 0) : RigPadFrame(), 1);
        Hold(r, row.Pad, 20);
        Step(StatesDt);
        ASSERT_EQ(r.M->CurrentState, row.State) << row.What << r.Dump();
        if (row.Hit) AnswerPending({"PST_DoesImpactPlayer"});
        Step(StatesDt);
        ASSERT_FALSE(r.Frames.back().Entered.empty()) << row.What << r.Dump();
        EXPECT_EQ(r.Frames.back().Entered.front(), row.To) << row.What << r.Dump();
        EXPECT_EQ(r.M->CurrentRope, nullptr) << row.What;
    }
    TearDown(), SetUp();
    Rig& r = On(Beam, 0.5f, WALKBEAMRUN);
    ASSERT_NE(r.M, nullptr);
    Then(r, Stick(1.0f, 0.0f), 5);
    Hold(r, RigPadFrame(), 5);
    Steps(5, StatesDt);
    ASSERT_EQ(r.M->CurrentState, WALKBEAMRUN) << r.Dump();
    const f32 t = r.M->RopeParam();
    EXPECT_GT(t, 0.5f);
    Step(StatesDt);
    EXPECT_EQ(r.M->CurrentState, WAITBEAMRUN) << r.Dump();
    EXPECT_EQ(r.M->RopeParam(), t);
    EXPECT_EQ(r.M->GetCurrentRope(), Beam);
}

// The landing on a rope asks for the "CONTEXT_MOVE" remark on its first frame, the step onto a beam
// when it is left.
TEST_F(CreatureRopeStatesTest, TheLandingsAskForTheMoveRemark) {
    const s32 id = static_cast<s32>(CONTEXT_MOVEName.GetID());
    auto asked = [&] {
        s32 n = 0;
        for (const RigEvent& e : EventsOf("dialog")) n += e.Id == id;
        return n;
    };
    Rig& r = On(Open, 0.5f, LANDROPEJUMPEND);
    ASSERT_NE(r.M, nullptr);
    EXPECT_EQ(asked(), 0);
    Step(StatesDt);
    ASSERT_EQ(r.M->CurrentState, LANDROPEJUMPEND) << r.Dump();
    EXPECT_EQ(asked(), 1);
    Steps(3, StatesDt);
    EXPECT_EQ(asked(), 1);
    TearDown(), SetUp();
    Rig& b = On(Beam, 0.5f, LANDBEAMRUN);
    ASSERT_NE(b.M, nullptr);
    Anim("ROPER", 79, 0.2f);
    Steps(3, StatesDt);
    ASSERT_EQ(b.M->CurrentState, LANDBEAMRUN) << b.Dump();
    EXPECT_EQ(asked(), 0);
    StepUntil(b, WAITBEAMRUN, 30);
    ASSERT_EQ(b.M->CurrentState, WAITBEAMRUN) << b.Dump();
    EXPECT_EQ(asked(), 1);
}

// JUMPROPE and JUMPBEAMRUN do nothing (no state of their families leads there): the first answers
// 1, the second 0, also when left.
TEST_F(CreatureRopeStatesTest, TheEmptyJumpStatesDoNothing) {
    Rig& r = On(Open, 0.5f, WAITROPE);
    ASSERT_NE(r.M, nullptr);
    Step(StatesDt);
    const Vec3f at = r.M->GetPos(0);
    PCommand_Z pad;
    pad.Button(PAD_JUMP).Pressed = 1;
    for (bool leaving : {false, true}) {
        r.M->StateLeaving = leaving;
        EXPECT_EQ(PST_Func_JumpRope(r.M, StatesDt, pad), 1) << leaving;
        EXPECT_EQ(PST_Func_JumpBeamRun(r.M, StatesDt, pad), 0) << leaving;
    }
    r.M->StateLeaving = false;
    EXPECT_EQ(r.M->CurrentState, WAITROPE);
    EXPECT_EQ(r.M->GetPos(0), at);
    EXPECT_EQ(r.M->GetCurrentRope(), Open);
}

// A rope object that never got its points has no point at any fraction: every rope and beam state
// on it falls as it would without a rope, and the jump onto it links to nothing undefined.
TEST_F(CreatureRopeStatesTest, ARopeWithoutPointsIsNoRopeToStandOn) {
    for (MOVE_STATES s : {LANDROPEJUMP, LANDROPE, WAITROPE, WALKROPE, LANDBEAMRUNJUMP, WAITBEAMRUN}) {
        if (s != LANDROPEJUMP) TearDown(), SetUp();
        SCOPED_TRACE(StateName(s));
        Rig& r = Hero();
        ASSERT_NE(r.M, nullptr);
        Step(StatesDt);
        ObjRopes_G* bare = Rope({});
        ASSERT_NE(bare, nullptr);
        ASSERT_EQ(bare->GetPointCount(), 0);
        const Vec3f at = r.M->GetPos(0);
        r.M->SetCurrentRope(bare);
        PST_TOOLS_ChangeState(r.M, s);
        Step(StatesDt);
        const std::vector<s32>& in = r.Frames.back().Entered;
        ASSERT_GE(in.size(), 2u) << r.Dump();
        EXPECT_EQ(in[0], s) << r.Dump();
        EXPECT_EQ(in[1], FALL) << r.Dump();
        EXPECT_EQ(r.M->CurrentRope, nullptr);
        const Vec3f p = r.M->GetPos(0);
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
        EXPECT_LT((p - at).GetNorm2(), 1.0f) << r.Dump();
    }
}

// On a sloping beam the creature stands square to it: the beam's up (perpendicular to it in the
// vertical plane through it) goes to the tilt target, the ground normal and the probes' up, and
// running keeps the creature on the beam's stand points.
TEST_F(CreatureRopeStatesTest, OnASlopingBeamTheCreatureStandsSquareToIt) {
    const f32 a = 0.5235988f;  // 30 degrees up along +x
    ObjRopes_G* slope = Rope({{145, 2, 46}, {145 + 3 * std::cos(a), 2 + 3 * std::sin(a), 46}});
    ASSERT_NE(slope, nullptr);
    slope->CanFall = 0;
    Rig& r = On(slope, 0.3f, WAITBEAMRUN);
    ASSERT_NE(r.M, nullptr);
    Then(r, RigPadFrame(), 2);
    Hold(r, Stick(1.0f, 0.0f), 10);
    Step(StatesDt);
    ASSERT_EQ(r.M->CurrentState, WAITBEAMRUN) << r.Dump();
    const Vec3f up(-std::sin(a), std::cos(a), 0.0f);
    for (const Vec3f* v : {&r.M->GroundNormal3, &r.M->GroundNormal, &r.M->GroundNormalBelow}) {
        EXPECT_NEAR(v->x, up.x, 1e-5f);
        EXPECT_NEAR(v->y, up.y, 1e-5f);
        EXPECT_NEAR(v->z, up.z, 1e-5f);
    }
    Steps(6, StatesDt);
    ASSERT_EQ(r.M->CurrentState, WALKBEAMRUN) << r.Dump();
    EXPECT_GT(r.M->RopeParam(), 0.3f);
    EXPECT_NEAR((r.M->GetPos(0) - StandAt(slope, r.M->RopeParam())).GetNorm2(), 0.0f, 1e-6f) << r.Dump();
    EXPECT_NEAR(r.M->GroundNormal3.x, up.x, 1e-5f);
    EXPECT_NEAR(r.M->GroundNormal3.y, up.y, 1e-5f);
}

// The normal state's bit (0x80 of the high word, set by PST_TOOLS_InitNormalState) is cleared after
// the set-up on the first frame of the jump onto a rope and of the jump onto a beam; the step onto a
// beam clears it before its set-up, which sets it again, and the landing on a beam keeps it.
TEST_F(CreatureRopeStatesTest, TheLandingsOntoTheLineClearTheNormalStatesBit) {
    struct Row {
        MOVE_STATES State;
        bool Beam;
        bool Cleared;
    } const rows[] = {{LANDROPEJUMP, false, true},
                      {LANDBEAMRUNJUMP, true, true},
                      {LANDBEAMRUN, true, false},
                      {LANDBEAMRUNJUMPEND, true, false}};
    for (const Row& row : rows) {
        if (&row != rows) TearDown(), SetUp();
        SCOPED_TRACE(StateName(row.State));
        Rig& r = On(row.Beam ? Beam : Open, 0.5f, row.State);
        ASSERT_NE(r.M, nullptr);
        Step(StatesDt);
        ASSERT_EQ(r.M->CurrentState, row.State) << r.Dump();
        EXPECT_EQ((r.M->GetMoveFlagsHigh() & 0x80u) == 0u, row.Cleared);
    }
}
