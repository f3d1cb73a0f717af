// Building resources from packed files: a resource whose link or data block does not read to the
// size its header gives is not loaded, by either reader.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Engine/Agents/StreamAgent_Z.h"
#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Core/MemoryHost_Z.h"
#include "Engine/Core/HandleStream_Z.h"
#include "Engine/Core/ReadCursor_Z.h"
#include "Engine/Core/ResourceObject_Z.h"
#include "Engine/Runtime/Console_Z.h"
#include "Engine/Runtime/StreamFile_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Tests/Support/AssertCapture.h"
#include "Tests/Support/BigFileFixture.h"
#include "Tests/Support/ProgramState.h"
#include "Tests/Support/TempDisc.h"
#include "Tools/BigFile/BigFileWriter.h"

namespace {

// Reads exactly one word of data, whatever the header says, and logs its load phases.
class WordRsc : public PhaseLogRsc {
public:
    static BaseObject_Z* New() { return new WordRsc; }
    void Load(ReadCursor_Z& c) override {
        Value = c.ReadU32();
        Log.push_back("Load " + std::to_string(Value));
    }
};

BigFileResource Word(const std::string& name, u32 value, size_t size = 4) {
    BigFileResource r;
    r.ClassName = "WordRsc";
    r.Name = name;
    for (int s = 24; s >= 0; s -= 8) r.Data.push_back(static_cast<uint8_t>(value >> s));
    r.Data.resize(size, 0);
    return r;
}

struct ReaderCase {
    const char* name;
    BigFileFixture::Reader reader;
};

class ClassManager_ZBlockSize : public ::testing::TestWithParam<ReaderCase> {
protected:
    void SetUp() override {
        // The objects on the host allocator, whatever heap tests before this one left.
        m_SavedHeap = MemHostUsesHostAllocator();
        MemHostUseHostAllocator(true);
        ResetProgramState();
        PhaseLogRsc::Log.clear();
        engine.Make(GetParam().reader);
        gData.ClassMgr->RegisterClass("WordRsc", "ResourceObject_Z", WordRsc::New);
    }
    void TearDown() override {
        engine.Free();
        ResetProgramState();
        MemHostUseHostAllocator(m_SavedHeap);
    }
    s32 Record(const char* name) const { return gData.ClassMgr->IsResourceRef(static_cast<s32>(BigFileNameId(name))); }
    bool Loading() const {
        if (GetParam().reader == BigFileFixture::Reader::Streamed) {
            const s32 step = HandleManager_Z::HandleStream.GetStep();
            return step != HandleStream_Z::WaitQueue && step != HandleStream_Z::Idle;
        }
        auto* agent = dynamic_cast<StreamAgent_Z*>(gData.ScriptMgr->StreamAgent.GetPtr());
        auto* reader = agent ? dynamic_cast<StreamFile_Z*>(agent->StreamFile.GetPtr()) : nullptr;
        return !reader || reader->IsActive();
    }
    bool m_SavedHeap = false;
    BigFileFixture engine;
    TempDisc disc;
};

TEST_P(ClassManager_ZBlockSize, AResourceReadToTheWrongSizeIsReportedAndNotLoaded) {
    BigFileWriter w;
    BigFileResource owner = Word("OWNER", 1);
    owner.Links = {"GOOD", "LONGDATA", "SHORTDATA", "BADLINKS"};
    w.Add(owner);
    w.Add(Word("GOOD", 2));
    w.Add(Word("LONGDATA", 3, 8));   // Load reads 4 of 8 bytes
    w.Add(Word("SHORTDATA", 4, 2));  // Load runs past the block: the cursor fails
    BigFileResource badLinks = Word("BADLINKS", 5);
    badLinks.ExtraLinks = {0, 0, 0, 0};  // four bytes the link reader does not consume
    w.Add(badLinks);
    const bool streamed = GetParam().reader == BigFileFixture::Reader::Streamed;
    disc.Write(streamed ? "disc/SIZES.DRV.STR" : "disc/SIZES.DRV", BigFileBytes(streamed ? w.BuildStreamed() : w.Build()));

    AssertCapture asserts;
    ReportCapture capture;
    ASSERT_NE(gData.Cons->InterpCommand(streamed ? "OpenBFS SIZES" : "OpenBF SIZES", CONSOLE_SOURCE_ENGINE), 0)
        << capture.Text();
    engine.Frame(1.0f);
    engine.RunWhile([this] { return Loading(); }, 200, 1.0f);
    ASSERT_FALSE(Loading()) << capture.Text();

    // Through the assertion channel, with the block each one got wrong.
    int linkSize = 0, dataSize = 0;
    for (const AssertRecord& r : asserts.records) {
        linkSize += r.expression == "CurRscSize==RscHeader.RscLinkSize";
        dataSize += r.expression == "CurRscSize==RscHeader.RscDataSize";
    }
    EXPECT_EQ(linkSize, 1);
    EXPECT_EQ(dataSize, 2);
    const std::string& text = capture.Text();
    EXPECT_NE(text.find("data block read 4 of 8 bytes (CurRscSize==RscHeader.RscDataSize): not loaded"), std::string::npos)
        << text;
    EXPECT_NE(text.find("link block read"), std::string::npos) << text;
    const std::string file = streamed ? "SIZES.DRV.STR" : "SIZES.DRV";
    EXPECT_NE(text.find("BigFile " + file + ": loaded, 2 new resources"), std::string::npos) << text;

    // No lookup finds them; the others are loaded.
    for (const char* bad : {"LONGDATA", "SHORTDATA", "BADLINKS"}) EXPECT_LT(Record(bad), 0) << bad;
    for (const char* good : {"OWNER", "GOOD"}) {
        const s32 rec = Record(good);
        ASSERT_GE(rec, 0) << good;
        EXPECT_EQ(gData.ClassMgr->GetRecord(static_cast<u32>(rec)).Flag & HandleRec_Z::DATA_LOADED,
                  HandleRec_Z::DATA_LOADED)
            << good;
    }
    // The end-of-load passes ran on the loaded ones only.
    for (const char* phase : {"EndLoad ", "AfterEndLoad ", "LoadDone "}) {
        std::vector<std::string> seen;
        for (const std::string& line : PhaseLogRsc::Log)
            if (line.rfind(phase, 0) == 0) seen.push_back(line.substr(std::string(phase).size()));
        std::sort(seen.begin(), seen.end());
        EXPECT_EQ(seen, (std::vector<std::string>{"1", "2"})) << phase;
    }
    // The owner's links to them are null; its link to the good one holds.
    auto* ownerObject = static_cast<ResourceObject_Z*>(
        gData.ClassMgr->GetRecordHandle(static_cast<u32>(Record("OWNER"))).GetPtr());
    ASSERT_NE(ownerObject, nullptr);
    const ResourceObjectLink_Z& links = ownerObject->GetLinks();
    ASSERT_EQ(links.GetSize(), 4);
    int held = 0;
    for (int i = 0; i < links.GetSize(); ++i)
        if (BaseObject_Z* linked = links[i].GetPtr()) {
            ++held;
            EXPECT_EQ(static_cast<WordRsc*>(linked)->Value, 2u);
        }
    EXPECT_EQ(held, 1);
}

INSTANTIATE_TEST_SUITE_P(Readers, ClassManager_ZBlockSize,
                         ::testing::Values(ReaderCase{"Chunked", BigFileFixture::Reader::Chunked},
                                           ReaderCase{"Streamed", BigFileFixture::Reader::Streamed}),
                         [](const ::testing::TestParamInfo<ReaderCase>& info) { return std::string(info.param.name); });

}  // namespace
