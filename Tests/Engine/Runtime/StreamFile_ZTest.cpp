// The packed-file reader: opening through the command and the stream agent, one step per frame,
// the read-ahead, building by class name, the end-of-load passes, message 86, and the refusal of
// broken files.
#include "Engine/Runtime/StreamFile_Z.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Agents/ABC_ScriptManager.h"
#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Core/Path_Z.h"
#include "Engine/Core/ReadCursor_Z.h"
#include "Engine/Core/ResourceObject_Z.h"
#include "Engine/Core/StreamManager_Z.h"
#include "Engine/Core/XRamManager_Z.h"
#include "Engine/Render/Renderer_Z.h"
#include "Engine/Runtime/Console_Z.h"
#include "Engine/Runtime/ManipulatorManager_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Platform/OS/OSHost.h"
#include "Tests/Support/AssertCapture.h"
#include "Tests/Support/BusyCores.h"
#include "Tests/Support/BigFileFixture.h"
#include "Tests/Support/ProgramRun.h"
#include "Tests/Support/ProgramState.h"
#include "Tests/Support/TempDisc.h"
#include "Tools/BigFile/BigFileWriter.h"

namespace {

// The stream agents of a test, in creation order; what their readers sent waits in their lists
// (the script manager never runs here).
std::vector<StreamAgent_Z*> g_Agents;

class TestAgent : public StreamAgent_Z {
public:
    static BaseObject_Z* New() { return new TestAgent; }
    TestAgent() { g_Agents.push_back(this); }
    ~TestAgent() override { std::erase(g_Agents, this); }
};

// The messages with the readers' value sent to every agent of the test.
std::vector<int> Messages() {
    std::vector<int> out;
    for (const StreamAgent_Z* a : g_Agents)
        for (const ABC_Message* m : {a->GetCurrentMessages(), a->GetIncomingMessages()})
            for (; m; m = m->Next)
                if (m->Param == STREAM_MSG_VALUE) out.push_back(m->Msg);
    return out;
}
void ClearMessages() {
    for (StreamAgent_Z* a : g_Agents) a->FlushAllMessages(false);
}

BigFileResource Rsc(const std::string& name, u32 value, bool packed = false) {
    BigFileResource r;
    r.ClassName = "TestRsc";
    r.Name = name;
    for (int s = 24; s >= 0; s -= 8) r.Data.push_back(static_cast<uint8_t>(value >> s));
    // Padding that compresses well.
    r.Data.resize(packed ? 3000 : 4, 0);
    r.Packed = packed;
    return r;
}

bool Cmd(const char* line) { return gData.Cons->InterpCommand(line, CONSOLE_SOURCE_ENGINE) != 0; }

// A resource that logs, at its load, the test's frame number, its value and the reads of the
// stream manager not yet handed out. A value of 100 or more also serves the pending reads during
// its load, as the reading thread does while a chunk is built.
int g_Frame = 0;
std::vector<std::string> g_Loads;

class ServingRsc : public ResourceObject_Z {
public:
    static BaseObject_Z* New() { return new ServingRsc; }
    void Load(ReadCursor_Z& c) override {
        const u32 value = c.ReadU32();
        c.Skip(c.Remaining());
        g_Loads.push_back("frame " + std::to_string(g_Frame) + ": " + std::to_string(value) + ", reads " +
                          std::to_string(gData.StreamMgr->GetNbReads()));
        if (value >= 100)
            while (gData.StreamMgr->Thread()) {}
    }
};

BigFileResource Serving(const std::string& name, u32 value, size_t size = 4) {
    BigFileResource r = Rsc(name, value);
    r.ClassName = "ServingRsc";
    r.Data.resize(size, 0);
    return r;
}

class StreamFile_ZTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetProgramState();
        PhaseLogRsc::Log.clear();
        ClearMessages();
        PhaseLogRsc::PhaseTicks = 0;
        engine.Make(BigFileFixture::Reader::Chunked, TestAgent::New);
        RegisterPathCommands();
        gData.ClassMgr->RegisterClass("OtherAgent", "StreamAgent_Z", TestAgent::New);
        gData.ClassMgr->RegisterClass("TestRsc", "ResourceObject_Z", PhaseLogRsc::New);
        gData.ClassMgr->RegisterClass("ServingRsc", "ResourceObject_Z", ServingRsc::New);
        g_Loads.clear();
        g_Frame = 0;
    }
    void TearDown() override {
        engine.Free();
        ResetProgramState();
    }
    void Frame(f32 dt = 0.0f) { engine.Frame(dt); }
    StreamFile_Z* Reader() {
        StreamAgent_Z* agent = dynamic_cast<StreamAgent_Z*>(gData.ScriptMgr->StreamAgent.GetPtr());
        return agent ? dynamic_cast<StreamFile_Z*>(agent->StreamFile.GetPtr()) : nullptr;
    }
    int RunToEnd(int limit = 200) {
        return engine.RunWhile([this] { return Reader() && Reader()->IsActive(); }, limit, 0.0f);
    }
    BigFileFixture engine;
    TempDisc disc;
};

TEST_F(StreamFile_ZTest, OpenBFBuildsEveryResourceAndRunsThePassesLastBuiltFirst) {
    BigFileWriter w;
    w.Add(Rsc("A", 1));
    w.Add(Rsc("B", 2, true));
    w.NewChunk();
    w.Add(Rsc("C", 3));
    disc.Write("disc/LEVEL.DRV", BigFileBytes(w.Build()));
    gData.MainRdr = nullptr;
    ASSERT_TRUE(Cmd("OpenBF LEVEL"));
    ASSERT_NE(Reader(), nullptr);
    EXPECT_STREQ(Reader()->GetFileName(), "LEVEL.DRV");
    EXPECT_TRUE(gData.Cons->IsFlagEnable(CONSOLE_PAUSED));
    EXPECT_TRUE(gData.ClassMgr->IsBigFileOpened());
    RunToEnd();
    const std::vector<std::string> expected = {"Load 1", "Load 2", "Load 3", "EndLoad 3", "EndLoad 2", "EndLoad 1",
                                               "AfterEndLoad 3", "AfterEndLoad 2", "AfterEndLoad 1",
                                               "LoadDone 3", "LoadDone 2", "LoadDone 1"};
    EXPECT_EQ(PhaseLogRsc::Log, expected);
    EXPECT_EQ(Messages(), std::vector<int>{STREAM_MSG_LOADED});
    EXPECT_FALSE(gData.Cons->IsFlagEnable(CONSOLE_PAUSED));
    EXPECT_FALSE(gData.ClassMgr->IsBigFileOpened());
    EXPECT_FALSE(Reader()->IsFailed());
    EXPECT_GE(gData.ClassMgr->IsResourceRef(static_cast<s32>(BigFileNameId("B"))), 0);
}

TEST_F(StreamFile_ZTest, StepsRunOnePerFrameAndTheSecondChunkIsReadBeforeTheFirstIsBuilt) {
    BigFileWriter w;
    w.SharedBuffers = true;
    w.Add(Rsc("A", 1));
    w.NewChunk();
    w.Add(Rsc("B", 2));
    disc.Write("disc/TWO.DRV", BigFileBytes(w.Build()));
    ASSERT_TRUE(Cmd("OpenBF TWO"));
    std::vector<s32> steps;
    for (int i = 0; i < 4; ++i) {
        Frame();
        steps.push_back(Reader()->GetStep());
    }
    EXPECT_EQ(steps, (std::vector<s32>{1, 2, 3, 4}));
    Frame();  // builds chunk 0 with chunk 1's read already issued; chunk 1 not built yet
    EXPECT_EQ(PhaseLogRsc::Log, std::vector<std::string>{"Load 1"});
    Frame();
    EXPECT_EQ(PhaseLogRsc::Log, (std::vector<std::string>{"Load 1", "Load 2"}));
    EXPECT_EQ(Reader()->GetStep(), StreamFile_Z::PassEndLoad);
    // With no time budget, one object per frame.
    Frame();
    EXPECT_EQ(PhaseLogRsc::Log.back(), "EndLoad 2");
    Frame();
    EXPECT_EQ(PhaseLogRsc::Log.back(), "EndLoad 1");
    EXPECT_EQ(Reader()->GetStep(), StreamFile_Z::PassAfterEndLoad);
}

TEST_F(StreamFile_ZTest, AFrameBuildsEveryChunkThatHasArrivedEachWithTheNextReadAlreadyIssued) {
    for (const bool shared : {false, true}) {
        SCOPED_TRACE(shared ? "shared buffers" : "a buffer per chunk");
        const std::string tag = shared ? "S" : "O";
        BigFileWriter w;
        w.SharedBuffers = shared;
        // Chunks 1 and 2 arrive while chunks 0 and 1 are built (their first resources serve the
        // reads); chunk 3 only by the next frame.
        w.Add(Serving(tag + "1", 101));
        w.NewChunk();
        w.Add(Serving(tag + "2", 102));
        w.Add(Serving(tag + "3", 3));
        w.NewChunk();
        w.Add(Serving(tag + "4", 4));
        w.NewChunk();
        w.Add(Serving(tag + "5", 5));
        disc.Write("disc/" + tag + ".DRV", BigFileBytes(w.Build()));
        g_Loads.clear();
        ClearMessages();
        ASSERT_TRUE(Cmd(("OpenBF " + tag).c_str()));
        for (g_Frame = 1; g_Frame <= 6; ++g_Frame) {
            Frame(1.0f);
            EXPECT_TRUE(Messages().empty());
        }
        EXPECT_EQ(Reader()->GetStep(), StreamFile_Z::PassEndLoad);
        const std::vector<std::string> expected = {"frame 5: 101, reads 1", "frame 5: 102, reads 1", "frame 5: 3, reads 1",
                                                   "frame 5: 4, reads 1", "frame 6: 5, reads 0"};
        EXPECT_EQ(g_Loads, expected);
        // The passes and message 86 as before: one pass a frame with this budget, then the end.
        for (int i = 0; i < 3; ++i) {
            EXPECT_TRUE(Reader()->IsActive());
            Frame(1.0f);
        }
        EXPECT_FALSE(Reader()->IsActive());
        EXPECT_EQ(Messages(), std::vector<int>{STREAM_MSG_LOADED});
        EXPECT_EQ(Reader()->GetNbObjects(), 0);
        EXPECT_EQ(gData.StreamMgr->GetNbReads(), 0);
        for (int i = 1; i <= 5; ++i) EXPECT_GE(gData.ClassMgr->IsResourceRef(static_cast<s32>(BigFileNameId(tag + std::to_string(i)))), 0);
    }
}

// Headless runs: each frame's stream step waits for the reading thread and hands out what it
// read, and nothing arrives within a frame, so a load builds one chunk a frame and ends on the same
// frames on every run, on an idle machine or with every core busy.
TEST_F(StreamFile_ZTest, AHeadlessLoadBuildsAndEndsOnTheSameFramesHoweverBusyTheMachine) {
    struct Waits {
        Waits() { StreamManager_Z::SetFrameWaitsForThread(true); }
        ~Waits() { StreamManager_Z::SetFrameWaitsForThread(false); }
    } waits;
    engine.ServeThread = false;
    ASSERT_TRUE(gData.StreamMgr->Init());
    std::vector<std::string> first;
    for (int run = 0; run < 4; ++run) {
        SCOPED_TRACE(run);
        // Six chunks of three resources of 400 KB: each chunk is read in two passes.
        const std::string tag = "H" + std::to_string(run) + "_";
        BigFileWriter w;
        w.SharedBuffers = run % 2 != 0;
        for (u32 i = 1; i <= 18; ++i) {
            if (i > 1 && i % 3 == 1) w.NewChunk();
            w.Add(Serving(tag + std::to_string(i), i, 400 * 1024));
        }
        disc.Write("disc/" + tag + ".DRV", BigFileBytes(w.Build()));
        g_Loads.clear();
        ClearMessages();
        std::unique_ptr<BusyCores> load;
        if (run >= 2) load = std::make_unique<BusyCores>();
        ASSERT_TRUE(Cmd(("OpenBF " + tag).c_str()));
        int loaded = 0;
        for (g_Frame = 1; g_Frame < 100 && Reader()->IsActive(); ++g_Frame) {
            Frame(1.0f);
            if (!Messages().empty() && !loaded) loaded = g_Frame;
        }
        load.reset();
        std::vector<std::string> record = g_Loads;
        record.push_back("message 86 at frame " + std::to_string(loaded));
        if (run == 0) {
            first = record;
            ASSERT_EQ(record.size(), 19u);
            // Chunk c on frame 5 + c, with the next chunk's read issued (the last one without);
            // the three passes, then the end.
            for (size_t i = 0; i + 1 < record.size(); ++i) {
                const std::string start = "frame " + std::to_string(5 + i / 3) + ": " + std::to_string(i + 1) + ", reads ";
                EXPECT_EQ(record[i], start + (i < 15 ? "1" : "0"));
            }
            EXPECT_EQ(record.back(), "message 86 at frame 13");
        } else {
            EXPECT_EQ(record, first);
        }
    }
}

// Window runs with the reading thread: a step whose read or open is in progress sleeps for it on
// the thread's pass event (at most the frame's time, here a second) instead of ending the frame,
// and the build step waits for each next chunk: a six-chunk file is built whole in frame 5 and
// ends in frame 8, with no empty frames in between.
TEST_F(StreamFile_ZTest, AWindowLoadSleepsForItsReadsInsteadOfTurningEmptyFrames) {
    engine.ServeThread = false;
    ASSERT_TRUE(gData.StreamMgr->Init());
    BigFileWriter w;
    w.SharedBuffers = true;
    for (u32 i = 1; i <= 18; ++i) {
        if (i > 1 && i % 3 == 1) w.NewChunk();
        w.Add(Serving("W" + std::to_string(i), i, 400 * 1024));
    }
    disc.Write("disc/W6.DRV", BigFileBytes(w.Build()));
    ASSERT_TRUE(Cmd("OpenBF W6"));
    int loaded = 0;
    for (g_Frame = 1; g_Frame < 100 && Reader()->IsActive(); ++g_Frame) {
        Frame(1.0f);
        if (!Messages().empty() && !loaded) loaded = g_Frame;
    }
    ASSERT_EQ(g_Loads.size(), 18u);
    for (const std::string& line : g_Loads) EXPECT_EQ(line.rfind("frame 5: ", 0), 0u) << line;
    EXPECT_EQ(loaded, 8);
    EXPECT_EQ(Messages(), std::vector<int>{STREAM_MSG_LOADED});
}

TEST_F(StreamFile_ZTest, ResourcesAlreadyLoadedAndUnregisteredClassesAreSkipped) {
    BigFileWriter w;
    w.Add(Rsc("A", 1));
    BigFileResource unknown = Rsc("U", 9);
    unknown.ClassName = "NotAClass";
    w.Add(unknown);
    disc.Write("disc/F.DRV", BigFileBytes(w.Build()));
    Cmd("OpenBF F");
    RunToEnd();
    EXPECT_EQ(gData.ClassMgr->IsResourceRef(static_cast<s32>(BigFileNameId("U"))), -1);
    PhaseLogRsc::Log.clear();
    ClearMessages();
    // Opening it again: every resource is loaded, the passes are skipped, 86 still arrives.
    Cmd("OpenBF F");
    RunToEnd();
    EXPECT_TRUE(PhaseLogRsc::Log.empty());
    EXPECT_EQ(Messages(), std::vector<int>{STREAM_MSG_LOADED});
}

TEST_F(StreamFile_ZTest, TheAgentClassDefaultsToStreamAgentAndAnUnregisteredClassFallsBack) {
    disc.Write("disc/E.DRV", BigFileBytes(BigFileWriter().Build()));
    Cmd("OpenBF E OtherAgent");
    EXPECT_EQ(gData.ClassMgr->GetClassName(gData.ScriptMgr->StreamAgent), Name_Z("OtherAgent"));
    RunToEnd();
    Cmd("OpenBF E NoSuchAgent");
    EXPECT_EQ(gData.ClassMgr->GetClassName(gData.ScriptMgr->StreamAgent), Name_Z("StreamAgent_Z"));
    // A header without chunks ends the reader when examined, with message 86.
    EXPECT_EQ(RunToEnd(), 3);
    EXPECT_EQ(Messages(), (std::vector<int>{STREAM_MSG_LOADED, STREAM_MSG_LOADED}));
    EXPECT_FALSE(Cmd("OpenBF"));
    EXPECT_TRUE(Cmd("CloseBF"));
}

TEST_F(StreamFile_ZTest, VerticalSyncIsClearedWhileLoadingAndRestored) {
    Renderer_Z renderer;
    renderer.Flags = RENDERER_VSYNC;
    gData.MainRdr = &renderer;
    BigFileWriter w;
    w.Add(Rsc("A", 1));
    disc.Write("disc/V.DRV", BigFileBytes(w.Build()));
    Cmd("OpenBF V");
    EXPECT_EQ(renderer.Flags & RENDERER_VSYNC, 0u);
    RunToEnd();
    EXPECT_EQ(renderer.Flags & RENDERER_VSYNC, RENDERER_VSYNC);
    gData.MainRdr = nullptr;
}

TEST_F(StreamFile_ZTest, AWrongVersionIsReportedOnceAndTheHeaderReadAgain) {
    BigFileWriter w;
    w.Add(Rsc("A", 1));
    disc.Write("disc/W.DRV", BigFileBytes(w.Build(BigFileWriter::Fault::WrongVersion)));
    ReportCapture capture;
    Cmd("OpenBF W");
    for (int i = 0; i < 12; ++i) Frame();
    EXPECT_TRUE(Reader()->IsActive());
    EXPECT_LE(Reader()->GetStep(), StreamFile_Z::CheckHeader);
    const std::string& text = capture.Text();
    const size_t first = text.find("Wrong version of BigFile.. Rebuild them");
    ASSERT_NE(first, std::string::npos);
    EXPECT_EQ(text.find("Wrong version", first + 1), std::string::npos);
    EXPECT_TRUE(gData.Cons->IsFlagEnable(CONSOLE_PAUSED));
}

// The disc holds no such file and never will: the request ends (the console runs on, the
// reader stops), with one error line naming the file and no message 86.
TEST_F(StreamFile_ZTest, AMissingFileIsReportedOnceNamingItAndItsRequestEnds) {
    ReportCapture capture;
    ASSERT_TRUE(Cmd("OpenBF NOPE"));
    for (int i = 0; i < 12; ++i) Frame();
    ASSERT_NE(Reader(), nullptr);
    EXPECT_FALSE(Reader()->IsActive());
    EXPECT_TRUE(Reader()->IsFailed());
    EXPECT_FALSE(gData.Cons->IsFlagEnable(CONSOLE_PAUSED));
    EXPECT_FALSE(gData.ClassMgr->IsBigFileOpened());
    const std::string line = "Error: BigFile NOPE.DRV: not found on the disc; nothing of it is loaded\n";
    const size_t first = capture.Text().find(line);
    ASSERT_NE(first, std::string::npos) << capture.Text();
    EXPECT_EQ(capture.Text().find("NOPE", first + line.size()), std::string::npos) << capture.Text();
    // The ended request tells its agent once, as a failed read does, so its stream behaviours end.
    EXPECT_EQ(Messages(), std::vector<int>{STREAM_MSG_ABORTED});
}

// Resources of classes no registry row knows are left out: each such class is said once per file,
// with the first resource that has it and the file's name; the rest of the file loads.
TEST_F(StreamFile_ZTest, AnUnknownClassIsReportedOncePerFileWithTheResourceAndTheFile) {
    auto unknown = [](const std::string& name, const char* cls) {
        BigFileResource r = Rsc(name, 9);
        r.ClassName = cls;
        return r;
    };
    for (const char* file : {"U1", "U2"}) {
        BigFileWriter w;
        const std::string t = file;
        w.Add(Rsc(t + "A", 1));
        w.Add(unknown(t + "X1", "NoSuchClass"));
        w.Add(unknown(t + "X2", "NoSuchClass"));
        w.NewChunk();
        w.Add(unknown(t + "Y1", "OtherMissingClass"));
        w.Add(Rsc(t + "B", 2));
        disc.Write("disc/" + t + ".DRV", BigFileBytes(w.Build()));
    }
    char line[200];
    auto Line = [&](const char* file, const std::string& rsc, const char* cls) {
        std::snprintf(line, sizeof line,
                      "Error: BigFile %s.DRV: resource %08x has the unknown class %08x: left out, with any other resource "
                      "of that class in the file\n",
                      file, BigFileNameId(rsc), BigFileNameId(cls));
        return std::string(line);
    };
    for (const char* file : {"U1", "U2"}) {
        SCOPED_TRACE(file);
        const std::string t = file;
        ReportCapture capture;
        PhaseLogRsc::Log.clear();
        ASSERT_TRUE(Cmd(("OpenBF " + t).c_str()));
        RunToEnd();
        const std::string& text = capture.Text();
        EXPECT_EQ(progrun::Count(text, Line(file, t + "X1", "NoSuchClass")), 1u) << text;
        EXPECT_EQ(progrun::Count(text, Line(file, t + "Y1", "OtherMissingClass")), 1u) << text;
        EXPECT_EQ(progrun::Count(text, "unknown class"), 2u) << text;
        EXPECT_NE(text.find("BigFile " + t + ".DRV: loaded, 2 new resources\n"), std::string::npos) << text;
        EXPECT_EQ(gData.ClassMgr->IsResourceRef(static_cast<s32>(BigFileNameId(t + "X2"))), -1);
        EXPECT_GE(gData.ClassMgr->IsResourceRef(static_cast<s32>(BigFileNameId(t + "B"))), 0);
        EXPECT_EQ(text.find("Warning:"), std::string::npos) << text;
    }
}

// A file that gives no resource at all is said as a warning naming it; one whose resources were
// all loaded before (opened again) is not.
TEST_F(StreamFile_ZTest, AFileThatLoadsNoResourceIsAWarningNamingIt) {
    {
        BigFileWriter w;
        w.Add(Rsc("Z1", 1));
        disc.Write("disc/AGAIN.DRV", BigFileBytes(w.Build()));
    }
    {
        BigFileWriter w;
        BigFileResource r = Rsc("Z2", 2);
        r.ClassName = "NoSuchClass";
        w.Add(r);
        disc.Write("disc/NOTHING.DRV", BigFileBytes(w.Build()));
    }
    const std::string warning = "Warning: BigFile NOTHING.DRV: 0 resources loaded from it\n";
    ReportCapture capture;
    for (const char* command : {"OpenBF AGAIN", "OpenBF AGAIN", "OpenBF NOTHING"}) {
        ASSERT_TRUE(Cmd(command));
        RunToEnd();
    }
    const std::string& text = capture.Text();
    EXPECT_EQ(progrun::Count(text, "BigFile AGAIN.DRV: loaded, 0 new resources\n"), 1u) << text;
    EXPECT_EQ(progrun::Count(text, "Warning:"), 1u) << text;
    EXPECT_EQ(progrun::Count(text, warning), 1u) << text;
}

TEST_F(StreamFile_ZTest, BrokenFilesAreRefusedOrStopTheirChunkWithAReport) {
    using F = BigFileWriter::Fault;
    const BigFileFaultCase cases[] = {
        {F::TooManyChunks, true, "more than 73 chunks", 0},
        {F::OddChunkNoBuffer, true, "does not fit its buffer", 0},
        {F::ChunkBeyondBuffer, true, "does not fit its buffer", 0},
        {F::ChunkBeyondFile, true, "beyond the end of the file", 0},
        {F::ResourceBeyondChunk, false, "sizes beyond the chunk", 2},
        {F::LinkAboveSize, false, "sizes beyond the chunk", 0},
        {F::PackedSizeMismatch, false, "compressed data refused", 2},
    };
    int n = 0;
    for (const BigFileFaultCase& c : cases) {
        SCOPED_TRACE(n);
        BigFileWriter w;
        const std::string tag = std::to_string(n++);
        w.Add(Rsc(tag + "a", 1, c.fault == F::PackedSizeMismatch));
        w.Add(Rsc(tag + "b", 2));
        w.Add(Rsc(tag + "c", 3));
        w.NewChunk();
        w.Add(Rsc(tag + "d", 4));
        disc.Write("disc/BAD" + tag + ".DRV", BigFileBytes(w.Build(c.fault)));
        PhaseLogRsc::Log.clear();
        ClearMessages();
        ReportCapture capture;
        Cmd(("OpenBF BAD" + tag).c_str());
        RunToEnd();
        ASSERT_FALSE(Reader()->IsActive());
        EXPECT_EQ(Reader()->IsFailed(), c.refused);
        EXPECT_NE(capture.Text().find(c.text), std::string::npos) << capture.Text();
        int loads = PhaseLogRsc::NbLoads();
        if (!c.refused) loads -= 1;  // chunk 1's resource
        EXPECT_EQ(loads, c.loads);
        // A refused file ends the stream behaviours with 93 rather than 86.
        EXPECT_EQ(Messages(), std::vector<int>{c.refused ? STREAM_MSG_ABORTED : STREAM_MSG_LOADED});
        EXPECT_FALSE(gData.Cons->IsFlagEnable(CONSOLE_PAUSED));
    }
}

// Reads are whole sectors: a file cut short inside its last chunk's last sector cannot be read to
// the end, and is refused rather than left waiting on a read that can never be served.
TEST_F(StreamFile_ZTest, AFileCutInsideItsLastSectorIsRefused) {
    BigFileWriter w;
    w.Add(Rsc("a", 1));
    w.NewChunk();
    w.Add(Rsc("b", 2));
    const std::string whole = BigFileBytes(w.Build());
    ASSERT_EQ(whole.size(), 3u * BIGFILE_HEADER_SIZE);
    disc.Write("disc/CUT.DRV", whole.substr(0, whole.size() - 100));
    ReportCapture capture;
    Cmd("OpenBF CUT");
    RunToEnd();
    ASSERT_FALSE(Reader()->IsActive());
    EXPECT_TRUE(Reader()->IsFailed());
    EXPECT_NE(capture.Text().find("BigFile CUT.DRV: bad header: chunks beyond the end of the file"), std::string::npos)
        << capture.Text();
    EXPECT_EQ(capture.Text().find("cannot be read"), std::string::npos) << capture.Text();
    EXPECT_TRUE(PhaseLogRsc::Log.empty());
    EXPECT_EQ(Messages(), std::vector<int>{STREAM_MSG_ABORTED});
    EXPECT_FALSE(gData.Cons->IsFlagEnable(CONSOLE_PAUSED));
}

// A second bank of one 64-byte block, filled with 0xAA until written.
class OneBlockBank : public XRamManager_Z {
public:
    OneBlockBank() { std::memset(Bytes, 0xAA, sizeof Bytes); }
    s16 AllocBlock(u32 size, u32 owner, s32) override {
        Size = size;
        Owner = owner;
        return size <= sizeof Bytes ? 0 : -1;
    }
    void* GetBlockPtr(s32 handle) override { return handle == 0 ? Bytes : nullptr; }
    void Write(const void* source, void* destination, u32 size, s32) override { std::memcpy(destination, source, size); }
    u8 Bytes[64];
    u32 Size = 0, Owner = 0;
};

TEST_F(StreamFile_ZTest, SecondBankDataAreCopiedToTheirSizeWithZeroPaddingAndNotLoaded) {
    gData.ClassMgr->RegisterClassType("TestRsc", ClassManager_Z::TYPE_XRAM, 0);
    OneBlockBank bank;
    gData.XRamMgr = &bank;
    BigFileWriter w;
    BigFileResource r = Rsc("X", 0x01020304);
    r.Data.push_back(5);  // 5 bytes
    w.Add(r);
    disc.Write("disc/X.DRV", BigFileBytes(w.Build()));
    Cmd("OpenBF X");
    RunToEnd();
    gData.XRamMgr = nullptr;
    EXPECT_EQ(bank.Size, 32u);
    const u8 expected[6] = {1, 2, 3, 4, 5, 0};
    EXPECT_EQ(std::memcmp(bank.Bytes, expected, 6), 0);
    for (int i = 5; i < 32; ++i) EXPECT_EQ(bank.Bytes[i], 0) << i;
    EXPECT_EQ(bank.Bytes[32], 0xAA);
    const s32 rec = gData.ClassMgr->IsResourceRef(static_cast<s32>(BigFileNameId("X")));
    ASSERT_GE(rec, 0);
    EXPECT_EQ(bank.Owner, HandleManager_Z::HandleToU32(gData.ClassMgr->GetRecordHandle(static_cast<u32>(rec))));
    EXPECT_TRUE(gData.ClassMgr->GetRecord(static_cast<u32>(rec)).Flag & HandleRec_Z::XRAM);
    for (const std::string& s : PhaseLogRsc::Log) EXPECT_NE(s.rfind("Load ", 0), 0u) << s;
}

TEST_F(StreamFile_ZTest, ABufferThatCannotBeHadEndsTheReaderWithNotEnoughMem) {
    BigFileWriter w;
    w.SharedBuffers = true;
    w.Add(Rsc("A", 1));
    std::vector<uint8_t> bytes = w.Build();
    bytes[0x108] = 0x7F;  // buffer 0 of about 2 GB
    disc.Write("disc/M.DRV", BigFileBytes(bytes));
    ReportCapture capture;
    Cmd("OpenBF M");
    RunToEnd();
    EXPECT_FALSE(Reader()->IsActive());
    EXPECT_TRUE(Reader()->IsFailed());
    EXPECT_NE(capture.Text().find("Not enough mem"), std::string::npos) << capture.Text();
    EXPECT_TRUE(PhaseLogRsc::Log.empty());
    EXPECT_EQ(Messages(), std::vector<int>{STREAM_MSG_ABORTED});
    EXPECT_FALSE(gData.Cons->IsFlagEnable(CONSOLE_PAUSED));
    EXPECT_FALSE(gData.ClassMgr->IsBigFileOpened());
}

TEST_F(StreamFile_ZTest, TheEndOfLoadPassesSpreadOverFramesWhenTheFrameTimeIsSpent) {
    BigFileWriter w;
    for (u32 i = 1; i <= 10; ++i) w.Add(Rsc("P" + std::to_string(i), i));
    disc.Write("disc/PASSES.DRV", BigFileBytes(w.Build()));
    std::vector<std::string> order;
    for (const char* phase : {"EndLoad ", "AfterEndLoad ", "LoadDone "})
        for (int i = 10; i >= 1; --i) order.push_back(phase + std::to_string(i));
    const f32 dt = 1.0f / 60.0f;
    const OSTick ms = OS_TIMER_CLOCK / 1000;
    struct Case {
        OSTick perCall;
        std::vector<size_t> callsPerFrame;
    };
    const Case cases[] = {
        {0, {10, 10, 10}},                     // no time spent: a whole pass per frame
        {4 * ms, {5, 5, 5, 5, 5, 5}},          // the fifth call of a frame spends its last 0.67 ms
        {20 * ms, std::vector<size_t>(30, 1)}, // each call more than the frame: still one per frame
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.perCall);
        for (u32 i = 0; i < gData.ClassMgr->GetCapacity(); ++i)
            if (gData.ClassMgr->GetRecord(i).ObjPtr && gData.ClassMgr->GetClassName(gData.ClassMgr->GetRecordHandle(i)) == Name_Z("TestRsc"))
                gData.ClassMgr->DeleteHandle(gData.ClassMgr->GetRecordHandle(i));
        PhaseLogRsc::PhaseTicks = c.perCall;
        ASSERT_TRUE(Cmd("OpenBF PASSES"));
        for (int i = 0; i < 50 && Reader()->GetStep() < StreamFile_Z::PassEndLoad; ++i) Frame(dt);
        ASSERT_EQ(Reader()->GetStep(), StreamFile_Z::PassEndLoad);
        PhaseLogRsc::Log.clear();
        std::vector<size_t> calls;
        while (Reader()->IsActive() && calls.size() < 100) {
            const size_t before = PhaseLogRsc::Log.size();
            Frame(dt);
            calls.push_back(PhaseLogRsc::Log.size() - before);
        }
        EXPECT_EQ(calls, c.callsPerFrame);
        EXPECT_EQ(PhaseLogRsc::Log, order);  // every object once per pass, the last built first
        EXPECT_FALSE(gData.Cons->IsFlagEnable(CONSOLE_PAUSED));
    }
}

TEST_F(StreamFile_ZTest, TheOpeningCommandsReportAModeOtherThanReadingAndOpenAllTheSame) {
    disc.Write("disc/E.DRV", BigFileBytes(BigFileWriter().Build()));
    const std::string notWrite = "No Bigfile generation in not _NAME_Z_STRING Mode";
    const std::string notRead = "No ASCII loading MASTERBF Mode";
    struct Case {
        const char* mode;  // "EnableBF" line, or null for the start-up modes (neither)
        std::vector<std::string> reports;
    };
    const Case cases[] = {
        {nullptr, {notRead}},
        {"EnableBF Read", {}},
        {"EnableBF Write", {notWrite, notRead}},
    };
    for (const Case& c : cases) {
        if (c.mode) {
            ASSERT_TRUE(Cmd(c.mode));
        }
        for (const char* line : {"OpenBF E", "ForceBF E", "OpenBFS E"}) {
            SCOPED_TRACE(std::string(c.mode ? c.mode : "start-up") + ", " + line);
            AssertCapture asserts;
            Cmd(line);
            std::vector<std::string> reports;
            for (const AssertRecord& r : asserts.records) reports.push_back(r.message);
            EXPECT_EQ(reports, c.reports);
            if (!c.reports.empty()) {
                EXPECT_EQ(asserts.records.back().expression, "gData.ClassMgr->IsBigFileRead()");
                if (c.reports.size() == 2) {
                    EXPECT_EQ(asserts.records[0].expression, "!gData.ClassMgr->IsBigFileWrite()");
                }
            }
            if (std::string(line) != "OpenBFS E") {
                // Opened all the same: the reader runs and ends with message 86.
                ASSERT_NE(Reader(), nullptr);
                EXPECT_TRUE(Reader()->IsActive());
                ClearMessages();
                RunToEnd();
                EXPECT_EQ(Messages(), std::vector<int>{STREAM_MSG_LOADED});
            }
        }
    }
    // Without a file name no report is made.
    AssertCapture asserts;
    EXPECT_FALSE(Cmd("OpenBF"));
    EXPECT_FALSE(Cmd("OpenBFS"));
    EXPECT_TRUE(asserts.records.empty());
}

}  // namespace
