// The language list the disc boots into, on the program's captured frames: eight rows, the first
// selected (its text in the selected style's yellow, the others grey); the down key moves the
// selection to the second row and the first returns to normal; the pointer over the fourth row
// selects it; each move of the selection sounds the menus' change tone (1250 Hz), heard in the
// captured sound. The same run twice gives the same frames and the same sound, byte for byte.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Tests/Support/CapturedAudio.h"
#include "Tests/Support/CapturedFrame.h"
#include "Tests/Support/ProgramRun.h"
#include "Tests/Support/TempDir.h"

namespace {

// The frame by which the disc's own boot (a fresh storage each probe, without pixels) has written the
// line: the smallest --frames that shows it, halving [lo, hi]; 0 when it never comes by hi.
unsigned BootFrameOfLine(const std::string& line, unsigned lo, unsigned hi) {
    TempDir probe;
    unsigned k = 0;
    auto shows = [&](unsigned frames) {
        const progrun::ProgramRun run = progrun::Run("--nand " + probe.Path() + "/n" + std::to_string(k++) +
                                                         " --headless --no-raster --frames " + std::to_string(frames) +
                                                         " --disc " + progrun::DemoDisc() + " --start User.vsc",
                                                     120);
        return run.status == 0 && run.err.find(line) != std::string::npos;
    };
    if (!shows(hi)) return 0;
    while (hi - lo > 1) {
        const unsigned mid = lo + (hi - lo) / 2;
        (shows(mid) ? hi : lo) = mid;
    }
    return hi;
}

// The selected style's yellow text (255, 220, 60) against the normal rows' grey (200, 200, 200).
bool IsSelectedYellow(const uint8_t* c) { return c[0] > 200 && c[1] > 150 && c[2] < 130; }

// Yellow pixels of language row i: (0.3, 0.2 + 0.1 i, 0.4, 0.09) of the screen.
size_t RowYellow(const capframe::Picture& p, int row) {
    const double y0 = 0.2 + 0.1 * row, y1 = y0 + 0.09;
    return p.Count(uint32_t(0.3 * p.W), uint32_t(y0 * p.H), uint32_t(0.7 * p.W), uint32_t(y1 * p.H), IsSelectedYellow);
}

std::vector<uint8_t> FileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

TEST(FrontEndLanguageListRun, TheSelectedRowShowsOnCapturedFramesAndMovesWithTheKeyAndThePointer) {
    const unsigned open = BootFrameOfLine("Front end: language choice, phase 4", 1, 1200);
    ASSERT_GT(open, 0u) << "the language list never opened";
    TempDir dir;
    const std::string input = dir.Path() + "/input.txt";
    // Settled 20 frames after it opened; down; then the pointer over the fourth row, (0.5, 0.545).
    const unsigned down = open + 20, pointed = down + 30, frames = pointed + 30;
    ASSERT_TRUE(progrun::WriteText(input, std::to_string(down) + "*.\n3*DOWN\n27*.\n30*pt=0,0.09\n"));
    std::string logs[2];
    for (int k = 0; k < 2; ++k) {
        const std::string cap = dir.Path() + "/cap" + std::to_string(k);
        const progrun::ProgramRun run =
            progrun::Run("--nand " + dir.Path() + "/nand" + std::to_string(k) + " --headless --frames " +
                             std::to_string(frames) + " --disc " + progrun::DemoDisc() + " --start User.vsc --input " +
                             input + " --capture " + cap + " --capture-frames --capture-audio",
                         180);
        ASSERT_EQ(run.status, 0) << run.err;
        logs[k] = run.err;
    }
    const std::string cap = dir.Path() + "/cap0";
    const capframe::Picture first = capframe::Read(cap, down - 1), second = capframe::Read(cap, pointed - 1),
                            fourth = capframe::Read(cap, frames - 1);
    ASSERT_TRUE(first.Ok && second.Ok && fourth.Ok);
    // The first row selected, no other; then the second; then the fourth, under the pointer.
    EXPECT_GT(RowYellow(first, 0), 100u);
    for (int row = 1; row < 8; ++row) EXPECT_EQ(RowYellow(first, row), 0u) << row;
    EXPECT_EQ(RowYellow(second, 0), 0u);
    EXPECT_GT(RowYellow(second, 1), 100u);
    EXPECT_EQ(RowYellow(fourth, 1), 0u);
    EXPECT_GT(RowYellow(fourth, 3), 100u);
    // Eight rows of text: each holds the normal grey or the selected yellow.
    for (int row = 0; row < 8; ++row) {
        const double y0 = 0.2 + 0.1 * row, y1 = y0 + 0.09;
        const size_t grey = first.Count(uint32_t(0.3 * first.W), uint32_t(y0 * first.H), uint32_t(0.7 * first.W),
                                        uint32_t(y1 * first.H), [](const uint8_t* c) {
                                            return c[0] > 170 && c[0] < 230 && c[1] > 170 && c[1] < 230 && c[2] > 170 &&
                                                   c[2] < 230;
                                        });
        EXPECT_GT(grey + RowYellow(first, row), 100u) << row;
    }
    EXPECT_EQ(progrun::Count(logs[0], "Dialog 3: button 43 selected by the keys"), 1u) << logs[0];
    EXPECT_EQ(progrun::Count(logs[0], "Dialog 3: button 45 selected by the pointer"), 1u) << logs[0];
    // The second run's frames are the first's, byte for byte.
    size_t compared = 0;
    for (unsigned f = open; f < frames; ++f) {
        char name[32];
        std::snprintf(name, sizeof name, "/frame_%06u.png", f);
        const std::vector<uint8_t> a = FileBytes(dir.Path() + "/cap0" + name), b = FileBytes(dir.Path() + "/cap1" + name);
        ASSERT_FALSE(a.empty()) << f;
        EXPECT_EQ(a, b) << f;
        ++compared;
    }
    EXPECT_EQ(compared, frames - open);
    // The change tone: silent over the list's first frames, heard with the down key and again once
    // the pointer takes the fourth row; the same sound in both runs. (The captured sound runs about
    // two frames ahead of the input's frame count: the windows start four frames early.)
    const std::vector<int16_t> sound = capaudio::ReadLeft(dir.Path() + "/cap0/audio.wav");
    ASSERT_GE(sound.size(), capaudio::SampleOfFrame(pointed + 8));
    constexpr double kChange = 1250.0;
    const double quiet = capaudio::Power(sound, kChange, capaudio::SampleOfFrame(open), capaudio::SampleOfFrame(down - 4));
    const double moved = capaudio::Power(sound, kChange, capaudio::SampleOfFrame(down - 4), capaudio::SampleOfFrame(down + 8));
    const double pointedAt =
        capaudio::Power(sound, kChange, capaudio::SampleOfFrame(pointed - 4), capaudio::SampleOfFrame(pointed + 8));
    EXPECT_GT(moved, 1000.0 * (quiet + 1.0)) << quiet << " " << moved;
    EXPECT_GT(pointedAt, 1000.0 * (quiet + 1.0)) << quiet << " " << pointedAt;
    // The tone is the change sound's, not another: the valid tone's pitch is not in it.
    EXPECT_GT(moved, 20.0 * capaudio::Power(sound, 1650.0, capaudio::SampleOfFrame(down - 4), capaudio::SampleOfFrame(down + 8)));
    EXPECT_TRUE(sound == capaudio::ReadLeft(dir.Path() + "/cap1/audio.wav"));
}
