// The level tool's character libraries and kept names: a node whose name ends with "#named" keeps
// its own name (the level flow finds "Plot1" and "Start_Base" so); --character NAME writes the scene
// under a node NAME carrying the scene's one mesh, listed by the game-object library
// "DB:>GAMEOBJ>NAME.VGAMEOBJ", never collided, and no world; a character of two meshes is refused.
#include <gtest/gtest.h>

#include "Engine/Scene/GameObj_Z.h"
#include "Tests/Tools/MakeLevelFixture.h"

namespace {
using namespace leveltest;

TEST(MakeLevelCharacter, ANamedNodeKeepsItsOwnName) {
    Gltf g;
    g.Meshes = {{FloorQuad(4, 0)}};
    g.Materials = {"{\"name\":\"Ground\",\"pbrMetallicRoughness\":{\"baseColorFactor\":[0.5,0.5,0.5,1]}}"};
    g.Nodes = {"{\"name\":\"Floor\",\"mesh\":0}", "{\"name\":\"Plot1#named\",\"translation\":[1,0,-2]}",
               "{\"name\":\"Mark\",\"translation\":[0,0,0]}"};
    g.Roots = {0, 1, 2};
    SceneDir d;
    const Built b = BuildLevel(OptionsFor(d.Write("scene.gltf", g.Text())));
    ASSERT_TRUE(b.Ok) << b.Error;
    LoadedLevel level(b.Bytes);
    ASSERT_TRUE(level.Opened);
    const Node_Z* plot = level.Get<Node_Z>("Plot1");
    ASSERT_NE(plot, nullptr);
    EXPECT_NEAR(plot->GetTranslation().x, 1.0f, 1e-6f);
    EXPECT_NEAR(plot->GetTranslation().z, 2.0f, 1e-6f);  // glTF's -z is the engine's +z
    EXPECT_EQ(level.Get<Node_Z>("TST_Plot1"), nullptr);
    EXPECT_NE(level.Get<Node_Z>("TST_Mark"), nullptr);  // the others keep the prefix
    EXPECT_NE(level.Get<World_Z>("TST_WORLD"), nullptr);
}

TEST(MakeLevelCharacter, ACharacterIsItsMeshOnANamedNodeListedByItsLibrary) {
    Gltf g;
    g.Meshes = {{FloorQuad(0.1f, 0)}};
    g.Materials = {"{\"name\":\"Fur\",\"pbrMetallicRoughness\":{\"baseColorFactor\":[0.9,0.1,0.7,1]}}"};
    g.Nodes = {"{\"name\":\"Body\",\"mesh\":0}"};
    g.Roots = {0};
    SceneDir d;
    level::Options o = OptionsFor(d.Write("hero.gltf", g.Text()));
    o.Character = "HERO";
    o.DefaultLight = false;
    const Built b = BuildLevel(o);
    ASSERT_TRUE(b.Ok) << b.Error;
    EXPECT_EQ(b.Build.ObjectLibrary, "DB:>GAMEOBJ>HERO.VGAMEOBJ");
    EXPECT_TRUE(b.Build.World.empty());
    LoadedLevel level(b.Bytes);
    ASSERT_TRUE(level.Opened);
    const GameObj_Z* lib = level.Get<GameObj_Z>("DB:>GAMEOBJ>HERO.VGAMEOBJ");
    ASSERT_NE(lib, nullptr);
    const Node_Z* hero = lib->GetObjectByName(Name_Z("HERO"), 0);
    ASSERT_NE(hero, nullptr);
    const Node_Z* body = level.Get<Node_Z>("TST_Body");
    ASSERT_NE(body, nullptr);
    ASSERT_NE(hero->GetObject(), nullptr);
    EXPECT_EQ(hero->GetObject(), body->GetObject());  // the node the game clones carries the mesh
    EXPECT_EQ(hero->GetFlag() & NODE_COLLIDES, 0u);    // drawn, never collided
    EXPECT_NE(hero->GetFlag() & NODE_NO_COLLISION_GRID, 0u);
    EXPECT_EQ(level.Get<World_Z>("TST_WORLD"), nullptr);
}

TEST(MakeLevelCharacter, ACharacterOfTwoMeshesIsRefused) {
    Gltf g;
    g.Meshes = {{FloorQuad(0.1f, 0)}, {FloorQuad(0.2f, 0)}};
    g.Materials = {"{\"name\":\"Fur\",\"pbrMetallicRoughness\":{\"baseColorFactor\":[0.9,0.1,0.7,1]}}"};
    g.Nodes = {"{\"name\":\"Body\",\"mesh\":0}", "{\"name\":\"Head\",\"mesh\":1}"};
    g.Roots = {0, 1};
    SceneDir d;
    level::Options o = OptionsFor(d.Write("two.gltf", g.Text()));
    o.Character = "HERO";
    const Built b = BuildLevel(o);
    EXPECT_FALSE(b.Ok);
    EXPECT_NE(b.Error.find("a character is one mesh on one node"), std::string::npos) << b.Error;
}

}  // namespace
