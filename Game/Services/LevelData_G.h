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
#include "Engine/Includes/Vec3f.h"
#include "Game/Services/MissionDef_G.h"

DECLARE_HDL_Z(LevelAdvancement_G, BaseObject_ZHdl);
DECLARE_HDL_Z(LevelData_G, BaseObject_ZHdl);
DECLARE_HDL_Z(CharsData_G, BaseObject_ZHdl);

class LevelAdvancement_G : public BaseObject_Z {
public:
    static BaseObject_Z* NewObject() { return new LevelAdvancement_G; }
    ~LevelAdvancement_G() override;

    // Appends a new mission record of that name (owned by this advancement).
    MissionDef_G* AddMission(const Name_Z& name);
    // The kind (0 to 36) and 0-based number of a mission name, "MISSION_" + kind keyword + n with n
    // from 1 to 24 (number n - 1); kind 38 and number 0 for any other name.
    static void GetMissionType(const Name_Z& name, s32& type, s32& number);
    // The keyword of kind t, null outside 0 to 36.
    static const char* GetMissionTypeName(s32 t);
    // The mission of that name, null when none.
    MissionDef_G* GetMission(const Name_Z& name) const;
    // True when the record is one of this advancement's missions.
    bool HoldsMission(const MissionDef_G* mission) const;
    s32 GetNbMissions() const { return Missions.GetSize(); }
    MissionDef_G* GetMission(s32 i) const { return i >= 0 && i < Missions.GetSize() ? Missions[i] : nullptr; }
    // Back to a new game: level locked, every mission closed and not won.
    void ResetAdvancement();

    u8 LevelUnlocked = 0;
    u32 Bits = 0;  // the level's advancement bits (collected items, seen cutscenes)
    // What the save keeps of the level's objects: collectables taken and objects broken (a bit
    // each), and the spawn points' dummies emptied (a byte each).
    BitArray_Z CollectedItems;
    BitArray_Z BrokenItems;
    DynArray_Z<u8, 8, 0, 0, 4> EnemyDummies;
    // The spawn points' kill counts by spawn point index, as the save keeps them (the first 100).
    static constexpr s32 SPAWN_TABLE_SIZE = 100;
    u8 SpawnTable[SPAWN_TABLE_SIZE] = {};
    // The index of an agent's entry in the saved objects (collectables, breakables), -1 when it has
    // none. (Least form: the agents listed in SavedAgents, in order.)
    s32 GetAgentArrayId(const BaseObject_ZHdl& agent) const {
        for (s32 i = 0; i < SavedAgents.GetSize(); ++i)
            if (SavedAgents[i] == agent) return i;
        return -1;
    }
    DynArray_Z<BaseObject_ZHdl, 4, 0, 0, 4> SavedAgents;
    DynArray_Z<MissionDef_G*, 4, 0, 0, 4> Missions;
    // Where a level object was moved to (the reward a hiding enemy leaves), for the save of the
    // level's object positions. (Least form: the last position of each agent, in the order of its
    // first store.)
    struct StoredPos {
        BaseObject_ZHdl Agent;
        Vec3f Pos{0.0f, 0.0f, 0.0f};
    };
    void StorePosAgent(const BaseObject_ZHdl& agent, const Vec3f& pos) {
        for (s32 i = 0; i < StoredPositions.GetSize(); ++i)
            if (StoredPositions[i].Agent == agent) {
                StoredPositions[i].Pos = pos;
                return;
            }
        const s32 i = StoredPositions.Add();
        if (i < 0) return;
        StoredPositions[i].Agent = agent;
        StoredPositions[i].Pos = pos;
    }
    DynArray_Z<StoredPos, 4, 0, 0, 4> StoredPositions;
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
    String_Z<64> Prefix;  // put before the name when the library is loaded (at most 63 characters)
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

    bool IsMenu() const { return (Flags & LEVELDATA_MENU) != 0; }
    // The advancement, made on first use; null when it cannot be made.
    LevelAdvancement_G* GetAdvancement();
    void ResetAdvancement();
    // The cutscene of that name (case ignored), null when none.
    LevelRtc_G* GetRtc(const char* name);
    LevelRtc_G* AddRtc(const char* name);

    String_Z<32> LevelName;    // the level's own name
    String_Z<32> BigFileName;  // its packed file's name
    u32 Flags = 0;
    s32 Index = -1;  // its index in the game script manager's list
    DynArray_Z<LevelRtc_G, 4, 0, 0, 4> Rtcs;
    DynArray_Z<LevelMatLib_G, 4, 0, 0, 4> MatLibs;
    s32 MusicIds[4] = {-1, -1, -1, -1};
    DynArray_Z<s32, 8, 0, 0, 4> Musics;  // the music ids the game-definition script adds
    s32 Number = 0;                      // the level's number in the story
    String_Z<16> Video;                  // the level's video, empty for none
    String_Z<16> FirstRtc;               // the level's two cutscenes (SetRTCs)
    String_Z<16> SecondRtc;
    // Its first music id, -1 when none.
    s32 GetMusicId(s32 i) const { return i >= 0 && i < Musics.GetSize() ? Musics[i] : -1; }
    void SetRTCs(const char* first, const char* second) { FirstRtc.StrCpy(first), SecondRtc.StrCpy(second); }
    MissionDef_G* CollectMission = nullptr;  // the level's collect mission, null when none
    MissionDef_G* ColonyMission = nullptr;   // the level's colony mission, null when none
    LevelAdvancement_GHdl Advancement;
};

class CharsData_G : public BaseObject_Z {
public:
    static BaseObject_Z* NewObject() { return new CharsData_G; }
    // The character's name: both its packed file and its object library.
    String_Z<32> Name;
    Name_Z ClassName;  // the character's script class
};
