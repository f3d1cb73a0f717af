// Points_Z: the vertex-cloud resource: an object with an array of positions, a parallel array of
// 16-byte vertex records and a morpher. The base of the meshes, the camera-facing sprite sets and
// the world's patch surfaces, which call its constructor, Load and Clean from their own.
//
// Data block (big-endian), after the object's link block: u32 N, N positions (three f32 each),
// u32 M, M vertex records of 16 bytes (stored as read), then the morpher block (Morpher_Z).
// Subclasses read their own fields where the morpher block ends. Every count is checked against
// the rest of the block before an array is sized from it: a count beyond it is reported through
// the assertion channel and fails the cursor (the reader then treats the resource as not loaded).
//
// Registered as "Points_Z". Main thread only.
#pragma once

#include "Engine/Includes/Vec3f.h"
#include "Engine/Scene/Morpher_Z.h"
#include "Engine/Scene/Object_Z.h"

DECLARE_HDL_Z(Points_Z, Object_ZHdl);

// One vertex record: 16 bytes, stored as read (big-endian); nothing in the program reads them.
struct TBVtx {
    u8 Bytes[16];
};

class Points_Z : public Object_Z {
public:
    Points_Z() = default;
    ~Points_Z() override = default;
    static BaseObject_Z* NewObject() { return new Points_Z; }

    void Load(ReadCursor_Z& cursor) override;
    // Empties and frees the positions and the vertex records; the morpher is kept.
    void Clean() override;
    // A mesh answers its normal count; a plain points object has none.
    virtual s32 GetNbNormals() const { return 0; }

    const DynArray_Z<Vec3f, 32, 0, 0, 32>& GetPositions() const { return Positions; }
    const DynArray_Z<TBVtx, 32, 0, 0, 4>& GetVertices() const { return Vertices; }
    const Morpher_Z& GetMorpher() const { return Morpher; }

protected:
    // Reads `count` vectors of three f32 into an array sized exactly to it (checked first).
    static bool ReadVec3fArray(ReadCursor_Z& cursor, DynArray_Z<Vec3f, 32, 0, 0, 32>& array, const char* what);

    DynArray_Z<Vec3f, 32, 0, 0, 32> Positions;
    DynArray_Z<TBVtx, 32, 0, 0, 4> Vertices;
    Morpher_Z Morpher;
};
