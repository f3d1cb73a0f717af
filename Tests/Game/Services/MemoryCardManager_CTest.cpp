// The save slots: the slot file and its checksum, saves of every kind, the load and its poll,
// the medium scan, and the damaged files a load refuses without changing anything.
#include "Game/Services/MemoryCardManager_C.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "Engine/Core/Globals_Z.h"
#include "Game/Services/SaveSlotFile_G.h"
#include "Tests/Support/AssertCapture.h"
#include "Tests/Support/SaveGameRig.h"
#include "Tests/Support/SavePayloadWriter.h"
#include "Tests/Support/SaveStorageDouble.h"

namespace {

// Drives MemoryCardManager_C against a storage double that keeps the slot files in memory.
// SaveGame and LoadGame start an operation, an Update completes it, and a poll then reports state
// 2 with the result. The directory scan is separate: GetInfoDirectory fills the slot summaries and
// keeps them until they are marked out of date, so a test that edits a file directly calls
// ForceInfoDirectory before scanning again. SaveModel computes the checksum and the file layout a
// second time, as the reference for what the game writes.
TEST(SaveChecksum, IsTheMostSignificantBitFirstCrcWithLettersFolded) {
    // The fixed seed gives the same bytes on every run, so a failing round can be repeated.
    std::mt19937 rng(7);
    std::vector<u8> file(SAVE_FILE_SIZE);
    for (s32 round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        for (u8& b : file) b = static_cast<u8>(rng());
        const u32 sum = SaveFileChecksum(file.data());
        ASSERT_EQ(sum, SaveModel::Checksum(file.data(), SAVE_CHECKSUM_OFFSET));
        // One byte changed somewhere: the checksum follows, unless only a letter's case changed.
        const size_t at = rng() % SAVE_CHECKSUM_OFFSET;
        const u8 was = file[at];
        // One random bit is flipped, so the byte is sure to differ from what it was.
        file[at] = static_cast<u8>(was ^ (1u << (rng() % 8)));
        // Setting bit 0x20 maps both cases of a letter to the small one, and a difference of
        // exactly 0x20 means the flip changed only the case. For example 'A' (0x41) becomes 'a'
        // (0x61), but '[' (0x5B) maps to 0x7B, just past 'z', and is no letter.
        const bool caseOnly = ((was | 0x20) >= 'a' && (was | 0x20) <= 'z') && (file[at] ^ was) == 0x20;
        if (caseOnly) EXPECT_EQ(SaveFileChecksum(file.data()), sum);
        else EXPECT_NE(SaveFileChecksum(file.data()), sum);
        // A letter gets its other case, while any other byte gets its old value back, which also
        // undoes the flip and makes the next check skip it.
        file[at] = static_cast<u8>((was >= 'a' && was <= 'z') || (was >= 'A' && was <= 'Z') ? was ^ 0x20 : was);
        if (file[at] != was) { EXPECT_EQ(SaveFileChecksum(file.data()), sum); }  // a letter's other case
        file[at] = was;
    }
    // The trailer: ")" then the checksum of everything before it.
    std::vector<u8> slot(SAVE_FILE_SIZE, 0);
    slot[100] = 'Q';
    AddSaveTrailer(slot.data());
    EXPECT_EQ(slot[SAVE_TRAILER_OFFSET], ')');
    EXPECT_EQ(SaveModel::BE32(&slot[SAVE_CHECKSUM_OFFSET]), SaveModel::Checksum(slot.data(), SAVE_CHECKSUM_OFFSET));
    EXPECT_EQ(CheckSaveTrailer(slot.data()), 0);
    slot[SAVE_TRAILER_OFFSET] = '(';
    // The ")" is itself covered by the checksum, so now both parts are wrong, and the answer 1
    // shows that the ")" is tested first.
    EXPECT_EQ(CheckSaveTrailer(slot.data()), 1);
    slot[SAVE_TRAILER_OFFSET] = ')';
    slot[7] = 1;
    // With the ")" back in place, one changed byte in the body leaves only the checksum wrong,
    // which is answer 2.
    EXPECT_EQ(CheckSaveTrailer(slot.data()), 2);
}

// One level with one heist mission, and a manager working on the storage double. The play count 3,
// the name Remy and the money 321 are the values the tests later look for in files and in the
// restored game.
class SaveSlots : public ::testing::Test {
protected:
    void SetUp() override {
        // The double is installed before the manager is obtained from the rig, so the manager does
        // not start without a storage.
        gData.SavingMgr = &storage;
        dock = rig.AddLevel("DOCK", true);
        heist = dock->GetAdvancement()->AddMission(MISSION_TYPE_HEIST, 0, true);
        heist->NbTimesPlayed = 3;
        rig.Game().GetHeader().ProfileName.Set("Remy");
        rig.Game().GetShop().SetMoney(321);
        cards = rig.Cards();
        ASSERT_NE(cards, nullptr);
    }
    // The double dies with the fixture, so the global must not keep pointing at it.
    void TearDown() override { gData.SavingMgr = nullptr; }
    // The game's own file for slot i, saved now and completed.
    void SaveSlot(s32 slot, s32 kind = 0) {
        cards->SaveGame(slot, kind);
        // SaveGame alone leaves the operation pending; this one update completes it and makes its
        // result ready for the poll.
        cards->Update(1.0f / 60.0f);
    }
    // Slots count from 0 but the file names from 1, so slot 0 is "Save Game 1". Asking for a slot
    // that has no file adds an empty one.
    std::vector<u8>& File(s32 slot) { return storage.Files["Save Game " + std::to_string(slot + 1)]; }
    s32 Load(s32 slot) {
        cards->LoadGame(slot);
        cards->Update(1.0f / 60.0f);
        // The result starts at -1 so that a poll which did not write it cannot pass for success.
        // This poll uses up the answer, so a caller must take the result from the return value.
        s32 state = 0, result = -1;
        cards->GetLoadSync(state, result);
        EXPECT_EQ(state, 2);
        return result;
    }

    SaveGameRig rig;
    SaveStorageDouble storage;
    LevelData_G* dock = nullptr;
    MissionDef_G* heist = nullptr;
    MemoryCardManager_C* cards = nullptr;
};

TEST_F(SaveSlots, InitNamesTheProductAndTheSaveByTheVideoStandard) {
    EXPECT_STREQ(cards->ProductNumber, "73942");
    EXPECT_EQ(cards->GetGroup(), 0);
    // The country follows flag 0x80: set it gives USA, clear it gives Japan. The flag is read at
    // each InitLanguageMC call, so the call is repeated after the change.
    gData.PlatformFlags = 0x80;
    cards->InitLanguageMC();
    EXPECT_EQ(storage.Country, MCCOUNTRY_USA);
    EXPECT_EQ(storage.Product, "73942");
    gData.PlatformFlags = 0;
    cards->InitLanguageMC();
    EXPECT_EQ(storage.Country, MCCOUNTRY_JAPAN);
}

TEST_F(SaveSlots, EveryKindWritesAWholeSlotFile) {
    SaveSlot(1, 0);
    // A copy, because the patch saves below rewrite this slot and are compared with the full save.
    std::vector<u8> full = File(1);
    ASSERT_EQ(full.size(), SAVE_FILE_SIZE);
    EXPECT_EQ(CheckSaveTrailer(full.data()), 0);
    EXPECT_EQ(storage.Comment, "2 - Remy");
    // The file begins with the payload's length as a big-endian word, and that length counts the
    // word itself, so the comparison starts at byte 0.
    const u32 n = SaveModel::BE32(full.data());
    EXPECT_EQ(0, std::memcmp(full.data(), rig.Game().LastSaved, n));
    // Building the file again from the payload alone also pins the bytes between the payload's end
    // and the trailer.
    EXPECT_EQ(full, SaveModel::SlotFile(std::vector<u8>(full.begin(), full.begin() + n)));
    s32 state = 0, result = -1;
    cards->GetSaveSync(state, result);
    EXPECT_EQ(state, 2);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(cards->Buffer, nullptr);  // freed once done
    // The patch kinds take the last payload and change their sections only.
    rig.Game().GetShop().SetMoney(99);
    rig.Game().GetConfig().Difficulty = 4;
    heist->BestScores[0] = 1000;
    heist->NbTimesPlayed = 50;  // not written by any patch
    // Kinds 1, 2 and 4 each write one section. Kind 3 is not the sum of 1 and 2: it writes the
    // options as well.
    struct Case {
        s32 Kind;
        bool Money, Scores, Options;
    } cases[] = {{1, true, false, false}, {2, false, true, false}, {4, false, false, true}, {3, true, true, true}};
    const u32 scores = static_cast<u32>(rig.Game().ScoresOffset);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Kind);
        // Each case starts again from the full payload, so the 99 written by kind 1 cannot show up
        // in the file of kind 2.
        std::memcpy(rig.Game().LastSaved, full.data(), n);
        SaveSlot(1, c.Kind);
        const std::vector<u8>& f = File(1);
        EXPECT_EQ(CheckSaveTrailer(f.data()), 0);
        EXPECT_EQ(SaveModel::BE32(&f[60]), c.Money ? 99u : 321u);
        // A score never set is -1, stored as 0xFFFFFFFF.
        EXPECT_EQ(SaveModel::BE32(&f[scores]), c.Scores ? 1000u : 0xFFFFFFFFu);
        EXPECT_EQ(SaveModel::BE32(&f[189 + 32]), c.Options ? 4u : 2u);
        // Everything from 36 bytes after the start of the scores to the payload's end must match
        // the full save, even though the play count in the game is now 50.
        EXPECT_EQ(0, std::memcmp(&f[scores + 36], &full[scores + 36], n - scores - 36));
    }
    // Any other kind: a blank slot with its trailer.
    SaveSlot(2, 7);
    EXPECT_TRUE(IsSaveFileBlank(File(2).data()));
    EXPECT_EQ(CheckSaveTrailer(File(2).data()), 0);
    // A new profile: reset progress, the name kept.
    cards->CreateGame(3);
    // An update of zero seconds is enough: completion depends on the call, not on elapsed time.
    cards->Update(0.0f);
    ASSERT_EQ(File(3).size(), SAVE_FILE_SIZE);
    // CreateGame resets the running game as well as writing the file: the play count goes from 50
    // to 0 and the saved money is 0.
    EXPECT_EQ(heist->NbTimesPlayed, 0u);
    EXPECT_STREQ(rig.Game().GetHeader().ProfileName.Get(), "Remy");
    EXPECT_EQ(SaveModel::BE32(&File(3)[60]), 0u);
}

TEST_F(SaveSlots, ALoadAppliesTheSlotAndItsPollAnswersDoneOnce) {
    SaveSlot(0);
    // The live values are changed after the save, so the 3 and 321 found below must come from the
    // file.
    heist->NbTimesPlayed = 0;
    rig.Game().GetShop().SetMoney(0);
    cards->LoadGame(0);
    s32 state = 0, result = -1;
    cards->GetLoadSync(state, result);
    EXPECT_EQ(state, 1);  // started, not yet completed
    cards->Update(0.0f);
    cards->GetLoadSync(state, result);
    EXPECT_EQ(state, 2);
    EXPECT_EQ(result, 0);
    cards->GetLoadSync(state, result);
    // State 2 is handed out once. After that the poll reports 0, so a caller has to act on the
    // first answer.
    EXPECT_EQ(state, 0);
    EXPECT_EQ(heist->NbTimesPlayed, 3u);
    EXPECT_EQ(rig.Game().GetMoney(), 321);
    EXPECT_EQ(cards->CurrentSlot, 0);
    EXPECT_EQ(cards->Buffer, nullptr);
}

TEST_F(SaveSlots, ASaveStartedWhileALoadIsPendingKeepsWhatTheLoadRead) {
    SaveSlot(0);
    // The game now holds 9 plays and the file 3, which tells an applied load from one that was
    // lost or overwritten.
    heist->NbTimesPlayed = 9;
    cards->LoadGame(0);
    // The save goes through while the load is still pending, so the load must be finished before
    // the new payload is built. Otherwise the buffer read for slot 0 would be replaced.
    SaveSlot(1);  // the same frame, before the load completed
    EXPECT_EQ(heist->NbTimesPlayed, 3u);  // the slot's file was applied, not the save's bytes
    s32 state = 0, result = -1;
    cards->GetLoadSync(state, result);
    EXPECT_EQ(state, 2);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(SaveModel::BE32(&File(1)[0]), SaveModel::BE32(&File(0)[0]));
}

TEST_F(SaveSlots, ASaveThatCannotBeMadeStoresNothingAndEndsWithAFailure) {
    SaveSlot(0);
    const std::vector<u8> before = File(0);
    PosAgent pose;
    // So many poses make the level's payload too large for a slot, so the save fails before
    // anything reaches the storage.
    for (s32 i = 0; i < 2100; ++i) dock->GetAdvancement()->AgentPoses.Add(pose);
    AssertCapture asserts;
    ReportCapture reports;
    SaveSlot(0);
    EXPECT_EQ(File(0), before);
    // Here the result starts at 0, the reverse of the other polls, because this test expects a
    // failure and an unwritten result must not look like one.
    s32 state = 0, result = 0;
    cards->GetSaveSync(state, result);
    EXPECT_EQ(state, 2);
    EXPECT_NE(result, 0);
    EXPECT_EQ(asserts.records.size(), 1u);
    EXPECT_NE(reports.Text().find("Save Game 1"), std::string::npos);
    // The storage refusing the write: also a failure, one report.
    dock->GetAdvancement()->AgentPoses.Flush();
    storage.WriteAnswer = SAVEGAME_HOME_NO_ROOM;
    // The capture still holds the first failure's assert, so it is emptied to count the second one
    // alone.
    asserts.Clear();
    SaveSlot(0);
    cards->GetSaveSync(state, result);
    // The storage's own code is passed on unchanged, so a caller can tell a full medium from other
    // failures.
    EXPECT_EQ(result, SAVEGAME_HOME_NO_ROOM);
    EXPECT_EQ(asserts.records.size(), 1u);
    EXPECT_EQ(File(0), before);
}

TEST_F(SaveSlots, OperationsThatChangeTheMediumMakeTheNextScanRead) {
    SaveSlot(0);
    struct Case {
        const char* What;
        void (*Run)(MemoryCardManager_C&);
    } cases[] = {
        {"create", [](MemoryCardManager_C& c) { c.CreateGame(2); }},
        {"save", [](MemoryCardManager_C& c) { c.SaveGame(2, 0); }},
        {"delete", [](MemoryCardManager_C& c) { c.DeleteGame(2); }},
        {"format", [](MemoryCardManager_C& c) { c.FormatMC(false); }},
        {"directory", [](MemoryCardManager_C& c) { c.CreateSaveDirectory(); }},
        {"force", [](MemoryCardManager_C& c) { c.ForceInfoDirectory(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        // The first scan makes the summaries current, so the second call can show that it answers
        // from them without listing.
        cards->GetInfoDirectory();
        ASSERT_TRUE(cards->InfoValid);
        const s32 listings = storage.Listings;
        cards->GetInfoDirectory();
        EXPECT_EQ(storage.Listings, listings);  // up to date: no listing
        c.Run(*cards);
        // The summaries are already out of date when the operation has been requested, before the
        // update that completes it.
        EXPECT_FALSE(cards->InfoValid);
        cards->Update(0.0f);
        cards->GetInfoDirectory();
        // Exactly one more listing shows that the operation itself did not list the directory.
        EXPECT_EQ(storage.Listings, listings + 1);
    }
}

TEST_F(SaveSlots, TheScanSummarisesEverySlot) {
    SaveSlot(1);                                         // valid
    File(3) = SaveModel::SlotFile({});                   // blank with its trailer
    File(0) = std::vector<u8>(SAVE_FILE_SIZE - 16, 0);   // wrong size
    // Slot 2 is left without a file, so the scan meets all four situations at once: wrong size,
    // valid, missing and blank.
    EXPECT_EQ(cards->GetInfoDirectory(), 0);
    EXPECT_TRUE(cards->MediumRead);
    EXPECT_FALSE(cards->NoSaveFile);
    // The file of the wrong size is counted too: slots 0, 1 and 3 make three.
    EXPECT_EQ(cards->FileCount, 3);
    const SaveSlotInfo_C& wrong = cards->GetSlotInfo(0);
    EXPECT_FALSE(wrong.Missing);
    EXPECT_TRUE(wrong.Corrupt);
    EXPECT_FALSE(wrong.SizeOk);
    EXPECT_EQ(wrong.FileSize, static_cast<s32>(SAVE_FILE_SIZE - 16));
    const SaveSlotInfo_C& valid = cards->GetSlotInfo(1);
    EXPECT_TRUE(valid.Valid);
    EXPECT_FALSE(valid.Blank);
    EXPECT_FALSE(valid.Corrupt);
    EXPECT_STREQ(valid.ProfileName.Get(), "Remy");
    EXPECT_EQ(valid.Money, 321);
    EXPECT_STREQ(valid.FileName, "Save Game 2");
    EXPECT_TRUE(cards->GetSlotInfo(2).Missing);
    // Blank is set both for a missing slot and for an empty file, so only Missing tells them
    // apart.
    EXPECT_TRUE(cards->GetSlotInfo(2).Blank);
    EXPECT_TRUE(cards->GetSlotInfo(3).Valid);
    EXPECT_TRUE(cards->GetSlotInfo(3).Blank);
    EXPECT_FALSE(cards->GetSlotInfo(3).Corrupt);

    // A ")" replaced: corrupt, the size right.
    File(1)[SAVE_TRAILER_OFFSET] = '!';
    // The file was changed behind the manager's back, so without this call the scan would answer
    // from its old summaries.
    cards->ForceInfoDirectory();
    cards->GetInfoDirectory();
    EXPECT_TRUE(cards->GetSlotInfo(1).Corrupt);
    EXPECT_TRUE(cards->GetSlotInfo(1).SizeOk);
    EXPECT_FALSE(cards->GetSlotInfo(1).Valid);

    // Only the second slot: the others missing and blank.
    storage.Files.clear();
    // No forced scan is needed here, because a save marks the summaries out of date itself.
    SaveSlot(1);
    cards->GetInfoDirectory();
    EXPECT_EQ(cards->FileCount, 1);
    EXPECT_FALSE(cards->NoSaveFile);
    for (s32 i : {0, 2, 3}) EXPECT_TRUE(cards->GetSlotInfo(i).Missing && cards->GetSlotInfo(i).Blank) << i;
    EXPECT_FALSE(cards->GetSlotInfo(1).Missing);

    // Deleted since the last scan: the slot is missing even when the next listing fails.
    storage.Files.clear();
    cards->ForceInfoDirectory();
    storage.DirectoryAnswer = 14;
    // The listing's error is returned as it is. The old summary of slot 1 is cleared even so, so a
    // failed scan cannot show a file that is gone.
    EXPECT_EQ(cards->GetInfoDirectory(), 14);
    EXPECT_TRUE(cards->GetSlotInfo(1).Missing);
    EXPECT_FALSE(cards->MediumRead);
    storage.DirectoryAnswer = 0;
    cards->ForceInfoDirectory();
    cards->GetInfoDirectory();
    EXPECT_TRUE(cards->GetSlotInfo(1).Missing);
    // NoSaveFile is expected once a listing has succeeded and found nothing.
    EXPECT_TRUE(cards->NoSaveFile);
}

TEST_F(SaveSlots, AMediumBeingChangedWaitsAQuarterSecondBeforeTheScan) {
    SaveSlot(0);
    cards->GetInfoDirectory();
    ASSERT_FALSE(cards->GetSlotInfo(0).Missing);
    storage.Status = 1;
    // The poll in Update sees the changed status and drops the summaries without any request for a
    // scan.
    cards->Update(0.1f);
    EXPECT_FALSE(cards->InfoValid);
    storage.Status = 0;
    cards->Update(0.0f);
    // The poll saw status 1: the scan waits, the summaries read as nothing meanwhile.
    cards->CardStatus = 1;
    const s32 listings = storage.Listings;
    cards->GetInfoDirectory();
    EXPECT_TRUE(cards->GetSlotInfo(0).Missing);
    EXPECT_FALSE(cards->MediumRead);
    cards->Update(0.1f);
    cards->GetInfoDirectory();
    // Only 0.1 s of the 0.25 s wait has passed, so this request lists nothing.
    EXPECT_EQ(storage.Listings, listings);
    cards->Update(0.2f);  // 0.3 s since: the wait is over
    cards->GetInfoDirectory();
    EXPECT_EQ(storage.Listings, listings + 1);
    EXPECT_FALSE(cards->GetSlotInfo(0).Missing);
    // An unusable medium: no slot is read.
    for (s32 status : {2, 3, 5, 22, 23}) {
        cards->ForceInfoDirectory();
        storage.DirectoryAnswer = status;
        const s32 reads = storage.Reads;
        EXPECT_EQ(cards->GetInfoDirectory(), status);
        EXPECT_EQ(storage.Reads, reads);
        EXPECT_FALSE(cards->MediumRead);
        // A failed answer counts as up to date, so the medium is not asked again until something
        // marks the summaries stale. MediumRead is what tells this from a good scan.
        EXPECT_TRUE(cards->InfoValid);
    }
}

// Where the high scores, the player's pose count and the class-text counts sit in the rig's
// payload (one level, one heist mission, no poses).
struct SlotPayloadOffsets {
    u32 N, Scores, Poses;
};
SlotPayloadOffsets SlotPayloadOffsetsOf(const std::vector<u8>& file) {
    SlotPayloadOffsets o;
    o.N = SaveModel::BE32(file.data());
    // The fixed parts add up to 278 for the scores, and the next line to 278 + 36 + 4 + 11 + 228 =
    // 557 for the pose count. A change to the saved layout before these points moves both.
    o.Scores = 250 + 4 + 4 + 4 + 12 + 4;
    o.Poses = o.Scores + 36 + 4 + 11 + 228;
    return o;
}

TEST_F(SaveSlots, DamagedFilesAreRefusedWholeWithOneReport) {
    SaveSlot(0);
    const std::vector<u8> good = File(0);
    const SlotPayloadOffsets at = SlotPayloadOffsetsOf(good);
    // Checks the offsets before they are used for damage: 557 - 243 = 314 is right after the 36
    // bytes of scores, where a marker must stand.
    ASSERT_EQ(SaveModel::BE32(&good[at.Poses - 228 - 11 - 4]), 0xF0F0F0F0u);
    struct Case {
        const char* What;
        // A case may damage the file, the set of missions in the game or the storage's answer, so
        // it is given access to all of them.
        void (*Damage)(std::vector<u8>& f, const SlotPayloadOffsets& at, SaveGameRig& rig, SaveStorageDouble& s);
        // The scan and the load may disagree. The scan checks the size and the trailer, so a
        // resealed file with a bad length, marker or count is still valid to it, and only the load
        // refuses it.
        bool ScanValid;   // the scan's answer
        bool ScanCorrupt;
        s32 LoadResult;
        const char* Fault;  // in the one debug line, with the slot's name
    } cases[] = {
        {"short file", [](auto& f, auto&, auto&, auto&) { f.resize(0x10000); }, false, true, SAVEGAME_READ_FAILED, "answered 8"},
        {"the ) byte", [](auto& f, auto&, auto&, auto&) { f[SAVE_TRAILER_OFFSET] = '*'; }, false, true, MC_LOAD_DAMAGED, "trailer"},
        {"a checksum byte", [](auto& f, auto&, auto&, auto&) { f[SAVE_CHECKSUM_OFFSET + 2] ^= 1; }, false, true, MC_LOAD_DAMAGED,
         "checksum"},
        {"a letter changed", [](auto& f, auto&, auto&, auto&) { f[20 + 16 + 1] = 'x'; }, false, true, MC_LOAD_DAMAGED, "checksum"},
        {"N beyond the trailer",
         [](auto& f, auto&, auto&, auto&) {
             StoreBE32(f.data(), 0x107FC);
             // Resealing makes the checksum right again, so the load gets past the trailer and
             // stops at the bad length.
             SaveModel::Reseal(f);
         },
         true, false, MC_LOAD_DAMAGED, "length"},
        {"one marker",
         [](auto& f, auto&, auto&, auto&) {
             f[185] = 0;
             SaveModel::Reseal(f);
         },
         true, false, MC_LOAD_DAMAGED, "marker"},
        {"a huge pose count",
         [](auto& f, auto& at, auto&, auto&) {
             // In 32 bits this count times 4 is 0, so a size test that multiplies without care
             // would let it through.
             StoreBE32(&f[at.Poses], 0x40000000);
             SaveModel::Reseal(f);
         },
         true, false, MC_LOAD_DAMAGED, "count"},
        {"a huge class-text count",
         [](auto& f, auto&, auto&, auto&) {
             // This count times 8 is also 0 in 32 bits.
             StoreBE32(&f[250], 0x20000000);
             SaveModel::Reseal(f);
         },
         true, false, MC_LOAD_DAMAGED, "count"},
        {"one more mission declared",
         [](auto&, auto&, auto& rig, auto&) {
             // The file stays whole here; the game gains a second heist mission that the saved
             // progress does not contain.
             static_cast<LevelData_G*>(rig.Scripts->GetLevelData(0).GetPtr())->GetAdvancement()->AddMission(MISSION_TYPE_HEIST, 1, true);
         },
         true, false, MC_LOAD_DAMAGED, "Save Game 1"},
        {"a read answering 8", [](auto&, auto&, auto&, auto& s) { s.ReadAnswer = SAVEGAME_READ_FAILED; }, false, false,
         SAVEGAME_READ_FAILED, "answered 8"},
        {"a storage answering 20", [](auto&, auto&, auto&, auto& s) { s.ReadAnswer = MC_LOAD_DAMAGED; }, false, true,
         MC_LOAD_DAMAGED, "answered 20"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        storage.ReadAnswer = 0;
        // Each case starts from the undamaged file and a storage that answers normally, so faults
        // do not add up.
        File(0) = good;
        c.Damage(File(0), at, rig, storage);
        cards->ForceInfoDirectory();
        {
            // The scan may assert on a damaged file too. Its own capture takes those, so the
            // counts below belong to the load alone.
            AssertCapture quiet;
            cards->GetInfoDirectory();
        }
        EXPECT_EQ(cards->GetSlotInfo(0).Valid, c.ScanValid);
        // A read answering 8 leaves the slot neither valid nor corrupt, since nothing is known of
        // its contents, while the answer 20 marks it corrupt.
        EXPECT_EQ(cards->GetSlotInfo(0).Corrupt, c.ScanCorrupt);
        // The game's state before the load, to find it unchanged after.
        heist->NbTimesPlayed = 77;
        // The values 77 and 5 differ from the file's 3 and 321, so even a partly applied load
        // would show.
        rig.Game().GetShop().SetMoney(5);
        // The last payload is copied as well, because later patch saves are built on it and a
        // refused load must not replace it.
        const std::vector<u8> lastSaved(rig.Game().LastSaved, rig.Game().LastSaved + rig.Game().LastSavedSize);
        AssertCapture asserts;
        ReportCapture reports;
        EXPECT_EQ(Load(0), c.LoadResult);
        EXPECT_EQ(asserts.records.size(), 1u);
        EXPECT_EQ(std::count(reports.Text().begin(), reports.Text().end(), '\n'), 1) << reports.Text();
        EXPECT_NE(reports.Text().find("Save Game 1"), std::string::npos) << reports.Text();
        EXPECT_NE(reports.Text().find(c.Fault), std::string::npos) << reports.Text();
        EXPECT_EQ(heist->NbTimesPlayed, 77u);
        EXPECT_EQ(rig.Game().GetMoney(), 5);
        EXPECT_EQ(rig.Game().LastSavedSize, static_cast<s32>(lastSaved.size()));
        EXPECT_EQ(0, std::memcmp(rig.Game().LastSaved, lastSaved.data(), lastSaved.size()));
        // Put back what a case declared.
        LevelAdvancement_G* adv = dock->GetAdvancement();
        while (adv->GetNbMissions() > 1) {
            // The array holds plain pointers, so the mission is deleted before its entry is
            // removed. Left in place, it would make the next case's load fail for the wrong
            // reason.
            delete adv->Missions[adv->GetNbMissions() - 1];
            adv->Missions.Remove(adv->GetNbMissions() - 1);
        }
    }
}

TEST_F(SaveSlots, FilesThatStillLoad) {
    SaveSlot(0);
    const std::vector<u8> good = File(0);
    // A letter in its other case: the checksum folds case, the file is whole.
    File(0)[20 + 16 + 1] = 'E';
    cards->ForceInfoDirectory();
    cards->GetInfoDirectory();
    EXPECT_TRUE(cards->GetSlotInfo(0).Valid);
    EXPECT_STREQ(cards->GetSlotInfo(0).ProfileName.Get(), "REmy");
    EXPECT_EQ(Load(0), 0);
    EXPECT_STREQ(rig.Game().GetHeader().ProfileName.Get(), "REmy");
    // A name without its terminator: shown and loaded cut at 18 characters.
    File(0) = good;
    // The 19 bytes cover the name and its terminator, so reading on to the next zero would run
    // into the following fields.
    std::memset(&File(0)[20 + 16], 'n', 19);
    // Unlike the change of case above, these letters alter the checksum, so the file has to be
    // resealed to reach the name at all.
    SaveModel::Reseal(File(0));
    cards->ForceInfoDirectory();
    cards->GetInfoDirectory();
    EXPECT_TRUE(cards->GetSlotInfo(0).Valid);
    EXPECT_EQ(std::string(cards->GetSlotInfo(0).ProfileName.Get()), std::string(18, 'n'));
    EXPECT_EQ(Load(0), 0);
    EXPECT_EQ(std::string(rig.Game().GetHeader().ProfileName.Get()), std::string(18, 'n'));
}

}  // namespace
