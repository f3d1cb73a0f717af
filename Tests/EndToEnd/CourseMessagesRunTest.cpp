// The course's message mission in the running program (Data/levels/course/messages.scene), headless
// on the disc's own course start-up (COURSE.VSC, played from the mission's plot), every frame
// captured: the hero walks into the go-to mission's volume; its start opens the tutorial over the
// paused game, whose three pages (title "Tutorial", a picture, one line of text each) turn with A
// and close after the last; then the text box of two pages ("*" in its text) opens, turns and
// closes with A; the hero walks on into the end volume, which wins the mission (and opens its
// own information box). A second run does the same with the automatic play-through on and no key
// pressed: each dialog turns its first page after a second, then acts as validated every frame.
// Frames are found from the trace's mission events and the pictures themselves, never pinned.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Tests/Support/CapturedFrame.h"
#include "Tests/Support/ProgramRun.h"
#include "Tests/Support/TempDir.h"
#include "Tests/Support/TraceRead.h"

namespace {
constexpr unsigned kMessagesFrames = 780;

// The disc's course start-up, played from the message mission's plot instead of the course's start.
std::string MessagesStartUp() {
    std::ifstream f(progrun::DemoDisc() + "/COURSE.VSC");
    std::string text((std::istreambuf_iterator<char>(f)), {});
    const std::string play = "SouRCe PLAYCOURSE.VSC";
    const size_t at = text.find(play);
    EXPECT_NE(at, std::string::npos);
    if (at != std::string::npos) text.replace(at, play.size(), "PlayLevel COURSE P_KAVO MSG");
    return text;
}

long MessageEvent(const traceread::Trace& t, const std::string& event) {
    for (const traceread::MissionEvent& e : t.Missions)
        if (e.Event == event && e.Kind == "GOTO" && e.Number == 2) return long(e.Frame);
    return -1;
}

// The tutorial's yellow title at the top of its box, and the text box's green box at the bottom.
bool IsTitleYellow(const uint8_t* c) { return c[0] > 200 && c[1] > 180 && c[2] < 110; }
bool IsTextBoxGreen(const uint8_t* c) { return c[1] > c[0] + 40 && c[1] > c[2] + 20; }
bool IsTextWhite(const uint8_t* c) { return c[0] >= 245 && c[1] >= 245 && c[2] >= 245; }

// The white text of one band of a frame, as a mask.
std::vector<bool> TextMask(const capframe::Picture& p, uint32_t y0, uint32_t y1) {
    std::vector<bool> mask;
    for (uint32_t y = y0; y < y1; ++y)
        for (uint32_t x = 100; x < 540; ++x) mask.push_back(IsTextWhite(p.At(x, y)));
    return mask;
}
size_t Lit(const std::vector<bool>& m) {
    size_t n = 0;
    for (bool b : m) n += b;
    return n;
}

// The pages a dialog showed, in order: the distinct fully drawn texts of its band, one entry per
// change.
struct Pages {
    std::vector<std::vector<bool>> Texts;
    std::vector<long> Shown;  // the frame each text was first fully drawn
    long First = -1, Last = -1;
    void See(long frame, const std::vector<bool>& text) {
        if (First < 0) First = frame;
        Last = frame;
        if (Lit(text) < 150) return;  // fading in or out
        if (Texts.empty() || Texts.back() != text) Texts.push_back(text), Shown.push_back(frame);
    }
};

// A capturing run of the message mission with this input (and launcher options); the pages the
// tutorial and the text box showed between the mission's start and its win.
struct MessagesRun {
    progrun::ProgramRun Run;
    traceread::Trace Trace;
    long Started = -1, Won = -1;
    Pages Tutorial, TextBox;
};

MessagesRun PlayMessages(const char* tag, const std::string& script, const std::string& options) {
    MessagesRun r;
    const std::string frames = std::string(TB_BUILD_DIR) + "/" + tag;
    std::filesystem::remove_all(frames);
    std::filesystem::create_directories(frames);
    progrun::DiscCopy disc(tag, MessagesStartUp());
    TempDir dir;
    const std::string input = dir.Path() + "/input.txt", trace = dir.Path() + "/trace.txt";
    EXPECT_TRUE(progrun::WriteText(input, script));
    r.Run = progrun::Run("--headless --frames " + std::to_string(kMessagesFrames) + " --disc " + disc.root.string() +
                             " --input " + input + " --trace " + trace + " --capture " + frames + " --capture-frames" +
                             options,
                         180);
    r.Trace = traceread::ReadFile(trace);
    r.Started = MessageEvent(r.Trace, "STARTED");
    r.Won = MessageEvent(r.Trace, "WON");
    for (long f = r.Started; r.Started > 0 && f <= r.Won; ++f) {
        const capframe::Picture p = capframe::Read(frames, unsigned(f));
        if (!p.Ok) break;
        if (p.Count(250, 105, 390, 138, IsTitleYellow) > 25) r.Tutorial.See(f, TextMask(p, 360, 400));
        if (p.Count(110, 470, 530, 505, IsTextBoxGreen) > 4000) r.TextBox.See(f, TextMask(p, 405, 460));
    }
    std::filesystem::remove_all(frames);
    return r;
}
}  // namespace

TEST(CourseMessagesRun, TheMissionsTutorialPagesThenItsTextBoxTurnWithAOnCapturedFrames) {
    // Up the east wall into the volume, then A every 43 frames: the tutorial's three pages, the
    // text box's two (the first press may come while it fades in), and on into the end volume.
    std::string script = "250*.\n40*stick=0,1\n60*.\n";
    for (int i = 0; i < 6; ++i) script += "3*A\n40*.\n";
    script += "60*stick=0,1\n80*.\n";
    const MessagesRun r = PlayMessages("course-messages-frames", script, "");
    ASSERT_EQ(r.Run.status, 0) << r.Run.err;
    ASSERT_TRUE(r.Trace.Ok()) << r.Trace.Error;
    // The tutorial (menu 10) and the text box (menu 7) opened over the game and both closed; the
    // end volume's own information box (a go-to mission's, at each end volume first entered) opens
    // the text box once more after the win.
    EXPECT_EQ(progrun::Count(r.Run.err, "Menu 10: 72 dialogs built, dialog 47 opens"), 1u) << r.Run.err;
    EXPECT_EQ(progrun::Count(r.Run.err, "Menu 10 closed: the game goes on"), 1u) << r.Run.err;
    EXPECT_EQ(progrun::Count(r.Run.err, "Menu 7: 72 dialogs built, dialog 46 opens"), 2u) << r.Run.err;
    EXPECT_GE(progrun::Count(r.Run.err, "Menu 7 closed: the game goes on"), 1u) << r.Run.err;
    ASSERT_GT(r.Started, 0) << r.Run.err;
    ASSERT_GT(r.Won, r.Started);
    // Three tutorial pages, each its own text; then the text box's two pages, after the tutorial;
    // the mission won once both are gone.
    ASSERT_EQ(r.Tutorial.Texts.size(), 3u);
    EXPECT_NE(r.Tutorial.Texts[0], r.Tutorial.Texts[2]);
    ASSERT_EQ(r.TextBox.Texts.size(), 2u);
    EXPECT_GT(r.TextBox.First, r.Tutorial.Last);
    EXPECT_GT(r.Won, r.TextBox.Last);
}

// With the automatic play-through on ("SetAutoCompletion" from the command line) and no key
// pressed, the same pages turn by themselves once the dialog has been open a second, and the
// play-through wins the mission after them.
TEST(CourseMessagesRun, WithThePlayThroughOnThePagesTurnByThemselvesAfterASecond) {
    const MessagesRun r =
        PlayMessages("course-messages-auto-frames", "250*.\n40*stick=0,1\n480*.\n", " --command SetAutoCompletion");
    ASSERT_EQ(r.Run.status, 0) << r.Run.err;
    ASSERT_TRUE(r.Trace.Ok()) << r.Trace.Error;
    EXPECT_EQ(progrun::Count(r.Run.err, "Menu 10 closed: the game goes on"), 1u) << r.Run.err;
    EXPECT_GE(progrun::Count(r.Run.err, "Menu 7 closed: the game goes on"), 1u) << r.Run.err;
    ASSERT_GT(r.Started, 0) << r.Run.err;
    ASSERT_GT(r.Won, r.Started);
    ASSERT_EQ(r.Tutorial.Texts.size(), 3u);
    ASSERT_EQ(r.TextBox.Texts.size(), 2u);
    EXPECT_GT(r.TextBox.First, r.Tutorial.Last);
    // Each dialog's first page held a little over a second (15 frames of the fixed step); past
    // that second the dialog acts as validated every frame, so its later pages follow at once.
    for (const Pages* pages : {&r.Tutorial, &r.TextBox}) {
        EXPECT_GE(pages->Shown[1] - pages->Shown[0], 15);
        EXPECT_LE(pages->Shown[1] - pages->Shown[0], 20);
    }
}
