// The course as built into the demo disc, loaded through the packed-file reader: the enemy the
// spawn points lend (the library object "Enemies_G", course.effects) stands on its origin, its body
// box ("base" in course.scene) rising from it and its body spheres resting on it, so a lent enemy
// stands on the floor rather than half in it.
#include <gtest/gtest.h>
#include "Tests/Support/TestPaths.h"

#include <fstream>
#include <memory>
#include <vector>

#include "Engine/Scene/Lod_Z.h"
#include "Engine/World/World_Z.h"
#include "Tests/Tools/MakeLevelFixture.h"
#include "Tools/MakeScene/SceneText.h"

namespace {

TEST(CourseLevel, TheLentEnemysBodyStandsOnItsOrigin) {
    scenetext::Scene scene;
    std::string error;
    ASSERT_TRUE(scenetext::ParseFile(std::string(TB_SOURCE_DIR) + "/Data/levels/course/course.scene", scene, error)) << error;
    const scenetext::Box* body = scene.FindBox("ENEMY_BODY");
    ASSERT_NE(body, nullptr);
    EXPECT_TRUE(body->Base);
    std::ifstream f(std::string(TB_BUILD_DIR) + "/disc/WORLD/COURSE.DRV", std::ios::binary);
    ASSERT_TRUE(f.good());
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    auto level = std::make_unique<leveltest::LoadedLevel>(bytes);
    ASSERT_TRUE(level->Opened);
    const World_Z* world = level->Get<World_Z>("COURSE_WORLD");
    ASSERT_NE(world, nullptr);
    const GameObj_Z* lib = world->GameObjLib;
    ASSERT_NE(lib, nullptr);
    const Node_Z* enemy = lib->GetObjectByName(Name_Z("Enemies_G"), 0);
    ASSERT_NE(enemy, nullptr);
    const Lod_Z* lod = dynamic_cast<const Lod_Z*>(enemy->GetObject());
    ASSERT_NE(lod, nullptr);
    ASSERT_EQ(lod->GetNbLevels(), 1);
    const Object_Z* mesh = lod->GetLevel(0);
    ASSERT_NE(mesh, nullptr);
    // The box's middle half its height over the origin: its bottom face on it.
    const Sphere_Z& bounds = mesh->GetBSphere();
    EXPECT_NEAR(bounds.Center.y, body->Size[1] / 2, 1e-3f);
    EXPECT_NEAR(bounds.Center.x, 0.0f, 1e-3f);
    EXPECT_NEAR(bounds.Center.z, 0.0f, 1e-3f);
    // The body sphere the mover collides it through: over the origin, its bottom within a
    // centimetre above it.
    s32 at = 0;
    const SphereCol_Z* durl = lod->ItSphere(at, Name_Z("DURL"));
    ASSERT_NE(durl, nullptr);
    const f32 bottom = durl->Sphere.Center.y - durl->Sphere.Radius;
    EXPECT_GE(bottom, 0.0f);
    EXPECT_LT(bottom, 0.01f + 1e-4f);
}

}  // namespace
