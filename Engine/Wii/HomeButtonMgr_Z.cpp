// The Home Button Menu manager: start, the per-frame step, the launch, the end-of-frame state
// machine, the disc error, the ban icon and the shut-down.
#include "Engine/Wii/HomeButtonMgr_Z.h"

#include "Engine/Core/FileHdl_Z.h"
#include "Engine/Core/StreamManager_Z.h"
#include "Engine/Render/Renderer_Z.h"
#include "Engine/Runtime/Program/Main_Z.h"
#include "Engine/Runtime/Movie_Z.h"
#include "Engine/Runtime/SoundManager_Z.h"
#include "Engine/Wii/AramManager_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Platform/OS/OS.h"
#include "Platform/SC/SC.h"
#include "Platform/VI/VI.h"

// The menu loop (HomeButtonMgrLoop_Z.cpp).
void DrawHomeMenuLoop(bool wide);

namespace {

// Indexed by the console language. Entry 0 also serves languages of 7 and above.
constexpr const char* kLayouts[7] = {
    "./HBMDatas/homeBtn.arc",     "./HBMDatas/homeBtn_ENG.arc", "./HBMDatas/homeBtn_GER.arc",
    "./HBMDatas/homeBtn_FRA.arc", "./HBMDatas/homeBtn_SPA.arc", "./HBMDatas/homeBtn_ITA.arc",
    "./HBMDatas/homeBtn_NED.arc",
};
// Entry i is file index i + 1, so the last one is file 4, the sound archive the menu loop uses.
constexpr const char* kOtherFiles[4] = {
    "./HBMDatas/SpeakerSe.arc",
    "./HBMDatas/home_nosave.csv",
    "./HBMDatas/config.txt",
    "./HBMDatas/HomeButtonSe.brsar",
};

void (*g_BanDrawer)(const HomeButtonBanQuad_Z&, const u8*, void*) = DrawBanIconGX;

// A file not found on the disc is marked loaded with no buffer, so true means that nothing is
// pending, not that every buffer exists.
bool AllLoaded() {
    for (s32 i = 0; i < kHBMFileCount; ++i)
        if (!HomeButtonMgr().TabDatas[i].Loaded) return false;
    return true;
}

// Hands the loaded buffers to the library, which keeps using them, and makes the manager ready.
// Call it only once AllLoaded is true.
void CreateLibrary() {
    HomeButtonMgr_Z& m = HomeButtonMgr();
    s32 region = 0;
    // Called for the region alone: language 3 gives region 3, language 9 gives 0.
    HomeButtonDataFile(0, SCGetLanguage(), &region);
    HBMDataInfo& info = m.HBMInfo;
    info.layoutBuf = m.TabDatas[0].Buffer;
    info.spkSeBuf = m.TabDatas[1].Buffer;
    info.msgBuf = m.TabDatas[2].Buffer;
    info.configBuf = m.TabDatas[3].Buffer;
    info.configBufSize = static_cast<u32>(m.TabDatas[3].Size);
    if (info.mem) AramManager_Free(info.mem);
    info.mem = AramManager_Alloc(kHBMSoundMemory);
    info.memSize = info.mem ? kHBMSoundMemory : 0;
    info.soundCallback = SoundCallback;
    info.backFlag = 0;
    info.region = region;
    info.cursor = 0;
    info.messageFlag = 0;
    info.frameDelta = 1.0f;
    // 1.3684211 is 832 / 608, the menu loop's wide projection over its narrow one.
    info.adjust = {1.3684211f, 1.0f};
    info.allocator = nullptr;
    HBMCreate(&info);
    m.StateHomeMenuButton = HBM_STATE_READY;
}

// The flag marks a movie paused by the menu, so one paused by something else is not started here.
void ResumeMovieIfPaused() {
    HomeButtonMgr_Z& m = HomeButtonMgr();
    if (!m.SavePauseMovieState) return;
    if (gData.MovieMgr) gData.MovieMgr->Pause(false);
    m.SavePauseMovieState = false;
}

// 56 x 56 RGBA: a red ring crossed by a bar, on transparent ground.
void BuildBanPicture(u8* p) {
    for (s32 y = 0; y < kHBMBanIconSize; ++y)
        for (s32 x = 0; x < kHBMBanIconSize; ++x) {
            // Doubling keeps the centre between pixels 27 and 28 in whole numbers: x = 0 gives -55
            // and x = 55 gives 55.
            const s32 dx = 2 * x + 1 - kHBMBanIconSize, dy = 2 * y + 1 - kHBMBanIconSize;  // half-pixel units
            const s32 d2 = dx * dx + dy * dy;
            // Radii of 54 and 42 half-pixels make a ring from 27 down to 21 pixels. Pixel (2, 27)
            // has d2 = 51 * 51 + 1 = 2602, between 1764 and 2916, so it is red.
            const bool ring = d2 <= 54 * 54 && d2 >= 42 * 42;
            const s32 bar = dx - dy;  // the falling diagonal
            // dx - dy is 2 * (x - y), so the bar takes pixels where x and y differ by at most 4.
            const bool slash = d2 < 42 * 42 && bar >= -8 && bar <= 8;
            u8* px = p + (y * kHBMBanIconSize + x) * 4;
            const bool on = ring || slash;
            px[0] = on ? 220 : 0;
            px[1] = on ? 30 : 0;
            px[2] = on ? 30 : 0;
            px[3] = on ? 255 : 0;
        }
}

}  // namespace

HomeButtonMgr_Z& HomeButtonMgr() {
    static HomeButtonMgr_Z m;
    return m;
}

// The region may be null and is written for index 0 only. An index outside 0 to 4 gives null.
const char* HomeButtonDataFile(s32 index, u8 language, s32* region) {
    if (index == 0) {
        const bool known = language < 7;
        if (region) *region = known ? language : 0;
        return kLayouts[known ? language : 0];
    }
    return index >= 1 && index < kHBMFileCount ? kOtherFiles[index - 1] : nullptr;
}

const u8* HomeButtonUnavailablePicture() {
    static u8 picture[kHBMBanIconDataSize];
    static bool built = false;
    if (!built) {
        BuildBanPicture(picture);
        built = true;
    }
    // The address stays the same, so the default drawer, which converts again only for a new
    // address, builds its texture once.
    return picture;
}

void InitHomeButtonMgr() {
    HomeButtonMgr_Z& m = HomeButtonMgr();
    // Only a manager not yet started, or killed, gets past here; a repeated call changes nothing.
    if (m.StateHomeMenuButton != HBM_STATE_NONE) return;
    const u8 language = SCGetLanguage();
    for (s32 i = 0; i < kHBMFileCount; ++i) {
        m.TabDatas[i].Free();
        const char* file = HomeButtonDataFile(i, language, nullptr);
        m.TabDatas[i].Name = file;
        // A missing file would keep the menu loading for ever: the menu goes on without it.
        if (!FileHdl_Z::DoFileExists(file)) {
            OSReport("Home Button Menu: %s not found on the disc; the menu goes on without it\n", file);
            m.TabDatas[i].Loaded = true;
            continue;
        }
        if (gData.StreamMgr) gData.StreamMgr->Open(file, &m.TabDatas[i], nullptr, 0, -1);
    }
    if (!m.SoundDatas) m.SoundDatas = AramManager_Alloc(kHBMSoundMemory);
    m.CheckingError = -1;
    m.SaveMuteState = 0;
    m.SavePauseMovieState = false;
    m.StateHomeMenuButton = HBM_STATE_LOADING;
    m.BanIconReady = HomeButtonUnavailablePicture() != nullptr;
}

// Counts down the icon and the lock, and creates the library once the files are in. A negative
// lock does not hold up that creation, but a running countdown does.
void UpdateHomeButtonMgr(f32 dt) {
    HomeButtonMgr_Z& m = HomeButtonMgr();
    // The last step takes the time below zero, which hides the icon: 0.01 left less a dt of 0.016
    // gives -0.006.
    if (m.DrawBanIconHBM >= 0.0f) m.DrawBanIconHBM -= dt;
    if (m.TimeLockedHBM > 0.0f) {
        m.TimeLockedHBM -= dt;
        // Must end at exactly 0, which LaunchHomeButtonMgr tests for; a small negative rest would
        // read as locked until set.
        if (m.TimeLockedHBM < 0.0f) m.TimeLockedHBM = 0.0f;
    } else if (m.StateHomeMenuButton == HBM_STATE_LOADING && AllLoaded()) {
        CreateLibrary();
    }
}

namespace {
u32 g_LaunchRequests = 0;
}

u32 GetHomeButtonMgrLaunchCount() { return g_LaunchRequests; }

// On a manager not yet started, a request only begins the loading; the menu needs another request
// to open. While unlocked but still loading, a request is counted and otherwise dropped.
void LaunchHomeButtonMgr() {
    ++g_LaunchRequests;
    HomeButtonMgr_Z& m = HomeButtonMgr();
    if (m.StateHomeMenuButton == HBM_STATE_NONE) {
        InitHomeButtonMgr();
        return;
    }
    if (m.TimeLockedHBM == 0.0f && m.DrawBanIconHBM < 0.0f) {
        if (m.StateHomeMenuButton == HBM_STATE_READY) m.StateHomeMenuButton = HBM_STATE_LAUNCH;
    } else if (m.DrawBanIconHBM <= 0.0f) {
        // An icon with time left is not restarted, so repeated presses do not disturb its fade.
        m.DrawBanIconHBM = kHBMBanIconTime;
    }
}

// Relies on the order of the states: launch, running and closed all lie above ready.
bool IsLaunchHomeButtonMgr() { return HomeButtonMgr().StateHomeMenuButton > HBM_STATE_READY; }

void LockHomeButtonMgr(f32 seconds) { HomeButtonMgr().TimeLockedHBM = seconds; }

bool HomeButtonMgrEndedProgram() { return HomeButtonMgr().EndedProgram; }

// Takes one state per call: the first call after a request lets the frame be shown, the second
// runs the whole menu, the third checks the disc and makes the manager ready again.
void DrawHomeButtonMgr() {
    HomeButtonMgr_Z& m = HomeButtonMgr();
    switch (m.StateHomeMenuButton) {
        case HBM_STATE_LAUNCH:
            m.StateHomeMenuButton = HBM_STATE_RUNNING;  // after this frame is shown
            return;
        case HBM_STATE_RUNNING: {
            // A movie still held from an earlier opening, because of a disc error, keeps its flag
            // and is not paused twice.
            if (gData.MovieMgr && gData.MovieMgr->IsPlaying() && !m.SavePauseMovieState) {
                gData.MovieMgr->Pause(true);
                m.SavePauseMovieState = true;
            }
            if (gData.StreamMgr) gData.StreamMgr->Suspend();
            if (gData.SoundMgr) {
                // Read before the mute below overwrites it. The explicit Update applies the mute
                // now, as no game frame runs during the menu.
                m.SaveMuteState = gData.SoundMgr->GetMuteState();
                gData.SoundMgr->SetMuteState(15);
                gData.SoundMgr->Update(1.0f / 60.0f);
            }
            OSReport("Home Button Menu: open at frame %u\n", static_cast<unsigned>(gData.FrameCount));
            DrawHomeMenuLoop(ConsoleConfiguration::GetAspectRatio());
            OSReport("Home Button Menu: closed at frame %u\n", static_cast<unsigned>(gData.FrameCount));
            // A choice that ended the program has deleted the managers (where the end returns).
            if (gData.StreamMgr) gData.StreamMgr->Resume();
            for (int i = 0; i < 2; ++i) {
                VISetBlack(true);
                VIFlush();
                VIWaitForRetrace();
            }
            if (gData.SoundMgr) gData.SoundMgr->SetMuteState(m.SaveMuteState);
            m.StateHomeMenuButton = HBM_STATE_CLOSED;
            return;
        }
        case HBM_STATE_CLOSED:
            // On an error the movie stays paused until GetHomeButtonMgrDiskError finds the disc
            // readable; otherwise the next call resumes it.
            m.CheckingError = FileHdl_Z::CheckDisk(false) != 0 ? 0 : -1;
            m.StateHomeMenuButton = HBM_STATE_READY;
            return;
        default:
            if (m.CheckingError == -1) ResumeMovieIfPaused();
            return;
    }
}

s32 GetHomeButtonMgrDiskError() {
    HomeButtonMgr_Z& m = HomeButtonMgr();
    if (m.CheckingError == -1) return 0;
    const s32 code = FileHdl_Z::CheckDisk(false);
    if (code != 0) return code;
    m.CheckingError = -1;
    ResumeMovieIfPaused();
    return 0;
}

bool GetBanIconQuad(HomeButtonBanQuad_Z& q) {
    const HomeButtonMgr_Z& m = HomeButtonMgr();
    if (!m.BanIconReady || m.DrawBanIconHBM < 0.0f) return false;
    // A wide screen stretches the 640 units by 4 / 3, so 42 units look as wide as 56 do on a
    // narrow one.
    const f32 w = ConsoleConfiguration::GetAspectRatio() ? 56.0f * 0.75f : 56.0f;
    q.x0 = 32.0f;
    q.y0 = 32.0f;
    q.x1 = 32.0f + w;
    q.y1 = 88.0f;
    q.u0 = 0.0f;
    q.v0 = 0.0f;
    q.u1 = 1.0f;
    q.v1 = 1.0f;
    q.color = 0.5f;
    q.depth = 0.05f;
    const f32 t = m.DrawBanIconHBM;
    // Fades in over the first 0.2 seconds and out over the last 0.2: both t = 1.4 and t = 0.1 give
    // 0.5.
    q.opacity = t > 1.3f ? 5.0f * (1.5f - t) : (t <= 0.2f ? 5.0f * t : 1.0f);
    return true;
}

void SetHomeButtonBanDrawer(void (*draw)(const HomeButtonBanQuad_Z&, const u8*, void*)) {
    g_BanDrawer = draw ? draw : DrawBanIconGX;
}

void DrawBanIcon(void* drawInfo) {
    HomeButtonBanQuad_Z q;
    if (GetBanIconQuad(q) && g_BanDrawer) g_BanDrawer(q, HomeButtonUnavailablePicture(), drawInfo);
}

void KillHomeButtonMgr() {
    HomeButtonMgr_Z& m = HomeButtonMgr();
    // The library goes first, since it was given pointers to the buffers freed below.
    HBMDelete();
    for (s32 i = 0; i < kHBMFileCount; ++i) m.TabDatas[i].Free();
    if (m.HBMInfo.mem) AramManager_Free(m.HBMInfo.mem);
    m.HBMInfo.mem = nullptr;
    // The sound memory goes too, so that a later start takes it again without a leak.
    if (m.SoundDatas) AramManager_Free(m.SoundDatas);
    m.SoundDatas = nullptr;
    m.StateHomeMenuButton = HBM_STATE_NONE;
}

s32 SoundCallback(s32 event, s32 value) {
    OSReport("SoundCallback: %d, %d\n", static_cast<int>(event), static_cast<int>(value));
    return 0;
}
