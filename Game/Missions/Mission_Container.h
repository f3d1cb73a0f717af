// Mission_Container: a mission made of sub-missions (kind 11, "CONTAINER"): the first eight
// mission volumes among its volume's direct sons, each with its own record. It opens them all, or
// with "SUCCESSIVEOPEN" the first and then the next after each win; "DONTOPENSUB" leaves them
// closed (the play-through tool opens them one at a time); "AUTOSTARTSUBMISSIONS" starts the
// opened ones. It counts the won ones on the container page and succeeds once all are won: at once
// without an end volume, else on entering it. Its code:
// Game/Framework/Mission_ContainerFramework_G.cpp. Main thread only.
#pragma once

#include "Game/Missions/MissionTemplate_G.h"

// The most sub-missions of a container.
constexpr s32 CONTAINER_MAX_SUBMISSIONS = 8;

class Mission_Container : public MissionTemplate_G {
public:
    Mission_Container() { Type = MISSION_TYPE_CONTAINER; }
    void Update(f32 dt, bool frozen) override;
    bool MissionMustBeCleaned(MissionDef_G* leaving, s32 level) override;
    void SetUpMission(bool restart) override;
    void CleanMission() override;
    void EnterEndMissionVolume(EndMissionVolumeAgent_G* volume, const Agent_ZHdl& who) override;
    void MissionJustWon(MissionTemplate_G* won) override;
    void PlayerDied(Creatures_G* who, bool& remove, bool& restart) override {
        (void)who;
        remove = false, restart = false;
    }
    MissionDef_G* MissionForAutoCompletion() override;
    bool AutoCompletionWaitForMission() override { return true; }

    // Won over count on the main player's container page (when the page is shown).
    void UpdateInterface();
    // Every sub-mission's record is won (true for none).
    bool AreSubMissionsWon() const;
    // Starts each opened, not won sub-mission whose volume exists and is not running.
    void StartNextSubMission();
    s32 CountWon() const;

    bool PageShown = false;
    bool HasEndVolume = false;
    s32 SubCount = 0;
    MissionDef_G* SubMissions[CONTAINER_MAX_SUBMISSIONS] = {};
    bool SuccessiveOpen = false;
    bool AutoStart = false;
    bool DontOpen = false;
};
