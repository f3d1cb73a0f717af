// The mixer core: the ADPCM decoder and the PCM16 reader of the console's audio hardware,
// sample-rate conversion and the per-voice gains of the MIX settings.
#include <cmath>

#include "Platform/AX/AXInternal.h"

namespace ax {

namespace {

// Gain tables: 10^(dB/20) for every tenth of a decibel from -90.4 to +6.0, and the pan law.
struct Tables {
    float attenuation[905 + 61];
    float panLeft[128], panRight[128];
    Tables() {
        for (int i = 0; i < 905 + 61; ++i) {
            const int tenth = i - 904;
            attenuation[i] = tenth <= MIX_ATTENUATION_OFF ? 0.0f : static_cast<float>(std::pow(10.0, tenth / 200.0));
        }
        // Constant power: centre gives both sides -3 dB; 0 and 127 are the hard sides.
        for (int p = 0; p < 128; ++p) {
            const double angle = (p / 127.0) * (M_PI / 2.0);
            panLeft[p] = static_cast<float>(std::cos(angle));
            panRight[p] = static_cast<float>(std::sin(angle));
        }
        panLeft[127] = 0.0f;
        panRight[0] = 0.0f;
    }
};
const Tables& GetTables() {
    static const Tables t;
    return t;
}

float Attenuation(int tenths) {
    if (tenths <= MIX_ATTENUATION_OFF) return 0.0f;
    if (tenths > 60) tenths = 60;
    return GetTables().attenuation[tenths + 904];
}

// The rear's share in the downmix of surround into two channels.
constexpr float kRearDownmix = 0.70710678f;

struct Decoder {
    Voice& v;
    bool stopped = false;

    // A byte of the second bank by physical address; outside it the voice stops.
    uint8_t ReadByte(uint32_t physical) {
        const uint32_t offset = physical - g_State.bankPhysical;
        if (physical < g_State.bankPhysical || offset >= g_State.bankSize) {
            stopped = true;
            return 0;
        }
        return g_State.bank[offset];
    }

    // A frame header at or before the address: take its predictor and scale and step over it.
    void EnterFrame(uint32_t& address, uint16_t& predScale) {
        predScale = ReadByte((address & ~15u) >> 1);
        address = (address & ~15u) + 2;
    }

    // A PCM16 sample: two bytes, big-endian, at twice its address; then the loop or the end.
    // The address after the sample at address: the next one, the loop start past the end of a
    // looping voice (true), or the end again for a voice that stops after its last sample.
    bool Advance(uint32_t& address) {
        if (address < v.endAddress) {
            ++address;
            return false;
        }
        if (!v.loopFlag) {
            stopped = true;  // the last sample plays; then the voice ends
            address = v.endAddress;
            return false;
        }
        address = v.loopAddress;
        return true;
    }

    int16_t NextPcm16() {
        uint32_t address = v.currentAddress;
        if (address >= 0x80000000u) {  // its byte address would not fit: outside the bank
            stopped = true;
            return 0;
        }
        const uint8_t hi = ReadByte(address * 2u), lo = ReadByte(address * 2u + 1u);
        if (stopped) return 0;
        Advance(address);
        v.currentAddress = address;
        return static_cast<int16_t>((hi << 8) | lo);
    }

    int16_t Next() {
        if (stopped) return 0;
        if (v.format == AX_PB_FORMAT_PCM16) return NextPcm16();
        uint32_t address = v.currentAddress;
        if ((address & 15u) < 2) EnterFrame(address, v.predScale);
        const uint8_t byte = ReadByte(address >> 1);
        if (stopped) return 0;
        int nibble = (address & 1u) ? (byte & 15) : (byte >> 4);
        if (nibble >= 8) nibble -= 16;
        const int scale = 1 << (v.predScale & 15);
        const int pair = (v.predScale >> 4) & 7;
        const int32_t c1 = v.coefficients[2 * pair], c2 = v.coefficients[2 * pair + 1];
        int32_t sample = ((nibble * scale) << 11) + 1024 + c1 * v.yn1 + c2 * v.yn2;
        sample >>= 11;
        if (sample > 32767) sample = 32767;
        if (sample < -32768) sample = -32768;
        v.yn2 = v.yn1;
        v.yn1 = static_cast<int16_t>(sample);

        if (Advance(address)) {
            if (v.type == AX_PB_TYPE_STREAM) {
                v.predScale = v.loopPredScale;
                v.yn1 = v.loopYn1;
                v.yn2 = v.loopYn2;
                if ((address & 15u) < 2) address = (address & ~15u) + 2;
            } else if ((address & 15u) < 2) {
                EnterFrame(address, v.predScale);
            } else {
                v.predScale = ReadByte((address & ~15u) >> 1);
            }
        }
        v.currentAddress = address;
        return static_cast<int16_t>(sample);
    }
};

// Renders one voice's frame into out with the given gains.
void MixVoice(Voice& v, float left, float right, float* out) {
    Decoder d{v};
    bool ended = false;
    if (v.srcType == AX_SRC_TYPE_NONE) {
        for (uint32_t i = 0; i < AX_FRAME_SAMPLES; ++i) {
            if (ended) break;
            const float s = d.Next();
            ended = d.stopped;
            out[2 * i] += s * left;
            out[2 * i + 1] += s * right;
        }
    } else {
        for (uint32_t i = 0; i < AX_FRAME_SAMPLES; ++i) {
            const int32_t diff = int32_t(v.current) - int32_t(v.previous);
            const float s = float(v.previous) + float(diff) * (float(v.fraction) * (1.0f / 65536.0f));
            out[2 * i] += s * left;
            out[2 * i + 1] += s * right;
            if (ended) break;  // the last decoded sample has been heard
            v.fraction += v.ratio;
            while (v.fraction >= 0x10000u) {
                v.fraction -= 0x10000u;
                v.previous = v.current;
                v.current = d.Next();
                if (d.stopped) {
                    ended = true;
                    break;
                }
            }
        }
    }
    if (ended) {
        v.state = AX_PB_STATE_STOP;
        v.previous = v.current = 0;
        v.fraction = 0;
    }
}

}  // namespace

void ChannelGains(const Channel& c, uint32_t mode, float& left, float& right) {
    if (c.mute) {
        left = right = 0.0f;
        return;
    }
    // Input attenuation and fader add up in decibels; either one off silences.
    float gain = (c.input <= MIX_ATTENUATION_OFF || c.fader <= MIX_ATTENUATION_OFF) ? 0.0f
                                                                                    : Attenuation(c.input + c.fader);
    gain *= 1.0f / 32768.0f;  // samples to [-1, 1]
    const Tables& t = GetTables();
    left = gain * t.panLeft[c.pan];
    right = gain * t.panRight[c.pan];
    if (mode != AX_MODE_STEREO) {
        const float front = c.span / 127.0f;
        const float placement = front + (1.0f - front) * kRearDownmix;
        left *= placement;
        right *= placement;
    }
}

void MixFrame(float* out) {
    std::lock_guard<std::mutex> guard(g_State.lock);
    const bool apply = g_State.settingsPending;
    g_State.settingsPending = false;
    for (uint32_t i = 0; i < g_State.voiceCount; ++i) {
        Voice& v = g_State.voices[i];
        if (!v.acquired) continue;
        if (apply) v.active = v.pending;
        if (v.state != AX_PB_STATE_RUN) continue;
        float left = 0.0f, right = 0.0f;
        if (v.channelInit) ChannelGains(v.active, g_State.mode, left, right);
        MixVoice(v, left, right, out);
        AXVPB& vpb = g_State.vpbs[i];
        vpb.currentAddress.store(v.currentAddress, std::memory_order_relaxed);
        vpb.state.store(v.state, std::memory_order_release);
    }
}

void ResolveBank() {
    uint8_t* lo = static_cast<uint8_t*>(OSConsoleToAddr(OS_MEM2_BASE));
    uint8_t* hi = static_cast<uint8_t*>(OSGetMEM2ArenaHi());
    std::lock_guard<std::mutex> guard(g_State.lock);
    g_State.bank = lo;
    g_State.bankPhysical = OS_MEM2_BASE - OS_MEM1_BASE;
    g_State.bankSize = (lo && hi > lo) ? static_cast<uint32_t>(hi - lo) : 0;
}

}  // namespace ax
