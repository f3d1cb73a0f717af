/*
 * Loads length-prefixed text from a read cursor and reads it back by line, including the empty and
 * truncated cases.
 */
#include "Engine/Core/Txt_Z.h"

#include <gtest/gtest.h>

#include <string>

#include "Engine/Core/ReadCursor_Z.h"

namespace {

TEST(Txt_Z, LoadsItsTextIntoAMemoryFile) {
    // The explicit length 15 (4 prefix bytes and 11 of text) keeps the std::string from ending at
    // the first zero byte.
    const std::string data = std::string("\0\0\0\x0bline1\nline2", 15);
    ReadCursor_Z c(data.data(), data.size());
    Txt_Z txt;
    txt.Load(c);
    EXPECT_EQ(c.Offset(), 15u);
    EXPECT_EQ(txt.GetFile().GetSize(), 11);
    char line[32];
    ASSERT_TRUE(txt.GetFile().ReadLine(line, sizeof line));
    EXPECT_STREQ(line, "line1");
}

TEST(Txt_Z, AnEmptyOrShortTextGivesAnEmptyFile) {
    // The literal is split after \x20 because the hex escape would otherwise swallow "abc".
    for (const std::string& data : {std::string("\0\0\0\0", 4), std::string("\0\0\0\x20" "abc", 7)}) {
        ReadCursor_Z c(data.data(), data.size());
        Txt_Z txt;
        txt.Load(c);
        EXPECT_EQ(c.Failed(), data.size() == 7);
        EXPECT_EQ(txt.GetFile().GetSize(), 0);
        char line[32];
        EXPECT_FALSE(txt.GetFile().ReadLine(line, sizeof line));
    }
}

}  // namespace
