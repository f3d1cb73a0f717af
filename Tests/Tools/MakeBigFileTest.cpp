// The packer: the demo disc's packed file built from its text description is read by the
// engine's reader, and a bad description is refused with its line.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "Engine/Agents/ABC_ScriptManager.h"
#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Core/HandleStream_Z.h"
#include "Engine/Core/StreamManager_Z.h"
#include "Engine/Core/Txt_Z.h"
#include "Engine/Runtime/Console_Z.h"
#include "Engine/Runtime/ManipulatorManager_Z.h"
#include "Engine/Runtime/StreamFile_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Tests/Support/ProgramState.h"
#include "Tests/Support/TempDisc.h"

namespace {

std::string ReadHostFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(MakeBigFile, TheDemoDiscsPackedFileLoadsItsTexts) {
    const std::string bytes = ReadHostFile(std::string(TB_BUILD_DIR) + "/disc/DEMO.DRV");
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(bytes.size() % 2048, 0u);
    ResetProgramState();
    TempDisc disc;
    disc.Write("disc/DEMO.DRV", bytes);
    gData.PlatformFlags |= PLATFORM_ALL_FROM_DISC;
    gData.ManipulatorMgr = new ManipulatorManager_Z;
    gData.Cons = new Console_Z;
    gData.Cons->Init();
    gData.ClassMgr = new ClassManager_Z;
    gData.StreamMgr = new StreamManager_Z;
    gData.ScriptMgr = new ABC_ScriptManager;
    RegisterClassManagerCommands();
    gData.ClassMgr->RegisterClass("StreamFile_Z", "Manipulator_Z", NewStreamFile);
    gData.ClassMgr->RegisterClass("StreamAgent_Z", "ABC_Agent", StreamAgent_Z::NewObject);
    gData.ClassMgr->RegisterClass("Txt_Z", "ResourceObject_Z", Txt_Z::NewObject);
    EXPECT_NE(gData.Cons->InterpCommand("OpenBF DEMO", CONSOLE_SOURCE_ENGINE), 0);
    for (int i = 0; i < 40 && gData.ClassMgr->IsBigFileOpened(); ++i) {
        for (int j = 0; j < 8 && gData.StreamMgr->Thread(); ++j) {}
        gData.StreamMgr->Update();
        gData.ManipulatorMgr->Update(1.0f);
    }
    EXPECT_FALSE(gData.ClassMgr->IsBigFileOpened());
    for (const char* name : {"DEMO_README", "DEMO_CREDITS"}) {
        const s32 rec = gData.ClassMgr->IsResourceRef(static_cast<s32>(Name_Z(name).ID));
        ASSERT_GE(rec, 0) << name;
        Txt_Z* txt = dynamic_cast<Txt_Z*>(gData.ClassMgr->GetRecord(static_cast<u32>(rec)).ObjPtr);
        ASSERT_NE(txt, nullptr);
        char line[256];
        ASSERT_TRUE(txt->GetFile().ReadLine(line, sizeof line));
        EXPECT_NE(std::string(line).find(name[5] == 'R' ? "demo disc" : "our own packer"), std::string::npos) << line;
    }
    // The registry keeps what it made until a collection: delete every object here.
        for (u32 i = 0; i < gData.ClassMgr->GetCapacity(); ++i)
            if (gData.ClassMgr->GetRecord(i).ObjPtr) gData.ClassMgr->DeleteHandle(gData.ClassMgr->GetRecordHandle(i));
        delete gData.ScriptMgr;
    delete gData.Cons;
    delete gData.ClassMgr;
    delete gData.StreamMgr;
    delete gData.ManipulatorMgr;
    gData.ScriptMgr = nullptr;
    gData.Cons = nullptr;
    gData.ClassMgr = nullptr;
    gData.StreamMgr = nullptr;
    gData.ManipulatorMgr = nullptr;
    ResetProgramState();
}

TEST(MakeBigFile, TheDemoDiscsStreamedFileLoadsItsTextsInTableOrder) {
    const std::string bytes = ReadHostFile(std::string(TB_BUILD_DIR) + "/disc/STREAM.DRV.STR");
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(bytes.size(), 5u * 2048);  // header, table, three resources on sectors of their own
    ResetProgramState();
    TempDisc disc;
    disc.Write("disc/STREAM.DRV.STR", bytes);
    gData.PlatformFlags |= PLATFORM_ALL_FROM_DISC;
    gData.Cons = new Console_Z;
    gData.Cons->Init();
    gData.ClassMgr = new ClassManager_Z;
    gData.StreamMgr = new StreamManager_Z;
    RegisterClassManagerCommands();
    gData.ClassMgr->RegisterClass("Txt_Z", "ResourceObject_Z", Txt_Z::NewObject);
    HandleStream_Z& reader = HandleManager_Z::HandleStream;
    EXPECT_NE(gData.Cons->InterpCommand("OpenBFS STREAM", CONSOLE_SOURCE_ENGINE), 0);
    for (int i = 0; i < 40 && reader.GetStep() != HandleStream_Z::WaitQueue; ++i) {
        for (int j = 0; j < 8 && gData.StreamMgr->Thread(); ++j) {}
        gData.StreamMgr->Update();
        gData.ClassMgr->Update(1.0f);
    }
    EXPECT_EQ(reader.GetStep(), HandleStream_Z::WaitQueue);
    const char* names[] = {"STREAM_INTRO", "STREAM_LEVEL", "STREAM_CREDITS"};
    const char* texts[] = {"streamed resource file", "one resource a read", "streamed layout"};
    ASSERT_EQ(reader.GetNbEntries(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(reader.GetEntry(i).RscId, Name_Z(names[i]).ID);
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
    ASSERT_EQ(reader.GetDepWord(d), 2);
    EXPECT_EQ(reader.GetDepWord(d + 1), 1);
    EXPECT_EQ(reader.GetDepWord(d + 2), 2);
    reader.Shut();
    for (u32 i = 0; i < gData.ClassMgr->GetCapacity(); ++i)
        if (gData.ClassMgr->GetRecord(i).ObjPtr) gData.ClassMgr->DeleteHandle(gData.ClassMgr->GetRecordHandle(i));
    delete gData.Cons;
    delete gData.ClassMgr;
    delete gData.StreamMgr;
    gData.Cons = nullptr;
    gData.ClassMgr = nullptr;
    gData.StreamMgr = nullptr;
    ResetProgramState();
}

TEST(MakeBigFile, AStreamedDescriptionDependingOnAnUnknownResourceIsRefused) {
    const std::string dir = std::string(TB_BUILD_DIR);
    const std::string src = dir + "/bad-streamed.txt";
    std::ofstream(src) << "resource Txt_Z A\ndepends NOPE\ntext_sized x\n";
    const std::string cmd = dir + "/Tools/MakeBigFile --streamed " + src + " " + dir + "/bad.DRV.STR 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string out;
    char buf[512];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    EXPECT_NE(pclose(p), 0);
    EXPECT_NE(out.find(":2: depends on NOPE, not a resource of this file"), std::string::npos) << out;
}

TEST(MakeBigFile, ABadDescriptionIsRefusedWithItsLine) {
    const std::string dir = std::string(TB_BUILD_DIR);
    const std::string src = dir + "/bad-bigfile.txt";
    std::ofstream(src) << "resource Txt_Z A\nu32 12\nwhat is this\n";
    const std::string cmd = dir + "/Tools/MakeBigFile " + src + " " + dir + "/bad.DRV 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string out;
    char buf[512];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    EXPECT_NE(pclose(p), 0);
    EXPECT_NE(out.find(":3: unknown statement what"), std::string::npos) << out;
}

}  // namespace
