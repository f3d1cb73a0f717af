// IT_Condition: the condition objects of a level, whose state missions test (an item carried into
// a place, a switch pressed). (Least form: the pause and resume of the condition object of an
// item's node, counted, with the last node; the objects come with the items.) Main thread only.
#pragma once

#include "Engine/Includes/Types_Z.h"

class Node_Z;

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
    static inline s32 Pauses = 0, Resumes = 0;
    static inline Node_Z* LastNode = nullptr;
};
