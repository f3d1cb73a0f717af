// ObjectGame_Z: the base of the per-game managers (the move container, the activity clipper and the
// game's item, sound, physics and creature managers): manipulators that know their game and are
// told when movers join or leave it.
//
// The game writes the viewport count and the first viewport when it sets its players and when it is
// activated; the base's activation and deactivation switch the game's world on and off. Every
// object-game provides its own Update. Owned by its game (made by class name in Game_Z::Init or
// declared with Game_Z::DeclareObjectGame); main thread only.
#pragma once

#include "Engine/Agents/ObjectMove_Z.h"
#include "Engine/Runtime/GameHdl_Z.h"

DECLARE_HDL_Z(ObjectGame_Z, Manipulator_ZHdl);

class ObjectGame_Z : public Manipulator_Z {
public:
    // Manipulator init, update group 10, no viewport.
    void Init() override;
    // The game's world activated or deactivated (nothing without a game or a world).
    void ActionOnActivate() override;
    void ActionOnDeactivate() override;
    void Update(f32 dt) override = 0;
    virtual void AddGameObject(const ObjectMove_ZHdl&) {}
    virtual void RemoveGameObject(const ObjectMove_ZHdl&) {}
    virtual void UnregistredFromGame(const Agent_ZHdl&) {}
    virtual void SetGame(const Game_ZHdl& game) { Game = game; }

    // The world of the game while both resolve, else null (with the games: ObjectGameWorld_Z.cpp).
    World_Z* GetGameWorld() const;

    s32 NbVp = 0;
    s32 FirstVp = -1;
    Game_ZHdl Game;
};
