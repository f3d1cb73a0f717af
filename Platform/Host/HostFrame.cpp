// External frame buffer to RGB.
#include "Platform/Host/HostFrame.h"

#include "Platform/GX/GXHost.h"

// Expands each pair of pixels, stored as Y0 U Y1 V in four bytes, into six bytes of RGB; the
// buffer starts out all black, so a blacked-out or missing picture needs no further work.
void HostFrameToRGB(const VIHostFrame& frame, std::vector<uint8_t>& rgb) {
    const size_t pixels = size_t(frame.width) * frame.height;
    rgb.assign(pixels * 3, 0);
    if (frame.black || !frame.xfb) return;
    for (uint32_t y = 0; y < frame.height; ++y) {
        const uint8_t* line = frame.xfb + size_t(y) * frame.width * 2;
        uint8_t* out = rgb.data() + size_t(y) * frame.width * 3;
        // With an odd width the last column has no partner and stays black.
        for (uint32_t x = 0; x + 1 < frame.width; x += 2) {
            const uint8_t y0 = line[x * 2], u = line[x * 2 + 1], y1 = line[x * 2 + 2], v = line[x * 2 + 3];
            GXHostYUVToRGB(y0, u, v, &out[x * 3], &out[x * 3 + 1], &out[x * 3 + 2]);
            GXHostYUVToRGB(y1, u, v, &out[x * 3 + 3], &out[x * 3 + 4], &out[x * 3 + 5]);
        }
    }
}
