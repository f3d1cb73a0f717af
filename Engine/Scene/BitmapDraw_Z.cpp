// Bitmap_Z: colours, palette search and the pixel operations of images built by program code.
#include <cstdlib>
#include <utility>

#include "Engine/Scene/Bitmap_Z.h"

namespace {
bool Is16(u8 f) { return f == BM_RGB5A3 || f == BM_RGB565 || f == BM_RGBA4443 || f == BM_RGB5551; }
void Put16(u8* p, u32 v) { p[0] = u8(v >> 8); p[1] = u8(v); }
}  // namespace

u32 Bitmap_Z::GetColor(const Color& c) const {
    const u32 r = ColorByte_Z(c.r), g = ColorByte_Z(c.g), b = ColorByte_Z(c.b), a = ColorByte_Z(c.a);
    switch (Format) {
    case BM_C4: case BM_C8: return GetBestPalEntry(u8(r), u8(g), u8(b), u8(a));
    case BM_RGB5A3: return ((a & 0x80) << 8) | ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3);
    case BM_RGB565: return ((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3);
    case BM_RGBA4443: return ((a >> 4) << 12) | ((r >> 4) << 8) | ((g >> 4) << 4) | (b >> 4);
    case BM_RGB5551: return ((r >> 3) << 11) | ((g >> 3) << 6) | ((b >> 3) << 1) | (a >> 7);
    default: return 0;
    }
}

u8 Bitmap_Z::GetBestPalEntry(u8 r, u8 g, u8 b, u8 a) const {
    u64 best = u64(1) << 40;
    u8 index = 255;
    const s32 n = GetPalSize();
    for (s32 i = 0; Palette && i < n; ++i) {
        const u8* e = Palette + i * 4;
        s32 er, eg, eb, ea;
        if (PalFormat == 3) {
            er = e[0]; eg = e[1]; eb = e[2]; ea = e[3];
        } else {
            const u32 v = u32((e[0] << 8) | e[1]);
            if (PalFormat == 2) {
                er = ((v >> 11) & 31) * 8; eg = ((v >> 5) & 63) * 4; eb = (v & 31) * 8; ea = 255;
            } else {
                ea = ((v >> 12) & 7) * 32; er = ((v >> 8) & 15) * 16; eg = ((v >> 4) & 15) * 16; eb = (v & 15) * 16;
            }
        }
        const s64 dr = er - r, dg = eg - g, db = eb - b, da = ea - a;
        const u64 d = u64(dr * dr + dg * dg + db * db + da * da);
        if (d < best) {
            best = d;
            index = u8(i);
        }
    }
    return index;
}

void Bitmap_Z::Clear(Color c) {
    if (!Data) return;
    const u32 pixels = u32(Width) * u32(Height);
    switch (Format) {
    case BM_C4: {
        const u8 i = GetBestPalEntry(ColorByte_Z(c.r), ColorByte_Z(c.g), ColorByte_Z(c.b), ColorByte_Z(c.a));
        for (u32 k = 0; k < pixels / 2; ++k) Data[k] = u8(i | (i << 4));
        break;
    }
    case BM_C8: {
        const u8 i = GetBestPalEntry(ColorByte_Z(c.r), ColorByte_Z(c.g), ColorByte_Z(c.b), ColorByte_Z(c.a));
        for (u32 k = 0; k < pixels; ++k) Data[k] = i;
        break;
    }
    case BM_RGBA8: case BM_RGB8: {
        const u32 bpp = Format == BM_RGBA8 ? 4 : 3;
        for (u32 k = 0; k < pixels; ++k) SetPoint(Data + k * bpp, Format, 0, 0, c);
        break;
    }
    default:
        if (Is16(Format)) {
            const u32 v = GetColor(c);
            for (u32 k = 0; k < pixels; ++k) Put16(Data + k * 2, v);
        }
    }
}

void Bitmap_Z::SetPoint(u8* p, u8 format, s32, s32, const Color& c) const {
    if (format == BM_RGBA8 || format == BM_RGB8) {
        p[0] = ColorByte_Z(c.b);
        p[1] = ColorByte_Z(c.g);
        p[2] = ColorByte_Z(c.r);
        if (format == BM_RGBA8) p[3] = ColorByte_Z(c.a);
    } else if (Is16(format) && format == Format) {
        Put16(p, GetColor(c));
    }
}

bool Bitmap_Z::PixelOffset(s32 x, s32 y, u32& offset) const {
    const u32 bpp = static_cast<u32>(GetBytePerPixel());
    if (!Data || bpp == 0 || x < 0 || y < 0 || x >= Width || y >= Height) return false;
    offset = (u32(x) + u32(y) * u32(Width)) * bpp;
    return true;
}

void Bitmap_Z::SetPoint(s32 x, s32 y, const Color& c) {
    u32 off;
    if ((Format == BM_RGBA8 || Format == BM_RGB8 || Is16(Format)) && PixelOffset(x, y, off))
        SetPoint(Data + off, Format, x, y, c);
}

bool Bitmap_Z::GetPoint(s32 x, s32 y, Color& c) const {
    bool inside = true;
    if (x < 0) { x = 0; inside = false; }
    if (y < 0) { y = 0; inside = false; }
    if (x >= Width) { x = Width - 1; inside = false; }
    if (y >= Height) { y = Height - 1; inside = false; }
    u32 off;
    if (!PixelOffset(x, y, off)) return false;
    const u8* p = Data + off;
    if (Format == BM_RGBA8 || Format == BM_RGB8) {
        c.b = p[0] / 255.0f;
        c.g = p[1] / 255.0f;
        c.r = p[2] / 255.0f;
        if (Format == BM_RGBA8) c.a = p[3] / 255.0f;
        return inside;
    }
    if (!Is16(Format)) return false;
    // The inverse of GetColor.
    const u32 v = u32((p[0] << 8) | p[1]);
    switch (Format) {
    case BM_RGB5A3:
        c.Set(((v >> 10) & 31) * 8 / 255.0f, ((v >> 5) & 31) * 8 / 255.0f, (v & 31) * 8 / 255.0f, (v & 0x8000) ? 1.0f : 0.0f);
        break;
    case BM_RGB565:
        c.Set(((v >> 11) & 31) * 8 / 255.0f, ((v >> 5) & 63) * 4 / 255.0f, (v & 31) * 8 / 255.0f, 1.0f);
        break;
    case BM_RGBA4443:
        c.Set(((v >> 8) & 15) * 16 / 255.0f, ((v >> 4) & 15) * 16 / 255.0f, (v & 15) * 16 / 255.0f, ((v >> 12) & 15) * 16 / 255.0f);
        break;
    default:
        c.Set(((v >> 11) & 31) * 8 / 255.0f, ((v >> 6) & 31) * 8 / 255.0f, ((v >> 1) & 31) * 8 / 255.0f, (v & 1) ? 1.0f : 0.0f);
    }
    return inside;
}

void Bitmap_Z::DrawRec(const Vec2f& a, const Vec2f& b, const Color& c) {
    const s32 ax = s32(a.x), ay = s32(a.y), bx = s32(b.x), by = s32(b.y);
    auto in = [this](s32 x, s32 y) { return x >= 0 && y >= 0 && x < Width && y < Height; };
    if (!in(ax, ay) || !in(bx, by)) return;
    for (s32 y = ay; y < by; ++y)
        for (s32 x = ax; x < bx; ++x) SetPoint(x, y, c);
}

void Bitmap_Z::DrawLine(const Vec2f& a, const Vec2f& b, const Color& c) {
    if (!Is16(Format) || !Data) return;
    const u32 v = GetColor(c);
    s32 x0 = s32(a.x), y0 = s32(a.y), x1 = s32(b.x), y1 = s32(b.y);
    if (y1 < y0) {
        std::swap(x0, x1);
        std::swap(y0, y1);
    }
    const s64 dx = std::llabs(s64(x1) - x0), dy = s64(y1) - y0;
    const s32 sx = x1 >= x0 ? 1 : -1;
    auto plot = [&](s32 x, s32 y) {
        u32 off;
        if (PixelOffset(x, y, off)) Put16(Data + off, v);
    };
    s32 x = x0, y = y0;
    plot(x, y);
    if (dy <= dx) {
        s64 e = 2 * dy - dx;
        for (s64 i = 0; i < dx; ++i) {
            x += sx;
            if (e >= 0) { e += 2 * (dy - dx); ++y; }
            else e += 2 * dy;
            plot(x, y);
        }
    } else {
        s64 e = 2 * dx - dy;
        for (s64 i = 0; i < dy; ++i) {
            ++y;
            if (e >= 0) { e += 2 * (dx - dy); x += sx; }
            else e += 2 * dx;
            plot(x, y);
        }
    }
}
