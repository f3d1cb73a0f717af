// InputPlatForm_Z: the engine's input manager (Globals::InputMgr). It keeps one record per input
// device, the map of 96 virtual controls (each bound to up to two physical controls) and the
// action contexts: templates the game defines at start-up and live copies made for a device.
//
// The class is platform-neutral: the console subclass (RVInput_Z) reads the hardware by
// overriding the device operations; the versions here are the fallbacks.
//
// Indices coming from callers (control map entries, devices, templates, live contexts, action
// ids) are checked: writes out of range are ignored, lookups out of range answer a shared idle
// action, and an action whose device does not exist reads 0. Main thread only.
#pragma once

#include "Engine/Core/Name_Z.h"
#include "Engine/Includes/DynArray_Z.h"
#include "Engine/Includes/HoleArray_Z.h"
#include "Engine/Runtime/InputActionContext_Z.h"
#include "Engine/Runtime/InputDevice_Z.h"

// Physical control indices: the index of a name in InputButtonName.
enum InputButton_Z : s32 {
    INPUT_BTN_A = 0,
    INPUT_BTN_B,
    INPUT_BTN_C,
    INPUT_BTN_Z,
    INPUT_BTN_1,
    INPUT_BTN_2,
    INPUT_BTN_PLUS,
    INPUT_BTN_HOME,
    INPUT_BTN_MINUS,
    INPUT_BTN_LEFT,
    INPUT_BTN_RIGHT,
    INPUT_BTN_UP,
    INPUT_BTN_DOWN,
    INPUT_ANALOG_LEFT,
    INPUT_ANALOG_RIGHT,
    INPUT_ANALOG_UP,
    INPUT_ANALOG_DOWN,
    INPUT_ANALOG_RACC_X,
    INPUT_ANALOG_RACC_Y,
    INPUT_ANALOG_RACC_Z,
    INPUT_ANALOG_RPOINT_X,
    INPUT_ANALOG_RPOINT_Y,
    INPUT_ANALOG_RDIST,
    INPUT_ANALOG_LACC_X,
    INPUT_ANALOG_LACC_Y,
    INPUT_ANALOG_LACC_Z,
};

// The 26 physical control names, by physical control index.
extern const Name_Z InputButtonName[INPUT_NB_BUTTON_NAMES];

// One entry of the control map.
struct InputControlMap_Z {
    s32 First;   // physical control index, -1 none
    s32 Second;  // physical control index, -1 none
    bool Mode;
};

class InputPlatForm_Z {
public:
    InputPlatForm_Z() = default;
    virtual ~InputPlatForm_Z() = default;
    InputPlatForm_Z(const InputPlatForm_Z&) = delete;
    InputPlatForm_Z& operator=(const InputPlatForm_Z&) = delete;

    virtual bool Init();
    // Shrinks the devices, the control map and both context arrays to what is used.
    virtual void Minimize();
    virtual void Shut() {}
    // Appends a device record (status 1, eco flag set, all else 0); its index or -1.
    virtual s32 AddDevice();
    // On every device: clears the inputs and sets the eco flag; status unchanged.
    virtual void ResetPads();
    virtual void RemoveDevice(s32) {}
    // Updates the live contexts (the pause flag leaves only update-while-paused ones).
    virtual void UpdateInput(f32 dt);
    virtual bool IsButtonPressed(s32) { return false; }
    // True when the button mask of any device shares a bit with mask.
    virtual bool IsAnyButton(u32 mask);
    virtual void ChangeActionMapping(u32, void*, void*) {}
    // Binds map entry (0-95) to two physical controls by name (unknown names bind nothing).
    virtual void SetControl(s32 entry, const Name_Z& name1, const Name_Z& name2);
    virtual void SetControlMode(s32 entry, bool flag);
    virtual void EnableJoystick(s32) {}
    virtual void DisableJoystick(s32) {}
    virtual void EnableVibration(s32, bool) {}
    virtual void Vibration(s32, s32, s32) {}
    // device -1: every device.
    virtual void SetEcoMode(s32 device, bool flag);
    virtual s32 GetDeviceStatus(s32, s32) { return INPUT_DEVICE_MISSING; }
    virtual void GetPCStringFromInput(char*, s32, s32) {}
    // Fills the device's 96 control values from the map; raw leaves the sums unclamped.
    virtual void GetControls(s32 device, const void* channel, bool raw);
    // Value of one physical control; 0 in the generic class.
    virtual f32 GetControl(s32 device, s32 control, const void* channel, bool mode);

    // Action contexts.
    // A new template (lowest free slot); its index or -1. Its actions are added with AddAction.
    s32 AddContextTemplate(u32 actionIdBase, bool updateWhilePaused);
    InputActionContext_Z* GetContextTemplate(s32 index);
    // A new live context copied from the template for the device; its index, or -1 for a
    // template that does not exist.
    s32 SetActionContext(s32 templateIndex, s32 device);
    // Makes the live context the device's active one (previous, when a live context, is made
    // inactive); the live index, or -1 when it does not exist.
    s32 UseActionContext(s32 live, s32 previous, s32 device);
    void ReleaseActionContext(s32 live);
    InputActionContext_Z* GetLiveContext(s32 live);
    // The action of a live context; a shared idle action when either does not exist.
    InputAction_Z* GetInputAction(s32 live, u32 actionId);

    // Devices.
    s32 GetNbDevices() const { return m_Devices.GetSize(); }

    // Per pad, the button that acts as start: 2 or 4 ("SwapStartButton" swaps them).
    s32 StartButton[4] = {2, 2, 2, 2};
    // Null for an index that is no device.
    InputDevice_Z* GetDevice(s32 device);
    const InputDevice_Z* GetDevice(s32 device) const;
    // Control value of a map entry on a device; 0 when either does not exist.
    f32 GetControlValue(s32 device, s32 entry) const;
    bool IsControlAnalog(s32 device, s32 entry) const;
    const InputControlMap_Z* GetControlMap(s32 entry) const;

    bool Flag0 = false;
    bool Flag1 = false;
    bool Paused = false;

protected:
    DynArray_Z<InputDevice_Z, 1, 0, 0, 4> m_Devices;
    HoleArray_Z<InputActionContext_Z, 4> m_Templates;
    HoleArray_Z<InputActionContext_Z, 4> m_Live;
    DynArray_Z<InputControlMap_Z, 96, 0, 0, 4> m_ControlMap;
};
