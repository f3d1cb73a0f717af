// The base game agent: its kind, its categories, and message 111's reset of the agent and its mover.
#include <gtest/gtest.h>

#include "Tests/Support/CreatureFixture.h"

namespace {
// Runs script agents through a few frames and counts how often Reset reaches an agent and its
// mover. The two subclasses add to the shared counters and then pass on to their engine versions,
// and the fixture registers them so the class manager can build them by name. A test sends its
// messages first and calls Run after, since the counters are read once the frame has handled them.
// The other test reads the flags, categories and mover of a plain agent.
s32 g_AgentResets = 0, g_MoverResets = 0;

struct CountingBase : BaseAgent_G {
    static BaseObject_Z* New() { return new CountingBase; }
    void Reset() override {
        ++g_AgentResets;
        BaseAgent_G::Reset();
    }
};
struct CountingLodMove : LodMove_Z {
    static BaseObject_Z* New() { return new CountingLodMove; }
    void Reset() override {
        ++g_MoverResets;
        LodMove_Z::Reset();
    }
};

class BaseAgent_GTest : public CreatureTest {
protected:
    void SetUp() override {
        CreatureTest::SetUp();
        g_AgentResets = g_MoverResets = 0;
        gData.ClassMgr->RegisterClass("CountingBase", "BaseAgent_G", CountingBase::New);
        gData.ClassMgr->RegisterClass("CountingLodMove", "LodMove_Z", CountingLodMove::New);
    }
    // A counting game agent; withMover false: its mover flag cleared before Init.
    CountingBase* NewBase(bool withMover) {
        CountingBase* a = dynamic_cast<CountingBase*>(scripts->NewAgent("CountingBase").GetPtr());
        if (!a) return nullptr;
        if (withMover) {
            const BaseObject_ZHdl m = gData.ClassMgr->NewObject("CountingLodMove");
            a->SetObjectMove(m);
        }
        return a;
    }
    void Run() { scripts->Update(Dt); }
};
}  // namespace

TEST_F(BaseAgent_GTest, MessageResetsTheAgentThenItsMoverOncePerFrame) {
    struct Case {
        bool Mover;
        s32 Messages;
        s32 AgentResets, MoverResets;
    };
    // Two messages in one frame still give one reset of each, {true, 2, 1, 1}, and no message
    // gives none.
    const Case cases[] = {{true, 1, 1, 1}, {false, 1, 1, 0}, {true, 2, 1, 1}, {true, 0, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mover " << c.Mover << " messages " << c.Messages);
        CountingBase* a = NewBase(c.Mover);
        ASSERT_NE(a, nullptr);
        if (!c.Mover) a->GetObjectMove() = ObjectMove_ZHdl();
        Run();
        // The first Run may reset the agent while it starts; zeroing here leaves the resets caused
        // by the messages.
        g_AgentResets = g_MoverResets = 0;
        for (s32 i = 0; i < c.Messages; ++i) a->Receive(MSG_GAME_AGENT_RESET, BaseObject_ZHdl(), -1612.0f);
        Run();
        EXPECT_EQ(g_AgentResets, c.AgentResets);
        EXPECT_EQ(g_MoverResets, c.MoverResets);
        // The counters are global, so an agent left over from this case could add to the next
        // one's.
        gData.ClassMgr->DeleteHandle(a->GetHandle());
    }
}

TEST_F(BaseAgent_GTest, APlainGameAgentIsNoCreatureAndAnswersNoCategory) {
    BaseAgent_G* a = dynamic_cast<BaseAgent_G*>(scripts->NewAgent("BaseAgent_G").GetPtr());
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->HasFlag(KIND_GAME_AGENT));
    EXPECT_FALSE(a->HasFlag(KIND_CREATURE));
    EXPECT_FALSE(a->IsCreature());
    // Both flag words are read before Sleep, so the pair Sleep and WakeUp has to bring back the
    // same bits.
    const u32 flags = a->ScriptFlags();
    const u32 kinds = a->KindFlags();
    a->Sleep();
    a->WakeUp();
    EXPECT_EQ(a->ScriptFlags(), flags);
    EXPECT_EQ(a->KindFlags(), kinds);
    for (const char* name : {"cat_default", "", "anything"}) EXPECT_EQ(a->GetCategory(name), -1);
    // Its Init made the engine's character mover.
    EXPECT_NE(dynamic_cast<LodMove_Z*>(a->GetObjectMove().GetPtr()), nullptr);
    EXPECT_NE(a->GetBehavior(ABC_BEHAVIOR_FN(BaseAgent_G::CheckReset)), nullptr);
}
