// ZoneRecord: writers of the data blocks of splines (SplineBlock), spline zones (ZoneBlock) and
// camera zones (CameraZoneBlock) for the scene tests, the benchmark and the fuzz seeds. The
// writers compute what the stored records carry (chord tables, a zone's edges and direction bits,
// the grid's cells) from plain geometry, and remember where each count and first record lies
// (Offsets) so that tests can write corrupt variants. Header only.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Tests/Support/ByteWriter.h"

struct ZonePoint {
    float x, y, z;
};

// Overwrites a 16-bit big-endian word of a written block.
inline void PatchU16(std::vector<uint8_t>& bytes, size_t offset, uint16_t v) {
    bytes[offset] = uint8_t(v >> 8);
    bytes[offset + 1] = uint8_t(v);
}
inline void PatchU32(std::vector<uint8_t>& bytes, size_t offset, uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes[offset + size_t(i)] = uint8_t(v >> (24 - 8 * i));
}

// A copy of bytes with the word at offset replaced: 16 or 32 bits wide.
inline std::vector<uint8_t> Patched(const std::vector<uint8_t>& bytes, size_t offset, uint32_t v, int bits) {
    std::vector<uint8_t> b = bytes;
    if (bits == 32) PatchU32(b, offset, v);
    else PatchU16(b, offset, uint16_t(v));
    return b;
}

class SplineBlock {
public:
    struct Segment {
        uint16_t P0, P1, H0, H1;
        float Length;
        float Chords[8][7];  // from x, y, z, to x, y, z, length
    };

    // Adds a segment through four existing points and computes its chords.
    SplineBlock& AddSegment(uint16_t p0, uint16_t p1, uint16_t h0, uint16_t h1) {
        Segment s{p0, p1, h0, h1, 0.0f, {}};
        auto at = [&](double u) {
            const double v = 1.0 - u;
            const double w[4] = {v * v * v, 3 * u * v * v, 3 * u * u * v, u * u * u};
            const ZonePoint* p[4] = {&Points[p0], &Points[h0], &Points[h1], &Points[p1]};
            ZonePoint r{0, 0, 0};
            for (int i = 0; i < 4; ++i) {
                r.x += float(w[i] * p[i]->x);
                r.y += float(w[i] * p[i]->y);
                r.z += float(w[i] * p[i]->z);
            }
            return r;
        };
        for (int k = 0; k < 8; ++k) {
            const ZonePoint a = at(k / 8.0), b = at((k + 1) / 8.0);
            const float len = float(std::sqrt(double(b.x - a.x) * (b.x - a.x) + double(b.y - a.y) * (b.y - a.y) +
                                              double(b.z - a.z) * (b.z - a.z)));
            const float c[7] = {a.x, a.y, a.z, b.x, b.y, b.z, len};
            std::copy(c, c + 7, s.Chords[k]);
            s.Length += len;
        }
        Segments.push_back(s);
        Total += s.Length;
        return *this;
    }
    // A straight segment from a to b, its handles a third of the way in from each end.
    SplineBlock& AddLine(ZonePoint a, ZonePoint b) {
        const uint16_t i = uint16_t(Points.size());
        Points.push_back(a);
        Points.push_back(b);
        Points.push_back({a.x + (b.x - a.x) / 3, a.y + (b.y - a.y) / 3, a.z + (b.z - a.z) / 3});
        Points.push_back({b.x - (b.x - a.x) / 3, b.y - (b.y - a.y) / 3, b.z - (b.z - a.z) / 3});
        return AddSegment(i, uint16_t(i + 1), uint16_t(i + 2), uint16_t(i + 3));
    }

    void Write(ByteWriter& w) {
        Offsets["points"] = w.Size();
        w.U32(uint32_t(Points.size()));
        for (const ZonePoint& p : Points) w.F32(p.x).F32(p.y).F32(p.z);
        Offsets["segments"] = w.Size();
        w.U32(uint32_t(Segments.size()));
        for (const Segment& s : Segments) {
            w.U16(s.P0).U16(s.P1).U16(s.H0).U16(s.H1).U32(0x5EC5EC00u).F32(s.Length);
            for (const auto& c : s.Chords)
                for (float f : c) w.F32(f);
        }
        Offsets["spare"] = w.Size();
        w.Fill(16, 0xAB).F32(Total);
    }

    std::vector<ZonePoint> Points;
    std::vector<Segment> Segments;
    float Total = 0.0f;
    std::map<std::string, size_t> Offsets;
};

class ZoneBlock {
public:
    struct Zone {
        float Top;
        int16_t NbEdges;
        uint16_t First, Direction, State;
        // The zone's first link and its edge kinds (two bits per edge), as a zone occluder reads them.
        uint16_t FirstLink = 0x0808, Kinds = 0x1212;
    };
    // A portal link: the portal point and the neighbouring zone.
    struct Link {
        float X, Z;
        uint16_t Neighbour, Spare = 0;
    };
    struct Grid {
        float OriginX = 0, OriginZ = 0, InvWidth = 1, InvDepth = 1;
        int32_t NX = 0, NZ = 0;
    };

    // A polygon zone through (x, z) corners at height y 0, in order; its edges run from each
    // corner to the next (direction bits set). When reversed, the edges are stored from the next
    // corner to this one and the direction bits are clear. Answers the zone's index.
    int AddZone(float top, const std::vector<std::pair<float, float>>& corners, uint16_t state = 0, bool reversed = false) {
        const uint16_t base = uint16_t(Points.size());
        for (auto [x, z] : corners) Points.push_back({x, 0.0f, z});
        Zone zone{top, int16_t(corners.size()), uint16_t(EdgeLists.size()), 0, state};
        for (size_t j = 0; j < corners.size(); ++j) {
            const uint16_t a = uint16_t(base + j), b = uint16_t(base + (j + 1) % corners.size());
            EdgeLists.push_back(uint16_t(Edges.size()));
            if (reversed) {
                Edges.push_back({b, a});
            } else {
                Edges.push_back({a, b});
                zone.Direction = uint16_t(zone.Direction | (1u << j));
            }
        }
        Zones.push_back(zone);
        return int(Zones.size() - 1);
    }
    // A grid of nx x nz cells over [ox, ox + width) x [oz, oz + depth) whose cells list every zone
    // whose bounding rectangle touches them.
    void BuildGrid(int32_t nx, int32_t nz, float ox, float oz, float width, float depth) {
        G = Grid{ox, oz, 1.0f / width, 1.0f / depth, nx, nz};
        Cells.clear();
        Index.clear();
        for (int32_t cz = 0; cz < nz; ++cz)
            for (int32_t cx = 0; cx < nx; ++cx) {
                const float x0 = ox + width * cx / nx, x1 = ox + width * (cx + 1) / nx;
                const float z0 = oz + depth * cz / nz, z1 = oz + depth * (cz + 1) / nz;
                const uint16_t first = uint16_t(Index.size());
                for (size_t i = 0; i < Zones.size(); ++i) {
                    float minX = 1e30f, maxX = -1e30f, minZ = 1e30f, maxZ = -1e30f;
                    for (int j = 0; j < Zones[i].NbEdges; ++j) {
                        const auto& e = Edges[EdgeLists[Zones[i].First + size_t(j)]];
                        for (uint16_t p : {e.first, e.second}) {
                            minX = std::min(minX, Points[p].x), maxX = std::max(maxX, Points[p].x);
                            minZ = std::min(minZ, Points[p].z), maxZ = std::max(maxZ, Points[p].z);
                        }
                    }
                    if (maxX >= x0 && minX <= x1 && maxZ >= z0 && minZ <= z1) Index.push_back(uint16_t(i));
                }
                Cells.push_back({int16_t(Index.size() - first), first});
            }
    }

    void Write(ByteWriter& w) {
        w.Fill(16, 0xCD);
        Offsets["points"] = w.Size();
        w.U32(uint32_t(Points.size()));
        for (const ZonePoint& p : Points) w.F32(p.x).F32(p.y).F32(p.z);
        Offsets["edges"] = w.Size();
        w.U32(uint32_t(Edges.size()));
        for (auto [a, b] : Edges) w.U16(a).U16(b);
        Offsets["zones"] = w.Size();
        w.U32(uint32_t(Zones.size()));
        for (const Zone& z : Zones)
            w.F32(z.Top).U16(uint16_t(z.NbEdges)).U16(z.First).U16(z.FirstLink).U16(z.Direction).U16(z.Kinds).U16(z.State);
        Offsets["edgelists"] = w.Size();
        w.U32(uint32_t(EdgeLists.size()));
        for (uint16_t e : EdgeLists) w.U16(e);
        Offsets["links"] = w.Size();
        if (Links.empty()) {
            w.U32(uint32_t(NbLinks));
            for (size_t i = 0; i < NbLinks * 12; ++i) w.U8(uint8_t(i));
        } else {
            w.U32(uint32_t(Links.size()));
            for (const Link& l : Links) w.F32(l.X).F32(l.Z).U16(l.Neighbour).U16(l.Spare);
        }
        Offsets["grid"] = w.Size();
        w.F32(G.OriginX).F32(G.OriginZ).U32(0).U32(0).F32(G.InvWidth).F32(G.InvDepth).U32(0);
        Offsets["nx"] = w.Size();
        w.S32(G.NX);
        Offsets["nz"] = w.Size();
        w.S32(G.NZ);
        Offsets["cells"] = w.Size();
        for (auto [count, first] : Cells) w.U16(uint16_t(count)).U16(first);
        Offsets["index"] = w.Size();
        w.U32(uint32_t(Index.size()));
        for (uint16_t i : Index) w.U16(i);
    }

    std::vector<ZonePoint> Points;
    std::vector<std::pair<uint16_t, uint16_t>> Edges;
    std::vector<Zone> Zones;
    std::vector<uint16_t> EdgeLists;
    size_t NbLinks = 0;
    // When not empty, written in place of NbLinks filler links.
    std::vector<Link> Links;
    Grid G;
    std::vector<std::pair<int16_t, uint16_t>> Cells;
    std::vector<uint16_t> Index;
    std::map<std::string, size_t> Offsets;
};

class CameraZoneBlock : public ZoneBlock {
public:
    struct Record {
        float Yaw = 0, Fov = 1.0f, Height = 2.0f, Distance = 5.0f, Far = 100.0f, Extra = 0;
        float ExtraVec[4] = {0, 0, 0, 0};
        uint16_t Flags = 0, Edge = 0, Point = 0;
        float EdgeLength = 0;
        float EdgeDir[3] = {1, 0, 0};
    };

    // A record on an edge of the zone block; its length and direction are taken from the edge.
    int AddRecord(Record r, uint16_t edge, uint16_t point) {
        r.Edge = edge;
        r.Point = point;
        const ZonePoint& a = Points[Edges[edge].first];
        const ZonePoint& b = Points[Edges[edge].second];
        const float dx = b.x - a.x, dy = b.y - a.y, dz = b.z - a.z;
        r.EdgeLength = std::sqrt(dx * dx + dy * dy + dz * dz);
        r.EdgeDir[0] = dx / r.EdgeLength;
        r.EdgeDir[1] = dy / r.EdgeLength;
        r.EdgeDir[2] = dz / r.EdgeLength;
        Records.push_back(r);
        return int(Records.size() - 1);
    }
    // The entry of the next zone: its records' indices.
    void AddEntry(const std::vector<uint16_t>& records) {
        Entries.push_back({uint16_t(records.size()), uint16_t(Indices.size())});
        Indices.insert(Indices.end(), records.begin(), records.end());
    }

    void Write(ByteWriter& w) {
        ZoneBlock::Write(w);
        Offsets["records"] = w.Size();
        w.U32(uint32_t(Records.size()));
        for (const Record& r : Records) {
            w.F32(r.Yaw).F32(r.Fov).F32(r.Height).F32(r.Distance).F32(-1.0f).F32(r.Far).F32(r.Extra);
            for (float f : r.ExtraVec) w.F32(f);
            w.U16(r.Flags).U16(r.Edge).U16(r.Point).U16(0x5050).F32(r.EdgeLength);
            for (float f : r.EdgeDir) w.F32(f);
        }
        Offsets["entries"] = w.Size();
        w.U32(uint32_t(Entries.size()));
        for (auto [count, first] : Entries) w.U16(count).U16(first);
        Offsets["indices"] = w.Size();
        w.U32(uint32_t(Indices.size()));
        for (uint16_t i : Indices) w.U16(i);
    }

    std::vector<Record> Records;
    std::vector<std::pair<uint16_t, uint16_t>> Entries;
    std::vector<uint16_t> Indices;
};
