// UnPack_Z's group decoding with byte shuffles: a back-reference of up to 16 bytes, of any distance,
// is one 16-byte load, shuffle and store (no branch on the distance). Built with the shuffle instructions enabled
// (CMake sets them for this file on x86-64); UnPack_Z uses it only when the processor has them.
#include "Engine/Core/UnPackGroups_Z.h"

#if defined(__SSSE3__)
#include <immintrin.h>

namespace {

using namespace unpack_detail;

// Row r: the source byte of each of 16 output bytes for a period of r + 1 (i mod (r + 1)); row 15 is
// a plain copy and serves every distance from 16 on.
alignas(16) constexpr u8 kPeriod[16][16] = {
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1},
    {0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1, 2, 0},
    {0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3},
    {0, 1, 2, 3, 4, 0, 1, 2, 3, 4, 0, 1, 2, 3, 4, 0},
    {0, 1, 2, 3, 4, 5, 0, 1, 2, 3, 4, 5, 0, 1, 2, 3},
    {0, 1, 2, 3, 4, 5, 6, 0, 1, 2, 3, 4, 5, 6, 0, 1},
    {0, 1, 2, 3, 4, 5, 6, 7, 0, 1, 2, 3, 4, 5, 6, 7},
    {0, 1, 2, 3, 4, 5, 6, 7, 8, 0, 1, 2, 3, 4, 5, 6},
    {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 1, 2, 3, 4, 5},
    {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0, 1, 2, 3, 4},
    {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 0, 1, 2, 3},
    {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 0, 1, 2},
    {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 0, 1},
    {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 0},
    {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15},
};
// For a period d below 16: the smallest multiple of d that is at least 16. Bytes from 16 on repeat
// the bytes that far back, which are all written by then.
constexpr u8 kStride[16] = {16, 16, 16, 18, 16, 20, 18, 21, 16, 18, 20, 22, 24, 26, 28, 30};

struct ShuffleCopier {
    template <u32 M>
    static u8* Match(u8* out, u32 back, u32 length) {
        const u8* from = out - 1 - back;
        if constexpr (M == 3) {
            // Far enough back for one plain copy of the longest reference, with no overlap.
            if (back >= kMatchCopy - 1) {
                std::memcpy(out, from, kMatchCopy);
                return out + length;
            }
        }
        const u32 row = back < 15 ? back : 15;
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
        v = _mm_shuffle_epi8(v, _mm_load_si128(reinterpret_cast<const __m128i*>(kPeriod[row])));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), v);
        if constexpr (M >= 2) {  // the shorter modes' references end within the 16 bytes
            if (length > 16) {
                const u32 distance = back + 1;
                const u32 stride = distance < 16 ? kStride[distance] : distance;
                for (u32 i = 16; i < length; i += 16) Copy16(out + i, out + i - stride);
            }
        }
        return out + length;
    }
};

}  // namespace

bool unpack_detail::HaveShuffleDecode() { return __builtin_cpu_supports("ssse3"); }

bool unpack_detail::DecodeShuffle(const u8* in, const u8* inEnd, u8* dst, u32 n) {
    return DecodeGroups<ShuffleCopier>(in, inEnd, dst, n);
}

#else

bool unpack_detail::HaveShuffleDecode() { return false; }
bool unpack_detail::DecodeShuffle(const u8* in, const u8* inEnd, u8* dst, u32 n) { return DecodePlain(in, inEnd, dst, n); }

#endif
