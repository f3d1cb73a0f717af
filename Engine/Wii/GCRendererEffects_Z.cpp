// GCRenderer_Z: the screen copies of the transparent flush and the full-screen effects drawn from
// them. Before layer 10 the viewport is copied and a constant grey subtracted where the copied
// alpha marks it (the layer-10 draws then find the copy on texture map 0); before layer 18 a
// half-size copy is the source of the warp-zone vision, the radial motion blur and the bloom.
#include <cmath>

#include "Engine/Core/Clock_Z.h"
#include "Engine/Render/DrawInfo_Z.h"
#include "Engine/Scene/Material_Z.h"
#include "Engine/Scene/SystemDatas_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Engine/Wii/GCRenderer_Z.h"

namespace {

constexpr u32 kEffects = RENDERER_SPECIAL_VISION | RENDERER_BLOOM | RENDERER_RADIAL_BLUR;

// Colour bytes: clamped to [0, 255], then truncated.
u8 Byte(f32 v) {
    if (!(v > 0.0f)) return 0;
    return v >= 255.0f ? 255 : u8(v);
}

struct RingShape {
    s32 Segments;
    f32 Step;
    bool Wobble;
};

}  // namespace

void GCRenderer_Z::LayerStep(DrawInfo_Z& info, u8 layer) {
    const Vec2f origin(f32(s32(info.X)), f32(s32(info.Y)));
    const f32 w = f32(s32(info.W)), h = f32(s32(info.H));
    if (layer == 10 && DeferredWords[10] > 0) {
        CurMaterial = nullptr;
        SetRenderContext(RC_TEX_ALPHA);
        SetRenderBlendOp(MAT_SUBTRACT);
        BlendKey = ~0u;
        DrawState(0x5C);
        DisableFog();
        NoOmnis();
        RetreiveFrameBuffer(info, false);
        ImmediatQuad(Vec2f(0.0f, 0.0f), Vec2f(w, h), origin, Vec2f(origin.x + w, origin.y + h), Vec2f(w, h),
                     Color(0.1f, 0.1f, 0.1f, 1.0f), 1.0f);
    } else if (layer == 18 && LayerEnabled[16] && (Flags & kEffects)) {
        CurMaterial = nullptr;
        RetreiveFrameBuffer(info, true);
        if (Flags & RENDERER_SPECIAL_VISION) SpecialWarpZone(info);
        if (Flags & RENDERER_RADIAL_BLUR) RadialMBlur(info);
        if (Flags & RENDERER_BLOOM) {
            SetRenderBlendOp(MAT_ADD_SRCALPHA);
            SetRenderContext(RC_BRIGHT_PASS);
            DisableFog();
            NoOmnis();
            DrawState(0x2C);
            GXLoadTexObj(&FbTexObj, GX_TEXMAP0);
            ImmediatQuad(Vec2f(0.0f, 0.0f), Vec2f(w / 2, h / 2), origin, Vec2f(origin.x + w, origin.y + h),
                         Vec2f(w / 2, h / 2), Color(0.5f, 0.5f, 0.5f, 1.0f), 1.0f);
        }
    }
}

void GCRenderer_Z::WarpWobble(f32 t, f32 out[31]) {
    for (int j = 0; j < 31; ++j) out[j] = 0.005f * std::sin(2.0f * t + 4.0f * f32(j) * 0.20943951f);
}

s32 GCRenderer_Z::RingFan(const Material_Z& m, s32 ring, s32 segments, f32 step, const f32* wobble, s32 screenW,
                          s32 screenH, RingVertex_Z* out) {
    const f32 W = f32(screenW), H = f32(screenH);
    const f32 R = std::sqrt(W * W + H * H) / 2.0f;
    // An empty screen has no rim to reach (and would divide by zero below).
    if (!(R > 0.0f) || ring < 0 || ring > 3 || segments < 1) return 0;
    static constexpr f32 scales[4] = {0.975f, 0.95f, 0.925f, 0.90f};
    static constexpr f32 signs[4] = {1.0f, -1.0f, -1.0f, -1.0f};
    const f32 effect[4] = {m.UserParams2.x, m.UserParams2.y, m.UserParams2.z, m.UserParams2.w};
    const f32 ox = W / 2.0f, oy = H / 2.0f, sx = W / (2.0f * R), sy = H / (2.0f * R);
    RingVertex_Z& centre = out[0];
    centre.X = ox, centre.Y = oy;
    centre.Rgba[0] = Byte(128.0f * m.Diffuse.r), centre.Rgba[1] = Byte(128.0f * m.Diffuse.g);
    centre.Rgba[2] = Byte(128.0f * m.Diffuse.b), centre.Rgba[3] = 0;
    centre.S = centre.T = 0.5f;
    const u8 rim = Byte(2.0f * m.Diffuse.a * effect[ring]);
    for (s32 i = 0; i <= segments; ++i) {
        // The last direction repeats the first: the fan closes.
        const f32 angle = f32(i == segments ? 0 : i) * step;
        const f32 c = std::cos(angle), s = std::sin(angle);
        const f32 w = wobble ? wobble[(i + 6 * (ring + 1)) % 30] : 0.0f;
        const f32 scale = scales[ring] + signs[ring] * w;
        RingVertex_Z& v = out[i + 1];
        v.X = ox + R * c, v.Y = oy + R * s;
        v.Rgba[0] = Byte(128.0f * m.Combiner[0]), v.Rgba[1] = Byte(128.0f * m.Combiner[1]);
        v.Rgba[2] = Byte(128.0f * m.Combiner[2]), v.Rgba[3] = rim;
        v.S = 0.5f + 0.5f * scale * c / sx;
        v.T = 0.5f + 0.5f * scale * s / sy;
    }
    return segments + 2;
}

namespace {

// The four fans of a ring effect with material m over the half-size copy on map 0.
void DrawRings(GCRenderer_Z& r, const Material_Z& m, const RingShape& shape, s32 screenW, s32 screenH) {
    // An empty screen has no rim to reach: no fan.
    if (screenW * screenW + screenH * screenH <= 0) return;
    GCRenderer_Z::RingVertex_Z fan[32];
    f32 wobble[31] = {};
    if (shape.Wobble) GCRenderer_Z::WarpWobble(GetAbsoluteTime(), wobble);
    GXLoadTexObj(&r.FbTexObj, GX_TEXMAP0);
    r.SetRenderContext(RC_2D_OPAQUE);
    r.NoOmnis();
    r.SetRenderBlendOp(MAT_BLENDED);
    r.DrawState(0x3C);
    GXSetCurrentMtx(GX_IDENTITY);
    GXSetProjection(r.Ortho, GX_ORTHOGRAPHIC);
    GXClearVtxDesc();
    GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
    GXSetVtxDesc(GX_VA_CLR0, GX_DIRECT);
    GXSetVtxDesc(GX_VA_TEX0, GX_DIRECT);
    for (s32 ring = 0; ring < 4; ++ring) {
        const s32 n = GCRenderer_Z::RingFan(m, ring, shape.Segments, shape.Step, shape.Wobble ? wobble : nullptr, screenW,
                                            screenH, fan);
        GXBegin(GX_TRIANGLEFAN, GX_VTXFMT4, u16(n));
        for (s32 i = 0; i < n; ++i) {
            const GCRenderer_Z::RingVertex_Z& v = fan[i];
            GXPosition3f32(v.X, v.Y, -1.0f);
            GXColor4u8(v.Rgba[0], v.Rgba[1], v.Rgba[2], v.Rgba[3]);
            GXTexCoord2f32(v.S, v.T);
        }
        GXEnd();
    }
    GXSetProjection(r.Projection, GX_PERSPECTIVE);
}

}  // namespace

void GCRenderer_Z::SpecialWarpZone(DrawInfo_Z&) {
    const Material_Z* m = gData.SystemDatas ? static_cast<Material_Z*>(gData.SystemDatas->GetSonarMaterial()) : nullptr;
    if (m) DrawRings(*this, *m, RingShape{30, 0.20943951f, true}, ScreenWidth, ScreenHeight);
}

void GCRenderer_Z::RadialMBlur(DrawInfo_Z&) {
    const Material_Z* m =
        gData.SystemDatas ? static_cast<Material_Z*>(gData.SystemDatas->GetRadialMBlurMaterial()) : nullptr;
    if (m) DrawRings(*this, *m, RingShape{10, 0.62831855f, false}, ScreenWidth, ScreenHeight);
}
