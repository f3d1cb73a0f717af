// Transform state: projection, viewport, scissor, matrix memory, depth scale and offset.
#include <cmath>

#include "Platform/GX/GXState.h"

using namespace gx;

// Keeps the transform settings in the shared State and builds or combines matrices for callers.
// Projection, viewport, scissor and depth settings are stored at once, while matrix loads and the
// current matrix choice are first offered to the display list being recorded and change State only
// if there is none. Position and texture matrices share one row-addressed memory, and normal
// matrices have their own. The helpers at the end work only on the caller's arrays.
void GXSetProjection(const Mtx44 m, GXProjectionType type) {
    GX_RECORD("GXSetProjection(%u, %g, %g, %g, %g, %g, %g)", type, m[0][0], m[0][2], m[1][1], m[1][2],
              m[2][2], m[2][3]);
    State& s = S();
    s.projType = type;
    // The centre offset sits in the column multiplied by z for a perspective matrix, and in the
    // translation column for an orthographic one. Only six numbers are kept, so projType is needed
    // to read them back.
    const int col = type == GX_PERSPECTIVE ? 2 : 3;
    s.proj[0] = m[0][0];
    s.proj[1] = m[0][col];
    s.proj[2] = m[1][1];
    s.proj[3] = m[1][col];
    s.proj[4] = m[2][2];
    s.proj[5] = m[2][3];
}

void GXSetViewport(f32 left, f32 top, f32 wd, f32 ht, f32 nearz, f32 farz) {
    GX_RECORD("GXSetViewport(%g, %g, %g, %g, %g, %g)", left, top, wd, ht, nearz, farz);
    State& s = S();
    s.vp[0] = left, s.vp[1] = top, s.vp[2] = wd, s.vp[3] = ht, s.vp[4] = nearz, s.vp[5] = farz;
}

void GXSetViewportJitter(f32 left, f32 top, f32 wd, f32 ht, f32 nearz, f32 farz, u32 field) {
    GX_RECORD("GXSetViewportJitter(%g, %g, %g, %g, %g, %g, %u)", left, top, wd, ht, nearz, farz, field);
    State& s = S();
    // Field 0 moves the viewport up half a line: a top of 0 becomes -0.5. Other fields leave it
    // alone.
    s.vp[0] = left, s.vp[1] = field == 0 ? top - 0.5f : top, s.vp[2] = wd, s.vp[3] = ht;
    s.vp[4] = nearz, s.vp[5] = farz;
}

void GXSetScissor(u32 left, u32 top, u32 wd, u32 ht) {
    GX_RECORD("GXSetScissor(%u, %u, %u, %u)", left, top, wd, ht);
    State& s = S();
    s.scissor[0] = left, s.scissor[1] = top, s.scissor[2] = wd, s.scissor[3] = ht;
}

// A matrix load made while a list is recorded goes into the list: its slot, (type,) then 12 words.
static bool MtxInList(u8 call, const Mtx m, u32 id, s32 type = -1) {
    // False tells the caller to load the matrix now; true means the list has taken it and State
    // must stay as it is.
    if (!S().recordingList) return false;
    // Room for the largest call: slot, type and 12 matrix words. Without a type 13 are used.
    u32 w[14];
    u32 n = 0;
    w[n++] = id;
    if (type >= 0) w[n++] = u32(type);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) w[n++] = Word(m[r][c]);
    PutListCall(call, w, n);
    return true;
}

static void LoadRows(const Mtx m, u32 id, int rows) {
    // A load that would pass the last of the 64 rows is dropped whole: 3 rows fit at 61 but not at
    // 62.
    if (id + rows > 64) return;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < 4; ++c) S().mtxMem[id + r][c] = m[r][c];
}

void GXLoadPosMtxImm(const Mtx m, u32 id) {
    GX_RECORD("GXLoadPosMtxImm(%u)", id);
    // The list is asked before the id is checked, so a recorded load keeps its id as given.
    if (MtxInList(kLcPosMtx, m, id)) return;
    if (id <= GX_PNMTX9) LoadRows(m, id, 3);
}

void GXLoadNrmMtxImm(const Mtx m, u32 id) {
    GX_RECORD("GXLoadNrmMtxImm(%u)", id);
    if (MtxInList(kLcNrmMtx, m, id)) return;
    if (id > GX_PNMTX9) return;
    // The translation column is left out, as normals are directions.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) S().nrmMem[id + r][c] = m[r][c];
}

void GXSetCurrentMtx(u32 id) {
    GX_RECORD("GXSetCurrentMtx(%u)", id);
    if (InList(kLcCurrentMtx, id)) return;
    if (id <= GX_PNMTX9 || id == GX_IDENTITY) S().curPosMtx = id;
}

void GXLoadTexMtxImm(const Mtx m, u32 id, GXTexMtxType type) {
    GX_RECORD("GXLoadTexMtxImm(%u, %u)", id, type);
    if (MtxInList(kLcTexMtx, m, id, s32(type))) return;
    // Keeps texture loads off the position matrices in the same memory.
    if (id < GX_TEXMTX0 || id > GX_TEXMTX9) return;
    LoadRows(m, id, type == GX_MTX2x4 ? 2 : 3);
    // A two-row load also sets the third row to 0, 0, 0, 1, replacing whatever an earlier
    // three-row matrix left there.
    if (type == GX_MTX2x4)
        for (int c = 0; c < 4; ++c) S().mtxMem[id + 2][c] = c == 3 ? 1.0f : 0.0f;
}

void GXSetZScaleOffset(f32 scale, f32 offset) {
    GX_RECORD("GXSetZScaleOffset(%g, %g)", scale, offset);
    S().zScale = scale;
    S().zOffset = offset;
}

// ---- matrix helpers -----------------------------------------------------------------------------
void C_MTXOrtho(Mtx44 m, f32 t, f32 b, f32 l, f32 r, f32 n, f32 f) {
    const f32 rl = 1.0f / (r - l), tb = 1.0f / (t - b), fn = 1.0f / (f - n);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) m[i][j] = 0;
    m[0][0] = 2.0f * rl;
    m[0][3] = -(r + l) * rl;
    m[1][1] = 2.0f * tb;
    m[1][3] = -(t + b) * tb;
    // Depth runs from -1 at the near plane to 0 at the far one. With n = 1 and f = 11, z = -1
    // gives 0.1 - 1.1 = -1 and z = -11 gives 1.1 - 1.1 = 0.
    m[2][2] = -fn;
    m[2][3] = -f * fn;
    m[3][3] = 1.0f;
}

void C_MTXPerspective(Mtx44 m, f32 fovY, f32 aspect, f32 n, f32 f) {
    // fovY is the full vertical angle in degrees; 90 gives a cotangent of 1.
    const f32 cot = 1.0f / std::tan(fovY * 0.5f * 3.14159265358979f / 180.0f);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) m[i][j] = 0;
    m[0][0] = cot / aspect;
    m[1][1] = cot;
    m[2][2] = -n / (f - n);
    m[2][3] = -(f * n) / (f - n);
    // Makes w equal to -z, so after the division depth again spans -1 at the near plane to 0 at
    // the far one.
    m[3][2] = -1.0f;
}

void PSMTXIdentity(Mtx m) {
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) m[r][c] = r == c ? 1.0f : 0.0f;
}

void PSMTXCopy(const Mtx src, Mtx dst) {
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) dst[r][c] = src[r][c];
}

void PSMTXConcat(const Mtx a, const Mtx b, Mtx ab) {
    // The product is built aside so that ab may be the same array as a or b.
    Mtx t;
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 4; ++c) {
            f32 v = a[r][0] * b[0][c] + a[r][1] * b[1][c] + a[r][2] * b[2][c];
            // The missing fourth row counts as 0, 0, 0, 1, so only the last column gains a's
            // translation.
            if (c == 3) v += a[r][3];
            t[r][c] = v;
        }
    }
    PSMTXCopy(t, ab);
}

void PSMTXScale(Mtx m, f32 xS, f32 yS, f32 zS) {
    PSMTXIdentity(m);
    m[0][0] = xS, m[1][1] = yS, m[2][2] = zS;
}

u32 PSMTXInvXpose(const Mtx src, Mtx invX) {
    const f32 a = src[0][0], b = src[0][1], c = src[0][2];
    const f32 d = src[1][0], e = src[1][1], f = src[1][2];
    const f32 g = src[2][0], h = src[2][1], i = src[2][2];
    const f32 det = a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
    // A singular matrix returns 0 and leaves invX untouched, so callers must check the result
    // before using it.
    if (det == 0.0f) return 0;
    // For a scale of 2, 1, 1 the determinant is 2, k is 0.5 and the first entry becomes 0.5. The
    // translation column of the result is zero.
    const f32 k = 1.0f / det;
    // The inverse's transpose is the cofactor matrix over the determinant.
    Mtx t = {
        {(e * i - f * h) * k, -(d * i - f * g) * k, (d * h - e * g) * k, 0},
        {-(b * i - c * h) * k, (a * i - c * g) * k, -(a * h - b * g) * k, 0},
        {(b * f - c * e) * k, -(a * f - c * d) * k, (a * e - b * d) * k, 0},
    };
    PSMTXCopy(t, invX);
    return 1;
}
