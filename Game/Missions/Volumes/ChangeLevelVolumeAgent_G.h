// ChangeLevelVolumeAgent_G: a volume that leads to another level. (Least form: its instance list,
// the destination level's index in the script manager's level list, -1 when none, and its
// "NOSMELLO" switch, which the smell trail reads; the volume's reading and its level change come
// with the volumes.) Main thread only.
#pragma once

#include "Engine/Agents/Agent_Z.h"
#include "Engine/Includes/DynArray_Z.h"
#include "Game/Creatures/InstanceList_G.h"

class ChangeLevelVolumeAgent_G : public Agent_Z {
public:
    static BaseObject_Z* NewObject() { return new ChangeLevelVolumeAgent_G; }
    ChangeLevelVolumeAgent_G() { Instances().Add(this); }
    ~ChangeLevelVolumeAgent_G() override { InstanceListRemove(Instances(), this); }
    // Every volume made, in the order made.
    static DynPtrArray_Z<ChangeLevelVolumeAgent_G*, 8, 4>& Instances() {
        static DynPtrArray_Z<ChangeLevelVolumeAgent_G*, 8, 4> list;
        return list;
    }
    bool NoSmello = false;
    s32 LevelIndex = -1;
};
