// GameManager_Z: the list of games and the split screen they share.
#pragma once

#include "Engine/Includes/Types_Z.h"

// Registers the game manager's console commands (with the global commands).
void RegisterGameMgrCommand();

class GameManager_Z {
public:
    GameManager_Z() = default;
    virtual ~GameManager_Z() = default;
    // Nothing while paused; otherwise the materials, then every game.
    virtual void Update(f32 dt);
    // Marks the games and what they hold (a collection's marking).
    virtual void MarkHandles() {}

    bool Paused = false;
    // Whether the free user camera of each player viewport is on.
    bool UserCameraOn[4] = {};
};
