// The console renderer's built-in font: glyph records, texture, material, marking and drawing.
#include "Engine/Wii/FontString_Z.h"

#include "Engine/Scene/Material_Z.h"
#include "Engine/Wii/AramManager_Z.h"
#include "Tests/Engine/Wii/GCRendererTestFixture.h"

namespace {

class FontString_ZTest : public GCRenderer_ZTest {
protected:
    // The font's pixels come from the second bank, which the renderer's start-up finds ready.
    void SetUp() override {
        Aram = std::make_unique<AramManager_Z>();
        ASSERT_TRUE(Aram->Init());
        GCRenderer_ZTest::SetUp();
    }
    void TearDown() override {
        GCRenderer_ZTest::TearDown();
        EXPECT_EQ(Aram->GetAllocatedTotal(), 0u);  // the font's pixels were given back
        Aram.reset();
    }
    // Live objects of the class manager.
    static int LiveObjects() {
        int n = 0;
        for (u32 i = 0; i < gData.ClassMgr->GetCapacity(); ++i) n += gData.ClassMgr->GetRecord(i).ObjPtr != nullptr;
        return n;
    }
    Material_Z* FontMaterial() const { return R->Font.Material; }
    Bitmap_Z* FontBitmap() const { return FontMaterial() ? static_cast<Bitmap_Z*>(FontMaterial()->Bitmaps[0]) : nullptr; }
    static bool Ink(u8 code, int x, int y) { return FontString_Z::GlyphRows[code - 32][y] & (0x80 >> x); }

    std::unique_ptr<AramManager_Z> Aram;
};

TEST_F(FontString_ZTest, GlyphRecordsCoverCodes32To254) {
    const FontString_Z::Glyph& a = R->Font.Glyphs[u8('A')];  // i = 33: cell (8, 16)
    EXPECT_NEAR(a.U0, 0.0629f, 0.00005f);
    EXPECT_NEAR(a.U1, 0.1227f, 0.00005f);
    EXPECT_NEAR(a.V0, 0.1254f, 0.00005f);
    EXPECT_NEAR(a.V1, 0.1852f, 0.00005f);
    EXPECT_EQ(a.Width, 8.0f);
    EXPECT_EQ(a.Height, 8.0f);
    for (int code = 0; code < 256; ++code) EXPECT_EQ(R->Font.Glyphs[code].Defined, code >= 32 && code <= 254) << code;
    // The last glyph, code 254 (i = 222): cell (112, 104).
    EXPECT_FLOAT_EQ(R->Font.Glyphs[254].U0, 112.05f / 128.0f);
    EXPECT_FLOAT_EQ(R->Font.Glyphs[254].V1, 111.7f / 128.0f);
}

TEST_F(FontString_ZTest, TextureAndMaterialResources) {
    ASSERT_NE(FontMaterial(), nullptr);
    Bitmap_Z* b = FontBitmap();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(gData.ClassMgr->GetHandleName(FontMaterial()->GetHandle()), Name_Z("ShadowMaterial"));
    EXPECT_EQ(gData.ClassMgr->GetHandleName(b->GetHandle()), Name_Z("ShadowBitmap"));
    EXPECT_EQ(b->Width, 128);
    EXPECT_EQ(b->Height, 128);
    EXPECT_EQ(b->Format, BM_RGBA4443);
    EXPECT_EQ(b->Flags & 0x3C, 0x08);
    EXPECT_EQ(b->Transparency, 1);
    EXPECT_EQ(FontMaterial()->RdrFlags & (MAT_CLAMP_S | MAT_CLAMP_T), MAT_CLAMP_S | MAT_CLAMP_T);
    // The cell of 'A' holds its image in the texture's 4 x 4 tiles of 16-bit texels: ink opaque
    // white (alpha 7, white in the 3-bit-alpha form), the rest transparent black.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            const int px = 8 + x, py = 16 + y;
            const u8* t = b->Data + ((py / 4) * 32 + px / 4) * 32 + ((py % 4) * 4 + px % 4) * 2;
            EXPECT_EQ((t[0] << 8) | t[1], Ink('A', x, y) ? 0x7FFF : 0) << x << "," << y;
        }
}

TEST_F(FontString_ZTest, SecondInitCreatesNothing) {
    const int before = LiveObjects();
    const Material_ZHdl kept = R->Font.Material;
    R->Font.Init();
    EXPECT_EQ(LiveObjects(), before);
    EXPECT_EQ(R->Font.Material, kept);
    // Once the material is gone, Init builds the font again.
    gData.ClassMgr->DeleteHandle(FontBitmap()->GetHandle());
    gData.ClassMgr->DeleteHandle(kept);
    R->Font.Init();
    EXPECT_EQ(LiveObjects(), before);
    ASSERT_NE(FontBitmap(), nullptr);
}

TEST_F(FontString_ZTest, CollectionKeepsTheMaterialThroughTheRenderer) {
    const Material_ZHdl material = R->Font.Material;
    const Bitmap_ZHdl bitmap = FontBitmap()->GetHandle();
    gData.MainRdr = R.get();
    gData.ClassMgr->CheckHandles();
    EXPECT_NE(material.GetPtr(), nullptr);
    EXPECT_NE(bitmap.GetPtr(), nullptr);
    // Without the renderer nothing keeps them.
    gData.MainRdr = nullptr;
    gData.ClassMgr->CheckHandles();
    EXPECT_EQ(material.GetPtr(), nullptr);
    EXPECT_EQ(bitmap.GetPtr(), nullptr);
}

TEST_F(FontString_ZTest, DrawnGlyphShowsItsInk) {
    R->Draw(6, 0.0f);  // the screen set-up of viewport 6
    const u8 codes[] = {u8('A'), u8('g'), 128};
    for (int k = 0; k < 3; ++k) {
        const char text[] = {char(codes[k]), 0};
        R->DrawString(Vec2f(f32(20 * k), 10.0f), text, Color(0.5f, 0.5f, 0.5f, 1.0f), 0.5f, 1.0f);
    }
    R->FlushActiveViewport();
    for (int k = 0; k < 3; ++k)
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                const GXColor c = GXHostPeekColor(u32(20 * k + x), u32(10 + y));
                EXPECT_EQ(c.r > 200 && c.g > 200 && c.b > 200, Ink(codes[k], x, y)) << int(codes[k]) << " " << x << "," << y;
                if (!Ink(codes[k], x, y)) {
                    EXPECT_EQ(c.r + c.g + c.b, 0);
                }
            }
}

}  // namespace
