// The overlay's text windows with a font of fixed advance (10 pixels a glyph, 12 high, its top 10
// above the pen line): the markup, fitting (shrinking, scrolling, centring, the indent, shaped
// outlines, the pass and line limits), the layout cache and the box, times as text, the dialogue
// subtitle and the interface's missing-text placeholder.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "Engine/Runtime/Language_Z.h"
#include "Game/Interface/BaseInGameDatas_G.h"
#include "Game/Interface/InterfaceText_G.h"
#include "Tests/Game/Interface/OverlayFixture.h"

namespace {

// The fixture font's characters: ASCII 32 to 126, then "é" and "ü" (two bytes each).
std::vector<u32> FixedCodes() {
    // The place in this list is the glyph's slot in the font texture: 95 ASCII codes take slots 0
    // to 94, then the two accented letters 95 and 96. SetUp lays the slots out in this order and
    // Glyphs() turns a slot back into a code, so both must use the same list. A two-byte letter's
    // code is its UTF-8 bytes packed together, C3 A9 giving 0xC3A9.
    std::vector<u32> codes;
    for (u32 c = 32; c < 127; ++c) codes.push_back(c);
    codes.push_back(0xC3A9);
    codes.push_back(0xC3BC);
    return codes;
}

// One glyph the font drew: its character, its quad and colour.
struct DrawnGlyph {
    u32 Code;
    f32 X0, Y0, X1, Y1;
    Color Top;
    // Clipping can leave a quad flat, so anything half a pixel high or less counts as not seen.
    bool Visible() const { return Y1 - Y0 > 0.5f; }
};

// Fixture for the window tests: Window() fills in the shared window, Draw() or Layout() runs the
// overlay on it, and Glyphs() or Lines() reads back the recorded quads and empties the record.
class TextWindowTest : public OverlayTest {
protected:
    void SetUp() override {
        OverlayTest::SetUp();
        FontBlock block;
        const std::vector<u32> codes = FixedCodes();
        // Slot i covers u from 10i to 10i + 10, so the u coordinate of a drawn quad is enough to
        // tell which character it shows.
        for (size_t i = 0; i < codes.size(); ++i)
            block.Glyphs.push_back({codes[i], 0, -10.0f, 10.0f * f32(i), 0.0f, 10.0f * f32(i) + 10.0f, 12.0f});
        block.Pages = {RscId("PAGE0")};
        ASSERT_NE(LoadFont(block, "BIG_FONT"), nullptr);
        ASSERT_TRUE(Sys().LoadFont("BIG_FONT"));
        Ready();
        // BigFontID is static and WithoutAFontNothingIsDrawn leaves it at 9, so each set-up has to
        // bring it back to slot 0. A failure here stops the test before its body runs with another
        // font.
        ASSERT_EQ(BaseInGameDatas_G::BigFontID, 0);
        // Quads recorded while the overlay was getting ready would otherwise count as text of the
        // first draw.
        rdr.Calls.clear();
    }

    // The glyphs drawn since the last call (shadow copies excluded: no shadow in these windows).
    std::vector<DrawnGlyph> Glyphs() {
        const std::vector<u32> codes = FixedCodes();
        std::vector<DrawnGlyph> out;
        for (const DrawCall& c : rdr.Of("Quad2D")) {
            // Inverts the texture layout of SetUp. For "a" the slot is 97 - 32 = 65 and the left
            // edge 650, so u is 650.25 / 32; multiplying by 32, taking off 0.25 and dividing by 10
            // gives 65 again. Rounding absorbs the float error.
            const s32 i = static_cast<s32>(std::lround((c.Uv0.x * 32.0f - 0.25f) / 10.0f));
            if (i < 0 || i >= static_cast<s32>(codes.size())) continue;
            out.push_back({codes[i], c.P0.x, c.P0.y, c.P1.x, c.P1.y, c.Top});
        }
        // Reading empties the record, so a second call without a draw in between returns nothing.
        rdr.Calls.clear();
        return out;
    }
    // The visible characters drawn, spaces left out, lines joined by "/" (a new line when y moves).
    std::string Lines() {
        std::string s;
        // Far above any window, so the first glyph sets the line height without needing a special
        // case.
        f32 y = -1e9f;
        for (const DrawnGlyph& g : Glyphs()) {
            if (!g.Visible() || g.Code == ' ') continue;
            if (!s.empty() && g.Y0 > y + 0.5f) s += '/';
            y = g.Y0;
            // A two-byte code does not fit a char, so such a letter is written as "*".
            s += g.Code < 128 ? static_cast<char>(g.Code) : '*';
        }
        return s;
    }
    // Sets only the text and the rectangle. Every call returns the same Win, so alignment,
    // centring, scale or id set earlier in a test stay in force until changed.
    TEXTWINDOW& Window(const char* text, f32 x1, f32 y1, f32 x2, f32 y2) {
        Win.Text = text;
        Win.X1 = x1, Win.Y1 = y1, Win.X2 = x2, Win.Y2 = y2;
        return Win;
    }
    // Lines() empties the record as well, so a test that needs positions or colours has to draw
    // directly and call Glyphs() instead.
    std::string Draw(TEXTWINDOW& w) {
        Layer->DrawTextInWindow(rdr.GetViewport(6), w);
        return Lines();
    }
    // Measures without drawing, into a new result each time, so no line data is carried over from
    // an earlier layout.
    TEXTWINDOWSIZE Layout(TEXTWINDOW& w) {
        TEXTWINDOWSIZE s;
        Layer->CalcSizeForTextInWindow(w, s);
        return s;
    }

    // GoogleTest builds a new fixture for every test, so the defaults are back at the start of
    // each one.
    TEXTWINDOW Win;
};

TEST_F(TextWindowTest, BreaksFollowTheMarkup) {
    // "~" forces a break, while "|" only allows one: "redgreen" is 80 pixels wide, so it stays
    // whole in 400 and splits into 30 and 50 in 65.
    struct Case {
        const char* Text;
        f32 Width;
        const char* Lines;
    };
    const Case cases[] = {
        {"red~green", 400, "red/green"},
        {"red|green", 400, "redgreen"},
        {"red|green", 65, "red/green"},
        {"red~", 400, "red"},
        {"ab !", 35, "ab!"},  // never broken before "!": shrunk to fit instead
        {"ab ?", 35, "ab?"},  // nor before "?"
        {"ab cd", 35, "ab/cd"},
        {"ab\xC2\xB2" "cd", 55, "abcd"},  // "²" never breaks
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text);
        TEXTWINDOW& w = Window(c.Text, 0, 0, c.Width, 400);
        w.Scale = 1.0f;
        EXPECT_EQ(Draw(w), c.Lines);
        const TEXTWINDOWSIZE s = Layout(w);
        // Only "ab !" and "ab ?" must have shrunk: at 40 pixels they need three passes, 38, 36.1
        // and 34.3, to fit 35. "ab cd" has the same width limit but breaks at its space and keeps
        // its scale.
        EXPECT_EQ(s.Scale < 1.0f, c.Width == 35 && std::strchr(c.Text, ' ') && !std::strstr(c.Text, "cd"));
    }
    // "²" measures as a space: "ab²cd" is 50 pixels wide.
    f32 factor = 1.0f, lineFactor = 0.0f;
    s32 next = 0;
    // The literal is split before "cd" because a hex escape takes every hex digit that follows;
    // written in one piece, "cd" would become part of the escape. The size tag and two-byte letter
    // tests split theirs for the same reason.
    EXPECT_EQ(Layer->GetSubStringInfos("ab\xC2\xB2" "cd", 0, 1.0f, factor, 400, 0, next, lineFactor), 50);
    // The next position counts bytes, not characters: five characters, one of them two bytes long.
    EXPECT_EQ(next, 6);
}

TEST_F(TextWindowTest, ColourTagsColourWhatFollowsAndAAARestoresTheBase) {
    // A grey of 0.25 differs from both channel values the tag can give here, 0 and 0.5, so each
    // letter shows whether it took the base or the tag.
    const Color base(0.25f, 0.25f, 0.25f, 1.0f);
    for (const bool tags : {true, false}) {
        SCOPED_TRACE(tags);
        TEXTWINDOW& w = Window("a^090b^AAAc", 0, 0, 400, 100);
        w.TopColor = w.BottomColor = base;
        // Switching the tags off ignores their colours but still removes them from the text, which
        // is why three glyphs are expected in both rounds.
        w.ColorTags = tags;
        Layer->DrawTextInWindow(rdr.GetViewport(6), w);
        const std::vector<DrawnGlyph> g = Glyphs();
        ASSERT_EQ(g.size(), 3u);
        EXPECT_EQ(g[0].Code, u32('a'));
        EXPECT_EQ(g[1].Code, u32('b'));
        EXPECT_EQ(g[2].Code, u32('c'));
        EXPECT_FLOAT_EQ(g[0].Top.g, 0.25f);
        // Each digit of the tag sets one channel: in "^090" the 9 gives green 0.5 and the zeros
        // leave red and blue at 0.
        EXPECT_FLOAT_EQ(g[1].Top.r, tags ? 0.0f : 0.25f);
        EXPECT_FLOAT_EQ(g[1].Top.g, tags ? 0.5f : 0.25f);
        EXPECT_FLOAT_EQ(g[1].Top.b, tags ? 0.0f : 0.25f);
        EXPECT_FLOAT_EQ(g[2].Top.g, 0.25f);
        // The letters follow each other: a tag has no width.
        EXPECT_FLOAT_EQ(g[1].X0, g[0].X0 + 10.0f);
        EXPECT_FLOAT_EQ(g[2].X0, g[1].X0 + 10.0f);
    }
}

TEST_F(TextWindowTest, ASizeTagScalesWhatFollowsAndTheAdvanceOfItsLines) {
    // The two bytes C2 A7 and three digits form the size tag: 150 means 1.5 times the size.
    TEXTWINDOW& w = Window("a\xC2\xA7" "150b~c", 0, 0, 400, 400);
    const TEXTWINDOWSIZE s = Layout(w);
    ASSERT_EQ(s.NbLines, 2);
    // The first line's advance: 12 x 1.5 (factor at its end) x 1.5 (its largest factor).
    EXPECT_FLOAT_EQ(s.LineTop[1] - s.LineTop[0], 12.0f * 1.5f * 1.5f);
    // The tag itself adds no width: "a" keeps its 10 pixels and "b" takes 15.
    EXPECT_FLOAT_EQ(s.LineWidth[0], 10.0f + 15.0f);
    Layer->DrawTextInWindow(rdr.GetViewport(6), w);
    const std::vector<DrawnGlyph> g = Glyphs();
    ASSERT_EQ(g.size(), 3u);
    EXPECT_FLOAT_EQ(g[0].X1 - g[0].X0, 10.0f);
    EXPECT_FLOAT_EQ(g[1].X1 - g[1].X0, 15.0f);
    EXPECT_FLOAT_EQ(g[2].X1 - g[2].X0, 15.0f);  // the following line too
}

TEST_F(TextWindowTest, ATypewriterLimitInsideATwoByteLetterDrawsTheLettersBeforeIt) {
    // The limit counts bytes. "a" ends at byte 1, the accented letter at 3 and "b" at 4, so a
    // limit of 2 falls inside the letter and leaves only "a"; -1 means no limit.
    for (const s32 limit : {1, 2, 3, 4, -1}) {
        SCOPED_TRACE(limit);
        TEXTWINDOW& w = Window("a\xC3\xA9" "b", 0, 0, 400, 100);
        w.MaxChars = limit;
        const std::vector<DrawnGlyph> g = Glyphs();
        Layer->DrawTextInWindow(rdr.GetViewport(6), w);
        const size_t expected = limit == 1 || limit == 2 ? 1 : limit == 3 ? 2 : 3;
        EXPECT_EQ(Glyphs().size(), expected);
    }
}

TEST_F(TextWindowTest, ATooLongLineShrinksByFivePercentAPassUntilItFits) {
    TEXTWINDOW& w = Window("abcdefghij", 0, 0, 50, 100);
    const TEXTWINDOWSIZE s = Layout(w);
    // Built by the same repeated multiplication as the layout, so the rounding agrees. Thirteen
    // passes leave 51.3 pixels, the fourteenth 48.8, which is the first to fit in 50.
    f32 expected = 1.0f;
    s32 n = 0;
    while (100.0f * expected > 50.0f) expected *= 0.95f, ++n;
    EXPECT_EQ(n, 14);
    EXPECT_FLOAT_EQ(s.Scale, expected);
    EXPECT_EQ(s.NbLines, 1);
    EXPECT_EQ(s.Overflowing, 0);
    EXPECT_EQ(Draw(w), "abcdefghij");
}

TEST_F(TextWindowTest, ScrollWhenTooLongKeepsItsScaleClipsAndScrollsInBothModes) {
    // Continuous scrolling brings the text in from below and out at the top, 24 + 48 = 72 pixels
    // in all; at 0.5 it starts 12 above the window, leaving bb and cc inside. The other mode
    // starts with the first lines in view and ends with the last one alone.
    struct Case {
        bool Continuous;
        f32 Pos;
        const char* Lines;
    };
    // Four lines of 12 pixels in a window 24 high (y 100 to 124).
    const Case cases[] = {
        {true, 0.0f, ""}, {true, 0.5f, "bb/cc"}, {true, 1.0f, ""},
        {false, 0.0f, "aa/bb"}, {false, 0.5f, "bb/cc"}, {false, 1.0f, "dd"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.Continuous) + " " + std::to_string(c.Pos));
        TEXTWINDOW& w = Window("aa~bb~cc~dd", 0, 100, 200, 124);
        w.ScrollWhenTooLong = 1;
        w.ContinuousScroll = c.Continuous;
        w.ScrollPos = c.Pos;
        const TEXTWINDOWSIZE s = Layout(w);
        // Scrolling takes the place of shrinking: the text is twice as high as the window, yet the
        // scale stays 1 and only the overflow flag is raised.
        EXPECT_EQ(s.Scale, 1.0f);
        EXPECT_EQ(s.Overflowing, 1);
        EXPECT_EQ(s.NbLines, 4);
        Layer->DrawTextInWindow(rdr.GetViewport(6), w);
        std::string lines;
        f32 y = -1e9f;
        for (const DrawnGlyph& g : Glyphs()) {
            // Clipped to the window.
            EXPECT_GE(g.Y0, 100.0f - 1e-3f);
            EXPECT_LE(g.Y1, 124.0f + 1e-3f);
            // The bounds are checked first, so flattened quads must lie inside the window too;
            // only then are they left out of the lines.
            if (!g.Visible()) continue;
            if (!lines.empty() && g.Y0 > y + 0.5f) lines += '/';
            y = g.Y0;
            lines += static_cast<char>(g.Code);
        }
        EXPECT_EQ(lines, c.Lines);
    }
}

TEST_F(TextWindowTest, VerticalCentringAndTheIndent) {
    TEXTWINDOW& w = Window("ab", 10, 100, 210, 200);
    w.VCenter = 1;
    Layer->DrawTextInWindow(rdr.GetViewport(6), w);
    std::vector<DrawnGlyph> g = Glyphs();
    ASSERT_EQ(g.size(), 2u);
    // Half of the 88 free pixels go above the line, giving y = 144.
    EXPECT_FLOAT_EQ(g[0].Y0, 100.0f + (100.0f - 12.0f) / 2.0f);
    EXPECT_FLOAT_EQ(g[0].X0, 10.0f);

    TEXTWINDOW& v = Window("ab~cd", 10, 100, 210, 200);
    // v is the same object as w, so the centring set above has to be switched off.
    v.VCenter = 0;
    // The indent applies to lines that start less than IndentHeight below the top: the first line
    // at 0 is moved by 20 pixels, the second at 12 is not.
    v.Indent = 20.0f, v.IndentHeight = 1.0f;
    Layer->DrawTextInWindow(rdr.GetViewport(6), v);
    g = Glyphs();
    ASSERT_EQ(g.size(), 4u);
    EXPECT_FLOAT_EQ(g[0].X0, 30.0f);  // the first line starts further right
    EXPECT_FLOAT_EQ(g[2].X0, 10.0f);
    EXPECT_FLOAT_EQ(g[2].Y0, 112.0f);
}

TEST_F(TextWindowTest, AlignmentAndTheDrawnBounds) {
    for (const s32 align : {0, 1, 2}) {
        SCOPED_TRACE(align);
        TEXTWINDOW& w = Window("ab~abcd", 100, 0, 300, 100);
        w.HAlign = align;
        Layer->DrawTextInWindow(rdr.GetViewport(6), w);
        const std::vector<DrawnGlyph> g = Glyphs();
        ASSERT_EQ(g.size(), 6u);
        // "ab" is 20 pixels in a window of 200: flush left at 100, centred at 100 + 90, flush
        // right at 300 - 20.
        const f32 first[] = {100.0f, 190.0f, 280.0f};
        EXPECT_FLOAT_EQ(g[0].X0, first[align]);
        // Centred text reports the extent of its widest line, 40 pixels around x = 200. Left and
        // right alignment report the window's own edges, even though the text covers only part of
        // that width.
        EXPECT_EQ(w.DrawnLeft, align == 1 ? 180 : 100);
        EXPECT_EQ(w.DrawnRight, align == 1 ? 220 : 300);
    }
    TEXTWINDOW& empty = Window("", 100, 0, 300, 100);
    Layer->DrawTextInWindow(rdr.GetViewport(6), empty);
    // With nothing drawn both bounds become -1, so values from an earlier draw cannot be taken for
    // this one's.
    EXPECT_EQ(empty.DrawnLeft, -1);
    EXPECT_EQ(empty.DrawnRight, -1);
}

TEST_F(TextWindowTest, ATriangleOutlineNarrowsTowardItsApex) {
    const Vec2f triangle[] = {Vec2f(0, 0), Vec2f(400, 0), Vec2f(200, 300)};
    std::string words;
    // At scale 1 the words need 1,800 pixels, far more than the 400 at the top of the triangle, so
    // the text has to run over several narrowing lines.
    for (s32 i = 0; i < 60; ++i) words += "aa ";
    TEXTWINDOW& w = Window(words.c_str(), 0, 0, 400, 300);
    w.Shaped = 1, w.NbPoints = 3, w.Points = triangle;
    const TEXTWINDOWSIZE s = Layout(w);
    ASSERT_GE(s.NbLines, 3);
    // Strictly narrower at every step, which shows that each line takes the outline's span at its
    // own height and not one width for all.
    for (s32 i = 1; i < s.NbLines; ++i)
        EXPECT_LT(s.LineRight[i] - s.LineLeft[i], s.LineRight[i - 1] - s.LineLeft[i - 1]) << i;
    // The span at a height: the crossings' extremes; above or below the outline an empty span.
    f32 lo = 1, hi = 2;
    EXPECT_TRUE(w.GetXMaxAndMin(150.0f, lo, hi));
    // At y = 150, halfway to the apex, the sides have each moved in by 100 of their 200 pixels.
    EXPECT_FLOAT_EQ(lo, 100.0f);
    EXPECT_FLOAT_EQ(hi, 300.0f);
    EXPECT_FALSE(w.GetXMaxAndMin(301.0f, lo, hi));
    // The previous call left 100 and 300, so equal values show that the failing call writes its
    // outputs as well.
    EXPECT_EQ(lo, hi);
    EXPECT_TRUE(w.GetXMaxAndMin(0.0f, lo, hi));  // the horizontal top gives both its ends
    EXPECT_FLOAT_EQ(lo, 0.0f);
    EXPECT_FLOAT_EQ(hi, 400.0f);
    // An apex at the top: no span on the first line, so no line at all.
    const Vec2f apexUp[] = {Vec2f(200, 0), Vec2f(400, 300), Vec2f(0, 300)};
    w.Points = apexUp;
    // At y = 0 the outline is a single point. A first line of no width ends the layout, even
    // though lower lines would have room.
    EXPECT_EQ(Layout(w).NbLines, 0);
    EXPECT_FLOAT_EQ(w.GetYMin(), 0.0f);
    EXPECT_FLOAT_EQ(w.GetYMax(), 300.0f);
}

TEST_F(TextWindowTest, AWordThatNeverFitsEndsAfterFortyFivePassesAndFortyLinesStopAtThirtyOne) {
    TEXTWINDOW& w = Window("abcdefghijklmnopqrstuvwxyz", 0, 0, 10, 100);
    const TEXTWINDOWSIZE s = Layout(w);
    f32 expected = 1.0f;
    // 0.95 to the power 45 is about 0.1, which still leaves the word about 26 pixels wide in a
    // window of 10; the pass limit ends the loop, not a fit.
    for (s32 i = 0; i < 45; ++i) expected *= 0.95f;
    EXPECT_FLOAT_EQ(s.Scale, expected);
    EXPECT_EQ(s.Overflowing, 1);
    // Done tells that the layout finished, not that the text fits; here both it and the overflow
    // flag are set.
    EXPECT_EQ(s.Done, 1);
    Draw(w);  // returns

    std::string forty;
    for (s32 i = 0; i < 40; ++i) forty += i ? "~a" : "a";
    // Forty lines need 480 of the 10,000 pixels, so only the line limit can cut the text, and the
    // scale stays 1.
    TEXTWINDOW& v = Window(forty.c_str(), 0, 0, 100, 10000);
    const TEXTWINDOWSIZE t = Layout(v);
    EXPECT_EQ(t.NbLines, 31);
    EXPECT_EQ(t.Overflowing, 1);
    EXPECT_EQ(t.Scale, 1.0f);
    Layer->DrawTextInWindow(rdr.GetViewport(6), v);
    // One letter a line: the nine lines past the limit are dropped from the drawing too.
    EXPECT_EQ(Glyphs().size(), 31u);
}

TEST_F(TextWindowTest, TheCacheIsKeyedByIdAndSizeNotByText) {
    TEXTWINDOW& w = Window("ab~cd", 0, 0, 200, 100);
    w.Id = 7;
    EXPECT_EQ(Draw(w), "ab/cd");
    // Another text under the same id and size: the first layout, read within the new text.
    w.Text = "efgh";
    // The stored lines start at bytes 0 and 3, because "~" was byte 2. Applied to "efgh" the first
    // line takes three letters and the second stops at the end of the new, shorter text.
    EXPECT_EQ(Draw(w), "efg/h");
    // Another size: laid out again.
    w.X2 = 199;
    EXPECT_EQ(Draw(w), "efgh");
    // An id of -1 is laid out at every draw and never cached.
    const s32 index = Layer->LayoutCacheIndex;
    TEXTWINDOW& v = Window("ab~cd", 0, 0, 200, 100);
    v.Id = -1;
    EXPECT_EQ(Draw(v), "ab/cd");
    v.Text = "efgh";
    EXPECT_EQ(Draw(v), "efgh");
    EXPECT_EQ(Layer->LayoutCacheIndex, index);
}

TEST_F(TextWindowTest, AFifthIdEvictsRoundRobin) {
    for (s32 id = 1; id <= 5; ++id) {
        TEXTWINDOW& w = Window("ab", 0, 0, 200, 100);
        w.Id = id;
        Draw(w);
    }
    // Ids 1 to 4 fill the four slots in order and the fifth goes back to slot 0, replacing id 1.
    EXPECT_EQ(Layer->LayoutCache[0].Key, 5);
    EXPECT_EQ(Layer->LayoutCache[1].Key, 2);
    EXPECT_EQ(Layer->LayoutCache[2].Key, 3);
    EXPECT_EQ(Layer->LayoutCache[3].Key, 4);
    TEXTWINDOW& w = Window("ab", 0, 0, 200, 100);
    w.Id = 1;
    Draw(w);
    // Id 1 is gone, so it is laid out again and takes the next slot in turn, replacing id 2.
    EXPECT_EQ(Layer->LayoutCache[1].Key, 1);
    w.Id = 5;  // still cached: nothing evicted
    Draw(w);
    EXPECT_EQ(Layer->LayoutCache[0].Key, 5);
    // Had id 5 missed, it would have gone into slot 2. Finding id 3 there shows that a hit moves
    // nothing.
    EXPECT_EQ(Layer->LayoutCache[2].Key, 3);
}

TEST_F(TextWindowTest, ABoxMovesTheCallersRectangleInwardsByItsMarginsOncePerDraw) {
    TEXTWINDOW& w = Window("ab", 100, 100, 300, 200);
    w.BoxKind = 4;
    BOXDRAW probe;
    probe.Kind = 4;
    // The margins come back in the order left, right, top, bottom, which differs from the X1, Y1,
    // X2, Y2 order of the window.
    f32 l = 0, r = 0, t = 0, b = 0;
    Layer->GetBoxMargeText(probe, l, r, t, b);
    // Without any margin the rectangle would stay where it is and the checks below would hold
    // without showing a move.
    ASSERT_GT(l + r + t + b, 0.0f);
    Layer->DrawTextInWindow(rdr.GetViewport(6), w);
    EXPECT_FLOAT_EQ(w.X1, 100.0f + l);
    EXPECT_FLOAT_EQ(w.X2, 300.0f - r);
    EXPECT_FLOAT_EQ(w.Y1, 100.0f + t);
    EXPECT_FLOAT_EQ(w.Y2, 200.0f - b);
    // The text was laid out in the rectangle given, before the move.
    std::vector<DrawnGlyph> g = Glyphs();
    ASSERT_FALSE(g.empty());
    EXPECT_FLOAT_EQ(g.front().X0, 100.0f);
    Layer->DrawTextInWindow(rdr.GetViewport(6), w);
    // The margins add up with each draw, so a window kept from one frame to the next needs its
    // rectangle set again before it is drawn.
    EXPECT_FLOAT_EQ(w.X1, 100.0f + 2 * l);
    EXPECT_FLOAT_EQ(w.Y2, 200.0f - 2 * b);
}

TEST_F(TextWindowTest, WithoutAFontNothingIsDrawn) {
    BaseInGameDatas_G::BigFontID = 255;
    TEXTWINDOW& w = Window("ab", 0, 0, 200, 100);
    EXPECT_EQ(Draw(w), "");
    EXPECT_EQ(w.DrawnLeft, -1);
    BaseInGameDatas_G::BigFontID = 9;  // past the loaded fonts
    EXPECT_EQ(Draw(w), "");
    // Measuring follows the same rule as drawing: with no font there are no lines.
    EXPECT_EQ(Layout(w).NbLines, 0);
}

// A plain test without the overlay, since the conversion is a static function and needs neither
// font nor layer.
TEST(TimeText, TheEightFormatsClampedAndCutToTheirCapacity) {
    struct Case {
        f32 Seconds;
        bool Marks, Colon, Hundredths;
        const char* Text;
    };
    // Marks puts "#" between the parts and Colon replaces the minute and second signs with ":".
    // Hours appear only when there are some: 7322 is 2 h, 2 min, 2 s. Negative times and NaN
    // become zero, large ones stop at 99 hours. The fractions .25 and .5 are exact in binary, so
    // the hundredths do not depend on rounding.
    const Case cases[] = {
        {62.25f, false, true, true, "01:02:25"},
        {7322.0f, true, true, false, "2H#02:#02"},
        {75.5f, false, true, true, "01:15:50"},
        {3725.0f, false, false, false, "1H 02' 05''"},
        {3725.0f, true, false, false, "1H#02'#05''"},
        {3725.0f, false, true, false, "1H#02:05"},
        {65.0f, true, true, false, "01:#05"},
        {65.0f, true, false, false, "01'#05''"},
        {65.0f, false, true, false, "01:05"},
        {65.0f, false, false, false, "01' 05''"},
        {-5.0f, false, true, true, "00:00:00"},
        {std::nanf(""), false, true, false, "00:00"},
        {1e9f, false, true, true, "99H#59:59:99"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text);
        char out[32];
        BaseInGameDatas_G::GetTimeFromFloat(out, sizeof out, c.Seconds, c.Marks, c.Colon, c.Hundredths);
        EXPECT_STREQ(out, c.Text);
    }
    // Room for four characters and the terminator, so "01:02:25" stops after "01:0".
    char small[5] = "zzzz";
    BaseInGameDatas_G::GetTimeFromFloat(small, sizeof small, 62.25f, false, true, true);
    EXPECT_STREQ(small, "01:0");
}

TEST_F(TextWindowTest, TheSubtitleShowsEachPieceForATimeProportionalToItsLength) {
    Layer->InitTextWindowForDialog(&Layer->Dialog.Window, "x");
    // The subtitle's rectangle is set as fractions of a 640 by 480 screen.
    EXPECT_FLOAT_EQ(Layer->Dialog.Window.X1, 0.07f * 640.0f);
    EXPECT_FLOAT_EQ(Layer->Dialog.Window.Y2, 0.93f * 480.0f);
    EXPECT_EQ(Layer->Dialog.Window.HAlign, 1);
    EXPECT_FLOAT_EQ(Layer->Dialog.Window.Scale, 0.6f);
    Layer->Dialog.SetText("abc*defgh");
    Layer->Dialog.Duration = 3.0f;
    Layer->StartDialog();
    EXPECT_TRUE(Layer->DialogShown);
    EXPECT_EQ(Layer->Dialog.NbPieces, 2);
    EXPECT_STREQ(Layer->Dialog.Window.Text, "abc");
    struct Step {
        f32 At;
        const char* Text;
        bool Shown;
    };
    // Each piece's share includes its separator: "abc*" is 4 of 9 bytes, so the change comes at 4
    // / 9 of 3 s, about 1.333, between the first two steps. The whole ends at exactly 3 s.
    const Step steps[] = {{1.3f, "abc", true}, {1.34f, "defgh", true}, {2.99f, "defgh", true}, {3.0f, nullptr, false}};
    f32 at = 0.0f;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.At);
        // UpdateText takes the time since the last call, while the table gives absolute times.
        const bool shown = Layer->Dialog.UpdateText(s.At - at);
        at = s.At;
        EXPECT_EQ(shown, s.Shown);
        if (s.Text) {
            EXPECT_STREQ(Layer->Dialog.Window.Text, s.Text);
        }
    }
    // Nine separators: eight pieces, the last keeping the rest.
    Layer->Dialog.SetText("0*1*2*3*4*5*6*7*8*9");
    Layer->StartDialog();
    EXPECT_EQ(Layer->Dialog.NbPieces, 8);
    EXPECT_STREQ(Layer->Dialog.PieceStarts[7], "7*8*9");
    // A long text is cut to 1,023 bytes.
    const std::string longText(2000, 'x');
    Layer->Dialog.SetText(longText.c_str());
    Layer->StartDialog();
    EXPECT_EQ(Layer->Dialog.TotalLength, 1023);
    // The layer stops showing it at the end of its time.
    Layer->Dialog.Duration = 2.5f * kStep;
    Frames(3);
    EXPECT_FALSE(Layer->DialogShown);
}

TEST_F(TextWindowTest, AMissingTextDrawsItsIdAndIsReportedOnce) {
    // The string table and the report count are global, so the test starts from an empty table and
    // a count of zero, and empties the table again at the end.
    Language_Z::ResetForTests();
    FreeLanguage();
    ResetInterfaceTextReports();
    SetLanguage(1, -1, 0, 1);
    char text[] = "present";
    AddString(5, text);
    EXPECT_STREQ(InterfaceText(5), "present");
    // Ids of zero and below stand for no text: they give an empty string and are not counted as
    // missing.
    EXPECT_STREQ(InterfaceText(0), "");
    EXPECT_STREQ(InterfaceText(-1), "");
    EXPECT_EQ(InterfaceTextReports(), 0);
    EXPECT_STREQ(InterfaceText(12), "#12");
    EXPECT_STREQ(InterfaceText(12), "#12");
    // Two requests for the same missing id count once, so a page asking on every frame does not
    // fill the reports.
    EXPECT_EQ(InterfaceTextReports(), 1);
    TEXTWINDOW& w = Window(InterfaceText(12), 0, 0, 200, 100);
    EXPECT_EQ(Draw(w), "#12");
    EXPECT_EQ(InterfaceTextReports(), 1);
    FreeLanguage();
    Language_Z::ResetForTests();
}

}  // namespace

namespace {

TEST_F(TextWindowTest, AWideOneLineItemTextIsShrunkToItsItemAndOneThatFitsKeepsItsScale) {
    struct Page : InterfacePage {} page;
    page.InitPage(Layer);
    // The page covers the whole screen, so the item's fractions are fractions of the screen: x =
    // 0.1 is 64 pixels and the width is 50.
    page.X = 0.0f, page.Y = 0.0f, page.Width = 1.0f, page.Height = 1.0f;
    page.AddItem(1);
    InterfaceItem& item = *page.GetItem(1);
    item.X = 0.1f, item.Y = 0.1f, item.Width = 50.0f / 640.0f, item.Height = 0.1f;
    item.TextScale = 1.0f;
    item.HAlign = 0;
    // The pixel bounds have to be worked out after the rectangle is set and before DrawItem, which
    // places the text by them.
    page.UpdateMinAndMax();
    for (const char* text : {"abcdefghij", "ab"}) {
        SCOPED_TRACE(text);
        item.Text = text;
        item.DrawItem(rdr.GetViewport(6));
        const std::vector<DrawnGlyph> g = Glyphs();
        ASSERT_EQ(g.size(), std::strlen(text));
        EXPECT_NEAR(g.front().X0, 64.0f, 1e-3);
        // The item scales its text to exactly its width: 100 pixels become 50. The window's own
        // steps of five percent would have stopped at about 48.8.
        const f32 width = std::strlen(text) == 2 ? 20.0f : 50.0f;
        EXPECT_NEAR(g.back().X1 - g.front().X0, width, 1e-3);
    }
    // A text id the table lacks draws its placeholder.
    Language_Z::ResetForTests();
    FreeLanguage();
    ResetInterfaceTextReports();
    SetLanguage(1, -1, 0, 1);
    // Without a direct text the item falls back to its text id.
    item.Text = nullptr;
    item.TextId = 33;
    item.DrawItem(rdr.GetViewport(6));
    EXPECT_EQ(Lines(), "#33");
    EXPECT_EQ(InterfaceTextReports(), 1);
    Language_Z::ResetForTests();
}

}  // namespace

namespace {

// Random bytes (markup signs, broken UTF-8, long runs) laid out and drawn in random rectangles and
// outlines, with every option drawn at random: the layout always ends within its limits and the
// drawing never reads past the text (checked by the sanitizer build).
TEST_F(TextWindowTest, RandomBytesInRandomWindowsLayOutAndDrawWithinTheirLimits) {
    // A fixed seed makes each run identical, so a failing round can be repeated. Each option takes
    // numbers from the same sequence, so adding or reordering one changes all the rounds after it.
    u32 seed = 2024;
    // Unsigned arithmetic wraps by definition. The low bits of such a generator repeat quickly,
    // and the tests below use small remainders, so the lowest eight are dropped.
    const auto next = [&seed] { return seed = seed * 1664525u + 1013904223u, seed >> 8; };
    const char alphabet[] = {'a', ' ', '~', '|', '^', '9', 'A', '!', '?', '\xC2', '\xA7', '\xB2', '\xC3', '\xA9', '\xE3',
                             '\x81', '\x01', '1', '5', '0'};
    for (s32 round = 0; round < 1500; ++round) {
        const size_t n = next() % 300;
        // Exactly as long as the text and its terminator, so a read past the end leaves the
        // allocation and the sanitizer sees it.
        std::vector<char> bytes(n + 1, '\0');
        // Three bytes in four come from the markup alphabet, so tags and cut letters are frequent.
        // The rest can be any value, including zero, which ends the text early.
        for (size_t i = 0; i < n; ++i) bytes[i] = next() % 4 ? alphabet[next() % sizeof alphabet] : char(next() & 0xFF);
        bytes[n] = '\0';
        // One corner on each side of a 300 by 200 rectangle gives a convex outline that can
        // collapse to a sliver.
        const Vec2f outline[] = {Vec2f(f32(next() % 300), 0.0f), Vec2f(300.0f, f32(next() % 200)),
                                 Vec2f(f32(next() % 300), 200.0f), Vec2f(0.0f, f32(next() % 200))};
        TEXTWINDOW w;
        w.Text = bytes.data();
        w.X1 = f32(next() % 300), w.Y1 = f32(next() % 200);
        // Width and height can be zero, so empty rectangles are tried as well.
        w.X2 = w.X1 + f32(next() % 300), w.Y2 = w.Y1 + f32(next() % 200);
        w.Shaped = next() % 4 == 0;
        w.NbPoints = 4, w.Points = outline;
        // Eight ids share four cache slots, which mixes hits, misses and evictions, while about a
        // third of the rounds bypass the cache.
        w.Id = next() % 3 == 0 ? -1 : s32(next() % 8);
        w.HAlign = s32(next() % 3), w.VCenter = s32(next() % 2);
        w.ScrollWhenTooLong = next() % 2, w.OverflowFromStart = next() % 5 == 0, w.ContinuousScroll = next() % 2;
        // Runs from -0.5 to 1.48, so positions before the start and past the end are covered.
        w.ScrollPos = f32(next() % 100) / 50.0f - 0.5f;
        w.ColorTags = next() % 2, w.MaxChars = next() % 3 ? -1 : s32(next() % 40);
        w.Indent = f32(next() % 30), w.IndentHeight = f32(next() % 30), w.FixedLineHeight = next() % 2;
        w.TopColor = COLOR_WHITE, w.BottomColor = next() % 2 ? COLOR_WHITE : COLOR_BLACK;
        w.Scale = 0.2f + f32(next() % 30) / 10.0f;
        const TEXTWINDOWSIZE s = Layout(w);
        ASSERT_LE(s.NbLines, 31);
        ASSERT_EQ(s.Done, 1);
        // The entry after the last line is checked too: it marks where that line ends.
        for (s32 i = 0; i <= s.NbLines; ++i) ASSERT_LE(s.LineStart[i], static_cast<s32>(n));
        Layer->DrawTextInWindow(rdr.GetViewport(6), w);
        rdr.Calls.clear();
    }
}

}  // namespace
