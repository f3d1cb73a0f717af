// Mission_Collect: the collect mission (kind 5, "COLLECT"): the player picks up the collectables
// under the volume (the whole subtree's clones of "IT_COLLECT_G"), counted on the main player's
// collect page; when all are taken the mission succeeds unless its record is already won. Its
// success menu is the collect result (23) and a won collect mission stays listed. Taking one of
// its collectables says the player's "COLLECT_STAR" line. Its code:
// Game/Framework/Mission_CollectFramework_G.cpp. Main thread only.
#pragma once

#include "Game/Missions/MissionTemplate_G.h"

class PageCollect;
class PlayerMove_G;

// The end-of-mission menu that opens the collect result dialog.
constexpr s32 MENU_MISSION_COLLECT = 23;

class Mission_Collect : public MissionTemplate_G {
public:
    Mission_Collect() { Type = MISSION_TYPE_COLLECT; }
    void Update(f32 dt, bool frozen) override;
    bool MissionRemovedAfterSuccess() override { return false; }
    void SetUpMission(bool restart) override;
    s32 GetMissionSuccessMenu() override { return MENU_MISSION_COLLECT; }
    void GameReseted() override;
    void RegisterPlayer(Player_G* player) override;
    void CollectedObject(IT_COLLECT_G* item, Player_G* player) override;
    bool IsMissionCollect() override { return true; }
    // The page the count is shown on (the main player's collect page); null without one.
    virtual PageCollect* GetCollectPage();
    // The line the player says on taking one of the mission's collectables.
    virtual void SayPlayerDialog(PlayerMove_G* move);

    // Recounts Collected; true when taken (not null) is one of the mission's collectables (the
    // first player of its game then says the line).
    bool GetNbCollected(IT_COLLECT_G* taken);
    // Collected over Total on the page; from starts the fly-in (null: a plain refresh).
    void UpdateInterface(Node_Z* from);

    s32 Total = 0;
    s32 Collected = 0;
};
