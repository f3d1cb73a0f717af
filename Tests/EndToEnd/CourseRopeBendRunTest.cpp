// The course's slack rope (SAG_ROPE, Data/levels/course/ropes.scene: soft, RIGIDITE 0.3,
// ALLONGEMENT 2, 4 m along x at z = 10, 0.6 m over the floor, hanging 0.1 at rest) bends under the
// hero: from its station SAGROPE (2.5 m before its middle, facing it across) the run and a jump
// with Z held land him on it (LANDROPEJUMP) and he waits on it (WAITROPE). The trace shows the
// vertex he stands on sinking well below its rest; the captured frames, with the camera still
// across the rope, show the drawn tube bending: a straight tube projects to a straight band
// whatever the camera, so the band's centre line departing from the chord between its visible
// ends measures the bend.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "Tests/Support/CapturedFrame.h"
#include "Tests/Support/ProgramRun.h"
#include "Tests/Support/TraceRead.h"

namespace {

constexpr unsigned kBendIdle = 90;
const char* const kBendInput = "40*stick=0,1\n2*A stick=0,1\n20*stick=0,1\n30*stick=0,1 Z\n60*.\n";
constexpr unsigned kBendFrames = kBendIdle + 92 + 60;
// The rope's rest under the middle: 0.6 at its ends, 0.1 lower in the middle; he stands 0.03 (its
// radius) over it.
constexpr double kRestUnderHero = 0.6 - 0.1 + 0.03;

// The drawn rope's colours (the material FIBRE: a warm brown texture), told from the floor, the
// walls, the water and the hero.
bool RopeBrown(const uint8_t* c) { return c[0] > 60 && c[0] - c[2] > 40 && c[1] > c[2] && c[0] > c[1]; }

// How far, in pixels, the rope's band sags below the chord between its visible ends: per column,
// the centre of its longest run of rope pixels (a run of 3 to 40 rows); -1 without a band at least
// 300 columns wide.
double BandSag(const capframe::Picture& p) {
    std::vector<double> centre(p.W, -1.0);
    for (uint32_t x = 0; x < p.W; ++x) {
        uint32_t best = 0, bestEnd = 0, run = 0;
        for (uint32_t y = 0; y < p.H; ++y) {
            run = RopeBrown(p.At(x, y)) ? run + 1 : 0;
            if (run > best) best = run, bestEnd = y;
        }
        if (best >= 3 && best <= 40) centre[x] = double(bestEnd) - double(best - 1) / 2.0;
    }
    int first = -1, last = -1, columns = 0;
    for (uint32_t x = 0; x < p.W; ++x)
        if (centre[x] >= 0) {
            if (first < 0) first = int(x);
            last = int(x), ++columns;
        }
    if (columns < 300) return -1.0;
    double sag = 0.0;
    for (int x = first; x <= last; ++x)
        if (centre[x] >= 0) sag = std::max(sag, centre[x] - (centre[first] + (centre[last] - centre[first]) * (x - first) / double(last - first)));
    return sag;
}

TEST(CourseRopeBendRun, TheHeroOnTheSlackRopeSinksBelowItsRestAndTheDrawnTubeBendsUnderHim) {
    const std::string dir = std::string(TB_BUILD_DIR) + "/course-rope-bend";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    progrun::DiscCopy disc("course_rope_bend", "LoadINPUT\nReadParameters 0\nAddCharacter P_KAVO\nAddLevel MENU02_WORLD MENU02 0 0\n"
                                               "AddLevel COURSE_WORLD COURSE 0 2\nPlayLevel COURSE P_KAVO SAGROPE\n");
    ASSERT_TRUE(progrun::WriteText(dir + "/input.txt", std::to_string(kBendIdle) + "*.\n" + kBendInput));
    const progrun::ProgramRun run = progrun::Run("--headless --frames " + std::to_string(kBendFrames) + " --disc " + disc.root.string() +
                                                     " --input " + dir + "/input.txt --trace " + dir + "/trace.txt --capture " + dir +
                                                     " --capture-frames",
                                                 120);
    ASSERT_EQ(run.status, 0) << run.err;
    const traceread::Trace t = traceread::ReadFile(dir + "/trace.txt");
    ASSERT_TRUE(t.Ok()) << t.Error;
    EXPECT_TRUE(t.PassesThrough({"RUN", "JUMP", "LANDROPEJUMP", "WAITROPE"}, kBendIdle, kBendFrames - 1))
        << t.StatesBetween(kBendIdle, kBendFrames);
    const long waits = t.FirstIn("WAITROPE", kBendIdle);
    ASSERT_GT(waits, long(kBendIdle));
    ASSERT_LT(waits + 40, long(kBendFrames));

    // The vertex under him: at its rest when he starts waiting, then sinking 5 cm and more below it.
    const traceread::Line* start = t.At(unsigned(waits));
    ASSERT_TRUE(start && start->HasCreature);
    EXPECT_NEAR(start->X, 11.5, 0.01);
    EXPECT_NEAR(start->Z, 10.0, 0.01);
    EXPECT_NEAR(start->Y, kRestUnderHero, 0.01);
    double lowest = 1e9;
    for (unsigned f = unsigned(waits); f < unsigned(waits) + 40; ++f) {
        const traceread::Line* l = t.At(f);
        ASSERT_TRUE(l && l->HasCreature) << f;
        EXPECT_EQ(l->State, "WAITROPE") << f;
        lowest = std::min(lowest, l->Y);
    }
    EXPECT_LT(lowest, kRestUnderHero - 0.05);
    EXPECT_GT(lowest, kRestUnderHero - 0.3);

    // The frames: the tube nearly straight across the screen when the pull starts (its rest hang
    // alone), a V under him 0.6 s later, as the camera starts round behind him.
    const double atRest = BandSag(capframe::Read(dir, unsigned(waits) + 4));
    const double bent = BandSag(capframe::Read(dir, unsigned(waits) + 38));
    ASSERT_GE(atRest, 0.0);
    ASSERT_GE(bent, 0.0);
    EXPECT_LT(atRest, 25.0);
    EXPECT_GT(bent, atRest + 35.0);
}

}  // namespace
