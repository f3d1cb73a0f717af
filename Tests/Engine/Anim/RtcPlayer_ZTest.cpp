// RtcPlayer_Z: building a cutscene into the scene, playing it (tracks, repeat sections,
// dialogue keys, the end), taking it down, the ground probes, and the bars and picture it draws.
#include "Engine/Anim/RtcPlayer_Z.h"

#include <cstdarg>
#include <map>
#include <string>
#include <gtest/gtest.h>

#include "Engine/Agents/RtcAgent_Z.h"
#include "Engine/Core/HandleManager_Z.h"
#include "Engine/Core/Hi_MemoryManager_Z.h"
#include "Engine/Render/Renderer_Z.h"
#include "Engine/Render/Viewport_Z.h"
#include "Engine/Runtime/Console_Z.h"
#include "Engine/Scene/Bitmap_Z.h"
#include "Engine/Scene/Camera_Z.h"
#include "Engine/Scene/LodData_Z.h"
#include "Engine/Scene/Lod_Z.h"
#include "Engine/World/ColLineResult_Z.h"
#include "Engine/World/World_Z.h"
#include "Tests/Engine/Anim/AnimFixture.h"

namespace {

// What is kept of a message handed to the agent. Global tells which of the two callbacks brought
// it, the one for node tracks or the one for the global track.
struct Got {
    s32 Number;
    u32 Param;
    bool AtEnd;
    bool Global;
};

// The cutscene agent: what the player hands it.
struct RecRtcAgent : RtcAgent_Z {
    // Registered below as the creator for RtcAgent_Z, so an agent made through the class manager
    // under that name is this recorder.
    static BaseObject_Z* New() { return new RecRtcAgent; }
    void End() override { ++Ends; }
    void NodeMessage(RegMessage_Z& m, bool atEnd) override { Calls.push_back({m.Number, m.Param, atEnd, false}); }
    void GlobalTrackMessage(RegMessage_Z& m, bool atEnd) override {
        Calls.push_back({m.Number, m.Param, atEnd, true});
    }
    s32 Count(s32 number) const {
        s32 n = 0;
        for (const Got& g : Calls) n += g.Number == number;
        return n;
    }
    std::vector<Got> Calls;
    s32 Ends = 0;
};

// A world whose ground probes are recorded and answered as set.
struct ProbeWorld : World_Z {
    static BaseObject_Z* New() { return new ProbeWorld; }
    bool GetCollisionLines(const Segment_Z& s, ColLineResult_Z& r, u64 include, u64 exclude) override {
        // The probe is recorded before the answer is chosen, so misses are kept as well. On a miss
        // the result is left untouched.
        Segs.push_back(s);
        Include = include;
        Exclude = exclude;
        if (!Hit) return false;
        r.Hit = true;
        r.Node = HitNode;
        r.Flags = HitFlags;
        return true;
    }
    std::vector<Segment_Z> Segs;
    u64 Include = 0, Exclude = 0, HitFlags = 0;
    bool Hit = false;
    Node_Z* HitNode = nullptr;
};

// TwoD separates the two drawing calls: bars come through DrawQuad, the picture through
// Draw2DQuad. For the picture, C0 and C1 are the top and bottom colours.
struct Quad {
    Vec2f P0, P1;
    Color C0, C1;
    bool TwoD;
};
struct QuadRenderer : Renderer_Z {
    void DrawQuad(const Vec2f& p0, const Vec2f& p1, const Color& c0, const Color& c1, f32) override {
        Quads.push_back({p0, p1, c0, c1, false});
    }
    void Draw2DQuad(const Vec2f& p0, const Vec2f& p1, const Vec2f&, const Vec2f&, const Color& top, const Color& bottom,
                    f32) override {
        Quads.push_back({p0, p1, top, bottom, true});
    }
    std::vector<Quad> Quads;
};

struct RecConsole : Console_Z {
    void MessageError(bool, u64 flags, const char* format, va_list&) override {
        // The format string is stored unexpanded, so tests compare it with its %d still in place.
        Errors.push_back(std::string(format));
        Flags.push_back(flags);
    }
    std::vector<std::string> Errors;
    std::vector<u64> Flags;
};

}  // namespace

// Fixture for a small cutscene. A test first fills the Rtc_Z with nodes, tracks and messages, then
// calls InitRtc to bind it to the world, or Play to bind and start it, and then steps the player
// by hand. Nodes and tracks added after binding are not what these tests cover.
class RtcPlayerTest : public AnimTest {
protected:
    void SetUp() override {
        AnimTest::SetUp();
        ClassManager_Z& c = *gData.ClassMgr;
        c.RegisterClass("Rtc_Z", "ResourceObject_Z", Rtc_Z::NewObject);
        c.RegisterClass("RtcPlayer_Z", "Manipulator_Z", RtcPlayer_Z::NewObject);
        c.RegisterClass("Agent_Z", "ABC_Agent", nullptr);
        c.RegisterClass("RtcAgent_Z", "Agent_Z", RecRtcAgent::New);
        c.RegisterClass("ProbeWorld", "ResourceObject_Z", ProbeWorld::New);
        c.RegisterClass("Camera_Z", "Object_Z", Camera_Z::NewObject);
        c.RegisterClass("Bitmap_Z", "ResourceObject_Z", Bitmap_Z::NewObject);
        c.RegisterClass("Lod_Z", "Object_Z", Lod_Z::NewObject);
        c.RegisterClass("LodData_Z", "ObjectData_Z", LodData_Z::NewObject);
        gData.MainRdr = &rdr;
        gData.Cons = &console;
        // Bar heights are percentages of this viewport's height, so 10 % of 480 gives the 48 that
        // the tests expect.
        rdr.GetViewport(0)->SetPosAndSize(0, 0, 640, 480);
        world = static_cast<ProbeWorld*>(c.NewObject(Name_Z("ProbeWorld"), Name_Z("LEVEL")).GetPtr());
        root = NewNode("ROOT");
        world->Root = H(root);
        root->InitNode(false);
        agent = static_cast<RecRtcAgent*>(c.NewObject(Name_Z("RtcAgent_Z"), Name_Z("RTCAGENT")).GetPtr());
        rtc = static_cast<Rtc_Z*>(c.NewObject(Name_Z("Rtc_Z"), Name_Z("CUTSCENE")).GetPtr());
        rtc->Duration = 1.0f;
        rtc->NodeTracks.SetReserve(8);  // the pending messages point at the tracks
        player = static_cast<RtcPlayer_Z*>(c.NewObject(Name_Z("RtcPlayer_Z"), Name_Z("RTCPLAYER")).GetPtr());
        player->Init();
    }
    void TearDown() override {
        // The renderer and console are members of the fixture, so the global pointers to them are
        // cleared before the base class takes down the rest.
        gData.MainRdr = nullptr;
        gData.Cons = nullptr;
        AnimTest::TearDown();
    }

    // A node record: the cutscene's own node named name (parent index), or a level node (map name).
    s32 AddNode(const char* name, s32 parent, const char* mapName = nullptr, const char* master = nullptr) {
        // The returned index is what other records use to refer to this node, as parent or as the
        // NodeIndex of a track. An own node gets a real original to be cloned, while a level node
        // carries just the name to look up. The master name asks for a parent in the level instead
        // of one from the table.
        const s32 i = rtc->Nodes.Add();
        RtcNode& r = rtc->Nodes[i];
        r.Name = Name_Z(name);
        r.ParentIndex = parent;
        if (master) r.ParentName = Name_Z(master);
        if (mapName) {
            r.FromMap = 1;
            r.MapName = Name_Z(mapName);
        } else {
            r.Node = H(NewNode(name));
        }
        return i;
    }
    // Messages are gathered per track and read into the keyframers before the cutscene is bound.
    void AddMessage(KeyframerMessage_Z& track, f32 time, s32 number, u32 param = 0, Name_Z name = Name_Z()) {
        std::vector<KeyWriter::MessageKey>& keys = Pending[&track];
        // Calls with the same time as the last key add to that key, others open a new one: three
        // messages at 0.1 and one at 0.3 make two keys. Only the last key is compared, so messages
        // of one track have to be added in time order.
        if (keys.empty() || keys.back().Time != time) keys.push_back({time, {}});
        keys.back().Messages.push_back({number, param, 0, 0.0f, name.ID});
    }
    void LoadMessages() {
        // The keys go through the stored byte format and the normal Load, so the tests use
        // keyframers as the reader builds them. Pending is emptied afterwards, which lets a second
        // InitRtc run without loading anything twice.
        for (auto& [track, keys] : Pending) {
            ByteWriter w;
            KeyWriter::Keys(w, keys);
            ReadCursor_Z c(w.Data(), w.Size());
            track->Load(c);
            ASSERT_FALSE(c.Failed());
        }
        Pending.clear();
    }
    // Keyed by the address of the keyframer. Node tracks live in an array, so growing it past the
    // 8 reserved entries could move them and leave these keys pointing at the old place.
    std::map<KeyframerMessage_Z*, std::vector<KeyWriter::MessageKey>> Pending;
    s32 AddNodeTrack(s32 nodeIndex) {
        const s32 i = rtc->NodeTracks.Add();
        // The index is not checked here, so tests can add a track for a node that does not exist.
        rtc->NodeTracks[i].NodeIndex = static_cast<s16>(nodeIndex);
        return i;
    }
    void InitRtc(s32 vp = 0) {
        LoadMessages();
        player->InitRtc(World_ZHdl(world->GetHandle()), Rtc_ZHdl(rtc->GetHandle()), RtcAgent_ZHdl(agent->GetHandle()),
                        Node_ZHdl(), vp);
    }
    void Play(s32 vp = 0) {
        InitRtc(vp);
        player->Start(Game_ZHdl());
    }
    Node_Z* Bound(s32 i) const { return player->GetNode(i).Node; }
    // The heights of the bar quads of one draw (0 for a missing bar).
    std::pair<f32, f32> DrawBars() {
        // Each call is one real draw and moves a running bar animation one step on. Clearing first
        // leaves the quads of this draw alone in the list, where tests can look at them
        // afterwards.
        rdr.Quads.clear();
        player->Draw(rdr.GetViewport(0));
        f32 top = 0.0f, bottom = 0.0f;
        for (const Quad& q : rdr.Quads) {
            if (q.TwoD) continue;
            // The top bar is known by starting at y = 0; any other bar counts as the bottom one.
            if (q.P0.y == 0.0f) top = q.P1.y - q.P0.y;
            else bottom = q.P1.y - q.P0.y;
        }
        return {top, bottom};
    }

    QuadRenderer rdr;
    RecConsole console;
    ProbeWorld* world = nullptr;
    Node_Z* root = nullptr;
    RecRtcAgent* agent = nullptr;
    Rtc_Z* rtc = nullptr;
    RtcPlayer_Z* player = nullptr;
};

// Six records cover the ways a node is bound. Own nodes are cloned and hung under the world's
// root, under their parent's clone or under a named level node. A level node is used as it is. A
// name that is not found, or belongs to a tree outside this world, stays null.
TEST_F(RtcPlayerTest, InitClonesOwnNodesBindsMapNodesAndBuildsTheTree) {
    Node_Z* level = NewNode("LEVELNODE", root);
    Node_Z* elsewhere = NewNode("OTHERWORLD");  // a root of its own: not in this world
    const s32 own = AddNode("N0", -1);
    const s32 son = AddNode("N1", own);
    const s32 map = AddNode("M", -1, "LEVELNODE");
    const s32 missing = AddNode("X", -1, "NOSUCHNODE");
    const s32 foreign = AddNode("Y", -1, "OTHERWORLD");
    const s32 mastered = AddNode("N2", -1, nullptr, "LEVELNODE");
    AddNodeTrack(own);
    Node_Z* original = rtc->Nodes[own].Node;
    (void)elsewhere;
    InitRtc();
    ASSERT_EQ(player->GetNbNodes(), 6);
    Node_Z* clone = Bound(own);
    ASSERT_NE(clone, nullptr);
    EXPECT_NE(clone, original);
    EXPECT_EQ(clone->GetParent(), root);
    // The clone takes no part in collisions, and it gets the cutscene's agent.
    EXPECT_FALSE(clone->GetFlag() & NODE_COLLIDES);
    EXPECT_EQ(clone->GetAgent().GetPtr(), agent);
    EXPECT_EQ(Bound(son)->GetParent(), clone);
    EXPECT_EQ(Bound(map), level);
    EXPECT_EQ(Bound(missing), nullptr);
    EXPECT_EQ(Bound(foreign), nullptr);
    EXPECT_EQ(Bound(mastered)->GetParent(), level);
    // One error for the missing node and one for the node outside the world; both records still
    // keep their place in the table, so indices stay valid.
    ASSERT_EQ(console.Errors.size(), 2u);
    EXPECT_EQ(console.Errors[0], "?>Rtc Object from Map not found (Stream Default ?)\n(%d)");
    EXPECT_EQ(console.Flags[0], 0x800000u);
    EXPECT_FLOAT_EQ(player->GetMaxTime(), 1.0f);
    EXPECT_FALSE(player->IsActive());
    // A second call only stores the handles, the viewport and the duration.
    rtc->Duration = 2.0f;
    InitRtc(1);
    EXPECT_EQ(player->GetNbNodes(), 6);
    EXPECT_EQ(Bound(own), clone);
    EXPECT_FLOAT_EQ(player->GetMaxTime(), 2.0f);
    EXPECT_EQ(player->GetViewport(), 1);
    // Shutting takes the clones out of the scene and forgets the records.
    player->ShutRtc();
    EXPECT_EQ(player->GetNbNodes(), 0);
    EXPECT_EQ(clone->GetParent(), nullptr);
    EXPECT_EQ(level->GetParent(), root);
}

TEST_F(RtcPlayerTest, CamerasAreRetargetedAndTakeTheViewport) {
    const s32 target = AddNode("TARGET", -1);
    const s32 camNode = AddNode("CAMNODE", -1);
    Camera_Z* cam = static_cast<Camera_Z*>(gData.ClassMgr->NewObject(Name_Z("Camera_Z"), Name_Z("CAM")).GetPtr());
    cam->SetType(OBJ_CAMERA);
    // The camera looks at the original target. After binding it has to follow the clone instead,
    // because the clone is the node that is in the scene.
    cam->SetTargetNode(rtc->Nodes[target].Node);
    static_cast<Node_Z*>(rtc->Nodes[camNode].Node)->SetObject(cam);
    const s32 t = rtc->CameraTracks.Add();
    rtc->CameraTracks[t].NodeIndex = static_cast<s16>(camNode);
    rtc->CameraTracks[t].Name = Name_Z("SHOT1");
    const s32 bad = rtc->CameraTracks.Add();
    rtc->CameraTracks[bad].NodeIndex = 99;  // outside the node table: skipped
    Play();
    EXPECT_EQ(cam->GetTargetNode().GetPtr(), Bound(target));
    // The camera index is an index into the node table, here 1, and not the position in the camera
    // tracks, which would be 0.
    EXPECT_EQ(player->GetCameraIndex(), camNode);
    EXPECT_EQ(rdr.GetViewport(0)->GetCamera().GetPtr(), Bound(camNode));
    EXPECT_FALSE(agent->AgentFlags & RtcPlayer_Z::AGENT_NO_RTC_CAMERA);
    EXPECT_TRUE(player->IsActive());
}

// With no camera in the cutscene, the viewport keeps the game's camera, and flags on both the
// agent and the player record this. The cut at 0.1 names a shot that does not exist, so the index
// becomes -1 and the viewport is left alone.
TEST_F(RtcPlayerTest, WithoutCameraTheGameCameraStaysAndCutsOnlyMoveTheIndex) {
    const s32 n = AddNode("SHOTNODE", -1);
    AddMessage(rtc->Messages, 0.1f, RtcPlayer_Z::MSG_CAMERA_CUT, 0, Name_Z("SHOT"));
    Node_Z* game = NewNode("GAMECAM", root);
    rdr.GetViewport(0)->SetCamera(H(game));
    Play();
    EXPECT_TRUE(agent->AgentFlags & RtcPlayer_Z::AGENT_NO_RTC_CAMERA);
    EXPECT_TRUE(player->GetFlags() & RtcPlayer_Z::GAME_CAMERA);
    player->Update(0.2f);
    EXPECT_EQ(player->GetCameraIndex(), -1);  // no camera of that name
    EXPECT_EQ(rdr.GetViewport(0)->GetCamera().GetPtr(), game);
    (void)n;
}

TEST_F(RtcPlayerTest, CharactersGetTheirObjectAndAPlayerWhenTheirAnimationResolves) {
    const s32 a = AddNode("HERO", -1);
    const s32 b = AddNode("EXTRA", -1);
    Animation_Z* anim = LoadAnim(AnimationDesc(), "RTCANIM");
    TestObject* body = NewObject("TestObject", "BODY");
    // Both characters share a body, but only the first has an animation. Each node gets the
    // object; a player is made just for the one whose animation resolves.
    for (s32 node : {a, b}) {
        const s32 p = rtc->Persos.Add();
        rtc->Persos[p].NodeIndex = node;
        rtc->Persos[p].Object = BaseObject_ZHdl(body->GetHandle());
        if (node == a) rtc->Persos[p].Animation = BaseObject_ZHdl(anim->GetHandle());
    }
    InitRtc();
    EXPECT_EQ(Bound(a)->GetObject(), body);
    EXPECT_EQ(Bound(b)->GetObject(), body);
    ASSERT_EQ(player->GetNbPlayers(), 1);
    EXPECT_EQ(player->GetPlayer(0)->GetNode().GetPtr(), Bound(a));
    EXPECT_TRUE(Bound(a)->GetFlag() & NODE_HIDDEN);  // hidden until the cutscene starts
    player->Start(Game_ZHdl());
    EXPECT_FALSE(Bound(a)->GetFlag() & NODE_HIDDEN);
}

TEST_F(RtcPlayerTest, SpeedZeroFreezesAndTheEndClampsAndEndsInTheSameUpdate) {
    AddMessage(rtc->Messages, 0.95f, 77);
    Play();
    player->SetSpeed(0.0f);
    player->Update(0.5f);
    EXPECT_FLOAT_EQ(player->GetCurTime(), 0.0f);
    // Speed multiplies the step: 2 × 0.25 gives 0.5. The next step of 0.5 would reach 1.5 and is
    // held at the duration of 1. The message at 0.95 is still sent in that update, and End is
    // called once in it.
    player->SetSpeed(2.0f);
    player->Update(0.25f);
    EXPECT_FLOAT_EQ(player->GetCurTime(), 0.5f);
    EXPECT_EQ(agent->Ends, 0);
    player->Update(0.5f);
    EXPECT_FLOAT_EQ(player->GetCurTime(), 1.0f);
    EXPECT_EQ(agent->Ends, 1);
    EXPECT_EQ(agent->Count(77), 1);
}

// Actions the player carries out itself, such as hiding, bar colour and occlusion, are not passed
// to the agent, so of the messages at 0.1 only 88 and 89 arrive. The node track is read before the
// global one, which fixes their order.
TEST_F(RtcPlayerTest, MessagesOfTheTracksGiveTheirActions) {
    const s32 n = AddNode("ACTOR", -1);
    const s32 track = AddNodeTrack(n);
    AddMessage(rtc->NodeTracks[track].Messages, 0.1f, RtcPlayer_Z::MSG_HIDE);
    AddMessage(rtc->NodeTracks[track].Messages, 0.1f, 88, 5);
    AddMessage(rtc->NodeTracks[track].Messages, 0.3f, RtcPlayer_Z::MSG_UNHIDE);
    AddMessage(rtc->Messages, 0.1f, RtcPlayer_Z::MSG_BAR_COLOR, 0xFF8000);
    AddMessage(rtc->Messages, 0.1f, RtcPlayer_Z::MSG_OCCLUSION_ON);
    AddMessage(rtc->Messages, 0.1f, 89, 6);
    AddMessage(rtc->Messages, 0.3f, RtcPlayer_Z::MSG_OCCLUSION_OFF);
    const s32 outside = AddNodeTrack(50);  // outside the node table: skipped
    AddMessage(rtc->NodeTracks[outside].Messages, 0.1f, 90);
    // Starting from 0 makes sure that the bit seen later was set by the occlusion message.
    gData.DebugFlags = 0;
    Play();
    player->Update(0.2f);
    EXPECT_TRUE(Bound(n)->GetFlag() & NODE_HIDDEN);
    EXPECT_TRUE(gData.DebugFlags & 0x4000);
    EXPECT_FLOAT_EQ(player->GetBarColor().r, 1.0f);
    EXPECT_FLOAT_EQ(player->GetBarColor().g, 128.0f / 255.0f);
    EXPECT_FLOAT_EQ(player->GetBarColor().b, 0.0f);
    ASSERT_EQ(agent->Calls.size(), 2u);
    EXPECT_EQ(agent->Calls[0].Number, 88);
    EXPECT_FALSE(agent->Calls[0].Global);
    EXPECT_EQ(agent->Calls[1].Number, 89);
    EXPECT_TRUE(agent->Calls[1].Global);
    EXPECT_FALSE(agent->Calls[1].AtEnd);
    // This step goes from 0.2 to 0.4 and passes the messages at 0.3 that undo the hiding and the
    // occlusion flag.
    player->Update(0.2f);
    EXPECT_FALSE(Bound(n)->GetFlag() & NODE_HIDDEN);
    EXPECT_FALSE(gData.DebugFlags & 0x4000);
    EXPECT_EQ(agent->Count(90), 0);
}

// The count of 1 gives one repeat, so message 77 arrives twice in all. Time beyond the end marker
// is carried over instead of lost: 0.5 is 0.1 past the marker at 0.4, so play goes on from 0.2 +
// 0.1 = 0.3.
TEST_F(RtcPlayerTest, ARepeatSectionReplaysAndKeepsTheOvershoot) {
    AddMessage(rtc->Messages, 0.2f, RtcPlayer_Z::MSG_REPEAT_START);
    AddMessage(rtc->Messages, 0.3f, 77);
    AddMessage(rtc->Messages, 0.4f, RtcPlayer_Z::MSG_REPEAT_END, 1);
    Play();
    player->Update(0.25f);
    EXPECT_TRUE(player->GetFlags() & RtcPlayer_Z::IN_REPEAT);
    player->Update(0.25f);  // reaches 0.5: back to 0.2 with the 0.1 beyond the end marker
    EXPECT_NEAR(player->GetCurTime(), 0.3f, 1e-6f);
    EXPECT_NEAR(player->GetPrevTime(), 0.2f, 1e-6f);
    EXPECT_EQ(agent->Count(77), 1);
    player->Update(0.25f);  // the count is spent: plays through
    EXPECT_NEAR(player->GetCurTime(), 0.55f, 1e-6f);
    EXPECT_FALSE(player->GetFlags() & (RtcPlayer_Z::IN_REPEAT | RtcPlayer_Z::COUNT_LOADED));
    EXPECT_EQ(agent->Count(77), 2);
}

// A section of no length would jump back to its own start without gaining time. Despite the count
// of 3 it is closed at once, the time moves on to 0.25, and the flags are cleared so that the next
// step runs normally to 0.5.
TEST_F(RtcPlayerTest, AnEndMarkerAtTheSectionStartEndsTheSection) {
    AddMessage(rtc->Messages, 0.2f, RtcPlayer_Z::MSG_REPEAT_START);
    AddMessage(rtc->Messages, 0.2f, RtcPlayer_Z::MSG_REPEAT_END, 3);
    Play();
    player->Update(0.25f);
    EXPECT_NEAR(player->GetCurTime(), 0.25f, 1e-6f);
    EXPECT_FALSE(player->GetFlags() & (RtcPlayer_Z::IN_REPEAT | RtcPlayer_Z::COUNT_LOADED));
    player->Update(0.25f);
    EXPECT_NEAR(player->GetCurTime(), 0.5f, 1e-6f);
}

TEST_F(RtcPlayerTest, EndPlayAppliesTheSkippedMessagesAtTheEnd) {
    AddMessage(rtc->Messages, 0.5f, 77);
    // The parameter packs the number of frames above bit 16, the top percentage in the next byte
    // and the bottom one in the lowest. Here that is 4 frames and 10 % each, 48 of 480 lines.
    AddMessage(rtc->Messages, 0.6f, RtcPlayer_Z::MSG_BARS_IN, (4u << 16) | (10u << 8) | 10u);
    Play();
    player->Update(0.1f);
    // Skipping goes from 0.1 straight to the end, yet the messages in between still take effect,
    // so the bars are set as if the cutscene had been watched. The agent gets them marked as
    // AtEnd.
    player->EndPlayRtc();
    EXPECT_FLOAT_EQ(player->GetCurTime(), 1.0f);
    ASSERT_EQ(agent->Count(77), 1);
    EXPECT_TRUE(agent->Calls.back().AtEnd);
    EXPECT_EQ(player->GetTopBar(), 48);
    EXPECT_EQ(player->GetCameraIndex(), -1);
    player->EndPlayRtc();  // at the end already: nothing again
    EXPECT_EQ(agent->Count(77), 1);
}

// Each call reads one window of 0.25 s ahead, on a dialogue clock of its own, without the cutscene
// having been started. The keys at 0.1, 0.3 and 0.6 fall into the first three windows. The fourth
// is empty, and after that the clock stays at the duration.
TEST_F(RtcPlayerTest, DialogueKeysAreHandedOutWindowByWindowAsTwentySeven) {
    const s32 n = AddNode("TALKER", -1);
    const s32 track = AddNodeTrack(n);
    AddMessage(rtc->Messages, 0.1f, RtcPlayer_Z::MSG_DIALOG_KEY, 1);
    AddMessage(rtc->NodeTracks[track].Messages, 0.3f, RtcPlayer_Z::MSG_DIALOG_KEY, 2);
    AddMessage(rtc->Messages, 0.6f, RtcPlayer_Z::MSG_DIALOG_KEY, 3);
    InitRtc();
    const Rtc_ZHdl r(rtc->GetHandle());
    const RtcAgent_ZHdl a(agent->GetHandle());
    struct Step {
        bool Found;
        s32 Count;
        f32 DlgTime;
    };
    const Step steps[] = {{true, 1, 0.25f}, {true, 2, 0.5f}, {true, 3, 0.75f}, {false, 3, 1.0f}, {false, 3, 1.0f}};
    for (const Step& s : steps) {
        EXPECT_EQ(player->LoadDlg(r, a, 0.25f, false), s.Found);
        EXPECT_EQ(agent->Count(RtcPlayer_Z::MSG_DIALOG), s.Count);
        EXPECT_FLOAT_EQ(player->GetDlgTime(), s.DlgTime);
    }
    // The keys are handed over under the number MSG_DIALOG; the agent does not see the key's own
    // number.
    EXPECT_EQ(agent->Count(RtcPlayer_Z::MSG_DIALOG_KEY), 0);
    ASSERT_EQ(agent->Calls.size(), 3u);
    EXPECT_TRUE(agent->Calls[0].Global);
    EXPECT_FALSE(agent->Calls[1].Global);
    EXPECT_EQ(agent->Calls[1].Param, 2u);
}

// All 300 messages share one time, so a single reading has to take them together. It fills the
// table, drops the rest and reports once, however many were dropped.
TEST_F(RtcPlayerTest, AFullReadingKeepsTheTableAndReportsTheSurplusOnce) {
    for (int i = 0; i < 300; ++i) AddMessage(rtc->Messages, 0.1f, 77);
    Play();
    console.Errors.clear();
    player->Update(0.2f);
    EXPECT_EQ(agent->Count(77), RtcPlayer_Z::TableSize);
    EXPECT_EQ(console.Errors.size(), 2u);  // the repeat reading and the range reading
}

TEST_F(RtcPlayerTest, GetMsgFindsTheGlobalTrackOnlyAfterInit) {
    AddMessage(rtc->Messages, 0.4f, 61, 7);
    // The track is filled before the first query, so the failure there comes from the missing
    // InitRtc and not from an empty track.
    LoadMessages();
    Message_Z m;
    m.Number = 61;
    m.Param = 7;
    RegMessage_Z out;
    EXPECT_FALSE(player->GetMsg(0.0f, 1.0f, m, out));
    InitRtc();
    EXPECT_TRUE(player->GetMsg(0.0f, 1.0f, m, out));
    EXPECT_FLOAT_EQ(out.Time, 0.4f);
    // The message at 0.4 lies outside this range, so number and parameter alone are not enough for
    // a match.
    EXPECT_FALSE(player->GetMsg(0.5f, 1.0f, m, out));
}

// A node with a Lod_Z object and a track is probed for ground on each update. The segment starts
// 0.5 above the node and points straight down for 30 units.
TEST_F(RtcPlayerTest, GroundProbesOfAnimatedLodNodes) {
    const s32 n = AddNode("LODNODE", -1);
    AddNodeTrack(n);
    Lod_Z* lod = static_cast<Lod_Z*>(gData.ClassMgr->NewObject(Name_Z("Lod_Z"), Name_Z("LOD")).GetPtr());
    lod->SetType(OBJ_LOD);
    Node_Z* own = rtc->Nodes[n].Node;
    own->SetObject(lod);
    own->SetTranslation(Vec3f(1, 2, 3));
    own->Changed();
    Play();
    Node_Z* clone = Bound(n);
    // InitRtc turned this flag off on the clone, so it is set by hand to see that the probe leaves
    // it on. The second update checks the other case: a node that did not collide must not start
    // to, even when the probe hits.
    clone->EnableFlag(NODE_COLLIDES);
    world->Segs.clear();
    player->Update(0.1f);
    ASSERT_FALSE(world->Segs.empty());
    const Segment_Z& s = world->Segs[0];
    const Vec3f p = clone->GetWorldTranslation();
    EXPECT_NEAR(s.Origin.x, p.x, 1e-6f);
    EXPECT_NEAR(s.Origin.y, p.y + 0.5f, 1e-6f);
    EXPECT_NEAR(s.Direction.y, -1.0f, 1e-6f);
    EXPECT_NEAR(s.Length, 30.0f, 1e-6f);
    EXPECT_EQ(world->Include, 0x36000000002ull);
    EXPECT_EQ(world->Exclude, 0x200000008ull);
    EXPECT_TRUE(clone->GetFlag() & NODE_COLLIDES);  // put back after the probes
    clone->DisableFlag(NODE_COLLIDES);
    world->Hit = true;
    player->Update(0.1f);
    EXPECT_FALSE(clone->GetFlag() & NODE_COLLIDES);  // left as it was
}

TEST_F(RtcPlayerTest, BarsOpenAndCloseOverTheirFrames) {
    struct Case {
        u32 Percent;
        u32 Frames;
        std::vector<f32> Heights;  // the top bar of successive draws
    };
    // 10 % of 480 is 48, reached in 4 steps of 12. The first draw still shows 0, the fifth has the
    // full height, and the sixth shows that it stays there.
    const Case opening{10, 4, {0, 12, 24, 36, 48, 48}};
    AddMessage(rtc->Messages, 0.1f, RtcPlayer_Z::MSG_BARS_IN, (opening.Frames << 16) | (opening.Percent << 8) | 20u);
    AddMessage(rtc->Messages, 0.5f, RtcPlayer_Z::MSG_BARS_OUT, 4);
    // With 0 frames the bars stand at full height on the first draw. 60 % gives 288, more than
    // 255, so the height needs more than 8 bits.
    AddMessage(rtc->Messages, 0.7f, RtcPlayer_Z::MSG_BARS_IN, (60u << 8) | 60u);
    Play();
    EXPECT_EQ(DrawBars().first, 0.0f);  // nothing before the bars come
    EXPECT_TRUE(rdr.Quads.empty());
    player->Update(0.2f);
    EXPECT_EQ(player->GetBottomBar(), 96);
    // There is no update between these draws: the bars move by one step per draw, not with the
    // cutscene's time.
    for (f32 h : opening.Heights) EXPECT_FLOAT_EQ(DrawBars().first, h);
    ASSERT_FALSE(rdr.Quads.empty());
    EXPECT_FLOAT_EQ(rdr.Quads[0].C0.a, 1.0f);
    EXPECT_FLOAT_EQ(rdr.Quads[0].C1.a, 1.0f);
    player->Update(0.4f);
    for (f32 h : {48.0f, 36.0f, 24.0f, 12.0f, 0.0f, 0.0f}) EXPECT_FLOAT_EQ(DrawBars().first, h);
    // Closed bars are not drawn at all, which differs from drawing quads of height 0.
    EXPECT_TRUE(rdr.Quads.empty());
    player->Update(0.2f);
    EXPECT_EQ(player->GetTopBar(), 288);  // 60 % of 480: above a byte
    EXPECT_EQ(DrawBars(), std::make_pair(288.0f, 288.0f));
}

TEST_F(RtcPlayerTest, APictureCoversTheViewportUntilRemoved) {
    Bitmap_Z* bmp = static_cast<Bitmap_Z*>(gData.ClassMgr->NewObject(Name_Z("Bitmap_Z"), Name_Z("PIC")).GetPtr());
    // The picture travels in the parameter as the bitmap's handle, turned into a 32-bit number.
    AddMessage(rtc->Messages, 0.1f, RtcPlayer_Z::MSG_PICTURE, HandleManager_Z::HandleToU32(bmp->GetHandle()));
    AddMessage(rtc->Messages, 0.3f, RtcPlayer_Z::MSG_NO_PICTURE);
    Play();
    player->Update(0.2f);
    EXPECT_EQ(player->GetPicture().GetPtr(), bmp);
    rdr.Quads.clear();
    player->Draw(rdr.GetViewport(0));
    ASSERT_EQ(rdr.Quads.size(), 1u);
    const Quad& q = rdr.Quads[0];
    EXPECT_TRUE(q.TwoD);
    EXPECT_EQ(q.P0.x, 0.0f);
    EXPECT_EQ(q.P1.x, 640.0f);
    EXPECT_EQ(q.P1.y, 480.0f);
    EXPECT_FLOAT_EQ(q.C0.r, 0.5f);
    EXPECT_FLOAT_EQ(q.C1.a, 1.0f);
    player->Update(0.2f);
    rdr.Quads.clear();
    player->Draw(rdr.GetViewport(0));
    EXPECT_TRUE(rdr.Quads.empty());
}

TEST_F(RtcPlayerTest, NoAllocationPerFrameAfterStart) {
    const s32 n = AddNode("ACTOR", -1);
    const s32 track = AddNodeTrack(n);
    for (int i = 1; i < 10; ++i) {
        AddMessage(rtc->NodeTracks[track].Messages, 0.1f * i, 88);
        AddMessage(rtc->Messages, 0.1f * i, 89);
    }
    AddMessage(rtc->Messages, 0.5f, RtcPlayer_Z::MSG_BARS_IN, (2u << 16) | (10u << 8) | 10u);
    Play();
    // Room for the recorded calls is taken beforehand. The 9 node messages and 9 global ones fit
    // easily, so the recorder does not have to grow while allocations are being counted.
    agent->Calls.reserve(64);
    const u32 before = MemManager.GetFrameNbAlloc();
    // Twelve steps of 0.1 go past the duration of 1, so the end of the cutscene is part of the
    // measured stretch. Drawing is included because the bars open at 0.5.
    for (int i = 0; i < 12; ++i) {
        player->Update(0.1f);
        player->Draw(rdr.GetViewport(0));
        rdr.Quads.clear();
    }
    EXPECT_EQ(MemManager.GetFrameNbAlloc(), before);
    EXPECT_GE(agent->Ends, 1);
}
