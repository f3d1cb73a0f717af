// AutoCompletion_G: the automatic play-through tool of the shared HUD, a debugging driver that plays
// the story by itself. Every two seconds of unfrozen play it takes one step: it picks an open mission
// not yet won (drawn with Alea among the candidates of the unlocked levels), takes the hero to its
// level (through a change-level volume, or "PlayLevel"), to its start volume, starts it and wins it,
// until none is left; then a fade to black of no duration sends message 122 to the level agent. It
// draws a report of what it does and of every mission, and keeps in each level's data the lowest
// free memory, the lowest largest free block and the peak scene matrices in use.
//
// The active state is the owner layer's AutoCompletionActive byte, which the cutscenes, the mission
// volumes and the menus read. What the tool asks of the running game (the script manager's levels,
// the mission manager, the volumes, the hero, the console, the heap, the font) goes through
// AutoCompletionWorld_G, which Game/Framework/AutoCompletionFramework_G.cpp installs and the tests
// replace. Files: AutoCompletion_G.cpp (steps and choice), AutoCompletionDraw_G.cpp (the report).
// Main thread only.
#pragma once

#include "Engine/Includes/Color.h"
#include "Engine/Includes/Types_Z.h"
#include "Game/Services/MissionEnum_G.h"

class BaseInGameDatas_G;
class GlobalInGameDatas_G;
class LevelData_G;
class MissionDef_G;
class Node_Z;
class Viewport_Z;

// Seconds between two steps.
constexpr f32 AUTOCOMPLETION_STEP_TIME = 2.0f;
// Candidates kept at most by one choice.
constexpr s32 AUTOCOMPLETION_MAX_CANDIDATES = 255;
// The script message the final fade sends to the level agent.
constexpr s32 AUTOCOMPLETION_END_MESSAGE = 122;
// The level index a change-level volume is taken to when none leads to the target.
constexpr s32 AUTOCOMPLETION_FALLBACK_LEVEL = 3;
// What is done with a running chosen mission.
constexpr s32 AUTOCOMPLETION_CHOICE_WIN = 3;
// Starts of one chosen mission that each stopped before a step could win it: past this many it is
// given up for the rest of the run (a mission that always fails at once would be restarted for ever).
constexpr s32 AUTOCOMPLETION_MAX_RESTARTS = 3;
// Missions given up at most in one run; further ones are simply dropped again when chosen.
constexpr s32 AUTOCOMPLETION_MAX_GIVEN_UP = 32;

class AutoCompletionWorld_G {
public:
    virtual ~AutoCompletionWorld_G() = default;
    // The one the program installs (null: the tool does nothing but keep its state).
    static inline AutoCompletionWorld_G* Installed = nullptr;

    // ---- statistics ----
    // The game manager has a game; a movie plays; the scene matrices in use; the heap's free bytes
    // and its largest free block.
    virtual bool HasGame() = 0;
    virtual bool MoviePlaying() = 0;
    virtual s32 MatricesInUse() = 0;
    virtual u32 FreeMem() = 0;
    virtual u32 LargestFree() = 0;
    // ---- levels ----
    // The script manager's current level data (null none), its level list.
    virtual LevelData_G* CurrentLevel() = 0;
    virtual s32 NbLevels() = 0;
    virtual LevelData_G* Level(s32 index) = 0;
    // The level agent freezes the player's interactions.
    virtual bool InteractionsFrozen() = 0;
    // ---- the mission manager ----
    virtual bool WaitForMission() = 0;
    virtual MissionDef_G* MissionForAutoCompletion() = 0;
    // The record of the highest-priority running mission and its kind; null none.
    virtual MissionDef_G* HighestPriorityMission(MISSION_TYPE& kind) = 0;
    // The record's mission runs (GetIdMission is not -1).
    virtual bool IsMissionRunning(const MissionDef_G* def) = 0;
    virtual void WinMission(MissionDef_G* def) = 0;
    // ---- volumes and the hero ----
    // The node of the last listed change-level volume leading to that level index; null none.
    virtual Node_Z* ChangeLevelVolumeTo(s32 levelIndex) = 0;
    // The node of the record's start volume in the loaded level; null none.
    virtual Node_Z* StartVolumeOf(const MissionDef_G* def) = 0;
    // The record's start volume starts it for player 0 of the first game.
    virtual void StartMissionVolume(MissionDef_G* def) = 0;
    // Player 0 of the first game placed at the node (position and rotation), its camera reset.
    virtual void PlaceHero(Node_Z* node) = 0;
    // ---- the program ----
    virtual void QueueLine(const char* line) = 0;
    // The shared HUD's fade to black of no duration sending the end message to the level agent.
    virtual void FadeToBlackForEnd() = 0;
    // Uniform integer from lo to hi (the engine's Alea).
    virtual s32 Random(s32 lo, s32 hi) = 0;
    // A choice made: candidate k of count, the record's level index; def null: none left, the end.
    // For the run's trace (two runs of one story must choose alike on the same frames).
    virtual void ChoiceMade(const MissionDef_G* def, s32 level, s32 k, s32 count) {
        (void)def, (void)level, (void)k, (void)count;
    }
    // ---- the report ----
    // The "BIG_FONT" font is loaded; one line of it at pixel (x, y).
    virtual bool HasReportFont() = 0;
    virtual void DrawReportLine(const Viewport_Z* vp, const char* text, s32 x, s32 y, const Color& c, f32 scale) = 0;
};

class AutoCompletion_G {
public:
    // Inactive, timer 2.0, no mission, no restriction, bound to the layer whose byte holds the state;
    // then a pending start, when one waits, activates it.
    void Init(BaseInGameDatas_G* owner);
    void Init() { Init(Owner); }
    // On: "DisplayFPS on" queued. Off (tests and tools only) clears the byte.
    void Activate(bool on = true);
    bool IsActive() const;
    bool IsActivated() const { return IsActive(); }
    // Statistics every frame, then, while active, one step every 2 s of unfrozen play.
    void Update(f32 dt);
    // The report (nothing without the big font).
    void Draw(const Viewport_Z* vp, BaseInGameDatas_G* layer);
    void ChoseNewMission();
    void TeleportPlayer(Node_Z* node);
    void WinMission(MissionDef_G* mission);

    // A mission kind the tool may play (the mission manager's per-kind switch).
    static bool KindForAutoCompletion(MISSION_TYPE type);
    // A record the tool lists: its kind may be played, it is on this platform and opened.
    static bool Listed(const MissionDef_G* def);
    // The level's advancement is unlocked (null level, data or advancement: no).
    static bool LevelUnlocked(LevelData_G* level);
    // The statistics of the level taken from the world once.
    void RecordStatistics(AutoCompletionWorld_G& w, LevelData_G* level);

    AutoCompletionWorld_G* GetWorld() const { return World ? World : AutoCompletionWorld_G::Installed; }

    BaseInGameDatas_G* Owner = nullptr;
    // A world of its own (tests); null: the installed one.
    AutoCompletionWorld_G* World = nullptr;
    f32 ActionTimer = AUTOCOMPLETION_STEP_TIME;
    s32 Choice = AUTOCOMPLETION_CHOICE_WIN;
    s32 TargetLevel = -1;
    MissionDef_G* Mission = nullptr;
    u8 InTargetLevel = 0;
    u8 MissionStarted = 0;
    // Restarts of the chosen mission since it was chosen, and the missions given up this run.
    s32 Restarts = 0;
    MissionDef_G* GivenUp[AUTOCOMPLETION_MAX_GIVEN_UP] = {};
    s32 NbGivenUp = 0;
    bool IsGivenUp(const MissionDef_G* def) const;
    s32 LevelRestriction = -1;
    // "SetAutoCompletion" came before the shared HUD existed: the next Init activates the tool
    // with that restriction.
    static inline u8 PendingStart = 0;
    static inline s32 PendingRestriction = -1;
    // Diagnostics (tests, the run's trace): steps taken, choices made, the final fade asked.
    s32 Steps = 0;
    s32 Choices = 0;
    u8 Finished = 0;

private:
    void Step(AutoCompletionWorld_G& w, LevelData_G* current);
};
