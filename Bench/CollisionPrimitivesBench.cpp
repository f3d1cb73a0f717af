// Speed of the primitive collision tests on 4,096 random pairs (about half of them hitting):
// SegmentVsTri (corner and packed forms) against a plain one-sided float Moller-Trumbore (and,
// beside it, the same test also filling the engine's report on a hit), and
// MovingSphereVsTri against a plain float "plane sweep + inside test", both written here; the box
// and cylinder sweeps are measured alone.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "Engine/Core/Math_Z.h"
#include "Engine/World/Collision_Z.h"

namespace {
constexpr int N = 4096;
const bool kTables = (MathInitTables(), true);

struct Pair {
    Vec4f a, b, c;
    Vec3f_S16_Z pa, pb, pc;
    Capsule_Z k;  // the segment is its first three fields
};

// Triangles near the origin facing the segment's start half of the time; segments aimed at a
// point near the triangle, so that about half hit.
std::vector<Pair> MakePairs() {
    std::mt19937 gen(7);
    std::uniform_real_distribution<float> u(-1, 1);
    std::vector<Pair> v(N);
    for (Pair& p : v) {
        const Vec3f a(u(gen) * 4, u(gen) * 4, u(gen) * 4), b = a + Vec3f(u(gen), u(gen), u(gen)) * 4,
            c = a + Vec3f(u(gen), u(gen), u(gen)) * 4;
        p.a = Vec4f(a), p.b = Vec4f(b), p.c = Vec4f(c);
        p.pa.Set(a), p.pb.Set(b), p.pc.Set(c);
        const Vec3f target = (a + b + c) * (1.0f / 3.0f) + Vec3f(u(gen), u(gen), u(gen)) * 0.8f;
        Vec3f n = (b - a) ^ (c - a);
        n *= 1.0f / std::sqrt(n.GetNorm2());
        // Mostly in front of the face, some behind it.
        const Vec3f o = target + n * (6 * u(gen) + 3.0f) + Vec3f(u(gen), u(gen), u(gen));
        p.k = Capsule_Z(Segment_Z(o, target).Origin, Segment_Z(o, target).Direction, 12, 0.3f);
    }
    return v;
}
const std::vector<Pair> kPairs = MakePairs();

// Plain one-sided Moller-Trumbore in float: the nearest front-face hit within the length.
int PlainSegmentTri(const Vec3f& o, const Vec3f& d, float len, const Vec3f& v0, const Vec3f& v1, const Vec3f& v2,
                    float& dist) {
    const Vec3f e1 = v1 - v0, e2 = v2 - v0;
    const Vec3f p = d ^ e2;
    const float det = e1 * p;
    if (det <= 1e-8f) return 0;  // back face or parallel
    const float inv = 1.0f / det;
    const Vec3f s = o - v0;
    const float bu = (s * p) * inv;
    if (bu < 0 || bu > 1) return 0;
    const Vec3f q = s ^ e1;
    const float bv = (d * q) * inv;
    if (bv < 0 || bu + bv > 1) return 0;
    const float t = (e2 * q) * inv;
    if (t < 0 || t > len || t > dist) return 0;
    dist = t;
    return 1;
}

// The same test doing the engine's whole job: on a hit it also fills a report as the engine does
// (the point O + d t and the unit normal of the face, both with w = 1, and the distance). Shown
// beside the plain test, whose ratio stays the goal.
int PlainSegmentTriReport(const Vec3f& o, const Vec3f& d, float len, const Vec3f& v0, const Vec3f& v1, const Vec3f& v2,
                          CollisionReport_Z& r) {
    float dist = r.Dist;
    if (!PlainSegmentTri(o, d, len, v0, v1, v2, dist)) return 0;
    const Vec3f n = (v1 - v0) ^ (v2 - v0), p = o + d * dist;
    const float inv = 1.0f / std::sqrt(n.GetNorm2());
    r.Pos = Vec4f(p.x, p.y, p.z, 1.0f);
    r.Normal = Vec4f(n.x * inv, n.y * inv, n.z * inv, 1.0f);
    r.Dist = dist;
    return 1;
}

// Plain sphere sweep against a triangle's face: plane reached by the surface, then an inside test
// by edge cross products.
int PlainSweepTri(const Vec3f& o, const Vec3f& d, float len, float r, const Vec3f& v0, const Vec3f& v1,
                  const Vec3f& v2, float& dist) {
    Vec3f n = (v1 - v0) ^ (v2 - v0);
    const float l2 = n.GetNorm2();
    if (l2 <= 0) return 0;
    n *= 1.0f / std::sqrt(l2);
    const float a = (o - v0) * n, dn = d * n;
    if (a <= 0 || dn >= 0) return 0;
    const float t = a <= r ? 0.0f : (r - a) / dn;
    if (t > len || t > dist) return 0;
    const Vec3f p = o + d * t;
    if (((v1 - v0) ^ (p - v0)) * n < 0 || ((v2 - v1) ^ (p - v1)) * n < 0 || ((v0 - v2) ^ (p - v2)) * n < 0) return 0;
    dist = t;
    return 1;
}

void BM_SegmentVsTri(benchmark::State& state) {
    benchmark::DoNotOptimize(kTables);
    int hits = 0;
    for (auto _ : state) {
        for (const Pair& p : kPairs) {
            CollisionReport_Z r;
            hits += SegmentVsTri(p.k, p.a, p.b, p.c, r);
            benchmark::DoNotOptimize(r);  // the report is part of the job, as in the test beside
        }
        benchmark::DoNotOptimize(hits);
    }
    state.SetItemsProcessed(state.iterations() * N);
    state.counters["hit%"] = 100.0 * hits / (double(state.iterations()) * N);
}
void BM_SegmentVsTriPacked(benchmark::State& state) {
    int hits = 0;
    for (auto _ : state) {
        for (const Pair& p : kPairs) {
            CollisionReport_Z r;
            hits += SegmentVsTri(p.k, p.pa, p.pb, p.pc, r);
            benchmark::DoNotOptimize(r);
        }
        benchmark::DoNotOptimize(hits);
    }
    state.SetItemsProcessed(state.iterations() * N);
    state.counters["hit%"] = 100.0 * hits / (double(state.iterations()) * N);
}
void BM_PlainMollerTrumbore(benchmark::State& state) {
    int hits = 0;
    for (auto _ : state) {
        for (const Pair& p : kPairs) {
            float dist = 1e10f;
            hits += PlainSegmentTri(p.k.Origin, p.k.Direction, p.k.Length, Vec3f(p.a), Vec3f(p.b), Vec3f(p.c), dist);
        }
        benchmark::DoNotOptimize(hits);
    }
    state.SetItemsProcessed(state.iterations() * N);
    state.counters["hit%"] = 100.0 * hits / (double(state.iterations()) * N);
}
void BM_PlainMollerTrumboreReport(benchmark::State& state) {
    int hits = 0;
    for (auto _ : state) {
        for (const Pair& p : kPairs) {
            CollisionReport_Z r;
            hits += PlainSegmentTriReport(p.k.Origin, p.k.Direction, p.k.Length, Vec3f(p.a), Vec3f(p.b), Vec3f(p.c), r);
            benchmark::DoNotOptimize(r);
        }
        benchmark::DoNotOptimize(hits);
    }
    state.SetItemsProcessed(state.iterations() * N);
    state.counters["hit%"] = 100.0 * hits / (double(state.iterations()) * N);
}
// The plain test on the packed corners, unpacked plainly (value / 1024): the packed form's job.
Vec3f Unpacked(const Vec3f_S16_Z& v) {
    return Vec3f(float(v.X) * (1.0f / 1024.0f), float(v.Y) * (1.0f / 1024.0f), float(v.Z) * (1.0f / 1024.0f));
}
void BM_PlainMollerTrumborePacked(benchmark::State& state) {
    int hits = 0;
    for (auto _ : state) {
        for (const Pair& p : kPairs) {
            float dist = 1e10f;
            hits += PlainSegmentTri(p.k.Origin, p.k.Direction, p.k.Length, Unpacked(p.pa), Unpacked(p.pb), Unpacked(p.pc),
                                    dist);
        }
        benchmark::DoNotOptimize(hits);
    }
    state.SetItemsProcessed(state.iterations() * N);
    state.counters["hit%"] = 100.0 * hits / (double(state.iterations()) * N);
}
void BM_MovingSphereVsTri(benchmark::State& state) {
    int hits = 0;
    for (auto _ : state) {
        for (const Pair& p : kPairs) {
            CollisionReport_Z r;
            hits += MovingSphereVsTri(p.k, p.a, p.b, p.c, r);
        }
        benchmark::DoNotOptimize(hits);
    }
    state.SetItemsProcessed(state.iterations() * N);
    state.counters["hit%"] = 100.0 * hits / (double(state.iterations()) * N);
}
void BM_PlainSweepTri(benchmark::State& state) {
    int hits = 0;
    for (auto _ : state) {
        for (const Pair& p : kPairs) {
            float dist = 1e10f;
            hits += PlainSweepTri(p.k.Origin, p.k.Direction, p.k.Length, p.k.Radius, Vec3f(p.a), Vec3f(p.b),
                                  Vec3f(p.c), dist);
        }
        benchmark::DoNotOptimize(hits);
    }
    state.SetItemsProcessed(state.iterations() * N);
}

// The box and the cylinder at the triangles' places, swept by the same capsules.
void BM_MovingSphereVsBox(benchmark::State& state) {
    std::vector<Box_Z> boxes(N);
    for (int i = 0; i < N; ++i) {
        Box_Z& b = boxes[i];
        b.Axes.SetRow(0, VEC3F_RIGHT);
        b.Axes.SetRow(1, VEC3F_UP);
        b.Axes.SetRow(2, VEC3F_FRONT);
        b.SetCenter((Vec3f(kPairs[i].a) + Vec3f(kPairs[i].b) + Vec3f(kPairs[i].c)) * (1.0f / 3.0f));
        b.Extents = Vec3f(1, 0.5f, 1.5f);
        b.Radius = b.Extents.GetNorm();
    }
    int hits = 0;
    for (auto _ : state) {
        for (int i = 0; i < N; ++i) {
            CollisionReport_Z r;
            hits += MovingSphereVsBox(kPairs[i].k, boxes[i], r);
        }
        benchmark::DoNotOptimize(hits);
    }
    state.SetItemsProcessed(state.iterations() * N);
    state.counters["hit%"] = 100.0 * hits / (double(state.iterations()) * N);
}
void BM_MovingSphereVsCylindre(benchmark::State& state) {
    std::vector<Cylindre_Z> cyls(N);
    for (int i = 0; i < N; ++i)
        cyls[i] = Cylindre_Z(Vec3f(kPairs[i].a), VEC3F_UP, 2, 0.8f);
    int hits = 0;
    for (auto _ : state) {
        for (int i = 0; i < N; ++i) {
            CollisionReport_Z r;
            hits += MovingSphereVsCylindre(kPairs[i].k, cyls[i], r);
        }
        benchmark::DoNotOptimize(hits);
    }
    state.SetItemsProcessed(state.iterations() * N);
    state.counters["hit%"] = 100.0 * hits / (double(state.iterations()) * N);
}

BENCHMARK(BM_SegmentVsTri);
BENCHMARK(BM_SegmentVsTriPacked);
BENCHMARK(BM_PlainMollerTrumbore);
BENCHMARK(BM_PlainMollerTrumboreReport);
BENCHMARK(BM_PlainMollerTrumborePacked);
BENCHMARK(BM_MovingSphereVsTri);
BENCHMARK(BM_PlainSweepTri);
BENCHMARK(BM_MovingSphereVsBox);
BENCHMARK(BM_MovingSphereVsCylindre);
}  // namespace
