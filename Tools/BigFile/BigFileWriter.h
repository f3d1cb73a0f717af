// BigFileWriter: writes packed resource files (".DRV"): the 2,048-byte header, then the chunks,
// each padded to whole sectors, each resource a 24-byte header, its link block and its data block
// (compressed with Pack_Z on request). BuildStreamed writes the same resources in the streamed
// layout (".DRV.STR"): the header, the table of contents with the dependency lists from sector 1,
// then every resource record on sectors of its own. Used by the packer (MakeBigFile) and by the
// tests, which also ask it for deliberately broken files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct BigFileResource {
    std::string ClassName;
    std::string Name;
    // The object's own name, the first word of its link block, when it is not its resource name
    // ("": the resource name). Game code finding a library node by name reads the node's own name.
    std::string OwnName;
    // Names of the linked resources: the link block is the resource layout (name, link count,
    // link identifiers) followed by ExtraLinks.
    std::vector<std::string> Links;
    std::vector<uint8_t> ExtraLinks;
    // When set, the link block is only the 4-byte name (an object class that is not a resource).
    bool NameOnly = false;
    std::vector<uint8_t> Data;
    bool Packed = false;
    // Streamed layout: the resources (by name, of this file) its dependency list names.
    std::vector<std::string> Depends;
};

class BigFileWriter {
public:
    // Broken variants for the reader's fault tests.
    enum class Fault {
        None,
        WrongVersion,        // the version text is not the registry's
        TooManyChunks,       // the chunk count says 74
        ResourceBeyondChunk, // the last resource's size runs past its chunk
        LinkAboveSize,       // a link size larger than the resource size
        OddChunkNoBuffer,    // shared buffers with a second buffer of size 0
        ChunkBeyondBuffer,   // shared buffers too small for the chunk offsets
        ChunkBeyondFile,     // the last chunk record claims more sectors than the file holds
        PackedSizeMismatch,  // a compressed block's data size differs from its expanded size
        // Streamed layout.
        TocBeyondBuffer,          // buffer 0 smaller than the table-of-contents area
        EntriesBeyondArea,        // the entry count runs past the table-of-contents area
        DependencyBeyondWords,    // the first dependency list's count runs past the words
        DependencyIndexOutside,   // the first dependency list names an entry past the table
        EntryBeyondFile,          // the last entry ends past the end of the file
        ResourceLargerThanBuffer, // the buffers are one sector smaller than the largest resource
        BufferZero,               // buffer 1 of size 0
    };

    static constexpr uint32_t kSector = 2048;
    // The registry's full version text of format 6.
    static std::string Version();

    // Starts a new chunk; resources go to the last one (a first chunk is made on demand).
    void NewChunk() { m_Chunks.emplace_back(); }
    void Add(const BigFileResource& rsc);
    // Header flag bit 0: every chunk is read into one of two shared buffers.
    bool SharedBuffers = false;
    std::string VersionText = Version();

    std::vector<uint8_t> Build(Fault fault = Fault::None) const;
    // The streamed layout of every resource added, chunks ignored, in the order added.
    std::vector<uint8_t> BuildStreamed(Fault fault = Fault::None) const;
    // Streamed layout: the records stored in the reverse order of the table.
    bool ReverseSectors = false;
    size_t GetNbChunks() const { return m_Chunks.size(); }
    // The resources added, by chunk (a writer that passes on another's records, less some).
    const std::vector<std::vector<BigFileResource>>& GetChunks() const { return m_Chunks; }
    // The engine knows a resource by its name's identifier alone: a second resource of the same
    // identifier is taken for the first and never built. Finds the first such pair (the earlier one
    // in first, the later in second); false when every identifier is unique.
    bool FindRepeatedName(const BigFileResource*& first, const BigFileResource*& second) const;

private:
    // One resource record: header, link block, stored data block.
    static std::vector<uint8_t> Record(const BigFileResource& rsc, bool linkFault, bool packFault);
    std::vector<std::vector<BigFileResource>> m_Chunks;
};

// The name identifier the engine gives a text.
uint32_t BigFileNameId(const std::string& text);

// The 24-byte header of a resource record, appended to out (big-endian): size (link block + stored
// data block), link size, data size (expanded), packed flag, class id, resource id.
struct ResourceRecordHeader {
    uint32_t Size = 0;
    uint32_t LinkSize = 0;
    uint32_t DataSize = 0;
    uint32_t Packed = 0;
    uint32_t ClassId = 0;
    uint32_t RscId = 0;
    static constexpr size_t Bytes = 24;
    void Write(std::vector<uint8_t>& out) const;
};
