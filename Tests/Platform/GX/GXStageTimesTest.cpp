// The stand-in's stage timers: off they count nothing; on they split the time of draws into vertex
// work and rasterisation, count the vertices, and leave every pixel as it is.
#include <gtest/gtest.h>

#include <vector>

#include "Tests/Platform/GX/GXTestScene.h"

using namespace gxtest;

namespace {

// Quads over most of the screen, drawn and read back (which draws the queue), answering a row of
// pixels.
std::vector<u32> DrawAndRead() {
    ScreenSetup();
    for (int i = 0; i < 8; ++i) Quad(f32(4 * i), f32(2 * i), f32(300 + 4 * i), f32(200 + 2 * i), 0.5f, GXColor{u8(30 * i), 90, 200, 255});
    std::vector<u32> row;
    for (u32 x = 0; x < 320; x += 7) {
        const GXColor c = GXHostPeekColor(x, 100);
        row.push_back((u32(c.r) << 24) | (u32(c.g) << 16) | (u32(c.b) << 8) | c.a);
    }
    return row;
}

}  // namespace

TEST(GXStageTimes, OnTheySplitDrawingIntoVertexWorkAndRasterisationAndChangeNoPixel) {
    GXHostSetStageTimers(false);
    const std::vector<u32> plain = DrawAndRead();
    EXPECT_EQ(GXHostGetStageTimes().vertexNs, 0u);
    EXPECT_EQ(GXHostGetStageTimes().rasterNs, 0u);
    EXPECT_EQ(GXHostGetStageTimes().vertices, 0u);

    GXHostSetStageTimers(true);
    const std::vector<u32> timed = DrawAndRead();
    const GXHostStageTimes t = GXHostGetStageTimes();
    GXHostSetStageTimers(false);
    EXPECT_EQ(timed, plain);
    EXPECT_EQ(t.vertices, 8u * 4u);  // eight quads of four vertices
    EXPECT_GT(t.vertexNs, 0u);
    EXPECT_GT(t.rasterNs, 0u);
    // Switching them off resets them.
    EXPECT_EQ(GXHostGetStageTimes().rasterNs, 0u);
}
