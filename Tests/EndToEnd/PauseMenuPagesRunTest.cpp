// The pause menu's pages in the running program on the demo disc: the pause button opens the
// main page with BACKGAME selected, the cross moves the selection, the status page and the level
// status (the demo level's two missions) open with A, and PLUS closes the menu; a second run quits
// through the yes/no question to the front end's menu level. The pages name their selection on the
// debug output; two more runs check the status and level status pages on captured frames, byte for
// byte the same twice, and two the quit through the yes/no box.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Tests/Support/CapturedFrame.h"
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

namespace {
// The selected entry's purple box, and the level status's white mission names, on the captured
// 640 x 576 frames.
bool IsSelectedPurple(const uint8_t* c) {
    return c[2] > 160 && c[2] < 190 && c[0] > 120 && c[0] < 150 && c[1] > 55 && c[1] < 80;
}
bool IsPageWhite(const uint8_t* c) { return c[0] >= 250 && c[1] >= 250 && c[2] >= 250; }

// A capturing run of the pause pages on the demo disc, every frame written into frames.
progrun::ProgramRun CapturedPagesRun(const std::string& nand, const std::string& input, const std::string& frames,
                                     unsigned last) {
    return progrun::Run("--nand " + nand + " --headless --frames " + std::to_string(last) + " --disc " +
                            progrun::DemoDisc() + " --input " + input + " --capture " + frames + " --capture-frames",
                        300);
}

std::vector<char> FrameFileBytes(const std::string& dir, unsigned frame) {
    char name[32];
    std::snprintf(name, sizeof name, "/frame_%06u.png", frame);
    std::ifstream f(dir + name, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(f), {});
}
}  // namespace

// The same pages on captured frames: the status page with its first entry (LEVELSTATUS) in the
// selected purple and the others not, then the level status with the demo level's two mission names
// in the left column, nothing below them, and the back entry at the bottom.
TEST(PauseMenuPagesRun, TheStatusAndLevelStatusPagesShowOnCapturedFrames) {
    TempDir dir;
    const std::string frames = std::string(TB_BUILD_DIR) + "/pause-pages-frames";
    std::filesystem::remove_all(frames);
    std::filesystem::create_directories(frames);
    const std::string input = dir.Path() + "/input.txt";
    // As kStatusScript, to the level status: the status page opens with the A of frames 427-429,
    // the level status with that of 510-512.
    ASSERT_TRUE(progrun::WriteText(input, "250*.\n3*PLUS\n150*.\n3*DOWN\n20*.\n3*A\n80*.\n3*A\n80*.\n"));
    const progrun::ProgramRun run = CapturedPagesRun(dir.Path() + "/nand", input, frames, 595);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("Level status: logic level 0, 2 missions listed"), std::string::npos) << run.err;
    const capframe::Picture status = capframe::Read(frames, 500), levels = capframe::Read(frames, 595);
    ASSERT_TRUE(status.Ok && levels.Ok);
    // The entries' boxes left and right of the hero (who shows through them): LEVELSTATUS, OBJECTIVES
    // (unavailable), COMMANDS.
    const size_t side = (265 - 200) * (240 - 205);
    EXPECT_GT(status.Count(200, 205, 265, 240, IsSelectedPurple), side * 6 / 10);
    EXPECT_GT(status.Count(375, 205, 440, 240, IsSelectedPurple), side * 6 / 10);
    EXPECT_EQ(status.Count(200, 268, 265, 305, IsSelectedPurple), 0u);
    EXPECT_EQ(status.Count(200, 332, 265, 370, IsSelectedPurple), 0u);
    EXPECT_EQ(status.Count(375, 332, 440, 370, IsSelectedPurple), 0u);
    // The level status: two names, a row apart, nothing in a third row or below down to the back entry.
    EXPECT_GT(levels.Count(100, 190, 300, 212, IsPageWhite), 60u);
    EXPECT_GT(levels.Count(100, 237, 300, 259, IsPageWhite), 60u);
    EXPECT_EQ(levels.Count(60, 262, 580, 470, IsPageWhite), 0u);
    EXPECT_GT(levels.Count(280, 478, 360, 500, IsPageWhite), 15u);
    // A second run of the same input on a fresh storage draws every frame again, byte for byte.
    TempDir again;
    const std::string frames2 = frames + "-again";
    std::filesystem::remove_all(frames2);
    std::filesystem::create_directories(frames2);
    const progrun::ProgramRun second = CapturedPagesRun(again.Path() + "/nand", input, frames2, 595);
    ASSERT_EQ(second.status, 0) << second.err;
    for (unsigned f = 1; f <= 595; ++f) {
        const std::vector<char> a = FrameFileBytes(frames, f), b = FrameFileBytes(frames2, f);
        ASSERT_FALSE(a.empty()) << f;
        ASSERT_EQ(a, b) << "frame " << f;
    }
    std::filesystem::remove_all(frames);
    std::filesystem::remove_all(frames2);
}

namespace {
// The yes/no box's answers, YES left and NO right, in the selected purple.
bool IsAnswerPurple(const uint8_t* c) { return c[0] > 110 && c[0] < 150 && c[1] > 55 && c[1] < 85 && c[2] > 150 && c[2] < 190; }
// The front end's page and its selected language.
bool IsFrontPageOlive(const uint8_t* c) {
    return c[0] > 100 && c[0] < 130 && c[1] > 90 && c[1] < 115 && c[2] > 30 && c[2] < 60;
}
bool IsSelectedYellow(const uint8_t* c) { return c[0] > 230 && c[1] > 200 && c[2] < 80; }
}  // namespace

// The quit on captured frames: the yes/no question over the pause page with NO selected, LEFT selects
// YES, A turns the picture black at once (the fade of no time) and keeps it so while the menu level
// loads, then the front end's first page (the language choice, English selected) shows on it. A
// second run gives the same frames.
TEST(PauseMenuPagesRun, QuittingThroughTheYesOrNoBoxShowsOnCapturedFrames) {
    TempDir dir;
    const std::string input = dir.Path() + "/input.txt";
    // PLUS at 251-253, three DOWNs to BACKMAIN, A at 473-475 asks, LEFT at 536-538, A at 559-561.
    ASSERT_TRUE(progrun::WriteText(
        input, "250*.\n3*PLUS\n150*.\n3*DOWN\n20*.\n3*DOWN\n20*.\n3*DOWN\n20*.\n3*A\n60*.\n3*LEFT\n20*.\n3*A\n300*.\n"));
    constexpr unsigned kLast = 700;
    std::string dirs[2];
    for (int r = 0; r < 2; ++r) {
        dirs[r] = std::string(TB_BUILD_DIR) + "/pause-quit-frames-" + std::to_string(r);
        std::filesystem::remove_all(dirs[r]);
        std::filesystem::create_directories(dirs[r]);
        const progrun::ProgramRun run = CapturedPagesRun(dir.Path() + "/nand" + std::to_string(r), input, dirs[r], kLast);
        ASSERT_EQ(run.status, 0) << run.err;
        ASSERT_NE(run.err.find("Pause menu: quitting to the main menu"), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("Menu 0: 72 dialogs built"), std::string::npos) << run.err;
    }
    const size_t answer = (285 - 165) * (375 - 328);
    const capframe::Picture asked = capframe::Read(dirs[0], 530), yes = capframe::Read(dirs[0], 550);
    ASSERT_TRUE(asked.Ok && yes.Ok);
    // Asked: NO selected, YES not.
    EXPECT_GT(asked.Count(357, 328, 475, 375, IsAnswerPurple), answer * 8 / 10);
    EXPECT_EQ(asked.Count(165, 328, 285, 375, IsAnswerPurple), 0u);
    // After LEFT: YES selected, NO not.
    EXPECT_GT(yes.Count(165, 328, 285, 375, IsAnswerPurple), answer * 8 / 10);
    EXPECT_EQ(yes.Count(357, 328, 475, 375, IsAnswerPurple), 0u);
    // The frame before the answer still shows the box; from the answer's frame the picture is black
    // until the menu level shows.
    EXPECT_GT(capframe::Read(dirs[0], 558).Mean(), 40.0);
    for (unsigned f = 559; f <= 585; ++f) EXPECT_LT(capframe::Read(dirs[0], f).Mean(), 2.0) << f;
    // The front end's language page on the menu level, English selected at the top.
    const capframe::Picture front = capframe::Read(dirs[0], kLast);
    ASSERT_TRUE(front.Ok);
    EXPECT_GT(front.Count(170, 70, 470, 560, IsFrontPageOlive), size_t(300 * 490) * 8 / 10);
    EXPECT_GT(front.Count(260, 125, 380, 155, IsSelectedYellow), 100u);
    EXPECT_EQ(front.Count(260, 185, 380, 215, IsSelectedYellow), 0u);
    for (unsigned f = 1; f <= kLast; ++f) {
        const std::vector<char> a = FrameFileBytes(dirs[0], f), b = FrameFileBytes(dirs[1], f);
        ASSERT_FALSE(a.empty()) << f;
        ASSERT_EQ(a, b) << "frame " << f;
    }
    for (const std::string& d : dirs) std::filesystem::remove_all(d);
}
