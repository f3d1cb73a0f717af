// The 2D batcher: requests, the joining of strips, and the drawing of the batch.
#include "Engine/Wii/Draw2D_Z.h"

#include <cstring>

#include "Engine/Core/Assert_Z.h"
#include "Engine/Core/ReadCursor_Z.h"
#include "Engine/Scene/Material_Z.h"
#include "Engine/Wii/GCRenderer_Z.h"
#include "Platform/GX/DC.h"
#include "Platform/GX/GX.h"

namespace {
// Gathers 2D vertices into display lists and draws them together in End. Request reserves room for
// a caller's vertices, continuing the current list when material, state and flags match and
// otherwise opening a new list with its own batch record. The caller writes its vertices, and
// JoinStrip then ties a strip that continues a list to the one before it. End draws the batches in
// request order, which keeps later requests on top, and empties them. Cursor, Room and CurList
// describe the list being filled.
constexpr const char* kFile = "Draw2D_Z";
}

Draw2D_Z::~Draw2D_Z() {
    if (ScratchMem) Z_Free(ScratchMem);
}

void Draw2D_Z::RequestState(const Material_Z* m, bool blend, u16& state, u32& flags) {
    flags = m ? m->RdrFlags : 0;
    state = 0x83;
    if (blend || (flags & MAT_BLENDED)) {
        flags |= MAT_BLENDED;
        // Blended draws move to the alpha group and leave the depth buffer unwritten.
        state = u16((state | DS_ALPHA_GROUP) & ~DS_DEPTH_WRITE);
    }
    if (!(m && (flags & MAT_KIND_MASK) == 11)) state |= DS_COLOR_WRITE | DS_ALPHA_WRITE;
    if (flags & MAT_DOUBLE_SIDED) state &= u16(~DS_CULL_BACK);
}

u8* Draw2D_Z::Scratch(s32 n) {
    const u32 bytes = u32(n > 0 ? n : 0) * VertexBytes + 2 * VertexBytes;
    if (bytes > ScratchBytes) {
        void* p = ScratchMem ? Z_Realloc(ScratchMem, bytes, "Anonymous Alloc", kFile, __LINE__)
                             : Z_Alloc(bytes, "Anonymous Alloc", kFile, __LINE__, 4);
        // A failed growth returns before ScratchMem and ScratchBytes are touched, so they still
        // describe the old buffer.
        if (!p) return nullptr;
        ScratchMem = static_cast<u8*>(p);
        ScratchBytes = bytes;
    }
    return ScratchMem;
}

u8* Draw2D_Z::Request(Material_Z* m, bool blend, s32 n) {
    if (n < 0 || n > MaxRequest) {
        ExceptionFonc_Z("NbVtx<=30", kFile, __LINE__, "2D request larger than a list", u32(n));
        Link = nullptr;
        // The caller still gets memory to write its vertices to, though they are never drawn; the
        // result is null only if that buffer cannot be allocated.
        return Scratch(n);
    }
    u16 state;
    u32 flags;
    RequestState(m, blend, state, flags);
    // Each request takes n + 2 places, the last two being kept for JoinStrip's repeated vertices.
    if (Cursor && Room >= n + 2 && m == Mat && state == State && flags == Flags) {
        Link = Cursor;
    } else {
        long index = 0;
        GCListVertex2D* list = Lists.AddRef(index);
        Primitive2DList_Z record{m, s32(index), state, flags};
        if (!list || Batches.Add(record) < 0) {
            // Out of memory: nothing of this request is drawn.
            Cursor = nullptr;
            Room = -1;
            Link = nullptr;
            return Scratch(n);
        }
        CurList = list->Bytes;
        CurList[0] = DrawCommand;
        StoreBE16(CurList + 1, 0);
        Cursor = CurList + HeaderBytes;
        Mat = m;
        State = state;
        Flags = flags;
        ListIndex = s32(index);
        Room = VertexSlots;
        Link = nullptr;
    }
    u8* at = Cursor;
    Cursor += (n + 2) * VertexBytes;
    Room -= n + 2;
    // Only the n real vertices are counted here: two joined requests of 4 count 8, and JoinStrip
    // adds the 2 between them, giving 10.
    StoreBE16(CurList + 1, u16(LoadBE16(CurList + 1) + n));
    return at;
}

void Draw2D_Z::JoinStrip(u8* at) {
    // Only the latest request can be joined, only if it continued a list, and only once.
    if (!Link || at != Link) return;
    // Repeats the previous strip's last vertex and this strip's first, so the triangles between
    // the strips have no area. Both strips' vertices must be written before this call.
    std::memcpy(at - 2 * VertexBytes, at - 3 * VertexBytes, VertexBytes);
    std::memcpy(at - VertexBytes, at, VertexBytes);
    StoreBE16(CurList + 1, u16(LoadBE16(CurList + 1) + 2));
    Link = nullptr;
}

u8* Draw2D_Z::GetList(s32 index) {
    if (index < 0 || index >= Lists.GetSize()) return nullptr;
    return Lists[index].Bytes;
}

void Draw2D_Z::Begin() {
    Link = nullptr;
    // Even a request for 0 vertices needs 2 places, so the first one after Begin opens a new list.
    Room = 0;
    Mat = nullptr;
    ListIndex = -1;
    Batches.Empty();
    Lists.ForEachSlot([](GCListVertex2D& l) { StoreBE16(l.Bytes + 1, 0); });
}

void Draw2D_Z::End() {
    Cursor = nullptr;
    Room = -1;
    Link = nullptr;
    if (Batches.GetSize()) {
        GXSetCurrentMtx(GX_IDENTITY);
        GXSetProjection(Rdr.Ortho, GX_ORTHOGRAPHIC);
        GXClearVtxDesc();
        GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
        GXSetVtxDesc(GX_VA_CLR0, GX_DIRECT);
        GXSetVtxDesc(GX_VA_TEX0, GX_DIRECT);
        Rdr.NoOmnis();
        Rdr.DisableFog();
        Rdr.SetRenderContext(RC_2D);
        for (s32 i = 0; i < Batches.GetSize(); ++i) {
            const Primitive2DList_Z& b = Batches[i];
            Rdr.SetActiveMaterial(b.Mat);
            Rdr.DrawState(b.State);
            Rdr.SetRenderBlendOp(b.Flags);
            u8* list = GetList(b.ListIndex);
            const u32 count = list ? LoadBE16(list + 1) : 0;
            if (!count) break;
            const u32 used = count * VertexBytes + HeaderBytes;
            // GXCallDisplayList takes sizes in multiples of 32 bytes, so 70 bytes become 96; the
            // zeros added are no-operation commands to the graphics processor.
            const u32 size = (used + 31) & ~31u;
            StoreBE32(list + SizeWordAt, size);
            std::memset(list + used, 0, size - used);
            // The graphics processor reads main memory and not the CPU cache, so the flush must
            // follow the last write to the list.
            DCFlushRange(list, size);
            GXCallDisplayList(list, size);
        }
        // Waits for the graphics processor to finish, because the lists it reads are emptied just
        // below.
        GXDrawDone();
        // Puts the perspective projection back for the 3D drawing that follows.
        GXSetProjection(Rdr.Projection, GX_PERSPECTIVE);
    }
    Batches.Empty();
    Lists.Empty();
    CurList = nullptr;
}

void Draw2D_Z::Init() {
    if (Lists.GetSize()) ExceptionFonc_Z("Vtx2DBufferDA.GetSize()==0", kFile, __LINE__, "");
}

void Draw2D_Z::Shut() {
    Lists.Empty();
    // Nothing is drawn after shut-down: the records would name emptied lists.
    Batches.Empty();
    Cursor = CurList = Link = nullptr;
    Room = -1;
}

void Draw2D_Z::Minimize() {
    Lists.Empty();
    Batches.Minimize();
    // No request continues a list that went back to the bank.
    Cursor = CurList = Link = nullptr;
    Room = -1;
}
