// The overlay's text windows: fitting a line, the layout (shrunk until it fits, or overflowing to
// scroll), the four-entry layout cache, the drawing with colour and size tags, the dialogue
// subtitle's window and times as text. Nothing allocates: layouts live in the cache or on the
// stack, lines are copied into bounded stack buffers.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "Engine/Render/Fonts_Z.h"
#include "Engine/Render/Renderer_Z.h"
#include "Engine/Scene/SystemDatas_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Game/Interface/BaseInGameDatas_G.h"

namespace {
// The sample whose extent gives a fixed line height: letters with and without descenders, digits
// and the icon character 1.
const char TextSample[] = "abcgABCGD09\x01";

// The advance of the character at s in pixels at scale 1 (0 without glyph).
f32 TextCharWidth(const Fonts_Z* font, const char* s) {
    const s32 w = font->GetSizeChar(s);
    return w > 0 ? static_cast<f32>(w) : 0.0f;
}

// The colour a tag's three characters give; true when all three come out 0 (the base colour).
bool TextTagColor(const char* tag, Color& c) {
    const u8 first = static_cast<u8>(tag[0]);
    // The first character alone decides how all three are read. Digits 0 to 9 spread over 0 to
    // 0.5, letters from A by 26ths of 0.5: "900" gives red 0.5, "N00" would be read as letters.
    // "000" and "AAA" both come out 0 and mean the base colour.
    const bool digits = first >= '0' && first <= '9';
    f32 v[3];
    for (s32 i = 0; i < 3; ++i) {
        const f32 ch = static_cast<f32>(static_cast<u8>(tag[i]));
        v[i] = digits ? 0.5f * (ch - '0') / 9.0f : 0.5f * (ch - 'A') / 26.0f;
    }
    if (v[0] == 0.0f && v[1] == 0.0f && v[2] == 0.0f) return true;
    // Alpha is left alone, so a tag never changes how transparent the text is.
    c.r = v[0], c.g = v[1], c.b = v[2];
    return false;
}

// t is not clamped here: 0 gives a, 1 gives b, and a value outside that range extrapolates.
Color TextLerp(const Color& a, const Color& b, f32 t) {
    return Color(a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t);
}

bool TextSameColor(const Color& a, const Color& b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

// What one draw of a window needs while its lines are drawn.
struct TextPen {
    const Fonts_Z* Font;
    const TEXTWINDOW* Window;
    const TEXTWINDOWSIZE* Layout;
    bool Clip;
    f32 Y;
    Color Cur;
    f32 SizeFactor;
    s32 Drawn;  // bytes of text drawn (typewriter limit)
};

// Draws `bytes` bytes of s at x (cut to the typewriter limit at a character boundary); answers the
// width drawn.
f32 TextDrawSegment(TextPen& pen, const char* s, s32 bytes, f32 x) {
    // Two tags in a row, or a tag at the start of a line, leave an empty segment.
    if (bytes <= 0) return 0.0f;
    const TEXTWINDOW& w = *pen.Window;
    if (w.MaxChars != -1) {
        // The limit counts bytes, not characters, and Drawn carries over from earlier segments and
        // lines: with MaxChars 5 and 3 bytes drawn, 2 are left here.
        s32 room = w.MaxChars - pen.Drawn;
        if (room <= 0) return 0.0f;
        // Whole characters only: a limit inside a sequence draws the characters before it.
        s32 n = 0;
        while (n < bytes) {
            const s32 len = GetUTF8CharBytes(s + n);
            if (n + len > room) break;
            n += len;
        }
        bytes = n;
        if (bytes <= 0) {
            // Not even one character fitted in the room left. Marking the limit as reached makes
            // later segments return at once and ends the line loop in DrawTextInWindow.
            pen.Drawn = w.MaxChars;
            return 0.0f;
        }
    }
    char seg[TEXT_LINE_BUFFER];
    // One byte stays free for the terminator written below.
    bytes = std::min<s32>(bytes, TEXT_LINE_BUFFER - 1);
    std::memcpy(seg, s, static_cast<size_t>(bytes));
    seg[bytes] = '\0';
    pen.Drawn += bytes;
    if (w.OnPlane) {
        // A window placed on a plane hands its strings to the clipped entry point.
        FONT_INFOS info;
        info.Text = seg;
        pen.Font->DrawStringClip(info);
        return 0.0f;
    }
    FontParam_Z p;
    p.Text = seg;
    p.X = x;
    // GlyphTop is the empty space above the measured glyphs, so the string is raised by it and the
    // glyphs begin at pen.Y. With GlyphTop 4, scale 0.5 and factor 1, the string goes 2 pixels
    // higher.
    p.Y = pen.Y - static_cast<f32>(pen.Layout->GlyphTop) * pen.Layout->Scale * pen.SizeFactor;
    p.TopColor = p.BottomColor = pen.Cur;
    p.Scale = pen.Layout->Scale;
    p.SizeFactor = pen.SizeFactor;
    p.Depth = w.Depth;
    p.Outline = w.Shadow;
    p.OutlineOffset = 2.0f;
    p.OutlineColor = w.ShadowColor;
    // The clip limits come from the layout, not from the window, whose rectangle may already have
    // been moved by the box margins.
    if (pen.Clip) p.ClipTop = pen.Layout->WindowTop, p.ClipBottom = pen.Layout->WindowBottom;
    pen.Font->DrawString(p);
    // The caller adds this width to place the segment that follows a tag on the same line.
    return p.PenX - x;
}
}  // namespace

const Fonts_Z* BaseInGameDatas_G::FontOf(u8 id) {
    SystemDatas_Z* sys = gData.SystemDatas;
    // 255 stands for no font. Callers must handle null, which also comes back before the system
    // data exists.
    if (!sys || id == 255 || id >= sys->Fonts.GetSize()) return nullptr;
    return sys->Fonts[id];
}

// Adds up character widths until the line is full, remembering the last place it may be broken,
// then falls back to that place when the text does not fit. sizeFactor is both input and output: a
// size tag on one line stays in force on the next.
s32 BaseInGameDatas_G::GetSubStringInfos(const char* text, u8 fontId, f32 scale, f32& sizeFactor, s32 maxWidth, s32 start,
                                         s32& next, f32& lineSizeFactor) {
    // A line without size tags reports the factor it inherited from the line before.
    lineSizeFactor = sizeFactor;
    next = start;
    const Fonts_Z* font = FontOf(fontId);
    if (!font || !text) return 0;
    const char* base = text + start;
    f32 width = 0.0f;
    s32 breakAt = -1;
    f32 breakWidth = 0.0f;
    s32 pos = 0;
    bool forced = false;
    const f32 maxW = static_cast<f32>(maxWidth);
    // The test comes before the character is added, so width can end up past maxW by one
    // character; the check after the loop deals with that.
    while (width < maxW) {
        const FontToken_Z t = FontNextToken(base + pos);
        if (t.kind == FontToken_Z::End) break;
        const u8 c = static_cast<u8>(base[pos]);
        const bool last = base[pos + 1] == '\0';
        // Colour tags take no width, whether or not the window applies them.
        if (t.kind == FontToken_Z::Skip && t.code == FONT_CODE_CONTROL) {
            pos += static_cast<s32>(t.length);
            continue;
        }
        if (t.kind == FontToken_Z::Size) {
            sizeFactor = FontSizeMarkup(base + pos + 2, sizeFactor);
            lineSizeFactor = std::max(lineSizeFactor, sizeFactor);
            pos += static_cast<s32>(t.length);
            continue;
        }
        const f32 unit = sizeFactor * scale;
        // A '~' forces a line break, except as the last character of the text. next is left on the
        // '~' itself, and the layout skips it when it starts the following line.
        if (c == '~' && !last) {
            breakAt = pos, breakWidth = width;
            forced = true;
            break;
        }
        // A '|' is a permitted break that is also measured as a character. After a break here it
        // begins the next line, since the layout skips only spaces and '~'.
        if (c == '|' && !last) {
            breakAt = pos, breakWidth = width;
            width += TextCharWidth(font, base + pos) * unit;
        } else if (t.code == FONT_CODE_SQUARE) {
            width += TextCharWidth(font, " ") * unit;
        } else {
            // A space before '!' or '?' is no break, so the mark is not parted from its word.
            if (c == ' ' && base[pos + 1] != '!' && base[pos + 1] != '?') breakAt = pos, breakWidth = width;
            width += TextCharWidth(font, base + pos) * unit;
        }
        pos += static_cast<s32>(t.length);
    }
    const bool atEnd = !forced && FontNextToken(base + pos).kind == FontToken_Z::End;
    // The rest of the text fits, an exact fit included. Reaching the end is not enough, because
    // the last character may have gone past the limit.
    if (atEnd && !(width > maxW)) {
        next = start + pos;
        return static_cast<s32>(width);
    }
    // No break was found: next equal to start tells the caller that nothing fits at this scale.
    if (breakAt < 0) {
        next = start;
        return static_cast<s32>(width);
    }
    // With letters 10 wide, a space of 5 and a limit of 40, "AB CD" reaches 45 at D. The break
    // noted at the space gives a width of 20 and next at byte 2.
    next = start + breakAt;
    return static_cast<s32>(breakWidth);
}

void BaseInGameDatas_G::CalcSizeForTextInWindow(TEXTWINDOW& w, TEXTWINDOWSIZE& size) {
    size.WindowTop = w.GetYMin();
    size.WindowBottom = w.GetYMax();
    size.Key = w.Id;
    size.Width = static_cast<s32>(w.X2 - w.X1);
    size.Height = static_cast<s32>(w.Y2 - w.Y1);
    // A layout that overflows from the start is never shrunk, as the height test below applies
    // only while this is 0.
    size.Overflowing = w.OverflowFromStart;
    size.Cut = 0;
    size.NbLines = 0;
    size.LineStart[0] = 0;
    size.LineTop[0] = size.WindowTop;
    size.LargestAdvance = -1.0f;
    size.Scale = w.Scale;
    size.SizeFactor = 1.0f;
    // Set before the early return, so a window without font or text leaves a finished layout of no
    // lines.
    size.Done = 1;
    const u8 fontId = w.SmallFont ? SmallFontID : BigFontID;
    const Fonts_Z* font = FontOf(fontId);
    if (!font || !w.Text) return;
    font->GetSizeYStr(w.FixedLineHeight ? TextSample : w.Text, size.GlyphTop, size.GlyphBottom, size.GlyphTop2);
    // No glyph at all (1024, -1): lines of no height.
    const f32 lineH = std::max(0.0f, static_cast<f32>(size.GlyphBottom - size.GlyphTop));
    const char* text = w.Text;
    const s32 length = static_cast<s32>(std::strlen(text));
    const f32 top = size.WindowTop, bottom = size.WindowBottom;
    size.Done = 0;
    s32 shrinks = 0;
    while (!size.Done) {
        s32 n = 0;
        f32 y = top, left = 0.0f, right = 0.0f;
        s32 pos = 0;
        size.LargestAdvance = -1.0f;
        size.SizeFactor = 1.0f;
        bool noLine = false;
        while (pos < length) {
            // Spaces and '~' at the start of a line are dropped, so "A~~B" makes two lines with no
            // blank one between them.
            if (text[pos] == ' ' || text[pos] == '~') {
                ++pos;
                continue;
            }
            if (n == TEXT_LAYOUT_MAX_LINES) {
                // The tables are full: the rest is not laid out; the layout draws clipped.
                size.Overflowing = 1;
                size.Cut = 1;
                break;
            }
            size.LineStart[n] = pos;
            f32 l0, r0, l1, r1;
            // In a window whose sides are not straight, the span is taken at the line's top and at
            // its bottom, and the part common to both is kept. Opposite sides that cross give a
            // span of no width.
            w.GetXMaxAndMin(y, l0, r0);
            w.GetXMaxAndMin(y + size.Scale * lineH, l1, r1);
            left = std::max(l0, l1);
            right = std::min(r0, r1);
            if (!(right > left)) right = left;
            size.LineLeft[n] = left, size.LineRight[n] = right, size.LineTop[n] = y;
            // With no room on the first line the layout ends with no lines. On a later line, y is
            // put below the window so that the pass counts as too tall.
            if (right == left) {
                if (n == 0) {
                    noLine = true;
                    break;
                }
                y = bottom + 1.0f;
                break;
            }
            // The indent applies only to lines that start less than IndentHeight below the top; it
            // narrows the width given to the fitting.
            if (y - top < w.IndentHeight) left += w.Indent, size.LineLeft[n] = left;
            s32 next = pos;
            f32 lineFactor = size.SizeFactor;
            const s32 lineW = GetSubStringInfos(text, fontId, size.Scale, size.SizeFactor,
                                                static_cast<s32>(right - left), pos, next, lineFactor);
            // Stopping here is needed: pos would not advance and the loop would never end. The y
            // below the window leads to a smaller scale, where the word may fit.
            if (next == pos) {
                y = bottom + 1.0f;
                break;
            }
            size.LineWidth[n] = lineW;
            const f32 advance = lineH * size.SizeFactor * lineFactor * size.Scale;
            size.LargestAdvance = std::max(size.LargestAdvance, advance);
            y += advance;
            ++n;
            pos = next;
        }
        if (noLine) {
            size.NbLines = 0;
            size.LineStart[0] = 0;
            size.LineTop[0] = top;
            size.Done = 1;
            return;
        }
        size.NbLines = n;
        // The entry after the last line closes the tables: its start ends the last line and its
        // top is the end of the text. n can equal TEXT_LAYOUT_MAX_LINES, so these arrays need one
        // entry more than that.
        size.LineStart[n] = std::min(pos, length);
        size.LineLeft[n] = left, size.LineRight[n] = right, size.LineTop[n] = y;
        if (!size.Overflowing && y > bottom) {
            if (w.ScrollWhenTooLong) {
                size.Overflowing = 1;
                size.Done = 1;
            } else if (shrinks >= TEXT_MAX_SHRINK_PASSES) {
                // It would never fit (a span narrower than a glyph): kept at this scale, clipped.
                size.Overflowing = 1;
                size.Cut = 1;
                size.Done = 1;
            } else {
                // The next pass starts again from the first line, since a smaller scale moves
                // every break.
                size.Scale *= TEXT_SHRINK_STEP;
                ++shrinks;
            }
        } else {
            size.Done = 1;
        }
    }
}

void BaseInGameDatas_G::DrawTextInWindow(const Viewport_Z* vp, TEXTWINDOW& w) {
    // Both stay -1 when the draw returns before any text is placed.
    w.DrawnLeft = w.DrawnRight = -1;
    const Fonts_Z* font = FontOf(w.SmallFont ? SmallFontID : BigFontID);
    DrawDebugWindow(RendererOf(vp), w);

    TEXTWINDOWSIZE temp;
    TEXTWINDOWSIZE* layout = &temp;
    // A negative id means no caching: the layout is made again at each draw.
    if (w.Id < 0) {
        CalcSizeForTextInWindow(w, temp);
    } else {
        const s32 width = static_cast<s32>(w.X2 - w.X1), height = static_cast<s32>(w.Y2 - w.Y1);
        layout = nullptr;
        for (TEXTWINDOWSIZE& e : LayoutCache)
            if (e.Key == w.Id && e.Width == width && e.Height == height) layout = &e;
        if (!layout) {
            // Entries are replaced in turn: the index starts at -1, so the slots go 0, 1, 2, 3 and
            // then 0 again.
            LayoutCacheIndex = LayoutCacheIndex + 1 >= NB_LAYOUT_CACHE || LayoutCacheIndex < 0 ? 0 : LayoutCacheIndex + 1;
            layout = &LayoutCache[LayoutCacheIndex];
            CalcSizeForTextInWindow(w, *layout);
        }
    }
    const TEXTWINDOWSIZE& L = *layout;

    if (w.BoxKind != 0) {
        BOXDRAW box;
        static_cast<COMMON_INFOS&>(box) = static_cast<const COMMON_INFOS&>(w);
        box.Vp = vp;
        box.Kind = w.BoxKind;
        box.BoxColor = w.BoxColor;
        box.Fill = 1.0f;
        box.TopCut = 0.0f;
        box.CornerScale = 1.0f;
        DrawBox(box);
        f32 ml = 0.0f, mr = 0.0f, mt = 0.0f, mb = 0.0f;
        GetBoxMargeText(box, ml, mr, mt, mb);
        // The margins are written to the caller's window and stay there after the draw. A caller
        // that draws the same window again must set its rectangle again, or it shrinks each time.
        w.X1 += ml, w.X2 -= mr, w.Y1 += mt, w.Y2 -= mb;
    }
    // Tested after the box, so an empty window still shows its box.
    if (!font || !w.Text || L.NbLines <= 0) return;

    const s32 n = std::min(L.NbLines, TEXT_LAYOUT_MAX_LINES);
    const f32 top = L.WindowTop, bottom = L.WindowBottom;
    const f32 yEnd = L.LineTop[n];
    f32 offset = 0.0f;
    // A cut layout is clipped but never scrolled.
    const bool scrolling = L.Overflowing && !L.Cut;
    if (w.VCenter && !L.Overflowing && !w.Shaped) {
        // Half of the height left over: a window 100 high with 40 of text moves its lines down by
        // 30.
        offset = ((bottom - top) - (yEnd - top)) / 2.0f;
    } else if (scrolling && w.ContinuousScroll) {
        const f32 h = bottom - top, textH = yEnd - L.LineTop[0];
        // At ScrollPos 0 the text begins at the window's bottom edge, at 1 it has just left by the
        // top. With h 100 and 300 of text, 0.5 gives 100 - 200 = -100.
        offset = h - w.ScrollPos * (h + textH);
    } else if (scrolling) {
        s32 k = 0;
        for (s32 i = n; i >= 0 && L.LineTop[i] > bottom; --i) ++k;
        // k counts the line tops below the window, the end entry included. The text rests until
        // start, then rises by k + 1 advances in all. With k 3, start is 0.2; ScrollPos 0.6 is
        // halfway through the rest and moves it up 2 advances.
        const f32 start = 1.0f / static_cast<f32>(k + 2);
        if (w.ScrollPos > start)
            offset = -(w.ScrollPos - start) / (1.0f - start) * static_cast<f32>(k + 1) * L.LargestAdvance;
    }

    // The drawn bounds: every line's span, a centred line narrowed to its text.
    f32 minL = 0.0f, maxR = 0.0f;
    for (s32 i = 0; i < n; ++i) {
        f32 l = L.LineLeft[i], r = L.LineRight[i];
        if (w.HAlign == 1) {
            const f32 mid = (l + r) / 2.0f, half = static_cast<f32>(L.LineWidth[i]) / 2.0f;
            l = mid - half, r = mid + half;
        }
        if (i == 0 || l < minL) minL = l;
        if (i == 0 || r > maxR) maxR = r;
    }
    w.DrawnLeft = static_cast<s32>(minL);
    w.DrawnRight = static_cast<s32>(maxR);

    // The cache's key holds no text: a layout made for another text is read within this one.
    const s32 length = static_cast<s32>(strnlen(w.Text, TEXT_LINE_BUFFER * 64));
    // One pen serves all lines, so the size factor and the typewriter count carry on from one line
    // to the next.
    TextPen pen{font, &w, &L, L.Overflowing != 0, 0.0f, w.TopColor, 1.0f, 0};
    const bool gradient = !TextSameColor(w.TopColor, w.BottomColor);
    for (s32 i = 0; i < n; ++i) {
        if (w.MaxChars != -1 && pen.Drawn >= w.MaxChars) break;
        const f32 lineTop = L.LineTop[i] + offset;
        // A line up to one largest advance above the window is still drawn, since its lower part
        // may show; the clipping trims it.
        if (L.Overflowing && (lineTop < top - L.LargestAdvance || lineTop > bottom)) continue;
        Color base = w.TopColor;
        if (gradient) {
            // The offset is left out, so a line keeps its colour while it scrolls.
            const f32 t = bottom != top ? (L.LineTop[i] - top) / (bottom - top) : 0.0f;
            base = TextLerp(w.TopColor, w.BottomColor, t);
            pen.Cur = base;
        } else {
            // Without a gradient only alpha is reset, so a colour tag lasts into the following
            // lines. With one, each line starts again from its own colour.
            pen.Cur.a = base.a;
        }
        const s32 from = std::clamp(L.LineStart[i], 0, length);
        // The lower bound is from, so a layout made for a longer text gives an empty line and not
        // a negative length.
        const s32 to = std::clamp(L.LineStart[i + 1], from, length);
        if (to <= from) continue;
        char line[TEXT_LINE_BUFFER];
        const s32 bytes = std::min(to - from, TEXT_LINE_BUFFER - 1);
        std::memcpy(line, w.Text + from, static_cast<size_t>(bytes));
        line[bytes] = '\0';
        const f32 lw = static_cast<f32>(L.LineWidth[i]);
        f32 x = L.LineLeft[i];
        if (w.HAlign == 1) x = (L.LineLeft[i] + L.LineRight[i]) / 2.0f - lw / 2.0f;
        else if (w.HAlign != 0) x = L.LineRight[i] - lw;
        // Dropping the fraction starts the line on a whole pixel: a span of 100 to 300 with 81 of
        // text gives 159.5, drawn at 159.
        x = static_cast<f32>(static_cast<s32>(x));
        pen.Y = lineTop;
        // Cut at every tag the drawing applies; the rest goes to the font in one string.
        f32 drawn = 0.0f;
        s32 segStart = 0, pos = 0;
        for (FontToken_Z t = FontNextToken(line); t.kind != FontToken_Z::End; t = FontNextToken(line + pos)) {
            const bool colourTag = t.kind == FontToken_Z::Skip && t.code == FONT_CODE_CONTROL && w.ColorTags;
            const bool sizeTag = t.kind == FontToken_Z::Size;
            if (colourTag || sizeTag) {
                // The text before the tag must be drawn first, while the pen still has the old
                // colour and size.
                drawn += TextDrawSegment(pen, line + segStart, pos - segStart, x + drawn);
                if (colourTag) {
                    if (TextTagColor(line + pos + 1, pen.Cur)) pen.Cur = base;
                } else {
                    pen.SizeFactor = FontSizeMarkup(line + pos + 2, pen.SizeFactor);
                }
                pos += static_cast<s32>(t.length);
                segStart = pos;
                continue;
            }
            if (t.kind == FontToken_Z::Skip && t.code == FONT_CODE_CONTROL) {
                // A colour tag left in the text (tags off): the font skips it; not counted as drawn.
                pos += static_cast<s32>(t.length);
                continue;
            }
            pos += static_cast<s32>(t.length);
        }
        // Draws what follows the last tag, or the whole line when it has none.
        TextDrawSegment(pen, line + segStart, pos - segStart, x + drawn);
    }
}

void BaseInGameDatas_G::InitTextWindowForDialog(TEXTWINDOW* window, const char* text) {
    if (!window) return;
    const f32 W = static_cast<f32>(VpW), H = static_cast<f32>(VpH);
    window->Text = text;
    window->Scale = 0.6f;
    window->HAlign = 1;
    window->VCenter = 1;
    // On a 640 by 480 viewport the band runs from 44.8 to 595.2 across and from 396 to 446.4 down.
    window->X1 = 0.07f * W, window->Y1 = 0.825f * H;
    window->X2 = 0.93f * W, window->Y2 = 0.93f * H;
    window->SmallFont = 0;
    window->Shadow = 0;
    window->TopColor = window->BottomColor = COLOR_WHITE;
    // A subtitle too tall for the band is therefore shrunk by the layout and not scrolled.
    window->ScrollWhenTooLong = 0;
    window->ContinuousScroll = 0;
}

void BaseInGameDatas_G::StartDialog() {
    ++DialogStarts;
    DialogShown = true;
    Dialog.Elapsed = 0.0f;
    Dialog.CutPieces();
}

void BaseInGameDatas_G::GetTimeFromFloat(char* out, s32 capacity, f32 seconds, bool marks, bool colon, bool hundredths) {
    if (!out || capacity <= 0) return;
    // NaN is replaced before the clamp, which would let it through to the integer conversions,
    // where it has no defined result.
    double t = std::isnan(seconds) ? 0.0 : static_cast<double>(seconds);
    t = std::clamp(t, 0.0, 359999.99);
    // The upper limit keeps the hours at 99 or less. 3745.5 seconds splits into 1 hour, 2 minutes,
    // 25 seconds and 50 hundredths.
    const int h = static_cast<int>(t / 3600.0);
    double rest = t - h * 3600.0;
    const int m = static_cast<int>(rest / 60.0);
    rest -= m * 60.0;
    const int s = static_cast<int>(rest);
    // A hair above the float's own rounding, so that 62.25 gives 25 hundredths.
    const int c = std::min(99, static_cast<int>((rest - s) * 100.0 + 1e-4));
    char text[64];
    int len;
    if (t >= 3600.0) {
        const char* f = marks ? (colon ? "%dH#%02d:#%02d" : "%dH#%02d'#%02d''") : (colon ? "%dH#%02d:%02d" : "%dH %02d' %02d''");
        len = std::snprintf(text, sizeof text, f, h, m, s);
    } else {
        // Under an hour the hours are left out: 62.25 with colon and hundredths but no marks gives
        // "01:02" and then ":25".
        const char* f = marks ? (colon ? "%02d:#%02d" : "%02d'#%02d''") : (colon ? "%02d:%02d" : "%02d' %02d''");
        len = std::snprintf(text, sizeof text, f, m, s);
    }
    if (hundredths && len > 0 && len < static_cast<int>(sizeof text))
        std::snprintf(text + len, sizeof text - static_cast<size_t>(len), ":%02d", c);
    // A text too long for out is cut and still terminated; a capacity of 1 gives an empty string.
    const size_t n = std::min(std::strlen(text), static_cast<size_t>(capacity - 1));
    std::memcpy(out, text, n);
    out[n] = '\0';
}
