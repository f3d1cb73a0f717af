// InputActionContext_Z: a set of actions bound to one device. The game defines templates at
// start-up; live contexts are copies of a template made for a device.
#pragma once

#include "Engine/Includes/DynArray_Z.h"
#include "Engine/Runtime/InputAction_Z.h"

class InputActionContext_Z {
public:
    RAW_MOVABLE_Z;

    // Appends a reset action on this context's device reading the control map entry; its id
    // (the id base plus its index), or -1 when out of memory.
    s32 AddAction(s32 control);
    // The action at index id AND 65,535; a shared idle action when there is none (never null).
    InputAction_Z* GetAction(u32 id);
    s32 GetNbActions() const { return Actions.GetSize(); }
    // Field-by-field copy of another context, actions included.
    void CopyFrom(const InputActionContext_Z& other);

    s32 DeviceSlot = -1;
    bool UpdateWhilePaused = false;
    DynArray_Z<InputAction_Z, 8, 0, 1, 4> Actions;
    bool Active = false;
    u32 ActionIdBase = 0;  // the game sets it to the template's index shifted left by 16
};

// The action handed out for an id or context that does not exist: idle, reset at each hand-out.
InputAction_Z* InputIdleAction();
