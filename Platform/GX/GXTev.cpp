// Texture-coordinate generation, the texture environment (TEV) and fog.
//
// A stage computes, per component, out = clamp(scale x (d +/- ((255 - c) a + c b) / 255 + bias))
// with a, b, c taken as 8-bit values and d and the registers as signed 10-bit values; the result
// goes to the stage's output register. The fragment's colour is PREV after the last stage, then fog
// mixes in the fog colour by f = (eye depth - start) / (end - start), clamped to 0..1.
#include <algorithm>
#include <bit>
#include <cmath>

#include "Platform/GX/GXSampleLanes.h"
#include "Platform/GX/GXState.h"

namespace gx {

int ActiveVaryings() {
    const State& s = S();
    if (s.fogType != GX_FOG_NONE) return kVarEyeDepth + 1;
    for (u32 i = 0; i < s.numTevStages; ++i)
        if (s.tev[i].coord < kTexGens && s.tev[i].map < GX_MAX_TEXMAP) return kVarTex1 + 3;
    return kVarTex0;
}

void GenTexCoords(const f32 pos[3], const f32 nrm[3], const f32 tex[2][2], f32* var) {
    const State& s = S();
    for (u32 g = 0; g < kTexGens; ++g) {
        f32* out = var + kVarTex0 + 3 * g;
        if (g >= s.numTexGens) {
            out[0] = out[1] = 0, out[2] = 1;
            continue;
        }
        const TexGen& tg = s.texGens[g];
        f32 in[4] = {0, 0, 1, 1};
        if (tg.src == GX_TG_POS) in[0] = pos[0], in[1] = pos[1], in[2] = pos[2];
        else if (tg.src == GX_TG_NRM) in[0] = nrm[0], in[1] = nrm[1], in[2] = nrm[2];
        else {
            const u32 t = tg.src >= GX_TG_TEXCOORD0 ? tg.src - GX_TG_TEXCOORD0 : tg.src - GX_TG_TEX0;
            if (t < 2) in[0] = tex[t][0], in[1] = tex[t][1];
        }
        const f32(*m)[4] = &s.mtxMem[tg.mtx <= 61 ? tg.mtx : GX_IDENTITY];
        for (int r = 0; r < 3; ++r) out[r] = m[r][0] * in[0] + m[r][1] * in[1] + m[r][2] * in[2] + m[r][3] * in[3];
        if (tg.func == GX_TG_MTX2x4) out[2] = 1;
    }
}

namespace {

s32 Konst(const State& s, u32 sel, int comp) {
    if (sel <= GX_TEV_KCSEL_1_8) return s32((8 - sel) * 255 / 8);
    if (sel < GX_TEV_KCSEL_K0) return 0;
    const GXColor& k = s.kColors[sel & 3];
    const u8 ch[4] = {k.r, k.g, k.b, k.a};
    if (sel < GX_TEV_KCSEL_K0_R) return ch[comp];  // the register's own component
    return ch[(sel - GX_TEV_KCSEL_K0_R) >> 2];
}

}  // namespace

namespace {
// The start-up stage: it passes a colour channel through unchanged.
bool PassesChannel(const TevStage& t) {
    return t.cin[0] == GX_CC_ZERO && t.cin[1] == GX_CC_ZERO && t.cin[2] == GX_CC_ZERO && t.cin[3] == GX_CC_RASC &&
           t.ain[0] == GX_CA_ZERO && t.ain[1] == GX_CA_ZERO && t.ain[2] == GX_CA_ZERO && t.ain[3] == GX_CA_RASA &&
           t.cop == GX_TEV_ADD && t.aop == GX_TEV_ADD && t.cbias == GX_TB_ZERO && t.abias == GX_TB_ZERO &&
           t.cscale == GX_CS_SCALE_1 && t.ascale == GX_CS_SCALE_1 && t.cout == GX_TEVPREV && t.aout == GX_TEVPREV;
}
}  // namespace

bool NeedsFootprint() {
    const State& s = S();
    for (u32 i = 0; i < s.numTevStages; ++i) {
        const TevStage& t = s.tev[i];
        if (t.coord < kTexGens && t.map < GX_MAX_TEXMAP && s.maps[t.map].loaded && s.maps[t.map].decoded &&
            !s.maps[t.map].decoded->mips.empty())
            return true;
    }
    return false;
}

namespace {
bool CompareAlpha(u32 func, u32 a, u32 b) {
    switch (func) {
    case GX_NEVER: return false;
    case GX_LESS: return a < b;
    case GX_EQUAL: return a == b;
    case GX_LEQUAL: return a <= b;
    case GX_GREATER: return a > b;
    case GX_NEQUAL: return a != b;
    case GX_GEQUAL: return a >= b;
    default: return true;
    }
}

u8 ColorSlot(u32 arg, int i, u8 ras) {
    switch (arg) {
    case GX_CC_CPREV: return u8(0 + i);
    case GX_CC_APREV: return 3;
    case GX_CC_C0: return u8(4 + i);
    case GX_CC_A0: return 7;
    case GX_CC_C1: return u8(8 + i);
    case GX_CC_A1: return 11;
    case GX_CC_C2: return u8(12 + i);
    case GX_CC_A2: return 15;
    case GX_CC_TEXC: return u8(16 + i);
    case GX_CC_TEXA: return 19;
    case GX_CC_RASC: return ras < 2 ? u8(20 + i) : 24;
    case GX_CC_RASA: return ras < 2 ? 23 : 24;
    case GX_CC_ONE: return 32;
    case GX_CC_HALF: return 33;
    case GX_CC_KONST: return u8(28 + i);
    default: return 24;
    }
}

u8 AlphaSlot(u32 arg, u8 ras) {
    switch (arg) {
    case GX_CA_APREV: return 3;
    case GX_CA_A0: return 7;
    case GX_CA_A1: return 11;
    case GX_CA_A2: return 15;
    case GX_CA_TEXA: return 19;
    case GX_CA_RASA: return ras < 2 ? 23 : 24;
    case GX_CA_KONST: return 31;
    default: return 24;
    }
}

inline s32 Combine(s32 a, s32 b, s32 c, s32 d, bool sub, s32 bias, int shift, bool half, s32 lo, s32 hi) {
    a = std::clamp(a, 0, 255), b = std::clamp(b, 0, 255), c = std::clamp(c, 0, 255);
    const s32 lerp = (a * (255 - c) + b * c + 127) / 255;
    s32 v = (sub ? d - lerp : d + lerp) + bias;
    v = half ? v >> 1 : v * (1 << shift);
    return std::clamp(v, lo, hi);
}

constexpr u8 kSlotZero = 24, kSlotOne = 32, kSlotKonst = 28, kSlotClamped = 34;

u8 FormOf(u8 a, u8 b, u8 c) {
    if (c == kSlotZero) return kFormA;
    if (c == kSlotOne) return kFormB;
    if (a == kSlotZero && b == kSlotZero) return kFormZero;
    if (a == kSlotZero) return kFormMulB;
    if (b == kSlotZero) return kFormMulA;
    return kFormLerp;
}

// The batched shading's plan of a stage: the forms of its mixes, its clamped register inputs.
void PlanStage(StageOp& op) {
    op.clampRegs = 0;
    op.konstRead = false;
    auto input = [&](u8 slot) {
        if (slot >= kSlotKonst && slot < kSlotKonst + 4) op.konstRead = true;
        if (slot >= 16) return slot;
        op.clampRegs = u16(op.clampRegs | (1u << slot));
        return u8(slot + kSlotClamped);
    };
    for (int k = 0; k < 3; ++k) {
        for (int i = 0; i < 3; ++i) op.cin[k][i] = input(op.c[k][i]);
        op.ain[k] = input(op.a[k]);
    }
    for (int i = 0; i < 3; ++i)
        if (op.c[3][i] >= kSlotKonst && op.c[3][i] < kSlotKonst + 4) op.konstRead = true;
    if (op.a[3] >= kSlotKonst && op.a[3] < kSlotKonst + 4) op.konstRead = true;
    // Colour inputs are the same kind of slot for red, green and blue: one form for the three.
    op.cform = FormOf(op.c[0][0], op.c[1][0], op.c[2][0]);
    op.aform = FormOf(op.a[0], op.a[1], op.a[2]);
    op.cplain = !op.csub && op.cbias == 0 && !op.chalf && op.clo == 0;
    op.aplain = !op.asub && op.abias == 0 && !op.ahalf && op.alo == 0;
}

// The value (PackedStage) a slot of the per-pixel interpreter belongs to, and whether the slot is
// that value's alpha.
u8 PackedValue(u8 slot) {
    if (slot < 16) return u8(slot / 4);
    if (slot < 20) return 4;
    if (slot < 24) return 5;
    if (slot < 28) return 6;
    if (slot < 32) return 7;
    return slot == 32 ? 8 : 9;
}
bool AlphaSlotOf(u8 slot) { return slot < 32 && (slot & 3) == 3 && !(slot >= 24 && slot < 28); }

void PlanPackedStage(const TevStage& t, const StageOp& op, PackedStage& p) {
    auto fill = [](s16 (&v)[2][16], s32 colour, s32 alpha) {
        for (int i = 0; i < 16; ++i) v[0][i] = s16(colour);
        for (int i = 0; i < 8; ++i) v[1][i] = s16(colour), v[1][8 + i] = s16(alpha);
    };
    for (int i = 0; i < 8; ++i) {
        p.konst[0][i] = s16(op.konst[0]), p.konst[0][8 + i] = s16(op.konst[1]);
        p.konst[1][i] = s16(op.konst[2]), p.konst[1][8 + i] = s16(op.konst[3]);
    }
    fill(p.sign, op.csub ? -1 : 1, op.asub ? -1 : 1);
    fill(p.bias, op.cbias, op.abias);
    fill(p.mul, op.chalf ? 1 : 1 << op.cshift, op.ahalf ? 1 : 1 << op.ashift);
    fill(p.lo, op.clo, op.alo);
    fill(p.hi, op.chi, op.ahi);
    fill(p.halve, op.chalf ? -1 : 0, op.ahalf ? -1 : 0);
    p.anyHalve = op.chalf || op.ahalf;
    p.plain = !op.csub && !op.asub && op.cbias == 0 && op.abias == 0 && !op.chalf && !op.ahalf && op.cshift == 0 &&
              op.ashift == 0;
    for (int k = 0; k < 4; ++k) {
        // Red's slot says the colour input's value (green and blue take the same value's own
        // channels, or its alpha with red).
        p.qc[k] = PackedValue(op.c[k][0]);
        p.ca[k] = AlphaSlotOf(op.c[k][0]);
        p.qa[k] = PackedValue(op.a[k]);
        if (k < 3) p.clamp[k] = p.qc[k] < 4 || p.qa[k] < 4;
    }
    p.cout = u8(t.cout & 3), p.aout = u8(t.aout & 3);
}

// A modulate-chain stage's plan (ChainStage), or false when the stage is not one.
bool PlanChainStage(u32 st, const TevStage& t, const StageOp& op, ChainStage& c) {
    if (op.csub || op.asub || op.cbias != 0 || op.abias != 0 || op.chalf || op.ahalf || op.clo != 0 || op.alo != 0 ||
        t.cout != GX_TEVPREV || t.aout != GX_TEVPREV)
        return false;
    auto uses = [&](u32 cc, u32 ca) {
        for (int k = 0; k < 4; ++k)
            if (t.cin[k] == cc || t.ain[k] == ca) return true;
        return false;
    };
    const bool ras = uses(GX_CC_RASC, GX_CA_RASA), prev = uses(GX_CC_CPREV, GX_CA_APREV);
    if (ras && prev) return false;
    if (ras && op.ras >= 2) return false;
    if (prev && st == 0) return false;  // PREV's start values may lie outside 0..255
    c.xRas = ras;
    // Inputs a, b, c, d: modulate (0, X, T, 0) or (0, T, X, 0); X alone (0, 0, 0, X); T alone (0, 0, 0, T).
    auto mode = [](const u32* in, u32 zero, u32 x, u32 tex, bool& useX, bool& useT) {
        if (in[0] != zero) return false;
        if (in[3] == zero && ((in[1] == x && in[2] == tex) || (in[1] == tex && in[2] == x))) {
            useX = useT = true;
            return true;
        }
        if (in[1] != zero || in[2] != zero) return false;
        useX = in[3] == x, useT = in[3] == tex;
        return useX || useT;
    };
    bool cx = false, ct = false, ax = false, at = false;
    const u32 xc = ras ? GX_CC_RASC : GX_CC_CPREV, xa = ras ? GX_CA_RASA : GX_CA_APREV;
    if (!mode(t.cin, GX_CC_ZERO, xc, GX_CC_TEXC, cx, ct) || !mode(t.ain, GX_CA_ZERO, xa, GX_CA_TEXA, ax, at))
        return false;
    for (int h = 0; h < 2; ++h)
        for (int i = 0; i < 16; ++i) {
            const bool alpha = h == 1 && i >= 8;
            const bool ux = alpha ? ax : cx, ut = alpha ? at : ct;
            c.xMask[h][i] = s16(ux ? -1 : 0), c.xOne[h][i] = s16(ux ? 0 : 255);
            c.tMask[h][i] = s16(ut ? -1 : 0), c.tOne[h][i] = s16(ut ? 0 : 255);
            c.mul[h][i] = s16(1 << (alpha ? op.ashift : op.cshift));
        }
    return true;
}

void SetOp(u32 op, u32 bias, u32 scale, bool clamp, bool& sub, s32& b, int& shift, bool& half, s32& lo, s32& hi) {
    sub = op == GX_TEV_SUB;
    b = bias == GX_TB_ADDHALF ? 128 : bias == GX_TB_SUBHALF ? -128 : 0;
    shift = scale == GX_CS_SCALE_2 ? 1 : scale == GX_CS_SCALE_4 ? 2 : 0;
    half = scale == GX_CS_DIVIDE_2;
    lo = clamp ? 0 : -1024, hi = clamp ? 255 : 1023;
}
}  // namespace

void MakeRasterState(RasterState& r) {
    const State& s = S();
    r.pixelFmt = s.pixelFmt;
    for (int i = 0; i < 4; ++i) r.scissor[i] = s.scissor[i];
    r.zEnable = s.zEnable, r.zUpdate = s.zUpdate, r.zBeforeTex = s.zBeforeTex, r.zFunc = s.zFunc;
    r.colorUpdate = s.colorUpdate, r.alphaUpdate = s.alphaUpdate;
    bool always = true;
    for (u32 a = 0; a < 256; ++a) {
        const bool p0 = CompareAlpha(s.alphaComp0, a, s.alphaRef0), p1 = CompareAlpha(s.alphaComp1, a, s.alphaRef1);
        bool p;
        switch (s.alphaOp) {
        case GX_AOP_AND: p = p0 && p1; break;
        case GX_AOP_OR: p = p0 || p1; break;
        case GX_AOP_XOR: p = p0 != p1; break;
        default: p = p0 == p1; break;
        }
        r.alphaPass[a] = p;
        always = always && p;
    }
    // The depth test can run before shading when it does not depend on the alpha test's outcome.
    r.earlyZ = s.zEnable && (s.zBeforeTex || always);
    r.dstAlphaEnable = s.dstAlphaEnable, r.dstAlpha = s.dstAlpha;
    r.blendMode = s.blendMode, r.blendSrc = s.blendSrc, r.blendDst = s.blendDst, r.logicOp = s.logicOp;
    r.numTevStages = s.numTevStages;
    r.passChan = -1;
    r.rasUsed[0] = r.rasUsed[1] = false;
    if (s.numTevStages == 1 && s.fogType == GX_FOG_NONE && PassesChannel(s.tev[0]) &&
        (s.tev[0].chan == GX_COLOR0A0 || s.tev[0].chan == GX_COLOR1A1))
        r.passChan = s.tev[0].chan == GX_COLOR0A0 ? 0 : 1;
    for (u32 st = 0; st < s.numTevStages; ++st) {
        const TevStage& t = s.tev[st];
        r.tev[st] = t;
        StageOp& op = r.ops[st];
        op.ras = t.chan == GX_COLOR0A0 || t.chan == GX_COLOR0 || t.chan == GX_ALPHA0   ? 0
                 : t.chan == GX_COLOR1A1 || t.chan == GX_COLOR1 || t.chan == GX_ALPHA1 ? 1
                                                                                        : 2;
        op.sample = t.coord < kTexGens && t.map < GX_MAX_TEXMAP && s.maps[t.map].loaded;
        op.sameTexel = -1;
        for (u32 e = 0; e < st && op.sample; ++e)
            if (r.ops[e].sample && r.tev[e].map == t.map && r.tev[e].coord == t.coord) {
                op.sameTexel = s8(e);
                break;
            }
        for (int k = 0; k < 4; ++k) {
            for (int i = 0; i < 3; ++i) op.c[k][i] = ColorSlot(t.cin[k], i, op.ras);
            op.a[k] = AlphaSlot(t.ain[k], op.ras);
        }
        for (int i = 0; i < 3; ++i) op.konst[i] = Konst(s, t.kcsel, i);
        op.konst[3] = Konst(s, t.kasel, 3);
        SetOp(t.cop, t.cbias, t.cscale, t.cclamp, op.csub, op.cbias, op.cshift, op.chalf, op.clo, op.chi);
        SetOp(t.aop, t.abias, t.ascale, t.aclamp, op.asub, op.abias, op.ashift, op.ahalf, op.alo, op.ahi);
        PlanStage(op);
        PlanPackedStage(t, op, r.packed[st]);
        if (op.ras < 2) r.rasUsed[op.ras] = true;
    }
    r.chain = s.numTevStages <= 4;
    for (u32 st = 0; st < s.numTevStages && r.chain; ++st)
        r.chain = PlanChainStage(st, r.tev[st], r.ops[st], r.chainStages[st]);
    for (int i = 0; i < 4; ++i)
        for (int c = 0; c < 4; ++c) {
            r.tevRegs[i][c] = s.tevRegs[i][c];
            for (int l = 0; l < kShadeLanes; ++l) r.regLanes[i * 4 + c][l] = s.tevRegs[i][c];
        }
    for (int k = 0; k < 4; ++k)
        for (int l = 0; l < 8; ++l) {
            r.regQuads[k][0][l] = s.tevRegs[k][0], r.regQuads[k][0][8 + l] = s.tevRegs[k][1];
            r.regQuads[k][1][l] = s.tevRegs[k][2], r.regQuads[k][1][8 + l] = s.tevRegs[k][3];
        }
    for (u32 st = 0; st < s.numTevStages; ++st)
        for (int i = 0; i < 4; ++i)
            for (int l = 0; l < kShadeLanes; ++l) r.konstLanes[st][i][l] = r.ops[st].konst[i];
    r.regSlotsRead = 0xF;
    for (u32 st = 0; st < s.numTevStages; ++st) {
        const StageOp& op = r.ops[st];
        for (int k = 0; k < 4; ++k) {
            for (int i = 0; i < 3; ++i)
                if (op.c[k][i] < 16) r.regSlotsRead |= 1u << op.c[k][i];
            if (op.a[k] < 16) r.regSlotsRead |= 1u << op.a[k];
        }
    }
    for (u32 m = 0; m < GX_MAX_TEXMAP; ++m) r.maps[m] = s.maps[m], sampling::MakeLaneSampler(r.maps[m], r.samplers[m]);
    r.fogType = s.fogType, r.fogStart = s.fogStart, r.fogEnd = s.fogEnd, r.fogColor = s.fogColor;
    r.fogRangeAdj = s.fogRangeAdj, r.fogCenter = s.fogCenter, r.fogTable = s.fogTable;
    r.footprint = NeedsFootprint();
    bool used[kVaryings] = {};
    if (r.passChan >= 0)
        for (int i = 0; i < 4; ++i) used[(r.passChan == 0 ? kVarColor0 : kVarColor1) + i] = true;
    for (int c = 0; c < 2; ++c)
        if (r.rasUsed[c])
            for (int i = 0; i < 4; ++i) used[c * 4 + i] = true;
    for (u32 st = 0; st < r.numTevStages; ++st)
        if (r.ops[st].sample)
            for (int i = 0; i < 3; ++i) used[kVarTex0 + 3 * r.tev[st].coord + i] = true;
    if (r.fogType != GX_FOG_NONE) used[kVarEyeDepth] = true;
    r.numUsedVar = 0;
    for (int i = 0; i < kVaryings; ++i)
        if (used[i]) r.usedVar[r.numUsedVar++] = u8(i);
}

void ShadeFragment(const f32* var, u32 x, u8 out[4]) {
    RasterState r;
    MakeRasterState(r);
    ShadeFragment(r, var, x, out, nullptr);
}

void ShadeFragment(const RasterState& r, const f32* var, u32 x, u8 out[4], const f32* deriv) {
    if (r.passChan >= 0) {
        const f32* c = var + (r.passChan == 0 ? kVarColor0 : kVarColor1);
        for (int i = 0; i < 4; ++i) out[i] = u8(std::clamp(c[i], 0.0f, 255.0f) + 0.5f);
        return;
    }
    s32 v[34];
    for (int k = 0; k < 4; ++k)
        for (int c = 0; c < 4; ++c) v[k * 4 + c] = r.tevRegs[k][c];
    s32 ras[2][4];
    for (int c = 0; c < 2; ++c)
        if (r.rasUsed[c])
            for (int i = 0; i < 4; ++i) ras[c][i] = s32(std::clamp(var[c * 4 + i], 0.0f, 255.0f) + 0.5f);
    v[24] = v[25] = v[26] = v[27] = 0;
    v[32] = 255, v[33] = 128;
    u32 texel[16];
    for (u32 st = 0; st < r.numTevStages; ++st) {
        const TevStage& t = r.tev[st];
        const StageOp& op = r.ops[st];
        if (op.sameTexel >= 0) {
            // The same map at the same coordinates: the same texel.
            const u32 c = texel[st] = texel[op.sameTexel];
            v[16] = s32(c >> 24), v[17] = s32((c >> 16) & 255), v[18] = s32((c >> 8) & 255), v[19] = s32(c & 255);
        } else if (op.sample) {
            const f32* tc = var + kVarTex0 + 3 * t.coord;
            const f32 q = tc[2] != 0 ? tc[2] : 1.0f;
            const u32 c = deriv ? SampleTextureLod(r.maps[t.map], tc[0] / q, tc[1] / q, deriv + 4 * t.coord)
                                : SampleTexture(r.maps[t.map], tc[0] / q, tc[1] / q);
            texel[st] = c;
            v[16] = s32(c >> 24), v[17] = s32((c >> 16) & 255), v[18] = s32((c >> 8) & 255), v[19] = s32(c & 255);
        } else {
            v[16] = v[17] = v[18] = v[19] = 0;
        }
        if (op.ras < 2)
            for (int i = 0; i < 4; ++i) v[20 + i] = ras[op.ras][i];
        for (int i = 0; i < 4; ++i) v[28 + i] = op.konst[i];
        s32 res[4];
        for (int i = 0; i < 3; ++i)
            res[i] = Combine(v[op.c[0][i]], v[op.c[1][i]], v[op.c[2][i]], v[op.c[3][i]], op.csub, op.cbias, op.cshift,
                             op.chalf, op.clo, op.chi);
        res[3] = Combine(v[op.a[0]], v[op.a[1]], v[op.a[2]], v[op.a[3]], op.asub, op.abias, op.ashift, op.ahalf, op.alo,
                         op.ahi);
        for (int i = 0; i < 3; ++i) v[(t.cout & 3) * 4 + i] = res[i];
        v[(t.aout & 3) * 4 + 3] = res[3];
    }
    s32 c[4];
    for (int i = 0; i < 4; ++i) c[i] = std::clamp(v[i], 0, 255);
    if (r.fogType != GX_FOG_NONE) {
        f32 depth = var[kVarEyeDepth];
        if (r.fogRangeAdj && r.fogTable.bandWidth) {
            const u32 dx = x > r.fogCenter ? x - r.fogCenter : r.fogCenter - x;
            depth *= f32(r.fogTable.r[std::min<u32>(9, dx / r.fogTable.bandWidth)]) / 256.0f;
        }
        const f32 range = r.fogEnd - r.fogStart;
        const f32 f = range > 0 ? std::clamp((depth - r.fogStart) / range, 0.0f, 1.0f) : (depth >= r.fogEnd ? 1.0f : 0.0f);
        const s32 f8 = s32(f * 256.0f + 0.5f);
        const s32 fc[3] = {r.fogColor.r, r.fogColor.g, r.fogColor.b};
        for (int i = 0; i < 3; ++i) c[i] = (c[i] * (256 - f8) + fc[i] * f8 + 128) >> 8;
    }
    for (int i = 0; i < 4; ++i) out[i] = u8(c[i]);
}

// The lanes are passed between inlined helpers only; the ABI note about wide vectors does not apply.
#pragma GCC diagnostic ignored "-Wpsabi"
namespace {
// Eight lanes of signed 32-bit values: one fragment a lane.
typedef ShadeLanes Lanes;
typedef ShadeLanesF LanesF;
static_assert(kShadeLanes == 8, "the lane constants below are written for 8 lanes");

__attribute__((always_inline)) inline Lanes Broadcast(s32 v) { return Lanes{} + v; }
// One lane vector from memory in a single load (copies in halves would stall the full-width
// reads that follow them).
__attribute__((always_inline)) inline Lanes LoadLanes(const s32* p) {
    Lanes v;
    __builtin_memcpy(&v, p, sizeof v);
    return v;
}

// A stage's texture coordinates s / q and t / q from its three varyings (q = 0 reads as 1). With
// q = 1 on every lane (the usual 2 x 4 coordinate matrices) the quotients are the coordinates
// themselves, and the division is skipped.
__attribute__((always_inline)) inline void StageCoords(const LanesF* tc, LanesF& cs, LanesF& ct) {
    const LanesF one = LanesF{} + 1.0f;
    const LanesF q = tc[2] != 0.0f ? tc[2] : one;
    cs = tc[0], ct = tc[1];
    typedef u64 Mask __attribute__((vector_size(4 * kShadeLanes)));
    const Mask notOne = Mask(q != one);
    if ((notOne[0] | notOne[1] | notOne[2] | notOne[3]) != 0) cs = tc[0] / q, ct = tc[1] / q;
}
__attribute__((always_inline)) inline Lanes ClampLanes(Lanes v, s32 lo, s32 hi) {
    const Lanes l = {lo, lo, lo, lo, lo, lo, lo, lo}, h = {hi, hi, hi, hi, hi, hi, hi, hi};
    v = v < l ? l : v;
    return v > h ? h : v;
}

// A mix of the given form, its inputs already in 0..255 (texel, channel, zero, konstant, constants,
// or a register's clamped copy). The division by 255 is (n + 1 + (n >> 8)) >> 8, exact for the
// numerators here (at most 255 x 255 + 127).
typedef u32 Wrapping __attribute__((vector_size(4 * kShadeLanes)));
template <int Form>
__attribute__((always_inline)) inline Lanes Mix(const Lanes* v, u8 sa, u8 sb, u8 sc) {
    if constexpr (Form == kFormZero) {
        return Lanes{};
    } else if constexpr (Form == kFormA) {
        return v[sa];
    } else if constexpr (Form == kFormB) {
        return v[sb];
    } else {
        // Sums and products in wrapping lanes (the bits of the signed ones): a channel colour that
        // is not a number reaches here as INT_MIN, unclamped, and must not overflow.
        const Wrapping a = Wrapping(v[sa]), b = Wrapping(v[sb]), c = Wrapping(v[sc]);
        Wrapping n;
        if constexpr (Form == kFormMulB) n = b * c + 127u;
        else if constexpr (Form == kFormMulA) n = a * (255u - c) + 127u;
        else n = a * (255u - c) + b * c + 127u;
        return Lanes(n + 1u + Wrapping(Lanes(n) >> 8)) >> 8;
    }
}

// d +/- mix, the bias, the scale and the clamp. The plain operation (add, no bias, no halving,
// clamped to 0..255) takes a shift of 0, 1 or 2. The others use constant vectors (a vector built
// from a run-time scalar can cost a trip through memory): bias 0 or +-128, clamp 0..255 or -1024..1023.
template <bool Plain>
__attribute__((always_inline)) inline Lanes Finish(Lanes d, Lanes lerp, bool sub, s32 bias, int shift, bool half,
                                                   s32 lo) {
    // Wrapping lanes for the sums and the scale, as in Mix.
    const Wrapping ud = Wrapping(d), ul = Wrapping(lerp);
    if constexpr (Plain) {
        return ClampLanes(Lanes((ud + ul) << shift), 0, 255);
    } else {
        Wrapping out = sub ? ud - ul : ud + ul;
        if (bias > 0) out += 128u;
        else if (bias < 0) out -= 128u;
        const Lanes scaled = half ? Lanes(out) >> 1 : Lanes(out << shift);
        return lo == 0 ? ClampLanes(scaled, 0, 255) : ClampLanes(scaled, -1024, 1023);
    }
}

// The three colour channels, each stored whole into its output slot as it is made (channel i reads
// only slots of channel i, alpha slots and constants, so no channel reads another's new value; an
// array of results copied afterwards went through 16-byte moves, which the full-width reads of the
// next stage and of the final clamp could not take from the store buffer).
template <int Form, bool Plain>
__attribute__((always_inline)) inline void ColourCombine(Lanes* v, const StageOp& op, Lanes* out) {
    for (int i = 0; i < 3; ++i)
        out[i] = Finish<Plain>(v[op.c[3][i]], Mix<Form>(v, op.cin[0][i], op.cin[1][i], op.cin[2][i]), op.csub,
                               op.cbias, op.cshift, op.chalf, op.clo);
}
template <int Form, bool Plain>
__attribute__((always_inline)) inline Lanes AlphaCombine(const Lanes* v, const StageOp& op) {
    return Finish<Plain>(v[op.a[3]], Mix<Form>(v, op.ain[0], op.ain[1], op.ain[2]), op.asub, op.abias, op.ashift,
                         op.ahalf, op.alo);
}

typedef u32 ULanes __attribute__((vector_size(4 * kShadeLanes)));
// Each lane's bytes red, green, blue, alpha (u8 of each channel value), every lane at once.
__attribute__((always_inline)) inline void StoreBytes(const Lanes* c, FragmentBatch& b) {
    const ULanes px = (ULanes(c[0]) & 255u) | ((ULanes(c[1]) & 255u) << 8) | ((ULanes(c[2]) & 255u) << 16) |
                      (ULanes(c[3]) << 24);
    if constexpr (std::endian::native == std::endian::little) {
        __builtin_memcpy(b.out, &px, sizeof b.out);
    } else {
        for (int l = 0; l < kShadeLanes; ++l)
            for (int i = 0; i < 4; ++i) b.out[l][i] = u8(px[l] >> (8 * i));
    }
}

// The stages on 16-bit lanes (PackedStage): every value of the stage chain fits a signed 16-bit
// half (registers -1024..1023, the mixes' numerators at most 255 x 255 + 127 + 255 unsigned, a
// result before its clamp within +-(1023 + 255 + 128) x 4), so each step is the 32-bit lanes' step
// on halves, for two channels of 8 fragments at once. Red and green in one vector, blue and alpha
// in the other: the colour and alpha operations run together, their constants per half.
typedef s16 Halves __attribute__((vector_size(32)));
typedef u16 UHalves __attribute__((vector_size(32)));
// Copied a vector at a time: a copy of the structure as a whole goes through 16-byte moves, which
// the full-width reads after it cannot take from the store buffer.
struct Quad {
    Halves rg, ba;
    Quad() = default;
    Quad(Halves x, Halves y) : rg(x), ba(y) {}
    Quad(const Quad& o) : rg(o.rg), ba(o.ba) {}
    Quad& operator=(const Quad& o) {
        rg = o.rg, ba = o.ba;
        return *this;
    }
};

__attribute__((always_inline)) inline Halves LoadHalves(const s16* p) {
    Halves v;
    __builtin_memcpy(&v, p, sizeof v);
    return v;
}
// The low halves of two 32-bit lane vectors (values that fit), x's lanes then y's.
__attribute__((always_inline)) inline Halves PackHalves(Lanes x, Lanes y) {
    return __builtin_shufflevector(Halves(x), Halves(y), 0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30);
}
__attribute__((always_inline)) inline Quad PackQuad(const Lanes* c) { return {PackHalves(c[0], c[1]), PackHalves(c[2], c[3])}; }
__attribute__((always_inline)) inline Halves ClampHalves(Halves v, s16 lo, s16 hi) {
    const Halves l = Halves{} + lo, h = Halves{} + hi;
    v = v < l ? l : v;
    return v > h ? h : v;
}
// Input k of a stage: the colour from one value (its own channels, or its alpha on all three),
// the alpha from another.
__attribute__((always_inline)) inline Quad StageInput(const Quad* q, const PackedStage& p, int k) {
    const Quad& x = q[p.qc[k]];
    const Quad& y = q[p.qa[k]];
    if (!p.ca[k]) return {x.rg, __builtin_shufflevector(x.ba, y.ba, 0, 1, 2, 3, 4, 5, 6, 7, 24, 25, 26, 27, 28, 29, 30, 31)};
    return {__builtin_shufflevector(x.ba, x.ba, 8, 9, 10, 11, 12, 13, 14, 15, 8, 9, 10, 11, 12, 13, 14, 15),
            __builtin_shufflevector(x.ba, y.ba, 8, 9, 10, 11, 12, 13, 14, 15, 24, 25, 26, 27, 28, 29, 30, 31)};
}
// (a (255 - c) + b c + 127) / 255 for inputs in 0..255: the numerator is below 2^16, so it is
// exact in unsigned halves, and so is the division's (n + 1 + (n >> 8)) >> 8.
__attribute__((always_inline)) inline Halves MixHalves(Halves a, Halves b, Halves c) {
    const UHalves ua = UHalves(a), ub = UHalves(b), uc = UHalves(c);
    const UHalves nn = ua * (255 - uc) + ub * uc + 127;
    return Halves((nn + 1 + (nn >> 8)) >> 8);
}
// d +/- mix, the bias, the scale or the halving, the clamp: the 32-bit steps on halves.
__attribute__((always_inline)) inline Halves FinishHalves(Halves d, Halves lerp, const PackedStage& p, int h,
                                                          bool anyHalve) {
    Halves v = d + lerp * LoadHalves(p.sign[h]) + LoadHalves(p.bias[h]);
    if (anyHalve) {
        const Halves halve = LoadHalves(p.halve[h]);
        v = ((v >> 1) & halve) | ((v * LoadHalves(p.mul[h])) & ~halve);
    } else {
        v = v * LoadHalves(p.mul[h]);
    }
    const Halves lo = LoadHalves(p.lo[h]), hi = LoadHalves(p.hi[h]);
    v = v < lo ? lo : v;
    return v > hi ? hi : v;
}

// The batch's bytes from PREV's halves (in 0..255) without fog: 2; else the channels into c: 1.
__attribute__((always_inline)) inline int FinishPacked(const RasterState& r, FragmentBatch& b, Halves rg, Halves ba,
                                                       Lanes* c) {
    typedef s16 Eight __attribute__((vector_size(16)));
    if (r.fogType == GX_FOG_NONE && std::endian::native == std::endian::little) {
        // The bytes straight from the halves: fragment l's red, green, blue, alpha are the low
        // bytes of rg's halves l and 8 + l and of ba's.
        typedef u8 Bytes __attribute__((vector_size(32)));
        const Bytes px = __builtin_shufflevector(Bytes(rg), Bytes(ba), 0, 16, 32, 48, 2, 18, 34, 50, 4, 20, 36, 52, 6, 22,
                                                 38, 54, 8, 24, 40, 56, 10, 26, 42, 58, 12, 28, 44, 60, 14, 30, 46, 62);
        __builtin_memcpy(b.out, &px, sizeof b.out);
        return 2;
    }
    const Eight parts[4] = {__builtin_shufflevector(rg, rg, 0, 1, 2, 3, 4, 5, 6, 7),
                            __builtin_shufflevector(rg, rg, 8, 9, 10, 11, 12, 13, 14, 15),
                            __builtin_shufflevector(ba, ba, 0, 1, 2, 3, 4, 5, 6, 7),
                            __builtin_shufflevector(ba, ba, 8, 9, 10, 11, 12, 13, 14, 15)};
    for (int i = 0; i < 4; ++i) c[i] = __builtin_convertvector(parts[i], Lanes);
    return 1;
}

// One vector of a modulate-chain stage: min(B C / 255 x mul, 255) (ChainStage).
__attribute__((always_inline)) inline Halves ChainHalves(Halves x, Halves t, const ChainStage& cs, int h) {
    const Halves bv = (x & LoadHalves(cs.xMask[h])) | LoadHalves(cs.xOne[h]);
    const Halves cv = (t & LoadHalves(cs.tMask[h])) | LoadHalves(cs.tOne[h]);
    const UHalves nn = UHalves(bv) * UHalves(cv) + 127;
    const Halves v = Halves((nn + 1 + (nn >> 8)) >> 8) * LoadHalves(cs.mul[h]);
    return v > 255 ? Halves{} + 255 : v;
}

// The modulate chain (ChainStage) of a batch whose channel colours are within 0..255: every value
// stays within 0..255 (the texels, the channels, PREV after each clamped stage), so no input clamps.
__attribute__((always_inline)) inline int ShadeChain(const RasterState& r, FragmentBatch& b, const Quad* rasQ, Lanes* c) {
    Quad prev = {Halves{}, Halves{}}, texel[4];
    for (u32 st = 0; st < r.numTevStages; ++st) {
        const TevStage& t = r.tev[st];
        const StageOp& op = r.ops[st];
        const ChainStage& cs = r.chainStages[st];
        Quad tex;
        if (op.sameTexel >= 0) {
            tex = texel[op.sameTexel];
        } else if (op.sample) {
            LanesF fs, ft;
            StageCoords(b.var + kVarTex0 + 3 * t.coord, fs, ft);
            const LaneSampler& ls = r.samplers[t.map];
            if (ls.kind != 0) {
                sampling::SampleHalves(ls, &fs, &ft, tex.rg, tex.ba);
            } else {
                Lanes lanes[4];
                sampling::SampleLanes(r.maps[t.map], b.count, &fs, &ft, lanes);
                tex = PackQuad(lanes);
            }
        } else {
            tex = {Halves{}, Halves{}};
        }
        texel[st] = tex;
        const Quad x = cs.xRas ? rasQ[op.ras] : prev;
        // Both vectors written out (a loop over them went through memory).
        prev = {ChainHalves(x.rg, tex.rg, cs, 0), ChainHalves(x.ba, tex.ba, cs, 1)};
    }
    return FinishPacked(r, b, prev.rg, prev.ba, c);
}

// The stage chain of a batch on 16-bit lanes: 1 with PREV's colour clamped to 0..255 in c, 2 with
// the batch's bytes stored (no fog to mix in), 0 (nothing done) when a channel colour is outside
// 0..255 (a NaN), which the 32-bit lanes carry as is.
__attribute__((always_inline)) inline int ShadePacked(const RasterState& r, FragmentBatch& b, const Lanes (*ras)[4],
                                                       Lanes* c) {
    Quad q[10];
    Quad rasQ[2];
    for (int k = 0; k < 2; ++k) {
        if (!r.rasUsed[k]) continue;
        const Lanes any = ras[k][0] | ras[k][1] | ras[k][2] | ras[k][3];
        typedef u64 Wide __attribute__((vector_size(4 * kShadeLanes)));
        const Wide high = Wide(any & ~255);
        if ((high[0] | high[1] | high[2] | high[3]) != 0) return 0;
        rasQ[k] = PackQuad(ras[k]);
    }
    if (r.chain) return ShadeChain(r, b, rasQ, c);
    for (int k = 0; k < 4; ++k) q[k] = {LoadHalves(r.regQuads[k][0]), LoadHalves(r.regQuads[k][1])};
    q[6] = {Halves{}, Halves{}};
    q[8] = {Halves{} + 255, Halves{} + 255};
    q[9] = {Halves{} + 128, Halves{} + 128};
    Quad texel[16];
    for (u32 st = 0; st < r.numTevStages; ++st) {
        const TevStage& t = r.tev[st];
        const StageOp& op = r.ops[st];
        const PackedStage& p = r.packed[st];
        if (op.sameTexel >= 0) {
            q[4] = texel[st] = texel[op.sameTexel];
        } else if (op.sample) {
            LanesF cs, ct;
            StageCoords(b.var + kVarTex0 + 3 * t.coord, cs, ct);
            const LaneSampler& ls = r.samplers[t.map];
            if (ls.kind != 0) {
                sampling::SampleHalves(ls, &cs, &ct, q[4].rg, q[4].ba);
                texel[st] = q[4];
            } else {
                Lanes tex[4];
                sampling::SampleLanes(r.maps[t.map], b.count, &cs, &ct, tex);
                q[4] = texel[st] = PackQuad(tex);
            }
        } else {
            q[4] = q[6];
        }
        q[5] = op.ras < 2 ? rasQ[op.ras] : q[6];
        if (op.konstRead) q[7] = {LoadHalves(p.konst[0]), LoadHalves(p.konst[1])};
        // The inputs in registers (an array of them would be stored and read back).
        Quad ia = StageInput(q, p, 0), ib = StageInput(q, p, 1), ic = StageInput(q, p, 2);
        const Quad id = StageInput(q, p, 3);
        if (p.clamp[0]) ia = {ClampHalves(ia.rg, 0, 255), ClampHalves(ia.ba, 0, 255)};
        if (p.clamp[1]) ib = {ClampHalves(ib.rg, 0, 255), ClampHalves(ib.ba, 0, 255)};
        if (p.clamp[2]) ic = {ClampHalves(ic.rg, 0, 255), ClampHalves(ic.ba, 0, 255)};
        const Halves mrg = MixHalves(ia.rg, ib.rg, ic.rg), mba = MixHalves(ia.ba, ib.ba, ic.ba);
        Halves rg, ba;
        if (p.plain) {
            // Add, no bias, scale 1 in both: d + mix, clamped.
            const Halves lo0 = LoadHalves(p.lo[0]), hi0 = LoadHalves(p.hi[0]);
            const Halves lo1 = LoadHalves(p.lo[1]), hi1 = LoadHalves(p.hi[1]);
            rg = id.rg + mrg, ba = id.ba + mba;
            rg = rg < lo0 ? lo0 : rg, ba = ba < lo1 ? lo1 : ba;
            rg = rg > hi0 ? hi0 : rg, ba = ba > hi1 ? hi1 : ba;
        } else {
            rg = FinishHalves(id.rg, mrg, p, 0, p.anyHalve), ba = FinishHalves(id.ba, mba, p, 1, p.anyHalve);
        }
        // The colour into its register, the alpha into its own (the same one, or another's alpha half).
        if (p.cout == p.aout) {
            q[p.cout] = {rg, ba};
        } else {
            q[p.cout].rg = rg;
            q[p.cout].ba = __builtin_shufflevector(ba, q[p.cout].ba, 0, 1, 2, 3, 4, 5, 6, 7, 24, 25, 26, 27, 28, 29, 30, 31);
            q[p.aout].ba = __builtin_shufflevector(q[p.aout].ba, ba, 0, 1, 2, 3, 4, 5, 6, 7, 24, 25, 26, 27, 28, 29, 30, 31);
        }
    }
    return FinishPacked(r, b, ClampHalves(q[0].rg, 0, 255), ClampHalves(q[0].ba, 0, 255), c);
}
}  // namespace

// Built for the host's wider vector unit when it has one (integer lanes: the same results).
__attribute__((target_clones("arch=x86-64-v4", "avx2", "default"))) void ShadeFragments(const RasterState& r, FragmentBatch& b) {
    const int n = b.count;
    if (r.passChan >= 0) {
        // The start-up stage: the channel's colour rounded, u8(std::clamp(c, 0, 255) + 0.5f), on lanes.
        const LanesF zero = LanesF{}, top = LanesF{} + 255.0f;
        Lanes c[4];
        for (int i = 0; i < 4; ++i) {
            LanesF x = b.var[(r.passChan == 0 ? kVarColor0 : kVarColor1) + i];
            x = x < zero ? zero : x;
            x = top < x ? top : x;
            c[i] = __builtin_convertvector(x + 0.5f, Lanes);
        }
        StoreBytes(c, b);
        return;
    }
    if (r.numTevStages > 16) {
        for (int l = 0; l < n; ++l) {
            f32 var[kVaryings];
            for (int i = 0; i < kVaryings; ++i) var[i] = b.var[i][l];
            ShadeFragment(r, var, b.x[l], b.out[l], nullptr);
        }
        return;
    }
    Lanes ras[2][4];
    const LanesF zero = LanesF{}, top = LanesF{} + 255.0f;
    for (int c = 0; c < 2; ++c)
        if (r.rasUsed[c])
            for (int i = 0; i < 4; ++i) {
                // std::clamp(x, 0, 255) + 0.5, truncated: a NaN stays a NaN as in the scalar path.
                LanesF x = b.var[c * 4 + i];
                x = x < zero ? zero : x;
                x = top < x ? top : x;
                ras[c][i] = __builtin_convertvector(x + 0.5f, Lanes);
            }
    Lanes c[4];
    const int packed = ShadePacked(r, b, ras, c);
    if (packed == 2) return;
    if (packed == 0) {
    // The value slots of the interpreter, a lane each.
    // Slots 0..33 as the per-pixel path has them, then the clamped copies of the registers.
    Lanes v[kSlotClamped + 16];
    for (u32 m = r.regSlotsRead; m; m &= m - 1) {
        const int i = __builtin_ctz(m);
        v[i] = LoadLanes(r.regLanes[i]);
    }
    v[24] = v[25] = v[26] = v[27] = Lanes{};
    v[32] = Broadcast(255), v[33] = Broadcast(128);
    Lanes texel[16][4];
    for (u32 st = 0; st < r.numTevStages; ++st) {
        const TevStage& t = r.tev[st];
        const StageOp& op = r.ops[st];
        if (op.sameTexel >= 0) {
            for (int i = 0; i < 4; ++i) v[16 + i] = texel[st][i] = texel[op.sameTexel][i];
        } else if (op.sample) {
            LanesF cs, ct;
            StageCoords(b.var + kVarTex0 + 3 * t.coord, cs, ct);
            sampling::SampleLanes(r.maps[t.map], n, &cs, &ct, texel[st]);
            for (int i = 0; i < 4; ++i) v[16 + i] = texel[st][i];
        } else {
            v[16] = v[17] = v[18] = v[19] = Lanes{};
        }
        if (op.ras < 2)
            for (int i = 0; i < 4; ++i) v[20 + i] = ras[op.ras][i];
        if (op.konstRead)
            for (int i = 0; i < 4; ++i) v[kSlotKonst + i] = LoadLanes(r.konstLanes[st][i]);
        for (u32 m = op.clampRegs; m; m &= m - 1) {
            const int i = __builtin_ctz(m);
            v[kSlotClamped + i] = ClampLanes(v[i], 0, 255);
        }
        // Each combine's steps chosen by its form, for the three colour channels together. The
        // colour goes straight to its register; alpha reads no colour slot.
        Lanes* const cout = v + (t.cout & 3) * 4;
        Lanes alpha;
#define COLOUR_CASE(form)                                                                 \
    case form: op.cplain ? ColourCombine<form, true>(v, op, cout) : ColourCombine<form, false>(v, op, cout); break;
#define ALPHA_CASE(form)                                                                                  \
    case form: alpha = op.aplain ? AlphaCombine<form, true>(v, op) : AlphaCombine<form, false>(v, op); break;
        switch (op.cform) {
            COLOUR_CASE(kFormZero) COLOUR_CASE(kFormA) COLOUR_CASE(kFormB)
            COLOUR_CASE(kFormMulB) COLOUR_CASE(kFormMulA) default: COLOUR_CASE(kFormLerp)
        }
        switch (op.aform) {
            ALPHA_CASE(kFormZero) ALPHA_CASE(kFormA) ALPHA_CASE(kFormB)
            ALPHA_CASE(kFormMulB) ALPHA_CASE(kFormMulA) default: ALPHA_CASE(kFormLerp)
        }
#undef COLOUR_CASE
#undef ALPHA_CASE
        v[(t.aout & 3) * 4 + 3] = alpha;
    }
    for (int i = 0; i < 4; ++i) c[i] = ClampLanes(v[i], 0, 255);
    }
    if (r.fogType != GX_FOG_NONE) {
        // The fog's float steps on every lane (the same IEEE operations as ShadeFragment).
        LanesF depth = b.var[kVarEyeDepth];
        if (r.fogRangeAdj && r.fogTable.bandWidth) {
            // The band dx / bandWidth on lanes: both are below 2^16, where the float quotient
            // truncates to the integer one.
            // Lanes past the count take the first lane's x (their own may never have been set).
            Lanes x;
            for (int l = 0; l < kShadeLanes; ++l) x[l] = s32(b.x[l < n ? l : 0]);
            const Lanes center = Broadcast(r.fogCenter), dx = x > center ? x - center : center - x;
            const Lanes band = __builtin_convertvector(
                __builtin_convertvector(dx, LanesF) / f32(r.fogTable.bandWidth), Lanes);
            LanesF adj;
            for (int l = 0; l < kShadeLanes; ++l) adj[l] = f32(r.fogTable.r[band[l] < 9 ? band[l] : 9]) / 256.0f;
            depth *= adj;
        }
        const f32 range = r.fogEnd - r.fogStart;
        LanesF f;
        if (range > 0) {
            // std::clamp(v, 0, 1): v < 0 ? 0 : 1 < v ? 1 : v (a NaN stays a NaN).
            f = (depth - r.fogStart) / range;
            const LanesF one = LanesF{} + 1.0f;
            f = f < zero ? zero : (one < f ? one : f);
        } else {
            f = depth >= r.fogEnd ? LanesF{} + 1.0f : zero;
        }
        const Lanes f8 = __builtin_convertvector(f * 256.0f + 0.5f, Lanes);
        const s32 fc[3] = {r.fogColor.r, r.fogColor.g, r.fogColor.b};
        // Wrapping lane arithmetic: the scalar steps' results for every f8 (the products stay small).
        const ULanes uf8 = ULanes(f8), keep = 256u - uf8;
        for (int i = 0; i < 3; ++i) c[i] = Lanes((ULanes(c[i]) * keep + u32(fc[i]) * uf8 + 128u)) >> 8;
    }
    StoreBytes(c, b);
}

}  // namespace gx

using namespace gx;

void GXSetNumTexGens(u8 nTexGens) {
    GX_RECORD("GXSetNumTexGens(%u)", nTexGens);
    if (InList(kLcNumTexGens, u32(nTexGens))) return;
    S().numTexGens = std::min<u32>(nTexGens, 8);
}

void GXSetTexCoordGen(GXTexCoordID dst, GXTexGenType func, GXTexGenSrc src, u32 mtx) {
    GXSetTexCoordGen2(dst, func, src, mtx, GX_FALSE, GX_PTIDENTITY);
}

void GXSetTexCoordGen2(GXTexCoordID dst, GXTexGenType func, GXTexGenSrc src, u32 mtx, GXBool normalize, u32 postMtx) {
    GX_RECORD("GXSetTexCoordGen2(%u, %u, %u, %u, %u, %u)", dst, func, src, mtx, normalize, postMtx);
    if (InList(kLcTexCoordGen, u32(dst), u32(func), u32(src), mtx, u32(normalize), postMtx)) return;
    if (dst < 8) S().texGens[dst] = TexGen{func, src, mtx};
}

void GXSetNumTevStages(u8 nStages) {
    GX_RECORD("GXSetNumTevStages(%u)", nStages);
    if (InList(kLcNumTevStages, u32(nStages))) return;
    S().numTevStages = std::clamp<u32>(nStages, 1, 16);
}

void GXSetTevOrder(GXTevStageID stage, GXTexCoordID coord, u32 map, GXChannelID color) {
    GX_RECORD("GXSetTevOrder(%u, %u, %u, %u)", stage, coord, map, color);
    if (InList(kLcTevOrder, u32(stage), u32(coord), map, u32(color))) return;
    if (stage >= 16) return;
    TevStage& t = S().tev[stage];
    t.coord = coord, t.map = map, t.chan = color;
}

void GXSetTevColorIn(GXTevStageID stage, GXTevColorArg a, GXTevColorArg b, GXTevColorArg c, GXTevColorArg d) {
    GX_RECORD("GXSetTevColorIn(%u, %u, %u, %u, %u)", stage, a, b, c, d);
    if (InList(kLcTevColorIn, u32(stage), u32(a), u32(b), u32(c), u32(d))) return;
    if (stage >= 16) return;
    TevStage& t = S().tev[stage];
    t.cin[0] = a, t.cin[1] = b, t.cin[2] = c, t.cin[3] = d;
}

void GXSetTevAlphaIn(GXTevStageID stage, GXTevAlphaArg a, GXTevAlphaArg b, GXTevAlphaArg c, GXTevAlphaArg d) {
    GX_RECORD("GXSetTevAlphaIn(%u, %u, %u, %u, %u)", stage, a, b, c, d);
    if (InList(kLcTevAlphaIn, u32(stage), u32(a), u32(b), u32(c), u32(d))) return;
    if (stage >= 16) return;
    TevStage& t = S().tev[stage];
    t.ain[0] = a, t.ain[1] = b, t.ain[2] = c, t.ain[3] = d;
}

void GXSetTevColorOp(GXTevStageID stage, GXTevOp op, GXTevBias bias, GXTevScale scale, GXBool clamp, GXTevRegID out) {
    GX_RECORD("GXSetTevColorOp(%u, %u, %u, %u, %u, %u)", stage, op, bias, scale, clamp, out);
    if (InList(kLcTevColorOp, u32(stage), u32(op), u32(bias), u32(scale), u32(clamp), u32(out))) return;
    if (stage >= 16) return;
    TevStage& t = S().tev[stage];
    t.cop = op, t.cbias = bias, t.cscale = scale, t.cclamp = clamp, t.cout = out;
}

void GXSetTevAlphaOp(GXTevStageID stage, GXTevOp op, GXTevBias bias, GXTevScale scale, GXBool clamp, GXTevRegID out) {
    GX_RECORD("GXSetTevAlphaOp(%u, %u, %u, %u, %u, %u)", stage, op, bias, scale, clamp, out);
    if (InList(kLcTevAlphaOp, u32(stage), u32(op), u32(bias), u32(scale), u32(clamp), u32(out))) return;
    if (stage >= 16) return;
    TevStage& t = S().tev[stage];
    t.aop = op, t.abias = bias, t.ascale = scale, t.aclamp = clamp, t.aout = out;
}

void GXSetTevColor(GXTevRegID reg, GXColor c) {
    GX_RECORD("GXSetTevColor(%u, %u, %u, %u, %u)", reg, c.r, c.g, c.b, c.a);
    if (InList(kLcTevColor, u32(reg), c)) return;
    s16* r = S().tevRegs[reg & 3];
    r[0] = c.r, r[1] = c.g, r[2] = c.b, r[3] = c.a;
}

void GXSetTevColorS10(GXTevRegID reg, GXColorS10 c) {
    GX_RECORD("GXSetTevColorS10(%u, %d, %d, %d, %d)", reg, c.r, c.g, c.b, c.a);
    if (InList(kLcTevColorS10, u32(reg), c, (u32(u16(c.b)) << 16) | u16(c.a))) return;
    s16* r = S().tevRegs[reg & 3];
    auto s10 = [](s16 v) { return s16(std::clamp<int>(v, -1024, 1023)); };
    r[0] = s10(c.r), r[1] = s10(c.g), r[2] = s10(c.b), r[3] = s10(c.a);
}

void GXSetTevKColor(GXTevKColorID id, GXColor color) {
    GX_RECORD("GXSetTevKColor(%u, %u, %u, %u, %u)", id, color.r, color.g, color.b, color.a);
    if (InList(kLcTevKColor, u32(id), color)) return;
    S().kColors[id & 3] = color;
}
void GXSetTevKColorSel(GXTevStageID stage, GXTevKColorSel sel) {
    GX_RECORD("GXSetTevKColorSel(%u, %u)", stage, sel);
    if (InList(kLcTevKColorSel, u32(stage), u32(sel))) return;
    if (stage < 16) S().tev[stage].kcsel = sel;
}
void GXSetTevKAlphaSel(GXTevStageID stage, GXTevKAlphaSel sel) {
    GX_RECORD("GXSetTevKAlphaSel(%u, %u)", stage, sel);
    if (InList(kLcTevKAlphaSel, u32(stage), u32(sel))) return;
    if (stage < 16) S().tev[stage].kasel = sel;
}

void GXSetNumIndStages(u8 nIndStages) {
    GX_RECORD("GXSetNumIndStages(%u)", nIndStages);
    S().numIndStages = std::min<u32>(nIndStages, 4);
}
void GXSetTevDirect(GXTevStageID stage) { GX_RECORD("GXSetTevDirect(%u)", stage); }

void GXSetFog(GXFogType type, f32 startz, f32 endz, f32 nearz, f32 farz, GXColor color) {
    GX_RECORD("GXSetFog(%u, %g, %g, %g, %g)", type, startz, endz, nearz, farz);
    State& s = S();
    s.fogType = type == GX_FOG_NONE ? GX_FOG_NONE : GX_FOG_LIN;
    s.fogStart = startz, s.fogEnd = endz, s.fogNear = nearz, s.fogFar = farz, s.fogColor = color;
}

void GXInitFogAdjTable(GXFogAdjTable* table, u16 width, const Mtx44 projmtx) {
    const u32 half = std::max<u32>(1, width / 2u);
    table->bandWidth = u16(std::max<u32>(1, (half + 9) / 10));
    const f32 sx = projmtx[0][0] != 0 ? projmtx[0][0] : 1.0f;
    for (int i = 0; i < 10; ++i) {
        // The eye ray through the band's middle column: its length per unit of eye depth.
        const f32 ndc = (f32(i) + 0.5f) * table->bandWidth / f32(half);
        const f32 slope = ndc / sx;
        table->r[i] = u16(std::lround(std::sqrt(1.0f + slope * slope) * 256.0f));
    }
}

void GXSetFogRangeAdj(GXBool enable, u16 center, const GXFogAdjTable* table) {
    GX_RECORD("GXSetFogRangeAdj(%u, %u)", enable, center);
    State& s = S();
    s.fogRangeAdj = enable && table;
    s.fogCenter = center;
    if (table) s.fogTable = *table;
}
