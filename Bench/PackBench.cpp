// The engine's compression against zlib and LZ4 on the same data: expansion speed (the hot path:
// every compressed resource block is expanded at load time), compression speed and ratio.
//
// Data set (1 MiB, made here, the same for every codec), in four quarters like a level's
// resources: text (script-like lines), vertex records (float positions with small integer
// fields), texels (a smooth RGBA gradient with noise and flat patches) and sound (16-bit samples of
// a decaying tone with noise).
#include <benchmark/benchmark.h>
#include <lz4.h>
#include <zlib.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "Engine/Core/Pack_Z.h"
#include "Engine/Core/UnPack_Z.h"

namespace {

// Builds the same bytes on each call: the seed is fixed and nothing else feeds the generator. Each
// loop runs until the vector reaches the next quarter boundary, so the loops must stay in this
// order.
std::vector<u8> MakeData() {
    const size_t quarter = 1u << 18;
    std::vector<u8> d;
    d.reserve(4 * quarter);
    u32 seed = 0x1234567u;
    // The generator wraps modulo 2^32. Callers that need noise shift the value down to take its
    // high bits.
    auto next = [&] { return seed = seed * 1664525u + 1013904223u; };
    static const char* words[] = {"SetVar ", "PlayLevel ", "LEVEL_01 ", "\"Kitchen\" ", "1.5 ", "Camera ",
                                  "// note\n", "AddGamePlayer ", "0 ", "Rat_G ", "\n", "TransText "};
    while (d.size() < quarter) {
        const char* w = words[next() % 12];
        d.insert(d.end(), w, w + std::strlen(w));
    }
    // The last word may run past the boundary. Cutting it makes the records start at exactly
    // 262,144, a multiple of 16, so 16,384 whole records fill the second quarter.
    d.resize(quarter);
    while (d.size() < 2 * quarter) {
        const float v[3] = {static_cast<float>(next() % 1000) * 0.25f, 1.0f, static_cast<float>(next() % 64) * 0.5f};
        u8 rec[16];
        std::memcpy(rec, v, 12);
        rec[12] = static_cast<u8>(next() % 4);
        rec[13] = 0;
        rec[14] = 0xFF;
        // This is the record's index in the low byte: the first record gives 262144 / 16 = 16384,
        // stored as 0, and the count wraps after 255.
        rec[15] = static_cast<u8>(d.size() / 16);
        d.insert(d.end(), rec, rec + 16);
    }
    // A row is 256 texels of 4 bytes, so 256 rows fill the quarter exactly.
    for (u32 y = 0; d.size() < 3 * quarter; ++y)
        for (u32 x = 0; x < 256 && d.size() < 3 * quarter; ++x) {
            // Tiles are 32 by 32 texels, and those whose column plus row is divisible by 3 are
            // flat. They keep the red and green gradients but have no noise and a constant blue.
            const bool flat = ((x / 32) + (y / 32)) % 3 == 0;
            // The shift leaves 0 to 7. Flat texels don't advance the generator.
            const u32 noise = flat ? 0 : (next() >> 29);
            d.push_back(static_cast<u8>(x + noise));
            d.push_back(static_cast<u8>(y * 2 + noise));
            d.push_back(static_cast<u8>(flat ? 0x80 : (x ^ y) + noise));
            d.push_back(0xFF);
        }
    for (u32 i = 0; d.size() < 4 * quarter; ++i) {
        // The tone restarts every 22,050 samples, by which time its amplitude has decayed from
        // 12,000 to about 760.
        const float t = static_cast<float>(i % 22050);
        const float tone = 12000.0f * std::exp(-t / 8000.0f) * std::sin(t * 0.0627f);
        // Six high bits minus 32 give -32 to 31, so tone plus noise stays well inside 16 bits.
        const s32 noise = static_cast<s32>(next() >> 26) - 32;
        const s16 sample = static_cast<s16>(static_cast<s32>(tone) + noise);
        // High byte first: a sample of -2 is stored as FF FE.
        d.push_back(static_cast<u8>(static_cast<u16>(sample) >> 8));
        d.push_back(static_cast<u8>(sample));
    }
    d.resize(4 * quarter);
    return d;
}

// Built on the first call and then shared. Each benchmark calls it before its timed loop, so
// generation is never measured.
const std::vector<u8>& Data() {
    static const std::vector<u8> data = MakeData();
    return data;
}

// Call it after the timed loop, when the iteration count is final. The ratio is packed size over
// original, so lower is better: 262,144 packed bytes give 25%. Throughput counts uncompressed
// bytes in both directions, which keeps the codecs comparable.
void Ratio(benchmark::State& state, size_t packed) {
    state.counters["ratio%"] = 100.0 * static_cast<double>(packed) / static_cast<double>(Data().size());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Data().size()));
}

void BM_UnPack_Z(benchmark::State& state) {
    const auto& in = Data();
    Pack_Z pack(static_cast<u32>(in.size()));
    pack.Pack(in.data(), static_cast<s32>(in.size()));
    std::vector<u8> out(in.size());
    for (auto _ : state) {
        // Constructing the object is part of each iteration, while packing and the output
        // allocation stay outside the timing.
        UnPack_Z u(pack.GetPackedData(), pack.GetPackedSize(), out.data(), static_cast<u32>(out.size()));
        benchmark::DoNotOptimize(u.IsValid());
    }
    // Checked once, outside the timing, on what the last iteration left in the buffer.
    if (std::memcmp(out.data(), in.data(), in.size()) != 0) state.SkipWithError("round trip failed");
    Ratio(state, pack.GetPackedSize());
}

void BM_ZlibUncompress(benchmark::State& state) {
    const auto& in = Data();
    uLongf packedSize = compressBound(in.size());
    std::vector<u8> packed(packedSize);
    // packedSize goes in as the buffer's capacity and comes back as the compressed length.
    compress2(packed.data(), &packedSize, in.data(), in.size(), Z_DEFAULT_COMPRESSION);
    std::vector<u8> out(in.size());
    for (auto _ : state) {
        // uncompress overwrites n with the length produced, so the capacity is set again each
        // time.
        uLongf n = out.size();
        benchmark::DoNotOptimize(uncompress(out.data(), &n, packed.data(), packedSize));
    }
    if (std::memcmp(out.data(), in.data(), in.size()) != 0) state.SkipWithError("round trip failed");
    Ratio(state, packedSize);
}

void BM_LZ4DecompressSafe(benchmark::State& state) {
    const auto& in = Data();
    // With a destination of the bound's size, LZ4 compression can't run out of room.
    std::vector<char> packed(LZ4_compressBound(static_cast<int>(in.size())));
    const int packedSize = LZ4_compress_default(reinterpret_cast<const char*>(in.data()), packed.data(),
                                                static_cast<int>(in.size()), static_cast<int>(packed.size()));
    std::vector<char> out(in.size());
    for (auto _ : state)
        benchmark::DoNotOptimize(LZ4_decompress_safe(packed.data(), out.data(), packedSize, static_cast<int>(out.size())));
    if (std::memcmp(out.data(), in.data(), in.size()) != 0) state.SkipWithError("round trip failed");
    Ratio(state, static_cast<size_t>(packedSize));
}

void BM_Pack_Z(benchmark::State& state) {
    const auto& in = Data();
    // One packer serves all iterations, so its construction isn't timed.
    Pack_Z pack(static_cast<u32>(in.size()));
    for (auto _ : state) benchmark::DoNotOptimize(pack.Pack(in.data(), static_cast<s32>(in.size())));
    Ratio(state, pack.GetPackedSize());
}

void BM_ZlibCompress(benchmark::State& state) {
    const auto& in = Data();
    std::vector<u8> packed(compressBound(in.size()));
    uLongf packedSize = 0;
    for (auto _ : state) {
        // compress2 replaces the capacity with the result's length. Without this reset, the next
        // pass would be offered only that many bytes.
        packedSize = packed.size();
        benchmark::DoNotOptimize(compress2(packed.data(), &packedSize, in.data(), in.size(), Z_DEFAULT_COMPRESSION));
    }
    Ratio(state, packedSize);
}

void BM_LZ4Compress(benchmark::State& state) {
    const auto& in = Data();
    std::vector<char> packed(LZ4_compressBound(static_cast<int>(in.size())));
    int packedSize = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(packedSize = LZ4_compress_default(reinterpret_cast<const char*>(in.data()), packed.data(),
                                                                   static_cast<int>(in.size()), static_cast<int>(packed.size())));
    Ratio(state, static_cast<size_t>(packedSize));
}

}  // namespace

BENCHMARK(BM_UnPack_Z)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZlibUncompress)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LZ4DecompressSafe)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Pack_Z)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZlibCompress)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LZ4Compress)->Unit(benchmark::kMillisecond);
