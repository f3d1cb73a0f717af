// PNG (through libpng) and TGA encoders of captured frames.
#include "Platform/Host/HostImage.h"

#include <png.h>

#include <cstdio>

#include "Platform/OS/OS.h"

// Turns RGB pixels into the bytes of a PNG or TGA file in memory, and writes such bytes to disk as
// a separate step. An empty result marks a PNG that failed.
std::vector<uint8_t> HostEncodePNG(const uint8_t* rgb, uint32_t width, uint32_t height) {
    // libpng's fast set-up (no filtering, zlib's fastest level): a capture writes every frame, and
    // frames of flat areas compress well anyway.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.flags = PNG_IMAGE_FLAG_FAST;
    image.width = width;
    image.height = height;
    image.format = PNG_FORMAT_RGB;
    png_alloc_size_t size = 0;
    // This first pass, without a buffer, only measures the size, so that the second can write into
    // a vector that is long enough.
    if (!png_image_write_get_memory_size(image, size, 0, rgb, 0, nullptr)) {
        OSReport("Host: cannot encode a PNG image (%s)\n", image.message);
        png_image_free(&image);
        return {};
    }
    std::vector<uint8_t> out(size);
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, rgb, 0, nullptr)) {
        OSReport("Host: cannot encode a PNG image (%s)\n", image.message);
        png_image_free(&image);
        return {};
    }
    out.resize(size);
    return out;
}

std::vector<uint8_t> HostEncodeTGA(const uint8_t* rgb, uint32_t width, uint32_t height) {
    std::vector<uint8_t> out(18, 0);
    out[2] = 2;  // uncompressed true colour
    // Header numbers are little-endian: width 640 (0x280) gives 0x80, then 0x02.
    out[12] = uint8_t(width), out[13] = uint8_t(width >> 8);
    out[14] = uint8_t(height), out[15] = uint8_t(height >> 8);
    out[16] = 24;
    out[17] = 0x20;  // top-left origin
    out.reserve(18 + size_t(width) * height * 3);
    for (size_t i = 0; i < size_t(width) * height; ++i) {
        // TGA stores a pixel as blue, green, red.
        out.push_back(rgb[i * 3 + 2]), out.push_back(rgb[i * 3 + 1]), out.push_back(rgb[i * 3]);
    }
    return out;
}

bool HostWriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        OSReport("Host: cannot write %s\n", path.c_str());
        return false;
    }
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // Closing flushes buffered bytes, so a full disk may show only here; the file is closed even
    // after a short write.
    return std::fclose(f) == 0 && ok;
}
