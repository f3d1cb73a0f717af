// libFuzzer target of the surface voxel index loader: the first two bytes give the surface's patch
// count, the rest is read as an index; an index that loads is asked sphere and segment queries
// and a voxel walk. Built and run by scripts/fuzz, with seeds written by SurfaceSeeds.cpp.
#include <cstdint>

#include "Engine/Core/ReadCursor_Z.h"
#include "Engine/World/SeadIndex_Z.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const s32 patches = (data[0] << 8) | data[1];
    SeadIndex_Z index;
    ReadCursor_Z cursor(data + 2, size - 2);
    if (!index.Load(cursor, patches)) return 0;
    index.SetZone(Sphere_Z(Vec3f(0, 0, 0), 1.5f));
    index.SetZone(Sphere_Z(Vec3f(1e20f, -3, 2), 1e19f));
    index.RayCast(Segment_Z(Vec3f(-50, 0.1f, 0.2f), Vec3f(50, -0.3f, 0.1f)));
    index.RayCast(Segment_Z(Vec3f(0.3f, 0.2f, 0.1f), Vec3f(0.3f, 40, -7)));
    index.VoxelTrace(Vec4i{0, 0, 0, 0}, Vec4f(0.5f, 0.5f, 0.5f, 0), Vec4i{2, -1, 1, 0}, Vec4f(1, -0.5f, 0.5f, 0));
    return 0;
}
