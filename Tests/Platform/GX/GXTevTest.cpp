// Texture environment set-ups of the renderer's contexts, on a one-quad fixture with a flat
// texture and a flat vertex colour; expected colours are computed by hand from the stage formula.
#include <gtest/gtest.h>

#include <functional>

#include "Tests/Platform/GX/GXTestScene.h"
#include "Tests/Support/ByteWriter.h"

using namespace gxtest;

namespace {

struct Stage {
    u32 coord, map, chan;
    GXTevColorArg c[4];
    GXTevAlphaArg a[4];
    GXTevOp op;
    GXTevScale scale;
};

// Programs the stages in order, each writing PREV with its alpha added and clamped.
void SetStages(const Stage* stages, u32 count) {
    GXSetNumTevStages(u8(count));
    for (u32 i = 0; i < count; ++i) {
        const Stage& s = stages[i];
        const GXTevStageID id = GXTevStageID(i);
        GXSetTevOrder(id, GXTexCoordID(s.coord), s.map, GXChannelID(s.chan));
        GXSetTevColorIn(id, s.c[0], s.c[1], s.c[2], s.c[3]);
        GXSetTevAlphaIn(id, s.a[0], s.a[1], s.a[2], s.a[3]);
        GXSetTevColorOp(id, s.op, GX_TB_ZERO, s.scale, GX_TRUE, GX_TEVPREV);
        GXSetTevAlphaOp(id, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
    }
}

// A 4 x 4 RGBA8 texture of one colour.
const ByteWriter& FlatTexture(GXColor c) {
    static ByteWriter w;
    w = ByteWriter();
    for (int i = 0; i < 16; ++i) w.U8(c.a).U8(c.r);
    for (int i = 0; i < 16; ++i) w.U8(c.g).U8(c.b);
    return w;
}

GXColor Draw(const std::vector<Stage>& stages, GXColor vertex, GXColor texel,
             const std::function<void()>& registers = [] {}) {
    ScreenSetup();
    registers();
    static GXTexObj obj;
    GXInitTexObj(&obj, FlatTexture(texel).Data(), 4, 4, GX_TF_RGBA8, GX_REPEAT, GX_REPEAT, GX_FALSE);
    GXLoadTexObj(&obj, GX_TEXMAP0);
    GXSetVtxAttrFmt(GX_VTXFMT5, GX_VA_TEX0, GX_TEX_ST, GX_F32, 0);
    GXSetVtxDesc(GX_VA_TEX0, GX_DIRECT);
    GXSetNumTexGens(1);
    GXSetTexCoordGen2(GX_TEXCOORD0, GX_TG_MTX3x4, GX_TG_TEXCOORD0, GX_IDENTITY, GX_FALSE, GX_PTIDENTITY);
    GXSetNumChans(1);
    GXSetChanCtrl(GX_COLOR0A0, GX_FALSE, GX_SRC_VTX, GX_SRC_VTX, 0, GX_DF_CLAMP, GX_AF_NONE);
    SetStages(stages.data(), u32(stages.size()));
    GXBegin(GX_TRIANGLES, GX_VTXFMT5, 3);
    GXPosition3f32(0, 0, -0.5f), GXColor4u8(vertex.r, vertex.g, vertex.b, vertex.a), GXTexCoord2f32(0, 0);
    GXPosition3f32(8, 0, -0.5f), GXColor4u8(vertex.r, vertex.g, vertex.b, vertex.a), GXTexCoord2f32(1, 0);
    GXPosition3f32(0, 8, -0.5f), GXColor4u8(vertex.r, vertex.g, vertex.b, vertex.a), GXTexCoord2f32(0, 1);
    GXEnd();
    return GXHostPeekColor(1, 1);
}

constexpr u32 T0 = GX_TEXCOORD0, M0 = GX_TEXMAP0, CN = GX_TEXCOORD_NULL, MN = GX_TEXMAP_NULL;

}  // namespace

TEST(GXTev, UnlitVertexColourTimesTexture) {  // context 0x2000
    const GXColor got = Draw({{T0, M0, GX_COLOR0A0, {GX_CC_ZERO, GX_CC_RASC, GX_CC_TEXC, GX_CC_ZERO},
                               {GX_CA_ZERO, GX_CA_RASA, GX_CA_TEXA, GX_CA_ZERO}, GX_TEV_ADD, GX_CS_SCALE_2}},
                             {100, 50, 200, 128}, {128, 64, 255, 255});
    // 2 x (100 x 128 / 255) = 100; 2 x 13 = 26; 2 x 200 clamped to 255; alpha 128.
    EXPECT_TRUE(Same(got, Q(GXColor{100, 26, 255, 128})));
}

TEST(GXTev, FlatRegisterColour) {  // context 0x8000
    const GXColor got = Draw({{CN, MN, GX_COLOR0A0, {GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_C1},
                               {GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_A1}, GX_TEV_ADD, GX_CS_SCALE_1}},
                             {1, 2, 3, 4}, {5, 6, 7, 8}, [] { GXSetTevColor(GX_TEVREG1, GXColor{12, 36, 56, 80}); });
    EXPECT_TRUE(Same(got, Q(GXColor{12, 36, 56, 80})));
}

TEST(GXTev, ShadowVolumeStepsAreColour8Alpha4) {  // context 0x40000
    const GXColor got = Draw({{CN, MN, GX_COLOR_NULL, {GX_CC_ZERO, GX_CC_ONE, GX_CC_C1, GX_CC_ZERO},
                               {GX_CA_ZERO, GX_CA_KONST, GX_CA_A1, GX_CA_ZERO}, GX_TEV_ADD, GX_CS_SCALE_2}},
                             {200, 200, 200, 200}, {0, 0, 0, 0}, [] { GXSetTevColor(GX_TEVREG1, GXColor{4, 4, 4, 4}); });
    EXPECT_TRUE(Same(got, Q(GXColor{8, 8, 8, 4})));
}

TEST(GXTev, BrightPassSubtractsThenScales) {  // context 0x20000
    const GXColor got = Draw(
        {{T0, M0, GX_COLOR0A0, {GX_CC_ZERO, GX_CC_RASC, GX_CC_TEXC, GX_CC_ZERO},
          {GX_CA_ZERO, GX_CA_RASA, GX_CA_KONST, GX_CA_ZERO}, GX_TEV_ADD, GX_CS_SCALE_2},
         {T0, M0, GX_COLOR0A0, {GX_CC_C1, GX_CC_ZERO, GX_CC_ZERO, GX_CC_CPREV},
          {GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_KONST}, GX_TEV_SUB, GX_CS_SCALE_1},
         {CN, MN, GX_COLOR_NULL, {GX_CC_ZERO, GX_CC_CPREV, GX_CC_C2, GX_CC_ZERO},
          {GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_KONST}, GX_TEV_ADD, GX_CS_SCALE_1}},
        {255, 255, 255, 255}, {200, 100, 40, 255}, [] {
            GXSetTevColor(GX_TEVREG1, GXColor{100, 100, 100, 255});
            GXSetTevColor(GX_TEVREG2, GXColor{128, 128, 128, 255});
        });
    // Stage 1: 2 x texel = (255, 200, 80); stage 2: minus 100 = (155, 100, 0); stage 3: x 128/255.
    EXPECT_TRUE(Same(got, Q(GXColor{78, 50, 0, 255})));
}

TEST(GXTev, TwoStagesScaleAlphaByRegister) {  // context 0x10000
    const GXColor got = Draw(
        {{T0, M0, GX_COLOR0A0, {GX_CC_ZERO, GX_CC_RASC, GX_CC_TEXC, GX_CC_ZERO},
          {GX_CA_ZERO, GX_CA_RASA, GX_CA_TEXA, GX_CA_ZERO}, GX_TEV_ADD, GX_CS_SCALE_1},
         {CN, MN, GX_COLOR_NULL, {GX_CC_ZERO, GX_CC_CPREV, GX_CC_ONE, GX_CC_ZERO},
          {GX_CA_ZERO, GX_CA_APREV, GX_CA_A1, GX_CA_ZERO}, GX_TEV_ADD, GX_CS_SCALE_2}},
        {200, 100, 50, 200}, {255, 128, 255, 128}, [] { GXSetTevColor(GX_TEVREG1, GXColor{0, 0, 0, 64}); });
    // Stage 1: (200, 50, 50, 100); stage 2: colour x 2 = (255, 100, 100), alpha x 64/255 = 25.
    EXPECT_TRUE(Same(got, Q(GXColor{255, 100, 100, 25})));
}

TEST(GXTev, VertexColourWithTextureAlpha) {  // context 0x80000
    const GXColor got = Draw({{T0, M0, GX_COLOR0A0, {GX_CC_ZERO, GX_CC_ONE, GX_CC_RASC, GX_CC_ZERO},
                               {GX_CA_ZERO, GX_CA_KONST, GX_CA_TEXA, GX_CA_ZERO}, GX_TEV_ADD, GX_CS_SCALE_1}},
                             {40, 80, 120, 10}, {1, 2, 3, 160});
    EXPECT_TRUE(Same(got, Q(GXColor{40, 80, 120, 160})));
}

TEST(GXTev, KonstantSelectionsAndSignedRegisters) {
    const GXColor got = Draw({{CN, MN, GX_COLOR_NULL, {GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_KONST},
                               {GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_KONST}, GX_TEV_ADD, GX_CS_SCALE_1}},
                             {0, 0, 0, 0}, {0, 0, 0, 0}, [] {
                                 GXSetTevKColor(GX_KCOLOR2, GXColor{10, 20, 30, 40});
                                 GXSetTevKColorSel(GX_TEVSTAGE0, GX_TEV_KCSEL_K2);
                                 GXSetTevKAlphaSel(GX_TEVSTAGE0, GX_TEV_KCSEL_1_2);
                             });
    EXPECT_TRUE(Same(got, Q(GXColor{10, 20, 30, 127})));
}

namespace {

// The lit contexts' stages: L (lit colour 1 plus the added colour C0), V (times the vertex
// colour), T (times the texture x 2, alpha times texture alpha), To (texture alpha ignored).
const Stage kL = {CN, MN, GX_COLOR1A1, {GX_CC_ZERO, GX_CC_RASC, GX_CC_ONE, GX_CC_C0},
                  {GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_RASA}, GX_TEV_ADD, GX_CS_SCALE_1};
const Stage kV = {CN, MN, GX_COLOR0A0, {GX_CC_ZERO, GX_CC_CPREV, GX_CC_RASC, GX_CC_ZERO},
                  {GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_APREV}, GX_TEV_ADD, GX_CS_SCALE_1};
const Stage kT = {T0, M0, GX_COLOR_NULL, {GX_CC_ZERO, GX_CC_CPREV, GX_CC_TEXC, GX_CC_ZERO},
                  {GX_CA_ZERO, GX_CA_APREV, GX_CA_TEXA, GX_CA_ZERO}, GX_TEV_ADD, GX_CS_SCALE_2};
const Stage kTo = {T0, M0, GX_COLOR_NULL, {GX_CC_ZERO, GX_CC_CPREV, GX_CC_TEXC, GX_CC_ZERO},
                   {GX_CA_ZERO, GX_CA_APREV, GX_CA_KONST, GX_CA_ZERO}, GX_TEV_ADD, GX_CS_SCALE_2};

// Channel 1 lit with no lights: material (200, 100, 50) x ambient 128/255; C0 the added colour.
void LitRegisters() {
    GXSetChanMatColor(GX_COLOR1A1, GXColor{200, 100, 50, 255});
    GXSetChanAmbColor(GX_COLOR1A1, GXColor{128, 128, 128, 255});
    GXSetChanCtrl(GX_COLOR1A1, GX_TRUE, GX_SRC_REG, GX_SRC_REG, 0, GX_DF_CLAMP, GX_AF_SPOT);
    GXSetTevColor(GX_TEVREG0, GXColor{10, 20, 30, 255});
}

const GXColor kTexel = {128, 255, 64, 128};

}  // namespace

TEST(GXTev, LitContexts) {
    struct Case {
        const char* context;
        std::vector<Stage> stages;
        GXColor want;
    };
    // L: (100, 50, 25) + C0 = (110, 70, 55), alpha 255.
    const Case cases[] = {
        {"0x800 L T", {kL, kT}, {110, 140, 28, 128}},
        {"0x100 L V T", {kL, kV, kT}, {110, 70, 28, 128}},  // V: x (255, 128, 255) / 255
        {"0x1000 L To", {kL, kTo}, {110, 140, 28, 255}},
    };
    for (const Case& c : cases) {
        const GXColor got = Draw(c.stages, {255, 128, 255, 255}, kTexel, LitRegisters);
        EXPECT_TRUE(Same(got, Q(c.want))) << c.context << ": " << int(got.r) << " " << int(got.g) << " "
                                          << int(got.b) << " " << int(got.a);
    }
}

TEST(GXTev, UnlitTextureAlphaIgnored) {  // context 0x4000
    const GXColor got = Draw({{T0, M0, GX_COLOR0A0, {GX_CC_ZERO, GX_CC_RASC, GX_CC_TEXC, GX_CC_ZERO},
                               {GX_CA_ZERO, GX_CA_RASA, GX_CA_KONST, GX_CA_ZERO}, GX_TEV_ADD, GX_CS_SCALE_2}},
                             {100, 50, 200, 77}, {128, 64, 255, 0});
    EXPECT_TRUE(Same(got, Q(GXColor{100, 26, 255, 77})));
}

TEST(GXTev, LightMapStageReadsTheSecondCoordinatesAndMap) {  // a lit context with its M stage
    ScreenSetup();
    LitRegisters();
    static ByteWriter base, lightMap;
    base = FlatTexture(GXColor{128, 128, 128, 255});
    // The light map: left half white, right half a quarter grey (I8, 8 x 4, one tile).
    lightMap = ByteWriter();
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x) lightMap.U8(x < 4 ? 255 : 64);
    GXTexObj t0, t1;
    GXInitTexObj(&t0, base.Data(), 4, 4, GX_TF_RGBA8, GX_REPEAT, GX_REPEAT, GX_FALSE);
    GXInitTexObj(&t1, lightMap.Data(), 8, 4, GX_TF_I8, GX_CLAMP, GX_CLAMP, GX_FALSE);
    GXInitTexObjLOD(&t1, GX_NEAR, GX_NEAR, 0, 0, 0, GX_FALSE, GX_FALSE, GX_ANISO_1);
    GXLoadTexObj(&t0, GX_TEXMAP0);
    GXLoadTexObj(&t1, GX_TEXMAP1);
    GXSetVtxAttrFmt(GX_VTXFMT5, GX_VA_TEX0, GX_TEX_ST, GX_F32, 0);
    GXSetVtxAttrFmt(GX_VTXFMT5, GX_VA_TEX1, GX_TEX_ST, GX_F32, 0);
    GXSetVtxDesc(GX_VA_TEX0, GX_DIRECT);
    GXSetVtxDesc(GX_VA_TEX1, GX_DIRECT);
    GXSetNumTexGens(2);
    GXSetTexCoordGen2(GX_TEXCOORD0, GX_TG_MTX3x4, GX_TG_TEXCOORD0, GX_IDENTITY, GX_FALSE, GX_PTIDENTITY);
    GXSetTexCoordGen2(GX_TEXCOORD1, GX_TG_MTX3x4, GX_TG_TEX1, GX_IDENTITY, GX_FALSE, GX_PTIDENTITY);
    const Stage stages[3] = {kL, kT, {GX_TEXCOORD1, GX_TEXMAP1, GX_COLOR_NULL, {GX_CC_ZERO, GX_CC_CPREV, GX_CC_TEXC, GX_CC_ZERO},
                                      {GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_APREV}, GX_TEV_ADD, GX_CS_SCALE_1}};
    SetStages(stages, 3);
    // 8 x 4 pixels; the light map spans them once (s 0..1), the base texture repeats.
    GXBegin(GX_QUADS, GX_VTXFMT5, 4);
    const f32 corners[4][2] = {{0, 0}, {8, 0}, {8, 4}, {0, 4}};
    for (const auto& c : corners)
        GXPosition3f32(c[0], c[1], -0.5f), GXColor4u8(255, 255, 255, 255), GXTexCoord2f32(c[0] / 4, c[1] / 4),
            GXTexCoord2f32(c[0] / 8, c[1] / 4);
    GXEnd();
    // L = (110, 70, 55); T: x 128/255 x 2 = (110, 70, 56); M: x 1 on the left, x 64/255 on the right.
    EXPECT_TRUE(Same(GXHostPeekColor(1, 1), Q(GXColor{110, 70, 56, 255})));
    const GXColor right = GXHostPeekColor(6, 1);
    EXPECT_TRUE(Same(right, Q(GXColor{28, 18, 14, 255}))) << int(right.r) << " " << int(right.g) << " " << int(right.b);
}

TEST(GXTev, IndirectSetUpIsRecorded) {
    // The stand-in has no indirect texturing: the calls are only recorded.
    GXHostRecord(true);
    GXHostClearRecord();
    GXSetNumIndStages(0);
    GXSetTevDirect(GX_TEVSTAGE0);
    ASSERT_EQ(GXHostRecorded().size(), 2u);
    EXPECT_EQ(GXHostRecorded()[0], "GXSetNumIndStages(0)");
    EXPECT_EQ(GXHostRecorded()[1], "GXSetTevDirect(0)");
    GXHostRecord(false);
}
