// Moving between the buttons of a menu in the running program: on the demo level the pause button
// opens the pause menu with BACKGAME (426) selected; the down key moves to STATUSINFOS (427), OPTIONS
// (429) and BACKMAIN (430) and wraps to BACKGAME, the up key wraps back to BACKMAIN; the pointer over
// OPTIONS and then over BACKGAME selects them; A with the pointer on BACKGAME validates it and the
// menu hands the game back. On captured frames the selected entry's box is the opaque one.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Tests/Support/CapturedFrame.h"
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
    // Screen fractions are (1 + pt) / 2: OPTIONS' centre is at (0.5, 0.52), BACKGAME's at (0.5, 0.33).
    ASSERT_TRUE(progrun::WriteText(input,
                                   "60*.\n3*PLUS\n150*.\n"
                                   "3*DOWN\n20*.\n3*DOWN\n20*.\n3*DOWN\n20*.\n3*DOWN\n20*.\n3*UP\n20*.\n"
                                   "20*pt=0,0.039\n20*pt=0,-0.342\n3*A pt=0,-0.342\n120*pt=0,-0.342\n"));
    const progrun::ProgramRun run =
        progrun::Run("--headless --no-raster --frames 483 --disc " + disc.root.string() + " --input " + input, 180);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(progrun::Count(run.err, "Menu 2: 72 dialogs built, dialog 36 opens"), 1u) << run.err;
    const std::vector<std::string> expected = {"427 keys", "429 keys", "430 keys", "426 keys", "430 keys",
                                               "429 pointer", "426 pointer"};
    EXPECT_EQ(PauseSelections(run.err), expected) << run.err;
    // BACKGAME validated: the menu closes after the last selection.
    const size_t closed = run.err.find("Menu 2 closed: the game goes on");
    ASSERT_NE(closed, std::string::npos) << run.err;
    EXPECT_GT(closed, run.err.rfind("Dialog 36: button 426 selected by the pointer"));
}

namespace {
// The entries' boxes on the captured 640 x 576 frames (the dialog at x 0.25 to 0.75 of the screen,
// the entries at 0.1 to 0.9 of it; BACKGAME from y 0.287 to 0.371 of the screen, STATUSINFOS from
// 0.382 to 0.466), inset by a few pixels. The selected entry's box is opaque white, the others let
// the level show through.
bool NavWhite(const uint8_t* c) { return c[0] >= 252 && c[1] >= 252 && c[2] >= 252; }
size_t BackGameWhite(const capframe::Picture& p) { return p.Count(196, 170, 444, 209, NavWhite); }
size_t StatusWhite(const capframe::Picture& p) { return p.Count(196, 225, 444, 263, NavWhite); }
}  // namespace

TEST(MenuNavigationRun, TheSelectedEntryShowsOnScreenAndMovesWithTheKeyAndThePointer) {
    progrun::DiscCopy disc("menu_navigation_frames", progrun::kDemoHeroStartUp);
    const std::string dir = std::string(TB_BUILD_DIR) + "/menu-navigation-frames";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string input = dir + "/input.txt";
    // Open, down once (frame 214), then the pointer on BACKGAME (from frame 237).
    ASSERT_TRUE(progrun::WriteText(input, "60*.\n3*PLUS\n150*.\n3*DOWN\n20*.\n24*pt=0,-0.342\n"));
    const progrun::ProgramRun run = progrun::Run("--headless --frames 260 --disc " + disc.root.string() + " --input " +
                                                     input + " --capture " + dir + " --capture-frames",
                                                 300);
    ASSERT_EQ(run.status, 0) << run.err;
    const capframe::Picture opened = capframe::Read(dir, 210), down = capframe::Read(dir, 236),
                            pointed = capframe::Read(dir, 259);
    ASSERT_TRUE(opened.Ok && down.Ok && pointed.Ok);
    const size_t box = (444 - 196) * (209 - 170);
    // BACKGAME selected when the menu opens; STATUSINFOS after the down key; BACKGAME again under the
    // pointer.
    EXPECT_GT(BackGameWhite(opened), box * 9 / 10) << BackGameWhite(opened);
    EXPECT_LT(StatusWhite(opened), box / 4) << StatusWhite(opened);
    EXPECT_GT(StatusWhite(down), box * 9 / 10) << StatusWhite(down);
    EXPECT_LT(BackGameWhite(down), box / 4) << BackGameWhite(down);
    EXPECT_GT(BackGameWhite(pointed), box * 9 / 10) << BackGameWhite(pointed);
    EXPECT_LT(StatusWhite(pointed), box / 4) << StatusWhite(pointed);
    std::filesystem::remove_all(dir);
}
