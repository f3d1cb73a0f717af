// The level tool's in-level cutscenes (--cutscene NAME=TEXT): a scene with a camera and an actor,
// and a text of keys, messages, a level node and a character, written and loaded back through the
// engine's reader: the cutscene resource's node table, its camera and node tracks evaluated at
// times between keys, its messages and its character; the scene's nodes without a world; and the
// text's faults, each one message and no file.
#include <gtest/gtest.h>

#include <filesystem>

#include "Engine/Anim/RtcPlayer_Z.h"
#include "Tests/Support/GltfSkinWriter.h"
#include "Tests/Tools/MakeLevelFixture.h"
#include "Tools/MakeLevel/LevelCutscene.h"
#include "Tools/MakeLevel/LevelRig.h"

namespace {
using namespace leveltest;

// A floor, a box actor and a camera with nothing else.
Gltf CutsceneScene() {
    Gltf g;
    g.Meshes = {{FloorQuad(2, 0)}, {FloorQuad(0.25f, 0)}};
    g.Materials = {"{\"name\":\"Grey\",\"pbrMetallicRoughness\":{\"baseColorFactor\":[0.5,0.5,0.5,1]}}"};
    g.Cameras = {"{\"type\":\"perspective\",\"perspective\":{\"yfov\":0.8,\"aspectRatio\":1.3333333,\"znear\":0.1,\"zfar\":100}}"};
    // The rat hangs under a holder turned a quarter about up and moved: its keys, given in the
    // cutscene's frame, are stored in the holder's.
    g.Nodes = {"{\"name\":\"Ground\",\"mesh\":0}", "{\"name\":\"Rat\",\"mesh\":1,\"translation\":[1,0,0]}",
               "{\"name\":\"Shot\",\"camera\":0,\"translation\":[0,2,5]}",
               "{\"name\":\"Holder\",\"translation\":[2,0,1],\"rotation\":[0,0.70710678,0,0.70710678],\"children\":[1]}"};
    g.Roots = {0, 3, 2};
    return g;
}

const char* const kCutsceneText =
    "# a short shot\n"
    "duration 2\n"
    "map GUARD_1\n"
    "look Shot 0 0 2 5  0 0 0\n"
    "look Shot 2 4 2 0  0 0 0\n"
    "fov Shot 0 60\n"
    "fov Shot 2 40\n"
    "place Rat 0 1 0 0\n"
    "place Rat 1 1 0 -2 90\n"
    "place GUARD_1 0.5 3 0 3\n"
    "message 0.5 218 7\n"
    "message 1.5 222\n"
    "nodemessage Rat 1 26\n"
    "cut 1.25 Shot\n"
    "character Rat TST_MESH_M1 HERO_ANIM_7\n";

struct CutsceneBuilt {
    bool Ok = false;
    std::string Error;
    std::vector<uint8_t> Bytes;
    level::LevelBuild Build;
};

CutsceneBuilt BuildCutscene(const std::string& scenePath, const std::string& text) {
    CutsceneBuilt b;
    level::CutsceneText t;
    if (!level::ParseCutsceneText("shot.rtc", text, t, b.Error)) return b;
    level::Scene scene;
    const level::Options o = OptionsFor(scenePath);
    if (!level::ImportLevel(o, scene, b.Error)) return b;
    BigFileWriter writer;
    if (!level::WriteCutscene(o, scene, t, "SHOT", writer, b.Build, b.Error)) return b;
    b.Bytes = writer.Build();
    b.Ok = true;
    return b;
}

int TableIndexOf(const Rtc_Z& r, const char* name) {
    for (int i = 0; i < r.Nodes.GetSize(); ++i)
        if (r.Nodes[i].Name == Name_Z(name)) return i;
    return -1;
}

TEST(MakeLevelCutscene, TheCutsceneLoadsBackWithItsNodesTracksMessagesAndCharacter) {
    SceneDir d;
    const CutsceneBuilt b = BuildCutscene(d.Write("shot.gltf", CutsceneScene().Text()), kCutsceneText);
    ASSERT_TRUE(b.Ok) << b.Error;
    LoadedLevel level(b.Bytes);
    ASSERT_TRUE(level.Opened);
    EXPECT_EQ(level.Get<World_Z>("TST_WORLD"), nullptr);  // a cutscene has no world of its own
    const Rtc_Z* r = level.Get<Rtc_Z>("DB:>RTC>SHOT_RTC.VRTC");
    ASSERT_NE(r, nullptr);
    EXPECT_FLOAT_EQ(r->Duration, 2.0f);
    // Found by its path, named plainly: the game knows a playing cutscene by that name.
    EXPECT_EQ(r->GetName(), Name_Z("SHOT"));

    // The table: the level tool's nodes (root first, parents by index), the level's node last.
    const int root = TableIndexOf(*r, "TST_ROOT"), rat = TableIndexOf(*r, "TST_Rat"), shot = TableIndexOf(*r, "TST_Shot");
    const int guard = TableIndexOf(*r, "GUARD_1");
    ASSERT_EQ(root, 0);
    ASSERT_GT(rat, 0);
    ASSERT_GT(shot, 0);
    ASSERT_EQ(guard, r->Nodes.GetSize() - 1);
    EXPECT_EQ(r->Nodes[root].ParentIndex, -1);
    // Parents come before their sons, up to the root.
    for (int i = 1; i < guard; ++i) {
        EXPECT_GE(r->Nodes[i].ParentIndex, 0) << i;
        EXPECT_LT(r->Nodes[i].ParentIndex, i) << i;
    }
    EXPECT_EQ(r->Nodes[rat].FromMap, 0);
    EXPECT_EQ(r->Nodes[rat].Node.GetPtr(), level.Get<Node_Z>("TST_Rat"));  // the node the player clones
    EXPECT_EQ(r->Nodes[guard].FromMap, 1);
    EXPECT_EQ(r->Nodes[guard].MapName, Name_Z("GUARD_1"));
    // The camera's target is a cutscene node, so the clone aims at the clone of its target, which
    // the "look" keys move to the point looked at.
    const int target = TableIndexOf(*r, "TST_Shot_TARGET");
    ASSERT_GE(target, 0);
    const RtcAnimationNode_Z* targetTrack = nullptr;
    for (int i = 0; i < r->NodeTracks.GetSize(); ++i)
        if (r->NodeTracks[i].NodeIndex == target) targetTrack = &r->NodeTracks[i];
    ASSERT_NE(targetTrack, nullptr);
    Vec3f aim;
    targetTrack->Translation.GetValue(1.0f, aim);
    EXPECT_NEAR(aim.x, 0.0f, 1e-6f);
    EXPECT_NEAR(aim.z, 0.0f, 1e-6f);

    // The camera track: the camera's entry, its field of view straight from 60 to 40 degrees.
    EXPECT_EQ(r->GetCameraByName(Name_Z("TST_Shot")), shot);
    ASSERT_EQ(r->CameraTracks.GetSize(), 1);
    f32 fov = 0.0f;
    r->CameraTracks[0].Fov.GetValue(1.0f, fov);
    EXPECT_NEAR(fov, 50.0f * 3.14159265f / 180.0f, 2.0f / 4096.0f);

    // Node tracks: the camera's place straight between its keys, its view along the line to its
    // target; the rat's turn; the level node's place.
    const RtcAnimationNode_Z* camTrack = nullptr;
    const RtcAnimationNode_Z* ratTrack = nullptr;
    const RtcAnimationNode_Z* guardTrack = nullptr;
    for (int i = 0; i < r->NodeTracks.GetSize(); ++i) {
        const RtcAnimationNode_Z& t = r->NodeTracks[i];
        if (t.NodeIndex == shot) camTrack = &t;
        if (t.NodeIndex == rat) ratTrack = &t;
        if (t.NodeIndex == guard) guardTrack = &t;
    }
    ASSERT_TRUE(camTrack && ratTrack && guardTrack);
    Vec3f p;
    camTrack->Translation.GetValue(1.0f, p);
    EXPECT_NEAR(p.x, 2.0f, 1e-5f);
    EXPECT_NEAR(p.y, 2.0f, 1e-5f);
    EXPECT_NEAR(p.z, 2.5f, 1e-5f);
    Quat q;
    camTrack->Rotation.GetValue(0.0f, q);
    Mat4x4 m;
    q.GetMatrix(m);
    // From (0, 2, 5) to the origin.
    const float n = std::sqrt(4.0f + 25.0f);
    EXPECT_NEAR(m.m[2][0], 0.0f, 2e-3f);
    EXPECT_NEAR(m.m[2][1], -2.0f / n, 2e-3f);
    EXPECT_NEAR(m.m[2][2], -5.0f / n, 2e-3f);
    EXPECT_NEAR(m.m[0][1], 0.0f, 2e-3f);  // no roll: the picture's right stays level
    camTrack->Rotation.GetValue(2.0f, q);
    q.GetMatrix(m);
    EXPECT_NEAR(m.m[2][0], -4.0f / std::sqrt(20.0f), 2e-3f);  // from (4, 2, 0) to the origin
    EXPECT_NEAR(m.m[2][1], -2.0f / std::sqrt(20.0f), 2e-3f);
    // The rat's keys in its holder's frame, taken back to the cutscene's by the holder's world matrix.
    const float* holder = nullptr;
    for (const level::LevelBuild::BuiltNode& bn : b.Build.Nodes)
        if (bn.Name == "TST_Holder") holder = bn.World;
    ASSERT_NE(holder, nullptr);
    auto world = [holder](const Vec3f& v) {
        return Vec3f(v.x * holder[0] + v.y * holder[4] + v.z * holder[8] + holder[12],
                     v.x * holder[1] + v.y * holder[5] + v.z * holder[9] + holder[13],
                     v.x * holder[2] + v.y * holder[6] + v.z * holder[10] + holder[14]);
    };
    ratTrack->Translation.GetValue(0.5f, p);
    const Vec3f ratAt = world(p);
    EXPECT_NEAR(ratAt.x, 1.0f, 1e-4f);
    EXPECT_NEAR(ratAt.y, 0.0f, 1e-4f);
    EXPECT_NEAR(ratAt.z, -1.0f, 1e-4f);  // half way from 0 to -2
    ASSERT_EQ(ratTrack->Rotation.GetNbKeys(), 1);  // only the key with a turn
    ratTrack->Rotation.GetValue(1.0f, q);
    q.GetMatrix(m);
    // Yaw 90: it looks along +x, its right along -z, once turned by its holder.
    const Vec3f view = world(Vec3f(m.m[2][0], m.m[2][1], m.m[2][2])) - world(Vec3f(0, 0, 0));
    const Vec3f right = world(Vec3f(m.m[0][0], m.m[0][1], m.m[0][2])) - world(Vec3f(0, 0, 0));
    EXPECT_NEAR(view.x, 1.0f, 2e-3f);
    EXPECT_NEAR(view.z, 0.0f, 2e-3f);
    EXPECT_NEAR(right.z, -1.0f, 2e-3f);
    EXPECT_GT(std::fabs(m.m[2][2]), 0.99f);  // stored turned back by the holder's quarter turn
    guardTrack->Translation.GetValue(1.0f, p);
    EXPECT_NEAR(p.x, 3.0f, 1e-5f);
    EXPECT_NEAR(p.z, 3.0f, 1e-5f);

    // Messages: two keys and the cut on the cutscene's track (in time order), one on the rat's.
    ASSERT_EQ(r->Messages.GetNbKeys(), 3);
    EXPECT_FLOAT_EQ(r->Messages.GetKey(0).Time, 0.5f);
    EXPECT_EQ(r->Messages.GetKey(0).Messages[0].Number, 218);
    EXPECT_EQ(r->Messages.GetKey(0).Messages[0].Param, 7u);
    EXPECT_FLOAT_EQ(r->Messages.GetKey(1).Time, 1.25f);
    EXPECT_EQ(r->Messages.GetKey(1).Messages[0].Number, RtcPlayer_Z::MSG_CAMERA_CUT);
    EXPECT_EQ(r->Messages.GetKey(1).Messages[0].Name, Name_Z("TST_Shot"));
    EXPECT_EQ(r->Messages.GetKey(2).Messages[0].Number, 222);
    ASSERT_EQ(ratTrack->Messages.GetNbKeys(), 1);
    EXPECT_EQ(ratTrack->Messages.GetKey(0).Messages[0].Number, 26);

    // The character: its node, and the object it shows found among the loaded resources; its
    // animation's library is not loaded here, so that handle stays empty.
    ASSERT_EQ(r->Persos.GetSize(), 1);
    EXPECT_EQ(r->Persos[0].NodeIndex, rat);
    EXPECT_EQ(r->Persos[0].Object.GetPtr(), level.Get<Object_Z>("TST_MESH_M1"));
    EXPECT_EQ(r->Persos[0].Animation.GetPtr(), nullptr);
}

TEST(MakeLevelCutscene, EachFaultOfTheTextIsOneMessageNamingItsLine) {
    const struct {
        const char* Text;
        const char* Says;
    } cases[] = {
        {"place Rat 0 1 0 0\n", "no duration"},
        {"duration 0\n", "shot.rtc:1: the duration must be above 0"},
        {"duration 2\nplace Rat 0 1 zero 0\n", "shot.rtc:2: expected: place"},
        {"duration 2\nplace Rat 3 1 0 0\n", "shot.rtc:2: a time outside 0 to the duration"},
        {"duration 2\nplace Rat 1 1 0 0\nplace Rat 0.5 1 0 0\n", "shot.rtc:3: the keys of Rat go back in time"},
        {"duration 2\nmessage 1 34 5\n", "shot.rtc:2: message 34 carries a resource"},
        {"duration 2\nmessage 1 x\n", "shot.rtc:2: \"x\" is not a message number"},
        {"duration 2\nfov Shot 0 150\n", "shot.rtc:2: a field of view lies above 0 and below 120"},
        {"duration 2\nlook Shot 0 1 1 1 1 1 1\n", "shot.rtc:2: the camera looks at its own place"},
        {"duration 2\nwobble Rat\n", "shot.rtc:2: unknown statement \"wobble\""},
        {"duration 1000\nplace Rat 600 0 0 0\n", "frames a key can number"},
    };
    for (const auto& c : cases) {
        level::CutsceneText t;
        std::string error;
        EXPECT_FALSE(level::ParseCutsceneText("shot.rtc", c.Text, t, error)) << c.Text;
        EXPECT_NE(error.find(c.Says), std::string::npos) << c.Text << " -> " << error;
    }
    // Names the scene does not hold, and camera statements on a node that is no camera.
    SceneDir d;
    const std::string scene = d.Write("shot.gltf", CutsceneScene().Text());
    const struct {
        const char* Text;
        const char* Says;
    } named[] = {
        {"duration 2\nplace Mouse 0 0 0 0\n", "\"Mouse\", which is neither a node of the scene nor a map node"},
        {"duration 2\nlook Rat 0 0 0 0 1 1 1\n", "\"Rat\" is not a camera of the scene"},
        {"duration 2\nplace Rat 0 0 0 0\nlook Rat 1 0 0 0 1 1 1\n", "\"Rat\" is not a camera of the scene"},
        {"duration 2\ncut 1 Rat\n", "\"Rat\" is not a camera of the scene"},
        {"duration 2\nmap Rat\n", "\"map Rat\" names a node of the cutscene's scene"},
        {"duration 2\ncharacter Nobody A B\n", "\"Nobody\", which is neither"},
    };
    for (const auto& c : named) {
        const CutsceneBuilt b = BuildCutscene(scene, c.Text);
        EXPECT_FALSE(b.Ok) << c.Text;
        EXPECT_NE(b.Error.find(c.Says), std::string::npos) << c.Text << " -> " << b.Error;
    }
}

TEST(MakeLevelCutscene, TheProgramWritesTheFileOrOneLineAndNothing) {
    SceneDir d;
    const std::string scene = d.Write("shot.gltf", CutsceneScene().Text());
    const std::string good = d.Write("shot.rtc", kCutsceneText);
    const std::string bad = d.Write("bad.rtc", "duration 2\nplace Rat 5 0 0 0\n");
    const std::string tool = std::string(TB_BUILD_DIR) + "/Tools/MakeLevel";
    std::string out;
    EXPECT_EQ(RunToolCommand(tool + " " + scene + " --cutscene SHOT=" + bad + " -o " + d.dir.Path() + "/BAD.DRV", out), 1);
    EXPECT_EQ(out, "MakeLevel: " + bad + ":2: a time outside 0 to the duration\n");
    EXPECT_FALSE(std::filesystem::exists(d.dir.Path() + "/BAD.DRV"));
    out.clear();
    EXPECT_EQ(RunToolCommand(tool + " " + scene + " --cutscene shot=" + good + " -o " + d.dir.Path() + "/LOW.DRV", out), 1);
    EXPECT_NE(out.find("a cutscene's name is capitals, digits and '_'"), std::string::npos) << out;
    out.clear();
    EXPECT_EQ(RunToolCommand(tool + " " + scene + " --cutscene SHOT=" + good + " -o " + d.dir.Path() + "/SHOT.DRV", out), 0) << out;
    EXPECT_TRUE(std::filesystem::exists(d.dir.Path() + "/SHOT.DRV"));
}

}  // namespace

namespace {
using namespace leveltest;

// A character's clip in a cutscene: the cutscene names the skin and the clip of a character
// written by the tool (here into the same packed file, as a library loaded before it would be), and
// the loaded cutscene's character carries both.
TEST(MakeLevelCutscene, ACharacterShowsTheSkinAndPlaysTheClipOfALoadedCharacter) {
    SceneDir d;
    GltfSkinWriter g = GltfSkinWriter::TwoBoneQuad();
    const float s = std::sqrt(0.5f);
    g.Clips.push_back({"walk", {{1, "rotation", {0, 0.5f}, {0, 0, 0, 1, 0, 0, s, s}}}});
    level::Options hero = OptionsFor(d.Write("hero.gltf", g.Text()));
    hero.Prefix = "HERO";
    hero.DefaultLight = false;
    level::Scene heroScene;
    std::string error;
    ASSERT_TRUE(level::ImportLevel(hero, heroScene, error)) << error;
    level::Rig rig;
    ASSERT_TRUE(level::ImportCharacterRig(hero.Input, rig, error)) << error;
    BigFileWriter writer;
    level::LevelBuild heroBuild;
    ASSERT_TRUE(level::WriteLevel(hero, heroScene, writer, heroBuild, error, &rig)) << error;

    level::CutsceneText t;
    ASSERT_TRUE(level::ParseCutsceneText("walk.rtc", "duration 1\ncharacter Rat HERO_SKIN HERO_ANIM_7\n", t, error)) << error;
    const level::Options o = OptionsFor(d.Write("shot.gltf", CutsceneScene().Text()));
    level::Scene scene;
    ASSERT_TRUE(level::ImportLevel(o, scene, error)) << error;
    BigFileWriter cutscene;
    level::LevelBuild build;
    ASSERT_TRUE(level::WriteCutscene(o, scene, t, "WALK", cutscene, build, error)) << error;
    // The character's records first, as its library is loaded before the cutscene.
    for (const std::vector<BigFileResource>& chunk : cutscene.GetChunks()) {
        writer.NewChunk();
        for (const BigFileResource& r : chunk)
            if (r.ClassName != "World_Z" || r.Name != "HERO_WORLD") writer.Add(r);
    }
    LoadedLevel level(writer.Build());
    ASSERT_TRUE(level.Opened);
    const Rtc_Z* r = level.Get<Rtc_Z>("DB:>RTC>WALK_RTC.VRTC");
    ASSERT_NE(r, nullptr);
    ASSERT_EQ(r->Persos.GetSize(), 1);
    EXPECT_EQ(r->Persos[0].NodeIndex, TableIndexOf(*r, "TST_Rat"));
    ASSERT_NE(level.Get<Skin_Z>("HERO_SKIN"), nullptr);
    ASSERT_NE(level.Get<Animation_Z>("HERO_ANIM_7"), nullptr);
    EXPECT_EQ(r->Persos[0].Object.GetPtr(), level.Get<Skin_Z>("HERO_SKIN"));
    EXPECT_EQ(r->Persos[0].Animation.GetPtr(), level.Get<Animation_Z>("HERO_ANIM_7"));
}

}  // namespace
