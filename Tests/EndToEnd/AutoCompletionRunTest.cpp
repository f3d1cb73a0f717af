// The automatic play-through from the command line on the demo disc: "PlayLevel DEMO" then
// "SetAutoCompletion" play the disc's story by themselves (the demo level's three missions, each
// chosen, reached, started and won two seconds apart on the fixed step), then the screen goes black
// and the level agent takes the game back to the menu level. Two runs choose the same missions on
// the same frames. Headless, trace only, on the virtual clock.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Tests/Support/ProgramRun.h"
#include "Tests/Support/TempDir.h"
#include "Tests/Support/TraceRead.h"

namespace {
constexpr unsigned kAutoPlayFrames = 660;

struct AutoPlayRun {
    progrun::ProgramRun Run;
    traceread::Trace Trace;
};

AutoPlayRun PlayTheStory(const std::string& dir) {
    const std::string trace = dir + "/trace.txt";
    AutoPlayRun r;
    r.Run = progrun::RunHeadless(progrun::DemoDisc(), int(kAutoPlayFrames),
                                 " --no-raster --command \"PlayLevel DEMO\" --command SetAutoCompletion --trace " + trace);
    r.Trace = traceread::ReadFile(trace);
    return r;
}

std::vector<std::string> Events(const traceread::Trace& t) {
    std::vector<std::string> out;
    for (const traceread::MissionEvent& e : t.Missions)
        out.push_back(std::to_string(e.Frame) + " " + e.Event + " " + e.Kind + " " + std::to_string(e.Number));
    return out;
}

long Frame(const traceread::Trace& t, const std::string& event, const std::string& kind) {
    for (const traceread::MissionEvent& e : t.Missions)
        if (e.Event == event && e.Kind == kind) return long(e.Frame);
    return -1;
}
}  // namespace

TEST(AutoCompletionRun, TheDemoDiscsStoryIsPlayedByItselfThenTheMenuLevelComesBackTheSameEachRun) {
    TempDir first, second;
    const AutoPlayRun a = PlayTheStory(first.Path());
    ASSERT_EQ(a.Run.status, 0) << a.Run.err;
    ASSERT_TRUE(a.Trace.Ok()) << a.Trace.Error;
    // Every mission of the story won, each after its start, one step (30 frames of 1/15 s) later.
    const char* kinds[] = {"GOTO", "COLLECT", "TIMECOUNT"};
    long last = 0;
    for (const char* kind : kinds) {
        const long started = Frame(a.Trace, "STARTED", kind), won = Frame(a.Trace, "WON", kind);
        ASSERT_GT(started, 0) << kind;
        EXPECT_EQ(won, started + 29) << kind;
        last = std::max(last, won);
    }
    // Then no candidate is left: the black screen's message takes the game to the menu level.
    EXPECT_EQ(progrun::Count(a.Run.err, "BigFile WORLD\\MENU02.DRV: loaded"), 1u) << a.Run.err;
    EXPECT_GT(last, 0);
    // The same missions on the same frames.
    const AutoPlayRun b = PlayTheStory(second.Path());
    ASSERT_EQ(b.Run.status, 0) << b.Run.err;
    EXPECT_EQ(Events(a.Trace), Events(b.Trace));
}
