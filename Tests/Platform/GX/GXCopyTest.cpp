// The display copy: YUV conversion, vertical scale, clear under the update masks.
#include <gtest/gtest.h>

#include <cstdlib>

#include "Tests/Platform/GX/GXTestScene.h"

using namespace gxtest;

TEST(GXCopy, YuvRoundTripIsWithinOneUnit) {
    for (int r = 0; r < 256; r += 3) {
        for (int g = 0; g < 256; g += 5) {
            for (int b = 0; b < 256; b += 7) {
                u8 y, u, v, r2, g2, b2;
                GXHostRGBToYUV(u8(r), u8(g), u8(b), &y, &u, &v);
                GXHostYUVToRGB(y, u, v, &r2, &g2, &b2);
                ASSERT_LE(std::abs(r2 - r), 1) << r << " " << g << " " << b;
                ASSERT_LE(std::abs(g2 - g), 1) << r << " " << g << " " << b;
                ASSERT_LE(std::abs(b2 - b), 1) << r << " " << g << " " << b;
            }
        }
    }
    u8 y, u, v;
    GXHostRGBToYUV(0, 0, 0, &y, &u, &v);
    EXPECT_EQ((u32(y) << 24) | (u32(u) << 16) | (u32(y) << 8) | v, 0x00800080u);  // black
}

TEST(GXCopy, CopyWritesPairsAsY0UY1V) {
    ScreenSetup();
    GXHostPokeColor(0, 0, GXColor{252, 0, 0, 255});
    GXHostPokeColor(1, 0, GXColor{252, 0, 0, 255});
    GXHostPokeColor(2, 0, GXColor{0, 0, 252, 255});
    GXHostPokeColor(3, 0, GXColor{0, 252, 0, 255});
    GXSetDispCopySrc(0, 0, 4, 1);
    GXSetDispCopyDst(4, 1);
    GXSetDispCopyYScale(1.0f);
    alignas(32) u8 xfb[8] = {};
    GXCopyDisp(xfb, GX_FALSE);
    u8 y0, u0, v0, y2, u2, v2, y3, u3, v3;
    GXHostRGBToYUV(255, 0, 0, &y0, &u0, &v0);
    GXHostRGBToYUV(0, 0, 255, &y2, &u2, &v2);
    GXHostRGBToYUV(0, 255, 0, &y3, &u3, &v3);
    EXPECT_EQ(xfb[0], y0);
    EXPECT_EQ(xfb[1], u0);
    EXPECT_EQ(xfb[2], y0);
    EXPECT_EQ(xfb[3], v0);
    EXPECT_EQ(xfb[4], y2);
    EXPECT_EQ(xfb[6], y3);
    EXPECT_NEAR(xfb[5], (u2 + u3) / 2.0, 1.0);  // the pair's mean chroma
    EXPECT_NEAR(xfb[7], (v2 + v3) / 2.0, 1.0);
}

TEST(GXCopy, CopyClearSetsColourAndDepthUnderTheMasks) {
    struct Case {
        bool colour, alpha, depth;
        GXColor want;
        u32 wantZ;
    };
    const GXColor drawn = Q(GXColor{200, 100, 40, 60});
    const Case cases[] = {
        {true, true, true, {0, 0, 0, 255}, 0x00FFFFFF},
        {true, false, true, {0, 0, 0, drawn.a}, 0x00FFFFFF},
        {false, true, false, {drawn.r, drawn.g, drawn.b, 255}, 0x123456},
    };
    for (const Case& c : cases) {
        ScreenSetup();
        GXSetZMode(GX_TRUE, GX_ALWAYS, GX_TRUE);
        Quad(0, 0, 640, 480, 0.5f, GXColor{200, 100, 40, 60});
        GXHostPokeZ(5, 5, 0x123456);
        GXSetCopyClear(GXColor{0, 0, 0, 255}, 0x00FFFFFF);
        GXSetColorUpdate(c.colour);
        GXSetAlphaUpdate(c.alpha);
        GXSetZMode(GX_TRUE, GX_LEQUAL, c.depth);
        GXSetDispCopySrc(0, 0, 640, 480);
        GXSetDispCopyDst(640, 480);
        std::vector<u8> xfb(640 * 480 * 2);
        GXCopyDisp(xfb.data(), GX_TRUE);
        EXPECT_TRUE(Same(GXHostPeekColor(5, 5), c.want)) << c.colour << c.alpha << c.depth;
        EXPECT_EQ(GXHostPeekZ(5, 5), c.wantZ);
        // The copy itself saw the drawn picture.
        u8 y, u, v;
        GXHostRGBToYUV(drawn.r, drawn.g, drawn.b, &y, &u, &v);
        EXPECT_EQ(xfb[5 * 1280 + 10], y);
    }
}

TEST(GXCopy, PalScaleCopies480LinesInto574) {
    ScreenSetup();
    GXSetDispCopySrc(0, 0, 640, 480);
    const u32 lines = GXSetDispCopyYScale(574.0f / 480.0f);
    EXPECT_EQ(lines, 574u);
    // Line 479 (the last) reaches the last external line.
    for (u32 x = 0; x < 640; ++x) GXHostPokeColor(x, 479, GXColor{252, 252, 252, 255});
    GXSetDispCopyDst(640, u16(lines));
    std::vector<u8> xfb(640 * 574 * 2, 0xAA);
    GXCopyDisp(xfb.data(), GX_FALSE);
    EXPECT_EQ(xfb[573 * 1280], 255);
    EXPECT_EQ(xfb[570 * 1280], 0);
    EXPECT_EQ(GXSetDispCopyYScale(1.0f), 480u);
}

TEST(GXCopy, VerticalFilterWeighsNeighbouringLines) {
    ScreenSetup();
    for (u32 x = 0; x < 2; ++x) GXHostPokeColor(x, 1, GXColor{252, 252, 252, 255});
    const u8 filter[7] = {0, 0, 16, 32, 16, 0, 0};
    GXSetCopyFilter(GX_FALSE, nullptr, GX_TRUE, filter);
    GXSetDispCopySrc(0, 0, 2, 3);
    GXSetDispCopyDst(2, 3);
    GXSetDispCopyYScale(1.0f);
    u8 xfb[12] = {};
    GXCopyDisp(xfb, GX_FALSE);
    EXPECT_EQ(xfb[0], 64);   // a quarter of white from the line below
    EXPECT_EQ(xfb[4], 128);  // half of itself
    EXPECT_EQ(xfb[8], 64);
}
