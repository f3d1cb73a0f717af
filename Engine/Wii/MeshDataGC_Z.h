// MeshDataGC_Z: the console mesh instance data, made for the class name "MeshData_Z". Beside the
// generic instance data and its volume it keeps the buffers of the stencil shadow volume built on
// the processor's CPU each time the mesh (or a skin's mesh) casts a shadow: two stream lists and
// two display lists, one for the side quads and one for the caps. The display lists keep their
// buffers between frames while the size needed fits and wastes less than 0x1400 bytes; the
// vertices are frame blocks of the renderer, taken again every frame. Main thread only.
#pragma once

#include "Engine/Includes/Vec3f.h"
#include "Engine/Render/DisplayList_Z.h"
#include "Engine/Scene/MeshData_Z.h"
#include "Engine/Wii/StreamList_Z.h"

class MeshDataGC_Z : public MeshData_Z {
public:
    static BaseObject_Z* NewObject() { return new MeshDataGC_Z; }
    ~MeshDataGC_Z() override = default;

    // The volume's vectors are not used on the console: freed.
    void AfterEndLoad() override;

    // Builds the volume extruded by -offset (object space) into the two frame blocks (capacities in
    // vertices, 12 bytes each) and pushes its two stencil passes after the deferred draw `handle`;
    // answers the last pushed handle. A volume that needs more than a capacity, or whose display
    // list would not fit its buffer, is dropped for the frame (reported in the second case) and
    // the incoming handle is answered; the faces' facing values are written in any case.
    s32 DrawVolume(DrawInfo_Z& di, const Vec3f& offset, s32 handle, s32 quadBlock, s32 quadCapacity, s32 capBlock,
                   s32 capCapacity);

    // The display-list size the volume of n vertices needs.
    static u32 ListBytes(s32 n) { return (2u * u32(n) + 0x42u) & ~31u; }

    // Side quads (stream and list), then caps.
    StencilStreamList_Z StencilStreamList;
    StencilStreamList_Z CapStreamList;
    DisplayList_Z QuadList;
    DisplayList_Z CapList;

private:
    // Builds list over n vertices of the primitive; false when it did not fit (reported).
    static bool BuildList(DisplayList_Z& list, StencilStreamList_Z& streams, u8 primitive, s32 n);
};
