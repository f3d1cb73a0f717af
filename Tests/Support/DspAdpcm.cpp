// The ADPCM encoder: one coefficient pair from a second-order linear prediction of the whole sound
// plus seven fixed pairs; each frame takes the pair and scale with the least squared error.
#include "Tests/Support/DspAdpcm.h"

#include <cmath>

namespace {

// Saturates instead of wrapping: 40000 becomes 32767 and -40000 becomes -32768. The 64-bit
// parameter takes the result of lround as well as the decoder's 32-bit sums.
int16_t Clamp16(int64_t v) { return static_cast<int16_t>(v > 32767 ? 32767 : v < -32768 ? -32768 : v); }

// Rebuilds one sample from its nibble and the two samples before it, h1 being the nearer.
// Coefficients are fixed point with 2048 as 1.0, and adding 1024 before the shift rounds to
// nearest. With nibble 3, scaleExp 4, c1 2048, c2 0 and h1 100, the result is 48 + 100 = 148.
int32_t Decode(int nibble, int scaleExp, int32_t c1, int32_t c2, int32_t h1, int32_t h2) {
    int32_t s = ((nibble * (1 << scaleExp)) << 11) + 1024 + c1 * h1 + c2 * h2;
    s >>= 11;
    return Clamp16(s);
}

// Sums the products of the sound with itself at distances 0, 1 and 2, then solves the two linear
// equations for the weights that best predict a sample from the previous two. Four samples of
// value 1 give sums 4, 3 and 2, so the weights are 6/7 and -1/7, stored as 1755 and -293.
void PredictionPair(const int16_t* x, size_t n, int16_t& c1, int16_t& c2) {
    double r0 = 0, r1 = 0, r2 = 0;
    for (size_t i = 0; i < n; ++i) {
        r0 += double(x[i]) * x[i];
        if (i >= 1) r1 += double(x[i]) * x[i - 1];
        if (i >= 2) r2 += double(x[i]) * x[i - 2];
    }
    const double det = r0 * r0 - r1 * r1;
    double a1 = 0, a2 = 0;
    // Silence and an empty sound have a zero determinant; the weights then stay 0 instead of being
    // divided by zero.
    if (std::fabs(det) > 1e-9) {
        a1 = (r1 * r0 - r1 * r2) / det;
        a2 = (r0 * r2 - r1 * r1) / det;
    }
    c1 = Clamp16(std::lround(a1 * 2048.0));
    c2 = Clamp16(std::lround(a2 * 2048.0));
}

}  // namespace

DspAdpcmSound DspAdpcmEncode(const int16_t* samples, size_t count, bool loop, uint32_t loopStart) {
    DspAdpcmSound out;
    out.sampleCount = static_cast<uint32_t>(count);
    out.loop = loop;
    out.loopStart = loopStart;
    // In units of 2048: {0, 0} predicts nothing, {2048, 0} repeats the last sample and {4096,
    // -2048} continues the line through the last two.
    static const int16_t kFixed[7][2] = {{0, 0}, {2048, 0}, {4096, -2048}, {1024, 0}, {3072, -1024}, {3584, -1536}, {2560, -512}};
    PredictionPair(samples, count, out.coefficients[0], out.coefficients[1]);
    for (int i = 0; i < 7; ++i) {
        out.coefficients[2 * (i + 1)] = kFixed[i][0];
        out.coefficients[2 * (i + 1) + 1] = kFixed[i][1];
    }
    int32_t h1 = 0, h2 = 0;
    // Rounds up, so 15 samples take two frames, 16 bytes. No samples give no frames and empty
    // data.
    const size_t frames = (count + 13) / 14;
    out.data.assign(frames * 8, 0);
    for (size_t f = 0; f < frames; ++f) {
        // Negative means no candidate yet. Later ones must be strictly better, so a tie keeps the
        // lower pair and then the smaller scale.
        double bestError = -1;
        int bestPair = 0, bestScale = 0;
        int bestNibbles[14] = {};
        int32_t bestH1 = h1, bestH2 = h2;
        for (int pair = 0; pair < 8; ++pair) {
            const int32_t c1 = out.coefficients[2 * pair], c2 = out.coefficients[2 * pair + 1];
            for (int scaleExp = 0; scaleExp <= 11; ++scaleExp) {
                // Each candidate starts from decoded samples, not source samples, because that is
                // the history a decoder will have; predicting from the source would let the two
                // drift apart.
                int32_t a = h1, b = h2;
                double error = 0;
                int nibbles[14] = {};
                for (int k = 0; k < 14; ++k) {
                    const size_t i = f * 14 + k;
                    const int32_t x = i < count ? samples[i] : 0;
                    // Decode solved for the nibble. For x 148 with c1 2048, c2 0, a 100 and
                    // scaleExp 4 this gives 97280 / 32768, about 2.97, which rounds to 3 and
                    // decodes to 148 again.
                    const double e = (double(x) * 2048.0 - 1024.0 - double(c1) * a - double(c2) * b) /
                                     (2048.0 * double(1 << scaleExp));
                    long n = std::lround(e);
                    n = n < -8 ? -8 : n > 7 ? 7 : n;
                    const int32_t d = Decode(static_cast<int>(n), scaleExp, c1, c2, a, b);
                    nibbles[k] = static_cast<int>(n);
                    error += double(d - x) * double(d - x);
                    b = a;
                    a = d;
                }
                if (bestError < 0 || error < bestError) {
                    bestError = error;
                    bestPair = pair;
                    bestScale = scaleExp;
                    for (int k = 0; k < 14; ++k) bestNibbles[k] = nibbles[k];
                    bestH1 = a;
                    bestH2 = b;
                }
            }
        }
        // History at the loop start, as the decoder has it just before that sample.
        if (loop && loopStart / 14 == f) {
            // Replays the chosen frame up to the loop start, so h1 and h2 must still be the
            // history before this frame. A loopStart of 30 decodes two nibbles of frame 2; a
            // loopStart of 28 decodes none and keeps the previous frame's last two samples.
            int32_t a = h1, b = h2;
            const int32_t c1 = out.coefficients[2 * bestPair], c2 = out.coefficients[2 * bestPair + 1];
            for (uint32_t k = 0; k < loopStart % 14; ++k) {
                const int32_t d = Decode(bestNibbles[k], bestScale, c1, c2, a, b);
                b = a;
                a = d;
            }
            out.loopYn1 = static_cast<int16_t>(a);
            out.loopYn2 = static_cast<int16_t>(b);
            out.loopPredScale = static_cast<uint16_t>((bestPair << 4) | bestScale);
        }
        uint8_t* frame = &out.data[f * 8];
        frame[0] = static_cast<uint8_t>((bestPair << 4) | bestScale);
        for (int k = 0; k < 14; ++k) {
            // Keeps the low four bits of the two's complement value, so -3 is stored as 13.
            const uint8_t nib = static_cast<uint8_t>(bestNibbles[k] & 15);
            frame[1 + k / 2] |= (k & 1) ? nib : static_cast<uint8_t>(nib << 4);
        }
        h1 = bestH1;
        h2 = bestH2;
    }
    out.predScale = out.data.empty() ? 0 : out.data[0];
    return out;
}

std::vector<uint8_t> DspAdpcmHeader(const DspAdpcmSound& s, uint32_t sampleRate) {
    std::vector<uint8_t> h(96, 0);
    auto u16 = [&](size_t at, uint16_t v) { h[at] = uint8_t(v >> 8); h[at + 1] = uint8_t(v); };
    auto u32 = [&](size_t at, uint32_t v) { u16(at, uint16_t(v >> 16)); u16(at + 2, uint16_t(v)); };
    const uint32_t last = s.sampleCount ? s.sampleCount - 1 : 0;
    u32(0, s.sampleCount);
    // A count, so one more than the last sample's address: 28 samples end at nibble 31 and give
    // 32, two whole frames.
    u32(4, s.sampleCount ? DspNibbleOfSample(last) + 1 : 0);
    u32(8, sampleRate);
    u16(12, s.loop ? 1 : 0);
    u16(14, 0);
    u32(16, DspNibbleOfSample(s.loop ? s.loopStart : 0));
    u32(20, DspNibbleOfSample(last));
    u32(24, 2);
    for (int i = 0; i < 16; ++i) u16(28 + 2 * i, static_cast<uint16_t>(s.coefficients[i]));
    u16(60, 0);
    u16(62, s.predScale);
    u16(64, 0);
    u16(66, 0);
    u16(68, s.loopPredScale);
    u16(70, static_cast<uint16_t>(s.loopYn1));
    u16(72, static_cast<uint16_t>(s.loopYn2));
    return h;
}

std::vector<int16_t> DspTone(double frequency, double amplitude, uint32_t sampleRate, size_t count) {
    std::vector<int16_t> t(count);
    for (size_t i = 0; i < count; ++i)
        t[i] = Clamp16(std::lround(amplitude * std::sin(2.0 * M_PI * frequency * double(i) / sampleRate)));
    return t;
}
