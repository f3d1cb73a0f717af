// SceneLevelTest: the fixture of the whole-program runs on a small level written as a scene text.
// Build sends the text through the built MakeScene and MakeLevel into WORLD\FIXTURE.DRV (resource
// prefix FIX) of a disc folder, which fixturelevel::PlayOnDisc (Tests/Support/FixtureLevelRun.h)
// then starts. The folder lies in the system's temporary one, named after the fixture's tag and the
// process (parallel test programs never share it), and is removed after each test; the program's
// global state is reset before and after. Header only.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

#include "Tests/Support/ProgramState.h"
#include "Tests/Support/TestPaths.h"

class SceneLevelTest : public ::testing::Test {
protected:
    explicit SceneLevelTest(std::string tag) : Tag(std::move(tag)) {}
    void SetUp() override {
        ResetProgramState();
        base = std::filesystem::temp_directory_path() / (Tag + "_run_" + std::to_string(::getpid()));
        std::filesystem::remove_all(base);
        std::filesystem::create_directories(base / "disc" / "WORLD");
        std::filesystem::create_directories(base / "scene");
    }
    void TearDown() override {
        std::filesystem::remove_all(base);
        ResetProgramState();
    }
    // The scene text through both tools into the disc's WORLD\FIXTURE.DRV; false when a tool failed.
    bool Build(const std::string& text) {
        const std::filesystem::path scene = base / "scene" / (Tag + ".scene"), gltf = base / "scene" / (Tag + ".gltf");
        std::ofstream(scene) << text;
        const std::string tools = std::string(TB_BUILD_DIR) + "/Tools/";
        const std::string out = (base / "disc" / "WORLD" / "FIXTURE.DRV").string();
        return std::system((tools + "MakeScene '" + scene.string() + "' '" + gltf.string() + "' 2>/dev/null").c_str()) == 0 &&
               std::system((tools + "MakeLevel --prefix FIX '" + gltf.string() + "' -o '" + out + "' 2>/dev/null").c_str()) == 0;
    }
    // The disc folder PlayOnDisc starts.
    std::string Disc() const { return (base / "disc").string(); }

    std::filesystem::path base;
    std::string Tag;
};
