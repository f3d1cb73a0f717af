// The console renderer's render contexts: texture-coordinate generators, colour channels and
// texture-environment stages of each context.
//
// A stage computes d + (1 - c) a + c b (or d minus it), scaled and clamped into PREV. The lit
// contexts light colour channel 1 from register sources (the material colour, the ambient colour
// and the directional light plus the omni lights) and start with
//   L  lit colour + material added colour (register 0), lit alpha;
// then multiply by
//   V  the vertex colour (channel 0), alpha kept;
//   T  the texture x 2, alpha times texture alpha (To: texture alpha ignored);
//   M  the light map (texture map 1, second coordinates), when one is set.
#include "Engine/Core/Assert_Z.h"
#include "Engine/Scene/Material_Z.h"
#include "Engine/Scene/SystemDatas_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Engine/Wii/GCRenderer_Z.h"

namespace {

constexpr GXTevColorArg CPREV = GX_CC_CPREV, C0 = GX_CC_C0, C1 = GX_CC_C1, C2 = GX_CC_C2, TEXC = GX_CC_TEXC,
                        RASC = GX_CC_RASC, ONE = GX_CC_ONE, ZERO = GX_CC_ZERO;
constexpr GXTevAlphaArg APREV = GX_CA_APREV, A1 = GX_CA_A1, TEXA = GX_CA_TEXA, RASA = GX_CA_RASA,
                        KONST = GX_CA_KONST, AZERO = GX_CA_ZERO;

struct StageDesc {
    GXTexCoordID coord;
    u32 map;
    GXChannelID chan;
    GXTevColorArg c[4];
    GXTevAlphaArg a[4];
    GXTevScale scale;  // of the colour; alpha is never scaled
    GXTevOp op;        // of the colour; alpha always adds
};

void Stage(u32 index, const StageDesc& s) {
    const GXTevStageID id = GXTevStageID(index);
    GXSetTevOrder(id, s.coord, s.map, s.chan);
    GXSetTevColorIn(id, s.c[0], s.c[1], s.c[2], s.c[3]);
    GXSetTevAlphaIn(id, s.a[0], s.a[1], s.a[2], s.a[3]);
    GXSetTevColorOp(id, s.op, GX_TB_ZERO, s.scale, GX_TRUE, GX_TEVPREV);
    GXSetTevAlphaOp(id, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
    // The konstant alpha these stages read is the constant 1, whatever an earlier set-up chose.
    for (GXTevAlphaArg arg : s.a)
        if (arg == KONST) {
            GXSetTevKAlphaSel(id, GXTevKAlphaSel(GX_TEV_KASEL_1));
            break;
        }
}

constexpr GXTexCoordID TC0 = GX_TEXCOORD0, TC1 = GX_TEXCOORD1, TCN = GX_TEXCOORD_NULL;
constexpr u32 MAP0 = GX_TEXMAP0, MAP1 = GX_TEXMAP1, MAPN = GX_TEXMAP_NULL;
constexpr GXTevScale X1 = GX_CS_SCALE_1, X2 = GX_CS_SCALE_2;
constexpr GXTevOp ADD = GX_TEV_ADD, SUB = GX_TEV_SUB;

constexpr StageDesc kL{TCN, MAPN, GX_COLOR1A1, {ZERO, RASC, ONE, C0}, {AZERO, AZERO, AZERO, RASA}, X1, ADD};
constexpr StageDesc kV{TCN, MAPN, GX_COLOR0A0, {ZERO, CPREV, RASC, ZERO}, {AZERO, AZERO, AZERO, APREV}, X1, ADD};
constexpr StageDesc kT{TC0, MAP0, GX_COLOR_NULL, {ZERO, CPREV, TEXC, ZERO}, {AZERO, APREV, TEXA, AZERO}, X2, ADD};
constexpr StageDesc kTo{TC0, MAP0, GX_COLOR_NULL, {ZERO, CPREV, TEXC, ZERO}, {AZERO, APREV, KONST, AZERO}, X2, ADD};
constexpr StageDesc kM{TC1, MAP1, GX_COLOR_NULL, {ZERO, CPREV, TEXC, ZERO}, {AZERO, AZERO, AZERO, APREV}, X1, ADD};

// Coordinate generator 0 from the first coordinates, through the material's texture matrix or not.
void Gen0(u32 mtx) { GXSetTexCoordGen2(GX_TEXCOORD0, GX_TG_MTX3x4, GX_TG_TEXCOORD0, mtx, GX_FALSE, GX_PTIDENTITY); }
// Generator 1: the second coordinates (light map).
void Gen1() { GXSetTexCoordGen2(GX_TEXCOORD1, GX_TG_MTX3x4, GX_TG_TEX1, GX_IDENTITY, GX_FALSE, GX_PTIDENTITY); }

void VtxChannel() {
    GXSetNumChans(1);
    GXSetChanCtrl(GX_COLOR0A0, GX_FALSE, GX_SRC_VTX, GX_SRC_VTX, 0, GX_DF_CLAMP, GX_AF_NONE);
}
void RegChannel() {
    GXSetNumChans(1);
    GXSetChanCtrl(GX_COLOR0A0, GX_FALSE, GX_SRC_REG, GX_SRC_REG, 0, GX_DF_CLAMP, GX_AF_NONE);
}
void LitChannels(u32 omniMask) {
    GXSetNumChans(2);
    GXSetChanCtrl(GX_COLOR0A0, GX_FALSE, GX_SRC_VTX, GX_SRC_VTX, 0, GX_DF_CLAMP, GX_AF_NONE);
    GXSetChanCtrl(GX_COLOR1A1, GX_TRUE, GX_SRC_REG, GX_SRC_REG, omniMask | GX_LIGHT0, GX_DF_CLAMP, GX_AF_SPOT);
}

// A lit context: its stages, then the light-map stage when there is a light map. Answers the
// number of coordinate generators.
u32 Lit(u32 omniMask, bool lightMap, std::initializer_list<const StageDesc*> stages) {
    Gen0(GX_TEXMTX0);
    if (lightMap) Gen1();
    LitChannels(omniMask);
    u32 n = 0;
    for (const StageDesc* s : stages) Stage(n++, *s);
    if (lightMap) Stage(n++, kM);
    GXSetNumTevStages(u8(n));
    return lightMap ? 2 : 1;
}

void Single(const StageDesc& s) {
    GXSetNumTevStages(1);
    Stage(0, s);
}

}  // namespace

void GCRenderer_Z::SetRenderContext(u32 context) {
    const bool lightMap = ActiveBitmap[1] != nullptr;
    const u32 key = context | (OmniMask | 1) | (lightMap ? RC_KEY_LIGHTMAP : 0) | (MaterialVariant & 1 ? RC_KEY_VARIANT : 0);
    if (key == ContextKey) return;
    ContextKey = key;

    u32 gens = 0;
    switch (context & RC_MASK) {
    case RC_PATCH: case RC_LIT_VTX: gens = Lit(OmniMask, lightMap, {&kL, &kV, &kT}); break;
    case RC_PATCH_CUTOUT:
        gens = Lit(OmniMask, lightMap, {&kL, &kV, &kTo});
        GXSetTevColor(GX_TEVREG2, GXColor{255, 255, 255, 255});
        break;
    case RC_MESH: gens = Lit(OmniMask, lightMap, {&kL, &kT}); break;
    case RC_MESH_CUTOUT:
        gens = Lit(OmniMask, lightMap, {&kL, &kTo});
        GXSetTevColor(GX_TEVREG1, GXColor{255, 255, 255, 255});
        break;
    case RC_2D:
        Gen0(GX_IDENTITY), gens = 1;
        VtxChannel();
        Single({TC0, MAP0, GX_COLOR0A0, {ZERO, RASC, TEXC, ZERO}, {AZERO, RASA, TEXA, AZERO}, X2, ADD});
        break;
    case RC_2D_OPAQUE:
        Gen0(GX_IDENTITY), gens = 1;
        VtxChannel();
        Single({TC0, MAP0, GX_COLOR0A0, {ZERO, RASC, TEXC, ZERO}, {AZERO, RASA, KONST, AZERO}, X2, ADD});
        break;
    case RC_FLAT:
        RegChannel();
        Single({TCN, MAPN, GX_COLOR0A0, {ZERO, ZERO, ZERO, C1}, {AZERO, AZERO, AZERO, A1}, X1, ADD});
        break;
    case RC_SPRITE:
        Gen0(GX_TEXMTX0), gens = 1;
        VtxChannel();
        GXSetNumTevStages(2);
        Stage(0, {TC0, MAP0, GX_COLOR0A0, {ZERO, RASC, TEXC, ZERO}, {AZERO, RASA, TEXA, AZERO}, X1, ADD});
        Stage(1, {TCN, MAPN, GX_COLOR_NULL, {ZERO, CPREV, ONE, ZERO}, {AZERO, APREV, A1, AZERO}, X2, ADD});
        break;
    case RC_BRIGHT_PASS: {
        Gen0(GX_IDENTITY), gens = 1;
        VtxChannel();
        GXSetNumTevStages(3);
        Stage(0, {TC0, MAP0, GX_COLOR0A0, {ZERO, RASC, TEXC, ZERO}, {AZERO, RASA, KONST, AZERO}, X2, ADD});
        Stage(1, {TC0, MAP0, GX_COLOR0A0, {C1, ZERO, ZERO, CPREV}, {AZERO, AZERO, AZERO, KONST}, X1, SUB});
        Stage(2, {TCN, MAPN, GX_COLOR_NULL, {ZERO, CPREV, C2, ZERO}, {AZERO, AZERO, AZERO, KONST}, X1, ADD});
        // The threshold is the bloom material's colour, the gain its alpha.
        const Material_Z* bloom =
            gData.SystemDatas ? static_cast<Material_Z*>(gData.SystemDatas->GetBloomMaterial()) : nullptr;
        if (bloom) {
            auto byte = [](f32 v) -> u8 { const f32 x = v * 255.0f; return x >= 255.0f ? 255 : x > 0.0f ? u8(x) : 0; };
            const f32 g = 128.0f * bloom->Diffuse.a;
            const u8 gain = g >= 255.0f ? 255 : g > 0.0f ? u8(g) : 0;
            GXSetTevColor(GX_TEVREG1, GXColor{byte(bloom->Diffuse.r), byte(bloom->Diffuse.g), byte(bloom->Diffuse.b), 255});
            GXSetTevColor(GX_TEVREG2, GXColor{gain, gain, gain, 255});
        }
        break;
    }
    case RC_SHADOW:
        VtxChannel();
        Single({TCN, MAPN, GX_COLOR_NULL, {ZERO, ONE, C1, ZERO}, {AZERO, KONST, A1, AZERO}, X2, ADD});
        GXSetTevColor(GX_TEVREG1, GXColor{4, 4, 4, 4});
        break;
    case RC_TEX_ALPHA:
        Gen0(GX_IDENTITY), gens = 1;
        VtxChannel();
        Single({TC0, MAP0, GX_COLOR0A0, {ZERO, ONE, RASC, ZERO}, {AZERO, KONST, TEXA, AZERO}, X1, ADD});
        break;
    case RC_CUSTOM: gens = 4; break;
    default: ExceptionFonc_Z("(Bool) (0==1)", __FILE__, __LINE__, "unknown render context"); break;
    }
    GXSetNumTexGens(u8(gens));
}
