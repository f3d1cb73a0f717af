// Flat 2D quads drawn over the picture, built on the GX calls alone: the state the home-button
// overlay and the ban icon share. Not one of the console library's calls: a small utility of ours.
#pragma once

#include "Platform/GX/GX.h"

// Sets the state for quads over a width x height area of the embedded frame buffer under this
// orthographic projection: identity position matrix, vertex format fmt with F32 positions and
// RGBA8 colours (and F32 texture coordinates into GX_TEXCOORD0 when textured), colour channel 0
// from the vertex, no culling, no depth test or write, alpha blending over what is drawn. The
// caller sets its own TEV stages.
void GXScreenQuadsBegin(u32 width, u32 height, const Mtx44 projection, GXVtxFmt fmt, bool textured);
// Leaves blending off and depth testing and writing on again.
void GXScreenQuadsEnd();
