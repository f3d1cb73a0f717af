// The console's save storage: the save banner "banner.bin" and its pictures.
#include <cstddef>
#include <cstring>

#include "Engine/Core/MemoryManager_Z.h"
#include "Engine/Includes/String_Z.h"
#include "Engine/Wii/RVMcManager_Z.h"
#include "Platform/NAND/NAND.h"
#include "Platform/SC/SC.h"

namespace {

constexpr const char* kBannerFile = "/banner.bin";
// "Tambourelle" in katakana, for a console set to Japanese.
constexpr u16 kTitleJapanese[] = {0x30BF, 0x30F3, 0x30D6, 0x30EC, 0x30EB, 0};
constexpr u16 kTitle[] = {'T', 'a', 'm', 'b', 'o', 'u', 'r', 'e', 'l', 'l', 'e', 0};
constexpr u16 kComment[] = {' ', 0};

bool BannerPath(char* path, u32 capacity) {
    char home[NAND_MAX_PATH];
    if (NANDGetHomeDir(home) != NAND_RESULT_OK) return false;
    StrCopyBounded_Z(path, capacity, home);
    StrCatBounded_Z(path, capacity, kBannerFile);
    return true;
}

// An opaque RGB5A3 texel from 8-bit channels.
u16 Texel(u32 r, u32 g, u32 b) { return static_cast<u16>(0x8000 | (r >> 3) << 10 | (g >> 3) << 5 | (b >> 3)); }

// Stores a texel at (x, y) of a w-wide picture in 4 x 4 tiles, big-endian.
void Put(u8* picture, u32 w, u32 x, u32 y, u16 texel) {
    const u32 index = ((y / 4) * (w / 4) + x / 4) * 16 + (y % 4) * 4 + x % 4;
    picture[index * 2] = static_cast<u8>(texel >> 8);
    picture[index * 2 + 1] = static_cast<u8>(texel);
}

// A tambourine: a ring with eight jingles, turned by `turn` eighths of a jingle step.
u16 Tambourine(s32 dx, s32 dy, s32 radius, u32 turn, u16 background) {
    static constexpr s32 kJingle[16][2] = {{100, 0}, {92, 38}, {71, 71}, {38, 92}, {0, 100}, {-38, 92},
                                           {-71, 71}, {-92, 38}, {-100, 0}, {-92, -38}, {-71, -71}, {-38, -92},
                                           {0, -100}, {38, -92}, {71, -71}, {92, -38}};
    const s32 d2 = dx * dx + dy * dy;
    const s32 inner = radius * 3 / 4;
    for (u32 j = 0; j < 8; ++j) {
        const s32* p = kJingle[(j * 2 + turn) % 16];
        const s32 jx = p[0] * radius / 100 - dx, jy = p[1] * radius / 100 - dy;
        if (jx * jx + jy * jy <= radius * radius / 36) return Texel(230, 200, 60);
    }
    if (d2 <= inner * inner) return Texel(240, 228, 200);  // the skin
    if (d2 <= radius * radius) return Texel(150, 80, 30);   // the wooden ring
    return background;
}

}  // namespace

const u8* BannerData() {
    static u8 data[kBannerDataSize];
    static bool built = false;
    if (built) return data;
    u8* picture = data;
    for (u32 y = 0; y < 64; ++y)
        for (u32 x = 0; x < 192; ++x) {
            const u16 background = Texel(40 + x / 2, 60 + y, 140);
            Put(picture, 192, x, y, Tambourine(static_cast<s32>(x) - 36, static_cast<s32>(y) - 32, 26, 0, background));
        }
    for (u32 icon = 0; icon < 8; ++icon) {
        u8* p = data + NAND_BANNER_TEXTURE_SIZE + icon * NAND_BANNER_ICON_SIZE;
        for (u32 y = 0; y < 48; ++y)
            for (u32 x = 0; x < 48; ++x)
                Put(p, 48, x, y, Tambourine(static_cast<s32>(x) - 24, static_cast<s32>(y) - 24, 20, icon, Texel(60, 90, 160)));
    }
    built = true;
    return data;
}

bool RVMcManager_Z::BannerExists() {
    char path[NAND_MAX_PATH + 16];
    NANDStatus status;
    return BannerPath(path, sizeof path) && NANDGetStatus(path, &status) == NAND_RESULT_OK;
}

bool RVMcManager_Z::CreateBannerIfNeeded() {
    char path[NAND_MAX_PATH + 16];
    if (!BannerPath(path, sizeof path)) return false;
    NANDStatus status;
    if (NANDGetStatus(path, &status) == NAND_RESULT_OK) return true;
    // Room for the banner's 4 blocks and its file entry; a store without room is left alone.
    u32 answer = 0;
    if (NANDCheck(kBannerBlocks, 1, &answer) != NAND_RESULT_OK || answer != 0) return false;
    if (NANDCreate(path, kBannerPermission, 0) != NAND_RESULT_OK) return false;
    NANDFileInfo file;
    bool ok = false;
    if (NANDOpen(path, &file, NAND_ACCESS_WRITE) == NAND_RESULT_OK) {
        NANDBanner* banner = static_cast<NANDBanner*>(Z_Alloc(sizeof(NANDBanner), "Anonymous Alloc", __FILE__, __LINE__, 32));
        if (banner) {
            NANDInitBanner(banner, 0, SCGetLanguage() == SC_LANG_JAPANESE ? kTitleJapanese : kTitle, kComment);
            for (u32 icon = 0; icon < NAND_BANNER_ICON_COUNT; ++icon) NANDSetIconSpeed(banner, icon, 1);
            // The picture and the icons follow the header as one block.
            std::memcpy(reinterpret_cast<u8*>(banner) + offsetof(NANDBanner, bannerTexture), BannerData(), kBannerDataSize);
            ok = NANDWrite(&file, banner, NAND_BANNER_SIZE) == static_cast<s32>(NAND_BANNER_SIZE);
            Z_Free(banner);
        }
        ok = NANDClose(&file) == NAND_RESULT_OK && ok;
    }
    // A banner that did not get written whole goes, so that the next save writes it again.
    if (!ok) NANDDelete(path);
    return ok;
}
