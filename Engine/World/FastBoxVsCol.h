// FastBoxVsCol: the in/out record of the box-box contact generator FastBoxVsFastBox, owned by the
// caller (the physics reuses one for every pair). Contacts and Depths are arrays of the caller
// with room for at least 8 entries.
#pragma once

#include "Engine/Core/Box_Z.h"
#include "Engine/Includes/Types_Z.h"
#include "Engine/Includes/Vec4f.h"

struct FastBoxVsCol {
    Vec4f Normal;            // out: unit, from box 1 toward box 2, w = 0
    const FastBox_Z* Box1;   // in
    const FastBox_Z* Box2;   // in
    Vec4f* Contacts;         // out: world positions, w = 0
    float* Depths;           // out: penetration of each contact, never negative
    u8 TestOnly;             // in: only whether the boxes overlap
};

// Number of contacts written (at most 8): 0 when the boxes are apart (nothing written), 1 for an
// overlap in test-only mode (nothing written). Touching boxes overlap with depth 0. A degenerate
// incident face or a NaN in either box gives 0.
s32 FastBoxVsFastBox(FastBoxVsCol* col);
s32 FastBoxVsFastBox3(FastBoxVsCol* col);
// Clips the quadrilateral p (4 points, x then y) by the rectangle of half sizes h; writes the
// intersection polygon (up to 8 points) to ret and returns its point count.
s32 intersectRectQuad(const float h[2], const float p[8], float ret[16]);
// Chooses m of the n points p (x, y pairs) of a convex polygon, spread around it, starting with
// i0; writes their indices to out. m outside [1, n] writes nothing.
void cullPoints(s32 n, const float p[], s32 m, s32 i0, s32 out[]);
