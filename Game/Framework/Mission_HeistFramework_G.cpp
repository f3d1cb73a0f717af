// Mission_Heist: the stations found and opened in order, the countdown with its pauses and added
// time, the time-out in two frames, the failure cutscene, the success, the end volume, the death
// restart and the clean-up.
#include "Game/MiniGames/Mission_Heist.h"

#include <cstring>

#include "Engine/Core/Assert_Z.h"
#include "Engine/Runtime/Console_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Game/Framework/GameScriptTools_G.h"
#include "Game/Framework/MissionObjectiveTools_G.h"
#include "Game/Framework/RtcScriptAgent_G.h"
#include "Game/Missions/MissionManager_G.h"
#include "Game/Missions/Volumes/EndMissionVolumeAgent_G.h"
#include "Game/Services/LevelData_G.h"
#include "Game/Services/MissionDef_G.h"
#include "Game/Services/MusicManager_G.h"

using namespace MissionObjective;

namespace {
// The name is built at the first call and then shared, so later lookups build no new one.
const Name_Z& HeistStationClass() {
    static const Name_Z name("MissionVolumeAgent_G");
    return name;
}
void HeistPush(const char* line) {
    if (gData.Cons) gData.Cons->PushCommand(line, false);
}
// The running mission of the record's kind, or null.
MissionTemplate_G* HeistRunningOf(const MissionDef_G* def) {
    MissionManager_G* manager = MissionTemplate_G::Manager();
    MissionTemplate_G* running = nullptr;
    // The lookup goes by the record's type, not by the record itself, so two stations of the same
    // type find the same running mission.
    if (!def || !manager || !manager->IsMissionActive(static_cast<MISSION_TYPE>(def->Type), &running)) return nullptr;
    return running;
}
}  // namespace

Mission_Heist* Mission_Heist::Active() {
    MissionManager_G* manager = Manager();
    MissionTemplate_G* m = nullptr;
    if (!manager || !manager->IsMissionActive(MISSION_TYPE_HEIST, &m)) return nullptr;
    // The cast relies on the manager handing back a mission of the type asked for.
    return static_cast<Mission_Heist*>(m);
}

// Held at 0 once the time is spent: a total of 60 with 61.5 run gives 0, so the countdown shows no
// negative time.
f32 Mission_Heist::GetRemainingTime() const {
    const f32 left = TotalTime - RunningTime;
    return left > 0.0f ? left : 0.0f;
}

// Update calls this on every frame of the last 15 seconds, which is why the sound is asked for
// without repeat.
void Mission_Heist::StartTick() {
    if (ScriptManager_G* scripts = ScriptManager_G::Get()) scripts->PlayMenuSoundNoRepeat(HEIST_TIMER_SOUND);
    TickOn = true;
}

void Mission_Heist::StopTick() {
    if (ScriptManager_G* scripts = ScriptManager_G::Get()) scripts->StopMenuSound(HEIST_TIMER_SOUND);
    TickOn = false;
}

// Hides the volume's node with its sons, then shows the node alone again: the net effect is a
// visible node whose sons stay hidden.
void Mission_Heist::HideSubtree() {
    if (Node_Z* node = VolumeNode(*this)) {
        node->Hide(true);
        node->UnHide(false);
    }
}

// Appends to Stations from StationCount on, so SetUpMission must have emptied the list first. A
// station's place in the list is also the order in which it opens.
void Mission_Heist::AddHeistStation() {
    if (!GetMissionVolume()) return;
    const s32 volumes = GetNbVolume(HeistStationClass());
    for (s32 i = 0; i < volumes; ++i) {
        auto* station = static_cast<MissionVolumeAgent_G*>(GetVolumeId(i, HeistStationClass()));
        if (!station) continue;
        if (StationCount == HEIST_MAX_STATIONS) {
            // SetUpMission does not clear this flag, so a heist set up again does not repeat the
            // report.
            if (!StationsFullReported)
                ExceptionFonc_Z("heist stations <= 8", __FILE__, __LINE__, "Heist: more than 8 station volumes, the others are ignored");
            StationsFullReported = true;
            break;
        }
        // A station volume without a record could never be opened or won: left out.
        if (!station->MissionDef) {
            ExceptionFonc_Z("heist station record", __FILE__, __LINE__, "Heist: a station volume has no mission record; it is left out");
            continue;
        }
        MissionDef_G* def = station->MissionDef;
        Stations[StationCount++] = def;
        if (def->Type == MISSION_TYPE_SEMAPHORE)
            if (Node_Z* node = NodeOf(station)) {
                node->Hide(true);
                node->UnHide(false);
            }
        // The records keep their state between runs, so an old win has to be taken back here;
        // otherwise CheckHeistSuccess would count the station as done at once.
        def->SetWon(false, false);
        // Only the first station is open; each win opens the next.
        def->SetOpened(StationCount == 1);
    }
    MissionVolumeAgent_G::CheckAnims();
}

void Mission_Heist::SetUpMission(bool restart) {
    ScriptManager_G* scripts = ScriptManager_G::Get();
    if (scripts) {
        // The music zone is set before the Started test, so a call that leaves the stations alone
        // still sets it.
        MusicManager_G* music = scripts->GetMusicManager();
        const LevelData_G* level = static_cast<const LevelData_G*>(scripts->GetCurrentLevelData());
        if (music && level) music->SetMusicZone(level->GetMusicId(0));
    }
    if (restart) InputForbid = false, Started = false;
    // A started heist keeps its stations, flags and total time when it is set up again. Only a
    // restart, which clears Started above, reaches the code below.
    if (Started) return;
    MissionTemplate_G::SetUpMission(restart);
    if (Node_Z* node = VolumeNode(*this)) node->UnHide(true);
    if (Node_Z* end = FirstEndNode(*this)) end->UnHide(false);
    for (MissionDef_G*& s : Stations) s = nullptr;
    StationCount = 0;
    TotalTime = GetEditedTotalTime();
    AllWon = Ended = StationsReset = StationsFailed = FailureReported = SuccessReported = false;
    AddHeistStation();
    if (InGamePlayer_G* hud = MainHud()) TimerPage = &hud->Heist;
    FailRtcPlaying = false;
    FailRtc[0] = 0;
    if (Node_Z* node = VolumeNode(*this)) {
        char word[EXT_WORD_SIZE] = {};
        if (EXT_Getparameter(node, "RTCFAIL", word, -1, nullptr, nullptr)) {
            // The buffer needs one place for the final 0, so a name as long as the buffer is
            // already too long. strncpy writes no terminator when it cuts, hence the explicit one
            // after it.
            if (std::strlen(word) >= sizeof FailRtc)
                ExceptionFonc_Z("RTCFAIL fits", __FILE__, __LINE__, "Heist: the RTCFAIL name is longer than 31 characters, cut");
            std::strncpy(FailRtc, word, sizeof FailRtc - 1);
            FailRtc[sizeof FailRtc - 1] = 0;
        }
    }
}

// The first call sets up and starts the heist; a later one only shows the volume and its first end
// node again and leaves the progress alone.
void Mission_Heist::StartMission() {
    if (Started) {
        if (Node_Z* node = VolumeNode(*this)) node->UnHide(true);
        if (Node_Z* end = FirstEndNode(*this)) end->UnHide(false);
        return;
    }
    MissionTemplate_G::StartMission();
    SetUpMission(false);
    // Set after SetUpMission, which returns early for a started heist and would then fill no
    // stations.
    Started = true;
    HeistPush("CheckAutoStart");
}

// Several paths lead here: the station check, the end volume and the all-won branch of Update.
// SuccessReported is raised before MissionSuccess, so the win is reported once until the next
// set-up. Without a volume only the level's flag is raised.
void Mission_Heist::ReportSuccess() {
    if (GetMissionVolume()) {
        if (!SuccessReported) {
            SuccessReported = true;
            MissionSuccess();
            StopTick();
            if (LevelAgent_G* level = Level()) level->HeistWon = 1;
            HeistPush("CheckAutoStart");
        }
        return;
    }
    if (LevelAgent_G* level = Level()) level->HeistWon = 1;
}

bool Mission_Heist::CheckHeistSuccess() {
    // A heist volume without stations never wins; without a volume there are none, and the check
    // only raises the level's heist-won flag.
    if (StationCount == 0 && GetMissionVolume()) {
        AllWon = false;
        return false;
    }
    // Walks the stations in order and stops at the first one not won. With three stations and only
    // the first won, i = 0 opens the second, then i = 1 finds it not won and returns false.
    for (s32 i = 0; i < StationCount; ++i) {
        MissionDef_G* def = Stations[i];
        if (!def || !def->IsWon(false)) {
            AllWon = false;
            return false;
        }
        // The test for a closed station limits SetOpened and CheckAnims to the moment of change,
        // although this runs every frame.
        if (i + 1 < StationCount && Stations[i + 1] && !Stations[i + 1]->IsOpened(false)) {
            Stations[i + 1]->SetOpened(true);
            MissionVolumeAgent_G::CheckAnims();
        }
    }
    ReportSuccess();
    AllWon = true;
    return true;
}

void Mission_Heist::ResetHeistStation() {
    StopTick();
    // Running stations are failed only after a time-out or a death has raised StationsReset. This
    // must precede the loop below, which closes the records that the IsOpened test reads.
    if (StationsReset)
        for (s32 i = 0; i < StationCount; ++i) {
            MissionTemplate_G* running = HeistRunningOf(Stations[i]);
            if (running && Stations[i]->IsOpened(false)) running->MissionFailure(false);
        }
    // Closes every station, the first included. Only AddHeistStation opens the first one again, so
    // a heist reset this way needs a new set-up before it can be played.
    for (s32 i = 0; i < StationCount; ++i)
        if (Stations[i]) Stations[i]->SetOpened(false), Stations[i]->SetWon(false, false);
    MissionVolumeAgent_G::CheckAnims();
}

void Mission_Heist::Update(f32 dt, bool frozen) {
    MissionTemplate_G::Update(dt, frozen);
    if (frozen || Ended) return;
    if (ScriptManager_G::Get())
        if (InGamePlayer_G* hud = MainHud()) TimerPage = &hud->Heist;
    // One running station that asks for a pause is enough to pause the heist's time.
    bool paused = false;
    for (s32 i = 0; i < StationCount; ++i) {
        MissionTemplate_G* running = HeistRunningOf(Stations[i]);
        if (running && running->PauseTimerInHeistOrFenworth()) paused = true;
    }
    TimePaused = paused ? 1 : 0;
    // The gauge shows the share of time used, 0.75 after 45 of 60 seconds, and keeps its last
    // value while paused. The test on TotalTime avoids a division by 0.
    if (!paused)
        if (InGamePlayer_G* hud = MainHud()) hud->MGJauge.Value = TotalTime > 0.0f ? RunningTime / TotalTime : 0.0f;

    // AllWon comes from an earlier check, and the heist ends here only once the manager no longer
    // lists any of the stations. Ended then makes the later updates return at the top.
    if (AllWon && GetMissionVolume()) {
        const MissionManager_G* manager = Manager();
        bool registered = false;
        for (s32 i = 0; i < StationCount; ++i)
            if (Stations[i] && manager && manager->GetIdMission(Stations[i]) >= 0) registered = true;
        if (!registered) {
            Ended = true;
            HideSubtree();
            ReportSuccess();
            return;
        }
    }

    // A total of 0 means no time-out. A cutscene in progress delays it: the time stays spent, so
    // the test passes on the first frame after the cutscene.
    if (TotalTime > 0.0f && RunningTime >= TotalTime && !RtcScriptAgent_G::IsPlayingRtc()) {
        InputForbid = true;
        if (GetMissionVolume()) {
            // The first frame of a time-out only resets the stations and returns; the failure
            // follows on the next. After a death StationsReset is already set, so the failure is
            // not held back a frame.
            if (!StationsReset) {
                StationsReset = true;
                ResetHeistStation();
                return;
            }
            if (FailureReported) return;
            // With a cutscene named, the failure waits for its end and is reported by RtcShut;
            // without one it is reported here. FailureReported is raised in both cases, so the
            // cutscene is not started again each frame.
            if (FailRtc[0]) {
                FailRtcPlaying = true;
                ScriptManager_G* scripts = ScriptManager_G::Get();
                const LevelData_G* level = scripts ? static_cast<const LevelData_G*>(scripts->GetCurrentLevelData()) : nullptr;
                EXT_NoStackLoadAndPlayRtc(FailRtc, level ? static_cast<const char*>(level->LevelName) : "", nullptr, true, nullptr);
                if (LevelAgent_G* agent = Level()) agent->FadeAfterRtc = 1;
            } else {
                HideSubtree();
                StopTick();
                MissionFailure(true);
            }
            FailureReported = true;
            return;
        }
        // Without a heist volume there is no heist to fail, so the running stations are failed one
        // by one and every record is closed.
        if (StationsFailed) return;
        for (s32 i = 0; i < StationCount; ++i) {
            if (!Stations[i]) continue;
            if (MissionTemplate_G* running = HeistRunningOf(Stations[i])) {
                running->MissionFailure(false);
                StationsFailed = true;
                StopTick();
            }
            Stations[i]->SetOpened(false), Stations[i]->SetWon(false, false);
        }
        return;
    }
    CheckHeistSuccess();

    if (TimerPage) {
        const f32 left = GetRemainingTime();
        // The bounds belong to the more urgent band: above 15 seconds white, from 15 down to just
        // above 5 yellow, and from 5 down red and largest. Exactly 5.0 is already red.
        if (left > 15.0f) {
            // The tick can still be on when the time left rises above 15 again, so it is stopped
            // here.
            if (TickOn) StopTick();
            TimerPage->SetCountdown(left, 1.2f, Color(1.0f, 1.0f, 1.0f, 1.0f));
        } else {
            StartTick();
            TimerPage->SetCountdown(left, left > 5.0f ? 1.6f : 2.0f,
                                    left > 5.0f ? Color(1.0f, 1.0f, 0.0f, 1.0f) : Color(1.0f, 0.0f, 0.0f, 1.0f));
        }
    }
}

// The flag alone decides; the name of the cutscene that ended goes only to the base class.
void Mission_Heist::RtcShut(const Name_Z& rtc) {
    MissionTemplate_G::RtcShut(rtc);
    if (!FailRtcPlaying) return;
    // Reported once: the flag goes with the report, so a later cutscene's end reports nothing.
    FailRtcPlaying = false;
    HideSubtree();
    MissionFailure(true);
    StopTick();
}

void Mission_Heist::EnterEndMissionVolume(EndMissionVolumeAgent_G* volume, const Agent_ZHdl& who) {
    (void)who;
    // Only the first end node counts, and only after every station is won; entering it earlier
    // does nothing.
    if (!GetMissionVolume() || !volume || !AllWon || NodeOf(volume) != FirstEndNode(*this)) return;
    StopTick();
    HideSubtree();
    ReportSuccess();
    // Comes after the success report because it takes back the stations' wins.
    ResetHeistStation();
}

// Which mission was won does not matter: the whole list is checked again, so the next station
// opens at once instead of at the next update.
void Mission_Heist::MissionJustWon(MissionTemplate_G* won) {
    (void)won;
    CheckHeistSuccess();
}

void Mission_Heist::PlayerDied(Creatures_G* who, bool& remove, bool& restart) {
    (void)who;
    // Raised first so that ResetHeistStation also fails the station being played, not just closes
    // its record.
    StationsReset = true;
    ResetHeistStation();
    remove = false, restart = true;
}

void Mission_Heist::CleanMission() {
    MissionTemplate_G::CleanMission();
    ResetHeistStation();
    StopTick();
    HeistPush("PlayLevelMUSIC");
    MissionVolumeAgent_G::CheckAnims();
}

// Leaving one of the heist's own stations must not clean the heist, since the player is still
// inside it. Any other mission, or none, allows the cleaning.
bool Mission_Heist::MissionMustBeCleaned(MissionDef_G* leaving, s32 level) {
    (void)level;
    if (!leaving) return true;
    for (s32 i = 0; i < StationCount; ++i)
        if (Stations[i] == leaving) return false;
    return true;
}

// Gives the first station that is open and not yet won, or null when there is none.
MissionDef_G* Mission_Heist::MissionForAutoCompletion() {
    for (s32 i = 0; i < StationCount; ++i)
        if (Stations[i] && Stations[i]->IsOpened(false) && !Stations[i]->IsWon(false)) return Stations[i];
    return nullptr;
}

bool Mission_Heist::GetMissionSmelloObjectif(Vec3f& out) {
    if (Node_Z* node = VolumeNode(*this)) out = node->GetWorldTranslation();
    return true;
}
