// The turns about through real states in the rig: the run U-turn's braking (the decaying push,
// the facing kept) and its snap turn, their hits, and the AI turn on the spot toward the command's
// goal with its animation by side, its slower turning rate and the rate given back on every exit.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "Tests/Support/CreatureRig.h"

namespace {
// The lengths of animations 16 and 17 in these tests (off the frame grid of 0.02 s).
constexpr f32 kTurnBrake = 0.51f;
constexpr f32 kTurnEnd = 0.31f;

Vec3f TurnFront(const CreaturesMove_G* m) { return m->FastNode->GetWorldForward(); }

// The pending hit tests answer by name.
const char* gTurnHit = "";
s32 TurnHitAnswer(const char* test, CreaturesMove_G*) {
    if (std::strcmp(test, "PST_TOOLS_CheckCarryObject") == 0) return 2;
    return std::strcmp(test, gTurnHit) == 0 ? 1 : 0;
}

Creatures_G* gTurnFirstPlayer = nullptr;
Creatures_G* TurnFirstPlayer(s32& viewport) {
    viewport = 0;
    return gTurnFirstPlayer;
}
}  // namespace

class CreatureTurnStatesTest : public CreatureRigTest {
protected:
    void SetUp() override {
        Rigs.clear();
        CreatureRigTest::SetUp();
        Param(103, 9.8f);  // the running gravity, pulling down
        gTurnHit = "";
        gTurnFirstPlayer = nullptr;
    }
    // The first frame from `from` on in which the state was entered (-1: none).
    static s32 EnteredFrom(const Rig& r, s32 state, s32 from) {
        for (const RigFrame& f : r.Frames)
            if (f.Frame >= from)
                for (s32 e : f.Entered)
                    if (e == state) return f.Frame;
        return -1;
    }
    // A running hero at the origin facing +z with a speed along its facing, in the state.
    Rig& Runner(MOVE_STATES state, f32 speed, f32 brake = kTurnBrake) {
        RigOwnerSettings s;
        s.Player = true;
        s.Kavo = true;
        Rig& r = Spawn(s);
        StateAnims("HERO", {16}, brake);
        StateAnims("HERO", {17}, kTurnEnd);
        Step();
        r.M->TotalSpeed = Vec3f(0, 0, speed);
        r.M->ForceCurrentState(state);
        return r;
    }
};

// The braking: the speed follows the entry speed along the facing times ((T - t) / T)^2, the body
// keeps facing the old way; at the end of animation 16 the turned half faces exactly the other way
// and ends in WAIT at the end of animation 17.
TEST_F(CreatureTurnStatesTest, RunUturnBrakesWithTheDecayingPushThenSnapsRound) {
    Rig& r = Runner(RUNUTURNSTART, 2.4f);
    ASSERT_NE(r.M, nullptr);
    s32 frame = 0;
    for (; r.M->CurrentState == RUNUTURNSTART && frame < 60; ++frame) {
        const f32 t = r.M->TimeInState;
        const bool entry = r.M->RunningState != RUNUTURNSTART;
        Step();
        if (r.M->CurrentState != RUNUTURNSTART) break;
        const f32 k = ((kTurnBrake - (entry ? 0.0f : t)) / kTurnBrake) * ((kTurnBrake - (entry ? 0.0f : t)) / kTurnBrake);
        EXPECT_NEAR(r.M->TotalSpeed.z, 2.4f * k, 1e-4f) << "frame " << frame << "\n" << r.Dump();
        EXPECT_NEAR(r.M->TotalSpeed.x, 0.0f, 1e-5f);
        EXPECT_NEAR(TurnFront(r.M).z, 1.0f, 1e-4f) << r.Dump();
        EXPECT_EQ(r.M->CurrentAnim, 16);
    }
    // The frame in which TimeInState passes 0.51: 26 frames after the entry.
    EXPECT_EQ(r.FirstFrameIn(RUNUTURNEND), r.FirstFrameIn(RUNUTURNSTART) + 26) << r.Dump();
    EXPECT_NEAR(TurnFront(r.M).z, -1.0f, 1e-5f) << r.Dump();
    EXPECT_NEAR(TurnFront(r.M).x, 0.0f, 1e-5f);
    EXPECT_EQ(r.M->CurrentAnim, 17);
    Steps(20);
    EXPECT_EQ(EnteredFrom(r, WAIT, 1), r.FirstFrameIn(RUNUTURNEND) + 16) << r.Dump();
    EXPECT_EQ(r.StatesBetween(1, RigTrace::FrameNo), (std::vector<s32>{RUNUTURNSTART, RUNUTURNEND, WAIT}));
}

// Entered without speed, the braking keeps a zero push: the hero stays where it is, facing its way.
TEST_F(CreatureTurnStatesTest, RunUturnWithoutSpeedDoesNotMove) {
    Rig& r = Runner(RUNUTURNSTART, 0.0f);
    ASSERT_NE(r.M, nullptr);
    const Vec3f at = r.M->FastNode->GetWorldTranslation();
    r.M->SetMyPositionToFaceNow(at + Vec3f(1, 0, 0), true, true);  // facing +x
    Steps(10);
    EXPECT_EQ(r.M->CurrentState, RUNUTURNSTART);
    EXPECT_EQ(r.M->StateWorkDir, VEC3F_NULL);
    // No velocity to face along: the facing stays as it was.
    EXPECT_NEAR(r.M->FastNode->GetWorldForward().x, 1.0f, 1e-3f) << r.Dump();
    const Vec3f now = r.M->FastNode->GetWorldTranslation();
    EXPECT_NEAR(now.x, at.x, 1e-5f);
    EXPECT_NEAR(now.z, at.z, 1e-5f);
}

// An animation of no length gives the full push (k = 1) and ends the braking in the next frame.
TEST_F(CreatureTurnStatesTest, RunUturnOfAZeroLengthAnimationPushesWholeAndEndsNextFrame) {
    Rig& r = Runner(RUNUTURNSTART, 2.0f, 0.0f);
    ASSERT_NE(r.M, nullptr);
    Step();
    EXPECT_EQ(r.M->CurrentState, RUNUTURNSTART);
    EXPECT_NEAR(r.M->TotalSpeed.z, 2.0f, 1e-5f);
    Step();
    EXPECT_EQ(r.M->CurrentState, RUNUTURNEND) << r.Dump();
    EXPECT_EQ(r.FirstFrameIn(RUNUTURNEND), r.FirstFrameIn(RUNUTURNSTART) + 1);
}

// A hit in either half ends the turn at once.
TEST_F(CreatureTurnStatesTest, AHitInEitherHalfOfTheRunUturnEndsIt) {
    struct Row {
        MOVE_STATES State;
        const char* Hit;
        MOVE_STATES Next;
    };
    const Row rows[] = {
        {RUNUTURNSTART, "PST_DoesImpactPlayer", IMPACT},
        {RUNUTURNSTART, "PST_DoesImpactEnemy", IMPACTENEMIES},
        {RUNUTURNEND, "PST_DoesImpactPlayer", IMPACT},
        {RUNUTURNEND, "PST_DoesImpactEnemy", IMPACTENEMIES},
    };
    for (const Row& row : rows) {
        TearDown();
        SetUp();
        Rig& r = Runner(row.State, 2.0f);
        ASSERT_NE(r.M, nullptr);
        Steps(3);
        gTurnHit = row.Hit;
        gPendingExitTests.Answer = TurnHitAnswer;
        // The enemy hit test is real: the runner is an enemy struck this frame by a blow that costs
        // no life.
        if (row.Next == IMPACTENEMIES) {
            r.S->Enemy = true;
            r.M->EventFlags |= FIGHT_HIT_NEAR_ATTACK;
        }
        Step();
        EXPECT_EQ(r.M->CurrentState, row.Next) << row.Hit << "\n" << r.Dump();
        EXPECT_EQ(r.CountOf(row.State == RUNUTURNSTART ? RUNUTURNEND : WAIT), row.State == RUNUTURNSTART ? 0 : 1);
    }
}

class CreatureUturnByCommandTest : public CreatureTurnStatesTest {
protected:
    // An AI creature at the origin facing +z, turning toward the goal (relative to it).
    Rig& Turner(const Vec3f& goal, bool firstPlayer = true) {
        Rig& r = Spawn({});
        StateAnims("HERO", {24, 25}, 0.51f);
        gTurnFirstPlayer = firstPlayer ? r.Owner : nullptr;
        gStateToolHooks.GetFirstPlayer = TurnFirstPlayer;
        Step();
        // Facing +z exactly, the goal given from where the creature stands.
        r.M->FastNode->SetFromWorldTransRot(r.M->FastNode->GetWorldTranslation(), Quat(1, 0, 0, 0));
        r.M->FastNode->Update();
        r.M->CommandWorkVec1 = r.M->FramePos + goal;
        r.M->ForceCurrentState(UTURNBYCOMMAND);
        return r;
    }
};

// The animation by the goal's side of the creature's right axis (24 also straight ahead or behind,
// where the dot product is 0); a goal straight above leaves for WAIT on entry; every exit gives
// the turning rate 12 back and drops the point to face.
TEST_F(CreatureUturnByCommandTest, TheAnimationFollowsTheGoalsSideAndEveryExitRestoresTheTurn) {
    struct Row {
        const char* What;
        Vec3f Goal;
        bool FirstPlayer;
        s32 Anim;  // 0: none, WAIT on entry
    };
    const Row rows[] = {
        {"right", {5, 0, 1}, true, 24},       {"left", {-5, 0, 1}, true, 25},
        {"ahead", {0, 0, 5}, true, 24},       {"behind", {0, 0, -5}, true, 24},
        {"above", {0, 4, 0}, true, 0},        {"no first player", {5, 0, 0}, false, 0},
    };
    for (const Row& row : rows) {
        TearDown();
        SetUp();
        Rig& r = Turner(row.Goal, row.FirstPlayer);
        ASSERT_NE(r.M, nullptr);
        Step();
        if (row.Anim == 0) {
            EXPECT_EQ(r.M->CurrentState, WAIT) << row.What << "\n" << r.Dump();
            EXPECT_EQ(r.StatesBetween(1, 1), (std::vector<s32>{UTURNBYCOMMAND, WAIT})) << row.What;
        } else {
            EXPECT_EQ(r.M->CurrentState, UTURNBYCOMMAND) << row.What;
            EXPECT_EQ(r.M->CurrentAnim, row.Anim) << row.What;
            EXPECT_FLOAT_EQ(r.M->TurnRate, 5.0265484f) << row.What;
            // (A goal straight ahead is faced already: the collision pass lets the point go.)
            if (row.Goal.x != 0.0f || row.Goal.z < 0.0f) {
                EXPECT_TRUE(r.M->HasPositionToFace) << row.What;
            }
            Steps(30);
            EXPECT_EQ(EnteredFrom(r, WAIT, 1), r.FirstFrameIn(UTURNBYCOMMAND) + 26) << row.What << "\n" << r.Dump();
        }
        EXPECT_FLOAT_EQ(r.M->TurnRate, 12.0f) << row.What;
        EXPECT_FALSE(r.M->HasPositionToFace) << row.What;
    }
}

// The facing turns toward the goal by 1.6 pi radians a second.
TEST_F(CreatureUturnByCommandTest, TheFacingTurnsAtOnePointSixPiRadiansASecond) {
    Rig& r = Turner(Vec3f(5, 0, 0));
    ASSERT_NE(r.M, nullptr);
    for (s32 i = 1; i <= 5; ++i) {
        Step();
        const Vec3f f = TurnFront(r.M);
        const f32 angle = std::atan2(f.x, f.z);
        EXPECT_NEAR(angle, 5.0265484f * Dt * i, 2e-3f) << "frame " << i << "\n" << r.Dump();
    }
}

// A change forced from outside in the middle of the turn still restores the rate and drops the point.
TEST_F(CreatureUturnByCommandTest, AForcedChangeRestoresTheTurningRate) {
    Rig& r = Turner(Vec3f(5, 0, 0));
    ASSERT_NE(r.M, nullptr);
    Steps(3);
    ASSERT_EQ(r.M->CurrentState, UTURNBYCOMMAND);
    ASSERT_LT(r.M->TurnRate, 6.0f);
    r.M->ForceCurrentState(WAIT);
    Step();
    EXPECT_EQ(r.M->CurrentState, WAIT);
    EXPECT_FLOAT_EQ(r.M->TurnRate, 12.0f);
    EXPECT_FALSE(r.M->HasPositionToFace);
}

// RUN asks for the U-turn: a hero running above 0.75 R turns only for a stick beyond about 101.5
// degrees from its facing; an owner without HasKavo never does. The turn brakes, snaps round and
// walks off in the frame its end reaches WAIT.
TEST_F(CreatureTurnStatesTest, TheRunUturnNeedsTheHeroAndAStickFarBehind) {
    struct Row {
        f32 Degrees;
        bool Kavo;
        bool Turns;
    };
    const Row rows[] = {{90, true, false}, {100, true, false}, {105, true, true}, {180, true, true},
                        {105, false, false}, {180, false, false}};
    for (const Row& row : rows) {
        TearDown();
        SetUp();
        RigOwnerSettings s;
        s.Player = true;
        s.Kavo = row.Kavo;
        Rig& r = Spawn(s, Vec3f(-35, 0, -35));
        StateAnims("HERO", {16}, kTurnBrake);
        StateAnims("HERO", {17}, kTurnEnd);
        const f32 a = row.Degrees * 3.14159265f / 180.0f;
        Hold(r, Stick(0, 1), 60);
        Hold(r, Stick(std::sin(a), std::cos(a)), 60);
        Steps(120);
        SCOPED_TRACE(std::to_string(row.Degrees) + (row.Kavo ? " hero" : " other"));
        ASSERT_EQ(r.Frames[59].State, RUN) << r.Dump();
        const s32 start = EnteredFrom(r, RUNUTURNSTART, 0);
        if (!row.Turns) {
            EXPECT_EQ(start, -1) << r.Dump();
            continue;
        }
        EXPECT_EQ(start, 60) << r.Dump();
        const s32 end = EnteredFrom(r, RUNUTURNEND, start);
        EXPECT_EQ(end, start + 26);
        // From the end of animation 17 the hero stands and walks off in the same frame.
        const s32 wait = EnteredFrom(r, WAIT, end);
        ASSERT_EQ(wait, end + 16) << r.Dump();
        const std::vector<s32>& in = r.Frames[static_cast<size_t>(wait)].Entered;
        ASSERT_GE(in.size(), 2u) << r.Dump();
        EXPECT_EQ(in[0], WAIT);
        EXPECT_EQ(in[1], WALK);
    }
}
