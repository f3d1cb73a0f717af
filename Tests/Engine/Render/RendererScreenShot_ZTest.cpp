// Screenshots: the file name a request gets, and the TGA file written into the capture directory.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Engine/Render/Renderer_Z.h"

namespace {

// Checks how a screenshot request is turned into a file name, and which bytes are written for a
// frame. ScreenShotFileName keeps the part after the last slash or backslash, drops its extension
// and the characters it does not allow, and appends .TGA. MakeScreenShot puts the result in the
// capture directory, with pixels taken from ReadDisplayedFrame. FrameRenderer overrides that call
// with a tiny frame held in memory, so no display is needed.
TEST(Renderer_Z, ScreenShotFileNameKeepsOnlyASafeBaseName) {
    // In "my shot-2.png" the space goes, the hyphen stays and .png is replaced. When no character
    // is left, as in ".." or "a/b/", the name becomes SCREENSHOT.
    const struct {
        const char* requested;
        const char* file;
    } rows[] = {
        {"/TIVEX_001.TGA", "TIVEX_001.TGA"},
        {"shot", "shot.TGA"},
        {"my shot-2.png", "myshot-2.TGA"},
        {"../../etc/passwd", "passwd.TGA"},
        {"C:\\windows\\sys.tga", "sys.TGA"},
        {"..", "SCREENSHOT.TGA"},
        {"", "SCREENSHOT.TGA"},
        {"a/b/", "SCREENSHOT.TGA"},
        {"$(rm)*?", "rm.TGA"},
    };
    for (const auto& row : rows) {
        char out[64];
        Renderer_Z::ScreenShotFileName(row.requested, out, sizeof out);
        EXPECT_STREQ(out, row.file) << row.requested;
    }
    // 12 bytes hold 7 characters of the name, the 4 of ".TGA" and the terminator: the name is
    // shortened, never the extension.
    char small[12];
    Renderer_Z::ScreenShotFileName("averyveryverylongname", small, sizeof small);
    EXPECT_STREQ(small, "averyve.TGA");
}

struct FrameRenderer : Renderer_Z {
    bool ReadDisplayedFrame(u32& w, u32& h, u8*& p) override {
        // An empty vector stands for "no frame yet". Otherwise p points into the vector, which
        // keeps ownership of the pixels.
        if (pixels.empty()) return false;
        w = 2;
        h = 1;
        p = pixels.data();
        return true;
    }
    std::vector<u8> pixels;
};

// A file that does not exist gives an empty vector, which is how the test below sees that nothing
// was written.
std::vector<u8> ReadFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

TEST(Renderer_Z, ScreenShotWritesTheDisplayedFrameIntoTheCaptureDirectory) {
    // mkdtemp replaces the X's in place, so this has to be a writable array and not a pointer to a
    // literal.
    char dirTemplate[] = "/tmp/tb_capture_XXXXXX";
    ASSERT_NE(mkdtemp(dirTemplate), nullptr);
    const std::string dir = dirTemplate;
    Renderer_Z::SetCaptureDirectory(dir.c_str());

    FrameRenderer r;
    // Only the base name survives, so the file lands in the capture directory and not beside it.
    char name[] = "../outside/frame.tga";
    r.MakeScreenShot(name);  // no frame yet: nothing is written
    EXPECT_TRUE(ReadFile(dir + "/frame.TGA").empty());

    r.pixels = {10, 20, 30, 255, 1, 2, 3, 4};
    r.MakeScreenShot(name);
    const std::vector<u8> file = ReadFile(dir + "/frame.TGA");
    // An 18-byte TGA header: type 2 (uncompressed true colour), width 2, height 1, 32 bits per
    // pixel, and a descriptor for 8 alpha bits with the top row first. The pixels change from RGBA
    // to BGRA, so 10, 20, 30, 255 becomes 30, 20, 10, 255.
    const std::vector<u8> expected = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 1, 0, 32, 0x28,
                                      30, 20, 10, 255, 3, 2, 1, 4};
    EXPECT_EQ(file, expected);

    // The file goes first, since a directory can only be removed when it is empty.
    std::remove((dir + "/frame.TGA").c_str());
    std::remove(dir.c_str());
    // The directory is static and would outlast this test. Null brings back the default name.
    Renderer_Z::SetCaptureDirectory(nullptr);
    EXPECT_STREQ(Renderer_Z::GetCaptureDirectory(), "capture");
}

} // namespace
