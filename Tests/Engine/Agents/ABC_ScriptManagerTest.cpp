// The script manager: creating agents, the lists and the frame update, pausing, timed messages,
// the mended faults of the run, the pools and their ceiling.
#include "Engine/Agents/ABC_ScriptManager.h"

#include "Engine/Core/MemoryManager_Z.h"
#include "Tests/Engine/Agents/AgentFixture.h"
#include "Tests/Support/AssertCapture.h"

namespace {

using ABC_ScriptManagerTest = AgentTest;

// A probe woken by each message it gets, logging them.
Probe* Listening(Probe* p) {
    // Calling the behaviour function directly activates it but does not wake the agent: a probe
    // stays in the AGENT_NEW list until it receives a message or is activated itself.
    p->Watch(BHV_ACTIVATE, nullptr);
    return p;
}

TEST_F(ABC_ScriptManagerTest, NewAgentListsAgentsOfAgentClassesOnly) {
    AssertCapture asserts;
    ABC_AgentHdl a = Mgr().NewAgent("Probe");
    ASSERT_TRUE(a.IsValid());
    EXPECT_EQ(a->GetName(), Name_Z("Probe"));
    EXPECT_EQ(static_cast<ABC_Agent*>(a)->GetState(), AGENT_NEW);
    // Set 1 lists the normal agents and set 0 the pause-independent ones.
    EXPECT_EQ(Mgr().GetFirstAgent(1, AGENT_NEW), a.GetPtr());
    // Counted after the first probe exists, so a handle kept by any refused creation below would
    // show as a lower number.
    const u32 free = gData.ClassMgr->GetNbFree();
    // A class that does not derive from "ABC_Agent", an unknown class, a null name.
    EXPECT_FALSE(Mgr().NewAgent("PlainObject").IsValid());
    EXPECT_FALSE(Mgr().NewAgent("NoSuchClass").IsValid());
    EXPECT_FALSE(Mgr().NewAgent(static_cast<const char*>(nullptr)).IsValid());
    EXPECT_TRUE(asserts.records.empty());
    EXPECT_EQ(gData.ClassMgr->GetNbFree(), free);
    // The registry calls it an agent, C++ does not: deleted, reported.
    EXPECT_FALSE(Mgr().NewAgent("NotAnAgent").IsValid());
    // This object is built before the cast to an agent fails, so it has to be deleted again; the
    // unchanged free count shows that its handle came back.
    ASSERT_EQ(asserts.records.size(), 1u);
    EXPECT_EQ(asserts.records[0].file, "ABC_ScriptManager");
    EXPECT_EQ(gData.ClassMgr->GetNbFree(), free);
    EXPECT_EQ(List(1, AGENT_NEW).size(), 1u);
    EXPECT_TRUE(List(0, AGENT_NEW).empty());
    // With an object name.
    ABC_AgentHdl named = Mgr().NewAgent(Name_Z("Probe"), "Bob");
    EXPECT_EQ(gData.ClassMgr->GetHandleName(named), Name_Z("Bob"));
    EXPECT_EQ(named->GetName(), Name_Z("Probe"));
}

TEST_F(ABC_ScriptManagerTest, PausedUpdatesRunOnlyThePauseIndependentSet) {
    Probe* normal = Listening(NewProbe("normal"));
    Probe* free = NewProbe("free");
    // Writing the flag moves nothing by itself. The agent joins set 0 at its next state change, so
    // the flag is set before the first Receive.
    free->AgentFlags |= AGENT_FLAG_PAUSE_INDEPENDENT;
    Listening(free);
    Mgr().SendTimed(11, normal, 0.05f, 0.0f);
    Mgr().SendTimed(11, free, 0.05f, 0.0f);
    normal->Receive(10, BaseObject_ZHdl(), 0.0f);
    free->Receive(10, BaseObject_ZHdl(), 0.0f);
    Mgr().Paused = true;
    // After two frames 0.04 s have passed, short of the 0.05 s delay; the third makes 0.06 s and
    // brings message 11. Message 10 was already read in the first frame.
    for (int i = 0; i < 3; ++i) Mgr().Update(0.02f);
    // The pause-independent agent ran and got its timed message (0.05 s counted over three frames).
    EXPECT_EQ(Probe::Log, (std::vector<std::string>{"free:Watch 10", "free:Watch 11"}));
    EXPECT_EQ(normal->GetState(), AGENT_WOKEN);
    // The one message left is normal's: a paused update counts down only for pause-independent
    // receivers. The clock stands still as well, while the update count goes on.
    ASSERT_NE(Mgr().GetTimedMessages(), nullptr);
    EXPECT_FLOAT_EQ(Mgr().GetTimedMessages()->Time, 0.05f);  // did not count down
    EXPECT_EQ(Mgr().CurrentTime, 0.0f);
    EXPECT_EQ(Mgr().GetUpdateCount(), 3u);
    Probe::Log.clear();
    Mgr().Paused = false;
    // Message 10 waited in the incoming list through the pause. Message 11 still has 0.03 s to go
    // after this frame, so it is not in the log.
    Mgr().Update(0.02f);
    EXPECT_EQ(Probe::Log, std::vector<std::string>{"normal:Watch 10"});
    EXPECT_FLOAT_EQ(Mgr().CurrentTime, 0.02f);
    EXPECT_FLOAT_EQ(Mgr().GetLastFrameTime(), 0.02f);
}

TEST_F(ABC_ScriptManagerTest, TimedMessages) {
    struct Case {
        const char* name;
        std::function<void(ABC_ScriptManager&, Probe*)> send;
        std::vector<f32> frames;
        std::vector<std::string> log;
        std::vector<int> seen;  // the numbers of the incoming list after the frames, then of the current
    };
    const Case cases[] = {
        {"a delay of 0 arrives at the start of the next update and is seen in it",
         [](ABC_ScriptManager& m, Probe* p) { m.SendTimed(10, p, 0.0f, 0.0f); },
         {0.02f},
         {"p:Watch 10"},
         {}},
        {"two falling due together arrive newest first",
         [](ABC_ScriptManager& m, Probe* p) {
             // Both delays are shorter than the single 0.05 s frame, so one update delivers both.
             // The log order comes from Watch, which goes through Watched as 10, then 11, in one
             // step, whichever arrived first.
             m.SendTimed(10, p, 0.03f, 1.0f);
             m.SendTimed(11, p, 0.01f, 2.0f);
         },
         {0.05f},
         {"p:Watch 10", "p:Watch 11"},
         {}},
        {"a delay runs on the frames' time",
         [](ABC_ScriptManager& m, Probe* p) { m.SendTimed(11, p, 0.05f, 0.0f); },
         {0.02f, 0.02f},
         {},
         {}},
        {"flushed with 0: every number goes",
         [](ABC_ScriptManager& m, Probe* p) {
             m.SendTimed(10, p, 0.0f, 0.0f);
             m.SendTimed(11, p, 0.0f, 0.0f);
             m.FlushTimedMessagesTo(p, 0);
         },
         {0.02f},
         {},
         {}},
        {"flushed with a number: only that one goes",
         [](ABC_ScriptManager& m, Probe* p) {
             m.SendTimed(10, p, 0.0f, 0.0f);
             m.SendTimed(11, p, 0.0f, 0.0f);
             m.FlushTimedMessagesTo(p, 10);
         },
         {0.02f},
         {"p:Watch 11"},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // SetUp has already built a registry and a manager, and Make overwrites the global
        // pointers, so Free has to come first. The rebuild also clears the log between cases.
        Free();
        Make(ScriptPoolMaxBanks);
        Probe* p = Listening(NewProbe("p"));
        Probe* other = Listening(NewProbe("other"));
        Mgr().SendTimed(10, other, 5.0f, 0.0f);  // not due, never flushed with p's
        c.send(Mgr(), p);
        for (f32 dt : c.frames) Mgr().Update(dt);
        EXPECT_EQ(Probe::Log, c.log);
        EXPECT_EQ(Numbers(p->GetIncomingMessages()), c.seen);
        bool othersWaits = false;
        // While a message waits in the timed list, its Sender field holds the receiver, which is
        // how other's message is recognised here. Once delivered, it shows an empty sender.
        for (const ABC_Message* m = Mgr().GetTimedMessages(); m; m = m->Next) othersWaits |= m->Sender == other->GetHandle();
        EXPECT_TRUE(othersWaits);
    }
}

TEST_F(ABC_ScriptManagerTest, ADelayedMessageCarriesNoSenderAndTheParameter) {
    Probe* p = Listening(NewProbe("p"));
    Probe* q = NewProbe("q");
    q->SendTimed(10, p, 0.0f, 4.5f);  // through BaseObject_Z: delay then value
    Mgr().Update(0.02f);
    EXPECT_EQ(p->Message(10), 0);  // the run is over
    EXPECT_EQ(Probe::Log, std::vector<std::string>{"p:Watch 10"});
    // These keep the values of the last message found. Watch asked for 11 after 10, and the test
    // has just asked for 10 again; neither search found anything, so 4.5 is still there.
    EXPECT_EQ(p->GetLastMessageSender(), BaseObject_ZHdl());
    EXPECT_EQ(p->GetLastMessageParam(), 4.5f);
    // The manager's Send is immediate, with no sender; BaseObject_Z's names the sender.
    Mgr().Send(11, p, 1.0f);
    q->Send(10, p, 2.0f);
    // Messages join the tail of the incoming list, so it reads oldest first. The two checks
    // through Next depend on this order and length.
    ASSERT_EQ(Numbers(p->GetIncomingMessages()), (std::vector<int>{11, 10}));
    EXPECT_EQ(p->GetIncomingMessages()->Sender, BaseObject_ZHdl());
    EXPECT_EQ(p->GetIncomingMessages()->Next->Sender, q->GetHandle());
    EXPECT_EQ(p->GetIncomingMessages()->Time, Mgr().CurrentTime);
}

TEST_F(ABC_ScriptManagerTest, AnUpdateWithoutTimeRunsWokenAgentsAndKeepsTheClock) {
    Probe* p = Listening(NewProbe("p"));
    Mgr().Update(0.5f);
    p->Receive(10, BaseObject_ZHdl(), 0.0f);
    Mgr().Update(0.0f);
    EXPECT_EQ(Probe::Log, std::vector<std::string>{"p:Watch 10"});
    EXPECT_FLOAT_EQ(Mgr().CurrentTime, 0.5f);
    EXPECT_EQ(Mgr().GetUpdateCount(), 2u);
}

TEST_F(ABC_ScriptManagerTest, AgentsRunInWakingOrderAndOnePauseIndependentRunWakesNormalAgents) {
    Probe* a = Listening(NewProbe("a"));
    Probe* b = Listening(NewProbe("b"));
    Probe* f = NewProbe("f");
    f->AgentFlags |= AGENT_FLAG_PAUSE_INDEPENDENT;
    Listening(f);
    // Set 0 runs before set 1, so f, though woken last, sends this message before a's run starts,
    // and a sees 10 and 11 in one step.
    f->OnSee = [a](Probe&, int) { a->Receive(11, BaseObject_ZHdl(), 0.0f); };
    a->Receive(10, BaseObject_ZHdl(), 0.0f);
    b->Receive(10, BaseObject_ZHdl(), 0.0f);
    // Waking an agent that is already woken moves it behind the others: a, b becomes b, a.
    a->Activate();  // to the tail again
    f->Receive(10, BaseObject_ZHdl(), 0.0f);
    Mgr().Update(0.02f);
    EXPECT_EQ(Probe::Log, (std::vector<std::string>{"f:Watch 10", "b:Watch 10", "a:Watch 10", "a:Watch 11"}));
}

// ---- faults of the run ----

TEST_F(ABC_ScriptManagerTest, ARunThatDeletesOrWakesTheNextAgentLeavesNoStaleSuccessor) {
    // In both variants a's run changes b, the next agent in the same list. An update that fetched
    // b as successor before running a would go on from a deleted or relinked agent.
    for (bool deletes : {true, false}) {
        SCOPED_TRACE(deletes ? "deletes" : "wakes");
        Free();
        Make(ScriptPoolMaxBanks);
        Probe* a = NewProbe("a");
        Probe* b = Listening(NewProbe("b"));
        Probe* c = Listening(NewProbe("c"));
        a->Action(BHV_ACTIVATE, nullptr);
        // The hook captures the handle by value. In the deleting variant the pointer b dangles
        // after the update, so b is read only in the other branch.
        const BaseObject_ZHdl bh = b->GetHandle();
        a->Hook = [bh, deletes](Probe&) {
            if (deletes) gData.ClassMgr->DeleteHandle(bh);
            else if (Probe* p = dynamic_cast<Probe*>(bh.GetPtr())) p->Receive(11, BaseObject_ZHdl(), 0.0f);
        };
        // Activate wakes a without a message. It has to precede the two Receive calls, so that a
        // heads the list with b behind it.
        a->Activate();
        b->Receive(10, BaseObject_ZHdl(), 0.0f);
        c->Receive(10, BaseObject_ZHdl(), 0.0f);
        Mgr().Update(0.02f);
        if (deletes) {
            EXPECT_EQ(Probe::Log, (std::vector<std::string>{"a:Action", "c:Watch 10"}));
        } else {
            // b was scheduled: it kept its place and its run saw the new message too.
            EXPECT_EQ(Probe::Log, (std::vector<std::string>{"a:Action", "b:Watch 10", "b:Watch 11", "c:Watch 10"}));
            EXPECT_EQ(b->GetIncomingMessages(), nullptr);
        }
        EXPECT_TRUE(List(1, AGENT_SCHEDULED).empty());
    }
}

TEST_F(ABC_ScriptManagerTest, ABehaviourThatDeletesItsOwnAgentEndsTheRunCleanly) {
    Probe* a = NewProbe("a");
    Probe* b = Listening(NewProbe("b"));
    // Behaviours run newest first, so these two are added before Action and Counter to come after
    // the deletion. Both react to message 10, so a run that went on past the deletion would show
    // in the log.
    a->ActivateCategory(CAT_A);  // Watch and Other after the action
    a->Action(BHV_ACTIVATE, nullptr);
    a->Counter(BHV_ACTIVATE, nullptr);
    a->Hook = [](Probe& self) { gData.ClassMgr->DeleteHandle(self.GetHandle()); };
    a->Receive(10, BaseObject_ZHdl(), 0.0f);
    b->Receive(10, BaseObject_ZHdl(), 0.0f);
    Mgr().Update(0.02f);
    // Counter (newest) ran, then Action deleted its agent: nothing more of a ran, b did.
    EXPECT_EQ(Probe::Log, (std::vector<std::string>{"a:Counter 1", "a:Action", "b:Watch 10"}));
    EXPECT_EQ(Mgr().GetNbUsed(ABC_ScriptManager::POOL_BEHAVIOR), 1);  // b's
    // This run state is static and shared by the agents; anything left from a's broken-off run
    // would leak into the next one.
    EXPECT_EQ(ABC_Agent::currentBehavior, nullptr);
    EXPECT_FALSE(ABC_Agent::IsRunOrphaned());
    Probe::Log.clear();
    b->Receive(10, BaseObject_ZHdl(), 0.0f);
    Mgr().Update(0.02f);
    EXPECT_EQ(Probe::Log, std::vector<std::string>{"b:Watch 10"});
}

TEST_F(ABC_ScriptManagerTest, AnAgentThatBecomesPauseIndependentAfterCreationMovesSetsSafely) {
    Probe* a = Listening(NewProbe("a"));
    Probe* b = Listening(NewProbe("b"));
    Probe* c = Listening(NewProbe("c"));
    EXPECT_EQ(List(1, AGENT_NEW), (std::vector<std::string>{"a", "b", "c"}));
    b->AgentFlags |= AGENT_FLAG_PAUSE_INDEPENDENT;  // as a class's Init does after NewAgent
    // The state change is the moment b leaves set 1 for set 0. It must be unlinked from the list
    // it is really in, although its flag already names the other set, and a and c must stay
    // joined.
    b->Receive(10, BaseObject_ZHdl(), 0.0f);
    EXPECT_EQ(List(1, AGENT_NEW), (std::vector<std::string>{"a", "c"}));
    EXPECT_EQ(List(0, AGENT_WOKEN), std::vector<std::string>{"b"});
    Mgr().Paused = true;
    a->Receive(10, BaseObject_ZHdl(), 0.0f);
    c->Receive(10, BaseObject_ZHdl(), 0.0f);
    Mgr().Update(0.02f);
    EXPECT_EQ(Probe::Log, std::vector<std::string>{"b:Watch 10"});
    EXPECT_EQ(List(0, AGENT_ASLEEP), std::vector<std::string>{"b"});
    EXPECT_EQ(List(1, AGENT_WOKEN), (std::vector<std::string>{"a", "c"}));
    // Clearing the flag moves it back at its next change.
    b->AgentFlags &= ~AGENT_FLAG_PAUSE_INDEPENDENT;
    b->Receive(10, BaseObject_ZHdl(), 0.0f);
    EXPECT_EQ(List(1, AGENT_WOKEN), (std::vector<std::string>{"a", "c", "b"}));
    EXPECT_TRUE(List(0, AGENT_ASLEEP).empty());
    gData.ClassMgr->DeleteHandle(b->GetHandle());
    EXPECT_EQ(List(1, AGENT_WOKEN), (std::vector<std::string>{"a", "c"}));
}

TEST_F(ABC_ScriptManagerTest, ANestedUpdateIsReportedAndDoesNothing) {
    AssertCapture asserts;
    Probe* a = NewProbe("a");
    Probe* b = Listening(NewProbe("b"));
    a->Action(BHV_ACTIVATE, nullptr);
    a->Counter(BHV_ACTIVATE, nullptr);
    // The inner call is refused before it can count as an update or end the outer one, so b still
    // runs and the count stays at 1.
    a->Hook = [](Probe&) { gData.ScriptMgr->Update(0.0f); };
    a->Activate();
    b->Receive(10, BaseObject_ZHdl(), 0.0f);
    Mgr().Update(0.02f);
    EXPECT_EQ(Probe::Log, (std::vector<std::string>{"a:Counter 1", "a:Action", "b:Watch 10"}));
    ASSERT_EQ(asserts.records.size(), 1u);
    EXPECT_EQ(asserts.records[0].message, "Update called inside Update: ignored");
    EXPECT_EQ(Mgr().GetUpdateCount(), 1u);
    EXPECT_FALSE(Mgr().IsUpdating());
}

// ---- pools ----

TEST_F(ABC_ScriptManagerTest, APoolAtItsCeilingDropsTheSurplusAndReportsOncePerUpdate) {
    Free();
    // One bank holds 256 records, so 44 of the 300 messages below find no room.
    Make(1);
    AssertCapture asserts;
    Probe* p = NewProbe("p");
    for (int i = 0; i < 300; ++i) p->Receive(10, BaseObject_ZHdl(), static_cast<f32>(i));
    EXPECT_EQ(Numbers(p->GetIncomingMessages()).size(), 256u);
    Mgr().SendTimed(11, p, 0.0f, 0.0f);  // dropped too
    EXPECT_EQ(Mgr().GetTimedMessages(), nullptr);
    // The 44 surplus messages and the timed one make 45 losses but one report; the next Update
    // allows the pool to report again.
    ASSERT_EQ(asserts.records.size(), 1u);
    EXPECT_EQ(asserts.records[0].message, "Script pool ABC_Message full at its ceiling of 1 banks");
    Mgr().Update(0.02f);  // the messages are read and released
    // Even without a behaviour, p gave its 256 records back in the update, so the pool can fill up
    // and overflow a second time.
    for (int i = 0; i < 300; ++i) p->Receive(10, BaseObject_ZHdl(), 0.0f);
    EXPECT_EQ(asserts.records.size(), 2u);
    EXPECT_EQ(Mgr().GetNbBanks(ABC_ScriptManager::POOL_MESSAGE), 1);
    // A behaviour that finds no record is not created.
    for (int i = 0; i < 256; ++i) ASSERT_NE(Mgr().GetNewBehavior(), nullptr);
    p->Watch(BHV_ACTIVATE, nullptr);
    EXPECT_EQ(p->GetBehaviors(), nullptr);
    EXPECT_EQ(asserts.records.size(), 3u);
}

TEST_F(ABC_ScriptManagerTest, ABurstsBanksGoBackAtTheEndOfTheSecondUpdateAfterIt) {
    Probe* p = Listening(NewProbe("p"));
    Mgr().Update(0.02f);
    // Watch does not look for 12, so the log stays empty. 1000 messages take four banks of 256, or
    // 1024 records.
    for (int i = 0; i < 1000; ++i) p->Receive(12, BaseObject_ZHdl(), 0.0f);
    EXPECT_EQ(Mgr().GetNbBanks(ABC_ScriptManager::POOL_MESSAGE), 4);
    Mgr().Update(0.02f);  // read and released in this update; the peak since the last keeps the banks
    EXPECT_EQ(Mgr().GetNbUsed(ABC_ScriptManager::POOL_MESSAGE), 0);
    EXPECT_EQ(Mgr().GetNbBanks(ABC_ScriptManager::POOL_MESSAGE), 4);
    // No message was in use since the previous update, so the peak is now zero and the four banks
    // can go. Waiting one update keeps a load that returns each frame from allocating its banks
    // anew.
    Mgr().Update(0.02f);
    EXPECT_EQ(Mgr().GetNbBanks(ABC_ScriptManager::POOL_MESSAGE), 0);
    // Minimize gives back every wholly free bank at once.
    for (int i = 0; i < 600; ++i) p->Receive(12, BaseObject_ZHdl(), 0.0f);
    // The flush returns all 600 records but none of the three banks (768 records) that held them.
    p->FlushEveryMessage(12, nullptr);
    EXPECT_EQ(Mgr().GetNbBanks(ABC_ScriptManager::POOL_MESSAGE), 3);
    EXPECT_EQ(Mgr().Minimize(), 1);
    EXPECT_EQ(Mgr().GetNbBanks(ABC_ScriptManager::POOL_MESSAGE), 0);
}

TEST_F(ABC_ScriptManagerTest, ASteadyLoadAllocatesNothingAfterWarmUp) {
    std::vector<Probe*> agents;
    for (int i = 0; i < 100; ++i) agents.push_back(Listening(NewProbe("p")));
    auto frame = [&] {
        // 100 messages for each of 100 agents put 10000 records in use at once. Number 12 is not
        // watched, so the test's own log does not grow during the measurement.
        for (int k = 0; k < 100; ++k)
            for (Probe* a : agents) a->Receive(12, BaseObject_ZHdl(), 0.0f);
        Mgr().Update(0.02f);
    };
    // Warm-up: the banks are allocated here, and the same peak in each later frame keeps them. In
    // whole numbers 10000 / 256 is 39, the lower bound checked at the end.
    for (int i = 0; i < 3; ++i) frame();
    const s32 banks = Mgr().GetNbBanks(ABC_ScriptManager::POOL_MESSAGE);
    const u32 before = MemManager.GetFrameNbAlloc();
    for (int i = 0; i < 10; ++i) frame();
    EXPECT_EQ(MemManager.GetFrameNbAlloc(), before);
    EXPECT_EQ(Mgr().GetNbBanks(ABC_ScriptManager::POOL_MESSAGE), banks);
    EXPECT_GE(banks, 10000 / ScriptPoolBank);
}

TEST_F(ABC_ScriptManagerTest, TheStreamAgentIsMarkedAndForgottenWhenItGoes) {
    ABC_AgentHdl h = Mgr().SetStreamAgent(Name_Z("Probe"));
    ASSERT_TRUE(h.IsValid());
    EXPECT_EQ(Mgr().StreamAgent, h);
    // Old marks are cleared first, so the mark found afterwards can only come from the manager's
    // MarkHandles.
    gData.ClassMgr->ClearMark();
    Mgr().MarkHandles();
    EXPECT_TRUE(gData.ClassMgr->IsMarked(h));
    // The agent is deleted through the registry, without telling the manager, and the stored
    // handle must turn invalid all the same.
    gData.ClassMgr->DeleteHandle(h);
    EXPECT_FALSE(Mgr().StreamAgent.IsValid());
    EXPECT_FALSE(Mgr().SetStreamAgent(Name_Z("PlainObject")).IsValid());
}

}  // namespace
