// MakeStream: the streamed sound files of the demo disc from generated tones.
//   MakeStream sgc OUT NAME:HERTZ:SECONDS...   a dialogue bank, one line a tone, with lip-sync values
//   MakeStream vai OUT LEFT:RIGHT:SECONDS      a stereo music file (tone frequencies per channel)
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Tests/Support/DspAdpcm.h"
#include "Tests/Support/StreamSoundWriter.h"
#include "Tools/Common/ToolHelp.h"
#include "Tools/Common/ToolOutput.h"

namespace {
constexpr uint32_t kRate = 32000;

// "A:B:C" into a text and two numbers; false with why set to what is wrong with it.
bool Split3(const std::string& s, std::string& a, double& b, double& c, std::string& why) {
    const size_t p = s.find(':'), q = s.find(':', p == std::string::npos ? p : p + 1);
    if (p == std::string::npos || q == std::string::npos) return why = "needs three values separated by ':'", false;
    a = s.substr(0, p);
    char* end = nullptr;
    b = std::strtod(s.c_str() + p + 1, &end);
    if (end != s.c_str() + q || p + 1 == q || !std::isfinite(b) || b < 0.0)
        return why = "the frequency '" + s.substr(p + 1, q - p - 1) + "' is not a number of 0 or more", false;
    c = std::strtod(s.c_str() + q + 1, &end);
    if (*end != 0 || q + 1 == s.size() || !(c > 0.0 && c <= 600.0))
        return why = "the length '" + s.substr(q + 1) + "' is not a number of seconds above 0, at most 600", false;
    return true;
}

const char kUsage[] = "usage: MakeStream sgc OUT NAME:HERTZ:SECONDS... | MakeStream vai OUT LEFT:RIGHT:SECONDS\n";

int Usage() {
    std::fputs(kUsage, stderr);
    return 2;
}
// A value refused: what it is and why, then the usage.
int Refuse(const std::string& value, const std::string& why) {
    std::fprintf(stderr, "MakeStream: '%s': %s\n", value.c_str(), why.c_str());
    return Usage();
}
}  // namespace

int main(int argc, char** argv) {
    if (ToolAnswersHelp(argc, argv, kUsage)) return 0;
    if (argc < 4) return Usage();
    const std::string kind = argv[1];
    std::vector<uint8_t> file;
    std::string why;
    if (kind == "sgc") {
        std::vector<SgcLine> lines;
        for (int i = 3; i < argc; ++i) {
            SgcLine l;
            double hz = 0, seconds = 0;
            if (!Split3(argv[i], l.name, hz, seconds, why)) return Refuse(argv[i], why);
            if (l.name.empty()) return Refuse(argv[i], "the line has no name");
            const size_t n = size_t(seconds * kRate);
            l.sampleRate = kRate;
            l.samples = DspTone(hz, 12000.0, kRate, n);
            // The mouth opens and closes four times a second.
            for (size_t k = 0; k < size_t(seconds * 30.0); ++k) l.lipSync.push_back(uint8_t((k % 8) * 32 + 31));
            lines.push_back(std::move(l));
        }
        file = WriteSgc(lines);
    } else if (kind == "vai") {
        if (argc != 4) return Refuse(argv[4], "a music file takes one LEFT:RIGHT:SECONDS");
        std::string left;
        double right = 0, seconds = 0;
        if (!Split3(argv[3], left, right, seconds, why)) return Refuse(argv[3], why);
        char* end = nullptr;
        const double leftHz = std::strtod(left.c_str(), &end);
        if (left.empty() || *end || !std::isfinite(leftHz) || leftHz < 0.0)
            return Refuse(argv[3], "the frequency '" + left + "' is not a number of 0 or more");
        const size_t n = size_t(seconds * kRate);
        file = WriteVai(kRate, DspTone(leftHz, 10000.0, kRate, n), DspTone(right, 10000.0, kRate, n));
    } else {
        return Refuse(kind, "not a kind of file the tool writes (sgc or vai)");
    }
    if (file.empty()) {
        std::fprintf(stderr, "MakeStream: %s: nothing to write\n", argv[2]);
        return 1;
    }
    std::string error;
    if (!ToolWriteFile(argv[2], file, error)) {
        std::fprintf(stderr, "MakeStream: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
