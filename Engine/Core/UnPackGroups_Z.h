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
// The farthest any reference reaches back (mode 0: 14 distance bits). Once this many bytes are
// produced no reference can reach before the first one, and the fast path stops checking.
constexpr u32 kMaxDistance = 0x4000;
// The fast copies' over-reach: a literal run is copied 32 bytes at once; a reference writes at most
// 48 bytes from where it starts.
constexpr u32 kLiteralCopy = 32;
constexpr u32 kMatchCopy = 48;
// A group far from the ends: its items (at most 60 bytes, plus the over-read of a literal run that
// starts late in the group) lie inside the input, and its output (at most 30 x 34 bytes, plus the
// over-reach of its last reference) inside the destination.
constexpr size_t kFastIn = kItems * 2 + kLiteralCopy;
constexpr size_t kFastOut = kItems * kMaxLength + kMatchCopy;

static_assert(std::endian::native == std::endian::little);

inline u32 Be32(const u8* p) { return (u32(p[0]) << 24) | (u32(p[1]) << 16) | (u32(p[2]) << 8) | u32(p[3]); }
inline void Copy16(u8* to, const u8* from) { std::memcpy(to, from, 16); }
inline void Copy8(u8* to, const u8* from) { std::memcpy(to, from, 8); }

// The index of the highest set bit of x (x not 0). On x86-64 without the leading-zero count
// instruction the compiler's bit scan writes another register, and the processor waits for that
// register's last value (the scan keeps it for a zero input): scanning x into itself keeps the
// flag loop's chain to the word itself.
inline u32 HighestBit(u32 x) {
#if defined(__x86_64__) && !defined(__LZCNT__) && (defined(__GNUC__) || defined(__clang__))
    asm("bsrl %0, %0" : "+r"(x) : : "cc");
    return x;
#else
    return 31u - static_cast<u32>(std::countl_zero(x));
#endif
}

// One group far from both ends, of mode M. The group alternates a run of literals (the leading
// zero flags, possibly none: copied 32 bytes at once) and one reference. Bit 1 of the word is set
// as a sentinel that ends the last run; the mode bits below it are cleared. `Checked`: fewer than
// kMaxDistance bytes are produced, so a reference may reach before the first byte.
// `Copier::Match<M>(out, back, length)` writes one reference of distance back + 1 (the result of
// the byte-by-byte forward copy) and may write up to kMatchCopy bytes from out.
template <class Copier, u32 M, bool Checked>
inline bool FastGroup(u32 word, const u8*& inRef, u8*& outRef, u8* dst) {
    constexpr u32 distanceMask = 0x3FFFu >> M;
    const u8* in = inRef;
    u8* out = outRef;
    word = (word & ~3u) | 2u;
    for (;;) {
        const u32 run = HighestBit(word) ^ 31;  // at most 30: the sentinel
        Copy16(out, in);
        Copy16(out + 16, in + 16);
        out += run;
        in += run;
        word <<= run;
        word <<= 1;        // the flag after the run
        if (!word) break;  // that flag was the sentinel
        const u32 back = ((u32(in[0]) << 8) | in[1]) & distanceMask;  // the distance - 1
        const u32 length = (u32(in[0]) >> (6 - M)) + 3;
        in += 2;
        if constexpr (Checked) {
            if (back >= static_cast<size_t>(out - dst)) [[unlikely]]
                return false;
        }
        out = Copier::template Match<M>(out, back, length);
    }
    inRef = in;
    outRef = out;
    return true;
}

// Whether the group whose word is at in lies far from both ends (see kFastIn, kFastOut).
inline bool FastRoom(const u8* in, const u8* inEnd, const u8* out, const u8* end) {
    return static_cast<size_t>(inEnd - in) >= 4 + kFastIn && static_cast<size_t>(end - out) >= kFastOut;
}

// One group far from both ends, of any mode, while fewer than kMaxDistance bytes are produced.
template <class Copier>
inline bool CheckedFastGroup(u32 word, const u8*& in, u8*& out, u8* dst) {
    switch (word & 3) {
        case 0: return FastGroup<Copier, 0, true>(word, in, out, dst);
        case 1: return FastGroup<Copier, 1, true>(word, in, out, dst);
        case 2: return FastGroup<Copier, 2, true>(word, in, out, dst);
        default: return FastGroup<Copier, 3, true>(word, in, out, dst);
    }
}

// Groups of mode M one after another (in at the first one's word), while the next is far from both
// ends and of the same mode, once kMaxDistance bytes are produced (no reference can fail then).
// Leaves in at the word of the group it did not take.
template <class Copier, u32 M>
inline void FastGroupsOfMode(const u8*& in, const u8* inEnd, u8*& out, const u8* end) {
    do {
        const u32 word = Be32(in);
        in += 4;
        FastGroup<Copier, M, false>(word, in, out, nullptr);
    } while (FastRoom(in, inEnd, out, end) && (in[3] & 3) == M);
}

template <class Copier>
inline bool DecodeGroups(const u8* in, const u8* inEnd, u8* dst, u32 n) {
    u8* out = dst;
    u8* const end = dst + n;
    while (out < end) {
        if (inEnd - in < 4) return false;
        // A group that fits whole needs no end test per item.
        const bool fast = FastRoom(in, inEnd, out, end);
        if (fast && out - dst >= kMaxDistance) {
            switch (in[3] & 3) {
                case 0: FastGroupsOfMode<Copier, 0>(in, inEnd, out, end); break;
                case 1: FastGroupsOfMode<Copier, 1>(in, inEnd, out, end); break;
                case 2: FastGroupsOfMode<Copier, 2>(in, inEnd, out, end); break;
                default: FastGroupsOfMode<Copier, 3>(in, inEnd, out, end); break;
            }
            continue;
        }
        u32 word = Be32(in);
        in += 4;
        if (fast) {
            if (!CheckedFastGroup<Copier>(word, in, out, dst)) return false;
            continue;
        }
        const u32 mode = word & 3;
        const u32 lengthShift = 14 - mode;
        const u32 distanceMask = 0x3FFFu >> mode;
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
