// The course's floor switch (Data/levels/course/switches.scene): an IT_Switch of three positions
// whose skinned figure (Data/characters/switch) shows each position by its marker's place on the
// rail behind the plate: the left end, the middle, the right end (animations 304, 305, 306). A
// scripted run from its station ("PlayLevel COURSE P_KAVO SWITCH": 2.5 m before the plate, facing
// it): he runs and jumps onto the plate (position 1), then jumps in place and lands on it again
// (position 2). The trace's item lines ("ITEM SWITCH COURSE_SWITCH ... 1", "ITEM SHOWN ... 305")
// give the positions and the animations shown; the captured frames show the marker moving from
// the rail's left end to its middle and then to its right end.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "Tests/Support/CapturedFrame.h"
#include "Tests/Support/ProgramRun.h"
#include "Tests/Support/TempDir.h"
#include "Tests/Support/TraceRead.h"

namespace {

constexpr unsigned kSwitchIdle = 90;
const char* const kSwitchInput = "36*stick=0,1\n2*A stick=0,1\n34*stick=0,1\n30*.\n2*A\n70*.\n";
constexpr unsigned kSwitchFrames = kSwitchIdle + 36 + 2 + 34 + 30 + 2 + 70;
// The plate's centre.
constexpr double kPlateX = 3.0, kPlateZ = 6.5;

struct SwitchRun {
    progrun::ProgramRun Run;
    traceread::Trace Trace;
};

SwitchRun PlaySwitchRun(const std::string& capture) {
    SwitchRun r;
    progrun::DiscCopy disc("course_switch",
                           "LoadINPUT\nReadParameters 0\nAddCharacter P_KAVO\nAddLevel MENU02_WORLD MENU02 0 0\n"
                           "AddLevel COURSE_WORLD COURSE 0 2\nPlayLevel COURSE P_KAVO SWITCH\n");
    TempDir dir;
    const std::string script = dir.Path() + "/input.txt", trace = dir.Path() + "/trace.txt";
    EXPECT_TRUE(progrun::WriteText(script, std::to_string(kSwitchIdle) + "*.\n" + kSwitchInput));
    r.Run = progrun::Run("--headless --capture " + capture + " --capture-frames --frames " + std::to_string(kSwitchFrames) + " --disc " +
                             disc.root.string() + " --input " + script + " --trace " + trace,
                         180);
    r.Trace = traceread::ReadFile(trace);
    return r;
}

// The switch's cyan (its material SWITCH: 0.2 0.85 0.9, lit).
bool IsSwitchCyan(int r, int g, int b) { return g > 110 && b > 110 && r * 2 < g && r * 2 < b && std::abs(g - b) < 60; }

// Where the marker stands beside the hero in a picture, in pixels from his middle column (negative
// to his left). The marker is the figure's one tall part: the switch's topmost rows of cyan are its
// top. The camera follows him from behind, so he stands in front of the plate's middle. Nothing
// (ok false) when the switch or the hero is not seen.
struct MarkerPlace {
    bool Ok = false;
    double Offset = 0;
};
MarkerPlace MarkerBesideHero(const capframe::Picture& p) {
    MarkerPlace m;
    uint32_t top = p.H;
    for (uint32_t y = 0; y < p.H && top == p.H; ++y)
        for (uint32_t x = 0; x < p.W; ++x)
            if (const uint8_t* c = p.At(x, y); IsSwitchCyan(c[0], c[1], c[2])) {
                top = y;
                break;
            }
    const capframe::Blob hero = capframe::Find(p, capframe::IsHeroColour);
    if (top == p.H || hero.Count < 200) return m;
    double sx = 0;
    size_t n = 0;
    for (uint32_t y = top; y < top + 6 && y < p.H; ++y)
        for (uint32_t x = 0; x < p.W; ++x)
            if (const uint8_t* c = p.At(x, y); IsSwitchCyan(c[0], c[1], c[2])) sx += x, ++n;
    m.Ok = n > 10;
    m.Offset = n ? sx / double(n) - hero.X : 0;
    return m;
}

TEST(CourseSwitchRun, TwoJumpsOnThePlateBringTheSwitchToPositionTwoAndItsMarkerAlongTheRail) {
    const std::string dir = std::string(TB_BUILD_DIR) + "/course-switch-frames";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const SwitchRun r = PlaySwitchRun(dir);
    ASSERT_EQ(r.Run.status, 0) << r.Run.err;
    ASSERT_TRUE(r.Trace.Ok()) << r.Trace.Error;
    EXPECT_EQ(r.Run.err.find("Error:"), std::string::npos) << r.Run.err;
    const traceread::Trace& t = r.Trace;

    // Two landings, two positions, each shown by the figure's animation of that position.
    const std::string node = traceread::NodeId("COURSE_SWITCH");
    std::string positions, shown;
    std::vector<unsigned> switched;
    for (const traceread::ItemEvent& e : t.Items) {
        if (e.Node != node) continue;
        if (e.Event == "SWITCH") positions += (positions.empty() ? "" : " ") + std::to_string(e.Value), switched.push_back(e.Frame);
        if (e.Event == "SHOWN") shown += (shown.empty() ? "" : " ") + std::to_string(e.Value);
    }
    EXPECT_EQ(positions, "1 2") << t.StatesBetween(kSwitchIdle, kSwitchFrames);
    EXPECT_EQ(shown, "305 306");
    ASSERT_EQ(switched.size(), 2u);
    EXPECT_GT(switched[0], kSwitchIdle);
    EXPECT_GT(switched[1], switched[0] + 20);

    // He ends on the plate.
    const traceread::Line* last = t.At(kSwitchFrames - 1);
    ASSERT_TRUE(last && last->HasCreature);
    EXPECT_NEAR(last->X, kPlateX, 0.5);
    EXPECT_NEAR(last->Z, kPlateZ, 0.5);

    // The marker: at the rail's left end before the first landing (to his left), in its middle
    // after it (behind him), at its right end after the second (to his right).
    const capframe::Picture p0 = capframe::Read(dir, switched[0] - 5), p1 = capframe::Read(dir, switched[0] + 15),
                            p2 = capframe::Read(dir, kSwitchFrames);
    ASSERT_TRUE(p0.Ok && p1.Ok && p2.Ok);
    const MarkerPlace m0 = MarkerBesideHero(p0), m1 = MarkerBesideHero(p1), m2 = MarkerBesideHero(p2);
    ASSERT_TRUE(m0.Ok && m1.Ok && m2.Ok);
    EXPECT_LT(m0.Offset, -50.0);
    EXPECT_GT(m1.Offset, -30.0);
    EXPECT_LT(m1.Offset, 30.0);
    EXPECT_GT(m2.Offset, 50.0);
}

}  // namespace
