// RotShapeGCData_Z: the console rot-shape instance: per sprite its four quad corners (s16, 10
// fraction bits), one RGBA colour and four texture pairs (s16, 10 fraction bits), all stored in
// the graphics processor's byte order (big-endian) and indexed by the shape's sprite lists through
// the stream list. Rewritten by every draw of the instance. Main thread only.
#pragma once

#include "Engine/Scene/RotShapeData_Z.h"
#include "Engine/World/Vec3f_S16_Z.h"
#include "Engine/Wii/StreamList_Z.h"

struct RotShapeColor_Z {
    u8 R, G, B, A;
};

class RotShapeGCData_Z : public RotShapeData_Z {
public:
    static BaseObject_Z* NewObject() { return new RotShapeGCData_Z; }
    ~RotShapeGCData_Z() override;

    void Load(ReadCursor_Z& cursor) override { RotShapeData_Z::Load(cursor); }
    // Builds the shape's sprite lists when it has none and sizes the instance arrays for its
    // sprites (min of the instance's sprite count, the shape's point count and 64).
    void UpdatePointers(Object_Z* shape, s32) override;
    // (Clone is RotShapeData_Z's: it ends with the copy's UpdatePointers, which builds what this
    // class needs.)

    // The sprite count the arrays are sized for.
    s32 GetNbSprites() const { return Colors.GetSize(); }
    // Test access: the instance's sprite flags (the loader fills them from a resource).
    DynArray_Z<u16, 32, 0, 0, 4>& EditSpriteFlags() { return SpriteFlags; }
    // Corner j of sprite i and texture value k (0 to 7) of sprite i, decoded.
    Vec3f GetCorner(s32 i, s32 j) const;
    s16 GetUV(s32 i, s32 k) const;

    RotShapeStreamList_Z StreamList;
    // 4 per sprite, big-endian.
    DynArray_Z<Vec3f_S16_Z, 32, 0, 0, 4> Corners;
    DynArray_Z<RotShapeColor_Z, 32, 0, 0, 4> Colors;
    // 8 per sprite, big-endian.
    DynArray_Z<s16, 32, 0, 0, 4> TexCoords;
};
