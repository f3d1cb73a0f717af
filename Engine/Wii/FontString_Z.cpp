// The built-in font's start-up (its texture, material and glyph records) and marking.
#include "Engine/Wii/FontString_Z.h"

#include <cstring>

#include "Engine/Core/Alloc_Z.h"
#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Scene/Bitmap_Z.h"
#include "Engine/Scene/Material_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"

namespace {
// Bitmap flags: 0x0008 set; bilinear filtering (0x0004), 0x0010 and 0x0020 cleared.
constexpr u16 kSetFlags = 0x0008;
constexpr u16 kClearFlags = 0x0004 | 0x0010 | 0x0020;
}  // namespace

void FontString_Z::Init() {
    if (Material.GetPtr()) return;
    // Cleared before the allocation, so a failure leaves every code undefined, and codes without
    // an image stay so after a successful build.
    for (Glyph& g : Glyphs) g.Defined = 0;
    // Two bytes per texel: 128 x 128 x 2 = 32768.
    constexpr u32 kBytes = TextureSize * TextureSize * 2;
    u8* pixels = static_cast<u8*>(Z_AllocContiguous(kBytes, "BITMAP_DATA_ALLOC", __FILE__, __LINE__, 128));
    if (!pixels) return;
    std::memset(pixels, 0, kBytes);
    for (s32 i = 0; i < NbImages; ++i) {
        // Sixteen cells to a row: code 65 is i = 33, so x = 8 and y = 16.
        const s32 x = (i % 16) * 8, y = (i / 16) * 8;
        for (s32 r = 0; r < 8; ++r)
            for (s32 c = 0; c < 8; ++c)
                if (GlyphRows[i][r] & (0x80 >> c)) {
                    // Texels are laid out row by row here; the top left one of code 65 is at (16 x
                    // 128 + 8) x 2 = 4112.
                    u8* p = pixels + ((y + r) * TextureSize + x + c) * 2;
                    // Both bytes are equal, so the byte order of the texel does not matter.
                    p[0] = p[1] = 0xFF;
                }
        Glyph& g = Glyphs[FirstCode + i];
        // The insets keep sampling from reaching the neighbouring cell: for code 65, U runs from
        // 8.05 / 128 to 15.7 / 128.
        g.U0 = (f32(x) + 0.05f) / f32(TextureSize);
        g.V0 = (f32(y) + 0.05f) / f32(TextureSize);
        g.U1 = (f32(x) + 8.0f - 0.3f) / f32(TextureSize);
        g.V1 = (f32(y) + 8.0f - 0.3f) / f32(TextureSize);
        g.Width = g.Height = 8.0f;
        g.Defined = 1;
    }
    // Without a class manager the glyph records are filled but Material stays unset, so the next
    // Init builds everything again.
    if (gData.ClassMgr) {
        Material = gData.ClassMgr->NewObject(Name_Z("Material_Z"), Name_Z("ShadowMaterial"));
        const Bitmap_ZHdl bitmap = gData.ClassMgr->NewObject(Name_Z("Bitmap_Z"), Name_Z("ShadowBitmap"));
        if (Bitmap_Z* b = bitmap) {
            b->InitBmap(TextureSize, TextureSize, BM_RGBA4443, pixels, nullptr);
            b->Flags = u16((b->Flags | kSetFlags) & ~kClearFlags);
            b->Transparency = 1;
        }
        if (Material_Z* m = Material) {
            // The local handle ends with this block; from then on the bitmap is reached through
            // the material.
            m->Bitmaps[0] = bitmap;
            m->Changed();
            m->RdrFlags |= MAT_CLAMP_S | MAT_CLAMP_T;
            m->Changed();
        }
    }
    // InitBmap keeps its own copy of the pixels.
    Z_FreeContiguous(pixels);
}

void FontString_Z::MarkHandles() {
    if (Material_Z* m = Material) m->MarkHandles();
}
