// GraphLevel_Z: its arrays, the user weights, the bucket grid and the nearest-vertex queries.
#include "Engine/World/GraphLevel_Z.h"

#include "Engine/Core/Alloc_Z.h"

// Each array is tested on its own because a load that runs out of memory can leave one without the
// other.
GraphVertex_Z::~GraphVertex_Z() {
    if (Arcs) Z_Free(Arcs);
    if (Neighbors) Z_Free(Neighbors);
    if (Weights) Z_Free(Weights);
}

GraphLevel_Z::~GraphLevel_Z() { FreeArrays(); }

void GraphLevel_Z::FreeArrays() {
    EmptyBuckets();
    GraphDeleteArray_Z(Vertices, MaxVertices);
    GraphDeleteArray_Z(ArcArray, MaxArcs);
    NbVertices = NbArcs = MaxVertices = MaxArcs = 0;
    LastSource = nullptr;
    LastFlag = 0;
}

// Leaves the buckets alone although their lists point into the vertices freed here, so ReadBlock
// empties them first.
bool GraphLevel_Z::Init(u32 nbVertices, u32 nbArcs) {
    GraphDeleteArray_Z(Vertices, MaxVertices);
    GraphDeleteArray_Z(ArcArray, MaxArcs);
    NbVertices = NbArcs = MaxVertices = MaxArcs = 0;
    LastSource = nullptr;
    LastFlag = 0;
    Vertices = GraphNewArray_Z<GraphVertex_Z>(nbVertices, "GraphVertex_Z");
    ArcArray = GraphNewArray_Z<GraphArc_Z>(nbArcs, "GraphArc_Z");
    // GraphNewArray_Z also returns null for a count of 0, so null is a failure only beside a
    // nonzero count.
    if ((nbVertices && !Vertices) || (nbArcs && !ArcArray)) {
        GraphDeleteArray_Z(Vertices, nbVertices);
        GraphDeleteArray_Z(ArcArray, nbArcs);
        return false;
    }
    MaxVertices = NbVertices = nbVertices;
    MaxArcs = nbArcs;
    return true;
}

// Needed when vertex flags change, since a cached pass would keep distances computed with the old
// set of closed vertices.
void GraphLevel_Z::Reset() {
    LastSource = nullptr;
    LastFlag = 0;
}

bool GraphLevel_Z::AllocUserWeights(u32) {
    for (u32 i = 0; i < NbVertices; ++i) {
        GraphVertex_Z& v = Vertices[i];
        if (v.Weights) Z_Free(v.Weights);
        v.Weights = nullptr;
        // The second set follows the first: 3 neighbours take 6 costs, and neighbour 1 of the
        // second set is at 3 + 1 = 4.
        const u32 n = 2u * v.NbNeighbors;
        if (!n) continue;
        v.Weights = static_cast<f32*>(Z_ALLOC(n * sizeof(f32), "GraphWeights_Z"));
        if (!v.Weights) return false;
        for (u32 k = 0; k < n; ++k) v.Weights[k] = 1.0f;
    }
    return true;
}

void GraphLevel_Z::FreeUserWeights() {
    for (u32 i = 0; i < NbVertices; ++i) {
        if (Vertices[i].Weights) Z_Free(Vertices[i].Weights);
        Vertices[i].Weights = nullptr;
    }
}

// The distance pass asks this before it calls GetWeight, which reads Weights untested. A vertex
// without neighbours needs no weights and does not count against the level.
bool GraphLevel_Z::HasWeights() const {
    for (u32 i = 0; i < NbVertices; ++i)
        if (Vertices[i].NbNeighbors && !Vertices[i].Weights) return false;
    return true;
}

void GraphLevel_Z::EmptyBuckets() {
    if (Buckets) {
        for (u32 r = 0; r < GridSize; ++r) {
            GraphBucket_Z** row = Buckets[r];
            if (!row) continue;
            for (u32 c = 0; c < GridSize; ++c) {
                if (!row[c]) continue;
                if (row[c]->List) Z_Free(row[c]->List);
                Z_Free(row[c]);
            }
            Z_Free(row);
        }
        Z_Free(Buckets);
    }
    Buckets = nullptr;
}

GraphBucket_Z* GraphLevel_Z::GetNearestNodes(const Vec3f& pos) const {
    if (!Buckets || !GridSize) return nullptr;
    const f32 g = static_cast<f32>(GridSize);
    const f32 sx = (BoxMax.x - BoxMin.x) / g;
    const f32 sz = (BoxMax.z - BoxMin.z) / g;
    // The larger side makes the cells square: a 100 by 60 box with GridSize 10 gives cells of 10,
    // so an offset of (35, 25) falls in row 3, column 2.
    const f32 cell = sx > sz ? sx : sz;
    if (!(cell > 0.0f)) return nullptr;
    const f32 fx = (pos.x - BoxMin.x) / cell;
    const f32 fz = (pos.z - BoxMin.z) / cell;
    // Written so that a NaN position lands outside too.
    if (!(fx >= 0.0f && fx < g && fz >= 0.0f && fz < g)) return nullptr;
    GraphBucket_Z** row = Buckets[static_cast<u32>(fx)];
    return row ? row[static_cast<u32>(fz)] : nullptr;
}

namespace {
// Whether v is open and strictly nearer to pos than best, which it then becomes.
bool Nearer(const GraphVertex_Z& v, const Vec3f& pos, f32& best) {
    if (v.IsClosed()) return false;
    const Vec3f d = v.Pos - pos;
    const f32 d2 = d * d;
    // On a tie the vertex tried first stays, and a NaN distance is refused.
    if (!(d2 < best)) return false;
    best = d2;
    return true;
}
}  // namespace

GraphVertex_Z* GraphLevel_Z::GetNearestNode(const Vec3f& pos) const {
    if (!NbVertices) return nullptr;
    // Compared with squared distances, so the search reaches about 316,000 units.
    f32 best = 1e11f;
    GraphVertex_Z* result = nullptr;
    if (const GraphBucket_Z* bucket = GetNearestNodes(pos)) {
        // A cell with one vertex answers it, open or not.
        if (bucket->Count == 1) return bucket->List[0];
        for (u32 i = 0; i < bucket->Count; ++i)
            if (Nearer(*bucket->List[i], pos, best)) result = bucket->List[i];
        // Without a result no vertex has lowered best, so the full scan starts from the same
        // limit.
        if (result) return result;
    }
    // The full scan, over the vertices in order.
    for (u32 i = 0; i < NbVertices; ++i)
        if (Nearer(Vertices[i], pos, best)) result = &Vertices[i];
    return result ? result : &Vertices[0];
}
