// The course's moving perch (Data/levels/course/perch.scene): an animated object whose pads are the
// bones "POINT_JUMP0" and "POINT_JUMP1" of its skinned figure, each a jump point that rides its pad.
// A scripted run from its station ("PlayLevel COURSE P_KAVO PERCH": 2.5 m before the first pad,
// facing it): the run and a jump with Z held land on the first pad (LANDPOINTJUMPJUMP), which plays
// its landing animation once (the trace's "ITEM PERCH POINT_JUMP ... 57"); he waits on it, riding
// it, and a second jump takes off (animation 1) and lands on the second pad. Headless, read from
// the per-frame trace (--trace) only, so it fills no pixel (--no-raster).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "Tests/Support/ProgramRun.h"
#include "Tests/Support/TempDir.h"
#include "Tests/Support/TraceRead.h"

namespace {

constexpr unsigned kPerchIdle = 90;
// The perch's pads at rest: x = 7, 0.6 m over the floor, z = 12 and 13.5.
constexpr double kPerchX = 7.0, kPadTop = 0.6, kPad0Z = 12.0, kPad1Z = 13.5;

constexpr unsigned kPerchFrames = kPerchIdle + 92 + 60 + 42 + 30;
const char* const kPerchInput = "40*stick=0,1\n2*A stick=0,1\n20*stick=0,1\n30*stick=0,1 Z\n60*.\n"
                                "2*A stick=0,1\n10*stick=0,1\n30*stick=0,1 Z\n30*.\n";

struct PerchRun {
    progrun::ProgramRun Run;
    traceread::Trace Trace;
};

PerchRun PlayPerchRun() {
    PerchRun r;
    progrun::DiscCopy disc("course_perch",
                           "LoadINPUT\nReadParameters 0\nAddCharacter P_KAVO\nAddLevel MENU02_WORLD MENU02 0 0\n"
                           "AddLevel COURSE_WORLD COURSE 0 2\nPlayLevel COURSE P_KAVO PERCH\n");
    TempDir dir;
    const std::string script = dir.Path() + "/input.txt", trace = dir.Path() + "/trace.txt";
    EXPECT_TRUE(progrun::WriteText(script, std::to_string(kPerchIdle) + "*.\n" + kPerchInput));
    r.Run = progrun::Run("--headless --no-raster --frames " + std::to_string(kPerchFrames) + " --disc " + disc.root.string() +
                             " --input " + script + " --trace " + trace,
                         120);
    std::string text;
    progrun::ReadText(trace, text);
    r.Trace = traceread::ReadText(text);
    return r;
}

TEST(CoursePerchRun, TheJumpLandsOnTheMovingPadWhichPlaysItsLandingOnceAndTheNextJumpReachesTheOther) {
    const PerchRun r = PlayPerchRun();
    ASSERT_EQ(r.Run.status, 0) << r.Run.err;
    ASSERT_TRUE(r.Trace.Ok()) << r.Trace.Error;
    EXPECT_EQ(r.Run.err.find("Error:"), std::string::npos) << r.Run.err;
    const traceread::Trace& t = r.Trace;
    EXPECT_TRUE(t.PassesThrough({"RUN", "JUMP", "LANDPOINTJUMPJUMP", "WAITPOINTJUMP", "JUMP", "LANDPOINTJUMPJUMP", "WAITPOINTJUMP"},
                                kPerchIdle, kPerchFrames - 1))
        << t.StatesBetween(kPerchIdle, kPerchFrames);
    EXPECT_EQ(t.FirstIn("FALL WAIT RUN", unsigned(t.FirstIn("LANDPOINTJUMPJUMP", kPerchIdle))), -1)
        << t.StatesBetween(kPerchIdle, kPerchFrames);

    // The perch's animations: landing (57) on the first pad once, the take-off (1), the landing on
    // the second pad; nothing before the first landing.
    std::string anims;
    unsigned firstAnim = 0;
    for (const traceread::ItemEvent& e : t.Items)
        if (e.Event == "PERCH") {
            EXPECT_EQ(e.Node, traceread::NodeId("POINT_JUMP"));
            if (anims.empty()) firstAnim = e.Frame;
            anims += (anims.empty() ? "" : " ") + std::to_string(e.Value);
        }
    EXPECT_EQ(anims, "57 1 57");
    const long landed = t.FirstIn("LANDPOINTJUMPJUMP", kPerchIdle);
    ASSERT_GT(landed, 0);
    EXPECT_GE(long(firstAnim), landed);

    // On the first pad, level again, between the jumps; on the second at the end.
    // He rides the pad: it sinks under him (the landing animation's 5 cm) and comes back level.
    double lowest = 1e9;
    for (unsigned f = unsigned(landed); f < unsigned(landed) + 40; ++f)
        if (const traceread::Line* l = t.At(f); l && l->HasCreature && l->State == "WAITPOINTJUMP") lowest = std::min(lowest, l->Y);
    EXPECT_LT(lowest, kPadTop - 0.03);
    EXPECT_GT(lowest, kPadTop - 0.06);
    const traceread::Line* first = t.At(kPerchIdle + 92 + 50);
    ASSERT_TRUE(first && first->HasCreature);
    EXPECT_EQ(first->State, "WAITPOINTJUMP");
    EXPECT_NEAR(first->X, kPerchX, 0.01);
    EXPECT_NEAR(first->Y, kPadTop, 0.005);
    EXPECT_NEAR(first->Z, kPad0Z, 0.01);
    const traceread::Line* last = t.At(kPerchFrames - 1);
    ASSERT_TRUE(last && last->HasCreature);
    EXPECT_EQ(last->State, "WAITPOINTJUMP");
    EXPECT_NEAR(last->X, kPerchX, 0.01);
    EXPECT_NEAR(last->Z, kPad1Z, 0.01);
}

}  // namespace
