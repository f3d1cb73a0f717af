// Writers of the streamed sound files, on our ADPCM encoder: ".SGC" dialogue banks (53,248-byte
// header of up to 1,023 entries, each line's lip-sync bytes then its mono ADPCM) and ".VAI" music
// (16,480-byte header with up to 2,048 named markers, stereo ADPCM interleaved in 16 KiB blocks).
// Shared by the tests' fixtures and the demo disc's tool.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct SgcLine {
    std::string name;                 // the line's name; the entry is keyed by name + ".DSP"
    uint32_t sampleRate = 32000;
    std::vector<int16_t> samples;
    std::vector<uint8_t> lipSync;     // one byte per thirtieth of a second
};

// The whole ".SGC" file; empty when there are more than 1,023 lines.
std::vector<uint8_t> WriteSgc(const std::vector<SgcLine>& lines);

struct VaiMarker {
    std::string name;
    uint32_t offset = 0;              // file offset (16,480 + data offset)
};

// The whole ".VAI" file: each channel is encoded, padded to whole 16 KiB blocks with silence and
// interleaved left, right. Empty when there are more than 2,048 markers.
std::vector<uint8_t> WriteVai(uint32_t sampleRate, const std::vector<int16_t>& left,
                              const std::vector<int16_t>& right, const std::vector<VaiMarker>& markers = {});
