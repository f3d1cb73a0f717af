// The demo level as built into the demo disc, loaded through the packed-file reader with the scene
// and world classes: the world holds the level, and collision queries answer what the scene's own
// numbers (Data/levels/demo/demo.scene) say: straight down from the start camera the floor's top,
// and a segment through a wall stopped at its face.
#include <gtest/gtest.h>
#include "Tests/Support/TestPaths.h"

#include <fstream>
#include <memory>
#include <vector>

#include "Engine/World/World_Z.h"
#include "Tests/Tools/MakeLevelFixture.h"
#include "Tools/MakeLevel/LevelWorld.h"
#include "Tools/MakeScene/SceneText.h"

namespace {

class DemoLevel : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(scenetext::ParseFile(std::string(TB_SOURCE_DIR) + "/Data/levels/demo/demo.scene", Scene, error)) << error;
        std::ifstream f(std::string(TB_BUILD_DIR) + "/disc/WORLD/DEMO.DRV", std::ios::binary);
        ASSERT_TRUE(f.good());
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
        Level = std::make_unique<leveltest::LoadedLevel>(bytes);
        ASSERT_TRUE(Level->Opened);
        World = Level->Get<World_Z>("DEMO_WORLD");
        ASSERT_NE(World, nullptr);
        // A game shows it in one viewport; the first update files whatever moved.
        World->NbVp = 1;
        World->Update(0.02f);
    }
    void TearDown() override { Level.reset(); }
    // The first hit of the segment from a to b; false when it hits nothing.
    bool Hit(const Vec3f& a, const Vec3f& b, ColLineResult_Z& res) {
        res = ColLineResult_Z();
        return World->GetCollisionLines(Segment_Z(a, b), res, ~0ull, 0);
    }
    scenetext::Scene Scene;
    World_Z* World = nullptr;

private:
    std::unique_ptr<leveltest::LoadedLevel> Level;
};

TEST_F(DemoLevel, StraightDownFromTheStartCameraHitsTheFloorsTop) {
    ASSERT_FALSE(Scene.Cameras.empty());
    const scenetext::Box* floor = Scene.FindBox("FLOOR");
    ASSERT_NE(floor, nullptr);
    const float top = floor->Center[1] + floor->Size[1] / 2;
    const scenetext::V3 p = Scene.Cameras[0].Pos;
    ColLineResult_Z res;
    ASSERT_TRUE(Hit(Vec3f(p[0], p[1], p[2]), Vec3f(p[0], top - 5.0f, p[2]), res));
    EXPECT_NEAR(res.Pos.y, top, 1e-3f);
    EXPECT_NEAR(res.Pos.x, p[0], 1e-3f);
    EXPECT_NEAR(res.Pos.z, p[2], 1e-3f);
    EXPECT_GT(res.Normal.y, 0.99f);
}

TEST_F(DemoLevel, ASegmentThroughAWallIsStoppedAtItsFace) {
    // Through the right wall, at the height of a man, from inside the room to outside.
    const scenetext::Box* wall = Scene.FindBox("WALL_RIGHT");
    ASSERT_NE(wall, nullptr);
    const float face = wall->Center[0] - wall->Size[0] / 2;
    ColLineResult_Z res;
    ASSERT_TRUE(Hit(Vec3f(face - 3.0f, 1.5f, 2.0f), Vec3f(face + wall->Size[0] + 3.0f, 1.5f, 2.0f), res));
    EXPECT_NEAR(res.Pos.x, face, 1e-3f);
    EXPECT_NEAR(res.Dist, 3.0f, 1e-3f);
    EXPECT_LT(res.Normal.x, -0.99f);
    // Through the doorway of the far wall nothing stops it.
    EXPECT_FALSE(Hit(Vec3f(0, 1.0f, 8.0f), Vec3f(0, 1.0f, 12.0f), res));
}

}  // namespace
