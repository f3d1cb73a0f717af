// ColSurfaceCache_Z: the collision tessellation cache of patch surfaces, one instance for the whole
// program (gGlobals.ColSurfaceCache, created at start-up, deleted at shut-down). Each of its 50
// entries holds the tessellation of one patch of one surface at level L = 3, kept in
// least-recently-used order, so that a patch under a character is tessellated once and then
// reused frame after frame.
//
// Entry layout (Vec4f; n = L + 1; grid(r, c) = r n + c; a cell's corners P00 = grid(r, c),
// P01 = grid(r, c + 1), P10 = grid(r + 1, c), P11 = grid(r + 1, c + 1)):
//  - grid, n^2: the patch at (u, v) = (c / L, r / L), w = 1;
//  - cells, 3 L^2, row-major: the sphere (the corners' mean, w the largest corner distance), the
//    unit normal of (P00, P10, P11) and that of (P00, P11, P01), the cross product's length in w;
//  - edges, L + L (1 + 3 L): unit directions, length in w: the L edges of row 0, then per row its
//    left edge followed, per cell, by P11 - P01, P11 - P10 and the diagonal P10 - P01.
// A normal or direction of length at most 1e-6 is the zero vector. The moving-sphere patch test
// uses the grid's w components as scratch marks while it runs.
//
// List elements: 0 is the head, 51 the tail, element s + 1 belongs to slot s; the head's Next is
// the most recently used entry, the tail's Prev the least. An entry belongs to at most one patch,
// and the patch's ColCacheSlot names it exactly while the entry's Owner and PatchId name the patch.
// All storage is allocated once, by the constructor; no query allocates. Global and unlocked:
// main thread only.
#pragma once

#include "Engine/Core/Alloc_Z.h"
#include "Engine/Includes/Types_Z.h"
#include "Engine/Includes/Vec4f.h"

class Surface_Z;

class BaseColSurfaceCache_Z : public Alloc_Z {
public:
    u32 GetLodCollision() const { return LodCollision; }

protected:
    u32 LodCollision = 3;
};

// The state of one list element: which patch of which surface holds the entry.
struct CacheStateLRU_Z {
    Surface_Z* Owner;
    u16 PatchId;  // 0xFFFF: the entry is free
};

class ColSurfaceCache_Z : public BaseColSurfaceCache_Z {
public:
    static constexpr int Capacity = 50;
    static constexpr int TessellationLevel = 3;
    static constexpr u16 Head = 0;
    static constexpr u16 Tail = Capacity + 1;
    static constexpr u16 FreePatch = 0xFFFF;

    // The layout's parts for a level L.
    static constexpr u32 GridSize(u32 l) { return (l + 1) * (l + 1); }
    static constexpr u32 CellsSize(u32 l) { return 3 * l * l; }
    static constexpr u32 EdgesSize(u32 l) { return l + l * (1 + 3 * l); }
    static constexpr u32 EntrySizeFor(u32 l) { return GridSize(l) + CellsSize(l) + EdgesSize(l); }

    struct List_Ele {
        CacheStateLRU_Z State;
        u16 Prev;
        u16 Next;
    };

    ColSurfaceCache_Z();
    ~ColSurfaceCache_Z();
    ColSurfaceCache_Z(const ColSurfaceCache_Z&) = delete;
    ColSurfaceCache_Z& operator=(const ColSurfaceCache_Z&) = delete;

    // False when the heap refused the entries (the surfaces then tessellate nothing).
    bool IsReady() const { return CacheBlocks != nullptr; }
    // All entries free, the list in index order again (the patches holding entries are released).
    void Reset();

    // The slot of the least recently used entry, handed to that patch: a patch that held it loses
    // it (its ColCacheSlot becomes 0xFFFF). The entry keeps its place in the list.
    u16 GetFreeEntry(Surface_Z* surface, u16 patch);
    // Moves the entry of a slot to the front of the list (the most recently used).
    void MoveToFront(u16 slot);
    // The entry no longer belongs to any patch (its place in the list is kept).
    void FreeEntry(u16 slot);
    Vec4f* GetEntry(u16 slot) { return CacheBlocks + size_t(slot) * EntrySize; }
    u32 GetEntrySize() const { return EntrySize; }
    const List_Ele& GetElement(u16 e) const { return LruList[e]; }
    // How many tessellations were written since start-up (a cached query writes none).
    u32 GetFillCount() const { return FillCount; }
    void CountFill() { ++FillCount; }
    // How many entries were asked for since start-up (hits are the asks that wrote nothing).
    u32 GetLookupCount() const { return LookupCount; }
    void CountLookup() { ++LookupCount; }

private:
    List_Ele LruList[Capacity + 2];
    u32 EntrySize;
    Vec4f* CacheBlocks = nullptr;
    u32 FillCount = 0;
    u32 LookupCount = 0;
};
