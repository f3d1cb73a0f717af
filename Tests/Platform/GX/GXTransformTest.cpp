// Matrix helpers, matrix slots, render modes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/GX/DC.h"
#include "Platform/VI/VI.h"
#include "Tests/Platform/GX/GXTestScene.h"

using namespace gxtest;

// The matrix is a rotation times a scale, so its inverse transpose keeps the rotation and turns
// the scale into its reciprocal: -4 becomes -0.25, 2 becomes 0.5 and 8 becomes 0.125. The
// translation (5, 6, 7) must not leak into the result, whose fourth column is zero.
TEST(GXTransform, InverseTransposeOfAScaledRotation) {
    // Rotation of 90 degrees about z with scale (2, 4, 8) and a translation.
    const Mtx m = {{0, -4, 0, 5}, {2, 0, 0, 6}, {0, 0, 8, 7}};
    Mtx n;
    ASSERT_EQ(PSMTXInvXpose(m, n), 1u);
    const Mtx want = {{0, -0.25f, 0, 0}, {0.5f, 0, 0, 0}, {0, 0, 0.125f, 0}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_FLOAT_EQ(n[r][c], want[r][c]) << r << c;
    // The zero middle row makes the determinant zero, so there is no inverse and the function
    // reports 0 instead of 1. What n holds after that is not checked.
    const Mtx singular = {{1, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 1, 0}};
    EXPECT_EQ(PSMTXInvXpose(singular, n), 0u);
}

TEST(GXTransform, OrthoMapsTheBoxToClipSpace) {
    Mtx44 m;
    // The bounds are passed as top, bottom, left, right, near, far. The camera looks down negative
    // z, so the near plane at distance 1 is z = -1 and the far plane at distance 11 is z = -11.
    C_MTXOrtho(m, 0, 480, 0, 640, 1, 11);
    // Applies one matrix row to a point whose w is 1. An orthographic projection leaves w at 1, so
    // the row's value can be compared without a divide.
    auto clip = [&](f32 x, f32 y, f32 z, int row) { return m[row][0] * x + m[row][1] * y + m[row][2] * z + m[row][3]; };
    EXPECT_FLOAT_EQ(clip(0, 0, -1, 0), -1);
    EXPECT_FLOAT_EQ(clip(640, 0, -1, 0), 1);
    EXPECT_FLOAT_EQ(clip(0, 0, -1, 1), 1);     // top
    EXPECT_FLOAT_EQ(clip(0, 480, -1, 1), -1);  // bottom
    EXPECT_FLOAT_EQ(clip(0, 0, -1, 2), -1);    // near
    // Depth runs from -1 at the near plane to 0 at the far plane, unlike x and y, which run from
    // -1 to 1.
    EXPECT_FLOAT_EQ(clip(0, 0, -11, 2), 0);    // far
}

TEST(GXTransform, IdentitySlotDrawsCameraSpaceVertices) {
    ScreenSetup();
    const Mtx shift = {{1, 0, 0, 100}, {0, 1, 0, 0}, {0, 0, 1, 0}};
    GXLoadPosMtxImm(shift, GX_PNMTX0);
    GXSetCurrentMtx(GX_PNMTX0);
    Quad(0, 0, 2, 2, 0.5f, GXColor{252, 0, 0, 255});
    // The slot moves the quad's left edge from x = 0 to x = 100. The 252 reads back as 255 because
    // six bits are stored: 252 >> 2 is 63, which widens to 255.
    EXPECT_EQ(GXHostPeekColor(100, 0).r, 255);
    EXPECT_EQ(GXHostPeekColor(0, 0).r, 0);
    // Slot 0 still holds the shift, so the quad landing at x = 0 shows that the identity slot is
    // used in its place.
    GXSetCurrentMtx(GX_IDENTITY);
    Quad(0, 0, 2, 2, 0.5f, GXColor{252, 0, 0, 255});
    EXPECT_EQ(GXHostPeekColor(0, 0).r, 255);
}

TEST(GXTransform, ViewportMapsClipSpaceToItsRectangle) {
    ScreenSetup();
    // The full-screen quad is squeezed into the lower right quarter: x = 0 lands on 320 and y = 0
    // on 240. Pixel (319, 239) is the last one outside, and the pixel count catches a spill
    // anywhere else.
    GXSetViewport(320, 240, 320, 240, 0, 1);
    Quad(0, 0, 640, 480, 0.5f, GXColor{252, 0, 0, 255});
    EXPECT_EQ(GXHostPeekColor(319, 239).r, 0);
    EXPECT_EQ(GXHostPeekColor(320, 240).r, 255);
    EXPECT_EQ(GXHostPeekColor(639, 479).r, 255);
    EXPECT_EQ(GXHostGetStats().pixelsWritten, 320u * 240u);
}

TEST(GXRenderMode, ModesAndOverscanAdjustment) {
    struct Case {
        const GXRenderModeObj* mode;
        u32 format, scan, efb, xfb;
    };
    const Case cases[] = {
        {&GXNtsc480IntDf, VI_NTSC, VI_INTERLACE, 480, 480},
        {&GXNtsc480ProgSoft, VI_NTSC, VI_PROGRESSIVE, 480, 480},
        {&GXMpal480IntDf, VI_MPAL, VI_INTERLACE, 480, 480},
        {&GXMpal480ProgSoft, VI_MPAL, VI_PROGRESSIVE, 480, 480},
        {&GXEurgb60Hz480IntDf, VI_EURGB60, VI_INTERLACE, 480, 480},
        {&GXEurgb60Hz480ProgSoft, VI_EURGB60, VI_PROGRESSIVE, 480, 480},
        {&GXPal528IntDf, VI_PAL, VI_INTERLACE, 528, 528},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.mode->viTVmode, VI_TVMODE(c.format, c.scan));
        EXPECT_EQ(c.mode->fbWidth, 640);
        EXPECT_EQ(c.mode->efbHeight, c.efb);
        EXPECT_EQ(c.mode->xfbHeight, c.xfb);
        // The weights must add up to 64 in each mode of the table, so raising one weight means
        // lowering another.
        u32 sum = 0;
        for (u8 w : c.mode->vfilter) sum += w;
        EXPECT_EQ(sum, 64u);
    }
    GXRenderModeObj out;
    // The margins come off both sides: 640 - 2 * 16 = 608 and 480 - 2 * 8 = 464. The origin moves
    // by one margin only, which keeps the picture centred.
    GXAdjustForOverscan(&GXNtsc480IntDf, &out, 16, 8);
    EXPECT_EQ(out.fbWidth, 608);
    EXPECT_EQ(out.efbHeight, 464);
    EXPECT_EQ(out.xfbHeight, 464);
    EXPECT_EQ(out.viXOrigin, GXNtsc480IntDf.viXOrigin + 16);
    EXPECT_EQ(out.viYOrigin, GXNtsc480IntDf.viYOrigin + 8);
    EXPECT_EQ(out.viWidth, 608);
    EXPECT_EQ(out.viHeight, 464);
    // out still holds the 608 of the call before, so getting 640 shows that the result is computed
    // from the source mode.
    GXAdjustForOverscan(&GXNtsc480IntDf, &out, 0, 0);
    EXPECT_EQ(out.fbWidth, 640);
}

TEST(GXTransform, ScaleMatrixAndTheShortTexCoordGen) {
    Mtx m;
    PSMTXScale(m, 2, 3, 4);
    const Mtx want = {{2, 0, 0, 0}, {0, 3, 0, 0}, {0, 0, 4, 0}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_EQ(m[r][c], want[r][c]) << r << c;
    GXInit(nullptr, 0);
    // The record is shared by the whole program. It is emptied and switched on after GXInit, so
    // that just the one call under test is in it, and emptied again at the end.
    GXHostClearRecord();
    GXHostRecord(true);
    GXSetTexCoordGen(GX_TEXCOORD1, GX_TG_MTX3x4, GX_TG_TEX0, GX_TEXMTX0);
    GXHostRecord(false);
    // The first four numbers are the arguments given, and the closing 0 and 125 are what the short
    // form fills in by itself.
    const std::vector<std::string> rec = {"GXSetTexCoordGen2(1, 0, 4, 30, 0, 125)"};
    EXPECT_EQ(GXHostRecorded(), rec);
    GXHostClearRecord();
}

TEST(GXTransform, PokesWriteOnePixelPastThePipeline) {
    GXInit(nullptr, 0);
    GXSetPixelFmt(GX_PF_RGBA6_Z24, GX_ZC_LINEAR);
    // The colour is packed as alpha, red, green, blue and kept in six bits a channel. Green 0x40
    // is stored as 16 and reads back as 16 * 4 + 1 = 65; alpha 0x80 is stored as 32 and reads back
    // as 130. The 24-bit depth comes back unchanged.
    GXPokeARGB(3, 4, 0x80FF4010);
    GXPokeZ(3, 4, 0x123456);
    const GXColor c = GXHostPeekColor(3, 4);
    EXPECT_EQ(c.r, 255);
    EXPECT_EQ(c.g, 65);
    EXPECT_EQ(c.b, 16);
    EXPECT_EQ(c.a, 130);
    EXPECT_EQ(GXHostPeekZ(3, 4), 0x123456u);
    u32 z = 0;
    GXPeekZ(3, 4, &z);
    EXPECT_EQ(z, 0x123456u);
    u8 bytes[32] = {};
    DCStoreRangeNoSync(bytes, sizeof bytes);
    PPCSync();
}
