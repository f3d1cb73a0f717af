// MissionManager_G: the missions of the current level. A manipulator made by class name when the
// game script manager starts ("MissionManager_G") and reached through its handle. It owns the
// running list of missions (in the order they were added), knows where they were launched from,
// keeps the menus that must wait until the player may be interrupted, and passes every level
// event that may matter to a mission on to each of them.
//
// Events are passed first to last (a few last to first) over the count taken when the pass
// starts: a mission added during a pass waits for the next one; a mission removed during a pass
// is never called again and no other is skipped or called twice. Update and the passes allocate
// nothing; the list grows only when a mission is added.
//
// The kinds' switches and the launch origin are class-wide: the records and the level progress
// that read them reach no manager instance. Main thread only.
#pragma once

#include "Engine/Includes/BitArray_Z.h"
#include "Engine/Includes/DynArray_Z.h"
#include "Engine/Runtime/Manipulator_Z.h"
#include "Game/Missions/MissionInfo_G.h"
#include "Game/Missions/MissionTemplate_G.h"

class Agent_Z;
class Creatures_G;
class LevelAdvancement_G;
class Player_G;

class MissionManager_G : public Manipulator_Z {
public:
    static BaseObject_Z* NewObject() { return new MissionManager_G; }
    MissionManager_G() = default;
    ~MissionManager_G() override;

    // ---- life cycle (Game/Framework/MissionManagerFramework_G.cpp) ----
    void Init() override;
    void Reset() override;
    void Update(f32 dt) override;

    // Fills the game's console services the manager answers, where none is installed
    // (Game/Framework/MissionManagerServicesFramework_G.cpp; Init calls it).
    static void InstallCommandServices();

    // ---- the kinds (Game/Framework/MissionManagerKindsFramework_G.cpp) ----
    // Writes each kind's values over the defaults.
    static void InitMissionInfos();
    // The kind's switches; the defaults for anything that is no kind (38, past the table, negative).
    static const MissionInfo_G& MissionInfoOf(MISSION_TYPE type);
    // The kind's switches to change (tuning, tests); null for anything that is no kind.
    static MissionInfo_G* GetMissionInfo(MISSION_TYPE type) { return IsMissionKind(type) ? &Infos.Infos[type] : nullptr; }
    // The mission of the kind, made on the engine heap, Create() called; null (out set to null)
    // for anything that is no kind or when the heap is full (reported once). The caller lists it.
    static void AllocMission(MISSION_TYPE type, MissionTemplate_G** out);

    // ---- the running list (MissionManagerList_G.cpp) ----
    s32 GetNbMissions() const { return Missions.GetSize(); }
    MissionTemplate_G* GetMission(s32 i) const { return i >= 0 && i < Missions.GetSize() ? Missions[i] : nullptr; }
    // Lists a made mission (the list owns it from then on); false when it was already listed or
    // the list could not grow (the mission is then deleted).
    bool AppendMission(MissionTemplate_G* mission);
    // ---- the mission flow (Game/Framework/MissionManagerFlowFramework_G.cpp) ----
    // Each step that hands over to another (the menus, the level flow, the start of the mission)
    // queues a console line whose handler calls the manager back; missions and menus never call
    // each other. Records and mission objects are named in lines by their registry ids.
    //
    // The volume's mission: the one bound to it (prepared again when its kind restarts when
    // re-entered), else the one bound to its record (moved to this volume), else a new one of
    // the volume's kind; the HUD refreshed. forced is not used.
    void AddMission(MissionVolumeAgent_G* volume, bool forced);
    // Binds the volume, freezes the player, marks the record running and counts the play, then the
    // start movie, start cutscene, level or character change, "StartMission <id> FALSE" and the
    // tutorial or championship menu. A mission that cannot be started is removed.
    void PrepareMission(MissionTemplate_G* mission, MissionVolumeAgent_G* volume, bool reused);
    // "StartMission <id> FALSE|TRUE": the record's listed mission is told to the condition objects
    // (event 5), set up and started; the HUD refreshed. Nothing for no record or no listed mission.
    void StartMission(MissionDef_G* def, bool restart);
    // The end flow after a success (the mission recorded its win): the end movie or cutscene,
    // "MissionSoonToBeCleaned", then the save menu or "ContinueAfterMission".
    virtual void MissionSuccess(MissionTemplate_G* mission);
    // The end flow after a failure: jingle 2, then the failure menu of the logic agent or
    // "ContinueAfterMission".
    virtual void MissionFailure(MissionTemplate_G* mission, bool withMenu);
    // The failure menu chose a restart: the record's mission restarts when the menu closes.
    void RestartMissionAfterMenu(MissionDef_G* def) { RestartRecord = def; }
    // A menu closed: the end flow is over and the remembered mission restarts.
    void AfterMenu();
    // "ContinueAfterMission <id>": the player moved on (movies, cutscenes, another level,
    // character or start point, the next mission, the waiting menus) and the mission removed
    // when its rules say so.
    void ContinueAfterMission(MissionDef_G* def);
    // Cleans the mission unless noClean, takes it out of the list (the record not running unless
    // noClean) and deletes it; the HUD refreshed unless noClean. False when it was not listed.
    bool RemoveMission(MissionTemplate_G* mission, bool noClean);
    // Every mission removed, last to first; the globals made again when restartGlobals and not noClean.
    void ReleaseAllMissions(bool restartGlobals, bool noClean);
    // Makes, lists, sets up and starts the mission of every global kind (kind 0).
    void StartGlobalMissions();
    // The level of that index is about to be played: the missions that must be cleaned for the
    // leaving record go (last to first), the others stay listed without their volume.
    virtual void LevelWillChange(s32 level);
    // The volume's CHANGELEVEL: "PlayLevel <level> [<character>]" queued and the leaving record
    // set; false without one, for a level that does not exist (reported) or a line refused.
    bool ChangeLevelForMission(MissionTemplate_G* mission, MissionVolumeAgent_G* volume);
    // The volume's CHANGEPERSO when the main player is another character: the character changed.
    bool ChangePersoForMission(MissionTemplate_G* mission, MissionVolumeAgent_G* volume);
    // Plays the current level's cutscene of that name (after pre when not empty, "StartSTRIP"
    // queued first with strip); false for an empty name, no current level or no such cutscene.
    bool LaunchInLevelRTC(const char* name, const char* father, bool strip, const char* pre);
    // Refreshes which HUD pages the main players draw (HudRefreshes counts them).
    static void RefreshInterface();
    static inline s32 HudRefreshes = 0;

    // ---- queries (MissionManagerQueries_G.cpp) ----
    s32 GetIdMission(const MissionDef_G* def) const;
    MissionTemplate_G* GetMissionTemplate(const MissionDef_G* def) const;
    virtual bool IsMissionActive(MISSION_TYPE type, MissionTemplate_G** out);
    bool IsMissionActive(const MissionVolumeAgent_G* volume) const;
    MissionTemplate_G* GetHighestPriorityMission() const;
    MissionTemplate_G* GetMissionWithObjectif() const;
    // A listed mission of a kind other than 0 is running (the saved player position is then not used).
    virtual bool IsMissionInProgress() const;
    // A mission's end and its following steps are under way: the player's interactions count as frozen.
    bool IsFreezed() const { return EndFlowInProgress != 0; }
    void SetEndFlowInProgress(bool on) { EndFlowInProgress = on ? 1 : 0; }
    // "GotoDummyName": the end flow is over.
    void ClearEndFlow() { EndFlowInProgress = 0; }
    bool AreRunningTimesFrozen() const { return FreezeAllRunningTimes != 0; }
    void SetFreezeAllRunningTimes(bool freeze) { FreezeAllRunningTimes = freeze ? 1 : 0; }
    // Where the current missions were launched from (LAUNCHER_*).
    static LAUNCHER IsMissionLaunchedFrom() { return LaunchedFrom; }
    static void SetMissionLaunchedFrom(LAUNCHER launcher) { LaunchedFrom = launcher; }
    // Debug: the first mission bound to def (the highest-priority mission's record when def is
    // null) succeeds; false when none did. The highest-priority mission, kind 0 included, fails.
    bool WinMission(MissionDef_G* def);
    bool LoseMission();
    // Debug listing of the running missions: writes nothing.
    void SeeStartedMission() const {}

    // Waiting menus, queued by Update once the player's interactions are free.
    void SetPendingMenu(MissionDef_G* def, s32 menuType) { PendingMenuRecord = def, PendingMenuType = menuType; }
    void SetPendingFailure(MissionDef_G* def) { PendingFailureRecord = def; }
    void SetPendingGameWon(MissionDef_G* def) { PendingGameWonRecord = def, ForbidLoadingScreenOnce = 1; }

    // ---- events (Game/Framework/MissionManagerEventsFramework_G.cpp) ----
    void CollectedObject(IT_COLLECT_G* item, Player_G* player);
    void BreakObject(IT_Break* item);
    void OnIT_BreakHit(IT_Break* item);
    void EnemyKilled(Creatures_G* enemy);
    void EnemyKilled(s32 dummy);
    void EnterEndMissionVolume(EndMissionVolumeAgent_G* volume, const Agent_ZHdl& who);
    void EnemyEnterEndMissionVolume(EndMissionVolumeAgent_G* volume, const Agent_ZHdl& who);
    void ObjectEnterEndMissionVolume(EndMissionVolumeAgent_G* volume, const Agent_ZHdl& who);
    void ExitEndMissionVolume(EndMissionVolumeAgent_G* volume, const Agent_ZHdl& who);
    void CarryingLanded(IT_Carrying* item);
    virtual void CarryingEaten(IT_Carrying* item, CreaturesMove_G* eater);
    void PlayerToCheckPoint(Creatures_G* player);
    void PlayerEnterCheckPoint(Creatures_G* player, CheckpointVolAgent_G* volume);
    virtual void StaticActionEnded(Creatures_G* owner);
    void MissionJustWon(MissionTemplate_G* won);
    void PlayerLifeDecreased();
    virtual void RegisterPlayer(Player_G* player);
    void RtcStarted(const Name_Z& rtc);
    void RtcShut(const Name_Z& rtc);
    virtual void MenuActivated();
    virtual void GameReseted();
    virtual void GameActivated();
    // The player died: each running mission, last to first, may ask to be removed (with its
    // clean-up) or restarted.
    virtual void PlayerDied(Creatures_G* who);
    // The game's activation begins; at its end the screen fades in unless a mission forbids it or
    // the level has started, and the end flow is over.
    virtual void StartGameActivation() { ActivationInProgress = 1; }
    virtual void EndGameActivation();
    // A spawn point's enemy was removed after its death (the spawn points reach no manager: this
    // finds the game's one; without one the kill is only counted for the point's own progress).
    static void SpawnPointEnemyKilled(Creatures_G* enemy);
    static inline s32 Kills = 0;  // spawn-point kills told, all managers (diagnostics, tests)

    // ---- questions (Game/Framework/MissionManagerEventsFramework_G.cpp) ----
    virtual bool CancelCheckPoint(Creatures_G* player);
    bool MissionForbidActivationUnFade();
    virtual bool MissionForbidLoadingScreen();
    bool InputForbidden();
    bool EvenementVolAgentForbidden(EvenementVolAgent_G* volume);
    bool AutoCompletionWaitForMission();
    MissionDef_G* GetMissionForAutoCompletion();
    MissionDef_G* GetMissionToRestart();

    // ---- saved bits and kill bytes (Game/Framework/MissionManagerEventsFramework_G.cpp) ----
    // Sets a bit of a 500-bit level set at that list index: only 0 to 499; any other is reported.
    static void SetLevelBit(BitArray_Z& bits, s32 index, const char* what);
    // Counts a kill for that spawn point: only 0 to 99, at most 255; 100 or more is reported, a
    // negative index names no spawn point.
    static void CountKill(LevelAdvancement_G* progress, s32 index);

    // ---- state, in the order the end flow reads it ----
    MissionDef_G* LeavingRecord = nullptr;
    MissionDef_G* RestartRecord = nullptr;
    u8 ActivationInProgress = 0;
    u8 EndFlowInProgress = 0;
    u8 FreezeAllRunningTimes = 0;
    u8 ForbidLoadingScreenOnce = 0;
    MissionDef_G* PendingGameWonRecord = nullptr;
    MissionDef_G* PendingMenuRecord = nullptr;
    s32 PendingMenuType = MENU_MISSION_SUCCESS;
    MissionDef_G* PendingFailureRecord = nullptr;
    s32 NextLevel = -1;

    // The per-frame trace's line for a mission event (ADDED, STARTED, WON, FAILED, REMOVED, CONTINUED when
    // "ContinueAfterMission" runs, SPLIT at a timed run's split gate, HINT for a tutorial's hint), when
    // the trace is on: "<frame> MISSION <EVENT> <kind keyword> <number>", the number the one of its
    // record's name (0 without a record). Off, it costs a test of a pointer; on, it allocates nothing.
    static void TraceEvent(const char* event, const MissionTemplate_G* mission);
    // The trace's line for a trigger volume's reaction (CHECKPOINT, SAVE): "<frame> VOLUME <EVENT>
    // <node name>"; the same cost rules.
    static void TraceVolume(const char* event, const char* node);

private:
    // One pass over the list, linked on the stack so that a removal can move every pass under way.
    struct Pass {
        s32 Index;
        s32 End;
        bool Backward;
        Pass* Outer;
    };
    // Calls f on each listed mission, first to last (last to first when backward), over the count
    // taken now; stops at the first true answer, which it returns.
    template <class F> bool Walk(bool backward, F&& f) {
        Pass p{backward ? Missions.GetSize() - 1 : 0, Missions.GetSize(), backward, Passes};
        Passes = &p;
        bool stopped = false;
        for (; backward ? p.Index >= 0 : p.Index < p.End; backward ? --p.Index : ++p.Index)
            if (MissionTemplate_G* m = Missions[p.Index]; m && f(m)) {
                stopped = true;
                break;
            }
        Passes = p.Outer;
        return stopped;
    }
    template <class F> void ForEach(F&& f) {
        Walk(false, [&](MissionTemplate_G* m) {
            f(m);
            return false;
        });
    }
    // Takes entry i out of the list and moves the passes under way.
    void RemoveAt(s32 i);
    // The player's interactions are frozen (the level agent's answer; outside a level: not frozen).
    static bool InteractionsFrozen();

    DynArray_Z<MissionTemplate_G*, 8, 1, 1, 4> Missions;
    Pass* Passes = nullptr;
    static inline LAUNCHER LaunchedFrom = LAUNCHER_STORY;
    static inline MissionInfoTable_G Infos = MakeMissionInfos();
};
