// MissionTemplate_G: the base of every mission. The mission manager makes a mission from its kind
// (MissionManager_G::AllocMission), keeps it in its running list, calls its Update once a frame
// while it runs and passes it every level event through one virtual operation per event; the
// mission decides its success or failure and hands over to the manager's end-of-mission flow.
//
// Owned by the manager's list (deleted by its removal); made on the engine heap (Alloc_Z). Its
// volume is held by handle and resolved at each use, so a volume streamed out reads as none; its
// record by pointer (records outlive every mission). Main thread only.
#pragma once

#include "Engine/Core/Alloc_Z.h"
#include "Engine/Core/BaseObject_Z.h"
#include "Engine/Core/Name_Z.h"
#include "Engine/Includes/Vec3f.h"
#include "Game/Services/MissionEnum_G.h"
#include "Game/Missions/Volumes/MissionVolumeAgent_G.h"

class CheckpointVolAgent_G;
class Creatures_G;
class CreaturesMove_G;
class EndMissionVolumeAgent_G;
class EvenementVolAgent_G;
class IT_Break;
class IT_COLLECT_G;
class IT_Carrying;
class MissionDef_G;
class MissionManager_G;
class Player_G;
class World_Z;
class Agent_Z;

// The menu types a mission asks for at its end.
constexpr s32 MENU_MISSION_SUCCESS = 3;
constexpr s32 MENU_MISSION_FAILURE = 5;
constexpr s32 MENU_LEVELSUCCESS = 13;
constexpr s32 MENU_GAMEWON = 21;

// The script message a starting mission sends to the agents placed under its volume, and its value.
constexpr s32 MSG_MISSION_STARTED_UNDER_VOLUME = 230;
constexpr f32 MISSION_STARTED_UNDER_VOLUME_VALUE = -1612.0f;

// How long a delayed success fades to black before it is recorded, seconds.
constexpr f32 MISSION_DELAYED_SUCCESS_TIME = 0.8f;

class MissionTemplate_G : public Alloc_Z {
public:
    MissionTemplate_G() = default;
    MissionTemplate_G(const MissionTemplate_G&) = delete;
    MissionTemplate_G& operator=(const MissionTemplate_G&) = delete;

    // ---- the virtual operations, in slot order ----
    // A mission is forgotten by the id registry when it goes.
    virtual ~MissionTemplate_G();
    virtual void Create() { ++CreateCalls; }
    virtual void Update(f32 dt, bool frozen);
    virtual bool DoMissionAskToSave() { return true; }
    virtual bool TutorialInExtraMode() { return true; }
    virtual bool MissionCantBeStarted() { return false; }
    virtual bool MissionRemovedAfterSuccess() { return true; }
    virtual bool MissionMustBeCleaned(MissionDef_G* leaving, s32 level) {
        (void)leaving, (void)level;
        return true;
    }
    virtual void SetUpMission(bool restart);
    virtual void StartMission();
    virtual void RestartMission();
    virtual void MissionStarted() {}
    virtual void MissionSuccess();
    virtual bool DelayedSuccess() { return false; }
    virtual s32 GetMissionSuccessMenu();
    virtual void MissionFailure(bool withMenu);
    virtual s32 GetMissionFailureMenu() { return MENU_MISSION_FAILURE; }
    virtual bool ContinueWhenFailureAvailable() { return true; }
    virtual void CleanMission();
    virtual bool IsMissionSmello();
    virtual bool GetMissionSmelloObjectif(Vec3f& out) {
        out = Vec3f(0.0f, 0.0f, 0.0f);
        return false;
    }
    virtual void GameActivated() {}
    virtual void GameReseted() {}
    virtual void MenuActivated() {}
    virtual void RegisterPlayer(Player_G* player) { (void)player; }
    virtual void RtcStarted(const Name_Z& rtc);
    virtual void RtcShut(const Name_Z& rtc);
    virtual void EnemyKilled(Creatures_G* enemy) { (void)enemy; }
    virtual void CollectedObject(IT_COLLECT_G* item, Player_G* player) { (void)item, (void)player; }
    virtual void BreakObject(IT_Break* item) { (void)item; }
    virtual void OnIT_BreakHit(IT_Break* item) { (void)item; }
    virtual void EnterEndMissionVolume(EndMissionVolumeAgent_G* volume, const Agent_ZHdl& who) { (void)volume, (void)who; }
    virtual void EnemyEnterEndMissionVolume(EndMissionVolumeAgent_G* volume, const Agent_ZHdl& who) {
        (void)volume, (void)who;
    }
    virtual void ObjectEnterEndMissionVolume(EndMissionVolumeAgent_G* volume, const Agent_ZHdl& who) {
        (void)volume, (void)who;
    }
    virtual void ExitEndMissionVolume(EndMissionVolumeAgent_G* volume, const Agent_ZHdl& who) { (void)volume, (void)who; }
    virtual void CarryingLanded(IT_Carrying* item) { (void)item; }
    virtual void CarryingEaten(IT_Carrying* item, CreaturesMove_G* eater) { (void)item, (void)eater; }
    virtual void PlayerToCheckPoint(Creatures_G* player) { (void)player; }
    virtual void PlayerEnterCheckPoint(Creatures_G* player, CheckpointVolAgent_G* volume) { (void)player, (void)volume; }
    virtual bool CancelCheckPoint(Creatures_G* player) {
        (void)player;
        return false;
    }
    virtual void StaticActionEnded(Creatures_G* owner) { (void)owner; }
    virtual void MissionJustWon(MissionTemplate_G* won) { (void)won; }
    virtual void PlayerDied(Creatures_G* who, bool& remove, bool& restart) {
        (void)who;
        remove = false, restart = false;
    }
    virtual void PlayerLifeDecreased() {}
    virtual bool PreventMenuWhenLose() { return false; }
    virtual const char* GetDestLevel();
    virtual const char* GetDestPerso();
    virtual const char* GetDestStartBase();
    virtual bool MissionForbidLoadingScreen() { return false; }
    virtual MissionDef_G* MissionForAutoCompletion() { return nullptr; }
    virtual bool AutoCompletionWaitForMission() { return false; }
    virtual MissionDef_G* GetMissionForRestart() { return nullptr; }
    virtual bool MissionForbidActivationUnFade() { return false; }
    virtual bool MissionForbidTutorial() { return false; }
    // Missions that let the pause menu leave them fill the three texts (level, character, start
    // point; capacity bytes each).
    virtual bool CanQuitMissionFromMenuPause(char* level, char* character, char* startPoint, s32 capacity) {
        (void)level, (void)character, (void)startPoint, (void)capacity;
        return false;
    }
    virtual bool EvenementVolAgentForbidden(EvenementVolAgent_G* volume) {
        (void)volume;
        return false;
    }
    virtual bool InputForbidden() { return false; }
    virtual f32 GetDifficultyEventValue() { return 50.0f; }
    virtual f32 GetDifficultyEventTime() { return 300.0f; }
    virtual bool IsMultiPlayerMission() { return false; }
    virtual bool IsMissionCollect() { return false; }
    virtual bool IsMissionColony() { return false; }
    virtual f32 GetXTimerPos() { return 0.75f; }
    virtual f32 GetYTimerPos() { return 0.85f; }
    virtual bool PauseTimerInHeistOrFenworth() { return false; }
    virtual bool LaunchInLevelRTCBlindageFadeAfterRTC() { return true; }
    virtual bool ChangePersoForMissionImmediateFade() { return false; }
    virtual bool WantToKeepBlackScreenBetweenHeistChase() { return false; }
    virtual bool MissionWillUnfade() { return false; }

    // ---- the plain members ----
    // Binds the volume: the type and the record become the volume's (a record of another type is
    // reported and stays bound). Null only forgets the volume.
    void SetMissionVolume(MissionVolumeAgent_G* volume);
    // The volume, resolved now; null when none is bound or it is gone.
    MissionVolumeAgent_G* GetMissionVolume() const { return static_cast<MissionVolumeAgent_G*>(MissionVolume.GetPtr()); }
    f32 GetMissionRunningTime() const { return RunningTime; }
    // The manager's launch origin.
    static LAUNCHER IsMissionLaunchedFrom();
    // The time limit: the volume's total time (60 s without one) x (1 + D / 200), D the level's
    // difficulty value of kind 1.
    f32 GetEditedTotalTime();
    // Freezes (or frees) the running time of every mission (the manager's switch).
    static void FreezeAllMissionsRunningTime(bool freeze);
    // The mission's record id in console lines (0 without a record).
    s32 GetMissionId() const;

    // ---- the services missions call on themselves (Game/Framework/MissionTemplateServicesFramework_G.cpp) ----
    // The mission's map is the subtree of its volume's node; every query starts from the node's
    // direct children and needs a volume (without one it answers 0, null or -1, with one report).
    // Clones of the object name (a node whose object's class is a clone of it, or whose agent is of
    // that class or a clone or subclass of it): the children in order, and with deep the deeper levels (each
    // visited node with children pushes its first child; the last pushed is walked first).
    s32 GetNbObjectsCloned(const Name_Z& name, bool deep);
    // Gives back the storage the map queries keep between calls (their walk's pending subtrees),
    // which comes from the engine's heap: the program's close calls it before the heap goes, so
    // that nothing of it is left for the process's exit to free.
    static void ReleaseQueryStorage();
    // Clone number index (from 0) in that order; null when there are fewer.
    Node_Z* GetObjectClonedId(const Name_Z& name, s32 index, bool deep);
    // The direct children named name, and the one of that index among them (null past them).
    s32 GetNbObjectSon(const Name_Z& name);
    Node_Z* GetObjectSonId(const Name_Z& name, s32 index);
    // The direct children carrying a collision volume whose agent is of that class; the agent of
    // the one of that index (null past them); the place of an agent among them (-1 absent).
    s32 GetNbVolume(const Name_Z& className);
    Agent_Z* GetVolumeId(s32 index, const Name_Z& className);
    s32 GetIdFromVolume(const void* agent, const Name_Z& className);
    // The world of the volume's node; without a volume the first world.
    World_Z* GetWorld();
    // The node of that name in the volume's world; the null handle without a volume.
    Node_ZHdl GetNodeInMap(const Name_Z& name);
    // The fixed mission camera: the volume's direct children "CAMERA_POS" and "CAMERA_TARGET"
    // ("CAMERA_POS<n>", "CAMERA_TARGET<n>" for index n), the field of view from "CAM_FOCAL"
    // (degrees, 90 by default; 0 or less, or 180 or more, is reported and 90 used), a smooth
    // command first when a or b is not 0, then the forced camera. False when a node is missing or
    // not a direct child, or there is no main player or camera.
    bool SetFixCamera(u8 index, f32 a, f32 b);
    // The sound node: the node of that name under the volume's node.
    void SetSoundNode(const char* name);
    // A system-object agent of that class made in the current game (flags 0x24000, sound radii 100
    // and 200) at the sound node, or at the main player; destroyed by DestroySoundAgent.
    void CreateSoundAgent(const char* name);
    void CreateSoundAgentOnPlayer(const char* name);
    void DestroySoundAgent();
    Agent_Z* GetSoundAgent() const;
    void PlaySound(s32 n);
    void StopSound(s32 n);
    bool GetSoundIsPlaying(s32 n);
    // The volume's "ADDTUTORIAL <text id> <picture> [<platform>]" lines that apply here (no
    // platform word, or "WII"); 0 without a volume. GetTutorial leaves its outputs unchanged past them.
    s32 GetNbTutorial();
    void GetTutorial(s32 index, s32& textId, Name_Z& picture);
    // Queues the tutorial pages (unless a mission of this kind is won in any level) and the
    // volume's text after the start.
    void PushTutorial();
    // Shows or hides the first animated node whose object is named node in the playing cutscene
    // named rtc; false without a game logic agent or a match.
    bool HideUnHideObjectInRtc(const Name_Z& rtc, const Name_Z& node, bool show);

    u8 MustBeCleaned = 0;
    MISSION_TYPE Type = MISSION_TYPE_NONE;
    f32 RunningTime = -1.0f;
    MissionVolumeAgent_GHdl MissionVolume;
    MissionDef_G* MissionDef = nullptr;
    u8 Running = 0;
    u8 Won = 0;
    u8 SoonToBeCleaned = 0;
    Node_ZHdl SoundNode;
    BaseObject_ZHdl SoundAgent;
    u8 DelayedSuccessPending = 0;
    f32 DelayedSuccessTimer = -1.0f;
    u8 TimePaused = 0;

    // Create() calls of the base, all missions (diagnostics, tests).
    static inline s32 CreateCalls = 0;

    // The manager that runs the missions (the game script manager's), null outside a game.
    static MissionManager_G* Manager();

private:
    // A word of the volume's DESTINATIONLEVEL, or once won of ORIGINSUCCESSLEVEL when not empty.
    const char* DestWord(s32 which);
};
