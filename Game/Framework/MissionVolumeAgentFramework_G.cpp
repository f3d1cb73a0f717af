// MissionVolumeAgent_G: its life cycle, InitVolume's start-up rules, the entry tests and the start
// of its mission, and the spawn points a won mission kills (what the volume asks of the game
// script manager, the level agent, the players, the overlay and the enemy generator).
#include "Game/Missions/Volumes/MissionVolumeAgent_G.h"

#include <cstdio>
#include <cstring>

#include "Engine/Core/Assert_Z.h"
#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Runtime/Console_Z.h"
#include "Engine/Runtime/Games/Game_Z.h"
#include "Engine/Scene/CollisionVol_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Game/Characters/DummyGen.h"
#include "Game/Characters/EnemyGenerator_G.h"
#include "Game/Characters/GroupTriggerZone_G.h"
#include "Game/Characters/Player_G.h"
#include "Game/Framework/GameScriptTools_G.h"
#include "Game/Framework/LevelAgent_G.h"
#include "Game/Framework/ScriptManager_G.h"
#include "Game/Interface/ActionHelper_G.h"
#include "Game/Interface/BaseInGameDatas_G.h"
#include "Game/Missions/MissionManager_G.h"
#include "Game/Missions/Volumes/EndMissionVolumeAgent_G.h"
#include "Game/Services/LevelData_G.h"
#include "Game/Services/MenuParams.h"
#include "Game/Services/MissionDef_G.h"
#include "Game/Services/NodeSettings_G.h"

namespace {
// Null when there is no script manager yet or no level agent, so callers test the result before
// using it.
LevelAgent_G* VolumeLevelAgent() {
    ScriptManager_G* scripts = ScriptManager_G::Get();
    return scripts ? static_cast<LevelAgent_G*>(scripts->GetLevelAgent()) : nullptr;
}
// Without a level agent nothing counts as frozen, and DelayedEntering lets the entry go on.
bool VolumeFrozen() {
    LevelAgent_G* level = VolumeLevelAgent();
    return level && level->PlayerInteractionsFreezed();
}
LevelData_G* VolumeLevelData() {
    ScriptManager_G* scripts = ScriptManager_G::Get();
    return scripts ? static_cast<LevelData_G*>(scripts->GetCurrentLevelData()) : nullptr;
}
// A carried item below a mission volume: a node whose object is a clone of the carried item's
// class, or whose agent is of that class or one derived from it (the level tool writes carried
// items as agents of the class itself).
bool IsCarriedItemNode(const Node_Z* n) {
    static constexpr Name_Z kCarried{"IT_Carrying"};
    if (IsCloned(n, kCarried)) return true;
    // The clone test reads the node's object; from here on the node's agent decides, so an item
    // placed as a bare agent is found too.
    const BaseObject_Z* agent = n->GetAgent().GetPtr();
    if (!agent || !gData.ClassMgr) return false;
    const Name_Z cls = gData.ClassMgr->GetClassName(BaseObject_ZHdl(agent->GetHandle()));
    return cls == kCarried || gData.ClassMgr->IsObjectInherit(cls, kCarried);
}
// Each launcher other than LAUNCHER_STORY counts as outside the story. The value belongs to the
// launch as a whole, not to one volume.
bool VolumeOutsideStory() { return MissionManager_G::IsMissionLaunchedFrom() != LAUNCHER_STORY; }
// A mission runs when the manager gives its record an id of 0 or more. A null record or a missing
// manager answers false, so callers may pass records that were never set.
bool VolumeMissionRunning(const MissionDef_G* def) {
    MissionManager_G* manager = MissionTemplate_G::Manager();
    return def && manager && manager->GetIdMission(def) >= 0;
}

constexpr Name_Z kOpenNotWon{"OPENNOTWON"}, kOpen{"OPEN"}, kWin{"WIN"}, kStart{"START"}, kStartLower{"Start"};
constexpr Name_Z kStartForReplay{"STARTFORREPLAY"}, kAbandon{"ABANDON"}, kHideByRtc{"HIDEBYRTC"};
constexpr Name_Z kMissionUnhide{"MISSIONUNHIDE"}, kMissionHide{"MISSIONHIDE"}, kMarker{"IT_MARKER"};
constexpr Name_Z kActionHelper{"ACTIONHELPER"}, kActionHelperLower{"ActionHelper"}, kGhost{"F_GHOST"};
}  // namespace

// ---- life cycle ----

void MissionVolumeAgent_G::Init() {
    VolumeDelayedStart_G::Init();
    ClearFields();
    // ClearFields does not touch these two, so InitVolume, which runs again at each reset, does
    // not itself forget a player standing in the volume.
    PlayerInside = false;
    PointJump = 0;
}

void MissionVolumeAgent_G::RegisterWithGame(Game_ZHdl& game) {
    VolumeDelayedStart_G::RegisterWithGame(game);
    AddToList();
    Node_Z* node = static_cast<Node_Z*>(GetNode().GetPtr());
    // The null word makes this a test for the keyword's presence only; no value is read from it.
    if (node && EXT_Getparameter(node, "FADEGAMEACTIVATED", nullptr, -1, nullptr, nullptr)) {
        ScriptManager_G* scripts = ScriptManager_G::Get();
        GlobalInGameDatas_G* hud = scripts ? static_cast<GlobalInGameDatas_G*>(*scripts->GetInGameDatas()) : nullptr;
        if (hud) hud->StartFadeToBlack(0.0f, BaseObject_ZHdl(), 0, 0.0f, false, false, false);
    }
}

// The base class resets first, then the volume is read again from its node. InitVolume may start
// the mission, so a reset can do so too.
void MissionVolumeAgent_G::Reset() {
    VolumeDelayedStart_G::Reset();
    InitVolume();
}

void MissionVolumeAgent_G::InitAllVolumes() {
    DynPtrArray_Z<MissionVolumeAgent_G*, 8, 4>& list = Instances();
    // The size is read again on each pass and null slots are skipped, because InitVolume can start
    // missions while the list is being walked.
    for (u32 i = 0; i < list.GetSize(); ++i)
        if (list[i]) list[i]->InitVolume();
}

// ---- InitVolume ----

void MissionVolumeAgent_G::ClearFields() {
    // Each field a keyword or a child can set must return to its default here. InitVolume runs
    // many times on the same object, and a field left out would carry its value over from the run
    // before. IncreaseTimesPlayed is the one flag that starts true.
    InactiveInMission = AutoStart = AutoStartIfNotWon = AutoStartForReplay = StartEvenIfWon = false;
    DontAskForSave = AskForSave = OnlyGameNotFinished = AskForSaveAfter = false;
    FailureAfterContinue = EvenIfPersoFrozen = OnlyInStoryMode = NotInReplayMode = false;
    StartWhenNbTime = false, RequiredPlayCount = 0;
    CanStartIfWon = false, IncreaseTimesPlayed = true, IfWonIncreaseMissionCount = false;
    FreezePlayerWhenStart = false, IfWonIncreaseCount = 0;
    InSmello = false, AskBeforeLaunch = false, AskBeforeLaunchText = -1;
    OnlyStartMission = ResetIfNotWonMission = CanStartIfWonMission = IfWonIncreaseMission = nullptr;
    NotForDemo = EndOfDemo = false;
    MarkerNode = Node_ZHdl(), MarkerOnlyWithKavo = MarkerOnlyWithFenworth = false;
    StartNode = Node_ZHdl();
    // While MissionDef is null the volume is inert: DelayedEntering, StartMission,
    // CheckAutostartMission and KillEnemyIfWon all return on it. InitVolume fills it again once
    // the kind is known.
    MissionType = MISSION_TYPE_NONE, MissionDef = nullptr, OriginMission = nullptr;
    VolumeType = Name_Z(), VolumeNumber = 0;
    PreventCount = 0;
    for (MissionDef_G*& p : PreventMissions) p = nullptr;
    PreventedText = -1;
    IfWonStartMission = nullptr;
    WinVolume = OpenVolume = OpenNotWonVolume = StartVolume = AbandonVolume = Node_ZHdl();
    WinStarted = OpenStarted = OpenNotWonStarted = false;
    HideByRtcVolume = MissionUnhideVolume = MissionHideVolume = BaseObject_ZHdl();
    SplineNode = Node_ZHdl(), Spline = BaseObject_ZHdl(), GhostNode = Node_ZHdl(), GhostObject = BaseObject_ZHdl();
    KillEnemyIfWonFlag = BackToMenuDemo = BackToMenuReplay = false;
    // Emptying the first character is enough, since users test it before reading the text, as
    // StartMission does with RtcStart. A new text buffer has to join this list.
    for (char* f : {PreRtcStart, RtcStart, MpegStart, RtcStartFather, RtcBeforeClose, RtcBeforeCloseFather, MpegBeforeClose,
                    RtcAfterClose, RtcAfterCloseFather, MpegAfterClose, MpegNextLevel, MpegBetweenLevels, MpegAfterRtcAfterClose, Map,
                    StartBase, ChangeLevel, ChangePerso, DestLevel, DestPerso, DestStartBase, SuccessLevel, SuccessPerso,
                    SuccessStartBase, LoseLevel, LosePerso, LoseStartBase})
        f[0] = 0;
    TextAfterStart = -1, ObjectiveText = -1, ObjectiveTexture = Name_Z();
    CarriedCount = 0;
    for (Carried& c : CarriedItems) c = Carried{};
    for (Name_Z& n : CutReported) n = Name_Z();
}

void MissionVolumeAgent_G::ReadFloats() {
    TotalTime = GetFloatParam(0);
    AddedTime = GetFloatParam(1);
    IntParamA = RoundParam(GetFloatParam(2));
    IntParamB = RoundParam(GetFloatParam(3));
    GhostDistance = GetFloatParam(4);
    // Written as a negated comparison so that a NaN fails it as well. A parameter of 0 or 0.5
    // gives 15, while 1 and above stay as they are.
    if (!(GhostDistance >= 1.0f)) GhostDistance = 15.0f;
    // 0 means no entry text: EnteringNOPIF prints nothing for it.
    EntryText = RoundParam(GetFloatParam(5));
    FloatParam6 = GetFloatParam(6);
}

// The node's name alone gives the mission its kind and number, so renaming a node in the level
// changes the mission it starts. Without a kind the number is 0, the type name is empty, and
// StartMission refuses the volume.
void MissionVolumeAgent_G::ReadName() {
    const Node_Z* node = static_cast<const Node_Z*>(GetNode().GetPtr());
    if (!node) return;
    MISSION_TYPE type = MISSION_TYPE_NONE;
    s32 number = 0;
    LevelAdvancement_G::GetMissionType(node->GetName(), type, number);
    MissionType = type;
    // Counted from zero, while the level's names count from one: InitVolume adds 1 again when it
    // reports a missing record.
    VolumeNumber = type == MISSION_TYPE_NONE ? 0 : number;
    VolumeType = type == MISSION_TYPE_NONE ? Name_Z() : Name_Z(MissionKindName(type));
    if (type != MISSION_TYPE_NONE) return;
    // A mission volume whose name gives no kind and number (a kind keyword that is none, a number
    // outside 1-24) starts nothing: bad level data.
    char report[128];
    std::snprintf(report, sizeof report, "Mission volume %s: no mission kind and number 1-24 in its name", NodeNameText());
    ExceptionFonc_Z("mission name", __FILE__, __LINE__, report);
}

void MissionVolumeAgent_G::FindCarriedItems() {
    CarriedCount = 0;
    const Node_Z* root = static_cast<const Node_Z*>(GetNode().GetPtr());
    // A volume without sons has to leave here, because the descent below starts by reading the
    // first son.
    Node_Z* first = root ? root->GetHeadSon() : nullptr;
    if (!first) return;
    bool reported = false;
    // Depth first without recursion: a node's sons before the node itself, then its next brother.
    Node_Z* n = first;
    while (n->GetHeadSon()) n = n->GetHeadSon();
    // The climb back to the root ends the walk, so the root's own brothers are never visited. With
    // sons A (holding a1 and a2) and B, the order is a1, a2, A, B, and then the root stops it.
    while (n && n != root) {
        if (IsCarriedItemNode(n)) {
            if (CarriedCount < MISSION_MAX_CARRIED) {
                Carried& c = CarriedItems[CarriedCount++];
                // A node accepted as a clone was not tested for an agent, so this handle may be
                // null.
                c.Item = n->GetAgent();
                Node_Z* parent = n->GetParent();
                Object_Z* obj = parent ? parent->GetObject() : nullptr;
                CollisionVol_Z* vol = obj && obj->GetType() == OBJ_COLLISIONVOL ? dynamic_cast<CollisionVol_Z*>(obj) : nullptr;
                // An end volume is recorded only when the item's direct parent is a collision
                // volume whose agent is an end mission volume. A valid vol implies a parent, so
                // reading the parent's agent is sound here.
                const bool endVolume = vol && dynamic_cast<EndMissionVolumeAgent_G*>(parent->GetAgent().GetPtr());
                c.EndVolumeNode = endVolume ? Node_ZHdl(parent->GetHandle()) : Node_ZHdl();
            } else if (!reported) {
                // One report for each walk: with 12 items the ninth is reported, the other three
                // are passed over silently, and CarriedCount stays at 8.
                reported = true;
                char report[128];
                std::snprintf(report, sizeof report, "Mission volume %s: more than 8 carried items, the others not recorded", NodeNameText());
                ExceptionFonc_Z("carried items <= 8", __FILE__, __LINE__, report);
            }
        }
        if (Node_Z* next = n->GetNext()) {
            n = next;
            while (n->GetHeadSon()) n = n->GetHeadSon();
        } else {
            // All sons of the parent have been visited by now, so the parent itself is next and
            // its subtree is not entered again.
            n = n->GetParent();
        }
    }
}

// Sorts the direct sons by object type first and name second; deeper nodes are not looked at. It
// needs MissionDef already set, since the action helpers are registered with it. For handles
// without a rule of their own, the last matching son wins.
void MissionVolumeAgent_G::ExamineChildren() {
    const Node_Z* node = static_cast<const Node_Z*>(GetNode().GetPtr());
    for (Node_Z* son = node ? node->GetHeadSon() : nullptr; son; son = son->GetNext()) {
        const Name_Z name = son->GetName();
        Object_Z* obj = son->GetObject();
        // 0xFFFF stands for a son without an object, so that the type comparisons below need no
        // null test of their own.
        const u16 type = obj ? obj->GetType() : 0xFFFF;
        const Node_ZHdl h(son->GetHandle());
        if (type == OBJ_COLLISIONVOL) {
            // The handle is stored before the call, because the start methods for these volumes
            // take no node and have only the members to go by.
            if (name == kOpenNotWon) OpenNotWonVolume = h, StartVolumeOpenNotWon();
            else if (name == kOpen) OpenVolume = h, StartVolumeOpen();
            else if (name == kWin) WinVolume = h, StartVolumeWin(true);
            else if (name == kStart) StartVolume = h;
            else if (name == kAbandon) AbandonVolume = h;
            else if (name == kHideByRtc) HideByRtcVolume = BaseObject_ZHdl(h);
            else if (name == kMissionUnhide) MissionUnhideVolume = BaseObject_ZHdl(h);
            else if (name == kMissionHide) MissionHideVolume = BaseObject_ZHdl(h);
            // Outside the name chain on purpose: a group zone is hidden whatever its name, even
            // when it is also one of the named volumes above. The flag is tested first, so the
            // second cast is made for group zones alone.
            if (auto* agent = dynamic_cast<Agent_Z*>(son->GetAgent().GetPtr()); agent && agent->HasFlag(AGENT_KIND_GROUP_ZONE))
                if (auto* zone = dynamic_cast<GroupTriggerZone_G*>(agent)) zone->HideManagement(true);
        } else if (type == OBJ_MESH && name == kMarker) {
            MarkerNode = h;
            MarkerOnlyWithKavo = EXT_Getparameter(son, "ONLYWITHKAVO", nullptr, -1, nullptr, nullptr) != 0;
            MarkerOnlyWithFenworth = EXT_Getparameter(son, "ONLYWITHFENWORTH", nullptr, -1, nullptr, nullptr) != 0;
        } else if (!obj) {
            if (name == kStart || name == kStartLower) {
                // The first START wins, and a later one does not replace it. It also leaves alone
                // a STARTFORREPLAY node already taken.
                if (!StartNode.IsValid()) StartNode = h;
            } else if (name == kStartForReplay) {
                if (VolumeOutsideStory()) StartNode = h;
            } else if (name == kActionHelper || name == kActionHelperLower) {
                if (ActionHelper_G* helpers = ActionHelper_G::Get()) {
                    ActionHelperInfos info;
                    info.Node = h;
                    // InitVolume has chosen the record by now, with ORIGINMISSION applied, so the
                    // helper is tied to the mission the volume will really start.
                    info.Mission = MissionDef;
                    helpers->AddActionHelper(info);
                }
            }
        }
        // Tested apart from the chain above, which has no branch for splines or levels of detail.
        // A match implies an object, so its handle can be read without a null test.
        if (type == OBJ_SPLINE) SplineNode = h, Spline = BaseObject_ZHdl(obj->GetHandle());
        if (type == OBJ_LOD && name == kGhost) GhostNode = h, GhostObject = BaseObject_ZHdl(obj->GetHandle());
    }
    // STARTFORREPLAY wins over START outside the story, whichever came first.
    if (VolumeOutsideStory())
        for (Node_Z* son = node ? node->GetHeadSon() : nullptr; son; son = son->GetNext())
            if (son->GetName() == kStartForReplay && !son->GetObject()) StartNode = Node_ZHdl(son->GetHandle());
}

// Rebuilds the volume from its level data and then decides whether its mission starts at once. The
// order matters: defaults before keywords, the record before the children, the children before the
// start. Each early return leaves the later steps undone, so a volume without a record, for
// example, has no child handles either.
void MissionVolumeAgent_G::InitVolume() {
    Node_Z* node = static_cast<Node_Z*>(GetNode().GetPtr());
    // 1. The fields back to their defaults, the float parameters read.
    ClearFields();
    ReadFloats();
    // A node without a world matrix cannot be measured, so its volume is skipped rather than
    // reported.
    if (CollisionVol_Z* vol = GetVolume(); vol && node && node->GetWorldMatrixPtr()) {
        Box_Z box;
        bool flat = false;
        // One flat box among several is enough for the report, and the boxes after it are no
        // longer measured. The negated comparison also counts a NaN as flat.
        for (s32 i = 0; i < vol->GetVolumes().GetSize(); ++i) flat = flat || !(vol->GetVolumeBox(node, i, box) > 0.0f);
        if (flat) {
            char report[128];
            std::snprintf(report, sizeof report, "Mission volume %s: a box of no extent, it never triggers", NodeNameText());
            ExceptionFonc_Z("volume extent > 0", __FILE__, __LINE__, report);
        }
    }
    // 2. The kind and number from the node's name.
    ReadName();
    // 3. The carried items below the volume.
    FindCarriedItems();
    // 4. The keywords.
    if (UserDefine_Z* user = node ? node->GetUserDefine() : nullptr) {
        // The keyword lines come after ClearFields and ReadFloats, so what they set is not wiped
        // by the defaults.
        u32 length = 0;
        for (char* line = user->GetFirstCommand(length); line; line = user->GetNextCommand(length)) ApplyKeywordLine(line, length);
    }
    // 5. The record of the level, unless ORIGINMISSION named one.
    LevelData_G* level = VolumeLevelData();
    LevelAdvancement_G* progress = level ? level->GetAdvancement() : nullptr;
    if (MissionType != MISSION_TYPE_NONE && progress) MissionDef = progress->GetMission(MissionType, VolumeNumber);
    // ORIGINMISSION replaces the level's own record even when one was found. It can also give a
    // record to a volume without a kind, though StartMission still refuses that one.
    if (OriginMission) MissionDef = OriginMission;
    // 6. No record: reported (an instant mission is not), and nothing more.
    if (!MissionDef) {
        // A volume without a kind is left out here because ReadName has already reported it.
        if (MissionType != MISSION_TYPE_CHECK && MissionType != MISSION_TYPE_NONE) {
            char report[96];
            const char* kind = MissionKindName(MissionType);
            std::snprintf(report, sizeof report, "Mission non définie : %s %d", kind ? kind : "?", static_cast<int>(VolumeNumber + 1));
            ExceptionFonc_Z("mission record", __FILE__, __LINE__, report);
        }
        // MissionDef stays null, so a later entry into the volume does nothing.
        return;
    }
    // 7. Not on this console: closed, and the volume hidden.
    if (!MissionDef->IsMissionOnCurrentPlateform()) {
        MissionDef->SetWon(false, false);
        MissionDef->SetOpened(false);
        if (node) node->Hide(true);
        return;
    }
    // 8.
    if (ResetIfNotWonMission && !ResetIfNotWonMission->IsWon(false)) MissionDef->SetWon(false, false);
    // The rules of the mission's kind. They add to the volume's keywords: either one can ask for
    // the automatic start or allow the start of a won mission.
    const MissionInfo_G& info = MissionManager_G::MissionInfoOf(MissionType);
    // 9.
    if (info.HideVolumeSons && node) {
        // The pair works together: the first call hides the node with its sons, the second shows
        // the node alone again, so the sons stay hidden while the volume can still be entered.
        node->Hide(true);
        node->UnHide(false);
    }
    // 10. The children.
    ExamineChildren();
    // 11.
    if (info.StartEvenIfWon) StartEvenIfWon = true;
    // 12.
    if (VolumeOutsideStory() && (NotInReplayMode || OnlyInStoryMode)) {
        // Leaving before step 13 also prevents the automatic start and the binding of a running
        // mission.
        if (node) node->Hide(true);
        return;
    }
    // 13. The automatic start, or a running mission bound again.
    if (info.AutoStart || AutoStart || AutoStartForReplay || AutoStartIfNotWon) {
        // The start below is forced, and StartMission skips its own opened and won tests for a
        // forced start, so they are made here. An instant mission does not need to be opened.
        if (level && (MissionDef->IsOpened(false) || MissionType == MISSION_TYPE_CHECK)) {
            bool start = true;
            if (MissionDef->IsWon(false))
                start = StartEvenIfWon || MissionManager_G::IsMissionLaunchedFrom() == LAUNCHER_CHAMPIONSHIP || AutoStartForReplay;
            // AutoStartIfNotWon has the last word. For a won mission with StartEvenIfWon set too,
            // the test above gives true and this one turns it back to false. A mission not yet won
            // passes both.
            if (start && AutoStartIfNotWon) start = !MissionDef->IsWon(false);
            if (start) StartMission(true, nullptr);
        }
    } else if (VolumeMissionRunning(MissionDef)) {
        // Forced, because a running mission may be won or closed in its record and must still get
        // this volume back from AddMission.
        StartMission(true, nullptr);
    }
    // 14. An auto-started volume never triggers on entry.
    if (AutoStart)
        if (Node_Z* n = static_cast<Node_Z*>(GetNode().GetPtr())) n->Hide(false);
}

// ---- entry ----

void MissionVolumeAgent_G::DelayedEntering(const Agent_ZHdl& agent) {
    if (!MissionDef || !MissionDef->IsMissionOnCurrentPlateform()) return;
    auto* a = dynamic_cast<Agent_Z*>(agent.GetPtr());
    // Noted before the refusals below, so that PlayerPointJump can still start the mission for a
    // player whose entry was turned away here.
    if (a && a->HasFlag(KIND_PLAYER)) PlayerInside = true;
    MissionManager_G* manager = MissionTemplate_G::Manager();
    if (manager && manager->InputForbidden()) return;
    if (VolumeFrozen() && !EvenIfPersoFrozen) return;
    // With PointJump set, walking in is not enough: the start waits for PlayerPointJump.
    if (PointJump) return;
    EnteringNOPIF(agent);
}

void MissionVolumeAgent_G::Exiting(const Agent_ZHdl& agent) {
    VolumeDelayedStart_G::Exiting(agent);
    auto* a = dynamic_cast<Agent_Z*>(agent.GetPtr());
    if (a && a->HasFlag(KIND_PLAYER)) PlayerInside = false;
}

// The entry rules themselves, in order: game finished, required mission, preventing missions, play
// count, prerequisite. PlayerPointJump and CheckAutostartMission call this directly and so pass by
// the input and freeze tests of DelayedEntering.
void MissionVolumeAgent_G::EnteringNOPIF(const Agent_ZHdl& agent) {
    auto* player = dynamic_cast<Player_G*>(agent.GetPtr());
    if (!player || !player->HasFlag(KIND_PLAYER)) return;
    ScriptManager_G* scripts = ScriptManager_G::Get();
    Node_Z* node = static_cast<Node_Z*>(GetNode().GetPtr());
    if (OnlyGameNotFinished && scripts && scripts->GetLogicAdvancement() >= 1.0f) {
        // Hiding the volume keeps it from being tested again once the game is finished.
        if (node) node->Hide(true);
        return;
    }
    if (OnlyStartMission && !VolumeMissionRunning(OnlyStartMission)) return;
    for (s32 i = 0; i < PreventCount; ++i)
        if (VolumeMissionRunning(PreventMissions[i])) {
            // The default of -1 and a text id of 0 both refuse the entry without a message.
            if (PreventedText > 0) player->AddTextInfos(-1, PreventedText);
            return;
        }
    if (!MissionDef) return;
    // An exact match, not a minimum: with RequiredPlayCount at 2 the mission starts after two
    // plays, but not after one or three.
    if (StartWhenNbTime && MissionDef->GetNbTimesPlayed() != RequiredPlayCount) return;
    // When the flag is set but no mission was found for it, the condition is taken as met.
    if (CanStartIfWon && CanStartIfWonMission && !CanStartIfWonMission->IsWon(false)) return;
    // The text is queued ahead of StartMission and does not depend on its answer; only an instant
    // mission already won keeps quiet.
    if (!(MissionType == MISSION_TYPE_CHECK && MissionDef->IsWon(false)) && EntryText != 0 && MissionDef->IsOpened(false) && gData.Cons) {
        char line[48];
        const s32 companion = scripts && scripts->IsQivraneAvailable() ? MISSION_ENTRY_TEXT_COMPANION : -1;
        // The longest line is 13 characters, two numbers of up to 11 and a space between them, 36
        // in all, which fits the buffer.
        std::snprintf(line, sizeof line, "AddTextInfos %d %d", static_cast<int>(companion), static_cast<int>(EntryText));
        gData.Cons->PushCommand(line, false);
        gData.Cons->PushCommand("VOID", false);
    }
    // The game's first player is passed on, whoever entered. Without a player in the list nothing
    // starts.
    Game_Z* game = static_cast<Game_Z*>(GetGame().GetPtr());
    if (game && game->PlayerAgents.GetSize() > 0)
        if (auto* first = dynamic_cast<Player_G*>(game->PlayerAgents[0].GetPtr())) StartMission(false, first);
}

// A forced start skips the opened and won tests and the question to the player, but not the story
// rule or the need for a record. Instant missions are won on the spot; the others are handed to
// the mission manager.
void MissionVolumeAgent_G::StartMission(bool forced, Player_G* player) {
    (void)player;
    Node_Z* node = static_cast<Node_Z*>(GetNode().GetPtr());
    if (OnlyInStoryMode && VolumeOutsideStory()) {
        if (node) node->Hide(true);
        return;
    }
    if (MissionType == MISSION_TYPE_NONE || !MissionDef) return;
    if (MissionType == MISSION_TYPE_CHECK) {
        // An instant mission won earlier only has its won state and animations set again; its
        // cutscene and movie are not repeated.
        if (MissionDef->IsWon(false) && !StartEvenIfWon) {
            MissionDef->SetWon(true, false);
            CheckAnims();
            return;
        }
        if (CollisionVol_Z* vol = GetVolume()) vol->StartNodeAnims();
        if (RtcStart[0]) {
            LevelData_G* level = VolumeLevelData();
            // The father is optional: an empty name is passed as null.
            if (level) EXT_NoStackLoadAndPlayRtc(RtcStart, level->LevelName, nullptr, true, RtcStartFather[0] ? RtcStartFather : nullptr);
            if (LevelAgent_G* agent = VolumeLevelAgent()) agent->FadeAfterRtc = 1;
        }
        if (MpegStart[0] && gData.Cons) {
            char line[48];
            std::snprintf(line, sizeof line, "ChoosePlayMovie %s", MpegStart);
            gData.Cons->InterpCommand(line, 0);
        }
        // An instant mission never reaches AddMission, so its win has to be recorded here.
        MissionDef->SetWon(true, false);
        MissionManager_G::TraceVolume("WON", NodeNameText());
        CheckAnims();
        return;
    }
    if (!forced) {
        if (!MissionDef->IsOpened(false)) return;
        if (MissionDef->IsWon(false) && !StartEvenIfWon) return;
    }
    if (AskBeforeLaunch && !forced) {
        ScriptManager_G* scripts = ScriptManager_G::Get();
        if (Player_G* main = scripts ? scripts->GetMainPlayer(0) : nullptr) {
            MenuParams params;
            // The volume's id goes along with the question, since this method returns without
            // starting anything and keeps no note of having asked.
            params.Words[0] = GetVolumeId();
            params.Words[1] = AskBeforeLaunchText;
            params.Words[2] = 1;
            params.Words[3] = -1;
            main->CallMenuPause(MISSION_ASK_LAUNCH_MENU, &params);
        }
        // Also reached when there is no main player to ask; the mission then does not start.
        return;
    }
    if (MissionManager_G* manager = MissionTemplate_G::Manager()) manager->AddMission(this, forced);
}

// Starts the mission of a volume that waits for a jump, provided a player is inside. The jump is
// counted even when the tests then refuse it.
void MissionVolumeAgent_G::PlayerPointJump(Player_G* player) {
    ++PointJumps;
    if (!PlayerInside || !PointJump || !player) return;
    EnteringNOPIF(Agent_ZHdl(player->GetHandle()));
    // Cleared so that a second jump in the same stay does not start the mission again;
    // DelayedEntering sets it at the next entry.
    PlayerInside = false;
}

// Tries the automatic start again for missions opened since InitVolume. It takes the way of a
// normal entry, so the entry rules, the entry text and the question before launch all apply,
// unlike the forced start of InitVolume.
void MissionVolumeAgent_G::CheckAutostartMission() {
    if (!MissionDef) return;
    if (!AutoStartIfNotWon && !AutoStart) return;
    MissionManager_G* manager = MissionTemplate_G::Manager();
    if (!MissionDef->IsOpened(false) || MissionDef->IsWon(false)) return;
    // A mission already active from this volume must not be entered a second time.
    if (manager && manager->IsMissionActive(this)) return;
    ScriptManager_G* scripts = ScriptManager_G::Get();
    if (Player_G* main = scripts ? scripts->GetMainPlayer(0) : nullptr) EnteringNOPIF(Agent_ZHdl(main->GetHandle()));
}

// ---- a won mission's spawn points ----

void MissionVolumeAgent_G::KillEnemyIfWon() {
    // Does nothing unless the volume asks for it and its mission is won, so it can be called at
    // any refresh.
    if (!KillEnemyIfWonFlag || !MissionDef || !MissionDef->IsWon(false)) return;
    const Node_Z* node = static_cast<const Node_Z*>(GetNode().GetPtr());
    ScriptManager_G* scripts = ScriptManager_G::Get();
    EnemyGenerator_G* generator = scripts ? scripts->GetEnemyGenerator() : nullptr;
    MissionManager_G* manager = MissionTemplate_G::Manager();
    for (Node_Z* son = node ? node->GetHeadSon() : nullptr; son; son = son->GetNext()) {
        // Spawn points are sons without an object, and the generator tells which of them have a
        // dummy; other empty nodes give null and are passed over.
        if (!son->GetObject() && generator) {
            DummyGen* dummy = generator->GetDummyForNode(Node_ZHdl(son->GetHandle()));
            // A point deactivated before (an earlier refresh, the save) is not reported again.
            if (dummy && dummy->State != DUMMY_FINISHED) {
                // The id is taken while the point is still in place, before Remove changes its
                // state. The manager then counts the enemy as killed, which the state test above
                // keeps to once for each point.
                const s32 id = generator->GetDummyId(dummy);
                dummy->Remove(DUMMY_FINISHED);
                if (manager && id >= 0) manager->EnemyKilled(id);
            }
        }
        // Group zones are hidden again here, whatever their object type, while ExamineChildren
        // does it for collision volumes only.
        if (auto* agent = dynamic_cast<Agent_Z*>(son->GetAgent().GetPtr()); agent && agent->HasFlag(AGENT_KIND_GROUP_ZONE))
            if (auto* zone = dynamic_cast<GroupTriggerZone_G*>(agent)) zone->HideManagement(true);
    }
}
