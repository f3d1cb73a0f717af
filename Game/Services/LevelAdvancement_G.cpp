// LevelAdvancement_G: a level's mission records, its collected and broken bits, its spawn table
// and the stored poses of its agents.
#include "Game/Services/LevelData_G.h"

#include <cstdio>
#include <cstring>

#include "Engine/Agents/Agent_Z.h"
#include "Engine/Scene/Node_Z.h"

// Keeps a level's progress: mission records it owns, two bit sets of equal size, and world poses
// of agents. Missions are looked up by type and number or by name, and a mission name is turned
// into its type and number through a table of name ids built on first use. Poses are filed under
// the id of the node's name, so the agent calls first resolve the agent to its node. Lookups are
// linear and answer null or -1 when nothing matches.
LevelAdvancement_G::LevelAdvancement_G() : CollectedBits(NB_LEVEL_BITS), BrokenBits(NB_LEVEL_BITS) {}

LevelAdvancement_G::~LevelAdvancement_G() {
    // The array holds plain pointers, so the records are deleted before it is flushed; pointers
    // handed out by AddMission or GetMission end with them.
    for (s32 i = 0; i < Missions.GetSize(); ++i) delete Missions[i];
    Missions.Flush();
    AgentPoses.Flush();
    CollectedBits.Flush();
    BrokenBits.Flush();
}

// Duplicates are not checked: a second mission of the same type and number is stored, but
// GetMission by type and number keeps answering the first.
MissionDef_G* LevelAdvancement_G::AddMission(MISSION_TYPE type, s32 number, bool opened) {
    MissionDef_G* mission = NEW_Z("MissionDef_G") MissionDef_G;
    if (!mission) return nullptr;
    mission->Type = type;
    mission->Number = number;
    mission->SetOpened(opened);
    mission->SetWon(false, false);
    if (Missions.Add(mission) < 0) {
        // The array did not take the record, so nothing else would free it.
        delete mission;
        return nullptr;
    }
    return mission;
}

MissionDef_G* LevelAdvancement_G::AddMission(const Name_Z& name, bool opened) {
    MISSION_TYPE type = MISSION_TYPE_NONE;
    s32 number = 0;
    // A name outside the table still gets a record, with MISSION_TYPE_NONE and number 0; it can
    // then be found by its name.
    GetMissionType(name, type, number);
    MissionDef_G* mission = AddMission(type, number, opened);
    if (mission) mission->MissionName = name;
    return mission;
}

namespace {
// The kinds' keywords.
constexpr const char* const* kMissionNames = MissionNames;

// The identifiers of every "MISSION_<kind><n>" name, kind 0 to 36 and n 1 to 24, built once.
struct MissionNameIds {
    // 37 kinds by 24 numbers, 888 ids; the name ending in n sits at index n - 1.
    u32 Ids[37][24];
    MissionNameIds() {
        for (s32 t = 0; t < 37; ++t)
            for (s32 n = 1; n <= 24; ++n) {
                char base[40];
                char text[56];
                std::snprintf(base, sizeof base, "MISSION_%s", kMissionNames[t]);
                std::snprintf(text, sizeof text, "%s%d", base, static_cast<int>(n));
                Ids[t][n - 1] = Name_Z(text).ID;
            }
    }
};
const MissionNameIds& MissionIds() {
    static const MissionNameIds ids;
    return ids;
}

// The node of an agent, null when either is gone.
Node_Z* AgentNode(const Agent_ZHdl& agent) {
    // Gives null for an empty handle as well as for an object that is not an agent.
    Agent_Z* a = dynamic_cast<Agent_Z*>(agent.GetPtr());
    return a ? static_cast<Node_Z*>(a->GetNode().GetPtr()) : nullptr;
}
}  // namespace

const char* LevelAdvancement_G::GetMissionTypeName(s32 t) { return MissionKindName(t); }

void LevelAdvancement_G::GetMissionType(const Name_Z& name, MISSION_TYPE& type, s32& number) {
    // Set first, so that a name without a match leaves these two values with the caller.
    type = MISSION_TYPE_NONE;
    number = 0;
    const MissionNameIds& ids = MissionIds();
    for (s32 t = 0; t < 37; ++t)
        for (s32 n = 0; n < 24; ++n)
            if (ids.Ids[t][n] == name.ID) {
                type = t;
                // Counted from 0: a name ending in 1 gives number 0, one ending in 24 gives 23.
                // Number 0 is also what an unknown name leaves.
                number = n;
                return;
            }
}

MissionDef_G* LevelAdvancement_G::GetMission(MISSION_TYPE type, s32 number) const {
    for (s32 i = 0; i < Missions.GetSize(); ++i)
        if (Missions[i]->Type == type && Missions[i]->Number == number) return Missions[i];
    return nullptr;
}

MissionDef_G* LevelAdvancement_G::GetMission(const Name_Z& name) const {
    for (s32 i = 0; i < Missions.GetSize(); ++i)
        if (Missions[i]->MissionName == name) return Missions[i];
    return nullptr;
}

bool LevelAdvancement_G::HoldsMission(const MissionDef_G* mission) const {
    if (!mission) return false;
    // Only addresses are compared; the mission passed in is not read.
    for (s32 i = 0; i < Missions.GetSize(); ++i)
        if (Missions[i] == mission) return true;
    return false;
}

s32 LevelAdvancement_G::GetNodeArrayId(const Node_Z* node) const {
    if (!node) return -1;
    const u32 id = node->GetName().ID;
    // The name id is the whole key, so two nodes of the same name share one pose.
    for (s32 i = 0; i < AgentPoses.GetSize(); ++i)
        if (AgentPoses[i].NodeId == id) return i;
    return -1;
}

s32 LevelAdvancement_G::GetAgentArrayId(const Agent_ZHdl& agent) const { return GetNodeArrayId(AgentNode(agent)); }

void LevelAdvancement_G::StorePosNode(Node_Z* node) {
    if (!node) return;
    s32 i = GetNodeArrayId(node);
    // A node stored before has its pose overwritten; only a new name id adds an entry.
    if (i < 0) {
        i = AgentPoses.Add();
        if (i < 0) return;
        AgentPoses[i].NodeId = node->GetName().ID;
    }
    AgentPoses[i].Pos = node->GetWorldTranslation();
    AgentPoses[i].Rot = node->GetRotInWorld();
}

void LevelAdvancement_G::StorePosAgent(const Agent_ZHdl& agent) { StorePosNode(AgentNode(agent)); }

bool LevelAdvancement_G::RestorePosForAgent(const Agent_ZHdl& agent) {
    Node_Z* node = AgentNode(agent);
    const s32 i = GetNodeArrayId(node);
    // Also covers a missing agent or node, for which the index is -1, so node is not null below.
    if (i < 0) return false;
    node->SetFromWorldTrans(AgentPoses[i].Pos);
    node->SetFromWorldRot(AgentPoses[i].Rot);
    node->Update();
    // The stored pose is kept and can be restored again.
    return true;
}

void LevelAdvancement_G::RemoveAgent(const Agent_ZHdl& agent) {
    // The key comes from the node, so an agent whose node is already gone removes nothing. A
    // removal can change the index of other poses, so indices are not to be kept across it.
    const s32 i = GetNodeArrayId(AgentNode(agent));
    if (i >= 0) AgentPoses.Remove(i);
}
