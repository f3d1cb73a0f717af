// Vertex input state, immediate primitives and display-list recording.
//
// Immediate primitives are written as the console's command bytes (draw command, big-endian vertex
// count, vertex data as the descriptor lays it out) and decoded by the display-list reader at
// GXEnd, so both paths draw through one decoder.
#include <cstring>

#include "Platform/GX/GXState.h"
#include "Platform/OS/OS.h"

using namespace gx;

void GXSetVtxAttrFmt(GXVtxFmt fmt, GXAttr attr, GXCompCnt cnt, GXCompType type, u8 frac) {
    GX_RECORD("GXSetVtxAttrFmt(%u, %u, %u, %u, %u)", fmt, attr, cnt, type, frac);
    if (fmt >= GX_MAX_VTXFMT || attr >= GX_VA_MAX_ATTR) return;
    AttrFmt& f = S().fmt[fmt][attr];
    f.cnt = cnt;
    f.type = type;
    f.frac = frac & 31;
}

void GXClearVtxDesc() {
    GX_RECORD("GXClearVtxDesc()");
    for (u32& d : S().desc) d = GX_NONE;
}

void GXSetVtxDesc(GXAttr attr, GXAttrType type) {
    GX_RECORD("GXSetVtxDesc(%u, %u)", attr, type);
    if (attr < GX_VA_MAX_ATTR) S().desc[attr] = type & 3;
}

void GXSetArray(GXAttr attr, const void* base, u8 stride) {
    GX_RECORD("GXSetArray(%u, %u)", attr, stride);
    if (attr >= GX_VA_MAX_ATTR) return;
    Array& a = S().arrays[attr];
    a.base = static_cast<const u8*>(base);
    a.stride = stride;
    a.count = 0;
}

void GXSetArrayCount(GXAttr attr, u32 count) {
    GX_RECORD("GXSetArrayCount(%u, %u)", attr, count);
    if (attr < GX_VA_MAX_ATTR) S().arrays[attr].count = count;
}

void GXSetLineWidth(u8 width, u32 texOffsets) {
    GX_RECORD("GXSetLineWidth(%u, %u)", width, texOffsets);
    S().lineWidth = width;
}

void GXSetPointSize(u8 size, u32 texOffsets) {
    GX_RECORD("GXSetPointSize(%u, %u)", size, texOffsets);
    S().pointSize = size;
}

// ---- the command-byte writer ------------------------------------------------------------------
static void Put(const void* bytes, u32 n) {
    State& s = S();
    if (s.recordingList) {
        if (s.listUsed + n > s.listSize) {
            s.listOverflow = true;
            return;
        }
        std::memcpy(s.listBase + s.listUsed, bytes, n);
        s.listUsed += n;
    } else {
        const u8* p = static_cast<const u8*>(bytes);
        s.immBytes.insert(s.immBytes.end(), p, p + n);
    }
}
static void Put8(u8 v) { Put(&v, 1); }
static void Put16(u16 v) {
    const u8 b[2] = {u8(v >> 8), u8(v)};
    Put(b, 2);
}
static void Put32(u32 v) {
    const u8 b[4] = {u8(v >> 24), u8(v >> 16), u8(v >> 8), u8(v)};
    Put(b, 4);
}
static void PutF(f32 f) {
    u32 bits;
    std::memcpy(&bits, &f, 4);
    Put32(bits);
}

void GXBegin(GXPrimitive type, GXVtxFmt fmt, u16 nverts) {
    State& s = S();
    if (!s.recordingList) s.immBytes.clear();
    s.inBegin = true;
    Put8(u8((type & 0xF8) | (fmt & 7)));
    Put16(nverts);
}

void GXEnd() {
    State& s = S();
    s.inBegin = false;
    if (s.recordingList) return;
    DecodeCommands(s.immBytes.data(), u32(s.immBytes.size()), false);
    s.immBytes.clear();
}

void GXPosition3f32(f32 x, f32 y, f32 z) { PutF(x), PutF(y), PutF(z); }
void GXPosition2f32(f32 x, f32 y) { PutF(x), PutF(y); }
void GXPosition3s16(s16 x, s16 y, s16 z) { Put16(u16(x)), Put16(u16(y)), Put16(u16(z)); }
void GXPosition2s16(s16 x, s16 y) { Put16(u16(x)), Put16(u16(y)); }
void GXPosition3s8(s8 x, s8 y, s8 z) { Put8(u8(x)), Put8(u8(y)), Put8(u8(z)); }
void GXPosition1x8(u8 index) { Put8(index); }
void GXPosition1x16(u16 index) { Put16(index); }
void GXNormal3f32(f32 x, f32 y, f32 z) { PutF(x), PutF(y), PutF(z); }
void GXNormal3s16(s16 x, s16 y, s16 z) { Put16(u16(x)), Put16(u16(y)), Put16(u16(z)); }
void GXNormal3s8(s8 x, s8 y, s8 z) { Put8(u8(x)), Put8(u8(y)), Put8(u8(z)); }
void GXNormal1x8(u8 index) { Put8(index); }
void GXNormal1x16(u16 index) { Put16(index); }
void GXColor4u8(u8 r, u8 g, u8 b, u8 a) { Put8(r), Put8(g), Put8(b), Put8(a); }
void GXColor3u8(u8 r, u8 g, u8 b) { Put8(r), Put8(g), Put8(b); }
void GXColor1u32(u32 rgba) { Put32(rgba); }
void GXColor1x8(u8 index) { Put8(index); }
void GXColor1x16(u16 index) { Put16(index); }
void GXTexCoord2f32(f32 s, f32 t) { PutF(s), PutF(t); }
void GXTexCoord2s16(s16 s, s16 t) { Put16(u16(s)), Put16(u16(t)); }
void GXTexCoord2s8(s8 s, s8 t) { Put8(u8(s)), Put8(u8(t)); }
void GXTexCoord1x8(u8 index) { Put8(index); }
void GXTexCoord1x16(u16 index) { Put16(index); }
void GXMatrixIndex1x8(u8 index) { Put8(index); }

// ---- display lists ------------------------------------------------------------------------------
void GXBeginDisplayList(void* list, u32 size) {
    GX_RECORD("GXBeginDisplayList(%u)", size);
    State& s = S();
    s.listBase = static_cast<u8*>(list);
    s.listSize = list ? size : 0;
    s.listUsed = 0;
    s.listOverflow = false;
    s.recordingList = true;
}

u32 GXEndDisplayList() {
    State& s = S();
    s.recordingList = false;
    while (!s.listOverflow && (s.listUsed & 31)) {
        if (s.listUsed >= s.listSize) {
            s.listOverflow = true;
            break;
        }
        s.listBase[s.listUsed++] = GX_NOP;
    }
    const u32 used = s.listOverflow ? 0 : s.listUsed;
    GX_RECORD("GXEndDisplayList() = %u", used);
    if (s.listOverflow) OSReport("GX: display list overflow (%u bytes given)\n", s.listSize);
    s.listBase = nullptr;
    s.listSize = s.listUsed = 0;
    return used;
}
