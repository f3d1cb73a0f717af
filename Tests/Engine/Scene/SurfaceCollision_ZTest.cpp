// Surface_Z collision queries and cling edges on one flat patch (x and z from 0 to 3, y = 0,
// facing up) with one edge collision leaf and one cling edge on its top edge (z = 0).
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <random>
#include <tuple>

#include "Engine/Core/ReadCursor_Z.h"
#include "Engine/Scene/Material_Z.h"
#include "Engine/Scene/ObjectCollision_Z.h"
#include "Engine/Scene/Surface_Z.h"
#include "Engine/World/ClingLineResult_Z.h"
#include "Engine/World/ColSurfaceCache_Z.h"
#include "Engine/World/ColTriangleCache_Z.h"
#include "Tests/Engine/Scene/SceneFixture.h"
#include "Tests/Support/SurfaceWriter.h"

namespace {

// Packs two flag words into one query mask. The low word defaults to all ones, so Mask(2) is
// 0x00000002FFFFFFFF: high bit 2 plus every material flag. Mask(0) therefore still lets each
// nonzero material word through, and an exclude mask needs an explicit low 0, as in Mask(1, 0), or
// it would also shut out the materials.
constexpr u64 Mask(u32 hi, u32 lo = 0xFFFFFFFFu) { return (u64(hi) << 32) | lo; }
// The flags an edge hit reports: high word 2, low word 0. A patch hit reports its material's flags
// in the low word, so the two kinds can be told apart by Flags alone.
constexpr u64 kEdge = Mask(2, 0);

// Owns the one surface and material that a test works on, and the two global collision caches the
// queries use. Tests call Make for the surface, then Place to hang it on a node, then query with
// that node.
class SurfaceCollisionTest : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        gData.ColSurfaceCache = new ColSurfaceCache_Z;
        gData.ColTriangleCache = new ColTriangleCache_Z;
        // The triangle cache starts from its flushed state, in which all 1024 triangles are free.
        // The free counts checked further down are measured from there.
        gData.ColTriangleCache->Flush();
        // Bit 0x1 is the low word that the masks are matched against, and the value expected back
        // in Flags for every patch hit.
        material.CollisionFlags = 0x1;
    }
    void TearDown() override {
        // The surface goes while both caches still exist. The globals are cleared after the
        // deletes, so the base teardown finds null and not a dangling pointer.
        surface.reset();
        delete gData.ColSurfaceCache;
        delete gData.ColTriangleCache;
        gData.ColSurfaceCache = nullptr;
        gData.ColTriangleCache = nullptr;
        SceneTest::TearDown();
    }

    // The patch, its bounds and material; a collision leaf and a cling edge on edge 0 (z = 0);
    // with tree, a one-leaf sphere tree over the leaf.
    Surface_Z* Make(bool tree = false, u16 patchFlags = 0) {
        SurfaceWriter::Surface w = SurfaceWriter::Grid(1, 1, 3.0f);
        // The sphere has to hold the whole edge: it runs from x = 0 to 3, so the half length is
        // 1.5 and a radius of 1.6 leaves 0.1 to spare. The last number is the edge's index.
        w.EdgeCols.push_back({{1.5f, 0, 0, 1.6f}, 0, 0});
        w.ClingEdges.push_back({{1.5f, 0, 0, 1.6f}, 0, 0});
        // Child A is leaf 0 and there is no child B. The node's radius of 1.7 encloses the leaf's
        // 1.6 around the same centre.
        if (tree) w.Tree.push_back({{1.5f, 0, 0, 1.7f}, Surface_Z::TREE_A_LEAF | Surface_Z::TREE_NO_B, 0, 0});
        const auto bytes = w.Bytes();
        // Replaces the surface of an earlier Make, which is destroyed here. The returned pointer
        // stays owned by the fixture and is good until the next Make or the teardown.
        surface = std::make_unique<Surface_Z>();
        ReadCursor_Z c(bytes.data(), bytes.size());
        surface->Load(c);
        EXPECT_FALSE(c.Failed());
        EXPECT_EQ(surface->GetNbPatches(), 1);
        Surface_Z::Patch& p = surface->Patches[0];
        // Material and bounds are filled in by hand after loading. The patch keeps a plain pointer
        // to the fixture's material, so a test can change or clear it between queries.
        p.Material = &material;
        // The extra flags are added to the loaded ones, so whatever the file set stays set.
        p.PatchFlags = u16(p.PatchFlags | patchFlags);
        // The corners lie 1.5 * sqrt(2) = 2.12 from the centre, so 2.2 covers the patch. A smaller
        // sphere could make a query drop a patch that it does hit.
        p.BSphere = Sphere_Z(Vec3f(1.5f, 0, 1.5f), 2.2f);
        for (int r = 0; r < 3; ++r)
            for (int k = 0; k < 3; ++k) p.BBox.Axes.m[r][k] = r == k ? 1.0f : 0.0f;
        p.BBox.SetCenter(Vec3f(1.5f, 0, 1.5f));
        // The patch is flat, so the box gets a half height of 0.05 instead of zero thickness.
        p.BBox.Extents = Vec3f(1.5f, 0.05f, 1.5f);
        p.BBox.Radius = 2.2f;
        surface->SetBSphere(Sphere_Z(Vec3f(1.5f, 0, 1.5f), 3.0f));
        return surface.get();
    }
    // Puts the surface under a new node. Update has to come last, since the queries read the
    // node's world matrix. One surface may be placed under several nodes, as the cling test does.
    Node_Z* Place(Surface_Z* s, const Vec3f& t = Vec3f(0, 0, 0)) {
        Node_Z* n = NewNode("SURF");
        n->SetTranslation(t);
        n->SetObject(s);
        n->Update();
        return n;
    }

    // Declared before the surface, so it is destroyed after the patches that point to it.
    Material_Z material;
    std::unique_ptr<Surface_Z> surface;
};

// The node stands at x = 10, so the world segment from (11, 5, 1) is (1, 5, 1) in the surface's
// own space. Going straight down it meets y = 0 after 5, and the position must come back in world
// space as (11, 0, 1).
TEST_F(SurfaceCollisionTest, ASegmentHitsThePatchWithItsFlagsAndIndex) {
    Surface_Z* s = Make();
    Node_Z* n = Place(s, Vec3f(10, 0, 0));
    ColLineResult_Z r;
    // A value other than zero, so the later check proves that the query writes UV itself and does
    // not just leave it alone.
    r.UV = Vec2f(5, 5);
    // High word 0x20 does not contain bit 2, so the edge leaf takes no part and the hit can come
    // from the patch alone.
    ASSERT_TRUE(s->GetCollisionLines(n, nullptr, Segment_Z(Vec3f(11, 5, 1), Vec3f(0, -1, 0), 10), r, Mask(0x20), 0));
    EXPECT_NEAR(r.Dist, 5.0f, 1e-4f);
    EXPECT_NEAR(r.Pos.x, 11.0f, 1e-4f);
    EXPECT_NEAR(r.Pos.y, 0.0f, 1e-4f);
    EXPECT_NEAR(r.Normal.y, 1.0f, 1e-5f);
    EXPECT_EQ(r.Flags, 0x1u);
    EXPECT_EQ(r.Index, 0);
    EXPECT_EQ(r.UV.x, 0.0f);
    EXPECT_EQ(r.Node, n);
    EXPECT_EQ(r.Object, s);
    // The material's flags must pass the low words.
    ColLineResult_Z r2;
    // Two ways to refuse the same patch: first the include word 0x2 shares no bit with the
    // material's 0x1, then the include word takes everything but the exclude word contains 0x1.
    EXPECT_FALSE(s->GetCollisionLines(n, nullptr, Segment_Z(Vec3f(11, 5, 1), Vec3f(0, -1, 0), 10), r2, Mask(0, 0x2), 0));
    EXPECT_FALSE(s->GetCollisionLines(n, nullptr, Segment_Z(Vec3f(11, 5, 1), Vec3f(0, -1, 0), 10), r2, Mask(0), 0x1));
    // A patch without material has flag word 0: never hit.
    s->Patches[0].Material = nullptr;
    EXPECT_FALSE(s->GetCollisionLines(n, nullptr, Segment_Z(Vec3f(11, 5, 1), Vec3f(0, -1, 0), 10), r2, Mask(0), 0));
}

TEST_F(SurfaceCollisionTest, ExcludeHighWordsAndTheEdges) {
    // Runs once with the edge leaf in the plain list and once under a sphere tree. The answers
    // must not depend on which way the leaf is reached.
    for (bool tree : {false, true}) {
        Surface_Z* s = Make(tree);
        Node_Z* n = Place(s);
        // The segment passes 1 above the flat patch and parallel to it, so the patch cannot be
        // hit. The edge at y = 0 still stops it, because an edge collides as a wall standing
        // upwards from its curve.
        const Segment_Z across(Vec3f(1.5f, 1, -3), Vec3f(0, 0, 1), 10);  // meets the wall at z = 0
        ColLineResult_Z r;
        ColSphereResultArray_Z contacts;
        const Sphere_Z ball(Vec3f(1.5f, 0.5f, 0.0f), 0.8f);
        // Exclude high 3 is bit 1 for the patches and bit 2 for the edges together, so nothing is
        // left to test, although the include mask asks for edges.
        EXPECT_FALSE(s->GetCollisionLines(n, nullptr, across, r, Mask(2), Mask(3, 0)));
        EXPECT_FALSE(s->GetCollisionSphere(n, nullptr, ball, contacts, Mask(2), Mask(3, 0)));
        EXPECT_FALSE(s->GetCollisionMovingSphere(n, nullptr, Capsule_Z(across.Origin, across.Direction, 10, 0.3f), r, Mask(2),
                                                 Mask(3, 0)));
        // The refused queries must leave the result untouched. The same r goes into the next
        // query, where a stale hit would count as one already held.
        EXPECT_FALSE(r.Hit);
        EXPECT_EQ(contacts.GetSize(), 0);
        // Exclude high 1 keeps the patches out but the edges answer.
        ASSERT_TRUE(s->GetCollisionLines(n, nullptr, across, r, Mask(2), Mask(1, 0))) << tree;
        EXPECT_EQ(r.Flags, kEdge);
        EXPECT_EQ(r.Index, 0);
        EXPECT_NEAR(r.Dist, 3.0f, 1e-3f);
        // Without include high 2 the edges are not tested.
        ColLineResult_Z r2;
        EXPECT_FALSE(s->GetCollisionLines(n, nullptr, across, r2, Mask(0), Mask(1, 0)));
        // A vertical segment never meets an edge, even on the edge's line.
        EXPECT_FALSE(s->GetCollisionLines(n, nullptr, Segment_Z(Vec3f(1.5f, 5, 0), Vec3f(0, -1, 0), 10), r2, Mask(2),
                                          Mask(1, 0)));
        // A patch at 5 and an edge at 3 along one segment: the edge.
        const Segment_Z slant(Vec3f(1.5f, 3, -2.4f), Vec3f(0, -0.6f, 0.8f), 10);
        ColLineResult_Z r3;
        ASSERT_TRUE(s->GetCollisionLines(n, nullptr, slant, r3, Mask(2), 0));
        EXPECT_EQ(r3.Flags, kEdge);
        EXPECT_NEAR(r3.Dist, 3.0f, 1e-3f);
        ColLineResult_Z r4;
        ASSERT_TRUE(s->GetCollisionLines(n, nullptr, slant, r4, Mask(0), 0));
        EXPECT_EQ(r4.Flags, 0x1u);
        EXPECT_NEAR(r4.Dist, 5.0f, 1e-3f);
    }
}

TEST_F(SurfaceCollisionTest, SphereContactsFromPatchAndEdgePieces) {
    Surface_Z* s = Make(true);
    Node_Z* n = Place(s, Vec3f(0, 2, 0));
    ColSphereResultArray_Z contacts;
    // Local to the node at y = 2 the ball's centre is 0.5 above the patch with radius 1, so it
    // cuts the surface. Contact positions must come back in world space, at y = 2.
    ASSERT_TRUE(s->GetCollisionSphere(n, nullptr, Sphere_Z(Vec3f(1.5f, 2.5f, 1.5f), 1.0f), contacts, Mask(0), 0));
    ASSERT_GT(contacts.GetSize(), 0);
    for (int i = 0; i < contacts.GetSize(); ++i) {
        EXPECT_EQ(contacts[i].Flags, 0x1u);
        EXPECT_EQ(contacts[i].Node, n);
        EXPECT_NEAR(contacts[i].Pos.y, 2.0f, 1e-4f);
    }
    // Edge only (patches out): four pieces, four contacts of (2, 0).
    ColSphereResultArray_Z edge;
    // The ball sits over the edge itself. Each piece that touches adds its own contact, and Index
    // names the edge leaf, not the piece, so all four carry 0.
    ASSERT_TRUE(s->GetCollisionSphere(n, nullptr, Sphere_Z(Vec3f(1.5f, 2.5f, 0.0f), 0.8f), edge, Mask(2), Mask(1, 0)));
    ASSERT_EQ(edge.GetSize(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(edge[i].Flags, kEdge);
        EXPECT_EQ(edge[i].Index, 0);
    }
    // With the stop bit: the first edge contact, then at most one patch.
    ColSphereResultArray_Z first;
    ASSERT_TRUE(s->GetCollisionSphere(n, nullptr, Sphere_Z(Vec3f(1.5f, 2.5f, 0.0f), 0.8f), first, Mask(2 | 0x10000), 0));
    ASSERT_GE(first.GetSize(), 1);
    EXPECT_EQ(first[0].Flags, kEdge);
    for (int i = 1; i < first.GetSize(); ++i) EXPECT_EQ(first[i].Flags, 0x1u);
    ColSphereResultArray_Z all;
    // The same query without the stop bit is the yardstick: it collects the contacts of every edge
    // piece, so the stopped query has to end with fewer.
    s->GetCollisionSphere(n, nullptr, Sphere_Z(Vec3f(1.5f, 2.5f, 0.0f), 0.8f), all, Mask(2), 0);
    EXPECT_LT(first.GetSize(), all.GetSize());
}

TEST_F(SurfaceCollisionTest, ASweepKeepsAHeldHitAtTheSameDistanceAndCapsulesAnswerNothing) {
    Surface_Z* s = Make();
    Node_Z* n = Place(s);
    const Capsule_Z down(Vec3f(1.5f, 3, 1.5f), Vec3f(0, -1, 0), 10, 0.5f);  // touches the patch after 2.5
    ColLineResult_Z r;
    ASSERT_TRUE(s->GetCollisionMovingSphere(n, nullptr, down, r, Mask(0), 0));
    EXPECT_NEAR(r.Dist, 2.5f, 1e-3f);
    EXPECT_EQ(r.Flags, 0x1u);
    // A result passed in with Hit set is a hit to beat. The held distance of 2.0 is nearer than
    // the sweep's 2.5, so the query returns false and leaves the result as it was.
    ColLineResult_Z held;
    held.Hit = true;
    held.Dist = 2.0f;
    EXPECT_FALSE(s->GetCollisionMovingSphere(n, nullptr, down, held, Mask(0), 0));
    EXPECT_EQ(held.Dist, 2.0f);
    // The edge wall stops a sweep across it.
    ColLineResult_Z w;
    // The centre starts 3 away from the wall at z = 0 and the radius is 0.5, so contact comes
    // after 2.5.
    ASSERT_TRUE(s->GetCollisionMovingSphere(n, nullptr, Capsule_Z(Vec3f(1.5f, 1, -3), Vec3f(0, 0, 1), 10, 0.5f), w, Mask(2),
                                            Mask(1, 0)));
    EXPECT_EQ(w.Flags, kEdge);
    EXPECT_NEAR(w.Dist, 2.5f, 1e-3f);
    ColCapsuleResultArray_Z caps;
    // The capsule lies in the patch and the include mask is all ones, so neither distance nor
    // flags can explain the empty answer: this query reports nothing for a surface.
    EXPECT_EQ(s->GetCollisionCapsule(n, nullptr, Capsule_Z(Vec3f(1.5f, 0, 1.5f), Vec3f(1, 0, 0), 1, 2), caps, ~0ull, 0), 0);
    EXPECT_EQ(caps.GetSize(), 0);
}

TEST_F(SurfaceCollisionTest, PhysicsTrianglesAreCachedPerNodeAndRebuiltWhenItMoves) {
    struct Case {
        u16 flags;
        // With both grid fields at 0 the patch is one cell of two triangles. A field of 2 gives
        // three cells along that side, so 3 * 3 cells * 2 = 18 triangles.
        int count;
    } cases[] = {{0, 2}, {u16((2 << PATCH_GRID_COLUMNS_SHIFT) | (2 << PATCH_GRID_ROWS_SHIFT)), 18}};
    for (const Case& c : cases) {
        // Each case starts from an empty cache, or the free count below would also include the
        // triangles of the case before.
        gData.ColTriangleCache->Flush();
        Surface_Z* s = Make(false, c.flags);
        Node_Z* n = Place(s);
        // The farthest corner is about 2.13 from the ball's centre, well within the radius of 3,
        // so the patch's whole set of triangles is expected.
        const Sphere_Z ball(Vec3f(1.5f, 0.2f, 1.5f), 3.0f);
        DynArray_Z<TriangleFlag_Z, 32, 0, 0, 4> tris;
        // The include mask is 0 and the patch still answers, so in this query the include word
        // does not filter the material as it does for segments.
        ASSERT_EQ(s->GetCollisionTriangles(n, nullptr, ball, tris, 0, 0), c.count);
        ASSERT_EQ(tris.GetSize(), c.count);
        EXPECT_EQ(tris[0].Flags, 0x1u);
        EXPECT_EQ(gData.ColTriangleCache->GetFreeCount(), 1024u - u32(c.count));
        // Mark the cached triangles: a second query reads them as they are (no rebuild).
        for (s32 i = 0; i < 1024; ++i) gData.ColTriangleCache->GetTri(i)->Tri.UserVec = Vec4f(7, 7, 7, 7);
        tris.Flush();
        const u32 lookups = gData.ColTriangleCache->GetLookupCount(), fresh = gData.ColTriangleCache->GetNewCount();
        ASSERT_EQ(s->GetCollisionTriangles(n, nullptr, ball, tris, 0, 0), c.count);
        EXPECT_EQ(tris[0].Triangle.UserVec.x, 7.0f);
        EXPECT_EQ(gData.ColTriangleCache->GetFreeCount(), 1024u - u32(c.count));
        EXPECT_EQ(gData.ColTriangleCache->GetLookupCount(), lookups + 1);  // one patch: one hit
        EXPECT_EQ(gData.ColTriangleCache->GetNewCount(), fresh);
        // The node moves: new triangles where it stands now.
        n->SetTranslation(Vec3f(0, 0.1f, 0));
        // Changed and Update make the node take up the new translation. The cached triangles are
        // in world space, so they are out of date from here on.
        n->Changed();
        n->Update();
        tris.Flush();
        ASSERT_EQ(s->GetCollisionTriangles(n, nullptr, ball, tris, 0, 0), c.count);
        // The mark is gone, so the triangles were built again, and V0 lies at the node's new
        // height of 0.1.
        EXPECT_EQ(tris[0].Triangle.UserVec.x, 0.0f);
        EXPECT_NEAR(tris[0].Triangle.V0.y, 0.1f, 1e-5f);
        // Excluded patch material or exclude high 1: nothing.
        tris.Flush();
        EXPECT_EQ(s->GetCollisionTriangles(n, nullptr, ball, tris, 0, 0x1), 0);
        EXPECT_EQ(s->GetCollisionTriangles(n, nullptr, ball, tris, 0, Mask(1, 0)), 0);
        surface.reset();
    }
}

// Two nodes share one surface, so the ledges stand at z = 0 and z = 2. Seen from z = -1 along z
// they are 1 and 3 away.
TEST_F(SurfaceCollisionTest, ClingFindsTheLedgeWithinItsToleranceAndTheNearerEdge) {
    Surface_Z* s = Make();
    Node_Z* a = Place(s);
    Node_Z* b = Place(s, Vec3f(0, 0, 2));
    // The two segments differ only in height above the ledge. 0.01 must be accepted and 0.03
    // refused, which brackets the tolerance without fixing its exact value.
    const Segment_Z near(Vec3f(1.125f, 0.01f, -1), Vec3f(0, 0, 1), 10);
    const Segment_Z off(Vec3f(1.125f, 0.03f, -1), Vec3f(0, 0, 1), 10);
    ClingLineResult_Z r;
    EXPECT_FALSE(s->GetClingLines(a, nullptr, off, r));
    EXPECT_FALSE(r.Hit);
    ASSERT_TRUE(s->GetClingLines(a, nullptr, near, r));
    EXPECT_NEAR(r.Dist, 1.0f, 1e-4f);
    EXPECT_NEAR(r.Pos.x, 1.125f, 1e-4f);
    // EdgePos is the curve parameter: x = 1.125 on a ledge of length 3 gives 1.125 / 3 = 0.375.
    EXPECT_NEAR(r.EdgePos, 0.375f, 1e-5f);  // the middle of the second chord
    EXPECT_EQ(r.Edge, 0u);
    EXPECT_EQ(r.Node, a);
    EXPECT_EQ(r.Surface, s);
    // Either direction across the ledge is accepted, so only the size of z is checked.
    EXPECT_NEAR(std::fabs(r.Side.z), 1.0f, 1e-5f);
    // The farther crossing on b keeps a's; asked the other way round, a's replaces b's.
    EXPECT_FALSE(s->GetClingLines(b, nullptr, near, r));
    EXPECT_EQ(r.Node, a);
    ClingLineResult_Z r2;
    ASSERT_TRUE(s->GetClingLines(b, nullptr, near, r2));
    EXPECT_NEAR(r2.Dist, 3.0f, 1e-4f);
    ASSERT_TRUE(s->GetClingLines(a, nullptr, near, r2));
    EXPECT_EQ(r2.Node, a);
    // A segment along the ledge is parallel to every piece: nothing.
    ClingLineResult_Z r3;
    EXPECT_FALSE(s->GetClingLines(a, nullptr, Segment_Z(Vec3f(-1, 0.0f, 0), Vec3f(1, 0, 0), 10), r3));
}

// The edge is straight with evenly spaced control points, so length and x are both 3 * t and each
// result can be checked by hand. The matrix lifts the ledge by 1, which shows that positions come
// back in world space.
TEST_F(SurfaceCollisionTest, ArcLengthsAlongAStraightLedge) {
    Surface_Z* s = Make();
    Mat4x4 w;
    w.SetIdentity();
    w.SetMatrixTrans(Vec3f(0, 1, 0));
    Vec3f p;
    EXPECT_EQ(s->GetEdgeLengthAndPosFromT(w, 0, 0.0f, &p), 0.0f);
    EXPECT_EQ(p, Vec3f(0, 1, 0));
    EXPECT_NEAR(s->GetEdgeLengthAndPosFromT(w, 0, 1.0f, &p), 3.0f, 1e-5f);
    EXPECT_EQ(p, Vec3f(3, 1, 0));
    // These parameters fall inside the curve's pieces and not on their ends, so the length has to
    // be interpolated. For t = 0.4 both length and x are 1.2, and the inverse call must turn 1.2
    // back into 0.4.
    for (f32 t : {0.1f, 0.4f, 0.62f, 0.9f}) {
        const f32 len = s->GetEdgeLengthAndPosFromT(w, 0, t, &p);
        EXPECT_NEAR(len, 3.0f * t, 1e-5f) << t;
        EXPECT_NEAR(p.x, 3.0f * t, 1e-5f) << t;
        Vec3f q;
        EXPECT_NEAR(s->GetEdgePosAndTFromLen(w, 0, len, q), t, 1e-5f) << t;
        EXPECT_NEAR(q.x, p.x, 1e-5f);
    }
    // A length beyond the end is clamped: 10 on a ledge of 3 gives parameter 1 and the end point.
    EXPECT_EQ(s->GetEdgePosAndTFromLen(w, 0, 10.0f, p), 1.0f);
    EXPECT_EQ(p, Vec3f(3, 1, 0));
    EXPECT_EQ(s->GetEdgePosAndTFromLen(w, 0, 0.0f, p), 0.0f);
    EXPECT_EQ(p, Vec3f(0, 1, 0));
    // An index out of range gives length 0, and the position pointer may be null.
    EXPECT_EQ(s->GetEdgeLengthAndPosFromT(w, 5, 0.5f, nullptr), 0.0f);  // no such edge
}

// A bumpy 3 x 3 grid with four edge leaves, loaded twice: with a voxel index and an edge tree, and
// without either. Every query gives the same answer on both, and the same as running the tests on
// every patch and every leaf: the pruning drops nothing.
class SurfacePruningTest : public SurfaceCollisionTest {
protected:
    // Loads without setting material or bounds. BuildPair has to do that through its bound step
    // before the surface is queried.
    std::unique_ptr<Surface_Z> Load(const SurfaceWriter::Surface& w) {
        auto out = std::make_unique<Surface_Z>();
        const auto bytes = w.Bytes();
        ReadCursor_Z c(bytes.data(), bytes.size());
        out->Load(c);
        EXPECT_FALSE(c.Failed());
        return out;
    }
    static Vec3f V(const SurfaceWriter::Surface& w, int i) {
        return Vec3f(w.Vertices[size_t(i)].x, w.Vertices[size_t(i)].y, w.Vertices[size_t(i)].z);
    }
    // Builds `plain` (every patch, every leaf) and `pruned` (voxel index, edge tree) from g.
    void BuildPair(std::mt19937& g) {
        std::uniform_real_distribution<float> u(-1, 1);
        SurfaceWriter::Surface w = SurfaceWriter::Grid(3, 3, 3.0f);
        for (auto& v : w.Vertices) v.y = 0.5f * u(g);
        // Leaves on edges 0, 1, 2 (the first row) and 12 (a vertical one).
        const int leafEdges[4] = {0, 1, 2, 12};
        for (int e : leafEdges) {
            const SurfaceWriter::EdgeRec& er = w.Edges[size_t(e)];
            const Vec3f pts[4] = {V(w, er.End0), V(w, er.Ctrl0), V(w, er.Ctrl1), V(w, er.End1)};
            // The centre is the mean of the four control points and the radius reaches the
            // farthest one. A cubic Bezier curve stays within the hull of its control points, so
            // the sphere holds the whole curve, with 0.01 spare for rounding.
            const Vec3f c = (pts[0] + pts[1] + pts[2] + pts[3]) * 0.25f;
            float r = 0;
            for (const Vec3f& q : pts) r = std::max(r, std::sqrt((q - c).GetNorm2()));
            // A leaf's number and its edge's number differ: edge 12 becomes leaf 3, and 3 is what
            // a hit on it reports as Index.
            w.EdgeCols.push_back({{c.x, c.y, c.z, r + 0.01f}, 0, uint32_t(e)});
        }
        // Build the loop form first; the patch bounds come from the loaded control points.
        plain = Load(w);
        std::vector<SurfaceWriter::Aabb> boxes;
        auto bound = [&](Surface_Z& s) {
            for (s32 i = 0; i < s.GetNbPatches(); ++i) {
                Surface_Z::Patch& p = s.Patches[i];
                QuadCtrlPoint_Z cp;
                s.GetQuadPatchCtrlPoint(p, cp);
                Vec3f a(1e9f, 1e9f, 1e9f), b(-1e9f, -1e9f, -1e9f);
                // The box spans the control points, which relies on the patch staying within their
                // hull. The 0.01 added below keeps rounding from cutting off a patch that is just
                // touched.
                for (const Vec4f& q : cp.Pt) {
                    a = Vec3f(std::min(a.x, q.x), std::min(a.y, q.y), std::min(a.z, q.z));
                    b = Vec3f(std::max(b.x, q.x), std::max(b.y, q.y), std::max(b.z, q.z));
                }
                const Vec3f c = (a + b) * 0.5f, half = (b - a) * 0.5f + Vec3f(0.01f, 0.01f, 0.01f);
                for (int r = 0; r < 3; ++r)
                    for (int k = 0; k < 3; ++k) p.BBox.Axes.m[r][k] = r == k ? 1.0f : 0.0f;
                p.BBox.SetCenter(c);
                p.BBox.Extents = half;
                p.BBox.Radius = std::sqrt(half.GetNorm2());
                p.BSphere = Sphere_Z(c, p.BBox.Radius);
                p.Material = &material;
                // The boxes are collected on the first run, for the plain surface. On the second
                // run the list is already full and stays as it is.
                if (int(boxes.size()) < s.GetNbPatches())
                    boxes.push_back({{c.x - half.x, c.y - half.y, c.z - half.z}, {c.x + half.x, c.y + half.y, c.z + half.z}});
            }
            // The grid covers 0 to 9 in x and z, so its corners are 6.36 from the centre, and
            // about 6.4 with the bumps. The radius of 7 encloses them.
            s.SetBSphere(Sphere_Z(Vec3f(4.5f, 0, 4.5f), 7.0f));
        };
        bound(*plain);
        const float lo[3] = {-0.5f, -1.0f, -0.5f}, hi[3] = {9.5f, 1.0f, 9.5f};
        w.HasIndex = true;
        w.Index = SurfaceWriter::BuildIndex(boxes, lo, hi, 4, 2, 4);
        // The flags say what the two child numbers mean. The root has none set, so 1 and 2 are
        // tree nodes. Those nodes have both leaf flags, so their numbers are edge leaves: 0 and 1,
        // then 2 and 3. Every sphere must cover the leaves beneath it, or the tree would drop
        // edges that are hit.
        w.Tree.push_back({{4.5f, 0, 4.5f, 8.0f}, 0, 1, 2});
        w.Tree.push_back({{3, 0, 0, 5.5f}, Surface_Z::TREE_A_LEAF | Surface_Z::TREE_B_LEAF, 0, 1});
        w.Tree.push_back({{4, 0, 1, 6.5f}, Surface_Z::TREE_A_LEAF | Surface_Z::TREE_B_LEAF, 2, 3});
        pruned = Load(w);
        bound(*pruned);
    }
    // Places both surfaces' nodes under one random rotation about y, translation and scale.
    void PlaceBoth(std::mt19937& g, Node_Z*& na, Node_Z*& nb, f32& sc) {
        std::uniform_real_distribution<float> u(-1, 1);
        Quat q(u(g) * 3.0f, Vec3f(0, 1, 0));
        q.Normalize();
        const Vec3f t(10 * u(g), 3 * u(g), 10 * u(g));
        sc = 0.75f + 0.5f * (u(g) + 1);
        na = Place(plain.get(), t);
        nb = Place(pruned.get(), t);
        for (Node_Z* n : {na, nb}) {
            n->SetRotation(q);
            n->SetScale(sc);
            // Place has already updated the nodes with the translation alone. Rotation and scale
            // come later, so the matrices must be brought up to date again.
            n->Changed();
            n->Update();
        }
    }
    void TearDown() override {
        // Both surfaces go before the base teardown deletes the caches.
        plain.reset();
        pruned.reset();
        SurfaceCollisionTest::TearDown();
    }
    std::unique_ptr<Surface_Z> plain, pruned;
};

// The queries written as the loop of their tests over every patch and every leaf, in index order,
// with no bounding test: the reference the pruned queries must equal bit for bit.
struct BruteSurface {
    // Level and entry size are the cache's own constants, so the reference tests the same
    // tessellation as the queries. An edge is sampled in steps of 1 / (level + 1).
    static constexpr long kLevel = ColSurfaceCache_Z::TessellationLevel;
    static constexpr u32 kEntry = ColSurfaceCache_Z::EntrySizeFor(ColSurfaceCache_Z::TessellationLevel);
    static constexpr f32 kStep = 1.0f / f32(kLevel + 1);
    Surface_Z& s;

    // The edge curve in power form by Horner's rule, as the queries sample it.
    struct Curve {
        // Turns the four control points into a * t^3 + b * t^2 + c * t + d. For evenly spaced
        // values 0, 1, 2, 3 this gives a = 0, b = 0, c = 3, d = 0, so the curve is 3 * t. Results
        // are compared bit for bit, so even a reordering of the sums that is mathematically equal
        // can make the tests fail.
        Vec3f a, b, c, d;
        Curve(const Vec3f& p0, const Vec3f& p1, const Vec3f& p2, const Vec3f& p3)
            : a(p3 - p0 + (p1 - p2) * 3.0f), b((p0 + p2) * 3.0f - p1 * 6.0f), c((p1 - p0) * 3.0f), d(p0) {}
        Vec3f At(f32 t) const { return ((a * t + b) * t + c) * t + d; }
    };
    Curve CurveOf(s32 leaf) const {
        const Surface_Z::Edge& e = s.Edges[s32(s.EdgeCols[leaf].EdgeId)];
        return Curve(s.GetVertex(e.EndIds[0]), s.GetVertex(e.CtrlIds[0]), s.GetVertex(e.CtrlIds[1]), s.GetVertex(e.EndIds[1]));
    }
    // Takes a local hit into world space and stores it if it beats the one held. The distance is
    // measured again along the world direction, because under a scaled node the local one has
    // another unit. An equal distance does not replace a held hit.
    bool Commit(const CollisionReport_Z& report, const Segment_Z& world, Node_Z* node, ColLineResult_Z& result) const {
        if (!report.IsIntersect()) return false;
        const Vec4f p = node->GetWorldMatrix() * Vec4f(report.Pos.x, report.Pos.y, report.Pos.z, 1.0f);
        const f32 d = world.Direction * (Vec3f(p.x, p.y, p.z) - world.Origin);
        if (result.Hit && !(d < result.Dist)) return false;
        CommitLocalReport(report, d, node, &s, nullptr, result, true);
        // Written after CommitLocalReport, so the transformed position and the zero UV are what
        // the caller finds.
        result.Pos = p;
        result.UV = Vec2f(0.0f, 0.0f);
        return true;
    }
    // One report goes through all tests, patches first and then edge leaves. Whenever a test
    // returns true its hit is in the report, so flags and index are set at once and end up
    // belonging to the last hit accepted.
    bool Lines(Node_Z* node, const Segment_Z& seg, ColLineResult_Z& result) const {
        Segment_Z local;
        node->GetLocal(seg, local);
        CollisionReport_Z report;
        report.Index = -1;
        report.Flags = 0;
        for (s32 i = 0; i < s.GetNbPatches(); ++i)
            if (LineVsPatch(local, s.GetCollisionPtr(u16(i)), report, kLevel, kEntry)) {
                report.Flags = Surface_Z::PatchFlags(s.Patches[i]);
                report.Index = i;
            }
        // The walls stand vertically in the world, so it is the world direction that decides, not
        // the local one. A segment with no x or z part runs along them and skips the edges.
        if (seg.Direction.x != 0.0f || seg.Direction.z != 0.0f)
            for (s32 leaf = 0; leaf < s.EdgeCols.GetSize(); ++leaf) {
                const Surface_Z::Edge& e = s.Edges[s32(s.EdgeCols[leaf].EdgeId)];
                if (LineVsSplineCollide(local, s.GetVertex(e.EndIds[0]), s.GetVertex(e.CtrlIds[0]), s.GetVertex(e.CtrlIds[1]),
                                        s.GetVertex(e.EndIds[1]), report, kStep)) {
                    report.Flags = u64(2) << 32;
                    report.Index = leaf;
                }
            }
        return Commit(report, seg, node, result);
    }
    bool Moving(Node_Z* node, const Capsule_Z& sweep, ColLineResult_Z& result) const {
        Capsule_Z local;
        node->GetLocal(sweep, local);
        CollisionReport_Z report;
        report.Index = -1;
        report.Flags = 0;
        // World up expressed in the node's space, where the sweep is tested. The walls must rise
        // along this vector, not along the surface's own y axis.
        const Vec3f up = node->GetInverseMatRotInWorld() * Vec3f(0.0f, 1.0f, 0.0f);
        const Vec4f up4(up.x, up.y, up.z, 0.0f);
        // Here the edges come before the patches, the other way round from Lines. The order can
        // settle which of two equally near hits is kept, so it is part of what is compared.
        for (s32 leaf = 0; leaf < s.EdgeCols.GetSize(); ++leaf) {
            const Curve curve = CurveOf(leaf);
            auto mark = [&](s32 hit) {
                if (!hit) return;
                report.Flags = u64(2) << 32;
                report.Index = leaf;
            };
            Vec3f prev = curve.At(0.0f);
            // The samples come from repeated addition. Computing t as a multiple of the step could
            // round differently and break the exact comparison.
            for (f32 t = kStep; t <= 1.0f; t += kStep) {
                const Vec3f cur = curve.At(t);
                mark(MovingSphereVsEdgeInfinyUp(local, Segment_Z(prev, up, 1.0f), report));
                mark(MovingSphereVsFaceInfinyUp(local, Vec4f(prev), Vec4f(cur), up4, report));
                prev = cur;
            }
            // The loop tests the upright line at the start of each piece and the face after it.
            // This closes the wall at the far end: four pieces need four faces but five lines.
            mark(MovingSphereVsEdgeInfinyUp(local, Segment_Z(prev, up, 1.0f), report));
        }
        for (s32 i = 0; i < s.GetNbPatches(); ++i)
            if (MovingSphereVsPatch(local, s.GetCollisionPtr(u16(i)), report, kLevel, kEntry)) {
                report.Flags = Surface_Z::PatchFlags(s.Patches[i]);
                report.Index = i;
            }
        return Commit(report, sweep, node, result);
    }
    // Unlike the line and sweep tests, this keeps every contact and not just the nearest, so an
    // edge leaf can add one per piece.
    void Sphere(Node_Z* node, const Sphere_Z& sphere, ColSphereResultArray_Z& contacts) const {
        Sphere_Z local;
        node->GetLocal(sphere, local);
        CollisionReport_Z report;
        for (s32 leaf = 0; leaf < s.EdgeCols.GetSize(); ++leaf) {
            const Curve curve = CurveOf(leaf);
            Vec4f prev(curve.At(0.0f));
            for (f32 t = kStep; t <= 1.0f; t += kStep) {
                const Vec4f cur(curve.At(t));
                const bool hit = SphereVsEdge(local, prev, cur, report) != 0;
                // Moves on before the miss check, so the next piece starts at this sample even
                // when this one was not touched.
                prev = cur;
                if (!hit) continue;
                ColSphereResult_Z& c = contacts[contacts.Add()];
                c.Pos = Vec3f(report.Pos.x, report.Pos.y, report.Pos.z);
                c.Normal = Vec3f(report.Normal.x, report.Normal.y, report.Normal.z);
                c.Dist = report.Dist;
                c.Flags = u64(2) << 32;
                c.Index = leaf;
            }
        }
        for (s32 i = 0; i < s.GetNbPatches(); ++i) {
            // SphereVsPatch appends to the shared array, so the patch index is filled in
            // afterwards for the new entries alone. Earlier contacts keep theirs.
            const s32 before = contacts.GetSize();
            SphereVsPatch(local, s.GetCollisionPtr(u16(i)), contacts, kLevel, u64(Surface_Z::PatchFlags(s.Patches[i])), kEntry);
            for (s32 c = before; c < contacts.GetSize(); ++c) contacts[c].Index = i;
        }
        // Until here the contacts are in the node's local space. They are converted together at
        // the end, edges and patches alike.
        UpdateLocalCollisionSphereSA(contacts, 0, node);
    }
    // Uses the surface's own routine for a single patch, so the comparison checks which patches
    // the query picks, not how a patch is cut into triangles.
    s32 Triangles(Node_Z* node, const Sphere_Z& sphere, DynArray_Z<TriangleFlag_Z, 32, 0, 0, 4>& out) const {
        s32 added = 0;
        for (s32 i = 0; i < s.GetNbPatches(); ++i)
            added += s.GetCollisionTrianglesFromPatch(node, nullptr, sphere, out, 0, 0, &s.Patches[i], s16(i));
        return added;
    }
};

// Every field of a contact, bit for bit, in an order that does not depend on the candidates' order.
std::vector<std::vector<u32>> ContactBits(ColSphereResultArray_Z& c) {
    std::vector<std::vector<u32>> v;
    auto bits = [](f32 f) { return std::bit_cast<u32>(f); };
    for (int i = 0; i < c.GetSize(); ++i)
        v.push_back({u32(c[i].Flags >> 32), u32(c[i].Flags), u32(c[i].Index), bits(c[i].Dist), bits(c[i].Pos.x), bits(c[i].Pos.y),
                     bits(c[i].Pos.z), bits(c[i].Normal.x), bits(c[i].Normal.y), bits(c[i].Normal.z),
                     u32(c[i].Node == nullptr)});
    std::sort(v.begin(), v.end());
    return v;
}
// Each triangle becomes 28 words: four single fields and six vectors of four floats. UserVec is
// not among them.
std::vector<std::vector<u32>> TriangleBits(const DynArray_Z<TriangleFlag_Z, 32, 0, 0, 4>& t) {
    std::vector<std::vector<u32>> v;
    for (int i = 0; i < t.GetSize(); ++i) {
        const CollisionFastTriangle_Z& f = t[i].Triangle;
        std::vector<u32> w{t[i].Flags, std::bit_cast<u32>(f.PlaneDist), std::bit_cast<u32>(f.Radius), u32(f.Degenerate)};
        for (const Vec4f* q : {&f.V0, &f.V1, &f.V2, &f.UnitNormal, &f.Center, &f.N})
            for (f32 c : {q->x, q->y, q->z, q->w}) w.push_back(std::bit_cast<u32>(c));
        v.push_back(w);
    }
    std::sort(v.begin(), v.end());
    return v;
}
// Two misses are equal whatever their other fields hold. Node is compared as well, so both results
// must come from queries on the same node.
bool SameLineResult(const ColLineResult_Z& a, const ColLineResult_Z& b) {
    return a.Hit == b.Hit && (!a.Hit || (std::bit_cast<u32>(a.Dist) == std::bit_cast<u32>(b.Dist) && a.Flags == b.Flags &&
                                         a.Index == b.Index && a.Node == b.Node &&
                                         std::memcmp(&a.Pos, &b.Pos, sizeof a.Pos) == 0 &&
                                         std::memcmp(&a.Normal, &b.Normal, sizeof a.Normal) == 0));
}

TEST_F(SurfacePruningTest, IndexAndTreeAnswerAsTheLoopOverEveryPatchAndLeaf) {
    std::mt19937 g(4131);
    std::uniform_real_distribution<float> u(-1, 1);
    BuildPair(g);
    // Makes sure the two surfaces really take different paths. If the index or tree failed to
    // load, the comparison below would pass without testing any pruning.
    ASSERT_NE(pruned->GetSeadIndex(), nullptr);
    ASSERT_EQ(pruned->EdgeTree.GetSize(), 3);
    ASSERT_EQ(plain->GetSeadIndex(), nullptr);

    int lineHits = 0, sweepHits = 0, contactsSeen = 0;
    for (int k = 0; k < 300; ++k) {
        Node_Z *na, *nb;
        f32 sc;
        PlaceBoth(g, na, nb, sc);
        // Points are chosen in the grid's own space and then moved to the world. x and z run from
        // -1.5 to 10.5 around a grid from 0 to 9, so some segments pass beside it and misses are
        // compared too.
        const Vec3f from = na->GetWorldMatrix() * Vec3f(4.5f + 6 * u(g), 2 * u(g) + 1.0f, 4.5f + 6 * u(g));
        const Vec3f to = na->GetWorldMatrix() * Vec3f(4.5f + 6 * u(g), 2 * u(g) - 1.0f, 4.5f + 6 * u(g));
        const Segment_Z seg(from, to);
        const u64 inc = Mask(2), exc = 0;
        ColLineResult_Z ra, rb;
        const bool ha = plain->GetCollisionLines(na, nullptr, seg, ra, inc, exc);
        const bool hb = pruned->GetCollisionLines(nb, nullptr, seg, rb, inc, exc);
        ASSERT_EQ(ha, hb) << k;
        if (ha) {
            ++lineHits;
            EXPECT_EQ(ra.Dist, rb.Dist) << k;
            EXPECT_EQ(ra.Flags, rb.Flags) << k;
            EXPECT_EQ(ra.Index, rb.Index) << k;
            EXPECT_EQ(std::memcmp(&ra.Pos, &rb.Pos, sizeof ra.Pos), 0) << k;
        }
        // The radius is multiplied by the scale, so in local space it is 0.4 in every round.
        const Capsule_Z sweep(from, seg.Direction, seg.Length, 0.4f * sc);
        ColLineResult_Z sa, sb;
        const bool ma = plain->GetCollisionMovingSphere(na, nullptr, sweep, sa, inc, exc);
        const bool mb = pruned->GetCollisionMovingSphere(nb, nullptr, sweep, sb, inc, exc);
        ASSERT_EQ(ma, mb) << k;
        if (ma) {
            ++sweepHits;
            EXPECT_EQ(sa.Dist, sb.Dist) << k;
            EXPECT_EQ(sa.Flags, sb.Flags) << k;
            EXPECT_EQ(sa.Index, sb.Index) << k;
        }
        const Sphere_Z ball(na->GetWorldMatrix() * Vec3f(4.5f + 5 * u(g), 0.5f * u(g), 4.5f + 5 * u(g)), (0.5f + u(g) * 0.3f) * sc);
        ColSphereResultArray_Z ca, cb;
        plain->GetCollisionSphere(na, nullptr, ball, ca, inc, exc);
        pruned->GetCollisionSphere(nb, nullptr, ball, cb, inc, exc);
        ASSERT_EQ(ca.GetSize(), cb.GetSize()) << k;
        // Sorted before comparing, because the index and the tree may visit patches and leaves in
        // another order than the plain loop. Node is left out, as the two surfaces hang on
        // different nodes.
        auto keys = [](ColSphereResultArray_Z& c) {
            std::vector<std::tuple<u64, s32, f32, f32, f32, f32>> v;
            for (int i = 0; i < c.GetSize(); ++i) v.push_back({c[i].Flags, c[i].Index, c[i].Dist, c[i].Pos.x, c[i].Pos.y, c[i].Pos.z});
            std::sort(v.begin(), v.end());
            return v;
        };
        EXPECT_EQ(keys(ca), keys(cb)) << k;
        contactsSeen += ca.GetSize();
    }
    // Guards against an empty success: if nearly every query missed, both forms would agree
    // without proving anything.
    EXPECT_GT(lineHits, 100);
    EXPECT_GT(sweepHits, 100);
    EXPECT_GT(contactsSeen, 100);
}

TEST_F(SurfacePruningTest, BothFormsEqualTheTestsRunOnEveryPatchAndLeaf) {
    std::mt19937 g(977);
    std::uniform_real_distribution<float> u(-1, 1);
    BuildPair(g);
    const u64 inc = Mask(2);
    // Counts segment hits, sweep hits, sphere contacts and triangles, in this order, summed over
    // both surfaces.
    int hits[4] = {0, 0, 0, 0};
    for (int k = 0; k < 250; ++k) {
        Node_Z *na, *nb;
        f32 sc;
        PlaceBoth(g, na, nb, sc);
        const Mat4x4& m = na->GetWorldMatrix();
        // Segments and sweeps from above the surface down through it, some of them steep.
        const Vec3f from = m * Vec3f(4.5f + 6 * u(g), 1.2f + u(g) * 0.2f + 1.0f, 4.5f + 6 * u(g));
        const Vec3f to = m * Vec3f(4.5f + 6 * u(g), 2 * u(g) - 1.0f, 4.5f + 6 * u(g));
        const Segment_Z seg(from, to);
        const Capsule_Z sweep(from, seg.Direction, seg.Length, 0.4f * sc);
        const Sphere_Z ball(m * Vec3f(4.5f + 5 * u(g), 0.5f * u(g), 4.5f + 5 * u(g)), (0.5f + u(g) * 0.3f) * sc);
        for (auto [surface, node] : {std::pair{plain.get(), na}, std::pair{pruned.get(), nb}}) {
            // The reference runs on the same surface and node as the query it checks. Each form is
            // thus measured against the full loop by itself, and an error that both forms share
            // would still show.
            const BruteSurface brute{*surface};
            ColLineResult_Z ra, rb;
            const bool ha = surface->GetCollisionLines(node, nullptr, seg, ra, inc, 0);
            ASSERT_EQ(ha, brute.Lines(node, seg, rb)) << k;
            EXPECT_TRUE(SameLineResult(ra, rb)) << k;
            hits[0] += ha;
            ColLineResult_Z sa, sb;
            const bool ma = surface->GetCollisionMovingSphere(node, nullptr, sweep, sa, inc, 0);
            ASSERT_EQ(ma, brute.Moving(node, sweep, sb)) << k;
            EXPECT_TRUE(SameLineResult(sa, sb)) << k;
            hits[1] += ma;
            ColSphereResultArray_Z ca, cb;
            surface->GetCollisionSphere(node, nullptr, ball, ca, inc, 0);
            brute.Sphere(node, ball, cb);
            EXPECT_EQ(ContactBits(ca), ContactBits(cb)) << k;
            hits[2] += ca.GetSize();
            DynArray_Z<TriangleFlag_Z, 32, 0, 0, 4> ta, tb;
            const s32 na2 = surface->GetCollisionTriangles(node, nullptr, ball, ta, 0, 0);
            EXPECT_EQ(na2, brute.Triangles(node, ball, tb)) << k;
            EXPECT_EQ(TriangleBits(ta), TriangleBits(tb)) << k;
            hits[3] += na2;
        }
    }
    // Each kind of query must have found enough for its comparison to mean something.
    for (int h : hits) EXPECT_GT(h, 100);
}

}  // namespace
