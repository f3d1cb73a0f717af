// LevelGraph: the level's path graph (README.md, "Path graph") as the engine's path graph record
// (Graph_Z), which the world lists among its graphs.
#pragma once

#include <string>

#include "Tools/BigFile/BigFileWriter.h"
#include "Tools/MakeLevel/LevelScene.h"

namespace level {

// Adds the record of the graph, named name: one level, a vertex a waypoint (its ident its index),
// an arc a way (walked both directions), no bucket grid (the engine's nearest-vertex query then
// scans the vertices: exact, and quick on a level's few dozen waypoints). The graph must hold a
// vertex and have been checked by the import (indices in range, at most 255 ways a vertex).
void WriteLevelGraph(const PathGraph& graph, const std::string& name, BigFileWriter& writer);

}  // namespace level
