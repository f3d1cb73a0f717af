/*
 * Checks how a Surface_Z is built from a block of bytes and how it answers questions about its
 * geometry. Most tests take a regular grid of curved patches from Grid, change some fields, turn
 * it into bytes and pass them through a ReadCursor_Z to Load, then compare the arrays, control
 * points, corners or texture drift with values worked out by hand. Blocks with an id out of range
 * or bytes missing must leave no patches behind. The fixture sets up the global class registry in
 * which the material and clone tests create their objects, and tears it down after each test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Core/Math_Z.h"
#include "Engine/Core/ReadCursor_Z.h"
#include "Engine/Scene/MaterialAnim_Z.h"
#include "Engine/Scene/Surface_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Engine/World/SeadIndex_Z.h"
#include "Engine/World/SurfaceDatas_Z.h"
#include "Tests/Support/AssertCapture.h"
#include "Tests/Support/ProgramState.h"
#include "Tests/Support/SurfaceWriter.h"

namespace {
using SurfaceWriter::Grid;

// Loads a data block into a fresh surface; answers whether the cursor read it whole.
bool LoadInto(Surface_Z& s, const std::vector<uint8_t>& bytes, size_t size = size_t(-1)) {
    // The default size of size_t(-1) is cut down to the whole block; a smaller size would shorten
    // it. A cursor that failed or has bytes left over answers false, so a true answer means that
    // the layout written and the layout read agree to the last byte.
    ReadCursor_Z c(bytes.data(), std::min(size, bytes.size()));
    s.Load(c);
    return !c.Failed() && c.Remaining() == 0;
}

// Evaluates the bicubic patch as a weighted sum of the 16 control points. Rows of four (i) are
// weighted by v and the columns in a row (j) by u, so Pt[0] to Pt[3] run along u. At u = v = 0 the
// weight of Pt[0] is 1 and the others are 0, which gives corner 0.
Vec3f Bezier(const QuadCtrlPoint_Z& cp, float u, float v) {
    auto B = [](int i, float s) {
        const float t = 1 - s;
        return i == 0 ? t * t * t : i == 1 ? 3 * s * t * t : i == 2 ? 3 * s * s * t : s * s * s;
    };
    Vec3f p(0, 0, 0);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) p += Vec3f(cp.Pt[4 * i + j]) * (B(i, v) * B(j, u));
    return p;
}

void ExpectNear(const Vec3f& a, const Vec3f& b, float tol) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

class SurfaceTest : public ::testing::Test {
protected:
    // Parents are registered ahead of the classes that name them. A null third argument gives a
    // class no function to make its objects, so New is meant for the three classes that have one:
    // SurfaceDatas_Z, Material_Z and MaterialAnim_Z.
    void SetUp() override {
        ResetProgramState();
        MathInitTables();
        gData.ClassMgr = new ClassManager_Z;
        ClassManager_Z& c = *gData.ClassMgr;
        c.RegisterClass("ResourceObject_Z", "BaseObject_Z", nullptr);
        c.RegisterClass("Object_Z", "ResourceObject_Z", nullptr);
        c.RegisterClass("ObjectData_Z", "ResourceObject_Z", nullptr);
        c.RegisterClass("PointsData_Z", "ObjectData_Z", nullptr);
        c.RegisterClass("SurfaceDatas_Z", "PointsData_Z", SurfaceDatas_Z::NewObject);
        c.RegisterClass("Material_Z", "ResourceObject_Z", [] () -> BaseObject_Z* { return new Material_Z; });
        c.RegisterClass("MaterialAnim_Z", "Material_Z", MaterialAnim_Z::NewObject);
    }
    void TearDown() override {
        // Objects go before the registry that holds their records. The loop covers the slots up to
        // the capacity and skips the empty ones, so objects that a test made and left behind, the
        // clone among them, are deleted here.
        for (u32 i = 0; i < gData.ClassMgr->GetCapacity(); ++i)
            if (gData.ClassMgr->GetRecord(i).ObjPtr) gData.ClassMgr->DeleteHandle(gData.ClassMgr->GetRecordHandle(i));
        delete gData.ClassMgr;
        gData.ClassMgr = nullptr;
        ResetProgramState();
    }
    // The cast is unchecked: cls must name T or a class derived from it.
    template <class T> T* New(const char* cls, const char* name) {
        return static_cast<T*>(gData.ClassMgr->NewObject(Name_Z(cls), Name_Z(name)).GetPtr());
    }
};
}  // namespace

TEST_F(SurfaceTest, ConstructorSetsTypeAndFlag) {
    Surface_Z s;
    EXPECT_EQ(s.GetType(), OBJ_SURFACE);
    EXPECT_TRUE(s.GetFlags() & SURFACE_FLAG);
    // No index and no patches is also the state in which a failed load must leave a surface.
    EXPECT_EQ(s.GetSeadIndex(), nullptr);
    EXPECT_EQ(s.GetNbPatches(), 0);
}

TEST_F(SurfaceTest, LoadsOneFlatPatchWithoutIndex) {
    auto w = Grid(1, 1, 3.0f);
    // A zone list is a count followed by that many entries. Patch 0 starts at entry 1, where the
    // count 2 is followed by 7 and 9, so its list ends exactly at the end of the array and must
    // still be accepted.
    w.ZoneLists = {0, 2, 7, 9};
    w.Patches[0].ZoneList = 1;
    // Both kinds of edge record hold a sphere, then flags, then an edge id. The ids used, 2 and 3,
    // stay below the grid's 4 edges.
    w.EdgeCols.push_back({{1, 0, 0, 2}, 0, 2});
    w.ClingEdges.push_back({{0, 0, 1, 2}, 5, 3});
    // The A side is a leaf naming collision edge 0. The B side is marked absent, so its stored 0
    // must not be followed: read as a node, it would lead back to this one and make a cycle.
    w.Tree.push_back({{1, 0, 1, 3}, Surface_Z::TREE_A_LEAF | Surface_Z::TREE_NO_B, 0, 0});
    Surface_Z s;
    ASSERT_TRUE(LoadInto(s, w.Bytes()));
    // One patch with cubic edges takes 4 x 4 vertices and 4 edges, plus one normal and a texture
    // coordinate for each corner.
    EXPECT_EQ(s.GetNbVertices(), 16);
    ASSERT_EQ(s.GetNbPatches(), 1);
    EXPECT_EQ(s.Edges.GetSize(), 4);
    EXPECT_EQ(s.GetNbNormals(), 1);
    EXPECT_EQ(s.UVs.GetSize(), 4);
    EXPECT_EQ(s.ZoneLists.GetSize(), 4);
    const Surface_Z::Patch& p = s.GetPatch(0);
    EXPECT_EQ(p.ColCacheSlot, PATCH_NOT_CACHED);
    // Bits 3 and 4 are the reversal bits of edges 2 and 3, which the grid stores against the
    // direction in which the patch walks them.
    EXPECT_EQ(p.PatchFlags, 0x18);
    EXPECT_EQ(p.ZoneList, 1);
    EXPECT_EQ(p.Material, nullptr);
    EXPECT_EQ(p.UVIds[2], 2);
    EXPECT_FLOAT_EQ(p.CullCone.Near, 10001.0f);
    EXPECT_EQ(s.GetClingEdge(0)->EdgeFlags, 5u);
    EXPECT_EQ(s.GetClingEdge(0)->EdgeId, 3u);
    EXPECT_FLOAT_EQ(s.EdgeCols[0].ColSphere.w, 2.0f);
    EXPECT_EQ(s.EdgeTree[0].TreeFlags, Surface_Z::TREE_A_LEAF | Surface_Z::TREE_NO_B);
    EXPECT_FLOAT_EQ(s.GetUV(1)->x, 1.0f);
    EXPECT_FLOAT_EQ(s.GetColor(0)->y, 1.0f);
    EXPECT_EQ(s.GetSeadIndex(), nullptr);
}

TEST_F(SurfaceTest, LoadsAVoxelIndexAndDropsABadOneWithAReport) {
    auto w = Grid(2, 2, 3.0f);
    w.HasIndex = true;
    auto& ix = w.Index;
    // The 2 x 2 patches cover 0 to 6 in x and z, so centre 3 and extent 3 span them, and two cells
    // a side make each cell 3 wide, hence the scale of 1/3. Each voxel is a start and a count in
    // Lists; here cell n lists just patch n. The upper bound stays a little below 2, the number of
    // cells.
    ix.Counts[0] = 2, ix.Counts[1] = 1, ix.Counts[2] = 2;
    ix.Stride = 4;
    ix.Voxels = {{0, 1}, {1, 1}, {2, 1}, {3, 1}};
    ix.Lists = {0, 1, 2, 3};
    ix.Patches = 4;
    ix.Extents[0] = 3, ix.Extents[2] = 3;
    ix.Center[0] = 3, ix.Center[2] = 3;
    ix.Scale[0] = ix.Scale[2] = 1.0f / 3.0f;
    ix.Upper[0] = ix.Upper[2] = 1.999f;
    {
        Surface_Z s;
        ASSERT_TRUE(LoadInto(s, w.Bytes()));
        ASSERT_NE(s.GetSeadIndex(), nullptr);
        // The sphere reaches from 4 to 5 in x and from 1 to 2 in z, wholly inside the second cell
        // in x and the first in z. That is voxel 1, so patch 1 is the single answer.
        s.GetSeadIndex()->SetZone(Sphere_Z(Vec3f(4.5f, 0, 1.5f), 0.5f));
        ASSERT_EQ(s.GetSeadIndex()->GetNbIndexList(), 1u);
        EXPECT_EQ(s.GetSeadIndex()->GetIndexList()[0], 1);
    }
    ix.Patches = 5;  // not this surface's patch count
    AssertCapture capture;
    Surface_Z s;
    s.SetName(Name_Z("Ground"), false);
    // The load still succeeds and reads the block to its end: an index that does not match costs
    // the surface its index but not its patches.
    ASSERT_TRUE(LoadInto(s, w.Bytes()));
    EXPECT_EQ(s.GetSeadIndex(), nullptr);
    EXPECT_EQ(s.GetNbPatches(), 4);
    ASSERT_EQ(capture.records.size(), 1u);
    EXPECT_NE(capture.records[0].message.find("voxel index"), std::string::npos);
    EXPECT_NE(capture.records[0].message.find(s.GetDebugName()), std::string::npos);
}

TEST_F(SurfaceTest, ControlPointsFollowTheReversalBits) {
    auto w = Grid(1, 1, 3.0f);
    Surface_Z s;
    ASSERT_TRUE(LoadInto(s, w.Bytes()));
    QuadCtrlPoint_Z cp;
    // Vertex ids run along x first (id 4 b + a), so with the grid's own flags control point k has
    // the position of vertex k.
    s.GetQuadPatchCtrlPoint(s.GetPatch(0), cp);
    // Vertex (a, b) lies at (a, 0, b): cp[4 i + j] is vertex (j, i).
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            EXPECT_FLOAT_EQ(cp.Pt[4 * i + j].x, float(j)) << i << j;
            EXPECT_FLOAT_EQ(cp.Pt[4 * i + j].z, float(i)) << i << j;
            EXPECT_FLOAT_EQ(cp.Pt[4 * i + j].w, 1.0f);
        }
    // The bottom and left edges stored in the direction the patch walks them: no reversal bits.
    Surface_Z::Patch p = s.GetPatch(0);
    // Ends and inner points are swapped together, or the edge would change its shape. The edges
    // change in the surface itself, while p is a copy whose flags can be cleared without touching
    // the loaded patch. Both changes cancel out, so the same 16 points must come back.
    std::swap(s.Edges[p.EdgeIds[2]].EndIds[0], s.Edges[p.EdgeIds[2]].EndIds[1]);
    std::swap(s.Edges[p.EdgeIds[2]].CtrlIds[0], s.Edges[p.EdgeIds[2]].CtrlIds[1]);
    std::swap(s.Edges[p.EdgeIds[3]].EndIds[0], s.Edges[p.EdgeIds[3]].EndIds[1]);
    std::swap(s.Edges[p.EdgeIds[3]].CtrlIds[0], s.Edges[p.EdgeIds[3]].CtrlIds[1]);
    p.PatchFlags = 0;
    QuadCtrlPoint_Z same;
    s.GetQuadPatchCtrlPoint(p, same);
    for (int k = 0; k < 16; ++k) EXPECT_EQ(Vec3f(same.Pt[k]), Vec3f(cp.Pt[k])) << k;
    // Bit 1: corner 0 from the second end of edge 0, the inner points swapped.
    p.PatchFlags = 0x2;
    // Edge 0 is now read as vertices 3, 2, 1. Its far end is not taken from it, because corner 1
    // comes from the start of edge 1; so Pt[0] and Pt[3] are both vertex 3.
    s.GetQuadPatchCtrlPoint(p, same);
    EXPECT_EQ(Vec3f(same.Pt[0]), s.GetVertex(3));
    EXPECT_EQ(Vec3f(same.Pt[1]), s.GetVertex(2));
    EXPECT_EQ(Vec3f(same.Pt[2]), s.GetVertex(1));
    EXPECT_EQ(Vec3f(same.Pt[3]), s.GetVertex(3));  // edge 1 unchanged
}

TEST_F(SurfaceTest, InnerPointsHaveZeroTwistAndTheThirdsPatchIsBilinear) {
    auto w = Grid(1, 1, 3.0f);
    // A flat parallelogram, tilted: x sheared along z, y on a plane; straight edges at thirds.
    for (auto& v : w.Vertices) {
        // x must change first, since y is computed from the sheared x; that keeps the vertices on
        // the plane y = 0.25 x + 0.5 z.
        v.x += 0.5f * v.z;
        v.y = 0.25f * v.x + 0.5f * v.z;
    }
    Surface_Z s;
    ASSERT_TRUE(LoadInto(s, w.Bytes()));
    QuadCtrlPoint_Z cp;
    s.GetQuadPatchCtrlPoint(s.GetPatch(0), cp);
    // Each inner point completes a parallelogram with its corner c and the two edge points a and b
    // beside that corner. For point 5, vertex 1 is (1, 0.25, 0), vertex 4 is (0.5, 0.625, 1) and
    // vertex 0 is the origin, which gives (1.5, 0.875, 1), again on the plane.
    for (auto [inner, a, b, c] : {std::array<int, 4>{5, 1, 4, 0}, {6, 2, 7, 3}, {9, 13, 8, 12}, {10, 11, 14, 15}}) {
        EXPECT_EQ(Vec3f(cp.Pt[inner]), Vec3f(cp.Pt[a]) + Vec3f(cp.Pt[b]) - Vec3f(cp.Pt[c]));
        EXPECT_NEAR(cp.Pt[inner].y, 0.25f * cp.Pt[inner].x + 0.5f * cp.Pt[inner].z, 1e-5f);  // on the plane
    }
    const Vec3f c0 = s.GetVertex(0), c1 = s.GetVertex(3), c3 = s.GetVertex(12);
    // Control points spaced at thirds make a cubic move evenly with its parameter, so the surface
    // must match the plain blend of its corner vectors across the whole patch.
    for (float u : {0.0f, 0.2f, 0.5f, 0.9f, 1.0f})
        for (float v : {0.0f, 0.3f, 0.7f, 1.0f}) ExpectNear(Bezier(cp, u, v), c0 + (c1 - c0) * u + (c3 - c0) * v, 1e-5f);
}

TEST_F(SurfaceTest, CornersOfOnePatchAndOfATwoByTwoGrid) {
    for (int g : {1, 2}) {
        Surface_Z s;
        ASSERT_TRUE(LoadInto(s, Grid(g, g, 3.0f).Bytes()));
        Vec3f out[8];
        ASSERT_EQ(s.GetCorner(out, 8), 4) << g;
        const float e = 3.0f * g;
        EXPECT_EQ(out[0], Vec3f(0, 0, 0));
        EXPECT_EQ(out[1], Vec3f(e, 0, 0));
        EXPECT_EQ(out[2], Vec3f(0, 0, e));
        EXPECT_EQ(out[3], Vec3f(e, 0, e));
        // Room for one corner: one is written and counted, and the second element must keep its
        // filler value.
        Vec3f two[2] = {Vec3f(9, 9, 9), Vec3f(9, 9, 9)};
        EXPECT_EQ(s.GetCorner(two, 1), 1);
        EXPECT_EQ(two[1], Vec3f(9, 9, 9));
    }
}

TEST_F(SurfaceTest, MapAnimVectorFollowsTheScrollingTexture) {
    Surface_Z s;
    ASSERT_TRUE(LoadInto(s, Grid(1, 1, 3.0f).Bytes()));
    Vec3f out(7, 7, 7);
    EXPECT_FALSE(s.GetMapAnimVector(0, Vec2f(0, 0), out));  // no animation
    MaterialAnim_Z* anim = New<MaterialAnim_Z>("MaterialAnim_Z", "Water");
    s.Patches[0].MaterialAnim = MaterialAnim_ZHdl(anim->GetHandle());
    EXPECT_FALSE(s.GetMapAnimVector(0, Vec2f(0, 0), out));  // no texture-offset keys
    EXPECT_EQ(out, Vec3f(7, 7, 7));
    anim->TranslationTrack.AddKey(KeyVec2fLinear_Z{0.0f, Vec2f(0, 0)});
    anim->TranslationTrack.AddKey(KeyVec2fLinear_Z{10.0f, Vec2f(5, 0)});
    // The keys move the offset by 5 in 10 seconds, so its speed is 0.5 at this time, which lies
    // between them.
    anim->Time = 1.0f;
    ASSERT_TRUE(s.GetMapAnimVector(0, Vec2f(0.3f, 0.3f), out));
    // Half of (corner 0 - corner 1) per second: corner 0 (0, 0, 0), corner 1 (3, 0, 0).
    ExpectNear(out, Vec3f(-1.5f, 0, 0), 1e-6f);
    // Collinear texture corners: no drift.
    *s.GetUV(2) = Vec2f(2, 0);
    // The texture corners are now (0, 0), (1, 0) and (2, 0), from which no direction on the
    // surface can be worked out. The filler shows that a false answer leaves out as it was. Patch
    // 1 does not exist here and is refused too.
    out = Vec3f(7, 7, 7);
    EXPECT_FALSE(s.GetMapAnimVector(0, Vec2f(0, 0), out));
    EXPECT_FALSE(s.GetMapAnimVector(1, Vec2f(0, 0), out));
    EXPECT_EQ(out, Vec3f(7, 7, 7));
}

TEST_F(SurfaceTest, AfterEndLoadTakesTheAnimationsMaterialsAndMarksThem) {
    auto w = Grid(2, 1, 3.0f);
    Surface_Z s;
    ASSERT_TRUE(LoadInto(s, w.Bytes()));
    Material_Z* m = New<Material_Z>("Material_Z", "Rock");
    MaterialAnim_Z* anim = New<MaterialAnim_Z>("MaterialAnim_Z", "RockAnim");
    anim->Material = Material_ZHdl(m->GetHandle());
    s.Patches[0].MaterialAnim = MaterialAnim_ZHdl(anim->GetHandle());
    // Turns the animation handle of a patch into its direct Material pointer, which Load leaves
    // null. Patch 1 has no animation and stays null.
    s.AfterEndLoad();
    EXPECT_EQ(s.GetPatch(0).Material, m);
    EXPECT_EQ(s.GetPatch(1).Material, nullptr);
}

TEST_F(SurfaceTest, DataCloneIsASurfaceData) {
    SurfaceDatas_Z* d = New<SurfaceDatas_Z>("SurfaceDatas_Z", "Data");
    ObjectDatas_ZHdl out;
    Object_ZHdl object;
    // The clone comes back through out and must be a new object of the same class, not another
    // handle to d.
    d->Clone(out, object);
    ASSERT_TRUE(out.IsValid());
    EXPECT_NE(dynamic_cast<SurfaceDatas_Z*>(out.GetPtr()), nullptr);
    EXPECT_NE(out.GetPtr(), d);
}

// Every index one past its array, and tree cycles: reported with the name, the surface empty.
TEST_F(SurfaceTest, CorruptIndicesLeaveTheSurfaceEmpty) {
    using W = SurfaceWriter::Surface;
    // Each case damages one thing in an otherwise good 2 x 1 grid, so a failure points to the one
    // check that what names.
    struct Case {
        const char* what;
        std::function<void(W&)> spoil;
    };
    const Case cases[] = {
        {"edge id", [](W& w) { w.Patches[0].EdgeIds[1] = uint16_t(w.Edges.size()); }},
        {"colour id", [](W& w) { w.Patches[0].ColorIds[3] = uint16_t(w.Colors.size()); }},
        {"normal id", [](W& w) { w.Patches[1].NormalIds[0] = uint16_t(w.Normals.size()); }},
        {"uv id", [](W& w) { w.Patches[0].UVIds[2] = uint16_t(w.UVs.size()); }},
        {"uv2 id", [](W& w) { w.Patches[0].UV2Ids[2] = uint16_t(w.UVs.size()); }},
        {"zone list start", [](W& w) { w.ZoneLists = {0, 1, 4}; w.Patches[0].ZoneList = 3; }},
        {"zone list count", [](W& w) { w.ZoneLists = {0, 2, 4}; w.Patches[0].ZoneList = 1; }},
        {"edge end", [](W& w) { w.Edges[0].End1 = uint16_t(w.Vertices.size()); }},
        {"edge control", [](W& w) { w.Edges[2].Ctrl0 = uint16_t(w.Vertices.size()); }},
        {"collision edge", [](W& w) { w.EdgeCols.push_back({{0, 0, 0, 1}, 0, uint32_t(w.Edges.size())}); }},
        {"cling edge", [](W& w) { w.ClingEdges.push_back({{0, 0, 0, 1}, 0, uint32_t(w.Edges.size())}); }},
        {"tree leaf", [](W& w) {
             // With one collision edge, leaf A = 0 is good and leaf B = 1 is the first id past the
             // end.
             w.EdgeCols.push_back({{0, 0, 0, 1}, 0, 0});
             w.Tree.push_back({{0, 0, 0, 1}, Surface_Z::TREE_A_LEAF | Surface_Z::TREE_B_LEAF, 0, 1});
         }},
        {"tree node", [](W& w) { w.Tree.push_back({{0, 0, 0, 1}, Surface_Z::TREE_NO_B, 1, 0}); }},
        {"negative child", [](W& w) { w.Tree.push_back({{0, 0, 0, 1}, Surface_Z::TREE_NO_A, 0, -1}); }},
        {"tree cycle", [](W& w) {
             // Both child ids are in range here: node 0 leads to node 1 and node 1 back to node 0.
             // A range check alone would let this pass, and a walk down the tree would not end.
             w.Tree.push_back({{0, 0, 0, 1}, Surface_Z::TREE_NO_B, 1, 0});
             w.Tree.push_back({{0, 0, 0, 1}, Surface_Z::TREE_NO_A, 0, 0});
         }},
        {"tree self", [](W& w) { w.Tree.push_back({{0, 0, 0, 1}, Surface_Z::TREE_NO_B, 0, 0}); }},
    };
    for (const Case& k : cases) {
        auto w = Grid(2, 1, 3.0f);
        k.spoil(w);
        AssertCapture capture;
        Surface_Z s;
        s.SetName(Name_Z("Wall"), false);
        // The answer is ignored on purpose: what counts is the state of the surface and the
        // report, not how far the cursor got.
        LoadInto(s, w.Bytes());
        EXPECT_EQ(s.GetNbPatches(), 0) << k.what;
        EXPECT_EQ(s.Edges.GetSize(), 0) << k.what;
        EXPECT_EQ(s.EdgeCols.GetSize(), 0) << k.what;
        EXPECT_EQ(s.EdgeTree.GetSize(), 0) << k.what;
        // Exactly one report for each case: loading stops complaining after the first bad index.
        ASSERT_EQ(capture.records.size(), 1u) << k.what;
        EXPECT_NE(capture.records[0].message.find(s.GetDebugName()), std::string::npos) << k.what;
    }
    // A tree shared below the root without a cycle holds together.
    auto w = Grid(2, 1, 3.0f);
    w.EdgeCols.push_back({{0, 0, 0, 1}, 0, 0});
    // Flags 0 mean that both children are nodes, here 1 and 2. Each of them has a leaf naming the
    // same collision edge 0, which is allowed.
    w.Tree.push_back({{0, 0, 0, 1}, 0, 1, 2});
    w.Tree.push_back({{0, 0, 0, 1}, Surface_Z::TREE_A_LEAF | Surface_Z::TREE_NO_B, 0, 0});
    w.Tree.push_back({{0, 0, 0, 1}, Surface_Z::TREE_A_LEAF | Surface_Z::TREE_NO_B, 0, 0});
    Surface_Z s;
    ASSERT_TRUE(LoadInto(s, w.Bytes()));
    EXPECT_EQ(s.EdgeTree.GetSize(), 3);
}

TEST_F(SurfaceTest, TruncatedAtEveryByteFailsAndStaysEmpty) {
    auto w = Grid(1, 1, 3.0f);
    // The optional parts are filled in as well, so that the cuts also fall inside the collision
    // edge, the zone lists, the tree and the voxel index.
    w.EdgeCols.push_back({{0, 0, 0, 1}, 0, 0});
    w.ZoneLists = {0, 1, 3};
    w.Tree.push_back({{0, 0, 0, 1}, Surface_Z::TREE_A_LEAF | Surface_Z::TREE_NO_B, 0, 0});
    w.HasIndex = true;
    w.Index.Counts[0] = w.Index.Counts[1] = w.Index.Counts[2] = 1;
    w.Index.Stride = 1;
    w.Index.Voxels = {{0, 1}};
    w.Index.Lists = {0};
    w.Index.Patches = 1;
    const auto bytes = w.Bytes();
    // The cut stops one byte short of the full size. Even there the patches read earlier must be
    // gone, so a load is all or nothing when bytes are missing.
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        Surface_Z s;
        ReadCursor_Z c(bytes.data(), cut);
        s.Load(c);
        EXPECT_TRUE(c.Failed()) << cut;
        EXPECT_EQ(s.GetNbPatches(), 0) << cut;
        EXPECT_EQ(s.GetSeadIndex(), nullptr) << cut;
    }
    // The uncut block must load, which proves that the failures above came from the cuts and not
    // from the contents.
    Surface_Z s;
    ASSERT_TRUE(LoadInto(s, bytes));
    EXPECT_NE(s.GetSeadIndex(), nullptr);
    // A count beyond the block is refused before anything is sized.
    ByteWriter big;
    // The block is just these four bytes: a count of 2147483647 with nothing behind it.
    big.U32(0x7FFFFFFF);
    Surface_Z t;
    ReadCursor_Z c(big.Data(), big.Size());
    t.Load(c);
    EXPECT_TRUE(c.Failed());
    EXPECT_EQ(t.GetNbVertices(), 0);
}
