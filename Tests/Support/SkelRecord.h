// SkelRecord: writers of the skeleton and skin data blocks for the skeleton, bone and skin tests
// (used with ResourceRecord: the 20-byte instance block first for a skeleton, the object link
// block for a skin).
//
// SkelBlock holds the bones (BoneRecord, 248 bytes each: links as signed record indices, the
// console's pointer words filled with junk the loader must ignore), materials, linked objects,
// link-bone groups, morph targets, both sphere lists and the boxes. SkelBlock::Tree(parents)
// makes bones from a parent index list, sons in index order. SkinBlock writes meshes, extra
// records, bindings with their parts, and the class-resource flag with its dictionaries.
// Count overrides (the Bad* fields) write a count other than the real one, for corrupt records.
// Header only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Engine/Core/Name_Z.h"
#include "Tests/Support/ByteWriter.h"
#include "Tests/Support/ResourceRecord.h"

struct BoneRecord {
    uint32_t UserDefine = 0;
    float Rotation[4] = {0, 0, 0, 1};  // x, y, z, w
    float Scale[3] = {1, 1, 1};
    uint32_t Flags = 0;
    float Translation[3] = {0, 0, 0};
    float RotRows[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    float RotInWorld[4] = {0, 0, 0, 1};
    float World[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    int32_t HeadSon = -1, Parent = -1, Next = -1, Prev = -1;
    uint32_t Name = 0;
    static constexpr size_t Bytes = 248;

    void Write(ByteWriter& w) const {
        w.U32(UserDefine);
        for (float f : Rotation) w.F32(f);
        for (float f : Scale) w.F32(f);
        w.U32(Flags);
        for (float f : Translation) w.F32(f);
        for (int r = 0; r < 3; ++r) {
            w.U32(0xDEADBEEFu);  // console pointers and matrix ids
            for (float f : RotRows[r]) w.F32(f);
        }
        w.U32(0xDEADBEEFu);
        for (float f : RotInWorld) w.F32(f);
        for (int i = 0; i < 3; ++i) w.Fill(12, 0xAB).U32(0xDEADBEEFu);  // reserved and tree pointers
        for (float f : World) w.F32(f);
        w.S32(HeadSon).S32(Parent).S32(Next).S32(Prev).U32(Name);
    }
};

struct SkelSphere {
    float Center[3] = {0, 0, 0};
    float Radius = 1;
    uint32_t Flags = 0, Name = 0, Bone = 0;
    void Write(ByteWriter& w) const {
        for (float f : Center) w.F32(f);
        w.F32(Radius).U32(Flags).U32(Name).U32(Bone);
    }
};

struct SkelBox {
    float Box[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 1, 1, 1.7320508f};
    uint32_t Flags = 0, Name = 0, Bone = 0;
    void Write(ByteWriter& w) const {
        for (float f : Box) w.F32(f);
        w.U32(Flags).U32(Name).U32(Bone);
    }
};

struct SkelBlock {
    float Sphere[4] = {0, 0, 0, 1};
    std::vector<BoneRecord> Bones;
    std::vector<uint32_t> Materials, Linked;
    std::vector<std::vector<uint32_t>> Groups;
    std::vector<uint32_t> Morphs;
    std::vector<SkelSphere> Spheres1, Spheres2;
    std::vector<SkelBox> Boxes;
    int64_t BadBones = -1, BadGroups = -1, BadSpheres2 = -1;

    // Bones named names[i] under parents[i] (-1: none), sons linked in index order.
    static SkelBlock Tree(const std::vector<std::string>& names, const std::vector<int>& parents) {
        SkelBlock s;
        s.Bones.resize(names.size());
        for (size_t i = 0; i < names.size(); ++i) {
            s.Bones[i].Name = Name_Z(names[i].c_str()).ID;
            s.Bones[i].Parent = parents[i];
        }
        for (size_t i = 0; i < names.size(); ++i) {
            int last = -1;
            for (size_t j = 0; j < names.size(); ++j) {
                if (parents[j] != static_cast<int>(i)) continue;
                if (last < 0) s.Bones[i].HeadSon = static_cast<int32_t>(j);
                else s.Bones[static_cast<size_t>(last)].Next = static_cast<int32_t>(j);
                s.Bones[j].Prev = last;
                last = static_cast<int>(j);
            }
        }
        return s;
    }

    void Write(ByteWriter& w) const {
        for (float f : Sphere) w.F32(f);
        w.U32(static_cast<uint32_t>(BadBones >= 0 ? BadBones : static_cast<int64_t>(Bones.size())));
        for (const BoneRecord& b : Bones) b.Write(w);
        w.U32(static_cast<uint32_t>(Materials.size()));
        for (uint32_t m : Materials) w.U32(m);
        w.U32(static_cast<uint32_t>(Linked.size()));
        for (uint32_t l : Linked) w.U32(l);
        w.U32(static_cast<uint32_t>(BadGroups >= 0 ? BadGroups : static_cast<int64_t>(Groups.size())));
        for (const std::vector<uint32_t>& g : Groups) {
            w.U32(static_cast<uint32_t>(g.size()));
            for (uint32_t n : g) w.U32(n);
        }
        w.U32(static_cast<uint32_t>(Morphs.size()));
        for (uint32_t m : Morphs) w.U32(m);
        w.U32(static_cast<uint32_t>(Spheres1.size()));
        for (const SkelSphere& s : Spheres1) s.Write(w);
        w.U32(static_cast<uint32_t>(BadSpheres2 >= 0 ? BadSpheres2 : static_cast<int64_t>(Spheres2.size())));
        for (const SkelSphere& s : Spheres2) s.Write(w);
        w.U32(static_cast<uint32_t>(Boxes.size()));
        for (const SkelBox& b : Boxes) b.Write(w);
    }
};

// A skeleton resource: the resource links, the instance block and the block.
inline ResourceRecord SkelResource(const std::string& name, const SkelBlock& block, uint32_t flags = 0) {
    ResourceRecord r("Skel_Z", name);
    r.ResourceLinks().InstanceBlock(flags);
    block.Write(r.Data());
    return r;
}

struct SkinPart {
    uint16_t Mesh = 0;
    std::vector<std::pair<uint32_t, float>> Vertices, Normals;
};
struct SkinBinding {
    uint32_t Bone = 0;
    std::vector<SkinPart> Parts;
};

struct SkinBlock {
    std::vector<uint32_t> Meshes;
    std::vector<std::vector<uint8_t>> Extras;  // 8 bytes each
    std::vector<SkinBinding> Bindings;
    uint8_t ClassFlag = 0;
    std::vector<std::pair<uint32_t, uint32_t>> AnimDict, SoundDict;  // name id, resource id
    int64_t BadBindings = -1;

    void Write(ByteWriter& w) const {
        w.U32(static_cast<uint32_t>(Meshes.size()));
        for (uint32_t m : Meshes) w.U32(m);
        w.U32(static_cast<uint32_t>(Extras.size()));
        for (const std::vector<uint8_t>& e : Extras) w.Bytes(e.data(), 8);
        w.U32(static_cast<uint32_t>(BadBindings >= 0 ? BadBindings : static_cast<int64_t>(Bindings.size())));
        for (const SkinBinding& b : Bindings) {
            w.U32(b.Bone).U32(static_cast<uint32_t>(b.Parts.size()));
            for (const SkinPart& p : b.Parts) {
                w.U16(p.Mesh).U32(static_cast<uint32_t>(p.Vertices.size()));
                for (auto& v : p.Vertices) w.U32(v.first).F32(v.second);
                w.U32(static_cast<uint32_t>(p.Normals.size()));
                for (auto& v : p.Normals) w.U32(v.first).F32(v.second);
            }
        }
        w.U8(ClassFlag);
        if (!ClassFlag) return;
        for (auto* dict : {&AnimDict, &SoundDict}) {
            w.U32(static_cast<uint32_t>(dict->size()));
            for (auto& e : *dict) w.U32(e.first).U32(e.second);
        }
    }
};

// A skin resource: the object link block (type 3) and the block.
inline ResourceRecord SkinResource(const std::string& name, const SkinBlock& block) {
    ResourceRecord r("Skin_Z", name);
    ObjectImage image;
    image.Type = 3;
    r.ObjectLinks(image);
    block.Write(r.Data());
    return r;
}
