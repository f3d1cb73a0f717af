#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "Engine/Core/ReadCursor_Z.h"
#include "Engine/Scene/Bitmap_Z.h"
#include "Tests/Support/ByteWriter.h"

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
    EXPECT_EQ(std::ftell(f), long(18 + px.size()));
    std::fclose(f);
    std::remove(path);
    const u8 want[18] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x80, 0x02, 0xE0, 0x01, 32, 0x20};
    for (int i = 0; i < 18; ++i) EXPECT_EQ(h[i], want[i]) << i;
}

TEST(Bitmap_Z, TruncatedRecordsFailTheCursor) {
    ByteWriter w;
    w.U32(4).U32(4).U32(0).U8(BM_C8).U8(BM_C8).U8(3).U8(255).U8(0).U8(4).U16(0x14);
    for (int i = 0; i < 16 + 256 * 4; ++i) w.U8(u8(i));
    const std::vector<u8>& all = w.Vector();
    for (size_t cut : {size_t(0), size_t(10), size_t(20), size_t(30), all.size() - 1}) {
        Bitmap_Z b;
        ReadCursor_Z c(all.data(), cut);
        b.Load(c);
        EXPECT_TRUE(c.Failed()) << cut;
        EXPECT_EQ(b.Data, nullptr) << cut;
    }
}
