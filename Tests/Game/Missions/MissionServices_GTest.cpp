// MissionTemplate_G's services on a fixture map: clones deep and flat, sons by name, volumes by
// agent class, the world and named nodes, the fixed camera, the sound agent, the tutorial pages and
// the text after the start, and hiding nodes in a playing cutscene; and Mission_Global's
// collectables and markers.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Engine/Agents/CameraAgent_Z.h"
#include "Engine/Agents/RtcAgent_Z.h"
#include "Engine/Anim/RtcPlayer_Z.h"
#include "Engine/Scene/Rtc_Z.h"
#include "Game/Framework/LogicAgent_G.h"
#include "Engine/Runtime/Language_Z.h"
#include "Engine/Scene/ObjectDatas_Z.h"
#include "Engine/World/WorldManager_Z.h"
#include "Game/Camera/CameraGame_G.h"
#include "Game/Characters/Player_G.h"
#include "Game/Creatures/CreatureExtrasHooks_G.h"
#include "Game/Framework/GameCommandHandlers_G.h"
#include "Game/Items/IT_BallWalkMove_G.h"
#include "Game/Items/IT_COLLECT_G.h"
#include "Game/Missions/Mission_Global.h"
#include "Game/Services/IT_SOUND.h"
#include "Tests/Support/AssertCapture.h"
#include "Tests/Support/LevelObjectsFixture.h"
#include "Tests/Support/ZAllocSpy.h"

namespace {
using Lines = std::vector<std::string>;
// Runs the mission services and the always-running mission against small level maps built in
// memory, then checks what they return, queue on the console or change on nodes, camera and
// player. The fixture registers extra classes, Map builds the common tree under one volume, and a
// mission can answer queries about that tree once SetMissionVolume has bound it. This log is
// shared by the tests: the test's sound agent and the dialog hook append to it, and SetUp empties
// it. The tests build their own game objects, so the order of calls inside each one matters more
// than the order of the tests.
std::vector<std::string> gServiceEvents;

// The first camera agent of the game: its manipulator is the test's game camera.
struct ServiceCamera : CameraAgent_Z {
    static BaseObject_Z* New() { return new ServiceCamera; }
    // The index is ignored, so whichever camera is asked for, the answer is the one manipulator.
    // The handle stays empty until the fixture's Camera() fills it.
    const Manipulator_ZHdl& GetCameraManipulator(s32) override { return Camera; }
    Manipulator_ZHdl Camera;
};
// The class a mission makes its sound agent of, noting its start.
struct ServiceSoundAgent : Agent_Z {
    static BaseObject_Z* New() { return new ServiceSoundAgent; }
    // The entry is logged before the base class restores, so one "restore" in the log shows that
    // an agent of this class, and not the general sound emitter, was made and started once.
    void Restore() override {
        gServiceEvents.push_back("restore");
        Agent_Z::Restore();
    }
};

// Level fixture with the classes, dialog hook and map that the mission services need. What it
// changes outside itself, the log and the global hooks, is set in SetUp, and the hooks are put
// back in TearDown.
class MissionServicesTest : public LevelObjectsTest {
protected:
    void RegisterMore(ClassManager_Z& c) override {
        LevelObjectsTest::RegisterMore(c);
        c.RegisterClass("ServiceCamera", "Agent_Z", &ServiceCamera::New);
        c.RegisterClass("CameraMove_G", "BaseObject_Z", CameraMove_G::NewObject);
        c.RegisterClass("MissionSoundAgent", "Agent_Z", &ServiceSoundAgent::New);
        c.RegisterClass("IT_SOUND", "Agent_Z", IT_SOUND::NewObject);
        c.RegisterClass("IT_COLLECT_G", "Agent_Z", IT_COLLECT_G::NewObject);
        // These names share the creator of IT_COLLECT_G, which is registered just above as their
        // parent. The objects differ only in class, so the class is what a mission has to go by
        // when one is collected.
        for (const char* n : {"IT_LIFE", "IT_LIFE_PIPE", "IT_LIFEFULL", "IT_SPEEDRAFT", "IT_MAGNETRAFT", "IT_INVERTRAFT", "BALL_FREINE",
                              "BALL_GLISSE", "BALL_BOOST", "IT_COIN"})
            c.RegisterClass(n, "IT_COLLECT_G", IT_COLLECT_G::NewObject);
        c.RegisterClass("IT_BallWalkMove_G", "LodMove_Z", IT_BallWalkMove_G::NewObject);
        // STARBOX is a clone of CollisionVol_Z, which is why the clone queries below ask for
        // "CollisionVol_Z" and find objects made as STARBOX.
        c.CloneClass("STARBOX", "CollisionVol_Z");
        c.RegisterClass("ObjectDatas_Z", "ResourceObject_Z", [] { return static_cast<BaseObject_Z*>(new ObjectDatas_Z); });
    }
    void SetUp() override {
        LevelObjectsTest::SetUp();
        gServiceEvents.clear();
        // A dialog request is only logged by name here, so a test can see that one was asked for
        // without a dialog being played.
        gCreatureExtrasHooks.WantGroupDialog = [](CreaturesMove_G*, const char* name) { gServiceEvents.push_back(std::string("dialog ") + name); };
    }
    void TearDown() override {
        // The hooks are global and would outlive the test, so they go back to their default state
        // before the level is taken down.
        gCreatureExtrasHooks = CreatureExtrasHooks_G{};
        LevelObjectsTest::TearDown();
    }
    // The mission's map:
    //   VOL: C1*, A (C2*, B (C3*)), C4*, D (C5*), POST, POST, END1, END2 (end volumes), CP (checkpoint),
    //        CAMERA_POS, CAMERA_TARGET, CAMERA_POS2, CAMERA_TARGET2, X (CAMERA_POS3), CAMERA_TARGET3
    // (* a clone of "CollisionVol_Z").
    MissionVolumeAgent_G* Map(const char* lines = nullptr) {
        using E = LevelObjectEntry;
        // Every entry names a parent that stands earlier in the list, and the optional script
        // lines go to the volume alone. Keep the order of the entries: the index checks in the
        // tests depend on it, because children are listed from the last made to the first.
        Build({{"VOL", nullptr, E::VOLUME, lines, "MissionVolumeAgent_G", Vec3f(3, 0, 4)},
               {"C1", "VOL"}, {"A", "VOL"}, {"C2", "A"}, {"B", "A"}, {"C3", "B"}, {"C4", "VOL"}, {"D", "VOL"}, {"C5", "D"},
               {"POST", "VOL"}, {"POST", "VOL"},
               {"END1", "VOL", E::VOLUME, nullptr, "EndMissionVolumeAgent_G"}, {"END2", "VOL", E::VOLUME, nullptr, "EndMissionVolumeAgent_G"},
               {"CP", "VOL", E::VOLUME, nullptr, "CheckpointVolAgent_G"},
               {"CAMERA_POS", "VOL", E::NODE, nullptr, nullptr, Vec3f(0, 2, 0)}, {"CAMERA_TARGET", "VOL"},
               {"CAMERA_POS2", "VOL"}, {"CAMERA_TARGET2", "VOL"}, {"X", "VOL"}, {"CAMERA_POS3", "X"}, {"CAMERA_TARGET3", "VOL"}});
        // Only the five starred nodes get an object of the cloned class. Each object carries the
        // name of its node, but the clone queries go by class.
        for (const char* c : {"C1", "C2", "C3", "C4", "C5"})
            Named(c)->SetObject(static_cast<Object_Z*>(gData.ClassMgr->NewObject(Name_Z("STARBOX"), Name_Z(c)).GetPtr()));
        auto* v = AgentOn<MissionVolumeAgent_G>("VOL");
        // The record and the type are set by hand, and both say GOTO. The tutorial test relies on
        // that kind when it looks for a mission already won. If the volume got no agent, null is
        // returned to the test.
        if (v) v->MissionType = MISSION_TYPE_GOTO, v->MissionDef = AddMission(MISSION_TYPE_GOTO);
        return v;
    }
    // Puts a new camera agent in the game's first slot and returns its manipulator, so that a test
    // can read what a camera command left there. The array grows only when it is empty; a later
    // call replaces the agent in slot 0 instead of adding a second.
    CameraMove_G* Camera() {
        auto* cam = static_cast<ServiceCamera*>(gData.ClassMgr->NewObject(Name_Z("ServiceCamera")).GetPtr());
        auto* move = static_cast<CameraMove_G*>(gData.ClassMgr->NewObject(Name_Z("CameraMove_G")).GetPtr());
        cam->Camera = Manipulator_ZHdl(move->GetHandle());
        if (Game->CameraAgents.GetSize() == 0) Game->CameraAgents.SetSize(1, true);
        Game->CameraAgents[0] = CameraAgent_ZHdl(cam->GetHandle());
        return move;
    }
    // The cast relies on the class being one of the collectables registered above, since all of
    // them are built by the IT_COLLECT_G creator.
    IT_COLLECT_G* Collect(const char* cls) { return static_cast<IT_COLLECT_G*>(gData.ClassMgr->NewObject(Name_Z(cls)).GetPtr()); }
};
}  // namespace

// ---- the map ----

// The clone walk keeps nothing between queries, and a small map's walk takes no engine memory at all
// (its pending subtrees stay on the stack): no allocation on a steady frame, nothing left for the
// process's exit to free after the heap has gone.
TEST_F(MissionServicesTest, TheCloneWalkTakesNoEngineMemoryOnASmallMap) {
    MissionVolumeAgent_G* v = Map();
    MissionTemplate_G m;
    m.SetMissionVolume(v);
    const Name_Z clone("CollisionVol_Z");
    // The spy starts only after the map, the mission and the name exist, so what they allocate is
    // not counted. The walk then runs twice, so a first query that left something behind to change
    // the second would show as well.
    ZAllocSpy spy;
    EXPECT_EQ(m.GetNbObjectsCloned(clone, true), 5);
    EXPECT_EQ(m.GetNbObjectsCloned(clone, true), 5);
    EXPECT_TRUE(spy.Calls.empty());
}

TEST_F(MissionServicesTest, ClonesAreCountedAndFoundInFlatAndDeepOrder) {
    MissionVolumeAgent_G* v = Map();
    MissionTemplate_G m;
    m.SetMissionVolume(v);
    const Name_Z clone("CollisionVol_Z");
    // Only C1 and C4 hang directly under the volume; C2, C3 and C5 lie one or two levels further
    // down and count only in the deep walk.
    EXPECT_EQ(m.GetNbObjectsCloned(clone, false), 2);
    EXPECT_EQ(m.GetNbObjectsCloned(clone, true), 5);
    // A son joins as the head son, so the children run from the last made. Flat: the children in
    // order; deep: then the last pushed level first (A's, below which B's, then D's).
    const std::vector<const char*> flat = {"C4", "C1"}, deep = {"C4", "C1", "C2", "C3", "C5"};
    for (size_t i = 0; i < deep.size(); ++i) EXPECT_EQ(m.GetObjectClonedId(clone, static_cast<s32>(i), true), Named(deep[i])) << i;
    for (size_t i = 0; i < flat.size(); ++i) EXPECT_EQ(m.GetObjectClonedId(clone, static_cast<s32>(i), false), Named(flat[i])) << i;
    // Index 5 is one past the last of the five deep clones. An index outside the range, negative
    // ones included, gives null.
    EXPECT_EQ(m.GetObjectClonedId(clone, 5, false), nullptr);
    EXPECT_EQ(m.GetObjectClonedId(clone, 5, true), nullptr);
    EXPECT_EQ(m.GetObjectClonedId(clone, -1, true), nullptr);
    EXPECT_EQ(m.GetNbObjectsCloned(Name_Z("Lod_Z"), true), 0);
}

// A wide map: 100 children each over one clone, so that 100 subtrees wait at once (more than the
// walk keeps on its stack); every clone is met, in the last pushed first order.
TEST_F(MissionServicesTest, AWideMapsClonesAreAllMetDeep) {
    using E = LevelObjectEntry;
    std::vector<std::string> names;
    // All the names are stored before any entry takes a c_str() from them. Adding to this vector
    // later could move the strings and leave the entries with dangling pointers. P0 is at 0 and K0
    // at 1, so pair i sits at 2 * i and 2 * i + 1.
    for (int i = 0; i < 100; ++i) names.push_back("P" + std::to_string(i)), names.push_back("K" + std::to_string(i));
    std::vector<LevelObjectEntry> entries = {{"VOL", nullptr, E::VOLUME, nullptr, "MissionVolumeAgent_G", Vec3f(3, 0, 4)}};
    for (int i = 0; i < 100; ++i) {
        entries.push_back({names[2 * i].c_str(), "VOL"});
        entries.push_back({names[2 * i + 1].c_str(), names[2 * i].c_str()});
    }
    Build(entries);
    for (int i = 0; i < 100; ++i)
        Named(names[2 * i + 1].c_str())
            ->SetObject(static_cast<Object_Z*>(gData.ClassMgr->NewObject(Name_Z("STARBOX"), Name_Z(names[2 * i + 1].c_str())).GetPtr()));
    auto* v = AgentOn<MissionVolumeAgent_G>("VOL");
    ASSERT_NE(v, nullptr);
    MissionTemplate_G m;
    m.SetMissionVolume(v);
    const Name_Z clone("CollisionVol_Z");
    // The clones are all grandchildren of the volume, so the flat count is 0 while the deep one is
    // 100.
    EXPECT_EQ(m.GetNbObjectsCloned(clone, false), 0);
    EXPECT_EQ(m.GetNbObjectsCloned(clone, true), 100);
    // The children run from the last made (P99 first); each pushes its son, popped last first: K0.
    EXPECT_EQ(m.GetObjectClonedId(clone, 0, true), Named("K0"));
    EXPECT_EQ(m.GetObjectClonedId(clone, 99, true), Named("K99"));
    EXPECT_EQ(m.GetObjectClonedId(clone, 100, true), nullptr);
}

TEST_F(MissionServicesTest, SonsByNameAndVolumesByAgentClass) {
    MissionVolumeAgent_G* v = Map();
    MissionTemplate_G m;
    m.SetMissionVolume(v);
    EXPECT_EQ(m.GetNbObjectSon(Name_Z("POST")), 2);
    EXPECT_EQ(m.GetNbObjectSon(Name_Z("C2")), 0);  // a grandchild
    // Both sons are called POST, so looking one up by name could not tell them apart; the test
    // compares the two pointers instead.
    ASSERT_NE(m.GetObjectSonId(Name_Z("POST"), 1), nullptr);
    EXPECT_NE(m.GetObjectSonId(Name_Z("POST"), 1), m.GetObjectSonId(Name_Z("POST"), 0));
    EXPECT_EQ(m.GetObjectSonId(Name_Z("POST"), 2), nullptr);
    const Name_Z end("EndMissionVolumeAgent_G");
    EXPECT_EQ(m.GetNbVolume(end), 2);
    EXPECT_EQ(m.GetNbVolume(Name_Z("CheckpointVolAgent_G")), 1);
    // END2 was made after END1 and so comes first, with index 0.
    EXPECT_EQ(m.GetVolumeId(0, end), AgentOn<Agent_Z>("END2"));
    EXPECT_EQ(m.GetVolumeId(1, end), AgentOn<Agent_Z>("END1"));
    EXPECT_EQ(m.GetVolumeId(2, end), nullptr);
    // The reverse of GetVolumeId: END1 was found at index 1 and gives 1 back. CP is a son of the
    // same volume but its agent has another class, so it gives -1.
    EXPECT_EQ(m.GetIdFromVolume(AgentOn<Agent_Z>("END1"), end), 1);
    EXPECT_EQ(m.GetIdFromVolume(AgentOn<Agent_Z>("CP"), end), -1);
    // The world and a node of the map by name.
    EXPECT_EQ(m.GetNodeInMap(Name_Z("C3")).GetPtr(), Named("C3"));
}

TEST_F(MissionServicesTest, WithoutAVolumeTheQueriesAnswerNothingWithOneReportEach) {
    MissionTemplate_G m;
    AssertCapture reports;
    EXPECT_EQ(m.GetNbObjectsCloned(Name_Z("CollisionVol_Z"), true), 0);
    EXPECT_EQ(m.GetObjectClonedId(Name_Z("CollisionVol_Z"), 0, true), nullptr);
    EXPECT_EQ(m.GetNbObjectSon(Name_Z("POST")), 0);
    EXPECT_EQ(m.GetNbVolume(Name_Z("EndMissionVolumeAgent_G")), 0);
    EXPECT_EQ(m.GetIdFromVolume(&m, Name_Z("EndMissionVolumeAgent_G")), -1);
    m.CreateSoundAgent("MissionSoundAgent");
    // One report for each of the six calls above. The calls that follow come after this count, so
    // it says nothing about whether they report.
    EXPECT_EQ(reports.records.size(), 6u);
    EXPECT_FALSE(m.SoundAgent.IsValid());
    EXPECT_FALSE(m.GetNodeInMap(Name_Z("C3")).IsValid());
    // The world comes from the world manager and not from the volume, so it is still answered
    // here.
    EXPECT_EQ(m.GetWorld(), gData.WorldMgr ? gData.WorldMgr->GetWorldPtr(0) : nullptr);
    EXPECT_EQ(m.GetNbTutorial(), 0);
    EXPECT_FALSE(m.SetFixCamera(0, 0.0f, 0.0f));
}

// ---- the fixed camera ----

TEST_F(MissionServicesTest, TheFixedCameraTakesTheDirectChildrenAndTheFocal) {
    MissionVolumeAgent_G* v = Map("CAM_FOCAL 60");
    MissionTemplate_G m;
    m.SetMissionVolume(v);
    // This call comes before MainPlayer() on purpose: the volume and its camera nodes are already
    // there, so the missing player is enough to refuse.
    EXPECT_FALSE(m.SetFixCamera(0, 0.0f, 0.0f));  // no main player
    MainPlayer();
    CameraMove_G* cam = Camera();
    // Kept to show that a call with both smoothing values at 0 leaves the camera's own smoothing
    // as it was.
    const f32 smooth = cam->PosSmooth;
    ASSERT_TRUE(m.SetFixCamera(0, 0.0f, 0.0f));
    EXPECT_EQ(cam->NextMode, CAM_CMD_FORCED);
    EXPECT_TRUE(cam->NextModePending);
    EXPECT_EQ(cam->Com.TalkingTo.GetPtr(), Named("CAMERA_POS"));
    EXPECT_EQ(cam->Com.Focus.GetPtr(), Named("CAMERA_TARGET"));
    EXPECT_EQ(cam->Com.Shot, 1);
    // The script gives the focal in degrees and the command carries radians: 60 degrees is about
    // 1.0472.
    EXPECT_NEAR(cam->Com.Fov, 60.0f * 3.14159265f / 180.0f, 1e-5f);
    EXPECT_EQ(cam->PosSmooth, smooth);  // no smooth command
    // Index 2 with a and b: the smooth command first, then the forced camera on the second pair.
    ASSERT_TRUE(m.SetFixCamera(2, 0.5f, 0.25f));
    // Index 0 used the names without a number, while index 2 picks CAMERA_POS2. The first value
    // smooths the position and the second the target, and the position value also travels in the
    // forced camera command.
    EXPECT_EQ(cam->PosSmooth, 0.5f);
    EXPECT_EQ(cam->TargetSmooth, 0.25f);
    EXPECT_EQ(cam->Com.TalkingTo.GetPtr(), Named("CAMERA_POS2"));
    EXPECT_EQ(cam->Com.PosSmooth, 0.5f);
    // "CAMERA_POS3" below another child, a missing pair: false.
    EXPECT_FALSE(m.SetFixCamera(3, 0.0f, 0.0f));
    EXPECT_FALSE(m.SetFixCamera(4, 0.0f, 0.0f));
}

TEST_F(MissionServicesTest, AFocalOutsideAFieldOfViewIsReportedAndNinetyUsed) {
    // Zero, a negative angle, a full 180 degrees and a word that is no number all count as no
    // field of view.
    for (const char* focal : {"CAM_FOCAL 0", "CAM_FOCAL -5", "CAM_FOCAL 180", "CAM_FOCAL wide"}) {
        SCOPED_TRACE(focal);
        // Cleared each round because Map builds the same node names again.
        Made.clear();
        MissionVolumeAgent_G* v = Map(focal);
        MissionTemplate_G m;
        m.SetMissionVolume(v);
        // The player from the first round is still in the game, so later rounds must not make
        // another.
        if (!Game->PlayerAgents.GetSize()) MainPlayer();
        CameraMove_G* cam = Camera();
        // Capture begins after the map and the camera are made, so the single report expected
        // below comes from SetFixCamera itself.
        AssertCapture reports;
        ASSERT_TRUE(m.SetFixCamera(0, 0.0f, 0.0f));
        EXPECT_EQ(reports.records.size(), 1u);
        // Ninety degrees in radians is pi / 2, about 1.5708.
        EXPECT_NEAR(cam->Com.Fov, 3.14159265f / 2.0f, 1e-5f);
    }
}

// ---- the sound agent ----

TEST_F(MissionServicesTest, TheSoundAgentIsMadeAtTheSoundNodeOrThePlayerAndDestroyed) {
    MissionVolumeAgent_G* v = Map();
    // An object of this name has to be in the level for the agent to be made; the next test shows
    // that without one no agent appears.
    AddProp("MissionSoundAgent");
    MissionTemplate_G m;
    m.SetMissionVolume(v);
    // Nothing without an agent.
    m.PlaySound(3);
    m.StopSound(3);
    EXPECT_FALSE(m.GetSoundIsPlaying(3));
    m.SetSoundNode("C3");
    ASSERT_EQ(m.SoundNode.GetPtr(), Named("C3"));
    m.CreateSoundAgent("MissionSoundAgent");
    Agent_Z* a = m.GetSoundAgent();
    ASSERT_NE(a, nullptr);
    // Comparing with the whole mask requires both bits, 0x20000 and 0x4000. A plain non-zero test
    // would pass with only one of them set.
    EXPECT_EQ(a->ScriptFlags() & 0x24000u, 0x24000u);
    Node_Z* node = a->GetNode();
    ASSERT_NE(node, nullptr);
    // Both nodes are updated before their world positions are compared, so that neither position
    // is out of date.
    node->Update();
    Named("C3")->Update();
    const Vec3f d = node->GetWorldTranslation() - Named("C3")->GetWorldTranslation();
    // The product of a vector with itself is its squared length, so the root is the distance
    // between the two nodes.
    EXPECT_LT(std::sqrt(d * d), 1e-4f);
    EXPECT_EQ(node->GetSoundNear(), 100.0f);
    EXPECT_EQ(node->GetSoundFar(), 200.0f);
    EXPECT_EQ(gServiceEvents, Lines{"restore"});
    m.DestroySoundAgent();
    EXPECT_EQ(m.GetSoundAgent(), nullptr);
    // On the player: nothing without one, else at the player.
    m.CreateSoundAgentOnPlayer("MissionSoundAgent");
    // The level object is there, but without a main player there is no place to put the agent, so
    // none is made.
    EXPECT_EQ(m.GetSoundAgent(), nullptr);
    Player_G* p = MainPlayer(Vec3f(5, 0, 1));
    p->GetNode()->Update();
    m.CreateSoundAgentOnPlayer("MissionSoundAgent");
    ASSERT_NE(m.GetSoundAgent(), nullptr);
    Node_Z* pn = p->GetNode();
    m.GetSoundAgent()->GetNode()->Update();
    const Vec3f e = m.GetSoundAgent()->GetNode()->GetWorldTranslation() - pn->GetWorldTranslation();
    EXPECT_LT(std::sqrt(e * e), 1e-4f);
    m.DestroySoundAgent();
}

// A sound class that is no agent class (a level's sound object, whose level of detail alone
// carries the sounds) is played by the sound emitter, with its sound class looked up.
TEST_F(MissionServicesTest, ASoundClassWithoutAnAgentClassIsPlayedByTheSoundEmitter) {
    MissionVolumeAgent_G* v = Map();
    // The name is added as a level object but never registered as a class, which is what sends
    // CreateSoundAgent to IT_SOUND.
    AddProp("SOUND_KITCHEN");
    MissionTemplate_G m;
    m.SetMissionVolume(v);
    m.SetSoundNode("C3");
    m.CreateSoundAgent("SOUND_KITCHEN");
    Agent_Z* a = m.GetSoundAgent();
    ASSERT_NE(a, nullptr);
    EXPECT_NE(dynamic_cast<IT_SOUND*>(a), nullptr);
    EXPECT_EQ(a->ScriptFlags() & AGENT_FLAG_SOUND_CLASS, AGENT_FLAG_SOUND_CLASS);
    // An empty log shows that the mission's own sound agent class was not started for this sound.
    EXPECT_EQ(gServiceEvents, Lines{});
    m.DestroySoundAgent();
    // A class of its own keeps its own agent; no object of the name, no agent.
    AddProp("MissionSoundAgent");
    m.CreateSoundAgent("MissionSoundAgent");
    EXPECT_EQ(dynamic_cast<IT_SOUND*>(m.GetSoundAgent()), nullptr);
    EXPECT_EQ(gServiceEvents, Lines{"restore"});
    m.DestroySoundAgent();
    m.CreateSoundAgent("SOUND_NONE");
    EXPECT_EQ(m.GetSoundAgent(), nullptr);
}

// ---- tutorials ----

TEST_F(MissionServicesTest, TutorialPagesFollowThePlatformAndKeepTheOutputsPastThem) {
    // The second line names no platform and is kept. WII matches in either case, and the PS2 line
    // is dropped, so pages 0, 1 and 2 carry the texts 11, 12 and 14.
    MissionVolumeAgent_G* v = Map("ADDTUTORIAL 11 PIC_A WII\nADDTUTORIAL 12 PIC_B\nADDTUTORIAL 13 PIC_C PS2\nADDTUTORIAL 14 PIC_D wii");
    MissionTemplate_G m;
    m.SetMissionVolume(v);
    EXPECT_EQ(m.GetNbTutorial(), 3);
    s32 text = -7;
    Name_Z picture("NONE");
    m.GetTutorial(1, text, picture);
    EXPECT_EQ(text, 12);
    EXPECT_EQ(picture, Name_Z("PIC_B"));
    m.GetTutorial(2, text, picture);
    EXPECT_EQ(text, 14);
    // With three pages, 3 is one too far and -1 is below the first. Both calls leave the outputs
    // alone, so text and picture still hold what page 2 wrote.
    m.GetTutorial(3, text, picture);
    m.GetTutorial(-1, text, picture);
    EXPECT_EQ(text, 14);
    EXPECT_EQ(picture, Name_Z("PIC_D"));
}

TEST_F(MissionServicesTest, PushTutorialIsSkippedForAKindWonAnywhereButTheTextAfterStartStays) {
    MissionVolumeAgent_G* v = Map("ADDTUTORIAL 11 PIC_A");
    v->TextAfterStart = 77;
    MissionTemplate_G m;
    m.SetMissionVolume(v);
    m.PushTutorial();
    // The console line carries the mission object's registry id, so the expected text is built
    // from the id given to this mission.
    const std::string id = std::to_string(MissionRegistry_G::GetMissionObjectId(&m));
    // The queue is compared in full, order included: the tutorial comes before the text after the
    // start, each with a fade in front of it.
    EXPECT_EQ(Queued(), (Lines{"StartFadeFromBlack", "StartTUTORIAL " + id, "StartFadeFromBlack", "AddTextInfos -1 77", "VOID"}));
    ClearQueue();
    // A mission of the kind won in another level.
    LevelData_G* other = Scripts->AddLevelData();
    other->LevelName.StrCpy("OTHER");
    MissionDef_G* won = other->GetAdvancement()->AddMission(Name_Z("MISSION_GOTO5"), true);
    won->Type = MISSION_TYPE_GOTO;
    // This record belongs to another level and shares nothing with the volume's own record but the
    // GOTO kind. That is enough to drop the tutorial and its fade, while text 77 is still queued.
    won->SetWon(true, false);
    m.PushTutorial();
    EXPECT_EQ(Queued(), (Lines{"StartFadeFromBlack", "AddTextInfos -1 77", "VOID"}));
    ClearQueue();
    // From the mini-game menu without the extra-mode tutorial: nothing at all.
    struct NoExtra : MissionTemplate_G {
        bool TutorialInExtraMode() override { return false; }
    } n;
    n.SetMissionVolume(v);
    // The launcher and the override work together here: coming from the mini-game menu, a mission
    // that refuses the extra-mode tutorial queues neither pages nor text, although the volume
    // still has both.
    Launch(LAUNCHER_MINIGAME_MENU);
    n.PushTutorial();
    EXPECT_EQ(Queued(), Lines{});
}

TEST_F(MissionServicesTest, TheTutorialLineOpensThePagesOnlyForAListedMissionObject) {
    MainPlayer();
    // The command must be known to the console before InterpCommand can hand a line to the
    // handler.
    Console.AddCommand("StartTUTORIAL", &GameCmd::StartTUTORIAL, "");
    // The handler holds the console (flag 32) while the tutorial menu is open.
    auto opened = [&](const std::string& line) {
        // The flag is cleared before every line. Otherwise the flag set by the line that opened
        // the menu would make each later line look as if it had opened it too.
        Console.DisableFlag(32);
        Console.InterpCommand(line.c_str(), 0);
        return Console.IsFlagEnable(32) != 0;
    };
    // Declared outside the block so that the number outlives the mission. After the block the same
    // id is tried again and must open nothing, because the object it named is gone.
    s32 id = 0;
    {
        MissionTemplate_G m;
        id = MissionRegistry_G::RegisterMissionObject(&m);
        EXPECT_TRUE(opened("StartTUTORIAL " + std::to_string(id)));
    }
    // Gone, unknown, no number, 0: nothing opens.
    for (const std::string& word : {std::to_string(id), std::string("999"), std::string("abc"), std::string("0")}) {
        SCOPED_TRACE(word);
        EXPECT_FALSE(opened("StartTUTORIAL " + word));
    }
}

// ---- cutscenes ----

TEST_F(MissionServicesTest, HidingInACutsceneFindsTheFirstNodeOfThatObjectInTheNamedCutscene) {
    MissionTemplate_G m;
    EXPECT_FALSE(m.HideUnHideObjectInRtc(Name_Z("CUTSCENE"), Name_Z("BOX"), false));  // no logic agent
    ClassManager_Z& c = *gData.ClassMgr;
    // GetClassIndex is negative for a class that is not known yet, so each class is registered
    // only when the fixture has not already done so.
    if (c.GetClassIndex(Name_Z("Rtc_Z")) < 0) c.RegisterClass("Rtc_Z", "ResourceObject_Z", Rtc_Z::NewObject);
    if (c.GetClassIndex(Name_Z("RtcPlayer_Z")) < 0) c.RegisterClass("RtcPlayer_Z", "Manipulator_Z", RtcPlayer_Z::NewObject);
    if (c.GetClassIndex(Name_Z("RtcAgent_Z")) < 0) c.RegisterClass("RtcAgent_Z", "Agent_Z", RtcAgent_Z::NewObject);
    if (c.GetClassIndex(Name_Z("GameLogicAgent_G")) < 0) c.RegisterClass("GameLogicAgent_G", "Agent_Z", GameLogicAgent_G::NewObject);
    // Two level nodes carrying an object named "BOX", and one named "CRATE".
    Build({{"N1", nullptr}, {"N2", nullptr}, {"N3", nullptr}});
    // The search goes by the name of the object a node carries, not by the node's own name. N1
    // gets CRATE, and N2 and N3 both get BOX, so BOX has two candidates.
    const char* objects[] = {"CRATE", "BOX", "BOX"};
    for (s32 i = 0; i < 3; ++i)
        Named("N" + std::to_string(i + 1))->SetObject(static_cast<Object_Z*>(c.NewObject(Name_Z("STARBOX"), Name_Z(objects[i])).GetPtr()));
    auto* rtc = static_cast<Rtc_Z*>(c.NewObject(Name_Z("Rtc_Z"), Name_Z("CUTSCENE")).GetPtr());
    rtc->Duration = 1.0f;
    // The cutscene lists the level nodes in this order, so its node 0 is N1, node 1 is N2 and node
    // 2 is N3. The checks on hidden nodes below use these indices.
    for (const char* n : {"N1", "N2", "N3"}) {
        const s32 i = rtc->Nodes.Add();
        rtc->Nodes[i].Name = Name_Z(n);
        rtc->Nodes[i].FromMap = 1;
        rtc->Nodes[i].MapName = Name_Z(n);
    }
    auto* agent = static_cast<RtcAgent_Z*>(c.NewObject(Name_Z("RtcAgent_Z"), Name_Z("RTCAGENT")).GetPtr());
    agent->Init();
    agent->SetRtc(Rtc_ZHdl(rtc->GetHandle()));
    // The player is fetched from the agent only after Init and SetRtc. InitRtc then binds it to
    // the world, the cutscene and the agent, after which all three nodes are counted.
    ASSERT_NE(static_cast<RtcPlayer_Z*>(agent->GetPlayer()), nullptr);
    agent->GetPlayer()->InitRtc(World_ZHdl(World->GetHandle()), Rtc_ZHdl(rtc->GetHandle()), RtcAgent_ZHdl(agent->GetHandle()), Node_ZHdl(), 0);
    ASSERT_EQ(agent->GetNbNode(), 3);
    Game->RtcAgents.Add(RtcAgent_ZHdl(agent->GetHandle()));
    auto* logic = static_cast<GameLogicAgent_G*>(c.NewObject(Name_Z("GameLogicAgent_G")).GetPtr());
    logic->SetGame(Game_ZHdl(Game->GetHandle()));
    // The logic agent is what the first call in this test lacked. From here on a refusal has to
    // come from the names passed in.
    Scripts->AddLogicAgent(LogicAgent_GHdl(logic->GetHandle()), Game_ZHdl(Game->GetHandle()));
    // A wrong cutscene name and a wrong object name are tried separately, so each has to be
    // refused by itself.
    EXPECT_FALSE(m.HideUnHideObjectInRtc(Name_Z("OTHER"), Name_Z("BOX"), false));
    EXPECT_FALSE(m.HideUnHideObjectInRtc(Name_Z("CUTSCENE"), Name_Z("LAMP"), false));
    ASSERT_TRUE(m.HideUnHideObjectInRtc(Name_Z("CUTSCENE"), Name_Z("BOX"), false));
    EXPECT_TRUE(agent->GetNode(1)->GetFlag() & NODE_HIDDEN);
    EXPECT_FALSE(agent->GetNode(2)->GetFlag() & NODE_HIDDEN);  // the first match only
    EXPECT_FALSE(agent->GetNode(0)->GetFlag() & NODE_HIDDEN);
    // The last argument says whether the object is shown: false set the hidden flag on node 1, and
    // true takes it off again.
    ASSERT_TRUE(m.HideUnHideObjectInRtc(Name_Z("CUTSCENE"), Name_Z("BOX"), true));
    EXPECT_FALSE(agent->GetNode(1)->GetFlag() & NODE_HIDDEN);
    // The agent was added to the game's list by hand, so the list is emptied here and not left for
    // the fixture's teardown.
    Game->RtcAgents.Flush();
}

// ---- the always-running mission ----

TEST_F(MissionServicesTest, TheGlobalMissionAppliesEachCollectablesClass) {
    Player_G* p = MainPlayer();
    PlayerSaveStruct_G& save = Scripts->GetPlayerSave();
    // The maximum lies well above the starting health of 2, so a full refill (2 to 8) can be told
    // from a single point (2 to 3).
    save.SetHealthMax(8);
    Mission_Global g;
    // One row per class with the state expected afterwards. Each raft item sets its own timer to 3
    // and leaves the other two at 0, and the coin changes nothing that is checked here.
    const struct {
        const char* Class;
        s32 Health;  // from 2
        f32 Speed, Magnet, Invert;
        bool Dialog;
    } cases[] = {
        {"IT_LIFE", 3, 0, 0, 0, true},      {"IT_LIFE_PIPE", 3, 0, 0, 0, true}, {"IT_LIFEFULL", 8, 0, 0, 0, true},
        {"IT_SPEEDRAFT", 2, 3, 0, 0, false}, {"IT_MAGNETRAFT", 2, 0, 3, 0, false}, {"IT_INVERTRAFT", 2, 0, 0, 3, false},
        {"IT_COIN", 2, 0, 0, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Class);
        // Health and timers live on the save and the player, which the rows share, so they are put
        // back before each one. Without this the second life item would start from 3 and give 4.
        save.Health = 2;
        p->SpeedRaftTime = p->MagnetRaftTime = p->InvertRaftTime = 0.0f;
        gServiceEvents.clear();
        g.CollectedObject(Collect(c.Class), p);
        EXPECT_EQ(save.Health, c.Health);
        EXPECT_EQ(p->SpeedRaftTime, c.Speed);
        EXPECT_EQ(p->MagnetRaftTime, c.Magnet);
        EXPECT_EQ(p->InvertRaftTime, c.Invert);
        EXPECT_EQ(gServiceEvents, c.Dialog ? Lines{"dialog COLLECT_CHEESE"} : Lines{});
    }
}

TEST_F(MissionServicesTest, TheBallTimersAreSetOnlyWhileRidingABall) {
    Player_G* p = MainPlayer();
    CreaturesMove_G* move = p->GetCreatureMove();
    auto* ball = static_cast<IT_BallWalkMove_G*>(gData.ClassMgr->NewObject(Name_Z("IT_BallWalkMove_G")).GetPtr());
    move->CurrentBall = IT_BallWalkMove_GHdl(ball->GetHandle());
    // Writes a parameter the way it is addressed for this player: offset from the player's base
    // and wrapped at the size of the table.
    auto P = [&](s32 k, f32 v) { ParameterValues[(p->ParamBase + k) % PARAMETER_COUNT] = v; };
    // Three different values, so a timer filled from the wrong parameter shows up. 201 goes to the
    // brake time, 199 to the glide time and 203 to the boost time.
    P(201, 1.5f), P(199, 2.5f), P(203, 3.5f);
    Mission_Global g;
    // The ball is already set while the player only walks, so having a ball is not enough; the
    // movement state must be one of the three in the loop below.
    move->SetCurrentState(WALK);
    g.CollectedObject(Collect("BALL_BOOST"), p);
    EXPECT_EQ(ball->BoostTime, 0.0f);
    for (const MOVE_STATES s : {LANDBALL, LANDBALLEND, BALLWALKING}) {
        // Zeroed for each state, since values left from the previous state would pass the checks
        // without anything being set.
        ball->BrakeTime = ball->GlideTime = ball->BoostTime = 0.0f;
        move->SetCurrentState(s);
        g.CollectedObject(Collect("BALL_FREINE"), p);
        g.CollectedObject(Collect("BALL_GLISSE"), p);
        g.CollectedObject(Collect("BALL_BOOST"), p);
        EXPECT_EQ(ball->BrakeTime, 1.5f);
        EXPECT_EQ(ball->GlideTime, 2.5f);
        EXPECT_EQ(ball->BoostTime, 3.5f);
    }
    // No ball: nothing.
    move->CurrentBall = IT_BallWalkMove_GHdl();
    // The state is still BALLWALKING from the last round, so the missing ball is the only thing
    // that keeps the boost time at 0.
    ball->BoostTime = 0.0f;
    g.CollectedObject(Collect("BALL_BOOST"), p);
    EXPECT_EQ(ball->BoostTime, 0.0f);
}

TEST_F(MissionServicesTest, MarkersShowTheOpenMissionsTurningAndColoured) {
    MainPlayer();
    using E = LevelObjectEntry;
    // Four volumes, each with a marker: open, won, running, closed; a fifth without a record.
    const char* names[] = {"MISSION_GOTO1", "MISSION_GOTO2", "MISSION_GOTO3", "MISSION_GOTO4", "MISSION_GOTO5"};
    std::vector<MissionVolumeAgent_G*> vols;
    for (s32 i = 0; i < 5; ++i) {
        const std::string marker = std::string("MARK") + std::to_string(i);
        Build({{names[i], nullptr, E::VOLUME, nullptr, "MissionVolumeAgent_G"}, {marker.c_str(), names[i]}});
        auto* v = AgentOn<MissionVolumeAgent_G>(names[i]);
        // Paired with RemoveFromList at the end of the test.
        v->AddToList();
        v->MarkerNode = Node_ZHdl(Named(marker)->GetHandle());
        // The fifth volume is left without a record, so its marker must keep whatever state it
        // has.
        if (i < 4) v->MissionDef = AddMission(MISSION_TYPE_GOTO, i + 1);
        vols.push_back(v);
    }
    vols[0]->MissionDef->ForceOpened(true);
    vols[3]->MissionDef->ForceOpened(false);
    // The won and the running mission are opened as well, so their markers are hidden for being
    // won or running and not for being closed.
    vols[1]->MissionDef->ForceOpened(true), vols[1]->MissionDef->SetWon(true, false);
    vols[2]->MissionDef->ForceOpened(true), vols[2]->MissionDef->SetRunning(true, false);
    Node_Z* open = Named("MARK0");
    const BaseObject_ZHdl datas = gData.ClassMgr->NewObject(Name_Z("ObjectDatas_Z"));
    ASSERT_NE(datas.GetPtr(), nullptr);
    // The marker's colour is read back from these datas, so they are attached before the first
    // update.
    open->SetObjectDatas(ObjectDatas_ZHdl(datas));
    Mission_Global g;
    // The angle follows the level's running time and not the step passed to Update, which is why
    // the 0.02 does not enter the expected rotation.
    LevelAgent()->RunningTime = 2.0f;
    g.Update(0.02f, false);
    EXPECT_EQ(open->GetObjectDatas()->GetDfltColor().b, 0.8f);
    EXPECT_EQ(open->GetObjectDatas()->GetDfltColor().r, 0.2f);
    auto hidden = [&](s32 i) { return (Named("MARK" + std::to_string(i))->GetFlag() & NODE_HIDDEN) != 0; };
    EXPECT_FALSE(hidden(0));
    EXPECT_TRUE(hidden(1));
    EXPECT_TRUE(hidden(2));
    EXPECT_TRUE(hidden(3));
    EXPECT_FALSE(hidden(4));  // no record: left alone
    // Turned by t/2 radians about the vertical: half a radian per second.
    const Quat q = open->GetRotInWorld();
    const Quat want = Mission_Global::MarkerRotation(2.0f);
    EXPECT_NEAR(q.w, want.w, 1e-5f);
    EXPECT_NEAR(q.y, want.y, 1e-5f);
    EXPECT_NEAR(q.x, 0.0f, 1e-6f);
    EXPECT_NEAR(q.z, 0.0f, 1e-6f);
    // At t = 2 the marker has turned by 1 radian. A quaternion holds half the angle, so w is cos
    // 0.5, about 0.878, and y is sin 0.5, about 0.479. This ties MarkerRotation itself to known
    // numbers, while the checks above only compare the node with it.
    EXPECT_NEAR(want.w, std::cos(0.5f), 1e-3f);
    EXPECT_NEAR(want.y, std::sin(0.5f), 1e-3f);
    // A PREVENTSTART mission running: grey.
    vols[0]->PreventCount = 1, vols[0]->PreventMissions[0] = vols[2]->MissionDef;
    // The mission put in the prevent list is the third one, which is already running. The marker
    // therefore changes colour on the next update but stays visible.
    g.Update(0.02f, false);
    ASSERT_NE(open->GetObjectDatas(), nullptr);
    EXPECT_EQ(open->GetObjectDatas()->GetDfltColor().r, 0.4f);
    EXPECT_EQ(open->GetObjectDatas()->GetDfltColor().b, 0.4f);
    // Only with the kitchen boy: hidden for the hero.
    vols[0]->MarkerOnlyWithFenworth = true;
    g.Update(0.02f, false);
    EXPECT_TRUE(hidden(0));
    // The flags are swapped in one step. The marker was hidden by the update before, so this also
    // shows that an update brings a hidden marker back.
    vols[0]->MarkerOnlyWithFenworth = false, vols[0]->MarkerOnlyWithKavo = true;
    g.Update(0.02f, false);
    EXPECT_FALSE(hidden(0));
    // The markers' frame allocates nothing.
    {
        // The spy starts after several updates have run, so it measures steady frames and not the
        // first one.
        ZAllocSpy spy;
        for (s32 i = 0; i < 5; ++i) g.Update(0.02f, false);
        EXPECT_EQ(spy.Calls.size(), 0u);
    }
    // The volumes leave the list before the fixture destroys the level.
    for (MissionVolumeAgent_G* v : vols) v->RemoveFromList();
}

TEST_F(MissionServicesTest, TheGlobalMissionStaysThroughALevelChange) {
    MissionManager_G* m = Missions();
    ASSERT_GE(m->GetNbMissions(), 1);
    // The always-running mission is expected in slot 0, and both its type and its class are
    // checked before the level change.
    MissionTemplate_G* g = m->GetMission(0);
    ASSERT_EQ(g->Type, MISSION_TYPE_GLOBAL);
    EXPECT_NE(dynamic_cast<Mission_Global*>(g), nullptr);
    m->LevelWillChange(0);
    // The pointer must be the same: the mission is kept, not destroyed and made again.
    EXPECT_EQ(m->GetMission(0), g);
    // Its running time never advances.
    const f32 t = g->RunningTime;
    // Half a second passes through the manager, far more than a rounding error, and the mission's
    // time must still compare exactly equal.
    m->Update(0.5f);
    EXPECT_EQ(g->RunningTime, t);
}
