// WanderingPath_G: the level's network of wandering splines for the game that runs. One record
// (WanderingSpline_G) per spline node marked "WANDERING", built from the user-define lines of the
// spline nodes of the game's world each time the game is activated (SharedDataInit empties the
// network first, so a second activation never doubles it). Each record says, for both ends of
// its spline, the animation to play and the time to wait there, the missions to wait for (kept
// as their names and looked up at each use), and the weighted choice of the next spline.
// The creature layer reads it through the state tools' wandering hooks, installed with the game's
// player services. Bounded: at most 1,024 splines and 16 choices per end, one report when full.
// Main thread only.
#pragma once

#include "Engine/Core/BaseObject_Z.h"
#include "Engine/Includes/DynArray_Z.h"
#include "Engine/Runtime/GameHdl_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Game/Creatures/StateTools_G.h"

class MissionDef_G;

// One choice at a spline's end: its weight (negative: not given) and the next spline's node
// (null when no node had that name).
struct WanderingNextSpline_G {
    f32 Proba = -1.0f;
    Node_ZHdl Spline;
};
using WanderingNextList_G = DynArray_Z<WanderingNextSpline_G, 2, 1, 1, 4>;

struct WanderingSpline_G {
    RAW_MOVABLE_Z;
    static constexpr s32 KeySize = 64;

    WanderingSpline_G() = default;
    WanderingSpline_G(const WanderingSpline_G& other);
    WanderingSpline_G& operator=(const WanderingSpline_G& other);

    // Gives the entries without a weight their share of what the others leave of 1.
    static void NormalizeProba(WanderingNextList_G& list);
    // One draw of Random(): the first entry (but the last) whose running sum passes it, else the
    // last; a null handle for an empty list.
    static Node_ZHdl GetNextSpline(WanderingNextList_G& list);

    s32 StartAnim = -1;
    s32 EndAnim = -1;
    f32 StartWait = 0.0f;
    f32 EndWait = 0.0f;
    // The missions to wait for, as written ("MISSION" of the current level, or "#LEVEL#MISSION");
    // empty: no condition.
    char StartWaitWon[KeySize] = {};
    char StartWaitOpen[KeySize] = {};
    char EndWaitWon[KeySize] = {};
    char EndWaitOpen[KeySize] = {};
    Node_ZHdl Spline;
    WanderingNextList_G EndNext;
    WanderingNextList_G StartNext;
};

class WanderingPath_G : public BaseObject_Z {
public:
    static constexpr s32 MaxSplines = 1024;
    static constexpr s32 MaxChoices = 16;

    static BaseObject_Z* NewObject() { return new WanderingPath_G; }
    ~WanderingPath_G() override;
    void Init() override { Game = Game_ZHdl(); }

    // Empties the network, then reads the game's world from its root.
    void SharedDataInit(const Game_ZHdl& game);
    // Examines every spline node below root (not root itself), depth first, node before its
    // sons. remove: only takes the marked nodes' records out.
    void ParseHierarchy(const Node_ZHdl& root, bool remove);
    // Frees every record and its lists.
    void Flush();

    s32 GetNbSplines() const { return Splines.GetSize(); }
    WanderingSpline_G* GetSpline(s32 i) { return i >= 0 && i < Splines.GetSize() ? &Splines[i] : nullptr; }
    // One end of a record as the state tools read it, missions looked up now; null outside the
    // network. The answer stays valid until the next call.
    const WanderingSide_G* GetSide(s32 record, bool end);

    // Finds a mission by its written name (installed by the game: the script manager's levels).
    static inline MissionDef_G* (*FindMission)(const char* name) = nullptr;

    DynArray_Z<WanderingSpline_G, 2, 1, 1, 4> Splines;
    Game_ZHdl Game;

private:
    void ReadNode(Node_Z* node, bool remove);
    WanderingSide_G Side;
    bool FullReported = false;
};
