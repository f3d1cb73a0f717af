// SeadIndex_Z: the voxel index of a patch surface. A regular grid of voxels over an oriented box
// around the surface, each voxel listing the patches that reach into it. A query (a sphere or a
// segment in the surface's local space) lists the patches of the voxels it meets, each once, in the
// order it met them; the surface then tests only those.
//
// Stored form (big-endian, read by Load right after the surface's own data): u32 n, n voxels (s16
// first, s16 count); u32 m, m s16 patch indices; the 208-byte header (48 reserved bytes, the 4 x 4
// rotation, half extents, upper voxel coordinate, centre, 16 reserved bytes, scale (each a vector of
// four floats), s32 stride along y, s32 counts along x, y, z); u32 p, the patch count.
//
// Owned by its surface. A query writes the result list and the seen bits: one query at a time, and
// the result is read before the next query on the same index. No query allocates. Main thread only.
#pragma once

#include "Engine/Core/Alloc_Z.h"
#include "Engine/Core/Mat4x4.h"
#include "Engine/Core/Segment_Z.h"
#include "Engine/Core/Sphere_Z.h"
#include "Engine/Includes/BitArray_Z.h"
#include "Engine/Includes/DynArray_Z.h"
#include "Engine/Includes/Vec4f.h"

class ReadCursor_Z;

struct SeadVoxel_Z {
    s16 First;  // position of the voxel's first patch index in the patch lists
    s16 Count;  // number of patch indices of the voxel
};

class SeadIndex_Z : public Alloc_Z {
public:
    SeadIndex_Z();

    // Reads the stored form. False, with the index emptied (no voxels, no result), when the block
    // is cut short (the cursor fails) or does not hold together: a voxel's list past the patch
    // lists, a patch index outside 0..p-1, p different from surfacePatches, counts or stride that
    // do not match the voxel array, an upper voxel coordinate outside the grid. The caller reports.
    bool Load(ReadCursor_Z& cursor, s32 surfacePatches, const char** why = nullptr);
    bool IsEmpty() const { return Voxels.GetSize() == 0; }

    // Lists the patches of the voxels that the sphere's box touches (x outer, z, y inner).
    void SetZone(const Sphere_Z& sphere);
    // Lists the patches of the voxels that the segment crosses, in order along it. False when the
    // segment misses the box (the result is left as it was); true otherwise, even when nothing
    // was listed.
    bool RayCast(const Segment_Z& seg);
    // The segment in box coordinates (origin, direction rotated, length), clipped to the box.
    bool RayCasted(const Segment_Z& in, Segment_Z& out) const;
    // Walks exactly |steps.x| + |steps.y| + |steps.z| + 1 voxels from cell, listing each.
    void VoxelTrace(const Vec4i& cell, const Vec4f& frac, const Vec4i& steps, const Vec4f& ray);

    u32 GetNbIndexList() const { return ResultCount; }
    const s16* GetIndexList() const { return Result.GetArrayPtr(); }

    // The header, as stored.
    u8 Reserved0[48];
    Mat4x4 Rotation;
    Vec4f Extents;
    Vec4f Upper;
    Vec4f Center;
    u8 Reserved1[16];
    Vec4f Scale;
    s32 Stride = 0;
    s32 Columns = 0, Rows = 0, Layers = 0;

    DynArray_Z<SeadVoxel_Z, 32, 1, 1, 4> Voxels;
    DynArray_Z<s16, 32, 0, 0, 4> PatchLists;

private:
    void Clear();
    // The box coordinates of a point of the surface's local space.
    Vec3f ToBox(const Vec3f& p) const;
    Vec3f RotateToBox(const Vec3f& d) const;
    void ListVoxel(s32 index);
    void ClearSeen();

    u32 ResultCount = 0;
    BitArray_Z Seen;
    DynArray_Z<s16, 32, 0, 0, 4> Result;
};
