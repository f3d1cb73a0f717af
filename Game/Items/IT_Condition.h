// IT_Condition: the condition objects of a level, whose state missions test (an item carried into
// a place, a switch pressed) and which test a set of conditions when a level event asks them (kind
// 13: the player came back to its checkpoint). (Least form: the pauses, resumes and requests are
// counted, with the last node and kind; the objects come with the items.) Main thread only.
#pragma once

#include "Engine/Includes/Types_Z.h"

class Node_Z;

class MissionDef_G;

// The kinds of level event the condition objects test.
constexpr s32 CONDITION_KIND_MISSION_CLEANED = 6;
constexpr s32 CONDITION_KIND_CHECKPOINT_RESPAWN = 13;

// One request to the condition objects: the event's kind and the mission it concerns (null: none).
struct ConditionSet {
    s32 Kind = 0;
    MissionDef_G* Mission = nullptr;
};

class IT_Condition {
public:
    // The condition object on the node stops testing (its item is swallowed) or tests again.
    static void PauseConditionObject(Node_Z* node) {
        ++Pauses;
        LastNode = node;
    }
    static void UnPauseConditionObject(Node_Z* node) {
        ++Resumes;
        LastNode = node;
    }
    // Every condition object of the level tests the set.
    static void CheckOneCondition(const ConditionSet& set) {
        ++Checks;
        LastKind = set.Kind;
        LastMission = set.Mission;
    }
    static inline s32 Pauses = 0, Resumes = 0;
    static inline Node_Z* LastNode = nullptr;
    static inline s32 Checks = 0;
    static inline s32 LastKind = -1;
    static inline MissionDef_G* LastMission = nullptr;
};
