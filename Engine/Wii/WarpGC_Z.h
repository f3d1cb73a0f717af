// WarpGC_Z: the console warp: the texture coordinates, the per-face colours and the six face
// display lists its per-frame draw calls. Each face list is one triangle strip of four vertices in
// vertex format 4, each vertex three 8-bit indices: the box corner (Warp_Z::Corners, stride 12),
// the face colour (FaceColors, the face number, stride 4) and the texture coordinate (UVs,
// stride 8). The lists are built once at the end of load. Main thread only.
#pragma once

#include "Engine/Includes/Vec2f.h"
#include "Engine/Render/DisplayList_Z.h"
#include "Engine/Scene/Warp_Z.h"
#include "Platform/GX/GX.h"

class WarpGC_Z : public Warp_Z {
public:
    static BaseObject_Z* NewObject() { return new WarpGC_Z; }
    WarpGC_Z();
    ~WarpGC_Z() override = default;

    // Warp_Z::EndLoad, then BuildDisplayList.
    void EndLoad() override;
    // Records the six face lists (64-byte buffers); a list that would not fit is reported and left
    // empty.
    void BuildDisplayList();
    // The backdrop of one viewport: the box with near 1 and far 300 and the camera's rotation
    // alone (no depth test or write), each visible face with its material and colour, then the
    // warp's scene; the renderer's projection and draw state 0x8F are given back. A face whose
    // material did not resolve is not drawn.
    void Draw(DrawInfo_Z& di) override;

    // Corner and texture-coordinate index of each face's four vertices, in strip order.
    struct FaceVertex_Z {
        u8 Corner, Tex;
    };
    static const FaceVertex_Z FaceTable[6][4];
    static constexpr u32 FaceListBytes = 64;

    // (0, 0), (1, 0), (0, 1), (1, 1); stored in the graphics processor's byte order (big-endian),
    // as the processor reads them.
    u8 UVs[4][8];
    // One RGBA colour per face, written by the draw before each face.
    u8 FaceColors[6][4] = {};
    DisplayList_Z FaceLists[6];
    // The box's projection (near 1, far 300), in the processor's form.
    Mtx44 Projection = {};
    // Warp_Z::Corners in the processor's byte order (big-endian f32 x, y, z), rewritten by each
    // draw from the host-order corners.
    alignas(32) u8 GXCorners[8][12] = {};
};
