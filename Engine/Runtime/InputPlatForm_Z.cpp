// InputPlatForm_Z: devices, the control map and the generic device operations.
#include "Engine/Runtime/InputPlatForm_Z.h"

#include <cstring>

// Turns physical controls into the virtual control values that actions read. A name's position in
// this table is its physical control index, so the order must match InputButton_Z. SetControl
// stores such indices in the map, GetControls sums the bound controls into a device record, and
// GetControlValue reads that record. Init has to run before any binding, because it resets the
// whole map.
const Name_Z InputButtonName[INPUT_NB_BUTTON_NAMES] = {
    "A",           "B",           "C",               "Z",               "1",
    "2",           "PLUS",        "HOME",            "MINUS",           "LEFT",
    "RIGHT",       "UP",          "DOWN",            "ANALOG_LEFT",     "ANALOG_RIGHT",
    "ANALOG_UP",   "ANALOG_DOWN", "ANALOG_RACC_X",   "ANALOG_RACC_Y",   "ANALOG_RACC_Z",
    "ANALOG_RPOINT_X", "ANALOG_RPOINT_Y", "ANALOG_RDIST", "ANALOG_LACC_X", "ANALOG_LACC_Y",
    "ANALOG_LACC_Z",
};

// Status and DeviceCode are left alone, so a connected device stays connected after a clear.
void InputDevice_Z::ClearInputs() {
    memset(Pad, 0, sizeof Pad);
    memset(Raw, 0, sizeof Raw);
    memset(Axes, 0, sizeof Axes);
    ButtonMask = 0;
    for (InputControlValue_Z& c : Controls) c = InputControlValue_Z{0.0f, false};
    Eco = true;
}

bool InputPlatForm_Z::Init() {
    Flag0 = false;
    Flag1 = true;
    Paused = false;
    m_ControlMap.SetSize(INPUT_NB_CONTROLS, false);
    // Unbound has to be -1, since 0 is the index of "A".
    for (int i = 0; i < m_ControlMap.GetSize(); ++i) m_ControlMap[i] = InputControlMap_Z{-1, -1, false};
    return true;
}

void InputPlatForm_Z::Minimize() {
    m_Devices.Minimize();
    m_ControlMap.Minimize();
    m_Templates.Minimize();
    m_Live.Minimize();
}

s32 InputPlatForm_Z::AddDevice() {
    InputDevice_Z d;
    memset(&d, 0, sizeof d);
    // The zero fill would read as INPUT_DEVICE_OK, so the status is set to missing until the
    // platform reports otherwise.
    d.Status = INPUT_DEVICE_MISSING;
    d.Eco = true;
    return m_Devices.Add(d);
}

void InputPlatForm_Z::ResetPads() {
    for (int i = 0; i < m_Devices.GetSize(); ++i) m_Devices[i].ClearInputs();
}

// The status is not looked at, so a mask left in a disconnected device's record still counts. A
// mask of 0 gives false.
bool InputPlatForm_Z::IsAnyButton(u32 mask) {
    for (int i = 0; i < m_Devices.GetSize(); ++i)
        if (m_Devices[i].ButtonMask & mask) return true;
    return false;
}

namespace {
s32 FindButtonName(const Name_Z& name) {
    for (s32 i = 0; i < INPUT_NB_BUTTON_NAMES; ++i)
        if (InputButtonName[i] == name) return i;
    return -1;
}
}  // namespace

// An unknown name stores -1, which also serves to unbind that half of the entry. The entry's Mode
// is kept.
void InputPlatForm_Z::SetControl(s32 entry, const Name_Z& name1, const Name_Z& name2) {
    if (entry < 0 || entry >= m_ControlMap.GetSize()) return;
    m_ControlMap[entry].First = FindButtonName(name1);
    m_ControlMap[entry].Second = FindButtonName(name2);
}

void InputPlatForm_Z::SetControlMode(s32 entry, bool flag) {
    if (entry < 0 || entry >= m_ControlMap.GetSize()) return;
    m_ControlMap[entry].Mode = flag;
}

// The setting lasts until ClearInputs, which sets the flag again; ResetPads does so on each
// device.
void InputPlatForm_Z::SetEcoMode(s32 device, bool flag) {
    if (device == -1) {
        for (int i = 0; i < m_Devices.GetSize(); ++i) m_Devices[i].Eco = flag;
        return;
    }
    if (InputDevice_Z* d = GetDevice(device)) d->Eco = flag;
}

void InputPlatForm_Z::GetControls(s32 device, const void* channel, bool raw) {
    InputDevice_Z* d = GetDevice(device);
    if (!d) return;
    // The smaller of the two sizes is used, because i indexes both the map and the fixed Controls
    // array.
    const s32 n = m_ControlMap.GetSize() < INPUT_NB_CONTROLS ? m_ControlMap.GetSize() : INPUT_NB_CONTROLS;
    for (s32 i = 0; i < n; ++i) {
        const InputControlMap_Z& e = m_ControlMap[i];
        f32 v = 0.0f;
        // Two bound controls add up: 0.8 and 0.7 give 1.5, stored as 1.0 unless raw is set, while
        // -1 and 1 cancel out to 0.
        if (e.First != -1) v += GetControl(device, e.First, channel, e.Mode);
        if (e.Second != -1) v += GetControl(device, e.Second, channel, e.Mode);
        if (!raw) v = v < -1.0f ? -1.0f : (v > 1.0f ? 1.0f : v);
        // Only the value is written; the Analog flag keeps what it had.
        d->Controls[i].Value = v;
    }
}

// With this fallback the bound entries sum to 0; a subclass supplies real readings by overriding
// it, and GetControls picks that up through the virtual call.
f32 InputPlatForm_Z::GetControl(s32, s32, const void*, bool) { return 0.0f; }

InputDevice_Z* InputPlatForm_Z::GetDevice(s32 device) {
    if (device < 0 || device >= m_Devices.GetSize()) return nullptr;
    return &m_Devices[device];
}

const InputDevice_Z* InputPlatForm_Z::GetDevice(s32 device) const {
    if (device < 0 || device >= m_Devices.GetSize()) return nullptr;
    return &m_Devices[device];
}

f32 InputPlatForm_Z::GetControlValue(s32 device, s32 entry) const {
    const InputDevice_Z* d = GetDevice(device);
    // The entry is checked against the size of Controls, not that of the map, since the device
    // array is what gets indexed.
    if (!d || entry < 0 || entry >= INPUT_NB_CONTROLS) return 0.0f;
    return d->Controls[entry].Value;
}

bool InputPlatForm_Z::IsControlAnalog(s32 device, s32 entry) const {
    const InputDevice_Z* d = GetDevice(device);
    if (!d || entry < 0 || entry >= INPUT_NB_CONTROLS) return false;
    return d->Controls[entry].Analog;
}

const InputControlMap_Z* InputPlatForm_Z::GetControlMap(s32 entry) const {
    if (entry < 0 || entry >= m_ControlMap.GetSize()) return nullptr;
    return &m_ControlMap[entry];
}
