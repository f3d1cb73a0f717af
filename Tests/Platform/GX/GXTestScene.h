// Test helpers of the graphics stand-in: a screen-space set-up (pixel coordinates, depth 0..1 as
// eye z 0..-1) and flat quads and triangles through vertex format 5 (F32 position, RGBA8 colour).
#pragma once

#include <vector>

#include "Platform/GX/GX.h"
#include "Platform/GX/GXHost.h"

namespace gxtest {

// GXInit plus a 640 x 480 viewport, orthographic pixel projection, no culling, LEQUAL depth.
inline void ScreenSetup() {
    GXInit(nullptr, 0);
    GXSetPixelFmt(GX_PF_RGBA6_Z24, GX_ZC_LINEAR);
    GXSetViewport(0, 0, 640, 480, 0, 1);
    GXSetScissor(0, 0, 640, 480);
    Mtx44 ortho;
    C_MTXOrtho(ortho, 0, 480, 0, 640, 0, 1);
    GXSetProjection(ortho, GX_ORTHOGRAPHIC);
    Mtx id;
    PSMTXIdentity(id);
    GXLoadPosMtxImm(id, GX_PNMTX0);
    GXSetCurrentMtx(GX_PNMTX0);
    GXSetVtxAttrFmt(GX_VTXFMT5, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
    GXSetVtxAttrFmt(GX_VTXFMT5, GX_VA_CLR0, GX_CLR_RGBA, GX_RGBA8, 0);
    GXClearVtxDesc();
    GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
    GXSetVtxDesc(GX_VA_CLR0, GX_DIRECT);
    GXSetCullMode(GX_CULL_NONE);
    GXSetZMode(GX_TRUE, GX_LEQUAL, GX_TRUE);
    GXSetBlendMode(GX_BM_NONE, GX_BL_ONE, GX_BL_ZERO, GX_LO_CLEAR);
    GXSetAlphaCompare(GX_ALWAYS, 0, GX_AOP_AND, GX_ALWAYS, 0);
    GXSetColorUpdate(GX_TRUE);
    GXSetAlphaUpdate(GX_TRUE);
    GXSetDither(GX_FALSE);
}

// Quad over pixels [x0, x1) x [y0, y1) at a depth in 0..1, clockwise on the screen.
inline void Quad(f32 x0, f32 y0, f32 x1, f32 y1, f32 depth, GXColor c) {
    GXBegin(GX_QUADS, GX_VTXFMT5, 4);
    GXPosition3f32(x0, y0, -depth), GXColor4u8(c.r, c.g, c.b, c.a);
    GXPosition3f32(x1, y0, -depth), GXColor4u8(c.r, c.g, c.b, c.a);
    GXPosition3f32(x1, y1, -depth), GXColor4u8(c.r, c.g, c.b, c.a);
    GXPosition3f32(x0, y1, -depth), GXColor4u8(c.r, c.g, c.b, c.a);
    GXEnd();
}

// Texture coordinates sent with each vertex of format 5 (F32 s, t), through GX_TEXCOORD0.
inline void TexCoordsFromVertex() {
    GXSetVtxAttrFmt(GX_VTXFMT5, GX_VA_TEX0, GX_TEX_ST, GX_F32, 0);
    GXSetVtxDesc(GX_VA_TEX0, GX_DIRECT);
    GXSetNumTexGens(1);
    GXSetTexCoordGen2(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY, GX_FALSE, GX_PTIDENTITY);
}

// One TEV stage passing map 0's texel (colour and alpha) through unchanged.
inline void TextureAloneStage() {
    GXSetNumTevStages(1);
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
    GXSetTevColorIn(GX_TEVSTAGE0, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_TEXC);
    GXSetTevAlphaIn(GX_TEVSTAGE0, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_TEXA);
    GXSetTevColorOp(GX_TEVSTAGE0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
    GXSetTevAlphaOp(GX_TEVSTAGE0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
}

inline bool Same(GXColor a, GXColor b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

// The 6-bit value a channel keeps, widened back to 8 bits.
inline u8 Q6(u32 v) { return u8(((v >> 2) << 2) | (v >> 6)); }
inline GXColor Q(GXColor c) { return GXColor{Q6(c.r), Q6(c.g), Q6(c.b), Q6(c.a)}; }

// Every pixel of the 640 x 480 screen, packed 0xRRGGBBAA.
inline std::vector<u32> Snapshot() {
    std::vector<u32> px(640 * 480);
    for (u32 y = 0; y < 480; ++y)
        for (u32 x = 0; x < 640; ++x) {
            const GXColor c = GXHostPeekColor(x, y);
            px[y * 640 + x] = (u32(c.r) << 24) | (u32(c.g) << 16) | (u32(c.b) << 8) | c.a;
        }
    return px;
}

}  // namespace gxtest
