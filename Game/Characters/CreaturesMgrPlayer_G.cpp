// CreaturesMgr_G: the distance ranking from the first player and its camera view (see
// Game/Services/CreaturesMgr_G.h).
#include "Engine/Agents/CameraAgent_Z.h"
#include "Engine/Runtime/Games/Game_Z.h"
#include "Engine/Scene/Camera_Z.h"
#include "Engine/Scene/CameraEngine_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Game/Characters/Player_G.h"
#include "Game/Creatures/CreaturesMove_G.h"
#include "Game/Services/CreaturesMgr_G.h"

void CreaturesMgr_G::SortCreatureDist(f32) {
    if (Player_G::GetAgentCount() == 0) return;
    Player_G* player = Player_G::GetIndAgent(0);
    CreaturesMove_G* move = player ? player->GetCreatureMove() : nullptr;
    if (!move) return;
    if (!move->FastNode) move->UpdateFastPtrs();
    const Node_Z* at = move->FastNode;
    if (!at) return;
    // The camera of the player's view: its game, the camera agent of its viewport, that agent's
    // camera manipulator and its node; a node without a camera only leaves out the view test.
    Game_Z* game = player->GetGame();
    if (!game) return;
    const s32 view = player->GetViewportId() >= 0 ? player->GetViewportId() : 0;
    if (view >= game->CameraAgents.GetSize()) return;
    CameraAgent_Z* agent = game->CameraAgents[view];
    CameraEngine_Z* engine = agent ? dynamic_cast<CameraEngine_Z*>(agent->GetCameraManipulator(-1).GetPtr()) : nullptr;
    const Node_Z* camNode = engine ? static_cast<const Node_Z*>(engine->GetCameraNode()) : nullptr;
    if (!camNode) return;
    RankByDistance(at->GetWorldTranslation(), dynamic_cast<const Camera_Z*>(camNode->GetObject()));
}
