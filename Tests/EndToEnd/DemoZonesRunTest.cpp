// The demo level's zone volumes in the running program: walking back from the plot, the hero
// falls into the pit of its fall volume (the trace's "VOLUME FALL"), goes through the fall states
// (TELEPORTFALL, CHECKPOINT) and comes back out of the pit, where he stays. Headless, trace only, on
// the virtual clock.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "Engine/Core/Name_Z.h"
#include "Tests/Support/ProgramRun.h"
#include "Tests/Support/TempDir.h"
#include "Tests/Support/TraceRead.h"

namespace {
const std::string kZonesStartUp =
    "LoadINPUT\nReadParameters 0\nAddCharacter P_KAVO\nAddLevel MENU02_WORLD MENU02 0 0\nAddLevel DEMO_WORLD DEMO 0 1\n"
    "SouRCe PLAYDEMO.VSC\n";

std::string ZonesNodeId(const char* name) {
    char text[16];
    std::snprintf(text, sizeof text, "#%08X", static_cast<unsigned>(Name_Z(name).ID));
    return text;
}
}  // namespace

TEST(DemoZonesRun, WalkingBackIntoThePitFallsAndBringsTheHeroBackOut) {
    progrun::DiscCopy disc("zones_pit", kZonesStartUp);
    TempDir dir;
    const std::string in = dir.Path() + "/input.txt", trace = dir.Path() + "/trace.txt";
    ASSERT_TRUE(progrun::WriteText(in, "90*.\n70*stick=0,-1\n140*.\n"));
    const progrun::ProgramRun run = progrun::Run("--headless --no-raster --frames 300 --disc " + disc.root.string() +
                                                     " --input " + in + " --trace " + trace,
                                                 180);
    ASSERT_EQ(run.status, 0) << run.err;
    const traceread::Trace t = traceread::ReadFile(trace);
    ASSERT_TRUE(t.Ok()) << t.Error;
    long fell = -1;
    for (const traceread::VolumeEvent& e : t.Volumes)
        if (e.Event == "FALL" && e.Node == ZonesNodeId("FALL_PIT")) fell = fell < 0 ? long(e.Frame) : fell;
    ASSERT_GT(fell, 90);
    // Into the pit walking back, then the fall states, then out of it.
    const traceread::Line* before = t.At(unsigned(fell) - 1);
    ASSERT_TRUE(before && before->HasCreature);
    EXPECT_LT(before->Z, -7.0);
    unsigned teleport = 0, checkpoint = 0;
    for (unsigned f = unsigned(fell); f < 300 && !checkpoint; ++f) {
        const traceread::Line* l = t.At(f);
        if (!l || !l->HasCreature) continue;
        if (!teleport && l->State == "TELEPORTFALL") teleport = f;
        if (teleport && l->State == "CHECKPOINT") checkpoint = f;
    }
    EXPECT_GT(teleport, 0u);
    ASSERT_GT(checkpoint, teleport);
    const traceread::Line* last = t.At(299);
    ASSERT_TRUE(last && last->HasCreature);
    EXPECT_GT(last->Z, -7.0);
    EXPECT_NE(last->State, "TELEPORTFALL");
    // Once only: the hero is not in the pit any more.
    unsigned falls = 0;
    for (const traceread::VolumeEvent& e : t.Volumes) falls += e.Event == "FALL";
    EXPECT_EQ(falls, 1u);
}
