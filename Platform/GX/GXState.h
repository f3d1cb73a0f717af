// Internal state of the graphics stand-in, shared by its source files (not for other folders).
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "Platform/GX/GX.h"
#include "Platform/GX/GXHost.h"

namespace gx {

struct AttrFmt {
    u32 cnt = 1;
    u32 type = GX_F32;
    u8 frac = 0;
    bool set = false;  // given by GXSetVtxAttrFmt since GXInit
};

struct Array {
    const u8* base = nullptr;
    u32 stride = 0;
    u32 count = 0;  // 0: unknown
};

// Per-vertex attributes carried through clipping and interpolation: colour 0 and 1 (RGBA, 0..255),
// the (s, t, q) of texture coordinates 0 and 1, and the eye depth for fog.
constexpr int kVaryings = 16;
constexpr int kVarColor0 = 0, kVarColor1 = 4, kVarTex0 = 8, kVarTex1 = 11, kVarEyeDepth = 14;
constexpr int kTexGens = 2;

struct Chan {
    bool enable = false;
    u32 ambSrc = GX_SRC_REG, matSrc = GX_SRC_VTX;
    u32 lightMask = 0;
    u32 diffFn = GX_DF_NONE, attnFn = GX_AF_NONE;
};

struct TexGen {
    u32 func = GX_TG_MTX2x4, src = GX_TG_TEX0, mtx = GX_IDENTITY;
};

struct TevStage {
    u32 coord = GX_TEXCOORD_NULL, map = GX_TEXMAP_NULL, chan = GX_COLOR_NULL;
    u32 cin[4] = {GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_RASC};
    u32 ain[4] = {GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_RASA};
    u32 cop = GX_TEV_ADD, cbias = GX_TB_ZERO, cscale = GX_CS_SCALE_1, cout = GX_TEVPREV;
    u32 aop = GX_TEV_ADD, abias = GX_TB_ZERO, ascale = GX_CS_SCALE_1, aout = GX_TEVPREV;
    bool cclamp = true, aclamp = true;
    u32 kcsel = GX_TEV_KCSEL_1, kasel = GX_TEV_KCSEL_1;
};

// A decoded texture level: RGBA8 texels (0xRRGGBBAA), row by row.
struct TexLevel {
    std::vector<u32> texels;
    u32 width = 0, height = 0;
};
// A decoded texture: level 0, its reduced levels, and the memory it was decoded from (for the
// invalidation of the textures a copy or a palette load overwrites).
struct Texture : TexLevel {
    std::vector<TexLevel> mips;  // levels 1, 2, ...
    const u8* image = nullptr;
    u32 bytes = 0;
    const u8* lut = nullptr;
    u32 lutBytes = 0;
    // Level 0 with a border of one texel on every side, as the wrap modes read it: texel (x, y) at
    // (y + 1) x (width + 2) + x + 1, and the border holds the texels x = -1, width and y = -1, height
    // wrap to. A bilinear footprint is then two pairs of neighbours in memory. Built on the drawing
    // thread's behalf before drawing (PrepareSampling) for the clamped and power-of-two repeating
    // axes; index: (wrap S clamps) + 2 (wrap T clamps).
    mutable std::vector<u32> bordered[4];
    // Every level-0 texel has red = green = blue (intensity formats): one of them is sampled for the three.
    bool intensity = false;
};

struct TexMap {
    GXTexObj obj = {};
    bool loaded = false;
    bool stale = false;  // invalidated: decoded again when a draw samples it
    std::shared_ptr<const Texture> decoded;
};
struct ClipVertex {
    f32 clip[4];            // x, y, z, w in clip space
    f32 var[kVaryings];
};

struct State {
    // frame buffers
    u32 pixelFmt = GX_PF_RGBA6_Z24;
    // Allocated from the start, so that drawing or copying before GXInit stays inside the buffer.
    std::vector<u32> efbColor = std::vector<u32>(size_t(GX_EFB_MAX_WIDTH) * GX_EFB_MAX_HEIGHT, 0);  // packed 0xRRGGBBAA, each channel already quantised
    std::vector<u32> efbZ = std::vector<u32>(size_t(GX_EFB_MAX_WIDTH) * GX_EFB_MAX_HEIGHT, 0x00FFFFFF);
    bool dither = false;
    u32 clipMode = GX_CLIP_ENABLE;
    u16 drawSyncToken = 0;  // the last token the command stream passed (GXSetDrawSync)
    u32 numIndStages = 0;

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
    Array arrays[GX_LIGHT_ARRAY + 1];  // vertex attributes, then the matrix and light arrays
    u8 lineWidth = 6, pointSize = 6;

    // primitive assembly: bytes of the primitive being written (immediate) or of the list
    std::vector<u8> immBytes;
    bool inBegin = false;
    u8* listBase = nullptr;
    u32 listSize = 0, listUsed = 0;  // listUsed counts every byte asked for, also past listSize
    bool recordingList = false;
    // The vertex descriptor and formats a list being recorded has set so far (for the size check
    // at GXEnd: the list's own state calls are not applied while it is recorded).
    u32 listDesc[GX_VA_MAX_ATTR] = {};
    AttrFmt listFmt[GX_MAX_VTXFMT][GX_VA_MAX_ATTR];
    u32 primStart = 0;  // where the primitive being written starts (list offset or immediate bytes)
    u32 primCount = 0, primFmt = 0;
    // Reported once: vertex-size mismatches (format, count, bytes) and attributes without a format.
    std::vector<u64> reported;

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

    // colour channels and lights
    Chan chans[4];  // COLOR0, COLOR1, ALPHA0, ALPHA1
    GXLightObj lights[8] = {};

    // textures, coordinates, texture environment
    TexMap maps[GX_MAX_TEXMAP];
    GXTlutObj tluts[GX_MAX_TLUT] = {};
    u32 numTexGens = 1;
    TexGen texGens[8];
    u32 numTevStages = 1;
    TevStage tev[16];
    s16 tevRegs[4][4] = {};  // PREV, REG0..2, signed 10-bit
    GXColor kColors[4] = {};

    // fog
    u32 fogType = GX_FOG_NONE;
    f32 fogStart = 0, fogEnd = 0, fogNear = 0, fogFar = 0;
    GXColor fogColor = {0, 0, 0, 0};
    bool fogRangeAdj = false;
    u16 fogCenter = 320;
    GXFogAdjTable fogTable = {};

    // copies to textures, read-back
    u16 texCopySrc[4] = {0, 0, 0, 0};
    u16 texCopyDst[2] = {0, 0};
    u32 texCopyFmt = GX_TF_RGBA8;
    bool texCopyHalf = false;
    u32 bbox[4] = {1023, 1023, 0, 0};  // left, top, right, bottom
    u32 alphaRead = GX_READ_NONE;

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

// ---- state commands of display lists ---------------------------------------------------------
// A state call made while a list is recorded is written into the list as command 0x61, the call's
// number, its count of words, then its 32-bit words (big-endian), and applied when the list runs.
enum ListCall : u8 {
    kLcZMode = 1, kLcZCompLoc, kLcColorUpdate, kLcAlphaUpdate, kLcAlphaCompare, kLcCullMode, kLcDstAlpha,
    kLcBlendMode, kLcNumChans, kLcChanMatColor, kLcChanAmbColor, kLcChanCtrl, kLcNumTexGens, kLcTexCoordGen,
    kLcNumTevStages, kLcTevOrder, kLcTevColorIn, kLcTevAlphaIn, kLcTevColorOp, kLcTevAlphaOp, kLcTevColor,
    kLcTevColorS10, kLcTevKColor, kLcTevKColorSel, kLcTevKAlphaSel, kLcClearVtxDesc, kLcVtxDesc, kLcVtxAttrFmt,
    kLcLineWidth, kLcPointSize, kLcCurrentMtx, kLcPosMtx, kLcNrmMtx, kLcTexMtx, kLcCount
};
constexpr u8 kCmdState = 0x61;
// Indexed loads of matrix memory from the matrix arrays: command, u16 index, u16 (words - 1) << 12 |
// address (four words a row for positions and textures, normals at 0x400 + three words a row).
constexpr u8 kCmdLoadPosIndx = 0x20, kCmdLoadNrmIndx = 0x28, kCmdLoadTexIndx = 0x30, kCmdLoadLightIndx = 0x38;
constexpr u8 kCmdInvalidateVtx = 0x48;

inline u32 Word(u32 v) { return v; }
inline u32 Word(s32 v) { return u32(v); }
inline u32 Word(f32 v) {
    u32 w;
    __builtin_memcpy(&w, &v, 4);
    return w;
}
inline u32 Word(GXColor c) { return (u32(c.r) << 24) | (u32(c.g) << 16) | (u32(c.b) << 8) | c.a; }
inline u32 Word(GXColorS10 c) { return (u32(u16(c.r)) << 16) | u16(c.g); }  // r, g; b, a in a second word
void PutListCall(u8 call, const u32* words, u32 count);
// True when a list is being recorded: the call is then written into it and not applied.
template <class... A>
bool InList(u8 call, A... args) {
    if (!S().recordingList) return false;
    const u32 words[] = {0u, Word(args)...};
    PutListCall(call, words + 1, u32(sizeof...(A)));
    return true;
}
// Writes command bytes into the list being recorded or the immediate primitive.
void PutBytes(const void* bytes, u32 n);
// Runs one state command (0x61) at data (n bytes left after the command byte): the bytes it used,
// 0 when it is not a state command this pipeline knows.
u32 RunListCall(const u8* data, u32 n);
// Loads matrix memory rows from a matrix array (indexed loads): false when the index is out of bounds.
bool LoadIndexed(u8 cmd, u16 index, u16 target);
// Bytes of one vertex of format fmt under a descriptor (formats fmts).
u32 VertexSize(const u32* desc, const AttrFmt (*fmts)[GX_VA_MAX_ATTR], u32 fmt);
// Reports a text once per key since GXInit.
bool FirstReport(u64 key);

// Decodes a command stream (display list or immediate primitive) and draws it.
void DecodeCommands(const u8* data, u32 size, bool fromList);
// Rasterises one triangle / line / point of clip-space vertices (clipping included).
void DrawTriangle(const ClipVertex& a, const ClipVertex& b, const ClipVertex& c);
// A primitive's vertices projected once (ProjectVertices), then its triangles by vertex index:
// each DrawTriangleOf(v, a, b, c) does what DrawTriangle(v[a], v[b], v[c]) does.
void ProjectVertices(const ClipVertex* v, u32 count);
void DrawTriangleOf(const ClipVertex* v, u32 a, u32 b, u32 c);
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

// ---- deferred drawing ---------------------------------------------------------------------------
// Triangles reach the pixels through a queue: each carries the index of a snapshot of the state
// that draws it (taken once a primitive), and the queue is drawn in bands of rows by the drawing
// threads whenever something reads or writes the embedded buffer (FlushDraws). Each row belongs to
// one thread and sees the triangles in order, so every thread count gives the same bytes.

// A texture-environment stage with its inputs resolved to slots of the per-pixel value array:
// 0..15 the registers PREV, REG0..2 (rgba), 16..19 the texel, 20..23 the stage's rasterised
// colour, 24..27 zeros, 28..31 the stage's konstant, 32 = 255, 33 = 128.
struct StageOp {
    u8 c[4][3];  // colour inputs a, b, c, d for red, green, blue
    u8 a[4];     // alpha inputs
    u8 ras;      // 0, 1: colour channel 0 or 1; 2: none
    bool sample;
    s8 sameTexel;  // >= 0: an earlier stage samples the same map at the same coordinates
    s32 konst[4];
    // The colour and alpha operations: subtract, bias, scale (shift left, or 1 for a halving),
    // and the clamp's range.
    bool csub, asub;
    s32 cbias, abias;
    int cshift, ashift;
    bool chalf, ahalf;
    s32 clo, chi, alo, ahi;
    // For the batched shading: the inputs a, b, c with register slots moved to their clamped copies
    // (slot + 34, made at the stage's start for the registers in clampRegs), the form of each mix
    // (CombineForm), whether the operation is the plain one (add, no bias, no halving, clamped to
    // 0..255), and whether the stage reads its konstant.
    u8 cin[3][3], ain[3];
    u16 clampRegs;
    u8 cform, aform;
    bool cplain, aplain, konstRead;
};
// The mix ((255 - c) a + c b) / 255 of a combine, by its inputs: c = 0 gives a, c = 255 gives b,
// a = b = 0 gives 0, a zero a or b drops its product (the division's rounding gives exactly these).
enum CombineForm : u8 { kFormZero, kFormA, kFormB, kFormMulB, kFormMulA, kFormLerp, kForms };

constexpr int kShadeLanes = 8;  // fragments shaded together (ShadeFragments)

// A stage of the batched shading on 16-bit lanes: each value of the stage is two vectors of 16
// halves, red and green of 8 fragments, then blue and alpha. The values a stage reads: 0..3 the
// registers (PREV, REG0..2), 4 the texel, 5 the colour channel, 6 zero, 7 the konstant, 8 one,
// 9 one half. Input k (a, b, c, d) takes its colour from value qc[k] (its alpha on the three
// colour channels when ca[k]) and its alpha from value qa[k]; a, b, c from a register are clamped
// to 0..255 (clamp[k]). The operations' constants are per half: colour, then colour and alpha.
struct PackedStage {
    alignas(32) s16 konst[2][16];
    alignas(32) s16 sign[2][16];
    alignas(32) s16 bias[2][16];
    alignas(32) s16 mul[2][16];  // 1 << shift (1 when halving)
    alignas(32) s16 lo[2][16];
    alignas(32) s16 hi[2][16];
    alignas(32) s16 halve[2][16];  // all ones where the operation halves
    u8 qc[4], qa[4];
    bool ca[4], clamp[3];
    bool anyHalve;
    u8 cout, aout;
    bool plain;  // both operations add, with no bias, at scale 1
};
// A map's level as the batched sampling reads it, found when the state is snapshotted: kind 1,
// nearest with both axes wrapped on lanes, from level 0; kind 2, bilinear from the bordered level 0
// (Texture::bordered); kind 0, neither (the general lane sampling).
struct LaneSampler {
    const u32* texels = nullptr;
    size_t size = 0;  // texels at texels
    f32 fw = 0, fh = 0;  // width and height as floats
    s32 w = 0, mw = 0, mh = 0, stride = 0;  // width, width - 1, height - 1, row stride of texels
    u8 kind = 0;
    bool clampS = false, clampT = false, intensity = false;
};
// A stage of the modulate chain on halves (red, green | blue, alpha): the product's inputs are
// B = (X & xMask) | xOne and C = (T & tMask) | tOne (a value, or 255 in its place: v x 255 / 255 is
// v exactly), the result min(B C / 255 x mul, 255).
struct ChainStage {
    alignas(32) s16 xMask[2][16];
    alignas(32) s16 xOne[2][16];
    alignas(32) s16 tMask[2][16];
    alignas(32) s16 tOne[2][16];
    alignas(32) s16 mul[2][16];
    bool xRas;  // X is the stage's colour channel (else PREV)
};
struct RasterState {
    u32 pixelFmt;
    u32 scissor[4];
    bool zEnable, zUpdate, zBeforeTex, earlyZ;
    u32 zFunc;
    bool colorUpdate, alphaUpdate;
    bool alphaPass[256];  // the alpha compare of each alpha value
    bool dstAlphaEnable;
    u8 dstAlpha;
    u32 blendMode, blendSrc, blendDst, logicOp;
    // shading
    int passChan;  // >= 0: the start-up stage alone passes colour channel 0 or 1
    bool rasUsed[2];  // the colour channels some stage reads
    u32 numTevStages;
    TevStage tev[16];
    StageOp ops[16];
    s16 tevRegs[4][4];
    // The registers and each stage's konstant repeated on every lane of the batched shading.
    alignas(32) s32 regLanes[16][kShadeLanes];
    alignas(32) s32 konstLanes[16][4][kShadeLanes];
    // The register slots (bit i: slot i of PREV, REG0..2) the batched shading starts from: those a
    // stage reads, and PREV's colour, which is the result.
    u32 regSlotsRead;
    TexMap maps[GX_MAX_TEXMAP];
    u32 fogType;
    f32 fogStart, fogEnd;
    GXColor fogColor;
    bool fogRangeAdj;
    u16 fogCenter;
    GXFogAdjTable fogTable;
    bool footprint;
    // The varyings the shading reads (colours of the channels used, coordinates sampled, eye depth
    // for fog): the rasteriser interpolates only these.
    u8 usedVar[kVaryings];
    int numUsedVar;
    // The batched shading on 16-bit lanes: the registers' start values, each stage's plan.
    alignas(32) s16 regQuads[4][2][16];
    PackedStage packed[16];
    // What the batched sampling of each map reads, found once per snapshot (LaneSampler).
    LaneSampler samplers[GX_MAX_TEXMAP];
    // The modulate chain on 16-bit lanes (ChainStage), when every stage is one: each stage's colour and
    // alpha are each X x T / 255, X or T (X: the stage's colour channel, or PREV after the first
    // stage; T: its texel), added, unbiased, scaled by 1, 2 or 4, clamped, into PREV.
    bool chain;
    ChainStage chainStages[4];
};
// The state the current primitive draws with (snapshotted on first use after NewPrimitive).
u32 CurrentRasterState();
const RasterState& RasterStateAt(u32 index);
void MakeRasterState(RasterState& r);
// A new primitive starts: the maps it samples are decoded and the next triangle takes a new snapshot.
void NewPrimitive();
// Draws every queued triangle.
void FlushDraws();
// Runs job(thread, threads) on every drawing thread and waits for all.
void RunOnThreads(void (*job)(int thread, int threads, void* user), void* user);

// Number of leading varyings the rasteriser interpolates, and the fragment colour from them
// (texture environment and fog).
int ActiveVaryings();
// deriv: for texture coordinates 0 and 1, d(s, t)/dx then d(s, t)/dy (normalised coordinates), given
// when a sampled map has mip levels (NeedsFootprint), else null.
void ShadeFragment(const RasterState& r, const f32* var, u32 x, u8 out[4], const f32* deriv);
void ShadeFragment(const f32* var, u32 x, u8 out[4]);  // with the current state
// Lanes of the batched shading: one fragment a lane (passed by pointer between files).
typedef s32 ShadeLanes __attribute__((vector_size(4 * kShadeLanes)));
typedef f32 ShadeLanesF __attribute__((vector_size(4 * kShadeLanes)));
// Up to kShadeLanes fragments shaded at once by the same state: the same bytes as ShadeFragment
// for each of them (the texture environment runs on all lanes together). Without the footprint.
struct FragmentBatch {
    int count;
    u32 x[kShadeLanes];
    // Varying i of lane l: var[i][l]. Lanes past count keep earlier fragments' values: they are
    // shaded with the others and their results ignored.
    ShadeLanesF var[kVaryings];
    u8 out[kShadeLanes][4];
};
void ShadeFragments(const RasterState& r, FragmentBatch& batch);
// SampleTexture at the coordinates (s[l], t[l]) of every lane (lanes from n on are ignored by the
// caller): the channels red, green, blue, alpha of each lane.
void SampleTextures(const TexMap& map, int n, const ShadeLanesF* s, const ShadeLanesF* t, ShadeLanes* out);
// The fast paths (batched shading, ...) on or off; off, every pixel goes through the general
// per-pixel path. Tests compare both.
bool FastPaths();
// Whether triangles are filled and the display copied (GXHostSetRaster).
bool RasterOn();
bool NeedsFootprint();
// Vertex stage: colour channels (lighting) and texture-coordinate generation into the varyings.
void LightVertex(const f32 eyePos[3], const f32 eyeNrm[3], const f32 vtxClr[2][4], f32* var);
void GenTexCoords(const f32 pos[3], const f32 nrm[3], const f32 tex[2][2], f32* var);
// The decoded texels of a texture object (cached until the textures are invalidated).
std::shared_ptr<const Texture> DecodeTexture(const GXTexObj& obj);
void InvalidateTextureCache();
// Drops the decoded textures whose image or palette memory overlaps [start, start + bytes) and
// marks the loaded maps decoded from it stale.
void InvalidateTextureRange(const void* start, u32 bytes);
// Drops every decoded map: the memory behind a loaded map is read again only when a draw samples it
// (a map whose memory was freed meanwhile is never read).
void InvalidateLoadedMaps();
// Before a primitive: decodes the stale maps the texture stages sample.
void RefreshSampledMaps();
// Builds what the batched sampling of a loaded map reads (its bordered level 0), before drawing.
void PrepareSampling(const TexMap& map);
// Samples a loaded map at normalised coordinates: 0xRRGGBBAA.
u32 SampleTexture(const TexMap& map, f32 s, f32 t);
// The same with the texel footprint: d(s, t)/dx and d(s, t)/dy, for maps with mip levels.
u32 SampleTextureLod(const TexMap& map, f32 s, f32 t, const f32* deriv);
void ClearRect(u32 left, u32 top, u32 width, u32 height);
}  // namespace gx
