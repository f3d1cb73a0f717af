// Player_G: the script agent of a playable character. (Least form: the pad and the ground height
// that the game camera reads; the player's own behaviour comes with the characters.) Its
// constructor installs the camera's player call-backs. Main thread only.
#pragma once

#include "Engine/Agents/LodAgent_Z.h"

class Player_G : public LodAgent_Z {
public:
    static BaseObject_Z* NewObject() { return new Player_G; }
    Player_G();

    // The physical pad of the player; -1 when none.
    s32 GetPlayerPad() const { return Pad; }
    void SetPlayerPad(s32 pad) { Pad = pad; }
    // The character's height above the ground under it, measured each frame; 0 over water.
    f32 GetHeightAboveGround() const { return HeightAboveGround; }
    void SetHeightAboveGround(f32 h) { HeightAboveGround = h; }
    // The player's own start when its game is first activated.
    virtual void ActivateGame() {}
    // Hides or shows the player's own HUD parts around a pause.
    virtual void HidePlayerInterface() {}
    virtual void ShowPlayerInterface() {}
    // Set to 5 when a pause ends, so the pause menu is not asked for again at once.
    s32 PauseMenuGuard = 0;

private:
    s32 Pad = -1;
    f32 HeightAboveGround = 0.0f;
};
