// Writes small movies with FFmpeg's own encoders: lossless pictures (FFV1) of one flat colour per
// frame, and one sound track per tone (16-bit PCM), in a Matroska container that the video-codec
// stand-in reads like the disc's movies. Used by the movie tool and by the tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct TestMovieColour {
    uint8_t Y, Cr, Cb;  // studio range
};

struct TestMovieSpec {
    uint32_t Width = 64, Height = 48;
    uint32_t Rate = 25;  // frames a second
    std::vector<TestMovieColour> Frames;
    std::vector<uint32_t> ToneHz;  // one sound track each, 0 for silence
    uint32_t SoundRate = 44100;
    int16_t Amplitude = 8000;
    bool Alpha = false;  // an alpha plane of 255 - Y / 2
};

// False (with the reason in error) when FFmpeg cannot write it.
bool WriteTestMovie(const std::string& path, const TestMovieSpec& clip, std::string* error = nullptr);
