// The pipeline's fast paths against its general per-pixel path: the same state and triangles drawn
// both ways must give the same bytes. Random texture-environment set-ups (every input, operation,
// bias, scale, clamp and output), textures of every wrap and filter, blending, alpha test and fog;
// and the display copy against a plain per-pixel reference.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "Platform/GX/GXHost.h"
#include "Tests/Platform/GX/GXTestScene.h"
#include "Tests/Support/ByteWriter.h"

namespace {

// A w x h RGB565 texture (4 x 4 tiles) of random texels.
std::vector<u8> RandomTexture(std::mt19937& rng, u32 w, u32 h) {
    ByteWriter bw;
    for (u32 i = 0; i < w * h; ++i) bw.U16(u16(rng()));
    return std::vector<u8>(bw.Data(), bw.Data() + bw.Size());
}

struct Scene {
    std::vector<u8> tex0, tex1;
    GXTexObj obj0, obj1;
};

// A random set-up of two to four stages over two maps and both colour channels, then random
// triangles with random colours, depths and perspective texture coordinates.
void DrawRandomScene(u32 seed, Scene& scene) {
    std::mt19937 rng(seed);
    auto pick = [&](u32 n) { return u32(rng() % n); };
    gxtest::ScreenSetup();
    GXSetScissor(0, 0, 96, 64);
    GXSetCopyClear(GXColor{u8(rng()), u8(rng()), u8(rng()), u8(rng())}, 0x00FFFFFF);
    GXSetDispCopySrc(0, 0, 96, 64);
    GXCopyDisp(nullptr, GX_TRUE);

    const u32 sizes[3][2] = {{16, 16}, {12, 8}, {32, 4}};
    const u32* s0 = sizes[pick(3)];
    const u32* s1 = sizes[pick(3)];
    scene.tex0 = RandomTexture(rng, s0[0], s0[1]);
    scene.tex1 = RandomTexture(rng, s1[0], s1[1]);
    const GXTexWrapMode wraps[3] = {GX_CLAMP, GX_REPEAT, GX_MIRROR};
    GXInitTexObj(&scene.obj0, scene.tex0.data(), u16(s0[0]), u16(s0[1]), GX_TF_RGB565, wraps[pick(3)], wraps[pick(3)],
                 GX_FALSE);
    GXInitTexObj(&scene.obj1, scene.tex1.data(), u16(s1[0]), u16(s1[1]), GX_TF_RGB565, wraps[pick(3)], wraps[pick(3)],
                 GX_FALSE);
    const GXTexFilter filters[2] = {GX_NEAR, GX_LINEAR};
    const GXTexFilter f0 = filters[pick(2)], f1 = filters[pick(2)];
    GXInitTexObjLOD(&scene.obj0, f0, f0, 0, 0, 0, GX_FALSE, GX_FALSE, GX_ANISO_1);
    GXInitTexObjLOD(&scene.obj1, f1, f1, 0, 0, 0, GX_FALSE, GX_FALSE, GX_ANISO_1);
    GXLoadTexObj(&scene.obj0, GX_TEXMAP0);
    GXLoadTexObj(&scene.obj1, GX_TEXMAP1);

    // Half the scenes in perspective (the divisor varies over a triangle), half on the screen.
    const bool perspective = pick(2) != 0;
    GXSetViewport(0, 0, 96, 64, 0, 1);
    if (perspective) {
        Mtx44 p;
        C_MTXPerspective(p, 60, 96.0f / 64.0f, 0.5f, 20);
        GXSetProjection(p, GX_PERSPECTIVE);
    } else {
        Mtx44 p;
        C_MTXOrtho(p, 0, 64, 0, 96, 0, 1);
        GXSetProjection(p, GX_ORTHOGRAPHIC);
    }
    GXSetVtxAttrFmt(GX_VTXFMT5, GX_VA_CLR1, GX_CLR_RGBA, GX_RGBA8, 0);
    GXSetVtxAttrFmt(GX_VTXFMT5, GX_VA_TEX0, GX_TEX_ST, GX_F32, 0);
    GXSetVtxDesc(GX_VA_CLR1, GX_DIRECT);
    GXSetVtxDesc(GX_VA_TEX0, GX_DIRECT);
    GXSetNumChans(2);
    GXSetNumTexGens(2);
    // Coordinates 0 from the position through a 3 x 4 matrix (a divisor q of its own), 1 from the vertex.
    const Mtx texMtx = {{0.05f, 0.013f, 0.2f, 0.1f}, {0.021f, -0.04f, 0.1f, 0.3f}, {0.004f, 0.002f, -0.3f, 0.6f}};
    GXLoadTexMtxImm(texMtx, GX_TEXMTX0, GX_MTX3x4);
    GXSetTexCoordGen2(GX_TEXCOORD0, GX_TG_MTX3x4, GX_TG_POS, GX_TEXMTX0, GX_FALSE, GX_PTIDENTITY);
    GXSetTexCoordGen2(GX_TEXCOORD1, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY, GX_FALSE, GX_PTIDENTITY);

    const u32 stages = 2 + pick(3);
    GXSetNumTevStages(u8(stages));
    GXSetTevColor(GX_TEVREG0, GXColor{u8(rng()), u8(rng()), u8(rng()), u8(rng())});
    GXSetTevColorS10(GX_TEVREG1, GXColorS10{s16(pick(2048) - 1024), s16(pick(2048) - 1024), s16(pick(512)), s16(pick(300))});
    for (int k = 0; k < 4; ++k)
        GXSetTevKColor(GXTevKColorID(k), GXColor{u8(rng()), u8(rng()), u8(rng()), u8(rng())});
    const GXChannelID chans[3] = {GX_COLOR0A0, GX_COLOR1A1, GX_COLOR_NULL};
    const GXTevScale scales[4] = {GX_CS_SCALE_1, GX_CS_SCALE_2, GX_CS_SCALE_4, GX_CS_DIVIDE_2};
    const GXTevBias biases[3] = {GX_TB_ZERO, GX_TB_ADDHALF, GX_TB_SUBHALF};
    for (u32 st = 0; st < stages; ++st) {
        const GXTevStageID id = GXTevStageID(st);
        const bool textured = pick(4) != 0;
        GXSetTevOrder(id, textured ? GXTexCoordID(pick(2)) : GX_TEXCOORD_NULL, textured ? pick(2) : GX_TEXMAP_NULL,
                      chans[pick(3)]);
        GXSetTevKColorSel(id, GXTevKColorSel(pick(32)));
        GXSetTevKAlphaSel(id, GXTevKAlphaSel(pick(32)));
        GXSetTevColorIn(id, GXTevColorArg(pick(16)), GXTevColorArg(pick(16)), GXTevColorArg(pick(16)),
                        GXTevColorArg(pick(16)));
        GXSetTevAlphaIn(id, GXTevAlphaArg(pick(8)), GXTevAlphaArg(pick(8)), GXTevAlphaArg(pick(8)), GXTevAlphaArg(pick(8)));
        // The last stage writes PREV, the fragment's colour; the others any register.
        const GXTevRegID out = st + 1 == stages ? GX_TEVPREV : GXTevRegID(pick(4));
        GXSetTevColorOp(id, GXTevOp(pick(2)), biases[pick(3)], scales[pick(4)], GXBool(pick(2)), out);
        GXSetTevAlphaOp(id, GXTevOp(pick(2)), biases[pick(3)], scales[pick(4)], GXBool(pick(2)),
                        st + 1 == stages ? GX_TEVPREV : GXTevRegID(pick(4)));
    }
    if (seed % 8 == 0) {
        // One stage passing a colour channel through (its own path).
        GXSetNumTevStages(1);
        GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, pick(2) ? GX_COLOR0A0 : GX_COLOR1A1);
        GXSetTevColorIn(GX_TEVSTAGE0, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_RASC);
        GXSetTevAlphaIn(GX_TEVSTAGE0, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_RASA);
        GXSetTevColorOp(GX_TEVSTAGE0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
        GXSetTevAlphaOp(GX_TEVSTAGE0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
    }
    switch (pick(3)) {
    case 0: GXSetBlendMode(GX_BM_NONE, GX_BL_ONE, GX_BL_ZERO, GX_LO_CLEAR); break;
    case 1: GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_CLEAR); break;
    default: GXSetBlendMode(GX_BM_BLEND, GX_BL_DSTALPHA, GX_BL_SRCCLR, GX_LO_CLEAR); break;
    }
    if (pick(3) == 0) GXSetAlphaCompare(GX_GREATER, u8(rng()), GX_AOP_AND, GX_ALWAYS, 0);
    GXSetZCompLoc(GXBool(pick(2)));
    GXSetAlphaUpdate(GXBool(pick(2)));
    const GXColor fog = {u8(rng()), u8(rng()), u8(rng()), 255};
    if (pick(2)) GXSetFog(GX_FOG_LIN, perspective ? 1.0f : 0.1f, perspective ? 8.0f : 0.9f, 0.5f, 20.0f, fog);

    std::uniform_real_distribution<f32> unit(-1.2f, 1.2f), xs(-10, 106), ys(-10, 74), depth(0.05f, 0.95f);
    std::uniform_real_distribution<f32> far(1.5f, 9.0f), tc(-2, 3);
    for (int t = 0; t < 6; ++t) {
        GXBegin(GX_TRIANGLES, GX_VTXFMT5, 3);
        for (int v = 0; v < 3; ++v) {
            if (perspective) {
                const f32 z = far(rng);
                GXPosition3f32(unit(rng) * z * 0.6f, unit(rng) * z * 0.4f, -z);
            } else {
                GXPosition3f32(xs(rng), ys(rng), -depth(rng));
            }
            GXColor4u8(u8(rng()), u8(rng()), u8(rng()), u8(rng()));
            GXColor4u8(u8(rng()), u8(rng()), u8(rng()), u8(rng()));
            GXTexCoord2f32(tc(rng), tc(rng));
        }
        GXEnd();
    }
}

// The drawn corner of the screen, packed 0xRRGGBBAA.
std::vector<u32> Corner() {
    std::vector<u32> px;
    for (u32 y = 0; y < 64; ++y)
        for (u32 x = 0; x < 96; ++x) {
            const GXColor c = GXHostPeekColor(x, y);
            px.push_back((u32(c.r) << 24) | (u32(c.g) << 16) | (u32(c.b) << 8) | c.a);
        }
    return px;
}

TEST(GXFastPaths, RandomSetUpsDrawTheSameBytesAsTheGeneralPath) {
    ASSERT_TRUE(GXHostGetFastPaths());
    // The comparison means something only if the scenes draw: the distinct colours they leave and
    // the scenes that change the corner are counted too.
    std::vector<u32> colours;
    int drawn = 0;
    for (u32 seed = 1; seed <= 32; ++seed) {
        Scene a, b;
        GXHostSetFastPaths(false);
        DrawRandomScene(seed, a);
        const std::vector<u32> general = Corner();
        GXHostSetFastPaths(true);
        DrawRandomScene(seed, b);
        const std::vector<u32> fast = Corner();
        size_t differing = 0, first = 0;
        for (size_t i = 0; i < fast.size(); ++i)
            if (fast[i] != general[i] && differing++ == 0) first = i;
        EXPECT_EQ(differing, 0u) << "seed " << seed << ", first at (" << first % 96 << ", " << first / 96 << "): fast "
                                 << std::hex << fast[first] << ", general " << general[first];
        std::vector<u32> mine = fast;
        std::sort(mine.begin(), mine.end());
        const size_t distinct = size_t(std::unique(mine.begin(), mine.end()) - mine.begin());
        drawn += distinct > 1;
        colours.insert(colours.end(), mine.begin(), mine.begin() + distinct);
    }
    std::sort(colours.begin(), colours.end());
    EXPECT_GE(drawn, 20);
    EXPECT_GT(size_t(std::unique(colours.begin(), colours.end()) - colours.begin()), 1500u);
}

// What one drawing of random pixel-engine states leaves: the corner's colours and depths, the
// pixels counted as written and the bounding box.
struct PixelEngineResult {
    std::vector<u32> colour, depth;
    u64 written = 0;
    u16 box[4] = {};
};

// Random triangles over random stored colours and depths, each in a random pixel-engine state:
// pixel format, every blend mode, factor and logic operation, the update masks, destination
// alpha, the depth test's function, update and place, and the alpha compare. The triangles have
// random vertex colours, or one colour for all three vertices (attributes equal over a triangle).
PixelEngineResult DrawRandomPixelEngineStates(u32 seed) {
    std::mt19937 rng(seed);
    auto pick = [&](u32 n) { return u32(rng() % n); };
    gxtest::ScreenSetup();
    const GXPixelFmt formats[3] = {GX_PF_RGBA6_Z24, GX_PF_RGB565_Z16, GX_PF_RGB8_Z24};
    GXSetPixelFmt(formats[seed % 3], GX_ZC_LINEAR);
    GXSetScissor(0, 0, 96, 64);
    for (u32 y = 0; y < 64; ++y)
        for (u32 x = 0; x < 96; ++x) {
            GXHostPokeColor(x, y, GXColor{u8(rng()), u8(rng()), u8(rng()), u8(rng())});
            GXHostPokeZ(x, y, 0x400000 + pick(0x800000));
        }
    GXClearBoundingBox();
    const u64 before = GXHostGetStats().pixelsWritten;
    // One stage passing colour channel 0, or a stage mixing it with a konstant.
    GXSetNumChans(1);
    GXSetNumTexGens(0);
    GXSetNumTevStages(1);
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
    GXSetTevKColor(GX_KCOLOR0, GXColor{u8(rng()), u8(rng()), u8(rng()), u8(rng())});
    GXSetTevKColorSel(GX_TEVSTAGE0, GX_TEV_KCSEL_K0);
    GXSetTevKAlphaSel(GX_TEVSTAGE0, GX_TEV_KCSEL_K0_A);
    const bool mixed = pick(2) != 0;
    GXSetTevColorIn(GX_TEVSTAGE0, GX_CC_ZERO, mixed ? GX_CC_KONST : GX_CC_ZERO, mixed ? GX_CC_RASC : GX_CC_ZERO,
                    GX_CC_RASC);
    GXSetTevAlphaIn(GX_TEVSTAGE0, GX_CA_ZERO, mixed ? GX_CA_KONST : GX_CA_ZERO, mixed ? GX_CA_RASA : GX_CA_ZERO,
                    GX_CA_RASA);
    GXSetTevColorOp(GX_TEVSTAGE0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
    GXSetTevAlphaOp(GX_TEVSTAGE0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);

    const GXCompare compares[8] = {GX_NEVER, GX_LESS, GX_EQUAL, GX_LEQUAL, GX_GREATER, GX_NEQUAL, GX_GEQUAL, GX_ALWAYS};
    std::uniform_real_distribution<f32> xs(-20, 116), ys(-20, 84), depth(0.2f, 0.8f);
    for (int t = 0; t < 10; ++t) {
        // The usual modes more often than the rest.
        const u32 mode = pick(6);
        const GXBlendMode modes[6] = {GX_BM_NONE, GX_BM_BLEND, GX_BM_BLEND, GX_BM_BLEND, GX_BM_LOGIC, GX_BM_SUBTRACT};
        const bool alphaBlend = mode == 1;
        GXSetBlendMode(modes[mode], alphaBlend ? GX_BL_SRCALPHA : GXBlendFactor(pick(8)),
                       alphaBlend ? GX_BL_INVSRCALPHA : GXBlendFactor(pick(8)), GXLogicOp(pick(16)));
        GXSetColorUpdate(GXBool(pick(4) != 0));
        GXSetAlphaUpdate(GXBool(pick(2)));
        GXSetDstAlpha(GXBool(pick(4) == 0), u8(rng()));
        GXSetZMode(GXBool(pick(4) != 0), compares[pick(8)], GXBool(pick(3) != 0));
        GXSetZCompLoc(GXBool(pick(2)));
        if (pick(2)) GXSetAlphaCompare(compares[pick(8)], u8(rng()), GXAlphaOp(pick(4)), compares[pick(8)], u8(rng()));
        else GXSetAlphaCompare(GX_ALWAYS, 0, GX_AOP_AND, GX_ALWAYS, 0);
        const bool flat = pick(2) != 0;
        const GXColor one = {u8(rng()), u8(rng()), u8(rng()), u8(rng())};
        GXBegin(GX_TRIANGLES, GX_VTXFMT5, 3);
        for (int v = 0; v < 3; ++v) {
            const GXColor c = flat ? one : GXColor{u8(rng()), u8(rng()), u8(rng()), u8(rng())};
            GXPosition3f32(xs(rng), ys(rng), -depth(rng));
            GXColor4u8(c.r, c.g, c.b, c.a);
        }
        GXEnd();
    }
    PixelEngineResult r;
    r.colour = Corner();
    for (u32 y = 0; y < 64; ++y)
        for (u32 x = 0; x < 96; ++x) r.depth.push_back(GXHostPeekZ(x, y));
    r.written = GXHostGetStats().pixelsWritten - before;
    GXReadBoundingBox(&r.box[0], &r.box[1], &r.box[2], &r.box[3]);
    return r;
}

TEST(GXFastPaths, RandomPixelEngineStatesWriteTheSameBytesAsTheGeneralPath) {
    ASSERT_TRUE(GXHostGetFastPaths());
    int changed = 0;
    u64 written = 0;
    for (u32 seed = 1; seed <= 32; ++seed) {
        GXHostSetFastPaths(false);
        const PixelEngineResult general = DrawRandomPixelEngineStates(seed);
        GXHostSetFastPaths(true);
        const PixelEngineResult fast = DrawRandomPixelEngineStates(seed);
        size_t differing = 0, first = 0;
        for (size_t i = 0; i < fast.colour.size(); ++i)
            if ((fast.colour[i] != general.colour[i] || fast.depth[i] != general.depth[i]) && differing++ == 0) first = i;
        EXPECT_EQ(differing, 0u) << "seed " << seed << ", first at (" << first % 96 << ", " << first / 96 << "): fast "
                                 << std::hex << fast.colour[first] << " z " << fast.depth[first] << ", general "
                                 << general.colour[first] << " z " << general.depth[first];
        EXPECT_EQ(fast.written, general.written) << "seed " << seed;
        for (int k = 0; k < 4; ++k) EXPECT_EQ(fast.box[k], general.box[k]) << "seed " << seed;
        // The drawing must write pixels for the comparison to mean something.
        changed += general.written > 0;
        written += general.written;
    }
    EXPECT_GE(changed, 28);
    EXPECT_GT(written, 15000u);
}

// The display copy of random pixels against a pixel-at-a-time reference, with and without the
// vertical filter, on widths that are not a multiple of the copy's eight-pixel step.
TEST(GXFastPaths, DisplayCopyMatchesAPixelAtATimeReference) {
    std::mt19937 rng(5);
    const u32 widths[3] = {640, 38, 98};
    for (const u32 width : widths) {
        for (const bool filtered : {false, true}) {
            gxtest::ScreenSetup();
            const u32 height = 40;
            for (u32 y = 0; y < height; ++y)
                for (u32 x = 0; x < width; ++x)
                    GXHostPokeColor(x, y, GXColor{u8(rng()), u8(rng()), u8(rng()), 255});
            std::vector<GXColor> efb(size_t(width) * height);
            for (u32 y = 0; y < height; ++y)
                for (u32 x = 0; x < width; ++x) efb[y * width + x] = GXHostPeekColor(x, y);
            static const u8 taps[7] = {4, 8, 12, 16, 12, 8, 4};
            GXSetCopyFilter(GX_FALSE, nullptr, GXBool(filtered), taps);
            GXSetDispCopySrc(0, 0, u16(width), u16(height));
            GXSetDispCopyDst(u16(width), u16(height));
            GXSetDispCopyYScale(1.0f);
            std::vector<u8> xfb(size_t(width) * height * 2, 0xEE);
            GXCopyDisp(xfb.data(), GX_FALSE);
            size_t bad = 0;
            for (u32 y = 0; y < height; ++y) {
                for (u32 x = 0; x + 1 < width; x += 2) {
                    int rgb[2][3];
                    for (int p = 0; p < 2; ++p) {
                        for (int c = 0; c < 3; ++c) {
                            auto ch = [&](u32 yy) {
                                const GXColor k = efb[yy * width + x + p];
                                return c == 0 ? k.r : c == 1 ? k.g : k.b;
                            };
                            if (!filtered) {
                                rgb[p][c] = ch(y);
                                continue;
                            }
                            u32 sum = 0;
                            for (int k = 0; k < 7; ++k)
                                sum += u32(ch(u32(std::clamp(int(y) + k - 3, 0, int(height) - 1)))) * taps[k];
                            rgb[p][c] = int(std::min<u32>(255, (sum + 32) >> 6));
                        }
                    }
                    const int y0 = (19595 * rgb[0][0] + 38470 * rgb[0][1] + 7471 * rgb[0][2] + 32768) >> 16;
                    const int y1 = (19595 * rgb[1][0] + 38470 * rgb[1][1] + 7471 * rgb[1][2] + 32768) >> 16;
                    const int r = rgb[0][0] + rgb[1][0], g = rgb[0][1] + rgb[1][1], b = rgb[0][2] + rgb[1][2];
                    const int cb = std::min(255, (-11059 * r - 21709 * g + 32768 * b + (256 << 16) + 65536) >> 17);
                    const int cr = std::min(255, (32768 * r - 27439 * g - 5329 * b + (256 << 16) + 65536) >> 17);
                    const u8* o = &xfb[(size_t(y) * width + x) * 2];
                    bad += o[0] != y0 || o[1] != cb || o[2] != y1 || o[3] != cr;
                }
            }
            EXPECT_EQ(bad, 0u) << "width " << width << (filtered ? ", filtered" : "");
        }
    }
}

}  // namespace
