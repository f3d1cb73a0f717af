// Mission_Semaphore: the arm table, the wanted pairs, the guard's look, the volume's lines, the
// preload commands, the signal and the cutscenes' starts and ends.
#include "Game/MiniGames/Mission_Semaphore.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Engine/Agents/Agent_Z.h"
#include "Engine/Core/Random_Z.h"
#include "Engine/Runtime/Language_Z.h"
#include "Engine/Scene/UserDefine_Z.h"
#include "Game/Characters/Player_G.h"
#include "Game/Creatures/MoveStates_G.h"
#include "Game/Interface/InGamePlayer_G.h"
#include "Game/MiniGames/MiniGameTools_G.h"
#include "Game/Services/NodeSettings_G.h"

namespace {
// A line's word into a name field, cut to the field (the words are longer than the names).
void SemaName(char* to, size_t size, const char* word) {
    // The scan stops at size - 1, which leaves room for the terminator: a 40-character word in a
    // 32-byte field keeps its first 31.
    const size_t n = strnlen(word, size - 1);
    std::memcpy(to, word, n);
    to[n] = 0;
}
}  // namespace

void Mission_Semaphore::Sound(s32 id) {
    MiniGameTools_G::PlaySound(this, id);
    LastSound = id;
}

s32 Mission_Semaphore::ArmPosition(s32 current, f32 l, f32 r, f32 u, f32 d) {
    s32 p = current;
    // The order matters, since a later match replaces an earlier one. With l 0.8 and u 0.5 the
    // left test fails on u and the diagonal gives 1. With l 0.5 alone no test holds and the arm
    // keeps its position.
    if (l > 0.7f && u < 0.3f && d < 0.3f) p = 0;
    if (l > 0.407f && u > 0.407f) p = 1;
    if (u > 0.7f && r < 0.3f && l < 0.3f) p = 2;
    if (r > 0.407f && u > 0.407f) p = 3;
    if (r > 0.7f && u < 0.3f && d < 0.3f) p = 4;
    return p;
}

PageSemaphore* Mission_Semaphore::Page() {
    Player_G* p = MiniGameTools_G::MainPlayer();
    InGamePlayer_G* hud = MiniGameTools_G::HudOf(p);
    return hud ? hud->GetPageSemaphore() : nullptr;
}

void Mission_Semaphore::ShowWanted(bool show) {
    PageSemaphore* page = Page();
    if (!page) return;
    if (show) {
        page->SetArms(ArmAIcons[WantedA], ArmBIcons[WantedB]);
        // Once IdleTimer is below zero the icons are still set, but the signal text stays as it
        // was.
        if (IdleTimer >= 0.0f) page->SetSignalText(TT(SEMA_HINT_TEXT + Hint));
    } else {
        page->SetArms(Material_ZHdl(), Material_ZHdl());
        page->SetSignalText("");
    }
}

void Mission_Semaphore::CalcNextSemaPosition() {
    // The draws include both ends, giving the five positions 0 to 4. Nothing compares them with
    // the last pair, so the same pair can come twice running.
    WantedB = Alea(0, 4);
    WantedA = Alea(0, 4);
    Hint = static_cast<u8>(Alea(0, 1));
    Sound(102);
    // -1 equals no wanted position, so the arms must be read anew from the input before Signal can
    // match the new pair.
    ArmA = ArmB = -1;
    if (PageSemaphore* page = Page()) {
        page->SetArms(ArmAIcons[WantedA], ArmBIcons[WantedB]);
        page->SetSignalText(TT(SEMA_HINT_TEXT + Hint));
    }
}

void Mission_Semaphore::StartEnnemiAlert() {
    // The new hint is only stored here; the page gets it when ShowWanted next sets the text.
    Hint = static_cast<u8>(Alea(0, 1));
    GuardLook(CurrentGuard);
    HeroAction(323);
}

void Mission_Semaphore::ReadLines(Node_Z* root, bool restart) {
    UserDefine_Z* ud = root ? root->GetUserDefine() : nullptr;
    // Without user-define lines nothing is changed, not even CurrentStep.
    if (!ud) return;
    bool vize = false;
    s32 vizeValue = 0;
    u32 length = 0;
    for (char* line = ud->GetFirstCommand(length); line; line = ud->GetNextCommand(length)) {
        char key[EXT_WORD_SIZE], arg[EXT_WORD_SIZE];
        EXT_InterpLine(line, length, key, arg, nullptr, nullptr, nullptr);
        if (!stricmp(key, "POS_RTC")) SemaName(AnchorName, sizeof AnchorName, arg);
        else if (!stricmp(key, "RTC")) {
            // Steps are kept in the order of their lines, and lines beyond SEMA_NB_STEPS are
            // dropped.
            if (StepCount < SEMA_NB_STEPS) SemaName(StepCutscenes[StepCount++], SEMA_NAME_SIZE, arg);
        } else if (!stricmp(key, "LASTRTC")) SemaName(LastCutscene, sizeof LastCutscene, arg);
        else if (!stricmp(key, "RTC_PERSO")) SemaName(CarrierName, sizeof CarrierName, arg);
        else if (!stricmp(key, "CAM_FOCAL")) Focal = static_cast<f32>(std::atof(arg));
        else if (!stricmp(key, "ENEMY")) {
            // A restart keeps the guards found by the earlier reading; adding them again would
            // fill the table with duplicates.
            if (restart || GuardCount >= SEMA_NB_GUARDS) continue;
            Node_Z* g = MiniGameTools_G::FindInSubtree(root, arg);
            // A name that isn't found still takes a slot with an empty handle, so guard numbers
            // keep following the order of the ENEMY lines.
            Guards[GuardCount] = g ? Node_ZHdl(g->GetHandle()) : Node_ZHdl();
            if (g) g->Hide(false);
            // The guard watches from wherever the camera stands: its agent stays active at any distance.
            if (Agent_Z* agent = g ? static_cast<Agent_Z*>(g->GetAgent().GetPtr()) : nullptr) agent->SetSqrDistActive(100000000.0f, 0.0f);
            ++GuardCount;
        } else if (!stricmp(key, "NB_VIZE")) {
            vize = true;
            vizeValue = static_cast<s32>(std::strtol(arg, nullptr, 10));
        } else if (!stricmp(key, "SEMA_DOG")) {
            DogMode = true;
        }
    }
    // The first step lies among the steps (an unbounded value would index past them).
    if (vize) {
        // The upper bound comes first so that no steps at all ends at 0: -1 from this line, then 0
        // from the next. With three steps, a value of 7 becomes 2.
        if (vizeValue > StepCount - 1) vizeValue = StepCount - 1;
        if (vizeValue < 0) vizeValue = 0;
        FirstStep = vizeValue;
    }
    // This waits until all lines are read, because NB_VIZE may stand before the RTC lines it is
    // clamped against.
    CurrentStep = FirstStep;
}

void Mission_Semaphore::PushPreloads() {
    char line[128];
    MiniGameTools_G::PushCommand("INITPreLoadingRTC");
    for (s32 i = 0; i < StepCount; ++i) {
        std::snprintf(line, sizeof line, "PreLoadingRTC %s %s", StepCutscenes[i], LevelName());
        MiniGameTools_G::PushCommand(line);
        // One is added for each cutscene requested, on top of the value the counter already held.
        ++PreloadWait;
    }
    if (LastCutscene[0]) {
        std::snprintf(line, sizeof line, "PreLoadingRTC %s %s", LastCutscene, LevelName());
        MiniGameTools_G::PushCommand(line);
        ++PreloadWait;
    }
}

const char* Mission_Semaphore::CurrentCutscene() const {
    // LastCutsceneStarted must be up to date before this is called; Signal sets it just before
    // asking for the name.
    if (LastCutsceneStarted && LastCutscene[0]) return LastCutscene;
    return CurrentStep >= 0 && CurrentStep < StepCount ? StepCutscenes[CurrentStep] : "";
}

void Mission_Semaphore::Signal(const SemaphoreInput& in) {
    // An arm whose animation layer has stopped loses its position first. Otherwise ArmPosition
    // would keep the old one and a released arm could still complete the pair.
    if (!HeroLayerPlays(1)) ArmA = -1;
    if (!HeroLayerPlays(2)) ArmB = -1;
    ArmA = ArmPosition(ArmA, in.AL, in.AR, in.AU, in.AD);
    ArmB = ArmPosition(ArmB, in.BL, in.BR, in.BU, in.BD);
    if (ArmA == WantedA && ArmB == WantedB && StepCount > 0) {
        if (PageSemaphore* page = Page()) page->SetWIICursorCorrectChoice();
        // Courses counts finished courses, so SEMA_COURSES - 1, here 2, means the third is being
        // played.
        const bool last = LastCutscene[0] && CurrentStep == StepCount - 1 && Courses == SEMA_COURSES - 1;
        LastCutsceneStarted = last;
        const char* name = CurrentCutscene();
        char line[160];
        std::snprintf(line, sizeof line, "StartPreLoadedRTC %s %s %s", name, LevelName(), AnchorName);
        MiniGameTools_G::PushCommand(line);
        std::snprintf(line, sizeof line, "KeepPreloadedRunningRTC %s %s", name, LevelName());
        MiniGameTools_G::PushCommand(line);
        Sound(last ? 110 : 108);
        HeroState(SEMAPHORE_CORE);
        // This marks the cutscene as the station's own, so that RtcShut counts its end as a
        // finished step.
        CutsceneRunning = true;
        ++CutscenesStarted;
        HeroAction(324);
    }
    CarryFlag();
}

void Mission_Semaphore::RtcStarted(const Name_Z& name) {
    MissionTemplate_G::RtcStarted(name);
    // In dog mode all guards are hidden while a cutscene plays; RtcShut shows the current one
    // again.
    if (DogMode)
        for (s32 g = 0; g < GuardCount; ++g)
            if (Node_Z* n = static_cast<Node_Z*>(Guards[g].GetPtr())) n->Hide(false);
    TintedActor = Node_ZHdl();
    if (PageReady && State == 0) {
        TintActors();
        CutsceneRunning = true;
        ShowWanted(false);
        RemoveCarrier();
        Carrier = nullptr;
    }
}

void Mission_Semaphore::RtcShut(const Name_Z& name) {
    MissionTemplate_G::RtcShut(name);
    // The end of a cutscene while CutsceneRunning is unset, or after the win, advances nothing and
    // only restarts the idle timer below.
    if (CutsceneRunning && State == 0) {
        CutsceneRunning = false;
        HeroState(SEMAPHORE_CORE);
        CameraBack();
        // With four steps and FirstStep 2, the first course plays steps 2 and 3; the later ones
        // start from 0 and play all four.
        ++CurrentStep;
        if (CurrentStep >= StepCount) {
            ++Courses;
            if (Courses >= SEMA_COURSES) {
                Sound(110);
                MissionSuccess();
                // A state other than 0 closes the cutscene branches here and in RtcStarted, and
                // makes PauseTimerInHeistOrFenworth answer true.
                State = 1;
            } else {
                CurrentStep = 0;
                CurrentGuard = 0;
                GuardLooking = false;
                IdleTimer = SEMA_IDLE_TIME;
                GuardBackToIdle(0);
                CalcNextSemaPosition();
                HeroAction(326);
            }
        } else {
            CalcNextSemaPosition();
            // The guard moves on with the step but stops at the last one, so a course may have
            // more steps than guards.
            if (GuardCount > 0 && CurrentGuard + 1 < GuardCount) ++CurrentGuard;
            HeroAction(326);
        }
        // The bound also covers a level without guards, where CurrentGuard is 0 and so is
        // GuardCount.
        if (DogMode && CurrentGuard < GuardCount)
            if (Node_Z* n = static_cast<Node_Z*>(Guards[CurrentGuard].GetPtr())) n->UnHide(false);
    }
    IdleTimer = SEMA_IDLE_TIME;
}
