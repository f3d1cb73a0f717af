// Mission_Switch: the level's general objective (kind 10, "SWITCH"): one success rule chosen by
// the last keyword line of the volume (SwitchRule_G): at once, entering the first end volume (in a
// jump-point state, after the action button, carrying a listed or named item), every listed
// carried item brought to its end volume, the listed enemies killed, or an enemy brought into the
// end volume. "DONTSTOPCARRYINGWHENSUCCESS" and "HIDECARRYINGWHENSUCCESS" say what becomes of
// the carried item on success. The listed enemies are the spawn points among the volume's sons,
// then those of its node volume's node list (at most 32). It never fails by itself. Its code:
// Game/Framework/Mission_SwitchFramework_G.cpp. Main thread only.
#pragma once

#include "Engine/Core/Name_Z.h"
#include "Game/Missions/MissionTemplate_G.h"

class DummyGen;
class IT_Carrying;

enum SwitchRule_G : s32 {
    SWITCH_RULE_NOW = 0,
    SWITCH_RULE_ENTER = 1,
    SWITCH_RULE_POINTJUMP = 2,
    SWITCH_RULE_LANDPOINTJUMP = 3,
    SWITCH_RULE_ACTION = 4,
    SWITCH_RULE_CARRYOBJECT = 5,
    SWITCH_RULE_CARRYOBJECTNAME = 6,
    SWITCH_RULE_CARRYOBJECTNAMEACTION = 7,
    SWITCH_RULE_DROPOBJECTS = 8,
    SWITCH_RULE_KILLENEMIES = 9,
    SWITCH_RULE_ENEMYENTER = 10,
    SWITCH_RULE_ENEMYNAMEENTER = 11,
    SWITCH_RULE_NEVER = 12,
};

// The most enemies a switch mission lists.
constexpr s32 SWITCH_MAX_ENEMIES = 32;

class Mission_Switch : public MissionTemplate_G {
public:
    Mission_Switch() { Type = MISSION_TYPE_SWITCH; }
    void Update(f32 dt, bool frozen) override;
    void SetUpMission(bool restart) override;
    bool GetMissionSmelloObjectif(Vec3f& out) override;
    void EnemyKilled(Creatures_G* enemy) override;
    void EnterEndMissionVolume(EndMissionVolumeAgent_G* volume, const Agent_ZHdl& who) override;
    void EnemyEnterEndMissionVolume(EndMissionVolumeAgent_G* volume, const Agent_ZHdl& who) override;
    void ExitEndMissionVolume(EndMissionVolumeAgent_G* volume, const Agent_ZHdl& who) override;
    void CarryingLanded(IT_Carrying* item) override;

    // The mode of a keyword (compared without case; -1 for none), and whether it takes a name.
    static s32 ModeOfKeyword(const char* keyword);
    static bool ModeTakesName(s32 mode) {
        return mode == SWITCH_RULE_CARRYOBJECTNAME || mode == SWITCH_RULE_CARRYOBJECTNAMEACTION || mode == SWITCH_RULE_ENEMYNAMEENTER;
    }
    // Rebuilds the enemy list (at most 32, one report when more are met).
    void GetEnemies();
    // Every carried-item record whose end-volume node carries a collision volume has its item's
    // node inside that volume's box.
    bool CheckEveryCarrying();

    s32 EnemyCount = 0;
    s32 Enemies[SWITCH_MAX_ENEMIES] = {};
    s32 Mode = SWITCH_RULE_NEVER;
    bool StopCarrying = true;
    bool HideCarrying = false;
    Name_Z ItemName;
    Name_Z EnemyName;
    bool PlayerInside = false;

private:
    // The condition of modes 1 to 7 now; carried is set to the main player's carried item.
    bool EnterConditionHolds(IT_Carrying*& carried);
    // The spawn point of listed enemy i (null when the generator does not know it).
    DummyGen* ListedDummy(s32 i) const;
    bool AllListedKilled() const;
    bool EnemyListFullReported = false;
};
