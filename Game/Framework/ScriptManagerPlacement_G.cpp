// What a running level holds, written to the trace for the checks of a level's placement: a line
// for each agent given its game, "<frame> AGENT <class> <node>", and once the game is activated a
// line for each kind of level object the game reads from its nodes rather than making agents of,
// "<frame> PLACED <WHAT> <count>" (the condition objects, the smell nodes, the path graphs, the
// ropes of each type, the jump points on nodes and on bones, the liquid streams and the mission
// volumes of each kind). Without a trace sink it costs one test of a pointer.
//
// Once a removed game's objects are collected (the level flow checks the handles right after the
// removal, before the next level's lines), the items' and the trigger volumes' class-wide lists
// must hold nothing of it: an entry whose agent has no live game (or a rope whose node is gone)
// would be a dangling pointer for the next level and would shift the saved collectables' places.
// The next game's GameSet checks: they are reported in one line and dropped from their lists.
#include <cstdio>
#include <cstring>

#include "Engine/Agents/Agent_Z.h"
#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Core/Assert_Z.h"
#include "Engine/Runtime/Games/GameManager_Z.h"
#include "Engine/Runtime/Games/Game_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Engine/World/World_Z.h"
#include "Game/Creatures/ObjRopes_G.h"
#include "Game/Framework/ScriptManager_G.h"
#include "Game/Framework/Trace_G.h"
#include "Game/Items/IT_COLLECT_G.h"
#include "Game/Items/IT_Break.h"
#include "Game/Items/IT_Condition.h"
#include "Game/Items/IT_FISH_G.h"
#include "Game/Items/IT_Switch.h"
#include "Game/Missions/ImpactVolumeAgent_G.h"
#include "Game/Missions/Volumes/ChangeLevelVolumeAgent_G.h"
#include "Game/Missions/Volumes/CheckpointVolAgent_G.h"
#include "Game/Missions/Volumes/ConditionVolumeAgent_G.h"
#include "Game/Items/LevelObjects_G.h"
#include "Game/Items/LiquidFlow_G.h"
#include "Game/Items/ObjPointJump_G.h"
#include "Game/Items/Smell_G.h"
#include "Game/Missions/Volumes/MissionVolumeAgent_G.h"
#include "Game/Services/MissionEnum_G.h"
#include "Platform/VI/VI.h"

namespace {

// The text of a name, or its identifier when the name table does not hold it.
const char* PlacementName(const Name_Z& name, char* buffer, u32 size) {
    const char* text = gData.ClassMgr ? gData.ClassMgr->GetNameStrFromId(name) : nullptr;
    if (text && *text) return text;
    std::snprintf(buffer, size, "#%08X", static_cast<unsigned>(name.ID));
    return buffer;
}

void PlacedLine(const char* what, s32 count) {
    char line[FRAME_TRACE_LINE_MAX];
    std::snprintf(line, sizeof line, "%u PLACED %s %d", static_cast<unsigned>(VIGetRetraceCount()), what,
                  static_cast<int>(count));
    gFrameTraceSink(line);
}

// An agent of no game the manager still holds.
bool OfNoLiveGame(const Agent_Z* agent) {
    return !agent || !agent->GetGame().IsValid() || !gData.GameMgr || gData.GameMgr->GetGameId(agent->GetGame()) < 0;
}

// Keeps the list's entries for which keep answers true, in their order; answers how many went.
template <class T, class Keep> s32 Compact(DynPtrArray_Z<T*, 8, 4>& list, Keep keep) {
    const u32 n = list.GetSize();
    u32 kept = 0;
    for (u32 i = 0; i < n; ++i)
        if (keep(list[i])) list[kept++] = list[i];
    if (kept == n) return 0;
    if (kept == 0)
        list.Flush();
    else
        list.SetSize(kept, false);
    return static_cast<s32>(n - kept);
}

void Note(char* report, u32 size, const char* name, s32 stale) {
    if (!stale) return;
    const u32 used = static_cast<u32>(std::strlen(report));
    if (used + 1 < size) std::snprintf(report + used, size - used, "%s%s %d", used ? ", " : "", name, static_cast<int>(stale));
}

// Drops the list's agents of no live game and notes how many.
template <class T> void DropStale(DynPtrArray_Z<T*, 8, 4>& list, const char* name, char* report, u32 size) {
    Note(report, size, name, Compact(list, [](const T* agent) { return !OfNoLiveGame(agent); }));
}

}  // namespace

void ScriptManager_G::CheckLevelObjectListsAfterRemoval() {
    char report[256] = {};
    DropStale(IT_COLLECT_G::STC_Instances(), "IT_COLLECT_G", report, sizeof report);
    DropStale(IT_Break::Instances(), "IT_Break", report, sizeof report);
    DropStale(IT_Switch::Instances(), "IT_Switch", report, sizeof report);
    DropStale(IT_FISH_G::Instances(), "IT_FISH_G", report, sizeof report);
    DropStale(MissionVolumeAgent_G::Instances(), "MissionVolumeAgent_G", report, sizeof report);
    DropStale(ChangeLevelVolumeAgent_G::Instances(), "ChangeLevelVolumeAgent_G", report, sizeof report);
    DropStale(CheckpointVolAgent_G::Instances(), "CheckpointVolAgent_G", report, sizeof report);
    DropStale(ConditionVolumeAgent_G::STC_Instances(), "ConditionVolumeAgent_G", report, sizeof report);
    DropStale(ImpactVolumeAgent_G::instances, "ImpactVolumeAgent_G", report, sizeof report);
    // A rope lives until the level objects forget it; one whose node went with the world is stale.
    Note(report, sizeof report, "ObjRopes_G", Compact(ObjRopes_G::Instances, [](const ObjRopes_G* rope) { return rope && rope->GetNode(); }));
    if (!report[0]) return;
    std::fprintf(stderr, "Level objects still listed after their game went (dropped): %s\n", report);
    ExceptionFonc_Z("no level object listed after its game", __FILE__, __LINE__, report, 0);
}

void ScriptManager_G::AgentRegistered(const Agent_Z& agent) {
    if (!gFrameTraceSink) return;
    char className[16], nodeName[16];
    const Node_Z* node = static_cast<const Node_Z*>(agent.GetNode().GetPtr());
    char line[FRAME_TRACE_LINE_MAX];
    std::snprintf(line, sizeof line, "%u AGENT %s %s", static_cast<unsigned>(VIGetRetraceCount()),
                  PlacementName(agent.GetName(), className, sizeof className),
                  node ? PlacementName(node->GetName(), nodeName, sizeof nodeName) : "-");
    gFrameTraceSink(line);
}

void ScriptManager_G::TracePlacement(const Game_ZHdl& game) {
    if (!gFrameTraceSink) return;
    const Game_Z* g = game;
    const World_Z* world = g ? static_cast<const World_Z*>(g->World) : nullptr;
    if (const IT_Condition* conditions = dynamic_cast<const IT_Condition*>(SceneManagers[6].GetPtr()))
        PlacedLine("CONDITIONS", conditions->GetNbObjects());
    if (const Smell_G* smell = dynamic_cast<const Smell_G*>(SceneManagers[4].GetPtr()))
        PlacedLine("SMELLNODES", smell->SmellNodes.GetSize());
    PlacedLine("PATHGRAPHS", world ? world->Graphs.GetSize() : 0);
    s32 ropes[3] = {0, 0, 0};
    for (s32 i = 0; i < LevelObjects_G::GetNbRopes(); ++i)
        if (const ObjRopes_G* rope = LevelObjects_G::GetRope(i))
            if (rope->RopeType >= ROPE_TYPE_ROPE && rope->RopeType <= ROPE_TYPE_POLE) ++ropes[rope->RopeType];
    PlacedLine("ROPE", ropes[ROPE_TYPE_ROPE]);
    PlacedLine("CLIMB", ropes[ROPE_TYPE_CLIMB]);
    PlacedLine("POLE", ropes[ROPE_TYPE_POLE]);
    s32 onNodes = 0, onBones = 0;
    for (s32 i = 0; i < LevelObjects_G::GetNbPoints(); ++i)
        if (const ObjPointJump_G* point = LevelObjects_G::GetPoint(i)) ++(point->Bone ? onBones : onNodes);
    PlacedLine("JUMPPOINTNODE", onNodes);
    PlacedLine("JUMPPOINTBONE", onBones);
    if (const LiquidFlow_G* liquid = dynamic_cast<const LiquidFlow_G*>(SceneManagers[5].GetPtr()))
        PlacedLine("STREAMS", liquid->GetNbStreams());
    // The mission volumes by kind, each kind named as the mission lines name it.
    DynPtrArray_Z<MissionVolumeAgent_G*, 8, 4>& volumes = MissionVolumeAgent_G::Instances();
    s32 kinds[MISSION_NB_TYPES] = {};
    for (u32 i = 0; i < volumes.GetSize(); ++i)
        if (volumes[i] && IsMissionKind(volumes[i]->MissionType)) ++kinds[volumes[i]->MissionType];
    for (s32 k = 0; k < MISSION_NB_TYPES; ++k) {
        if (!kinds[k]) continue;
        char what[40];
        std::snprintf(what, sizeof what, "MISSION_%s", MissionKindName(static_cast<MISSION_TYPE>(k)));
        PlacedLine(what, kinds[k]);
    }
}
