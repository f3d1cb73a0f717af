// Gaussian_Z: the Gaussian weights of a mip-level blur, computed once by the renderer at start-up
// for the screen effects.
#pragma once

#include "Engine/Includes/Types_Z.h"

// One mip level of the blur (level 0 = full resolution).
struct MipmapGC {
    // The level's contribution, its blend factor in 1/128 units, and 1 when the threshold is at
    // least 1 / 2^level.
    f32 Weight = 0.0f;
    s32 Blend = 0;
    u8 Sharp = 0;
};

// The blur table's size: one record per possible level.
constexpr s32 MIPMAP_GC_LEVELS = 16;
// The most samples a blur takes.
constexpr s32 GAUSS_MAX_SAMPLES = 128;

// Writes the one-sided samples exp(-i^2 / (2 sigma^2)), i = 0 to ceil(4 sigma) - 1, into out
// (divided by their sum when normalise is set) and answers their number. Nothing is written and 0
// is answered for sigma <= 0 or when the samples would not fit capacity.
s32 GaussianNormSequence(f32* out, f32 sigma, bool normalise, s32 capacity);
// Fills the MIPMAP_GC_LEVELS records of table for an image of width x height, a blur radius and a
// threshold, and answers the last usable level (0 when no pyramid applies: fewer than 2 or more
// than GAUSS_MAX_SAMPLES samples, or an image too small for one halving above 8 pixels).
s32 Compute_MipmapedGaussConvol(MipmapGC* table, s32 width, s32 height, f32 radius, f32 threshold);
