// AnimatedAgent_Z: joining and leaving a game (the player and the node declared to it).
#include "Engine/Agents/AnimatedAgent_Z.h"
#include "Engine/Runtime/Games/Game_Z.h"

void AnimatedAgent_Z::RegisterWithGame(Game_ZHdl& game) {
    Agent_Z::RegisterWithGame(game);
    PlayIndex(0, 0, true);
    Game_Z* g = game;
    if (!g) return;
    if (PlayAnim.IsValid()) g->DeclareSkelManipulator(PlayAnim);
    g->DeclareNodeManipulator(Node);
}

void AnimatedAgent_Z::UnRegisterFromGame(Game_ZHdl& game) {
    if (Game_Z* g = game) {
        if (PlayAnim.IsValid()) g->UnDeclareSkelManipulator(PlayAnim);
        g->UnDeclareNodeManipulator(Node);
    }
    Agent_Z::UnRegisterFromGame(game);
    SeqMan = BaseObject_ZHdl();
    PlayAnim = PlayAnim_ZHdl();
}
