// The level's path graph in the level tool and the scene text: a node's extras "graph" and
// "graphways" become the world's path graph record (one level, a vertex a waypoint, an arc a way
// walked both directions); the scene text's "waypoint" and "way" statements make those extras; what
// the record cannot hold is refused with its reason; the disc's levels carry graphs that join
// every waypoint.
#include <gtest/gtest.h>
#include "Tests/Support/TestPaths.h"

#include "Tests/Tools/MakeLevelFixture.h"

#include <fstream>
#include <set>
#include <sstream>

#include "Tools/MakeScene/SceneText.h"

namespace {
using namespace leveltest;

// Node 0 is the floor, so the level has geometry whatever the test adds. Each entry of extra is
// the raw JSON of one more node, and it also becomes a root of the scene.
Gltf GraphScene(const std::vector<std::string>& extra) {
    Gltf g;
    g.Meshes = {{FloorQuad(4, 0)}};
    g.Materials = {"{\"name\":\"Ground\"}"};
    g.Nodes = {"{\"name\":\"Floor\",\"mesh\":0}"};
    g.Roots = {0};
    for (const std::string& o : extra) {
        // The root index is taken before the node is appended: the first extra finds one node and
        // gets index 1. With the two pushes swapped, it would name a node past the end.
        g.Roots.push_back(int(g.Nodes.size()));
        g.Nodes.push_back(o);
    }
    return g;
}

// The neighbours of a vertex, as indices.
std::set<u32> NeighboursOf(const GraphLevel_Z& l, const GraphVertex_Z& v) {
    // Neighbors holds pointers into the level's Vertices, so subtracting the array's start gives
    // an index. That only works when v belongs to l. A set ignores order, but it would also hide a
    // neighbour listed twice.
    std::set<u32> out;
    for (u32 k = 0; k < v.NbNeighbors; ++k) out.insert(u32(v.Neighbors[k] - l.Vertices));
    return out;
}

TEST(MakeLevelGraph, TheGraphExtrasBecomeTheWorldsPathGraph) {
    // Three vertices in glTF's frame (z mirrored in the engine's), ways 0-1 and 1-2.
    const Gltf g = GraphScene({R"({"name":"PATHGRAPH","extras":{"graph":[0,0,0, 2,0,-1, 2,1,-4],"graphways":[0,1, 2,1]}})"});
    SceneDir d;
    const Built b = BuildLevel(OptionsFor(d.Write("scene.gltf", g.Text())));
    ASSERT_TRUE(b.Ok) << b.Error;
    // The objects fetched below are deleted by this object's destructor, so their pointers are
    // good only while it lives.
    LoadedLevel level(b.Bytes);
    ASSERT_TRUE(level.Opened);
    // The TST_ prefix comes from OptionsFor. Get answers null both for an unknown name and for an
    // object of another class.
    Graph_Z* graph = level.Get<Graph_Z>("TST_GRAPH");
    ASSERT_NE(graph, nullptr);
    World_Z* world = level.Get<World_Z>("TST_WORLD");
    ASSERT_NE(world, nullptr);
    ASSERT_EQ(world->Graphs.GetSize(), 1);
    // The world's reference must lead to the very object found by name, not to an equal one.
    EXPECT_EQ(world->Graphs[0].GetPtr(), graph);

    ASSERT_EQ(graph->GetNbLevels(), 1u);
    const GraphLevel_Z& l = *graph->GetIndLevel(0);
    ASSERT_EQ(l.GetNbNodes(), 3u);
    ASSERT_EQ(l.GetNbEdges(), 2u);
    // The text's second triple is 2,0,-1 and the third 2,1,-4; negating z gives (2,0,1) and
    // (2,1,4). These small whole numbers are exact as floats, so they can be compared for
    // equality.
    EXPECT_EQ(l.Vertices[1].GetPos(), Vec3f(2, 0, 1));
    EXPECT_EQ(l.Vertices[2].GetPos(), Vec3f(2, 1, 4));
    EXPECT_EQ(l.Vertices[2].Ident, 2);
    // The second way is written from its far end, as 2,1, yet vertices 1 and 2 must still list
    // each other.
    EXPECT_EQ(NeighboursOf(l, l.Vertices[0]), (std::set<u32>{1}));
    EXPECT_EQ(NeighboursOf(l, l.Vertices[1]), (std::set<u32>{0, 2}));
    EXPECT_EQ(NeighboursOf(l, l.Vertices[2]), (std::set<u32>{1}));
    // Each step names the arc joining its two ends.
    for (u32 i = 0; i < 3; ++i) {
        const GraphVertex_Z& v = l.Vertices[i];
        for (u32 k = 0; k < v.NbNeighbors; ++k) {
            const GraphArc_Z* a = v.Arcs[k];
            // Arcs runs parallel to Neighbors. Both of its vertices share one arc, so v may be
            // either end of it.
            EXPECT_TRUE((a->Vertex1 == &v && a->Vertex2 == v.Neighbors[k]) || (a->Vertex2 == &v && a->Vertex1 == v.Neighbors[k]));
        }
    }
    // No bucket grid: the nearest vertex is found by the scan, exactly.
    EXPECT_EQ(l.GridSize, 0u);
    // Squared distances from this point are 1.26 to vertex 2, 6.26 to vertex 1 and 15.86 to vertex
    // 0. The height counts: vertex 2 lies one unit above the point and still wins.
    EXPECT_EQ(l.GetNearestNode(Vec3f(1.9f, 0, 3.5f)), &l.Vertices[2]);
    EXPECT_EQ(l.GetNearestNode(Vec3f(0.4f, 0, 0.1f)), &l.Vertices[0]);
    // The box is taken after z is mirrored: the text's z runs from -4 to 0, the record's from 0 to
    // 4.
    EXPECT_EQ(l.BoxMin, Vec3f(0, 0, 0));
    EXPECT_EQ(l.BoxMax, Vec3f(2, 1, 4));
}

TEST(MakeLevelGraph, ALevelWithoutGraphListsNone) {
    SceneDir d;
    const Built b = BuildLevel(OptionsFor(d.Write("scene.gltf", GraphScene({}).Text())));
    ASSERT_TRUE(b.Ok) << b.Error;
    LoadedLevel level(b.Bytes);
    ASSERT_TRUE(level.Opened);
    World_Z* world = level.Get<World_Z>("TST_WORLD");
    ASSERT_NE(world, nullptr);
    EXPECT_EQ(world->Graphs.GetSize(), 0);
    // Without the extras there is no graph record at all, rather than an empty one.
    EXPECT_EQ(level.Get<Graph_Z>("TST_GRAPH"), nullptr);
}

TEST(MakeLevelGraph, GraphsTheRecordCannotHoldAreRefused) {
    const struct {
        // Nodes added to the floor scene. The last row needs two, because its error lies in a
        // second node carrying a graph, not in either graph alone.
        std::vector<std::string> nodes;
        const char* says;
    } cases[] = {
        {{R"({"name":"G","extras":{"graph":[0,0]}})"}, "x, y, z of 1 to 65535"},
        {{R"({"name":"G","extras":{"graphways":[0,1]}})"}, "needs \"graph\""},
        {{R"({"name":"G","extras":{"graph":[0,0,0,1,0,0],"graphways":[0]}})"}, "not pairs"},
        {{R"({"name":"G","extras":{"graph":[0,0,0,1,0,0],"graphways":[0,2]}})"}, "way 0 names no vertex"},
        {{R"({"name":"G","extras":{"graph":[0,0,0,1,0,0],"graphways":[0,-1]}})"}, "names no vertex"},
        {{R"({"name":"G","extras":{"graph":[0,0,0,1,0,0],"graphways":[0,0.5]}})"}, "names no vertex"},
        {{R"({"name":"G","extras":{"graph":[0,0,0,1,0,0],"graphways":[1,1]}})"}, "joins a vertex to itself"},
        {{R"({"name":"G","extras":{"graph":[0,0,0,1,0,0],"graphways":[0,1,1,0]}})"}, "way 1 joins two vertices joined before"},
        {{R"({"name":"G","extras":{"graph":[0,0,0,1e39,0,0]}})"}, "not"},
        {{R"({"name":"G","extras":{"graph":"none"}})"}, "not a list of numbers"},
        {{R"({"name":"G","extras":{"graph":[0,0,0]}})", R"({"name":"H","extras":{"graph":[1,0,0]}})"}, "a second path graph"},
    };
    for (const auto& c : cases) {
        SceneDir d;
        const Built b = BuildLevel(OptionsFor(d.Write("scene.gltf", GraphScene(c.nodes).Text())));
        // Ok stays false whether the import or the writing of the level failed, so the error text
        // is what tells the reasons apart.
        EXPECT_FALSE(b.Ok) << c.nodes[0];
        EXPECT_NE(b.Error.find(c.says), std::string::npos) << c.nodes[0] << ": " << b.Error;
    }
    // A vertex with 256 ways.
    std::string points = "0,0,0", ways;
    // Builds a star: vertex 0 at the origin, 256 others along x, and ways reading 0,1,0,2 up to
    // 0,256. Vertex 0 thus has one way more than the limit of 255, while the 257 vertices stay
    // well within the 65535 allowed.
    for (int k = 1; k <= 256; ++k) points += "," + std::to_string(k) + ",0,0", ways += (k > 1 ? ",0," : "0,") + std::to_string(k);
    SceneDir d;
    const Built b = BuildLevel(OptionsFor(
        d.Write("scene.gltf", GraphScene({"{\"name\":\"G\",\"extras\":{\"graph\":[" + points + "],\"graphways\":[" + ways + "]}}"}).Text())));
    EXPECT_FALSE(b.Ok);
    EXPECT_NE(b.Error.find("more than 255 ways"), std::string::npos) << b.Error;
}

TEST(SceneTextGraph, WaypointsAndWaysMakeTheGraph) {
    scenetext::Scene s;
    std::string error;
    ASSERT_TRUE(scenetext::Parse("material M 1 1 1\nbox B M 0 0 0 1 1 1\n"
                                 "waypoint A 0 0 0\nwaypoint B 1 0 2\nwaypoint C -1 0.5 3\n"
                                 "way A B C\nway C B\nway A C\n",
                                 "t.scene", s, error))
        << error;
    ASSERT_EQ(s.Graph.Waypoints.size(), 3u);
    EXPECT_EQ(s.Graph.Waypoints[2].Name, "C");
    // The scene text's position is kept as written here; z is not mirrored at this stage.
    EXPECT_EQ(s.Graph.Waypoints[2].Pos, (scenetext::V3{-1, 0.5f, 3}));
    // A-B, B-C, then C-B again adds nothing, A-C.
    using W = std::array<uint32_t, 2>;
    // Ways are index pairs into Waypoints, in order of first mention. A repeated way is dropped
    // quietly here, even when reversed, whereas the same repeat in a node's "graphways" is
    // refused.
    EXPECT_EQ(s.Graph.Ways, (std::vector<W>{W{0, 1}, W{1, 2}, W{0, 2}}));
}

TEST(SceneTextGraph, BadStatementsAreRefusedWithTheirLine) {
    const struct {
        const char* text;
        const char* says;
    } cases[] = {
        {"waypoint A 0 0\n", ":3: a 'waypoint' statement needs a name and three numbers"},
        {"waypoint A 0 0 0 1\n", ":3: a 'waypoint' statement"},
        {"waypoint A 0 0 0\nwaypoint A 1 0 0\n", ":4: a second waypoint named 'A'"},
        {"waypoint A 0 0 0\nway A B\n", ":4: way: no waypoint 'B' declared before it"},
        {"way A B\nwaypoint A 0 0 0\nwaypoint B 0 0 1\n", ":3: way: no waypoint 'A'"},
        {"waypoint A 0 0 0\nway A\n", ":4: a 'way' statement needs at least two waypoints"},
        {"waypoint A 0 0 0\nway A A\n", ":4: way: waypoint 'A' joined to itself"},
        {"waypoint A nan 0 0\n", ":3: a 'waypoint' statement"},
    };
    for (const auto& c : cases) {
        scenetext::Scene s;
        std::string error;
        EXPECT_FALSE(scenetext::Parse(std::string("material M 1 1 1\nbox B M 0 0 0 1 1 1\n") + c.text, "t.scene", s, error)) << c.text;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.text << ": " << error;
    }
}

// The disc's levels: every waypoint on the floor inside the walls, one piece (every waypoint reached
// from the hero's plot), and the goals' waypoints present.
TEST(SceneTextGraph, TheDiscLevelsGraphsJoinEveryWaypoint) {
    // For course, the centre (0, 10) and half-size 20 allow x from -20 to 20 and z from -10 to 30,
    // with the limits themselves excluded.
    const struct {
        const char* level;
        float half;  // the walls' inner half-size about the room's centre
        float cx, cz;
        const char* start;
        const char* goal;
    } levels[] = {
        {"demo", 10.0f, 0, 0, "W_START", "W_DOOR"},
        {"course", 20.0f, 0, 10, "C_START", "C_NORTH"},
    };
    for (const auto& lv : levels) {
        scenetext::Scene s;
        std::string error;
        ASSERT_TRUE(scenetext::ParseFile(std::string(TB_SOURCE_DIR) + "/Data/levels/" + lv.level + "/" + lv.level + ".scene", s, error))
            << error;
        const scenetext::PathGraph& g = s.Graph;
        ASSERT_GE(g.Waypoints.size(), 8u) << lv.level;
        for (const auto& w : g.Waypoints) {
            EXPECT_EQ(w.Pos[1], 0.0f) << lv.level << " " << w.Name;
            EXPECT_LT(std::fabs(w.Pos[0] - lv.cx), lv.half) << lv.level << " " << w.Name;
            EXPECT_LT(std::fabs(w.Pos[2] - lv.cz), lv.half) << lv.level << " " << w.Name;
        }
        const int start = g.Find(lv.start);
        // Find answers a negative number for an unknown name. The test must stop here, or that
        // number would seed the set below and be counted as a reached waypoint.
        ASSERT_GE(start, 0) << lv.level;
        ASSERT_GE(g.Find(lv.goal), 0) << lv.level;
        std::set<int> reached{start};
        // Sweeps all the ways until a sweep adds nothing, trying both directions of each. With
        // ways 1-2 and 0-1 and a start at 0, the first sweep adds 1, the second adds 2 and the
        // third ends the loop. An insert counts as growth only when the waypoint is new, so the
        // loop must end.
        for (bool grew = true; grew;) {
            grew = false;
            for (const auto& w : g.Ways)
                for (int k = 0; k < 2; ++k)
                    if (reached.count(int(w[k])) && reached.insert(int(w[1 - k])).second) grew = true;
        }
        // Equal sizes mean that every waypoint was reached, the goal included, so the goal needs
        // no path check of its own.
        EXPECT_EQ(reached.size(), g.Waypoints.size()) << lv.level;
    }
}

}  // namespace
