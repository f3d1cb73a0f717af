// DspAdpcm: our encoder of the console's ADPCM (8-byte frames of 14 samples), for test fixtures
// and the demo disc's sounds, with the 96-byte sound header the engine reads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct DspAdpcmSound {
    std::vector<uint8_t> data;  // the frames
    int16_t coefficients[16] = {};
    uint16_t predScale = 0;     // of the first frame
    uint32_t sampleCount = 0;
    bool loop = false;
    uint32_t loopStart = 0;     // sample index
    uint16_t loopPredScale = 0;
    int16_t loopYn1 = 0, loopYn2 = 0;
};

// Nibble offset of sample i from the start of the data ("+2": each frame starts with its header).
inline uint32_t DspNibbleOfSample(uint32_t i) { return (i / 14) * 16 + 2 + i % 14; }

// Encodes 16-bit samples; with loop, the sound loops from loopStart to its last sample.
DspAdpcmSound DspAdpcmEncode(const int16_t* samples, size_t count, bool loop = false, uint32_t loopStart = 0);
// The 96-byte big-endian header: sample count, nibble count, rate, loop flag, format, loop start,
// loop end and initial addresses (nibbles from the data start), coefficients, gain, predictor and
// scale, history, loop predictor and scale, loop history.
std::vector<uint8_t> DspAdpcmHeader(const DspAdpcmSound& sound, uint32_t sampleRate);
// A sine tone of the given frequency and amplitude.
std::vector<int16_t> DspTone(double frequency, double amplitude, uint32_t sampleRate, size_t count);
