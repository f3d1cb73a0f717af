// GraphLevel_Z: reading one level block of a path graph file.
//
// The same reading serves two passes: a check over the whole graph that touches nothing (every
// count against the bytes left, every index below its array's count), then the build, which may
// turn indices into pointers because the check passed. A file word never becomes a pointer before
// it has been checked.
#include "Engine/Core/ReadCursor_Z.h"
#include "Engine/World/GraphLevel_Z.h"

namespace {
// Smallest vertex record: flags, neighbour count, ident, reset flags, position.
constexpr u32 VERTEX_RECORD_MIN = 4 + 1 + 2 + 4 + 12;
// Two values and two vertex indices of 4 bytes each; with no variable part, this size is exact
// rather than a minimum.
constexpr u32 ARC_RECORD_SIZE = 16;

// The named locals fix the order x, y, z: C++ leaves the evaluation order of constructor arguments
// unspecified, so reading inside the call could swap components.
Vec3f ReadVec3(ReadCursor_Z& c) {
    const f32 x = c.ReadF32();
    const f32 y = c.ReadF32();
    const f32 z = c.ReadF32();
    return Vec3f(x, y, z);
}

// The product is taken in 64 bits so that a huge count cannot wrap: 0x10000000 records of 16 bytes
// would come out as 0 in 32 bits and pass.
bool Fits(const ReadCursor_Z& c, u64 count, u64 size) { return !c.Failed() && count * size <= c.Remaining(); }
}  // namespace

// Consumes the same bytes whether build is set or not, so both passes end at the same place. why
// is set ahead of the tests, so on false it names the failed one; on true it means nothing.
bool GraphLevel_Z::ReadBlock(ReadCursor_Z& c, bool build, const char*& why) {
    const u32 nbVertices = c.ReadU32();
    c.ReadU32();
    const u32 nbArcs = c.ReadU32();
    c.ReadU32();
    why = "vertex count beyond the block";
    if (!Fits(c, nbVertices, VERTEX_RECORD_MIN)) return false;
    why = "arc count beyond the block";
    if (!Fits(c, nbArcs, ARC_RECORD_SIZE)) return false;
    if (build) {
        // Must come before GridSize is replaced further down, since the old grid is walked with
        // the old size; Init does not touch the buckets.
        EmptyBuckets();
        why = "not enough memory";
        if (!Init(nbVertices, nbArcs)) return false;
    }

    if (nbVertices) {
        c.ReadU32();
        for (u32 i = 0; i < nbVertices; ++i) {
            const u32 flags = c.ReadU32();
            const u8 n = c.ReadU8();
            // n is one byte, so each list is at most 1020 bytes. The pointers are dereferenced
            // only after the Failed() test below.
            const u8* arcs = c.Take(4u * n);
            const u8* neighbors = c.Take(4u * n);
            const u16 ident = c.ReadU16();
            const u32 resetFlags = c.ReadU32();
            const Vec3f pos = ReadVec3(c);
            why = "short vertex record";
            if (c.Failed()) return false;
            for (u32 k = 0; k < n; ++k) {
                why = "arc index out of range";
                // The arc records come later in the block, so the index is held against the count
                // read at its head.
                if (LoadBE32(arcs + 4 * k) >= nbArcs) return false;
                why = "neighbour index out of range";
                if (LoadBE32(neighbors + 4 * k) >= nbVertices) return false;
            }
            if (!build) continue;
            GraphVertex_Z& v = Vertices[i];
            v.Flags = flags;
            v.ResetFlags = resetFlags;
            v.Ident = ident;
            if (n) {
                v.Arcs = static_cast<GraphArc_Z**>(Z_ALLOC(n * sizeof(GraphArc_Z*), "GraphVertex_Z"));
                v.Neighbors = static_cast<GraphVertex_Z**>(Z_ALLOC(n * sizeof(GraphVertex_Z*), "GraphVertex_Z"));
                why = "not enough memory";
                // NbNeighbors is still 0 here, so nothing walks a missing array, and the vertex
                // destructor frees whichever one was obtained.
                if (!v.Arcs || !v.Neighbors) return false;
                v.NbNeighbors = n;
                for (u32 k = 0; k < n; ++k) {
                    // Init has already made both arrays at full size, so these addresses are final
                    // even though the arcs and later vertices are not filled yet.
                    v.Arcs[k] = &ArcArray[LoadBE32(arcs + 4 * k)];
                    v.Neighbors[k] = &Vertices[LoadBE32(neighbors + 4 * k)];
                }
            }
            v.Pos = pos;
        }
        c.ReadU32();
    }

    const u32 gridSize = c.ReadU32();
    const u32 value = c.ReadU32();
    c.ReadU32();
    for (u32 i = 0; i < nbArcs; ++i) {
        const u32 value1 = c.ReadU32();
        const u32 value2 = c.ReadU32();
        const u32 v1 = c.ReadU32();
        const u32 v2 = c.ReadU32();
        why = "short arc record";
        if (c.Failed()) return false;
        why = "arc vertex index out of range";
        if (v1 >= nbVertices || v2 >= nbVertices) return false;
        if (!build) continue;
        GraphArc_Z& a = ArcArray[i];
        a.Value1 = value1;
        a.Value2 = value2;
        a.Vertex1 = &Vertices[v1];
        a.Vertex2 = &Vertices[v2];
    }
    // Init left this at 0, so GetIndEdge gives null until the arcs have their vertices.
    if (build) NbArcs = nbArcs;
    c.ReadU32();
    const Vec3f boxMin = ReadVec3(c);
    const Vec3f boxMax = ReadVec3(c);
    c.ReadU32();
    why = "short level block";
    if (c.Failed()) return false;
    if (build) {
        GridSize = gridSize;
        Value = value;
        BoxMin = boxMin;
        BoxMax = boxMax;
    }
    // GridSize must be stored by now, as EmptyBuckets needs it to free a grid whose reading stops
    // halfway.
    if (nbVertices && gridSize && !ReadBuckets(c, gridSize, nbVertices, build, why)) return false;
    c.ReadU32();
    why = "short level block";
    return !c.Failed();
}

// The grid: one presence byte per row, then one per column of each present row, then the lists of
// the present buckets, row by row. A present bucket whose count is 0 is read as an empty cell.
bool GraphLevel_Z::ReadBuckets(ReadCursor_Z& c, u32 g, u32 nbVertices, bool build, const char*& why) {
    why = "bucket grid beyond the block";
    const u8* rows = c.Take(g);
    if (!rows) return false;
    u32 nbRows = 0;
    for (u32 r = 0; r < g; ++r) nbRows += rows[r] ? 1 : 0;
    if (!Fits(c, nbRows, g)) return false;
    const u8* columns = c.Take(static_cast<size_t>(nbRows) * g);
    if (nbRows && !columns) return false;
    if (build) {
        why = "not enough memory";
        Buckets = static_cast<GraphBucket_Z***>(Z_ALLOC(g * sizeof(GraphBucket_Z**), "GraphBucket_Z"));
        if (!Buckets) return false;
        // Cleared before a later step can fail, so that EmptyBuckets can walk a partly built grid.
        for (u32 r = 0; r < g; ++r) Buckets[r] = nullptr;
    }
    for (u32 r = 0, present = 0; r < g; ++r) {
        if (!rows[r]) continue;
        // present counts the rows met so far, not r: with g = 4 and only rows 0 and 3 present, row
        // 3 has its column bytes at offset 4.
        const u8* cells = columns + static_cast<size_t>(present++) * g;
        GraphBucket_Z** row = nullptr;
        if (build) {
            why = "not enough memory";
            row = Buckets[r] = static_cast<GraphBucket_Z**>(Z_ALLOC(g * sizeof(GraphBucket_Z*), "GraphBucket_Z"));
            if (!row) return false;
            for (u32 k = 0; k < g; ++k) row[k] = nullptr;
        }
        for (u32 k = 0; k < g; ++k) {
            if (!cells[k]) continue;
            const u32 count = c.ReadU32();
            why = "bucket count beyond the block";
            if (!Fits(c, count, 4)) return false;
            const u8* list = c.Take(4u * count);
            for (u32 i = 0; i < count; ++i) {
                why = "bucket vertex index out of range";
                if (LoadBE32(list + 4 * i) >= nbVertices) return false;
            }
            if (!build || !count) continue;
            why = "not enough memory";
            GraphBucket_Z* bucket = static_cast<GraphBucket_Z*>(Z_ALLOC(sizeof(GraphBucket_Z), "GraphBucket_Z"));
            if (!bucket) return false;
            // Hung in the grid before its list is allocated, so that EmptyBuckets finds and frees
            // it if the list is refused.
            row[k] = ::new (bucket) GraphBucket_Z;
            bucket->List = static_cast<GraphVertex_Z**>(Z_ALLOC(count * sizeof(GraphVertex_Z*), "GraphBucket_Z"));
            if (!bucket->List) return false;
            bucket->Count = count;
            for (u32 i = 0; i < count; ++i) bucket->List[i] = &Vertices[LoadBE32(list + 4 * i)];
        }
    }
    return true;
}
