#include "Engine/Wii/WarpGC_Z.h"

#include <gtest/gtest.h>

#include <set>

#include "Engine/Core/ReadCursor_Z.h"
#include "Tests/Engine/Wii/GCRendererTestFixture.h"

namespace {

using WarpGC_ZTest = GCRenderer_ZTest;

}  // namespace

TEST_F(WarpGC_ZTest, EachFaceListHoldsOneStripOfFourIndexedVertices) {
    WarpGC_Z w;
    w.EndLoad();
    for (int f = 0; f < 6; ++f) {
        const DisplayList_Z& l = w.FaceLists[f];
        EXPECT_EQ(l.GetSize(), 64u);
        EXPECT_EQ(l.GetCurSize(), 32u);  // 3 + 12 bytes of commands, padded
        const u8* b = static_cast<const u8*>(l.GetData());
        EXPECT_EQ(b[0], 0x98 | 4);  // triangle strip, vertex format 4
        EXPECT_EQ(b[1], 0);
        EXPECT_EQ(b[2], 4);
        for (int v = 0; v < 4; ++v) {
            EXPECT_EQ(b[3 + 3 * v], WarpGC_Z::FaceTable[f][v].Corner);
            EXPECT_EQ(b[4 + 3 * v], f);
            EXPECT_EQ(b[5 + 3 * v], WarpGC_Z::FaceTable[f][v].Tex);
        }
        for (u32 i = 15; i < 32; ++i) EXPECT_EQ(b[i], 0) << f;  // padding only
    }
}

TEST_F(WarpGC_ZTest, EveryCornerIsInThreeFacesAndEveryUVOncePerFace) {
    int uses[8] = {};
    for (int f = 0; f < 6; ++f) {
        std::set<int> uvs, corners;
        for (const auto& v : WarpGC_Z::FaceTable[f]) uvs.insert(v.Tex), corners.insert(v.Corner), ++uses[v.Corner];
        EXPECT_EQ(uvs.size(), 4u) << f;
        EXPECT_EQ(corners.size(), 4u) << f;
    }
    for (int c = 0; c < 8; ++c) EXPECT_EQ(uses[c], 3) << c;
    // Texture coordinates (0, 0), (1, 0), (0, 1), (1, 1), in the processor's byte order.
    WarpGC_Z w;
    const f32 want[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(std::bit_cast<f32>(LoadBE32(w.UVs[k])), want[k][0]);
        EXPECT_EQ(std::bit_cast<f32>(LoadBE32(w.UVs[k] + 4)), want[k][1]);
    }
}

TEST_F(WarpGC_ZTest, AFaceDrawnWithItsArraysFillsTheScreenWithItsColour) {
    // What the per-frame draw sets up: corner, colour and texture arrays by 8-bit index, draw
    // state 0x0C, the unlit vertex-colour context and a white texture. Face 0 of a box that
    // holds the whole view (corners 0..3 at depth 5 in camera space).
    WarpGC_Z w;
    w.BuildDisplayList();
    u8 corners[8][12] = {};
    const f32 xy[4][2] = {{-400, -400}, {400, -400}, {400, 400}, {-400, 400}};
    for (int c = 0; c < 8; ++c) {
        StoreBEF32(corners[c], xy[c % 4][0]);
        StoreBEF32(corners[c] + 4, xy[c % 4][1]);
        StoreBEF32(corners[c] + 8, c < 4 ? -5.0f : 5.0f);
    }
    // The vertex-colour context doubles the product of colour and texture.
    const u8 colour[4] = {100, 30, 10, 255};
    for (int i = 0; i < 4; ++i) w.FaceColors[0][i] = colour[i];
    Material_ZHdl m = NewMaterial();
    Material_Z* mat = m;
    mat->Bitmaps[0] = FlatBitmap(GXColor{255, 255, 255, 255})->GetHandle();
    R->SetActiveMaterial(mat);
    Mtx44 persp;
    C_MTXPerspective(persp, 90.0f, 640.0f / 480.0f, 1.0f, 300.0f);
    GXSetProjection(persp, GX_PERSPECTIVE);
    GXSetCurrentMtx(GX_IDENTITY);
    R->DrawState(0x0C);
    R->SetRenderContext(RC_2D);
    GXClearVtxDesc();
    for (GXAttr a : {GX_VA_POS, GX_VA_CLR0, GX_VA_TEX0}) GXSetVtxDesc(a, GX_INDEX8);
    GXSetArray(GX_VA_POS, corners, 12);
    GXSetArrayCount(GX_VA_POS, 8);
    GXSetArray(GX_VA_CLR0, w.FaceColors, 4);
    GXSetArrayCount(GX_VA_CLR0, 6);
    GXSetArray(GX_VA_TEX0, w.UVs, 8);
    GXSetArrayCount(GX_VA_TEX0, 4);
    w.FaceLists[0].Call();
    for (auto [x, y] : {std::pair{0u, 0u}, {320u, 240u}, {639u, 479u}}) {
        GXColor got = GXHostPeekColor(x, y);
        got.a = 255;  // (draw state 0x0C writes the constant destination alpha)
        EXPECT_EQ(Str(got), Str(Q(GXColor{200, 60, 20, 255}))) << x << "," << y;
    }
}
