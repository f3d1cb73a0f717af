// The action prompts: de-duplication, the "ACTIONHELPER" walk on stream-in and stream-out (and
// the items' prompts of a streamed-out hierarchy), each visibility test alone, the seeded
// sparkles, the button glyph's timing, pulse and shrink, the upright billboards under a rolled
// camera, the cutscene, a hierarchy wider than any fixed stack and a node deleted under a prompt.
#include <cmath>
#include <string>
#include <vector>

#include "Engine/Core/Random_Z.h"
#include "Engine/Scene/Frustrum_Z.h"
#include "Engine/Scene/Material_Z.h"
#include "Engine/Scene/UserDefine_Z.h"
#include "Game/Framework/RtcScriptAgent_G.h"
#include "Game/Interface/ActionHelper_G.h"
#include "Game/Services/MissionDef_G.h"
#include "Tests/Engine/Render/FontFixture.h"

namespace {
// The prompts with the game's answers given by the test.
struct PromptsUnderTest : ActionHelper_G {
    const Fonts_Z* Font = nullptr;
    bool Allowed = true;
    bool PromptsAllowed() override { return Allowed && ActionHelper_G::PromptsAllowed(); }
    BaseInGameDatas_G* SharedHud() override { return nullptr; }
    const Fonts_Z* BigFont() override { return Font; }
};

// The renderer double with the camera-space strips recorded too.
struct PromptStrips : RecordingRenderer {
    void DrawStrip(Vertex3D* v, u32 n, bool) override {
        DrawCall c;
        c.What = "Strip";
        c.Verts.assign(v, v + n + 2);
        c.Material = CurMaterial;
        Calls.push_back(c);
    }
};

class ActionHelperTest : public FontTest {
protected:
    void SetUp() override {
        FontTest::SetUp();
        gData.ClassMgr->RegisterClass("UserDefine_Z", "ResourceObject_Z", UserDefine_Z::NewObject);
        Root = NodeAt("ROOT", nullptr, Vec3f(0, 0, 0));
        Mat4x4 world;
        world.SetIdentity();
        Frustum.Planes.BuildFrustrum(world, Vec3f(0, 0, 0), 1.0f, 1.0f, 0.1f, 100.0f);
        Frustum.Near = 0.1f;
        Frustum.Far = Frustum.OccludedFar = 100.0f;
        View.SetIdentity();
        RtcScriptAgent_G::PlayingRtc = 0;
    }
    void TearDown() override {
        RtcScriptAgent_G::PlayingRtc = 0;
        FontTest::TearDown();
    }
    Node_Z* NodeAt(const char* name, Node_Z* parent, const Vec3f& at) {
        Node_ZHdl h = gData.ClassMgr->NewObject(Name_Z("Node_Z"), Name_Z(name));
        Node_Z* n = h;
        n->SetTranslation(at);
        if (parent) parent->AddSon(h, false, true);
        n->Changed();
        n->Update();
        return n;
    }
    void Says(Node_Z* n, const std::string& text) {
        auto* u = static_cast<UserDefine_Z*>(gData.ClassMgr->NewObject(Name_Z("UserDefine_Z")).GetPtr());
        u->GetCmd().Set(text.data(), static_cast<u32>(text.size()));
        n->SetUserDefine(u);
    }
    static ActionHelperInfos On(Node_Z* n, u32 button = 0) {
        ActionHelperInfos info;
        info.Node = Node_ZHdl(n->GetHandle());
        info.ShowButton = button;
        return info;
    }
    // One draw of the prompts; the strips drawn.
    std::vector<DrawCall> DrawOnce() {
        rdr.Calls.clear();
        Prompts.DrawWith(&rdr, View, &Frustum);
        return rdr.Of("Strip");
    }
    // Frames of dt: update then draw.
    void Run(s32 frames, f32 dt = 1.0f / 60.0f) {
        for (s32 i = 0; i < frames; ++i) {
            Prompts.Update(dt);
            DrawOnce();
        }
    }

    PromptStrips rdr;
    PromptsUnderTest Prompts;
    Node_Z* Root = nullptr;
    Frustrum_Z Frustum;
    Mat4x4 View;
};

TEST_F(ActionHelperTest, TheSameNodeAndOffsetTwiceKeepsOnePromptWithTheSecondButtonFlag) {
    Node_Z* a = NodeAt("A", Root, Vec3f(0, 0, 2));
    struct Case {
        Vec3f Second;
        s32 Prompts;
    } cases[] = {{{0, 0, 0}, 1}, {{0.0000005f, 0, -0.0000005f}, 1}, {{0, 0.00001f, 0}, 2}, {{0.5f, 0, 0}, 2}};
    for (const Case& c : cases) {
        Prompts.Reset();
        ActionHelperInfos first = On(a, 0);
        ActionHelperInfos second = On(a, 1);
        second.Offset = c.Second;
        second.UseOffset = 1;
        ASSERT_NE(Prompts.AddActionHelper(first), nullptr);
        ASSERT_NE(Prompts.AddActionHelper(second), nullptr);
        ASSERT_EQ(Prompts.GetNbActionHelpers(), c.Prompts) << c.Second.y;
        EXPECT_EQ(Prompts.GetActionHelperAt(0)->ShowButton, c.Prompts == 1 ? 1u : 0u);
        EXPECT_EQ(Prompts.GetActionHelper(a), Prompts.GetActionHelperAt(0));
    }
    // A record without a node is refused.
    EXPECT_EQ(Prompts.AddActionHelper(ActionHelperInfos()), nullptr);
}

TEST_F(ActionHelperTest, StreamingAHierarchyAddsAndRemovesItsPromptsAndItsItemsPrompts) {
    Node_Z* level = NodeAt("LEVEL", Root, Vec3f(0, 0, 0));
    Node_Z* other = NodeAt("OTHER", Root, Vec3f(0, 0, 0));
    Node_Z* part = NodeAt("PART", level, Vec3f(0, 0, 0));
    Node_Z* plain = NodeAt("ACTIONHELPER", part, Vec3f(0, 0, 1));
    Node_Z* button = NodeAt("ACTIONHELPER", level, Vec3f(0, 0, 2));
    Says(button, "WITHACTION");
    NodeAt("ACTIONHELPERS", level, Vec3f(0, 0, 3));
    Node_Z* item = NodeAt("ITEM", part, Vec3f(0, 0, 1));
    Prompts.AddActionHelper(On(item, 1));
    Prompts.AddActionHelper(On(other, 1));
    Prompts.StreamDone(Game_ZHdl(), Node_ZHdl(level->GetHandle()));
    ASSERT_EQ(Prompts.GetNbActionHelpers(), 4);
    ASSERT_NE(Prompts.GetActionHelper(plain), nullptr);
    ASSERT_NE(Prompts.GetActionHelper(button), nullptr);
    EXPECT_EQ(Prompts.GetActionHelper(plain)->ShowButton, 0u);
    EXPECT_EQ(Prompts.GetActionHelper(button)->ShowButton, 1u);
    // Streamed in again: no second prompt.
    Prompts.StreamDone(Game_ZHdl(), Node_ZHdl(level->GetHandle()));
    EXPECT_EQ(Prompts.GetNbActionHelpers(), 4);
    // Streamed out: its nodes' prompts go, the item's on it too; the other hierarchy's stays.
    Prompts.StreamRemoving(Game_ZHdl(), Node_ZHdl(level->GetHandle()));
    ASSERT_EQ(Prompts.GetNbActionHelpers(), 1);
    EXPECT_NE(Prompts.GetActionHelper(other), nullptr);
}

TEST_F(ActionHelperTest, EachVisibilityTestAlonePutsThePromptOffScreen) {
    MissionDef_G mission;
    enum What { NONE, HIDDEN, NODE_FLAG, NOT_OPENED, WON, FAR, OUTSIDE };
    for (What w : {NONE, HIDDEN, NODE_FLAG, NOT_OPENED, WON, FAR, OUTSIDE}) {
        Prompts.Reset();
        const Vec3f at = w == FAR ? Vec3f(0, 0, 3.01f) : (w == OUTSIDE ? Vec3f(2.5f, 0, 0.5f) : Vec3f(0, 0, 2.9f));
        Node_Z* n = NodeAt("N", Root, at);
        ActionHelperInfos info = On(n);
        info.Hidden = w == HIDDEN;
        mission.ForceOpened(w != NOT_OPENED);
        mission.SetWon(w == WON, true);
        info.Mission = &mission;
        if (w == NODE_FLAG) n->EnableFlag(NODE_HIDDEN);
        Prompts.AddActionHelper(info);
        Run(90);
        EXPECT_EQ(Prompts.GetActionHelperAt(0)->OnScreen, w == NONE ? 1 : 0) << w;
        EXPECT_EQ(Prompts.LastSparkles > 0, w == NONE) << w;
    }
}

TEST_F(ActionHelperTest, SeededSparklesFollowTheirLifeDelayIconAndTurn) {
    InitRandom(1234);
    s32 icons[3] = {0, 0, 0};
    s32 spawns = 0;
    SubParticlesActionHelper s;
    s.StartOnScreen();
    EXPECT_EQ(s.Life, -1.0f);
    EXPECT_EQ(s.Size, 2.0f);
    EXPECT_LE(std::fabs(s.PosX), 0.4f);
    const f32 dt = 0.01f;
    f32 lastLife = 0.0f;
    for (s32 step = 0; spawns < 3000; ++step) {
        const bool dead = s.Life <= 0.0f;
        const bool drawsDelay = dead && s.Delay < 0.0f;
        const f32 angle = s.Angle;
        s.Update(dt);
        EXPECT_NEAR(s.Angle, angle - dt, 1e-4f);
        if (drawsDelay && s.Delay >= 0.0f) {
            // A delay drawn this frame lies in 0.5 to 1.5 s (less this frame's step).
            EXPECT_GE(s.Delay + dt, 0.5f - 1e-4f);
            EXPECT_LE(s.Delay + dt, 1.5f + 1e-4f);
        }
        if (dead && s.Life > 0.0f) {
            ++spawns;
            EXPECT_GE(s.LifeMax, 0.4f);
            EXPECT_LE(s.LifeMax, 0.7f);
            EXPECT_GE(s.SizeMax, 0.2f);
            EXPECT_LE(s.SizeMax, 0.5f);
            ASSERT_GE(s.IconId, 30);
            ASSERT_LE(s.IconId, 32);
            ++icons[s.IconId - 30];
            lastLife = s.LifeMax;
        } else if (!dead && s.Life > 0.0f) {
            EXPECT_NEAR(s.Alpha, s.Life / lastLife, 1e-5f);
            EXPECT_NEAR(s.Size, s.Alpha * s.SizeMax, 1e-5f);
        }
        ASSERT_LT(step, 10000000);
    }
    for (s32 k = 0; k < 3; ++k) {
        EXPECT_GT(icons[k], 900) << k;
        EXPECT_LT(icons[k], 1100) << k;
    }
    // The same seed gives the same sparkles.
    InitRandom(1234);
    SubParticlesActionHelper a, b;
    a.StartOnScreen();
    InitRandom(1234);
    b.StartOnScreen();
    EXPECT_EQ(a.PosX, b.PosX);
    EXPECT_EQ(a.PosY, b.PosY);
}

TEST_F(ActionHelperTest, TheButtonShowsAfterThreeAndAHalfSecondsInRangeAndKeepsCountingFartherAway) {
    Fonts_Z* font = LoadFont(StandardBlock({{3, 0, 0, 0, 0, 16, 16}}));
    ASSERT_NE(font, nullptr);
    Prompts.Font = font;
    Node_Z* n = NodeAt("N", Root, Vec3f(0, 0, 2));
    Prompts.AddActionHelper(On(n, 1));
    auto move = [&](f32 z) {
        n->SetTranslation(Vec3f(0, 0, z));
        n->Changed();
        n->Update();
    };
    // At 2 units: sparkles, no button.
    Run(300);
    EXPECT_EQ(Prompts.LastGlyphs, 0);
    EXPECT_EQ(Prompts.GetActionHelperAt(0)->ButtonInRange, 0);
    // At 1 unit: the button only after 3.5 s.
    move(1.0f);
    Run(60 * 3);
    EXPECT_EQ(Prompts.LastGlyphs, 0);
    EXPECT_EQ(Prompts.GetActionHelperAt(0)->ButtonInRange, 1);
    // Back to 2 units: not drawn, but the count goes on.
    move(2.0f);
    Run(60);
    EXPECT_EQ(Prompts.LastGlyphs, 0);
    EXPECT_GT(Prompts.GetActionHelperAt(0)->TimeInRange, 3.5f);
    move(1.0f);
    Run(1);
    EXPECT_EQ(Prompts.LastGlyphs, 1);
    // The glyph: white, alpha 0.6, the font's page, half size between 0.3 and 0.4 billboard units.
    const std::vector<DrawCall> strips = DrawOnce();
    ASSERT_FALSE(strips.empty());
    const DrawCall& g = strips.back();
    EXPECT_EQ(g.Material, Page[0]);
    EXPECT_FLOAT_EQ(g.Verts[0].a, 0.6f);
    const f32 half = 0.5f * std::fabs(g.Verts[1].x - g.Verts[0].x) / 0.1f;
    EXPECT_GE(half, 0.3f - 1e-4f);
    EXPECT_LE(half, 0.4f + 1e-4f);
    EXPECT_FLOAT_EQ(g.Verts[1].u, 16.0f / 32.0f);
    // Closer than 0.7 (after the pull of 0.1), the glyph shrinks with its depth.
    move(0.45f);
    const ActionHelperInfos& p = *Prompts.GetActionHelperAt(0);
    const f32 s = 0.3f + 0.05f * (1.0f + std::cos(4.0f * p.TimeOnScreen));
    const DrawCall near = DrawOnce().back();
    EXPECT_NEAR(0.5f * std::fabs(near.Verts[1].x - near.Verts[0].x), 0.1f * s * 0.35f / 0.7f, 1e-4f);
    // Off screen (behind the camera): the count starts again.
    move(-1.0f);
    Run(1);
    move(1.0f);
    Run(60);
    EXPECT_EQ(Prompts.LastGlyphs, 0);
    EXPECT_LT(Prompts.GetActionHelperAt(0)->TimeInRange, 1.1f);
}

TEST_F(ActionHelperTest, TheBillboardsStayUprightWhenTheCameraRolls) {
    Node_Z* n = NodeAt("N", Root, Vec3f(0, 0, 2));
    Prompts.AddActionHelper(On(n));
    InitRandom(7);
    // The camera rolled by 90 degrees: the world's up is the camera's -x.
    View.SetIdentity();
    View.m[0][0] = 0, View.m[0][1] = -1, View.m[1][0] = 1, View.m[1][1] = 0;
    std::vector<DrawCall> strips;
    for (s32 i = 0; i < 200 && strips.empty(); ++i) {
        Prompts.Update(1.0f / 60.0f);
        strips = DrawOnce();
    }
    ASSERT_FALSE(strips.empty());
    // A sparkle's corners (0, 2) and (1, 3) differ along its turned up axis, which at the
    // sparkle's angle lies in the plane of the camera's x and y only.
    for (const DrawCall& c : strips) {
        EXPECT_NEAR(c.Verts[0].z, c.Verts[3].z, 1e-5f);
        EXPECT_NEAR(c.Verts[0].r, 0.2f, 1e-6f);
        EXPECT_NEAR(c.Verts[0].b, 0.5f, 1e-6f);
    }
    // The quad's up edge (corner 0 less corner 2) is the billboard's up axis u turned by the
    // sparkle's angle toward -r; u is the world's up in camera space, whatever the roll.
    Vec3f u;
    View.MulWithoutTrans(Vec3f(0, 1, 0), u);
    u.z = 0.0f;
    u.CNormalize();
    const Vec3f r(u.y, -u.x, 0.0f);
    const ActionHelperInfos& p = *Prompts.GetActionHelperAt(0);
    const SubParticlesActionHelper* lit = nullptr;
    for (const SubParticlesActionHelper& s : p.Sparkles)
        if (s.Alpha != 0.0f && !lit) lit = &s;
    ASSERT_NE(lit, nullptr);
    const DrawCall& c = strips[0];
    Vec3f dir(c.Verts[0].x - c.Verts[2].x, c.Verts[0].y - c.Verts[2].y, 0.0f);
    EXPECT_NEAR(dir.GetNorm(), 2.0f * 0.1f * lit->Size, 1e-4f);
    dir.CNormalize();
    const Vec3f expect = u * std::cos(lit->Angle) - r * std::sin(lit->Angle);
    EXPECT_NEAR(dir.x, expect.x, 1e-3f);
    EXPECT_NEAR(dir.y, expect.y, 1e-3f);
    EXPECT_GT(std::fabs(u.x), 0.99f);  // rolled: the world's up lies along the camera's x
}

TEST_F(ActionHelperTest, NothingIsDrawnDuringACutsceneOrForAPlayerWithoutPrompts) {
    Node_Z* n = NodeAt("N", Root, Vec3f(0, 0, 2));
    Prompts.AddActionHelper(On(n));
    Run(200);
    ASSERT_GT(Prompts.LastSparkles + Prompts.GetActionHelperAt(0)->OnScreen, 0);
    RtcScriptAgent_G::PlayingRtc = 1;
    Run(200);
    EXPECT_EQ(Prompts.LastSparkles, 0);
    EXPECT_TRUE(rdr.Calls.empty());
    RtcScriptAgent_G::PlayingRtc = 0;
    Prompts.Allowed = false;
    Run(200);
    EXPECT_TRUE(rdr.Calls.empty());
}

TEST_F(ActionHelperTest, AHierarchyWithFiveThousandPendingSubtreesParsesWhole) {
    // 5,000 brothers, each with a son named ACTIONHELPER: every son waits on the stack at once.
    Node_Z* wide = NodeAt("WIDE", Root, Vec3f(0, 0, 0));
    for (s32 i = 0; i < 5000; ++i) {
        Node_Z* b = NodeAt("B", wide, Vec3f(0, 0, 0));
        NodeAt("ACTIONHELPER", b, Vec3f(0, 0, static_cast<f32>(i)));
    }
    Prompts.ParseHierarchy(Node_ZHdl(wide->GetHandle()), false);
    EXPECT_EQ(Prompts.GetNbActionHelpers(), 5000);
    Prompts.ParseHierarchy(Node_ZHdl(wide->GetHandle()), true);
    EXPECT_EQ(Prompts.GetNbActionHelpers(), 0);
}

TEST_F(ActionHelperTest, APromptWhoseNodeWasDeletedIsDroppedAndHidingFollowsNodeAndBone) {
    Node_Z* a = NodeAt("A", Root, Vec3f(0, 0, 2));
    Node_Z* b = NodeAt("B", Root, Vec3f(0, 0, 2));
    Prompts.AddActionHelper(On(a));
    Prompts.AddActionHelper(On(b));
    Prompts.HideAllHelpersOnNode(b, nullptr, true);
    EXPECT_TRUE(Prompts.AreHelpersHidden(b, nullptr));
    EXPECT_FALSE(Prompts.AreHelpersHidden(a, nullptr));
    gData.ClassMgr->DeleteHandle(BaseObject_ZHdl(a->GetHandle()));
    Run(2);
    ASSERT_EQ(Prompts.GetNbActionHelpers(), 1);
    EXPECT_EQ(Prompts.GetActionHelperAt(0)->GetNode(), b);
    Prompts.HideAllHelpersOnNode(b, nullptr, false);
    EXPECT_FALSE(Prompts.AreHelpersHidden(b, nullptr));
    EXPECT_TRUE(Prompts.Minimize());
    EXPECT_EQ(Prompts.GetNbActionHelpers(), 0);
}
}  // namespace
