// The drawing tessellation cache: blocks, entries, their ageing and the shared strip lists.
#include "Engine/Wii/SurfaceCache_Z.h"

#include <algorithm>
#include <new>

#include "Engine/Core/Alloc_Z.h"
#include "Engine/Core/ReadCursor_Z.h"
#include "Engine/Wii/SurfaceGC_Z.h"
#include "Platform/GX/DC.h"
#include "Platform/GX/GX.h"

// Keeps tessellated patch vertices between frames, so that a surface fills an entry only when it
// is newly claimed. GetEntry finds or claims a slot and returns its entry; the entry binds its own
// vertex arrays, into which the strip lists shared by level then index. AgeEntries releases slots
// that are no longer asked for, then trims the block list. The owner's stored id and the slot
// record refer to each other, so a release has to reset both. Reset must have built the strip
// lists before a draw calls them.
DisplayList_Z SurfaceCacheGCEntry_Z::DisplayList[2];

// ---- vertices ----

void SurfacePatchVertex_Z::SetPosition(f32 x, f32 y, f32 z) {
    StoreBEF32(Bytes, x);
    StoreBEF32(Bytes + 4, y);
    StoreBEF32(Bytes + 8, z);
}
void SurfacePatchVertex_Z::SetY(f32 y) { StoreBEF32(Bytes + 4, y); }
// Kept apart from y because the water draw recomputes y from it; adding to y itself would pile up
// the heights.
void SurfacePatchVertex_Z::SetRest(f32 y) { StoreBEF32(Bytes + 12, y); }

Vec3f SurfacePatchVertex_Z::GetPosition() const {
    return Vec3f(std::bit_cast<f32>(LoadBE32(Bytes)), std::bit_cast<f32>(LoadBE32(Bytes + 4)),
                 std::bit_cast<f32>(LoadBE32(Bytes + 8)));
}
f32 SurfacePatchVertex_Z::GetRest() const { return std::bit_cast<f32>(LoadBE32(Bytes + 12)); }
// GetUV(1, 1) reads the two bytes at 30. The result is the raw fixed-point value, so 1024 stands
// for 1.0.
s16 SurfacePatchVertex_Z::GetUV(s32 set, s32 k) const { return s16(LoadBE16(Bytes + 24 + 4 * set + 2 * k)); }

// ---- entries ----

void SurfaceCacheGCEntry_Z::SetStream() {
    BeginSetStream();
    const u8* base = reinterpret_cast<const u8*>(Vertices.GetArrayPtr());
    const u32 n = u32(Vertices.GetSize());
    static constexpr struct {
        GXAttr attr;
        u32 offset;
    } kArrays[] = {{GX_VA_POS, 0}, {GX_VA_NRM, 20}, {GX_VA_CLR0, 16}, {GX_VA_TEX0, 24}, {GX_VA_TEX1, 28}};
    for (const auto& a : kArrays) {
        // An entry without vertex storage binds null rather than an offset from null.
        GXSetArray(a.attr, base ? base + a.offset : nullptr, 32);
        GXSetArrayCount(a.attr, n);
    }
}

void SurfaceCacheGCEntry_Z::SetVtxDesc() {
    GXClearVtxDesc();
    for (GXAttr a : {GX_VA_POS, GX_VA_NRM, GX_VA_CLR0, GX_VA_TEX0, GX_VA_TEX1}) GXSetVtxDesc(a, GX_INDEX8);
}

void SurfaceCacheGCEntry_Z::FreeEntry(const CacheStateFrame_Z& state) {
    // Needs the record's patch and owner, so callers run it before ClearSlot wipes them.
    if (state.Owner) state.Owner->ReleaseEntryId(state.Patch);
}

bool SurfaceCacheGCEntry_Z::BuildDisplayList(DisplayList_Z& list, s32 n) {
    list.Free();
    if (n < 1 || n > 14) return false;  // 8-bit indices: (n + 1)^2 <= 256
    // Vertex pairs: n rows of n + 1, plus n - 1 pairs joining the rows. That is 14 for n = 3 and
    // 79 for n = 8.
    const s32 count = n * (n + 2) - 1;
    // A pair takes 10 bytes, two vertices of five one-byte indices. For n = 3, 140 + 66 = 206 is
    // rounded down to 192, a multiple of 32 that still leaves room beyond the vertex data.
    const u32 size = u32(10 * count + 66) & ~31u;
    // The recorder sizes vertices by the descriptor in force when a list begins.
    GXClearVtxDesc();
    for (GXAttr a : {GX_VA_POS, GX_VA_NRM, GX_VA_CLR0, GX_VA_TEX0, GX_VA_TEX1}) GXSetVtxDesc(a, GX_INDEX8);
    if (!list.BeginRecord(size)) return false;
    GXBegin(GX_TRIANGLESTRIP, GX_VTXFMT0, u16(2 * count));
    auto vertex = [](s32 v) {
        const u8 i = u8(v);
        GXPosition1x8(i);
        GXNormal1x8(i);
        GXColor1x8(i);
        GXTexCoord1x8(i);
        GXTexCoord1x8(i);
    };
    for (s32 r = 0; r < n; ++r) {
        for (s32 c = 0; c <= n; ++c) {
            vertex((r + 1) * (n + 1) + c);
            vertex(r * (n + 1) + c);
        }
        // For n = 3, row 0 ends 7, 3, the join adds 3, 8 and row 1 starts 8, 4. The repeated
        // indices give triangles without area, and the even vertex count keeps the winding of the
        // next row. The last row has no row r + 2 to join.
        if (r < n - 1) {
            vertex(r * (n + 1) + n);
            vertex((r + 2) * (n + 1));
        }
    }
    GXEnd();
    list.EndRecord();
    return list.GetCurSize() != 0;
}

// ---- the cache ----

SurfaceCache_Z::~SurfaceCache_Z() {
    SurfaceCacheGCEntry_Z::DisplayList[0].Free();
    SurfaceCacheGCEntry_Z::DisplayList[1].Free();
    while (First) {
        // Read before DeleteBlock, which frees the memory holding the link.
        SurfaceCacheBlock_Z* next = First->Next;
        DeleteBlock(First);
        First = next;
    }
}

void SurfaceCache_Z::Reset() {
    SurfaceCacheGCEntry_Z::DisplayList[0].Free();
    SurfaceCacheGCEntry_Z::DisplayList[1].Free();
    // The index used for each level must agree with ListOfLevel.
    SurfaceCacheGCEntry_Z::BuildDisplayList(SurfaceCacheGCEntry_Z::DisplayList[0], 3);
    SurfaceCacheGCEntry_Z::BuildDisplayList(SurfaceCacheGCEntry_Z::DisplayList[1], 8);
}

s32 SurfaceCache_Z::GetBlockCount() const {
    s32 n = 0;
    for (const SurfaceCacheBlock_Z* b = First; b; b = b->Next) ++n;
    return n;
}

SurfaceCacheBlock_Z* SurfaceCache_Z::NewBlock() {
    void* mem = Z_Alloc(sizeof(SurfaceCacheBlock_Z), "SurfaceCacheBlock", __FILE__, __LINE__, 8);
    void* entries =
        Z_Alloc(sizeof(SurfaceCacheGCEntry_Z) * SURFACE_CACHE_BLOCK_ENTRIES, "SurfaceCacheEntries", __FILE__, __LINE__, 32);
    if (!mem || !entries) {
        Z_Free(mem);
        Z_Free(entries);
        return nullptr;
    }
    // Placement new on raw memory, so DeleteBlock has to call the destructors itself. The block is
    // returned unlinked with id base 0; GetEntry sets both.
    auto* b = new (mem) SurfaceCacheBlock_Z;
    b->Entries = static_cast<SurfaceCacheGCEntry_Z*>(entries);
    for (s32 i = 0; i < SURFACE_CACHE_BLOCK_ENTRIES; ++i) {
        new (&b->Entries[i]) SurfaceCacheGCEntry_Z;
        // Popped from the top: slots are handed out from 0 upwards.
        b->FreeList[i] = u16(SURFACE_CACHE_BLOCK_ENTRIES - 1 - i);
    }
    b->FreeCount = SURFACE_CACHE_BLOCK_ENTRIES;
    return b;
}

void SurfaceCache_Z::DeleteBlock(SurfaceCacheBlock_Z* b) {
    // Neither unlinks the block nor tells any owner; callers deal with the list.
    for (s32 i = 0; i < SURFACE_CACHE_BLOCK_ENTRIES; ++i) b->Entries[i].~SurfaceCacheGCEntry_Z();
    Z_Free(b->Entries);
    b->~SurfaceCacheBlock_Z();
    Z_Free(b);
}

SurfaceCacheBlock_Z* SurfaceCache_Z::FindBlock(u16 id) const {
    for (SurfaceCacheBlock_Z* b = First; b; b = b->Next)
        if (id >= b->IdBase && id < b->IdBase + SURFACE_CACHE_BLOCK_ENTRIES) return b;
    return nullptr;
}

void SurfaceCache_Z::ClearSlot(SurfaceCacheBlock_Z* b, u32 slot) {
    b->Slots[slot] = CacheStateFrame_Z{};
    // The slot goes on top of the stack and is the next one reused. Callers check that it is in
    // use first, as clearing it twice would list it twice.
    b->FreeList[b->FreeCount++] = u16(slot);
}

s32 SurfaceCache_Z::GetEntry(SurfaceGC_Z* owner, u16& id, u16 patch, s32 level, SurfaceCacheGCEntry_Z** entry) {
    *entry = nullptr;
    if (id != SURFACE_CACHE_FREE) {
        SurfaceCacheBlock_Z* b = FindBlock(id);
        const u32 slot = b ? u32(id - b->IdBase) : 0;
        // A slot freed meanwhile, or handed to another patch, is not this patch's entry.
        if (b && b->Slots[slot].Patch == patch && b->Slots[slot].Owner == owner) {
            b->Slots[slot].Age = 0;
            *entry = &b->Entries[slot];
            return 0;
        }
        // Cleared now so that each failure below leaves the caller with a free id.
        id = SURFACE_CACHE_FREE;
    }
    // Points at the link rather than the block, so when no block has room it ends on the tail
    // link, where the new block is attached.
    SurfaceCacheBlock_Z** link = &First;
    while (*link && (*link)->FreeCount == 0) link = &(*link)->Next;
    if (!*link) {
        // Refuses a block that would contain 0xFFFF, the free marker. The last base allowed is
        // 65280, since 65408 + 128 exceeds 65535.
        if (u32(IdBase) + SURFACE_CACHE_BLOCK_ENTRIES > SURFACE_CACHE_FREE) return -1;
        SurfaceCacheBlock_Z* nb = NewBlock();
        if (!nb) return -1;
        nb->IdBase = IdBase;
        IdBase = u16(IdBase + SURFACE_CACHE_BLOCK_ENTRIES);
        *link = nb;
    }
    SurfaceCacheBlock_Z* b = *link;
    // Only looks at the top free slot; it is popped after the resize succeeds, so a refused
    // allocation leaves the free list intact.
    SurfaceCacheGCEntry_Z& e = b->Entries[b->FreeList[b->FreeCount - 1]];
    const s32 n = (level + 1) * (level + 1);
    // A slot freed by ageing keeps its vertex array, so reuse at the same level needs no resize.
    // Level 3 needs 16 vertices, level 8 needs 81.
    if (e.Vertices.GetSize() != n && !e.Vertices.SetSize(n, false)) return -1;
    const u32 slot = b->FreeList[--b->FreeCount];
    b->PeakUsed = std::max(b->PeakUsed, SURFACE_CACHE_BLOCK_ENTRIES - b->FreeCount);
    b->HighestSlot = std::max(b->HighestSlot, slot);
    b->Slots[slot] = CacheStateFrame_Z{patch, 0, 1, owner};
    id = u16(b->IdBase + slot);
    e.Level = u32(level);
    *entry = &e;
    // The vertices are not filled yet: on 1 the caller must tessellate into the entry, reading the
    // Level set above.
    return 1;
}

void SurfaceCache_Z::FreeEntry(u16 id) {
    if (id == SURFACE_CACHE_FREE) return;
    SurfaceCacheBlock_Z* b = FindBlock(id);
    if (!b) return;
    const u32 slot = u32(id - b->IdBase);
    CacheStateFrame_Z& s = b->Slots[slot];
    if (s.Patch == SURFACE_CACHE_FREE) return;
    // With the size at 0, the next claim of this slot goes through SetSize again.
    b->Entries[slot].Vertices.SetSize(0, true);
    b->Entries[slot].FreeEntry(s);
    ClearSlot(b, slot);
}

void SurfaceCache_Z::AgeEntries() {
    for (SurfaceCacheBlock_Z* b = First; b; b = b->Next) {
        if (b->FreeCount == SURFACE_CACHE_BLOCK_ENTRIES) continue;
        // Slots above HighestSlot have not been handed out, so the scan can stop there.
        for (u32 i = 0; i <= b->HighestSlot; ++i) {
            CacheStateFrame_Z& s = b->Slots[i];
            if (s.Patch == SURFACE_CACHE_FREE) continue;
            // A slot last used at age 0 goes to 1, then 2, and is freed by the third update.
            if (s.Age == 2) {
                b->Entries[i].FreeEntry(s);
                ClearSlot(b, i);
            } else {
                s.Flag = 1;
                ++s.Age;
            }
        }
    }
    // Delete wholly free blocks from the end of the list, then an only block left free.
    while (First && First->Next) {
        SurfaceCacheBlock_Z** link = &First;
        while ((*link)->Next) link = &(*link)->Next;
        // Only the tail may go, because the next id base is lowered with it. With bases 0, 128 and
        // 256, a free middle block stays while the tail is in use.
        if ((*link)->FreeCount != SURFACE_CACHE_BLOCK_ENTRIES) break;
        DeleteBlock(*link);
        *link = nullptr;
        IdBase = u16(IdBase - SURFACE_CACHE_BLOCK_ENTRIES);
    }
    if (First && !First->Next && First->FreeCount == SURFACE_CACHE_BLOCK_ENTRIES) {
        DeleteBlock(First);
        First = nullptr;
        IdBase = 0;
        Peak = 0;
    }
}
