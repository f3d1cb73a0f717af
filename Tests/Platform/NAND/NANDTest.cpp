/*
 * Drives the NAND file library on a temporary host directory and checks both the results of the
 * calls and the host files they leave behind. The fixture points the library at a fresh root and
 * initialises it, so a test starts with an empty title. Most tests change files through the
 * library with Put, read them back with Get, and then look beneath it with HostNames, where
 * partial files and status notes show up. Host hooks inject faults, short writes, quotas and power
 * cuts; a power cut followed by NANDInit plays the part of a crash and the next start.
 */
#include "Platform/NAND/NAND.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Platform/NAND/NANDHost.h"
#include "Platform/OS/OSHost.h"
#include "Tests/Support/ProgramState.h"
#include "Tests/Support/TempDir.h"

namespace {

class NANDTest : public ::testing::Test {
protected:
    // The order matters: the reset comes before the root is set, and the root before NANDInit,
    // which answers NAND_RESULT_FATAL_ERROR when there is none.
    void SetUp() override {
        NANDHostReset();
        NANDHostSetRoot(m_Dir.Path());
        ASSERT_EQ(NANDInit(), NAND_RESULT_OK);
    }
    // Runs before the fixture's members are destroyed, so the root is taken away from the library
    // while m_Dir still exists. The power cut comes first to drop handles that a failed assertion
    // may have left open.
    void TearDown() override {
        NANDHostPowerCut();
        NANDHostReset();
        NANDHostSetRoot("");
    }

    // Writes a whole file through the library: create (if needed), open, write, close.
    static int32_t Put(const char* path, const std::string& bytes, uint8_t perm = 0x30) {
        // The result is ignored because NAND_RESULT_EXISTS is normal when a test overwrites a
        // file; if there is no file to write, the open below reports it.
        NANDCreate(path, perm, 0);
        NANDFileInfo f;
        if (int32_t r = NANDOpen(path, &f, NAND_ACCESS_WRITE); r != NAND_RESULT_OK) return r;
        const int32_t w = NANDWrite(&f, bytes.data(), static_cast<uint32_t>(bytes.size()));
        const int32_t c = NANDClose(&f);
        // A failed write outranks the close result, but the handle is closed either way. A short
        // write gives a positive count, so there the result of the close is what tells the caller.
        return w < 0 ? w : c;
    }
    static std::string Get(const char* path) {
        NANDFileInfo f;
        if (NANDOpen(path, &f, NAND_ACCESS_READ) != NAND_RESULT_OK) return "<none>";
        uint32_t len = 0;
        NANDGetLength(&f, &len);
        std::string s(len, '\0');
        const int32_t r = NANDRead(&f, s.data(), len);
        NANDClose(&f);
        return r == static_cast<int32_t>(len) ? s : "<short>";
    }
    // Lists the raw host directory, including the status notes and partial files that NANDReadDir
    // hides. The names are sorted because directory_iterator gives them in no specified order.
    static std::vector<std::string> HostNames(const std::string& dir) {
        std::vector<std::string> v;
        for (const auto& e : std::filesystem::directory_iterator(dir)) v.push_back(e.path().filename().string());
        std::sort(v.begin(), v.end());
        return v;
    }

    TempDir m_Dir;
};

TEST_F(NANDTest, InitNeedsARootAndMakesTheTitleDirectories) {
    char home[NAND_MAX_PATH], current[NAND_MAX_PATH];
    ASSERT_EQ(NANDGetHomeDir(home), NAND_RESULT_OK);
    ASSERT_EQ(NANDGetCurrentDir(current), NAND_RESULT_OK);
    EXPECT_EQ(std::string(current), std::string(home) + "/data");
    EXPECT_TRUE(std::filesystem::is_directory(NANDHostHomePath()));
    EXPECT_TRUE(std::filesystem::is_directory(NANDHostCurrentPath()));
    // The library's paths begin with a slash, so the host path is simply the root followed by the
    // library path.
    EXPECT_EQ(NANDHostCurrentPath(), m_Dir.Path() + current);

    // Without a root the failure reaches further than NANDInit: asking for the home directory and
    // creating a file fail with the same result.
    NANDHostSetRoot("");
    EXPECT_EQ(NANDInit(), NAND_RESULT_FATAL_ERROR);
    EXPECT_EQ(NANDGetHomeDir(home), NAND_RESULT_FATAL_ERROR);
    EXPECT_EQ(NANDCreate("a", 0x30, 0), NAND_RESULT_FATAL_ERROR);
}

TEST_F(NANDTest, NamesAreConfinedToTheTitle) {
    char home[NAND_MAX_PATH];
    NANDGetHomeDir(home);
    const std::string h = home;
    struct Case {
        std::string path;
        int32_t result;
    };
    // A plain name may have up to 12 characters and no separator or control character. An absolute
    // path is accepted only for a file directly in the home directory or in its data directory,
    // and ".." is refused even where the path starts with the home directory.
    const std::vector<Case> cases = {
        {"save1", NAND_RESULT_OK},
        {"abcdefghijkl", NAND_RESULT_OK},  // 12 characters
        {h + "/data/x", NAND_RESULT_OK},
        {h + "/banner.bin", NAND_RESULT_OK},
        {"abcdefghijklm", NAND_RESULT_INVALID},  // 13
        {"", NAND_RESULT_INVALID},
        {".", NAND_RESULT_INVALID},
        {"..", NAND_RESULT_INVALID},
        {"../x", NAND_RESULT_INVALID},
        {"a/b", NAND_RESULT_INVALID},
        {"a\\b", NAND_RESULT_INVALID},
        {"tab\tname", NAND_RESULT_INVALID},
        {"/etc/passwd", NAND_RESULT_INVALID},
        {h + "/../x", NAND_RESULT_INVALID},
        {h + "/data/../../x", NAND_RESULT_INVALID},
        {h, NAND_RESULT_INVALID},  // a directory, not a file
    };
    for (const Case& c : cases) EXPECT_EQ(NANDCreate(c.path.c_str(), 0x30, 0), c.result) << c.path;
    // Nothing was made outside the two directories.
    EXPECT_EQ(HostNames(m_Dir.Path()), std::vector<std::string>{"title"});
    // Seen from the data directory, this is where "../x" would have landed: in the home directory.
    EXPECT_FALSE(std::filesystem::exists(NANDHostCurrentPath() + "/../x"));
    // The first case of the table already created save1, and a created name counts as taken even
    // though nothing was written to it.
    EXPECT_EQ(NANDCreate("save1", 0x30, 0), NAND_RESULT_EXISTS);
}

TEST_F(NANDTest, CreateKeepsThePermissionAndTheHostFileIsTheOwnersOnly) {
    ASSERT_EQ(NANDCreate("save", 0x34, 3), NAND_RESULT_OK);
    NANDStatus st{};
    ASSERT_EQ(NANDGetStatus("save", &st), NAND_RESULT_OK);
    EXPECT_EQ(st.permission, 0x34);
    EXPECT_EQ(st.attribute, 3);
    // The write is needed before the stat below: creation alone puts no host file under the name,
    // only a committed write does.
    ASSERT_EQ(Put("save", "x"), NAND_RESULT_OK);
    struct stat hs;
    ASSERT_EQ(stat((NANDHostCurrentPath() + "/save").c_str(), &hs), 0);
    // The mask drops the file type bits. The host mode stays 0600, although the library's own
    // permission for this file is 0x34.
    EXPECT_EQ(hs.st_mode & 0777, 0600u);
    // A file without owner write refuses writing.
    ASSERT_EQ(NANDCreate("ro", NAND_PERM_OWNER_READ, 0), NAND_RESULT_OK);
    NANDFileInfo f;
    EXPECT_EQ(NANDOpen("ro", &f, NAND_ACCESS_WRITE), NAND_RESULT_ACCESS);
    EXPECT_EQ(NANDGetStatus("none", &st), NAND_RESULT_NOEXISTS);
}

// Written bytes are held aside until NANDClose puts them in place of the old file. Until then
// readers get the old contents, a second writer is turned away, and the directory listing does not
// change.
TEST_F(NANDTest, AWriteReplacesTheFileOnlyWhenClosed) {
    ASSERT_EQ(Put("save", "old contents"), NAND_RESULT_OK);
    NANDFileInfo f;
    ASSERT_EQ(NANDOpen("save", &f, NAND_ACCESS_WRITE), NAND_RESULT_OK);
    EXPECT_EQ(NANDWrite(&f, "new", 3), 3);
    EXPECT_EQ(Get("save"), "old contents");  // still the old file
    NANDFileInfo g;
    // Only a second writer is refused; the Get just above opened the same file for reading while f
    // was still being written.
    EXPECT_EQ(NANDOpen("save", &g, NAND_ACCESS_WRITE), NAND_RESULT_BUSY);
    uint32_t n = 99;
    NANDReadDir("save", nullptr, &n);
    char current[NAND_MAX_PATH];
    NANDGetCurrentDir(current);
    // With a null list the call only counts, and the number of entries comes back in n.
    ASSERT_EQ(NANDReadDir(current, nullptr, &n), NAND_RESULT_OK);
    EXPECT_EQ(n, 1u);  // the replacement in progress is not listed
    ASSERT_EQ(NANDClose(&f), NAND_RESULT_OK);
    EXPECT_EQ(Get("save"), "new");
    EXPECT_EQ(HostNames(NANDHostCurrentPath()).size(), 2u);  // the file and its permission note
    EXPECT_EQ(NANDClose(&f), NAND_RESULT_INVALID);           // closed handles are refused
    EXPECT_EQ(NANDWrite(&f, "x", 1), NAND_RESULT_INVALID);
}

// Reading and writing share one position. The read takes "abc" and leaves it at 3, so "XY"
// replaces "de" and the final "f" survives: "abcXYf".
TEST_F(NANDTest, ReadAndWriteKeepsTheContentsToChange) {
    ASSERT_EQ(Put("save", "abcdef"), NAND_RESULT_OK);
    NANDFileInfo f;
    ASSERT_EQ(NANDOpen("save", &f, NAND_ACCESS_RW), NAND_RESULT_OK);
    char buf[3];
    EXPECT_EQ(NANDRead(&f, buf, 3), 3);
    EXPECT_EQ(NANDWrite(&f, "XY", 2), 2);
    ASSERT_EQ(NANDClose(&f), NAND_RESULT_OK);
    EXPECT_EQ(Get("save"), "abcXYf");
}

TEST_F(NANDTest, AFailedOrShortWriteLeavesThePreviousFile) {
    ASSERT_EQ(Put("save", "previous"), NAND_RESULT_OK);
    // The fault hits one write only. Put still opens and closes the file, and returns the write's
    // error because it is negative.
    NANDHostFailNext(NANDHostOp::Write, 1, NAND_RESULT_ECC_CRIT);
    EXPECT_EQ(Put("save", "replacement"), NAND_RESULT_ECC_CRIT);
    EXPECT_EQ(Get("save"), "previous");

    // The next write takes 4 of the 11 bytes and answers 4, which is no error code. The close is
    // what refuses to commit the incomplete file.
    NANDHostShortWrite(4);
    NANDFileInfo f;
    ASSERT_EQ(NANDOpen("save", &f, NAND_ACCESS_WRITE), NAND_RESULT_OK);
    EXPECT_EQ(NANDWrite(&f, "replacement", 11), 4);
    EXPECT_EQ(NANDClose(&f), NAND_RESULT_ECC_CRIT);
    EXPECT_EQ(Get("save"), "previous");
    EXPECT_EQ(HostNames(NANDHostCurrentPath()).size(), 2u);  // no partial file stays
}

// The host directory goes from three files (the save, its status note and the partial file) to
// two, because NANDInit clears the partial file of the interrupted write.
TEST_F(NANDTest, APowerCutLeavesTheOldFileAndTheNextInitClearsTheRest) {
    ASSERT_EQ(Put("save", "previous"), NAND_RESULT_OK);
    NANDFileInfo f;
    ASSERT_EQ(NANDOpen("save", &f, NAND_ACCESS_WRITE), NAND_RESULT_OK);
    ASSERT_EQ(NANDWrite(&f, "half", 4), 4);
    NANDHostPowerCut();
    EXPECT_EQ(HostNames(NANDHostCurrentPath()).size(), 3u);  // the partial file is left behind
    ASSERT_EQ(NANDInit(), NAND_RESULT_OK);
    EXPECT_EQ(HostNames(NANDHostCurrentPath()).size(), 2u);
    EXPECT_EQ(Get("save"), "previous");
    // The handle dates from before the cut, so closing it must not commit "half" over the old
    // save.
    EXPECT_EQ(NANDClose(&f), NAND_RESULT_INVALID);
    EXPECT_EQ(NANDHostOpenCount(), 0u);
}

TEST_F(NANDTest, InjectedFaultsAnswerTheirResultForTheirCount) {
    ASSERT_EQ(Put("save", "data"), NAND_RESULT_OK);
    // The count says how many calls fail: two opens answer NAND_RESULT_BUSY, and the third goes
    // through.
    NANDHostFailNext(NANDHostOp::Open, 2, NAND_RESULT_BUSY);
    NANDFileInfo f;
    EXPECT_EQ(NANDOpen("save", &f, NAND_ACCESS_READ), NAND_RESULT_BUSY);
    EXPECT_EQ(NANDOpen("save", &f, NAND_ACCESS_READ), NAND_RESULT_BUSY);
    ASSERT_EQ(NANDOpen("save", &f, NAND_ACCESS_READ), NAND_RESULT_OK);
    NANDHostFailNext(NANDHostOp::Read, 1, NAND_RESULT_ECC_CRIT);
    char buf[8];
    // The failed read does not move the position, which is why the next one still gets all 4 bytes
    // of "data".
    EXPECT_EQ(NANDRead(&f, buf, 4), NAND_RESULT_ECC_CRIT);
    EXPECT_EQ(NANDRead(&f, buf, 8), 4);  // short at the end of the file
    NANDClose(&f);
    NANDHostFailNext(NANDHostOp::Delete, 1, NAND_RESULT_UNKNOWN);
    // A failed delete leaves the file in place, so the second attempt succeeds and only the third
    // finds nothing.
    EXPECT_EQ(NANDDelete("save"), NAND_RESULT_UNKNOWN);
    EXPECT_EQ(NANDDelete("save"), NAND_RESULT_OK);
    EXPECT_EQ(NANDDelete("save"), NAND_RESULT_NOEXISTS);
    // Deleting a file takes its status note along, so the host directory ends up empty.
    EXPECT_EQ(HostNames(NANDHostCurrentPath()).size(), 0u);
}

TEST_F(NANDTest, CheckAnswersFromTheQuotas) {
    NANDHostQuotas q;
    q.titleBlocks = 10;
    q.titleFiles = 4;  // the two directories and two files
    q.systemBlocks = 6;
    q.systemFiles = 1;
    NANDHostSetQuotas(q);
    // A block holds 16384 bytes, so one byte more makes the file take 2 blocks.
    ASSERT_EQ(Put("a", std::string(16385, 'a')), NAND_RESULT_OK);  // 2 blocks, 1 file
    struct Case {
        uint32_t blocks, files, answer;
    };
    // File "a" leaves the title 10 - 2 = 8 blocks and 4 - 3 = 1 file, while the system figures
    // stay at 6 and 1. So 7 and 8 blocks exceed only the system's room, 9 exceeds both, and 2
    // files exceed both file counts.
    const Case cases[] = {
        {0, 0, 0},
        {6, 1, 0},
        {7, 1, NAND_CHECK_SYS_NOSPACE},
        {8, 1, NAND_CHECK_SYS_NOSPACE},
        {9, 1, NAND_CHECK_SYS_NOSPACE | NAND_CHECK_HOME_NOSPACE},
        {1, 2, NAND_CHECK_SYS_NOFILE | NAND_CHECK_HOME_NOFILE},
    };
    for (const Case& c : cases) {
        // The start value is none of the expected answers, so a call that left it alone would fail
        // even the case that expects 0.
        uint32_t answer = 0xFF;
        ASSERT_EQ(NANDCheck(c.blocks, c.files, &answer), NAND_RESULT_OK);
        EXPECT_EQ(answer, c.answer) << c.blocks << " " << c.files;
    }
    uint32_t bytes = 0, files = 0;
    ASSERT_EQ(NANDFreeBlocks(&bytes, &files), NAND_RESULT_OK);
    // The smaller room counts: the title has 8 blocks left but the system only 6.
    EXPECT_EQ(bytes, 6u * NAND_FS_BLOCK);
    EXPECT_EQ(files, 1u);
    // Writing past the title's blocks fails and keeps the old file.
    q.systemBlocks = 100;
    NANDHostSetQuotas(q);
    // This takes 11 blocks against the title's 10; the system quota was raised so that it cannot
    // be the one that refuses.
    EXPECT_EQ(Put("a", std::string(10 * 16384 + 1, 'b')), NAND_RESULT_MAXBLOCKS);
    EXPECT_EQ(Get("a").size(), 16385u);
    // With the two directories and "a", this is the title's fourth and last file, so "c" is one
    // too many.
    ASSERT_EQ(NANDCreate("b", 0x30, 0), NAND_RESULT_OK);
    EXPECT_EQ(NANDCreate("c", 0x30, 0), NAND_RESULT_MAXFILES);
}

TEST_F(NANDTest, ReadDirListsNamesInOrderWithinTheGivenRoom) {
    for (const char* n : {"b", "a", "c"}) ASSERT_EQ(Put(n, n), NAND_RESULT_OK);
    // Put there behind the library's back; its name is too long for a NAND name, so the count
    // below stays at 3.
    std::ofstream(NANDHostCurrentPath() + "/host-junk-longer-than-a-name") << "x";
    char current[NAND_MAX_PATH];
    NANDGetCurrentDir(current);
    uint32_t n = 0;
    ASSERT_EQ(NANDReadDir(current, nullptr, &n), NAND_RESULT_OK);
    EXPECT_EQ(n, 3u);
    // Room for two names of 12 characters with their terminators, plus one byte. The fill of '#'
    // shows how far the call wrote.
    char list[2 * 13 + 1];
    std::memset(list, '#', sizeof list);
    // On the way in, n is the room counted in names; on the way out, it is the number of names
    // written.
    n = 2;
    ASSERT_EQ(NANDReadDir(current, list, &n), NAND_RESULT_OK);
    EXPECT_EQ(n, 2u);
    // Names are packed one after another, each with its terminator, not in slots of 13 bytes. The
    // explicit length keeps the zero bytes in the comparison, and the '#' after them shows that
    // "c" was not started.
    EXPECT_EQ(std::string(list, 4), std::string("a\0b\0", 4));
    EXPECT_EQ(list[4], '#');
    char home[NAND_MAX_PATH];
    NANDGetHomeDir(home);
    uint8_t type = 0;
    ASSERT_EQ(NANDGetType(current, &type), NAND_RESULT_OK);
    EXPECT_EQ(type, NAND_TYPE_DIR);
    ASSERT_EQ(NANDGetType((std::string(current) + "/a").c_str(), &type), NAND_RESULT_OK);
    EXPECT_EQ(type, NAND_TYPE_FILE);
    EXPECT_EQ(NANDGetType("zz", &type), NAND_RESULT_NOEXISTS);
    n = 0;
    ASSERT_EQ(NANDReadDir(home, nullptr, &n), NAND_RESULT_OK);
    EXPECT_EQ(n, 1u);  // the current directory
}

TEST_F(NANDTest, InitBannerWritesTheHeaderBigEndian) {
    static NANDBanner b;
    // The fill makes bytes that NANDInitBanner leaves alone visible, such as the last one, checked
    // below.
    std::memset(&b, 0xAA, sizeof b);
    const uint16_t title[] = {'T', 0x30BF, 0};
    const uint16_t comment[] = {' ', 0};
    NANDInitBanner(&b, 0x01020304, title, comment);
    const uint8_t* p = reinterpret_cast<const uint8_t*>(&b);
    EXPECT_EQ(std::vector<uint8_t>(p, p + 8), (std::vector<uint8_t>{'W', 'I', 'B', 'N', 1, 2, 3, 4}));
    // The title starts at byte 32 and the comment at byte 96, as 16-bit units with the high byte
    // first: 'T' becomes 00 54 and 0x30BF becomes 30 BF.
    EXPECT_EQ(p[32], 0);
    EXPECT_EQ(p[33], 'T');
    EXPECT_EQ(p[34], 0x30);
    EXPECT_EQ(p[35], 0xBF);
    EXPECT_EQ(p[36], 0);
    EXPECT_EQ(p[96], 0);
    EXPECT_EQ(p[97], ' ');
    EXPECT_EQ(p[NAND_BANNER_SIZE - 1], 0);
    // Each icon has two bits, so eight icons fill bytes 8 and 9. Speed 1 everywhere gives 01 01 01
    // 01, or 0x55, in both.
    for (uint32_t i = 0; i < 8; ++i) NANDSetIconSpeed(&b, i, 1);
    EXPECT_EQ(p[8], 0x55);
    EXPECT_EQ(p[9], 0x55);
    // Icon 7 owns the top two bits of byte 8: 11 01 01 01 is 0xD5.
    NANDSetIconSpeed(&b, 7, 3);
    EXPECT_EQ(p[8], 0xD5);
}

}  // namespace

namespace {

// Writes a host file past the library, to plant damaged or old notes. The stream is a temporary
// that closes at the end of the statement, so the bytes are in place before the next library call.
void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Counts the occurrences of a text, so that a report made twice fails a test just as a missing one
// does.
size_t CountOf(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// A damaged status note beside a save is said once and rebuilt with the default permissions; the
// save itself reads and writes again, untouched.
TEST_F(NANDTest, ADamagedStatusFileIsReportedOnceAndRebuilt) {
    // Two zero bytes, random bytes, a permission beyond the library's bits, a wrong check, empty.
    const std::string cases[] = {std::string(2, '\0'), std::string("\x9c\xf1\x07\x55\x18", 5),
                                 std::string("\xff\x30", 2), std::string("\x30\x00\x00", 3), std::string()};
    for (const std::string& damage : cases) {
        SCOPED_TRACE(damage.size());
        // Each round needs a new save with an intact note, since the round before ended by
        // deleting both.
        ASSERT_EQ(Put("save.dat", "the save"), NAND_RESULT_OK);
        WriteBytes(NANDHostCurrentPath() + "/save.dat.~nand-status", damage);
        // Starts after the damage is done and lasts for one round, so the count below covers this
        // case alone.
        ReportCapture capture;
        NANDStatus st{};
        // This first look at the note finds the damage, reports it and rebuilds it. The reads and
        // the write that follow must add no second report.
        ASSERT_EQ(NANDGetStatus("save.dat", &st), NAND_RESULT_OK);
        EXPECT_EQ(st.permission, NAND_PERM_OWNER_READ | NAND_PERM_OWNER_WRITE);
        EXPECT_EQ(Get("save.dat"), "the save");
        EXPECT_EQ(Put("save.dat", "a new save"), NAND_RESULT_OK);
        EXPECT_EQ(Get("save.dat"), "a new save");
        EXPECT_EQ(CountOf(capture.Text(), "NAND: the status of save.dat does not parse: rebuilt with the default permissions\n"),
                  1u)
            << capture.Text();
        ASSERT_EQ(NANDDelete("save.dat"), NAND_RESULT_OK);
    }
    // A note written before the check byte existed is still read.
    ASSERT_EQ(Put("old", "x", 0x34), NAND_RESULT_OK);
    // The two bytes are the permission and the attribute. Put created the file with attribute 0,
    // so reading 2 back proves that this note was used and not replaced.
    WriteBytes(NANDHostCurrentPath() + "/old.~nand-status", std::string("\x34\x02", 2));
    NANDStatus st{};
    ReportCapture capture;
    ASSERT_EQ(NANDGetStatus("old", &st), NAND_RESULT_OK);
    EXPECT_EQ(st.permission, 0x34);
    EXPECT_EQ(st.attribute, 2);
    EXPECT_TRUE(capture.Text().empty()) << capture.Text();
}

// A file created and never written keeps no empty file under its name: a cut before the first
// commit leaves nothing, and a created file reads as empty and is listed until then.
TEST_F(NANDTest, ACreatedFileTakesItsNameOnlyWhenAWriteCommits) {
    // Until a write commits, the file exists for the library only: it has a type, an empty content
    // and a place in the listing, but no host file under its name.
    ASSERT_EQ(NANDCreate("save.dat", 0x30, 0), NAND_RESULT_OK);
    EXPECT_FALSE(std::filesystem::exists(NANDHostCurrentPath() + "/save.dat"));
    EXPECT_EQ(NANDCreate("save.dat", 0x30, 0), NAND_RESULT_EXISTS);
    uint8_t type = 0;
    EXPECT_EQ(NANDGetType("save.dat", &type), NAND_RESULT_OK);
    EXPECT_EQ(type, NAND_TYPE_FILE);
    EXPECT_EQ(Get("save.dat"), "");
    uint32_t count = 0;
    char current[NAND_MAX_PATH];
    ASSERT_EQ(NANDGetCurrentDir(current), NAND_RESULT_OK);
    ASSERT_EQ(NANDReadDir(current, nullptr, &count), NAND_RESULT_OK);
    EXPECT_EQ(count, 1u);
    // Killed right after the creation: the next start finds no file at all.
    NANDHostPowerCut();
    ASSERT_EQ(NANDInit(), NAND_RESULT_OK);
    EXPECT_EQ(NANDGetType("save.dat", &type), NAND_RESULT_NOEXISTS);
    EXPECT_TRUE(HostNames(NANDHostCurrentPath()).empty());
    // Created, written and closed: the file is in place under its own name, nothing else is left.
    ASSERT_EQ(Put("save.dat", "first save"), NAND_RESULT_OK);
    EXPECT_EQ(HostNames(NANDHostCurrentPath()), (std::vector<std::string>{"save.dat", "save.dat.~nand-status"}));
    NANDHostPowerCut();
    ASSERT_EQ(NANDInit(), NAND_RESULT_OK);
    EXPECT_EQ(Get("save.dat"), "first save");
    // A created file deleted before any write leaves nothing either.
    ASSERT_EQ(NANDCreate("other", 0x30, 0), NAND_RESULT_OK);
    ASSERT_EQ(NANDDelete("other"), NAND_RESULT_OK);
    // The two files are save.dat and its status note, so "other" left neither a file nor a note.
    EXPECT_EQ(HostNames(NANDHostCurrentPath()).size(), 2u);
}

TEST_F(NANDTest, ARootThatIsAFileOrCannotBeMadeIsRefusedWithItsReason) {
    const std::string file = m_Dir.Path() + "/plain";
    WriteBytes(file, "x");
    struct Case {
        std::string root;
        const char* reason;
    };
    // The second root fails because its parent is a regular file, below which no directory can be
    // made.
    for (const Case& c : {Case{file, "is not a directory"}, Case{file + "/below", "cannot be created"},
                          Case{"", "is not given"}}) {
        NANDHostSetRoot(c.root);
        std::string error;
        EXPECT_FALSE(NANDHostPrepareRoot(error)) << c.root;
        // With position 0, rfind can match only at the start, so the message must begin with the
        // reason.
        EXPECT_EQ(error.rfind(c.reason, 0), 0u) << error;
    }
    // This root does not exist yet: preparing it makes the root and the title's directories below
    // it, without a call to NANDInit.
    NANDHostSetRoot(m_Dir.Path() + "/fresh");
    std::string error;
    EXPECT_TRUE(NANDHostPrepareRoot(error)) << error;
    EXPECT_TRUE(std::filesystem::is_directory(m_Dir.Path() + "/fresh/title/00010000/54414d42/data"));
}

}  // namespace
