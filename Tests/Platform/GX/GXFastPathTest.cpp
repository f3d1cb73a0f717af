// The pipeline's fast paths against its general per-pixel path: the same state and triangles drawn
// both ways must give the same bytes. Random texture-environment set-ups (every input, operation,
// bias, scale, clamp and output), textures of every wrap and filter, blending, alpha test and fog;
// and the display copy against a plain per-pixel reference.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <random>
#include <vector>

#include "Platform/GX/GXHost.h"
#include "Platform/GX/GXSampleLanes.h"
#include "Platform/GX/GXState.h"
#include "Tests/Platform/GX/GXTestScene.h"
#include "Tests/Support/ByteWriter.h"

// The lane sampling's vectors are passed between inlined helpers only; the ABI note does not apply.
#pragma GCC diagnostic ignored "-Wpsabi"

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

// The shapes a combine can take in the fast path: its mix by inputs (zero, a alone with c = 0, b
// alone with c = 1, b x c, a x (1 - c), the whole mix), each with the plain operation (add, no bias,
// no halving, clamped) or another; colour [0] and alpha [1]. Counted by the scenes that draw them.
enum { kMixZero, kMixA, kMixB, kMixMulB, kMixMulA, kMixLerp, kMixes };
struct Shapes {
    int n[2][kMixes][2] = {};
};
int MixOf(bool zeroA, bool zeroB, bool zeroC, bool oneC) {
    if (zeroC) return kMixA;
    if (oneC) return kMixB;
    if (zeroA && zeroB) return kMixZero;
    if (zeroA) return kMixMulB;
    if (zeroB) return kMixMulA;
    return kMixLerp;
}

// A random set-up of two to four stages over two maps and both colour channels, then random
// triangles with random colours, depths and perspective texture coordinates. With shapes given,
// the inputs lean to zero and one so that every shape of combine is drawn, the maps take formats
// with alpha too, and the fog is adjusted for range.
void DrawRandomScene(u32 seed, Scene& scene, Shapes* shapes = nullptr) {
    std::mt19937 rng(seed);
    auto pick = [&](u32 n) { return u32(rng() % n); };
    gxtest::ScreenSetup();
    // With shapes counted, half the scenes keep 8 bits a colour channel: a step of one shows.
    if (shapes && seed % 2) GXSetPixelFmt(GX_PF_RGB8_Z24, GX_ZC_LINEAR);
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
    // 16-bit formats of the same tiles: opaque colour, colour with 3-bit alpha, intensity with alpha.
    const GXTexFmt formats[3] = {GX_TF_RGB565, GX_TF_RGB5A3, GX_TF_IA8};
    const GXTexFmt fmt0 = shapes ? formats[pick(3)] : GX_TF_RGB565, fmt1 = shapes ? formats[pick(3)] : GX_TF_RGB565;
    GXInitTexObj(&scene.obj0, scene.tex0.data(), u16(s0[0]), u16(s0[1]), fmt0, wraps[pick(3)], wraps[pick(3)],
                 GX_FALSE);
    GXInitTexObj(&scene.obj1, scene.tex1.data(), u16(s1[0]), u16(s1[1]), fmt1, wraps[pick(3)], wraps[pick(3)],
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
        const GXTexCoordID coord = textured ? GXTexCoordID(pick(2)) : GX_TEXCOORD_NULL;
        const u32 map = textured ? pick(2) : GX_TEXMAP_NULL;
        const GXChannelID chanOf = chans[pick(3)];
        GXSetTevOrder(id, coord, map, chanOf);
        GXSetTevKColorSel(id, GXTevKColorSel(pick(32)));
        GXSetTevKAlphaSel(id, GXTevKAlphaSel(pick(32)));
        // With shapes counted, each input is zero or one a third of the time.
        auto colourIn = [&] {
            if (shapes && pick(3) == 0) return pick(2) ? GX_CC_ZERO : GX_CC_ONE;
            return GXTevColorArg(pick(16));
        };
        auto alphaIn = [&] { return shapes && pick(3) == 0 ? GX_CA_ZERO : GXTevAlphaArg(pick(8)); };
        const GXTevColorArg ca = colourIn(), cb = colourIn(), cc = colourIn(), cd = colourIn();
        const GXTevAlphaArg aa = alphaIn(), ab = alphaIn(), ac = alphaIn(), ad = alphaIn();
        GXSetTevColorIn(id, ca, cb, cc, cd);
        GXSetTevAlphaIn(id, aa, ab, ac, ad);
        // The last stage writes PREV, the fragment's colour; the others any register.
        const GXTevRegID out = st + 1 == stages ? GX_TEVPREV : GXTevRegID(pick(4));
        // With shapes counted, half the operations are plain ones (add, no bias, clamped, scale 1, 2 or 4).
        const bool plainC = shapes && pick(2), plainA = shapes && pick(2);
        const GXTevOp cop = plainC ? GX_TEV_ADD : GXTevOp(pick(2));
        const GXTevBias cbias = plainC ? GX_TB_ZERO : biases[pick(3)];
        const GXTevScale cscale = plainC ? scales[pick(3)] : scales[pick(4)];
        const GXBool cclamp = plainC ? GX_TRUE : GXBool(pick(2));
        GXSetTevColorOp(id, cop, cbias, cscale, cclamp, out);
        const GXTevOp aop = plainA ? GX_TEV_ADD : GXTevOp(pick(2));
        const GXTevBias abias = plainA ? GX_TB_ZERO : biases[pick(3)];
        const GXTevScale ascale = plainA ? scales[pick(3)] : scales[pick(4)];
        const GXBool aclamp = plainA ? GX_TRUE : GXBool(pick(2));
        GXSetTevAlphaOp(id, aop, abias, ascale, aclamp, st + 1 == stages ? GX_TEVPREV : GXTevRegID(pick(4)));
        if (shapes) {
            // A channel input of a stage without a channel reads zero.
            const bool noChan = chanOf == GX_COLOR_NULL;
            auto zc = [&](GXTevColorArg a) {
                return a == GX_CC_ZERO || (noChan && (a == GX_CC_RASC || a == GX_CC_RASA));
            };
            auto za = [&](GXTevAlphaArg a) { return a == GX_CA_ZERO || (noChan && a == GX_CA_RASA); };
            const bool cplain = cop == GX_TEV_ADD && cbias == GX_TB_ZERO && cscale != GX_CS_DIVIDE_2 && cclamp;
            const bool aplain = aop == GX_TEV_ADD && abias == GX_TB_ZERO && ascale != GX_CS_DIVIDE_2 && aclamp;
            ++shapes->n[0][MixOf(zc(ca), zc(cb), zc(cc), cc == GX_CC_ONE)][cplain];
            ++shapes->n[1][MixOf(za(aa), za(ab), za(ac), false)][aplain];
        }
    }
    if (seed % 8 == 0 && !shapes) {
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
    static GXFogAdjTable adj;
    if (shapes) {
        Mtx44 p;
        C_MTXPerspective(p, 60, 96.0f / 64.0f, 0.5f, 20);
        GXInitFogAdjTable(&adj, u16(8 + pick(120)), p);
        GXSetFogRangeAdj(GXBool(pick(2)), u16(pick(96)), &adj);
    }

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

// The same comparison on set-ups that draw every shape of combine, colour and alpha (each of the
// fast path's combine routines against the general path), textures with alpha and range-adjusted fog.
TEST(GXFastPaths, EveryCombineShapeDrawsTheSameBytesAsTheGeneralPath) {
    Shapes shapes;
    int drawn = 0;
    for (u32 seed = 101; seed <= 132; ++seed) {
        Scene a, b;
        Shapes once;
        GXHostSetFastPaths(false);
        DrawRandomScene(seed, a, &once);
        const std::vector<u32> general = Corner();
        GXHostSetFastPaths(true);
        DrawRandomScene(seed, b, &shapes);
        const std::vector<u32> fast = Corner();
        size_t differing = 0, first = 0;
        for (size_t i = 0; i < fast.size(); ++i)
            if (fast[i] != general[i] && differing++ == 0) first = i;
        EXPECT_EQ(differing, 0u) << "seed " << seed << ", first at (" << first % 96 << ", " << first / 96 << "): fast "
                                 << std::hex << fast[first] << ", general " << general[first];
        std::vector<u32> mine = fast;
        std::sort(mine.begin(), mine.end());
        drawn += std::unique(mine.begin(), mine.end()) - mine.begin() > 1;
    }
    EXPECT_GE(drawn, 20);
    for (int ch = 0; ch < 2; ++ch)
        for (int mix = 0; mix < kMixes; ++mix)
            for (int plain = 0; plain < 2; ++plain) {
                // Alpha has no input of one: its b-alone shape cannot occur.
                if (ch == 1 && mix == kMixB) continue;
                EXPECT_GE(shapes.n[ch][mix][plain], 2)
                    << (ch ? "alpha" : "colour") << " mix " << mix << " plain " << plain;
            }
}

// Loads maps 0 and 1 with random textures (their texels kept in tex) of a random size and format
// of those given, a random wrap on each axis and a random nearest or bilinear filter.
template <size_t N>
void LoadRandomMaps(std::mt19937& rng, const GXTexFmt (&formats)[N], const u32 (&sizes)[4][2], std::vector<u8> (&tex)[2]) {
    auto pick = [&](u32 n) { return u32(rng() % n); };
    const GXTexWrapMode wraps[3] = {GX_CLAMP, GX_REPEAT, GX_MIRROR};
    GXTexObj obj[2];
    for (int m = 0; m < 2; ++m) {
        const u32* size = sizes[pick(4)];
        tex[m] = RandomTexture(rng, size[0], size[1]);
        GXInitTexObj(&obj[m], tex[m].data(), u16(size[0]), u16(size[1]), formats[pick(N)], wraps[pick(3)],
                     wraps[pick(3)], GX_FALSE);
        const GXTexFilter f = pick(2) ? GX_LINEAR : GX_NEAR;
        GXInitTexObjLOD(&obj[m], f, f, 0, 0, 0, GX_FALSE, GX_FALSE, GX_ANISO_1);
        GXLoadTexObj(&obj[m], GXTexMapID(m));
    }
}

// Shades `batches` batches of random varyings (plain or projected texture coordinates, drawn
// first) through the batched path and compares every lane with the per-pixel shading. Batches from
// `nanFrom` on carry a colour that is not a number on their last lane, which sends them to the
// 32-bit lanes: the other lanes must still match.
void ShadeRandomBatches(std::mt19937& rng, const gx::RasterState& state, gx::FragmentBatch& fb, int batches,
                        int nanFrom, int setup, size_t& compared, size_t& differing) {
    auto pick = [&](u32 n) { return u32(rng() % n); };
    std::uniform_real_distribution<f32> colour(-40, 300), coord(-3, 4), divisor(0.25f, 3), depth(0, 12);
    const bool projected = pick(2);
    for (int b = 0; b < batches; ++b) {
        const bool nanLane = b >= nanFrom;
        fb.count = gx::kShadeLanes;
        for (int l = 0; l < gx::kShadeLanes; ++l) {
            fb.x[l] = pick(640);
            for (int i = 0; i < gx::kVaryings; ++i) fb.var[i][l] = colour(rng);
            for (int g = 0; g < 2; ++g) {
                const f32 q = projected ? divisor(rng) : 1.0f;
                fb.var[gx::kVarTex0 + 3 * g][l] = coord(rng) * q;
                fb.var[gx::kVarTex0 + 3 * g + 1][l] = coord(rng) * q;
                fb.var[gx::kVarTex0 + 3 * g + 2][l] = q;
            }
            fb.var[gx::kVarEyeDepth][l] = depth(rng);
        }
        if (nanLane)
            for (int i = gx::kVarColor0; i < gx::kVarColor0 + 8; ++i)
                fb.var[i][gx::kShadeLanes - 1] = std::numeric_limits<f32>::quiet_NaN();
        gx::ShadeFragments(state, fb);
        for (int l = 0; l < (nanLane ? gx::kShadeLanes - 1 : gx::kShadeLanes); ++l) {
            f32 var[gx::kVaryings];
            for (int i = 0; i < gx::kVaryings; ++i) var[i] = fb.var[i][l];
            u8 one[4];
            gx::ShadeFragment(state, var, fb.x[l], one, nullptr);
            ++compared;
            if (std::equal(one, one + 4, fb.out[l])) continue;
            if (differing++ < 3)
                ADD_FAILURE() << "set-up " << setup << ", lane " << l << ": batched " << int(fb.out[l][0]) << " "
                              << int(fb.out[l][1]) << " " << int(fb.out[l][2]) << " " << int(fb.out[l][3])
                              << ", per pixel " << int(one[0]) << " " << int(one[1]) << " " << int(one[2]) << " "
                              << int(one[3]);
        }
    }
}

// The batched shading against the per-pixel shading, fragment by fragment: random set-ups of one
// to eight stages (inputs leaning to zero and one, so that every shape of combine occurs, every
// operation, register and konstant), maps of three formats, every wrap and filter, fog with and
// without the range adjustment; random fragments with colours outside 0..255 and coordinates with
// and without a divisor. Far more fragments than a drawn scene, and every lane's bytes compared.
TEST(GXFastPaths, BatchedShadingMatchesThePerPixelShading) {
    std::mt19937 rng(77);
    auto pick = [&](u32 n) { return u32(rng() % n); };
    const GXTexFmt formats[3] = {GX_TF_RGB565, GX_TF_RGB5A3, GX_TF_IA8};
    const u32 sizes[4][2] = {{16, 16}, {12, 8}, {32, 4}, {8, 8}};
    const GXChannelID chans[3] = {GX_COLOR0A0, GX_COLOR1A1, GX_COLOR_NULL};
    const GXTevScale scales[4] = {GX_CS_SCALE_1, GX_CS_SCALE_2, GX_CS_SCALE_4, GX_CS_DIVIDE_2};
    const GXTevBias biases[3] = {GX_TB_ZERO, GX_TB_ADDHALF, GX_TB_SUBHALF};
    auto state = std::make_unique<gx::RasterState>();
    auto batch = std::make_unique<gx::FragmentBatch>();
    size_t compared = 0, differing = 0;
    for (int setup = 0; setup < 200; ++setup) {
        gxtest::ScreenSetup();
        std::vector<u8> tex[2];
        LoadRandomMaps(rng, formats, sizes, tex);
        GXSetTevColor(GX_TEVREG0, GXColor{u8(rng()), u8(rng()), u8(rng()), u8(rng())});
        GXSetTevColorS10(GX_TEVREG1, GXColorS10{s16(pick(2048) - 1024), s16(pick(2048) - 1024), s16(pick(512)), s16(pick(300))});
        GXSetTevColorS10(GX_TEVREG2,
                         GXColorS10{s16(pick(600) - 300), s16(pick(256)), s16(pick(2048) - 1024), s16(pick(256))});
        GXSetTevColorS10(GX_TEVPREV,
                         GXColorS10{s16(pick(2048) - 1024), s16(pick(256)), s16(pick(256)), s16(pick(2048) - 1024)});
        for (int k = 0; k < 4; ++k)
            GXSetTevKColor(GXTevKColorID(k), GXColor{u8(rng()), u8(rng()), u8(rng()), u8(rng())});
        const u32 stages = 1 + pick(8);
        GXSetNumTevStages(u8(stages));
        for (u32 st = 0; st < stages; ++st) {
            const GXTevStageID id = GXTevStageID(st);
            const bool textured = pick(4) != 0;
            GXSetTevOrder(id, textured ? GXTexCoordID(pick(2)) : GX_TEXCOORD_NULL, textured ? pick(2) : GX_TEXMAP_NULL,
                          chans[pick(3)]);
            GXSetTevKColorSel(id, GXTevKColorSel(pick(32)));
            GXSetTevKAlphaSel(id, GXTevKAlphaSel(pick(32)));
            auto c = [&] { return pick(3) == 0 ? (pick(2) ? GX_CC_ZERO : GX_CC_ONE) : GXTevColorArg(pick(16)); };
            auto a = [&] { return pick(3) == 0 ? GX_CA_ZERO : GXTevAlphaArg(pick(8)); };
            const GXTevColorArg c0 = c(), c1 = c(), c2 = c(), c3 = c();
            const GXTevAlphaArg a0 = a(), a1 = a(), a2 = a(), a3 = a();
            GXSetTevColorIn(id, c0, c1, c2, c3);
            GXSetTevAlphaIn(id, a0, a1, a2, a3);
            for (int ch = 0; ch < 2; ++ch) {
                const bool plain = pick(2);
                const GXTevOp op = plain ? GX_TEV_ADD : GXTevOp(pick(2));
                const GXTevBias bias = plain ? GX_TB_ZERO : biases[pick(3)];
                const GXTevScale scale = plain ? scales[pick(3)] : scales[pick(4)];
                const GXBool clamp = plain ? GX_TRUE : GXBool(pick(2));
                const GXTevRegID out = GXTevRegID(pick(4));
                if (ch == 0) GXSetTevColorOp(id, op, bias, scale, clamp, out);
                else GXSetTevAlphaOp(id, op, bias, scale, clamp, out);
            }
        }
        if (pick(2)) {
            const GXColor fog = {u8(rng()), u8(rng()), u8(rng()), 255};
            GXSetFog(GX_FOG_LIN, 1 + f32(pick(3)), 4 + f32(pick(6)), 0.5f, 20, fog);
            if (pick(2)) {
                static GXFogAdjTable adj;
                Mtx44 p;
                C_MTXPerspective(p, 60, 4.0f / 3.0f, 0.5f, 20);
                GXInitFogAdjTable(&adj, u16(8 + pick(640)), p);
                GXSetFogRangeAdj(GX_TRUE, u16(pick(640)), &adj);
            }
        }
        gx::MakeRasterState(*state);
        ShadeRandomBatches(rng, *state, *batch, 80, 40, setup, compared, differing);
    }
    EXPECT_EQ(differing, 0u) << "of " << compared;
}

// Set-ups of the common stage shapes: modulate chains (each stage's colour and alpha the channel or
// PREV times the texel, either alone; scales 1, 2, 4) and their near misses, product stages (a = 0:
// d + b x c with any inputs and outputs, which the chain does not take), over maps of every format
// kind, size, wrap and filter, with and without fog: the batched shading must give the per-pixel
// bytes on every lane.
TEST(GXFastPaths, ModulateChainsAndProductStagesMatchThePerPixelShading) {
    std::mt19937 rng(91);
    auto pick = [&](u32 n) { return u32(rng() % n); };
    const GXTexFmt formats[4] = {GX_TF_RGB565, GX_TF_RGB5A3, GX_TF_IA8, GX_TF_I8};
    const u32 sizes[4][2] = {{16, 16}, {32, 4}, {8, 8}, {12, 8}};
    const GXChannelID chans[2] = {GX_COLOR0A0, GX_COLOR1A1};
    const GXTevScale scales[3] = {GX_CS_SCALE_1, GX_CS_SCALE_2, GX_CS_SCALE_4};
    const GXTevColorArg colourArgs[7] = {GX_CC_RASC, GX_CC_TEXC, GX_CC_CPREV, GX_CC_C0, GX_CC_KONST, GX_CC_ONE, GX_CC_TEXA};
    const GXTevAlphaArg alphaArgs[6] = {GX_CA_RASA, GX_CA_TEXA, GX_CA_APREV, GX_CA_A1, GX_CA_KONST, GX_CA_ZERO};
    auto state = std::make_unique<gx::RasterState>();
    auto batch = std::make_unique<gx::FragmentBatch>();
    size_t compared = 0, differing = 0, chains = 0;
    int kinds[3] = {};
    for (int setup = 0; setup < 240; ++setup) {
        gxtest::ScreenSetup();
        std::vector<u8> tex[2];
        LoadRandomMaps(rng, formats, sizes, tex);
        GXSetTevColor(GX_TEVREG0, GXColor{u8(rng()), u8(rng()), u8(rng()), u8(rng())});
        GXSetTevColorS10(GX_TEVREG1, GXColorS10{s16(pick(2048) - 1024), s16(pick(300)), s16(pick(512)), s16(pick(2048) - 1024)});
        GXSetTevColorS10(GX_TEVPREV, GXColorS10{s16(pick(2048) - 1024), s16(pick(256)), s16(pick(256)), s16(pick(600) - 300)});
        for (int k = 0; k < 4; ++k)
            GXSetTevKColor(GXTevKColorID(k), GXColor{u8(rng()), u8(rng()), u8(rng()), u8(rng())});
        const bool chain = setup % 3 != 0;
        const u32 stages = 1 + pick(4);
        GXSetNumTevStages(u8(stages));
        for (u32 st = 0; st < stages; ++st) {
            const GXTevStageID id = GXTevStageID(st);
            const bool textured = pick(5) != 0;
            GXSetTevOrder(id, textured ? GXTexCoordID(pick(2)) : GX_TEXCOORD_NULL, textured ? pick(2) : GX_TEXMAP_NULL,
                          chans[pick(2)]);
            GXSetTevKColorSel(id, GXTevKColorSel(pick(32)));
            GXSetTevKAlphaSel(id, GXTevKAlphaSel(pick(32)));
            if (chain) {
                // X: the channel, or PREV after the first stage; modes X x T, T x X, X alone, T alone.
                const bool ras = st == 0 || pick(2);
                const GXTevColorArg xc = ras ? GX_CC_RASC : GX_CC_CPREV;
                const GXTevAlphaArg xa = ras ? GX_CA_RASA : GX_CA_APREV;
                switch (pick(4)) {
                case 0: GXSetTevColorIn(id, GX_CC_ZERO, xc, GX_CC_TEXC, GX_CC_ZERO); break;
                case 1: GXSetTevColorIn(id, GX_CC_ZERO, GX_CC_TEXC, xc, GX_CC_ZERO); break;
                case 2: GXSetTevColorIn(id, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, xc); break;
                default: GXSetTevColorIn(id, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_TEXC); break;
                }
                switch (pick(4)) {
                case 0: GXSetTevAlphaIn(id, GX_CA_ZERO, xa, GX_CA_TEXA, GX_CA_ZERO); break;
                case 1: GXSetTevAlphaIn(id, GX_CA_ZERO, GX_CA_TEXA, xa, GX_CA_ZERO); break;
                case 2: GXSetTevAlphaIn(id, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, xa); break;
                default: GXSetTevAlphaIn(id, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_TEXA); break;
                }
                GXSetTevColorOp(id, GX_TEV_ADD, GX_TB_ZERO, scales[pick(3)], GX_TRUE, GX_TEVPREV);
                GXSetTevAlphaOp(id, GX_TEV_ADD, GX_TB_ZERO, scales[pick(3)], GX_TRUE, GX_TEVPREV);
            } else {
                GXSetTevColorIn(id, GX_CC_ZERO, colourArgs[pick(7)], colourArgs[pick(7)], colourArgs[pick(7)]);
                GXSetTevAlphaIn(id, GX_CA_ZERO, alphaArgs[pick(6)], alphaArgs[pick(6)], alphaArgs[pick(6)]);
                GXSetTevColorOp(id, GX_TEV_ADD, GX_TB_ZERO, scales[pick(3)], GX_TRUE, GXTevRegID(pick(4)));
                GXSetTevAlphaOp(id, GX_TEV_ADD, GX_TB_ZERO, scales[pick(3)], GX_TRUE, GXTevRegID(pick(4)));
            }
        }
        if (pick(3) == 0) GXSetFog(GX_FOG_LIN, 1 + f32(pick(3)), 4 + f32(pick(6)), 0.5f, 20, GXColor{20, 200, 90, 255});
        gx::MakeRasterState(*state);
        if (chain) {
            EXPECT_TRUE(state->chain) << "set-up " << setup;
            chains += state->chain;
        }
        for (int m = 0; m < 2; ++m) ++kinds[state->samplers[m].kind];
        ShadeRandomBatches(rng, *state, *batch, 40, 30, setup, compared, differing);
    }
    EXPECT_EQ(differing, 0u) << "of " << compared;
    EXPECT_GT(chains, 100u);
    // Maps of every sampler kind: the general lanes (a mirrored or 12-wide axis), nearest, bilinear.
    EXPECT_GT(kinds[0], 20);
    EXPECT_GT(kinds[1], 20);
    EXPECT_GT(kinds[2], 20);
}

// Lanes that walk a row forward by a texel or less a pixel (a picture drawn at its size or
// magnified) read their texels as one run: every lane must still get the texel-by-texel fetch's
// colour, for every filter, wrap and size, near the texture's edges and past them.
TEST(GXFastPaths, LanesWalkingARowSampleWhatEachLaneSamplesAlone) {
    std::mt19937 rng(5);
    struct Walk {
        f32 step;  // texels a lane
    };
    const Walk walks[] = {{1.0f}, {0.5f}, {1.0f / 3}, {0.0f}, {0.875f}, {1.25f}, {-1.0f}, {-0.5f}};
    const GXTexWrapMode wraps[3] = {GX_CLAMP, GX_REPEAT, GX_MIRROR};
    const u32 sizes[3][2] = {{16, 16}, {12, 8}, {4, 4}};
    auto state = std::make_unique<gx::RasterState>();
    size_t compared = 0, differing = 0, halves = 0;
    for (const auto& size : sizes)
        for (GXTexWrapMode ws : wraps)
            for (GXTexWrapMode wt : wraps)
                for (int linear = 0; linear < 2; ++linear) {
                    gxtest::ScreenSetup();
                    std::vector<u8> tex = RandomTexture(rng, size[0], size[1]);
                    GXTexObj obj;
                    GXInitTexObj(&obj, tex.data(), u16(size[0]), u16(size[1]), GX_TF_RGB565, ws, wt, GX_FALSE);
                    const GXTexFilter f = linear ? GX_LINEAR : GX_NEAR;
                    GXInitTexObjLOD(&obj, f, f, 0, 0, 0, GX_FALSE, GX_FALSE, GX_ANISO_1);
                    GXLoadTexObj(&obj, GX_TEXMAP0);
                    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
                    gx::MakeRasterState(*state);
                    const gx::TexMap& map = state->maps[0];
                    const f32 w = f32(size[0]), h = f32(size[1]);
                    for (const Walk& walk : walks)
                        for (int start = -3; start <= int(size[0]) + 2; ++start)
                            for (f32 row : {-1.3f, 0.5f, h * 0.5f + 0.25f, h - 0.5f, h + 0.7f}) {
                                gx::ShadeLanesF s, t;
                                // Texel centres, and a little off them.
                                const f32 off = (start & 1) ? 0.5f : 0.3f;
                                for (int l = 0; l < gx::kShadeLanes; ++l)
                                    s[l] = (f32(start) + off + walk.step * f32(l)) / w, t[l] = row / h;
                                gx::ShadeLanes out[4];
                                gx::SampleTextures(map, gx::kShadeLanes, &s, &t, out);
                                // The sampling into halves, for the maps it takes.
                                const gx::LaneSampler& ls = state->samplers[0];
                                gx::sampling::TexHalves rg{}, ba{};
                                if (ls.kind != 0) gx::sampling::SampleHalves(ls, &s, &t, rg, ba), ++halves;
                                for (int l = 0; l < gx::kShadeLanes; ++l) {
                                    const u32 one = gx::SampleTexture(map, s[l], t[l]);
                                    u32 got = (u32(out[0][l]) << 24) | (u32(out[1][l]) << 16) |
                                              (u32(out[2][l]) << 8) | u32(out[3][l]);
                                    if (ls.kind != 0 && got == one)
                                        got = (u32(u16(rg[l])) << 24) | (u32(u16(rg[8 + l])) << 16) |
                                              (u32(u16(ba[l])) << 8) | u32(u16(ba[8 + l]));
                                    ++compared;
                                    if (got == one) continue;
                                    if (differing++ < 3)
                                        ADD_FAILURE() << size[0] << "x" << size[1] << " wrap " << ws << "/" << wt
                                                      << " linear " << linear << " step " << walk.step << " start "
                                                      << start << " lane " << l << ": " << std::hex << got
                                                      << " against " << one;
                                }
                            }
                }
    EXPECT_EQ(differing, 0u) << "of " << compared;
    EXPECT_GT(compared, 100000u);
    EXPECT_GT(halves, 5000u);
}

// A channel colour that is not a number (a degenerate triangle's interpolation) sends its batch to
// the 32-bit lanes, which carry it as before; the batch's other lanes still shade as the per-pixel
// path does.
TEST(GXFastPaths, NotANumberColourLeavesTheOtherLanesAsThePerPixelPath) {
    gxtest::ScreenSetup();
    GXSetTevColorS10(GX_TEVREG1, GXColorS10{-300, 40, 700, 90});
    GXSetNumTevStages(2);
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
    GXSetTevColorIn(GX_TEVSTAGE0, GX_CC_C1, GX_CC_RASC, GX_CC_RASA, GX_CC_ZERO);
    GXSetTevAlphaIn(GX_TEVSTAGE0, GX_CA_ZERO, GX_CA_RASA, GX_CA_A1, GX_CA_ZERO);
    GXSetTevColorOp(GX_TEVSTAGE0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_FALSE, GX_TEVPREV);
    GXSetTevOrder(GX_TEVSTAGE1, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
    GXSetTevColorIn(GX_TEVSTAGE1, GX_CC_ZERO, GX_CC_CPREV, GX_CC_HALF, GX_CC_RASC);
    GXSetTevAlphaIn(GX_TEVSTAGE1, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_APREV);
    auto state = std::make_unique<gx::RasterState>();
    gx::MakeRasterState(*state);
    auto batch = std::make_unique<gx::FragmentBatch>();
    gx::FragmentBatch& fb = *batch;
    fb.count = gx::kShadeLanes;
    const f32 nan = std::numeric_limits<f32>::quiet_NaN();
    for (int l = 0; l < gx::kShadeLanes; ++l) {
        fb.x[l] = u32(l);
        for (int i = 0; i < gx::kVaryings; ++i) fb.var[i][l] = f32(30 * l + 7 * i);
    }
    fb.var[gx::kVarColor0 + 1][2] = nan;
    fb.var[gx::kVarColor0 + 3][5] = nan;
    gx::ShadeFragments(*state, fb);
    for (int l = 0; l < gx::kShadeLanes; ++l) {
        if (l == 2 || l == 5) continue;
        f32 var[gx::kVaryings];
        for (int i = 0; i < gx::kVaryings; ++i) var[i] = fb.var[i][l];
        u8 one[4];
        gx::ShadeFragment(*state, var, fb.x[l], one, nullptr);
        for (int c = 0; c < 4; ++c) EXPECT_EQ(int(fb.out[l][c]), int(one[c])) << "lane " << l << " channel " << c;
    }
}

// The display copy of random pixels against a pixel-at-a-time reference, with and without the
// vertical filter, on widths that are not a multiple of the copy's eight-pixel step. Filters: seven
// taps summing to 64, the usual three, and seven heavy ones whose sum (441) saturates the channels.
TEST(GXFastPaths, DisplayCopyMatchesAPixelAtATimeReference) {
    std::mt19937 rng(5);
    const u32 widths[3] = {640, 38, 98};
    static const u8 filters[3][7] = {{4, 8, 12, 16, 12, 8, 4}, {0, 0, 21, 22, 21, 0, 0}, {63, 63, 63, 63, 63, 63, 63}};
    for (const u32 width : widths) {
        for (int variant = 0; variant < 4; ++variant) {
            const bool filtered = variant > 0;
            const u8* taps = filters[filtered ? variant - 1 : 0];
            gxtest::ScreenSetup();
            const u32 height = 40;
            for (u32 y = 0; y < height; ++y)
                for (u32 x = 0; x < width; ++x)
                    GXHostPokeColor(x, y, GXColor{u8(rng()), u8(rng()), u8(rng()), 255});
            std::vector<GXColor> efb(size_t(width) * height);
            for (u32 y = 0; y < height; ++y)
                for (u32 x = 0; x < width; ++x) efb[y * width + x] = GXHostPeekColor(x, y);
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
            EXPECT_EQ(bad, 0u) << "width " << width << ", filter " << variant;
        }
    }
}

}  // namespace
