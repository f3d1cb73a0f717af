// Movie playback over the codec stand-in: starting, the caution videos, the console's pause,
// skipping and fading, the picture rectangle, sound tracks and volume, pausing, read errors and
// retries, and the drawing.
#include "Engine/Wii/GCMovie_Z.h"

#include <gtest/gtest.h>

#include <fstream>

#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Core/FileHdl_Z.h"
#include "Engine/Runtime/Program/ClassRegistrations_Z.h"

#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <vector>

#include "Engine/Render/Renderer_Z.h"
#include "Engine/Runtime/Console_Z.h"
#include "Engine/Runtime/InputPlatForm_Z.h"
#include "Engine/Runtime/Language_Z.h"
#include "Engine/Runtime/ManipulatorManager_Z.h"
#include "Engine/Runtime/SoundManager_Z.h"
#include "Engine/Wii/AramManager_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Engine/Wii/GCMovieManipulator_Z.h"
#include "Game/Interface/PermanentDraw.h"
#include "Platform/DVD/DVD.h"
#include "Platform/DVD/DVDHost.h"
#include "Platform/Movie/MovieHost.h"
#include "Platform/OS/OSHost.h"
#include "Tests/Support/MovieWriter.h"
#include "Tests/Support/SoftMovieCanvas.h"
#include "Tests/Support/ProgramState.h"

namespace {

namespace fs = std::filesystem;

// Stands in for the pads. It answers a press for the full mask alone, so a query for particular
// buttons reads as up. `down` is a level: it stays set over frames until a test clears it.
struct Buttons : InputPlatForm_Z {
    bool IsAnyButton(u32 mask) override { return down && mask == 0xFFFFFFFFu; }
    bool down = false;
};

// Gives the dialogue volume a test chooses. Set it before Play, as the sound track test does with
// 0.5.
struct DialogueSound : SoundManager_Z {
    f32 GetDlgVol() override { return volume; }
    f32 volume = 1.0f;
};

// Each test runs a real GCMovie_Z on clips written to a temporary disc root. Time moves through
// Frame() alone, so the frame counts and times expected below are exact or bounded by one or two
// frames.
class GCMovie : public ::testing::Test {
protected:
    void SetUp() override {
        ResetProgramState();
        Language_Z::ResetForTests();
        PermanentDrawCurError = 0;
        Renderer_Z::ScreenRatio = 4.0f / 3.0f;
        Renderer_Z::PixelRatio = 1.0f;
        // The process id keeps test processes running side by side out of each other's directory.
        m_Root = fs::temp_directory_path() / ("gcmovie_test_" + std::to_string(::getpid()));
        fs::create_directories(m_Root / "VIDEOS" / "PAL");
        fs::create_directories(m_Root / "VIDEOS" / "NTSC");
        // The disc check reads the start-up script to tell a good disc.
        std::ofstream(m_Root / "User.vsc") << "// start-up script\n";
        DVDHostSetRoot(m_Root.string());
        DVDInit();
        FileHdl_Z::ResetCheckDisk();
        MovieHostReset();
        gData.Cons = &m_Cons;
        m_Cons.Init();
        gData.InputMgr = &m_Buttons;
        gData.SoundMgr = &m_Sound;
        gData.MainRdr = &m_Rdr;
        gData.ManipulatorMgr = &m_Manips;
        m_Movies = new GCMovie_Z;
        gData.MovieMgr = m_Movies;
        // A fatal failure here skips the test body but still runs TearDown, which is why m_Movies
        // is assigned before this check.
        ASSERT_TRUE(m_Movies->Init());
    }
    void TearDown() override {
        // Movies are closed while the console, sound and renderer members still exist and before
        // their files are removed. Several tests have already called Shut by then, so a second
        // call with nothing listed must be harmless.
        m_Movies->Shut();
        delete m_Movies;
        MovieHostReset();
        fs::remove_all(m_Root);
        ResetProgramState();
    }
    // Names are written in upper case while the tests play mixed-case ones such as "Clip". A
    // failed ASSERT leaves this helper only, and the calling test goes on.
    void Write(const char* name, const TestMovieSpec& clip) {
        std::string error;
        ASSERT_TRUE(WriteTestMovie((m_Root / name).string(), clip, &error)) << error;
    }
    // One program frame: the clock moves on and the manipulator step updates the movies.
    void Frame(f32 dt = 1.0f / 60.0f) {
        // The clock moves before the update, so the movies see the new time in the same step.
        // Adding 0.5 rounds to the nearest tick. The ticks and dt must describe the same span, or
        // the codec's clock and the skip and fade times would drift apart.
        OSHostAdvanceTicks(static_cast<OSTick>(dt * OS_TIMER_CLOCK + 0.5f));
        m_Manips.Update(dt);
    }
    // Yields the last movie listed, or null when there is none, since the cast keeps null.
    GCMovieManipulator_Z* Movie() { return static_cast<GCMovieManipulator_Z*>(m_Movies->GetMovie(nullptr)); }
    bool Paused() const { return m_Cons.IsFlagEnable(CONSOLE_PAUSED) != 0; }

    fs::path m_Root;
    Console_Z m_Cons;
    Buttons m_Buttons;
    DialogueSound m_Sound;
    Renderer_Z m_Rdr;
    ManipulatorManager_Z m_Manips;
    GCMovie_Z* m_Movies = nullptr;
};

// In these rows a platform word with 0x1, 0x80 or 0x100 set gives the PAL directory, and 0x181 has
// all three; 0, 0x2 and 0x64000 give NTSC. Portuguese has no video of its own and takes the
// English one, which is UK under PAL and US under NTSC.
TEST_F(GCMovie, CautionVideoTable) {
    struct Case {
        s32 lang;
        u32 platform;
        const char* path;
    } cases[] = {
        {LANG_JAPANESE, 0, "VIDEOS\\NTSC\\Caution_JP"},    {LANG_FRENCH, 0x1, "VIDEOS\\PAL\\Caution_FR"},
        {LANG_SPANISH, 0x80, "VIDEOS\\PAL\\Caution_ES"},   {LANG_GERMAN, 0x100, "VIDEOS\\PAL\\Caution_DE"},
        {LANG_ITALIAN, 0, "VIDEOS\\NTSC\\Caution_IT"},     {LANG_DUTCH, 0x181, "VIDEOS\\PAL\\Caution_NL"},
        {LANG_ENGLISH, 0x100, "VIDEOS\\PAL\\Caution_UK"},  {LANG_ENGLISH, 0x64000, "VIDEOS\\NTSC\\Caution_US"},
        {LANG_PORTUGUESE, 0x1, "VIDEOS\\PAL\\Caution_UK"}, {LANG_PORTUGUESE, 0x2, "VIDEOS\\NTSC\\Caution_US"},
    };
    for (const Case& c : cases) {
        char path[64];
        GCMovie_Z::CautionMoviePath(c.lang, c.platform, path, sizeof(path));
        EXPECT_STREQ(path, c.path) << c.lang << " " << c.platform;
    }
}

TEST_F(GCMovie, PlayCautionMoviePlaysTheVideoWithFlagsTen) {
    Write("VIDEOS/PAL/CAUTION_UK.BIK", CountingMovie(30));
    // 0x181 selects PAL, and English under PAL selects Caution_UK, the one file written above.
    gData.PlatformFlags = 0x181;
    Language_Z::LangLoaded = LANG_ENGLISH;
    ASSERT_TRUE(m_Cons.LaunchCommand("PlayCautionMovie", "PlayCautionMovie", CONSOLE_SOURCE_ENGINE, nullptr));
    GCMovieManipulator_Z* m = Movie();
    ASSERT_NE(m, nullptr);
    // The lookup takes the bare file name and ignores case, although Name holds the whole path.
    EXPECT_EQ(m_Movies->GetMovie("Caution_UK"), m);
    EXPECT_EQ(m_Movies->GetMovie("caution_uk"), m);
    EXPECT_EQ(m_Movies->GetMovie("Caution_US"), nullptr);
    // 10 is 0x8 plus 0x2, the latter being MOVIE_SKIP_AT_ONCE. The codec's no-frame-buffers bit is
    // added on top of what the caller passed.
    EXPECT_EQ(m->Flags, 10u | BINKNOFRAMEBUFFERS);
    EXPECT_STREQ(m->Name, "VIDEOS\\PAL\\Caution_UK");
    EXPECT_EQ(m->State, 1u);
    EXPECT_TRUE(Paused());
}

TEST_F(GCMovie, AMoviePausesTheConsoleUntilItsLastFrame) {
    Write("CLIP.BIK", CountingMovie(5, 30));
    // Set by hand so that both halves can be seen: playing clears the bit, and the end of the
    // movie puts it back.
    m_Rdr.Flags = RENDERER_VSYNC;
    ASSERT_TRUE(m_Movies->Play("Clip", 0));
    EXPECT_TRUE(Paused());
    EXPECT_TRUE(m_Movies->IsPlaying());
    EXPECT_EQ(m_Rdr.Flags & RENDERER_VSYNC, 0u);
    GCMovieManipulator_Z* m = Movie();
    ASSERT_NE(m, nullptr);
    EXPECT_FLOAT_EQ(m->GetMaxTime(), 5.0f / 30.0f);
    int frames = 0;
    // The cap of 100 keeps a movie that never ends from hanging the run.
    while (m_Movies->IsPlaying() && frames < 100) {
        Frame(1.0f / 30.0f);
        ++frames;
    }
    // Each step is exactly one movie frame at 30 a second, so the fifth update reaches the last of
    // the five frames and ends the movie.
    EXPECT_EQ(frames, 5);
    EXPECT_FALSE(Paused());
    EXPECT_EQ(m_Movies->GetNbMovie(), 0);
    EXPECT_EQ(m_Rdr.Flags & RENDERER_VSYNC, RENDERER_VSYNC);
}

TEST_F(GCMovie, MoviesAreObjectsOfTheClassRegistryKeptWhileListed) {
    // The manager has to be in gData before the classes are registered, and before Play, for the
    // movie to be made as a registry object.
    gData.ClassMgr = new ClassManager_Z;
    RegisterClasses();
    Write("CLIP.BIK", CountingMovie(5, 30));
    ASSERT_TRUE(m_Movies->Play("Clip", 0));
    GCMovieManipulator_Z* m = Movie();
    ASSERT_NE(m, nullptr);
    const BaseObject_ZHdl h = m->GetHandle();
    ASSERT_TRUE(gData.ClassMgr->IsValidHandle(h));
    EXPECT_EQ(gData.ClassMgr->GetClassName(h), Name_Z("MovieManipulator_Z"));
    EXPECT_EQ(gData.ClassMgr->GetPtr(h), m);
    // Listed: the front end marks it, a collection keeps it.
    gData.ClassMgr->CheckHandles();
    ASSERT_TRUE(gData.ClassMgr->IsValidHandle(h));
    for (int i = 0; i < 100 && m_Movies->IsPlaying(); ++i) Frame(1.0f / 30.0f);
    ASSERT_EQ(m_Movies->GetNbMovie(), 0);
    // Removed: the next collection takes it, and the next play does not delete it again.
    gData.ClassMgr->CheckHandles();
    EXPECT_FALSE(gData.ClassMgr->IsValidHandle(h));
    ASSERT_TRUE(m_Movies->Play("Clip", 0));
    // The first object is already gone by this point, so the handle is taken afresh. The second
    // movie then ends without a collection following it.
    const BaseObject_ZHdl second = Movie()->GetHandle();
    for (int i = 0; i < 100 && m_Movies->IsPlaying(); ++i) Frame(1.0f / 30.0f);
    // Not collected: the front end deletes it through its handle at the next play or its end.
    EXPECT_TRUE(gData.ClassMgr->IsValidHandle(second));
    m_Movies->Shut();
    EXPECT_FALSE(gData.ClassMgr->IsValidHandle(second));
    // A file that cannot be opened: the object made for it is deleted at once.
    ASSERT_TRUE(m_Movies->Play("Missing", 0));
    EXPECT_EQ(m_Movies->GetNbMovie(), 0);
    // Counts the records that still hold an object. Zero proves that neither the finished movies
    // nor the failed one were left behind.
    u32 objects = 0;
    for (u32 i = 0; i < gData.ClassMgr->GetCapacity(); ++i) objects += gData.ClassMgr->GetRecord(i).ObjPtr != nullptr;
    EXPECT_EQ(objects, 0u);
    // No movie object is left, so TearDown can shut the front end again without a class manager.
    delete gData.ClassMgr;
    gData.ClassMgr = nullptr;
}

TEST_F(GCMovie, DisableMovieRefusesToPlay) {
    Write("CLIP.BIK", CountingMovie(5));
    gData.DebugFlags |= DEBUG_DISABLE_MOVIE;
    // A refusal by the debug flag answers false and leaves the console running, unlike a missing
    // file, for which Play answers true.
    EXPECT_FALSE(m_Movies->Play("Clip", 0));
    EXPECT_EQ(m_Movies->GetNbMovie(), 0);
    EXPECT_FALSE(Paused());
}

TEST_F(GCMovie, PlayMOVieCommand) {
    Write("CLIP.BIK", CountingMovie(5));
    // Without a file name the command fails.
    EXPECT_FALSE(m_Cons.LaunchCommand("PlayMOVie", "PlayMOVie", CONSOLE_SOURCE_ENGINE, nullptr));
    EXPECT_EQ(m_Cons.InterpCommand("PlayMOVie Clip 1", CONSOLE_SOURCE_ENGINE), 1);
    ASSERT_NE(Movie(), nullptr);
    EXPECT_EQ(Movie()->Flags, 1u | BINKNOFRAMEBUFFERS);
    EXPECT_EQ(m_Cons.InterpCommand("PlayMOVie Clip 2", CONSOLE_SOURCE_ENGINE), 1);
    // The second argument is not handed on as a flag word: 1 gives flag 1, but 2 gives 0 and not
    // MOVIE_SKIP_AT_ONCE. The first movie is still listed, so this one is at index 1.
    EXPECT_EQ(m_Movies->GetMovieAt(1)->Flags, 0u | BINKNOFRAMEBUFFERS);
}

// Times are in seconds from the start of the run; -1 means that the event never came.
struct SkipRun {
    f32 stopped = -1.0f, fadeStart = -1.0f;
};

// Plays a 10 s movie at 60 frames a second with a button down for one frame at `press` (none when
// negative): when the fade started and when the movie stopped (-1 when it did not).
SkipRun RunSkip(GCMovie_Z* movies, Buttons& buttons, u32 flags, f32 press, const std::function<void()>& frame) {
    // The function returns a value, so it cannot use ASSERT; a missing movie returns the run with
    // both times at -1.
    SkipRun run;
    EXPECT_TRUE(movies->Play("LONG", flags));
    auto* m = static_cast<GCMovieManipulator_Z*>(movies->GetMovie(nullptr));
    if (!m) return run;
    // Rounds to the nearest frame: 0.5 s gives 30 and 0.1 s gives 6. The loop counts from 1, so -1
    // never matches and no button goes down.
    const int pressFrame = press < 0.0f ? -1 : static_cast<int>(press * 60.0f + 0.5f);
    // 400 frames are about 6.7 s, less than the 10 s clip, so a stop seen here comes from the skip
    // and not from the clip's own end.
    for (int i = 1; i <= 400; ++i) {
        // The button is down for a single frame, so a skip that begins later shows that the press
        // was remembered.
        buttons.down = i == pressFrame;
        frame();
        f32 now = i / 60.0f;
        if (run.fadeStart < 0.0f && m->Fading) run.fadeStart = now;
        if (!movies->IsPlaying()) {
            run.stopped = now;
            break;
        }
    }
    buttons.down = false;
    // Closes a movie that is still playing, so the next run on the same manager starts with an
    // empty list.
    movies->Shut();
    return run;
}

TEST_F(GCMovie, ButtonSkipTiming) {
    Write("LONG.BIK", CountingMovie(250));
    auto frame = [this] { Frame(); };
    // Pressed at 0.1 s: ignored, the movie plays on.
    SkipRun r = RunSkip(m_Movies, m_Buttons, 0, 0.1f, frame);
    EXPECT_LT(r.fadeStart, 0.0f);
    EXPECT_LT(r.stopped, 0.0f);
    // Pressed at 0.5 s: the fade starts with the first update after 1.0 s and the movie ends when
    // the one-second fade is over (with the first frame due after it).
    r = RunSkip(m_Movies, m_Buttons, 0, 0.5f, frame);
    // The press falls on frame 30, yet the fade starts on frame 61, at about 1.017 s.
    EXPECT_NEAR(r.fadeStart, 1.0f + 1.0f / 60.0f, 1e-4);
    EXPECT_GT(r.stopped, r.fadeStart + 1.0f - 1e-4);
    // The upper bound allows one movie frame (0.04 s) and one program frame after the fade, which
    // comes to about 2.073 s.
    EXPECT_LT(r.stopped, r.fadeStart + 1.0f + 1.0f / 25.0f + 1.0f / 60.0f);
    // Flag 0x2: the skip stops at once.
    r = RunSkip(m_Movies, m_Buttons, MOVIE_SKIP_AT_ONCE, 0.5f, frame);
    // The tolerance is one movie frame at 25 a second.
    EXPECT_NEAR(r.stopped, 1.0f + 1.0f / 60.0f, 1.0f / 25.0f);
    // Flags 10 (the caution videos): nothing before 1.5 s, then at once.
    r = RunSkip(m_Movies, m_Buttons, 10, 0.5f, frame);
    EXPECT_NEAR(r.stopped, 1.5f + 1.0f / 60.0f, 1.0f / 25.0f);
    // With flag 0x2 alone the same press stops the movie just after 1.0 s, so the added 0x8 is
    // what moves the limit to 1.5 s.
    EXPECT_GT(r.stopped, 1.5f);
    // Debug flag 0x400 ends every movie after 1.5 s, with the fade.
    gData.DebugFlags |= DEBUG_END_MOVIES;
    // A negative press time means no button at all; the debug flag alone has to end the movie.
    r = RunSkip(m_Movies, m_Buttons, 0, -1.0f, frame);
    EXPECT_NEAR(r.fadeStart, 1.5f + 1.0f / 60.0f, 1e-4);
    EXPECT_GT(r.stopped, 2.5f);
    EXPECT_FALSE(Paused());
}

TEST_F(GCMovie, AMovieEndsAtItsLastFrameEvenWhileFading) {
    Write("SHORT.BIK", CountingMovie(30));  // 1.2 s
    // The button is held from the start. A one-second fade beginning after 1.0 s could not finish
    // before about 2.0 s, well past the end of this clip.
    m_Buttons.down = true;
    ASSERT_TRUE(m_Movies->Play("Short", 0));
    int frames = 0;
    while (m_Movies->IsPlaying() && frames < 200) {
        Frame();
        ++frames;
    }
    // The first frame is due at once, so the thirtieth comes after 29 intervals: 29 / 25 = 1.16 s,
    // give or take two program frames.
    EXPECT_NEAR(frames / 60.0f, 29.0f / 25.0f, 2.0f / 60.0f);
}

TEST_F(GCMovie, FadeScalesTheColourFromTheBase) {
    Write("LONG.BIK", CountingMovie(250));
    ASSERT_TRUE(m_Movies->Play("Long", 0));
    GCMovieManipulator_Z* m = Movie();
    m_Movies->Skip(2.0f);
    EXPECT_EQ(m->FadeDuration, 2.0f);
    for (int i = 0; i < 30; ++i) Frame();
    // 30 frames are 0.5 s of a 2 s fade, which leaves 1 - 0.5 / 2 = 0.75 of the base 0.5, or
    // 0.375. The base is 0.5 because BinkTint doubles colours. Alpha takes no part in the fade.
    EXPECT_NEAR(m->CurColor.r, 0.5f * 0.75f, 1e-5);
    EXPECT_NEAR(m->CurColor.b, 0.5f * 0.75f, 1e-5);
    EXPECT_EQ(m->CurColor.a, 1.0f);
    // 125 frames in all are about 2.08 s, enough for the two-second fade and the movie frame due
    // after it.
    for (int i = 0; i < 95 && m_Movies->IsPlaying(); ++i) Frame();
    EXPECT_FALSE(m_Movies->IsPlaying());
}

TEST_F(GCMovie, PictureRectangles) {
    struct Case {
        u32 w, h;
        f32 screen;
        u32 flags;
        f32 left, top, right, bottom;
        // Each bar is given as left, top, right, bottom.
        f32 bar0[4], bar1[4];
    } cases[] = {
        // A 4:3 picture on a 16:9 screen: pillarboxed, 480 wide from x = 80.
        {64, 48, 16.0f / 9.0f, 0, 80, 0, 560, 480, {0, 0, 80, 480}, {559, 0, 640, 480}},
        // A 16:9 picture on a 4:3 screen: letterboxed, 360 high from y = 60.
        {64, 36, 4.0f / 3.0f, 0, 0, 60, 640, 420, {0, 0, 640, 60}, {0, 419, 640, 480}},
        // Flag 0x4: the pillarboxed picture fills the viewport.
        {64, 48, 16.0f / 9.0f, MOVIE_FIT_HEIGHT, 0, 0, 640, 480, {0, 0, 640, 0}, {0, 479, 640, 480}},
        // A 4:3 picture on a 4:3 screen fills it.
        {64, 48, 4.0f / 3.0f, 0, 0, 0, 640, 480, {0, 0, 640, 0}, {0, 479, 640, 480}},
    };
    for (const Case& c : cases) {
        Renderer_Z::ScreenRatio = c.screen;
        // The movie is never opened: the rectangles follow from its size, its flags, the screen
        // ratio and the viewport.
        GCMovieManipulator_Z m;
        m.Width = c.w;
        m.Height = c.h;
        m.Flags = c.flags;
        // The viewport is stretched over the whole screen, so sizes scale by the ratio of the two
        // shapes. 4:3 over 16:9 is 0.75, so the width is 640 * 0.75 = 480 with 80 left on each
        // side; the letterboxed case gives 480 * 0.75 = 360 with 60 above and below.
        m.ComputeRects({0, 0, 640, 480});
        EXPECT_NEAR(m.Left, c.left, 0.01f);
        EXPECT_NEAR(m.Top, c.top, 0.01f);
        EXPECT_NEAR(m.Right, c.right, 0.01f);
        EXPECT_NEAR(m.Bottom, c.bottom, 0.01f);
        for (int bar = 0; bar < 2; ++bar) {
            const f32* want = bar ? c.bar1 : c.bar0;
            EXPECT_NEAR(m.BarTopLeft[bar][0], want[0], 0.01f);
            EXPECT_NEAR(m.BarTopLeft[bar][1], want[1], 0.01f);
            // The second bar starts one unit inside the picture, at 559 for a right edge of 560.
            // When the picture fills the viewport the first bar has no height, but the second
            // still covers the last row, 479 to 480.
            EXPECT_NEAR(m.BarBottomRight[bar][0], want[2], 0.01f);
            EXPECT_NEAR(m.BarBottomRight[bar][1], want[3], 0.01f);
        }
    }
}

TEST_F(GCMovie, DrawingShowsTheFrameInItsRectangle) {
    TestMovieSpec clip;
    clip.Width = 64;
    clip.Height = 48;
    // Components are in the order Y, Cr, Cb, in studio range.
    clip.Frames = {{81, 240, 90}, {145, 34, 54}, {41, 110, 240}};  // red, green, blue
    Write("RGB.BIK", clip);
    Renderer_Z::ScreenRatio = 16.0f / 9.0f;
    ASSERT_TRUE(m_Movies->Play("RGB", 0));
    SoftCanvas canvas;
    m_Movies->DrawMovies({0, 0, 640, 480}, canvas);
    EXPECT_EQ(canvas.pictures, 0);  // nothing is decoded yet
    Frame();
    m_Movies->DrawMovies({0, 0, 640, 480}, canvas);
    ASSERT_EQ(canvas.pictures, 1);
    // The unfaded base colour of 0.5 doubles to the full 255.
    EXPECT_EQ(canvas.lastTint[0], 255);
    EXPECT_EQ(canvas.lastTint[3], 255);
    const u8* inside = canvas.At(320, 240);
    EXPECT_GT(inside[0], 240);
    EXPECT_LT(inside[1], 15);
    EXPECT_LT(inside[2], 15);
    // 558 is the last column showing the picture, since the right bar already covers 559.
    for (int x : {81, 558}) EXPECT_GT(canvas.At(x, 10)[0], 240) << x;
    for (int x : {0, 79, 560, 639}) {
        const u8* bar = canvas.At(x, 100);
        EXPECT_EQ(bar[0] + bar[1] + bar[2], 0) << x;
    }
    // An error screen of the permanent overlay: no frame is drawn.
    PermanentDrawCurError = 3;
    Frame(1.0f / 25.0f);
    m_Movies->DrawMovies({0, 0, 640, 480}, canvas);
    EXPECT_EQ(canvas.pictures, 1);
    PermanentDrawCurError = 0;
    m_Movies->DrawMovies({0, 0, 640, 480}, canvas);
    EXPECT_EQ(canvas.pictures, 2);
    // The update during the error screen still moved the movie on, so drawing resumes with the
    // second picture, green, and not with the red one.
    EXPECT_GT(canvas.At(320, 240)[1], 240);
}

// Colour is doubled and alpha is not, then both are scaled to 255, rounded and clamped. 0.25 gives
// 127.5 and so 128, as does an alpha of 0.5; a colour of 1.0 would be 510 and stops at 255.
TEST(GCMovieTint, ColourDoubledAndClamped) {
    u8 t[4];
    BinkTint(Color(0.5f, 0.25f, 1.0f, 0.5f), t);
    EXPECT_EQ(t[0], 255);
    EXPECT_EQ(t[1], 128);
    EXPECT_EQ(t[2], 255);
    EXPECT_EQ(t[3], 128);
    BinkTint(Color(-1.0f, 0.0f, 0.0f, 2.0f), t);
    EXPECT_EQ(t[0], 0);
    EXPECT_EQ(t[3], 255);
}

TEST_F(GCMovie, SoundTrackOfTheLanguageAndTheVolumeFormula) {
    TestMovieSpec clip = CountingMovie(50);
    clip.ToneHz = {440, 1000, 2000};
    Write("SND.BIK", clip);
    // The scale is 0.8 * 65535 = 52428 times both volumes. 0.5 * 0.25 of it is 6553.5, which is
    // cut down to 6553 and not rounded.
    EXPECT_EQ(MovieManipulator_Z::ComputeVolume(1.0f, 1.0f), 52428);
    EXPECT_EQ(MovieManipulator_Z::ComputeVolume(0.5f, 0.25f), 6553);
    // The codec's sound buffers come from the second memory bank.
    AramManager_Z aram;
    ASSERT_TRUE(aram.Init());
    // The track is chosen when Play opens the file, so the language must be set first. The clip's
    // three tones are tracks 0 to 2.
    Language_Z::LangForMpeg = 2;
    ASSERT_TRUE(m_Movies->Play("Snd", 0));
    EXPECT_EQ(Movie()->SoundTrack, 2);
    m_Movies->Shut();
    Language_Z::LangForMpeg = 5;  // beyond the file's tracks: track 0
    m_Sound.volume = 0.5f;
    ASSERT_TRUE(m_Movies->Play("Snd", 0));
    GCMovieManipulator_Z* m = Movie();
    EXPECT_EQ(m->SoundTrack, 0);
    for (int i = 0; i < 30; ++i) Frame();
    // Room for 4000 stereo samples. Left and right alternate, so index i * 2 below reads the left
    // channel.
    std::vector<s16> sound(4000 * 2);
    u32 got = MovieHostReadSound(m->Handle, sound.data(), 4000);
    // Enough samples for a steady count of crossings; it also keeps the division by `got` away
    // from zero.
    ASSERT_GT(got, 2000u);
    int peak = 0, crossings = 0;
    for (u32 i = 0; i < got; ++i) {
        peak = std::max(peak, std::abs(static_cast<int>(sound[i * 2])));
        // A sign change between neighbouring samples is half a cycle.
        if (i && (sound[i * 2] < 0) != (sound[i * 2 - 2] < 0)) ++crossings;
    }
    // 8000 is the tone's peak at full volume, 0.8 the factor of the volume formula and 0.5 the
    // dialogue volume: 3200.
    EXPECT_NEAR(peak, 8000 * 0.8 * 0.5, 100);
    // Half the crossings over the time covered, at 32000 samples a second. 4000 samples last 0.125
    // s, so 440 Hz gives 55 cycles or 110 crossings. The pitch also proves that track 0 is heard,
    // not 1000 or 2000 Hz.
    EXPECT_NEAR(crossings / 2.0 * 32000 / got, 440.0, 25.0);
    // Paused: every track silent and the movie's clock stops.
    m_Movies->Pause(true);
    EXPECT_TRUE(m->Handle->Paused);
    u32 frame = m->Handle->FrameNum;
    // 20 program frames are a third of a second, about 8 movie frames if the clock were still
    // running.
    for (int i = 0; i < 20; ++i) Frame();
    EXPECT_EQ(m->Handle->FrameNum, frame);
    m_Movies->Pause(false);
    EXPECT_FALSE(m->Handle->Paused);
    for (int i = 0; i < 20; ++i) Frame();
    EXPECT_GT(m->Handle->FrameNum, frame);
    m_Movies->Shut();  // the sound buffers go back to the bank before it goes
}

TEST_F(GCMovie, ReadErrorKeepsThePlaceAndRetryResumesThere) {
    Write("LONG.BIK", CountingMovie(100));
    ASSERT_TRUE(m_Movies->Play("Long", 0));
    GCMovieManipulator_Z* m = Movie();
    for (int i = 0; i < 60; ++i) Frame();
    u32 kept = m->FrameNumber;
    // One second at 25 frames a second, with one frame of slack.
    EXPECT_GE(kept, 24u);
    DVDHostSetDriveStatus(DVD_STATE_COVER_OPEN);
    for (int i = 0; i < 3; ++i) Frame();
    // The file is closed and its textures released, but the movie stays listed with its frame
    // number, and the console stays paused. State does not tell this from playing; Handle and
    // Error do.
    EXPECT_EQ(m->Handle, nullptr);
    EXPECT_EQ(m->Error, 1u);
    EXPECT_EQ(m->State, 1u);
    EXPECT_EQ(m->FrameNumber, kept);
    EXPECT_EQ(m_Movies->GetLastError(), 1u);
    EXPECT_TRUE(Paused());
    EXPECT_EQ(m->Textures.base, nullptr);
    // A retry while the cover is open reports the disc's code and waits.
    m_Movies->Retry();
    EXPECT_EQ(m->Handle, nullptr);
    // The failed retry replaces the general read error 1 with the disc's own code, 5 for an open
    // cover.
    EXPECT_EQ(m_Movies->GetLastError(), 5u);
    EXPECT_EQ(m_Movies->GetNbMovie(), 1);
    DVDHostSetDriveStatus(DVD_STATE_END);
    m_Movies->Retry();
    ASSERT_NE(m->Handle, nullptr);
    EXPECT_EQ(m->Error, 0u);
    EXPECT_EQ(m->Flags, BINKNOFRAMEBUFFERS);  // the flags are kept, not added to again
    Frame();
    // The first update after a retry decodes the kept frame again; the movie moves on only when
    // the next frame is due.
    EXPECT_EQ(m->Handle->FrameNum, kept);
    Frame(1.0f / 25.0f);
    EXPECT_EQ(m->Handle->FrameNum, kept + 1);
    EXPECT_NEAR(m->GetCurTime(), (kept + 1) / 25.0f, 1e-5);
    // An injected read failure does the same.
    MovieHostFailReads(1);
    Frame(1.0f / 25.0f);
    EXPECT_EQ(m->Error, 1u);
    m_Movies->Retry();
    ASSERT_NE(m->Handle, nullptr);
    // The time comes from the kept frame number, so it is right as soon as the file is open again,
    // before another update.
    EXPECT_EQ(m->GetCurTime(), m->FrameNumber / 25.0f);
}

TEST_F(GCMovie, DiscErrorAtOpeningWaitsForARetry) {
    Write("CLIP.BIK", CountingMovie(10));
    DVDHostSetDriveStatus(DVD_STATE_NO_DISK);
    // Play answers true and keeps the movie listed, since the disc may come back. Code 2 is the
    // missing disc.
    ASSERT_TRUE(m_Movies->Play("Clip", 0));
    EXPECT_EQ(m_Movies->GetLastError(), 2u);
    EXPECT_TRUE(Paused());
    // A movie waiting for the disc does not count as playing, although it holds the console
    // paused.
    EXPECT_FALSE(m_Movies->IsPlaying());
    DVDHostSetDriveStatus(DVD_STATE_END);
    m_Movies->Retry();
    EXPECT_TRUE(m_Movies->IsPlaying());
    EXPECT_EQ(m_Movies->GetLastError(), 0u);
}

TEST_F(GCMovie, AMissingFileWithTheDiscInOrderIsStoppedAndReported) {
    ASSERT_TRUE(m_Movies->Play("NONE", 0));
    // With the drive in order a retry could not help, so the movie is dropped and the pause
    // lifted, where a disc error would keep both.
    EXPECT_EQ(m_Movies->GetNbMovie(), 0);
    EXPECT_FALSE(Paused());
    std::string messages = m_Cons.GetMessageBuffer();
    // The reported path is the one looked up, with the leading slash and the extension added to
    // the name played.
    EXPECT_NE(messages.find("Movie /NONE.BIK cannot be opened"), std::string::npos) << messages;
}

TEST_F(GCMovie, GetMovieSearchesFromTheLast) {
    Write("A.BIK", CountingMovie(100));
    Write("B.BIK", CountingMovie(3));
    ASSERT_TRUE(m_Movies->Play("A", 0));
    ASSERT_TRUE(m_Movies->Play("B", 0));
    EXPECT_EQ(m_Movies->GetMovie(nullptr), m_Movies->GetMovieAt(1));
    EXPECT_EQ(m_Movies->GetMovie("a"), m_Movies->GetMovieAt(0));
    // Ten movie frames finish B, which has 3, while A with 100 plays on and becomes the last one
    // listed.
    for (int i = 0; i < 10; ++i) Frame(1.0f / 25.0f);
    EXPECT_EQ(m_Movies->GetNbMovie(), 1);
    EXPECT_EQ(m_Movies->GetMovie(nullptr), m_Movies->GetMovie("A"));
    EXPECT_EQ(m_Movies->GetMovie("B"), nullptr);
    EXPECT_STREQ(m_Movies->GetExtension(), "BIK");
}

TEST_F(GCMovie, TheCodecsMemoryComesFromTheEngineHeap) {
    Write("A.BIK", CountingMovie(4));
    void* p = BinkAllocate(1000);
    ASSERT_NE(p, nullptr);
    // Failure is reported as BINK_NO_MEMORY and not as null, so callers must compare with that
    // value. BinkFree has to accept both.
    ASSERT_NE(p, BINK_NO_MEMORY);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 16, 0u);
    BinkFree(p);
    BinkFree(nullptr);
    BinkFree(BINK_NO_MEMORY);
    // A size this close to the 32-bit limit must fail outright; rounding it up or adding a header
    // could wrap it to a small block.
    EXPECT_EQ(BinkAllocate(0xFFFFFFF0u), BINK_NO_MEMORY);
}

}  // namespace
