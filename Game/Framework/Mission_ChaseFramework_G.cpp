// Mission_Chase: the chase's cutscenes (pre-loaded through the console, launched, ended and
// restarted through the game's cutscene agents), its kill plane and its gates.
#include "Game/Missions/Mission_Chase.h"

#include <cmath>

#include "Engine/Agents/RtcAgent_Z.h"
#include "Engine/Core/Assert_Z.h"
#include "Engine/Runtime/Console_Z.h"
#include "Engine/Runtime/Games/GameManager_Z.h"
#include "Engine/Runtime/Games/Game_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Game/Characters/Player_G.h"
#include "Game/Characters/PlayerMove_G.h"
#include "Game/Creatures/Creatures_G.h"
#include "Game/Creatures/CreaturesMove_G.h"
#include "Game/Framework/CourseMissionTools_G.h"
#include "Game/Framework/LevelAgent_G.h"
#include "Game/Framework/RtcScriptAgent_G.h"
#include "Game/Framework/ScriptManager_G.h"
#include "Game/Interface/GlobalInGameDatas_G.h"
#include "Game/Missions/MissionManager_G.h"
#include "Game/Missions/Volumes/CheckpointVolAgent_G.h"
#include "Game/Missions/Volumes/EndMissionVolumeAgent_G.h"
#include "Game/Services/NodeSettings_G.h"

namespace {
constexpr s32 kChaseMaxPreload = 127;
const char* const kChaseWhat = "Chase mission";

bool ChasePlayThrough() {
    ScriptManager_G* s = ScriptManager_G::Get();
    const GlobalInGameDatas_G* hud = s ? static_cast<GlobalInGameDatas_G*>(*s->GetInGameDatas()) : nullptr;
    return hud && hud->IsAutoCompletion();
}
// The kill request: the impact of the chase's strength along dir, and the pending-impact flag (the
// creatures' impact-event bit, which their states read). The strength is the blow's damage too: a
// catch kills (as the swatter's strength of 1000 does), it does not only knock the hero back.
void ChaseKill(CreaturesMove_G* move, const Vec3f& dir) {
    if (!move) return;
    move->ImpactType = CHASE_KILL_IMPACT;
    move->ImpactVector = dir;
    move->EventFlags |= CHASE_IMPACT_EVENT;
    if (PlayerMove_G* player = dynamic_cast<PlayerMove_G*>(move)) player->ImpactDamage = CHASE_KILL_IMPACT;
}
void ChaseKeep(const char* rtc) { CourseMission::WordLine(kChaseWhat, false, "KeepPreloadedRunningRTC %s %s", rtc, CourseMission::LevelName()); }
bool ChaseNodeIs(Agent_Z* volume, const char* name) {
    const Node_Z* node = volume ? static_cast<const Node_Z*>(volume->GetNode().GetPtr()) : nullptr;
    return node && node->GetName() == Name_Z(name);
}
}  // namespace

void Mission_Chase::PreLoadAllChaseRTC() {
    Game_Z* first = gData.GameMgr ? gData.GameMgr->GetGame(0) : nullptr;
    // The slots of a batch follow the game's cutscenes: the count grows from what it holds now.
    PreLoadBase = first ? first->GetRtcCount() : 0;
    CourseMission::Run("INITPreLoadingRTC");
    PreLoadCount = 0;
    Node_Z* def = CourseMission::Son(CourseMission::VolumeNode(GetMissionVolume()), "DEF_CheckPoint");
    s32 count = 0;
    bool reported = false;
    for (Node_Z* son = def ? def->GetHeadSon() : nullptr; son; son = son->GetNext()) {
        char rtc[EXT_WORD_SIZE];
        if (!CourseMission::Line(son, "RTC", rtc, sizeof rtc)) continue;
        if (count >= kChaseMaxPreload) {
            if (!reported) ExceptionFonc_Z("pre-load count <= 127", __FILE__, __LINE__, "Chase mission: more than 127 cutscenes to pre-load, the first 127 kept");
            reported = true;
            continue;
        }
        // A cutscene the game holds already loads nothing: the count would never be reached.
        const bool held = first && CourseMission::FindRtc(first, rtc);
        if (CourseMission::WordLine(kChaseWhat, true, "PreLoadingRTC %s %s", rtc, CourseMission::LevelName()) && !held) ++count;
    }
    PreLoadCount = static_cast<s8>(count);
}

bool Mission_Chase::HoldsAnyChaseRTC() const {
    Game_Z* first = gData.GameMgr ? gData.GameMgr->GetGame(0) : nullptr;
    if (!first) return false;
    Node_Z* node = CourseMission::VolumeNode(GetMissionVolume());
    char rtc[EXT_WORD_SIZE];
    if (CourseMission::Line(node, "RTC", rtc, sizeof rtc) && CourseMission::FindRtc(first, rtc)) return true;
    Node_Z* def = CourseMission::Son(node, "DEF_CheckPoint");
    for (Node_Z* son = def ? def->GetHeadSon() : nullptr; son; son = son->GetNext())
        if (CourseMission::Line(son, "RTC", rtc, sizeof rtc) && CourseMission::FindRtc(first, rtc)) return true;
    return false;
}

void Mission_Chase::ShutAllPreLoadedChaseRTC() {
    Node_Z* node = CourseMission::VolumeNode(GetMissionVolume());
    const char* level = CourseMission::LevelName();
    char rtc[EXT_WORD_SIZE];
    if (CourseMission::Line(node, "RTC", rtc, sizeof rtc)) CourseMission::WordLine(kChaseWhat, false, "ShutPreloadedRTC %s %s", rtc, level);
    Node_Z* def = CourseMission::Son(node, "DEF_CheckPoint");
    for (Node_Z* son = def ? def->GetHeadSon() : nullptr; son; son = son->GetNext())
        if (CourseMission::Line(son, "RTC", rtc, sizeof rtc)) CourseMission::WordLine(kChaseWhat, false, "ShutPreloadedRTC %s %s", rtc, level);
    CourseMission::WordLine(kChaseWhat, false, "ShutPreloadingRTC %s", level);
}

void Mission_Chase::SetUpMission(bool restart) {
    RunningRtc[0] = 0;
    PreviousRtc[0] = 0;
    PreLoadCount = -1;
    Unfaded = RestartAfterDeath = RtcUnfadeDone = false;
    CourseMission::FadeToBlack(0.0f);
    MissionTemplate_G::SetUpMission(restart);
    MissionVolumeAgent_G* volume = GetMissionVolume();
    CameraSpline = SplineInfo_G{};
    if (volume) volume->GetSpline(Name_Z("CAMERA"), CameraSpline);
    // A restart keeps the pre-loaded cutscenes; when the clean-up has shut them (a won chase), they
    // are loaded again once the shut is through (Update), and the chase starts over.
    PreloadAgain = restart && PreloadShut;
    if (!restart) PreLoadAllChaseRTC();
    PreloadShut = false;
    Node_Z* root = CourseMission::VolumeNode(volume);
    if (root) root->UnHide(true);
    if (Node_Z* kill = root ? static_cast<Node_Z*>(root->FindNodeByName("KILL").GetPtr()) : nullptr) {
        if (!KillHomeValid) {
            KillHomePos = kill->GetWorldTranslation();
            KillHomeRot = kill->GetRotInWorld();
            KillHomeValid = true;
        } else if (restart) {
            kill->SetFromWorldTransRot(KillHomePos, KillHomeRot);
            kill->Update();
        }
    }
    KillNode = nullptr;
    DeathRtcStarted = false;
    if (LevelAgent_G* level = CourseMission::Level()) level->InteractionsDuringFade = 0;
    KillTimerPaused = false;
    KillTimer = 0.0f;
    LastGate = nullptr;
    KillSnapshotValid = false;
}

void Mission_Chase::Update(f32 dt, bool frozen) {
    MissionTemplate_G::Update(dt, frozen);
    MissionVolumeAgent_G* volume = GetMissionVolume();
    // A restart after the shut: the hero waits until the game has let the cutscenes go, then they
    // are pre-loaded again.
    if (PreloadAgain) {
        if (!HoldsAnyChaseRTC()) {
            PreloadAgain = false;
            PreLoadAllChaseRTC();
        } else if (CreaturesMove_G* move = CourseMission::MainMove()) {
            move->SetTotalSpeed(VEC3F_NULL);
        }
    }
    // Pre-loading: the player waits until the game has every cutscene asked for.
    if (PreLoadCount != -1) {
        const Game_Z* first = gData.GameMgr ? gData.GameMgr->GetGame(0) : nullptr;
        if (first && first->GetRtcCount() == PreLoadBase + PreLoadCount) {
            PreLoadCount = -1;
            if (volume) {
                char rtc[EXT_WORD_SIZE];
                if (CourseMission::Line(CourseMission::VolumeNode(volume), "RTC", rtc, sizeof rtc))
                    CopyName(RunningRtc, sizeof RunningRtc, rtc, "Chase mission's running cutscene");
                if (PreviousRtc[0])
                    if (RtcAgent_Z* a = CourseMission::FindRtc(CourseMission::GameOf(volume), PreviousRtc)) a->End();
                if (RunningRtc[0]) {
                    if (MissionManager_G* m = Manager()) m->LaunchInLevelRTC(RunningRtc, nullptr, false, nullptr);
                    ChaseKeep(RunningRtc);
                    CopyName(PreviousRtc, sizeof PreviousRtc, RunningRtc, "Chase mission's previous cutscene");
                }
                ChaseRunning = true;
            }
        } else if (CreaturesMove_G* move = CourseMission::MainMove()) {
            move->SetTotalSpeed(VEC3F_NULL);
        }
    }
    if (!Unfaded && gData.Cons && gData.Cons->NbPushedCommand() == 0) {
        Unfaded = true;
        CourseMission::FadeFromBlack(0.2f);
    }
    if (frozen) return;
    if (!RtcUnfadeDone && RtcScriptAgent_G::IsPlayingRtc()) {
        RtcUnfadeDone = true;
        CourseMission::FadeFromBlack(0.2f);
    }
    if (RestartAfterDeath) {
        if (RtcScriptAgent_G::IsPlayingRtc()) return;
        RestartAfterDeath = false;
        if (RunningRtc[0])
            if (RtcAgent_Z* a = CourseMission::FindRtc(CourseMission::MainGame(), RunningRtc); a && ChaseRunning) {
                a->Start(0);
                ChaseKeep(RunningRtc);
            }
        return;
    }
    // The kill plane; not once the chase is won: a chase launched from the mini-game menu stays
    // while its result dialog is open, and the plane, where the pursuer left it at the end, would
    // kill the hero the moment the dialog hands the game back.
    if (Won) return;
    // Nor while a restart waits for the shut cutscenes to go: the pursuer is not launched yet.
    if (PreloadAgain) return;
    Node_Z* root = CourseMission::VolumeNode(volume);
    if (!KillNode && root) KillNode = static_cast<Node_Z*>(root->FindNodeByName("KILL").GetPtr());
    if (!KillTimerPaused && KillTimer > 0.0f) KillTimer -= dt;
    Node_Z* player = CourseMission::MainNode();
    if (!KillNode || KillTimer > 0.0f || !player) return;
    Vec3f d = player->GetWorldTranslation() - KillNode->GetWorldTranslation();
    const f32 distance = std::sqrt(d * d);
    if (distance > 0.000001f) d = d * (1.0f / distance);
    if (KillNode->GetWorldForward() * d < 0.0f && !ChasePlayThrough()) {
        ChaseKill(CourseMission::MainMove(), -d);
        ++PlaneKills;
        MissionManager_G::TraceEvent("CHASEKILL", this);
    }
    if (RunningRtc[0]) {
        Player_G* p = CourseMission::MainPlayer();
        const f32 tuning = p ? p->GetParameter(CHASE_SPEED_DISTANCE_PARAM) : 0.0f;
        if (RtcAgent_Z* a = CourseMission::FindRtc(CourseMission::GameOf(volume), RunningRtc)) a->SetSpeed(PursuerSpeed(distance, tuning));
    }
}

void Mission_Chase::EnterEndMissionVolume(EndMissionVolumeAgent_G* volume, const Agent_ZHdl& who) {
    KillTimerPaused = true;
    KillTimer = CHASE_KILL_DELAY;
    ChaseRunning = false;
    if (volume && volume == LastGate) {
        // Back through the gate just left: killed at once.
        Node_Z* node = CourseMission::MainNode();
        if (node) ChaseKill(CourseMission::MainMove(), (-node->GetRotInWorld()) * VEC3F_FRONT);
        ++GateKills;
        MissionManager_G::TraceEvent("CHASEKILL", this);
    } else if (KillNode) {
        SavedKillPos = KillNode->GetWorldTranslation();
        SavedKillRot = KillNode->GetRotInWorld();
        KillSnapshotValid = true;
    }
    // The checkpoint nearest the one entering records it.
    Agent_Z* agent = static_cast<Agent_Z*>(who.GetPtr());
    const Node_Z* at = agent ? static_cast<const Node_Z*>(agent->GetNode().GetPtr()) : nullptr;
    if (at) {
        CheckpointVolAgent_G* best = nullptr;
        f32 bestD = 0.0f;
        for (s32 i = 0; i < CheckpointVolAgent_G::GetNbAgents(); ++i) {
            CheckpointVolAgent_G* c = CheckpointVolAgent_G::GetIndAgent(i);
            const Node_Z* n = c ? static_cast<const Node_Z*>(c->GetNode().GetPtr()) : nullptr;
            if (!n) continue;
            const Vec3f v = n->GetWorldTranslation() - at->GetWorldTranslation();
            if (!best || v * v < bestD) best = c, bestD = v * v;
        }
        if (best) best->Entering(who);
    }
    if (!ChaseNodeIs(volume, "INTER")) {
        CourseMission::FadeToBlack(0.0f);
        MissionSuccess();
    }
}

void Mission_Chase::ExitEndMissionVolume(EndMissionVolumeAgent_G* volume, const Agent_ZHdl& who) {
    (void)who;
    KillTimerPaused = false;
    KillTimer = CHASE_KILL_DELAY;
    LastGate = volume;
    if (!ChaseNodeIs(volume, "INTER")) return;
    char rtc[EXT_WORD_SIZE];
    if (!CourseMission::Line(static_cast<Node_Z*>(volume->GetNode().GetPtr()), "RTC", rtc, sizeof rtc)) return;
    CopyName(RunningRtc, sizeof RunningRtc, rtc, "Chase mission's running cutscene");
    bool ended = false;
    if (PreviousRtc[0])
        if (RtcAgent_Z* a = CourseMission::FindRtc(CourseMission::GameOf(GetMissionVolume()), PreviousRtc)) {
            a->End();
            ended = true;
        }
    if (RunningRtc[0] && (!RtcScriptAgent_G::IsPlayingRtc() || ended)) {
        CourseMission::WordLine(kChaseWhat, false, "StartPreLoadedRTC %s %s", RunningRtc, CourseMission::LevelName());
        ChaseKeep(RunningRtc);
        CopyName(PreviousRtc, sizeof PreviousRtc, RunningRtc, "Chase mission's previous cutscene");
        ChaseRunning = true;
    }
}

void Mission_Chase::PlayerToCheckPoint(Creatures_G* player) {
    Agent_Z* agent = player;
    if (RunningRtc[0] && RtcScriptAgent_G::IsPlayingRtc())
        if (RtcAgent_Z* a = CourseMission::FindRtc(CourseMission::GameOf(agent), RunningRtc)) a->End();
    if (KillSnapshotValid && KillNode) {
        KillNode->SetFromWorldTransRot(SavedKillPos, SavedKillRot);
        KillNode->Update();
    }
    LastGate = nullptr;
}

void Mission_Chase::DeathRTCWillStart() {
    ++DeathRtcStarts;
    DeathRtcStarted = true;
    Player_G* p = CourseMission::MainPlayer();
    if (!p) return;
    if (LevelAgent_G* level = CourseMission::Level()) level->FadeAfterRtc = 0;
    PlayerToCheckPoint(p);
}

void Mission_Chase::DeathRTCWillEnd() {
    ++DeathRtcEnds;
    if (ChaseRunning) RestartAfterDeath = true;
}

void Mission_Chase::RtcShut(const Name_Z& rtc) {
    MissionTemplate_G::RtcShut(rtc);
    if (!RestartAfterDeath) return;
    RestartAfterDeath = false;
    if (RunningRtc[0])
        if (RtcAgent_Z* a = CourseMission::FindRtc(CourseMission::MainGame(), RunningRtc); a && ChaseRunning) {
            a->Start(0);
            ChaseKeep(RunningRtc);
        }
}

void Mission_Chase::MissionSuccess() {
    MissionTemplate_G::MissionSuccess();
    Mission_Chase::CleanMission();
}

void Mission_Chase::CleanMission() {
    MissionTemplate_G::CleanMission();
    if (RunningRtc[0])
        if (RtcAgent_Z* a = CourseMission::FindRtc(CourseMission::GameOf(GetMissionVolume()), RunningRtc)) a->End();
    KillTimerPaused = false;
    KillTimer = 0.0f;
    // Success cleans at once and the manager's clean-up follows: the cutscenes are shut once.
    if (!PreloadShut) ShutAllPreLoadedChaseRTC();
    PreloadShut = true;
}
