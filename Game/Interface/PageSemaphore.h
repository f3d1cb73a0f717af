// PageSemaphore: the semaphore station's page and its pointer hit test. The station writes the
// wanted arm icons (items 1 and 2, hidden when null), the signal text (item 4), its remaining time
// and ready flag, and the world positions of up to eight keys; every draw resets the station's
// hovered key to -1 and sets it to the key within 0.06 of the pointer (the higher index winning),
// draws the signal where the station gives one, and the pointer's cursor: 32 pixels over a key,
// else 16, coloured for 0.25 s after a right or a wrong choice. Shown while a SEMAPHORE mission is
// active and loaded. Main thread only.
#pragma once

#include "Game/Interface/InterfacePage.h"

class SemaphoreHudStation;

constexpr s32 SEMAPHORE_NB_KEYS = 8;
constexpr f32 SEMAPHORE_HOVER_RANGE = 0.06f;
constexpr f32 SEMAPHORE_FLASH_TIME = 0.25f;

class PageSemaphore : public InterfacePage {
public:
    void InitPage(BaseInGameDatas_G* owner) override;
    void UpdatePage(f32 dt) override;
    void DrawInterfacePage(const Viewport_Z* vp, BaseInGameDatas_G* layer) override;
    bool NeedToBeDrawn() override;

    // The world position of key 0 to 7 (others are ignored).
    void SetKey3DMousePos(long key, const Vec3f& position);
    void SetWIICursorWrongChoice();
    void SetWIICursorCorrectChoice();
    // Counts the flash down; both flags drop at 0.
    void UpdateWIICursor(f32 dt);
    // The station's setters of the arm icons and the signal text (cut to its field).
    void SetArms(const Material_ZHdl& armA, const Material_ZHdl& armB);
    void SetSignalText(const char* text);

    // Kept for the station (not read by the page): its next signal and its remaining time.
    s32 NextSignalA = 0, NextSignalB = 0;
    f32 RemainingTime = 0.0f;
    char SignalText[32] = {};
    u8 Ready = 0;
    Vec3f Keys[SEMAPHORE_NB_KEYS];
    u8 WrongChoice = 0, RightChoice = 0;
    f32 CursorTimer = 0.0f;
    Material_ZHdl ArmA, ArmB;

private:
    // Step 3 of the draw: the signal icon and its text window around p (pixels).
    void DrawSignal(const Viewport_Z* vp, SemaphoreHudStation& station, f32 px, f32 py);
    void DrawCursor(const Viewport_Z* vp, SemaphoreHudStation& station, f32 x, f32 y, bool hovered);
};
