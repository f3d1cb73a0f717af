// Level objects showing a skinned figure (MakeLevel --skinned FIGURE=SCENE, the scene text's
// "skinned FIGURE"): the figure's skinned mesh joins the level, its skeleton, skin and clips are
// written under PREFIX_FIGURE, and each showing object's class gets a level of detail over the skin
// with the skeleton as its instance data, on an animated node; the side file's "box" lines become
// the level of detail's boxes (collided with flags 0x8002, placed from the joint's frame). Bad input
// is refused.
#include <gtest/gtest.h>
#include "Tests/Support/TestPaths.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "Engine/Anim/Animation_Z.h"
#include "Tests/Support/GltfSkinWriter.h"
#include "Tests/Tools/MakeLevelFixture.h"
#include "Tools/MakeLevel/LevelRig.h"
#include "Tools/MakeScene/SceneText.h"

namespace {
using namespace leveltest;

// A floor and the object nodes given (glTF node texts).
Gltf FigureLevel(const std::vector<std::string>& objects) {
    Gltf g;
    g.Meshes = {{FloorQuad(4, 0)}};
    g.Materials = {"{\"name\":\"Ground\"}"};
    g.Nodes = {"{\"name\":\"Floor\",\"mesh\":0}"};
    g.Roots = {0};
    for (const std::string& o : objects) {
        g.Roots.push_back(int(g.Nodes.size()));
        g.Nodes.push_back(o);
    }
    return g;
}

// The two-bone quad with an ejection clip (animation 314) and a compression (313).
GltfSkinWriter PadFigure() {
    GltfSkinWriter g = GltfSkinWriter::TwoBoneQuad();
    // The moving joint is the standard LINK bone (id 17), whose track the action marker 17 names.
    g.Joints[1].Name = "LINK";
    g.MaterialName = "Pad";
    g.Clips.push_back({"bumper_eject", {{1, "translation", {0, 0.5f}, {0, 1, 0, 0, 1.3f, 0}}}});
    g.Clips.push_back({"bumper_compress", {{1, "translation", {0, 0.4f}, {0, 1, 0, 0, 0.9f, 0}}}});
    return g;
}

const char* const kPadKeys = "bumper_eject 0.2 action 17\nbox LINK 0 -0.05 0 1.2 0.1 1.2\n";

struct FigureBuild {
    bool Ok = false;
    std::string Error;
    std::vector<uint8_t> Bytes;
};

FigureBuild BuildWithFigure(SceneDir& d, const std::vector<std::string>& objects, const std::string& keys = kPadKeys,
                            const GltfSkinWriter& figure = PadFigure(), const char* name = "PADFIG") {
    FigureBuild b;
    const std::string fig = d.Write("pad.gltf", figure.Text());
    if (!keys.empty()) d.Write("pad.keys", keys);
    level::Options o = OptionsFor(d.Write("level.gltf", FigureLevel(objects).Text()));
    o.SkinnedFigures = {{name, fig}};
    b.Ok = level::MakeLevel(o, b.Error);
    if (b.Ok) {
        std::ifstream in(o.Output, std::ios::binary);
        b.Bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return b;
}

const char* const kPad1 = R"({"name":"PAD1#named","translation":[1,0,2],"extras":{"class":"IT_Pad","shows":"PADFIG","spherenames":"ACTION","spheres":[0,0.5,0,0.7]}})";
const char* const kPad2 = R"({"name":"PAD2#named","translation":[-1,0,2],"extras":{"class":"IT_Pad","shows":"PADFIG"}})";

TEST(MakeLevelSkinnedFigure, ObjectsShowTheFiguresSkinWithItsSkeletonClipsAndBoneBoxes) {
    SceneDir d;
    const FigureBuild b = BuildWithFigure(d, {kPad1, kPad2});
    ASSERT_TRUE(b.Ok) << b.Error;
    LoadedLevel level(b.Bytes);
    ASSERT_TRUE(level.Opened);
    Node_Z* pad1 = level.Get<Node_Z>("PAD1");
    Node_Z* pad2 = level.Get<Node_Z>("PAD2");
    ASSERT_TRUE(pad1 && pad2);
    Lod_Z* lod = level.Get<Lod_Z>("IT_Pad");
    Skin_Z* skin = level.Get<Skin_Z>("TST_PADFIG_SKIN");
    ASSERT_TRUE(lod && skin);
    // Both objects show the class's level of detail, whose one level is the skin.
    EXPECT_EQ(pad1->GetObject(), lod);
    EXPECT_EQ(pad2->GetObject(), lod);
    ASSERT_EQ(lod->GetNbLevels(), 1);
    EXPECT_EQ(lod->GetLevel(0), skin);
    EXPECT_NE(lod->GetFlags() & LOD_HAS_ANIM_CLASS, 0u);
    EXPECT_NE(lod->GetFlags() & level::kSkinSkeletonFlag, 0u);
    // The object's own sphere, as for a figure of boxes.
    s32 i = 0;
    const SphereCol_Z* action = lod->ItSphere(i, Name_Z("ACTION"));
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->Flag, 0x8002u);
    // Animated nodes, drawn and collided, each with its own copy of the skeleton.
    for (Node_Z* n : {pad1, pad2}) {
        EXPECT_NE(n->GetFlag() & level::kNodeAnimatedFlag, 0u);
        EXPECT_NE(n->GetFlag() & NODE_COLLIDES, 0u);
        EXPECT_EQ(n->GetFlag() & (NODE_NO_DISPLAY_GRID | NODE_NO_COLLISION_GRID), 0u);
        n->BuildNonShared(false, false);
        const LodData_Z* data = dynamic_cast<const LodData_Z*>(n->GetObjectDatas());
        ASSERT_NE(data, nullptr);
        const Skel_Z* skel = dynamic_cast<const Skel_Z*>(data->GetLevelData(0));
        ASSERT_NE(skel, nullptr);
        EXPECT_EQ(skel->GetNbBonesStored(), 2);
    }
    EXPECT_NE(pad1->GetObjectDatas(), pad2->GetObjectDatas());
    // The clips by number; the ejection's action marker 17 at 0.2 s.
    const Animation_Z* eject = level.Get<Animation_Z>("TST_PADFIG_ANIM_314");
    ASSERT_NE(eject, nullptr);
    EXPECT_NEAR(eject->Duration, 0.5f, 1e-6f);
    // (The game asks it from LINK's track on, bone 17, once the clip is bound to the skeleton; the
    // whole-program catapult run checks that.)
    EXPECT_NEAR(eject->GetTimeFromMessage(11, -1, 0.0f), 0.2f, 1e-4f);
    EXPECT_LT(eject->GetTimeFromMessage(11, -1, 0.3f), 0.0f);
    ASSERT_NE(level.Get<Animation_Z>("TST_PADFIG_ANIM_313"), nullptr);
    // The box on LINK (at (0, 1, 0)): one of the level of detail's own boxes, in the model's frame
    // (which the movers' ground rays meet), half sizes, flags 0x8002; none on the skeleton.
    ASSERT_EQ(lod->GetColBoxes().GetSize(), 1);
    const BoxCol_Z& box = lod->GetColBoxes()[0];
    EXPECT_EQ(box.Flag, level::kRigBoxFlag);
    EXPECT_NEAR(box.Box.GetCenter().x, 0.0f, 1e-6f);
    EXPECT_NEAR(box.Box.GetCenter().y, 0.95f, 1e-6f);
    EXPECT_NEAR(box.Box.GetCenter().z, 0.0f, 1e-6f);
    EXPECT_NEAR(box.Box.Extents.x, 0.6f, 1e-6f);
    EXPECT_NEAR(box.Box.Extents.y, 0.05f, 1e-6f);
    Skel_Z* skel = level.Get<Skel_Z>("TST_PADFIG_SKEL");
    ASSERT_NE(skel, nullptr);
    EXPECT_EQ(skel->GetBoxes().GetSize(), 0);
    // The figure's own node draws nothing; its material is named after it.
    Node_Z* fig = level.Get<Node_Z>("TST_PADFIG");
    ASSERT_NE(fig, nullptr);
    EXPECT_EQ(fig->GetObject(), nullptr);
    EXPECT_NE(level.Get<Material_Z>("TST_MAT_PADFIG_Pad"), nullptr);
}

// FIGURE:SKELETON: the figure's skeleton has the name game code finds it by, and the skin and the
// nodes' instance data take that skeleton.
TEST(MakeLevelSkinnedFigure, AFiguresSkeletonMayBeNamed) {
    SceneDir d;
    const FigureBuild b = BuildWithFigure(d, {kPad1}, kPadKeys, PadFigure(), "PADFIG:PAD_01");
    ASSERT_TRUE(b.Ok) << b.Error;
    LoadedLevel level(b.Bytes);
    ASSERT_TRUE(level.Opened);
    Skel_Z* skel = level.Get<Skel_Z>("PAD_01");
    ASSERT_NE(skel, nullptr);
    EXPECT_EQ(skel->GetName(), Name_Z("PAD_01"));
    EXPECT_EQ(level.Get<Skel_Z>("TST_PADFIG_SKEL"), nullptr);
    ASSERT_NE(level.Get<Skin_Z>("TST_PADFIG_SKIN"), nullptr);  // the rest keeps the figure's names
    Node_Z* pad = level.Get<Node_Z>("PAD1");
    ASSERT_NE(pad, nullptr);
    pad->BuildNonShared(false, false);
    const LodData_Z* data = dynamic_cast<const LodData_Z*>(pad->GetObjectDatas());
    ASSERT_NE(data, nullptr);
    const Skel_Z* own = dynamic_cast<const Skel_Z*>(data->GetLevelData(0));
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->GetNbBonesStored(), 2);
    EXPECT_NE(own->FindNodeByName(Name_Z("LINK")), nullptr);
}

// A figure's material named as one the game tints by name (BOMBE: a lit carried item's blink)
// keeps that name in the packed file, where the game finds it; the level's own material of that
// name with it is refused.
TEST(MakeLevelSkinnedFigure, AFiguresMaterialTheGameTintsByNameKeepsItsName) {
    GltfSkinWriter bomb = PadFigure();
    bomb.MaterialName = "BOMBE";
    {
        SceneDir d;
        const FigureBuild b = BuildWithFigure(d, {kPad1}, kPadKeys, bomb);
        ASSERT_TRUE(b.Ok) << b.Error;
        LoadedLevel level(b.Bytes);
        ASSERT_TRUE(level.Opened);
        EXPECT_NE(level.Get<Material_Z>("BOMBE"), nullptr);
        EXPECT_EQ(level.Get<Material_Z>("TST_MAT_PADFIG_BOMBE"), nullptr);
        EXPECT_EQ(level.Get<Material_Z>("TST_MAT_BOMBE"), nullptr);
        // The other materials keep the level's prefix.
        EXPECT_NE(level.Get<Material_Z>("TST_MAT_Ground"), nullptr);
    }
    for (const char* name : {"CLOTHE1", "CLOTHE5", "BALLON", "BOMBE"}) EXPECT_TRUE(level::IsGameMaterialName(name)) << name;
    for (const char* name : {"Bombe", "BOMBE2", "", "CLOTHE6"}) EXPECT_FALSE(level::IsGameMaterialName(name)) << name;
    // Two materials of that name in one level: refused.
    SceneDir d;
    const std::string fig = d.Write("pad.gltf", bomb.Text());
    d.Write("pad.keys", kPadKeys);
    Gltf g = FigureLevel({kPad1});
    g.Materials = {"{\"name\":\"BOMBE\"}"};  // the floor's
    level::Options o = OptionsFor(d.Write("level.gltf", g.Text()));
    o.SkinnedFigures = {{"PADFIG", fig}};
    std::string error;
    EXPECT_FALSE(level::MakeLevel(o, error));
    EXPECT_NE(error.find("has a material 'BOMBE'"), std::string::npos) << error;
}

TEST(MakeLevelSkinnedFigure, FiguresTheToolCannotPlaceAreRefused) {
    const struct {
        const char* what;
        std::vector<std::string> objects;
        std::string keys;
        const GltfSkinWriter* figure;
        const char* name;
        const char* says;
    } cases[] = {
        {"no object shows it", {}, kPadKeys, nullptr, "PADFIG", "shown by no object"},
        {"not a name", {kPad1}, kPadKeys, nullptr, "PAD FIG", "letters, digits and _"},
        {"named as a node", {kPad1}, kPadKeys, nullptr, "Floor", "already has a node"},
        {"a box on no joint", {kPad1}, "box NOSUCH 0 0 0 1 1 1\n", nullptr, "PADFIG", "no joint of the scene"},
        {"a flat box", {kPad1}, "box LINK 0 0 0 1 0 1\n", nullptr, "PADFIG", "sizes above 0"},
        {"a box's word", {kPad1}, "box LINK 0 0 x 1 1 1\n", nullptr, "PADFIG", "(numbers)"},
        {"a skeleton not a name", {kPad1}, kPadKeys, nullptr, "PADFIG:PAD 01", "a skeleton's name"},
        {"an empty skeleton", {kPad1}, kPadKeys, nullptr, "PADFIG:", "a skeleton's name"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SceneDir d;
        const FigureBuild b = BuildWithFigure(d, c.objects, c.keys, c.figure ? *c.figure : PadFigure(), c.name);
        EXPECT_FALSE(b.Ok);
        EXPECT_NE(b.Error.find(c.says), std::string::npos) << b.Error;
    }
}

const char* const kFloorText = "material M 0.5 0.5 0.5\nbox FLOOR M 0 -0.05 0 4 0.1 4\n";

// The scene text: "skinned NAME" declares a figure objects show; one no object shows, or a second
// figure of that name, is refused.
TEST(MakeLevelSkinnedFigure, TheSceneTextDeclaresSkinnedFigures) {
    scenetext::Scene s;
    std::string error;
    ASSERT_TRUE(scenetext::Parse(std::string(kFloorText) + "skinned PADFIG\nobject PAD IT_Bumper 0 0 0\nshows PADFIG\n", "t.scene", s, error)) << error;
    ASSERT_EQ(s.Objects.size(), 1u);
    EXPECT_EQ(s.Objects[0].Shows, "PADFIG");
    const struct {
        const char* text;
        const char* says;
    } bad[] = {{"skinned PADFIG\n", "shown by no object"},
               {"skinned PADFIG\nskinned PADFIG\nobject PAD IT_Bumper 0 0 0\nshows PADFIG\n", "a second figure"},
               {"object PAD IT_Bumper 0 0 0\nshows PADFIG\n", "no figure 'PADFIG'"}};
    for (const auto& c : bad) {
        scenetext::Scene t;
        EXPECT_FALSE(scenetext::Parse(std::string(kFloorText) + c.text, "t.scene", t, error)) << c.text;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
}

}  // namespace
