// Small helpers the cutscene script agent's files share: the HUD data object, the streams, the
// camera manipulator of the game's first camera agent and the creature of a node.
#pragma once

#include "Engine/Agents/AnimatedAgent_Z.h"
#include "Engine/Core/Globals_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Engine/Runtime/Games/Game_Z.h"
#include "Engine/Wii/GCSoundManager_Z.h"
#include "Game/Camera/CameraGame_G.h"
#include "Game/Creatures/Creatures_G.h"
#include "Game/Framework/GameCommandWords_G.h"
#include "Game/Framework/ScriptManager_G.h"

namespace RtcScriptTools {
// The game script manager's HUD data object; null without one.
inline BaseInGameDatas_G* Hud() {
    ScriptManager_G* sm = GameCmd::Scripts();
    return sm ? static_cast<BaseInGameDatas_G*>(*sm->GetInGameDatas()) : nullptr;
}
// Stops every dialogue stream.
inline void StopStreams() {
    if (GCSoundManager_Z* gc = dynamic_cast<GCSoundManager_Z*>(gData.SoundMgr)) gc->StopStreamSound(static_cast<const char*>(nullptr));
    else if (gData.SoundMgr) gData.SoundMgr->StopStreamSound(-1, 0.0f);
}
// The camera manipulator of the game's first camera agent; null when the game has none.
inline CameraMove_G* Camera(Game_Z* game) {
    if (!game || game->CameraAgents.GetSize() == 0) return nullptr;
    CameraAgent_Z* cam = game->CameraAgents[0];
    return cam ? dynamic_cast<CameraMove_G*>(static_cast<Manipulator_Z*>(cam->GetCameraManipulator(-1))) : nullptr;
}
// The creature agent of a node; null when the node has none.
inline Creatures_G* CreatureOf(const Node_ZHdl& node) {
    Node_Z* n = node;
    if (!n) return nullptr;
    Agent_Z* a = n->GetAgent();
    return a && a->HasFlag(KIND_CREATURE) ? dynamic_cast<Creatures_G*>(a) : nullptr;
}
inline CreaturesMove_G* MoveOf(const Node_ZHdl& node) {
    Creatures_G* c = CreatureOf(node);
    return c ? c->GetCreatureMove() : nullptr;
}
// The animated agent of a node; null when it has none or another kind.
inline AnimatedAgent_Z* AnimatedOf(const Node_ZHdl& node) {
    Node_Z* n = node;
    return n ? dynamic_cast<AnimatedAgent_Z*>(static_cast<Agent_Z*>(n->GetAgent())) : nullptr;
}
// The node's animations stopped: animation 0 on layer 0.
inline void StopAnims(const Node_ZHdl& node) {
    if (AnimatedAgent_Z* a = AnimatedOf(node)) a->SetAnim(0, 0);
}
}  // namespace RtcScriptTools
