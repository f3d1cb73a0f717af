// BitArray_Z: sizing, whole-word operations and searches.
#include "Engine/Includes/BitArray_Z.h"

namespace {
// Index of the lowest set bit of a nonzero word, without looping over its bits.
inline s32 LowestBit(u32 x) {
    // Isolates the lowest set bit; each mask below then tests one binary digit of its position.
    // 0x50 becomes 0x10, which only the 0xF0F0F0F0 mask hits: 4.
    x &= 0u - x;
    s32 n = 0;
    if (x & 0xFFFF0000u) n += 16;
    if (x & 0xFF00FF00u) n += 8;
    if (x & 0xF0F0F0F0u) n += 4;
    if (x & 0xCCCCCCCCu) n += 2;
    if (x & 0xAAAAAAAAu) n += 1;
    return n;
}
} // namespace

BitArray_Z::BitArray_Z(s32 n) : m_NbBits(0) { SetSize(n); }

BitArray_Z& BitArray_Z::operator=(const BitArray_Z& other) {
    if (this != &other) {
        m_Words = other.m_Words;
        // A word copy that came out at another size leaves an empty array, not a count without
        // storage.
        m_NbBits = m_Words.GetSize() == other.m_Words.GetSize() ? other.m_NbBits : 0;
    }
    return *this;
}

bool BitArray_Z::SetSize(s32 n) {
    if (n < 0) n = 0;
    if (n > 0) {
        // There is one word more than needed at multiples of 32: 32 bits take 2 words.
        const int words = n / 32 + 1;
        const int old = m_Words.GetSize();
        if (old < words) {
            // On failure the bit count stays as it was. Words never shrink and only new ones are
            // zeroed, so bits kept from a larger size reappear when the array grows back.
            if (!m_Words.SetSize(words, false)) return false;
            for (int i = old; i < words; ++i) m_Words[i] = 0;
        }
    }
    m_NbBits = n;
    return true;
}

void BitArray_Z::SetAllBits() {
    // Also sets bits past the bit count, so the searches must check their hits against it.
    for (int i = 0; i < m_Words.GetSize(); ++i) m_Words[i] = 0xFFFFFFFFu;
}

void BitArray_Z::ClearAllBits() {
    for (int i = 0; i < m_Words.GetSize(); ++i) m_Words[i] = 0;
}

void BitArray_Z::ClearBitRange(s32 first, s32 last) {
    const s32 wf = first >> 5, wl = last >> 5;
    // Both ends are inclusive and unchecked: first must not exceed last. For 5 to 9, below is 0x1F
    // and above 0xFFFFFC00, so bits 5 to 9 are cleared.
    const u32 below = (1u << (first & 31)) - 1;                                 // bits kept under first
    const u32 above = (last & 31) == 31 ? 0u : ~((2u << (last & 31)) - 1);      // bits kept over last
    if (wf == wl) {
        m_Words[wf] &= below | above;
        return;
    }
    m_Words[wf] &= below;
    for (s32 w = wf + 1; w < wl; ++w) m_Words[w] = 0;
    m_Words[wl] &= above;
}

s32 BitArray_Z::FindFirstBit(bool value, s32 start) const {
    if (start < 0) start = 0;
    if (start >= m_NbBits) return -1;
    // Inverting the words turns a search for a clear bit into one for a set bit.
    const u32 flip = value ? 0u : 0xFFFFFFFFu;
    const s32 nbWords = m_Words.GetSize();
    s32 w = start >> 5;
    if (start & 31) {
        const u32 x = (m_Words[w] ^ flip) & ~((1u << (start & 31)) - 1);
        if (x) {
            const s32 r = (w << 5) + LowestBit(x);
            // Hits come in rising order, so one past the count means none is left in range.
            return r < m_NbBits ? r : -1;
        }
        ++w;
    }
    for (; w < nbWords; ++w) {
        const u32 x = m_Words[w] ^ flip;
        if (x) {
            const s32 r = (w << 5) + LowestBit(x);
            return r < m_NbBits ? r : -1;
        }
    }
    return -1;
}

s32 BitArray_Z::FindLastBit(bool value, s32 start) const {
    // A negative start comes back unchanged, so a failed search is any negative result, not just
    // -1.
    if (start < 0) return start;
    // Bits at or above the bit count belong to no index (and may lie past the words).
    if (start >= m_NbBits) start = m_NbBits - 1;
    for (s32 i = start; i >= 0; --i)
        if ((GetBit(i) != 0) == value) return i;
    return -1;
}
