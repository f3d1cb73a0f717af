// Rasteriser and pixel engine: coverage, depth, culling, blending, alpha compare, depth scale.
#include <gtest/gtest.h>

#include <vector>

#include "Tests/Platform/GX/GXTestScene.h"

using namespace gxtest;

namespace {
const GXColor kRed = {200, 16, 40, 255};
const GXColor kGreen = {20, 220, 60, 255};
}  // namespace

TEST(GXRaster, FlatQuadCoversExactlyItsPixelRectangle) {
    ScreenSetup();
    Quad(10, 20, 30, 50, 0.5f, kRed);
    for (u32 y = 0; y < 60; ++y) {
        for (u32 x = 0; x < 40; ++x) {
            const bool inside = x >= 10 && x < 30 && y >= 20 && y < 50;
            const GXColor want = inside ? Q(kRed) : GXColor{0, 0, 0, 0};
            ASSERT_TRUE(Same(GXHostPeekColor(x, y), want)) << x << "," << y;
        }
    }
    EXPECT_EQ(GXHostGetStats().pixelsWritten, 20u * 30u);
}

TEST(GXRaster, SharedEdgesAreDrawnOnceAndFractionalEdgesFollowTheTopLeftRule) {
    ScreenSetup();
    // Two quads sharing the edge x = 20.5; additive blending shows any pixel drawn twice.
    GXSetBlendMode(GX_BM_BLEND, GX_BL_ONE, GX_BL_ONE, GX_LO_CLEAR);
    GXSetZMode(GX_FALSE, GX_ALWAYS, GX_FALSE);
    const GXColor c = {64, 64, 64, 64};
    Quad(10.25f, 10, 20.5f, 12, 0.5f, c);
    Quad(20.5f, 10, 30.75f, 12, 0.5f, c);
    // Pixel centres covered: x + 0.5 in [10.25, 30.75) -> x = 10..30.
    for (u32 x = 8; x < 33; ++x) {
        const u8 want = x >= 10 && x <= 30 ? Q6(64) : 0;
        EXPECT_EQ(GXHostPeekColor(x, 10).r, want) << x;
    }
}

TEST(GXRaster, DepthLequalKeepsTheNearerAlwaysDrawsInOrder) {
    struct Case {
        GXCompare func;
        f32 firstDepth, secondDepth;
        GXColor want;
    };
    const Case cases[] = {
        {GX_LEQUAL, 0.25f, 0.75f, kRed},    // farther second quad fails
        {GX_LEQUAL, 0.75f, 0.25f, kGreen},  // nearer second quad passes
        {GX_LEQUAL, 0.5f, 0.5f, kGreen},    // equal depth passes
        {GX_ALWAYS, 0.25f, 0.75f, kGreen},  // always: drawing order wins
    };
    for (const Case& c : cases) {
        ScreenSetup();
        GXSetZMode(GX_TRUE, c.func, GX_TRUE);
        Quad(0, 0, 8, 8, c.firstDepth, kRed);
        Quad(0, 0, 8, 8, c.secondDepth, kGreen);
        EXPECT_TRUE(Same(GXHostPeekColor(4, 4), Q(c.want))) << c.func << " " << c.firstDepth;
    }
}

TEST(GXRaster, DepthIsWrittenOnlyWithUpdateOn) {
    ScreenSetup();
    GXSetZMode(GX_TRUE, GX_LEQUAL, GX_FALSE);
    Quad(0, 0, 4, 4, 0.25f, kRed);
    EXPECT_EQ(GXHostPeekZ(1, 1), 0x00FFFFFFu);
    GXSetZMode(GX_TRUE, GX_LEQUAL, GX_TRUE);
    Quad(0, 0, 4, 4, 0.25f, kRed);
    EXPECT_EQ(GXHostPeekZ(1, 1), u32(0.25f * 16777215.0f + 0.5f));
}

TEST(GXRaster, ZScaleOffsetZeroOneWritesTheFarDepth) {
    ScreenSetup();
    GXHostPokeZ(3, 3, 0);
    GXSetZMode(GX_TRUE, GX_ALWAYS, GX_TRUE);
    GXSetZScaleOffset(0, 1);
    Quad(0, 0, 8, 8, 0.1f, kRed);
    EXPECT_EQ(GXHostPeekZ(3, 3), 0x00FFFFFFu);
    GXSetZScaleOffset(1, 0);
    Quad(0, 0, 8, 8, 0.1f, kRed);
    EXPECT_EQ(GXHostPeekZ(3, 3), u32(0.1f * 16777215.0f + 0.5f));
}

TEST(GXRaster, BackFaceCullingOfAStripFollowsItsWinding) {
    // A strip of two triangles; listed top-left, bottom-left, top-right, bottom-right it runs
    // counter-clockwise on the screen (back facing); swapping the rows makes it clockwise.
    struct Case {
        GXCullMode mode;
        bool clockwise;
        bool drawn;
    };
    const Case cases[] = {
        {GX_CULL_BACK, true, true},   {GX_CULL_BACK, false, false}, {GX_CULL_FRONT, true, false},
        {GX_CULL_FRONT, false, true}, {GX_CULL_NONE, false, true},  {GX_CULL_ALL, true, false},
    };
    for (const Case& c : cases) {
        ScreenSetup();
        GXSetCullMode(c.mode);
        const f32 top = c.clockwise ? 30.0f : 10.0f, bottom = c.clockwise ? 10.0f : 30.0f;
        GXBegin(GX_TRIANGLESTRIP, GX_VTXFMT5, 4);
        GXPosition3f32(10, top, -0.5f), GXColor4u8(255, 255, 255, 255);
        GXPosition3f32(10, bottom, -0.5f), GXColor4u8(255, 255, 255, 255);
        GXPosition3f32(30, top, -0.5f), GXColor4u8(255, 255, 255, 255);
        GXPosition3f32(30, bottom, -0.5f), GXColor4u8(255, 255, 255, 255);
        GXEnd();
        const u64 want = c.drawn ? 400 : 0;
        EXPECT_EQ(GXHostGetStats().pixelsWritten, want) << c.mode << " " << c.clockwise;
    }
}

TEST(GXRaster, BlendModesOnKnownDestinations) {
    struct Case {
        GXBlendMode mode;
        GXBlendFactor src, dst;
        GXColor dest, source, want;
    };
    const Case cases[] = {
        // additive: src x srcAlpha + dst
        {GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_ONE, {64, 128, 200, 0}, {128, 128, 128, 128}, {128, 192, 255, 64}},
        // subtract: dst - src, clamped at 0
        {GX_BM_SUBTRACT, GX_BL_ONE, GX_BL_ONE, {64, 128, 200, 100}, {100, 28, 8, 20}, {0, 100, 192, 80}},
        // alpha: src x a + dst x (1 - a)
        {GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, {0, 0, 252, 252}, {252, 0, 0, 128}, {126, 0, 125, 190}},
        // none: the source replaces
        {GX_BM_NONE, GX_BL_ONE, GX_BL_ZERO, {64, 128, 200, 100}, {12, 24, 36, 48}, {12, 24, 36, 48}},
        // destination alpha as the source factor (shadow volumes)
        {GX_BM_BLEND, GX_BL_DSTALPHA, GX_BL_ONE, {0, 0, 0, 128}, {252, 252, 252, 0}, {128, 128, 128, 128}},
    };
    for (const Case& c : cases) {
        ScreenSetup();
        GXHostPokeColor(2, 2, c.dest);
        GXSetBlendMode(c.mode, c.src, c.dst, GX_LO_CLEAR);
        Quad(0, 0, 4, 4, 0.5f, c.source);
        // Expected: computed on the destination as stored (6 bits a channel), then stored again.
        EXPECT_TRUE(Same(GXHostPeekColor(2, 2), Q(c.want)))
            << c.mode << ": " << int(GXHostPeekColor(2, 2).r) << " " << int(GXHostPeekColor(2, 2).g) << " "
            << int(GXHostPeekColor(2, 2).b) << " " << int(GXHostPeekColor(2, 2).a);
    }
}

TEST(GXRaster, AlphaCompareAgainstZeroAnd128) {
    struct Case {
        u8 ref;
        u8 alpha;
        bool drawn;
    };
    const Case cases[] = {{0, 0, false}, {0, 1, true}, {128, 128, false}, {128, 129, true}, {128, 255, true}};
    for (const Case& c : cases) {
        ScreenSetup();
        GXSetAlphaCompare(GX_GREATER, c.ref, GX_AOP_OR, GX_NEVER, 0);
        Quad(0, 0, 2, 2, 0.5f, GXColor{100, 100, 100, c.alpha});
        EXPECT_EQ(GXHostGetStats().pixelsWritten, c.drawn ? 4u : 0u) << int(c.ref) << " " << int(c.alpha);
    }
}

TEST(GXRaster, EarlyDepthIsWrittenEvenWhenTheAlphaTestFails) {
    for (bool before : {true, false}) {
        ScreenSetup();
        GXSetZCompLoc(before);
        GXSetAlphaCompare(GX_GREATER, 0, GX_AOP_OR, GX_NEVER, 0);
        Quad(0, 0, 2, 2, 0.25f, GXColor{100, 100, 100, 0});
        EXPECT_EQ(GXHostPeekZ(0, 0) != 0x00FFFFFFu, before);
    }
}

TEST(GXRaster, SixBitAlphaReads128As130AndMasksAndConstantAlphaApply) {
    ScreenSetup();
    Quad(0, 0, 1, 1, 0.5f, GXColor{128, 128, 128, 128});
    EXPECT_TRUE(Same(GXHostPeekColor(0, 0), GXColor{130, 130, 130, 130}));

    GXSetDstAlpha(GX_TRUE, 0x7F);
    Quad(1, 0, 2, 1, 0.5f, GXColor{10, 20, 30, 255});
    EXPECT_EQ(GXHostPeekColor(1, 0).a, Q6(0x7F));

    GXSetDstAlpha(GX_FALSE, 0);
    GXSetColorUpdate(GX_FALSE);
    Quad(2, 0, 3, 1, 0.5f, GXColor{252, 252, 252, 252});
    EXPECT_TRUE(Same(GXHostPeekColor(2, 0), GXColor{0, 0, 0, Q6(252)}));

    GXSetColorUpdate(GX_TRUE);
    GXSetAlphaUpdate(GX_FALSE);
    Quad(3, 0, 4, 1, 0.5f, GXColor{252, 252, 252, 252});
    EXPECT_TRUE(Same(GXHostPeekColor(3, 0), GXColor{Q6(252), Q6(252), Q6(252), 0}));
}

TEST(GXRaster, ScissorLimitsDrawing) {
    ScreenSetup();
    GXSetScissor(5, 6, 3, 2);
    Quad(0, 0, 20, 20, 0.5f, kRed);
    EXPECT_EQ(GXHostGetStats().pixelsWritten, 6u);
    EXPECT_TRUE(Same(GXHostPeekColor(5, 6), Q(kRed)));
    EXPECT_TRUE(Same(GXHostPeekColor(4, 6), GXColor{0, 0, 0, 0}));
}

TEST(GXRaster, PerspectiveTriangleCrossingTheNearPlaneIsClipped) {
    ScreenSetup();
    Mtx44 p;
    C_MTXPerspective(p, 90, 640.0f / 480.0f, 0.1f, 100);
    GXSetProjection(p, GX_PERSPECTIVE);
    GXSetCullMode(GX_CULL_NONE);
    // A floor triangle from behind the camera to far ahead: only the part in front is drawn.
    GXBegin(GX_TRIANGLES, GX_VTXFMT5, 3);
    GXPosition3f32(-1, -1, 5), GXColor4u8(255, 0, 0, 255);
    GXPosition3f32(1, -1, 5), GXColor4u8(255, 0, 0, 255);
    GXPosition3f32(0, -1, -50), GXColor4u8(255, 0, 0, 255);
    GXEnd();
    EXPECT_GT(GXHostGetStats().pixelsWritten, 0u);
    // The horizon lies at the screen's middle line: nothing above it is drawn.
    for (u32 x = 0; x < 640; x += 7) EXPECT_EQ(GXHostPeekColor(x, 200).r, 0) << x;
    EXPECT_EQ(GXHostPeekColor(320, 470).r, Q6(255));
}

TEST(GXRaster, ColoursAreInterpolatedPerspectiveCorrect) {
    ScreenSetup();
    Mtx44 p;
    C_MTXPerspective(p, 90, 1.0f, 0.1f, 100);
    GXSetProjection(p, GX_PERSPECTIVE);
    // A wall from x = 0, z = -1 (black) to x = 3, z = -3 (white): on the screen it spans x 320..640.
    GXBegin(GX_QUADS, GX_VTXFMT5, 4);
    GXPosition3f32(0, 1, -1), GXColor4u8(0, 0, 0, 255);
    GXPosition3f32(3, 3, -3), GXColor4u8(252, 252, 252, 255);
    GXPosition3f32(3, -3, -3), GXColor4u8(252, 252, 252, 255);
    GXPosition3f32(0, -1, -1), GXColor4u8(0, 0, 0, 255);
    GXEnd();
    // Screen x 480 sees x / -z = 0.5, the wall point a quarter of the way along: colour 63, where
    // screen-linear interpolation would give half (126).
    const u8 mid = GXHostPeekColor(480, 240).r;
    EXPECT_GE(mid, 56);
    EXPECT_LE(mid, 68);
}

// The bands of rows drawn by several threads give the bytes of one thread: overlapping blended
// triangles in many orders and sizes, read back with 1, 2 and 4 threads.
TEST(GXRaster, EveryThreadCountDrawsTheSameBytes) {
    std::vector<u32> first;
    for (int threads : {1, 2, 4}) {
        GXHostSetThreads(threads);
        ScreenSetup();
        GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_CLEAR);
        u32 seed = 12345;
        auto next = [&] { return seed = seed * 1664525u + 1013904223u; };
        for (int i = 0; i < 300; ++i) {
            GXBegin(GX_TRIANGLES, GX_VTXFMT5, 3);
            for (int k = 0; k < 3; ++k) {
                const f32 x = f32(next() % 700) - 30.0f, y = f32(next() % 540) - 30.0f, z = f32(next() % 100) / 100.0f;
                GXPosition3f32(x, y, -z), GXColor1u32(next() | 0x40);
            }
            GXEnd();
        }
        const std::vector<u32> px = Snapshot();
        if (first.empty()) first = px;
        else EXPECT_EQ(px, first) << threads << " threads";
    }
    GXHostSetThreads(1);
}

// The drawing threads draw a batch while it is being queued and the main thread joins at the
// flush: primitives of many sizes in changing depth and blend states, with read-backs that flush in
// the middle (also inside screen-sized triangles), give the bytes, depths and counts of one thread.
TEST(GXRaster, DrawingWhileQueuingGivesTheBytesOfOneThread) {
    struct Result {
        std::vector<u32> colours, depths, midway;
        u64 pixels = 0;
    };
    Result first;
    for (int threads : {1, 2, 4}) {
        GXHostSetThreads(threads);
        ScreenSetup();
        Result r;
        u32 seed = 777;
        auto next = [&] { return seed = seed * 1664525u + 1013904223u; };
        static const GXCompare kDepth[3] = {GX_LEQUAL, GX_GREATER, GX_ALWAYS};
        int drawn = 0;
        while (drawn < 1500) {
            const int n = 1 + int(next() % 60);
            GXSetZMode(GX_TRUE, kDepth[next() % 3], next() % 4 != 0);
            switch (next() % 3) {
            case 0: GXSetBlendMode(GX_BM_NONE, GX_BL_ONE, GX_BL_ZERO, GX_LO_CLEAR); break;
            case 1: GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_CLEAR); break;
            default: GXSetBlendMode(GX_BM_BLEND, GX_BL_ONE, GX_BL_ONE, GX_LO_CLEAR); break;
            }
            GXBegin(GX_TRIANGLES, GX_VTXFMT5, u16(3 * n));
            for (int t = 0; t < n; ++t) {
                // Mostly small triangles, some across much of the screen.
                const f32 size = next() % 8 == 0 ? 160.0f : 24.0f;
                const f32 cx = f32(next() % 680) - 20.0f, cy = f32(next() % 520) - 20.0f;
                for (int k = 0; k < 3; ++k) {
                    const f32 x = cx + f32(next() % 1000) / 1000.0f * size - size / 2;
                    const f32 y = cy + f32(next() % 1000) / 1000.0f * size - size / 2;
                    GXPosition3f32(x, y, -f32(next() % 1000) / 1000.0f), GXColor1u32(next() | 0x30);
                }
            }
            GXEnd();
            const int before = drawn;
            drawn += n;
            if (before / 400 != drawn / 400) {
                // A read-back flushes the batch in the middle of the stream.
                const GXColor c = GXHostPeekColor(next() % 640, next() % 480);
                r.midway.push_back((u32(c.r) << 24) | (u32(c.g) << 16) | (u32(c.b) << 8) | c.a);
            }
        }
        // Screen-sized blended triangles flushed at once: the workers are stopped inside them.
        GXSetZMode(GX_FALSE, GX_ALWAYS, GX_FALSE);
        GXSetBlendMode(GX_BM_BLEND, GX_BL_ONE, GX_BL_ONE, GX_LO_CLEAR);
        for (int i = 0; i < 12; ++i) {
            GXBegin(GX_TRIANGLES, GX_VTXFMT5, 6);
            for (int k = 0; k < 6; ++k) {
                static const f32 kCorner[6][2] = {{-50, -50}, {700, -50}, {700, 530}, {-50, 530}, {700, 530}, {-50, -50}};
                GXPosition3f32(kCorner[k][0] + f32(i), kCorner[k][1], -0.5f), GXColor1u32(0x01010101u * (i % 3));
            }
            GXEnd();
            const GXColor c = GXHostPeekColor(u32(i * 15), u32(i * 11));
            r.midway.push_back((u32(c.r) << 24) | (u32(c.g) << 16) | (u32(c.b) << 8) | c.a);
        }
        r.colours = Snapshot();
        for (u32 y = 0; y < 480; y += 3)
            for (u32 x = 0; x < 640; x += 3) r.depths.push_back(GXHostPeekZ(x, y));
        r.pixels = GXHostGetStats().pixelsWritten;
        if (threads == 1) {
            first = r;
            EXPECT_GT(r.pixels, 1000000u);
            continue;
        }
        EXPECT_EQ(r.colours, first.colours) << threads << " threads";
        EXPECT_EQ(r.depths, first.depths) << threads << " threads";
        EXPECT_EQ(r.midway, first.midway) << threads << " threads";
        EXPECT_EQ(r.pixels, first.pixels) << threads << " threads";
    }
    GXHostSetThreads(1);
}

// With pixels off the triangles are still set up and counted, but no pixel is written and the
// display copy leaves its destination alone; switched back on, the same quad draws.
TEST(GXRaster, WithPixelsOffTrianglesAreCountedButNothingIsFilledOrCopied) {
    ScreenSetup();
    GXHostSetRaster(false);
    Quad(10, 20, 30, 50, 0.5f, kRed);
    GXDrawDone();
    EXPECT_TRUE(Same(GXHostPeekColor(15, 30), GXColor{0, 0, 0, 0}));
    EXPECT_EQ(GXHostGetStats().pixelsWritten, 0u);
    EXPECT_EQ(GXHostGetStats().triangles, 2u);
    GXHostPokeColor(0, 0, GXColor{252, 0, 0, 255});
    GXSetDispCopySrc(0, 0, 4, 1);
    GXSetDispCopyDst(4, 1);
    GXSetDispCopyYScale(1.0f);
    alignas(32) u8 xfb[8] = {7, 7, 7, 7, 7, 7, 7, 7};
    GXCopyDisp(xfb, GX_TRUE);
    for (u8 b : xfb) EXPECT_EQ(b, 7);
    EXPECT_TRUE(GXHostGetRaster() == false);
    GXHostSetRaster(true);
    Quad(10, 20, 30, 50, 0.5f, kRed);
    GXDrawDone();
    EXPECT_TRUE(Same(GXHostPeekColor(15, 30), Q(kRed)));
    EXPECT_EQ(GXHostGetStats().pixelsWritten, 20u * 30u);
}
