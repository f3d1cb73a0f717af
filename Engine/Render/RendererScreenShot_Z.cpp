// Screenshots: the displayed frame written as a TGA file into the capture directory.
//
// The requested name comes from scripts and typed commands: only its base name is kept, reduced to
// a safe set of characters, so that a request can never write outside the capture directory.
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/stat.h>

#include "Engine/Includes/String_Z.h"
#include "Engine/Render/Renderer_Z.h"
#include "Engine/Scene/Bitmap_Z.h"

namespace {

char g_CaptureDir[256] = "capture";

bool IsNameChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

} // namespace

void Renderer_Z::SetCaptureDirectory(const char* directory) {
    StrCopyBounded_Z(g_CaptureDir, sizeof g_CaptureDir, directory && *directory ? directory : "capture");
}

const char* Renderer_Z::GetCaptureDirectory() { return g_CaptureDir; }

void Renderer_Z::ScreenShotFileName(const char* requested, char* out, u32 outSize) {
    if (!out || outSize == 0) return;
    const char* base = requested ? requested : "";
    for (const char* p = base; *p; ++p)
        if (*p == '/' || *p == '\\' || *p == ':') base = p + 1;
    const char* end = std::strrchr(base, '.');
    if (!end) end = base + std::strlen(base);

    // Room for the extension and the terminator.
    const u32 room = outSize > 5 ? outSize - 5 : 0;
    u32 n = 0;
    for (const char* p = base; p < end && n < room; ++p)
        if (IsNameChar(*p)) out[n++] = *p;
    out[n] = 0;
    if (n == 0) StrCopyBounded_Z(out, outSize > 5 ? outSize - 4 : 1, "SCREENSHOT");
    StrCatBounded_Z(out, outSize, ".TGA");
}

bool Renderer_Z::ReadDisplayedFrame(u32&, u32&, u8*&) { return false; }

void Renderer_Z::MakeScreenShot(char* name) {
    u32 width = 0, height = 0;
    u8* pixels = nullptr;
    if (!ReadDisplayedFrame(width, height, pixels) || !pixels || width == 0 || height == 0 || width > 0xFFFF ||
        height > 0xFFFF)
        return;

    char file[128];
    ScreenShotFileName(name, file, sizeof file);
    mkdir(g_CaptureDir, 0755);
    const std::string path = std::string(g_CaptureDir) + "/" + file;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return;

    u8 header[18];
    TGAHeader_Z(header, width, height, 32, 0x28);  // 8 alpha bits, rows from the top
    bool ok = std::fwrite(header, 1, sizeof header, f) == sizeof header;
    u8 row[4 * 1024];
    for (u32 y = 0; ok && y < height; ++y) {
        const u8* src = pixels + static_cast<size_t>(y) * width * 4;
        for (u32 x = 0; ok && x < width;) {
            const u32 count = (width - x) < 1024 ? (width - x) : 1024;
            for (u32 i = 0; i < count; ++i) {
                const u8* px = src + (x + i) * 4;
                row[i * 4 + 0] = px[2];
                row[i * 4 + 1] = px[1];
                row[i * 4 + 2] = px[0];
                row[i * 4 + 3] = px[3];
            }
            ok = std::fwrite(row, 1, count * 4, f) == count * 4;
            x += count;
        }
    }
    std::fclose(f);
    if (!ok) std::remove(path.c_str());
}
