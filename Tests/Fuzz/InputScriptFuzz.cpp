// libFuzzer target of the program's --input script parser (Platform/PAD/PADHost.h): any text
// parsed, and what it accepted checked to hold together (at most 4 channels of 1 to 16 samples,
// the samples' count the channels' sum, repeats within 1..1,000,000, finite numbers, line numbers
// rising); a refusal names its line. Built and run by scripts/fuzz.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "Platform/PAD/PADHost.h"

namespace {
bool Finite(const float* v, int n) {
    for (int i = 0; i < n; ++i)
        if (!std::isfinite(v[i])) return false;
    return true;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<PADHostScriptLine> lines;
    std::string error;
    if (!PADHostParseScript(text, lines, error)) {
        if (error.find("line ") == std::string::npos || !lines.empty()) __builtin_trap();
        return 0;
    }
    uint32_t previous = 0;
    for (const PADHostScriptLine& l : lines) {
        if (l.channelCount > 4 || l.repeat < 1 || l.repeat > 1000000 || l.line <= previous) __builtin_trap();
        previous = l.line;
        size_t total = 0;
        for (uint32_t c = 0; c < 4; ++c) {
            if (l.counts[c] > PAD_HOST_MAX_SAMPLES || (c >= l.channelCount && l.counts[c])) __builtin_trap();
            total += l.counts[c];
        }
        if (total != l.samples.size()) __builtin_trap();
        for (const PADHostSample& s : l.samples)
            if (!Finite(s.acc, 3) || !Finite(s.pos, 2) || !Finite(s.horizon, 2) || !Finite(&s.dist, 1) || !Finite(s.stick, 2) ||
                !Finite(s.nunchukAcc, 3) || s.err > 0 || s.err < -7)
                __builtin_trap();
    }
    return 0;
}
