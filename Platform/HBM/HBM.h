// HBM: our stand-in for the console's home-button overlay library.
//
// Three choices, left to right: back to the game, return to the console menu, reset. The remotes'
// cursor records (position in -1..1, buttons) move a focus; the pointer focuses the choice under it,
// the cross moves the focus, A (or the classic controller's a) takes the focused choice and HOME
// goes back to the game. After a choice the overlay fades to black and HBMCalc then answers the
// choice; HBMStartBlackOut fades out and ends with the reset choice. HBMCalc answers
// HBM_SELECT_NULL (-1) while the overlay is open.
//
// The overlay's data files are taken as the set-up record gives them and not parsed. Drawing goes
// through the painter the host sets (HBMHostSetPainter, Platform/HBM/HBMHost.h); with none, HBMDraw
// draws nothing. Once per HBMCalc the host's pump runs (window, input, audio). Main thread only.
#pragma once

#include <cstdint>

constexpr int32_t HBM_SELECT_NULL = -1;
constexpr int32_t HBM_SELECT_BACK = 0;   // back to the game
constexpr int32_t HBM_SELECT_MENU = 1;   // return to the console menu
constexpr int32_t HBM_SELECT_RESET = 2;  // reset

// Remote buttons of a cursor record (hold and trigger words).
constexpr uint32_t HBM_BUTTON_LEFT = 0x0001;
constexpr uint32_t HBM_BUTTON_RIGHT = 0x0002;
constexpr uint32_t HBM_BUTTON_DOWN = 0x0004;
constexpr uint32_t HBM_BUTTON_UP = 0x0008;
constexpr uint32_t HBM_BUTTON_B = 0x0400;
constexpr uint32_t HBM_BUTTON_A = 0x0800;
constexpr uint32_t HBM_BUTTON_HOME = 0x8000;

// Device types of a cursor record.
constexpr uint32_t HBM_DEV_CORE = 0;
constexpr uint32_t HBM_DEV_FREESTYLE = 1;
constexpr uint32_t HBM_DEV_CLASSIC = 2;

using HBMSoundCallback = int32_t (*)(int32_t event, int32_t value);

struct HBMVec2 {
    float x, y;
};

// The library's set-up record.
struct HBMDataInfo {
    void* layoutBuf;
    void* spkSeBuf;
    void* msgBuf;
    void* configBuf;
    void* mem;
    HBMSoundCallback soundCallback;
    int32_t backFlag;
    int32_t region;
    int32_t cursor;
    int32_t messageFlag;
    uint32_t configBufSize;
    uint32_t memSize;
    float frameDelta;
    HBMVec2 adjust;
    void* allocator;
};

// One remote's cursor record for HBMCalc: whether it gave samples this frame, the newest sample's
// buttons (held and newly pressed), the cursor position (-1..1, +y down) and the device type.
struct HBMKPadData {
    bool hasSamples;
    uint32_t hold;
    uint32_t trigger;
    HBMVec2 pos;
    uint32_t useDevType;
};

// Sound events given to the set-up record's callback.
constexpr int32_t HBM_SOUND_FOCUS = 1;
constexpr int32_t HBM_SOUND_SELECT = 2;

void HBMCreate(const HBMDataInfo* info);
void HBMDelete();
// Opens the overlay: the focus on "back", no choice, no black-out.
void HBMInit();
// Wide-screen layout (16:9).
void HBMSetAdjustFlag(bool wide);
void HBMCreateMemorySound(const void* soundData, void* memory, uint32_t memorySize);
void HBMDeleteSound();
void HBMUpdateSound();
void HBMStartBlackOut();
// One overlay frame over the four remotes' records; -1 while open, then the choice.
int32_t HBMCalc(const HBMKPadData pads[4]);
void HBMDraw();
