// Shadow volumes counted in destination alpha: the two passes of a closed volume (back faces
// adding a step, front faces subtracting it) mark exactly the pixels whose surface lies inside the
// volume, as read back from the buffer and through a screen copy that tests the copied alpha.
#include <gtest/gtest.h>

#include <vector>

#include "Tests/Platform/GX/GXTestScene.h"

using namespace gxtest;

namespace {

constexpr u8 kSceneAlpha = 128;  // stored as 130 in six bits
constexpr u8 kStep = 4;          // the volume's constant source alpha: one six-bit step

// The scene: a floor lit by one light, sloping away from the viewer from depth 0.1 (row 50) to 0.9
// (row 250), over columns 50..149, and a flat wall at depth 0.9 over columns 150..249.
void DrawSceneOfGXShadowVolume() {
    GXLightObj light{};
    GXInitLightColor(&light, GXColor{200, 180, 160, 255});
    GXInitLightPos(&light, 0, 0, 1000);
    GXInitLightAttn(&light, 1, 0, 0, 1, 0, 0);
    GXLoadLightObjImm(&light, GX_LIGHT0);
    GXSetChanAmbColor(GX_COLOR0A0, GXColor{40, 40, 40, kSceneAlpha});
    GXSetChanMatColor(GX_COLOR0A0, GXColor{255, 255, 255, kSceneAlpha});
    GXSetChanCtrl(GX_COLOR0, GX_TRUE, GX_SRC_REG, GX_SRC_REG, GX_LIGHT0, GX_DF_CLAMP, GX_AF_NONE);
    GXSetChanCtrl(GX_ALPHA0, GX_FALSE, GX_SRC_REG, GX_SRC_REG, 0, GX_DF_NONE, GX_AF_NONE);
    GXSetVtxAttrFmt(GX_VTXFMT6, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
    GXSetVtxAttrFmt(GX_VTXFMT6, GX_VA_NRM, GX_NRM_XYZ, GX_F32, 0);
    GXClearVtxDesc();
    GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
    GXSetVtxDesc(GX_VA_NRM, GX_DIRECT);
    GXBegin(GX_QUADS, GX_VTXFMT6, 8);
    GXPosition3f32(50, 50, -0.1f), GXNormal3f32(0, 0, 1);
    GXPosition3f32(150, 50, -0.1f), GXNormal3f32(0, 0, 1);
    GXPosition3f32(150, 250, -0.9f), GXNormal3f32(0, 0, 1);
    GXPosition3f32(50, 250, -0.9f), GXNormal3f32(0, 0, 1);
    GXPosition3f32(150, 50, -0.9f), GXNormal3f32(0, 0, 1);
    GXPosition3f32(250, 50, -0.9f), GXNormal3f32(0, 0, 1);
    GXPosition3f32(250, 250, -0.9f), GXNormal3f32(0, 0, 1);
    GXPosition3f32(150, 250, -0.9f), GXNormal3f32(0, 0, 1);
    GXEnd();
    GXSetChanCtrl(GX_COLOR0A0, GX_FALSE, GX_SRC_REG, GX_SRC_VTX, 0, GX_DF_NONE, GX_AF_NONE);
}

// A closed box over columns 100..199, rows 100..199, depths 0.35..0.6, its faces clockwise on the
// screen seen from outside (the side faces are edge-on in this projection).
void DrawVolume() {
    const f32 x0 = 100, x1 = 200, y0 = 100, y1 = 200, zn = -0.35f, zf = -0.6f;
    const f32 quads[6][4][3] = {
        {{x0, y0, zn}, {x1, y0, zn}, {x1, y1, zn}, {x0, y1, zn}},  // near
        {{x0, y0, zf}, {x0, y1, zf}, {x1, y1, zf}, {x1, y0, zf}},  // far
        {{x0, y0, zn}, {x0, y0, zf}, {x1, y0, zf}, {x1, y0, zn}},  // top
        {{x0, y1, zn}, {x1, y1, zn}, {x1, y1, zf}, {x0, y1, zf}},  // bottom
        {{x0, y0, zn}, {x0, y1, zn}, {x0, y1, zf}, {x0, y0, zf}},  // left
        {{x1, y0, zn}, {x1, y0, zf}, {x1, y1, zf}, {x1, y1, zn}},  // right
    };
    GXSetVtxAttrFmt(GX_VTXFMT7, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
    GXClearVtxDesc();
    GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
    GXBegin(GX_QUADS, GX_VTXFMT7, 24);
    for (const auto& q : quads)
        for (const auto& v : q) GXPosition3f32(v[0], v[1], v[2]);
    GXEnd();
}

// The two stencil passes: a constant source alpha of one step, depth tested, not written, alpha
// written alone; additive with front faces culled, then subtractive with back faces culled.
void ShadowPasses() {
    GXSetNumChans(0);
    GXSetNumTexGens(0);
    GXSetNumTevStages(1);
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR_NULL);
    GXSetTevColor(GX_TEVREG1, GXColor{kStep, kStep, kStep, kStep});
    GXSetTevColorIn(GX_TEVSTAGE0, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_C1);
    GXSetTevAlphaIn(GX_TEVSTAGE0, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_A1);
    GXSetZMode(GX_TRUE, GX_LEQUAL, GX_FALSE);
    GXSetColorUpdate(GX_FALSE);
    GXSetAlphaUpdate(GX_TRUE);
    GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_ONE, GX_LO_CLEAR);
    GXSetCullMode(GX_CULL_FRONT);
    DrawVolume();
    GXSetBlendMode(GX_BM_SUBTRACT, GX_BL_ONE, GX_BL_ONE, GX_LO_CLEAR);
    GXSetCullMode(GX_CULL_BACK);
    DrawVolume();
    GXSetColorUpdate(GX_TRUE);
    GXSetCullMode(GX_CULL_NONE);
}

// Floor depth at a row: 0.1 at row 50 to 0.9 at row 250 (pixel centres).
f32 FloorDepth(u32 y) { return 0.1f + 0.8f * (f32(y) + 0.5f - 50.0f) / 200.0f; }

enum class Where { Outside, InFront, Inside, Behind };
Where Classify(u32 x, u32 y) {
    if (x < 100 || x >= 200 || y < 100 || y >= 200) return Where::Outside;
    const f32 d = x < 150 ? FloorDepth(y) : 0.9f;
    if (d < 0.35f - 0.01f) return Where::InFront;
    if (d > 0.6f + 0.01f) return Where::Behind;
    if (d > 0.35f + 0.01f && d < 0.6f - 0.01f) return Where::Inside;
    return Where::Outside;  // within a hundredth of a cap: not checked
}

}  // namespace

TEST(GXShadowVolume, ClosedVolumeMarksTheSurfaceInsideItOnly) {
    ScreenSetup();
    DrawSceneOfGXShadowVolume();
    const std::vector<u32> lit = Snapshot();
    ShadowPasses();
    const std::vector<u32> after = Snapshot();
    u32 counted[4] = {0, 0, 0, 0};
    for (u32 y = 50; y < 250; ++y) {
        for (u32 x = 50; x < 250; ++x) {
            const Where w = Classify(x, y);
            const u32 before = lit[y * 640 + x], now = after[y * 640 + x];
            ASSERT_EQ(now >> 8, before >> 8) << "colour changed at " << x << "," << y;
            const u32 want = w == Where::Inside ? Q6(kSceneAlpha - kStep) : Q6(kSceneAlpha);
            const bool checked = w != Where::Outside || x < 100 || x >= 200 || y < 100 || y >= 200;
            if (checked) {
                ASSERT_EQ(now & 255, want) << x << "," << y << " kind " << int(w);
            }
            ++counted[int(w)];
        }
    }
    // Every kind of pixel is there: the floor in front of the box, inside it, behind it, the wall.
    EXPECT_GT(counted[int(Where::InFront)], 0u);
    EXPECT_GT(counted[int(Where::Inside)], 1000u);
    EXPECT_GT(counted[int(Where::Behind)], 5000u);
}

TEST(GXShadowVolume, ScreenCopyTestingTheAlphaDarkensTheShadowedPixels) {
    ScreenSetup();
    DrawSceneOfGXShadowVolume();
    const std::vector<u32> lit = Snapshot();
    ShadowPasses();
    // Copy the screen, then draw it back as a quad whose alpha is the copied alpha: the alpha test
    // keeps the marked pixels, which lose 25 of red, green and blue (subtractive blending).
    std::vector<u8> copy(GXGetTexBufferSize(640, 480, GX_TF_RGBA8, GX_FALSE, 0));
    GXSetTexCopySrc(0, 0, 640, 480);
    GXSetTexCopyDst(640, 480, GX_TF_RGBA8, GX_FALSE);
    GXCopyTex(copy.data(), GX_FALSE);
    GXTexObj obj;
    GXInitTexObj(&obj, copy.data(), 640, 480, GX_TF_RGBA8, GX_CLAMP, GX_CLAMP, GX_FALSE);
    GXInitTexObjLOD(&obj, GX_NEAR, GX_NEAR, 0, 0, 0, GX_FALSE, GX_FALSE, GX_ANISO_1);
    GXLoadTexObj(&obj, GX_TEXMAP0);
    TexCoordsFromVertex();
    GXSetNumChans(1);
    GXSetNumTevStages(1);
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
    GXSetTevColorIn(GX_TEVSTAGE0, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_RASC);
    GXSetTevAlphaIn(GX_TEVSTAGE0, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_TEXA);
    GXSetZMode(GX_FALSE, GX_ALWAYS, GX_FALSE);
    GXSetAlphaCompare(GX_LESS, Q6(kSceneAlpha), GX_AOP_AND, GX_ALWAYS, 0);
    GXSetBlendMode(GX_BM_SUBTRACT, GX_BL_ONE, GX_BL_ONE, GX_LO_CLEAR);
    GXSetVtxDesc(GX_VA_CLR0, GX_DIRECT);
    GXBegin(GX_QUADS, GX_VTXFMT5, 4);
    GXPosition3f32(0, 0, -1), GXColor4u8(25, 25, 25, 255), GXTexCoord2f32(0, 0);
    GXPosition3f32(640, 0, -1), GXColor4u8(25, 25, 25, 255), GXTexCoord2f32(1, 0);
    GXPosition3f32(640, 480, -1), GXColor4u8(25, 25, 25, 255), GXTexCoord2f32(1, 1);
    GXPosition3f32(0, 480, -1), GXColor4u8(25, 25, 25, 255), GXTexCoord2f32(0, 1);
    GXEnd();
    u32 darkened = 0;
    for (u32 y = 50; y < 250; ++y) {
        for (u32 x = 50; x < 250; ++x) {
            const Where w = Classify(x, y);
            if (w == Where::Outside && x >= 100 && x < 200 && y >= 100 && y < 200) continue;
            const u32 before = lit[y * 640 + x];
            const GXColor now = GXHostPeekColor(x, y);
            const bool dark = w == Where::Inside;
            for (int c = 0; c < 3; ++c) {
                const u32 was = (before >> (24 - 8 * c)) & 255;
                const u32 got = c == 0 ? now.r : c == 1 ? now.g : now.b;
                ASSERT_EQ(got, dark ? Q6(was - 25) : was) << x << "," << y << " channel " << c;
            }
            darkened += dark;
        }
    }
    EXPECT_GT(darkened, 1000u);
}
