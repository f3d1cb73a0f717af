// Renderer_Z: the portable renderer, the one object through which the engine and the game draw
// (gGlobals.MainRdr; the console binds GCRenderer_Z, which overrides the drawing operations).
//
// It owns the seven viewports (0 to 3 the split-screen player viewports, 4 and 5 unused here, 6 the
// full-screen one of menus and overlays) and their layouts, runs the frame (BeginRender, Draw: the
// player viewports in index order then viewport 6 with the debug draws, EndRender), and keeps the
// render settings, the effect word (Flags), the light factors and special-vision colours of vertex
// lighting, the blur table of the screen effects and a small noise table. The portable bodies of
// the drawing operations draw nothing. Main thread only.
#pragma once

#include "Engine/Includes/Color.h"
#include "Engine/Includes/DynArray_Z.h"
#include "Engine/Includes/String_Z.h"
#include "Engine/Includes/Types_Z.h"
#include "Engine/Includes/Vec2f.h"
#include "Engine/Includes/Vec3f.h"
#include "Engine/Includes/Vec4f.h"
#include "Engine/Render/Gaussian_Z.h"
#include "Engine/Render/PerlinArray3D_Z.h"
#include "Engine/Render/PrimitiveBuffer_Z.h"
#include "Engine/Render/Vertex3D.h"
#include "Engine/Render/Viewport_Z.h"
#include "Engine/Scene/Mat4x4Buffer_Z.h"

class Bitmap_Z;
class LightData_Z;
class Material_Z;
class Node_Z;
struct ObjConstant_Z;
struct PrimitiveInfo_Z;

// Renderer_Z::Flags bits (the effect word).
constexpr u32 RENDERER_SPLIT_CHANGED = 0x2;  // set at construction and whenever a game is activated
constexpr u32 RENDERER_IMAGE = 0x2;          // cleared while the debug image is shown
constexpr u32 RENDERER_CUTSCENE_FX = 0x4;
constexpr u32 RENDERER_DOF = 0x10;
constexpr u32 RENDERER_VSYNC = 0x20;
constexpr u32 RENDERER_FRONT_END = 0x40;
constexpr u32 RENDERER_SPECIAL_VISION = 0x80;
constexpr u32 RENDERER_SPECIAL_VISION2 = 0x200;
constexpr u32 RENDERER_DISTORTION = 0x400;
constexpr u32 RENDERER_BLOOM = 0x800;
constexpr u32 RENDERER_BLACK_WHITE = 0x1000;
constexpr u32 RENDERER_CUTSCENE_CLEAR = 0x2000;
constexpr u32 RENDERER_RADIAL_BLUR = 0x8000;
constexpr u32 RENDERER_DEBUG_BUFFERS = 0x20000000;
constexpr u32 RENDERER_RECORDING = 0x80000000;
// The node flag that gives a node the special-vision colours.
constexpr u32 NODE_SPECIAL_VISION = 0x20000000;

// The screen shape of SwitchScreen.
enum ScreenType { SCREEN_4_3 = 0, SCREEN_16_9 = 1 };

class Renderer_Z {
public:
    // Sets the defaults (effect word 0x822, depth of field 34) and generates the noise table;
    // registers the console command "DisplayImage" when the console exists.
    Renderer_Z();
    // Deletes the buffers still handed out (Shut's release).
    virtual ~Renderer_Z();
    // SetSize, SwitchScreen(4:3) and the blur table; true.
    virtual bool Init(s32 width, s32 height);
    // Releases and deletes every vertex and index buffer handed out, and empties both registries.
    virtual void Shut();
    virtual void Reset() {}
    virtual void UpdateResource() {}
    // Forgets the active material and clears the cached draw-state words.
    virtual void BeginRender();
    // Flushes the active viewport; unless dt is 0, ends the draw of each player viewport's world.
    virtual void EndRender(f32 dt);
    // Draws the player viewports (0 to the viewport count - 1), then the full-screen viewport 6.
    virtual void Draw(f32 dt);
    virtual void WaitEndFrame() {}
    virtual void WaitForRetrace(f32) {}
    // Drops every per-object draw datum the renderer caches, before a collection deletes objects.
    virtual void CleanAllDatas() {}
    virtual s32 Minimize() { return 0; }
    // Draws one viewport (0 to 6; another index draws nothing): makes it active and runs its
    // pipeline with a fresh draw context; viewport 6 then runs the debug draws (blank material, the
    // game manager's, the script manager's, the sound manager's, the class manager's) and the
    // overlay hook.
    virtual void Draw(s32 viewport, f32 dt);
    // The scene passes' hooks (the console renderer fills them).
    virtual void SetViewMatrix(bool) {}
    virtual void DrawTransparent(DrawInfo_Z&) {}
    virtual void DrawPostRenderEffects(DrawInfo_Z&) {}
    // Lays out n split player viewports (1 to 4; another n changes nothing) and owns them.
    virtual void InitViewport(u32 n);
    virtual void ClearZBuffer(s32, s32, s32, s32) {}
    virtual void ClearFrameBuffer(s32, s32, s32, s32) {}
    // The five projection values of the active viewport: horizontal size, vertical size, a spare
    // value, horizontal centre, vertical centre.
    virtual void GetRendererParams(f32& hSize, f32& vSize, f32& spare, f32& hCenter, f32& vCenter) {
        hSize = Params[0], vSize = Params[1], spare = Params[2], hCenter = Params[3], vCenter = Params[4];
    }
    virtual s32 GetViewportParam(s32, f32&, f32&, f32&, f32&, f32&) { return 0; }

    // Picture settings (stored for the debug commands; the portable renderer applies none).
    virtual void SetGammaRamp(f32 gamma, f32 brightness, f32 contrast);
    virtual void SetBrightness(f32 value);
    virtual void SetContrast(f32 value);
    virtual void SetGamma(f32 value);
    virtual void SetClearColor(const Color& c) { ClearColor = c; }
    virtual f32 GetBrightness() { return 0.0f; }
    virtual f32 GetContrast() { return 1.0f; }
    virtual f32 GetGamma() { return 1.0f; }
    virtual const Color& GetClearColor() { return ClearColor; }
    virtual void MoveScreenOrigin(s32, s32) {}
    virtual void SetDOF_Depth(f32 depth) { DOFDepth = depth; }

    // What the next deferred draw records (the console renderer keeps them).
    virtual void PushOrder(f32) {}
    virtual void PushSo(u8) {}
    virtual void PushDo(u8) {}
    virtual void PushDs(u16) {}
    virtual s32 PushGroupId(u8) { return 0; }
    virtual s32 PushDraw(const PrimitiveInfo_Z*, s32) { return -1; }
    virtual void PushMatrix(const Mat4x4*) {}
    virtual void SetDLight(const DrawInfo_Z&) {}
    virtual s32 GetPushedVertexConstant(s32) { return PushedVertexConstant; }
    virtual s32 PushVertexConstant(s32) { return PushedVertexConstant; }
    virtual void SetVertexConstant(ObjConstant_Z*, s32) {}

    // Materials and textures of the following draws. The generic renderer only records them.
    virtual void SetActiveMaterial(Material_Z* m) { CurMaterial = m; }
    // The system data's default material (SetNoMaterial when it has none).
    virtual void SetBlankMaterial();
    virtual void SetActiveTexture(Bitmap_Z* b, s32 stage) {
        if (stage >= 0 && stage < 2) ActiveBitmap[stage] = b;
    }
    // Releases the texture slot of a bitmap that goes away or changes its pixels.
    virtual void FreeTexture(s16 slot) { (void)slot; }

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

    // Vertex lighting.
    virtual void SetLightFactor(f32 colour, f32 ambient, f32 third) {
        LightFactor[0] = colour, LightFactor[1] = ambient, LightFactor[2] = third;
    }
    virtual void GetLightFactor(f32& colour, f32& ambient, f32& third) {
        colour = LightFactor[0], ambient = LightFactor[1], third = LightFactor[2];
    }
    // For a node with flag NODE_SPECIAL_VISION, the third and fourth special-vision colours into
    // ambient and diffuse; otherwise both stay as they are.
    virtual void GetSpecialVisionColor(Vec3f& ambient, Vec3f& diffuse, Node_Z* node) const;
    virtual void SetSpecialVisionColor(const Vec3f& a, const Vec3f& b, const Vec3f& c, const Vec3f& d) {
        SpecialVision[0] = a, SpecialVision[1] = b, SpecialVision[2] = c, SpecialVision[3] = d;
    }
    virtual s32 GetTextureSize() { return 0; }
    virtual f32 GetPercentAlloc(s32) { return 0.0f; }
    // Marks every resource the renderer and its viewports hold (a collection's marking).
    virtual void MarkHandles() {}
    virtual void SetCurrentFogColor(const Vec3f& c) { CurrentFogColor = c; }
    // Multiplies the vertex colour's red, green and blue by k x colour + ambient (clamped to
    // [0, 1]), k = n . light direction clamped to [0, 1]: the light's colour and ambient times the
    // first two light factors, or the second and first special-vision colours while special vision
    // is on. Alpha is untouched; n is a unit normal.
    virtual void ApplyDirectionalOnVertex(Vertex3D* v, Vec3f& n, LightData_Z& light);
    // d = plane . position + plane.w, clamped to [0, 255]: the vertex's w becomes 1 - d / 255;
    // answers d / 255.
    virtual f32 ApplyFogOnVertex(Vertex3D* v, Vec4f& plane);

    // 3D drawing (Vertex3D strips in view space; the console renderer's Draw3D draws them).
    virtual void DrawFace(Vertex3D&, Vertex3D&, Vertex3D&) {}
    virtual void DrawStrip(Vertex3D*, u32, bool) {}
    virtual void DrawStripAfterScene(Vertex3D*, u32, bool) {}
    virtual void DrawLine(const Vec3f&, const Vec3f&, const Color&, bool, bool) {}
    // One screen-space line in the colour (components 0..1); the last value is not used.
    virtual void DrawLine(const Vec2f& a, const Vec2f& b, const Color& c, f32 depth) {
        (void)a;
        (void)b;
        (void)c;
        (void)depth;
    }
    virtual void DrawImage(Bitmap_ZHdl&) {}
    virtual void DrawCross(const Vec3f&, const Color&, f32) {}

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
    virtual void DrawTri(Vec2f&, Vec2f&, Vec2f&, Color&, f32) {}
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
    virtual void EnableZBuffer(bool) {}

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
    virtual void SetShadowMapRect(Vec2f& a, Vec2f& b, Vec2f& c) {
        ShadowMapRect[0] = a, ShadowMapRect[1] = b, ShadowMapRect[2] = c;
    }
    virtual s32 RenderScreen(u8**, s32&, s32&, u8&, bool) { return 0; }

    // Writes the displayed frame as a TGA file into the capture directory, under the base name of
    // name reduced to letters, digits, '_' and '-' (see ScreenShotFileName). Nothing is written
    // while the renderer has no displayed frame to read.
    virtual void MakeScreenShot(char* name);
    // The displayed frame as rows of 8-bit RGBA from the top; false when there is none.
    virtual bool ReadDisplayedFrame(u32& width, u32& height, u8*& pixels);
    // Frame capture: MakeAVI sets RENDERER_RECORDING, runs ProgramDefaultFlag and clears the debug
    // flag 0x10 ("Display Fps"); the arguments are not used. CloseAVI clears RENDERER_RECORDING.
    virtual void MakeAVI(s32, s32);
    virtual void CloseAVI() { Flags &= ~RENDERER_RECORDING; }

    // Makes a viewport the one drawn: the fog colour goes black, what the previous one batched is
    // flushed, its projection values become the renderer's and its camera's world-to-camera matrix
    // is brought up to date for the pool's current frame.
    virtual void SetActiveViewport(s32 viewport);
    // Draws what the active viewport has batched (the console's 2D lists); nothing here.
    virtual void FlushActiveViewport() {}
    // The statistics overlay and the on-screen console, drawn after viewport 6's debug draws: the
    // smoothed frame rate, the slow-frame border and the statistics panels (debug flag 0x10), the
    // tail of the console's message log (debug flag 0x800), then the console's own draw.
    virtual void DrawDebugOverlay(DrawInfo_Z& di);

    // ---- non-virtual operations ----
    // Registers the renderer's console commands (the constructor does, when the console exists).
    void RegisterCommands();
    // The screen size; viewport 6 gets the whole screen and this renderer as its owner.
    void SetSize(s32 w, s32 h);
    void GetSize(s32& w, s32& h) const { w = ScreenWidth, h = ScreenHeight; }
    // Viewport i (0 to 6); another index is reported and clamped.
    Viewport_Z* GetViewport(s32 i);
    s32 GetNbViewport() const { return ViewportCount; }
    // 0 sets ScreenRatio to 4/3, 1 to 16/9; another value changes nothing.
    static void SwitchScreen(ScreenType type);
    static f32 GetScreenRatio() { return ScreenRatio; }
    f32 GetXScaleFactor() const { return XScaleFactor; }
    static f32 GetDefaultNear() { return DefaultNear; }
    // 50 with the 50 Hz platform flag, else 60.
    static f32 GetFreq();
    void EnableEffectFlag(u32 bits) { Flags |= bits; }
    void DisableEffectFlag(u32 bits) { Flags &= ~bits; }
    u32 IsEffectFlag(u32 bits) const { return Flags & bits; }
    void SetLodPatchMax(s32 v) { LodPatchMax = v; }
    void SetLodPatchMin(s32 v) { LodPatchMin = v; }
    void SetLodPatchDist(f32 v) { LodPatchDist = v; }
    void SetLodDist(f32 v) { LodDist = v; }
    void SetLodFadeDist(f32 v) { LodFadeDist = v; }
    void SetLodShadowFadeDist(f32 v) { LodShadowFadeDist = v; }
    void SetParticlesFadeDist(f32 v) { ParticlesFadeDist = v; }
    void SetLightingType(u32 v) { LightingType = s32(v); }
    void SetTextureFiltering(u32 v) { TextureFiltering = v; }
    void SetTextureQuality(u32 v) { TextureQuality = v; }
    void SetMaxAnisotropy(u32 v) { MaxAnisotropy = v; }
    void SetMultisampleType(u32 v) { MultisampleType = v; }
    void SetLodTexture(u32 v) { LodTexture = v; }
    void SetWorldToVp(s32 i, const World_ZHdl& world) { GetViewport(i)->SetWorld(world); }
    // Maps p onto a rotated, scaled 2D view: d = (p - a) x scale; out = (d.x cs.x + d.y cs.y,
    // d.y cs.x - d.x cs.y) + b, cs holding a cosine and a sine.
    static void GetScreen2DPt(Vec2f& out, const Vec2f& p, const Vec2f& a, const Vec2f& b, const Vec2f& cs,
                              f32 scale);

    // The file name a screenshot request gets: the base name of the requested name (what follows
    // its last '/', '\' or ':', up to its last '.'), reduced to letters, digits, '_' and '-', with
    // ".TGA"; "SCREENSHOT.TGA" when nothing is left. out holds at least 64 characters.
    static void ScreenShotFileName(const char* requested, char* out, u32 outSize);
    // Where screenshots go (the launcher sets it; "capture" by default).
    static void SetCaptureDirectory(const char* directory);
    static const char* GetCaptureDirectory();

    // ---- fields ----
    static constexpr s32 NbViewports = 7;
    static constexpr s32 NbPlayerViewports = 4;
    static constexpr s32 FullScreenViewport = 6;
    Viewport_Z Viewports[NbViewports];
    // The player viewports InitViewport laid out.
    s8 ViewportCount = 0;
    // The viewport being drawn; -1 = none.
    s32 ActiveViewport = -1;
    // The screen (SetSize).
    s32 ScreenWidth = 100;
    s32 ScreenHeight = 100;
    // The material of the last SetActiveMaterial (null: none yet) and the bitmaps of texture
    // stages 0 and 1 (stage 1: the drawn node's light map).
    Material_Z* CurMaterial = nullptr;
    Bitmap_Z* ActiveBitmap[2] = {nullptr, nullptr};
    // The state words the console renderer caches between draw calls; BeginRender clears them.
    u32 CachedState[11] = {};
    s32 PushedVertexConstant = 0;
    f32 LodDist = 10.0f;
    // Negative: each viewport uses its camera's far distance.
    f32 LodPatchDist = -1.0f;
    s32 LodPatchMax = 8;
    s32 LodPatchMin = 1;
    // The statistics overlay's "LightC1", "LightC2" and "PatchCD".
    CacheState_Z LightCacheState;
    CacheState_Z LightCacheState2;
    CacheState_Z PatchCacheState;
    // Copied into every draw context.
    u8 DrawFlag = 0;
    // The overlay's one-second alternation timer: its sign chooses which usage counter of each
    // statistics record is shown.
    f32 StatPhase = 0.0f;
    // The overlay's frame rates (the last frame's 1 / dt and the smoothed one), the time left before
    // the panel texts are formatted again, and the texts: "Time", "Fps", "Fragments", "Largest
    // Block", "Free Mem", "Mat", "LightC1", "LightC2", "PatchCD".
    f32 InstantFps = 30.0f;
    f32 SmoothFps = 60.0f;
    f32 StatRefresh = 0.0f;
    static constexpr s32 NbStatTexts = 9;
    String_Z<256> StatTexts[NbStatTexts];
    // Colour, ambient and third factor of vertex lighting.
    f32 LightFactor[3] = {1.0f, 1.0f, 1.0f};
    Vec3f CurrentFogColor{0.0f, 0.0f, 0.0f};
    // 0 pixel lighting with radiosity, 1 pixel lighting, 2 vertex lighting, 3 vertex lighting with
    // radiosity.
    s32 LightingType = 0;
    u32 LodTexture = 0;
    u32 TextureQuality = 0;
    // 0 bilinear, 1 trilinear, 2 anisotropic.
    u32 TextureFiltering = 0;
    u32 MaxAnisotropy = 1;
    u32 MultisampleType = 0;
    u8 SpareFlag = 0;
    // The effect word (RENDERER_ bits); it also holds the bits the debug commands and the pop-up
    // menu switch.
    u32 Flags = 0;
    Color ClearColor{0.0f, 0.0f, 0.0f, 1.0f};
    Color SecondColor{0.5f, 0.5f, 0.5f, 1.0f};
    u32 SpareWords[2] = {0, 0};
    Vec3f AxisZ{0.0f, 0.0f, 1.0f};
    Vec3f AxisX{1.0f, 0.0f, 0.0f};
    f32 LodFadeDist = 10.0f;
    f32 LodShadowFadeDist = 10.0f;
    f32 ParticlesFadeDist = 20.0f;
    f32 DOFDepth = 0.0f;
    // The blur table of the screen effects (Init) and its last usable level.
    MipmapGC BlurTable[MIPMAP_GC_LEVELS];
    s32 BlurLevels = 0;
    // Vertex lighting's colours while special vision is on: ambient, diffuse, then the pair given
    // to special-vision nodes.
    Vec3f SpecialVision[4] = {Vec3f(0.0f, 8.0f / 255.0f, 40.0f / 255.0f), Vec3f(0.0f, 0.0f, 0.0f),
                              Vec3f(1.0f, 1.0f, 0.0f), Vec3f(1.0f, 1.0f, 0.0f)};
    Vec2f ShadowMapRect[3] = {Vec2f(0.0f, 0.0f), Vec2f(0.0f, 0.0f), Vec2f(0.0f, 0.0f)};
    // The active viewport's projection values (GetRendererParams).
    f32 Params[5] = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    // A sign the console renderer negates at every viewport draw, and the 2D origin its
    // screen-space lines are drawn from.
    f32 AlternatingSign = 1.0f;
    Vec2f Origin2D{0.0f, 0.0f};
    // The aspect ratio the field of view refers to.
    f32 XScaleFactor = 4.0f / 3.0f;
    f32 GammaRamp[3] = {0.0f, 1.0f, 1.0f};
    f32 Brightness = 0.0f;
    f32 Contrast = 1.0f;
    f32 Gamma = 1.0f;
    PerlinArray3D_Z<8, 8, 8> Noise;

    // The displayed picture's width / height (SwitchScreen, "SwitchScreenMode").
    static f32 ScreenRatio;
    // The aspect of one frame-buffer pixel.
    static f32 PixelRatio;
    // The depth of overlay texts and the near distance when a camera asks for less, and the near
    // distance of the viewport drawn.
    static f32 DefaultNear;
    static f32 CurrentNear;

private:
    // Every buffer handed out, in creation order.
    DynArray_Z<VertexBuffer_Z*, 8, 1, 1, 4> VertexBuffers;
    DynArray_Z<IndexBuffer_Z*, 8, 1, 1, 4> IndexBuffers;
};
