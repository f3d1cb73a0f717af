// The console renderer's frame: start-up, begin and end of a frame with its statistics and pacing,
// the viewport set-up through the camera, the object-to-camera matrix and the immediate screen
// primitives.
#include "Engine/Wii/GCRenderer_Z.h"

#include <algorithm>
#include <cmath>

#include "Engine/Core/Alloc_Z.h"
#include "Engine/Core/Assert_Z.h"
#include "Engine/Wii/SurfaceCache_Z.h"
#include "Engine/Render/TextureManager_Z.h"
#include "Engine/Scene/Camera_Z.h"
#include "Engine/Scene/Mat4x4Buffer_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Platform/GX/DC.h"
#include "Platform/VI/VI.h"

namespace {
// The perspective matrix of a viewport of these ratios (clip z from -w at near to 0 at far).
void Perspective(Mtx44 p, f32 hRatio, f32 vRatio, f32 nearz, f32 farz) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) p[r][c] = 0.0f;
    p[0][0] = 1.0f / hRatio;
    p[1][1] = 1.0f / vRatio;
    p[2][2] = -nearz / (farz - nearz);
    p[2][3] = -(farz * nearz) / (farz - nearz);
    p[3][2] = -1.0f;
}

void CopyMtx44(Mtx44 to, const Mtx44 from) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) to[r][c] = from[r][c];
}

// Whether two screen rectangles share pixels.
bool Overlap(s32 x, s32 y, s32 w, s32 h, s32 ox, s32 oy, s32 ow, s32 oh) {
    const s64 l = std::max<s64>(x, ox), r = std::min<s64>(s64(x) + w, s64(ox) + ow);
    const s64 t = std::max<s64>(y, oy), b = std::min<s64>(s64(y) + h, s64(oy) + oh);
    return r - l > 0 && b - t > 0;
}
}  // namespace

GCRenderer_Z::GCRenderer_Z() {
    WorldToCam.SetIdentity();
    BlockPool.InitPool();
}

GCRenderer_Z::~GCRenderer_Z() { GCRenderer_Z::Shut(); }

bool GCRenderer_Z::Init(s32 width, s32 height) {
    if (!Renderer_Z::Init(width, height)) return false;
    // (After a Shut the pool is made again.)
    if (!BlockPool.IsInitialised() && !BlockPool.InitPool()) return false;
    constexpr u32 kFifoSize = 0x5F000;
    FifoMem = Z_ALLOC_ALIGN(kFifoSize, "FIFO Rendu", 32);
    if (!FifoMem) return false;
    Fifo = GXInit(FifoMem, kFifoSize);

    VIInit();
    const u32 format = VIGetTvFormat();
    const bool progressive = VIGetScanMode() == VI_PROGRESSIVE && VIGetDTVStatus() != 0;
    const GXRenderModeObj* mode = nullptr;
    switch (format) {
    case VI_NTSC: mode = progressive ? &GXNtsc480ProgSoft : &GXNtsc480IntDf; break;
    case VI_MPAL: mode = progressive ? &GXMpal480ProgSoft : &GXMpal480IntDf; break;
    case VI_EURGB60: mode = progressive ? &GXEurgb60Hz480ProgSoft : &GXEurgb60Hz480IntDf; break;
    case VI_PAL: mode = &GXPal528IntDf; break;
    default: break;
    }
    // (Another format leaves the mode unset; the host then keeps the 640 x 480 NTSC mode.)
    if (!mode) mode = &GXNtsc480IntDf;
    GXAdjustForOverscan(mode, &RMode, u16((640 - width) / 2), u16((480 - height) / 2));
    RMode.viWidth = 660;
    RMode.viXOrigin = 30;
    if (format == VI_PAL) {
        RMode.efbHeight = 480;
        RMode.xfbHeight = 574;
        RMode.viHeight = 574;
        RMode.viYOrigin = 0;
    }
    VIConfigure(&RMode);
    GXSetScissor(0, 0, RMode.fbWidth, RMode.efbHeight);
    GXSetDispCopySrc(0, 0, RMode.fbWidth, RMode.efbHeight);
    const u32 lines = GXSetDispCopyYScale(f32(RMode.xfbHeight) / f32(RMode.efbHeight));
    GXSetDispCopyDst(u16(width), u16(lines));
    GXSetCopyFilter(RMode.aa, RMode.sample_pattern, GX_TRUE, RMode.vfilter);
    GXSetPixelFmt(GX_PF_RGBA6_Z24, GX_ZC_LINEAR);
    GXSetDither(GX_TRUE);
    GXSetFieldMode(RMode.field_rendering, RMode.xfbHeight < RMode.viHeight);

    XfbSize = (u32(width + 15) & ~15u) * lines * 2;
    XfbA = Z_ALLOC_ALIGN(XfbSize, "FrameBuffer A", 32);
    XfbB = Z_ALLOC_ALIGN(XfbSize, "FrameBuffer B", 32);
    if (!XfbA || !XfbB) return false;
    for (void* fb : {XfbA, XfbB}) {
        u8* p = static_cast<u8*>(fb);
        for (u32 i = 0; i + 4 <= XfbSize; i += 4) p[i] = 0x00, p[i + 1] = 0x80, p[i + 2] = 0x00, p[i + 3] = 0x80;
        DCFlushRange(fb, XfbSize);
    }
    // The visibility queries' display lists, made once.
    for (DisplayList_Z& l : VizLists)
        if (!l.GetData() && !l.Reserve(VizListBytes)) return false;
    FbTextureSize = GXGetTexBufferSize(u16(width), u16(height), GX_TF_RGBA8, GX_FALSE, 0);
    FbTexture = Z_ALLOC_ALIGN(FbTextureSize, "FrameBuffer Texture", 32);
    if (!FbTexture) return false;
    DCInvalidateRange(FbTexture, FbTextureSize);

    Flags |= RENDERER_VSYNC;
    const f32 nearz = DefaultNear - 0.001f, farz = 100.0f;
    Perspective(Projection, 1.0f, 1.0f, nearz, farz);
    C_MTXOrtho(Ortho, 0.0f, f32(height), 0.0f, f32(width), nearz, farz);
    PSMTXIdentity(PosMtx);
    PSMTXIdentity(NrmMtx);
    InitRenderStates();
    // Every group of the draw state is issued once.
    CurDrawState = u16(~DS_DEFAULT);
    DrawState(DS_DEFAULT);

    CurXfb = XfbA;
    FrameIndex = 0;
    VISetNextFrameBuffer(XfbA);
    Black = true;
    VISetBlack(true);
    VIFlush();
    VIWaitForRetrace();
    CurXfb = XfbB;
    FrameIndex = 1;
    Vtx2D.Init();
    Font.Init();
    return true;
}

void GCRenderer_Z::Shut() {
    Renderer_Z::Shut();
    if (FifoMem || XfbA || XfbB || FbTexture) {
        GXAbortFrame();
        Black = true;
        VISetBlack(true);
        // (Nothing may show the buffers once they are freed.)
        VISetNextFrameBuffer(nullptr);
        VIFlush();
        VIWaitForRetrace();
        for (void** p : {&XfbA, &XfbB, &FifoMem, &FbTexture}) {
            if (*p) Z_Free(*p);
            *p = nullptr;
        }
        CurXfb = nullptr;
        Fifo = nullptr;
    }
    BlockPool.Shut();
    Vtx2D.Shut();
}

void GCRenderer_Z::BeginRender() {
    Renderer_Z::BeginRender();
    GXSetViewport(0.0f, 0.0f, f32(ScreenWidth), f32(ScreenHeight), 0.0f, 1.0f);
    GXSetScissor(0, 0, u32(ScreenWidth), u32(ScreenHeight));
    BlendKey = ~0u;
    ContextKey = ~0u;
    // Materials and bitmaps may have been collected since the last frame: none is current.
    CurMaterial = nullptr;
    ActiveBitmap[0] = ActiveBitmap[1] = nullptr;
    RetraceCount = VIGetRetraceCount();
    if (gData.TextureMgr) gData.TextureMgr->BeginRender();
    InitRenderStates();
    Vtx2D.Begin();
}

void GCRenderer_Z::FlushActiveViewport() { Vtx2D.End(); }

void GCRenderer_Z::Draw(s32 viewport, f32 dt) {
    if (viewport < 0 || viewport >= NbViewports) return;
    // What the previous viewport batched is drawn with its own set-up.
    FlushActiveViewport();
    AlternatingSign = -AlternatingSign;
    const Viewport_Z& vp = Viewports[viewport];
    ViewProjection_Z& kept = ViewProjections[viewport];
    s32 x, y, w, h;
    vp.GetPosAndSize(x, y, w, h);
    f32 nearz = DefaultNear - 0.001f, farz = 100.0f;
    bool clearDepth = false;
    const Node_Z* node = vp.GetCamera();
    const Camera_Z* cam = node ? vp.GetCameraObject() : nullptr;
    if (cam) {
        // A viewport drawn over a lower one starts from a clear depth buffer in its rectangle.
        for (s32 i = 0; i < viewport && !clearDepth; ++i) {
            s32 ox, oy, ow, oh;
            Viewports[i].GetPosAndSize(ox, oy, ow, oh);
            clearDepth = Overlap(x, y, w, h, ox, oy, ow, oh);
        }
        nearz = std::max(cam->GetNearClip(), DefaultNear) - 0.001f;
        farz = cam->GetFarClip();
        SetWorldToCam(cam->GetInvMatrix(gData.MatrixBuffer ? gData.MatrixBuffer->CurrentBuffer : 0));
        const f32 hRatio = vp.GetHRatio(), vRatio = vp.GetVRatio();
        EXCEPTION_Z(hRatio > 0.f, "HRatio>0.f");
        EXCEPTION_Z(vRatio > 0.f, "VRatio>0.f");
        EXCEPTION_Z(nearz < farz, "Near<Far");
        if (hRatio > 0.0f && vRatio > 0.0f && nearz < farz && std::isfinite(hRatio) && std::isfinite(vRatio) &&
            std::isfinite(farz)) {
            Perspective(Projection, hRatio, vRatio, nearz, farz);
        } else if (kept.Valid) {
            // A reciprocal of these would be no projection at all: keep the last good one.
            CopyMtx44(Projection, kept.Projection);
            nearz = kept.Near;
            farz = kept.Far;
        } else {
            nearz = DefaultNear - 0.001f, farz = 100.0f;
            Perspective(Projection, 1.0f, 1.0f, nearz, farz);
        }
    } else {
        x = y = 0, w = ScreenWidth, h = ScreenHeight;
        Perspective(Projection, 1.0f, 1.0f, nearz, farz);
    }
    CopyMtx44(kept.Projection, Projection);
    kept.Near = nearz, kept.Far = farz, kept.Valid = true;
    // Screen coordinates over the viewport's rectangle: left x, right x + w, top y, bottom y + h.
    C_MTXOrtho(Ortho, f32(y), f32(y + h), f32(x), f32(x + w), nearz, farz);
    CurrentNear = nearz + 0.001f;
    GXSetProjection(Projection, GX_PERSPECTIVE);
    GXSetViewport(f32(x), f32(y), f32(w), f32(h), 0.0f, 1.0f);
    GXSetScissor(u32(x), u32(y), u32(w), u32(h));
    // (Cleared once the viewport's own scissor is set, so that the clear covers its rectangle
    // whatever the previous viewport was.)
    if (clearDepth) ClearZBuffer(x, y, w, h);
    NoFog();
    NoOmnis();
    GXFogAdjTable table;
    GXInitFogAdjTable(&table, u16(w), Projection);
    GXSetFogRangeAdj(GX_TRUE, u16(x + w / 2), &table);
    DeferredByte = 0;
    PushDo(1);
    CurDrawState = u16(~DS_DEFAULT);
    DrawState(DS_DEFAULT);
    MatrixLoadCount = ~0u;
    Renderer_Z::Draw(viewport, dt);
}

void GCRenderer_Z::RestoreViewport() {
    s32 x = 0, y = 0, w = ScreenWidth, h = ScreenHeight;
    if (ActiveViewport >= 0 && ActiveViewport < NbViewports) Viewports[ActiveViewport].GetPosAndSize(x, y, w, h);
    GXSetProjection(Projection, GX_PERSPECTIVE);
    GXSetViewport(f32(x), f32(y), f32(w), f32(h), 0.0f, 1.0f);
    GXSetScissor(u32(x), u32(y), u32(w), u32(h));
}

void GCRenderer_Z::EndRender(f32 dt) {
    Vtx2D.End();
    GXFlush();
    Vtx3D.EndRender();
    // Frame statistics: the tessellation cache's slots, used slots and peaks, summed over blocks.
    PatchCacheState.Reset();
    if (gData.SurfaceCache) {
        for (const SurfaceCacheBlock_Z* b = gData.SurfaceCache->GetFirstBlock(); b; b = b->Next) {
            PatchCacheState.Total += SURFACE_CACHE_BLOCK_ENTRIES;
            PatchCacheState.Used += SURFACE_CACHE_BLOCK_ENTRIES - b->FreeCount;
            PatchCacheState.Peak += s32(b->PeakUsed);
        }
        gData.SurfaceCache->RaisePeak(u32(PatchCacheState.Peak));
    }
    if (gData.TextureMgr) gData.TextureMgr->EndRender(TextureStats[0], TextureStats[1]);
    Renderer_Z::EndRender(dt);
    GXSetCopyClear(GXColor{0, 0, 0, 255}, 0x00FFFFFF);
    DrawState(DS_DEFAULT);
    // The copy's clear leaves destination alpha alone unless asked.
    if (!KeepAlpha) DrawState(DS_DEFAULT_NO_ALPHA);
    if (CurXfb) GXCopyDisp(CurXfb, GX_TRUE);
    GXDrawDone();
    // The first frame after Init stays black; from the second on the copied frame is shown.
    if (!(FrameIndex < 2 && Black) && CurXfb) {
        Black = false;
        VISetBlack(false);
        VISetNextFrameBuffer(CurXfb);
        VIFlush();
    }
    // Pacing. On the console the retrace counter moves on by itself and this spins on it; the
    // stand-in's counter moves with each retrace wait, so waiting is how the retrace comes.
    const bool twoFrames = (gData.PlatformFlags & PLATFORM_TWO_FRAMES) != 0;
    if (twoFrames)
        while (VIGetRetraceCount() == RetraceCount) VIWaitForRetrace();
    if (Flags & RENDERER_VSYNC) {
        const u32 since = VIGetRetraceCount() - RetraceCount;
        if (since <= (twoFrames ? 1u : 0u)) VIWaitForRetrace();
    }
    // Without vertical sync (a movie playing, the Home Button Menu) the console's counter still
    // moves on during the frame; the stand-in's only moves when waited on, and its clock with it,
    // so a frame that saw no retrace waits for one: time goes on and frames stay countable.
    if (VIGetRetraceCount() == RetraceCount) VIWaitForRetrace();
    VIFlush();
    ++FrameIndex;
    CurXfb = FrameIndex & 1 ? XfbB : XfbA;
}

void GCRenderer_Z::SetLocal2Cam(const Mat4x4& m, u32 id) {
    if (id == GX_IDENTITY) {
        GXSetCurrentMtx(GX_IDENTITY);
    } else {
        // Row-vector matrix to the processor's column form, camera-space z negated.
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 4; ++c) PosMtx[r][c] = (r == 2 ? -1.0f : 1.0f) * m.m[c][r];
        GXLoadPosMtxImm(PosMtx, GX_PNMTX0);
        GXLoadTexMtxImm(PosMtx, GX_TEXMTX1, GX_MTX2x4);
        PSMTXInvXpose(PosMtx, NrmMtx);
        GXLoadNrmMtxImm(NrmMtx, GX_PNMTX0);
        GXSetCurrentMtx(GX_PNMTX0);
    }
    MatrixId = id;
    ++MatrixLoadCount;
}

void GCRenderer_Z::SetWorldToCam(const Mat4x4& m) {
    WorldToCam = m;
    for (int r = 0; r < 4; ++r) WorldToCam.m[r][2] = -m.m[r][2];
}

void GCRenderer_Z::ClearZBuffer(s32 x, s32 y, s32 w, s32 h) {
    GXSetZScaleOffset(0.0f, 1.0f);  // every depth written becomes the far value
    NoOmnis();
    DisableFog();
    SetActiveMaterial(nullptr);
    SetRenderContext(RC_2D);
    DrawState(DS_DEPTH_ONLY);
    ImmediatQuad(Vec2f(0.0f, 0.0f), Vec2f(1.0f, 1.0f), Vec2f(f32(x), f32(y)), Vec2f(f32(x + w), f32(y + h)),
                 Vec2f(f32(w), f32(h)), Color(1.0f, 1.0f, 0.0f, 1.0f), 0.9f);
    GXSetZScaleOffset(1.0f, 0.0f);
}

s32 GCRenderer_Z::Minimize() {
    if (gData.TextureMgr) gData.TextureMgr->Minimize();
    PrimList.Minimize();
    Vtx2D.Minimize();
    return 1;
}

void GCRenderer_Z::MarkHandles() { Font.MarkHandles(); }

void GCRenderer_Z::ImmediatQuad(const Vec2f& t0, const Vec2f& t1, const Vec2f& p0, const Vec2f& p1,
                                const Vec2f& tsize, const Color& c, f32 depth) {
    const u8 r = ColorByte(c.r), g = ColorByte(c.g), b = ColorByte(c.b), a = ColorByte(c.a);
    const f32 s0 = t0.x / tsize.x, u0 = t0.y / tsize.y, s1 = t1.x / tsize.x, u1 = t1.y / tsize.y;
    GXSetCurrentMtx(GX_IDENTITY);
    GXSetProjection(Ortho, GX_ORTHOGRAPHIC);
    GXClearVtxDesc();
    GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
    GXSetVtxDesc(GX_VA_CLR0, GX_DIRECT);
    GXSetVtxDesc(GX_VA_TEX0, GX_DIRECT);
    GXBegin(GX_QUADS, GX_VTXFMT4, 4);
    GXPosition3f32(p0.x, p0.y, -depth), GXColor4u8(r, g, b, a), GXTexCoord2f32(s0, u0);
    GXPosition3f32(p1.x, p0.y, -depth), GXColor4u8(r, g, b, a), GXTexCoord2f32(s1, u0);
    GXPosition3f32(p1.x, p1.y, -depth), GXColor4u8(r, g, b, a), GXTexCoord2f32(s1, u1);
    GXPosition3f32(p0.x, p1.y, -depth), GXColor4u8(r, g, b, a), GXTexCoord2f32(s0, u1);
    GXEnd();
    GXSetProjection(Projection, GX_PERSPECTIVE);
}

void GCRenderer_Z::DrawLine(const Vec2f& a, const Vec2f& b, const Color& c, f32) {
    const u8 cr = ColorByte(c.r), cg = ColorByte(c.g), cb = ColorByte(c.b), ca = ColorByte(c.a);
    SetActiveMaterial(nullptr);
    GXSetCurrentMtx(GX_IDENTITY);
    GXSetProjection(Ortho, GX_ORTHOGRAPHIC);
    GXClearVtxDesc();
    GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
    GXSetVtxDesc(GX_VA_CLR0, GX_DIRECT);
    GXBegin(GX_LINES, GX_VTXFMT5, 2);
    GXPosition3f32(a.x + Origin2D.x, a.y + Origin2D.y, -1.0f), GXColor4u8(cr, cg, cb, ca);
    GXPosition3f32(b.x + Origin2D.x, b.y + Origin2D.y, -1.0f), GXColor4u8(cr, cg, cb, ca);
    GXEnd();
    GXSetProjection(Projection, GX_PERSPECTIVE);
}
