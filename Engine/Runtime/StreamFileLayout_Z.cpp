// The packed-file reader's parsing of untrusted bytes: the header's layout after its version text,
// and the walk over one chunk's resource headers. Both take plain memory, so that the reader and
// the fuzz target run the same code.
#include <cstdio>

#include "Engine/Core/ReadCursor_Z.h"
#include "Engine/Runtime/StreamFile_Z.h"
#include "Engine/Core/Globals_Z.h"
#include "Platform/OS/OS.h"

// Checks a packed file's chunk table before any chunk is read, then turns a chunk's bytes into
// objects. ParseHeader fills the reader's layout through ReadLayout; once a chunk's read is done,
// BuildChunk passes its bytes to BuildResources, whose list feeds the end-of-load passes.
const char* StreamFile_Z::ReadLayout(const u8* header, u64 fileSize, Layout_Z& layout) {
    // Stays 0 until every check has passed, so a refused header offers no chunks.
    layout.NbChunks = 0;
    ReadCursor_Z c(header + 0x100, BIGFILE_HEADER_SIZE - 0x100);
    layout.Flags = c.ReadU32();
    const u32 nbChunks = c.ReadU32();
    layout.BufferSize[0] = c.ReadU32();
    layout.BufferSize[1] = c.ReadU32();
    if (nbChunks == 0) return nullptr;
    if (nbChunks > static_cast<u32>(BIGFILE_MAX_CHUNKS)) return "bad header: more than 73 chunks";
    const bool shared = (layout.Flags & BIGFILE_FLAG_SHARED_BUFFERS) != 0;
    // Starts at 1 for the header's own sector: chunks of 4096 and 2048 bytes make 1 + 2 + 1 = 4,
    // so a file of 8191 bytes, 3 whole sectors, is refused.
    u64 sectors = 1;
    // Reads are whole sectors: a partial last sector cannot be read.
    const u64 fileSectors = fileSize / BIGFILE_HEADER_SIZE;
    for (u32 i = 0; i < nbChunks; ++i) {
        ReadCursor_Z r(header + 0x120 + 24 * i, 24);
        Chunk_Z& chunk = layout.Chunks[i];
        chunk.NbRsc = r.ReadU32();
        chunk.Size = r.ReadU32();
        r.Skip(4);
        chunk.Offset = r.ReadU32();
        if (chunk.Size == 0 || chunk.Size % BIGFILE_HEADER_SIZE)
            return "bad header: a chunk size is not a whole number of sectors";
        if (shared) {
            // Even chunks use buffer 0 and odd ones buffer 1, as in PrepareChunk; the 64-bit sum
            // below keeps a huge Offset from wrapping past the test.
            const u32 bufferSize = layout.BufferSize[i & 1];
            if (bufferSize == 0 || static_cast<u64>(chunk.Offset) + chunk.Size > bufferSize)
                return "bad header: a chunk does not fit its buffer";
        }
        sectors += chunk.Size / BIGFILE_HEADER_SIZE;
    }
    if (sectors > fileSectors) return "bad header: chunks beyond the end of the file";
    layout.NbChunks = static_cast<s32>(nbChunks);
    return nullptr;
}

void StreamFile_Z::BuildResources(const u8* chunk, u32 size, u32 nbRsc, const char* fileName, s32 index,
                                  BigFileRsc_Z& rsc, ObjectList_Z& built) {
    u64 offset = 0;
    for (u32 i = 0; i < nbRsc; ++i) {
        // Also keeps size - offset below from going under zero. Resources built before a bad
        // header stay in the list.
        if (offset + BIGFILE_RSC_HEADER > size) {
            OSReport("BigFile %s: chunk %d: resource %u header beyond the chunk\n", fileName, index, i);
            return;
        }
        u64 total = 0;
        if (ClassManager_Z::CheckResourceRecord(chunk + offset, size - offset, total) != ClassManager_Z::RscRecord_Z::Ok) {
            OSReport("BigFile %s: chunk %d: resource %u sizes beyond the chunk\n", fileName, index, i);
            return;
        }
        rsc.Header = chunk + offset;
        rsc.Room = static_cast<u32>(size - offset);
        rsc.SkipData = false;
        if (gGlobals.ClassMgr && gGlobals.ClassMgr->LoadResource(rsc)) built.Add(rsc.Object);
        // Advances even when LoadResource gives false, so one refused resource does not stop the
        // rest.
        offset += total;
    }
}
