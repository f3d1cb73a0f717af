// Speed of the oriented-box frustum test (BoxVsFrustrumAndFlags, camera space) on 10,000 random
// boxes around a camera, against a plain test written here: the eight corners of each box
// against the six world planes (outside when every corner is outside one plane). Both see the
// same boxes; the counts of boxes kept are reported beside the times.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "Engine/Core/Math_Z.h"
#include "Engine/Scene/Frustrum_Z.h"

namespace {
constexpr int N = 10000;
const bool kTables = (MathInitTables(), true);

struct Scene {
    Frustrum_Z f;
    Mat4x4 toCamera;
    std::vector<Box_Z> boxes;
};

// A camera at (5, 2, -3) turned about y, 60 degrees wide, far 80; boxes of random orientation
// and size within 100 units of it, so that a part of them is kept.
Scene MakeScene() {
    Scene s;
    Mat4x4 world;
    Quat(0.6f, Vec3f(0, 1, 0)).GetMatrix(world);
    const Vec3f eye(5, 2, -3);
    world.SetMatrixTrans(eye);
    const float t = 0.57735f;
    s.f.WorldMatrix = world;
    s.f.Near = 0.5f;
    s.f.Far = s.f.OccludedFar = s.f.BoxFar = 80.0f;
    s.f.Planes.BuildFrustrum(world, eye, t * 1.33f, t, s.f.Near, s.f.Far);
    s.f.FarHalfWidth = s.f.Far * t * 1.33f;
    s.f.FarHalfHeight = s.f.Far * t;
    Inverse2(world, s.toCamera);
    std::mt19937 gen(11);
    std::uniform_real_distribution<float> u(-1, 1);
    s.boxes.resize(N);
    for (Box_Z& b : s.boxes) {
        Quat q(u(gen) * 3.1f, Vec3f(0, 1, 0));
        q = q * Quat(u(gen) * 3.1f, Vec3f(1, 0, 0));
        Mat3x3 r;
        q.GetMatrix(r);
        b.Axes = r;
        b.SetCenter(eye + Vec3f(u(gen), u(gen) * 0.3f, u(gen)) * 100.0f);
        b.Extents = Vec3f(1.0f + 3.0f * (u(gen) + 1), 1.0f + 3.0f * (u(gen) + 1), 1.0f + 3.0f * (u(gen) + 1));
        b.Radius = b.Extents.GetNorm();
    }
    return s;
}
const Scene kScene = MakeScene();

// Plain test: every corner against every world plane.
int PlainCornersVsPlanes(const FrustrumPlane_Z& p, const Box_Z& b) {
    Vec3f corners[8];
    b.GetVtx(corners);
    for (int i = 0; i < 6; ++i) {
        const Vec3f n(p.WorldPlanes[i]);
        int out = 0;
        for (const Vec3f& c : corners) out += n * c - p.Offsets[i] < 0.0f;
        if (out == 8) return 0;
    }
    return 1;
}

void BM_BoxVsFrustrumAndFlags(benchmark::State& state) {
    int kept = 0;
    for (auto _ : state) {
        kept = 0;
        for (const Box_Z& b : kScene.boxes) {
            unsigned long flags = 0;
            kept += BoxVsFrustrumAndFlags(kScene.f, kScene.toCamera, b, flags, 1.0f);
            benchmark::DoNotOptimize(flags);
        }
        benchmark::DoNotOptimize(kept);
    }
    state.counters["kept"] = kept;
    state.SetItemsProcessed(state.iterations() * N);
}
BENCHMARK(BM_BoxVsFrustrumAndFlags);

void BM_PlainCornersVsWorldPlanes(benchmark::State& state) {
    int kept = 0;
    for (auto _ : state) {
        kept = 0;
        for (const Box_Z& b : kScene.boxes) kept += PlainCornersVsPlanes(kScene.f.Planes, b);
        benchmark::DoNotOptimize(kept);
    }
    state.counters["kept"] = kept;
    state.SetItemsProcessed(state.iterations() * N);
}
BENCHMARK(BM_PlainCornersVsWorldPlanes);

}  // namespace
