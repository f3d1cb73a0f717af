// Node animations in the level tool and the scene text: a node's extras ("animlength", "animflags",
// "animkeys", "animnotes", "animnoteparams") become a scene animation of the node that the world
// lists, with its keys in the engine's frame and its note track; a volume's "volanims" lists the
// animations it starts; the scene text's "anim", "key", "note" and "volanim" statements make those
// extras; what cannot be written is refused with its reason.
#include <gtest/gtest.h>

#include <cmath>

#include "Engine/Anim/AnimFrame_Z.h"
#include "Engine/Core/HandleManager_Z.h"
#include "Tests/Tools/MakeLevelFixture.h"
#include "Tools/MakeScene/SceneText.h"

namespace {
using namespace leveltest;

// Puts the given nodes, each a piece of glTF JSON, beside a plain floor. The floor is node 0 and
// the only one with a mesh, so the tests can also use "Floor" as a node that has no animation.
Gltf AnimScene(const std::vector<std::string>& nodes) {
    Gltf g;
    g.Meshes = {{FloorQuad(4, 0)}};
    g.Materials = {"{\"name\":\"Ground\"}"};
    g.Nodes = {"{\"name\":\"Floor\",\"mesh\":0}"};
    g.Roots = {0};
    for (const std::string& n : nodes) {
        // The index is taken before the node is appended, so it is the place the node is about to
        // get: the first one given becomes node 1.
        g.Roots.push_back(int(g.Nodes.size()));
        g.Nodes.push_back(n);
    }
    return g;
}

// A door that slides 3 m along the engine's +z (glTF -z) and turns a quarter about y over 2 s,
// once, with two notes at 1 s (191 to its agent, 35 hiding the lamp) and a volume starting it.
const std::vector<std::string> kDoorScene = {
    R"({"name":"DOOR#named","translation":[0,0,0],"extras":{"class":"-","says":"","animlength":[2],"animflags":"once",)"
    R"("animkeys":[0,0,0,0,0,0,0,1,2,0,0,-3,0,-0.7071068,0,0.7071068],"animnotes":[1,191,0,1,35,0.5],"animnoteparams":";LAMP"}})",
    R"({"name":"LAMP#named","translation":[2,0,0],"extras":{"class":"-","says":""}})",
    R"({"name":"ZONE#named","translation":[0,1,0],"extras":{"class":"VolumeAgent_Z","says":"","volume":[2,2,2],"volanims":"DOOR"}})",
};

// Follows one animation from the scene's extras through the packed level to a moving node: first
// the stored records are checked, then the links from the world and the volume, and last the door
// is played.
TEST(MakeLevelAnims, ANodesAnimationIsWrittenListedByTheWorldAndStartedByItsVolume) {
    SceneDir d;
    const Built b = BuildLevel(OptionsFor(d.Write("scene.gltf", AnimScene(kDoorScene).Text())));
    ASSERT_TRUE(b.Ok) << b.Error;
    LoadedLevel level(b.Bytes);
    ASSERT_TRUE(level.Opened);

    // The suffix "#named" is not part of the loaded name; it lets the node keep its own. A node
    // without it gets the level's prefix, as TST_PLAIN does in the link test below.
    Node_Z* door = level.Get<Node_Z>("DOOR");
    ASSERT_NE(door, nullptr);
    AnimFrame_Z* a = level.Get<AnimFrame_Z>("TST_ANIM_DOOR");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->GetNode().GetPtr(), door);
    EXPECT_EQ(a->Length, 2.0f);
    // Compared whole, not by bit, so a stray flag such as an automatic start would fail here.
    EXPECT_EQ(a->Flags, FRAME_ONCE);
    // The keys mirrored into the engine's frame: z negated, the turn's y negated.
    ASSERT_EQ(a->Translation.GetNbKeys(), 2);
    EXPECT_EQ(a->Translation.GetKey(1).Time, 2.0f);
    EXPECT_EQ(a->Translation.GetKey(1).Value, Vec3f(0, 0, 3));
    ASSERT_EQ(a->Rotation.GetNbKeys(), 2);
    // Turns are stored as whole numbers in steps of 1/2000: 0.7071068 x 2000 = 1414.2, kept as
    // 1414. The first key's w of 1 becomes 2000.
    EXPECT_EQ(a->Rotation.GetKey(1).Q[1], 1414);  // sin 45 x 2000, rounded
    EXPECT_EQ(a->Rotation.GetKey(1).Q[3], 1414);
    EXPECT_EQ(a->Rotation.GetKey(0).Q[3], 2000);
    // One key holds both notes of 1 s, in order; 35 names the lamp, which loading makes a handle.
    ASSERT_EQ(a->NoteTrack.GetNbKeys(), 1);
    EXPECT_EQ(a->NoteTrack.GetKey(0).Time, 1.0f);
    ASSERT_EQ(a->NoteTrack.GetKey(0).Messages.GetSize(), 2);
    EXPECT_EQ(a->NoteTrack.GetKey(0).Messages[0].Number, 191);
    EXPECT_EQ(a->NoteTrack.GetKey(0).Messages[0].Param, 0u);
    EXPECT_EQ(a->NoteTrack.GetKey(0).Messages[1].Number, 35);
    EXPECT_EQ(a->NoteTrack.GetKey(0).Messages[1].Value, 0.5f);
    // The parameter is written as a name and holds the lamp's handle as a number once loaded. The
    // first note has no name and keeps 0.
    EXPECT_EQ(a->NoteTrack.GetKey(0).Messages[1].Param, HandleManager_Z::HandleToU32(level.Get<Node_Z>("LAMP")->GetHandle()));

    // The world runs it; the volume starts it.
    World_Z* world = level.Get<World_Z>("TST_WORLD");
    ASSERT_NE(world, nullptr);
    EXPECT_EQ(world->GetAnimationOnNode(Node_ZHdl(door->GetHandle())).GetPtr(), a);
    CollisionVol_Z* vol = dynamic_cast<CollisionVol_Z*>(level.Get<Node_Z>("ZONE")->GetObject());
    ASSERT_NE(vol, nullptr);
    ASSERT_EQ(vol->GetNodeAnims().GetSize(), 1);
    EXPECT_EQ(vol->GetNodeAnims()[0].GetPtr(), a);

    // Played: straight between the keys, halfway at 1 s, and it ends at its end.
    a->ResetAnim();
    EXPECT_FALSE(a->IsRunning());
    vol->StartNodeAnims();
    EXPECT_TRUE(a->IsRunning());
    // UpdateMessage takes the time that has passed and Update then places the node, so both are
    // needed before the door is looked at. After 1 s of 2 the door is halfway to 3, at 1.5.
    a->UpdateMessage(1.0f);
    a->Update();
    EXPECT_NEAR(door->GetTranslation().z, 1.5f, 1e-4f);
    // This step would take the time to 2.5 s, past the end at 2. An animation played once stops on
    // its last key, so z is 3 and does not begin again from 0.
    a->UpdateMessage(1.5f);
    a->Update();
    EXPECT_NEAR(door->GetTranslation().z, 3.0f, 1e-4f);
    EXPECT_TRUE(a->Flags & FRAME_ENDED);
    // The tolerance is wider here because the turn was rounded when stored: 1414 / 2000 is 0.707.
    EXPECT_NEAR(door->GetRotation().y, 0.7071f, 1e-3f);
}

TEST(MakeLevelAnims, AnAutoStartedLoopingAnimationWithoutKeysLeavesItsNodeInPlace) {
    SceneDir d;
    // No "animkeys" here: the animation has a length and one note and nothing that moves the box.
    // The box stands away from the origin, so a position reset to zero would show.
    const Built b = BuildLevel(OptionsFor(d.Write(
        "scene.gltf", AnimScene({R"({"name":"BOX#named","translation":[1,2,-3],"extras":{"class":"-","says":"","animlength":[0.5],"animflags":"auto","animnotes":[0.25,191,0]}})"})
                          .Text())));
    ASSERT_TRUE(b.Ok) << b.Error;
    LoadedLevel level(b.Bytes);
    ASSERT_TRUE(level.Opened);
    AnimFrame_Z* a = level.Get<AnimFrame_Z>("TST_ANIM_BOX");
    ASSERT_NE(a, nullptr);
    // Looping has no flag of its own; it is what an animation does when "once" is not given.
    EXPECT_EQ(a->Flags, FRAME_AUTO_START);
    a->ResetAnim();
    EXPECT_TRUE(a->IsRunning());
    // Five steps of 0.3 s make 1.5 s, three times the length of 0.5 s, so the animation must have
    // wrapped round to be still running.
    for (int i = 0; i < 5; ++i) {
        a->UpdateMessage(0.3f);
        a->Update();
    }
    EXPECT_TRUE(a->IsRunning());
    // The place is the one written in the scene, with z mirrored from -3 to 3.
    EXPECT_EQ(level.Get<Node_Z>("BOX")->GetTranslation(), Vec3f(1, 2, 3));
}

TEST(MakeLevelAnims, APauseHoldsTheAnimationUntilItIsStartedAgain) {
    // An airlock's door: closed at 0 and 2 s, open (2 m up) at 1 s, where it pauses itself.
    SceneDir d;
    const Built b = BuildLevel(OptionsFor(d.Write(
        "scene.gltf", AnimScene({R"({"name":"GATE#named","extras":{"class":"-","says":"","animlength":[2],"animflags":"once",)"
                                 R"("animkeys":[0,0,0,0,0,0,0,1,1,0,2,0,0,0,0,1,2,0,0,0,0,0,0,1],"animpauses":[1]}})"})
                          .Text())));
    ASSERT_TRUE(b.Ok) << b.Error;
    LoadedLevel level(b.Bytes);
    ASSERT_TRUE(level.Opened);
    AnimFrame_Z* a = level.Get<AnimFrame_Z>("TST_ANIM_GATE");
    Node_Z* gate = level.Get<Node_Z>("GATE");
    ASSERT_TRUE(a && gate);
    // The pause is stored as a start/stop key whose single entry has the animation itself as its
    // target, so reaching that time makes it pause itself.
    ASSERT_EQ(a->StartStop.GetNbKeys(), 1);
    EXPECT_EQ(a->StartStop.Keys[0].Time, 1.0f);
    ASSERT_EQ(a->StartStop.Keys[0].Entries.GetSize(), 1);
    EXPECT_EQ(static_cast<AnimFrame_Z*>(a->StartStop.Keys[0].Entries[0].Target), a);
    EXPECT_EQ(a->StartStop.Keys[0].Entries[0].Action, STARTSTOP_PAUSE);
    a->ResetAnim();
    // There is neither an "auto" flag nor a volume in this scene, so the test starts the gate
    // itself.
    a->DoStart(0.0f, 0.0f, -1.0f);
    // The third step reaches 0.9 s and the fourth would reach 1.2. The pause at 1 s falls inside
    // that step and must still hold the gate there, not at 1.2, where it would already be closing.
    for (int i = 0; i < 4; ++i) {
        a->UpdateMessage(0.3f);
        a->Update();
    }
    // Held open at its pause however long it waits.
    EXPECT_TRUE(a->Flags & FRAME_PAUSED);
    EXPECT_NEAR(a->GetTime(), 1.0f, 2e-3f);  // just after the key
    EXPECT_NEAR(gate->GetTranslation().y, 2.0f, 1e-2f);
    // Started again it closes and ends.
    a->DoStart(0.0f, 0.0f, -1.0f);
    for (int i = 0; i < 5; ++i) {
        a->UpdateMessage(0.3f);
        a->Update();
    }
    EXPECT_TRUE(a->Flags & FRAME_ENDED);
    EXPECT_NEAR(gate->GetTranslation().y, 0.0f, 1e-3f);
}

TEST(MakeLevelAnims, AnimationsTheRecordsCannotHoldAreRefused) {
    // Each row is a piece of a node's extras and a part of the message it must bring. Keys, notes
    // and pauses are counted from 0 in the messages, so "key 1 at" is about the second key, here
    // the one at 0.2 s after one at 0.5.
    const struct {
        const char* extras;
        const char* says;
    } cases[] = {
        {R"("animlength":[0])", "not one number above 0"},
        {R"("animlength":[4000])", "at most 3600"},
        {R"("animlength":[1,2])", "not one number above 0"},
        {R"("animkeys":[0,0,0,0,0,0,0,1])", "without \"animlength\""},
        {R"("animlength":[1],"animflags":"twice")", "animation flag 'twice'"},
        {R"("animlength":[1],"animkeys":[0,0,0,0,0,0,0])", "t, x, y, z, qx, qy, qz, qw"},
        {R"("animlength":[1],"animkeys":[0.5,0,0,0,0,0,0,1,0.2,0,0,0,0,0,0,1])", "key 1 at"},
        {R"("animlength":[1],"animkeys":[2,0,0,0,0,0,0,1])", "key 0 at"},
        {R"("animlength":[1],"animkeys":[0,0,0,0,0,0,0,0])", "zero turn"},
        {R"("animlength":[1],"animnotes":[0.5,191.5,0])", "whole 32-bit"},
        {R"("animlength":[1],"animnotes":[0.5,191,0],"animnoteparams":"A;B")", "more \"animnoteparams\" than notes"},
        {R"("animlength":[1],"animnotes":[0.5,35,0],"animnoteparams":"NOBODY")", "note names no node 'NOBODY'"},
        {R"("animlength":[1],"animnotes":[-1,191,0])", "note 0 at"},
        {R"("animlength":[1],"animpauses":[0.5,0.2])", "pause 1 at"},
        {R"("animpauses":[0.5])", "without \"animlength\""},
        {R"("volanims":"Floor")", "no volume"},
        {R"("volume":[1,1,1],"volanims":"NOBODY")", "no node 'NOBODY'"},
        {R"("volume":[1,1,1],"volanims":"Floor")", "which has none"},
    };
    for (const auto& c : cases) {
        SceneDir d;
        // The node's class is a volume's, but it has a volume only where the row gives one. That
        // is why "volanims" alone is refused for having no volume, while the rows with "volume"
        // get as far as looking up the names.
        const std::string node = std::string(R"({"name":"A","extras":{"class":"VolumeAgent_Z","says":"",)") + c.extras + "}}";
        const Built b = BuildLevel(OptionsFor(d.Write("scene.gltf", AnimScene({node}).Text())));
        EXPECT_FALSE(b.Ok) << c.extras;
        // The message is checked as well as the failure, since a row refused for some other reason
        // would otherwise pass.
        EXPECT_NE(b.Error.find(c.says), std::string::npos) << c.extras << ": " << b.Error;
    }
}

// A link is written as a node name in the extras and comes back as a pointer to that node. WATCHER
// names a node that stands after it in the scene, so the order of the nodes must not matter.
TEST(MakeLevelNodeLink, ANodesLinkNamesTheNodeItsRecordLinksTo) {
    SceneDir d;
    const Built b = BuildLevel(OptionsFor(d.Write(
        "scene.gltf", AnimScene({R"({"name":"WATCHER#named","extras":{"class":"-","says":"","nodelink":"WATCHED"}})",
                                 R"({"name":"WATCHED#named","translation":[0,1,0],"extras":{"class":"HumanSeenVolumeAgent_G","says":"","volume":[2,2,2]}})",
                                 R"({"name":"PLAIN","extras":{"class":"-","says":"","nodelink":"Floor"}})"})
                          .Text())));
    ASSERT_TRUE(b.Ok) << b.Error;
    LoadedLevel level(b.Bytes);
    ASSERT_TRUE(level.Opened);
    Node_Z* watcher = level.Get<Node_Z>("WATCHER");
    ASSERT_NE(watcher, nullptr);
    EXPECT_EQ(watcher->GetLinkA(), level.Get<Node_Z>("WATCHED"));
    // An unnamed node by its written name; a node without a link links nothing.
    EXPECT_EQ(level.Get<Node_Z>("TST_PLAIN")->GetLinkA(), level.Get<Node_Z>("TST_Floor"));
    EXPECT_EQ(level.Get<Node_Z>("WATCHED")->GetLinkA(), nullptr);

    // Two links are refused: one to a name the scene does not have, and one from a node to itself.
    for (const char* bad : {R"({"name":"A","extras":{"class":"-","says":"","nodelink":"NOBODY"}})",
                            R"({"name":"A","extras":{"class":"-","says":"","nodelink":"A"}})"}) {
        SceneDir e;
        const Built refused = BuildLevel(OptionsFor(e.Write("scene.gltf", AnimScene({bad}).Text())));
        EXPECT_FALSE(refused.Ok) << bad;
        EXPECT_NE(refused.Error.find("its link names"), std::string::npos) << refused.Error;
    }
}

// Each statement applies to the last object above it, so "anim" and its keys, notes and pause go
// to C, and "volume", "volanim" and "nodelink" to Z. The parser is tested alone here: no glTF is
// made.
TEST(SceneTextAnims, TheStatementsDescribeAnObjectsAnimationAndTheVolumeStartingIt) {
    scenetext::Scene s;
    std::string error;
    ASSERT_TRUE(scenetext::Parse("material M 1 1 1\nbox B M 0 0 0 1 1 1\n"
                                 "object C IT_BREAKBASE_G 1 0 2\nanim 1.5 once\nkey 0 1 0 2\nkey 1.5 1 2 2 90\nnote 0.5 191\nnote 1 35 C\npause 0.75\n"
                                 "object Z VolumeAgent_Z 0 0 0\nvolume 2 2 2\nvolanim C\nnodelink C\n",
                                 "t.scene", s, error))
        << error;
    ASSERT_EQ(s.Objects.size(), 2u);
    const scenetext::Object& c = s.Objects[0];
    EXPECT_EQ(c.AnimLength, 1.5f);
    EXPECT_TRUE(c.AnimOnce);
    EXPECT_FALSE(c.AnimAuto);
    ASSERT_EQ(c.AnimKeys.size(), 2u);
    // The position is kept as the text gives it; no axis is mirrored at this stage. The fifth
    // number of a key is its turn in degrees and may be left out, as the first key does.
    EXPECT_EQ(c.AnimKeys[1].Pos, (scenetext::V3{1, 2, 2}));
    EXPECT_EQ(c.AnimKeys[1].Yaw, 90.0f);
    ASSERT_EQ(c.AnimNotes.size(), 2u);
    EXPECT_EQ(c.AnimNotes[0].Number, 191);
    // A note's node is optional, and an empty name stands for none.
    EXPECT_EQ(c.AnimNotes[0].Node, "");
    EXPECT_EQ(c.AnimNotes[1].Node, "C");
    EXPECT_EQ(c.AnimPauses, (std::vector<float>{0.75f}));
    EXPECT_EQ(s.Objects[1].VolumeAnims, (std::vector<std::string>{"C"}));
    EXPECT_EQ(s.Objects[1].NodeLink, "C");
}

TEST(SceneTextAnims, BadAnimationStatementsAreRefusedWithTheirLine) {
    const char* const head = "material M 1 1 1\nbox B M 0 0 0 1 1 1\n";
    const struct {
        const char* text;
        const char* says;
    } cases[] = {
        {"anim 1\n", "before any 'object'"},
        {"object A - 0 0 0\nkey 0 0 0 0\n", "before its 'anim'"},
        {"object A - 0 0 0\nanim 0\n", "t.scene:4"},
        {"object A - 0 0 0\nanim 1 sometimes\n", "t.scene:4"},
        {"object A - 0 0 0\nanim 1\nanim 2\n", "a second 'anim'"},
        {"object A - 0 0 0\nanim 1\nkey 2 0 0 0\n", "outside its cycle"},
        {"object A - 0 0 0\nanim 1\nkey 0.5 0 0 0\nkey 0.2 0 0 0\n", "before the key above it"},
        {"object A - 0 0 0\nanim 1\nnote 0.5\n", "t.scene:5"},
        {"object A - 0 0 0\nanim 1\nnote 0.5 191 A-B\n", "t.scene:5"},
        {"object A - 0 0 0\nanim 1\npause 1.5\n", "a pause's time outside its cycle"},
        {"object A X 0 0 0\nvolanim A\n", "'volanim' is a volume's"},
        {"object A X 0 0 0\nnodelink B\n", "'nodelink B' names no object"},
        {"object A X 0 0 0\nnodelink A\n", "t.scene:4"},
        {"object A X 0 0 0\nobject B X 0 0 0\nnodelink A\nnodelink A\n", "t.scene:6"},
        {"object A X 0 0 0\nvolume 1 1 1\nvolanim A\n", "names no object with an 'anim'"},
    };
    for (const auto& c : cases) {
        scenetext::Scene s;
        std::string error;
        // Each case parses into a fresh scene, so an object or animation from one cannot make
        // another pass or fail.
        EXPECT_FALSE(scenetext::Parse(std::string(head) + c.text, "t.scene", s, error)) << c.text;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.text << ": " << error;
    }
}

}  // namespace

// "hidden" starts an object's node hidden (a strike zone a note shows); only once, only after an object.
TEST(SceneTextAnims, TheHiddenStatementStartsAnObjectHiddenOnce) {
    const char* const head = "material M 1 1 1\nbox B M 0 0 0 1 1 1\n";
    scenetext::Scene s;
    std::string error;
    // "hidden" stands between the object and its volume, and a second object follows without it,
    // which shows that the setting does not carry over to the next object.
    ASSERT_TRUE(scenetext::Parse(std::string(head) + "object Z EndMissionVolumeAgent_G 0 1 0\nhidden\nvolume 1 2 1\nobject Y VolumeAgent_Z 0 0 0\nvolume 1 1 1\n",
                                 "t.scene", s, error))
        << error;
    ASSERT_EQ(s.Objects.size(), 2u);
    EXPECT_TRUE(s.Objects[0].Hidden);
    EXPECT_FALSE(s.Objects[1].Hidden);
    // The statement comes before any object, then twice on one object, then with a word too many.
    for (const char* bad : {"hidden\nobject Z VolumeAgent_Z 0 0 0\n", "object Z VolumeAgent_Z 0 0 0\nhidden\nhidden\n",
                            "object Z VolumeAgent_Z 0 0 0\nhidden now\n"}) {
        scenetext::Scene t;
        std::string why;
        EXPECT_FALSE(scenetext::Parse(std::string(head) + bad, "t.scene", t, why)) << bad;
        // The check is that the message names a place in the file, without saying which line.
        EXPECT_NE(why.find("t.scene:"), std::string::npos) << why;
    }
}
