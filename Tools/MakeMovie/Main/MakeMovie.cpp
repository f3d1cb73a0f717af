// MakeMovie: writes a short movie of flat colour frames with a tone, for the demo disc.
//
//   MakeMovie OUT [--size WxH] [--rate N] [--seconds S] [--tone HZ] [--colours Y,Cr,Cb/Y,Cr,Cb...]
// Each colour (studio-range Y, Cr, Cb) holds for an equal share of the frames.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Tools/Common/ToolHelp.h"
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

}  // namespace

int main(int argc, char** argv) {
    if (ToolAnswersHelp(argc, argv, kUsage)) return 0;
    if (argc < 2) return Usage();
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
        if (!v) return Usage();
        ++i;
        if (a == "--size") {
            if (sscanf(v, "%ux%u", &clip.Width, &clip.Height) != 2 || clip.Width < 2 || clip.Height < 2 ||
                clip.Width > 1920 || clip.Height > 1080)
                return Usage();
        } else if (a == "--rate") {
            clip.Rate = static_cast<uint32_t>(atoi(v));
            if (clip.Rate < 1 || clip.Rate > 120) return Usage();
        } else if (a == "--seconds") {
            seconds = atof(v);
            if (!(seconds > 0.0 && seconds <= 60.0)) return Usage();
        } else if (a == "--tone") {
            tone = static_cast<uint32_t>(atoi(v));
        } else if (a == "--colours") {
            if (!ParseColours(v, colours)) return Usage();
        } else {
            return Usage();
        }
    }
    uint32_t frames = static_cast<uint32_t>(seconds * clip.Rate + 0.5);
    if (frames == 0) frames = 1;
    for (uint32_t f = 0; f < frames; ++f) clip.Frames.push_back(colours[f * colours.size() / frames]);
    clip.ToneHz = {tone};
    clip.SoundRate = 32000;
    std::string error;
    if (!WriteTestMovie(argv[1], clip, &error)) {
        fprintf(stderr, "MakeMovie: %s: %s\n", argv[1], error.c_str());
        return 1;
    }
    return 0;
}
