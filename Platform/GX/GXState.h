// Internal state of the graphics stand-in, shared by its source files (not for other folders).
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "Platform/GX/GX.h"
#include "Platform/GX/GXHost.h"

namespace gx {

struct AttrFmt {
    u32 cnt = 1;
    u32 type = GX_F32;
    u8 frac = 0;
};

struct Array {
    const u8* base = nullptr;
    u32 stride = 0;
    u32 count = 0;  // 0: unknown
};

// Per-vertex attributes carried through clipping and interpolation.
constexpr int kVaryings = 12;  // colour0 rgba, colour1 rgba, tex0 st, tex1 st
struct ClipVertex {
    f32 clip[4];            // x, y, z, w in clip space
    f32 var[kVaryings];
};

struct State {
    // frame buffers
    u32 pixelFmt = GX_PF_RGBA6_Z24;
    std::vector<u32> efbColor;  // packed 0xRRGGBBAA, each channel already quantised
    std::vector<u32> efbZ;
    bool dither = false;
    u32 clipMode = GX_CLIP_ENABLE;

    // copy
    u16 copySrc[4] = {0, 0, 640, 480};
    u16 copyDstWidth = 640, copyDstHeight = 480;
    u32 yScaleStep = 256;  // 8.8 source lines per destination line
    bool vfEnable = false;
    u8 vfilter[7] = {0, 0, 0, 64, 0, 0, 0};
    bool fieldMode = false, halfAspect = false;
    GXColor copyClear = {0, 0, 0, 0};
    u32 copyClearZ = 0x00FFFFFF;

    // transform
    f32 mtxMem[64][4] = {};
    f32 nrmMem[32][3] = {};
    f32 proj[6] = {1, 0, 1, 0, -1, 0};  // p00 p02|p03 p11 p12|p13 p22 p23
    u32 projType = GX_PERSPECTIVE;
    f32 vp[6] = {0, 0, 640, 480, 0, 1};  // left top wd ht near far
    f32 vpJitter = 0;
    u32 scissor[4] = {0, 0, 640, 480};
    u32 curPosMtx = GX_PNMTX0;
    f32 zScale = 1, zOffset = 0;

    // vertex input
    AttrFmt fmt[GX_MAX_VTXFMT][GX_VA_MAX_ATTR];
    u32 desc[GX_VA_MAX_ATTR] = {};
    Array arrays[GX_VA_MAX_ATTR];
    u8 lineWidth = 6, pointSize = 6;

    // primitive assembly: bytes of the primitive being written (immediate) or of the list
    std::vector<u8> immBytes;
    bool inBegin = false;
    u8* listBase = nullptr;
    u32 listSize = 0, listUsed = 0;
    bool listOverflow = false;
    bool recordingList = false;

    // pixel engine
    bool zEnable = true;
    u32 zFunc = GX_LEQUAL;
    bool zUpdate = true;
    bool zBeforeTex = true;
    bool colorUpdate = true, alphaUpdate = true;
    u32 alphaComp0 = GX_ALWAYS, alphaComp1 = GX_ALWAYS, alphaOp = GX_AOP_AND;
    u8 alphaRef0 = 0, alphaRef1 = 0;
    u32 cullMode = GX_CULL_BACK;
    bool dstAlphaEnable = false;
    u8 dstAlpha = 0;
    u32 blendMode = GX_BM_NONE, blendSrc = GX_BL_ONE, blendDst = GX_BL_ZERO, logicOp = GX_LO_COPY;

    // colour channels
    u32 numChans = 1;
    GXColor matColor[2] = {{255, 255, 255, 255}, {255, 255, 255, 255}};
    GXColor ambColor[2] = {{0, 0, 0, 0}, {0, 0, 0, 0}};

    // host side
    bool record = false;
    std::vector<std::string> recorded;
    GXHostStats stats = {};
};

// The one state, created on first use (never destroyed, so exit hooks may still draw).
inline State& S() {
    static State* state = new State;
    return *state;
}
void ResetState();

// Recorder: formats one line when recording is on.
void Record(const char* format, ...) __attribute__((format(printf, 1, 2)));
#define GX_RECORD(...) \
    do { \
        if (::gx::S().record) ::gx::Record(__VA_ARGS__); \
    } while (0)

// Decodes a command stream (display list or immediate primitive) and draws it.
void DecodeCommands(const u8* data, u32 size, bool fromList);
// Rasterises one triangle / line / point of clip-space vertices (clipping included).
void DrawTriangle(const ClipVertex& a, const ClipVertex& b, const ClipVertex& c);
void DrawLine(const ClipVertex& a, const ClipVertex& b);
void DrawPoint(const ClipVertex& a);

// Pixel format quantisation: the value a channel keeps in the embedded buffer, widened to 8 bits.
inline u8 Quantise6(u32 v) {
    const u32 q = v >> 2;
    return u8((q << 2) | (q >> 4));
}
// A colour as the embedded buffer keeps it, quantised to the pixel format.
inline u32 PackColor(u32 r, u32 g, u32 b, u32 a) {
    if (S().pixelFmt == GX_PF_RGBA6_Z24) {
        r = Quantise6(r), g = Quantise6(g), b = Quantise6(b), a = Quantise6(a);
    } else if (S().pixelFmt == GX_PF_RGB565_Z16) {
        r = (r & 0xF8) | (r >> 5), g = (g & 0xFC) | (g >> 6), b = (b & 0xF8) | (b >> 5), a = 255;
    } else {
        a = 255;  // RGB8 keeps no alpha
    }
    return (r << 24) | (g << 16) | (b << 8) | a;
}

inline u32 EfbWidth() { return GX_EFB_MAX_WIDTH; }
inline u32 EfbHeight() { return GX_EFB_MAX_HEIGHT; }

}  // namespace gx

namespace gx {
// Number of leading varyings the rasteriser interpolates, and the fragment colour from them.
int ActiveVaryings();
void ShadeFragment(const f32* var, u8 out[4]);
}  // namespace gx
