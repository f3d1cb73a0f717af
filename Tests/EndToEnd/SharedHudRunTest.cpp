// The shared HUD, the loading screen and the permanent overlay in the running program, headless on
// the demo disc with every frame captured: the loading icon spins at the lower left while the
// level's files load, the level's loading picture with its title shows, and the level fades in from
// black as the picture fades out; the disc taken out for 2 s during play shows the
// red error box with the language's text over black, mutes the sound, and play goes on after it;
// a disc out before a language is chosen shows the console's font, grey on black; a level script's
// "AddInGameTextInfos" shows the info box at the bottom centre for its time (a missing text its
// placeholder and one report); the same run gives the same frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Tests/Support/CapturedAudio.h"
#include "Tests/Support/CapturedFrame.h"
#include "Tests/Support/ProgramRun.h"
#include "Tests/Support/TestPaths.h"

namespace {

using HudFrame = capframe::Picture;
HudFrame ReadHudFrame(const std::string& dir, unsigned frame) { return capframe::Read(dir, frame); }

bool IsRed(const uint8_t* c) { return c[0] > 150 && c[1] < 70 && c[2] < 70; }
bool IsWhite(const uint8_t* c) { return c[0] > 200 && c[1] > 200 && c[2] > 200; }
bool IsLit(const uint8_t* c) { return c[0] > 20 || c[1] > 20 || c[2] > 20; }
bool IsRomGrey(const uint8_t* c) { return c[0] >= 100 && c[0] <= 150 && c[0] == c[1] && c[1] == c[2]; }

// The loudest sample of the mix over frames [from, to) (32 kHz, 60 frames a second).
int Loudest(const std::vector<int16_t>& x, unsigned from, unsigned to) {
    int m = 0;
    for (size_t i = size_t(from) * 32000 / 60; i < size_t(to) * 32000 / 60 && i < x.size(); ++i) m = std::max(m, std::abs(int(x[i])));
    return m;
}

std::string HudCapture(const char* tag) {
    const std::string dir = std::string(TB_BUILD_DIR) + "/shared-hud-" + tag;
    std::filesystem::remove_all(dir);
    return dir;
}

// The demo disc as it is: the caution video, then the level loads: the screen black with the icon
// spinning, then the level's loading picture (DATAS\LD_DEMO.DRV) fading in with its title, which
// fades out when the level starts, the level fading in from black under it; the disc is out from
// frame 300 to frame 419.
TEST(SharedHudRun, TheLevelFadesInAndADiscTakenOutShowsTheErrorBoxMutedThenPlayGoesOn) {
    const std::string dir = HudCapture("disc-out");
    const progrun::ProgramRun run =
        progrun::Run("--headless --frames 560 --disc " + progrun::DemoDisc() + " --disc-out 300:419 --capture " + dir +
                         " --capture-frames --capture-audio",
                     240);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("BigFile DATAS\\LD_DEMO.DRV: loaded"), std::string::npos) << run.err;

    // The first frame lit beyond the icon and the loading text: the loading picture's fade-in.
    unsigned firstLit = 0;
    for (unsigned f = 120; f < 290 && !firstLit; ++f)
        if (ReadHudFrame(dir, f).Mean() > 2.0) firstLit = f;
    ASSERT_GT(firstLit, 150u);

    // The loading icon at the lower left while the level's files load, before the picture: its
    // width changes.
    std::vector<uint32_t> widths;
    for (unsigned f = firstLit - 45; f < firstLit; ++f) {
        const HudFrame p = ReadHudFrame(dir, f);
        ASSERT_TRUE(p.Ok) << f;
        const uint32_t y0 = uint32_t(0.925 * p.H - 32), y1 = uint32_t(0.925 * p.H);
        uint32_t x0 = ~0u, x1 = 0;
        for (uint32_t y = y0; y < y1; ++y)
            for (uint32_t x = 20; x < 80; ++x)
                if (IsLit(p.At(x, y))) x0 = std::min(x0, x), x1 = std::max(x1, x);
        if (x1 >= x0 && x0 != ~0u) {
            EXPECT_GE(x0, 30u);
            EXPECT_LE(x1, 66u);
            widths.push_back(x1 - x0 + 1);
        }
    }
    ASSERT_GT(widths.size(), 20u);
    EXPECT_GT(*std::max_element(widths.begin(), widths.end()), *std::min_element(widths.begin(), widths.end()) + 10);
    {
        // Black but for the icon and the loading text beside it (the language is chosen).
        const HudFrame p = ReadHudFrame(dir, firstLit - 2);
        const uint32_t band = uint32_t(0.925 * p.H) - 64;
        EXPECT_EQ(p.Count(0, 0, p.W, band, IsLit), 0u);
        EXPECT_GT(p.Count(72, band, 400, p.H, IsLit), 50u);
    }
    // The picture fades in over half a second...
    double last = 0;
    unsigned rising = 0;
    for (unsigned f = firstLit; f < firstLit + 20; ++f) {
        const double m = ReadHudFrame(dir, f).Mean();
        if (m > last + 1.0) ++rising;
        last = m;
    }
    EXPECT_GE(rising, 8u);
    // ...and is then the whole screen, warm at the top and purple at the bottom, with the level's
    // title centred at its top in white; the icon and the loading text still over it.
    const auto isTitle = [](const uint8_t* c) { return IsWhite(c); };
    {
        const HudFrame p = ReadHudFrame(dir, firstLit + 32);
        const uint32_t band = uint32_t(0.12 * p.H);
        const uint8_t* top = p.At(p.W / 2, p.H / 4);
        const uint8_t* bottom = p.At(p.W / 2, p.H - 8);
        EXPECT_GT(top[0], 150) << int(top[0]);
        EXPECT_GT(top[0], top[2] + 40);
        EXPECT_GT(bottom[2], bottom[1] + 30);
        EXPECT_EQ(p.Count(0, uint32_t(0.12 * p.H), p.W, uint32_t(0.8 * p.H), [](const uint8_t* c) { return !IsLit(c); }),
                  0u);
        EXPECT_GT(p.Count(p.W / 2 - 120, 0, p.W / 2 + 120, band, isTitle), 300u);
        EXPECT_EQ(p.Count(0, 0, p.W / 2 - 120, band, isTitle), 0u);
        EXPECT_EQ(p.Count(p.W / 2 + 120, 0, p.W, band, isTitle), 0u);
        EXPECT_GT(p.Count(72, uint32_t(0.925 * p.H) - 64, 240, uint32_t(0.925 * p.H), isTitle), 50u);
    }
    // The level: the picture and its title gone.
    const HudFrame levelFrame = ReadHudFrame(dir, 290);
    const double level = levelFrame.Mean();
    EXPECT_GT(level, 50.0);
    EXPECT_EQ(levelFrame.Count(0, 0, levelFrame.W, uint32_t(0.12 * levelFrame.H), isTitle), 0u);
    EXPECT_GT(std::abs(ReadHudFrame(dir, firstLit + 32).Mean() - level), 10.0);

    // The disc out: the red box with the language's text over black, nothing else lit.
    for (unsigned f : {380u, 410u}) {
        const HudFrame p = ReadHudFrame(dir, f);
        ASSERT_TRUE(p.Ok);
        const uint32_t cx = p.W / 2, cy = p.H / 2;
        EXPECT_GT(p.Count(cx - 192, cy - 150, cx + 192, cy + 150, IsRed), 10000u) << f;
        EXPECT_GT(p.Count(cx - 160, cy - 66, cx + 160, cy + 66, IsWhite), 500u) << f;
        EXPECT_EQ(p.Count(0, 0, cx - 200, p.H, IsLit), 0u) << f;
        EXPECT_EQ(p.Count(cx + 200, 0, p.W, p.H, IsLit), 0u) << f;
    }
    for (unsigned f : {290u, 540u}) {
        const HudFrame p = ReadHudFrame(dir, f);
        EXPECT_LT(p.Count(p.W / 2 - 192, p.H / 2 - 120, p.W / 2 + 192, p.H / 2 + 120, IsRed), 100u) << f;
    }
    EXPECT_GT(ReadHudFrame(dir, 540).Mean(), 50.0);

    // The sound: heard before, muted while the error lasts, heard again after.
    const std::vector<int16_t> mix = capaudio::ReadLeft(dir + "/audio.wav");
    EXPECT_GT(Loudest(mix, 260, 300), 200);
    EXPECT_EQ(Loudest(mix, 400, 420), 0);
    EXPECT_GT(Loudest(mix, 520, 560), 200);
    std::filesystem::remove_all(dir);
}

// The disc out from the first frame: the start-up script has chosen no language yet, so the error
// is drawn with the console's font, grey cells on black, after four frames without drawing.
TEST(SharedHudRun, ADiscOutBeforeALanguageIsChosenShowsTheConsolesFont) {
    const std::string dir = HudCapture("rom-font");
    const progrun::ProgramRun run = progrun::Run(
        "--headless --frames 60 --disc " + progrun::DemoDisc() + " --disc-out 1:100 --capture " + dir + " --capture-frames", 120);
    ASSERT_EQ(run.status, 0) << run.err;
    for (unsigned f : {20u, 59u}) {
        const HudFrame p = ReadHudFrame(dir, f);
        ASSERT_TRUE(p.Ok);
        EXPECT_GT(p.Count(0, 0, p.W, p.H, IsRomGrey), 500u) << f;
        EXPECT_EQ(p.Count(0, 0, p.W, p.H, IsRed), 0u) << f;
        // The lines are centred: the grey lies in the middle third of the screen's height.
        EXPECT_EQ(p.Count(0, 0, p.W, p.H / 3, IsRomGrey), 0u) << f;
        EXPECT_EQ(p.Count(0, 2 * p.H / 3, p.W, p.H, IsRomGrey), 0u) << f;
    }
    std::filesystem::remove_all(dir);
}

// A start-up script that plays the demo level with the hero in English and, once the level is up,
// shows text 2 for a second, then the missing text 9999.
std::string InfoTextScript() {
    std::string s =
        "LoadINPUT\nReadParameters 0\nAddLangDefine 11 1 1 1 ENGLISH\nSetLanguageAuto\nAddCharacter P_KAVO\n"
        "OpenBF INTERFACE\nLoadMaterialLib INTERFACE\nLoadFOnt BIG_FONT\nCreatGlobalInGameDatas\nSetLoadingDraw OFF\n"
        "AddLevel MENU02_WORLD MENU02 0 0\nAddLevel DEMO_WORLD DEMO 0 1\nPlayLevel DEMO\n";
    // A normal script runs a line a frame: these wait for the level.
    for (int i = 0; i < 100; ++i) s += "SetLoadingDraw OFF\n";
    s += "AddInGameTextInfos 2 1\n";
    for (int i = 0; i < 90; ++i) s += "SetLoadingDraw OFF\n";
    s += "AddInGameTextInfos 9999 1\n";
    return s;
}

std::vector<uint8_t> HudFileBytes(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), {});
}

TEST(SharedHudRun, AnInfoTextShowsAtTheBottomCentreForItsTimeAndTheSameRunGivesTheSameFrames) {
    progrun::DiscCopy disc("shared_hud_info", InfoTextScript());
    std::string dirs[2];
    for (int k = 0; k < 2; ++k) {
        dirs[k] = HudCapture(k ? "info-2" : "info-1");
        const progrun::ProgramRun run = progrun::Run(
            "--headless --frames 320 --disc " + disc.root.string() + " --capture " + dirs[k] + " --capture-frames", 180);
        ASSERT_EQ(run.status, 0) << run.err;
        if (k == 0) {
            EXPECT_EQ(progrun::Count(run.err, "Text 9999 missing"), 1u) << run.err;
            EXPECT_EQ(progrun::Count(run.err, "Text 2 missing"), 0u);
        }
    }
    auto boxText = [](const HudFrame& p) {
        return p.Count(uint32_t(0.3 * p.W), uint32_t(0.8 * p.H), uint32_t(0.7 * p.W), p.H, IsWhite);
    };
    // Shown over its second (its fade-in first), gone after; the placeholder's box later.
    EXPECT_EQ(boxText(ReadHudFrame(dirs[0], 150)), 0u);
    EXPECT_GT(boxText(ReadHudFrame(dirs[0], 205)), 500u);
    EXPECT_EQ(boxText(ReadHudFrame(dirs[0], 240)), 0u);
    EXPECT_GT(boxText(ReadHudFrame(dirs[0], 300)), 100u);
    // The second run captured the same frames, byte for byte.
    for (unsigned f = 1; f <= 320; ++f) {
        char name[32];
        std::snprintf(name, sizeof name, "/frame_%06u.png", f);
        ASSERT_EQ(HudFileBytes(dirs[0] + name), HudFileBytes(dirs[1] + name)) << f;
    }
    for (const std::string& d : dirs) std::filesystem::remove_all(d);
}

}  // namespace
