// The watching creatures through real states in the rig: the surprised creature's stare and its
// turns outside the cone in front of it (by side, none without a horizontal direction), its end
// once the hero's detection is back to 0, the restarted stare while the detection display starts,
// the cutscene; the catch held by the hero's state; the throwing guard's cycle with its sight bit,
// the full detection and the grace time, the event behaviour of the throw; and what every state
// does without a first player, with the speed and the position to face.
#include <cmath>
#include <vector>

#include "Tests/Support/CreatureRigHide.h"

namespace {
constexpr f32 kGuardStare = 0.3f;  // animation 91
constexpr f32 kGuardTurn = 0.3f;   // animations 96 and 97
constexpr f32 kGuardAnim = 0.4f;   // the others

const MOVE_STATES kWatchStates[] = {SURPRISEDBYRAT,        SURPRISEDBYRATTURN,    SURPRISEDBYRATEND,
                                    SURPRISEDBYRATCAUGHT,  SURPRISEDBYRATCAUGHTEND, SURPRISETHROWINGGUARD,
                                    PREPARETHROWINGGUARD,  SHOOTTHROWINGGUARD,    TAUNTTHROWINGGUARD};
bool GuardWholeReset(MOVE_STATES s) { return s >= SURPRISETHROWINGGUARD && s <= TAUNTTHROWINGGUARD; }
}  // namespace

class CreatureGuardStatesTest : public CreatureRigHideTest {
protected:
    void SetUp() override {
        CreatureRigHideTest::SetUp();
        Param(103, 0.0f);
        Sight.OnSightInterface = true;
    }
    void GuardAnims(const char* object) {
        StateAnims(object, {91}, kGuardStare);
        StateAnims(object, {96, 97}, kGuardTurn);
        StateAnims(object, {98, 103, 104, 105, 109, 110, 111, 114}, kGuardAnim);
    }
    Rig& Guard(MOVE_STATES state, bool enemy = true) {
        Rig& r = Watcher(Here, WAIT, enemy, "GUARD");
        GuardAnims("GUARD");
        r.M->ForceCurrentState(state);
        return r;
    }
    // The hero at distance d from Here, a degrees off +z toward +x (the guard's right), raised by h.
    Rig& HeroAt(f32 a, f32 d = 3.0f, f32 h = 0.0f) {
        const f32 r = a * 3.14159265f / 180.0f;
        return Hero(Here + Vec3f(d * std::sin(r), h, d * std::cos(r)));
    }
    s32 Until(Rig& r, MOVE_STATES s, s32 limit = 200) {
        s32 n = 0;
        while (r.M->CurrentState != s && n < limit) Step(), ++n;
        return n;
    }
    static void See(Rig& r, bool on) {
        if (on) r.M->EventFlagsHigh |= 0x4;
        else r.M->EventFlagsHigh &= ~0x4u;
    }
};

// 40 degrees off the facing: a turn, animation 96 on the right and 97 on the left, then the stare
// again; 30 degrees: no turn.
TEST_F(CreatureGuardStatesTest, TurnsByItsSideOutsideTheFrontConeAndStaresAgain) {
    struct Case {
        f32 angle;
        s32 anim;  // 0: no turn
    } cases[] = {{40.0f, 96}, {-40.0f, 97}, {30.0f, 0}, {-30.0f, 0}, {150.0f, 96}};
    for (const Case& k : cases) {
        TearDown();
        SetUp();
        HeroAt(k.angle);
        Rig& g = Guard(SURPRISEDBYRAT);
        Steps(2);
        if (!k.anim) {
            Steps(10);
            EXPECT_EQ(g.CountOf(SURPRISEDBYRATTURN), 0) << k.angle << "\n" << g.Dump();
            EXPECT_EQ(g.M->CurrentState, SURPRISEDBYRAT);
            EXPECT_EQ(g.M->CurrentAnim, 91);
            continue;
        }
        ASSERT_EQ(g.M->CurrentState, SURPRISEDBYRATTURN) << k.angle << "\n" << g.Dump();
        EXPECT_EQ(g.M->CurrentAnim, k.anim);
        EXPECT_EQ(Until(g, SURPRISEDBYRAT) > 0, true);
        EXPECT_EQ(g.M->CurrentState, SURPRISEDBYRAT) << g.Dump();
        EXPECT_EQ(g.M->CurrentAnim, 91);
    }
}

// Straight above: no direction, no turn; a turn entered then goes back to the stare in its frame.
TEST_F(CreatureGuardStatesTest, AHeroStraightAboveNeverTurnsIt) {
    Hero(Here + Vec3f(0, 2, 0));
    Rig& g = Guard(SURPRISEDBYRAT);
    Steps(10);
    EXPECT_EQ(g.CountOf(SURPRISEDBYRATTURN), 0);
    g.M->ForceCurrentState(SURPRISEDBYRATTURN);
    Step();
    EXPECT_EQ(g.M->CurrentState, SURPRISEDBYRAT);
    const RigFrame& f = g.Frames.back();
    EXPECT_EQ(f.Entered, (std::vector<s32>{SURPRISEDBYRATTURN, SURPRISEDBYRAT})) << g.Dump();
}

// The stare ends only after 0.1 s and only once the hero's detection is back to 0, then the end's
// animation and WAIT.
TEST_F(CreatureGuardStatesTest, TheStareEndsAfterATenthOnceTheDetectionIsGone) {
    HeroAt(0.0f);
    Rig& g = Guard(SURPRISEDBYRAT);
    Steps(20);
    EXPECT_EQ(g.M->CurrentState, SURPRISEDBYRAT);
    Sight.OnSightInterface = false;
    Step();
    EXPECT_EQ(g.M->CurrentState, SURPRISEDBYRATEND);
    EXPECT_EQ(g.M->CurrentAnim, 98);
    const s32 n = Until(g, WAIT);
    EXPECT_GE(n, static_cast<s32>(kGuardAnim / Dt) - 1);
    EXPECT_EQ(g.M->CurrentState, WAIT);
    // Detection already 0 on entry: not before 0.1 s.
    g.M->ForceCurrentState(SURPRISEDBYRAT);
    Step();
    const s32 entered = g.Frames.back().Frame;
    Until(g, SURPRISEDBYRATEND);
    const f32 stared = (g.Frames.back().Frame - entered) * Dt;
    EXPECT_GT(stared, 0.1f - 1e-4f);
    EXPECT_LE(stared, 0.1f + Dt + 1e-4f);
}

// While the detection display is starting the stare animation starts again each time it ends.
TEST_F(CreatureGuardStatesTest, TheStareRestartsWhileTheDetectionDisplayStarts) {
    for (bool starting : {true, false}) {
        TearDown();
        SetUp();
        Sight.StartingHumanInterface = starting;
        HeroAt(0.0f);
        Rig& g = Guard(SURPRISEDBYRAT);
        Steps(40);  // 0.8 s: two restarts of a 0.3 s stare
        ASSERT_EQ(g.M->CurrentState, SURPRISEDBYRAT);
        if (starting) {
            EXPECT_GT(g.M->StateWorkTimer1, 0.6f);
            EXPECT_LE(g.M->StateWorkTimer1, 0.8f + kGuardStare);
        } else {
            EXPECT_FLOAT_EQ(g.M->StateWorkTimer1, kGuardStare);
        }
    }
}

// A cutscene sends the staring creature to WAIT.
TEST_F(CreatureGuardStatesTest, ACutsceneEndsTheStare) {
    HeroAt(0.0f);
    Rig& g = Guard(SURPRISEDBYRAT);
    Steps(3);
    RtcPlaying = true;
    Step();
    EXPECT_EQ(g.M->CurrentState, WAIT);
}

// The catch holds 103 while the hero is seen, 104 while caught or dying, and ends (105, then WAIT)
// once the hero is in any other state.
TEST_F(CreatureGuardStatesTest, TheCatchFollowsTheHerosState) {
    Rig& hero = HeroAt(0.0f, 1.0f);
    Put(hero, SEENBYHUMAN);
    Rig& g = Guard(SURPRISEDBYRATCAUGHT);
    Steps(10);
    EXPECT_EQ(g.M->CurrentState, SURPRISEDBYRATCAUGHT);
    EXPECT_EQ(g.M->CurrentAnim, 103);
    for (MOVE_STATES s : {CAUGHTBYHUMAN, DEATHBLUR}) {
        Put(hero, s);
        Steps(10);
        EXPECT_EQ(g.M->CurrentState, SURPRISEDBYRATCAUGHT) << StateName(s);
        EXPECT_EQ(g.M->CurrentAnim, 104);
    }
    Put(hero, WAIT);
    Step();
    EXPECT_EQ(g.M->CurrentState, SURPRISEDBYRATCAUGHTEND);
    EXPECT_EQ(g.M->CurrentAnim, 105);
    EXPECT_FALSE(g.M->StateWorkFlag);
    Until(g, WAIT);
    EXPECT_EQ(g.M->CurrentState, WAIT);
    // A hero no longer seen from the start: 104 is played on the way out.
    Put(hero, IMPACT);
    g.M->ForceCurrentState(SURPRISEDBYRATCAUGHT);
    Step();
    EXPECT_EQ(g.M->CurrentState, SURPRISEDBYRATCAUGHTEND);
}

// The throwing guard: startled (110), ready while it sees the hero, else WAIT.
TEST_F(CreatureGuardStatesTest, TheStartledGuardMakesReadyOnlyWhileItSees) {
    for (bool sees : {true, false}) {
        TearDown();
        SetUp();
        HeroAt(0.0f);
        Rig& g = Guard(SURPRISETHROWINGGUARD);
        See(g, sees);
        Step();
        EXPECT_EQ(g.M->CurrentAnim, 110);
        EXPECT_NEAR(g.M->PositionToFace.z, Here.z + 3.0f, 1e-4f);
        Until(g, sees ? PREPARETHROWINGGUARD : WAIT);
        EXPECT_EQ(g.M->CurrentState, sees ? PREPARETHROWINGGUARD : WAIT) << g.Dump();
        EXPECT_GE(g.Frames.back().Frame - g.FirstFrameIn(SURPRISETHROWINGGUARD), static_cast<s32>(kGuardAnim / Dt));
        if (sees) {
            EXPECT_EQ(g.M->CurrentAnim, 109);
            See(g, false);
            Step();
            EXPECT_EQ(g.M->CurrentState, WAIT);
        }
    }
}

// Ready: a gauge of 0.99 waits; 1.0 throws only once the grace time is over; the throw runs the
// event behaviour of an enemy owner (on at entry, off when left), then the taunt, back to ready
// while the guard sees the hero, else WAIT.
TEST_F(CreatureGuardStatesTest, TheGuardThrowsAtFullDetectionOutOfTheGraceTimeAndTaunts) {
    HeroAt(0.0f);
    Rig& g = Guard(PREPARETHROWINGGUARD);
    See(g, true);
    Sight.Level = 0.99f;
    Steps(20);
    EXPECT_EQ(g.M->CurrentState, PREPARETHROWINGGUARD);
    Sight.Level = 1.0f;
    Sight.GraceTime = 0.5f;
    Steps(5);
    EXPECT_EQ(g.M->CurrentState, PREPARETHROWINGGUARD);
    EXPECT_TRUE(IdsOf("event").empty());
    Sight.GraceTime = 0.0f;
    Step();
    EXPECT_EQ(g.M->CurrentState, SHOOTTHROWINGGUARD);
    EXPECT_EQ(g.M->CurrentAnim, 114);
    EXPECT_EQ(IdsOf("event"), std::vector<s32>{1});
    Sight.Level = 0.5f;
    Until(g, TAUNTTHROWINGGUARD);
    EXPECT_EQ(g.M->CurrentState, TAUNTTHROWINGGUARD);
    EXPECT_EQ(g.M->CurrentAnim, 111);
    EXPECT_EQ(IdsOf("event"), (std::vector<s32>{1, 0}));
    Until(g, PREPARETHROWINGGUARD);
    EXPECT_EQ(g.M->CurrentState, PREPARETHROWINGGUARD);
    // The taunt with the sight lost ends in WAIT.
    g.M->ForceCurrentState(TAUNTTHROWINGGUARD);
    See(g, false);
    Until(g, WAIT);
    EXPECT_EQ(g.M->CurrentState, WAIT);
    EXPECT_EQ(g.Frames.back().Frame - g.FirstFrameIn(TAUNTTHROWINGGUARD) >= 0, true);
}

// A guard whose owner is no enemy plays the throw without the event behaviour.
TEST_F(CreatureGuardStatesTest, AGuardThatIsNoEnemyThrowsNothing) {
    HeroAt(0.0f);
    Rig& g = Guard(SHOOTTHROWINGGUARD, false);
    See(g, true);
    Until(g, TAUNTTHROWINGGUARD);
    EXPECT_EQ(g.M->CurrentState, TAUNTTHROWINGGUARD);
    EXPECT_TRUE(IdsOf("event").empty());
}

// Without a first player every state goes to WAIT in its next call.
TEST_F(CreatureGuardStatesTest, WithoutAFirstPlayerEveryStateWaits) {
    for (MOVE_STATES s : kWatchStates) {
        TearDown();
        SetUp();
        Rig& g = Guard(s);
        See(g, true);
        Step();
        EXPECT_EQ(g.M->CurrentState, WAIT) << StateName(s);
        EXPECT_EQ(g.CountOf(s), 1) << StateName(s);
    }
}

// The speed: the horizontal part reset in the five surprised states, the whole speed in the
// throwing guard's four; every state clears the position to face when it is left.
TEST_F(CreatureGuardStatesTest, SpeedResetsByFamilyAndThePositionToFaceIsClearedWhenLeft) {
    for (MOVE_STATES s : kWatchStates) {
        TearDown();
        SetUp();
        Rig& hero = HeroAt(0.0f);
        Put(hero, SEENBYHUMAN);
        Rig& g = Guard(s);
        See(g, true);
        Sight.Level = 0.5f;
        Step();
        ASSERT_EQ(g.M->CurrentState, s) << g.Dump();
        // High above the ground the horizontal reset keeps the vertical speed; the whole one does not.
        // The ground contact is the last collision pass's: one frame up there clears it before the
        // speed is set. (A falling speed: a rising one is held to the rise the creature really made.)
        MoveTo(g, Here + Vec3f(0, 5, 0));
        Step();
        ASSERT_EQ(g.M->CurrentState, s) << g.Dump();
        g.M->TotalSpeed = Vec3f(2.0f, -1.5f, -2.0f);
        Step();
        ASSERT_EQ(g.M->CurrentState, s) << g.Dump();
        const Vec3f v = g.Frames.back().TotalSpeed;
        EXPECT_EQ(v.x, 0.0f) << StateName(s);
        EXPECT_EQ(v.z, 0.0f) << StateName(s);
        if (GuardWholeReset(s)) {
            EXPECT_EQ(v.y, 0.0f) << StateName(s);
        } else {
            EXPECT_NE(v.y, 0.0f) << StateName(s);
        }
        g.M->HasPositionToFace = true;
        g.M->ForceCurrentState(WAIT);
        Step();
        EXPECT_FALSE(g.M->HasPositionToFace) << StateName(s);
    }
}

// Each state's leaving call, made directly: the position to face (set toward a point off to the
// side, which the placement would not clear by itself) is cleared by every one of them; the stare
// also resets the head turn; the throw switches the enemy's event behaviour off; none asks for a
// state.
TEST_F(CreatureGuardStatesTest, EveryStateClearsThePositionToFaceWhenLeft) {
    struct Row {
        MOVE_STATES State;
        StateFunc_G Func;
    };
    const Row rows[] = {
        {SURPRISEDBYRAT, &PST_Func_SurprisedByRat},
        {SURPRISEDBYRATTURN, &PST_Func_SurprisedByRatTurn},
        {SURPRISEDBYRATEND, &PST_Func_SurprisedByRatEnd},
        {SURPRISEDBYRATCAUGHT, &PST_Func_SurprisedByRatCaught},
        {SURPRISEDBYRATCAUGHTEND, &PST_Func_SurprisedByRatCaughtEnd},
        {SURPRISETHROWINGGUARD, &PST_Func_SurpriseThrowingGuard},
        {PREPARETHROWINGGUARD, &PST_Func_PrepareThrowingGuard},
        {SHOOTTHROWINGGUARD, &PST_Func_ShootThrowingGuard},
        {TAUNTTHROWINGGUARD, &PST_Func_TauntThrowingGuard},
    };
    for (const Row& row : rows) {
        TearDown();
        SetUp();
        HeroAt(0.0f);
        Rig& g = Guard(WAIT);
        CreaturesMove_G* c = g.M;
        c->UpdateFastPtrs();
        c->CurrentState = row.State;
        c->SetPositionToFace(Here + Vec3f(3.0f, 0.0f, 0.0f));
        ASSERT_TRUE(c->HasPositionToFace);
        c->HeadTurnReset = false;
        c->StateLeaving = true;
        PCommand_Z pad;
        const s32 r = row.Func(c, Dt, pad);
        c->StateLeaving = false;
        SCOPED_TRACE(StateName(row.State));
        EXPECT_EQ(r, 0);
        EXPECT_EQ(c->CurrentState, row.State);
        EXPECT_FALSE(c->HasPositionToFace);
        EXPECT_EQ(c->HeadTurnReset != 0, row.State == SURPRISEDBYRAT);
        EXPECT_EQ(IdsOf("event"), row.State == SHOOTTHROWINGGUARD ? std::vector<s32>{0} : std::vector<s32>{});
    }
}

// The real command ThrowingGuard is not run here; the head turn runs in the surprised states.
TEST_F(CreatureGuardStatesTest, TheSurprisedStatesTurnTheHeadEveryFrame) {
    HeroAt(0.0f);
    Rig& g = Guard(SURPRISEDBYRAT);
    const s32 before = CreaturesMove_G::HeadTurnCalls;
    Steps(5);
    EXPECT_EQ(CreaturesMove_G::HeadTurnCalls - before, 5);
    EXPECT_FALSE(CreaturesMove_G::LastHeadTurnReturning);
    g.M->ForceCurrentState(WAIT);
    Step();
    EXPECT_TRUE(g.M->HeadTurnReset);
}
