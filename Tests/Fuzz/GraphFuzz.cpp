// libFuzzer target of the path graph loader: any bytes as a graph's data block; a graph that loads
// is then searched (nearest vertex, distances, a path between two of its vertices) on every level.
// Built and run by scripts/fuzz, with seeds written by GraphSeeds.cpp.
#include <cstdint>

#include "Engine/Core/ReadCursor_Z.h"
#include "Engine/World/AStar_Z.h"
#include "Engine/World/Graph_Z.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Graph_Z* graph = new Graph_Z;
    ReadCursor_Z cursor(data, size);
    graph->Load(cursor);
    AStar_Z search(64);
    for (u32 l = 0; l < graph->GetNbLevels(); ++l) {
        GraphLevel_Z* level = graph->GetIndLevel(l);
        if (!level->AllocUserWeights()) continue;
        GraphVertex_Z* start = level->GetNearestNode(Vec3f(0.0f, 0.0f, 0.0f));
        GraphVertex_Z* goal = level->GetNearestNode(Vec3f(3.0f, 0.0f, 5.0f));
        search.Init(start, goal, nullptr, nullptr);
        search.GetPathFromNode(level, start, goal, 10.0f, false);
        for (const SearchNode_Z* n = search.Result; n; n = n->GetParent()) {
        }
    }
    graph->Reset();
    delete graph;
    return 0;
}
