// The automatic play-through from the command line on the demo disc: "PlayLevel DEMO" then
// "SetAutoCompletion" play the disc's story by themselves: the demo level's three missions (each
// chosen, reached, started and won two seconds apart on the fixed step) and the course's, crossing
// between the two levels through their change-level volumes; then the screen goes black and the
// level agent takes the game back to the menu level. Two runs side by side choose the same missions
// on the same frames and show the same pictures on every frame (a hash of each frame shown, written
// by the program: cheaper than its images). Headless, on the virtual clock. A third run reads the
// report and the final black screen on captured frames (on the demo level's story alone, so that its
// end is within the frames), beside a fourth whose frames must be its own byte for byte; a fifth asks
// "GetMemoryStats" after the whole story, and a sixth, in this process, does the same.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "Engine/Runtime/Console_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Game/Framework/ScriptManager_G.h"
#include "Game/Services/LevelData_G.h"
#include "Game/Services/MissionDef_G.h"
#include "Platform/GX/GXHost.h"
#include "Tests/Support/CapturedFrame.h"
#include "Tests/Support/ProgramRun.h"
#include "Tests/Support/ProgramState.h"
#include "Tests/Support/ReactiveRun.h"
#include "Tests/Support/TempDir.h"
#include "Tests/Support/TraceLines.h"
#include "Tests/Support/TraceRead.h"

namespace {
// The disc's story (the demo level's missions and the course's) is over and the menu level back by
// frame 3196; the demo level's own three, with the course's declarations left out, by frame 720 (the
// demo level's go-to and collect missions, and the course's objective missions but the container's
// sub-missions and the timed run, end through their menus, about 40 frames each).
constexpr unsigned kStoryFrames = 3240, kAutoPlayFrames = 740;

// The demo level's start-up text: DEMO.VSC where the disc boots into its front end, else User.vsc.
bool DemoStartUp(std::string& text) {
    return progrun::ReadText(progrun::DemoDisc() + "/DEMO.VSC", text) ||
           progrun::ReadText(progrun::DemoDisc() + "/User.vsc", text);
}

// The same without the course's missions: the story of the demo level alone.
std::string WithoutTheCoursesMissions(std::string text) {
    const size_t from = text.find("// The course's missions (Data/levels/course/missions.scene and COURSEOBJ.VSC");
    const std::string last = "BSouRCe COURSEOBJ.VSC\n";
    const size_t to = from == std::string::npos ? from : text.find(last, from);
    if (to != std::string::npos) text.erase(from, to + last.size() - from);
    return text;
}

struct AutoPlayRun {
    progrun::ProgramRun Run;
    traceread::Trace Trace;
    std::string Hashes;  // a line a shown frame: its number and its picture's hash
};

// The whole story with the pictures drawn: the trace and a hash of every frame shown.
AutoPlayRun PlayTheStory(const std::string& dir) {
    const std::string trace = dir + "/trace.txt", hashes = dir + "/hashes.txt";
    AutoPlayRun r;
    r.Run = progrun::RunHeadless(progrun::DemoDisc(), int(kStoryFrames),
                                 " --command \"PlayLevel DEMO\" --command SetAutoCompletion --trace " + trace +
                                     " --frame-hashes " + hashes);
    r.Trace = traceread::ReadFile(trace);
    if (!progrun::ReadText(hashes, r.Hashes)) r.Hashes.clear();
    return r;
}

std::vector<std::string> Choices(const traceread::Trace& t) {
    std::vector<std::string> out;
    for (const traceread::AutoPlayChoice& c : t.Choices)
        out.push_back(std::to_string(c.Frame) + " " + c.Kind + " " + std::to_string(c.Number) + " level " +
                      std::to_string(c.Level) + " " + std::to_string(c.K) + "/" + std::to_string(c.Count));
    return out;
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
    // Two play-throughs of the whole story side by side, each drawing its pictures.
    TempDir first, second;
    AutoPlayRun b;
    std::thread beside([&] { b = PlayTheStory(second.Path()); });
    const AutoPlayRun a = PlayTheStory(first.Path());
    beside.join();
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
    // The story crosses into the course and back through the change-level volumes, each time behind
    // the level's loading picture, and plays the course's missions there: its dream, slide, switches,
    // container, colony, push-lift, tutorial, message and raft missions are won (the raft ride, its
    // ghost starting behind the raft, is won at its first start).
    EXPECT_EQ(progrun::Count(a.Run.err, "BigFile WORLD\\COURSE.DRV: loaded"), 3u) << a.Run.err;
    EXPECT_EQ(progrun::Count(a.Run.err, "BigFile WORLD\\DEMO.DRV: loaded"), 3u) << a.Run.err;
    EXPECT_EQ(progrun::Count(a.Run.err, "BigFile DATAS\\LDCOURSE.DRV: loaded"), 3u) << a.Run.err;
    size_t courseWins = 0, raftStarts = 0;
    for (const traceread::MissionEvent& e : a.Trace.Missions) {
        if (e.Event == "WON" && (e.Kind == "DREAM" || e.Kind == "GLISSADE" || e.Kind == "SWITCH" || e.Kind == "CONTAINER" ||
                                 e.Kind == "COLONY" || e.Kind == "PUSHLIFT" || e.Kind == "TUTORIAL" || e.Kind == "MINIGAME" ||
                                 e.Kind == "COLLECTTRIGGER"))
            ++courseWins;
        if (e.Event == "STARTED" && e.Kind == "RAFT") ++raftStarts;
        if (e.Event == "WON") last = std::max(last, long(e.Frame));
    }
    EXPECT_GE(courseWins, 11u);
    EXPECT_GT(Frame(a.Trace, "WON", "RAFT"), 0);
    EXPECT_EQ(raftStarts, 1u);
    EXPECT_GT(Frame(a.Trace, "WON", "GOTO"), 0);
    // Each choice is a mission of the demo level (1) or the course (2), drawn among the candidates
    // still open and won before the next choice. The first draw has the demo level's three (the
    // course declares its missions once it has started), each later one a candidate fewer than the
    // one before, down to the last of one; then "none left" once.
    const std::vector<traceread::AutoPlayChoice>& choices = a.Trace.Choices;
    ASSERT_EQ(choices.size(), 16u);
    EXPECT_EQ(choices.front().Count, 3);
    for (size_t i = 0; i + 1 < choices.size(); ++i) {
        const traceread::AutoPlayChoice& c = choices[i];
        EXPECT_NE(c.Kind, "END") << i;
        EXPECT_TRUE(c.Level == 1 || c.Level == 2) << i;
        EXPECT_GE(c.K, 0) << i;
        EXPECT_LT(c.K, c.Count) << i;
        if (i >= 1) {
            EXPECT_EQ(c.Count, int(choices.size()) - 1 - int(i)) << i;
        }
        bool won = false;
        for (const traceread::MissionEvent& e : a.Trace.Missions)
            won = won || (e.Event == "WON" && e.Kind == c.Kind && e.Number == c.Number && e.Frame > c.Frame &&
                          e.Frame < choices[i + 1].Frame);
        EXPECT_TRUE(won) << c.Kind << " " << c.Number << " chosen at frame " << c.Frame;
    }
    EXPECT_EQ(choices.back().Kind, "END");
    EXPECT_GT(long(choices.back().Frame), last);
    // Then no candidate is left: the black screen's message takes the game to the menu level.
    EXPECT_EQ(progrun::Count(a.Run.err, "BigFile WORLD\\MENU02.DRV: loaded"), 1u) << a.Run.err;
    EXPECT_GT(last, 0);
    // The same missions chosen and played on the same frames, and every frame of the two runs the
    // same picture (one hash a frame, from the first to the menu level's after the story).
    ASSERT_EQ(b.Run.status, 0) << b.Run.err;
    ASSERT_TRUE(b.Trace.Ok()) << b.Trace.Error;
    EXPECT_EQ(Choices(a.Trace), Choices(b.Trace));
    EXPECT_EQ(Events(a.Trace), Events(b.Trace));
    const std::vector<std::string> hashesA = progrun::Lines(a.Hashes), hashesB = progrun::Lines(b.Hashes);
    ASSERT_EQ(hashesA.size(), size_t(kStoryFrames));
    ASSERT_EQ(hashesB.size(), hashesA.size());
    for (size_t f = 0; f < hashesA.size(); ++f) {
        char number[32];
        std::snprintf(number, sizeof number, "%06zu ", f + 1);
        ASSERT_EQ(hashesA[f].rfind(number, 0), 0u) << hashesA[f];
        ASSERT_EQ(hashesA[f], hashesB[f]) << "frame " << f + 1 << " differs between the two play-throughs";
    }
    // The pictures are drawn, not black throughout: the hashes differ over the story.
    std::set<std::string> distinct(hashesA.begin(), hashesA.end());
    EXPECT_GT(distinct.size(), size_t(kStoryFrames) / 2);
}

namespace {
// The report's colours on the captured 640 x 576 frames: the chosen mission's line in red, the open
// missions and the action time in green, the won missions in yellow (a small font: few pixels each).
bool IsReportRed(const uint8_t* c) { return c[0] >= 200 && c[1] < 25 && c[2] < 25; }
bool IsReportGreen(const uint8_t* c) { return c[1] >= 150 && c[0] < 40 && c[2] < 40; }
bool IsReportYellow(const uint8_t* c) { return c[0] >= 150 && c[1] >= 150 && c[2] < 40; }
}  // namespace

// The same story on captured frames: mid-story the red line of the choice at the top, the open
// missions in green below it and the won one in yellow beside them, the action time in green at the
// bottom; once all three are won no red line nor open mission is left and the three won show in a
// column; then the screen goes black before the menu level comes.
TEST(AutoCompletionRun, TheReportsLinesAndTheFinalBlackScreenShowOnCapturedFrames) {
    // Two play-throughs side by side, each capturing its own frames: the same frames, byte for byte.
    std::string dirs[2];
    for (int i = 0; i < 2; ++i) {
        dirs[i] = std::string(TB_BUILD_DIR) + "/auto-completion-frames" + std::to_string(i);
        std::filesystem::remove_all(dirs[i]);
        std::filesystem::create_directories(dirs[i]);
    }
    // The demo level's story alone: its end comes within the frames captured.
    std::string startUp;
    ASSERT_TRUE(DemoStartUp(startUp));
    progrun::DiscCopy disc("auto_frames", WithoutTheCoursesMissions(startUp));
    progrun::ProgramRun runs[2];
    const auto play = [&](int i) {
        runs[i] = progrun::RunHeadless(disc.root.string(), int(kAutoPlayFrames),
                                       " --command \"PlayLevel DEMO\" --command SetAutoCompletion --capture " + dirs[i] +
                                           " --capture-frames");
    };
    std::thread beside(play, 1);
    play(0);
    beside.join();
    const std::string& frames = dirs[0];
    const progrun::ProgramRun& run = runs[0];
    ASSERT_EQ(run.status, 0) << run.err;
    ASSERT_EQ(runs[1].status, 0) << runs[1].err;
    for (unsigned f = 1; f <= kAutoPlayFrames; ++f) {
        char name[32];
        std::snprintf(name, sizeof name, "/frame_%06u.png", f);
        std::string a, b;
        ASSERT_TRUE(progrun::ReadText(dirs[0] + name, a) && progrun::ReadText(dirs[1] + name, b)) << f;
        ASSERT_EQ(a, b) << "frame " << f << " differs between the two play-throughs";
    }
    const capframe::Picture mid = capframe::Read(frames, 440), done = capframe::Read(frames, 680);
    ASSERT_TRUE(mid.Ok && done.Ok);
    EXPECT_GT(mid.Count(14, 4, 400, 22, IsReportRed), 200u);
    EXPECT_GT(mid.Count(14, 26, 190, 50, IsReportGreen), 40u);
    EXPECT_GT(mid.Count(195, 26, 400, 50, IsReportYellow), 10u);
    EXPECT_GT(mid.Count(14, 462, 150, 486, IsReportGreen), 40u);
    EXPECT_EQ(mid.Count(14, 100, 400, 440, IsReportRed), 0u);
    EXPECT_EQ(done.Count(14, 4, 400, 22, IsReportRed), 0u);
    EXPECT_EQ(done.Count(14, 26, 190, 50, IsReportGreen), 0u);
    for (uint32_t top : {28u, 37u, 46u}) EXPECT_GE(done.Count(195, top, 400, top + 9, IsReportYellow), 4u) << top;
    for (unsigned f = 695; f <= 710; f += 5) {
        const capframe::Picture black = capframe::Read(frames, f);
        ASSERT_TRUE(black.Ok) << f;
        EXPECT_LT(black.Mean(), 10.0) << f;
    }
    for (const std::string& d : dirs) std::filesystem::remove_all(d);
}

// The same story played by the program: the disc's demo start-up, then "SetAutoCompletion". Once
// the story is over and the menu level is back, a start-up line runs "GetMemoryStats", which prints a
// line for each level the play-through visited, in the order the disc declares them: the menu level
// it came back to, the demo level and the course, each with its lowest free memory and largest free block in
// megabytes (within the heap, the block within the free memory) and its peak matrices.
TEST(AutoCompletionRun, AfterTheStoryPlayedGetMemoryStatsPrintsALineForEachVisitedLevel) {
    std::string startUp;
    ASSERT_TRUE(DemoStartUp(startUp));
    progrun::DiscCopy disc("auto_memory_stats", startUp + "SetAutoCompletion\nSouRCe LATER.VSC\n");
    // The start-up's lines run one a frame, but not while a menu holds the console (the story's
    // end-of-mission menus): the statistics come once the menu level is back.
    std::string later;
    for (unsigned i = 0; i < kStoryFrames; ++i) later += "VOID\n";
    later += "GetMemoryStats\n";
    ASSERT_TRUE(progrun::WriteText((disc.root / "LATER.VSC").string(), later));
    TempDir dir;
    const std::string trace = dir.Path() + "/trace.txt";
    const progrun::ProgramRun run =
        progrun::RunHeadless(disc.root.string(), int(kStoryFrames) + 2000, " --no-raster --trace " + trace);
    ASSERT_EQ(run.status, 0) << run.err;
    const traceread::Trace t = traceread::ReadFile(trace);
    ASSERT_TRUE(t.Ok()) << t.Error;
    int won = 0;
    for (const char* kind : {"GOTO", "COLLECT", "TIMECOUNT"}) won += Frame(t, "WON", kind) > 0;
    EXPECT_EQ(won, 3);
    EXPECT_EQ(progrun::Count(run.err, "BigFile WORLD\\MENU02.DRV: loaded"), 1u) << run.err;
    const std::string& stats = run.err;
    const std::regex line("([A-Z0-9_]+) : ([0-9]+\\.[0-9][0-9]) ([0-9]+\\.[0-9][0-9]) ([0-9]+)\n");
    std::vector<std::string> levels;
    for (std::sregex_iterator it(stats.begin(), stats.end(), line), end; it != end; ++it) {
        const std::smatch& m = *it;
        levels.push_back(m[1]);
        const double freeMb = std::stod(m[2]), largestMb = std::stod(m[3]);
        EXPECT_GT(freeMb, 1.0) << m[0];
        EXPECT_LT(freeMb, 96.0) << m[0];  // the console heap's 0x8045B000-0x86000000
        EXPECT_LE(largestMb, freeMb) << m[0];
        EXPECT_GT(std::stoi(m[4]), 0) << m[0];
    }
    EXPECT_EQ(levels, (std::vector<std::string>{"MENU02_WORLD", "DEMO_WORLD", "COURSE_WORLD"})) << stats;
}

// The same story played in this process (ReactiveRun.h), on the disc's demo start-up followed by
// "SetAutoCompletion"; once the story is over and the menu level is back, "GetMemoryStats" prints
// a line for each level visited, as the program's own run above does. When the draws take the
// course's raft ride before another mission, the hero, left riding the raft once it is won, must be
// taken off it to be put at the next volume, or the play-through would step on the spot for the
// rest of the run (what this run once did).
TEST(AutoCompletionRun, AfterTheStoryPlayedInProcessGetMemoryStatsPrintsALineForEachVisitedLevel) {
    std::string startUp;
    ASSERT_TRUE(DemoStartUp(startUp));
    progrun::DiscCopy disc("auto_memory_stats_in_process", startUp + "SetAutoCompletion\n");
    std::string error, stats;
    GXHostSetRaster(false);
    // The run's trace: the mission events, the play-through's choices and the hero's lines.
    std::string traced;
    {
        tracelines::Collect trace;
        reactiverun::Run(
            disc.root, kStoryFrames + 40,
            [&](uint32_t frame) -> std::string {
                if (frame != kStoryFrames + 20 || !gData.Cons) return "";
                ReportCapture report;
                gData.Cons->InterpCommand("GetMemoryStats", CONSOLE_SOURCE_ENGINE);
                stats = report.Text();
                return "";
            },
            error);
        traced = trace.Text();
    }
    GXHostSetRaster(true);
    ASSERT_TRUE(error.empty()) << error;
    const traceread::Trace t = traceread::ReadText(traced);
    ASSERT_TRUE(t.Ok()) << t.Error;
    for (const char* kind : {"GOTO", "COLLECT", "TIMECOUNT", "RAFT"}) EXPECT_GT(Frame(t, "WON", kind), 0) << kind;
    // The raft won, then a mission of the demo level chosen: the hero stands off the raft by the
    // time that level is reached, and the story goes on to its end.
    const long raftWon = Frame(t, "WON", "RAFT");
    const traceread::AutoPlayChoice* afterRaft = nullptr;
    for (const traceread::AutoPlayChoice& c : t.Choices)
        if (!afterRaft && long(c.Frame) > raftWon) afterRaft = &c;
    ASSERT_NE(afterRaft, nullptr);
    // (The draws depend on the disc's missions: when the raft is the story's last mission, the end
    // follows it at once.)
    if (afterRaft->Kind != "END") {
        EXPECT_GT(Frame(t, "WON", afterRaft->Kind.c_str()), long(afterRaft->Frame)) << afterRaft->Kind;
        const long offRaft = t.FirstIn("WAIT WALK RUN FALL JUMP", unsigned(afterRaft->Frame));
        EXPECT_GT(offRaft, long(afterRaft->Frame));
    }
    ASSERT_FALSE(t.Choices.empty());
    EXPECT_EQ(t.Choices.back().Kind, "END");
    const std::regex line("([A-Z0-9_]+) : ([0-9]+\\.[0-9][0-9]) ([0-9]+\\.[0-9][0-9]) ([0-9]+)\n");
    std::vector<std::string> levels;
    for (std::sregex_iterator it(stats.begin(), stats.end(), line), end; it != end; ++it) {
        const std::smatch& m = *it;
        levels.push_back(m[1]);
        const double freeMb = std::stod(m[2]), largestMb = std::stod(m[3]);
        EXPECT_GT(freeMb, 1.0) << m[0];
        EXPECT_LT(freeMb, 96.0) << m[0];
        EXPECT_LE(largestMb, freeMb) << m[0];
        EXPECT_GT(std::stoi(m[4]), 0) << m[0];
    }
    EXPECT_EQ(levels, (std::vector<std::string>{"MENU02_WORLD", "DEMO_WORLD", "COURSE_WORLD"})) << stats;
}
