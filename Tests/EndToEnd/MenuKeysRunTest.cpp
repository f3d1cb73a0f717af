// A menu that opens, takes keys and closes in the running program: on the demo level the pause
// button opens the pause menu; the book opens, the pause page takes the back key, every dialog
// closes, the book plays its end animation and the menu hands the game back (the program leaves
// its pause); the pause button then opens the menu again.
#include <gtest/gtest.h>

#include <string>

#include "Tests/Support/ProgramRun.h"
#include "Tests/Support/TempDir.h"

TEST(MenuKeysRun, ThePauseMenuTakesTheBackKeyClosesAndHandsTheGameBackThenOpensAgain) {
    progrun::DiscCopy disc("menu_keys", progrun::kDemoHeroStartUp);
    TempDir dir;
    const std::string input = dir.Path() + "/input.txt";
    ASSERT_TRUE(progrun::WriteText(input, "60*.\n3*PLUS\n150*.\n3*B\n150*.\n3*PLUS\n150*.\n"));
    const progrun::ProgramRun run =
        progrun::Run("--headless --no-raster --frames 480 --disc " + disc.root.string() + " --input " + input, 180);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(progrun::Count(run.err, "Menu 2: 72 dialogs built, dialog 36 opens"), 2u) << run.err;
    EXPECT_EQ(progrun::Count(run.err, "Menu 2 closed: the game goes on"), 1u) << run.err;
    // The closing comes after the first opening and before the second.
    const size_t opened = run.err.find("dialog 36 opens");
    const size_t closed = run.err.find("Menu 2 closed");
    ASSERT_NE(closed, std::string::npos);
    EXPECT_LT(opened, closed);
    EXPECT_LT(closed, run.err.rfind("dialog 36 opens"));
}
