// LevelWorld: the world resource of a level, as the level tool writes it and the world loader
// (Engine/World) reads it. Two parts:
//  - the stored layouts: SeadGridWriter (a node grid: header, cell heads, entries) and WorldWriter
//    (the whole world block after its link block). SeadGridWriter::File lays out the filing that the
//    grid's own filing builds for the same spheres in the same order (entries taken from a pool that
//    grows 16 at a time, each node's cells row by row, each new entry at the head of its cell),
//    computed here independently. The tests, fuzz seeds and benchmarks use the same layouts
//    (Tests/Support/WorldWriter.h).
//  - BuildLevelWorld, the level tool's entry: the level's nodes with their world bounding spheres in,
//    the world block and each node's grid fields out (the node records carry them, so that a loaded
//    node finds itself already filed where the stored grids say).
// Host code: standard library only; every word goes through the one big-endian writer.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "Tests/Support/ByteWriter.h"

struct SeadGridWriter {
    struct Entry {
        int32_t Next = -1, Previous = -1, NextOfNode = -1, Cell = -1;
        uint32_t NodeId = 0;
    };
    float OriginX = 0, OriginZ = 0, FarX = 0, FarZ = 0, InvX = 0, InvZ = 0;
    int32_t Columns = 0, Rows = 0, FreeHead = -1, FreeCount = 0;
    std::vector<int32_t> Cells;
    std::vector<Entry> Entries;

    // An empty grid of columns x rows over (x0, z0)..(x1, z1).
    static SeadGridWriter Empty(float x0, float z0, float x1, float z1, int32_t columns, int32_t rows) {
        SeadGridWriter g;
        g.OriginX = x0, g.OriginZ = z0, g.FarX = x1, g.FarZ = z1;
        g.InvX = 1.0f / (x1 - x0), g.InvZ = 1.0f / (z1 - z0);
        g.Columns = columns, g.Rows = rows;
        g.Cells.assign(size_t(columns) * size_t(rows), -1);
        return g;
    }

    // The cell rectangle of a node's square, as the grid computes it; false when not filed.
    bool Rect(float cx, float cz, float r, int32_t& x0, int32_t& z0, int32_t& x1, int32_t& z1) const {
        if (!(r > 0) || Columns <= 0) return false;
        const float kx = InvX * float(Columns), kz = InvZ * float(Rows);
        auto coord = [](float v, int32_t n) { return int32_t(v < -1.0f ? -1.0f : v > float(n + 1) ? float(n + 1) : v); };
        x0 = coord((cx - r - OriginX) * kx, Columns);
        z0 = coord((cz - r - OriginZ) * kz, Rows);
        x1 = coord((cx + r - OriginX) * kx, Columns) + 1;
        z1 = coord((cz + r - OriginZ) * kz, Rows) + 1;
        if (x1 < 0 || z1 < 0 || x0 >= Columns || z0 >= Rows) return false;
        if (x1 > Columns) x1 = Columns;
        if (z1 > Rows) z1 = Rows;
        if (x0 < 0) x0 = 0;
        if (z0 < 0) z0 = 0;
        return x1 > x0 && z1 > z0;
    }

    // Files one node (its resource id and bounding circle); answers its first entry (-1 when not filed).
    int32_t File(uint32_t nodeId, float cx, float cz, float r) {
        int32_t x0, z0, x1, z1;
        if (!Rect(cx, cz, r, x0, z0, x1, z1)) return -1;
        int32_t chain = -1;
        for (int32_t row = z0; row < z1; ++row)
            for (int32_t col = x0; col < x1; ++col) {
                const int32_t cell = row * Columns + col;
                const int32_t e = Take();
                Entry& en = Entries[size_t(e)];
                en.Next = Cells[size_t(cell)];
                en.Previous = -1;
                if (en.Next >= 0) Entries[size_t(en.Next)].Previous = e;
                en.NextOfNode = chain;
                en.Cell = cell;
                en.NodeId = nodeId;
                Cells[size_t(cell)] = e;
                chain = e;
            }
        return chain;
    }

    void Write(ByteWriter& w) const {
        w.F32(OriginX).F32(OriginZ).F32(FarX).F32(FarZ).F32(InvX).F32(InvZ);
        w.S32(Columns).S32(Rows).S32(FreeHead).S32(FreeCount);
        w.U32(uint32_t(Cells.size()));
        for (int32_t c : Cells) w.S32(c);
        w.U32(uint32_t(Entries.size()));
        for (const Entry& e : Entries) w.S32(e.Next).S32(e.Previous).S32(e.NextOfNode).S32(e.Cell).U32(e.NodeId);
    }

private:
    void Grow() {
        const int32_t old = int32_t(Entries.size());
        Entries.resize(Entries.size() + 16);
        for (int32_t i = 0; i < 16; ++i) Entries[size_t(old + i)].NextOfNode = i < 15 ? old + i + 1 : FreeHead;
        FreeHead = old;
        FreeCount += 16;
    }
    int32_t Take() {
        if (FreeHead < 0) Grow();
        const int32_t e = FreeHead;
        FreeHead = Entries[size_t(e)].NextOfNode;
        if (FreeHead < 0) Grow();
        --FreeCount;
        return e;
    }
};

struct WorldWriter {
    struct Range {
        float X0 = 0, Z0 = 0, X1 = 0, Z1 = 0;
        uint32_t Words[2] = {0, 0};
        std::vector<std::pair<float, float>> Outline;
        uint32_t Boxes = 0;  // written as 64 bytes each
    };
    struct SubLevel {
        int32_t Kind = 1, Word2 = 0, Id = 0;
        uint8_t Reserved[12] = {};
        Range Region;
        std::vector<uint8_t> Block;
        std::vector<int32_t> Neighbours, NeededWith, ExcludedBy;
    };
    std::vector<uint32_t> NamedNodes;
    uint32_t Root = 0;
    SeadGridWriter DisplayGrid, CollisionGrid;
    std::vector<uint32_t> Animations, CameraZones, Graphs, ZoneObjects, ExtraResources;
    std::vector<SubLevel> SubLevels;
    uint32_t Warp = 0, GameObjLib = 0, Extra1 = 0, Extra2 = 0;

    static void Ids(ByteWriter& w, const std::vector<uint32_t>& ids) {
        w.U32(uint32_t(ids.size()));
        for (uint32_t id : ids) w.U32(id);
    }
    static void Lists(ByteWriter& w, const std::vector<int32_t>& v) {
        w.U32(uint32_t(v.size()));
        for (int32_t i : v) w.S32(i);
    }
    static void WriteRange(ByteWriter& w, const Range& r) {
        w.F32(r.X0).F32(r.Z0).F32(r.X1).F32(r.Z1).U32(r.Words[0]).U32(r.Words[1]);
        w.U32(uint32_t(r.Outline.size()));
        for (const auto& p : r.Outline) w.F32(p.first).F32(p.second);
        w.U32(r.Boxes);
        w.Fill(size_t(r.Boxes) * 64, 0x5A);
    }
    void Write(ByteWriter& w) const {
        Ids(w, NamedNodes);
        w.U32(Root);
        DisplayGrid.Write(w);
        CollisionGrid.Write(w);
        Ids(w, Animations);
        Ids(w, CameraZones);
        Ids(w, Graphs);
        Ids(w, ZoneObjects);
        Ids(w, ExtraResources);
        w.U32(uint32_t(SubLevels.size()));
        for (const SubLevel& s : SubLevels) {
            w.S32(s.Kind).S32(s.Word2).S32(s.Id).Bytes(s.Reserved, 12);
            WriteRange(w, s.Region);
            w.U32(uint32_t(s.Block.size())).Bytes(s.Block.data(), s.Block.size());
            Lists(w, s.Neighbours);
            Lists(w, s.NeededWith);
            Lists(w, s.ExcludedBy);
        }
        w.U32(Warp).U32(GameObjLib).U32(Extra1).U32(Extra2);
    }
    std::vector<uint8_t> Bytes() const {
        ByteWriter w;
        Write(w);
        return w.Vector();
    }
};


// ---- the level tool's interface ----

// One node of the level. Nodes with an object are filed in the grids; a node without one (a group,
// the root) is left out of both, as the engine's own filing does.
struct LevelWorldNode {
    std::string Name;              // the node's resource name (its id is the name's identifier)
    float X = 0, Y = 0, Z = 0;     // world bounding sphere: centre, in the engine's frame
    float Radius = 0;              //   and radius (0: never filed)
    bool InDisplayGrid = true;     // false: node flag 0x20000 or object flag 0x4 (collision-only)
    bool InCollisionGrid = true;   // false: node flag 0x10000 or object flag 0x8 (not collidable)
};

// A node's fields for one grid, to write into its node record: the first entry of its chain and its
// cell rectangle (first column, first row, end column, end row; all -1 when not filed).
struct LevelGridFields {
    int32_t Entry = -1;
    int16_t Rect[4] = {-1, -1, -1, -1};
};
struct LevelNodeFiling {
    LevelGridFields Display, Collision;
};

struct LevelWorldDesc {
    std::string Root;                      // the root node's resource name (required)
    std::vector<std::string> NamedNodes;   // nodes GetNodeByName finds outside the root's tree
    std::string GameObjLib;                // the world's game-object library ("" none)
    std::vector<std::string> Graphs;       // the world's path graphs (the first is the one searched)
    std::vector<std::string> Animations;   // the world's scene animations (run every frame)
    std::vector<LevelWorldNode> Nodes;     // every node of the level with an object, in tree order
    float CellSize = 8.0f;                 // wanted cell edge (the grid is cut in whole cells)
    int32_t MaxCells = 64;                 // cells along each axis at most
    float Margin = 1.0f;                   // added around the nodes' squares on every side
};

struct LevelWorldResult {
    std::vector<uint8_t> Data;             // the world's data block (after its link block)
    std::vector<LevelNodeFiling> Filing;   // one per LevelWorldDesc::Nodes entry, same order
    float GridMin[2] = {0, 0}, GridMax[2] = {0, 0};  // the grids' x/z corners
    int32_t Columns = 0, Rows = 0;
};

// Builds the world block: both grids over the nodes' XZ squares (margin added, cells of about
// CellSize, at most MaxCells a side), every node filed in the grids it asks for, in the order given.
// Answers false with a message (and an empty result) for a missing root or node name, a non-finite or
// negative sphere, or more grid entries than the loader accepts.
bool BuildLevelWorld(const LevelWorldDesc& desc, LevelWorldResult& out, std::string& error);

// The identifier a resource name is linked by in packed files (the engine's name hash).
uint32_t LevelResourceId(const std::string& name);

