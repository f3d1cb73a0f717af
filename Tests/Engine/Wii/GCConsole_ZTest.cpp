// The platform console and the console's messages: silence, the in-game buffer, trimming, the
// debug output before the console exists, the folders.
#include "Engine/Wii/GCConsole_Z.h"

#include <gtest/gtest.h>

#include <string>

#include "Engine/Wii/GCGlobals_Z.h"
#include "Tests/Support/ProgramState.h"

namespace {

// The static Console_Z entries find their console through gData.Cons, so SetUp stores it there
// before Init. TearDown clears the global before deleting, which leaves no pointer to a freed
// console.
class GCConsoleTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetProgramState();
        cons = new GCConsole_Z;
        gData.Cons = cons;
        cons->Init();
    }
    void TearDown() override {
        gData.Cons = nullptr;
        delete cons;
    }
    std::string Buffer() const { return cons->GetMessageBuffer(); }
    GCConsole_Z* cons = nullptr;
};

TEST_F(GCConsoleTest, SilenceFlagMutesEveryEntry) {
    // 0x800 alone would keep text in the buffer, so an empty buffer here proves that 0x40 wins.
    // The same flag also mutes the debug output used when there is no console.
    gData.DebugFlags = 0x40 | 0x800;
    ReportCapture report;
    Console_Z::PrintErrorString(0, "error %d", 1);
    Console_Z::PopErrorString(0, "pop %d", 2);
    cons->MessageStatus(0, "status");
    Console_Z::PrintBoxString("Title", "box");
    EXPECT_EQ(Buffer(), "");
    gData.Cons = nullptr;
    Console_Z::PrintErrorString(0, "no console");
    EXPECT_EQ(report.Text(), "");
}

TEST_F(GCConsoleTest, InGameConsoleKeepsLinesOtherwiseEmptiedAfterEach) {
    gData.DebugFlags = 0x800;
    Console_Z::PrintErrorString(0, "one %d", 1);
    Console_Z::PopErrorString(0, "two");
    Console_Z::PrintErrorString(0, "%s", "three");
    EXPECT_EQ(Buffer(), "one 1\r\ntwo\r\nthree\r\n");
    EXPECT_EQ(cons->GetNbLine(), 0);  // the platform console drops each record when it saves the line

    // Without 0x800 the buffer is emptied after a message, and that also removes the three lines
    // kept so far.
    gData.DebugFlags = 0;
    Console_Z::PrintErrorString(0, "four");
    EXPECT_EQ(Buffer(), "");
    Console_Z::PrintErrorString(0, "five");
    EXPECT_EQ(Buffer(), "");
}

TEST_F(GCConsoleTest, OverlongMessageIsCutAt1023Characters) {
    gData.DebugFlags = 0x800;
    const std::string text(2000, 'z');
    Console_Z::PrintErrorString(0, "%s", text.c_str());
    // The cut applies to the formatted text and the line end is added afterwards, so the buffer
    // holds 1023 + 2 = 1025 characters.
    const std::string expected = std::string(1023, 'z').append("\r\n");
    EXPECT_EQ(Buffer(), expected);
}

TEST_F(GCConsoleTest, BeforeTheConsoleExistsErrorsGoToTheDebugOutput) {
    // Only the global is cleared; the fixture's own pointer still lets TearDown delete the
    // console.
    gData.Cons = nullptr;
    ReportCapture report;
    Console_Z::PrintErrorString(0, "missing %s", "file");
    Console_Z::PopErrorString(0, "not shown");
    EXPECT_EQ(report.Text(), "missing file\r\n");
}

TEST_F(GCConsoleTest, BoxStringWritesTitleAndText) {
    gData.DebugFlags = 0x800;
    ReportCapture report;
    Console_Z::PrintBoxString("Fatal error", "class %s", "Renderer_Z");
    // The box goes to the debug output even though a console exists and 0x800 is set, and it
    // leaves the message buffer alone.
    EXPECT_EQ(report.Text(), "Fatal error\r\nclass Renderer_Z\r\n");
    EXPECT_EQ(Buffer(), "");
}

TEST_F(GCConsoleTest, FoldersAndStartFlag) {
    EXPECT_EQ(cons->GetFolderMask(), 2u);
    EXPECT_TRUE(cons->InitConsole());
    EXPECT_EQ(cons->GetFolderMask(), 1u);
    EXPECT_EQ(cons->IsFlagEnable(CONSOLE_STARTED), CONSOLE_STARTED);
    ASSERT_EQ(cons->GetNbFolder(), 4);
    EXPECT_STREQ(cons->GetFolder(0).Name, "System Infos");
    EXPECT_STREQ(cons->GetFolder(1).Name, "Message");
    EXPECT_STREQ(cons->GetFolder(2).Name, "Script");
    EXPECT_STREQ(cons->GetFolder(3).Name, "");
    EXPECT_EQ(cons->GetFolder(3).Draw, nullptr);
    EXPECT_NE(cons->GetPopupMenu(), nullptr);
    // 0xF also turns on the fourth folder, whose Draw is null, so Update has to get past a folder
    // without a function.
    cons->EnableFolder(0xF);
    cons->Update(0.02f);  // every draw function runs and draws nothing
    cons->DisableFolder(0x6);
    // Disabling clears only the given bits: 0xF without 0x6 leaves 9.
    EXPECT_EQ(cons->GetFolderMask(), 9u);
}

// The generic console keeps its lines and records; this is where trimming shows.
TEST(Console_ZMessages, TrimmingKeepsRoomForTheNextLine) {
    ResetProgramState();
    Console_Z cons;
    gData.Cons = &cons;
    cons.Init();
    const std::string line(98, 'a');  // 100 characters with its "\r\n"
    for (int i = 0; i < 245; ++i) Console_Z::PrintErrorString(0, "%s", line.c_str());
    ASSERT_EQ(std::string(cons.GetMessageBuffer()).size(), 24500u);
    EXPECT_EQ(cons.GetNbLine(), 245);

    const std::string next(100, 'b');
    // AddString only makes room here; the text itself is not appended. 24500 + 100 + 4 = 24604
    // exceeds 24576, while dropping one 100-character line gives 24504, which fits.
    cons.AddString(next.c_str());
    const size_t len = std::string(cons.GetMessageBuffer()).size();
    EXPECT_LE(len + 100 + 4, 24576u);
    EXPECT_EQ(len, 24400u);  // the first line goes
    EXPECT_EQ(cons.GetNbLine(), 244);
    // The remaining text moves to the front of the buffer, so the line records must be moved with
    // it. Length leaves out the "\r\n".
    EXPECT_EQ(cons.GetLine(0).Start, cons.GetMessageBuffer());
    EXPECT_EQ(cons.GetLine(0).Length, 98);

    Console_Z::PrintErrorString(0, "%s", next.c_str());
    const std::string after = cons.GetMessageBuffer();
    EXPECT_LE(after.size(), 24576u - 1);
    EXPECT_EQ(after.substr(after.size() - 102), next + "\r\n");
    const ConsoleLine& last = cons.GetLine(cons.GetNbLine() - 1);
    // A line is not terminated at its Length, since "\r\n" follows it, so the string is built from
    // pointer and length.
    EXPECT_EQ(std::string(last.Start, last.Length), next);
    // The console is a local object, so the global must be cleared before it goes out of scope.
    gData.Cons = nullptr;
}

TEST(Console_ZMessages, SingleLineLongerThanTheRoomIsTrimmedWithinTheBuffer) {
    ResetProgramState();
    Console_Z cons;
    gData.Cons = &cons;
    cons.Init();
    Console_Z::PrintErrorString(0, "kept?");
    const std::string huge(30000, 'h');
    // Even an empty buffer could not hold 30000 characters, so trimming has to end once no line is
    // left instead of waiting for enough room.
    cons.AddString(huge.c_str());  // more than the whole buffer: everything goes, nothing overruns
    EXPECT_STREQ(cons.GetMessageBuffer(), "");
    EXPECT_EQ(cons.GetNbLine(), 0);
    // The emptied console must still accept messages, with the next line starting at the front of
    // the buffer.
    Console_Z::PrintErrorString(0, "after");
    EXPECT_STREQ(cons.GetMessageBuffer(), "after\r\n");
    gData.Cons = nullptr;
}

} // namespace
