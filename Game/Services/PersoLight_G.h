// PersoLight_G: the characters' own lights. (Least form: the game it lights is kept, and its
// players are lit by the level's sun, the first light of its world, as the level's own nodes are;
// the characters' own lights come with the game services.) Main thread only.
#pragma once

#include "Engine/Runtime/GameHdl_Z.h"
#include "Engine/Runtime/Manipulator_Z.h"

class PersoLight_G : public Manipulator_Z {
public:
    static BaseObject_Z* NewObject() { return new PersoLight_G; }
    void Update(f32 dt) override {
        ++Updates;
        LastDt = dt;
    }
    // A game became active (or the front-end started): its characters are lit.
    virtual void GameActivated(const Game_ZHdl& game) {
        Game = game;
        ++Activations;
        LightPlayers(game);
    }
    // The game's players' nodes take the light data of the first light of the game's world (none:
    // they keep theirs).
    static void LightPlayers(const Game_ZHdl& game);
    // The running games were removed.
    virtual void GameRemoved() {
        Game = Game_ZHdl();
        ++Removals;
    }
    Game_ZHdl Game;
    s32 Activations = 0, Removals = 0;
    // The frames it was updated and the last frame time.
    s32 Updates = 0;
    f32 LastDt = 0.0f;
};
