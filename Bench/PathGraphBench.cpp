// The path graph's distance pass and whole path search on grid graphs of 100, 500 and 2,000
// vertices, side by side with a binary-heap Dijkstra (std::priority_queue) over the same graph;
// and the nearest-vertex query on grids of 500 and 8,000 vertices at the same density.
#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <queue>
#include <vector>

#include "Engine/World/AStar_Z.h"
#include "Tests/Support/GraphFixture.h"

namespace {
struct Sized {
    uint32_t w, h;
};
const Sized kSizes[] = {{10, 10}, {20, 25}, {40, 50}, {80, 100}};

std::unique_ptr<Graph_Z> MakeGrid(int index) {
    GraphWriter w;
    w.levels.push_back(GridGraphLevel(kSizes[index].w, kSizes[index].h));
    std::unique_ptr<Graph_Z> g = MakeGraph(w);
    SetGraphWeights(*g->GetIndLevel(0), [](u32 i, u32 k) { return float(1 + (i * 7 + k) % 5); });
    return g;
}

// The reference: adjacency as plain vectors, distances with a binary heap.
struct Reference {
    std::vector<std::vector<std::pair<u32, float>>> out;
    explicit Reference(const GraphLevel_Z& l) : out(l.NbVertices) {
        for (u32 i = 0; i < l.NbVertices; ++i)
            for (u32 k = 0; k < l.Vertices[i].NbNeighbors; ++k)
                out[i].push_back({static_cast<u32>(l.Vertices[i].Neighbors[k] - l.Vertices), l.Vertices[i].Weights[k]});
    }
    void Run(u32 source, std::vector<float>& dist) const {
        dist.assign(out.size(), 1e10f);
        using Item = std::pair<float, u32>;
        std::priority_queue<Item, std::vector<Item>, std::greater<Item>> heap;
        dist[source] = 0.0f;
        heap.push({0.0f, source});
        while (!heap.empty()) {
            auto [d, i] = heap.top();
            heap.pop();
            if (d > dist[i]) continue;
            for (auto [j, w] : out[i])
                if (d + w < dist[j]) heap.push({dist[j] = d + w, j});
        }
    }
};

void Distances_GraphLevel(benchmark::State& state) {
    std::unique_ptr<Graph_Z> g = MakeGrid(static_cast<int>(state.range(0)));
    GraphLevel_Z* l = g->GetIndLevel(0);
    for (auto _ : state) {
        l->Reset();
        l->UpdateDistanceFromNode(l->GetIndNode(0), false);
        benchmark::DoNotOptimize(l->GetIndNode(l->NbVertices - 1)->Dist);
    }
    state.counters["vertices"] = l->NbVertices;
}

void Distances_BinaryHeap(benchmark::State& state) {
    std::unique_ptr<Graph_Z> g = MakeGrid(static_cast<int>(state.range(0)));
    Reference ref(*g->GetIndLevel(0));
    std::vector<float> dist;
    for (auto _ : state) {
        ref.Run(0, dist);
        benchmark::DoNotOptimize(dist.back());
    }
    state.counters["vertices"] = static_cast<double>(dist.size());
}

// Corner to corner: the longest shortest route of the grid.
void Search_AStar(benchmark::State& state) {
    std::unique_ptr<Graph_Z> g = MakeGrid(static_cast<int>(state.range(0)));
    GraphLevel_Z* l = g->GetIndLevel(0);
    AStar_Z search(512);
    GraphVertex_Z *start = l->GetIndNode(0), *goal = l->GetIndNode(l->NbVertices - 1);
    for (auto _ : state) {
        l->Reset();
        search.Init(start, goal, nullptr, nullptr);
        search.GetPathFromNode(l, start, goal, 0.0f, false);
        benchmark::DoNotOptimize(search.Result);
    }
    state.counters["vertices"] = l->NbVertices;
}

// Positions spread over the whole level (argument 1: every query lands anywhere) or following a
// walk of small steps, the way the trail's end points move (argument 0).
void Nearest_GraphLevel(benchmark::State& state) {
    std::unique_ptr<Graph_Z> g = MakeGrid(static_cast<int>(state.range(0)));
    GraphLevel_Z* l = g->GetIndLevel(0);
    const bool spread = state.range(1) != 0;
    const float w = float(kSizes[state.range(0)].w), h = float(kSizes[state.range(0)].h);
    u32 i = 0;
    Vec3f p(w * 0.5f, 0.0f, h * 0.5f);
    for (auto _ : state) {
        i = i * 1664525u + 1013904223u;
        if (spread) {
            p = Vec3f(float(i % 1000) / 1000.0f * (w - 1.0f), 0.0f, float((i >> 10) % 1000) / 1000.0f * (h - 1.0f));
        } else {
            p.x += float(int(i >> 28) - 8) * 0.05f;
            p.z += float(int((i >> 24) & 15) - 8) * 0.05f;
            if (p.x < 0.0f || p.x > w - 1.0f) p.x = w * 0.5f;
            if (p.z < 0.0f || p.z > h - 1.0f) p.z = h * 0.5f;
        }
        benchmark::DoNotOptimize(l->GetNearestNode(p));
    }
    state.counters["vertices"] = l->NbVertices;
}
}  // namespace

BENCHMARK(Distances_GraphLevel)->Arg(0)->Arg(1)->Arg(2);
BENCHMARK(Distances_BinaryHeap)->Arg(0)->Arg(1)->Arg(2);
BENCHMARK(Search_AStar)->Arg(0)->Arg(1)->Arg(2);
BENCHMARK(Nearest_GraphLevel)->Args({1, 0})->Args({3, 0})->Args({1, 1})->Args({3, 1});
