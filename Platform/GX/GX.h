// GX: our stand-in for the console's graphics processor, a deterministic software pipeline.
//
// The engine drives it through the console's calls; the same inputs give the same bytes on every
// machine. Inside:
// - transform: a 64-row matrix memory (position and texture matrices, slot 60 the identity), a
//   normal-matrix memory, the projection (perspective: clip z runs from -w at the near plane to 0
//   at the far plane; orthographic: the same range from -1 to 0);
// - vertex input: eight vertex formats, a vertex descriptor (direct, 8- or 16-bit index), arrays
//   with strides; immediate primitives are written as the console's command bytes and decoded by
//   the same reader as display lists;
// - rasteriser: clipping against the frustum, fixed-point edge functions (4 sub-pixel bits, top-left
//   fill rule), perspective-correct attributes, screen-linear depth;
// - pixel engine: 24-bit depth, colour and alpha kept with 6 bits each (GX_PF_RGBA6_Z24), alpha
//   compare, blending, update masks, constant destination alpha;
// - display copy: the embedded frame buffer to a YUV 4:2:2 external frame buffer (full-range
//   BT.601, 2 bytes a pixel, Y0 U Y1 V per pixel pair; black is 0x00800080), with vertical scale,
//   vertical filter and clear.
// Winding: a triangle whose vertices run clockwise on the screen (y down) is front facing.
// Main thread only (the console's graphics FIFO had one writer too).
#pragma once

#include "Platform/OS/OSTypes.h"

using GXBool = u8;
constexpr GXBool GX_FALSE = 0;
constexpr GXBool GX_TRUE = 1;
constexpr GXBool GX_ENABLE = 1;
constexpr GXBool GX_DISABLE = 0;

struct GXColor {
    u8 r, g, b, a;
};
struct GXColorS10 {
    s16 r, g, b, a;
};

// ---- video and render modes --------------------------------------------------------------------
enum GXXfbMode : u32 { GX_XFBMODE_SF = 0, GX_XFBMODE_DF = 1 };

struct GXRenderModeObj {
    u32 viTVmode;          // VI_TVMODE(format, scan)
    u16 fbWidth;           // embedded frame buffer width
    u16 efbHeight;         // embedded frame buffer height
    u16 xfbHeight;         // external frame buffer lines
    u16 viXOrigin;
    u16 viYOrigin;
    u16 viWidth;
    u16 viHeight;
    GXXfbMode xFBmode;
    u8 field_rendering;
    u8 aa;
    u8 sample_pattern[12][2];
    u8 vfilter[7];         // vertical copy filter, weights out of 64
};

extern GXRenderModeObj GXNtsc480IntDf;
extern GXRenderModeObj GXNtsc480ProgSoft;
extern GXRenderModeObj GXMpal480IntDf;
extern GXRenderModeObj GXMpal480ProgSoft;
extern GXRenderModeObj GXEurgb60Hz480IntDf;
extern GXRenderModeObj GXEurgb60Hz480ProgSoft;
extern GXRenderModeObj GXPal528IntDf;

// Copies in into out, shrunk by hor pixels on the left and right and ver lines at top and bottom.
void GXAdjustForOverscan(const GXRenderModeObj* in, GXRenderModeObj* out, u16 hor, u16 ver);

// ---- initialisation, FIFO, sync ----------------------------------------------------------------
struct GXFifoObj {
    void* base;
    u32 size;
};

enum GXPixelFmt : u32 { GX_PF_RGB8_Z24 = 0, GX_PF_RGBA6_Z24 = 1, GX_PF_RGB565_Z16 = 2 };
enum GXZFmt16 : u32 { GX_ZC_LINEAR = 0, GX_ZC_NEAR = 1, GX_ZC_MID = 2, GX_ZC_FAR = 3 };
enum GXClipMode : u32 { GX_CLIP_ENABLE = 0, GX_CLIP_DISABLE = 1 };

// Resets every state to its start-up value; the FIFO block is kept but unused.
GXFifoObj* GXInit(void* base, u32 size);
void GXSetPixelFmt(GXPixelFmt pixFmt, GXZFmt16 zFmt);
void GXSetDither(GXBool dither);  // recorded; the pipeline never dithers
void GXSetClipMode(GXClipMode mode);
void GXFlush();
void GXDrawDone();
void GXAbortFrame();
void GXPixModeSync();
void GXInvalidateVtxCache();
void GXInvalidateTexAll();
// Draw-sync tokens: a token placed in the command stream is read back once the graphics processor
// has passed it, so the program can tell when the drawing before it is done (here at once: every
// call has finished its work when it returns). GXInit resets the token to 0.
void GXSetDrawSync(u16 token);
u16 GXReadDrawSync();

// ---- display copy --------------------------------------------------------------------------------
void GXSetDispCopySrc(u16 left, u16 top, u16 wd, u16 ht);
// Answers the number of external-buffer lines a copy of the source height writes.
u32 GXSetDispCopyYScale(f32 vscale);
void GXSetDispCopyDst(u16 wd, u16 ht);  // wd: pixels a line of the external buffer holds
void GXSetCopyFilter(GXBool aa, const u8 samplePattern[12][2], GXBool vf, const u8 vfilter[7]);
void GXSetFieldMode(GXBool fieldMode, GXBool halfAspectRatio);
void GXSetCopyClear(GXColor clearColor, u32 clearZ);
// Copies the source rectangle into dest (YUV 4:2:2); with clear, clears the copied rectangle of the
// embedded buffer with the copy-clear colour and depth under the current colour, alpha and depth
// update masks.
void GXCopyDisp(void* dest, GXBool clear);

// ---- transform -----------------------------------------------------------------------------------
using Mtx = f32[3][4];
using Mtx44 = f32[4][4];
using MtxPtr = f32 (*)[4];
using Mtx44Ptr = f32 (*)[4];

enum GXProjectionType : u32 { GX_PERSPECTIVE = 0, GX_ORTHOGRAPHIC = 1 };
enum GXTexMtxType : u32 { GX_MTX3x4 = 0, GX_MTX2x4 = 1 };

// Matrix slots: rows of the matrix memory.
enum GXPosNrmMtx : u32 {
    GX_PNMTX0 = 0, GX_PNMTX1 = 3, GX_PNMTX2 = 6, GX_PNMTX3 = 9, GX_PNMTX4 = 12,
    GX_PNMTX5 = 15, GX_PNMTX6 = 18, GX_PNMTX7 = 21, GX_PNMTX8 = 24, GX_PNMTX9 = 27
};
enum GXTexMtx : u32 {
    GX_TEXMTX0 = 30, GX_TEXMTX1 = 33, GX_TEXMTX2 = 36, GX_TEXMTX3 = 39, GX_TEXMTX4 = 42,
    GX_TEXMTX5 = 45, GX_TEXMTX6 = 48, GX_TEXMTX7 = 51, GX_TEXMTX8 = 54, GX_TEXMTX9 = 57,
    GX_IDENTITY = 60
};

void GXSetProjection(const Mtx44 m, GXProjectionType type);
void GXSetViewport(f32 left, f32 top, f32 wd, f32 ht, f32 nearz, f32 farz);
// Field rendering: for field 0 the viewport moves up half a line.
void GXSetViewportJitter(f32 left, f32 top, f32 wd, f32 ht, f32 nearz, f32 farz, u32 field);
void GXSetScissor(u32 left, u32 top, u32 wd, u32 ht);
void GXLoadPosMtxImm(const Mtx m, u32 id);
void GXLoadNrmMtxImm(const Mtx m, u32 id);  // the upper-left 3 x 3 is used
void GXSetCurrentMtx(u32 id);
void GXLoadTexMtxImm(const Mtx m, u32 id, GXTexMtxType type);
// Depth written = depth x scale + offset (depth in 0..1 before the viewport's depth range).
void GXSetZScaleOffset(f32 scale, f32 offset);

// Our matrix helpers, in the same conventions (row-major 3 x 4, column vectors).
// Orthographic projection: x from l..r and y from b..t to -1..1, z from -n..-f to -1..0.
void C_MTXOrtho(Mtx44 m, f32 t, f32 b, f32 l, f32 r, f32 n, f32 f);
void C_MTXPerspective(Mtx44 m, f32 fovY, f32 aspect, f32 n, f32 f);
void PSMTXIdentity(Mtx m);
void PSMTXCopy(const Mtx src, Mtx dst);
void PSMTXConcat(const Mtx a, const Mtx b, Mtx ab);
// Inverse transpose of the upper 3 x 3 (translation cleared); answers 0 when singular.
u32 PSMTXInvXpose(const Mtx src, Mtx invX);
// A scale matrix: x, y and z scaled, no translation.
void PSMTXScale(Mtx m, f32 xS, f32 yS, f32 zS);
// Matrices loaded from memory by index (the arrays GX_POS_MTX_ARRAY, GX_NRM_MTX_ARRAY and
// GX_TEX_MTX_ARRAY given to GXSetArray, rows of four f32 for positions and textures, of three for
// normals). In a display list they are recorded as indexed loads and read when the list runs.
void GXLoadPosMtxIndx(u16 mtxIndx, u32 id);
void GXLoadNrmMtxIndx3x3(u16 mtxIndx, u32 id);
void GXLoadTexMtxIndx(u16 mtxIndx, u32 id, GXTexMtxType type);

// ---- vertex input ---------------------------------------------------------------------------------
enum GXAttr : u32 {
    GX_VA_PNMTXIDX = 0, GX_VA_TEX0MTXIDX = 1, GX_VA_TEX1MTXIDX = 2, GX_VA_TEX2MTXIDX = 3,
    GX_VA_TEX3MTXIDX = 4, GX_VA_TEX4MTXIDX = 5, GX_VA_TEX5MTXIDX = 6, GX_VA_TEX6MTXIDX = 7,
    GX_VA_TEX7MTXIDX = 8, GX_VA_POS = 9, GX_VA_NRM = 10, GX_VA_CLR0 = 11, GX_VA_CLR1 = 12,
    GX_VA_TEX0 = 13, GX_VA_TEX1 = 14, GX_VA_TEX2 = 15, GX_VA_TEX3 = 16, GX_VA_TEX4 = 17,
    GX_VA_TEX5 = 18, GX_VA_TEX6 = 19, GX_VA_TEX7 = 20, GX_VA_MAX_ATTR = 21,
    GX_POS_MTX_ARRAY = 21, GX_NRM_MTX_ARRAY = 22, GX_TEX_MTX_ARRAY = 23, GX_LIGHT_ARRAY = 24, GX_VA_NULL = 0xFF
};
enum GXAttrType : u32 { GX_NONE = 0, GX_DIRECT = 1, GX_INDEX8 = 2, GX_INDEX16 = 3 };
enum GXCompCnt : u32 {
    GX_POS_XY = 0, GX_POS_XYZ = 1, GX_NRM_XYZ = 0, GX_NRM_NBT = 1, GX_NRM_NBT3 = 2,
    GX_CLR_RGB = 0, GX_CLR_RGBA = 1, GX_TEX_S = 0, GX_TEX_ST = 1
};
enum GXCompType : u32 {
    GX_U8 = 0, GX_S8 = 1, GX_U16 = 2, GX_S16 = 3, GX_F32 = 4,
    GX_RGB565 = 0, GX_RGB8 = 1, GX_RGBX8 = 2, GX_RGBA4 = 3, GX_RGBA6 = 4, GX_RGBA8 = 5
};
enum GXVtxFmt : u32 {
    GX_VTXFMT0 = 0, GX_VTXFMT1, GX_VTXFMT2, GX_VTXFMT3, GX_VTXFMT4, GX_VTXFMT5, GX_VTXFMT6,
    GX_VTXFMT7, GX_MAX_VTXFMT
};
// Draw command bytes of the command stream (OR-ed with the vertex format).
enum GXPrimitive : u8 {
    GX_QUADS = 0x80, GX_TRIANGLES = 0x90, GX_TRIANGLESTRIP = 0x98, GX_TRIANGLEFAN = 0xA0,
    GX_LINES = 0xA8, GX_LINESTRIP = 0xB0, GX_POINTS = 0xB8
};
constexpr u8 GX_NOP = 0x00;

void GXSetVtxAttrFmt(GXVtxFmt fmt, GXAttr attr, GXCompCnt cnt, GXCompType type, u8 frac);
void GXClearVtxDesc();
void GXSetVtxDesc(GXAttr attr, GXAttrType type);
void GXSetArray(GXAttr attr, const void* base, u8 stride);
// Not a console call: the number of elements of the array last set for attr, so that indices read
// from data are checked. An index at or past it is reported and its primitive dropped. Until it is
// given, indices are checked only against the memory bank that holds the array.
void GXSetArrayCount(GXAttr attr, u32 count);

void GXBegin(GXPrimitive type, GXVtxFmt fmt, u16 nverts);
void GXEnd();
void GXSetLineWidth(u8 width, u32 texOffsets);  // width in sixths of a pixel
void GXSetPointSize(u8 size, u32 texOffsets);

// Attribute writers of immediate primitives, in the order of the vertex descriptor.
void GXPosition3f32(f32 x, f32 y, f32 z);
void GXPosition2f32(f32 x, f32 y);
void GXPosition3s16(s16 x, s16 y, s16 z);
void GXPosition2s16(s16 x, s16 y);
void GXPosition3s8(s8 x, s8 y, s8 z);
void GXPosition1x8(u8 index);
void GXPosition1x16(u16 index);
void GXNormal3f32(f32 x, f32 y, f32 z);
void GXNormal3s16(s16 x, s16 y, s16 z);
void GXNormal3s8(s8 x, s8 y, s8 z);
void GXNormal1x8(u8 index);
void GXNormal1x16(u16 index);
void GXColor4u8(u8 r, u8 g, u8 b, u8 a);
void GXColor3u8(u8 r, u8 g, u8 b);
void GXColor1u32(u32 rgba);
void GXColor1x8(u8 index);
void GXColor1x16(u16 index);
void GXTexCoord2f32(f32 s, f32 t);
void GXTexCoord2s16(s16 s, s16 t);
void GXTexCoord2s8(s8 s, s8 t);
void GXTexCoord1x8(u8 index);
void GXTexCoord1x16(u16 index);
void GXMatrixIndex1x8(u8 index);

// ---- display lists ------------------------------------------------------------------------------
// Records the command bytes of the following primitives into list (size bytes, 32-byte aligned);
// state calls made meanwhile take effect at once. GXEndDisplayList answers the size the list needed
// (a multiple of 32, padded with GX_NOP): a size past the buffer means it did not fit (nothing was
// written beyond the buffer).
void GXBeginDisplayList(void* list, u32 size);
u32 GXEndDisplayList();
// Decodes and draws nbytes of commands. An unknown command is reported and the rest skipped; a
// primitive that runs past the end is reported and dropped.
void GXCallDisplayList(const void* list, u32 nbytes);

// ---- pixel engine --------------------------------------------------------------------------------
enum GXCompare : u32 {
    GX_NEVER = 0, GX_LESS = 1, GX_EQUAL = 2, GX_LEQUAL = 3, GX_GREATER = 4, GX_NEQUAL = 5,
    GX_GEQUAL = 6, GX_ALWAYS = 7
};
enum GXAlphaOp : u32 { GX_AOP_AND = 0, GX_AOP_OR = 1, GX_AOP_XOR = 2, GX_AOP_XNOR = 3 };
enum GXCullMode : u32 { GX_CULL_NONE = 0, GX_CULL_FRONT = 1, GX_CULL_BACK = 2, GX_CULL_ALL = 3 };
enum GXBlendMode : u32 { GX_BM_NONE = 0, GX_BM_BLEND = 1, GX_BM_LOGIC = 2, GX_BM_SUBTRACT = 3 };
enum GXBlendFactor : u32 {
    GX_BL_ZERO = 0, GX_BL_ONE = 1, GX_BL_SRCCLR = 2, GX_BL_INVSRCCLR = 3, GX_BL_SRCALPHA = 4,
    GX_BL_INVSRCALPHA = 5, GX_BL_DSTALPHA = 6, GX_BL_INVDSTALPHA = 7,
    GX_BL_DSTCLR = GX_BL_SRCCLR, GX_BL_INVDSTCLR = GX_BL_INVSRCCLR
};
enum GXLogicOp : u32 {
    GX_LO_CLEAR = 0, GX_LO_AND, GX_LO_REVAND, GX_LO_COPY, GX_LO_INVAND, GX_LO_NOOP, GX_LO_XOR,
    GX_LO_OR, GX_LO_NOR, GX_LO_EQUIV, GX_LO_INV, GX_LO_REVOR, GX_LO_INVCOPY, GX_LO_INVOR,
    GX_LO_NAND, GX_LO_SET
};

void GXSetZMode(GXBool compareEnable, GXCompare func, GXBool updateEnable);
// GX_TRUE: depth is compared before texturing (and written even when the alpha compare then fails).
void GXSetZCompLoc(GXBool beforeTex);
void GXSetColorUpdate(GXBool update);
void GXSetAlphaUpdate(GXBool update);
void GXSetAlphaCompare(GXCompare comp0, u8 ref0, GXAlphaOp op, GXCompare comp1, u8 ref1);
void GXSetCullMode(GXCullMode mode);
void GXSetDstAlpha(GXBool enable, u8 alpha);
// GX_BM_BLEND: src x srcFactor + dst x dstFactor. GX_BM_SUBTRACT: dst - src. Alpha blends alike.
void GXSetBlendMode(GXBlendMode type, GXBlendFactor srcFactor, GXBlendFactor dstFactor, GXLogicOp op);

// ---- colour channels (the material colour reaches pixels until the texture environment does) ----
enum GXChannelID : u32 {
    GX_COLOR0 = 0, GX_COLOR1 = 1, GX_ALPHA0 = 2, GX_ALPHA1 = 3, GX_COLOR0A0 = 4, GX_COLOR1A1 = 5,
    GX_COLOR_ZERO = 6, GX_ALPHA_BUMP = 7, GX_ALPHA_BUMPN = 8, GX_COLOR_NULL = 0xFF
};
enum GXColorSrc : u32 { GX_SRC_REG = 0, GX_SRC_VTX = 1 };
enum GXLightID : u32 {
    GX_LIGHT0 = 0x001, GX_LIGHT1 = 0x002, GX_LIGHT2 = 0x004, GX_LIGHT3 = 0x008, GX_LIGHT4 = 0x010,
    GX_LIGHT5 = 0x020, GX_LIGHT6 = 0x040, GX_LIGHT7 = 0x080, GX_MAX_LIGHT = 0x100, GX_LIGHT_NULL = 0
};
enum GXDiffuseFn : u32 { GX_DF_NONE = 0, GX_DF_SIGN = 1, GX_DF_CLAMP = 2 };
enum GXAttnFn : u32 { GX_AF_SPEC = 0, GX_AF_SPOT = 1, GX_AF_NONE = 2 };
enum GXSpotFn : u32 {
    GX_SP_OFF = 0, GX_SP_FLAT, GX_SP_COS, GX_SP_COS2, GX_SP_SHARP, GX_SP_RING1, GX_SP_RING2
};
enum GXDistAttnFn : u32 { GX_DA_OFF = 0, GX_DA_GENTLE, GX_DA_MEDIUM, GX_DA_STEEP };

// A light: colour, camera-space position and direction, angular (a) and distance (k) coefficients.
// Attenuation = max(0, a0 + a1 cos + a2 cos^2) / (k0 + k1 d + k2 d^2), cos between the spot
// direction and the light-to-vertex direction, d the distance; the angular term is not clamped.
struct GXLightObj {
    GXColor color;
    f32 pos[3];
    f32 dir[3];
    f32 a[3];
    f32 k[3];
};

void GXSetNumChans(u8 nChans);
void GXSetChanMatColor(GXChannelID chan, GXColor matColor);
void GXSetChanAmbColor(GXChannelID chan, GXColor ambColor);
// Per-vertex lighting of a channel: colour = material x clamp(ambient + sum of lit lights), or the
// material alone when lighting is off. Sources: the vertex colour or the channel's register.
void GXSetChanCtrl(GXChannelID chan, GXBool enable, GXColorSrc ambSrc, GXColorSrc matSrc, u32 lightMask,
                   GXDiffuseFn diffFn, GXAttnFn attnFn);
void GXInitLightColor(GXLightObj* lt, GXColor color);
void GXInitLightPos(GXLightObj* lt, f32 x, f32 y, f32 z);
void GXInitLightDir(GXLightObj* lt, f32 nx, f32 ny, f32 nz);
void GXInitLightAttn(GXLightObj* lt, f32 a0, f32 a1, f32 a2, f32 k0, f32 k1, f32 k2);
void GXInitLightAttnA(GXLightObj* lt, f32 a0, f32 a1, f32 a2);
void GXInitLightAttnK(GXLightObj* lt, f32 k0, f32 k1, f32 k2);
// Spot cut-off at cutoff degrees (0 < cutoff <= 90), shaped by fn; GX_SP_OFF (or a cut-off out of
// range) gives a0 = 1, a1 = a2 = 0.
void GXInitLightSpot(GXLightObj* lt, f32 cutoff, GXSpotFn fn);
// Brightness falls to brightness (0 < brightness < 1) at refDistance (> 0), shaped by fn;
// GX_DA_OFF (or values out of range) gives k0 = 1, k1 = k2 = 0.
void GXInitLightDistAttn(GXLightObj* lt, f32 refDistance, f32 brightness, GXDistAttnFn fn);
void GXLoadLightObjImm(const GXLightObj* lt, GXLightID light);

// ---- textures ----------------------------------------------------------------------------------
enum GXTexFmt : u32 {
    GX_TF_I4 = 0x0, GX_TF_I8 = 0x1, GX_TF_IA4 = 0x2, GX_TF_IA8 = 0x3, GX_TF_RGB565 = 0x4,
    GX_TF_RGB5A3 = 0x5, GX_TF_RGBA8 = 0x6, GX_TF_CMPR = 0xE,
    GX_TF_C4 = 0x8, GX_TF_C8 = 0x9, GX_TF_C14X2 = 0xA
};
using GXCITexFmt = GXTexFmt;
enum GXTlutFmt : u32 { GX_TL_IA8 = 0, GX_TL_RGB565 = 1, GX_TL_RGB5A3 = 2 };
enum GXTlut : u32 { GX_TLUT0 = 0, GX_TLUT1, GX_TLUT2, GX_TLUT3, GX_TLUT4, GX_TLUT5, GX_TLUT6, GX_TLUT7, GX_MAX_TLUT = 16 };
enum GXTexWrapMode : u32 { GX_CLAMP = 0, GX_REPEAT = 1, GX_MIRROR = 2 };
enum GXTexFilter : u32 {
    GX_NEAR = 0, GX_LINEAR = 1, GX_NEAR_MIP_NEAR, GX_LIN_MIP_NEAR, GX_NEAR_MIP_LIN, GX_LIN_MIP_LIN
};
enum GXAnisotropy : u32 { GX_ANISO_1 = 0, GX_ANISO_2, GX_ANISO_4 };
enum GXTexMapID : u32 {
    GX_TEXMAP0 = 0, GX_TEXMAP1, GX_TEXMAP2, GX_TEXMAP3, GX_TEXMAP4, GX_TEXMAP5, GX_TEXMAP6, GX_TEXMAP7,
    GX_MAX_TEXMAP, GX_TEXMAP_NULL = 0xFF
};

struct GXTexObj {
    const void* image;
    u16 width, height;
    u32 format;
    u8 wrapS, wrapT;
    u8 minFilter, magFilter;
    u8 ci;
    u32 tlut;
    // Mip levels: stored one after the other from the image, each half the size of the one before.
    u8 mipmap;
    f32 minLod, maxLod, lodBias;
};
struct GXTlutObj {
    const void* lut;
    u32 format;
    u16 entries;
};

void GXInitTexObj(GXTexObj* obj, const void* image, u16 width, u16 height, GXTexFmt format,
                  GXTexWrapMode wrapS, GXTexWrapMode wrapT, GXBool mipmap);
void GXInitTexObjCI(GXTexObj* obj, const void* image, u16 width, u16 height, GXCITexFmt format,
                    GXTexWrapMode wrapS, GXTexWrapMode wrapT, GXBool mipmap, u32 tlutName);
// Filters and the level range: a texture made with mip levels samples the level its texel
// footprint asks for (plus the bias), kept between minLod and maxLod; the minification filter says
// nearest level or linear between levels. Anisotropy and the edge mode are not modelled.
void GXInitTexObjLOD(GXTexObj* obj, GXTexFilter minFilt, GXTexFilter magFilt, f32 minLod, f32 maxLod,
                     f32 lodBias, GXBool biasClamp, GXBool edgeLod, GXAnisotropy maxAniso);
void GXLoadTexObj(const GXTexObj* obj, GXTexMapID id);
void GXInitTlutObj(GXTlutObj* obj, const void* lut, GXTlutFmt format, u16 entries);
void GXLoadTlut(const GXTlutObj* obj, u32 tlutName);
// Bytes of a tiled texture (with its reduced levels down to maxLod when mipmap is set).
u32 GXGetTexBufferSize(u16 width, u16 height, u32 format, GXBool mipmap, u8 maxLod);

// ---- texture coordinates ---------------------------------------------------------------------------
enum GXTexCoordID : u32 {
    GX_TEXCOORD0 = 0, GX_TEXCOORD1, GX_TEXCOORD2, GX_TEXCOORD3, GX_TEXCOORD4, GX_TEXCOORD5, GX_TEXCOORD6,
    GX_TEXCOORD7, GX_MAX_TEXCOORD, GX_TEXCOORD_NULL = 0xFF
};
enum GXTexGenType : u32 { GX_TG_MTX3x4 = 0, GX_TG_MTX2x4 = 1 };
enum GXTexGenSrc : u32 {
    GX_TG_POS = 0, GX_TG_NRM = 1, GX_TG_TEX0 = 4, GX_TG_TEX1 = 5, GX_TG_TEX2, GX_TG_TEX3, GX_TG_TEX4,
    GX_TG_TEX5, GX_TG_TEX6, GX_TG_TEX7,
    // The coordinates of an earlier generator's source set: here the same as GX_TG_TEX0 ...
    GX_TG_TEXCOORD0 = 13, GX_TG_TEXCOORD1 = 14
};
constexpr u32 GX_PTIDENTITY = 125;
void GXSetNumTexGens(u8 nTexGens);
// The short form: no normalisation, no post-transform matrix.
void GXSetTexCoordGen(GXTexCoordID dst, GXTexGenType func, GXTexGenSrc src, u32 mtx);
void GXSetTexCoordGen2(GXTexCoordID dst, GXTexGenType func, GXTexGenSrc src, u32 mtx, GXBool normalize,
                       u32 postMtx);

// ---- texture environment ---------------------------------------------------------------------------
enum GXTevStageID : u32 { GX_TEVSTAGE0 = 0, GX_TEVSTAGE1, GX_TEVSTAGE2, GX_TEVSTAGE3, GX_MAX_TEVSTAGE = 16 };
enum GXTevColorArg : u32 {
    GX_CC_CPREV = 0, GX_CC_APREV, GX_CC_C0, GX_CC_A0, GX_CC_C1, GX_CC_A1, GX_CC_C2, GX_CC_A2, GX_CC_TEXC,
    GX_CC_TEXA, GX_CC_RASC, GX_CC_RASA, GX_CC_ONE, GX_CC_HALF, GX_CC_KONST, GX_CC_ZERO
};
enum GXTevAlphaArg : u32 {
    GX_CA_APREV = 0, GX_CA_A0, GX_CA_A1, GX_CA_A2, GX_CA_TEXA, GX_CA_RASA, GX_CA_KONST, GX_CA_ZERO
};
enum GXTevOp : u32 { GX_TEV_ADD = 0, GX_TEV_SUB = 1 };
enum GXTevBias : u32 { GX_TB_ZERO = 0, GX_TB_ADDHALF = 1, GX_TB_SUBHALF = 2 };
enum GXTevScale : u32 { GX_CS_SCALE_1 = 0, GX_CS_SCALE_2 = 1, GX_CS_SCALE_4 = 2, GX_CS_DIVIDE_2 = 3 };
enum GXTevRegID : u32 { GX_TEVPREV = 0, GX_TEVREG0 = 1, GX_TEVREG1 = 2, GX_TEVREG2 = 3 };
enum GXTevKColorID : u32 { GX_KCOLOR0 = 0, GX_KCOLOR1, GX_KCOLOR2, GX_KCOLOR3 };
// Konstant selections: the fractions 8/8 .. 1/8, then the konstant registers' colours or channels.
enum GXTevKColorSel : u32 {
    GX_TEV_KCSEL_1 = 0x00, GX_TEV_KCSEL_7_8, GX_TEV_KCSEL_3_4, GX_TEV_KCSEL_5_8, GX_TEV_KCSEL_1_2,
    GX_TEV_KCSEL_3_8, GX_TEV_KCSEL_1_4, GX_TEV_KCSEL_1_8,
    GX_TEV_KCSEL_K0 = 0x0C, GX_TEV_KCSEL_K1, GX_TEV_KCSEL_K2, GX_TEV_KCSEL_K3,
    GX_TEV_KCSEL_K0_R = 0x10, GX_TEV_KCSEL_K1_R, GX_TEV_KCSEL_K2_R, GX_TEV_KCSEL_K3_R,
    GX_TEV_KCSEL_K0_G = 0x14, GX_TEV_KCSEL_K1_G, GX_TEV_KCSEL_K2_G, GX_TEV_KCSEL_K3_G,
    GX_TEV_KCSEL_K0_B = 0x18, GX_TEV_KCSEL_K1_B, GX_TEV_KCSEL_K2_B, GX_TEV_KCSEL_K3_B,
    GX_TEV_KCSEL_K0_A = 0x1C, GX_TEV_KCSEL_K1_A, GX_TEV_KCSEL_K2_A, GX_TEV_KCSEL_K3_A
};
using GXTevKAlphaSel = GXTevKColorSel;  // the same codes; colour selections give their alpha
constexpr u32 GX_TEV_KASEL_1 = GX_TEV_KCSEL_1;

void GXSetNumTevStages(u8 nStages);
void GXSetTevOrder(GXTevStageID stage, GXTexCoordID coord, u32 map, GXChannelID color);
void GXSetTevColorIn(GXTevStageID stage, GXTevColorArg a, GXTevColorArg b, GXTevColorArg c, GXTevColorArg d);
void GXSetTevAlphaIn(GXTevStageID stage, GXTevAlphaArg a, GXTevAlphaArg b, GXTevAlphaArg c, GXTevAlphaArg d);
void GXSetTevColorOp(GXTevStageID stage, GXTevOp op, GXTevBias bias, GXTevScale scale, GXBool clamp,
                     GXTevRegID out);
void GXSetTevAlphaOp(GXTevStageID stage, GXTevOp op, GXTevBias bias, GXTevScale scale, GXBool clamp,
                     GXTevRegID out);
void GXSetTevColor(GXTevRegID reg, GXColor color);
void GXSetTevColorS10(GXTevRegID reg, GXColorS10 color);
void GXSetTevKColor(GXTevKColorID id, GXColor color);
void GXSetTevKColorSel(GXTevStageID stage, GXTevKColorSel sel);
void GXSetTevKAlphaSel(GXTevStageID stage, GXTevKAlphaSel sel);

// Indirect texturing: the pipeline has none. Stages are always direct; the count of indirect stages
// is kept (0 to 4) and every call is recorded, so that a caller's set-up can be checked.
void GXSetNumIndStages(u8 nIndStages);
void GXSetTevDirect(GXTevStageID stage);

// ---- fog ------------------------------------------------------------------------------------------
enum GXFogType : u32 { GX_FOG_NONE = 0, GX_FOG_LIN = 2 };
// Range adjustment: factors (8.8 fixed point) by which the eye depth grows with the horizontal
// distance from the centre, in ten bands of bandWidth pixels.
struct GXFogAdjTable {
    u16 r[10];
    u16 bandWidth;
};
// Linear fog over the eye depth: none at startz, full at endz; nearz and farz are kept.
void GXSetFog(GXFogType type, f32 startz, f32 endz, f32 nearz, f32 farz, GXColor color);
void GXInitFogAdjTable(GXFogAdjTable* table, u16 width, const Mtx44 projmtx);
void GXSetFogRangeAdj(GXBool enable, u16 center, const GXFogAdjTable* table);

// ---- copies to textures, read-back ----------------------------------------------------------------
void GXSetTexCopySrc(u16 left, u16 top, u16 wd, u16 ht);
// mipmap: the copy is box-filtered to half the source size.
void GXSetTexCopyDst(u16 wd, u16 ht, GXTexFmt format, GXBool mipmap);
enum GXFBClamp : u32 { GX_CLAMP_NONE = 0, GX_CLAMP_TOP = 1, GX_CLAMP_BOTTOM = 2 };
void GXSetCopyClamp(GXFBClamp clamp);  // recorded: the box filter never reads outside the source
// Writes the source rectangle into dest in the tiled texture format (RGBA8, RGB565, RGB5A3, I8,
// IA8 or I4); with clear, clears it as GXCopyDisp does.
void GXCopyTex(void* dest, GXBool clear);
// The rectangle of pixels written since the last clear; nothing written reads as left > right.
void GXClearBoundingBox();
void GXReadBoundingBox(u16* left, u16* top, u16* right, u16* bottom);
enum GXAlphaReadMode : u32 { GX_READ_00 = 0, GX_READ_FF = 1, GX_READ_NONE = 2 };
void GXPokeAlphaRead(GXAlphaReadMode mode);
// 0xAARRGGBB of an embedded-buffer pixel (alpha as the read mode says; 6-bit: 128 reads 130).
void GXPeekARGB(u16 x, u16 y, u32* color);
void GXPeekZ(u16 x, u16 y, u32* z);
// Writes of one embedded-buffer pixel, past the pixel pipeline's tests: colour 0xAARRGGBB
// (quantised to the pixel format) and 24-bit depth.
void GXPokeARGB(u16 x, u16 y, u32 color);
void GXPokeZ(u16 x, u16 y, u32 z);
