// OccluderLevel: writes the data block of a zone occluder (the spline-zone block with shared
// corners, portals and walls, then the node zone-list table and the trailing block) from a plain
// plan: corner points and zones given as corner lists. Two zones that share an edge (the same two
// corners) are joined by a portal at the edge's middle; every other edge is a wall. Edges are
// stored clockwise in (x, z) (the side a camera inside the zone sees). Also generates random and
// large levels for the tests and the benchmark. Header only.
#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <random>
#include <utility>
#include <vector>

#include "Tests/Support/ByteWriter.h"
#include "Tests/Support/ZoneRecord.h"

class OccluderLevel {
public:
    struct Corner {
        float x, y, z;  // y is the wall height at the corner
    };
    struct Room {
        std::vector<int> Corners;
        float Top = 100.0f;
        uint16_t Flags = 0;
    };
    // A portal or wall as the level was built: zone, edge, corners, neighbour (-1 for a wall).
    struct Side {
        int Zone, Edge, A, B, Neighbour;
        float PortalX, PortalZ;
    };

    int AddCorner(float x, float z, float height = 10.0f) {
        Corners.push_back({x, height, z});
        return int(Corners.size() - 1);
    }
    int AddZone(std::vector<int> corners, uint16_t flags = 0, float top = 100.0f) {
        Rooms.push_back({std::move(corners), top, flags});
        return int(Rooms.size() - 1);
    }
    // An axis-aligned rectangle zone through four new or shared corners.
    int AddRect(float x0, float z0, float x1, float z1, uint16_t flags = 0, float height = 10.0f) {
        return AddZone({Find(x0, z0, height), Find(x0, z1, height), Find(x1, z1, height), Find(x1, z0, height)}, flags);
    }
    // The corner at (x, z), made when missing.
    int Find(float x, float z, float height = 10.0f) {
        for (size_t i = 0; i < Corners.size(); ++i)
            if (Corners[i].x == x && Corners[i].z == z) return int(i);
        return AddCorner(x, z, height);
    }

    // The kind bits of one edge of a zone, in place of the built ones (0 none, 1 portal, 2 wall).
    void SetKind(int zone, int edge, uint16_t kind) { KindOverride[{zone, edge}] = kind; }

    // Builds the zone block: corner splines, links, kinds, directions and the lookup grid.
    ZoneBlock Build() {
        ZoneBlock b;
        Sides.clear();
        for (const Corner& c : Corners) b.Points.push_back({c.x, c.y, c.z});
        std::map<std::pair<int, int>, int> splines;  // (low, high) corner -> spline
        std::map<std::pair<int, int>, std::vector<int>> owners;
        // Clockwise corner order of each room.
        std::vector<std::vector<int>> order(Rooms.size());
        for (size_t r = 0; r < Rooms.size(); ++r) {
            std::vector<int> cs = Rooms[r].Corners;
            double area = 0;
            for (size_t j = 0; j < cs.size(); ++j) {
                const Corner& p = Corners[size_t(cs[j])];
                const Corner& q = Corners[size_t(cs[(j + 1) % cs.size()])];
                area += double(p.x) * q.z - double(q.x) * p.z;
            }
            if (area > 0) std::reverse(cs.begin(), cs.end());
            order[r] = cs;
            for (size_t j = 0; j < cs.size(); ++j) {
                const int a = cs[j], c = cs[(j + 1) % cs.size()];
                owners[{std::min(a, c), std::max(a, c)}].push_back(int(r));
            }
        }
        for (size_t r = 0; r < Rooms.size(); ++r) {
            const std::vector<int>& cs = order[r];
            ZoneBlock::Zone z{Rooms[r].Top, int16_t(cs.size()), uint16_t(b.EdgeLists.size()), 0, Rooms[r].Flags};
            z.FirstLink = uint16_t(b.Links.size());
            z.Kinds = 0;
            for (size_t j = 0; j < cs.size(); ++j) {
                const int a = cs[j], c = cs[(j + 1) % cs.size()];
                const std::pair<int, int> key{std::min(a, c), std::max(a, c)};
                int neighbour = -1;
                for (int o : owners[key])
                    if (o != int(r)) neighbour = o;
                uint16_t kind = neighbour >= 0 ? 1 : 2;
                auto ov = KindOverride.find({int(r), int(j)});
                if (ov != KindOverride.end()) kind = ov->second;
                // Portals share one corner spline between their two zones; a wall is each zone's own.
                auto it = splines.end();
                if (kind & 1) it = splines.find(key);
                if (it == splines.end()) {
                    const int index = int(b.Edges.size());
                    b.Edges.push_back({uint16_t(a), uint16_t(c)});
                    it = (kind & 1) ? splines.emplace(key, index).first : splines.emplace(std::make_pair(-1 - index, 0), index).first;
                }
                b.EdgeLists.push_back(uint16_t(it->second));
                if (b.Edges[size_t(it->second)].first == a) z.Direction = uint16_t(z.Direction | (1u << j));
                z.Kinds = uint16_t(z.Kinds | (kind << (2 * j)));
                const float px = (Corners[size_t(a)].x + Corners[size_t(c)].x) / 2;
                const float pz = (Corners[size_t(a)].z + Corners[size_t(c)].z) / 2;
                if (kind & 1) b.Links.push_back({px, pz, uint16_t(neighbour < 0 ? 0 : neighbour)});
                Sides.push_back({int(r), int(j), a, c, (kind & 1) ? neighbour : -1, px, pz});
            }
            b.Zones.push_back(z);
        }
        float x0 = 1e30f, z0 = 1e30f, x1 = -1e30f, z1 = -1e30f;
        for (const Corner& c : Corners) {
            x0 = std::min(x0, c.x), x1 = std::max(x1, c.x);
            z0 = std::min(z0, c.z), z1 = std::max(z1, c.z);
        }
        if (Corners.empty()) x0 = z0 = 0, x1 = z1 = 1;
        b.BuildGrid(GridSize, GridSize, x0 - 1, z0 - 1, x1 - x0 + 2, z1 - z0 + 2);
        return b;
    }

    // The whole occluder block: the zone block, the table and the trailing block.
    std::vector<uint8_t> Bytes() {
        ZoneBlock b = Build();
        ByteWriter w;
        b.Write(w);
        Offsets = b.Offsets;
        Offsets["table"] = w.Size();
        w.U32(uint32_t(Table.size()));
        for (uint32_t v : Table) w.U32(v);
        Offsets["trailing"] = w.Size();
        w.U32(uint32_t(Trailing));
        w.Fill(Trailing, 0x77);
        return w.Vector();
    }

    // A rows x cols grid of square rooms of the given size from (0, 0); `doorProb` of the inner
    // shared edges are portals, the others walls. Room (i, j) is zone i * cols + j.
    static OccluderLevel Rooms2D(int rows, int cols, float size, double doorProb, uint32_t seed, float height = 10.0f) {
        OccluderLevel l;
        std::mt19937 rng(seed);
        std::uniform_real_distribution<double> u(0, 1);
        for (int i = 0; i < rows; ++i)
            for (int j = 0; j < cols; ++j) l.AddRect(j * size, i * size, (j + 1) * size, (i + 1) * size, 0, height);
        l.Build();
        std::vector<Side> sides = l.Sides;
        for (const Side& s : sides)
            if (s.Neighbour > s.Zone && u(rng) >= doorProb) {
                l.SetKind(s.Zone, s.Edge, 2);
                for (const Side& t : sides)
                    if (t.Zone == s.Neighbour && t.Neighbour == s.Zone) l.SetKind(t.Zone, t.Edge, 2);
            }
        return l;
    }

    std::vector<Corner> Corners;
    std::vector<Room> Rooms;
    std::map<std::pair<int, int>, uint16_t> KindOverride;
    std::vector<uint32_t> Table;
    size_t Trailing = 0;
    int GridSize = 8;
    std::vector<Side> Sides;
    std::map<std::string, size_t> Offsets;
};
