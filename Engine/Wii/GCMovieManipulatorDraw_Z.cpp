// GCMovieManipulator_Z: the viewport's draw on the console's renderer. The picture is composed at
// its own size in the corner of the frame buffer, copied into the frame-buffer texture, and the copy
// stretched into the letterboxed rectangle by one textured quad, over black.
#include "Engine/Render/DrawInfo_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Engine/Wii/GCMovieManipulator_Z.h"
#include "Engine/Wii/GCRenderer_Z.h"

namespace {

// Draw-state words and the blend operation of the movie drawing.
constexpr u16 DS_MOVIE_BEGIN = 0x24;    // colour writes, no alpha test
constexpr u16 DS_MOVIE_PICTURE = 0x34;  // the same, the alpha group re-issued
constexpr u32 MOVIE_PICTURE_BLEND = 0x20020;
// The screen quads' depth (inside the renderer's orthographic range).
constexpr f32 QUAD_DEPTH = 1.0f;

Color ToColor(const u8 rgba[4]) {
    return Color(rgba[0] / 255.0f, rgba[1] / 255.0f, rgba[2] / 255.0f, rgba[3] / 255.0f);
}

}  // namespace

void GCRendererMovieCanvas_Z::BeginMovieDraw() {
    GXSetProjection(m_Rdr.Ortho, GX_ORTHOGRAPHIC);
    GXSetCurrentMtx(GX_IDENTITY);
    m_Rdr.DrawState(DS_MOVIE_BEGIN);
}

void GCRendererMovieCanvas_Z::DrawBinkPicture(BINKTEXTURESET& set, f32 x, f32 y, f32 w, f32 h, const u8 tint[4]) {
    m_Rdr.DrawState(DS_MOVIE_PICTURE);
    m_Rdr.SetRenderBlendOp(MOVIE_PICTURE_BLEND);
    m_Rdr.SetRenderContext(RC_CUSTOM);
    Draw_Bink_textures(&set, x, y, w, h, tint);
}

void GCRendererMovieCanvas_Z::CopyFrameBuffer(f32 x, f32 y, f32 w, f32 h) {
    for (u32 stage = 0; stage < 4; ++stage) GXSetTevDirect(static_cast<GXTevStageID>(stage));
    GXSetNumIndStages(0);
    m_Rdr.SetActiveMaterial(nullptr);
    m_Rdr.SetRenderContext(RC_2D);
    m_Rdr.DrawState(DS_DEFAULT);
    DrawInfo_Z area;
    area.VpIndex = 6;
    area.X = x, area.Y = y, area.W = w, area.H = h;
    m_Rdr.FbTexObj.image = nullptr;
    m_Rdr.RetreiveFrameBuffer(area, false);
    m_Copied = m_Rdr.FbTexObj.image != nullptr;
}

void GCRendererMovieCanvas_Z::DrawQuad(const Vec2f& topLeft, const Vec2f& bottomRight, const u8 rgba[4]) {
    m_Rdr.SetActiveMaterial(nullptr);
    m_Rdr.ImmediatQuad(Vec2f(0.0f, 0.0f), Vec2f(1.0f, 1.0f), topLeft, bottomRight, Vec2f(1.0f, 1.0f), ToColor(rgba),
                       QUAD_DEPTH);
}

void GCRendererMovieCanvas_Z::DrawCopiedTexture(const Vec2f& topLeft, const Vec2f& bottomRight, const u8 rgba[4]) {
    if (!m_Copied) return;
    // The copy again on map 0 (the black quad before may have loaded the blank material's texture).
    GXLoadTexObj(&m_Rdr.FbTexObj, GX_TEXMAP0);
    m_Rdr.ImmediatQuad(Vec2f(0.0f, 0.0f), Vec2f(1.0f, 1.0f), topLeft, bottomRight, Vec2f(1.0f, 1.0f), ToColor(rgba),
                       QUAD_DEPTH);
    m_Rdr.SetActiveMaterial(nullptr);
}

void GCRendererMovieCanvas_Z::EndMovieDraw() {
    GXSetProjection(m_Rdr.Projection, GX_PERSPECTIVE);
    m_Rdr.InitRenderStates();
}

void GCMovieManipulator_Z::Draw(const DrawInfo_Z& info) {
    auto* rdr = dynamic_cast<GCRenderer_Z*>(gData.MainRdr);
    if (!rdr) return;
    GCRendererMovieCanvas_Z canvas(*rdr);
    Draw(MovieViewRect_Z{info.X, info.Y, info.W, info.H}, canvas);
}
