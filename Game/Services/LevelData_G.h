// The level records the game-definition script declares, held by the game script manager for the
// whole run: LevelAdvancement_G (a level's saved progress and its missions), LevelData_G (one
// level: names, flags, index, cutscenes, material libraries, music ids) and CharsData_G (one
// playable character). (Least forms: the fields the game framework reads and writes; the save
// format and the game-definition commands fill them.) Main thread only.
#pragma once

#include "Engine/Includes/BitArray_Z.h"

#include "Engine/Core/BaseObject_Z.h"
#include "Engine/Includes/DynArray_Z.h"
#include "Engine/Includes/String_Z.h"
#include "Engine/Core/Quat.h"
#include "Engine/Includes/Vec3f.h"
#include "Game/Services/MissionDef_G.h"

DECLARE_HDL_Z(LevelAdvancement_G, BaseObject_ZHdl);
DECLARE_HDL_Z(LevelData_G, BaseObject_ZHdl);
DECLARE_HDL_Z(CharsData_G, BaseObject_ZHdl);

class Node_Z;
class RtcScriptAgent_G;

// One stored pose: the identifier of the agent's node name (the same from one load to the next),
// its world position and rotation.
struct PosAgent {
    u32 NodeId = 0;
    Vec3f Pos{0.0f, 0.0f, 0.0f};
    Quat Rot;
};

class LevelAdvancement_G : public BaseObject_Z {
public:
    static BaseObject_Z* NewObject() { return new LevelAdvancement_G; }
    LevelAdvancement_G();
    ~LevelAdvancement_G() override;

    // Appends a record of that kind and number: opened as asked and not won, both in the current
    // launch mode. Null when the heap refuses it.
    MissionDef_G* AddMission(MISSION_TYPE type, s32 number, bool opened);
    // The same for a mission the level declares by name (its kind and number read from the name).
    MissionDef_G* AddMission(const Name_Z& name, bool opened = false);
    // The kind (0 to 36) and 0-based number of a mission name, "MISSION_" + kind keyword + n with n
    // from 1 to 24 (number n - 1); kind 38 and number 0 for any other name.
    static void GetMissionType(const Name_Z& name, MISSION_TYPE& type, s32& number);
    // The keyword of kind t, null outside 0 to 36.
    static const char* GetMissionTypeName(s32 t);
    // The first mission of that kind and number, null when none.
    MissionDef_G* GetMission(MISSION_TYPE type, s32 number) const;
    // The mission of that declared name, null when none.
    MissionDef_G* GetMission(const Name_Z& name) const;
    // True when the record is one of this advancement's missions.
    bool HoldsMission(const MissionDef_G* mission) const;
    s32 GetNbMission() const { return Missions.GetSize(); }
    s32 GetNbMissions() const { return Missions.GetSize(); }
    // Record i; null outside the list.
    MissionDef_G* GetMissionId(s32 i) const { return i >= 0 && i < Missions.GetSize() ? Missions[i] : nullptr; }
    MissionDef_G* GetMission(s32 i) const { return GetMissionId(i); }
    // Back to a new game: level locked; every mission's story won and running flags, counters,
    // scores and times cleared, its story opened flag too unless its kind keeps it; the menu flags
    // and ExtraFlag untouched; both bit sets and the spawn table cleared, the poses freed.
    void ResetAdvancement();

    // The pose record of an agent's node (or of a node), -1 when none.
    s32 GetAgentArrayId(const Agent_ZHdl& agent) const;
    s32 GetNodeArrayId(const Node_Z* node) const;
    // Finds or appends the pose record and stores the node's world position and rotation.
    void StorePosAgent(const Agent_ZHdl& agent);
    void StorePosNode(Node_Z* node);
    // Puts the node back at its stored pose and updates it; false (nothing changes) without one.
    bool RestorePosForAgent(const Agent_ZHdl& agent);
    // Removes the agent's record, keeping the others' order.
    void RemoveAgent(const Agent_ZHdl& agent);

    // Collectable items taken and breakable objects broken, a bit each.
    static constexpr s32 NB_LEVEL_BITS = 500;
    BitArray_Z CollectedBits;
    // The spawn points' kill counts by spawn point index.
    static constexpr s32 SPAWN_TABLE_SIZE = 100;
    u8 SpawnTable[SPAWN_TABLE_SIZE] = {};
    BitArray_Z BrokenBits;
    DynArray_Z<PosAgent, 4, 0, 0, 4> AgentPoses;
    u8 LevelUnlocked = 0;
    DynArray_Z<MissionDef_G*, 1, 0, 0, 4> Missions;
};

// One cutscene of a level's cutscene list.
struct LevelRtc_G {
    Name_Z Name;
    char File[32];
    u8 Shared = 0;  // one of the cutscenes every level shares
    u8 Mode = 0;    // how it plays: 1 in game, 2 and 3 leave the player active
    u8 AsyncCheckHandles = 0;  // its handles are checked while it loads
};

// One material library of a level: its name and the material given to its slot.
struct LevelMatLib_G {
    Name_Z Name;  // the key the level asks for the library by
    Name_Z Material;
    String_Z<9> File;     // the library's packed file under "DATAS\" (at most 8 characters); empty skips it
    String_Z<65> Prefix;  // put before the name when the library is loaded (at most 64 characters)
    s32 Value = -1;
};

// LevelData_G flags.
constexpr u32 LEVELDATA_MENU = 0x1;   // the menu level (the first declared)
constexpr u32 LEVELDATA_BUILD = 0x2;  // its packed files are made by a build run

class LevelData_G : public BaseObject_Z {
public:
    static BaseObject_Z* NewObject() { return new LevelData_G; }
    ~LevelData_G() override;
    bool MarkHandles() override;

    // A new level holds the 24 opened CHECK missions numbered 0 to 23 in its progress record.
    LevelData_G();

    bool IsMenu() const { return (Flags & LEVELDATA_MENU) != 0; }
    // The advancement, made on first use; null when it cannot be made.
    LevelAdvancement_G* GetAdvancement();
    LevelAdvancement_GHdl GetLevelAdvancement() const { return Advancement; }
    void ResetAdvancement();
    // The progress record's mission of that kind and number, null when none; the level's collect
    // (COLLECT 0) and colony (COLONY 0) missions.
    MissionDef_G* GetMission(MISSION_TYPE type, s32 number);
    MissionDef_G* GetMissionCollect() { return GetMission(MISSION_TYPE_COLLECT, 0); }
    MissionDef_G* GetMissionColony() { return GetMission(MISSION_TYPE_COLONY, 0); }
    // The index of the first cutscene whose name is that, -1 when none.
    s32 GetRTCIndex(const Name_Z& name) const;
    // -1 while no cutscene plays; else the index of the cutscene that agent plays (null: the
    // script manager's first cutscene agent), -1 when it is none of this level's.
    s32 GetPlayingRTCArrayRTCIndex(RtcScriptAgent_G* agent) const;

    // Material libraries: the first record of that name (null when none), whether its library is
    // in memory (a "MaterialObj_Z" named after its packed file), the first record whose library is.
    LevelMatLib_G* GetMaterialLib(const Name_Z& name);
    bool IsMaterialLibLoaded(const Name_Z& name);
    static bool IsMaterialLibLoaded(const LevelMatLib_G* lib);
    LevelMatLib_G* GetMaterialLibLoaded(const Name_Z& name);
    // Queues the open, load and close lines of the named library (with a packed file); nothing,
    // with one report, when a line would not fit the console's line.
    void LoadMaterialLib(const Name_Z& name);
    // Removes the library and collects: now runs both lines at once, else queues them.
    static void FreeMaterialLib(const LevelMatLib_G* lib, bool now);
    void FreeMaterialLib(const Name_Z& name, bool now);
    // The mission-briefing library ("BRIEF"): load it, ask whether it is in memory (true without
    // one; false while resources load), free it.
    void loadMissionBriefing();
    bool IsMissionBriefingLoaded();
    void FreeMissionBriefing();
    bool BriefingPending = false;
    // A library a dialog waits for was not found in memory the last time it asked.
    bool MaterialLibMissing = false;
    // The cutscene of that name (case ignored), null when none.
    LevelRtc_G* GetRtc(const char* name);
    LevelRtc_G* AddRtc(const char* name);

    String_Z<32> LevelName;    // the level's own name
    String_Z<32> BigFileName;  // its packed file's name
    u32 Flags = 0;
    s32 Index = -1;  // its index in the game script manager's list
    DynArray_Z<LevelRtc_G, 4, 0, 0, 4> Rtcs;
    DynArray_Z<LevelMatLib_G, 4, 0, 0, 4> MatLibs;
    DynArray_Z<s32, 8, 0, 0, 4> Musics;  // the music ids the game-definition script adds
    s32 Number = 0;                      // the level's number in the story
    s32 NameTextId = 0;                  // the text of its name, 0 none (the save slots' title)
    String_Z<16> Video;                  // the level's video, empty for none
    String_Z<32> FirstRtc;               // the level's two cutscenes (SetRTCs, at most 31 characters)
    String_Z<32> SecondRtc;
    // The music to play: 0 when n is not below the music count; the first of one; the third of
    // three or more while a mission of kind 34 runs; else the second while a heist runs, else the
    // first.
    s32 GetMusicId(s32 n) const;
    // Copies each name that is given.
    void SetRTCs(const char* first, const char* second) {
        if (first) FirstRtc.StrCpy(first);
        if (second) SecondRtc.StrCpy(second);
    }
    // The play-through's statistics of the level (kept from the first frame, never during a movie):
    // set once recorded; the lowest free heap bytes, the lowest largest free block, the peak number
    // of scene matrices in use.
    u8 StatsValid = 0;
    u32 LowestFreeMem = 0xFFFFFFFFu;
    u32 LowestLargestFree = 0xFFFFFFFFu;
    s32 PeakMatrices = 0;
    MissionDef_G* CollectMission = nullptr;  // the level's collect mission, null when none
    MissionDef_G* ColonyMission = nullptr;   // the level's colony mission, null when none
    LevelAdvancement_GHdl Advancement;
};

class CharsData_G : public BaseObject_Z {
public:
    static BaseObject_Z* NewObject() { return new CharsData_G; }
    // The character's name (at most 11 characters, "AddCharacter"): both its packed file and its
    // object library. Empty after construction; the record marks only its own handle.
    String_Z<12> Name;
    Name_Z ClassName;  // the character's script class
};
