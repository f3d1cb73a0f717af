// Reads back the PNG files our frame capture writes (8-bit RGB, stored deflate blocks, filter 0),
// checking every chunk's CRC and the Adler-32 of the image data. Not a general PNG reader.
#pragma once

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace pngread {

inline uint32_t Be32(const uint8_t* p) { return (uint32_t(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3]; }

// Bit-by-bit CRC-32, independent of the encoder's table.
inline uint32_t SlowCrc(const uint8_t* p, size_t n) {
    uint32_t c = 0xFFFFFFFF;
    for (size_t i = 0; i < n; ++i) {
        c ^= p[i];
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1)));
    }
    return ~c;
}

// RGB, 3 bytes a pixel, top line first; false for anything else than what the capture writes.
inline bool Decode(const std::vector<uint8_t>& png, std::vector<uint8_t>& rgb, uint32_t& w, uint32_t& h) {
    static const uint8_t sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (png.size() < 8 || !std::equal(sig, sig + 8, png.begin())) return false;
    w = h = 0;
    std::vector<uint8_t> z;
    size_t pos = 8;
    while (pos + 12 <= png.size()) {
        const uint32_t len = Be32(&png[pos]);
        if (len > png.size() - pos - 12) return false;
        const std::string type(png.begin() + pos + 4, png.begin() + pos + 8);
        if (SlowCrc(&png[pos + 4], len + 4) != Be32(&png[pos + 8 + len])) return false;
        const uint8_t* d = &png[pos + 8];
        if (type == "IHDR") {
            if (len < 13) return false;
            w = Be32(d), h = Be32(d + 4);
            if (d[8] != 8 || d[9] != 2) return false;
        } else if (type == "IDAT") {
            z.insert(z.end(), d, d + len);
        }
        pos += 12 + len;
    }
    std::vector<uint8_t> raw;
    size_t zp = 2;
    for (;;) {
        if (zp + 5 > z.size()) return false;
        const bool last = z[zp] & 1;
        const uint32_t n = z[zp + 1] | (z[zp + 2] << 8);
        if (n > z.size() - zp - 5) return false;
        raw.insert(raw.end(), z.begin() + zp + 5, z.begin() + zp + 5 + n);
        zp += 5 + n;
        if (last) break;
    }
    if (zp + 4 > z.size()) return false;
    uint32_t a = 1, b = 0;
    for (uint8_t c : raw) a = (a + c) % 65521, b = (b + a) % 65521;
    if (Be32(&z[zp]) != ((b << 16) | a) || raw.size() != size_t(h) * (w * 3 + 1)) return false;
    rgb.clear();
    for (uint32_t y = 0; y < h; ++y) {
        if (raw[y * (size_t(w) * 3 + 1)] != 0) return false;
        rgb.insert(rgb.end(), raw.begin() + y * (size_t(w) * 3 + 1) + 1, raw.begin() + (y + 1) * (size_t(w) * 3 + 1));
    }
    return true;
}

inline bool ReadFile(const std::string& path, std::vector<uint8_t>& rgb, uint32_t& w, uint32_t& h) {
    std::ifstream f(path, std::ios::binary);
    if (!f) return false;
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    return Decode(bytes, rgb, w, h);
}

}  // namespace pngread
