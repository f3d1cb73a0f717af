// The overlay layer's drawing primitives: icons, nine-slice boxes of the box kinds and pie parts,
// on the screen or placed on a plane in 3D space. Every call is immediate: the record lives on the
// caller's stack and nothing is kept or allocated.
#include <algorithm>

#include "Engine/Core/Mat4x4.h"
#include "Engine/Core/Trigo_Z.h"
#include "Engine/Render/Renderer_Z.h"
#include "Engine/Render/Vertex3D.h"
#include "Engine/Render/Viewport_Z.h"
#include "Engine/Scene/Material_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Game/Interface/BaseInGameDatas_G.h"

namespace {
// The pie part's material render flag.
constexpr u32 CakeMaterialFlag = 0x20000;

// Only the colour channels are kept. The draw functions pass alpha on its own, as one value for a
// whole quad.
Vec3f PrimRgb(const Color& c) { return Vec3f(c.r, c.g, c.b); }
Vec3f PrimLerp(const Vec3f& a, const Vec3f& b, f32 t) { return a + (b - a) * t; }

// An empty handle selects the blank material explicitly, because otherwise the quad would be drawn
// with whatever material the previous call left active.
void PrimMaterial(Renderer_Z* rdr, const Material_ZHdl& h) {
    if (Material_Z* m = h) rdr->SetActiveMaterial(m);
    else rdr->SetBlankMaterial();
}

// Width alone sets the scale, relative to a 640-pixel screen: 1280 pixels wide gives 2.0. Without
// a renderer the preset 640 stays and the ratio is 1.0.
f32 PrimScreenRatio(Renderer_Z* rdr) {
    s32 w = 640, h = 480;
    if (rdr) rdr->GetSize(w, h);
    return static_cast<f32>(w) / 640.0f;
}

Vertex3D PrimVertex(const Vec3f& p, const Vec3f& rgb, f32 alpha, const Vec2f& uv) {
    Vertex3D v;
    v.x = p.x, v.y = p.y, v.z = p.z, v.w = 0.0f;
    v.r = rgb.x, v.g = rgb.y, v.b = rgb.z, v.a = alpha;
    v.u = uv.x, v.v = uv.y;
    return v;
}
}  // namespace

// Maps a layer pixel to a point on the plane: x and y become fractions of the viewport size and
// move from Origin along the two axes, so x = 320 in a 640-wide viewport moves half of XAxis. The
// matrix comes from viewport 0 of the main renderer, whatever info.Vp is. On false, out is left
// unwritten, so callers must drop the shape.
bool BaseInGameDatas_G::PlaceOnPlane(const COMMON_INFOS& info, f32 x, f32 y, Vec3f& out) const {
    Renderer_Z* rdr = gData.MainRdr;
    Viewport_Z* first = rdr ? rdr->GetViewport(0) : nullptr;
    if (!first || !first->GetCamera().IsValid()) return false;
    const Mat4x4* toView = first->GetMatrixInv();
    if (!toView) return false;
    // A viewport size still at zero counts as 1, which avoids a division by zero below.
    const f32 w = VpW != 0 ? f32(VpW) : 1.0f, h = VpH != 0 ? f32(VpH) : 1.0f;
    const Vec3f world = info.Origin + info.XAxis * (x / w) + info.YAxis * (y / h);
    out = (*toView) * world;
    return true;
}

// Builds four corners with their uv and colour, then sends them as one 2D quad or as two faces on
// the plane. An icon with a non-zero Angle takes a separate path that ignores the gradient, fill,
// mirror and uv window settings; those apply only at angle 0.
void BaseInGameDatas_G::DrawIconInVp(ICONDRAW& icon) {
    Renderer_Z* rdr = RendererOf(icon.Vp);
    if (!rdr) return;
    DrawDebugWindow(rdr, icon);
    // Corners in strip order: top-left, top-right, bottom-left, bottom-right.
    Vec2f pos[4] = {Vec2f(icon.X1, icon.Y1), Vec2f(icon.X2, icon.Y1), Vec2f(icon.X1, icon.Y2), Vec2f(icon.X2, icon.Y2)};
    Vec2f uv[4];
    Vec3f rgb[4];
    for (Vec3f& c : rgb) c = PrimRgb(icon.IconColor);
    PrimMaterial(rdr, icon.Material);
    if (icon.Angle != 0.0f) {
        Vec2f sc;
        O_SinCos(sc, icon.Angle);
        // O_SinCos returns the sine in x and the cosine in y.
        const f32 s = sc.x, c = sc.y;
        const Vec2f unit[4] = {Vec2f(-0.5f, -0.5f), Vec2f(0.5f, -0.5f), Vec2f(-0.5f, 0.5f), Vec2f(0.5f, 0.5f)};
        // Without RotateTexture the rectangle itself turns about its centre and shows the whole
        // texture. With it the corners stay put and the uv turn about (0.5, 0.5), so the image
        // spins inside a fixed frame.
        if (!icon.RotateTexture) {
            const Vec2f centre((icon.X1 + icon.X2) * 0.5f, (icon.Y1 + icon.Y2) * 0.5f);
            for (s32 i = 0; i < 4; ++i) {
                const Vec2f d = pos[i] - centre;
                // With y growing downwards, a quarter turn (s = 1, c = 0) takes a corner at d =
                // (10, 0) to (0, 10), which is clockwise on screen.
                pos[i] = centre + Vec2f(c * d.x - s * d.y, s * d.x + c * d.y);
                uv[i] = unit[i] + Vec2f(0.5f, 0.5f);
            }
        } else {
            for (s32 i = 0; i < 4; ++i) {
                const Vec2f d = unit[i];
                uv[i] = Vec2f(c * d.x - s * d.y, s * d.x + c * d.y) + Vec2f(0.5f, 0.5f);
            }
        }
    } else {
        f32 u0 = icon.UOffset + icon.UvTopLeft.x, v0 = icon.VOffset + icon.UvTopLeft.y;
        // The scale multiplies only the bottom-right uv, while the offset moves both ends. Offset
        // 0.25, corners 0 and 1 and scale 0.5 give u from 0.25 to 0.75.
        f32 u1 = icon.UOffset + icon.UvBottomRight.x * icon.UScale, v1 = icon.VOffset + icon.UvBottomRight.y * icon.VScale;
        if (icon.Gradient) {
            const Vec3f a = PrimRgb(icon.GradientA), b = PrimRgb(icon.GradientB);
            if (icon.VerticalGradient) rgb[0] = rgb[1] = a, rgb[2] = rgb[3] = b;
            else rgb[0] = rgb[2] = a, rgb[1] = rgb[3] = b;
        }
        // A fill in [0, 1) crops the quad from its right side, and any other value leaves it
        // whole. Position, u and colour are cut by the same fraction, so the image and gradient
        // are cropped, not squeezed: X1 = 100, X2 = 300 and fill 0.25 end at 150 with a quarter of
        // the u range.
        if (icon.FillX >= 0.0f && icon.FillX < 1.0f) {
            const f32 f = icon.FillX;
            pos[1].x = pos[3].x = icon.X1 + f * (icon.X2 - icon.X1);
            u1 = u0 + f * (u1 - u0);
            rgb[1] = PrimLerp(rgb[0], rgb[1], f);
            rgb[3] = PrimLerp(rgb[2], rgb[3], f);
        }
        if (icon.FillY >= 0.0f && icon.FillY < 1.0f) {
            const f32 f = icon.FillY;
            pos[2].y = pos[3].y = icon.Y1 + f * (icon.Y2 - icon.Y1);
            v1 = v0 + f * (v1 - v0);
            // The right-hand colours were already cropped by FillX, so when both fills apply the
            // last corner gets the blend for its true position in both directions.
            rgb[2] = PrimLerp(rgb[0], rgb[2], f);
            rgb[3] = PrimLerp(rgb[1], rgb[3], f);
        }
        // Mirroring comes after the fill, so it flips the part that remains: u from 0 to 0.25
        // becomes 0.25 to 0, and the same quarter of the texture is still shown.
        if (icon.MirrorU) std::swap(u0, u1);
        if (icon.MirrorV) std::swap(v0, v1);
        uv[0] = Vec2f(u0, v0), uv[1] = Vec2f(u1, v0), uv[2] = Vec2f(u0, v1), uv[3] = Vec2f(u1, v1);
    }
    // The opacity comes from IconColor even when a gradient replaces its colour channels.
    const f32 alpha = icon.IconColor.a;
    if (!icon.OnPlane) {
        rdr->Draw2DQuad(pos, rgb, uv, alpha, icon.Depth);
        return;
    }
    Vertex3D v[4];
    // All four corners are placed before anything is drawn, so a failed placement never leaves
    // half an icon.
    for (s32 i = 0; i < 4; ++i) {
        Vec3f p;
        if (!PlaceOnPlane(icon, pos[i].x, pos[i].y, p)) return;
        v[i] = PrimVertex(p, rgb[i], alpha, uv[i]);
    }
    // The two triangles share the diagonal from top-left to bottom-right and wind the same way;
    // reordering the vertices of just one would turn it to face the other way.
    rdr->DrawFace(v[0], v[3], v[2]);
    rdr->DrawFace(v[0], v[1], v[3]);
}

// Flag1 picks the odd column of a pair, flag2 asks for the pair 2 and 3, flag3 for 4 and 5. For a
// row {53, 53, -1, -1, -1, -1} with flag1 and flag2, column 3 is tried first, holds -1, and column
// 1 is returned.
s32 BaseInGameDatas_G::BoxTextureColumn(s32 kind, bool flag1, bool flag2, bool flag3) {
    if (kind < 0 || kind >= NB_BOX_KINDS) return 0;
    const s32* tex = ArrayBox[kind].Textures;
    // The rules in order; a column holding -1 falls to the next rule, column 0 last.
    s32 rules[4];
    s32 n = 0;
    if (flag2) rules[n++] = flag1 ? 3 : 2;
    if (flag3 && tex[4] != -1) rules[n++] = flag1 ? 5 : 4;
    rules[n++] = flag1 ? 1 : 0;
    for (s32 i = 0; i < n; ++i)
        if (tex[rules[i]] != -1) return rules[i];
    return 0;
}

// Kind 0 is refused here although DrawOneBox accepts it, so only a direct call to DrawOneBox can
// draw that row.
void BaseInGameDatas_G::DrawBox(BOXDRAW& box) {
    // A kind outside the table is no box.
    if (box.Kind <= 0 || box.Kind >= NB_BOX_KINDS) return;
    DrawOneBox(box);
}

// Cuts the box into up to three by three cells, clips each one against Fill on the right and
// TopCut at the top, and draws what is left.
void BaseInGameDatas_G::DrawOneBox(BOXDRAW& box) {
    if (box.Kind < 0 || box.Kind >= NB_BOX_KINDS) return;
    Renderer_Z* rdr = RendererOf(box.Vp);
    if (!rdr) return;
    DrawDebugWindow(rdr, box);
    const BoxKind& kind = ArrayBox[box.Kind];
    const s32 column = BoxTextureColumn(box.Kind, box.Flag1, box.Flag2, box.Flag3);
    // The test follows DrawDebugWindow, so an empty box still reaches the debug drawing.
    if (box.Fill == 0.0f) return;
    const f32 r = PrimScreenRatio(rdr);
    const f32 w = box.X2 - box.X1, h = box.Y2 - box.Y1;
    // A corner takes at most half the side, so the two never overlap. At ratio 1 with scale and
    // factor 1 a corner is 32 pixels, but a box 40 wide gets 20 and its middle column becomes
    // empty.
    const f32 cw = std::min(32.0f * r * box.CornerScale * kind.CornerW, 0.5f * w);
    const f32 ch = std::min(32.0f * r * box.CornerScale * kind.CornerH, 0.5f * h);
    const f32 e = kind.VExtent;
    const f32 xs[4] = {box.X1, box.X1 + cw, box.X2 - cw, box.X2};
    // Each corner takes almost half the texture, and the thin strip around its centre is stretched
    // over the middle.
    const f32 us[4] = {0.0f, 0.499f, 0.501f, 1.0f};
    f32 ys[4] = {box.Y1, box.Y1 + ch, box.Y2 - ch, box.Y2};
    f32 vs[4] = {0.0f, 0.499f * e, 0.501f * e, e};
    s32 nbRows = 4;
    // One row spans the full height with the full v range. nbRows counts row edges, not cells, so
    // 2 edges make one row.
    if (kind.SingleRow) {
        ys[1] = box.Y2, vs[1] = e;
        nbRows = 2;
    }
    const s32 tex = kind.Textures[column];
    // An index outside the texture list, -1 included, gives a default handle instead of reading
    // beyond the array.
    PrimMaterial(rdr, tex >= 0 && tex < NB_INTERFACE_TEXTURES ? InterfaceTextures[tex] : Material_ZHdl());
    const f32 rightLimit = box.Fill > 0.999999f ? box.X2 : box.X1 + box.Fill * w;
    const f32 topLimit = box.Y1 + box.TopCut * h;
    const Vec3f rgb = PrimRgb(box.BoxColor);
    for (s32 i = 0; i < 3; ++i) {
        for (s32 j = 0; j + 1 < nbRows; ++j) {
            f32 xa = xs[i], xb = xs[i + 1], ya = ys[j], yb = ys[j + 1];
            f32 ua = us[i], ub = us[i + 1], va = vs[j], vb = vs[j + 1];
            if (yb <= topLimit || xa > rightLimit) continue;
            if (xa > f32(VpW) || ya > f32(VpH) || xb < 0.0f || yb < 0.0f) continue;
            if (ya < topLimit) {
                // The v start moves by the share of the cell that is cut, and must be computed
                // before ya changes: a cell from 10 to 50 cut at 30 loses half its v range. The
                // right-hand cut below relies on the same order.
                va += (vb - va) * (topLimit - ya) / (yb - ya);
                ya = topLimit;
            }
            if (xb > rightLimit) {
                ub = ua + (ub - ua) * (rightLimit - xa) / (xb - xa);
                xb = rightLimit;
            }
            // The empty middle of a box narrower than its two corners draws nothing.
            if (xb <= xa || yb <= ya) continue;
            if (!box.OnPlane) {
                rdr->Draw2DQuad(Vec2f(xa, ya), Vec2f(xb, yb), Vec2f(ua, va), Vec2f(ub, vb), box.BoxColor, box.BoxColor,
                                box.Depth);
                continue;
            }
            const Vec2f corner[4] = {Vec2f(xa, ya), Vec2f(xb, ya), Vec2f(xa, yb), Vec2f(xb, yb)};
            const Vec2f cuv[4] = {Vec2f(ua, va), Vec2f(ub, va), Vec2f(ua, vb), Vec2f(ub, vb)};
            Vertex3D v[4];
            for (s32 k = 0; k < 4; ++k) {
                Vec3f p;
                if (!PlaceOnPlane(box, corner[k].x, corner[k].y, p)) return;
                v[k] = PrimVertex(p, rgb, box.BoxColor.a, cuv[k]);
            }
            rdr->DrawStripAfterScene(v, 4, false);
        }
    }
}

// All four margins scale with the screen width, top and bottom included, so they keep step with
// the corners: 15 becomes 30 on a 1280-wide screen. An unknown kind gives zeros.
void BaseInGameDatas_G::GetBoxMargeText(BOXDRAW& box, f32& left, f32& right, f32& top, f32& bottom) {
    if (box.Kind < 0 || box.Kind >= NB_BOX_KINDS) {
        left = right = top = bottom = 0.0f;
        return;
    }
    const f32 r = PrimScreenRatio(RendererOf(box.Vp));
    const BoxKind& k = ArrayBox[box.Kind];
    left = k.MargeLeft * r, right = k.MargeRight * r, top = k.MargeTop * r, bottom = k.MargeBottom * r;
}

// Approximates the arc by NbSegments quads, each joining the previous edge to the current one. The
// guard on the count also protects the divisions by n.
void BaseInGameDatas_G::DrawCakePart(CAKEPARTDRAW& part) {
    if (part.NbSegments < 1) return;
    Renderer_Z* rdr = RendererOf(part.Vp);
    if (!rdr) return;
    if (Material_Z* m = part.Material) {
        rdr->SetActiveMaterial(m);
        m->EnableRenderFlag(CakeMaterialFlag);
    } else {
        rdr->SetBlankMaterial();
    }
    const f32 band = part.OuterRadius - part.InnerRadius;
    Vec2f offset(0.0f, 0.0f);
    // A parallel band has an inner edge that is the outer arc shifted along the middle angle, not
    // an arc of smaller radius. Radii 50 and 30 with a middle angle of 0 shift every point by 20
    // pixels in x.
    if (part.ParallelBand) {
        Vec2f sc;
        O_SinCos(sc, (part.StartAngle + part.EndAngle) * 0.5f);
        offset = Vec2f(sc.y * band, sc.x * band * part.YScale);
    }
    const Vec3f a = PrimRgb(part.ColorA), b = PrimRgb(part.ColorB);
    const f32 n = static_cast<f32>(part.NbSegments);
    const Vec2f centre(part.CentreX, part.CentreY);
    Vec2f prevIn(0.0f, 0.0f), prevOut(0.0f, 0.0f), prevUvIn(0.0f, 0.0f), prevUvOut(0.0f, 0.0f);
    Vec3f prevRgb(0.0f, 0.0f, 0.0f);
    // There is one more edge than segments: the pass at i = 0 only fills the prev values, and each
    // later pass draws a quad. Angles are computed from i, not accumulated, so rounding errors do
    // not build up along the arc.
    for (s32 i = 0; i <= part.NbSegments; ++i) {
        const f32 t = static_cast<f32>(i) / n;
        const f32 angle = part.StartAngle + static_cast<f32>(i) * (part.EndAngle - part.StartAngle) / n;
        Vec2f sc;
        O_SinCos(sc, angle);
        const f32 s = sc.x, c = sc.y;
        const Vec3f rgb = PrimLerp(a, b, t);
        const Vec2f out = centre + Vec2f(c * part.OuterRadius, s * part.YScale * part.OuterRadius);
        const Vec2f in = part.ParallelBand ? out - offset
                                           : centre + Vec2f(c * part.InnerRadius, s * part.YScale * part.InnerRadius);
        Vec2f uvIn(0.0f, t), uvOut(1.0f, t);
        if (part.RepeatTexture) uvIn = Vec2f(0.0f, 1.0f), uvOut = Vec2f(1.0f, 1.0f);
        // Polar mapping overrides the repeated texture. It samples a ring around the uv centre, so
        // the texture lies flat under the part instead of following the arc.
        if (part.PolarMapping == 1) {
            const Vec2f dir(c, s * part.YScale);
            const Vec2f uvc(part.UvCentreU, part.UvCentreV);
            uvIn = uvc + dir * part.UvInnerRadius;
            uvOut = uvc + dir * part.UvOuterRadius;
        }
        if (i > 0) {
            // With a repeated texture each segment spans the whole texture: v 0 on its first side.
            Vec2f fromIn = prevUvIn, fromOut = prevUvOut;
            if (part.RepeatTexture && part.PolarMapping != 1) fromIn = Vec2f(0.0f, 0.0f), fromOut = Vec2f(1.0f, 0.0f);
            const Vec2f pos[4] = {prevIn, prevOut, in, out};
            // Colour runs from ColorA to ColorB along the arc and is constant across the band.
            // Opacity is taken from ColorA alone.
            const Vec3f col[4] = {prevRgb, prevRgb, rgb, rgb};
            const Vec2f uv[4] = {fromIn, fromOut, uvIn, uvOut};
            rdr->Draw2DQuad(pos, col, uv, part.ColorA.a, CAKE_DEPTH);
        }
        prevIn = in, prevOut = out, prevUvIn = uvIn, prevUvOut = uvOut, prevRgb = rgb;
    }
}
