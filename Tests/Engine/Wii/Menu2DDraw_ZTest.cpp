// Menu2D_Z drawn through the console renderer into the graphics stand-in: a bitmap frame gives the
// backdrop over the viewport and the bitmap's four mirrored quadrants around the frame's centre.
#include <array>
#include <vector>

#include "Engine/Render/Menu2D_Z.h"
#include "Tests/Engine/Wii/GCRendererTestFixture.h"

namespace {

class Menu2DDraw_ZTest : public GCRenderer_ZTest {
protected:
    void SetUp() override {
        GCRenderer_ZTest::SetUp();
        R->Draw(6, 0.0f);
        gData.MainRdr = R.get();
    }
    // A w x h RGBA8 bitmap whose four quarters are red, green (top right), blue (bottom left) and
    // white, stored in 4 x 4 tiles (32 alpha-red bytes, then 32 green-blue bytes per tile).
    Bitmap_Z* QuarterBitmap(s32 w, s32 h) {
        const Bitmap_ZHdl hdl = gData.ClassMgr->NewObject("Bitmap_Z");
        Bitmap_Z* b = hdl;
        Pixels.push_back(std::make_unique<std::vector<u8>>(size_t(w * h * 4)));
        std::vector<u8>& px = *Pixels.back();
        const GXColor quarter[4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 255}};
        size_t tile = 0;
        for (s32 ty = 0; ty < h; ty += 4)
            for (s32 tx = 0; tx < w; tx += 4, tile += 64)
                for (s32 i = 0; i < 16; ++i) {
                    const s32 x = tx + i % 4, y = ty + i / 4;
                    const GXColor c = quarter[(y >= h / 2 ? 2 : 0) + (x >= w / 2 ? 1 : 0)];
                    px[tile + 2 * i] = c.a;
                    px[tile + 2 * i + 1] = c.r;
                    px[tile + 32 + 2 * i] = c.g;
                    px[tile + 32 + 2 * i + 1] = c.b;
                }
        b->Data = px.data();
        b->Width = w;
        b->Height = h;
        b->Format = BM_RGBA8;
        return b;
    }
    // Which quarter colour a pixel shows: 0 red, 1 green, 2 blue, 3 white, -1 none of them.
    static int Quarter(GXColor c) {
        const bool r = c.r > 200, g = c.g > 200, b = c.b > 200;
        if (r && g && b) return 3;
        if (r && !g && !b) return 0;
        if (!r && g && !b) return 1;
        if (!r && !g && b) return 2;
        return -1;
    }
};

TEST_F(Menu2DDraw_ZTest, BackdropAndFourMirroredQuadrants) {
    Menu2D_Z menu;
    Material_ZHdl mat = NewMaterial();
    static_cast<Material_Z*>(mat)->Bitmaps[0] = QuarterBitmap(64, 32)->GetHandle();
    menu.Frame = mat;
    menu.InitMenu(0);
    ASSERT_FLOAT_EQ(menu.X0, 256.0f);
    ASSERT_FLOAT_EQ(menu.Y1, 272.0f);
    menu.Draw(R->GetViewport(6));
    R->FlushActiveViewport();
    // The frame's outer corners show the bitmap's top-left quarter, its centre the bottom-right one,
    // and each quadrant mirrors its neighbour.
    const struct {
        u32 x, y;
        int quarter;
    } probes[] = {
        {260, 212, 0}, {380, 212, 0}, {260, 268, 0}, {380, 268, 0},  // outer corners
        {316, 236, 3}, {324, 236, 3}, {316, 244, 3}, {324, 244, 3},  // around the centre
        {300, 212, 1}, {340, 212, 1}, {300, 268, 1}, {340, 268, 1},  // towards the centre in x
        {260, 236, 2}, {380, 236, 2}, {260, 244, 2}, {380, 244, 2},  // towards the centre in y
    };
    for (const auto& p : probes) {
        const GXColor c = GXHostPeekColor(p.x, p.y);
        EXPECT_EQ(Quarter(c), p.quarter) << p.x << "," << p.y << ": " << Str(c);
    }
    // The backdrop (red, halved by the menu's initialisation) covers the viewport outside the frame.
    for (const auto& p : {std::array<u32, 2>{10, 10}, std::array<u32, 2>{630, 470}, std::array<u32, 2>{250, 240}}) {
        const GXColor c = GXHostPeekColor(p[0], p[1]);
        EXPECT_GT(c.r, 20) << p[0] << "," << p[1] << ": " << Str(c);
        EXPECT_EQ(c.g, 0);
        EXPECT_EQ(c.b, 0);
    }
}

}  // namespace
