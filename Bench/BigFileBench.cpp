// Loading a packed resource file through the real reader (the "OpenBF" command, the stream agent,
// StreamFile_Z's steps, the stream manager and its reading thread, building every resource by
// class name and the end-of-load passes) against a plain sequential POSIX read of the same file.
//
// Data set (made at run time with the packer's writer in a temporary directory): 320 resources of
// 100 KiB of pseudo-random bytes in 32 chunks of 10, about 32 MB, stored uncompressed; once with
// a buffer per chunk (header flag bit 0 clear), once with the two shared buffers; and the same
// resources in the streamed layout (".DRV.STR", "OpenBFS", HandleStream_Z). The file is read
// once before the timings, so both sides read from a warm file cache. Frames are not paced: the
// main thread turns frames as fast as it can, as a loading screen with nothing to draw would.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "Engine/Agents/StreamAgent_Z.h"
#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Core/HandleManager_Z.h"
#include "Engine/Core/HandleStream_Z.h"
#include "Engine/Core/ReadCursor_Z.h"
#include "Engine/Core/ResourceObject_Z.h"
#include "Engine/Runtime/StreamFile_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Platform/DVD/DVD.h"
#include "Platform/DVD/DVDHost.h"
#include "Platform/OS/OSHost.h"
#include "Tests/Support/BigFileFixture.h"
#include "Tools/BigFile/BigFileWriter.h"

namespace {

constexpr int kResources = 320;
constexpr int kPerChunk = 10;
constexpr size_t kResourceBytes = 100 * 1024;

// Touches its data as a real loader would (a word every 64 bytes) and keeps none of it.
class BenchRsc : public ResourceObject_Z {
public:
    static BaseObject_Z* New() { return new BenchRsc; }
    void Load(ReadCursor_Z& c) override {
        const u8* data = c.Take(c.Remaining());
        for (u32 i = 0; data && i + 4 <= kResourceBytes; i += 64) Sum += data[i];
    }
    u32 Sum = 0;
};

std::vector<uint8_t> MakeFile(bool shared, bool streamed = false) {
    BigFileWriter w;
    w.SharedBuffers = shared;
    u32 seed = 0x2468ACEu;
    for (int i = 0; i < kResources; ++i) {
        if (i && i % kPerChunk == 0) w.NewChunk();
        BigFileResource r;
        r.ClassName = "BenchRsc";
        r.Name = "BENCH_" + std::to_string(i);
        r.Data.resize(kResourceBytes);
        for (uint8_t& b : r.Data) b = static_cast<uint8_t>((seed = seed * 1664525u + 1013904223u) >> 24);
        w.Add(r);
    }
    return streamed ? w.BuildStreamed() : w.Build();
}

// The engine's managers the reader uses, with the reading thread running.
struct Engine {
    std::string dir;
    size_t sizes[3] = {};  // a buffer per chunk, shared buffers, streamed
    BigFileFixture managers;
    Engine() {
        char pattern[] = "/tmp/tb_bigfile_bench_XXXXXX";
        dir = mkdtemp(pattern) ? pattern : "/tmp";
        for (int shared = 0; shared < 2; ++shared) {
            const std::vector<uint8_t> bytes = MakeFile(shared != 0);
            sizes[shared] = bytes.size();
            FILE* f = std::fopen(Path(shared != 0).c_str(), "wb");
            if (f) {
                std::fwrite(bytes.data(), 1, bytes.size(), f);
                WrittenOut(f);
            }
            PlainRead(Path(shared != 0));  // warm the file cache
        }
        {
            const std::vector<uint8_t> bytes = MakeFile(false, true);
            sizes[2] = bytes.size();
            if (FILE* f = std::fopen((dir + "/STREAM.DRV.STR").c_str(), "wb")) {
                std::fwrite(bytes.data(), 1, bytes.size(), f);
                WrittenOut(f);
            }
            PlainRead(dir + "/STREAM.DRV.STR");
        }
        DVDHostSetRoot(dir);
        DVDInit();
        OSHostSetQuietReport(true);
        managers.Make(BigFileFixture::Reader::Chunked);
        managers.ServeThread = false;
        gData.StreamMgr->Init();  // the reading thread serves the reads
        gData.ClassMgr->RegisterClass("BenchRsc", "ResourceObject_Z", BenchRsc::New);
        // Two loads of each layout before the timings: the first loads after the set-up (which
        // writes and frees some 100 MB) ran 10 to 30 times slower, whichever benchmark came first.
        for (int i = 0; i < 2; ++i) {
            Load(false);
            DeleteResources();
            Load(true);
            DeleteResources();
            LoadStreamed();
            DeleteResources();
        }
    }
    ~Engine() {
        DeleteResources();
        managers.Free();  // the stream manager's deletion stops the reading thread
        std::filesystem::remove_all(dir);
    }
    // Closes a file once it is on the disk: its write-back would otherwise run during the first
    // timed loads.
    static void WrittenOut(FILE* f) {
        std::fflush(f);
        ::fsync(fileno(f));
        std::fclose(f);
    }
    std::string Path(bool shared) const { return dir + (shared ? "/SHARED.DRV" : "/OWN.DRV"); }
    static size_t PlainRead(const std::string& path) {
        static std::vector<char> buffer(1 << 20);
        size_t total = 0;
        const int fd = ::open(path.c_str(), O_RDONLY);
        if (fd < 0) return 0;
        for (ssize_t n; (n = ::read(fd, buffer.data(), buffer.size())) > 0;) total += static_cast<size_t>(n);
        ::close(fd);
        return total;
    }
    // One whole load; false when the reader failed.
    bool Load(bool shared) {
        gData.Cons->InterpCommand(shared ? "OpenBF SHARED" : "OpenBF OWN", CONSOLE_SOURCE_ENGINE);
        StreamAgent_Z* agent = dynamic_cast<StreamAgent_Z*>(gData.ScriptMgr->StreamAgent.GetPtr());
        StreamFile_Z* reader = agent ? dynamic_cast<StreamFile_Z*>(agent->StreamFile.GetPtr()) : nullptr;
        if (!reader) return false;
        while (reader->IsActive()) managers.Frame(1.0f / 60.0f);
        return !reader->IsFailed();
    }
    // One whole load of the streamed file, up to its wait for queued entries; false when it failed.
    bool LoadStreamed() {
        gData.Cons->InterpCommand("OpenBFS STREAM", CONSOLE_SOURCE_ENGINE);
        HandleStream_Z& reader = HandleManager_Z::HandleStream;
        while (reader.GetStep() != HandleStream_Z::WaitQueue && reader.GetStep() != HandleStream_Z::Idle) {
            gData.StreamMgr->Update();
            gData.ClassMgr->Update(1.0f / 60.0f);
        }
        const bool loaded = !reader.IsFailed() && reader.GetStep() == HandleStream_Z::WaitQueue;
        reader.Shut();
        return loaded;
    }
    // Answers how many there were.
    int DeleteResources() {
        int n = 0;
        for (u32 i = 0; i < gData.ClassMgr->GetCapacity(); ++i) {
            const BaseObject_ZHdl h = gData.ClassMgr->GetRecordHandle(i);
            if (gData.ClassMgr->GetRecord(i).ObjPtr && gData.ClassMgr->GetClassName(h) == Name_Z("BenchRsc")) {
                gData.ClassMgr->DeleteHandle(h);
                ++n;
            }
        }
        return n;
    }
};

Engine& TheEngine() {
    static Engine engine;
    return engine;
}

void BM_OpenBF(benchmark::State& state) {
    Engine& e = TheEngine();
    const bool shared = state.range(0) != 0;
    for (auto _ : state) {
        const bool loaded = e.Load(shared);
        state.PauseTiming();
        // Loaded resources would be skipped by the next load.
        if (e.DeleteResources() != kResources || !loaded) {
            state.SkipWithError("the packed file did not load whole");
            break;
        }
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(e.sizes[shared]));
    state.SetLabel(shared ? "shared buffers" : "a buffer per chunk");
}
BENCHMARK(BM_OpenBF)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OpenBFS(benchmark::State& state) {
    Engine& e = TheEngine();
    for (auto _ : state) {
        const bool loaded = e.LoadStreamed();
        state.PauseTiming();
        if (e.DeleteResources() != kResources || !loaded) {
            state.SkipWithError("the streamed file did not load whole");
            break;
        }
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(e.sizes[2]));
    state.SetLabel("streamed layout");
}
BENCHMARK(BM_OpenBFS)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PosixRead(benchmark::State& state) {
    Engine& e = TheEngine();
    for (auto _ : state) benchmark::DoNotOptimize(Engine::PlainRead(e.Path(false)));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(e.sizes[0]));
    state.SetLabel("1 MiB reads");
}
BENCHMARK(BM_PosixRead)->Unit(benchmark::kMillisecond)->UseRealTime();

// Bounds, not baselines: the same file read in the pieces and into the places each layout reads
// into, every piece touched as the resources above touch their data (a byte every 64), and no
// engine code at all. Argument 0: 1 MiB pieces each into a fresh place of a 32 MiB area, going
// down as the heap's top-end blocks of a buffer per chunk do; 1: 1 MiB pieces into two
// alternating buffers (shared buffers); 2: pieces of one streamed resource (51 sectors) into two
// alternating buffers (streamed layout).
// The places are made once for the program and filled once untimed, as the engine's heap is made
// once and warmed by the loads before the timings, so that no run pays for their first use.
struct BoundPlaces {
    size_t piece = 0;
    int pieces = 0;
    bool fresh = false;
    uint8_t* area = nullptr;
    BoundPlaces(int mode, size_t fileSize, int fd) {
        static std::vector<uint8_t> areas[3];
        piece = mode == 2 ? 51 * 2048 : size_t{1} << 20;
        pieces = static_cast<int>(fileSize / piece);
        fresh = mode == 0;
        std::vector<uint8_t>& a = areas[mode];
        const bool first = a.empty();
        if (first) a.assign(fresh ? static_cast<size_t>(pieces) * piece : 2 * piece, 1);  // every page in place
        area = a.data();
        for (int k = 0; first && fd >= 0 && k < pieces; ++k)
            benchmark::DoNotOptimize(::pread(fd, At(k), piece, static_cast<off_t>(k) * static_cast<off_t>(piece)));
    }
    uint8_t* At(int k) {
        return area + (fresh ? static_cast<size_t>(pieces - 1 - k) : static_cast<size_t>(k & 1)) * piece;
    }
    static u32 Touch(const uint8_t* b, size_t n) {
        u32 sum = 0;
        for (size_t i = 0; i < n; i += 64) sum += b[i];
        return sum;
    }
};

const char* BoundLabel(int mode, bool threaded) {
    static const char* labels[2][3] = {
        {"bound, one thread reads and touches: fresh places", "bound, one thread reads and touches: two buffers",
         "bound, one thread reads and touches: streamed pieces"},
        {"bound, a second thread reads, the main thread touches: fresh places",
         "bound, a second thread reads, the main thread touches: two buffers",
         "bound, a second thread reads, the main thread touches: streamed pieces"}};
    return labels[threaded ? 1 : 0][mode];
}

// The best any reader can do that builds each piece after reading it, with no second thread.
void BM_ReadAndTouchBound(benchmark::State& state) {
    Engine& e = TheEngine();
    const int fd = ::open(e.Path(false).c_str(), O_RDONLY);
    BoundPlaces places(static_cast<int>(state.range(0)), e.sizes[0], fd);
    u32 sum = 0;
    for (auto _ : state) {
        for (int k = 0; k < places.pieces; ++k) {
            uint8_t* b = places.At(k);
            const ssize_t n = ::pread(fd, b, places.piece, static_cast<off_t>(k) * static_cast<off_t>(places.piece));
            benchmark::DoNotOptimize(n);
            sum += BoundPlaces::Touch(b, places.piece);
        }
    }
    benchmark::DoNotOptimize(sum);
    if (fd >= 0) ::close(fd);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * places.pieces * static_cast<int64_t>(places.piece));
    state.SetLabel(BoundLabel(static_cast<int>(state.range(0)), false));
}
BENCHMARK(BM_ReadAndTouchBound)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

// The bound of any reader whose reads run on a second thread while the main thread builds: a
// plain thread preads each piece, the main thread touches it before the thread may fill its
// place again (two pieces ahead at most). Each side watches the other's counter for a while
// (about 50 us) before it sleeps on it, as the engine's threads do: a pure spin collapses once
// the machine has fewer free cores than spinning threads.
void AwaitAtLeast(std::atomic<int>& counter, int value) {
    for (int n = 0;; ++n) {
        const int seen = counter.load(std::memory_order_acquire);
        if (seen >= value) return;
        if (n < 4096) {
#if defined(__x86_64__) || defined(__i386__)
            __builtin_ia32_pause();
#endif
        } else {
            counter.wait(seen, std::memory_order_acquire);
        }
    }
}

void BM_ThreadedReadBound(benchmark::State& state) {
    Engine& e = TheEngine();
    const int fd = ::open(e.Path(false).c_str(), O_RDONLY);
    BoundPlaces places(static_cast<int>(state.range(0)), e.sizes[0], fd);
    u32 sum = 0;
    for (auto _ : state) {
        std::atomic<int> read{-1}, built{-1};
        std::thread reader([&] {
            for (int k = 0; k < places.pieces; ++k) {
                AwaitAtLeast(built, k - 2);
                const ssize_t n =
                    ::pread(fd, places.At(k), places.piece, static_cast<off_t>(k) * static_cast<off_t>(places.piece));
                benchmark::DoNotOptimize(n);
                read.store(k, std::memory_order_release);
                read.notify_one();
            }
        });
        for (int k = 0; k < places.pieces; ++k) {
            AwaitAtLeast(read, k);
            sum += BoundPlaces::Touch(places.At(k), places.piece);
            built.store(k, std::memory_order_release);
            built.notify_one();
        }
        reader.join();
    }
    benchmark::DoNotOptimize(sum);
    if (fd >= 0) ::close(fd);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * places.pieces * static_cast<int64_t>(places.piece));
    state.SetLabel(BoundLabel(static_cast<int>(state.range(0)), true));
}
BENCHMARK(BM_ThreadedReadBound)->Arg(1)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
