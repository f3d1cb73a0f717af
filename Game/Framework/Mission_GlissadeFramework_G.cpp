// Mission_Glissade: the guide along the slide's spline, the timer race of a won slide, the
// reset after a lost life and the slide's destinations.
#include "Game/Missions/Mission_Glissade.h"

#include <cmath>

#include "Engine/Agents/Agent_Z.h"
#include "Engine/Core/Assert_Z.h"
#include "Engine/Scene/Object_Z.h"
#include "Engine/Scene/Spline_Z.h"
#include "Game/Framework/CourseMissionTools_G.h"
#include "Game/Framework/ScriptManager_G.h"
#include "Game/Interface/InGamePlayer_G.h"
#include "Game/Items/IT_COLLECT_G.h"
#include "Game/Missions/MissionManager_G.h"
#include "Game/Missions/Volumes/EndMissionVolumeAgent_G.h"
#include "Game/Services/GameParticleMgr_G.h"
#include "Game/Services/LevelData_G.h"
#include "Game/Services/MissionDef_G.h"

namespace {
// SetUpMission asks for the object type as well as the name before it casts to Spline_Z or keeps
// the guide, so a son that only shares the name is passed over.
constexpr s32 kGlissadeObjectSpline = 2, kGlissadeObjectLod = 5;
const Name_Z kGlissadeEndClass("EndMissionVolumeAgent_G");
const Name_Z kGlissadeFx("FX_QIVPIPE");
const Name_Z kGlissadeTimer("IT_TIMER");

// The timer is shown just for a slide already won, since the race is run on a won slide. A null
// record counts as not won and hides the node together with its sons.
void GlissadeShowTimerNode(Node_Z* node, const MissionDef_G* def) {
    if (!node) return;
    if (def && def->IsWon(false))
        node->UnHide(false);
    else
        node->Hide(true);
}
}  // namespace

void Mission_Glissade::SetUpMission(bool restart) {
    MissionTemplate_G::SetUpMission(restart);
    TimerRunning = false;
    TimerNode = GetNodeInMap(kGlissadeTimer);
    GlissadeShowTimerNode(static_cast<Node_Z*>(TimerNode.GetPtr()), MissionDef);
    // The guide's state goes back to its start before the search below, so a set-up that finds no
    // spline or guide keeps no handle or length from an earlier run.
    GuideRatio = 0.0f;
    GuideRespawn = false;
    GuideRate = GLISSADE_GUIDE_RATE;
    SplineNode = Node_ZHdl();
    Spline = nullptr;
    GuideNode = Node_ZHdl();
    GuideObject = nullptr;
    SplineLength = 0.0f;
    MissionVolumeAgent_G* volume = GetMissionVolume();
    Node_Z* root = CourseMission::VolumeNode(volume);
    const Name_Z splineName("S_QIVPIPE"), guideName("F_QIVPIPE");
    // Only the direct sons of the volume's node are searched. With no root the loop does not run,
    // both handles stay empty and UpdateGhost returns at its first test.
    for (Node_Z* son = root ? root->GetHeadSon() : nullptr; son; son = son->GetNext()) {
        Object_Z* o = son->GetObject();
        if (!o) continue;
        if (son->GetName() == splineName && o->GetType() == kGlissadeObjectSpline) {
            SplineNode = Node_ZHdl(son->GetHandle());
            Spline = static_cast<Spline_Z*>(o);
            SplineLength = Spline->GetBestLength(SplineNode);
        } else if (son->GetName() == guideName && o->GetType() == kGlissadeObjectLod) {
            GuideNode = Node_ZHdl(son->GetHandle());
            GuideObject = o;
            son->UnHide(true);
        }
    }
    // Written as a negation so that a NaN length is refused too, which a plain less-than would let
    // through. UpdateGhost divides by SplineLength, and clearing both the handle and the pointer
    // makes it return before that.
    if (SplineNode.GetPtr() && !(SplineLength >= GLISSADE_MIN_LENGTH)) {
        // A guide on a slide of nothing would be placed at infinity.
        ExceptionFonc_Z("slide length > 0", __FILE__, __LINE__, "Slide mission: the S_QIVPIPE spline has no length, no guide runs");
        SplineNode = Node_ZHdl();
        Spline = nullptr;
    }
    if (volume) volume->HideAllVolumesSon(false);
}

// Keeps the guide ahead of the player. The player's position becomes the nearest ratio on the
// spline, the lead is added to it, and StepGuide works out the new ratio from the previous one,
// which is why GuideRatio must persist between frames.
void Mission_Glissade::UpdateGhost(f32 dt) {
    Node_Z* guide = static_cast<Node_Z*>(GuideNode.GetPtr());
    Node_Z* splineNode = static_cast<Node_Z*>(SplineNode.GetPtr());
    Node_Z* player = CourseMission::MainNode();
    if (!guide || !splineNode || !Spline || !player) return;
    const f32 r = CourseMission::NearestRatio(Spline, splineNode, player->GetWorldTranslation());
    // The lead is a distance, so it is divided by the length to become a ratio: a lead of 10 on a
    // spline of 200 would add 0.05.
    const f32 target = r + GLISSADE_GUIDE_AHEAD / SplineLength;
    GuideRatio = StepGuide(GuideRatio, target, dt, SplineLength, GuideRate, GuideRespawn);
    Vec3f g(0.0f, 0.0f, 0.0f);
    Spline->GetValueOnTrack(SplineNode, GuideRatio, g);
    // Up to this ratio the guide is also turned to follow the spline; from there on only its
    // position is written.
    if (GuideRatio < GLISSADE_GUIDE_TURN_END)
        guide->SetFromWorldTransRot(g, CourseMission::FollowRotation(Spline, SplineNode, GuideRatio, g, nullptr));
    else
        guide->SetFromWorldTrans(g);
    guide->Update();
    ++GuideEffects;
    if (GameParticleMgr_G* fx = GameParticleMgr_G::Get()) fx->PlayParticle(kGlissadeFx, guide, false, &g, -1, nullptr);
}

// A frozen frame moves neither the guide nor the race clock. The guide runs whether or not the
// race is on; the code after the TimerRunning test belongs to the race alone.
void Mission_Glissade::Update(f32 dt, bool frozen) {
    MissionTemplate_G::Update(dt, frozen);
    if (frozen) return;
    UpdateGhost(dt);
    if (!TimerRunning) return;
    TimerElapsed += dt;
    const f32 remaining = GetEditedTotalTime() - TimerElapsed;
    if (InGamePlayer_G* hud = CourseMission::MainHud()) hud->DrawTimer.SetTime(remaining);
    if (remaining <= 0.0f) {
        // Cleared before the failure is reported, so one time-out fails the mission once: with 60
        // seconds and 60.02 elapsed, remaining is -0.02 and the next frame stops at the
        // TimerRunning test.
        TimerRunning = false;
        MissionFailure(true);
    }
}

// Starts the race when the item's object or its node bears the timer's name; other collectables
// are ignored. A second pick-up sets the elapsed time back to 0 and so restarts the full time.
void Mission_Glissade::CollectedObject(IT_COLLECT_G* item, Player_G* player) {
    (void)player;
    const Node_Z* node = item ? static_cast<const Node_Z*>(item->GetNode().GetPtr()) : nullptr;
    const Object_Z* o = node ? node->GetObject() : nullptr;
    if (!node || !((o && o->GetName() == kGlissadeTimer) || node->GetName() == kGlissadeTimer)) return;
    TimerRunning = true;
    TimerElapsed = 0.0f;
    MissionManager_G::TraceEvent("TIMERSTART", this);
    if (InGamePlayer_G* hud = CourseMission::MainHud()) {
        hud->DrawTimer.SetOn(true);
        hud->DrawTimer.SetTime(GetEditedTotalTime());
        hud->DrawTimer.Refresh();
    }
}

void Mission_Glissade::EnterEndMissionVolume(EndMissionVolumeAgent_G* volume, const Agent_ZHdl& who) {
    (void)who;
    // A negative id means the volume is not among this mission's end volumes, so entering another
    // mission's end volume wins nothing here.
    if (volume && GetIdFromVolume(static_cast<Agent_Z*>(volume), kGlissadeEndClass) >= 0) MissionSuccess();
}

// The target is the first end volume. On false, out holds the zero vector written first, not the
// caller's old value.
bool Mission_Glissade::GetMissionSmelloObjectif(Vec3f& out) {
    out = Vec3f(0.0f, 0.0f, 0.0f);
    Agent_Z* end = GetMissionVolume() ? GetVolumeId(0, kGlissadeEndClass) : nullptr;
    const Node_Z* node = end ? static_cast<const Node_Z*>(end->GetNode().GetPtr()) : nullptr;
    if (!node) return false;
    out = node->GetWorldTranslation();
    return true;
}

// Resets the level in place, but only for a mission launched from the story whose lose level is
// the level being played. In the other cases nothing is done here.
void Mission_Glissade::PlayerLifeDecreased() {
    if (IsMissionLaunchedFrom() != LAUNCHER_STORY) return;
    const MissionVolumeAgent_G* volume = GetMissionVolume();
    ScriptManager_G* scripts = ScriptManager_G::Get();
    if (!volume || !scripts || !volume->LoseLevel[0]) return;
    const LevelData_GHdl lose = scripts->GetLevelData(volume->LoseLevel);
    if (!lose.GetPtr() || lose.GetPtr() != scripts->GetCurrentLevelData().GetPtr()) return;
    // The order matters: the screen goes black first, then the reset is queued, and the fade back
    // in is queued behind it so that it follows the reset.
    CourseMission::FadeToBlack(0.0f);
    CourseMission::Push("ResetGame 1");
    CourseMission::Push("StartFadeFromBlack");
}

// The three destination getters share one condition, a mission not won whose volume names a lose
// level. Level, character and start base therefore come from the same source; changing the test in
// one would mix a lose level with the template's start base.
const char* Mission_Glissade::GetDestLevel() {
    const MissionVolumeAgent_G* v = GetMissionVolume();
    return !Won && v && v->LoseLevel[0] ? v->LoseLevel : MissionTemplate_G::GetDestLevel();
}
const char* Mission_Glissade::GetDestPerso() {
    const MissionVolumeAgent_G* v = GetMissionVolume();
    return !Won && v && v->LoseLevel[0] ? v->LosePerso : MissionTemplate_G::GetDestPerso();
}
const char* Mission_Glissade::GetDestStartBase() {
    const MissionVolumeAgent_G* v = GetMissionVolume();
    return !Won && v && v->LoseLevel[0] ? v->LoseStartBase : MissionTemplate_G::GetDestStartBase();
}

void Mission_Glissade::CleanMission() {
    MissionTemplate_G::CleanMission();
    if (Node_Z* guide = static_cast<Node_Z*>(GuideNode.GetPtr())) {
        guide->Hide(true);
        // UpdateGhost plays this effect on the guide each frame it runs, so it is killed here by
        // the same name and node.
        if (GameParticleMgr_G* fx = GameParticleMgr_G::Get()) fx->KillParticle(kGlissadeFx, guide, nullptr, -1);
    }
    if (InGamePlayer_G* hud = CourseMission::MainHud()) {
        hud->DrawTimer.SetOn(false);
        hud->DrawTimer.Refresh();
    }
}
