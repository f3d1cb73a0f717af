/*
 * Tests file access that can go to the disc or to folders on the host, and the check that tells
 * why a disc cannot be read. The platform flags and the file's extension choose the side, after
 * which the name is normalized and opened there. Host access is confined to the two folders given
 * to SetHostFolders. The disc check tests steer the simulated drive with a check result, a number
 * of failing commands and a drive status, then compare the reason code. Faults and check results
 * are global, so the fixture resets them after each test.
 */
#include "Engine/Core/FileHdl_Z.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "Engine/Runtime/Program/Main_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Platform/DVD/DVDHost.h"
#include "Tests/Support/ProgramState.h"
#include "Tests/Support/TempDisc.h"

namespace {

// Reads on the host side start from the first folder given to SetHostFolders, writes from the
// second. The files have mixed-case names while lookups use upper case, so finding them must not
// depend on case.
class FileHdl_ZTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetProgramState();
        disc.Write("disc/User.vsc", "BSource Start.vsc\n");
        disc.Write("disc/Levels/A.drv", std::string(100, 'a'));
        disc.Write("outside/Dev/Tool.vsc", "host script");
        FileHdl_Z::SetHostFolders(disc.Outside().c_str(), (disc.Outside() + "/Dev").c_str());
    }
    void TearDown() override {
        FileHdl_Z::SetHostFolders(nullptr, nullptr);
        DVDHostResetFaults();
        FileHdl_Z::ResetCheckDisk();
        ResetProgramState();
    }
    TempDisc disc;
};

// The name is put in upper case with forward slashes, and the result is true for the disc. With no
// flags, the extensions vsc, rev, gc and h go to the host and the rest to the disc; a bare "h" has
// no extension. Flag 0x800 sends the files to the disc, and adding 0x400 brings user.vsc back to
// the host but not a.rev.
TEST_F(FileHdl_ZTest, RealFileNameAndTheDiscOrHostChoice) {
    struct Case {
        u32 flags;
        const char* name;
        const char* real;
        bool disc;
    };
    const Case cases[] = {
        {0x800, "levels\\a.drv", "LEVELS/A.DRV", true},
        {0, "user.vsc", "USER.VSC", false},
        {0, "a.drv", "A.DRV", true},
        {0, "t.rev", "T.REV", false},
        {0, "p.gc", "P.GC", false},
        {0, "x.h", "X.H", false},
        {0, "h", "H", true},
        {0x800, "user.vsc", "USER.VSC", true},
        {0x800 | 0x400, "user.vsc", "USER.VSC", false},
        {0x800 | 0x400, "a.rev", "A.REV", true},
    };
    for (const Case& c : cases) {
        gData.PlatformFlags = c.flags;
        char out[64];
        EXPECT_EQ(FileHdl_Z::GetRealFileName(c.name, out), c.disc) << c.name << " " << c.flags;
        EXPECT_STREQ(out, c.real);
    }
    // The output is cut to the array's size: four characters hold three letters and the
    // terminator.
    char tiny[4];
    FileHdl_Z::GetRealFileName("abcdef", tiny);
    EXPECT_STREQ(tiny, "ABC");
}

TEST_F(FileHdl_ZTest, DiscReadsAndSeeksExactly) {
    gData.PlatformFlags = 0x800;
    FileHdl_Z h;
    ASSERT_TRUE(h.Open("levels\\a.drv", FILE_READ));
    EXPECT_EQ(h.GetSize(), 100);
    char buf[8];
    // Position 95 of 100 leaves exactly the five bytes read next.
    EXPECT_EQ(h.Seek(95, 0), 95);
    EXPECT_EQ(h.Read(buf, 5), 5);
    EXPECT_EQ(std::string(buf, 5), "aaaaa");
    // The single failing command is used up by the Seek, which returns -1 and keeps the drive's
    // reason for GetError. Close still succeeds afterwards.
    DVDHostFailNextCommands(1, DVD_STATE_WRONG_DISK);
    EXPECT_EQ(h.Seek(0, 0), -1);
    EXPECT_EQ(h.GetError(), FILE_ERROR_WRONG_DISC);
    EXPECT_TRUE(h.Close());
    EXPECT_FALSE(h.IsOpened());
    EXPECT_TRUE(FileHdl_Z::DoFileExists("LEVELS/a.drv"));
    EXPECT_FALSE(FileHdl_Z::DoFileExists("levels/b.drv"));
    EXPECT_FALSE(FileHdl_Z::DoFileExists("levels"));
}

// With no flags set, the vsc extension sends these names to the host side, where the folder rule
// applies. The refused ones climb with "..", start at the root, name a drive, or go down one
// folder and up two.
TEST_F(FileHdl_ZTest, HostFilesStayInTheirFolders) {
    gData.PlatformFlags = 0;
    FileHdl_Z h;
    EXPECT_TRUE(h.Open("dev\\tool.vsc", FILE_READ));
    char buf[11];
    EXPECT_EQ(h.Read(buf, 11), 11);
    EXPECT_EQ(std::string(buf, 11), "host script");
    h.Close();
    ReportCapture report;
    for (const char* bad : {"..\\outside\\dev\\tool.vsc", "\\etc\\x.vsc", "c:\\x.vsc", "dev\\..\\..\\x.vsc"}) {
        EXPECT_FALSE(h.Open(bad, FILE_READ)) << bad;
        EXPECT_EQ(h.GetError(), FILE_ERROR_OPEN);
    }
    EXPECT_NE(report.Text().find("File refused outside the host folder"), std::string::npos);
    // Writes go only below the output folder.
    ASSERT_TRUE(h.Open("out.txt", FILE_WRITE));
    EXPECT_EQ(h.Write("xy", 2), 2);
    EXPECT_TRUE(h.Close());
    std::stringstream written;
    // The file is read back after Close, when its contents are complete, and under its upper-case
    // name.
    written << std::ifstream(disc.Outside() + "/Dev/OUT.TXT").rdbuf();
    EXPECT_EQ(written.str(), "xy");
    EXPECT_FALSE(h.Open("..\\escape.txt", FILE_WRITE));
    // A missing folder is not created for a write.
    EXPECT_FALSE(h.Open("missing\\x.txt", FILE_WRITE));
}

// The quick form reports code 3 from the failed check alone. The code is also kept in
// CheckDiskError.
TEST_F(FileHdl_ZTest, QuickCheckOfABadDiscIsWrongDiscWithoutATestRead) {
    EXPECT_EQ(FileHdl_Z::CheckDisk(true), 0);
    DVDHostSetCheckDiskResult(0);
    EXPECT_EQ(FileHdl_Z::CheckDisk(true), 3);
    EXPECT_EQ(DVDHostGetReadCount(), 0u);
    EXPECT_EQ(CheckDiskError, 3);
}

struct DriveCase {
    int32_t state;
    s32 code;
};
// FileHdl_ZTest already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class CheckDiskDrive : public FileHdl_ZTest, public ::testing::WithParamInterface<DriveCase> {};

// A failed check leads to a test read, and the drive state of that read selects the code. One
// hundred failing commands outlast the retries, so no attempt succeeds.
TEST_P(CheckDiskDrive, TheTestReadGivesTheReason) {
    DVDHostSetCheckDiskResult(0);
    DVDHostFailNextCommands(100, GetParam().state);
    EXPECT_EQ(FileHdl_Z::CheckDisk(false), GetParam().code);
    EXPECT_TRUE(CheckDiskStatus);
    EXPECT_GE(DVDHostGetReadCount(), 1u);
}

INSTANTIATE_TEST_SUITE_P(States, CheckDiskDrive,
                         ::testing::Values(DriveCase{DVD_STATE_NO_DISK, 2}, DriveCase{DVD_STATE_MOTOR_STOPPED, 2},
                                           DriveCase{DVD_STATE_WRONG_DISK, 3}, DriveCase{DVD_STATE_RETRY, 4},
                                           DriveCase{DVD_STATE_COVER_OPEN, 5}, DriveCase{DVD_STATE_FATAL_ERROR, 6}));

// Each of the five attempts repeats both the check and the read, hence 5 of each.
TEST_F(FileHdl_ZTest, RetriesFiveTimesThenGivesUp) {
    DVDHostSetCheckDiskResult(0);
    DVDHostFailNextCommands(100, DVD_STATE_RETRY);
    EXPECT_EQ(FileHdl_Z::CheckDisk(false), 4);
    EXPECT_EQ(DVDHostGetReadCount(), 5u);
    EXPECT_EQ(DVDHostGetCheckDiskCount(), 5u);
}

// Two reads fail and the third succeeds, so three reads are counted and both the status and the
// error are cleared.
TEST_F(FileHdl_ZTest, ARetryThatReadsAgainClearsTheError) {
    DVDHostSetCheckDiskResult(0);
    DVDHostFailNextCommands(2, DVD_STATE_FATAL_ERROR);
    EXPECT_EQ(FileHdl_Z::CheckDisk(false), 0);
    EXPECT_EQ(DVDHostGetReadCount(), 3u);
    EXPECT_FALSE(CheckDiskStatus);
    EXPECT_EQ(CheckDiskError, 0);
}

// A busy read gives no reason of its own, so the drive's status supplies it: cover open, code 5.
TEST_F(FileHdl_ZTest, TheDriveStateIsTheReasonWhileTheTestReadIsBusy) {
    DVDHostSetCheckDiskResult(0);
    DVDHostSetDriveStatus(DVD_STATE_COVER_OPEN);
    DVDHostFailNextCommands(1, DVD_STATE_BUSY);
    EXPECT_EQ(FileHdl_Z::CheckDisk(false), 5);
    EXPECT_EQ(DVDHostGetReadCount(), 1u);
}

// The first check stores code 5. While the drive's answer is pending, a check would otherwise
// wait, and any one of the three requests is enough to end that wait with the stored code.
TEST_F(FileHdl_ZTest, APendingStopRequestEndsTheWaitForTheDrive) {
    DVDHostSetCheckDiskResult(0);
    DVDHostFailNextCommands(1, DVD_STATE_COVER_OPEN);
    EXPECT_EQ(FileHdl_Z::CheckDisk(false), 5);
    // The drive does not answer; a pending request returns the known reason at once.
    DVDHostSetCheckDiskPending(true);
    for (std::atomic<bool>* request : {&ResetPressed, &WiiShutDownPressed, &WiiReturnMenuPressed}) {
        *request = true;
        EXPECT_EQ(FileHdl_Z::CheckDisk(true), 5);
        *request = false;
    }
    DVDHostSetCheckDiskPending(false);
    DVDHostSetCheckDiskResult(1);
    EXPECT_EQ(FileHdl_Z::CheckDisk(false), 0);
    EXPECT_FALSE(CheckDiskStatus);
}

// This second disc holds no files, so the script that the fixture writes cannot be read. The
// answer is the same code 3 as for a wrong disc.
TEST_F(FileHdl_ZTest, ADiscWithoutItsStartUpScriptIsNotThisGame) {
    gData.PlatformFlags = 0x800;
    TempDisc empty;
    DVDHostSetCheckDiskResult(0);
    EXPECT_EQ(FileHdl_Z::CheckDisk(false), 3);
}

}  // namespace
