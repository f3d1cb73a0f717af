// GraphLevel_Z: the shortest distances from one vertex to every other.
//
// The open list is a plain array scanned for its smallest entry and emptied by swapping with the
// last one; the order in which vertices enter it (neighbour order) decides ties, and so which
// route the path search walks back along. Keep it that way.
#include "Engine/Core/Assert_Z.h"
#include "Engine/World/GraphLevel_Z.h"

void GraphLevel_Z::UpdateDistanceFromNode(GraphVertex_Z* source, bool secondSet) {
    if (source == LastSource && !secondSet && source) return;
    LastSource = source;
    LastFlag = secondSet ? 1 : 0;

    for (u32 i = 0; i < NbVertices; ++i) {
        Vertices[i].Dist = Vertices[i].IsClosed() ? -1.0f : GRAPH_FAR_DIST;
        Vertices[i].OpenIndex = -1;
    }
    // Without a source of this level, or without costs to read, no vertex is reached.
    if (!Owns(source) || !HasWeights()) {
        for (u32 i = 0; i < NbVertices; ++i) Vertices[i].Dist = GRAPH_FAR_DIST;
        LastSource = nullptr;
        return;
    }

    GraphVertex_Z* open[GRAPH_OPEN_LIST_SIZE];
    u32 nbOpen = 1;
    bool reported = false;
    open[0] = source;
    source->Dist = 0.0f;
    source->OpenIndex = 0;
    GraphVertex_Z* current = source;
    while (current) {
        // Out of the list: the last entry takes its slot; the vertex keeps its index, so it is
        // never opened again.
        GraphVertex_Z* last = open[--nbOpen];
        open[current->OpenIndex] = last;
        last->OpenIndex = current->OpenIndex;

        for (u32 k = 0; k < current->NbNeighbors; ++k) {
            GraphVertex_Z* next = current->Neighbors[k];
            if (next->IsClosed()) continue;
            const f32 d = current->Dist + current->GetWeight(k, secondSet);
            if (!(next->Dist > d)) continue;
            if (next->OpenIndex == -1) {
                if (nbOpen == GRAPH_OPEN_LIST_SIZE) {
                    // A vertex that finds no room stays unreached rather than overrunning the list.
                    if (!reported)
                        ExceptionFonc_Z("NbOpen<1024", "GraphLevel_Z", 0, "Path graph: open list full, vertices left out");
                    reported = true;
                    continue;
                }
                next->OpenIndex = static_cast<s32>(nbOpen);
                open[nbOpen++] = next;
            }
            next->Dist = d;
        }

        current = nullptr;
        f32 best = GRAPH_FAR_DIST;
        for (u32 i = 0; i < nbOpen; ++i) {
            if (open[i]->Dist < best) {
                best = open[i]->Dist;
                current = open[i];
            }
        }
    }

    for (u32 i = 0; i < NbVertices; ++i)
        if (Vertices[i].IsClosed()) Vertices[i].Dist = GRAPH_FAR_DIST;
}
