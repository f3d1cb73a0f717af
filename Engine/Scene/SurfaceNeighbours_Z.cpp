// Surface_Z: the patch neighbour table. Two patches are neighbours when they share an edge
// record (every patch walks the edge curves it is bounded by, shared ones once per side). The
// shadow of an actor standing on one patch falls on its neighbours too, so the actor's receivers
// are the hit patch followed by its neighbours.
#include "Engine/Scene/Surface_Z.h"

namespace {
int BoundingEdges(const Surface_Z::Patch& p) { return (p.PatchFlags & PATCH_TRIANGLE) ? 3 : 4; }
}  // namespace

void Surface_Z::BuildNeighbours() {
    NeighbourOffsets.Flush();
    NeighbourTable.Flush();
    const s32 np = Patches.GetSize(), ne = Edges.GetSize();
    if (np == 0) return;
    // Patches per edge, by counting sort: first[e] .. first[e + 1] in `byEdge`.
    DynArray_Z<u32, 32, 0, 0, 4> first;
    DynArray_Z<u16, 32, 0, 0, 4> byEdge;
    if (!first.SetSize(ne + 1, false)) return;
    for (s32 e = 0; e <= ne; ++e) first[e] = 0;
    u32 uses = 0;
    for (s32 i = 0; i < np; ++i)
        for (int k = 0; k < BoundingEdges(Patches[i]); ++k)
            if (Patches[i].EdgeIds[k] < ne) {
                ++first[Patches[i].EdgeIds[k] + 1];
                ++uses;
            }
    for (s32 e = 0; e < ne; ++e) first[e + 1] += first[e];
    if (uses > 0 && !byEdge.SetSize(s32(uses), false)) return;
    DynArray_Z<u32, 32, 0, 0, 4> fill;
    if (!fill.SetSize(ne + 1, false)) return;
    for (s32 e = 0; e <= ne; ++e) fill[e] = first[e];
    for (s32 i = 0; i < np; ++i)
        for (int k = 0; k < BoundingEdges(Patches[i]); ++k)
            if (Patches[i].EdgeIds[k] < ne) byEdge[s32(fill[Patches[i].EdgeIds[k]]++)] = u16(i);
    if (!NeighbourOffsets.SetSize(np, false)) return;
    for (s32 i = 0; i < np; ++i) {
        const u32 at = u32(NeighbourTable.GetSize());
        NeighbourOffsets[i] = at;
        NeighbourTable.Add(0);
        u16 count = 0;
        for (int k = 0; k < BoundingEdges(Patches[i]); ++k) {
            const u16 e = Patches[i].EdgeIds[k];
            if (e >= ne) continue;
            for (u32 j = first[e]; j < first[e + 1]; ++j) {
                const u16 other = byEdge[s32(j)];
                if (other == u16(i)) continue;
                bool listed = false;
                for (u16 q = 0; q < count && !listed; ++q) listed = NeighbourTable[s32(at + 1 + q)] == other;
                if (listed) continue;
                NeighbourTable.Add(other);
                ++count;
            }
        }
        NeighbourTable[s32(at)] = count;
    }
}

s32 Surface_Z::GetNeighbours(s32 i, const u16** list) const {
    *list = nullptr;
    if (i < 0 || i >= NeighbourOffsets.GetSize()) return 0;
    const u32 at = NeighbourOffsets[i], size = u32(NeighbourTable.GetSize());
    if (at >= size) return 0;
    const u32 count = NeighbourTable[s32(at)];
    if (count == 0 || count > size - at - 1) return 0;
    *list = &NeighbourTable[s32(at + 1)];
    return s32(count);
}
