// Renderer_Z: defaults, viewport layouts, the frame's order of viewport draws and debug draws, the
// vertex-lighting and 2D helpers, the noise table and the blur table.
#include "Engine/Render/Renderer_Z.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Engine/Agents/ABC_ScriptManager.h"
#include "Engine/Core/Random_Z.h"
#include "Engine/Render/DrawInfo_Z.h"
#include "Engine/Runtime/Games/GameManager_Z.h"
#include "Engine/Runtime/ManipulatorDraw_Z.h"
#include "Engine/Runtime/ManipulatorSceneDraw_Z.h"
#include "Engine/Runtime/SoundManager_Z.h"
#include "Engine/Scene/LightData_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Engine/World/World_Z.h"
#include "Tests/Engine/Scene/SceneFixture.h"
#include "Tests/Support/AssertCapture.h"

namespace {

// Checks Renderer_Z mostly by recording: stub renderers, worlds, manipulators and managers push a
// tag into g_Calls, and the tests compare that list with the order a frame must follow.
// Renderer_ZTest registers the stub classes, installs the renderer in gData and initialises it at
// 640 x 448. The list is shared by all stubs, so it is emptied in SetUp and again by tests whose
// preparation may have added to it. The remaining tests check numbers instead: viewport
// rectangles, vertex lighting and fog, the noise table and the blur table.
std::vector<std::string> g_Calls;

// Records the renderer's hooks of the viewport pipeline.
struct RecordingRenderer : Renderer_Z {
    void SetActiveViewport(s32 i) override {
        g_Calls.push_back("Active" + std::to_string(i));
        // The base call is kept because ActiveViewport and the projection values are checked too.
        // The other hooks only record, so nothing is drawn.
        Renderer_Z::SetActiveViewport(i);
    }
    void SetViewMatrix(bool on) override { g_Calls.push_back(on ? "View+" : "View-"); }
    // The pass number in the tag tells the scene's transparent draw, pass 4, from those of pass 0.
    void DrawTransparent(DrawInfo_Z& di) override { g_Calls.push_back("Transparent" + std::to_string(di.Pass)); }
    void DrawPostRenderEffects(DrawInfo_Z&) override { g_Calls.push_back("Post"); }
    void FlushActiveViewport() override { g_Calls.push_back("Flush"); }
    void DrawDebugOverlay(DrawInfo_Z&) override { g_Calls.push_back("Overlay"); }
};

// Stands in for a world: it draws nothing, but keeps the context it was given, so the pipeline's
// settings can be checked after the frame.
struct FakeWorld : World_Z {
    static BaseObject_Z* New() { return new FakeWorld; }
    void Draw(DrawInfo_Z& di) override {
        g_Calls.push_back("World");
        Seen.Pass = di.Pass;
        Seen.LodPatchDist = di.LodPatchDist;
        Seen.NbVp = di.NbVp;
        Seen.Vp = di.Vp;
        Seen.Tang = di.Tang;
        Seen.H = di.H;
        Seen.Cam = di.Cam;
        Seen.CamDir = di.CamDir;
        Seen.LodPatchMax = di.LodPatchMax;
    }
    void EndDraw() override { g_Calls.push_back("EndDraw"); }
    // What the world's draw was handed (the context itself is not copyable).
    DrawInfo_Z Seen;
};

// Tags both of its calls, since BeforeDraw comes ahead of the world's draw and Draw after it.
struct SceneDraw : ManipulatorSceneDraw_Z {
    static BaseObject_Z* New() { return new SceneDraw; }
    std::string Tag;
    void BeforeDraw(const DrawInfo_Z&) override { g_Calls.push_back("Before" + Tag); }
    void Draw(const DrawInfo_Z&) override { g_Calls.push_back("Scene" + Tag); }
};

struct Overlay : ManipulatorDraw_Z {
    static BaseObject_Z* New() { return new Overlay; }
    std::string Tag;
    // When set, the overlay unregisters from inside its own Draw, that is, while the renderer is
    // walking the list it leaves.
    bool Leave = false;
    void Draw(const Viewport_Z*) override {
        g_Calls.push_back("Overlay" + Tag);
        if (Leave) VpUnRegister();
    }
};

struct ScriptDraws : ABC_ScriptManager {
    void Draw(DrawInfo_Z& di) override { g_Calls.push_back("Script" + std::to_string(di.VpIndex)); }
};
struct GameDraws : GameManager_Z {
    void DebugDisplay(Viewport_Z* vp) override {
        // The index is recovered from the viewport's address, so vp must belong to gData.MainRdr's
        // array, and MainRdr must be set before a frame is drawn. Null is recorded as -1.
        g_Calls.push_back("Game" + std::to_string(vp ? vp - gData.MainRdr->Viewports : -1));
    }
};
struct SoundDraws : SoundManager_Z {
    void Draw(DrawInfo_Z& di) override { g_Calls.push_back("Sound" + std::to_string(di.VpIndex)); }
};

class Renderer_ZTest : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        g_Calls.clear();
        ClassManager_Z& c = *gData.ClassMgr;
        // ShowWorld and Make create objects by these names, so the registrations must come before
        // them.
        c.RegisterClass("Camera_Z", "Object_Z", Camera_Z::NewObject);
        c.RegisterClass("FakeWorld", "ResourceObject_Z", FakeWorld::New);
        c.RegisterClass("SceneDraw", "Manipulator_Z", SceneDraw::New);
        c.RegisterClass("Overlay", "Manipulator_Z", Overlay::New);
        gData.MainRdr = &rdr;
        rdr.Init(640, 448);
    }
    // The renderer is a member and the script managers are locals of the tests, so the globals
    // must not keep pointing at them.
    void TearDown() override {
        gData.MainRdr = nullptr;
        gData.ScriptMgr = nullptr;
        SceneTest::TearDown();
    }
    // A world with a camera node looking down +z, shown on viewport vp.
    FakeWorld* ShowWorld(s32 vp) {
        FakeWorld* w = static_cast<FakeWorld*>(gData.ClassMgr->NewObject(Name_Z("FakeWorld"), Name_Z("W")).GetPtr());
        Node_Z* n = NewNode("CAM");
        Camera_Z* cam = static_cast<Camera_Z*>(gData.ClassMgr->NewObject(Name_Z("Camera_Z"), Name_Z("C")).GetPtr());
        n->SetObject(cam);
        n->Update();
        // World and camera are attached first, so that UpdateFrustrum works with this pair.
        rdr.Viewports[vp].SetWorld(World_ZHdl(w->GetHandle()));
        rdr.Viewports[vp].SetCamera(H(n));
        rdr.Viewports[vp].UpdateFrustrum();
        return w;
    }
    // The cast is unchecked: cls must name the class registered for T. The object is activated
    // here because inactive scene draws are skipped.
    template <class T> T* Make(const char* cls, const std::string& tag) {
        T* m = static_cast<T*>(gData.ClassMgr->NewObject(Name_Z(cls), Name_Z(tag.c_str())).GetPtr());
        m->Tag = tag;
        m->Activate();
        return m;
    }
    RecordingRenderer rdr;
};

}  // namespace

TEST_F(Renderer_ZTest, AFreshRendererHasTheDefaults) {
    Renderer_Z r;
    EXPECT_EQ(r.Flags, 0x822u);
    EXPECT_NE(r.IsEffectFlag(RENDERER_BLOOM), 0u);
    EXPECT_EQ(r.ActiveViewport, -1);
    EXPECT_EQ(r.GetNbViewport(), 0);
    EXPECT_EQ(r.ScreenWidth, 100);
    EXPECT_FLOAT_EQ(r.DOFDepth, 34.0f);
    EXPECT_FLOAT_EQ(r.LodPatchDist, -1.0f);
    EXPECT_EQ(r.LodPatchMax, 8);
    EXPECT_FLOAT_EQ(r.ParticlesFadeDist, 20.0f);
    EXPECT_FLOAT_EQ(r.GetXScaleFactor(), 4.0f / 3.0f);
    EXPECT_FLOAT_EQ(r.SpecialVision[0].z, 40.0f / 255.0f);
    EXPECT_FLOAT_EQ(r.GetDefaultNear(), 0.05f);
    EXPECT_FLOAT_EQ(r.GetContrast(), 1.0f);
    EXPECT_FLOAT_EQ(r.GetBrightness(), 0.0f);
    EXPECT_EQ(r.PushDraw(nullptr, 0), -1);
    EXPECT_EQ(r.Viewports[0].GetRenderer(), nullptr);  // owners come with the layouts
    r.DisableEffectFlag(0x800);
    r.EnableEffectFlag(0x21);
    r.DisableEffectFlag(0x20);
    // 0x822 loses 0x800, gains 0x01 (0x20 was already set) and then loses 0x20, which leaves
    // 0x003.
    EXPECT_EQ(r.Flags, 0x023u & ~0x20u);

    Renderer_Z::SwitchScreen(SCREEN_16_9);
    EXPECT_FLOAT_EQ(Renderer_Z::GetScreenRatio(), 16.0f / 9.0f);
    // A screen type outside the known ones changes nothing, so 16:9 stays.
    Renderer_Z::SwitchScreen(ScreenType(2));
    EXPECT_FLOAT_EQ(Renderer_Z::GetScreenRatio(), 16.0f / 9.0f);
    r.Init(640, 480);  // back to 4:3, with the blur table
    EXPECT_FLOAT_EQ(Renderer_Z::GetScreenRatio(), 4.0f / 3.0f);
    EXPECT_EQ(r.BlurLevels, 4);
    // Init gives viewport 6, the full-screen one, its owner and the screen's size, without any
    // player layout.
    EXPECT_EQ(r.Viewports[6].GetRenderer(), &r);
    EXPECT_EQ(r.Viewports[6].GetSizeY(), 480);

    gData.PlatformFlags = PLATFORM_50HZ;
    EXPECT_FLOAT_EQ(Renderer_Z::GetFreq(), 50.0f);
    gData.PlatformFlags = 0;
    EXPECT_FLOAT_EQ(Renderer_Z::GetFreq(), 60.0f);

    // Set beforehand so that its clearing can be seen: starting a recording puts the debug flags
    // back to their defaults.
    gData.DebugFlags = 0x10;
    r.MakeAVI(1, 2);
    EXPECT_EQ(r.Flags & RENDERER_RECORDING, RENDERER_RECORDING);
    EXPECT_EQ(gData.StageFlags, 15u);  // ProgramDefaultFlag ran
    EXPECT_EQ(gData.DebugFlags & 0x10u, 0u);
    EXPECT_EQ(gData.DebugFlags & DEBUG_DEFAULT_FLAGS, DEBUG_DEFAULT_FLAGS);
    r.CloseAVI();
    EXPECT_EQ(r.Flags & RENDERER_RECORDING, 0u);
}

TEST_F(Renderer_ZTest, PlayerViewportLayouts) {
    struct Case {
        u32 n;
        f32 ratio;
        s32 count;
        s32 rects[4][4];
    };
    // Split viewports leave a gap of 2 pixels: half of 448 is 224, so the upper one ends at 223
    // and the lower starts at 225, and in the same way 640 gives 319 and 321. Two players are
    // stacked on 4:3 but placed side by side on 16:9.
    const Case cases[] = {
        {1, 4.0f / 3.0f, 1, {{0, 0, 640, 448}}},
        {2, 4.0f / 3.0f, 2, {{0, 0, 640, 223}, {0, 225, 640, 223}}},
        {2, 16.0f / 9.0f, 2, {{0, 0, 319, 448}, {321, 0, 319, 448}}},
        {3, 4.0f / 3.0f, 3, {{0, 0, 319, 223}, {321, 0, 319, 223}, {0, 225, 319, 223}}},
        {4, 16.0f / 9.0f, 4, {{0, 0, 319, 223}, {321, 0, 319, 223}, {0, 225, 319, 223}, {321, 225, 319, 223}}},
    };
    for (const Case& c : cases) {
        Renderer_Z r;
        r.Init(640, 448);
        // Set after Init, which puts the ratio back to 4:3, and before InitViewport, which chooses
        // the layout by it.
        Renderer_Z::ScreenRatio = c.ratio;
        r.InitViewport(c.n);
        EXPECT_EQ(r.GetNbViewport(), c.count) << c.n;
        for (s32 i = 0; i < c.count; ++i) {
            s32 x, y, w, h;
            r.Viewports[i].GetPosAndSize(x, y, w, h);
            EXPECT_EQ((std::vector<s32>{x, y, w, h}), (std::vector<s32>(c.rects[i], c.rects[i] + 4))) << c.n << " " << i;
            EXPECT_EQ(r.Viewports[i].GetRenderer(), &r);
        }
        // 0 and 5 keep the count and the rectangles; the owners are set all the same.
        for (u32 bad : {0u, 5u}) {
            // Cleared so that the check below proves the refused call has set the owner again.
            r.Viewports[0].SetRenderer(nullptr);
            r.InitViewport(bad);
            EXPECT_EQ(r.GetNbViewport(), c.count);
            EXPECT_EQ(r.Viewports[0].GetSizeX(), c.rects[0][2]);
            EXPECT_EQ(r.Viewports[0].GetRenderer(), &r);
        }
    }
    // The ratio is static and would carry over into later tests.
    Renderer_Z::ScreenRatio = 4.0f / 3.0f;
}

TEST_F(Renderer_ZTest, GetViewportClampsAndReports) {
    AssertCapture capture;
    EXPECT_EQ(rdr.GetViewport(3), &rdr.Viewports[3]);
    EXPECT_TRUE(capture.records.empty());
    // Out-of-range indices give the nearest valid viewport, 6 or 0, with one assert report each.
    // Draw below does not clamp: it ignores such an index altogether.
    EXPECT_EQ(rdr.GetViewport(9), &rdr.Viewports[6]);
    EXPECT_EQ(rdr.GetViewport(-1), &rdr.Viewports[0]);
    EXPECT_EQ(capture.records.size(), 2u);
    g_Calls.clear();
    rdr.Draw(7, 0.0f);
    rdr.Draw(-1, 0.0f);
    EXPECT_TRUE(g_Calls.empty());
}

TEST_F(Renderer_ZTest, FrameDrawsPlayerViewportsThenTheFullScreenOneWithTheDebugDraws) {
    ScriptDraws script;
    gData.ScriptMgr = &script;
    rdr.Draw(0.02f);
    // No player layout exists yet, so viewport 6 is the only one drawn. It has no world, hence no
    // "View+" and no "World".
    EXPECT_EQ(g_Calls, (std::vector<std::string>{"Active6", "Flush", "Transparent0", "Post", "View-", "Script6",
                                                 "Overlay"}));
    rdr.InitViewport(2);
    g_Calls.clear();
    rdr.Draw(0.02f);
    // Each viewport runs its whole sequence before the next begins. Scripts and overlay follow
    // once, after the full-screen viewport.
    const std::vector<std::string> want = {"Active0", "Flush",   "Transparent0", "Post",   "View-",
                                           "Active1", "Flush",   "Transparent0", "Post",   "View-",
                                           "Active6", "Flush",   "Transparent0", "Post",   "View-",
                                           "Script6", "Overlay"};
    EXPECT_EQ(g_Calls, want);
    EXPECT_EQ(rdr.ActiveViewport, 6);
    EXPECT_EQ(rdr.CurMaterial, nullptr);
}

// The debug draws of the full-screen viewport: game, scripts, sound, then the overlay.
TEST_F(Renderer_ZTest, TheFullScreenViewportsDebugDrawsComeInTheirOrder) {
    ScriptDraws script;
    GameDraws game;
    SoundDraws sound;
    gData.ScriptMgr = &script;
    gData.GameMgr = &game;
    gData.SoundMgr = &sound;
    gData.MainRdr = &rdr;
    rdr.InitViewport(2);
    rdr.Draw(0.02f);
    // The managers are locals of this test, so the globals let go of them before they are
    // destroyed.
    gData.ScriptMgr = nullptr;
    gData.GameMgr = nullptr;
    gData.SoundMgr = nullptr;
    gData.MainRdr = nullptr;
    // Only the last four entries matter here, because the viewport passes come before them.
    const std::vector<std::string> tail(g_Calls.end() - 4, g_Calls.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"Game6", "Script6", "Sound6", "Overlay"}));
    // With three viewports drawn, the game's debug display still runs a single time, for viewport
    // 6.
    EXPECT_EQ(std::count(g_Calls.begin(), g_Calls.end(), "Game6"), 1);
}

TEST_F(Renderer_ZTest, EndRenderEndsThePlayerWorldsOnlyWithATimeStep) {
    rdr.InitViewport(2);
    // Viewport 1 stays without a world, so one EndDraw is expected for two player viewports.
    ShowWorld(0);
    g_Calls.clear();
    // A zero step still flushes, but the worlds are not ended.
    rdr.EndRender(0.0f);
    EXPECT_EQ(g_Calls, std::vector<std::string>{"Flush"});
    g_Calls.clear();
    rdr.EndRender(0.02f);
    EXPECT_EQ(g_Calls, (std::vector<std::string>{"Flush", "EndDraw"}));
}

TEST_F(Renderer_ZTest, ViewportPipelineOrder) {
    rdr.InitViewport(1);
    FakeWorld* w = ShowWorld(0);
    SceneDraw* a = Make<SceneDraw>("SceneDraw", "A");
    SceneDraw* off = Make<SceneDraw>("SceneDraw", "Off");
    // Stays in the world's list but is inactive, so neither "BeforeOff" nor "SceneOff" may appear.
    off->Deactivate();
    SceneDraw* b = Make<SceneDraw>("SceneDraw", "B");
    for (SceneDraw* m : {a, off, b}) w->AddManipulatorSceneDraw(ManipulatorSceneDraw_ZHdl(m->GetHandle()));
    // Adding the same manipulator a second time is ignored, so the list holds 3 and A is drawn
    // once.
    w->AddManipulatorSceneDraw(ManipulatorSceneDraw_ZHdl(a->GetHandle()));
    EXPECT_EQ(w->SceneDraws.GetSize(), 3);
    Overlay* o1 = Make<Overlay>("Overlay", "1");
    Overlay* o2 = Make<Overlay>("Overlay", "2");
    Overlay* o3 = Make<Overlay>("Overlay", "3");
    o2->Leave = true;
    for (Overlay* o : {o1, o2, o3}) ASSERT_TRUE(o->VpRegister(0));
    w->FirstVp = 0;
    w->NbVp = 1;
    g_Calls.clear();
    rdr.Draw(0, 0.02f);
    // The BeforeDraw calls and the world run with the view matrix on, the scene draws with it off,
    // and transparent pass 4 with it on again. Each overlay is followed by its own transparent
    // draw of pass 0. Overlay 2 unregisters while drawing, so Overlay 1, the oldest, is not
    // reached in this frame.
    const std::vector<std::string> want = {"Active0", "Flush", "View+", "BeforeA", "BeforeB", "World", "View-",
                                           "SceneA",  "SceneB", "View+", "Transparent4", "Post", "View-",
                                           "Overlay3", "Transparent0", "Overlay2", "Transparent0"};
    // One group: the newest first; the loop stops when an overlay unregisters.
    EXPECT_EQ(g_Calls, want);
    const DrawInfo_Z& di = w->Seen;
    EXPECT_EQ(di.Pass, 0);
    EXPECT_FLOAT_EQ(di.LodPatchDist, 60.0f);  // negative: the camera's far distance
    EXPECT_EQ(di.NbVp, 1);
    EXPECT_EQ(di.Vp, &rdr.Viewports[0]);
    // The tangent of half the camera's opening angle. 0.87266463 radians are 50 degrees.
    EXPECT_FLOAT_EQ(di.Tang, std::tan(0.5f * 0.87266463f));
    EXPECT_FLOAT_EQ(di.H, 448.0f);
    EXPECT_NE(di.Cam, nullptr);
    EXPECT_FLOAT_EQ(di.CamDir.z, 1.0f);
    EXPECT_FLOAT_EQ(di.LodPatchMax, 8.0f);
}

TEST_F(Renderer_ZTest, SetActiveViewportCopiesTheProjectionValues) {
    rdr.InitViewport(1);
    ShowWorld(0);
    // White, so that the reset to 0 made by SetActiveViewport can be seen at the end.
    rdr.SetCurrentFogColor(Vec3f(1, 1, 1));
    rdr.SetActiveViewport(0);
    f32 hs, vs, spare, hc, vc;
    rdr.GetRendererParams(hs, vs, spare, hc, vc);
    EXPECT_FLOAT_EQ(hs, rdr.Viewports[0].GetHSize());
    EXPECT_FLOAT_EQ(vs, rdr.Viewports[0].GetVSize());
    EXPECT_FLOAT_EQ(spare, 0.0f);
    // The centre is half the viewport's size: 640 / 2 and 448 / 2.
    EXPECT_FLOAT_EQ(hc, 320.0f);
    EXPECT_FLOAT_EQ(vc, 224.0f);
    EXPECT_FLOAT_EQ(rdr.CurrentFogColor.x, 0.0f);
}

TEST_F(Renderer_ZTest, VertexLightingFogAndScreenPoints) {
    LightData_Z light;
    light.SetDir(Vec3f(0, 1, 0));
    light.SetColor(Vec3f(0.5f, 0.5f, 0.5f));
    light.SetAmbiant(Vec3f(0.25f, 0.5f, 0.75f));
    // The second group of four values is the colour: r = 1, g = 1, b = 0.5, a = 0.3.
    Vertex3D v{0, 0, 0, 0, 1, 1, 0.5f, 0.3f, 0, 0};
    // Opposite to the light's direction, so only the ambient part counts, multiplied by the vertex
    // colour: blue is 0.75 x 0.5 = 0.375. Alpha is left alone.
    Vec3f away(0, -1, 0);
    rdr.ApplyDirectionalOnVertex(&v, away, light);
    EXPECT_FLOAT_EQ(v.r, 0.25f);
    EXPECT_FLOAT_EQ(v.g, 0.5f);
    EXPECT_FLOAT_EQ(v.b, 0.375f);
    EXPECT_FLOAT_EQ(v.a, 0.3f);
    Vertex3D u{0, 0, 0, 0, 1, 1, 1, 1, 0, 0};
    Vec3f toward(0, 1, 0);
    rdr.SetLightFactor(2.0f, 1.0f, 1.0f);
    rdr.ApplyDirectionalOnVertex(&u, toward, light);
    EXPECT_FLOAT_EQ(u.r, 1.0f);  // 1 x 1 + 0.25, clamped
    rdr.EnableEffectFlag(RENDERER_SPECIAL_VISION);
    // While the effect is on, the first two colours replace the light's: red is 0.1 + 0.5 = 0.6,
    // without the factor 2 set above. The last two are for flagged nodes.
    rdr.SetSpecialVisionColor(Vec3f(0.1f, 0.2f, 0.3f), Vec3f(0.5f, 0.25f, 0.0f), Vec3f(9, 9, 9), Vec3f(8, 8, 8));
    Vertex3D s{0, 0, 0, 0, 1, 1, 1, 1, 0, 0};
    rdr.ApplyDirectionalOnVertex(&s, toward, light);
    EXPECT_FLOAT_EQ(s.r, 0.6f);
    EXPECT_FLOAT_EQ(s.g, 0.45f);
    EXPECT_FLOAT_EQ(s.b, 0.3f);

    // Special-vision colours of nodes.
    Node_Z* n = NewNode("N");
    Vec3f amb(1, 2, 3), dif(4, 5, 6);
    // The node is not flagged yet, so both colours come back as they went in. Once flagged, they
    // are overwritten with the third and fourth special-vision colours.
    rdr.GetSpecialVisionColor(amb, dif, n);
    EXPECT_FLOAT_EQ(amb.x, 1.0f);
    n->EnableFlag(NODE_SPECIAL_VISION);
    rdr.GetSpecialVisionColor(amb, dif, n);
    EXPECT_FLOAT_EQ(amb.x, 9.0f);
    EXPECT_FLOAT_EQ(dif.x, 8.0f);

    Vertex3D f{1, 2, 3, 9, 0, 0, 0, 0, 0, 0};
    // The plane gives 3 x 1 + 124.5 = 127.5, and 127.5 / 255 = 0.5. The function returns the fog
    // amount and stores one minus it in w. The old w of 9 takes no part.
    Vec4f plane(0, 0, 1, 124.5f);
    EXPECT_FLOAT_EQ(rdr.ApplyFogOnVertex(&f, plane), 0.5f);
    EXPECT_FLOAT_EQ(f.w, 0.5f);
    // One distance past each end: 1000 is clamped to full fog, where w is 0, and -3 to none, where
    // w is 1.
    Vec4f far(0, 0, 0, 1000.0f), before(0, 0, 0, -3.0f);
    EXPECT_FLOAT_EQ(rdr.ApplyFogOnVertex(&f, far), 1.0f);
    EXPECT_FLOAT_EQ(f.w, 0.0f);
    EXPECT_FLOAT_EQ(rdr.ApplyFogOnVertex(&f, before), 0.0f);
    EXPECT_FLOAT_EQ(f.w, 1.0f);

    // (3, 1) - (1, 1) = (2, 0), scaled by 2 to (4, 0), turned by 90 degrees (cos 0, sin 1), then
    // moved to (10, 20).
    Vec2f out;
    Renderer_Z::GetScreen2DPt(out, Vec2f(3, 1), Vec2f(1, 1), Vec2f(10, 20), Vec2f(0, 1), 2.0f);
    // The turn takes (4, 0) to (0, -4), so x stays at 10 and y is 20 - 4 = 16.
    EXPECT_FLOAT_EQ(out.x, 10.0f);
    EXPECT_FLOAT_EQ(out.y, 16.0f);
}

TEST(PerlinArray3D_Z, TheTableIsTheSameOnEveryRunAndLeavesTheGlobalSequence) {
    InitRandom(77);
    const f32 expected = Random();
    // The same seed again, with the two tables built before the draw: had they used the global
    // generator, the next number would differ from expected.
    InitRandom(77);
    PerlinArray3D_Z<8, 8, 8> a;
    PerlinArray3D_Z<8, 8, 8> b;
    EXPECT_EQ(Random(), expected);  // the noise drew from its own generator
    EXPECT_EQ(0, std::memcmp(a.Values, b.Values, sizeof a.Values));
    EXPECT_EQ(0, std::memcmp(a.Smoothed, b.Smoothed, sizeof a.Smoothed));
    EXPECT_FLOAT_EQ(a.Persistence, 0.5f);
    EXPECT_EQ(a.Octaves, 16);
    // Coordinates wrap by their low bits, negatives and saturated ones included.
    EXPECT_EQ(a.GetNoiseValue(9.0f, -1.0f, 8.0f), a.GetSmoothed(1, 7, 0));
    // -2.5 is cut to -2, whose low bits are 6. 1e20 saturates at the largest integer, whose low
    // bits are 7.
    EXPECT_EQ(a.GetNoiseValue(-2.5f, 3.0f, 1e20f), a.GetSmoothed(6, 3, 7));
    // NaN counts as 0, -1e20 saturates at the smallest integer with low bits 0, and -9 gives 7.
    EXPECT_EQ(a.GetNoiseValue(NAN, -1e20f, -9.0f), a.GetSmoothed(0, 0, 7));
    // Far below -8 the lattice indices go negative and still read the table.
    const f32 low = a.InterpolatedNoise(-20.25f, -13.5f, -30.0f);
    EXPECT_TRUE(std::isfinite(low));
    EXPECT_LE(std::fabs(low), 0.125f);
    // Smoothing: (6 x centre + the eight neighbours of the layer) / 14 stays within [-1, 1].
    for (f32 v : a.Smoothed) EXPECT_LE(std::fabs(v), 1.0f);
}

TEST(Gaussian_Z, SamplesAndMipLevels) {
    f32 out[GAUSS_MAX_SAMPLES];
    // A marker: with sigma 0 the function returns 0 samples and must leave the output untouched.
    out[0] = -7.0f;
    EXPECT_EQ(GaussianNormSequence(out, 0.0f, true, GAUSS_MAX_SAMPLES), 0);
    EXPECT_EQ(out[0], -7.0f);
    // So narrow a curve keeps only its centre, which becomes 1 once normalised.
    EXPECT_EQ(GaussianNormSequence(out, 0.25f, true, GAUSS_MAX_SAMPLES), 1);
    EXPECT_FLOAT_EQ(out[0], 1.0f);
    // Radius 14: sigma 3.75, 15 samples.
    EXPECT_EQ(GaussianNormSequence(out, 3.75f, false, GAUSS_MAX_SAMPLES), 15);
    EXPECT_FLOAT_EQ(out[0], 1.0f);
    // The samples run outward from the centre on one side only, so out[4] is the curve at distance
    // 4.
    EXPECT_NEAR(out[4], std::exp(-16.0f / (2.0f * 3.75f * 3.75f)), 1e-6f);
    // One place short of the 15 samples: the answer is 0, not a shortened sequence.
    EXPECT_EQ(GaussianNormSequence(out, 3.75f, false, 14), 0);  // would not fit
    f32 sum = 0.0f;
    const s32 n = GaussianNormSequence(out, 3.75f, true, GAUSS_MAX_SAMPLES);
    for (s32 i = 0; i < n; ++i) sum += out[i];
    // Normalising makes the one-sided samples themselves add up to 1; the other half of the curve
    // is not counted.
    EXPECT_NEAR(sum, 1.0f, 1e-5f);

    MipmapGC table[MIPMAP_GC_LEVELS];
    // 640 x 480: L = 5 (480 >> 6 = 7 < 8); level 5 (samples 16 to 31 of 15) weighs nothing, so
    // its blend is 0 and the last usable level is 4.
    EXPECT_EQ(Compute_MipmapedGaussConvol(table, 640, 480, 14.0f, 1.0f), 4);
    f32 weights = 0.0f;
    for (s32 i = 0; i <= 5; ++i) weights += table[i].Weight;
    // A level's blend is taken from the weights of that level and those after it, in 128ths and
    // cut to an integer. Level 0 therefore holds the sum of them all.
    EXPECT_EQ(table[0].Blend, s32(128.0f * weights));
    EXPECT_EQ(table[5].Weight, 0.0f);
    EXPECT_EQ(table[0].Sharp, 1);
    EXPECT_EQ(table[5].Sharp, 1);  // threshold 1 >= every 1 / 2^i
    EXPECT_GT(table[4].Blend, 0);
    EXPECT_EQ(table[5].Blend, 0);
    EXPECT_EQ(Compute_MipmapedGaussConvol(table, 640, 480, 14.0f, 0.3f), 4);
    // Level 1 stands for 1/2, which is above the threshold of 0.3, so it is not marked sharp.
    EXPECT_EQ(table[1].Sharp, 0);
    EXPECT_EQ(table[2].Sharp, 1);  // 0.3 >= 1/4
    EXPECT_EQ(Compute_MipmapedGaussConvol(table, 640, 15, 14.0f, 1.0f), 0);   // no halving keeps 8 pixels
    EXPECT_EQ(Compute_MipmapedGaussConvol(table, 640, 480, 0.0f, 1.0f), 0);   // one sample
    EXPECT_EQ(Compute_MipmapedGaussConvol(table, 640, 480, 200.0f, 1.0f), 0); // more than 128
}

TEST_F(Renderer_ZTest, AccessorsStoreAndAnswerAndTheDefaultBodiesAnswerTheirConstants) {
    Renderer_Z r;
    Vec2f a(1, 2), b(3, 4), c(5, 6);
    r.SetShadowMapRect(a, b, c);
    EXPECT_EQ(r.ShadowMapRect[2].y, 6.0f);
    r.SetCurrentFogColor(Vec3f(0.1f, 0.2f, 0.3f));
    EXPECT_FLOAT_EQ(r.CurrentFogColor.z, 0.3f);
    r.SetClearColor(Color(0.25f, 0.5f, 0.75f, 1.0f));
    EXPECT_FLOAT_EQ(r.GetClearColor().b, 0.75f);
    // Written directly, because PushVertexConstant does not store its argument: it answers this
    // field, as does the getter, even for index -1.
    r.PushedVertexConstant = 77;
    EXPECT_EQ(r.PushVertexConstant(3), 77);
    EXPECT_EQ(r.GetPushedVertexConstant(-1), 77);
    // The picture settings are recorded for the debug commands; the answers are fixed.
    r.SetGamma(2.0f);
    r.SetContrast(3.0f);
    r.SetBrightness(0.5f);
    EXPECT_FLOAT_EQ(r.GetGamma(), 1.0f);
    EXPECT_FLOAT_EQ(r.GetContrast(), 1.0f);
    EXPECT_FLOAT_EQ(r.GetBrightness(), 0.0f);
    EXPECT_FLOAT_EQ(r.GetPercentAlloc(5), 0.0f);
    r.SetDOF_Depth(12.5f);
    EXPECT_FLOAT_EQ(r.DOFDepth, 12.5f);
    // One variable serves for all five outputs below, as only the returned 0 is checked.
    f32 v = 9.0f;
    u8* pixels = nullptr;
    s32 w = 0, h = 0;
    u8 depth = 0;
    EXPECT_EQ(r.RenderScreen(&pixels, w, h, depth, false), 0);
    EXPECT_EQ(r.GetViewportParam(0, v, v, v, v, v), 0);
    EXPECT_EQ(r.PushGroupId(4), 0);
    EXPECT_EQ(r.PushDraw(nullptr, 2), -1);
    EXPECT_EQ(r.Minimize(), 0);
    EXPECT_EQ(r.GetTextureSize(), 0);
    // The last two arguments are a size, not a far corner: the width stays 300 although x starts
    // at 10.
    r.Viewports[2].SetPosAndSize(10, 20, 300, 200);
    EXPECT_EQ(r.Viewports[2].GetSizeX(), 300);
    EXPECT_EQ(r.Viewports[2].GetSizeY(), 200);
}
