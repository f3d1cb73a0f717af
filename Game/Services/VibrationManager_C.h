// VibrationManager_C: the rumble of the players' remotes. It holds four rumble curves built in code
// (VibrationAnim_C) and a pool of running rumbles (PlayerVibration_C), at most one per remote;
// every frame it moves each rumble along its curve and drives the remote's motor through the input
// manager (InputPlatForm_Z::Vibration, strength 0-255 and an on flag), and switches the motor off
// when the curve ends.
//
// One instance, made by the script manager at start-up and reached through it (PlayVibration,
// StopVibration, StopAllVibrations, ActivateVibrations, DeactivateVibrations). Group 0: it runs while
// the game is paused too. Rumble identifiers outside the curves are refused. The pool keeps its
// slots: steady play allocates nothing. Play with a player handle and the fade factor it checks are
// defined in Game/Framework/VibrationManagerFramework_C.cpp. Main thread only.
#pragma once

#include "Engine/Anim/Keyframer_Z.h"
#include "Engine/Includes/DynArray_Z.h"
#include "Engine/Includes/HoleArray_Z.h"
#include "Engine/Runtime/Manipulator_Z.h"

class Player_GHdl;

// One rumble curve: the motor's on flag as step keys and the strength (0-255) as linear keys.
class VibrationAnim_C {
public:
    RAW_MOVABLE_Z;
    VibrationAnim_C() = default;
    VibrationAnim_C(const VibrationAnim_C&) = delete;
    VibrationAnim_C& operator=(const VibrationAnim_C&) = delete;
    ~VibrationAnim_C() { Flush(); }

    // The curve's length: the later of the last flag key's and the last strength key's time.
    f32 GetMaxTime() const;
    // The flag of the last key at or before t (the first key's before every key); on is left as it
    // is when there is no flag key.
    void GetLowValue(f32 t, bool& on) const;
    void Flush() {
        FlagKeys.Flush();
        Strength.Flush();
    }

    DynArray_Z<KeyFlag_Z, 16, 0, 0, 4> FlagKeys;
    KeyframerFloatLinear_Z Strength;
    bool Loop = false;
};

// One running rumble.
class PlayerVibration_C {
public:
    void Start(s32 pad, s32 animId, u8 priority, f32 maxTime, bool loop) {
        Pad = pad;
        AnimId = animId;
        Elapsed = 0.0f;
        MaxTime = maxTime;
        Priority = priority;
        Loop = loop;
    }

    s32 Pad = -1;       // the remote channel that rumbles
    s32 AnimId = -1;    // its curve
    f32 Elapsed = 0.0f; // seconds since the start
    f32 MaxTime = 0.0f; // the curve's length
    u8 Priority = 0;
    bool Loop = false;
};

class VibrationManager_C : public Manipulator_Z {
public:
    // The curves: 0 a slow loop (never asked for), 1 the shortest, 2 and 3.
    static constexpr s32 NbCurves = 4;
    // While the block time is above this, Play refuses.
    static constexpr f32 BlockThreshold = 0.1f;
    // A fade factor below this (or none yet: -1) refuses Play.
    static constexpr f32 FadeThreshold = 0.95f;

    static BaseObject_Z* NewObject() { return new VibrationManager_C; }
    ~VibrationManager_C() override;
    // Builds the curves, activates, enables; group 0.
    void Init() override;
    // Stops every rumble, activates; no block time.
    void Reset() override;
    // Every rumble stops (the block time is left as it is).
    void ActionOnDeactivate() override;
    void Update(f32 dt) override;

    // A curve on the player's remote; false when refused.
    bool Play(const Player_GHdl& player, s32 id, u8 priority);
    // A curve on a remote channel; false when refused (blocked, disabled, during a fade, an absent
    // remote, an unknown curve, a running rumble of higher priority on that remote).
    bool PlayOnPad(s32 pad, s32 id, u8 priority);
    // The first rumble of the player's remote (of the channel) stops; false when there is none.
    bool StopVibration(const Player_GHdl& player);
    bool StopVibrationOnPad(s32 pad);
    // Every rumble stops and Play refuses for the next 0.9 s of active updates.
    void StopAllVibrations();

    void CreateVibrationKeyframers();
    const VibrationAnim_C* GetAnim(s32 id) const { return id >= 0 && id < Anims.GetSize() ? &Anims[id] : nullptr; }
    s32 GetNbRunning() const { return Vibrations.GetNbElements(); }

    HoleArray_Z<PlayerVibration_C, 16> Vibrations;
    bool Enabled = false;
    f32 PlayBlockTime = 0.0f;
    DynArray_Z<VibrationAnim_C, 16, 1, 1, 4> Anims;

private:
    // The game manager's last screen-fade factor (-1 before the first fade).
    static f32 LastFadeFactor();
    static void MotorOff(s32 pad);
    void StopAll();
};
