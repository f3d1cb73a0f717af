// A level started through the level flow in the whole program, in this process: PlayLevel queues
// the lines, the console runs them one a frame, the packed file is read, the game is made with its
// logic agent, the hooks give it its effect omni light under the world's root, and message 94 runs
// the activation: the frames in between are the lines and the reading frames, no idle one. A level
// whose packed file is missing, or truncated, runs its lines on without a world and stops cleanly.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "Tests/Support/FixtureLevelRun.h"
#include "Tests/Support/ProgramState.h"

namespace {
namespace fs = std::filesystem;

class LevelStartRun : public ::testing::Test {
protected:
    void SetUp() override {
        ResetProgramState();
        base = fs::temp_directory_path() / ("level_start_run_" + std::to_string(::getpid()));
        fs::remove_all(base);
        fs::create_directories(base / "disc" / "WORLD");
        std::string error;
        bytes = fixturelevel::Bytes(4, base / "scene", error);
        ASSERT_FALSE(bytes.empty()) << error;
    }
    void TearDown() override {
        fs::remove_all(base);
        ResetProgramState();
    }
    void WriteLevel(const std::vector<uint8_t>& data) {
        std::ofstream(base / "disc" / "WORLD" / "FIXTURE.DRV", std::ios::binary)
            .write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size()));
    }
    fs::path base;
    std::vector<uint8_t> bytes;
};
}  // namespace

TEST_F(LevelStartRun, PlayLevelStartsTheFixtureLevelWithoutAnIdleFrame) {
    WriteLevel(bytes);
    const fixturelevel::Run run = fixturelevel::PlayOnDisc((base / "disc").string());
    ASSERT_TRUE(run.Activated);
    // OpenBF, LoadMap, CloseBF, SetGame, SetGameLogicAgent, ActivateGame: no player was asked for
    // and no character is declared.
    EXPECT_EQ(run.Queued, 6);
    // One frame a line (the last delivers message 94 and runs the activation), the reading
    // frames between the first and the second, and no idle frame.
    EXPECT_EQ(run.LineFrames, 6);
    EXPECT_GT(run.ReadFrames, 0);
    EXPECT_EQ(run.IdleFrames, 0);
    EXPECT_EQ(run.Frames, run.Queued + run.ReadFrames);
    EXPECT_TRUE(run.OmniUnderRoot);
}

TEST_F(LevelStartRun, AMissingOrBrokenLevelFileRunsItsLinesOnWithoutAGame) {
    for (const bool truncated : {false, true}) {
        SCOPED_TRACE(truncated);
        ResetProgramState();
        fs::remove(base / "disc" / "WORLD" / "FIXTURE.DRV");
        if (truncated) WriteLevel(std::vector<uint8_t>(bytes.begin(), bytes.begin() + long(bytes.size() / 3)));
        const fixturelevel::Run run = fixturelevel::PlayOnDisc((base / "disc").string());
        EXPECT_FALSE(run.Activated);
        EXPECT_EQ(run.Queued, 6);
        EXPECT_EQ(run.LineFrames, 6);
    }
}
