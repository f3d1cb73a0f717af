// Agent_Z and the registration of the engine's script classes.
#include "Tests/Engine/Agents/EngineAgentFixture.h"

#include "Engine/Agents/CameraAgent_Z.h"
#include "Engine/Agents/ParticlesAgent_Z.h"
#include "Engine/Agents/RtcAgent_Z.h"
#include "Engine/Agents/SubLevelVolumeAgent_Z.h"

using Agent_ZTest = EngineAgentTest;

TEST_F(Agent_ZTest, FifteenClassesRegisteredUnderTheirParentsAndTheirTablesGivenBack) {
    // Each row is a class and its parent, in registration order, because the loop expects row i at
    // index first + i. A class may come before its parent, as CameraAgent_Z does before Agent_Z.
    const char* rows[][2] = {
        {"CameraAgent_Z", "Agent_Z"},          {"Agent_Z", "ABC_Agent"},
        {"StreamAgent_Z", "ABC_Agent"},        {"AnimatedMsgAgent_Z", "Agent_Z"},
        {"AnimatedAgent_Z", "AnimatedMsgAgent_Z"}, {"LodDynAgent_Z", "AnimatedAgent_Z"},
        {"SkinAgent_Z", "AnimatedAgent_Z"},    {"MovingAgent_Z", "AnimatedAgent_Z"},
        {"Throwable_Z", "MovingAgent_Z"},      {"LodAgent_Z", "Throwable_Z"},
        {"Breakable_Z", "Throwable_Z"},        {"RtcAgent_Z", "AnimatedMsgAgent_Z"},
        {"VolumeAgent_Z", "Agent_Z"},          {"SubLevelVolumeAgent_Z", "VolumeAgent_Z"},
        {"ParticlesAgent_Z", "Agent_Z"},
    };
    const s32 first = gData.ClassMgr->GetClassIndex(Name_Z("CameraAgent_Z"));
    ASSERT_GE(first, 0);
    for (s32 i = 0; i < 15; ++i) {
        SCOPED_TRACE(rows[i][0]);
        EXPECT_EQ(gData.ClassMgr->GetClassIndex(Name_Z(rows[i][0])), first + i);
        EXPECT_EQ(gData.ClassMgr->GetClassRec(first + i).ParentName, Name_Z(rows[i][1]));
        const BaseObject_ZHdl h = scripts->NewAgent(rows[i][0]);
        EXPECT_NE(h.GetPtr(), nullptr);
        gData.ClassMgr->DeleteHandle(h);
    }
    // Inheritance is followed over several steps: LodAgent_Z, Throwable_Z, MovingAgent_Z,
    // AnimatedAgent_Z.
    EXPECT_TRUE(gData.ClassMgr->IsObjectInherit(Name_Z("LodAgent_Z"), Name_Z("AnimatedAgent_Z")));
    EXPECT_NE(dynamic_cast<SubLevelVolumeAgent_Z*>(scripts->NewAgent("SubLevelVolumeAgent_Z").GetPtr()), nullptr);
    // The tables of the classes with behaviours hold pool records; Shut gives them all back.
    EXPECT_NE(Throwable_Z::CategoryTable().Head, nullptr);
    EXPECT_NE(SkinAgent_Z::CategoryTable().Head, nullptr);
    EXPECT_GT(scripts->GetNbUsed(ABC_ScriptManager::POOL_CATEGORY_HOLDER), 0);
    // The tables belong to the classes, not to the manager, so a head left after Shut would point
    // at a record already given back to its pool.
    scripts->Shut();
    EXPECT_EQ(Throwable_Z::CategoryTable().Head, nullptr);
    EXPECT_EQ(SkinAgent_Z::CategoryTable().Head, nullptr);
    EXPECT_EQ(scripts->GetNbUsed(ABC_ScriptManager::POOL_CATEGORY_HOLDER), 0);
    EXPECT_EQ(scripts->GetNbUsed(ABC_ScriptManager::POOL_BEHAVIOR_HOLDER), 0);
    // Pairs with the Shut above, so the test does not end with the manager shut down.
    scripts->Init();
}

TEST_F(Agent_ZTest, FieldsAtCreationAndTheTwoFlagWords) {
    Agent_Z* a = NewAgent<Agent_Z>("Agent_Z");
    ASSERT_NE(a, nullptr);
    EXPECT_FLOAT_EQ(a->GetMaxSqrDistActive(), 25.0f);
    EXPECT_FLOAT_EQ(a->GetMinSqrDistActive(), -1.0f);
    EXPECT_EQ(a->GetSoundClass(), -1);
    EXPECT_FALSE(a->GetNode().IsValid());
    EXPECT_EQ(a->ScriptFlags(), AGENT_FLAG_ENGINE_AGENT);
    EXPECT_FALSE(a->HasFlag(0xFFFFFFFFu));
    a->EnableKindFlag(0x12);
    // 0x12 is 0x10 plus 0x2, so 0x2 is found and 0x1 is not.
    EXPECT_TRUE(a->HasFlag(0x2));
    EXPECT_FALSE(a->HasFlag(0x1));
    EXPECT_EQ(a->ScriptFlags(), AGENT_FLAG_ENGINE_AGENT);  // the words are separate
    EXPECT_EQ(a->GetCategory("cat_default"), -1);
    int msg = 7;
    // The base class answers 0 to both collision questions and leaves the number passed in at 7.
    EXPECT_EQ(a->GetCollisionMessageAction(msg), 0);
    EXPECT_EQ(a->GetCollisionMessageContactActive(msg), 0);
    EXPECT_EQ(msg, 7);
    Agent_ZHdl other;
    EXPECT_EQ(a->AuthorizeInteractionWith(other, 0), 2u);
    EXPECT_EQ(a->GetDisplayValue(Name_Z("A"), Name_Z("B")), 65535);
    LodAgent_Z* lod = NewAgent<LodAgent_Z>("LodAgent_Z");
    // LodAgent_Z replaces the 25 of a plain Agent_Z with -1.
    EXPECT_FLOAT_EQ(lod->GetMaxSqrDistActive(), -1.0f);
    EXPECT_EQ(lod->GetViewportId(), 0);
    EXPECT_EQ(lod->GetInputId(), 0);
}

// Init activates category 0 of the class and of each ancestor (most derived first) without
// waking the agent; Reset keeps only those, drops every message and clears the throw flag.
TEST_F(Agent_ZTest, InitAndResetLeaveOnlyCategoryZeroActive) {
    Throwable_Z* t = NewAgent<Throwable_Z>("Throwable_Z");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->GetState(), AGENT_NEW);
    const ABC_Behavior* b = t->GetBehaviors();
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(b->IsActive());
    EXPECT_EQ(b->Next, nullptr);
    // Everything is switched off first, so the active head below is due to CAT_CHECK_THROWN and
    // not to what creation left active.
    t->DeactivateAllBehaviors();
    t->ActivateCategory(CAT_CHECK_THROWN);
    EXPECT_TRUE(t->GetBehaviors()->IsActive());
    // One message waits in the agent's incoming list, the other in the manager's timed list with 5
    // s to go. Reset has to clear both places.
    t->Receive(65, BaseObject_ZHdl(), 1.0f);
    t->SendTimed(65, t, 5.0f, 1.0f);
    t->EnableScriptFlag(AGENT_FLAG_THROWN | AGENT_FLAG_BROKEN);
    // With nothing active before Reset, the active behaviour found after it must come from Reset
    // itself. It is active but not started, because the agent has not run since.
    t->DeactivateAllBehaviors();
    t->Reset();
    EXPECT_TRUE(t->GetBehaviors()->IsActive());
    EXPECT_FALSE(t->GetBehaviors()->IsStarted());
    EXPECT_EQ(t->GetCurrentMessages(), nullptr);
    EXPECT_EQ(t->GetIncomingMessages(), nullptr);
    EXPECT_EQ(scripts->GetTimedMessages(), nullptr);
    EXPECT_EQ(t->ScriptFlags() & AGENT_FLAG_THROWN, 0u);
    // BROKEN was set together with THROWN and survives: Reset clears one bit, not the whole word.
    EXPECT_NE(t->ScriptFlags() & AGENT_FLAG_BROKEN, 0u);
}

TEST_F(Agent_ZTest, UseNodeLinksTheNodeAndUnRegisterForgetsIt) {
    Agent_Z* a = NewAgent<Agent_Z>("Agent_Z");
    Node_ZHdl n = NewNode("ROCK");
    a->UseNode(n);
    EXPECT_EQ(n->GetAgent(), a->GetHandle());
    EXPECT_EQ(a->GetSoundClass(), -1);  // no sound manager, no flag 0x4000
    Game_ZHdl g = NewGame();
    a->RegisterWithGame(g);
    EXPECT_EQ(a->GetGame(), g);
    a->Receive(3, BaseObject_ZHdl(), 0.0f);
    // The link runs both ways, so leaving the game has to clear the node's handle to the agent as
    // well as the agent's handles to node and game, and drop the message still waiting.
    a->UnRegisterFromGame(g);
    EXPECT_FALSE(n->GetAgent().IsValid());
    EXPECT_FALSE(a->GetNode().IsValid());
    EXPECT_FALSE(a->GetGame().IsValid());
    EXPECT_EQ(a->GetIncomingMessages(), nullptr);
}

// A root with a volume son and a Lod son, each with a son of its own: masks 0x4000 and 0x20 leave
// the agents of the volume and the Lod out but reach their sons, parent before children.
TEST_F(Agent_ZTest, RecurseMsgSkipsMaskedTypesAndReachesTheirSons) {
    Agent_Z* sender = NewAgent<Agent_Z>("Agent_Z");
    Node_ZHdl root = NewNode("ROOT");
    Node_ZHdl vol = NewNode("VOL", OBJ_COLLISIONVOL, 0, root);
    Node_ZHdl volSon = NewNode("VOLSON", OBJ_OBJECT, 0, vol);
    Node_ZHdl lod = NewNode("LOD", OBJ_LOD, 0, root);
    // No bit of the mask can stand for type 33, so this node must count as unmasked and its agent
    // must get the message.
    Node_ZHdl lodSon = NewNode("LODSON", 33 /* beyond the mask */, 0, lod);
    NewNode("BARE", OBJ_OBJECT, 0, root);  // no agent
    std::vector<Agent_Z*> agents;
    // This order fixes the indices used below: 0 root, 1 volume, 2 its son, 3 Lod, 4 its son.
    for (Node_ZHdl* n : {&root, &vol, &volSon, &lod, &lodSon}) {
        agents.push_back(NewAgent<Agent_Z>("Agent_Z"));
        agents.back()->UseNode(*n);
    }
    sender->RecurseMsg(root, 12, 0.5f, 0x4000 | 0x20, false);
    // The zeros are the masked volume and Lod; the 1 after each shows that the walk still went on
    // to its son.
    const size_t expected[] = {1, 0, 1, 0, 1};
    for (size_t i = 0; i < agents.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Numbers(agents[i]->GetIncomingMessages()).size(), expected[i]);
    }
    EXPECT_EQ(agents[2]->GetIncomingMessages()->Sender, sender->GetHandle());
    EXPECT_FLOAT_EQ(agents[2]->GetIncomingMessages()->Param, 0.5f);
    // Without the mask every agent is reached; siblings false on a son stops at its own subtree.
    sender->RecurseMsg(vol, 13, 0.0f, 0, false);
    EXPECT_EQ(Numbers(agents[1]->GetIncomingMessages()), std::vector<int>{13});
    EXPECT_EQ(Numbers(agents[3]->GetIncomingMessages()), std::vector<int>{});
}

TEST_F(Agent_ZTest, RecurseMsgOverTenThousandSons) {
    Agent_Z* sender = NewAgent<Agent_Z>("Agent_Z");
    Node_ZHdl root = NewNode("ROOT");
    Node_ZHdl last;
    // A walk that called itself once per sibling would go 10000 calls deep here. Only the son
    // created last gets an agent, so the walk also has to pass 9999 sons without one.
    for (int i = 0; i < 10000; ++i) last = NewNode("SON", OBJ_OBJECT, 0, root);
    Agent_Z* a = NewAgent<Agent_Z>("Agent_Z");
    a->UseNode(last);
    sender->RecurseMsg(root, 14, 0.0f, 0, false);
    EXPECT_EQ(Numbers(a->GetIncomingMessages()), std::vector<int>{14});
}
