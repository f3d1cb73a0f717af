// The demo level's physics items in the running program (Data/levels/demo/physics.scene): the hero
// runs ahead from his plot, turns right onto the lane at z = -3.4 and runs along it; he pushes the
// ball ahead of him, the ball rolls along his way into the bursting crate, which bursts (its effect,
// its bits in its place, a blast) and topples the pile's top crate beyond it; a few seconds later no
// item moves any more. Headless, on the virtual clock, from an input script, read from the frame
// trace's item lines (the physics items' PUSHED, MOVED, EXPLODED, REPLACED); the same run writes the
// same trace again.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include "Engine/Core/Name_Z.h"
#include "Tests/Support/ProgramRun.h"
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

// Standing while the level comes up, ahead to z = -3.4, a right turn onto the lane, along it (the
// crate stops him), then standing.
constexpr unsigned kPhysFrames = 700;

std::string PlayPhysicsScript(const std::filesystem::path& disc, const std::string& dir) {
    const std::string in = dir + "/input.txt", trace = dir + "/trace.txt";
    EXPECT_TRUE(progrun::WriteText(in, "60*.\n94*stick=0,1\n25*stick=1,0\n250*stick=0,1\n200*.\n"));
    const progrun::ProgramRun run = progrun::Run("--headless --no-raster --frames " + std::to_string(kPhysFrames) + " --disc " +
                                                     disc.string() + " --input " + in + " --trace " + trace,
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
    const traceread::ItemEvent* rolled = PhysLast(t, "MOVED", "BALL");
    ASSERT_NE(rolled, nullptr);
    EXPECT_GT(rolled->X, 5.1);
    EXPECT_NEAR(rolled->Z, -3.4, 0.1);
    EXPECT_LT(rolled->Y, 0.05);  // rolling on the lane's floor (its node at the ball's bottom)

    // The ball reaches the crate, which bursts where it stood and leaves its bits in its place.
    const traceread::ItemEvent* burst = PhysFirst(t, "EXPLODED", "CRATE_BURST");
    ASSERT_NE(burst, nullptr);
    EXPECT_GT(burst->Frame, rolled->Frame);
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

    // The blast topples the pile: its top crate, still before the burst, falls off the two below,
    // away from the blast, to the floor.
    for (const traceread::ItemEvent& e : t.Items) {
        if (e.Node == PhysNodeId("CRATE_PILE_3") && e.Event == "MOVED") {
            EXPECT_GE(e.Frame, burst->Frame);
        }
    }
    const traceread::ItemEvent* fallen = PhysLast(t, "MOVED", "CRATE_PILE_3");
    ASSERT_NE(fallen, nullptr);
    EXPECT_LT(fallen->Y, 0.15);
    EXPECT_GT(fallen->X, 6.4);

    // A few seconds later nothing moves any more.
    for (const traceread::ItemEvent& e : t.Items) {
        if (e.Event == "MOVED") {
            EXPECT_LT(e.Frame, kPhysFrames - 150) << e.Node;
        }
    }

    // The same run writes the same trace.
    std::string once, again;
    ASSERT_TRUE(progrun::ReadText(first.Path() + "/trace.txt", once));
    ASSERT_TRUE(progrun::ReadText(PlayPhysicsScript(disc.root, second.Path()), again));
    EXPECT_EQ(again, once);
}
