// Level objects showing a figure: a node's extras "shows" (a mesh node's name) give its class a
// level of detail named after it, shared by the class's objects, whose one level is the mesh and
// whose spheres are the object's (collision flags 0x8002), with an empty animation dictionary; the
// node is drawn and collided, the mesh node kept in the library only. The scene text's
// "figure NAME BOX..." and "shows" statements make those extras; what cannot be written is refused.
#include <gtest/gtest.h>
#include "Tests/Support/TestPaths.h"

#include "Engine/Scene/UserDefine_Z.h"
#include "Tests/Tools/MakeLevelFixture.h"

#include "Tools/MakeScene/SceneText.h"

namespace {
using namespace leveltest;

// A floor, a figure mesh node FIG (mesh 1) and the given object nodes.
Gltf ShownScene(const std::vector<std::string>& objects) {
    Gltf g;
    g.Meshes = {{FloorQuad(4, 0)}, {FloorQuad(0.5f, 0)}, {FloorQuad(0.3f, 0)}};
    g.Materials = {"{\"name\":\"Ground\"}"};
    g.Nodes = {"{\"name\":\"Floor\",\"mesh\":0}", "{\"name\":\"FIG\",\"mesh\":1}", "{\"name\":\"FIG2\",\"mesh\":2}"};
    g.Roots = {0, 1, 2};
    for (const std::string& o : objects) {
        g.Roots.push_back(int(g.Nodes.size()));
        g.Nodes.push_back(o);
    }
    return g;
}

TEST(MakeLevelShown, ObjectsShowingAFigureShareTheirClasssLevelOfDetail) {
    const Gltf g = ShownScene({
        R"({"name":"PAD1#named","translation":[1,0,2],"extras":{"class":"IT_Pad","says":"BUMP","shows":"FIG","spherenames":"ACTION;DURL","spheres":[0,0.5,0,0.7,0,0,-1,0.2]}})",
        R"({"name":"PAD2#named","translation":[-1,0,2],"extras":{"class":"IT_Pad","shows":"FIG"}})",
    });
    SceneDir d;
    const Built b = BuildLevel(OptionsFor(d.Write("scene.gltf", g.Text())));
    ASSERT_TRUE(b.Ok) << b.Error;
    LoadedLevel level(b.Bytes);
    ASSERT_TRUE(level.Opened);
    Node_Z* pad1 = level.Get<Node_Z>("PAD1");
    Node_Z* pad2 = level.Get<Node_Z>("PAD2");
    ASSERT_NE(pad1, nullptr);
    ASSERT_NE(pad2, nullptr);
    Lod_Z* lod = dynamic_cast<Lod_Z*>(pad1->GetObject());
    ASSERT_NE(lod, nullptr);
    EXPECT_EQ(pad2->GetObject(), lod);
    EXPECT_EQ(lod, level.Get<Lod_Z>("IT_Pad"));
    // The game makes an agent of the class from a level of detail of levels carrying the dictionary.
    EXPECT_TRUE(lod->GetFlags() & LOD_HAS_ANIM_CLASS);
    ASSERT_EQ(lod->GetNbLevels(), 1);
    ASSERT_NE(lod->GetLevel(0), nullptr);
    EXPECT_EQ(lod->GetLevel(0)->GetType(), OBJ_MESH);
    // The first object's spheres, collided with flags 0x8002, found by name (z mirrored).
    ASSERT_EQ(lod->GetColSpheres().GetSize(), 2);
    s32 i = 0;
    const SphereCol_Z* action = lod->ItSphere(i, Name_Z("ACTION"));
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->Sphere.Center, Vec3f(0, 0.5f, 0));
    EXPECT_FLOAT_EQ(action->Sphere.Radius, 0.7f);
    EXPECT_EQ(action->Flag, 0x8002u);
    i = 0;
    const SphereCol_Z* durl = lod->ItSphere(i, Name_Z("DURL"));
    ASSERT_NE(durl, nullptr);
    EXPECT_EQ(durl->Sphere.Center, Vec3f(0, 0, 1));
    EXPECT_EQ(durl->Flag, 0x8002u);
    // Each node its instance data, drawn and collided through both grids.
    for (Node_Z* n : {pad1, pad2}) {
        EXPECT_NE(dynamic_cast<LodData_Z*>(n->GetObjectDatas()), nullptr);
        EXPECT_TRUE(n->GetFlag() & NODE_COLLIDES);
        EXPECT_FALSE(n->GetFlag() & (NODE_NO_DISPLAY_GRID | NODE_NO_COLLISION_GRID));
    }
    EXPECT_NE(pad1->GetObjectDatas(), pad2->GetObjectDatas());
    // The level's library holds a node of the class's name showing the class's level of detail
    // (its resource named apart from the level of detail's): game code copies the class's objects
    // by their object's name (a group zone's creatures).
    const World_Z* world = level.Get<World_Z>("TST_WORLD");
    ASSERT_NE(world, nullptr);
    const GameObj_Z* lib = world->GameObjLib;
    ASSERT_NE(lib, nullptr);
    const Node_Z* copied = lib->GetObjectByName(lod->GetName(), 0);
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied, level.Get<Node_Z>("TST_LIB_IT_Pad"));
    EXPECT_EQ(copied->GetObject(), lod);
    EXPECT_NE(copied, pad1);
    // The figure's node draws nothing; an unshown mesh node keeps its mesh.
    Node_Z* fig = level.Get<Node_Z>("TST_FIG");
    ASSERT_NE(fig, nullptr);
    EXPECT_EQ(fig->GetObject(), nullptr);
    EXPECT_TRUE(fig->GetFlag() & NODE_NO_DISPLAY_GRID);
    Node_Z* fig2 = level.Get<Node_Z>("TST_FIG2");
    ASSERT_NE(fig2, nullptr);
    ASSERT_NE(fig2->GetObject(), nullptr);
    EXPECT_EQ(fig2->GetObject()->GetType(), OBJ_MESH);
    EXPECT_NE(fig2->GetObject(), lod->GetLevel(0));
}

TEST(MakeLevelShown, ShownFiguresTheLevelCannotShareAreRefused) {
    const struct {
        std::vector<std::string> nodes;
        const char* says;
    } cases[] = {
        {{R"({"name":"A","extras":{"class":"C","shows":"FIG"}})", R"({"name":"B","extras":{"class":"C","shows":"FIG2"}})"},
         "show 'FIG' and 'FIG2'"},
        {{R"({"name":"A","extras":{"class":"C","shows":"FIG"}})", R"({"name":"B","extras":{"class":"C"}})"}, "show 'FIG' and no figure"},
        {{R"({"name":"A","extras":{"class":"C"}})", R"({"name":"B","extras":{"class":"C","shows":"FIG"}})"}, "show no figure and 'FIG'"},
        {{R"({"name":"A","extras":{"class":"C","shows":"FIG","spherenames":"S","spheres":[0,0,0,1]}})",
          R"({"name":"B","extras":{"class":"C","shows":"FIG","spherenames":"S","spheres":[0,0,0,2]}})"},
         "other spheres"},
        {{R"({"name":"A","extras":{"class":"C","shows":"NOFIG"}})"}, "which is no mesh node"},
        {{R"({"name":"A","extras":{"class":"C","shows":"Floor "}})"}, "a shown figure"},
        {{R"({"name":"A","extras":{"class":"-","shows":"FIG"}})"}, "class '-' shows no figure"},
        {{R"({"name":"A","extras":{"class":"C","shows":"FIG","path":[0,0,0,1,1,1]}})"}, "a figure shown with a path"},
    };
    for (const auto& c : cases) {
        SceneDir d;
        const Built b = BuildLevel(OptionsFor(d.Write("scene.gltf", ShownScene(c.nodes).Text())));
        EXPECT_FALSE(b.Ok) << c.says;
        EXPECT_NE(b.Error.find(c.says), std::string::npos) << c.says << ": " << b.Error;
    }
}

// "classsays": the class's text, the editor text of its level of detail, whichever of its objects
// gives it; objects giving other lines are refused.
TEST(MakeLevelShown, AClassTextIsTheLevelOfDetailsEditorText) {
    const Gltf g = ShownScene({
        R"({"name":"GEM1#named","extras":{"class":"IT_Gem","shows":"FIG"}})",
        R"({"name":"GEM2#named","extras":{"class":"IT_Gem","shows":"FIG","classsays":"NEEDSAVE;FARCOLLECT 1.5"}})",
        R"({"name":"BOX1#named","extras":{"class":"IT_Box","shows":"FIG2"}})",
    });
    SceneDir d;
    const Built b = BuildLevel(OptionsFor(d.Write("scene.gltf", g.Text())));
    ASSERT_TRUE(b.Ok) << b.Error;
    LoadedLevel level(b.Bytes);
    ASSERT_TRUE(level.Opened);
    Lod_Z* gem = level.Get<Lod_Z>("IT_Gem");
    Lod_Z* box = level.Get<Lod_Z>("IT_Box");
    ASSERT_NE(gem, nullptr);
    ASSERT_NE(box, nullptr);
    ASSERT_NE(gem->GetUserDefine(), nullptr);
    EXPECT_EQ(gem->GetUserDefine(), level.Get<UserDefine_Z>("TST_CLASSTEXT_IT_Gem"));
    u32 length = 0;
    const char* line = gem->GetUserDefine()->GetFirstCommand(length);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(std::string(line, length), "NEEDSAVE");
    line = gem->GetUserDefine()->GetNextCommand(length);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(std::string(line, length), "FARCOLLECT 1.5");
    EXPECT_EQ(box->GetUserDefine(), nullptr);

    const struct {
        std::vector<std::string> nodes;
        const char* says;
    } cases[] = {
        {{R"({"name":"A","extras":{"class":"C","shows":"FIG","classsays":"HIDE"}})",
          R"({"name":"B","extras":{"class":"C","shows":"FIG","classsays":"PLAYFX FX"}})"},
         "give other class texts"},
        {{R"({"name":"A","extras":{"class":"C","classsays":"HIDE"}})"}, "shows no figure"},
        {{R"({"name":"A","extras":{"class":"C","shows":"FIG","classsays":"[HIDE]"}})"}, "holds [ or ]"},
    };
    for (const auto& c : cases) {
        SceneDir e;
        const Built r = BuildLevel(OptionsFor(e.Write("scene.gltf", ShownScene(c.nodes).Text())));
        EXPECT_FALSE(r.Ok) << c.says;
        EXPECT_NE(r.Error.find(c.says), std::string::npos) << c.says << ": " << r.Error;
    }
}

TEST(SceneTextShown, AFigureOfBoxesIsShownByObjects) {
    scenetext::Scene s;
    std::string error;
    ASSERT_TRUE(scenetext::Parse("material M 1 1 1\nbox floor M 0 0 0 9 1 9\nbox pad M 0 0.1 0 1 0.2 1\nbox post M 0 -1 0 1 1 1\n"
                                 "figure PADFIG pad post\n"
                                 "object P1 IT_Pad 1 0 0\nshows PADFIG\nsphere ACTION 0 0.5 0 0.6\n"
                                 "object P2 IT_Pad 2 0 0\nshows PADFIG\n",
                                 "t.scene", s, error))
        << error;
    ASSERT_EQ(s.Figures.size(), 1u);
    EXPECT_EQ(s.Figures[0].Boxes, (std::vector<std::string>{"pad", "post"}));
    EXPECT_TRUE(s.InFigure("post"));
    EXPECT_FALSE(s.InFigure("floor"));
    EXPECT_TRUE(s.Figure.empty());  // not a character's whole-scene figure
    EXPECT_EQ(s.Objects[0].Shows, "PADFIG");
    ASSERT_EQ(s.Objects[0].Spheres.size(), 1u);
    EXPECT_EQ(s.Objects[1].Shows, "PADFIG");
    EXPECT_TRUE(s.Objects[0].ClassSays.empty());
    // A class text after "shows", line by line.
    scenetext::Scene t;
    ASSERT_TRUE(scenetext::Parse("material M 1 1 1\nbox pad M 0 0 0 1 1 1\nfigure F pad\nobject P IT_Pad 0 0 0\nshows F\n"
                                 "classsays NEEDSAVE\nclasssays  FARCOLLECT 1.5 \nobject Q IT_Pad 1 0 0\nshows F\n",
                                 "t.scene", t, error))
        << error;
    EXPECT_EQ(t.Objects[0].ClassSays, (std::vector<std::string>{"NEEDSAVE", "FARCOLLECT 1.5"}));
    EXPECT_TRUE(t.Objects[1].ClassSays.empty());
}

TEST(SceneTextShown, BadFigureAndShowsStatementsAreRefused) {
    const char* const head = "material M 1 1 1\nbox B M 0 0 0 1 1 1\nbox D M 0 0 0 1 1 1\nfigure F B\nfigure G D\n";
    const struct {
        const char* text;
        const char* says;
    } cases[] = {
        {"shows F\n", "before any 'object'"},
        {"object A X 0 0 0\nshows F\n", "figure 'G' is shown by no object"},
        {"figure H NOBOX\n", "no box 'NOBOX'"},
        {"figure H B\n", "already a figure's"},
        {"object A - 0 0 0\nshows F\n", "class '-' shows no figure"},
        {"object A X 0 0 0\nshows NOFIG\n", "no figure 'NOFIG'"},
        {"object A X 0 0 0\nshows F G\n", "t.scene:7"},
        {"object A X 0 0 0\nshows F\nobject B X 0 0 0\nshows G\n", "a class has one level of detail"},
        {"object A X 0 0 0\nobject B X 0 0 0\nshows F\n", "a class has one level of detail"},
        {"object A X 0 0 0\nshows F\nobject B X 0 0 0\n", "a class has one level of detail"},
        {"object A X 0 0 0\nshows F\nvolume 1 1 1\n", "a figure shown with a path or a volume"},
        {"object A X 0 0 0\nsphere S 0 0 0 1\nshows F\n", "or a 'shows' line before them"},
        {"object A X 0 0 0\nclasssays HIDE\nshows F\n", "not after an object's 'shows'"},
        {"object A X 0 0 0\nshows F\nclasssays\n", "a 'classsays' line is empty"},
        {"object A X 0 0 0\nshows F\nclasssays A;B\n", "a 'classsays' line is empty or holds"},
        {"object A X 0 0 0\nshows F\nclasssays HIDE\nobject B X 0 0 0\nshows F\nclasssays OUPS\n", "a class has one text"},
    };
    for (const auto& c : cases) {
        scenetext::Scene s;
        std::string error;
        EXPECT_FALSE(scenetext::Parse(std::string(head) + c.text, "t.scene", s, error)) << c.text;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.text << ": " << error;
    }
}

}  // namespace
