// Volume agents: the animations started on entering and reset by message 58, the hooks of the
// sub-level volume, and the accessors' neutral answers outside the volume's lists.
#include "Engine/Agents/SubLevelVolumeAgent_Z.h"

#include "Engine/Anim/AnimFrame_Z.h"
#include "Engine/Scene/CollisionVol_Z.h"
#include "Engine/Scene/Mat4x4Buffer_Z.h"
#include "Tests/Engine/Agents/EngineAgentFixture.h"

namespace {

// A scene animation that counts its starts (with the delay) and resets.
struct CountingAnim : AnimFrame_Z {
    static BaseObject_Z* New() { return new CountingAnim; }
    // Replaces the engine's start without calling it, so nothing is played and only the call and
    // its delay are kept.
    void DoStart(f32 delay, f32 time, f32 previousTime) override {
        ++Starts;
        LastDelay = delay;
        (void)time;
        (void)previousTime;
    }
    void ResetAnim() override { ++Resets; }
    s32 Starts = 0, Resets = 0;
    // Differs from the delays the tests store, so a start that never came is not taken for one.
    f32 LastDelay = -1.0f;
};

// A volume whose parameters the test writes.
struct TestVolume : CollisionVol_Z {
    static BaseObject_Z* New() { return new TestVolume; }
    // Gives each float parameter its own value, base plus index, so a wrong index shows: with base
    // 10, index 11 holds 21. Of the node parameters only slot 3 is written.
    void SetParams(f32 base, const Node_ZHdl& node, f32 delay) {
        for (s32 i = 0; i < NbParams; ++i) FloatParams[i] = base + static_cast<f32>(i);
        NodeParams[3] = node;
        AnimParam = delay;
    }
};

class VolumeAgent_ZTest : public EngineAgentTest {
protected:
    void SetUp() override {
        EngineAgentTest::SetUp();
        gData.MatrixBuffer = new Mat4x4Buffer_Z;
        ClassManager_Z& c = *gData.ClassMgr;
        // The test classes are registered under the engine's names, so NewObject with those names
        // builds them; the static_casts in VolumeAgent depend on this.
        c.RegisterClass("CollisionVol_Z", "Object_Z", TestVolume::New);
        c.RegisterClass("AnimFrame_Z", "ResourceObject_Z", CountingAnim::New);
    }
    void TearDown() override {
        // The nodes go with the base's tear-down, which also clears the slot: the pool goes last.
        Mat4x4Buffer_Z* pool = gData.MatrixBuffer;
        EngineAgentTest::TearDown();
        delete pool;
    }
    // A volume node with two counting animations, bound to a new agent of the class.
    template <class T> T* VolumeAgent(const char* cls, std::vector<CountingAnim*>& out) {
        Node_ZHdl node = gData.ClassMgr->NewObject(Name_Z("Node_Z"), Name_Z("VOL"));
        volume = static_cast<TestVolume*>(gData.ClassMgr->NewObject(Name_Z("CollisionVol_Z"), Name_Z("VOL")).GetPtr());
        // The volume is on the node before the agent is given the node.
        node->SetObject(volume);
        for (int i = 0; i < 2; ++i) {
            CountingAnim* a = static_cast<CountingAnim*>(gData.ClassMgr->NewObject(Name_Z("AnimFrame_Z"), Name_Z("A")).GetPtr());
            volume->GetNodeAnims().Add(AnimFrame_ZHdl(a->GetHandle()));
            // Same order as in the volume's list, so out[1] is the animation at index 1.
            out.push_back(a);
        }
        T* agent = NewAgent<T>(cls);
        // A failed creation is handed back as null for the test's own ASSERT to report.
        if (agent) agent->UseNode(node);
        return agent;
    }
    TestVolume* volume = nullptr;
};

TEST_F(VolumeAgent_ZTest, EnteringStartsTheAnimationsEveryTimeAndMessage58ResetsThem) {
    std::vector<CountingAnim*> anims;
    VolumeAgent_Z* agent = VolumeAgent<VolumeAgent_Z>("VolumeAgent_Z", anims);
    ASSERT_NE(agent, nullptr);
    // Written after the agent was bound, so the delay must be read on entering and not kept from
    // the binding.
    volume->SetParams(0.0f, Node_ZHdl(), 0.75f);
    // An empty handle is enough, as these hooks are checked without a real visitor.
    const Agent_ZHdl visitor;
    // Two entries give two starts for each animation; Inside, Staying and Exiting must add none.
    agent->Entering(visitor);
    agent->Entering(visitor);
    agent->Inside(visitor);
    agent->Staying(visitor);
    agent->Exiting(visitor);
    for (CountingAnim* a : anims) {
        EXPECT_EQ(a->Starts, 2);
        EXPECT_FLOAT_EQ(a->LastDelay, 0.75f);  // the volume's stored delay
        EXPECT_EQ(a->Resets, 0);
    }
    agent->Send(57, agent, 0.0f);  // another message resets nothing
    scripts->Update(0.02f);
    EXPECT_EQ(anims[0]->Resets, 0);
    agent->Send(MSG_VOLUME_ANIM_RESET, agent, 0.0f);
    // Send only queues the message; the reset happens in this update.
    scripts->Update(0.02f);
    for (CountingAnim* a : anims) EXPECT_EQ(a->Resets, 1);
}

TEST_F(VolumeAgent_ZTest, TheSubLevelVolumeIgnoresItsHooksButMessage58StillResets) {
    std::vector<CountingAnim*> anims;
    SubLevelVolumeAgent_Z* agent = VolumeAgent<SubLevelVolumeAgent_Z>("SubLevelVolumeAgent_Z", anims);
    ASSERT_NE(agent, nullptr);
    // The sub-level game stays empty until the agent joins a game.
    EXPECT_FALSE(agent->GetSubLevelGame().IsValid());
    const Agent_ZHdl visitor;
    agent->Entering(visitor);
    agent->Inside(visitor);
    agent->Exiting(visitor);
    agent->Staying(visitor);
    // The counters only go up, so a sum of zero means that neither animation was started.
    EXPECT_EQ(anims[0]->Starts + anims[1]->Starts, 0);
    agent->Send(MSG_VOLUME_ANIM_RESET, agent, 0.0f);
    scripts->Update(0.02f);
    EXPECT_EQ(anims[0]->Resets, 1);
    EXPECT_EQ(anims[1]->Resets, 1);
    // Joining a game keeps its own copy of the game.
    Game_ZHdl game = NewGame();
    agent->RegisterWithGame(game);
    EXPECT_EQ(agent->GetSubLevelGame(), game);
    EXPECT_EQ(agent->GetGame(), game);
}

TEST_F(VolumeAgent_ZTest, TheAccessorsAnswerNeutralValuesOutsideTheVolumesLists) {
    std::vector<CountingAnim*> anims;
    VolumeAgent_Z* agent = VolumeAgent<VolumeAgent_Z>("VolumeAgent_Z", anims);
    ASSERT_NE(agent, nullptr);
    Node_ZHdl param = gData.ClassMgr->NewObject(Name_Z("Node_Z"), Name_Z("PARAM"));
    // Base 10 keeps the stored floats away from 0.0, so the neutral answer cannot be mistaken for
    // a stored one.
    volume->SetParams(10.0f, param, 0.0f);
    EXPECT_EQ(agent->GetNbNodeAnim(), 2);
    // What the three accessors should answer for one index: the float itself, and whether the node
    // and animation handles are valid.
    struct Case {
        s32 index;
        f32 value;
        bool node;
        bool anim;
    };
    // The lists end at different places. Index 1 is the last animation, 2 is still a float
    // parameter but no animation, 3 is the one node that was set, 11 is the last float (10 + 11 =
    // 21) and 12 is the first index outside.
    const Case cases[] = {
        {-1, 0.0f, false, false}, {0, 10.0f, false, true}, {1, 11.0f, false, true}, {2, 12.0f, false, false},
        {3, 13.0f, true, false},  {11, 21.0f, false, false}, {12, 0.0f, false, false}, {1000, 0.0f, false, false},
    };
    for (const Case& c : cases) {
        // Adds the index to a failure message, as the cases share the same checks.
        SCOPED_TRACE(c.index);
        EXPECT_FLOAT_EQ(agent->GetFloatParam(c.index), c.value);
        EXPECT_EQ(agent->GetNodeParam(c.index).IsValid(), c.node);
        EXPECT_EQ(agent->GetNodeAnim(c.index).IsValid(), c.anim);
    }
    // The table only tells valid from empty; these two lines check that the right node and
    // animation come back.
    EXPECT_EQ(agent->GetNodeParam(3), param);
    EXPECT_EQ(agent->GetNodeAnim(1).GetValue(), anims[1]->GetHandle().GetValue());
    // A node without a volume: everything neutral, nothing started.
    VolumeAgent_Z* bare = NewAgent<VolumeAgent_Z>("VolumeAgent_Z");
    Node_ZHdl plain = NewNode("PLAIN");
    bare->UseNode(plain);
    EXPECT_EQ(bare->GetNbNodeAnim(), 0);
    EXPECT_FLOAT_EQ(bare->GetFloatParam(0), 0.0f);
    EXPECT_FALSE(bare->GetNodeParam(0).IsValid());
    EXPECT_FALSE(bare->GetNodeAnim(0).IsValid());
    // No result to compare: both calls just have to return when there is no volume to take
    // animations from.
    bare->Entering(Agent_ZHdl());
    bare->ResetAnims();
}

}  // namespace
