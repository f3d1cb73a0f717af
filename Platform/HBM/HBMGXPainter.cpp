// The home-button overlay drawn with GX: flat shapes in vertex colour through one TEV stage.
#include "Platform/HBM/HBMGXPainter.h"

#include "Platform/GX/GX.h"
#include "Platform/GX/GXScreenQuad.h"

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
    // y grows downwards, as in the overlay's units.
    Mtx44 ortho;
    C_MTXOrtho(ortho, -228.0f, 228.0f, -w, w, 0.0f, 500.0f);
    GXScreenQuadsBegin(m_Width, m_Height, ortho, kFormat, false);
    GXSetNumTevStages(1);
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
    GXSetTevColorIn(GX_TEVSTAGE0, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_RASC);
    GXSetTevAlphaIn(GX_TEVSTAGE0, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_RASA);
    GXSetTevColorOp(GX_TEVSTAGE0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
    GXSetTevAlphaOp(GX_TEVSTAGE0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
}

void HBMGXPainter::End() { GXScreenQuadsEnd(); }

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
