// TEXTWINDOW: a UTF-8 text to lay out and draw in a rectangle (or inside a polygon outline) of an
// overlay: word-wrapped, shrunk until it fits or scrolled, aligned, coloured with a vertical
// gradient and in-text colour tags, resized by in-text size tags, over a box, with a shadow and
// revealed byte by byte. TEXTWINDOWSIZE is the laid-out text of one window (the overlay caches
// four); Text_G the timed dialogue subtitle of an overlay, cut into pieces at "*".
//
// The markup the layout and the drawing share (the font skips the same signs): "^" and three
// characters a colour tag; "§" and three digits a size tag (percent); "~" a forced line break; "|" a
// break opportunity; a space a break opportunity unless "!" or "?" follows; "²" a space that never
// breaks. A "~" or "|" that is the text's last character is an ordinary character. Every walk stops
// at the terminator: a tag or UTF-8 sequence cut by it is neither measured nor drawn.
//
// Layout and drawing: BaseInGameDatas_G::DrawTextInWindow (BaseInGameDatasText_G.cpp). Main
// thread only.
#pragma once

#include "Engine/Includes/Color.h"
#include "Engine/Includes/Types_Z.h"
#include "Game/Interface/COMMON_INFOS.h"

// Lines of a layout: 31 lines and the entry after the last one.
constexpr s32 TEXT_LAYOUT_ENTRIES = 32;
constexpr s32 TEXT_LAYOUT_MAX_LINES = TEXT_LAYOUT_ENTRIES - 1;
// The largest text a line is copied out of (terminator included).
constexpr s32 TEXT_LINE_BUFFER = 2048;
// Shrinking passes of a layout before it is kept clipped (0.95^45: about a tenth of the scale).
constexpr s32 TEXT_MAX_SHRINK_PASSES = 45;
constexpr f32 TEXT_SHRINK_STEP = 0.95f;
// Crossings of a shaped outline kept by GetXMaxAndMin.
constexpr s32 TEXT_MAX_CROSSINGS = 32;

struct TEXTWINDOW : COMMON_INFOS {
    TEXTWINDOW() = default;
    // Releases the two owned buffers.
    ~TEXTWINDOW();
    TEXTWINDOW(const TEXTWINDOW&) = delete;
    TEXTWINDOW& operator=(const TEXTWINDOW&) = delete;
    // Frees the owned buffers now (they are null afterwards).
    void ReleaseBuffers();

    // Top and bottom of the window (of its outline when shaped), plus the y offset.
    f32 GetYMin() const;
    f32 GetYMax() const;
    // The horizontal span at height y, plus the x offset; false (and an empty span, xMin = xMax)
    // when the outline has no span there.
    bool GetXMaxAndMin(f32 y, f32& xMin, f32& xMax) const;

    // Outputs of the drawing: the leftmost and rightmost x of the drawn lines, -1 without line.
    s32 DrawnLeft = -1, DrawnRight = -1;
    // Key of the layout cache; negative: laid out at every draw.
    s32 Id = -1;
    const char* Text = nullptr;  // not owned
    // Owned buffers (engine allocator), released by the destructor.
    char* Owned[2] = {nullptr, nullptr};
    f32 Scale = 1.0f;
    Color TopColor = COLOR_WHITE, BottomColor = COLOR_WHITE;
    u8 SmallFont = 0;
    // Lines whose top lies less than IndentHeight below the window's top start Indent further right.
    f32 Indent = 0.0f, IndentHeight = 0.0f;
    f32 XOffset = 0.0f, YOffset = 0.0f;
    s32 HAlign = 0;   // 0 left, 1 centred, other right
    s32 VCenter = 0;  // the block of lines centred vertically
    u8 OverflowFromStart = 0;   // never shrunk: overflows and scrolls
    u8 ScrollWhenTooLong = 0;   // a text that does not fit scrolls instead of being shrunk
    f32 ScrollPos = -1.0f;      // 0 to 1 along the scroll
    u8 ContinuousScroll = 1;    // rolls through the window instead of line by line
    u8 ColorTags = 1;
    s32 BoxKind = 0;  // row of ArrayBox drawn behind the text; 0 none
    Color BoxColor = COLOR_WHITE;
    u8 FixedLineHeight = 0;  // line height of a fixed sample instead of the text
    s32 MaxChars = -1;       // bytes of text drawn (typewriter); -1 all
    u8 Shadow = 0;
    Color ShadowColor = COLOR_BLACK;
};

struct TEXTWINDOWSIZE {
    s32 Key = -1, Width = 0, Height = 0;
    s32 GlyphTop = 0, GlyphBottom = 0, GlyphTop2 = 0;
    f32 SizeFactor = 1.0f;
    f32 Scale = 1.0f;
    s32 LineStart[TEXT_LAYOUT_ENTRIES] = {};
    s32 LineWidth[TEXT_LAYOUT_ENTRIES] = {};
    f32 LineLeft[TEXT_LAYOUT_ENTRIES] = {}, LineRight[TEXT_LAYOUT_ENTRIES] = {};
    f32 LineTop[TEXT_LAYOUT_ENTRIES] = {};
    f32 LargestAdvance = -1.0f;
    f32 WindowTop = 0.0f, WindowBottom = 0.0f;
    u8 Done = 0;
    s32 NbLines = 0;
    u8 Overflowing = 0;
    // Set with Overflowing when the layout was cut (31 lines, or the shrinking limit) rather than
    // made to scroll: it draws clipped in place.
    u8 Cut = 0;
};

// The dialogue subtitle of an overlay: a text of at most 1,023 bytes cut at "*" into at most 8
// pieces, each shown for a share of the duration proportional to its length.
constexpr s32 SUBTITLE_BUFFER = 1024;
constexpr s32 SUBTITLE_MAX_PIECES = 8;

struct Text_G {
    // Copies at most 1,023 bytes of text (null: empty) into the buffer.
    void SetText(const char* text);
    // Cuts the buffer at "*" into pieces (the 8th keeps the rest) and shows the first.
    void CutPieces();
    // Advances by dt; false at or past the duration. Otherwise the window shows the last piece
    // whose start lies within (elapsed / duration) of the text.
    bool UpdateText(f32 dt);

    s32 CurPiece = 0;
    s32 NbPieces = 0;
    TEXTWINDOW Window;
    char Buffer[SUBTITLE_BUFFER] = {};
    s32 TotalLength = 0;
    f32 Duration = 0.0f;
    f32 Elapsed = 0.0f;
    char* PieceStarts[SUBTITLE_MAX_PIECES] = {};
    s32 PieceLengths[SUBTITLE_MAX_PIECES] = {};
};
