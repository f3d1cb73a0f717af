// The graphics stand-in set up as the movie pictures are drawn in the tests and the benchmark: a
// 640 x 480 viewport in pixel coordinates, no culling, no depth test, no blending.
#pragma once

#include "Platform/GX/GX.h"

inline void MovieScreenSetup(GXPixelFmt format = GX_PF_RGB8_Z24) {
    GXInit(nullptr, 0);
    GXSetPixelFmt(format, GX_ZC_LINEAR);
    GXSetViewport(0, 0, 640, 480, 0, 1);
    GXSetScissor(0, 0, 640, 480);
    Mtx44 ortho;
    C_MTXOrtho(ortho, 0, 480, 0, 640, 0, 1);
    GXSetProjection(ortho, GX_ORTHOGRAPHIC);
    GXSetCurrentMtx(GX_IDENTITY);
    GXSetCullMode(GX_CULL_NONE);
    GXSetZMode(GX_FALSE, GX_ALWAYS, GX_FALSE);
    GXSetBlendMode(GX_BM_NONE, GX_BL_ONE, GX_BL_ZERO, GX_LO_CLEAR);
}
