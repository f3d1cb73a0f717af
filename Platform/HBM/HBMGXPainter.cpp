// The home-button overlay drawn with GX: flat shapes in vertex colour through one TEV stage.
#include "Platform/HBM/HBMGXPainter.h"

#include "Platform/GX/GX.h"

namespace {

constexpr GXVtxFmt kFormat = GX_VTXFMT7;
constexpr float kDepth = -1.0f;  // eye z, inside the projection's 0..500

void Vertex(float x, float y, uint32_t rgba) {
    GXPosition3f32(x, y, kDepth);
    GXColor1u32(rgba);
}

}  // namespace

void HBMGXPainter::Begin(bool wide) {
    const float w = wide ? 416.0f : 304.0f;
    GXSetViewport(0.0f, 0.0f, static_cast<f32>(m_Width), static_cast<f32>(m_Height), 0.0f, 1.0f);
    GXSetScissor(0, 0, m_Width, m_Height);
    // y grows downwards, as in the overlay's units.
    Mtx44 ortho;
    C_MTXOrtho(ortho, -228.0f, 228.0f, -w, w, 0.0f, 500.0f);
    GXSetProjection(ortho, GX_ORTHOGRAPHIC);
    Mtx id;
    PSMTXIdentity(id);
    GXLoadPosMtxImm(id, GX_PNMTX0);
    GXSetCurrentMtx(GX_PNMTX0);

    GXClearVtxDesc();
    GXSetVtxAttrFmt(kFormat, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
    GXSetVtxAttrFmt(kFormat, GX_VA_CLR0, GX_CLR_RGBA, GX_RGBA8, 0);
    GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
    GXSetVtxDesc(GX_VA_CLR0, GX_DIRECT);

    GXSetNumChans(1);
    GXSetChanCtrl(GX_COLOR0A0, GX_FALSE, GX_SRC_VTX, GX_SRC_VTX, 0, GX_DF_NONE, GX_AF_NONE);
    GXSetNumTexGens(0);
    GXSetNumTevStages(1);
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
    GXSetTevColorIn(GX_TEVSTAGE0, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_RASC);
    GXSetTevAlphaIn(GX_TEVSTAGE0, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_RASA);
    GXSetTevColorOp(GX_TEVSTAGE0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
    GXSetTevAlphaOp(GX_TEVSTAGE0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);

    GXSetCullMode(GX_CULL_NONE);
    GXSetZMode(GX_FALSE, GX_ALWAYS, GX_FALSE);
    GXSetAlphaCompare(GX_ALWAYS, 0, GX_AOP_AND, GX_ALWAYS, 0);
    GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_CLEAR);
    GXSetColorUpdate(GX_TRUE);
}

void HBMGXPainter::End() {
    GXSetBlendMode(GX_BM_NONE, GX_BL_ONE, GX_BL_ZERO, GX_LO_CLEAR);
    GXSetZMode(GX_TRUE, GX_LEQUAL, GX_TRUE);
}

void HBMGXPainter::Rect(float x0, float y0, float x1, float y1, uint32_t rgba) {
    GXBegin(GX_QUADS, kFormat, 4);
    Vertex(x0, y0, rgba);
    Vertex(x1, y0, rgba);
    Vertex(x1, y1, rgba);
    Vertex(x0, y1, rgba);
    GXEnd();
}

void HBMGXPainter::Pointer(float x, float y, uint32_t rgba) {
    const uint32_t outline = rgba & 0xFFu;  // black, as opaque as the pointer
    // The outline: the same arrow, larger by about two units on every side.
    GXBegin(GX_TRIANGLES, kFormat, 6);
    Vertex(x - 2.0f, y - 4.0f, outline);
    Vertex(x - 2.0f, y + 27.0f, outline);
    Vertex(x + 20.0f, y + 18.0f, outline);
    Vertex(x, y + 22.0f, rgba);
    Vertex(x + 15.0f, y + 15.0f, rgba);
    Vertex(x, y, rgba);
    GXEnd();
}
