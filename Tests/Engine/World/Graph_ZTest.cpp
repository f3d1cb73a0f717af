// Graph_Z: loading levels from the data block, reuse of level objects, reset, and refusal of
// broken blocks.
#include "Engine/World/Graph_Z.h"

#include <gtest/gtest.h>

#include "Engine/Core/ReadCursor_Z.h"
#include "Tests/Support/AssertCapture.h"
#include "Tests/Support/GraphFixture.h"
#include "Tests/Support/ProgramState.h"
#include "Tests/Support/ResourceRecord.h"

namespace {
// Three vertices: 0 <-> 1 both ways, 1 -> 2 one way; vertex 2 closed; a 2 x 2 grid with row 1
// missing and bucket (0, 1) missing.
GraphWriter SmallGraph() {
    // Three vertices and two arcs are the sizes the tests below rely on: the valid indices end at
    // 2 for vertices and at 1 for arcs.
    GraphWriter w;
    w.value = 77;
    GraphWriter::Level& l = w.levels.emplace_back();
    l.AddVertex(1.0f, 5.0f, 1.0f);
    l.AddVertex(3.0f, 0.0f, 1.0f);
    l.AddVertex(1.0f, 0.0f, 3.0f, GRAPH_VERTEX_CLOSED);
    // Non-default values on vertex 1 make it visible if the loader skips or misplaces these
    // fields.
    l.vertices[1].ident = 0x1234;
    l.vertices[1].resetFlags = 0x10;
    // The two calls make two arcs and give the vertices 1, 2 and 0 neighbours, so the tests see a
    // shared arc, a one-way arc and a vertex with no way out.
    l.AddEdge(0, 1);
    l.AddStep(1, 2);
    l.arcs[1].value1 = 0xCAFE;
    l.arcs[1].value2 = 0xBEEF;
    l.value = 9;
    l.SetGrid(2, 0.0f, 0.0f, 4.0f, 4.0f);
    // Vertex 2 stands at z = 3, outside a 2-unit cell at the origin, yet it is put in bucket (0,
    // 0). A loader that sorted vertices by position instead of taking the written lists would fail
    // the bucket checks.
    l.AddToBucket(0, 0, 0);
    l.AddToBucket(0, 0, 2);
    return w;
}

bool BytesEqual(const ByteWriter& a, const ByteWriter& b) { return a.Vector() == b.Vector(); }
}  // namespace

TEST(Graph_Z, NewGraphHasOneEmptyLevel) {
    Graph_Z g;
    EXPECT_EQ(g.GetTypeCode(), 17);
    ASSERT_EQ(g.NbLevels, 1u);
    ASSERT_NE(g.GetIndLevel(0), nullptr);
    EXPECT_EQ(g.GetIndLevel(0)->NbVertices, 0u);
    // An index equal to NbLevels is the first one out of range and must give null.
    EXPECT_EQ(g.GetIndLevel(1), nullptr);
    // A level without vertices has no nearest node, so the query has to cope with a level that
    // holds no data yet.
    EXPECT_EQ(g.GetIndLevel(0)->GetNearestNode(Vec3f(0, 0, 0)), nullptr);
}

TEST(Graph_Z, LoadTurnsIndicesIntoPointers) {
    Graph_Z g;
    ByteWriter bytes = SmallGraph().Write();
    ReadCursor_Z c(bytes.Data(), bytes.Size());
    g.Load(c);
    ASSERT_FALSE(c.Failed());
    // Nothing may be left over: together with the check above, this shows that the loader reads
    // exactly what the writer wrote.
    EXPECT_EQ(c.Remaining(), 0u);
    EXPECT_EQ(g.Value, 77u);
    GraphLevel_Z* l = g.GetIndLevel(0);
    ASSERT_NE(l, nullptr);
    ASSERT_EQ(l->NbVertices, 3u);
    ASSERT_EQ(l->NbArcs, 2u);
    EXPECT_EQ(l->Value, 9u);
    GraphVertex_Z *v0 = l->GetIndNode(0), *v1 = l->GetIndNode(1), *v2 = l->GetIndNode(2);
    // Indices 3 and 2 are the first past the vertex and arc arrays, which catches a bound that is
    // off by one.
    EXPECT_EQ(l->GetIndNode(3), nullptr);
    EXPECT_EQ(l->GetIndEdge(2), nullptr);
    ASSERT_EQ(v0->GetNeighborsCount(), 1);
    EXPECT_EQ(v0->Neighbors[0], v1);
    EXPECT_EQ(v0->Arcs[0], l->GetIndEdge(0));
    ASSERT_EQ(v1->GetNeighborsCount(), 2);
    EXPECT_EQ(v1->Neighbors[0], v0);
    EXPECT_EQ(v1->Neighbors[1], v2);
    EXPECT_EQ(v1->Arcs[1], l->GetIndEdge(1));
    EXPECT_EQ(v2->GetNeighborsCount(), 0);
    // A vertex with no neighbours has a null array, not an empty one, so callers must go by the
    // count.
    EXPECT_EQ(v2->Neighbors, nullptr);
    EXPECT_EQ(v1->Ident, 0x1234);
    EXPECT_EQ(v1->ResetFlags, 0x10u);
    EXPECT_EQ(v2->Flags, GRAPH_VERTEX_CLOSED);
    EXPECT_EQ(v0->GetPos(), Vec3f(1.0f, 5.0f, 1.0f));
    EXPECT_EQ(v0->Weights, nullptr);  // weights are the user's
    EXPECT_EQ(l->GetIndEdge(1)->Vertex1, v1);
    EXPECT_EQ(l->GetIndEdge(1)->Vertex2, v2);
    EXPECT_EQ(l->GetIndEdge(1)->Value1, 0xCAFEu);
    EXPECT_EQ(l->GetIndEdge(1)->Value2, 0xBEEFu);
    // The box is the one written, with y = 0, although vertex 0 stands at y = 5: loading does not
    // stretch it to fit the vertices.
    EXPECT_EQ(l->BoxMax, Vec3f(4.0f, 0.0f, 4.0f));
    // The grid: row 0 with its one bucket (0, 0) holding vertices 0 and 2; row 1 absent.
    ASSERT_EQ(l->GridSize, 2u);
    // Rows and buckets can each be null, so each pointer is asserted before the next step reads
    // through it.
    ASSERT_NE(l->Buckets, nullptr);
    ASSERT_NE(l->Buckets[0], nullptr);
    EXPECT_EQ(l->Buckets[1], nullptr);
    ASSERT_NE(l->Buckets[0][0], nullptr);
    EXPECT_EQ(l->Buckets[0][1], nullptr);
    ASSERT_EQ(l->Buckets[0][0]->Count, 2u);
    EXPECT_EQ(l->Buckets[0][0]->List[0], v0);
    EXPECT_EQ(l->Buckets[0][0]->List[1], v2);
}

TEST(Graph_Z, SeparatorsAreIgnored) {
    GraphWriter a = SmallGraph(), b = SmallGraph();
    b.separator = 0;
    // If both blocks had the same bytes, the comparison below would prove nothing about
    // separators.
    ASSERT_FALSE(BytesEqual(a.Write(), b.Write()));
    std::unique_ptr<Graph_Z> ga = MakeGraph(a), gb = MakeGraph(b);
    ASSERT_EQ(gb->GetIndLevel(0)->NbVertices, 3u);
    EXPECT_EQ(gb->GetIndLevel(0)->GetIndNode(1)->Ident, ga->GetIndLevel(0)->GetIndNode(1)->Ident);
    EXPECT_EQ(gb->GetIndLevel(0)->Buckets[0][0]->Count, 2u);
}

TEST(Graph_Z, PresentBucketWithNoVertexIsEmpty) {
    GraphWriter w = SmallGraph();
    w.levels[0].cells[0][1] = 1;  // present, count 0
    std::unique_ptr<Graph_Z> g = MakeGraph(w);
    GraphLevel_Z* l = g->GetIndLevel(0);
    ASSERT_EQ(l->NbVertices, 3u);
    EXPECT_EQ(l->Buckets[0][1], nullptr);
    // The query point is the position of vertex 2, but that vertex is listed in bucket (0, 0). The
    // lookup goes by bucket, so it finds nothing here.
    EXPECT_EQ(l->GetNearestNodes(Vec3f(1.0f, 0.0f, 3.0f)), nullptr);
}

TEST(Graph_Z, SameLevelCountReusesLevels) {
    std::unique_ptr<Graph_Z> g = MakeGraph(SmallGraph());
    GraphLevel_Z* before = g->GetIndLevel(0);
    GraphWriter w = SmallGraph();
    // The fourth vertex tells the second load from the first, so the check shows reused storage
    // with new contents.
    w.levels[0].AddVertex(9, 9, 9);
    ASSERT_TRUE(LoadGraph(*g, w.Write()));
    // The address is compared first because the next line reads through the old pointer, which is
    // valid only if the level object was kept.
    EXPECT_EQ(g->GetIndLevel(0), before);
    EXPECT_EQ(before->NbVertices, 4u);

    GraphWriter two = SmallGraph();
    // Level 1 starts as a copy of level 0 and then gains a vertex, so a mix-up of the two levels
    // shows in the count and in the position of vertex 3.
    two.levels.push_back(two.levels[0]);
    two.levels[1].AddVertex(7, 7, 7);
    ASSERT_TRUE(LoadGraph(*g, two.Write()));
    ASSERT_EQ(g->NbLevels, 2u);
    EXPECT_EQ(g->GetIndLevel(1)->NbVertices, 4u);
    EXPECT_EQ(g->GetIndLevel(1)->GetIndNode(3)->GetPos(), Vec3f(7, 7, 7));
    // Pointers of level 1 point into level 1.
    EXPECT_EQ(g->GetIndLevel(1)->GetIndNode(0)->Neighbors[0], g->GetIndLevel(1)->GetIndNode(1));
}

TEST(Graph_Z, ResetRestoresLoadedFlagsAndForgetsSources) {
    std::unique_ptr<Graph_Z> g = MakeGraph(SmallGraph());
    GraphLevel_Z* l = g->GetIndLevel(0);
    // The flags are turned both ways, set on vertex 0 and cleared on vertex 2, so a reset that
    // merely cleared or merely set them would fail. Vertex 1 is left as loaded and must come back
    // as 0x10.
    l->GetIndNode(0)->Flags = GRAPH_VERTEX_CLOSED;
    l->GetIndNode(2)->Flags = 0;
    l->LastSource = l->GetIndNode(0);
    g->Reset();
    EXPECT_EQ(l->GetIndNode(0)->Flags, 0u);
    EXPECT_EQ(l->GetIndNode(1)->Flags, 0x10u);
    EXPECT_EQ(l->GetIndNode(2)->Flags, GRAPH_VERTEX_CLOSED);
    EXPECT_EQ(l->LastSource, nullptr);
}

namespace {
// The graph is left with one empty level and the report names it.
void ExpectRefused(const ByteWriter& bytes, const char* what) {
    SCOPED_TRACE(what);
    AssertCapture capture;
    // The graph first holds a good level with three vertices, so the zero counts below prove that
    // a refused load also drops the earlier contents.
    std::unique_ptr<Graph_Z> g = MakeGraph(SmallGraph());
    // The name is set before the load so that the report can carry it.
    g->SetName(Name_Z("TrailGraph"), false);
    EXPECT_FALSE(LoadGraph(*g, bytes));
    ASSERT_EQ(g->NbLevels, 1u);
    EXPECT_EQ(g->GetIndLevel(0)->NbVertices, 0u);
    EXPECT_EQ(g->GetIndLevel(0)->NbArcs, 0u);
    ASSERT_FALSE(capture.records.empty());
    EXPECT_NE(capture.records.back().message.find(g->GetDebugName()), std::string::npos);
}
}  // namespace

TEST(Graph_Z, RefusesEveryTruncation) {
    const ByteWriter whole = SmallGraph().Write();
    // The cuts run from an empty block to one byte short of the whole, so each field is cut at its
    // start and inside it.
    for (size_t cut = 0; cut < whole.Size(); ++cut) {
        ByteWriter part;
        part.Bytes(whole.Data(), cut);
        ExpectRefused(part, ("cut at " + std::to_string(cut)).c_str());
    }
}

TEST(Graph_Z, RefusesIndicesPastTheirArrays) {
    struct Case {
        const char* what;
        void (*spoil)(GraphWriter::Level&);
    };
    // Each bad index is the first past its array (2 for arcs, 3 for vertices), except 0xFFFFFFFF,
    // which would read as -1 in a signed comparison and slip under an upper bound.
    const Case cases[] = {
        {"arc index", [](GraphWriter::Level& l) { l.vertices[0].arcs[0] = 2; }},
        {"neighbour index", [](GraphWriter::Level& l) { l.vertices[1].neighbors[1] = 3; }},
        {"arc end 1", [](GraphWriter::Level& l) { l.arcs[0].v1 = 3; }},
        {"arc end 2", [](GraphWriter::Level& l) { l.arcs[1].v2 = 0xFFFFFFFFu; }},
        {"bucket entry", [](GraphWriter::Level& l) { l.lists[0][0][1] = 3; }},
    };
    for (const Case& c : cases) {
        // A fresh graph for each case keeps one broken index from hiding whether another is
        // caught.
        GraphWriter w = SmallGraph();
        c.spoil(w.levels[0]);
        ExpectRefused(w.Write(), c.what);
    }
}

TEST(Graph_Z, RefusesCountsPastTheBlock) {
    const ByteWriter whole = SmallGraph().Write();
    // Offsets of the counts in the written block.
    struct Case {
        const char* what;
        size_t offset;
        uint32_t value;
    };
    const size_t level = 12;
    // The counts go from far beyond the block down to 4, one above the true 3, so a nearly right
    // count must be refused as well as an absurd one.
    const Case cases[] = {
        {"level count", 4, 0x10000000u},
        {"vertex count", level, 0x01000000u},
        {"arc count", level + 8, 0x00100000u},
        {"vertex count one more", level, 4u},
    };
    for (const Case& c : cases) {
        ByteWriter b = whole;
        b.PatchU32(c.offset, c.value);
        ExpectRefused(b, c.what);
    }
    // A bucket count past the block: the last bucket count of the file.
    GraphWriter w = SmallGraph();
    ByteWriter b = w.Write();
    // Counted from the end: 4 and 4 bytes follow the list, 8 are its two entries and 4 the count
    // itself. 0x40000000 entries of 4 bytes make 2^32 bytes, which is 0 in 32 bits, so a size
    // check multiplied in 32 bits would let it through.
    b.PatchU32(b.Size() - 4 - 4 - 8 - 4, 0x40000000u);
    ExpectRefused(b, "bucket count");
}

// A graph record from a packed file: the object's link block (name, links, template, image), then
// the graph's data block; the loaded resource is a scene object of the graph's type.
TEST(Graph_Z, LoadsAsASceneObjectFromItsRecord) {
    ResetProgramState();
    gData.ClassMgr = new ClassManager_Z;
    // The two parent classes get no creation function: they are here for the ancestry asked about
    // below, and Graph_Z is the one class of the three that can be made.
    gData.ClassMgr->RegisterClass("ResourceObject_Z", "BaseObject_Z", nullptr);
    gData.ClassMgr->RegisterClass("Object_Z", "ResourceObject_Z", nullptr);
    gData.ClassMgr->RegisterClass("Graph_Z", "Object_Z", &Graph_Z::NewObject);
    ResourceRecord record("Graph_Z", "PATHS");
    ObjectImage image;
    image.Radius = 12.5f;
    image.Type = OBJ_GRAPH;
    record.ObjectLinks(image);
    const ByteWriter data = SmallGraph().Write();
    record.Data().Bytes(data.Vector().data(), data.Vector().size());
    {
        // The handles live in an inner scope so that they are gone before the class manager is
        // deleted.
        const std::vector<BaseObject_ZHdl> made = LoadRecords({record});
        ASSERT_EQ(made.size(), 1u);
        Graph_Z* g = static_cast<Graph_Z*>(made[0].GetPtr());
        ASSERT_NE(g, nullptr);
        EXPECT_TRUE(gData.ClassMgr->IsObjectInherit(Name_Z("Graph_Z"), Name_Z("Object_Z")));
        EXPECT_EQ(g->GetType(), OBJ_GRAPH);
        EXPECT_FLOAT_EQ(g->GetBSphere().Radius, 12.5f);
        ASSERT_EQ(g->GetNbLevels(), 1u);
        EXPECT_EQ(g->GetIndLevel(0)->NbVertices, 3u);
        EXPECT_EQ(g->Value, 77u);
        gData.ClassMgr->DeleteHandle(made[0]);
    }
    delete gData.ClassMgr;
    // The global is cleared so that later tests do not find a pointer to the deleted manager.
    gData.ClassMgr = nullptr;
}
