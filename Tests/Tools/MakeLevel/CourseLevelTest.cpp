// The course's enemy as the build packed it (DATAS\ENEMIES_G.DRV, from Data/characters/enemy): the
// library node "Enemies_G" the course's spawn points lend carries a skinned, animated level of
// detail standing on its origin (its body spheres rest on it, so a lent enemy stands on the floor
// rather than half in it), with the clips its states play; the near attack's clip opens and closes
// the time its bite can hit with the keys 213 and 214. The course itself no longer carries an enemy.
#include <gtest/gtest.h>
#include "Tests/Support/TestPaths.h"

#include <fstream>
#include <memory>
#include <vector>

#include "Engine/Scene/Lod_Z.h"
#include "Engine/World/World_Z.h"
#include "Tests/Tools/MakeLevelFixture.h"
#include "Tools/MakeLevel/LevelRig.h"

namespace {

std::vector<uint8_t> Packed(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

TEST(CourseLevel, TheLentEnemyIsASkinnedCharacterStandingOnItsOriginWithItsFightClips) {
    const std::vector<uint8_t> bytes = Packed(std::string(TB_BUILD_DIR) + "/disc/DATAS/Enemies_G.DRV");
    ASSERT_FALSE(bytes.empty());
    auto level = std::make_unique<leveltest::LoadedLevel>(bytes);
    ASSERT_TRUE(level->Opened);
    const GameObj_Z* lib = level->Get<GameObj_Z>("DB:>GAMEOBJ>Enemies_G.VGAMEOBJ");
    ASSERT_NE(lib, nullptr);
    Node_Z* enemy = lib->GetObjectByName(Name_Z("Enemies_G"), 5);
    ASSERT_NE(enemy, nullptr);
    const Lod_Z* lod = dynamic_cast<const Lod_Z*>(enemy->GetObject());
    ASSERT_NE(lod, nullptr);
    EXPECT_NE(enemy->GetFlag() & level::kNodeAnimatedFlag, 0u);
    ASSERT_EQ(lod->GetNbLevels(), 1);
    EXPECT_EQ(lod->GetLevel(0), level->Get<Skin_Z>("Enemies_G_SKIN"));
    // The body spheres the mover collides it through: over the origin, their bottoms on it.
    for (const char* name : {"DURL", "DUR_ADD"}) {
        SCOPED_TRACE(name);
        s32 at = 0;
        const SphereCol_Z* s = lod->ItSphere(at, Name_Z(name));
        ASSERT_NE(s, nullptr);
        const f32 bottom = s->Sphere.Center.y - s->Sphere.Radius;
        EXPECT_GE(bottom, 0.0f);
        EXPECT_LT(bottom, 0.01f + 1e-4f);
        EXPECT_EQ(s->Sphere.Center.x, 0.0f);
        EXPECT_EQ(s->Sphere.Center.z, 0.0f);
    }
    // Standing, walking, running, noticing, the alarm, the celebration, the bite, the charge's
    // wind-up, run and impact, hit and death.
    for (int number : {1, 7, 11, 110, 109, 111, 113, 117, 116, 118, 57, 58}) {
        SCOPED_TRACE(number);
        const Animation_Z* a = level->Get<Animation_Z>("Enemies_G_ANIM_" + std::to_string(number));
        ASSERT_NE(a, nullptr);
        EXPECT_GT(a->Duration, 0.0f);
    }
    const Animation_Z* bite = level->Get<Animation_Z>("Enemies_G_ANIM_113");
    ASSERT_NE(bite, nullptr);
    ASSERT_EQ(bite->NodeData.Messages.GetNbKeys(), 2);
    EXPECT_EQ(bite->NodeData.Messages.GetKey(0).Messages[0].Number, 213);
    EXPECT_EQ(bite->NodeData.Messages.GetKey(1).Messages[0].Number, 214);
    EXPECT_LT(bite->NodeData.Messages.GetKey(0).Time, bite->NodeData.Messages.GetKey(1).Time);
    EXPECT_LT(bite->NodeData.Messages.GetKey(1).Time, bite->Duration);
    // The course lends it rather than carrying one of its own.
    const std::vector<uint8_t> course = Packed(std::string(TB_BUILD_DIR) + "/disc/WORLD/COURSE.DRV");
    ASSERT_FALSE(course.empty());
    level.reset();  // one packed file loaded at a time
    level = std::make_unique<leveltest::LoadedLevel>(course);
    ASSERT_TRUE(level->Opened);
    const World_Z* world = level->Get<World_Z>("COURSE_WORLD");
    ASSERT_NE(world, nullptr);
    const GameObj_Z* courseLib = world->GameObjLib;
    ASSERT_NE(courseLib, nullptr);
    EXPECT_EQ(courseLib->GetObjectByName(Name_Z("Enemies_G"), 0).GetPtr(), nullptr);
    // Its library holds the group's creature (the class's figure) for the group zone's copies.
    EXPECT_NE(courseLib->GetObjectByName(Name_Z("GroupAgent_G"), 0).GetPtr(), nullptr);
}

}  // namespace
