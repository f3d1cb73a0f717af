// Mission_Chase: the chase mission (type 8), in which a human runs after the hero. The hero's
// death tells it when the death cut-scene starts and ends. (Least form: both are counted; the
// chase itself comes with the missions.) Main thread only.
#pragma once

#include "Game/Missions/MissionTemplate_G.h"

class Mission_Chase : public MissionTemplate_G {
public:
    Mission_Chase() { Type = MISSION_TYPE_CHASE; }
    virtual void DeathRTCWillStart() { ++DeathRtcStarts; }
    virtual void DeathRTCWillEnd() { ++DeathRtcEnds; }
    s32 DeathRtcStarts = 0;
    s32 DeathRtcEnds = 0;
};
