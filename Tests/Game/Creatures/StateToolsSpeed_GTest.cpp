// The speed tools: walking, dashing and jumping over ground contact, slope, water, the constant-fall
// bit and cutscenes; forcing and clearing the speed; the jump prediction; the magnet; the jump and
// dash buttons.
#include <cmath>

#include "Tests/Game/Creatures/StateToolsFixture.h"

using StateToolsSpeedTest = StateToolsTest;

namespace {
s32 g_SpeedRtcKind = -1;
bool g_SpeedRtcPlaying = false;
Vec3f g_SpeedBumperAt, g_SpeedCarryAt;
bool g_SpeedHasBumper = false, g_SpeedHasCarry = false;
s32 g_SpeedCarryAsked = 0;
IT_Bumper* const SpeedBumper = reinterpret_cast<IT_Bumper*>(0x10);
}  // namespace

// Walking: the horizontal speed is the run force; the third-of-run-speed stop is for players.
TEST_F(StateToolsSpeedTest, WalkTakesTheRunForceAndStopsOnlySlowPlayers) {
    const struct {
        const char* Name;
        bool Player;
        Vec3f Speed, Force;
        f32 WantX;
    } cases[] = {
        {"player fast", true, {0, 0, 0}, {0.5f, 0, 0}, 1.5f},
        {"player slow both", true, {0.5f, 0, 0}, {0.3f, 0, 0}, 0.0f},
        {"player slow force, fast speed", true, {2.0f, 0, 0}, {0.3f, 0, 0}, 0.9f},
        {"enemy slow both", false, {0.5f, 0, 0}, {0.3f, 0, 0}, 0.9f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        CreaturesMove_G* m = Mover(c.Player);
        ASSERT_NE(m, nullptr);
        Contact(m, true);
        m->TotalSpeed = c.Speed;
        m->RunForce = c.Force;
        PST_TOOLS_UpdateWalkSpeed(m, Dt, 1.0f, false);
        EXPECT_FLOAT_EQ(m->TotalSpeed.x, c.WantX);
        EXPECT_FLOAT_EQ(m->TotalSpeed.z, 0.0f);
        EXPECT_FLOAT_EQ(m->NormalizedTotalSpeed.x, c.WantX / 3.0f);
    }
}

// On ground contact the vertical speed is minus the slope term: down a slope only.
TEST_F(StateToolsSpeedTest, WalkFollowsAFallingSlopeOnly) {
    Param(TOOL_PARAM_GROUND_TOLERANCE, 0.05f);
    for (f32 dir : {1.0f, -1.0f}) {
        SCOPED_TRACE(dir);
        CreaturesMove_G* m = Mover();
        Contact(m, true);
        m->GroundWork2 = 0.0f;
        m->GroundNormal = Vec3f(0.6f, 0.8f, 0.0f);
        m->VerySmoothEffectiveSpeed = Vec3f(dir * 2.0f, 0, 0);
        m->RunForce = Vec3f(dir, 0, 0);
        PST_TOOLS_UpdateWalkSpeed(m, Dt, 1.0f, false);
        EXPECT_FLOAT_EQ(m->TotalSpeed.y, dir > 0 ? -1.2f : 0.0f);
    }
}

// In the air: the clamp to the effective vertical speed, gravity along the down direction, the
// constant fall of bit 0x2, the floors (-10 by the tool, -4 as stored).
TEST_F(StateToolsSpeedTest, AirborneVerticalStep) {
    Param(103, 9.0f);
    const struct {
        const char* Name;
        f32 Vy, EffVy;
        u32 Event;
        f32 Want;
    } cases[] = {
        {"clamped to the effective speed", 2.0f, 0.5f, 0, 0.5f - 9.0f * Dt},
        {"rising freely", 2.0f, 3.0f, 0, 2.0f - 9.0f * Dt},
        {"constant fall", -3.0f, 5.0f, TOOL_EVENT_HIGH_CONSTANT_FALL, -9.0f * Dt},
        {"stored floor", -3.99f, 0.0f, 0, -4.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        CreaturesMove_G* m = Mover();
        Contact(m, false);
        m->TotalSpeed = Vec3f(0, c.Vy, 0);
        m->EffectiveSpeed = Vec3f(0, c.EffVy, 0);
        m->EventFlagsHigh = c.Event;
        PST_TOOLS_UpdateWalkSpeed(m, Dt, 1.0f, false);
        EXPECT_FLOAT_EQ(m->TotalSpeed.y, c.Want);
    }
    // A tilted down direction pushes sideways too; the dash ignores the constant-fall bit.
    CreaturesMove_G* m = Mover();
    m->GetDownVec() = Vec3f(0.6f, -0.8f, 0.0f);
    m->EventFlagsHigh = TOOL_EVENT_HIGH_CONSTANT_FALL;
    m->DashRunForce = Vec3f(0, 0, 1);
    Param(109, 1.0f);
    PST_TOOLS_UpdateDashSpeed(m, Dt, false);
    EXPECT_FLOAT_EQ(m->TotalSpeed.x, 0.6f * 9.0f * Dt);
    EXPECT_FLOAT_EQ(m->TotalSpeed.y, -0.8f * 9.0f * Dt);
    // The tool's own floor is -10: the normalised speed of ForceHSpeed shows it.
    m->TotalSpeed = Vec3f(0, -4.0f, 0);
    m->GetDownVec() = Vec3f(0, -1, 0);
    PST_TOOLS_ForceHSpeed(m, 1.0f, Vec3f(1, 5, 2), true);
    EXPECT_FLOAT_EQ(m->TotalSpeed.y, -4.0f);
    EXPECT_FLOAT_EQ(m->NormalizedTotalSpeed.y, -10.0f / 3.0f);
    EXPECT_FLOAT_EQ(m->TotalSpeed.x, 1.0f);
    EXPECT_FLOAT_EQ(m->TotalSpeed.z, 2.0f);
    EXPECT_FLOAT_EQ(m->WatchTotalSpeed.x, -1.0f);
    EXPECT_EQ(m->RunForce, VEC3F_NULL);
}

// Water: gravity below the float depth; deeper, buoyancy then a damping that never overshoots 0.
TEST_F(StateToolsSpeedTest, WaterBuoyancyAndDamping) {
    Param(103, 9.0f);
    Param(TOOL_PARAM_FLOAT_DEPTH, 0.2f);
    Param(TOOL_PARAM_BUOYANCY, 10.0f);
    const struct {
        const char* Name;
        u32 Ground;
        f32 Depth, Damping, Dt, Vy, Want;
    } cases[] = {
        {"shallow water: gravity", TOOL_GROUND_KIND_WATER, 0.1f, 2.0f, Dt, 0.0f, -9.0f * Dt},
        {"other surface: gravity", 0xC0000, 1.0f, 2.0f, Dt, 0.0f, -9.0f * Dt},
        // e = 0.3: v = -1 + 0.02 * 0.3 * 10 = -0.94; a = 0.5, r = 60.606..., k1 = 0.303..., k = 0.4224...
        {"deep water: damped", TOOL_GROUND_KIND_WATER, 0.5f, 2.0f, Dt, -1.0f,
         -0.94f + (0.0f - -0.94f) * (Dt * (2.0f / 0.033f) * 0.5f * (1.0f - 0.5f * Dt * (2.0f / 0.033f) * 0.5f))},
        {"long frame: k capped, exactly 0", TOOL_GROUND_KIND_WATER, 0.5f, 50.0f, 0.1f, -1.0f, 0.0f},
        {"damping 1: no damping", TOOL_GROUND_KIND_WATER, 0.5f, 1.0f, Dt, -1.0f, -0.94f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Param(TOOL_PARAM_WATER_DAMPING, c.Damping);
        CreaturesMove_G* m = Mover();
        m->GroundFlags = c.Ground;
        m->DepthValue = c.Depth;
        m->TotalSpeed = m->EffectiveSpeed = Vec3f(0, c.Vy, 0);
        PST_TOOLS_UpdateWalkSpeed(m, c.Dt, 1.0f, false);
        EXPECT_NEAR(m->TotalSpeed.y, c.Want, 1e-6f);
        EXPECT_EQ(GetToolFaults(m), 0u);
    }
}

// A damping below 1 (0 divides by zero, below 1 amplifies) counts as 1, reported once per creature.
TEST_F(StateToolsSpeedTest, WaterDampingBelowOneCountsAsOne) {
    Param(TOOL_PARAM_FLOAT_DEPTH, 0.2f);
    Param(TOOL_PARAM_BUOYANCY, 10.0f);
    for (f32 p : {0.0f, 0.5f, -3.0f, NAN}) {
        SCOPED_TRACE(p);
        Param(TOOL_PARAM_WATER_DAMPING, p);
        CreaturesMove_G* m = Mover();
        m->GroundFlags = TOOL_GROUND_KIND_WATER;
        m->DepthValue = 0.5f;
        for (s32 i = 0; i < 2; ++i) {
            m->TotalSpeed = m->EffectiveSpeed = Vec3f(0, -1.0f, 0);
            PST_TOOLS_UpdateWalkSpeed(m, Dt, 1.0f, false);
            EXPECT_FLOAT_EQ(m->TotalSpeed.y, -0.94f);
            EXPECT_EQ(GetToolFaults(m), TOOL_FAULT_WATER_DAMPING);
        }
    }
}

// During a cutscene a player keeps moving only when its level entry has kind 2 or 3.
TEST_F(StateToolsSpeedTest, CutsceneFreezesThePlayerUnlessKindTwoOrThree) {
    gCommandHooks.IsPlayingRtc = [] { return g_SpeedRtcPlaying; };
    gStateToolHooks.GetPlayingRtcKind = [](s32& kind) {
        kind = g_SpeedRtcKind;
        return g_SpeedRtcKind >= 0;
    };
    const struct {
        const char* Name;
        bool Player, Playing;
        s32 Kind;
        bool Moves;
    } cases[] = {
        {"no cutscene", true, false, 5, true},  {"kind 2", true, true, 2, true},
        {"kind 3", true, true, 3, true},        {"kind 1", true, true, 1, false},
        {"missing entry", true, true, -1, false}, {"non-player", false, true, 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        g_SpeedRtcPlaying = c.Playing;
        g_SpeedRtcKind = c.Kind;
        for (bool dash : {false, true}) {
            CreaturesMove_G* m = Mover(c.Player);
            Param(109, 1.0f);
            Contact(m, true);
            m->RunForce = m->DashRunForce = Vec3f(1, 0, 0);
            if (dash) PST_TOOLS_UpdateDashSpeed(m, Dt, false);
            else PST_TOOLS_UpdateWalkSpeed(m, Dt, 1.0f, false);
            EXPECT_FLOAT_EQ(m->TotalSpeed.x, c.Moves ? 3.0f : 0.0f) << dash;
        }
    }
    g_SpeedRtcPlaying = false;
}

// The dash runs at full dash speed along its direction, straight ahead without one, and stops
// every creature below a third of it.
TEST_F(StateToolsSpeedTest, DashDirectionAndThirdRule) {
    Param(109, 2.0f);  // dash speed 6
    CreaturesMove_G* m = Mover();
    Contact(m, true);
    m->FastNode->SetRotation(Quat(VEC3F_FRONT, Vec3f(1, 0, 0)));
    m->FastNode->Changed();
    m->FastNode->Update();
    m->DashRunForce = Vec3f(0.05f, 0, 0);
    PST_TOOLS_UpdateDashSpeed(m, Dt, false);
    const Vec3f ahead = m->FastNode->GetRotation() * VEC3F_FRONT;
    EXPECT_NEAR(m->TotalSpeed.x, ahead.x * 6.0f, 1e-5f);
    EXPECT_NEAR(m->TotalSpeed.z, ahead.z * 6.0f, 1e-5f);
    m->DashRunForce = Vec3f(0, 0, -0.5f);
    PST_TOOLS_UpdateDashSpeed(m, Dt, false);
    EXPECT_FLOAT_EQ(m->TotalSpeed.z, -6.0f);
    EXPECT_FLOAT_EQ(m->NormalizedTotalSpeed.z, -1.0f);
    // A dash speed of 0 gives a null normalised speed, not a division by zero.
    Param(109, 0.0f);
    PST_TOOLS_UpdateDashSpeed(m, Dt, false);
    EXPECT_EQ(m->TotalSpeed, VEC3F_NULL);
    EXPECT_EQ(m->NormalizedTotalSpeed, VEC3F_NULL);
    m->RunSpeed = 0.0f;
    PST_TOOLS_UpdateWalkSpeed(m, Dt, 1.0f, false);
    EXPECT_EQ(m->NormalizedTotalSpeed, VEC3F_NULL);
}

// The jump: run force when H is null, H otherwise; the third rule only for players; no freeze.
TEST_F(StateToolsSpeedTest, JumpSpeedChoosesHorizontalAndWatchesBackward) {
    Param(103, 10.0f);
    gCommandHooks.IsPlayingRtc = [] { return true; };
    for (bool player : {false, true}) {
        SCOPED_TRACE(player);
        CreaturesMove_G* m = Mover(player);
        m->RunForce = Vec3f(0.2f, 0, 0);
        m->TotalSpeed = Vec3f(0, -1.0f, 0);
        m->EffectiveSpeed = Vec3f(0, -2.0f, 0);
        PST_TOOLS_UpdateJumpSpeed(m, Dt, VEC3F_NULL, true);
        EXPECT_FLOAT_EQ(m->TotalSpeed.x, player ? 0.0f : 0.6f);
        EXPECT_FLOAT_EQ(m->TotalSpeed.y, -2.0f - 10.0f * Dt);
        // Watched backward: the horizontal part points against the speed.
        m->TotalSpeed = m->EffectiveSpeed = VEC3F_NULL;
        m->WatchTotalSpeed = VEC3F_NULL;
        PST_TOOLS_UpdateJumpSpeed(m, Dt, Vec3f(2.0f, 0, 0), true);
        EXPECT_FLOAT_EQ(m->TotalSpeed.x, 2.0f);
        EXPECT_LT(m->WatchTotalSpeed.x, 0.0f);
        PST_TOOLS_UpdateJumpSpeed(m, Dt, Vec3f(0, 0, 2.0f), false);
        EXPECT_FLOAT_EQ(m->TotalSpeed.z, 2.0f);
        EXPECT_GT(m->WatchTotalSpeed.z, 0.0f);
    }
}

TEST_F(StateToolsSpeedTest, ResetsAndNormalStateSetUp) {
    Param(103, 10.0f);
    CreaturesMove_G* m = Mover();
    m->TotalSpeed = Vec3f(2, 1, 3);
    m->EffectiveSpeed = Vec3f(0, 5, 0);
    m->RunForce = Vec3f(1, 0, 1);
    PST_TOOLS_ResetHSpeed(m, Dt);
    EXPECT_FLOAT_EQ(m->TotalSpeed.x, 0.0f);
    EXPECT_FLOAT_EQ(m->TotalSpeed.z, 0.0f);
    EXPECT_FLOAT_EQ(m->TotalSpeed.y, 1.0f - 10.0f * Dt);  // gravity still acts
    EXPECT_EQ(m->RunForce, VEC3F_NULL);
    m->TotalSpeed = Vec3f(2, 1, 3);
    m->RunForce = Vec3f(1, 0, 1);
    m->WatchTotalSpeed = Vec3f(7, 7, 7);
    PST_TOOLS_ResetSpeed(m);
    EXPECT_EQ(m->TotalSpeed, VEC3F_NULL);
    EXPECT_EQ(m->RunForce, VEC3F_NULL);
    EXPECT_EQ(m->WatchTotalSpeed, Vec3f(7, 7, 7));  // nothing more
    m->LandingAnim = 12;
    const u64 before = m->Flags;
    PST_TOOLS_InitNormalState(m);
    EXPECT_EQ(m->Flags, before | (0x80ull << 32));
    EXPECT_EQ(m->LandingAnim, 0);
}

// The prediction is the closed form; a null time constant predicts no motion.
TEST_F(StateToolsSpeedTest, JumpPositionsFollowTheClosedForm) {
    CreaturesMove_G* m = Mover();
    m->FastNode->SetTranslation(Vec3f(1, 2, 3));
    m->FastNode->Changed();
    m->FastNode->Update();
    m->TotalSpeed = Vec3f(0, 4.0f, 0);
    m->RunForce = Vec3f(0.6f, 0, -0.8f);
    const f32 k = 0.5f, g = 9.0f, b = 3.0f, e = 0.2f;
    m->DynJumpWork[0] = k;
    m->DynJumpWork[1] = g;
    m->DynJumpWork[2] = b;
    m->DynJumpWork[3] = e;
    Vec3f out[4];
    PST_TOOLS_GetNextJumpPositions(m, 4, out, 0.1f, 0.25f);
    for (s32 i = 0; i < 4; ++i) {
        const double t = 0.1 + 0.25 * i;
        const double d = (b / 0.1) * (1 - std::exp(-0.1 * (e + t) / k)) - (b / 0.1) * (1 - std::exp(-0.1 * e / k));
        EXPECT_NEAR(out[i].x, 1 + 0.6 * d, 1e-4) << i;
        EXPECT_NEAR(out[i].y, 2 + 4 * t - 0.5 * g * t * t, 1e-4) << i;
        EXPECT_NEAR(out[i].z, 3 - 0.8 * d, 1e-4) << i;
    }
    for (f32 bad : {0.0f, 1e-7f, -1.0f, NAN}) {
        m->DynJumpWork[0] = bad;
        PST_TOOLS_GetNextJumpPositions(m, 4, out, 0.1f, 0.25f);
        for (const Vec3f& p : out) EXPECT_EQ(p, Vec3f(1, 2, 3)) << bad;
    }
}

// The magnet: the bumper first, then the carriable object; within range, outside the dead radius.
TEST_F(StateToolsSpeedTest, MagnetPullsTowardBumperThenCarriable) {
    Param(TOOL_PARAM_MAGNET_PULL, 0.5f);
    Param(TOOL_PARAM_MAGNET_RANGE, 10.0f);  // 7 at height 0.7
    Param(TOOL_PARAM_MAGNET_DEAD, 1.0f);    // 0.7
    gStateToolHooks.GetNearestBumper = [](const Vec3f&) { return g_SpeedHasBumper ? SpeedBumper : nullptr; };
    gStateToolHooks.GetBumperMagnetPos = [](IT_Bumper* b, Vec3f& p) {
        p = g_SpeedBumperAt;
        return b == SpeedBumper;
    };
    gStateToolHooks.GetNearestCarryingMagnet = [](const Vec3f&, Vec3f& p) {
        ++g_SpeedCarryAsked;
        p = g_SpeedCarryAt;
        return g_SpeedHasCarry;
    };
    const struct {
        const char* Name;
        bool Bumper, Carry;
        Vec3f BumperAt, CarryAt;
        f32 WantX, WantZ;
        s32 CarryAsked;
    } cases[] = {
        {"bumper pulls", true, true, {2, 0, 0}, {0, 0, 3}, 2 * 0.5f / Dt, 0, 0},
        {"bumper out of range: carriable", true, true, {8, 0, 0}, {0, 0, 3}, 0, 3 * 0.5f / Dt, 1},
        {"bumper within the dead radius, above", true, false, {0.5f, 3, 0}, {}, 0, 0, 1},
        {"no bumper: carriable", false, true, {}, {0, 1, -4}, 0, -4 * 0.5f / Dt, 1},
        {"nothing", false, false, {}, {}, 0, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        g_SpeedHasBumper = c.Bumper;
        g_SpeedHasCarry = c.Carry;
        g_SpeedBumperAt = c.BumperAt;
        g_SpeedCarryAt = c.CarryAt;
        g_SpeedCarryAsked = 0;
        CreaturesMove_G* m = Mover();
        EXPECT_EQ(PST_TOOLS_CheckMagnet(m, Dt), 0);
        EXPECT_NEAR(m->TotalSpeed.x, c.WantX, 1e-3f);
        EXPECT_NEAR(m->TotalSpeed.z, c.WantZ, 1e-3f);
        EXPECT_FLOAT_EQ(m->TotalSpeed.y, 0.0f);
        EXPECT_EQ(g_SpeedCarryAsked, c.CarryAsked);
    }
    // A frame time of 0 would divide the pull by zero: no pull.
    g_SpeedHasBumper = true;
    g_SpeedBumperAt = Vec3f(2, 0, 0);
    CreaturesMove_G* m = Mover();
    PST_TOOLS_CheckMagnet(m, 0.0f);
    EXPECT_EQ(m->TotalSpeed, VEC3F_NULL);
}

TEST_F(StateToolsSpeedTest, JumpAndDashButtons) {
    PCommand_Z pad;
    CreaturesMove_G* enemy = Mover(false);
    CreaturesMove_G* player = Mover(true);
    // Creatures_G has no jump; Player_G may.
    pad.Button(1).Pressed = 1;
    EXPECT_FALSE(PST_DoesJump(enemy, pad));
    EXPECT_EQ(PST_DoesJump(player, pad), player->FastAgent->HasJump());
    pad.Button(1).Pressed = 0;
    EXPECT_FALSE(PST_DoesJump(player, pad));
    const struct {
        const char* Name;
        bool Down;
        Vec3f Stick;
        bool Want;
    } cases[] = {
        {"held, full stick", true, {0, 0, 1}, true},
        {"held, stick 0.9", true, {0.9f, 0, 0}, true},
        {"held, stick 0.89", true, {0.89f, 0, 0}, false},
        {"not held", false, {0, 0, 1}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        pad.Button(3).Down = c.Down;
        pad.Stick = c.Stick;
        EXPECT_EQ(PST_DoesDash(player, pad), c.Want && player->FastAgent->HasDash());
        EXPECT_FALSE(PST_DoesDash(enemy, pad));
    }
    // A player carrying an object does not dash.
    pad.Button(3).Down = 1;
    pad.Stick = Vec3f(0, 0, 1);
    ObjectThrow_ZHdl carried(gData.ClassMgr->NewObject("ObjectThrow_Z"));
    player->SetCarrying(carried);
    ASSERT_TRUE(player->GetCarrying().IsValid());
    EXPECT_FALSE(PST_DoesDash(player, pad));
    player->SetCarrying(ObjectThrow_ZHdl());
}
