// The whole program on the demo disc, headless: the start-up script plays the caution video and a
// dialogue line, the level's music comes from the music manager once the level is up, and the
// captured mix holds their tones at their times.
#include <gtest/gtest.h>
#include "Tests/Support/TestPaths.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Tests/Support/CapturedAudio.h"
#include "Tests/Support/ProgramRun.h"

namespace {


// The whole run twice: the caution video's tone alone for two seconds, then the dialogue line
// alone (the start-up script plays no music itself), then the level's music, which the music
// manager starts once the level sets its music zone (the silence before it is longer than its 2 s
// by then). Both runs capture the same mix.
TEST(DemoAudioRun, TheCautionVideoThenTheDialogueLineThenTheLevelsMusicFromTheMusicManager) {
    std::string script;
    ASSERT_TRUE(progrun::ReadText(progrun::DemoLevelScriptPath(), script));
    EXPECT_EQ(script.find("PlayMUsic"), std::string::npos);
    std::vector<int16_t> captures[2];
    for (int k = 0; k < 2; ++k) {
        const std::string dir = std::string(TB_BUILD_DIR) + "/capture-audio-test-" + std::to_string(k);
        std::filesystem::remove_all(dir);
        const progrun::ProgramRun run =
            progrun::RunHeadless(progrun::DemoDisc(), 300, " --capture " + dir + " --capture-audio");
        ASSERT_NE(run.status, -1) << run.err;
        EXPECT_EQ(run.status, 0) << run.err;
        captures[k] = capaudio::ReadLeft(dir + "/audio.wav");
    }
    const std::vector<int16_t>& left = captures[0];
    ASSERT_GE(left.size(), 5u * 32000u);
    EXPECT_TRUE(captures[0] == captures[1]) << "the same run, the same capture";
    // The first two seconds: the caution video's 440 Hz tone alone (the script waits behind it).
    const double movie = capaudio::Power(left, 440.0, 1600, 64000 - 1600);
    EXPECT_GT(movie, 50.0 * capaudio::Power(left, 330.0, 1600, 64000 - 1600));
    EXPECT_GT(movie, 50.0 * capaudio::Power(left, 880.0, 1600, 64000 - 1600));
    EXPECT_GT(movie, 50.0 * capaudio::Power(left, 1200.0, 1600, 64000 - 1600));
    // 2.6 s to 3.3 s: the one-second line (880 Hz) alone; the level is not up yet, no music.
    const size_t line = 83200, lineEnd = 105600;
    const double line1 = capaudio::Power(left, 880.0, line, lineEnd), silent1 = capaudio::Power(left, 330.0, line, lineEnd);
    EXPECT_GT(line1, 50.0 * silent1);
    EXPECT_GT(line1, 50.0 * capaudio::Power(left, 440.0, line, lineEnd));
    // From 4.0 s: the level's music (330 Hz) alone (the level starts after its loading picture's
    // library has loaded).
    const size_t music = 128000, musicEnd = 140800, later = 144000, laterEnd = 176000;
    const double music1 = capaudio::Power(left, 330.0, music, musicEnd), music2 = capaudio::Power(left, 330.0, later, laterEnd);
    EXPECT_GT(music1, 50.0 * capaudio::Power(left, 880.0, music, musicEnd));
    EXPECT_GT(music1, 50.0 * capaudio::Power(left, 440.0, music, musicEnd));
    EXPECT_GT(music2, 50.0 * capaudio::Power(left, 1200.0, later, laterEnd));
    EXPECT_GT(music1, 50.0 * silent1);
}

}  // namespace
