// The pixels of a nine-slice box: the frame picture the demo disc's interface description gives
// "INT_MENU01", packed by the packer's picture code, drawn by the overlay layer as box kind
// "MENU01" through the console renderer and the graphics stand-in at two sizes. The corners keep
// their size: the same pixels at both sizes, within a pixel.
#include <gtest/gtest.h>
#include "Tests/Support/TestPaths.h"

#include <fstream>
#include <sstream>
#include <string>

#include "Game/Interface/BaseInGameDatas_G.h"
#include "Engine/Wii/AramManager_Z.h"
#include "Platform/GX/GXHost.h"
#include "Tests/Engine/Wii/GCRendererTestFixture.h"
#include "Tests/Support/ResourceRecord.h"
#include "Tools/MakeBigFile/InterfacePictures.h"

namespace {

// The words after the name of the disc description's statement for that picture ("" when none).
std::string BoxPixelsStatement(const std::string& name) {
    std::ifstream in(std::string(TB_SOURCE_DIR) + "/Data/bigfiles/INTERFACE.txt");
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string word, picture;
        if (words >> word >> picture && word == "interface" && picture == name) {
            std::string rest;
            std::getline(words, rest);
            return rest;
        }
    }
    return "";
}

struct BoxPixelsLayer : BaseInGameDatas_G {};

class InterfaceBoxPixelsTest : public GCRenderer_ZTest {
protected:
    void SetUp() override {
        GCRenderer_ZTest::SetUp();
        ASSERT_TRUE(aram.Init());  // the second bank the bitmap's pixels load into
    }
    AramManager_Z aram;
};

}  // namespace

TEST_F(InterfaceBoxPixelsTest, ANineSliceBoxKeepsItsCornersAtTwoSizes) {
    const std::string words = BoxPixelsStatement("INT_MENU01");
    ASSERT_FALSE(words.empty());
    std::istringstream in(words);
    pictures::Picture picture;
    std::string error;
    ASSERT_TRUE(pictures::DrawPicture(in, picture, error)) << error;
    const BigFileResource bitmap = pictures::BitmapResource("INT_MENU01_BMP", picture);
    ResourceRecord record("Bitmap_Z", "INT_MENU01_BMP");
    record.ResourceLinks();
    record.Data().Bytes(bitmap.Data.data(), bitmap.Data.size());
    const std::vector<BaseObject_ZHdl> made = LoadRecords({record});
    ASSERT_EQ(made.size(), 1u);
    ASSERT_NE(static_cast<Bitmap_Z*>(made[0].GetPtr())->Data, nullptr);
    Material_ZHdl mh = NewMaterial();
    Material_Z* m = mh;
    m->SetBitmap(Bitmap_ZHdl(made[0]), 0);
    m->EnableRenderFlag(MAT_BLENDED | MAT_CLAMP_S | MAT_CLAMP_T);

    gData.MainRdr = R.get();
    R->Draw(6, 0.0f);  // the screen set-up of the full-screen viewport
    GXHostRecord(false);
    auto* layer = new BoxPixelsLayer;
    layer->InterfaceTextures[53] = mh;
    layer->VpW = 640, layer->VpH = 480;
    // The same box kind at two sizes: 96 x 64 at (16, 16), 224 x 160 at (200, 16).
    const f32 at[2][4] = {{16, 16, 112, 80}, {200, 16, 424, 176}};
    for (const auto& r : at) {
        BOXDRAW b;
        b.Vp = R->GetViewport(6);
        b.Kind = 4;
        b.X1 = r[0], b.Y1 = r[1], b.X2 = r[2], b.Y2 = r[3];
        b.BoxColor = Color(0.5f, 0.5f, 0.5f, 1.0f);
        layer->DrawBox(b);
    }
    R->FlushActiveViewport();
    // Every pixel of a 32 x 32 corner matches the other box's, or a neighbour's within a pixel.
    auto same = [](GXColor a, GXColor b) {
        return std::abs(int(a.r) - int(b.r)) <= 8 && std::abs(int(a.g) - int(b.g)) <= 8 &&
               std::abs(int(a.b) - int(b.b)) <= 8;
    };
    auto near = [&](u32 x0, u32 y0, u32 x1, u32 y1) {
        const GXColor a = GXHostPeekColor(x0, y0);
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (same(a, GXHostPeekColor(u32(int(x1) + dx), u32(int(y1) + dy)))) return true;
        return false;
    };
    s32 misses = 0, differs = 0;
    for (u32 y = 0; y < 32; ++y)
        for (u32 x = 0; x < 32; ++x) {
            misses += !near(16 + x, 16 + y, 200 + x, 16 + y);                   // top-left
            misses += !near(112 - 32 + x, 80 - 32 + y, 424 - 32 + x, 176 - 32 + y);  // bottom-right
        }
    EXPECT_EQ(misses, 0);
    // The picture is really there: in the larger box, its clear corner, its border and its fill
    // differ; the stretched middle is fill.
    const GXColor corner = GXHostPeekColor(200, 16), border = GXHostPeekColor(312, 17),
                  fill = GXHostPeekColor(312, 96);
    differs += !same(corner, border);
    differs += !same(border, fill);
    EXPECT_EQ(differs, 2) << Str(corner) << " " << Str(border) << " " << Str(fill);
    delete layer;
}
