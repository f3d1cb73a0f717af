// The scene overlays' pixels through the console renderer on the graphics stand-in, in a scene of
// one viewport: a prompt's sparkles and a footprint light the pixels where their camera-space
// quads project, and a creature's trail covers the pixels between its two bone paths (drawn in
// the flush after the overlay layers, where the trail draws in the game).
#include <cmath>
#include <memory>

#include "Engine/Core/Random_Z.h"
#include "Engine/Render/TextureManager_Z.h"
#include "Engine/Scene/Bitmap_Z.h"
#include "Engine/Scene/Camera_Z.h"
#include "Engine/Scene/MaterialAnim_Z.h"
#include "Engine/Scene/Skel_Z.h"
#include "Engine/Wii/GCRenderer_Z.h"
#include "Engine/Wii/MaterialGC_Z.h"
#include "Game/Interface/ActionHelper_G.h"
#include "Game/Interface/BaseInGameDatas_G.h"
#include "Game/Interface/FootPrints_G.h"
#include "Game/Interface/InGameCreatures_G.h"
#include "Platform/GX/GXHost.h"
#include "Tests/Game/Creatures/CreatureBonesFixture.h"

namespace {
struct PixelPrompts : ActionHelper_G {
    bool PromptsAllowed() override { return true; }
    BaseInGameDatas_G* SharedHud() override { return nullptr; }
    const Fonts_Z* BigFont() override { return nullptr; }
};
struct PixelPrints : FootPrints_G {
    BaseInGameDatas_G* Hud = nullptr;
    BaseInGameDatas_G* SharedHud() override { return Hud; }
};

bool Lit(const GXColor& c, const GXColor& background) {
    return std::abs(int(c.r) - int(background.r)) + std::abs(int(c.g) - int(background.g)) + std::abs(int(c.b) - int(background.b)) > 30;
}

class SceneOverlayPixelsTest : public CreatureBonesTest {
protected:
    void SetUp() override {
        CreatureBonesTest::SetUp();
        ClassManager_Z& c = *gData.ClassMgr;
        c.RegisterClass("Bitmap_Z", "ResourceObject_Z", &Bitmap_Z::NewObject);
        c.RegisterClass("Material_Z", "ResourceObject_Z", &MaterialGC_Z::NewObject);
        c.RegisterClass("MaterialAnim_Z", "Material_Z", MaterialAnim_Z::NewObject);
        c.RegisterClass("Camera_Z", "Object_Z", &Camera_Z::NewObject);
        gData.TextureMgr = new TextureManager_Z;
        Texels.reserve(256);
        R = std::make_unique<GCRenderer_Z>();
        ASSERT_TRUE(R->Init(640, 480));
        // Past the start-up frames, which draw nothing.
        for (int i = 0; i < 2; ++i) {
            R->BeginRender();
            R->EndRender(1.0f / 60.0f);
        }
        R->BeginRender();
    }
    void TearDown() override {
        R.reset();
        delete gData.TextureMgr;
        gData.TextureMgr = nullptr;
        CreatureBonesTest::TearDown();
    }

    // Viewport 0 over the screen through a camera at pos looking at target: 640 pixels a view
    // unit at depth 1 on both axes.
    void Look(const Vec3f& pos, const Vec3f& target) {
        CamNode = gData.ClassMgr->NewObject("Node_Z");
        Camera_Z* cam = static_cast<Camera_Z*>(gData.ClassMgr->NewObject("Camera_Z").GetPtr());
        cam->SetTarget(target);
        cam->SetNearClip(0.1f);
        cam->SetFarClip(100.0f);
        Node_Z* n = CamNode;
        n->SetTranslation(pos);
        n->SetObject(cam);
        n->Update();
        Viewport_Z& vp = R->Viewports[0];
        vp.SetRenderer(R.get());
        vp.SetPosAndSize(0, 0, 640, 480);
        vp.SetCamera(CamNode);
        vp.HRatio = 0.5f, vp.VRatio = 0.375f, vp.HSize = 640.0f;
        R->Draw(0, 0.0f);
        View = *vp.GetMatrixInv();
        Background = GXHostPeekColor(320, 240);
    }
    // The pixel a camera-space point projects to.
    static void Pixel(const Vec3f& c, s32& x, s32& y) {
        x = s32(std::lround(320.0f + 640.0f * c.x / c.z));
        y = s32(std::lround(240.0f - 640.0f * c.y / c.z));
    }
    GXColor At(const Vec3f& world) const {
        s32 x, y;
        Pixel(View * world, x, y);
        return GXHostPeekColor(u32(x), u32(y));
    }
    // The deferred draws replayed: in the scene's flush (pass 4) or the overlays' (pass 0).
    void Flush(s32 pass) {
        DrawInfo_Z info;
        info.VpIndex = 0;
        info.Pass = pass;
        info.Vp = &R->Viewports[0];
        R->DrawTransparent(info);
    }
    // A material of one flat colour picture.
    Material_Z* FlatMaterial(GXColor c) {
        const Bitmap_ZHdl h = gData.ClassMgr->NewObject("Bitmap_Z");
        Bitmap_Z* b = h;
        for (int i = 0; i < 16; ++i) Texels.push_back(c.a), Texels.push_back(c.r);
        for (int i = 0; i < 16; ++i) Texels.push_back(c.g), Texels.push_back(c.b);
        b->Data = Texels.data();
        b->Width = b->Height = 4;
        b->Format = BM_RGBA8;
        Material_Z* m = static_cast<Material_Z*>(gData.ClassMgr->NewObject("Material_Z").GetPtr());
        m->Bitmaps[0] = b->GetHandle();
        return m;
    }

    std::unique_ptr<GCRenderer_Z> R;
    Node_ZHdl CamNode;
    Mat4x4 View;
    GXColor Background{};
    std::vector<u8> Texels;  // the pictures' texels (room kept: the bitmaps point into it)
};

TEST_F(SceneOverlayPixelsTest, AFootprintLightsTheGroundWhereItsQuadProjects) {
    Look(Vec3f(0, 1.5f, 0), Vec3f(0, 0, 4));
    BaseInGameDatas_G hud;
    hud.InterfaceTextures[FOOTPRINTS_TEXTURE] = Material_ZHdl(FlatMaterial(GXColor{255, 255, 255, 255})->GetHandle());
    PixelPrints prints;
    prints.Hud = &hud;
    FootPrintsPart part;
    part.Pos = Vec3f(0.3f, 0.01f, 4);
    part.HalfSize = 0.2f;
    part.AlphaMax = 1.0f;
    part.LifeTime = 4.0f;
    part.Calc3DParams(Vec3f(0, 1, 0), Vec3f(0, 0, 1));
    ASSERT_TRUE(prints.AddFootPrintsPart(part));
    const GXColor centreBefore = At(part.Pos), outsideBefore = At(Vec3f(0.8f, 0.01f, 4));
    prints.DrawWith(R.get(), View);
    EXPECT_EQ(prints.LastStrips, 1);
    Flush(4);
    // Inside the quad (its half size 0.2 along both ground axes) the picture's white; beyond it
    // the ground is as it was.
    for (const Vec3f& p : {Vec3f(0.3f, 0.01f, 4), Vec3f(0.45f, 0.01f, 4.15f), Vec3f(0.15f, 0.01f, 3.85f)}) {
        const GXColor c = At(p);
        EXPECT_GE(c.r, 240) << p.x << " " << p.z;
        EXPECT_GE(c.g, 240) << p.x << " " << p.z;
        EXPECT_GE(c.b, 240) << p.x << " " << p.z;
    }
    EXPECT_TRUE(Lit(At(part.Pos), centreBefore));
    EXPECT_FALSE(Lit(At(Vec3f(0.8f, 0.01f, 4)), outsideBefore));
    EXPECT_FALSE(Lit(At(Vec3f(0.3f, 0.01f, 4.4f)), Background));
    EXPECT_FALSE(Lit(At(Vec3f(-0.2f, 0.01f, 4)), Background));
}

TEST_F(SceneOverlayPixelsTest, APromptsSparklesLightThePixelsWhereTheyProject) {
    Look(Vec3f(0, 1, 0), Vec3f(0, 0.5f, 2));
    Node_ZHdl node = gData.ClassMgr->NewObject(Name_Z("Node_Z"), Name_Z("BUMPER"));
    static_cast<Node_Z*>(node)->SetTranslation(Vec3f(0.2f, 0.5f, 2));
    static_cast<Node_Z*>(node)->Changed();
    static_cast<Node_Z*>(node)->Update();
    PixelPrompts prompts;
    ActionHelperInfos info;
    info.Node = node;
    ASSERT_NE(prompts.AddActionHelper(info), nullptr);
    InitRandom(7);
    // On screen, then the sparkles' first delays run out (0.5 to 1.5 s) and they spawn.
    prompts.DrawWith(R.get(), View, nullptr);
    Flush(4);
    ActionHelperInfos* shown = prompts.GetActionHelperAt(0);
    ASSERT_NE(shown, nullptr);
    ASSERT_TRUE(shown->OnScreen);
    for (int step = 0; step < 80; ++step) prompts.Update(0.02f);
    // The camera-space point of the prompt, pulled toward the camera, and the billboard's axes.
    Vec3f p = View * Vec3f(0.2f, 0.5f, 2);
    p = p - p * (shown->PullToCamera / std::sqrt(p.GetNorm2()));
    Vec3f u;
    View.MulWithoutTrans(Vec3f(0, 1, 0), u);
    u.z = 0;
    u.CNormalize();
    u = u * 0.1f;
    const Vec3f r(u.y, -u.x, 0);
    GXColor before[ACTIONHELPER_NB_SPARKLES];
    s32 visible = 0;
    for (s32 i = 0; i < ACTIONHELPER_NB_SPARKLES; ++i) {
        const SubParticlesActionHelper& s = shown->Sparkles[i];
        s32 x, y;
        Pixel(p + r * s.PosX + u * s.PosY, x, y);
        before[i] = GXHostPeekColor(u32(x), u32(y));
        visible += s.Alpha > 0.3f;
    }
    ASSERT_GT(visible, 0);
    prompts.DrawWith(R.get(), View, nullptr);
    EXPECT_EQ(prompts.LastSparkles, ACTIONHELPER_NB_SPARKLES - [&] {
        s32 hidden = 0;
        for (const SubParticlesActionHelper& s : shown->Sparkles) hidden += s.Alpha == 0.0f;
        return hidden;
    }());
    Flush(4);
    // Each sparkle bright enough lights its centre in the prompts' blue; a point a metre aside
    // stays dark.
    for (s32 i = 0; i < ACTIONHELPER_NB_SPARKLES; ++i) {
        const SubParticlesActionHelper& s = shown->Sparkles[i];
        if (!(s.Alpha > 0.3f)) continue;
        s32 x, y;
        Pixel(p + r * s.PosX + u * s.PosY, x, y);
        const GXColor c = GXHostPeekColor(u32(x), u32(y));
        EXPECT_TRUE(Lit(c, before[i])) << i;
        EXPECT_GT(c.b, c.r) << i;
    }
    EXPECT_FALSE(Lit(At(Vec3f(1.2f, 0.5f, 2)), Background));
}

TEST_F(SceneOverlayPixelsTest, ATrailCoversThePixelsBetweenItsTwoBonePaths) {
    Look(Vec3f(0, 0.5f, 0), Vec3f(0, 0.5f, 5));
    Creatures_G* a = NewBodyCreature("Creatures_G", Vec3f(0, 0, 4));
    ASSERT_NE(a, nullptr);
    Skel_Z* skel = CreatureSkeleton(static_cast<Node_Z*>(a->GetNode().GetPtr()));
    ASSERT_NE(skel, nullptr);
    InGameCreatures_G trail;
    trail.CreatureHdl = BaseObject_ZHdl(a->GetHandle());
    trail.Bone1 = skel->GetBoneNode(10);
    trail.Bone2 = skel->GetBoneNode(50);
    Material_Z* mat = FlatMaterial(GXColor{255, 255, 255, 255});
    mat->SetDiffuse(Vec3f(0.9f, 0.3f, 0.1f));
    auto* anim = static_cast<MaterialAnim_Z*>(gData.ClassMgr->NewObject(Name_Z("MaterialAnim_Z"), Name_Z("FX_TRAINEE")).GetPtr());
    anim->SetMaterial(Material_ZHdl(mat->GetHandle()));
    trail.TrailMat = MaterialAnim_ZHdl(anim->GetHandle());
    // Eight samples from x = -1 to 0.4 at depth 5: the low bone's path at y 0, the high one's at 1.
    for (s32 i = 0; i < 8; ++i) {
        trail.Path1.Add(Vec3f(-1.0f + 0.2f * f32(i), 0, 5));
        trail.Path2.Add(Vec3f(-1.0f + 0.2f * f32(i), 1, 5));
        trail.Times.Add(0.0f);
    }
    trail.DrawWith(R.get(), View);
    EXPECT_GT(trail.LastFaces, 0);
    Flush(0);
    // Between the paths, in the head (newest samples, alpha 0.8) and along the body, the trail's
    // colour over the black; above the high path, below the low one and behind the curve's old
    // end nothing.
    for (const Vec3f& p : {Vec3f(0.3f, 0.5f, 5), Vec3f(0.3f, 0.9f, 5), Vec3f(0.3f, 0.1f, 5), Vec3f(-0.1f, 0.5f, 5)}) {
        const GXColor c = At(p);
        EXPECT_TRUE(Lit(c, Background)) << p.x << " " << p.y;
        EXPECT_GT(c.r, c.g) << p.x << " " << p.y;
        EXPECT_GT(c.g, c.b) << p.x << " " << p.y;
    }
    // The head is stronger than the body's older part.
    EXPECT_GT(At(Vec3f(0.3f, 0.5f, 5)).r, At(Vec3f(-0.5f, 0.5f, 5)).r);
    for (const Vec3f& p : {Vec3f(0.3f, 1.2f, 5), Vec3f(0.3f, -0.2f, 5), Vec3f(-0.95f, 0.5f, 5), Vec3f(0.6f, 0.5f, 5)})
        EXPECT_FALSE(Lit(At(p), Background)) << p.x << " " << p.y;
    trail.Bone1 = trail.Bone2 = nullptr;
}
}  // namespace
