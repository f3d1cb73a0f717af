// BitArray_Z: a set of bits over 32-bit words, with searches for the first and last bit of a
// value. Bit i is in word i / 32 under the mask 1 << (i % 32). The word array holds at least
// bit count / 32 + 1 words and never shrinks when the bit count is lowered. Bit operations do no
// range checking; searches never report an index at or above the bit count. Main thread only.
#pragma once

#include "Engine/Includes/DynArray_Z.h"

class BitArray_Z {
public:
    RAW_MOVABLE_Z;

    BitArray_Z() : m_NbBits(0) {}
    // n bits; for n > 0 allocates n / 32 + 1 words, cleared.
    explicit BitArray_Z(s32 n);
    BitArray_Z(const BitArray_Z& other) : m_NbBits(0) { *this = other; }
    BitArray_Z& operator=(const BitArray_Z& other);

    s32 GetSize() const { return m_NbBits; }
    // Sets the bit count; grows the word array (exactly, new words cleared) when it is too short.
    // False when the heap refused the words (the set is unchanged).
    bool SetSize(s32 n);
    int GetNbWords() const { return m_Words.GetSize(); }
    // Word w of the set (bits 32w to 32w + 31), for writers that store the set as words; 0 and
    // no change outside the word array.
    u32 GetWord(s32 w) const { return w >= 0 && w < m_Words.GetSize() ? m_Words[w] : 0u; }
    void SetWord(s32 w, u32 value) {
        if (w >= 0 && w < m_Words.GetSize()) m_Words[w] = value;
    }

    u32 GetBit(s32 i) const { return m_Words[i >> 5] & (1u << (i & 31)); }
    void SetBit(s32 i) { m_Words[i >> 5] |= 1u << (i & 31); }
    void ClearBit(s32 i) { m_Words[i >> 5] &= ~(1u << (i & 31)); }
    void ToggleBit(s32 i) { m_Words[i >> 5] ^= 1u << (i & 31); }
    void SetAllBits();
    void ClearAllBits();
    // Clears bits first to last inclusive.
    void ClearBitRange(s32 first, s32 last);

    // Lowest index >= start whose bit equals value, or -1.
    s32 FindFirstBit(bool value, s32 start) const;
    // Highest index <= start whose bit equals value, or -1 (a negative start is returned as is).
    s32 FindLastBit(bool value, s32 start) const;

    void Minimize() { m_Words.Minimize(); }
    void Flush() {
        m_Words.Flush();
        m_NbBits = 0;
    }

private:
    DynArray_Z<u32, 32, 0, 0, 4> m_Words;
    s32 m_NbBits;
};
