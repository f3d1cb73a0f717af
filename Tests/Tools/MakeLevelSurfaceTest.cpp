// The level tool's surface suffixes: a material named "NAME#surfaceK#groundG" gives its faces the
// collision flags the creatures read (the surface kind in bits 22-25, the ground material in bits
// 18-21, over the plain ground's 7; deep water, kind 3, is also a liquid face, flag 0x8, which the
// characters' ground rays and body spheres pass through and their depth probe finds); a number
// outside 1..15 or an unknown word is refused.
#include <gtest/gtest.h>

#include "Engine/Scene/Material_Z.h"
#include "Engine/Scene/Mesh_Z.h"
#include "Engine/Scene/ObjectCollision_Z.h"
#include "Tests/Tools/MakeLevelFixture.h"

namespace {
using namespace leveltest;

Built BuildWithMaterial(SceneDir& d, const std::string& name) {
    Gltf g;
    g.Meshes = {{FloorQuad(4, 0)}};
    g.Materials = {"{\"name\":\"" + name + "\",\"pbrMetallicRoughness\":{\"baseColorFactor\":[0.5,0.5,0.5,1]}}"};
    g.Nodes = {"{\"name\":\"Floor\",\"mesh\":0}"};
    g.Roots = {0};
    return BuildLevel(OptionsFor(d.Write("scene.gltf", g.Text())));
}

TEST(MakeLevelSurface, SuffixesGiveTheFacesTheirSurfaceKindAndGroundMaterial) {
    const struct {
        const char* name;
        const char* material;
        uint32_t flags;
    } cases[] = {
        {"Plain", "TST_MAT_Plain", 7u},
        {"Slide#surface1", "TST_MAT_Slide", 7u | (1u << 22)},
        {"Pool#surface3#ground1", "TST_MAT_Pool", 7u | 0x8u | 0xC40000u},
        {"Deep#surface3", "TST_MAT_Deep", 7u | 0x8u | (3u << 22)},
        {"Ford#ground1", "TST_MAT_Ford", 7u | (1u << 18)},
        {"Wall#ground10#surface4", "TST_MAT_Wall", 7u | (10u << 18) | (4u << 22)},
        {"Ice#surface15", "TST_MAT_Ice", 7u | (15u << 22)},
        {"Lawn#procedural1", "TST_MAT_Lawn", 7u | 0x04000000u},
        {"Moss#ground2#procedural3", "TST_MAT_Moss", 7u | (2u << 18) | 0x0C000000u},
        {"Mud#prints1", "TST_MAT_Mud", 7u | 0x10000000u},
        {"Shallows#ground1#prints2", "TST_MAT_Shallows", 7u | (1u << 18) | 0x20000000u},
    };
    for (const auto& c : cases) {
        SceneDir d;
        const Built b = BuildWithMaterial(d, c.name);
        ASSERT_TRUE(b.Ok) << c.name << ": " << b.Error;
        LoadedLevel level(b.Bytes);
        ASSERT_TRUE(level.Opened) << c.name;
        Material_Z* m = level.Get<Material_Z>(c.material);
        ASSERT_NE(m, nullptr) << c.name;
        EXPECT_EQ(*m->GetCollisionFlag(), c.flags) << c.name;
    }
}

// "#aimed": the mesh drawn with it carries one collision box round it (flag 0x8, what the aiming
// rays ask of mesh primitives), its centre and half extents the mesh's bounds; a plain one none.
TEST(MakeLevelSurface, AnAimedMaterialGivesItsMeshACollisionBoxRoundIt) {
    for (const bool aimed : {true, false}) {
        SceneDir d;
        const Built b = BuildWithMaterial(d, aimed ? "Target#aimed" : "Target");
        ASSERT_TRUE(b.Ok) << b.Error;
        LoadedLevel level(b.Bytes);
        ASSERT_TRUE(level.Opened);
        Mesh_Z* mesh = level.Get<Mesh_Z>("TST_MESH_M0");
        ASSERT_NE(mesh, nullptr);
        if (!aimed) {
            EXPECT_EQ(mesh->GetColBoxes().GetSize(), 0);
            continue;
        }
        ASSERT_EQ(mesh->GetColBoxes().GetSize(), 1);
        const BoxCol_Z& box = mesh->GetColBoxes()[0];
        EXPECT_EQ(box.Flag, 0x8u);
        EXPECT_NEAR(box.Box.GetCenter().x, 0.0f, 1e-4f);
        EXPECT_NEAR(box.Box.GetCenter().y, 0.0f, 1e-4f);
        EXPECT_NEAR(box.Box.Extents.x, 4.0f, 1e-3f);
        EXPECT_NEAR(box.Box.Extents.z, 4.0f, 1e-3f);
        EXPECT_NEAR(box.Box.Extents.y, 0.005f, 1e-4f) << "a flat mesh's box keeps a little depth";
        EXPECT_TRUE(ColFlagPasses(box.Flag, (u64(COL_KIND_MESH_ANY) << 32) | 0x8u, 0));
    }
}

TEST(MakeLevelSurface, BadSuffixesAreRefusedWithTheKnownOnes) {
    const struct {
        const char* name;
        const char* message;
    } cases[] = {
        {"Slide#surface0", "'#surface0' needs a number from 1 to 15"},
        {"Slide#surface16", "'#surface16' needs a number from 1 to 15"},
        {"Slide#surface", "'#surface' needs a number from 1 to 15"},
        {"Slide#ground1x", "'#ground1x' needs a number from 1 to 15"},
        {"Slide#ground-1", "'#ground-1' needs a number from 1 to 15"},
        {"Lawn#procedural4", "'#procedural4' needs a number from 1 to 3"},
        {"Lawn#procedural0", "'#procedural0' needs a number from 1 to 3"},
        {"Mud#prints4", "'#prints4' needs a number from 1 to 3"},
        {"Slide#slippery", "unknown suffix '#slippery' (known: #shadow, #named, #aimed, #surfaceN, #groundN, #proceduralN, #printsN)"},
    };
    for (const auto& c : cases) {
        SceneDir d;
        const Built b = BuildWithMaterial(d, c.name);
        EXPECT_FALSE(b.Ok) << c.name;
        EXPECT_NE(b.Error.find(c.message), std::string::npos) << c.name << ": " << b.Error;
    }
}

}  // namespace
