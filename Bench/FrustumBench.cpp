// The sphere culling tests against a straightforward six-plane test over an array of plane
// structures that computes the same flags (near plane 0x1, the other five 0x2).
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "Engine/Render/FrustrumTest_Z.h"
#include "Engine/Scene/Frustrum_Z.h"

namespace {

// Times three ways of testing the same 100,000 random spheres against one view frustum: a plain
// loop over six planes, and the engine's tests for world-space and for camera-space spheres. The
// scene is built on the first call of TheScene and only read afterwards, so each benchmark fetches
// it before its timed loop starts. All three add up the spheres kept and OR the flags together,
// then hand both results to DoNotOptimize so that the compiler cannot drop the work.
struct Plane {
    float nx, ny, nz, d;
};

constexpr int kSpheres = 100000;

struct Scene {
    Frustrum_Z frustum;
    Plane planes[6];
    std::vector<Sphere_Z> world, view;
    Scene() {
        Mat4x4 m;
        m.SetIdentity();
        m.SetMatrixTrans(Vec3f(2, 1, -3));
        frustum.Near = 0.5f;
        frustum.Far = frustum.OccludedFar = 60.0f;
        frustum.Planes.BuildFrustrum(m, m.GetMatrixTrans(), 1.07f, 0.75f, frustum.Near, frustum.Far);
        for (int i = 0; i < 6; ++i) {
            const Vec4f& n = frustum.Planes.WorldPlanes[i];
            planes[i] = {n.x, n.y, n.z, frustum.Planes.Offsets[i]};
        }
        std::mt19937 gen(7);
        std::uniform_real_distribution<float> xy(-70.0f, 70.0f), z(-10.0f, 70.0f), r(0.0f, 6.0f);
        for (int i = 0; i < kSpheres; ++i) {
            const Sphere_Z s(Vec3f(xy(gen), xy(gen), z(gen)), r(gen));
            view.push_back(s);
            // m is a pure translation, so the radius carries over unchanged, and world[i] and
            // view[i] are the same sphere in two spaces.
            world.push_back(Sphere_Z(m * s.Center, s.Radius));
        }
    }
};

const Scene& TheScene() {
    static const Scene scene;
    return scene;
}

// e is the signed distance from the plane, positive on the inner side. With radius 2, e = -3
// rejects the sphere, while e = -1 keeps it and sets a flag because the sphere crosses the plane.
// After a rejection, flags may still hold bits from earlier planes.
bool Baseline(const Plane* planes, const Sphere_Z& s, u32& flags) {
    flags = 0;
    for (int i = 0; i < 6; ++i) {
        const Plane& p = planes[i];
        const float e = p.nx * s.Center.x + p.ny * s.Center.y + p.nz * s.Center.z - p.d;
        if (e < -s.Radius) return false;
        if (e < s.Radius) flags |= i == 4 ? 0x1u : 0x2u;
    }
    return true;
}

void BM_SixPlaneBaseline(benchmark::State& state) {
    const Scene& sc = TheScene();
    for (auto _ : state) {
        u32 visible = 0, flags = 0, all = 0;
        for (const Sphere_Z& s : sc.world) {
            visible += Baseline(sc.planes, s, flags);
            all |= flags;
        }
        benchmark::DoNotOptimize(visible);
        benchmark::DoNotOptimize(all);
    }
    state.SetItemsProcessed(state.iterations() * kSpheres);
}
BENCHMARK(BM_SixPlaneBaseline);

void BM_WSphereVsFrustrum(benchmark::State& state) {
    const Scene& sc = TheScene();
    for (auto _ : state) {
        u32 visible = 0, flags = 0, all = 0;
        for (const Sphere_Z& s : sc.world) {
            visible += WSphereVsFrustrum(sc.frustum, s, flags);
            all |= flags;
        }
        benchmark::DoNotOptimize(visible);
        benchmark::DoNotOptimize(all);
    }
    state.SetItemsProcessed(state.iterations() * kSpheres);
}
BENCHMARK(BM_WSphereVsFrustrum);

void BM_CameraSpaceSphereVsFrustrum(benchmark::State& state) {
    const Scene& sc = TheScene();
    for (auto _ : state) {
        u32 visible = 0, flags = 0, all = 0;
        for (const Sphere_Z& s : sc.view) {
            visible += SphereVsFrustrum(sc.frustum, s, flags);
            all |= flags;
        }
        benchmark::DoNotOptimize(visible);
        benchmark::DoNotOptimize(all);
    }
    state.SetItemsProcessed(state.iterations() * kSpheres);
}
BENCHMARK(BM_CameraSpaceSphereVsFrustrum);

}  // namespace
