// The copy of the colour buffer into the frame-buffer texture: the viewport's rectangle, full or
// half size, loaded on texture map 0; rectangles that do not fit are refused.
#include <algorithm>
#include <array>

#include "Engine/Render/DrawInfo_Z.h"
#include "Tests/Engine/Wii/GCRendererTestFixture.h"

namespace {

// A texel of an RGBA8 texture of width w (4 x 4 tiles: 16 alpha-red pairs, then 16 green-blue).
GXColor Texel(const void* image, u32 w, u32 x, u32 y) {
    const u8* tile = static_cast<const u8*>(image) + ((y / 4) * ((w + 3) / 4) + x / 4) * 64;
    const u32 i = (y % 4) * 4 + x % 4;
    return GXColor{tile[2 * i + 1], tile[32 + 2 * i], tile[32 + 2 * i + 1], tile[2 * i]};
}

bool Same(GXColor a, GXColor b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

TEST_F(GCRenderer_ZTest, RetreiveFrameBufferCopiesTheRectangleAndLoadsItOnMapZero) {
    // A pattern at (100, 50): its own colour for every pixel.
    for (u32 y = 0; y < 20; ++y)
        for (u32 x = 0; x < 40; ++x) GXHostPokeColor(100 + x, 50 + y, GXColor{u8(x * 6), u8(y * 12), 200, 255});
    DrawInfo_Z info;
    info.X = 100.0f, info.Y = 50.0f, info.W = 40.0f, info.H = 20.0f;
    GXHostRecord(true);
    GXHostClearRecord();
    R->RetreiveFrameBuffer(info, false);
    GXHostRecord(false);
    EXPECT_EQ(R->FbTexObj.width, 40);
    EXPECT_EQ(R->FbTexObj.height, 20);
    for (u32 y : {0u, 7u, 19u})
        for (u32 x : {0u, 13u, 39u}) EXPECT_TRUE(Same(Texel(R->FbTexture, 40, x, y), GXHostPeekColor(100 + x, 50 + y))) << x << " " << y;
    const auto& calls = GXHostRecorded();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "GXLoadTexObj(0, 40x20 fmt 6)"), calls.end());
    // The frame buffer itself is left as it was.
    EXPECT_EQ(GXHostPeekColor(100, 50).b, GXHostPeekColor(139, 69).b);

    // Half size: 20 x 10, each texel the mean of a 2 x 2 block.
    R->RetreiveFrameBuffer(info, true);
    EXPECT_EQ(R->FbTexObj.width, 20);
    EXPECT_EQ(R->FbTexObj.height, 10);
    const GXColor a = GXHostPeekColor(110, 60), b = GXHostPeekColor(111, 61);
    EXPECT_NEAR(Texel(R->FbTexture, 20, 5, 5).r, (a.r + b.r) / 2, 2);
    EXPECT_NEAR(Texel(R->FbTexture, 20, 5, 5).g, (a.g + b.g) / 2, 2);
}

TEST_F(GCRenderer_ZTest, RetreiveFrameBufferRefusesEmptyOrOversizedRectangles) {
    R->FbTexObj = GXTexObj{};
    DrawInfo_Z info;
    for (const auto& rect : {std::array<f32, 4>{0, 0, 0, 10}, std::array<f32, 4>{-1, 0, 10, 10},
                             std::array<f32, 4>{0, 0, 640, 4000}}) {
        info.X = rect[0], info.Y = rect[1], info.W = rect[2], info.H = rect[3];
        R->RetreiveFrameBuffer(info, false);
        EXPECT_EQ(R->FbTexObj.image, nullptr);
    }
}

}  // namespace
