// The stream agent: its four stream behaviours answering the reader's messages, pause-independent,
// the hooks a subclass overrides, resuming and aborting the reader.
#include "Engine/Agents/StreamAgent_Z.h"

#include <gtest/gtest.h>

#include "Engine/Agents/ABC_ScriptManager.h"
#include "Engine/Runtime/StreamFile_Z.h"
#include "Tests/Support/BigFileFixture.h"
#include "Tests/Support/ProgramState.h"
#include "Tests/Support/TempDisc.h"

namespace {

// Opens a small big file through the console and follows the messages between its reader and the
// stream agent. CountingStream stands in as the agent and counts the hooks that the inherited
// behaviours call. The fixture writes the file, Open starts the reader and Load turns frames until
// it is no longer active. The tests then update the script manager, which delivers the queued
// messages to the behaviours, and compare the counters, the reader's step and the active
// behaviours.
struct CountingStream : StreamAgent_Z {
    static BaseObject_Z* New() { return new CountingStream; }
    int Starts = 0, Ends = 0, Aborts = 0, Resumeds = 0;
    // No step is negative in these tests, so -100 means that Resume was not called.
    s32 ResumeValue = -100;
    void Start() override { ++Starts; }
    // End, Aborted and Resume count or record first and then pass on to the base, whose work the
    // tests rely on; Start and Resumed only count.
    void End() override {
        ++Ends;
        StreamAgent_Z::End();
    }
    void Aborted() override {
        ++Aborts;
        StreamAgent_Z::Aborted();
    }
    void Resumed() override { ++Resumeds; }
    void Resume(s32 value) override {
        ResumeValue = value;
        StreamAgent_Z::Resume(value);
    }
};

class StreamAgent_ZTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetProgramState();
        engine.Make(BigFileFixture::Reader::Chunked, CountingStream::New);
        // The opener is set on the class and not on one registry, so TearDown has to clear it
        // again.
        ClassManager_Z::SetBigFileOpener(&StreamAgent_Z::OpenBigFileForRegistry);
        gData.ClassMgr->RegisterClass("TestRsc", "ResourceObject_Z", PhaseLogRsc::New);
        // The stream behaviours declared (the class itself is registered by the fixture).
        gData.ScriptMgr->Init();
        BigFileWriter w;
        for (u32 i = 0; i < 3; ++i) {
            BigFileResource r;
            r.ClassName = "TestRsc";
            r.Name = "R" + std::to_string(i);
            r.Data = {0, 0, 0, static_cast<uint8_t>(i)};
            w.Add(r);
            // Each resource is followed by a new chunk, so the three do not share one.
            w.NewChunk();
        }
        disc.Write("disc/LEVEL.DRV", BigFileBytes(w.Build()));
    }
    void TearDown() override {
        // The script manager is reached through gData, so it is shut before the fixture is freed
        // and the program state reset.
        gData.ScriptMgr->Shut();
        engine.Free();
        ClassManager_Z::SetBigFileOpener(nullptr);
        ResetProgramState();
    }
    CountingStream* Agent() { return dynamic_cast<CountingStream*>(gData.ScriptMgr->StreamAgent.GetPtr()); }
    // Null when there is no agent or it has no reader, which also ends the wait in Load.
    StreamFile_Z* Reader() { return Agent() ? dynamic_cast<StreamFile_Z*>(Agent()->StreamFile.GetPtr()) : nullptr; }
    bool Open() { return gData.Cons->InterpCommand("OpenBF LEVEL", CONSOLE_SOURCE_ENGINE) != 0; }
    void Load() {
        engine.RunWhile([this] { return Reader() && Reader()->IsActive(); }, 200, 0.0f);
    }
    bool Active(ABC_BehaviorFn f) {
        // A behaviour the agent does not have counts as inactive.
        const ABC_Behavior* r = Agent()->GetBehavior(f);
        return r && r->IsActive();
    }
    BigFileFixture engine;
    TempDisc disc;
};

const ABC_BehaviorFn kEnd = ABC_BEHAVIOR_FN(StreamAgent_Z::StreamEnd);

TEST_F(StreamAgent_ZTest, OpeningStartsTheStreamBehavioursAndTheEndIsHeardWhilePaused) {
    ASSERT_TRUE(Open());
    ASSERT_NE(Agent(), nullptr);
    EXPECT_TRUE(Agent()->AgentFlags & AGENT_FLAG_PAUSE_INDEPENDENT);
    EXPECT_EQ(Agent()->Starts, 1);
    // The four behaviours in declaration order.
    std::vector<ABC_BehaviorFn> order;
    for (const ABC_Behavior* r = Agent()->GetBehaviors(); r; r = r->Next) {
        order.push_back(r->Behavior);
        EXPECT_TRUE(r->IsActive());
    }
    EXPECT_EQ(order, (std::vector<ABC_BehaviorFn>{kEnd, ABC_BEHAVIOR_FN(StreamAgent_Z::StreamAborted),
                                                  ABC_BEHAVIOR_FN(StreamAgent_Z::StreamError),
                                                  ABC_BEHAVIOR_FN(StreamAgent_Z::StreamResumed)}));
    Load();
    // The test never lifts this pause, so the second opening below is also heard while paused.
    gData.ScriptMgr->Paused = true;
    gData.ScriptMgr->Update(0.02f);
    // The subclass's End, called by the inherited behaviour; the message's sender was the reader.
    EXPECT_EQ(Agent()->Ends, 1);
    EXPECT_EQ(Agent()->GetLastMessage(), STREAM_MSG_LOADED);
    EXPECT_EQ(Agent()->GetLastMessageSender(), Agent()->StreamFile);
    EXPECT_FALSE(Active(kEnd));
    // A second 86 changes nothing until the next opening.
    Agent()->Receive(STREAM_MSG_LOADED, Agent()->StreamFile, STREAM_MSG_VALUE);
    gData.ScriptMgr->Update(0.02f);
    EXPECT_EQ(Agent()->Ends, 1);
    ASSERT_TRUE(Open());
    EXPECT_TRUE(Active(kEnd));
    Load();
    gData.ScriptMgr->Update(0.02f);
    // The count runs on from 1 to 2, so the second opening used the same agent and woke its end
    // behaviour again.
    EXPECT_EQ(Agent()->Ends, 2);
}

TEST_F(StreamAgent_ZTest, AnErrorResumesTheReaderWhichSaysSoWith90) {
    ASSERT_TRUE(Open());
    // Two frames bring the reader past step 0 while it is still active; the check below needs a
    // step that can go back by one.
    engine.Frame(0.0f);
    engine.Frame(0.0f);
    ASSERT_TRUE(Reader()->IsActive());
    const s32 step = Reader()->GetStep();
    ASSERT_GT(step, 0);
    Agent()->Receive(STREAM_MSG_ERROR, Agent()->StreamFile, STREAM_MSG_VALUE);
    gData.ScriptMgr->Update(0.02f);
    // The agent passes the reader's current step to Resume, and the reader goes back by one:
    // stopped at step 3, it would be resumed with 3 and stand at 2.
    EXPECT_EQ(Agent()->ResumeValue, step);
    EXPECT_EQ(Reader()->GetStep(), step - 1);  // the step is done again
    // Frames as the program turns them: the reader's step, then the script manager's.
    for (int i = 0; i < 200 && Reader()->IsActive(); ++i) {
        engine.Frame(0.0f);
        gData.ScriptMgr->Update(0.02f);
    }
    // One more update handles what may still be queued when the loop ends.
    gData.ScriptMgr->Update(0.02f);
    EXPECT_EQ(Agent()->Resumeds, 1);
    EXPECT_EQ(Agent()->Ends, 1);
}

TEST_F(StreamAgent_ZTest, AbortStopsTheReaderAnd93EndsTheBehaviours) {
    ASSERT_TRUE(Open());
    engine.Frame(0.0f);
    engine.Frame(0.0f);
    engine.Frame(0.0f);
    ASSERT_TRUE(Reader()->IsActive());
    // The abort acts at once: the step, the closed big file and the console are checked before any
    // script update.
    Agent()->Abort();
    EXPECT_EQ(Reader()->GetStep(), StreamFile_Z::Aborted);
    EXPECT_FALSE(Reader()->IsActive());
    EXPECT_FALSE(gData.ClassMgr->IsBigFileOpened());
    EXPECT_FALSE(gData.Cons->IsFlagEnable(CONSOLE_PAUSED));
    // Told once, also when the reader is stepped or resumed again.
    Reader()->Resume();
    for (int i = 0; i < 4; ++i) engine.Frame(0.0f);
    Reader()->Abort();
    int told = 0;
    // Counted before the update below, while the messages are still in the incoming list; each
    // match adds 1.
    for (const ABC_Message* m = Agent()->GetIncomingMessages(); m; m = m->Next) told += m->Msg == STREAM_MSG_ABORTED;
    EXPECT_EQ(told, 1);
    gData.ScriptMgr->Update(0.02f);
    EXPECT_EQ(Agent()->Aborts, 1);
    // An aborted load does not also report a normal end.
    EXPECT_EQ(Agent()->Ends, 0);
    for (const ABC_Behavior* r = Agent()->GetBehaviors(); r; r = r->Next) EXPECT_FALSE(r->IsActive());
}

TEST_F(StreamAgent_ZTest, TheAgentKeepsItsReaderThroughCollections) {
    ASSERT_TRUE(Open());
    Load();
    // The handle is copied first, so the reader marked later is compared with the one that did the
    // loading.
    const BaseObject_ZHdl reader = Agent()->StreamFile;
    // With the old marks cleared, a mark found below was set by MarkHandles, which reaches the
    // reader by way of the agent.
    gData.ClassMgr->ClearMark();
    gData.ScriptMgr->MarkHandles();
    EXPECT_TRUE(gData.ClassMgr->IsMarked(Agent()->GetHandle()));
    EXPECT_TRUE(gData.ClassMgr->IsMarked(reader));
    EXPECT_EQ(Agent()->GetCategory("cat_running_stream"), -1);
}

}  // namespace
