// Vertex input state, immediate primitives and display-list recording.
//
// Immediate primitives are written as the console's command bytes (draw command, big-endian vertex
// count, vertex data as the descriptor lays it out) and decoded by the display-list reader at
// GXEnd, so both paths draw through one decoder.
#include <algorithm>
#include <cstring>
#include <iterator>

#include "Platform/GX/GXState.h"
#include "Platform/OS/OS.h"

using namespace gx;

void GXSetVtxAttrFmt(GXVtxFmt fmt, GXAttr attr, GXCompCnt cnt, GXCompType type, u8 frac) {
    GX_RECORD("GXSetVtxAttrFmt(%u, %u, %u, %u, %u)", fmt, attr, cnt, type, frac);
    if (InList(kLcVtxAttrFmt, u32(fmt), u32(attr), u32(cnt), u32(type), u32(frac))) return;
    if (fmt >= GX_MAX_VTXFMT || attr >= GX_VA_MAX_ATTR) return;
    AttrFmt& f = S().fmt[fmt][attr];
    f.cnt = cnt;
    f.type = type;
    f.frac = frac & 31;
    f.set = true;
}

void GXClearVtxDesc() {
    GX_RECORD("GXClearVtxDesc()");
    if (InList(kLcClearVtxDesc)) return;
    for (u32& d : S().desc) d = GX_NONE;
}

void GXSetVtxDesc(GXAttr attr, GXAttrType type) {
    GX_RECORD("GXSetVtxDesc(%u, %u)", attr, type);
    if (InList(kLcVtxDesc, u32(attr), u32(type))) return;
    if (attr < GX_VA_MAX_ATTR) S().desc[attr] = type & 3;
}

void GXSetArray(GXAttr attr, const void* base, u8 stride) {
    GX_RECORD("GXSetArray(%u, %u)", attr, stride);
    if (attr > GX_LIGHT_ARRAY) return;
    Array& a = S().arrays[attr];
    a.base = static_cast<const u8*>(base);
    a.stride = stride;
    a.count = 0;
}

void GXSetArrayCount(GXAttr attr, u32 count) {
    GX_RECORD("GXSetArrayCount(%u, %u)", attr, count);
    if (attr <= GX_LIGHT_ARRAY) S().arrays[attr].count = count;
}

void GXSetLineWidth(u8 width, u32 texOffsets) {
    GX_RECORD("GXSetLineWidth(%u, %u)", width, texOffsets);
    if (InList(kLcLineWidth, u32(width), texOffsets)) return;
    S().lineWidth = width;
}

void GXSetPointSize(u8 size, u32 texOffsets) {
    GX_RECORD("GXSetPointSize(%u, %u)", size, texOffsets);
    if (InList(kLcPointSize, u32(size), texOffsets)) return;
    S().pointSize = size;
}

// ---- the command-byte writer ------------------------------------------------------------------
namespace gx {
void PutBytes(const void* bytes, u32 n) {
    State& s = S();
    if (s.recordingList) {
        // Past the buffer nothing is written, but the size the list needs is still counted.
        if (s.listUsed <= s.listSize && n <= s.listSize - s.listUsed) std::memcpy(s.listBase + s.listUsed, bytes, n);
        s.listUsed += n;
    } else {
        const u8* p = static_cast<const u8*>(bytes);
        s.immBytes.insert(s.immBytes.end(), p, p + n);
    }
}

bool FirstReport(u64 key) {
    std::vector<u64>& seen = S().reported;
    for (u64 k : seen)
        if (k == key) return false;
    seen.push_back(key);
    return true;
}

void PutListCall(u8 call, const u32* words, u32 count) {
    const u8 head[3] = {kCmdState, call, u8(count)};
    PutBytes(head, 3);
    for (u32 i = 0; i < count; ++i) {
        const u8 b[4] = {u8(words[i] >> 24), u8(words[i] >> 16), u8(words[i] >> 8), u8(words[i])};
        PutBytes(b, 4);
    }
    State& s = S();
    // The size check at GXEnd follows the list's own vertex descriptor and formats.
    if (call == kLcClearVtxDesc) {
        for (u32& d : s.listDesc) d = GX_NONE;
    } else if (call == kLcVtxDesc && count == 2 && words[0] < GX_VA_MAX_ATTR) {
        s.listDesc[words[0]] = words[1] & 3;
    } else if (call == kLcVtxAttrFmt && count == 5 && words[0] < GX_MAX_VTXFMT && words[1] < GX_VA_MAX_ATTR) {
        s.listFmt[words[0]][words[1]] = AttrFmt{words[2], words[3], u8(words[4] & 31), true};
    }
}
}  // namespace gx

static void Put(const void* bytes, u32 n) { PutBytes(bytes, n); }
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
    s.primStart = s.recordingList ? s.listUsed : 0;
    s.primCount = nverts;
    s.primFmt = fmt & 7;
    Put8(u8((type & 0xF8) | (fmt & 7)));
    Put16(nverts);
}

// The vertex data written since GXBegin must be exactly count x the format's vertex size; a
// primitive that is not is reported (once for each format, count and size) and dropped, so that
// its bytes are never read as commands.
static bool PrimitiveSizeMatches(u32 written) {
    State& s = S();
    const u32 vsize = s.recordingList ? VertexSize(s.listDesc, s.listFmt, s.primFmt)
                                      : VertexSize(s.desc, s.fmt, s.primFmt);
    const u64 want = u64(s.primCount) * vsize;
    if (written == want) return true;
    ++s.stats.droppedPrims;
    const u64 key = (u64(1) << 63) | (u64(s.primFmt) << 56) | (u64(s.primCount) << 32) | written;
    if (FirstReport(key))
        OSReport("GX: primitive of %u vertices in format %u wrote %u bytes, the format asks for %llu (%u a vertex); "
                 "dropped\n",
                 s.primCount, s.primFmt, written, (unsigned long long)want, vsize);
    return false;
}

void GXEnd() {
    State& s = S();
    if (!s.inBegin) return;
    s.inBegin = false;
    if (s.recordingList) {
        if (!PrimitiveSizeMatches(s.listUsed - s.primStart - 3)) s.listUsed = s.primStart;
        return;
    }
    if (PrimitiveSizeMatches(u32(s.immBytes.size()) - 3))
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
    s.recordingList = true;
    std::copy(std::begin(s.desc), std::end(s.desc), s.listDesc);
    for (u32 f = 0; f < GX_MAX_VTXFMT; ++f) std::copy(std::begin(s.fmt[f]), std::end(s.fmt[f]), s.listFmt[f]);
}

// Answers the size the list needed, padded to 32 bytes, as the console does: a size past the buffer
// given tells the caller that the list overflowed (nothing was written beyond the buffer).
u32 GXEndDisplayList() {
    State& s = S();
    static const u8 kPad[32] = {};
    if (s.listUsed & 31) PutBytes(kPad, 32 - (s.listUsed & 31));
    s.recordingList = false;
    s.inBegin = false;
    const u32 used = s.listUsed;
    GX_RECORD("GXEndDisplayList() = %u", used);
    s.listBase = nullptr;
    s.listSize = s.listUsed = 0;
    return used;
}
