/*
 * Checks the collision tree in three ways: loading and validating its byte form, testing single
 * nodes against segments, capsules and spheres, and running whole queries over vertices and
 * materials. Most tests write faces and nodes to bytes, load them through a cursor, then query
 * with the fixture's vertex and material arrays, which the tree's faces refer to by index. Small
 * hand-made trees pin down exact rules, and corrupt or truncated ones must leave the tree empty.
 * The last test builds trees from random triangles and compares each query with a plain loop over
 * the faces.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Core/ReadCursor_Z.h"
#include "Engine/Scene/Material_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Engine/World/AABBCol_Z.h"
#include "Engine/World/Collision_Z.h"
#include "Tests/Support/AssertCapture.h"
#include "Tests/Support/ByteWriter.h"
#include "Tests/Support/ProgramState.h"
#include "Tools/MeshTree/MeshTreeBuilder.h"

namespace {

// Node fields in a form that is easy to write by hand. The byte order differs: TreeBytes puts the
// two links between min and max, and the face range after max.
struct RawNode {
    float min[3], max[3];
    uint16_t first, second, firstFace, faceNb;
};

// Writes a face count, 8 bytes per face, a node count, then 32 bytes per node. Five nodes over
// four faces take 4 + 32 + 4 + 160 = 200 bytes. Nothing is checked here, so tests can write broken
// links and face ranges.
std::vector<uint8_t> TreeBytes(const std::vector<MeshTree::Face>& faces, const std::vector<RawNode>& nodes) {
    ByteWriter w;
    w.U32(uint32_t(faces.size()));
    for (const auto& f : faces) w.U16(f.corner[0]).U16(f.corner[1]).U16(f.corner[2]).U16(f.material);
    w.U32(uint32_t(nodes.size()));
    for (const auto& n : nodes) {
        w.F32(n.min[0]).F32(n.min[1]).F32(n.min[2]).U16(n.first).U16(n.second);
        w.F32(n.max[0]).F32(n.max[1]).F32(n.max[2]).U16(n.firstFace).U16(n.faceNb);
    }
    return w.Vector();
}

// A leaf has both links zero and owns nb faces starting at first. The 4 x 4 x 4 box encloses the
// whole floor, so pruning doesn't hide its faces from queries aimed at the floor.
RawNode Leaf(uint16_t first, uint16_t nb) { return {{0, 0, 0}, {4, 4, 4}, 0, 0, first, nb}; }
// Children are numbered from 1, so Inner(2, 3) names the nodes at indices 1 and 2, and 0 is left
// to mean no child. The face range stays empty.
RawNode Inner(uint16_t a, uint16_t b) { return {{0, 0, 0}, {4, 4, 4}, a, b, 0, 0}; }

BaseObject_Z* NewMaterial() { return new Material_Z; }

// Gives each test a new class manager and empty vertex and material arrays. Tests that need
// materials must add them in the order the faces index them.
class AABBCol_ZTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetProgramState();
        gData.ClassMgr = new ClassManager_Z;
        gData.ClassMgr->RegisterClass("Material_Z", nullptr, &NewMaterial);
    }
    void TearDown() override {
        // The material handles are dropped before the handle check and before the class manager
        // they came from is deleted.
        Materials.Flush();
        gData.ClassMgr->CheckHandles();
        delete gData.ClassMgr;
        gData.ClassMgr = nullptr;
    }
    // The first call makes material 0, the next material 1, and so on. The flag word is what the
    // include and exclude masks of a query are tested against.
    void AddMaterial(u32 flag) {
        const Material_ZHdl h = gData.ClassMgr->NewObject("Material_Z");
        static_cast<Material_Z*>(h)->CollisionFlags = flag;
        Materials.Add(h);
    }
    // Besides the result, end tells two kinds of failure apart: it is the offset reached when the
    // bytes sufficed, even if the tree was rejected, and size_t(-1) when the cursor ran out.
    bool LoadBytes(AABBCol_Z& tree, const std::vector<uint8_t>& bytes, size_t* end = nullptr) {
        ReadCursor_Z c(bytes.data(), bytes.size());
        const bool ok = tree.Load(c, "mesh");
        if (end) *end = c.Failed() ? size_t(-1) : c.Offset();
        return ok;
    }
    // Replaces the old vertices and keeps the 16-bit fixed-point values as they are; 1024 stands
    // for 1.0.
    void SetVertices(const std::vector<MeshTree::Vertex>& vs) {
        Vertices.Flush();
        for (const auto& v : vs) {
            Vec3f_S16_Z p;
            p.X = v.x, p.Y = v.y, p.Z = v.z;
            Vertices.Add(p);
        }
    }
    ColVertexArray_Z Vertices;
    ColMaterialArray_Z Materials;
};

// Four faces of a 4 x 4 floor at y = 0 facing up, two per material.
std::vector<MeshTree::Vertex> FloorVertices() {
    // With 1024 to the unit, x runs from 0 to 4 and z from 0 to 2. The edge x = 2 is shared by
    // both halves.
    const int16_t k = 1024;
    return {{0, 0, 0}, {0, 0, int16_t(2 * k)}, {int16_t(2 * k), 0, 0}, {int16_t(2 * k), 0, int16_t(2 * k)},
            {int16_t(4 * k), 0, 0}, {int16_t(4 * k), 0, int16_t(2 * k)}};
}
std::vector<MeshTree::Face> FloorFaces() {
    // Material 0 covers x from 0 to 2 and material 1 covers x from 2 to 4, so a query's x position
    // chooses the material it meets. The corner order makes the normals point up: for face 0,
    // (0,0,2) x (2,0,0) = (0,4,0).
    return {{{0, 1, 2}, 0}, {{2, 1, 3}, 0}, {{2, 3, 4}, 1}, {{4, 3, 5}, 1}};
}

TEST_F(AABBCol_ZTest, LoadsAndFixesUpLinks) {
    AABBCol_Z tree;
    // Root names children 2 and 3; node 3 names 4 and 5: three levels.
    const auto bytes = TreeBytes(FloorFaces(), {Inner(2, 3), Leaf(0, 2), Inner(4, 5), Leaf(2, 1), Leaf(3, 1)});
    size_t end = 0;
    ASSERT_TRUE(LoadBytes(tree, bytes, &end));
    EXPECT_EQ(end, bytes.size());
    ASSERT_EQ(tree.GetNodes().GetSize(), 5);
    ASSERT_EQ(tree.GetFaces().GetSize(), 4);
    EXPECT_EQ(tree.GetFaces()[3].Corner[2], 5);
    EXPECT_EQ(tree.GetFaces()[2].Material, 1);
    const AABBNode_Z& root = tree.GetNodes()[0];
    // The two links are held in swapped order: the child written first ends up in SecondLink. The
    // numbers still count from 1 after loading.
    EXPECT_EQ(root.SecondLink, 2u);  // the first child number
    EXPECT_EQ(root.FirstLink, 3u);
    // IsLeaf returns nonzero for a node with children and zero for a leaf, as the check on node
    // index 3 below confirms.
    EXPECT_NE(root.IsLeaf(), 0u);
    AABBNode_Z leaf = tree.GetNodes()[3];
    EXPECT_EQ(leaf.IsLeaf(), 0u);
    EXPECT_EQ(*leaf.GetFirstFaceId(), 2);
    EXPECT_EQ(*leaf.GetFaceNb(), 1);
    EXPECT_EQ(leaf.Max.z, 4.0f);
}

TEST_F(AABBCol_ZTest, SingleLeafTestsAllFacesAndMaterialZeroIsSkipped) {
    AABBCol_Z tree;
    // One leaf holds all four faces, and its box is flat in y, so this also covers a box of zero
    // thickness.
    ASSERT_TRUE(LoadBytes(tree, TreeBytes(FloorFaces(), {{{0, 0, 0}, {4, 0, 2}, 0, 0, 0, 4}})));
    SetVertices(FloorVertices());
    AddMaterial(0x3);
    AddMaterial(0x0);
    // Centred over the shared edge at height 0.5 with radius 1, the sphere reaches faces of both
    // materials, so only the flag word can account for the missing contacts.
    Sphere_Z s(Vec3f(2.0f, 0.5f, 1.0f), 1.0f);
    ColSphereResultArray_Z contacts;
    tree.Intersects(s, Vertices, contacts, Materials, 0xFFFFFFFF, 0);
    // Faces 0 and 1 (material 0) touch; faces 2 and 3 would, but their flag word is 0.
    ASSERT_EQ(contacts.GetSize(), 2);
    EXPECT_EQ(contacts[0].Flags, 0x3u);
    Materials[1] = Material_ZHdl();  // a handle that no longer resolves reads as flag word 0
    contacts.Empty();
    tree.Intersects(s, Vertices, contacts, Materials, 0xFFFFFFFF, 0);
    EXPECT_EQ(contacts.GetSize(), 2);
    // Include and exclude masks on the low word.
    contacts.Empty();
    // The material's word is 0x3. Include 0x4 shares no bit with it, so nothing matches; in the
    // next query include 0x1 does match, but exclude 0x2 also hits and wins.
    tree.Intersects(s, Vertices, contacts, Materials, 0x4, 0);
    EXPECT_EQ(contacts.GetSize(), 0);
    tree.Intersects(s, Vertices, contacts, Materials, 0x1, 0x2);
    EXPECT_EQ(contacts.GetSize(), 0);

    CollisionReport_Z r;
    Segment_Z down(Vec3f(3.0f, 1.0f, 1.5f), Vec3f(0.0f, -1.0f, 0.0f), 2.0f);
    EXPECT_EQ(tree.Intersect(down, Vertices, r, Materials, 0xFFFFFFFF, 0), 0);  // material 1 faces only
    Segment_Z down0(Vec3f(1.0f, 1.0f, 0.5f), Vec3f(0.0f, -1.0f, 0.0f), 2.0f);
    // Only the low 32 bits of the mask meet the flag word here: 0x1 matches 0x3, whatever the
    // upper bits hold.
    ASSERT_EQ(tree.Intersect(down0, Vertices, r, Materials, 0xFFFF00000001ull, 0), 1);
    EXPECT_EQ(r.Flags, 0x3u);
    EXPECT_FLOAT_EQ(r.Dist, 1.0f);
    CollisionReport_Z k;
    Capsule_Z sweep(Vec3f(1.0f, 2.0f, 0.5f), Vec3f(0.0f, -1.0f, 0.0f), 3.0f, 0.5f);
    ASSERT_EQ(tree.Intersect(sweep, Vertices, k, Materials, 0xFFFFFFFF, 0), 1);
    // The sphere's centre starts at y = 2 and touches the floor at y = 0.5, so it travels 2 - 0.5
    // = 1.5. Dist measures the centre's path, not the distance to the contact point.
    EXPECT_FLOAT_EQ(k.Dist, 1.5f);
}

TEST_F(AABBCol_ZTest, EmptyTreeOrNoVerticesGivesNothing) {
    AABBCol_Z tree;
    // No faces and no nodes is a valid tree: loading succeeds, and the query must cope without a
    // root.
    ASSERT_TRUE(LoadBytes(tree, TreeBytes({}, {})));
    CollisionReport_Z r;
    EXPECT_EQ(tree.Intersect(Segment_Z(Vec3f(0, 1, 0), Vec3f(0, -1, 0), 2), Vertices, r, Materials, ~0ull, 0), 0);
    // Loading again replaces the empty tree. Its faces now name corners up to 5 while the vertex
    // array is still empty, so the query has to return before reading any corner.
    ASSERT_TRUE(LoadBytes(tree, TreeBytes(FloorFaces(), {Leaf(0, 4)})));
    EXPECT_EQ(tree.Intersect(Segment_Z(Vec3f(1, 1, 1), Vec3f(0, -1, 0), 2), Vertices, r, Materials, ~0ull, 0), 0);
}

TEST(AABBNode_ZTest, NodeTests) {
    AABBNode_Z n;
    n.Min = Vec3f(0, 0, 0);
    n.Max = Vec3f(1, 1, 1);
    struct Row {
        const char* rule;
        Vec3f o, d;
        float len;
        bool pass;
    } rows[] = {
        {"on the x = 1 face plane, parallel", Vec3f(1, -1, 0.5f), Vec3f(0, 1, 0), 3, true},
        {"just outside the face plane", Vec3f(1.0001f, -1, 0.5f), Vec3f(0, 1, 0), 3, false},
        {"x slab passed before the y slab begins", Vec3f(-1, -3, 0.5f), Vec3f(0.70710678f, 0.70710678f, 0), 10, false},
        {"ends short of the box (tNear > L)", Vec3f(-2, 0.5f, 0.5f), Vec3f(1, 0, 0), 1.9f, false},
        {"reaches the box", Vec3f(-2, 0.5f, 0.5f), Vec3f(1, 0, 0), 2.0f, true},
        {"starts inside", Vec3f(0.5f, 0.5f, 0.5f), Vec3f(1, 0, 0), 0.01f, true},
        {"box behind the start (tFar < 0)", Vec3f(2, 0.5f, 0.5f), Vec3f(1, 0, 0), 5, false},
    };
    // Bounds are inclusive. In the third row x is inside the box for t from 1.41 to 2.83, but y
    // only from 4.24 to 5.66; the intervals don't overlap, so it misses. The fourth row needs 2.0
    // to reach the box and has 1.9.
    for (const Row& r : rows) EXPECT_EQ(n.Vs(Segment_Z(r.o, r.d, r.len)), r.pass) << r.rule;
    // The capsule test is deliberately loose: a gap of 1.4 passes with radius 1, and 1.5 doesn't.
    // A pass means the faces below need testing, not that the capsule touches the box.
    EXPECT_TRUE(n.Vs(Capsule_Z(Vec3f(2.4f, 0.5f, -1), Vec3f(0, 0, 1), 3, 1.0f))) << "radius 1, box 1.4 away";
    EXPECT_FALSE(n.Vs(Capsule_Z(Vec3f(2.5f, 0.5f, -1), Vec3f(0, 0, 1), 3, 1.0f))) << "radius 1, box 1.5 away";
    EXPECT_TRUE(n.Vs(Sphere_Z(Vec3f(2, 0.5f, 0.5f), 1.0f))) << "touching sphere";
    // The centre is 1 away from the box on x and on y, but the corner is 1.41 away. Growing the
    // box by the radius on each axis would wrongly accept this sphere.
    EXPECT_FALSE(n.Vs(Sphere_Z(Vec3f(2, 2, 0.5f), 1.0f))) << "corner beyond the radius";
}

TEST_F(AABBCol_ZTest, EqualDistanceKeepsTheFirstVisitedFace) {
    // Two coincident faces with different materials in two leaves: the second link (the child
    // named first) is visited first, and an equal Dist replaces in SegmentVsTri.
    std::vector<MeshTree::Face> faces = {{{0, 1, 2}, 0}, {{0, 1, 2}, 1}};
    AABBCol_Z tree;
    ASSERT_TRUE(LoadBytes(tree, TreeBytes(faces, {Inner(2, 3), Leaf(0, 1), Leaf(1, 1)})));
    SetVertices(FloorVertices());
    AddMaterial(0x1);
    AddMaterial(0x2);
    CollisionReport_Z r;
    // The visiting order shows in the result: the face visited last wins a tie. Swapping the order
    // of the children, or replacing only on a strictly smaller Dist, would give 0x1 instead.
    ASSERT_EQ(tree.Intersect(Segment_Z(Vec3f(0.5f, 1, 0.5f), Vec3f(0, -1, 0), 2), Vertices, r, Materials, ~0ull, 0), 1);
    EXPECT_EQ(r.Flags, 0x2u);  // node 2 (face 0) first, then node 3 (face 1) replaces at equal Dist
}

TEST_F(AABBCol_ZTest, CorruptTreesAreDroppedWithAReport) {
    const auto faces = FloorFaces();
    struct Row {
        const char* rule;
        std::vector<RawNode> nodes;
    } rows[] = {
        {"one child zero", {Inner(2, 0), Leaf(0, 4)}},
        {"child past N", {Inner(2, 4), Leaf(0, 2), Leaf(2, 2)}},
        {"cycle", {Inner(2, 3), Leaf(0, 2), Inner(1, 2)}},
        {"shared child", {Inner(2, 2), Leaf(0, 4)}},
        {"unreached node", {Leaf(0, 4), Leaf(0, 1)}},
        {"face range past F", {Leaf(2, 3)}},
    };
    // Each row breaks one rule of a tree over four faces. For example, child 4 is out of range
    // with three nodes, node 3 naming node 1 leads back to the root, and a leaf with faces 2 to 4
    // ends at 5, past the count of 4.
    for (const Row& r : rows) {
        AssertCapture capture;
        AABBCol_Z tree;
        size_t end = 0;
        const auto bytes = TreeBytes(faces, r.nodes);
        EXPECT_FALSE(LoadBytes(tree, bytes, &end)) << r.rule;
        // A rejected tree is still read to its end, so the cursor is left just after it, ready for
        // whatever follows in the stream.
        EXPECT_EQ(end, bytes.size()) << r.rule;
        EXPECT_EQ(tree.GetNodes().GetSize(), 0) << r.rule;
        EXPECT_EQ(tree.GetFaces().GetSize(), 0) << r.rule;
        ASSERT_EQ(capture.records.size(), 1u) << r.rule;
        EXPECT_NE(capture.records[0].message.find("\"mesh\""), std::string::npos);
    }
    // A chain 40 levels deep.
    std::vector<RawNode> chain;
    // Node index 2i is an inner node whose children sit at indices 2i + 1, a leaf, and 2i + 2, the
    // next inner node. The last, at index 78, names numbers 80 and 81, which fits the 81 nodes.
    // Links are in range and each node is reached once, leaving depth as the thing under test.
    for (int i = 0; i < 40; ++i) chain.push_back(Inner(uint16_t(2 * i + 2), uint16_t(2 * i + 3)));
    std::vector<RawNode> nodes(1 + 2 * 40, Leaf(0, 1));
    for (int i = 0; i < 40; ++i) nodes[size_t(2 * i)] = chain[size_t(i)];
    {
        AssertCapture capture;
        AABBCol_Z tree;
        EXPECT_FALSE(LoadBytes(tree, TreeBytes(faces, nodes)));
        EXPECT_EQ(capture.records.size(), 1u);
        EXPECT_EQ(tree.GetNodes().GetSize(), 0);
    }
    // Cut at every byte: the cursor fails, the tree is empty.
    const auto good = TreeBytes(faces, {Inner(2, 3), Leaf(0, 2), Leaf(2, 2)});
    // The full record is 4 + 32 + 4 + 96 = 136 bytes, so cuts fall inside both counts, the faces
    // and the nodes, and also on the boundaries between them.
    for (size_t cut = 0; cut < good.size(); ++cut) {
        AssertCapture capture;
        AABBCol_Z tree;
        std::vector<uint8_t> part(good.begin(), good.begin() + long(cut));
        size_t end = 0;
        EXPECT_FALSE(LoadBytes(tree, part, &end)) << cut;
        EXPECT_EQ(end, size_t(-1)) << cut;
        EXPECT_EQ(tree.GetNodes().GetSize(), 0) << cut;
        EXPECT_EQ(capture.records.size(), 1u) << cut;
    }
    // Corners and materials checked once the mesh has both.
    AssertCapture capture;
    AABBCol_Z tree;
    ASSERT_TRUE(LoadBytes(tree, good));
    // The floor uses corners up to 5 and materials up to 1, so 6 and 2 are the smallest counts
    // that pass. One less of either must fail.
    EXPECT_TRUE(tree.Validate(6, 2, "mesh"));
    EXPECT_FALSE(tree.Validate(5, 2, "mesh"));
    EXPECT_EQ(tree.GetNodes().GetSize(), 0);
    // The failed check emptied the tree, so it has to be loaded again before the material count
    // can be tested. Each failed check adds one report, giving two in all.
    ASSERT_TRUE(LoadBytes(tree, good));
    EXPECT_FALSE(tree.Validate(6, 1, "mesh"));
    EXPECT_EQ(capture.records.size(), 2u);
}

// Pruning is an exact superset: the tree gives the same bits as every face tested in turn.
TEST_F(AABBCol_ZTest, TraversalsMatchBruteForce) {
    // Flag words 1, 2 and 0 let an include mask of 0x1 accept one material, 0x3 accept two, and
    // neither accept the third.
    AddMaterial(0x1);
    AddMaterial(0x2);
    AddMaterial(0x0);
    std::mt19937 rng(20261215);
    std::uniform_real_distribution<float> pos(1.0f, 30.0f), off(-1.5f, 1.5f), unit(-1.0f, 1.0f);
    // Coordinates stay between -0.5 and 31.5, and 31.5 * 1024 = 32256 still fits in int16_t. A
    // wider range would overflow.
    auto pack = [](float f) { return int16_t(f * 1024.0f); };
    int segmentHits = 0, sweepHits = 0, contactCount = 0;
    for (int faceCount : {100, 1000, 10000}) {
        std::vector<MeshTree::Vertex> vs;
        std::vector<MeshTree::Face> fs;
        for (int i = 0; i < faceCount; ++i) {
            const float cx = pos(rng), cy = pos(rng), cz = pos(rng);
            for (int c = 0; c < 3; ++c)
                vs.push_back({pack(cx + off(rng)), pack(cy + off(rng)), pack(cz + off(rng))});
            // Triangles share no vertices, so face i uses corners 3i to 3i + 2. With 10000 faces
            // the highest index is 29999, within 16 bits.
            fs.push_back({{uint16_t(3 * i % 65536), uint16_t((3 * i + 1) % 65536), uint16_t((3 * i + 2) % 65536)},
                          uint16_t(rng() % 3)});
        }
        if (vs.size() > 65535) break;
        const MeshTree::Tree built = MeshTree::Build(vs, fs);
        AABBCol_Z tree;
        ASSERT_TRUE(LoadBytes(tree, built.Bytes()));
        SetVertices(vs);
        ASSERT_TRUE(tree.Validate(Vertices.GetSize(), Materials.GetSize(), "random"));
        // The brute-force loops walk the loaded tree's own face table rather than fs, so both
        // sides use the same face numbering whatever order the builder chose.
        const auto& faces = tree.GetFaces();
        auto flagOf = [&](const FaceCol_Z& f) { return static_cast<Material_Z*>(Materials[f.Material])->CollisionFlags; };
        for (int q = 0; q < 200; ++q) {
            Vec3f o(pos(rng), pos(rng), pos(rng)), d(unit(rng), unit(rng), unit(rng));
            // Skips directions shorter than 0.01, which would be poorly conditioned or divide by
            // zero when normalised.
            if (d.GetNorm2() < 1e-4f) continue;
            d = d * (1.0f / d.GetNorm());
            const float len = pos(rng);
            const u64 include = (q & 1) ? 0x3 : 0x1;
            // Segment.
            Segment_Z seg(o, d, len);
            // Report b is carried through the whole loop, so each triangle is tested against the
            // nearest hit so far. Flags are set only when a triangle is accepted, and so end up
            // belonging to the final hit.
            CollisionReport_Z a, b;
            const s32 ra = tree.Intersect(seg, Vertices, a, Materials, include, 0);
            s32 rb = 0;
            for (int i = 0; i < faces.GetSize(); ++i) {
                const FaceCol_Z& f = faces[i];
                const u32 fl = flagOf(f);
                if (!(fl & include)) continue;
                if (SegmentVsTri(seg, Vertices[f.Corner[0]], Vertices[f.Corner[1]], Vertices[f.Corner[2]], b))
                    b.Flags = fl, rb = 1;
            }
            ASSERT_EQ(ra, rb);
            segmentHits += ra;
            if (ra) {
                // Compared bit for bit, with no tolerance: the tree must run the same arithmetic
                // on the winning face and may only skip faces that can't change the result.
                EXPECT_EQ(std::memcmp(&a.Dist, &b.Dist, 4), 0);
                EXPECT_EQ(a.Flags, b.Flags);
                EXPECT_EQ(std::memcmp(&a.Normal, &b.Normal, 12), 0);
            }
            // Sweep.
            Capsule_Z sweep(o, d, len, 0.1f + 0.5f * (unit(rng) + 1.0f));
            CollisionReport_Z c, e;
            const s32 rc = tree.Intersect(sweep, Vertices, c, Materials, include, 0);
            s32 re = 0;
            for (int i = 0; i < faces.GetSize(); ++i) {
                const FaceCol_Z& f = faces[i];
                const u32 fl = flagOf(f);
                if (!(fl & include)) continue;
                if (MovingSphereVsTri(sweep, Vertices[f.Corner[0]], Vertices[f.Corner[1]], Vertices[f.Corner[2]], e))
                    e.Flags = fl, re = 1;
            }
            ASSERT_EQ(rc, re);
            sweepHits += rc;
            if (rc) {
                EXPECT_EQ(std::memcmp(&c.Dist, &e.Dist, 4), 0);
                EXPECT_EQ(c.Flags, e.Flags);
                EXPECT_EQ(std::memcmp(&c.Normal, &e.Normal, 12), 0);
            }
            // Sphere: the same contact multiset.
            Sphere_Z sphere(o, 0.5f + 2.0f * (unit(rng) + 1.0f));
            // Radii run from 0.5 to 4.5. Unlike the other two queries, this one collects a contact
            // per touched face instead of keeping the nearest.
            ColSphereResultArray_Z ca, cb;
            tree.Intersects(sphere, Vertices, ca, Materials, include, 0);
            for (int i = 0; i < faces.GetSize(); ++i) {
                const FaceCol_Z& f = faces[i];
                const u32 fl = flagOf(f);
                if (!(fl & include)) continue;
                SphereVsTri(sphere, Vertices[f.Corner[0]], Vertices[f.Corner[1]], Vertices[f.Corner[2]], cb, fl);
            }
            // Packs position, distance, normal and flags into 32 bytes (12 + 4 + 12 + 4) and sorts
            // the keys, since the tree may reach faces in another order than the loop. Duplicates
            // stay in, so a face reported twice would show up as a difference.
            auto key = [](const ColSphereResultArray_Z& arr) {
                std::vector<std::vector<uint8_t>> out;
                for (int i = 0; i < arr.GetSize(); ++i) {
                    std::vector<uint8_t> k(32);
                    std::memcpy(k.data(), &arr[i].Pos, 12);
                    std::memcpy(k.data() + 12, &arr[i].Dist, 4);
                    std::memcpy(k.data() + 16, &arr[i].Normal, 12);
                    const u32 fl = u32(arr[i].Flags);
                    std::memcpy(k.data() + 28, &fl, 4);
                    out.push_back(k);
                }
                std::sort(out.begin(), out.end());
                return out;
            };
            ASSERT_EQ(key(ca), key(cb));
            contactCount += ca.GetSize();
        }
    }
    // The comparison saw real hits.
    EXPECT_GT(segmentHits, 50);
    EXPECT_GT(sweepHits, 50);
    EXPECT_GT(contactCount, 100);
}

}  // namespace
