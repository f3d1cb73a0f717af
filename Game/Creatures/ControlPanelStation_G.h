// ControlPanelStation_G: what the control-panel states read and write of the control-panel heist
// mission (Mission_ControlPanel, Game/MiniGames): the row of positions the hero steps along, the
// position it stands at, and the switches it works. The mission decides everything else (which
// steps it asks for, what the switches do, success and failure).
//
// gControlPanelStation finds the running control-panel mission (the mission manager's
// IsMissionActive with the mission's type); the mission's folder installs it, tests install their
// own. With none installed no mission runs. Main thread only.
#pragma once

#include "Engine/Includes/Types_Z.h"
#include "Engine/Includes/Vec3f.h"

class Node_Z;

class ControlPanelStation_G {
public:
    virtual ~ControlPanelStation_G() = default;

    // The number of positions (half the number of the panel's switches).
    virtual s32 GetPositionCount() = 0;
    // The node the hero stands on at a position; null outside the row or when missing.
    virtual Node_Z* GetPositionNode(s32 position) = 0;
    // The horizontal velocity that covers the step from the current position to the target
    // position in duration seconds: (target - current) / duration, vertical 0. False, out
    // untouched, when a position is missing or the duration is not positive.
    virtual bool GetStrafSpeed(u8 target, f32 duration, Vec3f* out) = 0;
    // Works the left or right switch of the position (IT_Switch::SwitchAction on its agent).
    virtual void WorkSwitch(s32 position, bool right) = 0;

    // The position where the player stands; the strafe states change it by one when they end.
    u8 CurrentPanelIndex = 0;
    // Set by an action state when its switch has been worked.
    u8 PanelSwitchUsed = 0;
};

struct ControlPanelStationHook_G {
    // The running control-panel mission, or null.
    ControlPanelStation_G* (*Active)() = nullptr;
};

extern ControlPanelStationHook_G gControlPanelStation;
