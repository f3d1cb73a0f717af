// Draw3D_Z: the console renderer's view-space 3D strips. Code that builds geometry on the fly in
// view space (ropes, liquid streams, footprints, trails, prompts) hands the renderer strips of
// Vertex3D records (GCRenderer_Z::DrawStrip); each strip is written into display lists kept here
// and recorded as deferred draws, so that it is sorted by depth with the other translucent draws.
//
// A list (GCDisplayListVertex3D, 32-byte aligned) holds up to 128 vertices: byte 0 the draw
// command 0x9C (triangle strip, vertex format 4), bytes 1-2 the vertex count, then 24-byte
// vertices written big-endian (x, y, -z as floats, red, green, blue, alpha bytes, u, v as floats),
// padded with zeros to a multiple of 32 bytes. Lists live in blocks of 16 that never move, from
// the strip call to the end of the frame (EndRender), so the deferred records may point to them;
// the blocks keep their storage from frame to frame. Main thread only.
#pragma once

#include "Engine/Includes/DynArray_Z.h"
#include "Engine/Includes/Types_Z.h"
#include "Engine/Render/BaseDisplayList_Z.h"
#include "Engine/Wii/StreamList_Z.h"

class Draw3D_Z {
public:
    // Vertices of one list.
    static constexpr s32 VtxBufferNb = 128;
    static constexpr s32 VertexBytes = 24;
    static constexpr s32 HeaderBytes = 3;
    static constexpr u8 DrawCommand = 0x9C;
    static constexpr u32 DataBytes = (VtxBufferNb * VertexBytes + HeaderBytes + 31) & ~31u;

    class alignas(32) GCDisplayListVertex3D : public BaseDisplayList_Z {
    public:
        RAW_MOVABLE_Z;  // no pointer into itself
        u32 GetSize() const override { return DataBytes; }
        u32 GetCurSize() const override { return CurSize; }
        const void* GetData() const override { return Data; }
        u8* Bytes() { return Data; }
        // The byte size sent: the vertices and header rounded up to 32.
        u32 CurSize = 0;
        alignas(32) u8 Data[DataBytes];
    };
    // Position, colour and one texture coordinate, all sent directly.
    class Draw3DStreamList_Z : public StreamList_Z {
    public:
        void SetStream() override {}
        void SetVtxDesc() override;
    };

    Draw3D_Z() = default;
    Draw3D_Z(const Draw3D_Z&) = delete;
    Draw3D_Z& operator=(const Draw3D_Z&) = delete;

    // A new list of the bank, made current; null when the heap refuses a block.
    GCDisplayListVertex3D* NewList();
    GCDisplayListVertex3D* GetCurrent() const { return Current; }
    // Ends the current strip batch (the transparent flush starts with it).
    void End();
    // The frame's strips were replayed: every list goes back to the bank (storage kept).
    void EndRender();
    u32 GetEndRenderCount() const { return EndRenderCount; }
    // Lists in use this frame, and blocks held.
    s32 GetNbLists() const { return Lists.GetSize(); }
    s32 GetNbBlocks() const { return Lists.GetNbBanks(); }

    static Draw3DStreamList_Z gDraw3DStreamList;

private:
    GCDisplayListVertex3D* Current = nullptr;
    BnkDynArray_Z<GCDisplayListVertex3D, 16, 0, 1, 32> Lists;
    u32 EndRenderCount = 0;
};
