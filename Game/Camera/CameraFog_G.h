// CamFog_C: the fog controller of a camera: it keeps the level's main height fog in front of the
// camera and glides it to the fog volume of the area under the camera. Owned by the game camera
// (its member Fog). (Least form: the lifecycle; the fog step itself comes with the camera effects.)
// Main thread only.
#pragma once

#include "Engine/Runtime/GameHdl_Z.h"

class CamFog_C {
public:
    // Forgets the game and the fog.
    void Init() { Game = Game_ZHdl(); }
    void Reset() {}
    void SetGame(const Game_ZHdl& game) { Game = game; }
    const Game_ZHdl& GetGame() const { return Game; }

private:
    Game_ZHdl Game;
};
