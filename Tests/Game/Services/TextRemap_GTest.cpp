// The text remaps: tokens replaced in order by icon characters or texts, within the text's room.
#include "Game/Services/TextRemap_G.h"

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Runtime/Language_Z.h"
#include "Tests/Support/AssertCapture.h"

namespace {

// Drops the bool that MakeRemapTextInfo returns; the refused token is tested by calling that
// function directly.
RemapTextInfo Remap(const char* token, const char* value) {
    RemapTextInfo r;
    MakeRemapTextInfo(token, value, r);
    return r;
}

// A capacity of 0 gives a buffer of just the text and its terminator, while the 0 itself is still
// passed on. A positive capacity must be at least text.size() + 1, because the copy below does not
// check it.
std::string Apply(const std::vector<RemapTextInfo>& remaps, const std::string& text, int capacity, bool* fitted = nullptr) {
    std::vector<char> buffer(static_cast<size_t>(capacity > 0 ? capacity : static_cast<int>(text.size()) + 1), '#');
    std::memcpy(buffer.data(), text.c_str(), text.size() + 1);
    const bool ok = RemapTextTokens(remaps.data(), static_cast<s32>(remaps.size()), buffer.data(), capacity);
    if (fitted) *fitted = ok;
    return buffer.data();
}

TEST(TextRemapInfo, TokenIconAndTextId) {
    // An icon name gives its icon and text -1. A number above 0 gives that text and icon 255. The
    // rest, "0" and the empty word included, give 255 and -1.
    const struct {
        const char* value;
        u8 icon;
        s32 text;
    } cases[] = {{"CROSS", 1, -1}, {"EMPTY", 0, -1}, {"START", 19, -1}, {"12", 255, 12}, {"1", 255, 1},
                 {"0", 255, -1},   {"-4", 255, -1},  {"junk", 255, -1}, {"", 255, -1}};
    for (const auto& c : cases) {
        const RemapTextInfo r = Remap("STR_A", c.value);
        EXPECT_EQ(r.IconId, c.icon) << c.value;
        EXPECT_EQ(r.TextId, c.text) << c.value;
        EXPECT_STREQ(r.Token, "STR_A");
    }
    AssertCapture capture;
    RemapTextInfo r;
    // The token has 30 characters and 23 are kept, which with the terminator makes 24 of the
    // record's 32 bytes.
    EXPECT_FALSE(MakeRemapTextInfo("STR_ABCDEFGHIJKLMNOPQRSTUVWXYZ", "CROSS", r));
    EXPECT_STREQ(r.Token, "STR_ABCDEFGHIJKLMNOPQRS");
    EXPECT_EQ(capture.records.size(), 1u);
    EXPECT_EQ(sizeof(RemapTextInfo), 32u);
}

TEST(TextRemap, EveryOccurrenceInListOrder) {
    const std::vector<RemapTextInfo> remaps = {Remap("STR_A", "CROSS"), Remap("STR_B", "EMPTY"), Remap("STR_C", "junk")};
    const std::string cross(1, '\x01'), icon255(1, '\xff');
    EXPECT_EQ(Apply(remaps, "STR_A x STR_A y STR_A", 64), cross + " x " + cross + " y " + cross);
    EXPECT_EQ(Apply(remaps, "[STR_B]", 0), "[]");
    // "junk" names neither icon nor text, yet its token is still replaced, by the character 255.
    EXPECT_EQ(Apply(remaps, "STR_C!", 0), icon255 + "!");
    EXPECT_EQ(Apply(remaps, "no token", 0), "no token");
    // A later remap sees what an earlier one brought in.
    const std::vector<RemapTextInfo> chained = {Remap("STR_X", "CIRCLE"), Remap("\x02Y", "SQUARE")};
    // STR_XY first becomes \x02Y, which is the second remap's token, and so ends as \x03. In the
    // reverse order the Y would be left over.
    EXPECT_EQ(Apply(chained, "STR_XY", 16), std::string(1, '\x03'));
}

TEST(TextRemap, TextIdsHoldingTheirTokenEndAndOverCapacityIsRefused) {
    Language_Z::ResetForTests();
    Language_Z::LangLoaded = 0;
    // Text 5 contains its own token, so a search restarted from the beginning would keep expanding
    // it.
    char t5[] = "(STR_T in it)";
    AddString(5, t5);
    char t6[] = "a much longer replacement text";
    AddString(6, t6);
    ASSERT_STREQ(TT(5), "(STR_T in it)");
    const std::vector<RemapTextInfo> self = {Remap("STR_T", "5")};
    // The search goes on after each inserted text: one replacement per occurrence.
    EXPECT_EQ(Apply(self, "STR_T STR_T", 64), "(STR_T in it) (STR_T in it)");
    // 11 bytes of room: the replacement does not fit, the text stays whole and it is reported once.
    AssertCapture capture;
    // Starts as true, so the false expected below must come from the call.
    bool fitted = true;
    const std::vector<RemapTextInfo> grow = {Remap("STR_G", "6")};
    EXPECT_EQ(Apply(grow, "STR_G STR_G", 12, &fitted), "STR_G STR_G");
    EXPECT_FALSE(fitted);
    EXPECT_EQ(capture.records.size(), 1u);
    // Exactly enough room (the terminator included).
    const std::string expected = std::string(t6) + "!";
    // 30 characters of text 6, the "!" and the terminator: a capacity of 32.
    EXPECT_EQ(Apply(grow, "STR_G!", static_cast<int>(expected.size()) + 1, &fitted), expected);
    EXPECT_TRUE(fitted);
    Language_Z::ResetForTests();
}

}  // namespace
