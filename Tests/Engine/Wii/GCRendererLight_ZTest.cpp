// The console lighting of one draw: directional light, ambient, light map, omni lights and fog.
#include <algorithm>
#include <cmath>
#include <memory>

#include "Engine/Render/DrawInfo_Z.h"
#include "Engine/Scene/Camera_Z.h"
#include "Engine/Scene/HFogData_Z.h"
#include "Engine/Scene/LightData_Z.h"
#include "Engine/Scene/Mat4x4Buffer_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Engine/Scene/Omni_Z.h"
#include "Tests/Engine/Wii/GCRendererTestFixture.h"
#include "Tests/Support/AssertCapture.h"

namespace {

class GCRendererLight_Z : public GCRenderer_ZTest {
protected:
    void SetUp() override {
        GCRenderer_ZTest::SetUp();
        gData.MatrixBuffer = new Mat4x4Buffer_Z;
        gData.ClassMgr->RegisterClass("Node_Z", nullptr, &Node_Z::NewObject);
        node = Node_ZHdl(gData.ClassMgr->NewObject("Node_Z"));
        ASSERT_NE(node, nullptr);
        di.CurNode = node;
        di.Light = &light;
        light.LightFlags = 0;
    }
    void TearDown() override {
        omnis.clear();
        if (node) gData.ClassMgr->DeleteHandle(node->GetHandle());
        GCRenderer_ZTest::TearDown();
        delete gData.MatrixBuffer;
        gData.MatrixBuffer = nullptr;
    }

    // Places the drawn node in the world.
    void Place(const Vec3f& p, f32 scale) {
        node->SetFromWorldTransScale(p, scale);
        node->Update();
    }
    // Appends an omni light to the draw's selection: world position, start and end, lit colour.
    Omni_Z& AddOmni(const Vec3f& pos, f32 start, f32 end, const Vec3f& colour) {
        omnis.push_back(std::make_unique<Omni_Z>());
        Omni_Z& o = *omnis.back();
        o.SetStart(start);
        o.SetEnd(end);
        o.SetColor(colour);
        o.Changed();
        const s32 i = di.NbSelOmnis++;
        frusts[i] = OmniFrust_Z{};
        frusts[i].Pos = Vec4f(pos.x, pos.y, pos.z, 1.0f);
        frusts[i].Axis = Vec4f(0.0f, 0.0f, -1.0f, 0.0f);
        frusts[i].Node = node;
        frusts[i].Omni = &o;
        records[i] = OmniStruct_Z{};
        records[i].Frust = &frusts[i];
        di.SelOmnis[i] = &records[i];
        return o;
    }
    // The attenuation a light object gives at distance d along its direction (cos = 1).
    static f32 Attenuation(const GXLightObj& l, f32 d) {
        return std::max(0.0f, l.a[0] + l.a[1] + l.a[2]) / (l.k[0] + l.k[1] * d + l.k[2] * d * d);
    }
    // A material of diffuse colour d on a white texture, adding nothing, for the lit contexts.
    Material_Z* LitMaterial(f32 d) {
        Material_Z* m = NewMaterial();
        m->Bitmaps[0] = FlatBitmap(GXColor{255, 255, 255, 255})->GetHandle();
        m->Diffuse = Color(d, d, d, 1.0f);
        m->SetEmissive(Vec3f(0.0f, 0.0f, 0.0f));
        return m;
    }
    // Lights the draw, applies m on the lit channel and draws the fixture's triangle (normal +z,
    // eye-space z -0.5) in the mesh context; answers pixel (1, 1).
    GXColor LitTriangle(Material_Z* m) {
        R->SetLights(di, Color(1.0f, 1.0f, 1.0f, 1.0f));
        R->SetMaterial(m, GX_COLOR1A1);
        R->DrawState(DS_DEFAULT | DS_NO_ALPHA_TEST | DS_NO_DST_ALPHA);
        R->SetRenderContext(RC_MESH);
        return Triangle(GXColor{255, 255, 255, 255});
    }

    Node_Z* node = nullptr;
    LightData_Z light;
    DrawInfo_Z di;
    OmniFrust_Z frusts[8];
    OmniStruct_Z records[8];
    std::vector<std::unique_ptr<Omni_Z>> omnis;
};

bool Near(u8 got, int want, int tolerance) { return std::abs(int(got) - want) <= tolerance; }

std::vector<std::string> Only(const std::vector<std::string>& calls, const std::string& prefix) {
    std::vector<std::string> out;
    for (const std::string& c : calls)
        if (c.rfind(prefix, 0) == 0) out.push_back(c);
    return out;
}

TEST_F(GCRendererLight_Z, FiveOmnisLoadTheFirstThree) {
    for (int i = 0; i < 5; ++i) AddOmni(Vec3f(f32(i), 0.0f, 5.0f), 1.0f, 4.0f, Vec3f(0.1f * f32(i + 1), 0.0f, 0.0f));
    const std::vector<std::string> calls = Only(Calls([&] { R->SetOmnis(di); }), "GXLoadLightObjImm");
    EXPECT_EQ(calls, (std::vector<std::string>{"GXLoadLightObjImm(0x2)", "GXLoadLightObjImm(0x4)", "GXLoadLightObjImm(0x8)"}));
    EXPECT_EQ(R->OmniMask, 0x0Eu);
    EXPECT_EQ(R->OmniCount, 3u);
    // In selection order: the third light is the third omni (x = 2, red 0.3).
    EXPECT_EQ(R->OmniLights[2].pos[0], 2.0f);
    EXPECT_EQ(R->OmniLights[2].color.r, ColorByte(0.3f));
    // The mask re-keys the lit contexts; NoOmnis clears it.
    R->NoOmnis();
    EXPECT_EQ(R->OmniMask, 0u);
    EXPECT_EQ(R->OmniCount, 0u);
}

TEST_F(GCRendererLight_Z, LightMapTakesTheLightingUnlessTheLightKeepsIt) {
    light.SetAmbiant(Vec3f(0.2f, 0.4f, 0.6f));
    light.SetColor(Vec3f(1.0f, 0.5f, 0.0f));
    Bitmap_Z* map = FlatBitmap(GXColor{200, 200, 200, 255});
    node->SetLightMap(map->GetHandle());
    const std::vector<std::string> calls = Calls([&] { R->SetLight(di, Color(1.0f, 1.0f, 1.0f, 1.0f)); });
    EXPECT_NE(std::find(calls.begin(), calls.end(), "GXSetChanAmbColor(5, 128, 128, 128, 255)"), calls.end());
    EXPECT_EQ(Str(R->DirLight.color), "0,0,0,255");
    EXPECT_EQ(Str(GXColor{R->Ambient[0], R->Ambient[1], R->Ambient[2], R->Ambient[3]}), "128,128,128,255");
    // The light map is the renderer's second active bitmap, on texture map 1 (clamped).
    EXPECT_EQ(R->ActiveBitmap[1], map);
    EXPECT_NE(std::find(calls.begin(), calls.end(), "GXLoadTexObj(1, 4x4 fmt 6)"), calls.end());
    ASSERT_GE(map->TexId, 0);
    EXPECT_EQ(gData.TextureMgr->GetRecord(u32(map->TexId))->Obj.wrapS, GX_CLAMP);

    // The keeping flag: the light's own colours stay next to the light map.
    light.LightFlags = LIGHT_KEEP_WITH_LIGHTMAP;
    R->SetLight(di, Color(1.0f, 1.0f, 1.0f, 1.0f));
    EXPECT_EQ(Str(GXColor{R->Ambient[0], R->Ambient[1], R->Ambient[2], R->Ambient[3]}), "51,102,153,255");
    EXPECT_EQ(Str(R->DirLight.color), "255,127,0,255");

    // A deleted light map is looked up again through its handle: none. (The renderer takes its
    // texture slot back.)
    gData.MainRdr = R.get();
    gData.ClassMgr->DeleteHandle(map->GetHandle());
    R->SetLight(di, Color(1.0f, 1.0f, 1.0f, 1.0f));
    EXPECT_EQ(R->ActiveBitmap[1], nullptr);
}

TEST_F(GCRendererLight_Z, DirectionalLightSitsAThousandUnitsAwayWithoutAttenuation) {
    Place(Vec3f(1.0f, 2.0f, 3.0f), 1.0f);
    light.SetDir(Vec3f(0.0f, 1.0f, 0.0f));
    // The camera: world z becomes -z (the processor's eye space), translated by (0, 0, -10).
    Mat4x4 view;
    view.SetIdentity();
    view.m[3][2] = 10.0f;
    R->SetWorldToCam(view);
    R->SetLight(di, Color(0.5f, 0.25f, 1.0f, 1.0f));
    EXPECT_EQ(R->DirLight.pos[0], 1.0f);
    EXPECT_EQ(R->DirLight.pos[1], 1002.0f);
    EXPECT_EQ(R->DirLight.pos[2], -13.0f);
    EXPECT_EQ(R->DirLight.dir[1], 1.0f);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(R->DirLight.a[i], i == 0 ? 1.0f : 0.0f);
        EXPECT_EQ(R->DirLight.k[i], i == 0 ? 1.0f : 0.0f);
    }
    EXPECT_EQ(R->LightColorFactor[0], 0.5f);
    EXPECT_EQ(R->LightColorFactor[1], 0.25f);
    EXPECT_EQ(R->LightColorFactor[2], 1.0f);
}

TEST_F(GCRendererLight_Z, DrawAlphaBelowOneAnswersTranslucent) {
    const struct {
        f32 alpha;
        bool translucent;
    } cases[] = {{0.5f, true}, {0.99f, true}, {1.0f, false}};
    for (const auto& c : cases) {
        di.Alpha = c.alpha;
        EXPECT_EQ(R->SetLight(di, Color(1.0f, 1.0f, 1.0f, 1.0f)), c.translucent) << c.alpha;
        EXPECT_EQ(R->LightColorFactor[3], c.alpha);
    }
}

TEST_F(GCRendererLight_Z, ColoursAreClampedAndSpecialVisionReplacesThem) {
    light.SetAmbiant(Vec3f(-0.5f, 2.0f, 0.5f));  // (SetAmbiant may leave it out of range)
    light.SetColor(Vec3f(1.5f, -1.0f, 0.25f));
    R->SetLight(di, Color(1.0f, 1.0f, 1.0f, 1.0f));
    EXPECT_EQ(Str(GXColor{R->Ambient[0], R->Ambient[1], R->Ambient[2], R->Ambient[3]}), "0,255,127,255");
    EXPECT_EQ(Str(R->DirLight.color), "255,0,63,255");

    // Special vision: a marked node gets the third and fourth special-vision colours...
    R->EnableEffectFlag(RENDERER_SPECIAL_VISION2);
    node->EnableFlag(NODE_SPECIAL_VISION);
    R->SetLight(di, Color(1.0f, 1.0f, 1.0f, 1.0f));
    EXPECT_EQ(Str(GXColor{R->Ambient[0], R->Ambient[1], R->Ambient[2], R->Ambient[3]}), "255,255,0,255");
    EXPECT_EQ(Str(R->DirLight.color), "255,255,0,255");
    // ... unless the draw keeps its light data.
    di.Flags = DI_NO_SPECIAL_VISION;
    R->SetLight(di, Color(1.0f, 1.0f, 1.0f, 1.0f));
    EXPECT_EQ(Str(GXColor{R->Ambient[0], R->Ambient[1], R->Ambient[2], R->Ambient[3]}), "0,255,127,255");
}

// The scene's light factors (red, green, blue) tint every lit draw's ambient and light colours;
// (1, 1, 1) leaves them as they are, and the per-draw colour factor does not reset them.
TEST_F(GCRendererLight_Z, TheScenesLightFactorsTintAmbientAndLight) {
    light.SetAmbiant(Vec3f(0.5f, 0.5f, 0.5f));
    light.SetColor(Vec3f(1.0f, 1.0f, 1.0f));
    const struct {
        f32 r, g, b;
        const char* ambient;
        const char* diffuse;
    } cases[] = {{1.0f, 1.0f, 1.0f, "127,127,127,255", "255,255,255,255"},
                 {0.5f, 0.5f, 1.0f, "63,63,127,255", "127,127,255,255"},
                 {0.875f, 0.875f, 1.0f, "111,111,127,255", "223,223,255,255"}};
    for (const auto& c : cases) {
        R->SetLightFactor(c.r, c.g, c.b);
        R->SetLight(di, Color(1.0f, 1.0f, 1.0f, 1.0f));
        R->SetLight(di, Color(1.0f, 1.0f, 1.0f, 1.0f));
        EXPECT_EQ(Str(GXColor{R->Ambient[0], R->Ambient[1], R->Ambient[2], R->Ambient[3]}), c.ambient) << c.r;
        EXPECT_EQ(Str(R->DirLight.color), c.diffuse) << c.r;
    }
    R->SetLightFactor(1.0f, 1.0f, 1.0f);
}

TEST_F(GCRendererLight_Z, PointLightIsFullAtTheScaledStartDistance) {
    Place(Vec3f(0.0f, 0.0f, 0.0f), 2.0f);  // the omni's node: scale 2
    AddOmni(Vec3f(0.0f, 0.0f, 0.0f), 1.5f, 6.0f, Vec3f(1.0f, 0.5f, 0.25f));
    R->SetOmnis(di);
    const GXLightObj& l = R->OmniLights[0];
    EXPECT_NEAR(Attenuation(l, 3.0f), 1.0f, 1e-6f);
    // Beyond the start: r1 (1 + r1) / (d (1 + d)).
    EXPECT_NEAR(Attenuation(l, 6.0f), 3.0f * 4.0f / (6.0f * 7.0f), 1e-6f);
    EXPECT_EQ(Str(l.color), "255,127,63,255");
}

TEST_F(GCRendererLight_Z, SpotColoursConeAndDistanceAttenuation) {
    const struct {
        f32 lit;
        u8 byte;
    } cases[] = {{0.9f, 255}, {0.5f, 165}, {0.0f, 0}, {-0.5f, 0}};
    for (const auto& c : cases) {
        Omni_Z& o = AddOmni(Vec3f(0.0f, 0.0f, 0.0f), 1.0f, 5.0f, Vec3f(c.lit, c.lit, c.lit));
        o.EnableFlag(OMNI_SPOT);
        o.SetConeAngle(0.5f);
    }
    di.NbSelOmnis = 1;
    for (int i = 0; i < 4; ++i) {
        di.SelOmnis[0] = &records[i];
        R->SetOmnis(di);
        EXPECT_EQ(R->OmniLights[0].color.r, cases[i].byte) << cases[i].lit;
    }
    // A sharp cone of the omni's angle and a steep fall to 0.2 at the end distance.
    GXLightObj want{};
    GXInitLightSpot(&want, 0.5f * 180.0f / 3.14159265358979f, GX_SP_SHARP);
    GXInitLightDistAttn(&want, 5.0f, 0.2f, GX_DA_STEEP);
    for (int i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(R->OmniLights[0].a[i], want.a[i]);
        EXPECT_FLOAT_EQ(R->OmniLights[0].k[i], want.k[i]);
    }
    EXPECT_EQ(R->OmniLights[0].dir[2], -1.0f);
}

TEST_F(GCRendererLight_Z, SpotConeBeyondNinetyDegreesIsReportedOnceAndDrawnWithoutCone) {
    Omni_Z& o = AddOmni(Vec3f(0.0f, 0.0f, 0.0f), 1.0f, 5.0f, Vec3f(0.5f, 0.5f, 0.5f));
    o.EnableFlag(OMNI_SPOT);
    o.SetConeAngle(2.0f);  // about 115 degrees
    AssertCapture capture;
    R->SetOmnis(di);
    R->SetOmnis(di);
    EXPECT_EQ(capture.records.size(), 1u);
    const GXLightObj& l = R->OmniLights[0];
    EXPECT_EQ(l.a[0], 1.0f);
    EXPECT_EQ(l.a[1], 0.0f);
    EXPECT_EQ(l.a[2], 0.0f);
    EXPECT_NEAR(Attenuation(l, 5.0f), 0.2f, 1e-6f);
    EXPECT_EQ(R->OmniMask, 0x2u);
}

TEST_F(GCRendererLight_Z, FogEndFollowsTheHorizontalViewDirection) {
    HFogData_Z fog;
    fog.Mode = 1;
    fog.FogColor = Vec3f(1.0f, 0.5f, 0.0f);
    fog.WorldBox.m[3][0] = 3.0f, fog.WorldBox.m[3][1] = 50.0f, fog.WorldBox.m[3][2] = 4.0f;  // 5 away in x, z
    Camera_Z cam;
    ASSERT_TRUE(cam.SetNearClip(0.01f));  // raised to the default near
    ASSERT_TRUE(cam.SetFarClip(300.0f));
    di.Cam = &cam;
    di.HFog = di.FogOverride = &fog;
    const struct {
        Vec4f dir;
        f32 end;
    } cases[] = {
        {Vec4f(0.0f, 1.0f, 0.0f, 1.0f), 0.05f + 5.0f / 0.001f},  // straight up: the least length
        {Vec4f(0.0f, 0.0f, 1.0f, 1.0f), 0.05f + 5.0f},
        {Vec4f(0.3f, 0.8f, 0.4f, 1.0f), 0.05f + 5.0f / 0.5f},
    };
    for (const auto& c : cases) {
        R->NoFog();
        di.CamDir = c.dir;
        R->SetFog(di);
        EXPECT_FLOAT_EQ(R->GetFogStart(), 0.05f);
        EXPECT_NEAR(R->GetFogEnd(), c.end, c.end * 1e-5f);
        EXPECT_FLOAT_EQ(R->GetFogNear(), 0.05f);
        EXPECT_EQ(R->GetFogFar(), 300.0f);
        EXPECT_EQ(R->GetAppliedFog(), &fog);
    }
}

TEST_F(GCRendererLight_Z, FogRangeIsComputedOncePerViewportAndSwitchedPerDraw) {
    HFogData_Z fog, other;
    fog.Mode = other.Mode = 1;
    fog.WorldBox.m[3][2] = 10.0f;
    Camera_Z cam;
    ASSERT_TRUE(cam.SetNearClip(1.0f));
    ASSERT_TRUE(cam.SetFarClip(100.0f));
    di.Cam = &cam;
    di.HFog = di.FogOverride = &fog;
    R->NoFog();
    std::vector<std::string> calls = Only(Calls([&] {
                                              for (int i = 0; i < 10; ++i) R->SetFog(di);
                                          }),
                                          "GXSetFog");
    EXPECT_EQ(calls, std::vector<std::string>{"GXSetFog(2, 1, 11, 1, 100)"});
    // Moving the camera in the viewport changes nothing until the next viewport.
    di.CamPos = Vec4f(0.0f, 0.0f, -10.0f, 1.0f);
    di.HFog = &other;
    R->SetFog(di);
    EXPECT_EQ(R->GetFogEnd(), 11.0f);

    // Fogless draws switch it off once, and the next fogged draw on again.
    const struct {
        HFogData_Z* fog;
        u32 flags;
    } off[] = {{nullptr, 0}, {&fog, DI_NO_FOG}};
    for (const auto& c : off) {
        di.HFog = c.fog;
        di.Flags = c.flags;
        calls = Only(Calls([&] {
                         R->SetFog(di);
                         R->SetFog(di);
                     }),
                     "GXSetFog");
        EXPECT_EQ(calls, std::vector<std::string>{"GXSetFog(0, 0.5, 1, 2, 3)"});
        di.HFog = &fog;
        di.Flags = 0;
        EXPECT_EQ(Only(Calls([&] { R->SetFog(di); }), "GXSetFog"), std::vector<std::string>{"GXSetFog(2, 1, 11, 1, 100)"});
    }
    // A fog whose mode is 0 is no fog either.
    other.Mode = 0;
    di.HFog = &other;
    R->SetFog(di);
    EXPECT_EQ(R->GetAppliedFog(), nullptr);

    // The next viewport computes the range again.
    R->NoFog();
    di.HFog = &fog;
    R->SetFog(di);
    EXPECT_EQ(R->GetFogEnd(), 21.0f);
}

TEST_F(GCRendererLight_Z, LitQuadFacingTheDirectionalLight) {
    // Light along +z (towards the viewer), colour (1, 0.5, 0.25), ambient 0.25; material 0.5 on a
    // white texture, mesh context: 2 x 127 x clamp(ambient + light).
    light.SetDir(Vec3f(0.0f, 0.0f, 1.0f));
    light.SetColor(Vec3f(1.0f, 0.5f, 0.25f));
    light.SetAmbiant(Vec3f(0.25f, 0.25f, 0.25f));
    const GXColor got = LitTriangle(LitMaterial(0.5f));
    const int r = int(2 * 127 * 1.0f), g = int(2 * 127 * (63 + 127) / 255.0f), b = int(2 * 127 * (63 + 63) / 255.0f);
    EXPECT_TRUE(Near(got.r, r, 4) && Near(got.g, g, 4) && Near(got.b, b, 4))
        << Str(got) << " against " << r << "," << g << "," << b;
}

TEST_F(GCRendererLight_Z, LitQuadUnderAPointLightAtTwiceItsStartDistance) {
    // No directional light or ambient: the point light alone, 100 units in front of the vertex at
    // the corner, start 50, end 400. The triangle's far corners see it at 100.32 under a cosine of
    // 0.9968; pixel (1, 1) interpolates 0.625 of the near corner and 0.375 of the far ones.
    light.SetColor(Vec3f(0.0f, 0.0f, 0.0f));
    AddOmni(Vec3f(0.0f, 0.0f, 99.5f), 50.0f, 400.0f, Vec3f(1.0f, 1.0f, 1.0f));
    const auto attn = [](f32 d) { return 50.0f * 51.0f / (d * (1.0f + d)); };
    const f32 farD = std::sqrt(64.0f + 100.0f * 100.0f);
    const f32 lit = 0.625f * attn(100.0f) + 0.375f * attn(farD) * (100.0f / farD);
    const GXColor got = LitTriangle(LitMaterial(1.0f));
    const int want = int(2 * 255 * lit);  // about 128
    EXPECT_TRUE(Near(got.r, want, 5) && Near(got.g, want, 5) && Near(got.b, want, 5)) << Str(got) << " against " << want;
    // Without the omni lights the triangle is black.
    di.NbSelOmnis = 0;
    const GXColor dark = LitTriangle(LitMaterial(1.0f));
    EXPECT_EQ(dark.r + dark.g + dark.b, 0) << Str(dark);
}

}  // namespace
