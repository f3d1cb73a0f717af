// Player_G: the script agent of a playable character, a friend that the controllers drive, and
// PlayerMove_G, its mover. (Least form: the pad and the ground height the game camera reads, the
// player id, the checkpoint pose, the three countdowns, the computer-driven flag; the player's own
// behaviour comes with the characters.) Its constructor installs the camera's and the creature
// core's player call-backs. Main thread only.
#pragma once

#include "Game/Characters/Friends_G.h"

DECLARE_HDL_Z(Player_G, Friends_GHdl);

class Player_G : public Friends_G {
public:
    ABC_AGENT_CATEGORIES(Player_G, Friends_G)

    static BaseObject_Z* NewObject() { return new Player_G; }
    static void InitClass() { Friends_G::InitClass(); }
    Player_G();

    bool IsPlayer() override { return true; }
    void SetPlayerId(s32 id) override { PlayerId = id; }
    s32 GetPlayerId() const { return PlayerId; }
    // The computer drives the player (multiplayer bots, scripted runs).
    bool IsIAControlled() const { return IAControlled; }
    void SetIAControlled(bool on) { IAControlled = on; }
    // Stops the player's looping sounds (least form: nothing).
    void StopLoopingSounds() {}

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

    // The checkpoint the player returns to.
    Vec3f CheckPointPos{0, 0, 0};
    Quat CheckPointRot{1, 0, 0, 0};
    // Countdowns of the player (input lock, invulnerability, respawn), seconds or frames.
    f32 Countdowns[3] = {};

protected:
    const char* MoverClass() const override { return "PlayerMove_G"; }

private:
    s32 Pad = -1;
    f32 HeightAboveGround = 0.0f;
    s32 PlayerId = 0;
    bool IAControlled = false;
};

// The player's mover.
class PlayerMove_G : public FriendsMove_G {
public:
    static BaseObject_Z* NewObject() { return new PlayerMove_G; }
};
