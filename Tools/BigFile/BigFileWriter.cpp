#include "Tools/BigFile/BigFileWriter.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "Engine/Core/Name_Z.h"
#include "Engine/Core/Pack_Z.h"

namespace {

void PutU32(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v >> 24));
    out.push_back(static_cast<uint8_t>(v >> 16));
    out.push_back(static_cast<uint8_t>(v >> 8));
    out.push_back(static_cast<uint8_t>(v));
}

void SetU32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
    out[at] = static_cast<uint8_t>(v >> 24);
    out[at + 1] = static_cast<uint8_t>(v >> 16);
    out[at + 2] = static_cast<uint8_t>(v >> 8);
    out[at + 3] = static_cast<uint8_t>(v);
}

void Pad(std::vector<uint8_t>& out) {
    while (out.size() % BigFileWriter::kSector) out.push_back(0);
}

}  // namespace

uint32_t BigFileNameId(const std::string& text) { return Name_Z(text.c_str()).ID; }

std::string BigFileWriter::Version() {
    char text[128];
    std::snprintf(text, sizeof text, "v1.%02d%s%s - Pelkor Studio - Quarrendt Technology", 6, ".63", ".01");
    return text;
}

void BigFileWriter::Add(const BigFileResource& rsc) {
    if (m_Chunks.empty()) NewChunk();
    m_Chunks.back().push_back(rsc);
}

std::vector<uint8_t> BigFileWriter::Build(Fault fault) const {
    std::vector<std::vector<uint8_t>> chunks;
    bool linkFaultDone = false, packFaultDone = false;
    for (const auto& list : m_Chunks) {
        std::vector<uint8_t> chunk;
        for (const BigFileResource& rsc : list) {
            std::vector<uint8_t> links;
            PutU32(links, BigFileNameId(rsc.Name));
            if (!rsc.NameOnly) {
                PutU32(links, static_cast<uint32_t>(rsc.Links.size()));
                for (const std::string& l : rsc.Links) PutU32(links, BigFileNameId(l));
                links.insert(links.end(), rsc.ExtraLinks.begin(), rsc.ExtraLinks.end());
            }
            std::vector<uint8_t> data = rsc.Data;
            uint32_t dataSize = static_cast<uint32_t>(rsc.Data.size());
            if (rsc.Packed) {
                Pack_Z pack(static_cast<uint32_t>(std::max<size_t>(rsc.Data.size(), 1)));
                pack.Pack(rsc.Data.data(), static_cast<int32_t>(rsc.Data.size()));
                data.assign(pack.GetPackedData(), pack.GetPackedData() + pack.GetPackedSize());
                if (fault == Fault::PackedSizeMismatch && !packFaultDone) {
                    dataSize += 16;
                    packFaultDone = true;
                }
            }
            const size_t at = chunk.size();
            PutU32(chunk, static_cast<uint32_t>(links.size() + data.size()));
            PutU32(chunk, static_cast<uint32_t>(links.size()));
            PutU32(chunk, dataSize);
            PutU32(chunk, rsc.Packed ? 1u : 0u);
            PutU32(chunk, BigFileNameId(rsc.ClassName));
            PutU32(chunk, BigFileNameId(rsc.Name));
            if (fault == Fault::LinkAboveSize && !linkFaultDone) {
                SetU32(chunk, at + 4, static_cast<uint32_t>(links.size() + data.size() + 1));
                linkFaultDone = true;
            }
            chunk.insert(chunk.end(), links.begin(), links.end());
            chunk.insert(chunk.end(), data.begin(), data.end());
            if (fault == Fault::ResourceBeyondChunk && &rsc == &list.back() && &list == &m_Chunks.back()) {
                Pad(chunk);
                SetU32(chunk, at, static_cast<uint32_t>(chunk.size() - at));  // 24 bytes too many
            }
        }
        if (chunk.empty()) chunk.push_back(0);
        Pad(chunk);
        chunks.push_back(std::move(chunk));
    }

    std::vector<uint8_t> out(kSector, 0);
    const std::string& version = fault == Fault::WrongVersion ? std::string("v0.00 - not this engine") : VersionText;
    std::memcpy(out.data(), version.data(), std::min<size_t>(version.size(), 255));
    uint32_t bufferSize[2] = {0, 0};
    for (size_t i = 0; i < chunks.size(); ++i)
        bufferSize[i & 1] = std::max(bufferSize[i & 1], static_cast<uint32_t>(chunks[i].size()));
    if (fault == Fault::OddChunkNoBuffer) bufferSize[1] = 0;
    if (fault == Fault::ChunkBeyondBuffer) bufferSize[0] = bufferSize[0] / 2;
    SetU32(out, 0x100, SharedBuffers || fault == Fault::OddChunkNoBuffer || fault == Fault::ChunkBeyondBuffer ? 1u : 0u);
    SetU32(out, 0x104, fault == Fault::TooManyChunks ? 74u : static_cast<uint32_t>(chunks.size()));
    SetU32(out, 0x108, bufferSize[0]);
    SetU32(out, 0x10C, bufferSize[1]);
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
