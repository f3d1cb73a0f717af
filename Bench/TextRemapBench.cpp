// The remap pass of added texts: 64 remaps over 10,000 texts of 200 characters holding three tokens
// each, in place within each text's 256-byte buffer; against a plain find-and-replace loop of the
// same rules over std::string. The "allocs" counter is the engine heap's allocations made inside
// the timed loop (none: the pass works in the caller's buffer).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Engine/Core/MemoryManager_Z.h"
#include "Game/Services/TextRemap_G.h"

namespace {

constexpr int kRemaps = 64;
constexpr int kTexts = 10000;
constexpr int kLength = 200;
constexpr int kRoom = 256;

const char* const kIcons[] = {"EMPTY", "CROSS", "CIRCLE", "SQUARE", "TRIANGLE", "L1", "R1", "START"};

struct Corpus {
    std::vector<RemapTextInfo> remaps;
    std::vector<char> texts;  // kTexts buffers of kRoom bytes
    Corpus() {
        for (int r = 0; r < kRemaps; ++r) {
            char token[24];
            std::snprintf(token, sizeof token, "STR_TOKEN%02d", r);
            RemapTextInfo info;
            MakeRemapTextInfo(token, kIcons[r % 8], info);
            remaps.push_back(info);
        }
        texts.assign(static_cast<size_t>(kTexts) * kRoom, 0);
        u32 seed = 12345;
        auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
        for (int t = 0; t < kTexts; ++t) {
            char* text = &texts[static_cast<size_t>(t) * kRoom];
            for (int i = 0; i < kLength; ++i) text[i] = static_cast<char>('a' + next() % 26);
            // Three tokens of 11 characters at spread places.
            for (int k = 0; k < 3; ++k) {
                char token[24];
                std::snprintf(token, sizeof token, "STR_TOKEN%02u", next() % kRemaps);
                std::memcpy(text + 20 + k * 60, token, 11);
            }
            text[kLength] = 0;
        }
    }
};

const Corpus& TheCorpus() {
    static const Corpus c;
    return c;
}

void BM_RemapPass(benchmark::State& state) {
    const Corpus& c = TheCorpus();
    std::vector<char> work(c.texts.size());
    u32 allocs = 0;
    for (auto _ : state) {
        std::memcpy(work.data(), c.texts.data(), work.size());
        const u32 before = MemManager.GetFrameNbAlloc();
        for (int t = 0; t < kTexts; ++t)
            RemapTextTokens(c.remaps.data(), kRemaps, &work[static_cast<size_t>(t) * kRoom], kRoom);
        allocs += MemManager.GetFrameNbAlloc() - before;
        benchmark::DoNotOptimize(work.data());
    }
    state.counters["allocs"] = static_cast<double>(allocs);
    state.counters["texts/s"] = benchmark::Counter(static_cast<double>(state.iterations()) * kTexts, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RemapPass)->Unit(benchmark::kMillisecond);

// The same rules written plainly: each remap's token replaced everywhere, searching on after the
// inserted text, refused past the room.
void PlainRemap(const std::vector<RemapTextInfo>& remaps, std::string& text) {
    for (const RemapTextInfo& r : remaps) {
        const std::string token(r.Token);
        const std::string replacement = r.IconId ? std::string(1, static_cast<char>(r.IconId)) : std::string();
        size_t at = 0;
        while ((at = text.find(token, at)) != std::string::npos) {
            if (text.size() - token.size() + replacement.size() + 1 > static_cast<size_t>(kRoom)) break;
            text.replace(at, token.size(), replacement);
            at += replacement.size();
        }
    }
}

void BM_PlainFindAndReplace(benchmark::State& state) {
    const Corpus& c = TheCorpus();
    std::vector<std::string> work(kTexts);
    for (auto _ : state) {
        for (int t = 0; t < kTexts; ++t) work[static_cast<size_t>(t)].assign(&c.texts[static_cast<size_t>(t) * kRoom]);
        for (std::string& text : work) PlainRemap(c.remaps, text);
        benchmark::DoNotOptimize(work.data());
    }
    state.counters["texts/s"] = benchmark::Counter(static_cast<double>(state.iterations()) * kTexts, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PlainFindAndReplace)->Unit(benchmark::kMillisecond);

}  // namespace
