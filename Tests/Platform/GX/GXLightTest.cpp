// Colour channels and lights, fog, copies to textures, bounding box and read-back.
#include <gtest/gtest.h>

#include <cmath>

#include "Platform/GX/GXState.h"
#include "Tests/Platform/GX/GXTestScene.h"

using namespace gxtest;

namespace {

// Colour 1 of a vertex at pos with normal nrm, lit through channel 1 from light 0.
f32 LitRed(const f32 pos[3], const f32 nrm[3]) {
    // Both vertex colours are zero, so with the register sources set in LitChannel nothing in the
    // result can come from the vertex.
    const f32 clr[2][4] = {{0, 0, 0, 0}, {0, 0, 0, 0}};
    f32 var[gx::kVaryings] = {};
    gx::LightVertex(pos, nrm, clr, var);
    return var[gx::kVarColor1];
}

// White material over black ambient leaves the light's colour times its diffuse and attenuation
// factors, so the tests can compare LitRed with plain products on a 0 to 255 scale.
void LitChannel(GXAttnFn attn) {
    ScreenSetup();
    GXSetChanMatColor(GX_COLOR1A1, GXColor{255, 255, 255, 255});
    GXSetChanAmbColor(GX_COLOR1A1, GXColor{0, 0, 0, 255});
    GXSetChanCtrl(GX_COLOR1A1, GX_TRUE, GX_SRC_REG, GX_SRC_REG, GX_LIGHT0, GX_DF_CLAMP, attn);
}

const f32 kOrigin[3] = {0, 0, 0};
const f32 kUp[3] = {0, 0, 1};

}  // namespace

// The constant attenuation terms make both factors 1, so only the angle between normal and light
// counts. A normal tilted by 45 degrees gives 200 x 0.707 = 141.4, and one facing away has a
// negative cosine that GX_DF_CLAMP cuts to 0.
TEST(GXLight, DirectionalLightFollowsTheNormal) {
    LitChannel(GX_AF_SPOT);
    GXLightObj lt{};
    GXInitLightColor(&lt, GXColor{200, 0, 0, 255});
    GXInitLightPos(&lt, 0, 0, 1000);
    GXInitLightDir(&lt, 0, 0, -1);
    GXInitLightAttn(&lt, 1, 0, 0, 1, 0, 0);
    GXLoadLightObjImm(&lt, GX_LIGHT0);
    EXPECT_NEAR(LitRed(kOrigin, kUp), 200.0f, 0.01f);
    const f32 tilted[3] = {0, std::sqrt(0.5f), std::sqrt(0.5f)};
    EXPECT_NEAR(LitRed(kOrigin, tilted), 200.0f * std::sqrt(0.5f), 0.1f);
    const f32 away[3] = {0, 0, -1};
    EXPECT_EQ(LitRed(kOrigin, away), 0.0f);
}

TEST(GXLight, PointLightIsFullAtItsStartDistanceAndFallsBeyond) {
    LitChannel(GX_AF_SPOT);
    // With these radii a0 is 40 + 80 = 120 and the distance terms are 20 d + 20 d squared. At d =
    // 2 that is 120 / 120 = 1, at d = 4 it is 120 / 400 = 0.3. The other angular terms are zero,
    // so the light's direction has no effect.
    const f32 r1 = 2, r2 = 10;
    GXLightObj lt{};
    GXInitLightColor(&lt, GXColor{100, 0, 0, 255});
    GXInitLightPos(&lt, 0, 0, r1);
    GXInitLightDir(&lt, 0, 0, 1);
    // a0 above 1: the angular term must not be clamped.
    GXInitLightAttn(&lt, r2 * r1 * r1 + r2 * r1 * r1 * r1, 0, 0, 0, r1 * r2, r1 * r2);
    GXLoadLightObjImm(&lt, GX_LIGHT0);
    EXPECT_NEAR(LitRed(kOrigin, kUp), 100.0f, 0.01f);
    const f32 farther[3] = {0, 0, -2};  // distance 4: r1 (1 + r1) / (d (1 + d)) = 6 / 20
    EXPECT_NEAR(LitRed(farther, kUp), 30.0f, 0.01f);
}

TEST(GXLight, SpotCutOffAndDistanceAttenuation) {
    LitChannel(GX_AF_SPOT);
    GXLightObj lt{};
    GXInitLightColor(&lt, GXColor{255, 0, 0, 255});
    GXInitLightPos(&lt, 0, 0, 10);
    GXInitLightDir(&lt, 0, 0, -1);
    GXInitLightSpot(&lt, 30, GX_SP_SHARP);
    // Asks for half brightness at distance 10, hence 255 x 0.5 = 127.5 at the origin, which is 10
    // from the light.
    GXInitLightDistAttn(&lt, 10, 0.5f, GX_DA_STEEP);
    GXLoadLightObjImm(&lt, GX_LIGHT0);
    EXPECT_NEAR(LitRed(kOrigin, kUp), 127.5f, 0.05f);  // on the axis at the reference distance
    const f32 n[3] = {0, 0, 1};
    // The light is 10 above the plane z = 0, so moving sideways by 10 x tan(angle) puts a point at
    // that angle off the axis: about 6.01 for 31 degrees, just past the cut-off of 30.
    const f32 edge = 10 * std::tan(31.0f * 3.14159265f / 180);
    const f32 outside[3] = {edge, 0, 0};  // 31 degrees off the axis
    EXPECT_EQ(LitRed(outside, n), 0.0f);
    const f32 inside[3] = {10 * std::tan(20.0f * 3.14159265f / 180), 0, 0};
    EXPECT_GT(LitRed(inside, n), 0.0f);
    // Off: no angular shaping, no distance fall-off.
    GXInitLightSpot(&lt, 30, GX_SP_OFF);
    // The checks below read the coefficients in the object itself; it is not loaded again, so the
    // channel plays no part in them.
    GXInitLightDistAttn(&lt, 10, 0.5f, GX_DA_OFF);
    EXPECT_EQ(lt.a[0], 1.0f);
    EXPECT_EQ(lt.k[0], 1.0f);
    EXPECT_EQ(lt.k[2], 0.0f);
}

TEST(GXLight, AmbientAndMaterialColours) {
    ScreenSetup();
    GXSetChanMatColor(GX_COLOR1A1, GXColor{128, 255, 64, 255});
    GXSetChanAmbColor(GX_COLOR1A1, GXColor{255, 51, 0, 255});
    // The light mask is 0, so ambient is the only illumination and each channel is material x
    // ambient / 255: 128 x 255 / 255 = 128, 255 x 51 / 255 = 51, 64 x 0 = 0.
    GXSetChanCtrl(GX_COLOR1A1, GX_TRUE, GX_SRC_REG, GX_SRC_REG, 0, GX_DF_CLAMP, GX_AF_NONE);
    const f32 clr[2][4] = {{0, 0, 0, 0}, {10, 10, 10, 10}};
    f32 var[gx::kVaryings] = {};
    gx::LightVertex(kOrigin, kUp, clr, var);
    EXPECT_NEAR(var[gx::kVarColor1 + 0], 128.0f, 0.01f);
    EXPECT_NEAR(var[gx::kVarColor1 + 1], 51.0f, 0.01f);
    EXPECT_NEAR(var[gx::kVarColor1 + 2], 0.0f, 0.01f);
    // Lighting off: the material alone, from the vertex when asked.
    GXSetChanCtrl(GX_COLOR1A1, GX_FALSE, GX_SRC_REG, GX_SRC_VTX, 0, GX_DF_CLAMP, GX_AF_NONE);
    gx::LightVertex(kOrigin, kUp, clr, var);
    EXPECT_EQ(var[gx::kVarColor1 + 0], 10.0f);
}

TEST(GXFog, LinearFactorRunsFromStartToEnd) {
    struct Case {
        f32 depth;
        u8 red;
    };
    // The factor is (depth - 10) / 10, held between 0 and 1. Depth 15 gives 0.5 x 255 = 127.5,
    // rounded to 128.
    const Case cases[] = {{5, 0}, {10, 0}, {15, 128}, {20, 255}, {40, 255}};
    for (const Case& c : cases) {
        ScreenSetup();
        GXSetFog(GX_FOG_LIN, 10, 20, 0.1f, 100, GXColor{255, 0, 0, 255});
        // A black opaque fragment under pure red fog: the red that comes out is the fog factor
        // itself, and alpha must stay as it was.
        f32 var[gx::kVaryings] = {0, 0, 0, 255};
        var[gx::kVarEyeDepth] = c.depth;
        u8 out[4];
        gx::ShadeFragment(var, 320, out);
        EXPECT_EQ(out[0], c.red) << c.depth;
        EXPECT_EQ(out[3], 255);
    }
}

TEST(GXFog, RangeAdjustmentGrowsTheDepthAwayFromTheCentre) {
    ScreenSetup();
    Mtx44 p;
    C_MTXPerspective(p, 90, 4.0f / 3.0f, 0.1f, 100);
    GXFogAdjTable table;
    GXInitFogAdjTable(&table, 640, p);
    EXPECT_EQ(table.bandWidth, 32);  // ten bands over half the width
    EXPECT_LT(table.r[0], 260);
    EXPECT_GT(table.r[9], table.r[0]);
    GXSetFog(GX_FOG_LIN, 10, 20, 0.1f, 100, GXColor{255, 0, 0, 255});
    GXSetFogRangeAdj(GX_TRUE, 320, &table);
    f32 var[gx::kVaryings] = {0, 0, 0, 255};
    // Just short of the fog start at 10, so the centre column stays clear. At the edge the depth
    // counts as about 9.5 x 1.6 = 15.2, roughly half fogged.
    var[gx::kVarEyeDepth] = 9.5f;
    u8 centre[4], edge[4];
    gx::ShadeFragment(var, 320, centre);
    gx::ShadeFragment(var, 639, edge);
    EXPECT_EQ(centre[0], 0);
    EXPECT_GT(edge[0], 100);  // the edge ray is about 1.6 times longer: fog has begun
    GXSetFogRangeAdj(GX_FALSE, 320, &table);
    gx::ShadeFragment(var, 639, edge);
    EXPECT_EQ(edge[0], 0);
}

TEST(GXTexCopy, HalfSizeCopyIsBoxFiltered) {
    ScreenSetup();
    const u8 v[4][4] = {{0, 40, 100, 100}, {80, 120, 100, 100}, {252, 252, 0, 0}, {252, 252, 0, 0}};
    for (u32 y = 0; y < 4; ++y)
        for (u32 x = 0; x < 4; ++x) GXHostPokeColor(x, y, GXColor{v[y][x], v[y][x], v[y][x], 255});
    GXSetTexCopySrc(0, 0, 4, 4);
    // GX_TRUE turns on the halving filter: the 4 x 4 source becomes 2 x 2, one texel for each 2 x
    // 2 block.
    GXSetTexCopyDst(2, 2, GX_TF_RGBA8, GX_TRUE);
    // RGBA8 is stored in whole 4 x 4 tiles of 64 bytes, so even a 2 x 2 image needs the full tile.
    alignas(32) u8 tex[64] = {};
    GXCopyTex(tex, GX_FALSE);
    GXTexObj obj;
    GXInitTexObj(&obj, tex, 2, 2, GX_TF_RGBA8, GX_CLAMP, GX_CLAMP, GX_FALSE);
    const auto decoded = gx::DecodeTexture(obj);
    auto red = [&](u32 x, u32 y) { return decoded->texels[y * 2 + x] >> 24; };
    // Means of the stored (6-bit) values: (0 + 40 + 81 + 121) / 4, (101 x 4) / 4, 255, 0.
    EXPECT_EQ(red(0, 0), (0u + 40 + 81 + 121 + 2) / 4);
    EXPECT_EQ(red(1, 0), 101u);
    EXPECT_EQ(red(0, 1), 255u);
    EXPECT_EQ(red(1, 1), 0u);
    EXPECT_EQ(decoded->texels[0] & 255, 255u);
}

TEST(GXTexCopy, CopiedTextureCanBeSampled) {
    ScreenSetup();
    Quad(0, 0, 4, 4, 0.5f, GXColor{200, 100, 50, 255});
    GXSetTexCopySrc(0, 0, 4, 4);
    GXSetTexCopyDst(4, 4, GX_TF_RGB565, GX_FALSE);
    alignas(32) u8 tex[32];
    GXCopyTex(tex, GX_TRUE);
    EXPECT_TRUE(Same(GXHostPeekColor(1, 1), GXColor{0, 0, 0, 0}));  // cleared to the copy colour
    GXTexObj obj;
    GXInitTexObj(&obj, tex, 4, 4, GX_TF_RGB565, GX_CLAMP, GX_CLAMP, GX_FALSE);
    // Texel 5 is x = 1, y = 1 in a row length of 4. The tolerances below match RGB565: steps of
    // about 8 in the five-bit red and blue, about 4 in the six-bit green.
    const u32 c = gx::DecodeTexture(obj)->texels[5];
    const GXColor q = Q(GXColor{200, 100, 50, 255});
    EXPECT_NEAR(int(c >> 24), q.r, 8);
    EXPECT_NEAR(int((c >> 16) & 255), q.g, 4);
    EXPECT_NEAR(int((c >> 8) & 255), q.b, 8);
}

TEST(GXReadBack, BoundingBoxOfADrawnSquareAndPeekedAlpha) {
    ScreenSetup();
    GXClearBoundingBox();
    u16 l, t, r, b;
    GXReadBoundingBox(&l, &t, &r, &b);
    // An empty box reads back with its left edge beyond its right. Once something is drawn the
    // edges are inclusive, so a square from 100 to 116 ends at 115.
    EXPECT_GT(l, r);  // nothing drawn
    Quad(100, 50, 116, 66, 0.5f, GXColor{1, 2, 3, 128});
    GXReadBoundingBox(&l, &t, &r, &b);
    EXPECT_EQ(l, 100);
    EXPECT_EQ(t, 50);
    EXPECT_EQ(r, 115);
    EXPECT_EQ(b, 65);
    // A square hidden behind nearer depth leaves the box empty.
    GXClearBoundingBox();
    Quad(100, 50, 116, 66, 0.9f, GXColor{1, 2, 3, 128});
    GXReadBoundingBox(&l, &t, &r, &b);
    EXPECT_GT(l, r);

    u32 argb;
    GXPeekARGB(105, 55, &argb);
    // Alpha 128 is kept in six bits as 32 and widens to 32 x 4 + 2 = 130.
    EXPECT_EQ(argb >> 24, 130u);
    GXPokeAlphaRead(GX_READ_FF);
    GXPeekARGB(105, 55, &argb);
    EXPECT_EQ(argb >> 24, 255u);
    u32 z;
    GXPeekZ(105, 55, &z);
    // Still the first square's depth, since the farther one failed the depth test: 0.5 on the
    // 24-bit scale, rounded to 8388608.
    EXPECT_EQ(z, u32(0.5f * 16777215.0f + 0.5f));
}
