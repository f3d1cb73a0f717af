// SelfRunning_Z: the modes and the frame's recording or playing step.
#include "Engine/Agents/SelfRunning_Z.h"

SelfRunning_Z::~SelfRunning_Z() { Keys.Flush(); }

void SelfRunning_Z::Reset() { CurMode = MODE_IDLE; }

bool SelfRunning_Z::SetMode(u8 mode) {
    if (mode > MODE_RECORDING) return false;
    CurMode = mode;
    return true;
}

void SelfRunning_Z::Update(f32) {
    switch (CurMode) {
    case MODE_RECORDING: {
        // Out of memory the frame's key is left out.
        Keys.Add(SelfRunningKey{GetTime()});
        break;
    }
    case MODE_PLAYING:
        ++PlayIndex;
        if (PlayIndex >= Keys.GetSize()) {
            PlayIndex = 0;
            SetTime(0.0f);
        }
        break;
    default:
        break;
    }
}
