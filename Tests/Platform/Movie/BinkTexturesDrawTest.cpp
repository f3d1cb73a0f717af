// The codec's texture module on the graphics stand-in: known Y, Cr and Cb planes drawn into the
// embedded frame buffer give the RGB of the reference conversion; the tint, the alpha plane, the
// tiled copies and the draw-sync wait.
//
// Tolerance: the texture stages work in 8-bit steps (konstant coefficients in 1/255, a rounding to
// the nearest value after each of the stages that scale a plane), so the result may differ from the
// fixed-point reference by 2 on green (three rounded terms) and 1 on red and blue. The embedded
// buffer is set to 8 bits a channel here so that nothing else adds to it.
#include "Platform/Movie/BinkTextures.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "Platform/GX/GX.h"
#include "Platform/GX/GXHost.h"
#include "Platform/Movie/MovieHost.h"
#include "Tests/Support/MovieScreen.h"

namespace {

constexpr u32 W = 64, H = 32;

class BinkTexturesDraw : public ::testing::Test {
protected:
    void SetUp() override {
        MovieHostReset();
        m_Set = BINKTEXTURESET{};
        BINKFRAMEBUFFERS& fb = m_Set.bink_buffers;
        fb.TotalFrames = 2;
        fb.YABufferWidth = W;
        fb.YABufferHeight = H;
        fb.cRcBBufferWidth = W / 2;
        fb.cRcBBufferHeight = H / 2;
        for (auto& f : fb.Frames) f.YPlane.Allocate = f.cRPlane.Allocate = f.cBPlane.Allocate = 1;
    }
    void TearDown() override {
        Free_Bink_textures(&m_Set);
        MovieHostReset();
    }
    void Screen(GXPixelFmt format = GX_PF_RGB8_Z24) { MovieScreenSetup(format); }
    u8* Plane(const BINKPLANE& p, u32 x, u32 y) { return static_cast<u8*>(p.Buffer) + y * p.BufferPitch + x; }
    // Chroma block (bx, by) of 2 x 2 pixels gets (cr, cb); its four luma samples y.
    void Put(u32 frame, u32 bx, u32 by, u8 y, u8 cr, u8 cb) {
        BINKFRAMEPLANESET& f = m_Set.bink_buffers.Frames[frame];
        *Plane(f.cRPlane, bx, by) = cr;
        *Plane(f.cBPlane, bx, by) = cb;
        for (u32 r = 0; r < 2; ++r)
            for (u32 c = 0; c < 2; ++c) *Plane(f.YPlane, bx * 2 + c, by * 2 + r) = y;
    }
    BINKTEXTURESET m_Set;
};

TEST_F(BinkTexturesDraw, PlanesDrawnThroughTheStagesGiveTheReferenceRgb) {
    ASSERT_NE(Create_Bink_textures(&m_Set), 0);
    // 32 x 16 chroma blocks: luma across, chroma down, the corners of the studio range included.
    struct Sample {
        u8 y, cr, cb;
    };
    std::vector<Sample> samples;
    const u8 lumas[8] = {16, 40, 81, 120, 145, 180, 210, 235};
    for (u32 by = 0; by < H / 2; ++by)
        for (u32 bx = 0; bx < W / 2; ++bx) {
            const Sample s{lumas[bx % 8], static_cast<u8>(16 + (bx / 8) * 56 + by % 4 * 3),
                           static_cast<u8>(16 + by * 14 + bx % 3)};
            Put(0, bx, by, s.y, s.cr, s.cb);
        }
    Screen();
    m_Set.bink_buffers.FrameNum = 0;
    Sync_Bink_textures(&m_Set);
    const u8 full[4] = {255, 255, 255, 255};
    Draw_Bink_textures(&m_Set, 100, 50, W, H, full);
    int worst[3] = {0, 0, 0};
    for (u32 y = 0; y < H; ++y)
        for (u32 x = 0; x < W; ++x) {
            const BINKFRAMEPLANESET& f = m_Set.bink_buffers.Frames[0];
            u8 want[3];
            Bink_YCrCb_to_RGB(*Plane(f.YPlane, x, y), *Plane(f.cRPlane, x / 2, y / 2), *Plane(f.cBPlane, x / 2, y / 2),
                              want);
            const GXColor got = GXHostPeekColor(100 + x, 50 + y);
            const u8 g[3] = {got.r, got.g, got.b};
            for (int c = 0; c < 3; ++c) worst[c] = std::max(worst[c], std::abs(int(g[c]) - int(want[c])));
        }
    EXPECT_LE(worst[0], 1);
    EXPECT_LE(worst[1], 2);
    EXPECT_LE(worst[2], 1);
    // Outside the quad nothing was drawn.
    const GXColor outside = GXHostPeekColor(99, 50);
    EXPECT_EQ(outside.r + outside.g + outside.b, 0);
    EXPECT_EQ(GXHostPeekColor(100 + W, 50 + H - 1).r, 0);
}

TEST_F(BinkTexturesDraw, KnownColours) {
    ASSERT_NE(Create_Bink_textures(&m_Set), 0);
    // Studio-range BT.601 of black, white, red, green, blue and mid grey.
    const struct {
        u8 y, cr, cb;
        u8 rgb[3];
    } cases[] = {
        {16, 128, 128, {0, 0, 0}},    {235, 128, 128, {255, 255, 255}}, {81, 240, 90, {255, 0, 0}},
        {145, 34, 54, {0, 255, 0}},   {41, 110, 240, {0, 0, 255}},      {126, 128, 128, {128, 128, 128}},
    };
    for (u32 i = 0; i < 6; ++i) Put(0, i, 0, cases[i].y, cases[i].cr, cases[i].cb);
    Screen();
    Sync_Bink_textures(&m_Set);
    const u8 full[4] = {255, 255, 255, 255};
    Draw_Bink_textures(&m_Set, 0, 0, W, H, full);
    for (u32 i = 0; i < 6; ++i) {
        const GXColor got = GXHostPeekColor(i * 2 + 1, 1);
        SCOPED_TRACE(i);
        EXPECT_NEAR(got.r, cases[i].rgb[0], 2);
        EXPECT_NEAR(got.g, cases[i].rgb[1], 2);
        EXPECT_NEAR(got.b, cases[i].rgb[2], 2);
    }
}

TEST_F(BinkTexturesDraw, TintAndAlphaPlane) {
    for (auto& f : m_Set.bink_buffers.Frames) f.APlane.Allocate = 1;
    ASSERT_NE(Create_Bink_textures(&m_Set), 0);
    ASSERT_NE(m_Set.bink_buffers.Frames[1].APlane.Buffer, nullptr);
    for (u32 by = 0; by < H / 2; ++by)
        for (u32 bx = 0; bx < W / 2; ++bx) Put(1, bx, by, 235, 128, 128);  // white
    BINKFRAMEPLANESET& f = m_Set.bink_buffers.Frames[1];
    for (u32 y = 0; y < H; ++y)
        for (u32 x = 0; x < W; ++x) *Plane(f.APlane, x, y) = x < W / 2 ? 255 : 100;
    Screen(GX_PF_RGBA6_Z24);
    m_Set.bink_buffers.FrameNum = 1;
    Sync_Bink_textures(&m_Set);
    // Alpha blending shows the alpha: the picture over black.
    GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_CLEAR);
    const u8 tint[4] = {255, 128, 64, 255};
    Draw_Bink_textures(&m_Set, 0, 0, W, H, tint);
    // The reference path gives the same tinted, alpha-scaled colours (6-bit buffer: within 4).
    std::vector<u8> rgba(W * H * 4);
    Bink_textures_to_RGBA(&m_Set, 1, W, H, tint, rgba.data(), W * 4);
    for (u32 x : {2u, W - 3}) {
        const u8* want = &rgba[(5 * W + x) * 4];
        const GXColor got = GXHostPeekColor(x, 5);
        const u32 a = want[3];
        SCOPED_TRACE(x);
        EXPECT_NEAR(got.r, want[0] * a / 255, 4);
        EXPECT_NEAR(got.g, want[1] * a / 255, 4);
        EXPECT_NEAR(got.b, want[2] * a / 255, 4);
    }
    EXPECT_NEAR(GXHostPeekColor(2, 5).g, 128, 4);
    EXPECT_NEAR(GXHostPeekColor(W - 3, 5).r, 100, 4);
}

TEST_F(BinkTexturesDraw, EachSyncShowsTheBufferJustDecoded) {
    ASSERT_NE(Create_Bink_textures(&m_Set), 0);
    const u8 full[4] = {255, 255, 255, 255};
    Screen();
    // The same memory drawn twice with new contents: the texture cache must not keep the old ones.
    for (u8 luma : {u8(16), u8(235), u8(126)}) {
        for (u32 by = 0; by < H / 2; ++by)
            for (u32 bx = 0; bx < W / 2; ++bx) Put(0, bx, by, luma, 128, 128);
        m_Set.bink_buffers.FrameNum = 0;
        Sync_Bink_textures(&m_Set);
        Draw_Bink_textures(&m_Set, 0, 0, W, H, full);
        u8 want[3];
        Bink_YCrCb_to_RGB(luma, 128, 128, want);
        EXPECT_NEAR(GXHostPeekColor(10, 10).g, want[1], 2) << int(luma);
    }
}

TEST_F(BinkTexturesDraw, WaitClearsTheNextBufferOnceItsTokenPassed) {
    ASSERT_NE(Create_Bink_textures(&m_Set), 0);
    Screen();
    GXHostRecord(true);
    // Buffer 1 was drawn and its token placed; the next decode goes into buffer 1 again after 0.
    m_Set.bink_buffers.FrameNum = 0;
    m_Set.drawing[1] = 1;
    GXSetDrawSync(m_Set.draw_token[1]);
    EXPECT_EQ(GXReadDrawSync(), BINK_DRAW_SYNC_TOKEN + 1);
    GXHostClearRecord();
    Wait_for_Bink_textures(&m_Set);
    EXPECT_EQ(m_Set.drawing[1], 0);
    EXPECT_TRUE(GXHostRecorded().empty());  // the token was read back: no full wait
    // Another token came after it: the wait drains the whole stream.
    m_Set.drawing[1] = 1;
    GXSetDrawSync(m_Set.draw_token[0]);
    GXHostClearRecord();
    Wait_for_Bink_textures(&m_Set);
    EXPECT_EQ(m_Set.drawing[1], 0);
    ASSERT_EQ(GXHostRecorded().size(), 1u);
    EXPECT_EQ(GXHostRecorded()[0], "GXDrawDone()");
    GXHostRecord(false);
}

TEST_F(BinkTexturesDraw, NothingIsDrawnWithoutTextures) {
    Screen();
    GXHostRecord(true);
    GXHostClearRecord();
    const u8 full[4] = {255, 255, 255, 255};
    Sync_Bink_textures(&m_Set);
    Draw_Bink_textures(&m_Set, 0, 0, W, H, full);
    EXPECT_TRUE(GXHostRecorded().empty());
    GXHostRecord(false);
}

}  // namespace
