// The Home Button Menu manager: loads the overlay's data files, opens the overlay on HOME (or shows
// the "unavailable" icon while locked), freezes the game while the overlay runs its own frames, and
// carries out its choice: back to the game, return to the console menu, reset (or a power-off
// asked meanwhile). Main thread only; the files arrive through the stream manager's frame step.
#pragma once

#include "Engine/Includes/Types_Z.h"
#include "Engine/Includes/Vec2f.h"
#include "Engine/Wii/HBMFiles_Z.h"
#include "Platform/HBM/HBM.h"

// States of the manager.
enum HomeButtonState_Z : s32 {
    HBM_STATE_NONE = 0,      // not started
    HBM_STATE_LOADING = 1,   // data files loading
    HBM_STATE_READY = 2,
    HBM_STATE_LAUNCH = 3,    // requested: opens at the next end of frame
    HBM_STATE_RUNNING = 4,
    HBM_STATE_CLOSED = 5,    // just closed: the disc is checked at the next end of frame
};

constexpr s32 kHBMFileCount = 5;
constexpr u32 kHBMSoundMemory = 0x80000;
constexpr f32 kHBMBanIconTime = 1.5f;
constexpr s32 kHBMBanIconSize = 56;  // pixels of the picture
constexpr u32 kHBMBanIconDataSize = 56 * 56 * 4;

struct HomeButtonMgr_Z {
    s32 StateHomeMenuButton = HBM_STATE_NONE;
    f32 TimeLockedHBM = -1.0f;   // < 0 locked until set, > 0 counting down, 0 unlocked
    f32 DrawBanIconHBM = -1.0f;  // the ban icon shows while >= 0
    s32 CheckingError = -1;      // -1 none pending, 0 a disc error found after the menu closed
    u32 SaveMuteState = 0;
    bool SavePauseMovieState = false;
    HBMFiles_Z TabDatas[kHBMFileCount + 1];  // the sixth is never used
    HBMDataInfo HBMInfo{};
    void* SoundDatas = nullptr;  // the overlay's sound memory
    bool BanIconReady = false;   // the ban icon's picture is built
    bool EndedProgram = false;   // a choice of the overlay served a stop request
};
HomeButtonMgr_Z& HomeButtonMgr();

// The data file of index i for a console language (0-4; the layout archive by language).
const char* HomeButtonDataFile(s32 index, u8 language, s32* region);

void InitHomeButtonMgr();
void UpdateHomeButtonMgr(f32 dt);
void LaunchHomeButtonMgr();
// How many times the menu was asked for (tests).
u32 GetHomeButtonMgrLaunchCount();
bool IsLaunchHomeButtonMgr();
// Advances the menu's state machine and runs the menu; the end of every frame without a stop request.
void DrawHomeButtonMgr();
// True once the overlay's choice has served a stop request (where the end calls return: tests).
bool HomeButtonMgrEndedProgram();
void LockHomeButtonMgr(f32 seconds);
// 0 when no disc error is pending, else the disc check's code.
s32 GetHomeButtonMgrDiskError();
void KillHomeButtonMgr();
s32 SoundCallback(s32 event, s32 value);
// Moves the cursor with a classic controller's cross; 1 when it moved.
s32 calcDigitalCursorPos(u32 buttons, Vec2f& position);

// The ban icon as drawn this frame: screen corners, colour, depth and opacity.
struct HomeButtonBanQuad_Z {
    f32 x0, y0, x1, y1;
    f32 u0, v0, u1, v1;
    f32 color;  // every channel
    f32 depth;
    f32 opacity;
};
// False when the icon is not showing.
bool GetBanIconQuad(HomeButtonBanQuad_Z& quad);
// Draws the ban icon through the drawer set (SetHomeButtonBanDrawer; by default DrawBanIconGX);
// drawInfo is passed on.
void DrawBanIcon(void* drawInfo);
// Null restores the default drawer.
void SetHomeButtonBanDrawer(void (*draw)(const HomeButtonBanQuad_Z& quad, const u8* picture, void* drawInfo));
// The default drawer: the picture as a GX texture on one quad in 640 x 480 screen units, over
// everything drawn before it (HomeButtonMgrDraw_Z.cpp).
void DrawBanIconGX(const HomeButtonBanQuad_Z& quad, const u8* picture, void* drawInfo);
// The ban icon's picture: 56 x 56, 4 bytes a pixel (RGBA).
const u8* HomeButtonUnavailablePicture();

// The remotes as the menu loop reads them; the input binding implements it over the remote
// libraries. The default has no remote.
struct HomeButtonSample_Z {
    u32 hold = 0, trigger = 0;  // remote buttons (HBM_BUTTON_ bits)
    u32 devType = HBM_DEV_CORE;
    bool pointerValid = false;
    Vec2f pointer{0.0f, 0.0f};  // -1..1
    u32 classicHold = 0;        // the classic controller's cross bits
    Vec2f classicStick{0.0f, 0.0f};
};
class HomeButtonRemotes_Z {
public:
    virtual ~HomeButtonRemotes_Z() = default;
    // The remote's probe result (0 connected, negative errors; -1 no remote).
    virtual s32 Probe(s32) { return -1; }
    // Up to max samples, the newest first; the count read.
    virtual s32 Read(s32, HomeButtonSample_Z*, s32) { return 0; }
    virtual void EnablePointer(s32) {}
    virtual void MotorOff(s32) {}
    // Raises the eco flag of every input device.
    virtual void SetEco() {}
};
void SetHomeButtonRemotes(HomeButtonRemotes_Z* remotes);
