// The level tool's skinned characters: a glTF skin's joints become the skeleton record (standard
// bone names where a joint is named so), its weights the skin's blend records (reduced and
// renormalised), its clips skeletal animations with quantised keys and the side file's message
// keys; bad input is refused with a message and no file written. The engine's loaders read back
// what the tool wrote.
#include <gtest/gtest.h>
#include "Tests/Support/TestPaths.h"

#include <sys/wait.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <map>
#include <tuple>

#include "Tests/Support/GltfSkinWriter.h"
#include "Tests/Tools/MakeLevelFixture.h"
#include "Tools/MakeLevel/LevelRig.h"

namespace {
using namespace leveltest;

struct SkinBuild {
    bool Ok = false;
    std::string Error, Output;
    std::vector<uint8_t> Bytes;
};

SkinBuild MakeCharacter(SceneDir& d, const GltfSkinWriter& g, const std::string& keys = "") {
    SkinBuild b;
    const std::string path = d.Write("hero.gltf", g.Text());
    if (!keys.empty()) d.Write("hero.keys", keys);
    level::Options o = OptionsFor(path);
    o.DefaultLight = false;
    b.Output = o.Output;
    b.Ok = level::MakeLevel(o, b.Error);
    if (b.Ok) {
        std::ifstream in(o.Output, std::ios::binary);
        b.Bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return b;
}

// A clip "walk" of half a second: the head turns a quarter about glTF's z, the hips move 1 along
// glTF's z, the head's scale stays 1 (no scale track is written then).
GltfSkinWriter WalkingQuad() {
    GltfSkinWriter g = GltfSkinWriter::TwoBoneQuad();
    g.Weights4[3] = {0.6f, 0.2f, 0, 0};  // sums to 0.8: renormalised
    g.Joints4[3] = {1, 0, 0, 0};
    const float s = std::sqrt(0.5f);
    g.Clips.push_back({"walk",
                       {{1, "rotation", {0, 0.5f}, {0, 0, 0, 1, 0, 0, s, s}},
                        {0, "translation", {0, 0.5f}, {0, 0, 0, 0, 0, 1}},
                        {1, "scale", {0, 0.5f}, {1, 1, 1, 1, 1, 1}}}});
    return g;
}

const BoneNode_Z* BoneNamed(const Skel_Z& skel, const char* name) {
    for (s32 i = 0; i < skel.GetNbBonesStored(); ++i)
        if (skel.GetRootNode()[i].GetNameRef() == Name_Z(name)) return &skel.GetRootNode()[i];
    return nullptr;
}

TEST(MakeLevelSkin, JointsWeightsAndAClipRoundTripThroughTheEngineLoaders) {
    SceneDir d;
    const SkinBuild b = MakeCharacter(d, WalkingQuad(), "# foot-steps\nwalk 0.25 footstep 3\nWALK 0.1 215\n");
    ASSERT_TRUE(b.Ok) << b.Error;
    LoadedLevel level(b.Bytes);
    ASSERT_TRUE(level.Opened);

    const Skel_Z* skel = level.Get<Skel_Z>("TST_SKEL");
    ASSERT_NE(skel, nullptr);
    ASSERT_EQ(skel->GetNbBonesStored(), 2);
    const BoneNode_Z* hips = BoneNamed(*skel, "SELLE");  // "Hips=SELLE": the standard name
    const BoneNode_Z* head = BoneNamed(*skel, "TETE");
    ASSERT_NE(hips, nullptr);
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->GetParent(), hips);
    EXPECT_NEAR(head->Translation.y, 1.0f, 1e-6f);

    Skin_Z* skin = level.Get<Skin_Z>("TST_SKIN");
    ASSERT_NE(skin, nullptr);
    ASSERT_EQ(skin->GetBones().GetSize(), 2);
    ASSERT_EQ(skin->GetMeshes().GetSize(), 1);
    const Points_Z* mesh = static_cast<const Points_Z*>(skin->GetMeshes()[0].GetPtr());
    ASSERT_NE(mesh, nullptr);
    // Every weighted vertex names the mesh record's vertex holding the scene vertex it came from:
    // the weights are compared by the position the record holds there.
    using Key = std::tuple<std::string, int, int>;  // bone, x, y of the vertex
    std::map<Key, float> weights;
    for (s32 i = 0; i < skin->GetBones().GetSize(); ++i) {
        const Bone_Z& bone = skin->GetBones()[i];
        ASSERT_EQ(bone.Parts.GetSize(), 1);
        const ObjectBlend& part = bone.Parts[0];
        EXPECT_EQ(part.Vertices.GetSize(), part.Normals.GetSize());
        for (s32 k = 0; k < part.Vertices.GetSize(); ++k) {
            const u32 v = part.Vertices[k].Index;
            ASSERT_LT(s32(v), mesh->GetPositions().GetSize());
            const Vec3f& p = mesh->GetPositions()[v];
            EXPECT_NEAR(p.z, 0.0f, 1e-6f);
            weights[{bone.BoneName == Name_Z("TETE") ? "TETE" : "SELLE", int(std::lround(p.x)), int(std::lround(p.y))}] =
                part.Vertices[k].Weight;
        }
    }
    const std::map<Key, float> expect = {{{"SELLE", 0, 0}, 1.0f}, {{"SELLE", 1, 0}, 1.0f}, {{"TETE", 1, 1}, 1.0f},
                                         {{"TETE", 0, 1}, 0.75f}, {{"SELLE", 0, 1}, 0.25f}};
    ASSERT_EQ(weights.size(), expect.size());
    for (const auto& e : expect)
        EXPECT_NEAR(weights[e.first], e.second, 1e-6f) << std::get<0>(e.first) << std::get<1>(e.first) << std::get<2>(e.first);

    // "walk" is animation 7.
    const Animation_Z* walk = level.Get<Animation_Z>("TST_ANIM_7");
    ASSERT_NE(walk, nullptr);
    EXPECT_NEAR(walk->Duration, 0.5f, 1e-6f);
    ASSERT_EQ(walk->GetNbAnimationNode(), 2);
    const AnimationConcatNode_Z* headTrack = nullptr;
    const AnimationConcatNode_Z* hipsTrack = nullptr;
    for (s32 i = 0; i < walk->Nodes.GetSize(); ++i) {
        if (walk->Nodes[i].Name == Name_Z("TETE")) headTrack = &walk->Nodes[i];
        if (walk->Nodes[i].Name == Name_Z("SELLE")) hipsTrack = &walk->Nodes[i];
    }
    ASSERT_NE(headTrack, nullptr);
    ASSERT_NE(hipsTrack, nullptr);
    EXPECT_EQ(headTrack->RotCount, 2);
    EXPECT_EQ(headTrack->TransCount, 0);  // the head does not move: its bind translation holds
    EXPECT_EQ(headTrack->ScaleCount, 0);  // nor scale
    EXPECT_EQ(hipsTrack->TransCount, 2);
    EXPECT_EQ(hipsTrack->RotCount, 0);
    // The quarter turn's key, within the stored step (glTF's z turn stays a z turn).
    Quat q;
    walk->NodeData.Rotation.GetValue(0.5f, q);
    EXPECT_NEAR(q.z * (q.w < 0 ? -1.0f : 1.0f), std::sqrt(0.5f), level::kRotationStep);
    EXPECT_NEAR(std::fabs(q.w), std::sqrt(0.5f), level::kRotationStep);
    EXPECT_NEAR(q.x, 0.0f, level::kRotationStep);
    Vec3f t;
    walk->NodeData.Translation.GetValue(0.5f, t);
    EXPECT_NEAR(t.z, -1.0f, level::kTranslationStep);  // glTF's +z is the engine's -z
    EXPECT_NEAR(t.x, 0.0f, level::kTranslationStep);
    // The side file's message key, on the root joint's track.
    ASSERT_EQ(walk->NodeData.Messages.GetNbKeys(), 2);  // in time order
    EXPECT_NEAR(walk->NodeData.Messages.GetKey(0).Time, 0.1f, 1e-6f);
    EXPECT_NEAR(walk->NodeData.Messages.GetKey(1).Time, 0.25f, 1e-6f);
    ASSERT_EQ(walk->NodeData.Messages.GetKey(1).Messages.GetSize(), 1);
    EXPECT_EQ(walk->NodeData.Messages.GetKey(1).Messages[0].Number, 196);  // "footstep"
    EXPECT_EQ(walk->NodeData.Messages.GetKey(1).Messages[0].Param, 3u);
    EXPECT_EQ(walk->NodeData.Messages.GetKey(0).Messages[0].Number, 215);
}

// A key that names a joint rides on that joint's track, so the game reads that bone from it (the
// two ends of a swing's trail, the foot a print is left by); the others stay on the root's.
TEST(MakeLevelSkin, AKeyNamingAJointRidesOnThatJointsTrack) {
    SceneDir d;
    const SkinBuild b = MakeCharacter(d, WalkingQuad(), "walk 0.2 182 0 TETE\nwalk 0.3 184 0 hips=selle\nwalk 0.4 footprint\n");
    ASSERT_TRUE(b.Ok) << b.Error;
    LoadedLevel level(b.Bytes);
    ASSERT_TRUE(level.Opened);
    const Animation_Z* walk = level.Get<Animation_Z>("TST_ANIM_7");
    ASSERT_NE(walk, nullptr);
    std::map<std::string, std::vector<s32>> onTrack;
    for (s32 i = 0; i < walk->Nodes.GetSize(); ++i) {
        const AnimationConcatNode_Z& n = walk->Nodes[i];
        const std::string name = n.Name == Name_Z("TETE") ? "TETE" : n.Name == Name_Z("SELLE") ? "SELLE" : "?";
        for (u16 k = 0; k < n.MsgCount; ++k) {
            const auto& key = walk->NodeData.Messages.GetKey(s32(n.MsgFirst + k));
            for (s32 m = 0; m < key.Messages.GetSize(); ++m) onTrack[name].push_back(key.Messages[m].Number);
        }
    }
    const std::map<std::string, std::vector<s32>> expect = {{"TETE", {182}}, {"SELLE", {184, 197}}};
    EXPECT_EQ(onTrack, expect);
}

// A key naming no joint of the scene is refused.
TEST(MakeLevelSkin, AKeyNamingNoJointIsRefused) {
    SceneDir d;
    const SkinBuild b = MakeCharacter(d, WalkingQuad(), "walk 0.2 182 0 TAIL\n");
    EXPECT_FALSE(b.Ok);
    EXPECT_NE(b.Error.find("a key on \"TAIL\", which is no joint"), std::string::npos) << b.Error;
    EXPECT_FALSE(std::filesystem::exists(b.Output));
}

// The engine's player poses the skeleton it loaded with the clip it loaded; blending the loaded
// skin's weights over the posed bones moves the mesh record's vertices where the glTF clip puts
// them, within the stored steps. (The fixture's bind pose has no turn nor scale, so a bone's bind
// inverse is its world translation taken away.)
TEST(MakeLevelSkin, TheBindPoseAndAKeySkinTheMeshWhereTheSceneDoes) {
    SceneDir d;
    const SkinBuild b = MakeCharacter(d, WalkingQuad());
    ASSERT_TRUE(b.Ok) << b.Error;
    LoadedLevel level(b.Bytes);
    ASSERT_TRUE(level.Opened);
    Skel_Z* skel = level.Get<Skel_Z>("TST_SKEL");
    Skin_Z* skin = level.Get<Skin_Z>("TST_SKIN");
    Animation_Z* walk = level.Get<Animation_Z>("TST_ANIM_7");
    ASSERT_TRUE(skel && skin && walk);
    const Points_Z* mesh = static_cast<const Points_Z*>(skin->GetMeshes()[0].GetPtr());
    ASSERT_NE(mesh, nullptr);
    // The player's bone lists indexed by the tracks' bone ids, here the tracks' own order (the level
    // loads without the animation manager that gives the names their standard ids).
    std::vector<BoneNode_Z> bind(size_t(skel->GetNbBonesStored()));
    AnimBoneList_Z bones, original;
    for (s32 i = 0; i < walk->Nodes.GetSize(); ++i) {
        AnimationConcatNode_Z& t = walk->Nodes[i];
        t.BoneId = s16(i);
    }
    bones.SetSize(walk->Nodes.GetSize(), true);
    original.SetSize(walk->Nodes.GetSize(), true);
    for (s32 i = 0; i < walk->Nodes.GetSize(); ++i) bones[i] = original[i] = nullptr;
    for (s32 i = 0; i < walk->Nodes.GetSize(); ++i) {
        for (s32 k = 0; k < skel->GetNbBonesStored(); ++k)
            if (skel->GetRootNode()[k].GetNameRef() == walk->Nodes[i].Name) {
                bones[i] = &skel->GetRootNode()[k];
                original[i] = &bind[size_t(k)];
            }
        ASSERT_NE(bones[i], nullptr);
    }
    for (s32 k = 0; k < skel->GetNbBonesStored(); ++k) *bind[size_t(k)].GetTRS() = *skel->GetRootNode()[k].GetTRS();
    auto bindWorld = [&](const BoneNode_Z* bone) {
        Vec3f t(0, 0, 0);
        for (; bone; bone = bone->GetParent()) t = t + bone->Translation;
        return t;
    };
    std::map<const BoneNode_Z*, Vec3f> bindAt;
    for (s32 k = 0; k < skel->GetNbBonesStored(); ++k) bindAt[&skel->GetRootNode()[k]] = bindWorld(&skel->GetRootNode()[k]);
    // Linear blend skinning over the bones' current pose.
    auto skinned = [&](u32 v) {
        Vec3f out(0, 0, 0);
        for (s32 i = 0; i < skin->GetBones().GetSize(); ++i) {
            const Bone_Z& bone = skin->GetBones()[i];
            const BoneNode_Z* node = nullptr;
            for (s32 k = 0; k < skel->GetNbBonesStored(); ++k)
                if (skel->GetRootNode()[k].GetNameRef() == bone.BoneName) node = &skel->GetRootNode()[k];
            for (s32 k = 0; k < bone.Parts[0].Vertices.GetSize(); ++k) {
                if (bone.Parts[0].Vertices[k].Index != v) continue;
                Vec3f p = mesh->GetPositions()[v] - bindAt[node];
                for (const BoneNode_Z* n = node; n; n = n->GetParent()) p = n->Rotation * p + n->Translation;
                out = out + p * bone.Parts[0].Vertices[k].Weight;
            }
        }
        return out;
    };
    struct Row {
        float time;
        float at[4][3];  // the glTF clip's vertices (bottom left, bottom right, top right, top left), engine frame
    };
    const Row rows[] = {
        {0.0f, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}},      // the bind pose
        {0.5f, {{0, 0, -1}, {1, 0, -1}, {0, 2, -1}, {0, 1, -1}}},  // the last key: the head's quarter turn, the hips moved
    };
    const float step = 4 * level::kRotationStep + 2 * level::kTranslationStep;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.time);
        walk->GetNodeCct(Vec3f(0, r.time, 0), original, bones, AnimModifiers_Z());
        for (u32 v = 0; v < 4; ++v) {
            const Vec3f& p = mesh->GetPositions()[v];
            int corner = -1;  // which glTF vertex the record's vertex v holds
            for (int c = 0; c < 4; ++c) {
                const float gl[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
                if (std::fabs(p.x - gl[c][0]) < 1e-3f && std::fabs(p.y - gl[c][1]) < 1e-3f) corner = c;
            }
            ASSERT_GE(corner, 0);
            const Vec3f q = skinned(v);
            EXPECT_NEAR(q.x, r.at[corner][0], step) << corner;
            EXPECT_NEAR(q.y, r.at[corner][1], step) << corner;
            EXPECT_NEAR(q.z, r.at[corner][2], step) << corner;
        }
    }
}

TEST(MakeLevelSkin, WeightsAreReducedToTheHeaviestAndRenormalised) {
    struct Row {
        const char* what;
        std::vector<std::pair<int, float>> in, out;
        bool changed, ok;
    };
    const Row rows[] = {
        {"already one", {{0, 0.5f}, {1, 0.5f}}, {{0, 0.5f}, {1, 0.5f}}, false, true},
        {"five weights: the lightest goes", {{0, 0.1f}, {1, 0.3f}, {2, 0.2f}, {3, 0.25f}, {4, 0.15f}},
         {{1, 0.3f / 0.9f}, {3, 0.25f / 0.9f}, {2, 0.2f / 0.9f}, {4, 0.15f / 0.9f}}, true, true},
        {"short of one", {{0, 0.2f}, {1, 0.2f}}, {{0, 0.5f}, {1, 0.5f}}, true, true},
        {"a zero is dropped", {{0, 1.0f}, {1, 0.0f}}, {{0, 1.0f}}, true, true},
        {"summing to zero", {{0, 0.0f}, {1, 0.0f}}, {}, false, false},
        {"none", {}, {}, false, false},
        {"negative", {{0, 1.5f}, {1, -0.5f}}, {}, false, false},
        {"NaN", {{0, std::numeric_limits<float>::quiet_NaN()}}, {}, false, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        std::vector<std::pair<int, float>> w = r.in;
        bool changed = false;
        std::string error;
        ASSERT_EQ(level::ReduceWeights(w, changed, error), r.ok) << error;
        if (!r.ok) {
            EXPECT_FALSE(error.empty());
            continue;
        }
        EXPECT_EQ(changed, r.changed);
        ASSERT_EQ(w.size(), r.out.size());
        for (size_t i = 0; i < w.size(); ++i) {
            EXPECT_EQ(w[i].first, r.out[i].first);
            EXPECT_NEAR(w[i].second, r.out[i].second, 1e-6f);
        }
    }
}

TEST(MakeLevelSkin, TheChangedVerticesAreCounted) {
    SceneDir d;
    level::Rig rig;
    std::string error;
    ASSERT_TRUE(level::ImportRig(d.Write("hero.gltf", WalkingQuad().Text()), rig, error)) << error;
    EXPECT_EQ(rig.ChangedVertices, 1u);  // vertex 3's 0.8
    ASSERT_EQ(rig.Joints.size(), 2u);
    EXPECT_EQ(rig.Joints[0].Name, "SELLE");
    EXPECT_EQ(rig.Joints[1].Parent, 0);
    ASSERT_EQ(rig.Clips.size(), 1u);
    EXPECT_EQ(rig.Clips[0].Number, 7);
}

TEST(MakeLevelSkin, BoneNamesAreTheStandardOnesWhereAJointIsNamedSo) {
    EXPECT_EQ(level::BoneNameOf("Head=TETE"), "TETE");
    EXPECT_EQ(level::BoneNameOf("tete"), "TETE");
    EXPECT_EQ(level::BoneNameOf("Tail 1"), "TAIL_1");
}

TEST(MakeLevelSkin, BadInputIsRefusedAndNothingIsWritten) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Row {
        const char* what;
        void (*edit)(GltfSkinWriter&);
        const char* keys;
        const char* message;
    };
    const Row rows[] = {
        {"a joint cycle", [](GltfSkinWriter& g) { g.Joints[1].ExtraChildren = {0}; }, "", "loops"},
        {"weights summing to 0", [](GltfSkinWriter& g) { g.Weights4[2] = {0, 0, 0, 0}; }, "", "summing to 0"},
        {"a clip too long", [](GltfSkinWriter& g) {
             GltfSkinWriter::Channel c{1, "rotation", {}, {}};
             for (size_t k = 0; k <= level::kMaxClipKeys; ++k) {
                 c.Times.push_back(float(k) / 60.0f);
                 c.Values.insert(c.Values.end(), {0, 0, 0.6f, 0.8f});
             }
             g.Clips[0].Channels = {c};
         }, "", "longer than the format holds"},
        {"a NaN key", [](GltfSkinWriter& g) { g.Clips[0].Channels[0].Values[5] = std::numeric_limits<float>::quiet_NaN(); }, "", "NaN"},
        {"a NaN key time", [](GltfSkinWriter& g) { g.Clips[0].Channels[1].Times[1] = std::numeric_limits<float>::quiet_NaN(); }, "", "NaN"},
        {"too many bones", [](GltfSkinWriter& g) {
             for (size_t k = g.Joints.size(); k <= level::kMaxSkelBones; ++k) g.Joints.push_back({"J" + std::to_string(k), 0, {0, 0.1f, 0}, {}});
             // Every joint weighs on some vertex so that the skin lists it.
             for (size_t k = 0; k < g.Joints.size(); k += 4) {
                 g.Pos.insert(g.Pos.end(), {0, 0, 0});
                 g.Nrm.insert(g.Nrm.end(), {0, 0, 1});
                 g.Joints4.push_back({uint16_t(k), uint16_t(std::min(k + 1, g.Joints.size() - 1)),
                                      uint16_t(std::min(k + 2, g.Joints.size() - 1)), uint16_t(std::min(k + 3, g.Joints.size() - 1))});
                 g.Weights4.push_back({0.25f, 0.25f, 0.25f, 0.25f});
             }
         }, "", "more than a skeleton holds"},
        {"an unknown clip name", [](GltfSkinWriter& g) { g.Clips[0].Name = "dance"; }, "", "the known names are: stand, idle_a"},
        {"a message key past the clip's end", [](GltfSkinWriter&) {}, "walk 2 215\n", "past the end"},
        {"a message key of no clip", [](GltfSkinWriter&) {}, "swim 0.1 215\n", "no clip \"swim\""},
        {"a message key that is not a number", [](GltfSkinWriter&) {}, "walk 0.1 step\n", "not a message number"},
        {"a message key carrying a resource", [](GltfSkinWriter&) {}, "walk 0.1 35 7\n", "carries a resource"},
        {"a body sphere reaching below the feet", [](GltfSkinWriter&) {}, "sphere DURL 0.05 0.1\n", "reaches below the feet"},
        {"a body sphere without a radius", [](GltfSkinWriter&) {}, "sphere DURL 0.1 0\n", "a radius above 0"},
        {"a body sphere of NaN height", [](GltfSkinWriter&) {}, "sphere DURL nan 0.1\n", "a radius above 0"},
        {"a body sphere short of its words", [](GltfSkinWriter&) {}, "sphere DURL 0.1\n", "sphere NAME HEIGHT RADIUS"},
        {"two body spheres of one name", [](GltfSkinWriter&) {}, "sphere DURL 0.2 0.1\nsphere DURL 0.3 0.1\n", "a second sphere"},
    };
    (void)nan;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        GltfSkinWriter g = WalkingQuad();
        r.edit(g);
        SceneDir d;
        const SkinBuild b = MakeCharacter(d, g, r.keys);
        EXPECT_FALSE(b.Ok);
        EXPECT_NE(b.Error.find(r.message), std::string::npos) << b.Error;
        EXPECT_FALSE(std::filesystem::exists(b.Output));
    }
}

TEST(MakeLevelSkin, ACharactersNodeCarriesItsSkinWithTheSkeletonAsItsInstanceData) {
    SceneDir d;
    level::Options o = OptionsFor(d.Write("hero.gltf", WalkingQuad().Text()));
    o.Character = "HERO";
    o.DefaultLight = false;
    std::string error;
    ASSERT_TRUE(level::MakeLevel(o, error)) << error;
    std::ifstream in(o.Output, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    LoadedLevel level(bytes);
    ASSERT_TRUE(level.Opened);
    const GameObj_Z* lib = level.Get<GameObj_Z>("DB:>GAMEOBJ>HERO.VGAMEOBJ");
    ASSERT_NE(lib, nullptr);
    Node_Z* hero = lib->GetObjectByName(Name_Z("HERO"), 0);
    ASSERT_NE(hero, nullptr);
    Skin_Z* skin = level.Get<Skin_Z>("TST_SKIN");
    ASSERT_NE(skin, nullptr);
    EXPECT_EQ(hero->GetObject(), skin);
    EXPECT_NE(skin->GetFlags() & level::kSkinSkeletonFlag, 0u);
    hero->BuildNonShared(false, false);
    const Skel_Z* skel = dynamic_cast<const Skel_Z*>(hero->GetObjectDatas());
    ASSERT_NE(skel, nullptr);
    EXPECT_EQ(skel->GetNbBonesStored(), 2);
}

// With body spheres in its side file a character's node shows a level of detail whose one level is
// the skin: the Lod carries the spheres on the vertical axis (centre at the height given) and the
// animation dictionary, and its instance data's level data is the skeleton, beside its actor data.
TEST(MakeLevelSkin, ACharacterWithBodySpheresShowsALevelOfDetailOverItsSkin) {
    SceneDir d;
    level::Options o = OptionsFor(d.Write("hero.gltf", WalkingQuad().Text()));
    d.Write("hero.keys", "walk 0.25 footstep\nsphere DURL 0.5 0.4\nsphere DUR_ADD 0.7 0.3\n");
    o.Character = "HERO";
    o.DefaultLight = false;
    std::string error;
    ASSERT_TRUE(level::MakeLevel(o, error)) << error;
    std::ifstream in(o.Output, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    LoadedLevel level(bytes);
    ASSERT_TRUE(level.Opened);
    const GameObj_Z* lib = level.Get<GameObj_Z>("DB:>GAMEOBJ>HERO.VGAMEOBJ");
    ASSERT_NE(lib, nullptr);
    Node_Z* hero = lib->GetObjectByName(Name_Z("HERO"), 0);
    ASSERT_NE(hero, nullptr);
    Lod_Z* lod = level.Get<Lod_Z>("TST_LOD");
    Skin_Z* skin = level.Get<Skin_Z>("TST_SKIN");
    ASSERT_TRUE(lod && skin);
    EXPECT_EQ(hero->GetObject(), lod);
    EXPECT_NE(hero->GetFlag() & level::kNodeAnimatedFlag, 0u);
    ASSERT_EQ(lod->GetNbLevels(), 1);
    EXPECT_EQ(lod->GetLevel(0), skin);
    EXPECT_NE(lod->GetFlags() & LOD_HAS_ANIM_CLASS, 0u);
    const struct {
        const char* name;
        float height, radius;
    } spheres[] = {{"DURL", 0.5f, 0.4f}, {"DUR_ADD", 0.7f, 0.3f}};
    for (const auto& e : spheres) {
        SCOPED_TRACE(e.name);
        s32 i = 0;
        const SphereCol_Z* sc = lod->ItSphere(i, Name_Z(e.name));
        ASSERT_NE(sc, nullptr);
        EXPECT_EQ(sc->Sphere.Center.x, 0.0f);
        EXPECT_FLOAT_EQ(sc->Sphere.Center.y, e.height);
        EXPECT_EQ(sc->Sphere.Center.z, 0.0f);
        EXPECT_FLOAT_EQ(sc->Sphere.Radius, e.radius);
    }
    hero->BuildNonShared(false, false);
    const LodData_Z* data = dynamic_cast<const LodData_Z*>(hero->GetObjectDatas());
    ASSERT_NE(data, nullptr);
    const Skel_Z* skel = dynamic_cast<const Skel_Z*>(data->GetLevelData(0));
    ASSERT_NE(skel, nullptr);
    EXPECT_EQ(skel->GetNbBonesStored(), 2);
    // A character is an actor: each node showing it gets actor data of its own, the light it takes
    // from the ground under it and the light volume around it.
    EXPECT_NE(lod->GetFlags() & LOD_ACTOR, 0u);
    EXPECT_NE(data->GetActorData(), nullptr);
    EXPECT_NE(data->GetFlags() & LODDATA_ACTOR, 0u);
}

// The skinned mesh is written for the software skinning: positions of 12 fraction bits, display
// lists in vertex format 2 of three indices a vertex, materials named (object flag 2); the skin's
// sphere reaches from the mesh's centre down to its lowest point, and the skeleton lists the mesh's
// material and one linked object.
TEST(MakeLevelSkin, TheSkinnedMeshIsWrittenForTheSkinning) {
    SceneDir d;
    GltfSkinWriter g = WalkingQuad();
    g.MaterialName = "Fur";
    g.BaseColour = {0.9f, 0.1f, 0.7f, 1};
    const SkinBuild b = MakeCharacter(d, g);
    ASSERT_TRUE(b.Ok) << b.Error;
    LoadedLevel level(b.Bytes);
    ASSERT_TRUE(level.Opened);
    Skin_Z* skin = level.Get<Skin_Z>("TST_SKIN");
    Skel_Z* skel = level.Get<Skel_Z>("TST_SKEL");
    ASSERT_TRUE(skin && skel);
    const MeshGC_Z* mesh = dynamic_cast<const MeshGC_Z*>(skin->GetMeshes()[0].GetPtr());
    ASSERT_NE(mesh, nullptr);
    EXPECT_NE(mesh->GetFlags() & OBJ_FLAG_MATERIAL_NAMES, 0u);
    EXPECT_EQ(mesh->GetVertexFormat(), 2);
    ASSERT_EQ(mesh->GetPackedVertices().GetSize(), mesh->GetPositions().GetSize());
    for (s32 i = 0; i < mesh->GetPositions().GetSize(); ++i) {
        EXPECT_EQ(mesh->GetPackedVertices()[i].X, s16(std::lround(mesh->GetPositions()[i].x * 4096.0f))) << i;
        EXPECT_EQ(mesh->GetPackedVertices()[i].Y, s16(std::lround(mesh->GetPositions()[i].y * 4096.0f))) << i;
    }
    ASSERT_EQ(mesh->GetDisplayLists().GetSize(), 1);
    const u8* list = static_cast<const u8*>(mesh->GetDisplayLists()[0].GetData());
    EXPECT_EQ(list[0] & 7u, 2u);
    // The quad's square (0, 0, 0) to (1, 1, 0): about its centre, reaching down to its bottom edge,
    // where the node's mover stands it.
    EXPECT_NEAR(skin->GetBSphere().Center.x, 0.5f, 1e-3f);
    EXPECT_NEAR(skin->GetBSphere().Center.y, 0.5f, 1e-3f);
    EXPECT_NEAR(skin->GetBSphere().Radius, 0.5f, 1e-3f);
    ASSERT_EQ(skel->GetMaterials().GetSize(), 1);
    EXPECT_EQ(skel->GetMaterials()[0].GetPtr(), level.Get<Material_Z>("TST_MAT_Fur"));
    EXPECT_EQ(skel->GetLinkedObjects().GetSize(), 1);
}

TEST(MakeLevelSkin, TheProgramReportsTheChangedVerticesAndExitsWithOneOnABadSkin) {
    SceneDir d;
    const std::string tool = std::string(TB_BUILD_DIR) + "/Tools/MakeLevel";
    std::string out;
    const std::string good = d.Write("good.gltf", WalkingQuad().Text());
    EXPECT_EQ(leveltest::RunToolCommand(tool + " " + good + " -o " + d.dir.Path() + "/G.DRV", out), 0) << out;
    EXPECT_NE(out.find("2 joints, 1 clips; 1 of 4 vertices had their weights reduced or renormalised"), std::string::npos) << out;
    EXPECT_TRUE(std::filesystem::exists(d.dir.Path() + "/G.DRV"));
    GltfSkinWriter g = WalkingQuad();
    g.Weights4[1] = {0, 0, 0, 0};
    out.clear();
    const std::string bad = d.Write("bad.gltf", g.Text());
    EXPECT_EQ(leveltest::RunToolCommand(tool + " " + bad + " -o " + d.dir.Path() + "/B.DRV", out), 1) << out;
    EXPECT_NE(out.find("vertex 1 of mesh \"Body\": weights summing to 0"), std::string::npos) << out;
    EXPECT_FALSE(std::filesystem::exists(d.dir.Path() + "/B.DRV"));
}

}  // namespace
