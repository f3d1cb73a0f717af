// MissionManager_G: the level's events passed on to the running missions, the questions asked of
// them, and the level's saved bits and kill bytes the events set.
#include "Game/Missions/MissionManager_G.h"

#include <cstdio>

#include "Engine/Core/Assert_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Engine/Runtime/Console_Z.h"
#include "Game/Characters/DummyGen.h"
#include "Game/Characters/EnemyGenerator_G.h"
#include "Game/Creatures/Creatures_G.h"
#include "Game/Framework/LevelAgent_G.h"
#include "Game/Framework/ScriptManager_G.h"
#include "Game/Items/IT_Break.h"
#include "Game/Items/IT_COLLECT_G.h"
#include "Game/Missions/MissionRegistry_G.h"
#include "Game/Services/LevelData_G.h"
#include "Game/Services/MissionDef_G.h"

namespace {
// Gives null when there is no script manager or no current level, so a caller has to allow for
// null: the two saved-bit events test for it, and CountKill accepts it.
LevelAdvancement_G* EventsProgress() {
    ScriptManager_G* scripts = ScriptManager_G::Get();
    LevelData_G* level = scripts ? static_cast<LevelData_G*>(scripts->GetCurrentLevelData()) : nullptr;
    return level ? level->GetAdvancement() : nullptr;
}
}  // namespace

// ---- saved bits and kill bytes ----

void MissionManager_G::SetLevelBit(BitArray_Z& bits, s32 index, const char* what) {
    // A negative index is dropped without a report, while one past the end is reported.
    if (index < 0) return;
    // The sets hold 500 bits (in 16 words): a larger index names no saved object.
    if (index >= LevelAdvancement_G::NB_LEVEL_BITS) {
        // 499 is the last index accepted. The 16 words have room for 512 bits, so 500 to 511 would
        // fit in memory but are refused as well.
        ExceptionFonc_Z("index < 500", __FILE__, __LINE__, what, static_cast<u32>(index));
        return;
    }
    bits.SetBit(index);
}

// Both EnemyKilled forms and SpawnPointEnemyKilled count through here, so the range check and the
// ceiling are kept in one place. A null progress or a negative index counts nothing.
void MissionManager_G::CountKill(LevelAdvancement_G* progress, s32 index) {
    if (!progress || index < 0) return;  // no spawn point
    if (index >= LevelAdvancement_G::SPAWN_TABLE_SIZE) {
        ExceptionFonc_Z("index < 100", __FILE__, __LINE__, "EnemyKilled: a spawn point past the kill table is not counted",
                        static_cast<u32>(index));
        return;
    }
    u8& count = progress->SpawnTable[index];
    // The count stays at 255: one more kill would wrap the byte to 0 and the point would look as
    // if nothing had been killed there.
    if (count < 255) ++count;
}

// The bit is set before the missions are told, so a mission that reads the saved bits in its
// handler finds this object already in them. Objects that need no saving, and a null item, still
// reach the missions.
void MissionManager_G::CollectedObject(IT_COLLECT_G* item, Player_G* player) {
    if (item && item->NeedSave)
        if (LevelAdvancement_G* progress = EventsProgress())
            SetLevelBit(progress->CollectedBits, IT_COLLECT_G::GetIdFromCollect(static_cast<Node_Z*>(item->GetNode())),
                        "CollectedObject: a collectable past the saved bits is not saved");
    ForEach([&](MissionTemplate_G* m) { m->CollectedObject(item, player); });
}

// Works as CollectedObject does, on the separate BrokenBits set: save first, then tell the
// missions.
void MissionManager_G::BreakObject(IT_Break* item) {
    if (item && item->NeedSave)
        if (LevelAdvancement_G* progress = EventsProgress())
            SetLevelBit(progress->BrokenBits, IT_Break::GetIdFromBreak(static_cast<Node_Z*>(item->Node.GetPtr())),
                        "BreakObject: a breakable past the saved bits is not saved");
    ForEach([&](MissionTemplate_G* m) { m->BreakObject(item); });
}

void MissionManager_G::OnIT_BreakHit(IT_Break* item) {
    ForEach([&](MissionTemplate_G* m) { m->OnIT_BreakHit(item); });
}

void MissionManager_G::EnemyKilled(Creatures_G* enemy) {
    ScriptManager_G* scripts = ScriptManager_G::Get();
    EnemyGenerator_G* generator = scripts ? scripts->GetEnemyGenerator() : nullptr;
    // Without a generator or an enemy the id is -1, the same as for an enemy with no spawn point.
    // Such a kill is neither counted nor passed to the missions.
    const s32 id = generator && enemy ? generator->GetDummyId(Agent_ZHdl(enemy->GetHandle()), nullptr) : -1;
    if (id < 0) return;
    DummyGen* point = generator->GetDummy(id);
    // A point that cannot be saved loses only its kill byte; the missions below still hear of the
    // kill.
    if (point && !point->CantBeSaved()) CountKill(EventsProgress(), id);
    ForEach([&](MissionTemplate_G* m) { m->EnemyKilled(enemy); });
}

// Only counts the kill: the missions are not told, and CantBeSaved is not asked. CountKill drops
// an index outside the table.
void MissionManager_G::EnemyKilled(s32 dummy) { CountKill(EventsProgress(), dummy); }

void MissionManager_G::SpawnPointEnemyKilled(Creatures_G* enemy) {
    // Goes up on every call, before the path is chosen, even for a null enemy or one whose spawn
    // point is unknown.
    ++Kills;
    ScriptManager_G* scripts = ScriptManager_G::Get();
    if (MissionManager_G* manager = scripts ? scripts->GetMissionManagerPtr() : nullptr) {
        manager->EnemyKilled(enemy);
        // The manager's EnemyKilled has already done the table count; going on would count the
        // same kill twice.
        return;
    }
    // No mission manager (a generator alone): the kill still counts for the point's own progress.
    DummyGen* point = enemy ? EnemyGenerator_G::FindDummyForAgent(Agent_ZHdl(enemy->GetHandle())) : nullptr;
    EnemyGenerator_G* owner = point ? point->Owner : nullptr;
    // The byte goes into the progress held by the point's own generator, not into that of the
    // current level as in EnemyKilled.
    if (owner && !point->CantBeSaved()) CountKill(owner->Progress, owner->GetDummyId(point));
}

void MissionManager_G::EnterEndMissionVolume(EndMissionVolumeAgent_G* volume, const Agent_ZHdl& who) {
    ForEach([&](MissionTemplate_G* m) { m->EnterEndMissionVolume(volume, who); });
}
void MissionManager_G::EnemyEnterEndMissionVolume(EndMissionVolumeAgent_G* volume, const Agent_ZHdl& who) {
    ForEach([&](MissionTemplate_G* m) { m->EnemyEnterEndMissionVolume(volume, who); });
}
void MissionManager_G::ObjectEnterEndMissionVolume(EndMissionVolumeAgent_G* volume, const Agent_ZHdl& who) {
    ForEach([&](MissionTemplate_G* m) { m->ObjectEnterEndMissionVolume(volume, who); });
}
void MissionManager_G::ExitEndMissionVolume(EndMissionVolumeAgent_G* volume, const Agent_ZHdl& who) {
    ForEach([&](MissionTemplate_G* m) { m->ExitEndMissionVolume(volume, who); });
}
void MissionManager_G::CarryingLanded(IT_Carrying* item) {
    ForEach([&](MissionTemplate_G* m) { m->CarryingLanded(item); });
}
void MissionManager_G::CarryingEaten(IT_Carrying* item, CreaturesMove_G* eater) {
    ForEach([&](MissionTemplate_G* m) { m->CarryingEaten(item, eater); });
}
void MissionManager_G::PlayerToCheckPoint(Creatures_G* player) {
    ForEach([&](MissionTemplate_G* m) { m->PlayerToCheckPoint(player); });
}
void MissionManager_G::PlayerEnterCheckPoint(Creatures_G* player, CheckpointVolAgent_G* volume) {
    ForEach([&](MissionTemplate_G* m) { m->PlayerEnterCheckPoint(player, volume); });
}
void MissionManager_G::StaticActionEnded(Creatures_G* owner) {
    ForEach([&](MissionTemplate_G* m) { m->StaticActionEnded(owner); });
}
void MissionManager_G::MissionJustWon(MissionTemplate_G* won) {
    ForEach([&](MissionTemplate_G* m) {
        // The winner is not told of its own win. With a null argument every mission visited is
        // told.
        if (m != won) m->MissionJustWon(won);
    });
}
void MissionManager_G::PlayerLifeDecreased() {
    Walk(true, [&](MissionTemplate_G* m) {
        m->PlayerLifeDecreased();
        // False is what a mission answers for "no" in the questions further down, so no mission
        // claims the event for itself.
        return false;
    });
}
void MissionManager_G::RegisterPlayer(Player_G* player) {
    ForEach([&](MissionTemplate_G* m) { m->RegisterPlayer(player); });
    // MissionSuccess and ContinueAfterMission raise this flag, the latter also when it changes
    // character or level. It drops only after the missions are told, so their handlers still see
    // it raised.
    EndFlowInProgress = 0;
}
void MissionManager_G::RtcStarted(const Name_Z& rtc) {
    ForEach([&](MissionTemplate_G* m) { m->RtcStarted(rtc); });
}
void MissionManager_G::RtcShut(const Name_Z& rtc) {
    ForEach([&](MissionTemplate_G* m) { m->RtcShut(rtc); });
}
void MissionManager_G::MenuActivated() {
    ForEach([&](MissionTemplate_G* m) { m->MenuActivated(); });
}
void MissionManager_G::GameReseted() {
    // Cleared before the missions are told, so a freeze that one of them asks for in its handler
    // is kept.
    FreezeAllRunningTimes = 0;
    ForEach([&](MissionTemplate_G* m) { m->GameReseted(); });
}

namespace {
// Queues the line rather than running it. The longest id takes 11 characters, which makes a line
// of 36, well within the buffer.
void PushGameWonLine(const MissionDef_G* def) {
    char line[64];
    std::snprintf(line, sizeof line, "AskMenuSave %d MENU_GAMEWON",
                  static_cast<int>(MissionRegistry_G::Register(const_cast<MissionDef_G*>(def))));
    if (gData.Cons) gData.Cons->PushCommand(line, false);
}
}  // namespace

void MissionManager_G::GameActivated() {
    // ContinueAfterMission leaves a record here when a won mission asks for its save afterwards
    // and its menu is MENU_GAMEWON. The menu is then asked for at the next activation.
    if (PendingGameWonRecord) {
        // The type is tested again because another mission's success may have changed it since.
        // The record is dropped either way, so a later activation does not ask a second time.
        if (PendingMenuType == MENU_GAMEWON) PushGameWonLine(PendingGameWonRecord);
        PendingGameWonRecord = nullptr;
        PendingMenuType = MENU_MISSION_SUCCESS;
    }
    FreezeAllRunningTimes = 0;
    ForEach([&](MissionTemplate_G* m) { m->GameActivated(); });
    SeeStartedMission();
}

void MissionManager_G::PlayerDied(Creatures_G* who) {
    Walk(true, [&](MissionTemplate_G* m) {
        // Both start false, so a mission that sets neither is left as it is.
        bool remove = false, restart = false;
        m->PlayerDied(who, remove, restart);
        // Removal wins when both are set. RemoveMission deletes the mission it finds in the list,
        // so m must not be touched afterwards; the else keeps RestartMission off it.
        if (remove) RemoveMission(m, false);
        else if (restart) m->RestartMission();
        return false;
    });
}

void MissionManager_G::EndGameActivation() {
    // PrepareMission clears ActivationInProgress when it arranges the fade itself, after a
    // cutscene or a change of character, and then no fade is queued here.
    if (ActivationInProgress && !MissionForbidActivationUnFade()) {
        ScriptManager_G* scripts = ScriptManager_G::Get();
        const LevelAgent_G* level = scripts ? static_cast<const LevelAgent_G*>(scripts->GetLevelAgent()) : nullptr;
        // The level has started once its activation timer reached 0.25 s (before, its interactions
        // are frozen).
        const bool started = level && !(level->RunningTime < 0.25f);
        if (!started && gData.Cons) gData.Cons->PushCommand("StartFadeFromBlack", false);
    }
    // Done in every case, whether or not a fade was queued.
    EndFlowInProgress = 0;
}

// ---- questions ----

bool MissionManager_G::CancelCheckPoint(Creatures_G* player) {
    return Walk(false, [&](MissionTemplate_G* m) { return m->CancelCheckPoint(player); });
}
// EndGameActivation and ContinueAfterMission ask this before they queue a fade from black; a yes
// keeps the screen as it is.
bool MissionManager_G::MissionForbidActivationUnFade() {
    return Walk(false, [](MissionTemplate_G* m) { return m->MissionForbidActivationUnFade(); });
}
bool MissionManager_G::MissionForbidLoadingScreen() {
    // Asking uses the flag up: the first call after ContinueAfterMission sets it for a won game
    // answers true, and the next one depends on the missions alone. An extra call would therefore
    // spend the answer too early.
    if (ForbidLoadingScreenOnce) {
        ForbidLoadingScreenOnce = 0;
        return true;
    }
    return Walk(false, [](MissionTemplate_G* m) { return m->MissionForbidLoadingScreen(); });
}
bool MissionManager_G::InputForbidden() {
    return Walk(false, [](MissionTemplate_G* m) { return m->InputForbidden(); });
}
bool MissionManager_G::EvenementVolAgentForbidden(EvenementVolAgent_G* volume) {
    return Walk(false, [&](MissionTemplate_G* m) { return m->EvenementVolAgentForbidden(volume); });
}
bool MissionManager_G::AutoCompletionWaitForMission() {
    return Walk(false, [](MissionTemplate_G* m) { return m->AutoCompletionWaitForMission(); });
}
MissionDef_G* MissionManager_G::GetMissionForAutoCompletion() {
    MissionDef_G* found = nullptr;
    // The assignment inside the test keeps the record and also answers yes when it is not null.
    // With no mission running, or none naming a record, found stays null.
    Walk(false, [&](MissionTemplate_G* m) { return (found = m->MissionForAutoCompletion()) != nullptr; });
    return found;
}
MissionDef_G* MissionManager_G::GetMissionToRestart() {
    MissionDef_G* found = nullptr;
    // Same pattern as above, so null means that no mission offers a record to restart.
    Walk(false, [&](MissionTemplate_G* m) { return (found = m->GetMissionForRestart()) != nullptr; });
    return found;
}
