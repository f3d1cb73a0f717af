// The ".VAI" header reader and the dialogue entry check.
#include "Engine/Wii/GCSndStreamFile_Z.h"

#include "Engine/Core/ReadCursor_Z.h"

// Decodes a streamed music file's header and checks dialogue entries against their file's size.
// ReadVaiHeader stores a pointer into the caller's bytes, so they must outlive the later GetMarker
// calls, which decode records on demand and give a zeroed one for a bad index.
VaiMarkerEntry_Z VaiHeader_Z::GetMarker(u32 i) const {
    VaiMarkerEntry_Z m;
    if (!Markers || i >= MarkerCount) return m;
    ReadCursor_Z c(Markers + 8 * i, 8);
    m.NameId = c.ReadU32();
    m.Offset = c.ReadU32();
    return m;
}

namespace {
void ReadChannel(ReadCursor_Z& c, VaiChannel_Z& ch) {
    for (s16& k : ch.Coefficients) k = c.ReadS16();
}
}  // namespace

bool ReadVaiHeader(const u8* header, u32 size, u32 fileSize, VaiHeader_Z& out) {
    out = VaiHeader_Z();
    if (!header || size < VAI_HEADER_SIZE || fileSize < VAI_HEADER_SIZE) return false;
    ReadCursor_Z c(header, VAI_HEADER_SIZE);
    out.SampleRate = c.ReadU32();
    out.DataSize = c.ReadU32();
    out.MarkerCount = c.ReadU32();
    if (out.MarkerCount > VAI_MAX_MARKERS) return false;
    ReadChannel(c, out.Left);
    ReadChannel(c, out.Right);
    // 12 bytes of counts and two 32-byte coefficient sets come first (12 + 64 = 76); 2,048 records
    // of 8 bytes then end at 16,460.
    out.Markers = header + 76;
    c.Seek(16460);
    out.Left.PredScale = c.ReadU16();
    out.Right.PredScale = c.ReadU16();
    if (c.Failed()) return false;
    const u32 available = fileSize - VAI_HEADER_SIZE;
    if (out.DataSize > available) out.DataSize = available;
    return true;
}

bool SBFEntryFits(const SBFEntry& entry, u32 fileSize) {
    if (entry.LipSyncSize > entry.Size) return false;
    if (entry.Offset > fileSize) return false;
    // Subtracting after the offset check avoids a 32-bit sum that could wrap.
    return entry.Size <= fileSize - entry.Offset;
}
