// Writers of the data blocks of cameras, lens flares and trees, for their loading tests (the link
// block is the scene object's, ResourceRecord::ObjectLinks). Header only.
#pragma once

#include <cstdint>
#include <vector>

#include "Tests/Support/ResourceRecord.h"

// The object image of a record of that geometry type.
inline ObjectImage Image(uint16_t type) {
    ObjectImage image;
    image.Type = type;
    return image;
}

// Camera: fov, roll (radians) and the target node's id.
inline ResourceRecord CameraRecord(const std::string& name, float fov, float roll, uint32_t targetId = 0) {
    ResourceRecord r("Camera_Z", name);
    r.ObjectLinks(Image(7)).Data().F32(fov).F32(roll).U32(targetId);
    return r;
}

// One element of a flare: its 14 parameters and its material animation's id.
struct FlareElementRecord {
    float Color[4] = {1, 1, 1, 1};
    float Size = 1.0f;
    float Place = 0.5f;
    float UV[8] = {0, 0, 1, 0, 1, 1, 0, 1};
    uint32_t AnimId = 0;
    static constexpr size_t Bytes = 60;

    void Write(ByteWriter& w) const {
        for (float f : Color) w.F32(f);
        w.F32(Size).F32(Place);
        for (float f : UV) w.F32(f);
        w.U32(AnimId);
    }
};

// Flare: active byte, count, elements. count < 0 writes the real count.
inline ResourceRecord FlareRecord(const std::string& name, uint8_t active, const std::vector<FlareElementRecord>& elements,
                                  int64_t count = -1) {
    ResourceRecord r("Flare_Z", name);
    r.ObjectLinks(Image(19));
    r.Data().U8(active).U32(static_cast<uint32_t>(count < 0 ? int64_t(elements.size()) : count));
    for (const FlareElementRecord& e : elements) e.Write(r.Data());
    return r;
}

// One 796-byte branch record, filled with a pattern derived from seed (reserved words included).
inline std::vector<uint8_t> TreeBranchBytes(uint8_t seed) {
    std::vector<uint8_t> b(796);
    for (size_t i = 0; i < b.size(); ++i) b[i] = static_cast<uint8_t>(seed + i * 7);
    return b;
}

// Tree: links, header, 20 parameter bytes, branches. The counts < 0 write the real ones.
inline ResourceRecord TreeRecord(const std::string& name, const std::vector<uint32_t>& links, uint32_t header,
                                 const std::vector<std::vector<uint8_t>>& branches, int64_t linkCount = -1,
                                 int64_t branchCount = -1) {
    ResourceRecord r("Tree_Z", name);
    r.ObjectLinks(Image(21));
    ByteWriter& d = r.Data();
    d.U32(static_cast<uint32_t>(linkCount < 0 ? int64_t(links.size()) : linkCount));
    for (uint32_t id : links) d.U32(id);
    d.U32(header);
    for (uint8_t i = 0; i < 20; ++i) d.U8(static_cast<uint8_t>(0xA0 + i));
    d.U32(static_cast<uint32_t>(branchCount < 0 ? int64_t(branches.size()) : branchCount));
    for (const std::vector<uint8_t>& b : branches) d.Bytes(b.data(), b.size());
    return r;
}
