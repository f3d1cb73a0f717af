// The course missions in a fixture level: the chase's pre-loading lines, its wait for the
// cutscenes, its kill plane and gates, its restart of the pursuer after a death, its shut lines;
// the slide's reset after a lost life and its destinations, its timer item shown only once won, its
// guide ahead of the hero; the push-lift station's swap, camera and kept presses; the dream course's
// rafts; the dream course's failure on a lost life, its next cutscene and its way out of
// the pause menu; the raft ride without a spline or with an empty budget, its start actions, its
// failure cutscene, its ghost held back while the delayed success runs, its checkpoint (the
// rider's pose and the ghost, the camera put back) and its leash to the nearest raft; the raft's
// ghost and the slide's guide hold their turn near the end of their spline.
#include <gtest/gtest.h>

#include "Game/Characters/PlayerMove_G.h"

#include <cmath>
#include <string>
#include <vector>

#include "Engine/Agents/CameraAgent_Z.h"
#include "Engine/Agents/RtcAgent_Z.h"
#include "Engine/Anim/RtcPlayer_Z.h"
#include "Engine/Scene/Rtc_Z.h"
#include "Engine/Scene/Lod_Z.h"
#include "Engine/Scene/Spline_Z.h"
#include "Game/Camera/CameraGame_G.h"
#include "Game/Characters/Player_G.h"
#include "Game/Characters/V_Raft.h"
#include "Game/Characters/V_RaftMove.h"
#include "Game/Creatures/MoveStates_G.h"
#include "Game/Creatures/RaftRide_G.h"
#include "Game/Physics/IT_DYNBASE_G.h"
#include "Game/Physics/PhysicObj_G.h"
#include "Game/Creatures/CreaturesMove_G.h"
#include "Game/Framework/RtcScriptAgent_G.h"
#include "Game/Missions/Mission_Chase.h"
#include "Game/Items/IT_COLLECT_G.h"
#include "Game/Missions/Mission_Dream.h"
#include "Game/Missions/Mission_Glissade.h"
#include "Game/Missions/Mission_PushLift.h"
#include "Game/Missions/Mission_Raft.h"
#include "Game/Services/MissionDef_G.h"
#include "Tests/Support/AssertCapture.h"
#include "Tests/Support/LevelObjectsFixture.h"

namespace {
using Lines = std::vector<std::string>;

// A player's camera agent driving a real game camera (the agent's camera is its manipulator).
struct CourseRideCamera : CameraAgent_Z {
    static BaseObject_Z* New() { return new CourseRideCamera; }
    void Drive(CameraMove_G* cam) { CameraManipulator = Manipulator_ZHdl(cam->GetHandle()); }
};

// A game's cutscene agent counting its starts.
struct CourseChaseRtc : RtcAgent_Z {
    static BaseObject_Z* New() { return new CourseChaseRtc; }
    void Start(s32 viewport) override {
        (void)viewport;
        ++Starts;
    }
    s32 Starts = 0;
};

class CourseMissionLevel : public LevelObjectsTest {
protected:
    void RegisterMore(ClassManager_Z& c) override {
        LevelObjectsTest::RegisterMore(c);
        for (const char* name : {"INITPreLoadingRTC", "PreLoadingRTC", "StartStrip", "ResetGame"}) Console.AddCommand(name, &RecordRan, "");
        if (c.GetClassIndex(Name_Z("Spline_Z")) < 0) c.RegisterClass("Spline_Z", "Object_Z", Spline_Z::NewObject);
        if (c.GetClassIndex(Name_Z("Lod_Z")) < 0) c.RegisterClass("Lod_Z", "Object_Z", Lod_Z::NewObject);
        if (c.GetClassIndex(Name_Z("CameraMove_G")) < 0) c.RegisterClass("CameraMove_G", "Manipulator_Z", CameraMove_G::NewObject);
        c.RegisterClass("CourseRideCamera", "Agent_Z", CourseRideCamera::New);
        if (c.GetClassIndex(Name_Z("Rtc_Z")) < 0) c.RegisterClass("Rtc_Z", "ResourceObject_Z", &Rtc_Z::NewObject);
        c.RegisterClass("CourseChaseRtc", "Agent_Z", CourseChaseRtc::New);
    }
    // The game's cutscene agent of the slot, bound to the cutscene of the name.
    CourseChaseRtc* RtcInSlot(s32 slot, const char* name) {
        auto* a = static_cast<CourseChaseRtc*>(gData.ClassMgr->NewObject(Name_Z("CourseChaseRtc")).GetPtr());
        if (!a) return nullptr;
        a->SetRtc(Rtc_ZHdl(gData.ClassMgr->NewObject(Name_Z("Rtc_Z"), Name_Z(name))));
        if (Game->RtcAgents.GetSize() <= slot) Game->RtcAgents.SetSize(slot + 1, true);
        Game->RtcAgents[slot] = RtcAgent_ZHdl(a->GetHandle());
        return a;
    }
    // A game camera in the middle of a shot (another mode, no cut pending) behind the camera agent
    // of the game's slot.
    CameraMove_G* CameraInSlot(s32 slot) {
        auto* agent = static_cast<CourseRideCamera*>(gData.ClassMgr->NewObject(Name_Z("CourseRideCamera")).GetPtr());
        auto* cam = static_cast<CameraMove_G*>(gData.ClassMgr->NewObject(Name_Z("CameraMove_G")).GetPtr());
        if (!agent || !cam) return nullptr;
        agent->Drive(cam);
        if (Game->CameraAgents.GetSize() <= slot) Game->CameraAgents.SetSize(slot + 1, true);
        Game->CameraAgents[slot] = CameraAgent_ZHdl(agent->GetHandle());
        cam->Mode = CAM_CMD_CHASE_FOCUS, cam->Cut = false, cam->ShakeTime = 2.0f, cam->FarClip = 55.0f;
        return cam;
    }
    // Whether a game camera is as its reset leaves it: the game mode, a cut to its placement, no shake.
    static bool CameraReset(const CameraMove_G* cam) {
        return cam->Mode == CAM_CMD_GAME && cam->Cut && cam->ShakeTime < 0.0f && cam->FarClip == 10.0f;
    }
    // The chase's map: its volume (first cutscene CH_A), DEF_CheckPoint with two sons that name
    // cutscenes and one that does not, the KILL node at the origin facing +z, an INTER gate (its
    // cutscene CH_B) and the final end volume.
    MissionVolumeAgent_G* ChaseMap(const char* defLine = "RTC CH_B") {
        using E = LevelObjectEntry;
        Build({{"MISSION_CHASE1", nullptr, E::VOLUME, "RTC CH_A", "MissionVolumeAgent_G", Vec3f(0, 0, 0)},
               {"DEF_CheckPoint", "MISSION_CHASE1"},
               {"CP1", "DEF_CheckPoint", E::NODE, defLine},
               {"CP2", "DEF_CheckPoint", E::NODE, "RTC CH_C"},
               {"CP3", "DEF_CheckPoint"},
               {"KILL", "MISSION_CHASE1"},
               {"INTER", "MISSION_CHASE1", E::VOLUME, "RTC CH_B", "EndMissionVolumeAgent_G", Vec3f(0, 0, 10)},
               {"FINISH", "MISSION_CHASE1", E::VOLUME, nullptr, "EndMissionVolumeAgent_G", Vec3f(0, 0, 20)}});
        auto* v = AgentOn<MissionVolumeAgent_G>("MISSION_CHASE1");
        if (v) v->MissionType = MISSION_TYPE_CHASE, v->MissionDef = AddMission(MISSION_TYPE_CHASE);
        return v;
    }
    static bool Has(const Lines& lines, const std::string& line) {
        for (const std::string& l : lines)
            if (l == line) return true;
        return false;
    }
    // The cutscene of the n-th son of DEF_CheckPoint that names one, in the map's order.
    std::string SonRtc(s32 n) {
        s32 i = 0;
        for (Node_Z* son = Named("DEF_CheckPoint")->GetHeadSon(); son; son = son->GetNext()) {
            const char* rtc = son == Named("CP1") ? "CH_B" : (son == Named("CP2") ? "CH_C" : nullptr);
            if (rtc && i++ == n) return rtc;
        }
        return "";
    }
    // A raft ride whose spline PATH (under the volume) runs from a to b, its ghost GHOST below it.
    // More entries (start actions) and the volume's lines may follow.
    MissionVolumeAgent_G* RaftMap(const Vec3f& a, const Vec3f& b, const char* volumeClass = "MissionVolumeAgent_G",
                                  const std::vector<LevelObjectEntry>& more = {}, const char* lines = nullptr) {
        using E = LevelObjectEntry;
        std::vector<LevelObjectEntry> list = {{"MISSION_RAFT1", nullptr, E::VOLUME, lines, volumeClass}, {"PATH", "MISSION_RAFT1"}, {"GHOST", "PATH"}};
        list.insert(list.end(), more.begin(), more.end());
        Build(list);
        auto* v = AgentOn<MissionVolumeAgent_G>("MISSION_RAFT1");
        v->MissionType = MISSION_TYPE_RAFT, v->MissionDef = AddMission(MISSION_TYPE_RAFT);
        Spline_Z* spline = static_cast<Spline_Z*>(gData.ClassMgr->NewObject(Name_Z("Spline_Z")).GetPtr());
        Spline_Z::PointArray pts;
        pts.Add(a);
        pts.Add(b);
        spline->BuildSpline(pts);
        Named("PATH")->SetObject(spline);
        v->SplineNode = Node_ZHdl(Named("PATH")->GetHandle());
        v->Spline = BaseObject_ZHdl(spline->GetHandle());
        v->GhostDistance = 5.0f;
        return v;
    }
    CreaturesMove_G* Move(Player_G* p) { return p ? p->GetCreatureMove() : nullptr; }
    // A slide whose spline S_QIVPIPE (under the volume) runs on the diagonal from the origin to
    // (30, 0, 30) through its middle (two segments: its ratios are shares of its length, as the
    // nearest point's are), its guide F_QIVPIPE (a level of detail) beside it.
    MissionVolumeAgent_G* SlideMap(Spline_Z*& spline) {
        using E = LevelObjectEntry;
        Build({{"MISSION_GLISSADE1", nullptr, E::VOLUME, nullptr, "MissionVolumeAgent_G"},
               {"S_QIVPIPE", "MISSION_GLISSADE1"},
               {"F_QIVPIPE", "MISSION_GLISSADE1"}});
        auto* v = AgentOn<MissionVolumeAgent_G>("MISSION_GLISSADE1");
        if (!v) return nullptr;
        v->MissionType = MISSION_TYPE_GLISSADE, v->MissionDef = AddMission(MISSION_TYPE_GLISSADE);
        spline = static_cast<Spline_Z*>(gData.ClassMgr->NewObject(Name_Z("Spline_Z")).GetPtr());
        Spline_Z::PointArray pts;
        pts.Add(Vec3f(0, 0, 0));
        pts.Add(Vec3f(15, 0, 15));
        pts.Add(Vec3f(30, 0, 30));
        spline->BuildSpline(pts);
        Named("S_QIVPIPE")->SetObject(spline);
        Named("F_QIVPIPE")->SetObject(static_cast<Lod_Z*>(gData.ClassMgr->NewObject(Name_Z("Lod_Z")).GetPtr()));
        return v;
    }
};
}  // namespace

TEST_F(CourseMissionLevel, TheChasePreLoadsItsCutscenesAndWaitsForThemBeforeLaunchingTheFirst) {
    MissionVolumeAgent_G* v = ChaseMap();
    ASSERT_NE(v, nullptr);
    Player_G* p = MainPlayer(Vec3f(0, 0, 2));
    Mission_Chase chase;
    chase.SetMissionVolume(v);
    chase.SetUpMission(false);
    // "INITPreLoadingRTC" first, then one line a son with an "RTC" line, in the sons' order.
    ASSERT_EQ(Ran.size(), 3u);
    EXPECT_EQ(Ran[0], "INITPreLoadingRTC");
    EXPECT_EQ(Ran[1], std::string("PreLoadingRTC ") + SonRtc(0) + " LEVEL");
    EXPECT_EQ(Ran[2], std::string("PreLoadingRTC ") + SonRtc(1) + " LEVEL");
    EXPECT_EQ(chase.PreLoadCount, 2);
    // While the game has fewer cutscene agents, the hero is held and nothing is launched.
    ClearQueue();
    Move(p)->SetTotalSpeed(Vec3f(1, 0, 0));
    chase.Update(1.0f / 60.0f, false);
    EXPECT_EQ(chase.PreLoadCount, 2);
    EXPECT_FALSE(chase.ChaseRunning);
    EXPECT_FALSE(Has(Queued(), "KeepPreloadedRunningRTC CH_A LEVEL"));
    Game->SetRtcCount(2);
    chase.Update(1.0f / 60.0f, false);
    EXPECT_EQ(chase.PreLoadCount, -1);
    EXPECT_TRUE(chase.ChaseRunning);
    EXPECT_STREQ(chase.RunningRtc, "CH_A");
    EXPECT_STREQ(chase.PreviousRtc, "CH_A");
    EXPECT_TRUE(Has(Queued(), "KeepPreloadedRunningRTC CH_A LEVEL"));
    // A restart keeps the pre-loading done: no line, no wait.
    Ran.clear();
    chase.SetUpMission(true);
    EXPECT_TRUE(Ran.empty());
    EXPECT_EQ(chase.PreLoadCount, -1);
}

TEST_F(CourseMissionLevel, TheKillPlaneKillsAHeroBehindItButNotInsideOrJustOutOfAnEndVolume) {
    MissionVolumeAgent_G* v = ChaseMap();
    Player_G* p = MainPlayer(Vec3f(0, 0, -2));
    Mission_Chase chase;
    chase.SetMissionVolume(v);
    chase.SetUpMission(false);
    CreaturesMove_G* m = Move(p);
    ASSERT_NE(m, nullptr);
    auto* gate = AgentOn<EndMissionVolumeAgent_G>("INTER");
    // Inside an end volume the plane waits.
    chase.EnterEndMissionVolume(gate, Agent_ZHdl(p->GetHandle()));
    for (s32 i = 0; i < 60; ++i) chase.Update(1.0f / 60.0f, false);
    EXPECT_EQ(chase.PlaneKills, 0);
    // Out of it, 0.3 s more.
    chase.ExitEndMissionVolume(gate, Agent_ZHdl(p->GetHandle()));
    for (s32 i = 0; i < 17; ++i) chase.Update(1.0f / 60.0f, false);
    EXPECT_EQ(chase.PlaneKills, 0);
    for (s32 i = 0; i < 3; ++i) chase.Update(1.0f / 60.0f, false);
    EXPECT_GE(chase.PlaneKills, 1);
    EXPECT_EQ(m->ImpactType, CHASE_KILL_IMPACT);
    EXPECT_GT(m->ImpactVector.z, 0.9f);  // toward the kill node, ahead of the hero
    // The pending impact the creature states read, with the strength as the blow's damage: a kill.
    EXPECT_NE(m->EventFlags & CHASE_IMPACT_EVENT, 0u);
    if (auto* pm = dynamic_cast<PlayerMove_G*>(m)) EXPECT_EQ(pm->ImpactDamage, CHASE_KILL_IMPACT);
    else ADD_FAILURE() << "the hero's mover is a player mover";
    // The play-through tool is never killed.
    const s32 kills = chase.PlaneKills;
    Hud()->AutoCompletion.Activate(true);
    chase.Update(1.0f / 60.0f, false);
    EXPECT_EQ(chase.PlaneKills, kills);
    Hud()->AutoCompletion.Activate(false);
    // A hero ahead of the plane lives.
    Level.Put(m->FastNode, Vec3f(0, 0, 3));
    chase.Update(1.0f / 60.0f, false);
    EXPECT_EQ(chase.PlaneKills, kills);
}

TEST_F(CourseMissionLevel, BackThroughTheGateJustLeftKillsAtOnceAndLeavingAnInterGateStartsTheNextCutscene) {
    MissionVolumeAgent_G* v = ChaseMap();
    Player_G* p = MainPlayer(Vec3f(0, 0, 10));
    Mission_Chase chase;
    chase.SetMissionVolume(v);
    chase.SetUpMission(false);
    Game->SetRtcCount(2);
    chase.Update(1.0f / 60.0f, false);
    ClearQueue();
    auto* gate = AgentOn<EndMissionVolumeAgent_G>("INTER");
    chase.EnterEndMissionVolume(gate, Agent_ZHdl(p->GetHandle()));
    EXPECT_EQ(chase.GateKills, 0);
    EXPECT_EQ(chase.Won, 0);  // an INTER gate does not end the chase
    chase.ExitEndMissionVolume(gate, Agent_ZHdl(p->GetHandle()));
    EXPECT_EQ(Queued(), (Lines{"StartPreLoadedRTC CH_B LEVEL", "KeepPreloadedRunningRTC CH_B LEVEL"}));
    EXPECT_STREQ(chase.PreviousRtc, "CH_B");
    chase.EnterEndMissionVolume(gate, Agent_ZHdl(p->GetHandle()));
    EXPECT_EQ(chase.GateKills, 1);
    EXPECT_EQ(Move(p)->ImpactType, CHASE_KILL_IMPACT);
    // The death puts the kill node back and forgets the gate; its end asks for the restart.
    chase.DeathRTCWillStart();
    EXPECT_EQ(chase.LastGate, nullptr);
    EXPECT_TRUE(chase.DeathRtcStarted);
    chase.ChaseRunning = true;
    chase.DeathRTCWillEnd();
    EXPECT_TRUE(chase.RestartAfterDeath);
    chase.RtcShut(Name_Z("ANY"));
    EXPECT_FALSE(chase.RestartAfterDeath);
}

// A death during the chase restarts the running pursuer cutscene once the death's own cutscene is
// over: on the first frame no cutscene plays, or at the next cutscene's shut, whichever comes first;
// each time its agent starts again and "KeepPreloadedRunningRTC" is queued.
TEST_F(CourseMissionLevel, ADeathRestartsTheRunningCutsceneOnTheFirstFrameWithoutACutsceneOrAtTheNextShut) {
    MissionVolumeAgent_G* v = ChaseMap();
    MainPlayer(Vec3f(0, 0, 2));
    Mission_Chase chase;
    chase.SetMissionVolume(v);
    chase.SetUpMission(false);
    Game->SetRtcCount(2);
    CourseChaseRtc* pursuer = RtcInSlot(0, "CH_A");
    ASSERT_NE(pursuer, nullptr);
    chase.Update(1.0f / 60.0f, false);
    ASSERT_TRUE(chase.ChaseRunning);
    ASSERT_STREQ(chase.RunningRtc, "CH_A");
    const std::string keep = "KeepPreloadedRunningRTC CH_A LEVEL";
    struct NoCutsceneAfter {
        ~NoCutsceneAfter() { RtcScriptAgent_G::PlayingRtc = 0; }
    } after;
    // The death's cutscene plays: frames go by, nothing restarts.
    chase.DeathRTCWillStart();
    RtcScriptAgent_G::PlayingRtc = 1;
    chase.DeathRTCWillEnd();
    ASSERT_TRUE(chase.RestartAfterDeath);
    ClearQueue();
    for (s32 i = 0; i < 5; ++i) chase.Update(1.0f / 60.0f, false);
    EXPECT_EQ(pursuer->Starts, 0);
    EXPECT_FALSE(Has(Queued(), keep));
    EXPECT_TRUE(chase.RestartAfterDeath);
    // The first frame without one restarts the pursuer, once.
    RtcScriptAgent_G::PlayingRtc = 0;
    chase.Update(1.0f / 60.0f, false);
    EXPECT_EQ(pursuer->Starts, 1);
    EXPECT_TRUE(Has(Queued(), keep));
    EXPECT_FALSE(chase.RestartAfterDeath);
    ClearQueue();
    chase.Update(1.0f / 60.0f, false);
    EXPECT_EQ(pursuer->Starts, 1);
    EXPECT_FALSE(Has(Queued(), keep));
    // A second death whose cutscene is shut before any frame: the shut restarts it, and the frame
    // after does not again.
    chase.DeathRTCWillStart();
    RtcScriptAgent_G::PlayingRtc = 1;
    chase.DeathRTCWillEnd();
    ClearQueue();
    chase.RtcShut(Name_Z("DEATH"));
    EXPECT_EQ(pursuer->Starts, 2);
    EXPECT_TRUE(Has(Queued(), keep));
    RtcScriptAgent_G::PlayingRtc = 0;
    chase.Update(1.0f / 60.0f, false);
    EXPECT_EQ(pursuer->Starts, 2);
    // A shut without a death behind it restarts nothing.
    chase.RtcShut(Name_Z("OTHER"));
    EXPECT_EQ(pursuer->Starts, 2);
}

TEST_F(CourseMissionLevel, TheFinalEndVolumeWinsAndShutsThePreloadedCutscenesInOrderOnce) {
    MissionVolumeAgent_G* v = ChaseMap();
    Player_G* p = MainPlayer(Vec3f(0, 0, 20));
    Mission_Chase chase;
    chase.SetMissionVolume(v);
    chase.SetUpMission(false);
    ClearQueue();
    Hud()->Fades.clear();
    chase.EnterEndMissionVolume(AgentOn<EndMissionVolumeAgent_G>("FINISH"), Agent_ZHdl(p->GetHandle()));
    EXPECT_EQ(chase.Won, 1);
    ASSERT_FALSE(Hud()->Fades.empty());
    EXPECT_EQ(Hud()->Fades[0], "ToBlack 0.00");
    Lines shut;
    for (const std::string& l : Queued())
        if (l.rfind("Shut", 0) == 0) shut.push_back(l);
    EXPECT_EQ(shut, (Lines{"ShutPreloadedRTC CH_A LEVEL", std::string("ShutPreloadedRTC ") + SonRtc(0) + " LEVEL",
                           std::string("ShutPreloadedRTC ") + SonRtc(1) + " LEVEL", "ShutPreloadingRTC LEVEL"}));
    // The manager's clean-up after the success shuts nothing again.
    ClearQueue();
    chase.CleanMission();
    for (const std::string& l : Queued()) EXPECT_NE(l.rfind("Shut", 0), 0u) << l;
    // Auto-completion after 10 s.
    chase.RunningTime = 9.0f;
    EXPECT_EQ(chase.MissionForAutoCompletion(), nullptr);
    chase.RunningTime = 10.5f;
    EXPECT_EQ(chase.MissionForAutoCompletion(), chase.MissionDef);
}

// A won chase restarted (from its result dialog): the win's clean-up queued the shut of its
// cutscenes, which the console has not run yet. The restart loads nothing while the game still
// holds one of them, holding the hero with the kill plane back at its place; once they are gone it
// pre-loads them again (the count growing from the game's cutscenes then), and when they are in
// it launches the volume's pursuer as at the first set-up.
TEST_F(CourseMissionLevel, AWonChaseRestartedLoadsItsCutscenesAgainOnceTheShutIsThroughAndLaunchesItsPursuer) {
    MissionVolumeAgent_G* v = ChaseMap();
    ASSERT_NE(v, nullptr);
    ClassManager_Z& c = *gData.ClassMgr;
    if (c.GetClassIndex(Name_Z("Rtc_Z")) < 0) c.RegisterClass("Rtc_Z", "ResourceObject_Z", Rtc_Z::NewObject);
    if (c.GetClassIndex(Name_Z("RtcPlayer_Z")) < 0) c.RegisterClass("RtcPlayer_Z", "Manipulator_Z", RtcPlayer_Z::NewObject);
    if (c.GetClassIndex(Name_Z("RtcAgent_Z")) < 0) c.RegisterClass("RtcAgent_Z", "Agent_Z", RtcAgent_Z::NewObject);
    Player_G* p = MainPlayer(Vec3f(0, 0, 20));
    Mission_Chase chase;
    chase.SetMissionVolume(v);
    chase.SetUpMission(false);
    Game->SetRtcCount(2);
    chase.Update(1.0f / 60.0f, false);
    ASSERT_TRUE(chase.ChaseRunning);
    // The pursuer's cutscene moved the kill plane along; the hero wins at the end.
    Node_Z* kill = Named("KILL");
    kill->SetFromWorldTransRot(Vec3f(0, 0, 25), kill->GetRotInWorld());
    kill->Update();
    ASSERT_GT(kill->GetWorldTranslation().z, 24.0f);
    chase.EnterEndMissionVolume(AgentOn<EndMissionVolumeAgent_G>("FINISH"), Agent_ZHdl(p->GetHandle()));
    ASSERT_EQ(chase.Won, 1);
    // The shut still waits in the console: the game holds CH_B.
    auto* rtc = static_cast<Rtc_Z*>(c.NewObject(Name_Z("Rtc_Z"), Name_Z("CH_B")).GetPtr());
    auto* agent = static_cast<RtcAgent_Z*>(c.NewObject(Name_Z("RtcAgent_Z"), Name_Z("CH_B_AGENT")).GetPtr());
    agent->Init();
    agent->SetRtc(Rtc_ZHdl(rtc->GetHandle()));
    Game->RtcAgents.Add(RtcAgent_ZHdl(agent->GetHandle()));
    ASSERT_EQ(Game->GetRtcCount(), 3);
    Ran.clear();
    ClearQueue();
    chase.SetUpMission(true);
    EXPECT_TRUE(Ran.empty()) << "nothing is loaded while the game holds the cutscene";
    EXPECT_TRUE(chase.PreloadAgain);
    EXPECT_LT(std::fabs(kill->GetWorldTranslation().z), 1e-4f) << "the kill plane back at its place";
    Move(p)->SetTotalSpeed(Vec3f(1, 0, 0));
    chase.Update(1.0f / 60.0f, false);
    EXPECT_TRUE(Ran.empty());
    EXPECT_TRUE(chase.PreloadAgain);
    EXPECT_EQ(chase.PlaneKills, 0);
    // The shut is through: the slot is empty. The cutscenes are pre-loaded again.
    Game->RtcAgents[2] = RtcAgent_ZHdl();
    chase.Update(1.0f / 60.0f, false);
    EXPECT_FALSE(chase.PreloadAgain);
    ASSERT_EQ(Ran.size(), 3u);
    EXPECT_EQ(Ran[0], "INITPreLoadingRTC");
    EXPECT_EQ(chase.PreLoadCount, 2);
    EXPECT_EQ(chase.PreLoadBase, 3);
    EXPECT_FALSE(Has(Queued(), "KeepPreloadedRunningRTC CH_A LEVEL"));
    // Loaded after the game's three slots: the volume's pursuer is launched again.
    Game->SetRtcCount(5);
    chase.Update(1.0f / 60.0f, false);
    EXPECT_EQ(chase.PreLoadCount, -1);
    EXPECT_TRUE(chase.ChaseRunning);
    EXPECT_STREQ(chase.RunningRtc, "CH_A");
    EXPECT_TRUE(Has(Queued(), "KeepPreloadedRunningRTC CH_A LEVEL"));
    Game->RtcAgents.Flush();
}

TEST_F(CourseMissionLevel, ACutsceneWordThatIsNoLineWordIsReportedAndNotSent) {
    MissionVolumeAgent_G* v = ChaseMap("RTC CH-X");
    MainPlayer();
    AssertCapture reports;
    Mission_Chase chase;
    chase.SetMissionVolume(v);
    chase.SetUpMission(false);
    EXPECT_EQ(chase.PreLoadCount, 1);
    EXPECT_FALSE(Has(Ran, "PreLoadingRTC CH-X LEVEL"));
    EXPECT_EQ(reports.records.size(), 1u);
}

TEST_F(CourseMissionLevel, ALostLifeOnTheSlideResetsTheGameOnlyFromTheStoryInTheLoseLevel) {
    using E = LevelObjectEntry;
    Build({{"MISSION_GLISSADE1", nullptr, E::VOLUME, nullptr, "MissionVolumeAgent_G"}});
    auto* v = AgentOn<MissionVolumeAgent_G>("MISSION_GLISSADE1");
    v->MissionType = MISSION_TYPE_GLISSADE, v->MissionDef = AddMission(MISSION_TYPE_GLISSADE);
    std::snprintf(v->LoseLevel, sizeof v->LoseLevel, "LEVEL");
    std::snprintf(v->LosePerso, sizeof v->LosePerso, "P_KAVO");
    std::snprintf(v->LoseStartBase, sizeof v->LoseStartBase, "TOP");
    MainPlayer();
    Mission_Glissade slide;
    slide.SetMissionVolume(v);
    slide.SetUpMission(false);
    struct Case {
        LAUNCHER from;
        Lines queued;
    } cases[] = {{LAUNCHER_STORY, {"ResetGame 1", "StartFadeFromBlack"}}, {LAUNCHER_MINIGAME_MENU, {}}};
    for (const Case& c : cases) {
        Launch(c.from);
        ClearQueue();
        slide.PlayerLifeDecreased();
        EXPECT_EQ(Queued(), c.queued) << c.from;
    }
    Launch(LAUNCHER_STORY);
    // Before a win the lose triple is the destination.
    EXPECT_STREQ(slide.GetDestLevel(), "LEVEL");
    EXPECT_STREQ(slide.GetDestPerso(), "P_KAVO");
    EXPECT_STREQ(slide.GetDestStartBase(), "TOP");
    slide.Won = 1;
    EXPECT_STREQ(slide.GetDestStartBase(), "");
    // Without a spline no guide runs.
    slide.Update(1.0f / 60.0f, false);
    EXPECT_EQ(slide.GuideEffects, 0);
}

// The timer race is offered only on a won slide: its "IT_TIMER" item is hidden with its sons at the
// set-up of a slide not won, and shown (its sons left as they are) at the set-up of a won one.
TEST_F(CourseMissionLevel, TheSlidesTimerItemIsHiddenUntilTheSlideIsWon) {
    using E = LevelObjectEntry;
    Build({{"MISSION_GLISSADE1", nullptr, E::VOLUME, nullptr, "MissionVolumeAgent_G"},
           {"IT_TIMER", nullptr, E::NODE, nullptr, nullptr, Vec3f(0, 2, 5)},
           {"TIMER_HALO", "IT_TIMER"}});
    auto* v = AgentOn<MissionVolumeAgent_G>("MISSION_GLISSADE1");
    ASSERT_NE(v, nullptr);
    MissionDef_G* def = AddMission(MISSION_TYPE_GLISSADE);
    ASSERT_NE(def, nullptr);
    v->MissionType = MISSION_TYPE_GLISSADE, v->MissionDef = def;
    MainPlayer();
    Node_Z* timer = Named("IT_TIMER");
    Node_Z* halo = Named("TIMER_HALO");
    Mission_Glissade slide;
    slide.SetMissionVolume(v);
    slide.SetUpMission(false);
    ASSERT_EQ(slide.TimerNode.GetPtr(), timer);
    EXPECT_NE(timer->GetFlag() & NODE_HIDDEN, 0u);
    EXPECT_NE(halo->GetFlag() & NODE_HIDDEN, 0u);
    EXPECT_FALSE(slide.TimerRunning);
    def->SetWon(true, true);
    slide.SetUpMission(true);
    EXPECT_EQ(timer->GetFlag() & NODE_HIDDEN, 0u);
    EXPECT_NE(halo->GetFlag() & NODE_HIDDEN, 0u);
    // Lost again (a new record state): hidden again at the next set-up.
    def->SetWon(false, true);
    slide.SetUpMission(true);
    EXPECT_NE(timer->GetFlag() & NODE_HIDDEN, 0u);
}

TEST_F(CourseMissionLevel, TheDreamFailsOnALostLifeFromTheStoryOnlyAndNamesItsNextCutsceneInADreamLevel) {
    using E = LevelObjectEntry;
    Build({{"MISSION_DREAM1", nullptr, E::VOLUME, "RTCDREAMWIN DW_A DW_B\nRTCDREAMLOSE DL_A", "MissionVolumeAgent_G"},
           {"GOAL", "MISSION_DREAM1", E::VOLUME, nullptr, "EndMissionVolumeAgent_G", Vec3f(0, 0, 8)}});
    auto* v = AgentOn<MissionVolumeAgent_G>("MISSION_DREAM1");
    v->MissionType = MISSION_TYPE_DREAM, v->MissionDef = AddMission(MISSION_TYPE_DREAM);
    std::snprintf(v->DestLevel, sizeof v->DestLevel, "HUB");
    MainPlayer();
    Mission_Dream dream;
    dream.SetMissionVolume(v);
    dream.SetUpMission(false);
    Launch(LAUNCHER_MINIGAME_MENU);
    dream.PlayerLifeDecreased();
    EXPECT_FALSE(dream.Failed);
    Launch(LAUNCHER_STORY);
    dream.PlayerLifeDecreased();
    EXPECT_TRUE(dream.Failed);
    // Not a dream level: no next cutscene.
    LevelAgent()->LaunchRtc[0] = 0;
    dream.CleanMission();
    EXPECT_STREQ(LevelAgent()->LaunchRtc, "");
    static_cast<LevelData_G*>(Scripts->GetCurrentLevelData())->LevelName.StrCpy("DREAM_1");
    dream.CleanMission();
    EXPECT_STREQ(LevelAgent()->LaunchRtc, "DL_A");
    dream.Failed = false;
    dream.Ended = true;
    dream.CleanMission();
    EXPECT_STREQ(LevelAgent()->LaunchRtc, "DW_A");
    // The smell target is the goal; the pause menu leaves to the destination.
    Vec3f goal;
    ASSERT_TRUE(dream.GetMissionSmelloObjectif(goal));
    EXPECT_NEAR(goal.z, 8.0f, 1e-4f);
    char level[32], character[32], start[32];
    ASSERT_TRUE(dream.CanQuitMissionFromMenuPause(level, character, start, 32));
    EXPECT_STREQ(level, "HUB");
    v->DestLevel[0] = 0;
    EXPECT_FALSE(dream.CanQuitMissionFromMenuPause(level, character, start, 32));
}

TEST_F(CourseMissionLevel, ARaftRideWithoutASplineRunsNoGhostAndReadsItsLines) {
    using E = LevelObjectEntry;
    Build({{"MISSION_RAFT1", nullptr, E::VOLUME, "DISTANCEKILLEDFROMRAFT 4\nRTCFAIL A_FAILURE_CUTSCENE_NAME_LONGER_THAN_32", "MissionVolumeAgent_G"}});
    auto* v = AgentOn<MissionVolumeAgent_G>("MISSION_RAFT1");
    v->MissionType = MISSION_TYPE_RAFT, v->MissionDef = AddMission(MISSION_TYPE_RAFT);
    MainPlayer();
    AssertCapture reports;
    Mission_Raft raft;
    raft.SetMissionVolume(v);
    raft.Create();
    raft.SetUpMission(false);
    EXPECT_FALSE(raft.GhostEnabled);
    EXPECT_FLOAT_EQ(raft.LeashDistance, 4.0f);
    EXPECT_EQ(std::string(raft.FailureRtc), std::string("A_FAILURE_CUTSCENE_NAME_LONGER_").substr(0, 31));
    EXPECT_FALSE(reports.records.empty());
    EXPECT_TRUE(raft.DelayedSuccess());
    EXPECT_FALSE(raft.ContinueWhenFailureAvailable());
    raft.Update(1.0f / 60.0f, false);
    EXPECT_FALSE(raft.GhostFailureRaised);
}

TEST_F(CourseMissionLevel, TheGhostRunsAlongTheSplineAndFailsTheRideOnceWhenTheHeroFallsBehind) {
    MissionVolumeAgent_G* v = RaftMap(Vec3f(0, 0, 0), Vec3f(0, 0, 40));
    MainPlayer(Vec3f(0, 0, 0));
    Mission_Raft raft;
    raft.SetMissionVolume(v);
    raft.Create();
    raft.SetUpMission(false);
    ASSERT_TRUE(raft.GhostEnabled);
    ASSERT_EQ(raft.GhostNode.GetPtr(), Named("GHOST"));
    // The hero stays at the start: the ghost gains on him until it is beyond the ghost distance.
    s32 frames = 0;
    while (!raft.GhostFailureRaised && frames < 600) {
        raft.Update(1.0f / 60.0f, false);
        ++frames;
    }
    ASSERT_TRUE(raft.GhostFailureRaised);
    EXPECT_GT(raft.GhostDistance, v->GetGhostDistance());
    EXPECT_GT(Named("GHOST")->GetWorldTranslation().z, 0.0f);
    EXPECT_LE(raft.GhostProgress, 1.0f);
    // Past the end of the spline the ghost stays on its end.
    for (s32 i = 0; i < 600; ++i) raft.Update(1.0f / 60.0f, false);
    EXPECT_FLOAT_EQ(raft.GhostProgress, 1.0f);
    EXPECT_NEAR(Named("GHOST")->GetWorldTranslation().z, 40.0f, 1e-3f);
    // A checkpoint keeps the ghost's state; a return to it restores it.
    raft.GhostTime = 3.0f, raft.GhostOffset = 0.1f, raft.GhostProgress = 0.2f;
    raft.PlayerEnterCheckPoint(static_cast<Creatures_G*>(Scripts->GetMainPlayer(0)), nullptr);
    raft.GhostTime = 9.0f, raft.GhostOffset = 0.5f;
    EXPECT_TRUE(raft.CancelCheckPoint(nullptr));
    EXPECT_FALSE(raft.GhostFailureRaised);  // a new set-up
    EXPECT_NEAR(raft.GhostTime, 3.0f, 1e-4f);
    EXPECT_NEAR(raft.GhostOffset, 0.1f, 0.01f);
}

namespace {
// A raft volume whose time budget is nothing (a total time of 0 at the top difficulty).
struct NoTimeRaftVolume : MissionVolumeAgent_G {
    static BaseObject_Z* New() { return new NoTimeRaftVolume; }
    f32 GetTotalTime() override { return 0.0f; }
};
}  // namespace

TEST_F(CourseMissionLevel, ARideWithNoTimeBudgetRunsNoGhostWithOneReport) {
    if (gData.ClassMgr->GetClassIndex(Name_Z("NoTimeRaftVolume")) < 0)
        gData.ClassMgr->RegisterClass("NoTimeRaftVolume", "MissionVolumeAgent_G", NoTimeRaftVolume::New);
    MissionVolumeAgent_G* v = RaftMap(Vec3f(0, 0, 0), Vec3f(0, 0, 40), "NoTimeRaftVolume");
    ASSERT_NE(dynamic_cast<NoTimeRaftVolume*>(v), nullptr);
    MainPlayer(Vec3f(0, 0, 0));
    AssertCapture reports;
    Mission_Raft raft;
    raft.SetMissionVolume(v);
    raft.Create();
    raft.SetUpMission(false);
    ASSERT_EQ(raft.GetEditedTotalTime(), 0.0f);
    EXPECT_FALSE(raft.GhostEnabled);
    EXPECT_EQ(reports.records.size(), 1u);
    const Vec3f before = Named("GHOST")->GetWorldTranslation();
    for (s32 i = 0; i < 10; ++i) raft.Update(1.0f / 60.0f, false);
    EXPECT_FALSE(raft.GhostFailureRaised);
    // The ghost stays where it stood: never moved to 0/0.
    const Vec3f at = Named("GHOST")->GetWorldTranslation();
    EXPECT_TRUE(at.x == at.x && at.y == at.y && at.z == at.z);
    EXPECT_EQ(at, before);
}

TEST_F(CourseMissionLevel, ASplineOfNoLengthRunsNoGhostWithOneReport) {
    MissionVolumeAgent_G* v = RaftMap(Vec3f(0, 0, 5), Vec3f(0, 0, 5));
    MainPlayer();
    AssertCapture reports;
    Mission_Raft raft;
    raft.SetMissionVolume(v);
    raft.Create();
    raft.SetUpMission(false);
    EXPECT_FALSE(raft.GhostEnabled);
    EXPECT_EQ(reports.records.size(), 1u);
    for (s32 i = 0; i < 10; ++i) raft.Update(1.0f / 60.0f, false);
    EXPECT_FALSE(raft.GhostFailureRaised);
    const Vec3f at = Named("GHOST")->GetWorldTranslation();
    EXPECT_TRUE(at.x == at.x && at.z == at.z);  // never placed at NaN
}

// Start actions: sons of the volume named STARTACTION, each at its place along the spline; at most
// 64 count, the later ones are left out.
TEST_F(CourseMissionLevel, AtMostSixtyFourStartActionsCountEachAtItsPlaceAlongTheSpline) {
    std::vector<LevelObjectEntry> actions;
    for (s32 i = 0; i < 70; ++i) actions.push_back({"STARTACTION", "MISSION_RAFT1", LevelObjectEntry::NODE, nullptr, nullptr, Vec3f(1, 0, 0.5f * f32(i))});
    MissionVolumeAgent_G* v = RaftMap(Vec3f(0, 0, 0), Vec3f(0, 0, 40), "MissionVolumeAgent_G", actions);
    MainPlayer(Vec3f(0, 0, 0));
    Mission_Raft raft;
    raft.SetMissionVolume(v);
    raft.Create();
    raft.SetUpMission(false);
    ASSERT_EQ(raft.StartActionCount, RAFT_MAX_START_ACTIONS);
    // The volume's first 64 sons of that name, in their order, each at the ratio of the spline's
    // point nearest it (its z over the spline's 40 m); the six after them left out.
    s32 i = 0;
    for (Node_Z* son = Named("MISSION_RAFT1")->GetHeadSon(); son; son = son->GetNext()) {
        if (son->GetName() != Name_Z("STARTACTION")) continue;
        if (i < RAFT_MAX_START_ACTIONS) {
            EXPECT_EQ(raft.StartActions[i].Node.GetPtr(), son) << i;
            EXPECT_NEAR(raft.StartActions[i].Ratio, son->GetWorldTranslation().z / 40.0f, 0.005f) << i;
        }
        ++i;
    }
    EXPECT_EQ(i, 70);
}

// The ghost's failure with a failure cutscene: "StartStrip" and the cutscene, once; its end
// ("ResetGame 1") sets the ride up again, which may fail once more.
TEST_F(CourseMissionLevel, TheGhostFailurePlaysTheFailureCutsceneOnceAndItsEndSetsTheRideUpAgain) {
    MissionVolumeAgent_G* v = RaftMap(Vec3f(0, 0, 0), Vec3f(0, 0, 40), "MissionVolumeAgent_G", {}, "RTCFAIL RAFTLOST");
    MainPlayer(Vec3f(0, 0, 0));
    Mission_Raft raft;
    raft.SetMissionVolume(v);
    raft.Create();
    raft.SetUpMission(false);
    ASSERT_STREQ(raft.FailureRtc, "RAFTLOST");
    Ran.clear();
    for (s32 frames = 0; !raft.GhostFailureRaised && frames < 600; ++frames) raft.Update(1.0f / 60.0f, false);
    ASSERT_TRUE(raft.GhostFailureRaised);
    EXPECT_TRUE(raft.FailureRtcPlaying);
    EXPECT_TRUE(Has(Ran, "StartStrip"));
    EXPECT_FALSE(Has(Ran, "ResetGame 1"));
    // Raised once: the ghost still away, nothing more.
    const size_t ran = Ran.size();
    for (s32 i = 0; i < 60; ++i) raft.Update(1.0f / 60.0f, false);
    EXPECT_EQ(Ran.size(), ran);
    // The cutscene's end: the game reset, a new set-up.
    raft.RtcShut(Name_Z("RAFTLOST"));
    EXPECT_TRUE(Has(Ran, "ResetGame 1"));
    EXPECT_FALSE(raft.GhostFailureRaised);
    EXPECT_FALSE(raft.FailureRtcPlaying);
    EXPECT_NEAR(raft.GhostTime, 0.0f, 1e-6f);
}

// While the delayed success runs the ghost fails nothing, however far it draws away.
TEST_F(CourseMissionLevel, WhileTheDelayedSuccessRunsTheGhostFailsNothing) {
    MissionVolumeAgent_G* v = RaftMap(Vec3f(0, 0, 0), Vec3f(0, 0, 40));
    MainPlayer(Vec3f(0, 0, 0));
    Mission_Raft raft;
    raft.SetMissionVolume(v);
    raft.Create();
    raft.SetUpMission(false);
    EXPECT_FLOAT_EQ(raft.LeashDistance, -1.0f);  // no "DISTANCEKILLEDFROMRAFT" line: no leash
    raft.DelayedSuccessPending = 1;
    for (s32 i = 0; i < 900; ++i) raft.Update(1.0f / 60.0f, false);
    EXPECT_GT(raft.GhostDistance, v->GetGhostDistance());
    EXPECT_FALSE(raft.GhostFailureRaised);
}

// The ghost runs on its schedule, ghost time over the edited total time, while the hero is beyond
// its lead; a hero ahead of it within the lead draws it on: 3.0, and 6.0 while the delayed success
// runs (a hero 4 ahead is beyond the first and within the second).
TEST_F(CourseMissionLevel, TheGhostKeepsItsScheduleAndItsLeadIsSixWhileTheDelayedSuccessRuns) {
    MissionVolumeAgent_G* v = RaftMap(Vec3f(0, 0, 0), Vec3f(0, 0, 40));
    v->TotalTime = 20.0f;
    Player_G* player = MainPlayer(Vec3f(0, 0, 0));
    CreaturesMove_G* hero = Move(player);
    ASSERT_NE(hero, nullptr);
    Mission_Raft raft;
    raft.SetMissionVolume(v);
    raft.Create();
    raft.SetUpMission(false);
    const f32 budget = raft.GetEditedTotalTime();
    ASSERT_GT(budget, 19.0f);
    const Spline_Z* spline = dynamic_cast<const Spline_Z*>(v->Spline.GetPtr());
    ASSERT_NE(spline, nullptr);
    const f32 length = raft.TrackLength, dt = 1.0f / 60.0f;
    ASSERT_NEAR(length, 40.0f, 0.5f);
    // The hero stands `ahead` along the track in front of where the ghost's next step puts it.
    auto Step = [&](f32 ahead) {
        Vec3f g(0, 0, 0);
        spline->GetValueOnTrack(v->SplineNode, (raft.GhostTime + dt) / budget + raft.GhostOffset, g);
        hero->SetMyPos(g + Vec3f(0, 0, ahead), true, true, true);
        raft.UpdateGhost(dt);
    };
    // Far ahead: the schedule alone.
    raft.GhostTime = 5.0f, raft.GhostOffset = 0.0f;
    for (s32 i = 0; i < 30; ++i) Step(10.0f);
    EXPECT_NEAR(raft.GhostTime, 5.5f, 1e-4f);
    EXPECT_FLOAT_EQ(raft.GhostOffset, 0.0f);
    EXPECT_NEAR(raft.GhostProgress, raft.GhostTime / budget, 1e-6f);
    // 4 ahead: beyond the lead of 3, nothing changes.
    Step(4.0f);
    EXPECT_FLOAT_EQ(raft.GhostOffset, 0.0f);
    // The same while the delayed success runs: within the lead of 6, the ghost gains
    // step x (6 - 4), the step 3 dt over the spline's length.
    raft.DelayedSuccessPending = 1;
    Step(4.0f);
    EXPECT_NEAR(raft.GhostOffset, 3.0f * dt / length * 2.0f, 1e-5f);
    EXPECT_NEAR(raft.GhostProgress, raft.GhostTime / budget + raft.GhostOffset, 1e-6f);
}

// Without a "KILL" node the plane kills nobody and nothing fails; the node is looked for again each
// frame, so one that comes later (a pursuer's cutscene bringing it) is taken at once.
TEST_F(CourseMissionLevel, AMissingKillNodeIsLookedForEachFrameAndTakenOnceItIsThere) {
    using E = LevelObjectEntry;
    Build({{"MISSION_CHASE1", nullptr, E::VOLUME, "RTC CH_A", "MissionVolumeAgent_G", Vec3f(0, 0, 0)},
           {"FINISH", "MISSION_CHASE1", E::VOLUME, nullptr, "EndMissionVolumeAgent_G", Vec3f(0, 0, 20)}});
    auto* v = AgentOn<MissionVolumeAgent_G>("MISSION_CHASE1");
    ASSERT_NE(v, nullptr);
    v->MissionType = MISSION_TYPE_CHASE, v->MissionDef = AddMission(MISSION_TYPE_CHASE);
    MainPlayer(Vec3f(0, 0, -2));
    Mission_Chase chase;
    chase.SetMissionVolume(v);
    chase.SetUpMission(false);
    for (s32 i = 0; i < 30; ++i) chase.Update(1.0f / 60.0f, false);
    EXPECT_EQ(chase.KillNode, nullptr);
    EXPECT_EQ(chase.PlaneKills, 0);
    // The node comes: at the origin facing +z, the hero 2 m behind it.
    Build({{"KILL", "MISSION_CHASE1"}});
    chase.Update(1.0f / 60.0f, false);
    EXPECT_EQ(chase.KillNode, Named("KILL"));
    EXPECT_GE(chase.PlaneKills, 1);
}

namespace {
// A raft ride with a leash. The rafts are raft agents on nodes of their own, with raft bodies,
// listed as the game lists the rafts it runs. The set-up puts the rider on the nearest raft; each
// case then puts him at the origin (off the raft) and runs one frame of the rule.
class CourseRaftLeash : public CourseMissionLevel {
protected:
    void RegisterMore(ClassManager_Z& c) override {
        CourseMissionLevel::RegisterMore(c);
        if (c.GetClassIndex(Name_Z("PhysicObj_G")) < 0) c.RegisterClass("PhysicObj_G", "LodMove_Z", PhysicObj_G::NewObject);
        if (c.GetClassIndex(Name_Z("V_RaftMove")) < 0) c.RegisterClass("V_RaftMove", "PhysicObj_G", V_RaftMove::NewObject);
        if (c.GetClassIndex(Name_Z("IT_DYNBASE_G")) < 0) c.RegisterClass("IT_DYNBASE_G", "BaseAgent_G", IT_DYNBASE_G::NewObject);
        if (c.GetClassIndex(Name_Z("V_RAFT")) < 0) c.RegisterClass("V_RAFT", "IT_DYNBASE_G", V_RAFT::NewObject);
    }
    void SetUp() override {
        SavedRides = gRaftRides;
        V_RAFT::FreeInstances();
        CourseMissionLevel::SetUp();
    }
    void TearDown() override {
        V_RAFT::FreeInstances();
        CourseMissionLevel::TearDown();
        V_RAFT::FreeInstances();
        gRaftRides = SavedRides;
    }
    // A raft at that place, in the game's raft list.
    V_RAFT* Raft(const std::string& name, const Vec3f& at) {
        Build({{name.c_str(), nullptr, LevelObjectEntry::NODE, nullptr, "V_RAFT", at}});
        V_RAFT* raft = AgentOn<V_RAFT>(name);
        if (!raft) return nullptr;
        raft->SetObjectMove(gData.ClassMgr->NewObject(Name_Z("V_RaftMove")));
        Node_ZHdl node(Named(name)->GetHandle());
        raft->UseNode(node);
        V_RAFT::instances.Add(raft);
        return raft;
    }
    // A ride's volume (no spline: the leash alone) with those lines.
    MissionVolumeAgent_G* RideVolume(const std::string& name, const char* lines, s32 number) {
        Build({{name.c_str(), nullptr, LevelObjectEntry::VOLUME, lines, "MissionVolumeAgent_G"}});
        auto* v = AgentOn<MissionVolumeAgent_G>(name);
        if (v) v->MissionType = MISSION_TYPE_RAFT, v->MissionDef = AddMission(MISSION_TYPE_RAFT, number);
        return v;
    }
    RaftRideList_G SavedRides;
};
}  // namespace

// The leash compares the squared distance to the nearest raft with its value, and never pulls
// within a squared distance of 2.0: with the line at 0 it fires as soon as the squared distance
// exceeds 2.0; at 4 only beyond 4; a rider in a raft state, a ride without the line, or a level
// without rafts is never pulled; the nearest of several rafts counts.
TEST_F(CourseRaftLeash, FiresBeyondTheSquaredThresholdOfTheNearestRaftOutsideTheRaftStates) {
    struct Case {
        const char* what;
        f32 leash;  // the line's value; -1: no line
        std::vector<Vec3f> rafts;
        MOVE_STATES state;
        bool fires;
    };
    const Case cases[] = {
        {"line 0, squared 1.81: within the least distance", 0.0f, {Vec3f(1, 0, 0.9f)}, INIT, false},
        {"line 0, squared 2.0 exactly: not above it", 0.0f, {Vec3f(1, 0, 1)}, INIT, false},
        {"line 0, squared 2.21: above 2.0", 0.0f, {Vec3f(1, 0, 1.1f)}, INIT, true},
        {"line 0, squared 2.1025 with height", 0.0f, {Vec3f(0, 1, 1.05f)}, INIT, true},
        {"line 4, squared 3.25: above 2.0, not above 4", 4.0f, {Vec3f(1, 0, 1.5f)}, INIT, false},
        {"line 4, squared 4.0 exactly", 4.0f, {Vec3f(2, 0, 0)}, INIT, false},
        {"line 4, squared 4.25", 4.0f, {Vec3f(2, 0, 0.5f)}, INIT, true},
        {"line 0, far, state RAFT", 0.0f, {Vec3f(3, 0, 0)}, RAFT, false},
        {"line 0, far, state RAFT_FRAPPE", 0.0f, {Vec3f(3, 0, 0)}, RAFT_FRAPPE, false},
        {"line 0, far, state RAFTEXITJUMP", 0.0f, {Vec3f(3, 0, 0)}, RAFTEXITJUMP, false},
        {"line 0, far, state RAFTEXITDOUBLEJUMP", 0.0f, {Vec3f(3, 0, 0)}, RAFTEXITDOUBLEJUMP, false},
        {"no line, far", -1.0f, {Vec3f(10, 0, 0)}, INIT, false},
        {"line 0, no raft at all", 0.0f, {}, INIT, false},
        {"line 0, the near of two rafts counts", 0.0f, {Vec3f(10, 0, 0), Vec3f(1, 0, 0)}, INIT, false},
        {"line 0, both of two rafts far", 0.0f, {Vec3f(10, 0, 0), Vec3f(0, 0, -3)}, INIT, true},
    };
    MissionVolumeAgent_G* atZero = RideVolume("MISSION_RAFT1", "DISTANCEKILLEDFROMRAFT 0", 1);
    MissionVolumeAgent_G* atFour = RideVolume("MISSION_RAFT2", "DISTANCEKILLEDFROMRAFT 4", 2);
    MissionVolumeAgent_G* none = RideVolume("MISSION_RAFT3", nullptr, 3);
    ASSERT_TRUE(atZero && atFour && none);
    CreaturesMove_G* rider = Move(MainPlayer(Vec3f(0, 0, 0)));
    ASSERT_NE(rider, nullptr);
    s32 n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Only this case's rafts are listed.
        V_RAFT::instances.SetSize(0, false);
        s32 index = 0;
        for (const Vec3f& at : c.rafts) ASSERT_NE(Raft("RAFT" + std::to_string(n) + "_" + std::to_string(index++), at), nullptr);
        ++n;
        ASSERT_EQ(V_RAFT::instances.GetSize(), c.rafts.size());
        rider->SetCurrentState(INIT);
        Mission_Raft raft;
        raft.SetMissionVolume(c.leash < 0.0f ? none : (c.leash > 0.0f ? atFour : atZero));
        raft.Create();
        raft.SetUpMission(false);
        ASSERT_FLOAT_EQ(raft.LeashDistance, c.leash);
        // The set-up has put the rider on the nearest raft; he steps off to the origin.
        if (!c.rafts.empty()) {
            Vec3f nearest = c.rafts[0];
            for (const Vec3f& at : c.rafts)
                if (at.GetNorm2() < nearest.GetNorm2()) nearest = at;
            EXPECT_NEAR((rider->GetPos(0) - nearest).GetNorm2(), 0.0f, 1e-6f);
        }
        rider->SetMyPos(Vec3f(0, 0, 0), true, true, true);
        ASSERT_NEAR(rider->GetPos(0).GetNorm2(), 0.0f, 1e-12f);
        rider->SetCurrentState(c.state);
        Ran.clear();
        raft.Update(1.0f / 60.0f, false);
        EXPECT_EQ(raft.LeashResets, c.fires ? 1 : 0);
        EXPECT_EQ(Has(Ran, "ResetGame 1"), c.fires);
        // A send-back is a fresh first set-up: the leash is read again.
        EXPECT_FLOAT_EQ(raft.LeashDistance, c.leash);
    }
}

// The dream course with "FORCEONNEARESTRAFT" puts the hero on the nearest raft at its set-up and
// after each death (and without the line leaves him where he is); its restart sets every raft
// back (a sunk raft shown again at its full resistance) and the collectables the save does not keep
// before the template's restart is queued.
TEST_F(CourseRaftLeash, TheDreamPutsTheHeroOnTheNearestRaftAtItsSetUpAndOnDeathAndItsRestartResetsTheRafts) {
    using E = LevelObjectEntry;
    Build({{"MISSION_DREAM1", nullptr, E::VOLUME, "FORCEONNEARESTRAFT", "MissionVolumeAgent_G"},
           {"MISSION_DREAM2", nullptr, E::VOLUME, nullptr, "MissionVolumeAgent_G"}});
    auto* onRaft = AgentOn<MissionVolumeAgent_G>("MISSION_DREAM1");
    auto* plain = AgentOn<MissionVolumeAgent_G>("MISSION_DREAM2");
    ASSERT_TRUE(onRaft && plain);
    onRaft->MissionType = plain->MissionType = MISSION_TYPE_DREAM;
    onRaft->MissionDef = AddMission(MISSION_TYPE_DREAM, 1);
    plain->MissionDef = AddMission(MISSION_TYPE_DREAM, 2);
    V_RAFT* far = Raft("RAFT_FAR", Vec3f(9, 0, 0));
    V_RAFT* near = Raft("RAFT_NEAR", Vec3f(0, 0, 3));
    ASSERT_TRUE(far && near);
    Player_G* player = MainPlayer(Vec3f(0, 0, 0));
    CreaturesMove_G* rider = Move(player);
    ASSERT_NE(rider, nullptr);
    auto OnNearRaft = [&] { return (rider->GetPos(0) - near->GetRaftMove()->GetPos(0)).GetNorm2() < 1e-6f; };
    // Without the line: where he stands.
    {
        Mission_Dream dream;
        dream.SetMissionVolume(plain);
        dream.SetUpMission(false);
        EXPECT_NEAR(rider->GetPos(0).GetNorm2(), 0.0f, 1e-6f);
        bool remove = true, restart = true;
        dream.PlayerDied(static_cast<Creatures_G*>(player), remove, restart);
        EXPECT_NEAR(rider->GetPos(0).GetNorm2(), 0.0f, 1e-6f);
        EXPECT_FALSE(remove);
        EXPECT_FALSE(restart);
    }
    Mission_Dream dream;
    dream.SetMissionVolume(onRaft);
    dream.SetUpMission(false);
    EXPECT_TRUE(OnNearRaft());
    ASSERT_TRUE(near->GetRaftMove()->IsControlledByPlayer(rider));
    // Drowned away from it: the death took him off the raft (no driver any more).
    rider->SetMyPos(Vec3f(-4, 0, -4), true, true, true);
    near->GetRaftMove()->Driver = CreaturesMove_GHdl();
    rider->CurrentRaft = ObjectMove_ZHdl();
    ASSERT_FALSE(OnNearRaft());
    bool remove = true, restart = true;
    dream.PlayerDied(static_cast<Creatures_G*>(player), remove, restart);
    EXPECT_TRUE(OnNearRaft());
    EXPECT_FALSE(remove);
    EXPECT_FALSE(restart);
    // Both rafts sunk and worn, a saved and an unsaved collectable taken; the restart sets the rafts
    // and the unsaved collectable back (the saved one stays taken), then queues the template's
    // restart.
    for (V_RAFT* r : {far, near}) {
        static_cast<Node_Z*>(r->GetNode().GetPtr())->Hide(false);
        r->GetRaftMove()->Resistance = 0.1f;
    }
    IT_COLLECT_G saved, unsaved;
    saved.NeedSave = true;
    saved.Taken = unsaved.Taken = true;
    CollectList_G& collectables = IT_COLLECT_G::STC_Instances();
    const u32 listed = collectables.GetSize();
    collectables.Add(&saved);
    collectables.Add(&unsaved);
    ClearQueue();
    dream.RestartMission();
    collectables.SetSize(listed, true);
    EXPECT_TRUE(saved.Taken);
    EXPECT_FALSE(unsaved.Taken);
    for (V_RAFT* r : {far, near}) {
        EXPECT_EQ(static_cast<Node_Z*>(r->GetNode().GetPtr())->GetFlag() & NODE_HIDDEN, 0u);
        EXPECT_FLOAT_EQ(r->GetRaftMove()->Resistance, r->GetRaftMove()->InitResistance);
    }
    bool queued = false;
    for (const std::string& l : Queued()) queued = queued || l.rfind("StartMission ", 0) == 0;
    EXPECT_TRUE(queued) << ::testing::PrintToString(Queued());
}

// A checkpoint keeps the rider's pose with the ghost's state; a return to it puts the rider back in
// that pose, wherever he has gone since, and the ghost back to its saved time.
TEST_F(CourseMissionLevel, AReturnToTheRidesCheckpointRestoresTheRidersPoseAndTheGhost) {
    MissionVolumeAgent_G* v = RaftMap(Vec3f(0, 0, 0), Vec3f(0, 0, 40));
    Player_G* player = MainPlayer(Vec3f(0, 0, 0));
    CreaturesMove_G* rider = Move(player);
    ASSERT_NE(rider, nullptr);
    Mission_Raft raft;
    raft.SetMissionVolume(v);
    raft.Create();
    raft.SetUpMission(false);
    const f32 h = 0.70710678f;  // a quarter turn about the up axis
    rider->SetMyPosAndRot(Vec3f(1, 0, 5), Quat(h, 0, h, 0), true, true, true);
    for (s32 i = 0; i < 30; ++i) raft.Update(1.0f / 60.0f, false);
    const f32 savedTime = raft.GhostTime;
    raft.PlayerEnterCheckPoint(static_cast<Creatures_G*>(player), nullptr);
    // On down the river, turned the other way, the ghost further on.
    rider->SetMyPosAndRot(Vec3f(-2, 0, 12), Quat(1, 0, 0, 0), true, true, true);
    for (s32 i = 0; i < 60; ++i) raft.Update(1.0f / 60.0f, false);
    ASSERT_GT(raft.GhostTime, savedTime + 0.5f);
    EXPECT_TRUE(raft.CancelCheckPoint(static_cast<Creatures_G*>(player)));
    const Vec3f at = rider->GetPos(0);
    EXPECT_NEAR(at.x, 1.0f, 1e-4f);
    EXPECT_NEAR(at.y, 0.0f, 1e-4f);
    EXPECT_NEAR(at.z, 5.0f, 1e-4f);
    rider->UpdateFastPtrs();
    ASSERT_NE(rider->FastNode, nullptr);
    const Quat q = rider->FastNode->GetRotInWorld();
    // The same rotation (a quaternion and its opposite turn alike).
    EXPECT_NEAR(std::fabs(q.w * h + q.y * h + q.x * 0.0f + q.z * 0.0f), 1.0f, 1e-4f);
    EXPECT_NEAR(raft.GhostTime, savedTime, 1e-5f);
    EXPECT_FALSE(raft.GhostFailureRaised);
}

// A return to the ride's checkpoint puts the main player's camera back as its reset leaves it (the
// game mode, cut at once to its placement behind the rider), and only that camera: another
// player's stays in its shot. A set-up alone does not touch it.
TEST_F(CourseMissionLevel, AReturnToTheRidesCheckpointResetsTheMainPlayersCameraOnly) {
    MissionVolumeAgent_G* v = RaftMap(Vec3f(0, 0, 0), Vec3f(0, 0, 40));
    Player_G* player = MainPlayer(Vec3f(0, 0, 0));
    ASSERT_NE(player, nullptr);
    ASSERT_EQ(player->GetPlayerId(), 0);
    CameraMove_G* mine = CameraInSlot(0);
    CameraMove_G* other = CameraInSlot(1);
    ASSERT_NE(mine, nullptr);
    ASSERT_NE(other, nullptr);
    ASSERT_FALSE(CameraReset(mine));
    Mission_Raft raft;
    raft.SetMissionVolume(v);
    raft.Create();
    raft.SetUpMission(false);
    for (s32 i = 0; i < 10; ++i) raft.Update(1.0f / 60.0f, false);
    raft.PlayerEnterCheckPoint(static_cast<Creatures_G*>(player), nullptr);
    EXPECT_FALSE(CameraReset(mine));
    EXPECT_TRUE(raft.CancelCheckPoint(static_cast<Creatures_G*>(player)));
    EXPECT_TRUE(CameraReset(mine));
    EXPECT_EQ(other->Mode, CAM_CMD_CHASE_FOCUS);
    EXPECT_FALSE(other->Cut);
    EXPECT_FLOAT_EQ(other->ShakeTime, 2.0f);
    EXPECT_FLOAT_EQ(other->FarClip, 55.0f);
    // Without a camera agent in the main player's slot the return still restarts the ride.
    Game->CameraAgents[0] = CameraAgent_ZHdl();
    raft.GhostFailureRaised = true;
    EXPECT_TRUE(raft.CancelCheckPoint(static_cast<Creatures_G*>(player)));
    EXPECT_FALSE(raft.GhostFailureRaised);
}

namespace {
// Whether a rotation is a turn of the angle about the up axis (within the engine's table
// arctangent and sine: a hundredth of a radian).
bool TurnedAbout(const Quat& q, f32 angle) {
    if (std::fabs(q.x) > 1e-4f || std::fabs(q.z) > 1e-4f) return false;
    f32 d = 2.0f * std::atan2(q.y, q.w) - angle;
    while (d > 3.14159265f) d -= 6.2831853f;
    while (d < -3.14159265f) d += 6.2831853f;
    return std::fabs(d) < 0.01f;
}
struct TurnCase {
    f32 ratio;   // where the ghost or guide is put along the spline
    f32 placed;  // where it stands after the step (at most the end)
    bool turns;  // the step turns it to the track's heading
};
// Up to just before 0.995 the step turns the node; from 0.995 on (and at the clamped end) it keeps
// the rotation it had, only its place moves.
const TurnCase kTurnCases[] = {{0.5f, 0.5f, true}, {0.99f, 0.99f, true}, {0.9949f, 0.9949f, true},
                               {0.995f, 0.995f, false}, {0.998f, 0.998f, false}, {1.0f, 1.0f, false},
                               {1.3f, 1.0f, false}};
constexpr f32 kTrackHeading = 0.78539816f;  // the diagonal track (+x, +z) below
constexpr f32 kHeldTurn = -1.5707963f;      // the rotation the node is given before each step
// The node stands at the spline's own point of the ratio (the ratio is not the share of the
// length), the last one at the end (30, 0, 30).
void ExpectOnTrack(const Node_Z* node, const Spline_Z* spline, Node_Z* splineNode, f32 placed, f32 ratio) {
    Vec3f want(0, 0, 0);
    spline->GetValueOnTrack(Node_ZHdl(splineNode->GetHandle()), placed, want);
    const Vec3f at = node->GetWorldTranslation();
    EXPECT_NEAR(at.x, want.x, 1e-4f) << ratio;
    EXPECT_NEAR(at.y, 0.0f, 1e-4f) << ratio;
    EXPECT_NEAR(at.z, want.z, 1e-4f) << ratio;
    EXPECT_NEAR(at.x, at.z, 1e-4f) << ratio;
    if (placed >= 1.0f) {
        EXPECT_NEAR(at.x, 30.0f, 1e-3f) << ratio;
    }
}
}  // namespace

// The raft's ghost turns to the track's heading along its spline until 0.995 and from there on
// keeps its last rotation (a quarter turn it was given stays), its place still moving to the end.
TEST_F(CourseMissionLevel, TheGhostNoLongerTurnsFromNinetyNineAndAHalfPercentOfItsSpline) {
    MissionVolumeAgent_G* v = RaftMap(Vec3f(0, 0, 0), Vec3f(30, 0, 30));
    MainPlayer(Vec3f(0, 0, 0));
    Mission_Raft raft;
    raft.SetMissionVolume(v);
    raft.Create();
    raft.SetUpMission(false);
    Node_Z* ghost = Named("GHOST");
    ASSERT_EQ(raft.GhostNode.GetPtr(), ghost);
    for (const TurnCase& c : kTurnCases) {
        // A step of no time neither moves the schedule nor corrects the offset: the ghost stands
        // at the offset given.
        raft.GhostTime = 0.0f, raft.GhostOffset = c.ratio;
        ghost->SetFromWorldTransRot(Vec3f(5, 3, 5), Quat(kHeldTurn, VEC3F_UP));
        ghost->Update();
        raft.UpdateGhost(0.0f);
        EXPECT_FLOAT_EQ(raft.GhostProgress, c.placed) << c.ratio;
        ExpectOnTrack(ghost, dynamic_cast<const Spline_Z*>(v->Spline.GetPtr()), Named("PATH"), c.placed, c.ratio);
        EXPECT_TRUE(TurnedAbout(ghost->GetRotInWorld(), c.turns ? kTrackHeading : kHeldTurn)) << c.ratio;
    }
    // Run on past the end in time: the held rotation stays frame after frame.
    raft.GhostTime = 0.0f, raft.GhostOffset = 0.996f;
    raft.UpdateGhost(0.0f);
    for (s32 i = 0; i < 120; ++i) raft.UpdateGhost(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(raft.GhostProgress, 1.0f);
    EXPECT_TRUE(TurnedAbout(ghost->GetRotInWorld(), kHeldTurn));
}

// The slide's guide likewise: turned to the slide's heading below 0.995, its rotation kept from
// there to the end of the slide.
TEST_F(CourseMissionLevel, TheSlidesGuideNoLongerTurnsFromNinetyNineAndAHalfPercentOfItsSpline) {
    Spline_Z* spline = nullptr;
    MissionVolumeAgent_G* v = SlideMap(spline);
    ASSERT_NE(v, nullptr);
    // The hero near the end of the slide: the guide's target lies past it.
    MainPlayer(Vec3f(29.5f, 0, 29.5f));
    Mission_Glissade slide;
    slide.SetMissionVolume(v);
    slide.SetUpMission(false);
    Node_Z* guide = Named("F_QIVPIPE");
    ASSERT_EQ(slide.GuideNode.GetPtr(), guide);
    for (const TurnCase& c : kTurnCases) {
        // A step of no time leaves the guide where it is (at most the end).
        slide.GuideRatio = c.ratio;
        guide->SetFromWorldTransRot(Vec3f(5, 3, 5), Quat(kHeldTurn, VEC3F_UP));
        guide->Update();
        slide.UpdateGhost(0.0f);
        EXPECT_FLOAT_EQ(slide.GuideRatio, c.placed) << c.ratio;
        ExpectOnTrack(guide, spline, Named("S_QIVPIPE"), c.placed, c.ratio);
        EXPECT_TRUE(TurnedAbout(guide->GetRotInWorld(), c.turns ? kTrackHeading : kHeldTurn)) << c.ratio;
    }
    // Sliding on from past 0.995, the guide reaches the end with the rotation it had there.
    slide.GuideRatio = 0.996f;
    for (s32 i = 0; i < 120; ++i) slide.UpdateGhost(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(slide.GuideRatio, 1.0f);
    EXPECT_TRUE(TurnedAbout(guide->GetRotInWorld(), kHeldTurn));
}

// The guide heads for 1.5 along the slide ahead of the hero (the target ratio 1.5 over the slide's
// length past his nearest point): behind him at the start it closes the share of the gap of a
// 1/60 s frame, and with him still it settles there; it marks itself with "FX_QIVPIPE" every frame;
// the mission's clean-up hides it.
TEST_F(CourseMissionLevel, TheSlidesGuideHeadsForOneAndAHalfAheadOfTheHeroAndMarksItselfEachFrame) {
    Spline_Z* spline = nullptr;
    MissionVolumeAgent_G* v = SlideMap(spline);
    ASSERT_NE(v, nullptr);
    Vec3f at(0, 0, 0);
    const Node_ZHdl track(Named("S_QIVPIPE")->GetHandle());
    spline->GetValueOnTrack(track, 0.3f, at);
    MainPlayer(at);
    Mission_Glissade slide;
    slide.SetMissionVolume(v);
    slide.SetUpMission(false);
    ASSERT_EQ(slide.GuideNode.GetPtr(), Named("F_QIVPIPE"));
    EXPECT_EQ(Named("F_QIVPIPE")->GetFlag() & NODE_HIDDEN, 0u);
    const f32 length = slide.SplineLength;
    ASSERT_NEAR(length, 42.43f, 0.5f);
    const f32 target = 0.3f + 1.5f / length;
    // One frame from the start of the slide: the share 1 - 1 / 1.1^((1/60) / 0.033) of the gap.
    const f32 dt = 1.0f / 60.0f;
    slide.UpdateGhost(dt);
    EXPECT_NEAR(slide.GuideRatio, target * (1.0f - 1.0f / std::pow(1.1f, dt / 0.033f)), 2e-4f);
    EXPECT_NEAR(slide.GuideRate, 1.1f + 0.1f * dt, 1e-6f);
    EXPECT_EQ(slide.GuideEffects, 1);
    // Ten seconds with the hero still: at the target (within the nearest point's search along
    // chords, 0.04 of a unit), marked every frame.
    for (s32 i = 1; i < 600; ++i) slide.UpdateGhost(dt);
    EXPECT_NEAR(slide.GuideRatio, target, 1e-3f);
    EXPECT_NEAR(slide.GuideRate, 2.1f, 1e-3f);
    EXPECT_EQ(slide.GuideEffects, 600);
    Vec3f g(0, 0, 0);
    spline->GetValueOnTrack(track, slide.GuideRatio, g);
    const Vec3f placed = Named("F_QIVPIPE")->GetWorldTranslation();
    EXPECT_NEAR((placed - g).GetNorm2(), 0.0f, 1e-6f);
    // A frozen mission moves nothing.
    slide.Update(dt, true);
    EXPECT_EQ(slide.GuideEffects, 600);
    slide.Update(dt, false);
    EXPECT_EQ(slide.GuideEffects, 601);
    slide.CleanMission();
    EXPECT_NE(Named("F_QIVPIPE")->GetFlag() & NODE_HIDDEN, 0u);
}

// The push-lift station's swap and camera: its start fades to black and asks for the button-masher
// P_R_BUT at "_lift" (the fade in waits for its registration); the character that registers is put
// in PUSHLIFTSTART and its camera forced to look from LIFT_CAMERA at LIFT_TARGET (command 4). While
// the mission is frozen or won its presses are kept, whatever time goes by; the press room is
// taken once (the array never moves). The clean-up gives the camera back (command 12) and asks for
// P_Kavo again.
TEST_F(CourseMissionLevel, ThePushLiftSwapsInItsCharacterWithTheForcedCameraAndGivesBothBackAtTheCleanUp) {
    using E = LevelObjectEntry;
    Build({{"MISSION_PUSHLIFT1", nullptr, E::VOLUME, nullptr, "MissionVolumeAgent_G"},
           {"LIFT_TARGET", nullptr, E::NODE, nullptr, nullptr, Vec3f(0, 1, 4)},
           {"LIFT_CAMERA", nullptr, E::NODE, nullptr, nullptr, Vec3f(3, 2, 0)}});
    auto* v = AgentOn<MissionVolumeAgent_G>("MISSION_PUSHLIFT1");
    ASSERT_NE(v, nullptr);
    v->MissionType = MISSION_TYPE_PUSHLIFT, v->MissionDef = AddMission(MISSION_TYPE_PUSHLIFT);
    for (const char* name : {"P_Kavo", "P_R_BUT"}) Scripts->AddCharacter()->Name.StrCpy(name);
    Game_Z::m_AddStartBaseName.Empty();
    Player_G* player = MainPlayer();
    ASSERT_NE(player, nullptr);
    CameraMove_G* cam = CameraInSlot(0);
    ASSERT_NE(cam, nullptr);
    Mission_PushLift lift;
    lift.SetMissionVolume(v);
    ClearQueue();
    Hud()->Fades.clear();
    lift.StartMission();
    ASSERT_FALSE(Hud()->Fades.empty());
    EXPECT_EQ(Hud()->Fades.back(), "ToBlack 0.00");
    EXPECT_EQ(LevelAgent()->FadeInOnRegister, 1);
    EXPECT_STREQ(static_cast<const char*>(Game_Z::m_AddStartBaseName), "_lift");
    EXPECT_TRUE(Has(Queued(), "AddGamePLayer LEVEL 1 P_R_BUT")) << ::testing::PrintToString(Queued());
    EXPECT_TRUE(Has(Queued(), "ChangeStartBase"));
    // The character comes: the push's start, the forced camera on the lift.
    lift.RegisterPlayer(player);
    CreaturesMove_G* move = Move(player);
    ASSERT_NE(move, nullptr);
    EXPECT_EQ(move->GetCurrentState(), PUSHLIFTSTART);
    EXPECT_TRUE(cam->NextModePending);
    EXPECT_EQ(cam->NextMode, CAM_CMD_FORCED);
    EXPECT_EQ(cam->Com.Focus.GetPtr(), Named("LIFT_TARGET"));
    EXPECT_EQ(cam->Com.TalkingTo.GetPtr(), Named("LIFT_CAMERA"));
    // Presses counted while pushing.
    move->SetCurrentState(PUSHLIFTCURRENT);
    const f32* room = lift.Presses.GetArrayPtr();
    for (s32 i = 0; i < 6; ++i) {
        lift.RunningTime += 0.1f;
        lift.StepPresses(0.1f, true, true);
    }
    ASSERT_EQ(lift.Presses.GetSize(), 6);
    // Frozen for ten seconds: kept.
    for (s32 i = 0; i < 600; ++i) lift.Update(1.0f / 60.0f, true);
    EXPECT_EQ(lift.Presses.GetSize(), 6);
    // Won: kept, the time running on past the window.
    lift.Won = 1;
    for (s32 i = 0; i < 600; ++i) lift.Update(1.0f / 60.0f, false);
    EXPECT_EQ(lift.Presses.GetSize(), 6);
    // Neither: the presses older than the window go.
    lift.Won = 0;
    lift.RunningTime += 10.0f;
    lift.Update(1.0f / 60.0f, false);
    EXPECT_EQ(lift.Presses.GetSize(), 0);
    // A window's worth of presses, a press a frame: the room taken at the start holds them all.
    for (s32 i = 0; i < PUSHLIFT_PRESS_ROOM + 20; ++i) {
        lift.RunningTime += 0.001f;
        lift.StepPresses(0.001f, true, true);
    }
    EXPECT_EQ(lift.Presses.GetSize(), PUSHLIFT_PRESS_ROOM);
    EXPECT_EQ(lift.Presses.GetArrayPtr(), room);
    // The clean-up: the game camera back, the hero asked for again.
    ClearQueue();
    cam->NextModePending = false;
    lift.CleanMission();
    EXPECT_EQ(lift.Presses.GetSize(), 0);
    EXPECT_TRUE(cam->NextModePending);
    EXPECT_EQ(cam->NextMode, CAM_CMD_GAME);
    EXPECT_EQ(cam->Com.Focus.GetPtr(), nullptr);
    EXPECT_TRUE(Has(Queued(), "AddGamePLayer LEVEL 1 P_Kavo")) << ::testing::PrintToString(Queued());
    Game_Z::m_AddStartBaseName.Empty();
}
