// The first playable level: the demo level played with the hero P_KAVO from an input script, headless,
// every frame captured. The hero (the only magenta of the level, Data/characters/hero/hero.character) is
// drawn below the middle of the picture with the game camera behind him; two seconds of stick
// forward carry him away along the camera's front while he stays near the same place in the
// picture and the pillar ahead grows; stick right moves him toward the picture's right; the same
// run draws the same frames, byte for byte; his slot lights light him.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Tests/Support/CapturedFrame.h"
#include "Tests/Support/PngRead.h"
#include "Tests/Support/ProgramRun.h"
#include "Tests/Support/TempDir.h"

namespace {

capframe::Blob Hero(const capframe::Picture& p) { return capframe::Find(p, capframe::IsHeroColour); }
// The pillar's red: red well above green and blue.
capframe::Blob Pillar(const capframe::Picture& p) {
    return capframe::Find(p, [](int r, int g, int b) { return r > 60 && r > 2 * g && r > 2 * b; });
}

std::vector<uint8_t> HeroFileBytes(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), {});
}

// The frames of the script: idle while the level comes up, the stick forward for two seconds,
// rest, the stick right.
constexpr unsigned kShown = 60, kForwardEnd = kShown + 100, kRightStart = kForwardEnd + 10, kFrames = kRightStart + 60;

progrun::ProgramRun PlayHeroScript(const std::filesystem::path& disc, const std::string& capture) {
    const std::string input = capture + "/input.txt";
    EXPECT_TRUE(progrun::WriteText(input, std::to_string(kShown) + "*.\n100*stick=0,1\n10*.\n60*stick=1,0\n"));
    return progrun::Run("--headless --frames " + std::to_string(kFrames) + " --disc " + disc.string() + " --input " + input +
                            " --capture " + capture + " --capture-frames",
                        180);
}

class DemoHeroRun : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(std::filesystem::exists(progrun::DemoDisc() + "/DATAS/P_KAVO.DRV"));
        ASSERT_TRUE(std::filesystem::exists(progrun::DemoDisc() + "/WORLD/DEMO.DRV"));
    }
};

TEST_F(DemoHeroRun, TheHeroIsDrawnBelowTheMiddleWithTheCameraBehindHimAndTheRunRepeats) {
    progrun::DiscCopy disc("demo_hero", progrun::kDemoHeroStartUp);
    TempDir first, second;
    const progrun::ProgramRun run = PlayHeroScript(disc.root, first.Path());
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("BigFile DATAS\\P_KAVO.DRV: loaded"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("BigFile WORLD\\DEMO.DRV: loaded"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("Error:"), std::string::npos) << run.err;

    // The first frame of play: the hero below the middle, about the picture's centre line (the
    // camera behind him), the pillar ahead on the right.
    const capframe::Picture start = capframe::Read(first.Path(), kShown);
    ASSERT_TRUE(start.Ok);
    const capframe::Blob hero = Hero(start);
    ASSERT_GT(hero.Count, 500u);
    EXPECT_GT(hero.Y, start.H * 0.5);
    EXPECT_NEAR(hero.X, start.W * 0.5, start.W * 0.08);
    const capframe::Blob pillar = Pillar(start);
    ASSERT_GT(pillar.Count, 50u);
    EXPECT_GT(pillar.X, start.W * 0.5);

    // The same run again draws the same frames, byte for byte, all through: the walk, the game
    // camera and the level beside him.
    const progrun::ProgramRun again = PlayHeroScript(disc.root, second.Path());
    ASSERT_EQ(again.status, 0) << again.err;
    unsigned differing = 0, first_differing = 0;
    for (unsigned f = 1; f <= kFrames; ++f) {
        char name[32];
        std::snprintf(name, sizeof name, "/frame_%06u.png", f);
        const std::vector<uint8_t> a = HeroFileBytes(first.Path() + name), b = HeroFileBytes(second.Path() + name);
        ASSERT_FALSE(a.empty()) << f;
        if (a != b && !differing++) first_differing = f;
    }
    EXPECT_EQ(differing, 0u) << "first at frame " << first_differing;
}

// The hero walks with the stick: forward carries him along the camera's front (he stays near his
// place in the picture, the pillar ahead grows), right toward the picture's right.
TEST_F(DemoHeroRun, TheStickWalksTheHeroAlongTheScreen) {
    progrun::DiscCopy disc("demo_hero_walk", progrun::kDemoHeroStartUp);
    TempDir capture;
    const progrun::ProgramRun run = PlayHeroScript(disc.root, capture.Path());
    ASSERT_EQ(run.status, 0) << run.err;
    const capframe::Picture start = capframe::Read(capture.Path(), kShown), ahead = capframe::Read(capture.Path(), kForwardEnd);
    const capframe::Picture right = capframe::Read(capture.Path(), kRightStart + 20);
    ASSERT_TRUE(start.Ok && ahead.Ok && right.Ok);
    const capframe::Blob h0 = Hero(start), h1 = Hero(ahead), h2 = Hero(right);
    ASSERT_GT(h0.Count, 500u);
    ASSERT_GT(h1.Count, 200u);
    ASSERT_GT(h2.Count, 200u);
    // Near the same place in the picture after two seconds of walking.
    EXPECT_NEAR(h1.X, h0.X, start.W * 0.1);
    EXPECT_NEAR(h1.Y, h0.Y, start.H * 0.1);
    // The pillar ahead grows as he walks toward it.
    const capframe::Blob p0 = Pillar(start), p1 = Pillar(ahead);
    EXPECT_GT(double(p1.Count), 1.3 * double(p0.Count)) << p0.Count << " then " << p1.Count;
    // Right: toward the picture's right.
    EXPECT_GT(h2.X, h1.X + start.W * 0.02) << h1.X << " then " << h2.X;
}

// The hero is lit by his slot lights (the warm back light behind him as the camera sees him): a copy
// of the disc whose start-up holds the back lights off ("NoBackOmniInRtc") draws his pixels
// otherwise, and darker, while the rest of the level's picture is the same.
TEST_F(DemoHeroRun, TheHerosSlotLightsLightHim) {
    const std::string held = std::string(progrun::kDemoHeroStartUp);
    progrun::DiscCopy lit("demo_hero_lit", progrun::kDemoHeroStartUp);
    progrun::DiscCopy dark("demo_hero_dark", "NoBackOmniInRtc\n" + held);
    TempDir litFrames, darkFrames;
    const std::string args = " --headless --frames " + std::to_string(kShown + 1) + " --capture-frames --capture ";
    const progrun::ProgramRun a = progrun::Run("--disc " + lit.root.string() + args + litFrames.Path(), 120);
    const progrun::ProgramRun b = progrun::Run("--disc " + dark.root.string() + args + darkFrames.Path(), 120);
    ASSERT_EQ(a.status, 0) << a.err;
    ASSERT_EQ(b.status, 0) << b.err;
    const capframe::Picture p = capframe::Read(litFrames.Path(), kShown), q = capframe::Read(darkFrames.Path(), kShown);
    ASSERT_TRUE(p.Ok && q.Ok);
    ASSERT_EQ(p.Rgb.size(), q.Rgb.size());
    // Over the hero's pixels of the lit picture: how many differ, and the brightness of each.
    size_t hero = 0, differing = 0, elsewhere = 0;
    double litSum = 0, darkSum = 0;
    for (size_t i = 0; i + 2 < p.Rgb.size(); i += 3) {
        const int r = p.Rgb[i], g = p.Rgb[i + 1], bl = p.Rgb[i + 2];
        const bool same = p.Rgb[i] == q.Rgb[i] && p.Rgb[i + 1] == q.Rgb[i + 1] && p.Rgb[i + 2] == q.Rgb[i + 2];
        if (r > 90 && bl > 60 && g * 2 < r && g * 2 < bl + 20) {
            ++hero;
            differing += same ? 0 : 1;
            litSum += r + g + bl;
            darkSum += q.Rgb[i] + q.Rgb[i + 1] + q.Rgb[i + 2];
        } else if (!same) {
            ++elsewhere;
        }
    }
    ASSERT_GT(hero, 500u);
    EXPECT_GT(differing, hero / 4) << "of " << hero;
    EXPECT_GT(litSum, darkSum);
    // The slot lights light the hero alone (the level's objects stay out of every slot's group; the
    // few pixels of his outline outside the magenta test may differ).
    EXPECT_LT(elsewhere, hero);
}
}  // namespace
