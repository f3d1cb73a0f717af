// The level tool: scenes written by the tests as text, built into a packed file and loaded back
// through the engine's packed-file reader (transforms, vertex counts, colours, texture sizes, the
// frame conversion, splitting), its texture encodings, and its refusals of bad scenes.
#include <gtest/gtest.h>
#include "Tests/Support/TestPaths.h"

#include <cstdio>
#include <filesystem>

#include "Engine/Scene/HFogData_Z.h"
#include "Engine/Scene/LightData_Z.h"
#include "Tests/Tools/MakeLevelFixture.h"

namespace {

using namespace leveltest;
namespace fs = std::filesystem;

constexpr float kS45 = 0.70710678f;

// The round-trip scene: a textured floor, a red pillar turned a quarter about y and scaled 2 on
// the scene's +x with a hidden cap above it, a point light, a sun, a fog box and the start camera
// on the scene's +z looking along -z.
Gltf RoundTripScene() {
    Gltf g;
    g.Meshes = {{FloorQuad(4, 0)}, {WallQuad(1)}, {FloorQuad(0.5f, 2)}};
    g.Materials = {"{\"name\":\"FloorMat\",\"pbrMetallicRoughness\":{\"baseColorTexture\":{\"index\":0}}}",
                   "{\"name\":\"PillarMat\",\"pbrMetallicRoughness\":{\"baseColorFactor\":[0.8,0.1,0.2,1]}}",
                   "{\"name\":\"Shade#shadow\",\"pbrMetallicRoughness\":{\"baseColorFactor\":[0,0,0,0.5]},\"alphaMode\":\"BLEND\"}"};
    g.Images = {"{\"uri\":\"floor.tga\"}"};
    g.Textures = {"{\"source\":0}"};
    g.Lights = {"{\"type\":\"point\",\"color\":[1,0.5,0.25],\"intensity\":1,\"range\":7}",
                "{\"type\":\"directional\",\"color\":[1,1,1],\"intensity\":1}"};
    g.Cameras = {"{\"type\":\"perspective\",\"perspective\":{\"yfov\":0.8,\"aspectRatio\":1.3333333,\"znear\":0.1,\"zfar\":100}}"};
    g.Nodes = {
        "{\"name\":\"Floor\",\"mesh\":0}",
        "{\"name\":\"Pillar\",\"mesh\":1,\"translation\":[3,0,-2],\"rotation\":[0,0.70710678,0,0.70710678],\"scale\":[2,2,2],\"children\":[2]}",
        "{\"name\":\"Cap#hidden\",\"mesh\":1,\"translation\":[0,1,0]}",
        "{\"name\":\"Lamp\",\"translation\":[0,3,0],\"extensions\":{\"KHR_lights_punctual\":{\"light\":0}},\"extras\":{\"start\":1.5}}",
        "{\"name\":\"Sun\",\"extensions\":{\"KHR_lights_punctual\":{\"light\":1}}}",
        "{\"name\":\"Start\",\"camera\":0,\"translation\":[0,1.5,6]}",
        "{\"name\":\"Haze#fog\",\"scale\":[10,2,10],\"extras\":{\"color\":[0.25,0.5,0.75]}}",
        "{\"name\":\"Blob#hidden#nocol\",\"mesh\":2}",  // the scene keeps only materials in use
    };
    g.Roots = {0, 1, 3, 4, 5, 6, 7};
    return g;
}

std::string FloorTga() {
    return Tga(8, 8, 3, [](int x, int y) { return std::array<uint8_t, 4>{uint8_t((x ^ y) & 1 ? 200 : 40), 120, 60, 255}; });
}

Vec3f Row(const Mat4x4& m, int r) { return Vec3f(m.m[r][0], m.m[r][1], m.m[r][2]); }

TEST(MakeLevel, ARoundTripKeepsTransformsCountsColoursAndTextureSizes) {
    SceneDir d;
    d.Write("floor.tga", FloorTga());
    const Built b = BuildLevel(OptionsFor(d.Write("scene.gltf", RoundTripScene().Text())));
    ASSERT_TRUE(b.Ok) << b.Error;
    LoadedLevel level(b.Bytes);
    ASSERT_TRUE(level.Opened);
    // Every record the tool wrote passed its loader's checks.
    std::vector<std::string> written = b.Build.BitmapNames;
    written.insert(written.end(), b.Build.MaterialNames.begin(), b.Build.MaterialNames.end());
    for (const auto& pieces : b.Build.MeshNames) written.insert(written.end(), pieces.begin(), pieces.end());
    for (const auto& n : b.Build.Nodes) {
        written.push_back(n.Name);
        if (!n.Object.empty()) written.push_back(n.Object);
    }
    written.push_back(b.Build.World);
    written.push_back(b.Build.ShadowLibrary);
    for (const std::string& name : written) EXPECT_NE(level.Get<BaseObject_Z>(name), nullptr) << name;

    // Nodes: the scene's z negated, rotations (x, y, z, w) -> (-x, -y, z, w), uniform scale kept.
    Node_Z* pillar = level.Get<Node_Z>("TST_Pillar");
    Node_Z* cap = level.Get<Node_Z>("TST_Cap");
    Node_Z* root = level.Get<Node_Z>("TST_ROOT");
    ASSERT_TRUE(pillar && cap && root);
    EXPECT_EQ(pillar->GetParent(), root);
    EXPECT_EQ(cap->GetParent(), pillar);
    EXPECT_NEAR(pillar->GetTranslation().x, 3.0f, 1e-6f);
    EXPECT_NEAR(pillar->GetTranslation().z, 2.0f, 1e-6f);
    EXPECT_NEAR(pillar->GetRotation().y, -kS45, 1e-6f);
    EXPECT_NEAR(pillar->GetRotation().w, kS45, 1e-6f);
    EXPECT_NEAR(pillar->GetScale(), 2.0f, 1e-6f);
    EXPECT_TRUE(cap->GetFlag() & NODE_HIDDEN);
    EXPECT_TRUE(cap->GetFlag() & NODE_COLLIDES);
    Node_Z* blob = level.Get<Node_Z>("TST_Blob");
    ASSERT_NE(blob, nullptr);
    EXPECT_EQ(blob->GetFlag() & (NODE_HIDDEN | NODE_COLLIDES | NODE_NO_COLLISION_GRID), NODE_HIDDEN | NODE_NO_COLLISION_GRID);
    EXPECT_FALSE(pillar->GetFlag() & NODE_HIDDEN);
    // The stored world matrices are the ones the node's own update computes.
    const Mat4x4 stored = cap->GetWorldMatrix();
    root->Changed(NODE_MOVED);
    root->Update();
    const Vec3f capWorld = cap->GetWorldTranslation();
    EXPECT_NEAR(capWorld.x, 3.0f, 1e-5f);
    EXPECT_NEAR(capWorld.y, 2.0f, 1e-5f);
    EXPECT_NEAR(capWorld.z, 2.0f, 1e-5f);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(cap->GetWorldMatrix().m[r][c], stored.m[r][c], 1e-5f) << r << c;
    EXPECT_NEAR(cap->GetWorldScale(), 2.0f, 1e-6f);

    // The world: its root is the level's, its grids hold the drawn meshes where the nodes say.
    World_Z* world = level.Get<World_Z>("TST_WORLD");
    ASSERT_NE(world, nullptr);
    EXPECT_EQ(static_cast<Node_Z*>(world->Root), root);
    EXPECT_GE(pillar->GetDisplayGridEntry(), 0);
    EXPECT_GE(pillar->GetCollisionGridEntry(), 0);
    EXPECT_EQ(level.Get<Node_Z>("TST_Blob")->GetCollisionGridEntry(), -1);

    // Meshes: vertex counts, the console part and the collision tree.
    MeshGC_Z* floor = dynamic_cast<MeshGC_Z*>(level.Get<Node_Z>("TST_Floor")->GetObject());
    ASSERT_NE(floor, nullptr);
    EXPECT_EQ(floor->GetPackedVertices().GetSize(), 4);
    EXPECT_EQ(floor->GetPositions().GetSize(), 4);
    EXPECT_EQ(floor->GetPackedUVs().GetSize(), 8);
    EXPECT_EQ(floor->GetPackedNormals().GetSize(), 12);
    EXPECT_EQ(floor->GetFaceTree().GetFaces().GetSize(), 2);
    int minX = 0, maxX = 0;
    for (int i = 0; i < 4; ++i) minX = std::min<int>(minX, floor->GetPackedVertices()[i].X), maxX = std::max<int>(maxX, floor->GetPackedVertices()[i].X);
    EXPECT_EQ(minX, -4 * 1024);
    EXPECT_EQ(maxX, 4 * 1024);
    EXPECT_EQ(cap->GetObject(), pillar->GetObject());  // one mesh for both nodes

    // Materials: colours and the texture with its size.
    ASSERT_EQ(floor->GetMaterials().GetSize(), 1);
    Material_Z* floorMat = floor->GetMaterials()[0];
    ASSERT_NE(floorMat, nullptr);
    Bitmap_Z* tex = floorMat->Bitmaps[0];
    ASSERT_NE(tex, nullptr);
    EXPECT_EQ(tex->Width, 8);
    EXPECT_EQ(tex->Height, 8);
    EXPECT_EQ(tex->GetFormat(), uint8_t(level::TexFormat::CMPR));
    Material_Z* pillarMat = level.Get<Material_Z>("TST_MAT_PillarMat");
    ASSERT_NE(pillarMat, nullptr);
    // Stored at half: the lit drawing context doubles it back (MakeLevelColourTest.cpp draws it).
    EXPECT_NEAR(pillarMat->Diffuse.r, 0.4f, 1e-6f);
    EXPECT_NEAR(pillarMat->Diffuse.g, 0.05f, 1e-6f);
    EXPECT_NEAR(pillarMat->Diffuse.b, 0.1f, 1e-6f);
    EXPECT_EQ(pillarMat->Diffuse.a, 1.0f);
    EXPECT_EQ(pillarMat->Combiner[0], 0.0f);  // no emitted colour
    EXPECT_NE(tex->Data, nullptr);
    EXPECT_FALSE(pillarMat->Bitmaps[0].IsValid());

    // The shadow material, through the material library "LoadMaterialLib WORLD\TST" finds.
    EXPECT_EQ(b.Build.ShadowLibrary, "DB:>WORLD>TST.VARNOBITMAP");
    MaterialObj_Z* lib = level.Get<MaterialObj_Z>(b.Build.ShadowLibrary);
    ASSERT_NE(lib, nullptr);
    MaterialAnim_Z* shadow = lib->GetMaterialByName(Name_Z("SHADOW"));
    ASSERT_NE(shadow, nullptr);
    EXPECT_EQ(static_cast<Material_Z*>(*shadow->GetMaterial()), level.Get<Material_Z>("TST_MAT_Shade"));
    EXPECT_NEAR(level.Get<Material_Z>("TST_MAT_Shade")->Diffuse.a, 0.5f, 1e-6f);

    // Lights, fog and camera.
    Omni_Z* omni = dynamic_cast<Omni_Z*>(level.Get<Node_Z>("TST_Lamp")->GetObject());
    ASSERT_NE(omni, nullptr);
    EXPECT_EQ(omni->GetEnd(), 7.0f);
    EXPECT_EQ(omni->GetStart(), 1.5f);
    EXPECT_NEAR(omni->GetColor().y, 0.5f, 1e-6f);
    EXPECT_NE(dynamic_cast<Light_Z*>(level.Get<Node_Z>("TST_Sun")->GetObject()), nullptr);
    // The light and fog nodes hold the instance data that lights and fogs their sons.
    const LightData_Z* sunData = dynamic_cast<LightData_Z*>(level.Get<Node_Z>("TST_Sun")->GetObjectDatas());
    ASSERT_NE(sunData, nullptr);
    EXPECT_NEAR(sunData->GetColor().x, 1.0f, 1e-6f);
    const HFogData_Z* hazeData = dynamic_cast<HFogData_Z*>(level.Get<Node_Z>("TST_Haze")->GetObjectDatas());
    ASSERT_NE(hazeData, nullptr);
    EXPECT_EQ(hazeData->Mode, 1);
    HFog_Z* fog = dynamic_cast<HFog_Z*>(level.Get<Node_Z>("TST_Haze")->GetObject());
    ASSERT_NE(fog, nullptr);
    EXPECT_NEAR(fog->FogColor.z, 0.75f, 1e-6f);
    EXPECT_NEAR(fog->Scale.y, 2.0f, 1e-6f);
    EXPECT_EQ(level.Get<Node_Z>("TST_Haze")->GetScale(), 1.0f);
    Camera_Z* cam = dynamic_cast<Camera_Z*>(level.Get<Node_Z>("TST_Start")->GetObject());
    ASSERT_NE(cam, nullptr);
    // The vertical 0.8 radians of the scene over the 4:3 picture, as the engine's horizontal angle.
    EXPECT_NEAR(cam->GetFov(), 2.0f * std::atan(std::tan(0.4f) * 4.0f / 3.0f), 1e-4f);
}

TEST(MakeLevel, TheScenesXAxisIsOnTheRightOfTheStartCamerasPicture) {
    SceneDir d;
    d.Write("floor.tga", FloorTga());
    const Built b = BuildLevel(OptionsFor(d.Write("scene.gltf", RoundTripScene().Text())));
    ASSERT_TRUE(b.Ok) << b.Error;
    LoadedLevel level(b.Bytes);
    ASSERT_TRUE(level.Opened);
    Node_Z* camNode = level.Get<Node_Z>("TST_Start");
    Node_Z* root = level.Get<Node_Z>("TST_ROOT");
    ASSERT_TRUE(camNode && root);
    root->Changed(NODE_MOVED);
    root->Update();
    Camera_Z* cam = dynamic_cast<Camera_Z*>(camNode->GetObject());
    ASSERT_NE(cam, nullptr);
    // The scene's camera at z = +6 looking along -z: the engine's at z = -6 looking along +z.
    const Vec3f eye = camNode->GetWorldTranslation();
    EXPECT_NEAR(eye.z, -6.0f, 1e-5f);
    EXPECT_NEAR(eye.y, 1.5f, 1e-5f);
    const Mat4x4& frame = cam->GetCameraMatrix();
    EXPECT_NEAR(Row(frame, 2).z, 1.0f, 1e-5f);
    // The pillar on the scene's +x: positive along the picture's right row, in front of the camera.
    const Vec3f rel = level.Get<Node_Z>("TST_Pillar")->GetWorldTranslation() - eye;
    EXPECT_GT(rel * Row(frame, 0), 2.9f);
    EXPECT_GT(rel * Row(frame, 2), 7.9f);
    // The picture is not mirrored: right, up and view direction are a rotation (right = up x dir).
    const Vec3f right = Row(frame, 0), up = Row(frame, 1), dir = Row(frame, 2);
    const Vec3f cross = up ^ dir;
    EXPECT_NEAR((cross - right).GetNorm2(), 0.0f, 1e-8f);
}

TEST(MakeLevel, TrianglesKeepTheirFrontFaceThroughTheMirror) {
    // The engine's front face is clockwise on the picture; with its left-handed frame that is the
    // triangle whose (p1 - p0) x (p2 - p0) points along its normal, as in the scene.
    SceneDir d;
    d.Write("floor.tga", FloorTga());
    const Built b = BuildLevel(OptionsFor(d.Write("scene.gltf", RoundTripScene().Text())));
    ASSERT_TRUE(b.Ok) << b.Error;
    for (const level::Mesh& m : b.Scene.Meshes)
        for (const level::Batch& batch : m.Batches)
            for (const auto& t : batch.Triangles) {
                const level::Vertex &a = m.Vertices[t[0]], &p = m.Vertices[t[1]], &q = m.Vertices[t[2]];
                const Vec3f u(p.Position[0] - a.Position[0], p.Position[1] - a.Position[1], p.Position[2] - a.Position[2]);
                const Vec3f v(q.Position[0] - a.Position[0], q.Position[1] - a.Position[1], q.Position[2] - a.Position[2]);
                const Vec3f n(a.Normal[0], a.Normal[1], a.Normal[2]);
                EXPECT_GT((u ^ v) * n, 0.0f) << m.Name;
            }
    // The wall faced the scene's +z: it faces the engine's -z, towards the start camera.
    EXPECT_NEAR(b.Scene.Meshes[1].Vertices[0].Normal[2], -1.0f, 1e-6f);
}

TEST(MakeLevel, AnObjSceneWithItsMaterialLibraryLoads) {
    SceneDir d;
    d.Write("wall.tga", Tga(16, 8, 4, [](int x, int) { return std::array<uint8_t, 4>{255, 255, 255, uint8_t(x < 8 ? 0 : 255)}; }));
    d.Write("room.mtl", "newmtl Stone\nKd 0.25 0.5 0.75\nnewmtl Glass\nKd 1 1 1\nd 0.5\nmap_Kd wall.tga\n");
    const std::string obj = d.Write("room.obj",
                                    "mtllib room.mtl\n"
                                    "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nv 0 0 1\nv 1 0 1\n"
                                    "vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\nvn 0 0 1\nvn 0 1 0\n"
                                    "o Block\nusemtl Stone\nf 1/1/1 2/2/1 3/3/1 4/4/1\n"
                                    "o Pane\nusemtl Glass\nf 1/1/2 5/2/2 6/3/2 2/4/2\n"
                                    "o Guide\nl 1 5\n");
    const Built b = BuildLevel(OptionsFor(obj));
    ASSERT_TRUE(b.Ok) << b.Error;
    LoadedLevel level(b.Bytes);
    ASSERT_TRUE(level.Opened);
    Material_Z* stone = level.Get<Material_Z>("TST_MAT_Stone");
    Material_Z* glass = level.Get<Material_Z>("TST_MAT_Glass");
    ASSERT_TRUE(stone && glass);
    EXPECT_NEAR(stone->Diffuse.b, 0.75f / 2, 1e-6f);  // stored at half
    EXPECT_NEAR(glass->Diffuse.a, 0.5f, 1e-6f);
    EXPECT_TRUE(glass->RdrFlags & 0x20);  // blended
    Bitmap_Z* tex = glass->Bitmaps[0];
    ASSERT_NE(tex, nullptr);
    EXPECT_EQ(tex->Width, 16);
    EXPECT_EQ(tex->GetFormat(), uint8_t(level::TexFormat::RGB5A3));  // a cut-out alpha
    EXPECT_EQ(tex->Transparency, 1);
    MeshGC_Z* block = dynamic_cast<MeshGC_Z*>(level.Get<Node_Z>("TST_Block")->GetObject());
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->GetPackedVertices().GetSize(), 4);
    EXPECT_EQ(block->GetFaceTree().GetFaces().GetSize(), 2);
    // A line-only object draws nothing on the console: its node stays, empty.
    Node_Z* guide = level.Get<Node_Z>("TST_Guide");
    ASSERT_NE(guide, nullptr);
    EXPECT_EQ(guide->GetObject(), nullptr);
}

TEST(MakeLevel, ABinaryGltfWithItsImageInsideLoads) {
    SceneDir d;
    Gltf g = RoundTripScene();
    g.Images.clear();
    g.EmbeddedImage = FloorTga();
    const Built b = BuildLevel(OptionsFor(d.Write("scene.glb", g.Glb())));
    ASSERT_TRUE(b.Ok) << b.Error;
    LoadedLevel level(b.Bytes);
    ASSERT_TRUE(level.Opened);
    MeshGC_Z* floor = dynamic_cast<MeshGC_Z*>(level.Get<Node_Z>("TST_Floor")->GetObject());
    ASSERT_NE(floor, nullptr);
    Bitmap_Z* tex = static_cast<Material_Z*>(floor->GetMaterials()[0])->Bitmaps[0];
    ASSERT_NE(tex, nullptr);
    EXPECT_EQ(tex->Width, 8);
    EXPECT_EQ(tex->Height, 8);
    EXPECT_NEAR(level.Get<Node_Z>("TST_Pillar")->GetTranslation().z, 2.0f, 1e-6f);
}

// A grid of n x n quads of side `cell` in the plane y = 0.
Gltf::Prim Grid(int n, float cell) {
    Gltf::Prim p;
    for (int z = 0; z <= n; ++z)
        for (int x = 0; x <= n; ++x) {
            p.Pos.insert(p.Pos.end(), {x * cell, 0.0f, z * cell});
            p.Nrm.insert(p.Nrm.end(), {0, 1, 0});
            p.UV.insert(p.UV.end(), {float(x), float(z)});
        }
    for (int z = 0; z < n; ++z)
        for (int x = 0; x < n; ++x) {
            const uint32_t a = uint32_t(z * (n + 1) + x), b = a + 1, c = a + uint32_t(n + 1), e = c + 1;
            p.Idx.insert(p.Idx.end(), {a, c, e, a, e, b});
        }
    return p;
}

TEST(MakeLevel, GeometryBeyondAMeshRecordIsSplitIntoPiecesNotTruncated) {
    struct Case {
        const char* what;
        int n;
        float cell;
    };
    const Case cases[] = {
        {"more vertices than a record holds", 200, 0.25f},  // 40401 vertices in 50 m
        {"coordinates beyond a packed coordinate's reach", 10, 10.0f},  // 100 m
    };
    for (const Case& c : cases) {
        SceneDir d;
        Gltf g;
        g.Meshes = {{Grid(c.n, c.cell)}};
        g.Nodes = {"{\"name\":\"Ground\",\"mesh\":0}"};
        g.Roots = {0};
        const Built b = BuildLevel(OptionsFor(d.Write("big.gltf", g.Text())));
        ASSERT_TRUE(b.Ok) << c.what << ": " << b.Error;
        ASSERT_GT(b.Build.MeshNames[0].size(), 1u) << c.what;
        LoadedLevel level(b.Bytes);
        ASSERT_TRUE(level.Opened) << c.what;
        Node_Z* ground = level.Get<Node_Z>("TST_Ground");
        ASSERT_NE(ground, nullptr);
        EXPECT_EQ(ground->GetObject(), nullptr) << c.what;  // the pieces hang below it
        int faces = 0, pieces = 0;
        float minX = 1e9f, maxX = -1e9f;
        for (Node_Z* s = ground->GetHeadSon(); s; s = s->GetNext()) {
            MeshGC_Z* m = dynamic_cast<MeshGC_Z*>(s->GetObject());
            ASSERT_NE(m, nullptr) << c.what;
            ++pieces;
            EXPECT_LE(m->GetPackedVertices().GetSize(), int(level::kMaxMeshVertices));
            faces += m->GetFaceTree().GetFaces().GetSize();
            for (int i = 0; i < m->GetPackedVertices().GetSize(); ++i) {
                const float x = s->GetTranslation().x + m->GetPackedVertices()[i].X / 1024.0f;
                minX = std::min(minX, x), maxX = std::max(maxX, x);
            }
        }
        EXPECT_EQ(pieces, int(b.Build.MeshNames[0].size()));
        EXPECT_EQ(faces, 2 * c.n * c.n) << c.what;  // every triangle kept
        EXPECT_NEAR(minX, 0.0f, 1e-3f) << c.what;
        EXPECT_NEAR(maxX, c.n * c.cell, 1e-3f) << c.what;
    }
}

TEST(MakeLevel, BadScenesAreRefusedWithTheFileAndWhatIsWrong) {
    struct Case {
        const char* what;
        std::string file, text;
        const char* message;
        std::map<std::string, level::TexFormat> formats;
    };
    Gltf badSuffix = RoundTripScene();
    badSuffix.Nodes[0] = "{\"name\":\"Floor#invisible\",\"mesh\":0}";
    Gltf stretched = RoundTripScene();
    stretched.Nodes[0] = "{\"name\":\"Floor\",\"mesh\":0,\"scale\":[1,2,1]}";
    Gltf twoCameras = RoundTripScene();
    twoCameras.Cameras.push_back(twoCameras.Cameras[0]);
    twoCameras.Nodes[3] = "{\"name\":\"Second\",\"camera\":1}";
    Gltf huge;
    huge.Meshes = {{FloorQuad(40, -1)}};  // triangles 80 m across
    huge.Nodes = {"{\"name\":\"Field\",\"mesh\":0}"};
    huge.Roots = {0};
    Gltf wide = RoundTripScene();
    wide.Cameras[0] = "{\"type\":\"perspective\",\"perspective\":{\"yfov\":2.5,\"aspectRatio\":1.3333333,\"znear\":0.1}}";
    const Case cases[] = {
        {"a triangle beyond a record's reach", "scene.gltf", huge.Text(), "a triangle larger than a mesh record reaches", {}},
        {"a camera wider than the engine's", "scene.gltf", wide.Text(), "field of view", {}},
        {"bad suffix", "scene.gltf", badSuffix.Text(), "unknown flag suffix '#invisible'", {}},
        {"unreadable glTF", "scene.gltf", "{\"asset\":{\"version\":\"2.0\"},\"nodes\":[{\"mesh\":", "unreadable scene", {}},
        {"non-uniform scale", "scene.gltf", stretched.Text(), "non-uniform scale", {}},
        {"two cameras", "scene.gltf", twoCameras.Text(), "more than one camera", {}},
        {"not a scene", "scene.txt", "hello", "not a glTF", {}},
        {"format for an unused image", "scene.gltf", RoundTripScene().Text(), "--format names 'wall.png'",
         {{"wall.png", level::TexFormat::I8}}},
    };
    for (const Case& c : cases) {
        SceneDir d;
        d.Write("floor.tga", FloorTga());
        level::Options o = OptionsFor(d.Write(c.file, c.text));
        o.Formats = c.formats;
        std::string error;
        EXPECT_FALSE(level::MakeLevel(o, error)) << c.what;
        EXPECT_NE(error.find(o.Input), std::string::npos) << c.what << ": " << error;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
        EXPECT_FALSE(fs::exists(o.Output)) << c.what;
        EXPECT_FALSE(fs::exists(o.Output + ".part")) << c.what;
    }
}

TEST(MakeLevel, TheProgramWritesTheFileOrSaysWhatIsWrongWithStatusOne) {
    const std::string tool = std::string(TB_BUILD_DIR) + "/Tools/MakeLevel";
    std::string out;
    EXPECT_EQ(leveltest::RunToolCommand(tool + " --help", out), 0);
    EXPECT_NE(out.find("usage: MakeLevel"), std::string::npos);
    SceneDir d;
    d.Write("floor.tga", FloorTga());
    const std::string scene = d.Write("scene.gltf", RoundTripScene().Text());
    const std::string drv = d.dir.Path() + "/DEMO.DRV";
    out.clear();
    EXPECT_EQ(leveltest::RunToolCommand(tool + " " + scene + " -o " + drv + " --format floor.tga=RGBA8", out), 0) << out;
    ASSERT_TRUE(fs::exists(drv));
    EXPECT_EQ(fs::file_size(drv) % BigFileWriter::kSector, 0u);
    {
        std::ifstream in(drv, std::ios::binary);
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        LoadedLevel level(bytes);
        ASSERT_TRUE(level.Opened);
        Bitmap_Z* tex = level.Get<Bitmap_Z>("DEMO_BMP_floor");  // the prefix from the output's name
        ASSERT_NE(tex, nullptr);
        EXPECT_EQ(tex->GetFormat(), uint8_t(level::TexFormat::RGBA8));
    }
    for (const std::string bad : {" --format floor.tga=DXT5", " -o", " --bogus", ""}) {
        out.clear();
        fs::remove(d.dir.Path() + "/B.DRV");
        const std::string cmd = tool + " " + scene + (bad == " -o" || bad.empty() ? "" : " -o " + d.dir.Path() + "/B.DRV") + bad;
        EXPECT_EQ(leveltest::RunToolCommand(cmd, out), 1) << cmd;
        EXPECT_EQ(out.rfind("MakeLevel: ", 0), 0u) << out;
        EXPECT_FALSE(fs::exists(d.dir.Path() + "/B.DRV")) << cmd;
    }
}

// The texture encodings, byte for byte on small images.
level::Image Solid(int w, int h, std::array<uint8_t, 4> c, int channels = 4) {
    level::Image im;
    im.Width = w, im.Height = h, im.Channels = channels;
    for (int i = 0; i < w * h; ++i) im.Rgba.insert(im.Rgba.end(), c.begin(), c.end());
    return im;
}

TEST(MakeLevelImage, TheFormatFollowsTheImagesAlphaAndColour) {
    struct Case {
        const char* what;
        level::Image image;
        level::TexFormat format;
        uint8_t transparency;
    };
    level::Image cut = Solid(8, 8, {10, 20, 30, 255});
    cut.Rgba[3] = 0;
    level::Image blend = Solid(8, 8, {10, 20, 30, 255});
    blend.Rgba[3] = 128;
    level::Image forced = Solid(8, 8, {10, 20, 30, 255});
    forced.Format = level::TexFormat::RGBA8;
    const Case cases[] = {
        {"opaque colour", Solid(8, 8, {10, 20, 30, 255}), level::TexFormat::CMPR, 255},
        {"grey", Solid(8, 8, {90, 90, 90, 255}, 1), level::TexFormat::I8, 255},
        {"cut-out alpha", cut, level::TexFormat::RGB5A3, 1},
        {"blended alpha", blend, level::TexFormat::RGBA8, 2},
        {"small opaque", Solid(4, 4, {10, 20, 30, 255}), level::TexFormat::RGB5A3, 255},
        {"forced", forced, level::TexFormat::RGBA8, 255},
    };
    for (const Case& c : cases) {
        const level::EncodedBitmap e = level::EncodeImage(c.image);
        EXPECT_EQ(e.Format, c.format) << c.what;
        EXPECT_EQ(e.Transparency, c.transparency) << c.what;
    }
}

TEST(MakeLevelImage, EncodingsAreTheTextureUnitsTiledLayouts) {
    // RGBA8 4x4: 16 (alpha, red) pairs then 16 (green, blue) pairs; no reduced level below 4x4.
    level::Image im = Solid(4, 4, {1, 2, 3, 4});
    im.Rgba[4 * 5 + 0] = 99;  // pixel (1, 1)
    im.Format = level::TexFormat::RGBA8;
    level::EncodedBitmap e = level::EncodeImage(im);
    ASSERT_EQ(e.Pixels.size(), 64u);
    EXPECT_EQ(e.Mipmaps, 0);
    EXPECT_EQ(e.Pixels[0], 4);
    EXPECT_EQ(e.Pixels[1], 1);
    EXPECT_EQ(e.Pixels[2 * 5 + 1], 99);
    EXPECT_EQ(e.Pixels[32], 2);
    EXPECT_EQ(e.Pixels[33], 3);
    // RGB5A3: opaque pixels 1RRRRRGGGGGBBBBB, big-endian.
    level::Image red = Solid(8, 8, {255, 0, 0, 255});
    red.Format = level::TexFormat::RGB5A3;
    e = level::EncodeImage(red);
    EXPECT_EQ(e.Pixels[0], 0xFC);
    EXPECT_EQ(e.Pixels[1], 0x00);
    // Reduced levels: 8x8 -> 4x4, padded to 128 bytes, as the bitmap's data size counts them.
    EXPECT_EQ(e.Mipmaps, 1);
    EXPECT_EQ(e.Pixels.size(), 128u + 128u);
    // CMPR of one colour: both end colours that colour, every index 0; the data size stored.
    level::Image green = Solid(8, 8, {0, 255, 0, 255});
    green.Format = level::TexFormat::CMPR;
    e = level::EncodeImage(green);
    EXPECT_EQ(e.DataSize, uint32_t(e.Pixels.size()));
    ASSERT_GE(e.Pixels.size(), 32u);
    for (int b = 0; b < 4; ++b) {
        EXPECT_EQ(e.Pixels[size_t(8 * b)], 0x07) << b;
        EXPECT_EQ(e.Pixels[size_t(8 * b + 1)], 0xE0) << b;
        EXPECT_EQ(e.Pixels[size_t(8 * b + 4)], 0x00) << b;
    }
}

}  // namespace

namespace {

TEST(MakeLevel, TheDemoDiscsLevelLoadsWithItsWorldAndStartCamera) {
    std::ifstream in(std::string(TB_BUILD_DIR) + "/disc/WORLD/DEMO.DRV", std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(bytes.empty());
    LoadedLevel level(bytes);
    ASSERT_TRUE(level.Opened);
    World_Z* world = level.Get<World_Z>("DEMO_WORLD");
    ASSERT_NE(world, nullptr);
    DynArray_Z<Node_ZHdl, 32, 1, 1, 4> cameras;
    world->GetNodesByObjectType(cameras, OBJ_CAMERA);
    ASSERT_EQ(cameras.GetSize(), 1);
    const Node_Z* cam = cameras[0];
    ASSERT_NE(cam, nullptr);
    // Data/levels/demo/demo.scene: the start camera at (0, 1.7, -8) in the engine's frame, looking
    // along +z and 8 degrees down.
    const Vec3f at = cam->GetWorldTranslation();
    EXPECT_NEAR(at.x, 0.0f, 1e-4f);
    EXPECT_NEAR(at.y, 1.7f, 1e-4f);
    EXPECT_NEAR(at.z, -8.0f, 1e-4f);
    const Mat4x4& m = cam->GetWorldMatrix();
    EXPECT_NEAR(m.m[2][1], -std::sin(8.0f * 3.14159265f / 180.0f), 1e-4f);
    EXPECT_NEAR(m.m[2][2], std::cos(8.0f * 3.14159265f / 180.0f), 1e-4f);
}

}  // namespace
