// ABC_ScriptManager: the base of the game's script manager, which runs the script agents and hears
// what the games do.
#pragma once

#include "Engine/Core/BaseObject_Z.h"
#include "Engine/Includes/Types_Z.h"

class ABC_Agent;
class DrawInfo_Z;
#include "Engine/Runtime/GameHdl_Z.h"

class ABC_ScriptManager {
public:
    ABC_ScriptManager() = default;
    virtual ~ABC_ScriptManager() = default;
    virtual void Init() {}
    // Runs the script agents.
    virtual void Update(f32 dt);
    virtual void MarkHandles() {}
    // Creates an agent of the script class through the class registry; null when it cannot be made
    // or is not an agent.
    virtual ABC_AgentHdl NewAgent(const Name_Z& className, const char* instanceName);
    ABC_AgentHdl NewAgent(const char* className) { return NewAgent(Name_Z(className), nullptr); }
    // Queues the message for the agent, to arrive after delay seconds (no sender).
    virtual void SendTimed(int message, ABC_Agent* agent, f32 value, f32 delay) {
        (void)message;
        (void)agent;
        (void)value;
        (void)delay;
    }
    // Creates an agent of that script class as the current stream agent (any earlier one is only
    // forgotten) and answers it; the null handle when it cannot be made.
    ABC_AgentHdl SetStreamAgent(const Name_Z& className) {
        StreamAgent = NewAgent(className, nullptr);
        return StreamAgent;
    }
    // The script runtime's debug draw, called by the renderer for the full-screen viewport.
    virtual void Draw(DrawInfo_Z&) {}
    // Releases spare memory (after every collection).
    virtual void Minimize() {}

    // What the games tell the game layer.
    virtual void GameSet(const Game_ZHdl&) {}
    virtual void GameAgentSet(const Game_ZHdl&) {}
    virtual void RemoveGame(const Game_ZHdl&) {}
    virtual void GameRemoved() {}
    virtual void GameReseted(const Game_ZHdl&) {}
    virtual void ActivateGame(const Game_ZHdl&) {}
    virtual void ViewportDone(const Game_ZHdl&) {}
    virtual void StreamDone(const Game_ZHdl&, s32 index) { (void)index; }
    // A leaf node of a sub-world was made live in the game's world (once per leaf).
    virtual void StreamDone(const Game_ZHdl&, const Node_ZHdl&) {}
    // A world was registered with the world manager.
    virtual void WorldAdded(const World_ZHdl&) {}

    // The agent told when a packed file has been loaded.
    ABC_AgentHdl StreamAgent;
    // Set by the program's pause, cleared when the frame ends the pause.
    bool Paused = false;
    // The time stamp of messages.
    f32 CurrentTime = 0.0f;
};
