// The demo level's kitchen door in the running program, in this process (ReactiveRun.h), on the
// demo level's own start-up (DEMO.VSC): the hero walks from his plot back past the missions' row
// into the back right corner, onto the doormat, and the kitchen KD comes up with him on its plot:
// the trace's volume line "CHANGELEVEL" of the door KD_WORLD, the current level KD_WORLD, and the screen a
// second after he stands there the kitchen's as the kitchen started directly shows it (KITCHEN.VSC,
// "PlayLevel KD P_KAVO"), far from the demo level's last picture.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "Game/Characters/Player_G.h"
#include "Game/Framework/ScriptManager_G.h"
#include "Game/Framework/Trace_G.h"
#include "Game/Interface/InGamePlayer_G.h"
#include "Game/Services/LevelData_G.h"
#include "Platform/OS/OSHost.h"
#include "Tests/Support/CapturedFrame.h"
#include "Tests/Support/ProgramRun.h"
#include "Tests/Support/ReactiveRun.h"
#include "Tests/Support/TraceRead.h"

namespace {

std::vector<std::string> gKdDoorVolumes;
void KdDoorTrace(const char* line) {
    const std::string s(line);
    // The volumes walked through (the timed run's marker turning on and off is none).
    if (s.find(" VOLUME ") != std::string::npos && s.find(" VOLUME MARKER") == std::string::npos)
        gKdDoorVolumes.push_back(s.substr(s.find(" VOLUME ") + 8));
}

// The level being played's name ("" before one is).
std::string KdDoorLevel() {
    ScriptManager_G* scripts = ScriptManager_G::Get();
    LevelData_GHdl level = scripts ? scripts->GetCurrentLevelData() : LevelData_GHdl();
    const LevelData_G* data = static_cast<const LevelData_G*>(level.GetPtr());
    return data ? std::string(static_cast<const char*>(data->LevelName)) : std::string();
}

bool KdDoorHeroAt(Vec3f& at) {
    Player_G* hero = Player_G::GetIndAgent(0);
    CreaturesMove_G* move = hero ? hero->GetCreatureMove() : nullptr;
    if (!move) return false;
    at = move->GetPos(0);
    return true;
}

// The stick towards the floor point (x, z) as the camera shows it.
std::string KdDoorSteer(f32 x, f32 z) {
    Player_G* hero = Player_G::GetIndAgent(0);
    auto* hud = hero ? dynamic_cast<InGamePlayer_G*>(hero->GetHud()) : nullptr;
    Vec3f at;
    if (!hud || !KdDoorHeroAt(at)) return ".\n";
    const f32 dx = x - at.x, dz = z - at.z, d = std::sqrt(dx * dx + dz * dz);
    if (d < 1e-3f) return ".\n";
    f32 x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    if (!hud->HudProjectMain(at, x0, y0)) return ".\n";
    // A point half a metre on towards the goal, or (when that one falls off the screen's bottom,
    // the camera close behind) half a metre away from it, the way then reversed.
    f32 sign = 1.0f;
    if (!hud->HudProjectMain(Vec3f(at.x + 0.5f * dx / d, at.y, at.z + 0.5f * dz / d), x1, y1)) {
        sign = -1.0f;
        if (!hud->HudProjectMain(Vec3f(at.x - 0.5f * dx / d, at.y, at.z - 0.5f * dz / d), x1, y1)) return ".\n";
    }
    const f32 sx = sign * (x1 - x0), sy = sign * (y0 - y1), n = std::sqrt(sx * sx + sy * sy);
    if (n < 1e-6f) return ".\n";
    char line[64];
    std::snprintf(line, sizeof line, "stick=%.3f,%.3f\n", double(sx / n), double(sy / n));
    return line;
}

// The mean distance of two pictures' 16 x 12 block means (0 to 255), -1 when either is missing.
double KdDoorDistance(const capframe::Picture& a, const capframe::Picture& b) {
    if (!a.Ok || !b.Ok || a.W != b.W || a.H != b.H) return -1.0;
    double sum = 0;
    for (uint32_t by = 0; by < 12; ++by)
        for (uint32_t bx = 0; bx < 16; ++bx)
            for (int c = 0; c < 3; ++c) {
                double ma = 0, mb = 0, n = 0;
                for (uint32_t y = by * a.H / 12; y < (by + 1) * a.H / 12; ++y)
                    for (uint32_t x = bx * a.W / 16; x < (bx + 1) * a.W / 16; ++x) ma += a.At(x, y)[c], mb += b.At(x, y)[c], ++n;
                sum += std::fabs(ma - mb) / (n > 0 ? n : 1);
            }
    return sum / (16 * 12 * 3);
}

// Frames from the hero's first frame standing in the kitchen to the captured one.
constexpr long kKdDoorSettle = 60;

}  // namespace

TEST(DemoKitchenDoorRun, WalkingOntoTheDoormatInTheBackCornerTakesTheHeroToTheKitchen) {
    std::string demo;
    ASSERT_TRUE(progrun::ReadText(progrun::DemoLevelScriptPath(), demo));
    progrun::DiscCopy disc("kitchen_door", demo);
    // His way: back past the missions' row (its volumes end at z = -7, the pit begins at x = 2),
    // along the back to the corner, onto the mat at (8, -9.2).
    static const f32 kWay[3][2] = {{0.6f, -7.45f}, {8.0f, -7.45f}, {8.0f, -9.2f}};
    size_t leg = 0;
    long inKitchen = -1;
    capframe::Picture lastDemo, kitchen;
    Vec3f arrived;
    std::vector<std::string> levels;
    gKdDoorVolumes.clear();
    gFrameTraceSink = &KdDoorTrace;
    std::string error;
    reactiverun::Run(disc.root, 1400, [&](uint32_t frame) -> std::string {
        const std::string level = KdDoorLevel();
        if (levels.empty() || levels.back() != level) levels.push_back(level);
        Vec3f at;
        const bool hero = KdDoorHeroAt(at);
        if (level == "KD_WORLD") {
            if (inKitchen < 0 && hero) inKitchen = long(frame);
            if (inKitchen >= 0 && long(frame) == inKitchen + kKdDoorSettle) {
                kitchen = capframe::OnScreen();
                arrived = at;
            }
            if (inKitchen >= 0 && long(frame) > inKitchen + kKdDoorSettle) OSHostPressPower();
            return ".\n";
        }
        if (level != "DEMO_WORLD" || !hero || frame < 100) return ".\n";
        if (leg < 3 && std::hypot(at.x - kWay[leg][0], at.z - kWay[leg][1]) < (leg == 2 ? 0.1f : 0.3f)) ++leg;
        if (leg >= 3) return ".\n";
        if (frame % 10 == 0) lastDemo = capframe::OnScreen();
        return KdDoorSteer(kWay[leg][0], kWay[leg][1]);
    }, error);
    gFrameTraceSink = nullptr;
    ASSERT_TRUE(error.empty()) << error;
    std::string seen;
    for (const std::string& v : gKdDoorVolumes) seen += v + "\n";
    // The volumes he went through: only the kitchen door's (the missions' row, the pit, the right
    // wall's zones are off his way), then the kitchen.
    ASSERT_EQ(gKdDoorVolumes.size(), 1u) << seen;
    EXPECT_EQ(gKdDoorVolumes[0], "CHANGELEVEL " + traceread::NodeId("KD_WORLD"));
    ASSERT_GE(levels.size(), 2u);
    EXPECT_EQ(levels[levels.size() - 2], "DEMO_WORLD");
    EXPECT_EQ(levels.back(), "KD_WORLD");
    ASSERT_GT(inKitchen, 0) << "the hero stands in the kitchen";
    ASSERT_TRUE(kitchen.Ok && lastDemo.Ok);
    EXPECT_NEAR(arrived.x, 0.0f, 0.3f) << "on the kitchen's plot";
    EXPECT_NEAR(arrived.z, -4.0f, 0.3f);

    // The kitchen started directly, the same time after the hero first stands in it.
    std::string kd;
    ASSERT_TRUE(progrun::ReadText(progrun::DemoDisc() + "/KITCHEN.VSC", kd));
    progrun::DiscCopy direct("kitchen_direct", kd);
    long directIn = -1;
    capframe::Picture reference;
    Vec3f plot;
    reactiverun::Run(direct.root, 900, [&](uint32_t frame) -> std::string {
        Vec3f at;
        if (KdDoorLevel() != "KD_WORLD" || !KdDoorHeroAt(at)) return ".\n";
        if (directIn < 0) directIn = long(frame);
        if (long(frame) == directIn + kKdDoorSettle) {
            reference = capframe::OnScreen();
            plot = at;
            OSHostPressPower();
        }
        return ".\n";
    }, error);
    ASSERT_TRUE(error.empty()) << error;
    ASSERT_TRUE(reference.Ok);
    // On the kitchen's plot (0, 0, -4), as the kitchen's own start puts him.
    EXPECT_NEAR(plot.x, 0.0f, 0.3f);
    EXPECT_NEAR(plot.z, -4.0f, 0.3f);
    const double same = KdDoorDistance(kitchen, reference), apart = KdDoorDistance(kitchen, lastDemo);
    EXPECT_GE(same, 0.0);
    EXPECT_LT(same, 3.0) << "the kitchen as its own start shows it";
    EXPECT_GT(apart, 25.0) << "not the demo level";
}
