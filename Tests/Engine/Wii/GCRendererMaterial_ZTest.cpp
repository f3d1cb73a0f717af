// Materials, the blank material and the immediate screen primitives of the console renderer.
#include <algorithm>

#include "Engine/Render/DrawInfo_Z.h"
#include "Engine/Scene/Camera_Z.h"
#include "Engine/Scene/HFogData_Z.h"
#include "Tests/Engine/Wii/GCRendererTestFixture.h"

namespace {
// Compares the whole recorded line, arguments included, so a negative check rules out that exact
// call only and not the same function with other arguments.
bool Has(const std::vector<std::string>& calls, const std::string& line) {
    return std::find(calls.begin(), calls.end(), line) != calls.end();
}
}  // namespace

TEST_F(GCRenderer_ZTest, MaterialLoadsItsTextureMatrixOnceAndColoursEveryTime) {
    // Left half red, right half green.
    Bitmap_Z* b = FlatBitmap(GXColor{255, 0, 0, 255});
    for (int y = 0; y < 4; ++y)
        for (int x = 2; x < 4; ++x) {
            // Index of the texel inside the single 4 x 4 tile. Red is the second byte of an
            // alpha-red pair and green the first byte of a green-blue pair 32 bytes further on:
            // texel (2, 0) has i = 2, so its red is byte 5 and its green byte 36.
            const int i = y * 4 + x;
            b->Data[2 * i + 1] = 0;           // red
            b->Data[32 + 2 * i] = 255;        // green
        }
    Material_Z* m = NewMaterial();
    m->Bitmaps[0] = b->GetHandle();
    m->TMatrix.m[2][0] = 0.5f;  // s + 0.5
    m->State = 0x11;

    const std::vector<std::string> first = Calls([&] { R->SetActiveMaterial(m); });
    EXPECT_TRUE(Has(first, "GXLoadTexObj(0, 4x4 fmt 6)"));
    EXPECT_TRUE(Has(first, "GXLoadTexMtxImm(30, 0)"));
    EXPECT_TRUE(Has(first, "GXSetChanMatColor(4, 127, 127, 127, 255)"));
    EXPECT_TRUE(Has(first, "GXSetTevColor(1, 127, 127, 127, 255)"));
    EXPECT_EQ(R->CurMaterial, m);
    EXPECT_EQ(R->ActiveBitmap[0], b);
    EXPECT_EQ(R->MaterialVariant, 0x1u);

    // Setting the current material again skips the texture and the matrix but still sends the
    // colours, because they also depend on the light factor, which can change while the material
    // stays the same.
    const std::vector<std::string> again = Calls([&] { R->SetActiveMaterial(m); });
    EXPECT_FALSE(Has(again, "GXLoadTexObj(0, 4x4 fmt 6)"));
    EXPECT_FALSE(Has(again, "GXLoadTexMtxImm(30, 0)"));
    EXPECT_TRUE(Has(again, "GXSetChanMatColor(4, 127, 127, 127, 255)"));

    // The sprite context reads the texture through the material's matrix: pixel (1, 1) samples
    // s = 0.19 + 0.5, in the green half.
    R->DrawState(DS_DEFAULT | DS_NO_ALPHA_TEST | DS_NO_DST_ALPHA);
    // GX_TEVREG1 is register 2 in GX, not the register 1 that the material's own colour call above
    // writes.
    GXSetTevColor(GX_TEVREG1, GXColor{0, 0, 0, 255});
    R->SetRenderContext(RC_SPRITE);
    // A vertex colour of 128 is the neutral value here: the result is doubled, and 2 x 128
    // saturates at 255, so the texel's colour comes out unchanged.
    EXPECT_EQ(Str(Triangle(GXColor{128, 128, 128, 255})), Str(Q(GXColor{0, 255, 0, 255})));
    m->TMatrix.m[2][0] = 0.0f;
    R->SetActiveMaterial(nullptr);  // another material, then back: the matrix is reloaded
    R->SetActiveMaterial(m);
    // With the offset gone, s is 0.19 and falls in the red half. A matrix left over from before
    // would still sample at 0.69 and give green.
    EXPECT_EQ(Str(Triangle(GXColor{128, 128, 128, 255})), Str(Q(GXColor{255, 0, 0, 255})));
}

TEST_F(GCRenderer_ZTest, AMaterialWithoutBitmapDrawsItsColourNotThePreviousTexture) {
    Material_Z* textured = NewMaterial();
    textured->Bitmaps[0] = FlatBitmap(GXColor{255, 0, 0, 255})->GetHandle();
    Material_Z* plain = NewMaterial();
    R->DrawState(DS_DEFAULT | DS_NO_ALPHA_TEST | DS_NO_DST_ALPHA);
    GXSetTevColor(GX_TEVREG1, GXColor{0, 0, 0, 255});
    R->SetRenderContext(RC_SPRITE);
    R->SetActiveMaterial(textured);
    EXPECT_EQ(Str(Triangle(GXColor{128, 128, 128, 255})), Str(Q(GXColor{255, 0, 0, 255})));
    // The plain material (white, no bitmap) through the same textured context: white, not red.
    const std::vector<std::string> calls = Calls([&] { R->SetActiveMaterial(plain); });
    // A texture is loaded on map 0 even without a bitmap, since the sprite context goes on
    // sampling that map. The active bitmap stays null because the material has none of its own.
    EXPECT_TRUE(Has(calls, "GXLoadTexObj(0, 4x4 fmt 6)"));
    EXPECT_EQ(R->ActiveBitmap[0], nullptr);
    EXPECT_EQ(Str(Triangle(GXColor{128, 128, 128, 255})), Str(Q(GXColor{255, 255, 255, 255})));
}

TEST_F(GCRenderer_ZTest, MaterialColoursUseTheLightFactorAndSaturate) {
    Material_Z* m = NewMaterial();
    m->Diffuse = Color(1.0f, 0.8f, 0.4f, 1.0f);
    m->Combiner[0] = 2.0f, m->Combiner[1] = -1.0f, m->Combiner[2] = 0.2f;
    R->LightColorFactor[0] = R->LightColorFactor[1] = R->LightColorFactor[2] = R->LightColorFactor[3] = 0.5f;
    // Calls SetMaterial directly, as SetActiveMaterial would reset the light factor before the
    // colours are computed.
    const std::vector<std::string> calls = Calls([&] { R->SetMaterial(m, GX_COLOR1A1); });
    // Diffuse x factor x 255, truncated: 1.0 gives 127.5 and so 127, 0.8 gives 102, 0.4 gives 51.
    // The alpha is scaled as well.
    EXPECT_TRUE(Has(calls, "GXSetChanMatColor(5, 127, 102, 51, 127)"));
    // The combiner colour is scaled, then clamped: 2.0 x 0.5 reaches 255, -1.0 stops at 0, and 0.2
    // x 0.5 x 255 = 25.5 becomes 25. Its alpha stays at 255.
    EXPECT_TRUE(Has(calls, "GXSetTevColor(1, 255, 0, 25, 255)"));
    // SetActiveMaterial puts the factor back to 1.
    R->SetActiveMaterial(m);
    EXPECT_EQ(R->LightColorFactor[0], 1.0f);
    EXPECT_EQ(R->LightColorFactor[3], 1.0f);
}

TEST_F(GCRenderer_ZTest, MaterialClampFlagsAndWhiteTextureDebugFlag) {
    Bitmap_Z* own = FlatBitmap(GXColor{10, 20, 30, 255});
    Bitmap_Z* white = FlatBitmap(GXColor{255, 255, 255, 255});
    gData.SystemDatas->WhiteTexture = white->GetHandle();
    Material_Z* m = NewMaterial();
    m->Bitmaps[0] = own->GetHandle();
    m->RdrFlags |= MAT_CLAMP_S;
    R->SetActiveMaterial(m);
    // The bitmap has a texture record only once it has been loaded, so this lookup has to follow
    // SetActiveMaterial.
    const TextureRecord_Z* rec = gData.TextureMgr->GetRecord(u32(own->TexId));
    ASSERT_NE(rec, nullptr);
    EXPECT_EQ(rec->Obj.wrapS, GX_CLAMP);
    EXPECT_EQ(rec->Obj.wrapT, GX_REPEAT);

    gData.DebugFlags |= DEBUG_WHITE_TEXTURES;
    // A second material is needed to see the debug flag take effect, because setting the current
    // one again would not load a texture.
    Material_Z* other = NewMaterial();
    other->Bitmaps[0] = own->GetHandle();
    R->SetActiveMaterial(other);
    EXPECT_EQ(R->ActiveBitmap[0], white);
    EXPECT_GE(white->TexId, 0);
}

TEST_F(GCRenderer_ZTest, AdditiveMaterialSwitchesFogOff) {
    Material_Z* plain = NewMaterial();
    Material_Z* additive = NewMaterial();
    additive->RdrFlags = 0x1020;
    EXPECT_FALSE(Has(Calls([&] { R->SetActiveMaterial(plain); }), "GXSetFog(2, 1, 11, 1, 100)"));  // no source

    // The viewport's fog: near 1, far 100, the fog box 10 units ahead.
    HFogData_Z fog;
    fog.Mode = 1;
    fog.WorldBox.m[3][2] = 10.0f;
    Camera_Z cam;
    ASSERT_TRUE(cam.SetNearClip(1.0f));
    ASSERT_TRUE(cam.SetFarClip(100.0f));
    DrawInfo_Z di;
    di.HFog = di.FogOverride = &fog;
    di.Cam = &cam;
    // The fog starts at the near clip, 1, and ends at 1 + 10 = 11, the near clip plus the distance
    // to the fog box. The last two arguments are the clip distances.
    EXPECT_TRUE(Has(Calls([&] { R->SetFog(di); }), "GXSetFog(2, 1, 11, 1, 100)"));
    EXPECT_TRUE(Calls([&] { R->EnableFog(); }).empty());  // already applied
    const std::vector<std::string> calls = Calls([&] { R->SetActiveMaterial(additive); });
    EXPECT_TRUE(Has(calls, "GXSetFog(0, 0.5, 1, 2, 3)"));
    // Blend mode with source alpha and one as the factors: the destination is kept whole and the
    // source is added to it.
    EXPECT_TRUE(Has(calls, "GXSetBlendMode(1, 4, 1, 0)"));
    // The plain material brings the fog back without another SetFog, so the renderer must keep the
    // viewport's range while the fog is off.
    EXPECT_TRUE(Has(Calls([&] { R->SetActiveMaterial(plain); }), "GXSetFog(2, 1, 11, 1, 100)"));
}

TEST_F(GCRenderer_ZTest, BlankMaterialQuadAndLine) {
    // No default material in the system data: the blank material is white and untextured.
    R->SetActiveMaterial(nullptr);
    EXPECT_EQ(R->CurMaterial, nullptr);
    R->DrawState(DS_DEFAULT | DS_NO_ALPHA_TEST | DS_NO_DST_ALPHA);
    R->SetRenderContext(RC_2D);
    R->ImmediatQuad(Vec2f(0, 0), Vec2f(1, 1), Vec2f(10, 10), Vec2f(20, 20), Vec2f(1, 1),
                    Color(0.5f, 0.25f, 1.0f, 1.0f), 0.9f);
    // 2 x vertex colour (127, 63, 255) x white.
    EXPECT_EQ(Str(GXHostPeekColor(15, 15)), Str(Q(GXColor{254, 126, 255, 255})));
    EXPECT_EQ(Str(GXHostPeekColor(25, 15)), Str(GXColor{0, 0, 0, 0}));

    R->Origin2D.x = 5.0f;  // the 2D origin moves lines
    // A height of 40.5 runs through the centres of pixel row 40, the row read below.
    R->DrawLine(Vec2f(30, 40.5f), Vec2f(60, 40.5f), Color(0.5f, 0.5f, 0.5f, 1.0f), 0.0f);
    // The origin shifts the line from 30..60 to 35..65. Pixel 62 is covered only if the shift is
    // applied, and pixel 33 only if it is not.
    EXPECT_EQ(Str(GXHostPeekColor(62, 40)), Str(Q(GXColor{254, 254, 254, 255})));
    EXPECT_EQ(Str(GXHostPeekColor(33, 40)), Str(GXColor{0, 0, 0, 0}));
}

TEST_F(GCRenderer_ZTest, ADeletedBitmapGivesItsSlotBackAndAFrameForgetsTheMaterial) {
    gData.MainRdr = R.get();
    Bitmap_Z* b = FlatBitmap(GXColor{1, 2, 3, 255});
    Material_Z* m = NewMaterial();
    m->Bitmaps[0] = b->GetHandle();
    R->SetActiveMaterial(m);
    ASSERT_EQ(gData.TextureMgr->GetUsedCount(), 1u);
    // Starting a frame drops the current material and bitmap, so setting the same material
    // afterwards loads its texture again instead of being skipped.
    R->BeginRender();
    EXPECT_EQ(R->CurMaterial, nullptr);
    EXPECT_EQ(R->ActiveBitmap[0], nullptr);
    EXPECT_TRUE(Has(Calls([&] { R->SetActiveMaterial(m); }), "GXLoadTexObj(0, 4x4 fmt 6)"));
    // The bitmap is active in the renderer again at this point, and the material still holds its
    // handle. Deleting it must nevertheless bring the count of used texture slots from 1 to 0.
    gData.ClassMgr->DeleteHandle(b->GetHandle());
    EXPECT_EQ(gData.TextureMgr->GetUsedCount(), 0u);
}
