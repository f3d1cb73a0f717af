// Surface_Z: construction and release, the material links, the control points of a patch, the
// surface's corners and the flow of an animated texture.
#include "Engine/Scene/Surface_Z.h"

#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Scene/MaterialAnim_Z.h"
#include "Engine/Core/Globals_Z.h"
#include "Engine/World/ColSurfaceCache_Z.h"
#include "Engine/World/SeadIndex_Z.h"

// Sets up and releases a surface's arrays, ties its patches to their materials and derives points
// and directions from them. A patch names edges, an edge names entries of Positions, and a
// reversal bit per edge tells which end comes first. These indices are used here without a test,
// so they must already be in range. Materials are tied in two steps, EndLoad and then
// AfterEndLoad.
Surface_Z::Surface_Z() {
    Type = OBJ_SURFACE;
    ObjFlags |= SURFACE_FLAG;
}

Surface_Z::~Surface_Z() { Clean(); }

// Must run while Patches is still filled, because the slots to give back are stored in the
// patches; Load and Clean call it before FreeArrays.
void Surface_Z::FreeCacheSlots() {
    ColSurfaceCache_Z* cache = gGlobals.ColSurfaceCache;
    for (int i = 0; i < Patches.GetSize(); ++i) {
        Patch& p = Patches[i];
        if (p.ColCacheSlot == PATCH_NOT_CACHED) continue;
        if (cache) cache->FreeEntry(p.ColCacheSlot);
        p.ColCacheSlot = PATCH_NOT_CACHED;
    }
}

void Surface_Z::FreeArrays() {
    delete SeadIndex;
    SeadIndex = nullptr;
    Edges.Flush();
    EdgeCols.Flush();
    ClingEdges.Flush();
    Patches.Flush();
    EdgeTree.Flush();
    Normals.Flush();
    Colors.Flush();
    UVs.Flush();
    ZoneLists.Flush();
    NeighbourOffsets.Flush();
    NeighbourTable.Flush();
    // The points block goes too: a rejected surface holds nothing.
    Positions.Flush();
    Vertices.Flush();
    Morpher.Free();
}

void Surface_Z::Clean() {
    Points_Z::Clean();
    FreeCacheSlots();
    FreeArrays();
    ObjFlags &= ~SURFACE_FLAG_CLEANED;
}

void Surface_Z::EndLoad() {
    Points_Z::EndLoad();
    for (int i = 0; i < Patches.GetSize(); ++i) {
        if (gGlobals.ClassMgr) gGlobals.ClassMgr->UpdateLink(Patches[i].MaterialAnim);
        else Patches[i].MaterialAnim = MaterialAnim_ZHdl();
    }
}

// Relies on EndLoad having updated the links, since Material is a raw pointer read through them.
void Surface_Z::AfterEndLoad() {
    Points_Z::AfterEndLoad();
    for (int i = 0; i < Patches.GetSize(); ++i) {
        Patch& p = Patches[i];
        MaterialAnim_Z* anim = p.MaterialAnim;
        p.Material = anim ? static_cast<Material_Z*>(anim->Material.GetPtr()) : nullptr;
    }
}

bool Surface_Z::MarkHandles() {
    if (!Points_Z::MarkHandles()) return false;
    for (int i = 0; i < Patches.GetSize(); ++i)
        if (BaseObject_Z* anim = Patches[i].MaterialAnim.GetPtr()) anim->MarkHandles();
    return true;
}

// Corner k is the start of edge k, walking round the patch. For k = 1 the bit is 0x2 << 1 = 0x4;
// when set, the start is EndIds[1].
Vec3f Surface_Z::Corner(const Patch& p, int k) const {
    const Edge& e = Edges[p.EdgeIds[k]];
    const int r = (p.PatchFlags & (PATCH_EDGE0_REVERSED << k)) ? 1 : 0;
    return Positions[e.EndIds[r]];
}

void Surface_Z::GetQuadPatchCtrlPoint(const Patch& p, QuadCtrlPoint_Z& out) const {
    Vec4f* cp = out.Pt;
    auto V = [&](u16 i) {
        const Vec3f& v = Positions[i];
        return Vec4f(v.x, v.y, v.z, 1.0f);
    };
    // Per edge: the grid positions of its start and its two inner points, walking round the patch.
    static constexpr int Slots[4][3] = {{0, 1, 2}, {3, 7, 11}, {15, 14, 13}, {12, 8, 4}};
    // Each edge writes its start but not its end, which is the next edge's start, so four edges
    // fill the 12 border points once each.
    for (int k = 0; k < 4; ++k) {
        const Edge& e = Edges[p.EdgeIds[k]];
        const int r = (p.PatchFlags & (PATCH_EDGE0_REVERSED << k)) ? 1 : 0;
        cp[Slots[k][0]] = V(e.EndIds[r]);
        cp[Slots[k][1]] = V(e.CtrlIds[r]);
        cp[Slots[k][2]] = V(e.CtrlIds[1 - r]);
    }
    // Zero twist: each inner point completes the parallelogram of its corner.
    cp[5] = cp[1] + cp[4] - cp[0];
    // w stays 1, as 1 + 1 - 1. With cp[3] = (3, 0, 0), cp[2] = (2, 0, 0) and cp[7] = (3, 1, 0),
    // this gives (2, 1, 0).
    cp[6] = cp[2] + cp[7] - cp[3];
    cp[9] = cp[13] + cp[8] - cp[12];
    cp[10] = cp[11] + cp[14] - cp[15];
}

// Counts the patch edge ends at each vertex. With two quads side by side, the four outer corners
// count 2 and the two vertices of the shared edge count 4, so the outer four are written.
s32 Surface_Z::GetCorner(Vec3f* out, s32 capacity) const {
    const s32 n = Positions.GetSize();
    if (n == 0 || capacity <= 0) return 0;
    DynArray_Z<s32, 32, 1, 1, 4> counters;
    if (!counters.SetSize(n, false)) return 0;
    for (s32 i = 0; i < n; ++i) counters[i] = 0;
    for (int i = 0; i < Patches.GetSize(); ++i) {
        const Patch& p = Patches[i];
        const int edges = (p.PatchFlags & PATCH_TRIANGLE) ? 3 : 4;
        for (int k = 0; k < edges; ++k) {
            const Edge& e = Edges[p.EdgeIds[k]];
            ++counters[e.EndIds[0]];
            ++counters[e.EndIds[1]];
        }
    }
    s32 written = 0;
    for (s32 i = 0; i < n && written < capacity; ++i)
        if (counters[i] == 2) out[written++] = Positions[i];
    return written;
}

bool Surface_Z::GetMapAnimVector(u32 patch, const Vec2f&, Vec3f& out) const {
    if (patch >= u32(Patches.GetSize())) return false;
    const Patch& p = Patches[int(patch)];
    const MaterialAnim_Z* anim = p.MaterialAnim;
    if (!anim || !anim->TranslationTrack.HasKeys()) return false;
    Vec2f d;
    anim->TranslationTrack.GetDerivate(anim->Time, d);
    const Vec2f D(-d.x, -d.y);  // the texture moves against its offset
    const Vec3f p0 = Corner(p, 0), p1 = Corner(p, 1), p2 = Corner(p, 2);
    const Vec2f t0 = UVs[p.UVIds[0]];
    const Vec2f t1 = UVs[p.UVIds[1]] - t0, t2 = UVs[p.UVIds[2]] - t0;
    const f32 det = t1.x * t2.y - t2.x * t1.y;
    // Texture corners on one line give no direction on the patch: no drift.
    if (!(det > 1e-12f || det < -1e-12f)) return false;
    // Solves t1 * a + t2 * b = D by Cramer's rule, then applies a and b to the patch's sides. With
    // t1 = (1, 0), t2 = (1, 1) and D = (0, 0.5), det is 1, a = -0.5 and b = 0.5: half the way from
    // p1 to p2.
    const f32 a = (D.x * t2.y - D.y * t2.x) / det;
    const f32 b = (t1.x * D.y - t1.y * D.x) / det;
    out = (p1 - p0) * a + (p2 - p0) * b;
    return true;
}
