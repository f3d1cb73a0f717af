// AnimationRecord: the writer of skeletal animation data blocks (Animation_Z) from a readable
// table: per bone, material, mesh and morph track its own keys; the writer concatenates the keys
// of each channel into the shared keyframers in track order, fills each record's slices, and
// writes everything in the stored orders (bone data: word, rotation, Bezier rotation,
// translation, scale, messages; material data: U, V, diffuse, emissive, rotation; material
// records' slices: U, emissive, diffuse, rotation, V). Overrides write corrupt counts and slices.
// Built on the keyframer writers (KeyWriter). Header only.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Engine/Core/Name_Z.h"
#include "Tests/Support/ByteWriter.h"
#include "Tests/Support/KeyframerRecord.h"
#include "Tests/Support/ResourceRecord.h"

namespace KeyWriter {
// A compressed vector key of value v (x 4096), no tangents.
inline Vec3Comp V3(float time, float x, float y, float z) {
    auto q = [](float f) { return static_cast<int16_t>(f * 4096.0f); };
    return Vec3Comp{time, {q(x), q(y), q(z)}, {0, 0, 0}, {0, 0, 0}};
}
inline FloatComp F1(float time, float v) { return FloatComp{time, static_cast<int16_t>(v * 4096.0f), 0, 0}; }
// A rotation key of the quaternion (w, x, y, z) (x 2000).
inline Rot R(float time, float w, float x, float y, float z) {
    auto q = [](float f) { return static_cast<int16_t>(f * 2000.0f + (f < 0 ? -0.5f : 0.5f)); };
    return Rot{time, {q(x), q(y), q(z), q(w)}};
}
}  // namespace KeyWriter

struct AnimBoneTrack {
    std::string Name;
    uint32_t NameId = 0;  // written instead of Name when not 0
    int16_t Fallback = 0;
    std::vector<KeyWriter::Vec3Comp> Scale, Translation;
    std::vector<KeyWriter::Rot> Rotation;
    std::vector<KeyWriter::BezierRot> Bezier;
    std::vector<KeyWriter::MessageKey> Messages;
    // Written instead of the computed slices (first, count): scale, rotation, Bezier, translation, messages.
    std::optional<std::array<uint16_t, 10>> Slices;
};

struct AnimMaterialTrack {
    std::string Name;
    std::vector<KeyWriter::FloatComp> U, V, Rotation;
    std::vector<KeyWriter::Vec3Comp> Diffuse, Emissive;
    // Written instead of the computed slices, in record order: U, emissive, diffuse, rotation, V.
    std::optional<std::array<int16_t, 10>> Slices;
};

struct AnimMeshTrack {
    std::string Name;
    std::vector<KeyWriter::FloatComp> Keys;
    std::optional<std::array<int16_t, 2>> Slice;
};

struct AnimationDesc {
    float Duration = 1.0f;
    float BlendScale = 1.0f;
    uint16_t Flags = 0;
    uint16_t Word = 0;
    std::vector<AnimBoneTrack> Bones;
    std::vector<AnimMaterialTrack> Materials;
    std::vector<AnimMeshTrack> Meshes, Morphs;
    // Record counts written instead of the real ones (-1: the real one).
    int64_t BadBoneCount = -1, BadMaterialCount = -1, BadMeshCount = -1, BadMorphCount = -1;

    void Write(ByteWriter& w) const {
        using namespace KeyWriter;
        w.F32(Duration).F32(BlendScale).U16(Flags);
        // Bone data.
        std::vector<Vec3Comp> scale, trans;
        std::vector<Rot> rot;
        std::vector<BezierRot> bez;
        std::vector<MessageKey> msg;
        std::vector<std::array<uint16_t, 10>> boneSlices;
        for (const AnimBoneTrack& b : Bones) {
            std::array<uint16_t, 10> s{};
            auto put = [](auto& all, const auto& own, uint16_t* slot) {
                slot[0] = static_cast<uint16_t>(own.empty() ? 0 : all.size());
                slot[1] = static_cast<uint16_t>(own.size());
                all.insert(all.end(), own.begin(), own.end());
            };
            put(scale, b.Scale, &s[0]);
            put(rot, b.Rotation, &s[2]);
            put(bez, b.Bezier, &s[4]);
            put(trans, b.Translation, &s[6]);
            put(msg, b.Messages, &s[8]);
            boneSlices.push_back(b.Slices ? *b.Slices : s);
        }
        w.U16(Word);
        Keys(w, rot);
        Keys(w, bez);
        Keys(w, uint16_t(1), trans);
        Keys(w, uint16_t(1), scale);
        Keys(w, msg);
        // Material data.
        std::vector<FloatComp> u, v, r;
        std::vector<Vec3Comp> dif, emi;
        std::vector<std::array<int16_t, 10>> mtlSlices;
        for (const AnimMaterialTrack& m : Materials) {
            std::array<int16_t, 10> s{};
            auto put = [](auto& all, const auto& own, int16_t* slot) {
                slot[0] = static_cast<int16_t>(own.empty() ? 0 : all.size());
                slot[1] = static_cast<int16_t>(own.size());
                all.insert(all.end(), own.begin(), own.end());
            };
            put(u, m.U, &s[0]);
            put(emi, m.Emissive, &s[2]);
            put(dif, m.Diffuse, &s[4]);
            put(r, m.Rotation, &s[6]);
            put(v, m.V, &s[8]);
            mtlSlices.push_back(m.Slices ? *m.Slices : s);
        }
        Keys(w, uint16_t(1), u);
        Keys(w, uint16_t(1), v);
        Keys(w, uint16_t(1), dif);
        Keys(w, uint16_t(1), emi);
        Keys(w, uint16_t(1), r);
        // Mesh and morph data.
        auto meshData = [&w](const std::vector<AnimMeshTrack>& tracks, std::vector<std::array<int16_t, 2>>& slices) {
            std::vector<FloatComp> all;
            for (const AnimMeshTrack& t : tracks) {
                std::array<int16_t, 2> s{static_cast<int16_t>(t.Keys.empty() ? 0 : all.size()),
                                         static_cast<int16_t>(t.Keys.size())};
                all.insert(all.end(), t.Keys.begin(), t.Keys.end());
                slices.push_back(t.Slice ? *t.Slice : s);
            }
            Keys(w, uint16_t(1), all);
        };
        std::vector<std::array<int16_t, 2>> meshSlices, morphSlices;
        meshData(Meshes, meshSlices);
        meshData(Morphs, morphSlices);
        // Records.
        auto count = [&w](int64_t bad, size_t real) { w.U32(static_cast<uint32_t>(bad >= 0 ? bad : static_cast<int64_t>(real))); };
        count(BadBoneCount, Bones.size());
        for (size_t i = 0; i < Bones.size(); ++i) {
            w.U32(Bones[i].NameId ? Bones[i].NameId : Name_Z(Bones[i].Name.c_str()).ID).U16(0xFFFF).U16(static_cast<uint16_t>(Bones[i].Fallback));
            for (uint16_t x : boneSlices[i]) w.U16(x);
        }
        count(BadMaterialCount, Materials.size());
        for (size_t i = 0; i < Materials.size(); ++i) {
            w.U32(Name_Z(Materials[i].Name.c_str()).ID).U16(0xFFFF).U16(0xABCD);
            for (int16_t x : mtlSlices[i]) w.U16(static_cast<uint16_t>(x));
        }
        auto meshRecords = [&](int64_t bad, const std::vector<AnimMeshTrack>& tracks,
                               const std::vector<std::array<int16_t, 2>>& slices) {
            count(bad, tracks.size());
            for (size_t i = 0; i < tracks.size(); ++i)
                w.U32(Name_Z(tracks[i].Name.c_str()).ID)
                    .U16(0xFFFF)
                    .U16(0xABCD)
                    .U16(static_cast<uint16_t>(slices[i][0]))
                    .U16(static_cast<uint16_t>(slices[i][1]));
        };
        meshRecords(BadMeshCount, Meshes, meshSlices);
        meshRecords(BadMorphCount, Morphs, morphSlices);
    }
};

// An animation resource: its links (resource ids) and its data block.
inline ResourceRecord AnimationResource(const std::string& name, const AnimationDesc& desc,
                                        const std::vector<uint32_t>& links = {}) {
    ResourceRecord r("Animation_Z", name);
    r.ResourceLinks(links);
    desc.Write(r.Data());
    return r;
}
