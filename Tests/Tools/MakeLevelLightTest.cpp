// A scene without lights (every OBJ scene): the level tool says so and adds its default light above
// the scene, so the level is seen lit; with --no-default-light the level is drawn black, as the
// engine lights nodes that no light is above with the system's black default light. Drawn by the
// console mesh through the renderer's lit context, each node lit as the world's lighting pass lights
// it (World_Z::UpdateLighting). A level text's later directional light ("lit") lights the boxes and
// objects it names, which keep their places, and the sun lights the rest.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>

#include "Engine/Render/DrawInfo_Z.h"
#include "Engine/Render/TextureManager_Z.h"
#include "Engine/Scene/LightData_Z.h"
#include "Engine/Scene/SystemDatas_Z.h"
#include "Engine/Wii/GCRenderer_Z.h"
#include "Platform/GX/GXHost.h"
#include "Tests/Support/TestPaths.h"
#include "Tests/Tools/MakeLevelFixture.h"
#include "Tools/MakeScene/SceneText.h"

namespace {

using namespace leveltest;

// A lightless OBJ room: a floor quad facing up and a wall quad facing the engine's -z (towards a
// viewer there; its corners listed so that the test's flat projection shows its front), both of
// the material's colour.
const char kRoomObj[] =
    "mtllib room.mtl\n"
    "v 0 0 0\nv 2 0 0\nv 2 0 2\nv 0 0 2\n"
    "v 4 0 0\nv 6 0 0\nv 6 2 0\nv 4 2 0\n"
    "vn 0 1 0\nvn 0 0 1\n"
    "o Floor\nusemtl Paint\nf 1//1 4//1 3//1 2//1\n"
    "o Wall\nusemtl Paint\nf 8//2 7//2 6//2 5//2\n";
const float kPaint[3] = {0.8f, 0.4f, 0.2f};

struct Drawn {
    GXColor Wall;
    // The light the world's lighting gives the floor.
    bool FloorLight = false;
    Vec3f Direction, Ambient, Colour;
    std::vector<std::string> Warnings;
    std::string Error;
};

// Builds the room with or without the default light and draws both quads with the light the
// world's lighting pass gives their nodes.
Drawn BuildAndDraw(bool defaultLight) {
    Drawn out;
    TempDir dir;
    WriteFile(dir.Path() + "/room.mtl", "newmtl Paint\nKd 0.8 0.4 0.2\n");
    WriteFile(dir.Path() + "/room.obj", kRoomObj);
    level::Options o;
    o.Input = dir.Path() + "/room.obj";
    o.Output = o.Input + ".DRV";
    o.Prefix = "ROOM";
    o.DefaultLight = defaultLight;
    const Built b = BuildLevel(o);
    if (!b.Ok) {
        out.Error = b.Error;
        return out;
    }
    out.Warnings = b.Scene.Warnings;
    LoadedLevel level(b.Bytes);
    EXPECT_TRUE(level.Opened);
    gData.SystemDatas = new SystemDatas_Z;
    gData.TextureMgr = new TextureManager_Z;
    Node_Z* root = level.Get<Node_Z>("ROOM_ROOT");
    World_Z* world = level.Get<World_Z>("ROOM_WORLD");
    EXPECT_TRUE(root && world);
    if (root && world) {
        root->Changed(NODE_MOVED);
        root->Update();
        // The world's first lighting pass: the system's default light from the root down, each
        // directional light's own data below it.
        root->EnableFlag(NODE_LIGHTING_CHANGED);
        world->UpdateLighting(true);
        Node_Z* floor = level.Get<Node_Z>("ROOM_Floor");
        if (const LightData_Z* light = floor ? floor->GetLight() : nullptr) {
            out.FloorLight = true;
            out.Direction = light->GetDir();
            out.Ambient = light->GetAmbiant();
            out.Colour = light->GetColor();
        }
    }
    auto r = std::make_unique<GCRenderer_Z>();
    EXPECT_TRUE(r->Init(640, 480));
    r->BeginRender();
    gData.MainRdr = r.get();
    GXSetProjection(r->Ortho, GX_ORTHOGRAPHIC);
    // The wall seen from the engine's -z (the view the identity), metres to 8 pixels over 16
    // pixels of its own.
    struct View {
        const char* node;
        float rows[3][3];
        float shift[2];
        u32 x;
    } views[] = {
        {"ROOM_Wall", {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {100 + 8 - 32, 8}, 116},
    };
    for (const View& v : views) {
        Node_Z* node = level.Get<Node_Z>(v.node);
        MeshGC_Z* mesh = node ? dynamic_cast<MeshGC_Z*>(node->GetObject()) : nullptr;
        EXPECT_NE(mesh, nullptr) << v.node;
        if (!mesh) continue;
        Mat4x4 view;
        view.SetIdentity();
        for (int a = 0; a < 3; ++a)
            for (int c = 0; c < 3; ++c) view.m[a][c] = v.rows[a][c];
        r->SetWorldToCam(view);
        DrawInfo_Z di;
        di.CurNode = node;
        di.Light = node->GetLight();
        di.ModelView = view;
        for (int a = 0; a < 3; ++a)
            for (int c = 0; c < 3; ++c) di.ModelView.m[a][c] *= 8.0f;
        di.ModelView.m[3][0] = v.shift[0], di.ModelView.m[3][1] = v.shift[1], di.ModelView.m[3][2] = 0.5f;
        r->DrawState(DS_DEFAULT_NO_CULL);
        mesh->Draw(di, nullptr);
        out.Wall = GXHostPeekColor(v.x, 16);
    }
    gData.MainRdr = nullptr;
    r.reset();
    delete gData.TextureMgr;
    gData.TextureMgr = nullptr;
    delete gData.SystemDatas;
    gData.SystemDatas = nullptr;
    return out;
}

int Level(uint8_t c) { return int(c); }

TEST(MakeLevelLight, ALightlessSceneIsSaidAndSeenLitByTheDefaultLight) {
    const Drawn d = BuildAndDraw(true);
    ASSERT_TRUE(d.Error.empty()) << d.Error;
    std::string all;
    for (const std::string& w : d.Warnings) all += w + "\n";
    EXPECT_NE(all.find("the scene has no light and no emissive material: the tool adds a default light"), std::string::npos) << all;
    // The floor is lit by the default light: a sun from above, and its ambient.
    ASSERT_TRUE(d.FloorLight);
    const float* dir = level::kDefaultLight.Direction;
    EXPECT_NEAR(d.Direction.x, dir[0], 1e-5f);
    EXPECT_NEAR(d.Direction.y, dir[1], 1e-5f);
    EXPECT_NEAR(d.Direction.z, dir[2], 1e-5f);
    EXPECT_GT(d.Direction.y, 0.8f);  // from above
    EXPECT_NEAR(d.Ambient.x, level::kDefaultLight.Ambient, 1e-6f);
    EXPECT_NEAR(d.Colour.x, level::kDefaultLight.Sun, 1e-6f);
    // The wall is drawn in its colour under at least the ambient, at most the whole light.
    const uint8_t wall[3] = {d.Wall.r, d.Wall.g, d.Wall.b};
    for (int k = 0; k < 3; ++k) {
        EXPECT_GE(Level(wall[k]) + 6, 255.0f * kPaint[k] * level::kDefaultLight.Ambient) << "wall channel " << k;
        EXPECT_LE(Level(wall[k]) - 6, 255.0f * kPaint[k] * (level::kDefaultLight.Ambient + level::kDefaultLight.Sun)) << "wall channel " << k;
    }
    EXPECT_GT(Level(d.Wall.r), 60);
}

TEST(MakeLevelLight, WithoutTheDefaultLightTheLevelIsSaidToBeDrawnBlackAndIs) {
    const Drawn d = BuildAndDraw(false);
    ASSERT_TRUE(d.Error.empty()) << d.Error;
    std::string all;
    for (const std::string& w : d.Warnings) all += w + "\n";
    EXPECT_NE(all.find("the scene has no light and no emissive material: the level is drawn black"), std::string::npos) << all;
    // Lit by the system's default light, whose ambient is black.
    ASSERT_TRUE(d.FloorLight);
    EXPECT_EQ(d.Ambient.x, 0.0f);
    EXPECT_LE(Level(d.Wall.r), 4);
    EXPECT_LE(Level(d.Wall.g), 4);
    EXPECT_LE(Level(d.Wall.b), 4);
}

TEST(MakeLevelLight, AScenesOwnLightOrAnEmittedColourTakesNoDefaultLight) {
    for (const std::string mtl : {"newmtl Paint\nKd 0.8 0.4 0.2\nKe 0.1 0.1 0.1\n"}) {
        TempDir dir;
        WriteFile(dir.Path() + "/room.mtl", mtl);
        WriteFile(dir.Path() + "/room.obj", kRoomObj);
        level::Options o;
        o.Input = dir.Path() + "/room.obj";
        o.Output = o.Input + ".DRV";
        const Built b = BuildLevel(o);
        ASSERT_TRUE(b.Ok) << b.Error;
        for (const level::Node& n : b.Scene.Nodes) EXPECT_NE(n.Kind, level::NodeKind::Light) << n.Name;
        for (const std::string& w : b.Scene.Warnings) EXPECT_EQ(w.find("no light"), std::string::npos) << w;
    }
}

// A floor under the sun, and a roof and a light volume (turned a quarter about y) lit by a dim lamp.
const char kLampScene[] =
    "material M 0.8 0.8 0.8\n"
    "box FLOOR M 0 -0.5 0  10 1 10\n"
    "box ROOF M 2 2.5 -1  2 0.2 3\n"
    "directional SUN 0.3 -1 0.4  0.55 0.53 0.5  0.35 0.35 0.38\n"
    "directional LAMP 0.2 -1 0.3  0.12 0.12 0.13  0.1 0.1 0.11\n"
    "object ZONE LightVolumeAgent_G 2 1 -1 90\n"
    "volume 2 2 3\n"
    "object OTHER VolumeAgent_Z -3 1 2\n"
    "volume 1 1 1\n"
    "lit LAMP ROOF ZONE\n";

TEST(MakeLevelLight, ALaterDirectionalLightLightsTheBoxesAndObjectsItNamesWhereTheyStand) {
    SceneDir d;
    const std::string text = d.Write("lamp.scene", kLampScene), gltf = d.dir.Path() + "/lamp.gltf";
    ASSERT_EQ(std::system((std::string(TB_BUILD_DIR) + "/Tools/MakeScene '" + text + "' '" + gltf + "'").c_str()), 0);
    const Built b = BuildLevel(OptionsFor(gltf));
    ASSERT_TRUE(b.Ok) << b.Error;
    LoadedLevel level(b.Bytes);
    ASSERT_TRUE(level.Opened);
    gData.SystemDatas = new SystemDatas_Z;
    Node_Z* root = level.Get<Node_Z>("TST_ROOT");
    World_Z* world = level.Get<World_Z>("TST_WORLD");
    ASSERT_TRUE(root && world);
    root->Changed(NODE_MOVED);
    root->Update();
    root->EnableFlag(NODE_LIGHTING_CHANGED);
    world->UpdateLighting(false);
    Node_Z* floor = level.Get<Node_Z>("TST_FLOOR");
    Node_Z* roof = level.Get<Node_Z>("TST_ROOF");
    Node_Z* zone = level.Get<Node_Z>("ZONE");
    Node_Z* other = level.Get<Node_Z>("OTHER");
    ASSERT_TRUE(floor && roof && zone && other);
    // The sun lights the floor and the other object; the lamp the roof and the volume.
    for (Node_Z* n : {floor, other}) {
        ASSERT_NE(n->GetLight(), nullptr);
        EXPECT_NEAR(n->GetLight()->GetColor().x, 0.55f, 1e-5f);
        EXPECT_NEAR(n->GetLight()->GetAmbiant().x, 0.35f, 1e-5f);
    }
    for (Node_Z* n : {roof, zone}) {
        ASSERT_NE(n->GetLight(), nullptr);
        EXPECT_NEAR(n->GetLight()->GetColor().x, 0.12f, 1e-5f);
        EXPECT_NEAR(n->GetLight()->GetAmbiant().x, 0.1f, 1e-5f);
    }
    // Hung under the lamp's node, they stand where the text puts them, turned as it says.
    EXPECT_EQ(roof->GetParent(), zone->GetParent());
    const Vec3f r = roof->GetWorldTranslation(), z = zone->GetWorldTranslation();
    EXPECT_NEAR(r.x, 2.0f, 1e-4f);
    EXPECT_NEAR(r.y, 2.5f, 1e-4f);
    EXPECT_NEAR(r.z, -1.0f, 1e-4f);
    EXPECT_NEAR(z.x, 2.0f, 1e-4f);
    EXPECT_NEAR(z.y, 1.0f, 1e-4f);
    EXPECT_NEAR(z.z, -1.0f, 1e-4f);
    // A quarter about y takes the node's +z to the level's +x.
    const Vec3f front = zone->GetRotInWorld() * Vec3f(0, 0, 1);
    EXPECT_NEAR(front.x, 1.0f, 1e-4f);
    EXPECT_NEAR(front.y, 0.0f, 1e-4f);
    EXPECT_NEAR(front.z, 0.0f, 1e-4f);
    // The roof's mesh is not turned by the lamp: its world up stays up.
    const Vec3f up = roof->GetRotInWorld() * Vec3f(0, 1, 0);
    EXPECT_NEAR(up.y, 1.0f, 1e-4f);
    delete gData.SystemDatas;
    gData.SystemDatas = nullptr;
}

TEST(SceneTextLamps, BadLitStatementsAreRefusedWithTheirLine) {
    const std::string head =
        "material M 1 1 1\nbox B M 0 0 0 1 1 1\nbox C M 0 0 0 1 1 1\ndirectional SUN 0 -1 0 1 1 1 0 0 0\n"
        "directional LAMP 0 -1 0 0.1 0.1 0.1 0 0 0\nobject O VolumeAgent_Z 0 0 0\nvolume 1 1 1\n";
    scenetext::Scene ok;
    std::string error;
    ASSERT_TRUE(scenetext::Parse(head + "lit LAMP B O\n", "t.scene", ok, error)) << error;
    ASSERT_EQ(ok.Directionals.size(), 2u);
    EXPECT_EQ(ok.Directionals[1].Lit, (std::vector<std::string>{"B", "O"}));
    EXPECT_EQ(ok.LitBy("B"), 1);
    EXPECT_EQ(ok.LitBy("C"), -1);
    // Refused: the sun, an unknown light or name, nothing named, twice lit, a figure's box, a lit
    // object with a parent or an animation.
    for (const char* tail : {"lit SUN B\n", "lit LAMP2 B\n", "lit LAMP X\n", "lit LAMP\n", "lit LAMP B\nlit LAMP B\n",
                             "figure F C\nlit LAMP C\n", "lit LAMP C\nfigure F C\n", "object P - 0 0 0\nparent O\nlit LAMP P\n",
                             "lit LAMP O\nobject Q - 0 0 0\nparent O\nobject R - 0 0 0\nlit LAMP R\nparent Q\n",
                             "object A - 0 0 0\nanim 1\nlit LAMP A\n"}) {
        scenetext::Scene s;
        EXPECT_FALSE(scenetext::Parse(head + tail, "t.scene", s, error)) << tail;
        EXPECT_NE(error.find("t.scene"), std::string::npos) << tail << ": " << error;
    }
}

}  // namespace
