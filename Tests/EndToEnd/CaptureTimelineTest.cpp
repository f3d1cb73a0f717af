// Captured sound and captured frames cover the same time, also when the Home Button Menu was open
// (its own frames are shown and captured; the sound goes on under it as silence).
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "Tests/Support/ProgramRun.h"
#include "Tests/Support/TempDir.h"

namespace {

// Stereo sample frames of a 16-bit stereo WAV's data; -1 when it is not one.
int64_t WavSampleFrames(const std::string& path) {
    std::string b;
    if (!progrun::ReadText(path, b) || b.size() < 44 || b.compare(0, 4, "RIFF") != 0) return -1;
    size_t at = 12;
    while (at + 8 <= b.size()) {
        const uint8_t* p = reinterpret_cast<const uint8_t*>(b.data()) + at;
        const uint32_t size = p[4] | p[5] << 8 | p[6] << 16 | uint32_t(p[7]) << 24;
        if (b.compare(at, 4, "data") == 0) return int64_t(size / 4);
        at += 8 + size;
    }
    return -1;
}

size_t PngCount(const std::string& dir) {
    size_t n = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir)) n += e.path().extension() == ".png";
    return n;
}

TEST(CaptureTimeline, SoundAndFramesCoverTheSameTimeAlsoWithTheHomeMenuOpen) {
    const int frames = 160;
    // A start-up script that plays nothing: the run is the game's frames and the menu's.
    progrun::DiscCopy disc("capture_timeline", "\n");
    int64_t plainSamples = -1;
    for (const bool menu : {false, true}) {
        SCOPED_TRACE(menu ? "with the menu" : "without the menu");
        TempDir capture;
        const std::string script = capture.Path() + "/input.txt";
        // HOME, 80 frames in the menu (more than a second), A back to the game.
        ASSERT_TRUE(progrun::WriteText(script, menu ? "30*.\nHOME\n80*.\nA\n" : ".\n"));
        const progrun::ProgramRun run =
            progrun::Run("--headless --frames " + std::to_string(frames) + " --disc " + disc.root.string() +
                             " --input " + script + " --capture " + capture.Path() + " --capture-frames --capture-audio",
                         120);
        ASSERT_EQ(run.status, 0) << run.err;
        if (menu) {
            ASSERT_EQ(progrun::Count(run.err, "Home Button Menu: closed at frame"), 1u) << run.err;
        }
        const size_t shown = PngCount(capture.Path());
        const int64_t samples = WavSampleFrames(capture.Path() + "/audio.wav");
        ASSERT_GE(samples, 0);
        // 640 samples a frame at 50 frames a second, to within one audio frame of 96 samples and the
        // frames shown before the sound started.
        EXPECT_GE(samples, int64_t(shown - 10) * 640) << shown << " frames";
        EXPECT_LE(samples, int64_t(shown) * 640 + 96) << shown << " frames";
        if (!menu) plainSamples = samples;
        else EXPECT_NEAR(double(samples), double(plainSamples), 96.0);
    }
}

}  // namespace
