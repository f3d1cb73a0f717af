// Bitmap-font text drawn through the console renderer into the graphics stand-in: the glyph
// rectangles light up with the text's colour, and a clip band keeps only its part of them.
#include <vector>

#include "Engine/Core/ReadCursor_Z.h"
#include "Engine/Render/Fonts_Z.h"
#include "Tests/Engine/Wii/GCRendererTestFixture.h"
#include "Tests/Support/ResourceRecord.h"

namespace {

class GCRendererFonts_ZTest : public GCRenderer_ZTest {
protected:
    void SetUp() override {
        GCRenderer_ZTest::SetUp();
        gData.ClassMgr->RegisterClass("Fonts_Z", nullptr, &Fonts_Z::NewObject);
        R->Draw(6, 0.0f);  // the screen set-up of viewport 6
        GXHostRecord(false);
        gData.MainRdr = R.get();
        // One white 4 x 4 page; "A" and "B" both cover it, their tops 4 pixels above the pen line.
        const Material_ZHdl page = gData.ClassMgr->NewResource(Name_Z("Material_Z"), Name_Z("PAGE"));
        static_cast<Material_Z*>(page)->Bitmaps[0] = FlatBitmap(GXColor{255, 255, 255, 255})->GetHandle();
        FontBlock block;
        block.Glyphs = {{0x41, 0, -4, 0, 0, 4, 4}, {0x42, 0, -4, 0, 0, 4, 4}};
        block.Pages = {RscId("PAGE")};
        ByteWriter w;
        block.Write(w);
        Font = gData.ClassMgr->NewObject(Name_Z("Fonts_Z"));
        ReadCursor_Z c(w.Vector().data(), w.Vector().size());
        static_cast<Fonts_Z*>(Font)->Load(c);
        ASSERT_FALSE(c.Failed());
        static_cast<Fonts_Z*>(Font)->EndLoad();
        ASSERT_EQ(static_cast<Material_Z*>(static_cast<Fonts_Z*>(Font)->GetPage(0)), static_cast<Material_Z*>(page));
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
    // Draws "AB" at pen (20, 40), scale 4: the glyphs cover (20, 24)-(36, 40) and (36, 24)-(52, 40).
    void DrawAB(f32 clipTop, f32 clipBottom) {
        FontParam_Z p;
        p.Text = "AB";
        p.X = 20;
        p.Y = 40;
        p.Scale = 4;
        p.Depth = 0.5f;
        p.TopColor = p.BottomColor = Color(0.5f, 0.25f, 0.125f, 1.0f);
        p.ClipTop = clipTop;
        p.ClipBottom = clipBottom;
        static_cast<Fonts_Z*>(Font)->DrawString(p);
        R->FlushActiveViewport();
    }
    static void ExpectNear(GXColor got, GXColor want, const char* where) {
        EXPECT_NEAR(got.r, want.r, 4) << where;
        EXPECT_NEAR(got.g, want.g, 4) << where;
        EXPECT_NEAR(got.b, want.b, 4) << where;
    }

    Fonts_ZHdl Font;
};

TEST_F(GCRendererFonts_ZTest, TwoGlyphsLightTheirRectangles) {
    DrawAB(-1, -1);
    // The 2D context doubles the vertex colour over the white page.
    ExpectNear(GXHostPeekColor(21, 25), GXColor{254, 126, 62, 255}, "A");
    ExpectNear(GXHostPeekColor(50, 38), GXColor{254, 126, 62, 255}, "B");
    EXPECT_GE(Lit(21, 25, 51, 39), 30 * 14);  // the inside, one pixel in from every edge
    EXPECT_LE(Lit(0, 0, 100, 100), 34 * 18);  // nothing beyond one pixel out
    EXPECT_EQ(Lit(0, 0, 100, 23), 0);
    EXPECT_EQ(Lit(53, 0, 100, 100), 0);
}

TEST_F(GCRendererFonts_ZTest, AClipBandThroughTheMiddleKeepsTheLowerHalf) {
    DrawAB(32, 100);
    EXPECT_EQ(Lit(0, 0, 100, 31), 0);
    EXPECT_GE(Lit(21, 33, 51, 39), 30 * 6);
    ExpectNear(GXHostPeekColor(30, 36), GXColor{254, 126, 62, 255}, "lower half");
}

}  // namespace
