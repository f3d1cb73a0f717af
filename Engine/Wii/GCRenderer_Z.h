// GCRenderer_Z: the console's renderer on the graphics processor and the video interface.
//
// Every drawing class sets the processor's state through the cached setters here, so that a
// repeated set-up costs a comparison:
// - DrawState(word): depth, alpha test, destination alpha, culling and write masks (the DS_ bits);
// - SetRenderBlendOp(flags): blending, depth-compare location and culling from a material's
//   render flags;
// - SetRenderContext(context): the texture environment, texture-coordinate generators and colour
//   channels of one of thirteen contexts (the RC_ bits);
// - SetMaterial / SetActiveMaterial: a material's texture, texture matrix, colours, blend and fog.
// The blend and context keys, the current material and the active bitmaps are forgotten at
// BeginRender, so each frame sets them up once (and never trusts a pointer from an earlier frame).
//
// Screen-space primitives (the DrawQuad / Draw2DQuad forms and the debug text) are batched by the
// 2D batcher (Vtx2D) and drawn when the active viewport is flushed and at the end of the frame.
// Drawers whose data must live until the transparent flush replays them take blocks of the
// transient pool (AllocBlock); the flush empties it.
// Main thread only.
#pragma once

#include "Engine/Core/ARamXAllocator_Z.h"
#include "Engine/Core/Mat4x4.h"
#include "Engine/Includes/DynArray_Z.h"
#include "Engine/Render/DisplayList_Z.h"
#include "Engine/Render/Renderer_Z.h"
#include "Engine/Wii/Draw2D_Z.h"
#include "Engine/Wii/Draw3D_Z.h"
#include "Engine/Wii/ExtPrimitiveInfo_Z.h"
#include "Engine/Wii/FontString_Z.h"
#include "Platform/GX/GX.h"

class DrawInfo_Z;
class HFogData_Z;
class StreamList_Z;

// Draw-state word bits (DrawState).
constexpr u16 DS_DEPTH_TEST = 0x0001;     // GX_LEQUAL, else GX_ALWAYS
constexpr u16 DS_DEPTH_WRITE = 0x0002;
constexpr u16 DS_COLOR_WRITE = 0x0004;
constexpr u16 DS_ALPHA_WRITE = 0x0008;
constexpr u16 DS_ALPHA_GROUP = 0x0010;    // no effect of its own; a change re-issues the alpha test
constexpr u16 DS_NO_ALPHA_TEST = 0x0020;  // else alpha > reference
constexpr u16 DS_ALPHA_REF_128 = 0x0040;  // else reference 0
constexpr u16 DS_CULL_BACK = 0x0080;
constexpr u16 DS_CULL_FRONT = 0x0100;     // when DS_CULL_BACK is clear
constexpr u16 DS_NO_DST_ALPHA = 0x0800;   // else constant destination alpha 127
// Words in use: the reset state, the same without alpha write, without culling, depth only.
constexpr u16 DS_DEFAULT = 0x8F;
constexpr u16 DS_DEFAULT_NO_ALPHA = 0x87;
constexpr u16 DS_DEFAULT_NO_CULL = 0x0F;
constexpr u16 DS_DEPTH_ONLY = 0x02;

// Render contexts (SetRenderContext; exactly one bit).
constexpr u32 RC_PATCH = 0x100;          // lit, vertex colour, texture
constexpr u32 RC_PATCH_CUTOUT = 0x200;   // as RC_PATCH, texture alpha ignored
constexpr u32 RC_LIT_VTX = 0x400;        // as RC_PATCH
constexpr u32 RC_MESH = 0x800;           // lit, texture
constexpr u32 RC_MESH_CUTOUT = 0x1000;   // lit, texture, texture alpha ignored
constexpr u32 RC_2D = 0x2000;            // vertex colour times texture
constexpr u32 RC_2D_OPAQUE = 0x4000;     // as RC_2D, texture alpha ignored
constexpr u32 RC_FLAT = 0x8000;          // colour register 1
constexpr u32 RC_SPRITE = 0x10000;       // vertex colour times texture, alpha times register 1
constexpr u32 RC_BRIGHT_PASS = 0x20000;  // bloom's bright pass
constexpr u32 RC_SHADOW = 0x40000;       // shadow volumes
constexpr u32 RC_TEX_ALPHA = 0x80000;    // vertex colour, texture alpha
constexpr u32 RC_CUSTOM = 0x100000;      // the caller sets the texture environment up
constexpr u32 RC_MASK = 0x1FFFFF;
// Key bits of SetRenderContext beside the context: the light map and material variant bit 0.
constexpr u32 RC_KEY_LIGHTMAP = 0x200000;
constexpr u32 RC_KEY_VARIANT = 0x400000;

// Material render flags bits that choose the blend operation, and the debug flag that draws every
// material with the white texture.
constexpr u32 BLEND_KEY_MASK = 0x27060;
constexpr u32 DEBUG_WHITE_TEXTURES = 0x800000;

class GCRenderer_Z : public Renderer_Z {
public:
    // Allocates the transient block pool.
    GCRenderer_Z();
    ~GCRenderer_Z() override;
    // The graphics FIFO, the video mode (from the TV format and scan mode, adjusted for the
    // screen size), the display copy, two external frame buffers (black), the visibility display
    // lists, the frame-buffer texture and the render states; the video stays black through one
    // retrace; then the 2D batcher and the debug font. False when a buffer cannot be allocated.
    bool Init(s32 width, s32 height) override;
    // Blacks the video out (waiting one retrace) and frees the buffers, the block pool and the 2D
    // batcher's lists (again: nothing).
    void Shut() override;
    void Reset() override {}
    void ClearFrameBuffer(s32, s32, s32, s32) override {}
    s32 GetTextureSize() override { return 0; }
    virtual void SetProfiler(bool) {}
    void BeginRender() override;
    // Draws the 2D batch of the active viewport.
    void FlushActiveViewport() override;
    using Renderer_Z::Draw;
    // One viewport: projection, viewport and scissor, the 2D matrix, no fog or omni lights, every
    // draw-state group re-applied; then the generic draw of the viewport. With a camera: the
    // viewport's rectangle, the camera's clips (near raised to DefaultNear), its world-to-camera
    // matrix and the viewport's ratios; a viewport overlapping a lower one first clears the depth of
    // its rectangle. Without one: the whole screen, ratios 1, the default near and far. Ratios that
    // are not positive, or clips with near >= far, are reported and the viewport keeps its last
    // projection (the camera-less one at first).
    void Draw(s32 viewport, f32 dt) override;
    // Re-applies the projection, viewport and scissor of the active viewport (the screen when none).
    void RestoreViewport();
    // Ends the 2D batch and the 3D strips, gathers the frame statistics (tessellation cache,
    // textures), copies the embedded buffer into the current external buffer (clearing it to black)
    // and shows it from the next retrace; the first frame after Init stays black. Then paces the
    // frame: with RENDERER_VSYNC a frame lasts at least one retrace since BeginRender, two with
    // PLATFORM_TWO_FRAMES (whose wait for the next retrace is unconditional). The renderer's
    // WaitForRetrace is the empty default: EndRender is the frame's only wait.
    void EndRender(f32 dt) override;

    // Pixel format, clipping, texture generator 0, the vertex formats; forgets the context key.
    virtual void InitRenderStates();

    // Applies a draw-state word: only the groups whose bits changed are issued, in the order depth,
    // alpha test, destination alpha, culling, write masks.
    void DrawState(u16 state);
    u16 GetDrawState() const { return CurDrawState; }
    // Blend mode, depth-compare location and culling of a material flag word (cached on
    // flags & BLEND_KEY_MASK).
    void SetRenderBlendOp(u32 flags);
    u32 GetBlendKey() const { return BlendKey; }
    // The texture environment of a context (cached on the context, the omni light mask, the light
    // map and the material variant bit). An unknown context is asserted and sets no generator.
    void SetRenderContext(u32 context);
    u32 GetRenderContextKey() const { return ContextKey; }
    // Forgets what the cached setters last applied (draw state, blend and context keys, current
    // material), so that the next request of each issues all its GX calls: for code that set the
    // processor's state behind the renderer's back.
    void ForgetStates() {
        CurDrawState = u16(~CurDrawState);
        BlendKey = ContextKey = ~0u;
        CurMaterial = nullptr;
    }
    // Applies a material (not null); channel receives the material colour.
    void SetMaterial(Material_Z* m, GXChannelID channel);
    // Null: the blank material; otherwise light colour factor 1 and SetMaterial(m, GX_COLOR0A0).
    void SetActiveMaterial(Material_Z* m) override;
    // Records b for its stage and loads it on texture map 0 (repeat) when not null.
    void SetActiveTexture(Bitmap_Z* b, s32 stage) override;
    void FreeTexture(s16 slot) override;
    // Loads b on a texture map when not null.
    void SetTexture(Bitmap_Z* b, GXTexWrapMode wrapS, GXTexWrapMode wrapT, GXTexMapID map);

    // One screen quad at once (vertex format 4, identity current matrix, orthographic projection):
    // corners p0 to p1 at z = -depth, colour c, texture coordinates t0 / tsize to t1 / tsize.
    void ImmediatQuad(const Vec2f& t0, const Vec2f& t1, const Vec2f& p0, const Vec2f& p1, const Vec2f& tsize,
                      const Color& c, f32 depth);
    void DrawLine(const Vec2f& a, const Vec2f& b, const Color& c, f32 depth) override;

    // Loads an object-to-camera matrix (GX_IDENTITY: the vertices are already in camera space).
    void SetLocal2Cam(const Mat4x4& m, u32 id);
    // Keeps a camera matrix, third column negated, for the lighting.
    void SetWorldToCam(const Mat4x4& m);
    // Sets the depth of a screen rectangle to the far value (colour untouched); also switches the
    // omni lights and the fog off.
    void ClearZBuffer(s32 x, s32 y, s32 w, s32 h) override;
    // Releases the textures not drawn since the frame began, shrinks the deferred list's storage
    // to its count (freed when empty) and trims the 2D batcher; 1.
    s32 Minimize() override;
    // Keeps the debug font's material.
    void MarkHandles() override;

    // The transient block pool: 256 blocks over 262,144 bytes, 32-byte granularity, first fit.
    // A handle is valid until FreeBlock or the next ResetBlockPool (the transparent flush).
    // AllocBlock: -1 for a size of 0 or less, no free record or no gap large enough. FreeBlock
    // ignores every negative handle; GetBlockPtr answers null for one. A handle of 256 or more, or
    // one not in use, is reported and changes nothing.
    s16 AllocBlock(s32 size);
    void FreeBlock(s32 handle);
    void* GetBlockPtr(s32 handle);
    // Samples the bytes in use (BlockPoolUsed), then frees every block: handles 0..255 are handed
    // out again in order.
    void ResetBlockPool();
    using BlockPool_Z = ARamXAllocator_Z<256, 32, 262144>;
    const BlockPool_Z& GetBlockPool() const { return BlockPool; }
    // Bytes in use at the last reset (the renderer's statistics).
    u32 BlockPoolUsed = 0;
    // Geometry skipped for a frame because a block could not be had (skinned meshes and shadow
    // volumes; the renderer's statistics, never reset).
    u32 BlockSkipCount = 0;

    using Renderer_Z::DrawQuad;
    // Screen-space primitives, batched (see Draw2D_Z). Depth = -max(z, CurrentNear); colour bytes
    // 255 x component, truncated (saturating).
    void DrawQuad(const Vec2f& p0, const Vec2f& p1, const Color& c, f32 z) override;
    void DrawQuad(const Vec2f& p0, const Vec2f& p1, const Vec2f& uv0, const Vec2f& uv1, const Vec3f& rgb,
                  f32 z) override;
    void Draw2DQuad(const Vec2f& p0, const Vec2f& p1, const Vec2f& uv0, const Vec2f& uv1, const Color& top,
                    const Color& bottom, f32 z) override;
    void Draw2DQuad(const Vec2f* pos, const Vec3f* rgb, const Vec2f* uv, f32 alpha, f32 z) override;
    // Debug-font text: line feed and '~' start a new line 10 x scale below; a space or a code
    // without glyph advances by its record's width; the active material is kept.
    void DrawString(const Vec2f& position, const char* text, const Color& colour, f32 z, f32 scale) override;
    // Text at a view-space point projected through the active viewport: nothing without camera,
    // for z <= 0 or beyond the camera's far distance.
    void DrawString(const Vec3f& position, const char* text, bool flag) override;
    void DrawString(const Vec3f& position, const char* text, const Color& colour, bool flag) override;

    // ---- view-space 3D strips (GCRendererStrips_Z.cpp) ----
    // A strip of `triangles` triangles (triangles + 2 vertices, view space), recorded as deferred
    // draws: translucent (material flag 0x20 or a vertex alpha below 1) on layer 11 (material flag
    // 0x100000) or 12, opaque on layer 10. The flag has no effect.
    void DrawStrip(Vertex3D* v, u32 triangles, bool) override { StripChunks(v, triangles, false); }
    // The same, opaque strips on the after-scene layer 19.
    void DrawStripAfterScene(Vertex3D* v, u32 triangles, bool) override { StripChunks(v, triangles, true); }
    // One view-space triangle with the current material, drawn after the scene: a strip of one
    // triangle (the swing trails and the HUD's records on a plane are built of them).
    void DrawFace(Vertex3D& a, Vertex3D& b, Vertex3D& c) override;

    // ---- The deferred draw list (the transparent flush) ----
    // Records a draw (stream list, display list, render context; -1: the current context with its
    // low eight bits cleared) with a snapshot of the render state and the pushed tags; answers its
    // index, -1 when the list cannot grow. The lists must stay valid until the next flush.
    virtual s32 PushADraw(StreamList_Z* streams, BaseDisplayList_Z* list, s32 context);
    // PushADraw with the current context, chained after record `after` when that is a record of
    // this flush (0 <= after < the record count); otherwise the new record heads its own chain.
    s32 PushLinkedDraw(s32 after, StreamList_Z* streams, BaseDisplayList_Z* list);
    // Records a visibility query: a square covering 16 x 16 pixels at a view-space point of the
    // info's viewport; -1 once the 32 queries of a flush are used, or without a viewport.
    s32 PushVizQuery(DrawInfo_Z& info, const Vec3f& position);
    // Replays one record; 0 when it is a visibility query that found nothing visible.
    s32 DrawExtPrimitive(ExtPrimitiveInfo_Z* record);
    // Sorts the linked list of elements that starts at element 0 by ascending key, equal keys in
    // list order (a radix sort, allocation-free); answers the first element (65535: none).
    static u16 SortRendererDatas(SortElem_Z* elems);
    // 65535 / (1 + depth) in float, clamped to [0, 2^32 - 1] (NaN: 0) before the conversion.
    static u32 DepthKey(f32 depth);
    // The flush: sorts the records by layer and depth and replays the chain heads of the enabled
    // layers with their chains, running the layer steps on the way; then empties the list, the
    // counters, the queries and the block pool. Nothing is drawn before two frames are complete.
    void DrawTransparent(DrawInfo_Z& info) override;
    // Advances the current layer to target, running the step of every layer passed (a lower
    // target runs its own step again).
    void DrawOrder(DrawInfo_Z& info, u8 target);
    // A layer's step between its records (GCRendererEffects_Z.cpp): before layer 10 (when the
    // flush holds a layer-10 record) the screen is copied and a constant grey subtracted where the
    // copied alpha passes 128; before layer 18 (layer 16 enabled and one of the effect flags 0x80,
    // 0x800, 0x8000 set) a half-size copy feeds the warp-zone vision, the radial blur and the bloom.
    virtual void LayerStep(DrawInfo_Z& info, u8 layer);
    // The two ring effects over the half-size copy: four fans, each the whole screen magnified
    // slightly and faded in towards the edges. Nothing without their material or on an empty screen.
    void SpecialWarpZone(DrawInfo_Z& info);
    void RadialMBlur(DrawInfo_Z& info);
    // The warp-zone vision's wobble table at absolute time t (31 values).
    static void WarpWobble(f32 t, f32 out[31]);
    // One vertex of a ring fan: screen position, colour bytes, texture coordinates.
    struct RingVertex_Z {
        f32 X, Y;
        u8 Rgba[4];
        f32 S, T;
    };
    // The fan of ring 0..3 of material m on a screen of that size: the centre, then segments + 1
    // rim vertices (the last repeating the first); wobble (31 values, or null) moves each rim
    // vertex's scale. Answers the vertex count written (segments + 2, at most 32 for 30 segments),
    // 0 for an empty screen.
    static s32 RingFan(const Material_Z& m, s32 ring, s32 segments, f32 step, const f32* wobble, s32 screenW,
                       s32 screenH, RingVertex_Z* out);
    static constexpr s32 NbLayers = 20;
    static constexpr s32 MaxSorted = 4096;
    static constexpr u32 MatrixSerialNone = 0xFFFFFFFEu;
    // Per layer: recomputed at each flush.
    u8 LayerEnabled[NbLayers] = {};
    u8 CurrentLayer = 0;
    // The pool statistics in KB: capacity, peak of the frame, peak ever.
    u32 PoolStats[3] = {0, 0, 0};
    // Draws recorded so far (statistics and tests).
    u32 ReplayCount = 0;

    // The 2D batcher and the debug font.
    Draw2D_Z Vtx2D{*this};
    FontString_Z Font;
    // What the next deferred draw records: its depth key, draw class and draw-state word.
    void PushOrder(f32 order) override { PushedOrder = order; }
    void PushDo(u8 drawClass) override { PushedDo = drawClass; }
    void PushDs(u16 state) override { PushedDs = state; }
    // Draws recorded in the deferred list and not replayed yet (the transparent flush replays and
    // empties it); their display lists must live until then.
    s32 GetPendingDrawCount() const { return PrimList.GetSize(); }

    // ---- lighting of one draw (GCRendererLight_Z.cpp) ----
    // SetOmnis(di), then SetLight(di, c).
    bool SetLights(const DrawInfo_Z& di, const Color& c);
    // The drawn node's directional light (GX_LIGHT0, placed 1,000 units away along the light's
    // direction, without attenuation), the ambient colour of GX_COLOR1A1, the light map on texture
    // map 1 and the fog. The light colour factor becomes (c.r, c.g, c.b, draw alpha). Answers true
    // when the draw alpha is below 1 (the object is drawn translucent).
    bool SetLight(const DrawInfo_Z& di, const Color& c);
    // Loads the first three selected omni lights of the draw on GX_LIGHT1..GX_LIGHT3 (point
    // lights with a fall-off from the scaled start to the scaled end distance, spots with a sharp
    // cone); OmniCount and OmniMask tell what was loaded.
    void SetOmnis(const DrawInfo_Z& di);
    // Fog and omni lights of the current draw.
    void NoOmnis() { OmniCount = OmniMask = 0; }
    // No fog for a draw without fog data, with DI_NO_FOG or a fog whose mode is 0; otherwise the
    // viewport's linear fog, its range computed at the first fogged draw from the camera and the
    // world's fog data, then applied once.
    void SetFog(const DrawInfo_Z& di);
    // Applies the fog source when no fog is applied.
    void EnableFog();
    void DisableFog();
    // Forgets the fog source (the next fogged draw computes the range again) and the omni lights.
    void NoFog();
    const HFogData_Z* GetFogSource() const { return FogSource; }
    const HFogData_Z* GetAppliedFog() const { return FogApplied; }
    f32 GetFogStart() const { return FogStart; }
    f32 GetFogEnd() const { return FogEnd; }
    f32 GetFogNear() const { return FogNear; }
    f32 GetFogFar() const { return FogFar; }
    // The light objects of the last SetLight and SetOmnis, and the ambient colour (alpha 255).
    GXLightObj DirLight{};
    u8 Ambient[4] = {0, 0, 0, 255};
    GXLightObj OmniLights[3]{};

    // The screen matrix of 2D drawing and the perspective matrix of the viewport drawn.
    Mtx44 Ortho;
    Mtx44 Projection;
    // Multiplies every material colour; SetActiveMaterial resets it to 1.
    f32 LightColorFactor[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    u32 OmniCount = 0;
    // GX_LIGHT1..GX_LIGHT3 bits of the loaded omni lights.
    u32 OmniMask = 0;
    // Low four bits of the current material's state byte.
    u32 MaterialVariant = 0;
    u32 MatrixId = 0;
    u32 MatrixLoadCount = 0;
    Mtx PosMtx;
    Mtx NrmMtx;
    Mat4x4 WorldToCam;
    f32 PushedOrder = 0.0f;
    u8 PushedDo = 0;
    u16 PushedDs = 0;
    u32 RetraceCount = 0;
    // Cleared at each viewport draw; the deferred list's own byte.
    u8 DeferredByte = 0;
    // The deferred list's bucket words (InitRenderStates clears them).
    u32 DeferredWords[20] = {};
    // The deferred draws of the frame.
    DynArray_Z<ExtPrimitiveInfo_Z, 256, 0, 0, 32> PrimList;
    // Visibility queries of the frame (InitRenderStates clears it) and their display lists
    // (96 bytes each, made by Init).
    u32 VizQueryCount = 0;
    static constexpr s32 NbVizLists = 32;
    static constexpr u32 VizListBytes = 96;
    DisplayList_Z VizLists[NbVizLists];
    // The immediate 3D strip drawer.
    Draw3D_Z Vtx3D;
    // The frame statistics: the two texture counters of the texture manager.
    s32 TextureStats[2] = {0, 0};
    // Each viewport's last good projection and clips (Draw keeps it when a camera's values are
    // unusable).
    struct ViewProjection_Z {
        Mtx44 Projection;
        f32 Near, Far;
        bool Valid = false;
    };
    ViewProjection_Z ViewProjections[NbViewports];
    // The video mode, as adjusted.
    GXRenderModeObj RMode{};
    // Counts copied frames; its low bit picks the external buffer.
    u32 FrameIndex = 0;
    // Set: the final copy also clears destination alpha.
    bool KeepAlpha = false;
    // The screen-sized RGBA8 texture of the screen effects.
    void* FbTexture = nullptr;
    u32 FbTextureSize = 0;
    // The screen-copy texture object (RetreiveFrameBuffer describes the copy with it).
    GXTexObj FbTexObj{};
    // Copies the info's viewport rectangle of the colour buffer into the frame-buffer texture (box-
    // filtered to half width and height with half) and loads it on texture map 0. Nothing is copied
    // when the rectangle is empty or would not fit the texture.
    void RetreiveFrameBuffer(DrawInfo_Z& info, bool half);
    void* GetCurrentFrameBuffer() const { return CurXfb; }
    void* GetFrameBuffer(int i) const { return i ? XfbB : XfbA; }
    u32 GetFrameBufferSize() const { return XfbSize; }

private:
    void StripChunks(Vertex3D* v, u32 triangles, bool afterScene);
    void SetNoMaterial();
    // One batched quad: 4 vertices in strip order, colours as bytes, texture coordinates (null:
    // zeros).
    void Quad2D(Material_Z* m, bool blend, const Vec2f pos[4], const u8 rgba[4][4], const Vec2f* uv, f32 z);
    // The active material's alpha (at most 1) and render flags; 1 and 0 without one.
    void ActiveMaterialAlpha(f32& alpha, u32& flags) const;
    // The active viewport's position (0, 0 without one).
    Vec2f ViewportOrigin() const;

    BlockPool_Z BlockPool;

    void* FifoMem = nullptr;
    GXFifoObj* Fifo = nullptr;
    void* XfbA = nullptr;
    void* XfbB = nullptr;
    void* CurXfb = nullptr;
    u32 XfbSize = 0;
    bool Black = true;
    u32 BlendKey = ~0u;
    u32 ContextKey = ~0u;
    u16 CurDrawState = 0;
    const HFogData_Z* FogSource = nullptr;
    const HFogData_Z* FogApplied = nullptr;
    f32 FogNear = 0.0f, FogFar = 0.0f, FogStart = 0.0f, FogEnd = 0.0f;
    GXColor FogColor{0, 0, 0, 0};
};
