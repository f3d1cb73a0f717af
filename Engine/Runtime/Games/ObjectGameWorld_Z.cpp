// ObjectGame_Z: the world of the object-game's game. It reads Game_Z, so it lives with the games.
#include "Engine/Agents/ObjectGame_Z.h"
#include "Engine/Runtime/Games/Game_Z.h"

World_Z* ObjectGame_Z::GetGameWorld() const {
    const Game_Z* g = Game;
    return g ? static_cast<World_Z*>(g->World) : nullptr;
}
