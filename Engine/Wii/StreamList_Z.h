// StreamList_Z: the vertex attribute arrays of a console geometry object, handed to the graphics
// library before its display lists are called. A list holds up to five array addresses (first to
// fifth); each subclass knows which attributes it uses, their strides and index kinds.
// The arrays are owned by the object that holds the list; they must stay until its last draw.
#pragma once

#include "Engine/Core/Alloc_Z.h"
#include "Engine/Includes/DynArray_Z.h"
#include "Engine/Includes/Types_Z.h"

class StreamList_Z : public Alloc_Z {
public:
    static constexpr s32 NbStreams = 5;

    virtual ~StreamList_Z() = default;
    // Waits for pending memory writes, invalidates the vertex cache and sets the arrays.
    virtual void SetStream() = 0;
    // Clears the vertex description and declares the attributes the vertices carry.
    virtual void SetVtxDesc() = 0;

    const void* Stream[NbStreams] = {};
    // Element count of each array (0: not given). SetStream hands the counts it has to the
    // graphics library, which then checks every index a display list reads against them.
    u32 Count[NbStreams] = {};

protected:
    // The common start of SetStream: the arrays may just have been written by the processor.
    static void BeginSetStream();
    // The element count of stream k for attr, when one was given.
    void SetCount(int k, u32 attr) const;
};

// Meshes: positions (3 x 16-bit fixed point), normals (3 signed bytes), two texture coordinate sets
// (2 x 16-bit), all by 16-bit index. The third stream is unused.
class MeshStreamList_Z : public StreamList_Z {
public:
    void SetStream() override;
    void SetVtxDesc() override;
};

// Camera-facing shapes: positions (3 x 16-bit), RGBA colours and texture coordinates (2 x 16-bit),
// by 8-bit index. Counts: the elements of each array (given to the graphics library so that an
// index past an array drops its primitive).
class RotShapeStreamList_Z : public StreamList_Z {
public:
    void SetStream() override;
    void SetVtxDesc() override;
    u32 Counts[3] = {0, 0, 0};
};

// Stencil shadows of meshes: float positions by 16-bit index.
class StencilStreamList_Z : public StreamList_Z {
public:
    void SetStream() override;
    void SetVtxDesc() override;
};

// Skinned meshes: the skin drawing's blended positions (3 x 16-bit fixed point), normals (3 signed
// bytes) and texture coordinates (2 x 16-bit), by 16-bit index, in streams 0, 1 and 2.
class SkinStreamList_Z : public StreamList_Z {
public:
    RAW_MOVABLE_Z;
    void SetStream() override;
    void SetVtxDesc() override;
};

// Visibility-query squares: float positions sent directly (vertex format 7).
class VizQueryStreamList_Z : public StreamList_Z {
public:
    void SetStream() override;
    void SetVtxDesc() override;
};

// Particles: positions, colours and texture coordinates written inside the display list itself
// (vertex format 4, direct attributes): SetStream sets no array.
class ParticleStreamList_Z : public StreamList_Z {
public:
    void SetStream() override {}
    void SetVtxDesc() override;
};
