// Reads back PNG files (the frame capture's, the golden images) through libpng, the library the
// capture writes them with: any PNG libpng reads comes back as 8-bit RGB.
#pragma once

#include <png.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace pngread {

// RGB, 3 bytes a pixel, top line first; false when libpng refuses the bytes.
inline bool Decode(const std::vector<uint8_t>& png, std::vector<uint8_t>& rgb, uint32_t& w, uint32_t& h) {
    w = h = 0;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png.empty() || !png_image_begin_read_from_memory(&image, png.data(), png.size())) return false;
    image.format = PNG_FORMAT_RGB;
    rgb.assign(PNG_IMAGE_SIZE(image), 0);
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) {
        png_image_free(&image);
        rgb.clear();
        return false;
    }
    w = image.width, h = image.height;
    return true;
}

inline bool ReadFile(const std::string& path, std::vector<uint8_t>& rgb, uint32_t& w, uint32_t& h) {
    std::ifstream f(path, std::ios::binary);
    if (!f) return false;
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    return Decode(bytes, rgb, w, h);
}

}  // namespace pngread
