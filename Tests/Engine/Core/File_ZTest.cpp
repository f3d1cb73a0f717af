/*
 * Tests the text and binary readers of File_Z over its two sources: a buffer in memory, and an
 * open disc handle. The text tests fill the buffer through Init and check how tokens, lines and
 * numbers are split, cut and consumed. The disc tests go through Open, which loads the whole file
 * into a buffer, or keeps the handle open when FILE_HANDLE is given. The readers advance one
 * shared position, so each call goes on where the last one stopped.
 */
#include "Engine/Core/File_Z.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Engine/Wii/GCGlobals_Z.h"
#include "Platform/DVD/DVDHost.h"
#include "Tests/Support/ProgramState.h"
#include "Tests/Support/TempDisc.h"

namespace {

class File_ZText : public ::testing::Test {
protected:
    void SetUp() override { ResetProgramState(); }
    void Load(const std::string& text) { file.Init(static_cast<s32>(text.size()), text.data()); }
    File_Z file;
};

// At the end of the text the read fails and also empties the output, so no old token is left in
// it.
TEST_F(File_ZText, ReadStringSplitsAtBlanks) {
    Load("ab cd");
    char out[16];
    EXPECT_TRUE(file.ReadString(out));
    EXPECT_STREQ(out, "ab");
    EXPECT_TRUE(file.ReadString(out));
    EXPECT_STREQ(out, "cd");
    EXPECT_FALSE(file.ReadString(out));
    EXPECT_STREQ(out, "");
}

TEST_F(File_ZText, ReadLineSkipsEmptyLinesAndLeadingBlanks) {
    Load("a\r\n\n  b");
    char out[16];
    EXPECT_TRUE(file.ReadLine(out));
    EXPECT_STREQ(out, "a");
    EXPECT_TRUE(file.ReadLine(out));
    EXPECT_STREQ(out, "b");
    EXPECT_FALSE(file.ReadLine(out));
}

// The character that ends a number is left for the next read. Only an upper-case E starts an
// exponent, so "2e3" gives 2 and leaves the e. Leading blanks are skipped and a plus sign is kept.
TEST_F(File_ZText, ReadStringNumberStopsInFrontOfOtherCharacters) {
    struct Case {
        const char* text;
        const char* token;
        char next;
    };
    for (const Case& c : {Case{"-1.5E3x", "-1.5E3", 'x'}, Case{"2e3", "2", 'e'}, Case{"  +7 ", "+7", ' '}}) {
        Load(c.text);
        char out[16];
        EXPECT_TRUE(file.ReadStringNumber(out)) << c.text;
        EXPECT_STREQ(out, c.token);
        EXPECT_EQ(file.ReadChar(), c.next);
    }
}

TEST_F(File_ZText, NumbersConvertAndAnEmptyTokenIsZero) {
    Load("42 -7 65535 2.5 x");
    s32 i = 0;
    u32 u = 1;
    u16 s = 0;
    f32 f = 0;
    EXPECT_TRUE(file.ReadInt(&i));
    EXPECT_EQ(i, 42);
    EXPECT_TRUE(file.ReadInt(&u));
    // A negative number read into an unsigned variable keeps its bits: -7 becomes 4294967289.
    EXPECT_EQ(u, static_cast<u32>(-7));
    EXPECT_TRUE(file.ReadShort(&s));
    EXPECT_EQ(s, 65535);
    EXPECT_TRUE(file.ReadFloat(&f));
    EXPECT_EQ(f, 2.5f);
    // The x is not a number, so the token is empty and the value 0, yet the read returns true. The
    // result does not prove that digits were found.
    EXPECT_TRUE(file.ReadInt(&i));
    EXPECT_EQ(i, 0);
}

// The quotes themselves are dropped, and a quote that is never closed runs to the end of the text.
TEST_F(File_ZText, ReadStringUnderQuoteKeepsBlanksInsideQuotes) {
    Load("\"a b\" c d \"open");
    char out[16];
    EXPECT_TRUE(file.ReadStringUnderQuote(out));
    EXPECT_STREQ(out, "a b");
    EXPECT_TRUE(file.ReadStringUnderQuote(out));
    EXPECT_STREQ(out, "c");
    EXPECT_TRUE(file.ReadStringUnderQuote(out));
    EXPECT_STREQ(out, "d");
    EXPECT_TRUE(file.ReadStringUnderQuote(out));
    EXPECT_STREQ(out, "open");
    EXPECT_FALSE(file.ReadStringUnderQuote(out));
}

TEST_F(File_ZText, LongTokensAreCutButConsumedWholeAndReported) {
    const std::string big(300, '7');
    Load("abcdefgh next\n" + big + " 5\nlong line here\nz");
    ReportCapture report;
    char small[4];
    EXPECT_TRUE(file.ReadString(small));
    // Four characters hold three letters and the terminator. The rest of the long token is
    // skipped, so the following read starts at "next" and not at "defgh".
    EXPECT_STREQ(small, "abc");
    EXPECT_TRUE(file.ReadString(small));
    EXPECT_STREQ(small, "nex");
    s32 v = 0;
    EXPECT_TRUE(file.ReadInt(&v));  // a 300-digit token: cut at 255 digits, no overflow
    EXPECT_TRUE(file.ReadInt(&v));
    EXPECT_EQ(v, 5);
    // After the 5 only the line end is left, and it is returned as an empty line. ReadLine skips
    // empty lines that follow a line it has read, not an empty remainder at the current position.
    EXPECT_TRUE(file.ReadLine(small));  // the rest of the number's line
    EXPECT_STREQ(small, "");
    EXPECT_TRUE(file.ReadLine(small));
    EXPECT_STREQ(small, "lon");
    EXPECT_TRUE(file.ReadLine(small));
    EXPECT_STREQ(small, "z");
    EXPECT_NE(report.Text().find("Text too long"), std::string::npos);
}

// The first read copies "abcd". The second finds only "ef" and puts it over the first two letters,
// which leaves "efcd".
TEST_F(File_ZText, MemoryReadsNeverLeaveTheBuffer) {
    Load("abcdef");
    char out[16];
    std::memset(out, '-', sizeof out);
    EXPECT_TRUE(file.Read(out, 4));
    EXPECT_FALSE(file.Read(out, 10));  // two bytes left: copied, the read fails
    EXPECT_EQ(std::string(out, 4), "efcd");
    EXPECT_TRUE(file.IsEOF());
    EXPECT_FALSE(file.Read(out, 1));
    // The second argument is the origin: 0 for the start, 1 for the current position, 2 for the
    // end. Two back from the end of six bytes is 4, and targets outside the buffer are clamped to
    // 0 or 6.
    EXPECT_EQ(file.SeekTo(-2, 2), 4);
    EXPECT_EQ(file.SeekTo(-100, 1), 0);
    EXPECT_EQ(file.SeekTo(100, 0), 6);
    file.Init(3, "xyz");  // a second Init replaces the buffer
    EXPECT_EQ(file.GetSize(), 3);
    EXPECT_TRUE(file.ReadString(out));
    EXPECT_STREQ(out, "xyz");
}

class File_ZDisc : public ::testing::Test {
protected:
    void SetUp() override {
        ResetProgramState();
        gData.PlatformFlags = PLATFORM_ALL_FROM_DISC;
        disc.Write("disc/Scripts/Start.txt", "hello world");
        disc.Write("disc/Empty.bin", "");
    }
    void TearDown() override { DVDHostResetFaults(); }
    TempDisc disc;
};

// Once the contents are in memory the handle is closed, so IsOpened is false although the open
// succeeded. GetName keeps the name as the caller wrote it.
TEST_F(File_ZDisc, OpenLoadsTheWholeFileIntoAnAlignedBuffer) {
    File_Z file;
    ASSERT_TRUE(file.Open("scripts\\start.txt", FILE_READ));
    EXPECT_FALSE(file.IsOpened());
    EXPECT_EQ(file.GetSize(), 11);
    // Disc reads on the Wii need a destination aligned to 32 bytes.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(file.GetBuffer()) % 32, 0u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(file.GetBuffer()), 11), "hello world");
    EXPECT_STREQ(file.GetName(), "scripts\\start.txt");
}

// An empty file counts as a failed open, so a successful whole-file open comes with at least one
// byte.
TEST_F(File_ZDisc, MissingAndEmptyFilesDoNotOpen) {
    File_Z missing, empty;
    EXPECT_FALSE(missing.Open("nothing.txt", FILE_READ));
    EXPECT_EQ(missing.GetError(), FILE_ERROR_OPEN);
    EXPECT_FALSE(empty.Open("empty.bin", FILE_READ));
    EXPECT_FALSE(empty.IsOpened());
    EXPECT_EQ(empty.GetBuffer(), nullptr);
}

// The failed read leaves no buffer and no open handle, only the error code. The fault lasts for
// one command, so the same object can then open the file normally.
TEST_F(File_ZDisc, ADriveErrorDuringTheWholeReadFailsTheOpen) {
    File_Z file;
    DVDHostFailNextCommands(1, DVD_STATE_COVER_OPEN);
    EXPECT_FALSE(file.Open("scripts/start.txt", FILE_READ));
    EXPECT_EQ(file.GetError(), FILE_ERROR_COVER_OPEN);
    EXPECT_EQ(file.GetBuffer(), nullptr);
    EXPECT_FALSE(file.IsOpened());
    EXPECT_TRUE(file.Open("scripts/start.txt", FILE_READ));
}

// With FILE_HANDLE nothing is loaded, so there is no buffer, and the handle stays open until
// Close.
TEST_F(File_ZDisc, HandleFilesReadThroughTheHandle) {
    File_Z file;
    ASSERT_TRUE(file.Open("scripts/start.txt", FILE_READ | FILE_HANDLE));
    EXPECT_TRUE(file.IsOpened());
    EXPECT_EQ(file.GetBuffer(), nullptr);
    char word[8];
    // Offset 6 is the w of "world" in "hello world".
    file.SetCurPos(6);
    EXPECT_TRUE(file.ReadString(word));
    EXPECT_STREQ(word, "world");
    file.Close();
    EXPECT_FALSE(file.IsOpened());
}

}  // namespace
