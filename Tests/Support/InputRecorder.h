// An input manager for tests of the game's remote services: device records the test fills, a
// status that reads the record (or what the test set for a pad and kind), and every motor call
// recorded in order.
#pragma once

#include <cstring>
#include <tuple>
#include <vector>

#include "Engine/Runtime/InputPlatForm_Z.h"

struct InputRecorder : InputPlatForm_Z {
    using Motor = std::tuple<s32, s32, s32>;  // pad, strength, on
    explicit InputRecorder(s32 devices = 4) {
        for (s32 i = 0; i < devices; ++i) AddDevice();
        for (auto& row : KindStatus)
            for (s32& s : row) s = -1;
    }
    // A readable remote (kind 4), an absent one (status 1, kind 4) or one without its nunchuk
    // (status 1, kind 5); its inputs cleared.
    void Connect(s32 pad) { Set(pad, INPUT_DEVICE_OK, 4); }
    void Unplug(s32 pad) { Set(pad, INPUT_DEVICE_MISSING, 4); }
    void NoNunchuk(s32 pad) { Set(pad, INPUT_DEVICE_MISSING, 5); }
    void Set(s32 pad, s32 status, u32 kind) {
        InputDevice_Z* d = GetDevice(pad);
        if (!d) return;
        std::memset(d->Pad, 0, sizeof d->Pad);
        std::memset(d->Axes, 0, sizeof d->Axes);
        d->ButtonMask = 0;
        d->Status = status;
        d->DeviceCode = kind;
    }
    s32 GetDeviceStatus(s32 pad, s32 kind) override {
        if (pad >= 0 && pad < 4 && kind >= 0 && kind < 3 && KindStatus[pad][kind] >= 0) return KindStatus[pad][kind];
        const InputDevice_Z* d = GetDevice(pad);
        return d ? d->Status : INPUT_DEVICE_MISSING;
    }
    void Vibration(s32 pad, s32 strength, s32 on) override { Motors.emplace_back(pad, strength, on); }

    // A status by pad and kind that overrides the record's (-1: the record's).
    s32 KindStatus[4][3];
    std::vector<Motor> Motors;
};
