// Saved progress across a restart of the program, on the demo level with the disc's own start-up:
// the hero runs the items' row (Data/levels/demo/items.scene), taking the saved collectable among
// the others and breaking the saved crate among the others, and the game is saved. The program is
// started again on the same storage, the save loaded and the level played again: the saved
// collectable and the saved crate are put back taken and broken (the trace's RESTORED lines, at the
// level's activation), the unsaved ones are not, and the hero stands where he was saved. On the
// course the same way with its own start-up: the hero fights the thrower of its third spawn point
// down, the game is saved; started again and loaded, that point lends no enemy any more, while a
// start that does not load the save lends it again. Headless, trace only, on the virtual clock.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <iterator>
#include <set>
#include <sstream>
#include <string>

#include "Tests/Support/BusyCores.h"
#include "Tests/Support/ProgramRun.h"
#include "Tests/Support/TempDir.h"
#include "Tests/Support/TraceRead.h"

namespace {

// DemoItemsRunTest's walk along the row: the three collectables, the far one, the health item,
// the jump on each crate, the punch, the floor switch.
const char* const kRowInput =
    "105*.\n360*stick=0,1\n22*stick=1,0\n240*stick=0,1\n10*.\n3*A\n70*.\n50*stick=0,1\n10*.\n3*A\n70*."
    "\n40*stick=0,1\n20*.\n3*acc=-2,0,0\n45*.\n40*stick=0.35,1\n5*.\n3*A\n60*.\n3*A\n60*.\n";
// The save's line comes once the row is done (the start-up's lines run one a frame).
constexpr int kLinesBeforeSave = 1150;
constexpr unsigned kPlayFrames = 1400, kLoadFrames = 560;

long First(const traceread::Trace& t, const std::string& event, const char* node) {
    for (const traceread::ItemEvent& e : t.Items)
        if (e.Event == event && e.Node == traceread::NodeId(node)) return long(e.Frame);
    return -1;
}

class SavedProgressRun : public ::testing::Test {
protected:
    void SetUp() override {
        std::ifstream own(progrun::DemoLevelScriptPath());
        std::stringstream startUp;
        startUp << own.rdbuf();
        ASSERT_FALSE(startUp.str().empty());
        disc = std::make_unique<progrun::DiscCopy>("saved_progress", startUp.str() + "\nSouRCe LATER.VSC\n");
    }
    traceread::Trace Play(const std::string& later, const std::string& input, unsigned frames, progrun::ProgramRun& run) {
        progrun::WriteText((disc->root / "LATER.VSC").string(), later);
        TempDir dir;
        const std::string in = dir.Path() + "/input.txt", trace = dir.Path() + "/trace.txt";
        EXPECT_TRUE(progrun::WriteText(in, input));
        run = progrun::RunCommand(std::string(TB_BUILD_DIR) + "/tambourelle --nand " + nand.Path() + " --headless --no-raster --frames " +
                                      std::to_string(frames) + " --disc " + disc->root.string() + " --input " + in + " --trace " + trace,
                                  180);
        return traceread::ReadFile(trace);
    }
    TempDir nand;
    std::unique_ptr<progrun::DiscCopy> disc;
};

// The course's start-up (COURSE.VSC, its enemies' library loaded) played from the thrower's
// station, 4.5 m before the third spawn point (-18.5, 0, 8), facing it; then LATER.VSC.
std::string KillRunStartUp() {
    std::ifstream f(progrun::DemoDisc() + "/COURSE.VSC");
    std::string text((std::istreambuf_iterator<char>(f)), {});
    const std::string play = "SouRCe PLAYCOURSE.VSC";
    const size_t at = text.find(play);
    EXPECT_NE(at, std::string::npos);
    if (at != std::string::npos) text.replace(at, play.size(), "PlayLevel COURSE P_KAVO THROWER\nSouRCe LATER.VSC");
    return text;
}

// The thrower is the generator's third point; it takes two punches (0.5 of its life each).
constexpr int kThrowerPoint = 2;
// From the frame the hero first stands in the level, the input: a short wait; he runs at the
// thrower, whose first stone knocks him back, and stands again (it then waits).
std::string KillApproach(long heroUp) { return std::to_string(heroUp + 17) + "*.\n120*stick=0,1\n90*.\n"; }
constexpr unsigned KillApproachFrames(long heroUp) { return unsigned(heroUp + 17 + 120 + 90); }
// Then, from where he stands (x), he runs on to it, as far as a punch reaches it (x = -18.3:
// 0.2 m before it; he runs 0.032 m a frame, and 82 frames take him 2.58 m from a stand), and
// punches; the punch knocks it (IMPACTENEMIES), and a second one once it stands again kills it
// (DEATHENEMIES), after which its spawn point takes it back. The save comes after that.
std::string KillInput(long heroUp, double x) {
    const long run = 82 + std::lround((x + 18.3 - 2.58) / 0.032);
    return KillApproach(heroUp) + std::to_string(run) + "*stick=0,1\n3*acc=-2,0,0\n110*.\n3*acc=-2,0,0\n300*.\n";
}
constexpr int kKillLinesBeforeSave = 610;
constexpr unsigned kKillFrames = 1000, kKillLoadFrames = 900;

// The last frame the level was activated (its placement lines), -1 when never.
long LastActivation(const traceread::Trace& t) {
    long last = -1;
    for (const traceread::PlacedLine& p : t.Placed)
        if (p.What == "PATHGRAPHS") last = long(p.Frame);
    return last;
}

// How many frames from a frame on show a point's enemy.
size_t EnemyLinesFrom(const traceread::Trace& t, int point, long from) {
    size_t n = 0;
    for (const traceread::EnemyLine& e : t.Enemies)
        if (e.Point == point && long(e.Frame) >= from) ++n;
    return n;
}

class SavedKillRun : public ::testing::Test {
protected:
    void SetUp() override { disc = std::make_unique<progrun::DiscCopy>("saved_kill", KillRunStartUp()); }
    traceread::Trace Play(const std::string& later, const std::string& input, unsigned frames, const std::string& storage,
                          progrun::ProgramRun& run, std::string* text = nullptr) {
        progrun::WriteText((disc->root / "LATER.VSC").string(), later);
        TempDir dir;
        const std::string in = dir.Path() + "/input.txt", trace = dir.Path() + "/trace.txt";
        EXPECT_TRUE(progrun::WriteText(in, input));
        run = progrun::RunCommand(std::string(TB_BUILD_DIR) + "/tambourelle --nand " + storage + " --headless --no-raster --frames " +
                                      std::to_string(frames) + " --disc " + disc->root.string() + " --input " + in + " --trace " + trace,
                                  180);
        std::string own;
        progrun::ReadText(trace, text ? *text : own);
        return traceread::ReadText(text ? *text : own);
    }
    // The restart: the save loaded (or, for a fresh start, one line idle in its place), then the
    // level played again from the same station; the hero idles.
    static std::string Restart(bool load) {
        std::string later = load ? "Load\n" : "VOID\n";
        for (int i = 0; i < 250; ++i) later += "VOID\n";
        return later + "PlayLevel COURSE P_KAVO THROWER\n";
    }
    TempDir nand;
    std::unique_ptr<progrun::DiscCopy> disc;
};

}  // namespace

TEST_F(SavedProgressRun, TheSavedCollectableAndCrateStayTakenAndBrokenAfterARestartTheOthersDoNot) {
    std::string later;
    for (int i = 0; i < kLinesBeforeSave; ++i) later += "VOID\n";
    later += "Save\n";
    progrun::ProgramRun run;
    const traceread::Trace first = Play(later, kRowInput, kPlayFrames, run);
    ASSERT_EQ(run.status, 0) << run.err;
    ASSERT_TRUE(first.Ok()) << first.Error;
    for (const char* gem : {"GEM_1", "GEM_SAVED", "GEM_VISION"}) EXPECT_GT(First(first, "COLLECTED", gem), 0) << gem;
    for (const char* crate : {"CRATE_JUMP", "CRATE_SAVED", "CRATE_PUNCH"}) EXPECT_GT(First(first, "BROKEN", crate), 0) << crate;
    const traceread::Line* saved = first.At(kPlayFrames - 1);
    ASSERT_TRUE(saved && saved->HasCreature);
    ASSERT_TRUE(std::filesystem::exists(nand.Path() + "/title/00010000/54414d42/data/Save Game 1"));

    // Started again: the save loaded (its read ends after the level is up), then the level played
    // again, whose activation sets its objects from the loaded progress.
    later = "Load\n";
    for (int i = 0; i < 250; ++i) later += "VOID\n";
    later += "PlayLevel DEMO\n";
    const traceread::Trace second = Play(later, "600*.\n", kLoadFrames, run);
    ASSERT_EQ(run.status, 0) << run.err;
    ASSERT_TRUE(second.Ok()) << second.Error;
    EXPECT_EQ(progrun::Count(run.err, "Save not loaded"), 0u) << run.err;
    std::set<std::string> restored;
    long at = -1;
    for (const traceread::ItemEvent& e : second.Items)
        if (e.Event == "RESTORED") {
            restored.insert(e.Node);
            at = long(e.Frame);
        }
    EXPECT_EQ(restored, (std::set<std::string>{traceread::NodeId("GEM_SAVED"), traceread::NodeId("CRATE_SAVED")}));
    // Put back at the level's activation after the read, not before: the level first came up (and
    // the load's reset activated it again) before the save was read.
    long activations = 0, firstActivation = -1, lastActivation = -1;
    for (const traceread::PlacedLine& p : second.Placed)
        if (p.What == "PATHGRAPHS") {
            if (!activations++) firstActivation = long(p.Frame);
            lastActivation = long(p.Frame);
        }
    EXPECT_GE(activations, 2);
    EXPECT_GT(at, firstActivation);
    EXPECT_EQ(at, lastActivation);
    // Nothing else taken or broken again by the restart; the hero back where he was saved.
    EXPECT_EQ(First(second, "COLLECTED", "GEM_1"), -1);
    EXPECT_EQ(First(second, "BROKEN", "CRATE_JUMP"), -1);
    const traceread::Line* back = second.At(kLoadFrames - 1);
    ASSERT_TRUE(back && back->HasCreature);
    EXPECT_NEAR(back->X, saved->X, 0.05);
    EXPECT_NEAR(back->Z, saved->Z, 0.05);
}

TEST_F(SavedKillRun, TheKilledEnemysSpawnPointLendsNoneAfterTheSaveIsLoadedAndAFreshStartLendsItAgain) {
    // The frame the hero first stands in the course with this start-up (its lines run one a frame
    // and the level loads between them), from a run of its own that only waits.
    progrun::ProgramRun run;
    long heroUp = -1;
    {
        TempDir probe;
        const traceread::Trace t = Play("VOID\n", "400*.\n", 400, probe.Path(), run);
        ASSERT_EQ(run.status, 0) << run.err;
        for (const traceread::Line& l : t.Lines)
            if (l.HasCreature) {
                heroUp = long(l.Frame);
                break;
            }
        ASSERT_GT(heroUp, 0);
    }
    // Where the first stone leaves him, from a run of its own up to there.
    double knockedTo = 0;
    {
        TempDir probe;
        const unsigned frames = KillApproachFrames(heroUp);
        const traceread::Trace t = Play("VOID\n", KillApproach(heroUp), frames, probe.Path(), run);
        ASSERT_EQ(run.status, 0) << run.err;
        const traceread::Line* stand = t.At(frames - 1);
        ASSERT_TRUE(stand && stand->HasCreature);
        ASSERT_EQ(stand->State, "WAIT");
        ASSERT_GT(stand->X, -17.5);
        knockedTo = stand->X;
    }
    const std::string killInput = KillInput(heroUp, knockedTo);
    std::string later;
    for (int i = 0; i < kKillLinesBeforeSave; ++i) later += "VOID\n";
    later += "Save\n";
    std::string text, again;
    const traceread::Trace first = Play(later, killInput, kKillFrames, nand.Path(), run, &text);
    ASSERT_EQ(run.status, 0) << run.err;
    ASSERT_TRUE(first.Ok()) << first.Error;
    // Lent when the level came up, knocked by the first punch, killed by the second, taken back
    // by its point before the save; never lent again in that run.
    const long lent = first.EnemyFirstIn(kThrowerPoint, "INIT");
    ASSERT_GT(lent, 0);
    const long knocked = first.EnemyFirstIn(kThrowerPoint, "IMPACTENEMIES");
    const long killed = first.EnemyFirstIn(kThrowerPoint, "DEATHENEMIES");
    ASSERT_GT(knocked, lent) << first.EnemyStatesBetween(kThrowerPoint, 0, kKillFrames);
    ASSERT_GT(killed, knocked) << first.EnemyStatesBetween(kThrowerPoint, 0, kKillFrames);
    const traceread::Line* puncher = first.At(unsigned(killed));
    ASSERT_TRUE(puncher && puncher->HasCreature);
    EXPECT_EQ(puncher->State, "PUNCH");
    long lastSeen = -1;
    for (const traceread::EnemyLine& e : first.Enemies)
        if (e.Point == kThrowerPoint) {
            lastSeen = long(e.Frame);
            if (long(e.Frame) > killed) { EXPECT_EQ(e.State, "DEATHENEMIES") << "frame " << e.Frame; }
        }
    EXPECT_LT(lastSeen, long(kKillFrames) - 100);
    EXPECT_EQ(first.EnemyFirstIn(kThrowerPoint, "INIT", unsigned(killed)), -1);
    ASSERT_TRUE(std::filesystem::exists(nand.Path() + "/title/00010000/54414d42/data/Save Game 1"));
    // The same run writes the same trace, also with every core busy.
    {
        BusyCores load;
        TempDir other;
        Play(later, killInput, kKillFrames, other.Path(), run, &again);
        EXPECT_EQ(text, again);
    }

    // Started again on the same storage, the save loaded, the course played again: the level's
    // activation after the read sets the point finished; the hero, back where he was saved right
    // before the point, sees it and no enemy comes.
    const traceread::Trace second = Play(Restart(true), "900*.\n", kKillLoadFrames, nand.Path(), run);
    ASSERT_EQ(run.status, 0) << run.err;
    ASSERT_TRUE(second.Ok()) << second.Error;
    EXPECT_EQ(progrun::Count(run.err, "Save not loaded"), 0u) << run.err;
    const long activated = LastActivation(second);
    ASSERT_GT(activated, lent + 100);
    EXPECT_EQ(EnemyLinesFrom(second, kThrowerPoint, activated), 0u)
        << second.EnemyStatesBetween(kThrowerPoint, unsigned(activated), kKillLoadFrames);
    const traceread::Line* back = second.At(kKillLoadFrames - 1);
    ASSERT_TRUE(back && back->HasCreature);
    EXPECT_NEAR(back->X, -18.3, 0.1);
    EXPECT_NEAR(back->Z, 8.0, 0.05);

    // The same restart on the same storage without the load: a fresh start, whose point lends its
    // enemy again once the level is played.
    const traceread::Trace fresh = Play(Restart(false), "900*.\n", kKillLoadFrames, nand.Path(), run);
    ASSERT_EQ(run.status, 0) << run.err;
    ASSERT_TRUE(fresh.Ok()) << fresh.Error;
    const long freshActivated = LastActivation(fresh);
    ASSERT_GT(freshActivated, lent + 100);
    const long relent = fresh.EnemyFirstIn(kThrowerPoint, "INIT", unsigned(freshActivated));
    EXPECT_GE(relent, freshActivated);
    EXPECT_LE(relent, freshActivated + 5);
    EXPECT_GT(EnemyLinesFrom(fresh, kThrowerPoint, freshActivated), 300u);
}
