// ObjectAgent_G: the pick-up base's set-up and its plain pick-up.
#include "Game/Items/ObjectAgent_G.h"

#include "Engine/Agents/ObjectMove_Z.h"
#include "Engine/Agents/ABC_ScriptManager.h"
#include "Engine/Core/Globals_Z.h"

// Sets up the pick-up base: InitClass goes through a temporary agent to empty the list of
// categories kept on reset, Init adds the mover after the base set-up, and Collected hides the
// node before sending the message.
void ObjectAgent_G::InitClass() {
    BaseAgent_G::InitClass();
    ObjectAgent_G temp;
    temp.GetCategoriesKeptOnReset().Flush();
}

void ObjectAgent_G::Init() {
    BaseAgent_G::Init();
    CreateObjectMove("IT_COLLECTMove_G");
    EnableKindFlag(KIND_OBJECT_AGENT);
}

void ObjectAgent_G::RegisterWithGame(Game_ZHdl& game) { MovingAgent_Z::RegisterWithGame(game); }

void ObjectAgent_G::Collected(Player_G* player) {
    (void)player;
    if (Node_Z* n = GetNode()) n->Hide(false);
    if (gGlobals.ScriptMgr) gGlobals.ScriptMgr->Send(MSG_OBJECT_COLLECTED, this, MOVE_MSG_NO_VALUE);
}
