// The audio device output through SDL2: the device's thread pulls audio frames from the mixer and
// resamples them from 32 kHz to the device's own rate. Without SDL2 in the build, or without a
// device, AXInit keeps the null sink.
#include "Platform/AX/AXOutputDevice.h"

#include <atomic>

#include "Platform/AX/AX.h"
#include "Platform/AX/AXInternal.h"

#if defined(TB_HAVE_SDL2)
#include <SDL2/SDL.h>
#include <dlfcn.h>

#include "Platform/OS/OS.h"

namespace {

// The ALSA library that SDL loads prints its own errors to standard error when there is no sound
// card (eight lines at every start-up): while the device is opened they go nowhere, and the
// fallback is said once, in one line.
using AlsaErrorHandler = void (*)(const char* file, int line, const char* function, int err, const char* fmt, ...);
void SilentAlsa(const char*, int, const char*, int, const char*, ...) {}

void SetAlsaErrors(bool silent) {
    static void* library = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!library) return;
    using Setter = int (*)(AlsaErrorHandler);
    if (auto set = reinterpret_cast<Setter>(dlsym(library, "snd_lib_error_set_handler"))) set(silent ? SilentAlsa : nullptr);
}

struct Device {
    SDL_AudioDeviceID id = 0;
    int rate = 48000;
    // The resampler, on the device's thread only.
    int16_t frame[AX_FRAME_SAMPLES * 2] = {};
    uint32_t index = AX_FRAME_SAMPLES;  // next input sample of the frame
    int16_t previous[2] = {}, current[2] = {};
    uint32_t position = 0;  // 16.16 fraction between previous and current
    uint32_t step = 0;      // 16.16 input samples per output sample
    std::atomic<uint64_t> frames{0};
};
Device g_Device;

void NextInput() {
    if (g_Device.index >= AX_FRAME_SAMPLES) {
        ax::RenderFrame(g_Device.frame);
        g_Device.index = 0;
        ++g_Device.frames;
    }
    g_Device.previous[0] = g_Device.current[0];
    g_Device.previous[1] = g_Device.current[1];
    g_Device.current[0] = g_Device.frame[2 * g_Device.index];
    g_Device.current[1] = g_Device.frame[2 * g_Device.index + 1];
    ++g_Device.index;
}

void Pull(void*, Uint8* stream, int bytes) {
    ax::EnterMixerThread();
    int16_t* out = reinterpret_cast<int16_t*>(stream);
    const int pairs = bytes / 4;
    for (int i = 0; i < pairs; ++i) {
        g_Device.position += g_Device.step;
        while (g_Device.position >= 0x10000u) {
            g_Device.position -= 0x10000u;
            NextInput();
        }
        const int32_t f = static_cast<int32_t>(g_Device.position);
        for (int c = 0; c < 2; ++c) {
            const int32_t a = g_Device.previous[c], b = g_Device.current[c];
            out[2 * i + c] = static_cast<int16_t>(a + (((b - a) * f) >> 16));
        }
    }
}

}  // namespace

namespace {

// Opens the device at the rate it offers; false (its subsystem shut again) when there is none.
bool OpenDevice() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    SDL_AudioSpec want{}, have{};
    want.freq = 48000;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 512;
    want.callback = Pull;
    g_Device.index = AX_FRAME_SAMPLES;
    g_Device.position = 0;
    g_Device.frames = 0;
    g_Device.previous[0] = g_Device.previous[1] = g_Device.current[0] = g_Device.current[1] = 0;
    g_Device.id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (g_Device.id != 0 && have.freq <= 0) {
        SDL_CloseAudioDevice(g_Device.id);
        g_Device.id = 0;
    }
    if (g_Device.id == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    g_Device.rate = have.freq;
    g_Device.step = static_cast<uint32_t>((uint64_t(AX_SAMPLE_RATE) << 16) / uint32_t(have.freq));
    return true;
}

}  // namespace

bool AXDeviceOpen() {
    SetAlsaErrors(true);
    const bool opened = OpenDevice();
    SetAlsaErrors(false);
    if (!opened) {
        OSReport("AX: no audio device (%s): the sound goes to the null output\n", SDL_GetError());
        return false;
    }
    SDL_PauseAudioDevice(g_Device.id, 0);
    return true;
}

void AXDeviceClose() {
    if (!g_Device.id) return;
    SDL_CloseAudioDevice(g_Device.id);  // waits for the pull in progress
    g_Device.id = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

uint64_t AXDeviceFrameCount() { return g_Device.frames.load(); }

#else

bool AXDeviceOpen() { return false; }
void AXDeviceClose() {}
uint64_t AXDeviceFrameCount() { return 0; }

#endif
