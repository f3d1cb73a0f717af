// Keyframer evaluation of a frame: 1,000 compressed vector tracks (KeyframerVec3fComp_Z) and 1,000
// compressed rotation tracks (KeyframerRot_Z) sampled forward at 1/60 s, at 32 and 1,024 keys a
// track:
//   - HeldIndex: the keyframer's own search from the index the previous frame answered (how the
//     skeletal tracks keep one index per channel);
//   - BinarySearch: a binary search over the key times for every sample, written here, with the
//     same decoding and the same interpolation;
//   - IndexOne: the keyframer searching from index 1 on every call (the cutscene tracks' accepted
//     path: rare, from-scratch evaluation).
// The "allocs" counter is the number of engine allocations made during the timed loop: it must
// stay 0. Slerp: 10^6 blends of the rotation keys on the table trigonometry (KeySlerp_Z) against
// the same blend on std::acos / std::sin; "max_error" is the largest component difference between
// the two over the benchmark's pairs.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "Engine/Anim/Keyframer_Z.h"
#include "Engine/Core/Math_Z.h"
#include "Engine/Core/MemoryManager_Z.h"

namespace {

constexpr int kTracks = 1000;
constexpr f32 kFrame = 1.0f / 60.0f;

// Tracks of n keys spaced 1/30 s apart with some jitter (the same keys for every method).
template <class K> struct Tracks {
    std::vector<K> tracks;
    f32 loop = 0.0f;  // the shortest track's last key time: the time line loops there
    std::vector<s32> held;
};

s16 R16(std::mt19937& r, int range) { return static_cast<s16>(static_cast<int>(r() % (2 * range + 1)) - range); }

template <class K, class MakeKey> Tracks<K>& Build(int n, MakeKey make) {
    static std::vector<Tracks<K>*> cache;
    for (Tracks<K>* t : cache)
        if (t->tracks.front().GetNbKeys() == n) return *t;
    MathInitTables();
    Tracks<K>* t = new Tracks<K>;
    std::mt19937 random(static_cast<unsigned>(n) * 7919u);
    std::uniform_real_distribution<f32> jitter(0.0f, 0.015f);
    t->tracks.resize(kTracks);
    t->loop = 1e30f;
    for (K& k : t->tracks) {
        k.SetReserve(n);
        f32 time = 0.0f;
        for (int i = 0; i < n; ++i) {
            k.AddKey(make(random, time));
            time += 1.0f / 30.0f + jitter(random);
        }
        t->loop = std::min(t->loop, k.GetKey(n - 1).Time);
    }
    t->held.assign(kTracks, 1);
    cache.push_back(t);
    return *t;
}

KeyVec3fComp_Z MakeVec3(std::mt19937& r, f32 time) {
    KeyVec3fComp_Z k;
    k.Time = time;
    for (int i = 0; i < 3; ++i) {
        k.Value[i] = R16(r, 20000);
        k.InTangent[i] = R16(r, 2000);
        k.OutTangent[i] = R16(r, 2000);
    }
    return k;
}
KeyRot_Z MakeRot(std::mt19937& r, f32 time) {
    std::normal_distribution<f32> g(0.0f, 1.0f);
    Quat q(g(r), g(r), g(r), g(r));
    q.Normalize();
    KeyRot_Z k;
    k.Set(q);
    k.Time = time;
    return k;
}

Tracks<KeyframerVec3fComp_Z>& Vec3Tracks(int n) { return Build<KeyframerVec3fComp_Z>(n, MakeVec3); }
Tracks<KeyframerRot_Z>& RotTracks(int n) { return Build<KeyframerRot_Z>(n, MakeRot); }

// The plain reference: a binary search for the key after t, then the keyframer kind's own decoding
// and interpolation (the last key's value past the end).
template <class K, class V> void BinaryValue(const K& k, f32 t, V& out) {
    using IO = typename K::KeyIOType;
    const auto* keys = k.GetKeys();
    const s32 n = k.GetNbKeys();
    s32 lo = 0, hi = n;  // first key with time > t
    while (lo < hi) {
        const s32 mid = (lo + hi) / 2;
        if (keys[mid].Time <= t) lo = mid + 1;
        else hi = mid;
    }
    if (lo == 0 || lo == n) {
        out = IO::Get(keys[n - 1]);
        return;
    }
    const f32 a = keys[lo - 1].Time, b = keys[lo].Time;
    out = IO::Blend(keys[lo - 1], keys[lo], (t - a) / (b - a));
}

enum class Method { HeldIndex, BinarySearch, IndexOne };

template <class K, Method M> void Sample(benchmark::State& state, Tracks<K>& t) {
    typename K::ValueType v{};
    f32 time = 0.0f;
    std::fill(t.held.begin(), t.held.end(), 1);
    const u32 before = MemManager.GetFrameNbAlloc();
    for (auto _ : state) {
        time += kFrame;
        if (time >= t.loop) {
            time = 0.0f;
            std::fill(t.held.begin(), t.held.end(), 1);
        }
        for (int i = 0; i < kTracks; ++i) {
            if constexpr (M == Method::HeldIndex) t.held[i] = t.tracks[i].GetValue(time, v, t.held[i]);
            else if constexpr (M == Method::IndexOne) t.tracks[i].GetValue(time, v, 1);
            else BinaryValue(t.tracks[i], time, v);
            benchmark::DoNotOptimize(v);
        }
    }
    state.counters["allocs"] = static_cast<double>(MemManager.GetFrameNbAlloc() - before);
    state.SetItemsProcessed(state.iterations() * kTracks);
}

template <Method M> void BM_Vec3fComp(benchmark::State& state) {
    Sample<KeyframerVec3fComp_Z, M>(state, Vec3Tracks(static_cast<int>(state.range(0))));
}
template <Method M> void BM_Rot(benchmark::State& state) {
    Sample<KeyframerRot_Z, M>(state, RotTracks(static_cast<int>(state.range(0))));
}

BENCHMARK(BM_Vec3fComp<Method::HeldIndex>)->Name("Vec3fComp/HeldIndex")->Arg(32)->Arg(1024);
BENCHMARK(BM_Vec3fComp<Method::BinarySearch>)->Name("Vec3fComp/BinarySearch")->Arg(32)->Arg(1024);
BENCHMARK(BM_Vec3fComp<Method::IndexOne>)->Name("Vec3fComp/IndexOne")->Arg(32)->Arg(1024);
BENCHMARK(BM_Rot<Method::HeldIndex>)->Name("Rot/HeldIndex")->Arg(32)->Arg(1024);
BENCHMARK(BM_Rot<Method::BinarySearch>)->Name("Rot/BinarySearch")->Arg(32)->Arg(1024);
BENCHMARK(BM_Rot<Method::IndexOne>)->Name("Rot/IndexOne")->Arg(32)->Arg(1024);

// ---- slerps ----

constexpr int kPairs = 4096;
constexpr int kSlerps = 1000000;

struct Pairs {
    std::vector<Quat> a, b;
    std::vector<f32> u;
    Pairs() {
        MathInitTables();
        std::mt19937 random(5);
        std::normal_distribution<f32> g(0.0f, 1.0f);
        std::uniform_real_distribution<f32> uniform(0.01f, 0.99f);
        for (int i = 0; i < kPairs; ++i) {
            Quat p(g(random), g(random), g(random), g(random)), q(g(random), g(random), g(random), g(random));
            p.Normalize();
            q.Normalize();
            a.push_back(p);
            b.push_back(q);
            u.push_back(uniform(random));
        }
    }
};
const Pairs& ThePairs() {
    static const Pairs p;
    return p;
}

// The same blend on the standard library's trigonometry.
Quat StdSlerp(const Quat& q0, const Quat& q1In, f32 u) {
    Quat q1 = q1In;
    f32 c = q0.x * q1.x + q0.y * q1.y + q0.z * q1.z + q0.w * q1.w;
    c = std::clamp(c, -1.0f, 1.0f);
    if (c < 0.0f) {
        c = -c;
        q1 = Quat(-q1.w, -q1.x, -q1.y, -q1.z);
    }
    Quat out;
    if (c < 1.0f) {
        const f32 theta = std::acos(c);
        const f32 k = 1.0f / std::sin(theta);
        const f32 s0 = std::sin((1.0f - u) * theta), s1 = std::sin(u * theta);
        out.x = (s0 * q0.x + s1 * q1.x) * k;
        out.y = (s0 * q0.y + s1 * q1.y) * k;
        out.z = (s0 * q0.z + s1 * q1.z) * k;
        out.w = (s0 * q0.w + s1 * q1.w) * k;
        return out;
    }
    out = Quat((1.0f - u) * q0.w + u * q1.w, (1.0f - u) * q0.x + u * q1.x, (1.0f - u) * q0.y + u * q1.y,
               (1.0f - u) * q0.z + u * q1.z);
    out.Normalize();
    return out;
}

template <bool Table> void BM_Slerp(benchmark::State& state) {
    const Pairs& p = ThePairs();
    double worst = 0.0;
    for (int i = 0; i < kPairs; ++i) {
        const Quat t = KeySlerp_Z(p.a[i], p.b[i], p.u[i]), s = StdSlerp(p.a[i], p.b[i], p.u[i]);
        for (f32 d : {t.x - s.x, t.y - s.y, t.z - s.z, t.w - s.w}) worst = std::max(worst, static_cast<double>(std::fabs(d)));
    }
    for (auto _ : state) {
        for (int n = 0; n < kSlerps; ++n) {
            const int i = n & (kPairs - 1);
            const Quat q = Table ? KeySlerp_Z(p.a[i], p.b[i], p.u[i]) : StdSlerp(p.a[i], p.b[i], p.u[i]);
            benchmark::DoNotOptimize(q);
        }
    }
    state.SetItemsProcessed(state.iterations() * kSlerps);
    state.counters["max_error"] = worst;
}
BENCHMARK(BM_Slerp<true>)->Name("Slerp/TableTrig")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Slerp<false>)->Name("Slerp/StdTrig")->Unit(benchmark::kMillisecond);

}  // namespace
