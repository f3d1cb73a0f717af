// MakeStream: the streamed sound files of the demo disc from generated tones.
//   MakeStream sgc OUT NAME:HERTZ:SECONDS...   a dialogue bank, one line a tone, with lip-sync values
//   MakeStream vai OUT LEFT:RIGHT:SECONDS      a stereo music file (tone frequencies per channel)
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Tests/Support/DspAdpcm.h"
#include "Tests/Support/StreamSoundWriter.h"
#include "Tools/Common/ToolHelp.h"

namespace {
constexpr uint32_t kRate = 32000;

bool Split3(const std::string& s, std::string& a, double& b, double& c) {
    const size_t p = s.find(':'), q = s.find(':', p == std::string::npos ? p : p + 1);
    if (p == std::string::npos || q == std::string::npos) return false;
    a = s.substr(0, p);
    char* end = nullptr;
    b = std::strtod(s.c_str() + p + 1, &end);
    if (end != s.c_str() + q) return false;
    c = std::strtod(s.c_str() + q + 1, &end);
    return *end == 0 && b >= 0.0 && c > 0.0 && c <= 600.0;
}

const char kUsage[] = "usage: MakeStream sgc OUT NAME:HERTZ:SECONDS... | MakeStream vai OUT LEFT:RIGHT:SECONDS\n";

int Usage() {
    std::fputs(kUsage, stderr);
    return 2;
}
}  // namespace

int main(int argc, char** argv) {
    if (ToolAnswersHelp(argc, argv, kUsage)) return 0;
    if (argc < 4) return Usage();
    const std::string kind = argv[1];
    std::vector<uint8_t> file;
    if (kind == "sgc") {
        std::vector<SgcLine> lines;
        for (int i = 3; i < argc; ++i) {
            SgcLine l;
            double hz = 0, seconds = 0;
            if (!Split3(argv[i], l.name, hz, seconds) || l.name.empty()) return Usage();
            const size_t n = size_t(seconds * kRate);
            l.sampleRate = kRate;
            l.samples = DspTone(hz, 12000.0, kRate, n);
            // The mouth opens and closes four times a second.
            for (size_t k = 0; k < size_t(seconds * 30.0); ++k) l.lipSync.push_back(uint8_t((k % 8) * 32 + 31));
            lines.push_back(std::move(l));
        }
        file = WriteSgc(lines);
    } else if (kind == "vai" && argc == 4) {
        std::string left;
        double right = 0, seconds = 0;
        if (!Split3(argv[3], left, right, seconds)) return Usage();
        const size_t n = size_t(seconds * kRate);
        file = WriteVai(kRate, DspTone(std::atof(left.c_str()), 10000.0, kRate, n), DspTone(right, 10000.0, kRate, n));
    } else {
        return Usage();
    }
    if (file.empty()) return Usage();
    FILE* f = std::fopen(argv[2], "wb");
    if (!f) {
        std::fprintf(stderr, "MakeStream: cannot write %s\n", argv[2]);
        return 1;
    }
    const bool ok = std::fwrite(file.data(), 1, file.size(), f) == file.size();
    return (std::fclose(f) == 0 && ok) ? 0 : 1;
}
