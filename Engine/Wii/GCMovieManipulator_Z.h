// GCMovieManipulator_Z: the console's movie: decodes into frame buffers of the codec's texture
// module and draws the picture over the viewport through the graphics processor.
//
// The drawing goes through MovieCanvas_Z, the few renderer operations it needs:
// GCRendererMovieCanvas_Z on the console's renderer (the viewport's draw), a software one in tests.
#pragma once

#include "Engine/Includes/Vec2f.h"
#include "Engine/Runtime/MovieManipulator_Z.h"
#include "Platform/Movie/BinkTextures.h"

// What the movie drawing asks of the renderer, in the order it asks.
class MovieCanvas_Z {
public:
    virtual ~MovieCanvas_Z() = default;
    // The orthographic projection, current matrix 60, draw state 0x24.
    virtual void BeginMovieDraw() = 0;
    // The decoded picture of the set's current buffer at (x, y), w x h, times the tint (0..255):
    // the planes as textures, the BT.601 conversion in texture stages, draw state 52, blend
    // operation 0x20020, render context 0x100000.
    virtual void DrawBinkPicture(BINKTEXTURESET& set, f32 x, f32 y, f32 w, f32 h, const u8 tint[4]) = 0;
    // Texture stages 0 to 3 direct, no indirect stage, no active material, render context 0x2000,
    // draw state 0x8F; then the frame-buffer area (x, y, w, h) copied into the frame-buffer texture.
    virtual void CopyFrameBuffer(f32 x, f32 y, f32 w, f32 h) = 0;
    // A filled screen quad in the vertex colour.
    virtual void DrawQuad(const Vec2f& topLeft, const Vec2f& bottomRight, const u8 rgba[4]) = 0;
    // The copied texture into the rectangle (texture coordinates 0 to 1), tinted (127 is neutral).
    virtual void DrawCopiedTexture(const Vec2f& topLeft, const Vec2f& bottomRight, const u8 rgba[4]) = 0;
    // The projection and the renderer's vertex format restored.
    virtual void EndMovieDraw() = 0;
};

class GCRenderer_Z;
// The movie drawing on the console's renderer and the graphics processor.
class GCRendererMovieCanvas_Z : public MovieCanvas_Z {
public:
    explicit GCRendererMovieCanvas_Z(GCRenderer_Z& renderer) : m_Rdr(renderer) {}
    void BeginMovieDraw() override;
    void DrawBinkPicture(BINKTEXTURESET& set, f32 x, f32 y, f32 w, f32 h, const u8 tint[4]) override;
    void CopyFrameBuffer(f32 x, f32 y, f32 w, f32 h) override;
    void DrawQuad(const Vec2f& topLeft, const Vec2f& bottomRight, const u8 rgba[4]) override;
    void DrawCopiedTexture(const Vec2f& topLeft, const Vec2f& bottomRight, const u8 rgba[4]) override;
    void EndMovieDraw() override;

private:
    GCRenderer_Z& m_Rdr;
    bool m_Copied = false;  // the frame-buffer texture holds this drawing's picture
};

// The drawing of the decoded picture: the tint (colour doubled, clamped, to 0..255), the buffer
// marked as read with its draw-sync token, and the picture drawn.
void My_Draw_Bink_textures(BINKTEXTURESET& set, f32 x, f32 y, f32 width, f32 height, const Color& colour,
                           MovieCanvas_Z& canvas);
// The tint of a colour: red, green and blue doubled and alpha, clamped to [0, 1], to 0..255.
void BinkTint(const Color& colour, u8 tint[4]);

class GCMovieManipulator_Z : public MovieManipulator_Z {
public:
    // What the class registry builds for "MovieManipulator_Z" and "GCMovieManipulator_Z".
    static BaseObject_Z* NewObject() { return NEW_Z("MovieManipulator_Z") GCMovieManipulator_Z; }
    ~GCMovieManipulator_Z() override;
    // Adds BINKNOFRAMEBUFFERS, then builds the textures and starts playing (state 1).
    bool Open(const char* path, u32 flags) override;
    void Stop(bool keep) override;
    u32 SetError(u32 code) override;
    void HandleBinkCopyToBuffer() override;
    using MovieManipulator_Z::Draw;
    // The draw of the viewport it is registered with: Draw(viewport rectangle, canvas) on the
    // console's renderer (nothing without one).
    void Draw(const DrawInfo_Z& info) override;
    // The picture and its bars over the viewport rectangle, through the canvas.
    void Draw(const MovieViewRect_Z& viewport, MovieCanvas_Z& canvas);

    BINKTEXTURESET Textures{};
    bool RendererVSync = false;  // the renderer's flag 32 was set when the movie opened
};
