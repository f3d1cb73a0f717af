// The console renderer's textures through the texture manager, drawn into the embedded buffer.
#include <cstdlib>

#include "Tests/Engine/Wii/GCRendererTestFixture.h"

TEST_F(GCRenderer_ZTest, AColourIndexedBitmapWithAnRgbaPaletteDrawsItsColours) {
    const Bitmap_ZHdl h = gData.ClassMgr->NewObject("Bitmap_Z");
    Bitmap_Z* b = h;
    // One 8 x 4 tile of index 1; palette slot 1 holds red, green, blue, alpha bytes (format 3) of
    // a colour the texture unit's RGB5A3 entries hold exactly.
    std::vector<u8> pixels(32, 1), palette(256 * 4, 0);
    const u8 rgba[4] = {255, 132, 66, 255};
    for (int k = 0; k < 4; ++k) palette[size_t(4 + k)] = rgba[k];
    palette[0] = 10, palette[1] = 200;  // slot 0, unused, so that a raw read of slots would show
    b->Data = pixels.data();
    b->Palette = palette.data();
    b->Width = 8, b->Height = 4;
    b->Format = BM_C8;
    b->PalFormat = 3;
    R->SetActiveMaterial(nullptr);
    R->SetActiveTexture(b, 0);
    R->SetRenderContext(RC_2D_OPAQUE);
    // Twice the vertex colour 127 x the texel: the texel within a unit.
    R->ImmediatQuad(Vec2f(0, 0), Vec2f(1, 1), Vec2f(0, 0), Vec2f(32, 32), Vec2f(1, 1),
                    Color(0.5f, 0.5f, 0.5f, 1.0f), 0.5f);
    const GXColor got = GXHostPeekColor(10, 10);
    EXPECT_LE(std::abs(int(got.r) - int(Q6(rgba[0]))), 4) << Str(got);
    EXPECT_LE(std::abs(int(got.g) - int(Q6(rgba[1]))), 4) << Str(got);
    EXPECT_LE(std::abs(int(got.b) - int(Q6(rgba[2]))), 4) << Str(got);
    EXPECT_EQ(gData.TextureMgr->GetRecord(u32(b->TexId))->Tlut.format, GX_TL_RGB5A3);
    b->Data = b->Palette = nullptr;  // the test's buffers, not the bitmap's
}
