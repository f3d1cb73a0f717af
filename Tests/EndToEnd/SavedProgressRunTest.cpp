// Saved progress across a restart of the program, on the demo level with the disc's own start-up:
// the hero runs the items' row (Data/levels/demo/items.scene), taking the saved collectable among
// the others and breaking the saved crate among the others, and the game is saved. The program is
// started again on the same storage, the save loaded and the level played again: the saved
// collectable and the saved crate are put back taken and broken (the trace's RESTORED lines, at the
// level's activation), the unsaved ones are not, and the hero stands where he was saved. Headless,
// trace only, on the virtual clock.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>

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
