// The agents' shared tools: user-define settings, HUD spheres, spline tangents, the text splitter
// and action times.
#include "Game/Framework/GameScriptTools_G.h"

#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "Engine/Anim/PlayAnim_Z.h"
#include "Engine/Scene/Lod_Z.h"
#include "Engine/Scene/Spline_Z.h"
#include "Tests/Engine/Anim/AnimFixture.h"
#include "Tests/Engine/Scene/SceneFixture.h"
#include "Tests/Support/AssertCapture.h"

namespace {

// Runs the shared helper functions over tables of inputs and expected outputs, and checks what a
// helper leaves untouched as closely as what it writes, by filling output buffers with marker
// values first. The text cases need no engine objects. The user-define and sphere lookups run in a
// scene where the Lod class is replaced by one that a test can fill, and the action times use a
// loaded animation with a player layer whose speed and time are set by hand. AssertCapture counts
// the reports that bad input must raise.
struct Words {
    char w[EXT_LINE_WORDS][EXT_WORD_SIZE];
};

Words Split(const std::string& line) {
    Words out;
    // Filled with a non-zero byte, so an unused word compares equal to an empty string only if
    // EXT_InterpLine itself terminates it.
    std::memset(&out, 'x', sizeof out);
    EXT_InterpLine(line.data(), static_cast<u32>(line.size()), out.w[0], out.w[1], out.w[2], out.w[3], out.w[4]);
    return out;
}

TEST(UserDefineLine, SplitsIntoFiveWords) {
    const std::string long64(64, 'k');
    const struct {
        std::string line;
        const char* words[5];
        size_t reports;
    } cases[] = {
        {"KEY   1\t2", {"KEY", "1", "2", "", ""}, 0},
        {" \t KEY \t\t VALUE  ", {"KEY", "VALUE", "", "", ""}, 0},
        {"KEY 1 2\r", {"KEY", "1", "2\r", "", ""}, 0},  // a carriage return is a character
        {"A B C D E F", {"A", "B", "C", "D", "E"}, 0},  // the sixth word is ignored
        {"KEY " + long64 + " V", {"KEY", nullptr, "V", "", ""}, 1},
        {"", {"", "", "", "", ""}, 0},
        {"KEY 1\nNEXT 2", {"KEY", "1", "", "", ""}, 0},  // a line ends at a line feed
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        AssertCapture capture;
        const Words got = Split(c.line);
        // A null entry stands for the overlong word: of its 64 letters the first 63 are kept, one
        // report is raised, and V still lands in the third word.
        for (int i = 0; i < 5; ++i)
            EXPECT_STREQ(got.w[i], c.words[i] ? c.words[i] : std::string(63, 'k').c_str()) << "word " << i;
        EXPECT_EQ(capture.records.size(), c.reports);
    }
    // Null buffers are skipped; a zero-terminated form.
    char first[EXT_WORD_SIZE], third[EXT_WORD_SIZE];
    // A null buffer still uses up its word: TWO is dropped and THREE stays in third place.
    EXT_InterpLine("ONE TWO THREE", first, nullptr, third, nullptr, nullptr);
    EXPECT_STREQ(first, "ONE");
    EXPECT_STREQ(third, "THREE");
}

// A Lod whose user-define a test gives.
struct UserLod : Lod_Z {
    static BaseObject_Z* New() { return new UserLod; }
    // This body runs before the base destructor, which therefore finds no user-define; the text
    // object was created through the class manager and is not this Lod's to release.
    ~UserLod() override { UserDefine = nullptr; }
    void Give(UserDefine_Z* u) { UserDefine = u; }
    void AddSphere(const char* name, const Vec3f& centre) {
        SphereCol_Z s;
        s.Name = Name_Z(name);
        s.Sphere.Center = centre;
        Spheres.Add(s);
    }
};

class UserParameters : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        // Registered under the engine's own class name, so NewObject for Lod_Z builds a UserLod.
        // The static_cast in NewLod depends on this.
        gData.ClassMgr->RegisterClass("Lod_Z", "Object_Z", UserLod::New);
    }
    UserDefine_Z* Text(const char* name, const std::string& text) {
        auto* u = static_cast<UserDefine_Z*>(gData.ClassMgr->NewObject(Name_Z("UserDefine_Z"), Name_Z(name)).GetPtr());
        u->GetCmd().Set(text.data(), static_cast<u32>(text.size()));
        return u;
    }
    UserLod* NewLod(const char* name) {
        return static_cast<UserLod*>(gData.ClassMgr->NewObject(Name_Z("Lod_Z"), Name_Z(name)).GetPtr());
    }
};

TEST_F(UserParameters, RepeatedKeysByIndexAnyCaseNodeBeforeLod) {
    Node_Z* n = NewNode("N");
    n->SetUserDefine(Text("U", "SPEED 1 10 100\nMODE 4\nspeed 2 20 200\nSPEED 3"));
    UserLod* lod = NewLod("L");
    // SPEED is on the Lod as well, so a 9 in the results would mean that the Lod was read before
    // the node.
    lod->Give(Text("LU", "SPEED 9 90 900\nONLYLOD 5 6 7\nONLYLOD 8"));
    n->SetObject(lod);
    // Index -1 acts like 0, the first line with the key, and lines with other keys are not
    // counted. SPEED with index 3 is not found although the Lod has a SPEED line too: the count
    // does not run on from the node's three lines into the Lod. In the expected values "-" is an
    // untouched buffer, while an empty string means the line was found but had no such word.
    const struct {
        const char* key;
        s32 index;
        s32 found;
        const char *v1, *v2, *v3;
    } cases[] = {
        {"SPEED", -1, 1, "1", "10", "100"}, {"Speed", 0, 1, "1", "10", "100"}, {"SPEED", 1, 1, "2", "20", "200"},
        {"speed", 2, 1, "3", "", ""},       {"SPEED", 3, 0, "-", "-", "-"},    {"MODE", -1, 1, "4", "", ""},
        // Only on the Lod: word 2 alone, the other buffers untouched.
        {"ONLYLOD", -1, 1, "5", "-", "-"},  {"ONLYLOD", 1, 1, "8", "-", "-"},  {"NONE", -1, 0, "-", "-", "-"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + std::to_string(c.index));
        char v1[EXT_WORD_SIZE] = "-", v2[EXT_WORD_SIZE] = "-", v3[EXT_WORD_SIZE] = "-";
        EXPECT_EQ(EXT_Getparameter(n, c.key, v1, c.index, v2, v3), c.found);
        EXPECT_STREQ(v1, c.v1);
        EXPECT_STREQ(v2, c.v2);
        EXPECT_STREQ(v3, c.v3);
    }
    // Null buffers, a null node, a null key.
    EXPECT_EQ(EXT_Getparameter(n, "MODE", nullptr, -1, nullptr, nullptr), 1);
    char v[EXT_WORD_SIZE] = "-";
    EXPECT_EQ(EXT_Getparameter(nullptr, "MODE", v, -1, v, v), 0);
    EXPECT_EQ(EXT_Getparameter(n, nullptr, v, -1, v, v), 0);
    EXPECT_STREQ(v, "-");
    // The worked example: index 1 of A among A 1, B 4, A 2.
    Node_Z* m = NewNode("M");
    m->SetUserDefine(Text("U2", "A 1\nB 4\nA 2"));
    EXPECT_EQ(EXT_Getparameter(m, "A", v, 1, nullptr, nullptr), 1);
    EXPECT_STREQ(v, "2");
}

TEST_F(UserParameters, HudSpheresInOrderUpToTheFirstMissing) {
    UserLod* lod = NewLod("L");
    lod->AddSphere("HUD_TL", Vec3f(1, 2, 3));
    lod->AddSphere("HUD_BL", Vec3f(7, 8, 9));
    Vec3f tl(0, 0, 0), tr(-1, -1, -1), bl(-1, -1, -1);
    // HUD_BL exists, but HUD_TR is looked up before it and is missing, so bl keeps its -1 while tl
    // is already written. A result of 0 therefore does not mean that the outputs are unchanged.
    EXPECT_EQ(GetHUDSpheresFromLod(lod, tl, tr, bl), 0);
    EXPECT_EQ(tl, Vec3f(1, 2, 3));
    EXPECT_EQ(tr, Vec3f(-1, -1, -1));
    EXPECT_EQ(bl, Vec3f(-1, -1, -1));
    // Added after HUD_BL, yet found: the spheres are matched by name, not by their position in the
    // Lod.
    lod->AddSphere("HUD_TR", Vec3f(4, 5, 6));
    EXPECT_EQ(GetHUDSpheresFromLod(lod, tl, tr, bl), 1);
    EXPECT_EQ(tr, Vec3f(4, 5, 6));
    EXPECT_EQ(bl, Vec3f(7, 8, 9));
    EXPECT_EQ(GetHUDSpheresFromLod(nullptr, tl, tr, bl), 0);
}

TEST_F(UserParameters, ClonedTellsTheSourceClassOfTheNodesObject) {
    ASSERT_TRUE(gData.ClassMgr->CloneClass("LOD_CLONE", "Lod_Z"));
    Node_Z* cloned = NewNode("C");
    cloned->SetObject(static_cast<Object_Z*>(gData.ClassMgr->NewObject(Name_Z("LOD_CLONE"), Name_Z("O1")).GetPtr()));
    Node_Z* plain = NewNode("P");
    plain->SetObject(NewLod("O2"));
    // True needs both a cloned class and the right source class. An object made directly from
    // Lod_Z is no clone of it, and a node without object gives false.
    EXPECT_TRUE(IsCloned(cloned, Name_Z("Lod_Z")));
    EXPECT_FALSE(IsCloned(cloned, Name_Z("TestObject")));
    EXPECT_FALSE(IsCloned(plain, Name_Z("Lod_Z")));
    EXPECT_FALSE(IsCloned(NewNode("EMPTY"), Name_Z("Lod_Z")));
    EXPECT_FALSE(IsCloned(nullptr, Name_Z("Lod_Z")));
}

TEST(SplineTangent, TakesThePointsAroundTheParameterInsideTheTrack) {
    MathInitTables();
    Spline_Z spline;
    Spline_Z::PointArray points;
    for (const Vec3f& p : {Vec3f(0, 0, 0), Vec3f(4, 0, 0), Vec3f(8, 3, 0), Vec3f(8, 8, 2), Vec3f(4, 10, 5)}) points.Add(p);
    spline.BuildSpline(points);
    // a and b are the track parameters whose points give the direction: t - 0.01 and t + 0.01,
    // held inside 0 to 1. For t = 0.005 the lower one would be -0.005 and becomes 0, so the window
    // shrinks from 0.02 to 0.015; the same happens at the far end.
    const struct {
        f32 t, a, b;
    } cases[] = {{0.005f, 0.0f, 0.015f}, {0.5f, 0.49f, 0.51f}, {0.995f, 0.985f, 1.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.t);
        Vec3f a(0, 0, 0), b(0, 0, 0), tangent(0, 0, 0);
        spline.GetValueOnTrack(c.a, a);
        spline.GetValueOnTrack(c.b, b);
        Vec3f expected = b - a;
        expected.Normalize();
        EXT_GetTangentFromSpline(&spline, c.t, tangent);
        EXPECT_EQ(tangent, expected);
        EXPECT_NEAR(tangent.GetNorm(), 1.0f, 1e-5f);
        // Through a node handle without node: the spline's own frame.
        Vec3f viaNode(0, 0, 0);
        EXT_GetTangentFromSpline(&spline, Node_ZHdl(), c.t, viaNode);
        EXPECT_EQ(viaNode, expected);
    }
    // A track too small for a direction keeps its tiny difference.
    Spline_Z tiny;
    Spline_Z::PointArray small;
    for (const Vec3f& p : {Vec3f(0, 0, 0), Vec3f(0.001f, 0, 0), Vec3f(0.002f, 0, 0), Vec3f(0.003f, 0, 0)}) small.Add(p);
    tiny.BuildSpline(small);
    Vec3f t(0, 0, 0);
    EXT_GetTangentFromSpline(&tiny, 0.5f, t);
    EXPECT_GT(t.GetNorm(), 0.0f);
    EXPECT_LT(t.GetNorm(), 0.001f);
    // A null spline writes a zero vector; t still held the tiny difference from the call before.
    EXT_GetTangentFromSpline(nullptr, 0.5f, t);
    EXPECT_EQ(t, Vec3f(0, 0, 0));
}

TEST(TextPieces, CutAtStarsIntoAtMostEight) {
    // Each star separates two pieces, so two stars in a row or a star at either end give a piece
    // of length 0, and an empty text is still one piece.
    const struct {
        const char* text;
        s32 count;
        std::vector<s32> lengths;
    } cases[] = {
        {"abc", 1, {3}},
        {"ab*c", 2, {2, 1}},
        {"a**b", 3, {1, 0, 1}},
        {"*", 2, {0, 0}},
        {"1*2*3*4*5*6*7*8*9*10", 8, {1, 1, 1, 1, 1, 1, 1, 6}},  // the last keeps the rest, stars too
        {"", 1, {0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const char* starts[DECOUPAGE_MAX_PIECES] = {};
        s32 lengths[DECOUPAGE_MAX_PIECES] = {};
        s32 count = 0;
        // The result is the length of the whole text with its stars, not the sum of the pieces:
        // "ab*c" gives 4 for pieces of 2 and 1.
        EXPECT_EQ(PrecalcDecoupage(c.text, count, starts, lengths), static_cast<s32>(std::strlen(c.text)));
        ASSERT_EQ(count, c.count);
        // Compared as pointers: the pieces lie in the caller's text, which must outlive them, and
        // only the length tells where a piece ends.
        EXPECT_EQ(starts[0], c.text);
        for (s32 i = 0; i < count; ++i) EXPECT_EQ(lengths[i], c.lengths[static_cast<size_t>(i)]) << i;
    }
    const char* text = "1*2*3*4*5*6*7*8*9*10";
    const char* starts[DECOUPAGE_MAX_PIECES];
    s32 lengths[DECOUPAGE_MAX_PIECES], count;
    PrecalcDecoupage(text, count, starts, lengths);
    EXPECT_STREQ(starts[7], "8*9*10");
}

class ActionTimes : public AnimTest {};

TEST_F(ActionTimes, FromTheActionMarkOfTheHipsTrackAtThePlayersRate) {
    using namespace KeyWriter;
    AnimationDesc d;
    d.Duration = 2.0f;
    AnimBoneTrack hips;
    hips.Name = "HIPS";
    hips.Translation = {V3(0, 0, 0, 0)};
    // The track has two messages, at 0.5 s and 1.5 s; the times expected below come from the
    // first.
    hips.Messages = {{0.5f, {{11, 7, 0, 1.0f, 0}}}, {1.5f, {{20, 9, 0, 3.0f, 0}}}};
    d.Bones = {hips};
    Animation_Z* a = LoadAnim(d, "ACTION");
    ASSERT_NE(a, nullptr);
    PlayAnim_Z player;
    MixAnim_Z& layer = player.GetLayer(0);
    layer.Anim = Animation_ZHdl(a->GetHandle());
    const s32 hipsTrack = PlayAnim_Z::HipsNode;
    layer.Speed = 1.0f;
    EXPECT_FLOAT_EQ(GetAnimationActionTime(a, &player, hipsTrack), 0.5f);
    layer.Speed = 2.0f;
    // The mark's time is divided by the layer's speed: 0.5 s at double speed is reached after 0.25
    // s.
    EXPECT_FLOAT_EQ(GetAnimationActionTime(a, &player, hipsTrack), 0.25f);
    layer.Speed = 0.0f;
    // A speed of 0 would never reach the mark and cannot be divided by, so it gives -1, the same
    // answer as a missing animation or player.
    EXPECT_FLOAT_EQ(GetAnimationActionTime(a, &player, hipsTrack), -1.0f);
    layer.Speed = 1.0f;
    EXPECT_FLOAT_EQ(GetAnimationActionTime(nullptr, &player, hipsTrack), -1.0f);
    EXPECT_FLOAT_EQ(GetAnimationActionTime(a, nullptr, hipsTrack), -1.0f);

    // The rest of the animation after the mark at 0.5 s: 1.5 s.
    const struct {
        f32 time, percent;
    } cases[] = {{0.25f, -1.0f}, {0.5f, 0.0f}, {1.25f, 0.5f}, {2.0f, 1.0f}};
    // The share is (time - 0.5) / 1.5, so 1.25 s gives 0.75 / 1.5 = 0.5. Before the mark the
    // answer is -1, and exactly on it 0.
    for (const auto& c : cases) {
        layer.CurTime = c.time;
        EXPECT_FLOAT_EQ(GetPercentAfterAction(a, &player, hipsTrack), c.percent) << c.time;
    }
    // The animation is still passed in, but with none on the player's layer there is no current
    // time to measure, so the answer is -1.
    layer.Anim = Animation_ZHdl();
    EXPECT_FLOAT_EQ(GetPercentAfterAction(a, &player, hipsTrack), -1.0f);
}

}  // namespace
