// The pause menu's pages in the running program on the demo disc: the pause button opens the
// main page with BACKGAME selected, the cross moves the selection, the status page and the level
// status (the demo level's two missions) open with A, and PLUS closes the menu; a second run quits
// through the yes/no question to the front end's menu level. The pages name their selection on the
// debug output.
#include <gtest/gtest.h>

#include <string>

#include "Tests/Support/ProgramRun.h"
#include "Tests/Support/TempDir.h"

namespace {
progrun::ProgramRun PausePagesRun(const std::string& dir, const std::string& script, int frames) {
    const std::string input = dir + "/input.txt";
    EXPECT_TRUE(progrun::WriteText(input, script));
    return progrun::Run("--headless --no-raster --frames " + std::to_string(frames) + " --disc " + progrun::DemoDisc() +
                            " --input " + input,
                        120);
}

// The lines from the first pause menu report on, in order.
std::string PauseLines(const std::string& err) {
    std::string out;
    for (size_t at = err.find("Pause menu"); at != std::string::npos;) {
        const size_t end = err.find('\n', at);
        const std::string line = err.substr(at, end - at);
        if (line.rfind("Pause menu", 0) == 0 || line.rfind("Level status", 0) == 0 || line.rfind("Menu ", 0) == 0)
            out += line + "\n";
        if (end == std::string::npos) break;
        at = end + 1;
    }
    return out;
}

// The level comes up, PLUS, the book opens, DOWN, A (status), A (level status), PLUS.
const char* const kStatusScript = "250*.\n3*PLUS\n150*.\n3*DOWN\n20*.\n3*A\n80*.\n3*A\n80*.\n3*PLUS\n90*.\n";
}  // namespace

TEST(PauseMenuPagesRun, TheStatusPageAndTheLevelStatusListTheDemoMissionsAndStartCloses) {
    TempDir dir;
    const progrun::ProgramRun run = PausePagesRun(dir.Path(), kStatusScript, 700);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(PauseLines(run.err),
              "Pause menu: button 426 selected\n"
              "Pause menu: button 427 selected\n"
              "Pause menu: status page, button 696 selected\n"
              "Level status: logic level 0, 2 missions listed\n"
              "Menu 2 closed: the game goes on\n")
        << run.err;
    EXPECT_EQ(progrun::Count(run.err, "Menu 2: 72 dialogs built, dialog 36 opens"), 1u) << run.err;
    EXPECT_EQ(progrun::Count(run.err, "0 reports"), 1u) << run.err;
    // The same input gives the same run.
    TempDir again;
    const progrun::ProgramRun second = PausePagesRun(again.Path(), kStatusScript, 700);
    EXPECT_EQ(PauseLines(second.err), PauseLines(run.err));
}

TEST(PauseMenuPagesRun, QuittingAsksYesOrNoAndYesLeavesForTheMenuLevel) {
    TempDir dir;
    const progrun::ProgramRun run =
        PausePagesRun(dir.Path(),
                      "250*.\n3*PLUS\n150*.\n3*DOWN\n20*.\n3*DOWN\n20*.\n3*DOWN\n20*.\n3*A\n60*.\n3*LEFT\n20*.\n3*A\n300*.\n", 900);
    ASSERT_EQ(run.status, 0) << run.err;
    const size_t quit = run.err.find("Pause menu: quitting to the main menu");
    ASSERT_NE(quit, std::string::npos) << run.err;
    EXPECT_NE(run.err.find("Pause menu: button 430 selected"), std::string::npos) << run.err;
    // The yes/no box's YES selected before the answer; then the menu level and its front-end menu.
    EXPECT_NE(run.err.find("Dialog 69: button 768 selected by the keys"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("BigFile WORLD\\MENU02.DRV: loaded", quit), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("Menu 0: 72 dialogs built", quit), std::string::npos) << run.err;
}
