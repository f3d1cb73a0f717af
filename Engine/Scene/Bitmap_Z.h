// Bitmap_Z: an image resource, its pixels in the texture unit's tiled layout. (Least form: the
// fields the texture manager reads; its subsystem completes loading and the pixel operations.)
#pragma once

#include "Engine/Scene/Object_Z.h"

// Bitmap_Z::Format codes the texture unit takes.
constexpr u8 BM_C4 = 1;
constexpr u8 BM_C8 = 2;
constexpr u8 BM_RGB5A3 = 7;
constexpr u8 BM_RGB565 = 8;
constexpr u8 BM_RGBA4443 = 10;  // tiled as RGB5A3
constexpr u8 BM_RGBA8 = 12;
constexpr u8 BM_RGB8 = 13;  // tiled as RGBA8
constexpr u8 BM_CMPR = 14;
constexpr u8 BM_I8 = 15;

// Bitmap_Z::Flags bits.
constexpr u16 BM_FLAG_LINEAR = 0x0004;  // filter bilinearly

class Bitmap_Z : public Object_Z {
public:
    static BaseObject_Z* NewObject() { return new Bitmap_Z; }
    // Gives its texture slot back to the renderer.
    ~Bitmap_Z() override;

    // Bytes of the pixel data in its tiled layout (the data size, when stored, wins); 0 for a code
    // that is not a pixel format.
    u32 GetDataSize() const;

    u8* Data = nullptr;
    // Palette entries of formats 1 and 2; null otherwise.
    u8* Palette = nullptr;
    // The texture manager's slot; -1 while the bitmap has none.
    s16 TexId = -1;
    s32 Width = 0;
    s32 Height = 0;
    u32 DataSize = 0;
    u8 Format = 0;
    // 2: RGB565 entries; anything else: RGB5A3 entries.
    u8 PalFormat = 3;
    u16 Flags = 0x14;
};
