// The play-through tool's state, statistics, steps and choice of the next mission.
#include "Game/Interface/AutoCompletion_G.h"

#include <cstdio>

#include "Engine/Core/Assert_Z.h"
#include "Game/Interface/BaseInGameDatas_G.h"
#include "Game/Missions/MissionManager_G.h"
#include "Game/Services/LevelData_G.h"
#include "Game/Services/ConsoleLines_G.h"
#include "Game/Services/MissionDef_G.h"

// Plays missions one after another as a state machine driven by a countdown. Update samples the
// level's statistics, then at each expiry lets Step make one move: choose a mission, reach its
// level, start it, or win it. A null Mission is the signal to choose again, and InTargetLevel and
// MissionStarted record how far the current one has come. The on/off flag lives in the owner, so
// no step runs until Init has been given one; Init also consumes a pending start.
void AutoCompletion_G::Init(BaseInGameDatas_G* owner) {
    Owner = owner;
    if (Owner) Owner->AutoCompletionActive = false;
    ActionTimer = AUTOCOMPLETION_STEP_TIME;
    Mission = nullptr;
    LevelRestriction = -1;
    Finished = 0;
    if (PendingStart && Owner) {
        PendingStart = 0;
        LevelRestriction = PendingRestriction;
        Activate();
    }
}

// Switching off leaves Mission and its progress flags alone, so switching on again resumes the
// same mission, though the given-up list starts empty.
void AutoCompletion_G::Activate(bool on) {
    if (Owner) Owner->AutoCompletionActive = on;
    if (!on) return;
    NbGivenUp = 0;  // a new play-through tries every mission again
    if (AutoCompletionWorld_G* w = GetWorld()) w->QueueLine("DisplayFPS on");
}

bool AutoCompletion_G::IsActive() const { return Owner && Owner->AutoCompletionActive; }

bool AutoCompletion_G::KindForAutoCompletion(MISSION_TYPE type) {
    // The kind test comes first so that the info table is asked only about real mission kinds.
    return IsMissionKind(type) && MissionManager_G::MissionInfoOf(type).ForAutoCompletion != 0;
}

bool AutoCompletion_G::Listed(const MissionDef_G* def) {
    return def && KindForAutoCompletion(def->Type) && def->IsMissionOnCurrentPlateform() && def->IsOpened(false);
}

// A level without advancement data counts as locked. Callers rely on this: after a true answer
// they use the level's advancement without a null test.
bool AutoCompletion_G::LevelUnlocked(LevelData_G* level) {
    const LevelAdvancement_G* adv = level ? static_cast<const LevelAdvancement_G*>(level->GetLevelAdvancement().GetPtr()) : nullptr;
    return adv && adv->LevelUnlocked;
}

void AutoCompletion_G::RecordStatistics(AutoCompletionWorld_G& w, LevelData_G* level) {
    if (!level) return;
    const s32 matrices = w.MatricesInUse();
    const u32 freeMem = w.FreeMem(), largest = w.LargestFree();
    // The first sample seeds all three values; lows that started at 0 could never be undercut by a
    // later one.
    if (!level->StatsValid) {
        level->StatsValid = 1;
        level->PeakMatrices = matrices;
        level->LowestFreeMem = freeMem;
        level->LowestLargestFree = largest;
        return;
    }
    if (matrices > level->PeakMatrices) level->PeakMatrices = matrices;
    if (freeMem < level->LowestFreeMem) level->LowestFreeMem = freeMem;
    if (largest < level->LowestLargestFree) level->LowestLargestFree = largest;
}

void AutoCompletion_G::Update(f32 dt) {
    AutoCompletionWorld_G* w = GetWorld();
    if (!w) return;
    LevelData_G* current = w->CurrentLevel();
    if (w->HasGame() && current && !w->MoviePlaying()) RecordStatistics(*w, current);
    if (!IsActive() || !current || current->Index == 0 || w->InteractionsFrozen()) return;
    ActionTimer -= dt;
    if (ActionTimer > 0.0f) return;
    // Restarts from the full step time and drops any overshoot, so one very long frame still gives
    // a single step.
    ActionTimer = AUTOCOMPLETION_STEP_TIME;
    ++Steps;
    Step(*w, current);
}

void AutoCompletion_G::Step(AutoCompletionWorld_G& w, LevelData_G* current) {
    if (!Mission) {
        ChoseNewMission();
        return;
    }
    if (!InTargetLevel) {
        if (current->Index == TargetLevel) {
            InTargetLevel = 1;
            return;
        }
        // Three routes are tried in order: a volume leading straight to the target, one leading to
        // the fallback level, then a console line. InTargetLevel stays 0 on each, so later steps
        // try again from wherever the hero is until the level index matches.
        if (Node_Z* node = w.ChangeLevelVolumeTo(TargetLevel)) {
            TeleportPlayer(node);
            return;
        }
        if (Node_Z* node = w.ChangeLevelVolumeTo(AUTOCOMPLETION_FALLBACK_LEVEL)) {
            TeleportPlayer(node);
            return;
        }
        // A level name goes into a console line only when it is a declared name of letters,
        // digits and '_': any other is reported and nothing is queued (the next step tries again).
        LevelData_G* target = w.Level(TargetLevel);
        const char* file = target ? target->BigFileName.Get() : nullptr;
        char line[64];
        if (!target || !FormatPlayLevelLine(line, sizeof line, file)) {
            ExceptionFonc_Z("AutoCompletion", __FILE__, __LINE__, "the target level has no name a console line can carry");
            return;
        }
        w.QueueLine(line);
        return;
    }
    if (!MissionStarted) {
        if (Node_Z* node = w.StartVolumeOf(Mission)) {
            TeleportPlayer(node);
            w.StartMissionVolume(Mission);
            MissionStarted = 1;
        } else {
            // With no start volume the mission is dropped, and the next step chooses again.
            Mission = nullptr;
        }
        return;
    }
    MissionDef_G* sub = w.MissionForAutoCompletion();
    // Follows the game when it moves on to another mission; the progress flags and the restart
    // count carry over.
    if (sub && sub != Mission) Mission = sub;
    if (!w.IsMissionRunning(Mission)) {
        if (!w.StartVolumeOf(Mission) || Mission->IsWon(false) || !Mission->IsOpened(false)) {
            Mission = nullptr;
        } else if (++Restarts > AUTOCOMPLETION_MAX_RESTARTS) {
            // It stops each time before a step comes: given up, so that the story goes on.
            if (NbGivenUp < AUTOCOMPLETION_MAX_GIVEN_UP) GivenUp[NbGivenUp++] = Mission;
            Mission = nullptr;
        } else {
            w.StartMissionVolume(Mission);
        }
        return;
    }
    if (Choice == AUTOCOMPLETION_CHOICE_WIN) {
        WinMission(Mission);
        Mission = nullptr;
    }
}

void AutoCompletion_G::ChoseNewMission() {
    Choice = AUTOCOMPLETION_CHOICE_WIN;
    Mission = nullptr;
    Restarts = 0;
    AutoCompletionWorld_G* w = GetWorld();
    if (!w) return;
    ++Choices;
    LevelData_G* current = w->CurrentLevel();
    const s32 here = current ? current->Index : -1;
    // While the game waits for a mission nothing else may be picked. If it names none yet, Mission
    // stays null and the next step asks again.
    if (w->WaitForMission()) {
        Mission = w->MissionForAutoCompletion();
        if (Mission) InTargetLevel = 1, MissionStarted = 1, TargetLevel = here;
        return;
    }
    MISSION_TYPE kind = MISSION_TYPE_NONE;
    if (MissionDef_G* running = w->HighestPriorityMission(kind)) {
        // A running mission of lower priority, or of a kind the tool does not play, is ignored and
        // the choice falls through to the candidates.
        if (IsMissionKind(kind) && MissionManager_G::MissionInfoOf(kind).Priority >= 1 && KindForAutoCompletion(kind)) {
            Mission = running;
            InTargetLevel = 1, MissionStarted = 1, TargetLevel = here;
            return;
        }
    }
    struct Candidate {
        s32 Level;
        MissionDef_G* Def;
    };
    Candidate candidates[AUTOCOMPLETION_MAX_CANDIDATES];
    s32 count = 0;
    const s32 levels = w->NbLevels();
    // Both loops stop when the array is full, so missions beyond that point are not in this draw.
    for (s32 i = 0; i < levels && count < AUTOCOMPLETION_MAX_CANDIDATES; ++i) {
        if (LevelRestriction >= 0 && i != LevelRestriction) continue;
        LevelData_G* level = w->Level(i);
        if (!LevelUnlocked(level)) continue;
        const LevelAdvancement_G* adv = static_cast<const LevelAdvancement_G*>(level->GetLevelAdvancement().GetPtr());
        for (s32 m = 0; m < adv->GetNbMission() && count < AUTOCOMPLETION_MAX_CANDIDATES; ++m) {
            MissionDef_G* def = adv->GetMissionId(m);
            if (Listed(def) && !def->IsWon(false) && !IsGivenUp(def)) candidates[count++] = {i, def};
        }
    }
    if (count > 0) {
        s32 k = w->Random(0, count - 1);
        // An index outside the list falls back to the first candidate, which exists because count
        // is above 0.
        if (k < 0 || k >= count) k = 0;
        TargetLevel = candidates[k].Level;
        Mission = candidates[k].Def;
        w->ChoiceMade(Mission, TargetLevel, k, count);
        InTargetLevel = 0, MissionStarted = 0;
        Finished = 0;
        return;
    }
    // The story is over: black, and the level agent decides what follows (once).
    if (!Finished) {
        w->ChoiceMade(nullptr, -1, 0, 0);
        w->FadeToBlackForEnd();
    }
    // Later steps still search, but the ending is not triggered again until a candidate turns up
    // or Init clears the flag.
    Finished = 1;
}

bool AutoCompletion_G::IsGivenUp(const MissionDef_G* def) const {
    for (s32 i = 0; i < NbGivenUp; ++i)
        if (GivenUp[i] == def) return true;
    return false;
}

void AutoCompletion_G::TeleportPlayer(Node_Z* node) {
    if (AutoCompletionWorld_G* w = GetWorld(); w && node) w->PlaceHero(node);
}

void AutoCompletion_G::WinMission(MissionDef_G* mission) {
    if (AutoCompletionWorld_G* w = GetWorld(); w && mission) w->WinMission(mission);
}
