// Bitmap_Z: sizes of the pixel data.
#include "Engine/Scene/Bitmap_Z.h"

#include "Engine/Render/Renderer_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"

Bitmap_Z::~Bitmap_Z() {
    if (TexId >= 0 && gData.MainRdr) gData.MainRdr->FreeTexture(TexId);
}

u32 Bitmap_Z::GetDataSize() const {
    if (DataSize) return DataSize;
    const u32 pixels = u32(Width > 0 ? Width : 0) * u32(Height > 0 ? Height : 0);
    switch (Format) {
    case BM_C4: return pixels / 2;
    case BM_C8: case BM_I8: return pixels;
    case BM_RGB5A3: case BM_RGB565: case BM_RGBA4443: case 11: return pixels * 2;
    case BM_RGB8: return pixels * 3;
    case BM_RGBA8: return pixels * 4;
    default: return 0;
    }
}
