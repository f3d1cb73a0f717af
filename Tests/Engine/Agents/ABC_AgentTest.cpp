// The script agent: the behaviour protocol written by the shared template, activation, categories,
// the run and the agent's message lists.
#include "Engine/Agents/ABC_Agent.h"

#include "Tests/Engine/Agents/AgentFixture.h"

namespace {

using ABC_AgentTest = AgentTest;

// The behaviour's function itself is the key under which GetBehavior finds its record, so this
// constant stands for Table wherever a record is looked up.
const ABC_BehaviorFn kTable = ABC_BEHAVIOR_FN(Probe::Table);

TEST_F(ABC_AgentTest, TheQueriesAnswerWithoutARecord) {
    Probe* p = NewProbe("p");
    // Codes 3, 4 and 6 on a behaviour never activated.
    EXPECT_EQ(p->Table(BHV_IS_ACTIVE, nullptr), 0);
    EXPECT_EQ(p->Table(BHV_IS_STARTED, nullptr), 0);
    EXPECT_EQ(p->Table(BHV_GET_STEP, nullptr), -9999);
    // Codes notes what reached the behaviour's own body. It stays empty because the shared
    // template answers these queries itself, and with no record the step is -9999.
    EXPECT_TRUE(p->Codes.empty());
    // Code 0 creates the record: 7 (declare, then the locals sized), then 5 (answered 2 by default).
    EXPECT_EQ(p->Table(BHV_ACTIVATE, nullptr), 1);
    // The -1 is the mark a declaration leaves in Codes, as the lone BHV_DECLARE further down
    // shows. The order matters: the declaration has to be through before the body hears
    // BHV_CREATED.
    EXPECT_EQ(p->Codes, (std::vector<int>{-1, BHV_CREATED}));
    ABC_Behavior* r = p->GetBehavior(kTable);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(p->Table(BHV_IS_ACTIVE, nullptr), 1);
    EXPECT_EQ(p->Table(BHV_IS_STARTED, r), 0);
    EXPECT_EQ(p->Table(BHV_GET_STEP, nullptr), -9999);  // only the record given answers the step
    EXPECT_EQ(p->Table(BHV_GET_STEP, r), 0);
    ASSERT_NE(r->Categories, nullptr);
    EXPECT_TRUE(r->Categories->HasPublicCategory(CAT_B));
    // Code 1 deactivates, code 2 clears started only.
    r->Flags |= ABC_Behavior::FLAG_STARTED;
    EXPECT_EQ(p->Table(BHV_RESTART, nullptr), 1);
    EXPECT_FALSE(r->IsStarted());
    EXPECT_TRUE(r->IsActive());
    EXPECT_EQ(p->Table(BHV_DEACTIVATE, nullptr), 1);
    EXPECT_EQ(p->Table(BHV_IS_ACTIVE, nullptr), 0);
    // Code 8 declares on the record given and answers 1.
    ABC_Behavior temp;
    p->Codes.clear();
    EXPECT_EQ(p->Table(BHV_DECLARE, &temp), 1);
    EXPECT_EQ(p->Codes, std::vector<int>{-1});
    ASSERT_NE(temp.Categories, nullptr);
    EXPECT_EQ(temp.Categories->Category, CAT_B);
    // temp belongs to no agent, so nothing else hands its categories back: the test returns them
    // to the manager and clears the pointer so that the record keeps no stale link.
    gData.ScriptMgr->ReleaseCategories(temp.Categories);
    temp.Categories = nullptr;
}

// Each case sets up one record by hand and calls Execute directly, without the manager's update.
// The expected result is in each case the answer of the last code asked, for example 7 from
// BHV_ACTION or 0 from a refused start condition.
TEST_F(ABC_AgentTest, ExecuteFollowsTheCodesOfThePass) {
    Probe* p = NewProbe("p");
    p->Table(BHV_ACTIVATE, nullptr);
    ABC_Behavior* r = p->GetBehavior(kTable);
    const struct {
        const char* name;
        // A code missing from the map gets the default 2. As an end condition 2 does not end the
        // behaviour, while as a start or step condition it counts as true; the last case returns 2
        // for this reason.
        std::map<int, int> answers;
        s16 step;
        bool started;
        std::vector<int> codes;
        int result;
        bool startedAfter;
    } cases[] = {
        {"start condition 0: nothing starts", {{BHV_START_CONDITION, 0}}, 0, false, {BHV_START_CONDITION}, 0, false},
        {"start, end condition 2 does not end, step true",
         {{BHV_ACTION, 7}},
         0,
         false,
         {BHV_START_CONDITION, BHV_START_ACTION, BHV_END_CONDITION, BHV_CONDITION, BHV_ACTION},
         7,
         true},
        {"step false: the else action", {{BHV_CONDITION, 0}, {BHV_ELSE_ACTION, 5}}, 0, true, {BHV_END_CONDITION, BHV_CONDITION, BHV_ELSE_ACTION}, 5, true},
        {"end condition 1 ends", {{BHV_END_CONDITION, 1}, {BHV_END_ACTION, 9}}, 0, true, {BHV_END_CONDITION, BHV_END_ACTION}, 9, false},
        {"step -1 ends without asking", {{BHV_END_ACTION, 3}}, -1, true, {BHV_END_ACTION}, 3, false},
        {"codes 14 and 15 move to the step", {}, 2, true, {BHV_END_CONDITION, BHV_STEP_CONDITION(2), BHV_STEP_ACTION(2)}, 2, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        p->Answers = c.answers;
        p->Codes.clear();
        r->Step = c.step;
        // The flags are written whole, not added to, which also drops FLAG_EXECUTED from the case
        // before. The check at the end of the loop thus proves that this Execute set it, even in
        // the first case, where nothing starts.
        r->Flags = static_cast<u16>(ABC_Behavior::FLAG_ACTIVE | (c.started ? ABC_Behavior::FLAG_STARTED : 0));
        EXPECT_EQ(r->Execute(p), c.result);
        EXPECT_EQ(p->Codes, c.codes);
        EXPECT_EQ(r->IsStarted(), c.startedAfter);
        EXPECT_TRUE(r->Flags & ABC_Behavior::FLAG_EXECUTED);
    }
    // Code 11 at step -1 answers 1 without the body; code 6 gives the step.
    p->Codes.clear();
    r->Step = -1;
    EXPECT_EQ(p->Table(BHV_END_CONDITION, r), 1);
    EXPECT_TRUE(p->Codes.empty());
    // An ended step of -1 is a real answer from the record and differs from -9999, which means
    // that no record was given.
    EXPECT_EQ(p->Table(BHV_GET_STEP, r), -1);
}

TEST_F(ABC_AgentTest, LocalVariablesLiveInTheRecordAcrossRuns) {
    Probe* p = NewProbe("p");
    p->Counter(BHV_ACTIVATE, nullptr);
    ABC_Behavior* r = p->GetBehavior(ABC_BEHAVIOR_FN(Probe::Counter));
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->LocalDataSize, static_cast<s32>(sizeof(Probe::CounterLocals)));
    for (int i = 0; i < 3; ++i) {
        // A run needs a woken agent, and no message arrives here to wake it, so the test does it
        // before each update. Three updates then make three passes of Counter.
        p->Activate();
        Mgr().Update(0.02f);
    }
    Probe::CounterLocals stored{};
    // This copies the locals out of the record. Passes can only reach 3 if each run loads what the
    // run before stored; locals set up afresh would give 1 every time.
    r->LoadLocalVariables(&stored);
    EXPECT_EQ(stored.Passes, 3);
    EXPECT_EQ(p->LastPasses, 3);
}

TEST_F(ABC_AgentTest, AMessageReceivedDuringTheRunIsSeenInTheNextUpdate) {
    Probe* p = NewProbe("p");
    p->Watch(BHV_ACTIVATE, nullptr);
    p->Other(BHV_ACTIVATE, nullptr);
    // Seeing 10 makes the probe send itself 11 in the middle of its own run, when the current
    // messages are already fixed.
    p->OnSee = [](Probe& self, int m) {
        if (m == 10) self.Receive(11, BaseObject_ZHdl(), 1.0f);
    };
    p->Receive(10, BaseObject_ZHdl(), 0.5f);
    EXPECT_EQ(p->GetState(), AGENT_WOKEN);
    Mgr().Update(0.02f);
    // Both behaviours saw 10 (newest record first: Other was activated last); 11 waits.
    EXPECT_EQ(Probe::Log, (std::vector<std::string>{"p:Other 10", "p:Watch 10"}));
    // The run's own messages are gone once it is over, and 11 sits in the incoming list. Message
    // looks only at the current list, so it no longer finds 10, and the waiting 11 keeps the agent
    // woken for the next update.
    EXPECT_EQ(p->GetCurrentMessages(), nullptr);
    EXPECT_EQ(Numbers(p->GetIncomingMessages()), std::vector<int>{11});
    EXPECT_EQ(p->Message(10), 0);
    EXPECT_EQ(p->GetState(), AGENT_WOKEN);
    Probe::Log.clear();
    Mgr().Update(0.02f);
    EXPECT_EQ(Probe::Log, std::vector<std::string>{"p:Watch 11"});
    // With nothing left in the incoming list, the agent goes to sleep after the run.
    EXPECT_EQ(p->GetState(), AGENT_ASLEEP);
    EXPECT_EQ(p->GetIncomingMessages(), nullptr);
}

TEST_F(ABC_AgentTest, ABehaviourActivatedInsideAnActionRunsInTheSameRunAndTheLocalsSurvive) {
    Probe* p = NewProbe("p");
    p->ActivateNested = true;
    p->Counter(BHV_ACTIVATE, nullptr);
    p->Activate();
    Mgr().Update(0.02f);
    // Nested is linked at the head, in front of Counter, so a plain walk along Next from Counter
    // would miss it. It must still run in this pass, after Counter; from the next update on, the
    // list order puts it first.
    EXPECT_EQ(Probe::Log, (std::vector<std::string>{"p:Counter 1", "p:Nested"}));
    EXPECT_EQ(p->LastPasses, 1);
    EXPECT_EQ(p->GetBehaviors()->Behavior, ABC_BEHAVIOR_FN(Probe::Nested));  // at the head
    Probe::Log.clear();
    p->Activate();
    Mgr().Update(0.02f);
    EXPECT_EQ(Probe::Log, (std::vector<std::string>{"p:Nested", "p:Counter 2"}));
    EXPECT_EQ(p->LastPasses, 2);
}

TEST_F(ABC_AgentTest, ReactivatingChangesNothingAndAfterDeactivationTheBehaviourStartsAgain) {
    Probe* p = NewProbe("p");
    p->Table(BHV_ACTIVATE, nullptr);
    ABC_Behavior* r = p->GetBehavior(kTable);
    p->Activate();
    Mgr().Update(0.02f);
    ASSERT_TRUE(r->IsStarted());
    // The step is moved off 0 by hand so that an activation that wrongly reset the record would
    // show.
    r->Step = 1;
    p->Codes.clear();
    p->Table(BHV_ACTIVATE, nullptr);
    EXPECT_TRUE(r->IsStarted());
    EXPECT_EQ(r->Step, 1);
    EXPECT_TRUE(p->Codes.empty());
    p->Table(BHV_DEACTIVATE, nullptr);
    p->Table(BHV_ACTIVATE, nullptr);
    EXPECT_FALSE(r->IsStarted());
    p->Activate();
    Mgr().Update(0.02f);
    ASSERT_FALSE(p->Codes.empty());
    // Codes was last cleared before the first reactivation, so a start condition at the front also
    // shows that switching off and on again neither declared nor created the record anew. The step
    // then goes from 1 back to 0.
    EXPECT_EQ(p->Codes.front(), BHV_START_CONDITION);
    EXPECT_EQ(r->Step, 0);
}

TEST_F(ABC_AgentTest, ResettingWithAnEmptyListResetsEveryBehaviour) {
    Probe* p = NewProbe("p");
    p->Watch(BHV_ACTIVATE, nullptr);
    p->Table(BHV_ACTIVATE, nullptr);
    for (ABC_Behavior* r = const_cast<ABC_Behavior*>(p->GetBehaviors()); r; r = r->Next) {
        // Every record gets flags and a step other than 0, so that a reset one can be told from a
        // kept one.
        r->Flags = ABC_Behavior::FLAG_ACTIVE | ABC_Behavior::FLAG_STARTED | ABC_Behavior::FLAG_EXECUTED;
        r->Step = 3;
    }
    DynArray_Z<int, 4, 1, 1, 4> keep;
    keep.Add(CAT_B);
    p->ResetAllBehaviorsExceptCategories(keep);
    // Watch is not kept by category B, so it loses all its flags, the active one included: a reset
    // also switches the behaviour off.
    EXPECT_EQ(p->GetBehavior(ABC_BEHAVIOR_FN(Probe::Watch))->Flags, 0);
    EXPECT_EQ(p->GetBehavior(kTable)->Step, 3);  // category B kept
    DynArray_Z<int, 4, 1, 1, 4> none;
    p->ResetAllBehaviorsExceptCategories(none);
    for (const ABC_Behavior* r = p->GetBehaviors(); r; r = r->Next) {
        EXPECT_EQ(r->Flags, 0);
        EXPECT_EQ(r->Step, 0);
    }
}

TEST_F(ABC_AgentTest, ACategoryActivatesItsPublicMembersInDeclarationOrder) {
    Probe* p = NewProbe("p");
    p->ActivateCategory(CAT_A);
    std::vector<ABC_BehaviorFn> order;
    for (const ABC_Behavior* r = p->GetBehaviors(); r; r = r->Next) order.push_back(r->Behavior);
    // Single activations put the newest record at the head, so activating Watch and then Other one
    // by one gives Other, Watch. Activating the category has to leave the first declared at the
    // head instead, since the list order is the order of the run.
    EXPECT_EQ(order, (std::vector<ABC_BehaviorFn>{ABC_BEHAVIOR_FN(Probe::Watch), ABC_BEHAVIOR_FN(Probe::Other)}));
    EXPECT_EQ(p->GetBehavior(ABC_BEHAVIOR_FN(Probe::Hidden)), nullptr);
    // Category B lists Other as private: activating B leaves it as it is; deactivating B switches it off.
    p->Other(BHV_DEACTIVATE, nullptr);
    p->ActivateCategory(CAT_B);
    EXPECT_FALSE(p->GetBehavior(ABC_BEHAVIOR_FN(Probe::Other))->IsActive());
    p->Other(BHV_ACTIVATE, nullptr);
    p->DeactivateCategory(CAT_B);
    EXPECT_FALSE(p->GetBehavior(ABC_BEHAVIOR_FN(Probe::Other))->IsActive());
    EXPECT_TRUE(p->GetBehavior(ABC_BEHAVIOR_FN(Probe::Watch))->IsActive());
    // A second declaration pass (a subclass's InitClass runs the parent's again) lists nothing twice.
    const s32 holders = Mgr().GetNbUsed(ABC_ScriptManager::POOL_BEHAVIOR_HOLDER);
    Probe::InitClass();
    // The count of holders in the manager's pool is compared because a behaviour listed twice
    // would take another holder.
    EXPECT_EQ(Mgr().GetNbUsed(ABC_ScriptManager::POOL_BEHAVIOR_HOLDER), holders);
    EXPECT_EQ(p->GetCategory("cat_a"), -1);
    p->DeactivateAllBehaviors();
    for (const ABC_Behavior* r = p->GetBehaviors(); r; r = r->Next) EXPECT_FALSE(r->IsActive());
}

TEST_F(ABC_AgentTest, ReceiveOnAScheduledAgentKeepsItsPlace) {
    Probe* a = NewProbe("a");
    Probe* b = NewProbe("b");
    a->SetState(AGENT_SCHEDULED);
    b->SetState(AGENT_SCHEDULED);
    a->Receive(10, BaseObject_ZHdl(), 0.0f);
    // A message must not move a scheduled agent back to the woken list or to the end of its own,
    // or the order of the agents would change.
    EXPECT_EQ(a->GetState(), AGENT_SCHEDULED);
    EXPECT_EQ(List(1, AGENT_SCHEDULED), (std::vector<std::string>{"a", "b"}));
    a->Activate();
    EXPECT_EQ(List(1, AGENT_SCHEDULED), (std::vector<std::string>{"a", "b"}));
    // A woken agent woken again goes to the tail.
    a->SetState(AGENT_WOKEN);
    b->SetState(AGENT_WOKEN);
    a->Receive(10, BaseObject_ZHdl(), 0.0f);
    // Setting the states gave a, b; the message to a takes it out and appends it again, which
    // leaves b, a.
    EXPECT_EQ(List(1, AGENT_WOKEN), (std::vector<std::string>{"b", "a"}));
    EXPECT_TRUE(List(1, AGENT_SCHEDULED).empty());
}

TEST_F(ABC_AgentTest, MessagesAreMatchedAndFlushed) {
    Probe* p = NewProbe("p");
    Probe* q = NewProbe("q");
    for (int m : {10, 11, 10}) p->Receive(m, q->GetHandle(), static_cast<f32>(m));
    // The swap makes the three messages from q current: 10, 11, 10. The two received after it stay
    // incoming: a 10 with an empty sender and a 12 from q.
    p->SwapMessageList();
    p->Receive(10, BaseObject_ZHdl(), 2.0f);
    p->Receive(12, q->GetHandle(), 3.0f);
    EXPECT_EQ(p->Message(11), 1);
    // A successful Message also fills in the last message, its sender and its parameter; the
    // parameter is 11 because the loop above sent each number as its own value.
    EXPECT_EQ(p->GetLastMessage(), 11);
    EXPECT_EQ(p->GetLastMessageSender(), q->GetHandle());
    EXPECT_EQ(p->GetLastMessageParam(), 11.0f);
    EXPECT_EQ(p->Message(12), 0);  // still incoming
    // FlushMessage takes the first match only, from the current list first.
    EXPECT_EQ(p->FlushMessage(10), 1);
    EXPECT_EQ(Numbers(p->GetCurrentMessages()), (std::vector<int>{11, 10}));
    // The current list holds no 12, so the search goes on to the incoming one.
    EXPECT_EQ(p->FlushMessage(12), 1);
    EXPECT_EQ(Numbers(p->GetIncomingMessages()), std::vector<int>{10});
    EXPECT_EQ(p->FlushMessage(13), 0);
    // FlushEveryMessage from a sender: only q's 10 goes.
    EXPECT_EQ(p->FlushEveryMessage(10, q), 1);
    EXPECT_EQ(Numbers(p->GetCurrentMessages()), std::vector<int>{11});
    EXPECT_EQ(Numbers(p->GetIncomingMessages()), std::vector<int>{10});
    EXPECT_EQ(p->FlushEveryMessage(10, nullptr), 1);
    EXPECT_EQ(p->GetIncomingMessages(), nullptr);
    Mgr().SendTimed(20, p, 5.0f, 0.0f);
    // Two messages go here, the current 11 and the timed 20 held by the manager, yet the answer is
    // 1: it tells that something was flushed, not how many.
    EXPECT_EQ(p->FlushAllMessages(true), 1);
    EXPECT_EQ(p->GetCurrentMessages(), nullptr);
    EXPECT_EQ(Mgr().GetTimedMessages(), nullptr);
    EXPECT_EQ(p->FlushAllMessages(false), 0);
    EXPECT_EQ(Mgr().GetNbUsed(ABC_ScriptManager::POOL_MESSAGE), 0);
}

TEST_F(ABC_AgentTest, DeletingAnAgentGivesItsRecordsBack) {
    Probe* p = NewProbe("p");
    p->ActivateCategory(CAT_A);
    p->Counter(BHV_ACTIVATE, nullptr);
    p->Receive(10, BaseObject_ZHdl(), 0.0f);
    // The timed message waits in the manager's list, not the agent's. Deleting the agent has to
    // remove it there too, or it would stay addressed to an agent that is gone.
    Mgr().SendTimed(11, p, 1.0f, 0.0f);
    gData.ClassMgr->DeleteHandle(p->GetHandle());
    EXPECT_EQ(Mgr().GetNbUsed(ABC_ScriptManager::POOL_MESSAGE), 0);
    EXPECT_EQ(Mgr().GetNbUsed(ABC_ScriptManager::POOL_BEHAVIOR), 0);
    EXPECT_EQ(Mgr().GetTimedMessages(), nullptr);
    EXPECT_TRUE(List(1, AGENT_WOKEN).empty());
}

TEST_F(ABC_AgentTest, AnAgentThatOutlivesItsManagerKeepsNoLinkToIt) {
    Probe* p = NewProbe("p");
    p->ActivateCategory(CAT_A);
    p->Receive(10, BaseObject_ZHdl(), 0.0f);
    // A standalone agent with records and no list.
    Probe loose;
    loose.Watch(BHV_ACTIVATE, nullptr);
    // The class's declarations take holders from the manager's pool, so they are shut while the
    // old manager still exists and made again once the new one is in place.
    Probe::ShutClass();
    delete gData.ScriptMgr;
    gData.ScriptMgr = new ABC_ScriptManager;
    Probe::InitClass();
    // The records and messages came from the old manager's pools, so the agent's pointers to them
    // must be cleared when it goes.
    EXPECT_EQ(p->GetBehaviors(), nullptr);
    EXPECT_EQ(p->GetIncomingMessages(), nullptr);
    // The agents work with the new manager.
    loose.Receive(10, BaseObject_ZHdl(), 0.0f);
    EXPECT_EQ(loose.GetBehaviors(), nullptr);
    EXPECT_EQ(Numbers(loose.GetIncomingMessages()), std::vector<int>{10});
    p->ActivateCategory(CAT_A);
    p->Receive(10, BaseObject_ZHdl(), 0.0f);
    Mgr().Update(0.02f);
    // Only p shows in the log: loose has its message but lost its Watch record with the old
    // manager.
    EXPECT_EQ(Probe::Log, (std::vector<std::string>{"p:Watch 10", "p:Other 10"}));
}

}  // namespace
