// AStar_Z: the result chain, ties, detours, the pool and the fixed lists.
#include "Engine/World/AStar_Z.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <vector>

#include "Tests/Support/AssertCapture.h"
#include "Tests/Support/GraphFixture.h"

namespace {
// The chain from Result, goal first.
std::vector<const GraphVertex_Z*> Chain(const AStar_Z& a) {
    // Parent links run from the goal's record back to the start's, so no reversing is needed. A
    // null Result skips the loop and gives an empty vector, which is how the tests recognise a
    // search that ran out of records.
    std::vector<const GraphVertex_Z*> out;
    for (const SearchNode_Z* n = a.Result; n; n = n->GetParent()) out.push_back(static_cast<const AStar_Z::NODE*>(n)->Vertex);
    return out;
}

// Init has to come first: it empties the pool and files the start's record, and GetPathFromNode
// then builds the chain on top of it. One AStar_Z can therefore serve many searches, but each call
// invalidates the chain of the one before.
std::vector<const GraphVertex_Z*> Search(AStar_Z& a, GraphLevel_Z* l, u32 start, u32 goal, f32 detour = 0.0f,
                                         bool second = false) {
    GraphVertex_Z *s = l->GetIndNode(start), *g = l->GetIndNode(goal);
    a.Init(s, g, nullptr, nullptr);
    a.GetPathFromNode(l, s, g, detour, second);
    return Chain(a);
}

// Cost of the step a -> b in the first set (negative when there is none).
f32 StepCost(const GraphVertex_Z* a, const GraphVertex_Z* b, bool second = false) {
    // Two vertices may be joined more than once, so the cheapest matching step is kept. The
    // negative start value doubles as the answer when no neighbour matches.
    f32 best = -1.0f;
    for (u32 k = 0; k < a->NbNeighbors; ++k)
        if (a->Neighbors[k] == b && (best < 0.0f || a->GetWeight(k, second) < best)) best = a->GetWeight(k, second);
    return best;
}

// Sum of the chain's steps toward the goal (start first), negative when a step does not exist.
f32 WalkLength(const std::vector<const GraphVertex_Z*>& chain) {
    // The chain must not be empty, since size() - 1 would wrap around. Indices fall because the
    // goal sits at 0: for a chain of 3 the steps measured are [2] to [1], then [1] to [0].
    f32 total = 0.0f;
    for (size_t i = chain.size() - 1; i > 0; --i) {
        const f32 c = StepCost(chain[i], chain[i - 1]);
        if (c < 0.0f) return -1.0f;
        total += c;
    }
    return total;
}

GraphWriter Line(u32 n) {
    GraphWriter w;
    GraphWriter::Level& l = w.levels.emplace_back();
    for (u32 i = 0; i < n; ++i) l.AddVertex(float(i), 0, 0);
    for (u32 i = 1; i < n; ++i) l.AddEdge(i - 1, i);
    return w;
}
}  // namespace

TEST(AStar_Z, NodeLinksAreOffsetsInRecords) {
    AStar_Z a(8);
    AStar_Z::NODE& n0 = a.Pool[0];
    AStar_Z::NODE& n5 = a.Pool[5];
    EXPECT_EQ(n5.GetParent(), nullptr);
    n5.SetParent(&n0);
    // The upper half of Links holds the parent as a signed 16-bit distance in records: 0 - 5 = -5,
    // which is 0xFFFB. A distance of 0 means no link, so a record cannot name itself.
    EXPECT_EQ(n5.Links, 0xFFFB0000u);
    EXPECT_EQ(n5.GetParent(), &n0);
    n0.SetChild(&n5);
    // The child's distance goes in the lower half: 5 - 0 = 5. Setting it does not raise the child
    // count, which is why the next checks still expect 0 children.
    EXPECT_EQ(n0.Links, 0x00000005u);
    EXPECT_EQ(n0.GetChild(), &n5);
    EXPECT_EQ(n0.GetChildCount(), 0);
    EXPECT_EQ(n0.GetIndChild(0), nullptr);
    n5.Reset();
    EXPECT_EQ(n5.Links, 0u);
    EXPECT_EQ(n5.Vertex, nullptr);
}

TEST(AStar_Z, StartIsGoal) {
    std::unique_ptr<Graph_Z> g = MakeGraph(Line(3));
    GraphLevel_Z* l = g->GetIndLevel(0);
    l->AllocUserWeights();
    AStar_Z a(16);
    const auto chain = Search(a, l, 1, 1);
    // Goal and start keep separate records even when they are the same vertex, so the shortest
    // chain has two entries, not one.
    ASSERT_EQ(chain.size(), 2u);
    EXPECT_EQ(chain[0], l->GetIndNode(1));
    EXPECT_EQ(chain[1], l->GetIndNode(1));
    EXPECT_FALSE(a.IsBusy());
}

TEST(AStar_Z, NoRouteGivesGoalThenStart) {
    GraphWriter w = Line(5);
    w.levels[0].AddVertex(9, 9, 9);  // 5: joined to nothing
    // Closing vertex 2 cuts the line in half: 0 and 1 can no longer reach 3 and 4. It also
    // supplies the case of a goal that is itself closed.
    w.levels[0].vertices[2].flags = GRAPH_VERTEX_CLOSED;
    std::unique_ptr<Graph_Z> g = MakeGraph(w);
    GraphLevel_Z* l = g->GetIndLevel(0);
    l->AllocUserWeights();
    AStar_Z a(16);
    struct Case {
        const char* what;
        u32 start, goal;
    };
    for (const Case& c : {Case{"unreachable", 0, 5}, Case{"behind a closed vertex", 0, 4}, Case{"closed goal", 0, 2}}) {
        SCOPED_TRACE(c.what);
        const auto chain = Search(a, l, c.start, c.goal);
        // With no route the goal's record is linked straight to the start's, so callers get a
        // two-entry chain rather than null.
        ASSERT_EQ(chain.size(), 2u);
        EXPECT_EQ(chain[0], l->GetIndNode(c.goal));
        EXPECT_EQ(chain[1], l->GetIndNode(c.start));
    }
    // Without weights nothing is reached either.
    l->FreeUserWeights();
    const auto chain = Search(a, l, 0, 1);
    ASSERT_EQ(chain.size(), 2u);
    EXPECT_EQ(chain[0], l->GetIndNode(1));
}

TEST(AStar_Z, EqualTotalsTakeTheFirstCandidateInArcOrder) {
    // Two routes of length 2 from 0 to 3: through 2 (its arc comes first) and through 1.
    GraphWriter w;
    GraphWriter::Level& lw = w.levels.emplace_back();
    for (int i = 0; i < 4; ++i) lw.AddVertex(float(i), 0, 0);
    lw.AddEdge(0, 1);
    lw.AddEdge(0, 2);
    lw.AddEdge(2, 3);
    lw.AddEdge(1, 3);
    std::unique_ptr<Graph_Z> g = MakeGraph(w);
    GraphLevel_Z* l = g->GetIndLevel(0);
    l->AllocUserWeights();
    AStar_Z a(16);
    auto chain = Search(a, l, 0, 3);
    ASSERT_EQ(chain.size(), 3u);
    // chain[1] is the only vertex between goal and start, so it tells which of the two equal
    // routes was taken.
    EXPECT_EQ(chain[1], l->GetIndNode(2));
    // Swapping the arcs' order swaps the answer.
    std::swap(l->ArcArray[2], l->ArcArray[3]);
    chain = Search(a, l, 0, 3);
    ASSERT_EQ(chain.size(), 3u);
    EXPECT_EQ(chain[1], l->GetIndNode(1));
}

TEST(AStar_Z, ChainsAreShortestWalksOnRandomGraphs) {
    for (u32 n : {10u, 100u, 250u}) {
        GraphWriter w;
        w.levels.push_back(RandomGraphLevel(n, n));
        std::mt19937 rng(n);
        for (u32 i = 0; i < n; ++i)
            if (rng() % 12 == 0) w.levels[0].vertices[i].flags = GRAPH_VERTEX_CLOSED;
        std::unique_ptr<Graph_Z> g = MakeGraph(w);
        GraphLevel_Z* l = g->GetIndLevel(0);
        // Whole-number weights from 1 to 9 add up exactly in a float, which lets the undistorted
        // walk be compared with Dist by equality further down.
        SetGraphWeights(*l, [&](u32, u32) { return float(1 + rng() % 9); });
        AStar_Z a(512);
        for (int q = 0; q < 40; ++q) {
            const u32 s = rng() % n, t = rng() % n;
            for (f32 detour : {0.0f, 25.0f, 200.0f}) {
                SCOPED_TRACE(testing::Message() << n << ": " << s << " -> " << t << " detour " << detour);
                const auto chain = Search(a, l, s, t, detour);
                ASSERT_GE(chain.size(), 2u);
                ASSERT_EQ(chain.front(), l->GetIndNode(t));
                ASSERT_EQ(chain.back(), l->GetIndNode(s));
                // The search leaves the shortest cost on the goal vertex. It must be read before
                // the next Search, which works on the same level.
                const f32 dist = l->GetIndNode(t)->Dist;
                // A closed start ends unreached itself, so the walk cannot arrive at it.
                if (dist == GRAPH_FAR_DIST || s == t || l->GetIndNode(s)->IsClosed()) {
                    EXPECT_EQ(chain.size(), 2u);
                    continue;
                }
                const f32 length = WalkLength(chain);
                // A negative length means two neighbours in the chain share no step. That is
                // allowed only when a detour was requested; with an allowance of 0 a reachable
                // goal must give a real walk.
                if (length < 0.0f) {
                    // Only the no-path answer may skip steps.
                    EXPECT_EQ(chain.size(), 2u);
                    EXPECT_NE(detour, 0.0f);
                    continue;
                }
                std::set<const GraphVertex_Z*> seen(chain.begin(), chain.end());
                EXPECT_EQ(seen.size(), chain.size()) << "a vertex comes back";
                for (const GraphVertex_Z* v : chain) EXPECT_FALSE(v->IsClosed() && v != chain.back());
                // Without an allowance the walk must cost exactly the shortest distance. With one
                // it may cost more, but it can never cost less.
                if (detour == 0.0f) EXPECT_EQ(length, dist);
                else EXPECT_GE(length, dist);
            }
        }
    }
}

TEST(AStar_Z, DetourTakesTheFirstAcceptableCandidateWhileTheAllowanceLasts) {
    // 0 - 1 - 3 is the shortest route (2); 0 - 2 - 3 costs 3 and its arc comes first at 3.
    GraphWriter w;
    GraphWriter::Level& lw = w.levels.emplace_back();
    for (int i = 0; i < 4; ++i) lw.AddVertex(float(i), 0, 0);
    lw.AddEdge(0, 1);
    lw.AddEdge(0, 2);
    lw.AddEdge(2, 3);
    lw.AddEdge(1, 3);
    std::unique_ptr<Graph_Z> g = MakeGraph(w);
    GraphLevel_Z* l = g->GetIndLevel(0);
    // Each step into or out of vertex 2 costs 1.5 and the others 1, so the route through 2 costs 3
    // and the one through 1 costs 2.
    SetGraphWeights(*l, [&](u32 i, u32 k) {
        const GraphVertex_Z& v = l->Vertices[i];
        const bool viaTwo = &v == l->GetIndNode(2) || v.Neighbors[k] == l->GetIndNode(2);
        return viaTwo ? 1.5f : 1.0f;
    });
    AStar_Z a(16);
    // With no allowance the dearer route is refused although its arc is met first, so arc order
    // decides only among acceptable candidates.
    auto chain = Search(a, l, 0, 3, 0.0f);
    ASSERT_EQ(chain.size(), 3u);
    EXPECT_EQ(chain[1], l->GetIndNode(1));
    // 50 % of 2 allows the 1.0 extra of the other route.
    chain = Search(a, l, 0, 3, 50.0f);
    ASSERT_EQ(chain.size(), 3u);
    EXPECT_EQ(chain[1], l->GetIndNode(2));
    EXPECT_EQ(WalkLength(chain), 3.0f);
}

TEST(AStar_Z, PoolOf512ServesLongPaths) {
    std::unique_ptr<Graph_Z> g = MakeGraph(Line(258));
    GraphLevel_Z* l = g->GetIndLevel(0);
    l->AllocUserWeights();
    AStar_Z a(512);
    // 256 vertices before the start: the longest path the walk holds.
    auto chain = Search(a, l, 0, 256);
    ASSERT_EQ(chain.size(), 257u);
    EXPECT_EQ(WalkLength(chain), 256.0f);
    // One more no longer fits the path list: the no-choice answer.
    chain = Search(a, l, 0, 257);
    ASSERT_EQ(chain.size(), 2u);
    EXPECT_EQ(chain[0], l->GetIndNode(257));
    // A pool too small for the chain answers null.
    AStar_Z small(10);
    // Vertices 0 to 20 need 21 chain records plus the root, far more than 10.
    EXPECT_TRUE(Search(small, l, 0, 20).empty());
    EXPECT_EQ(small.Result, nullptr);
    // This one fits: eight chain records and the root make 9 of the 10. It also shows that the
    // failed search before it left the pool usable.
    EXPECT_EQ(Search(small, l, 0, 7).size(), 8u);
}

TEST(AStar_Z, SecondInitInvalidatesTheFirstChain) {
    std::unique_ptr<Graph_Z> g = MakeGraph(Line(6));
    GraphLevel_Z* l = g->GetIndLevel(0);
    l->AllocUserWeights();
    AStar_Z a(32);
    ASSERT_EQ(Search(a, l, 0, 5).size(), 6u);
    // Kept for its address only. After the next Init the record belongs to the new search.
    AStar_Z::NODE* first = a.Result;
    a.Init(l->GetIndNode(1), l->GetIndNode(2), nullptr, nullptr);
    EXPECT_TRUE(a.IsBusy());
    EXPECT_EQ(a.Result, nullptr);
    // Init uses two records: the root at index 0 and the start at index 1, linked as the root's
    // child.
    EXPECT_EQ(a.Pool.GetNbUsed(), 2u);
    EXPECT_EQ(a.Root, &a.Pool[0]);
    EXPECT_EQ(a.Root->GetChild(), &a.Pool[1]);
    EXPECT_EQ(a.Pool[1].Vertex, l->GetIndNode(1));
    a.GetPathFromNode(l, l->GetIndNode(1), l->GetIndNode(2), 0.0f, false);
    // The new chain reuses the records the first one lived in.
    EXPECT_EQ(first, &a.Pool[6]);
    // Each chain starts at record 1 and grows upwards. The first, with six vertices, ended at
    // record 6; this one has two, so its goal is record 2.
    EXPECT_EQ(a.Result, &a.Pool[2]);
    EXPECT_EQ(Chain(a).size(), 2u);
    EXPECT_EQ(Chain(a)[0], l->GetIndNode(2));
    a.AcknowledgeCompletion();
    EXPECT_EQ(a.Result, a.Last);
}

TEST(AStar_Z, TooSmallOrTooLargePoolsStayIdle) {
    std::unique_ptr<Graph_Z> g = MakeGraph(Line(3));
    GraphLevel_Z* l = g->GetIndLevel(0);
    l->AllocUserWeights();
    // Init needs one record for the root and one for the start, so with fewer than two it stays
    // idle and the search that follows leaves Result null.
    for (u32 capacity : {0u, 1u}) {
        AStar_Z a(capacity);
        a.Init(l->GetIndNode(0), l->GetIndNode(2), nullptr, nullptr);
        EXPECT_FALSE(a.IsBusy());
        a.GetPathFromNode(l, l->GetIndNode(0), l->GetIndNode(2), 0.0f, false);
        EXPECT_EQ(a.Result, nullptr);
    }
    // The capture has to exist before the oversized pool is built, because the constructor itself
    // raises the assertion.
    AssertCapture capture;
    AStar_Z big(40000);
    EXPECT_EQ(capture.records.size(), 1u);
    EXPECT_EQ(big.Pool.GetCapacity(), 0u);
    EXPECT_TRUE(Search(big, l, 0, 2).empty());
    // 32767 is the largest signed 16-bit value, so distances between records in a pool of this
    // size still fit in half of Links.
    AStar_Z most(32767);
    EXPECT_EQ(most.Pool.GetCapacity(), 32767u);
}

TEST(AStar_Z, TooManyCandidatesEndTheWalk) {
    // 40 vertices all lead to the goal: more predecessors than the walk lists.
    GraphWriter w;
    GraphWriter::Level& lw = w.levels.emplace_back();
    const u32 goal = lw.AddVertex(0, 0, 0);
    const u32 start = lw.AddVertex(1, 0, 0);
    for (u32 i = 0; i < 40; ++i) {
        const u32 v = lw.AddVertex(2, 0, float(i));
        // Steps go one way only, start to v to goal, which makes all 40 middle vertices
        // predecessors of the goal.
        lw.AddStep(start, v);
        lw.AddStep(v, goal);
    }
    std::unique_ptr<Graph_Z> g = MakeGraph(w);
    GraphLevel_Z* l = g->GetIndLevel(0);
    l->AllocUserWeights();
    // 64 records are ample for a three-vertex chain, so a shortened answer here comes from the
    // candidate list and not from the pool.
    AStar_Z a(64);
    const auto chain = Search(a, l, start, goal);
    ASSERT_EQ(chain.size(), 2u);
    EXPECT_EQ(chain[0], l->GetIndNode(goal));
    EXPECT_EQ(chain[1], l->GetIndNode(start));
}
