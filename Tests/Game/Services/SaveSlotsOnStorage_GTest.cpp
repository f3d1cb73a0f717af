// The save slots on the console's internal-storage stand-in in a temporary root: whole slot files,
// and writes that fail or do not fit leaving the previous file whole.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Engine/Wii/RVMcManager_Z.h"
#include "Game/Services/SaveSlotFile_G.h"
#include "Platform/NAND/NANDHost.h"
#include "Tests/Support/AssertCapture.h"
#include "Tests/Support/SaveGameRig.h"
#include "Tests/Support/TempDir.h"

namespace {

// Fixture that saves and loads through the card manager onto real files in a temporary directory,
// so a test can compare the bytes on the host with what the manager reports. SetUp gives the
// storage its directory before handing it to gData; Save then drives one save to its end, and
// HostFile reads the file back without going through the manager.
class SaveSlotsOnStorage : public ::testing::Test {
protected:
    void SetUp() override {
        NANDHostReset();
        NANDHostSetRoot(dir.Path());
        ASSERT_TRUE(storage.Init());
        gData.SavingMgr = &storage;
        LevelData_G* dock = rig.AddLevel("DOCK", true);
        heist = dock->GetAdvancement()->AddMission(MISSION_TYPE_HEIST, 0, true);
        cards = rig.Cards();
        ASSERT_NE(cards, nullptr);
    }
    // gData lets go of the storage first, since storage is a member and dies with the fixture.
    void TearDown() override {
        gData.SavingMgr = nullptr;
        NANDHostPowerCut();
        NANDHostReset();
        NANDHostSetRoot("");
    }
    // Slot 0 is the file "Save Game 1". A file that cannot be opened gives an empty vector, so
    // check the size before reading a trailer from it.
    std::vector<u8> HostFile(s32 slot) {
        std::ifstream in(NANDHostCurrentPath() + "/Save Game " + std::to_string(slot + 1), std::ios::binary);
        return std::vector<u8>(std::istreambuf_iterator<char>(in), {});
    }
    // A single Update has to finish the save. State 2 is expected after a failed save too; only
    // the returned result tells them apart, with 0 for success.
    s32 Save(s32 slot) {
        cards->SaveGame(slot, 0);
        cards->Update(0.0f);
        s32 state = 0, result = 0;
        cards->GetSaveSync(state, result);
        EXPECT_EQ(state, 2);
        return result;
    }

    // Declared first so that it is destroyed last, after the rig and the storage.
    TempDir dir;
    SaveGameRig rig;
    RVMcManager_Z storage;
    MissionDef_G* heist = nullptr;
    MemoryCardManager_C* cards = nullptr;
};

TEST_F(SaveSlotsOnStorage, SlotsAreWholeFilesThatScanAndLoadBack) {
    heist->NbTimesPlayed = 12;
    rig.Game().GetShop().SetMoney(400);
    ASSERT_EQ(Save(0), 0);
    // Slot 1 is skipped so that the scan has a gap to report as Missing between two valid files.
    ASSERT_EQ(Save(2), 0);
    for (s32 slot : {0, 2}) {
        const std::vector<u8> f = HostFile(slot);
        ASSERT_EQ(f.size(), SAVE_FILE_SIZE);
        EXPECT_EQ(CheckSaveTrailer(f.data()), 0);
    }
    EXPECT_EQ(cards->GetInfoDirectory(), 0);
    EXPECT_EQ(cards->FileCount, 2);
    EXPECT_TRUE(cards->GetSlotInfo(0).Valid);
    EXPECT_EQ(cards->GetSlotInfo(2).Money, 400);
    EXPECT_TRUE(cards->GetSlotInfo(1).Missing);
    // Cleared so that the 12 expected below can only come from the loaded file.
    heist->NbTimesPlayed = 0;
    cards->LoadGame(2);
    cards->Update(0.0f);
    s32 state = 0, result = -1;
    cards->GetLoadSync(state, result);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(heist->NbTimesPlayed, 12u);
}

TEST_F(SaveSlotsOnStorage, AFailedOrRefusedWriteLeavesThePreviousFileWhole) {
    heist->NbTimesPlayed = 1;
    ASSERT_EQ(Save(0), 0);
    std::vector<u8> before = HostFile(0);
    heist->NbTimesPlayed = 2;
    AssertCapture asserts;
    {
        SCOPED_TRACE("injected write failure");
        NANDHostFailNext(NANDHostOp::Write, 100, -1);
        EXPECT_NE(Save(0), 0);
        EXPECT_EQ(HostFile(0), before);
        NANDHostReset();
    }
    {
        // The storage tries again after a write cut half way: the file is the new one, whole.
        SCOPED_TRACE("cut write");
        NANDHostShortWrite(1000);
        EXPECT_EQ(Save(0), 0);
        const std::vector<u8> now = HostFile(0);
        ASSERT_EQ(now.size(), SAVE_FILE_SIZE);
        EXPECT_EQ(CheckSaveTrailer(now.data()), 0);
        EXPECT_NE(now, before);
        // The new file is now the one a refused write must leave alone; the count of 3 makes the
        // next save differ from it.
        before = now;
        heist->NbTimesPlayed = 3;
        NANDHostReset();
    }
    {
        SCOPED_TRACE("quota");
        NANDHostQuotas q;
        q.titleBlocks = 1;
        NANDHostSetQuotas(q);
        EXPECT_NE(Save(0), 0);
        EXPECT_EQ(HostFile(0), before);
        NANDHostReset();
    }
    // The total over the three blocks, taken before the last save.
    EXPECT_EQ(asserts.records.size(), 2u);
    EXPECT_EQ(Save(0), 0);  // the medium is sound again
    EXPECT_NE(HostFile(0), before);
}

}  // namespace
