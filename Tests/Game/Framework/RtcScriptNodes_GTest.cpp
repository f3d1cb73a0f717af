// The cutscene script agent's node-track messages: the particle agents (30, 31 and the particle
// behaviour) and the semaphore mission's hooks (218, 219, 222, 223).
#include <gtest/gtest.h>

#include "Engine/Agents/ParticlesAgent_Z.h"
#include "Engine/Scene/Object_Z.h"
#include "Game/Characters/EnemyGenerator_G.h"
#include "Game/MiniGames/Mission_Semaphore.h"
#include "Game/Missions/MissionManager_G.h"
#include "Tests/Game/Framework/RtcScriptFixture.h"

namespace {
// The enemy generator of these tests: it keeps the dummy requests and answers the test's agent.
struct RtcRecordingGenerator : EnemyGenerator_G {
    static BaseObject_Z* New() { return new RtcRecordingGenerator; }
    struct Request {
        s32 Type = -1;
        u32 Entry = 0;
        Node_ZHdl Node;
        Name_Z Name;
    };
    // Keeps the arguments of the latest request and counts the calls, so a test can tell one
    // request from two. The 0 it returns is also the one index for which GetDummyAgent answers
    // Dummy; other indices get an empty handle.
    s32 CreateDummy(DUMMY_GEN_TYPES type, u32 id, const Node_ZHdl& node, const Name_Z& name) override {
        LastDummy.Type = type, LastDummy.Entry = id, LastDummy.Node = node, LastDummy.Name = name;
        ++DummyRequests;
        return 0;
    }
    Agent_ZHdl GetDummyAgent(s32 index) const override { return index == 0 ? Dummy : Agent_ZHdl(); }
    Request LastDummy;
    s32 DummyRequests = 0;
    Agent_ZHdl Dummy;
};


struct RtcSparkObject : Object_Z {
    static BaseObject_Z* New() { return new RtcSparkObject; }
};

class RtcNodeMessageTest : public RtcScriptTest {
protected:
    void SetUp() override {
        RtcScriptTest::SetUp();
        ClassManager_Z& c = *gData.ClassMgr;
        c.RegisterClass("RtcSparkObject", "ResourceObject_Z", RtcSparkObject::New);
        c.RegisterClass("ParticlesAgent_Z", "Agent_Z", ParticlesAgent_Z::NewObject);
        c.RegisterClass("MissionManager_G", "BaseObject_Z", MissionManager_G::NewObject);
        // The recording subclass goes under the engine's class name. NewObject("EnemyGenerator_G")
        // therefore builds a RtcRecordingGenerator, and the static_cast in the ring test depends
        // on that.
        c.RegisterClass("EnemyGenerator_G", "BaseObject_Z", RtcRecordingGenerator::New);
        a = Make("INTRO");
        a->Init();
    }
    // A node-track message of that number from the node.
    static RegMessage_Z NodeMsg(s32 id, const Node_ZHdl& node, const char* name = nullptr, f32 value = 0.0f, u32 second = 0) {
        RegMessage_Z m = Msg(id, 0, 0.0f, name, value);
        m.Flags = second;
        m.NodeHdl = node;
        m.Node = node;
        return m;
    }
    // A running semaphore mission with a ring of three nodes, the first shown.
    Mission_Semaphore* Semaphore() {
        BaseObject_ZHdl mm = gData.ClassMgr->NewObject(Name_Z("MissionManager_G"));
        *scripts->GetMissionManager() = mm;
        auto* mission = new Mission_Semaphore;
        mission->Running = 1;
        static_cast<MissionManager_G*>(mm.GetPtr())->AppendMission(mission);
        for (const char* n : {"LIGHT_0", "LIGHT_1", "LIGHT_2"}) {
            Node_ZHdl node = NewNode(n, world->Root);
            // The size is read before the Add below, so it is 0 for LIGHT_0 alone: that node stays
            // visible and the other two are hidden, which agrees with a ShownIndex of 0.
            if (mission->ShownNodes.GetSize() > 0) node->Hide(true);
            mission->ShownNodes.Add(node);
        }
        // Comes back as the entry id of the dummy request, where the ring test expects 0x51.
        mission->GeneratorKey = 0x51;
        return mission;
    }
    RtcScriptAgent_G* a = nullptr;
};

bool RtcHidden(const Node_ZHdl& n) { return (n->GetFlag() & NODE_HIDDEN) != 0; }

TEST_F(RtcNodeMessageTest, SemaphoreHooksDoNothingWithoutTheirMission) {
    const Node_ZHdl emitter = NewNode("EMITTER", world->Root, Vec3f(1, 2, 3));
    // Semaphore() is not called here, so the hooks find no running semaphore mission and must
    // leave the command list empty.
    for (s32 id : {218, 219, 222, 223}) {
        RegMessage_Z m = NodeMsg(id, emitter, "POS");
        a->NodeMessage(m, false);
    }
    EXPECT_EQ(a->Commands.GetSize(), 0) << "they are not global-track messages either";
}

TEST_F(RtcNodeMessageTest, SemaphoreRingAdvancesAtItsLimitAndTheDummyIsMadeOnce) {
    Mission_Semaphore* mission = Semaphore();
    RtcRecordingGenerator* gen = static_cast<RtcRecordingGenerator*>(gData.ClassMgr->NewObject(Name_Z("EnemyGenerator_G")).GetPtr());
    // The generator has to be in place, with its Dummy set, before the first message, because 218
    // asks it for the dummy and then works on the agent at index 0.
    scripts->EnemyGenerator = BaseObject_ZHdl(gen->GetHandle());
    Creatures_G* dummy = NewCreature("DUMMY", Vec3f(0, 0, 0));
    gen->Dummy = Agent_ZHdl(dummy->GetHandle());
    const Node_ZHdl emitter = NewNode("EMITTER", world->Root, Vec3f(1, 2, 3));
    // Below the limit: the ring stays; the dummy is made the first time.
    mission->Counter = 1, mission->CounterLimit = 2;
    RegMessage_Z m = NodeMsg(218, emitter, "GUARD_DUMMY", 0.0f, 4);
    a->NodeMessage(m, false);
    // Counter 1 is under the limit 2, so the ring does not move, yet the dummy request still goes
    // out: the limit governs the ring, not the dummy.
    EXPECT_EQ(mission->ShownIndex, 0);
    EXPECT_FALSE(mission->Advanced);
    EXPECT_EQ(gen->DummyRequests, 1);
    EXPECT_EQ(gen->LastDummy.Type, 0);
    EXPECT_EQ(gen->LastDummy.Entry, 0x51u);
    EXPECT_EQ(gen->LastDummy.Node.GetPtr(), emitter.GetPtr());
    EXPECT_EQ(gen->LastDummy.Name, Name_Z("GUARD_DUMMY"));
    EXPECT_EQ(dummy->GetCreatureMove()->GetCurrentState(), STATIC_ACTION);
    // At the limit: hide, next, show, cycle 0-1-2-0; no second dummy.
    mission->Counter = 2;
    // From index 0 the four messages give 1, 2, then 0 again past the last of three nodes, then 1.
    // Counter is set once before the loop, so the ring keeps advancing on later messages too.
    const s32 wantIndex[] = {1, 2, 0, 1};
    const s32 wantCycle[] = {1, 2, 0, 1};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        // Cleared on each pass, so the check after the message proves that this message set it.
        mission->Advanced = false;
        a->NodeMessage(m, false);
        EXPECT_EQ(mission->ShownIndex, wantIndex[i]);
        EXPECT_EQ(mission->Cycle, wantCycle[i]);
        EXPECT_TRUE(mission->Advanced);
        // Exactly one node may be visible. At i = 2 the wanted index is 0, so node 0 is shown
        // while 1 and 2 are hidden.
        for (s32 n = 0; n < 3; ++n) EXPECT_EQ(RtcHidden(mission->ShownNodes[n]), n != wantIndex[i]) << n;
    }
    EXPECT_EQ(gen->DummyRequests, 1);
    // An empty ring has nothing to advance.
    mission->ShownNodes.Flush();
    a->NodeMessage(m, false);
    EXPECT_EQ(mission->ShownIndex, 1);
}

TEST_F(RtcNodeMessageTest, SemaphorePlacesItsNodesAndKeepsItsValues) {
    Mission_Semaphore* mission = Semaphore();
    mission->PositionNode = NewNode("SEM_POS", world->Root);
    mission->TargetNode = NewNode("SEM_TARGET", world->Root);
    const Node_ZHdl emitter = NewNode("EMITTER", world->Root, Vec3f(1, 2, 3));
    const Node_ZHdl other = NewNode("OTHER", world->Root, Vec3f(-4, 0, 6));
    // For 219 the name selects what is written: POS and TARGET move the matching mission node to
    // the message's node, while FOCAL takes the float value. 222 needs no name and puts the node's
    // world position into WorldPos.
    RegMessage_Z pos = NodeMsg(219, emitter, "POS"), target = NodeMsg(219, other, "TARGET");
    RegMessage_Z focal = NodeMsg(219, emitter, "FOCAL", 35.0f), where = NodeMsg(222, other), none = NodeMsg(223, emitter, "POS");
    a->NodeMessage(pos, false);
    a->NodeMessage(target, false);
    a->NodeMessage(focal, false);
    a->NodeMessage(where, false);
    EXPECT_EQ(mission->PositionNode->GetWorldTranslation(), Vec3f(1, 2, 3));
    EXPECT_EQ(mission->TargetNode->GetWorldTranslation(), Vec3f(-4, 0, 6));
    EXPECT_FLOAT_EQ(mission->Focal, 35.0f);
    EXPECT_EQ(mission->WorldPos, Vec3f(-4, 0, 6));
    a->NodeMessage(none, false);
    EXPECT_EQ(mission->PositionNode->GetWorldTranslation(), Vec3f(1, 2, 3));
}

TEST_F(RtcNodeMessageTest, ParticleMessagesReplayPauseAndReachTheBehaviour) {
    const Node_ZHdl emitter = NewNode("EMITTER", world->Root, Vec3f(1, 0, 0));
    // A particle agent already made for this emitter and system.
    Node_ZHdl sparkNode = NewNode("SPARK_NODE", world->Root);
    auto* sparkObject = static_cast<Object_Z*>(gData.ClassMgr->NewObject(Name_Z("RtcSparkObject"), Name_Z("SPARKS")).GetPtr());
    // The object is typed and attached before UseNode, because the agent takes its particle name
    // from it. That name must match the SPARKS of the messages for the recorded agent to be found.
    sparkObject->SetType(OBJ_PARTICLES);
    sparkNode->SetObject(sparkObject);
    auto* sparks = static_cast<ParticlesAgent_Z*>(scripts->NewAgent("ParticlesAgent_Z").GetPtr());
    ASSERT_NE(sparks, nullptr);
    sparks->UseNode(sparkNode);
    ASSERT_EQ(sparks->GetParticlesName(), Name_Z("SPARKS"));
    RtcScriptAgent_G::ParticleRecord rec;
    rec.Node = emitter;
    rec.Agent = Agent_ZHdl(sparks->GetHandle());
    a->ParticleAgents.Add(rec);
    // 31 pauses it.
    RegMessage_Z pause = NodeMsg(31, emitter, "SPARKS");
    a->NodeMessage(pause, false);
    // After 31 the bit 0x40000 is set and 0x20000 is clear; after 30 it is the other way round.
    // Testing both bits catches a handler that sets one and leaves the other.
    EXPECT_TRUE(sparks->AgentFlags & 0x40000);
    EXPECT_FALSE(sparks->AgentFlags & 0x20000);
    // 30 replays it on the emitter and drops the pending 30s.
    a->Send(MSG_RTC_PARTICLES, a, 0.0f);
    a->Send(MSG_RTC_PARTICLES, a, 0.0f);
    RegMessage_Z play = NodeMsg(30, emitter, "SPARKS");
    a->NodeMessage(play, false);
    EXPECT_TRUE(sparks->AgentFlags & 0x20000);
    EXPECT_FALSE(sparks->AgentFlags & 0x40000);
    EXPECT_EQ(sparks->GetFollowedNode().GetPtr(), emitter.GetPtr());
    EXPECT_EQ(Pending(a, MSG_RTC_PARTICLES), 0);
    EXPECT_EQ(a->ParticleAgents.GetSize(), 1) << "the recorded agent is found again";
    // Through the behaviour: message 30 carries the index of its registered record.
    a->NodeMessage(pause, false);
    RegMessage_Z* write = anims.GetRegMessage();
    ASSERT_NE(write, nullptr);
    // The record is written at index 0 and counted before the swap, which turns the array just
    // filled into the one that is read.
    write[0] = play;
    anims.GetRegMessageNb() = 1;
    anims.SwapMsgArray();
    a->ActivateCategory(CAT_RUNNING_RTC);
    a->Send(MSG_RTC_PARTICLES, a, 0.0f);
    scripts->Update(0.0f);
    EXPECT_TRUE(sparks->AgentFlags & 0x20000);
    EXPECT_FALSE(sparks->AgentFlags & 0x40000);
    EXPECT_EQ(Pending(a, MSG_RTC_PARTICLES), 0);
    // Removing them all deletes the agent.
    a->RemoveAllParticles();
    EXPECT_EQ(a->ParticleAgents.GetSize(), 0);
}

}  // namespace
