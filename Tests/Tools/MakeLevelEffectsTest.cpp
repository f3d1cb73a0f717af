// The level tool's particle effects (--effects FILE): each effect is a node of its own name,
// listed by the level's game-object library (which the world names) or by the character's,
// carrying a particle object of one emitter and its instance data, read back through the engine's
// particle loader; faults in the text are refused with the line, and nothing is written.
#include <gtest/gtest.h>

#include <cmath>

#include "Engine/Anim/ParticlesData_Z.h"
#include "Engine/Anim/Particles_Z.h"
#include "Engine/Scene/GameObj_Z.h"
#include "Engine/Scene/LodData_Z.h"
#include "Engine/Scene/Lod_Z.h"
#include "Engine/Scene/SphereCol_Z.h"
#include "Tests/Tools/MakeLevelFixture.h"
#include "Tools/MakeLevel/LevelEffects.h"

namespace {
using namespace leveltest;

const char* const kDust =
    "# the hero's dust\n"
    "effect FX_RunEarth\n"
    "  colour 0.8 0.6 0.4\n"
    "  alpha 0.5\n"
    "  count 30\n"
    "  rate 12\n"
    "  life 0.75\n"
    "  size 0.1 0.3\n"
    "  speed 1.5\n"
    "  spread 90\n"
    "  gravity 2\n"
    "effect FX_RunGrass\n";

Gltf Floor() {
    Gltf g;
    g.Meshes = {{FloorQuad(4, 0)}};
    g.Materials = {"{\"name\":\"Ground\",\"pbrMetallicRoughness\":{\"baseColorFactor\":[0.5,0.5,0.5,1]}}"};
    g.Nodes = {"{\"name\":\"Floor\",\"mesh\":0}"};
    g.Roots = {0};
    return g;
}

const Particles_Z* EffectOf(const GameObj_Z& lib, const char* name) {
    const Node_Z* n = lib.GetObjectByName(Name_Z(name), OBJ_PARTICLES);
    return n ? dynamic_cast<const Particles_Z*>(n->GetObject()) : nullptr;
}

TEST(MakeLevelEffects, ALevelsEffectsAreNodesOfTheirNamesInTheLibraryItsWorldNames) {
    SceneDir d;
    level::Options o = OptionsFor(d.Write("scene.gltf", Floor().Text()));
    o.Effects = d.Write("scene.effects", kDust);
    const Built b = BuildLevel(o);
    ASSERT_TRUE(b.Ok) << b.Error;
    EXPECT_EQ(b.Build.ObjectLibrary, "DB:>GAMEOBJ>TST_EFFECTS.VGAMEOBJ");
    EXPECT_EQ(b.Build.EffectNodes, (std::vector<std::string>{"FX_RunEarth", "FX_RunGrass"}));
    LoadedLevel level(b.Bytes);
    ASSERT_TRUE(level.Opened);
    const World_Z* world = level.Get<World_Z>("TST_WORLD");
    ASSERT_NE(world, nullptr);
    const GameObj_Z* lib = world->GameObjLib;
    ASSERT_NE(lib, nullptr);
    EXPECT_EQ(lib, level.Get<GameObj_Z>("DB:>GAMEOBJ>TST_EFFECTS.VGAMEOBJ"));

    const Particles_Z* dust = EffectOf(*lib, "FX_RunEarth");
    ASSERT_NE(dust, nullptr);
    EXPECT_EQ(dust->GetType(), OBJ_PARTICLES);
    ASSERT_EQ(dust->Elements.GetSize(), 1);
    const ParticlesEle_Z& e = dust->Elements[0];
    EXPECT_EQ(e.MaxQuantity, 30);
    EXPECT_EQ(e.EmitRate, 12);
    EXPECT_FLOAT_EQ(e.Life, 0.75f);
    EXPECT_FLOAT_EQ(e.Speed, 1.5f);
    EXPECT_FLOAT_EQ(e.SizeX, 0.1f);
    EXPECT_FLOAT_EQ(e.SizeY, 0.1f);
    EXPECT_FLOAT_EQ(e.Gravity, 2.0f);
    EXPECT_NEAR(e.Shape.y, 3.14159265f / 2.0f, 1e-6f);  // the spread, from straight up
    EXPECT_TRUE(e.HasFlag(PARTICLES_ELE_LOOP));
    EXPECT_FLOAT_EQ(e.EmitRange, 1.0f);
    // Over the life: the width grows to three times, the alpha falls from whole to nothing.
    Vec4f born(0, 0, 0, 0), dead(0, 0, 0, 0);
    e.PartSxRVA.GetValue(0.0f, born);
    e.PartSxRVA.GetValue(1.0f, dead);
    EXPECT_NEAR(born.x, 1.0f, 1e-3f);
    EXPECT_NEAR(dead.x, 3.0f, 1e-3f);
    EXPECT_NEAR(born.w, 1.0f, 1e-3f);
    EXPECT_NEAR(dead.w, 0.0f, 1e-3f);
    Vec3f c(0, 0, 0);
    e.EmitColor.GetValue(0.0f, c);
    EXPECT_FLOAT_EQ(c.x, 255.0f);
    // The material the quads are drawn with: the effect's colour, stored at half, its alpha the
    // effect's, blended.
    const Material_Z* m = e.Material;
    ASSERT_NE(m, nullptr);
    EXPECT_NEAR(m->Diffuse.r, 0.4f, 1e-6f);
    EXPECT_NEAR(m->Diffuse.g, 0.3f, 1e-6f);
    EXPECT_NEAR(m->Diffuse.b, 0.2f, 1e-6f);
    EXPECT_FLOAT_EQ(m->Diffuse.a, 0.5f);
    EXPECT_NE(m->RdrFlags & MAT_BLENDED, 0u);
    // The instance data each node showing it clones: one record of the element's capacity.
    const ParticlesData_Z* data = level.Get<ParticlesData_Z>(level::EffectObjectName("TST", "FX_RunEarth") + "_DATA");
    ASSERT_NE(data, nullptr);
    ASSERT_EQ(data->DataEles.GetSize(), 1);
    EXPECT_EQ(data->DataEles[0].MaxQuantity, 30);
    EXPECT_NE(data->GetFlags() & PARTICLESDATA_FLAG, 0u);  // it draws itself

    // An effect of defaults only.
    const Particles_Z* grass = EffectOf(*lib, "FX_RunGrass");
    ASSERT_NE(grass, nullptr);
    ASSERT_EQ(grass->Elements.GetSize(), 1);
    EXPECT_EQ(grass->Elements[0].MaxQuantity, level::Effect().Count);
    EXPECT_EQ(grass->Elements[0].EmitRate, level::Effect().Rate);
    EXPECT_EQ(lib->GetObjectByName(Name_Z("FX_Slide"), 0).GetPtr(), nullptr);
}

TEST(MakeLevelEffects, ABurstEmitsOverItsTimeOnceInsteadOfLooping) {
    SceneDir d;
    level::Options o = OptionsFor(d.Write("scene.gltf", Floor().Text()));
    o.Effects = d.Write("scene.effects", "effect FX_Burst\n  rate 200\n  burst 0.2\n");
    const Built b = BuildLevel(o);
    ASSERT_TRUE(b.Ok) << b.Error;
    LoadedLevel level(b.Bytes);
    ASSERT_TRUE(level.Opened);
    const World_Z* world = level.Get<World_Z>("TST_WORLD");
    ASSERT_TRUE(world && world->GameObjLib.GetPtr());
    const Particles_Z* burst = EffectOf(*static_cast<const GameObj_Z*>(world->GameObjLib), "FX_Burst");
    ASSERT_NE(burst, nullptr);
    ASSERT_EQ(burst->Elements.GetSize(), 1);
    EXPECT_FALSE(burst->Elements[0].HasFlag(PARTICLES_ELE_LOOP));
    EXPECT_FLOAT_EQ(burst->Elements[0].EmitRange, 0.2f);
    // Out of range: refused with its line.
    o.Effects = d.Write("bad.effects", "effect FX_Burst\n  burst 0\n");
    const Built refused = BuildLevel(o);
    EXPECT_FALSE(refused.Ok);
    EXPECT_NE(refused.Error.find("burst"), std::string::npos) << refused.Error;
}

TEST(MakeLevelEffects, ACharactersLibraryListsItsRootThenItsEffects) {
    SceneDir d;
    Gltf g = Floor();
    g.Meshes = {{FloorQuad(0.1f, 0)}};
    level::Options o = OptionsFor(d.Write("hero.gltf", g.Text()));
    o.Character = "HERO";
    o.DefaultLight = false;
    o.Effects = d.Write("hero.effects", "effect FX_Puff\nrate 5\n");
    const Built b = BuildLevel(o);
    ASSERT_TRUE(b.Ok) << b.Error;
    EXPECT_EQ(b.Build.ObjectLibrary, "DB:>GAMEOBJ>HERO.VGAMEOBJ");
    LoadedLevel level(b.Bytes);
    ASSERT_TRUE(level.Opened);
    const GameObj_Z* lib = level.Get<GameObj_Z>("DB:>GAMEOBJ>HERO.VGAMEOBJ");
    ASSERT_NE(lib, nullptr);
    ASSERT_EQ(lib->Nodes.GetSize(), 2);
    EXPECT_NE(lib->GetObjectByName(Name_Z("HERO"), 0).GetPtr(), nullptr);
    const Particles_Z* puff = EffectOf(*lib, "FX_Puff");
    ASSERT_NE(puff, nullptr);
    EXPECT_EQ(puff->Elements[0].EmitRate, 5);
}

TEST(MakeLevelEffects, AnObjectIsALibraryNodeShowingTheMeshOfASceneNodeThroughALevelOfDetail) {
    SceneDir d;
    level::Options o = OptionsFor(d.Write("scene.gltf", Floor().Text()));
    o.Effects = d.Write("scene.effects", "effect FX_RunEarth\nobject PROCEDURAL_1 Floor\nsphere DURL 0.25 0.2\nsphere BODY 0.1 0.05 collide\n");
    const Built b = BuildLevel(o);
    ASSERT_TRUE(b.Ok) << b.Error;
    EXPECT_EQ(b.Build.EffectNodes, (std::vector<std::string>{"FX_RunEarth"}));
    LoadedLevel level(b.Bytes);
    ASSERT_TRUE(level.Opened);
    const World_Z* world = level.Get<World_Z>("TST_WORLD");
    ASSERT_NE(world, nullptr);
    const GameObj_Z* lib = world->GameObjLib;
    ASSERT_NE(lib, nullptr);
    const Node_Z* floor = level.Get<Node_Z>("TST_Floor");
    ASSERT_NE(floor, nullptr);
    ASSERT_NE(floor->GetObject(), nullptr);
    const Node_Z* tuft = lib->GetObjectByName(Name_Z("PROCEDURAL_1"), 0);
    ASSERT_NE(tuft, nullptr);
    // A level of detail whose one level is the floor's mesh (the game makes agents for a level of
    // detail, never for a bare mesh), with an instance data of its own for the copies' alpha.
    EXPECT_NE(tuft, floor);
    const Lod_Z* lod = dynamic_cast<const Lod_Z*>(tuft->GetObject());
    ASSERT_NE(lod, nullptr);
    EXPECT_EQ(lod->GetType(), OBJ_LOD);
    ASSERT_EQ(lod->GetNbLevels(), 1);
    EXPECT_EQ(lod->GetLevel(0), floor->GetObject());
    EXPECT_NE(dynamic_cast<const LodData_Z*>(tuft->GetObjectDatas()), nullptr);
    // The copies are drawn, never collided: the level of detail enters the display grid only (the
    // enemies a spawn point lends are copies of such an object).
    EXPECT_FALSE(lod->GetFlags() & OBJ_FLAG_NO_DISPLAY_GRID);
    EXPECT_TRUE(lod->GetFlags() & OBJ_FLAG_NO_COLLISION_GRID);
    // The object's spheres (a creature's body) on its vertical axis, named.
    s32 at = 0;
    const SphereCol_Z* body = lod->ItSphere(at, Name_Z("DURL"));
    ASSERT_NE(body, nullptr);
    EXPECT_FLOAT_EQ(body->Sphere.Center.y, 0.25f);
    EXPECT_FLOAT_EQ(body->Sphere.Center.x, 0.0f);
    EXPECT_FLOAT_EQ(body->Sphere.Radius, 0.2f);
    // A body sphere passes no query; one ending in "collide" carries a placed figure's flags (the
    // items' and characters' queries, the physics bodies' shapes).
    EXPECT_EQ(body->Flag, 0u);
    at = 0;
    const SphereCol_Z* shape = lod->ItSphere(at, Name_Z("BODY"));
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->Flag, 0x8002u);
    EXPECT_FLOAT_EQ(shape->Sphere.Center.y, 0.1f);
    EXPECT_NE(EffectOf(*lib, "FX_RunEarth"), nullptr);
    // A node that is not there, or carries no mesh, is refused with the line.
    o.Effects = d.Write("bad.effects", "effect FX_RunEarth\nobject PROCEDURAL_1 Nowhere\n");
    Built bad = BuildLevel(o);
    EXPECT_FALSE(bad.Ok);
    EXPECT_NE(bad.Error.find("bad.effects:2: object PROCEDURAL_1: no scene node 'Nowhere'"), std::string::npos) << bad.Error;
}

// A library object named as the class object that the level's objects of that class carry would
// share its resource name (the game would take the one for the other): refused with its line.
TEST(MakeLevelEffects, AnObjectNamedAsAClassObjectOfTheLevelIsRefused) {
    Gltf g = Floor();
    g.Nodes.push_back(R"({"name":"GROUP1#named","extras":{"class":"GroupAgent_G","says":""}})");
    g.Roots = {0, 1};
    SceneDir d;
    level::Options o = OptionsFor(d.Write("scene.gltf", g.Text()));
    o.Effects = d.Write("scene.effects", "effect FX_RunEarth\nobject GroupAgent_G Floor\n");
    const Built bad = BuildLevel(o);
    EXPECT_FALSE(bad.Ok);
    EXPECT_NE(bad.Error.find("scene.effects:2: object GroupAgent_G: the level's objects of class GroupAgent_G"), std::string::npos)
        << bad.Error;
    o.Effects = d.Write("good.effects", "effect FX_RunEarth\nobject GroupBody Floor\n");
    const Built good = BuildLevel(o);
    EXPECT_TRUE(good.Ok) << good.Error;
}

TEST(MakeLevelEffects, FaultsInTheTextAreRefusedWithTheirLine) {
    const struct {
        const char* Text;
        const char* Says;
    } cases[] = {
        {"", ": no effect"},
        {"# nothing\n", ": no effect"},
        {"rate 3\n", ":1: rate before any effect"},
        {"effect\n", ":1: effect needs one name"},
        {"effect A B\n", ":1: effect needs one name"},
        {"effect FX-Dust\n", ":1: effect needs one name"},
        {"effect A\neffect A\n", ":2: effect A is given twice"},
        {"effect A\nsparkle 3\n", ":2: unknown statement sparkle"},
        {"effect A\ncolour 1 1\n", ":2: colour needs 3 numbers"},
        {"effect A\ncolour 1 1 2\n", ":2: colour: 2 is not a number within"},
        {"effect A\nrate x\n", ":2: rate: x is not a number"},
        {"effect A\nrate 0\n", ":2: rate: 0 is not a number within"},
        {"effect A\ncount 2.5\n", ":2: count needs a whole number"},
        {"effect A\nlife 0\n", ":2: life: 0 is not a number within"},
        {"effect A\nlife nan\n", ":2: life: nan is not a number"},
        {"effect A\nsize 1 2 3\n", ":2: size needs 1 or 2 numbers"},
        {"effect A\nspread 181\n", ":2: spread: 181 is not a number within"},
        {"object P\n", ":1: object needs a name and a scene node"},
        {"object P N-1\n", ":1: object needs a name and a scene node"},
        {"effect A\nobject A N\n", ":2: object A is given twice"},
        {"object P N\nrate 3\n", ":2: rate after an object"},
        {"effect A\nsphere DURL 0.2 0.2\n", ":2: unknown statement sphere"},
        {"object P N\nsphere DURL 0.2\n", ":2: sphere needs a name, a height"},
        {"object P N\nsphere DURL 0.2 0\n", ":2: sphere needs a name, a height"},
        {"object P N\nsphere DURL 0.2 0.1 collides\n", ":2: sphere needs a name, a height"},
        {"object P N\nsphere D-1 0.2 0.2\n", ":2: sphere needs a name, a height"},
        {"object P N\n"
         "sphere A 0 1\nsphere A 0 1\nsphere A 0 1\nsphere A 0 1\nsphere A 0 1\nsphere A 0 1\nsphere A 0 1\nsphere A 0 1\n"
         "sphere A 0 1\nsphere A 0 1\nsphere A 0 1\nsphere A 0 1\nsphere A 0 1\nsphere A 0 1\nsphere A 0 1\nsphere A 0 1\n"
         "sphere A 0 1\n",
         ":18: an object holds at most 16 spheres"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        std::vector<level::Effect> out;
        std::string error;
        EXPECT_FALSE(level::ParseEffects(c.Text, "fx.effects", out, error));
        EXPECT_NE(error.find(std::string("fx.effects") + c.Says), std::string::npos) << error;
    }
    // Through the tool: a fault writes nothing, a missing file is said.
    SceneDir d;
    level::Options o = OptionsFor(d.Write("scene.gltf", Floor().Text()));
    o.Effects = d.Write("bad.effects", "effect A\nrate -1\n");
    Built b = BuildLevel(o);
    EXPECT_FALSE(b.Ok);
    EXPECT_NE(b.Error.find("bad.effects:2: rate"), std::string::npos) << b.Error;
    o.Effects = d.dir.Path() + "/none.effects";
    b = BuildLevel(o);
    EXPECT_FALSE(b.Ok);
    EXPECT_NE(b.Error.find("none.effects"), std::string::npos) << b.Error;
}

}  // namespace
