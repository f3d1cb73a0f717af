// SurfaceWriter: builds patch surface data blocks (the points block, then the surface's records)
// and voxel index blocks for tests and fuzz seeds. Grid() lays out gx x gz flat patches of a given
// side over a lattice of (3 gx + 1) x (3 gz + 1) vertices (control points at thirds of straight
// edges), their shared edges stored left to right and top to bottom, so that the bottom and left
// edges of every patch are walked reversed.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "Tests/Support/ByteWriter.h"

namespace SurfaceWriter {

struct V3 {
    float x, y, z;
};

struct PatchRec {
    uint16_t Flags = 0;
    uint16_t ZoneList = 0;
    std::array<uint16_t, 4> EdgeIds{0, 0, 0, 0};
    std::array<uint16_t, 4> ColorIds{0, 0, 0, 0}, NormalIds{0, 0, 0, 0}, UVIds{0, 0, 0, 0}, UV2Ids{0, 0, 0, 0};
    uint32_t MaterialAnimId = 0;
    // The patch's bounding sphere (centre, radius) and box (three rows of an axis and a centre
    // coordinate, the half extents, the radius), local.
    float Sphere[4] = {0, 0, 0, 1};
    float Box[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
};

struct EdgeRec {
    uint16_t End0, End1, Ctrl0, Ctrl1;
};

struct EdgeColRec {
    float Sphere[4] = {0, 0, 0, 1};
    uint32_t Flags = 0, EdgeId = 0;
};

struct TreeRec {
    float Sphere[4] = {0, 0, 0, 1};
    uint32_t Flags = 0;
    int16_t A = 0, B = 0;
};

// The stored voxel index: voxels (first, count), patch lists, the header fields and the patch count.
struct IndexRec {
    std::vector<std::array<int16_t, 2>> Voxels;
    std::vector<int16_t> Lists;
    float Rotation[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    float Extents[3] = {1, 1, 1}, Upper[3] = {0, 0, 0}, Center[3] = {0, 0, 0}, Scale[3] = {1, 1, 1};
    int32_t Stride = 0, Counts[3] = {0, 0, 0};
    uint32_t Patches = 0;

    void Write(ByteWriter& w) const {
        w.U32(uint32_t(Voxels.size()));
        for (const auto& v : Voxels) w.U16(uint16_t(v[0])).U16(uint16_t(v[1]));
        w.U32(uint32_t(Lists.size()));
        for (int16_t p : Lists) w.U16(uint16_t(p));
        w.Fill(48);
        for (auto& row : Rotation)
            for (float f : row) w.F32(f);
        for (const float* v : {Extents, Upper, Center}) w.F32(v[0]).F32(v[1]).F32(v[2]).F32(0);
        w.Fill(16);
        w.F32(Scale[0]).F32(Scale[1]).F32(Scale[2]).F32(0);
        w.S32(Stride).S32(Counts[0]).S32(Counts[1]).S32(Counts[2]);
        w.U32(Patches);
    }
};

struct Surface {
    std::vector<V3> Vertices;
    std::vector<EdgeColRec> EdgeCols, ClingEdges;
    std::vector<PatchRec> Patches;
    std::vector<EdgeRec> Edges;
    std::vector<V3> Normals, Colors;
    std::vector<std::array<float, 2>> UVs;
    std::vector<uint16_t> ZoneLists;
    std::vector<TreeRec> Tree;
    bool HasIndex = false;
    IndexRec Index;

    void Write(ByteWriter& w) const {
        w.U32(uint32_t(Vertices.size()));
        for (const V3& v : Vertices) w.F32(v.x).F32(v.y).F32(v.z);
        w.U32(0);  // vertex records
        w.U32(0).U32(0);  // empty morpher
        for (const auto* list : {&EdgeCols, &ClingEdges}) {
            w.U32(uint32_t(list->size()));
            for (const EdgeColRec& e : *list) {
                for (float f : e.Sphere) w.F32(f);
                w.U32(e.Flags).U32(e.EdgeId).Fill(8);
            }
        }
        w.U32(uint32_t(Patches.size()));
        for (const PatchRec& p : Patches) {
            w.U16(p.Flags).U16(p.ZoneList);
            for (uint16_t id : p.EdgeIds) w.U16(id);
            w.U32(0xDEADBEEF);  // material pointer, ignored
            for (float f : p.Sphere) w.F32(f);
            w.F32(0).F32(0).F32(0).F32(10001.0f).F32(0).F32(1).F32(0).F32(1);  // cull cone, not set
            for (float f : p.Box) w.F32(f);
            w.Fill(8);
            for (const auto* ids : {&p.ColorIds, &p.NormalIds, &p.UVIds, &p.UV2Ids})
                for (uint16_t id : *ids) w.U16(id);
            w.U16(0x1234).U16(0);  // cache slot (the loader resets it), reserved
            w.U32(p.MaterialAnimId);
        }
        w.U32(uint32_t(Edges.size()));
        for (const EdgeRec& e : Edges) w.U16(e.End0).U16(e.End1).U16(e.Ctrl0).U16(e.Ctrl1);
        for (const auto* list : {&Normals, &Colors}) {
            w.U32(uint32_t(list->size()));
            for (const V3& v : *list) w.F32(v.x).F32(v.y).F32(v.z);
        }
        w.U32(uint32_t(UVs.size()));
        for (const auto& uv : UVs) w.F32(uv[0]).F32(uv[1]);
        w.U32(uint32_t(ZoneLists.size()));
        for (uint16_t z : ZoneLists) w.U16(z);
        w.U32(uint32_t(Tree.size()));
        for (const TreeRec& t : Tree) {
            for (float f : t.Sphere) w.F32(f);
            w.U32(t.Flags).U16(uint16_t(t.A)).U16(uint16_t(t.B)).Fill(8);
        }
        w.U8(HasIndex ? 1 : 0);
        if (HasIndex) Index.Write(w);
    }
    std::vector<uint8_t> Bytes() const {
        ByteWriter w;
        Write(w);
        return w.Vector();
    }
};

// gx x gz flat patches of the given side in the plane y = 0, x to the right, z down the rows.
inline Surface Grid(int gx, int gz, float side) {
    Surface s;
    const int nx = 3 * gx + 1, nz = 3 * gz + 1;
    const float step = side / 3.0f;
    for (int b = 0; b < nz; ++b)
        for (int a = 0; a < nx; ++a) s.Vertices.push_back({a * step, 0.0f, b * step});
    auto vid = [&](int a, int b) { return uint16_t(b * nx + a); };
    // Horizontal edges (row of patch boundaries r, patch column i), then vertical ones.
    auto hEdge = [&](int i, int r) { return uint16_t(r * gx + i); };
    auto vEdge = [&](int c, int j) { return uint16_t((gz + 1) * gx + j * (gx + 1) + c); };
    for (int r = 0; r <= gz; ++r)
        for (int i = 0; i < gx; ++i)
            s.Edges.push_back({vid(3 * i, 3 * r), vid(3 * i + 3, 3 * r), vid(3 * i + 1, 3 * r), vid(3 * i + 2, 3 * r)});
    for (int j = 0; j < gz; ++j)
        for (int c = 0; c <= gx; ++c)
            s.Edges.push_back({vid(3 * c, 3 * j), vid(3 * c, 3 * j + 3), vid(3 * c, 3 * j + 1), vid(3 * c, 3 * j + 2)});
    s.Normals.push_back({0, 1, 0});
    s.Colors.push_back({1, 1, 1});
    s.UVs = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int j = 0; j < gz; ++j)
        for (int i = 0; i < gx; ++i) {
            PatchRec p;
            p.EdgeIds = {hEdge(i, j), vEdge(i + 1, j), hEdge(i, j + 1), vEdge(i, j)};
            p.Flags = 0x8 | 0x10;  // bottom and left walked against their storage
            p.UVIds = {0, 1, 2, 3};
            p.UV2Ids = {0, 1, 2, 3};
            s.Patches.push_back(p);
        }
    return s;
}

// An axis-aligned box in the surface's local space.
struct Aabb {
    float Lo[3], Hi[3];
};

// A voxel index over the axis-aligned box lo..hi with cx x cy x cz voxels (identity rotation),
// each voxel listing every patch whose box overlaps it (closed intervals).
inline IndexRec BuildIndex(const std::vector<Aabb>& patches, const float lo[3], const float hi[3], int cx, int cy,
                           int cz) {
    IndexRec r;
    const int counts[3] = {cx, cy, cz};
    for (int a = 0; a < 3; ++a) {
        r.Center[a] = (lo[a] + hi[a]) / 2;
        r.Extents[a] = (hi[a] - lo[a]) / 2;
        r.Scale[a] = counts[a] / (hi[a] - lo[a]);
        r.Upper[a] = counts[a] - 0.001f;
        r.Counts[a] = counts[a];
    }
    r.Stride = cx * cz;
    r.Patches = uint32_t(patches.size());
    r.Voxels.resize(size_t(cx * cy * cz));
    for (int y = 0; y < cy; ++y)
        for (int z = 0; z < cz; ++z)
            for (int x = 0; x < cx; ++x) {
                const int cell[3] = {x, y, z};
                auto& v = r.Voxels[size_t(x + cx * z + cx * cz * y)];
                v[0] = int16_t(r.Lists.size());
                for (size_t p = 0; p < patches.size(); ++p) {
                    bool in = true;
                    for (int a = 0; a < 3 && in; ++a) {
                        const float vlo = lo[a] + cell[a] / r.Scale[a], vhi = lo[a] + (cell[a] + 1) / r.Scale[a];
                        in = patches[p].Lo[a] <= vhi && patches[p].Hi[a] >= vlo;
                    }
                    if (in) r.Lists.push_back(int16_t(p));
                }
                v[1] = int16_t(r.Lists.size() - size_t(v[0]));
            }
    return r;
}

}  // namespace SurfaceWriter

namespace SurfaceWriter {

// A straight cling edge of a ledge, along local z = Z at height 0 from x0 to x1 (x1 < x0 walks it
// the other way), with its flags (1 side, 2 continues at its start, 4 continues at its end).
struct ClingEdgeShape {
    float X0, X1;
    uint32_t Flags;
    float Z = 0.0f;
};

// A ledge: one flat square patch of the given side at height top (x and z from 0 to side), and
// straight cling edges as given; each edge gets its own end and control vertices.
inline Surface Ledge(float side, float top, const std::vector<ClingEdgeShape>& edges) {
    Surface s = Grid(1, 1, side);
    for (V3& v : s.Vertices) v.y = top;
    for (const ClingEdgeShape& c : edges) {
        const uint16_t first = uint16_t(s.Vertices.size());
        for (int k = 0; k < 4; ++k) s.Vertices.push_back({c.X0 + (c.X1 - c.X0) * float(k) / 3.0f, 0.0f, c.Z});
        s.Edges.push_back({first, uint16_t(first + 3), uint16_t(first + 1), uint16_t(first + 2)});
        const float mid = (c.X0 + c.X1) / 2, half = (c.X1 > c.X0 ? c.X1 - c.X0 : c.X0 - c.X1) / 2;
        s.ClingEdges.push_back({{mid, 0, c.Z, half + 0.01f}, c.Flags, uint32_t(s.Edges.size() - 1)});
    }
    return s;
}

}  // namespace SurfaceWriter
