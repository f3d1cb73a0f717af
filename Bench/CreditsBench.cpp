// Speed of one credits frame over the disc's 800 credit ids: the list read once when the dialog
// opens (CreditsList::Build) and each frame drawing only the lines of the visible band
// (CreditsList::Frame), against the plain form that looks every id up with TT at each frame, finds
// the end again and works out each line's kind and place (Tests/Support/CreditsPlainFrame.h, which
// the credits tests also compare draw for draw). Both hand their draws to the same recording sink
// (no pixels). "draws" counts a frame's draws, "allocs" the engine allocations of the timed frames
// (Tests/Support/ZAllocSpy.h), which must stay 0 for the list's frames.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "Engine/Runtime/Language_Z.h"
#include "Game/Extras/Dialog_CREDITS.h"
#include "Tests/Support/CreditsPlainFrame.h"
#include "Tests/Support/ZAllocSpy.h"

namespace {

constexpr f32 kCreditsStep = 1.0f / 60.0f;
// Past the whole scroll (800 lines at 30 units, 50 units a second) the time starts again.
constexpr f32 kCreditsLoop = 500.0f;

const char* CreditsBenchText(int id) { return TT(id); }

// The 800 lines in the text table: names of the project's parts, a "$" every seventh line and a
// picture every fiftieth, no end line (the plain form looks up all 800).
void FillCreditsTable() {
    static bool done = false;
    if (done) return;
    done = true;
    static char texts[CREDITS_NB_LINES][48];
    for (s32 k = 0; k < CREDITS_NB_LINES; ++k) {
        const s32 id = CREDITS_FIRST_TEXT + k;
        if (id % 7 == 0) std::snprintf(texts[k], sizeof texts[k], "$");
        else if (id % 50 == 0) std::snprintf(texts[k], sizeof texts[k], "BITMAP_CREDITS_LOGO");
        else std::snprintf(texts[k], sizeof texts[k], "Engine, game, tools and data: part %d", static_cast<int>(k));
        AddString(id, texts[k]);
    }
}

void BM_CreditsFrameListReadOnce(benchmark::State& state) {
    FillCreditsTable();
    CreditsList list;
    list.Build(&CreditsBenchText, nullptr);
    CreditsRecordSink sink;
    f32 t = 0.0f;
    s32 draws = 0;
    ZAllocSpy spy;
    for (auto _ : state) {
        sink.Count = 0;
        list.Frame(640.0f, 480.0f, t, 1.0f, sink);
        draws = sink.Count;
        benchmark::DoNotOptimize(sink.Draws[0]);
        t += kCreditsStep * 37.0f;
        if (t > kCreditsLoop) t -= kCreditsLoop;
    }
    state.counters["draws"] = draws;
    state.counters["allocs"] = static_cast<double>(spy.Calls.size());
}
BENCHMARK(BM_CreditsFrameListReadOnce)->Unit(benchmark::kMicrosecond);

void BM_CreditsFrameEveryLineLookedUp(benchmark::State& state) {
    FillCreditsTable();
    CreditsRecordSink sink;
    f32 t = 0.0f;
    s32 draws = 0;
    ZAllocSpy spy;
    for (auto _ : state) {
        sink.Count = 0;
        PlainCreditsFrame(&CreditsBenchText, nullptr, 640.0f, 480.0f, t, 1.0f, sink);
        draws = sink.Count;
        benchmark::DoNotOptimize(sink.Draws[0]);
        t += kCreditsStep * 37.0f;
        if (t > kCreditsLoop) t -= kCreditsLoop;
    }
    state.counters["draws"] = draws;
    state.counters["allocs"] = static_cast<double>(spy.Calls.size());
}
BENCHMARK(BM_CreditsFrameEveryLineLookedUp)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
