/*
 * Exercises the fixed-capacity string class and the free functions for upper-casing, caseless
 * comparison, ID text and formatting from typed arguments. The class cuts text to fit its capacity
 * and keeps it terminated. Vsprintf does the same for long output, but answers a format it will
 * not accept with -1 and an empty string.
 */
#include "Engine/Includes/String_Z.h"

#include <gtest/gtest.h>

#include <string>

TEST(String_Z, BasicOperations) {
    String_Z<256> s;
    EXPECT_EQ(s.StrLen(), 0);
    s.StrCpy("ab");
    s.StrCat("cd");
    EXPECT_STREQ(s.Get(), "abcd");
    EXPECT_EQ(s.StrCmp("abcd"), 0);
    EXPECT_LT(s.StrCmp("abce"), 0);
    EXPECT_GT(s.StrCmp("abc"), 0);
    s.Empty();
    EXPECT_STREQ(static_cast<char*>(s), "");
    String_Z<256> copy;
    s.Sprintf("%d-%s", 7, "x");
    copy = s;
    EXPECT_STREQ(copy.Get(), "7-x");
    static_assert(sizeof(String_Z<32>) == 32 && sizeof(String_Z<1088>) == 1088);
}

TEST(String_Z, SprintfCatAppends) {
    String_Z<256> s;
    s.StrCpy("a");
    s.SprintfCat("%d", 12);
    EXPECT_STREQ(s.Get(), "a12");
}

TEST(String_Z, TruncatesAtCapacity) {
    String_Z<8> s;
    s.StrCpy("0123456789");
    // A capacity of 8 holds seven characters and the terminator.
    EXPECT_STREQ(s.Get(), "0123456");
    s.StrCpy("abc");
    s.StrCat("defghij");
    EXPECT_STREQ(s.Get(), "abcdefg");
    s.Sprintf("%s", "0123456789");
    EXPECT_STREQ(s.Get(), "0123456");
    s.StrCpy("abcde");
    // Five characters leave room for two more, so only "12" of the number is kept.
    s.SprintfCat("%d", 123456);
    EXPECT_STREQ(s.Get(), "abcde12");
    s.StrCat(s.Get());  // self-append is safe
    EXPECT_STREQ(s.Get(), "abcde12");
}

TEST(String_Z, SprintfOnItsOwnBufferIsSafe) {
    String_Z<16> s;
    s.StrCpy("v%d");
    // The format is read from the buffer being written, so the result must not depend on text
    // already overwritten.
    s.Sprintf(s.Get(), 5);
    EXPECT_STREQ(s.Get(), "v5");
}

TEST(String_Z, Strupr) {
    char t[] = "aBz[{\xE9";
    EXPECT_EQ(strupr(t), t);
    EXPECT_STREQ(t, "ABZ[{\xE9");
}

TEST(String_Z, StricmpAndFstricmp) {
    struct Case { const char* a; const char* b; s32 i; s32 f; };
    // The results only tell equal (0) from different (1), not order: "ab" and "abc" give 1 either
    // way round. The pairs "[" / "{" and "@" / "`" differ by 0x20 like the two cases of a letter;
    // stricmp takes them as equal, fstricmp does not.
    const Case cases[] = {
        {"Abc", "aBC", 0, 0}, {"ab", "abc", 1, 1}, {"abc", "ab", 1, 1}, {"[", "{", 0, 1},
        {"", "", 0, 0},       {"a", "b", 1, 1},    {"a ", "a", 1, 1},   {"@", "`", 0, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(stricmp(c.a, c.b), c.i) << c.a << " / " << c.b;
        EXPECT_EQ(fstricmp(c.a, c.b), c.f) << c.a << " / " << c.b;
    }
    EXPECT_EQ(strnicmp("abcX", "ABCy", 3), 0);
    EXPECT_EQ(strnicmp("abcX", "ABCy", 4), 1);
    EXPECT_EQ(strnicmp("x", "y", 0), 0);
    EXPECT_EQ(strnicmp("ab", "ab", 10), 0);
}

TEST(String_Z, FsprintfID) {
    char out[17];
    // Each value becomes eight letters, lowest four bits first, with A for 0 up to P for 15. So
    // 0x10 gives "ABAAAAAA", and the 17 bytes hold two values and the terminator.
    fsprintfID(out, 1, 0x10);
    EXPECT_STREQ(out, "BAAAAAAAABAAAAAA");
    fsprintfID(out, 0xFEDCBA98u, 0);
    EXPECT_STREQ(out, "IJKLMNOPAAAAAAAA");
}

TEST(String_Z, VsprintfFormatsTypedArguments) {
    using A = VsprintfArg_Z;
    struct Case { const char* format; std::string expected; };
    const A args[] = {A::FromInt(-42), A::FromText("hey"), A::FromFloat(1.5f), A::FromInt(255)};
    // Each format starts again at the first argument. %u shows -42 as 4294967296 - 42, and %c
    // turns 255 into the byte 0xFF.
    const Case cases[] = {
        {"%d %s %.2f %X", "-42 hey 1.50 FF"},
        {"[%5d|%-5s|%05.1f|%#x]", "[  -42|hey  |001.5|0xff]"},
        {"%u%%", "4294967254%"},
        {"%i %.1s %d %c", "-42 h 1 \xFF"},  // a float shown by %d is truncated
        {"no conversions", "no conversions"},
    };
    for (const Case& c : cases) {
        char out[64];
        EXPECT_EQ(Vsprintf(out, sizeof(out), c.format, args, 4), 0) << c.format;
        EXPECT_EQ(std::string(out), c.expected) << c.format;
    }
}

TEST(String_Z, VsprintfRefusesUnsafeFormats) {
    using A = VsprintfArg_Z;
    const A args[] = {A::FromInt(1), A::FromInt(2)};
    // Both arguments are integers, so "%s" fails on type and the third "%d" has nothing to read.
    // "%d%n" shows that text already formatted is dropped too when a later conversion is refused.
    for (const char* bad : {"%n", "%d%n", "%d %d %d", "%s", "%*d", "%p", "%d%", "%999d", "%.1000f"}) {
        char out[32] = "junk";
        EXPECT_EQ(Vsprintf(out, sizeof(out), bad, args, 2), -1) << bad;
        EXPECT_STREQ(out, "") << bad;
    }
    // At most eight arguments are read, whatever the caller passes.
    A nine[9];
    for (int i = 0; i < 9; ++i) nine[i] = A::FromInt(i);
    char out[64];
    EXPECT_EQ(Vsprintf(out, sizeof(out), "%d%d%d%d%d%d%d%d", nine, 9), 0);
    EXPECT_STREQ(out, "01234567");
    EXPECT_EQ(Vsprintf(out, sizeof(out), "%d%d%d%d%d%d%d%d%d", nine, 9), -1);
}

TEST(String_Z, VsprintfIsBounded) {
    using A = VsprintfArg_Z;
    std::string longText(1000, 'x');
    const A args[] = {A::FromText(longText.c_str()), A::FromFloat(3.0e38f)};
    char out[16];
    out[15] = 'G';
    // The size passed is 10, less than the real buffer: "ab", seven x's and the terminator fill
    // it, and the guard byte at index 15 must survive.
    EXPECT_EQ(Vsprintf(out, 10, "ab%s", args, 1), 0);
    EXPECT_STREQ(out, "abxxxxxxx");
    EXPECT_EQ(out[15], 'G');
    char big[2048];
    EXPECT_EQ(Vsprintf(big, sizeof(big), "%s|%127.3f", args, 2), 0);
    // The number needs fewer than 127 characters, so the field width sets its length.
    EXPECT_EQ(strlen(big), 1000u + 1u + 127u);
    EXPECT_EQ(Vsprintf(big, sizeof(big), "%f", args + 1, 1), 0);
    EXPECT_EQ(strlen(big), 39u + 7u);  // 39 integer digits, ".000000"
}
