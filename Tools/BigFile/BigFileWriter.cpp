/*
 * Turns the resources gathered in chunks into one of two big-endian file images, held in memory.
 * Resources arrive through Add, which fills the last chunk, and Build or BuildStreamed then lays
 * them out without changing the writer. Both get each resource's bytes from Record, so the two
 * layouts differ only in how records are grouped, padded and indexed. Sizes and offsets are worked
 * out from the finished records, which is why the header and tables are filled in after them. A
 * requested fault alters chosen fields along the way and leaves the rest of the image well formed.
 */
#include "Tools/BigFile/BigFileWriter.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <unordered_map>

#include "Engine/Core/Name_Z.h"
#include "Engine/Core/Pack_Z.h"

namespace {

// Appends the most significant byte first: 0x01020304 is stored as 01 02 03 04.
void PutU32(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v >> 24));
    out.push_back(static_cast<uint8_t>(v >> 16));
    out.push_back(static_cast<uint8_t>(v >> 8));
    out.push_back(static_cast<uint8_t>(v));
}

// Overwrites four bytes that must already exist: nothing here grows the vector or checks the
// offset.
void SetU32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
    out[at] = static_cast<uint8_t>(v >> 24);
    out[at + 1] = static_cast<uint8_t>(v >> 16);
    out[at + 2] = static_cast<uint8_t>(v >> 8);
    out[at + 3] = static_cast<uint8_t>(v);
}

// Fills with zeros up to the next sector boundary: 2,049 bytes become 4,096, while an exact
// multiple, 0 included, is left alone.
void Pad(std::vector<uint8_t>& out) {
    while (out.size() % BigFileWriter::kSector) out.push_back(0);
}

}  // namespace

// Name, link and class words all go through this one function, so a link matches its target when
// the two texts give the same identifier.
uint32_t BigFileNameId(const std::string& text) { return Name_Z(text.c_str()).ID; }

// The order of this list is the order of the words in the file, six of four bytes each; the
// readers of a record depend on it.
void ResourceRecordHeader::Write(std::vector<uint8_t>& out) const {
    for (uint32_t v : {Size, LinkSize, DataSize, Packed, ClassId, RscId}) PutU32(out, v);
}

std::string BigFileWriter::Version() {
    char text[128];
    std::snprintf(text, sizeof text, "v1.%02d%s%s - Pelkor Studio - Quarrendt Technology", 6, ".63", ".01");
    return text;
}

void BigFileWriter::Add(const BigFileResource& rsc) {
    if (m_Chunks.empty()) NewChunk();
    m_Chunks.back().push_back(rsc);
}

// Compares identifiers, not texts, so two different names that hash alike are also reported.
// emplace keeps the earlier entry, which is how the first of the pair is still at hand. The
// pointers lead into m_Chunks and hold only until chunks or resources are added; when false is
// returned, neither is set.
bool BigFileWriter::FindRepeatedName(const BigFileResource*& first, const BigFileResource*& second) const {
    std::unordered_map<uint32_t, const BigFileResource*> seen;
    for (const std::vector<BigFileResource>& chunk : m_Chunks) {
        for (const BigFileResource& rsc : chunk) {
            const auto [at, added] = seen.emplace(BigFileNameId(rsc.Name), &rsc);
            if (!added) {
                first = at->second;
                second = &rsc;
                return true;
            }
        }
    }
    return false;
}

// Builds the link and data blocks first because the header in front of them needs their sizes.
// Size counts both blocks but not the 24 header bytes: 12 link bytes and 100 stored data bytes
// give 112.
std::vector<uint8_t> BigFileWriter::Record(const BigFileResource& rsc, bool linkFault, bool packFault) {
    std::vector<uint8_t> links;
    PutU32(links, BigFileNameId(rsc.OwnName.empty() ? rsc.Name : rsc.OwnName));
    if (!rsc.NameOnly) {
        PutU32(links, static_cast<uint32_t>(rsc.Links.size()));
        for (const std::string& l : rsc.Links) PutU32(links, BigFileNameId(l));
        links.insert(links.end(), rsc.ExtraLinks.begin(), rsc.ExtraLinks.end());
    }
    std::vector<uint8_t> data = rsc.Data;
    // Taken before packing, since the header keeps the expanded size while Size counts the stored
    // bytes.
    uint32_t dataSize = static_cast<uint32_t>(rsc.Data.size());
    if (rsc.Packed) {
        // The capacity is at least 1, so an empty data block never asks for a packer of size zero.
        Pack_Z pack(static_cast<uint32_t>(std::max<size_t>(rsc.Data.size(), 1)));
        pack.Pack(rsc.Data.data(), static_cast<int32_t>(rsc.Data.size()));
        data.assign(pack.GetPackedData(), pack.GetPackedData() + pack.GetPackedSize());
        if (packFault) dataSize += 16;
    }
    std::vector<uint8_t> out;
    ResourceRecordHeader head;
    head.Size = static_cast<uint32_t>(links.size() + data.size());
    head.LinkSize = linkFault ? head.Size + 1 : static_cast<uint32_t>(links.size());
    head.DataSize = dataSize;
    head.Packed = rsc.Packed ? 1u : 0u;
    head.ClassId = BigFileNameId(rsc.ClassName);
    head.RscId = BigFileNameId(rsc.Name);
    head.Write(out);
    out.insert(out.end(), links.begin(), links.end());
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

std::vector<uint8_t> BigFileWriter::Build(Fault fault) const {
    std::vector<std::vector<uint8_t>> chunks;
    // These two faults go into the first record that can carry them; the packed one needs a
    // compressed resource, otherwise the image comes out unbroken.
    bool linkFaultDone = false, packFaultDone = false;
    for (const auto& list : m_Chunks) {
        std::vector<uint8_t> chunk;
        for (const BigFileResource& rsc : list) {
            const bool linkFault = fault == Fault::LinkAboveSize && !linkFaultDone;
            const bool packFault = fault == Fault::PackedSizeMismatch && rsc.Packed && !packFaultDone;
            linkFaultDone |= linkFault;
            packFaultDone |= packFault;
            const size_t at = chunk.size();
            const std::vector<uint8_t> record = Record(rsc, linkFault, packFault);
            chunk.insert(chunk.end(), record.begin(), record.end());
            if (fault == Fault::ResourceBeyondChunk && &rsc == &list.back() && &list == &m_Chunks.back()) {
                Pad(chunk);
                SetU32(chunk, at, static_cast<uint32_t>(chunk.size() - at));  // 24 bytes too many
            }
        }
        // One byte is enough to make Pad give an empty chunk a whole sector, so no chunk has size
        // 0.
        if (chunk.empty()) chunk.push_back(0);
        Pad(chunk);
        chunks.push_back(std::move(chunk));
    }

    std::vector<uint8_t> out(kSector, 0);
    const std::string& version = fault == Fault::WrongVersion ? std::string("v0.00 - not this engine") : VersionText;
    // At most 255 bytes are copied, so the text keeps a terminating zero and stays below the
    // numbers at 0x100.
    std::memcpy(out.data(), version.data(), std::min<size_t>(version.size(), 255));
    // Chunks alternate between the two buffers, even ones in 0 and odd ones in 1, so each buffer
    // takes the size of its largest chunk. Sizes 4096, 2048 and 6144 give 6144 and 2048.
    uint32_t bufferSize[2] = {0, 0};
    for (size_t i = 0; i < chunks.size(); ++i)
        bufferSize[i & 1] = std::max(bufferSize[i & 1], static_cast<uint32_t>(chunks[i].size()));
    if (fault == Fault::OddChunkNoBuffer) bufferSize[1] = 0;
    if (fault == Fault::ChunkBeyondBuffer) bufferSize[0] = bufferSize[0] / 2;
    SetU32(out, 0x100, SharedBuffers || fault == Fault::OddChunkNoBuffer || fault == Fault::ChunkBeyondBuffer ? 1u : 0u);
    SetU32(out, 0x104, fault == Fault::TooManyChunks ? 74u : static_cast<uint32_t>(chunks.size()));
    SetU32(out, 0x108, bufferSize[0]);
    SetU32(out, 0x10C, bufferSize[1]);
    // Records of 24 bytes from 0x120 leave room for 73 in the 2,048-byte header (288 + 73 * 24 =
    // 2040); one more would be written past its end.
    for (size_t i = 0; i < chunks.size() && i < 73; ++i) {
        const size_t rec = 0x120 + 24 * i;
        SetU32(out, rec, static_cast<uint32_t>(m_Chunks[i].size()));
        uint32_t size = static_cast<uint32_t>(chunks[i].size());
        if (fault == Fault::ChunkBeyondFile && i + 1 == chunks.size()) size += kSector;
        SetU32(out, rec + 4, size);
        SetU32(out, rec + 12, 0);
    }
    for (const auto& chunk : chunks) out.insert(out.end(), chunk.begin(), chunk.end());
    return out;
}

std::vector<uint8_t> BigFileWriter::BuildStreamed(Fault fault) const {
    std::vector<const BigFileResource*> all;
    for (const auto& list : m_Chunks)
        for (const BigFileResource& rsc : list) all.push_back(&rsc);
    const size_t count = all.size();

    // Records, each padded to whole sectors.
    std::vector<std::vector<uint8_t>> records(count);
    bool linkFaultDone = false, packFaultDone = false;
    uint32_t largest = 0;
    for (size_t i = 0; i < count; ++i) {
        const bool linkFault = fault == Fault::LinkAboveSize && !linkFaultDone;
        const bool packFault = fault == Fault::PackedSizeMismatch && all[i]->Packed && !packFaultDone;
        linkFaultDone |= linkFault;
        packFaultDone |= packFault;
        records[i] = Record(*all[i], linkFault, packFault);
        Pad(records[i]);
        largest = std::max(largest, static_cast<uint32_t>(records[i].size()));
    }

    // Dependency words: for each resource with dependencies, its count then the entry indices.
    std::vector<uint32_t> words;
    // -1 marks a resource without dependencies and reaches the table as 0xFFFFFFFF; other values
    // index the words, not bytes.
    std::vector<int32_t> depIndex(count, -1);
    for (size_t i = 0; i < count; ++i) {
        if (all[i]->Depends.empty()) continue;
        depIndex[i] = static_cast<int32_t>(words.size());
        words.push_back(static_cast<uint32_t>(all[i]->Depends.size()));
        for (const std::string& name : all[i]->Depends) {
            uint32_t index = static_cast<uint32_t>(count);  // an unknown name is left pointing past the table
            for (size_t k = 0; k < count; ++k)
                if (all[k]->Name == name) index = static_cast<uint32_t>(k);
            words.push_back(index);
        }
    }
    if (fault == Fault::DependencyBeyondWords || fault == Fault::DependencyIndexOutside) {
        for (size_t i = 0; i < count; ++i)
            if (depIndex[i] >= 0) {
                // The list's entries start after its count, so a count equal to the number of all
                // words must overrun them.
                if (fault == Fault::DependencyBeyondWords) words[static_cast<size_t>(depIndex[i])] = static_cast<uint32_t>(words.size());
                else words[static_cast<size_t>(depIndex[i]) + 1] = static_cast<uint32_t>(count);
                break;
            }
    }

    const size_t tocBytes = count * 20 + words.size() * 4;
    // Rounds up, with one sector as the least: 200 entries and 30 words take 4,120 bytes, so 3
    // sectors, and the records start at sector 4.
    const uint32_t tocSectors = static_cast<uint32_t>(std::max<size_t>((tocBytes + kSector - 1) / kSector, 1));
    const uint32_t areaStart = 1 + tocSectors;

    // Sectors of each record in the resource area (stored in table order, or reversed).
    std::vector<uint32_t> first(count), end(count);
    // Sectors count from the start of the resource area, not of the file, and end is exclusive:
    // records of 2 and 1 sectors get 0 to 2 and 2 to 3.
    uint32_t sector = 0;
    for (size_t n = 0; n < count; ++n) {
        const size_t i = ReverseSectors ? count - 1 - n : n;
        first[i] = sector;
        sector += static_cast<uint32_t>(records[i].size() / kSector);
        end[i] = sector;
    }

    std::vector<uint8_t> out(kSector, 0);
    const std::string& version = fault == Fault::WrongVersion ? std::string("v0.00 - not this engine") : VersionText;
    std::memcpy(out.data(), version.data(), std::min<size_t>(version.size(), 255));
    // Buffer 0 must hold the table of contents as well as any record; buffer 1 needs room for
    // records only.
    uint32_t size0 = std::max(tocSectors * kSector, std::max(largest, kSector));
    uint32_t size1 = std::max(largest, kSector);
    if (fault == Fault::TocBeyondBuffer) size0 = tocSectors * kSector - kSector / 2;
    if (fault == Fault::ResourceLargerThanBuffer) size0 = size1 = std::max(tocSectors * kSector, largest - kSector);
    if (fault == Fault::BufferZero) size1 = 0;
    // The false count is the first that cannot fit: one sector holds 102 entries of 20 bytes, so
    // it says 103.
    SetU32(out, 0x100, fault == Fault::EntriesBeyondArea ? static_cast<uint32_t>(tocSectors * kSector / 20 + 1)
                                                         : static_cast<uint32_t>(count));
    SetU32(out, 0x104, static_cast<uint32_t>(words.size()));
    SetU32(out, 0x108, tocSectors);
    SetU32(out, 0x10C, areaStart);
    SetU32(out, 0x120, size0);
    SetU32(out, 0x124, size1);

    std::vector<uint8_t> toc;
    for (size_t i = 0; i < count; ++i) {
        PutU32(toc, BigFileNameId(all[i]->ClassName));
        PutU32(toc, BigFileNameId(all[i]->Name));
        PutU32(toc, static_cast<uint32_t>(depIndex[i]));
        PutU32(toc, first[i]);
        PutU32(toc, fault == Fault::EntryBeyondFile && i + 1 == count ? end[i] + 4 : end[i]);
    }
    for (uint32_t w : words) PutU32(toc, w);
    // Zeros fill the table's last sector so that the records begin exactly at areaStart.
    toc.resize(static_cast<size_t>(tocSectors) * kSector, 0);
    out.insert(out.end(), toc.begin(), toc.end());
    // Must walk the records in the same order as the loop that assigned their sectors, or the
    // table would point at the wrong ones.
    for (size_t n = 0; n < count; ++n) {
        const size_t i = ReverseSectors ? count - 1 - n : n;
        out.insert(out.end(), records[i].begin(), records[i].end());
    }
    return out;
}
