// AStar_Z: the walk back from the goal to the start over the level's distances.
//
// Candidates are found in arc order and the first of equal totals wins: that order decides which
// of several equal routes comes back. Both lists are fixed arrays; a step that would overflow one
// ends the walk as if it had found no predecessor.
#include "Engine/World/AStar_Z.h"

namespace {
struct Candidate {
    GraphVertex_Z* Vertex;
    f32 Weight;
};

bool InPath(GraphVertex_Z* const* path, u32 n, const GraphVertex_Z* v) {
    for (u32 i = 0; i < n; ++i)
        if (path[i] == v) return true;
    return false;
}

// The steps other -> current, in arc order; false when they do not fit the list.
bool Gather(const GraphLevel_Z& level, const GraphVertex_Z* current, bool secondSet, Candidate* list, u32& n) {
    n = 0;
    for (u32 a = 0; a < level.NbArcs; ++a) {
        const GraphArc_Z& arc = level.ArcArray[a];
        GraphVertex_Z* other = arc.Vertex1 == current ? arc.Vertex2 : arc.Vertex2 == current ? arc.Vertex1 : nullptr;
        if (!other || !other->Weights) continue;
        for (u32 k = 0; k < other->NbNeighbors; ++k) {
            if (other->Neighbors[k] != current) continue;
            if (n == ASTAR_MAX_CANDIDATES) return false;
            list[n++] = {other, other->GetWeight(k, secondSet)};
        }
    }
    return true;
}
}  // namespace

u32 AStar_Z::WalkBack(const GraphLevel_Z& level, const GraphVertex_Z* start, GraphVertex_Z* goal, f32 budget,
                      bool secondSet, GraphVertex_Z** path) const {
    u32 n = 1;
    path[0] = goal;
    if (goal->Dist == GRAPH_FAR_DIST) return n;
    f32 best = GRAPH_FAR_DIST;
    GraphVertex_Z* current = goal;
    Candidate list[ASTAR_MAX_CANDIDATES];
    while (current != start) {
        u32 nbCandidates = 0;
        if (!Gather(level, current, secondSet, list, nbCandidates)) return 1;
        GraphVertex_Z* choice = nullptr;
        // The shortest predecessor; a vertex already walked through is never taken again.
        for (u32 i = 0; i < nbCandidates; ++i) {
            const f32 total = list[i].Vertex->Dist + list[i].Weight;
            if (total < best && !InPath(path, n, list[i].Vertex)) {
                choice = list[i].Vertex;
                best = total;
            }
        }
        if (budget > 0.0f) {
            for (u32 i = 0; i < nbCandidates; ++i) {
                GraphVertex_Z* v = list[i].Vertex;
                if (InPath(path, n, v) || !(v->Dist < current->Dist + 2.0f)) continue;
                choice = v;
                best = GRAPH_FAR_DIST;
                budget -= list[i].Weight - (current->Dist - v->Dist);
                break;
            }
        }
        if (!choice) return 1;
        if (choice != start) {
            if (n == ASTAR_MAX_PATH) return 1;
            path[n++] = choice;
        }
        current = choice;
    }
    return n;
}
