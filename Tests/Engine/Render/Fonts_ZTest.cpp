// Fonts_Z: UTF-8 decoding, the font record and its failures, the glyph lookup, measuring, string
// drawing through a recording renderer, and the font commands.
#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "Engine/Runtime/Console_Z.h"
#include "Engine/Runtime/Program/GlobalCommands_Z.h"
#include "Tests/Engine/Render/FontFixture.h"
#include "Tests/Support/AssertCapture.h"

namespace {

TEST(Fonts_Z, Utf8LengthsAndCodes) {
    // The code is the raw bytes packed with the first one highest, not the Unicode code point: C3
    // A9 gives 0xC3A9. A stray continuation byte or an invalid lead byte counts as one byte with
    // code 1. For a cut sequence the length is still 2 while the code is 0, so a loop has to stop
    // on code 0 before it advances, or it would step over the terminator.
    const struct {
        const char* text;
        s32 bytes;
        u32 code;
    } cases[] = {{"A", 1, 0x41},
                 {"\xC3\xA9", 2, 0xC3A9},
                 {"\xE2\x82\xAC", 3, 0xE282AC},
                 {"\xF0\x9F\x98\x80", 4, 0xF09F9880u},
                 {"\x80", 1, 1},
                 {"\xF8\x80", 1, 1},
                 {"\xC3", 2, 0},  // cut by the terminator
                 {"", 1, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(GetUTF8CharBytes(c.text), c.bytes) << c.text;
        EXPECT_EQ(GetUTF8CharCode(c.text), c.code) << c.text;
    }
}

// The digits are a percentage: "150B" gives 1.5, and "0509" stops after 050 and gives 0.5. Without
// a leading digit the size passed in comes back unchanged.
TEST(Fonts_Z, SizeMarkupReadsAtMostThreeDigits) {
    EXPECT_FLOAT_EQ(FontSizeMarkup("150B", 1.0f), 1.5f);
    EXPECT_FLOAT_EQ(FontSizeMarkup("0509", 1.0f), 0.5f);
    EXPECT_FLOAT_EQ(FontSizeMarkup("7", 1.0f), 0.07f);
    EXPECT_FLOAT_EQ(FontSizeMarkup("x12", 0.8f), 0.8f);
    EXPECT_FLOAT_EQ(FontSizeMarkup("", 0.8f), 0.8f);
}

class Fonts_ZTest : public FontTest {};

TEST_F(Fonts_ZTest, ANewFontHasNoPageAndAnEmptyTableOfThirtyTwoSlots) {
    Fonts_Z* f = static_cast<Fonts_Z*>(gData.ClassMgr->NewObject(Name_Z("Fonts_Z"), Name_Z("NEWFONT")).GetPtr());
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->GetNbPages(), 0);
    EXPECT_EQ(f->GetNbGlyphs(), 0);
    EXPECT_EQ(f->GetGlyphSlots(), FONT_GLYPH_SLOTS);
    EXPECT_EQ(f->FindGlyph("A"), nullptr);
    EXPECT_EQ(f->GetSizeStr("AB"), 0);
    s32 top = 0, bottom = 0, top2 = 0;
    f->GetSizeYStr("A", top, bottom, top2);
    // With no glyph found, the bounds keep their starting values 1024 and -1; top above bottom
    // tells the caller that nothing was measured.
    EXPECT_EQ(top, 1024);
    EXPECT_EQ(bottom, -1);
}

TEST_F(Fonts_ZTest, RecordLoadsGlyphsAndLinksPagesKeepingTheFirstOfACode) {
    Fonts_Z* f = LoadStandard();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->GetNbGlyphs(), 4);
    ASSERT_EQ(f->GetNbPages(), 2);
    EXPECT_EQ(static_cast<Material_Z*>(f->GetPage(0)), Page[0]);
    EXPECT_EQ(static_cast<Material_Z*>(f->GetPage(1)), Page[1]);
    CharDesc_Z d;
    // Only the first character of the text is looked up, so "AB" describes "A".
    ASSERT_TRUE(f->GetCharDesc("AB", d));
    EXPECT_EQ(static_cast<Material_Z*>(d.Material), Page[0]);
    EXPECT_FLOAT_EQ(d.YOffset, -10.0f);
    EXPECT_FLOAT_EQ(d.X1, 8.0f);  // the first record of "A", not the later one
    ASSERT_TRUE(f->GetCharDesc("\xC3\xA9", d));
    EXPECT_EQ(static_cast<Material_Z*>(d.Material), Page[1]);
    EXPECT_FLOAT_EQ(d.Y1, 14.0f);
    EXPECT_FALSE(f->GetCharDesc("Z", d));
    EXPECT_EQ(f->GetSizeChar("A"), 8);
    // "B" runs from 8 to 15.5, and its width of 7.5 is truncated to 7. A missing glyph gives -1
    // here, whereas GetSizeStr simply adds nothing for it.
    EXPECT_EQ(f->GetSizeChar("B"), 7);
    EXPECT_EQ(f->GetSizeChar("Z"), -1);
    EXPECT_EQ(f->GetSizeChar(""), -1);
}

TEST_F(Fonts_ZTest, CutAndCorruptRecordsAreReportedOnceAndNotLoaded) {
    // The record is a glyph count of 4 bytes, 5 glyphs of 28, a page count of 4 and two page links
    // of 4: 156 bytes in all. The cuts below are offsets into this layout.
    const size_t full = 4 + 5 * 28 + 4 + 8;
    struct Row {
        const char* rule;
        FontBlock block;
        size_t cut;
    };
    std::vector<Row> rows;
    rows.push_back({"cut in the glyph count", StandardBlock(), 2});
    // The cut falls 13 bytes into the second glyph, after one complete record.
    rows.push_back({"cut inside a glyph", StandardBlock(), 4 + 28 + 13});
    rows.push_back({"cut before the page count", StandardBlock(), 4 + 5 * 28});
    rows.push_back({"cut inside the page links", StandardBlock(), full - 2});
    FontBlock glyphsPast = StandardBlock();
    // A sixth glyph would need 28 bytes, but only 4 + 8 = 12 follow the fifth.
    glyphsPast.GlyphCount = 6;
    rows.push_back({"glyph count past the block", glyphsPast, SIZE_MAX});
    FontBlock hugeGlyphs = StandardBlock();
    // As a signed number this count is -1, and multiplied by 28 it no longer fits in 32 bits, so
    // the check against the bytes left must hold up to both.
    hugeGlyphs.GlyphCount = 0xFFFFFFFF;
    rows.push_back({"huge glyph count", hugeGlyphs, SIZE_MAX});
    FontBlock pagesPast = StandardBlock();
    // Three links need 12 bytes and the block has 8 left.
    pagesPast.PageCount = 3;
    rows.push_back({"page count past the block", pagesPast, SIZE_MAX});
    FontBlock badPage = StandardBlock();
    // Two pages allow the indices 0 and 1, so 2 is the first one out of range.
    badPage.Glyphs[1].Page = 2;
    rows.push_back({"page index past the pages", badPage, SIZE_MAX});
    FontBlock negativePage = StandardBlock();
    negativePage.Glyphs[2].Page = -1;
    rows.push_back({"negative page index", negativePage, SIZE_MAX});
    for (const Row& row : rows) {
        SCOPED_TRACE(row.rule);
        ResourceRecord r = FontRecord("DB:>FONTS>BAD.VFONT", row.block);
        r.CutData(row.cut);
        AssertCapture asserts;
        const auto made = LoadRecords({r});
        // Each fault must give exactly one report, and the name must not stay registered, or a
        // later lookup would find a half-loaded font.
        EXPECT_EQ(asserts.records.size(), 1u);
        EXPECT_TRUE(made.empty());
        EXPECT_FALSE(gData.ClassMgr->GetResourceObject("DB:>FONTS>BAD.VFONT").IsValid());
    }
}

TEST_F(Fonts_ZTest, MeasuringSkipsMarkupAndTruncatesAfterEachAdvance) {
    Fonts_Z* f = LoadStandard();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->GetSizeStr(""), 0);
    EXPECT_EQ(f->GetSizeStr("AB"), 15);
    // The caret and the three characters after it are markup and add no width.
    EXPECT_EQ(f->GetSizeStr("A^123B"), f->GetSizeStr("AB"));
    // The size markup is skipped but not applied, so the measured width ignores the 150 percent
    // that DrawString would use. The literal is split because a hex escape would otherwise swallow
    // the digits after it.
    EXPECT_EQ(f->GetSizeStr("A\xC2\xA7" "150B"), f->GetSizeStr("AB"));
    EXPECT_EQ(f->GetSizeStr("A|B~"), f->GetSizeStr("AB"));
    EXPECT_EQ(f->GetSizeStr("BB"), 14);  // 7.5 gives 7, then 14.5 gives 14
    EXPECT_EQ(f->GetSizeStr("AZ\nA"), 16);
    EXPECT_EQ(f->GetSizeStr("A\xC3\xA9"), 14);
    s32 top = 0, bottom = 0, top2 = 0;
    f->GetSizeYStr("", top, bottom, top2);
    EXPECT_EQ(top, 1024);
    EXPECT_EQ(top2, 1024);
    EXPECT_EQ(bottom, -1);
    // "A" reaches from -10 to -10 + 12 = 2 and "B" from -8 to -8 + 10 = 2; "Z" has no glyph and
    // leaves the bounds alone.
    f->GetSizeYStr("AZB", top, bottom, top2);
    EXPECT_EQ(top, -10);
    EXPECT_EQ(top2, -10);
    EXPECT_EQ(bottom, 2);
    f->GetSizeYStr("B\xC3\xA9 ", top, bottom, top2);
    EXPECT_EQ(top, -12);
    EXPECT_EQ(bottom, 2);
}

TEST_F(Fonts_ZTest, GlyphFloatsOutOfRangeSaturateWhenMeasured) {
    // Converting a float beyond the range of s32, or a NaN, is undefined in C++, so measuring has
    // to saturate: 3e33 becomes 2147483647 and NaN becomes 0. The sum for "AA" must stay at the
    // limit too instead of wrapping.
    std::vector<FontGlyphRecord> glyphs = {{0x41, 0, -1e30f, 0, 0, 3e33f, 1e38f}, {0x42, 0, NAN, 0, NAN, NAN, 4}};
    Fonts_Z* f = LoadFont(StandardBlock(glyphs));
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->GetSizeChar("A"), 2147483647);
    EXPECT_EQ(f->GetSizeStr("AA"), 2147483647);
    EXPECT_EQ(f->GetSizeChar("B"), 0);
    s32 top, bottom, top2;
    f->GetSizeYStr("AB", top, bottom, top2);
    // The lowest value is written as a difference because 2147483648 does not fit in an int.
    EXPECT_EQ(top, -2147483647 - 1);
    EXPECT_EQ(top2, top);
}

// A text in a heap block of its exact size (terminator included), so reading past it is caught.
std::unique_ptr<char[]> Exact(const char* text) {
    const size_t n = std::strlen(text) + 1;
    std::unique_ptr<char[]> p(new char[n]);
    std::memcpy(p.get(), text, n);
    return p;
}

TEST_F(Fonts_ZTest, TextsEndingInsideASequenceStopAtTheirEnd) {
    Fonts_Z* f = LoadStandard();
    ASSERT_NE(f, nullptr);
    // Each text is "A" followed by markup or a character that breaks off at the terminator. Only
    // "A" may count: 8 wide, bottom at -10 + 12 = 2, and one quad.
    for (const char* text : {"A^", "A^1", "A^12", "A\xC2\xA7", "A\xC2\xA7" "1", "A\xC2\xA7" "15", "A\xC3", "A\xE2\x82",
                             "A\xF0\x9F\x98"}) {
        SCOPED_TRACE(text);
        auto t = Exact(text);
        EXPECT_EQ(f->GetSizeStr(t.get()), 8);
        s32 top, bottom, top2;
        f->GetSizeYStr(t.get(), top, bottom, top2);
        EXPECT_EQ(bottom, 2);
        rdr.Calls.clear();
        FontParam_Z p;
        p.Text = t.get();
        f->DrawString(p);
        EXPECT_EQ(rdr.Of("Quad2D").size(), 1u);
        EXPECT_FLOAT_EQ(p.PenX, 8.0f);
    }
}

TEST_F(Fonts_ZTest, GlyphQuadsFollowThePenWithOffsetTexelsAndTheGradient) {
    Fonts_Z* f = LoadStandard();
    ASSERT_NE(f, nullptr);
    FontParam_Z p;
    p.Text = "AB\xC3\xA9";
    p.X = 100;
    p.Y = 50;
    p.Scale = 2.0f;
    p.Depth = 0.3f;
    p.TopColor = Color(1.0f, 0.5f, 0.25f, 1.0f);
    p.BottomColor = Color(0.2f, 0.3f, 0.4f, 0.5f);
    f->DrawString(p);
    const auto quads = rdr.Of("Quad2D");
    ASSERT_EQ(quads.size(), 3u);
    // At scale 2 "A" starts at y = 50 - 10 x 2 = 30, ends at 30 + 12 x 2 = 54 and is 8 x 2 = 16
    // wide, so "B" starts at 116. "B" adds 7.5 x 2 = 15 and the last glyph 6 x 2 = 12, which puts
    // the pen at 143. Texture corners are the glyph rectangle moved by a quarter texel and divided
    // by the page size, 32 x 16 or 16 x 16.
    const struct {
        f32 x0, y0, x1, y1, u0, v0, u1, v1;
        const Material_Z* m;
    } expect[] = {{100, 30, 116, 54, 0.25f / 32, 0.25f / 16, 8.25f / 32, 12.25f / 16, Page[0]},
                  {116, 34, 131, 54, 8.25f / 32, 0.25f / 16, 15.75f / 32, 10.25f / 16, Page[0]},
                  {131, 26, 143, 54, 0.25f / 16, 0.25f / 16, 6.25f / 16, 14.25f / 16, Page[1]}};
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(quads[i].P0.x, expect[i].x0);
        EXPECT_FLOAT_EQ(quads[i].P0.y, expect[i].y0);
        EXPECT_FLOAT_EQ(quads[i].P1.x, expect[i].x1);
        EXPECT_FLOAT_EQ(quads[i].P1.y, expect[i].y1);
        EXPECT_FLOAT_EQ(quads[i].Uv0.x, expect[i].u0);
        EXPECT_FLOAT_EQ(quads[i].Uv0.y, expect[i].v0);
        EXPECT_FLOAT_EQ(quads[i].Uv1.x, expect[i].u1);
        EXPECT_FLOAT_EQ(quads[i].Uv1.y, expect[i].v1);
        EXPECT_EQ(quads[i].Material, expect[i].m);
        EXPECT_FLOAT_EQ(quads[i].Top.g, 0.5f);
        EXPECT_FLOAT_EQ(quads[i].Bottom.a, 0.5f);
        EXPECT_FLOAT_EQ(quads[i].Z, 0.3f);
    }
    EXPECT_FLOAT_EQ(p.PenX, 143.0f);
    EXPECT_FLOAT_EQ(p.PenY, 50.0f);
    // One material change per page change, none within a page.
    EXPECT_EQ(rdr.Of("Material").size(), 2u);
    rdr.Calls.clear();
    p.Text = "AABBA";
    f->DrawString(p);
    EXPECT_EQ(rdr.Of("Material").size(), 1u);
    EXPECT_EQ(rdr.Of("Quad2D").size(), 5u);
}

TEST_F(Fonts_ZTest, OutlineDrawsFourShiftedCopiesFirstWithTheSquaredAlpha) {
    Fonts_Z* f = LoadStandard();
    ASSERT_NE(f, nullptr);
    FontParam_Z p;
    p.Text = "AB";
    p.Outline = 1;
    p.OutlineOffset = 2.0f;
    p.OutlineColor = Color(0.1f, 0.2f, 0.3f, 0.5f);
    p.TopColor = Color(1.0f, 1.0f, 1.0f, 0.8f);
    p.X = 10;
    p.Y = 20;
    f->DrawString(p);
    const auto quads = rdr.Of("Quad2D");
    // Two glyphs, each with 4 outline quads and then its own, make 10. Within a group of five the
    // glyph comes last, at g * 5 + 4, so it is drawn over its outline.
    ASSERT_EQ(quads.size(), 10u);
    const Vec2f shift[4] = {Vec2f(-2, 0), Vec2f(0, -2), Vec2f(2, 0), Vec2f(0, 2)};
    for (size_t g = 0; g < 2; ++g) {
        const DrawCall& glyph = quads[g * 5 + 4];
        EXPECT_FLOAT_EQ(glyph.Top.a, 0.8f);
        for (size_t k = 0; k < 4; ++k) {
            const DrawCall& o = quads[g * 5 + k];
            EXPECT_FLOAT_EQ(o.P0.x, glyph.P0.x + shift[k].x);
            EXPECT_FLOAT_EQ(o.P0.y, glyph.P0.y + shift[k].y);
            EXPECT_FLOAT_EQ(o.P1.x, glyph.P1.x + shift[k].x);
            EXPECT_FLOAT_EQ(o.Uv0.x, glyph.Uv0.x);
            EXPECT_FLOAT_EQ(o.Top.b, 0.3f);
            EXPECT_FLOAT_EQ(o.Bottom.a, 0.16f);  // (0.8 x 0.5)^2
        }
    }
}

TEST_F(Fonts_ZTest, ClipBandCutsGlyphsAndTheirTextureRows) {
    Fonts_Z* f = LoadStandard();
    ASSERT_NE(f, nullptr);
    FontParam_Z p;
    p.Text = "AB";
    p.X = 0;
    p.Y = 100;  // "A" spans 90..102, "B" 92..102
    p.ClipTop = 10;
    p.ClipBottom = 40;
    f->DrawString(p);
    EXPECT_TRUE(rdr.Of("Quad2D").empty());
    // Clipped glyphs still move the pen: 8 + 7.5 = 15.5. Drawing keeps the fraction that
    // GetSizeStr would truncate to 15.
    EXPECT_FLOAT_EQ(p.PenX, 15.5f);
    rdr.Calls.clear();
    p.Text = "A";
    p.ClipTop = 96;  // half of "A" above the band
    p.ClipBottom = 200;
    f->DrawString(p);
    auto q = rdr.Of("Quad2D");
    ASSERT_EQ(q.size(), 1u);
    EXPECT_FLOAT_EQ(q[0].P0.y, 96.0f);
    EXPECT_FLOAT_EQ(q[0].P1.y, 102.0f);
    // 96 is halfway between 90 and 102, so the first texture row moves to the middle of the glyph
    // as well; without this the visible half would show the whole glyph squashed.
    EXPECT_FLOAT_EQ(q[0].Uv0.y, (0.25f / 16 + 12.25f / 16) / 2);
    EXPECT_FLOAT_EQ(q[0].Uv1.y, 12.25f / 16);
    rdr.Calls.clear();
    p.ClipTop = 0;
    p.ClipBottom = 99;  // the lowest quarter of "A" below the band
    f->DrawString(p);
    q = rdr.Of("Quad2D");
    ASSERT_EQ(q.size(), 1u);
    EXPECT_FLOAT_EQ(q[0].P1.y, 99.0f);
    // From 90 to 99 are 9 of 12 rows, so three quarters of the texture height remain.
    EXPECT_FLOAT_EQ(q[0].Uv1.y, 0.25f / 16 + 0.75f * (12.0f / 16));
    rdr.Calls.clear();
    // A negative ClipTop switches off the whole band: "A" at 90 to 102 is drawn although
    // ClipBottom is 40.
    p.ClipTop = -1;  // disabled
    p.ClipBottom = 40;
    f->DrawString(p);
    EXPECT_EQ(rdr.Of("Quad2D").size(), 1u);
}

TEST_F(Fonts_ZTest, SizeMarkupSquareAndMissingGlyphs) {
    Fonts_Z* f = LoadStandard();
    ASSERT_NE(f, nullptr);
    FontParam_Z p;
    p.Text = "A\xC2\xA7" "150A";
    f->DrawString(p);
    auto q = rdr.Of("Quad2D");
    ASSERT_EQ(q.size(), 2u);
    EXPECT_FLOAT_EQ(q[1].P0.x, 8.0f);
    // The markup scales the second "A" to 8 x 1.5 = 12 wide, from 8 to 20, and its offset to -10 x
    // 1.5 = -15.
    EXPECT_FLOAT_EQ(q[1].P1.x, 20.0f);
    EXPECT_FLOAT_EQ(q[1].P0.y, -15.0f);
    EXPECT_FLOAT_EQ(p.SizeFactor, 1.5f);  // stays in the parameters
    rdr.Calls.clear();
    // DrawString does not reset the factor, so whoever reuses the parameters has to, or the next
    // text starts at 1.5.
    p.SizeFactor = 1.0f;
    p.Text = "A\xC2\xB2Z\xE2\x82\xAC" "B";  // "²" is a space; "Z" and the euro sign have no glyph
    f->DrawString(p);
    q = rdr.Of("Quad2D");
    ASSERT_EQ(q.size(), 3u);
    EXPECT_FLOAT_EQ(q[1].Uv0.x, 16.25f / 32);  // the space's rectangle
    EXPECT_FLOAT_EQ(q[2].P0.x, 12.0f);          // 8 + the space's 4, nothing for the missing ones
    rdr.Calls.clear();
    p.Text = "";
    p.X = 7;
    p.Y = 9;
    f->DrawString(p);
    EXPECT_TRUE(rdr.Calls.empty());
    EXPECT_FLOAT_EQ(p.PenX, 7.0f);
    EXPECT_FLOAT_EQ(p.PenY, 9.0f);
}

TEST_F(Fonts_ZTest, IconGlyphsAreGreyUnlessTheBottomColourIsDark) {
    std::vector<FontGlyphRecord> glyphs = StandardGlyphs();
    // Codes 0x05 and 0x13 are drawn as icons; 0x14 comes right after them and must behave like an
    // ordinary glyph.
    glyphs.push_back({0x05, 0, -4, 20, 0, 24, 4});
    glyphs.push_back({0x13, 0, -4, 24, 0, 28, 4});
    glyphs.push_back({0x14, 0, -4, 28, 0, 32, 4});
    Fonts_Z* f = LoadFont(StandardBlock(glyphs));
    ASSERT_NE(f, nullptr);
    // The bottom colour counts as dark only if all four components are small: 0.009 throughout
    // passes, while an alpha of 1 or a red of 0.02 is enough to turn icons grey. Grey replaces the
    // colour with 0.5 at both ends of the gradient but keeps each alpha.
    const struct {
        Color bottom;
        bool grey;
    } cases[] = {{Color(0.0f, 0.0f, 0.0f, 0.0f), false},
                 {Color(0.009f, 0.009f, 0.009f, 0.009f), false},
                 {Color(0.0f, 0.0f, 0.0f, 1.0f), true},
                 {Color(0.02f, 0.0f, 0.0f, 0.0f), true}};
    for (const auto& c : cases) {
        rdr.Calls.clear();
        FontParam_Z p;
        // "A" stands in its own literal because it is a hex digit and would otherwise extend the
        // escape before it.
        p.Text = "\x05\x13\x14" "A";
        p.TopColor = Color(1.0f, 0.8f, 0.6f, 0.7f);
        p.BottomColor = c.bottom;
        f->DrawString(p);
        const auto q = rdr.Of("Quad2D");
        ASSERT_EQ(q.size(), 4u);
        for (size_t i = 0; i < 4; ++i) {
            const bool grey = c.grey && i < 2;  // bytes 5 and 19 are icons; 20 and "A" are not
            SCOPED_TRACE(i);
            EXPECT_FLOAT_EQ(q[i].Top.r, grey ? 0.5f : 1.0f);
            EXPECT_FLOAT_EQ(q[i].Top.a, 0.7f);
            EXPECT_FLOAT_EQ(q[i].Bottom.g, grey ? 0.5f : c.bottom.g);
            EXPECT_FLOAT_EQ(q[i].Bottom.a, c.bottom.a);
        }
    }
}

TEST_F(Fonts_ZTest, PagesWithoutASizedBitmapDrawNothingButAdvance) {
    Fonts_Z* f = LoadStandard();
    ASSERT_NE(f, nullptr);
    // Texture coordinates are divided by the page height, so a page of height 0 cannot be drawn.
    // Its glyph is skipped but still advances by 6, which is where "A" starts.
    static_cast<Bitmap_Z*>(Page[1]->Bitmaps[0])->Height = 0;
    FontParam_Z p;
    p.Text = "\xC3\xA9" "A";
    f->DrawString(p);
    const auto q = rdr.Of("Quad2D");
    ASSERT_EQ(q.size(), 1u);
    EXPECT_FLOAT_EQ(q[0].P0.x, 6.0f);
    EXPECT_EQ(q[0].Material, Page[0]);
}

TEST_F(Fonts_ZTest, SimpleFormFillsTheParameters) {
    Fonts_Z* f = LoadStandard();
    ASSERT_NE(f, nullptr);
    // At scale 0.5 the quad starts at y = 60 - 10 x 0.5 = 55 and ends at x = 5 + 8 x 0.5 = 9. The
    // last argument is the depth.
    f->DrawString("A", 5, 60, Color(1.0f, 0.0f, 0.0f, 1.0f), Color(0.0f, 1.0f, 0.0f, 1.0f), 0.5f, 0.7f);
    const auto q = rdr.Of("Quad2D");
    ASSERT_EQ(q.size(), 1u);
    EXPECT_FLOAT_EQ(q[0].P0.x, 5.0f);
    EXPECT_FLOAT_EQ(q[0].P0.y, 55.0f);
    EXPECT_FLOAT_EQ(q[0].P1.x, 9.0f);
    EXPECT_FLOAT_EQ(q[0].Top.r, 1.0f);
    EXPECT_FLOAT_EQ(q[0].Bottom.g, 1.0f);
    EXPECT_FLOAT_EQ(q[0].Z, 0.7f);
}

class FontCommandsTest : public FontTest {
protected:
    void SetUp() override {
        FontTest::SetUp();
        gData.Cons = &cons;
        cons.Init();
        RegisterGlobalCommands();
    }
    void TearDown() override {
        // The console is a member of the fixture and dies with it, so the global pointer must not
        // outlive the test.
        gData.Cons = nullptr;
        FontTest::TearDown();
    }
    s32 Run(const std::string& line) { return cons.InterpCommand(line.c_str(), 0); }
    s32 Warnings() const {
        s32 n = 0;
        // The pointer moves one character past each match, otherwise strstr would find the same
        // warning forever.
        for (const char* p = cons.GetMessageBuffer(); (p = std::strstr(p, "Warning:")); ++p) ++n;
        return n;
    }
    Console_Z cons;
};

TEST_F(FontCommandsTest, LoadFOntListsOnceAndRemoveFOntShiftsTheLaterFonts) {
    Fonts_Z* a = LoadFont(StandardBlock(), "DB:>FONTS>SMALL.VFONT");
    Fonts_Z* b = LoadFont(StandardBlock(), "DB:>FONTS>BIG.VFONT");
    ASSERT_TRUE(a && b);
    EXPECT_EQ(Run("LoadFOnt FONTS\\SMALL"), 1);
    // Loading a listed font again succeeds without a second entry, so the list holds 2 fonts after
    // three commands.
    EXPECT_EQ(Run("LoadFOnt FONTS\\SMALL"), 1);
    EXPECT_EQ(Run("LoadFOnt FONTS\\BIG"), 1);
    ASSERT_EQ(Sys().Fonts.GetSize(), 2);
    EXPECT_EQ(static_cast<Fonts_Z*>(Sys().Fonts[0]), a);
    EXPECT_EQ(Run("LoadFOnt FONTS\\NONE"), 0);
    EXPECT_EQ(Sys().Fonts.GetSize(), 2);
    EXPECT_EQ(Run("RemoveFOnt FONTS\\SMALL"), 1);
    ASSERT_EQ(Sys().Fonts.GetSize(), 1);
    // The later font moves from index 1 to 0, so indices stored before a removal no longer name
    // the same font.
    EXPECT_EQ(static_cast<Fonts_Z*>(Sys().Fonts[0]), b);
    EXPECT_EQ(Run("RemoveFOnt FONTS\\SMALL"), 0);
    EXPECT_EQ(Warnings(), 0);
    // A wrong number of arguments returns 1 with a warning and leaves the list alone, whereas a
    // font that is not found returns 0 without one. The return value alone therefore does not
    // prove that a font was added or removed.
    EXPECT_EQ(Run("LoadFOnt"), 1);
    EXPECT_EQ(Run("RemoveFOnt a b"), 1);
    EXPECT_EQ(Warnings(), 2);
    EXPECT_EQ(Sys().Fonts.GetSize(), 1);
}

TEST_F(FontCommandsTest, AListedFontKeepsItselfAndItsPagesAlive) {
    const Fonts_ZHdl font = gData.ClassMgr->GetResourceObject("DB:>FONTS>KEPT.VFONT");
    ASSERT_FALSE(font.IsValid());
    ASSERT_NE(LoadFont(StandardBlock(), "DB:>FONTS>KEPT.VFONT"), nullptr);
    // These handles only observe: both go invalid after the removal although they are still held
    // here. It is the entry in the font list that keeps the font alive, and the font in turn its
    // pages.
    const BaseObject_ZHdl kept = gData.ClassMgr->GetResourceObject("DB:>FONTS>KEPT.VFONT");
    const BaseObject_ZHdl page = gData.ClassMgr->GetResourceObject("PAGE1");
    ASSERT_EQ(Run("LoadFOnt FONTS\\KEPT"), 1);
    gData.ClassMgr->CheckHandles();
    EXPECT_TRUE(kept.IsValid());
    EXPECT_TRUE(page.IsValid());
    ASSERT_EQ(Run("RemoveFOnt FONTS\\KEPT"), 1);
    // Removal from the list comes first; this call then drops the font and the page that nothing
    // keeps any more.
    gData.ClassMgr->CheckHandles();
    EXPECT_FALSE(kept.IsValid());
    EXPECT_FALSE(page.IsValid());
}

}  // namespace
