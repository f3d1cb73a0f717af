// Name checksums, the hash table and the growable array against the standard or well-known
// library doing the same job.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <malloc.h>
#include <unordered_map>
#include <vector>

#include "Engine/Core/Alloc_Z.h"
#include "Engine/Core/Name_Z.h"
#include "Engine/Includes/DynArray_Z.h"
#include "Engine/Includes/HashTable_Z.h"

namespace {
std::vector<u8> MakeBytes(size_t n) {
    std::vector<u8> v(n);
    u32 s = 1;
    for (auto& b : v) {
        s = s * 1664525u + 1013904223u;
        b = static_cast<u8>(s >> 24);
    }
    return v;
}
std::vector<u32> MakeKeys(size_t n) {
    std::vector<u32> v(n);
    u32 s = 7;
    for (auto& k : v) {
        s = s * 1664525u + 1013904223u;
        k = s ^ (s >> 13);
    }
    return v;
}
constexpr size_t kBlock = 4096;

// The engine heap starts on its first allocation (filling the whole arena): done before any timing,
// so that whichever benchmark runs first is not charged for it.
void HeapReady() {
    static const bool ready = [] {
        Z_Free(Z_Alloc(4, "Bench", __FILE__, __LINE__));
        return true;
    }();
    (void)ready;
}

// ---- checksums over a 4 KiB block (a save file's) and a 1 MiB one ----
void BM_NameBlockChecksum(benchmark::State& st) {
    const auto data = MakeBytes(static_cast<size_t>(st.range(0)));
    for (auto _ : st) benchmark::DoNotOptimize(Name_Z::GetID(data.data(), static_cast<u32>(data.size()), 0u));
    st.SetBytesProcessed(static_cast<int64_t>(st.iterations() * data.size()));
}
void BM_NameTextChecksum(benchmark::State& st) {
    auto data = MakeBytes(static_cast<size_t>(st.range(0)));
    for (auto& b : data) b = static_cast<u8>('A' + b % 52);
    data.back() = 0;
    const char* text = reinterpret_cast<const char*>(data.data());
    for (auto _ : st) benchmark::DoNotOptimize(Name_Z::GetID(text, 0u));
    st.SetBytesProcessed(static_cast<int64_t>(st.iterations() * (data.size() - 1)));
}
void BM_PlainByteCrc(benchmark::State& st) {
    const auto data = MakeBytes(static_cast<size_t>(st.range(0)));
    for (auto _ : st) {
        u32 crc = 0;
        for (u8 b : data) crc = (crc << 8) ^ Crc32Tab[(crc >> 24) ^ b];
        benchmark::DoNotOptimize(crc);
    }
    st.SetBytesProcessed(static_cast<int64_t>(st.iterations() * data.size()));
}
void BM_ZlibCrc32(benchmark::State& st) {
    const auto data = MakeBytes(static_cast<size_t>(st.range(0)));
    for (auto _ : st) benchmark::DoNotOptimize(crc32(0L, data.data(), static_cast<uInt>(data.size())));
    st.SetBytesProcessed(static_cast<int64_t>(st.iterations() * data.size()));
}
BENCHMARK(BM_NameBlockChecksum)->Arg(kBlock)->Arg(1 << 20);
BENCHMARK(BM_NameTextChecksum)->Arg(64)->Arg(kBlock);
BENCHMARK(BM_PlainByteCrc)->Arg(kBlock);
BENCHMARK(BM_ZlibCrc32)->Arg(kBlock)->Arg(1 << 20);

// ---- hash table: insert then look up N 32-bit keys ----
void BM_HashTableInsert(benchmark::State& st) {
    HeapReady();
    const auto keys = MakeKeys(static_cast<size_t>(st.range(0)));
    for (auto _ : st) {
        HashTableBase_Z<S32Hash_Z> t;
        for (u32 k : keys) t.Insert(S32Hash_Z{static_cast<s32>(k), k | 1u});
        benchmark::DoNotOptimize(t.GetNbEntries());
    }
    st.SetItemsProcessed(static_cast<int64_t>(st.iterations() * keys.size()));
}
void BM_UnorderedMapInsert(benchmark::State& st) {
    const auto keys = MakeKeys(static_cast<size_t>(st.range(0)));
    for (auto _ : st) {
        std::unordered_map<u32, u32> m;
        for (u32 k : keys) m.emplace(k, k | 1u);
        benchmark::DoNotOptimize(m.size());
    }
    st.SetItemsProcessed(static_cast<int64_t>(st.iterations() * keys.size()));
}
void BM_HashTableLookup(benchmark::State& st) {
    HeapReady();
    const auto keys = MakeKeys(static_cast<size_t>(st.range(0)));
    HashTableBase_Z<S32Hash_Z> t;
    for (u32 k : keys) t.Insert(S32Hash_Z{static_cast<s32>(k), k | 1u});
    for (auto _ : st) {
        u32 sum = 0;
        for (u32 k : keys) sum += t.Find(k)->Value;
        benchmark::DoNotOptimize(sum);
    }
    st.SetItemsProcessed(static_cast<int64_t>(st.iterations() * keys.size()));
}
void BM_UnorderedMapLookup(benchmark::State& st) {
    const auto keys = MakeKeys(static_cast<size_t>(st.range(0)));
    std::unordered_map<u32, u32> m;
    for (u32 k : keys) m.emplace(k, k | 1u);
    for (auto _ : st) {
        u32 sum = 0;
        for (u32 k : keys) sum += m.find(k)->second;
        benchmark::DoNotOptimize(sum);
    }
    st.SetItemsProcessed(static_cast<int64_t>(st.iterations() * keys.size()));
}
BENCHMARK(BM_HashTableInsert)->Arg(1000)->Arg(20000);
BENCHMARK(BM_UnorderedMapInsert)->Arg(1000)->Arg(20000);
BENCHMARK(BM_HashTableLookup)->Arg(1000)->Arg(20000);
BENCHMARK(BM_UnorderedMapLookup)->Arg(1000)->Arg(20000);

// ---- growable array: append N ints, then iterate ----
template <int GROW> void BM_DynArrayAppend(benchmark::State& st) {
    HeapReady();
    const int n = static_cast<int>(st.range(0));
    for (auto _ : st) {
        DynArray_Z<int, GROW, 0, 0, 4> a;
        for (int i = 0; i < n; ++i) a.Add(i);
        benchmark::DoNotOptimize(a.GetArrayPtr());
    }
    st.SetItemsProcessed(st.iterations() * n);
}
void BM_DynArrayAppendReserved(benchmark::State& st) {
    HeapReady();
    const int n = static_cast<int>(st.range(0));
    for (auto _ : st) {
        DynArray_Z<int, 32, 0, 0, 4> a;
        a.SetReserve(n);
        for (int i = 0; i < n; ++i) a.Add(i);
        benchmark::DoNotOptimize(a.GetArrayPtr());
    }
    st.SetItemsProcessed(st.iterations() * n);
}
void BM_DynArrayRefill(benchmark::State& st) {
    HeapReady();
    // The per-frame pattern: Empty keeps the buffer.
    const int n = static_cast<int>(st.range(0));
    DynArray_Z<int, 32, 0, 0, 4> a;
    for (auto _ : st) {
        a.Empty();
        for (int i = 0; i < n; ++i) a.Add(i);
        benchmark::DoNotOptimize(a.GetArrayPtr());
    }
    st.SetItemsProcessed(st.iterations() * n);
}
void BM_VectorAppend(benchmark::State& st) {
    const int n = static_cast<int>(st.range(0));
    for (auto _ : st) {
        std::vector<int> v;
        for (int i = 0; i < n; ++i) v.push_back(i);
        benchmark::DoNotOptimize(v.data());
    }
    st.SetItemsProcessed(st.iterations() * n);
}
// The same job with the array's granularity: the vector's capacity grows by GROW elements.
template <int GROW> void BM_VectorAppendLinear(benchmark::State& st) {
    const int n = static_cast<int>(st.range(0));
    for (auto _ : st) {
        std::vector<int> v;
        for (int i = 0; i < n; ++i) {
            if (v.size() == v.capacity()) v.reserve(v.size() + GROW);
            v.push_back(i);
        }
        benchmark::DoNotOptimize(v.data());
    }
    st.SetItemsProcessed(st.iterations() * n);
}
void BM_VectorRefill(benchmark::State& st) {
    const int n = static_cast<int>(st.range(0));
    std::vector<int> v;
    for (auto _ : st) {
        v.clear();
        for (int i = 0; i < n; ++i) v.push_back(i);
        benchmark::DoNotOptimize(v.data());
    }
    st.SetItemsProcessed(st.iterations() * n);
}
void BM_DynArrayIterate(benchmark::State& st) {
    HeapReady();
    const int n = static_cast<int>(st.range(0));
    DynArray_Z<int, 256, 0, 0, 4> a;
    a.SetReserve(n);
    for (int i = 0; i < n; ++i) a.Add(i);
    for (auto _ : st) {
        int sum = 0;
        for (int i = 0; i < a.GetSize(); ++i) sum += a[i];
        benchmark::DoNotOptimize(sum);
    }
    st.SetItemsProcessed(st.iterations() * n);
}
void BM_VectorIterate(benchmark::State& st) {
    const int n = static_cast<int>(st.range(0));
    std::vector<int> v;
    for (int i = 0; i < n; ++i) v.push_back(i);
    for (auto _ : st) {
        int sum = 0;
        for (size_t i = 0; i < v.size(); ++i) sum += v[i];
        benchmark::DoNotOptimize(sum);
    }
    st.SetItemsProcessed(st.iterations() * n);
}

// ---- the growable array against the vector side by side: time_vs_vector ----
// The median over nine pairs of timed rounds that alternate between the array and the vector (so
// that both see the same machine load) of the array's time over the vector's; below 1 is faster.
// Each round repeats the job enough times to last about a tenth of a millisecond or more. The jobs
// are the ones above: append with the same growth step, and refill (empty, then append) of an
// array kept from round to round. glibc keeps the memory it has taken meanwhile, as the engine's
// heap keeps its arena (filled at start-up): by default it gives the top of its heap back when a
// large block there is freed and faults the pages in again on the next growth, which a growing
// vector of 80 KB triggers every few steps. Registered last, so that the rows above see glibc as
// it comes.
template <int GROW> double AppendRounds(int n, int reps, bool array) {
    const auto t0 = std::chrono::steady_clock::now();
    for (int r = 0; r < reps; ++r) {
        if (array) {
            DynArray_Z<int, GROW, 0, 0, 4> a;
            for (int i = 0; i < n; ++i) a.Add(i);
            benchmark::DoNotOptimize(a.GetArrayPtr());
        } else {
            std::vector<int> v;
            for (int i = 0; i < n; ++i) {
                if (v.size() == v.capacity()) v.reserve(v.size() + GROW);
                v.push_back(i);
            }
            benchmark::DoNotOptimize(v.data());
        }
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}
double RefillRounds(int n, int reps, bool array) {
    if (array) {
        DynArray_Z<int, 32, 0, 0, 4> a;
        for (int i = 0; i < n; ++i) a.Add(i);
        const auto t1 = std::chrono::steady_clock::now();
        for (int r = 0; r < reps; ++r) {
            a.Empty();
            for (int i = 0; i < n; ++i) a.Add(i);
            benchmark::DoNotOptimize(a.GetArrayPtr());
        }
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - t1).count();
    }
    std::vector<int> v;
    for (int i = 0; i < n; ++i) v.push_back(i);
    const auto t1 = std::chrono::steady_clock::now();
    for (int r = 0; r < reps; ++r) {
        v.clear();
        for (int i = 0; i < n; ++i) v.push_back(i);
        benchmark::DoNotOptimize(v.data());
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t1).count();
}
template <class Job> double MedianRatio(Job job) {
    job(false), job(true);  // warm
    std::vector<double> ratios;
    for (int i = 0; i < 9; ++i) {
        const double array = job(true);
        ratios.push_back(array / job(false));
    }
    std::sort(ratios.begin(), ratios.end());
    return ratios[ratios.size() / 2];
}
// Argument 0: the job (0 append with step 32, 1 append with step 256, 2 refill); argument 1: the count.
void BM_DynArrayVsVector(benchmark::State& st) {
    HeapReady();
    const int job = static_cast<int>(st.range(0)), n = static_cast<int>(st.range(1));
    const int reps = std::max(1, 200000 / n);
    auto run = [&](bool array) {
        return job == 0 ? AppendRounds<32>(n, reps, array) : job == 1 ? AppendRounds<256>(n, reps, array) : RefillRounds(n, reps, array);
    };
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    const double ratio = MedianRatio(run);
    mallopt(M_TRIM_THRESHOLD, 128 * 1024);  // glibc's default
    for (auto _ : st) benchmark::DoNotOptimize(run(true));
    st.counters["time_vs_vector"] = ratio;
    st.SetItemsProcessed(st.iterations() * reps * n);
}
BENCHMARK_TEMPLATE(BM_DynArrayAppend, 32)->Arg(1000)->Arg(20000);
BENCHMARK_TEMPLATE(BM_DynArrayAppend, 256)->Arg(1000)->Arg(20000);
BENCHMARK(BM_DynArrayAppendReserved)->Arg(1000)->Arg(20000);
BENCHMARK(BM_VectorAppend)->Arg(1000)->Arg(20000);
BENCHMARK_TEMPLATE(BM_VectorAppendLinear, 32)->Arg(1000)->Arg(20000);
BENCHMARK_TEMPLATE(BM_VectorAppendLinear, 256)->Arg(1000)->Arg(20000);
BENCHMARK(BM_DynArrayRefill)->Arg(1000)->Arg(20000);
BENCHMARK(BM_VectorRefill)->Arg(1000)->Arg(20000);
BENCHMARK(BM_DynArrayIterate)->Arg(1000)->Arg(20000);
BENCHMARK(BM_VectorIterate)->Arg(1000)->Arg(20000);
} // namespace
BENCHMARK(BM_DynArrayVsVector)->ArgsProduct({{0, 1, 2}, {1000, 20000}});
