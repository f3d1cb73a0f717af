// The overlay layer's primitives on the recording renderer: icons (fills, gradients, mirrors,
// rotation), nine-slice boxes (columns, corners, single-row kinds, fill and top cut, culling),
// placement on a plane and pie parts.
#include <gtest/gtest.h>

#include <cmath>

#include "Engine/Core/Mat4x4.h"
#include "Engine/Render/Viewport_Z.h"
#include "Engine/Scene/Camera_Z.h"
#include "Engine/Scene/Material_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Tests/Game/Interface/OverlayFixture.h"

namespace {
constexpr f32 kPi = 3.14159265f;

void ExpectRgb(const Vec3f& c, f32 r, f32 g, f32 b) {
    EXPECT_NEAR(c.x, r, 1e-5);
    EXPECT_NEAR(c.y, g, 1e-5);
    EXPECT_NEAR(c.z, b, 1e-5);
}
// The default tolerance suits pixel positions. Many texture coordinate checks pass 1e-6f, because
// a thousandth is already a visible share of the range 0 to 1.
void ExpectPt(const Vec2f& p, f32 x, f32 y, f32 tol = 1e-3f) {
    EXPECT_NEAR(p.x, x, tol);
    EXPECT_NEAR(p.y, y, tol);
}

class OverlayDrawTest : public OverlayTest {
protected:
    void SetUp() override {
        OverlayTest::SetUp();
        Ready();
    }
    // Only the viewport and the rectangle are set. Everything else keeps the record's defaults, so
    // each test shows just the fields it depends on.
    ICONDRAW Icon(f32 x1, f32 y1, f32 x2, f32 y2) {
        ICONDRAW i;
        i.Vp = rdr.GetViewport(6);
        i.X1 = x1, i.Y1 = y1, i.X2 = x2, i.Y2 = y2;
        return i;
    }
    BOXDRAW Box(s32 kind, f32 x1, f32 y1, f32 x2, f32 y2) {
        BOXDRAW b;
        b.Vp = rdr.GetViewport(6);
        b.Kind = kind;
        b.X1 = x1, b.Y1 = y1, b.X2 = x2, b.Y2 = y2;
        return b;
    }
    // A material for each interface texture row the test names.
    Material_Z* Texture(s32 row) {
        // The material is created on the first request only, so a repeated call for a row returns
        // the same pointer and can be compared with what was drawn.
        if (!Layer->InterfaceTextures[row].IsValid())
            Layer->InterfaceTextures[row] = gData.ClassMgr->NewResource(Name_Z("Material_Z"), Name_Z(STC_TextureNames[row]));
        return Layer->InterfaceTextures[row];
    }
    // The box cells drawn, as left, top, right, bottom.
    std::vector<DrawCall> Cells() { return rdr.Of("Quad2D"); }
};
}  // namespace

TEST_F(OverlayDrawTest, AnIconWithAHorizontalGradientFilledHalfShowsItsLeftHalf) {
    ICONDRAW i = Icon(100, 50, 200, 150);
    i.Gradient = 1;
    i.GradientA = Color(0.5f, 0.0f, 0.0f, 1.0f);
    i.GradientB = Color(0.0f, 0.0f, 0.5f, 1.0f);
    i.IconColor.a = 0.75f;
    // Half of the 100 pixel width puts the right edge at 150. Texture and gradient are cut at the
    // same place: u ends at 0.5 and the colour is halfway from A to B, (0.25, 0, 0.25).
    i.FillX = 0.5f;
    i.Depth = 0.07f;
    Layer->DrawIconInVp(i);
    const auto q = rdr.Of("Quad4");
    ASSERT_EQ(q.size(), 1u);
    ExpectPt(q[0].Pos[0], 100, 50);
    ExpectPt(q[0].Pos[1], 150, 50);
    ExpectPt(q[0].Pos[2], 100, 150);
    ExpectPt(q[0].Pos[3], 150, 150);
    ExpectRgb(q[0].Rgb[0], 0.5f, 0.0f, 0.0f);
    ExpectRgb(q[0].Rgb[1], 0.25f, 0.0f, 0.25f);
    ExpectRgb(q[0].Rgb[2], 0.5f, 0.0f, 0.0f);
    ExpectRgb(q[0].Rgb[3], 0.25f, 0.0f, 0.25f);
    ExpectPt(q[0].Uvs[1], 0.5f, 0.0f);
    ExpectPt(q[0].Uvs[3], 0.5f, 1.0f);
    // The opacity comes from the icon colour, although both gradient colours have an alpha of 1.
    EXPECT_EQ(q[0].Alpha, 0.75f);
    EXPECT_FLOAT_EQ(q[0].Z, 0.07f);
}

TEST_F(OverlayDrawTest, IconFillsGradientsAndMirrorsCombine) {
    // Corners run top-left, top-right, bottom-left, bottom-right. A fill outside 0 to 1, such as
    // 1.1 or -0.1, shows the whole icon. Mirroring swaps the coordinates left after the cut: a
    // fill of 0.5 leaves u from 0 to 0.5, drawn as 0.5 to 0.
    struct Case {
        const char* What;
        u8 Vertical, MirrorU, MirrorV;
        f32 FillX, FillY;
        Vec2f Uv[4];
        f32 Right, Bottom;
    } cases[] = {
        {"whole", 0, 0, 0, 1.1f, 1.1f, {{0, 0}, {1, 0}, {0, 1}, {1, 1}}, 200, 150},
        {"fill 1 shows all", 0, 0, 0, 1.0f, -0.1f, {{0, 0}, {1, 0}, {0, 1}, {1, 1}}, 200, 150},
        {"mirror u after the fill", 0, 1, 0, 0.5f, 1.1f, {{0.5f, 0}, {0, 0}, {0.5f, 1}, {0, 1}}, 150, 150},
        {"mirror v after a fill y", 1, 0, 1, 1.1f, 0.25f, {{0, 0.25f}, {1, 0.25f}, {0, 0}, {1, 0}}, 200, 75},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        // The renderer keeps adding to its record, so it is emptied before each case for the count
        // of one quad to hold.
        rdr.Calls.clear();
        ICONDRAW i = Icon(100, 50, 200, 150);
        i.Gradient = 1, i.VerticalGradient = c.Vertical;
        i.GradientA = Color(0.4f, 0.0f, 0.0f, 1.0f), i.GradientB = Color(0.0f, 0.4f, 0.0f, 1.0f);
        i.MirrorU = c.MirrorU, i.MirrorV = c.MirrorV, i.FillX = c.FillX, i.FillY = c.FillY;
        Layer->DrawIconInVp(i);
        const auto q = rdr.Of("Quad4");
        ASSERT_EQ(q.size(), 1u);
        for (int k = 0; k < 4; ++k) ExpectPt(q[0].Uvs[k], c.Uv[k].x, c.Uv[k].y, 1e-6f);
        EXPECT_EQ(q[0].Pos[3].x, c.Right);
        EXPECT_EQ(q[0].Pos[3].y, c.Bottom);
        if (c.Vertical) {
            // Top corners A, bottom corners interpolated at fill y between A and B.
            ExpectRgb(q[0].Rgb[0], 0.4f, 0, 0);
            // The cut lies a quarter of the way down, so red is 0.4 * 0.75 = 0.3 and green is 0.4
            // * 0.25 = 0.1.
            ExpectRgb(q[0].Rgb[2], 0.3f, 0.1f, 0);
        } else {
            ExpectRgb(q[0].Rgb[0], 0.4f, 0, 0);
        }
    }
    // The texture rectangle: offsets plus scaled corners.
    rdr.Calls.clear();
    ICONDRAW i = Icon(0, 0, 10, 10);
    i.UOffset = 0.25f, i.VOffset = 0.5f, i.UScale = 0.5f, i.VScale = 0.25f;
    i.UvTopLeft = Vec2f(0.1f, 0.2f), i.UvBottomRight = Vec2f(0.5f, 1.0f);
    Layer->DrawIconInVp(i);
    const auto q = rdr.Of("Quad4");
    // The top-left corner takes the offset alone: 0.25 + 0.1 = 0.35 and 0.5 + 0.2 = 0.7. The scale
    // acts on the bottom-right one: 0.25 + 0.5 * 0.5 = 0.5 and 0.5 + 0.25 * 1 = 0.75.
    ExpectPt(q[0].Uvs[0], 0.35f, 0.7f, 1e-6f);
    ExpectPt(q[0].Uvs[3], 0.5f, 0.75f, 1e-6f);
    // Without a gradient every corner has the icon colour, whose default is a middle grey.
    ExpectRgb(q[0].Rgb[3], 0.5f, 0.5f, 0.5f);
}

TEST_F(OverlayDrawTest, ARotatedIconIgnoresGradientFillAndMirror) {
    ICONDRAW i = Icon(100, 100, 200, 150);
    i.Angle = kPi / 2;
    // The gradient, fill and mirror are set on purpose so that the checks can show them being
    // ignored: all corners get the icon colour, and the texture runs whole from (0, 0) to (1, 1).
    i.Gradient = 1, i.GradientA = Color(0.5f, 0.0f, 0.0f, 1.0f), i.GradientB = Color(0.0f, 0.5f, 0.0f, 1.0f);
    i.FillX = 0.5f, i.MirrorU = 1;
    i.IconColor = Color(0.1f, 0.2f, 0.3f, 0.5f);
    Layer->DrawIconInVp(i);
    auto q = rdr.Of("Quad4");
    ASSERT_EQ(q.size(), 1u);
    // A quarter turn clockwise on the screen about the centre (150, 125).
    ExpectPt(q[0].Pos[0], 175, 75);
    ExpectPt(q[0].Pos[1], 175, 175);
    ExpectPt(q[0].Pos[2], 125, 75);
    ExpectPt(q[0].Pos[3], 125, 175);
    for (int k = 0; k < 4; ++k) ExpectRgb(q[0].Rgb[k], 0.1f, 0.2f, 0.3f);
    ExpectPt(q[0].Uvs[0], 0, 0, 1e-6f);
    ExpectPt(q[0].Uvs[3], 1, 1, 1e-6f);
    EXPECT_EQ(q[0].Alpha, 0.5f);
    // Rotate texture: the rectangle stays upright and the texture coordinates turn.
    rdr.Calls.clear();
    i.RotateTexture = 1;
    Layer->DrawIconInVp(i);
    q = rdr.Of("Quad4");
    ExpectPt(q[0].Pos[0], 100, 100);
    ExpectPt(q[0].Pos[3], 200, 150);
    // The same turn is applied about the texture's centre: (-0.5, -0.5) becomes (0.5, -0.5), so
    // the top-left corner reads (1, 0).
    ExpectPt(q[0].Uvs[0], 1, 0);
    ExpectPt(q[0].Uvs[1], 1, 1);
    ExpectPt(q[0].Uvs[2], 0, 0);
    ExpectPt(q[0].Uvs[3], 0, 1);
}

TEST_F(OverlayDrawTest, IconMaterialsAndNullMaterials) {
    Material_Z* m = Texture(30);
    ICONDRAW i = Icon(0, 0, 10, 10);
    i.Material = Layer->InterfaceTextures[30];
    Layer->DrawIconInVp(i);
    EXPECT_EQ(rdr.Of("Quad4")[0].Material, m);
    rdr.Calls.clear();
    // A null handle does not suppress the icon. A quad is still recorded, with another material.
    i.Material = Material_ZHdl();
    Layer->DrawIconInVp(i);
    EXPECT_NE(rdr.Of("Quad4")[0].Material, m);  // the blank material
}

TEST_F(OverlayDrawTest, TheBoxColumnFollowsItsFlagsWithFallbacks) {
    // A kind with every column filled, and one with columns 4 and 5 empty.
    const BoxKind saved = ArrayBox[20];
    ArrayBox[20] = BoxKind{{10, 11, 12, 13, 14, 15}, 0, 1.0f, 1.0f, 1.0f, 15, 15, 0, 0};
    struct Case {
        s32 Kind;
        bool F1, F2, F3;
        s32 Column;
    } cases[] = {
        {20, false, false, false, 0}, {20, true, false, false, 1}, {20, false, true, false, 2},
        {20, true, true, false, 3},   {20, false, false, true, 4}, {20, true, false, true, 5},
        {20, true, true, true, 3},    {2, false, true, false, 0},  {2, true, true, false, 1},
        {2, false, false, true, 0},   {2, true, false, true, 1},   {1, true, false, false, 0},
        {1, true, true, true, 0},     {40, true, false, false, 0}, {-3, true, false, false, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BaseInGameDatas_G::BoxTextureColumn(c.Kind, c.F1, c.F2, c.F3), c.Column)
            << c.Kind << " " << c.F1 << c.F2 << c.F3;
    // The chosen column's texture is the one drawn.
    Material_Z* t13 = Texture(13);
    BOXDRAW b = Box(20, 0, 0, 200, 100);
    // Flags 1 and 2 together select column 3, which holds row 13 in the temporary entry.
    b.Flag1 = b.Flag2 = 1;
    Layer->DrawOneBox(b);
    EXPECT_EQ(rdr.Of("Material").back().Material, t13);
    ArrayBox[20] = saved;
}

TEST_F(OverlayDrawTest, CornersFollowTheDrawRatioAndAreCappedAtHalfTheBox) {
    // A corner is 32 pixels at a width of 640 and 64 at 1280. Half the box is the limit: a height
    // of 100 cuts 64 to 50, and a width of 40 cuts 32 to 20. The corner scale multiplies the size,
    // so 0.5 gives 16.
    struct Case {
        s32 ScreenW;
        f32 W, H, Scale;
        f32 CornerW, CornerH;
    } cases[] = {{640, 200, 100, 1, 32, 32}, {1280, 200, 100, 1, 64, 50}, {640, 40, 100, 1, 20, 32},
                 {640, 200, 100, 0.5f, 16, 16}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ScreenW);
        rdr.SetSize(c.ScreenW, c.ScreenW * 3 / 4);
        Layer->ActivateDatas(6);
        rdr.Calls.clear();
        BOXDRAW b = Box(4, 10, 20, 10 + c.W, 20 + c.H);
        b.CornerScale = c.Scale;
        b.BoxColor = Color(0.5f, 0.25f, 0.5f, 0.5f);
        Layer->DrawOneBox(b);
        const auto cells = Cells();
        ASSERT_FALSE(cells.empty());
        // The first cell is the top-left corner.
        ExpectPt(cells[0].P0, 10, 20);
        ExpectPt(cells[0].P1, 10 + c.CornerW, 20 + c.CornerH);
        ExpectPt(cells[0].Uv0, 0, 0, 1e-6f);
        // A corner uses the texture up to 0.499, and the middle cells stretch the thin strip from
        // 0.499 to 0.501.
        ExpectPt(cells[0].Uv1, 0.499f, 0.499f, 1e-6f);
        EXPECT_EQ(cells[0].Top.g, 0.25f);
        EXPECT_EQ(cells[0].Bottom.a, 0.5f);
        EXPECT_FLOAT_EQ(cells[0].Z, 0.05f);
        // Nine cells, or six when the middle column is empty.
        // Three columns and rows, less the empty middles of a box narrower than its corners.
        const size_t cols = 2 * c.CornerW < c.W ? 3 : 2, rows = 2 * c.CornerH < c.H ? 3 : 2;
        EXPECT_EQ(cells.size(), cols * rows);
        ExpectPt(cells.back().P1, 10 + c.W, 20 + c.H);
        ExpectPt(cells.back().Uv1, 1, 1, 1e-6f);
    }
    rdr.SetSize(640, 480);
    // The dark kind's corners are a fifth.
    rdr.Calls.clear();
    BOXDRAW b = Box(1, 0, 0, 200, 100);
    Layer->DrawOneBox(b);
    ExpectPt(Cells()[0].P1, 6.4f, 6.4f);
}

TEST_F(OverlayDrawTest, SingleRowKindsDrawThreeFullHeightParts) {
    for (s32 kind : {0, 31}) {
        SCOPED_TRACE(kind);
        rdr.Calls.clear();
        BOXDRAW b = Box(kind, 0, 0, 200, 40);
        Layer->DrawOneBox(b);
        const auto cells = Cells();
        ASSERT_EQ(cells.size(), 3u);
        // These kinds are not split by height, so each part spans the full 40 pixels and the full
        // v range. Only x is divided, with 32 pixel ends and a middle part from 32 to 200 - 32 =
        // 168.
        for (const DrawCall& c : cells) {
            EXPECT_EQ(c.P0.y, 0.0f);
            EXPECT_EQ(c.P1.y, 40.0f);
            EXPECT_EQ(c.Uv0.y, 0.0f);
            EXPECT_EQ(c.Uv1.y, 1.0f);
        }
        EXPECT_FLOAT_EQ(cells[1].P0.x, 32.0f);
        EXPECT_FLOAT_EQ(cells[1].P1.x, 168.0f);
    }
    // DrawBox draws nothing of kind 0; DrawOneBox draws "NONE" with the white texture.
    Material_Z* white = Texture(1);
    rdr.Calls.clear();
    BOXDRAW b = Box(0, 0, 0, 200, 40);
    Layer->DrawBox(b);
    EXPECT_TRUE(rdr.Calls.empty());
    Layer->DrawOneBox(b);
    EXPECT_EQ(rdr.Of("Material").back().Material, white);
}

TEST_F(OverlayDrawTest, FillAndTopCutShowPartsOfCellsWithInterpolatedUv) {
    BOXDRAW b = Box(4, 0, 0, 256, 128);
    b.Fill = 0.25f;  // up to x 64: the left corner column and half of the middle one's first 32 pixels
    Layer->DrawOneBox(b);
    auto cells = Cells();
    // Two columns of three rows remain. Cell 3 belongs to the middle column, which would reach
    // from 32 to 224 but is cut at 64.
    ASSERT_EQ(cells.size(), 6u);
    for (const DrawCall& c : cells) EXPECT_LE(c.P1.x, 64.0f);
    EXPECT_FLOAT_EQ(cells[3].P0.x, 32.0f);
    EXPECT_FLOAT_EQ(cells[3].P1.x, 64.0f);
    // u across the middle column runs 0.499 to 0.501 over 192 pixels: cut at 32 of them.
    EXPECT_NEAR(cells[3].Uv1.x, 0.499f + 0.002f * 32.0f / 192.0f, 1e-6);
    rdr.Calls.clear();
    b.Fill = 1.0f;
    // The cut removes the top row, which ends at y 32. The middle row runs from 32 to 96 and loses
    // its first half, so its v starts halfway along the strip, at 0.5. Three columns of two rows
    // are left.
    b.TopCut = 0.5f;  // from y 64: only the lower half
    Layer->DrawOneBox(b);
    cells = Cells();
    ASSERT_EQ(cells.size(), 6u);
    for (const DrawCall& c : cells) EXPECT_GE(c.P0.y, 64.0f);
    EXPECT_FLOAT_EQ(cells[0].P0.y, 64.0f);
    EXPECT_NEAR(cells[0].Uv0.y, 0.499f + 0.002f * 32.0f / 64.0f, 1e-6);
    rdr.Calls.clear();
    // A fill of zero has to draw no cells at all, not cells of zero width.
    b.TopCut = 0.0f, b.Fill = 0.0f;
    Layer->DrawOneBox(b);
    EXPECT_TRUE(Cells().empty());
}

TEST_F(OverlayDrawTest, CellsOutsideTheViewportAreSkipped) {
    rdr.GetViewport(6)->SetPosAndSize(0, 0, 300, 200);
    Layer->ActivateDatas(6);
    BOXDRAW b = Box(4, 250, 150, 450, 350);  // only its top-left cells reach into the viewport
    Layer->DrawOneBox(b);
    auto cells = Cells();
    // With 32 pixel corners the columns start at 250, 282 and 418 and the rows at 150, 182 and
    // 318. Two of each start inside 300 by 200, which makes four cells. Only the starting corners
    // are checked, so a cell may reach past the edge.
    ASSERT_EQ(cells.size(), 4u);
    for (const DrawCall& c : cells) {
        EXPECT_LE(c.P0.x, 300.0f);
        EXPECT_LE(c.P0.y, 200.0f);
    }
    rdr.Calls.clear();
    BOXDRAW left = Box(4, -300, -300, -100, -100);
    Layer->DrawOneBox(left);
    EXPECT_TRUE(Cells().empty());
}

TEST_F(OverlayDrawTest, BoxKindsOutsideTheTableDrawNothingAndHaveNoMargins) {
    // Valid kinds run from 0 to 33, so 34 is the first one past the end.
    for (s32 kind : {-1, 34, 1000}) {
        BOXDRAW b = Box(kind, 0, 0, 100, 100);
        Layer->DrawBox(b);
        Layer->DrawOneBox(b);
        // The margins start at 1 so that the zero sum proves the method wrote them instead of
        // leaving them alone.
        f32 l = 1, r = 1, t = 1, bo = 1;
        Layer->GetBoxMargeText(b, l, r, t, bo);
        EXPECT_EQ(l + r + t + bo, 0.0f) << kind;
    }
    EXPECT_TRUE(rdr.Calls.empty());
    struct Case {
        s32 Kind;
        s32 ScreenW;
        f32 L, R, T, B;
    } cases[] = {{2, 640, 15, 15, 0, 0}, {4, 640, 15, 15, 3, 0}, {12, 640, 0, 0, 0, 0}, {18, 1280, 30, 30, 30, 30}};
    for (const Case& c : cases) {
        rdr.SetSize(c.ScreenW, 480);
        BOXDRAW b = Box(c.Kind, 0, 0, 100, 100);
        // These start uninitialised, so GetBoxMargeText has to write all four for every kind in
        // the table.
        f32 l, r, t, bo;
        Layer->GetBoxMargeText(b, l, r, t, bo);
        EXPECT_EQ(l, c.L) << c.Kind;
        EXPECT_EQ(r, c.R) << c.Kind;
        EXPECT_EQ(t, c.T) << c.Kind;
        EXPECT_EQ(bo, c.B) << c.Kind;
    }
    // Spot checks near the ends and in the middle of the tables. Inserting or reordering a row
    // shifts the kinds that callers pass as plain numbers, and these lines then fail.
    EXPECT_EQ(BoxNames[31], Name_Z("ACCOLADE"));
    EXPECT_STREQ(BoxNameTexts[33], "OPAQUEPUSHED");
    EXPECT_EQ(ArrayBox[15].Textures[0], 63);
    EXPECT_EQ(ArrayBox[1].Textures[1], -1);
}

TEST_F(OverlayDrawTest, RecordsOnAPlaneGoThroughTheFirstViewportsView) {
    // A plane's axes span the full 640 by 480 layout. This icon covers half of each, so its
    // bottom-right corner is the origin plus half of both axes: (1 + 2, 2 - 1, 3).
    ICONDRAW i = Icon(0, 0, 320, 240);
    i.OnPlane = 1;
    i.Origin = Vec3f(1, 2, 3), i.XAxis = Vec3f(4, 0, 0), i.YAxis = Vec3f(0, -2, 0);
    // The box covers the whole layout, so its last corner is the origin plus both full axes, (5,
    // 0, 3).
    BOXDRAW b = Box(13, 0, 0, 640, 480);
    b.OnPlane = 1;
    b.Origin = i.Origin, b.XAxis = i.XAxis, b.YAxis = i.YAxis;
    // Without the first viewport's camera nothing is drawn.
    Layer->DrawIconInVp(i);
    Layer->DrawOneBox(b);
    EXPECT_TRUE(rdr.Of("Face").empty());
    EXPECT_TRUE(rdr.Of("Strip3D").empty());
    gData.ClassMgr->RegisterClass("Camera_Z", "Object_Z", Camera_Z::NewObject);
    Node_Z* n = static_cast<Node_Z*>(NewNode("CAM").GetPtr());
    auto* cam = static_cast<Camera_Z*>(gData.ClassMgr->NewObject(Name_Z("Camera_Z"), Name_Z("C")).GetPtr());
    n->SetObject(cam);
    n->SetTranslation(Vec3f(0, 0, -10));
    // The node's own matrix has to be brought up to date first, because the camera's inverse
    // matrix is then computed from that node.
    n->Changed();
    n->Update();
    cam->UpdateInverseWorldMatrix(n);
    rdr.GetViewport(0)->SetCamera(Node_ZHdl(n->GetHandle()));
    const Mat4x4& view = *rdr.GetViewport(0)->GetMatrixInv();
    Layer->DrawIconInVp(i);
    const auto faces = rdr.Of("Face");
    ASSERT_EQ(faces.size(), 2u);
    // Top-left, bottom-right, bottom-left, then top-left, top-right, bottom-right.
    const Vec3f tl = view * Vec3f(1, 2, 3), br = view * Vec3f(1 + 2, 2 - 1, 3);
    EXPECT_NEAR(faces[0].Verts[0].x, tl.x, 1e-4);
    EXPECT_NEAR(faces[0].Verts[0].z, tl.z, 1e-4);
    EXPECT_NEAR(faces[0].Verts[1].x, br.x, 1e-4);
    EXPECT_NEAR(faces[0].Verts[1].y, br.y, 1e-4);
    EXPECT_EQ(faces[0].Verts[1].u, 1.0f);
    EXPECT_EQ(faces[1].Verts[1].u, 1.0f);
    EXPECT_EQ(faces[1].Verts[1].v, 0.0f);
    // Guards the test itself: with an identity view the comparisons above would pass even if the
    // view were never applied.
    EXPECT_NE(tl.z, 3.0f);  // the view moved it
    Layer->DrawOneBox(b);
    const auto strips = rdr.Of("Strip3D");
    // One strip of four vertices for each of the nine cells. The last vertex of the last strip is
    // the box's bottom-right corner, and nothing may go through the flat 2D path.
    ASSERT_EQ(strips.size(), 9u);
    ASSERT_EQ(strips[0].Verts.size(), 4u);
    EXPECT_NEAR(strips[0].Verts[0].x, tl.x, 1e-4);
    EXPECT_NEAR(strips.back().Verts[3].x, (view * Vec3f(5, 0, 3)).x, 1e-4);
    EXPECT_NEAR(strips.back().Verts[3].y, (view * Vec3f(5, 0, 3)).y, 1e-4);
    EXPECT_TRUE(Cells().empty());
    // Puts back a null camera so that the viewport no longer refers to the node made in this test.
    rdr.GetViewport(0)->SetCamera(Node_ZHdl());
}

TEST_F(OverlayDrawTest, APiePartTurnsClockwiseFromTheRightWithColoursAToB) {
    Material_Z* m = Texture(88);
    CAKEPARTDRAW p;
    p.Vp = rdr.GetViewport(6);
    p.CentreX = 100, p.CentreY = 100, p.InnerRadius = 10, p.OuterRadius = 20, p.YScale = 1;
    // Eight segments over half a turn are pi / 8 each. Four of them reach a quarter turn, so the
    // fourth quad ends straight below the centre, at (100, 120).
    p.NbSegments = 8, p.StartAngle = 0, p.EndAngle = kPi;
    p.ColorA = Color(0.5f, 0.0f, 0.0f, 0.8f), p.ColorB = Color(0.0f, 0.0f, 0.5f, 0.2f);
    p.Material = Layer->InterfaceTextures[88];
    Layer->DrawCakePart(p);
    EXPECT_TRUE(m->RdrFlags & 0x20000);
    auto q = rdr.Of("Quad4");
    ASSERT_EQ(q.size(), 8u);
    // The first quad starts on the right of the centre; the arc passes below (y down) to the left.
    ExpectPt(q[0].Pos[0], 110, 100);
    ExpectPt(q[0].Pos[1], 120, 100);
    EXPECT_GT(q[3].Pos[3].y, 100.0f);
    ExpectPt(q[3].Pos[3], 100, 120);
    ExpectPt(q[7].Pos[3], 80, 100);
    ExpectRgb(q[0].Rgb[0], 0.5f, 0, 0);
    ExpectRgb(q[7].Rgb[3], 0, 0, 0.5f);
    // The colour follows the position along the arc. The fourth of eight quads ends halfway, so it
    // has half of A and half of B.
    ExpectRgb(q[3].Rgb[3], 0.25f, 0, 0.25f);
    EXPECT_EQ(q[0].Alpha, 0.8f);
    EXPECT_FLOAT_EQ(q[0].Z, 0.0505f);
    EXPECT_EQ(q[0].Material, m);
    ExpectPt(q[0].Uvs[0], 0, 0, 1e-6f);
    // u goes across the band from inner to outer radius and v goes along the arc, so one of eight
    // segments covers 1 / 8 = 0.125.
    ExpectPt(q[0].Uvs[3], 1, 0.125f, 1e-6f);
    // A repeated texture spans each segment.
    rdr.Calls.clear();
    p.RepeatTexture = 1;
    Layer->DrawCakePart(p);
    q = rdr.Of("Quad4");
    ExpectPt(q[5].Uvs[0], 0, 0, 1e-6f);
    ExpectPt(q[5].Uvs[3], 1, 1, 1e-6f);
    // Polar mapping: the texture coordinates follow the angle around the uv centre.
    rdr.Calls.clear();
    p.RepeatTexture = 0, p.PolarMapping = 1;
    p.UvCentreU = 0.5f, p.UvCentreV = 0.5f, p.UvInnerRadius = 0.25f, p.UvOuterRadius = 0.5f;
    Layer->DrawCakePart(p);
    q = rdr.Of("Quad4");
    // The radii are in texture units here: at angle 0 the inner point is 0.5 + 0.25 = 0.75 and the
    // outer one 0.5 + 0.5 = 1. At a quarter turn the outer radius is added to v instead.
    ExpectPt(q[0].Uvs[0], 0.75f, 0.5f);
    ExpectPt(q[0].Uvs[1], 1.0f, 0.5f);
    ExpectPt(q[3].Uvs[3], 0.5f, 1.0f);
    // Fewer than one segment draws nothing.
    for (s32 n : {0, -2}) {
        rdr.Calls.clear();
        p.NbSegments = n;
        Layer->DrawCakePart(p);
        EXPECT_TRUE(rdr.Calls.empty()) << n;
    }
}

TEST_F(OverlayDrawTest, AParallelBandKeepsItsThickness) {
    CAKEPARTDRAW p;
    p.Vp = rdr.GetViewport(6);
    p.CentreX = 0, p.CentreY = 0, p.InnerRadius = 30, p.OuterRadius = 40, p.YScale = 0.5f;
    p.NbSegments = 4, p.StartAngle = 0, p.EndAngle = kPi / 2, p.ParallelBand = 1;
    Layer->DrawCakePart(p);
    const auto q = rdr.Of("Quad4");
    ASSERT_EQ(q.size(), 4u);
    // Every inner vertex is its outer vertex moved by the same offset along the middle direction.
    const f32 m = kPi / 4;
    // The offset is the thickness of 10 along the middle angle, with y scaled by 0.5: about (7.07,
    // 3.54). Using it for every vertex keeps the band even, so the inner edge is a shifted copy of
    // the outer arc and not an arc of radius 30.
    const Vec2f off(std::cos(m) * 10, std::sin(m) * 10 * 0.5f);
    for (const DrawCall& c : q) {
        ExpectPt(c.Pos[1] - c.Pos[0], off.x, off.y);
        ExpectPt(c.Pos[3] - c.Pos[2], off.x, off.y);
    }
    // The outer arc ends at a quarter turn, where y is 40 * 0.5 = 20.
    ExpectPt(q[3].Pos[3], 0, 20);  // the outer arc keeps the y scale
}
