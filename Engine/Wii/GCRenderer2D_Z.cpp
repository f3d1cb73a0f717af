// The console renderer's screen-space primitives and debug text, batched through the 2D batcher.
#include <algorithm>

#include "Engine/Core/ReadCursor_Z.h"
#include "Engine/Scene/Material_Z.h"
#include "Engine/Scene/Camera_Z.h"
#include "Engine/Wii/GCRenderer_Z.h"

namespace {
// Strip order of a rectangle's corners: (p0.x, p0.y), (p1.x, p0.y), (p0.x, p1.y), (p1.x, p1.y).
void Corners(Vec2f out[4], const Vec2f& p0, const Vec2f& p1) {
    out[0] = Vec2f(p0.x, p0.y);
    out[1] = Vec2f(p1.x, p0.y);
    out[2] = Vec2f(p0.x, p1.y);
    out[3] = Vec2f(p1.x, p1.y);
}

void Rgba(u8 out[4], f32 r, f32 g, f32 b, f32 a) {
    out[0] = ColorByte(r), out[1] = ColorByte(g), out[2] = ColorByte(b), out[3] = ColorByte(a);
}
}  // namespace

// Writes one strip of four vertices straight into the batch, big-endian: position at byte 0,
// colour at 12, texture coordinates at 16. The corners must already be in strip order.
void GCRenderer_Z::Quad2D(Material_Z* m, bool blend, const Vec2f pos[4], const u8 rgba[4][4], const Vec2f* uv,
                          f32 z) {
    u8* at = Vtx2D.Request(m, blend, 4);
    // With no room granted the quad is dropped silently.
    if (!at) return;
    // The view looks down negative z, and a depth in front of the near plane is moved onto it: z 0
    // with a near plane of 0.1 gives -0.1.
    const f32 depth = -std::max(z, CurrentNear);
    for (int i = 0; i < 4; ++i) {
        u8* v = at + i * Draw2D_Z::VertexBytes;
        StoreBEF32(v, pos[i].x);
        StoreBEF32(v + 4, pos[i].y);
        StoreBEF32(v + 8, depth);
        for (int k = 0; k < 4; ++k) v[12 + k] = rgba[i][k];
        StoreBEF32(v + 16, uv ? uv[i].x : 0.0f);
        StoreBEF32(v + 20, uv ? uv[i].y : 0.0f);
    }
    Vtx2D.JoinStrip(at);
}

// Without a material the answer is opaque and unflagged, so blending then depends on the caller's
// own alpha. A diffuse alpha above 1 counts as 1.
void GCRenderer_Z::ActiveMaterialAlpha(f32& alpha, u32& flags) const {
    alpha = CurMaterial ? std::min(1.0f, CurMaterial->Diffuse.a) : 1.0f;
    flags = CurMaterial ? CurMaterial->RdrFlags : 0;
}

// With no valid active viewport the offset is zero, which leaves the caller's coordinates relative
// to the screen.
Vec2f GCRenderer_Z::ViewportOrigin() const {
    if (ActiveViewport < 0 || ActiveViewport >= NbViewports) return Vec2f(0.0f, 0.0f);
    return Vec2f(f32(Viewports[ActiveViewport].X), f32(Viewports[ActiveViewport].Y));
}

// Positions are used as given, without the viewport origin that Draw2DQuad adds.
void GCRenderer_Z::DrawQuad(const Vec2f& p0, const Vec2f& p1, const Color& c, f32 z) {
    Vec2f pos[4];
    Corners(pos, p0, p1);
    u8 rgba[4][4];
    for (auto& v : rgba) Rgba(v, c.r, c.g, c.b, c.a);
    // (Without material the texture coordinates are not read: zeros keep the bytes defined.)
    Quad2D(nullptr, c.a < 1.0f, pos, rgba, nullptr, z);
}

void GCRenderer_Z::DrawQuad(const Vec2f& p0, const Vec2f& p1, const Vec2f& uv0, const Vec2f& uv1, const Vec3f& rgb,
                            f32 z) {
    f32 alpha;
    u32 flags;
    ActiveMaterialAlpha(alpha, flags);
    Vec2f pos[4], uv[4];
    Corners(pos, p0, p1);
    Corners(uv, uv0, uv1);
    u8 rgba[4][4];
    // Vertex alpha is always full; the material's alpha and flags only decide whether the quad
    // blends.
    for (auto& v : rgba) Rgba(v, rgb.x, rgb.y, rgb.z, 1.0f);
    Quad2D(CurMaterial, alpha < 1.0f || (flags & MAT_BLENDED), pos, rgba, uv, z);
}

void GCRenderer_Z::Draw2DQuad(const Vec2f& p0, const Vec2f& p1, const Vec2f& uv0, const Vec2f& uv1, const Color& top,
                              const Color& bottom, f32 z) {
    f32 alpha;
    u32 flags;
    ActiveMaterialAlpha(alpha, flags);
    const Vec2f o = ViewportOrigin();
    // One translucent edge is enough to blend the whole quad, and the smallest alpha also scales
    // both edges: top 1 and bottom 0.5 under an opaque material give f 0.5, written as 0.5 and
    // 0.25.
    const f32 f = std::min({top.a, bottom.a, 1.0f, alpha});
    Vec2f pos[4], uv[4];
    Corners(pos, Vec2f(p0.x + o.x, p0.y + o.y), Vec2f(p1.x + o.x, p1.y + o.y));
    Corners(uv, uv0, uv1);
    u8 rgba[4][4];
    for (int i = 0; i < 4; ++i) {
        // Corners 0 and 1 lie on p0.y and take the top colour.
        const Color& c = i < 2 ? top : bottom;
        Rgba(rgba[i], c.r, c.g, c.b, c.a * f);
    }
    Quad2D(CurMaterial, f < 1.0f || (flags & MAT_BLENDED), pos, rgba, uv, z);
}

// Each array holds four entries in strip order, since nothing reorders them here; a null array
// draws nothing.
void GCRenderer_Z::Draw2DQuad(const Vec2f* pos, const Vec3f* rgb, const Vec2f* uv, f32 alpha, f32 z) {
    if (!pos || !rgb || !uv) return;
    f32 matAlpha;
    u32 flags;
    ActiveMaterialAlpha(matAlpha, flags);
    const Vec2f o = ViewportOrigin();
    Vec2f p[4];
    u8 rgba[4][4];
    for (int i = 0; i < 4; ++i) {
        p[i] = Vec2f(pos[i].x + o.x, pos[i].y + o.y);
        Rgba(rgba[i], rgb[i].x, rgb[i].y, rgb[i].z, alpha);
    }
    Quad2D(CurMaterial, std::min({alpha, 1.0f, matAlpha}) < 1.0f || (flags & MAT_BLENDED), p, rgba, uv, z);
}

void GCRenderer_Z::DrawString(const Vec2f& position, const char* text, const Color& colour, f32 z, f32 scale) {
    if (!text) return;
    // DrawQuad textures with the active material, so the font's stays active for the whole loop
    // and the caller's is put back at the end.
    Material_Z* kept = CurMaterial;
    SetActiveMaterial(Font.Material);
    DrawState(DS_DEFAULT);
    const Vec3f rgb(colour.r, colour.g, colour.b);
    Vec2f pen = position;
    // Bytes read unsigned: every code has a record, so nothing is read outside the table.
    for (const u8* p = reinterpret_cast<const u8*>(text); *p; ++p) {
        if (*p == '\n' || *p == '~') {
            // Both characters start a new line at the original x, so a tilde can't be printed. The
            // step ignores glyph height: scale 2 moves down 20.
            pen = Vec2f(position.x, pen.y + 10.0f * scale);
            continue;
        }
        const FontString_Z::Glyph& g = Font.Glyphs[*p];
        // Spaces and undefined characters advance the pen by their width without spending a quad.
        if (*p == ' ' || !g.Defined) {
            pen.x += scale * g.Width;
            continue;
        }
        const Vec2f end(pen.x + scale * g.Width, pen.y + scale * g.Height);
        DrawQuad(pen, end, Vec2f(g.U0, g.V0), Vec2f(g.U1, g.V1), rgb, z);
        pen.x = end.x;
    }
    SetActiveMaterial(kept);
}

void GCRenderer_Z::DrawString(const Vec3f& position, const char* text, bool flag) {
    DrawString(position, text, Color(1.0f, 1.0f, 1.0f, 1.0f), flag);
}

void GCRenderer_Z::DrawString(const Vec3f& position, const char* text, const Color& colour, bool) {
    if (ActiveViewport < 0 || ActiveViewport >= NbViewports) return;
    const Viewport_Z& vp = Viewports[ActiveViewport];
    const Camera_Z* cam = vp.GetCameraObject();
    // (Also refuses a NaN depth.)
    if (!cam || !(position.z > 0.0f) || position.z > cam->GetFarClip()) return;
    // The depth is positive from here on, so the divisions below never meet zero.
    const f32 hc = vp.GetHCenter(), vc = vp.GetVCenter();
    // Perspective projection, with y subtracted because screen y grows downwards. With a centre of
    // 320 and a horizontal size of 500, x 2 at depth 10 lands on 420.
    const Vec2f at(hc + position.x * vp.GetHSize() / position.z, vc - position.y * vp.GetVSize() / position.z);
    // A point nearer than the near plane is still drawn, just behind it: near 0.1 and depth 0.05
    // give 0.11. The fixed scale keeps the text the same size at any distance.
    DrawString(at, text, colour, std::max(position.z, cam->GetNearClip() + 0.01f), 1.0f);
}
