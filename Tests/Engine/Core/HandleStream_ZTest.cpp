// The streamed-file reader: "OpenBFS", the steps, building in table order, the end-of-load
// passes, the history of reads, the queue with dependencies and the completing of skipped data,
// and the refusal of broken files.
#include "Engine/Core/HandleStream_Z.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Core/ReadCursor_Z.h"
#include "Engine/Core/ResourceObject_Z.h"
#include "Engine/Core/StreamManager_Z.h"
#include "Engine/Runtime/Console_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Tests/Support/BigFileFixture.h"
#include "Tests/Support/BusyCores.h"
#include "Tests/Support/ProgramState.h"
#include "Tests/Support/TempDisc.h"
#include "Tools/BigFile/BigFileWriter.h"

namespace {

// Makes a resource whose first four bytes are the value, most significant byte first, padded with
// zeros to the given size. PhaseLogRsc reads the value back and puts it in its log, so Rsc("B", 2,
// 5000) shows up as "Load 2" whatever its name or size. A size under 4 would cut the value itself.
BigFileResource Rsc(const std::string& name, u32 value, size_t size = 4, const char* cls = "TestRsc") {
    BigFileResource r;
    r.ClassName = cls;
    r.Name = name;
    for (int s = 24; s >= 0; s -= 8) r.Data.push_back(static_cast<uint8_t>(value >> s));
    r.Data.resize(size, 0);
    return r;
}

// The reader is a static member, so it outlives any one class manager and carries its state, such
// as the history of reads, from file to file.
HandleStream_Z& Reader() { return HandleManager_Z::HandleStream; }

// Lets a test require that a report appears exactly once. The search resumes one character after
// each hit, so overlapping hits count separately.
size_t CountOf(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// Gives each test a fresh engine with the streamed reader and two resource classes. TestRsc has
// its data read while the file loads; SkipRsc is marked skippable, so its data stay on the disc
// until the entry is queued. Both build a PhaseLogRsc, whose shared log tells which phases ran and
// in what order.
class HandleStream_ZTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetProgramState();
        // The log is static and would otherwise still hold the lines of the test before.
        PhaseLogRsc::Log.clear();
        engine.Make(BigFileFixture::Reader::Streamed);
        gData.ClassMgr->RegisterClass("TestRsc", "ResourceObject_Z", PhaseLogRsc::New);
        gData.ClassMgr->RegisterClass("SkipRsc", "ResourceObject_Z", PhaseLogRsc::New);
        gData.ClassMgr->RegisterClassType("SkipRsc", ClassManager_Z::TYPE_SKIPPABLE, 0);
    }
    void TearDown() override {
        engine.Free();
        ResetProgramState();
    }
    void Frame(f32 dt = 1.0f) { engine.Frame(dt); }
    // Frames until the reader reaches `step` or stops (at most `limit`).
    int RunTo(s32 step, int limit = 200) {
        // Idle ends the loop as well, so a refused file does not use up the limit. Reaching the
        // step is therefore not guaranteed, and callers check the step afterwards where it
        // matters.
        return engine.RunWhile(
            [step] { return Reader().GetStep() != step && Reader().GetStep() != HandleStream_Z::Idle; }, limit, 1.0f);
    }
    bool Cmd(const char* line) { return gData.Cons->InterpCommand(line, CONSOLE_SOURCE_ENGINE) != 0; }
    bool Paused() const { return gData.Cons->IsFlagEnable(CONSOLE_PAUSED); }
    u8 Flags(const char* name) const {
        // An unknown name gives -1, which must not be used as a record index. The flags then read
        // 0, so a test for a cleared flag also passes for a resource that does not exist.
        const s32 rec = gData.ClassMgr->IsResourceRef(static_cast<s32>(BigFileNameId(name)));
        return rec < 0 ? 0 : gData.ClassMgr->GetRecord(static_cast<u32>(rec)).Flag;
    }
    BigFileFixture engine;
    TempDisc disc;
};

TEST_F(HandleStream_ZTest, OpenBFSBuildsTheEntriesInTableOrderAndRunsThePassesLastBuiltFirst) {
    BigFileWriter w;
    w.ReverseSectors = true;  // stored 3, 2, 1
    w.Add(Rsc("A", 1));
    w.Add(Rsc("B", 2, 5000));
    w.Add(Rsc("C", 3));
    disc.Write("disc/LEVEL.DRV.STR", BigFileBytes(w.BuildStreamed()));
    // Without a file name the command fails and no reading starts.
    EXPECT_FALSE(Cmd("OpenBFS"));
    ReportCapture capture;
    ASSERT_TRUE(Cmd("OpenBFS LEVEL"));
    EXPECT_STREQ(Reader().GetFileName(), "LEVEL.DRV.STR");
    // The command merely sets the reader going; the file is opened and read by the frames that
    // follow.
    EXPECT_EQ(Reader().GetStep(), HandleStream_Z::Opening);
    // The console is held from the command until the load has ended, so that later commands do not
    // run on a half-loaded level.
    EXPECT_TRUE(Paused());
    std::vector<s32> steps;
    for (int i = 0; i < 5; ++i) {
        Frame();
        steps.push_back(Reader().GetStep());
    }
    // The opening steps take one frame each, from 2 up to the building step 6.
    EXPECT_EQ(steps, (std::vector<s32>{2, 3, 4, 5, 6}));
    RunTo(HandleStream_Z::EndInitial);
    EXPECT_TRUE(Paused());
    Frame();
    EXPECT_EQ(Reader().GetStep(), HandleStream_Z::WaitQueue);
    EXPECT_FALSE(Paused());
    // The entries are built in table order although the disc holds them in reverse. Each later
    // pass then runs over all three objects, last built first, before the next pass begins, so an
    // object in EndLoad can count on the data of the others being loaded.
    const std::vector<std::string> expected = {"Load 1", "Load 2", "Load 3", "EndLoad 3", "EndLoad 2", "EndLoad 1",
                                               "AfterEndLoad 3", "AfterEndLoad 2", "AfterEndLoad 1",
                                               "LoadDone 3", "LoadDone 2", "LoadDone 1"};
    EXPECT_EQ(PhaseLogRsc::Log, expected);
    EXPECT_EQ(Reader().GetNbObjects(), 3);
    EXPECT_FALSE(Reader().IsFailed());
    EXPECT_NE(capture.Text().find("BigFile LEVEL.DRV.STR: loaded, 3 new resources"), std::string::npos) << capture.Text();
    // The table as read: B spans three sectors and is stored second.
    ASSERT_EQ(Reader().GetNbEntries(), 3);
    EXPECT_EQ(Reader().GetEntry(1).RscId, BigFileNameId("B"));
    // C is stored first, in sector 0, so B covers sectors 1 to 3 and A starts at 4. EndSector is
    // one past the last sector.
    EXPECT_EQ(Reader().GetEntry(1).FirstSector, 1);
    EXPECT_EQ(Reader().GetEntry(1).EndSector, 4);
    EXPECT_EQ(Reader().GetEntry(0).FirstSector, 4);
    EXPECT_EQ(Flags("B") & HandleRec_Z::DATA_LOADED, HandleRec_Z::DATA_LOADED);
    EXPECT_EQ(Reader().GetNbQueued(), 0);
    EXPECT_EQ(Reader().GetNbNodes(), 0);
}

// Headless runs: each frame's stream step waits for the reading thread and hands out what it
// read, nothing arrives within a frame: one entry a frame in table order, on the same frames on an
// idle machine and with every core busy.
TEST_F(HandleStream_ZTest, AHeadlessLoadBuildsOnTheSameFramesHoweverBusyTheMachine) {
    // Puts the static setting back when the test is left, also by a failed ASSERT, which returns
    // early; otherwise the tests after it would wait for the thread too.
    struct Waits {
        Waits() { StreamManager_Z::SetFrameWaitsForThread(true); }
        ~Waits() { StreamManager_Z::SetFrameWaitsForThread(false); }
    } waits;
    engine.ServeThread = false;
    ASSERT_TRUE(gData.StreamMgr->Init());
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        // Each run uses its own resource names. A resource that is already loaded is not built
        // again, so with equal names the second run would log nothing.
        const std::string tag = "T" + std::to_string(run);
        BigFileWriter w;
        w.ReverseSectors = true;
        // The sizes climb from 200000 to 1200000 bytes, so the reads take unequal time; a build
        // that depended on arrival would slip to other frames.
        for (u32 i = 1; i <= 6; ++i) w.Add(Rsc(tag + std::to_string(i), i, 200000 * i));
        disc.Write("disc/" + tag + ".DRV.STR", BigFileBytes(w.BuildStreamed()));
        PhaseLogRsc::Log.clear();
        std::unique_ptr<BusyCores> load;
        if (run == 1) load = std::make_unique<BusyCores>();
        ASSERT_TRUE(Cmd(("OpenBFS " + tag).c_str()));
        std::vector<s32> steps;
        std::vector<size_t> loads;
        for (int i = 0; i < 15; ++i) {
            Frame();
            steps.push_back(Reader().GetStep());
            loads.push_back(PhaseLogRsc::Log.size());
        }
        load.reset();
        // The reader enters the building step in frame 5 and builds one entry in each of frames 6
        // to 11. The log then grows by 6 in each of the three passes, from 6 to 12, 18 and 24.
        // Both runs must match these lists exactly, which is what makes the load independent of
        // the machine's speed.
        EXPECT_EQ(steps, (std::vector<s32>{2, 3, 4, 5, 6, 6, 6, 6, 6, 6, 7, 8, 9, 10, 39}));
        EXPECT_EQ(loads, (std::vector<size_t>{0, 0, 0, 0, 0, 1, 2, 3, 4, 5, 6, 12, 18, 24, 24}));
        const std::vector<std::string> built(PhaseLogRsc::Log.begin(), PhaseLogRsc::Log.begin() + 6);
        EXPECT_EQ(built, (std::vector<std::string>{"Load 1", "Load 2", "Load 3", "Load 4", "Load 5", "Load 6"}));
        EXPECT_EQ(gData.StreamMgr->GetNbReads(), 0);
    }
}

namespace {
// Records, at each load, how many reads of the stream manager wait to be handed out; the load of
// value QueueAt queues entry QueueEntry ahead of everything (priority -1).
struct AheadRsc : PhaseLogRsc {
    static BaseObject_Z* New() { return new AheadRsc; }
    static inline std::vector<s32> ReadsAtLoad;
    // The test values start at 1, so 0 means that no load queues anything.
    static inline u32 QueueAt = 0;
    static inline s32 QueueEntry = -1;
    void Load(ReadCursor_Z& c) override {
        // The base class reads Value from the data, so it has to run before the comparison with
        // QueueAt.
        PhaseLogRsc::Load(c);
        ReadsAtLoad.push_back(gData.StreamMgr->GetNbReads());
        // Queues from inside a build, while the reader already has the next read under way; that
        // is the case the reader must be able to undo.
        if (Value == QueueAt) HandleManager_Z::HandleStream.Queue(QueueEntry, -1.0f, false);
    }
};
}  // namespace

// Window runs (the reading thread, frames not waiting for it): each entry but the last is built
// with the next entry's read already issued, so that the read runs while the entry is built; the
// entries are built in table order, as their reads were recorded. An entry queued during a build
// ahead of the one read ahead is read next instead: the read issued ahead is taken back.
TEST_F(HandleStream_ZTest, AWindowLoadBuildsEachEntryWithTheNextReadAlreadyIssued) {
    engine.ServeThread = false;
    ASSERT_TRUE(gData.StreamMgr->Init());
    gData.ClassMgr->RegisterClass("AheadRsc", "ResourceObject_Z", AheadRsc::New);
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        const std::string tag = "R" + std::to_string(run);
        BigFileWriter w;
        w.ReverseSectors = true;
        for (u32 i = 1; i <= 6; ++i) w.Add(Rsc(tag + std::to_string(i), i, 150000 + 5000 * i, "AheadRsc"));
        disc.Write("disc/" + tag + ".DRV.STR", BigFileBytes(w.BuildStreamed()));
        PhaseLogRsc::Log.clear();
        AheadRsc::ReadsAtLoad.clear();
        AheadRsc::QueueAt = run == 1 ? 2 : 0;  // run 1: the build of entry 1 queues entry 4 first
        AheadRsc::QueueEntry = 4;
        ASSERT_TRUE(Cmd(("OpenBFS " + tag).c_str()));
        RunTo(HandleStream_Z::WaitQueue, 100);
        ASSERT_EQ(Reader().GetStep(), HandleStream_Z::WaitQueue);
        const std::vector<std::string> built(PhaseLogRsc::Log.begin(), PhaseLogRsc::Log.begin() + 6);
        // In run 1 the load of value 2 queues entry 4, which holds value 5, so "Load 5" moves up
        // behind "Load 2". Entries 2 and 3 follow, and entry 4 is not built a second time when its
        // turn in the table comes.
        const std::vector<std::string> order =
            run == 0 ? std::vector<std::string>{"Load 1", "Load 2", "Load 3", "Load 4", "Load 5", "Load 6"}
                     : std::vector<std::string>{"Load 1", "Load 2", "Load 5", "Load 3", "Load 4", "Load 6"};
        EXPECT_EQ(built, order);
        EXPECT_EQ(PhaseLogRsc::NbLoads(), 6);
        // One read waits during each build except the last, when nothing is left to read ahead. A
        // 0 earlier in the list would mean that the disc stood idle while an entry was being
        // built.
        EXPECT_EQ(AheadRsc::ReadsAtLoad, (std::vector<s32>{1, 1, 1, 1, 1, 0}));
        // The reads as recorded: entry 4 once more at the end in run 1 (already loaded, not built again).
        const s32 reads = run == 0 ? 6 : 7;
        const s32 kept = Reader().GetHistoryCount();  // the history goes on from file to file
        ASSERT_GE(kept, reads);
        std::vector<s32> sectors;
        for (s32 i = kept - reads; i < kept; ++i) sectors.push_back(Reader().GetHistory(i).FirstSector);
        std::vector<s32> expected;
        // Entry 2 was read ahead, taken back for entry 4 and read later, yet it appears once: the
        // history must not show the read that was withdrawn. Entry 4 appears twice, for its early
        // read and for its place in the table.
        for (s32 e : run == 0 ? std::vector<s32>{0, 1, 2, 3, 4, 5} : std::vector<s32>{0, 1, 4, 2, 3, 4, 5})
            expected.push_back(Reader().GetEntry(e).FirstSector);
        EXPECT_EQ(sectors, expected);
        EXPECT_EQ(gData.StreamMgr->GetNbReads(), 0);
        EXPECT_EQ(Reader().GetNbQueued(), 0);
    }
}

// Window runs, completing queued entries: every queued entry whose read has arrived is completed
// in the same frame, each with the next one's read already issued, lowest priority first.
TEST_F(HandleStream_ZTest, AWindowRunCompletesEveryArrivedEntryInOneFrame) {
    engine.ServeThread = false;
    ASSERT_TRUE(gData.StreamMgr->Init());
    gData.ClassMgr->RegisterClass("AheadRsc", "ResourceObject_Z", AheadRsc::New);
    // As a skippable class its data are left out of the initial load, so the four entries still
    // have something to complete when they are queued.
    gData.ClassMgr->RegisterClassType("AheadRsc", ClassManager_Z::TYPE_SKIPPABLE, 0);
    BigFileWriter w;
    for (u32 i = 1; i <= 4; ++i) w.Add(Rsc("K" + std::to_string(i), i, 120000, "AheadRsc"));
    disc.Write("disc/K.DRV.STR", BigFileBytes(w.BuildStreamed()));
    AheadRsc::QueueAt = 0;
    ASSERT_TRUE(Cmd("OpenBFS K"));
    RunTo(HandleStream_Z::WaitQueue, 100);
    ASSERT_EQ(Reader().GetStep(), HandleStream_Z::WaitQueue);
    EXPECT_EQ(PhaseLogRsc::NbLoads(), 0);  // skippable: no data read at load time
    PhaseLogRsc::Log.clear();
    AheadRsc::ReadsAtLoad.clear();
    // The priorities are 3 for entry 2, 1 for entry 0, 4 for entry 3 and 0 for entry 1. Lowest
    // first gives entries 1, 0, 2, 3, which hold the values 2, 1, 3, 4.
    for (s32 e : {2, 0, 3, 1}) ASSERT_TRUE(Reader().Queue(e, static_cast<f32>(e == 1 ? 0 : e + 1), false));
    Frame();  // the first read
    EXPECT_EQ(Reader().GetStep(), HandleStream_Z::Complete);
    Frame();
    // A completed entry goes through its three phases before the next one starts, unlike the
    // initial load, where each pass covers all the objects. The twelve lines must come from this
    // single frame.
    EXPECT_EQ(PhaseLogRsc::Log, (std::vector<std::string>{"Load 2", "EndLoadLinks 2", "AfterEndLoad 2", "Load 1",
                                                           "EndLoadLinks 1", "AfterEndLoad 1", "Load 3", "EndLoadLinks 3",
                                                           "AfterEndLoad 3", "Load 4", "EndLoadLinks 4", "AfterEndLoad 4"}));
    EXPECT_EQ(AheadRsc::ReadsAtLoad, (std::vector<s32>{1, 1, 1, 0}));
    EXPECT_EQ(Reader().GetStep(), HandleStream_Z::WaitQueue);
    EXPECT_EQ(Reader().GetNbQueued(), 0);
    EXPECT_EQ(gData.StreamMgr->GetNbReads(), 0);
}

TEST_F(HandleStream_ZTest, TheFileNameIsThePrefixTheNameAndBothExtensions) {
    BigFileWriter w;
    w.Add(Rsc("A", 7));
    disc.Write("disc/WORLD/L1.DRV.STR", BigFileBytes(w.BuildStreamed()));
    // The prefix is written with a backslash while the disc has the file under a forward slash.
    // The file must still be found, and the reported name keeps the prefix as it was given.
    gData.ClassMgr->SetBigFilePath("WORLD\\", "");
    ASSERT_TRUE(Cmd("OpenBFS L1"));
    EXPECT_STREQ(Reader().GetFileName(), "WORLD\\L1.DRV.STR");
    RunTo(HandleStream_Z::WaitQueue);
    EXPECT_EQ(PhaseLogRsc::Log.front(), "Load 7");
}

TEST_F(HandleStream_ZTest, TheHistoryKeepsTheTenMostRecentReads) {
    BigFileWriter w;
    // Each of these small resources fills one sector, so entry i lies in sector i and ends at i +
    // 1, which makes the reads easy to tell apart in the history.
    for (u32 i = 0; i < 12; ++i) w.Add(Rsc("R" + std::to_string(i), i));
    disc.Write("disc/H.DRV.STR", BigFileBytes(w.BuildStreamed()));
    Cmd("OpenBFS H");
    RunTo(HandleStream_Z::WaitQueue);
    ASSERT_EQ(Reader().GetHistoryCount(), 10);
    for (s32 i = 0; i < 10; ++i) {
        // Twelve reads into ten places: those of sectors 0 and 1 have dropped out, and index 0 is
        // the oldest one kept, sector 2.
        EXPECT_EQ(Reader().GetHistory(i).FirstSector, i + 2) << i;
        EXPECT_EQ(Reader().GetHistory(i).EndSector, i + 3) << i;
    }
    EXPECT_EQ(Reader().GetNbObjects(), 12);
}

TEST_F(HandleStream_ZTest, AnEmptyTableWaitsAtTheFirstReadWithTheConsoleHeldAndSaysSoOnce) {
    disc.Write("disc/E.DRV.STR", BigFileBytes(BigFileWriter().BuildStreamed()));
    ReportCapture capture;
    Cmd("OpenBFS E");
    // Twenty frames let the reader try the first read many times, so the single report checked
    // below is not just a matter of stopping early.
    for (int i = 0; i < 20; ++i) Frame();
    // An empty table is not a refusal: the reader stays at this step instead of going idle, and so
    // the console is not released.
    EXPECT_EQ(Reader().GetStep(), HandleStream_Z::FirstRead);
    EXPECT_TRUE(Paused());
    const std::string& text = capture.Text();
    ASSERT_NE(text.find("BigFile E.DRV.STR: nothing to read"), std::string::npos) << text;
    EXPECT_EQ(text.find("nothing to read", text.find("nothing to read") + 1), std::string::npos);
}

TEST_F(HandleStream_ZTest, OpeningAgainWhatIsLoadedSkipsThePasses) {
    BigFileWriter w;
    w.Add(Rsc("A", 1));
    w.Add(Rsc("B", 2));
    disc.Write("disc/F.DRV.STR", BigFileBytes(w.BuildStreamed()));
    Cmd("OpenBFS F");
    RunTo(HandleStream_Z::WaitQueue);
    // Whatever the log holds after this comes from the second opening.
    PhaseLogRsc::Log.clear();
    ReportCapture capture;
    Cmd("OpenBFS F");
    std::vector<s32> steps;
    while (Reader().GetStep() != HandleStream_Z::WaitQueue && steps.size() < 50) {
        // No time passes in these frames, so the steps must advance by the frame alone. The bound
        // of 50 keeps a reader that is stuck from hanging the test.
        Frame(0.0f);
        steps.push_back(Reader().GetStep());
    }
    EXPECT_TRUE(PhaseLogRsc::Log.empty());
    // The passes work on newly built objects. The second opening builds none, so no step from
    // PassEndLoad to PassLoadDone may be seen, and the report counts 0 new resources.
    for (s32 s : steps) EXPECT_TRUE(s < HandleStream_Z::PassEndLoad || s > HandleStream_Z::PassLoadDone) << s;
    EXPECT_NE(capture.Text().find("loaded, 0 new resources"), std::string::npos) << capture.Text();
    EXPECT_FALSE(Paused());
}

// A wrong version keeps the console waiting (the header is read again); a file the disc does not
// hold ends its request with one error line, and the console runs on.
TEST_F(HandleStream_ZTest, AMissingFileOrAWrongVersionIsReportedOnceNamingTheFile) {
    BigFileWriter w;
    w.Add(Rsc("A", 1));
    disc.Write("disc/W.DRV.STR", BigFileBytes(w.BuildStreamed(BigFileWriter::Fault::WrongVersion)));
    struct Case {
        const char* command;
        const char* text;
        bool waits;
    };
    for (const Case& c :
         {Case{"OpenBFS W", "BigFile W.DRV.STR: Wrong version of BigFile.. Rebuild them", true},
          Case{"OpenBFS NONE", "Error: BigFile NONE.DRV.STR: not found on the disc; nothing of it is loaded", false}}) {
        SCOPED_TRACE(c.command);
        ReportCapture capture;
        Cmd(c.command);
        for (int i = 0; i < 12; ++i) Frame();
        // With a wrong version the reader keeps going back to read the header, so it is found at
        // or before CheckHeader but not idle. The missing file ends at Idle.
        if (c.waits) {
            EXPECT_LE(Reader().GetStep(), HandleStream_Z::CheckHeader);
            EXPECT_NE(Reader().GetStep(), HandleStream_Z::Idle);
        } else {
            EXPECT_EQ(Reader().GetStep(), HandleStream_Z::Idle);
        }
        EXPECT_EQ(Paused(), c.waits);
        const std::string& text = capture.Text();
        const size_t at = text.find(c.text);
        ASSERT_NE(at, std::string::npos) << text;
        // The retries over twelve frames must not repeat the line.
        EXPECT_EQ(text.find(c.text, at + 1), std::string::npos);
        EXPECT_TRUE(PhaseLogRsc::Log.empty());
    }
}

TEST_F(HandleStream_ZTest, BrokenFilesAreRefusedOrLoseOnlyTheirBadResource) {
    using F = BigFileWriter::Fault;
    // Each case gives the fault, whether the whole file is refused, the reported text and the
    // number of loads. The first six faults lie in the header or the table and stop the file
    // before anything is built. The last three hurt a single entry, so the other two resources
    // still load.
    const BigFileFaultCase cases[] = {
        {F::TocBeyondBuffer, true, "bad table of contents: larger than buffer 0", 0},
        {F::EntriesBeyondArea, true, "entries or dependency words beyond its area", 0},
        {F::DependencyBeyondWords, true, "bad dependency list: beyond the dependency words", 0},
        {F::DependencyIndexOutside, true, "bad dependency list: an index outside the table of contents", 0},
        {F::EntryBeyondFile, true, "an entry's sectors lie outside the file", 0},
        {F::BufferZero, true, "a buffer smaller than a sector", 0},
        {F::ResourceLargerThanBuffer, false, "larger than its buffer of 2 sectors: dropped", 2},
        {F::LinkAboveSize, false, "entry 0: resource sizes beyond its sectors", 2},
        {F::PackedSizeMismatch, false, "compressed data refused", 2},
    };
    int n = 0;
    for (const BigFileFaultCase& c : cases) {
        SCOPED_TRACE(n);
        // The number goes into the file and resource names, so that nothing left loaded by an
        // earlier case hides a load in this one.
        const std::string tag = std::to_string(n++);
        BigFileWriter w;
        BigFileResource a = Rsc(tag + "a", 1, 2000);
        // The size mismatch concerns compressed data, so that case alone needs the resource
        // packed.
        a.Packed = c.fault == F::PackedSizeMismatch;
        a.Depends = {tag + "b", tag + "c"};
        w.Add(a);
        w.Add(Rsc(tag + "b", 2, 6000));  // three sectors
        w.Add(Rsc(tag + "c", 3));
        disc.Write("disc/BAD" + tag + ".DRV.STR", BigFileBytes(w.BuildStreamed(c.fault)));
        PhaseLogRsc::Log.clear();
        ReportCapture capture;
        Cmd(("OpenBFS BAD" + tag).c_str());
        // For a refused file this returns as soon as the reader is idle; for the others it runs to
        // the end of the load.
        RunTo(HandleStream_Z::WaitQueue);
        EXPECT_EQ(Reader().IsFailed(), c.refused);
        EXPECT_EQ(Reader().GetStep(), c.refused ? HandleStream_Z::Idle : HandleStream_Z::WaitQueue);
        EXPECT_NE(capture.Text().find("BigFile BAD" + tag + ".DRV.STR: "), std::string::npos) << capture.Text();
        // Reported once, however many frames the reader is stepped after it.
        for (int i = 0; i < 20; ++i) Frame();
        EXPECT_EQ(CountOf(capture.Text(), c.text), 1u) << capture.Text();
        // A file that merely lost a resource still ends with its "loaded" line, a refused one must
        // not claim it.
        EXPECT_EQ(CountOf(capture.Text(), "BigFile BAD" + tag + ".DRV.STR: loaded, "), c.refused ? 0u : 1u)
            << capture.Text();
        EXPECT_EQ(PhaseLogRsc::NbLoads(), c.loads);
        // Refused or not, the end of the request has to release the console, or the program would
        // stay held by a bad file.
        EXPECT_FALSE(Paused());
        EXPECT_EQ(Reader().GetNbQueued(), 0);
    }
}

// The parsing the reader and the fuzz target share, on plain memory: the writer's file is taken
// whole, each broken variant is refused at the stage that finds it, with the reader's reason.
TEST_F(HandleStream_ZTest, TheParsingOnPlainMemoryTakesTheTableAndNamesWhatIsWrong) {
    using F = BigFileWriter::Fault;
    BigFileWriter w;
    BigFileResource a = Rsc("a", 1, 2000);
    a.Depends = {"b", "c"};
    w.Add(a);
    w.Add(Rsc("b", 2, 6000));
    w.Add(Rsc("c", 3));
    // A null text means that the stage accepts the file. At most one of the two is set, since the
    // table is not looked at once the layout is refused.
    struct Case {
        F fault;
        const char* layout;  // ReadLayout's answer, else ReadTable's
        const char* table;
    };
    const Case cases[] = {
        {F::None, nullptr, nullptr},
        {F::TocBeyondBuffer, "bad table of contents: larger than buffer 0", nullptr},
        {F::BufferZero, "bad header: a buffer smaller than a sector", nullptr},
        {F::EntriesBeyondArea, "bad table of contents: entries or dependency words beyond its area", nullptr},
        {F::DependencyBeyondWords, nullptr, "bad dependency list: beyond the dependency words"},
        {F::DependencyIndexOutside, nullptr, "bad dependency list: an index outside the table of contents"},
        {F::EntryBeyondFile, nullptr, "bad table of contents: an entry's sectors lie outside the file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.fault));
        const std::vector<uint8_t> file = w.BuildStreamed(c.fault);
        StrFileLayout_Z layout;
        // Null means success; otherwise the answer is the reason as text, the same wording the
        // reader puts in its report.
        const char* refused = HandleStream_Z::ReadLayout(file.data(), file.size(), layout);
        EXPECT_STREQ(refused ? refused : "", c.layout ? c.layout : "");
        if (refused) continue;
        // The header takes sector 0 and the table sector 1, so the entries' area starts at sector
        // 2. The three words are the dependency list of a: one count and two indices.
        EXPECT_EQ(layout.NbEntries, 3u);
        EXPECT_EQ(layout.NbWords, 3u);
        EXPECT_EQ(layout.TocSectors, 1u);
        EXPECT_EQ(layout.AreaStart, 2u);
        HandleStream_Z::TocArray_Z toc;
        HandleStream_Z::DepArray_Z deps;
        // The table starts one sector into the file. The full file size goes in as well, because
        // the check that each entry's sectors lie inside the file needs it.
        refused = HandleStream_Z::ReadTable(file.data() + 2048, 2048, layout, file.size(), toc, deps);
        EXPECT_STREQ(refused ? refused : "", c.table ? c.table : "");
        if (refused) continue;
        ASSERT_EQ(toc.GetSize(), 3);
        EXPECT_EQ(toc[1].RscId, BigFileNameId("b"));
        // Sectors are counted from the start of the area, not of the file. a fits in sector 0, and
        // the 6000 bytes of b take 1 to 3.
        EXPECT_EQ(toc[1].FirstSector, 1);
        EXPECT_EQ(toc[1].EndSector, 4);
        // DepIndex points at the start of the entry's list among the dependency words; -1 means
        // that the entry depends on nothing.
        EXPECT_EQ(toc[0].DepIndex, 0);
        EXPECT_EQ(toc[2].DepIndex, -1);
        ASSERT_EQ(deps.GetSize(), 3);
        // A list is its length followed by entry indices, so 2, 1, 2 reads as two dependencies:
        // entry 1 (b) and entry 2 (c).
        EXPECT_EQ(deps[0], 2);
        EXPECT_EQ(deps[1], 1);
        EXPECT_EQ(deps[2], 2);
        // Entry b's record, read from its sectors, is b's; in a's sectors it is not.
        const u8* record = file.data() + 2048 * (2 + 1);
        // Sector 1 of the area is sector 3 of the file. With its three sectors and its own
        // identifier the record is accepted.
        EXPECT_EQ(HandleStream_Z::CheckRecord(record, 3 * 2048, toc[1].RscId), nullptr);
        EXPECT_STREQ(HandleStream_Z::CheckRecord(record, 3 * 2048, toc[0].RscId), "the resource record is not the entry's");
        // The identifier is right, but a single sector cannot hold the 6000 bytes the record
        // announces, so the sizes have to be checked against the space given.
        EXPECT_STREQ(HandleStream_Z::CheckRecord(record, 2048, toc[1].RscId), "resource sizes beyond its sectors");
    }
    // A table shorter than its counts (a caller that did not check the layout) is refused too.
    const std::vector<uint8_t> file = w.BuildStreamed();
    StrFileLayout_Z layout;
    ASSERT_EQ(HandleStream_Z::ReadLayout(file.data(), file.size(), layout), nullptr);
    HandleStream_Z::TocArray_Z toc;
    HandleStream_Z::DepArray_Z deps;
    // The layout still promises three entries and three words while the caller hands over 40
    // bytes. ReadTable has to compare the counts with the length it was given and not rely on
    // ReadLayout having done so.
    EXPECT_STREQ(HandleStream_Z::ReadTable(file.data() + 2048, 40, layout, file.size(), toc, deps),
                 "bad table of contents: entries or dependency words beyond its area");
}

TEST_F(HandleStream_ZTest, ATruncatedFileIsRefused) {
    BigFileWriter w;
    w.Add(Rsc("A", 1));
    w.Add(Rsc("B", 2));
    const std::string whole = BigFileBytes(w.BuildStreamed());
    struct Case {
        size_t size;
        const char* text;
    };
    // Three cuts at three depths: 100 bytes end inside the header, 2148 inside the table's sector,
    // and a file 100 bytes short keeps header and table whole but loses the end of the last entry.
    // Each must be noticed at its own stage.
    for (const Case& c : {Case{100, "bad file: shorter than its header"},
                          Case{2048 + 100, "bad table of contents: beyond the end of the file"},
                          Case{whole.size() - 100, "an entry's sectors lie outside the file"}}) {
        SCOPED_TRACE(c.size);
        disc.Write("disc/T.DRV.STR", whole.substr(0, c.size));
        PhaseLogRsc::Log.clear();
        ReportCapture capture;
        Cmd("OpenBFS T");
        RunTo(HandleStream_Z::WaitQueue);
        // Even the last cut, which touches one entry, refuses the whole file, because the table's
        // sector ranges are checked before anything is built.
        EXPECT_TRUE(Reader().IsFailed());
        EXPECT_EQ(Reader().GetStep(), HandleStream_Z::Idle);
        EXPECT_NE(capture.Text().find(c.text), std::string::npos) << capture.Text();
        EXPECT_TRUE(PhaseLogRsc::Log.empty());
        EXPECT_FALSE(Paused());
    }
}

TEST_F(HandleStream_ZTest, RandomlyCorruptedFilesEndRefusedLoadedOrWaitingAndNeverOverrun) {
    BigFileWriter w;
    BigFileResource a = Rsc("A", 1, 3000);
    a.Depends = {"B", "C"};
    w.Add(a);
    BigFileResource b = Rsc("B", 2, 2500);
    b.Packed = true;
    w.Add(b);
    w.Add(Rsc("C", 3, 4, "SkipRsc"));
    const std::vector<uint8_t> whole = w.BuildStreamed();
    // One sector each for the header and the table, two for A, one for B, whose data are packed,
    // and one for C. The record offsets used below, 4096, 8192 and 10240, hold for this layout
    // alone.
    ASSERT_EQ(whole.size(), 6u * 2048);
    // The seed is fixed, so each run makes the same 150 files and the round number in a failure
    // message is enough to get the same file again.
    u32 seed = 12345;
    // A linear congruential generator that relies on u32 arithmetic wrapping around. Its high bits
    // vary better than its low ones, which is why the new byte value below is taken from the top.
    auto next = [&seed]() { return seed = seed * 1664525u + 1013904223u; };
    ReportCapture capture;  // the reports of 150 broken files stay off the output
    int outcomes[3] = {};   // refused, loaded, waiting (an empty table)
    for (int round = 0; round < 150; ++round) {
        SCOPED_TRACE(round);
        std::vector<uint8_t> bytes = whole;
        // A few bytes of the counts, the table of contents or a record header.
        for (int k = 0; k < 3; ++k) {
            const u32 r = next();
            const u32 zone = r % 3;
            const size_t records[3] = {4096, 8192, 10240};  // A spans two sectors
            // One number picks both the zone, by its remainder, and the position, by its higher
            // bits. Zone 0 covers bytes 0x100 to 0x127 of the header, zone 1 the first 72 bytes of
            // the table, zone 2 the first 24 bytes of one of the three records.
            const size_t at = zone == 0   ? 0x100 + (r >> 8) % 0x28
                              : zone == 1 ? 2048 + (r >> 8) % 72
                                          : records[(r >> 8) % 3] + (r >> 16) % 24;
            bytes[at] = static_cast<uint8_t>(next() >> 24);
        }
        disc.Write("disc/R.DRV.STR", BigFileBytes(bytes));
        Cmd("OpenBFS R");
        // Forty frames are the limit for files that settle neither way; those are counted as
        // waiting.
        for (int i = 0; i < 40 && Reader().GetStep() != HandleStream_Z::WaitQueue && Reader().GetStep() != HandleStream_Z::Idle; ++i)
            Frame();
        const s32 step = Reader().GetStep();
        ++outcomes[step == HandleStream_Z::Idle ? 0 : step == HandleStream_Z::WaitQueue ? 1 : 2];
        if (step == HandleStream_Z::Idle) {
            EXPECT_TRUE(Reader().IsFailed());
            EXPECT_FALSE(Paused());
        } else if (step == HandleStream_Z::WaitQueue) {
            EXPECT_FALSE(Paused());
            // However much of the file was dropped, a finished load must leave no entry queued and
            // no priority node behind.
            EXPECT_EQ(Reader().GetNbQueued(), 0);
            EXPECT_EQ(Reader().GetNbNodes(), 0);
        } else {
            // Still trying: a version text or a table it cannot use, with the console held.
            EXPECT_LE(step, HandleStream_Z::FirstRead);
            EXPECT_TRUE(Paused());
        }
        // The reader is shut before the objects are deleted, so it is not left in the middle of a
        // file whose objects disappear. Deleting them makes the next round load the same names
        // anew.
        Reader().Shut();
        for (u32 i = 0; i < gData.ClassMgr->GetCapacity(); ++i)
            if (gData.ClassMgr->GetRecord(i).ObjPtr) gData.ClassMgr->DeleteHandle(gData.ClassMgr->GetRecordHandle(i));
        // A round that ended waiting still holds the console, which would carry over into the next
        // round.
        gData.Cons->DisableFlag(CONSOLE_PAUSED);
    }
    // The corruptions reach every outcome.
    EXPECT_GT(outcomes[0], 10);
    EXPECT_GT(outcomes[1], 10);
}

TEST_F(HandleStream_ZTest, ABufferThatCannotBeHadRefusesTheFileWithNotEnoughMem) {
    BigFileWriter w;
    w.Add(Rsc("A", 1));
    std::vector<uint8_t> bytes = w.BuildStreamed();
    bytes[0x124] = 0x7F;  // buffer 1 of about 2 GB
    disc.Write("disc/M.DRV.STR", BigFileBytes(bytes));
    ReportCapture capture;
    Cmd("OpenBFS M");
    RunTo(HandleStream_Z::WaitQueue);
    // The header and the table are sound here, so it is the allocation that fails. It must end
    // like any refused file: reader idle, nothing loaded, console released.
    EXPECT_TRUE(Reader().IsFailed());
    EXPECT_EQ(Reader().GetStep(), HandleStream_Z::Idle);
    EXPECT_NE(capture.Text().find("BigFile M.DRV.STR: Not enough mem"), std::string::npos) << capture.Text();
    EXPECT_TRUE(PhaseLogRsc::Log.empty());
    EXPECT_FALSE(Paused());
}

TEST_F(HandleStream_ZTest, QueuedDependenciesWithSkippedDataAreCompletedInSectorOrder) {
    BigFileWriter w;
    BigFileResource a = Rsc("A", 1);
    // Listed as C, B, D, while the sectors run A 0, B 1, C 2, D 3. The list order and the sector
    // order differ on purpose, so the log below shows which one is followed.
    a.Depends = {"C", "B", "D"};
    w.Add(a);
    w.Add(Rsc("B", 2, 4, "SkipRsc"));
    w.Add(Rsc("C", 3, 4, "SkipRsc"));
    w.Add(Rsc("D", 4));  // its data were read: not queued again
    disc.Write("disc/Q.DRV.STR", BigFileBytes(w.BuildStreamed()));
    Cmd("OpenBFS Q");
    RunTo(HandleStream_Z::WaitQueue);
    // B exists as an object after the load, but with its data marked as skipped and not as loaded;
    // the log confirms that no Load ran for it.
    EXPECT_EQ(Flags("B") & (HandleRec_Z::DATA_SKIPPED | HandleRec_Z::DATA_LOADED), HandleRec_Z::DATA_SKIPPED);
    EXPECT_EQ(std::count(PhaseLogRsc::Log.begin(), PhaseLogRsc::Log.end(), "Load 2"), 0);
    PhaseLogRsc::Log.clear();

    // The last argument asks for the dependencies to be queued along with the entry.
    ASSERT_TRUE(Reader().Queue(0, 1.0f, true));
    // The table has entries 0 to 3, so index 4 is refused.
    EXPECT_FALSE(Reader().Queue(4, 1.0f, true));
    EXPECT_EQ(Reader().GetNbQueued(), 3);  // A, B, C
    EXPECT_EQ(Flags("B") & HandleRec_Z::STREAM_QUEUED, HandleRec_Z::STREAM_QUEUED);
    EXPECT_EQ(Flags("D") & HandleRec_Z::STREAM_QUEUED, 0);
    for (int i = 0; i < 12 && Reader().GetNbQueued(); ++i) Frame();
    // The queue can be empty while the last entry is still being completed; one more frame brings
    // the reader back to waiting.
    Frame();
    EXPECT_EQ(Reader().GetStep(), HandleStream_Z::WaitQueue);
    // A's data were loaded already: only B and C, read one after the other by first sector.
    const std::vector<std::string> expected = {"Load 2", "EndLoadLinks 2", "AfterEndLoad 2",
                                               "Load 3", "EndLoadLinks 3", "AfterEndLoad 3"};
    EXPECT_EQ(PhaseLogRsc::Log, expected);
    for (const char* name : {"B", "C"})
        EXPECT_EQ(Flags(name) & (HandleRec_Z::DATA_LOADED | HandleRec_Z::STREAM_QUEUED), HandleRec_Z::DATA_LOADED) << name;
    // The newest read is that of C in sector 2, so B in sector 1 came before it.
    EXPECT_EQ(Reader().GetHistory(Reader().GetHistoryCount() - 1).FirstSector, 2);
    EXPECT_EQ(Reader().GetNbNodes(), 0);
    // Queued again, nothing is left to complete: only A is read, and nothing loads twice.
    PhaseLogRsc::Log.clear();
    ASSERT_TRUE(Reader().Queue(0, 0.0f, true));
    // B and C have their data now and are left out, so the count is 1 where it was 3 before.
    EXPECT_EQ(Reader().GetNbQueued(), 1);
    for (int i = 0; i < 6; ++i) Frame();
    EXPECT_TRUE(PhaseLogRsc::Log.empty());
}

TEST_F(HandleStream_ZTest, PriorityNodesAreReadLowestFirstAndEqualPrioritiesInTheirOrder) {
    BigFileWriter w;
    for (u32 i = 0; i < 4; ++i) w.Add(Rsc("P" + std::to_string(i), i, 4, "SkipRsc"));
    disc.Write("disc/P.DRV.STR", BigFileBytes(w.BuildStreamed()));
    Cmd("OpenBFS P");
    RunTo(HandleStream_Z::WaitQueue);
    PhaseLogRsc::Log.clear();
    // Entries 3 and 2 share priority 2, and 3 is queued first, so it is read first although 2 lies
    // earlier on the disc. The whole order is 0, 1, 3, 2: sector order applies to the dependencies
    // of one request, not between requests of equal priority.
    Reader().Queue(3, 2.0f, false);
    Reader().Queue(1, 1.0f, false);
    Reader().Queue(2, 2.0f, false);
    Reader().Queue(0, 0.5f, false);
    for (int i = 0; i < 12; ++i) Frame();
    EXPECT_EQ(PhaseLogRsc::Log, (std::vector<std::string>{"Load 0", "EndLoadLinks 0", "AfterEndLoad 0", "Load 1", "EndLoadLinks 1",
                                               "AfterEndLoad 1", "Load 3", "EndLoadLinks 3", "AfterEndLoad 3", "Load 2",
                                               "EndLoadLinks 2", "AfterEndLoad 2"}));
}

TEST_F(HandleStream_ZTest, TheReaderWaitsWhileATimeSlicedCollectionRuns) {
    BigFileWriter w;
    w.Add(Rsc("A", 1));
    disc.Write("disc/T.DRV.STR", BigFileBytes(w.BuildStreamed()));
    // Both the collection and the reader advance with the frames. The collection starts first, so
    // the reader has to hold at its opening step; building objects during the marking would change
    // what is being marked.
    ASSERT_TRUE(gData.ClassMgr->AsynchCheckHandles());
    Cmd("OpenBFS T");
    Frame();
    EXPECT_EQ(Reader().GetStep(), HandleStream_Z::Opening);
    // The same frames finish the collection, after which the reader goes on by itself without the
    // command being given again.
    RunTo(HandleStream_Z::WaitQueue);
    EXPECT_EQ(Reader().GetStep(), HandleStream_Z::WaitQueue);
}

}  // namespace

namespace {

TEST_F(HandleStream_ZTest, TheHandleTablesEndStopsTheReaderMidLoad) {
    BigFileWriter w;
    for (u32 i = 0; i < 4; ++i) w.Add(Rsc("S" + std::to_string(i), i));
    disc.Write("disc/S.DRV.STR", BigFileBytes(w.BuildStreamed()));
    Cmd("OpenBFS S");
    RunTo(HandleStream_Z::Build);
    // One frame more, so that the reader is stopped in the middle of building, with entries still
    // queued, and not just as it enters the step.
    Frame();
    ASSERT_EQ(Reader().GetStep(), HandleStream_Z::Build);
    ASSERT_GT(Reader().GetNbQueued(), 0);
    // The objects are deleted while their manager still exists, since DeleteHandle needs its
    // table.
    for (u32 i = 0; i < gData.ClassMgr->GetCapacity(); ++i)
        if (gData.ClassMgr->GetRecord(i).ObjPtr) gData.ClassMgr->DeleteHandle(gData.ClassMgr->GetRecordHandle(i));
    // The reader is static and stays behind when the table goes, so the end of the table has to
    // stop it and empty its queue and object list; what they refer to is gone.
    delete gData.ClassMgr;
    gData.ClassMgr = new ClassManager_Z;
    EXPECT_EQ(Reader().GetStep(), HandleStream_Z::Idle);
    EXPECT_EQ(Reader().GetNbQueued(), 0);
    EXPECT_EQ(Reader().GetNbObjects(), 0);
    // A further frame with the new manager must not wake the reader up with anything of the old
    // file.
    Frame();
    EXPECT_EQ(Reader().GetStep(), HandleStream_Z::Idle);
}

}  // namespace
