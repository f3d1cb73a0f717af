// GCMovieManipulator_Z: the frame buffers, the textures and the drawing of the picture.
#include "Engine/Wii/GCMovieManipulator_Z.h"

#include "Engine/Render/Renderer_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Engine/Runtime/Movie_Z.h"

namespace {

u8 To255(f32 v) {
    // Clamping first keeps the cast in range; adding 0.5 then rounds to the nearest step, so 0.5
    // gives 128.
    v = v < 0.0f ? 0.0f : v > 1.0f ? 1.0f : v;
    return static_cast<u8>(v * 255.0f + 0.5f);
}

}  // namespace

void BinkTint(const Color& colour, u8 tint[4]) {
    // Colour counts 0.5 as full strength: 0.25 gives 128, and 0.5 or more gives 255. Alpha is not
    // doubled.
    tint[0] = To255(colour.r * 2.0f);
    tint[1] = To255(colour.g * 2.0f);
    tint[2] = To255(colour.b * 2.0f);
    tint[3] = To255(colour.a);
}

void My_Draw_Bink_textures(BINKTEXTURESET& set, f32 x, f32 y, f32 width, f32 height, const Color& colour,
                           MovieCanvas_Z& canvas) {
    u8 tint[4];
    BinkTint(colour, tint);
    u32 buffer = set.bink_buffers.FrameNum;
    // The frame number indexes fixed arrays, so one outside them is drawn without being tracked.
    if (buffer < BINKMAXFRAMEBUFFERS) {
        // Each buffer has its own token, so the value read back tells which buffer's drawing has
        // been reached.
        set.drawing[buffer] = 1;
        set.draw_token[buffer] = static_cast<u16>(BINK_DRAW_SYNC_TOKEN + buffer);
    }
    canvas.DrawBinkPicture(set, x, y, width, height, tint);
    // Behind the drawing: Wait_for_Bink_textures reads it back before the buffer is decoded into.
    if (buffer < BINKMAXFRAMEBUFFERS) GXSetDrawSync(set.draw_token[buffer]);
}

GCMovieManipulator_Z::~GCMovieManipulator_Z() {
    // A set base pointer marks textures that still have to be freed.
    if (Textures.base) Free_Bink_textures(&Textures);
}

bool GCMovieManipulator_Z::Open(const char* path, u32 flags) {
    // The flag keeps Bink from allocating frame buffers itself; those created below are registered
    // with it instead. A failure here returns before the renderer or the textures are touched.
    if (!MovieManipulator_Z::Open(path, flags | BINKNOFRAMEBUFFERS)) return false;
    Renderer_Z* rdr = gData.MainRdr;
    // The renderer's setting is remembered before it is switched off, and Stop puts it back.
    RendererVSync = rdr && (rdr->Flags & RENDERER_VSYNC);
    if (rdr) rdr->Flags &= ~RENDERER_VSYNC;
    // The set is zeroed next, which would lose the pointers to any textures still held.
    if (Textures.base) Free_Bink_textures(&Textures);
    Textures = BINKTEXTURESET{};
    // The order is fixed: Bink fills in the buffer sizes, the textures are allocated from them,
    // and only then can the buffers be registered.
    BinkGetFrameBuffersInfo(Handle, &Textures.bink_buffers);
    if (!Create_Bink_textures(&Textures)) {
        // Stop also restores the vertical sync flag cleared above.
        Stop(false);
        return false;
    }
    BinkRegisterFrameBuffers(Handle, &Textures.bink_buffers);
    State = 1;
    return true;
}

void GCMovieManipulator_Z::Stop(bool keep) {
    MovieManipulator_Z::Stop(keep);
    if (State != 0 || Textures.base) Free_Bink_textures(&Textures);
    if (RendererVSync && gData.MainRdr) gData.MainRdr->Flags |= RENDERER_VSYNC;
    // With keep set, State stays as it was.
    if (!keep) State = 0;
}

u32 GCMovieManipulator_Z::SetError(u32 code) { return MovieManipulator_Z::SetError(code); }

void GCMovieManipulator_Z::HandleBinkCopyToBuffer() {
    // The wait comes before decoding, as the graphics processor may still be reading the buffer
    // about to be overwritten.
    Wait_for_Bink_textures(&Textures);
    // A skipped frame is remembered here and makes Draw return without touching the canvas.
    SkipThisFrame = BinkShouldSkip(Handle) ? 1 : 0;
}

void GCMovieManipulator_Z::Draw(const MovieViewRect_Z& viewport, MovieCanvas_Z& canvas) {
    if (PermanentDrawCurError != 0 || !Handle || SkipThisFrame) return;
    ComputeRects(viewport);
    canvas.BeginMovieDraw();
    Sync_Bink_textures(&Textures);
    f32 w = static_cast<f32>(Width), h = static_cast<f32>(Height);
    My_Draw_Bink_textures(Textures, 0.0f, 0.0f, w, h, CurColor, canvas);
    // The copy must be taken before the black quad, which covers the very area where the picture
    // was composed.
    canvas.CopyFrameBuffer(0.0f, 0.0f, w, h);
    const u8 black[4] = {0, 0, 0, 255};
    const u8 neutral[4] = {127, 127, 127, 255};
    canvas.DrawQuad(Vec2f(0.0f, 0.0f), Vec2f(w, h), black);
    canvas.DrawCopiedTexture(Vec2f(Left, Top), Vec2f(Right, Bottom), neutral);
    // The bars come last, so they lie over the edges of the stretched picture.
    for (int bar = 0; bar < 2; ++bar) {
        canvas.DrawQuad(Vec2f(BarTopLeft[bar][0], BarTopLeft[bar][1]), Vec2f(BarBottomRight[bar][0], BarBottomRight[bar][1]),
                        black);
    }
    canvas.EndMovieDraw();
}
