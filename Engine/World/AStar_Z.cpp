// AStar_Z: the node pool, the start of a search and the building of the result chain.
#include "Engine/World/AStar_Z.h"

#include "Engine/Core/Assert_Z.h"

void AStar_Z::NODE::SetParent(const SearchNode_Z* parent) {
    Links = (Links & 0xFFFFu) | (static_cast<u32>(static_cast<u16>(OffsetTo(parent))) << 16);
}

AStar_Z::AStar_Z(u32 capacity) {
    if (capacity > ASTAR_MAX_POOL) {
        // Links are 16-bit offsets: a larger pool could not reach its own records.
        ExceptionFonc_Z("Capacity<=32767", "AStar_Z", 0, "Path search pool too large, no pool made");
        return;
    }
    if (!Pool.Init(capacity)) return;
    for (u32 i = 0; i < Pool.GetCapacity(); ++i) Pool[i].Reset();
}

void AStar_Z::Init(const GraphVertex_Z* start, const GraphVertex_Z* goal, AStarHeuristic_Z heuristic, void* userData) {
    Start = start;
    Goal = goal;
    Result = nullptr;
    Last = nullptr;
    Root = nullptr;
    Heuristic = heuristic;
    UserData = userData;
    Pool.Reset();
    // Without room for the root and the start node the searcher stays idle.
    if (Pool.GetCapacity() < 2) {
        Busy = 0;
        return;
    }
    Busy = 1;
    Root = Pool.GetNew();
    Root->Reset();
    NODE* startNode = Pool.GetNew();
    startNode->Reset();
    startNode->Vertex = start;
    Root->SetChild(startNode);
}

void AStar_Z::TakeRootChild() {
    Last = Root->GetChild();
    Root->SetChild(Last ? Last->GetChild() : nullptr);
}

void AStar_Z::GetPathFromNode(GraphLevel_Z* level, GraphVertex_Z* start, GraphVertex_Z* goal, f32 detourPercent,
                              bool secondSet) {
    Result = nullptr;
    if (!Root || !level || !start || !goal) {
        Busy = 0;
        return;
    }
    level->UpdateDistanceFromNode(start, secondSet);
    const f32 budget = goal->Dist * detourPercent / 100.0f;
    GraphVertex_Z* path[ASTAR_MAX_PATH];
    const u32 nbPath = WalkBack(*level, start, goal, budget, secondSet, path);

    // The chain, from the last path entry to the goal: each new node's parent is the node the
    // root pointed at (first the start node).
    for (u32 i = nbPath; i > 0; --i) {
        TakeRootChild();
        NODE* node = Pool.GetNew();
        if (!node) break;  // the pool ran out: the root keeps no child, Result ends null
        node->Reset();
        node->SetParent(Last);
        node->Vertex = path[i - 1];
        Root->SetChild(node);
    }
    TakeRootChild();
    Busy = 0;
    Result = Last;
}
