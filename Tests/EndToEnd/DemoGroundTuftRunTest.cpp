// The demo level's procedural ground: its floor patch (procedural kind 1, its top a ground patch
// surface) takes copies of the level's "PROCEDURAL_1" tuft, in a green the level has nowhere else.
// Headless, on the virtual clock, from an input script that walks the hero onto the patch, with the
// trace and every frame captured: the tufts stand only within 4.5 m of the camera (the trace's
// ground line gives the farthest one's distance each frame) and more come as the camera nears the
// patch's far part, which stays bare while it is farther; the captured frames show them; a second
// run puts them at the same places (the same frames, byte for byte, and the same ground lines).
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Tests/Support/CapturedFrame.h"
#include "Tests/Support/ProgramRun.h"
#include "Tests/Support/TempDir.h"
#include "Tests/Support/TraceRead.h"

namespace {

// Standing while the level comes up, the stick fully forward for 1.6 s, standing for 0.4 s.
constexpr unsigned kTuftShown = 50, kTuftWalkEnd = kTuftShown + 80, kTuftFrames = kTuftWalkEnd + 20;

// The tufts' bright green: strong green, little red and blue (the ramp's paler green has more red).
bool IsTuftColour(int r, int g, int b) { return g > 120 && 2 * r < g && 2 * b < g; }

std::vector<uint8_t> TuftFileBytes(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), {});
}

progrun::ProgramRun PlayTuftScript(const std::filesystem::path& disc, const std::string& dir) {
    const std::string input = dir + "/input.txt";
    EXPECT_TRUE(progrun::WriteText(input, std::to_string(kTuftShown) + "*.\n80*stick=0,1\n20*.\n"));
    return progrun::Run("--headless --frames " + std::to_string(kTuftFrames) + " --disc " + disc.string() + " --input " + input +
                            " --trace " + dir + "/trace.txt --capture " + dir + " --capture-frames",
                        180);
}

// The ground line of a frame; null when the trace has none.
const traceread::GroundLine* GroundAt(const traceread::Trace& t, unsigned frame) {
    for (const traceread::GroundLine& g : t.Grounds)
        if (g.Frame == frame) return &g;
    return nullptr;
}

TEST(DemoGroundTuftRun, TuftsStandWithinReachOfTheCameraOnThePatchAndAtTheSamePlacesAgain) {
    ASSERT_TRUE(std::filesystem::exists(progrun::DemoDisc() + "/WORLD/DEMO.DRV"));
    progrun::DiscCopy disc("demo_ground_tufts", progrun::kDemoHeroStartUp);
    TempDir first, second;
    const progrun::ProgramRun run = PlayTuftScript(disc.root, first.Path());
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err.find("Error:"), std::string::npos) << run.err;
    const traceread::Trace t = traceread::ReadFile(first.Path() + "/trace.txt");
    ASSERT_TRUE(t.Ok()) << t.Error;
    ASSERT_FALSE(t.Grounds.empty());

    // Never a tuft beyond 4.5 m of the camera.
    for (const traceread::GroundLine& g : t.Grounds) ASSERT_LE(g.Farthest, 4.5001) << "frame " << g.Frame;
    // Some stand once the hero is in; more as he walks towards the patch's far part.
    const traceread::GroundLine* start = GroundAt(t, kTuftShown);
    const traceread::GroundLine* end = GroundAt(t, kTuftFrames - 1);
    ASSERT_TRUE(start && end);
    EXPECT_GT(start->Placed, 0);
    EXPECT_GT(end->Placed, start->Placed);

    // The frames show them: their green wherever the trace has tufts standing (they are all in the
    // view), in the picture's lower half or just over it (on the floor before the camera).
    unsigned checked = 0;
    for (unsigned f = kTuftShown; f < kTuftFrames; f += 10) {
        SCOPED_TRACE(f);
        const traceread::GroundLine* g = GroundAt(t, f);
        ASSERT_TRUE(g);
        const capframe::Picture p = capframe::Read(first.Path(), f + 1);
        ASSERT_TRUE(p.Ok);
        const capframe::Blob tufts = capframe::Find(p, IsTuftColour);
        if (g->Placed == 0) continue;
        ++checked;
        EXPECT_GT(tufts.Count, 20u);
        EXPECT_GT(tufts.Y, p.H * 0.35);
    }
    EXPECT_GT(checked, 5u);

    // The same run again: the same frames, byte for byte, and the same ground lines.
    const progrun::ProgramRun again = PlayTuftScript(disc.root, second.Path());
    ASSERT_EQ(again.status, 0) << again.err;
    const traceread::Trace u = traceread::ReadFile(second.Path() + "/trace.txt");
    ASSERT_TRUE(u.Ok()) << u.Error;
    ASSERT_EQ(u.Grounds.size(), t.Grounds.size());
    for (size_t i = 0; i < t.Grounds.size(); ++i) {
        EXPECT_EQ(u.Grounds[i].Frame, t.Grounds[i].Frame);
        EXPECT_EQ(u.Grounds[i].Placed, t.Grounds[i].Placed);
        EXPECT_EQ(u.Grounds[i].Farthest, t.Grounds[i].Farthest);
    }
    unsigned differing = 0, first_differing = 0;
    for (unsigned f = kTuftShown; f <= kTuftFrames; ++f) {
        char name[32];
        std::snprintf(name, sizeof name, "/frame_%06u.png", f);
        const std::vector<uint8_t> a = TuftFileBytes(first.Path() + name), b = TuftFileBytes(second.Path() + name);
        ASSERT_FALSE(a.empty()) << f;
        if (a != b && !differing++) first_differing = f;
    }
    EXPECT_EQ(differing, 0u) << "first at frame " << first_differing;
}

}  // namespace
