/*
 * Checks the save manager against NAND storage that is emulated in a host directory: saving,
 * loading, deleting, listing, space checks and the banner file that comes with the first save.
 * Each test gets its own temporary directory and a manager started on it, acts through that
 * manager, then looks at result codes, host files or NAND status. Error paths are reached with
 * injected NAND results and quotas, which are set just before the call they should hit. That host
 * state is global, so the fixture resets it around each test.
 */
#include "Engine/Wii/RVMcManager_Z.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Engine/Runtime/Program/Main_Z.h"
#include "Platform/NAND/NAND.h"
#include "Platform/NAND/NANDHost.h"
#include "Platform/SC/SCHost.h"
#include "Tests/Support/ProgramState.h"
#include "Tests/Support/TempDir.h"

namespace {

class RVMcManager_ZTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetProgramState();
        NANDHostReset();
        // Init reads the save directory from the storage, so the root has to be in place before it
        // runs.
        NANDHostSetRoot(m_Dir.Path());
        ASSERT_TRUE(m_Mc.Init());
    }
    // Storage and console settings are global, so they are put back here; otherwise the language
    // set by one test could choose the banner title in the next. m_Dir is destroyed only after
    // this, when the root no longer names it.
    void TearDown() override {
        NANDHostPowerCut();
        NANDHostReset();
        NANDHostSetRoot("");
        SCHostSetSettings(SCHostSettings{});
        ResetProgramState();
    }
    // Reads the bytes from the host file system, past the manager, so that a mistake shared by
    // saving and loading cannot cancel itself out. A file that cannot be opened gives an empty
    // vector.
    std::vector<u8> HostFile(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::vector<u8>(std::istreambuf_iterator<char>(in), {});
    }
    // Saves sit in the current directory and the banner in the title's home directory, so a save
    // with the name banner.bin is a different file.
    std::string SavePath(const char* name) { return NANDHostCurrentPath() + "/" + name; }
    std::string BannerPath() { return NANDHostHomePath() + "/banner.bin"; }

    // Declared before m_Mc, so the manager is destroyed first, while its directory object still
    // exists.
    TempDir m_Dir;
    RVMcManager_Z m_Mc;
};

TEST_F(RVMcManager_ZTest, InitReadsTheSaveDirectoryAndReportsAFailedStart) {
    char current[NAND_MAX_PATH];
    NANDGetCurrentDir(current);
    EXPECT_STREQ(m_Mc.GetSaveDirPath(), current);
    EXPECT_STREQ(m_Mc.GetTitleName(), "Pelkor Studio.");

    NANDHostSetRoot("");
    RVMcManager_Z failed;
    // A true result does not mean that the storage is usable. The failure shows in the calls that
    // follow, with a code that depends on the operation: write, open or check failed.
    EXPECT_TRUE(failed.Init());  // reported, and the program goes on
    EXPECT_STREQ(failed.GetSaveDirPath(), "");
    char buffer[4] = {};
    EXPECT_EQ(failed.SaveFile("s", "abc", 3), SAVEGAME_WRITE_FAILED);
    EXPECT_EQ(failed.LoadFile("s", buffer, 3), SAVEGAME_OPEN_FAILED);
    s32 blocks = 0;
    EXPECT_EQ(failed.CanSaveFile(10, blocks), SAVEGAME_CHECK_FAILED);
}

TEST_F(RVMcManager_ZTest, NamesAndTitle) {
    m_Mc.SetTitleName("ABCDE");
    // The name takes a field of 32 characters, padded with spaces, ahead of the fixed suffix: 5
    // letters and 27 spaces here.
    EXPECT_EQ(std::string(m_Mc.GetTitleName()), "ABCDE" + std::string(27, ' ') + "Pelkor Studio.");
    m_Mc.SetTitleName(std::string(40, 'x').c_str());  // at most 32 characters are taken
    EXPECT_EQ(std::string(m_Mc.GetTitleName()), std::string(32, 'x') + "Pelkor Studio.");
    m_Mc.SetGameName("Game");
    // Null is ignored and the earlier name stays.
    m_Mc.SetGameName(nullptr);
    EXPECT_STREQ(m_Mc.GetGameName(), "Game");
    // Of 40 characters 31 are kept, one fewer than the title takes.
    m_Mc.SetProductNumber(std::string(40, '7').c_str());
    EXPECT_EQ(std::string(m_Mc.GetProductNumber()), std::string(31, '7'));
    m_Mc.SetCountry(MCCOUNTRY_JAPAN);
    EXPECT_EQ(m_Mc.GetCountry(), MCCOUNTRY_JAPAN);
}

TEST_F(RVMcManager_ZTest, SpaceArithmetic) {
    struct Case {
        u32 size, out;
    };
    // Sizes round up to whole file-system blocks of 16384 bytes, so 16385 costs two, and zero
    // stays zero. out starts at 1 to prove that the zero is written and not left over.
    for (const Case& c : {Case{1, 16384}, Case{16384, 16384}, Case{16385, 32768}, Case{0, 0}}) {
        u32 out = 1;
        EXPECT_EQ(m_Mc.CalculateSpaceNeeded(c.size, out), 0);
        EXPECT_EQ(out, c.out) << c.size;
    }
    s32 blocks = 0;
    // 0x10800 is 67584 bytes, just over 4 x 16384, hence 5 file-system blocks. The banner's 61600
    // bytes take 4 more as long as it is missing. The count returned is in larger blocks of 8
    // file-system blocks: 9 round up to 2, and 5 to 1.
    EXPECT_EQ(m_Mc.CanSaveFile(0x10800, blocks), SAVEGAME_OK);
    EXPECT_EQ(blocks, 2);  // 5 + 4 file-system blocks without the banner
    ASSERT_TRUE(m_Mc.CreateBannerIfNeeded());
    EXPECT_EQ(m_Mc.CanSaveFile(0x10800, blocks), SAVEGAME_OK);
    EXPECT_EQ(blocks, 1);  // 5 with it
    u32 bytes = 0, files = 0;
    NANDFreeBlocks(&bytes, &files);
    EXPECT_EQ(m_Mc.GetCardFreeSpace(), static_cast<s32>(bytes));
}

TEST_F(RVMcManager_ZTest, SpaceCheckResultCodesFollowTheStorageAnswer) {
    ASSERT_TRUE(m_Mc.CreateBannerIfNeeded());  // 4 blocks, 3 entries used
    struct Case {
        NANDHostQuotas quotas;
        s32 code;
    };
    auto q = [](u32 tb, u32 tf, u32 sb, u32 sf) { return NANDHostQuotas{tb, tf, sb, sf}; };
    // The 20000 bytes checked need 2 file-system blocks. The first rows break one limit at a time;
    // the last two break several at once to pin the order of the answers: system space, system
    // files, then the title's own limits.
    const Case cases[] = {
        {q(100, 10, 100, 10), SAVEGAME_OK},
        {q(5, 10, 100, 10), SAVEGAME_HOME_NO_ROOM},   // 4 + 2 blocks over the title's 5
        {q(100, 3, 100, 10), SAVEGAME_HOME_NO_ROOM},  // no file entry left to the title
        {q(100, 10, 100, 0), SAVEGAME_SYS_NO_FILE},
        {q(100, 10, 1, 10), SAVEGAME_SYS_NO_SPACE},
        {q(5, 3, 1, 0), SAVEGAME_SYS_NO_SPACE},  // the system's space comes first
        {q(5, 3, 100, 0), SAVEGAME_SYS_NO_FILE},
    };
    for (const Case& c : cases) {
        NANDHostSetQuotas(c.quotas);
        s32 blocks = 0;
        EXPECT_EQ(m_Mc.CanSaveFile(20000, blocks), c.code) << c.quotas.titleBlocks << " " << c.quotas.titleFiles << " "
                                                          << c.quotas.systemBlocks << " " << c.quotas.systemFiles;
        // The block count is filled in for each of these answers, refusals included.
        EXPECT_EQ(blocks, 1);
    }
    // Default quotas come back first, so that only the injected error can make this check fail.
    NANDHostSetQuotas(NANDHostQuotas{});
    NANDHostFailNext(NANDHostOp::Check, 1, NAND_RESULT_UNKNOWN);
    s32 blocks = 0;
    EXPECT_EQ(m_Mc.CanSaveFile(1, blocks), SAVEGAME_CHECK_FAILED);
}

TEST_F(RVMcManager_ZTest, TheFirstSaveWritesTheBanner) {
    SCHostSettings settings;
    settings.language = 1;
    SCHostSetSettings(settings);
    ASSERT_EQ(m_Mc.SaveFile("slot0", "data", 4), SAVEGAME_OK);
    const std::vector<u8> b = HostFile(BannerPath());
    // The file is 160 header bytes followed by 61440 bytes of picture data. The offsets below
    // build on that split: 24736 is 160 + 24576.
    ASSERT_EQ(b.size(), 61600u);
    EXPECT_EQ(std::vector<u8>(b.begin(), b.begin() + 4), (std::vector<u8>{'W', 'I', 'B', 'N'}));
    EXPECT_EQ(std::vector<u8>(b.begin() + 4, b.begin() + 8), std::vector<u8>(4, 0));
    EXPECT_EQ(b[8], 0x55);
    EXPECT_EQ(b[9], 0x55);
    EXPECT_EQ(std::vector<u8>(b.begin() + 10, b.begin() + 32), std::vector<u8>(22, 0));
    const char title[] = "Tambourelle";
    // The title is a field of 32 big-endian 16-bit units from byte 32. The name fills units 0 to
    // 10, and the rest, from byte 54 on, must be zero.
    for (size_t i = 0; i < 32; ++i) {
        const u16 want = i < 11 ? static_cast<u16>(title[i]) : 0;
        EXPECT_EQ((b[32 + 2 * i] << 8) | b[33 + 2 * i], want) << i;
    }
    // The next text begins right after the title's 64 bytes, at 32 + 64 = 96, and is a single
    // space closed by a zero unit.
    EXPECT_EQ(b[96], 0);
    EXPECT_EQ(b[97], ' ');
    EXPECT_EQ(b[98] | b[99], 0);
    EXPECT_EQ(std::vector<u8>(b.begin() + 160, b.end()), std::vector<u8>(BannerData(), BannerData() + kBannerDataSize));
    EXPECT_EQ(b[24736], BannerData()[24576]);
    // The top bit of an RGB5A3 texel selects the opaque form. Texels are stored big-endian, so
    // that bit is in the first byte.
    EXPECT_NE(b[160] & 0x80, 0);  // opaque RGB5A3 texels
    EXPECT_NE(b[24736] & 0x80, 0);
    NANDStatus st;
    // The storage refuses a path with .. in it, so the banner has to be reached through the home
    // directory.
    ASSERT_EQ(NANDGetStatus((std::string(m_Mc.GetSaveDirPath()) + "/../banner.bin").c_str(), &st), NAND_RESULT_INVALID);
    char home[NAND_MAX_PATH];
    NANDGetHomeDir(home);
    ASSERT_EQ(NANDGetStatus((std::string(home) + "/banner.bin").c_str(), &st), NAND_RESULT_OK);
    EXPECT_EQ(st.permission, 0x30);
    ASSERT_EQ(NANDGetStatus("slot0", &st), NAND_RESULT_OK);
    EXPECT_EQ(st.permission, 0x34);
}

TEST_F(RVMcManager_ZTest, TheBannerTitleIsJapaneseOnAJapaneseConsole) {
    SCHostSettings settings;
    settings.language = 0;
    SCHostSetSettings(settings);
    ASSERT_TRUE(m_Mc.CreateBannerIfNeeded());
    const std::vector<u8> b = HostFile(BannerPath());
    ASSERT_EQ(b.size(), 61600u);
    // Byte 40 is unit (40 - 32) / 2 = 4, the last of a five-unit title; unit 5, at byte 42, must
    // already be zero.
    EXPECT_EQ((b[32] << 8) | b[33], 0x30BF);
    EXPECT_EQ((b[40] << 8) | b[41], 0x30EB);
    EXPECT_EQ((b[42] << 8) | b[43], 0);
}

TEST_F(RVMcManager_ZTest, ABannerThatCannotBeWrittenIsRetriedAtTheNextSave) {
    // The single failure lands on the banner because that is written before the save's data. In
    // the other order a retry of the save would use it up, and the banner would exist afterwards.
    NANDHostFailNext(NANDHostOp::Write, 1, NAND_RESULT_ECC_CRIT);
    ASSERT_EQ(m_Mc.SaveFile("slot0", "data", 4), SAVEGAME_OK);  // the save goes on without a banner
    EXPECT_FALSE(m_Mc.BannerExists());
    ASSERT_EQ(m_Mc.SaveFile("slot0", "data", 4), SAVEGAME_OK);
    EXPECT_TRUE(m_Mc.BannerExists());
    EXPECT_EQ(HostFile(BannerPath()).size(), 61600u);
}

TEST_F(RVMcManager_ZTest, SaveLoadAndDelete) {
    std::vector<u8> data(0x10800);
    // The pattern changes from byte to byte, so data shifted by a byte would not compare equal.
    // The size is no multiple of 16384, which leaves the last block partly filled.
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<u8>(i * 7);
    ASSERT_EQ(m_Mc.SaveFile("slot1", data.data(), static_cast<u32>(data.size())), SAVEGAME_OK);
    EXPECT_EQ(HostFile(SavePath("slot1")), data);
    std::vector<u8> back(data.size());
    ASSERT_EQ(m_Mc.LoadFile("slot1", back.data(), static_cast<u32>(back.size())), SAVEGAME_OK);
    EXPECT_EQ(back, data);
    EXPECT_EQ(m_Mc.QueryFile("slot1"), SAVEGAME_OK);
    EXPECT_EQ(m_Mc.QueryFile("slot9"), SAVEGAME_OPEN_FAILED);
    ASSERT_EQ(m_Mc.DelFileA("slot1"), SAVEGAME_OK);
    EXPECT_FALSE(std::filesystem::exists(SavePath("slot1")));
    // A missing file is reported with the open code, as QueryFile does.
    EXPECT_EQ(m_Mc.DelFile("slot1"), SAVEGAME_OPEN_FAILED);
}

TEST_F(RVMcManager_ZTest, TransfersAreTriedTenTimes) {
    ASSERT_EQ(m_Mc.SaveFile("slot1", "abcd", 4), SAVEGAME_OK);
    char buffer[4] = {};
    // Each failed attempt uses up one injected failure. Nine leave the last of ten attempts to
    // succeed; ten use them all, with none left to spoil the next call.
    NANDHostFailNext(NANDHostOp::Open, 9, NAND_RESULT_BUSY);
    EXPECT_EQ(m_Mc.LoadFile("slot1", buffer, 4), SAVEGAME_OK);  // the tenth attempt
    NANDHostFailNext(NANDHostOp::Open, 10, NAND_RESULT_BUSY);
    EXPECT_EQ(m_Mc.LoadFile("slot1", buffer, 4), SAVEGAME_OPEN_FAILED);
    // The delete failures are meant for DelFile below, whose success also shows that slot1
    // outlived the failed save.
    NANDHostFailNext(NANDHostOp::Delete, 9, NAND_RESULT_BUSY);
    NANDHostFailNext(NANDHostOp::Open, 10, NAND_RESULT_BUSY);
    EXPECT_EQ(m_Mc.SaveFile("slot1", "abcd", 4), SAVEGAME_WRITE_FAILED);
    EXPECT_EQ(m_Mc.DelFile("slot1"), SAVEGAME_OK);
}

TEST_F(RVMcManager_ZTest, AShortFileFailsAndLeavesTheBufferUntouched) {
    ASSERT_EQ(m_Mc.SaveFile("short", "12345", 5), SAVEGAME_OK);
    char buffer[8];
    std::memset(buffer, '#', sizeof buffer);
    // Eight bytes are asked of a five-byte file. The five that exist must not reach the caller's
    // buffer either, so a failed load leaves no half-filled data.
    EXPECT_EQ(m_Mc.LoadFile("short", buffer, 8), SAVEGAME_READ_FAILED);
    EXPECT_EQ(std::string(buffer, 8), std::string(8, '#'));
    // Ten attempts: nine injected read failures and a tenth good read still succeed.
    NANDHostFailNext(NANDHostOp::Read, 9, NAND_RESULT_ECC_CRIT);
    EXPECT_EQ(m_Mc.LoadFile("short", buffer, 5), SAVEGAME_OK);
    EXPECT_EQ(std::string(buffer, 5), "12345");
}

TEST_F(RVMcManager_ZTest, AnInterruptedSaveLeavesThePreviousSave) {
    // This save also writes the banner, so the ten failures that follow all fall on slot2. If the
    // banner took one, the tenth attempt would succeed and replace the old data.
    ASSERT_EQ(m_Mc.SaveFile("slot2", "previous", 8), SAVEGAME_OK);
    NANDHostFailNext(NANDHostOp::Write, 10, NAND_RESULT_ECC_CRIT);
    EXPECT_EQ(m_Mc.SaveFile("slot2", "replacement", 11), SAVEGAME_WRITE_FAILED);
    const std::vector<u8> previous{'p', 'r', 'e', 'v', 'i', 'o', 'u', 's'};
    // The old file must not be truncated or removed before the new data is complete.
    EXPECT_EQ(HostFile(SavePath("slot2")), previous);
    // A write cut half way is retried; the save then completes.
    NANDHostShortWrite(3);
    EXPECT_EQ(m_Mc.SaveFile("slot2", "replacement", 11), SAVEGAME_OK);
    EXPECT_EQ(HostFile(SavePath("slot2")).size(), 11u);
    // Storage full: the old save stays.
    NANDHostQuotas q;
    q.titleBlocks = 5;  // banner 4 + this save 1
    NANDHostSetQuotas(q);
    // Three blocks and the banner's 4 make 7, over the limit of 5 even without the old save.
    std::vector<u8> big(3 * 16384);
    EXPECT_EQ(m_Mc.SaveFile("slot2", big.data(), static_cast<u32>(big.size())), SAVEGAME_WRITE_FAILED);
    EXPECT_EQ(HostFile(SavePath("slot2")).size(), 11u);
}

TEST_F(RVMcManager_ZTest, TheListingShowsFourSavesAndNeverTheBanner) {
    // Sorted by name, banner.bin would land between b and c, inside the four places, so a listing
    // that did not filter it would show it.
    ASSERT_EQ(m_Mc.SaveFile("banner.bin", "not the banner", 14), SAVEGAME_OK);  // in the save directory too
    const char* names[] = {"e", "a", "d", "c", "b"};
    // The names are saved out of order with lengths 1 to 5, so each size identifies its file: a is
    // second and has 2 bytes. e sorts last and drops out.
    for (size_t i = 0; i < 5; ++i) ASSERT_EQ(m_Mc.SaveFile(names[i], "vwxyz", static_cast<u32>(i + 1)), SAVEGAME_OK);
    FileInfo_Z entries[6];
    // The fill marks entries that were not touched, and it makes the zero fields below prove that
    // the call writes them.
    std::memset(entries, 0xEE, sizeof entries);
    ASSERT_EQ(m_Mc.GetDirectory(entries, 6), 0);
    const char* want[] = {"a", "b", "c", "d"};
    const u32 sizes[] = {2, 5, 4, 3};
    for (int i = 0; i < 4; ++i) {
        EXPECT_STREQ(entries[i].Name, want[i]);
        EXPECT_EQ(entries[i].Size, sizes[i]);
        EXPECT_EQ(entries[i].Flag0, 1);
        EXPECT_EQ(entries[i].Flag1, 1);
        EXPECT_EQ(entries[i].Zero0[0] | entries[i].Zero0[1] | entries[i].Zero0[2] | entries[i].Zero1[0] | entries[i].Zero1[1], 0);
    }
    EXPECT_EQ(static_cast<u8>(entries[4].Name[0]), 0xEE);  // at most four
    // Never past the room the caller gave.
    std::memset(entries, 0xEE, sizeof entries);
    ASSERT_EQ(m_Mc.GetDirectory(entries, 2), 0);
    EXPECT_STREQ(entries[1].Name, "b");
    EXPECT_EQ(static_cast<u8>(entries[2].Name[0]), 0xEE);
}

TEST_F(RVMcManager_ZTest, FixedAnswersAndTheReturnToMenu) {
    s32 status = 0, value = 1;
    m_Mc.CardSync(status, value);
    EXPECT_EQ(status, 2);
    EXPECT_EQ(value, 0);
    EXPECT_EQ(m_Mc.CreateDirectoryA(), -1);
    EXPECT_EQ(m_Mc.IsNewCardConnected(), 0);
    EXPECT_EQ(m_Mc.FormatCardA(), 0);
    EXPECT_EQ(m_Mc.CalculateSpaceNeededForOneFile(123), 123u);
    // The generic class has its own fixed answers: a new card counts as connected here, while the
    // Wii manager says 0 above.
    SaveGame_Z generic;
    EXPECT_EQ(generic.GetCardFreeSpace(), 102400);
    EXPECT_EQ(generic.IsNewCardConnected(), 1);
    EXPECT_EQ(generic.SaveFile("x", "y", 1), 0);
    // The flag is global, so it is checked first; one left set earlier would let the last check
    // pass for nothing.
    EXPECT_FALSE(WiiReturnMenuPressed);
    m_Mc.ResetManageMC();
    EXPECT_TRUE(WiiReturnMenuPressed);
}

}  // namespace
