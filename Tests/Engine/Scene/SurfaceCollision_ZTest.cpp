// Surface_Z collision queries and cling edges on one flat patch (x and z from 0 to 3, y = 0,
// facing up) with one edge collision leaf and one cling edge on its top edge (z = 0).
#include <gtest/gtest.h>

#include <cstring>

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

constexpr u64 Mask(u32 hi, u32 lo = 0xFFFFFFFFu) { return (u64(hi) << 32) | lo; }
constexpr u64 kEdge = Mask(2, 0);

class SurfaceCollisionTest : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        gData.ColSurfaceCache = new ColSurfaceCache_Z;
        gData.ColTriangleCache = new ColTriangleCache_Z;
        gData.ColTriangleCache->Flush();
        material.CollisionFlags = 0x1;
    }
    void TearDown() override {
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
        w.EdgeCols.push_back({{1.5f, 0, 0, 1.6f}, 0, 0});
        w.ClingEdges.push_back({{1.5f, 0, 0, 1.6f}, 0, 0});
        if (tree) w.Tree.push_back({{1.5f, 0, 0, 1.7f}, Surface_Z::TREE_A_LEAF | Surface_Z::TREE_NO_B, 0, 0});
        const auto bytes = w.Bytes();
        surface = std::make_unique<Surface_Z>();
        ReadCursor_Z c(bytes.data(), bytes.size());
        surface->Load(c);
        EXPECT_FALSE(c.Failed());
        EXPECT_EQ(surface->GetNbPatches(), 1);
        Surface_Z::Patch& p = surface->Patches[0];
        p.Material = &material;
        p.PatchFlags = u16(p.PatchFlags | patchFlags);
        p.BSphere = Sphere_Z(Vec3f(1.5f, 0, 1.5f), 2.2f);
        for (int r = 0; r < 3; ++r)
            for (int k = 0; k < 3; ++k) p.BBox.Axes.m[r][k] = r == k ? 1.0f : 0.0f;
        p.BBox.SetCenter(Vec3f(1.5f, 0, 1.5f));
        p.BBox.Extents = Vec3f(1.5f, 0.05f, 1.5f);
        p.BBox.Radius = 2.2f;
        surface->SetBSphere(Sphere_Z(Vec3f(1.5f, 0, 1.5f), 3.0f));
        return surface.get();
    }
    Node_Z* Place(Surface_Z* s, const Vec3f& t = Vec3f(0, 0, 0)) {
        Node_Z* n = NewNode("SURF");
        n->SetTranslation(t);
        n->SetObject(s);
        n->Update();
        return n;
    }

    Material_Z material;
    std::unique_ptr<Surface_Z> surface;
};

TEST_F(SurfaceCollisionTest, ASegmentHitsThePatchWithItsFlagsAndIndex) {
    Surface_Z* s = Make();
    Node_Z* n = Place(s, Vec3f(10, 0, 0));
    ColLineResult_Z r;
    r.UV = Vec2f(5, 5);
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
    EXPECT_FALSE(s->GetCollisionLines(n, nullptr, Segment_Z(Vec3f(11, 5, 1), Vec3f(0, -1, 0), 10), r2, Mask(0, 0x2), 0));
    EXPECT_FALSE(s->GetCollisionLines(n, nullptr, Segment_Z(Vec3f(11, 5, 1), Vec3f(0, -1, 0), 10), r2, Mask(0), 0x1));
    // A patch without material has flag word 0: never hit.
    s->Patches[0].Material = nullptr;
    EXPECT_FALSE(s->GetCollisionLines(n, nullptr, Segment_Z(Vec3f(11, 5, 1), Vec3f(0, -1, 0), 10), r2, Mask(0), 0));
}

TEST_F(SurfaceCollisionTest, ExcludeHighWordsAndTheEdges) {
    for (bool tree : {false, true}) {
        Surface_Z* s = Make(tree);
        Node_Z* n = Place(s);
        const Segment_Z across(Vec3f(1.5f, 1, -3), Vec3f(0, 0, 1), 10);  // meets the wall at z = 0
        ColLineResult_Z r;
        ColSphereResultArray_Z contacts;
        const Sphere_Z ball(Vec3f(1.5f, 0.5f, 0.0f), 0.8f);
        EXPECT_FALSE(s->GetCollisionLines(n, nullptr, across, r, Mask(2), Mask(3, 0)));
        EXPECT_FALSE(s->GetCollisionSphere(n, nullptr, ball, contacts, Mask(2), Mask(3, 0)));
        EXPECT_FALSE(s->GetCollisionMovingSphere(n, nullptr, Capsule_Z(across.Origin, across.Direction, 10, 0.3f), r, Mask(2),
                                                 Mask(3, 0)));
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
    ASSERT_TRUE(s->GetCollisionSphere(n, nullptr, Sphere_Z(Vec3f(1.5f, 2.5f, 1.5f), 1.0f), contacts, Mask(0), 0));
    ASSERT_GT(contacts.GetSize(), 0);
    for (int i = 0; i < contacts.GetSize(); ++i) {
        EXPECT_EQ(contacts[i].Flags, 0x1u);
        EXPECT_EQ(contacts[i].Node, n);
        EXPECT_NEAR(contacts[i].Pos.y, 2.0f, 1e-4f);
    }
    // Edge only (patches out): four pieces, four contacts of (2, 0).
    ColSphereResultArray_Z edge;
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
    ColLineResult_Z held;
    held.Hit = true;
    held.Dist = 2.0f;
    EXPECT_FALSE(s->GetCollisionMovingSphere(n, nullptr, down, held, Mask(0), 0));
    EXPECT_EQ(held.Dist, 2.0f);
    // The edge wall stops a sweep across it.
    ColLineResult_Z w;
    ASSERT_TRUE(s->GetCollisionMovingSphere(n, nullptr, Capsule_Z(Vec3f(1.5f, 1, -3), Vec3f(0, 0, 1), 10, 0.5f), w, Mask(2),
                                            Mask(1, 0)));
    EXPECT_EQ(w.Flags, kEdge);
    EXPECT_NEAR(w.Dist, 2.5f, 1e-3f);
    ColCapsuleResultArray_Z caps;
    EXPECT_EQ(s->GetCollisionCapsule(n, nullptr, Capsule_Z(Vec3f(1.5f, 0, 1.5f), Vec3f(1, 0, 0), 1, 2), caps, ~0ull, 0), 0);
    EXPECT_EQ(caps.GetSize(), 0);
}

TEST_F(SurfaceCollisionTest, PhysicsTrianglesAreCachedPerNodeAndRebuiltWhenItMoves) {
    struct Case {
        u16 flags;
        int count;
    } cases[] = {{0, 2}, {u16((2 << PATCH_GRID_COLUMNS_SHIFT) | (2 << PATCH_GRID_ROWS_SHIFT)), 18}};
    for (const Case& c : cases) {
        gData.ColTriangleCache->Flush();
        Surface_Z* s = Make(false, c.flags);
        Node_Z* n = Place(s);
        const Sphere_Z ball(Vec3f(1.5f, 0.2f, 1.5f), 3.0f);
        DynArray_Z<TriangleFlag_Z, 32, 0, 0, 4> tris;
        ASSERT_EQ(s->GetCollisionTriangles(n, nullptr, ball, tris, 0, 0), c.count);
        ASSERT_EQ(tris.GetSize(), c.count);
        EXPECT_EQ(tris[0].Flags, 0x1u);
        EXPECT_EQ(gData.ColTriangleCache->GetFreeCount(), 1024u - u32(c.count));
        // Mark the cached triangles: a second query reads them as they are (no rebuild).
        for (s32 i = 0; i < 1024; ++i) gData.ColTriangleCache->GetTri(i)->Tri.UserVec = Vec4f(7, 7, 7, 7);
        tris.Flush();
        ASSERT_EQ(s->GetCollisionTriangles(n, nullptr, ball, tris, 0, 0), c.count);
        EXPECT_EQ(tris[0].Triangle.UserVec.x, 7.0f);
        EXPECT_EQ(gData.ColTriangleCache->GetFreeCount(), 1024u - u32(c.count));
        // The node moves: new triangles where it stands now.
        n->SetTranslation(Vec3f(0, 0.1f, 0));
        n->Changed();
        n->Update();
        tris.Flush();
        ASSERT_EQ(s->GetCollisionTriangles(n, nullptr, ball, tris, 0, 0), c.count);
        EXPECT_EQ(tris[0].Triangle.UserVec.x, 0.0f);
        EXPECT_NEAR(tris[0].Triangle.V0.y, 0.1f, 1e-5f);
        // Excluded patch material or exclude high 1: nothing.
        tris.Flush();
        EXPECT_EQ(s->GetCollisionTriangles(n, nullptr, ball, tris, 0, 0x1), 0);
        EXPECT_EQ(s->GetCollisionTriangles(n, nullptr, ball, tris, 0, Mask(1, 0)), 0);
        surface.reset();
    }
}

TEST_F(SurfaceCollisionTest, ClingFindsTheLedgeWithinItsToleranceAndTheNearerEdge) {
    Surface_Z* s = Make();
    Node_Z* a = Place(s);
    Node_Z* b = Place(s, Vec3f(0, 0, 2));
    const Segment_Z near(Vec3f(1.125f, 0.01f, -1), Vec3f(0, 0, 1), 10);
    const Segment_Z off(Vec3f(1.125f, 0.03f, -1), Vec3f(0, 0, 1), 10);
    ClingLineResult_Z r;
    EXPECT_FALSE(s->GetClingLines(a, nullptr, off, r));
    EXPECT_FALSE(r.Hit);
    ASSERT_TRUE(s->GetClingLines(a, nullptr, near, r));
    EXPECT_NEAR(r.Dist, 1.0f, 1e-4f);
    EXPECT_NEAR(r.Pos.x, 1.125f, 1e-4f);
    EXPECT_NEAR(r.EdgePos, 0.375f, 1e-5f);  // the middle of the second chord
    EXPECT_EQ(r.Edge, 0u);
    EXPECT_EQ(r.Node, a);
    EXPECT_EQ(r.Surface, s);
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
    for (f32 t : {0.1f, 0.4f, 0.62f, 0.9f}) {
        const f32 len = s->GetEdgeLengthAndPosFromT(w, 0, t, &p);
        EXPECT_NEAR(len, 3.0f * t, 1e-5f) << t;
        EXPECT_NEAR(p.x, 3.0f * t, 1e-5f) << t;
        Vec3f q;
        EXPECT_NEAR(s->GetEdgePosAndTFromLen(w, 0, len, q), t, 1e-5f) << t;
        EXPECT_NEAR(q.x, p.x, 1e-5f);
    }
    EXPECT_EQ(s->GetEdgePosAndTFromLen(w, 0, 10.0f, p), 1.0f);
    EXPECT_EQ(p, Vec3f(3, 1, 0));
    EXPECT_EQ(s->GetEdgePosAndTFromLen(w, 0, 0.0f, p), 0.0f);
    EXPECT_EQ(p, Vec3f(0, 1, 0));
    EXPECT_EQ(s->GetEdgeLengthAndPosFromT(w, 5, 0.5f, nullptr), 0.0f);  // no such edge
}

}  // namespace
