// The hero is a skinned figure playing the animations its states ask for: the demo level played
// headless with the hero P_KAVO (Data/characters/hero/hero.character, the only magenta of the
// level), standing, then walking with the stick half forward. While he stands his outline barely
// changes (the standing clip breathes and sways the tail); while he walks the walk cycle swings his
// legs and tail, so his outline, taken where he stands in the picture (the chase camera holds him
// in place), differs between two frames of the cycle far more than between two standing frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "Tests/Support/PngRead.h"
#include "Tests/Support/ProgramRun.h"
#include "Tests/Support/TempDir.h"

namespace {

// The hero's pixels in a captured frame: a mask, their count and mean position.
struct HeroAnimMask {
    std::vector<uint8_t> In;
    uint32_t W = 0, H = 0;
    size_t Count = 0;
    double X = 0, Y = 0;
    bool Ok = false;
};

HeroAnimMask ReadHeroAnimMask(const std::string& dir, unsigned frame) {
    HeroAnimMask m;
    char name[32];
    std::snprintf(name, sizeof name, "/frame_%06u.png", frame);
    std::vector<uint8_t> rgb;
    m.Ok = pngread::ReadFile(dir + name, rgb, m.W, m.H);
    if (!m.Ok) return m;
    m.In.assign(size_t(m.W) * m.H, 0);
    double sx = 0, sy = 0;
    for (uint32_t y = 0; y < m.H; ++y)
        for (uint32_t x = 0; x < m.W; ++x) {
            const uint8_t* c = &rgb[(size_t(y) * m.W + x) * 3];
            const int r = c[0], g = c[1], b = c[2];
            // The hero's magenta: strong red and blue, little green.
            if (!(r > 90 && b > 60 && g * 2 < r && g * 2 < b + 20)) continue;
            m.In[size_t(y) * m.W + x] = 1;
            sx += x, sy += y, ++m.Count;
        }
    if (m.Count) m.X = sx / double(m.Count), m.Y = sy / double(m.Count);
    return m;
}

// The share of the two outlines that is not common, the second moved and scaled so that both
// centres and sizes meet (the camera's small lag and the distance it keeps do not count).
double OutlineChange(const HeroAnimMask& a, const HeroAnimMask& b) {
    const double scale = std::sqrt(double(b.Count) / double(std::max<size_t>(1, a.Count)));
    size_t differ = 0, inA = 0;
    for (int y = 0; y < int(a.H); ++y)
        for (int x = 0; x < int(a.W); ++x) {
            const int bx = int(std::lround(b.X + (x - a.X) * scale)), by = int(std::lround(b.Y + (y - a.Y) * scale));
            const bool inB = bx >= 0 && by >= 0 && bx < int(b.W) && by < int(b.H) && b.In[size_t(by) * b.W + size_t(bx)];
            const bool here = a.In[size_t(y) * a.W + size_t(x)];
            inA += here;
            if (here != inB) ++differ;
        }
    return double(differ) / double(std::max<size_t>(1, 2 * inA));
}

// Stands for 70 frames (the level comes up and the camera settles), then walks.
constexpr unsigned kAnimStand = 70, kAnimWalk = 90, kAnimFrames = kAnimStand + kAnimWalk;

TEST(DemoHeroAnimation, TheHeroIsDrawnSkinnedAndTheWalkCycleMovesHisLimbs) {
    ASSERT_TRUE(std::filesystem::exists(progrun::DemoDisc() + "/DATAS/P_KAVO.DRV"));
    progrun::DiscCopy disc("demo_hero_anim", progrun::kDemoHeroStartUp);
    TempDir capture;
    const std::string input = capture.Path() + "/input.txt";
    ASSERT_TRUE(progrun::WriteText(input, std::to_string(kAnimStand) + "*.\n" + std::to_string(kAnimWalk) + "*stick=0,0.5\n"));
    const progrun::ProgramRun run = progrun::Run("--headless --frames " + std::to_string(kAnimFrames) + " --disc " + disc.root.string() +
                                                     " --input " + input + " --capture " + capture.Path() + " --capture-frames",
                                                 180);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err.find("Error:"), std::string::npos) << run.err;

    // Standing: two frames a quarter of a second apart.
    const HeroAnimMask s0 = ReadHeroAnimMask(capture.Path(), kAnimStand - 10), s1 = ReadHeroAnimMask(capture.Path(), kAnimStand - 2);
    ASSERT_TRUE(s0.Ok && s1.Ok);
    ASSERT_GT(s0.Count, 300u);
    ASSERT_GT(s1.Count, 300u);
    // The hero is drawn below the middle of the picture, about its centre line.
    EXPECT_GT(s0.Y, s0.H * 0.5);
    EXPECT_NEAR(s0.X, s0.W * 0.5, s0.W * 0.1);
    const double standing = OutlineChange(s0, s1);

    // Walking steadily (after a second): the most his outline changes between frames of the cycle.
    double walking = 0;
    unsigned at = 0;
    for (unsigned f = kAnimStand + 30; f + 20 <= kAnimFrames; f += 4) {
        const HeroAnimMask a = ReadHeroAnimMask(capture.Path(), f);
        ASSERT_TRUE(a.Ok);
        ASSERT_GT(a.Count, 200u) << f;
        for (unsigned k : {6u, 12u, 20u}) {
            const HeroAnimMask b = ReadHeroAnimMask(capture.Path(), f + k);
            ASSERT_TRUE(b.Ok);
            // The chase camera holds him in place: he stays near the same point of the picture.
            EXPECT_NEAR(b.X, a.X, a.W * 0.06) << f << "+" << k;
            const double c = OutlineChange(a, b);
            if (c > walking) walking = c, at = f;
        }
    }
    EXPECT_GT(walking, 0.08) << "most at frame " << at;
    EXPECT_GT(walking, 3 * standing) << "standing " << standing << ", walking " << walking;
}

}  // namespace
