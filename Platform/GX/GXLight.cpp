// Colour channels and lights: per-vertex lighting into the colour varyings.
//
// The coefficients that GXInitLightSpot and GXInitLightDistAttn choose (cr = cos of the cut-off):
//   spot GX_SP_FLAT   a = (-1000 cr, 1000, 0): full light inside the cone (the channel clamps)
//        GX_SP_COS    a = (-cr, 1, 0) / (1 - cr): 1 on the axis, falling linearly to 0 at the cut-off
//        GX_SP_SHARP  a = (cr^2 - 2 cr, 2, -1) / (1 - cr)^2: 1 on the axis, 0 at the cut-off, concave
//        GX_SP_COS2, GX_SP_RING1, GX_SP_RING2: as GX_SP_COS
//   distance (b = brightness at the reference distance r; k0 = 1)
//        GX_DA_GENTLE k = (1, (1 - b) / (b r), 0)
//        GX_DA_MEDIUM k = (1, 0.5 (1 - b) / (b r), 0.5 (1 - b) / (b r^2))
//        GX_DA_STEEP  k = (1, 0, (1 - b) / (b r^2))
// so that the distance attenuation is exactly b at r.
#include <algorithm>
#include <cmath>

#include "Platform/GX/GXState.h"

namespace gx {

void LightVertex(const f32 eyePos[3], const f32 eyeNrm[3], const f32 vtxClr[2][4], f32* var) {
    const State& s = S();
    // Each light's diffuse and attenuation factors for one (diffuse, attenuation) function pair,
    // worked out once and shared by the channels that light with the same pair (colour and alpha
    // of a channel usually do): the same operations give the same values.
    struct Factors {
        u32 diffFn = ~0u, attnFn = ~0u;
        f32 diffuse[8], attn[8];
        u8 done = 0;  // bit l: light l's factors are known
    } known;
    for (int c = 0; c < 2; ++c) {
        for (int part = 0; part < 2; ++part) {  // 0: colour (rgb), 1: alpha
            const Chan& ch = s.chans[c + 2 * part];
            if (ch.enable && (ch.diffFn != known.diffFn || ch.attnFn != known.attnFn))
                known.diffFn = ch.diffFn, known.attnFn = ch.attnFn, known.done = 0;
            const int first = part == 0 ? 0 : 3, last = part == 0 ? 3 : 4;
            const u8 matReg[4] = {s.matColor[c].r, s.matColor[c].g, s.matColor[c].b, s.matColor[c].a};
            const u8 ambReg[4] = {s.ambColor[c].r, s.ambColor[c].g, s.ambColor[c].b, s.ambColor[c].a};
            f32 sum[4] = {1, 1, 1, 1};
            if (ch.enable) {
                for (int i = first; i < last; ++i) sum[i] = (ch.ambSrc == GX_SRC_VTX ? vtxClr[c][i] : ambReg[i]) / 255.0f;
                for (int l = 0; l < 8; ++l) {
                    if (!(ch.lightMask & (1u << l))) continue;
                    const GXLightObj& lt = s.lights[l];
                    const u8 lc[4] = {lt.color.r, lt.color.g, lt.color.b, lt.color.a};
                    if (known.done & (1u << l)) {
                        for (int i = first; i < last; ++i) sum[i] += lc[i] / 255.0f * known.diffuse[l] * known.attn[l];
                        continue;
                    }
                    f32 L[3] = {lt.pos[0] - eyePos[0], lt.pos[1] - eyePos[1], lt.pos[2] - eyePos[2]};
                    const f32 d = std::sqrt(L[0] * L[0] + L[1] * L[1] + L[2] * L[2]);
                    if (d > 0) L[0] /= d, L[1] /= d, L[2] /= d;
                    const f32 nl = eyeNrm[0] * L[0] + eyeNrm[1] * L[1] + eyeNrm[2] * L[2];
                    f32 diffuse = ch.diffFn == GX_DF_NONE ? 1.0f : ch.diffFn == GX_DF_SIGN ? nl : std::max(0.0f, nl);
                    f32 attn = 1.0f;
                    if (ch.attnFn == GX_AF_SPOT) {
                        // cos between the spot direction and the light-to-vertex direction.
                        const f32 cs = -(L[0] * lt.dir[0] + L[1] * lt.dir[1] + L[2] * lt.dir[2]);
                        const f32 ang = std::max(0.0f, lt.a[0] + lt.a[1] * cs + lt.a[2] * cs * cs);
                        const f32 dist = lt.k[0] + lt.k[1] * d + lt.k[2] * d * d;
                        attn = dist > 0 ? ang / dist : 0.0f;
                    } else if (ch.attnFn == GX_AF_SPEC) {
                        const f32 cs = std::max(0.0f, eyeNrm[0] * lt.dir[0] + eyeNrm[1] * lt.dir[1] + eyeNrm[2] * lt.dir[2]);
                        const f32 ang = std::max(0.0f, lt.a[0] + lt.a[1] * cs + lt.a[2] * cs * cs);
                        const f32 dist = lt.k[0] + lt.k[1] * cs + lt.k[2] * cs * cs;
                        attn = nl > 0 && dist > 0 ? ang / dist : 0.0f;
                    }
                    known.diffuse[l] = diffuse, known.attn[l] = attn, known.done |= u8(1u << l);
                    for (int i = first; i < last; ++i) sum[i] += lc[i] / 255.0f * diffuse * attn;
                }
            }
            for (int i = first; i < last; ++i) {
                const f32 mat = ch.matSrc == GX_SRC_VTX ? vtxClr[c][i] : f32(matReg[i]);
                var[c * 4 + i] = mat * std::clamp(sum[i], 0.0f, 1.0f);
            }
        }
    }
}

}  // namespace gx

using namespace gx;

void GXSetChanCtrl(GXChannelID chan, GXBool enable, GXColorSrc ambSrc, GXColorSrc matSrc, u32 lightMask,
                   GXDiffuseFn diffFn, GXAttnFn attnFn) {
    GX_RECORD("GXSetChanCtrl(%u, %u, %u, %u, 0x%X, %u, %u)", chan, enable, ambSrc, matSrc, lightMask, diffFn, attnFn);
    if (InList(kLcChanCtrl, u32(chan), u32(enable), u32(ambSrc), u32(matSrc), lightMask, u32(diffFn), u32(attnFn))) return;
    const Chan c{enable != 0, ambSrc, matSrc, lightMask & 0xFF, diffFn, attnFn};
    State& s = S();
    switch (chan) {
    case GX_COLOR0: case GX_COLOR1: case GX_ALPHA0: case GX_ALPHA1: s.chans[chan] = c; break;
    case GX_COLOR0A0: s.chans[0] = s.chans[2] = c; break;
    case GX_COLOR1A1: s.chans[1] = s.chans[3] = c; break;
    default: break;
    }
}

void GXInitLightColor(GXLightObj* lt, GXColor color) { lt->color = color; }
void GXInitLightPos(GXLightObj* lt, f32 x, f32 y, f32 z) { lt->pos[0] = x, lt->pos[1] = y, lt->pos[2] = z; }
void GXInitLightDir(GXLightObj* lt, f32 nx, f32 ny, f32 nz) { lt->dir[0] = nx, lt->dir[1] = ny, lt->dir[2] = nz; }
void GXInitLightAttnA(GXLightObj* lt, f32 a0, f32 a1, f32 a2) { lt->a[0] = a0, lt->a[1] = a1, lt->a[2] = a2; }
void GXInitLightAttnK(GXLightObj* lt, f32 k0, f32 k1, f32 k2) { lt->k[0] = k0, lt->k[1] = k1, lt->k[2] = k2; }
void GXInitLightAttn(GXLightObj* lt, f32 a0, f32 a1, f32 a2, f32 k0, f32 k1, f32 k2) {
    GXInitLightAttnA(lt, a0, a1, a2);
    GXInitLightAttnK(lt, k0, k1, k2);
}

void GXInitLightSpot(GXLightObj* lt, f32 cutoff, GXSpotFn fn) {
    if (fn == GX_SP_OFF || !(cutoff > 0.0f && cutoff <= 90.0f)) return GXInitLightAttnA(lt, 1, 0, 0);
    const f32 cr = std::cos(cutoff * 3.14159265358979f / 180.0f);
    switch (fn) {
    case GX_SP_FLAT: return GXInitLightAttnA(lt, -1000.0f * cr, 1000.0f, 0);
    case GX_SP_SHARP: {
        const f32 d = (1 - cr) * (1 - cr);
        return GXInitLightAttnA(lt, (cr * cr - 2 * cr) / d, 2 / d, -1 / d);
    }
    default: return GXInitLightAttnA(lt, -cr / (1 - cr), 1 / (1 - cr), 0);
    }
}

void GXInitLightDistAttn(GXLightObj* lt, f32 refDistance, f32 brightness, GXDistAttnFn fn) {
    if (fn == GX_DA_OFF || !(refDistance > 0) || !(brightness > 0 && brightness < 1))
        return GXInitLightAttnK(lt, 1, 0, 0);
    const f32 q = (1 - brightness) / brightness;
    switch (fn) {
    case GX_DA_GENTLE: return GXInitLightAttnK(lt, 1, q / refDistance, 0);
    case GX_DA_MEDIUM: return GXInitLightAttnK(lt, 1, 0.5f * q / refDistance, 0.5f * q / (refDistance * refDistance));
    default: return GXInitLightAttnK(lt, 1, 0, q / (refDistance * refDistance));
    }
}

void GXLoadLightObjImm(const GXLightObj* lt, GXLightID light) {
    GX_RECORD("GXLoadLightObjImm(0x%X)", light);
    for (int i = 0; i < 8; ++i)
        if (light == (1u << i)) S().lights[i] = *lt;
}
