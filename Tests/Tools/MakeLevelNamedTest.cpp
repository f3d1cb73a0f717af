// The level tool's named materials: a material whose name ends with "#named" gets a material
// animation under its own name (the game's bloom set-up finds "BLOOM" so), its alpha kept when
// it blends; a plain material gets none.
#include <gtest/gtest.h>

#include "Engine/Scene/MaterialAnim_Z.h"
#include "Tests/Tools/MakeLevelFixture.h"

namespace {
using namespace leveltest;

TEST(MakeLevelNamed, ANamedMaterialIsFoundByItsNameWithItsAlpha) {
    Gltf g;
    g.Meshes = {{FloorQuad(4, 0)}, {FloorQuad(0.01f, 1)}};
    g.Materials = {"{\"name\":\"Ground\",\"pbrMetallicRoughness\":{\"baseColorFactor\":[0.5,0.5,0.5,1]}}",
                   "{\"name\":\"BLOOM#named\",\"pbrMetallicRoughness\":{\"baseColorFactor\":[0.35,0.35,0.35,0]},\"alphaMode\":\"BLEND\"}"};
    g.Nodes = {"{\"name\":\"Floor\",\"mesh\":0}", "{\"name\":\"Holder\",\"mesh\":1,\"translation\":[0,-1,0]}"};
    g.Roots = {0, 1};
    SceneDir d;
    const Built b = BuildLevel(OptionsFor(d.Write("scene.gltf", g.Text())));
    ASSERT_TRUE(b.Ok) << b.Error;
    LoadedLevel level(b.Bytes);
    ASSERT_TRUE(level.Opened);
    MaterialAnim_Z* bloom = level.Get<MaterialAnim_Z>("BLOOM");
    ASSERT_NE(bloom, nullptr);
    const Material_Z* m = *bloom->GetMaterial();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m, level.Get<Material_Z>("TST_MAT_BLOOM"));
    EXPECT_EQ(m->Diffuse.a, 0.0f);
    EXPECT_NEAR(m->Diffuse.r, 0.175f, 1e-6f);  // stored at half
    EXPECT_EQ(level.Get<MaterialAnim_Z>("Ground"), nullptr);
}

// The engine knows a resource by its name alone: a named material and an object class of the same
// name (any case) would load as one, the second dropped, so the level is refused, naming it.
TEST(MakeLevelNamed, AMaterialNamedLikeAnObjectClassIsRefused) {
    Gltf g;
    g.Meshes = {{FloorQuad(4, 0)}, {FloorQuad(0.01f, 1)}};
    g.Materials = {"{\"name\":\"Ground\",\"pbrMetallicRoughness\":{\"baseColorFactor\":[0.5,0.5,0.5,1]}}",
                   "{\"name\":\"rope#named\",\"pbrMetallicRoughness\":{\"baseColorFactor\":[0.35,0.35,0.35,1]}}"};
    g.Nodes = {"{\"name\":\"Floor\",\"mesh\":0}", "{\"name\":\"Holder\",\"mesh\":1,\"translation\":[0,-1,0]}",
               R"({"name":"ROPE1#named","translation":[0,3,0],"extras":{"class":"ROPE","says":"EQUILIBRE"}})"};
    g.Roots = {0, 1, 2};
    SceneDir d;
    const Built b = BuildLevel(OptionsFor(d.Write("scene.gltf", g.Text())));
    ASSERT_FALSE(b.Ok);
    EXPECT_NE(b.Error.find("would have the name"), std::string::npos) << b.Error;
    EXPECT_NE(b.Error.find("ROPE"), std::string::npos) << b.Error;
}

}  // namespace
