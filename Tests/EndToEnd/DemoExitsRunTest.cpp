// The demo level's exit, event volumes and the course's exit back, in the running program: the
// hero's run into the doorway asks the change-level question (pause menu 9), the row left of his
// plot plays the hint movie to its end with the hero kept where he was, the sign's volume shows
// its text as he comes beside it,
// and the course's exit changes level at once (pause, fade, "PlayLevel") to the demo level, where
// he stands on its plot again. Headless, trace only, on the virtual clock.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "Engine/Core/Name_Z.h"
#include "Tests/Support/ProgramRun.h"
#include "Tests/Support/TempDir.h"
#include "Tests/Support/TraceRead.h"

namespace {
// The demo start-up with the course declared after the demo level, as the disc's own.
const std::string kExitsStartUp =
    "LoadINPUT\nReadParameters 0\nAddCharacter P_KAVO\nAddLevel MENU02_WORLD MENU02 0 0\nAddLevel DEMO_WORLD DEMO 0 1\n"
    "AddLevel COURSE_WORLD COURSE 0 2\n";

long ExitsVolumeFrame(const traceread::Trace& t, const std::string& event, const char* node) {
    for (const traceread::VolumeEvent& e : t.Volumes)
        if (e.Event == event && e.Node == traceread::NodeId(node)) return long(e.Frame);
    return -1;
}

struct ExitsRun {
    progrun::ProgramRun Run;
    traceread::Trace Trace;
};

ExitsRun RunExits(const char* name, const std::string& play, const std::string& input, unsigned frames) {
    progrun::DiscCopy disc(name, kExitsStartUp + play);
    TempDir dir;
    const std::string in = dir.Path() + "/input.txt", trace = dir.Path() + "/trace.txt";
    EXPECT_TRUE(progrun::WriteText(in, input));
    ExitsRun r;
    r.Run = progrun::Run("--headless --no-raster --frames " + std::to_string(frames) + " --disc " + disc.root.string() + " --input " +
                             in + " --trace " + trace,
                         180);
    r.Trace = traceread::ReadFile(trace);
    return r;
}
}  // namespace

TEST(DemoExitsRun, TheDoorwayAsksTheQuestionTheRowPlaysTheHintMovieAndTheSignShowsItsText) {
    // Straight ahead to the doorway (the hero runs about 1.6 m a second).
    const ExitsRun ahead = RunExits("exits_door", "SouRCe PLAYDEMO.VSC\n", "90*.\n620*stick=0,1\n", 720);
    ASSERT_EQ(ahead.Run.status, 0) << ahead.Run.err;
    ASSERT_TRUE(ahead.Trace.Ok()) << ahead.Trace.Error;
    const long asked = ExitsVolumeFrame(ahead.Trace, "CHANGELEVELASK", "COURSE_WORLD");
    EXPECT_GT(asked, 500);
    EXPECT_EQ(ExitsVolumeFrame(ahead.Trace, "CHANGELEVEL", "COURSE_WORLD"), -1);  // only the question
    EXPECT_EQ(progrun::Count(ahead.Run.err, "dialog 46 opens"), 0u) << ahead.Run.err;  // passed beside the sign

    // Turned left into the row: the movie's volume first, its movie played to its end, the hero
    // kept through the collection the movie's start runs: no frame moves him by more than a step
    // (he stood at (0, 0, 0) with his node gone), and he stands after the movie where he was as it began.
    const ExitsRun left = RunExits("exits_movie", "SouRCe PLAYDEMO.VSC\n", "90*.\n22*stick=-1,0\n120*stick=0,1\n", 300);
    ASSERT_EQ(left.Run.status, 0) << left.Run.err;
    ASSERT_TRUE(left.Trace.Ok()) << left.Trace.Error;
    const long movie = ExitsVolumeFrame(left.Trace, "EVENT", "EV_MOVIE");
    EXPECT_GT(movie, 90);
    EXPECT_EQ(progrun::Count(left.Run.err, "HINT ended"), 1u) << left.Run.err;
    const traceread::Line* previous = nullptr;
    for (const traceread::Line& l : left.Trace.Lines) {
        if (!l.HasCreature) continue;
        if (previous) { EXPECT_LT(std::hypot(l.X - previous->X, l.Z - previous->Z), 0.2) << "frame " << l.Frame; }
        previous = &l;
    }
    ASSERT_NE(previous, nullptr);
    EXPECT_LT(previous->Z, -4.0);  // still in the row, left of his plot

    // Beside the sign, turned to it: its text in an information box (the text-box menu, 7); the
    // volume itself waits for the action input.
    const ExitsRun sign =
        RunExits("exits_sign", "SouRCe PLAYDEMO.VSC\n", "90*.\n145*stick=0,1\n22*stick=-1,0\n45*stick=0,1\n20*.\n", 330);
    ASSERT_EQ(sign.Run.status, 0) << sign.Run.err;
    ASSERT_TRUE(sign.Trace.Ok()) << sign.Trace.Error;
    EXPECT_EQ(progrun::Count(sign.Run.err, "Menu 7: 72 dialogs built, dialog 46 opens"), 1u) << sign.Run.err;
    EXPECT_EQ(ExitsVolumeFrame(sign.Trace, "EVENT", "EV_SIGN"), -1);
}

TEST(DemoExitsRun, TheCoursesExitChangesLevelAtOnceToTheDemoLevel) {
    const ExitsRun back = RunExits("exits_back", "PlayLevel COURSE P_KAVO EXIT\n", "90*.\n60*stick=0,1\n300*.\n", 450);
    ASSERT_EQ(back.Run.status, 0) << back.Run.err;
    ASSERT_TRUE(back.Trace.Ok()) << back.Trace.Error;
    const long changed = ExitsVolumeFrame(back.Trace, "CHANGELEVEL", "DEMO_WORLD");
    ASSERT_GT(changed, 90);
    // The demo level comes up with the hero on its plot (0, 0, -6).
    bool onPlot = false;
    for (const traceread::Line& l : back.Trace.Lines)
        if (l.Frame > unsigned(changed) && l.HasCreature && std::abs(l.X) < 0.3 && std::abs(l.Z + 6.0) < 0.3) onPlot = true;
    EXPECT_TRUE(onPlot);
}
