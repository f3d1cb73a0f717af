// The demo disc's extras reached from the front end: a fresh storage booted into the menu level (a
// disc copy whose start-up plays MENU02, English alone, the debug tools on for the grids' hidden
// code), the profile made as in the front-end run, then the main menu's extras entry swaps the book
// for the case and opens the hub; its solo entry opens the solo menu, whose first entry opens the
// dreams' picture grid. There the hidden code (up, down, up, down) owns every game, and A on the
// first one plays it: the menu closes. A second run takes the hub's championship entry: the same code
// owns the championships, the first opens its set-up, whose pickers take the keys down to its
// validation, which opens the games' choice. The input is a fixed frame script on the fixed step.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "Tests/Support/ProgramRun.h"
#include "Tests/Support/TempDir.h"

namespace {

std::string ExtrasBootStartUp() {
    std::string text;
    progrun::ReadText(progrun::DemoLevelScriptPath(), text);
    text = std::regex_replace(text, std::regex("SouRCe PLAYDEMO.VSC"), "EnableDebugTools\nPlayLevel MENU02");
    return std::regex_replace(text, std::regex("AddLangDefine 1[02-7] [^\\n]*\\n"), "");
}

// The profile's keys (A, start, down), then the hub's and the grid's own.
std::string ExtrasInput() {
    std::string input = "6*.\n";
    for (int i = 0; i < 55; ++i) input += "5*.\nA\n5*.\nPLUS\n5*.\nDOWN\n";
    input += "40*.\nDOWN\n30*.\nDOWN\n30*.\nA\n60*.\nUP\n8*.\nDOWN\n8*.\nUP\n8*.\nDOWN\n40*.\nA\n";
    input += "60*.\nUP\n8*.\nDOWN\n8*.\nUP\n8*.\nDOWN\n40*.\nA\n200*.\n";
    return input;
}

TEST(ExtrasRun, TheMainMenusExtrasLeadThroughTheHubAndTheSoloMenuToAGridWhoseOwnedGamePlays) {
    progrun::DiscCopy disc("extras", ExtrasBootStartUp());
    TempDir dir;
    ASSERT_TRUE(progrun::WriteText(dir.Path() + "/input.txt", ExtrasInput()));
    const progrun::ProgramRun run = progrun::Run("--nand " + dir.Path() + "/nand --headless --no-raster --frames 2600 --disc " +
                                                     disc.root.string() + " --input " + dir.Path() + "/input.txt",
                                                 120);
    ASSERT_EQ(run.status, 0) << run.err;
    // The script built the extras' dialogs without a report.
    EXPECT_EQ(progrun::Count(run.err, "Menu script Resrce.vsc: 70 dialogs with 626 buttons and 5 frames, 0 reports"), 1u)
        << run.err;
    // Main menu, hub, solo menu, dreams grid, in that order, each once.
    size_t at = 0;
    for (const char* step : {"Dialog 7: opening", "Dialog 7: button 64 selected by the keys", "Dialog 10: opening",
                             "Dialog 10: button 80 selected by the keys", "Dialog 11: opening", "Dialog 12: opening",
                             "Menu 0 closed: the game goes on"}) {
        const size_t found = run.err.find(step, at);
        ASSERT_NE(found, std::string::npos) << step << "\n" << run.err;
        at = found;
    }
    for (const char* once : {"Dialog 10: opening", "Dialog 11: opening", "Dialog 12: opening"})
        EXPECT_EQ(progrun::Count(run.err, once), 1u) << once;
    // The grid's buttons took the keys (its first game, then the next), and no media page opened by itself.
    EXPECT_GE(progrun::Count(run.err, "Dialog 12: button"), 2u);
    EXPECT_EQ(progrun::Count(run.err, "Dialog 30: "), 0u);
    EXPECT_EQ(progrun::Count(run.err, "Movie VIDEOS\\PAL\\shop"), 0u);
}


TEST(ExtrasRun, TheHubsChampionshipLeadsToItsSetUpAndTheSetUpToTheGamesChoice) {
    progrun::DiscCopy disc("extras_setup", ExtrasBootStartUp());
    TempDir dir;
    std::string input = "6*.\n";
    for (int i = 0; i < 55; ++i) input += "5*.\nA\n5*.\nPLUS\n5*.\nDOWN\n";
    // The hub once the case has come: down twice to the championship, A; the code, A on the first.
    input += "150*.\nDOWN\n30*.\nDOWN\n30*.\nA\n60*.\nUP\n8*.\nDOWN\n8*.\nUP\n8*.\nDOWN\n40*.\nA\n";
    // The set-up: down to the players, right, down to the validation, A.
    input += "60*.\nDOWN\n40*.\nRIGHT\n40*.\nDOWN\n40*.\nA\n100*.\n";
    ASSERT_TRUE(progrun::WriteText(dir.Path() + "/input.txt", input));
    const progrun::ProgramRun run = progrun::Run("--nand " + dir.Path() + "/nand --headless --no-raster --frames 2600 --disc " +
                                                     disc.root.string() + " --input " + dir.Path() + "/input.txt",
                                                 120);
    ASSERT_EQ(run.status, 0) << run.err;
    size_t at = 0;
    for (const char* step : {"Dialog 10: opening", "Dialog 10: button 80 selected by the keys",
                             "Dialog 10: button 81 selected by the keys", "Dialog 15: opening", "Dialog 16: opening",
                             "Dialog 16: button 174 selected by the keys", "Dialog 16: button 180 selected by the keys",
                             "Dialog 17: opening"}) {
        const size_t found = run.err.find(step, at);
        ASSERT_NE(found, std::string::npos) << step << "\n" << run.err;
        at = found;
    }
    // Nothing went to the solo side nor closed the menu.
    EXPECT_EQ(progrun::Count(run.err, "Dialog 11: opening"), 0u);
    EXPECT_EQ(progrun::Count(run.err, "Menu 0 closed"), 0u);
}

}  // namespace
