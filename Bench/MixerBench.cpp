// Speed of the audio stand-in's mixer: looping ADPCM voices with rate conversion mixed at 32 kHz,
// in seconds of audio mixed per second of wall time (one core: the mixer thread). For reference,
// SDL2's SDL_MixAudioFormat adding the same number of already decoded 16-bit stereo streams.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

#include "Platform/AX/AX.h"
#include "Platform/AX/AXHost.h"
#include "Platform/OS/OSHost.h"

#if __has_include(<SDL2/SDL.h>) && defined(TB_HAVE_SDL2)
#include <SDL2/SDL.h>
#endif

namespace {

constexpr uint32_t kFramesPerSecond = AX_SAMPLE_RATE / AX_FRAME_SAMPLES;  // 333

// Random ADPCM: every frame header valid (pair 0-7, scale 0-11), the nibbles noise.
std::vector<uint8_t> NoiseAdpcm(size_t frames, unsigned seed) {
    std::mt19937 gen(seed);
    std::vector<uint8_t> d(frames * 8);
    for (size_t i = 0; i < d.size(); ++i) d[i] = uint8_t(gen());
    for (size_t f = 0; f < frames; ++f) d[f * 8] = uint8_t(((gen() & 7) << 4) | (gen() % 12));
    return d;
}

void BM_MixAdpcmVoices(benchmark::State& state) {
    const int voices = int(state.range(0));
    OSHostSetVirtualClock(true);
    AXHostReset();
    AXInit();
    AXSetMode(AX_MODE_DPL2);
    uint8_t* bank = static_cast<uint8_t*>(OSGetMEM2ArenaLo());
    const std::vector<uint8_t> data = NoiseAdpcm(4096, 7);  // 57,344 samples a voice
    std::memcpy(bank, data.data(), data.size());
    const uint32_t base = AXNibbleAddress(OSAddrToConsole(bank));
    const uint32_t end = base + uint32_t(data.size()) * 2 - 1;
    AXPBADPCM adpcm{};
    const int16_t pairs[8][2] = {{0, 0}, {2048, 0}, {4096, -2048}, {1024, 0}, {3072, -1024}, {3584, -1536}, {2560, -512}, {1800, -900}};
    for (int i = 0; i < 8; ++i) {
        adpcm.a[i][0] = uint16_t(pairs[i][0]);
        adpcm.a[i][1] = uint16_t(pairs[i][1]);
    }
    adpcm.pred_scale = data[0];
    for (int i = 0; i < voices; ++i) {
        AXVPB* v = AXAcquireVoice(30, nullptr, 0);
        const uint32_t cur = base + 2 + uint32_t(i) * 160;
        AXPBADDR addr{1, 0, uint16_t((base + 2) >> 16), uint16_t(base + 2), uint16_t(end >> 16), uint16_t(end),
                      uint16_t(cur >> 16), uint16_t(cur)};
        AXSetVoiceAddr(v, &addr);
        AXSetVoiceAdpcm(v, &adpcm);
        AXSetVoiceSrcType(v, AX_SRC_TYPE_LINEAR);
        AXSetVoiceSrcRatio(v, 0.7f + 0.02f * float(i));
        MIXInitChannel(v, 8, -60, -904, -904, -904, (i * 37) % 128, (i * 53) % 128, 0);
        AXSetVoiceState(v, AX_PB_STATE_RUN);
    }
    for (auto _ : state) AXHostRunFrames(kFramesPerSecond);  // one second of audio
    state.counters["audio_s_per_s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["voices_per_core"] =
        benchmark::Counter(double(state.iterations()) * voices, benchmark::Counter::kIsRate);
    AXHostReset();
}
BENCHMARK(BM_MixAdpcmVoices)->Arg(1)->Arg(8)->Arg(32)->Arg(64)->UseRealTime()->Unit(benchmark::kMillisecond);

#if __has_include(<SDL2/SDL.h>) && defined(TB_HAVE_SDL2)
// SDL adding decoded 16-bit stereo streams at a volume: no decoding, no rate conversion, no pan.
void BM_SdlMixPcmStreams(benchmark::State& state) {
    const int voices = int(state.range(0));
    std::mt19937 gen(3);
    std::vector<int16_t> pcm(AX_SAMPLE_RATE * 2);
    for (int16_t& s : pcm) s = int16_t(gen() >> 20);
    std::vector<int16_t> out(AX_FRAME_SAMPLES * 2);
    for (auto _ : state) {
        for (uint32_t f = 0; f < kFramesPerSecond; ++f) {
            std::memset(out.data(), 0, out.size() * 2);
            for (int v = 0; v < voices; ++v)
                SDL_MixAudioFormat(reinterpret_cast<Uint8*>(out.data()),
                                   reinterpret_cast<const Uint8*>(pcm.data() + f * AX_FRAME_SAMPLES * 2), AUDIO_S16SYS,
                                   AX_FRAME_SAMPLES * 4, 64);
            benchmark::DoNotOptimize(out.data());
        }
    }
    state.counters["audio_s_per_s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SdlMixPcmStreams)->Arg(1)->Arg(8)->Arg(32)->Arg(64)->Unit(benchmark::kMillisecond);
#endif

}  // namespace
