// SubWorldData_Z: one sub-level record of a main world (the sub-level's region, the records that go
// with it or exclude it, its streaming state and the loaded sub-world), and SubWorldRange_Z, a region
// of the XZ plane: bounds and an outline polygon.
//
// Stored forms (big-endian, inside the world resource): a range is 24 bytes (bounds as four f32:
// minimum x, minimum z, maximum x, maximum z; two stored words), u32 n and n points (x, z as f32),
// u32 m and m boxes of 64 bytes, skipped. A record is 24 bytes (kind, second word, id, 12 reserved
// bytes), a range, u32 L and L bytes into the stored block (the first 256 kept), then three lists of
// u32 n and n s32: neighbours, needed-with, excluded-by. Indices from data are checked by their users.
// Plain data owned by the world's record array. Main thread only.
#pragma once

#include "Engine/Core/Box_Z.h"
#include "Engine/Core/ResourceObject_Z.h"
#include "Engine/Includes/DynArray_Z.h"
#include "Engine/Includes/Vec2f.h"
#include "Engine/Includes/Vec2fRect_Z.h"

DECLARE_HDL_Z(SubWorld_Z, ResourceObject_ZHdl);

// Record kinds and streaming state bits.
constexpr s32 SUBWORLD_LEVEL = 1;
constexpr s32 SUBWORLD_DATA = 2;
constexpr u8 SUBWORLD_LOADING = 0x1;
constexpr u8 SUBWORLD_LOADED = 0x2;  // a sub-world is attached
constexpr u8 SUBWORLD_REMOVING = 0x4;

constexpr u32 SUBWORLD_BLOCK_SIZE = 256;
constexpr u32 SUBWORLD_BOX_SIZE = 64;
// The smallest stored range (bounds, two words, no points, no boxes) and record (24 bytes, such a
// range, a block size and three list counts): what a count of them needs at least.
constexpr u32 SUBWORLD_RANGE_MIN_SIZE = 16 + 8 + 4 + 4;
constexpr u32 SUBWORLD_RECORD_MIN_SIZE = 24 + SUBWORLD_RANGE_MIN_SIZE + 4 + 3 * 4;

struct SubWorldRange_Z {
    RAW_MOVABLE_Z;
    Vec2fRect_Z Bounds{Vec2f(0, 0), Vec2f(0, 0)};
    u32 Words[2] = {0, 0};
    DynArray_Z<Vec2f, 32, 0, 0, 32> Outline;
    DynArray_Z<Box_Z, 8, 1, 1, 16> Boxes;  // left empty: the stored boxes are skipped

    // Inside the bounds (each inclusive) and the outline.
    bool Inside(const Vec2f& xz) const;
    // Reads the stored form; false (the cursor failed, why set) when it is cut short.
    bool Load(ReadCursor_Z& cursor, const char*& why);
};

struct SubWorldData_Z {
    RAW_MOVABLE_Z;
    s32 Kind = 0;
    s32 Word2 = -1;
    s32 Id = 0;
    u8 Reserved[12] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    SubWorldRange_Z Range;
    u8 Block[SUBWORLD_BLOCK_SIZE] = {};
    u32 BlockSize = 0;
    DynArray_Z<s32, 32, 0, 0, 4> NeededWith;
    DynArray_Z<s32, 32, 0, 0, 4> ExcludedBy;
    DynArray_Z<s32, 32, 0, 0, 4> Neighbours;
    u8 State = 0;
    SubWorld_ZHdl SubWorld;

    // Reads the stored form over the fresh record; false (the cursor failed, why set) when it is
    // cut short. A stored block of more than 256 bytes keeps its first 256 and is reported.
    bool Load(ReadCursor_Z& cursor, const char*& why);
};
