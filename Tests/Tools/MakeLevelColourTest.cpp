// The level tool's colours as the console draws them: a scene's base colours, textures and emitted
// colours built into a level, loaded back, and drawn by the console mesh through the renderer's lit
// context into the graphics stand-in. Under a white light (ambient plus directional light adding
// to one) every surface must show the colour the designer gave it, within the frame buffer's six
// bits a channel.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "Engine/Render/DrawInfo_Z.h"
#include "Engine/Render/TextureManager_Z.h"
#include "Engine/Scene/LightData_Z.h"
#include "Engine/Scene/SystemDatas_Z.h"
#include "Engine/Wii/GCRenderer_Z.h"
#include "Platform/GX/GXHost.h"
#include "Tests/Tools/MakeLevelFixture.h"

namespace {

using namespace leveltest;

// A 2 x 2 metre quad in the scene's x-y plane facing the scene's +z (the engine's -z: towards a
// viewer in front of it), over [0, 2] x [0, 2].
Gltf::Prim FacingQuad(int material) {
    Gltf::Prim p;
    p.Pos = {0, 0, 0, 2, 0, 0, 2, 2, 0, 0, 2, 0};
    p.Nrm = {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1};
    p.UV = {0, 1, 1, 1, 1, 0, 0, 0};
    p.Idx = {0, 1, 2, 0, 2, 3};
    p.Material = material;
    return p;
}

struct ColourCase {
    const char* what;
    const char* material;     // the glTF material's JSON text
    float want[3];            // the colour the designer expects to see, 0..1
};

TEST(MakeLevel, ADesignersColoursAreDrawnAsGivenUnderAWhiteLight) {
    const uint8_t texel[3] = {200, 120, 60};
    const float t[3] = {texel[0] / 255.0f, texel[1] / 255.0f, texel[2] / 255.0f};
    const ColourCase cases[] = {
        {"plain base colour", "{\"name\":\"Plain\",\"doubleSided\":true,\"pbrMetallicRoughness\":{\"baseColorFactor\":[0.8,0.4,0.2,1]}}",
         {0.8f, 0.4f, 0.2f}},
        {"texture on white", "{\"name\":\"Tex\",\"doubleSided\":true,\"pbrMetallicRoughness\":{\"baseColorTexture\":{\"index\":0}}}",
         {t[0], t[1], t[2]}},
        {"texture times a grey base",
         "{\"name\":\"Grey\",\"doubleSided\":true,\"pbrMetallicRoughness\":{\"baseColorFactor\":[0.5,0.5,0.5,1],\"baseColorTexture\":{\"index\":0}}}",
         {0.5f * t[0], 0.5f * t[1], 0.5f * t[2]}},
        {"a dark texture", "{\"name\":\"Dark\",\"doubleSided\":true,\"pbrMetallicRoughness\":{\"baseColorTexture\":{\"index\":1}}}",
         {51 / 255.0f, 56 / 255.0f, 71 / 255.0f}},
        {"emitted colour on black",
         "{\"name\":\"Glow\",\"doubleSided\":true,\"emissiveFactor\":[0.2,0.4,0.6],\"pbrMetallicRoughness\":{\"baseColorFactor\":[0,0,0,1]}}",
         {0.2f, 0.4f, 0.6f}},
    };
    const size_t n = std::size(cases);

    TempDir dir;
    WriteFile(dir.Path() + "/flat.tga", Tga(8, 8, 3, [&](int, int) { return std::array<uint8_t, 4>{texel[0], texel[1], texel[2], 255}; }));
    Gltf g;
    for (size_t i = 0; i < n; ++i) {
        g.Meshes.push_back({FacingQuad(int(i))});
        g.Materials.push_back(cases[i].material);
        g.Nodes.push_back("{\"name\":\"Q" + std::to_string(i) + "\",\"mesh\":" + std::to_string(i) + "}");
        g.Roots.push_back(int(i));
    }
    WriteFile(dir.Path() + "/dark.tga", Tga(8, 8, 3, [](int, int) { return std::array<uint8_t, 4>{51, 56, 71, 255}; }));
    g.Images = {"{\"uri\":\"flat.tga\"}", "{\"uri\":\"dark.tga\"}"};
    g.Textures = {"{\"source\":0}", "{\"source\":1}"};
    // White light: an ambient of 0.25 and a sun of 0.75 along the scene's -z, which the surfaces face.
    g.Lights = {"{\"type\":\"directional\",\"color\":[0.75,0.75,0.75],\"intensity\":1}"};
    g.Nodes.push_back("{\"name\":\"Sun\",\"extensions\":{\"KHR_lights_punctual\":{\"light\":0}},\"extras\":{\"ambient\":[0.25,0.25,0.25]}}");
    g.Roots.push_back(int(n));
    WriteFile(dir.Path() + "/colours.gltf", g.Text());

    level::Options o;
    o.Input = dir.Path() + "/colours.gltf";
    o.Output = o.Input + ".DRV";
    o.Prefix = "COL";
    o.Formats["flat.tga"] = level::TexFormat::RGBA8;  // the texel exactly, not a block-compressed one
    o.Formats["dark.tga"] = level::TexFormat::RGBA8;
    const Built b = BuildLevel(o);
    ASSERT_TRUE(b.Ok) << b.Error;
    LoadedLevel level(b.Bytes);
    ASSERT_TRUE(level.Opened);
    Node_Z* root = level.Get<Node_Z>("COL_ROOT");
    ASSERT_NE(root, nullptr);
    root->Changed(NODE_MOVED);
    root->Update();
    LightData_Z* sun = dynamic_cast<LightData_Z*>(level.Get<Node_Z>("COL_Sun")->GetObjectDatas());
    ASSERT_NE(sun, nullptr);
    // The sun shines along the engine's +z: its direction points back to where the light is.
    ASSERT_NEAR(sun->GetDir().z, -1.0f, 1e-5f);

    // The console renderer on the graphics stand-in, screen pixels through its orthographic matrix.
    gData.SystemDatas = new SystemDatas_Z;
    gData.TextureMgr = new TextureManager_Z;
    auto r = std::make_unique<GCRenderer_Z>();
    ASSERT_TRUE(r->Init(640, 480));
    r->BeginRender();
    gData.MainRdr = r.get();
    GXSetProjection(r->Ortho, GX_ORTHOGRAPHIC);
    // The camera at the origin looking along +z, as a viewport sets it (the processor's z negated
    // for the lights as for the geometry).
    Mat4x4 id;
    id.SetIdentity();
    r->SetWorldToCam(id);
    DrawInfo_Z di;
    di.Light = sun;
    for (size_t i = 0; i < n; ++i) {
        SCOPED_TRACE(cases[i].what);
        MeshGC_Z* mesh = dynamic_cast<MeshGC_Z*>(level.Get<Node_Z>("COL_Q" + std::to_string(i))->GetObject());
        ASSERT_NE(mesh, nullptr);
        // Metres to 8 pixels, the quad at x = 40 i + 8 .. 24, y = 8 .. 24.
        di.ModelView.SetIdentity();
        di.ModelView.m[0][0] = di.ModelView.m[1][1] = 8.0f;
        di.ModelView.m[3][0] = 40.0f * float(i) + 8.0f, di.ModelView.m[3][1] = 8.0f, di.ModelView.m[3][2] = 0.5f;
        r->DrawState(DS_DEFAULT_NO_CULL);
        mesh->Draw(di, nullptr);
        const GXColor got = GXHostPeekColor(u32(40 * i + 16), 16);
        const uint8_t c[3] = {got.r, got.g, got.b};
        for (int k = 0; k < 3; ++k)
            EXPECT_LE(std::abs(int(c[k]) - int(std::lround(255.0f * cases[i].want[k]))), 6)
                << "channel " << k << ": " << int(c[k]) << " for " << 255.0f * cases[i].want[k];
    }
    gData.MainRdr = nullptr;
    r.reset();
    delete gData.TextureMgr;
    gData.TextureMgr = nullptr;
    delete gData.SystemDatas;
    gData.SystemDatas = nullptr;
}

}  // namespace
