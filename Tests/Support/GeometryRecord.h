// GeometryRecord: writers of the data blocks of the geometry resources (points with their morpher,
// meshes, mesh instances with their volume, rot-shapes and rot-shape instances), for the loading
// tests. Each block has the fields of the record with small defaults; Write appends it to a
// ByteWriter (a ResourceRecord's Data()). Counts are written from the vectors unless a test sets
// an explicit count (to write a count that lies). Header only.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Tests/Support/ByteWriter.h"
#include "Tests/Support/ResourceRecord.h"

namespace geom {

using Raw16 = std::array<uint8_t, 16>;
using Vec3 = std::array<float, 3>;
using Vec4 = std::array<float, 4>;

// A count as written: the vector's size unless overridden.
inline uint32_t CountOf(size_t n, const std::optional<uint32_t>& forced) {
    return forced ? *forced : static_cast<uint32_t>(n);
}

struct MorphTarget {
    std::string Name;
    std::vector<Raw16> Values;
};

struct MorpherBlock {
    std::vector<Raw16> Values;
    std::vector<MorphTarget> Targets;
    std::optional<uint32_t> ValueCount, TargetCount;

    void Write(ByteWriter& w) const {
        w.U32(CountOf(Values.size(), ValueCount));
        for (const Raw16& v : Values) w.Bytes(v.data(), v.size());
        w.U32(CountOf(Targets.size(), TargetCount));
        for (const MorphTarget& t : Targets) {
            w.U32(RscId(t.Name)).U32(static_cast<uint32_t>(t.Values.size()));
            for (const Raw16& v : t.Values) w.Bytes(v.data(), v.size());
        }
    }
};

struct PointsBlock {
    std::vector<Vec3> Positions;
    std::vector<Raw16> Vertices;
    MorpherBlock Morpher;
    std::optional<uint32_t> PositionCount, VertexCount;

    void Write(ByteWriter& w) const {
        w.U32(CountOf(Positions.size(), PositionCount));
        for (const Vec3& p : Positions) w.F32(p[0]).F32(p[1]).F32(p[2]);
        w.U32(CountOf(Vertices.size(), VertexCount));
        for (const Raw16& v : Vertices) w.Bytes(v.data(), v.size());
        Morpher.Write(w);
    }
};

struct StripRecord {
    std::vector<int16_t> Indices;
    uint32_t Word0 = 0, Word1 = 0;
    std::string MaterialName;  // written with object flag 2
};

struct SphereColRecord {
    float Sphere[4] = {0, 0, 0, 1};
    uint32_t Flag = 0;
    uint32_t Name = 0;
    void Write(ByteWriter& w) const {
        for (float f : Sphere) w.F32(f);
        w.U32(Flag).U32(Name);
    }
};

struct BoxColRecord {
    float Box[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 1, 1, 1.7320508f};
    uint32_t Flag = 0;
    uint32_t Name = 0;
    void Write(ByteWriter& w) const {
        for (float f : Box) w.F32(f);
        w.U32(Flag).U32(Name);
    }
};

struct CylindreColRecord {
    float Cylindre[9] = {0, 0, 0, 2, 0, 1, 0, 0, 0.5f};  // base, height, axis, spare, radius
    uint32_t Flag = 0;
    uint32_t Name = 0;
    void Write(ByteWriter& w) const {
        for (float f : Cylindre) w.F32(f);
        w.U32(Flag).U32(Name);
    }
};

// The console part of a mesh record (after the generic block): packed texture coordinates, packed
// normals, display lists and one material word per list. The counts can be overridden.
struct MeshConsoleBlock {
    struct List {
        uint32_t Size = 0;                // the capacity S
        std::optional<uint32_t> Used;     // the size in use (default: the command bytes)
        std::optional<uint32_t> Declared; // a capacity word other than Size (the bytes stay Size)
        std::vector<uint8_t> Commands;    // padded with no-ops to S
    };
    std::vector<int16_t> UVs;
    std::vector<int8_t> Normals;
    std::vector<List> Lists;
    std::vector<int32_t> Words;
    std::optional<uint32_t> UVCount, NormalCount, ListCount, WordCount;

    // One primitive: the command (primitive | vertex format), the vertex count and the indices.
    static std::vector<uint8_t> Primitive(uint8_t command, const std::vector<uint16_t>& indices, uint32_t perVertex) {
        std::vector<uint8_t> out{command};
        const uint16_t n = static_cast<uint16_t>(indices.size() / perVertex);
        out.push_back(static_cast<uint8_t>(n >> 8));
        out.push_back(static_cast<uint8_t>(n));
        for (uint16_t i : indices) out.push_back(static_cast<uint8_t>(i >> 8)), out.push_back(static_cast<uint8_t>(i));
        return out;
    }
    // A list of these commands with a capacity rounded up to 32 bytes.
    static List MakeList(const std::vector<uint8_t>& commands) {
        List l;
        l.Commands = commands;
        l.Size = static_cast<uint32_t>((commands.size() + 31) & ~size_t(31));
        return l;
    }
    void Write(ByteWriter& w) const {
        w.U32(UVCount ? *UVCount : static_cast<uint32_t>(UVs.size()));
        for (int16_t v : UVs) w.U16(static_cast<uint16_t>(v));
        w.U32(NormalCount ? *NormalCount : static_cast<uint32_t>(Normals.size()));
        for (int8_t v : Normals) w.U8(static_cast<uint8_t>(v));
        w.U32(ListCount ? *ListCount : static_cast<uint32_t>(Lists.size()));
        for (const List& l : Lists) {
            w.U32(l.Declared ? *l.Declared : l.Size).U32(l.Used ? *l.Used : static_cast<uint32_t>(l.Commands.size()));
            std::vector<uint8_t> bytes = l.Commands;
            bytes.resize(l.Size, 0);
            w.Bytes(bytes.data(), bytes.size());
        }
        w.U32(WordCount ? *WordCount : static_cast<uint32_t>(Words.size()));
        for (int32_t v : Words) w.S32(v);
    }
};

struct MeshBlock {
    PointsBlock Points;
    std::vector<std::array<float, 2>> UVs;
    std::vector<Vec3> Normals;
    std::vector<StripRecord> Strips;
    bool MaterialNames = false;  // object flag 2: the per-strip material-name block
    std::vector<std::vector<std::array<uint8_t, 8>>> StripExts;
    std::vector<uint32_t> Materials;  // resource ids
    float Near = 0, Far = 0;
    int32_t ShadowSize = 0;
    uint32_t Extra[3] = {0x11111111u, 0x22222222u, 0x33333333u};
    std::vector<SphereColRecord> Spheres;
    std::vector<BoxColRecord> Boxes;
    std::vector<CylindreColRecord> Cylindres;
    std::vector<uint8_t> FaceTree = {0, 0, 0, 0, 0, 0, 0, 0};  // F = 0, B = 0
    std::vector<std::array<int16_t, 3>> Packed;
    std::optional<uint32_t> UVCount, NormalCount, StripCount, ExtCount, MaterialCount, SphereCount, BoxCount,
        CylindreCount, PackedCount;
    // The console part, read by the console mesh (the class the program makes for "Mesh_Z").
    bool WithConsole = true;
    MeshConsoleBlock Console;

    void Write(ByteWriter& w) const {
        Points.Write(w);
        w.U32(CountOf(UVs.size(), UVCount));
        for (const auto& t : UVs) w.F32(t[0]).F32(t[1]);
        w.U32(CountOf(Normals.size(), NormalCount));
        for (const Vec3& n : Normals) w.F32(n[0]).F32(n[1]).F32(n[2]);
        w.U32(CountOf(Strips.size(), StripCount));
        for (const StripRecord& s : Strips) {
            w.U32(static_cast<uint32_t>(s.Indices.size()));
            for (int16_t i : s.Indices) w.U16(static_cast<uint16_t>(i));
            w.U32(s.Word0).U32(s.Word1);
        }
        if (MaterialNames)
            for (const StripRecord& s : Strips) w.U32(RscId(s.MaterialName));
        w.U32(CountOf(StripExts.size(), ExtCount));
        for (const auto& e : StripExts) {
            w.U32(static_cast<uint32_t>(e.size()));
            for (const auto& v : e) w.Bytes(v.data(), v.size());
        }
        w.U32(CountOf(Materials.size(), MaterialCount));
        for (uint32_t id : Materials) w.U32(id);
        w.F32(Near).F32(Far).S32(ShadowSize).U32(Extra[0]).U32(Extra[1]).U32(Extra[2]);
        w.U32(CountOf(Spheres.size(), SphereCount));
        for (const auto& s : Spheres) s.Write(w);
        w.U32(CountOf(Boxes.size(), BoxCount));
        for (const auto& b : Boxes) b.Write(w);
        w.U32(CountOf(Cylindres.size(), CylindreCount));
        for (const auto& c : Cylindres) c.Write(w);
        w.Bytes(FaceTree.data(), FaceTree.size());
        w.U32(CountOf(Packed.size(), PackedCount));
        for (const auto& p : Packed) w.U16(static_cast<uint16_t>(p[0])).U16(static_cast<uint16_t>(p[1])).U16(static_cast<uint16_t>(p[2]));
        if (WithConsole) Console.Write(w);
    }
};

struct FaceRecord {
    uint32_t Points[3] = {0, 1, 2};
    uint32_t Word = 0;
    float Values[3] = {0, 0, 0};
    float Facing = 0;
};

struct EdgeRecord {
    uint32_t Faces[2] = {0, 0};
    uint32_t Points[2] = {0, 1};
};

struct VolumeBlock {
    std::vector<Vec4> Points;
    std::vector<Vec4> Vectors;
    std::vector<FaceRecord> Faces;
    std::vector<EdgeRecord> Edges;
    std::optional<uint32_t> PointCount, VectorCount, FaceCount, EdgeCount;

    void Write(ByteWriter& w) const {
        w.U32(CountOf(Points.size(), PointCount));
        for (const Vec4& p : Points) w.F32(p[0]).F32(p[1]).F32(p[2]).F32(p[3]);
        w.U32(CountOf(Vectors.size(), VectorCount));
        for (const Vec4& p : Vectors) w.F32(p[0]).F32(p[1]).F32(p[2]).F32(p[3]);
        w.U32(CountOf(Faces.size(), FaceCount));
        for (const FaceRecord& f : Faces) {
            w.U32(f.Points[0]).U32(f.Points[1]).U32(f.Points[2]).U32(f.Word);
            w.F32(f.Values[0]).F32(f.Values[1]).F32(f.Values[2]).F32(f.Facing);
        }
        w.U32(CountOf(Edges.size(), EdgeCount));
        for (const EdgeRecord& e : Edges) w.U32(e.Faces[0]).U32(e.Faces[1]).U32(e.Points[0]).U32(e.Points[1]);
    }
    // A closed tetrahedron: 4 points, 4 faces, 6 edges.
    static VolumeBlock Tetrahedron() {
        VolumeBlock v;
        v.Points = {{0, 0, 0, 1}, {1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
        v.Vectors = {{9, 8, 7, 6}};
        const uint32_t f[4][3] = {{0, 2, 1}, {0, 1, 3}, {0, 3, 2}, {1, 2, 3}};
        for (int i = 0; i < 4; ++i) {
            FaceRecord r;
            for (int k = 0; k < 3; ++k) r.Points[k] = f[i][k];
            r.Word = 0xA0u + static_cast<uint32_t>(i);
            r.Values[0] = static_cast<float>(i);
            r.Facing = 5.0f;
            v.Faces.push_back(r);
        }
        const uint32_t e[6][4] = {{0, 1, 0, 1}, {0, 2, 0, 2}, {0, 3, 1, 2}, {1, 2, 0, 3}, {1, 3, 1, 3}, {2, 3, 2, 3}};
        for (const auto& x : e) v.Edges.push_back(EdgeRecord{{x[0], x[1]}, {x[2], x[3]}});
        return v;
    }
};

struct RotShapeBlock {
    PointsBlock Points;
    std::vector<int32_t> SpriteMaterials;
    bool MaterialNames = false;  // object flag 2
    std::vector<std::string> SpriteNames;
    std::vector<Vec3> Vectors;
    std::vector<std::array<float, 2>> UVs;
    std::vector<uint32_t> Materials;
    float Near = 0;
    uint16_t Mode = 0;
    std::optional<uint32_t> SpriteCount, VectorCount, UVCount, MaterialCount;

    void Write(ByteWriter& w) const {
        Points.Write(w);
        w.U32(CountOf(SpriteMaterials.size(), SpriteCount));
        for (int32_t m : SpriteMaterials) w.S32(m);
        if (MaterialNames)
            for (const std::string& n : SpriteNames) w.U32(RscId(n));
        w.U32(CountOf(Vectors.size(), VectorCount));
        for (const Vec3& v : Vectors) w.F32(v[0]).F32(v[1]).F32(v[2]);
        w.U32(CountOf(UVs.size(), UVCount));
        for (const auto& t : UVs) w.F32(t[0]).F32(t[1]);
        w.U32(CountOf(Materials.size(), MaterialCount));
        for (uint32_t id : Materials) w.U32(id);
        w.F32(Near).U16(Mode);
    }
};

struct RotShapeDataBlock {
    uint32_t Flags = 0;
    float Color[4] = {1, 1, 1, 1};
    std::vector<uint16_t> SpriteFlags;
    std::vector<std::array<uint32_t, 7>> Records;
    std::optional<uint32_t> Count;

    void Write(ByteWriter& w) const {
        w.U32(Flags).F32(Color[0]).F32(Color[1]).F32(Color[2]).F32(Color[3]);
        w.U32(CountOf(SpriteFlags.size(), Count));
        for (uint16_t f : SpriteFlags) w.U16(f);
        for (const auto& r : Records)
            for (uint32_t v : r) w.U32(v);
    }
};

// A raw 16-byte record whose bytes count up from `first`.
inline Raw16 Pattern16(uint8_t first) {
    Raw16 r;
    for (int i = 0; i < 16; ++i) r[i] = static_cast<uint8_t>(first + i);
    return r;
}

}  // namespace geom
