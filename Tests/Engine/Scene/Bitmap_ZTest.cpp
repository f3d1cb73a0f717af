/*
 * Checks Bitmap_Z against byte patterns worked out by hand or by independent loops. Size, TGA
 * header and record loading run without a fixture; tests that allocate pixels go through
 * BitmapPixels, whose memory manager must exist before a bitmap gets its Data. Images given to the
 * constructor are expected back in tiles, with bytes reordered per format. Bitmaps set up with
 * InitBmap and drawn on are read back row by row, pixel (x, y) at y * width + x.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "Engine/Core/ReadCursor_Z.h"
#include "Engine/Scene/Bitmap_Z.h"
#include "Tests/Support/ByteWriter.h"

// The mipmap count excludes the full-size level: 64x64, 32x32 and 16x16 at 4 bytes give 16384 +
// 4096 + 1024 = 21504. Half bytes round down: nine C4 pixels take 4.5 bytes, counted as 4.
TEST(Bitmap_Z, DataSizeWithMipmapsAndHalfBytes) {
    Bitmap_Z b;
    b.Width = 64; b.Height = 64; b.Format = BM_RGBA8; b.MipmapCount = 2;
    EXPECT_EQ(b.GetDataSize(), 21504u);
    b.Width = 3; b.Height = 3; b.Format = BM_C4; b.MipmapCount = 0;
    EXPECT_EQ(b.GetDataSize(), 4u);
}

TEST(Bitmap_Z, SaveTGAHeader) {
    std::vector<u8> px(640 * 480 * 4, 7);
    const char* path = "bitmap_tga_test.tga";
    SaveTGA(path, px.data(), 640, 480, 32);
    FILE* f = std::fopen(path, "rb");
    ASSERT_TRUE(f);
    u8 h[18];
    ASSERT_EQ(std::fread(h, 1, 18, f), 18u);
    std::fseek(f, 0, SEEK_END);
    // The pixels follow the header directly with nothing after them: 18 + 640 * 480 * 4 = 1228818
    // bytes.
    EXPECT_EQ(std::ftell(f), long(18 + px.size()));
    std::fclose(f);
    std::remove(path);
    // Width and height are stored low byte first: 640 is 0x0280, so 80 02, and 480 is 0x01E0, so
    // E0 01.
    const u8 want[18] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x80, 0x02, 0xE0, 0x01, 32, 0x20};
    for (int i = 0; i < 18; ++i) EXPECT_EQ(h[i], want[i]) << i;
}

TEST(Bitmap_Z, TruncatedRecordsFailTheCursor) {
    ByteWriter w;
    w.U32(4).U32(4).U32(0).U8(BM_C8).U8(BM_C8).U8(3).U8(255).U8(0).U8(4).U16(0x14);
    for (int i = 0; i < 16 + 256 * 4; ++i) w.U8(u8(i));
    const std::vector<u8>& all = w.Vector();
    // The fields before the payload take 20 bytes and the payload 1040. The cuts therefore fall
    // before the record, inside its fields, exactly after them, ten bytes into the payload, and
    // one byte short of the end. Data must stay null in each case.
    for (size_t cut : {size_t(0), size_t(10), size_t(20), size_t(30), all.size() - 1}) {
        Bitmap_Z b;
        ReadCursor_Z c(all.data(), cut);
        b.Load(c);
        EXPECT_TRUE(c.Failed()) << cut;
        EXPECT_EQ(b.Data, nullptr) << cut;
    }
}

#include <filesystem>

#include "Engine/Render/Renderer_Z.h"
#include "Engine/Wii/AramManager_Z.h"
#include "Tests/Support/ProgramState.h"
#include "Tests/Support/TempDir.h"

namespace {
// Pixel data are contiguous memory: the fixture sets up the second bank's manager.
class BitmapPixels : public ::testing::Test {
protected:
    void SetUp() override {
        ResetProgramState();
        aram = new AramManager_Z;
        ASSERT_TRUE(aram->Init());
    }
    // Bitmaps local to a test body are destroyed before TearDown runs, so the manager outlives
    // them.
    void TearDown() override { delete aram; }
    // Copies n bytes without checking them against the bitmap's size: callers assert that Data is
    // set and pass a count that fits.
    std::vector<u8> Pixels(const Bitmap_Z& b, u32 n) const { return std::vector<u8>(b.Data, b.Data + n); }
    AramManager_Z* aram = nullptr;
};

// With the default odd step of 7 the bytes repeat only after 256. The longest source below is 128
// bytes, so its values are all different and a byte moved to the wrong place shows up.
std::vector<u8> Ramp(size_t n, u8 mul = 7, u8 add = 0x12) {
    std::vector<u8> v(n);
    for (size_t i = 0; i < n; ++i) v[i] = u8(i * mul + add);
    return v;
}
}  // namespace

// The expected bytes are built with a loop over tiles across the image but none down it, so a row
// added to the table must be exactly one tile high: 8 for C4, 4 for the other formats.
TEST_F(BitmapPixels, SetUniversalTilesLinearImages) {
    struct Row {
        const char* rule;
        s32 w, h;
        u8 format;
        size_t bytesPerPixelx2;  // source bytes per pixel, times two (C4 has half a byte)
    };
    const Row rows[] = {
        {"16x8 C4: two 8x8 tiles, nibbles swapped", 16, 8, BM_C4, 1},
        {"16x4 C8: two 8x4 tiles", 16, 4, BM_C8, 2},
        {"8x4 RGB565: two 4x4 tiles", 8, 4, BM_RGB565, 4},
        {"4x4 format 10: alpha in bits 12-14", 4, 4, BM_RGBA4443, 4},
        {"8x4 RGBA8: alpha-red pairs, then green-blue", 8, 4, BM_RGBA8, 8},
        {"4x4 RGB8: as RGBA8 with alpha 255", 4, 4, BM_RGB8, 6},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.rule);
        const std::vector<u8> src = Ramp(size_t(r.w) * size_t(r.h) * r.bytesPerPixelx2 / 2);
        std::vector<u8> want;
        if (r.format == BM_C4 || r.format == BM_C8) {
            const s32 tw = 8, th = r.format == BM_C4 ? 8 : 4, rowBytes = r.format == BM_C4 ? r.w / 2 : r.w;
            // Bytes in one row of a tile: eight C4 pixels fill 4 bytes, eight C8 pixels fill 8.
            const s32 tileRow = r.format == BM_C4 ? 4 : 8;
            for (s32 tx = 0; tx < r.w; tx += tw)
                for (s32 y = 0; y < th; ++y)
                    for (s32 x = 0; x < tileRow; ++x) {
                        const u8 v = src[size_t(y * rowBytes + (r.format == BM_C4 ? tx / 2 : tx) + x)];
                        // The first source byte, 0x12, becomes 0x21 in C4 and stays 0x12 in C8.
                        want.push_back(r.format == BM_C4 ? u8((v << 4) | (v >> 4)) : v);
                    }
        } else if (r.format == BM_RGB565 || r.format == BM_RGBA4443) {
            for (s32 tx = 0; tx < r.w; tx += 4)
                for (s32 y = 0; y < 4; ++y)
                    for (s32 x = 0; x < 4; ++x) {
                        const size_t p = size_t((y * r.w + tx + x) * 2);
                        u16 v = u16((src[p] << 8) | src[p + 1]);
                        // Alpha moves down one bit and loses its lowest: the first pixel, 0x1219,
                        // becomes 0x0219.
                        if (r.format == BM_RGBA4443) v = u16(((v >> 1) & 0x7000) | (v & 0x0FFF));
                        want.push_back(u8(v >> 8));
                        want.push_back(u8(v));
                    }
        } else {
            const size_t bpp = r.format == BM_RGBA8 ? 4 : 3;
            for (s32 tx = 0; tx < r.w; tx += 4) {
                // Each 4x4 tile is 64 bytes, 32 of alpha-red and then 32 of green-blue. The source
                // order is blue, green, red, alpha, so a first pixel 12 19 20 27 gives 27 20 in
                // the first half and 19 12 in the second.
                std::vector<u8> ar, gb;
                for (s32 y = 0; y < 4; ++y)
                    for (s32 x = 0; x < 4; ++x) {
                        const u8* p = &src[size_t(y * r.w + tx + x) * bpp];
                        ar.push_back(bpp == 4 ? p[3] : 255);
                        ar.push_back(p[2]);
                        gb.push_back(p[1]);
                        gb.push_back(p[0]);
                    }
                want.insert(want.end(), ar.begin(), ar.end());
                want.insert(want.end(), gb.begin(), gb.end());
            }
        }
        Bitmap_Z b(r.w, r.h, r.format, const_cast<u8*>(src.data()));
        ASSERT_NE(b.Data, nullptr);
        EXPECT_EQ(Pixels(b, u32(want.size())), want);
    }
}

// A 4x4 image is a single tile, so the first two pixels remain the first four bytes and can be
// compared directly.
TEST_F(BitmapPixels, Format10KeepsTheTopThreeAlphaBits) {
    std::vector<u8> src(32, 0);
    src[0] = 0xF1, src[1] = 0x23;  // alpha 0xF -> 0x7 in bits 12-14, bit 15 clear
    src[2] = 0x9A, src[3] = 0xBC;  // alpha 0x9 -> 0x4
    Bitmap_Z b(4, 4, BM_RGBA4443, src.data());
    ASSERT_NE(b.Data, nullptr);
    EXPECT_EQ(Pixels(b, 4), (std::vector<u8>{0x71, 0x23, 0x4A, 0xBC}));
}

TEST_F(BitmapPixels, ClearAndNearestPaletteEntry) {
    std::vector<u8> pal(16 * 4, 0);
    const u8 red[4] = {255, 0, 0, 255};
    for (int k = 0; k < 4; ++k) pal[3 * 4 + k] = pal[9 * 4 + k] = red[k];  // entries 3 and 9 tie
    Bitmap_Z b;
    b.InitBmap(8, 8, BM_C4, nullptr, pal.data());
    ASSERT_NE(b.Data, nullptr);
    EXPECT_EQ(b.GetBestPalEntry(250, 0, 0, 255), 3) << "ties go to the lower index";
    b.Clear(Color(1.0f, 0.0f, 0.0f, 1.0f));
    // Both nibbles of a byte hold the chosen index 3, and 64 pixels at half a byte fill 32 bytes.
    // Clearing to transparent black then matches entry 0, the lowest of the many equal ones.
    EXPECT_EQ(Pixels(b, 32), std::vector<u8>(32, 0x33));
    b.Clear(Color(0.0f, 0.0f, 0.0f, 0.0f));
    EXPECT_EQ(Pixels(b, 32), std::vector<u8>(32, 0x00));
}

TEST_F(BitmapPixels, PointsAreClampedAndRectanglesDrawnOnlyInside) {
    Bitmap_Z b;
    b.InitBmap(8, 8, BM_RGBA8, nullptr, nullptr);
    ASSERT_NE(b.Data, nullptr);
    const Color c(u8(10), u8(20), u8(30), u8(255));
    b.SetPoint(0, 0, c);
    EXPECT_EQ(Pixels(b, 4), (std::vector<u8>{30, 20, 10, 255})) << "blue, green, red, alpha";
    // Starts at zero, so the values checked next must come from GetPoint, which fills the colour
    // even when it returns false.
    Color got(0.0f, 0.0f, 0.0f, 0.0f);
    EXPECT_FALSE(b.GetPoint(-1, 0, got));
    EXPECT_NEAR(got.r, 10 / 255.0f, 1e-6f) << "reads the clamped pixel (0, 0)";
    EXPECT_NEAR(got.b, 30 / 255.0f, 1e-6f);
    EXPECT_TRUE(b.GetPoint(0, 0, got));
    b.SetPoint(8, 0, c);  // outside: skipped
    const std::vector<u8> before = Pixels(b, 8 * 8 * 4);
    b.DrawRec(Vec2f(2, 2), Vec2f(9, 4), c);  // a corner outside: nothing
    b.DrawRec(Vec2f(2, 2), Vec2f(2, 6), c);  // no width: nothing
    EXPECT_EQ(Pixels(b, 8 * 8 * 4), before);
    b.DrawRec(Vec2f(2, 2), Vec2f(4, 3), c);
    // Counts opaque pixels over the whole bitmap. The rectangle leaves out its second corner's
    // column and row, so it covers x 2 and 3 at y 2. A write for the skipped point (8, 0), whether
    // clamped to (7, 0) or run on into (0, 1), would make the count 4.
    int written = 0;
    for (s32 y = 0; y < 8; ++y)
        for (s32 x = 0; x < 8; ++x) written += b.Data[(y * 8 + x) * 4 + 3] == 255;
    EXPECT_EQ(written, 3) << "(0, 0), (2, 2), (3, 2)";
}

TEST_F(BitmapPixels, ALineBeyondTheBitmapWritesOnlyInside) {
    Bitmap_Z b;
    b.InitBmap(64, 64, BM_RGB565, nullptr, nullptr);
    ASSERT_NE(b.Data, nullptr);
    b.DrawLine(Vec2f(-5, -5), Vec2f(70, 70), Color(1.0f, 1.0f, 1.0f, 1.0f));
    int lit = 0;
    for (s32 y = 0; y < 64; ++y)
        for (s32 x = 0; x < 64; ++x) {
            const bool on = b.Data[(y * 64 + x) * 2] == 0xFF && b.Data[(y * 64 + x) * 2 + 1] == 0xFF;
            lit += on;
            if (on) {
                EXPECT_EQ(x, y);
            }
        }
    // With x equal to y for each lit pixel, 64 of them means the whole diagonal is drawn without
    // gaps, although both ends lie outside.
    EXPECT_EQ(lit, 64);
}

TEST_F(BitmapPixels, SaveWritesTheFormatsWithADepthOnly) {
    TempDir dir;
    Renderer_Z::SetCaptureDirectory(dir.Path().c_str());
    Bitmap_Z rgba, c8;
    rgba.InitBmap(4, 4, BM_RGBA8, nullptr, nullptr);
    c8.InitBmap(8, 4, BM_C8, nullptr, nullptr);
    rgba.Save("shots/rgba.tga");
    c8.Save("c8.tga");
    std::error_code ec;
    // The folder in the given name is dropped and the extension becomes TGA. With an error code,
    // file_size returns its maximum value for an absent file instead of throwing, so the
    // comparison fails cleanly.
    EXPECT_EQ(std::filesystem::file_size(dir.Path() + "/rgba.TGA", ec), 18u + 64u);
    EXPECT_FALSE(std::filesystem::exists(dir.Path() + "/c8.TGA", ec));
    // The capture directory is static state and would otherwise carry over into later tests.
    Renderer_Z::SetCaptureDirectory(nullptr);
}
