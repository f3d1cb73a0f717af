// Runs the real program headless on the demo disc.
#include <gtest/gtest.h>
#include "Tests/Support/TestPaths.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Platform/HBM/HBMHost.h"
#include "Tests/Support/PngRead.h"
#include "Tests/Support/ProgramRun.h"
#include "Tests/Support/TempDir.h"
#include "Tools/BigFile/BigFileWriter.h"

namespace {

using progrun::Count;
using progrun::ProgramRun;

// A run that never stops (a restart replaying its input for ever) fails instead of hanging.
ProgramRun RunProgram(const std::string& args) { return progrun::Run(args, 120); }

std::string Disc() { return progrun::DemoDisc(); }

TEST(HeadlessRun, StopsCleanlyAfterTheFramesWithTheMemoryReports) {
    ProgramRun run = RunProgram("--headless --frames 120 --disc " + Disc());
    EXPECT_EQ(run.status, 0) << run.err;
    for (const char* heading : {"> Target Init :\n", "> Tivex Init :\n", "> Game Init :\n"})
        EXPECT_NE(run.err.find(heading), std::string::npos) << heading;
    EXPECT_NE(run.err.find(">              start       end         size         usage\n"), std::string::npos);
}

TEST(HeadlessRun, SameOutputTwice) {
    ProgramRun a = RunProgram("--headless --frames 30 --disc " + Disc());
    ProgramRun b = RunProgram("--headless --frames 30 --disc " + Disc());
    EXPECT_EQ(a.status, 0);
    EXPECT_EQ(a.err, b.err);
}

TEST(HeadlessRun, LauncherFailuresExitWithOne) {
    EXPECT_EQ(RunProgram("--no-such-option").status, 1);
    EXPECT_EQ(RunProgram("--headless --disc /nonexistent/disc").status, 1);
    ProgramRun help = RunProgram("--help");
    EXPECT_EQ(help.status, 0);
}

}  // namespace

namespace {

TEST(HeadlessRun, ScriptedInputFileIsReadAndABadOneRefused) {
    const std::string good = std::string(TB_BUILD_DIR) + "/input-good.txt";
    const std::string bad = std::string(TB_BUILD_DIR) + "/input-bad.txt";
    ASSERT_TRUE(progrun::WriteText(good, "A\n\nB\n"));
    ASSERT_TRUE(progrun::WriteText(bad, "NOT_A_BUTTON_WORD\n"));
    EXPECT_EQ(RunProgram("--headless --frames 5 --disc " + Disc() + " --input " + good).status, 0);
    ProgramRun refused = RunProgram("--headless --frames 5 --disc " + Disc() + " --input " + bad);
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find("input-bad.txt"), std::string::npos);
}

}  // namespace

namespace {

unsigned FrameAfter(const std::string& text, const std::string& what, size_t& at) {
    at = text.find(what, at);
    if (at == std::string::npos) return 0;
    at += what.size();
    return static_cast<unsigned>(std::strtoul(text.c_str() + at, nullptr, 10));
}

TEST(HeadlessRun, HomeOpensTheMenuAndBackReturnsToTheGame) {
    const std::string script = std::string(TB_BUILD_DIR) + "/input-home.txt";
    // HOME for a frame, A inside the menu (back to the game), and the same again later.
    ASSERT_TRUE(progrun::WriteText(script, "30*.\nHOME\n30*.\nA\n60*.\nHOME\n30*.\nA\n"));
    ProgramRun run = RunProgram("--headless --frames 300 --disc " + Disc() + " --input " + script);
    EXPECT_EQ(run.status, 0) << run.err;
    size_t at = 0;
    const unsigned open1 = FrameAfter(run.err, "Home Button Menu: open at frame ", at);
    ASSERT_NE(at, std::string::npos) << run.err;
    ASSERT_NE(run.err.find("Home Button Menu: choice 0\n", at), std::string::npos) << run.err;
    const unsigned closed1 = FrameAfter(run.err, "Home Button Menu: closed at frame ", at);
    ASSERT_NE(at, std::string::npos) << run.err;
    EXPECT_EQ(closed1, open1);  // the menu's own frames are not the game's
    EXPECT_GT(open1, 25u);
    EXPECT_LT(open1, 40u);
    // The game went on: the second press opens the menu again, game frames later (the retraces
    // of the script also counted the menu's own frames).
    const unsigned open2 = FrameAfter(run.err, "Home Button Menu: open at frame ", at);
    ASSERT_NE(at, std::string::npos) << run.err;
    EXPECT_GT(open2, open1 + 30);
    EXPECT_NE(run.err.find("Home Button Menu: choice 0\n", at), std::string::npos);
    // Then it ran until the power-off of the 300th frame.
    EXPECT_NE(run.err.find("OS: power off", at), std::string::npos);
}

}  // namespace

namespace {

TEST(HeadlessRun, TheStartUpScriptOpensTheDemoPackedFileThenItsStreamedFile) {
    ProgramRun run = RunProgram("--headless --frames 300 --disc " + Disc());
    EXPECT_EQ(run.status, 0);
    const size_t chunked = run.err.find("BigFile DEMO.DRV: loaded, 2 new resources");
    EXPECT_NE(chunked, std::string::npos) << run.err;
    // The script's next line waits for that file, then opens the streamed one.
    const size_t streamed = run.err.find("BigFile STREAM.DRV.STR: loaded, 3 new resources");
    EXPECT_NE(streamed, std::string::npos) << run.err;
    EXPECT_GT(streamed, chunked);
    EXPECT_EQ(run.err.find("BigFile STREAM.DRV.STR: ", streamed + 1), std::string::npos) << run.err;
}

}  // namespace

namespace {

// The demo disc with its streamed file replaced (or removed when bytes is empty); its runs start the
// demo level (DEMO.VSC).
class CorruptStreamDisc {
public:
    explicit CorruptStreamDisc(const std::vector<uint8_t>& bytes) {
        m_Disc = m_Dir.Path() + "/disc";
        std::filesystem::copy(Disc(), m_Disc, std::filesystem::copy_options::recursive);
        const std::string file = m_Disc + "/STREAM.DRV.STR";
        std::filesystem::remove(file);
        if (!bytes.empty()) std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                                         static_cast<std::streamsize>(bytes.size()));
    }
    const std::string& Path() const { return m_Disc; }

private:
    TempDir m_Dir;
    std::string m_Disc;
};

BigFileResource Text(const std::string& name, const std::string& text, bool packed = false) {
    BigFileResource r;
    r.ClassName = "Txt_Z";
    r.Name = name;
    for (int s = 24; s >= 0; s -= 8) r.Data.push_back(static_cast<uint8_t>(text.size() >> s));
    r.Data.insert(r.Data.end(), text.begin(), text.end());
    r.Packed = packed;
    return r;
}

// Every broken layout is checked in-process through the reader (HandleStream_ZTest); the whole
// program is run for one of them: reported once, the other packed file loaded, a clean stop.
TEST(HeadlessRun, ACorruptStreamedFileIsReportedOnceAndTheProgramRunsOn) {
    BigFileWriter w;
    BigFileResource first = Text("BAD_A", "first", true);
    first.Depends = {"BAD_B"};
    w.Add(first);
    w.Add(Text("BAD_B", std::string(5000, 'b')));  // three sectors
    w.Add(Text("BAD_C", "third"));
    CorruptStreamDisc disc(w.BuildStreamed(BigFileWriter::Fault::EntryBeyondFile));
    ProgramRun run = RunProgram("--headless --frames 200 --disc " + disc.Path() + " --start " + progrun::kDemoLevelScript);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(Count(run.err, "BigFile STREAM.DRV.STR: "), 1u) << run.err;
    EXPECT_EQ(Count(run.err, "an entry's sectors lie outside the file"), 1u) << run.err;
    EXPECT_NE(run.err.find("BigFile DEMO.DRV: loaded, 2 new resources"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("OS: power off"), std::string::npos) << run.err;
}

}  // namespace

namespace {

TEST(HeadlessRun, ResetFromTheHomeMenuRestartsInPlaceAndTheSessionGoesOn) {
    const std::string script = std::string(TB_BUILD_DIR) + "/input-home-reset.txt";
    const std::string log = std::string(TB_BUILD_DIR) + "/home-reset.log";
    // HOME, then in the menu: right, right (the reset choice) and A.
    ASSERT_TRUE(progrun::WriteText(script, "30*.\nHOME\n20*.\nRIGHT\n.\nRIGHT\n.\nA\n"));
    std::remove(log.c_str());
    ProgramRun run = RunProgram("--headless --frames 200 --disc " + Disc() + " --input " + script + " --log " + log);
    EXPECT_EQ(run.status, 0) << run.err;
    const size_t restart = run.err.find("Home Button Menu: choice 2\nOS: restart (reset code 1)\n");
    ASSERT_NE(restart, std::string::npos) << run.err;
    const std::string before = run.err.substr(0, restart), after = run.err.substr(restart);
    // The program started again: its start-up, and the start-up script's packed file.
    EXPECT_EQ(Count(before, "> Game Init :\n"), 1u);
    EXPECT_EQ(Count(after, "> Game Init :\n"), 1u);
    EXPECT_NE(after.find("BigFile DEMO.DRV: loaded, 2 new resources"), std::string::npos) << after;
    // The input went on from the session's frame: the menu did not open again, and the run
    // stopped at the session's 200th frame.
    EXPECT_EQ(Count(after, "Home Button Menu: open"), 0u) << after;
    EXPECT_EQ(Count(after, "OS: power off\n"), 1u);
    EXPECT_EQ(Count(run.err, "OS: restart"), 1u);
    // The log file kept both runs of the session.
    std::string logged;
    ASSERT_TRUE(progrun::ReadText(log, logged));
    EXPECT_EQ(Count(logged, "> Game Init :\n"), 2u);
    EXPECT_EQ(Count(logged, "OS: restart (reset code 1)\n"), 1u);
    EXPECT_EQ(Count(logged, "OS: power off\n"), 1u);
}

}  // namespace

namespace {

// What a captured frame shows at the overlay's choices: -1 no overlay, else the focused choice.
int FocusShown(const std::string& path) {
    std::vector<uint8_t> rgb;
    uint32_t w = 0, h = 0;
    if (!pngread::ReadFile(path, rgb, w, h)) return -2;
    auto near = [&](int32_t choice, uint32_t rgba) {
        float r[4];
        HBMHostChoiceRect(choice, r);  // 4:3: 608 x 456 units over the picture
        const uint32_t x = uint32_t(((r[0] + r[2]) * 0.5f + 304.0f) / 608.0f * w);
        const uint32_t y = uint32_t(((r[1] + r[3]) * 0.5f + 228.0f) / 456.0f * h);
        const uint8_t* p = &rgb[(size_t(y) * w + x) * 3];
        for (int c = 0; c < 3; ++c)
            if (std::abs(int(p[c]) - int((rgba >> (24 - 8 * c)) & 255)) > 10) return false;
        return true;
    };
    for (int32_t focus = 0; focus < HBM_CHOICE_COUNT; ++focus) {
        bool all = true;
        for (int32_t c = 0; c < HBM_CHOICE_COUNT; ++c) all = all && near(c, c == focus ? HBM_COLOR_FOCUS : HBM_COLOR_CHOICE);
        if (all) return focus;
    }
    return -1;
}

TEST(HeadlessRun, CapturedFramesShowTheHomeMenuWhileOpen) {
    TempDir capture;
    ASSERT_FALSE(capture.Path().empty());
    const std::string script = capture.Path() + "/input.txt";
    // HOME; in the menu right (the console menu), left (back) and A.
    ASSERT_TRUE(progrun::WriteText(script, "12*.\nHOME\n5*.\nRIGHT\n5*.\nLEFT\n5*.\nA\n"));
    ProgramRun run = RunProgram("--headless --frames 60 --disc " + Disc() + " --input " + script + " --capture " +
                                capture.Path() + " --capture-frames");
    EXPECT_EQ(run.status, 0) << run.err;
    ASSERT_NE(run.err.find("Home Button Menu: choice 0\n"), std::string::npos) << run.err;
    std::vector<int> shown;
    for (int frame = 1; frame <= 60; ++frame) {
        char name[32];
        std::snprintf(name, sizeof name, "/frame_%06d.png", frame);
        shown.push_back(FocusShown(capture.Path() + name));
        ASSERT_NE(shown.back(), -2) << name;
    }
    // Before HOME and at the end, the game; in between the overlay, its focus going from "back"
    // to "console menu" and back again.
    EXPECT_EQ(shown[9], -1);
    EXPECT_EQ(shown[59], -1);
    std::vector<int> runs;  // the focus of each run of frames showing the overlay
    for (int s : shown)
        if (s >= 0 && (runs.empty() || runs.back() != s)) runs.push_back(s);
    EXPECT_EQ(runs, (std::vector<int>{0, 1, 0}));
    EXPECT_GE(std::count(shown.begin(), shown.end(), 1), 4);
}

}  // namespace
