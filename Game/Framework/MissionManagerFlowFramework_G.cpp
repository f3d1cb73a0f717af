// MissionManager_G: the mission flow, from a volume's request to the mission's end and beyond:
// adding and preparing a mission, its start from the queued line, its success and failure with
// their movies, cutscenes and menus, the continuation after the menus, its removal, and what a
// level change does to the running missions.
//
// Every hand-over is a console line. Words that come from level data go into a line only when they
// are letters, digits and '_' and the whole line fits the console; otherwise that step is skipped
// with one report naming the volume (a refused "PlayLevel" leaves the mission in the current
// level). Nothing here allocates but the mission a volume adds.
#include "Game/Missions/MissionManager_G.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "Engine/Core/Assert_Z.h"
#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Runtime/Console_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Game/Characters/Player_G.h"
#include "Game/Creatures/CreaturesMove_G.h"
#include "Game/Extras/ChampionshipToBePlayed.h"
#include "Game/Framework/GameScriptTools_G.h"
#include "Game/Framework/LevelAgent_G.h"
#include "Game/Framework/LogicAgent_G.h"
#include "Game/Framework/ScriptManager_G.h"
#include "Game/Items/IT_Condition.h"
#include "Game/Missions/MissionRegistry_G.h"
#include "Game/Services/LevelData_G.h"
#include "Game/Services/MissionDef_G.h"
#include "Game/Services/MusicManager_G.h"
#include "Game/Services/NodeSettings_G.h"

namespace {
// Console lines hold at most 79 characters.
constexpr s32 kFlowLineSize = 80;
// The cooking station's kind: a play is counted once while one of its missions runs.
constexpr MISSION_TYPE kFlowCookingKind = 34;

ScriptManager_G* FlowScripts() { return ScriptManager_G::Get(); }
LevelAgent_G* FlowLevelAgent() {
    ScriptManager_G* s = FlowScripts();
    return s ? static_cast<LevelAgent_G*>(s->GetLevelAgent()) : nullptr;
}
Player_G* FlowMainPlayer() {
    ScriptManager_G* s = FlowScripts();
    return s ? s->GetMainPlayer(0) : nullptr;
}
BaseInGameDatas_G* FlowHud() {
    ScriptManager_G* s = FlowScripts();
    return s ? static_cast<GlobalInGameDatas_G*>(*s->GetInGameDatas()) : nullptr;
}
LevelData_G* FlowCurrentLevel() {
    ScriptManager_G* s = FlowScripts();
    return s ? static_cast<LevelData_G*>(s->GetCurrentLevelData()) : nullptr;
}
const char* FlowVolumeName(MissionVolumeAgent_G* volume) { return volume ? volume->NodeNameText() : "(none)"; }

void FlowReport(const char* message) { ExceptionFonc_Z("mission flow", __FILE__, __LINE__, message); }

// Level, character, point and movie names hold at most 31 characters.
constexpr size_t kFlowWordMax = 31;

// Letters, digits and '_', 1 to 31 of them.
bool FlowIsWord(const char* w) {
    if (!w || !w[0] || std::strlen(w) > kFlowWordMax) return false;
    for (const char* c = w; *c; ++c)
        if (!std::isalnum(static_cast<unsigned char>(*c)) && *c != '_') return false;
    return true;
}
// The same, with one report naming the volume when refused.
bool FlowCheckWord(MissionVolumeAgent_G* volume, const char* w, const char* format) {
    if (FlowIsWord(w)) return true;
    char report[160];
    std::snprintf(report, sizeof report, "Mission volume %s: the word \"%.40s\" cannot go into \"%s\"", FlowVolumeName(volume),
                  w ? w : "", format);
    FlowReport(report);
    return false;
}

// Makes a line of format with up to three words (null: not used); false, with one report naming
// the volume, when a word is not a line word or the line would not fit the console.
bool FlowMakeLine(char (&out)[kFlowLineSize], MissionVolumeAgent_G* volume, const char* format, const char* a,
                  const char* b = nullptr, const char* c = nullptr) {
    const char* words[3] = {a, b, c};
    for (const char* w : words)
        if (w && !FlowCheckWord(volume, w, format)) return false;
    const int n = std::snprintf(out, sizeof out, format, a ? a : "", b ? b : "", c ? c : "");
    if (n < 0 || n >= kFlowLineSize) {
        char report[160];
        std::snprintf(report, sizeof report, "Mission volume %s: the line \"%s\" would not fit the console",
                      FlowVolumeName(volume), format);
        FlowReport(report);
        return false;
    }
    return true;
}

void FlowPush(const char* line) {
    if (gData.Cons) gData.Cons->PushCommand(line, false);
}
void FlowRun(const char* line) {
    if (gData.Cons) gData.Cons->InterpCommand(line, 0);
}
// A line of our own naming a record or mission by its id.
void FlowPushId(const char* format, s32 id) {
    char line[kFlowLineSize];
    std::snprintf(line, sizeof line, format, static_cast<int>(id));
    FlowPush(line);
}
s32 FlowRecordId(const MissionDef_G* def) { return def ? MissionRegistry_G::Register(const_cast<MissionDef_G*>(def)) : 0; }

// A word of the volume queued (or run at once) in format; nothing (reported) when refused.
bool FlowWordLine(MissionVolumeAgent_G* volume, const char* format, const char* word, bool now) {
    char line[kFlowLineSize];
    if (!FlowMakeLine(line, volume, format, word)) return false;
    if (now) FlowRun(line);
    else FlowPush(line);
    return true;
}

// The in-game overlay fades to black at once (duration 0).
void FlowFadeNow() {
    if (BaseInGameDatas_G* hud = FlowHud()) hud->StartFadeToBlack(0.0f, BaseObject_ZHdl(), 0, 0.0f, false, false, false);
}

// The character class of the main player (its agent's class), a null name without one.
Name_Z FlowPlayerCharacter(Player_G* player) {
    return player && gData.ClassMgr ? gData.ClassMgr->GetClassName(BaseObject_ZHdl(player->GetHandle())) : Name_Z();
}

// The name of the main player's character when the script manager knows it; null otherwise.
const char* FlowKnownCharacter() {
    ScriptManager_G* s = FlowScripts();
    const Name_Z character = FlowPlayerCharacter(FlowMainPlayer());
    if (!s || !character.GetID()) return nullptr;
    for (s32 i = 0; i < s->GetNbCharacter(); ++i)
        if (const CharsData_G* c = s->GetCharacter(i); c && Name_Z(c->Name.Get()) == character) return c->Name.Get();
    return nullptr;
}

// A cutscene of the current level of kind 1 (played in game) asks for the strips first.
void FlowStripFor(const char* rtc) {
    ScriptManager_G* s = FlowScripts();
    LevelData_G* level = FlowCurrentLevel();
    const LevelRtc_G* r = s && level ? s->GetLevelRtc(rtc, level->LevelName) : nullptr;
    if (r && r->Mode == 1) FlowPush("StartStrip");
}
void FlowPlayRtc(const char* rtc, const char* father) {
    LevelData_G* level = FlowCurrentLevel();
    EXT_NoStackLoadAndPlayRtc(rtc, level ? static_cast<const char*>(level->LevelName) : "", nullptr, true,
                              father && father[0] ? father : nullptr);
}
}  // namespace

// ---- adding and preparing ----

void MissionManager_G::RefreshInterface() {
    ++HudRefreshes;
    ScriptManager_G* s = FlowScripts();
    if (!s) return;
    for (s32 i = 0; i < s->GetNbPlayer(); ++i)
        if (Player_G* p = s->GetMainPlayer(i)) p->UpdateNeedToBeDrawn();
}

void MissionManager_G::AddMission(MissionVolumeAgent_G* volume, bool forced) {
    (void)forced;
    if (!volume) return;
    for (s32 i = 0; i < Missions.GetSize(); ++i)
        if (Missions[i] && Missions[i]->GetMissionVolume() == volume) {
            if (MissionInfoOf(Missions[i]->Type).RestartWhenReentered) PrepareMission(Missions[i], volume, true);
            return;
        }
    if (volume->MissionDef)
        if (MissionTemplate_G* bound = GetMissionTemplate(volume->MissionDef)) {
            PrepareMission(bound, volume, true);
            RefreshInterface();
            return;
        }
    MissionTemplate_G* m = nullptr;
    AllocMission(volume->MissionType, &m);
    // Bound before it is listed, so that its trace line names its record.
    if (m) m->SetMissionVolume(volume);
    if (m && AppendMission(m)) PrepareMission(m, volume, false);
    RefreshInterface();
}

void MissionManager_G::PrepareMission(MissionTemplate_G* mission, MissionVolumeAgent_G* volume, bool reused) {
    if (!mission) return;
    mission->SetMissionVolume(volume);
    Player_G* player = FlowMainPlayer();
    if (volume && volume->FreezePlayerWhenStart && player)
        if (CreaturesMove_G* move = player->GetCreatureMove()) move->SetCurrentState(INIT);
    MissionDef_G* def = mission->MissionDef;
    if (def) {
        def->SetRunning(true, false);
        if (!volume || volume->IncreaseTimesPlayed) {
            if (def->Type == kFlowCookingKind) {
                bool cooking = false;
                for (s32 i = 0; i < Missions.GetSize(); ++i)
                    if (Missions[i] && Missions[i] != mission && Missions[i]->Type == kFlowCookingKind && Missions[i]->Running)
                        cooking = true;
                if (!cooking) def->IncreaseNbTimesPlayed();
            } else if (!reused) {
                def->IncreaseNbTimesPlayed();
            }
        }
    }
    if (mission->MissionCantBeStarted()) {
        RemoveMission(mission, false);
        return;
    }
    const s32 id = FlowRecordId(def);
    if (mission->Running) {
        char line[kFlowLineSize];
        std::snprintf(line, sizeof line, "StartMission %d FALSE", static_cast<int>(id));
        // The line being run now restarts nothing twice.
        if (!(gData.Cons && gData.Cons->IsCommand(Name_Z(line).GetID()))) FlowPush(line);
        return;
    }
    const LAUNCHER from = IsMissionLaunchedFrom();
    if (volume && volume->MpegStart[0] && (from == LAUNCHER_STORY || from == LAUNCHER_TUTORIAL_REPLAY))
        FlowWordLine(volume, "ChoosePlayMovie %s", volume->MpegStart, false);
    LevelAgent_G* level = FlowLevelAgent();
    if (volume && LaunchInLevelRTC(volume->RtcStart, volume->RtcStartFather, true, volume->PreRtcStart) && !volume->ChangeLevel[0] &&
        mission->LaunchInLevelRTCBlindageFadeAfterRTC()) {
        if (level) level->FadeAfterRtc = 1;
        ActivationInProgress = 0;
    }
    if (ChangeLevelForMission(mission, volume)) {
        FlowFadeNow();
        return;
    }
    if (ChangePersoForMission(mission, volume)) {
        if (mission->ChangePersoForMissionImmediateFade()) FlowFadeNow();
        else FlowPush("StartFadeToBlack 0.f");
        FlowPushId("StartMission %d FALSE", id);
        const bool levelRunning = level && level->RunningTime > 0.0f;
        if (!(levelRunning && mission->WantToKeepBlackScreenBetweenHeistChase()) && !mission->MissionWillUnfade())
            FlowPush("StartFadeFromBlack");
        if (level) level->FadeAfterRtc = 0;
        ActivationInProgress = 0;
    } else {
        FlowPushId("StartMission %d FALSE", id);
    }
    if (from == LAUNCHER_CHAMPIONSHIP) {
        FlowPush("StartFadeFromBlack");
        ScriptManager_G* s = FlowScripts();
        auto* champ = s ? dynamic_cast<ChampionshipToBePlayed*>(s->GetHVBGameMgr()->GetIsToBePlayed()) : nullptr;
        if (champ && champ->GetCurrentRound() == 0 && mission->TutorialInExtraMode())
            FlowPushId("StartTUTORIAL %d", MissionRegistry_G::RegisterMissionObject(mission));
        else
            FlowPush("AskMenuSave 0 MENU_STARTCHAMPIONSHIP");
    } else if (!mission->MissionForbidTutorial()) {
        mission->PushTutorial();
    }
}

void MissionManager_G::StartMission(MissionDef_G* def, bool restart) {
    MissionTemplate_G* m = def ? GetMissionTemplate(def) : nullptr;
    if (!m) return;
    IT_Condition::CheckOneCondition(ConditionSet{CONDITION_KIND_MISSION_STARTED, def});
    // A condition object may have ended it.
    if ((m = GetMissionTemplate(def)) == nullptr) return;
    m->SetUpMission(restart);
    if ((m = GetMissionTemplate(def)) != nullptr) m->StartMission();
    RefreshInterface();
}

// ---- the end ----

void MissionManager_G::MissionSuccess(MissionTemplate_G* mission) {
    if (!mission) return;
    EndFlowInProgress = 1;
    MissionDef_G* def = mission->MissionDef;
    const s32 id = FlowRecordId(def);
    MissionVolumeAgent_G* volume = mission->GetMissionVolume();
    const LAUNCHER from = IsMissionLaunchedFrom();
    if (from == LAUNCHER_STORY || from == LAUNCHER_TUTORIAL_REPLAY) {
        if (volume && volume->MpegBeforeClose[0]) FlowWordLine(volume, "ChoosePlayMovie %s", volume->MpegBeforeClose, true);
        // Running the movie's line may have ended the mission's volume.
        volume = mission->GetMissionVolume();
        if (volume && volume->RtcBeforeClose[0]) {
            FlowStripFor(volume->RtcBeforeClose);
            FlowPlayRtc(volume->RtcBeforeClose, volume->RtcBeforeCloseFather);
            if (LevelAgent_G* level = FlowLevelAgent()) level->FadeAfterRtc = 1;
        }
        FlowPushId("MissionSoonToBeCleaned %d", id);
        bool menu = false;
        const bool ask = MissionInfoOf(mission->Type).AskSaveAfterSuccess || (volume && volume->AskForSave);
        if (ask && !(volume && (volume->AskForSaveAfter || volume->DontAskForSave))) {
            PendingMenuType = mission->GetMissionSuccessMenu();
            if (PendingMenuType == MENU_LEVELSUCCESS) {
                FlowPushId("AskMenuSave %d MENU_LEVELSUCCESS", id);
            } else if (PendingMenuType == MENU_GAMEWON) {
                FlowPushId("AskMenuSave %d MENU_GAMEWON", id);
            } else {
                FlowPushId("AskMenuSave %d", id);
                if (Player_G* player = FlowMainPlayer())
                    if (CreaturesMove_G* move = player->GetCreatureMove()) move->WantGroupDialog("AFTER_REWARD");
            }
            menu = true;
        }
        if (volume) {
            volume->AbandonMission();
            volume->StartVolumeWin(false);
        }
        if (!menu) FlowPushId("ContinueAfterMission %d", id);
        return;
    }
    FlowPushId("MissionSoonToBeCleaned %d", id);
    if (from == LAUNCHER_MINIGAME_MENU) {
        FlowPushId("AskMenuSave %d MENU_MINIGAMESUCCESS", id);
    } else {
        FlowPush("StartFadeFromBlack");
        ScriptManager_G* s = FlowScripts();
        if (auto* champ = s ? dynamic_cast<ChampionshipToBePlayed*>(s->GetHVBGameMgr()->GetIsToBePlayed()) : nullptr)
            champ->UpdateTimesForCurrentRound();
        FlowPushId("AskMenuSave %d MENU_CHAMPNEXTPLAYER", id);
    }
}

void MissionManager_G::MissionFailure(MissionTemplate_G* mission, bool withMenu) {
    if (!mission) return;
    ScriptManager_G* s = FlowScripts();
    if (MusicManager_G* music = s ? s->GetMusicManager() : nullptr) music->PlayJingle(JINGLE_FAILED, nullptr, 0);
    LogicAgent_G* logic = s ? static_cast<LogicAgent_G*>(s->GetGameLogicAgent()) : nullptr;
    if (!logic) return;
    const MissionVolumeAgent_G* volume = mission->GetMissionVolume();
    const s32 id = FlowRecordId(mission->MissionDef);
    if (withMenu && !(volume && volume->FailureAfterContinue)) {
        MenuParams params(id, -1, -1, -1);
        logic->PauseGame(0, mission->GetMissionFailureMenu(), &params);
    } else {
        FlowPushId("ContinueAfterMission %d", id);
    }
}

void MissionManager_G::AfterMenu() {
    EndFlowInProgress = 0;
    MissionDef_G* def = RestartRecord;
    RestartRecord = nullptr;
    if (MissionTemplate_G* m = def ? GetMissionTemplate(def) : nullptr) m->RestartMission();
}

// ---- after the menus ----

void MissionManager_G::ContinueAfterMission(MissionDef_G* def) {
    MissionTemplate_G* mission = def ? GetMissionTemplate(def) : nullptr;
    if (!mission) return;
    EndFlowInProgress = 0;
    // The trace notes the line ran ("CONTINUED").
    TraceEvent("CONTINUED", mission);
    const s32 id = FlowRecordId(def);
    ScriptManager_G* s = FlowScripts();
    LevelAgent_G* level = FlowLevelAgent();
    // Copied: running a line at once may change the mission's volume.
    char dest[kFlowLineSize], perso[kFlowLineSize], base[kFlowLineSize];
    std::snprintf(dest, sizeof dest, "%s", mission->GetDestLevel());
    std::snprintf(perso, sizeof perso, "%s", mission->GetDestPerso());
    std::snprintf(base, sizeof base, "%s", mission->GetDestStartBase());
    MissionVolumeAgent_G* volume = mission->GetMissionVolume();
    if (!volume) {
        FlowPush("CheckAutoStart");
    } else {
        char dummyEnd[EXT_WORD_SIZE] = {};
        if (Node_Z* node = static_cast<Node_Z*>(volume->GetNode().GetPtr())) EXT_Getparameter(node, "DUMMYEND", dummyEnd, -1, nullptr, nullptr);
        const bool elsewhere = dest[0] || dummyEnd[0];
        if (volume->BackToMenuReplay && IsMissionLaunchedFrom() == LAUNCHER_TUTORIAL_REPLAY) {
            FlowPush("BackToMenu");
            RemoveMission(mission, false);
            return;
        }
        if (volume->MpegAfterClose[0]) {
            if (elsewhere) FlowRun("StartFadeToBlack");
            FlowWordLine(volume, "ChoosePlayMovie %s", volume->MpegAfterClose, true);
        }
        // The lines run at once may have removed the mission or its volume.
        if ((mission = GetMissionTemplate(def)) == nullptr) return;
        volume = mission->GetMissionVolume();
        if (!volume) return;
        if (volume->RtcAfterClose[0] && mission->Won) {
            FlowStripFor(volume->RtcAfterClose);
            FlowPlayRtc(volume->RtcAfterClose, volume->RtcAfterCloseFather);
            if (!elsewhere && level) level->FadeAfterRtc = 1;
        }
        if (volume->MpegAfterRtcAfterClose[0]) {
            if (elsewhere) FlowPush("StartFadeToBlack 0");
            FlowWordLine(volume, "ChoosePlayMovie %s", volume->MpegAfterRtcAfterClose, false);
        }
        if (volume->MpegNextLevel[0] && level) std::snprintf(level->ActivationVideo, sizeof level->ActivationVideo, "%s", volume->MpegNextLevel);
        bool levelChanges = false;
        if (dest[0]) {
            // A word that cannot go into the line is no level: the mission stays in this one.
            LevelData_G* target = s && FlowCheckWord(volume, dest, "PlayLevel %s %s %s") ? static_cast<LevelData_G*>(s->GetLevelData(dest)) : nullptr;
            if (target && target != FlowCurrentLevel()) {
                char line[kFlowLineSize];
                // A refused line leaves the mission in the current level, as a destination that is no level does.
                // The start point is the third word: without a character of its own the level is
                // played with the main player's (a known one), else without a start point.
                const char* character = perso[0] ? perso : FlowKnownCharacter();
                const bool made = !character ? FlowMakeLine(line, volume, "PlayLevel %s", dest)
                                  : base[0]  ? FlowMakeLine(line, volume, "PlayLevel %s %s %s", dest, character, base)
                                             : FlowMakeLine(line, volume, "PlayLevel %s %s", dest, character);
                if (made) {
                    if (volume->MpegBetweenLevels[0] && s) s->NextMovie.StrCpy(volume->MpegBetweenLevels);
                    EndFlowInProgress = 1;
                    FlowPush("StartFadeToBlack 0");
                    LeavingRecord = def;
                    FlowPush(line);
                    levelChanges = true;
                }
            }
            if (!levelChanges) {
                EndFlowInProgress = 1;
                if (perso[0] && s && !s->IsCurrentPerso(perso)) {
                    FlowRun("StartFadeToBlack 0");
                    s->ChangePerso(perso, base);
                    if (level) level->FadeInOnRegister = 1;
                } else {
                    FlowRun("StartFadeToBlack 0");
                    FlowWordLine(volume, "GotoDummyName Plot1%s", base, false);
                }
            }
        } else if (dummyEnd[0]) {
            FlowRun("StartFadeToBlack 0");
            FlowWordLine(volume, "GotoDummyName %s", dummyEnd, false);
        }
        if ((mission = GetMissionTemplate(def)) == nullptr) return;
        volume = mission->GetMissionVolume();
        if (volume && volume->IfWonStartMission) FlowPushId("StartMissionVolume %d", FlowRecordId(volume->IfWonStartMission));
        if (volume && volume->AskForSaveAfter) {
            if (mission->Won) {
                PendingMenuRecord = def;
                PendingMenuType = mission->GetMissionSuccessMenu();
                if (PendingMenuType == MENU_GAMEWON) {
                    PendingMenuRecord = nullptr;
                    PendingGameWonRecord = def;
                    ForbidLoadingScreenOnce = 1;
                }
            } else if (!mission->PreventMenuWhenLose()) {
                PendingFailureRecord = def;
            }
            FlowPush("UpdateInterfaceToBeDraw");
        }
        // A success delayed behind a fade to black that keeps the player in this level, with no menu
        // to follow: the picture comes back (else it stays black and the level's interactions frozen),
        // unless a running mission keeps it black for what comes next (a cooking session's win).
        if (!levelChanges && !dest[0] && !dummyEnd[0] && mission->Won && mission->DelayedSuccessPending &&
            !(volume && volume->AskForSaveAfter) && !MissionForbidActivationUnFade())
            FlowPush("StartFadeFromBlack");
        // The mission's still pose ends with it: staying in the level the player walks on (a
        // cooking session's stations are reached on foot one after another). STATIC_WAIT has no way
        // out of its own, and nothing else would ask for another state once the station is gone.
        if (!levelChanges && !dest[0] && !dummyEnd[0])
            if (Player_G* player = FlowMainPlayer())
                if (CreaturesMove_G* move = player->GetCreatureMove())
                    if (move->GetCurrentState() == STATIC_WAIT) move->ForceCurrentState(WAIT);
        if (!levelChanges) FlowPush("CheckAutoStart");
    }
    (void)id;
    if (IsMissionLaunchedFrom() != LAUNCHER_STORY) def->UpdateBestScore();
    volume = mission->GetMissionVolume();
    if (mission->Won && volume && volume->IfWonIncreaseMissionCount && volume->IfWonIncreaseMission)
        for (u8 i = 0; i < volume->IfWonIncreaseCount; ++i) volume->IfWonIncreaseMission->IncreaseNbTimesPlayed();
    if (mission->Won ? mission->MissionRemovedAfterSuccess() : (volume && volume->DontAskForSave)) RemoveMission(mission, false);
}

// ---- removal ----

bool MissionManager_G::RemoveMission(MissionTemplate_G* mission, bool noClean) {
    if (!mission) return false;
    if (!noClean) mission->CleanMission();
    s32 at = -1;
    for (s32 i = 0; i < Missions.GetSize() && at < 0; ++i)
        if (Missions[i] == mission) at = i;
    if (at < 0) return false;
    if (!noClean && mission->MissionDef) mission->MissionDef->SetRunning(false, false);
    TraceEvent("REMOVED", mission);
    RemoveAt(at);
    delete mission;
    if (!noClean) RefreshInterface();
    return true;
}

void MissionManager_G::ReleaseAllMissions(bool restartGlobals, bool noClean) {
    for (s32 i = Missions.GetSize() - 1; i >= 0; --i) {
        if (i >= Missions.GetSize()) continue;  // a clean-up removed others
        RemoveMission(Missions[i], noClean);
    }
    Missions.Flush();
    if (restartGlobals && !noClean) StartGlobalMissions();
}

void MissionManager_G::StartGlobalMissions() {
    for (MISSION_TYPE k = 0; k < MISSION_NB_TYPES; ++k) {
        if (!MissionInfoOf(k).Global) continue;
        MissionTemplate_G* m = nullptr;
        AllocMission(k, &m);
        if (!m || !AppendMission(m)) continue;
        m->Type = k;
        m->SetUpMission(false);
        m->StartMission();
    }
}

// ---- level changes ----

void MissionManager_G::LevelWillChange(s32 level) {
    NextLevel = level;
    SeeStartedMission();
    for (s32 i = 0; i < Missions.GetSize(); ++i)
        if (Missions[i]) Missions[i]->MustBeCleaned = 0;
    for (s32 i = Missions.GetSize() - 1; i >= 0; --i)
        if (Missions[i]) Missions[i]->MustBeCleaned = Missions[i]->MissionMustBeCleaned(LeavingRecord, level) ? 1 : 0;
    for (s32 i = Missions.GetSize() - 1; i >= 0; --i) {
        if (i >= Missions.GetSize()) continue;  // a clean-up removed others
        MissionTemplate_G* m = Missions[i];
        if (!m) continue;
        // The volume belongs to the level that goes away.
        if (m->MustBeCleaned) RemoveMission(m, false);
        else m->SetMissionVolume(nullptr);
    }
    SeeStartedMission();
    LeavingRecord = nullptr;
}

bool MissionManager_G::ChangeLevelForMission(MissionTemplate_G* mission, MissionVolumeAgent_G* volume) {
    if (!mission || !volume || !volume->ChangeLevel[0]) return false;
    ScriptManager_G* s = FlowScripts();
    if (!s || !s->GetLevelData(volume->ChangeLevel).IsValid()) {
        char report[96];
        std::snprintf(report, sizeof report, "Niveau non valid %s", volume->ChangeLevel);
        ExceptionFonc_Z("GetLevelData(level)", __FILE__, __LINE__, report);
        return false;
    }
    char line[kFlowLineSize];
    bool made;
    if (volume->ChangePerso[0]) {
        made = FlowMakeLine(line, volume, "PlayLevel %s %s", volume->ChangeLevel, volume->ChangePerso);
    } else {
        const char* known = FlowKnownCharacter();
        made = known ? FlowMakeLine(line, volume, "PlayLevel %s %s", volume->ChangeLevel, known)
                     : FlowMakeLine(line, volume, "PlayLevel %s", volume->ChangeLevel);
    }
    // A refused line leaves the mission in the current level.
    if (!made) return false;
    LeavingRecord = mission->MissionDef;
    FlowPush(line);
    return true;
}

bool MissionManager_G::ChangePersoForMission(MissionTemplate_G* mission, MissionVolumeAgent_G* volume) {
    (void)mission;
    if (!volume || !volume->ChangePerso[0]) return false;
    char upper[sizeof volume->ChangePerso];
    std::snprintf(upper, sizeof upper, "%s", volume->ChangePerso);
    for (char* c = upper; *c; ++c) *c = static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
    Player_G* player = FlowMainPlayer();
    if (player && FlowPlayerCharacter(player) == Name_Z(upper)) return false;
    if (ScriptManager_G* s = FlowScripts()) s->ChangePerso(upper, nullptr);
    return true;
}

bool MissionManager_G::LaunchInLevelRTC(const char* name, const char* father, bool strip, const char* pre) {
    LevelData_G* level = FlowCurrentLevel();
    if (!name || !name[0] || !level || !level->GetRtc(name)) return false;
    if (strip) FlowPush("StartSTRIP");
    if (pre && pre[0]) EXT_NoStackLoadAndPlayRtc(pre, level->LevelName, nullptr, true, nullptr);
    EXT_NoStackLoadAndPlayRtc(name, level->LevelName, nullptr, true, father && father[0] ? father : nullptr);
    return true;
}
