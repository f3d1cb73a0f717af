// Renderer_Z: the renderer and its viewports (the generic class; the console binds GCRenderer_Z).
#pragma once

#include "Engine/Includes/Color.h"
#include "Engine/Includes/DynArray_Z.h"
#include "Engine/Includes/Types_Z.h"
#include "Engine/Includes/Vec2f.h"
#include "Engine/Includes/Vec3f.h"
#include "Engine/Render/PrimitiveBuffer_Z.h"
#include "Engine/Render/Viewport_Z.h"

class Bitmap_Z;
class Material_Z;

// Renderer_Z::Flags bits.
constexpr u32 RENDERER_SPLIT_CHANGED = 0x2;
constexpr u32 RENDERER_VSYNC = 0x20;
constexpr u32 RENDERER_IMAGE = 0x2;
constexpr u32 RENDERER_BLOOM = 0x800;

class Renderer_Z {
public:
    // Registers the console command "DisplayImage" when the console exists.
    Renderer_Z();
    // Deletes the buffers still handed out (Shut's release).
    virtual ~Renderer_Z();
    // Sets the screen size; true.
    virtual bool Init(s32 width, s32 height);
    // Releases and deletes every vertex and index buffer handed out, and empties both registries.
    virtual void Shut();
    virtual void BeginRender();
    // Draws the player viewports (0 to the viewport count - 1), then the full-screen viewport 6.
    virtual void Draw(f32 dt);
    // Draws one viewport: makes it active and draws it with a fresh draw context; viewport 6 ends
    // with the blank material.
    virtual void Draw(s32 viewport, f32 dt);
    // Flushes what the previous viewport batched, then makes the viewport active.
    virtual void SetActiveViewport(s32 viewport) {
        FlushActiveViewport();
        ActiveViewport = viewport;
    }
    // Draws what the active viewport has batched (the console's 2D lists); nothing here.
    virtual void FlushActiveViewport() {}
    s32 GetNbViewport() const { return ViewportCount; }
    // Ends and shows the frame.
    virtual void EndRender(f32 dt);
    virtual void WaitForRetrace(f32 dt);
    virtual void WaitEndFrame();
    // Lays out n split player viewports.
    virtual void InitViewport(u32 n);
    // Marks every resource the renderer and its viewports hold (a collection's marking).
    virtual void MarkHandles() {}
    // Drops every per-object draw datum the renderer caches, before a collection deletes objects.
    virtual void CleanAllDatas() {}
    virtual void Minimize() {}

    // Picture settings.
    virtual void SetGammaRamp(f32 gamma, f32 brightness, f32 contrast);
    virtual void SetBrightness(f32 value);
    virtual void SetContrast(f32 value);
    virtual void SetGamma(f32 value);
    // Writes the displayed frame as a TGA file into the capture directory, under the base name of
    // name reduced to letters, digits, '_' and '-' (see ScreenShotFileName). Nothing is written
    // while the renderer has no displayed frame to read.
    virtual void MakeScreenShot(char* name);
    // The displayed frame as rows of 8-bit RGBA from the top; false when there is none.
    virtual bool ReadDisplayedFrame(u32& width, u32& height, u8*& pixels);

    // The file name a screenshot request gets: the base name of the requested name (what follows
    // its last '/', '\' or ':', up to its last '.'), reduced to letters, digits, '_' and '-', with
    // ".TGA"; "SCREENSHOT.TGA" when nothing is left. out holds at least 64 characters.
    static void ScreenShotFileName(const char* requested, char* out, u32 outSize);
    // Where screenshots go (the launcher sets it; "capture" by default).
    static void SetCaptureDirectory(const char* directory);
    static const char* GetCaptureDirectory();

    // Effect bits (Flags): 0x2 image shown, 0x10 depth of field, 0x20 vertical sync, 0x400 screen
    // distortion, 0x800 bloom, 0x1000 black and white, 0x8000 radial motion blur, 0x20000000 debug
    // buffers. Lighting type: 0 to 3.
    s32 LightingType = 0;
    f32 GammaRamp[3] = {0.0f, 1.0f, 1.0f};
    f32 Brightness = 0.0f;
    f32 Contrast = 1.0f;
    f32 Gamma = 1.0f;

    // The displayed picture's width / height, as "SwitchScreenMode" sets it.
    static f32 ScreenRatio;
    // The aspect of one frame-buffer pixel.
    static f32 PixelRatio;

    // The flag word, which also holds the effect bits that the debug commands and the pop-up menu
    // switch (the vertical-sync bit 0x20 is one of both lists).
    u32 Flags = 0;
    // Materials and textures of the following draws. The generic renderer only records them.
    virtual void SetActiveMaterial(Material_Z* m) { CurMaterial = m; }
    // The system data's default material (SetNoMaterial when it has none).
    virtual void SetBlankMaterial();
    // The fog colour of the current draw (components 0..1), set from the drawn node's height fog.
    virtual void SetCurrentFogColor(const Vec3f& colour) { CurrentFogColor = colour; }
    Vec3f CurrentFogColor{0.0f, 0.0f, 0.0f};
    // Releases the texture slot of a bitmap that goes away or changes its pixels.
    virtual void FreeTexture(s16 slot) { (void)slot; }
    virtual void SetActiveTexture(Bitmap_Z* b, s32 stage) {
        if (stage >= 0 && stage < 2) ActiveBitmap[stage] = b;
    }
    // One screen-space line in the colour (components 0..1); the last value is not used.
    virtual void DrawLine(const Vec2f& a, const Vec2f& b, const Color& c, f32 depth) {
        (void)a;
        (void)b;
        (void)c;
        (void)depth;
    }

    // Vertex and index buffers (owned by the renderer; see PrimitiveBuffer_Z.h). Create answers
    // null when the object cannot be allocated, and a buffer with null data when its bytes cannot.
    // Deleting a buffer the renderer did not hand out is reported and changes nothing; null is
    // ignored.
    virtual VertexBuffer_Z* CreateVertexBuffer(s32 size);
    virtual void DeleteVertexBuffer(VertexBuffer_Z* vb);
    virtual IndexBuffer_Z* CreateIndexBuffer(s32 size);
    virtual void DeleteIndexBuffer(IndexBuffer_Z* ib);
    s32 GetNbVertexBuffers() const { return VertexBuffers.GetSize(); }
    VertexBuffer_Z* GetVertexBuffer(s32 i) const { return VertexBuffers[i]; }
    s32 GetNbIndexBuffers() const { return IndexBuffers.GetSize(); }
    IndexBuffer_Z* GetIndexBuffer(s32 i) const { return IndexBuffers[i]; }

    // Screen-space drawing. Corners are in screen pixels (top-left first, then bottom-right), z is
    // a depth; colours are 0..1. The generic renderer draws nothing.
    // Untextured quad without material.
    virtual void DrawQuad(const Vec2f& p0, const Vec2f& p1, const Color& c, f32 z) {
        (void)p0, (void)p1, (void)c, (void)z;
    }
    // Quad with the active material, texture corners uv0 / uv1, colour rgb, opaque vertex alpha.
    virtual void DrawQuad(const Vec2f& p0, const Vec2f& p1, const Vec2f& uv0, const Vec2f& uv1, const Vec3f& rgb,
                          f32 z) {
        (void)p0, (void)p1, (void)uv0, (void)uv1, (void)rgb, (void)z;
    }
    virtual void DrawQuad(const Vec2f& p0, const Vec2f& p1, const Color& c0, const Color& c1, f32 z) {
        (void)p0, (void)p1, (void)c0, (void)c1, (void)z;
    }
    // Quad with the active material and a vertical gradient, relative to the active viewport.
    virtual void Draw2DQuad(const Vec2f& p0, const Vec2f& p1, const Vec2f& uv0, const Vec2f& uv1, const Color& top,
                            const Color& bottom, f32 z) {
        (void)p0, (void)p1, (void)uv0, (void)uv1, (void)top, (void)bottom, (void)z;
    }
    // Free quad of 4 points in strip order with the active material, relative to the active
    // viewport: rgb colours and texture coordinates per point, one alpha.
    virtual void Draw2DQuad(const Vec2f* pos, const Vec3f* rgb, const Vec2f* uv, f32 alpha, f32 z) {
        (void)pos, (void)rgb, (void)uv, (void)alpha, (void)z;
    }
    virtual void DrawStrip(const Vec2f* pos, s32 n, const Color& c, f32 z) { (void)pos, (void)n, (void)c, (void)z; }
    virtual void DrawFan(const Vec2f* pos, s32 n, const Color& c, f32 z) { (void)pos, (void)n, (void)c, (void)z; }

    // Debug-font text at a screen position, at depth z and scale.
    virtual void DrawString(const Vec2f& position, const char* text, const Color& colour, f32 z, f32 scale) {
        (void)position, (void)text, (void)colour, (void)z, (void)scale;
    }
    // Debug-font text at a view-space point of the active viewport's camera (white, or colour);
    // the flag has no effect.
    virtual void DrawString(const Vec3f& position, const char* text, bool flag) {
        (void)position, (void)text, (void)flag;
    }
    virtual void DrawString(const Vec3f& position, const char* text, const Color& colour, bool flag) {
        (void)position, (void)text, (void)colour, (void)flag;
    }

    // The screen (Init's size).
    s32 ScreenWidth = 640;
    s32 ScreenHeight = 480;
    // The material of the last SetActiveMaterial (null: none yet) and the bitmaps of texture
    // stages 0 and 1 (stage 1: the drawn node's light map).
    Material_Z* CurMaterial = nullptr;
    Bitmap_Z* ActiveBitmap[2] = {nullptr, nullptr};
    // The renderer's parameter floats: [1] changes sign at every viewport draw; [3], [4] are the
    // 2D origin added to screen-space lines.
    f32 Params[5] = {0.0f, 1.0f, 0.0f, 0.0f, 0.0f};
    // Near distance when a camera asks for less, and the near distance of the viewport drawn.
    static f32 DefaultNear;
    static f32 CurrentNear;

    // The viewport being drawn; -1 = none.
    s32 ActiveViewport = -1;
    s8 ViewportCount = 0;
    s32 PlayerViewports = 1;
    static constexpr s32 NbViewports = 7;
    Viewport_Z Viewports[NbViewports];

private:
    // Every buffer handed out, in creation order.
    DynArray_Z<VertexBuffer_Z*, 8, 1, 1, 4> VertexBuffers;
    DynArray_Z<IndexBuffer_Z*, 8, 1, 1, 4> IndexBuffers;
};
