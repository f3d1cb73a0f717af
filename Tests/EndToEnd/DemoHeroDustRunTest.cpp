// The running effects on the demo disc: the demo level's "FX_RunEarth" (Data/levels/demo/
// demo.effects, yellow dust, the only yellow of the level) plays at the hero's feet while he runs on
// its plain floor. Headless, on the virtual clock, from an input script, every frame captured: no
// dust while he stands before running, dust near his feet while he runs, none once he has stood
// still again; the same run captures the same frames, byte for byte. A level of the test's own,
// built by MakeScene and MakeLevel with only "FX_RunGrass", shows it while he runs on a floor whose
// scene text gives it ground material 3 (grass) and nothing on the same floor without it.
#include <gtest/gtest.h>
#include "Tests/Support/TestPaths.h"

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

capframe::Blob HeroOf(const capframe::Picture& p) { return capframe::Find(p, capframe::IsHeroColour); }
// The dust's yellow: strong red and green, little blue (the floor's white and the crates' brown
// have more blue or less green).
capframe::Blob DustOf(const capframe::Picture& p) {
    return capframe::Find(p, [](int r, int g, int b) { return r > 150 && g > 120 && b < 100; });
}

std::vector<uint8_t> DustFileBytes(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), {});
}

// The script: standing while the level comes up, the stick fully forward (a run) for 1.2 s, then
// standing for 1.8 s.
constexpr unsigned kDustShown = 60, kDustRunEnd = kDustShown + 60, kDustFrames = kDustRunEnd + 90;

progrun::ProgramRun PlayDustScript(const std::filesystem::path& disc, const std::string& capture) {
    const std::string input = capture + "/input.txt";
    EXPECT_TRUE(progrun::WriteText(input, std::to_string(kDustShown) + "*.\n60*stick=0,1\n90*.\n"));
    return progrun::Run("--headless --frames " + std::to_string(kDustFrames) + " --disc " + disc.string() + " --input " + input +
                            " --capture " + capture + " --capture-frames",
                        180);
}

class DemoHeroDustRun : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(std::filesystem::exists(progrun::DemoDisc() + "/WORLD/DEMO.DRV")); }
};

TEST_F(DemoHeroDustRun, DustShowsAtTheHerosFeetWhileHeRunsAndNoneWhileHeStandsAndTheRunRepeats) {
    progrun::DiscCopy disc("demo_hero_dust", progrun::kDemoHeroStartUp);
    TempDir first, second;
    const progrun::ProgramRun run = PlayDustScript(disc.root, first.Path());
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("BigFile WORLD\\DEMO.DRV: loaded"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("Error:"), std::string::npos) << run.err;

    // Standing before the run: the hero shown, no dust anywhere.
    for (unsigned f = kDustShown - 8; f <= kDustShown; f += 2) {
        SCOPED_TRACE(f);
        const capframe::Picture p = capframe::Read(first.Path(), f);
        ASSERT_TRUE(p.Ok);
        EXPECT_GT(HeroOf(p).Count, 500u);
        EXPECT_EQ(DustOf(p).Count, 0u);
    }
    // Running: dust in nearly every frame once he is under way, about the hero's line in the
    // picture (the camera behind him) and below his middle, at his feet.
    unsigned dusty = 0, checked = 0;
    for (unsigned f = kDustShown + 20; f <= kDustRunEnd; ++f, ++checked) {
        SCOPED_TRACE(f);
        const capframe::Picture p = capframe::Read(first.Path(), f);
        ASSERT_TRUE(p.Ok);
        const capframe::Blob hero = HeroOf(p), dust = DustOf(p);
        ASSERT_GT(hero.Count, 500u);
        if (dust.Count < 100) continue;
        ++dusty;
        EXPECT_NEAR(dust.X, hero.X, p.W * 0.15);
        EXPECT_GT(dust.Y, hero.Y);
    }
    EXPECT_GE(dusty * 10, checked * 8) << dusty << " of " << checked;
    // Standing again, once the last puffs have lived out: no dust.
    for (unsigned f = kDustFrames - 40; f <= kDustFrames; ++f) {
        SCOPED_TRACE(f);
        const capframe::Picture p = capframe::Read(first.Path(), f);
        ASSERT_TRUE(p.Ok);
        EXPECT_GT(HeroOf(p).Count, 500u);
        EXPECT_EQ(DustOf(p).Count, 0u);
    }

    // The same run again captures the same frames, byte for byte: the effect's particles (drawn
    // from the engine's seeded generator) with the rest.
    const progrun::ProgramRun again = PlayDustScript(disc.root, second.Path());
    ASSERT_EQ(again.status, 0) << again.err;
    unsigned differing = 0, first_differing = 0;
    for (unsigned f = 1; f <= kDustFrames; ++f) {
        char name[32];
        std::snprintf(name, sizeof name, "/frame_%06u.png", f);
        const std::vector<uint8_t> a = DustFileBytes(first.Path() + name), b = DustFileBytes(second.Path() + name);
        ASSERT_FALSE(a.empty()) << f;
        if (a != b && !differing++) first_differing = f;
    }
    EXPECT_EQ(differing, 0u) << "first at frame " << first_differing;
}

// A level of one floor, its material of that ground kind, with the start markers; its effects
// text holds only the grass effect (yellow, to be told from the green floor).
const char* const kGrassEffects =
    "effect FX_RunGrass\n  colour 1 0.9 0.2\n  alpha 0.9\n  count 40\n  rate 30\n  life 0.5\n"
    "  size 0.03 0.08\n  speed 0.5\n  spread 60\n  gravity 1.5\n";

std::string GrassScene(bool grass) {
    return std::string("material GRASS 0.3 0.55 0.3") + (grass ? "  ground 3" : "") +
           "\nbox FLOOR GRASS  0 -0.5 0  20 1 20\n"
           "directional SUN  0.3 -1 0.4  0.55 0.53 0.5  0.35 0.35 0.38\n"
           "camera START_CAMERA  0 1.7 -8  0 -8 60\n"
           "marker Plot1  0 0 -6\nmarker Start_Base  0 0 -5\n";
}

// The frames of the run with dust, over the run's last 40 frames.
unsigned DustyRunFrames(bool grass) {
    progrun::DiscCopy disc(grass ? "dust_grass" : "dust_plain", progrun::kDemoHeroStartUp);
    TempDir src, capture;
    EXPECT_TRUE(progrun::WriteText(src.Path() + "/floor.scene", GrassScene(grass)));
    EXPECT_TRUE(progrun::WriteText(src.Path() + "/floor.effects", kGrassEffects));
    const std::string tools = std::string(TB_BUILD_DIR) + "/Tools/";
    const progrun::ProgramRun scene =
        progrun::RunCommand(tools + "MakeScene " + src.Path() + "/floor.scene " + src.Path() + "/floor.gltf", 120);
    EXPECT_EQ(scene.status, 0) << scene.err;
    // Written over the disc copy's demo level: the play script plays DEMO.
    const progrun::ProgramRun level = progrun::RunCommand(tools + "MakeLevel " + src.Path() + "/floor.gltf --effects " +
                                                              src.Path() + "/floor.effects -o " + (disc.root / "WORLD/DEMO.DRV").string(),
                                                          120);
    EXPECT_EQ(level.status, 0) << level.err;
    const progrun::ProgramRun run = PlayDustScript(disc.root, capture.Path());
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err.find("Error:"), std::string::npos) << run.err;
    unsigned dusty = 0;
    for (unsigned f = kDustRunEnd - 40; f <= kDustRunEnd; ++f) {
        const capframe::Picture p = capframe::Read(capture.Path(), f);
        EXPECT_TRUE(p.Ok) << f;
        EXPECT_GT(HeroOf(p).Count, 500u) << f;
        if (DustOf(p).Count >= 100) ++dusty;
    }
    return dusty;
}

TEST_F(DemoHeroDustRun, TheFloorsGroundKindInTheSceneTextChoosesTheRunningEffect) {
    EXPECT_GE(DustyRunFrames(true), 33u);
    EXPECT_EQ(DustyRunFrames(false), 0u);
}

}  // namespace
