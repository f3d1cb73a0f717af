// Draw2D_Z: the console renderer's 2D batcher. Screen-space primitives (HUD and menu quads, debug
// text) do not touch the graphics processor at once: they write their vertices into small display
// lists, and consecutive primitives of the same material, draw state and blend flags are joined into
// one triangle strip. End draws the lists in the order they were opened (at every transparent flush,
// when the active viewport is flushed and at the end of the frame) and empties the batch.
//
// A list (GCListVertex2D, 800 bytes, 32-byte aligned) is a display list of the processor, written
// big-endian: byte 0 the draw command 0x9C (triangle strip, vertex format 4), bytes 1-2 the vertex
// count, then 24-byte vertices (x, y, z, red, green, blue, alpha, u, v), 32 slots; End pads the
// list with zeros (no-operation commands) to a multiple of 32 and stores the size it sends in bytes
// 796-799. A list never counts more than 30 vertices.
//
// Protocol: Request(material, blend, n) answers where the caller writes its n vertices; the caller
// then calls JoinStrip with that address, which fills the two slots before it (the previous
// request's last vertex and this one's first: degenerate triangles joining the strip) when the
// request continued a list. Lists live in blocks of 16 that never move; blocks and batch records
// keep their storage from frame to frame, so the steady state allocates nothing.
// Owned by the renderer; main thread only. Materials named in a batch must live until its End.
#pragma once

#include "Engine/Includes/DynArray_Z.h"
#include "Engine/Includes/Types_Z.h"

class GCRenderer_Z;
class Material_Z;

class Draw2D_Z {
public:
    static constexpr s32 ListBytes = 800;
    static constexpr s32 VertexBytes = 24;
    static constexpr s32 VertexSlots = 32;
    static constexpr s32 HeaderBytes = 3;
    static constexpr s32 SizeWordAt = 796;
    // The most vertices one request may ask for (two slots stay for the joining).
    static constexpr s32 MaxRequest = VertexSlots - 2;
    static constexpr u8 DrawCommand = 0x9C;

    struct alignas(32) GCListVertex2D {
        u8 Bytes[ListBytes];
    };
    struct Primitive2DList_Z {
        Material_Z* Mat;
        s32 ListIndex;
        u16 State;
        u32 Flags;
    };

    explicit Draw2D_Z(GCRenderer_Z& owner) : Rdr(owner) {}
    ~Draw2D_Z();
    Draw2D_Z(const Draw2D_Z&) = delete;
    Draw2D_Z& operator=(const Draw2D_Z&) = delete;

    // Room for n vertices with a material (null: none) and a blend request; see the protocol.
    // n above 30 (or below 0) is reported and answered with a scratch area that is never drawn
    // (null when even that cannot be allocated).
    u8* Request(Material_Z* m, bool blend, s32 n);
    // After the caller wrote the vertices of the request that answered at: the joining slots.
    void JoinStrip(u8* at);

    // Frame begin: no current list, no batch, every list's count 0.
    void Begin();
    // Draws the batch (see above) and empties it.
    void End();
    // Start-up check: the bank must hold no list.
    void Init();
    void Shut();
    // Empties the lists and trims the batch records' storage to their count.
    void Minimize();

    // The draw state and blend flags a request gets: flags = the material's render flags (0
    // without); state 0x83; blending (asked, or flag 0x20): flags |= 0x20, state | 0x10 without
    // depth write; colour and alpha writes unless the material's kind (low five flag bits) is 11;
    // flag 0x20000: no back-face culling.
    static void RequestState(const Material_Z* m, bool blend, u16& state, u32& flags);

    // For tests and statistics.
    s32 GetNbBatches() const { return Batches.GetSize(); }
    const Primitive2DList_Z& GetBatch(s32 i) const { return Batches[i]; }
    // A list of the bank by index; null when there is no such list in use.
    u8* GetList(s32 index);
    s32 GetListIndex() const { return ListIndex; }
    s32 GetRoom() const { return Room; }
    const u8* GetLink() const { return Link; }
    s32 GetNbBanks() const { return Lists.GetNbBanks(); }

private:
    u8* Scratch(s32 n);

    GCRenderer_Z& Rdr;
    u8* Cursor = nullptr;
    u8* Link = nullptr;
    Material_Z* Mat = nullptr;
    u16 State = 0;
    u32 Flags = 0;
    s32 ListIndex = -1;
    s32 Room = -1;
    // The current list (the one ListIndex names).
    u8* CurList = nullptr;
    BnkDynArray_Z<GCListVertex2D, 16, 0, 0, 32> Lists;
    DynArray_Z<Primitive2DList_Z, 8, 1, 1, 4> Batches;
    // Where refused requests write.
    u8* ScratchMem = nullptr;
    u32 ScratchBytes = 0;
};
