// MissionVolumeAgent_G: a trigger volume that starts or steers a mission. Every volume is listed
// in instances, in creation order, while it exists. (Least form: the volumes are told that the
// player landed on a jump point, each counting it; the missions' reactions come with them.) Main
// thread only.
#pragma once

#include "Engine/Agents/VolumeAgent_Z.h"
#include "Engine/Includes/DynArray_Z.h"

class Player_G;

class MissionVolumeAgent_G : public VolumeAgent_Z {
public:
    static BaseObject_Z* NewObject() { return new MissionVolumeAgent_G; }
    MissionVolumeAgent_G();
    ~MissionVolumeAgent_G() override;

    // Tells every mission volume (PlayerPointJump) that the player has landed on a jump point.
    static void CheckPlayerPointJump(Player_G* player);
    virtual void PlayerPointJump(Player_G* player);

    // The landings told to this volume, and to all of them since the start (diagnostics, tests).
    s32 PointJumps = 0;
    static inline s32 PointJumpChecks = 0;
    static DynPtrArray_Z<MissionVolumeAgent_G*, 4, 4> instances;
};
