// SubLevelVolumeAgent_Z: the volume agent that loads a sub-level. (Least form: the volume agents
// complete its behaviour.) Main thread only.
#pragma once

#include "Engine/Agents/VolumeAgent_Z.h"

DECLARE_HDL_Z(SubLevelVolumeAgent_Z, VolumeAgent_ZHdl);

class SubLevelVolumeAgent_Z : public VolumeAgent_Z {
public:
    ABC_AGENT_CATEGORIES(SubLevelVolumeAgent_Z, VolumeAgent_Z)

    // Made with no game.
    static BaseObject_Z* NewObject() {
        SubLevelVolumeAgent_Z* a = new SubLevelVolumeAgent_Z;
        if (a) a->Game = Game_ZHdl();
        return a;
    }
    static void InitClass() {
        VolumeAgent_Z::InitClass();
        SubLevelVolumeAgent_Z temporary;
        (void)temporary;
    }
};
