// Packed files in the whole program, headless: a start-up script that opens each broken variant
// of the chunked layout, or a missing one, gets a clear report for each and stops cleanly (also under
// AddressSanitizer, in the sanitizer build); and a resource class registered for the test
// reports its load phases from a file the start-up script opens.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Core/ReadCursor_Z.h"
#include "Engine/Core/ResourceObject_Z.h"
#include "Engine/Core/StreamManager_Z.h"
#include "Engine/Runtime/Console_Z.h"
#include "Engine/Runtime/Program/Main_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Platform/DVD/DVDHost.h"
#include "Platform/OS/OSHost.h"
#include "Platform/VI/VIHost.h"
#include "Tests/Support/ProgramRun.h"
#include "Tests/Support/ProgramState.h"
#include "Tests/Support/TextResource.h"
#include "Tools/BigFile/BigFileWriter.h"

namespace {

using progrun::DiscCopy;
using progrun::ProgramRun;

// Three texts in a first chunk (the first one compressed), one in a second; names unique per file.
BigFileWriter Sample(const std::string& tag) {
    BigFileWriter w;
    w.Add(TextResource(tag + "_A", "a text a text a text a text a text a text", true));
    w.Add(TextResource(tag + "_B", "second"));
    w.Add(TextResource(tag + "_C", "third"));
    w.NewChunk();
    w.Add(TextResource(tag + "_D", "in the second chunk"));
    return w;
}

TEST(PackedFileRun, EachBrokenVariantIsReportedAndTheProgramStopsCleanly) {
    using F = BigFileWriter::Fault;
    struct Case {
        F fault;
        const char* report;  // after "BigFile BADn.DRV: " or in the line of the resource
    };
    const Case cases[] = {
        {F::TooManyChunks, "bad header: more than 73 chunks"},
        {F::OddChunkNoBuffer, "bad header: a chunk does not fit its buffer"},
        {F::ChunkBeyondBuffer, "bad header: a chunk does not fit its buffer"},
        {F::ChunkBeyondFile, "bad header: chunks beyond the end of the file"},
        {F::ResourceBeyondChunk, "chunk 1: resource 0 sizes beyond the chunk"},
        {F::LinkAboveSize, "chunk 0: resource 0 sizes beyond the chunk"},
        {F::PackedSizeMismatch, "compressed data refused"},
        {F::WrongVersion, "Wrong version of BigFile.. Rebuild them"},  // read again for ever: last
    };
    std::string script = "// Every broken variant, then a sound file, then a file of the wrong version.\n";
    int n = 0;
    for (const Case& c : cases) {
        if (c.fault == F::WrongVersion) script += "OpenBF GOOD\n";
        script += "OpenBF BAD" + std::to_string(n++) + "\n";
    }
    DiscCopy disc("packed_file_disc_broken", script);
    n = 0;
    for (const Case& c : cases) {
        const std::string tag = "BAD" + std::to_string(n++);
        disc.Write(tag + ".DRV", Sample(tag).Build(c.fault));
    }
    disc.Write("GOOD.DRV", Sample("GOOD").Build());

    ProgramRun run = progrun::RunHeadless(disc.root.string(), 200);
    EXPECT_EQ(run.status, 0) << run.err;
    // Each report, in the order of the script.
    size_t at = 0;
    n = 0;
    for (const Case& c : cases) {
        const std::string tag = "BAD" + std::to_string(n++);
        SCOPED_TRACE(tag);
        if (c.fault == F::WrongVersion) {
            at = run.err.find("BigFile GOOD.DRV: loaded, 4 new resources\n", at);
            ASSERT_NE(at, std::string::npos) << run.err;
        }
        const std::string line = c.fault == F::PackedSizeMismatch ? std::string(c.report) : "BigFile " + tag + ".DRV: " + c.report;
        at = run.err.find(line, at);
        ASSERT_NE(at, std::string::npos) << line << "\n" << run.err;
        at += line.size();
    }
    // The variants that only stop a chunk or a resource end their file; the refused ones do not.
    EXPECT_NE(run.err.find("BigFile BAD4.DRV: loaded, 3 new resources\n"), std::string::npos) << run.err;  // chunk 1 stopped
    EXPECT_NE(run.err.find("BigFile BAD5.DRV: loaded, 1 new resources\n"), std::string::npos) << run.err;
    // The resource whose compressed data were refused is not loaded; the other three are.
    EXPECT_NE(run.err.find("BigFile BAD6.DRV: loaded, 3 new resources\n"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("BigFile BAD0.DRV: loaded"), std::string::npos);
    // The wrong version is reported once although its header is read every frame.
    EXPECT_EQ(run.err.find("Wrong version", at), std::string::npos);
    EXPECT_NE(run.err.find("OS: power off", at), std::string::npos) << run.err;
}

// A file the disc does not hold is an error said once by name; its request ends and the script
// goes on with its next line (the file after it loads), for both layouts.
TEST(PackedFileRun, AMissingFileIsReportedOnceAndTheScriptGoesOn) {
    DiscCopy disc("packed_file_disc_missing", "OpenBF NOPE\nOpenBFS NOSTREAM\nOpenBF GOOD\n");
    disc.Write("GOOD.DRV", Sample("GOOD").Build());
    ProgramRun run = progrun::RunHeadless(disc.root.string(), 60);
    EXPECT_EQ(run.status, 0) << run.err;
    size_t at = 0;
    for (const char* name : {"NOPE.DRV", "NOSTREAM.DRV.STR"}) {
        const std::string line = "Error: BigFile " + std::string(name) + ": not found on the disc; nothing of it is loaded\n";
        EXPECT_EQ(progrun::Count(run.err, line), 1u) << run.err;
        at = run.err.find(line, at);
        ASSERT_NE(at, std::string::npos) << run.err;
        at += line.size();
    }
    EXPECT_EQ(run.err.find("NOPE", at), std::string::npos) << run.err;
    at = run.err.find("BigFile GOOD.DRV: loaded, 4 new resources\n", at);
    EXPECT_NE(at, std::string::npos) << run.err;
    EXPECT_NE(run.err.find("OS: power off", at), std::string::npos) << run.err;
}

// A resource class of the test: each load phase reports the resource's value and the frame.
class PhaseProbe : public ResourceObject_Z {
public:
    static BaseObject_Z* New() { return new PhaseProbe; }
    void Load(ReadCursor_Z& c) override {
        Value = c.ReadU32();
        Report("Load");
    }
    void EndLoad() override {
        ResourceObject_Z::EndLoad();
        Report("EndLoad");
    }
    void AfterEndLoad() override { Report("AfterEndLoad"); }
    void LoadDone() override { Report("LoadDone"); }
    void Report(const char* phase) { OSReport("PhaseProbe %u: %s at frame %u\n", Value, phase, gData.FrameCount); }
    u32 Value = 0;
};

// Registered once the registry has its own rows (the stream manager is created right after).
void RegisterProbe(const char* className) {
    if (std::string(className) == "StreamManager_Z")
        gData.ClassMgr->RegisterClass("PhaseProbe", "ResourceObject_Z", PhaseProbe::New);
}

constexpr uint32_t kPowerAt = 120;
OSHostEnd g_End;
int g_Ends = 0;
void OnEnd(OSHostEnd end, uint32_t) {
    g_End = end;
    ++g_Ends;
}
// The launcher's headless frame: one retrace of virtual time, power off at the last frame.
void HeadlessRetrace(uint32_t count) {
    OSHostAdvanceTicks(OS_TIMER_CLOCK / VIHostGetRate());
    if (count == kPowerAt) OSHostPressPower();
}

BigFileResource Probe(const std::string& name, uint32_t value) {
    BigFileResource r;
    r.ClassName = "PhaseProbe";
    r.Name = name;
    for (int s = 24; s >= 0; s -= 8) r.Data.push_back(static_cast<uint8_t>(value >> s));
    return r;
}

// The value and frame of each "PhaseProbe" line of a phase, in output order.
std::vector<std::pair<unsigned, unsigned>> Phase(const std::string& text, const std::string& phase) {
    std::vector<std::pair<unsigned, unsigned>> out;
    for (size_t at = text.find("PhaseProbe "); at != std::string::npos; at = text.find("PhaseProbe ", at + 1)) {
        unsigned value = 0, frame = 0;
        char name[32] = {};
        if (std::sscanf(text.c_str() + at, "PhaseProbe %u: %31s at frame %u", &value, name, &frame) == 3 && phase == name)
            out.emplace_back(value, frame);
    }
    return out;
}

TEST(PackedFileProgram, ATestResourceClassReportsItsLoadPhasesFromTheStartUpScriptsFile) {
    DiscCopy disc("packed_file_disc_phases", "OpenBF PROBE\nOpenBF DEMO\n");
    BigFileWriter w;
    w.Add(Probe("PROBE_1", 1));
    w.Add(Probe("PROBE_2", 2));
    w.Add(TextResource("PROBE_TEXT", "a text beside the probes"));
    w.NewChunk();
    w.Add(Probe("PROBE_3", 3));
    disc.Write("PROBE.DRV", w.Build());

    ResetProgramState();
    g_Ends = 0;
    g_ProgramInitWatch.Created = RegisterProbe;
    OSHostSetEndHandler(OnEnd);
    DVDHostSetRoot(disc.root.string());
    StreamManager_Z::SetFrameWaitsForThread(true);
    VIHostSetRetraceHook(HeadlessRetrace);
    std::string text;
    {
        ReportCapture report;
        ConsoleMain();
        text = report.Text();
    }
    VIHostSetRetraceHook(nullptr);
    StreamManager_Z::SetFrameWaitsForThread(false);
    CloseProgram();
    delete gData.Cons;
    gData.Cons = nullptr;
    ResetProgramState();

    EXPECT_EQ(g_Ends, 1);
    EXPECT_EQ(g_End, OSHostEnd::Shutdown);
    using Seen = std::vector<std::pair<unsigned, unsigned>>;
    const Seen loads = Phase(text, "Load"), ends = Phase(text, "EndLoad"), afters = Phase(text, "AfterEndLoad"),
               dones = Phase(text, "LoadDone");
    ASSERT_EQ(loads.size(), 3u) << text;
    // Chunk 0 is built in one frame, chunk 1 in the next; then one pass per frame, last built first.
    const unsigned f = loads[0].second;
    EXPECT_EQ(loads, (Seen{{1, f}, {2, f}, {3, f + 1}})) << text;
    EXPECT_EQ(ends, (Seen{{3, f + 2}, {2, f + 2}, {1, f + 2}})) << text;
    EXPECT_EQ(afters, (Seen{{3, f + 3}, {2, f + 3}, {1, f + 3}})) << text;
    EXPECT_EQ(dones, (Seen{{3, f + 4}, {2, f + 4}, {1, f + 4}})) << text;
    // The file's end, then the script's next line.
    const size_t loaded = text.find("BigFile PROBE.DRV: loaded, 4 new resources\n");
    ASSERT_NE(loaded, std::string::npos) << text;
    EXPECT_GT(loaded, text.find("PhaseProbe 1: LoadDone"));
    const size_t demo = text.find("BigFile DEMO.DRV: loaded, 2 new resources\n");
    ASSERT_NE(demo, std::string::npos) << text;
    EXPECT_GT(demo, loaded);
}

}  // namespace
