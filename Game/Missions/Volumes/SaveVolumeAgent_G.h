// SaveVolumeAgent_G: a save point of a level. A player walking in (outside cutscenes, pauses and
// other frozen moments) asks the menus for the save menu by queuing "AskMenuSave 0 MENU_SAVE" (0:
// no mission record). Entry may wait for an allowed player state ("INACTIVEWHILEJUMPING"); staying
// inside asks nothing more. Main thread only.
#pragma once

#include "Game/Missions/Volumes/VolumeDelayedStart_G.h"

// The line a save volume queues.
constexpr const char* SAVE_VOLUME_LINE = "AskMenuSave 0 MENU_SAVE";

class SaveVolumeAgent_G : public VolumeDelayedStart_G {
public:
    ABC_AGENT_CATEGORIES(SaveVolumeAgent_G, VolumeDelayedStart_G)

    static BaseObject_Z* NewObject() { return new SaveVolumeAgent_G; }
    static void InitClass() { VolumeDelayedStart_G::InitClass(); }
    ~SaveVolumeAgent_G() override = default;

    // Game/Framework/MissionVolumeServicesFramework_G.cpp.
    void DelayedEntering(const Agent_ZHdl& agent) override;
};
