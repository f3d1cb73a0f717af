// Mission_Dream: the dream course's wrong-way watch along the volume's spline, its failure on a
// lost life, the rafts, the restart and the next cutscene of a story dream level.
#include "Game/Missions/Mission_Dream.h"

#include <cstdio>
#include <cstring>

#include "Engine/Agents/Agent_Z.h"
#include "Engine/Scene/Spline_Z.h"
#include "Game/Characters/Player_G.h"
#include "Game/Characters/V_Raft.h"
#include "Game/Characters/V_RaftMove.h"
#include "Game/Creatures/Creatures_G.h"
#include "Game/Creatures/CreaturesMove_G.h"
#include "Game/Framework/CourseMissionTools_G.h"
#include "Game/Framework/LevelAgent_G.h"
#include "Game/Interface/InGamePlayer_G.h"
#include "Game/Items/IT_COLLECT_G.h"
#include "Game/Missions/MissionManager_G.h"
#include "Game/Missions/Volumes/EndMissionVolumeAgent_G.h"
#include "Game/Services/MissionDef_G.h"
#include "Game/Services/NodeSettings_G.h"
#include "Game/Services/SplineTangent_G.h"

namespace {
const Name_Z kDreamEndClass("EndMissionVolumeAgent_G");
}  // namespace

void Mission_Dream::SetUpMission(bool restart) {
    MissionTemplate_G::SetUpMission(restart);
    TimerNode = Node_ZHdl();
    // Cleared for each run, because CleanMission picks the cutscene from Ended and Failed and a
    // leftover flag would pick the wrong one.
    TimerRunning = Ended = Failed = false;
    WrongWayTime = 0.0f;
    WrongWayShown = false;
    if (restart) CourseMission::Push("StartFadeFromBlack");
    if (InGamePlayer_G* hud = CourseMission::MainHud()) {
        hud->DrawTimer.SetOn(false);
        hud->DrawTimer.Refresh();
        hud->WrongWay.MustBeDrawn = false;
    }
    Node_Z* root = CourseMission::VolumeNode(GetMissionVolume());
    // The parameter's presence is what counts; no value is read from it.
    ForceOnRaft = root && EXT_Getparameter(root, "FORCEONNEARESTRAFT", nullptr, -1, nullptr, nullptr) != 0;
    TimerNode = GetMissionVolume() ? GetNodeInMap(Name_Z("IT_TIMER")) : Node_ZHdl();
    if (Node_Z* timer = static_cast<Node_Z*>(TimerNode.GetPtr())) {
        // The timer node is shown when the mission has already been won and hidden on a first
        // play.
        if (MissionDef && MissionDef->IsWon(false))
            timer->UnHide(false);
        else
            timer->Hide(true);
    }
    if (CreaturesMove_G* move = CourseMission::MainMove()) {
        if (ForceOnRaft) move->ForcePlayerOnNearestRaft(false);
        move->WantGroupDialog("DREAM_START");
    }
}

void Mission_Dream::Update(f32 dt, bool frozen) {
    MissionTemplate_G::Update(dt, frozen);
    if (frozen) return;
    MissionVolumeAgent_G* volume = GetMissionVolume();
    Node_Z* splineNode = volume ? static_cast<Node_Z*>(volume->SplineNode.GetPtr()) : nullptr;
    const Spline_Z* spline = volume ? dynamic_cast<const Spline_Z*>(volume->Spline.GetPtr()) : nullptr;
    CreaturesMove_G* move = CourseMission::MainMove();
    // Without a spline or a mover the whole frame ends here, the countdown further down included.
    if (!splineNode || !spline || !move) return;
    // The point of the spline nearest to the player gives the local direction of the course, so
    // the watch follows its bends.
    const f32 r = CourseMission::NearestRatio(spline, splineNode, move->GetPos(0));
    Vec3f t(0.0f, 0.0f, 0.0f), h(0.0f, 0.0f, 0.0f);
    EXT_GetTangentFromSpline(spline, volume->SplineNode, r, t);
    move->GetPersoHDir(h);
    const bool wasShown = WrongWayShown;
    // The product of heading and tangent tells the direction: heading (0, 0, -1) on a tangent (0,
    // 0, 1) gives -1, against the course, and the same heading along it gives 1.
    const bool shown = WatchWrongWay(dt, h * t);
    // Traced on a change alone, whereas the sign on the screen is set again on each frame below.
    if (shown != wasShown) MissionManager_G::TraceEvent(shown ? "WRONGWAY" : "RIGHTWAY", this);
    if (InGamePlayer_G* hud = CourseMission::MainHud()) hud->WrongWay.MustBeDrawn = shown;
    if (!TimerRunning) return;
    TimerElapsed += dt;
    // With 60 seconds in all and 45 elapsed, 15 remain. At 0 or below TimerRunning is cleared
    // first, so the time-out fails the mission once.
    const f32 remaining = GetEditedTotalTime() - TimerElapsed;
    if (InGamePlayer_G* hud = CourseMission::MainHud()) hud->DrawTimer.SetTime(remaining);
    if (remaining <= 0.0f) {
        TimerRunning = false;
        MissionFailure(true);
        Failed = true;
    }
}

void Mission_Dream::EnterEndMissionVolume(EndMissionVolumeAgent_G* volume, const Agent_ZHdl& who) {
    (void)who;
    // Only the first end volume of the mission counts as the finish; another one is ignored.
    if (!GetMissionVolume() || !volume || static_cast<Agent_Z*>(volume) != GetVolumeId(0, kDreamEndClass)) return;
    MissionSuccess();
    Ended = true;
    if (CreaturesMove_G* move = CourseMission::MainMove()) move->WantGroupDialog("SUB_END");
}

void Mission_Dream::PlayerLifeDecreased() {
    // A lost life costs the mission in story play; launched from elsewhere, the run goes on.
    if (IsMissionLaunchedFrom() != LAUNCHER_STORY) return;
    MissionFailure(false);
    Failed = true;
}

void Mission_Dream::PlayerDied(Creatures_G* who, bool& remove, bool& restart) {
    // Both answers are set to false on all paths, so a death here asks for neither removal nor
    // restart; on a raft course the player is put back on the nearest raft instead.
    remove = false, restart = false;
    CreaturesMove_G* move = who ? who->GetCreatureMove() : nullptr;
    if (ForceOnRaft && move) move->ForcePlayerOnNearestRaft(false);
}

void Mission_Dream::RestartMission() {
    // The screen goes black before the rafts are reset, so their jump back is not seen. The fade
    // back in is pushed after that, and the base restart comes last.
    CourseMission::FadeToBlack(0.0f);
    for (s32 i = 0; i < static_cast<s32>(V_RAFT::instances.GetSize()); ++i)
        if (V_RaftMove* raft = V_RAFT::instances[i] ? V_RAFT::instances[i]->GetRaftMove() : nullptr) raft->Reset();
    CourseMission::Push("StartFadeFromBlack");
    IT_COLLECT_G::ResetAllNotSavedCollect();
    MissionTemplate_G::RestartMission();
}

void Mission_Dream::CleanMission() {
    MissionTemplate_G::CleanMission();
    if (IsMissionLaunchedFrom() != LAUNCHER_STORY || !std::strstr(CourseMission::LevelName(), "DREAM")) return;
    // A win takes precedence if both flags are set. A run left with neither has no key and so
    // launches no cutscene.
    const char* key = Ended ? "RTCDREAMWIN" : (Failed ? "RTCDREAMLOSE" : nullptr);
    Node_Z* root = CourseMission::VolumeNode(GetMissionVolume());
    char rtc[EXT_WORD_SIZE] = {}, second[EXT_WORD_SIZE] = {};
    if (!key || !root || !EXT_Getparameter(root, key, rtc, -1, second, nullptr)) return;
    if (LevelAgent_G* level = CourseMission::Level()) level->SetLaunchRTC(rtc, second);
}

bool Mission_Dream::GetMissionSmelloObjectif(Vec3f& out) {
    // Zeroed first, so the caller gets a defined position even when the answer is false.
    out = Vec3f(0.0f, 0.0f, 0.0f);
    Agent_Z* end = GetMissionVolume() ? GetVolumeId(0, kDreamEndClass) : nullptr;
    const Node_Z* node = end ? static_cast<const Node_Z*>(end->GetNode().GetPtr()) : nullptr;
    if (!node) return false;
    out = node->GetWorldTranslation();
    return true;
}

bool Mission_Dream::CanQuitMissionFromMenuPause(char* level, char* character, char* startPoint, s32 capacity) {
    const char* dest = GetDestLevel();
    // Refused before the cast below, where a negative capacity would turn into a huge size. The
    // buffers are left untouched in that case.
    if (!dest || !dest[0] || capacity <= 0) return false;
    const size_t cap = static_cast<size_t>(capacity);
    // Each buffer may be null and is then skipped. A text too long is cut to capacity - 1
    // characters and still ends with a zero: with capacity 8, at most 7 are kept.
    if (level) std::snprintf(level, cap, "%s", dest);
    if (character) std::snprintf(character, cap, "%s", GetDestPerso());
    if (startPoint) std::snprintf(startPoint, cap, "%s", GetDestStartBase());
    return true;
}
