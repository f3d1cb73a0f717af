// Start-up, sync calls, the recorder and the host's read-back of the embedded frame buffer.
#include <cstdarg>

#include "Platform/GX/GXState.h"

namespace gx {

// Brings the graphics state to its start-up values and serves the calls that work on that state as
// a whole: finishing queued draws, the recorder, and the host's access to pixels and counters.
// Everything goes through the one State that S() returns, and GXInit runs ResetState before it
// records its own call. Code that reads results or replaces what queued draws use calls FlushDraws
// first. The recorder's switch and its lines outlive a reset, while the counters start again with
// the new State.
void ResetState() {
    // Queued draws finish against the old state and buffers, before the assignment below discards
    // them.
    FlushDraws();
    State& s = S();
    InvalidateTextureCache();
    const bool record = s.record;
    std::vector<std::string> recorded = std::move(s.recorded);
    s = State();
    s.record = record;
    s.recorded = std::move(recorded);
    s.efbColor.assign(size_t(EfbWidth()) * EfbHeight(), 0);
    s.efbZ.assign(size_t(EfbWidth()) * EfbHeight(), 0x00FFFFFF);
    // A matrix takes three rows of mtxMem from its slot number, so both loops over r fill slot,
    // slot + 1 and slot + 2.
    for (u32 slot : {u32(GX_PNMTX0), u32(GX_IDENTITY)}) {
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 4; ++c) s.mtxMem[slot + r][c] = r == c ? 1.0f : 0.0f;
    }
    for (u32 t = GX_TEXMTX0; t <= GX_TEXMTX9; t += 3)
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 4; ++c) s.mtxMem[t + r][c] = r == c ? 1.0f : 0.0f;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) s.nrmMem[r][c] = r == c ? 1.0f : 0.0f;
    // One stage passing colour channel 0; konstant alpha 1.
    s.tev[0].chan = GX_COLOR0A0;
    for (u32 t = 0; t < 8; ++t) s.texGens[t] = TexGen{GX_TG_MTX2x4, GX_TG_TEX0 + t, GX_IDENTITY};
}

void Record(const char* format, ...) {
    // Longer lines are cut to 255 characters and the terminator.
    char line[256];
    va_list args;
    va_start(args, format);
    vsnprintf(line, sizeof line, format, args);
    va_end(args);
    S().recorded.emplace_back(line);
}

}  // namespace gx

using namespace gx;

GXFifoObj* GXInit(void* base, u32 size) {
    // Every call returns this same object, so the pointer stays valid but a second call overwrites
    // base and size.
    static GXFifoObj fifo;
    fifo.base = base;
    fifo.size = size;
    ResetState();
    GX_RECORD("GXInit(%u)", size);
    return &fifo;
}

void GXSetPixelFmt(GXPixelFmt pixFmt, GXZFmt16 zFmt) {
    GX_RECORD("GXSetPixelFmt(%u, %u)", pixFmt, zFmt);
    // Primitives queued under the old format must be drawn before it changes.
    FlushDraws();
    S().pixelFmt = pixFmt;
}
void GXSetDither(GXBool dither) {
    GX_RECORD("GXSetDither(%u)", dither);
    S().dither = dither;
}
void GXSetClipMode(GXClipMode mode) {
    GX_RECORD("GXSetClipMode(%u)", mode);
    S().clipMode = mode;
}
// The pipeline runs synchronously: every call has finished its work when it returns.
void GXFlush() {
    GX_RECORD("GXFlush()");
    FlushDraws();
}
void GXDrawDone() {
    GX_RECORD("GXDrawDone()");
    FlushDraws();
}
void GXAbortFrame() {
    GX_RECORD("GXAbortFrame()");
    // Primitives already queued are still drawn, not dropped; only an open begin or list recording
    // is abandoned.
    FlushDraws();
    S().inBegin = false;
    S().recordingList = false;
}
void GXPixModeSync() { GX_RECORD("GXPixModeSync()"); }
void GXInvalidateVtxCache() { GX_RECORD("GXInvalidateVtxCache()"); }
void GXSetDrawSync(u16 token) {
    GX_RECORD("GXSetDrawSync(0x%X)", token);
    S().drawSyncToken = token;
}
u16 GXReadDrawSync() {
    // The token is stored as soon as it is set, so the draws are finished here before it is
    // reported.
    FlushDraws();
    return S().drawSyncToken;
}

// ---- host -------------------------------------------------------------------------------------
// Every read or write of the buffer from the host first draws what is queued.
static bool InEfb(u32 x, u32 y) {
    FlushDraws();
    // An empty buffer counts as outside, so peeks then give zero and pokes do nothing.
    return x < EfbWidth() && y < EfbHeight() && !S().efbColor.empty();
}

GXColor GXHostPeekColor(u32 x, u32 y) {
    if (!InEfb(x, y)) return GXColor{0, 0, 0, 0};
    const u32 c = S().efbColor[size_t(y) * EfbWidth() + x];
    return GXColor{u8(c >> 24), u8(c >> 16), u8(c >> 8), u8(c)};
}
u32 GXHostPeekZ(u32 x, u32 y) { return InEfb(x, y) ? S().efbZ[size_t(y) * EfbWidth() + x] : 0; }
void GXHostPokeColor(u32 x, u32 y, GXColor c) {
    if (InEfb(x, y)) S().efbColor[size_t(y) * EfbWidth() + x] = PackColor(c.r, c.g, c.b, c.a);
}
void GXHostPokeZ(u32 x, u32 y, u32 z) {
    // Depth keeps its low 24 bits: 0x01FFFFFF is stored as 0x00FFFFFF.
    if (InEfb(x, y)) S().efbZ[size_t(y) * EfbWidth() + x] = z & 0x00FFFFFF;
}

void GXHostRecord(bool on) { S().record = on; }
// This is the live list, not a copy: later recorded calls and GXHostClearRecord change what the
// caller sees.
const std::vector<std::string>& GXHostRecorded() { return S().recorded; }
void GXHostClearRecord() { S().recorded.clear(); }
const GXHostStats& GXHostGetStats() {
    FlushDraws();
    return S().stats;
}
