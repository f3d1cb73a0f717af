// GCRenderer_Z: the copy of the colour buffer into the frame-buffer texture, for the drawers that
// draw the screen back (movies, screen effects).
#include "Engine/Render/DrawInfo_Z.h"
#include "Engine/Wii/GCRenderer_Z.h"

void GCRenderer_Z::RetreiveFrameBuffer(DrawInfo_Z& info, bool half) {
    if (!FbTexture || info.X < 0.0f || info.Y < 0.0f || info.W < 1.0f || info.H < 1.0f) return;
    const u16 x = u16(info.X), y = u16(info.Y), w = u16(info.W), h = u16(info.H);
    const u16 tw = half ? u16(w / 2) : w, th = half ? u16(h / 2) : h;
    if (tw == 0 || th == 0 || GXGetTexBufferSize(tw, th, GX_TF_RGBA8, GX_FALSE, 0) > FbTextureSize) return;
    // No anti-aliasing and no vertical filter for the copy (the video mode's coefficients kept).
    GXSetCopyFilter(GX_FALSE, RMode.sample_pattern, GX_FALSE, RMode.vfilter);
    GXSetTexCopySrc(x, y, w, h);
    GXInitTexObj(&FbTexObj, FbTexture, tw, th, GX_TF_RGBA8, GX_CLAMP, GX_CLAMP, GX_FALSE);
    GXInitTexObjLOD(&FbTexObj, GX_LINEAR, GX_NEAR, 0.0f, 0.0f, 0.0f, GX_FALSE, GX_FALSE, GX_ANISO_1);
    GXSetCopyClamp(GXFBClamp(GX_CLAMP_TOP | GX_CLAMP_BOTTOM));
    GXSetTexCopyDst(tw, th, GX_TF_RGBA8, half ? GX_TRUE : GX_FALSE);
    GXCopyTex(FbTexture, GX_FALSE);
    GXPixModeSync();
    GXSetCopyFilter(RMode.aa, RMode.sample_pattern, GX_TRUE, RMode.vfilter);
    GXLoadTexObj(&FbTexObj, GX_TEXMAP0);
    // Map 0 no longer holds the current material's texture: the next material is applied whole.
    CurMaterial = nullptr;
    ActiveBitmap[0] = nullptr;
}
