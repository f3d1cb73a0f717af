// The Home Button Menu's remotes over KPAD and WPAD.
#include "Engine/Wii/HomeButtonRemotes_Z.h"

#include "Platform/PAD/KPAD.h"
#include "Platform/PAD/WPAD.h"

namespace {
constexpr s32 kRemoteMaxSamples = 16;
}  // namespace

s32 HomeButtonKPADRemotes_Z::Probe(s32 channel) { return WPADProbe(channel, nullptr); }

s32 HomeButtonKPADRemotes_Z::Read(s32 channel, HomeButtonSample_Z* out, s32 max) {
    if (!out || max <= 0) return 0;
    KPADStatus samples[kRemoteMaxSamples];
    // Bounds both arrays: samples holds 16 records and out holds max.
    const s32 room = max < kRemoteMaxSamples ? max : kRemoteMaxSamples;
    s32 n = KPADRead(channel, samples, static_cast<u32>(room));
    if (n < 0) n = 0;
    if (n > room) n = room;
    // KPAD gives the oldest first; the menu wants the newest first.
    for (s32 i = 0; i < n; ++i) {
        // With n = 3, out[0] takes samples[2] and out[2] takes samples[0].
        const KPADStatus& s = samples[n - 1 - i];
        HomeButtonSample_Z& o = out[i];
        // Starts from the defaults, so nothing from the caller's earlier use of the record
        // remains.
        o = HomeButtonSample_Z{};
        o.hold = s.hold;
        o.trigger = s.trig;
        // Any device that is neither classic nor freestyle counts as the bare remote.
        o.devType = s.dev_type == WPAD_DEV_CLASSIC ? HBM_DEV_CLASSIC
                  : s.dev_type == WPAD_DEV_FREESTYLE ? HBM_DEV_FREESTYLE
                                                     : HBM_DEV_CORE;
        // Zero or a negative value means no valid pointing; the menu loop then leaves the cursor
        // where it was.
        o.pointerValid = s.dpd_valid_fg > 0;
        o.pointer = Vec2f(s.pos.x, s.pos.y);
    }
    return n;
}

void HomeButtonKPADRemotes_Z::EnablePointer(s32 channel) { KPADEnableDPD(channel); }

void HomeButtonKPADRemotes_Z::MotorOff(s32 channel) { WPADControlMotor(channel, WPAD_MOTOR_STOP); }
