// The thirteen render contexts, each drawn on a one-triangle fixture into the embedded buffer and
// read back; the expected colours are worked out by hand from the stage formula
//   stage = clamp(scale x (d + ((255 - c) a + c b) / 255)), integer division after adding 127.
#include "Tests/Engine/Wii/GCRendererTestFixture.h"
#include "Tests/Platform/GX/GXTestScene.h"

namespace {

// Inputs of every case.
constexpr GXColor kVertex{200, 100, 40, 160};
constexpr GXColor kTexel{128, 64, 255, 128};
constexpr GXColor kLightMap{255, 128, 0, 255};
constexpr GXColor kLitMaterial{60, 80, 100, 200};  // channel 1's material colour (ambient white: lit = material)
// Added to the lit colour in the L stage: (60, 80, 100) + (20, 10, 0) gives the (80, 90, 100) that
// the patch and mesh rows start from.
constexpr GXColor kAdded{20, 10, 0, 255};          // register 0
// RC_FLAT outputs this colour unchanged. RC_SPRITE takes only its alpha: 160 x 128 / 255 = 80,
// then 80 x 80 / 255 = 25.
constexpr GXColor kReg1{12, 36, 56, 80};

struct Case {
    u32 context;
    // Binds a light map on the second texture unit, which adds the M stage to the contexts that
    // support it.
    bool lightMap;
    GXColor expected;
    const char* why;
};

// L = lit + C0 = (80, 90, 100), alpha 200.
// V = L x vertex / 255 = (63, 35, 16), alpha 200.
// T = 2 x (prev x texel / 255); alpha prev x 128 / 255.
const Case kCases[] = {
    {RC_PATCH, false, {64, 18, 32, 100}, "L V T: 2 x (63, 35, 16) x texel = (64, 18, 32); 200 x 128 = 100"},
    {RC_LIT_VTX, false, {64, 18, 32, 100}, "as 0x100"},
    {RC_PATCH, true, {64, 9, 0, 100}, "L V T M: (64, 18, 32) x light map (255, 128, 0)"},
    {RC_PATCH_CUTOUT, false, {64, 18, 32, 200}, "L V To: texture alpha ignored"},
    {RC_MESH, false, {80, 46, 200, 100}, "L T: 2 x (80, 90, 100) x texel"},
    {RC_MESH, true, {80, 23, 0, 100}, "L T M"},
    {RC_MESH_CUTOUT, false, {80, 46, 200, 200}, "L To"},
    {RC_2D, false, {200, 50, 80, 80}, "2 x vertex x texel; 160 x 128 = 80"},
    {RC_2D_OPAQUE, false, {200, 50, 80, 160}, "2 x vertex x texel; vertex alpha"},
    {RC_FLAT, false, {12, 36, 56, 80}, "register 1"},
    {RC_SPRITE, false, {200, 50, 80, 25}, "(100, 25, 40) x 2; alpha 80 x register 1 alpha 80 = 25"},
    {RC_BRIGHT_PASS, false, {75, 13, 40, 255},
     "(200, 50, 80) - bloom (51, 25, 0) = (149, 25, 80), x 128 / 255; alpha konstant"},
    {RC_SHADOW, false, {8, 8, 8, 4}, "2 x 4; alpha 4"},
    {RC_TEX_ALPHA, false, {200, 100, 40, 128}, "vertex colour, texture alpha"},
};

}  // namespace

TEST_F(GCRenderer_ZTest, EachContextDrawsItsHandComputedColour) {
    Bitmap_Z* tex = FlatBitmap(kTexel);
    Bitmap_Z* lightMap = FlatBitmap(kLightMap);
    const Material_ZHdl bloom = NewMaterial();
    // The bright pass subtracts this colour, (51, 25, 0) in bytes, before scaling by the texture
    // alpha: red is (200 - 51) x 128 / 255 = 75.
    static_cast<Material_Z*>(bloom)->Diffuse = Color(0.2f, 0.1f, 0.0f, 1.0f);
    gData.SystemDatas->BloomMaterial = bloom;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        // A new renderer for each row keeps the context key and bitmaps of the row before from
        // deciding which calls are made.
        R = std::make_unique<GCRenderer_Z>();
        ASSERT_TRUE(R->Init(640, 480));
        R->BeginRender();
        R->SetRenderBlendOp(0);
        // Some rows end with an alpha as low as 4, so the alpha test is off to keep their pixels.
        // Alpha is part of the comparison, so it has to be the one the stages computed.
        R->DrawState(DS_DEFAULT | DS_NO_ALPHA_TEST | DS_NO_DST_ALPHA);
        R->SetActiveTexture(tex, 0);
        if (c.lightMap) {
            // Both steps are needed: the context looks at ActiveBitmap[1] to decide on the light
            // map stage, and SetTexture loads the bitmap that this stage samples.
            R->ActiveBitmap[1] = lightMap;
            R->SetTexture(lightMap, GX_CLAMP, GX_CLAMP, GX_TEXMAP1);
        }
        GXSetChanMatColor(GX_COLOR1A1, kLitMaterial);
        GXSetChanAmbColor(GX_COLOR1A1, GXColor{255, 255, 255, 255});
        // A zeroed light adds nothing, so white ambient times the material colour leaves exactly
        // kLitMaterial as the lit colour.
        GXLightObj dark{};
        GXLoadLightObjImm(&dark, GX_LIGHT0);
        GXSetTevColor(GX_TEVREG0, kAdded);
        GXSetTevColor(GX_TEVREG1, kReg1);
        R->SetRenderContext(c.context);
        EXPECT_EQ(Str(Triangle(kVertex)), Str(Q(c.expected))) << "context 0x" << std::hex << c.context;
    }
}

TEST_F(GCRenderer_ZTest, CustomContextLeavesTheCallersEnvironment) {
    R->SetRenderBlendOp(0);
    R->DrawState(DS_DEFAULT | DS_NO_ALPHA_TEST | DS_NO_DST_ALPHA);
    R->SetActiveTexture(FlatBitmap(kTexel), 0);
    const std::vector<std::string> calls = Calls([&] { R->SetRenderContext(RC_CUSTOM); });
    // The custom context touches nothing but the generator count, so the stages set up by the
    // caller below stay in force.
    EXPECT_EQ(calls, std::vector<std::string>{"GXSetNumTexGens(4)"});
    // The caller's own set-up: the texture alone.
    GXSetNumChans(1);
    gxtest::TextureAloneStage();
    EXPECT_EQ(Str(Triangle(kVertex)), Str(Q(kTexel)));
}

TEST_F(GCRenderer_ZTest, RepeatedContextIssuesNoCallUntilALightMapIsSet) {
    R->SetRenderContext(RC_PATCH);
    EXPECT_TRUE(Calls([&] { R->SetRenderContext(RC_PATCH); }).empty());
    // The low bits of the key hold the light mask; bit 0 is set even with no omni light chosen.
    EXPECT_EQ(R->GetRenderContextKey(), RC_PATCH | 1);

    Bitmap_Z* lightMap = FlatBitmap(kLightMap);
    // The context argument stays the same, but the light map changes the key, and the changed key
    // is what forces a new set-up.
    R->ActiveBitmap[1] = lightMap;
    const std::vector<std::string> calls = Calls([&] { R->SetRenderContext(RC_PATCH); });
    EXPECT_EQ(R->GetRenderContextKey(), RC_PATCH | 1 | RC_KEY_LIGHTMAP);
    auto has = [&](const std::string& line) { return std::find(calls.begin(), calls.end(), line) != calls.end(); };
    EXPECT_TRUE(has("GXSetNumTevStages(4)"));  // L, V, T and the light map's M
    // Stage 3 samples texture map 1 through texture coordinate 1 and takes no vertex colour.
    EXPECT_TRUE(has("GXSetTevOrder(3, 1, 1, 255)"));
    EXPECT_TRUE(has("GXSetNumTexGens(2)"));
    EXPECT_TRUE(has("GXSetTexCoordGen2(1, 0, 5, 60, 0, 125)"));
}

TEST_F(GCRenderer_ZTest, ContextKeyFollowsOmnisVariantAndFrame) {
    R->SetRenderContext(RC_MESH);
    R->OmniMask = GX_LIGHT1 | GX_LIGHT2;
    const std::vector<std::string> calls = Calls([&] { R->SetRenderContext(RC_MESH); });
    // The omni lights give 0x2 | 0x4 and bit 0 is added, making 0x7; the same mask reaches the
    // channel control call below.
    EXPECT_EQ(R->GetRenderContextKey(), RC_MESH | 0x7);
    EXPECT_NE(std::find(calls.begin(), calls.end(), "GXSetChanCtrl(5, 1, 0, 0, 0x7, 2, 1)"), calls.end());

    // A non-zero variant sets one more key bit, so the context is set up once more and then stays
    // quiet on the repeat.
    R->MaterialVariant = 0x3;
    EXPECT_FALSE(Calls([&] { R->SetRenderContext(RC_MESH); }).empty());
    EXPECT_EQ(R->GetRenderContextKey(), RC_MESH | 0x7 | RC_KEY_VARIANT);
    EXPECT_TRUE(Calls([&] { R->SetRenderContext(RC_MESH); }).empty());
    R->BeginRender();  // a new frame sets every context up again
    EXPECT_FALSE(Calls([&] { R->SetRenderContext(RC_MESH); }).empty());
}

TEST_F(GCRenderer_ZTest, UnknownContextSetsNoGenerator) {
    R->SetRenderContext(RC_2D);
    // Starting from a valid context shows that an unknown value issues only the call that drops
    // the generator count to zero.
    EXPECT_EQ(Calls([&] { R->SetRenderContext(0x3000); }), std::vector<std::string>{"GXSetNumTexGens(0)"});
}
