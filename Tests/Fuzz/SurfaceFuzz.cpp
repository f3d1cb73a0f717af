// libFuzzer target of the patch surface loader: any bytes as a surface data block (with its voxel
// index); a surface that loads is then asked for its corners, its control points, the collision
// tessellation of every patch (through the global cache), local points, the quick grid and, when it
// kept an index, a sphere and a segment query. Built and run by scripts/fuzz, with seeds written by
// SurfaceSeeds.cpp.
#include <cstdint>
#include <cstdlib>

#include "Engine/Core/ReadCursor_Z.h"
#include "Engine/Scene/Surface_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Engine/World/ColSurfaceCache_Z.h"
#include "Engine/World/SeadIndex_Z.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    gData.ColSurfaceCache = new ColSurfaceCache_Z;
    std::atexit([] {
        delete gData.ColSurfaceCache;
        gData.ColSurfaceCache = nullptr;
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Surface_Z s;
    ReadCursor_Z cursor(data, size);
    s.Load(cursor);
    Vec3f corners[8];
    s.GetCorner(corners, 8);
    for (s32 i = 0; i < s.GetNbPatches() && i < 64; ++i) {
        QuadCtrlPoint_Z cp;
        s.GetQuadPatchCtrlPoint(s.GetPatch(i), cp);
        s.GetCollisionPtr(u16(i));
        s.GetLocalCoordFromPatchIdAndUV(nullptr, u32(i), Vec2f(0.3f, 0.8f));
        Vec4f grid[25];
        s.GetQuickCollisionEdges(u16(i), grid, 1 + i % 4, 4 - i % 4);
        Vec3f flow;
        s.GetMapAnimVector(u32(i), Vec2f(0, 0), flow);
    }
    if (SeadIndex_Z* index = s.GetSeadIndex()) {
        index->SetZone(Sphere_Z(Vec3f(0.5f, 0.25f, -0.5f), 2.0f));
        index->RayCast(Segment_Z(Vec3f(-10, 0.1f, 0.2f), Vec3f(10, -0.3f, 0.1f)));
    }
    return 0;
}
