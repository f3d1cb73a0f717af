// GraphWriter: writes the data block of a path graph (Graph_Z) for test fixtures, fuzz seeds and
// benchmarks. Levels are described by vertices, arcs and an optional bucket grid; helpers add
// two-way and one-way steps and fill the grid from the vertex positions.
#pragma once

#include <cstdint>
#include <vector>

#include "Tests/Support/ByteWriter.h"

struct GraphWriter {
    struct Vertex {
        uint32_t flags = 0, resetFlags = 0;
        uint16_t ident = 0;
        float pos[3] = {0, 0, 0};
        std::vector<uint32_t> arcs, neighbors;
    };
    struct Arc {
        uint32_t value1 = 0, value2 = 0, v1 = 0, v2 = 0;
    };
    struct Level {
        std::vector<Vertex> vertices;
        std::vector<Arc> arcs;
        uint32_t gridSize = 0, value = 0;
        float boxMin[3] = {0, 0, 0}, boxMax[3] = {0, 0, 0};
        // Grid presence (rows x columns) and the lists of present buckets; sized by SetGrid.
        std::vector<uint8_t> rows;
        std::vector<std::vector<uint8_t>> cells;
        std::vector<std::vector<std::vector<uint32_t>>> lists;

        uint32_t AddVertex(float x, float y, float z, uint32_t flags = 0) {
            Vertex v;
            v.flags = v.resetFlags = flags;
            v.ident = static_cast<uint16_t>(vertices.size());
            v.pos[0] = x, v.pos[1] = y, v.pos[2] = z;
            vertices.push_back(v);
            return static_cast<uint32_t>(vertices.size() - 1);
        }
        // A one-way step a -> b over a new arc; the arc's index.
        uint32_t AddStep(uint32_t a, uint32_t b) {
            arcs.push_back({static_cast<uint32_t>(arcs.size()), 0, a, b});
            const uint32_t arc = static_cast<uint32_t>(arcs.size() - 1);
            vertices[a].arcs.push_back(arc);
            vertices[a].neighbors.push_back(b);
            return arc;
        }
        // Steps both ways over one arc.
        uint32_t AddEdge(uint32_t a, uint32_t b) {
            const uint32_t arc = AddStep(a, b);
            vertices[b].arcs.push_back(arc);
            vertices[b].neighbors.push_back(a);
            return arc;
        }
        void SetGrid(uint32_t g, float minX, float minZ, float maxX, float maxZ) {
            gridSize = g;
            boxMin[0] = minX, boxMin[2] = minZ, boxMax[0] = maxX, boxMax[2] = maxZ;
            rows.assign(g, 0);
            cells.assign(g, std::vector<uint8_t>(g, 0));
            lists.assign(g, std::vector<std::vector<uint32_t>>(g));
        }
        void AddToBucket(uint32_t row, uint32_t column, uint32_t vertex) {
            rows[row] = 1;
            cells[row][column] = 1;
            lists[row][column].push_back(vertex);
        }
        // Files every vertex in the cell under it, the way the engine finds cells.
        void BucketsFromPositions() {
            const float sx = (boxMax[0] - boxMin[0]) / float(gridSize), sz = (boxMax[2] - boxMin[2]) / float(gridSize);
            const float cell = sx > sz ? sx : sz;
            for (uint32_t i = 0; i < vertices.size(); ++i) {
                const float fx = (vertices[i].pos[0] - boxMin[0]) / cell, fz = (vertices[i].pos[2] - boxMin[2]) / cell;
                if (fx >= 0 && fx < float(gridSize) && fz >= 0 && fz < float(gridSize))
                    AddToBucket(uint32_t(fx), uint32_t(fz), i);
            }
        }
    };

    std::vector<Level> levels;
    uint32_t value = 0;
    uint32_t separator = 0xA5A5A5A5u;  // any value: the reader ignores it

    ByteWriter Write() const {
        ByteWriter w;
        w.U32(separator).U32(static_cast<uint32_t>(levels.size())).U32(value);
        for (const Level& l : levels) WriteLevel(w, l);
        w.U32(separator);
        return w;
    }

private:
    void WriteLevel(ByteWriter& w, const Level& l) const {
        const uint32_t nv = static_cast<uint32_t>(l.vertices.size());
        w.U32(nv).U32(0).U32(static_cast<uint32_t>(l.arcs.size())).U32(0);
        if (nv) {
            w.U32(separator);
            for (const Vertex& v : l.vertices) {
                w.U32(v.flags).U8(static_cast<uint8_t>(v.neighbors.size()));
                for (uint32_t a : v.arcs) w.U32(a);
                for (uint32_t n : v.neighbors) w.U32(n);
                w.U16(v.ident).U32(v.resetFlags).F32(v.pos[0]).F32(v.pos[1]).F32(v.pos[2]);
            }
            w.U32(separator);
        }
        w.U32(l.gridSize).U32(l.value).U32(separator);
        for (const Arc& a : l.arcs) w.U32(a.value1).U32(a.value2).U32(a.v1).U32(a.v2);
        w.U32(separator);
        for (float f : l.boxMin) w.F32(f);
        for (float f : l.boxMax) w.F32(f);
        w.U32(separator);
        if (nv && l.gridSize && l.rows.size() != l.gridSize) w.Fill(l.gridSize);  // no row present
        if (nv && l.gridSize && l.rows.size() == l.gridSize) {
            for (uint8_t r : l.rows) w.U8(r);
            for (uint32_t r = 0; r < l.gridSize; ++r)
                if (l.rows[r])
                    for (uint8_t c : l.cells[r]) w.U8(c);
            for (uint32_t r = 0; r < l.gridSize; ++r) {
                if (!l.rows[r]) continue;
                for (uint32_t c = 0; c < l.gridSize; ++c) {
                    if (!l.cells[r][c]) continue;
                    w.U32(static_cast<uint32_t>(l.lists[r][c].size()));
                    for (uint32_t v : l.lists[r][c]) w.U32(v);
                }
            }
        }
        w.U32(separator);
    }
};
