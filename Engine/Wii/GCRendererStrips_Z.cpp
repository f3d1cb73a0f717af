// GCRenderer_Z: view-space 3D strips. Each strip is cut into lists of at most 128 vertices of
// the strip bank (Draw3D_Z) and recorded as deferred draws at the mean depth of each list, so that
// translucent strips sort with the other translucent draws of the frame.
#include <cmath>

#include "Engine/Core/Assert_Z.h"
#include "Engine/Core/ReadCursor_Z.h"
#include "Engine/Scene/Material_Z.h"
#include "Engine/Wii/GCRenderer_Z.h"
#include "Platform/GX/DC.h"

namespace {

// Triangles of one list: two more vertices make its strip.
constexpr u32 kChunkTriangles = Draw3D_Z::VtxBufferNb - 2;

u8 ColourByte(f32 c) {
    const f32 v = 255.0f * c;
    if (!(v > 0.0f)) return 0;
    return v >= 255.0f ? 255 : u8(v);
}

}  // namespace

void GCRenderer_Z::StripChunks(Vertex3D* v, u32 triangles, bool afterScene) {
    if (!v || triangles == 0) return;
    Mat4x4 identity;
    identity.SetIdentity();
    u32 first = 0;
    while (first < triangles) {
        const u32 chunk = triangles - first < kChunkTriangles ? triangles - first : kChunkTriangles;
        const u32 count = chunk + 2;
        if (count > u32(Draw3D_Z::VtxBufferNb))
            ExceptionFonc_Z("VtxCount<=DRAW3D_VTXBUFFER_NB", "Draw3D_Z", __LINE__, "Draw3D_Z define DRAW3D_VTXBUFFER_NB");
        Draw3D_Z::GCDisplayListVertex3D* list = Vtx3D.NewList();
        if (!list) return;  // out of memory: the rest of the strip is not drawn
        u8* p = list->Bytes();
        p[0] = Draw3D_Z::DrawCommand;
        StoreBE16(p + 1, u16(count));
        u8* at = p + Draw3D_Z::HeaderBytes;
        bool translucent = false;
        f32 depthSum = 0.0f;
        for (u32 k = 0; k < count; ++k, at += Draw3D_Z::VertexBytes) {
            const Vertex3D& s = v[first + k];
            StoreBEF32(at, s.x);
            StoreBEF32(at + 4, s.y);
            StoreBEF32(at + 8, -s.z);
            at[12] = ColourByte(s.r);
            at[13] = ColourByte(s.g);
            at[14] = ColourByte(s.b);
            at[15] = ColourByte(s.a);
            if (at[15] < 255) translucent = true;
            StoreBEF32(at + 16, s.u);
            StoreBEF32(at + 20, s.v);
            depthSum += s.z;
        }
        const u32 used = count * Draw3D_Z::VertexBytes + Draw3D_Z::HeaderBytes;
        const u32 size = (used + 31) & ~31u;
        for (u32 k = used; k < size; ++k) p[k] = 0;
        list->CurSize = size;
        DCFlushRange(p, size);
        const f32 depth = depthSum / f32(count);

        SetLocal2Cam(identity, GX_IDENTITY);
        NoOmnis();
        const u32 flags = CurMaterial ? CurMaterial->RdrFlags : 0;
        const bool kind11 = (flags & MAT_KIND_MASK) == 11;
        if ((flags & MAT_BLENDED) || translucent) {
            PushDo((flags & 0x100000) ? 11 : 12);
            PushDs(kind11 ? 0x11 : 0x1D);
            SetRenderBlendOp(flags | MAT_BLENDED);
        } else {
            PushDo(afterScene ? 19 : 10);
            PushDs(kind11 ? 0x03 : 0x0F);
        }
        PushOrder(depth);
        PushADraw(&Draw3D_Z::gDraw3DStreamList, list, RC_2D);
        // The next list starts at this one's last two vertices: the strip goes on without a gap
        // and with the same winding (an even number of vertices advanced).
        first += chunk;
    }
}

void GCRenderer_Z::DrawFace(Vertex3D& a, Vertex3D& b, Vertex3D& c) {
    Vertex3D face[3] = {a, b, c};
    StripChunks(face, 1, true);
}
