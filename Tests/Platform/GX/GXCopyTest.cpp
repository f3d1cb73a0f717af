// The display copy: YUV conversion, vertical scale, clear under the update masks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "Tests/Platform/GX/GXTestScene.h"

using namespace gxtest;

// The steps 3, 5 and 7 sample 165,464 colours instead of all 16.7 million, while still mixing many
// different remainders of each channel.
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
    // Black is luma 0 with both chroma values at their midpoint, 128, packed here in the buffer's
    // order Y, U, Y, V.
    EXPECT_EQ((u32(y) << 24) | (u32(u) << 16) | (u32(y) << 8) | v, 0x00800080u);  // black
}

// The first pair has one colour, so its values must match exactly. The second pair is blue and
// green: each pixel keeps its own luma, but the two share one U and one V.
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
    // 255 is expected where 252 was poked: a six-bit channel holds 63 for it, and 63 widened to
    // eight bits is 255.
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

// Colour, alpha and depth are cleared separately, each under its own update mask. A masked part
// must keep what was drawn, which is why the wanted colours mix the clear colour with the drawn
// one.
TEST(GXCopy, CopyClearSetsColourAndDepthUnderTheMasks) {
    struct Case {
        bool colour, alpha, depth;
        GXColor want;
        u32 wantZ;
    };
    // Q gives the drawn colour as the buffer is expected to hold it, so kept channels can be
    // compared with what is read back.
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
        // Poked after the quad, which writes depth of its own, so the depth that must survive a
        // masked clear is a known value.
        GXHostPokeZ(5, 5, 0x123456);
        GXSetCopyClear(GXColor{0, 0, 0, 255}, 0x00FFFFFF);
        GXSetColorUpdate(c.colour);
        GXSetAlphaUpdate(c.alpha);
        // The case's depth mask is set only now, because the quad above was drawn with depth
        // writes on.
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
        // A line is 640 pixels of two bytes, 1,280 in all, so this is the luma of pixel (5, 5). It
        // shows that the copy was taken before the clear.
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
    // Filled with 0xAA so that a black line, luma 0, cannot be confused with one that was not
    // written.
    std::vector<u8> xfb(640 * 574 * 2, 0xAA);
    GXCopyDisp(xfb.data(), GX_FALSE);
    EXPECT_EQ(xfb[573 * 1280], 255);
    EXPECT_EQ(xfb[570 * 1280], 0);
    EXPECT_EQ(GXSetDispCopyYScale(1.0f), 480u);
}

// The weights are in 64ths. One white line among black ones gives its neighbours 255 * 16 / 64,
// rounded to 64, and itself 255 * 32 / 64, rounded to 128.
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
    // A line of two pixels is four bytes, so indices 0, 4 and 8 are the first luma of each line.
    EXPECT_EQ(xfb[0], 64);   // a quarter of white from the line below
    EXPECT_EQ(xfb[4], 128);  // half of itself
    EXPECT_EQ(xfb[8], 64);
}

// Copies into textures of every format, whole and halved, from a rectangle whose size is not a
// multiple of the tiles: each tile's texels against a reference built from the read-back pixels
// (texels past the picture are 0; the halved picture is the rounded mean of each 2 x 2 block).
TEST(GXCopy, TextureCopyTilesEveryFormat) {
    gxtest::ScreenSetup();
    // A fixed seed makes the picture the same on every run with a given C library, so a failure
    // can be repeated.
    std::srand(7);
    for (u32 y = 0; y < 40; ++y)
        for (u32 x = 0; x < 40; ++x)
            GXHostPokeColor(x, y, GXColor{u8(std::rand()), u8(std::rand()), u8(std::rand()), u8(std::rand())});
    const u32 left = 3, top = 5, sw = 19, sh = 13;
    // Reads the buffer back instead of remembering the random colours, so the reference includes
    // any precision lost in storing them. Coordinates are relative to the copied rectangle, and
    // the result is packed as RGBA.
    auto pixel = [&](u32 x, u32 y) {
        const GXColor c = GXHostPeekColor(left + x, top + y);
        return (u32(c.r) << 24) | (u32(c.g) << 16) | (u32(c.b) << 8) | c.a;
    };
    const GXTexFmt formats[6] = {GX_TF_RGBA8, GX_TF_RGB565, GX_TF_RGB5A3, GX_TF_IA8, GX_TF_I4, GX_TF_I8};
    for (const GXTexFmt fmt : formats) {
        for (const bool half : {false, true}) {
            // Halving 19 x 13 gives 9 x 6: the odd last column and row are dropped.
            const u32 w = half ? sw / 2 : sw, h = half ? sh / 2 : sh;
            auto at = [&](u32 x, u32 y) -> u32 {
                if (x >= w || y >= h) return 0;
                if (!half) return pixel(x, y);
                u32 out = 0;
                for (int i = 0; i < 4; ++i) {
                    u32 sum = 0;
                    // k walks the 2 x 2 block: k % 2 picks the column and k / 2 the row. The shift
                    // picks one channel, red for i = 0 and alpha for i = 3.
                    for (u32 k = 0; k < 4; ++k) sum += (pixel(2 * x + k % 2, 2 * y + k / 2) >> (24 - 8 * i)) & 255;
                    // Adding 2 rounds to nearest: a sum of 7 gives 2, where plain division would
                    // give 1.
                    out |= ((sum + 2) / 4) << (24 - 8 * i);
                }
                return out;
            };
            // Tiles are 8 x 8 texels for I4, 8 x 4 for I8 and 4 x 4 for the others.
            const u32 tw = fmt == GX_TF_I4 || fmt == GX_TF_I8 ? 8 : 4, th = fmt == GX_TF_I4 ? 8 : 4;
            // Partly filled tiles count as whole: a width of 19 needs three tiles of 8.
            const u32 tilesX = (w + tw - 1) / tw, tilesY = (h + th - 1) / th;
            const u32 tileBytes = fmt == GX_TF_RGBA8 ? 64 : 32;
            // The 16 spare bytes of got are a guard that shows a write past the last tile.
            std::vector<u8> want(size_t(tilesX) * tilesY * tileBytes, 0), got(want.size() + 16, 0xEE);
            for (u32 t = 0; t < tilesX * tilesY; ++t) {
                u8* o = want.data() + size_t(t) * tileBytes;
                for (u32 i = 0; i < tw * th; ++i) {
                    // Tiles run row by row, and so do the texels in each. With three 8 x 8 tiles a
                    // row, tile 4 starts at texel (8, 8).
                    const u32 c = at((t % tilesX) * tw + i % tw, (t / tilesX) * th + i / tw);
                    const u32 r = c >> 24, g = (c >> 16) & 255, b = (c >> 8) & 255, a = c & 255;
                    // The weights add up to 256, so white stays 255 and black stays 0; 128 rounds
                    // to nearest.
                    const u8 in = u8((r * 77 + g * 150 + b * 29 + 128) >> 8);
                    u16 v = 0;
                    switch (fmt) {
                    case GX_TF_RGBA8:
                        // An RGBA8 tile is two blocks of 32 bytes: alpha and red pairs first, then
                        // green and blue.
                        o[i * 2] = u8(a), o[i * 2 + 1] = u8(r), o[32 + i * 2] = u8(g), o[32 + i * 2 + 1] = u8(b);
                        break;
                    case GX_TF_RGB565:
                        v = u16(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
                        o[i * 2] = u8(v >> 8), o[i * 2 + 1] = u8(v);
                        break;
                    case GX_TF_RGB5A3:
                        // Alpha of 224 or more fills all three alpha bits, so the texel takes the
                        // opaque form: top bit set and five bits a channel. Below that it keeps
                        // three bits of alpha and four of each colour.
                        v = a >= 224 ? u16(0x8000 | ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3))
                                     : u16(((a >> 5) << 12) | ((r >> 4) << 8) | ((g >> 4) << 4) | (b >> 4));
                        o[i * 2] = u8(v >> 8), o[i * 2 + 1] = u8(v);
                        break;
                    case GX_TF_IA8: o[i * 2] = u8(a), o[i * 2 + 1] = in; break;
                    // Two texels share a byte, the even one in the high half. The even texel
                    // writes the whole byte, then the odd one fills in the low half.
                    case GX_TF_I4: o[i / 2] = u8(i & 1 ? (o[i / 2] & 0xF0) | (in >> 4) : in & 0xF0); break;
                    default: o[i] = in; break;
                    }
                }
            }
            GXSetTexCopySrc(u16(left), u16(top), u16(sw), u16(sh));
            GXSetTexCopyDst(u16(w), u16(h), fmt, GXBool(half));
            GXCopyTex(got.data(), GX_FALSE);
            EXPECT_TRUE(std::equal(want.begin(), want.end(), got.begin())) << "format " << fmt << (half ? ", halved" : "");
            // Nothing is written past the tiles.
            EXPECT_EQ(got[want.size()], 0xEE) << "format " << fmt;
        }
    }
}

// A copy with its clear (done in one pass by the drawing threads, each source row cleared once its
// readers are copied) gives the picture and the buffer of the copy followed by the clear, for
// filters of different reach, whole and partial rectangles, and 1, 2 and 4 threads.
TEST(GXCopy, CopyWithClearReadsThePictureBeforeClearingIt) {
    // Each set of weights adds up to 64. They reach one, three and seven taps, so a row may be
    // cleared sooner or later depending on the filter.
    static const u8 kNone[7] = {0, 0, 0, 64, 0, 0, 0};
    static const u8 kNear[7] = {0, 0, 21, 22, 21, 0, 0};
    static const u8 kWide[7] = {2, 4, 8, 36, 8, 4, 2};
    struct Rect {
        u16 left, top, width, height;
    };
    // One rectangle spans the full width; the other starts inside the picture and has odd top and
    // height, so its rows do not divide evenly among 2 or 4 threads.
    const Rect rects[] = {{0, 0, 640, 90}, {8, 13, 200, 101}};
    auto paint = [] {
        u32 seed = 99;
        for (u32 y = 0; y < 120; ++y)
            for (u32 x = 0; x < 640; ++x) {
                seed = seed * 1664525u + 1013904223u;
                GXHostPokeColor(x, y, GXColor{u8(seed >> 24), u8(seed >> 16), u8(seed >> 8), u8(seed)});
                if (x % 7 == 0) GXHostPokeZ(x, y, seed & 0xFFFFFF);
            }
    };
    // Samples every third pixel's colour and depth, including lines below the painted area, so a
    // clear that spills out of the rectangle shows up too.
    auto buffer = [] {
        std::vector<u32> out;
        for (u32 y = 0; y < 130; ++y)
            for (u32 x = 0; x < 640; x += 3) {
                const GXColor c = GXHostPeekColor(x, y);
                out.push_back((u32(c.r) << 24) | (u32(c.g) << 16) | (u32(c.b) << 8) | c.a);
                out.push_back(GXHostPeekZ(x, y));
            }
        return out;
    };
    for (int threads : {1, 2, 4}) {
        GXHostSetThreads(threads);
        ScreenSetup();
        for (const u8* filter : {kNone, kNear, kWide}) {
            for (const Rect& r : rects) {
                GXSetCopyClear(GXColor{30, 40, 60, 255}, 0x00ABCDEF);
                // The comparison is between pointers: it works because the loop hands out these
                // same arrays.
                GXSetCopyFilter(GX_FALSE, nullptr, filter == kNone ? GX_FALSE : GX_TRUE, filter);
                GXSetDispCopySrc(r.left, r.top, r.width, r.height);
                GXSetDispCopyDst(r.width, r.height);
                GXSetDispCopyYScale(1.0f);
                std::vector<u8> apart(size_t(r.width) * r.height * 2), together(apart.size());
                paint();
                GXCopyDisp(apart.data(), GX_FALSE);
                // The second call, with no destination, is there for the clear alone. The two
                // calls together are the reference for the combined one.
                GXCopyDisp(nullptr, GX_TRUE);
                const std::vector<u32> cleared = buffer();
                // Painted again because the reference run has cleared the rectangle.
                paint();
                GXCopyDisp(together.data(), GX_TRUE);
                EXPECT_EQ(together, apart) << threads << " threads, rect " << r.width;
                EXPECT_EQ(buffer(), cleared) << threads << " threads, rect " << r.width;
            }
        }
    }
    // The thread count is a host setting that outlasts the test, so it goes back to one for the
    // tests that follow.
    GXHostSetThreads(1);
}
