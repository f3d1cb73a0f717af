// Graph_Z: its levels, its loading and its reset.
#include "Engine/World/Graph_Z.h"

#include <cstdio>

#include "Engine/Core/Assert_Z.h"
#include "Engine/Core/ReadCursor_Z.h"

namespace {
// Smallest level block: counts, grid size, value, separators and the box.
constexpr u32 LEVEL_BLOCK_MIN = 16 + 12 + 32 + 4;
}  // namespace

Graph_Z::Graph_Z() {
    Type = GRAPH_TYPE_CODE;
    SetLevels(1);
}

Graph_Z::~Graph_Z() { GraphDeleteArray_Z(Levels, NbLevels); }

void Graph_Z::SetLevels(u32 count) {
    GraphDeleteArray_Z(Levels, NbLevels);
    NbLevels = 0;
    Levels = GraphNewArray_Z<GraphLevel_Z>(count, "GraphLevel_Z");
    if (Levels) NbLevels = count;
}

void Graph_Z::Reset() {
    for (u32 l = 0; l < NbLevels; ++l) {
        GraphLevel_Z& level = Levels[l];
        level.Reset();
        for (u32 i = 0; i < level.NbVertices; ++i) level.Vertices[i].Flags = level.Vertices[i].ResetFlags;
    }
}

bool Graph_Z::ReadGraph(ReadCursor_Z& c, bool build, const char*& why) {
    c.ReadU32();
    const u32 nbLevels = c.ReadU32();
    const u32 value = c.ReadU32();
    why = "level count beyond the block";
    if (c.Failed() || static_cast<u64>(nbLevels) * LEVEL_BLOCK_MIN > c.Remaining()) return false;
    if (build) {
        Value = value;
        if (nbLevels != NbLevels) SetLevels(nbLevels);
        why = "not enough memory";
        if (NbLevels != nbLevels) return false;
    }
    for (u32 l = 0; l < nbLevels; ++l) {
        // The check pass reads into a scratch level that it never fills.
        GraphLevel_Z scratch;
        GraphLevel_Z& level = build ? Levels[l] : scratch;
        if (!level.ReadBlock(c, build, why)) return false;
    }
    c.ReadU32();
    why = "short graph block";
    return !c.Failed();
}

void Graph_Z::Load(ReadCursor_Z& cursor) {
    GraphBase_Z::Load(cursor);
    const char* why = "";
    ReadCursor_Z check = cursor;
    if (ReadGraph(check, false, why) && ReadGraph(cursor, true, why)) return;
    char message[128];
    std::snprintf(message, sizeof message, "Graph %s: %s", GetDebugName(), why);
    ExceptionFonc_Z("GraphFileValid", "Graph_Z", 0, message);
    // Searches over a graph that did not load answer nothing.
    SetLevels(1);
    Value = 0;
    cursor.Fail();
}
