// GraphLevel_Z: one level of a path graph: vertices placed in the world, the arcs that join them,
// a coarse bucket grid over x-z that finds the vertices near a position, and the shortest
// distances from one vertex to all others (the scratch the path search walks back along).
//
// The level owns its vertices, arcs and buckets; a vertex owns its arc, neighbour and weight
// arrays. Vertices and arcs point at each other with host pointers, built once a level read from
// a file has been checked whole (the file's indices are never kept as pointers).
//
// Main thread only. Dist, OpenIndex and LastSource are the scratch of the last distance pass: one
// search per level at a time. Init and the graph's Load invalidate every vertex pointer.
#pragma once

#include "Engine/Core/Alloc_Z.h"
#include "Engine/Includes/Types_Z.h"
#include "Engine/Includes/Vec3f.h"

class ReadCursor_Z;
struct GraphArc_Z;

// Distance of a vertex no route reaches (and of a closed vertex after a pass).
constexpr f32 GRAPH_FAR_DIST = 1e10f;
// Vertex flag: no path passes through it and nearest-vertex queries skip it.
constexpr u32 GRAPH_VERTEX_CLOSED = 0x1;
// Capacity of the distance pass's open list.
constexpr u32 GRAPH_OPEN_LIST_SIZE = 1024;

struct GraphVertex_Z {
    GraphVertex_Z() = default;
    ~GraphVertex_Z();
    GraphVertex_Z(const GraphVertex_Z&) = delete;
    GraphVertex_Z& operator=(const GraphVertex_Z&) = delete;

    u8 GetNeighborsCount() const { return NbNeighbors; }
    const Vec3f& GetPos() const { return Pos; }
    bool IsClosed() const { return (Flags & GRAPH_VERTEX_CLOSED) != 0; }
    // Cost of the step to neighbour k in the chosen weight set (Weights must exist).
    f32 GetWeight(u32 k, bool secondSet) const { return Weights[secondSet ? NbNeighbors + k : k]; }

    u32 Flags = 0;
    u32 ResetFlags = 0;
    u16 Ident = 0xFFFF;
    u8 NbNeighbors = 0;
    GraphArc_Z** Arcs = nullptr;           // slot k: the arc leading to neighbour k
    GraphVertex_Z** Neighbors = nullptr;   // the vertices this one leads to
    f32* Weights = nullptr;                // 2 x NbNeighbors costs (two sets), or null
    Vec3f Pos{0.0f, 0.0f, 0.0f};
    f32 Dist = GRAPH_FAR_DIST;
    s32 OpenIndex = -1;
};

struct GraphArc_Z {
    GraphVertex_Z* Vertex1 = nullptr;
    GraphVertex_Z* Vertex2 = nullptr;
    u32 Value1 = 0;
    u32 Value2 = 0;
};

struct GraphBucket_Z {
    u32 Count = 0;
    GraphVertex_Z** List = nullptr;
};

class GraphLevel_Z : public Alloc_Z {
public:
    GraphLevel_Z() = default;
    virtual ~GraphLevel_Z();
    GraphLevel_Z(const GraphLevel_Z&) = delete;
    GraphLevel_Z& operator=(const GraphLevel_Z&) = delete;

    // Replaces the vertex and arc arrays with fresh ones (vertices constructed, arcs zeroed) and
    // forgets the last source. NbVertices becomes nbVertices, NbArcs 0. False when an array could
    // not be allocated (the level is then empty).
    bool Init(u32 nbVertices, u32 nbArcs);
    // Forgets the last source, so that the next distance pass runs.
    void Reset();
    GraphVertex_Z* GetIndNode(u32 i) const { return i < NbVertices ? &Vertices[i] : nullptr; }
    GraphArc_Z* GetIndEdge(u32 i) const { return i < NbArcs ? &ArcArray[i] : nullptr; }
    u32 GetNbNodes() const { return NbVertices; }
    u32 GetNbEdges() const { return NbArcs; }

    // The bucket under a position (y plays no part), or null outside the grid or over an empty cell.
    GraphBucket_Z* GetNearestNodes(const Vec3f& pos) const;
    // The open vertex nearest to a position: from its bucket, else from a scan of the level; the
    // first vertex when every one is closed; null when the level has no vertex.
    GraphVertex_Z* GetNearestNode(const Vec3f& pos) const;
    // Fills every vertex's Dist with its shortest distance from source over the chosen weight set
    // (GRAPH_FAR_DIST when unreachable or closed). Cached per source for the first set.
    void UpdateDistanceFromNode(GraphVertex_Z* source, bool secondSet);

    // Gives every vertex a fresh weight array (both sets, all 1.0). False when the heap refused
    // one (the vertices done so far keep theirs).
    bool AllocUserWeights(u32 unused = 0);
    void FreeUserWeights();
    void EmptyBuckets();
    void TestGraphLevel() {}

    // Reads one level block (see Graph_Z.h for the layout). With build false it only checks the
    // block: every count against the bytes left, every index against its array. With build true
    // the block must have been checked; it fills the level. False on a bad or short block, or when
    // the heap refused an array (then why says which).
    bool ReadBlock(ReadCursor_Z& cursor, bool build, const char*& why);

    // Owned arrays.
    GraphVertex_Z* Vertices = nullptr;
    u32 NbVertices = 0;
    GraphArc_Z* ArcArray = nullptr;
    u32 NbArcs = 0;
    u32 MaxVertices = 0;
    u32 MaxArcs = 0;
    // GridSize row pointers (rows along x); a row is null or GridSize bucket pointers (columns
    // along z), null for an empty cell.
    GraphBucket_Z*** Buckets = nullptr;
    u32 GridSize = 0;
    u32 Value = 0;
    Vec3f BoxMin{0.0f, 0.0f, 0.0f};
    Vec3f BoxMax{0.0f, 0.0f, 0.0f};
    GraphVertex_Z* LastSource = nullptr;
    u8 LastFlag = 0;

private:
    void FreeArrays();
    bool ReadBuckets(ReadCursor_Z& cursor, u32 gridSize, u32 nbVertices, bool build, const char*& why);
    bool Owns(const GraphVertex_Z* v) const { return v >= Vertices && v < Vertices + NbVertices; }
    bool HasWeights() const;
};

// Arrays of engine objects: constructed in place in one engine block, destroyed in order.
template <class T> T* GraphNewArray_Z(u32 n, const char* name) {
    if (!n) return nullptr;
    void* mem = Z_Alloc(static_cast<size_t>(n) * sizeof(T), name, __FILE__, __LINE__, Z_AlignFor<T>());
    if (!mem) return nullptr;
    T* a = static_cast<T*>(mem);
    for (u32 i = 0; i < n; ++i) ::new (static_cast<void*>(a + i)) T();
    return a;
}
template <class T> void GraphDeleteArray_Z(T*& a, u32 n) {
    if (!a) return;
    for (u32 i = 0; i < n; ++i) a[i].~T();
    Z_Free(a);
    a = nullptr;
}
