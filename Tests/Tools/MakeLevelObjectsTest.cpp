// Level objects in the level tool and the scene text: a node's extras ("class", "says", "path",
// "volume", "links", "values") become its text, its spline in the engine's frame, its trigger
// volume naming its class with its parameters, or its class's shared object; the scene text's
// "object", "says", "point", "volume", "link" and "value" statements make those extras; what
// cannot be written is refused with its reason.
#include <gtest/gtest.h>
#include "Tests/Support/TestPaths.h"

#include "Tests/Tools/MakeLevelFixture.h"
#include <map>
#include <sstream>

#include "Tools/MakeScene/SceneText.h"

namespace {
using namespace leveltest;

// The lines of a node's text.
std::vector<std::string> Lines(Node_Z* n) {
    // Gathers the text by walking it with GetFirstCommand and GetNextCommand until null. A null
    // node and a node without text both give an empty list, so a caller that must tell the two
    // apart checks the node, or GetUserDefine, itself.
    std::vector<std::string> out;
    UserDefine_Z* text = n ? n->GetUserDefine() : nullptr;
    u32 length = 0;
    // Each call sets length to the size of the line it returns, and the string is built from
    // pointer and length together. Dropping the length would make the copy rely on a terminator
    // after each line.
    for (const char* l = text ? text->GetFirstCommand(length) : nullptr; l; l = text->GetNextCommand(length))
        out.emplace_back(l, length);
    return out;
}

// Builds a scene of one floor, node 0, with each given JSON node added after it as a root. The
// first object is therefore node 1. The floor gives the level its mesh and is a node that links
// can name.
Gltf ObjectScene(const std::vector<std::string>& objects) {
    Gltf g;
    g.Meshes = {{FloorQuad(4, 0)}};
    g.Materials = {"{\"name\":\"Ground\"}"};
    g.Nodes = {"{\"name\":\"Floor\",\"mesh\":0}"};
    g.Roots = {0};
    for (const std::string& o : objects) {
        // The index is taken before the node is pushed, so it is the place the node is about to
        // fill. Swapping the two lines would make each root point one past its node.
        g.Roots.push_back(int(g.Nodes.size()));
        g.Nodes.push_back(o);
    }
    return g;
}

// Builds one level holding a path, a volume, two wordless or worded objects of a shared class and
// a text-only node, then loads the bytes back and checks what each node carries. One scene for all
// of them also lets the volume link to its neighbours.
TEST(MakeLevelObjects, EachObjectIsWrittenAsItsTextAndTheObjectItsKindCarries) {
    const Gltf g = ObjectScene({
        R"({"name":"ROPE1#named","translation":[0,3,0],"extras":{"class":"ObjRopes_G","says":"EQUILIBRE;RADIUS 5","path":[-2,0,1,2,0,-1]}})",
        R"({"name":"ZONE1#named","translation":[1,1,1],"extras":{"class":"GroupTriggerZone_G","says":"HIDE_DIST 9","volume":[4,2,6],"links":"GROUP1;;Floor","values":[3,0.5]}})",
        R"({"name":"GROUP1#named","extras":{"class":"GroupAgent_G","says":""}})",
        R"({"name":"GROUP2#named","extras":{"class":"GroupAgent_G","says":"SPEED 2"}})",
        R"({"name":"SPOT","extras":{"class":"-","says":"GEN_NMY Enemies_G"}})",
    });
    SceneDir d;
    const Built b = BuildLevel(OptionsFor(d.Write("scene.gltf", g.Text())));
    ASSERT_TRUE(b.Ok) << b.Error;
    LoadedLevel level(b.Bytes);
    ASSERT_TRUE(level.Opened);

    // The "#named" ending is dropped and the rest is the resource's name as it stands. Nodes
    // without that ending are found below under the prefix "TST_", as in TST_Floor and TST_SPOT.
    Node_Z* rope = level.Get<Node_Z>("ROPE1");
    ASSERT_NE(rope, nullptr);
    // The words are split at ';', so "EQUILIBRE;RADIUS 5" is two lines, and the blank inside the
    // second is kept.
    EXPECT_EQ(Lines(rope), (std::vector<std::string>{"EQUILIBRE", "RADIUS 5"}));
    Spline_Z* spline = dynamic_cast<Spline_Z*>(rope->GetObject());
    ASSERT_NE(spline, nullptr);
    // Six numbers are two points, and two points make one segment. This is an ASSERT because the
    // lines below read segment 0 and use its indices into the point list.
    ASSERT_EQ(spline->GetNbSegments(), 1);
    // The path in the node's frame, z mirrored as every glTF position.
    const Vec3f a = spline->GetPoints()[spline->GetSegment(0).P0], e = spline->GetPoints()[spline->GetSegment(0).P1];
    // The first point was written as (-2, 0, 1) and only its z changes sign. The node's own
    // translation of (0, 3, 0) is not added, as the points stay in the node's frame.
    EXPECT_EQ(a, Vec3f(-2, 0, -1));
    EXPECT_EQ(e, Vec3f(2, 0, 1));
    EXPECT_FALSE(rope->GetFlag() & NODE_COLLIDES);

    Node_Z* zone = level.Get<Node_Z>("ZONE1");
    ASSERT_NE(zone, nullptr);
    CollisionVol_Z* vol = dynamic_cast<CollisionVol_Z*>(zone->GetObject());
    ASSERT_NE(vol, nullptr);
    Name_Z named;
    // HasAgentClass both answers whether a class is named and fills in the name, so it has to run
    // before the comparison below.
    ASSERT_TRUE(vol->HasAgentClass(named));
    EXPECT_EQ(named, Name_Z("GroupTriggerZone_G"));
    // "GROUP1;;Floor" fills slots 0, 1 and 2 in order. The empty middle entry keeps its slot,
    // which leaves parameter 1 invalid and puts Floor at 2 rather than 1. GROUP1 also stands after
    // ZONE1 in the node list, so a link may name a later node.
    EXPECT_EQ(vol->GetNodeParam(0).GetPtr(), level.Get<Node_Z>("GROUP1"));
    EXPECT_FALSE(vol->GetNodeParam(1).IsValid());
    EXPECT_EQ(vol->GetNodeParam(2).GetPtr(), level.Get<Node_Z>("TST_Floor"));  // an unnamed node by its written name
    EXPECT_FLOAT_EQ(vol->GetFloatParam(0), 3.0f);
    EXPECT_FLOAT_EQ(vol->GetFloatParam(1), 0.5f);
    Box_Z box;
    // The extras give full sizes, 4 by 2 by 6, and the volume keeps halves, 2, 1 and 3. The number
    // returned is the product of those halves, 6, and not the full volume of 48.
    EXPECT_NEAR(vol->GetVolumeBox(zone, 0, box), 2.0f * 1.0f * 3.0f, 1e-5f);  // half sizes
    EXPECT_TRUE(zone->GetFlag() & NODE_COLLIDES);
    EXPECT_EQ(Lines(zone), (std::vector<std::string>{"HIDE_DIST 9"}));

    // Both groups show their class's one object; a node without words has no text.
    Node_Z* g1 = level.Get<Node_Z>("GROUP1");
    Node_Z* g2 = level.Get<Node_Z>("GROUP2");
    ASSERT_NE(g1, nullptr);
    ASSERT_NE(g2, nullptr);
    // The shared object is found under the class's own name, without a prefix. Comparing both
    // nodes' objects with this one pointer proves they share it, where equal contents would not.
    RotShape_Z* shape = level.Get<RotShape_Z>("GroupAgent_G");
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(g1->GetObject(), shape);
    EXPECT_EQ(g2->GetObject(), shape);
    EXPECT_EQ(shape->GetType(), OBJ_ROTSHAPE);
    // GROUP1 has "says" as an empty string, which makes no text resource at all. Lines would
    // return an empty list either way, so the pointer itself is checked.
    EXPECT_EQ(g1->GetUserDefine(), nullptr);
    EXPECT_EQ(Lines(g2), (std::vector<std::string>{"SPEED 2"}));

    // Class "-": the text alone.
    Node_Z* spot = level.Get<Node_Z>("TST_SPOT");
    ASSERT_NE(spot, nullptr);
    EXPECT_EQ(spot->GetObject(), nullptr);
    EXPECT_EQ(Lines(spot), (std::vector<std::string>{"GEN_NMY Enemies_G"}));
}

// Marker spheres are written as one flat list of four numbers each, x, y, z and radius, with the
// names in a separate list split at ';'. They are paired by position: twelve numbers here make
// three spheres for three names.
TEST(MakeLevelObjects, MarkerSpheresMakeTheNodesLevelOfDetailFoundByName) {
    const Gltf g = ObjectScene({
        R"({"name":"SIGN#named","translation":[1,0,2],"extras":{"class":"-","says":"TEXT_DRAW;TT 7","spherenames":"HUD_TL;HUD_TR;HUD_BL","spheres":[-1,2,0,0.05,1,2,0,0.05,-1,1.5,-0.5,0.1]}})",
    });
    SceneDir d;
    const Built b = BuildLevel(OptionsFor(d.Write("scene.gltf", g.Text())));
    ASSERT_TRUE(b.Ok) << b.Error;
    LoadedLevel level(b.Bytes);
    ASSERT_TRUE(level.Opened);
    Node_Z* sign = level.Get<Node_Z>("SIGN");
    ASSERT_NE(sign, nullptr);
    // The node keeps its text beside the level of detail: an object made from spheres does not
    // take the place of the words.
    EXPECT_EQ(Lines(sign), (std::vector<std::string>{"TEXT_DRAW", "TT 7"}));
    Lod_Z* lod = dynamic_cast<Lod_Z*>(sign->GetObject());
    ASSERT_NE(lod, nullptr);
    EXPECT_EQ(lod->GetType(), OBJ_LOD);
    EXPECT_EQ(lod->GetColSpheres().GetSize(), 3);
    // Each by its name, its centre in the node's frame with z mirrored as every glTF position.
    const struct {
        const char* name;
        Vec3f centre;
        f32 radius;
    } want[] = {{"HUD_TL", Vec3f(-1, 2, 0), 0.05f}, {"HUD_TR", Vec3f(1, 2, 0), 0.05f}, {"HUD_BL", Vec3f(-1, 1.5f, 0.5f), 0.1f}};
    for (const auto& w : want) {
        // The index is declared inside the loop so that the look-up of each name starts at sphere
        // 0 again, whatever the previous search did with it.
        s32 i = 0;
        const SphereCol_Z* sp = lod->ItSphere(i, Name_Z(w.name));
        ASSERT_NE(sp, nullptr) << w.name;
        // Only HUD_BL has a z other than 0, written as -0.5 and expected as 0.5, so it alone would
        // show a lost mirroring.
        EXPECT_EQ(sp->Sphere.Center, w.centre) << w.name;
        EXPECT_FLOAT_EQ(sp->Sphere.Radius, w.radius) << w.name;
    }
    // Its instance data is a level of detail's (what the character lights light), and the node is
    // neither drawn nor collided.
    EXPECT_NE(dynamic_cast<LodData_Z*>(sign->GetObjectDatas()), nullptr);
    EXPECT_FALSE(sign->GetFlag() & NODE_COLLIDES);
}

// Each row holds one fault and a piece of the message that must name it. Five numbers are no path
// because points take three each. Eight numbers are two spheres, and with the single name "S" the
// second, counted from 0 as sphere 1, has none.
TEST(MakeLevelObjects, ObjectsTheRecordsCannotHoldAreRefused) {
    const struct {
        const char* node;
        const char* says;
    } cases[] = {
        {R"({"name":"A","extras":{"class":"Bad Class"}})", "object class"},
        {R"({"name":"A","extras":{"class":"X","path":[0,0,0]}})", "1 points"},
        {R"({"name":"A","extras":{"class":"X","path":[0,0,0,1,1]}})", "not a list"},
        {R"({"name":"A","extras":{"class":"X","volume":[1,0,1]}})", "not above 0"},
        {R"({"name":"A","extras":{"class":"-","volume":[1,1,1]}})", "names its class"},
        {R"({"name":"A","extras":{"class":"X","volume":[1,1,1],"links":"NOBODY"}})", "names no node 'NOBODY'"},
        {R"({"name":"A","extras":{"class":"X","volume":[1,1,1],"path":[0,0,0,1,1,1]}})", "a path and a volume"},
        {R"({"name":"A","extras":{"class":"X","says":"[SEE]"}})", "[ or ]"},
        {R"({"name":"A","mesh":0,"extras":{"class":"X"}})", "holds no mesh"},
        {R"({"name":"A","extras":{"class":"X","spherenames":"S","spheres":[0,0,0,1]}})", "class is not '-'"},
        {R"({"name":"A","extras":{"class":"-","spherenames":"S","spheres":[0,0,0]}})", "x, y, z, radius"},
        {R"({"name":"A","extras":{"class":"-","spherenames":"S","spheres":[0,0,0,0]}})", "radius not above 0"},
        {R"({"name":"A","extras":{"class":"-","spherenames":"S","spheres":[0,0,0,1,1,1,1,1]}})", "marker sphere 1 has no name"},
        {R"({"name":"A","extras":{"class":"-","spherenames":"S;T","spheres":[0,0,0,1,1,1,1,1],"path":[0,0,0,1,1,1]}})", "spheres and a path"},
    };
    for (const auto& c : cases) {
        // A fresh directory for each case keeps one scene's files from being read by the next.
        SceneDir d;
        const Built b = BuildLevel(OptionsFor(d.Write("scene.gltf", ObjectScene({c.node}).Text())));
        // EXPECT rather than ASSERT lets the remaining rows run after a failure, and the node's
        // JSON is printed to show which row it was.
        EXPECT_FALSE(b.Ok) << c.node;
        EXPECT_NE(b.Error.find(c.says), std::string::npos) << c.node << ": " << b.Error;
    }
}

// Statements after an "object" line belong to that object until the next "object" line. The two
// "says" lines, the volume, the link and the value therefore go to ZONE, and the two points to
// ROPE.
TEST(SceneTextObjects, TheStatementsDescribeAnObject) {
    scenetext::Scene s;
    std::string error;
    ASSERT_TRUE(scenetext::Parse("material M 1 1 1\nbox B M 0 0 0 1 1 1\n"
                                 "object ZONE GroupTriggerZone_G 1 2 3 90\nsays HIDE_DIST 9\nsays  TARGET  G1 \n"
                                 "volume 4 2 4\nlink 0 G1\nvalue 0 3\n"
                                 "object ROPE ObjRopes_G 0 0 0\npoint 0 1 0\npoint 2 1 0\n",
                                 "t.scene", s, error))
        << error;
    ASSERT_EQ(s.Objects.size(), 2u);
    const scenetext::Object& z = s.Objects[0];
    EXPECT_EQ(z.Class, "GroupTriggerZone_G");
    EXPECT_EQ(z.Pos, (scenetext::V3{1, 2, 3}));
    EXPECT_EQ(z.Yaw, 90.0f);
    // Blanks before and after the words are cut, but those inside stay: the second line keeps the
    // two spaces between TARGET and G1. Each "says" line is one entry, in the order written.
    EXPECT_EQ(z.Says, (std::vector<std::string>{"HIDE_DIST 9", "TARGET  G1"}));
    EXPECT_EQ(z.Volume, (scenetext::V3{4, 2, 4}));
    // The number in "link 0 G1" is the slot, the same one that becomes the volume's node parameter
    // in the level. "value 0 3" uses its own slots in the same way.
    EXPECT_EQ(z.Links[0], "G1");
    EXPECT_EQ(z.Values[0], 3.0f);
    EXPECT_EQ(s.Objects[1].Path.size(), 2u);
}

// Checks the scene text's side of marker spheres: name, place and radius stand on a single line,
// unlike the two separate lists in a node's extras.
TEST(SceneTextObjects, SphereLinesGiveTheObjectItsMarkerSpheres) {
    scenetext::Scene s;
    std::string error;
    ASSERT_TRUE(scenetext::Parse("material M 1 1 1\nbox B M 0 0 0 1 1 1\n"
                                 "object SIGN - 0 0 0\nsays TEXT_DRAW\nsphere HUD_TL -1 2 0 0.05\nsphere HUD_BL -1 1.5 0.25 0.1\n",
                                 "t.scene", s, error))
        << error;
    ASSERT_EQ(s.Objects.size(), 1u);
    ASSERT_EQ(s.Objects[0].Spheres.size(), 2u);
    EXPECT_EQ(s.Objects[0].Spheres[1].Name, "HUD_BL");
    // The z stays 0.25 as written. Parsing changes no sign, since the mirroring belongs to the
    // step that writes the level.
    EXPECT_EQ(s.Objects[0].Spheres[1].Pos, (scenetext::V3{-1, 1.5f, 0.25f}));
    EXPECT_FLOAT_EQ(s.Objects[0].Spheres[1].Radius, 0.1f);
    // Seventeen are too many.
    std::string many = "material M 1 1 1\nbox B M 0 0 0 1 1 1\nobject SIGN - 0 0 0\n";
    // The names run from S0 to S16, which is seventeen different ones, so the refusal comes from
    // the limit of 16 and not from a repeated name.
    for (int k = 0; k < 17; ++k) many += "sphere S" + std::to_string(k) + " 0 0 0 1\n";
    scenetext::Scene t;
    EXPECT_FALSE(scenetext::Parse(many, "t.scene", t, error));
    EXPECT_NE(error.find("more than 16"), std::string::npos) << error;
}

// A mission volume's children: "parent" hangs an object's node under an earlier object's, its place
// given in the level's frame.
TEST(SceneTextObjects, AParentLineHangsTheObjectUnderAnEarlierOne) {
    // START and WIN both name MISSION_GOTO1, though START stands between it and WIN. The parent is
    // looked up by name among the earlier objects and is not simply the object just before.
    scenetext::Scene s;
    std::string error;
    ASSERT_TRUE(scenetext::Parse("material M 1 1 1\nbox B M 0 0 0 1 1 1\n"
                                 "object MISSION_GOTO1 MissionVolumeAgent_G 5 1 -6\nvolume 2 2 2\nvalue 0 30\n"
                                 "object START - 5 0 -3\nparent MISSION_GOTO1\n"
                                 "object WIN VolumeAgent_Z 5 1 -4\nvolume 1 1 1\nparent MISSION_GOTO1\n",
                                 "t.scene", s, error))
        << error;
    ASSERT_EQ(s.Objects.size(), 3u);
    // An object without a "parent" line has an empty string here, which stands for the level's
    // top.
    EXPECT_EQ(s.Objects[0].Parent, "");
    EXPECT_EQ(s.Objects[1].Parent, "MISSION_GOTO1");
    EXPECT_EQ(s.Objects[2].Parent, "MISSION_GOTO1");
    // The value stays with the volume that was current when it was read; the objects declared
    // later as its children do not take it over.
    EXPECT_FLOAT_EQ(s.Objects[0].Values[0], 30.0f);
}

TEST(SceneTextObjects, BadObjectStatementsAreRefusedWithTheirLine) {
    const char* const head = "material M 1 1 1\nbox B M 0 0 0 1 1 1\n";
    const struct {
        const char* text;
        const char* says;
    } cases[] = {
        {"says A\n", "before any 'object'"},
        {"object A X 0 0 0\nobject A Y 0 0 0\n", "a second object named 'A'"},
        {"object A X 0 0 0\nsays A;B\n", "holds one of"},
        {"object A X 0 0 0\npoint 0 0 0\n", "at least two points"},
        {"object A X 0 0 0\nvolume 1 1 1\npoint 0 0 0\npoint 1 0 0\n", "a path and a volume"},
        {"object A - 0 0 0\nvolume 1 1 1\n", "names its class"},
        {"object A X 0 0 0\nlink 0 B\n", "are a volume's"},
        {"object A X 0 0 0\nvolume 1 1 1\nlink 12 B\n", "t.scene:5"},
        {"object A X 0 0 0\nvolume 1 -1 1\n", "t.scene:4"},
        {"object A-B X 0 0 0\n", "t.scene:3"},
        {"sphere S 0 0 0 1\n", "before any 'object'"},
        {"object A X 0 0 0\nsphere S 0 0 0 1\n", "need the class '-'"},
        {"object A - 0 0 0\nsphere S 0 0 0 0\n", "t.scene:4"},
        {"object A - 0 0 0\nsphere S 0 0 0 1 2\n", "t.scene:4"},
        {"object A - 0 0 0\nsphere S 0 0 0 1\npoint 0 0 0\npoint 1 0 0\n", "spheres and a path"},
        {"parent A\n", "before any 'object'"},
        {"object A X 0 0 0\nparent B\n", "no object declared before it"},
        {"object A X 0 0 0\nparent A\n", "t.scene:4"},
        {"object A X 0 0 0\nobject B X 0 0 0\nparent A A\n", "t.scene:5"},
    };
    // The scene and the error are made anew for each row, so no object or message left by one case
    // can satisfy or spoil the next.
    for (const auto& c : cases) {
        scenetext::Scene s;
        std::string error;
        EXPECT_FALSE(scenetext::Parse(std::string(head) + c.text, "t.scene", s, error)) << c.text;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.text << ": " << error;
    }
}

}  // namespace

// Objects of one name where the game tells them apart: a chase's two gates named INTER under its
// volume (each known by its own agent) and a timed run's INTER split under another volume (found as
// its son) are all kept; names nothing can tell apart are refused, each with its reason.
TEST(SceneTextObjects, ObjectsShareANameOnlyWhereTheGameTellsThemApart) {
    // The two volumes serve as parents in the accepted scene and in the refused ones, and they
    // take places 0 and 1 in the object list.
    const std::string head = "material M 1 1 1\nbox B M 0 0 0 1 1 1\n"
                             "object CHASE MissionVolumeAgent_G 0 1 0\nvolume 2 2 2\n"
                             "object TIME MissionVolumeAgent_G 9 1 0\nvolume 2 2 2\n";
    scenetext::Scene s;
    std::string error;
    ASSERT_TRUE(scenetext::Parse(head + "object INTER EndMissionVolumeAgent_G 1 1 0\nvolume 1 1 1\nparent CHASE\n"
                                        "object INTER EndMissionVolumeAgent_G 2 1 0\nvolume 1 1 1\nparent CHASE\n"
                                        "object INTER EndMissionVolumeAgent_G 9 1 1\nvolume 1 1 1\nparent TIME\n"
                                        "object START - 1 0 0\nparent CHASE\nobject START - 9 0 1\nparent TIME\n",
                                 "t.scene", s, error))
        << error;
    // Two volumes, three INTER and two START make seven. The START pair has the class '-' and is
    // accepted because the two have different parents; the same pair under one parent is refused
    // below.
    ASSERT_EQ(s.Objects.size(), 7u);
    EXPECT_EQ(s.Objects[2].Name, "INTER");
    EXPECT_EQ(s.Objects[3].Name, "INTER");
    // Objects keep the order of the text, so 2 and 3 are the gates under CHASE and 4 is the one
    // under TIME.
    EXPECT_EQ(s.Objects[4].Parent, "TIME");
    // A single twin at the level's top is enough for a refusal, as the second row shows with only
    // one A under CHASE. The last three rows have a pair of G that is itself allowed, under two
    // parents, and fail because a parent, link or nodelink line then names G without saying which.
    const struct {
        std::string text, says;
    } refused[] = {
        {"object A X 0 0 0\nobject A Y 0 0 0\n", "at the level's top"},
        {"object A X 0 0 0\nobject A Y 0 0 0\nparent CHASE\n", "at the level's top"},
        {"object START - 1 0 0\nparent CHASE\nobject START - 2 0 0\nparent CHASE\n", "has the class '-'"},
        {"object G X 1 0 0\nparent CHASE\nobject G X 9 0 0\nparent TIME\nobject S - 0 0 0\nparent G\n", "its parent 'G' is the name of more than one"},
        {"object G X 1 0 0\nparent CHASE\nobject G X 9 0 0\nparent TIME\nobject Z Y 0 0 0\nvolume 1 1 1\nlink 0 G\n", "'link 0 G' names more than one"},
        {"object G X 1 0 0\nparent CHASE\nobject G X 9 0 0\nparent TIME\nobject Z Y 0 0 0\nnodelink G\n", "'nodelink G' names more than one"},
    };
    for (const auto& c : refused) {
        scenetext::Scene t;
        std::string why;
        EXPECT_FALSE(scenetext::Parse(head + c.text, "t.scene", t, why)) << c.text;
        EXPECT_NE(why.find(c.says), std::string::npos) << c.text << " -> " << why;
    }
}

// In the level the shared name is each node's own name (what the game compares and finds sons by),
// while each node stays a resource of its own, under its own parent, with its own volume.
TEST(MakeLevelObjects, ObjectsSharingANameKeepItEachAsANodeOfItsOwn) {
    // This test stands after the unnamed namespace, yet Gltf, SceneDir and Lines are still found:
    // the names and using directives of an unnamed namespace reach the scope around it.
    Gltf g;
    g.Meshes = {{FloorQuad(4, 0)}};
    g.Materials = {"{\"name\":\"Ground\"}"};
    g.Nodes = {"{\"name\":\"Floor\",\"mesh\":0}",
               R"({"name":"CHASE#named","translation":[0,1,0],"children":[2,3],"extras":{"class":"MissionVolumeAgent_G","says":"","volume":[2,2,2]}})",
               R"({"name":"INTER#named","translation":[1,0,0],"extras":{"class":"EndMissionVolumeAgent_G","says":"RTC CHASE2","volume":[1,1,1]}})",
               R"({"name":"INTER#named","translation":[2,0,0],"extras":{"class":"EndMissionVolumeAgent_G","says":"RTC CHASE3","volume":[1,2,1]}})",
               R"({"name":"TIME#named","translation":[9,1,0],"children":[5],"extras":{"class":"MissionVolumeAgent_G","says":"","volume":[2,2,2]}})",
               R"({"name":"INTER#named","translation":[0,0,1],"extras":{"class":"EndMissionVolumeAgent_G","says":"","volume":[1,1,3]}})"};
    // Only the floor and the two volumes are roots. Nodes 2, 3 and 5 are reached through their
    // parents' "children" lists, whose numbers count from the floor as 0, so inserting a node
    // means renumbering both.
    g.Roots = {0, 1, 4};
    SceneDir d;
    const Built b = BuildLevel(OptionsFor(d.Write("scene.gltf", g.Text())));
    ASSERT_TRUE(b.Ok) << b.Error;
    LoadedLevel level(b.Bytes);
    ASSERT_TRUE(level.Opened);
    Node_Z* chase = level.Get<Node_Z>("CHASE");
    Node_Z* time = level.Get<Node_Z>("TIME");
    ASSERT_NE(chase, nullptr);
    ASSERT_NE(time, nullptr);
    std::vector<Node_Z*> gates;
    // Sons form a list linked by GetNext. Collecting them first lets the count be asserted before
    // gates[0] and gates[1] are used.
    for (Node_Z* son = chase->GetHeadSon(); son; son = son->GetNext()) gates.push_back(son);
    ASSERT_EQ(gates.size(), 2u);
    Node_Z* split = time->GetHeadSon();
    ASSERT_NE(split, nullptr);
    EXPECT_EQ(split->GetNext(), nullptr);
    for (Node_Z* n : {gates[0], gates[1], split}) {
        // This is the node's own name, not the name its resource is stored under. Three nodes can
        // hold the first alike, while a look-up by resource name gives one.
        EXPECT_EQ(n->GetName(), Name_Z("INTER"));
        EXPECT_NE(dynamic_cast<CollisionVol_Z*>(n->GetObject()), nullptr);
    }
    EXPECT_NE(gates[0], gates[1]);
    // The two gates have the same class but different sizes, 1 by 1 by 1 and 1 by 2 by 1, so
    // sharing one volume object would give one of them the wrong box.
    EXPECT_NE(gates[0]->GetObject(), gates[1]->GetObject());
    // The two texts differ on purpose: they show which gate is which, and so that the sons keep
    // the order of the "children" list.
    EXPECT_EQ(Lines(gates[0]), (std::vector<std::string>{"RTC CHASE2"}));
    EXPECT_EQ(Lines(gates[1]), (std::vector<std::string>{"RTC CHASE3"}));
    // The gate's translation is relative to its parent: (0, 1, 0) for CHASE plus (2, 0, 0) for the
    // gate gives (2, 1, 0).
    EXPECT_EQ(gates[1]->GetWorldTranslation(), Vec3f(2, 1, 0));
    // The first keeps the name as its resource's too: a look-up by name finds it.
    EXPECT_EQ(level.Get<Node_Z>("INTER"), gates[0]);
}

TEST(MakeLevelObjects, ASharedNameNothingTellsApartIsRefused) {
    // The common tail of the INTER nodes. It closes both the extras and the node, so a head placed
    // before it has to end with a comma and leave its brace open.
    const std::string inter = R"("extras":{"class":"EndMissionVolumeAgent_G","says":"","volume":[1,1,1]}})";
    // The numbers in "roots" and "children" count the floor as 0, which makes a case's first node
    // 1. In the last case M is 1, its two INTER sons are 2 and 3, and Z is 4. Those sons may share
    // their name there; the fault is Z's link to it.
    const struct {
        std::vector<std::string> nodes;
        std::vector<int> roots;
        const char* says;
    } cases[] = {
        {{R"({"name":"INTER#named",)" + inter, R"({"name":"INTER#named",)" + inter}, {1, 2}, "at the level's top"},
        {{R"({"name":"M#named","children":[2,3],"extras":{"class":"MissionVolumeAgent_G","says":"","volume":[2,2,2]}})",
          R"({"name":"START#named","extras":{"class":"-","says":""}})", R"({"name":"START#named","extras":{"class":"-","says":""}})"},
         {1},
         "has the class '-'"},
        {{R"({"name":"M#named","children":[2,3],"extras":{"class":"MissionVolumeAgent_G","says":"","volume":[2,2,2]}})",
          R"({"name":"INTER#named",)" + inter, R"({"name":"INTER#named",)" + inter,
          R"({"name":"Z#named","extras":{"class":"GroupTriggerZone_G","says":"","volume":[1,1,1],"links":"INTER"}})"},
         {1, 4},
         "the name of more than one level object"},
    };
    for (const auto& c : cases) {
        Gltf g;
        g.Meshes = {{FloorQuad(4, 0)}};
        g.Materials = {"{\"name\":\"Ground\"}"};
        g.Nodes = {"{\"name\":\"Floor\",\"mesh\":0}"};
        // The floor goes in before the case's nodes, which is what makes their numbers start at 1.
        g.Nodes.insert(g.Nodes.end(), c.nodes.begin(), c.nodes.end());
        g.Roots = {0};
        g.Roots.insert(g.Roots.end(), c.roots.begin(), c.roots.end());
        SceneDir d;
        const Built b = BuildLevel(OptionsFor(d.Write("scene.gltf", g.Text())));
        EXPECT_FALSE(b.Ok) << c.says;
        EXPECT_NE(b.Error.find(c.says), std::string::npos) << b.Error;
    }
}

TEST(SceneTextObjects, AnIncludedFileAddsItsStatementsInPlace) {
    leveltest::SceneDir d;
    // The included file ends with its object still open to further lines, which the check on the
    // two "says" lines below depends on.
    d.Write("objects.scene", "object G GuardAgent_G 1 0 2\nsays SEE_DIST 8\n");
    d.Write("self.scene", "include self.scene\n");
    // "says KILLS 2" comes after the include and still goes to G, the object declared inside it.
    // An included file is read as if its lines stood in place of the "include" line, and the
    // current object carries over.
    const std::string main = d.Write("main.scene", "material M 1 1 1\nbox B M 0 0 0 1 1 1\ninclude objects.scene\nsays KILLS 2\n");
    scenetext::Scene s;
    std::string error;
    ASSERT_TRUE(scenetext::ParseFile(main, s, error)) << error;
    ASSERT_EQ(s.Objects.size(), 1u);
    EXPECT_EQ(s.Objects[0].Says, (std::vector<std::string>{"SEE_DIST 8", "KILLS 2"}));
    // A missing file, a path leaving the folder and a file including itself are refused.
    for (const char* bad : {"include nothing.scene\n", "include ../objects.scene\n", "include self.scene\n"}) {
        // bad.scene is written again for each case. In the third it includes self.scene, which was
        // written above and includes itself, so the loop is met one level down and not in the file
        // being parsed.
        scenetext::Scene t;
        const std::string path = d.Write("bad.scene", std::string("material M 1 1 1\nbox B M 0 0 0 1 1 1\n") + bad);
        EXPECT_FALSE(scenetext::ParseFile(path, t, error)) << bad;
    }
}

TEST(SceneTextObjects, TheCourseObjectsAreEveryKindTheCourseNeeds) {
    leveltest::SceneDir d;
    // Reads the level data from the source tree and copies it into the temporary folder, because
    // an include has to stay within the folder of the file naming it.
    std::ifstream f(std::string(TB_SOURCE_DIR) + "/Data/levels/course/objects.scene");
    // Stops here if the data cannot be opened; otherwise an empty text would be copied and the
    // failure would appear only as wrong counts further down.
    ASSERT_TRUE(f.good());
    std::stringstream text;
    text << f.rdbuf();
    d.Write("objects.scene", text.str());
    // The stations' file declares the figures the objects show, and its own items; the figure the
    // group's template shows is course.scene's.
    std::ifstream g(std::string(TB_SOURCE_DIR) + "/Data/levels/course/stations.scene");
    ASSERT_TRUE(g.good());
    std::stringstream stations;
    stations << g.rdbuf();
    d.Write("stations.scene", stations.str());
    // A small main file around the two real ones. It supplies a material, a box and the figure
    // SWARM_FIGURE made of that box, so the objects can be parsed without the rest of the course.
    const std::string main = d.Write(
        "course.scene", "material M 1 1 1\nbox B M 0 0 0 1 1 1\nfigure SWARM_FIGURE B\ninclude stations.scene\ninclude objects.scene\n");
    scenetext::Scene s;
    std::string error;
    ASSERT_TRUE(scenetext::ParseFile(main, s, error)) << error;
    std::map<std::string, int> classes;
    // Counts the objects of both included files together by exact class name. Adding, removing or
    // reclassing an object of a class listed below, in either data file, means changing its number
    // here.
    for (const scenetext::Object& o : s.Objects) ++classes[o.Class];
    // Looking up a class that has no object gives 0, so a class gone from the data shows as a
    // failed count and the checks after it still run.
    EXPECT_EQ(classes["ObjRopes_G"], 3);  // rope, beam, pole
    EXPECT_EQ(classes["-"], 7);           // two jump points, three spawn points, the catapult's two points
    EXPECT_EQ(classes["IT_Bumper"], 1);
    EXPECT_EQ(classes["CheckpointVolAgent_G"], 1);
    EXPECT_EQ(classes["IT_Carrying"], 2);  // carried and hiding items
    // The stations': a chili, a stick and a glider (classes of IT_Carrying), two crates.
    EXPECT_EQ(classes["IT_CHILI"], 1);
    EXPECT_EQ(classes["IT_STICK"], 1);
    EXPECT_EQ(classes["IT_GLIDER"], 1);
    EXPECT_EQ(classes["IT_Break"], 2);
    EXPECT_EQ(classes["WanderingPath_G"], 3);
    EXPECT_EQ(classes["GuardAgent_G"], 1);
    EXPECT_EQ(classes["GroupAgent_G"], 1);
    EXPECT_EQ(classes["SwarmMeanGroupTriggerZone_G"], 1);  // the group's zone, a swarm
    EXPECT_EQ(classes["V_RAFT"], 1);
}
