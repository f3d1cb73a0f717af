// Moving between the buttons of a menu in the running program: on the demo level the pause button
// opens the pause menu with BACKGAME (426) selected; the down key moves to OPTIONS (429) and
// BACKMAIN (430) and wraps to BACKGAME, the up key wraps back to BACKMAIN; the pointer over
// OPTIONS and then over BACKGAME selects them; A with the pointer on BACKGAME validates it and the
// menu hands the game back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Tests/Support/ProgramRun.h"
#include "Tests/Support/TempDir.h"

namespace {
// The "Dialog 36: button B selected by the keys|pointer" lines, in order, as "B keys" / "B pointer".
std::vector<std::string> PauseSelections(const std::string& log) {
    std::vector<std::string> out;
    const std::string head = "Dialog 36: button ";
    for (size_t at = log.find(head); at != std::string::npos; at = log.find(head, at + 1)) {
        const size_t end = log.find('\n', at);
        std::string line = log.substr(at + head.size(), end - at - head.size());
        const size_t by = line.find(" selected by the ");
        if (by == std::string::npos) continue;
        out.push_back(line.substr(0, by) + " " + line.substr(by + 17));
    }
    return out;
}
}  // namespace

TEST(MenuNavigationRun, KeysAndPointerMoveBetweenThePauseMenusButtonsAndAValidatedEntryCloses) {
    progrun::DiscCopy disc("menu_navigation", progrun::kDemoHeroStartUp);
    TempDir dir;
    const std::string input = dir.Path() + "/input.txt";
    // Screen fractions are (1 + pt) / 2: OPTIONS' centre is at (0.5, 0.55), BACKGAME's at (0.5, 0.41).
    ASSERT_TRUE(progrun::WriteText(input,
                                   "60*.\n3*PLUS\n150*.\n"
                                   "3*DOWN\n20*.\n3*DOWN\n20*.\n3*DOWN\n20*.\n3*UP\n20*.\n"
                                   "20*pt=0,0.105\n20*pt=0,-0.172\n3*A pt=0,-0.172\n120*pt=0,-0.172\n"));
    const progrun::ProgramRun run =
        progrun::Run("--headless --no-raster --frames 460 --disc " + disc.root.string() + " --input " + input, 180);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(progrun::Count(run.err, "Menu 2: 72 dialogs built, dialog 36 opens"), 1u) << run.err;
    const std::vector<std::string> expected = {"429 keys", "430 keys", "426 keys", "430 keys", "429 pointer",
                                               "426 pointer"};
    EXPECT_EQ(PauseSelections(run.err), expected) << run.err;
    // BACKGAME validated: the menu closes after the last selection.
    const size_t closed = run.err.find("Menu 2 closed: the game goes on");
    ASSERT_NE(closed, std::string::npos) << run.err;
    EXPECT_GT(closed, run.err.rfind("Dialog 36: button 426 selected by the pointer"));
}
