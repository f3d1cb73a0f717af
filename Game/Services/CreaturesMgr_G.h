// CreaturesMgr_G: the per-game creature manager. Every frame it runs each creature's permanent update
// (the skeleton budget); ten times a second it ranks the creatures by their distance to the first
// player (25 added outside that player's camera view: CreaturesMove_G::ManagerData, rank in
// CloseEnemyRank, 1 = nearest) and by their time in their current state (PantValue, PantRank, 1 =
// shortest). The AI commands act for the 12 nearest, the skeleton budget draws the 20 nearest.
//
// Made by class name when a game's agents are set ("CreaturesMgr_G", group 10) and declared to the
// game. The rankings work on tables held by the manager (no allocation): at most kMaxRanked
// creatures; beyond that each ranking reports once and ranks the first kMaxRanked eligible ones.
//
// Code by concern: CreaturesMgr_G.cpp (life cycle), Game/Creatures/CreaturesMgrRanking_G.cpp (the
// tables, the sorts, the permanent updates), Game/Characters/CreaturesMgrPlayer_G.cpp (the first
// player and its view), Game/Framework/CreaturesMgrFramework_G.cpp (the frame step and when it
// runs). Main thread only, in the manipulator step.
#pragma once

#include "Engine/Agents/ObjectGame_Z.h"

class Camera_Z;
class CreaturesMove_G;

class CreaturesMgr_G : public ObjectGame_Z {
public:
    static constexpr s32 kMaxRanked = 1024;
    // Seconds between two rankings.
    static constexpr f32 kSortPeriod = 0.1f;
    // Added to the distance of a creature outside the first player's view.
    static constexpr f32 kOutOfViewPenalty = 25.0f;

    static BaseObject_Z* NewObject() { return new CreaturesMgr_G; }
    // Object-game init (group 10); the first ranking on the first update.
    void Init() override;
    void Reset() override { SortTimer = 0.0f; }
    // Nothing without a logic agent or during a cutscene (CanRun); otherwise the rankings when the
    // timer runs out, then every creature's permanent update.
    void Update(f32 dt) override;

    // The distance ranking: nothing without a player or its camera manipulator and camera node.
    void SortCreatureDist(f32 dt);
    // The time-in-state ranking (players excluded).
    void SortCreaturePant(f32 dt);
    // Sorts the table in place by ascending ManagerData (equal keys in any order). Needs no room
    // beyond a fixed range stack; any n up to kMaxRanked and beyond.
    static void SortCreatureDistTab(s32 n, CreaturesMove_G** table);
    // For the standard sort of pointers to movers (a and b point at table entries): 0 when the two
    // PantValues are equal, 1 when a's is greater, -1 otherwise.
    static s32 CreaturesSortPantCallback(const void* a, const void* b);

    // The distance part alone: ranks the eligible creatures from the player's position; camera
    // (may be null) gives the view test.
    void RankByDistance(const Vec3f& from, const Camera_Z* camera);
    // The permanent update of every creature that has a mover.
    static void PermanentUpdates(f32 dt);

    // True while the manager's game has a logic agent and no cutscene plays.
    virtual bool CanRun();

    f32 SortTimer = 0.0f;
    // The rankings done (each counts once whether or not it found creatures), for the tests.
    s32 DistRankings = 0, PantRankings = 0;

private:
    // Reports when the creature count passes the tables.
    static void CheckCount();
    CreaturesMove_G* DistTable[kMaxRanked] = {};
    CreaturesMove_G* PantTable[kMaxRanked] = {};
};
