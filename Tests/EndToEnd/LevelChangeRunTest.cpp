// Leaving a level in the middle of what its objects are doing, in the running program: the hero
// walking the course's rope, carrying the chili, the chili burning on the floor after the drop
// (the course's streams flowing all the while), and the hero held at the demo level's timed run,
// whose volume starts nothing during a jump, with the run going. A start-up line changes level
// ("PlayLevel") at a set frame; the next level must come up with the hero on its plot, the old
// level's objects gone with it (the burning chili never explodes, the timed run is removed) and
// no item or trigger volume left in the class-wide lists ("Level objects still listed after their
// game went"). The sanitizer build runs the same cases, where a stale reference would stop it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Tests/Support/ProgramRun.h"
#include "Tests/Support/TempDir.h"
#include "Tests/Support/TraceRead.h"

namespace {

const char* const kChangeStartUp =
    "LoadINPUT\nReadParameters 0\nAddCharacter P_KAVO\nOpenBF DATAS\\ENEMIES_G\nLoadObjectLib GAMEOBJ\\Enemies_G\nCloseBF\n"
    "AddLevel MENU02_WORLD MENU02 0 0\nAddLevel DEMO_WORLD DEMO 0 1\nAddLevel COURSE_WORLD COURSE 0 2\n"
    "AddMISSION DEMO_WORLD MISSION_TIMECOUNT1\nUnlockNeed MISSION DEMO_WORLD MISSION_TIMECOUNT1 ALWAYS\n";

struct ChangeCase {
    const char* Name;
    const char* Play;     // the first level's line
    const char* Input;    // after the 90 frames the level takes to come up
    int LinesBefore;      // start-up lines (one a frame) before the change
    const char* Next;     // the level changed to
    const char* States;   // the hero's states the frame before the change (space-separated)
    double PlotX, PlotZ;  // the next level's plot
};

const ChangeCase kCases[] = {
    // On the course's rope: he jumps on it and walks to its end.
    {"rope", "PlayLevel COURSE P_KAVO ROPE", "40*stick=0,1\n2*A stick=0,1\n20*stick=0,1\n30*stick=0,1 Z\n130*stick=0,1\n200*.\n",
     300, "DEMO", "WALKROPE WAITROPE", 0.0, -6.0},
    // Carrying the chili.
    {"carry", "PlayLevel COURSE P_KAVO CHILI", "3*Z\n400*.\n", 215, "DEMO", "CARRYPICKUP CARRYWAIT", 0.0, -6.0},
    // The chili dropped, its fuse burning (five seconds) when the level goes.
    {"burning", "PlayLevel COURSE P_KAVO CHILI", "3*Z\n220*.\n3*Z\n300*.\n", 380, "DEMO", "CARRYEND CARRYENDDROP WAIT", 0.0, -6.0},
    // Held at the timed run's start, the run going.
    {"timed", "PlayLevel DEMO", "22*stick=1,0\n90*stick=0,1\n300*.\n", 180, "COURSE", "WAIT", 0.0, -6.0},
};

struct ChangeRun {
    progrun::ProgramRun Run;
    traceread::Trace Trace;
    long Change = -1;  // the first frame without a hero after he stood in the first level
};

ChangeRun PlayChange(const ChangeCase& c) {
    ChangeRun r;
    progrun::DiscCopy disc((std::string("level_change_") + c.Name).c_str(),
                           std::string(kChangeStartUp) + c.Play + "\nSouRCe LATER.VSC\n");
    std::string later;
    for (int i = 0; i < c.LinesBefore; ++i) later += "VOID\n";
    later += std::string("PlayLevel ") + c.Next + "\n";
    progrun::WriteText((disc.root / "LATER.VSC").string(), later);
    TempDir dir;
    const std::string input = dir.Path() + "/input.txt", trace = dir.Path() + "/trace.txt";
    EXPECT_TRUE(progrun::WriteText(input, std::string("90*.\n") + c.Input));
    r.Run = progrun::Run("--headless --no-raster --frames 560 --disc " + disc.root.string() + " --input " + input + " --trace " + trace, 180);
    r.Trace = traceread::ReadFile(trace);
    bool seen = false;
    for (const traceread::Line& l : r.Trace.Lines) {
        if (l.HasCreature) seen = true;
        if (seen && !l.HasCreature) {
            r.Change = long(l.Frame);
            break;
        }
    }
    return r;
}

class LevelChangeRun : public ::testing::TestWithParam<ChangeCase> {};

TEST_P(LevelChangeRun, TheNextLevelComesUpAndTheOldOnesObjectsAreGoneWithIt) {
    const ChangeCase& c = GetParam();
    const ChangeRun r = PlayChange(c);
    ASSERT_EQ(r.Run.status, 0) << r.Run.err;
    ASSERT_TRUE(r.Trace.Ok()) << r.Trace.Error;
    EXPECT_EQ(r.Run.err.find("still listed after their game"), std::string::npos) << r.Run.err;
    EXPECT_EQ(r.Run.err.find("Error:"), std::string::npos) << r.Run.err;
    const traceread::Trace& t = r.Trace;
    ASSERT_GT(r.Change, 100) << "the level never changed";
    const traceread::Line* before = t.At(unsigned(r.Change - 1));
    ASSERT_TRUE(before && before->HasCreature);
    EXPECT_NE((" " + std::string(c.States) + " ").find(" " + before->State + " "), std::string::npos)
        << before->State << "; " << t.StatesBetween(90, unsigned(r.Change));
    // The next level is activated after the change and the hero stands on its plot.
    long activated = -1;
    int streams = 0;
    for (const traceread::PlacedLine& p : t.Placed) {
        if (long(p.Frame) < r.Change && p.What == "STREAMS") streams = p.Count;
        if (long(p.Frame) > r.Change && activated < 0) activated = long(p.Frame);
    }
    ASSERT_GT(activated, r.Change);
    const traceread::Line* last = t.At(559);
    ASSERT_TRUE(last && last->HasCreature) << "no hero at the end";
    EXPECT_NEAR(last->X, c.PlotX, 0.05);
    EXPECT_NEAR(last->Z, c.PlotZ, 0.05);
    if (std::string(c.Play).find("COURSE") != std::string::npos) {
        EXPECT_GT(streams, 0) << "the course's streams";
    }
    // The old level's running things end with it.
    for (const traceread::ItemEvent& e : t.Items)
        EXPECT_FALSE(long(e.Frame) > r.Change && (e.Event == "EXPLODED" || e.Event == "BLAST")) << e.Event << " at " << e.Frame;
    if (std::string(c.Name) == "burning") {
        bool lit = false;
        for (const traceread::ItemEvent& e : t.Items) lit |= e.Event == "LIT" && long(e.Frame) < r.Change;
        EXPECT_TRUE(lit) << "the chili was not burning";
    }
    if (std::string(c.Name) == "timed") {
        long started = -1, removed = -1;
        for (const traceread::MissionEvent& e : t.Missions)
            if (e.Kind == "TIMECOUNT") {
                if (e.Event == "STARTED") started = long(e.Frame);
                if (e.Event == "REMOVED") removed = long(e.Frame);
            }
        EXPECT_GT(started, 0);
        EXPECT_GT(removed, started);
        EXPECT_LE(removed, r.Change);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, LevelChangeRun, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ChangeCase>& info) { return std::string(info.param.Name); });

}  // namespace
