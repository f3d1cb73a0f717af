// MissionRegistry_G: the live mission records, mission objects and mission and change-level volumes, each under a
// 32-bit id, so that console lines can name them. A line never carries an address: the producer prints the id with
// "%d" and the handler looks it up here; 0, a word that is no number and an id nobody holds name
// no mission. Ids start at 1 and are never given twice in a run.
//
// Each kind has its typed lookups; an object is forgotten when it is deleted. Main thread only.
#pragma once

#include "Engine/Core/BaseObject_Z.h"
#include "Engine/Includes/Types_Z.h"

class ChangeLevelVolumeAgent_G;
class MissionDef_G;
class MissionTemplate_G;
class MissionVolumeAgent_G;

namespace MissionRegistry_G {
// The record's id: the one it already holds, else a new one. 0 for null or when no room is left.
// A registered record is forgotten when it is deleted.
s32 Register(MissionDef_G* mission);
// Forgets the record (its id then names nothing). Unknown records are ignored.
void Unregister(const MissionDef_G* mission);
// The record under that id, null when none.
MissionDef_G* FindMission(s32 id);
// The id of a registered record, 0 when it is not registered.
s32 GetMissionId(const MissionDef_G* mission);

// A mission volume (an agent) under its own id; the same rules.
s32 RegisterVolume(const BaseObject_ZHdl& volume);
void UnregisterVolume(const BaseObject_ZHdl& volume);
BaseObject_ZHdl FindVolume(s32 id);

// A mission object under its own id; the same rules.
s32 RegisterMissionObject(MissionTemplate_G* mission);
void UnregisterMissionObject(const MissionTemplate_G* mission);
MissionTemplate_G* FindMissionObject(s32 id);
s32 GetMissionObjectId(const MissionTemplate_G* mission);
// The mission volume under that id (null when it is none, gone or not a mission volume).
MissionVolumeAgent_G* FindMissionVolume(s32 id);
// The change-level volume under that id (null when it is none, gone or not a change-level volume).
ChangeLevelVolumeAgent_G* FindChangeLevelVolume(s32 id);

// A console word read as an id: decimal digits only (an optional leading '-' reads as no id);
// 0 when it is no number or does not fit 32 bits.
s32 ParseId(const char* word);
MissionDef_G* MissionFromWord(const char* word);
BaseObject_ZHdl VolumeFromWord(const char* word);

// Empties the lists (tests and the program's close).
void Reset();
}  // namespace MissionRegistry_G
