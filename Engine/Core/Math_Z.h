// The maths module: the vector, colour, quaternion and matrix types, the bounding volumes, table
// trigonometry, scalar helpers, smoothing and the random generator, with the start-up entries.
//
// Conventions: +X right, +Y up, +Z front (horizontal plane XZ); matrices are row after row and
// vectors are rows multiplied on the left (A * B applies B first); Quat is stored x, y, z, w but
// constructed Quat(w, x, y, z) and q1 * q2 applies q2 first; Euler angles turn about X, then Y,
// then Z; degenerate normalisations use 1e-6; smoothing uses 0.033 s as its reference step.
#pragma once

#include "Engine/Core/Box_Z.h"
#include "Engine/Core/Mat4x4.h"
#include "Engine/Core/Quat.h"
#include "Engine/Core/Random_Z.h"
#include "Engine/Core/Segment_Z.h"
#include "Engine/Core/Sphere_Z.h"
#include "Engine/Core/Trigo_Z.h"
#include "Engine/Includes/Color.h"
#include "Engine/Includes/CullCone_Z.h"
#include "Engine/Includes/Scalar_Z.h"
#include "Engine/Includes/Smooth_Z.h"
#include "Engine/Includes/Vec2f.h"
#include "Engine/Includes/Vec2fRect_Z.h"
#include "Engine/Includes/Vec3f.h"
#include "Engine/Includes/Vec4f.h"

// Fills the trigonometry tables (Trigo_Z.h); called once early in start-up.
void MathInitTables();
// Start-up self-test: runs a fixed chain of vector and matrix operations on constant vectors and
// returns |100 - 25 x (sum of the four ratios to the stored reference)|, about 25 when the
// operations behave. Changes no state; start-up ignores the result.
float ComputeMathPrecision();
