// WaterHeightMap_Z: the material user of water materials: a 9 x 9 periodic height field with its
// normals, computed from sums of sines of time, rebuilt at most once a frame into one of two
// vertex buffers of the renderer (the other keeps the previous frame's grid).
//
// Each buffer holds 81 vertices of 16 bytes, row-major (vertex 9r + c): normal x, y, z, height
// (f32, native order: only the processor's own drawing reads them). Row 8 and column 8 repeat row
// 0 and column 0, so the grid tiles without a seam. The material's parameters: speed
// (UserParams2.y), amplitude (UserParams2.x), normal steepness (UserParams1.z).
// Main thread only; the buffers belong to the renderer (gGlobals.MainRdr).
#pragma once

#include "Engine/Scene/MaterialUser_Z.h"
#include "Engine/Includes/Types_Z.h"

class VertexBuffer_Z;

class WaterHeightMap_Z : public MaterialUser_Z {
public:
    static constexpr s32 GridSize = 9;
    static constexpr s32 NbVertices = GridSize * GridSize;
    static constexpr s32 VertexFloats = 4;
    static constexpr s32 BufferBytes = NbVertices * VertexFloats * 4;  // 1,296

    // The material manager's factory.
    static MaterialUser_Z* NewObject();

    // Current buffer 0, last frame -1, two buffers from the renderer (none without renderer).
    WaterHeightMap_Z();
    ~WaterHeightMap_Z() override;

    // Deletes both buffers through the renderer, when it exists.
    void Release() override;
    // Rebuilds the grid for this frame into the other buffer, once per frame counter value;
    // nothing for a null material.
    void Update(Material_Z* m) override;
    // The buffer the last Update wrote.
    VertexBuffer_Z* GetVertexBuffer() const { return Buffers[Current]; }

    // The grid computed for a time in seconds (times the speed), steepness and amplitude: the
    // layout of a buffer, 81 x (nx, ny, nz, height).
    static void Compute(f32* out, f32 t, f32 steepness, f32 amplitude);

private:
    s32 LastFrame = -1;
    VertexBuffer_Z* Buffers[2] = {nullptr, nullptr};
    s32 Current = 0;
};
