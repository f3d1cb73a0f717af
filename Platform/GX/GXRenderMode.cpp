// The render-mode records the renderer chooses from, and the overscan adjustment.
#include "Platform/GX/GXState.h"
#include "Platform/VI/VI.h"

// All 12 sample positions are the same point, so the pattern adds no spread between samples.
#define GX_CENTRE_SAMPLES {{6, 6}, {6, 6}, {6, 6}, {6, 6}, {6, 6}, {6, 6}, {6, 6}, {6, 6}, {6, 6}, {6, 6}, {6, 6}, {6, 6}}
// Interlaced modes soften adjacent lines against flicker; progressive modes only slightly.
#define GX_DEFLICKER {0, 0, 16, 32, 16, 0, 0}
// The weights sum to 64 (8 + 48 + 8), as do those of GX_DEFLICKER (16 + 32 + 16), so either filter
// keeps the picture's brightness.
#define GX_SOFT {0, 0, 8, 48, 8, 0, 0}

// Starting at 40 centres the 640 columns in a 720-wide line: 40 + 640 + 40.
GXRenderModeObj GXNtsc480IntDf = {VI_TVMODE(VI_NTSC, VI_INTERLACE), 640, 480, 480, 40, 0, 640, 480,
                                  GX_XFBMODE_DF, 0, 0, GX_CENTRE_SAMPLES, GX_DEFLICKER};
GXRenderModeObj GXNtsc480ProgSoft = {VI_TVMODE(VI_NTSC, VI_PROGRESSIVE), 640, 480, 480, 40, 0, 640, 480,
                                     GX_XFBMODE_SF, 0, 0, GX_CENTRE_SAMPLES, GX_SOFT};
GXRenderModeObj GXMpal480IntDf = {VI_TVMODE(VI_MPAL, VI_INTERLACE), 640, 480, 480, 40, 0, 640, 480,
                                  GX_XFBMODE_DF, 0, 0, GX_CENTRE_SAMPLES, GX_DEFLICKER};
GXRenderModeObj GXMpal480ProgSoft = {VI_TVMODE(VI_MPAL, VI_PROGRESSIVE), 640, 480, 480, 40, 0, 640, 480,
                                     GX_XFBMODE_SF, 0, 0, GX_CENTRE_SAMPLES, GX_SOFT};
GXRenderModeObj GXEurgb60Hz480IntDf = {VI_TVMODE(VI_EURGB60, VI_INTERLACE), 640, 480, 480, 40, 0, 640, 480,
                                       GX_XFBMODE_DF, 0, 0, GX_CENTRE_SAMPLES, GX_DEFLICKER};
GXRenderModeObj GXEurgb60Hz480ProgSoft = {VI_TVMODE(VI_EURGB60, VI_PROGRESSIVE), 640, 480, 480, 40, 0, 640, 480,
                                          GX_XFBMODE_SF, 0, 0, GX_CENTRE_SAMPLES, GX_SOFT};
GXRenderModeObj GXPal528IntDf = {VI_TVMODE(VI_PAL, VI_INTERLACE), 640, 528, 528, 40, 23, 640, 528,
                                 GX_XFBMODE_DF, 0, 0, GX_CENTRE_SAMPLES, GX_DEFLICKER};

// The margins are per side, so sizes lose twice their value. Twice a margin must not exceed the
// size it trims: the differences are narrowed to u16 and would wrap.
void GXAdjustForOverscan(const GXRenderModeObj* in, GXRenderModeObj* out, u16 hor, u16 ver) {
    // Copied first so that in and out may be the same record.
    const GXRenderModeObj src = *in;
    *out = src;
    // The embedded buffer loses the same share of lines as the external one.
    const u16 efbVer = src.xfbHeight ? u16(u32(ver) * src.efbHeight / src.xfbHeight) : ver;
    out->fbWidth = u16(src.fbWidth - 2 * hor);
    // With 264 embedded lines, 528 external and ver 16, efbVer is 8: 248 and 496 remain, still one
    // to two.
    out->efbHeight = u16(src.efbHeight - 2 * efbVer);
    out->xfbHeight = u16(src.xfbHeight - 2 * ver);
    out->viXOrigin = u16(src.viXOrigin + hor);
    out->viYOrigin = u16(src.viYOrigin + ver);
    out->viWidth = u16(src.viWidth - 2 * hor);
    out->viHeight = u16(src.viHeight - 2 * ver);
}
