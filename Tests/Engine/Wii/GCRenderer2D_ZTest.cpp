// The console renderer's 2D primitives and debug text, through the batcher to the embedded buffer.
#include <cstring>

#include "Engine/Core/ReadCursor_Z.h"
#include "Engine/Scene/Camera_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Tests/Engine/Wii/GCRendererTestFixture.h"

namespace {
// The glyph every test font draws: an 8 x 8 cell whose ink is the border and one diagonal.
bool Ink(int x, int y) { return x == 0 || y == 0 || x == 7 || y == 7 || x == y; }

class GCRenderer2D_ZTest : public GCRenderer_ZTest {
protected:
    void SetUp() override {
        GCRenderer_ZTest::SetUp();
        R->Draw(6, 0.0f);  // the screen set-up of viewport 6
        GXHostRecord(false);
    }
    // An 8 x 8 RGBA8 bitmap of the glyph (white ink, transparent elsewhere), nearest sampling.
    Bitmap_Z* GlyphBitmap() {
        const Bitmap_ZHdl h = gData.ClassMgr->NewObject("Bitmap_Z");
        Bitmap_Z* b = h;
        Pixels.push_back(std::make_unique<std::vector<u8>>(256));
        u8* px = Pixels.back()->data();
        for (int ty = 0; ty < 2; ++ty)
            for (int tx = 0; tx < 2; ++tx) {
                u8* tile = px + 64 * (ty * 2 + tx);
                for (int i = 0; i < 16; ++i) {
                    const u8 a = Ink(tx * 4 + i % 4, ty * 4 + i / 4) ? 255 : 0;
                    tile[2 * i] = a, tile[2 * i + 1] = 255;            // A, R
                    tile[32 + 2 * i] = 255, tile[32 + 2 * i + 1] = 255;  // G, B
                }
            }
        b->Data = px;
        b->Width = b->Height = 8;
        b->Format = BM_RGBA8;
        b->Flags = 0;
        return b;
    }
    // The renderer's font: a material on the glyph bitmap; 'A' and 'B' defined over the whole cell,
    // the space 6 pixels wide.
    void MakeFont() {
        FontMat = NewMaterial();
        static_cast<Material_Z*>(FontMat)->Bitmaps[0] = GlyphBitmap()->GetHandle();
        R->Font.Material = FontMat;
        for (u8 c : {u8('A'), u8('B'), u8(200)}) R->Font.Glyphs[c] = {0.0f, 0.0f, 1.0f, 1.0f, 8.0f, 8.0f, 1};
        R->Font.Glyphs[u8(' ')] = {0, 0, 0, 0, 6.0f, 8.0f, 1};
        R->Font.Glyphs[u8('?')] = {0, 0, 0, 0, 3.0f, 8.0f, 0};  // no glyph: advances by its width
    }
    // Pixels of a rectangle that differ from black.
    static int Lit(int x0, int y0, int x1, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const GXColor c = GXHostPeekColor(u32(x), u32(y));
                n += c.r || c.g || c.b;
            }
        return n;
    }
    static int GlyphInk() {
        int n = 0;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) n += Ink(x, y);
        return n;
    }
    static void ExpectNear(GXColor got, GXColor want, const char* where) {
        EXPECT_NEAR(got.r, want.r, 4) << where;
        EXPECT_NEAR(got.g, want.g, 4) << where;
        EXPECT_NEAR(got.b, want.b, 4) << where;
    }
    // The first vertex of the batch's first list.
    Vec3f FirstVertex() {
        ReadCursor_Z r(R->Vtx2D.GetList(0) + 3, 12);
        const f32 x = r.ReadF32(), y = r.ReadF32(), z = r.ReadF32();
        return Vec3f(x, y, z);
    }

    Material_ZHdl FontMat;
};
}  // namespace

TEST_F(GCRenderer2D_ZTest, OpaqueQuadsFillExactlyTheirRectangles) {
    R->DrawQuad(Vec2f(10, 10), Vec2f(50, 30), Color(0.5f, 0.25f, 0.125f, 1.0f), 0.5f);
    R->DrawQuad(Vec2f(60, 10), Vec2f(70, 40), Color(0.0f, 0.5f, 0.25f, 1.0f), 0.5f);
    EXPECT_EQ(Lit(0, 0, 100, 60), 0);  // nothing before the flush
    R->FlushActiveViewport();
    // The 2D context doubles the vertex colour over the white texture.
    ExpectNear(GXHostPeekColor(10, 10), GXColor{254, 126, 62, 255}, "first");
    ExpectNear(GXHostPeekColor(49, 29), GXColor{254, 126, 62, 255}, "first corner");
    ExpectNear(GXHostPeekColor(65, 39), GXColor{0, 254, 126, 255}, "second");
    EXPECT_EQ(Lit(0, 0, 100, 60), 40 * 20 + 10 * 30);
    EXPECT_EQ(Lit(0, 0, 100, 10), 0);
    EXPECT_EQ(Lit(50, 0, 60, 60), 0);
}

TEST_F(GCRenderer2D_ZTest, HalfTransparentQuadBlendsOverWhite) {
    R->DrawQuad(Vec2f(0, 0), Vec2f(40, 40), Color(0.5f, 0.5f, 0.5f, 1.0f), 0.5f);
    R->DrawQuad(Vec2f(10, 10), Vec2f(30, 30), Color(0.0f, 0.0f, 0.0f, 0.5f), 0.4f);
    R->FlushActiveViewport();
    ExpectNear(GXHostPeekColor(5, 5), GXColor{254, 254, 254, 255}, "white");
    // Source alpha 127 / 255 over white.
    const u8 v = u8(254 - 254 * 127 / 255);
    ExpectNear(GXHostPeekColor(20, 20), GXColor{v, v, v, 255}, "blended");
}

TEST_F(GCRenderer2D_ZTest, TexturedQuadTakesTheBitmapColour) {
    const Material_ZHdl mh = NewMaterial();
    static_cast<Material_Z*>(mh)->Bitmaps[0] = FlatBitmap(GXColor{40, 160, 220, 255})->GetHandle();
    R->SetActiveMaterial(mh);
    R->DrawQuad(Vec2f(20, 20), Vec2f(36, 36), Vec2f(0, 0), Vec2f(1, 1), Vec3f(0.5f, 0.5f, 0.5f), 0.5f);
    R->FlushActiveViewport();
    ExpectNear(GXHostPeekColor(28, 28), GXColor{40, 160, 220, 255}, "textured");
    EXPECT_EQ(Lit(0, 0, 60, 60), 16 * 16);
}

TEST_F(GCRenderer2D_ZTest, DebugStringLightsTheInkOfItsGlyphs) {
    MakeFont();
    const Material_ZHdl kept = NewMaterial();
    R->SetActiveMaterial(kept);
    R->DrawString(Vec2f(100, 100), "AB A?B", Color(0.5f, 0.5f, 0.5f, 1.0f), 0.5f, 1.0f);
    EXPECT_EQ(R->CurMaterial, static_cast<Material_Z*>(kept));  // the active material is kept
    ASSERT_EQ(R->Vtx2D.GetNbBatches(), 1);
    EXPECT_EQ(R->Vtx2D.GetBatch(0).Mat, static_cast<Material_Z*>(FontMat));
    R->FlushActiveViewport();
    EXPECT_EQ(Lit(90, 90, 200, 120), 4 * GlyphInk());
    // Pen: A at 100, B at 108, space 6, A at 122, '?' 3, B at 133.
    EXPECT_EQ(Lit(100, 100, 108, 108), GlyphInk());
    EXPECT_EQ(Lit(122, 100, 130, 108), GlyphInk());
    EXPECT_EQ(Lit(133, 100, 141, 108), GlyphInk());
    ExpectNear(GXHostPeekColor(100, 100), GXColor{254, 254, 254, 255}, "ink");
}

TEST_F(GCRenderer2D_ZTest, TildeBreaksTheLineAsALineFeedDoes) {
    MakeFont();
    auto bytes = [&](const char* text) {
        R->DrawString(Vec2f(20, 30), text, Color(1.0f, 1.0f, 1.0f, 1.0f), 0.5f, 2.0f);
        const u8* l = R->Vtx2D.GetList(0);
        std::vector<u8> out(l, l + 3 + LoadBE16(l + 1) * 24);
        R->FlushActiveViewport();
        return out;
    };
    const std::vector<u8> tilde = bytes("A~B"), feed = bytes("A\nB");
    EXPECT_EQ(tilde, feed);
    ReadCursor_Z r(tilde.data() + 3 + 6 * 24, 8);  // B's first corner: the pen went back to x, 10 x scale down
    EXPECT_EQ(r.ReadF32(), 20.0f);
    EXPECT_EQ(r.ReadF32(), 50.0f);
}

TEST_F(GCRenderer2D_ZTest, HighCodesReadTheirOwnRecords) {
    MakeFont();
    const char text[] = {char(200), char(255), 'A', 0};  // 255 has no glyph and width 0
    R->DrawString(Vec2f(0, 0), text, Color(1.0f, 1.0f, 1.0f, 1.0f), 0.5f, 1.0f);
    ASSERT_EQ(R->Vtx2D.GetNbBatches(), 1);
    const u8* l = R->Vtx2D.GetList(0);
    EXPECT_EQ(LoadBE16(l + 1), 10);  // two glyph quads
    ReadCursor_Z r(l + 3 + 6 * 24, 4);
    EXPECT_EQ(r.ReadF32(), 8.0f);
    R->FlushActiveViewport();
}

TEST_F(GCRenderer2D_ZTest, ViewSpaceTextIsDrawnAtTheProjectedPoint) {
    MakeFont();
    gData.ClassMgr->RegisterClass("Node_Z", nullptr, &Node_Z::NewObject);
    gData.ClassMgr->RegisterClass("Camera_Z", nullptr, &Camera_Z::NewObject);
    const Node_ZHdl node = gData.ClassMgr->NewObject("Node_Z");
    const Camera_ZHdl cam = gData.ClassMgr->NewObject("Camera_Z");
    static_cast<Camera_Z*>(cam)->SetNearClip(0.5f);
    static_cast<Camera_Z*>(cam)->SetFarClip(50.0f);
    Viewport_Z& vp = R->Viewports[6];
    vp.HSize = 100.0f;
    vp.VSize = 80.0f;
    R->ActiveViewport = 6;

    struct Case {
        Vec3f at;
        bool camera;
        bool drawn;
    } cases[] = {
        {Vec3f(1, 2, 4), true, true},   {Vec3f(1, 2, 0), true, false},  {Vec3f(1, 2, -1), true, false},
        {Vec3f(1, 2, 51), true, false}, {Vec3f(1, 2, 50), true, true},  {Vec3f(1, 2, 4), false, false},
        {Vec3f(0, 0, 0.2f), true, true},
    };
    for (const Case& c : cases) {
        static_cast<Node_Z*>(node)->SetObject(c.camera ? static_cast<Object_Z*>(cam) : nullptr);
        vp.SetCamera(node);
        R->DrawString(c.at, "A", false);
        EXPECT_EQ(R->Vtx2D.GetNbBatches(), c.drawn ? 1 : 0) << c.at.z;
        if (c.drawn) {
            const Vec3f v = FirstVertex();
            EXPECT_FLOAT_EQ(v.x, 320.0f + c.at.x * 100.0f / c.at.z) << c.at.z;
            EXPECT_FLOAT_EQ(v.y, 240.0f - c.at.y * 80.0f / c.at.z) << c.at.z;
            EXPECT_FLOAT_EQ(v.z, -std::max(c.at.z, 0.51f)) << c.at.z;
        }
        R->FlushActiveViewport();
    }
    // The coloured form draws in its colour.
    static_cast<Node_Z*>(node)->SetObject(static_cast<Object_Z*>(cam));
    R->DrawString(Vec3f(0, 0, 4), "A", Color(0.5f, 0.25f, 0.0f, 1.0f), false);
    ASSERT_EQ(R->Vtx2D.GetNbBatches(), 1);
    const u8* l = R->Vtx2D.GetList(0);
    EXPECT_EQ(l[3 + 12], 127);
    EXPECT_EQ(l[3 + 13], 63);
    R->FlushActiveViewport();
    vp.SetCamera(Node_ZHdl());
}
