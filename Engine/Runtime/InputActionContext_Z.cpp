// InputActionContext_Z: adding and finding actions, and copying a template.
#include "Engine/Runtime/InputActionContext_Z.h"

// Every caller shares this one object, so the reset wipes whatever an earlier caller wrote to it.
InputAction_Z* InputIdleAction() {
    static InputAction_Z idle;
    idle.Reset();
    return &idle;
}

s32 InputActionContext_Z::AddAction(s32 control) {
    InputAction_Z action;
    action.DeviceSlot = DeviceSlot;
    action.ControlIndex = control;
    const int index = Actions.Add(action);
    if (index < 0) return -1;
    // With a base of 0x20000, the fourth action has index 3 and gets id 0x20003.
    return static_cast<s32>(ActionIdBase + static_cast<u32>(index));
}

// Only the low 16 bits select the action, so 0x20003 reads index 3 whatever the context's own base
// is.
InputAction_Z* InputActionContext_Z::GetAction(u32 id) {
    const s32 index = static_cast<s32>(id & 0xFFFFu);
    if (index >= Actions.GetSize()) return InputIdleAction();
    return &Actions[index];
}

void InputActionContext_Z::CopyFrom(const InputActionContext_Z& other) {
    if (this == &other) return;
    DeviceSlot = other.DeviceSlot;
    UpdateWhilePaused = other.UpdateWhilePaused;
    Actions = other.Actions;
    Active = other.Active;
    ActionIdBase = other.ActionIdBase;
}
