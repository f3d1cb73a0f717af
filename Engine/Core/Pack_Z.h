// Pack_Z: the engine's dictionary compressor, producing the stream UnPack_Z expands.
//
// For each group of up to 30 items it tries the modes from 3 (long lengths, short distances)
// down to 0 while the group stays short, and keeps the one that consumes the most input. Every
// earlier position with the same two-byte prefix is reached through per-prefix lists whose nodes
// live in a fixed ring of 32,768 positions.
#pragma once

#include "Engine/Includes/Types_Z.h"

class Pack_Z {
public:
    static constexpr u32 kRing = 32768;
    static constexpr u32 kHeads = 65536;

    explicit Pack_Z(u32 capacity) { Init(capacity); }
    ~Pack_Z() { Flush(); }
    Pack_Z(const Pack_Z&) = delete;
    Pack_Z& operator=(const Pack_Z&) = delete;

    // Allocates the output (room for the worst case of capacity bytes) and the prefix lists.
    bool Init(u32 capacity);
    // Compresses size bytes into the output and answers the space saved in percent (100 -
    // packed x 100 / size). An empty input gives the 8-byte header alone and 0; a size above
    // the capacity (or a failed Init) is refused: nothing packed, -1. blockSize 0: one block.
    s32 Pack(const u8* data, s32 size, s32 blockSize = 0);
    const u8* GetPackedData() const { return m_Out; }
    u32 GetPackedSize() const { return m_PackedSize; }
    void Flush();

    // The largest stream n bytes can give: header, every byte a literal, a group word per 30.
    static u32 WorstCase(u32 n) { return 8 + n + 4 * ((n + 29) / 30); }

private:
    struct Trial {
        u32 consumed = 0;
        u32 count = 0;
        bool reachedEnd = false;
        s16 length[30];      // length - 3, -1 for a literal
        u16 value[30];       // the literal byte or the distance
    };
    void Enter(u32 upTo);
    void Match(u32 q, u32 lengthBits, s32& bestLength, u32& bestDistance) const;
    void RunTrial(u32 p, u32 mode, Trial& t);

    s32* m_Prev = nullptr;   // ring: next older position with the same prefix, -1 for none
    s32* m_Pos = nullptr;    // ring: the position a node holds
    s32* m_Heads = nullptr;  // per prefix: the newest position entered
    u8* m_Out = nullptr;
    u32 m_Capacity = 0;
    u32 m_PackedSize = 0;
    // The block being encoded.
    const u8* m_Data = nullptr;
    u32 m_Size = 0;
    u32 m_BlockStart = 0;
    u32 m_Entered = 0;
};
