// Image files of captured frames: PNG (8-bit RGB, compressed through libpng and zlib; compare
// decoded pixels, not file bytes, which depend on the library's version) and TGA (uncompressed
// 24-bit, top-left origin).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// File bytes of an RGB image (3 bytes a pixel, top line first); empty when it cannot be encoded.
std::vector<uint8_t> HostEncodePNG(const uint8_t* rgb, uint32_t width, uint32_t height);
std::vector<uint8_t> HostEncodeTGA(const uint8_t* rgb, uint32_t width, uint32_t height);
// Writes bytes to a file; false (with a report) when it cannot.
bool HostWriteFile(const std::string& path, const std::vector<uint8_t>& bytes);
