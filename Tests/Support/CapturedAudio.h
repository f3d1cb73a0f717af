// The sound a headless run captures (--capture-audio: audio.wav, 16-bit stereo at 32 kHz), read back
// as its left channel, and the power of one frequency over a stretch of it (a Goertzel filter): for
// whole-program tests that hear a sound of a known pitch, such as a menu's interface sounds.
#pragma once

#include <atomic>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace capaudio {

constexpr double kRate = 32000.0;

// The left channel of a 16-bit stereo WAV; empty when the file is not one.
inline std::vector<int16_t> ReadLeft(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::vector<uint8_t> b((std::istreambuf_iterator<char>(f)), {});
    std::vector<int16_t> left;
    if (b.size() < 12 || std::string(b.begin(), b.begin() + 4) != "RIFF") return left;
    size_t at = 12;
    while (at + 8 <= b.size()) {
        const std::string id(b.begin() + long(at), b.begin() + long(at) + 4);
        const uint32_t size = b[at + 4] | b[at + 5] << 8 | b[at + 6] << 16 | uint32_t(b[at + 7]) << 24;
        at += 8;
        if (id == "data") {
            for (size_t i = at; i + 3 < b.size() && i < at + size; i += 4) left.push_back(int16_t(b[i] | b[i + 1] << 8));
            break;
        }
        at += size;
    }
    return left;
}

// The power of hz over samples [from, to) (cut to the capture).
inline double Power(const std::vector<int16_t>& x, double hz, size_t from, size_t to) {
    if (to > x.size()) to = x.size();
    if (to <= from) return 0.0;
    const double w = 2.0 * M_PI * hz / kRate, c = 2.0 * std::cos(w);
    double s1 = 0, s2 = 0;
    for (size_t i = from; i < to; ++i) {
        const double s = x[i] + c * s1 - s2;
        s2 = s1, s1 = s;
    }
    return (s1 * s1 + s2 * s2 - c * s1 * s2) / double(to - from) / double(to - from);
}

// The first sample of frame f (from 0) of a headless run (50 frames a second).
inline size_t SampleOfFrame(unsigned f) { return size_t(f) * size_t(kRate / 50.0); }

// The mix as an in-process run renders it, by the video frame it was rendered in (the run's step sets
// Frame): each frame's left-channel samples, for the power of one tone over that frame's stretch.
// Listen is the audio stand-in's output hook, with the HeardByFrame as its user data:
// AXHostSetOutputHook(capaudio::Listen, &heard), and the hook cleared before heard goes.
struct HeardByFrame {
    std::atomic<uint32_t> Frame{0};
    std::mutex Lock;
    std::map<uint32_t, std::vector<int16_t>> ByFrame;
    // The power of hz in the frame's samples (0 when none were rendered in it).
    double Power(uint32_t frame, double hz) {
        std::lock_guard<std::mutex> guard(Lock);
        const auto e = ByFrame.find(frame);
        return e == ByFrame.end() ? 0.0 : capaudio::Power(e->second, hz, 0, e->second.size());
    }
};

inline void Listen(const int16_t* stereo, uint32_t frames, void* user) {
    auto* h = static_cast<HeardByFrame*>(user);
    if (!h) return;
    std::lock_guard<std::mutex> guard(h->Lock);
    std::vector<int16_t>& left = h->ByFrame[h->Frame.load()];
    for (uint32_t i = 0; i < frames; ++i) left.push_back(stereo[2 * i]);
}

}  // namespace capaudio
