/*
 * Checks the disc functions against a small temporary directory tree that plays the part of the
 * disc. A path is turned into an entry number, the number is opened into a DVDFileInfo, and the
 * status of its command block tells how each read or seek ended. The host functions inject faults,
 * hold commands back or set the drive's state. That host state is shared by the tests, so it is
 * reset before and after each one.
 */
#include "Platform/DVD/DVD.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Platform/DVD/DVDHost.h"
#include "Tests/Support/TempDisc.h"

namespace {

class DVD : public ::testing::Test {
protected:
    void SetUp() override {
        DVDHostResetFaults();
        // The ten-byte file makes offsets readable, as each byte is its own position. The secret
        // file really exists beside the root, so a path that escaped would find something instead
        // of failing for lack of a file.
        disc.Write("disc/Levels/A.drv", "0123456789");
        disc.Write("disc/User.vsc", "start");
        disc.Write("outside/secret.txt", "secret");
    }
    void TearDown() override { DVDHostResetFaults(); }
    TempDisc disc;
};

TEST_F(DVD, PathsMatchCaseInsensitivelyWithEitherSeparator) {
    const int32_t entry = DVDConvertPathToEntrynum("LEVELS/A.DRV");
    ASSERT_GE(entry, 0);
    // The directory x does not exist, so ".." has to be worked out on the path's text, not by
    // walking the file system.
    for (const char* path : {"levels\\a.drv", "./Levels/A.DRV", "/levels//a.drv", ".\\LEVELS\\.\\A.DRV", "x/../levels/a.drv"})
        EXPECT_EQ(DVDConvertPathToEntrynum(path), entry) << path;
    // Directories have entry numbers too, though DVDFastOpen refuses them.
    EXPECT_GE(DVDConvertPathToEntrynum("levels"), 0);
    EXPECT_EQ(DVDConvertPathToEntrynum("levels/b.drv"), -1);
    EXPECT_EQ(DVDConvertPathToEntrynum(""), -1);
    EXPECT_EQ(DVDConvertPathToEntrynum(nullptr), -1);
}

TEST_F(DVD, NothingOutsideTheRootIsResolved) {
    // The links lie inside the root but lead out of it, so checking the path's text for ".." is
    // not enough.
    disc.Link("disc/link.txt", disc.Outside() + "/secret.txt");
    disc.Link("disc/linkdir", disc.Outside());
    for (const char* path : {"../outside/secret.txt", "levels/../../outside/secret.txt", "link.txt", "linkdir/secret.txt",
                             "/../outside/secret.txt"})
        EXPECT_EQ(DVDConvertPathToEntrynum(path), -1) << path;
}

TEST_F(DVD, ReadsExactlyAndPadsTheLastSectorWithZeros) {
    DVDFileInfo f;
    ASSERT_TRUE(DVDFastOpen(DVDConvertPathToEntrynum("levels/a.drv"), &f));
    EXPECT_EQ(f.length, 10u);
    char buf[40];
    std::memset(buf, 'x', sizeof buf);
    // Three bytes from offset 7 reach exactly the end of the file. The fourth byte of the buffer
    // must keep its x.
    ASSERT_TRUE(DVDReadAsyncPrio(&f, buf, 3, 7, nullptr, 2));
    EXPECT_EQ(DVDGetCommandBlockStatus(&f.cb), DVD_STATE_END);
    EXPECT_EQ(std::string(buf, 4), "789x");
    // A file may be read up to its length rounded up to 32: ten bytes of data, then zeros. The
    // comparison gives its length, 12, because the text contains zero bytes.
    ASSERT_TRUE(DVDReadAsyncPrio(&f, buf, 32, 0, nullptr, 2));
    EXPECT_EQ(DVDGetCommandBlockStatus(&f.cb), DVD_STATE_END);
    EXPECT_EQ(std::string(buf, 12), std::string("0123456789\0\0", 12));
    // Past the last sector: an error state.
    ASSERT_TRUE(DVDReadAsyncPrio(&f, buf, 33, 0, nullptr, 2));
    EXPECT_EQ(DVDGetCommandBlockStatus(&f.cb), DVD_STATE_FATAL_ERROR);
    ASSERT_TRUE(DVDSeekAsyncPrio(&f, 64, nullptr, 2));
    EXPECT_EQ(DVDGetCommandBlockStatus(&f.cb), DVD_STATE_FATAL_ERROR);
    // A negative offset or a closed file is refused by the call itself. Reading too far is
    // accepted and reported through the status.
    EXPECT_FALSE(DVDReadAsyncPrio(&f, buf, 4, -1, nullptr, 2));
    EXPECT_TRUE(DVDClose(&f));
    EXPECT_FALSE(DVDReadAsyncPrio(&f, buf, 4, 0, nullptr, 2));
    EXPECT_FALSE(DVDFastOpen(DVDConvertPathToEntrynum("levels"), &f));
    EXPECT_FALSE(DVDFastOpen(9999, &f));
}

TEST_F(DVD, InjectedFaultsEndCommandsInTheirState) {
    DVDFileInfo f;
    ASSERT_TRUE(DVDFastOpen(DVDConvertPathToEntrynum("user.vsc"), &f));
    char buf[8];
    // Each command uses up one fault, so the third read succeeds.
    DVDHostFailNextCommands(2, DVD_STATE_RETRY);
    for (int32_t expected : {DVD_STATE_RETRY, DVD_STATE_RETRY, DVD_STATE_END}) {
        ASSERT_TRUE(DVDReadAsyncPrio(&f, buf, 5, 0, nullptr, 2));
        EXPECT_EQ(DVDGetCommandBlockStatus(&f.cb), expected);
    }
    DVDHostSetDriveStatus(DVD_STATE_COVER_OPEN);
    EXPECT_EQ(DVDGetDriveStatus(), DVD_STATE_COVER_OPEN);
    ASSERT_TRUE(DVDSeekAsyncPrio(&f, 0, nullptr, 2));
    EXPECT_EQ(DVDGetCommandBlockStatus(&f.cb), DVD_STATE_COVER_OPEN);
    // Three reads and one seek. Commands that end in a fault are counted like the others, and
    // opening the file is not.
    EXPECT_EQ(DVDHostGetCommandCount(), 4u);
    EXPECT_EQ(DVDHostGetReadCount(), 3u);
    DVDClose(&f);
}

TEST_F(DVD, HeldCommandsStayBusyUntilReleased) {
    DVDFileInfo f;
    ASSERT_TRUE(DVDFastOpen(DVDConvertPathToEntrynum("user.vsc"), &f));
    // Zeroed so that the check of buf[0] shows that a held read has not touched the buffer.
    char buf[8] = {};
    DVDHostHoldCommands(true);
    ASSERT_TRUE(DVDReadAsyncPrio(&f, buf, 5, 0, nullptr, 2));
    EXPECT_EQ(DVDGetCommandBlockStatus(&f.cb), DVD_STATE_BUSY);
    EXPECT_EQ(buf[0], 0);
    DVDHostHoldCommands(false);
    EXPECT_EQ(DVDGetCommandBlockStatus(&f.cb), DVD_STATE_END);
    EXPECT_EQ(std::string(buf, 5), "start");
    DVDClose(&f);
}

std::vector<int32_t> g_Checks;
// Collects results in the order the callbacks arrive, so one comparison covers both values and
// order.
void OnCheck(int32_t result, DVDCommandBlock*) { g_Checks.push_back(result); }

// The expected results are 1 for a normal drive, 0 for the wrong disc, then 1 because an explicit
// result overrides the drive. The pending check is counted as requested, but its callback waits
// until pending is switched off.
TEST_F(DVD, DiscCheckFollowsTheDriveOrItsSetting) {
    g_Checks.clear();
    DVDCommandBlock block;
    EXPECT_TRUE(DVDCheckDiskAsync(&block, OnCheck));
    DVDHostSetDriveStatus(DVD_STATE_WRONG_DISK);
    EXPECT_TRUE(DVDCheckDiskAsync(&block, OnCheck));
    DVDHostSetCheckDiskResult(1);
    EXPECT_TRUE(DVDCheckDiskAsync(&block, OnCheck));
    DVDHostSetCheckDiskPending(true);
    EXPECT_TRUE(DVDCheckDiskAsync(&block, OnCheck));
    EXPECT_EQ(g_Checks.size(), 3u);
    DVDHostSetCheckDiskPending(false);
    EXPECT_EQ(g_Checks, (std::vector<int32_t>{1, 0, 1, 1}));
    EXPECT_EQ(DVDHostGetCheckDiskCount(), 4u);
}

}  // namespace
