// GuardAgent_G: the agent of a human guard that watches for the player. (Least form: the
// class-wide list of guards the player's head looks at; the guard's watch comes with its own code.)
// Main thread only.
#pragma once

#include "Engine/Agents/AnimatedAgent_Z.h"
#include "Engine/Includes/DynArray_Z.h"

DECLARE_HDL_Z(GuardAgent_G, AnimatedAgent_ZHdl);

class GuardAgent_G : public AnimatedAgent_Z {
public:
    static BaseObject_Z* NewObject() { return new GuardAgent_G; }
    // Every guard of the level, in the order they were added.
    static inline DynPtrArray_Z<GuardAgent_G*, 8, 4> instances;
};
