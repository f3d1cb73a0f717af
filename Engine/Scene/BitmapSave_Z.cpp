// Bitmap_Z: writing pixels as TGA files into the renderer's capture directory.
#include <cstdio>
#include <sys/stat.h>

#include "Engine/Includes/String_Z.h"
#include "Engine/Render/Renderer_Z.h"
#include "Engine/Scene/Bitmap_Z.h"

void TGAHeader_Z(u8* header, u32 w, u32 h, u8 bpp, u8 descriptor) {
    for (int i = 0; i < 18; ++i) header[i] = 0;
    header[2] = 2;  // uncompressed true colour
    header[12] = u8(w);
    header[13] = u8(w >> 8);
    header[14] = u8(h);
    header[15] = u8(h >> 8);
    header[16] = bpp;
    header[17] = descriptor;
}

void SaveTGA(const char* path, const u8* data, s32 w, s32 h, s32 bpp) {
    if (!path || !data || w <= 0 || h <= 0 || w > 0xFFFF || h > 0xFFFF || bpp <= 0 || bpp > 32) return;
    FILE* f = std::fopen(path, "wb");
    if (!f) return;
    u8 header[18];
    TGAHeader_Z(header, u32(w), u32(h), u8(bpp), 0x20);
    bool ok = std::fwrite(header, 1, sizeof header, f) == sizeof header;
    const size_t row = size_t(w) * size_t(bpp) / 8;
    for (s32 y = 0; ok && y < h; ++y) ok = std::fwrite(data + size_t(y) * row, 1, row, f) == row;
    std::fflush(f);
    std::fclose(f);
}

void Bitmap_Z::Save(const char* name) const {
    s32 bpp = 0;
    if (Format == BM_RGBA8) bpp = 32;
    else if (Format == BM_RGB8) bpp = 24;
    else if (Format == BM_RGB5A3 || Format == BM_RGB565 || Format == BM_RGBA4443 || Format == BM_RGB5551) bpp = 16;
    if (!bpp || !Data) return;
    char file[128];
    Renderer_Z::ScreenShotFileName(name, file, sizeof file);
    const char* dir = Renderer_Z::GetCaptureDirectory();
    mkdir(dir, 0755);
    char path[512];
    StrCopyBounded_Z(path, sizeof path, dir);
    StrCatBounded_Z(path, sizeof path, "/");
    StrCatBounded_Z(path, sizeof path, file);
    SaveTGA(path, Data, Width, Height, bpp);
}
