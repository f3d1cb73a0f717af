// Mission_CookingFenworth: set-up, the stations' clocks and states, the wins.
#include "Game/MiniGames/Mission_CookingFenworth.h"

#include <cstdio>

#include "Engine/Core/Assert_Z.h"
#include "Engine/Core/Random_Z.h"
#include "Game/Interface/InGamePlayer_G.h"
#include "Game/MiniGames/MiniGameTools_G.h"
#include "Game/Missions/MissionManager_G.h"
#include "Game/Services/MissionDef_G.h"

// Keeps the clocks of up to three stations and decides the win and the loss. OpenTime and
// ReopenDelay, indexed like Stations, hold each station's state: time left while open, then the
// wait before it reopens. Each Update runs the clocks, derives the opened flags from the delays,
// counts newly won stations and fills the page. SetUpMission can run again while the game is
// Running, and then keeps the clocks and the wins.
void Mission_CookingFenworth::GenerateTimeStation(u8 station) {
    if (station < TIMED_STATIONS) OpenTime[station] = 20.0f + static_cast<f32>(Alea(0, 15));
}

void Mission_CookingFenworth::ComputeGenerateStationTimeLeft(u8 station) {
    if (station < TIMED_STATIONS) ReopenDelay[station] = static_cast<f32>(Alea(3, 6));
}

void Mission_CookingFenworth::ReadIcons() {
    MissionVolumeAgent_G* v = GetMissionVolume();
    for (s32 i = 0; i < TIMED_STATIONS; ++i) Icons[i] = v ? v->GetMaterial(2 + i) : BaseObject_ZHdl();
}

BaseObject_Z* Mission_CookingFenworth::GetStationMat(u8 station) {
    if (station >= TIMED_STATIONS || !GetMissionVolume()) return nullptr;
    ReadIcons();
    return Icons[station].GetPtr();
}

f32 Mission_CookingFenworth::GetStationRatioTime(u8 station) const {
    if (station >= TIMED_STATIONS || OpenTime[station] < 0.0f) return 0.0f;
    return OpenTime[station] / TIMED_FULL_TIME;
}

bool Mission_CookingFenworth::StationOpened() {
    MissionManager_G* mgr = Manager();
    if (!mgr) return false;
    for (s32 i = 0; i < StationCount; ++i)
        if (Stations[i] && mgr->IsMissionActive(Stations[i]->Type, nullptr)) return true;
    return false;
}

// Answers false when the mission passed in is one of the stations, so the game's clocks and wins
// outlast a station being played. SetUp drops in both cases, and UpdateGame counts no win until
// SetUpMission has gathered the stations again.
bool Mission_CookingFenworth::MissionMustBeCleaned(MissionDef_G* leaving, s32) {
    SetUp = false;
    if (!leaving) return true;
    for (s32 i = 0; i < StationCount; ++i)
        if (Stations[i] == leaving) return false;
    return true;
}

void Mission_CookingFenworth::SetUpMission(bool restart) {
    MissionTemplate_G::SetUpMission(restart);
    for (MissionDef_G*& s : Stations) s = nullptr;
    StationCount = 0;
    EndState = 0;
    bool reported = false;
    Node_Z* node = MiniGameTools_G::VolumeNode(this);
    for (Node_Z* son = node ? node->GetHeadSon() : nullptr; son; son = son->GetNext()) {
        MissionVolumeAgent_G* station = MiniGameTools_G::StationVolume(son);
        if (!station || !station->MissionDef) continue;
        if (StationCount >= TIMED_STATIONS) {
            if (!reported) {
                ExceptionFonc_Z("timed stations within their table", __FILE__, __LINE__,
                                "the timed game holds 3 stations, the others are ignored");
                reported = true;
            }
            continue;
        }
        MissionDef_G* record = station->MissionDef;
        Stations[StationCount++] = record;
        record->SetOpened(true);
        // While the game is Running the won flag is left alone, because UpdateGame still has to
        // see it and count the win.
        if (!Running) record->SetWon(false, false);
    }
    ReadIcons();
    if (Running && !restart) {
        SetUp = true;
        return;
    }
    Wins = 0;
    for (u8 i = 0; i < TIMED_STATIONS; ++i) {
        GenerateTimeStation(i);
        ReopenDelay[i] = 0.0f;
    }
    SetUp = true;
}

void Mission_CookingFenworth::UpdateStationsTime(f32 dt) {
    if (StationOpened()) return;
    for (u8 i = 0; i < StationCount; ++i) {
        OpenTime[i] -= dt;
        if (OpenTime[i] <= 0.0f) {
            // A closed station with a delay of 3 s counts it down, then gets a fresh time and a
            // delay of exactly 0. An open station has a delay of 0, so when its time runs out the
            // other branch makes the delay negative. Both values are then at or below zero and the
            // test that follows fails the game.
            if (ReopenDelay[i] > 0.0f && ReopenDelay[i] - dt <= 0.0f) {
                GenerateTimeStation(i);
                ReopenDelay[i] = 0.0f;
            } else {
                ReopenDelay[i] -= dt;
            }
        }
        if (OpenTime[i] <= 0.0f && ReopenDelay[i] <= 0.0f) {
            MissionFailure(true);
            EndState = -1;
            return;
        }
    }
}

void Mission_CookingFenworth::UpdateStationsState() {
    // The exact comparison works because reopening stores 0.0f itself, not the result of a
    // subtraction. A win counted later in the frame closes its station at the next call.
    for (s32 i = 0; i < StationCount; ++i)
        if (Stations[i]) Stations[i]->SetOpened(ReopenDelay[i] == 0.0f);
}

void Mission_CookingFenworth::PushPage(bool running) {
    Player_G* p = MiniGameTools_G::MainPlayer();
    InGamePlayer_G* hud = MiniGameTools_G::HudOf(p);
    if (!hud) return;
    const BaseObject_Z* icons[TIMED_STATIONS];
    f32 ratios[TIMED_STATIONS];
    for (u8 i = 0; i < TIMED_STATIONS; ++i) {
        icons[i] = Icons[i].GetPtr();
        ratios[i] = GetStationRatioTime(i);
    }
    hud->CookingFenworth.SetGame(running && GetMissionVolume() && !StationOpened(), StationCount, icons, ratios, Wins);
}

void Mission_CookingFenworth::CleanMission() {
    MissionTemplate_G::CleanMission();
    PushPage(false);
}

void Mission_CookingFenworth::Update(f32 dt, bool frozen) {
    MissionTemplate_G::Update(dt, frozen);
    UpdateGame(dt, frozen);
    PushPage(Running != 0);
}

void Mission_CookingFenworth::UpdateGame(f32 dt, bool frozen) {
    if (frozen || !MiniGameTools_G::MainPlayer() || EndState != 0) return;
    UpdateStationsTime(dt);
    // The clocks may just have failed the game, and no win may be counted after that.
    if (EndState != 0) return;
    UpdateStationsState();
    if (!SetUp) return;
    for (u8 i = 0; i < StationCount; ++i) {
        if (!Stations[i] || !Stations[i]->IsWon(false)) continue;
        // Cleared first, so that the same win is not counted again on the next frame. With Wins at
        // 4 this one makes 5 and the game succeeds without drawing a new delay.
        Stations[i]->SetWon(false, false);
        ++Wins;
        if (Wins < TIMED_WINS) {
            OpenTime[i] = 0.0f;
            ComputeGenerateStationTimeLeft(i);
        } else {
            MissionSuccess();
            EndState = 1;
            return;
        }
    }
}
