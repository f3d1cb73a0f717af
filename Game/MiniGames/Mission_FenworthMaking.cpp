// Mission_FenworthMaking: discovery of the stations, set-up, start, the frame, the end cutscenes
// and the clean-up of the cooking session.
#include "Game/MiniGames/Mission_FenworthMaking.h"

#include <cstdio>
#include <cstring>

#include "Engine/Agents/VolumeAgent_Z.h"
#include "Engine/Core/Assert_Z.h"
#include "Engine/Scene/CollisionVol_Z.h"
#include "Game/Interface/InGamePlayer_G.h"
#include "Game/Interface/PageFenworthMaking.h"
#include "Game/MiniGames/MiniGameTools_G.h"
#include "Game/MiniGames/Mission_CookingCake.h"
#include "Game/MiniGames/Mission_CookingPlate.h"
#include "Game/MiniGames/Mission_CookingSoup.h"
#include "Game/MiniGames/Mission_CuttingPotatoes.h"
#include "Game/Missions/MissionManager_G.h"
#include "Game/Missions/Volumes/EndMissionVolumeAgent_G.h"
#include "Game/Services/MissionDef_G.h"

namespace {
// Runs several cooking missions as stations under one shared clock. AddCookingStation opens their
// records, and Update and CheckWin poll these records for the win while Update also watches the
// time. A decided end is kept in EndState, 1 for a win and -1 for a loss, while the cutscene
// plays; RtcShut then turns it into success or failure. Without a cutscene name the outcome
// follows at once. AlreadyStarted separates a first start from a resumed one, which must keep the
// stations and the elapsed time.
const Name_Z kSessionEndVolumeClass("EndMissionVolumeAgent_G");

// The cutscene nodes of each station kind: the kind's node and its dish.
const char* const kSessionKindNodes[SESSION_KINDS][2] = {
    {"PL_SOUP", "MSH_SOUP"}, {"PL_POTA", "MSH_POTA"}, {"PL_CAKE", "MSH_CAKE"}, {"PL_PLAT", "MSH_PLAT"}};
}  // namespace

// The numbers index the icon tables and the cutscene nodes, so they must stay in step with
// TypeOfKind and kSessionKindNodes. Other mission types give -1.
s32 Mission_FenworthMaking::KindOf(MISSION_TYPE type) {
    switch (type) {
    case MISSION_TYPE_COOKINGSOUP: return 0;
    case MISSION_TYPE_CUTTINGPOTATOES: return 1;
    case MISSION_TYPE_COOKINGCAKE: return 2;
    case MISSION_TYPE_COOKINGPLATE: return 3;
    default: return -1;
    }
}

// The inverse of KindOf; a kind outside the table gives MISSION_TYPE_NONE.
MISSION_TYPE Mission_FenworthMaking::TypeOfKind(s32 kind) {
    static const MISSION_TYPE kTypes[SESSION_KINDS] = {MISSION_TYPE_COOKINGSOUP, MISSION_TYPE_CUTTINGPOTATOES,
                                                        MISSION_TYPE_COOKINGCAKE, MISSION_TYPE_COOKINGPLATE};
    return kind >= 0 && kind < SESSION_KINDS ? kTypes[kind] : MISSION_TYPE_NONE;
}

// ---- stations ----

void Mission_FenworthMaking::AddCookingStation() {
    Node_Z* root = MiniGameTools_G::VolumeNode(this);
    Node_Z* def = MiniGameTools_G::FindInSubtree(root, "DEFINITION_COOKING");
    // Null when the node is missing or its agent is of another class; the session then gets no
    // station.
    const VolumeAgent_Z* list = def ? dynamic_cast<VolumeAgent_Z*>(def->GetAgent().GetPtr()) : nullptr;
    if (list) {
        Node_Z* params[CollisionVol_Z::NbParams] = {};
        const s32 n = MiniGameTools_G::ReadNodeParams(list, params, CollisionVol_Z::NbParams, "DEFINITION_COOKING");
        for (s32 i = 0; i < n; ++i) {
            MissionVolumeAgent_G* station = MiniGameTools_G::StationVolume(params[i]);
            // Entries that lead to no station volume, or to one without a mission record, take no
            // slot.
            if (!station || !station->MissionDef) continue;
            if (StationCount >= SESSION_MAX_STATIONS) {
                // The overflow is reported once for this mission object; later set-ups drop the
                // surplus silently.
                if (StationsReported) break;
                StationsReported = true;
                char report[96];
                std::snprintf(report, sizeof report, "DEFINITION_COOKING lists more than %d stations, the rest ignored",
                              static_cast<int>(SESSION_MAX_STATIONS));
                ExceptionFonc_Z("cooking stations within their table", __FILE__, __LINE__, report);
                break;
            }
            MissionDef_G* record = station->MissionDef;
            Stations[StationCount++] = record;
            record->SetOpened(true);
            // A win left from an earlier session would otherwise count at once in ComputeAllWon.
            record->SetWon(false, false);
        }
    }
    MissionVolumeAgent_G::CheckAnims();
}

void Mission_FenworthMaking::ResetCookingStation() {
    StopTimerSound();
    MissionManager_G* mgr = Manager();
    // After a loss, stations still active are failed here, before their records are closed below.
    // A session that was not lost leaves them alone.
    if (Lost && mgr)
        for (s32 i = 0; i < StationCount; ++i) {
            MissionTemplate_G* running = nullptr;
            if (Stations[i] && mgr->IsMissionActive(Stations[i]->Type, &running) && running) running->MissionFailure(true);
        }
    // Walks the whole table; slots past StationCount are null since SetUpMission.
    for (MissionDef_G* s : Stations)
        if (s) {
            s->SetOpened(false);
            s->SetWon(false, false);
        }
}

bool Mission_FenworthMaking::IsMissionTypeNeeded(MISSION_TYPE type) const {
    for (s32 i = 0; i < StationCount; ++i)
        if (Stations[i] && Stations[i]->Type == type) return true;
    return false;
}

// One won station of the type is enough. With two soup stations and one of them won this is true,
// while ComputeAllWon is still false.
bool Mission_FenworthMaking::IsMissionTypeWon(MISSION_TYPE type) const {
    for (s32 i = 0; i < StationCount; ++i)
        if (Stations[i] && Stations[i]->Type == type && Stations[i]->IsWon(false)) return true;
    return false;
}

// An empty slot counts as not won. With no station at all the loop does not run and the answer is
// true.
bool Mission_FenworthMaking::ComputeAllWon() {
    for (s32 i = 0; i < StationCount; ++i)
        if (!Stations[i] || !Stations[i]->IsWon(false)) return false;
    return true;
}

// Tells whether the manager still lists one of the stations. A station can be won and still be
// listed, and the win checks wait for that to pass.
bool Mission_FenworthMaking::AnyStationRegistered() const {
    const MissionManager_G* mgr = Manager();
    if (!mgr) return false;
    for (s32 i = 0; i < StationCount; ++i)
        if (Stations[i] && mgr->GetIdMission(Stations[i]) >= 0) return true;
    return false;
}

// ---- set-up and start ----

void Mission_FenworthMaking::ReadIcons() {
    // Cleared first, so kinds without a material, or a session without a volume, have no icon.
    for (s32 k = 0; k < SESSION_KINDS; ++k) ToDoIcons[k] = DoneIcons[k] = BaseObject_ZHdl();
    MissionVolumeAgent_G* v = GetMissionVolume();
    if (!v) return;
    const s32 n = v->GetNbMaterial();
    for (s32 i = 0; i < n && i < 2 * SESSION_KINDS; ++i) {
        if (i % 2 == 0) ToDoIcons[i / 2] = v->GetMaterial(i);
        else DoneIcons[(i - 1) / 2] = v->GetMaterial(i);
    }
}

namespace {
void SessionShowVolume(MissionTemplate_G& m) {
    if (Node_Z* node = MiniGameTools_G::VolumeNode(&m)) node->UnHide(true);
    // The end volume is optional; if there are several, the first is shown, the same one
    // EnterEndMissionVolume accepts.
    if (m.GetMissionVolume() && m.GetNbVolume(kSessionEndVolumeClass) > 0)
        if (Agent_Z* end = m.GetVolumeId(0, kSessionEndVolumeClass))
            if (Node_Z* n = static_cast<Node_Z*>(end->GetNode().GetPtr())) n->UnHide(true);
}
}  // namespace

void Mission_FenworthMaking::SetUpMission(bool restart) {
    // A restart has to go through the full set-up, so it drops the mark that would cut it short.
    if (restart) AlreadyStarted = false;
    if (gMiniGameHooks.SetSessionMusic) gMiniGameHooks.SetSessionMusic();
    InputForbiddenFlag = false;
    // A session already under way reads its icons again and keeps its stations, its results and
    // its total time.
    if (AlreadyStarted) {
        ReadIcons();
        return;
    }
    MissionTemplate_G::SetUpMission(restart);
    SessionShowVolume(*this);
    // Must come before AddCookingStation, which appends from StationCount.
    for (MissionDef_G*& s : Stations) s = nullptr;
    StationCount = 0;
    // Back to the edited value, since a won station may have added time to TotalTime.
    TotalTime = GetEditedTotalTime();
    AllStationsWon = Finished = EndCutsceneStarted = Lost = TimeOutAnimPlaying = false;
    EndState = 0;
    // An empty name means no cutscene, which PlayEndCutscene takes as an immediate outcome.
    WinRtc[0] = LoseRtc[0] = 0;
    AddCookingStation();
    Player_G* p = MiniGameTools_G::MainPlayer();
    InGamePlayer_G* hud = MiniGameTools_G::HudOf(p);
    Page = hud ? &hud->FenworthMaking : nullptr;
    ReadIcons();
    Node_Z* node = MiniGameTools_G::VolumeNode(this);
    MiniGameTools_G::FindLine(node, "RTCWIN", WinRtc, SESSION_RTC_NAME);
    MiniGameTools_G::FindLine(node, "RTCLOSE", LoseRtc, SESSION_RTC_NAME);
}

void Mission_FenworthMaking::StartMission() {
    if (!AlreadyStarted) {
        MissionTemplate_G::StartMission();
        // Has to run before AlreadyStarted is set, or the set-up would return early without
        // reading any station.
        SetUpMission(false);
        AlreadyStarted = true;
    } else {
        // The clock is saved around the base start, so a session resumed at 42 seconds goes on
        // from 42.
        const f32 elapsed = RunningTime;
        MissionTemplate_G::StartMission();
        RunningTime = elapsed;
        SessionShowVolume(*this);
    }
    MissionStarted();
}

// ---- the frame ----

void Mission_FenworthMaking::StopTimerSound() { MiniGameTools_G::StopInterfaceSound(SESSION_TIMER_SOUND); }

void Mission_FenworthMaking::EndWithoutCutscene() {
    // EndState is copied and cleared before the outcome is sent, so a second call, for example
    // from RtcShut, finds 0 and sends nothing.
    const s8 state = EndState;
    EndState = 0;
    if (state == 1) MissionSuccess();
    else if (state == -1) MissionFailure(true);
}

// EndCutsceneStarted is the callers' guard against playing the end twice, so it is set before
// anything else. A loss also sets Lost, which makes ResetCookingStation fail the stations still
// active.
void Mission_FenworthMaking::PlayEndCutscene(bool win) {
    EndCutsceneStarted = true;
    if (!win) Lost = true;
    const char* name = win ? WinRtc : LoseRtc;
    if (!name[0]) {
        // No cutscene to end the session: its outcome now.
        EndWithoutCutscene();
        return;
    }
    MiniGameTools_G::PlayRtc(name);
}

void Mission_FenworthMaking::Update(f32 dt, bool frozen) {
    MissionTemplate_G::Update(dt, frozen);
    if (frozen) {
        // Interactions freeze for a cutscene or a station's start too: only a lost session ends here.
        if (Lost && GetMissionVolume()) {
            EndState = -1;
            StopTimerSound();
            if (!EndCutsceneStarted) PlayEndCutscene(false);
            return;
        }
        // The last station's success may come behind a fade to black that no menu undoes (a
        // station's delayed success): the interactions then stay frozen, so the win is decided
        // here too, as a game activation would.
        if (!Lost && !Finished) CheckWin();
        return;
    }
    if (Finished) return;
    // Second half of a time-out with no station in play: the frames wait here until the time-out
    // action is over, then the losing cutscene starts.
    if (TimeOutAnimPlaying && MiniGameTools_G::MainMove()) {
        StopTimerSound();
        if (MiniGameTools_G::HeroAnim() == SESSION_ANIM_TIMEOUT || MiniGameTools_G::HeroInStaticAction() || EndCutsceneStarted) return;
        EndState = -1;
        PlayEndCutscene(false);
        return;
    }
    // Taken again on active frames, so Page follows the HUD of the current main player.
    if (Player_G* p = MiniGameTools_G::MainPlayer())
        if (InGamePlayer_G* hud = MiniGameTools_G::HudOf(p)) Page = &hud->FenworthMaking;
    MiniGameTools_G::SetGaugeRatio(RunningTime, TotalTime);
    PushPage();

    if (GetMissionVolume()) {
        AllStationsWon = ComputeAllWon();
        if (AllStationsWon) {
            StopTimerSound();
            // All stations won is not yet the end: while the manager still lists one of them, the
            // session waits for a later frame.
            if (!AnyStationRegistered()) {
                Finished = true;
                EndState = 1;
                if (!EndCutsceneStarted) PlayEndCutscene(true);
                return;
            }
        }
    }

    // A total time of zero or less means no time limit.
    if (TotalTime > 0.0f && RunningTime >= TotalTime) {
        StopTimerSound();
        InputForbiddenFlag = true;
        bool stationRunning = false;
        MissionManager_G* mgr = Manager();
        // Stops as soon as one station has been failed, since Lost ends the loop.
        for (s32 i = 0; i < StationCount && !Lost && mgr; ++i) {
            MissionTemplate_G* running = nullptr;
            if (!Stations[i] || !mgr->IsMissionActive(Stations[i]->Type, &running) || !running) continue;
            stationRunning = true;
            // Stays true for a type without a case below, which is then failed without being
            // asked.
            bool mayFail = true;
            switch (running->Type) {
            // The casts rely on Type naming the real class, as the station's constructor sets it.
            case MISSION_TYPE_CUTTINGPOTATOES: mayFail = static_cast<Mission_CuttingPotatoes*>(running)->LooseByTime(); break;
            case MISSION_TYPE_COOKINGSOUP: mayFail = static_cast<Mission_CookingSoup*>(running)->LooseByTime(); break;
            case MISSION_TYPE_COOKINGCAKE: mayFail = static_cast<Mission_CookingCake*>(running)->LooseByTime(); break;
            case MISSION_TYPE_COOKINGPLATE: mayFail = static_cast<Mission_CookingPlate*>(running)->LooseByTime(); break;
            default: break;
            }
            if (mayFail) {
                running->MissionFailure(false);
                Lost = true;
            }
        }
        if (!GetMissionVolume()) return;
        EndState = -1;
        // With a station in play the losing cutscene starts directly, without the session's own
        // time-out action.
        if (stationRunning) {
            if (!EndCutsceneStarted) {
                StopTimerSound();
                PlayEndCutscene(false);
            }
            return;
        }
        // No station is in play: the action starts once, and the TimeOutAnimPlaying branch above
        // takes over on the following frames.
        if (!Lost && !TimeOutAnimPlaying) {
            MiniGameTools_G::PlayStaticAction(SESSION_ANIM_TIMEOUT, false);
            TimeOutAnimPlaying = true;
        }
        return;
    }

    if (Page) {
        f32 left = TotalTime - RunningTime;
        if (left < 0.0f) left = 0.0f;
        // A station's added time can lift the rest above the threshold again; the sound then stops
        // and clearing Ticking lets it start anew later.
        if (left > SESSION_TICK_SECONDS) {
            StopTimerSound();
            Ticking = false;
        } else if (!Ticking) {
            MiniGameTools_G::PlayInterfaceSound(SESSION_TIMER_SOUND);
            Ticking = true;
        }
    }
}

void Mission_FenworthMaking::PushPage() {
    if (!Page) return;
    bool needed[SESSION_KINDS], won[SESSION_KINDS];
    for (s32 k = 0; k < SESSION_KINDS; ++k) {
        needed[k] = IsMissionTypeNeeded(TypeOfKind(k));
        won[k] = IsMissionTypeWon(TypeOfKind(k));
    }
    MissionManager_G* mgr = Manager();
    bool inPlay = false;
    // Asks whether any kind is active, with no need for the mission itself, hence the null.
    for (s32 k = 0; k < SESSION_KINDS && mgr; ++k) inPlay = inPlay || mgr->IsMissionActive(TypeOfKind(k), nullptr);
    Page->SetSession(StationCount, needed, won, ToDoIcons, DoneIcons, inPlay, AllStationsWon || Lost || Finished);
}

// ---- events ----

void Mission_FenworthMaking::GameActivated() { CheckWin(); }

// The same win decision as in Update but without the clock, for moments when Update returns early
// or a game is activated.
void Mission_FenworthMaking::CheckWin() {
    if (!GetMissionVolume()) return;
    AllStationsWon = ComputeAllWon();
    if (!AllStationsWon) return;
    StopTimerSound();
    if (AnyStationRegistered()) return;
    Finished = true;
    EndState = 1;
    if (!EndCutsceneStarted) PlayEndCutscene(true);
}

void Mission_FenworthMaking::RtcStarted(const Name_Z& rtc) {
    MissionTemplate_G::RtcStarted(rtc);
    // EndState 0 means this is not the session's end cutscene, and its nodes are left as they are.
    if (EndState == 0) return;
    for (s32 k = 0; k < SESSION_KINDS; ++k) {
        const MISSION_TYPE type = TypeOfKind(k);
        // A kind the session does not use loses both its node and its dish. A kind used but not
        // won loses the dish alone, and a won kind keeps both.
        if (!IsMissionTypeNeeded(type)) {
            MiniGameTools_G::HideInRtc(this, rtc, Name_Z(kSessionKindNodes[k][0]), false);
            MiniGameTools_G::HideInRtc(this, rtc, Name_Z(kSessionKindNodes[k][1]), false);
        } else if (!IsMissionTypeWon(type)) {
            MiniGameTools_G::HideInRtc(this, rtc, Name_Z(kSessionKindNodes[k][1]), false);
        }
    }
}

void Mission_FenworthMaking::RtcShut(const Name_Z& rtc) {
    MissionTemplate_G::RtcShut(rtc);
    StopTimerSound();
    // Sends the outcome held during the cutscene. After any other cutscene EndState is 0 and this
    // does nothing.
    EndWithoutCutscene();
}

void Mission_FenworthMaking::EnterEndMissionVolume(EndMissionVolumeAgent_G* volume, const Agent_ZHdl&) {
    // Relies on the AllStationsWon value from the last win check; entering earlier has no effect.
    if (!GetMissionVolume() || !volume || !AllStationsWon) return;
    // Only the session's first end volume counts; entering another one is ignored.
    if (GetNbVolume(kSessionEndVolumeClass) <= 0 || GetVolumeId(0, kSessionEndVolumeClass) != static_cast<Agent_Z*>(volume)) return;
    StopTimerSound();
    EndState = 1;
    // Unlike CheckWin, this does not wait for the stations to leave the manager.
    if (!EndCutsceneStarted) PlayEndCutscene(true);
}

void Mission_FenworthMaking::CleanMission() {
    MissionTemplate_G::CleanMission();
    // Lost must still hold its value here, as it decides whether the active stations are failed.
    ResetCookingStation();
    MiniGameTools_G::PushCommand("PlayLevelMUSIC");
    StopTimerSound();
    MissionVolumeAgent_G::CheckAnims();
}

// ---- queries ----

bool Mission_FenworthMaking::MissionMustBeCleaned(MissionDef_G* leaving, s32) {
    // Answers false when the mission being left is one of the session's own stations, so the
    // session outlives them. No mission, or a foreign one, gives true.
    if (!leaving) return true;
    for (s32 i = 0; i < StationCount; ++i)
        if (Stations[i] == leaving) return false;
    return true;
}

// Gives the first station in list order that is open and not yet won, or null when none is left.
MissionDef_G* Mission_FenworthMaking::MissionForAutoCompletion() {
    for (s32 i = 0; i < StationCount; ++i)
        if (Stations[i] && Stations[i]->IsOpened(false) && !Stations[i]->IsWon(false)) return Stations[i];
    return nullptr;
}

bool Mission_FenworthMaking::MissionForbidActivationUnFade() {
    for (s32 i = 0; i < StationCount; ++i) {
        MissionDef_G* s = Stations[i];
        // False while a station is unwon and limited time remains, for example at 30 seconds of
        // 90. True once all are won, once the time is past, or with no time limit. At exactly the
        // total time it is still false.
        if ((!s || !s->IsWon(false)) && TotalTime > 0.0f && !(RunningTime > TotalTime)) return false;
    }
    return true;
}
