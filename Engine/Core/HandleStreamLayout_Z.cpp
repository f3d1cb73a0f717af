// HandleStream_Z: the parsing of untrusted bytes (the header's layout after its version text, the
// table of contents with its dependency lists, an entry's record). All take plain memory, so that
// the reader and the fuzz target run the same code.
#include "Engine/Core/HandleStream_Z.h"
#include "Engine/Core/ReadCursor_Z.h"

namespace {

// One sector is 2,048 bytes, the size of the header, so the table starts at sector 1 of the file.
constexpr u32 kSector = static_cast<u32>(STRFILE_HEADER_SIZE);
// The largest count a growable array holds.
constexpr u32 kMaxCount = 0x3FFFF;

// Reads are whole sectors: a partial last sector cannot be read.
u64 WholeSectors(u64 fileSize) { return fileSize / kSector; }

}  // namespace

// The layout is filled before any test, so after a refusal it still holds the refused values.
// AreaStart is not tested here: ReadTable tests it together with each entry's end.
const char* HandleStream_Z::ReadLayout(const u8* header, u64 fileSize, StrFileLayout_Z& layout) {
    ReadCursor_Z c(header + 0x100, STRFILE_HEADER_SIZE - 0x100);
    layout.NbEntries = c.ReadU32();
    layout.NbWords = c.ReadU32();
    layout.TocSectors = c.ReadU32();
    layout.AreaStart = c.ReadU32();
    c.Skip(16);
    layout.BufferSize[0] = c.ReadU32();
    layout.BufferSize[1] = c.ReadU32();
    // Widened to 64 bits first: from 0x200000 sectors on, a 32-bit product would wrap and pass as
    // a small area.
    const u64 area = static_cast<u64>(layout.TocSectors) * kSector;
    if (area > layout.BufferSize[0]) return "bad table of contents: larger than buffer 0";
    if (layout.BufferSize[0] < kSector || layout.BufferSize[1] < kSector) return "bad header: a buffer smaller than a sector";
    // The 1 counts the header's sector. A file of 10,000 bytes has 4 whole sectors, so its table
    // may take 3 at most.
    if (1 + static_cast<u64>(layout.TocSectors) > WholeSectors(fileSize))
        return "bad table of contents: beyond the end of the file";
    // Entries and words share the area. One table sector holds 100 entries (2,000 bytes) and 12
    // words in the 48 bytes left.
    if (layout.NbEntries > kMaxCount || layout.NbWords > kMaxCount ||
        static_cast<u64>(layout.NbEntries) * STRFILE_TOC_ENTRY + static_cast<u64>(layout.NbWords) * 4 > area)
        return "bad table of contents: entries or dependency words beyond its area";
    return nullptr;
}

const char* HandleStream_Z::ReadTable(const u8* table, u64 size, const StrFileLayout_Z& layout, u64 fileSize,
                                      TocArray_Z& toc, DepArray_Z& deps) {
    const u32 nbEntries = layout.NbEntries, nbWords = layout.NbWords;
    // The counts are tested again before they are cast to int and used as array sizes.
    if (nbEntries > kMaxCount || nbWords > kMaxCount) return "bad table of contents: entries or dependency words beyond its area";
    if (!toc.SetSize(static_cast<int>(nbEntries), false) || !deps.SetSize(static_cast<int>(nbWords), false))
        return "Not enough mem";
    ReadCursor_Z c(table, static_cast<size_t>(size));
    for (u32 i = 0; i < nbEntries; ++i) {
        StrFileToc_Z& e = toc[static_cast<int>(i)];
        e.Unused = c.ReadU32();
        e.RscId = c.ReadU32();
        e.DepIndex = static_cast<s32>(c.ReadU32());
        e.FirstSector = static_cast<s32>(c.ReadU32());
        e.EndSector = static_cast<s32>(c.ReadU32());
    }
    for (u32 i = 0; i < nbWords; ++i) deps[static_cast<int>(i)] = static_cast<s32>(c.ReadU32());
    if (c.Failed()) return "bad table of contents: entries or dependency words beyond its area";
    const u64 fileSectors = WholeSectors(fileSize);
    for (u32 i = 0; i < nbEntries; ++i) {
        const StrFileToc_Z& e = toc[static_cast<int>(i)];
        // Read as unsigned, a negative sector becomes 0x80000000 or more, so the comparisons below
        // need no separate sign test.
        const u32 first = static_cast<u32>(e.FirstSector), end = static_cast<u32>(e.EndSector);
        if (first >= end || static_cast<u64>(layout.AreaStart) + end > fileSectors)
            return "bad table of contents: an entry's sectors lie outside the file";
        // Other negative indices are not skipped: as unsigned they exceed nbWords and are refused.
        if (e.DepIndex == -1) continue;
        const u32 d = static_cast<u32>(e.DepIndex);
        // Word d holds a count n, followed by n entry indices. With 10 words and d = 6, n may be 3
        // at most (words 7 to 9). The test of d comes first, so the count is read only from inside
        // the array.
        if (d >= nbWords || 1 + static_cast<u64>(d) + static_cast<u32>(deps[static_cast<int>(d)]) > nbWords)
            return "bad dependency list: beyond the dependency words";
        const u32 n = static_cast<u32>(deps[static_cast<int>(d)]);
        for (u32 k = 1; k <= n; ++k)
            if (static_cast<u32>(deps[static_cast<int>(d + k)]) >= nbEntries)
                return "bad dependency list: an index outside the table of contents";
    }
    return nullptr;
}

const char* HandleStream_Z::CheckRecord(const u8* record, u64 room, u32 rscId) {
    u64 total = 0;
    if (ClassManager_Z::CheckResourceRecord(record, room, total) != ClassManager_Z::RscRecord_Z::Ok)
        return "resource sizes beyond its sectors";
    // Bytes 20 to 23 hold the resource id. A well-formed record of another resource is refused
    // here.
    if (ReadCursor_Z(record + 20, 4).ReadU32() != rscId) return "the resource record is not the entry's";
    return nullptr;
}
