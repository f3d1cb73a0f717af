// A level of one's own in two commands: the level tool makes a packed level from a glTF scene, and
// `scripts/run --level` shows it on a copy of the demo disc, leaving the build's disc as it was.
#include <gtest/gtest.h>
#include "Tests/Support/TestPaths.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "Tests/Support/PngRead.h"
#include "Tests/Support/ProgramRun.h"
#include "Tests/Support/TempDir.h"

namespace {

std::string RunScript(const std::string& args) {
    return "env TB_BUILD_DIR=" + std::string(TB_BUILD_DIR) + " " + std::string(TB_SOURCE_DIR) + "/scripts/run " + args;
}

// The folder the launcher said it ran the level in ("" when it said none).
std::string TempDisc(const std::string& err) {
    const std::string key = "on a copy of the demo disc in ";
    const size_t at = err.find(key);
    if (at == std::string::npos) return "";
    return err.substr(at + key.size(), err.find('\n', at) - at - key.size());
}

TEST(LevelLauncherRun, ALevelMadeFromAGltfSceneIsShownInOneRun) {
    // The demo level's glTF scene, written by MakeScene from the project's scene text at build time.
    const std::string scene = std::string(TB_BUILD_DIR) + "/levels/demo/demo.gltf";
    ASSERT_TRUE(std::filesystem::exists(scene));
    TempDir dir;
    const std::string level = dir.Path() + "/mylevel.DRV";
    const progrun::ProgramRun made =
        progrun::RunCommand(std::string(TB_BUILD_DIR) + "/Tools/MakeLevel " + scene + " -o " + level, 120);
    ASSERT_EQ(made.status, 0) << made.err;

    std::string userBefore;
    ASSERT_TRUE(progrun::ReadText(progrun::DemoDisc() + "/User.vsc", userBefore));
    const std::string capture = dir.Path() + "/capture";
    // The level shows from about frame 210: after the caution movie, the language's text table, the
    // interface pictures and the level's load.
    const unsigned frames = 240;
    const progrun::ProgramRun run =
        progrun::RunCommand(RunScript("--level " + level + " --headless --frames " + std::to_string(frames) + " --nand " +
                                      dir.Path() + "/nand --capture " + capture + " --capture-frames"),
                            300);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("BigFile WORLD\\MYLEVEL.DRV: loaded, "), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("WORLD\\DEMO.DRV"), std::string::npos) << run.err;  // in place of the demo level
    EXPECT_EQ(run.err.find("Error:"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("Warning:"), std::string::npos) << run.err;

    // The last frame shows the level: lit, with its red pillar in view.
    char name[32];
    std::snprintf(name, sizeof name, "/frame_%06u.png", frames);
    std::vector<uint8_t> rgb;
    uint32_t w = 0, h = 0;
    ASSERT_TRUE(pngread::ReadFile(capture + name, rgb, w, h));
    double sum = 0;
    size_t red = 0;
    for (size_t i = 0; i + 2 < rgb.size(); i += 3) {
        sum += rgb[i] + rgb[i + 1] + rgb[i + 2];
        if (rgb[i] > 60 && rgb[i] > 2 * rgb[i + 1] && rgb[i] > 2 * rgb[i + 2]) ++red;
    }
    EXPECT_GT(sum / double(rgb.size()), 20.0);
    EXPECT_GT(red, 500u);

    // The copy is gone, the build's disc unchanged.
    const std::string copy = TempDisc(run.err);
    ASSERT_FALSE(copy.empty()) << run.err;
    EXPECT_FALSE(std::filesystem::exists(copy)) << copy;
    std::string userAfter;
    ASSERT_TRUE(progrun::ReadText(progrun::DemoDisc() + "/User.vsc", userAfter));
    EXPECT_EQ(userAfter, userBefore);
    EXPECT_FALSE(std::filesystem::exists(progrun::DemoDisc() + "/WORLD/MYLEVEL.DRV"));
}

// What the launcher cannot start on is refused with a clear line and status 1, before any build.
TEST(LevelLauncherRun, ALevelItCannotUseIsRefusedWithAClearLine) {
    TempDir dir;
    ASSERT_TRUE(progrun::WriteText(dir.Path() + "/my-level.DRV", "x"));
    ASSERT_TRUE(progrun::WriteText(dir.Path() + "/ok.DRV", "x"));
    struct Case {
        std::string args;
        const char* line;
    };
    const Case cases[] = {
        {"--level", "scripts/run: --level needs a packed level file"},
        {"--level " + dir.Path() + "/none.DRV", "does not exist"},
        {"--level " + dir.Path() + "/my-level.DRV", "must be letters, digits and _ before its first dot"},
        {"--level " + dir.Path() + "/ok.DRV --disc " + dir.Path(), "--level starts on a copy of the demo disc; leave out --disc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const progrun::ProgramRun run = progrun::RunCommand(RunScript(c.args), 60);
        EXPECT_EQ(run.status, 1) << run.err;
        EXPECT_NE(run.err.find(c.line), std::string::npos) << run.err;
    }
}

}  // namespace
