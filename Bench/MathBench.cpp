// Speed of the engine's maths against the standard library and Eigen: table sine, cosine and arc
// cosine against sinf, cosf and acosf; point transforms, quaternion rotations and matrix
// concatenation against the same jobs in Eigen (when its headers are installed).
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "Engine/Core/Math_Z.h"

#if __has_include(<eigen3/Eigen/Core>)
#include <eigen3/Eigen/Core>
#include <eigen3/Eigen/Geometry>
// Set only when the headers are found under the eigen3 prefix; without it the Eigen benchmarks are
// left out and the rest still build.
#define TB_HAVE_EIGEN 1
#endif

namespace {
// Length of every input list and the number of operations in one pass, so it is also the factor in
// each items count.
constexpr int N = 1024;

// The comma expression runs MathInitTables during static initialisation and yields true. It must
// stay above kScene: within a file such variables are initialised in order of definition.
const bool kTables = (MathInitTables(), true);

std::vector<float> Uniform(float lo, float hi, unsigned seed) {
    std::mt19937 gen(seed);
    std::uniform_real_distribution<float> d(lo, hi);
    std::vector<float> v(N);
    for (float& x : v) x = d(gen);
    return v;
}

// Two full turns, negative angles included.
const std::vector<float> kAngles = Uniform(-6.2831853f, 6.2831853f, 1);
// Arc cosine is defined only from -1 to 1, so the inputs stay in that range.
const std::vector<float> kCosines = Uniform(-1.0f, 1.0f, 2);

// The function is a template argument, so the compiler knows the target and may inline it. Summing
// the results keeps every call needed, and both sides of a comparison pay for the same addition.
template <float (*F)(float)>
void Scalar(benchmark::State& state, const std::vector<float>& in) {
    benchmark::DoNotOptimize(kTables);
    for (auto _ : state) {
        float sum = 0;
        for (float x : in) sum += F(x);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * N);
}

// The wrappers pick the float overload and give each function the plain signature that Scalar's
// template parameter requires.
float StdSin(float x) { return std::sin(x); }
float StdCos(float x) { return std::cos(x); }
float StdACos(float x) { return std::acos(x); }

void BM_O_Sin(benchmark::State& s) { Scalar<O_Sin>(s, kAngles); }
void BM_sinf(benchmark::State& s) { Scalar<StdSin>(s, kAngles); }
void BM_O_Cos(benchmark::State& s) { Scalar<O_Cos>(s, kAngles); }
void BM_cosf(benchmark::State& s) { Scalar<StdCos>(s, kAngles); }
void BM_O_ACos(benchmark::State& s) { Scalar<O_ACos>(s, kCosines); }
void BM_acosf(benchmark::State& s) { Scalar<StdACos>(s, kCosines); }
BENCHMARK(BM_O_Sin);
BENCHMARK(BM_sinf);
BENCHMARK(BM_O_Cos);
BENCHMARK(BM_cosf);
BENCHMARK(BM_O_ACos);
BENCHMARK(BM_acosf);

// ---- transforms ---------------------------------------------------------------------------------

struct Scene {
    Mat4x4 m, n;
    Quat q;
    std::vector<Vec4f> points;
    Scene() : points(N) {
        m.SetTRS(Vec3f(1, 2, 3), Quat(0.7f, Vec3f(0, 0.6f, 0.8f)), Vec3f(1.5f, 1.5f, 1.5f));
        n.SetTRS(Vec3f(-4, 0, 1), Quat(1.9f, Vec3f(0.8f, 0, 0.6f)), Vec3f(1, 1, 1));
        // The axis has unit length: 0.2304 + 0.36 + 0.4096 = 1.
        q = Quat(1.1f, Vec3f(0.48f, 0.6f, 0.64f));
        const std::vector<float> c = Uniform(-10, 10, 3);
        // Three coordinates come from one list at offsets 0, 1 and 7, wrapping at the end: point
        // 1023 uses entries 1023, 0 and 6. A w of 1 lets the translation take part.
        for (int i = 0; i < N; ++i) points[i] = Vec4f(c[i], c[(i + 1) % N], c[(i + 7) % N], 1);
    }
};
const Scene kScene;

void BM_Vec4_Transform(benchmark::State& state) {
    std::vector<Vec4f> out(N);
    for (auto _ : state) {
        for (int i = 0; i < N; ++i) Vec4_Transform(out[i], kScene.m, kScene.points[i]);
        benchmark::DoNotOptimize(out.data());
        // Together with the line above, this makes the compiler treat the output as read, so the
        // writes are not dropped.
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * N);
}
BENCHMARK(BM_Vec4_Transform);

void BM_Quat_Rotate(benchmark::State& state) {
    std::vector<Vec4f> out(N);
    for (auto _ : state) {
        for (int i = 0; i < N; ++i) Vec4_Rotate(out[i], kScene.q, kScene.points[i]);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * N);
}
BENCHMARK(BM_Quat_Rotate);

void BM_ConcatMat4x4(benchmark::State& state) {
    Mat4x4 acc = kScene.m;
    for (auto _ : state) {
        // Each product feeds the next, so this times a dependent chain. acc is both input and
        // output, which ConcatMat4x4 has to allow.
        for (int i = 0; i < N; ++i) ConcatMat4x4(kScene.n, acc, acc);
        benchmark::DoNotOptimize(acc);
        // Restarts the chain so that every pass works on the same values and nothing grows from
        // pass to pass.
        acc = kScene.m;
    }
    state.SetItemsProcessed(state.iterations() * N);
}
BENCHMARK(BM_ConcatMat4x4);

#ifdef TB_HAVE_EIGEN
using RowMat4 = Eigen::Matrix<float, 4, 4, Eigen::RowMajor>;

RowMat4 ToEigen(const Mat4x4& m) {
    RowMat4 r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) r(i, j) = m.m[i][j];
    return r;
}

void BM_Eigen_Transform(benchmark::State& state) {
    const RowMat4 m = ToEigen(kScene.m);
    // RowVector4f is a fixed-size type Eigen may vectorise, so its storage needs Eigen's aligned
    // allocator.
    std::vector<Eigen::RowVector4f, Eigen::aligned_allocator<Eigen::RowVector4f>> in(N), out(N);
    for (int i = 0; i < N; ++i) in[i] << kScene.points[i].x, kScene.points[i].y, kScene.points[i].z, 1.0f;
    for (auto _ : state) {
        // in and out are separate arrays, so noalias can skip the temporary.
        for (int i = 0; i < N; ++i) out[i].noalias() = in[i] * m;
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * N);
}
BENCHMARK(BM_Eigen_Transform);

void BM_Eigen_QuatRotate(benchmark::State& state) {
    // Eigen's constructor takes w first.
    const Eigen::Quaternionf q(kScene.q.w, kScene.q.x, kScene.q.y, kScene.q.z);
    std::vector<Eigen::Vector3f> in(N), out(N);
    for (int i = 0; i < N; ++i) in[i] << kScene.points[i].x, kScene.points[i].y, kScene.points[i].z;
    for (auto _ : state) {
        for (int i = 0; i < N; ++i) out[i] = q * in[i];
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * N);
}
BENCHMARK(BM_Eigen_QuatRotate);

void BM_Eigen_Concat(benchmark::State& state) {
    const RowMat4 n = ToEigen(kScene.n), m = ToEigen(kScene.m);
    RowMat4 acc = m;
    for (auto _ : state) {
        // acc stands on both sides, so eval finishes the product in a temporary before it is
        // assigned.
        for (int i = 0; i < N; ++i) acc = (acc * n).eval();
        benchmark::DoNotOptimize(acc.data());
        acc = m;
    }
    state.SetItemsProcessed(state.iterations() * N);
}
BENCHMARK(BM_Eigen_Concat);
#endif
}  // namespace
