// Mission_PushLift: the press rules: the window of presses, the rate against the stage's target,
// the times held and the three stages.
#include "Game/Missions/Mission_PushLift.h"

void Mission_PushLift::SetStage(s32 n) {
    if (n < 0) n = 0;
    if (n > 2) n = 2;
    TargetRate = PUSHLIFT_STAGES[n].TargetRate;
    RequiredTime = PUSHLIFT_STAGES[n].RequiredTime;
    Window = PUSHLIFT_STAGES[n].Window;
}

void Mission_PushLift::ResetProgress() {
    Stage1Done = Stage2Done = Finished = false;
    ResetRequested = false;
    SetStage(0);
}

bool Mission_PushLift::StepPresses(f32 dt, bool pushing, bool pressed) {
    // 1. The presses older than the window go (they are in time order: the oldest first).
    const f32 oldest = RunningTime - Window;
    s32 keep = 0;
    while (keep < Presses.GetSize() && Presses[keep] < oldest) ++keep;
    if (keep > 0) {
        const s32 left = Presses.GetSize() - keep;
        for (s32 i = 0; i < left; ++i) Presses[i] = Presses[i + keep];
        Presses.SetSize(left, true);
    }
    // 2. A requested reset: back to the first stage.
    if (ResetRequested) {
        ResetProgress();
        Presses.Empty();
    }
    // 3. Presses made outside the pushing state are forgotten.
    if (!pushing) {
        Presses.Empty();
        return false;
    }
    // 4. A new press (the array's room is reserved at the start; a press past it is not counted).
    if (pressed && Presses.GetSize() < PUSHLIFT_PRESS_ROOM) Presses.Add(RunningTime);
    // 5. The rate and the times held.
    const f32 asked = Window * TargetRate;
    Rate = asked > 0.0f ? static_cast<f32>(Presses.GetSize()) / asked : 1.0f;
    if (Rate >= 1.0f) {
        Rate = 1.0f;
        FullTime += dt;
    } else {
        FullTime = 0.0f;
    }
    if (Rate == 0.0f)
        IdleTime += dt;
    else
        IdleTime = 0.0f;
    // 6. The stages.
    bool done = false;
    if (FullTime > RequiredTime) {
        if (!Stage1Done) {
            Stage1Done = true;
            SetStage(1);
            Presses.Empty();
        } else if (!Stage2Done) {
            Stage2Done = true;
            SetStage(2);
            Presses.Empty();
        } else if (!Finished) {
            Finished = true;
            done = true;
        }
        FullTime = 0.0f;
    }
    // 7. After the first stage, a second without a press sends the lift back.
    ResetRequested = Stage1Done && IdleTime > PUSHLIFT_IDLE_RESET;
    return done;
}
