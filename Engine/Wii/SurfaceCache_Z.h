// SurfaceCache_Z: the drawing tessellation cache of patch surfaces, one for the program
// (gData.SurfaceCache, made at start-up by the platform layer, aged once a frame, deleted at
// shut-down).
//
// Entries come in blocks of 128; an entry id is the block's id base + the slot. A surface asks for
// the entry of a patch every frame it draws it (GetEntry), which sets the slot's age to 0; the
// frame update ages the used slots and frees those not asked for through two updates at the third,
// setting the owning surface's id of that patch back to SURFACE_CACHE_FREE. Trailing blocks left
// wholly free are deleted; when the last block empties, the cache is empty again (id base 0).
//
// The cache also owns the two triangle-strip display lists shared by every entry of a level:
// SurfaceCacheGCEntry_Z::DisplayList[0] for 3 x 3 quads, [1] for 8 x 8 quads.
// Main thread only.
#pragma once

#include "Engine/Includes/DynArray_Z.h"
#include "Engine/Includes/Types_Z.h"
#include "Engine/Includes/Vec3f.h"
#include "Engine/Render/DisplayList_Z.h"
#include "Engine/Wii/StreamList_Z.h"

class SurfaceGC_Z;

constexpr u16 SURFACE_CACHE_FREE = 0xFFFF;
constexpr s32 SURFACE_CACHE_BLOCK_ENTRIES = 128;

// One tessellated patch vertex, 32 bytes in the graphics processor's byte order (big-endian), read
// through vertex format 0 by 8-bit indices: position x, y, z (f32) at 0, rest height (f32, the y
// before any water displacement) at 12, colour RGBA at 16, normal (s8, 6 fraction bits) at 20 and
// a pad byte, first texture coordinates (s16, 10 fraction bits) at 24, second ones at 28.
struct SurfacePatchVertex_Z {
    u8 Bytes[32];

    void SetPosition(f32 x, f32 y, f32 z);
    void SetY(f32 y);
    void SetRest(f32 y);
    Vec3f GetPosition() const;
    f32 GetRest() const;
    const u8* GetColor() const { return Bytes + 16; }
    const s8* GetNormal() const { return reinterpret_cast<const s8*>(Bytes + 20); }
    s16 GetUV(s32 set, s32 k) const;
};
static_assert(sizeof(SurfacePatchVertex_Z) == 32, "patch vertex");

// Slot record of a block.
struct CacheStateFrame_Z {
    u16 Patch = SURFACE_CACHE_FREE;  // patch index of the owner, SURFACE_CACHE_FREE when free
    u8 Age = 0;                      // frame updates since the last use
    u8 Flag = 1;
    SurfaceGC_Z* Owner = nullptr;
};

// A cache entry: the tessellated vertices of one patch, and the stream list its draw uses.
class SurfaceCacheGCEntry_Z : public StreamList_Z {
public:
    ~SurfaceCacheGCEntry_Z() override = default;
    // PPCSync, vertex cache invalidated, the five arrays over the vertices (stride 32), each given
    // its element count.
    void SetStream() override;
    // Position, normal, colour 0, texture 0 and 1 as 8-bit indices.
    void SetVtxDesc() override;
    // Sets the owner's entry id of the record's patch to SURFACE_CACHE_FREE.
    void FreeEntry(const CacheStateFrame_Z& state);

    u32 GetLod() const { return Level; }
    SurfacePatchVertex_Z* GetVerticesPtr() { return Vertices.GetArrayPtr(); }
    s32 GetNbVertices() const { return Vertices.GetSize(); }

    // The strip list of an n x n grid of quads over (n + 1)^2 row-major vertices: per row r the
    // pairs (r + 1, c), (r, c) for c = 0..n, rows joined by the degenerate pair (r, n), (r + 2, 0);
    // five equal 8-bit indices per vertex. Buffer (10 (n (n + 2) - 1) + 66) & ~31 bytes.
    static bool BuildDisplayList(DisplayList_Z& list, s32 n);
    // [0] level 3, [1] level 8.
    static DisplayList_Z DisplayList[2];
    static DisplayList_Z& ListOfLevel(u32 level) { return DisplayList[level == 3 ? 0 : 1]; }

    u32 Level = 0;
    DynArray_Z<SurfacePatchVertex_Z, 16, 0, 0, 32> Vertices;
};

struct SurfaceCacheBlock_Z {
    SurfaceCacheBlock_Z* Next = nullptr;
    u16 IdBase = 0;
    CacheStateFrame_Z Slots[SURFACE_CACHE_BLOCK_ENTRIES];
    u16 FreeList[SURFACE_CACHE_BLOCK_ENTRIES];  // stack of free slots
    u32 FreeCount = 0;
    u32 EntriesPerSlot = 1;
    u32 PeakUsed = 0;     // the most slots in use at once
    u32 HighestSlot = 0;  // the highest slot ever handed out
    SurfaceCacheGCEntry_Z* Entries = nullptr;
    u32 EntryCount = SURFACE_CACHE_BLOCK_ENTRIES;
};

class SurfaceCache_Z {
public:
    SurfaceCache_Z() = default;
    // Frees the shared lists' buffers and every block.
    virtual ~SurfaceCache_Z();
    SurfaceCache_Z(const SurfaceCache_Z&) = delete;
    SurfaceCache_Z& operator=(const SurfaceCache_Z&) = delete;

    // Builds the two shared lists again (levels 3 and 8).
    void Reset();
    // id valid (a used slot of an existing block): that entry, age 0, answers 0. Otherwise a new
    // entry sized for (level + 1)^2 vertices, id set to it, answers 1. Answers -1 (entry null, id
    // SURFACE_CACHE_FREE) when no entry can be made (heap refused, ids exhausted).
    s32 GetEntry(SurfaceGC_Z* owner, u16& id, u16 patch, s32 level, SurfaceCacheGCEntry_Z** entry);
    // Frees an entry at its owner's request (its vertex storage kept); the owner's id of the
    // slot's patch becomes SURFACE_CACHE_FREE. Unknown or free ids change nothing.
    void FreeEntry(u16 id);
    // The frame update: ageing, freeing at the third update without use, trailing free blocks
    // deleted.
    void AgeEntries();

    u16 GetIdBase() const { return IdBase; }
    s32 GetBlockCount() const;
    const SurfaceCacheBlock_Z* GetFirstBlock() const { return First; }
    // The peak of used entries summed over the blocks, as the renderer's statistics last raised
    // it (back to 0 when the cache empties).
    u32 GetPeak() const { return Peak; }
    void RaisePeak(u32 sum) {
        if (sum > Peak) Peak = sum;
    }

private:
    SurfaceCacheBlock_Z* NewBlock();
    static void DeleteBlock(SurfaceCacheBlock_Z* block);
    SurfaceCacheBlock_Z* FindBlock(u16 id) const;
    static void ClearSlot(SurfaceCacheBlock_Z* b, u32 slot);

    SurfaceCacheBlock_Z* First = nullptr;
    u16 IdBase = 0;
    u32 Peak = 0;
};
