// QivraneAgent: the companion's script agent (see the header).
#include "Game/Characters/QivraneAgent.h"

#include "Engine/Runtime/Games/Game_Z.h"

// Sets up the companion's agent, while its motion and looks come from the mover that Init creates
// by class name.
void QivraneAgent::InitClass() {
    MovingAgent_Z::InitClass();
    QivraneAgent temporary;
    (void)temporary;
}

QivraneAgent::QivraneAgent() { DisableScriptFlag(0x1); }

void QivraneAgent::Init() {
    MovingAgent_Z::Init();
    CreateObjectMove("QivraneMove");
}

void QivraneAgent::RegisterWithGame(Game_ZHdl& game) {
    MovingAgent_Z::RegisterWithGame(game);
    const Game_Z* g = game;
    // A null game, or one without players, gets no Restore here.
    if (g && g->GetNbPlayers() > 0) Restore();
}
