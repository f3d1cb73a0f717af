// CamFog_C: the fog controller of a camera: it keeps the level's main height fog in front of the
// camera and glides it to the fog volume of the area under the camera. Owned by the game camera
// (its member Fog). (Least form: the lifecycle; the fog step itself comes with the camera effects.)
// Main thread only.
#pragma once

#include "Engine/Core/BaseObject_Z.h"
#include "Engine/Includes/Vec3f.h"
#include "Engine/Runtime/GameHdl_Z.h"

class CamFog_C {
public:
    // Forgets the game and the fog.
    void Init() { Game = Game_ZHdl(); }
    void Reset() {}
    void SetGame(const Game_ZHdl& game) { Game = game; }
    const Game_ZHdl& GetGame() const { return Game; }
    // The fog's ray from the camera position and its step (least form: counted).
    void Ray(const World_ZHdl& world, const Vec3f& pos, const Node_ZHdl& camera) { (void)world, (void)pos, (void)camera, ++Rays; }
    void Update(const Node_ZHdl& camera, f32 dt) { (void)camera, (void)dt, ++Updates; }
    s32 Rays = 0;
    s32 Updates = 0;

private:
    Game_ZHdl Game;
};
