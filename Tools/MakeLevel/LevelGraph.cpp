// LevelGraph: writes the level's path graph record.
#include "Tools/MakeLevel/LevelGraph.h"

#include <algorithm>
#include <cmath>

#include "Engine/Scene/Object_Z.h"
#include "Tests/Support/GraphWriter.h"
#include "Tests/Support/ResourceRecord.h"

namespace level {

namespace {
// A graph is drawn by nothing and filed in no grid.
constexpr uint32_t kGraphObjectFlags = OBJ_FLAG_DEFAULT | OBJ_FLAG_NO_DISPLAY_GRID | OBJ_FLAG_NO_COLLISION_GRID;
}  // namespace

void WriteLevelGraph(const PathGraph& graph, const std::string& name, BigFileWriter& writer) {
    GraphWriter w;
    w.levels.resize(1);
    GraphWriter::Level& l = w.levels[0];
    // The box grows from the first vertex, not from zero, so that a graph far from the origin does
    // not take the origin in. With no vertex it is the single point 0, 0, 0.
    Vec3 lo = graph.Vertices.empty() ? Vec3{0, 0, 0} : graph.Vertices[0], hi = lo;
    for (const Vec3& p : graph.Vertices) {
        l.AddVertex(p[0], p[1], p[2]);
        for (size_t k = 0; k < 3; ++k) lo[k] = std::min(lo[k], p[k]), hi[k] = std::max(hi[k], p[k]);
    }
    for (const auto& way : graph.Ways) l.AddEdge(way[0], way[1]);
    std::copy(lo.begin(), lo.end(), l.boxMin);
    std::copy(hi.begin(), hi.end(), l.boxMax);

    ObjectImage image;
    image.Type = OBJ_GRAPH;
    image.Flags = kGraphObjectFlags;
    float half[3];
    // A half side is at least 0.01, so that waypoints all at one height still get a box with some
    // thickness: heights 2 and 2 give the centre 2 and the half side 0.01. The graph's own boxMin
    // and boxMax keep the exact bounds.
    for (size_t k = 0; k < 3; ++k) image.Center[k] = 0.5f * (lo[k] + hi[k]), half[k] = std::max(0.01f, 0.5f * (hi[k] - lo[k]));
    image.Radius = std::sqrt(half[0] * half[0] + half[1] * half[1] + half[2] * half[2]);
    const float box[16] = {1, 0, 0, image.Center[0], 0, 1, 0, image.Center[1], 0, 0, 1, image.Center[2], half[0], half[1], half[2], image.Radius};
    std::copy(box, box + 16, image.Box);
    ByteWriter links;
    links.U32(0);  // no per-instance data
    // The object image follows the data link in the same writer, the order the particle object's
    // record keeps too.
    image.Write(links);

    BigFileResource r;
    r.ClassName = "Graph_Z";
    r.Name = name;
    r.ExtraLinks = links.Vector();
    r.Data = w.Write().Vector();
    writer.Add(r);
}

}  // namespace level
