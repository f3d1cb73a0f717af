// Pixel-engine and colour-channel state setters.
#include "Platform/GX/GXState.h"

using namespace gx;

void GXSetZMode(GXBool compareEnable, GXCompare func, GXBool updateEnable) {
    GX_RECORD("GXSetZMode(%u, %u, %u)", compareEnable, func, updateEnable);
    S().zEnable = compareEnable;
    S().zFunc = func & 7;
    S().zUpdate = updateEnable;
}
void GXSetZCompLoc(GXBool beforeTex) {
    GX_RECORD("GXSetZCompLoc(%u)", beforeTex);
    S().zBeforeTex = beforeTex;
}
void GXSetColorUpdate(GXBool update) {
    GX_RECORD("GXSetColorUpdate(%u)", update);
    S().colorUpdate = update;
}
void GXSetAlphaUpdate(GXBool update) {
    GX_RECORD("GXSetAlphaUpdate(%u)", update);
    S().alphaUpdate = update;
}
void GXSetAlphaCompare(GXCompare comp0, u8 ref0, GXAlphaOp op, GXCompare comp1, u8 ref1) {
    GX_RECORD("GXSetAlphaCompare(%u, %u, %u, %u, %u)", comp0, ref0, op, comp1, ref1);
    State& s = S();
    s.alphaComp0 = comp0 & 7;
    s.alphaRef0 = ref0;
    s.alphaOp = op & 3;
    s.alphaComp1 = comp1 & 7;
    s.alphaRef1 = ref1;
}
void GXSetCullMode(GXCullMode mode) {
    GX_RECORD("GXSetCullMode(%u)", mode);
    S().cullMode = mode & 3;
}
void GXSetDstAlpha(GXBool enable, u8 alpha) {
    GX_RECORD("GXSetDstAlpha(%u, %u)", enable, alpha);
    S().dstAlphaEnable = enable;
    S().dstAlpha = alpha;
}
void GXSetBlendMode(GXBlendMode type, GXBlendFactor srcFactor, GXBlendFactor dstFactor, GXLogicOp op) {
    GX_RECORD("GXSetBlendMode(%u, %u, %u, %u)", type, srcFactor, dstFactor, op);
    State& s = S();
    s.blendMode = type & 3;
    s.blendSrc = srcFactor & 7;
    s.blendDst = dstFactor & 7;
    s.logicOp = op & 15;
}

void GXSetNumChans(u8 nChans) {
    GX_RECORD("GXSetNumChans(%u)", nChans);
    S().numChans = nChans;
}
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
    SetChanColor(S().matColor, chan, matColor);
}
void GXSetChanAmbColor(GXChannelID chan, GXColor ambColor) {
    GX_RECORD("GXSetChanAmbColor(%u, %u, %u, %u, %u)", chan, ambColor.r, ambColor.g, ambColor.b, ambColor.a);
    SetChanColor(S().ambColor, chan, ambColor);
}
