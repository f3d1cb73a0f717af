// The per-player HUD in the running program, headless on the demo disc with every frame captured:
// the health ring slides in at the lower left once the level starts and out after 7.5 s, the HUD
// button (1) brings it back; the remote's pointer draws the cursor where it points, and with
// CAMERA_RESET (C) held at the left edge the cursor turns green and the view turns. The same run
// gives the same frames.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "Tests/Support/CapturedFrame.h"
#include "Tests/Support/ProgramRun.h"
#include "Tests/Support/TestPaths.h"

namespace {

using PlayerHudFrame = capframe::Picture;
PlayerHudFrame ReadPlayerHudFrame(const std::string& dir, unsigned frame) { return capframe::Read(dir, frame); }

bool RingGreen(const uint8_t* c) { return c[1] > 150 && c[0] < 150 && c[2] < 150; }
bool CursorPurple(const uint8_t* c) { return c[0] > 80 && c[0] < 160 && c[1] < 90 && c[2] > 120 && c[2] < 200; }
bool CursorGreen(const uint8_t* c) { return c[1] > 40 && c[0] < 30 && c[2] < 30; }

// 300 frames at rest (the level starts near frame 207), the pointer at (0.75, 0.25) of the screen
// for 100, C held with the pointer at the left edge for 60, rest, the HUD button for 5, rest.
const char* const kPlayerHudInput =
    "300*.\n"
    "100*pt=0.5,-0.5\n"
    "60*C pt=-0.9,0\n"
    "200*.\n"
    "5*1\n"
    "100*.\n";

std::string PlayerHudRun(const char* tag) {
    const std::string dir = std::string(TB_BUILD_DIR) + "/player-hud-" + tag;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string input = dir + "/input.txt";
    EXPECT_TRUE(progrun::WriteText(input, kPlayerHudInput));
    const progrun::ProgramRun run = progrun::Run("--headless --frames 765 --disc " + progrun::DemoDisc() + " --input " +
                                                     input + " --capture " + dir + " --capture-frames",
                                                 300);
    EXPECT_EQ(run.status, 0) << run.err;
    return dir;
}

size_t RingPixels(const PlayerHudFrame& f) { return f.Count(30, 420, 140, 540, RingGreen); }

TEST(PlayerHudRun, TheRingSlidesInAndOutTheHudButtonBringsItBackAndThePointerSteersTheCamera) {
    const std::string dir = PlayerHudRun("a");
    // The ring: not before the level, shown, gone 7.5 s after it came, back after the button.
    const PlayerHudFrame before = ReadPlayerHudFrame(dir, 200);
    const PlayerHudFrame shown = ReadPlayerHudFrame(dir, 350);
    const PlayerHudFrame gone = ReadPlayerHudFrame(dir, 645);
    const PlayerHudFrame back = ReadPlayerHudFrame(dir, 700);
    ASSERT_TRUE(before.Ok && shown.Ok && gone.Ok && back.Ok);
    EXPECT_EQ(RingPixels(before), 0u);
    EXPECT_GT(RingPixels(shown), 500u);
    EXPECT_EQ(RingPixels(gone), 0u);
    EXPECT_GT(RingPixels(back), 500u);
    // It slides: a frame in the slide-in shows part of it, further left.
    unsigned firstSeen = 0;
    for (unsigned f = 200; f < 260 && !firstSeen; ++f)
        if (RingPixels(ReadPlayerHudFrame(dir, f)) > 0) firstSeen = f;
    ASSERT_GT(firstSeen, 0u);
    EXPECT_LT(RingPixels(ReadPlayerHudFrame(dir, firstSeen)), RingPixels(shown));

    // The cursor where the pointer points: (0.75, 0.25) of the screen, purple (the texture unchanged).
    const uint32_t cx = shown.W * 3 / 4, cy = shown.H / 4;
    EXPECT_GT(shown.Count(cx - 6, cy - 6, cx + 6, cy + 6, CursorPurple), 40u);
    EXPECT_EQ(before.Count(cx - 6, cy - 6, cx + 6, cy + 6, CursorPurple), 0u);
    // Held at the left edge it is green, and the view turns: the picture changes far more over the
    // 60 frames of the hold than over 60 frames of the pointer alone.
    const PlayerHudFrame held = ReadPlayerHudFrame(dir, 455);
    ASSERT_TRUE(held.Ok);
    const uint32_t hx = held.W * 5 / 100, hy = held.H / 2;
    EXPECT_GT(held.Count(hx - 6, hy - 6, hx + 6, hy + 6, CursorGreen), 40u);
    auto changed = [](const PlayerHudFrame& a, const PlayerHudFrame& b) {
        size_t n = 0;
        for (size_t i = 0; i < a.Rgb.size() && i < b.Rgb.size(); i += 3)
            if (std::abs(int(a.Rgb[i]) - int(b.Rgb[i])) > 40) ++n;
        return n;
    };
    const PlayerHudFrame startHold = ReadPlayerHudFrame(dir, 399);
    const PlayerHudFrame pointerOnly = ReadPlayerHudFrame(dir, 339);
    ASSERT_TRUE(startHold.Ok && pointerOnly.Ok);
    EXPECT_GT(changed(startHold, held), 20 * changed(pointerOnly, startHold) + 5000);

    // The same run, the same frames.
    const std::string again = PlayerHudRun("b");
    for (unsigned f : {350u, 455u, 700u}) EXPECT_EQ(ReadPlayerHudFrame(dir, f).Rgb, ReadPlayerHudFrame(again, f).Rgb) << f;
}

}  // namespace
