// Mission_Global: the level's always-running mission (kind 0, "GLOBAL"). The manager makes and
// starts it by itself (StartGlobalMissions), so one runs in every level; it has no volume, no
// record and priority 0, and it stays through level changes. It carries the level-wide reactions
// tied to no mission: the life and bonus collectables, and the turning markers ("IT_MARKER") that
// show where the level's open missions wait (the trace notes a marker shown or hidden: VOLUME
// MARKERON / MARKEROFF). Its running time never advances.
// (Game/Framework/Mission_GlobalFramework_G.cpp.) Main thread only.
#pragma once

#include "Engine/Core/Quat.h"
#include "Engine/Includes/Color.h"
#include "Game/Missions/MissionTemplate_G.h"

// The marker colours: a mission that waits, and one kept from starting by a running one.
inline constexpr Color MISSION_MARKER_OPEN{0.2f, 0.2f, 0.8f, 1.0f};
inline constexpr Color MISSION_MARKER_PREVENTED{0.4f, 0.4f, 0.4f, 1.0f};
// The raft bonus timers a collectable sets, seconds.
constexpr f32 MISSION_RAFT_BONUS_TIME = 3.0f;

class Mission_Global : public MissionTemplate_G {
public:
    Mission_Global() { Type = MISSION_TYPE_GLOBAL; }
    ~Mission_Global() override = default;
    // The markers, once a frame; no running time.
    void Update(f32 dt, bool frozen) override;
    bool MissionMustBeCleaned(MissionDef_G* leaving, s32 level) override {
        (void)leaving, (void)level;
        return false;
    }
    // No player placing, no camera.
    void SetUpMission(bool restart) override { (void)restart; }
    // The life, raft and ball collectables' effects, by the collectable's class name.
    void CollectedObject(IT_COLLECT_G* item, Player_G* player) override;
    void MissionJustWon(MissionTemplate_G* won) override { (void)won; }
    void PlayerLifeDecreased() override {}

    // The script manager's unlock recomputation: the maximum energy (nothing to do).
    static void UpdateValues() { UpdateEnergyMax(); }
    static void UpdateEnergyMax() {}

    // The markers' rotation at level time t: a half radian per second about the vertical.
    static Quat MarkerRotation(f32 t);
};
