// Pack_Z: trial encodings per group over per-prefix position lists.
#include "Engine/Core/Pack_Z.h"

#include <cstring>
#include <initializer_list>
#include <utility>

#include "Engine/Core/MemoryManager_Z.h"
#include "Engine/Core/ConsoleHooks_Z.h"

namespace {
// Turns a buffer into an 8-byte header and a run of groups, each a big-endian 32-bit word followed
// by its literals and two-byte matches. Pack walks the input group by group: RunTrial encodes up
// to 30 items in one mode, calling Enter to list positions and Match to search them, and Pack
// writes out the trial it keeps. The trials of a group share the same lists. Pack refuses to run
// until Init has succeeded.
constexpr u32 kItems = 30;
inline u32 Prefix(const u8* p) { return (u32(p[0]) << 8) | p[1]; }
inline void PutLe32(u8* p, u32 v) {
    p[0] = u8(v);
    p[1] = u8(v >> 8);
    p[2] = u8(v >> 16);
    p[3] = u8(v >> 24);
}
}  // namespace

// Flush comes first so that a repeated Init does not leak the old buffers. After a partial failure
// it frees what was obtained, and the null m_Out then makes Pack refuse.
bool Pack_Z::Init(u32 capacity) {
    Flush();
    m_Capacity = capacity;
    m_Out = static_cast<u8*>(Z_Alloc(WorstCase(capacity), "Pack_Z out", __FILE__, __LINE__, 32));
    m_Prev = static_cast<s32*>(Z_Alloc(kRing * sizeof(s32), "Pack_Z ring", __FILE__, __LINE__, 32));
    m_Pos = static_cast<s32*>(Z_Alloc(kRing * sizeof(s32), "Pack_Z ring", __FILE__, __LINE__, 32));
    m_Heads = static_cast<s32*>(Z_Alloc(kHeads * sizeof(s32), "Pack_Z heads", __FILE__, __LINE__, 32));
    if (!m_Out || !m_Prev || !m_Pos || !m_Heads) {
        CoreConsole::PrintError(0, "Pack_Z: no memory for a capacity of %u", capacity);
        Flush();
        return false;
    }
    return true;
}

void Pack_Z::Flush() {
    for (void* p : {static_cast<void*>(m_Out), static_cast<void*>(m_Prev), static_cast<void*>(m_Pos),
                    static_cast<void*>(m_Heads)})
        if (p) Z_Free(p);
    m_Out = nullptr;
    m_Prev = m_Pos = m_Heads = nullptr;
    m_Capacity = 0;
    m_PackedSize = 0;
}

// Enters every position below upTo that has a two-byte prefix, newest at the front of its list.
void Pack_Z::Enter(u32 upTo) {
    // The last byte has no successor to form a prefix with, so it stays out: with m_Size 10,
    // positions 0 to 8 are listed.
    if (upTo + 1 > m_Size) upTo = m_Size > 0 ? m_Size - 1 : 0;
    // m_Entered carries on across trials; entering a position twice could link its node to itself.
    for (; m_Entered < upTo; ++m_Entered) {
        const u32 prefix = Prefix(m_Data + m_Entered);
        const u32 slot = m_Entered & (kRing - 1);
        m_Pos[slot] = static_cast<s32>(m_Entered);
        m_Prev[slot] = m_Heads[prefix];
        m_Heads[prefix] = static_cast<s32>(m_Entered);
    }
}

// Finds the longest earlier match, the nearest on a tie because a later candidate must be strictly
// longer. The walk starts at q's own node, so q must be entered first; this also skips newer
// positions listed by a trial that ran further ahead.
void Pack_Z::Match(u32 q, u32 lengthBits, s32& bestLength, u32& bestDistance) const {
    bestLength = 0;
    bestDistance = 0;
    u32 longest = (1u << lengthBits) + 2;
    if (longest > m_Size - q) longest = m_Size - q;
    if (longest <= 2) return;
    // Length and distance share 16 bits: mode 3 has 5 length bits, so lengths up to 34 and
    // distances up to 2048; mode 0 has 2, so 6 and 16384.
    const u32 window = 0x10000u >> lengthBits;
    const u8* at = m_Data + q;
    for (s32 c = m_Prev[q & (kRing - 1)]; c >= 0; c = m_Prev[c & (kRing - 1)]) {
        const u32 cand = static_cast<u32>(c);
        // Lists run from newer to older, so the first candidate out of reach ends the search. A
        // differing m_Pos means the ring slot was reused and its link is no longer this list's.
        if (q - cand > window || cand < m_BlockStart || m_Pos[cand & (kRing - 1)] != c) break;
        const u8* from = m_Data + cand;
        if (from[2] != at[2]) continue;
        // The comparison may run past q, so a match can overlap itself, as a run of one byte does
        // at distance 1.
        u32 n = 3;
        while (n < longest && from[n] == at[n]) ++n;
        if (static_cast<s32>(n) > bestLength) {
            bestLength = static_cast<s32>(n);
            bestDistance = q - cand;
            if (n == longest) break;
        }
    }
    if (bestLength < 3) bestLength = 0;
}

void Pack_Z::RunTrial(u32 p, u32 mode, Trial& t) {
    t.consumed = 0;
    t.count = 0;
    t.reachedEnd = false;
    u32 q = p;
    while (t.count < kItems) {
        if (q >= m_Size) break;
        Enter(q + 1);
        s32 length;
        u32 distance;
        Match(q, mode + 2, length, distance);
        if (length >= 3) {
            t.length[t.count] = static_cast<s16>(length - 3);
            t.value[t.count] = static_cast<u16>(distance);
            q += static_cast<u32>(length);
        } else {
            t.length[t.count] = -1;
            t.value[t.count] = m_Data[q];
            q += 1;
        }
        ++t.count;
    }
    t.consumed = q - p;
    t.reachedEnd = q >= m_Size;
}

s32 Pack_Z::Pack(const u8* data, s32 size, s32 blockSize) {
    m_PackedSize = 0;
    if (!m_Out || size < 0 || static_cast<u32>(size) > m_Capacity || (!data && size > 0)) {
        CoreConsole::PrintError(0, "Pack_Z: %d bytes refused (capacity %u)", size, m_Capacity);
        return -1;
    }
    const u32 n = static_cast<u32>(size);
    PutLe32(m_Out, n);
    u8* out = m_Out + 8;
    m_Data = data;
    m_Size = n;
    m_Entered = 0;
    m_BlockStart = 0;
    // The ring needs no clearing: its nodes are read only after Enter has written them in this
    // run.
    for (u32 i = 0; i < kHeads; ++i) m_Heads[i] = -1;

    Trial trials[2];
    u32 p = 0;
    while (p < n) {
        if (blockSize > 0) {
            const u32 start = p / static_cast<u32>(blockSize) * static_cast<u32>(blockSize);
            if (start != m_BlockStart) m_BlockStart = start;
        }
        // Mode 3 first; the lower modes only while the group stays short.
        Trial* chosen = &trials[0];
        Trial* spare = &trials[1];
        u32 mode = 3;
        RunTrial(p, 3, *chosen);
        // Each limit is one above what 30 longest matches cover in the next mode: 30 x 18 = 540,
        // 30 x 10 = 300, 30 x 6 = 180. A trial that reaches the end of the input stops the search,
        // as none can consume more.
        if (!chosen->reachedEnd && chosen->consumed < 541) {
            RunTrial(p, 2, *spare);
            bool done = false;
            if (spare->reachedEnd) {
                std::swap(chosen, spare);
                mode = 2;
                done = true;
            } else if (spare->consumed > chosen->consumed) {
                std::swap(chosen, spare);
                mode = 2;
            }
            if (!done && chosen->consumed < 301) {
                RunTrial(p, 1, *spare);
                if (spare->reachedEnd) {
                    std::swap(chosen, spare);
                    mode = 1;
                    done = true;
                } else if (spare->consumed > chosen->consumed) {
                    std::swap(chosen, spare);
                    mode = 1;
                }
            }
            if (!done && chosen->consumed < 181) {
                RunTrial(p, 0, *spare);
                if (spare->consumed >= chosen->consumed) {
                    std::swap(chosen, spare);
                    mode = 0;
                }
            }
        }
        u32 word = mode;
        // Item 0 sets bit 31 and item 29 bit 2, which leaves the two lowest bits for the mode.
        for (u32 i = 0; i < chosen->count; ++i)
            if (chosen->length[i] >= 0) word |= 0x80000000u >> i;
        out[0] = u8(word >> 24);
        out[1] = u8(word >> 16);
        out[2] = u8(word >> 8);
        out[3] = u8(word);
        out += 4;
        for (u32 i = 0; i < chosen->count; ++i) {
            if (chosen->length[i] < 0) {
                *out++ = static_cast<u8>(chosen->value[i]);
            } else {
                // In mode 3, length 5 at distance 100 gives (2 << 11) + 99 = 4195, written as
                // 0x10, 0x63.
                const u32 w = (static_cast<u32>(chosen->length[i]) << (14 - mode)) + chosen->value[i] - 1;
                *out++ = u8(w >> 8);
                *out++ = u8(w);
            }
        }
        p += chosen->consumed;
    }
    m_PackedSize = static_cast<u32>(out - m_Out);
    PutLe32(m_Out + 4, m_PackedSize);
    m_Data = nullptr;
    if (n == 0) return 0;
    // The 64-bit product keeps large streams from overflowing. The result is negative when the
    // stream outgrows the input: one byte packs to 13, giving -1200.
    return 100 - static_cast<s32>(static_cast<u64>(m_PackedSize) * 100 / n);
}
