// What the heist station pages of the per-player HUD read of their station, and what the semaphore
// page writes back (its pointer hit test). A station mission derives from its interface and answers
// what it keeps; every answer has a neutral default, so a station that keeps nothing of one shows
// nothing of it. The HUD finds the active station of each kind and hands the page this view
// (InGamePlayer_G::HudSemaphore, HudShootTarget, HudControlPanel). Main thread only.
#pragma once

#include "Engine/Includes/Types_Z.h"
#include "Engine/Core/BaseObject_Z.h"

// The semaphore station: its pointer, its materials, the key of its current signal, and the key
// the pointer was over at the last draw.
class SemaphoreHudStation {
public:
    virtual ~SemaphoreHudStation() = default;
    // -1 once the station's sequences are loaded.
    virtual s32 GetPreloadWait() { return -1; }
    // The pointer in screen units (0 to 1 on screen).
    virtual void GetPointer(f32& x, f32& y) { x = y = -1.0f; }
    // The key of the signal to give; false: the station gives no signal position.
    virtual bool GetSignalKey(s32& key) {
        key = -1;
        return false;
    }
    virtual Material_ZHdl GetSignalMaterial() { return Material_ZHdl(); }
    virtual Material_ZHdl GetCursorMaterial() { return Material_ZHdl(); }
    // Written by every draw of the page: -1, then the key under the pointer.
    virtual void SetHoveredKey(s32 key) { HoveredKey = key; }
    s32 HoveredKey = -1;
};

// The shooting station: the five target kinds, the current target and its frame and done marks.
class ShootTargetHudStation {
public:
    virtual ~ShootTargetHudStation() = default;
    // The material of target i (0 to 4); null for none.
    virtual Material_ZHdl GetListTargetMatByIndex(u8 i) {
        (void)i;
        return Material_ZHdl();
    }
    // The current target, counted from 1.
    virtual s32 GetTargetNumber() { return 0; }
    virtual Material_ZHdl GetFrameMaterial() { return Material_ZHdl(); }
    virtual Material_ZHdl GetDoneMaterial() { return Material_ZHdl(); }
};

// The control-panel station: its switches and its score.
class ControlPanelHudStation {
public:
    virtual ~ControlPanelHudStation() = default;
    // The panel is switched on (the station is ready).
    virtual bool IsPanelOn() { return false; }
    virtual s32 GetNbSwitches() { return 0; }
    virtual bool IsSwitchOn(s32 k) {
        (void)k;
        return false;
    }
    virtual Material_ZHdl GetSwitchOnMaterial() { return Material_ZHdl(); }
    virtual Material_ZHdl GetSwitchOffMaterial() { return Material_ZHdl(); }
    virtual s32 GetScore() { return 0; }
    virtual s32 GetTargetScore() { return 0; }
};

// The wire-connect station: each button's wanted action (-1 none, 0 MINIGAME_0, 1 MINIGAME_1), the
// button to press next, the pointer and its icons; the page writes the button under the pointer.
class WireConnectHudStation {
public:
    virtual ~WireConnectHudStation() = default;
    virtual s32 GetWantedAction(s32 button) {
        (void)button;
        return -1;
    }
    virtual s32 GetExpectedButton() { return -1; }
    virtual void GetPointer(f32& x, f32& y) { x = y = -1.0f; }
    virtual Material_ZHdl GetCursorMaterial() { return Material_ZHdl(); }
    virtual Material_ZHdl GetExpectedMaterial() { return Material_ZHdl(); }
    // Written by every draw of the page: -1, then the button under the pointer.
    virtual void SetHoveredButton(s32 button) { (void)button; }
};
