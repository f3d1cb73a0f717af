// The text window's geometry (its vertical extent and the span of each height, shaped or not) and
// the dialogue subtitle's pieces and timing.
#include "Game/Interface/TEXTWINDOW.h"

#include <algorithm>
#include <cstring>

#include "Engine/Core/Alloc_Z.h"

TEXTWINDOW::~TEXTWINDOW() { ReleaseBuffers(); }

// Nulling each pointer makes a second call harmless, such as the destructor running after an
// explicit release.
void TEXTWINDOW::ReleaseBuffers() {
    for (char*& b : Owned) {
        if (b) Z_Free(b);
        b = nullptr;
    }
}

f32 TEXTWINDOW::GetYMin() const {
    // A shaped window without points falls back to its rectangle.
    if (!Shaped || !Points || NbPoints <= 0) return Y1 + YOffset;
    f32 y = Points[0].y;
    for (s32 i = 1; i < NbPoints; ++i) y = std::min(y, Points[i].y);
    return y + YOffset;
}

f32 TEXTWINDOW::GetYMax() const {
    if (!Shaped || !Points || NbPoints <= 0) return Y2 + YOffset;
    f32 y = Points[0].y;
    for (s32 i = 1; i < NbPoints; ++i) y = std::max(y, Points[i].y);
    return y + YOffset;
}

bool TEXTWINDOW::GetXMaxAndMin(f32 y, f32& xMin, f32& xMax) const {
    xMin = xMax = 0.0f;
    if (!Shaped) {
        xMin = X1 + XOffset;
        xMax = X2 + XOffset;
        return true;
    }
    // The bounds already include YOffset, so y is tested first and only then moved into the
    // outline's own coordinates.
    if (!Points || NbPoints < 2 || y < GetYMin() || y > GetYMax()) return false;
    y -= YOffset;
    f32 crossings[TEXT_MAX_CROSSINGS];
    s32 n = 0;
    const auto add = [&](f32 x) {
        if (n < TEXT_MAX_CROSSINGS) crossings[n++] = x;
    };
    for (s32 i = 0; i < NbPoints; ++i) {
        const Vec2f& a = Points[i];
        // The modulo joins the last point back to the first, closing the outline.
        const Vec2f& b = Points[(i + 1) % NbPoints];
        if (a.y == b.y) {
            // A level edge would divide by zero below, so it gives both its ends, and only when it
            // lies exactly at y.
            if (a.y == y) add(a.x), add(b.x);
            continue;
        }
        // Interpolates along the edge: from (0, 0) to (10, 20), y = 5 gives x = 2.5. A vertex
        // shared by two edges may be added twice, which is harmless because only the extremes are
        // kept.
        if ((a.y <= y && y <= b.y) || (b.y <= y && y <= a.y)) add(a.x + (y - a.y) / (b.y - a.y) * (b.x - a.x));
    }
    if (n < 2) return false;
    f32 lo = crossings[0], hi = crossings[0];
    for (s32 i = 1; i < n; ++i) lo = std::min(lo, crossings[i]), hi = std::max(hi, crossings[i]);
    xMin = lo + XOffset;
    xMax = hi + XOffset;
    return true;
}

void Text_G::SetText(const char* text) {
    const size_t n = text ? strnlen(text, SUBTITLE_BUFFER - 1) : 0;
    if (n) std::memcpy(Buffer, text, n);
    Buffer[n] = '\0';
}

void Text_G::CutPieces() {
    Buffer[SUBTITLE_BUFFER - 1] = '\0';
    // Measured before the stars become terminators; cutting the same buffer again without SetText
    // would see only the first piece.
    TotalLength = static_cast<s32>(std::strlen(Buffer));
    NbPieces = 0;
    CurPiece = 0;
    char* start = Buffer;
    for (;;) {
        PieceStarts[NbPieces] = start;
        char* star = NbPieces + 1 < SUBTITLE_MAX_PIECES ? std::strchr(start, '*') : nullptr;
        if (!star) {
            PieceLengths[NbPieces++] = static_cast<s32>(std::strlen(start));
            break;
        }
        *star = '\0';
        PieceLengths[NbPieces++] = static_cast<s32>(star - start);
        start = star + 1;
    }
    Window.Text = PieceStarts[0];
}

bool Text_G::UpdateText(f32 dt) {
    Elapsed += dt;
    // With a duration of 0 and no negative dt this returns before the division below.
    if (!(Elapsed < Duration)) return false;
    if (NbPieces > 0) {
        // For "Hello*World" (11 bytes) over 4 s, 2 s reaches byte 5 and keeps the first piece; 2.2
        // s reaches byte 6, where the second starts.
        const s32 reached = static_cast<s32>(Elapsed / Duration * static_cast<f32>(TotalLength));
        CurPiece = 0;
        for (s32 i = 0; i < NbPieces; ++i)
            if (PieceStarts[i] - Buffer <= reached) CurPiece = i;
        Window.Text = PieceStarts[CurPiece];
    }
    return true;
}
