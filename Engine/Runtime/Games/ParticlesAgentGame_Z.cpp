// ParticlesAgent_Z: joining and leaving a game (the player declared to its containers).
#include "Engine/Agents/ParticlesAgent_Z.h"
#include "Engine/Runtime/Games/Game_Z.h"

void ParticlesAgent_Z::RegisterWithGame(Game_ZHdl& game) {
    Agent_Z::RegisterWithGame(game);
    if (Game_Z* g = game)
        if (Player.GetPtr()) g->DeclareParticlesManipulator(Player);
}

void ParticlesAgent_Z::UnRegisterFromGame(Game_ZHdl& game) {
    Agent_Z::UnRegisterFromGame(game);
    if (Game_Z* g = game)
        if (Player.GetPtr()) g->UnDeclareParticlesManipulator(Player);
}
