// Reads the PNG files our frame capture writes (8-bit RGB, stored deflate blocks, filter 0).
#pragma once

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// Rows of RGB from the top; false when the file is not such a PNG.
inline bool ReadCapturedPng(const std::string& path, std::vector<uint8_t>& rgb, uint32_t& w, uint32_t& h) {
    std::ifstream f(path, std::ios::binary);
    const std::vector<uint8_t> png((std::istreambuf_iterator<char>(f)), {});
    auto be32 = [](const uint8_t* p) { return (uint32_t(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3]; };
    if (png.size() < 8 || png[1] != 'P' || png[2] != 'N' || png[3] != 'G') return false;
    std::vector<uint8_t> z;
    w = h = 0;
    for (size_t pos = 8; pos + 12 <= png.size();) {
        const uint32_t len = be32(&png[pos]);
        if (pos + 12 + len > png.size()) return false;
        const std::string type(png.begin() + long(pos) + 4, png.begin() + long(pos) + 8);
        const uint8_t* d = &png[pos + 8];
        if (type == "IHDR") {
            w = be32(d), h = be32(d + 4);
            if (d[8] != 8 || d[9] != 2) return false;
        } else if (type == "IDAT") {
            z.insert(z.end(), d, d + len);
        }
        pos += 12 + len;
    }
    std::vector<uint8_t> raw;
    for (size_t zp = 2;;) {
        if (zp + 5 > z.size() || (z[zp] & 6) != 0) return false;  // stored blocks only
        const bool last = z[zp] & 1;
        const size_t n = z[zp + 1] | (z[zp + 2] << 8);
        if (zp + 5 + n > z.size()) return false;
        raw.insert(raw.end(), z.begin() + long(zp) + 5, z.begin() + long(zp + 5 + n));
        zp += 5 + n;
        if (last) break;
    }
    if (w == 0 || raw.size() != size_t(h) * (w * 3 + 1)) return false;
    rgb.clear();
    for (uint32_t y = 0; y < h; ++y) {
        if (raw[y * (w * 3 + 1)] != 0) return false;
        rgb.insert(rgb.end(), raw.begin() + long(y) * (w * 3 + 1) + 1, raw.begin() + long(y + 1) * (w * 3 + 1));
    }
    return true;
}
