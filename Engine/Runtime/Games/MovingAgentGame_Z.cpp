// MovingAgent_Z and Breakable_Z: joining and leaving a game (the movers declared to it in place
// of the node).
#include "Engine/Agents/Breakable_Z.h"
#include "Engine/Agents/MovingAgent_Z.h"
#include "Engine/Runtime/Games/Game_Z.h"

void MovingAgent_Z::RegisterWithGame(Game_ZHdl& game) {
    AnimatedAgent_Z::RegisterWithGame(game);
    Game_Z* g = game;
    if (!g || !GetMover()) return;
    g->DeclareObjectManipulator(Move);
    // The mover moves the node.
    g->UnDeclareNodeManipulator(Node);
}

void MovingAgent_Z::UnRegisterFromGame(Game_ZHdl& game) {
    Game_Z* g = game;
    // Declared again so that AnimatedAgent_Z's unregistration undeclares it (it was undeclared
    // only when there was a mover).
    if (g && GetMover()) g->DeclareNodeManipulator(Node);
    AnimatedAgent_Z::UnRegisterFromGame(game);
    if (GetMover()) {
        if (g) g->UnDeclareObjectManipulator(Move);
        Move = ObjectMove_ZHdl();
    }
}

void Breakable_Z::RegisterWithGame(Game_ZHdl& game) {
    MovingAgent_Z::RegisterWithGame(game);
    ObjectsBreak_Z* breaker = GetBreaker();
    if (!breaker) return;
    if (Game_Z* g = game) g->DeclareObjectManipulator(ObjectMove_ZHdl(BreakMove));
    breaker->Agent = Agent_ZHdl(GetHandle());
}

void Breakable_Z::UnRegisterFromGame(Game_ZHdl& game) {
    MovingAgent_Z::UnRegisterFromGame(game);
    Game_Z* g = game;
    if (g && GetBreaker()) g->UnDeclareObjectManipulator(ObjectMove_ZHdl(BreakMove));
}
