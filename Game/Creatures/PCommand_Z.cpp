// PCommand_Z: the pad's edges and timers, derived each frame against last frame's pad.
#include "Game/Creatures/PCommand_Z.h"

// Turns the buttons' raw Down states into press and release edges and timers.
void PCommand_Z::DeriveEdges(const PCommand_Z& previous, f32 dt) {
    for (s32 i = 0; i < PAD_BUTTON_COUNT; ++i) {
        PButton_Z& b = Button(i);
        const PButton_Z& p = previous.Button(i);
        // Settled before the press test, which reads it: a button locked while down gives no
        // Pressed edge here until it has been let go.
        b.Locked = ((b.Locked || p.Locked) && b.Down) ? 1 : 0;
        b.SincePress = p.SincePress + dt;
        b.SinceRelease = p.SinceRelease + dt;
        if (p.Down && !b.Down) {
            b.Released = 1;
            b.SinceRelease = 0.0f;
        }
        if (!b.Locked && !p.Down && b.Down) b.Pressed = 1;
        b.HoldTime = b.Down ? p.HoldTime + dt : 0.0f;
        if (b.Pressed) b.SincePress = 0.0f;
    }
}
