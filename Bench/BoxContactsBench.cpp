// Speed of the box contact generators on 4,096 random overlapping or resting pairs:
// FastBoxVsFastBox (test-only and full) and FastBoxVsTriangle (test-only and full) against a plain
// brute-force separating-axis test in double over all the axes, written here.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "Engine/Core/Math_Z.h"
#include "Engine/Core/Quat.h"
#include "Engine/World/FastBoxVsCol.h"
#include "Engine/World/FastBoxVsTriCol.h"
#include "Tests/Support/BoxFixture.h"

namespace {
// A fixed set of pairs is built once during static initialisation, and the benchmarks all walk
// that same set, so their times per pair can be compared directly. The engine generators are
// driven through a reused parameter struct and write into shared global buffers, while the plain
// tests return only a yes or no. Each benchmark reports pairs as its items, which makes items per
// second the figure to compare.
constexpr int N = 4096;
// Must stay above kPairs: globals in one file are initialised in order, so the tables are filled
// before MakePairs builds its rotations.
const bool kTables = (MathInitTables(), true);

using boxfix::MakeBox;

// The box-box runs use a with b, the box-triangle runs a with t.
struct Pair {
    FastBox_Z a, b;
    CollisionFastTriangle_Z t;
};

// Half the pairs are random boxes close enough to overlap, half rest on a ground triangle with a
// small penetration (the physics' usual case).
std::vector<Pair> MakePairs() {
    // The constant seed repeats the same pairs on every run of a build. Argument evaluation order
    // is unspecified in C++, so another compiler may assign the draws differently.
    std::mt19937 gen(11);
    std::uniform_real_distribution<float> u(-1, 1);
    std::vector<Pair> v(N);
    for (int i = 0; i < N; ++i) {
        Pair& p = v[i];
        // The + 2 keeps one component between 1 and 3, so neither axis can be near zero length
        // when normalised.
        Vec3f axa(u(gen), u(gen), u(gen) + 2), axb(u(gen) + 2, u(gen), u(gen));
        axa.Normalize();
        axb.Normalize();
        const Quat qa(u(gen) * 3.1f, axa), qb(u(gen) * 3.1f, axb);
        const Vec3f ha(1 + 0.5f * u(gen), 1 + 0.5f * u(gen), 1 + 0.5f * u(gen));
        if (i & 1) {
            p.a = MakeBox(VEC3F_NULL, qa, ha);
            p.b = MakeBox(Vec3f(u(gen), u(gen), u(gen)) * 1.5f, qb, Vec3f(1, 0.7f, 1.2f));
            const Vec3f c(u(gen), u(gen), u(gen));
            p.t.Set(Vec4f(c + Vec3f(-3, 0, 3)), Vec4f(c + Vec3f(3, 0.5f, 3)), Vec4f(c + Vec3f(0, 0, -3)));
        } else {
            // Turning only about y keeps the faces level. With ha.y = 1 the centre is at 0.95, so
            // the bottom lies at -0.05, just under the ground at y = 0.
            p.a = MakeBox(Vec3f(u(gen), ha.y - 0.05f, u(gen)), Quat(u(gen) * 3.1f, Vec3f(0, 1, 0)), ha);
            // For the same ha.y = 1, b is centred at 2.6 and its bottom is at 1.9, which is 0.05
            // below a's top at 1.95.
            p.b = MakeBox(Vec3f(u(gen), 2 * ha.y + 0.6f, u(gen)), Quat(u(gen) * 3.1f, Vec3f(0, 1, 0)),
                          Vec3f(1, 0.7f, 1));
            // In this corner order the edge cross product points to +y, towards the box.
            p.t.Set(Vec4f(Vec3f(-50, 0, 50)), Vec4f(Vec3f(50, 0, 50)), Vec4f(Vec3f(0, 0, -50)));
        }
    }
    return v;
}
const std::vector<Pair> kPairs = MakePairs();

struct D3 {
    double x, y, z;
};
D3 Sub(const D3& a, const D3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
double Dot(const D3& a, const D3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
D3 Cross(const D3& a, const D3& b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
D3 Row(const FastBox_Z& b, int i) { return {b.Axes.m[i][0], b.Axes.m[i][1], b.Axes.m[i][2]}; }
D3 P(const Vec4f& v) { return {v.x, v.y, v.z}; }
// Half the length of the box's shadow on l, multiplied by l's own length. Centre distances from
// Dot carry the same factor, so l needs no normalising.
double Rad(const FastBox_Z& b, const D3& l) {
    return b.Extents.x * std::fabs(Dot(l, Row(b, 0))) + b.Extents.y * std::fabs(Dot(l, Row(b, 1))) +
           b.Extents.z * std::fabs(Dot(l, Row(b, 2)));
}

// Plain double SAT over all 15 axes (unnormalised: only the sign matters): 1 when overlapping.
int PlainBoxBox(const FastBox_Z& a, const FastBox_Z& b) {
    const D3 d = Sub(P(b.Center), P(a.Center));
    D3 axes[15];
    for (int i = 0; i < 3; ++i) axes[i] = Row(a, i), axes[3 + i] = Row(b, i);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) axes[6 + 3 * i + j] = Cross(Row(a, i), Row(b, j));
    // Parallel edges give a zero cross product; every term is then 0 and the strict > finds no
    // gap. Boxes that just touch count as overlapping.
    for (const D3& l : axes)
        if (std::fabs(Dot(d, l)) - Rad(a, l) - Rad(b, l) > 0) return 0;
    return 1;
}

// Plain double SAT over the 13 box-triangle axes (the normal one-sided): 1 when overlapping.
int PlainBoxTri(const FastBox_Z& b, const CollisionFastTriangle_Z& t) {
    const D3 v[3] = {P(t.V0), P(t.V1), P(t.V2)}, c = P(b.Center);
    const D3 e[3] = {Sub(v[1], v[0]), Sub(v[2], v[0]), Sub(v[2], v[1])};
    const D3 n = Cross(e[0], e[1]);
    // Rejects only a box wholly in front of the plane. One behind it passes here and can only be
    // separated by the 12 axes below.
    if (Dot(n, Sub(c, v[0])) - Rad(b, n) > 0) return 0;
    D3 axes[12];
    for (int i = 0; i < 3; ++i) axes[i] = Row(b, i);
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k) axes[3 + 3 * i + k] = Cross(Row(b, i), e[k]);
    for (const D3& l : axes) {
        double lo = 1e300, hi = -1e300;
        for (const D3& p : v) {
            // Measuring from the box centre makes the box's interval simply -r to r.
            const double x = Dot(l, Sub(p, c));
            lo = x < lo ? x : lo;
            hi = x > hi ? x : hi;
        }
        const double r = Rad(b, l);
        if (lo > r || hi < -r) return 0;
    }
    return 1;
}

// Nothing here reads these buffers back. No size is passed with them, so 64 entries must cover
// what one call writes.
Vec4f gContacts[64];
float gDepths[64];

void BoxBox(benchmark::State& state, bool testOnly) {
    benchmark::DoNotOptimize(kTables);
    FastBoxVsCol col;
    col.Contacts = gContacts;
    col.Depths = gDepths;
    col.TestOnly = testOnly ? 1 : 0;
    s64 contacts = 0;
    for (auto _ : state)
        for (const Pair& p : kPairs) {
            col.Box1 = &p.a;
            col.Box2 = &p.b;
            contacts += FastBoxVsFastBox(&col);
        }
    // A rate counter is divided by seconds, so dividing by 1000 first gives contacts per
    // millisecond: 8,000,000 contacts in 2 s show as 4,000.
    state.counters["contacts/ms"] = benchmark::Counter(double(contacts) / 1000.0, benchmark::Counter::kIsRate);
    state.SetItemsProcessed(state.iterations() * N);
}
void BoxTri(benchmark::State& state, bool testOnly) {
    FastBoxVsTriCol col;
    col.Contacts = gContacts;
    col.Depths = gDepths;
    col.TestOnly = testOnly ? 1 : 0;
    s64 contacts = 0;
    for (auto _ : state)
        for (const Pair& p : kPairs) {
            col.Box = &p.a;
            col.Triangle = &p.t;
            contacts += FastBoxVsTriangle(&col);
        }
    state.counters["contacts/ms"] = benchmark::Counter(double(contacts) / 1000.0, benchmark::Counter::kIsRate);
    state.SetItemsProcessed(state.iterations() * N);
}

void BM_FastBoxVsFastBox_TestOnly(benchmark::State& s) { BoxBox(s, true); }
void BM_FastBoxVsFastBox_Full(benchmark::State& s) { BoxBox(s, false); }
void BM_PlainBoxBoxSAT(benchmark::State& state) {
    int hits = 0;
    for (auto _ : state)
        for (const Pair& p : kPairs) hits += PlainBoxBox(p.a, p.b);
    // Using the sum keeps the compiler from discarding the tests as dead code.
    benchmark::DoNotOptimize(hits);
    state.SetItemsProcessed(state.iterations() * N);
}
void BM_FastBoxVsTriangle_TestOnly(benchmark::State& s) { BoxTri(s, true); }
void BM_FastBoxVsTriangle_Full(benchmark::State& s) { BoxTri(s, false); }
void BM_PlainBoxTriSAT(benchmark::State& state) {
    int hits = 0;
    for (auto _ : state)
        for (const Pair& p : kPairs) hits += PlainBoxTri(p.a, p.t);
    benchmark::DoNotOptimize(hits);
    state.SetItemsProcessed(state.iterations() * N);
}
}  // namespace

BENCHMARK(BM_FastBoxVsFastBox_TestOnly);
BENCHMARK(BM_FastBoxVsFastBox_Full);
BENCHMARK(BM_PlainBoxBoxSAT);
BENCHMARK(BM_FastBoxVsTriangle_TestOnly);
BENCHMARK(BM_FastBoxVsTriangle_Full);
BENCHMARK(BM_PlainBoxTriSAT);
