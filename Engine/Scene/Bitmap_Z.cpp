// Bitmap_Z: set-up, sizes, loading, tiling and freeing.
#include "Engine/Scene/Bitmap_Z.h"

#include <cstring>

#include "Engine/Core/Alloc_Z.h"
#include "Engine/Core/Assert_Z.h"
#include "Engine/Core/ReadCursor_Z.h"
#include "Engine/Render/Renderer_Z.h"
#include "Engine/Core/Globals_Z.h"
#include "Platform/OS/OS.h"

Bitmap_Z::~Bitmap_Z() { Reset(); }

void Bitmap_Z::Init() {
    Flags = 0x14;
    Data = nullptr;
    Palette = nullptr;
    Width = Height = 0;
    TexId = -1;
    DataSize = 0;
    CreationFormat = 0;
    PalFormat = 3;
    Transparency = 255;
    MipmapCount = 0;
    Byte2 = 4;
}

f32 Bitmap_Z::GetBytePerPixel() const {
    switch (Format) {
    case BM_C4: return 0.5f;
    case BM_C8: case BM_I8: return 1.0f;
    case BM_RGB5A3: case BM_RGB565: case BM_RGBA4443: case BM_RGB5551: return 2.0f;
    case BM_RGBA8: return 4.0f;
    case BM_RGB8: return 3.0f;
    case BM_CMPR: return 0.0f;
    default: ExceptionFonc_Z("FALSE", __FILE__, __LINE__, "not a pixel format"); return 0.0f;
    }
}

s32 Bitmap_Z::GetPalSize() const {
    switch (Format) {
    case BM_C4: return 16;
    case BM_C8: return 256;
    case BM_RGB5A3: case BM_RGB565: case BM_RGBA4443: case BM_RGB5551: case BM_RGBA8: case BM_RGB8:
    case BM_CMPR: case BM_I8: return 0;
    default: ExceptionFonc_Z("FALSE", __FILE__, __LINE__, "not a pixel format"); return 0;
    }
}

u32 Bitmap_Z::GetDataSize() const {
    if (DataSize) return DataSize;
    const double full = double(Width > 0 ? Width : 0) * double(Height > 0 ? Height : 0) * GetBytePerPixel();
    if (full >= 4294967295.0) return 0xFFFFFFFFu;
    u32 level = static_cast<u32>(full);
    u64 size = level;
    for (u32 i = 0; i < MipmapCount; ++i) {
        level >>= 2;
        size += (u64(level) + 127) & ~u64(127);
    }
    return size > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<u32>(size);
}

void Bitmap_Z::FreeAll() {
    if (Data) Z_FreeContiguous(Data);
    if (Palette) Z_Free(Palette);
    Data = nullptr;
    Palette = nullptr;
}

void Bitmap_Z::SetDatas(u8* data) {
    if (data == Data) return;
    if (Data) Z_FreeContiguous(Data);
    Data = data;
}

void Bitmap_Z::Invalidate() {
    if (TexId != -1 && gGlobals.MainRdr) gGlobals.MainRdr->FreeTexture(TexId);
    TexId = -1;
}

void Bitmap_Z::Reset() {
    Invalidate();
    FreeAll();
    Init();
}

void Bitmap_Z::Clean() {
    Reset();
    CreationFormat = Format;
}

void Bitmap_Z::InitBmap(s32 w, s32 h, u8 format, u8* data, u8* palette) {
    Invalidate();
    FreeAll();
    TexId = -1;
    Width = w > 0 ? w : 0;
    Height = h > 0 ? h : 0;
    Format = CreationFormat = format;
    MipmapCount = 0;
    DataSize = 0;
    if (format == BM_C4 || format == BM_C8) {
        const u32 bytes = u32(GetPalSize()) * 4;
        Palette = static_cast<u8*>(Z_Alloc(bytes, "BITMAP_PAL_ALLOC", __FILE__, __LINE__, 128));
        if (Palette) {
            if (palette) std::memcpy(Palette, palette, bytes);
            else std::memset(Palette, 0, bytes);
        }
    }
    if (!data) {
        const u32 size = GetDataSize();
        if (size == 0xFFFFFFFFu) return;
        Data = size ? static_cast<u8*>(Z_AllocContiguous(size, "BITMAP_DATA_ALLOC", __FILE__, __LINE__, 128)) : nullptr;
        if (Data) Clear(Color(0.0f, 0.0f, 0.0f, 0.0f));
    } else {
        SetUniversal(data);
    }
}

void Bitmap_Z::Load(ReadCursor_Z& cursor) {
    ResourceObject_Z::Load(cursor);
    FreeAll();
    const s32 w = cursor.ReadS32(), h = cursor.ReadS32();
    const u32 dataSize = cursor.ReadU32();
    const u8 format = cursor.ReadU8(), creation = cursor.ReadU8(), palFormat = cursor.ReadU8();
    const u8 transparency = cursor.ReadU8(), mips = cursor.ReadU8(), byte2 = cursor.ReadU8();
    const u16 flags = cursor.ReadU16();
    if (cursor.Failed()) {
        OSReport("Bitmap_Z: truncated header\n");
        return;
    }
    if (w < 0 || h < 0) {
        OSReport("Bitmap_Z: negative size (w >= 0 && h >= 0)\n");
        cursor.Fail();
        return;
    }
    Width = w;
    Height = h;
    DataSize = dataSize;
    Format = format;
    CreationFormat = creation;
    PalFormat = palFormat;
    Transparency = transparency;
    MipmapCount = mips;
    Byte2 = byte2;
    Flags = flags;
    const u32 d = GetDataSize();
    const u32 p = u32(GetPalSize()) * 4;
    if (d == 0xFFFFFFFFu || d > cursor.Remaining() || p > cursor.Remaining() - d) {
        OSReport("Bitmap_Z: pixel data or palette past the block\n");
        cursor.Fail();
        Width = Height = 0;
        DataSize = 0;
        return;
    }
    if (d) {
        Data = static_cast<u8*>(Z_AllocContiguous(d, "BITMAP_DATA_ALLOC", __FILE__, __LINE__, 128));
        if (Data) cursor.ReadBytes(Data, d);
        else cursor.Skip(d);
    }
    if (p) {
        Palette = static_cast<u8*>(Z_Alloc(p, "BITMAP_PAL_ALLOC", __FILE__, __LINE__, 128));
        if (Palette) cursor.ReadBytes(Palette, p);
        else cursor.Skip(p);
    }
}

void Bitmap_Z::SetUniversal(const u8* src) {
    const s32 w = Width, h = Height;
    s32 tw = 4, th = 4;
    if (Format == BM_C4) tw = th = 8;
    else if (Format == BM_C8) tw = 8;
    const bool known = Format == BM_C4 || Format == BM_C8 || Format == BM_RGB565 || Format == BM_RGBA4443 ||
                       Format == BM_RGBA8 || Format == BM_RGB8;
    if (!known) {
        ExceptionFonc_Z("(Bool) (0==1)", __FILE__, __LINE__, "SetUniversal: no conversion for this format");
        return;
    }
    if (!src || w <= 0 || h <= 0 || w % tw || h % th) {
        ExceptionFonc_Z("w % tile == 0 && h % tile == 0", __FILE__, __LINE__, "SetUniversal: not whole tiles");
        return;
    }
    const u32 outSize = Format == BM_RGB8 ? u32(w) * u32(h) * 4 : GetDataSize();
    u8* out = static_cast<u8*>(Z_AllocContiguous(outSize, "BITMAP_DATA_ALLOC", __FILE__, __LINE__, 128));
    if (!out) return;
    u8* o = out;
    for (s32 ty = 0; ty < h; ty += th)
        for (s32 tx = 0; tx < w; tx += tw) {
            switch (Format) {
            case BM_C4:
                for (s32 y = 0; y < 8; ++y)
                    for (s32 x = 0; x < 4; ++x) {
                        const u8 v = src[(ty + y) * (w / 2) + tx / 2 + x];
                        *o++ = u8((v << 4) | (v >> 4));
                    }
                break;
            case BM_C8:
                for (s32 y = 0; y < 4; ++y)
                    for (s32 x = 0; x < 8; ++x) *o++ = src[(ty + y) * w + tx + x];
                break;
            case BM_RGB565:
            case BM_RGBA4443:
                for (s32 y = 0; y < 4; ++y)
                    for (s32 x = 0; x < 4; ++x) {
                        const u8* p = src + ((ty + y) * w + tx + x) * 2;
                        u16 v = u16((p[0] << 8) | p[1]);
                        if (Format == BM_RGBA4443) v = u16(((v >> 1) & 0x7000) | (v & 0x0FFF));
                        *o++ = u8(v >> 8);
                        *o++ = u8(v);
                    }
                break;
            default: {  // 12 and 13: alpha-red pairs, then green-blue pairs
                const s32 bpp = Format == BM_RGBA8 ? 4 : 3;
                for (s32 y = 0; y < 4; ++y)
                    for (s32 x = 0; x < 4; ++x) {
                        const u8* p = src + ((ty + y) * w + tx + x) * bpp;
                        const s32 k = y * 4 + x;
                        o[k * 2] = bpp == 4 ? p[3] : 255;
                        o[k * 2 + 1] = p[2];
                        o[32 + k * 2] = p[1];
                        o[32 + k * 2 + 1] = p[0];
                    }
                o += 64;
            }
            }
        }
    SetDatas(out);
    if (Format == BM_RGB8) DataSize = outSize;
    Invalidate();
}
