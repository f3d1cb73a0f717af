// GroupWanderingZone_G: a volume class the levels with creature groups place; it has no behaviour
// of its own (the volume agent's hooks and animations). Main thread only.
#pragma once

#include "Engine/Agents/VolumeAgent_Z.h"
#include "Engine/Includes/DynArray_Z.h"

class GroupWanderingZone_G : public VolumeAgent_Z {
public:
    ABC_AGENT_CATEGORIES(GroupWanderingZone_G, VolumeAgent_Z)

    ~GroupWanderingZone_G() override = default;
    static BaseObject_Z* NewObject() { return new GroupWanderingZone_G; }
    static void InitClass() { VolumeAgent_Z::InitClass(); }

    // Kept empty: nothing fills it.
    DynArray_Z<Agent_ZHdl, 4, 1, 1, 4> Agents;
};
