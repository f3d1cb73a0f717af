// MeshDataGC_Z: the stencil shadow volume of a mesh instance, built per frame into frame blocks.
#include "Engine/Wii/MeshDataGC_Z.h"

#include "Engine/Core/Assert_Z.h"
#include "Engine/Core/ReadCursor_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Engine/Wii/GCRenderer_Z.h"
#include "Platform/GX/DC.h"
#include "Platform/GX/GX.h"

namespace {
// Shadow display lists keep their buffer while they waste less than this.
constexpr u32 kListSlack = 0x1400;

u32 RoundUp32(u32 n) { return (n + 31u) & ~31u; }

// One vertex of a volume: three big-endian f32, as the processor reads them.
void Put(u8*& out, const Vec3f& p) {
    StoreBEF32(out, p.x);
    StoreBEF32(out + 4, p.y);
    StoreBEF32(out + 8, p.z);
    out += 12;
}
Vec3f Xyz(const Vec4f& p) { return Vec3f(p.x, p.y, p.z); }
}  // namespace

void MeshDataGC_Z::AfterEndLoad() {
    MeshData_Z::AfterEndLoad();
    Volume.FreeVectors();
}

bool MeshDataGC_Z::BuildList(DisplayList_Z& list, StencilStreamList_Z& streams, u8 primitive, s32 n) {
    const u32 need = ListBytes(n);
    if (!list.GetData() || need > list.GetSize() || list.GetSize() >= need + kListSlack)
        if (!list.Reserve(need)) return false;
    if (!list.BeginRecordInPlace()) return false;
    // The list's vertices are sized by the description in force while it is written.
    streams.SetVtxDesc();
    GXBegin(GXPrimitive(primitive), GX_VTXFMT7, u16(n));
    for (s32 i = 0; i < n; ++i) GXPosition1x16(u16(i));
    GXEnd();
    list.EndRecord();  // (an overflow is reported there and leaves the list empty)
    return list.GetCurSize() != 0;
}

s32 MeshDataGC_Z::DrawVolume(DrawInfo_Z&, const Vec3f& offset, s32 handle, s32 quadBlock, s32 q, s32 capBlock,
                             s32 c) {
    GCRenderer_Z* r = dynamic_cast<GCRenderer_Z*>(gData.MainRdr);
    if (!r) return handle;
    u8* quadBuf = static_cast<u8*>(r->GetBlockPtr(quadBlock));
    u8* capBuf = static_cast<u8*>(r->GetBlockPtr(capBlock));
    if (!quadBuf || !capBuf) return handle;
    // The index lists are 16-bit.
    if (q > 0xFFFF) q = 0xFFFF;
    if (c > 0xFFFF) c = 0xFFFF;
    s32 nq = 0, nc = 0;
    u8* capOut = capBuf;
    DynArray_Z<FaceVolume_Z, 64, 0, 0, 4>& faces = Volume.GetFaces();
    bool dropped = false;
    for (int i = 0; i < faces.GetSize(); ++i) {
        FaceVolume_Z& f = faces[i];
        const Vec3f p0 = Xyz(Volume.GetFacePoint(f, 0)), p1 = Xyz(Volume.GetFacePoint(f, 1)),
                    p2 = Xyz(Volume.GetFacePoint(f, 2));
        const Vec3f n = (p1 - p0) ^ (p2 - p0);
        f.Facing = offset * n;
        if (!(f.Facing > 0.0f) || dropped) continue;
        if (nc + 6 > c) {
            // (The facing values of the remaining faces are still written.)
            dropped = true;
            continue;
        }
        Put(capOut, p0), Put(capOut, p1), Put(capOut, p2);
        Put(capOut, p0 - offset), Put(capOut, p2 - offset), Put(capOut, p1 - offset);
        nc += 6;
    }
    if (dropped) return handle;
    u8* quadOut = quadBuf;
    const DynArray_Z<EdgeVolume_Z, 64, 0, 0, 4>& edges = Volume.GetEdges();
    for (int i = 0; i < edges.GetSize() && nq < q; ++i) {
        const EdgeVolume_Z& e = edges[i];
        const f32 f0 = Volume.GetEdgeFace(e, 0).Facing, f1 = Volume.GetEdgeFace(e, 1).Facing;
        if (!(f0 * f1 < 0.0f)) continue;
        if (nq + 4 > q) {
            nq = q;  // a quad that does not fit fills the capacity: dropped below
            break;
        }
        const Vec3f va = Xyz(Volume.GetEdgePoint(e, 0)), vb = Xyz(Volume.GetEdgePoint(e, 1));
        if (f1 < 0.0f) Put(quadOut, vb), Put(quadOut, va), Put(quadOut, va - offset), Put(quadOut, vb - offset);
        else Put(quadOut, va), Put(quadOut, vb), Put(quadOut, vb - offset), Put(quadOut, va - offset);
        nq += 4;
    }
    if (nq == q) return handle;
    if (nq > 0) {
        DCStoreRange(quadBuf, RoundUp32(12u * u32(nq)));
        StencilStreamList.Stream[0] = quadBuf;
        StencilStreamList.Count[0] = u32(nq);
        if (!BuildList(QuadList, StencilStreamList, GX_QUADS, nq)) return handle;
    }
    if (nc > 0) {
        DCStoreRange(capBuf, RoundUp32(12u * u32(nc)));
        CapStreamList.Stream[0] = capBuf;
        CapStreamList.Count[0] = u32(nc);
        if (!BuildList(CapList, CapStreamList, GX_TRIANGLES, nc)) return handle;
    }
    // Front faces add to destination alpha, back faces take away: what stays is inside the volume.
    r->SetRenderBlendOp(0x1000);
    r->PushDs(0x939);
    if (nq > 0) handle = r->PushLinkedDraw(handle, &StencilStreamList, &QuadList);
    if (nc > 0) handle = r->PushLinkedDraw(handle, &CapStreamList, &CapList);
    r->SetRenderBlendOp(0x2000);
    r->PushDs(0x8B9);
    if (nq > 0) handle = r->PushLinkedDraw(handle, &StencilStreamList, &QuadList);
    if (nc > 0) handle = r->PushLinkedDraw(handle, &CapStreamList, &CapList);
    return handle;
}
