// Mission_Container: the sub-missions found, opened, started and counted, the success once all
// are won, and what the level flow and the play-through tool ask of it.
#include "Game/Missions/Mission_Container.h"

#include "Engine/Core/Assert_Z.h"
#include "Game/Framework/MissionObjectiveTools_G.h"
#include "Game/Missions/MissionManager_G.h"
#include "Game/Missions/Volumes/EndMissionVolumeAgent_G.h"
#include "Game/Services/MissionDef_G.h"

using namespace MissionObjective;

namespace {
const Name_Z& ContainerVolumeClass() {
    // Built on the first call and kept, so the loop over the volumes does not make the name again
    // at each step.
    static const Name_Z name("MissionVolumeAgent_G");
    return name;
}
// Opened, not won, its volume there and not running: the sub-mission may start.
bool ContainerMayStart(MissionDef_G* def, MissionVolumeAgent_G*& volume) {
    // The volume is written even when the answer is false, and may then be null, so callers use it
    // after a true answer. A null record gives a null volume and false.
    volume = def ? MissionVolumeAgent_G::GetVolumeForMissionDef(def) : nullptr;
    MissionManager_G* manager = MissionTemplate_G::Manager();
    return def && def->IsOpened(false) && !def->IsWon(false) && volume && !(manager && manager->IsMissionActive(volume));
}
}  // namespace

s32 Mission_Container::CountWon() const {
    s32 won = 0;
    for (s32 i = 0; i < SubCount; ++i)
        if (SubMissions[i] && SubMissions[i]->IsWon(false)) ++won;
    return won;
}

bool Mission_Container::AreSubMissionsWon() const {
    // One unwon record is enough to answer false. With no sub-missions the loop does not run and
    // the answer is true.
    for (s32 i = 0; i < SubCount; ++i)
        if (SubMissions[i] && !SubMissions[i]->IsWon(false)) return false;
    return true;
}

void Mission_Container::UpdateInterface() {
    if (!PageShown) return;
    if (InGamePlayer_G* hud = MainHud()) hud->GetPageContainer()->SetValCollected(CountWon(), SubCount, nullptr);
}

void Mission_Container::StartNextSubMission() {
    for (s32 i = 0; i < SubCount; ++i) {
        MissionVolumeAgent_G* volume = nullptr;
        // Does not stop at the first match: all sub-missions that may start are started. When they
        // open one after the other, the opened and not-won tests narrow this down: with the first
        // of three won and the second opened, the second alone starts.
        if (ContainerMayStart(SubMissions[i], volume)) volume->StartMission(false, MainPlayer());
    }
}

void Mission_Container::SetUpMission(bool restart) {
    MissionTemplate_G::SetUpMission(restart);
    Node_Z* node = VolumeNode(*this);
    SuccessiveOpen = Has(node, "SUCCESSIVEOPEN");
    DontOpen = Has(node, "DONTOPENSUB");
    AutoStart = false;
    SubCount = 0;
    const s32 volumes = GetMissionVolume() ? GetNbVolume(ContainerVolumeClass()) : 0;
    bool reported = false;
    for (s32 i = 0; i < volumes; ++i) {
        auto* sub = static_cast<MissionVolumeAgent_G*>(GetVolumeId(i, ContainerVolumeClass()));
        if (SubCount == CONTAINER_MAX_SUBMISSIONS) {
            if (!reported) ExceptionFonc_Z("sub-missions <= 8", __FILE__, __LINE__, "Container: more than 8 sub-missions, the others are ignored");
            reported = true;
            break;
        }
        if (!sub) continue;
        // A sub-mission volume without a record is left out: nothing could open, win or count it.
        if (!sub->MissionDef) {
            ExceptionFonc_Z("sub-mission record", __FILE__, __LINE__, "Container: a sub-mission volume has no mission record; it is left out");
            continue;
        }
        // Records enter the table without gaps and non-null, which is why later loops up to
        // SubCount call them without a test. Keep the null checks above if this loop changes.
        SubMissions[SubCount++] = sub->MissionDef;
        if (Node_Z* n = NodeOf(sub)) n->UnHide(false);
    }
    // Slots past the count are cleared so that no record of an earlier set-up stays in the table.
    for (s32 i = SubCount; i < CONTAINER_MAX_SUBMISSIONS; ++i) SubMissions[i] = nullptr;
    Node_Z* end = FirstEndNode(*this);
    HasEndVolume = GetMissionVolume() && GetNbVolume(Name_Z("EndMissionVolumeAgent_G")) > 0;
    if (HasEndVolume && end) end->UnHide(false);
    if (DontOpen) {
        // Here all sub-missions begin closed and AutoStart stays false; MissionForAutoCompletion
        // opens them one by one when asked.
        for (s32 i = 0; i < SubCount; ++i) SubMissions[i]->SetWon(false, false), SubMissions[i]->SetOpened(false);
    } else {
        // A container that is already running keeps the won and opened states of its sub-missions,
        // so setting it up again does not wipe progress.
        if (!Running) {
            for (s32 i = 0; i < SubCount; ++i) {
                SubMissions[i]->SetWon(false, false);
                // With three sub-missions, SUCCESSIVEOPEN gives opened, closed, closed; without it
                // all three are opened at once.
                SubMissions[i]->SetOpened(!SuccessiveOpen || i == 0);
            }
            MissionVolumeAgent_G::CheckAnims();
        }
        if (Has(node, "AUTOSTARTSUBMISSIONS")) {
            AutoStart = true;
            // Has to follow the opening above, since ContainerMayStart refuses a closed record.
            StartNextSubMission();
        }
    }
    MissionVolumeAgent_G* volume = GetMissionVolume();
    // Decided before UpdateInterface below, which returns at once when no page is shown.
    PageShown = volume && volume->GetNbMaterial() > 0;
    if (PageShown)
        if (InGamePlayer_G* hud = MainHud()) PageMaterials(hud->GetPageContainer(), volume);
    UpdateInterface();
}

void Mission_Container::Update(f32 dt, bool frozen) {
    MissionTemplate_G::Update(dt, frozen);
    if (frozen) return;
    UpdateInterface();
    // With an end volume the success belongs to EnterEndMissionVolume, so this path is for
    // containers without one. The Won test stops a second success on later frames.
    if (HasEndVolume || !AreSubMissionsWon() || !GetMissionVolume() || Won) return;
    const MissionManager_G* manager = Manager();
    // All won is not enough: success waits while the manager still has an id for one of the
    // sub-missions, so the container does not finish ahead of them.
    for (s32 i = 0; i < SubCount; ++i)
        if (manager && manager->GetIdMission(SubMissions[i]) >= 0) return;
    MissionSuccess();
}

void Mission_Container::EnterEndMissionVolume(EndMissionVolumeAgent_G* volume, const Agent_ZHdl& who) {
    (void)who;
    // Of the end volumes, the one on the first end node is accepted; entering another does
    // nothing.
    if (!GetMissionVolume() || !volume || NodeOf(volume) != FirstEndNode(*this)) return;
    if (AreSubMissionsWon()) MissionSuccess();
}

void Mission_Container::MissionJustWon(MissionTemplate_G* won) {
    // Without SUCCESSIVEOPEN there is nothing to do here, as the sub-missions were not opened in
    // turn.
    if (!SuccessiveOpen || !won) return;
    for (s32 i = 0; i < SubCount; ++i) {
        if (SubMissions[i] != won->MissionDef) continue;
        // Winning index 0 of three opens index 1; winning index 2 opens nothing. The next record
        // must be opened before StartNextSubMission, which skips closed ones.
        if (i + 1 < SubCount) {
            SubMissions[i + 1]->SetOpened(true);
            MissionVolumeAgent_G::CheckAnims();
        }
        if (AutoStart) StartNextSubMission();
        return;
    }
}

// Answers false when the mission being left is one of the container's own, so leaving a
// sub-mission does not clean its container. A null record clears the won state of all sub-missions
// and answers true.
bool Mission_Container::MissionMustBeCleaned(MissionDef_G* leaving, s32 level) {
    (void)level;
    if (!leaving) {
        for (s32 i = 0; i < SubCount; ++i) SubMissions[i]->SetWon(false, false);
        return true;
    }
    for (s32 i = 0; i < SubCount; ++i)
        if (SubMissions[i] == leaving) return false;
    return true;
}

void Mission_Container::CleanMission() {
    MissionTemplate_G::CleanMission();
    if (HasEndVolume)
        if (Node_Z* end = FirstEndNode(*this)) end->Hide(false);
    // The sub-missions are closed but their won state is left as it is.
    for (s32 i = 0; i < SubCount; ++i) SubMissions[i]->SetOpened(false);
    MissionVolumeAgent_G::CheckAnims();
}

// Asking has a side effect with DONTOPENSUB: one more closed sub-mission is opened per call. With
// three closed, the first call opens and returns index 0; once that is won, the next call opens
// and returns index 1. When none is left to win, the container's own record is returned if an end
// volume remains to be reached, otherwise null.
MissionDef_G* Mission_Container::MissionForAutoCompletion() {
    if (DontOpen)
        for (s32 i = 0; i < SubCount; ++i)
            if (!SubMissions[i]->IsOpened(false)) {
                SubMissions[i]->SetOpened(true);
                break;
            }
    for (s32 i = 0; i < SubCount; ++i)
        if (SubMissions[i]->IsOpened(false) && !SubMissions[i]->IsWon(false)) return SubMissions[i];
    return HasEndVolume ? MissionDef : nullptr;
}
