// MissionManager_G: the level's mission manager. (Least form: the hooks the level flow, the logic
// agents and the players call, with the state they read; each call is counted so the callers'
// order can be checked. The missions themselves come with their subsystem.) Main thread only.
#pragma once

#include "Engine/Includes/DynArray_Z.h"
#include "Engine/Runtime/Manipulator_Z.h"
#include "Game/Missions/MissionInfo_G.h"
#include "Game/Missions/MissionTemplate_G.h"

class Agent_Z;
class Creatures_G;
class Player_G;

class MissionManager_G : public Manipulator_Z {
public:
    static BaseObject_Z* NewObject() { return new MissionManager_G; }
    void Update(f32) override {}

    // The level of that index is about to be played.
    virtual void LevelWillChange(s32 level) { NextLevel = level; }
    // A running mission keeps the loading screen off.
    virtual bool MissionForbidLoadingScreen() const { return ForbidLoadingScreen; }
    // The game's activation begins and ends; the game became active; the front-end menu started.
    virtual void StartGameActivation() { ++Starts; }
    virtual void EndGameActivation() { ++Ends; }
    virtual void GameActivated() { ++Activations; }
    virtual void MenuActivated() { ++MenuStarts; }
    // The game restarted (a retry).
    virtual void GameReseted() { ++Resets; }
    // A player joined the game.
    virtual void RegisterPlayer(Player_G* player) { (void)player; ++Players; }
    // A mission is running (the saved player position is not used then).
    virtual bool IsMissionInProgress() const { return MissionInProgress; }
    // A running mission of that type; the mission through mission when given (null when none).
    virtual bool IsMissionActive(s32 type, MissionTemplate_G** mission) {
        if (mission) *mission = nullptr;
        for (s32 i = 0; i < ActiveMissions.GetSize(); ++i) {
            MissionTemplate_G* m = ActiveMissions[i];
            if (!m || m->Type != type) continue;
            if (mission) *mission = m;
            return true;
        }
        return false;
    }
    // The missions running.
    DynArray_Z<MissionTemplate_GHdl, 4, 1, 1, 4> ActiveMissions;
    // An enemy was killed (its spawn point's save byte and the kill missions count it). Class-wide:
    // the spawn points reach no manager instance.
    static void EnemyKilled(Creatures_G* creature) {
        ++Kills;
        LastKilled = creature;
    }
    static inline s32 Kills = 0;
    static inline Creatures_G* LastKilled = nullptr;
    // An enemy swallowed an item (the missions that need it count it lost). Counted.
    virtual void CarryingEaten(Agent_Z* item, Creatures_G* eater) {
        ++Eaten;
        LastEaten = item;
        LastEater = eater;
    }
    // A station's character ended its action pose; the stations choose its next one. Counted.
    virtual void StaticActionEnded(Creatures_G* owner) {
        ++ActionsEnded;
        LastActionOwner = owner;
    }
    s32 Eaten = 0, ActionsEnded = 0;
    Agent_Z* LastEaten = nullptr;
    Creatures_G* LastEater = nullptr;
    Creatures_G* LastActionOwner = nullptr;
    // The missions freeze the player's interactions.
    bool IsFreezed() const { return Freeze; }

    // The player's return to its checkpoint: a running mission may refuse it (RefuseCheckPoint);
    // the player's death is told to the running missions (counted; they restart or end with
    // the missions themselves).
    virtual bool CancelCheckPoint(Creatures_G* creature) {
        (void)creature;
        ++CheckPointAsks;
        return RefuseCheckPoint;
    }
    virtual void PlayerDied(Creatures_G* creature) {
        (void)creature;
        ++Deaths;
    }
    bool RefuseCheckPoint = false;
    s32 CheckPointAsks = 0;
    s32 Deaths = 0;

    // Where the current missions were launched from: 0 the story, 1 a mini-game menu or multiplayer
    // game, 2 a championship round, 3 the tutorial replay. Class-wide, as the records that read it
    // reach no manager instance.
    static s32 IsMissionLaunchedFrom() { return LaunchedFrom; }
    static void SetMissionLaunchedFrom(s32 launcher) { LaunchedFrom = launcher; }
    static inline s32 LaunchedFrom = 0;
    // The per-kind switches, indexed by mission kind; null outside 0 to 36.
    static MissionInfo_G* GetMissionInfo(s32 type) {
        return type >= 0 && type < MISSION_NB_TYPES ? &MissionInfos[type] : nullptr;
    }
    static inline MissionInfo_G MissionInfos[MISSION_NB_TYPES];

    s32 NextLevel = -1;
    bool ForbidLoadingScreen = false;
    bool MissionInProgress = false;
    bool Freeze = false;
    s32 Starts = 0, Ends = 0, Activations = 0, MenuStarts = 0, Resets = 0, Players = 0;
};
