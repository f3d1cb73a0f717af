// User-define texts: the conversion into lines, the line walk and the record.
#include "Engine/Scene/UserDefine_Z.h"

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Core/ReadCursor_Z.h"
#include "Tests/Support/ByteWriter.h"

namespace {

// Collects the lines by walking the text with one shared length variable. A line is a pointer and
// a length, so each copy takes n characters; the walk ends on null, with n back at 0.
std::vector<std::string> Lines(UserDefine_Z& u) {
    std::vector<std::string> out;
    u32 n = 0;
    for (const char* l = u.GetFirstCommand(n); l; l = u.GetNextCommand(n)) out.emplace_back(l, n);
    EXPECT_EQ(n, 0u);
    return out;
}

// Writes the stated length and then the bytes of the text with no zero added, so a test can state
// a length that disagrees with the text. Returns whether the cursor is still good after the load.
bool LoadText(UserDefine_Z& u, const std::string& text, u32 stated, size_t* offset = nullptr) {
    ByteWriter w;
    w.U32(stated);
    for (char ch : text) w.U8(static_cast<uint8_t>(ch));
    ReadCursor_Z c(w.Data(), w.Size());
    u.Load(c);
    if (offset) *offset = c.Offset();
    return !c.Failed();
}

TEST(UserDefine_Z, TextsBecomeLines) {
    struct Case {
        const char* raw;
        std::vector<std::string> lines;
    } cases[] = {
        {"[A 1;B 2]", {"A 1", "B 2"}},
        {"A;;B", {"A", "B"}},
        {"A\nB", {"A", "B"}},
        {"A\r\nB", {"A\r", "B"}},       // a return before a line feed stays on its line
        {"A ;  B", {"A ", "B"}},         // spaces at a line's start are skipped, at its end kept
        {"[]", {}},
        {"X", {"X"}},
    };
    for (const Case& c : cases) {
        UserDefine_Z u;
        ASSERT_TRUE(LoadText(u, c.raw, static_cast<u32>(std::strlen(c.raw)))) << c.raw;
        EXPECT_EQ(Lines(u), c.lines) << c.raw;
    }
}

TEST(UserDefine_Z, TheConvertedBufferOfTheExample) {
    UserDefine_Z u;
    ASSERT_TRUE(LoadText(u, "[A 1;B 2]", 9));
    // Dropping the brackets leaves 7 of the 9 characters, and the semicolon becomes a line feed
    // and a return: 7 - 1 + 2 = 8.
    EXPECT_EQ(u.GetCmd().GetLength(), 8);
    EXPECT_EQ(std::string(u.GetCmd().GetText(), 8), std::string("A 1\n\rB 2"));
    u32 n = 99;
    const char* line = u.GetFirstCommand(n);
    EXPECT_EQ(std::string(line, n), "A 1");
    line = u.GetNextCommand(n);
    EXPECT_EQ(std::string(line, n), "B 2");
    EXPECT_EQ(u.GetNextCommand(n), nullptr);
    EXPECT_EQ(n, 0u);
}

TEST(UserDefine_Z, ALengthOfZeroGivesNoLine) {
    UserDefine_Z u;
    ASSERT_TRUE(LoadText(u, "A;B", 3));
    ASSERT_TRUE(LoadText(u, "", 0));  // the previous text is freed
    u32 n = 5;
    EXPECT_EQ(u.GetFirstCommand(n), nullptr);
    EXPECT_EQ(n, 0u);
}

TEST(UserDefine_Z, AZeroTerminatedTextEndsAtItsZeroAndTheCursorJustPast) {
    UserDefine_Z u;
    size_t offset = 0;
    // The explicit size keeps the bytes after the embedded zero in the string. The load must stop
    // before them, after the length word and the four bytes of A;B and its zero.
    ASSERT_TRUE(LoadText(u, std::string("A;B\0tail", 8), 0xFFFFFFFFu, &offset));
    EXPECT_EQ(offset, 4u + 4u);
    EXPECT_EQ(Lines(u), (std::vector<std::string>{"A", "B"}));
}

TEST(UserDefine_Z, BrokenTextsFailTheCursorAndLeaveNoText) {
    UserDefine_Z u;
    EXPECT_FALSE(LoadText(u, "A;B", 0xFFFFFFFFu));  // no zero inside the block
    u32 n = 0;
    EXPECT_EQ(u.GetFirstCommand(n), nullptr);
    // States 10 bytes where only 3 follow, on the same object that failed above.
    EXPECT_FALSE(LoadText(u, "A;B", 10));  // a length past the block
    EXPECT_EQ(u.GetFirstCommand(n), nullptr);
}

}  // namespace
