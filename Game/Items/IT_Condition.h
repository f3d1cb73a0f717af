// IT_Condition: the level's condition objects, which test a set of conditions when a level event
// asks them (kind 13: the player came back to its checkpoint). (Least form: the requests are
// counted and the last kind kept; the objects themselves come with the items.) Main thread only.
#pragma once

#include "Engine/Includes/Types_Z.h"

// The kind of level event the condition objects test.
constexpr s32 CONDITION_KIND_CHECKPOINT_RESPAWN = 13;

// One request to the condition objects.
struct ConditionSet {
    s32 Kind = 0;
};

class IT_Condition {
public:
    // Every condition object of the level tests the set.
    static void CheckOneCondition(const ConditionSet& set) {
        ++Checks;
        LastKind = set.Kind;
    }
    static inline s32 Checks = 0;
    static inline s32 LastKind = -1;
};
