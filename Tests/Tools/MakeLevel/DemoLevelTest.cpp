// The demo level as built into the demo disc, loaded through the packed-file reader with the scene
// and world classes: the world holds the level, and collision queries answer what the scene's own
// numbers (Data/levels/demo/demo.scene) say: straight down from the start camera the floor's top,
// and a segment through a wall stopped at its face.
#include <gtest/gtest.h>

#include <fstream>

#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Scene/Bitmap_Z.h"
#include "Engine/Scene/Camera_Z.h"
#include "Engine/Scene/HFogData_Z.h"
#include "Engine/Scene/HFog_Z.h"
#include "Engine/Scene/LightData_Z.h"
#include "Engine/Scene/Light_Z.h"
#include "Engine/Scene/Mat4x4Buffer_Z.h"
#include "Engine/Scene/MaterialAnim_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Engine/Scene/Omni_Z.h"
#include "Engine/Scene/Points_Z.h"
#include "Engine/Wii/MaterialGC_Z.h"
#include "Engine/Wii/MeshDataGC_Z.h"
#include "Engine/Wii/MeshGC_Z.h"
#include "Engine/World/WorldManager_Z.h"
#include "Engine/World/World_Z.h"
#include "Tests/Support/BigFileFixture.h"
#include "Tests/Support/ProgramState.h"
#include "Tests/Support/TempDisc.h"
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
        const std::string bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
        ResetProgramState();
        MathInitTables();
        m_Disc.Write("disc/DEMO.DRV", bytes);
        m_Engine.Make(BigFileFixture::Reader::Chunked);
        ClassManager_Z& c = *gData.ClassMgr;
        const struct {
            const char *name, *parent;
            ClassManager_Z::CreateFn_Z fn;
        } rows[] = {
            {"ResourceObject_Z", "BaseObject_Z", nullptr}, {"Object_Z", "ResourceObject_Z", nullptr},
            {"ObjectData_Z", "ResourceObject_Z", nullptr}, {"Points_Z", "Object_Z", Points_Z::NewObject},
            {"Node_Z", "Object_Z", Node_Z::NewObject},     {"Bitmap_Z", "Object_Z", Bitmap_Z::NewObject},
            {"Light_Z", "Object_Z", Light_Z::NewObject},   {"LightData_Z", "ObjectData_Z", LightData_Z::NewObject},
            {"HFog_Z", "Object_Z", HFog_Z::NewObject},     {"HFogData_Z", "ObjectData_Z", HFogData_Z::NewObject},
            {"Omni_Z", "Object_Z", Omni_Z::NewObject},     {"Camera_Z", "Object_Z", Camera_Z::NewObject},
            {"MaterialAnim_Z", "Material_Z", MaterialAnim_Z::NewObject},
            {"PointsData_Z", "ObjectData_Z", nullptr},     {"Material_Z", "BaseObject_Z", MaterialGC_Z::NewObject},
            {"Mesh_Z", "Points_Z", MeshGC_Z::NewObject},   {"MeshData_Z", "ObjectData_Z", MeshDataGC_Z::NewObject},
            {"World_Z", "ResourceObject_Z", World_Z::NewObject},
        };
        for (const auto& r : rows) c.RegisterClass(r.name, r.parent, r.fn);
        gData.MatrixBuffer = new Mat4x4Buffer_Z;
        gData.WorldMgr = new WorldManager_Z;
        gData.Cons->InterpCommand("OpenBF DEMO", CONSOLE_SOURCE_ENGINE);
        m_Engine.RunWhile([] { return gData.ClassMgr->IsBigFileOpened(); }, 200, 1.0f);
        ASSERT_FALSE(gData.ClassMgr->IsBigFileOpened());
        const s32 rec = c.IsResourceRef(static_cast<s32>(Name_Z("DEMO_WORLD").ID));
        ASSERT_GE(rec, 0);
        World = dynamic_cast<World_Z*>(c.GetRecord(static_cast<u32>(rec)).ObjPtr);
        ASSERT_NE(World, nullptr);
        // A game shows it in one viewport; the first update files whatever moved.
        World->NbVp = 1;
        World->Update(0.02f);
    }
    void TearDown() override {
        BigFileFixture::DeleteObjects();
        delete gData.WorldMgr;
        gData.WorldMgr = nullptr;
        delete gData.MatrixBuffer;
        gData.MatrixBuffer = nullptr;
        m_Engine.Free();
        ResetProgramState();
    }
    // The first hit of the segment from a to b; false when it hits nothing.
    bool Hit(const Vec3f& a, const Vec3f& b, ColLineResult_Z& res) {
        res = ColLineResult_Z();
        return World->GetCollisionLines(Segment_Z(a, b), res, ~0ull, 0);
    }
    scenetext::Scene Scene;
    World_Z* World = nullptr;

private:
    TempDisc m_Disc;
    BigFileFixture m_Engine;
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
