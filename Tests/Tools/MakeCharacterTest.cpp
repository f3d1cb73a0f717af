// The character generator and the hero it builds: a description's joints, parts and clips become
// a glTF skin the level tool reads (weights from the blends, clips sampled from the waves and ramps,
// message keys in the side file), bad descriptions are refused with their line, and the disc's hero
// (Data/characters/hero) packs into a skinned figure on the standard bones with a clip for every
// animation the hero's states play.
#include <gtest/gtest.h>
#include "Tests/Support/TestPaths.h"

#include <sys/wait.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <set>
#include <vector>

#include "Tests/Tools/MakeLevelFixture.h"
#include "Tools/MakeCharacter/CharacterText.h"
#include "Tools/MakeLevel/LevelRig.h"

namespace {
using namespace leveltest;

int RunMakeCharacter(const std::string& args, std::string& out) {
    return leveltest::RunToolCommand(std::string(TB_BUILD_DIR) + "/Tools/MakeCharacter " + args, out);
}

const char* kTwoBones =
    "colour FUR 0.9 0.1 0.7\n"
    "joint SELLE - 0 0 0\n"
    "joint TETE SELLE 0 1 0\n"
    "part BODY SELLE 0 0.5 0  0.2 1 0.2  blend TETE\n"
    "clip walk 1 loop\n"
    "turn TETE z 90\n"
    "move SELLE z 0.5 1 0.25\n"
    "key 0.5 footstep 2\n"
    "key 0.75 182 0 TETE\n";

TEST(MakeCharacter, ADescriptionBecomesASkinTheLevelToolReads) {
    SceneDir d;
    d.Write("two.character", kTwoBones);
    std::string out;
    ASSERT_EQ(RunMakeCharacter(d.dir.Path() + "/two.character " + d.dir.Path() + "/two.gltf", out), 0) << out;
    level::Rig rig;
    std::string error;
    ASSERT_TRUE(level::ImportCharacterRig(d.dir.Path() + "/two.gltf", rig, error)) << error;
    ASSERT_EQ(rig.Joints.size(), 2u);
    EXPECT_EQ(rig.Joints[0].Name, "SELLE");
    EXPECT_EQ(rig.Joints[1].Parent, 0);
    EXPECT_NEAR(rig.Joints[1].Translation[1], 1.0f, 1e-6f);
    // The blend: the bottom corners follow the pelvis, the top ones the head.
    ASSERT_EQ(rig.Weights.size(), 24u);
    for (const auto& w : rig.Weights) {
        ASSERT_EQ(w.size(), 1u);
        EXPECT_NEAR(w[0].second, 1.0f, 1e-6f);
    }
    ASSERT_EQ(rig.Clips.size(), 1u);
    const level::RigClip& walk = rig.Clips[0];
    EXPECT_EQ(walk.Number, 7);
    EXPECT_TRUE(walk.Loop);
    EXPECT_NEAR(walk.Duration, 1.0f, 1e-6f);
    ASSERT_EQ(walk.Messages.size(), 2u);
    EXPECT_EQ(walk.Messages[0].Number, 196);
    EXPECT_EQ(walk.Messages[0].Param, 2u);
    EXPECT_EQ(walk.Messages[0].Joint, "");  // the root's track
    // A key naming its joint keeps the name through the side file.
    EXPECT_EQ(walk.Messages[1].Number, 182);
    EXPECT_NEAR(walk.Messages[1].Time, 0.75f, 1e-4f);
    EXPECT_EQ(walk.Messages[1].Joint, "TETE");
    for (const level::RigTrack& t : walk.Tracks) {
        if (t.Joint == 1) {
            // A constant quarter turn about z, in the engine's frame.
            ASSERT_FALSE(t.Rotation.empty());
            EXPECT_NEAR(std::fabs(t.Rotation[0].second[2]), std::sqrt(0.5f), 1e-4f);
            EXPECT_NEAR(std::fabs(t.Rotation[0].second[3]), std::sqrt(0.5f), 1e-4f);
            EXPECT_TRUE(t.Translation.empty());
        } else {
            // The wave along z: 0.5 at a quarter of the clip (sin of a quarter turn plus a quarter).
            ASSERT_FALSE(t.Translation.empty());
            bool seen = false;
            for (const auto& k : t.Translation)
                if (std::fabs(k.first) < 1e-4f) {
                    seen = true;
                    EXPECT_NEAR(k.second[2], 0.5f, 1e-4f);
                }
            EXPECT_TRUE(seen);
        }
    }
}

TEST(MakeCharacter, ABadDescriptionIsRefusedWithItsLine) {
    struct Row {
        const char* what;
        const char* text;
        const char* message;
    };
    const Row rows[] = {
        {"an unknown joint", "colour A 1 1 1\njoint SELLE - 0 0 0\npart B TETE 0 0 0 1 1 1\n", ":3:"},
        {"two roots", "colour A 1 1 1\njoint SELLE - 0 0 0\njoint TETE - 0 1 0\n", ":3:"},
        {"a turn before a clip", "colour A 1 1 1\njoint SELLE - 0 0 0\nturn SELLE x 10\n", "before any clip"},
        {"a bad axis", "colour A 1 1 1\njoint SELLE - 0 0 0\npart B SELLE 0 0 0 1 1 1\nclip walk 1\nturn SELLE w 10\n", ":5:"},
        {"a key on an unknown joint", "colour A 1 1 1\njoint SELLE - 0 0 0\npart B SELLE 0 0 0 1 1 1\nclip walk 1\nkey 0.5 182 0 TETE\n", ":5:"},
        {"a key past the clip", "colour A 1 1 1\njoint SELLE - 0 0 0\npart B SELLE 0 0 0 1 1 1\nclip walk 1\nkey 2 footstep\n", ":5:"},
        {"a NaN size", "colour A 1 1 1\njoint SELLE - 0 0 0\npart B SELLE 0 0 0 nan 1 1\n", ":3:"},
        {"no parts", "colour A 1 1 1\njoint SELLE - 0 0 0\n", "needs joints and parts"},
        {"no colour", "joint SELLE - 0 0 0\npart B SELLE 0 0 0 1 1 1\n", "no colour"},
        {"a sphere below the feet", "colour A 1 1 1\njoint SELLE - 0 0 0\nsphere DURL 0.05 0.1\n", "reaches below the feet"},
        {"a sphere without a radius", "colour A 1 1 1\njoint SELLE - 0 0 0\nsphere DURL 0.1 0\n", ":3:"},
        {"two spheres of one name", "colour A 1 1 1\njoint SELLE - 0 0 0\nsphere DURL 0.2 0.1\nsphere DURL 0.3 0.1\n", "a second sphere"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        charactertext::Character ch;
        std::string error;
        EXPECT_FALSE(charactertext::Parse(r.text, "c.character", ch, error));
        EXPECT_NE(error.find(r.message), std::string::npos) << error;
    }
    SceneDir d;
    d.Write("bad.character", rows[0].text);
    std::string out;
    EXPECT_EQ(RunMakeCharacter(d.dir.Path() + "/bad.character " + d.dir.Path() + "/bad.gltf", out), 1);
    EXPECT_NE(out.find("MakeCharacter: "), std::string::npos) << out;
    EXPECT_FALSE(std::filesystem::exists(d.dir.Path() + "/bad.gltf"));
}

// The disc's hero as the build packed it (DATAS\P_KAVO.DRV).
TEST(MakeCharacter, TheHeroIsASkinnedFigureWithAClipForEveryStateItPlays) {
    std::ifstream in(std::string(TB_BUILD_DIR) + "/disc/DATAS/P_KAVO.DRV", std::ios::binary);
    ASSERT_TRUE(in.good());
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    LoadedLevel level(bytes);
    ASSERT_TRUE(level.Opened);
    const Skel_Z* skel = level.Get<Skel_Z>("P_KAVO_SKEL");
    ASSERT_NE(skel, nullptr);
    std::set<std::string> bones;
    for (const char* b : {"SELLE", "MILDOS", "COU", "TETE", "EPAGAU", "EPADRO", "HANGAU", "HANDRO", "GENGAU", "GENDRO", "PIEGAU",
                          "PIEDRO", "TRONCHE", "TRONCHE1", "TRONCHE2", "LEFTARM", "RIGHTARM", "LINK"}) {
        bool found = false;
        for (s32 i = 0; i < skel->GetNbBonesStored(); ++i) found |= skel->GetRootNode()[i].GetNameRef() == Name_Z(b);
        EXPECT_TRUE(found) << b;
    }
    // The grips the jumps reach for ledges with (the game's bones LEFTARM and RIGHTARM) and the
    // carry bone (LINK) beside the standard ones.
    EXPECT_EQ(skel->GetNbBonesStored(), 18);
    Skin_Z* skin = level.Get<Skin_Z>("P_KAVO_SKIN");
    ASSERT_NE(skin, nullptr);
    EXPECT_NE(skin->GetFlags() & level::kSkinSkeletonFlag, 0u);
    // Standing and its idles, walk, run, run end, U-turn, the jump's take-off, rise, fall, landing,
    // edge hang and pull-up, hit, death, pick-up and carry.
    struct Row {
        const char* clip;
        int number;
        bool loop;
    };
    const Row rows[] = {
        {"stand", 1, true},         {"idle_a", 272, false},     {"idle_b", 273, false},   {"walk", 7, true},
        {"run", 11, true},          {"run_end", 12, false},     {"uturn_brake", 16, false}, {"uturn", 17, false},
        {"jump", 36, false},        {"rise", 19, true},         {"fall", 26, true},       {"fall_danger", 28, true},
        {"land", 37, false},        {"double_jump", 38, false}, {"double_land", 39, false}, {"edge_hang", 51, true},
        {"edge_climb", 52, false},  {"hit", 57, false},         {"death", 58, false},     {"carry_start", 190, false},
        {"carry_pickup", 189, false}, {"carry_wait", 191, true}, {"carry_walk", 194, true}, {"carry_end", 192, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.clip);
        const Animation_Z* a = level.Get<Animation_Z>("P_KAVO_ANIM_" + std::to_string(r.number));
        ASSERT_NE(a, nullptr);
        EXPECT_GT(a->Duration, 0.0f);
        EXPECT_GT(a->GetNbAnimationNode(), 0);
    }
    // Foot-steps on the walk (on the root's track) and its footprint keys on the two feet's, the
    // take-off's message on the jump.
    const Animation_Z* walk = level.Get<Animation_Z>("P_KAVO_ANIM_7");
    const Animation_Z* jump = level.Get<Animation_Z>("P_KAVO_ANIM_36");
    ASSERT_TRUE(walk && jump);
    ASSERT_EQ(walk->NodeData.Messages.GetNbKeys(), 4);
    std::map<std::string, std::vector<s32>> onTrack;
    for (s32 i = 0; i < walk->Nodes.GetSize(); ++i) {
        const AnimationConcatNode_Z& n = walk->Nodes[i];
        for (const char* bone : {"SELLE", "PIEGAU", "PIEDRO"})
            if (n.Name == Name_Z(bone))
                for (u16 k = 0; k < n.MsgCount; ++k) onTrack[bone].push_back(walk->NodeData.Messages.GetKey(s32(n.MsgFirst + k)).Messages[0].Number);
    }
    const std::map<std::string, std::vector<s32>> expect = {{"SELLE", {196, 196}}, {"PIEGAU", {197}}, {"PIEDRO", {197}}};
    EXPECT_EQ(onTrack, expect);
    ASSERT_EQ(jump->NodeData.Messages.GetNbKeys(), 1);
    EXPECT_EQ(jump->NodeData.Messages.GetKey(0).Messages[0].Number, 215);
    // The library's node carries the level of detail over the skin and is animated. The Lod holds
    // the body spheres the mover collides him through, each centred on the vertical axis at least
    // its radius over his feet (the floor must not push him up), and its instance data the skeleton.
    const GameObj_Z* lib = level.Get<GameObj_Z>("DB:>GAMEOBJ>P_KAVO.VGAMEOBJ");
    ASSERT_NE(lib, nullptr);
    Node_Z* hero = lib->GetObjectByName(Name_Z("P_KAVO"), 0);
    ASSERT_NE(hero, nullptr);
    Lod_Z* lod = level.Get<Lod_Z>("P_KAVO_LOD");
    ASSERT_NE(lod, nullptr);
    EXPECT_EQ(hero->GetObject(), lod);
    EXPECT_NE(hero->GetFlag() & level::kNodeAnimatedFlag, 0u);
    ASSERT_EQ(lod->GetNbLevels(), 1);
    EXPECT_EQ(lod->GetLevel(0), skin);
    EXPECT_NE(lod->GetFlags() & LOD_HAS_ANIM_CLASS, 0u);
    const LodData_Z* data = dynamic_cast<const LodData_Z*>(lod->GetNonShared().GetPtr());
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->GetLevelData(0), skel);
    for (const char* name : {"DURL", "DUR_ADD"}) {
        SCOPED_TRACE(name);
        s32 i = 0;
        const SphereCol_Z* s = lod->ItSphere(i, Name_Z(name));
        ASSERT_NE(s, nullptr);
        EXPECT_GT(s->Sphere.Radius, 0.0f);
        EXPECT_GE(s->Sphere.Center.y, s->Sphere.Radius);
        EXPECT_EQ(s->Sphere.Center.x, 0.0f);
        EXPECT_EQ(s->Sphere.Center.z, 0.0f);
    }
}

}  // namespace
