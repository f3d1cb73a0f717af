// Mission_MiniGame: a mini-game played from a volume of the level (kind 2, "MINIGAME"): the base
// mission's behaviour; reaching an end volume does nothing. Main thread only.
#pragma once

#include "Game/Missions/MissionTemplate_G.h"

class Mission_MiniGame : public MissionTemplate_G {
public:
    Mission_MiniGame() { Type = MISSION_TYPE_MINIGAME; }
    void EnterEndMissionVolume(EndMissionVolumeAgent_G* volume, const Agent_ZHdl& who) override { (void)volume, (void)who; }
};
