// Mission_PreFenworthMaking: the slots, the end volumes that open them and the chain.
#include "Game/MiniGames/Mission_PreFenworthMaking.h"

#include <cstdio>

#include "Engine/Agents/VolumeAgent_Z.h"
#include "Engine/Core/Assert_Z.h"
#include "Engine/Scene/CollisionVol_Z.h"
#include "Game/MiniGames/MiniGameTools_G.h"
#include "Game/Missions/Volumes/EndMissionVolumeAgent_G.h"
#include "Game/Services/MissionDef_G.h"

namespace {
// Runs a chain of stations held in Stations, with Current as the only link between the methods.
// Set-up fills the table and closes the stations, entering an end volume opens the one at Current,
// and Update advances Current once that one is won. Winning does not open the next station; that
// takes another entry.
const Name_Z kPreCookingEndClass("EndMissionVolumeAgent_G");
}  // namespace

void Mission_PreFenworthMaking::SetUpMission(bool restart) {
    MissionTemplate_G::SetUpMission(restart);
    // Cleared before any early return, so without a usable list every slot is empty and neither
    // Update nor an entry does anything.
    for (MissionDef_G*& s : Stations) s = nullptr;
    Current = 0;
    Node_Z* def = MiniGameTools_G::FindInSubtree(MiniGameTools_G::VolumeNode(this), "DEF_FENWORTHMAKING");
    const VolumeAgent_Z* list = def ? dynamic_cast<VolumeAgent_Z*>(def->GetAgent().GetPtr()) : nullptr;
    if (!list) return;
    Node_Z* params[CollisionVol_Z::NbParams] = {};
    const s32 n = MiniGameTools_G::ReadNodeParams(list, params, CollisionVol_Z::NbParams, "DEF_FENWORTHMAKING");
    if (n > PRECOOKING_SLOTS) {
        char report[96];
        std::snprintf(report, sizeof report, "DEF_FENWORTHMAKING lists %d stations, the ones past %d ignored", static_cast<int>(n),
                      static_cast<int>(PRECOOKING_SLOTS));
        ExceptionFonc_Z("pre-cooking slots within their table", __FILE__, __LINE__, report);
    }
    for (s32 i = 0; i < n && i < PRECOOKING_SLOTS; ++i) {
        MissionVolumeAgent_G* station = MiniGameTools_G::StationVolume(params[i]);
        // The slot keeps its index and stays null; later stations are not moved up to fill the
        // gap.
        if (!station || !station->MissionDef) continue;
        Stations[i] = station->MissionDef;
        Stations[i]->SetOpened(false);
        Stations[i]->SetWon(false, false);
    }
}

void Mission_PreFenworthMaking::Update(f32 dt, bool frozen) {
    if (frozen || !Manager() || !MiniGameTools_G::MainPlayer()) return;
    MissionTemplate_G::Update(dt, frozen);
    // Moves at most one slot a frame and stops at 8, past the table, which marks the chain as
    // finished.
    if (Current < PRECOOKING_SLOTS && Stations[Current] && Stations[Current]->IsWon(false)) ++Current;
}

void Mission_PreFenworthMaking::EnterEndMissionVolume(EndMissionVolumeAgent_G* volume, const Agent_ZHdl&) {
    if (!GetMissionVolume() || !volume) return;
    // The volume must be one of this mission's own, compared by address; which agent entered does
    // not matter.
    bool ours = false;
    for (s32 i = 0; i < GetNbVolume(kPreCookingEndClass) && !ours; ++i)
        ours = GetVolumeId(i, kPreCookingEndClass) == static_cast<Agent_Z*>(volume);
    if (!ours || Current >= PRECOOKING_SLOTS || !Stations[Current]) return;
    Stations[Current]->SetOpened(true);
    Stations[Current]->SetWon(false, false);
    // Queued after the station is opened and un-won, so the command finds it in that state.
    MiniGameTools_G::PushCommand("CheckAutoStart");
}
