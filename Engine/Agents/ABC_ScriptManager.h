// ABC_ScriptManager: the base of the game's script manager, which runs the script agents.
#pragma once

#include "Engine/Includes/Types_Z.h"

class ABC_Agent;

class ABC_ScriptManager {
public:
    ABC_ScriptManager() = default;
    virtual ~ABC_ScriptManager() = default;
    virtual void Init() {}
    // Runs the script agents.
    virtual void Update(f32 dt);
    virtual void MarkHandles() {}
    // Queues the message for the agent, to arrive after delay seconds (no sender).
    virtual void SendTimed(int message, ABC_Agent* agent, f32 value, f32 delay) {
        (void)message;
        (void)agent;
        (void)value;
        (void)delay;
    }
    // Releases spare memory (after every collection).
    virtual void Minimize() {}

    // Set by the program's pause, cleared when the frame ends the pause.
    bool Paused = false;
    // The time stamp of messages.
    f32 CurrentTime = 0.0f;
};
