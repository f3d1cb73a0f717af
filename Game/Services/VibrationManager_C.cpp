// VibrationManager_C: the curves, the pool of running rumbles and their frame.
#include "Game/Services/VibrationManager_C.h"

#include "Engine/Core/Globals_Z.h"
#include "Engine/Runtime/InputDevice_Z.h"
#include "Engine/Runtime/InputPlatForm_Z.h"

namespace {
// Plays timed rumble curves on the remotes. A constant table is expanded into curve objects; a
// play request that passes its checks takes a pool slot that refers to its curve by index; the
// frame update then advances each slot, samples the curve and sends strength and flag to the
// motor. A play request does not start the motor itself, the next update does. The curves must be
// built first, since an index without a curve is refused.
struct VibrationFlagKey {
    f32 Time;
    bool On;
};
struct VibrationStrengthKey {
    f32 Time, Value;
};
struct VibrationCurveRow {
    bool Loop;
    s32 NbFlags;
    VibrationFlagKey Flags[3];
    s32 NbStrengths;
    VibrationStrengthKey Strengths[6];
};
// The four curves, keys in the order they are added.
const VibrationCurveRow kVibrationCurves[VibrationManager_C::NbCurves] = {
    {true, 0, {}, 3, {{0.0f, 10.0f}, {1.0f, 2.0f}, {2.0f, 10.0f}}},
    {false, 2, {{0.0f, true}, {0.2f, false}}, 2, {{0.0f, 0.0f}, {0.2f, 32.0f}}},
    {false, 2, {{0.0f, true}, {0.4f, false}}, 3, {{0.0f, 200.0f}, {0.25f, 200.0f}, {0.3f, 0.0f}}},
    {false, 3, {{0.0f, true}, {0.6f, true}, {1.0f, true}}, 6,
     {{0.0f, 255.0f}, {0.3f, 255.0f}, {0.5f, 0.0f}, {0.6f, 32.0f}, {0.8f, 255.0f}, {1.2f, 255.0f}}},
};
}  // namespace

// Looks at the last key of each track only, so keys must be added in time order. Curve 2 has its
// last strength key at 0.3 and its last flag key at 0.4, so it lasts 0.4 s.
f32 VibrationAnim_C::GetMaxTime() const {
    f32 t = 0.0f;
    if (FlagKeys.GetSize() > 0) t = FlagKeys[FlagKeys.GetSize() - 1].Time;
    if (Strength.GetNbKeys() > 0) {
        const f32 s = Strength.GetKey(Strength.GetNbKeys() - 1).Time;
        if (s > t) t = s;
    }
    return t;
}

void VibrationAnim_C::GetLowValue(f32 t, bool& on) const {
    const s32 n = FlagKeys.GetSize();
    if (n == 0) return;
    s32 k = 0;
    // With keys in time order the last match wins: for curve 3 at 0.7 s the keys at 0.0 and 0.6
    // match, and k ends at 1.
    for (s32 i = 0; i < n; ++i)
        if (FlagKeys[i].Time <= t) k = i;
    on = FlagKeys[k].Value != 0;
}

VibrationManager_C::~VibrationManager_C() {
    for (s32 i = 0; i < Anims.GetSize(); ++i) Anims[i].Flush();
    Anims.Flush();
}

void VibrationManager_C::Init() {
    Manipulator_Z::Init();
    CreateVibrationKeyframers();
    Activate();
    Enabled = true;
    PlayBlockTime = 0.0f;
    SetGroup(0);
}

void VibrationManager_C::CreateVibrationKeyframers() {
    for (s32 i = 0; i < Anims.GetSize(); ++i) Anims[i].Flush();
    Anims.Flush();
    for (const VibrationCurveRow& row : kVibrationCurves) {
        const s32 at = Anims.Add();
        // A failed add leaves the list short; GetAnim then answers null for the missing indices
        // and PlayOnPad refuses them.
        if (at < 0) return;
        VibrationAnim_C& a = Anims[at];
        a.Loop = row.Loop;
        for (s32 k = 0; k < row.NbFlags; ++k) a.FlagKeys.Add(KeyFlag_Z{row.Flags[k].Time, row.Flags[k].On ? 1u : 0u});
        // Interpolated, not stepped: the flag word stays clear of the hold bit.
        a.Strength.Flags = 0;
        for (s32 k = 0; k < row.NbStrengths; ++k) a.Strength.AddKey(KeyFloatLinear_Z{row.Strengths[k].Time, row.Strengths[k].Value});
    }
}

void VibrationManager_C::Reset() {
    // Must come before the last line: it sets a block time of 1.0, which that line clears again.
    StopAllVibrations();
    Activate();
    PlayBlockTime = 0.0f;
}

void VibrationManager_C::MotorOff(s32 pad) {
    if (gGlobals.InputMgr) gGlobals.InputMgr->Vibration(pad, 0, 0);
}

void VibrationManager_C::StopAll() {
    // The walk goes on from the slot just emptied, which relies on Remove leaving the other slots
    // in place.
    for (s32 s = Vibrations.FindFirst(); s >= 0; s = Vibrations.FindNext(s)) {
        MotorOff(Vibrations[s].Pad);
        Vibrations.Remove(s);
    }
}

void VibrationManager_C::StopAllVibrations() {
    PlayBlockTime = 1.0f;
    StopAll();
}

void VibrationManager_C::ActionOnDeactivate() { StopAll(); }

bool VibrationManager_C::StopVibrationOnPad(s32 pad) {
    for (s32 s = Vibrations.FindFirst(); s >= 0; s = Vibrations.FindNext(s)) {
        if (Vibrations[s].Pad != pad) continue;
        MotorOff(pad);
        Vibrations.Remove(s);
        return true;
    }
    return false;
}

bool VibrationManager_C::PlayOnPad(s32 pad, s32 id, u8 priority) {
    if (PlayBlockTime > BlockThreshold || !Enabled || LastFadeFactor() < FadeThreshold) return false;
    InputPlatForm_Z* input = gGlobals.InputMgr;
    if (!input || pad < 0 || pad >= input->GetNbDevices()) return false;
    if (input->GetDeviceStatus(pad, 1) == INPUT_DEVICE_MISSING) return false;
    const VibrationAnim_C* anim = GetAnim(id);
    if (!anim) return false;
    for (s32 s = Vibrations.FindFirst(); s >= 0; s = Vibrations.FindNext(s)) {
        if (Vibrations[s].Pad != pad) continue;
        // An equal priority replaces the running rumble; a lower one is refused before the motor
        // or the pool is touched.
        if (priority < Vibrations[s].Priority) return false;
        MotorOff(pad);
        Vibrations.Remove(s);
        break;
    }
    const s32 slot = Vibrations.Add(PlayerVibration_C{});
    if (slot < 0) return false;
    Vibrations[slot].Start(pad, id, priority, anim->GetMaxTime(), anim->Loop);
    return true;
}

void VibrationManager_C::Update(f32 dt) {
    if (PlayBlockTime > 0.0f) {
        PlayBlockTime -= dt;
        if (PlayBlockTime < 0.0f) PlayBlockTime = 0.0f;
    }
    InputPlatForm_Z* input = gGlobals.InputMgr;
    for (s32 s = Vibrations.FindFirst(); s >= 0; s = Vibrations.FindNext(s)) {
        PlayerVibration_C& v = Vibrations[s];
        v.Elapsed += dt;
        // The excess is carried over, which keeps the loop's pace: on the 2.0 s curve, 1.99 plus a
        // frame of 0.03 goes on at 0.02.
        if (v.Loop && v.Elapsed >= v.MaxTime) v.Elapsed -= v.MaxTime;
        // Tested before sampling, so the off key of curve 1 at 0.2 s is never read: MotorOff ends
        // the rumble there.
        if (v.Elapsed >= v.MaxTime) {
            if (v.Pad >= 0) MotorOff(v.Pad);
            Vibrations.Remove(s);
            continue;
        }
        if (v.Pad < 0) {
            Vibrations.Remove(s);
            continue;
        }
        f32 strength = 0.0f;
        bool on = false;
        if (const VibrationAnim_C* anim = GetAnim(v.AnimId)) {
            // Curve 1 climbs from 0 to 32 over 0.2 s, so at 0.05 s the strength is about 8, and
            // its flag key at 0.0 gives on.
            anim->Strength.GetValue(v.Elapsed, strength);
            anim->GetLowValue(v.Elapsed, on);
        }
        // Truncated toward zero, kept to its low 8 bits.
        const u8 level = static_cast<u8>(static_cast<s32>(strength));
        if (input) input->Vibration(v.Pad, level, on ? 1 : 0);
    }
}
