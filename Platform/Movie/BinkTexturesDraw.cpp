// The codec's texture module: the picture drawn by the graphics processor, its planes converted
// from studio-range ITU-R BT.601 Y'CbCr to RGB by texture stages.
//
// R = 1.164 (Y - 16) + 1.596 (Cr - 128)
// G = 1.164 (Y - 16) - 0.392 (Cb - 128) - 0.813 (Cr - 128)
// B = 1.164 (Y - 16) + 2.017 (Cb - 128)
//
// A stage adds d + (a (255 - c) + b c) / 255 with a, b, c 8-bit and d a signed register, so one
// stage adds at most 1.0 x a plane, and a stage whose a and b differ per channel adds a plane with
// a positive coefficient to some channels and a negative one (through 255 - c) to others. The
// coefficients above 1 are split over stages, every stage at scale 1 (a doubled result would also
// double the rounding); the constants of the formula and of the negative terms are one signed
// register, the first stage's d:
//   0 (Y)   d = C0 (offsets), + Y                     (b = the texel, c = 1: exact)
//   1 (Y)   + 41/255 Y on every channel               (konstant alpha of K0, broadcast)
//   2 (Cr)  R + 255/255 Cr (K0), G + 208/255 (255 - Cr) (C1)
//   3 (Cr)  R + 151/255 Cr (K1)
//   4 (Cb)  B + 255/255 Cb (K2), G + 100/255 (255 - Cb) (C2)
//   5 (Cb)  B + 255/255 Cb (K2)
//   6 (Cb)  B + 3/255 Cb (K3), clamped to 0..255
//   7 (A)   colour x tint (the channel's material colour); alpha = the alpha plane (or 255) x tint
// The register values were chosen so that, over every studio-range Y, Cr and Cb, no channel is more
// than 2 away from Bink_YCrCb_to_RGB (1 for red and blue).

#include "Platform/Movie/BinkTextures.h"

namespace {

constexpr GXColorS10 kOffsets = {-222, -172, -276, 0};
constexpr GXColor kCrNegative = {0, 208, 0, 0};  // C1
constexpr GXColor kCbNegative = {0, 100, 0, 0};  // C2
constexpr GXColor kK0 = {255, 0, 0, 41};         // Cr into red; alpha: the rest of Y's 1.164
constexpr GXColor kK1 = {151, 0, 0, 0};          // the rest of Cr's 1.596 into red
constexpr GXColor kK2 = {0, 0, 255, 0};          // Cb into blue, twice
constexpr GXColor kK3 = {0, 0, 3, 0};            // the rest of Cb's 2.017 into blue

struct Stage {
    GXTexMapID map;
    GXTevColorArg a, b, c, d;
    GXTevKColorSel konst;
    bool clamp;
};

}  // namespace

void Draw_Bink_textures(BINKTEXTURESET* set, float x, float y, float w, float h, const uint8_t tint[4]) {
    if (!set || !set->base || !tint) return;
    const uint32_t frame = set->bink_buffers.FrameNum;
    if (frame >= BINKMAXFRAMEBUFFERS) return;
    const GXTexObj* tex = set->textures[frame];
    for (int i = 0; i < 3; ++i)
        if (!tex[i].image) return;
    const bool alpha = tex[3].image != nullptr;

    GXLoadTexObj(&tex[0], BINK_MAP_Y);
    GXLoadTexObj(&tex[1], BINK_MAP_CR);
    GXLoadTexObj(&tex[2], BINK_MAP_CB);
    if (alpha) GXLoadTexObj(&tex[3], BINK_MAP_A);

    GXSetNumChans(1);
    GXSetChanCtrl(GX_COLOR0A0, GX_FALSE, GX_SRC_REG, GX_SRC_REG, GX_LIGHT_NULL, GX_DF_NONE, GX_AF_NONE);
    GXSetChanMatColor(GX_COLOR0A0, GXColor{tint[0], tint[1], tint[2], tint[3]});
    GXSetNumTexGens(1);
    GXSetTexCoordGen2(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY, GX_FALSE, GX_PTIDENTITY);

    GXSetTevColorS10(GX_TEVREG0, kOffsets);
    GXSetTevColor(GX_TEVREG1, kCrNegative);
    GXSetTevColor(GX_TEVREG2, kCbNegative);
    GXSetTevKColor(GX_KCOLOR0, kK0);
    GXSetTevKColor(GX_KCOLOR1, kK1);
    GXSetTevKColor(GX_KCOLOR2, kK2);
    GXSetTevKColor(GX_KCOLOR3, kK3);

    const Stage stages[BINK_TEV_STAGES - 1] = {
        {BINK_MAP_Y, GX_CC_ZERO, GX_CC_TEXC, GX_CC_ONE, GX_CC_C0, GX_TEV_KCSEL_1, false},
        {BINK_MAP_Y, GX_CC_ZERO, GX_CC_KONST, GX_CC_TEXC, GX_CC_CPREV, GX_TEV_KCSEL_K0_A, false},
        {BINK_MAP_CR, GX_CC_C1, GX_CC_KONST, GX_CC_TEXC, GX_CC_CPREV, GX_TEV_KCSEL_K0, false},
        {BINK_MAP_CR, GX_CC_ZERO, GX_CC_KONST, GX_CC_TEXC, GX_CC_CPREV, GX_TEV_KCSEL_K1, false},
        {BINK_MAP_CB, GX_CC_C2, GX_CC_KONST, GX_CC_TEXC, GX_CC_CPREV, GX_TEV_KCSEL_K2, false},
        {BINK_MAP_CB, GX_CC_ZERO, GX_CC_KONST, GX_CC_TEXC, GX_CC_CPREV, GX_TEV_KCSEL_K2, false},
        {BINK_MAP_CB, GX_CC_ZERO, GX_CC_KONST, GX_CC_TEXC, GX_CC_CPREV, GX_TEV_KCSEL_K3, true},
    };
    GXSetNumIndStages(0);
    GXSetNumTevStages(static_cast<u8>(BINK_TEV_STAGES));
    for (uint32_t i = 0; i < BINK_TEV_STAGES - 1; ++i) {
        const Stage& s = stages[i];
        const auto id = static_cast<GXTevStageID>(i);
        GXSetTevDirect(id);
        GXSetTevOrder(id, GX_TEXCOORD0, s.map, GX_COLOR0A0);
        GXSetTevKColorSel(id, s.konst);
        GXSetTevColorIn(id, s.a, s.b, s.c, s.d);
        GXSetTevColorOp(id, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, s.clamp ? GX_TRUE : GX_FALSE, GX_TEVPREV);
        GXSetTevAlphaIn(id, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO);
        GXSetTevAlphaOp(id, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
    }
    const auto last = static_cast<GXTevStageID>(BINK_TEV_STAGES - 1);
    GXSetTevDirect(last);
    GXSetTevOrder(last, alpha ? GX_TEXCOORD0 : GX_TEXCOORD_NULL, alpha ? BINK_MAP_A : GX_TEXMAP_NULL, GX_COLOR0A0);
    GXSetTevKAlphaSel(last, static_cast<GXTevKAlphaSel>(GX_TEV_KASEL_1));
    GXSetTevColorIn(last, GX_CC_ZERO, GX_CC_CPREV, GX_CC_RASC, GX_CC_ZERO);
    GXSetTevColorOp(last, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
    GXSetTevAlphaIn(last, GX_CA_ZERO, alpha ? GX_CA_TEXA : GX_CA_KONST, GX_CA_RASA, GX_CA_ZERO);
    GXSetTevAlphaOp(last, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);

    GXClearVtxDesc();
    GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
    GXSetVtxDesc(GX_VA_TEX0, GX_DIRECT);
    GXSetVtxAttrFmt(GX_VTXFMT6, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
    GXSetVtxAttrFmt(GX_VTXFMT6, GX_VA_TEX0, GX_TEX_ST, GX_F32, 0);
    GXBegin(GX_QUADS, GX_VTXFMT6, 4);
    GXPosition3f32(x, y, -1.0f), GXTexCoord2f32(0.0f, 0.0f);
    GXPosition3f32(x + w, y, -1.0f), GXTexCoord2f32(1.0f, 0.0f);
    GXPosition3f32(x + w, y + h, -1.0f), GXTexCoord2f32(1.0f, 1.0f);
    GXPosition3f32(x, y + h, -1.0f), GXTexCoord2f32(0.0f, 1.0f);
    GXEnd();
}
