// Two of the per-player HUD's pages in the running program, read from captured frames: on the demo
// disc the collect mission's counter at the upper left, whose count rises from 0/5 to 4/5 as the
// hero picks its collectables up (the route of DemoObjectiveMissionsRunTest), until the fifth wins the
// mission and its result menu's pause hides it; on the course,
// the detection meter at the lower right while the hero stands in the guard's view, its red share
// growing until the guard's catcher reaches for him; the catch then takes the view, without it.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "Tests/Support/CapturedFrame.h"
#include "Tests/Support/ProgramRun.h"
#include "Tests/Support/TraceRead.h"

namespace {

bool MeterWhite(const uint8_t* c) { return c[0] > 200 && c[1] > 200 && c[2] > 200; }
bool CounterPurple(const uint8_t* c) { return c[0] > 80 && c[2] > 120 && c[1] < 90; }

// The white pixels of a rectangle, row by row: the shape of a glyph of the counter's text.
std::vector<bool> GlyphMask(const capframe::Picture& p, uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1) {
    std::vector<bool> m;
    for (uint32_t y = y0; y < y1; ++y)
        for (uint32_t x = x0; x < x1; ++x) m.push_back(MeterWhite(p.At(x, y)));
    return m;
}
size_t MaskDifference(const std::vector<bool>& a, const std::vector<bool>& b) {
    size_t n = a.size() > b.size() ? a.size() - b.size() : b.size() - a.size();
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) n += a[i] != b[i];
    return n;
}

// The counter's "%d/%d" at the upper left: the count's digit and the total's digit.
std::vector<bool> CountDigit(const capframe::Picture& p) { return GlyphMask(p, 50, 74, 68, 96); }
std::vector<bool> TotalDigit(const capframe::Picture& p) { return GlyphMask(p, 78, 74, 96, 96); }

// The demo disc's own start-up; the objectives route: standing while the level comes up, forward,
// left to the wall, up the line through the collect mission's five collectables.
const char* const kCounterInput = "215*.\n60*stick=0,1\n22*stick=-1,0\n240*stick=0,1\n22*stick=1,0\n400*stick=0,1\n";
constexpr unsigned kCounterFrames = 700;

TEST(HudMetersRun, TheCollectCounterShowsAtTheUpperLeftAndItsCountRisesWithEachCollectable) {
    const std::string dir = std::string(TB_BUILD_DIR) + "/hud-meters-counter";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string input = dir + "/input.txt", trace = dir + "/trace.txt";
    ASSERT_TRUE(progrun::WriteText(input, kCounterInput));
    const progrun::ProgramRun run =
        progrun::Run("--headless --frames " + std::to_string(kCounterFrames) + " --disc " + progrun::DemoDisc() + " --input " + input +
                         " --trace " + trace + " --capture " + dir + " --capture-frames",
                     300);
    ASSERT_EQ(run.status, 0) << run.err;
    const traceread::Trace t = traceread::ReadFile(trace);
    ASSERT_TRUE(t.Ok()) << t.Error;
    long started = -1;
    for (const traceread::MissionEvent& e : t.Missions)
        if (e.Event == "STARTED" && e.Kind == "COLLECT" && started < 0) started = long(e.Frame);
    std::vector<unsigned> taken;
    for (const traceread::ItemEvent& e : t.Items)
        if (e.Event == "COLLECTED" && e.X < -7.5) taken.push_back(e.Frame);
    ASSERT_GT(started, 20);
    ASSERT_EQ(taken.size(), 5u);
    ASSERT_LT(taken.back() + 30, kCounterFrames);

    // No counter before the mission starts; its icon and text once it has slid in.
    const capframe::Picture before = capframe::Read(dir, unsigned(started) - 10);
    const capframe::Picture shown = capframe::Read(dir, taken.front() - 2);
    ASSERT_TRUE(before.Ok && shown.Ok);
    EXPECT_EQ(before.Count(30, 15, 130, 105, CounterPurple), 0u);
    EXPECT_GT(shown.Count(30, 15, 130, 105, CounterPurple), 300u);
    EXPECT_GT(shown.Count(30, 70, 130, 100, MeterWhite), 100u);

    // The count's digit: one shape from a collectable to the next, a new one at each (0 to 4), the
    // total's 5 the same throughout. The fifth wins the mission: its result menu pauses the game on
    // the next frame and the pause hides the HUD, so 5/5 never stands on screen.
    std::vector<std::vector<bool>> counts;  // counts[k]: the digit while k are taken
    const std::vector<bool> total = TotalDigit(shown);
    for (size_t k = 0; k < taken.size(); ++k) {
        const unsigned from = k == 0 ? taken.front() - 12 : taken[k - 1] + 5;
        const unsigned to = taken[k] - 1;
        const capframe::Picture a = capframe::Read(dir, from), b = capframe::Read(dir, to);
        ASSERT_TRUE(a.Ok && b.Ok) << k;
        EXPECT_EQ(CountDigit(a), CountDigit(b)) << k << " taken: frames " << from << " and " << to;
        EXPECT_EQ(TotalDigit(b), total) << k;
        counts.push_back(CountDigit(b));
    }
    for (size_t i = 0; i < counts.size(); ++i)
        for (size_t j = i + 1; j < counts.size(); ++j) EXPECT_GT(MaskDifference(counts[i], counts[j]), 10u) << i << " vs " << j;
    for (size_t k = 0; k < counts.size(); ++k) EXPECT_GT(MaskDifference(counts[k], total), 10u) << k;
    // The frame of the fifth still shows the counter; from the next one the paused game shows none.
    const capframe::Picture atWin = capframe::Read(dir, taken.back()), paused = capframe::Read(dir, taken.back() + 1),
                            later = capframe::Read(dir, taken.back() + 25);
    ASSERT_TRUE(atWin.Ok && paused.Ok && later.Ok);
    EXPECT_GT(atWin.Count(30, 15, 130, 105, CounterPurple), 300u);
    EXPECT_EQ(paused.Count(30, 15, 130, 105, CounterPurple), 0u);
    EXPECT_EQ(later.Count(30, 15, 130, 105, CounterPurple), 0u);
}

// The course played from its GUARD station with the interface pictures loaded: the hero runs 2.5 s
// towards the guard and stops inside its sight.
std::string GuardStartUp() {
    return "LoadINPUT\nReadParameters 0\nAddCharacter P_KAVO\nOpenBF DATAS\\ENEMIES_G\nLoadObjectLib GAMEOBJ\\Enemies_G\nCloseBF\n"
           "OpenBF INTERFACE\nLoadMaterialLib INTERFACE\nLoadFOnt BIG_FONT\nCreatGlobalInGameDatas\nSetLoadingDraw OFF\n"
           "AddLevel MENU02_WORLD MENU02 0 0\nAddLevel COURSE_WORLD COURSE 0 2\nPlayLevel COURSE P_KAVO GUARD\n";
}
// The stick is pushed at the same phase of his waiting animation as when the run was measured: the
// course comes up 2 frames later since it holds the walking ball's and the platform groups' figures,
// and where he stops (5.45 m from the guard, inside its sight) follows that phase.
constexpr unsigned kGuardIdle = 92, kGuardRunFrames = 150, kGuardFrames = 420;

// The meter's blue disc, and its pixels the red share tints (the green share leaves red low).
bool MeterBlue(const uint8_t* c) { return c[2] > 150 && c[0] < 90 && c[1] < 120; }
bool MeterTinted(const uint8_t* c) { return c[1] > 70 && 2 * int(c[0]) > int(c[1]); }
size_t MeterTint(const capframe::Picture& p) { return p.Count(495, 420, 595, 545, MeterTinted); }
// The disc's pixels in the lower right quarter (the course's water is blue too, higher up).
size_t MeterDisc(const capframe::Picture& p) { return p.Count(p.W * 7 / 10, p.H * 7 / 10, p.W, p.H, MeterBlue); }

struct GuardMeterRun {
    std::string Dir;
    traceread::Trace Trace;
};
GuardMeterRun PlayGuardMeter(const char* tag) {
    GuardMeterRun r;
    r.Dir = std::string(TB_BUILD_DIR) + "/hud-meters-guard-" + tag;
    std::filesystem::remove_all(r.Dir);
    std::filesystem::create_directories(r.Dir);
    progrun::DiscCopy disc((std::string("hud_meters_guard_") + tag).c_str(), GuardStartUp());
    const std::string input = r.Dir + "/input.txt", trace = r.Dir + "/trace.txt";
    EXPECT_TRUE(progrun::WriteText(input, std::to_string(kGuardIdle) + "*.\n" + std::to_string(kGuardRunFrames) + "*stick=0,1\n"));
    const progrun::ProgramRun run = progrun::Run("--headless --frames " + std::to_string(kGuardFrames) + " --disc " + disc.root.string() +
                                                     " --input " + input + " --trace " + trace + " --capture " + r.Dir + " --capture-frames",
                                                 300);
    EXPECT_EQ(run.status, 0) << run.err;
    r.Trace = traceread::ReadFile(trace);
    return r;
}

TEST(HudMetersRun, InTheGuardsViewTheDetectionMeterShowsAtTheLowerRightAndItsRedShareGrows) {
    const GuardMeterRun r = PlayGuardMeter("a");
    ASSERT_TRUE(r.Trace.Ok()) << r.Trace.Error;
    const long seen = r.Trace.FirstIn("SEENBYHUMAN", kGuardIdle);
    ASSERT_GT(seen, long(kGuardIdle + kGuardRunFrames + 60));
    ASSERT_LT(seen + 20, long(kGuardFrames));

    // Running towards the guard, out of its view: no meter.
    const capframe::Picture running = capframe::Read(r.Dir, kGuardIdle + 60);
    ASSERT_TRUE(running.Ok);
    EXPECT_EQ(MeterDisc(running), 0u);

    // Standing in it: the meter's disc at the lower right, from soon after he stops until he is seen.
    const unsigned stop = kGuardIdle + kGuardRunFrames;
    for (unsigned f = stop + 20; f < unsigned(seen); f += 10) {
        const capframe::Picture p = capframe::Read(r.Dir, f);
        ASSERT_TRUE(p.Ok) << f;
        EXPECT_GT(MeterDisc(p), 2000u) << f;
    }
    // Its red share grows step by step while he stays in view.
    size_t last = MeterTint(capframe::Read(r.Dir, stop + 22));
    const size_t first = last;
    for (unsigned f = stop + 32; f + 4 < unsigned(seen); f += 10) {
        const size_t now = MeterTint(capframe::Read(r.Dir, f));
        EXPECT_GT(now, last) << f;
        last = now;
    }
    EXPECT_GT(last, first + 200);
    // Seen, the catch takes the view and the HUD draws nothing.
    const capframe::Picture held = capframe::Read(r.Dir, unsigned(seen) + 12);
    ASSERT_TRUE(held.Ok);
    EXPECT_EQ(MeterDisc(held), 0u);

    // The same run, the same frames.
    const GuardMeterRun again = PlayGuardMeter("b");
    for (unsigned f : {stop + 40, unsigned(seen) - 5})
        EXPECT_EQ(capframe::Read(r.Dir, f).Rgb, capframe::Read(again.Dir, f).Rgb) << f;
}

}  // namespace
