// The sound resource's data block and the tools' tones.
#include "Tools/MakeSound/SoundBlock.h"

#include <cmath>

#include "Tests/Support/DspAdpcm.h"

namespace {
// Shifts out the most significant byte first, so the result is big-endian on any host: 32000
// (0x7D00) becomes 00 00 7D 00.
void SoundBlockBE32(std::vector<uint8_t>& v, uint32_t x) {
    for (int s = 24; s >= 0; s -= 8) v.push_back(uint8_t(x >> s));
}
}  // namespace

std::vector<int16_t> MakeTone(double hz, double seconds, uint32_t rate, bool loop) {
    const size_t n = size_t(seconds * rate);
    std::vector<int16_t> out(n);
    for (size_t i = 0; i < n; ++i) {
        const double t = double(i) / rate;
        // The fade is linear, from 1 at the first sample to 1/n at the last; with n = 4 the levels
        // are 1, 0.75, 0.5 and 0.25.
        const double level = loop ? 1.0 : 1.0 - double(i) / double(n);
        out[i] = int16_t(std::lround(16000.0 * level * std::sin(2.0 * M_PI * hz * t)));
    }
    return out;
}

std::vector<uint8_t> MakeSoundBlock(const std::vector<int16_t>& samples, uint32_t rate, bool loop, uint32_t loopStart,
                                    bool noPan) {
    const DspAdpcmSound sound = DspAdpcmEncode(samples.data(), samples.size(), loop, loopStart);
    const std::vector<uint8_t> header = DspAdpcmHeader(sound, rate);
    std::vector<uint8_t> out;
    SoundBlockBE32(out, rate);
    // The size covers the ADPCM header and frames, not the ten bytes of the record in front of
    // them.
    SoundBlockBE32(out, uint32_t(header.size() + sound.data.size()));
    // Separate bits, so a looping sound without pan gets 6.
    out.push_back(uint8_t((loop ? 2 : 0) | (noPan ? 4 : 0)));
    out.push_back(0);
    out.insert(out.end(), header.begin(), header.end());
    out.insert(out.end(), sound.data.begin(), sound.data.end());
    return out;
}
