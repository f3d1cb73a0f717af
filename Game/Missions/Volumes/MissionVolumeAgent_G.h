// MissionVolumeAgent_G: the trigger volume that places a mission in a level. Its node is named
// MISSION_<KIND><n> (n from 1 to 24), which fixes the mission's kind, number and level record; the
// node's user-define lines (the keyword table of MissionVolumeAgentKeywordsFramework_G.cpp) and the
// volume's float parameters say how and when it starts and what happens around it; its child nodes
// give the animated sub-volumes (OPEN, OPENNOTWON, WIN, START, ABANDON), the hide lists
// (HIDEBYRTC, MISSIONUNHIDE, MISSIONHIDE), the start point, a spline, a ghost, the marker, an
// action prompt and the carried items. A player's entry (possibly delayed, VolumeDelayedStart_G)
// asks the mission manager to add the mission when every start condition holds; the missions read
// their parameters back from it.
//
// Child nodes are held by handle and resolved at each use (a child streamed out counts as absent);
// carried items by handle. Each word goes into its field's capacity (a longer one is cut, with one
// report naming the node and the keyword). The registered volumes are listed class-wide in
// registration order (instances); every static query scans it in order. Main thread only.
#pragma once

#include "Engine/Core/Name_Z.h"
#include "Engine/Includes/DynArray_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Game/Missions/Volumes/VolumeDelayedStart_G.h"
#include "Game/Services/MissionEnum_G.h"

class CollisionVol_Z;
class CreaturesMove_G;
class MissionDef_G;
class Player_G;
class Spline_Z;

// The type name of a slide mission's volume.
inline constinit const Name_Z GLISSADEName{"GLISSADE"};

// The text id the entry text is shown with when the ghost-chef companion is available.
constexpr s32 MISSION_ENTRY_TEXT_COMPANION = 165;
// The pause menu a launch question opens (the change-level question).
constexpr s32 MISSION_ASK_LAUNCH_MENU = 9;
constexpr s32 MISSION_MAX_PREVENT = 16;
constexpr s32 MISSION_MAX_CARRIED = 8;
constexpr s32 MISSION_VOLUME_FLOATS = 7;

class MissionVolumeAgent_G;
DECLARE_HDL_Z(MissionVolumeAgent_G, VolumeDelayedStart_GHdl);

// A node's spline found by GetSpline.
struct SplineInfo_G {
    Node_ZHdl Node;
    Spline_Z* Spline = nullptr;
};

class MissionVolumeAgent_G : public VolumeDelayedStart_G {
public:
    ABC_AGENT_CATEGORIES(MissionVolumeAgent_G, VolumeDelayedStart_G)

    static BaseObject_Z* NewObject() { return new MissionVolumeAgent_G; }
    static void InitClass() { VolumeDelayedStart_G::InitClass(); }
    // Sets the kind flag by which a gang member below recognises the volume (0x20000000).
    MissionVolumeAgent_G();
    // Unlisted; console lines that named the volume name nothing from now on.
    ~MissionVolumeAgent_G() override;

    // ---- life cycle (MissionVolumeAgentFramework_G.cpp) ----
    // The base's, then the defaults.
    void Init() override;
    // The base's, listed, and with "FADEGAMEACTIVATED" the overlay black at once.
    void RegisterWithGame(Game_ZHdl& game) override;
    // The base's, then InitVolume: every level (re)start reads every parameter again.
    void Reset() override;
    // Reads every parameter and applies the start-up rules.
    void InitVolume();
    static void InitAllVolumes();

    // ---- entry ----
    // A first contact reported as inside never starts a mission.
    void Inside(const Agent_ZHdl&) override {}
    void DelayedEntering(const Agent_ZHdl& agent) override;
    void Exiting(const Agent_ZHdl& agent) override;
    // The start tests and the start, without the platform, input, freeze and point-jump tests.
    virtual void EnteringNOPIF(const Agent_ZHdl& agent);
    // Starts the mission; forced skips the opened and won tests and the launch question.
    void StartMission(bool forced, Player_G* player);
    // The ABANDON child's animations reset, then the child volumes hidden.
    void AbandonMission();
    // Hides (or shows) each direct child node carrying a collision volume, without its sons.
    void HideAllVolumesSon(bool hide);
    // Tells every mission volume (PlayerPointJump) that the player has landed on a jump point.
    static void CheckPlayerPointJump(Player_G* player);
    // With POINTJUMP and the player inside: EnteringNOPIF, and the player-inside flag cleared.
    virtual void PlayerPointJump(Player_G* player);
    // With AUTOSTARTIFNOTWON or AUTOSTART: an opened, not won mission that is not running starts
    // for main player 0.
    void CheckAutostartMission();

    // ---- parameters (MissionVolumeAgent_G.cpp) ----
    // The total time scaled by the game's difficulty (0: 1.4 T + 40 ... 3: 1.1 T + 10, else T).
    virtual f32 GetTotalTime();
    f32 GetAddedTime() const { return AddedTime; }
    // The ghost distance scaled by the difficulty (1.4, 1.3, 1.2, 1.1, then unscaled).
    f32 GetGhostDistance() const;
    bool GetFailureAfterContinueAfterMission() const { return FailureAfterContinue; }
    // The first direct child named name whose object is a spline.
    bool GetSpline(const Name_Z& name, SplineInfo_G& info);
    s32 GetNbMaterial() const;
    // Material i of the volume's collision volume; a null handle out of range.
    BaseObject_ZHdl GetMaterial(s32 i) const;
    // The item is one of the carried-item records.
    bool CarryingUnderVolume(const BaseObject_Z* item) const;
    // The start node (START, Start or, outside the story, STARTFORREPLAY) InitVolume found; before
    // the volume is read, its son START or Start without object.
    Node_ZHdl GetStartNode() const;
    // A float parameter read the way the volume reads its integers: clamped into s32, then
    // value + 0.5 truncated; NaN reads 0.
    static s32 RoundParam(f32 value);
    // The mission's record id in console lines (0 without one).
    s32 GetVolumeId();

    // ---- static queries and refreshes (MissionVolumeAgentAnims_G.cpp) ----
    static MissionVolumeAgent_G* GetVolumeForMissionDef(const MissionDef_G* def);
    static MissionVolumeAgent_G* GetVolumeType(MISSION_TYPE type, s32 number);
    static MissionVolumeAgent_G* GetVolumeType(const Name_Z& type, s32 number);
    // The world position of the first volume whose mission is opened, not won and in the smell
    // trail; false when none.
    static bool GetSmelloPos(Vec3f& pos);
    // The unit tangent of the "GLISSADE" volume number 0's spline at the point nearest the
    // creature; false without one (nothing constrains the slide then).
    static bool SlideTrackTangent(CreaturesMove_G* creature, Vec3f& tangent);
    // Refreshes the animated child volumes of every volume.
    static void CheckAnims();
    static inline s32 AnimChecks = 0;  // refreshes asked (diagnostics, tests)
    virtual void StartVolumeWin(bool atEnd);
    void StartVolumeOpen();
    void StartVolumeOpenNotWon();
    virtual void StartVolumeStart();
    // With KILLENEMYIFWON and the mission won: the spawn points below deactivated (each reported
    // killed once) and the group zones below hidden. (MissionVolumeAgentFramework_G.cpp)
    void KillEnemyIfWon();
    // Hides (or shows) the nodes of a child volume's node-parameter list, up to the first empty
    // entry. The handle names the child node (or an agent on it); none: nothing.
    static void VolumeHide(const BaseObject_ZHdl& volume, bool hide);
    struct HideCall {
        BaseObject_ZHdl Volume;
        bool Hide;
    };
    // Recorded only while RecordHideCalls is set (tests).
    static inline bool RecordHideCalls = false;
    static inline DynArray_Z<HideCall, 8, 1, 1, 4> HideCalls;

    // The class-wide list, in registration order; empty at program start.
    static DynPtrArray_Z<MissionVolumeAgent_G*, 8, 4>& Instances();
    static inline DynPtrArray_Z<MissionVolumeAgent_G*, 8, 4>& instances = Instances();
    void AddToList();
    void RemoveFromList();
    static void FreeInstances() { Instances().Flush(); }
    // At the game's shut-down: no volume left listed (one report otherwise).
    static void CheckListEmpty();

    // ---- the fields, as InitVolume leaves them ----
    bool PlayerInside = false;
    u32 PointJump = 0;
    f32 TotalTime = 60.0f;
    f32 AddedTime = 0.0f;
    f32 GhostDistance = 15.0f;
    f32 FloatParam6 = 0.0f;
    bool InactiveInMission = false;
    bool AutoStart = false, AutoStartIfNotWon = false, AutoStartForReplay = false;
    bool StartEvenIfWon = false;
    bool DontAskForSave = false, AskForSave = false, OnlyGameNotFinished = false, AskForSaveAfter = false;
    bool FailureAfterContinue = false, EvenIfPersoFrozen = false, OnlyInStoryMode = false, NotInReplayMode = false;
    bool StartWhenNbTime = false;
    u8 RequiredPlayCount = 0;
    bool CanStartIfWon = false;
    bool IncreaseTimesPlayed = true;
    bool IfWonIncreaseMissionCount = false;
    bool FreezePlayerWhenStart = false;
    u8 IfWonIncreaseCount = 0;
    bool InSmello = false;  // MISSIONINSMELLO
    bool AskBeforeLaunch = false;
    s32 AskBeforeLaunchText = -1;
    MissionDef_G* OnlyStartMission = nullptr;
    MissionDef_G* ResetIfNotWonMission = nullptr;
    MissionDef_G* CanStartIfWonMission = nullptr;
    MissionDef_G* IfWonIncreaseMission = nullptr;
    bool NotForDemo = false, EndOfDemo = false;
    Node_ZHdl MarkerNode;
    bool MarkerOnlyWithKavo = false, MarkerOnlyWithFenworth = false;
    Node_ZHdl StartNode;
    MISSION_TYPE MissionType = MISSION_TYPE_NONE;
    MissionDef_G* MissionDef = nullptr;
    MissionDef_G* OriginMission = nullptr;
    s32 PreventCount = 0;
    MissionDef_G* PreventMissions[MISSION_MAX_PREVENT] = {};
    s32 PreventedText = -1;
    MissionDef_G* IfWonStartMission = nullptr;
    // The animated children (nodes) and whether their animation was started.
    Node_ZHdl WinVolume, OpenVolume, OpenNotWonVolume, StartVolume, AbandonVolume;
    bool WinStarted = false, OpenStarted = false, OpenNotWonStarted = false;
    // The hide lists' child nodes.
    BaseObject_ZHdl HideByRtcVolume, MissionUnhideVolume, MissionHideVolume;
    s32 IntParamA = 0, IntParamB = 0;
    s32 EntryText = 0;
    Node_ZHdl SplineNode;
    BaseObject_ZHdl Spline;
    Node_ZHdl GhostNode;
    BaseObject_ZHdl GhostObject;
    bool KillEnemyIfWonFlag = false;
    bool BackToMenuDemo = false, BackToMenuReplay = false;
    char PreRtcStart[16] = {}, RtcStart[16] = {}, MpegStart[16] = {};
    char RtcStartFather[32] = {};
    char RtcBeforeClose[16] = {}, RtcBeforeCloseFather[32] = {}, MpegBeforeClose[16] = {};
    char RtcAfterClose[16] = {}, RtcAfterCloseFather[32] = {}, MpegAfterClose[16] = {};
    char MpegNextLevel[16] = {}, MpegBetweenLevels[16] = {}, MpegAfterRtcAfterClose[16] = {};
    char Map[32] = {};
    char StartBase[256] = {};
    char ChangeLevel[32] = {};
    char ChangePerso[33] = {};
    s32 TextAfterStart = -1;
    // DESTINATIONLEVEL's (or ORIGINLEVEL's) level, character and start base ("_<word>"), then
    // ORIGINSUCCESSLEVEL's and LOSELEVEL's.
    char DestLevel[32] = {}, DestPerso[32] = {}, DestStartBase[32] = {};
    char SuccessLevel[32] = {}, SuccessPerso[32] = {}, SuccessStartBase[32] = {};
    char LoseLevel[32] = {}, LosePerso[32] = {}, LoseStartBase[32] = {};
    s32 ObjectiveText = -1;  // OBJTT: the objective's text id, -1 none
    Name_Z ObjectiveTexture;
    struct Carried {
        BaseObject_ZHdl Item;
        Node_ZHdl EndVolumeNode;
    };
    s32 CarriedCount = 0;
    Carried CarriedItems[MISSION_MAX_CARRIED] = {};

    // The kind's keyword and the 0-based number, as the name gave them (GetVolumeType's keys).
    Name_Z VolumeType;
    s32 VolumeNumber = 0;

    // Diagnostics (tests): START and WIN refreshes asked, the last WIN's argument, landings told.
    s32 VolumeStarts = 0, VolumeWins = 0;
    bool LastVolumeWin = false;
    s32 PointJumps = 0;
    static inline s32 PointJumpChecks = 0;

    // ---- reading (MissionVolumeAgentKeywordsFramework_G.cpp) ----
    // Applies one user-define line (its first word a keyword of the table; others ignored).
    void ApplyKeywordLine(const char* line, u32 length);
    // Copies a word into a field of that capacity; a longer word is cut, with one report naming
    // the node and the keyword.
    void CopyWord(char* field, s32 capacity, const char* word, const char* keyword);
    // A number word (C locale, the whole word); false, with a report, when it is none.
    bool ReadNumber(const char* word, const char* keyword, f32& out);

private:
    // InitVolume's steps.
    void ClearFields();
    void ReadFloats();
    void ReadName();
    void FindCarriedItems();
    void ExamineChildren();
    bool IsCutReported(const char* keyword);
    CollisionVol_Z* ChildVolume(const Node_ZHdl& child) const;
    static void StartChildAnims(const Node_ZHdl& child);
    static void ResetChildAnims(const Node_ZHdl& child);
    Name_Z CutReported[4] = {};
};
