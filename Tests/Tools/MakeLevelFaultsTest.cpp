// The level tool on scenes a careless or hostile file holds: hierarchies too deep (walked without
// recursion and refused beyond the stated bound, before the importer library recurses on them),
// numbers that are not finite, meshes without triangles, indices outside the file's lists, more
// nodes or bitmaps than the engine's pools hold, images and material libraries that are missing or
// named with Windows separators, and the reasons an unreadable scene is refused.
#include <gtest/gtest.h>
#include "Tests/Support/TestPaths.h"

#include <sys/wait.h>

#include <cstdio>
#include <cstring>
#include <filesystem>

#include "Engine/Scene/Mat4x4Buffer_Z.h"
#include "Tests/Tools/MakeLevelFixture.h"
#include "Tools/MakeLevel/LevelCheck.h"

namespace {

using namespace leveltest;
namespace fs = std::filesystem;

// A glTF of one floor quad on the last node of a chain of `depth` nodes, each the son of the one
// before.
std::string Chain(size_t depth) {
    Gltf g;
    g.Meshes = {{FloorQuad(1, -1)}};
    // The chain is made by index: Chain(3) writes N0 with children [1], N1 with children [2] and
    // N2 with the mesh. Only the last node draws, so the mesh is reached only by a reader that
    // walks the whole chain. The depth must be at least 1, since the root list names node 0.
    for (size_t i = 0; i < depth; ++i)
        g.Nodes.push_back("{\"name\":\"N" + std::to_string(i) + "\"" +
                          (i + 1 < depth ? ",\"children\":[" + std::to_string(i + 1) + "]" : std::string(",\"mesh\":0")) + "}");
    g.Roots = {0};
    return g.Text();
}

// The chains are sized from level::kMaxNodeDepth, but the expected message spells out 256: a
// change of the bound has to be followed here by hand.
TEST(MakeLevelFaults, AHierarchyAtTheBoundIsReadAndLoadsAndOneLevelMoreIsRefused) {
    SceneDir d;
    const Built ok = BuildLevel(OptionsFor(d.Write("deep.gltf", Chain(level::kMaxNodeDepth))));
    ASSERT_TRUE(ok.Ok) << ok.Error;
    LoadedLevel level(ok.Bytes);
    ASSERT_TRUE(level.Opened);
    // Names count from 0, so at a bound of 256 the deepest node is N255. It is the one that
    // carries the mesh, and its object being there shows that the chain came through to its end.
    Node_Z* last = level.Get<Node_Z>("TST_N" + std::to_string(level::kMaxNodeDepth - 1));
    ASSERT_NE(last, nullptr);
    EXPECT_NE(last->GetObject(), nullptr);
    // The engine's own update walks the whole chain.
    Node_Z* root = level.Get<Node_Z>("TST_ROOT");
    ASSERT_NE(root, nullptr);
    // Nothing is compared after the update: what is asked is that it returns on a chain this deep.
    root->Changed(NODE_MOVED);
    root->Update();

    std::string error;
    level::Options o = OptionsFor(d.Write("deeper.gltf", Chain(level::kMaxNodeDepth + 1)));
    EXPECT_FALSE(level::MakeLevel(o, error));
    EXPECT_NE(error.find(o.Input + ": the node hierarchy is deeper than 256 levels"), std::string::npos) << error;
    EXPECT_FALSE(fs::exists(o.Output));
}

// The built program is run as a command of its own, so a stack overflow would end that process and
// not the test program. The 1 expected back is the tool's refusal, and the message in its output
// tells which refusal it was.
TEST(MakeLevelFaults, AChainTenThousandDeepIsRefusedByTheProgramWithoutACrash) {
    SceneDir d;
    const std::string scene = d.Write("chain.gltf", Chain(10000));
    std::string out;
    const std::string tool = std::string(TB_BUILD_DIR) + "/Tools/MakeLevel";
    EXPECT_EQ(leveltest::RunToolCommand(tool + " " + scene + " -o " + d.dir.Path() + "/C.DRV", out), 1) << out;
    EXPECT_NE(out.find("the node hierarchy is deeper than 256 levels"), std::string::npos) << out;
    EXPECT_FALSE(fs::exists(d.dir.Path() + "/C.DRV"));
}

TEST(MakeLevelFaults, BrokenHierarchiesAndDeepJsonAreRefusedBeforeTheImporterReadsThem) {
    Gltf loop;
    loop.Meshes = {{FloorQuad(1, -1)}};
    // B and C (nodes 1 and 2) are each other's child, and neither hangs from the root A. A walk
    // from the scene's roots alone would never meet this loop, so the check has to cover the
    // file's whole node list.
    loop.Nodes = {"{\"name\":\"A\",\"mesh\":0}", "{\"name\":\"B\",\"children\":[2]}", "{\"name\":\"C\",\"children\":[1]}"};
    loop.Roots = {0};
    Gltf twoParents = loop;
    // Node 2 is listed by node 0 and by node 1, both of them roots. There is no loop here, only a
    // node reached by two ways, and the message must name both parents.
    twoParents.Nodes = {"{\"name\":\"A\",\"mesh\":0,\"children\":[2]}", "{\"name\":\"B\",\"children\":[2]}", "{\"name\":\"C\"}"};
    twoParents.Roots = {0, 1};
    Gltf missingChild = loop;
    missingChild.Nodes = {"{\"name\":\"A\",\"mesh\":0,\"children\":[7]}"};
    Gltf deepExtras = loop;
    // The hierarchy is a single sound node; the depth is in the JSON text itself, 100,000 arrays
    // inside one another in a node's extras, against a bound of 64.
    deepExtras.Nodes = {"{\"name\":\"A\",\"mesh\":0,\"extras\":{\"x\":" + std::string(100000, '[') + std::string(100000, ']') + "}}"};
    Gltf version1 = loop;
    std::string v1 = version1.Text();
    // The text still holds the loop of B and C, yet the message expected is the one about the
    // version: the version has to be judged before the hierarchy. The same holds for the binary
    // cut to 40 bytes, which ends 20 bytes into its JSON, after the file header of 12 bytes and
    // the chunk header of 8.
    v1.replace(v1.find("\"2.0\""), 5, "\"1.0\"");
    std::string cut = Chain(3);
    cut.resize(cut.size() / 2);
    struct Case {
        const char* what;
        std::string file, text, message;
    } cases[] = {
        {"a loop", "s.gltf", loop.Text(), "the node hierarchy loops"},
        {"two parents", "s.gltf", twoParents.Text(), "node 2 is the child of two nodes (0 and 1)"},
        {"a child beyond the list", "s.gltf", missingChild.Text(), "node 0 lists child 7, and the file has 1 nodes"},
        {"JSON nested 100,000 deep", "s.gltf", deepExtras.Text(), "JSON values nested more than 64 deep"},
        {"glTF 1", "s.gltf", v1, "unreadable scene: a glTF 1.0 file"},
        {"a cut text", "s.gltf", cut, "unreadable scene: a truncated file"},
        {"a cut binary", "s.glb", loop.Glb().substr(0, 40), "unreadable scene: a truncated file"},
        {"an empty file", "s.gltf", "", "unreadable scene: an empty file"},
        {"JSON the library refuses", "s.gltf", "{\"asset\":{\"version\":\"2.0\"},,}", "unreadable scene: "},
        {"no mesh at all", "s.gltf", "{\"asset\":{\"version\":\"2.0\"},\"scene\":0,\"scenes\":[{\"nodes\":[0]}],\"nodes\":[{\"name\":\"A\"}]}",
         "unreadable scene: it holds no mesh"},
    };
    // Each case has a directory of its own, so an output file found at the end can only come from
    // that case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SceneDir d;
        level::Options o = OptionsFor(d.Write(c.file, c.text));
        std::string error;
        EXPECT_FALSE(level::MakeLevel(o, error));
        // A find at position 0 with rfind is a test of the beginning: the message must open with
        // the input's path, while the reason may stand anywhere after it.
        EXPECT_EQ(error.rfind(o.Input + ": ", 0), 0u) << error;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        EXPECT_FALSE(fs::exists(o.Output));
    }
}

TEST(MakeLevelFaults, NumbersThatAreNotFiniteAreRefusedNamingTheMeshAndTheVertex) {
    // Spoils one float of an otherwise sound quad. The place counts floats, not vertices: position
    // 7 is the y of vertex 2 (three floats each), normal 4 the y of vertex 1, and texture
    // coordinate 6 the u of vertex 3 (two floats each). The glTF messages count vertices from 0,
    // the OBJ ones from 1.
    auto quad = [](int field, size_t at, float value) {
        Gltf g;
        Gltf::Prim p = FloorQuad(1, -1);
        (field == 0 ? p.Pos : field == 1 ? p.Nrm : p.UV)[at] = value;
        g.Meshes = {{p}};
        g.Nodes = {"{\"name\":\"Floor\",\"mesh\":0}"};
        g.Roots = {0};
        return g.Text();
    };
    Gltf moved;
    moved.Meshes = {{FloorQuad(1, -1)}};
    // 1e39 is a good number in JSON and as a double, but the largest float is about 3.4e38, so it
    // turns infinite once narrowed. The OBJ normal of 1e40 is the same case.
    moved.Nodes = {"{\"name\":\"Far\",\"mesh\":0,\"translation\":[1e39,0,0]}"};
    moved.Roots = {0};
    struct Case {
        const char* what;
        std::string file, text, message;
    } cases[] = {
        {"an OBJ position", "s.obj", "v 0 0 0\nv 1 0 0\n# the third\nv nan 0 1\nf 1 2 3\n", "vertex 3 (line 4): 'nan' is not a finite number"},
        {"an OBJ texture coordinate", "s.obj", "v 0 0 0\nv 1 0 0\nv 0 0 1\nvt inf 0\nf 1/1 2/1 3/1\n",
         "texture coordinate 1 (line 4): 'inf'"},
        {"an OBJ normal beyond a float", "s.obj", "v 0 0 0\nv 1 0 0\nv 0 0 1\nvn 0 1e40 0\nf 1//1 2//1 3//1\n", "normal 1 (line 4): '1e40'"},
        {"a glTF position", "s.gltf", quad(0, 7, NAN), "mesh 'M0': vertex 2 has a position that is not finite (1, nan, 1)"},
        {"a glTF normal", "s.gltf", quad(1, 4, INFINITY), "mesh 'M0': vertex 1 has a normal that is not finite"},
        {"a glTF texture coordinate", "s.gltf", quad(2, 6, NAN), "mesh 'M0': vertex 3 has a texture coordinate that is not finite"},
        {"a glTF translation beyond a float", "s.gltf", moved.Text(), "node 'Far': a transform that is not finite"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SceneDir d;
        level::Options o = OptionsFor(d.Write(c.file, c.text));
        std::string error;
        EXPECT_FALSE(level::MakeLevel(o, error));
        EXPECT_NE(error.find(o.Input + ": " + c.message), std::string::npos) << error;
        EXPECT_FALSE(fs::exists(o.Output));
    }
}

TEST(MakeLevelFaults, IndicesOutsideTheFilesListsAreRefusedNamingTheFace) {
    const std::string head = "v 0 0 0\nv 1 0 0\nv 0 0 1\nvt 0 0\nvn 0 1 0\n";
    struct Case {
        const char* what;
        std::string body, message;
    } cases[] = {
        {"texture coordinates", "f 1/1 2/1 3/1\nf 1/5 2/9 3/1000000\n", "face 2 (line 7): texture coordinate index 5, and the file has 1 ('vt' lines)"},
        {"a normal", "f 1//1 2//2 3//1\n", "face 1 (line 6): normal index 2, and the file has 1 ('vn' lines)"},
        {"a position", "f 1 2 4\n", "face 1 (line 6): vertex index 4, and the file has 3 ('v' lines)"},
        {"index 0", "f 0 1 2\n", "face 1 (line 6): vertex index 0"},
        {"a relative index before the lists", "f -1 -2 -4\n", "face 1 (line 6): vertex index -4, and the file has 3 ('v' lines before it)"},
        {"a line", "l 1 9\n", "a line (line 6): vertex index 9"},
        {"not a number", "f 1 2 x\n", "face 1 (line 6): vertex index x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SceneDir d;
        level::Options o = OptionsFor(d.Write("s.obj", head + c.body));
        std::string error;
        EXPECT_FALSE(level::MakeLevel(o, error));
        EXPECT_NE(error.find(o.Input + ": " + c.message), std::string::npos) << error;
    }
    // In range, relative indices included: built.
    SceneDir d;
    // Relative indices count back from the last entry read so far: with three positions, -3 is the
    // first and -1 the third, while the -4 refused above falls before the list. For the single
    // texture coordinate and normal, -1 and 1 are the same entry.
    const Built b = BuildLevel(OptionsFor(d.Write("ok.obj", head + "f -3/1/1 -2/-1/-1 -1/1/1\n")));
    EXPECT_TRUE(b.Ok) << b.Error;
    // A face carried on over two lines (a backslash at the end of the first).
    const Built c = BuildLevel(OptionsFor(d.Write("on.obj", head + "f 1/1/1 2/1/1 \\\r\n 3/1/1\n")));
    // The first line ends in a carriage return and a line feed, so the backslash does not stand
    // right before the line feed.
    EXPECT_TRUE(c.Ok) << c.Error;
}

TEST(MakeLevelFaults, MeshesOfPointsOrLinesAreLeftOutWithAWarningAndNothingLeftIsRefused) {
    SceneDir d;
    // A glTF mesh of points beside a floor.
    Gltf g;
    Gltf::Prim dots = FloorQuad(1, -1);
    // One index for each corner. Read as triangles, four indices would not even make a whole
    // number of them; the mode set below turns them into four points.
    dots.Idx = {0, 1, 2, 3};
    g.Meshes = {{FloorQuad(2, -1)}, {dots}};
    g.Nodes = {"{\"name\":\"Floor\",\"mesh\":0}", "{\"name\":\"Dots\",\"mesh\":1}"};
    g.Roots = {0, 1};
    std::string text = g.Text();
    // The second mesh's primitive drawn as points (mode 0).
    const size_t at = text.find("\"name\":\"M1\"");
    // The search starts from the name M1 because the floor's primitive has an "indices" key too,
    // and that one must stay triangles, which is what glTF takes when no mode is given.
    const size_t prim = text.find("\"indices\"", at);
    text.insert(prim, "\"mode\":0,");
    const Built b = BuildLevel(OptionsFor(d.Write("dots.gltf", text)));
    ASSERT_TRUE(b.Ok) << b.Error;
    std::string all;
    for (const std::string& w : b.Scene.Warnings) all += w + "\n";
    EXPECT_NE(all.find("mesh 'M1' of node 'Dots' has no triangles (only points or lines): left out"), std::string::npos) << all;
    ASSERT_EQ(b.Scene.Meshes.size(), 1u);
    LoadedLevel level(b.Bytes);
    ASSERT_TRUE(level.Opened);
    // Only the mesh is left out: its node is still written, without an object, so that the scene's
    // hierarchy stays whole.
    ASSERT_NE(level.Get<Node_Z>("TST_Dots"), nullptr);
    EXPECT_EQ(level.Get<Node_Z>("TST_Dots")->GetObject(), nullptr);
    EXPECT_NE(level.Get<Node_Z>("TST_Floor")->GetObject(), nullptr);

    // Only points and lines: nothing to draw.
    level::Options o = OptionsFor(d.Write("lines.obj", "v 0 0 0\nv 1 0 0\nv 0 0 1\no Guide\nl 1 2 3\np 1\n"));
    std::string error;
    EXPECT_FALSE(level::MakeLevel(o, error));
    EXPECT_NE(error.find(o.Input + ": "), std::string::npos) << error;
    // Two wordings are accepted, since the scene may be found empty on reading or only once its
    // points and lines are left out.
    EXPECT_TRUE(error.find("nothing to draw") != std::string::npos || error.find("it holds no mesh") != std::string::npos) << error;
    EXPECT_FALSE(fs::exists(o.Output));
}

TEST(MakeLevelFaults, MoreNodesOrBitmapsThanTheEnginesPoolsHoldAreRefusedNamingTheLimit) {
    // The matrix pool: a glTF of one node more than a level holds.
    ASSERT_EQ(level::kMaxLevelNodes, size_t(User_NbMatrix) - level::kProgramMatrices);
    SceneDir d;
    std::string nodes;
    // The bound is inclusive, which makes one node more than the limit.
    for (size_t i = 0; i <= level::kMaxLevelNodes; ++i) nodes += std::string(i ? "," : "") + "{}";
    Gltf g;
    g.Meshes = {{FloorQuad(1, -1)}};
    // The whole list goes in as one entry. Cutting the last two characters removes the final "{}",
    // and a node with the mesh takes its place, so the count stays the same. Only node 0 is a
    // root: the nodes counted are the file's, in the scene or not.
    g.Nodes = {nodes.substr(0, nodes.size() - 2) + "{\"mesh\":0}"};
    g.Roots = {0};
    level::Options o = OptionsFor(d.Write("many.gltf", g.Text()));
    std::string error;
    EXPECT_FALSE(level::MakeLevel(o, error));
    EXPECT_NE(error.find("the scene has " + std::to_string(level::kMaxLevelNodes + 1) + " nodes; a level holds at most " +
                         std::to_string(level::kMaxLevelNodes) + " (the engine's matrix pool, User_NbMatrix = " +
                         std::to_string(User_NbMatrix)),
              std::string::npos)
        << error;
    EXPECT_FALSE(fs::exists(o.Output));

    // The nodes the tool adds count too: a scene at the limit plus the level's root is refused.
    level::Scene scene;
    scene.Materials.push_back(level::Material());
    scene.Nodes.resize(level::kMaxLevelNodes);
    // This scene is made by hand and given straight to WriteLevel. It has exactly kMaxLevelNodes
    // nodes, all of them roots, so only what the writer adds can carry it over the limit.
    for (size_t i = 0; i < scene.Nodes.size(); ++i) {
        scene.Nodes[i].Name = "N" + std::to_string(i);
        scene.Roots.push_back(int(i));
    }
    BigFileWriter writer;
    level::LevelBuild build;
    EXPECT_FALSE(level::WriteLevel(o, scene, writer, build, error));
    EXPECT_NE(error.find("a level holds at most " + std::to_string(level::kMaxLevelNodes)), std::string::npos) << error;

    // The second bank's blocks: one bitmap more than a level may use.
    level::Scene images;
    // One node keeps this scene far from the node limit, and the images are left as constructed:
    // their number alone must bring the refusal.
    images.Nodes.resize(1);
    images.Nodes[0].Name = "N";
    images.Roots = {0};
    images.Images.resize(level::kMaxLevelBitmaps + 1);
    EXPECT_FALSE(level::WriteLevel(o, images, writer, build, error));
    EXPECT_NE(error.find("a level holds at most " + std::to_string(level::kMaxLevelBitmaps) + " bitmaps"), std::string::npos) << error;
    EXPECT_NE(error.find("AramManager_Z::NB_BLOCKS"), std::string::npos) << error;
}

TEST(MakeLevelFaults, WindowsPathsAreReadAndWhatIsStillMissingIsAWarning) {
    SceneDir d;
    fs::create_directories(d.dir.Path() + "/tex");
    fs::create_directories(d.dir.Path() + "/mat");
    d.Write("tex/wall.tga", Tga(8, 8, 3, [](int, int) { return std::array<uint8_t, 4>{10, 200, 30, 255}; }));
    // The image path holds from the material library's own folder: from mat, "..\tex\wall.tga" is
    // the file written above, while from the OBJ's folder it would lead out of the scene's
    // directory.
    d.Write("mat/room.mtl", "newmtl Wall\nKd 1 1 1\nmap_Kd ..\\tex\\wall.tga\nnewmtl Lost\nKd 1 1 1\nmap_Kd .\\gone.tga\n");
    const std::string obj = "mtllib .\\mat\\room.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nv 0 0 1\nvt 0 0\n"
                            "o Wall\nusemtl Wall\nf 1/1 2/1 3/1\no Rock\nusemtl Lost\nf 1/1 3/1 4/1\n";
    const Built b = BuildLevel(OptionsFor(d.Write("room.obj", obj)));
    ASSERT_TRUE(b.Ok) << b.Error;
    std::string all;
    for (const std::string& w : b.Scene.Warnings) all += w + "\n";
    EXPECT_NE(all.find("material 'Lost': the image '.\\gone.tga' is missing"), std::string::npos) << all;
    // The image that was found must not be spoken of at all, and the warning on the lost one
    // quotes its path as the library wrote it, backslash included.
    EXPECT_EQ(all.find("wall.tga"), std::string::npos) << all;
    LoadedLevel level(b.Bytes);
    ASSERT_TRUE(level.Opened);
    Material_Z* wall = level.Get<Material_Z>("TST_MAT_Wall");
    ASSERT_NE(wall, nullptr);
    ASSERT_NE(static_cast<Bitmap_Z*>(wall->Bitmaps[0]), nullptr);
    EXPECT_EQ(wall->Bitmaps[0]->Width, 8);
    Material_Z* lost = level.Get<Material_Z>("TST_MAT_Lost");
    ASSERT_NE(lost, nullptr);
    EXPECT_EQ(static_cast<Bitmap_Z*>(lost->Bitmaps[0]), nullptr);

    // A glTF image that is missing: a warning, the level written with the material untextured.
    Gltf g;
    g.Meshes = {{FloorQuad(1, 0)}};
    // The material names texture 0, whose source is image 0, the file floor.tga that is never
    // written.
    g.Materials = {"{\"name\":\"FloorMat\",\"pbrMetallicRoughness\":{\"baseColorTexture\":{\"index\":0}}}"};
    g.Images = {"{\"uri\":\"floor.tga\"}"};
    g.Textures = {"{\"source\":0}"};
    g.Nodes = {"{\"name\":\"Floor\",\"mesh\":0}"};
    g.Roots = {0};
    const Built m = BuildLevel(OptionsFor(d.Write("lost.gltf", g.Text())));
    ASSERT_TRUE(m.Ok) << m.Error;
    // The text is emptied before each build's warnings are gathered, or those of the build before
    // could satisfy the check.
    all.clear();
    for (const std::string& w : m.Scene.Warnings) all += w + "\n";
    EXPECT_NE(all.find("material 'FloorMat': the image 'floor.tga' is missing (" + d.dir.Path() + "/floor.tga)"), std::string::npos)
        << all;
    // A missing image leaves no empty entry in the scene's list.
    EXPECT_TRUE(m.Scene.Images.empty());

    // A missing material library: a warning naming it.
    const Built n = BuildLevel(OptionsFor(d.Write("bare.obj", "mtllib nowhere.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n")));
    ASSERT_TRUE(n.Ok) << n.Error;
    all.clear();
    for (const std::string& w : n.Scene.Warnings) all += w + "\n";
    EXPECT_NE(all.find("the material library 'nowhere.mtl' (line 1) is missing"), std::string::npos) << all;
}

}  // namespace
