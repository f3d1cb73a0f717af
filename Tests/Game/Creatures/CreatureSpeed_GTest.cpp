// Creature speeds and forces: the run force, the measured and watched speeds, the speed limit, the
// mover bits chosen per state and command, the collision reset and sleep, the camera distance, the
// ground probes, the water surface, the distant refreshes and the grounded flag.
#include <algorithm>
#include <cmath>
#include <vector>

#include "Engine/Core/Assert_Z.h"
#include "Engine/Includes/Smooth_Z.h"
#include "Engine/Runtime/Language_Z.h"
#include "Game/Creatures/CreatureMoveFlags_G.h"
#include "Tests/Support/AssertCapture.h"
#include "Tests/Support/CreatureWorld.h"

namespace {
// The speed tuning values are addressed from this base; SetParams writes offsets 100 to 102, which
// the comments below call P100 to P102.
constexpr s32 kSpeedBase = CREATURE_PARAM_BASE;

class CreatureSpeedTest : public CreatureWorldTest {
protected:
    void SetUp() override {
        CreatureWorldTest::SetUp();
        // The worked numbers in these tests rest on this tuning: response 2, growth 3 a second and
        // turn 4 rad a second.
        SetParams(2.0f, 3.0f, 4.0f);
    }
    void TearDown() override {
        // The parameter table and CostControls are shared by all creatures. Both are restored
        // here, so a test that stops early does not pass its settings on.
        SetParams(0.0f, 0.0f, 0.0f);
        CreaturesMove_G::CostControls = true;
        CreatureWorldTest::TearDown();
    }
    static void SetParams(f32 response, f32 accel, f32 turn) {
        ParameterValues[kSpeedBase + 100] = response;
        ParameterValues[kSpeedBase + 101] = accel;
        ParameterValues[kSpeedBase + 102] = turn;
    }
    static PCommand_Z PadMove(const Vec3f& v) {
        PCommand_Z p;
        p.Move = v;
        return p;
    }
    // The tests use types 12 (told not to move), 14 (staying to attack) and 16 (a chase along a
    // spline).
    static void Command(CreaturesMove_G* m, s32 type) {
        PCom_Z r;
        r.Type = type;
        m->PCom_AddCommand(true, r);
    }
    // Rounding can push the cosine of two parallel vectors slightly past 1, where acos gives no
    // number, so it is clamped first. Neither vector may be null, since the lengths are divided
    // out.
    static f32 Angle(const Vec3f& a, const Vec3f& b) {
        const f32 c = (a * b) / std::sqrt((a * a) * (b * b));
        return std::acos(c > 1.0f ? 1.0f : (c < -1.0f ? -1.0f : c));
    }
    static f32 Len(const Vec3f& v) { return std::sqrt(v * v); }
};

// ComputeRunForce has three ranges of stick length m: a dead zone, a blend below a force of 0.33,
// and above it a turn and a change of length that are limited separately. GroundWork1 above 0
// stands for being in the air, which doubles a player's response.
TEST_F(CreatureSpeedTest, TheRunForceBlendsTurnsAndGrowsWithinItsLimits) {
    CreaturesMove_G* e = Rigged("Enemies_G");
    CreaturesMove_G* p = Rigged("Player_G", Vec3f(2, 0, 0), "RAT");
    ASSERT_NE(e, nullptr);
    ASSERT_NE(p, nullptr);
    const f32 dt = 0.02f;
    // The dead zone: a squared length of 0.0099 is no input.
    PCommand_Z pad = PadMove(Vec3f(0.0995f, 0, 0));
    e->SetRunForce(VEC3F_NULL);
    e->ComputeRunForce(dt, pad);
    EXPECT_EQ(e->RunForce, VEC3F_NULL);
    EXPECT_EQ(e->InputDirection, pad.Move);
    // Below 0.33 the force blends toward the stick with k = 1 + (P100 - 1) m.
    pad = PadMove(Vec3f(0, 0, 1));
    e->ComputeRunForce(dt, pad);
    // With m = 1 and P100 = 2 the factor's base is 1 + (2 - 1) * 1 = 2. In the air the player's
    // extra part counts twice, 1 + 2 * (2 - 1) * 1 = 3, which is the base expected below.
    EXPECT_NEAR(e->RunForce.z, FastSmoothFactor(2.0f, dt), 1e-6f);
    // A player in the air responds twice as much.
    p->SetRunForce(VEC3F_NULL);
    p->GroundWork1 = 0.02f;
    p->ComputeRunForce(dt, pad);
    EXPECT_NEAR(p->RunForce.z, FastSmoothFactor(3.0f, dt), 1e-6f);
    // Above 0.33: the turn is at most P102 dt, the growth at most a dt (P101 m for a player, m for
    // the others).
    struct Row {
        CreaturesMove_G* Who;
        f32 Air;
        f32 Growth;
    };
    // Growth per frame is 0.02 for the enemy, 0.06 for the player on the ground and 0.12 in the
    // air, so a force of 0.5 becomes 0.52, 0.56 and 0.62. The turn is 4 * 0.02 = 0.08 rad in all
    // three, since the air does not speed it up.
    for (const Row& r : {Row{e, 0.0f, 1.0f * dt}, Row{p, 0.0f, 3.0f * dt}, Row{p, 0.02f, 6.0f * dt}}) {
        r.Who->GroundWork1 = r.Air;
        r.Who->SetRunForce(Vec3f(0.5f, 0, 0));
        pad = PadMove(Vec3f(0, 0, 1));
        r.Who->ComputeRunForce(dt, pad);
        EXPECT_NEAR(Len(r.Who->RunForce), 0.5f + r.Growth, 1e-5f);
        EXPECT_NEAR(Angle(Vec3f(1, 0, 0), r.Who->RunForce), 4.0f * dt, 1e-4f);
        // Letting go: the length falls by at most the same step, the direction stays.
        const Vec3f before = r.Who->RunForce;
        pad = PadMove(VEC3F_NULL);
        r.Who->ComputeRunForce(dt, pad);
        EXPECT_NEAR(Len(r.Who->RunForce), Len(before) - r.Growth, 1e-5f);
        EXPECT_NEAR(Angle(before, r.Who->RunForce), 0.0f, 1e-3f);
    }
    // Within the turn limit the force takes the stick's direction.
    e->GroundWork1 = 0.0f;
    e->SetRunForce(Vec3f(0.5f, 0, 0));
    // 0.05 rad is less than the 0.08 allowed in a frame, so the force lines up with the stick at
    // once.
    pad = PadMove(Vec3f(std::cos(0.05f), 0, std::sin(0.05f)));
    e->ComputeRunForce(dt, pad);
    EXPECT_NEAR(Angle(pad.Move, e->RunForce), 0.0f, 1e-3f);
}

// In DASH a separate force of length 1 is turned at 0.15 of the usual rate: 0.15 * 4 * 0.02 =
// 0.012 rad a frame. It starts from the direction of the run force, whose length of 0.8 is
// dropped. Outside DASH it is an exact copy of RunForce.
TEST_F(CreatureSpeedTest, DashTurnsAUnitForceSlowlyAndLeavingItFollowsTheRunForce) {
    CreaturesMove_G* e = Rigged("Enemies_G");
    ASSERT_NE(e, nullptr);
    const f32 dt = 0.02f;
    e->SetCurrentState(DASH);
    e->SetRunForce(Vec3f(0.8f, 0, 0));
    PCommand_Z pad = PadMove(Vec3f(0, 0, 1));
    e->ComputeRunForce(dt, pad);
    EXPECT_NEAR(Len(e->DashRunForce), 1.0f, 1e-5f);
    EXPECT_NEAR(Angle(Vec3f(1, 0, 0), e->DashRunForce), 0.15f * 4.0f * dt, 1e-4f);
    e->SetCurrentState(WALK);
    e->ComputeRunForce(dt, pad);
    EXPECT_EQ(e->DashRunForce, e->RunForce);
}

// P100 = 0 with a full stick gives a base of 1 + (0 - 1) * 1 = 0, which the smoothing cannot use.
// The force must then stay as it was and remain finite. The fault bit remembers the report, so ten
// calls leave a single assertion record.
TEST_F(CreatureSpeedTest, AResponseFactorBelowOneGivesNoResponseReportedOnce) {
    SetParams(0.0f, 3.0f, 4.0f);  // a creature without its tuning block
    CreaturesMove_G* e = Rigged("Enemies_G");
    ASSERT_NE(e, nullptr);
    AssertCapture capture;
    PCommand_Z pad = PadMove(Vec3f(0, 0, 1));
    // A length of 0.1 is under 0.33, so the calls go through the blend that uses the response
    // factor.
    e->SetRunForce(Vec3f(0.1f, 0, 0));
    for (s32 i = 0; i < 10; ++i) e->ComputeRunForce(0.02f, pad);
    EXPECT_EQ(e->RunForce, Vec3f(0.1f, 0, 0));
    EXPECT_TRUE(std::isfinite(e->RunForce.x));
    EXPECT_NE(e->FrameFaults & FRAME_FAULT_RUN_RESPONSE, 0u);
    EXPECT_EQ(capture.records.size(), 1u);
}

// The displacement seen at the start of a frame was made during the one before it, so it is
// divided by the time passed to the previous call. 0.1 moved before the 0.04 call is divided by
// 0.02, giving 5; the next 0.1 is divided by that 0.04, giving 2.5, whatever the new 0.01 says.
TEST_F(CreatureSpeedTest, TheEffectiveSpeedDividesByThePreviousFrameTime) {
    CreaturesMove_G* m = Rigged();
    ASSERT_NE(m, nullptr);
    Node_Z* n = m->FastNode;
    auto moveBy = [&](f32 dx) {
        n->SetTranslation(n->GetTranslation() + Vec3f(dx, 0, 0));
        n->Changed();
        n->Update();
    };
    m->ResetEffectiveSpeed = true;
    // The 3 units would read as a speed of 150. The reset flag turns them into zero, is used up by
    // the call, and still lets that call record its 0.02 for the next division.
    moveBy(3.0f);  // a placement: no speed
    m->ComputeEffectiveSpeed(0.02f);
    EXPECT_EQ(m->EffectiveSpeed, VEC3F_NULL);
    EXPECT_FALSE(m->ResetEffectiveSpeed);
    moveBy(0.1f);
    m->ComputeEffectiveSpeed(0.04f);
    EXPECT_NEAR(m->EffectiveSpeed.x, 0.1f / 0.02f, 1e-3f);
    moveBy(0.1f);
    m->ComputeEffectiveSpeed(0.01f);
    EXPECT_NEAR(m->EffectiveSpeed.x, 0.1f / 0.04f, 1e-3f);
    EXPECT_NEAR(m->LastEffectiveSpeed.x, 5.0f, 1e-3f);
    m->SetVerySmoothEffectiveSpeed(Vec3f(3, 4, 0));
    EXPECT_FLOAT_EQ(m->VerySmoothSpeedLength, 5.0f);
}

// A small new speed is ignored while the old one is recent and the creature has not yet turned to
// face it, so a turn is not cut short when the stick is released. The same 0.01 is refused at a
// time of 0.1 and accepted at 0.3. WatchTime restarts when an old value is replaced, but not when
// a faced one is.
TEST_F(CreatureSpeedTest, TheWatchedSpeedKeepsItsDirectionWhileTheCreatureTurns) {
    CreaturesMove_G* m = Rigged();
    ASSERT_NE(m, nullptr);  // faces +z
    m->SetWatchTotalSpeed(Vec3f(1, 0, 0));
    EXPECT_EQ(m->WatchTotalSpeed, Vec3f(1, 0, 0));
    EXPECT_EQ(m->WatchTime, 0.0f);
    m->WatchTime = 0.1f;
    m->SetWatchTotalSpeed(Vec3f(0.01f, 0, 0));  // small and recent, not faced yet: kept
    EXPECT_EQ(m->WatchTotalSpeed, Vec3f(1, 0, 0));
    m->WatchTotalSpeed = Vec3f(0, 0, 3);  // the creature faces it: replaced, the time kept
    m->SetWatchTotalSpeed(Vec3f(0.01f, 0, 0));
    EXPECT_EQ(m->WatchTotalSpeed, Vec3f(0.01f, 0, 0));
    EXPECT_EQ(m->WatchTime, 0.1f);
    m->WatchTotalSpeed = Vec3f(1, 0, 0);
    m->WatchTime = 0.3f;  // old: replaced
    m->SetWatchTotalSpeed(Vec3f(0.01f, 0, 0));
    EXPECT_EQ(m->WatchTotalSpeed, Vec3f(0.01f, 0, 0));
    EXPECT_EQ(m->WatchTime, 0.0f);
    Vec3f h;
    EXPECT_TRUE(m->GetPersoHDir(h));
    EXPECT_EQ(h, Vec3f(0, 0, 1));
    m->SetWalkDirection(Vec3f(1, 0, 0));
    EXPECT_TRUE(m->WalkDirectionSet);
    EXPECT_EQ(m->WalkDirection[0], Vec3f(1, 0, 0));
}

// A command of -1 means that none is given. CollisionSet tells whether LimitTotalSpeed itself has
// to switch the world collision bits on.
struct LimitRow {
    const char* What;
    const char* Cls;
    Vec3f In;
    bool Ground;
    bool NoScenery;
    s32 Command;
    MOVE_STATES State;
    Vec3f Out;
    bool CollisionSet;
};

// The limits are 30 horizontally and 15 vertically, both up and down. An airborne non-player loses
// its horizontal speed and keeps the vertical, (3, -2, 1) to (0, -2, 0), unless it has no scenery
// or is on a spline. An ejected enemy bypasses all of this. Speed left over under commands 12 or
// 14 is not removed; it turns the collision back on.
TEST_F(CreatureSpeedTest, TheSpeedLimitOverATable) {
    const LimitRow rows[] = {
        {"too fast", "Player_G", {40, 0, 0}, true, false, -1, WAIT, {30, 0, 0}, false},
        {"falling too fast", "Player_G", {0, -20, 0}, true, false, -1, WAIT, {0, -15, 0}, false},
        {"rising too fast", "Player_G", {0, 20, 0}, true, false, -1, WAIT, {0, 15, 0}, false},
        {"within", "Enemies_G", {3, -2, 1}, true, false, -1, WAIT, {3, -2, 1}, false},
        {"airborne non-player", "Enemies_G", {3, -2, 1}, false, false, -1, WAIT, {0, -2, 0}, false},
        {"airborne player", "Player_G", {3, -2, 1}, false, false, -1, WAIT, {3, -2, 1}, false},
        {"airborne without scenery", "Enemies_G", {3, -2, 1}, false, true, -1, WAIT, {3, -2, 1}, false},
        {"airborne chasing on a spline", "Enemies_G", {3, -2, 1}, false, false, 16, WAIT, {3, -2, 1}, false},
        {"moving while told not to", "Enemies_G", {1, 0, 0}, true, false, 12, WAIT, {1, 0, 0}, true},
        {"moving while staying to attack", "Enemies_G", {1, 0, 0}, true, false, 14, WAIT, {1, 0, 0}, true},
        {"still while told not to", "Enemies_G", {0, 0, 0}, true, false, 12, WAIT, {0, 0, 0}, false},
        {"ejected", "Enemies_G", {40, -20, 0}, false, false, -1, IMPACTEJECTENEMIES, {40, -20, 0}, false},
    };
    const char* objects[] = {"C0", "C1", "C2", "C3", "C4", "C5", "C6", "C7", "C8", "C9", "C10", "C11"};
    s32 i = 0;
    for (const LimitRow& r : rows) {
        CreaturesMove_G* m = Rigged(r.Cls, Vec3f(0, 0, 0), objects[i++]);
        ASSERT_NE(m, nullptr);
        m->GetIsPlayerFlag();
        if (r.Command >= 0) Command(m, r.Command);
        m->SetCurrentState(r.State);
        // Bit 0x2 of the high event flags is the no-scenery case throughout this file.
        m->EventFlagsHigh = r.NoScenery ? 0x2 : 0;
        if (r.Ground) m->EnableMoveFlagsHigh(CMOVE_HIGH_GROUND_CONTACT);
        else m->DisableMoveFlagsHigh(CMOVE_HIGH_GROUND_CONTACT);
        // Cleared right before the call, so finding the bits set afterwards is the work of
        // LimitTotalSpeed. The check asks for the full mask, so a partial one counts as not set.
        m->DisableMoveFlagsLow(CMOVE_LOW_WORLD_COLLISION);
        m->Speed = r.In;
        m->LimitTotalSpeed();
        EXPECT_NEAR(m->GetSpeed().x, r.Out.x, 1e-4f) << r.What;
        EXPECT_NEAR(m->GetSpeed().y, r.Out.y, 1e-4f) << r.What;
        EXPECT_NEAR(m->GetSpeed().z, r.Out.z, 1e-4f) << r.What;
        EXPECT_EQ((m->GetMoveFlagsLow() & CMOVE_LOW_WORLD_COLLISION) == CMOVE_LOW_WORLD_COLLISION, r.CollisionSet)
            << r.What;
        m->FastNode->EnableFlag(NODE_HIDDEN);
    }
}

// Before and After hold just the world collision bits; the rest of the low flags are outside the
// comparison.
struct BitsRow {
    const char* What;
    MOVE_STATES State;
    s32 Command;
    bool NoScenery;
    u32 Before;
    u32 After;
    bool NodeCollides;
};

// The rows fix which condition wins. Missing scenery leaves 0x400 alone, even for an ejected enemy
// that would otherwise get the full mask. In the climbing and hanging rows Before equals After,
// because those states keep the bits they came with. The node's own collision flag is decided
// separately: on a ball the world bits are on while the node's flag is off.
TEST_F(CreatureSpeedTest, TheWorldCollisionBitsFollowStatesCommandsAndScenery) {
    const u32 all = CMOVE_LOW_WORLD_COLLISION;
    const BitsRow rows[] = {
        {"any state", WAIT, -1, false, 0, all, true},
        {"no scenery", WAIT, -1, true, all, 0x400, true},
        {"no scenery wins over ejection", IMPACTEJECTENEMIES, -1, true, 0, 0x400, true},
        {"dying enemy", DEATHENEMIES, -1, false, all, 0, false},
        {"ejected", IMPACTEJECTENEMIES, -1, false, 0, all, true},
        {"told not to move", WAIT, 12, false, all, 0, true},
        {"staying to attack", WAIT, 14, false, all, 0, true},
        {"hiding", HIDEWAIT, -1, false, all, 0, true},
        {"hidden attack", HIDEATTACK, -1, false, all, 0, false},
        {"caught", CAUGHTBYHUMAN, -1, false, all, 0, true},
        {"at a control panel", CONTROLPANEL_WAIT, -1, false, all, 0, true},
        {"climbing a wall", WALLCLIMBWAIT, -1, false, 0x400, 0x400, true},
        {"hanging", AGGRIPROPE, -1, false, 0x1000, 0x1000, true},
        {"on a ball", BALLWALKING, -1, false, 0, all, false},
    };
    const char* objects[] = {"B0", "B1", "B2", "B3", "B4", "B5", "B6", "B7", "B8", "B9", "B10", "B11", "B12", "B13"};
    s32 i = 0;
    for (const BitsRow& r : rows) {
        CreaturesMove_G* m = Rigged("Enemies_G", Vec3f(45, 5, 45), objects[i++]);
        ASSERT_NE(m, nullptr);
        if (r.Command >= 0) Command(m, r.Command);
        m->SetCurrentState(r.State);
        m->EventFlagsHigh = r.NoScenery ? 0x2 : 0;
        // The mask is emptied before the row's bits go in, so the creature's own starting flags
        // cannot blur the comparison.
        m->DisableMoveFlagsLow(all);
        m->EnableMoveFlagsLow(r.Before);
        // Switched off beforehand, so a row expecting a colliding node shows that the pass enabled
        // it.
        m->FastNode->DisableFlag(NODE_COLLIDES);
        EXPECT_TRUE(m->UpdateMovingObjectParams(Dt)) << r.What;
        EXPECT_EQ(m->GetMoveFlagsLow() & all, r.After) << r.What;
        EXPECT_EQ((m->FastNode->GetFlag() & NODE_COLLIDES) != 0, r.NodeCollides) << r.What;
        EXPECT_NE(m->GetMoveFlagsLow() & (CMOVE_LOW_VOLUMES | CMOVE_LOW_DYNAMIC), 0u) << r.What;
        m->FastNode->EnableFlag(NODE_HIDDEN);
    }
    // INACTIVE and a chase along a spline switch off the collision and every refresh pass.
    for (s32 k = 0; k < 2; ++k) {
        CreaturesMove_G* m = Rigged("Enemies_G", Vec3f(45, 5, 45), k ? "I1" : "I0");
        if (k) Command(m, 16);
        else m->SetCurrentState(INACTIVE);
        // With every bit on at the start, the zero expected below can come only from the pass
        // clearing them.
        m->EnableMoveFlagsLow(0xFFFFFFFFu);
        m->ResetEffectiveSpeed = true;
        EXPECT_TRUE(m->UpdateMovingObjectParams(Dt));
        EXPECT_EQ(m->GetMoveFlagsLow() & CMOVE_LOW_ALL_PASSES, 0u);
        EXPECT_TRUE(m->ResetEffectiveSpeed);  // the measured speed was not updated
    }
}

// SkipGroundUpdate asks for one frame with the world collision off and the restart bit on. The
// request is used up in that frame, so the second call must drop the restart bit and bring the
// whole collision mask back.
TEST_F(CreatureSpeedTest, ACollisionResetFrameRestartsTheCollision) {
    CreaturesMove_G* m = Rigged("Enemies_G", Vec3f(0, 0, 0));
    ASSERT_NE(m, nullptr);
    m->SetCurrentState(WAIT);
    // The ground time and the two ground values are given non-zero contents, so that clearing them
    // can be seen.
    m->SkipGroundUpdate = true;
    m->GroundWork1 = 3.0f;
    m->GroundData[2] = m->GroundData[3] = 7;
    m->ResetEffectiveSpeed = true;
    EXPECT_TRUE(m->UpdateMovingObjectParams(Dt));
    EXPECT_NE(m->GetMoveFlagsHigh() & CMOVE_HIGH_COLLISION_RESTART, 0u);
    EXPECT_EQ(m->GetMoveFlagsLow() & CMOVE_LOW_WORLD_COLLISION, 0u);
    EXPECT_EQ(m->GetMoveFlagsLow() & 0x54000u, 0x54000u);
    EXPECT_FALSE(m->SkipGroundUpdate);
    EXPECT_EQ(m->GroundWork1, 0.0f);
    EXPECT_EQ(m->GroundData[2], 0);
    EXPECT_EQ(m->GroundData[3], 0);
    EXPECT_FALSE(m->ResetEffectiveSpeed);  // measured on this exit
    EXPECT_TRUE(m->UpdateMovingObjectParams(Dt));
    EXPECT_EQ(m->GetMoveFlagsHigh() & CMOVE_HIGH_COLLISION_RESTART, 0u);
    EXPECT_EQ(m->GetMoveFlagsLow() & CMOVE_LOW_WORLD_COLLISION, CMOVE_LOW_WORLD_COLLISION);
}

// The frames (of 0.02 s) on which a creature standing on the floor has world collision.
std::vector<s32> AwakeFramesOfStill(CreaturesMove_G* m, s32 frames) {
    std::vector<s32> awake;
    for (s32 i = 0; i < frames; ++i) {
        m->UpdateMovingObjectParams(0.02f);
        if (m->GetMoveFlagsLow() & CMOVE_LOW_COLLIDE_800) awake.push_back(i);
    }
    return awake;
}

// At 0.02 s a frame, one second is 50 frames and half a second is 25. The ranges 48 to 51 and 25
// to 26 leave room for the rounding of the summed times.
TEST_F(CreatureSpeedTest, AStillNonPlayerSleepsButForOneFrameEveryHalfSecond) {
    CreaturesMove_G* e = Rigged("Enemies_G", Vec3f(0, 0, 0));
    ASSERT_NE(e, nullptr);
    e->SetCurrentState(WAIT);
    const std::vector<s32> awake = AwakeFramesOfStill(e, 150);
    // Awake for the first second, then one frame in every 0.5 s.
    s32 firstSleep = -1;
    for (s32 i = 0; i < 150 && firstSleep < 0; ++i)
        if (std::find(awake.begin(), awake.end(), i) == awake.end()) firstSleep = i;
    EXPECT_GE(firstSleep, 48);
    EXPECT_LE(firstSleep, 51);
    // Only the wake-ups after the first sleeping frame are measured, as the frames before it are
    // consecutive. The 100 or so frames left hold at least three of them.
    std::vector<s32> later;
    for (s32 a : awake)
        if (a > firstSleep) later.push_back(a);
    ASSERT_GE(later.size(), 3u);
    for (size_t k = 1; k < later.size(); ++k) {
        EXPECT_GE(later[k] - later[k - 1], 25);
        EXPECT_LE(later[k] - later[k - 1], 26);
    }
    // Asleep: no refresh pass either.
    if (awake.back() != 149) { EXPECT_EQ(e->GetMoveFlagsLow() & (CMOVE_LOW_NEAR_PASSES | CMOVE_LOW_WORLD_COLLISION), 0u); }
    // A moving one, a player, or the frame without its cost controls never sleeps.
    CreaturesMove_G* p = Rigged("Player_G", Vec3f(3, 0, 0), "RAT");
    p->SetCurrentState(WAIT);
    // 100 frames are 2 s, twice the time after which a still enemy falls asleep.
    EXPECT_EQ(AwakeFramesOfStill(p, 100).size(), 100u);
    CreaturesMove_G::CostControls = false;
    CreaturesMove_G* f = Rigged("Enemies_G", Vec3f(5, 0, 0), "FREE");
    f->SetCurrentState(WAIT);
    EXPECT_EQ(AwakeFramesOfStill(f, 100).size(), 100u);
    // Switched on again before the walker, so that its speed is the only thing keeping it awake.
    CreaturesMove_G::CostControls = true;
    CreaturesMove_G* w = Rigged("Enemies_G", Vec3f(7, 0, 0), "WALKER");
    w->SetCurrentState(WAIT);
    w->Speed = Vec3f(0.5f, 0, 0);
    EXPECT_EQ(AwakeFramesOfStill(w, 100).size(), 100u);
}

// A drawn creature 5 away gets the counter value 2 and the full set of refresh bits, one at 12
// gets 0, and at 16 it is also marked far. An undrawn one counts as far even at 5, so being drawn
// weighs more than the distance.
TEST_F(CreatureSpeedTest, TheCameraDistanceCountersOfDrawnAndUndrawnNodes) {
    struct Row {
        f32 Distance;
        bool Drawn;
        s32 Counter;
        bool Far;
    };
    // The camera is at the origin (the game has no camera: the null position).
    const Row rows[] = {{5, true, 2, false}, {12, true, 0, false}, {16, true, 0, true}, {5, false, 0, true}};
    const char* objects[] = {"D0", "D1", "D2", "D3"};
    s32 i = 0;
    for (const Row& r : rows) {
        CreaturesMove_G* m = Rigged("Enemies_G", Vec3f(r.Distance, 0, 0), objects[i++]);
        ASSERT_NE(m, nullptr);
        m->SetCurrentState(WAIT);
        m->FramePos = m->FastNode->GetWorldTranslation();
        if (r.Drawn) m->FastNode->EnableFlag(CREATURE_NODE_DRAWN);
        else m->FastNode->DisableFlag(CREATURE_NODE_DRAWN);
        m->UpdateMovingObjectParams(Dt);
        EXPECT_EQ(m->SpeedCounter, r.Counter) << r.Distance;
        EXPECT_EQ(m->SpeedBytes[2], r.Far) << r.Distance;
        // Not drawn: no shadow pass.
        if (!r.Drawn) { EXPECT_EQ(m->GetMoveFlagsLow() & CMOVE_LOW_SHADOW, 0u); }
        if (r.Counter == 2) { EXPECT_EQ(m->GetMoveFlagsLow() & 0x54000u, 0x54000u); }
    }
}

// The first probe goes down at the creature's own position and is the one that stores a distance.
// At x = -40.03 it misses and an offset probe answers: the ground counts as found, but GroundWork2
// keeps its 9. With nothing below, the normal is world up.
TEST_F(CreatureSpeedTest, TheThreeGroundProbes) {
    struct Row {
        const char* What;
        Vec3f At;
        bool Found;
        f32 Work2;
        Vec3f Normal;
    };
    // The slope's normal is (1, 2, 0) divided by its length sqrt(5), about (0.447, 0.894, 0).
    const f32 n1 = 1.0f / std::sqrt(5.0f);
    const Row rows[] = {
        {"above the floor", {0, 0.5f, 0}, true, 0.5f, {0, 1, 0}},
        {"above the slope", {-25, 4, 0}, true, 1.5f, {n1, 2 * n1, 0}},
        {"the second probe", {-40.03f, 0, 0}, true, 9.0f, {0, 1, 0}},
        {"the third probe", {-40.03f, 0, -40.03f}, true, 9.0f, {0, 1, 0}},
        {"nothing below", {45, 0, 45}, false, 9.0f, {0, 1, 0}},
    };
    const char* objects[] = {"P0", "P1", "P2", "P3", "P4"};
    s32 i = 0;
    for (const Row& r : rows) {
        CreaturesMove_G* m = Rigged("Enemies_G", r.At, objects[i++]);
        ASSERT_NE(m, nullptr);
        m->SetCurrentState(WAIT);
        // A preset that no hit in the table would give, so an untouched distance can be told from
        // a measured one.
        m->GroundWork2 = 9.0f;
        m->UpdateMovingObjectParams(Dt);
        EXPECT_EQ(m->GroundBytes[0], r.Found) << r.What;
        EXPECT_NEAR(m->GroundWork2, r.Work2, 1e-4f) << r.What;
        EXPECT_NEAR(m->GroundNormalBelow.x, r.Normal.x, 1e-5f) << r.What;
        EXPECT_NEAR(m->GroundNormalBelow.y, r.Normal.y, 1e-5f) << r.What;
        EXPECT_NEAR(m->GroundNormal3.y, r.Normal.y, 1e-5f) << r.What;
        m->FastNode->EnableFlag(NODE_HIDDEN);
    }
    // On a rope the probe's normal is not stored; in ground contact no probe runs.
    CreaturesMove_G* m = Rigged("Enemies_G", Vec3f(-25, 4, 0), "ROPE");
    m->SetCurrentState(WAIT);
    m->OnRope = true;
    m->UpdateMovingObjectParams(Dt);
    EXPECT_EQ(m->GroundNormalBelow, VEC3F_UP);
    // The slope counts the segments tested against it. The same number after a pass in ground
    // contact shows that no probe was sent; the distance is simply set to 0 and the ground counts
    // as found.
    const s32 lines = CreatureWorld::Of(Level.Slope)->Lines;
    m->EnableMoveFlagsHigh(CMOVE_HIGH_GROUND_CONTACT);
    m->UpdateMovingObjectParams(Dt);
    EXPECT_EQ(CreatureWorld::Of(Level.Slope)->Lines, lines);
    EXPECT_EQ(m->GroundWork2, 0.0f);
    EXPECT_TRUE(m->GroundBytes[0]);
}

TEST_F(CreatureSpeedTest, AWaterSurfaceFoundFloatsTheCreatureAndALostOneStopsIt) {
    // The pool's bottom never answers and its surface appears on the fourth probe.
    CreatureWorld::Of(Level.PoolBottom)->SkipLines = 1000;
    // SkipLines makes a surface ignore that many segment tests, so with 3 the water answers the
    // fourth probe.
    CreatureWorld::Of(Level.Water)->SkipLines = 3;
    CreaturesMove_G* m = Rigged("Enemies_G", Vec3f(25, 1, 0));
    ASSERT_NE(m, nullptr);
    m->SetCurrentState(WAIT);
    m->GroundFlags = GROUND_CODE_KIND_WATER;
    // Pending placements from before the float would move the creature off the surface again, so
    // the pass has to drop both.
    m->FuturePosSet = m->FutureRotSet = true;
    EXPECT_TRUE(m->UpdateMovingObjectParams(Dt));
    // The surface is 1.7 below the probe's start: the creature floats 2 - its height (an
    // enemy's, 0.2) above it.
    EXPECT_NEAR(m->FastNode->GetWorldTranslation().y, 1.8f, 1e-5f);
    EXPECT_FALSE(m->FuturePosSet);
    EXPECT_FALSE(m->FutureRotSet);
    // The node has just been lifted from 1 to 1.8, yet this must not be measured as a speed.
    EXPECT_EQ(m->EffectiveSpeed, VEC3F_NULL);
    EXPECT_EQ(m->GroundNormal, VEC3F_UP);
    EXPECT_EQ(m->GroundWork1, 0.0f);
    // Lost: a state with flag 0x2 still runs.
    CreatureWorld::Of(Level.Water)->SkipLines = 1000000;
    CreaturesMove_G* t = Rigged("Enemies_G", Vec3f(26, 1, 0), "LOST");
    t->SetCurrentState(TELEPORTFALL);
    t->GroundFlags = GROUND_CODE_KIND_WATER;
    // A speed is set so that losing the surface can be seen to stop the creature.
    t->SetTotalSpeed(Vec3f(1, 1, 1));
    EXPECT_TRUE(t->UpdateMovingObjectParams(Dt));
    EXPECT_EQ(t->TotalSpeed, VEC3F_NULL);
    EXPECT_EQ(t->GetSpeed(), VEC3F_NULL);
    EXPECT_FALSE(t->GroundUnderFeet);
    t->SetCurrentState(WAIT);
    // The water code is set again so that the next pass searches for the surface once more. In
    // WAIT a failed search makes the update return false, where TELEPORTFALL let it go on.
    t->GroundFlags = GROUND_CODE_KIND_WATER;
    EXPECT_FALSE(t->UpdateMovingObjectParams(Dt));
}

TEST_F(CreatureSpeedTest, TheDistantRefreshTimers) {
    CreaturesMove_G* m = Rigged("Enemies_G", Vec3f(30, 0, 30));  // not drawn: far
    ASSERT_NE(m, nullptr);
    m->SetCurrentState(WAIT);
    m->Speed = Vec3f(1, 0, 0);  // moving: no sleep
    std::vector<s32> depth, reflection;
    for (s32 i = 0; i < 60; ++i) {
        m->UpdateMovingObjectParams(0.02f);
        if (m->GetMoveFlagsLow() & CMOVE_LOW_DEPTH) depth.push_back(i);
        if (m->GetMoveFlagsLow() & CMOVE_LOW_REFLECTION) reflection.push_back(i);
        EXPECT_EQ(m->GetMoveFlagsLow() & CMOVE_LOW_SHADOW, 0u);
        EXPECT_EQ(m->SpeedCounter, 0);
    }
    ASSERT_EQ(depth.size(), 3u);
    EXPECT_EQ(depth[0], 0);
    EXPECT_NEAR(depth[1], 25, 1);
    EXPECT_NEAR(depth[2], 50, 2);
    ASSERT_EQ(reflection.size(), 3u);
    EXPECT_NEAR(reflection[1] - reflection[0], 25, 1);
    // The mover's depth request refreshes at once.
    m->EnableMoveFlagsHigh(CMOVE_HIGH_DEPTH_REFRESH);
    m->UpdateMovingObjectParams(0.02f);
    EXPECT_NE(m->GetMoveFlagsLow() & CMOVE_LOW_DEPTH, 0u);
    EXPECT_EQ(m->SpeedWork2, 0.0f);
    // Saved ground data stand in on a frame without the ground test.
    m->DisableMoveFlagsHigh(CMOVE_HIGH_DEPTH_REFRESH);
    // A frame with the ground test saves the flags in GroundData[1]. Command 12 switches that test
    // off, so after the flags are wiped the saved 0x1234 has to come back.
    m->GroundFlags = 0x1234;
    m->UpdateMovingObjectParams(0.02f);
    EXPECT_EQ(m->GroundData[1], 0x1234);
    Command(m, 12);  // no ground test
    m->GroundFlags = 0;
    m->UpdateMovingObjectParams(0.02f);
    EXPECT_EQ(m->GroundFlags, 0x1234u);
}

// Nothing lies below, so only the timers decide. The grace ends after 0.5 s, frame 25, and the
// stuck rule applies 1 s later, about frame 75. The sampled frames 20, 30, 70 and 85 stay clear of
// both edges, so rounding cannot tip them.
TEST_F(CreatureSpeedTest, TheGroundedGraceAndTheStuckInTheAirRule) {
    CreaturesMove_G* m = Rigged("Enemies_G", Vec3f(45, 5, 45));  // nothing below
    ASSERT_NE(m, nullptr);
    m->SetCurrentState(WAIT);
    std::vector<bool> grounded;
    for (s32 i = 0; i < 100; ++i) {
        m->UpdateMovingObjectParams(0.02f);
        grounded.push_back(m->GroundUnderFeet);
    }
    // Grounded for 0.5 s of grace, then in the air, then stuck in the air for 1 s counts as grounded.
    EXPECT_TRUE(grounded[20]);
    EXPECT_FALSE(grounded[30]);
    EXPECT_FALSE(grounded[70]);
    EXPECT_TRUE(grounded[85]);
    EXPECT_TRUE(grounded[99]);
    // Falling fast is not stuck.
    CreaturesMove_G* f = Rigged("Enemies_G", Vec3f(44, 5, 44), "FALL");
    f->SetCurrentState(FALL);
    for (s32 i = 0; i < 100; ++i) {
        // Written again before each update, since the creature does not really move here and a
        // measured speed would soon fall to zero. The length is a separate field and has to be
        // kept in step with the vector by hand. 100 frames are 2 s, past the point where a slow
        // creature would count as grounded.
        f->VerySmoothEffectiveSpeed = Vec3f(0, -3, 0);
        f->VerySmoothSpeedLength = 3.0f;
        f->UpdateMovingObjectParams(0.02f);
    }
    EXPECT_FALSE(f->GroundUnderFeet);
    // Ground contact near the feet, or no scenery, is grounded at once.
    f->EventFlagsHigh = 0x2;
    f->UpdateMovingObjectParams(0.02f);
    EXPECT_TRUE(f->GroundUnderFeet);
    EXPECT_EQ(f->SpeedWork5, 0.0f);
}
}  // namespace
