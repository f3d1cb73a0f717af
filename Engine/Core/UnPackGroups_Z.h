// The expander's group decoding, shared by its plain form (UnPack_Z.cpp) and its form with byte
// shuffles (UnPackShuffle_Z.cpp, built for processors that have them). For the expander and its
// tests only: everyone else calls UnPack_Z.
//
// Both forms expand the groups of [in, inEnd) into exactly n bytes at dst and give the same bytes
// and the same answer for every input (false on a malformed stream, the bytes written before the
// fault left in dst).
#pragma once

#include <bit>
#include <cstring>

#include "Engine/Includes/Types_Z.h"

namespace unpack_detail {
namespace {

constexpr u32 kItems = 30;
constexpr u32 kMaxLength = 34;
constexpr u32 kOver = 16;  // the fast copies may run this far past what they produce
// A group far from the ends: its items (at most 60 bytes, plus the over-reach of a literal run that
// starts late in the group) lie inside the input, and its output (at most 30 x 34 bytes, plus the
// over-reach) inside the destination.
constexpr size_t kFastIn = kItems * 2 + 2 * kOver;
constexpr size_t kFastOut = kItems * kMaxLength + 2 * kOver;

static_assert(std::endian::native == std::endian::little);

inline u32 Be32(const u8* p) { return (u32(p[0]) << 24) | (u32(p[1]) << 16) | (u32(p[2]) << 8) | u32(p[3]); }
inline void Copy16(u8* to, const u8* from) { std::memcpy(to, from, 16); }
inline void Copy8(u8* to, const u8* from) { std::memcpy(to, from, 8); }

// `Copier::Match(out, distance, length)` writes one back-reference (the result of the byte-by-byte
// forward copy) and may write up to kOver bytes past it.
template <class Copier>
inline bool DecodeGroups(const u8* in, const u8* inEnd, u8* dst, u32 n) {
    u8* out = dst;
    u8* const end = dst + n;
    while (out < end) {
        if (inEnd - in < 4) return false;
        u32 word = Be32(in);
        in += 4;
        const u32 mode = word & 3;
        const u32 lengthShift = 14 - mode;
        const u32 distanceMask = 0x3FFFu >> mode;
        if (static_cast<size_t>(inEnd - in) >= kFastIn && static_cast<size_t>(end - out) >= kFastOut) {
            // The whole group fits: no end test per item. The group alternates a run of literals
            // (the leading zero flags, possibly none: copied at once, 32 bytes over-copied) and one
            // reference; the mode bits, set, end the last run.
            u32 left = kItems;
            word |= 3;
            for (;;) {
                const u32 run = static_cast<u32>(__builtin_clz(word));  // at most `left`
                Copy16(out, in);
                Copy16(out + 16, in + 16);
                out += run;
                in += run;
                left -= run;
                if (!left) break;
                const u32 w = (u32(in[0]) << 8) | in[1];
                in += 2;
                const u32 distance = (w & distanceMask) + 1;
                if (distance > static_cast<u32>(out - dst)) [[unlikely]]
                    return false;
                out = Copier::Match(out, distance, (w >> lengthShift) + 3);
                word <<= run + 1;
                if (!--left) break;
            }
            continue;
        }
        for (u32 i = 0; i < kItems && out < end; ++i, word <<= 1) {
            if (word & 0x80000000u) {
                if (inEnd - in < 2) return false;
                const u32 w = (u32(in[0]) << 8) | in[1];
                in += 2;
                const u32 distance = (w & distanceMask) + 1;
                if (distance > static_cast<u32>(out - dst)) return false;
                u32 length = (w >> lengthShift) + 3;
                if (length > static_cast<u32>(end - out)) length = static_cast<u32>(end - out);
                const u8* from = out - distance;
                for (u32 k = 0; k < length; ++k) out[k] = from[k];
                out += length;
            } else {
                if (in >= inEnd) return false;
                *out++ = *in++;
            }
        }
    }
    return true;
}

}  // namespace
}  // namespace unpack_detail

namespace unpack_detail {
bool DecodePlain(const u8* in, const u8* inEnd, u8* dst, u32 n);
// True when this build has the shuffle form and the processor runs it.
bool HaveShuffleDecode();
// Only when HaveShuffleDecode() answers true.
bool DecodeShuffle(const u8* in, const u8* inEnd, u8* dst, u32 n);
}  // namespace unpack_detail
