// MissionTemplate_G: the base life cycle of a mission: its binding to a volume, its set-up on the
// volume's start point, its start, its timing, its success (possibly delayed behind a fade), its
// failure, its clean-up, its restart and the menus and destinations its volume names.
#include "Game/Missions/MissionTemplate_G.h"

#include <cstdio>

#include "Engine/Agents/Agent_Z.h"
#include "Engine/Core/Assert_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Engine/Runtime/Console_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Game/Characters/GroupTriggerZone_G.h"
#include "Game/Characters/Player_G.h"
#include "Game/Creatures/CreaturesMove_G.h"
#include "Game/Framework/LevelAgent_G.h"
#include "Game/Framework/LevelManipulator_G.h"
#include "Game/Framework/ScriptManager_G.h"
#include "Game/Items/IT_Condition.h"
#include "Game/Missions/MissionManager_G.h"
#include "Game/Missions/MissionRegistry_G.h"
#include "Game/Services/MissionDef_G.h"
#include "Game/Services/NodeSettings_G.h"

namespace {
// Finds the level's manipulator through the script manager and the level agent. Any missing link
// gives null, and so does an object of another class, because of the dynamic cast. MissionFailure
// and GetEditedTotalTime use it and go on without it.
LevelManipulator_G* TemplateLevelManipulator() {
    ScriptManager_G* scripts = ScriptManager_G::Get();
    LevelAgent_G* level = scripts ? static_cast<LevelAgent_G*>(scripts->GetLevelAgent()) : nullptr;
    return level ? dynamic_cast<LevelManipulator_G*>(level->LevelManipulator.GetPtr()) : nullptr;
}
Node_Z* TemplateVolumeNode(MissionVolumeAgent_G* volume) {
    return volume ? static_cast<Node_Z*>(volume->GetNode().GetPtr()) : nullptr;
}
// Only the presence of the setting is asked for, so no buffer is passed for its word.
bool TemplateNodeHas(MissionVolumeAgent_G* volume, const char* key) {
    Node_Z* node = TemplateVolumeNode(volume);
    return node && EXT_Getparameter(node, key, nullptr, -1, nullptr, nullptr) != 0;
}
}  // namespace

// The registry must drop this object before it is gone, or it would keep a dangling pointer.
MissionTemplate_G::~MissionTemplate_G() { MissionRegistry_G::UnregisterMissionObject(this); }

// Looked up on each call and null without a script manager, so callers test the result.
MissionManager_G* MissionTemplate_G::Manager() {
    ScriptManager_G* scripts = ScriptManager_G::Get();
    return scripts ? scripts->GetMissionManagerPtr() : nullptr;
}

LAUNCHER MissionTemplate_G::IsMissionLaunchedFrom() { return MissionManager_G::IsMissionLaunchedFrom(); }

void MissionTemplate_G::FreezeAllMissionsRunningTime(bool freeze) {
    if (MissionManager_G* m = Manager()) m->SetFreezeAllRunningTimes(freeze);
}

// The number stands for the record, not for this object; RestartMission writes it into its
// command.
s32 MissionTemplate_G::GetMissionId() const { return MissionRegistry_G::Register(MissionDef); }

// Binds the mission to a volume through a handle and takes the kind and the record from it. A null
// volume only clears the handle: Type and MissionDef keep their last values.
void MissionTemplate_G::SetMissionVolume(MissionVolumeAgent_G* volume) {
    MissionVolume = volume ? MissionVolumeAgent_GHdl(volume->GetHandle()) : MissionVolumeAgent_GHdl();
    if (!volume) return;
    Type = volume->MissionType;
    MissionDef = volume->MissionDef;
    // A record of another kind is reported, but Type has already been taken from the volume and is
    // not changed back.
    if (MissionDef && MissionDef->Type != Type) {
        char text[96];
        MissionDef->GetDebugText(text, sizeof text);
        char message[160];
        std::snprintf(message, sizeof message, "Type de missions incompatibles entre volume et originmission %s", text);
        ExceptionFonc_Z("record type == volume type", __FILE__, __LINE__, message);
    }
}

// Puts the player on the volume's start node and clears the outcome of an earlier run. Without a
// start node or a player the placing is skipped, but the flags and the timer are still reset. It
// does not set Running; StartMission does.
void MissionTemplate_G::SetUpMission(bool restart) {
    (void)restart;
    MissionVolumeAgent_G* volume = GetMissionVolume();
    ScriptManager_G* scripts = ScriptManager_G::Get();
    Player_G* player = scripts ? scripts->GetMainPlayer(0) : nullptr;
    Node_Z* start = volume ? static_cast<Node_Z*>(volume->GetStartNode().GetPtr()) : nullptr;
    if (start && player) {
        CreaturesMove_G* move = player->GetCreatureMove();
        // The node is updated before its world position and rotation are read, so that they are
        // current.
        start->Update();
        const Vec3f pos = start->GetWorldTranslation();
        const Quat rot = start->GetRotInWorld();
        if (move) {
            move->Reset();
            move->SetMyFuturePosAndRot(pos, rot, true);
        }
        player->Reset();
        // Written after the player's Reset, so the start point stands as the checkpoint whatever
        // Reset does to these fields.
        player->CheckPointPos = pos;
        player->CheckPointRot = rot;
        if (move && TemplateNodeHas(volume, "CANTALK")) move->WantGroupDialog("AFTER_START");
    }
    Won = 0;
    SoonToBeCleaned = 0;
    // A negative timer means that no success is waiting, since Update counts down only above zero.
    DelayedSuccessTimer = -1.0f;
    DelayedSuccessPending = 0;
    // A volume with "CAMERA_POS" and "CAMERA_TARGET" sons gets its fixed camera; others keep theirs.
    if (volume) SetFixCamera(0, 0.0f, 0.0f);
}

// Marks the mission as running from time zero, then opens its volume, adds the missions that the
// volume names, tells the agents under it and calls MissionStarted last, when all of that is done.
void MissionTemplate_G::StartMission() {
    Running = 1;
    Won = 0;
    SoonToBeCleaned = 0;
    RunningTime = 0.0f;
    const LAUNCHER from = IsMissionLaunchedFrom();
    ScriptManager_G* scripts = ScriptManager_G::Get();
    // Launched from anywhere but the story or a tutorial replay, a mission that is not global
    // starts with health raised to the cap and filled. This writes to the player's save structure
    // itself.
    if (Type != MISSION_TYPE_GLOBAL && from != LAUNCHER_STORY && from != LAUNCHER_TUTORIAL_REPLAY && scripts) {
        PlayerSaveStruct_G& save = scripts->GetPlayerSave();
        save.SetHealthMax(PlayerSaveStruct_G::MaxHealthCap);
        save.Health = save.HealthMax;
    }
    if (MissionVolumeAgent_G* volume = GetMissionVolume()) {
        volume->StartVolumeStart();
        // The second argument is true to hide, so one volume appears and the other vanishes;
        // CleanMission reverses both.
        MissionVolumeAgent_G::VolumeHide(volume->MissionUnhideVolume, false);
        MissionVolumeAgent_G::VolumeHide(volume->MissionHideVolume, true);
        Node_Z* node = TemplateVolumeNode(volume);
        char name[EXT_WORD_SIZE];
        // Reads the setting word by word until none is left: with two names, n = 0 and n = 1 each
        // add a mission and n = 2 ends the loop. A name without a record or a volume is passed
        // over and the next one is still read.
        for (s32 n = 0; node && EXT_Getparameter(node, "STARTMISSION", name, n, nullptr, nullptr); ++n) {
            MissionDef_G* def = scripts ? scripts->GetMission(nullptr, name) : nullptr;
            MissionVolumeAgent_G* sub = MissionVolumeAgent_G::GetVolumeForMissionDef(def);
            MissionManager_G* manager = Manager();
            if (def && sub && manager) manager->AddMission(sub, false);
            // The sub-missions may have moved things: the volume is looked up again.
            volume = GetMissionVolume();
            node = TemplateVolumeNode(volume);
        }
        // If the volume was gone after the last lookup, node is null and no son is told.
        for (Node_Z* son = node ? node->GetHeadSon() : nullptr; son; son = son->GetNext()) {
            Agent_Z* agent = dynamic_cast<Agent_Z*>(son->GetAgent().GetPtr());
            if (!agent) continue;
            agent->Send(MSG_MISSION_STARTED_UNDER_VOLUME, agent, MISSION_STARTED_UNDER_VOLUME_VALUE);
            if (agent->HasFlag(AGENT_KIND_GROUP_ZONE))
                if (GroupTriggerZone_G* zone = dynamic_cast<GroupTriggerZone_G*>(agent)) zone->HideManagement(false);
        }
    }
    MissionManager_G::TraceEvent("STARTED", this);
    MissionStarted();
}

// Either counts down a delayed success or advances the running time, never both in one frame. The
// countdown comes before the freeze test, so it goes on while interactions are frozen. With 0.1 s
// left and a dt of 0.125 the timer falls to -0.025 and MissionSuccess is called; being negative,
// it does not fire again.
void MissionTemplate_G::Update(f32 dt, bool frozen) {
    if (DelayedSuccessTimer > 0.0f) {
        DelayedSuccessTimer -= dt;
        if (DelayedSuccessTimer <= 0.0f) MissionSuccess();
        return;
    }
    const MissionManager_G* manager = Manager();
    // Three separate stops hold the clock: frozen interactions, this mission's own pause and the
    // manager's freeze of all times.
    if (frozen || TimePaused || (manager && manager->AreRunningTimesFrozen())) return;
    RunningTime += dt;
    if (MissionDef) MissionDef->CurrentTime = RunningTime;
}

// A delayed success passes here twice. The first call sets the pending flag, starts the timer and
// the fade and returns; the second comes from Update and goes through because the flag is set.
// Other launchers skip the delay.
void MissionTemplate_G::MissionSuccess() {
    const LAUNCHER from = IsMissionLaunchedFrom();
    if (DelayedSuccess() && !DelayedSuccessPending && (from == LAUNCHER_STORY || from == LAUNCHER_TUTORIAL_REPLAY)) {
        DelayedSuccessPending = 1;
        // The timer and the fade share one length, so the success follows as the fade ends.
        DelayedSuccessTimer = MISSION_DELAYED_SUCCESS_TIME;
        ScriptManager_G* scripts = ScriptManager_G::Get();
        if (BaseInGameDatas_G* hud = scripts ? static_cast<GlobalInGameDatas_G*>(*scripts->GetInGameDatas()) : nullptr)
            hud->StartFadeToBlack(MISSION_DELAYED_SUCCESS_TIME, BaseObject_ZHdl(), 0, 0.0f, false, false, false);
        return;
    }
    MissionManager_G* manager = Manager();
    if (MissionDef) {
        // The record is marked first, so the manager and the unlock check already see the win.
        MissionDef->SetWon(true, false);
        if (manager) manager->MissionJustWon(this);
        if (ScriptManager_G* scripts = ScriptManager_G::Get()) scripts->CheckUnlock(false);
    }
    // Set before the manager is told, because DestWord prefers the success destinations only once
    // Won is set.
    Won = 1;
    MissionManager_G::TraceEvent("WON", this);
    if (manager) manager->MissionSuccess(this);
}

// The difficulty event is added after the manager has handled the failure and its values come from
// this object, so the mission must still exist when that call returns.
void MissionTemplate_G::MissionFailure(bool withMenu) {
    MissionManager_G::TraceEvent("FAILED", this);
    if (MissionManager_G* manager = Manager()) manager->MissionFailure(this, withMenu);
    if (LevelManipulator_G* level = TemplateLevelManipulator())
        level->AddNewDifficultyEvent(1, GetDifficultyEventValue(), GetDifficultyEventTime());
}

void MissionTemplate_G::CleanMission() {
    IT_Condition::CheckOneCondition(ConditionSet{CONDITION_KIND_MISSION_CLEANED, MissionDef});
    // This lifts the freeze for all missions, not just for this one.
    FreezeAllMissionsRunningTime(false);
    if (MissionVolumeAgent_G* volume = GetMissionVolume()) {
        volume->StartVolumeWin(false);
        MissionVolumeAgent_G::VolumeHide(volume->MissionUnhideVolume, true);
        MissionVolumeAgent_G::VolumeHide(volume->MissionHideVolume, false);
    }
}

// The restart is queued as a command and not done inside this call: id 7 gives "StartMission 7
// TRUE", where TRUE asks for a restart. Without a console nothing happens.
void MissionTemplate_G::RestartMission() {
    char line[48];
    std::snprintf(line, sizeof line, "StartMission %d TRUE", static_cast<int>(GetMissionId()));
    if (gData.Cons) gData.Cons->PushCommand(line, false);
}

// The special menus need a record with no win counted yet; with both settings on the node,
// LEVELSUCCESS comes first.
s32 MissionTemplate_G::GetMissionSuccessMenu() {
    MissionVolumeAgent_G* volume = GetMissionVolume();
    const bool neverWon = MissionDef && MissionDef->GetNbTimesWon() == 0;
    if (volume && neverWon && TemplateNodeHas(volume, "LEVELSUCCESS")) return MENU_LEVELSUCCESS;
    if (volume && neverWon && TemplateNodeHas(volume, "GAMEWON")) return MENU_GAMEWON;
    return MENU_MISSION_SUCCESS;
}

bool MissionTemplate_G::IsMissionSmello() {
    const MissionVolumeAgent_G* volume = GetMissionVolume();
    return volume && volume->InSmello;
}

// Hides the volume's HideByRtcVolume for the cut-scene; RtcShut shows it again. Both check the
// animations after the change.
void MissionTemplate_G::RtcStarted(const Name_Z& rtc) {
    (void)rtc;
    MissionVolumeAgent_G* volume = GetMissionVolume();
    if (!volume) return;
    MissionVolumeAgent_G::VolumeHide(volume->HideByRtcVolume, true);
    MissionVolumeAgent_G::CheckAnims();
}

void MissionTemplate_G::RtcShut(const Name_Z& rtc) {
    (void)rtc;
    MissionVolumeAgent_G* volume = GetMissionVolume();
    if (!volume) return;
    MissionVolumeAgent_G::VolumeHide(volume->HideByRtcVolume, false);
    MissionVolumeAgent_G::CheckAnims();
}

// The index is 0 for the level, 1 for the perso and 2 for the start base, and is not checked. Each
// word falls back by itself: after a win with only SuccessLevel filled in, the level comes from
// the success set and the other two from the normal one.
const char* MissionTemplate_G::DestWord(s32 which) {
    const MissionVolumeAgent_G* volume = GetMissionVolume();
    if (!volume) return "";
    const char* dest[3] = {volume->DestLevel, volume->DestPerso, volume->DestStartBase};
    const char* success[3] = {volume->SuccessLevel, volume->SuccessPerso, volume->SuccessStartBase};
    return Won && success[which][0] ? success[which] : dest[which];
}
const char* MissionTemplate_G::GetDestLevel() { return DestWord(0); }
const char* MissionTemplate_G::GetDestPerso() { return DestWord(1); }
const char* MissionTemplate_G::GetDestStartBase() { return DestWord(2); }

f32 MissionTemplate_G::GetEditedTotalTime() {
    MissionVolumeAgent_G* volume = GetMissionVolume();
    const f32 total = volume ? volume->GetTotalTime() : 60.0f;
    const LevelManipulator_G* level = TemplateLevelManipulator();
    const f32 d = level ? level->GetDifficultyValue(1) : 0.0f;
    // The difficulty value stretches or shortens the time by half a percent per point: 60 s with a
    // value of 50 gives 60 * 1.25 = 75 s, and with -100 gives 30 s. Without a manipulator the
    // value is 0 and the time stays as it is.
    return total * (1.0f + d / 200.0f);
}
