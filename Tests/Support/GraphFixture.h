// GraphFixture: loads GraphWriter descriptions into Graph_Z objects, and the graphs the path tests
// and the benchmark share: a seeded random graph and a grid with integer costs.
#pragma once

#include <cstdint>
#include <memory>
#include <random>

#include "Engine/Core/ReadCursor_Z.h"
#include "Engine/World/Graph_Z.h"
#include "Tests/Support/GraphWriter.h"

// Loads the written block into g; true when the cursor did not fail.
inline bool LoadGraph(Graph_Z& g, const ByteWriter& bytes) {
    ReadCursor_Z c(bytes.Data(), bytes.Size());
    g.Load(c);
    return !c.Failed();
}
inline std::unique_ptr<Graph_Z> MakeGraph(const GraphWriter& w) {
    std::unique_ptr<Graph_Z> g(new Graph_Z);
    LoadGraph(*g, w.Write());
    return g;
}

// Sets every step's cost, both sets, from cost(vertex index, neighbour slot).
template <class Cost> void SetGraphWeights(GraphLevel_Z& level, Cost cost) {
    level.AllocUserWeights();
    for (uint32_t i = 0; i < level.NbVertices; ++i) {
        GraphVertex_Z& v = level.Vertices[i];
        for (uint32_t k = 0; k < v.NbNeighbors; ++k) v.Weights[k] = v.Weights[v.NbNeighbors + k] = cost(i, k);
    }
}

// n vertices on a line, each joined to the next, plus random extra edges (at most 8 per vertex).
inline GraphWriter::Level RandomGraphLevel(uint32_t n, uint32_t seed) {
    std::mt19937 rng(seed);
    GraphWriter::Level l;
    for (uint32_t i = 0; i < n; ++i) l.AddVertex(float(rng() % 1000), 0.0f, float(rng() % 1000));
    for (uint32_t i = 1; i < n; ++i) l.AddEdge(i - 1, i);
    for (uint32_t e = 0; e < n * 2; ++e) {
        const uint32_t a = rng() % n, b = rng() % n;
        if (l.vertices[a].neighbors.size() < 8 && l.vertices[b].neighbors.size() < 8) {
            if (rng() % 4) l.AddEdge(a, b);
            else l.AddStep(a, b);
        }
    }
    return l;
}

// w x h vertices one unit apart, four-connected (vertex x * h + z), with a bucket grid of cells
// two units wide over the square that holds them.
inline GraphWriter::Level GridGraphLevel(uint32_t w, uint32_t h) {
    GraphWriter::Level l;
    for (uint32_t x = 0; x < w; ++x)
        for (uint32_t z = 0; z < h; ++z) l.AddVertex(float(x), 0.0f, float(z));
    for (uint32_t x = 0; x < w; ++x)
        for (uint32_t z = 0; z < h; ++z) {
            if (x + 1 < w) l.AddEdge(x * h + z, (x + 1) * h + z);
            if (z + 1 < h) l.AddEdge(x * h + z, x * h + z + 1);
        }
    const uint32_t side = w > h ? w : h;
    const uint32_t g = side / 2 + 1;
    l.SetGrid(g, 0.0f, 0.0f, float(2 * g), float(2 * g));
    l.BucketsFromPositions();
    return l;
}
