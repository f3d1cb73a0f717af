// Pixel-engine and colour-channel state setters.
#include "Platform/GX/GXState.h"

using namespace gx;

// Stores the pixel-engine and colour-channel settings that later drawing works from. Each setter
// passes its arguments to GX_RECORD, then to InList; when InList answers true, the setter returns
// with the state untouched. The setters flush nothing: a queued triangle keeps the index of the
// RasterState record made for its primitive. Enum arguments are masked to their field's width
// before they are stored.
void GXSetZMode(GXBool compareEnable, GXCompare func, GXBool updateEnable) {
    GX_RECORD("GXSetZMode(%u, %u, %u)", compareEnable, func, updateEnable);
    if (InList(kLcZMode, u32(compareEnable), u32(func), u32(updateEnable))) return;
    S().zEnable = compareEnable;
    S().zFunc = func & 7;
    S().zUpdate = updateEnable;
}
void GXSetZCompLoc(GXBool beforeTex) {
    GX_RECORD("GXSetZCompLoc(%u)", beforeTex);
    if (InList(kLcZCompLoc, u32(beforeTex))) return;
    // When set, WritePixel stores the depth before the alpha compare, so a fragment that compare
    // rejects can still leave its depth behind.
    S().zBeforeTex = beforeTex;
}
void GXSetColorUpdate(GXBool update) {
    GX_RECORD("GXSetColorUpdate(%u)", update);
    if (InList(kLcColorUpdate, u32(update))) return;
    // With colour off, a blend whose source factor is source alpha adds that alpha unweighted:
    // source 8 over stored 16 with destination factor one gives 24.
    S().colorUpdate = update;
}
void GXSetAlphaUpdate(GXBool update) {
    GX_RECORD("GXSetAlphaUpdate(%u)", update);
    if (InList(kLcAlphaUpdate, u32(update))) return;
    S().alphaUpdate = update;
}
void GXSetAlphaCompare(GXCompare comp0, u8 ref0, GXAlphaOp op, GXCompare comp1, u8 ref1) {
    GX_RECORD("GXSetAlphaCompare(%u, %u, %u, %u, %u)", comp0, ref0, op, comp1, ref1);
    if (InList(kLcAlphaCompare, u32(comp0), u32(ref0), u32(op), u32(comp1), u32(ref1))) return;
    State& s = S();
    s.alphaComp0 = comp0 & 7;
    s.alphaRef0 = ref0;
    s.alphaOp = op & 3;
    s.alphaComp1 = comp1 & 7;
    s.alphaRef1 = ref1;
}
void GXSetCullMode(GXCullMode mode) {
    GX_RECORD("GXSetCullMode(%u)", mode);
    if (InList(kLcCullMode, u32(mode))) return;
    S().cullMode = mode & 3;
}
void GXSetDstAlpha(GXBool enable, u8 alpha) {
    GX_RECORD("GXSetDstAlpha(%u, %u)", enable, alpha);
    if (InList(kLcDstAlpha, u32(enable), u32(alpha))) return;
    S().dstAlphaEnable = enable;
    // Replaces the blended alpha only while alpha updates are on; Pack still forces 255 in formats
    // without alpha.
    S().dstAlpha = alpha;
}
void GXSetBlendMode(GXBlendMode type, GXBlendFactor srcFactor, GXBlendFactor dstFactor, GXLogicOp op) {
    GX_RECORD("GXSetBlendMode(%u, %u, %u, %u)", type, srcFactor, dstFactor, op);
    if (InList(kLcBlendMode, u32(type), u32(srcFactor), u32(dstFactor), u32(op))) return;
    State& s = S();
    // The factors matter only to GX_BM_BLEND and the logic operation only to GX_BM_LOGIC, but all
    // are stored whatever the type.
    s.blendMode = type & 3;
    s.blendSrc = srcFactor & 7;
    s.blendDst = dstFactor & 7;
    s.logicOp = op & 15;
}

void GXSetNumChans(u8 nChans) {
    GX_RECORD("GXSetNumChans(%u)", nChans);
    if (InList(kLcNumChans, u32(nChans))) return;
    S().numChans = nChans;
}
// Writes only the components the channel names: GX_COLOR0 with {10, 20, 30, 40} over {1, 2, 3, 4}
// leaves {10, 20, 30, 4}. Any channel not listed changes neither register.
static void SetChanColor(GXColor* regs, GXChannelID chan, GXColor c) {
    switch (chan) {
    case GX_COLOR0: regs[0].r = c.r, regs[0].g = c.g, regs[0].b = c.b; break;
    case GX_COLOR1: regs[1].r = c.r, regs[1].g = c.g, regs[1].b = c.b; break;
    case GX_ALPHA0: regs[0].a = c.a; break;
    case GX_ALPHA1: regs[1].a = c.a; break;
    case GX_COLOR0A0: regs[0] = c; break;
    case GX_COLOR1A1: regs[1] = c; break;
    default: break;
    }
}
void GXSetChanMatColor(GXChannelID chan, GXColor matColor) {
    GX_RECORD("GXSetChanMatColor(%u, %u, %u, %u, %u)", chan, matColor.r, matColor.g, matColor.b, matColor.a);
    if (InList(kLcChanMatColor, u32(chan), matColor)) return;
    SetChanColor(S().matColor, chan, matColor);
}
void GXSetChanAmbColor(GXChannelID chan, GXColor ambColor) {
    GX_RECORD("GXSetChanAmbColor(%u, %u, %u, %u, %u)", chan, ambColor.r, ambColor.g, ambColor.b, ambColor.a);
    if (InList(kLcChanAmbColor, u32(chan), ambColor)) return;
    SetChanColor(S().ambColor, chan, ambColor);
}
