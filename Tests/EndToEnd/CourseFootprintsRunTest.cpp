// The footprints in the running program, read from captured frames: on the course, from the ZONES
// station the hero runs through the shallows (whose faces wet the feet: print code 2) and on, then
// turns back and stands facing the camera. The steps after the shallows leave prints (the hero's
// run names its feet on its footprint keys), lying on the floor between him and the camera in the
// footprint picture's brown: none before he left the water, then there, fading, and gone once
// their 4 s are over.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "Tests/Support/CapturedFrame.h"
#include "Tests/Support/ProgramRun.h"
#include "Tests/Support/TraceRead.h"

namespace {

constexpr unsigned kPrintsFrames = 620;
// The floor between the standing hero and the camera (below him on the screen, right of the
// shared HUD's life gauge).
constexpr uint32_t kFloorX0 = 200, kFloorY0 = 440, kFloorX1 = 520, kFloorY1 = 574;
// The footprint picture's brown over the floor's squares (not the floor's grey, nor the hero's
// magenta, nor the gauge's orange).
bool PrintBrown(const uint8_t* c) {
    return c[0] > c[2] + 15 && c[0] > c[1] + 8 && c[0] < 190 && c[1] * 10 > c[0] * 6 && c[2] * 100 < c[1] * 95;
}
size_t PrintPixels(const capframe::Picture& p) { return p.Count(kFloorX0, kFloorY0, kFloorX1, kFloorY1, PrintBrown); }

}  // namespace

TEST(CourseFootprintsRun, AfterTheShallowsTheHerosStepsLeavePrintsThatFadeAndGo) {
    const std::string dir = std::string(TB_BUILD_DIR) + "/course-prints";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    progrun::DiscCopy disc("course_prints",
                           "LoadINPUT\nReadParameters 0\nAddCharacter P_KAVO\nOpenBF DATAS\\ENEMIES_G\nLoadObjectLib GAMEOBJ\\Enemies_G\n"
                           "CloseBF\nOpenBF INTERFACE\nLoadMaterialLib INTERFACE\nLoadFOnt BIG_FONT\nCreatGlobalInGameDatas\n"
                           "SetLoadingDraw OFF\nAddLevel MENU02_WORLD MENU02 0 0\nAddLevel COURSE_WORLD COURSE 0 2\n"
                           "PlayLevel COURSE P_KAVO ZONES\n");
    const std::string script = dir + "/input.txt", tracePath = dir + "/trace.txt";
    // The level comes up; he runs 2.3 s towards the back wall (through the shallows, z -3.5 to
    // -5), turns back and stands.
    ASSERT_TRUE(progrun::WriteText(script, "130*.\n115*stick=0,1\n12*stick=0,-1\n400*.\n"));
    const progrun::ProgramRun run = progrun::Run("--headless --frames " + std::to_string(kPrintsFrames) + " --disc " + disc.root.string() +
                                                     " --input " + script + " --trace " + tracePath + " --capture " + dir + " --capture-frames",
                                                 300);
    ASSERT_EQ(run.status, 0) << run.err;
    const traceread::Trace t = traceread::ReadFile(tracePath);
    ASSERT_TRUE(t.Ok()) << t.Error;
    // The frame he left the shallows, and the frame he stands again after his U-turn.
    long left = -1;
    for (unsigned f = 131; f < kPrintsFrames && left < 0; ++f)
        if (const traceread::Line* l = t.At(f); l && l->HasCreature && l->Z < -5.0) left = long(f);
    ASSERT_GT(left, 131);
    const long turned = t.FirstIn("RUNUTURNSTART", unsigned(left));
    ASSERT_GT(turned, left) << t.StatesBetween(unsigned(left), kPrintsFrames - 1);
    const long stands = t.FirstIn("WAIT", unsigned(turned));
    ASSERT_GT(stands, turned) << t.StatesBetween(unsigned(turned), kPrintsFrames - 1);
    const traceread::Line* last = t.At(kPrintsFrames - 1);
    ASSERT_TRUE(last && last->HasCreature);
    EXPECT_EQ(last->State, "WAIT");
    EXPECT_LT(last->Z, -5.5);

    // No print on that floor while he runs up to and through the shallows.
    for (unsigned f = 131; f < unsigned(left); f += 2) {
        const capframe::Picture p = capframe::Read(dir, f);
        ASSERT_TRUE(p.Ok) << f;
        EXPECT_EQ(PrintPixels(p), 0u) << f;
    }
    // Standing, facing back: the prints of his steps after the water, fading.
    size_t first = 0;
    for (unsigned f = unsigned(stands); f < unsigned(stands) + 30; ++f) {
        const capframe::Picture p = capframe::Read(dir, f);
        ASSERT_TRUE(p.Ok) << f;
        const size_t n = PrintPixels(p);
        EXPECT_GT(n, 100u) << f;
        if (f == unsigned(stands)) first = n;
    }
    const capframe::Picture later = capframe::Read(dir, unsigned(stands) + 90);
    ASSERT_TRUE(later.Ok);
    EXPECT_LT(PrintPixels(later), first / 2);
    // A print lives 4 s: 4.5 s after he left the water, none is left.
    for (unsigned f = unsigned(left) + 225; f < kPrintsFrames; f += 5) {
        const capframe::Picture p = capframe::Read(dir, f);
        ASSERT_TRUE(p.Ok) << f;
        EXPECT_EQ(PrintPixels(p), 0u) << f;
    }
}
