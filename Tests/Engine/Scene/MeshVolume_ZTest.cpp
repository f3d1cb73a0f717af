// MeshVolume_Z and MeshData_Z: the hull record, bad indices, the copy and the extrusion direction.
#include "Engine/Scene/MeshVolume_Z.h"

#include <gtest/gtest.h>

#include "Engine/Core/Quat.h"
#include "Engine/Render/DrawInfo_Z.h"
#include "Engine/Scene/Omni_Z.h"
#include "Tests/Engine/Scene/GeometryFixture.h"

namespace {

using geom::VolumeBlock;

// Builds hull records in memory, reads them through a cursor into MeshVolume_Z and checks the
// arrays that result. LoadVolume accepts a load only when the cursor has not failed and stands
// exactly at the end of the bytes, so reading too little fails as surely as reading too much. The
// same block is also loaded as a whole MeshData_Z through the class manager, then cloned. The
// extrusion tests place a node and its selected omnis in a DrawInfo_Z and check the direction
// computed from them.
class MeshVolume_ZTest : public GeometryTest {
protected:
    static bool LoadVolume(const VolumeBlock& b, MeshVolume_Z& v) {
        ByteWriter w;
        b.Write(w);
        ReadCursor_Z c = Cursor(w);
        v.Load(c);
        return !c.Failed() && c.Offset() == w.Vector().size();
    }
    // Compares addresses, not values, over the half-open range of the array. The element has to be
    // passed as the reference the getter returned: a local copy would lie outside the array.
    template <class A, class E> static bool Inside(const A& array, const E& element) {
        return &element >= array.GetArrayPtr() && &element < array.GetArrayPtr() + array.GetSize();
    }
};

TEST_F(MeshVolume_ZTest, TheRecordFillsPointsFacesEdgesAndVectors) {
    MeshVolume_Z v;
    ASSERT_TRUE(LoadVolume(VolumeBlock::Tetrahedron(), v));
    ASSERT_EQ(v.GetPoints().GetSize(), 4);
    EXPECT_EQ(v.GetPoints()[3].z, 1.0f);
    ASSERT_EQ(v.GetVectors().GetSize(), 1);
    EXPECT_EQ(v.GetVectors()[0].w, 6.0f);
    ASSERT_EQ(v.GetFaces().GetSize(), 4);
    const FaceVolume_Z& f = v.GetFaces()[3];
    EXPECT_EQ(f.Word, 0xA3u);
    EXPECT_EQ(f.Values[0], 3.0f);
    EXPECT_EQ(f.Facing, 5.0f);
    // Comparing addresses shows which element the face refers to: corners 0 and 2 of face 3 are
    // points 1 and 3.
    EXPECT_EQ(&v.GetFacePoint(f, 0), &v.GetPoints()[1]);
    EXPECT_EQ(&v.GetFacePoint(f, 2), &v.GetPoints()[3]);
    ASSERT_EQ(v.GetEdges().GetSize(), 6);
    const EdgeVolume_Z& e = v.GetEdges()[2];
    EXPECT_EQ(&v.GetEdgeFace(e, 1), &v.GetFaces()[3]);
    EXPECT_EQ(&v.GetEdgePoint(e, 0), &v.GetPoints()[1]);
}

TEST_F(MeshVolume_ZTest, BadIndicesAndCountsAreRefused) {
    // Each row spoils one value of a good tetrahedron. With 4 points, 4 faces and 6 edges, index 4
    // is the first one past the points or faces, and counts of 5 faces or 7 edges are one too
    // many.
    struct Row {
        const char* what;
        void (*Break)(VolumeBlock&);
    } rows[] = {
        {"face point past the points", [](VolumeBlock& b) { b.Faces[1].Points[2] = 4; }},
        {"huge face point", [](VolumeBlock& b) { b.Faces[0].Points[0] = 0xFFFFFFFFu; }},
        {"edge face past the faces", [](VolumeBlock& b) { b.Edges[5].Faces[1] = 4; }},
        {"edge point past the points", [](VolumeBlock& b) { b.Edges[0].Points[1] = 9; }},
        {"point count", [](VolumeBlock& b) { b.PointCount = 0x01000000u; }},
        {"vector count", [](VolumeBlock& b) { b.VectorCount = 40; }},
        {"face count", [](VolumeBlock& b) { b.FaceCount = 5; }},
        {"edge count", [](VolumeBlock& b) { b.EdgeCount = 7; }},
    };
    for (const Row& r : rows) {
        VolumeBlock b = VolumeBlock::Tetrahedron();
        r.Break(b);
        AssertCapture capture;
        MeshVolume_Z v;
        EXPECT_FALSE(LoadVolume(b, v)) << r.what;
        // Exactly one report per bad record. The count is read before the class manager load
        // below, which runs under the same capture, so it covers the direct load alone.
        EXPECT_EQ(capture.records.size(), 1u) << r.what;
        // Through the class manager: the mesh instance is not loaded.
        ResourceRecord rec("MeshData_Z", r.what);
        rec.ResourceLinks().InstanceBlock(0);
        b.Write(rec.Data());
        EXPECT_EQ(LoadOne<MeshData_Z>(rec), nullptr) << r.what;
    }
}

TEST_F(MeshVolume_ZTest, ACloneRefersToItsOwnArraysWithFacingZero) {
    MeshVolume_Z source;
    ASSERT_TRUE(LoadVolume(VolumeBlock::Tetrahedron(), source));
    MeshVolume_Z copy;
    copy.Clone(source);
    ASSERT_EQ(copy.GetPoints().GetSize(), 4);
    ASSERT_EQ(copy.GetFaces().GetSize(), 4);
    ASSERT_EQ(copy.GetEdges().GetSize(), 6);
    EXPECT_NE(copy.GetPoints().GetArrayPtr(), source.GetPoints().GetArrayPtr());
    for (int i = 0; i < 4; ++i) {
        const FaceVolume_Z& f = copy.GetFaces()[i];
        EXPECT_EQ(f.Facing, 0.0f);
        EXPECT_EQ(f.Values[0], source.GetFaces()[i].Values[0]);
        EXPECT_EQ(f.Word, source.GetFaces()[i].Word);
        for (int k = 0; k < 3; ++k) {
            EXPECT_TRUE(Inside(copy.GetPoints(), copy.GetFacePoint(f, k)));
            // Equal offsets from two different array starts mean the same point index in separate
            // storage.
            EXPECT_EQ(&copy.GetFacePoint(f, k) - copy.GetPoints().GetArrayPtr(),
                      &source.GetFacePoint(source.GetFaces()[i], k) - source.GetPoints().GetArrayPtr());
        }
    }
    for (int i = 0; i < 6; ++i) {
        const EdgeVolume_Z& e = copy.GetEdges()[i];
        EXPECT_TRUE(Inside(copy.GetFaces(), copy.GetEdgeFace(e, 0)));
        EXPECT_TRUE(Inside(copy.GetFaces(), copy.GetEdgeFace(e, 1)));
        EXPECT_TRUE(Inside(copy.GetPoints(), copy.GetEdgePoint(e, 1)));
    }
    EXPECT_EQ(source.GetFaces()[0].Facing, 5.0f);  // the source keeps its own
}

TEST_F(MeshVolume_ZTest, MeshDataLoadsAndClonesWithTheSourceFlagsOnly) {
    ResourceRecord rec("MeshData_Z", "INSTANCE");
    // None of the four colour values is 1, so an alpha of 1 in the copy cannot have come from this
    // record.
    rec.ResourceLinks().InstanceBlock(0x30, 0.5f, 0.25f, 0.125f, 0.75f);
    VolumeBlock::Tetrahedron().Write(rec.Data());
    MeshData_Z* data = LoadOne<MeshData_Z>(rec);
    ASSERT_NE(data, nullptr);
    EXPECT_NE(dynamic_cast<MeshDataGC_Z*>(data), nullptr);
    EXPECT_EQ(data->GetFlags(), 0x30u);
    EXPECT_EQ(data->GetVolume().GetFaces().GetSize(), 4);
    ObjectDatas_ZHdl result;
    Object_ZHdl object;
    data->Clone(result, object);
    MeshData_Z* copy = dynamic_cast<MeshData_Z*>(static_cast<ObjectDatas_Z*>(result));
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, data);
    EXPECT_EQ(copy->GetName(), data->GetName());
    EXPECT_EQ(copy->GetFlags(), 0x30u);                 // no clone flag added
    EXPECT_EQ(copy->GetDfltColor().a, 1.0f);            // the colour is not copied
    EXPECT_EQ(copy->GetVolume().GetEdges().GetSize(), 6);
    EXPECT_EQ(copy->GetVolume().GetFaces()[2].Facing, 0.0f);
    Node_Z* node = NewNode("N");
    // The frustum is never read: any storage stands for it.
    alignas(16) unsigned char frustum[256] = {};
    DrawInfo_Z di;
    EXPECT_FALSE(copy->IsBSphere(node, *reinterpret_cast<Frustrum_Z*>(frustum), di));
}

// ---- extrusion direction ----

class ExtrusionDir : public MeshVolume_ZTest {
protected:
    void SetUp() override {
        MeshVolume_ZTest::SetUp();
        node = NewNode("CASTER");
        di.CurNode = node;
    }
    // Stores pointers into the vector, so the vector must outlive the GetExtrusionDir call and
    // must not grow in between.
    void Select(std::vector<OmniStruct_Z>& omnis) {
        di.NbSelOmnis = static_cast<s32>(omnis.size());
        for (size_t i = 0; i < omnis.size(); ++i) di.SelOmnis[i] = &omnis[i];
    }
    // An omni at p (object space), start and end distances.
    static OmniStruct_Z Omni(const Vec3f& p, f32 start, f32 end) {
        OmniStruct_Z o{};
        o.Sphere = Sphere_Z(p, end);
        o.Start2 = start * start;
        o.StepFalloff = end == start;
        // The fall-off runs on squared distances: 4 to 6 gives 1 / (36 - 16) = 0.05. Equal start
        // and end would divide by zero, so that case stores 0 and is marked by StepFalloff.
        o.InvRange = o.StepFalloff ? 0.0f : 1.0f / (end * end - start * start);
        return o;
    }
    Node_Z* node = nullptr;
    DrawInfo_Z di;
};

TEST_F(ExtrusionDir, NoOmniGivesWorldDownInNodeSpace) {
    node->SetRotation(Quat(1.5707963f, Vec3f(1, 0, 0)));
    // Both calls come before the direction is read, so that it is computed from the new rotation.
    node->Changed();
    node->Update();
    const Vec4f d = MeshVolume_Z::GetExtrusionDir(di);
    EXPECT_EQ(d.w, 1.0f);
    // Turned back to the world by the node's rotation it is straight down.
    const Vec3f world = node->GetRotInWorld() * Vec3f(d.x, d.y, d.z);
    EXPECT_NEAR(world.x, 0.0f, 1e-5f);
    EXPECT_NEAR(world.y, -1.0f, 1e-5f);
    EXPECT_NEAR(world.z, 0.0f, 1e-5f);
    // A right-handed quarter turn about X carries the local z axis onto the world's -y: down is +z.
    EXPECT_NEAR(d.x, 0.0f, 1e-5f);
    EXPECT_NEAR(d.y, 0.0f, 1e-5f);
    EXPECT_NEAR(d.z, 1.0f, 1e-5f);
}

TEST_F(ExtrusionDir, AnOmniInsideItsStartPushesStraightAway) {
    // The omni is 5 units away, within its start of 6, so it has full weight. The direction points
    // away from it: -(3, 4, 0) / 5 = (-0.6, -0.8, 0).
    std::vector<OmniStruct_Z> omnis = {Omni(Vec3f(3, 4, 0), 6, 10)};
    Select(omnis);
    const Vec4f d = MeshVolume_Z::GetExtrusionDir(di);
    EXPECT_NEAR(d.x, -0.6f, 1e-6f);
    EXPECT_NEAR(d.y, -0.8f, 1e-6f);
    EXPECT_NEAR(d.z, 0.0f, 1e-6f);
}

TEST_F(ExtrusionDir, AnOmniBeyondItsEndGivesDown) {
    std::vector<OmniStruct_Z> omnis = {Omni(Vec3f(0, 12, 0), 2, 10)};
    Select(omnis);
    const Vec4f d = MeshVolume_Z::GetExtrusionDir(di);
    EXPECT_NEAR(d.y, -1.0f, 1e-6f);
    EXPECT_EQ(d.w, 1.0f);
}

TEST_F(ExtrusionDir, WeightsBlendAndAZeroRangeStaysFinite) {
    // Half weight from +x (at 5 of a 4..6 fall-off: 1 - (25 - 16) / 20), full from -z.
    std::vector<OmniStruct_Z> omnis = {Omni(Vec3f(5, 0, 0), 4, 6), Omni(Vec3f(0, 0, -2), 3, 3)};
    Select(omnis);
    const Vec4f d = MeshVolume_Z::GetExtrusionDir(di);
    // wx is 0.55 and the second omni adds a full +z, so the sum (-0.55, 0, 1) has length 1.141 and
    // normalises to about (-0.482, 0, 0.876).
    const f32 wx = 1.0f - (25.0f - 16.0f) / 20.0f;
    const f32 len = std::sqrt(wx * wx + 1.0f);
    EXPECT_NEAR(d.x, -wx / len, 1e-5f);
    EXPECT_NEAR(d.z, 1.0f / len, 1e-5f);
    EXPECT_TRUE(std::isfinite(d.x) && std::isfinite(d.y) && std::isfinite(d.z));
    // Outside a zero range: no weight at all.
    std::vector<OmniStruct_Z> far = {Omni(Vec3f(0, 0, -4), 3, 3)};
    // The count drops to 1, so the second omni of the earlier selection no longer takes part. This
    // light would push along +z, so a y of -1 can only be the fallback.
    Select(far);
    EXPECT_NEAR(MeshVolume_Z::GetExtrusionDir(di).y, -1.0f, 1e-6f);
    // A light at the object's origin has no direction and adds nothing.
    std::vector<OmniStruct_Z> centre = {Omni(Vec3f(0, 0, 0), 3, 5)};
    // The distance is 0, so normalising the offset would divide by zero; the light is left out
    // although it lies inside its start.
    Select(centre);
    EXPECT_NEAR(MeshVolume_Z::GetExtrusionDir(di).y, -1.0f, 1e-6f);
}

}  // namespace
