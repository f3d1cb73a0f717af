// The footprints: the 129th dropped while 128 live and taken once one died, the nearby drop
// while the first is fresh, the fade and removal, the ground axes on a slope and with a vertical
// heading, the draw's corners in camera space, and nothing drawn without the footprint picture.
#include <cmath>
#include <memory>

#include "Engine/Scene/Material_Z.h"
#include "Game/Interface/BaseInGameDatas_G.h"
#include "Game/Interface/FootPrints_G.h"
#include "Tests/Engine/Render/FontFixture.h"

namespace {
struct PrintsUnderTest : FootPrints_G {
    BaseInGameDatas_G* Hud = nullptr;
    BaseInGameDatas_G* SharedHud() override { return Hud; }
};

struct PrintStrips : RecordingRenderer {
    void DrawStrip(Vertex3D* v, u32 n, bool) override {
        DrawCall c;
        c.What = "Strip";
        c.Verts.assign(v, v + n + 2);
        c.Material = CurMaterial;
        Calls.push_back(c);
    }
};

FootPrintsPart PrintAt(const Vec3f& p, f32 alphaMax = 1.0f, f32 life = 4.0f) {
    FootPrintsPart part;
    part.Pos = p;
    part.AlphaMax = alphaMax;
    part.LifeTime = life;
    part.HalfSize = 0.016f;
    part.Calc3DParams(Vec3f(0, 1, 0), Vec3f(0, 0, 1));
    return part;
}

class FootPrintsTest : public FontTest {
protected:
    PrintsUnderTest Prints;
    PrintStrips rdr;
};

TEST_F(FootPrintsTest, The129thIsDroppedWhile128LiveAndTakenOnceOneDies) {
    for (s32 i = 0; i < 128; ++i) {
        FootPrintsPart p = PrintAt(Vec3f(0.1f * static_cast<f32>(i), 0, 0), 1.0f, i == 0 ? 1.0f : 4.0f);
        ASSERT_TRUE(Prints.AddFootPrintsPart(p)) << i;
    }
    FootPrintsPart extra = PrintAt(Vec3f(100, 0, 0));
    EXPECT_FALSE(Prints.AddFootPrintsPart(extra));
    EXPECT_EQ(Prints.GetNbParts(), 128);
    Prints.Update(1.01f);  // the first (life 1 s) dies
    EXPECT_EQ(Prints.GetNbParts(), 127);
    EXPECT_EQ(Prints.GetPart(0).Pos.x, 0.1f);
    EXPECT_TRUE(Prints.AddFootPrintsPart(extra));
    EXPECT_EQ(Prints.GetNbParts(), 128);
    EXPECT_TRUE(Prints.Minimize());
    EXPECT_EQ(Prints.GetNbParts(), 0);
}

TEST_F(FootPrintsTest, ASecondPrintNearAFreshOneIsDroppedUntilTheFirstFadesBelowThreeQuarters) {
    FootPrintsPart first = PrintAt(Vec3f(0, 0, 0), 1.0f, 4.0f);
    ASSERT_TRUE(Prints.AddFootPrintsPart(first));
    FootPrintsPart near = PrintAt(Vec3f(0.049f, 0, 0));
    FootPrintsPart apart = PrintAt(Vec3f(0.051f, 0, 0));
    EXPECT_FALSE(Prints.AddFootPrintsPart(near));
    EXPECT_TRUE(Prints.AddFootPrintsPart(apart));
    // At 0.9 s alpha is 0.775; at 1.1 s, 0.725.
    Prints.Update(0.9f);
    EXPECT_FALSE(Prints.AddFootPrintsPart(near));
    Prints.Update(0.2f);
    EXPECT_NEAR(Prints.GetPart(0).CurAlpha, 0.725f, 1e-5f);
    EXPECT_TRUE(Prints.AddFootPrintsPart(near));
    EXPECT_EQ(Prints.GetNbParts(), 3);
}

TEST_F(FootPrintsTest, ThePrintFadesLinearlyAndGoesInTheFrameItsAgePassesItsLife) {
    struct Case {
        f32 AlphaMax, Life, At, Alpha;
    } cases[] = {{0.8f, 2.0f, 1.0f, 0.4f}, {0.5f, 4.0f, 2.0f, 0.25f}};
    for (const Case& c : cases) {
        Prints.Minimize();
        FootPrintsPart p = PrintAt(Vec3f(0, 0, 0), c.AlphaMax, c.Life);
        ASSERT_TRUE(Prints.AddFootPrintsPart(p));
        EXPECT_FLOAT_EQ(Prints.GetPart(0).CurAlpha, c.AlphaMax);
        Prints.Update(c.At);
        EXPECT_NEAR(Prints.GetPart(0).CurAlpha, c.Alpha, 1e-5f);
        Prints.Update(c.Life - c.At);  // age = life: still there, alpha 0
        ASSERT_EQ(Prints.GetNbParts(), 1);
        EXPECT_NEAR(Prints.GetPart(0).CurAlpha, 0.0f, 1e-5f);
        Prints.Update(0.001f);
        EXPECT_EQ(Prints.GetNbParts(), 0);
    }
}

TEST_F(FootPrintsTest, TheAxesLieInTheGroundPlaneAndAVerticalHeadingKeepsItsDirection) {
    Vec3f n(0.0f, 1.0f, 1.0f);
    n.CNormalize();
    FootPrintsPart p;
    p.HalfSize = 0.05f;
    p.Calc3DParams(n, Vec3f(3.0f, 7.0f, 4.0f));
    EXPECT_NEAR(p.Forward.GetNorm(), 0.05f, 1e-6f);
    EXPECT_NEAR(p.Side.GetNorm(), 0.05f, 1e-6f);
    EXPECT_NEAR(p.Forward * p.Side, 0.0f, 1e-7f);
    EXPECT_NEAR(p.Forward * n, 0.0f, 1e-7f);
    EXPECT_NEAR(p.Side * n, 0.0f, 1e-7f);
    // The side is across the horizontal heading (0.6, 0, 0.8).
    EXPECT_NEAR(p.Side * Vec3f(0.6f, 0.0f, 0.8f), 0.0f, 1e-6f);
    // A vertical heading on a flat ground: h stays (0, 1, 0), parallel to the normal, so no side.
    FootPrintsPart v;
    v.HalfSize = 0.05f;
    v.Calc3DParams(Vec3f(1, 0, 0), Vec3f(0, 2, 0));
    // h = (0, 2, 0) kept whole: side = h x n = (0, 0, -2) normalised.
    EXPECT_NEAR(v.Side.z, -0.05f, 1e-6f);
    EXPECT_NEAR(v.Forward.y, 0.05f, 1e-6f);
}

TEST_F(FootPrintsTest, TheDrawUsesTheFootprintPictureAndNothingWithoutIt) {
    FootPrintsPart p = PrintAt(Vec3f(1, 0, 3), 0.5f, 4.0f);
    ASSERT_TRUE(Prints.AddFootPrintsPart(p));
    Mat4x4 view;
    view.SetIdentity();
    Prints.DrawWith(&rdr, view);
    EXPECT_EQ(Prints.LastStrips, 0);
    EXPECT_TRUE(rdr.Of("Strip").empty());
    // With the shared HUD's texture 48.
    LoadStandard();
    auto hud = std::make_unique<BaseInGameDatas_G>();
    hud->InterfaceTextures[FOOTPRINTS_TEXTURE] = Material_ZHdl(Page[0]->GetHandle());
    Prints.Hud = hud.get();
    rdr.Calls.clear();
    Prints.DrawWith(&rdr, view);
    const std::vector<DrawCall> strips = rdr.Of("Strip");
    ASSERT_EQ(strips.size(), 1u);
    EXPECT_EQ(strips[0].Material, Page[0]);
    EXPECT_TRUE(Page[0]->RdrFlags & FOOTPRINTS_MATERIAL_FLAG);
    // Corners c - S + F, c + S + F, c - S - F, c + S - F; the heading +z: F = (0, 0, 0.016).
    const Vertex3D& a = strips[0].Verts[0];
    const Vertex3D& d = strips[0].Verts[3];
    EXPECT_NEAR(a.z, 3.016f, 1e-5f);
    EXPECT_NEAR(d.z, 2.984f, 1e-5f);
    EXPECT_NEAR(a.x + d.x, 2.0f, 1e-5f);
    EXPECT_NEAR(std::fabs(a.x - d.x), 0.032f, 1e-5f);
    EXPECT_FLOAT_EQ(a.a, 0.5f);
    EXPECT_EQ(a.u, 0.0f);
    EXPECT_EQ(d.u, 1.0f);
    EXPECT_EQ(d.v, 1.0f);
    Prints.Hud = nullptr;
}
}  // namespace
