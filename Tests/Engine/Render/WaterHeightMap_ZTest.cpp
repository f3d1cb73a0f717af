// WaterHeightMap_Z: the once-a-frame rebuild into alternating buffers and the grid's values.
#include "Engine/Render/WaterHeightMap_Z.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

#include "Engine/Core/Math_Z.h"
#include "Engine/Render/Renderer_Z.h"
#include "Engine/Scene/Material_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Platform/OS/OSHost.h"
#include "Tests/Support/ProgramState.h"

namespace {
class WaterHeightMap_ZTest : public ::testing::Test {
protected:
    // The renderer must be in gData before the map is created, because the map's two vertex
    // buffers are registered there. The clock is fixed so that the wave phase is known: 1.5 s
    // times speed 1.5 gives 2.25.
    void SetUp() override {
        ResetProgramState();
        MathInitTables();
        OSHostSetVirtualClock(true);
        OSHostSetTick(OSTick(OS_TIMER_CLOCK) * 3 / 2);  // 1.5 s
        gData.MainRdr = &Rdr;
        Mat.UserParams1.z = 0.3f;  // steepness
        Mat.UserParams2.x = 2.0f;  // amplitude
        Mat.UserParams2.y = 1.5f;  // speed
        Map.reset(static_cast<WaterHeightMap_Z*>(WaterHeightMap_Z::NewObject()));
    }
    void TearDown() override {
        // The map goes before MainRdr is cleared, while the renderer that holds its buffers can
        // still be reached.
        Map.reset();
        gData.MainRdr = nullptr;
        OSHostSetVirtualClock(false);
    }
    // Reads the buffer that is current at the time of the call, so the pointer must be fetched
    // again after an Update that switches buffers. Each vertex is four floats: the normal's x, y,
    // z, then the height.
    const f32* Grid() const { return static_cast<const f32*>(Map->GetVertexBuffer()->GetData()); }

    Renderer_Z Rdr;
    Material_Z Mat;
    std::unique_ptr<WaterHeightMap_Z> Map;
};

// The height of the formula in double precision.
double Height(int r, int c, double t, double a) {
    const double cc = c % 8, rr = r % 8;
    const double ca = 0.5 + 0.5 * std::sin(0.785 * cc + t);
    return a * (0.25 * ca * ca * (1 + 0.25 * std::sin(0.25 * cc)) + 0.15 * std::sin(1.57 * cc - 2 * t) +
                0.3 * std::sin(1.57 * rr + t) + 0.2 * std::sin(0.785 * rr - t));
}
}  // namespace

TEST_F(WaterHeightMap_ZTest, CreatesTwoBuffersAndReleasesThem) {
    ASSERT_EQ(Rdr.GetNbVertexBuffers(), 2);
    for (s32 i = 0; i < 2; ++i) ASSERT_NE(Rdr.GetVertexBuffer(i)->GetData(), nullptr);
    // Buffer 0 is current before any rebuild, so the first Update writes buffer 1.
    EXPECT_EQ(Map->GetVertexBuffer(), Rdr.GetVertexBuffer(0));
    Map->Release();
    EXPECT_EQ(Rdr.GetNbVertexBuffers(), 0);
    Map->Update(&Mat);  // no buffers: nothing written, nothing broken
}

TEST_F(WaterHeightMap_ZTest, OneRebuildPerFrameIntoTheOtherBuffer) {
    gData.FrameCount = 10;
    Map->Update(&Mat);
    VertexBuffer_Z* first = Map->GetVertexBuffer();
    EXPECT_EQ(first, Rdr.GetVertexBuffer(1));
    std::vector<f32> before(Grid(), Grid() + WaterHeightMap_Z::NbVertices * 4);
    // Time moves on by 0.1 s but FrameCount doesn't. A rebuild would give other heights, so equal
    // bytes prove that the second Update did nothing.
    OSHostAdvanceTicks(OS_TIMER_CLOCK / 10);
    Map->Update(&Mat);
    EXPECT_EQ(Map->GetVertexBuffer(), first);
    EXPECT_EQ(std::memcmp(before.data(), Grid(), before.size() * 4), 0);
    Map->Update(nullptr);
    EXPECT_EQ(Map->GetVertexBuffer(), first);
    gData.FrameCount = 11;
    Map->Update(&Mat);
    EXPECT_EQ(Map->GetVertexBuffer(), Rdr.GetVertexBuffer(0));
    EXPECT_NE(std::memcmp(before.data(), Grid(), before.size() * 4), 0);
    // The previous frame's grid stays in the other buffer.
    EXPECT_EQ(std::memcmp(before.data(), first->GetData(), before.size() * 4), 0);
}

TEST_F(WaterHeightMap_ZTest, ZeroAmplitudeIsFlat) {
    Mat.UserParams2.x = 0.0f;
    gData.FrameCount = 1;
    Map->Update(&Mat);
    // Without height differences there is no slope, so each normal is exactly (0, 1, 0), whatever
    // the steepness.
    for (s32 i = 0; i < WaterHeightMap_Z::NbVertices; ++i) {
        const f32* v = Grid() + 4 * i;
        EXPECT_EQ(v[0], 0.0f) << i;
        EXPECT_EQ(v[1], 1.0f) << i;
        EXPECT_EQ(v[2], 0.0f) << i;
        EXPECT_EQ(v[3], 0.0f) << i;
    }
}

TEST_F(WaterHeightMap_ZTest, GridTilesAndFollowsTheFormula) {
    gData.FrameCount = 1;
    Map->Update(&Mat);
    const f32* g = Grid();
    auto at = [&](int r, int c) { return g + 4 * (9 * r + c); };
    const double t = 1.5 * 1.5;
    for (int r = 0; r < 9; ++r)
        for (int c = 0; c < 9; ++c) {
            // Sixteen bytes are a whole vertex, normal included. The edges must match bit for bit,
            // or neighbouring tiles would show a seam.
            EXPECT_EQ(std::memcmp(at(r, 8), at(r, 0), 16), 0) << r;
            EXPECT_EQ(std::memcmp(at(8, c), at(0, c), 16), 0) << c;
            EXPECT_NEAR(at(r, c)[3], Height(r, c, t, 2.0), 2e-3 * 2.0) << r << "," << c;
            const f32* n = at(r, c);
            EXPECT_NEAR(n[0] * n[0] + n[1] * n[1] + n[2] * n[2], 1.0, 1e-5) << r << "," << c;
            EXPECT_GT(n[1], 0.0f);
        }
    // The normal leans against the slope: dx = 10 x steepness x (right - left).
    const double dx = 3.0 * (Height(2, 4, t, 2) - Height(2, 2, t, 2));
    // The factor 3.0 is 10 times the steepness 0.3. The vector (dx, 1, dz) is then scaled to
    // length 1. Height errors are multiplied by 3 on the way, and the tolerance here is wider than
    // the one for heights.
    const double dz = 3.0 * (Height(3, 3, t, 2) - Height(1, 3, t, 2));
    const double len = std::sqrt(dx * dx + 1 + dz * dz);
    EXPECT_NEAR(at(2, 3)[0], dx / len, 2e-2);
    EXPECT_NEAR(at(2, 3)[2], dz / len, 2e-2);
}
