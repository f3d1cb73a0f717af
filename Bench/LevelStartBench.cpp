// Starting a level through the level flow, in the whole program inside this process, headless on
// the virtual clock: a level of 1,000 objects (one node each) built at run time into a packed file,
// played with ScriptManager_G::PlayLevel on the program's third frame. Reported: the frames from
// PlayLevel to the activation (the queued lines and the reading frames; a regression figure, it
// must not grow), the wall time of that start, the time of one frame of the running level, and, as
// the plain job beside it, reading the same file's bytes with POSIX reads; the ratios are the start
// over one frame and over the plain read.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Tests/Support/FixtureLevelRun.h"

namespace {
namespace fs = std::filesystem;

struct Measured {
    fixturelevel::Run Run;
    size_t FileBytes = 0;
    bool Ok = false;
    std::string Error;
    fs::path Disc;
};

const Measured& Started() {
    static const Measured m = [] {
        Measured out;
        const fs::path base = fs::temp_directory_path() / ("level_start_bench_" + std::to_string(::getpid()));
        fs::remove_all(base);
        fs::create_directories(base / "disc" / "WORLD");
        const std::vector<uint8_t> bytes = fixturelevel::Bytes(1000, base / "scene", out.Error);
        if (bytes.empty()) return out;
        std::ofstream(base / "disc" / "WORLD" / "FIXTURE.DRV", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        out.FileBytes = bytes.size();
        out.Run = fixturelevel::PlayOnDisc((base / "disc").string());
        out.Ok = out.Run.Activated;
        if (!out.Ok) out.Error = "the level did not start";
        out.Disc = base;
        return out;
    }();
    return m;
}

// The plain job: the level file's bytes read whole with POSIX reads.
double PlainRead(const fs::path& file, std::vector<char>& buffer) {
    const auto t0 = std::chrono::steady_clock::now();
    const int fd = ::open(file.c_str(), O_RDONLY);
    if (fd < 0) return 0;
    size_t at = 0;
    for (ssize_t n; (n = ::read(fd, buffer.data() + at, buffer.size() - at)) > 0;) at += size_t(n);
    ::close(fd);
    benchmark::DoNotOptimize(buffer.data());
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void BM_LevelStart(benchmark::State& state) {
    const Measured& m = Started();
    if (!m.Ok) {
        state.SkipWithError(m.Error.c_str());
        return;
    }
    for (auto _ : state) state.SetIterationTime(m.Run.StartSeconds);
    state.counters["frames"] = m.Run.Frames;
    state.counters["line_frames"] = m.Run.LineFrames;
    state.counters["read_frames"] = m.Run.ReadFrames;
    state.counters["idle_frames"] = m.Run.IdleFrames;
    state.counters["start_ms"] = m.Run.StartSeconds * 1e3;
    state.counters["frame_ms"] = m.Run.IdleFrameSeconds * 1e3;
    if (m.Run.IdleFrameSeconds > 0) state.counters["start_over_frame"] = m.Run.StartSeconds / m.Run.IdleFrameSeconds;
}
BENCHMARK(BM_LevelStart)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_PlainFileRead(benchmark::State& state) {
    const Measured& m = Started();
    if (!m.Ok) {
        state.SkipWithError(m.Error.c_str());
        return;
    }
    const fs::path file = m.Disc / "disc" / "WORLD" / "FIXTURE.DRV";
    std::vector<char> buffer(m.FileBytes + 1);
    double total = 0;
    int64_t n = 0;
    for (auto _ : state) {
        const double t = PlainRead(file, buffer);
        state.SetIterationTime(t);
        total += t;
        ++n;
    }
    const double mean = n ? total / double(n) : 0;
    state.counters["file_bytes"] = double(m.FileBytes);
    if (mean > 0) state.counters["start_over_plain_read"] = m.Run.StartSeconds / mean;
}
BENCHMARK(BM_PlainFileRead)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (!Started().Disc.empty()) fs::remove_all(Started().Disc);
    return 0;
}
