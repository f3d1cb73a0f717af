// Graph_Z: a path graph of a level: one or more levels of vertices joined by arcs, which the path
// search walks (AStar_Z). The world keeps the graphs of its level and resets them with itself.
//
// Data block (after the link block), big-endian; "sep" is a u32 whose value is ignored:
//   sep, u32 level count L, u32 Value, L level blocks, sep.
//   A level block: u32 vertex count V, u32 (ignored), u32 arc count A, u32 (ignored);
//     when V > 0: sep, V vertex records, sep. A vertex record: u32 Flags, u8 n, when n > 0 n u32
//       arc indices then n u32 vertex indices, u16 Ident, u32 ResetFlags, 3 f32 Pos;
//     u32 GridSize G, u32 Value, sep; A arc records (u32 Value1, u32 Value2, u32 vertex index 1,
//     u32 vertex index 2); sep, 3 f32 BoxMin, 3 f32 BoxMax, sep;
//     when V > 0 and G > 0 the bucket grid: G row presence bytes, G column presence bytes per
//       present row, then per present bucket (row by row, column by column) u32 count c and c u32
//       vertex indices;
//     sep.
// A block that does not hold together (short, a count beyond the bytes left, an index past its
// array) is reported with the graph's name and leaves the graph with one empty level; the cursor
// fails. A file with the current level count reuses the level objects.
//
// Main thread only; level pointers stay valid until the next Load or destruction.
#pragma once

#include "Engine/Scene/Object_Z.h"
#include "Engine/World/GraphLevel_Z.h"

// A path graph is an object of the scene graph (its link block is the object's) with its own
// geometry type code.
using GraphBase_Z = Object_Z;

// Geometry type code of a path graph.
constexpr u16 GRAPH_TYPE_CODE = OBJ_GRAPH;

DECLARE_HDL_Z(Graph_Z, Object_ZHdl);

class Graph_Z : public GraphBase_Z {
public:
    static BaseObject_Z* NewObject() { return new Graph_Z; }

    // One empty level.
    Graph_Z();
    ~Graph_Z() override;

    void Load(ReadCursor_Z& cursor) override;
    // A graph draws nothing.
    void Draw(DrawInfo_Z&, ObjectDatas_Z*) override {}

    // Level i, or null when i is not below the level count.
    GraphLevel_Z* GetIndLevel(u32 i) const { return i < NbLevels ? &Levels[i] : nullptr; }
    u32 GetNbLevels() const { return NbLevels; }
    // Every level forgets its last distance source; every vertex takes back its loaded flags.
    void Reset();
    u16 GetTypeCode() const { return GRAPH_TYPE_CODE; }

    GraphLevel_Z* Levels = nullptr;
    u32 NbLevels = 0;
    u32 Value = 0;

private:
    // Replaces the levels with count fresh ones (none when the heap refuses them).
    void SetLevels(u32 count);
    // Reads the whole block; false (and why) when it does not hold together.
    bool ReadGraph(ReadCursor_Z& cursor, bool build, const char*& why);
};
