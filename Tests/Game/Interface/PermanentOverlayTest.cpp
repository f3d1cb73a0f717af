// The permanent overlay's frame: pause, mute and retries over an error, the code-4 wait, the text
// choice, the game's error box, the ROM-font screen, the subtitles and the logo.
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "Engine/Core/ReadCursor_Z.h"
#include "Engine/Render/DrawInfo_Z.h"
#include "Engine/Runtime/ErrorLanguage_Z.h"
#include "Engine/Runtime/Language_Z.h"
#include "Engine/Scene/Rtc_Z.h"
#include "Game/Interface/PermanentDraw.h"
#include "Platform/OS/OSFont.h"
#include "Tests/Game/Interface/OverlayFixture.h"
#include "Tests/Support/KeyframerRecord.h"

namespace {

// Runs the permanent overlay's real Draw while the disc, movie, stream, pause, mute and
// font-memory calls around it are answered or counted here. A test sets an error code or a movie
// time, calls Frame, and reads back the counters, the last error text and box, and
// PermanentDrawCurError. There is no separate update: time reaches the overlay through the
// DrawInfo_Z it is given. The error-wait counters are globals that carry over from frame to frame,
// so the fixture clears them before and after a test, and some cases clear them midway to begin
// afresh.
struct OverlayUnderTest : PermanentDraw {
    static BaseObject_Z* New() { return new OverlayUnderTest; }
    void DrawBan(const DrawInfo_Z&) override { ++Bans; }
    s32 DiscError() override { return Disc; }
    s32 MovieError() override { return MovieErr; }
    s32 StreamError() override { return Stream; }
    bool StreamRetryAccepted() override { return false; }
    void RequestStreamRetry() override { ++StreamRetries; }
    void RetryMovie() override { ++MovieRetries; }
    bool PauseProgram() override {
        ++Pauses;
        // Answers the state from before the call, which is how the overlay can tell a pause made
        // by the player from its own and leave the former alone.
        const bool was = Paused;
        Paused = true;
        return was;
    }
    void UnPauseProgram() override {
        ++UnPauses;
        Paused = false;
    }
    u32 MuteState() override { return Mute; }
    void SetMuteState(u32 bits) override { Mute = bits; }
    s32 LanguageCount() override { return Languages; }
    bool SubtitlesOn() override { return Subtitles; }
    f32 DrawRatioOfFirstViewport() override { return 1.0f; }
    BaseInGameDatas_G* SharedLayer() override { return Shared; }
    bool SmartDraw() override { return Smart; }
    bool PlayingMovie(f32& time, f32& length, const Rtc_Z*& rtc) override {
        // The outputs are filled in even when the answer is that no movie plays; the length is
        // fixed at 10 s.
        time = MovieTime, length = 10.0f, rtc = Cutscene;
        return MoviePlays;
    }
    f32 SubtitleTimeParam() override { return 0.05f; }
    void* AllocFontBuffer(u32 bytes) override {
        ++Allocs;
        // The request is counted before it is refused, so Allocs includes failed ones.
        return NoMemory ? nullptr : PermanentDraw::AllocFontBuffer(bytes);
    }
    void FreeFontBuffer(void* p) override {
        ++Frees;
        PermanentDraw::FreeFontBuffer(p);
    }
    void DrawCell(int x, int y, int s, int t) override {
        // Keeps the screen position alone and draws nothing, so the layout can be checked without
        // the graphics library.
        Cells.push_back({x, y});
        (void)s, (void)t;
        ++RomCells;
    }
    void DrawDialogText(const Viewport_Z*) override { ++DialogDraws; }
    const char* GameText(s32 id) override {
        const auto it = Texts.find(id);
        // An unknown id gives an empty string, not null. The pointer belongs to the map entry, so
        // setting that text again can invalidate it.
        return it == Texts.end() ? "" : it->second.c_str();
    }
    std::map<s32, std::string> Texts;
    s32 Disc = 0, MovieErr = 0, Stream = 0;
    s32 Bans = 0, StreamRetries = 0, MovieRetries = 0, Pauses = 0, UnPauses = 0, Allocs = 0, Frees = 0, DialogDraws = 0;
    bool Paused = false, Smart = true, Subtitles = true, MoviePlays = false, NoMemory = false;
    // Starting at 2 tells a restored mute state from one merely cleared to 0.
    u32 Mute = 2;
    s32 Languages = 1;
    f32 MovieTime = 0.0f;
    const Rtc_Z* Cutscene = nullptr;
    BaseInGameDatas_G* Shared = nullptr;
    std::vector<std::pair<int, int>> Cells;
};

class PermanentOverlayTest : public OverlayTest {
protected:
    void SetUp() override {
        OverlayTest::SetUp();
        gData.ClassMgr->RegisterClass("OverlayUnderTest", "ManipulatorDraw", &OverlayUnderTest::New);
        InitTabError();
        Overlay = static_cast<OverlayUnderTest*>(gData.ClassMgr->NewObject(Name_Z("OverlayUnderTest")).GetPtr());
        ASSERT_NE(Overlay, nullptr);
        // Text 1 is the title put in place of "%s"; 421, 423 and 424 are the messages for error
        // codes 2, 4 and 6.
        Text(1, "Game");
        Text(421, "Insert the %s disc.");
        Text(423, "Cannot read.");
        Text(424, "Fatal %d %n %s.");
        // The base fixture's layer, initialised and activated, plays the shared layer; the base
        // still owns it.
        Overlay->Shared = Ready();
        NbFrameWaitingError = 0, PreviousError = 0, BlankFrameProtect = 0;
        PermanentDrawCurError = 0;
    }
    void TearDown() override {
        // The overlay goes first because its Shared pointer refers to the layer that the base
        // tear-down deletes.
        if (Overlay) gData.ClassMgr->DeleteHandle(Overlay->GetHandle());
        PermanentDrawCurError = 0;
        NbFrameWaitingError = 0, PreviousError = 0, BlankFrameProtect = 0;
        OverlayTest::TearDown();
    }
    void Text(s32 id, const char* t) { Overlay->Texts[id] = t; }
    void Frame(f32 dt = kStep) {
        DrawInfo_Z di;
        di.DTime = dt;
        di.W = 640.0f, di.H = 480.0f;
        Overlay->Draw(di);
    }
    OverlayUnderTest* Overlay = nullptr;
};

TEST_F(PermanentOverlayTest, InitPutsItInItsGroupOnTheFullScreen) {
    EXPECT_EQ(Overlay->GetGroup(), 27);
    EXPECT_TRUE(Overlay->IsActive());
    // -1 means that no retry wait is running; the overlay returns to it when an error ends.
    EXPECT_FLOAT_EQ(Overlay->ErrorRetryTime, -1.0f);
    EXPECT_EQ(Overlay->ShowLogo, 0);
    Frame();
    EXPECT_EQ(Overlay->Bans, 1);
    EXPECT_EQ(PermanentDrawCurError, 0);
}

TEST_F(PermanentOverlayTest, AnErrorPausesMutesRetriesEverySixTenthsAndRestoresAtItsEnd) {
    Overlay->Disc = 2;
    // The first frame in error does everything at once: pause, all four mute bits (15) and a first
    // stream retry.
    Frame();
    EXPECT_EQ(PermanentDrawCurError, 2);
    EXPECT_EQ(Overlay->Pauses, 1);
    EXPECT_EQ(Overlay->Mute, 15u);
    EXPECT_EQ(Overlay->StreamRetries, 1);
    EXPECT_EQ(Overlay->MovieRetries, 0);  // not while the disc is in error
    // The next retry once 0.6 s of frame time have passed (the frame after the wait reaches 0).
    s32 frames = 0;
    while (Overlay->StreamRetries == 1 && frames < 100) Frame(0.02f), ++frames;
    // 0.6 s at 0.02 s a frame is 30 frames; the upper bound allows for rounding and for the frame
    // after the wait reaches 0.
    EXPECT_GE(frames, 30);
    EXPECT_LE(frames, 32);
    EXPECT_EQ(Overlay->StreamRetries, 2);
    Overlay->Disc = 0;
    Overlay->MovieErr = 0;
    // 40 frames are 0.8 s, longer than one full retry wait.
    for (int i = 0; i < 40; ++i) Frame(0.02f);
    EXPECT_EQ(PermanentDrawCurError, 0);
    EXPECT_EQ(Overlay->Mute, 2u);
    EXPECT_EQ(Overlay->UnPauses, 1);
    EXPECT_FALSE(Overlay->Paused);
    EXPECT_FLOAT_EQ(Overlay->ErrorRetryTime, -1.0f);
    // A program the player had paused stays paused.
    Overlay->Paused = true;
    Overlay->Stream = 4;
    Frame();
    Overlay->Stream = 0;
    for (int i = 0; i < 40; ++i) Frame(0.02f);
    // Still the one call from the first error: PauseProgram answered true this time, so the end of
    // the error does not resume the program.
    EXPECT_EQ(Overlay->UnPauses, 1);
    EXPECT_TRUE(Overlay->Paused);
    EXPECT_GE(Overlay->MovieRetries, 1);
}

TEST_F(PermanentOverlayTest, AReadErrorWaitsSixtyFramesBehindThePreviousErrorsText) {
    // Gives the overlay an earlier error whose text can stay up while code 4 is held back.
    Overlay->Disc = 2;
    Frame();
    EXPECT_STREQ(Overlay->LastErrorText, "Insert the Game disc.");
    Overlay->Disc = 4;
    for (int i = 0; i < 60; ++i) {
        Frame();
        ASSERT_STREQ(Overlay->LastErrorText, "Insert the Game disc.") << i;
    }
    // The 61st frame with code 4 is the first to show its own text.
    Frame();
    EXPECT_STREQ(Overlay->LastErrorText, "Cannot read.");
    // Codes 1, 7 and -3 are shown as 4; a 4 with no error before it shows the empty box.
    for (const s32 code : {1, 7, -3}) {
        // The code never drops to 0 between these cases, so clearing the globals is what makes
        // each start as if no error came before.
        NbFrameWaitingError = 0, PreviousError = 0;
        Overlay->Disc = code;
        Overlay->ErrorBoxes = Overlay->ErrorWindows = 0;
        Frame();
        EXPECT_STREQ(Overlay->LastErrorText, " ");
        // The box is drawn around a blank text, but no text window is opened yet.
        EXPECT_EQ(Overlay->ErrorBoxes, 1);
        EXPECT_EQ(Overlay->ErrorWindows, 0);
        // With the frame above this makes 61, the same threshold as after an earlier error.
        for (int i = 0; i < 60; ++i) Frame();
        EXPECT_STREQ(Overlay->LastErrorText, "Cannot read.") << code;
    }
}

TEST_F(PermanentOverlayTest, TheTextIsTheGamesWithItsTitleOrTheBuiltInMessage) {
    // Builds the expected text from the built-in table, with the built-in title in place of "%s".
    const auto builtIn = [](s32 language, s32 code) {
        char out[300];
        PermanentDraw::ReplaceTitle(GetStringTabError(language, code), "TAMBOURELLE", out, sizeof out);
        return std::string(out);
    };
    struct Case {
        const char* game;  // text 421 (null: absent)
        const char* title;
        bool smart;
        s32 languages;
        std::string want;
    };
    // The game's text needs loaded fonts (smart) and real content: an empty string and "Empty 421"
    // both fall back to the built-in message. An empty title falls back separately, keeping the
    // game's sentence. The built-in message takes the game's language when there is one language
    // and the console's when there are three.
    const std::vector<Case> cases = {
        {"Insert the %s disc.", "Game", true, 1, "Insert the Game disc."},
        {"Insert the %s disc.", "", true, 1, "Insert the TAMBOURELLE disc."},
        {"", "Game", true, 1, builtIn(GetLanguage(true), 2)},
        {"Empty 421", "Game", true, 1, builtIn(GetLanguage(true), 2)},
        {"Insert the %s disc.", "Game", false, 1, builtIn(GetLanguage(true), 2)},
        {"Insert the %s disc.", "Game", false, 3, builtIn(ConsoleConfiguration::GetLanguage(), 2)},
        {"No title here.", "Game", true, 1, "No title here."},
    };
    for (const Case& c : cases) {
        Text(421, c.game);
        Text(1, c.title);
        Overlay->Smart = c.smart;
        Overlay->Languages = c.languages;
        char out[300];
        Overlay->ErrorText(2, out, sizeof out);
        EXPECT_EQ(std::string(out), c.want) << c.game << " " << c.smart << " " << c.languages;
    }
    // Only "%s" is replaced: "%d" and "%n" are drawn as they are.
    char out[300];
    // Relies on what the last case left behind: title "Game", fonts available and one language.
    Overlay->ErrorText(6, out, sizeof out);
    EXPECT_STREQ(out, "Fatal %d %n Game.");
    // Cut to 299 bytes.
    const std::string longText(400, 'x');
    // The 400 letters fill the buffer of 300, less its terminator, before "%s" is reached.
    PermanentDraw::ReplaceTitle((longText + "%s").c_str(), "T", out, sizeof out);
    EXPECT_EQ(std::strlen(out), 299u);
    // Makes sure the built-in message really contains a title, or the comparisons above would not
    // exercise the replacement.
    EXPECT_TRUE(builtIn(ConsoleConfiguration::GetLanguage(), 2).find("TAMBOURELLE") != std::string::npos);
}

TEST_F(PermanentOverlayTest, TheGamesScreenIsTheRedBoxAndTheCentredWindowOverBlack) {
    Overlay->Disc = 2;
    rdr.Calls.clear();
    Frame();
    const auto quads = rdr.Of("Quad2D");
    ASSERT_FALSE(quads.empty());
    // The first quad must be the black background, as later quads are drawn over it.
    EXPECT_FLOAT_EQ(quads[0].P1.x, 640.0f);
    EXPECT_FLOAT_EQ(quads[0].Top.r, 0.0f);
    EXPECT_EQ(Overlay->ErrorBoxes, 1);
    const BOXDRAW& b = Overlay->LastBox;
    // The box covers 20 to 80 percent of the width and 25 to 75 percent of the height: 128 to 512
    // and 120 to 360 on a 640 x 480 screen.
    EXPECT_FLOAT_EQ(b.X1, 128.0f);
    EXPECT_FLOAT_EQ(b.X2, 512.0f);
    EXPECT_FLOAT_EQ(b.Y1, 120.0f);
    EXPECT_FLOAT_EQ(b.Y2, 360.0f);
    EXPECT_EQ(b.Kind, 18);
    EXPECT_FLOAT_EQ(b.BoxColor.r, 1.0f);
    EXPECT_FLOAT_EQ(b.BoxColor.g, 0.0f);
    EXPECT_FLOAT_EQ(b.CornerScale, 3.0f);
    EXPECT_EQ(Overlay->ErrorWindows, 1);
    // The text window lies 32 pixels inside the box at the left and right, and 66 pixels either
    // side of the middle line at 240.
    EXPECT_FLOAT_EQ(Overlay->LastWindow[0], 160.0f);
    EXPECT_FLOAT_EQ(Overlay->LastWindow[1], 174.0f);
    EXPECT_FLOAT_EQ(Overlay->LastWindow[2], 480.0f);
    EXPECT_FLOAT_EQ(Overlay->LastWindow[3], 306.0f);
}

TEST_F(PermanentOverlayTest, TheRomFontScreenWaitsFourFramesThenDrawsCentredCellsAndFreesItsFont) {
    Overlay->Smart = false;
    Text(421, "AB~~CD");
    Overlay->Disc = 2;
    // During the wait not even the font memory is requested; the fifth frame allocates, draws and
    // frees in one go.
    for (int i = 0; i < 4; ++i) {
        Frame();
        ASSERT_TRUE(Overlay->Cells.empty());
        ASSERT_EQ(Overlay->Allocs, 0);
    }
    rdr.Calls.clear();
    Frame();
    EXPECT_EQ(Overlay->Allocs, 1);
    EXPECT_EQ(Overlay->Frees, 1);
    EXPECT_EQ(FontData, nullptr);
    EXPECT_EQ(Overlay->RomScreens, 1);
    // The black screen and the cells go straight to the graphics library, not through the renderer.
    EXPECT_TRUE(rdr.Of("Quad2D").empty());
    // The built-in message's lines, each centred (the game's text is not used without fonts).
    ASSERT_FALSE(Overlay->Cells.empty());
    // One line of our own: two glyphs centred on the screen, the block centred vertically.
    Overlay->Cells.clear();
    char text[] = "~ AB";
    DrawInfo_Z di;
    di.W = 640.0f, di.H = 480.0f;
    Overlay->DrawDefaultError(text, di);
    ASSERT_EQ(Overlay->Cells.size(), 2u);  // the leading "~" and blank are skipped
    // The overlay has already released its font, so the test loads its own to measure the letters.
    // The added element makes up for the division rounding down.
    std::vector<OSFontHeader> font(OS_FONT_SIZE_ANSI / sizeof(OSFontHeader) + 1);
    ASSERT_TRUE(OSInitFont(font.data()));
    int32_t a = 0, b = 0;
    OSGetFontWidth("A", &a);
    OSGetFontWidth("B", &b);
    // Half the line's width is taken from the middle and the result truncated: two letters of 10
    // pixels would start at 310 and 320.
    EXPECT_EQ(Overlay->Cells[0].first, static_cast<int>(320.0f - static_cast<f32>(a + b) / 2.0f));
    EXPECT_EQ(Overlay->Cells[1].first, Overlay->Cells[0].first + a);
    // One line is 1.5 x 16 = 24 pixels high, so it starts 12 above the middle, at 228.
    EXPECT_EQ(Overlay->Cells[0].second, static_cast<int>(240.0f - 1.5f * 16.0f / 2.0f));
    // Memory short: nothing drawn, nothing written.
    Overlay->NoMemory = true;
    Overlay->Cells.clear();
    Overlay->DrawDefaultError(text, di);
    EXPECT_TRUE(Overlay->Cells.empty());
    EXPECT_TRUE(Overlay->RomFontFailed);
}

TEST_F(PermanentOverlayTest, SubtitlesComeFromTheMoviesCutsceneAndTheLogoFromItsTwoMessages) {
    Text(50, "hello");
    Rtc_Z rtc;
    {
        using namespace KeyWriter;
        ByteWriter w;
        // Message 25 at 1 s carries text id 50; messages 238 and 237 share the key at 2 s.
        Keys(w, std::vector<MessageKey>{{1.0f, {{25, 50, 0, 0.0f, 0}}}, {2.0f, {{238, 0, 0, 0.0f, 0}, {237, 0, 0, 0.0f, 0}}}});
        ReadCursor_Z c(w.Data(), w.Size());
        rtc.Messages.Load(c);
        ASSERT_FALSE(c.Failed());
    }
    Overlay->Cutscene = &rtc;
    Overlay->MoviePlays = true;
    Overlay->MovieTime = 0.5f;
    Frame();
    EXPECT_FALSE(Overlay->DialogShown);
    // The movie time moves from 0.5 to 1.5 and so passes the key at 1 s; the later step to 2.5
    // passes the one at 2 s.
    Overlay->MovieTime = 1.5f;
    Frame();
    EXPECT_TRUE(Overlay->DialogShown);
    EXPECT_STREQ(Overlay->Dialog.Buffer, "hello");
    // One second plus twice the time parameter for each of the five letters: 1 + 2 x 0.05 x 5 =
    // 1.5 s.
    EXPECT_FLOAT_EQ(Overlay->Dialog.Duration, 1.0f + 2.0f * 0.05f * 5.0f);
    EXPECT_FLOAT_EQ(Overlay->LastMovieTime, 1.5f);
    EXPECT_EQ(Overlay->ShowLogo, 0);
    Overlay->MovieTime = 2.5f;
    Frame();
    EXPECT_EQ(Overlay->ShowLogo, 1);  // 238 and 237 in one frame: on
    EXPECT_GT(Overlay->DialogDraws, 0);
    // Subtitles off: neither, and the window time starts again.
    Overlay->Subtitles = false;
    Frame();
    EXPECT_EQ(Overlay->ShowLogo, 0);
    EXPECT_FALSE(Overlay->DialogShown);
    // The movie still plays at 2.5 s, so this 0 comes from the subtitles being off and not from
    // the movie's clock.
    EXPECT_FLOAT_EQ(Overlay->LastMovieTime, 0.0f);
}

}  // namespace
