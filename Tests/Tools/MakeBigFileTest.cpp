// The packer: the demo disc's packed file built from its text description is read by the
// engine's reader, and a bad description is refused with its line.
#include <gtest/gtest.h>
#include "Tests/Support/TestPaths.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Core/HandleStream_Z.h"
#include "Engine/Core/Txt_Z.h"
#include "Engine/Runtime/Console_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Tests/Support/BigFileFixture.h"
#include "Tests/Support/ProgramState.h"
#include "Tests/Support/TempDisc.h"

namespace {

// A path that cannot be opened gives an empty string, not an error, so callers assert that the
// bytes are not empty before they use them.
std::string ReadHostFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Kept apart from a failing exit: the refusal tests expect a non-zero status, and -1 would pass
// that check even if the packer had never run.
constexpr int kNotStarted = -1;

// Runs a command line, collecting what it prints; its exit status, or kNotStarted.
int RunTool(const std::string& cmd, std::string& out) {
    // The pipe carries standard output only, so callers end their command with 2>&1 to get the
    // packer's error messages into out.
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return kNotStarted;
    char buf[512];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    // This is the wait status as pclose gives it, not the bare exit code, so callers compare it
    // only with zero and kNotStarted.
    return pclose(p);
}

TEST(MakeBigFile, TheDemoDiscsPackedFileLoadsItsTexts) {
    const std::string bytes = ReadHostFile(std::string(TB_BUILD_DIR) + "/disc/DEMO.DRV");
    ASSERT_FALSE(bytes.empty());
    // The packed file is padded to whole 2048-byte sectors. Zero bytes would pass this too, hence
    // the check for emptiness first.
    EXPECT_EQ(bytes.size() % 2048, 0u);
    ResetProgramState();
    TempDisc disc;
    disc.Write("disc/DEMO.DRV", bytes);
    BigFileFixture engine;
    engine.Make(BigFileFixture::Reader::Chunked);
    // Registered before the file is opened, so that the reader can make the Txt_Z objects it
    // meets.
    gData.ClassMgr->RegisterClass("Txt_Z", "ResourceObject_Z", Txt_Z::NewObject);
    EXPECT_NE(gData.Cons->InterpCommand("OpenBF DEMO", CONSOLE_SOURCE_ENGINE), 0);
    // The command only starts the load; the engine has to be run for it to finish. The check that
    // follows tells a finished load from a run that ended with the file still open.
    engine.RunWhile([] { return gData.ClassMgr->IsBigFileOpened(); }, 40, 1.0f);
    EXPECT_FALSE(gData.ClassMgr->IsBigFileOpened());
    for (const char* name : {"DEMO_README", "DEMO_CREDITS"}) {
        // The record number is negative when the name is not loaded, so it is checked before the
        // cast to unsigned.
        const s32 rec = gData.ClassMgr->IsResourceRef(static_cast<s32>(Name_Z(name).ID));
        ASSERT_GE(rec, 0) << name;
        Txt_Z* txt = dynamic_cast<Txt_Z*>(gData.ClassMgr->GetRecord(static_cast<u32>(rec)).ObjPtr);
        ASSERT_NE(txt, nullptr);
        char line[256];
        ASSERT_TRUE(txt->GetFile().ReadLine(line, sizeof line));
        // "DEMO_" is five characters long, so name[5] is 'R' for DEMO_README and 'C' for
        // DEMO_CREDITS, which picks the text to expect.
        EXPECT_NE(std::string(line).find(name[5] == 'R' ? "demo disc" : "our own packer"), std::string::npos) << line;
    }
    engine.Free();
    ResetProgramState();
}

TEST(MakeBigFile, TheDemoDiscsStreamedFileLoadsItsTextsInTableOrder) {
    const std::string bytes = ReadHostFile(std::string(TB_BUILD_DIR) + "/disc/STREAM.DRV.STR");
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(bytes.size(), 5u * 2048);  // header, table, three resources on sectors of their own
    ResetProgramState();
    TempDisc disc;
    disc.Write("disc/STREAM.DRV.STR", bytes);
    BigFileFixture engine;
    engine.Make(BigFileFixture::Reader::Streamed);
    gData.ClassMgr->RegisterClass("Txt_Z", "ResourceObject_Z", Txt_Z::NewObject);
    HandleStream_Z& reader = HandleManager_Z::HandleStream;
    EXPECT_NE(gData.Cons->InterpCommand("OpenBFS STREAM", CONSOLE_SOURCE_ENGINE), 0);
    // WaitQueue is the step the reader comes back to when its work is done, so the engine runs for
    // as long as the step is any other.
    engine.RunWhile([&reader] { return reader.GetStep() != HandleStream_Z::WaitQueue; }, 40, 1.0f);
    EXPECT_EQ(reader.GetStep(), HandleStream_Z::WaitQueue);
    const char* names[] = {"STREAM_INTRO", "STREAM_LEVEL", "STREAM_CREDITS"};
    const char* texts[] = {"streamed resource file", "one resource a read", "streamed layout"};
    ASSERT_EQ(reader.GetNbEntries(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(reader.GetEntry(i).RscId, Name_Z(names[i]).ID);
        // Sectors count from the first resource, not from the start of the file: entry 0 has
        // sector 0 although the header and table come before it. Each text fits one sector, so
        // sector and index agree.
        EXPECT_EQ(reader.GetEntry(i).FirstSector, i);
        const s32 rec = gData.ClassMgr->IsResourceRef(static_cast<s32>(Name_Z(names[i]).ID));
        ASSERT_GE(rec, 0) << names[i];
        Txt_Z* txt = dynamic_cast<Txt_Z*>(gData.ClassMgr->GetRecord(static_cast<u32>(rec)).ObjPtr);
        ASSERT_NE(txt, nullptr);
        char line[256];
        ASSERT_TRUE(txt->GetFile().ReadLine(line, sizeof line));
        EXPECT_NE(std::string(line).find(texts[i]), std::string::npos) << line;
    }
    // The first entry's dependency list names the other two.
    const s32 d = reader.GetEntry(0).DepIndex;
    ASSERT_GE(d, 0);
    // DepIndex points at a count, followed by that many entry indices: here 2, then 1 and 2 for
    // STREAM_LEVEL and STREAM_CREDITS.
    ASSERT_EQ(reader.GetDepWord(d), 2);
    EXPECT_EQ(reader.GetDepWord(d + 1), 1);
    EXPECT_EQ(reader.GetDepWord(d + 2), 2);
    engine.Free();
    ResetProgramState();
}

TEST(MakeBigFile, AStreamedDescriptionDependingOnAnUnknownResourceIsRefused) {
    const std::string dir = std::string(TB_BUILD_DIR);
    const std::string src = dir + "/bad-streamed.txt";
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the packer reads it.
    std::ofstream(src) << "resource Txt_Z A\ndepends NOPE\ntext_sized x\n";
    const std::string cmd = dir + "/Tools/MakeBigFile --streamed " + src + " " + dir + "/bad.DRV.STR 2>&1";
    std::string out;
    const int status = RunTool(cmd, out);
    ASSERT_NE(status, kNotStarted);
    EXPECT_NE(status, 0);
    EXPECT_NE(out.find(":2: depends on NOPE, not a resource of this file"), std::string::npos) << out;
}

TEST(MakeBigFile, ABadDescriptionIsRefusedWithItsLine) {
    const std::string dir = std::string(TB_BUILD_DIR);
    const std::string src = dir + "/bad-bigfile.txt";
    std::ofstream(src) << "resource Txt_Z A\nu32 12\nwhat is this\n";
    const std::string cmd = dir + "/Tools/MakeBigFile " + src + " " + dir + "/bad.DRV 2>&1";
    std::string out;
    const int status = RunTool(cmd, out);
    ASSERT_NE(status, kNotStarted);
    EXPECT_NE(status, 0);
    EXPECT_NE(out.find(":3: unknown statement what"), std::string::npos) << out;
}

TEST(MakeBigFile, TwoResourcesOfOneNameAreRefusedWithBothLines) {
    const std::string dir = std::string(TB_BUILD_DIR);
    const std::string src = dir + "/twice-bigfile.txt";
    // Names match ignoring case, as the engine's names do.
    std::ofstream(src) << "resource Txt_Z SAME\ntext_sized a\nchunk\nresource Txt_Z other\ntext_sized b\n"
                          "resource Txt_Z same\ntext_sized c\n";
    const std::string out = dir + "/twice.DRV";
    // The build directory outlives a run, so a file left from an earlier one would make the last
    // check fail.
    std::remove(out.c_str());
    std::string said;
    const int status = RunTool(dir + "/Tools/MakeBigFile " + src + " " + out + " 2>&1", said);
    ASSERT_NE(status, kNotStarted);
    EXPECT_NE(status, 0);
    EXPECT_NE(said.find(":6: resource same is already the resource of line 1"), std::string::npos) << said;
    EXPECT_FALSE(std::ifstream(out).good());  // nothing written
}

}  // namespace
