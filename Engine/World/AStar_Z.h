// AStar_Z: finds a chain of vertices between two vertices of one graph level and hands it back as
// nodes of a pool it owns. One call runs the whole search: the shortest distances from the start,
// then a walk back from the goal along shortest predecessors (or, while a detour allowance lasts,
// along the first acceptable one). The chain runs goal -> ... -> start, read by following
// GetParent from Result.
//
// Nodes link by 16-bit signed offsets in records within the pool, so a pool holds at most
// 32,767 records (a larger capacity is refused: the searcher has no pool). A pool of fewer than 2
// records leaves the searcher idle (Result stays null). A pool of path length + 2 records serves
// any path; one that runs out leaves Result null.
//
// Main thread only; the search writes the level's distance scratch. A new Init invalidates every
// node of the previous chain.
#pragma once

#include "Engine/Core/Alloc_Z.h"
#include "Engine/Includes/Container_Z.h"
#include "Engine/World/GraphLevel_Z.h"
#include "Engine/World/SearchNode_Z.h"

// Capacities of the walk's fixed lists.
constexpr u32 ASTAR_MAX_CANDIDATES = 32;
constexpr u32 ASTAR_MAX_PATH = 256;
constexpr u32 ASTAR_MAX_POOL = 32767;

using AStarHeuristic_Z = f32 (*)(const GraphVertex_Z*, const GraphVertex_Z*, void*);

class AStar_Z : public Alloc_Z {
public:
    class NODE : public SearchNode_Z {
    public:
        SearchNode_Z* GetParent() const override { return At(static_cast<s16>(Links >> 16)); }
        void SetParent(const SearchNode_Z* parent) override;
        void Reset() override {
            Vertex = nullptr;
            SetChild(nullptr);
            SetParent(nullptr);
        }
        NODE* GetChild() const { return At(static_cast<s16>(Links & 0xFFFF)); }
        void SetChild(const NODE* child) { Links = (Links & 0xFFFF0000u) | static_cast<u16>(OffsetTo(child)); }

        const GraphVertex_Z* Vertex = nullptr;
        // High half: offset in records to the parent; low half: offset to the child link (0: none).
        u32 Links = 0;

    private:
        NODE* At(s16 offset) const { return offset ? const_cast<NODE*>(this) + offset : nullptr; }
        s16 OffsetTo(const SearchNode_Z* p) const {
            return p ? static_cast<s16>(static_cast<const NODE*>(p) - this) : 0;
        }
    };

    explicit AStar_Z(u32 capacity);
    ~AStar_Z() = default;
    AStar_Z(const AStar_Z&) = delete;
    AStar_Z& operator=(const AStar_Z&) = delete;

    virtual void Init(const GraphVertex_Z* start, const GraphVertex_Z* goal, AStarHeuristic_Z heuristic, void* userData);
    // start and goal are the vertices given to Init; detourPercent is the extra length allowed in
    // percent of the goal's shortest distance (0: none); secondSet picks the second weight set.
    virtual void GetPathFromNode(GraphLevel_Z* level, GraphVertex_Z* start, GraphVertex_Z* goal, f32 detourPercent,
                                 bool secondSet);
    virtual void AcknowledgeCompletion() {
        Result = Last;
        Busy = 0;
    }

    NODE* GetResult() const { return Result; }
    bool IsBusy() const { return Busy != 0; }

    NODE* Result = nullptr;
    const GraphVertex_Z* Start = nullptr;
    const GraphVertex_Z* Goal = nullptr;
    u8 Busy = 0;
    AStarHeuristic_Z Heuristic = nullptr;
    void* UserData = nullptr;
    Container_Z<NODE> Pool;
    NODE* Last = nullptr;
    NODE* Root = nullptr;

private:
    // Takes the node off the root's child link (into Last).
    void TakeRootChild();
    // Walks back from goal to start into path; the number of entries (1 when there is no choice).
    u32 WalkBack(const GraphLevel_Z& level, const GraphVertex_Z* start, GraphVertex_Z* goal, f32 budget,
                 bool secondSet, GraphVertex_Z** path) const;
};
