// MakeSound: turns a 16-bit PCM WAV file, or a tone it makes itself, into the data block of a sound
// resource: the record (rate, data size, flags), the 96-byte ADPCM header and the ADPCM frames, all
// big-endian.
//
//   MakeSound IN.wav OUT [--loop START] [--no-pan]
//   MakeSound --tone HZ SECONDS OUT [--loop START] [--no-pan]
//
// Stereo input is mixed down to mono. A tone is a sine at 32 kHz, half of full scale; one that does
// not loop dies away over its length (a knock), a looping one keeps its level. Exit status 0 on
// success, 1 on a bad argument or file.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Tools/MakeSound/SoundBlock.h"
#include "Tools/Common/ToolHelp.h"
#include "Tools/Common/ToolOutput.h"

namespace {

bool ReadFile(const char* path, std::vector<uint8_t>& out) {
    std::FILE* f = std::fopen(path, "rb");
    if (!f) return false;
    uint8_t buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) out.insert(out.end(), buffer, buffer + n);
    std::fclose(f);
    return true;
}

uint32_t LE32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
uint16_t LE16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

// The samples of a RIFF WAVE file of 16-bit PCM, mono or stereo; false with a message otherwise.
bool ParseWav(const std::vector<uint8_t>& f, std::vector<int16_t>& samples, uint32_t& rate, std::string& error) {
    if (f.size() < 12 || std::memcmp(f.data(), "RIFF", 4) != 0 || std::memcmp(f.data() + 8, "WAVE", 4) != 0) {
        error = "not a RIFF WAVE file";
        return false;
    }
    uint16_t channels = 0, bits = 0, format = 0;
    bool haveFormat = false;
    size_t at = 12;
    while (at + 8 <= f.size()) {
        const uint32_t size = LE32(f.data() + at + 4);
        const uint8_t* body = f.data() + at + 8;
        if (size > f.size() - at - 8) {
            error = "a chunk runs past the end of the file";
            return false;
        }
        if (std::memcmp(f.data() + at, "fmt ", 4) == 0 && size >= 16) {
            format = LE16(body);
            channels = LE16(body + 2);
            rate = LE32(body + 4);
            bits = LE16(body + 14);
            haveFormat = true;
        } else if (std::memcmp(f.data() + at, "data", 4) == 0) {
            if (!haveFormat || format != 1 || bits != 16 || (channels != 1 && channels != 2) || rate == 0) {
                error = "only 16-bit PCM, mono or stereo, is supported";
                return false;
            }
            const size_t frames = size / (2u * channels);
            samples.resize(frames);
            for (size_t i = 0; i < frames; ++i) {
                int32_t s = int16_t(LE16(body + i * 2 * channels));
                if (channels == 2) s = (s + int16_t(LE16(body + i * 4 + 2))) / 2;
                samples[i] = int16_t(s);
            }
            return true;
        }
        at += 8 + size + (size & 1);
    }
    error = "no data chunk";
    return false;
}


}  // namespace

// A finite number of the argument, false when it is none.
bool ReadNumber(const char* text, double& out) {
    char* end = nullptr;
    out = std::strtod(text, &end);
    return end && end != text && !*end && std::isfinite(out);
}

const char kUsage[] =
    "usage: MakeSound IN.wav OUT [--loop START] [--no-pan]\n"
    "       MakeSound --tone HZ SECONDS OUT [--loop START] [--no-pan]\n";

int main(int argc, char** argv) {
    if (ToolAnswersHelp(argc, argv, kUsage)) return 0;
    if (argc < 3) {
        std::fputs(kUsage, stderr);
        return 1;
    }
    // A tone: its frequency and length (10 Hz to 16 kHz, 10 ms to 10 s) in place of the WAV file.
    const bool tone = std::strcmp(argv[1], "--tone") == 0;
    double hz = 0, seconds = 0;
    if (tone) {
        if (argc < 5 || !ReadNumber(argv[2], hz) || !ReadNumber(argv[3], seconds) || !ToneInRange(hz, seconds)) {
            std::fputs("MakeSound: --tone needs HZ (10..16000), SECONDS (0.01..10) and OUT\n", stderr);
            return 1;
        }
    }
    const int outArg = tone ? 4 : 2;
    bool loop = false, noPan = false;
    uint32_t loopStart = 0;
    for (int i = outArg + 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--loop") == 0 && i + 1 < argc) {
            loop = true;
            char* end = nullptr;
            loopStart = uint32_t(std::strtoul(argv[++i], &end, 10));
            if (!end || *end) {
                std::fprintf(stderr, "MakeSound: bad loop start \"%s\"\n", argv[i]);
                return 1;
            }
        } else if (std::strcmp(argv[i], "--no-pan") == 0) {
            noPan = true;
        } else {
            std::fprintf(stderr, "MakeSound: unknown option \"%s\"\n", argv[i]);
            return 1;
        }
    }
    std::vector<int16_t> samples;
    uint32_t rate = 32000;
    std::string error;
    std::vector<uint8_t> file;
    if (tone) {
        samples = MakeTone(hz, seconds, rate, loop);
    } else if (!ReadFile(argv[1], file)) {
        std::fprintf(stderr, "MakeSound: cannot read \"%s\"\n", argv[1]);
        return 1;
    } else if (!ParseWav(file, samples, rate, error)) {
        std::fprintf(stderr, "MakeSound: %s: %s\n", argv[1], error.c_str());
        return 1;
    }
    if (samples.empty() || (loop && loopStart >= samples.size())) {
        std::fprintf(stderr, "MakeSound: %s: %s\n", argv[1], samples.empty() ? "no samples" : "loop start past the end");
        return 1;
    }
    const std::vector<uint8_t> out = MakeSoundBlock(samples, rate, loop, loopStart, noPan);
    if (!ToolWriteFile(argv[outArg], out, error)) {
        std::fprintf(stderr, "MakeSound: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
