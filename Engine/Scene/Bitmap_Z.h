// Bitmap_Z: an image resource, its pixels in the texture unit's tiled big-endian layout, an optional
// palette (4-byte slots) and the renderer's texture slot. Also made at run time (render targets,
// images drawn pixel by pixel, captures).
#pragma once

#include "Engine/Includes/Color.h"
#include "Engine/Includes/Vec2f.h"
#include "Engine/Core/ResourceObject_Z.h"

// Bitmap_Z::Format codes the texture unit takes.
constexpr u8 BM_C4 = 1;
constexpr u8 BM_C8 = 2;
constexpr u8 BM_RGB5A3 = 7;
constexpr u8 BM_RGB565 = 8;
constexpr u8 BM_RGBA4443 = 10;  // tiled as RGB5A3
constexpr u8 BM_RGB5551 = 11;
constexpr u8 BM_RGBA8 = 12;
constexpr u8 BM_RGB8 = 13;  // tiled as RGBA8
constexpr u8 BM_CMPR = 14;
constexpr u8 BM_I8 = 15;

// Bitmap_Z::Flags bits.
constexpr u16 BM_FLAG_LINEAR = 0x0004;  // filter bilinearly

// Colour component to byte: 255 c truncated, c clamped to [0, 1] first.
inline u8 ColorByte_Z(f32 c) {
    const f32 x = 255.0f * c;
    return x >= 255.0f ? 255 : x > 0.0f ? u8(x) : 0;
}

// Writes an uncompressed true-colour TGA (18-byte header, rows from the top) of h rows of
// w * bpp / 8 bytes taken from data in order. A file that cannot be opened is skipped.
void SaveTGA(const char* path, const u8* data, s32 w, s32 h, s32 bpp);
// The 18-byte TGA header of an uncompressed true-colour image (shared with the screenshot).
void TGAHeader_Z(u8* header, u32 w, u32 h, u8 bpp, u8 descriptor);

class Bitmap_Z : public ResourceObject_Z {
public:
    static BaseObject_Z* NewObject() { return new Bitmap_Z; }
    Bitmap_Z() { Init(); }
    Bitmap_Z(s32 w, s32 h, u8 format, u8* data) { Init(); InitBmap(w, h, format, data, nullptr); }
    // Frees the pixels and the palette and gives the texture slot back.
    ~Bitmap_Z() override;

    void Init() override;
    // Reads the 20-byte header, the pixel data and the palette. A negative size, a size that
    // overflows, or data or palette past the block fail the cursor (reported) and allocate nothing.
    void Load(ReadCursor_Z& cursor) override;
    // Reset, keeping the format; the creation format becomes the format.
    void Clean() override;

    void InitBmap(s32 w, s32 h, u8 format, u8* data, u8* palette);
    u8 GetFormat() const { return Format; }
    f32 GetBytePerPixel() const;
    s32 GetPalSize() const;
    s32 GetNbEntries() const { return Format == BM_C4 ? 16 : Format == BM_C8 ? 256 : 0; }
    // Bytes of the pixel data in its tiled layout, with the reduced levels (the stored data size,
    // when not 0, wins).
    u32 GetDataSize() const;
    u8* GetDatas() { return Data; }
    void SetDatas(u8* data);
    // Linear pixels to the tiled layout. Refused (reported) when the size is not a whole number of
    // tiles or the format has no conversion.
    void SetUniversal(const u8* data);
    void EnableFlag(u16 f) { Flags |= f; }
    void Invalidate();
    void Reset();

    u32 GetColor(const Color& c) const;
    u8 GetBestPalEntry(u8 r, u8 g, u8 b, u8 a) const;
    void Clear(Color c);
    void SetPoint(s32 x, s32 y, const Color& c);
    // Writes the colour at p in the given format (12, 13 and the 16-bit formats).
    void SetPoint(u8* p, u8 format, s32, s32, const Color& c) const;
    bool GetPoint(s32 x, s32 y, Color& c) const;
    void DrawRec(const Vec2f& a, const Vec2f& b, const Color& c);
    // A line of 16-bit pixels, clipped pixel by pixel to the bitmap.
    void DrawLine(const Vec2f& a, const Vec2f& b, const Color& c);
    // Writes the pixels as stored into the renderer's capture directory, under the sanitised name.
    void Save(const char* name) const;

    u8* Data = nullptr;
    // Palette entries of formats 1 and 2 (4-byte slots); null otherwise.
    u8* Palette = nullptr;
    // The texture manager's slot; -1 while the bitmap has none.
    s16 TexId = -1;
    s32 Width = 0;
    s32 Height = 0;
    u32 DataSize = 0;
    u8 Format = 0;
    u8 CreationFormat = 0;
    // 3: RGBA bytes; 2: RGB565 entries; anything else: RGB5A3-style entries (alpha bits 12-14).
    u8 PalFormat = 3;
    // 1: the alpha is a cut-out mask; 2: the alpha blends; 255: opaque.
    u8 Transparency = 255;
    u8 MipmapCount = 0;
    u8 Byte2 = 4;
    u16 Flags = 0x14;

private:
    void FreeAll();
    bool PixelOffset(s32 x, s32 y, u32& offset) const;
};
