// PCommand_Z: the virtual pad a creature reads each frame (17 buttons, the main and camera sticks
// and the wished movement in world space), and PCom_Z, one command of a creature's AI command
// stack. The player's mover fills the pad from the controllers, every other creature from its
// command stack; the state functions read nothing else of what the creature wants to do.
#pragma once

#include "Engine/Includes/Vec3f.h"
#include "Engine/Scene/Node_Z.h"

// One button slot: how long it is held, since its last press and release, and this frame's state.
struct PButton_Z {
    f32 HoldTime = 0.0f;
    f32 SincePress = 0.0f;
    f32 SinceRelease = 0.0f;
    u8 Down = 0;
    u8 Pressed = 0;
    u8 Released = 0;
    u8 Locked = 0;
};

constexpr s32 PAD_BUTTON_COUNT = 17;

// The buttons' slots and the input action each stands for.
enum PadButton_Z : s32 {
    PAD_FIGHT = 0,
    PAD_JUMP = 1,
    PAD_CONTEXT = 2,
    PAD_DASH = 3,
    PAD_HUD = 4,
    PAD_SEARCH = 5,
    PAD_CONTEXT_AGRIP = 6,
    PAD_CONTEXT_USE = 7,
    PAD_CONTEXT_UNUSE = 8,
    PAD_MINIGAME_0 = 9,
};

struct PCommand_Z {
    // A neutral pad: every slot 0, the three vectors null.
    PCommand_Z() = default;

    // The first slot is declared apart from the other sixteen; all 17 are treated alike.
    PButton_Z First;
    PButton_Z Buttons[PAD_BUTTON_COUNT - 1];
    // The main stick: x right minus left, y 0, z up minus down, at most length 1.
    Vec3f Stick{0.0f, 0.0f, 0.0f};
    // The camera stick, same convention.
    Vec3f CamStick{0.0f, 0.0f, 0.0f};
    // The wished movement in world space, horizontal: unit direction times strength.
    Vec3f Move{0.0f, 0.0f, 0.0f};

    // Slot i (0 to 16; no range check).
    PButton_Z& Button(s32 i) { return i == 0 ? First : Buttons[i - 1]; }
    const PButton_Z& Button(s32 i) const { return i == 0 ? First : Buttons[i - 1]; }

    // Derives this freshly filled pad's edges and timers against last frame's pad (the filler wrote
    // Down and Locked, maybe Pressed): a held button stays Locked until let go, a press edge counts
    // only when not Locked. The caller then keeps this whole pad as the next frame's previous one.
    void DeriveEdges(const PCommand_Z& previous, f32 dt);
};

// One AI command.
struct PCom_Z {
    // Row of the command table; -1: no command.
    s32 Type = -1;
    // Name of the target node or spline, zero-terminated (at most 31 characters).
    char Name[32] = {};
    Vec3f Pos{0.0f, 0.0f, 0.0f};
    f32 Speed = 0.0f;
    f32 Precision = 0.0f;
    f32 Param = 0.0f;
    // The target node once known; null: looked up by Name.
    Node_ZHdl Node;
};

// The AI command stack: a fixed room of records held in the movement object, so that pushing and
// clearing never allocate. A push onto a full stack appends nothing and answers false.
constexpr s32 COMMAND_STACK_CAPACITY = 32;

class CommandStack_G {
public:
    s32 GetSize() const { return Count; }
    bool Add(const PCom_Z& command) {
        if (Count >= COMMAND_STACK_CAPACITY) return false;
        Records[Count++] = command;
        return true;
    }
    void Empty() { Count = 0; }
    void Flush() { Count = 0; }
    PCom_Z& operator[](s32 i) { return Records[i]; }
    const PCom_Z& operator[](s32 i) const { return Records[i]; }

private:
    PCom_Z Records[COMMAND_STACK_CAPACITY];
    s32 Count = 0;
};
