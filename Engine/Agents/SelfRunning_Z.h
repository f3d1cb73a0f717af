// SelfRunning_Z: a self-running recorder. While recording it appends one time-stamped key per
// frame; while playing it steps through its keys one per frame and starts again from the first
// key (the heartbeat time back at 0.0) when it passes the last.
//
// A manipulator of no particular group: the caller sets the mode (SetMode) and activates it.
// A key holds only its time. Main thread only.
#pragma once

#include "Engine/Includes/DynArray_Z.h"
#include "Engine/Runtime/Manipulator_Z.h"

// One key: the heartbeat time at which it was recorded (seconds).
struct SelfRunningKey {
    f32 Time;
};

class SelfRunning_Z : public Manipulator_Z {
public:
    enum Mode : u8 {
        MODE_IDLE = 0,
        MODE_PLAYING = 1,
        MODE_RECORDING = 2,
    };
    using KeyArray = DynArray_Z<SelfRunningKey, 64, 1, 1, 4>;

    SelfRunning_Z() = default;
    ~SelfRunning_Z() override;
    static BaseObject_Z* NewObject() { return new SelfRunning_Z; }

    // Back to idle; the keys stay.
    void Reset() override;
    // Recording: appends a key at the heartbeat time. Playing: the next key; past the last, the
    // play index and the heartbeat time return to 0. Idle: nothing.
    void Update(f32 dt) override;

    // Sets the mode (idle, playing or recording); false, with the mode unchanged, for another
    // value.
    bool SetMode(u8 mode);
    u8 GetMode() const { return CurMode; }
    s32 GetPlayIndex() const { return PlayIndex; }
    const KeyArray& GetKeys() const { return Keys; }

protected:
    u8 CurMode = MODE_IDLE;
    KeyArray Keys;
    s32 PlayIndex = 0;
};
