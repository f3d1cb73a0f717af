// GraphLevel_Z: nearest-vertex queries over the bucket grid, the distance pass against a reference
// Dijkstra, its source cache, and the arrays the level hands out.
#include "Engine/World/GraphLevel_Z.h"

#include <gtest/gtest.h>

#include <queue>
#include <random>
#include <vector>

#include "Tests/Support/AssertCapture.h"
#include "Tests/Support/GraphFixture.h"

namespace {
// Five vertices over a 4 x 4 grid of 1-unit cells from (0, 0):
//   cell (0, 0): vertex 0 alone, closed;  cell (1, 1): vertices 1 and 2, both closed;
//   cell (2, 2): vertices 3 (far corner) and 4 (near corner), open; row 3 missing.
GraphWriter NearestGraph() {
    GraphWriter w;
    GraphWriter::Level& l = w.levels.emplace_back();
    l.AddVertex(0.5f, 0.0f, 0.5f, GRAPH_VERTEX_CLOSED);
    l.AddVertex(1.2f, 0.0f, 1.2f, GRAPH_VERTEX_CLOSED);
    l.AddVertex(1.8f, 0.0f, 1.8f, GRAPH_VERTEX_CLOSED);
    // The two open vertices sit at opposite corners of one cell, so a query inside that cell has
    // to compare distances, and a full scan gives a different answer depending on the side it
    // comes from.
    l.AddVertex(2.9f, 0.0f, 2.9f);
    l.AddVertex(2.1f, 0.0f, 2.1f);
    l.SetGrid(4, 0.0f, 0.0f, 4.0f, 4.0f);
    l.BucketsFromPositions();
    return w;
}
}  // namespace

TEST(GraphLevel_Z, NearestVertex) {
    std::unique_ptr<Graph_Z> g = MakeGraph(NearestGraph());
    GraphLevel_Z* l = g->GetIndLevel(0);
    struct Case {
        const char* what;
        Vec3f pos;
        int expected;
    };
    // The first row returns a closed vertex: alone in its bucket, vertex 0 is taken without regard
    // to its flag or to vertex 1, which is nearer (0.42 against 0.57) but in another cell. Where a
    // full scan runs, only open vertices count: from (0.5, 3.5) the squared distance to vertex 4
    // is 2.56 + 1.96 = 4.52 and to vertex 3 is 5.76 + 0.36 = 6.12, so 4 wins.
    const Case cases[] = {
        {"single-vertex bucket, closed", Vec3f(0.9f, 0.0f, 0.9f), 0},
        {"bucket of closed vertices: full scan", Vec3f(1.5f, 0.0f, 1.5f), 4},
        {"nearest open in its bucket", Vec3f(2.2f, 0.0f, 2.2f), 4},
        {"nearest open in its bucket, other corner", Vec3f(2.8f, 0.0f, 2.8f), 3},
        {"y plays no part", Vec3f(2.8f, -500.0f, 2.8f), 3},
        {"outside the grid: full scan", Vec3f(-10.0f, 0.0f, -10.0f), 4},
        {"past the far side: full scan", Vec3f(9.0f, 0.0f, 9.0f), 3},
        {"over a missing row: full scan", Vec3f(3.5f, 0.0f, 3.5f), 3},
        {"over a missing bucket: full scan", Vec3f(0.5f, 0.0f, 3.5f), 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(l->GetNearestNode(c.pos), l->GetIndNode(c.expected));
    }
    // The bucket lookup has no full scan behind it: over the missing row it gives null, so a
    // caller must check the result before reading Count.
    EXPECT_EQ(l->GetNearestNodes(Vec3f(3.5f, 0.0f, 0.5f)), nullptr);
    ASSERT_NE(l->GetNearestNodes(Vec3f(2.5f, 0.0f, 2.5f)), nullptr);
    EXPECT_EQ(l->GetNearestNodes(Vec3f(2.5f, 0.0f, 2.5f))->Count, 2u);
}

// The first query lands in the bucket of vertices 3 and 4, the second outside the grid. With no
// open vertex anywhere, both end at vertex 0 rather than at null or at a closed vertex of the
// bucket.
TEST(GraphLevel_Z, NearestWhenAllClosedIsTheFirstVertex) {
    GraphWriter w = NearestGraph();
    for (GraphWriter::Vertex& v : w.levels[0].vertices) v.flags = GRAPH_VERTEX_CLOSED;
    std::unique_ptr<Graph_Z> g = MakeGraph(w);
    EXPECT_EQ(g->GetIndLevel(0)->GetNearestNode(Vec3f(2.5f, 0.0f, 2.5f)), g->GetIndLevel(0)->GetIndNode(0));
    EXPECT_EQ(g->GetIndLevel(0)->GetNearestNode(Vec3f(50.0f, 0.0f, 2.5f)), g->GetIndLevel(0)->GetIndNode(0));
}

TEST(GraphLevel_Z, InitAndArrays) {
    GraphLevel_Z l;
    ASSERT_TRUE(l.Init(3, 2));
    EXPECT_EQ(l.MaxVertices, 3u);
    EXPECT_EQ(l.MaxArcs, 2u);
    EXPECT_EQ(l.NbArcs, 0u);
    // Edges are bounded by NbArcs, still 0 here, and not by the two arcs allocated. Vertices
    // differ: index 2 can be reached straight after Init.
    EXPECT_EQ(l.GetIndEdge(0), nullptr);
    ASSERT_NE(l.GetIndNode(2), nullptr);
    EXPECT_EQ(l.GetIndNode(2)->Ident, 0xFFFF);
    EXPECT_EQ(l.GetIndNode(2)->Dist, GRAPH_FAR_DIST);
    EXPECT_EQ(l.GetIndNode(2)->OpenIndex, -1);
    EXPECT_EQ(l.GetIndNode(3), nullptr);
    EXPECT_EQ(l.ArcArray[1].Vertex1, nullptr);
    // A second Init on the same level replaces the first one's arrays. Zero sizes count as
    // success, and lookups on the empty level answer null.
    ASSERT_TRUE(l.Init(0, 0));
    EXPECT_EQ(l.GetIndNode(0), nullptr);
    EXPECT_EQ(l.GetNearestNode(Vec3f(0, 0, 0)), nullptr);
}

TEST(GraphLevel_Z, UserWeights) {
    std::unique_ptr<Graph_Z> g = MakeGraph(NearestGraph());
    GraphWriter w;
    w.levels.push_back(RandomGraphLevel(20, 3));
    g = MakeGraph(w);
    GraphLevel_Z* l = g->GetIndLevel(0);
    ASSERT_TRUE(l->AllocUserWeights(123));
    for (u32 i = 0; i < l->NbVertices; ++i) {
        const GraphVertex_Z* v = l->GetIndNode(i);
        ASSERT_NE(v->Weights, nullptr);
        // Each vertex holds two weight sets back to back, NbNeighbors values each, hence the
        // factor 2. Both start at 1.
        for (u32 k = 0; k < 2u * v->NbNeighbors; ++k) EXPECT_EQ(v->Weights[k], 1.0f);
    }
    l->FreeUserWeights();
    // The per-vertex pointers have to be cleared along with the storage, or they would dangle.
    for (u32 i = 0; i < l->NbVertices; ++i) EXPECT_EQ(l->GetIndNode(i)->Weights, nullptr);
    l->EmptyBuckets();
    EXPECT_EQ(l->Buckets, nullptr);
}

namespace {
// Shortest distances with a binary heap over the same directed steps, skipping closed vertices.
std::vector<double> Dijkstra(const GraphLevel_Z& l, u32 source, bool secondSet) {
    // The value for unreached vertices must equal GRAPH_FAR_DIST, because the results are compared
    // exactly. 1e10 is 9765625 x 2^10, so a float holds it without rounding.
    std::vector<double> dist(l.NbVertices, 1e10);
    using Item = std::pair<double, u32>;
    std::priority_queue<Item, std::vector<Item>, std::greater<Item>> heap;
    dist[source] = 0;
    heap.push({0, source});
    while (!heap.empty()) {
        auto [d, i] = heap.top();
        heap.pop();
        // A vertex is pushed again whenever its distance improves. If it went in at 9 and later at
        // 5, the 5 is popped first and the 9 is dropped here as stale.
        if (d > dist[i]) continue;
        const GraphVertex_Z& v = l.Vertices[i];
        for (u32 k = 0; k < v.NbNeighbors; ++k) {
            const u32 j = static_cast<u32>(v.Neighbors[k] - l.Vertices);
            // Only neighbours are tested, not the source, so a closed source still spreads to the
            // vertices around it.
            if (l.Vertices[j].IsClosed()) continue;
            const double nd = d + v.GetWeight(k, secondSet);
            if (nd < dist[j]) {
                dist[j] = nd;
                heap.push({nd, j});
            }
        }
    }
    // Only a closed source can hold another value by now, its starting 0. It is put back to far,
    // as the level does.
    for (u32 i = 0; i < l.NbVertices; ++i)
        if (l.Vertices[i].IsClosed()) dist[i] = 1e10;
    return dist;
}
}  // namespace

TEST(GraphLevel_Z, DistancesMatchDijkstraOnRandomGraphs) {
    for (u32 n : {10u, 37u, 200u, 1000u}) {
        for (u32 seed = 1; seed <= 3; ++seed) {
            SCOPED_TRACE(testing::Message() << n << " vertices, seed " << seed);
            GraphWriter w;
            w.levels.push_back(RandomGraphLevel(n, seed * 7919 + n));
            std::mt19937 rng(seed);
            // Vertex 0 stays open, but the source drawn below can be any vertex, so closed sources
            // are covered too.
            for (u32 i = 1; i < n; ++i)
                if (rng() % 10 == 0) w.levels[0].vertices[i].flags = GRAPH_VERTEX_CLOSED;
            std::unique_ptr<Graph_Z> g = MakeGraph(w);
            GraphLevel_Z* l = g->GetIndLevel(0);
            ASSERT_EQ(l->NbVertices, n);
            // This must come before the loop below, which writes the second set through the same
            // Weights arrays. Small whole weights keep the float sums exact, so the distances can
            // be compared for equality with the double reference.
            SetGraphWeights(*l, [&](u32, u32) { return float(1 + rng() % 20); });
            for (u32 i = 0; i < n; ++i)
                for (u32 k = 0; k < l->Vertices[i].NbNeighbors; ++k)
                    l->Vertices[i].Weights[l->Vertices[i].NbNeighbors + k] = float(1 + rng() % 5);
            // Both passes run on the same level, so the second also shows that distances left by
            // the first are cleared.
            for (bool second : {false, true}) {
                const u32 source = static_cast<u32>(rng() % n);
                l->UpdateDistanceFromNode(l->GetIndNode(source), second);
                const std::vector<double> ref = Dijkstra(*l, source, second);
                for (u32 i = 0; i < n; ++i) ASSERT_EQ(double(l->Vertices[i].Dist), ref[i]) << "vertex " << i;
            }
        }
    }
}

TEST(GraphLevel_Z, ClosedVertexOnTheOnlyRouteCutsIt) {
    GraphWriter w;
    GraphWriter::Level& lw = w.levels.emplace_back();
    for (int i = 0; i < 4; ++i) lw.AddVertex(float(i), 0, 0);
    lw.AddEdge(0, 1);
    lw.AddEdge(1, 2);
    lw.AddEdge(2, 3);
    lw.vertices[2].flags = GRAPH_VERTEX_CLOSED;
    std::unique_ptr<Graph_Z> g = MakeGraph(w);
    GraphLevel_Z* l = g->GetIndLevel(0);
    // Every weight is 1, so the distances below count steps.
    l->AllocUserWeights();
    l->UpdateDistanceFromNode(l->GetIndNode(0), false);
    EXPECT_EQ(l->GetIndNode(1)->Dist, 1.0f);
    EXPECT_EQ(l->GetIndNode(2)->Dist, GRAPH_FAR_DIST);
    EXPECT_EQ(l->GetIndNode(3)->Dist, GRAPH_FAR_DIST);
    // A closed source ends unreached itself.
    l->UpdateDistanceFromNode(l->GetIndNode(2), false);
    EXPECT_EQ(l->GetIndNode(2)->Dist, GRAPH_FAR_DIST);
    // Vertex 3 is reached from the closed source, though the pass from vertex 0 could not get
    // through to it.
    EXPECT_EQ(l->GetIndNode(3)->Dist, 1.0f);
}

TEST(GraphLevel_Z, SourceCache) {
    GraphWriter w;
    w.levels.push_back(RandomGraphLevel(30, 5));
    std::unique_ptr<Graph_Z> g = MakeGraph(w);
    GraphLevel_Z* l = g->GetIndLevel(0);
    l->AllocUserWeights();
    GraphVertex_Z* s = l->GetIndNode(0);
    GraphVertex_Z* v = l->GetIndNode(29);
    // A computation that ran overwrites the marker.
    auto computes = [&](GraphVertex_Z* source, bool second) {
        // With unit weights a pass writes 0 or more, or GRAPH_FAR_DIST, so a surviving -7 means
        // the call returned early.
        v->Dist = -7.0f;
        l->UpdateDistanceFromNode(source, second);
        return v->Dist != -7.0f;
    };
    EXPECT_TRUE(computes(s, false));
    EXPECT_EQ(l->LastSource, s);
    EXPECT_FALSE(computes(s, false));
    EXPECT_TRUE(computes(s, true));
    EXPECT_EQ(l->LastFlag, 1);
    // The second set is computed each time, even for the source just used. Only calls with the
    // first set are skipped.
    EXPECT_TRUE(computes(s, true));
    EXPECT_FALSE(computes(s, false));  // the second set left the source cached
    l->Reset();
    EXPECT_TRUE(computes(s, false));
    EXPECT_TRUE(computes(l->GetIndNode(1), false));
    // The line above cached vertex 1 as the source, so computing it again shows that the graph's
    // Reset reaches its levels.
    g->Reset();
    EXPECT_TRUE(computes(l->GetIndNode(1), false));
}

TEST(GraphLevel_Z, WithoutWeightsNothingIsReached) {
    GraphWriter w;
    w.levels.push_back(RandomGraphLevel(10, 2));
    std::unique_ptr<Graph_Z> g = MakeGraph(w);
    GraphLevel_Z* l = g->GetIndLevel(0);
    l->UpdateDistanceFromNode(l->GetIndNode(0), false);
    for (u32 i = 0; i < l->NbVertices; ++i) EXPECT_EQ(l->GetIndNode(i)->Dist, GRAPH_FAR_DIST);
    // The source is not recorded, so the cache cannot pass off these empty results as an answer
    // once weights exist.
    EXPECT_EQ(l->LastSource, nullptr);
}

TEST(GraphLevel_Z, OpenListBeyondItsCapacity) {
    // A star: the centre leads to 2,000 leaves in chains of one, 255 per hub.
    GraphWriter w;
    GraphWriter::Level& lw = w.levels.emplace_back();
    lw.AddVertex(0, 0, 0);
    // Eight hubs with 250 leaves each, plus the centre, make 2,009 vertices.
    for (u32 h = 0; h < 8; ++h) {
        const u32 hub = lw.AddVertex(1, 0, float(h));
        lw.AddStep(0, hub);
        for (u32 k = 0; k < 250; ++k) lw.AddStep(hub, lw.AddVertex(2, 0, float(k)));
    }
    std::unique_ptr<Graph_Z> g = MakeGraph(w);
    GraphLevel_Z* l = g->GetIndLevel(0);
    l->AllocUserWeights();
    AssertCapture capture;
    l->UpdateDistanceFromNode(l->GetIndNode(0), false);
    // One report for the whole pass, however many vertices found no room.
    ASSERT_EQ(capture.records.size(), 1u);
    u32 reached = 0, far = 0;
    for (u32 i = 0; i < l->NbVertices; ++i) {
        const f32 d = l->GetIndNode(i)->Dist;
        if (d == GRAPH_FAR_DIST) ++far;
        else ++reached;
        // A vertex that did not fit stays far; it never gets a wrong distance. The centre is at 0,
        // hubs at 1 and leaves at 2.
        EXPECT_TRUE(d == 0.0f || d == 1.0f || d == 2.0f || d == GRAPH_FAR_DIST);
    }
    // Some vertices must be left out, or the list was never filled and the test shows nothing. At
    // most 2,009 - 1,024 = 985 may be.
    EXPECT_GT(far, 0u);
    EXPECT_GE(reached, 1024u);
}
