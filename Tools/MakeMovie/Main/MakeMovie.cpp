// MakeMovie: writes a short movie of flat colour frames with a tone, for the demo disc.
//
//   MakeMovie OUT [--size WxH] [--rate N] [--seconds S] [--tone HZ] [--colours Y,Cr,Cb/Y,Cr,Cb...]
// Each colour (studio-range Y, Cr, Cb) holds for an equal share of the frames.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Tools/Common/ToolHelp.h"
#include "Tools/Common/ToolOutput.h"
#include "Tools/MovieWriter/MovieWriter.h"

namespace {

const char kUsage[] = "usage: MakeMovie OUT [--size WxH] [--rate N] [--seconds S] [--tone HZ] [--colours Y,Cr,Cb/...]\n";

int Usage() {
    fputs(kUsage, stderr);
    return 1;
}

bool ParseColours(const char* text, std::vector<TestMovieColour>& out) {
    out.clear();
    const char* c = text;
    while (*c) {
        unsigned y, cr, cb;
        int used = 0;
        if (sscanf(c, "%u,%u,%u%n", &y, &cr, &cb, &used) != 3 || y > 255 || cr > 255 || cb > 255) return false;
        out.push_back({static_cast<uint8_t>(y), static_cast<uint8_t>(cr), static_cast<uint8_t>(cb)});
        c += used;
        if (*c == '/') ++c;
        else if (*c) return false;
    }
    return !out.empty();
}

// A value refused: the option, the value and what it must be, then the usage.
int Refuse(const std::string& option, const char* value, const char* want) {
    if (value) std::fprintf(stderr, "MakeMovie: %s '%s': %s\n", option.c_str(), value, want);
    else std::fprintf(stderr, "MakeMovie: %s: %s\n", option.c_str(), want);
    return Usage();
}

// A whole decimal number within [lo, hi].
bool Whole(const char* text, long lo, long hi, uint32_t& out) {
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(text, &end, 10);
    if (end == text || *end || errno || v < lo || v > hi) return false;
    out = static_cast<uint32_t>(v);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (ToolAnswersHelp(argc, argv, kUsage)) return 0;
    if (argc < 2) return Usage();
    if (argv[1][0] == '-') return Refuse(argv[1], nullptr, "the first argument is the file to write");
    TestMovieSpec clip;
    clip.Width = 320;
    clip.Height = 240;
    double seconds = 2.0;
    uint32_t tone = 440;
    // Red, green, blue.
    std::vector<TestMovieColour> colours = {{81, 240, 90}, {145, 34, 54}, {41, 110, 240}};
    for (int i = 2; i < argc; ++i) {
        std::string a = argv[i];
        const char* v = i + 1 < argc ? argv[i + 1] : nullptr;
        const bool known = a == "--size" || a == "--rate" || a == "--seconds" || a == "--tone" || a == "--colours";
        if (!known) return Refuse(a, nullptr, "unknown option");
        if (!v) return Refuse(a, nullptr, "needs a value");
        ++i;
        if (a == "--size") {
            unsigned w = 0, h = 0;
            int used = 0;
            if (sscanf(v, "%ux%u%n", &w, &h, &used) != 2 || v[used] || w < 2 || h < 2 || w > 1920 || h > 1080)
                return Refuse(a, v, "WIDTHxHEIGHT, from 2x2 to 1920x1080");
            clip.Width = w, clip.Height = h;
        } else if (a == "--rate") {
            if (!Whole(v, 1, 120, clip.Rate)) return Refuse(a, v, "frames a second, a whole number from 1 to 120");
        } else if (a == "--seconds") {
            char* end = nullptr;
            seconds = std::strtod(v, &end);
            if (end == v || *end || !(seconds > 0.0 && seconds <= 60.0)) return Refuse(a, v, "a length above 0, at most 60 seconds");
        } else if (a == "--tone") {
            if (!Whole(v, 0, 16000, tone)) return Refuse(a, v, "a frequency in hertz, a whole number from 0 (silence) to 16000");
        } else if (a == "--colours") {
            if (!ParseColours(v, colours)) return Refuse(a, v, "Y,Cr,Cb colours of 0..255 separated by '/'");
        }
    }
    std::string error;
    if (!ToolOutputCheck(argv[1], error)) {
        fprintf(stderr, "MakeMovie: %s\n", error.c_str());
        return 1;
    }
    uint32_t frames = static_cast<uint32_t>(seconds * clip.Rate + 0.5);
    if (frames == 0) frames = 1;
    for (uint32_t f = 0; f < frames; ++f) clip.Frames.push_back(colours[f * colours.size() / frames]);
    clip.ToneHz = {tone};
    clip.SoundRate = 32000;
    // FFmpeg writes the movie by name: into the temporary file, renamed into place once complete.
    ToolOutput out(argv[1]);
    if (!out.Open()) {
        fprintf(stderr, "MakeMovie: %s\n", out.Error().c_str());
        return 1;
    }
    if (!WriteTestMovie(out.TempPath(), clip, &error)) {
        fprintf(stderr, "MakeMovie: %s: %s\n", argv[1], error.c_str());
        return 1;
    }
    if (!out.Commit()) {
        fprintf(stderr, "MakeMovie: %s\n", out.Error().c_str());
        return 1;
    }
    return 0;
}
