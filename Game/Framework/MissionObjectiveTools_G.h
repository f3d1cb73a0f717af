// What the objective missions (tutorial, collect, switch, container, go-to, timed run) share:
// the main player with its mover and HUD, the level agent, the mission volume's node and its
// settings, a collectable of a map node, the first end volume's node. Each answers null, false
// or a default when what it looks for is missing: a mission then skips the step. Main thread only.
#pragma once

#include <cstdlib>

#include "Engine/Scene/Node_Z.h"
#include "Game/Characters/Player_G.h"
#include "Game/Creatures/CreaturesMove_G.h"
#include "Game/Framework/LevelAgent_G.h"
#include "Game/Framework/ScriptManager_G.h"
#include "Game/Interface/InGamePlayer_G.h"
#include "Game/Items/IT_COLLECT_G.h"
#include "Game/Missions/MissionTemplate_G.h"
#include "Game/Services/NodeSettings_G.h"

namespace MissionObjective {
inline Player_G* MainPlayer() {
    ScriptManager_G* scripts = ScriptManager_G::Get();
    return scripts ? scripts->GetMainPlayer(0) : nullptr;
}
inline CreaturesMove_G* MainMove() {
    Player_G* p = MainPlayer();
    return p ? p->GetCreatureMove() : nullptr;
}
inline InGamePlayer_G* MainHud() {
    Player_G* p = MainPlayer();
    return p ? dynamic_cast<InGamePlayer_G*>(p->GetHud()) : nullptr;
}
inline LevelAgent_G* Level() {
    ScriptManager_G* scripts = ScriptManager_G::Get();
    return scripts ? static_cast<LevelAgent_G*>(scripts->GetLevelAgent().GetPtr()) : nullptr;
}
inline Node_Z* VolumeNode(const MissionTemplate_G& m) {
    MissionVolumeAgent_G* v = m.GetMissionVolume();
    return v ? static_cast<Node_Z*>(v->GetNode().GetPtr()) : nullptr;
}
inline Node_Z* NodeOf(const Agent_Z* agent) { return agent ? static_cast<Node_Z*>(agent->GetNode().GetPtr()) : nullptr; }
// The node has the setting.
inline bool Has(Node_Z* node, const char* key) { return node && EXT_Getparameter(node, key, nullptr, -1, nullptr, nullptr) != 0; }
// The setting's first word as a whole number (fallback without the setting).
inline s32 IntOf(Node_Z* node, const char* key, s32 fallback) {
    char word[EXT_WORD_SIZE] = {};
    if (!node || !EXT_Getparameter(node, key, word, -1, nullptr, nullptr)) return fallback;
    return static_cast<s32>(std::strtol(word, nullptr, 10));
}
// The collectable of clone number i of the map (deep or flat walk); null when there is none
// there or the node's collectable is not listed (asleep in the pool, not registered).
inline IT_COLLECT_G* CollectAt(MissionTemplate_G& m, s32 i, bool deep, Node_Z** node = nullptr) {
    Node_Z* n = m.GetObjectClonedId(Name_Z("IT_COLLECT_G"), i, deep);
    if (node) *node = n;
    return n ? IT_COLLECT_G::GetCollect(n) : nullptr;
}
// The node of the mission's first end volume; null without one.
inline Node_Z* FirstEndNode(MissionTemplate_G& m) {
    if (!m.GetMissionVolume()) return nullptr;
    return NodeOf(m.GetVolumeId(0, Name_Z("EndMissionVolumeAgent_G")));
}
// The volume's materials on a counter page: 0 the icon, 1 the halo, 2 the flash, as far as they exist.
inline void PageMaterials(PageCollect* page, MissionVolumeAgent_G* volume) {
    if (!page || !volume) return;
    const s32 n = volume->GetNbMaterial();
    if (n >= 1) page->ChangeMaterial(volume->GetMaterial(0));
    if (n >= 2) page->ChangeHalo(volume->GetMaterial(1));
    if (n >= 3) page->ChangeFlash(volume->GetMaterial(2));
}
}  // namespace MissionObjective
