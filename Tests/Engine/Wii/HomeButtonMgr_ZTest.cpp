/*
 * Drives the Home Button Menu's manager by hand, from loading its files to closing the menu. The
 * fixture installs a stream manager without a thread, movie, sound and renderer subclasses that
 * record calls, and remotes that play a script. StartReady must come before OpenAndRun: the first
 * loads the files and unlocks the menu, the second presses HOME and steps the ends of frame, the
 * whole menu loop running inside one DrawHomeButtonMgr call. Tests therefore act during the menu
 * through the remotes' script and hook, and read the outcome afterwards. The manager and gData are
 * global, so the fixture resets them around each test.
 */
#include "Engine/Wii/HomeButtonMgr_Z.h"
#include "Tests/Support/TestPaths.h"

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "Engine/Core/StreamManager_Z.h"
#include "Engine/Render/Renderer_Z.h"
#include "Engine/Runtime/Program/Main_Z.h"
#include "Engine/Runtime/Movie_Z.h"
#include "Engine/Runtime/SoundManager_Z.h"
#include "Engine/Wii/AramManager_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Platform/DVD/DVD.h"
#include "Platform/DVD/DVDHost.h"
#include "Platform/GX/GXHost.h"
#include "Platform/HBM/HBMHost.h"
#include "Platform/OS/OSHost.h"
#include "Platform/SC/SC.h"
#include "Platform/SC/SCHost.h"
#include "Platform/VI/VIHost.h"
#include "Tests/Support/ProgramState.h"

namespace {

// Records the argument of each Pause call in order. Pausing leaves playing as the test set it, so
// IsPlaying stays true for a paused movie.
struct TestMovie : Movie_Z {
    bool playing = false;
    std::vector<bool> pauses;
    void Pause(bool p) override { pauses.push_back(p); }
    bool IsPlaying() const override { return playing; }
};

struct TestSound : SoundManager_Z {
    std::vector<u32> mutes;
    std::vector<f32> updates;
    // The base class is called as well, so that the mute bits are really kept and the manager can
    // read back the state it must restore.
    void SetMuteState(u32 bits) override {
        SoundManager_Z::SetMuteState(bits);
        mutes.push_back(bits);
    }
    // Not passed to the base class: the test needs just the time steps, and no sound is processed.
    void Update(f32 dt) override { updates.push_back(dt); }
};

// Counts the frames begun and ended without drawing them, so the number of pictures the menu asked
// for can be compared with the number of remote reads.
struct TestRenderer : Renderer_Z {
    int begins = 0, ends = 0;
    void BeginRender() override { ++begins; }
    void EndRender(f32) override { ++ends; }
};

// Remote 0 plays a script of samples, one per loop frame; afterwards it lies still.
struct ScriptedRemotes : HomeButtonRemotes_Z {
    std::deque<HomeButtonSample_Z> frames;
    std::function<void(int)> onFrame;  // called at each loop frame's read of remote 0
    int frame = 0;
    int ecoCalls = 0;
    // Whether streaming was suspended, noted at each read of remote 0. It is the tests' view from
    // inside the menu's loop, which has ended by the time OpenAndRun returns.
    std::vector<bool> suspendedSeen;
    s32 probe0 = 0;
    s32 Probe(s32 c) override { return c == 0 ? probe0 : -1; }
    // The order matters: the suspension is noted first, then the hook runs with the count of
    // earlier reads, then the sample is given. A flag the hook raises at frame 3 is thus already
    // set when the fourth sample is returned. After the run, frame equals the number of reads.
    s32 Read(s32 c, HomeButtonSample_Z* out, s32 max) override {
        if (c != 0 || max < 1) return 0;
        suspendedSeen.push_back(gData.StreamMgr && gData.StreamMgr->IsSuspended());
        if (onFrame) onFrame(frame);
        ++frame;
        // An exhausted script still returns one sample, so the remote counts as present with no
        // button held.
        if (frames.empty()) {
            out[0] = HomeButtonSample_Z{};
            return 1;
        }
        out[0] = frames.front();
        frames.pop_front();
        return 1;
    }
    void SetEco() override { ++ecoCalls; }
};

// Sets hold and trigger together, as on the first frame of a press. A button is released again by
// the next sample in the script, or by the empty one after its end.
HomeButtonSample_Z Press(u32 trigger) {
    HomeButtonSample_Z s;
    s.hold = s.trigger = trigger;
    return s;
}

OSHostEnd g_EndOfHomeButtonMgr;
int g_EndsOfHomeButtonMgr = 0;
// The handler is a plain function, so it reports through globals. SetUp zeroes the count but not
// the last end, so g_EndOfHomeButtonMgr has a meaning only when the count is above 0.
void OnEndOfHomeButtonMgr(OSHostEnd end, uint32_t) {
    g_EndOfHomeButtonMgr = end;
    ++g_EndsOfHomeButtonMgr;
}

class HomeButtonMgr_ZTest : public ::testing::Test {
protected:
    // The order counts: the second bank has to exist before the manager loads anything into it,
    // and the disc root is set before the drive is started. The files are the real ones of the
    // source tree, which is why the tests compare with loaded sizes and not with fixed ones.
    void SetUp() override {
        ResetProgramState();
        OSHostSetEndHandler(OnEndOfHomeButtonMgr);
        g_EndsOfHomeButtonMgr = 0;
        HBMHostReset();
        // The overlay's memory comes from the second bank.
        m_Aram = new AramManager_Z;
        ASSERT_TRUE(m_Aram->Init());
        ResetManager();
        DVDHostSetRoot(std::string(TB_SOURCE_DIR) + "/Data/disc");
        DVDInit();
        gData.StreamMgr = new StreamManager_Z;  // no thread: the test runs its passes
        // gData holds the pointer that is deleted later; the member is a second, typed view of the
        // same object for the tests.
        gData.MovieMgr = m_Movie = new TestMovie;
        gData.SoundMgr = m_Sound = new TestSound;
        gData.MainRdr = m_Renderer = new TestRenderer;
        SetHomeButtonRemotes(&m_Remotes);
    }
    // The manager is killed first, while the stream manager and the bank that holds its buffers
    // still exist. The managers are deleted through gData and not through the members, because a
    // test that ended the program has already shut them and left null there, which delete accepts.
    void TearDown() override {
        KillHomeButtonMgr();
        ResetManager();
        // The remotes are a member of the fixture, so the manager must let go of them before the
        // fixture is destroyed.
        SetHomeButtonRemotes(nullptr);
        delete gData.StreamMgr;
        delete gData.MovieMgr;
        delete gData.SoundMgr;
        delete gData.MainRdr;
        gData.StreamMgr = nullptr;
        gData.MovieMgr = nullptr;
        gData.SoundMgr = nullptr;
        gData.MainRdr = nullptr;
        delete m_Aram;
        m_Aram = nullptr;
        SCHostSetSettings(SCHostSettings{});
        HBMHostReset();
        ResetProgramState();
    }
    // The manager is one object for the whole process, so a killed menu still carries values from
    // the previous test. Here -1 means locked for TimeLockedHBM, no icon for DrawBanIconHBM and no
    // disc error for CheckingError.
    static void ResetManager() {
        KillHomeButtonMgr();
        HomeButtonMgr_Z& m = HomeButtonMgr();
        m.TimeLockedHBM = -1.0f;
        m.DrawBanIconHBM = -1.0f;
        m.CheckingError = -1;
        m.SaveMuteState = 0;
        m.SavePauseMovieState = false;
        m.HBMInfo = HBMDataInfo{};
        m.BanIconReady = false;
        m.EndedProgram = false;
    }
    // Starts the manager and lets the files arrive: state 2, unlocked.
    void StartReady() {
        // Loading needs both halves in turn: Thread is repeated until it has nothing left to do,
        // then Update announces the results, which may lead to further reads. Sixteen rounds bound
        // the wait.
        InitHomeButtonMgr();
        // The reading thread's passes, then the frame steps that announce the opens and the reads.
        for (int i = 0; i < 16; ++i) {
            while (gData.StreamMgr->Thread()) {
            }
            gData.StreamMgr->Update();
        }
        // A lock of 0 opens the way for LaunchHomeButtonMgr. The update after it is what notices
        // the loaded files and moves the state to ready.
        LockHomeButtonMgr(0.0f);
        UpdateHomeButtonMgr(1.0f / 60.0f);
        ASSERT_EQ(HomeButtonMgr().StateHomeMenuButton, HBM_STATE_READY);
    }
    // Presses HOME and runs the end-of-frame steps until the menu has closed and the disc is checked.
    void OpenAndRun() {
        // Needs the ready state and no lock, otherwise the press does not reach the launch state.
        // The first end of frame just moves on to running; the second stays inside until a choice
        // or a request ends the loop. The disc check takes one more DrawHomeButtonMgr, which the
        // tests call themselves.
        LaunchHomeButtonMgr();
        ASSERT_EQ(HomeButtonMgr().StateHomeMenuButton, HBM_STATE_LAUNCH);
        DrawHomeButtonMgr();
        ASSERT_EQ(HomeButtonMgr().StateHomeMenuButton, HBM_STATE_RUNNING);
        DrawHomeButtonMgr();  // the menu's own loop
    }

    AramManager_Z* m_Aram = nullptr;
    TestMovie* m_Movie = nullptr;
    TestSound* m_Sound = nullptr;
    TestRenderer* m_Renderer = nullptr;
    ScriptedRemotes m_Remotes;
};

TEST_F(HomeButtonMgr_ZTest, TheLayoutArchiveFollowsTheLanguage) {
    const char* want[] = {"./HBMDatas/homeBtn.arc",     "./HBMDatas/homeBtn_ENG.arc", "./HBMDatas/homeBtn_GER.arc",
                          "./HBMDatas/homeBtn_FRA.arc", "./HBMDatas/homeBtn_SPA.arc", "./HBMDatas/homeBtn_ITA.arc",
                          "./HBMDatas/homeBtn_NED.arc", "./HBMDatas/homeBtn.arc",     "./HBMDatas/homeBtn.arc"};
    const s32 regions[] = {0, 1, 2, 3, 4, 5, 6, 0, 0};
    for (u8 lang = 0; lang < 9; ++lang) {
        // A region that no language yields, so a function that forgot to write it would be caught.
        // Languages 0, 7 and 8 share the plain archive and region 0.
        s32 region = -5;
        EXPECT_STREQ(HomeButtonDataFile(0, lang, &region), want[lang]);
        EXPECT_EQ(region, regions[lang]);
    }
    // The region pointer may be null, as in these four calls.
    EXPECT_STREQ(HomeButtonDataFile(1, 1, nullptr), "./HBMDatas/SpeakerSe.arc");
    EXPECT_STREQ(HomeButtonDataFile(2, 1, nullptr), "./HBMDatas/home_nosave.csv");
    EXPECT_STREQ(HomeButtonDataFile(3, 1, nullptr), "./HBMDatas/config.txt");
    EXPECT_STREQ(HomeButtonDataFile(4, 1, nullptr), "./HBMDatas/HomeButtonSe.brsar");
}

TEST_F(HomeButtonMgr_ZTest, TheFilesLoadThroughTheStreamManagerAndCreateTheLibrary) {
    SCHostSettings s;
    s.language = SC_LANG_FRENCH;
    SCHostSetSettings(s);
    LaunchHomeButtonMgr();  // state 0: starts instead
    HomeButtonMgr_Z& m = HomeButtonMgr();
    ASSERT_EQ(m.StateHomeMenuButton, HBM_STATE_LOADING);
    EXPECT_FALSE(IsLaunchHomeButtonMgr());
    // Neither Thread nor Update of the stream manager has run yet, so this step cannot finish the
    // loading.
    UpdateHomeButtonMgr(0.1f);
    EXPECT_EQ(m.StateHomeMenuButton, HBM_STATE_LOADING);  // nothing read yet
    for (int i = 0; i < 16 && m.StateHomeMenuButton == HBM_STATE_LOADING; ++i) {
        while (gData.StreamMgr->Thread()) {
        }
        gData.StreamMgr->Update();
        UpdateHomeButtonMgr(0.1f);
    }
    ASSERT_EQ(m.StateHomeMenuButton, HBM_STATE_READY);
    // The archive's bytes contain its own name, which proves that the French file was read and not
    // merely asked for.
    EXPECT_NE(std::string(static_cast<const char*>(m.TabDatas[0].Buffer), m.TabDatas[0].Size).find("homeBtn_FRA"),
              std::string::npos);
    EXPECT_EQ(m.HBMInfo.configBuf, m.TabDatas[3].Buffer);
    EXPECT_EQ(m.HBMInfo.configBufSize, static_cast<u32>(m.TabDatas[3].Size));
    EXPECT_EQ(m.HBMInfo.region, 3);
    EXPECT_EQ(m.HBMInfo.memSize, 0x80000u);
    // 832 / 608, the wide overlay width over the normal one; both appear in the projection test
    // below.
    EXPECT_FLOAT_EQ(m.HBMInfo.adjust.x, 1.3684211f);
    EXPECT_EQ(HBMHostGetState().layoutBuf, m.TabDatas[0].Buffer);
    EXPECT_TRUE(HBMHostGetState().created);
    ReportCapture capture;
    // The callback returns 0 and writes its two arguments to the report.
    EXPECT_EQ(m.HBMInfo.soundCallback(3, 7), 0);
    EXPECT_EQ(capture.Text(), "SoundCallback: 3, 7\n");
}

TEST_F(HomeButtonMgr_ZTest, TheFilesTheSoundAndTheWorkMemoryLieInTheSecondBank) {
    // Taken before loading, so that the differences below count just what the manager allocates.
    const u32 before = m_Aram->GetAllocatedTotal();
    StartReady();
    HomeButtonMgr_Z& m = HomeButtonMgr();
    const void* lo = OSGetMEM2ArenaLo();
    const void* hi = OSGetMEM2ArenaHi();
    // Both conditions are needed: the pointer lies inside the arena, and its console address is in
    // the second bank's range.
    auto inBank = [&](const void* p) { return p >= lo && p < hi && OSAddrToConsole(p) >= OS_MEM2_BASE; };
    // Each file's buffer: its size rounded up to 32 bytes, in 128-byte blocks of the bank.
    u32 files = 0;
    for (s32 i = 0; i < kHBMFileCount; ++i) {
        EXPECT_TRUE(inBank(m.TabDatas[i].Buffer)) << i;
        EXPECT_EQ(reinterpret_cast<uintptr_t>(m.TabDatas[i].Buffer) % 32, 0u) << i;
        // Rounds up to whole 128-byte blocks: a file of 1000 bytes gives 1127 with the low seven
        // bits cleared, which is 1024.
        files += (static_cast<u32>(m.TabDatas[i].Size) + 127) & ~127u;
    }
    EXPECT_TRUE(inBank(m.SoundDatas));
    EXPECT_TRUE(inBank(m.HBMInfo.mem));
    // Besides the files there are two blocks, the sound data and the library's work memory, each
    // counted with kHBMSoundMemory.
    EXPECT_EQ(m_Aram->GetAllocatedTotal() - before, files + 2 * kHBMSoundMemory);
    KillHomeButtonMgr();
    EXPECT_EQ(m_Aram->GetAllocatedTotal(), before);  // all given back
    EXPECT_EQ(m.SoundDatas, nullptr);
}

TEST_F(HomeButtonMgr_ZTest, WithoutRoomInTheSecondBankTheMenuStaysUnavailable) {
    // Every block taken: no file can be read.
    while (AramManager_Alloc(0x10000)) {
    }
    // The first loop stops when no 64 KiB piece is left, and this one takes the remainder block by
    // block. Both end on the null of a failed allocation. The pointers are not kept, since
    // TearDown deletes the whole bank.
    while (AramManager_Alloc(128)) {
    }
    InitHomeButtonMgr();
    for (int i = 0; i < 8; ++i) {
        while (gData.StreamMgr->Thread()) {
        }
        gData.StreamMgr->Update();
        UpdateHomeButtonMgr(0.1f);
    }
    EXPECT_EQ(HomeButtonMgr().StateHomeMenuButton, HBM_STATE_LOADING);
    EXPECT_EQ(HomeButtonMgr().TabDatas[0].Buffer, nullptr);
}

TEST_F(HomeButtonMgr_ZTest, AMissingFileKeepsTheMenuUnavailable) {
    // The root is changed after SetUp has started the drive; the manager asks for its files only
    // afterwards.
    DVDHostSetRoot(std::string(TB_SOURCE_DIR) + "/Tests");  // no HBMDatas there
    InitHomeButtonMgr();
    for (int i = 0; i < 5; ++i) {
        gData.StreamMgr->Update();
        UpdateHomeButtonMgr(0.1f);
    }
    EXPECT_EQ(HomeButtonMgr().StateHomeMenuButton, HBM_STATE_LOADING);
    // With the lock removed, the missing files are the one reason for the refusal. A press while
    // loading neither opens the menu nor shows the ban icon.
    LockHomeButtonMgr(0.0f);
    LaunchHomeButtonMgr();
    EXPECT_EQ(HomeButtonMgr().StateHomeMenuButton, HBM_STATE_LOADING);
    EXPECT_LT(HomeButtonMgr().DrawBanIconHBM, 0.0f);
}

TEST_F(HomeButtonMgr_ZTest, ThePressDuringALockShowsTheBanIconOnce) {
    StartReady();
    LockHomeButtonMgr(3.0f);
    UpdateHomeButtonMgr(0.25f);
    LaunchHomeButtonMgr();
    HomeButtonMgr_Z& m = HomeButtonMgr();
    EXPECT_EQ(m.StateHomeMenuButton, HBM_STATE_READY);
    // The icon's time runs down from 1.5, and its opacity starts at 5 x (1.5 - 1.5) = 0.
    EXPECT_FLOAT_EQ(m.DrawBanIconHBM, 1.5f);
    HomeButtonBanQuad_Z q;
    ASSERT_TRUE(GetBanIconQuad(q));
    EXPECT_FLOAT_EQ(q.opacity, 0.0f);  // fades in
    UpdateHomeButtonMgr(0.5f);
    LaunchHomeButtonMgr();  // while it shows: not restarted
    // 1.5 less the 0.5 of the update. A second press that restarted the icon would give 1.5 again.
    EXPECT_FLOAT_EQ(m.DrawBanIconHBM, 1.0f);
    struct Case {
        f32 t, opacity;
    };
    // The samples lie on both ramps and between them: 1.4 gives 5 x 0.1 = 0.5 and 1.3 reaches 1;
    // on the way out 0.2 is still 1 and 0.1 gives 5 x 0.1 = 0.5.
    for (const Case& c : {Case{1.4f, 0.5f}, Case{1.3f, 1.0f}, Case{0.7f, 1.0f}, Case{0.2f, 1.0f}, Case{0.1f, 0.5f}}) {
        m.DrawBanIconHBM = c.t;
        ASSERT_TRUE(GetBanIconQuad(q));
        EXPECT_NEAR(q.opacity, c.opacity, 1e-5f) << c.t;
    }
    m.DrawBanIconHBM = 1.0f;
    UpdateHomeButtonMgr(1.0f);
    EXPECT_TRUE(GetBanIconQuad(q));  // exactly 0 still shows
    UpdateHomeButtonMgr(0.1f);
    EXPECT_FALSE(GetBanIconQuad(q));
    // The lock runs out and clamps at 0: a press then asks for the menu.
    UpdateHomeButtonMgr(5.0f);
    // Of the 3 s, 1.15 were left before the last update of 5 s. Clamping matters because a
    // negative lock means locked without a time limit: -3.85 would shut the menu for good.
    EXPECT_EQ(m.TimeLockedHBM, 0.0f);
    LaunchHomeButtonMgr();
    EXPECT_EQ(m.StateHomeMenuButton, HBM_STATE_LAUNCH);
    EXPECT_TRUE(IsLaunchHomeButtonMgr());
}

TEST_F(HomeButtonMgr_ZTest, TheLockStartsSetAndTheBanIconIsNarrowerOnWideScreens) {
    StartReady();
    // A negative lock does not run out. The refused press starts the ban icon, which the loop
    // below measures.
    LockHomeButtonMgr(-1.0f);
    LaunchHomeButtonMgr();
    EXPECT_EQ(HomeButtonMgr().StateHomeMenuButton, HBM_STATE_READY);
    HomeButtonBanQuad_Z q;
    for (bool wide : {false, true}) {
        SCHostSettings s;
        s.aspect = wide ? SC_ASPECT_RATIO_16x9 : SC_ASPECT_RATIO_4x3;
        SCHostSetSettings(s);
        ASSERT_TRUE(GetBanIconQuad(q));
        // 56 x 3 / 4 = 42: a 16:9 picture is stretched by 4 / 3 compared with 4:3, so the narrower
        // quad looks equally wide on the screen.
        EXPECT_FLOAT_EQ(q.x1 - q.x0, wide ? 42.0f : 56.0f);
        EXPECT_FLOAT_EQ(q.x0, 32.0f);
        EXPECT_FLOAT_EQ(q.y0, 32.0f);
        EXPECT_FLOAT_EQ(q.y1, 88.0f);
        EXPECT_FLOAT_EQ(q.depth, 0.05f);
        EXPECT_FLOAT_EQ(q.color, 0.5f);
    }
    // Static because the drawer is a lambda without captures, which cannot reach a local variable
    // of the test.
    static int drawn = 0;
    drawn = 0;
    SetHomeButtonBanDrawer([](const HomeButtonBanQuad_Z&, const u8* picture, void*) {
        ++drawn;
        EXPECT_EQ(picture[0 * 4 + 3], 0);                    // a transparent corner
        // The picture is 56 pixels wide with four bytes a pixel, so this is the opacity byte of
        // the pixel at column 28, row 28.
        EXPECT_EQ(picture[(28 * 56 + 28) * 4 + 3], 255);     // the bar through the centre
    });
    DrawBanIcon(nullptr);
    SetHomeButtonBanDrawer(nullptr);
    EXPECT_EQ(drawn, 1);
}

TEST_F(HomeButtonMgr_ZTest, TheMenuOpensTwoEndsOfFrameLaterAndBackReturnsToTheGame) {
    StartReady();
    m_Movie->playing = true;
    m_Sound->SetMuteState(8);
    // Forgets the call made by the test itself, so that the list below holds the manager's calls
    // alone: 15 while the menu runs, then the saved 8.
    m_Sound->mutes.clear();
    m_Renderer->Flags = 0;
    m_Remotes.frames = {Press(HBM_BUTTON_A)};
    OpenAndRun();
    HomeButtonMgr_Z& m = HomeButtonMgr();
    EXPECT_EQ(m.StateHomeMenuButton, HBM_STATE_CLOSED);
    EXPECT_TRUE(IsLaunchHomeButtonMgr());
    // One read takes the press and the others cover the fade after it. The last read yields the
    // choice without drawing, so the renderer begins one frame fewer.
    EXPECT_EQ(m_Remotes.frame, HBM_FADE_FRAMES + 1);
    EXPECT_EQ(m_Remotes.ecoCalls, 1);
    // Frozen while it ran: streaming suspended, sound muted, the movie paused.
    EXPECT_EQ(m_Remotes.suspendedSeen, std::vector<bool>(HBM_FADE_FRAMES + 1, true));
    EXPECT_FALSE(gData.StreamMgr->IsSuspended());
    EXPECT_EQ(m_Sound->mutes, (std::vector<u32>{15, 8}));
    EXPECT_EQ(m_Sound->updates, std::vector<f32>{1.0f / 60.0f});
    EXPECT_EQ(m_Movie->pauses, std::vector<bool>{true});
    // The movie is still paused when the menu has closed. It goes on two ends of frame later,
    // after the disc has been checked.
    EXPECT_TRUE(m.SavePauseMovieState);
    EXPECT_EQ(m_Renderer->begins, HBM_FADE_FRAMES);
    EXPECT_EQ(m_Renderer->Flags, 0u);  // the vertical-sync bit is put back
    EXPECT_TRUE(VIHostIsBlack());
    EXPECT_EQ(HBMHostGetState().messageFlag, 1);
    EXPECT_FALSE(HBMHostGetState().soundReady);
    EXPECT_FALSE(WiiReturnMenuPressed || ResetPressed || WiiShutDownPressed);
    EXPECT_EQ(g_EndsOfHomeButtonMgr, 0);

    DrawHomeButtonMgr();  // the disc is in: no error
    EXPECT_EQ(m.StateHomeMenuButton, HBM_STATE_READY);
    EXPECT_EQ(m.CheckingError, -1);
    DrawHomeButtonMgr();  // the movie goes on
    EXPECT_EQ(m_Movie->pauses, (std::vector<bool>{true, false}));
    EXPECT_FALSE(m.SavePauseMovieState);
    EXPECT_FALSE(HomeButtonMgrEndedProgram());
}

TEST_F(HomeButtonMgr_ZTest, TheCursorFollowsThePointerOrTheClassicController) {
    StartReady();
    HomeButtonSample_Z pointer;
    pointer.pointerValid = true;
    float r[4];
    HBMHostChoiceRect(1, r);
    // The centre of the middle choice, divided by 228, half the overlay's height of 456, to bring
    // it into the pointer's range of -1 to 1.
    pointer.pointer = Vec2f(0.0f, (r[1] + r[3]) * 0.5f / 228.0f);  // the middle choice
    HomeButtonSample_Z stick;
    // 28.444445 is 1 / 0.03515625, the inverse of the cross's step in the cursor test below.
    stick.classicStick = Vec2f(28.444445f * 0.5f, 0.0f);  // half a screen to the right a frame
    HomeButtonSample_Z choose = Press(HBM_BUTTON_A);
    // The pointer places the cursor first. The samples after it carry no valid pointer, so the
    // stick moves on from there, and two frames bring it to the right choice before A is pressed.
    m_Remotes.frames = {pointer, stick, stick, choose};
    OpenAndRun();
    EXPECT_EQ(HBMHostGetState().focus, 2);
    EXPECT_TRUE(WiiReturnMenuPressed == false);
    EXPECT_TRUE(ResetPressed);  // the right choice is the reset
}

TEST_F(HomeButtonMgr_ZTest, TheChoicesRaiseTheirRequests) {
    struct Case {
        std::vector<u32> presses;
        bool menu, reset;
        OSHostEnd end;
    };
    const Case cases[] = {
        {{HBM_BUTTON_RIGHT, HBM_BUTTON_A}, true, false, OSHostEnd::ReturnToMenu},
        {{HBM_BUTTON_RIGHT, HBM_BUTTON_RIGHT, HBM_BUTTON_A}, false, true, OSHostEnd::Restart},
    };
    for (const Case& c : cases) {
        // Each case ends the program, so the fixture is rebuilt by hand. The pairs still match:
        // the first TearDown undoes the framework's SetUp, and the framework's own TearDown undoes
        // the last SetUp here. The remotes are not rebuilt, so samples left in the script would
        // carry over.
        TearDown();
        SetUp();
        StartReady();
        for (u32 p : c.presses) m_Remotes.frames.push_back(Press(p));
        OpenAndRun();
        EXPECT_EQ(WiiReturnMenuPressed.load(), c.menu);
        EXPECT_EQ(ResetPressed.load(), c.reset);
        EXPECT_EQ(g_EndsOfHomeButtonMgr, 1);
        EXPECT_EQ(g_EndOfHomeButtonMgr, c.end);
        EXPECT_TRUE(HomeButtonMgrEndedProgram());
        EXPECT_EQ(gData.SoundMgr, nullptr);  // the end of the frame shut the managers
        EXPECT_EQ(HomeButtonMgr().StateHomeMenuButton, HBM_STATE_CLOSED);
        // The objects are gone with the program's end, so the fixture's views of them are dropped
        // too.
        m_Sound = nullptr;
        m_Renderer = nullptr;
    }
}

TEST_F(HomeButtonMgr_ZTest, APendingPowerOffWins) {
    StartReady();
    // Raises the request from inside the loop, at the fourth read, as a power button pressed while
    // the menu is open would.
    m_Remotes.onFrame = [](int frame) {
        if (frame == 3) WiiShutDownPressed = true;
    };
    // The fifth sample tries to choose the console menu after the request. The power-off has to
    // win, so that choice must leave no flag behind.
    m_Remotes.frames = {Press(0), Press(0), Press(0), Press(0), Press(HBM_BUTTON_RIGHT | HBM_BUTTON_A)};
    OpenAndRun();
    EXPECT_EQ(HBMHostGetState().blackOutStarts, 1u);
    EXPECT_EQ(g_EndsOfHomeButtonMgr, 1);
    EXPECT_EQ(g_EndOfHomeButtonMgr, OSHostEnd::Shutdown);
    EXPECT_FALSE(WiiReturnMenuPressed);
}

TEST_F(HomeButtonMgr_ZTest, EachMenuFrameSetsTheOverlaysGraphicsStateAroundItsDraw) {
    for (bool wide : {false, true}) {
        SCHostSettings s;
        s.aspect = wide ? SC_ASPECT_RATIO_16x9 : SC_ASPECT_RATIO_4x3;
        SCHostSetSettings(s);
        // The loop starts the manager twice within one test, and StartReady needs it back in its
        // first state.
        ResetManager();
        StartReady();
        m_Remotes.frames = {Press(HBM_BUTTON_A)};
        // The record accumulates, so the calls of the previous pass are cleared, and recording is
        // switched on only around the menu itself.
        GXHostClearRecord();
        GXHostRecord(true);
        OpenAndRun();
        GXHostRecord(false);
        const std::vector<std::string>& got = GXHostRecorded();
        char projection[96];
        // An orthographic projection with near 0 and far 500, scaled by 2 / width and 2 / 456. The
        // text must match the recorded line exactly, so the values are formatted with %g.
        std::snprintf(projection, sizeof projection, "GXSetProjection(1, %g, %g, %g, %g, %g, %g)", 2.0f / (wide ? 832.0f : 608.0f),
                      0.0f, 2.0f / 456.0f, 0.0f, -1.0f / 500.0f, -500.0f / 500.0f);
        // One menu frame's calls, in this order (other calls may come between).
        const std::vector<std::string> frame = {
            "GXInvalidateVtxCache()", "GXInvalidateTexAll()", "GXSetPixelFmt(0, 0)", "GXLoadPosMtxImm(0)", projection,
            "GXSetCullMode(0)", "GXSetNumChans(1)", "GXSetNumTexGens(0)", "GXSetNumTevStages(1)",
            "GXSetBlendMode(0, 1, 0, 0)", "GXSetZMode(1, 3, 1)", "GXSetZMode(1, 3, 1)", "GXSetColorUpdate(1)",
            "GXDrawDone()"};
        // Walks the record once: at is the next call awaited, and a frame counts when the last one
        // is found, after which the search starts over. Other calls are skipped, but a missing or
        // misplaced one holds the search up and lowers the count. GXSetZMode is listed twice
        // because each entry uses up one recorded line.
        size_t at = 0, frames = 0;
        for (const std::string& line : got)
            if (line == frame[at] && ++at == frame.size()) ++frames, at = 0;
        // The frames the overlay drew: the press and its fade, but not the one that gave the choice.
        EXPECT_EQ(frames, static_cast<size_t>(HBM_FADE_FRAMES)) << wide << " " << (got.empty() ? "" : got[0]);
        KillHomeButtonMgr();
    }
    GXHostClearRecord();
}

TEST_F(HomeButtonMgr_ZTest, TheResetButtonStartsTheBlackOutOnce) {
    StartReady();
    // The flag is raised at the second read and the script is empty, so the menu is closed by the
    // request and not by a choice. The black-out must begin once although later frames could see
    // the flag as well.
    m_Remotes.onFrame = [](int frame) {
        if (frame == 1) ResetPressed = true;
    };
    OpenAndRun();
    EXPECT_EQ(HBMHostGetState().blackOutStarts, 1u);
    EXPECT_EQ(g_EndOfHomeButtonMgr, OSHostEnd::Restart);
    EXPECT_EQ(g_EndsOfHomeButtonMgr, 1);
}

TEST_F(HomeButtonMgr_ZTest, ADiscErrorAfterTheMenuIsKeptUntilTheDiscIsBack) {
    StartReady();
    m_Movie->playing = true;
    // The disc disappears while the menu is open, so the check after closing finds the error.
    m_Remotes.onFrame = [](int frame) {
        if (frame == 2) DVDHostSetDriveStatus(DVD_STATE_NO_DISK);
    };
    m_Remotes.frames = {Press(0), Press(0), Press(0), Press(HBM_BUTTON_A)};
    OpenAndRun();
    DrawHomeButtonMgr();
    HomeButtonMgr_Z& m = HomeButtonMgr();
    // 0 marks a disc error that is being followed, against -1 for none.
    EXPECT_EQ(m.CheckingError, 0);
    EXPECT_EQ(GetHomeButtonMgrDiskError(), 2);
    DVDHostSetDriveStatus(DVD_STATE_COVER_OPEN);
    // The drive is asked again at each call: the answer moves from 2 for a missing disc to 5 for
    // an open cover without an end of frame between.
    EXPECT_EQ(GetHomeButtonMgrDiskError(), 5);
    DrawHomeButtonMgr();
    EXPECT_EQ(m_Movie->pauses, std::vector<bool>{true});  // not resumed while the disc is out
    DVDHostSetDriveStatus(DVD_STATE_END);
    // This call does more than report: finding the disc back, it also resumes the movie, without
    // waiting for DrawHomeButtonMgr.
    EXPECT_EQ(GetHomeButtonMgrDiskError(), 0);
    EXPECT_EQ(m_Movie->pauses, (std::vector<bool>{true, false}));
    EXPECT_EQ(GetHomeButtonMgrDiskError(), 0);
    EXPECT_EQ(m.CheckingError, -1);
}

TEST_F(HomeButtonMgr_ZTest, TheCrossMovesTheCursorByItsCombinations) {
    struct Case {
        u32 buttons;
        s32 moved;
        f32 dx, dy;
    };
    // A diagonal step is the straight one times 0.7071 on each axis, so the cursor covers the same
    // distance in every direction.
    const f32 s = 0.03515625f, d = 0.024858983f;
    // 0x0001 moves up, 0x0002 left, 0x4000 down and 0x8000 right. Opposite pairs such as 0x4001
    // and 0x8002, and bits outside the cross such as 0x0010, return 0 and leave the position
    // alone. For 0x8001, right and up, 0.5, 0.5 becomes about 0.5249, 0.4751.
    const Case cases[] = {
        {0x0001, 1, 0, -s}, {0x0002, 1, -s, 0}, {0x0003, 1, -d, -d}, {0x4000, 1, 0, s},
        {0x4002, 1, -d, d}, {0x8000, 1, s, 0},  {0x8001, 1, d, -d},  {0xC000, 1, d, d},
        {0x0000, 0, 0, 0},  {0x4001, 0, 0, 0},  {0x8002, 0, 0, 0},   {0x0010, 0, 0, 0},
    };
    for (const Case& c : cases) {
        Vec2f p(0.5f, 0.5f);
        EXPECT_EQ(calcDigitalCursorPos(c.buttons, p), c.moved) << c.buttons;
        EXPECT_FLOAT_EQ(p.x, 0.5f + c.dx) << c.buttons;
        EXPECT_FLOAT_EQ(p.y, 0.5f + c.dy) << c.buttons;
    }
    Vec2f edge(1.0f, -1.0f);
    // Pressing outwards in a corner still counts as a move and returns 1, but the position is held
    // within -1 to 1.
    EXPECT_EQ(calcDigitalCursorPos(0x8001, edge), 1);
    EXPECT_EQ(edge.x, 1.0f);
    EXPECT_EQ(edge.y, -1.0f);
}

TEST_F(HomeButtonMgr_ZTest, TheEndOfFrameRunsTheMenuOnlyWithoutAStopRequest) {
    StartReady();
    LaunchHomeButtonMgr();
    // Raised after the launch, so both a menu waiting to open and a stop request are pending at
    // the same end of frame.
    WiiReturnMenuPressed = true;
    EXPECT_TRUE(EndFrame());  // served the request instead
    EXPECT_EQ(HomeButtonMgr().StateHomeMenuButton, HBM_STATE_LAUNCH);
    // Serving the request shut these managers, so the fixture must not keep pointing to them.
    m_Sound = nullptr;
    m_Renderer = nullptr;
}

}  // namespace
