// Golden image: a small textured, lit and fogged scene compared pixel for pixel with the PNG kept
// next to this test (Golden/lit_scene.png, 96 x 72, for a person to look at). After a deliberate
// change of the pipeline, run with TB_UPDATE_GOLDEN=1 to rewrite it, and look at it before committing.
#include <gtest/gtest.h>
#include "Tests/Support/TestPaths.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "Platform/Host/HostImage.h"
#include "Tests/Support/PngRead.h"
#include "Tests/Platform/GX/GXTestScene.h"
#include "Tests/Support/ByteWriter.h"

namespace {

constexpr u32 kW = 96, kH = 72;

// An 8 x 8 RGB565 checker of two warm colours (two 4 x 4 tiles across, two down).
const ByteWriter& Checker() {
    static ByteWriter w;
    if (w.Size()) return w;
    for (int ty = 0; ty < 2; ++ty)
        for (int tx = 0; tx < 2; ++tx)
            for (int i = 0; i < 16; ++i) w.U16(((tx + ty) & 1) ? 0xFD20 : 0x8A22);
    return w;
}

void DrawSceneOfGXGolden() {
    gxtest::ScreenSetup();
    GXSetViewport(0, 0, kW, kH, 0, 1);
    GXSetScissor(0, 0, kW, kH);
    Mtx44 p;
    C_MTXPerspective(p, 60, f32(kW) / kH, 0.5f, 50);
    GXSetProjection(p, GX_PERSPECTIVE);
    const Mtx view = {{1, 0, 0, 0}, {0, 0.9f, -0.4359f, -1.2f}, {0, 0.4359f, 0.9f, -3}};
    GXLoadPosMtxImm(view, GX_PNMTX0);
    Mtx nrm;
    PSMTXInvXpose(view, nrm);
    GXLoadNrmMtxImm(nrm, GX_PNMTX0);
    GXSetCurrentMtx(GX_PNMTX0);
    GXSetCullMode(GX_CULL_NONE);
    // Sky: the fog colour, cleared through a display copy without destination.
    GXSetDispCopySrc(0, 0, kW, kH);
    GXSetCopyClear(GXColor{150, 170, 200, 255}, 0x00FFFFFF);
    GXCopyDisp(nullptr, GX_TRUE);

    static GXTexObj tex;
    GXInitTexObj(&tex, Checker().Data(), 8, 8, GX_TF_RGB565, GX_REPEAT, GX_REPEAT, GX_FALSE);
    GXInitTexObjLOD(&tex, GX_NEAR, GX_NEAR, 0, 0, 0, GX_FALSE, GX_FALSE, GX_ANISO_1);
    GXLoadTexObj(&tex, GX_TEXMAP0);

    GXSetVtxAttrFmt(GX_VTXFMT6, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
    GXSetVtxAttrFmt(GX_VTXFMT6, GX_VA_NRM, GX_NRM_XYZ, GX_F32, 0);
    GXSetVtxAttrFmt(GX_VTXFMT6, GX_VA_TEX0, GX_TEX_ST, GX_F32, 0);
    GXClearVtxDesc();
    GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
    GXSetVtxDesc(GX_VA_NRM, GX_DIRECT);
    GXSetVtxDesc(GX_VA_TEX0, GX_DIRECT);

    GXLightObj light{};
    GXInitLightColor(&light, GXColor{230, 220, 200, 255});
    GXInitLightPos(&light, 600, 800, 400);
    GXInitLightDir(&light, 0, 0, -1);
    GXInitLightAttn(&light, 1, 0, 0, 1, 0, 0);
    GXLoadLightObjImm(&light, GX_LIGHT0);
    GXSetNumChans(1);
    GXSetChanMatColor(GX_COLOR0A0, GXColor{255, 255, 255, 255});
    GXSetChanAmbColor(GX_COLOR0A0, GXColor{50, 60, 80, 255});
    GXSetChanCtrl(GX_COLOR0A0, GX_TRUE, GX_SRC_REG, GX_SRC_REG, GX_LIGHT0, GX_DF_CLAMP, GX_AF_SPOT);
    GXSetNumTexGens(1);
    GXSetTexCoordGen2(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY, GX_FALSE, GX_PTIDENTITY);
    GXSetNumTevStages(1);
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
    GXSetTevColorIn(GX_TEVSTAGE0, GX_CC_ZERO, GX_CC_RASC, GX_CC_TEXC, GX_CC_ZERO);
    GXSetTevAlphaIn(GX_TEVSTAGE0, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_RASA);
    GXSetFog(GX_FOG_LIN, 3, 9, 0.5f, 50, GXColor{150, 170, 200, 255});

    // A floor receding into the fog, and a wall of a box standing on it, facing the light.
    struct V {
        f32 x, y, z, nx, ny, nz, s, t;
    };
    auto quad = [](const V (&v)[4]) {
        GXBegin(GX_QUADS, GX_VTXFMT6, 4);
        for (const V& p : v) GXPosition3f32(p.x, p.y, p.z), GXNormal3f32(p.nx, p.ny, p.nz), GXTexCoord2f32(p.s, p.t);
        GXEnd();
    };
    quad({{-4, 0, 2, 0, 1, 0, 0, 0}, {4, 0, 2, 0, 1, 0, 4, 0}, {4, 0, -12, 0, 1, 0, 4, 7}, {-4, 0, -12, 0, 1, 0, 0, 7}});
    quad({{-0.6f, 0, 0, 0, 0, 1, 0, 1}, {0.6f, 0, 0, 0, 0, 1, 1, 1}, {0.6f, 1, 0, 0, 0, 1, 1, 0}, {-0.6f, 1, 0, 0, 0, 1, 0, 0}});
    quad({{0.6f, 0, 0, 1, 0, 0, 0, 1}, {0.6f, 0, -1.2f, 1, 0, 0, 1, 1}, {0.6f, 1, -1.2f, 1, 0, 0, 1, 0}, {0.6f, 1, 0, 1, 0, 0, 0, 0}});
}

}  // namespace

TEST(GXGolden, LitTexturedFoggedSceneMatchesItsImage) {
    DrawSceneOfGXGolden();
    std::vector<uint8_t> rgb;
    for (u32 y = 0; y < kH; ++y)
        for (u32 x = 0; x < kW; ++x) {
            const GXColor c = GXHostPeekColor(x, y);
            rgb.insert(rgb.end(), {c.r, c.g, c.b});
        }
    const std::vector<uint8_t> png = HostEncodePNG(rgb.data(), kW, kH);
    const std::string path = std::string(TB_SOURCE_DIR) + "/Tests/Platform/GX/Golden/lit_scene.png";
    if (std::getenv("TB_UPDATE_GOLDEN")) {
        ASSERT_TRUE(HostWriteFile(path, png));
        GTEST_SKIP() << "rewrote " << path;
    }
    // Pixels, not file bytes: the compressed bytes depend on the PNG library's version.
    std::vector<uint8_t> golden;
    u32 w = 0, h = 0;
    ASSERT_TRUE(pngread::ReadFile(path, golden, w, h)) << path;
    EXPECT_EQ(w, kW);
    EXPECT_EQ(h, kH);
    EXPECT_TRUE(golden == rgb) << "the scene no longer matches " << path;
}
