// The frames a headless run captures (--capture-frames: frame_000001.png ...), read back as RGB,
// and where the pixels of one colour lie in them: for whole-program tests that find a figure or an
// effect on the screen by its colour.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "Platform/Host/HostFrame.h"
#include "Platform/VI/VIHost.h"
#include "Tests/Support/PngRead.h"

namespace capframe {

struct Picture {
    std::vector<uint8_t> Rgb;
    uint32_t W = 0, H = 0;
    bool Ok = false;
    const uint8_t* At(uint32_t x, uint32_t y) const { return &Rgb[(size_t(y) * W + x) * 3]; }
    // The mean of every colour byte (0 for an empty picture).
    double Mean() const {
        double s = 0;
        for (uint8_t v : Rgb) s += v;
        return Rgb.empty() ? 0.0 : s / double(Rgb.size());
    }
    // The pixels of the rectangle [x0, x1) x [y0, y1), cut to the picture, for which f(rgb) holds.
    template <class F> size_t Count(uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1, F&& f) const {
        size_t n = 0;
        for (uint32_t y = y0; y < y1 && y < H; ++y)
            for (uint32_t x = x0; x < x1 && x < W; ++x)
                if (f(At(x, y))) ++n;
        return n;
    }
};

// Frame n (from 1) of the capture directory; Ok false when it is missing or not a PNG.
inline Picture Read(const std::string& dir, unsigned frame) {
    Picture p;
    char name[32];
    std::snprintf(name, sizeof name, "/frame_%06u.png", frame);
    p.Ok = pngread::ReadFile(dir + name, p.Rgb, p.W, p.H);
    return p;
}

// The picture on screen now (the frame the last retrace showed), as a capture would write it: for
// runs in this process (ReactiveRun.h), whose steps look at the screen as the game goes.
inline Picture OnScreen() {
    Picture p;
    const VIHostFrame f = VIHostGetFrame();
    HostFrameToRGB(f, p.Rgb);
    p.W = f.width, p.H = f.height;
    p.Ok = !p.Rgb.empty() && p.Rgb.size() == size_t(p.W) * p.H * 3;
    return p;
}

// Where the pixels of a kind lie: their count and mean position (-1 when there are none).
struct Blob {
    size_t Count = 0;
    double X = -1, Y = -1;
};

// The pixels for which is(r, g, b) holds.
template <class Is> Blob Find(const Picture& p, Is is) {
    Blob b;
    double sx = 0, sy = 0;
    for (uint32_t y = 0; y < p.H; ++y)
        for (uint32_t x = 0; x < p.W; ++x) {
            const uint8_t* c = &p.Rgb[(size_t(y) * p.W + x) * 3];
            if (!is(c[0], c[1], c[2])) continue;
            sx += x, sy += y, ++b.Count;
        }
    if (b.Count) b.X = sx / double(b.Count), b.Y = sy / double(b.Count);
    return b;
}

// The mean red, green and blue of rows [top, bottom) of the picture (0 each when the band is empty).
struct MeanColour {
    double R = 0, G = 0, B = 0;
};
inline MeanColour Mean(const Picture& p, uint32_t top, uint32_t bottom) {
    MeanColour m;
    if (bottom > p.H) bottom = p.H;
    if (top >= bottom || !p.W) return m;
    for (uint32_t y = top; y < bottom; ++y)
        for (uint32_t x = 0; x < p.W; ++x) {
            const uint8_t* c = &p.Rgb[(size_t(y) * p.W + x) * 3];
            m.R += c[0], m.G += c[1], m.B += c[2];
        }
    const double n = double(bottom - top) * p.W;
    m.R /= n, m.G /= n, m.B /= n;
    return m;
}

// The demo hero's magenta: strong red and blue, little green.
inline bool IsHeroColour(int r, int g, int b) { return r > 90 && b > 60 && g * 2 < r && g * 2 < b + 20; }

}  // namespace capframe
