// The pause menu in the running program: on the demo level, the pause button of remote 0 makes the
// in-game logic agent pause the game and open its menu; the menu manager builds its 72 dialogs,
// runs the disc's menu script "Resrce.vsc" and opens the pause dialog (36, PAUSEMAIN). Without the
// script the menu keeps loading and says so once, naming the script.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "Tests/Support/ProgramRun.h"
#include "Tests/Support/TempDir.h"

namespace {
// Idle while the level comes up, the pause button for three frames, then idle.
progrun::ProgramRun PauseMenuRun(const std::filesystem::path& disc, const std::string& dir) {
    const std::string input = dir + "/input.txt";
    EXPECT_TRUE(progrun::WriteText(input, "60*.\n3*PLUS\n60*.\n"));
    return progrun::Run("--headless --no-raster --frames 130 --disc " + disc.string() + " --input " + input, 120);
}
}  // namespace

TEST(MenuPauseRun, ThePauseButtonOpensThePauseDialogOnceTheMenuScriptHasRun) {
    progrun::DiscCopy disc("menu_pause", progrun::kDemoHeroStartUp);
    ASSERT_TRUE(std::filesystem::exists(disc.root / "Resrce.vsc"));
    TempDir dir;
    const progrun::ProgramRun run = PauseMenuRun(disc.root, dir.Path());
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(progrun::Count(run.err, "Menu 2: 72 dialogs built, dialog 36 opens"), 1u) << run.err;
    EXPECT_EQ(run.err.find("Resrce.vsc ended without"), std::string::npos) << run.err;
    EXPECT_EQ(progrun::Count(run.err, "Menu script Resrce.vsc: 70 dialogs with 582 buttons and 5 frames, 0 reports"), 1u)
        << run.err;
    EXPECT_EQ(run.err.find("inconnu"), std::string::npos) << run.err;
}

TEST(MenuPauseRun, WithoutItsScriptThePauseMenuKeepsLoadingAndSaysSoOnce) {
    progrun::DiscCopy disc("menu_noscript", progrun::kDemoHeroStartUp);
    std::filesystem::remove(disc.root / "Resrce.vsc");
    TempDir dir;
    const progrun::ProgramRun run = PauseMenuRun(disc.root, dir.Path());
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(progrun::Count(run.err, "Menu script Resrce.vsc ended without EndMENURessourceParsing"), 1u) << run.err;
    EXPECT_EQ(run.err.find("dialogs built"), std::string::npos) << run.err;
}
