// SurfaceGC_Z: the console patch surface. Each visible patch is tessellated into an entry of the
// drawing tessellation cache (gData.SurfaceCache) when it enters it, and drawn from the stored
// vertices with one of the cache's two shared strip lists (3 x 3 quads, 8 x 8 for water). Patches
// are culled one by one (hidden zones, frustum sphere and box, back-facing cone) before any
// tessellation. Water patches (material kind 7) take their heights from the material's water height
// map every frame. Opaque patches draw at once, cut-out and blended ones go to the deferred list.
// Main thread only.
#pragma once

#include "Engine/Scene/Surface_Z.h"

class SurfaceCacheGCEntry_Z;

class SurfaceGC_Z : public Surface_Z {
public:
    static BaseObject_Z* NewObject() { return new SurfaceGC_Z; }
    // Gives every cached entry back to the cache.
    ~SurfaceGC_Z() override;

    // The surface, then one entry id per patch, all SURFACE_CACHE_FREE.
    void Load(ReadCursor_Z& cursor) override;
    void Draw(DrawInfo_Z& di, ObjectDatas_Z* od) override;
    // Tessellates a patch into e (level e->Level): positions by forward differencing, normal,
    // colour and both texture coordinates bilinear over the patch's four corners.
    void FillCache(SurfaceCacheGCEntry_Z* e, const Patch& p);
    // The (n + 1)^2 positions of the bicubic patch at steps 1 / n, row-major (vertex (j, i) at
    // j (n + 1) + i), by forward differencing. 1 <= n <= MaxLevel.
    static void ForwardDifferences(const QuadCtrlPoint_Z& cp, s32 n, Vec3f* out);
    // Levels a cache entry may have (8-bit indices: at most 256 vertices).
    static constexpr s32 MaxLevel = 14;

    // Sizes the entry ids to the patch count (new ids free); for surfaces built in memory.
    void SyncEntryIds();
    // The cache's notice that the entry of patch went away.
    void ReleaseEntryId(u16 patch) {
        if (patch < EntryIds.GetSize()) EntryIds[patch] = 0xFFFF;
    }

    // Per patch: its entry id in the cache, 0xFFFF for none.
    DynArray_Z<u16, 16, 0, 0, 4> EntryIds;
    // Patches tessellated by FillCache since the surface was made (statistics and tests).
    u32 FillCount = 0;
    // Patches drawn or pushed by Draw since the surface was made (statistics and tests).
    u32 DrawnPatches = 0;
};
