// Oriented bounding boxes in two layouts, and the box topology tables.
//
// Box_Z, the compact layout for storage and transforms: the axes in a Mat3x3 (rows 0 to 2 the
// box's X, Y and Z axes in their first three floats) whose fourth floats hold the centre's x, y, z;
// the half extents along those axes; the radius of the sphere about the centre that contains it.
// FastBox_Z, the layout the collision tests read four floats at a time: the axes, their transpose,
// the centre and the half extents as Vec4f (fourth floats and rows 3 zero), and the radius.
// Both are 16-byte aligned. Plain data: the default constructors leave every field undefined.
//
// Corner order (GetVtx and every table indexing corners), signs along X, Y, Z:
// 0 (+,+,+) 1 (+,+,-) 2 (-,+,-) 3 (-,+,+) 4 (+,-,+) 5 (+,-,-) 6 (-,-,-) 7 (-,-,+):
// the four corners on the +Y side in turn, then the four on the -Y side in the same turn.
#pragma once

#include "Engine/Core/Mat4x4.h"
#include "Engine/Includes/Types_Z.h"
#include "Engine/Includes/Vec3f.h"
#include "Engine/Includes/Vec4f.h"

struct FastBox_Z;

struct alignas(16) Box_Z {
    Mat3x3 Axes;  // fourth floats: the centre
    Vec3f Extents;  // half extents along the axes
    float Radius;

    Box_Z() = default;
    Box_Z(const Box_Z&) = default;
    Box_Z& operator=(const Box_Z&) = default;
    Box_Z& operator=(const FastBox_Z& b);

    Vec3f GetCenter() const { return Vec3f(Axes.m[0][3], Axes.m[1][3], Axes.m[2][3]); }
    void SetCenter(const Vec3f& c) {
        Axes.m[0][3] = c.x;
        Axes.m[1][3] = c.y;
        Axes.m[2][3] = c.z;
    }

    // Carried through a matrix with a uniform scale (the length of m's row 0): unit axes kept,
    // extents and radius scaled.
    Box_Z operator*(const Mat4x4& m) const;
    // b carried through m whose scale is known, stored in this box (b may be this box).
    void MatMulHasScale(const Box_Z& b, const Mat4x4& m, float scale, float invScale);
    // Carried through a matrix with a scale per row: box axis i takes the scale of m's row i, right
    // when the box's axes are aligned with m's local axes.
    Box_Z MatMulNonUniformScale(const Mat4x4& m) const;
    // The eight corners in the corner order.
    void GetVtx(Vec3f* out) const;
};

struct alignas(16) FastBox_Z {
    Mat4x4 Axes;   // rows 0 to 2 the axes (fourth float 0), row 3 zero
    Mat4x4 TAxes;  // row j = (axis0[j], axis1[j], axis2[j], 0), row 3 zero
    Vec4f Center;   // w = 0
    Vec4f Extents;  // w = 0
    float Radius;

    FastBox_Z() = default;
    FastBox_Z(const FastBox_Z&) = default;
    FastBox_Z& operator=(const FastBox_Z&) = default;
    FastBox_Z& operator=(const Box_Z& b);

    // Fills the box from its axes, centre and half extents; radius = length of half.
    void Set(const Vec4f& ax, const Vec4f& ay, const Vec4f& az, const Vec3f& centre, const Vec3f& half);
    void GetVtx(Vec3f* out) const;
};

// Signs of the corners along the box's X, Y, Z axes, in the corner order.
extern const float BoxCornerSigns[8][3];
// The 12 edges as corner pairs.
extern const s32 CubeEdge[12][2];
// The 6 faces as four corners: +Y, +X, +Z, -Y, -X, -Z.
extern const s32 CubeIndex[6][4];

// Toggled by the debug command "BoxPatchClip"; initially set. Nothing reads it.
extern bool FLAG_BoxPatchClip;
