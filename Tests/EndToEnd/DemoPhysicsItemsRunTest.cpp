// The demo level's physics items in the running program (Data/levels/demo/physics.scene): the hero
// runs ahead from his plot, turns right onto the lane at z = -3.4 and runs along it; he pushes the
// ball ahead of him, the ball rolls along his way into the bursting crate, which bursts (its effect,
// its bits in its place, a blast) and throws the pile's top crate off the pile, and rolls on into
// the lane's hollow, where it rests; a few seconds later no item moves any more, and once the hero
// has walked back out of their sight the crates and the bits fall asleep while the ball, which
// never sleeps, stays awake alone in its island. Headless, on the virtual clock, from an input
// script, read from the frame trace's item lines (the physics items' PUSHED, MOVED, EXPLODED,
// REPLACED, ASLEEP, WOKEN) and from its captured sound: the ball's rolling loop while it rolls, the
// crates' knock when the blast throws them down (their classes' sounds, tones packed into the
// level); the same run writes the same trace and the same sound again. The same walk played in
// this process ends with the bodies and their islands looked at directly; drawn, its frames show
// the ball and the burst, and a second drawn run gives the same frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Engine/Core/Globals_Z.h"
#include "Engine/Core/Name_Z.h"
#include "Engine/Runtime/Games/GameManager_Z.h"
#include "Engine/Runtime/Games/Game_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Engine/World/World_Z.h"
#include "Game/Physics/IT_DYNBASE_G.h"
#include "Game/Physics/PhysicGroup_G.h"
#include "Game/Physics/PhysicObj_G.h"
#include "Game/Physics/PhysicWorld_G.h"
#include "Platform/GX/GXHost.h"
#include "Tests/Support/CapturedAudio.h"
#include "Tests/Support/CapturedFrame.h"
#include "Tests/Support/ProgramRun.h"
#include "Tests/Support/ReactiveRun.h"
#include "Tests/Support/TempDir.h"
#include "Tests/Support/TraceRead.h"

namespace {
std::string PhysNodeId(const char* name) {
    char text[16];
    std::snprintf(text, sizeof text, "#%08X", static_cast<unsigned>(Name_Z(name).ID));
    return text;
}

// The first and the last event of that kind on the node; null when none.
const traceread::ItemEvent* PhysFirst(const traceread::Trace& t, const std::string& event, const char* node) {
    for (const traceread::ItemEvent& e : t.Items)
        if (e.Event == event && e.Node == PhysNodeId(node)) return &e;
    return nullptr;
}
const traceread::ItemEvent* PhysLast(const traceread::Trace& t, const std::string& event, const char* node) {
    const traceread::ItemEvent* last = nullptr;
    for (const traceread::ItemEvent& e : t.Items)
        if (e.Event == event && e.Node == PhysNodeId(node)) last = &e;
    return last;
}

// The crates' knock and the ball's rolling loop (Data/CMakeLists.txt, the physics items' sounds).
constexpr double kKnockHz = 1600.0;
constexpr double kRollHz = 2400.0;
// Samples of one frame (50 frames a second).
constexpr double kPhysFrameSamples = 32000.0 / 50.0;

// The frames in which the tone sounds: over the frame's samples, far above silence and well above
// a frequency of no sound of the level.
std::vector<unsigned> PhysToneFrames(const std::vector<int16_t>& left, double hz) {
    std::vector<unsigned> frames;
    for (unsigned f = 0; (f + 1) * kPhysFrameSamples < left.size(); ++f) {
        const size_t from = size_t(f * kPhysFrameSamples), to = size_t((f + 1) * kPhysFrameSamples);
        const double p = capaudio::Power(left, hz, from, to);
        if (p > 1000.0 && p > 20.0 * capaudio::Power(left, 1100.0, from, to)) frames.push_back(f);
    }
    return frames;
}

// Standing while the level comes up, ahead to z = -3.4, a right turn onto the lane, along it to
// where the pile stood, a rest, back along the lane and off it toward his plot (more than 5 m from
// every crate, his camera facing away from them), then standing.
constexpr const char* kPhysWalk = "60*.\n94*stick=0,1\n25*stick=1,0\n250*stick=0,1\n60*.\n220*stick=0,-1\n.\n";
constexpr unsigned kPhysFrames = 1050;

std::string PlayPhysicsScript(const std::filesystem::path& disc, const std::string& dir) {
    const std::string in = dir + "/input.txt", trace = dir + "/trace.txt", capture = dir + "/capture";
    EXPECT_TRUE(progrun::WriteText(in, kPhysWalk));
    const progrun::ProgramRun run = progrun::Run("--headless --no-raster --frames " + std::to_string(kPhysFrames) + " --disc " +
                                                     disc.string() + " --input " + in + " --trace " + trace +
                                                     " --capture " + capture + " --capture-audio",
                                                 180);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err.find("Error:"), std::string::npos) << run.err;
    return trace;
}
}  // namespace

TEST(DemoPhysicsItemsRun, TheHeroPushesTheBallIntoTheCrateWhichBurstsAndTopplesThePileAndTheRunRepeats) {
    progrun::DiscCopy disc("demo_physics", progrun::kDemoHeroStartUp);
    TempDir first, second;
    const traceread::Trace t = traceread::ReadFile(PlayPhysicsScript(disc.root, first.Path()));
    ASSERT_TRUE(t.Ok()) << t.Error;

    // The hero runs along the lane (z = -3.4) and the ball, pushed, rolls ahead of him along it.
    const traceread::ItemEvent* pushed = PhysFirst(t, "PUSHED", "BALL");
    ASSERT_NE(pushed, nullptr);
    const traceread::Line* along = t.At(pushed->Frame);
    ASSERT_NE(along, nullptr);
    EXPECT_EQ(along->State, "RUN");
    EXPECT_NEAR(along->Z, -3.4, 0.1);
    EXPECT_LT(along->X, pushed->X);
    EXPECT_NEAR(pushed->X, 4.6, 0.01);
    const traceread::ItemEvent* burst = PhysFirst(t, "EXPLODED", "CRATE_BURST");
    ASSERT_NE(burst, nullptr);
    const traceread::ItemEvent* reached = nullptr;  // the ball's last move before the burst
    for (const traceread::ItemEvent& e : t.Items)
        if (e.Event == "MOVED" && e.Node == PhysNodeId("BALL") && e.Frame < burst->Frame) reached = &e;
    ASSERT_NE(reached, nullptr);
    EXPECT_GT(reached->X, 5.1);
    EXPECT_NEAR(reached->Z, -3.4, 0.1);

    // The ball reaches the crate, which bursts where it stood and leaves its bits in its place.
    EXPECT_NEAR(burst->X, 5.6, 0.05);
    EXPECT_EQ(PhysLast(t, "EXPLODED", "CRATE_BURST"), burst);  // once
    const traceread::ItemEvent* bits = PhysFirst(t, "REPLACED", "IT_CRATE_BITS");
    ASSERT_NE(bits, nullptr);
    EXPECT_EQ(bits->Frame, burst->Frame);
    EXPECT_NEAR(bits->X, burst->X, 0.01);
    // Nothing else bursts.
    size_t bursts = 0;
    for (const traceread::ItemEvent& e : t.Items) bursts += e.Event == "EXPLODED";
    EXPECT_EQ(bursts, 1u);

    // The blast topples the pile: its top crate, still before the burst, falls off the two below
    // (their far faces at x 7.1), away from the blast, to the floor.
    for (const traceread::ItemEvent& e : t.Items) {
        if (e.Node == PhysNodeId("CRATE_PILE_3") && e.Event == "MOVED") {
            EXPECT_GE(e.Frame, burst->Frame);
        }
    }
    const traceread::ItemEvent* fallen = PhysLast(t, "MOVED", "CRATE_PILE_3");
    ASSERT_NE(fallen, nullptr);
    EXPECT_LT(fallen->Y, 0.15);
    EXPECT_GT(fallen->X, 7.1);

    // The ball rolls on through the crate's place into the lane's hollow (x 5.9 to 6.4, its floor
    // 0.15 under the lane's): its last move of a fifth of a metre ends there, lower than on the
    // lane (its node at its centre, 0.12 over the floor under it).
    const traceread::ItemEvent* rolled = PhysLast(t, "MOVED", "BALL");
    ASSERT_NE(rolled, nullptr);
    EXPECT_GT(rolled->Frame, burst->Frame);
    EXPECT_GT(rolled->X, 5.9);
    EXPECT_LT(rolled->X, 6.4);
    EXPECT_LT(rolled->Y, 0.125 - 0.03);
    EXPECT_NEAR(rolled->Z, -3.4, 0.1);

    // A few seconds later nothing moves any more.
    unsigned lastMoved = 0;
    for (const traceread::ItemEvent& e : t.Items) {
        if (e.Event == "MOVED") {
            EXPECT_LT(e.Frame, kPhysFrames - 500) << e.Node;
            lastMoved = std::max(lastMoved, e.Frame);
        }
    }
    // Once the hero is gone, the crates and the bits fall asleep and stay so; the ball never does.
    for (const char* crate : {"CRATE_PILE_1", "CRATE_PILE_2", "CRATE_PILE_3", "CRATE_BURST", "IT_CRATE_BITS"}) {
        const traceread::ItemEvent* asleep = PhysLast(t, "ASLEEP", crate);
        ASSERT_NE(asleep, nullptr) << crate;
        EXPECT_GT(asleep->Frame, burst->Frame) << crate;
        EXPECT_LT(asleep->Frame, kPhysFrames - 50) << crate;
        const traceread::ItemEvent* woken = PhysLast(t, "WOKEN", crate);
        if (woken) {
            EXPECT_LT(woken->Frame, asleep->Frame) << crate;
        }
    }
    EXPECT_EQ(PhysFirst(t, "ASLEEP", "BALL"), nullptr);

    // The sound: the crates' knock (their class's impact sound) is silent until the burst, first
    // sounds within a second after it as the blast throws the crates about and the top one lands,
    // for at least its quarter of a second, and is silent again within two seconds after the last
    // move of a fifth of a metre, to the end.
    const std::vector<int16_t> left = capaudio::ReadLeft(first.Path() + "/capture/audio.wav");
    ASSERT_GE(left.size(), size_t((kPhysFrames - 10) * kPhysFrameSamples));
    const std::vector<unsigned> knocks = PhysToneFrames(left, kKnockHz);
    ASSERT_FALSE(knocks.empty());
    EXPECT_GT(knocks.front(), burst->Frame);
    EXPECT_LE(knocks.front(), burst->Frame + 50);
    EXPECT_GE(knocks.size(), 12u);
    EXPECT_GE(knocks.back(), fallen->Frame);
    EXPECT_LE(knocks.back(), lastMoved + 100);

    // The ball's rolling loop: silent until the push, sounding from the push (within a few frames)
    // while the ball rolls on the floor (not while it is off it: its hop at the push, its drop into
    // the hollow), through the burst and on to the hollow, and silent while the ball rests there,
    // the last six seconds of the run (the hero passing by it on his way back turns it a while).
    const std::vector<unsigned> rolls = PhysToneFrames(left, kRollHz);
    ASSERT_FALSE(rolls.empty());
    EXPECT_GE(rolls.front(), pushed->Frame);
    EXPECT_LE(rolls.front(), pushed->Frame + 3);
    EXPECT_TRUE(std::find(rolls.begin(), rolls.end(), burst->Frame) != rolls.end());
    const long rolling = std::count_if(rolls.begin(), rolls.end(), [&](unsigned f) { return f >= burst->Frame && f <= rolled->Frame; });
    EXPECT_GE(rolling, 15);
    EXPECT_GE(rolls.size(), 40u);
    EXPECT_LT(rolls.back(), kPhysFrames - 300);

    // The same run writes the same trace and the same sound.
    std::string once, again;
    ASSERT_TRUE(progrun::ReadText(first.Path() + "/trace.txt", once));
    ASSERT_TRUE(progrun::ReadText(PlayPhysicsScript(disc.root, second.Path()), again));
    EXPECT_EQ(again, once);
    EXPECT_TRUE(capaudio::ReadLeft(second.Path() + "/capture/audio.wav") == left);
}

namespace {
// One physics item as the game holds it at the end of the run played in this process.
struct PhysItemSeen {
    bool Found = false;
    Vec3f At{0, 0, 0};
    bool Asleep = false, NeverSleep = false, IslandAsleep = false;
    u32 IslandBodies = 0;
};

PhysItemSeen PhysLookAt(IT_DYNBASE_G* agent, PhysicWorld_G* world) {
    PhysItemSeen seen;
    PhysicObj_G* body = agent ? agent->GetBody() : nullptr;
    Node_Z* node = body ? body->GetNodePtr() : nullptr;
    if (!node || !world) return seen;
    seen.Found = true;
    seen.At = node->GetWorldTranslation();
    seen.Asleep = body->Asleep != 0;
    seen.NeverSleep = body->NeverSleep != 0;
    if (const PWorldGroup* island = world->GetGroups().Get(static_cast<u16>(body->GroupIndex))) {
        seen.IslandAsleep = island->Sleeping != 0;
        seen.IslandBodies = island->Objects.GetCount();
    }
    return seen;
}

// The demo level's game (the one whose world holds the ball) and its physics world.
Game_Z* PhysDemoGame() {
    if (!gData.GameMgr) return nullptr;
    for (s32 i = gData.GameMgr->GetNbGames() - 1; i >= 0; --i) {
        Game_Z* game = gData.GameMgr->GetGame(i);
        World_Z* world = game ? static_cast<World_Z*>(game->World) : nullptr;
        if (world && world->GetNodeByName(Name_Z("BALL")).GetPtr()) return game;
    }
    return nullptr;
}
IT_DYNBASE_G* PhysAgent(Game_Z* game, const char* node) {
    World_Z* world = game ? static_cast<World_Z*>(game->World) : nullptr;
    Node_Z* n = world ? static_cast<Node_Z*>(world->GetNodeByName(Name_Z(node)).GetPtr()) : nullptr;
    return n ? dynamic_cast<IT_DYNBASE_G*>(n->GetAgent().GetPtr()) : nullptr;
}
}  // namespace

// The same walk in this process, at the launcher's 50 frames a second, without drawing; at its end
// the bodies are looked
// at in the game's physics world: the three crates of the pile, the bursting crate's body and its
// bits (the replacement the bursting crate holds) asleep where they came to rest, each in an island
// marked asleep; the ball awake, in the hollow, alone in an island that stays awake.
TEST(DemoPhysicsItemsRun, InThisProcessTheCratesAndTheBitsEndAsleepInSleepingIslandsAndTheBallAwakeAloneInTheHollow) {
    progrun::DiscCopy disc("demo_physics_here", progrun::kDemoHeroStartUp);
    constexpr uint32_t kHereFrames = kPhysFrames;
    std::vector<std::pair<const char*, PhysItemSeen>> crates = {
        {"CRATE_PILE_1", {}}, {"CRATE_PILE_2", {}}, {"CRATE_PILE_3", {}}, {"CRATE_BURST", {}}, {"bits", {}}};
    PhysItemSeen ball;
    bool looked = false;
    GXHostSetRaster(false);
    std::string error;
    reactiverun::Run(
        disc.root, kHereFrames,
        [&](uint32_t frame) -> std::string {
            if (frame == 0) return kPhysWalk;
            if (frame != kHereFrames - 2) return "";
            Game_Z* game = PhysDemoGame();
            PhysicWorld_G* world = IT_DYNBASE_G::GetPhysicsWorld(game);
            for (auto& [name, seen] : crates) {
                IT_DYNBASE_G* agent = PhysAgent(game, name == std::string("bits") ? "CRATE_BURST" : name);
                if (name == std::string("bits")) agent = agent ? dynamic_cast<IT_DYNBASE_G*>(agent->GetReplaceItem()) : nullptr;
                seen = PhysLookAt(agent, world);
            }
            ball = PhysLookAt(PhysAgent(game, "BALL"), world);
            looked = true;
            return "";
        },
        error, true);
    GXHostSetRaster(true);
    ASSERT_TRUE(error.empty()) << error;
    ASSERT_TRUE(looked);
    for (const auto& [name, seen] : crates) {
        ASSERT_TRUE(seen.Found) << name;
        EXPECT_TRUE(seen.Asleep) << name;
        EXPECT_FALSE(seen.NeverSleep) << name;
        EXPECT_TRUE(seen.IslandAsleep) << name;
        EXPECT_GE(seen.IslandBodies, 1u) << name;
        EXPECT_NEAR(seen.At.z, -3.4, 0.5) << name;
    }
    // Where they rest: the pile's two below pushed along the lane, on its floor; the top one thrown
    // off beyond them; the bursting crate's body and the bits where it stood.
    EXPECT_NEAR(crates[0].second.At.y, 0.01, 0.02);
    EXPECT_NEAR(crates[1].second.At.y, 0.01, 0.02);
    EXPECT_GT(crates[0].second.At.x, 6.9);
    EXPECT_GT(crates[2].second.At.x, 7.1);
    EXPECT_LT(crates[2].second.At.y, 0.15);
    EXPECT_NEAR(crates[3].second.At.x, 5.6, 0.05);
    EXPECT_NEAR(crates[4].second.At.x, 5.6, 0.1);
    // The ball: awake by its class, in the hollow (its centre 0.12 over the hollow's floor at
    // -0.145, between its rims at x 5.9 and 6.4), the only body of its island.
    ASSERT_TRUE(ball.Found);
    EXPECT_FALSE(ball.Asleep);
    EXPECT_TRUE(ball.NeverSleep);
    EXPECT_FALSE(ball.IslandAsleep);
    EXPECT_EQ(ball.IslandBodies, 1u);
    EXPECT_GT(ball.At.x, 5.9 + 0.1);
    EXPECT_LT(ball.At.x, 6.4 - 0.1);
    EXPECT_NEAR(ball.At.y, -0.145 + 0.12, 0.01);
    EXPECT_NEAR(ball.At.z, -3.4, 0.2);
}

namespace {
// The ball's teal and the burst's orange bits (FX_CrateBurst) on the screen.
bool PhysBallTeal(int r, int g, int b) { return g > 100 && g > r + 60 && b > r + 40 && g > b; }
bool PhysBurstOrange(int r, int g, int b) { return r > 170 && g > 100 && g < 150 && b < 80 && r - g > 50; }

}  // namespace

// The frames the program draws, up to well after the burst: the teal ball ahead of the hero before
// he reaches it and while he pushes it along the lane; the burst's orange bits thrown up once the
// ball has reached the crate, none before; a second run draws the very same frames.
TEST(DemoPhysicsItemsRun, TheCapturedFramesShowTheBallPushedAndTheBurstAndTheSecondRunDrawsTheSameFrames) {
    progrun::DiscCopy disc("demo_physics_frames", progrun::kDemoHeroStartUp);
    constexpr unsigned kDrawn = 380;
    TempDir first, second;
    for (const TempDir* dir : {&first, &second}) {
        const std::string in = dir->Path() + "/input.txt";
        ASSERT_TRUE(progrun::WriteText(in, kPhysWalk));
        const progrun::ProgramRun run = progrun::Run("--headless --frames " + std::to_string(kDrawn) + " --disc " + disc.root.string() +
                                                         " --input " + in + " --trace " + dir->Path() + "/trace.txt --capture " +
                                                         dir->Path() + " --capture-frames",
                                                     120);
        ASSERT_EQ(run.status, 0) << run.err;
    }
    const traceread::Trace t = traceread::ReadFile(first.Path() + "/trace.txt");
    ASSERT_TRUE(t.Ok()) << t.Error;
    const traceread::ItemEvent* pushed = PhysFirst(t, "PUSHED", "BALL");
    const traceread::ItemEvent* burst = PhysFirst(t, "EXPLODED", "CRATE_BURST");
    ASSERT_NE(pushed, nullptr);
    ASSERT_NE(burst, nullptr);
    ASSERT_LT(burst->Frame + 32, kDrawn);
    size_t ballBefore = 0, ballPushed = 0, pushedFrames = 0, orangeBefore = 0, orangeAfter = 0;
    for (unsigned f = pushed->Frame - 20; f <= burst->Frame + 30; ++f) {
        const capframe::Picture p = capframe::Read(first.Path(), f);
        ASSERT_TRUE(p.Ok) << f;
        const size_t teal = capframe::Find(p, PhysBallTeal).Count;
        const size_t orange = capframe::Find(p, PhysBurstOrange).Count;
        if (f + 2 < pushed->Frame) ballBefore = std::max(ballBefore, teal);
        if (f > pushed->Frame + 2 && f + 2 < burst->Frame) {
            ++pushedFrames;
            ballPushed += teal > 500;
        }
        if (f + 2 < burst->Frame) orangeBefore = std::max(orangeBefore, orange);
        if (f > burst->Frame + 2) orangeAfter = std::max(orangeAfter, orange);
    }
    EXPECT_GT(ballBefore, 1000u);
    ASSERT_GT(pushedFrames, 10u);
    EXPECT_GE(ballPushed * 2, pushedFrames);  // seen on most of them (the hero hides it on some)
    EXPECT_LT(orangeBefore, 300u);
    EXPECT_GT(orangeAfter, 5000u);
    // The second run: the same frames, byte for byte, every one of them.
    for (unsigned f = 1; f <= kDrawn; ++f) {
        char name[32];
        std::snprintf(name, sizeof name, "/frame_%06u.png", f);
        std::string a, b;
        ASSERT_TRUE(progrun::ReadText(first.Path() + name, a)) << f;
        ASSERT_TRUE(progrun::ReadText(second.Path() + name, b)) << f;
        EXPECT_TRUE(a == b) << f;
    }
}
