// The mixer thread and the outputs: the null sink on the OS clock, WAV capture, and the start and
// end of the library.
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Platform/AX/AXHost.h"
#include "Platform/AX/AXInternal.h"
#include "Platform/AX/AXOutputDevice.h"
#include "Platform/OS/OSHost.h"

namespace ax {

// Moves the mix forward one 96-sample frame at a time and hands each frame to an output hook and a
// WAV file. With the null sink, a caller turns clock ticks into a target frame count under
// g_Out.lock, wakes the mixer thread and sleeps until the produced count catches up. With a
// device, the device's own thread calls RenderFrame instead and those counts stand still. AXInit
// comes first, since syncing does nothing until running is set; AXQuit stops the rendering before
// it closes the capture and resets the voices.
void ResetVoices();

namespace {

// Marks a thread that renders. Sync calls made from the frame callback see it and return, as
// waiting there would wait for the very thread that has to render.
thread_local bool tl_OnMixer = false;

struct Output {
    std::mutex lock;  // everything below
    std::condition_variable wake, done;
    OSThread* thread = nullptr;
    bool running = false;
    bool quit = false;
    uint64_t produced = 0;   // frames rendered
    uint64_t target = 0;     // frames owed
    uint64_t extra = 0;      // frames asked for besides the clock
    OSTick lastTick = 0;
    uint64_t elapsed = 0;    // clock ticks counted since AXInit
    AXHostOutput kind = AXHostOutput::Null;
    AXHostOutput requested = AXHostOutput::Null;
    bool device = false;     // the device was opened
};
Output g_Out;

struct Capture {
    std::mutex lock;
    std::FILE* file = nullptr;
    // Sample bytes written in full blocks; the file's header gets this number when the capture
    // stops.
    uint32_t dataBytes = 0;
    std::string dir = "capture";
    AXHostOutputHook hook = nullptr;
    void* hookUser = nullptr;
};
Capture g_Capture;

void WriteLE32(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v >> 16);
    p[3] = uint8_t(v >> 24);
}

void WavHeader(uint8_t* h, uint32_t dataBytes) {
    std::memcpy(h, "RIFF", 4);
    // The RIFF size leaves out its own tag and size field: 44 header bytes less 8 is 36.
    WriteLE32(h + 4, 36 + dataBytes);
    std::memcpy(h + 8, "WAVEfmt ", 8);
    WriteLE32(h + 16, 16);
    h[20] = 1; h[21] = 0;  // PCM
    h[22] = 2; h[23] = 0;  // stereo
    WriteLE32(h + 24, AX_SAMPLE_RATE);
    WriteLE32(h + 28, AX_SAMPLE_RATE * 4);
    h[32] = 4; h[33] = 0;
    h[34] = 16; h[35] = 0;
    std::memcpy(h + 36, "data", 4);
    WriteLE32(h + 40, dataBytes);
}

void Deliver(const int16_t* stereo) {
    std::lock_guard<std::mutex> guard(g_Capture.lock);
    // The hook runs with g_Capture.lock held, so it must not call the capture or hook functions,
    // which take the same non-recursive mutex.
    if (g_Capture.hook) g_Capture.hook(stereo, AX_FRAME_SAMPLES, g_Capture.hookUser);
    if (g_Capture.file) {
        uint8_t bytes[AX_FRAME_SAMPLES * 4];
        for (uint32_t i = 0; i < AX_FRAME_SAMPLES * 2; ++i) {
            bytes[2 * i] = uint8_t(uint16_t(stereo[i]));
            bytes[2 * i + 1] = uint8_t(uint16_t(stereo[i]) >> 8);
        }
        if (std::fwrite(bytes, 1, sizeof bytes, g_Capture.file) == sizeof bytes) g_Capture.dataBytes += sizeof bytes;
    }
}

}  // namespace

// One audio frame: the frame callback, the mix, the master volume, the sinks.
void RenderFrame(int16_t* stereo) {
    // Runs before MixFrame takes g_State.lock; settings the callback marks as pending are applied
    // in this same frame.
    if (AXUserCallback callback = g_State.callback.load()) callback();
    float mix[AX_FRAME_SAMPLES * 2] = {};
    MixFrame(mix);
    // The mix is in [-1, 1]; the master volume's unity 0x8000 brings it to 16-bit samples.
    const float master = static_cast<float>(g_State.masterVolume.load());
    for (uint32_t i = 0; i < AX_FRAME_SAMPLES * 2; ++i) {
        float s = mix[i] * master;
        // Loud voices can add up past full scale. At unity volume a sum of 0.5 gives 16384, but
        // 1.0 gives 32768, one too many for int16_t, and is cut to 32767.
        s = s > 32767.0f ? 32767.0f : s < -32768.0f ? -32768.0f : s;
        stereo[i] = static_cast<int16_t>(std::lrintf(s));
    }
    Deliver(stereo);
}

namespace {

void* MixerThread(void*) {
    tl_OnMixer = true;
    int16_t stereo[AX_FRAME_SAMPLES * 2];
    std::unique_lock<std::mutex> l(g_Out.lock);
    for (;;) {
        g_Out.wake.wait(l, [] { return g_Out.quit || g_Out.produced < g_Out.target; });
        // Quit waits until nothing is owed, so frames already counted are still rendered.
        if (g_Out.produced >= g_Out.target && g_Out.quit) break;
        const uint64_t todo = g_Out.target - g_Out.produced;
        // Rendering without the lock lets other threads raise the target meanwhile; what they add
        // goes into the next round.
        l.unlock();
        for (uint64_t i = 0; i < todo; ++i) RenderFrame(stereo);
        l.lock();
        // Counted after the whole batch, so a waiting caller wakes when its frames are finished.
        g_Out.produced += todo;
        g_Out.done.notify_all();
    }
    return nullptr;
}

// Frames the clock owes (g_Out.lock held).
void CountClock() {
    const OSTick now = OSGetTick();
    // Taken modulo 2^32, the step stays right when the tick wraps, while a small step back becomes
    // a huge one that the test below drops.
    const uint32_t step = now - g_Out.lastTick;
    g_Out.lastTick = now;
    if (step <= OS_TIMER_CLOCK) g_Out.elapsed += step;  // a longer step is a clock jump: resync
    // Worked out from the running total, so parts of a frame carry over: one second owes 333
    // frames, three seconds 1000 and not 999.
    const uint64_t owed = g_Out.elapsed * AX_SAMPLE_RATE / (uint64_t(OS_TIMER_CLOCK) * AX_FRAME_SAMPLES);
    const uint64_t target = owed + g_Out.extra;
    if (target > g_Out.target) g_Out.target = target;
}

// Needs g_Out.lock held through l; the wait releases it so that the mixer thread can work. It also
// ends when running goes false, so AXQuit leaves no caller asleep.
void WaitForMixer(std::unique_lock<std::mutex>& l) {
    if (g_Out.produced < g_Out.target) {
        g_Out.wake.notify_all();
        g_Out.done.wait(l, [] { return g_Out.produced >= g_Out.target || !g_Out.running; });
    }
}

}  // namespace

bool OnMixerThread() { return tl_OnMixer; }
// For a thread other than MixerThread that calls RenderFrame, such as the device's.
void EnterMixerThread() { tl_OnMixer = true; }

void SyncToClock() {
    if (tl_OnMixer) return;
    std::unique_lock<std::mutex> l(g_Out.lock);
    if (!g_Out.running || g_Out.kind != AXHostOutput::Null) return;
    CountClock();
    WaitForMixer(l);
}

}  // namespace ax

using namespace ax;

void AXInit() {
    // The mixer thread stops before the process ends, whichever way it ends.
    static std::once_flag s_ExitHooks;
    // Registered once, however often the library restarts. Both hooks may run: AXQuit returns at
    // once when nothing is running.
    std::call_once(s_ExitHooks, [] {
        OSHostAddExitHook([] { AXQuit(); });
        std::atexit([] { AXQuit(); });
    });
    {
        std::lock_guard<std::mutex> l(g_Out.lock);
        if (g_Out.running) return;
    }
    // Bank and voices are set up before an output starts, as a device may pull frames as soon as
    // it is opened.
    ResolveBank();
    ResetVoices();
    std::unique_lock<std::mutex> l(g_Out.lock);
    g_Out.quit = false;
    g_Out.produced = g_Out.target = g_Out.extra = 0;
    g_Out.elapsed = 0;
    g_Out.kind = g_Out.requested;
    g_Out.device = false;
    if (g_Out.kind == AXHostOutput::Device) {
        g_Out.device = AXDeviceOpen();
        if (!g_Out.device) g_Out.kind = AXHostOutput::Null;  // no device: the null sink instead
    }
    // The null sink's time starts now: trying a device owes no sound.
    g_Out.lastTick = OSGetTick();
    if (g_Out.kind == AXHostOutput::Null) {
        // If this fails, running stays false and later sync calls return at once.
        if (!OSCreateThread(&g_Out.thread, MixerThread, nullptr, nullptr, 0, 2, 0)) return;
        g_Out.running = true;
        OSResumeThread(g_Out.thread);
    } else {
        g_Out.running = true;
    }
}

bool AXIsInit() {
    std::lock_guard<std::mutex> l(g_Out.lock);
    return g_Out.running;
}

// Must not be called on the mixer thread, which it waits for and joins.
void AXQuit() {
    OSThread* thread = nullptr;
    bool device = false;
    {
        std::unique_lock<std::mutex> l(g_Out.lock);
        if (!g_Out.running) return;
        if (g_Out.kind == AXHostOutput::Null) {
            CountClock();
            WaitForMixer(l);
        }
        g_Out.quit = true;
        g_Out.running = false;
        thread = g_Out.thread;
        g_Out.thread = nullptr;
        device = g_Out.device;
        g_Out.device = false;
        g_Out.wake.notify_all();
        g_Out.done.notify_all();
    }
    // Joined without g_Out.lock, which the thread needs in order to see quit and leave.
    if (thread) OSJoinThread(thread, nullptr);
    if (device) AXDeviceClose();
    // With the renderer stopped, no frame can follow the final header.
    AXHostStopCapture();
    ResetVoices();
    AXRegisterCallback(nullptr);
}

// ---- host controls ----------------------------------------------------------------------------------

void AXHostSetOutput(AXHostOutput output) {
    std::lock_guard<std::mutex> l(g_Out.lock);
    // Kept for the next AXInit; an output already running does not change.
    g_Out.requested = output;
}

AXHostOutput AXHostGetOutput() {
    std::lock_guard<std::mutex> l(g_Out.lock);
    return g_Out.kind;
}

void AXHostSetVoiceCount(uint32_t count) {
    if (count < 1) count = 1;
    if (count > AX_MAX_VOICES) count = AX_MAX_VOICES;
    std::lock_guard<std::mutex> guard(g_State.lock);
    g_State.voiceCount = count;
}

void AXHostSync() { SyncToClock(); }

void AXHostRunFrames(uint32_t frames) {
    if (tl_OnMixer) return;
    std::unique_lock<std::mutex> l(g_Out.lock);
    if (!g_Out.running || g_Out.kind != AXHostOutput::Null) return;
    CountClock();
    // Raising the target alone would not last: with 5 frames added at target 10, the clock's next
    // 5 would only reach 15 again. Held in extra, they stay on top of every later count.
    g_Out.extra += frames;
    g_Out.target += frames;
    WaitForMixer(l);
}

uint64_t AXHostGetFrameCount() {
    std::lock_guard<std::mutex> l(g_Out.lock);
    // The null sink's count stays readable after AXQuit, until the next AXInit clears it.
    return g_Out.kind == AXHostOutput::Device ? AXDeviceFrameCount() : g_Out.produced;
}

void AXHostSetOutputHook(AXHostOutputHook hook, void* user) {
    std::lock_guard<std::mutex> guard(g_Capture.lock);
    g_Capture.hook = hook;
    g_Capture.hookUser = user;
}

void AXHostSetCaptureDir(const char* dir) {
    std::lock_guard<std::mutex> guard(g_Capture.lock);
    g_Capture.dir = dir && *dir ? dir : "capture";
}

bool AXHostStartCapture(const char* fileName) {
    if (!fileName || !*fileName || std::strcmp(fileName, ".") == 0 || std::strcmp(fileName, "..") == 0) return false;
    // Slashes fail here, so the name stays a single path component; dots pass, which is why the
    // two directory names are refused above.
    for (const char* c = fileName; *c; ++c) {
        const bool ok = (*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z') || (*c >= '0' && *c <= '9') ||
                        *c == '_' || *c == '-' || *c == '.';
        if (!ok) return false;
    }
    // Takes the same mutex, so it comes before the lock. A capture in progress ends even if the
    // new file cannot be opened.
    AXHostStopCapture();
    std::lock_guard<std::mutex> guard(g_Capture.lock);
    const std::string path = g_Capture.dir + "/" + fileName;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    uint8_t header[44];
    // A zero length holds the place until AXHostStopCapture writes the real one.
    WavHeader(header, 0);
    if (std::fwrite(header, 1, sizeof header, f) != sizeof header) {
        std::fclose(f);
        return false;
    }
    g_Capture.file = f;
    g_Capture.dataBytes = 0;
    return true;
}

void AXHostStopCapture() {
    std::lock_guard<std::mutex> guard(g_Capture.lock);
    if (!g_Capture.file) return;
    uint8_t header[44];
    WavHeader(header, g_Capture.dataBytes);
    std::fseek(g_Capture.file, 0, SEEK_SET);
    std::fwrite(header, 1, sizeof header, g_Capture.file);
    std::fclose(g_Capture.file);
    g_Capture.file = nullptr;
}

void AXHostReset() {
    AXQuit();
    AXHostSetOutput(AXHostOutput::Null);
    AXHostSetVoiceCount(AX_MAX_VOICES);
    AXHostSetOutputHook(nullptr, nullptr);
    AXSetMasterVolume(0x8000);
    // Locked only now, because AXHostSetVoiceCount above takes the same mutex.
    std::lock_guard<std::mutex> guard(g_State.lock);
    g_State.mode = AX_MODE_STEREO;
    g_State.compressor = AX_COMPRESSOR_OFF;
}
