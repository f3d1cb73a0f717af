// The console renderer's cached processor states: the render-state reset of each frame, the
// draw-state word and the blend operations of material flags.
#include "Engine/Wii/GCRenderer_Z.h"

void GCRenderer_Z::InitRenderStates() {
    GXSetPixelFmt(GX_PF_RGBA6_Z24, GX_ZC_LINEAR);
    GXSetClipMode(GX_CLIP_ENABLE);
    GXSetTexCoordGen2(GX_TEXCOORD0, GX_TG_MTX3x4, GX_TG_TEXCOORD0, GX_TEXMTX0, GX_FALSE, GX_PTIDENTITY);

    // Vertex formats: 0 float positions with colours, 1 and 2 quantised meshes, 3 quantised 2D,
    // 4 to 7 float screen primitives. Normals are 8-bit with 6 fraction bits, texture coordinates
    // 16-bit with 10.
    struct Attr {
        GXVtxFmt fmt;
        GXAttr attr;
        GXCompCnt cnt;
        GXCompType type;
        u8 frac;
    };
    static constexpr Attr kAttrs[] = {
        {GX_VTXFMT0, GX_VA_POS, GX_POS_XYZ, GX_F32, 0},    {GX_VTXFMT0, GX_VA_NRM, GX_NRM_XYZ, GX_S8, 6},
        {GX_VTXFMT0, GX_VA_CLR0, GX_CLR_RGBA, GX_RGBA8, 0}, {GX_VTXFMT0, GX_VA_TEX0, GX_TEX_ST, GX_S16, 10},
        {GX_VTXFMT0, GX_VA_TEX1, GX_TEX_ST, GX_S16, 10},
        {GX_VTXFMT1, GX_VA_POS, GX_POS_XYZ, GX_S16, 10},   {GX_VTXFMT1, GX_VA_NRM, GX_NRM_XYZ, GX_S8, 6},
        {GX_VTXFMT1, GX_VA_TEX0, GX_TEX_ST, GX_S16, 10},   {GX_VTXFMT1, GX_VA_TEX1, GX_TEX_ST, GX_S16, 10},
        {GX_VTXFMT2, GX_VA_POS, GX_POS_XYZ, GX_S16, 12},   {GX_VTXFMT2, GX_VA_NRM, GX_NRM_XYZ, GX_S8, 6},
        {GX_VTXFMT2, GX_VA_TEX0, GX_TEX_ST, GX_S16, 10},
        {GX_VTXFMT3, GX_VA_POS, GX_POS_XYZ, GX_S16, 10},   {GX_VTXFMT3, GX_VA_CLR0, GX_CLR_RGBA, GX_RGBA8, 0},
        {GX_VTXFMT3, GX_VA_TEX0, GX_TEX_ST, GX_S16, 10},
        {GX_VTXFMT4, GX_VA_POS, GX_POS_XYZ, GX_F32, 0},    {GX_VTXFMT4, GX_VA_CLR0, GX_CLR_RGBA, GX_RGBA8, 0},
        {GX_VTXFMT4, GX_VA_TEX0, GX_TEX_ST, GX_F32, 0},
        {GX_VTXFMT5, GX_VA_POS, GX_POS_XYZ, GX_F32, 0},    {GX_VTXFMT5, GX_VA_CLR0, GX_CLR_RGBA, GX_RGBA8, 0},
        {GX_VTXFMT6, GX_VA_POS, GX_POS_XYZ, GX_F32, 0},    {GX_VTXFMT6, GX_VA_TEX0, GX_TEX_ST, GX_F32, 0},
        // (The flare lists write an RGBA colour in format 6 too.)
        {GX_VTXFMT6, GX_VA_CLR0, GX_CLR_RGBA, GX_RGBA8, 0},
        {GX_VTXFMT7, GX_VA_POS, GX_POS_XYZ, GX_F32, 0},
    };
    for (const Attr& a : kAttrs) GXSetVtxAttrFmt(a.fmt, a.attr, a.cnt, a.type, a.frac);
    // (The console also sets its paired-single quantisation registers here; the host has none.)
    ContextKey = ~0u;
    // The frame's deferred-list buckets and visibility queries start empty.
    VizQueryCount = 0;
    for (u32& w : DeferredWords) w = 0;
}

void GCRenderer_Z::DrawState(u16 state) {
    if (state == CurDrawState) return;
    const u16 changed = CurDrawState ^ state;
    if (changed & 0x0003)
        GXSetZMode(GX_TRUE, state & DS_DEPTH_TEST ? GX_LEQUAL : GX_ALWAYS, state & DS_DEPTH_WRITE ? GX_TRUE : GX_FALSE);
    if (changed & 0x0070)
        GXSetAlphaCompare(state & DS_NO_ALPHA_TEST ? GX_ALWAYS : GX_GREATER, state & DS_ALPHA_REF_128 ? 128 : 0,
                          GX_AOP_OR, GX_NEVER, 0);
    if (changed & DS_NO_DST_ALPHA) {
        if (state & DS_NO_DST_ALPHA) GXSetDstAlpha(GX_FALSE, 0);
        else GXSetDstAlpha(GX_TRUE, 0x7F);
    }
    if (changed & 0x0180)
        GXSetCullMode(state & DS_CULL_BACK ? GX_CULL_BACK : state & DS_CULL_FRONT ? GX_CULL_FRONT : GX_CULL_NONE);
    if (changed & 0x000C) {
        GXSetColorUpdate(state & DS_COLOR_WRITE ? GX_TRUE : GX_FALSE);
        GXSetAlphaUpdate(state & DS_ALPHA_WRITE ? GX_TRUE : GX_FALSE);
    }
    CurDrawState = state;
}

void GCRenderer_Z::SetRenderBlendOp(u32 flags) {
    const u32 key = flags & BLEND_KEY_MASK;
    if (key == BlendKey) return;
    switch (key & 0x7060) {
    case 0x1000: case 0x1020:
        GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_ONE, GX_LO_CLEAR);
        GXSetZCompLoc(GX_TRUE);
        break;
    case 0x4000: case 0x4020:
        GXSetBlendMode(GX_BM_BLEND, GX_BL_DSTALPHA, GX_BL_ONE, GX_LO_CLEAR);
        GXSetZCompLoc(GX_TRUE);
        break;
    case 0x2000: case 0x2020:
        GXSetBlendMode(GX_BM_SUBTRACT, GX_BL_ONE, GX_BL_ONE, GX_LO_CLEAR);
        GXSetZCompLoc(GX_TRUE);
        break;
    case 0x0020:
        GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_CLEAR);
        GXSetZCompLoc(GX_TRUE);
        break;
    case 0x0040:
        // Cut-outs compare depth after texturing, so that the alpha test decides the depth write.
        GXSetBlendMode(GX_BM_NONE, GX_BL_ONE, GX_BL_ZERO, GX_LO_CLEAR);
        GXSetZCompLoc(GX_FALSE);
        break;
    case 0x0060:
        GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_CLEAR);
        GXSetZCompLoc(GX_FALSE);
        break;
    default:
        GXSetBlendMode(GX_BM_NONE, GX_BL_ONE, GX_BL_ZERO, GX_LO_CLEAR);
        GXSetZCompLoc(GX_TRUE);
        break;
    }
    if (key & 0x20000) DrawState(u16(CurDrawState & ~(DS_CULL_BACK | DS_CULL_FRONT)));
    else DrawState(u16(CurDrawState | DS_CULL_BACK));
    BlendKey = key;
}
