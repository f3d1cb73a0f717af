// The dynamic-jump tools: the closed form of a start checked in double precision, a flight
// integrated from the update's speeds, the aimed jump, the clamped shapes and their one report, the
// air control rules of players and other creatures, the sink limit, the braking and steering
// update.
#include <cmath>

#include "Game/Creatures/States/CreatureStates_G.h"
#include "Tests/Game/Creatures/StateToolsFixture.h"
#include "Tests/Support/AssertCapture.h"

using JumpToolsTest = StateToolsTest;

namespace {
// The updates are stepped at this fixed 60 Hz interval, and several tolerances below are written
// as multiples of it because one frame is the finest resolution a stepped flight has.
constexpr f32 JumpToolsDt = 1.0f / 60.0f;

// A flight integrated from the speeds the steered update gives, frame by frame, until the
// creature is back below its start height.
struct JumpToolsFlight {
    f32 Time = 0.0f, Peak = 0.0f;
    Vec3f Pos{0, 0, 0};
    s32 Frames = 0;
};

// Only the speeds are taken from the creature; the position is summed here. Each frame updates the
// speed first and then moves with the new value, so a flight runs slightly lower than the exact
// parabola. maxFrames ends a flight that never lands, 600 frames being ten seconds.
JumpToolsFlight JumpToolsFly(CreaturesMove_G* m, bool useDir, f32 endY, s32 maxFrames = 600) {
    JumpToolsFlight f;
    for (; f.Frames < maxFrames; ++f.Frames) {
        PST_TOOLS_UpdateDynamicJumpSpeed(m, JumpToolsDt, useDir, false, false);
        f.Pos += m->TotalSpeed * JumpToolsDt;
        f.Time += JumpToolsDt;
        if (f.Pos.y > f.Peak) f.Peak = f.Pos.y;
        // The downward check keeps a positive endY from ending the flight while the creature is
        // still rising towards it.
        if (f.Pos.y < endY && m->TotalSpeed.y < 0.0f) break;
    }
    return f;
}
}  // namespace

TEST_F(JumpToolsTest, StartFollowsTheClosedForm) {
    CreaturesMove_G* m = Mover(false, 3.0f);
    ASSERT_NE(m, nullptr);
    // Non-zero values on all axes show what a start overwrites: y goes from -2 to about 3.33,
    // while x and z must come through unchanged.
    m->TotalSpeed = Vec3f(1.0f, -2.0f, 0.5f);
    PST_TOOLS_DynamicJump(m, 0.5f, 3.0f, 5.0f, 0.1f, 0.0f);
    const double H = 0.5, L = 3.0, S = 5.0, D = 0.1;
    const double T = L / S;
    // With D = 0.1 this is about 1.054, chosen so that exp(-0.1 * k) is exactly 1 - D. The decay
    // time is then about 0.57 and the scale about 5.27, a little above the speed of 5 because the
    // jump has to average 5 while slowing down.
    const double k = -std::log(1.0 - D) / 0.1;
    const double decay = T / k;
    const double scale = (0.1 * L / (1.0 - std::exp(-0.1 * k))) / decay;
    EXPECT_NEAR(T, 0.6, 1e-12);
    EXPECT_NEAR(m->DynJumpWork[DYNJUMP_GRAVITY], 8.0 * H / (T * T), 1e-4);
    EXPECT_NEAR(m->DynJumpWork[DYNJUMP_DECAY_TIME], decay, 1e-6);
    EXPECT_NEAR(m->DynJumpWork[DYNJUMP_HSPEED_SCALE], scale, 1e-5);
    EXPECT_EQ(m->DynJumpWork[DYNJUMP_TIME], 0.0f);
    EXPECT_NEAR(m->TotalSpeed.y, 4.0 * H / T, 1e-5);
    EXPECT_NEAR(m->EffectiveSpeed.y, 4.0 * H / T, 1e-5);
    // The horizontal speed is left to the first update.
    EXPECT_EQ(m->TotalSpeed.x, 1.0f);
    EXPECT_EQ(m->TotalSpeed.z, 0.5f);
    // At T the horizontal speed has lost the damping; its integral over the flight is the length.
    EXPECT_NEAR(scale * std::exp(-0.1 * T / decay), 0.9 * scale, 1e-9);
    EXPECT_NEAR(scale * decay / 0.1 * (1.0 - std::exp(-0.1 * T / decay)), L, 1e-9);
    // Placing the clock at the end of the flight checks the decay without stepping there. The
    // update evaluates the speed at the stored time and advances the clock afterwards, hence 0.9 *
    // scale and not a value one frame later.
    m->DynJumpWork[DYNJUMP_TIME] = 0.6f;
    PST_TOOLS_UpdateDynamicJumpSpeed(m, JumpToolsDt, true, false, false);
    EXPECT_NEAR(m->DynJumpWork[DYNJUMP_HSPEED], 0.9 * scale, 1e-4);
    EXPECT_NEAR(m->DynJumpWork[DYNJUMP_TIME], 0.6f + JumpToolsDt, 1e-6);
}

TEST_F(JumpToolsTest, FlightAtFullStickLandsAtTheLengthAfterTheTime) {
    CreaturesMove_G* m = Mover(false, 3.0f);
    ASSERT_NE(m, nullptr);
    m->RunForce = Vec3f(1, 0, 0);
    PST_TOOLS_DynamicJump(m, 0.5f, 3.0f, 5.0f, 0.1f, 0.0f);
    const f32 g = m->DynJumpWork[DYNJUMP_GRAVITY];
    const JumpToolsFlight f = JumpToolsFly(m, false, 0.0f);
    EXPECT_NEAR(f.Time, 0.6f, JumpToolsDt);
    EXPECT_NEAR(f.Pos.x, 3.0f, 5.0f * JumpToolsDt);
    // Moving with the speed from the end of each frame loses g * dt * t / 2 of height by time t.
    // At the top, t = T / 2, that is g * dt * T / 4, about 0.028 for a gravity of 11.1, so the
    // lowest accepted peak is about 0.46.
    EXPECT_GE(f.Peak, 0.5f - g * JumpToolsDt * 0.6f / 4.0f - 0.01f);
    EXPECT_LE(f.Peak, 0.5f + 0.01f);
}

TEST_F(JumpToolsTest, GotoOneUnitHigherLandsOnThePoint) {
    CreaturesMove_G* m = Mover(false, 3.0f);
    ASSERT_NE(m, nullptr);
    const Vec3f start = m->GetPos(0);
    Vec3f target = start + Vec3f(1.6f, 1.0f, 1.2f);  // 2.0 away horizontally
    PST_TOOLS_DynamicJumpGoto(m, target, 0.8f, 4.0f, 0.1f);
    const f32 T = 2.0f / 4.0f;
    // The first term is the rise of a level jump, 6.4, and the second spreads the height
    // difference over the flight, 2.0, giving 8.4 in total.
    EXPECT_NEAR(m->TotalSpeed.y, 4.0f * 0.8f / T + 1.0f / T, 1e-4);
    // DynJumpTarget holds the horizontal unit direction, not the target point: (1.6, 1.2) over a
    // distance of 2 gives (0.8, 0.6).
    EXPECT_NEAR(m->DynJumpTarget.x, 0.8f, 1e-5);
    EXPECT_NEAR(m->DynJumpTarget.z, 0.6f, 1e-5);
    // Unlike the plain start, the aimed one sets the horizontal speed at once, at its undamped
    // initial value.
    EXPECT_NEAR(m->TotalSpeed.x, 0.8f * m->DynJumpWork[DYNJUMP_HSPEED_SCALE], 1e-4);
    EXPECT_EQ(m->EffectiveSpeed, m->TotalSpeed);
    // Integrated to the flight time (an analytic step of gravity per frame), the point is reached.
    Vec3f p = start;
    // Rounding matters, as the float quotient may fall just under 30 and truncation would then
    // drop a frame.
    const s32 frames = static_cast<s32>(std::lround(T / JumpToolsDt));
    for (s32 i = 0; i < frames; ++i) {
        const f32 vy0 = m->TotalSpeed.y;
        PST_TOOLS_UpdateDynamicJumpSpeed(m, JumpToolsDt, true, false, false);
        // Averaging the vertical speed before and after the update is exact under constant
        // gravity. The descent would end at -4.4, so the floor of -4 clips the last frame, which
        // costs about 0.003 and fits the tolerance.
        p += Vec3f(m->TotalSpeed.x, 0.5f * (vy0 + m->TotalSpeed.y), m->TotalSpeed.z) * JumpToolsDt;
    }
    EXPECT_NEAR(p.x, target.x, 0.02f);
    EXPECT_NEAR(p.y, target.y, 0.02f);
    EXPECT_NEAR(p.z, target.z, 0.02f);
}

TEST_F(JumpToolsTest, ShapesOutOfRangeAreClampedAndReportedOnce) {
    // Each row breaks the closed form in its own way: length 0 makes the flight time zero, speed 0
    // divides by zero, damping 0 makes k zero and damping 1 takes the logarithm of zero. Length is
    // not read in the Goto row, where a target straight overhead leaves no horizontal distance to
    // derive a direction from.
    const struct {
        const char* Name;
        f32 Length, Speed, Damping;
        bool Goto;
    } cases[] = {
        {"length 0", 0.0f, 5.0f, 0.1f, false}, {"speed 0", 3.0f, 0.0f, 0.1f, false},
        {"damping 0", 3.0f, 5.0f, 0.0f, false}, {"damping 1", 3.0f, 5.0f, 1.0f, false},
        {"length NaN", std::nanf(""), 5.0f, 0.1f, false}, {"goto straight up", 0.0f, 5.0f, 0.1f, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        CreaturesMove_G* m = Mover(true, 3.0f);
        ASSERT_NE(m, nullptr);
        // The state has to be set before the bad start, since the report is expected to name it.
        m->SetCurrentState(JUMP);
        AssertCapture capture;
        // The second identical start must stay silent; together with the ten updates below, the
        // whole case may produce one record only.
        for (s32 twice = 0; twice < 2; ++twice) {
            if (c.Goto) {
                Vec3f up = m->GetPos(0) + Vec3f(0, 1.0f, 0);
                PST_TOOLS_DynamicJumpGoto(m, up, 0.5f, c.Speed, c.Damping);
            } else {
                PST_TOOLS_DynamicJump(m, 0.5f, c.Length, c.Speed, c.Damping, 0.0f);
            }
        }
        for (s32 i = 0; i < 5; ++i) {
            PST_TOOLS_UpdateDynamicJumpSpeed(m, JumpToolsDt, c.Goto, false, false);
            PST_TOOLS_UpdateDynamicConstraintJumpSpeed(m, JumpToolsDt, true, c.Goto, 1.0f, 1.0f);
        }
        for (f32 v : m->DynJumpWork) EXPECT_TRUE(std::isfinite(v));
        EXPECT_TRUE(std::isfinite(m->TotalSpeed.x) && std::isfinite(m->TotalSpeed.y) && std::isfinite(m->TotalSpeed.z));
        ASSERT_EQ(capture.records.size(), 1u);
        EXPECT_NE(capture.records[0].message.find("JUMP"), std::string::npos);
        EXPECT_TRUE(GetToolFaults(m) & TOOL_FAULT_JUMP_SHAPE);
    }
}

TEST_F(JumpToolsTest, UpdateBeforeAnyStartStaysFinite) {
    CreaturesMove_G* m = Mover(false, 3.0f);
    ASSERT_NE(m, nullptr);
    m->RunForce = Vec3f(1, 0, 0);
    PST_TOOLS_UpdateDynamicJumpSpeed(m, JumpToolsDt, false, false, false);
    // Even at full stick there is no horizontal speed, because no start has supplied a jump speed
    // to scale the stick by.
    EXPECT_EQ(m->TotalSpeed.x, 0.0f);
    EXPECT_TRUE(std::isfinite(m->TotalSpeed.y));
}

TEST_F(JumpToolsTest, AirControlOfPlayersAndOthers) {
    const struct {
        const char* Name;
        bool Player;
        Vec3f Stick;
        bool WantMoving;
    } cases[] = {
        {"player released", true, {0, 0, 0}, false},   {"player slow", true, {0.15f, 0, 0}, false},
        {"other slow", false, {0.15f, 0, 0}, true},    {"player full", true, {0, 0, 1}, true},
        {"other released", false, {0, 0, 0}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        CreaturesMove_G* m = Mover(c.Player, 3.0f);
        ASSERT_NE(m, nullptr);
        PST_TOOLS_DynamicJump(m, 0.5f, 3.0f, 5.0f, 0.1f, 0.0f);  // JumpHSpeed about 5.3
        m->RunForce = c.Stick;
        PST_TOOLS_UpdateDynamicJumpSpeed(m, JumpToolsDt, false, false, false);
        // The stick scales the jump speed, so 0.15 gives another creature about 0.79, whereas a
        // player with the same small deflection gets no movement at all.
        const Vec3f want = c.Stick * m->DynJumpWork[DYNJUMP_HSPEED];
        EXPECT_NEAR(m->TotalSpeed.x, c.WantMoving ? want.x : 0.0f, 1e-5);
        EXPECT_NEAR(m->TotalSpeed.z, c.WantMoving ? want.z : 0.0f, 1e-5);
        // Facing backwards watches the negated speed.
        m->RunForce = Vec3f(1, 0, 0);
        m->WatchTime = 10.0f;
        PST_TOOLS_UpdateDynamicJumpSpeed(m, JumpToolsDt, false, true, false);
        EXPECT_LT(m->WatchTotalSpeed.x, 0.0f);
    }
}

TEST_F(JumpToolsTest, HoldFallSinksAtMostATenthAndNothingFallsBelowFour) {
    CreaturesMove_G* m = Mover(false, 3.0f);
    ASSERT_NE(m, nullptr);
    // The flight time is 0.2, so gravity is 400 and the take-off speed 40. Each frame removes
    // about 6.7, so the rise is over within a few frames and both limits are reached well inside
    // 60.
    PST_TOOLS_DynamicJump(m, 2.0f, 1.0f, 5.0f, 0.1f, 0.0f);  // a strong gravity
    f32 least = 0.0f;
    for (s32 i = 0; i < 60; ++i) {
        PST_TOOLS_UpdateDynamicJumpSpeed(m, JumpToolsDt, false, false, true);
        least = std::min(least, m->TotalSpeed.y);
    }
    EXPECT_FLOAT_EQ(least, -0.1f);
    // Releasing the hold lets the fall speed up from -0.1 to the general floor. Both update
    // functions run in each frame, so neither may push the speed past -4.
    for (s32 i = 0; i < 60; ++i) {
        PST_TOOLS_UpdateDynamicJumpSpeed(m, JumpToolsDt, false, false, false);
        PST_TOOLS_UpdateDynamicConstraintJumpSpeed(m, JumpToolsDt, false, false, 0.0f, 0.0f);
        EXPECT_GE(m->TotalSpeed.y, -4.0f);
    }
    EXPECT_FLOAT_EQ(m->TotalSpeed.y, -4.0f);
}

// At a brake of 0.5 the share lost equals the part of the stick pointing against the jump: half
// against keeps 0.5 and straight against keeps nothing. A brake of 0 keeps everything, and a stick
// along or across the jump costs no speed.
TEST_F(JumpToolsTest, ConstraintUpdateBrakesAgainstTheStickAndSteers) {
    const struct {
        const char* Name;
        Vec3f Stick;
        f32 Brake, Steer, WantShare;  // the share of JumpHSpeed kept
        bool Bent;
    } cases[] = {
        {"no stick", {0, 0, 0}, 0.5f, 0.0f, 1.0f, false},
        {"half against", {-0.5f, 0, 0}, 0.5f, 0.0f, 0.5f, false},
        {"straight against", {-1, 0, 0}, 0.5f, 0.0f, 0.0f, false},
        {"against, no brake", {-1, 0, 0}, 0.0f, 0.0f, 1.0f, false},
        {"along", {1, 0, 0}, 0.5f, 0.0f, 1.0f, false},
        {"across, steered", {0, 0, 1}, 0.5f, 10.0f, 1.0f, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        CreaturesMove_G* m = Mover(false, 3.0f);
        ASSERT_NE(m, nullptr);
        PST_TOOLS_DynamicJump(m, 0.5f, 3.0f, 5.0f, 0.1f, 0.0f);
        // The plain start is not given a direction, so the test supplies one for the update's
        // fixed-direction mode.
        m->DynJumpTarget = Vec3f(1, 0, 0);
        m->RunForce = c.Stick;
        PST_TOOLS_UpdateDynamicConstraintJumpSpeed(m, JumpToolsDt, true, true, c.Brake, c.Steer);
        const f32 h = m->DynJumpWork[DYNJUMP_HSPEED];
        // Braking affects TotalSpeed only. The first update runs at time 0, where no decay has
        // happened yet, so the stored speed still equals the scale.
        EXPECT_NEAR(h, m->DynJumpWork[DYNJUMP_HSPEED_SCALE], 1e-5);  // the unbraked value is kept
        // Measuring the length over x and z shows that steering turns the speed without changing
        // its size.
        const f32 len = std::sqrt(m->TotalSpeed.x * m->TotalSpeed.x + m->TotalSpeed.z * m->TotalSpeed.z);
        EXPECT_NEAR(len, c.WantShare * h, 1e-4);
        if (c.Bent) {
            EXPECT_GT(m->TotalSpeed.z, 0.0f);
        } else {
            EXPECT_NEAR(m->TotalSpeed.z, 0.0f, 1e-6);
        }
    }
    // Without the fixed direction the jump keeps the direction of its own horizontal speed.
    CreaturesMove_G* m = Mover(false, 3.0f);
    ASSERT_NE(m, nullptr);
    // Set before the start, which leaves x and z alone. Only the direction of -2 counts; its size
    // is replaced by the jump speed of about 5.27.
    m->TotalSpeed = Vec3f(0, 0, -2.0f);
    PST_TOOLS_DynamicJump(m, 0.5f, 3.0f, 5.0f, 0.1f, 0.0f);
    PST_TOOLS_UpdateDynamicConstraintJumpSpeed(m, JumpToolsDt, false, false, 0.0f, 0.0f);
    EXPECT_NEAR(m->TotalSpeed.z, -m->DynJumpWork[DYNJUMP_HSPEED], 1e-4);
}
