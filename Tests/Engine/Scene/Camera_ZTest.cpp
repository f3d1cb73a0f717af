// Cameras: defaults, the setters' checks, the camera matrix written into the node, the record,
// the zone occlusion and its hand-over, the 2D footprint.
#include "Engine/Scene/Camera_Z.h"

#include <gtest/gtest.h>

#include "Engine/Render/DrawInfo_Z.h"
#include "Tests/Engine/Scene/CameraFixture.h"
#include "Tests/Support/AssertCapture.h"
#include "Tests/Support/CameraRecords.h"

namespace {

// Exercises the camera alone and attached to a node. Tests of the setters use a bare camera, while
// those of the matrices go through NewCamera, where the node's update computes the camera matrix
// and writes it back as the node's world matrix. The occlusion tests call DoOcclusion with an
// occluder double and read the shortened far clip, the zone bits and the outline's bounds, then
// follow the result into the draw context. Changes to a camera that already has a node take effect
// in its matrices after Changed and Update on that node.
class Camera_ZTest : public CameraTest {};

TEST_F(Camera_ZTest, ANewCameraHasTheDefaults) {
    Camera_Z cam;
    EXPECT_EQ(cam.GetType(), OBJ_CAMERA);
    EXPECT_EQ(cam.GetFlags(), 0x000FFE30u | 0x4Cu);
    EXPECT_FLOAT_EQ(cam.GetBSphere().Radius, 1.0f);
    // The default is 50 degrees in radians; the editing value on the next line is 40 degrees.
    EXPECT_FLOAT_EQ(cam.GetFov(), 0.87266463f);
    EXPECT_FLOAT_EQ(cam.GetFovEdition(), 0.69813174f);
    EXPECT_FLOAT_EQ(cam.Roll, 0.0f);
    EXPECT_FLOAT_EQ(cam.GetNearClip(), 0.1f);
    EXPECT_FLOAT_EQ(cam.GetFarClip(), 60.0f);
    EXPECT_FLOAT_EQ(cam.GetOccludedFarClip(), 60.0f);
    ExpectVec3(cam.GetTarget(), 0, 0, 3);
    EXPECT_FALSE(cam.GetTargetNode().IsValid());
    EXPECT_FALSE(cam.GetOccluder().IsValid());
    // The bit array holds two more bits than there are zones, so without an occluder its size is
    // 2. Bit 1 is set from the start.
    EXPECT_EQ(cam.GetVisibleZones().GetSize(), 2);
    EXPECT_EQ(cam.GetVisibleZones().GetBit(0), 0u);
    EXPECT_NE(cam.GetVisibleZones().GetBit(1), 0u);
    EXPECT_EQ(cam.GetOccludedFrustum().Count, 0);
    EXPECT_EQ(cam.GetOccludedFrustum().Clipped, 0);
}

TEST_F(Camera_ZTest, InvalidSetterValuesAreRejectedAndReported) {
    Camera_Z cam;
    // Valid values differing from the defaults go in first, so the checks after the loop show that
    // a rejected call leaves the old value and does not fall back to a default.
    cam.SetNearClip(0.5f);
    cam.SetFarClip(40.0f);
    cam.SetFov(1.0f);
    AssertCapture reports;
    const struct Case {
        bool (Camera_Z::*set)(f32);
        f32 value;
        const char* message;
        const char* expression;
    } cases[] = {
        {&Camera_Z::SetNearClip, 0.0f, "Invalid Near Value", "_Near>0.f"},
        {&Camera_Z::SetNearClip, -1.0f, "Invalid Near Value", "_Near>0.f"},
        {&Camera_Z::SetFarClip, 0.0f, "Invalid Far Value", "_Far>0.f"},
        {&Camera_Z::SetFov, 0.0f, "Invalid Fov Value", "_RadFov>0.f"},
        {&Camera_Z::SetFov, 2.0943952f, "Overflow 120 Degree Fov Value", "_RadFov<DegToRad(120)"},
        {&Camera_Z::SetFov, 3.0f, "Overflow 120 Degree Fov Value", "_RadFov<DegToRad(120)"},
        {&Camera_Z::SetOccludedFarClip, -2.0f, "Invalid Occluded Far Value", "_Far>0.f"},
        {&Camera_Z::SetNearClip, std::nanf(""), "Invalid Near Value", "_Near>0.f"},
    };
    // A rejected value must return false and give exactly one report with its own message. NaN is
    // caught because each comparison with it is false, so _Near>0.f fails. The fov limit is
    // exclusive: 2.0943952 is 120 degrees and is refused, while 2.09 passes below.
    for (const Case& c : cases) {
        reports.Clear();
        EXPECT_FALSE((cam.*c.set)(c.value)) << c.message;
        ASSERT_EQ(reports.records.size(), 1u) << c.message;
        EXPECT_EQ(reports.records[0].message, c.message);
        EXPECT_EQ(reports.records[0].expression, c.expression);
    }
    EXPECT_FLOAT_EQ(cam.GetNearClip(), 0.5f);
    EXPECT_FLOAT_EQ(cam.GetFarClip(), 40.0f);
    // The value 40 came from SetFarClip, which sets both far values; the refused -2 left it alone.
    EXPECT_FLOAT_EQ(cam.GetOccludedFarClip(), 40.0f);
    EXPECT_FLOAT_EQ(cam.GetFov(), 1.0f);
    // Accepted values: the far clip sets the occluded far and the box test's far too.
    reports.Clear();
    EXPECT_TRUE(cam.SetFov(2.09f));
    EXPECT_TRUE(cam.SetFarClip(25.0f));
    EXPECT_FLOAT_EQ(cam.Frustrum.OccludedFar, 25.0f);
    EXPECT_FLOAT_EQ(cam.Frustrum.BoxFar, 25.0f);
    EXPECT_TRUE(reports.records.empty());
}

TEST_F(Camera_ZTest, TheOccludedFarClipMovesTheFarPlanesOfBothSets) {
    Camera_Z cam;
    cam.SetFarClip(50.0f);
    // A value that fits neither clip shows below that BoxFar is rewritten, and with the full far
    // clip of 50, not the occluded 20.
    cam.Frustrum.BoxFar = 7.0f;
    EXPECT_TRUE(cam.SetOccludedFarClip(20.0f));
    EXPECT_FLOAT_EQ(cam.GetOccludedFarClip(), 20.0f);
    EXPECT_FLOAT_EQ(cam.GetFarClip(), 50.0f);
    EXPECT_FLOAT_EQ(cam.Frustrum.BoxFar, 50.0f);
    // Camera at the origin looking along +z: the far plane offset is -20 in both sets.
    EXPECT_FLOAT_EQ(cam.Frustrum.Planes.Offsets[FRUSTRUM_FAR], -20.0f);
    EXPECT_FLOAT_EQ(cam.Frustrum.Planes2.Offsets[FRUSTRUM_FAR], -20.0f);
    // The packed copy of the planes holds the far offset as well and must move with it.
    EXPECT_FLOAT_EQ(cam.Frustrum.Planes.Planes345.m[3][2], -20.0f);
}

TEST_F(Camera_ZTest, ATargetOnThePositionLooksAlongZ) {
    Node_Z* n = nullptr;
    Camera_Z* cam = NewCamera("CAM", Vec3f(1, 2, 3), Vec3f(1, 2, 3), &n);
    // The vector from position to target has no length here, so it cannot be normalised; +z stands
    // in for it.
    ExpectVec3(cam->GetDir(), 0, 0, 1);
    ExpectVec3(Vec3f(n->GetWorldMatrix().GetRow(2)), 0, 0, 1);
    ExpectVec3(n->GetWorldTranslation(), 1, 2, 3);
    ExpectVec3(cam->GetPosition(), 1, 2, 3);
}

TEST_F(Camera_ZTest, TheNodesWorldMatrixBecomesTheCameraMatrixAndItsInverse) {
    Node_Z* n = nullptr;
    Camera_Z* cam = NewCamera("CAM", Vec3f(0, 0, 0), Vec3f(10, 0, 0), &n);
    ExpectVec3(cam->GetDir(), 1, 0, 0);
    const Mat4x4& m = n->GetWorldMatrix();
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_FLOAT_EQ(m.m[r][c], cam->GetCameraMatrix().m[r][c]) << r << c;
    ExpectVec3(Vec3f(m.GetRow(2)), 1, 0, 0);
    ExpectVec3(Vec3f(m.GetRow(1)), 0, 1, 0);
    // Flags 0x80 and 0x100: both inverses recomputed on demand.
    EXPECT_NE(n->GetFlag() & NODE_INVERSE_STALE, 0u);
    EXPECT_NE(n->GetFlag() & NODE_INVROT_STALE, 0u);
    // The world-to-camera matrix of the current buffer carries the target onto +z.
    const Vec3f t = cam->GetMatrixInv() * Vec3f(10, 0, 0);
    ExpectVec3(t, 0, 0, 10);
    // A target node replaces the target point; a stale one leaves it.
    Node_Z* target = NewNode("T");
    target->SetTranslation(Vec3f(0, 0, -5));
    target->Changed();
    target->Update();
    cam->SetTargetNode(H(target));
    // The camera's node has not moved itself; marking it changed makes the update read the target
    // node's new place.
    n->Changed();
    n->Update();
    ExpectVec3(cam->GetTarget(), 0, 0, -5);
    ExpectVec3(cam->GetDir(), 0, 0, -1);
    gData.ClassMgr->DeleteHandle(target->GetHandle());
    n->Changed();
    n->Update();
    // The deleted node's handle is no longer valid, so the target keeps the last point read from
    // it.
    ExpectVec3(cam->GetTarget(), 0, 0, -5);
}

TEST_F(Camera_ZTest, ARollOfAQuarterTurnMakesTheRightRowTheFormerUpRow) {
    Node_Z* n = nullptr;
    Camera_Z* cam = NewCamera("CAM", Vec3f(0, 0, 0), Vec3f(3, 0, 4), &n);
    // Both rows are copied before the roll, because the update rewrites the matrix they come from.
    const Vec3f up(cam->GetCameraMatrix().GetRow(1));
    const Vec3f right(cam->GetCameraMatrix().GetRow(0));
    cam->Roll = 1.5707964f;
    n->Changed();
    n->Update();
    const Mat4x4& m = cam->GetCameraMatrix();
    // After the quarter turn the right row is the old up row and the up row is the old right row
    // negated. The direction stays (3, 0, 4) / 5 = (0.6, 0, 0.8).
    ExpectVec3(Vec3f(m.GetRow(0)), up.x, up.y, up.z, 2e-3f);
    ExpectVec3(Vec3f(m.GetRow(1)), -right.x, -right.y, -right.z, 2e-3f);
    ExpectVec3(Vec3f(m.GetRow(2)), 0.6f, 0, 0.8f);
}

TEST_F(Camera_ZTest, TheInverseIsWrittenForTheBufferBeingDrawn) {
    Node_Z* n = nullptr;
    Camera_Z* cam = NewCamera("CAM", Vec3f(0, 0, 5), Vec3f(0, 0, 10), &n);
    // Selecting buffer 1 makes the call below write the inverse there. That inverse must carry the
    // camera's own position to the origin.
    gData.MatrixBuffer->CurrentBuffer = 1;
    cam->UpdateInverseWorldMatrix(n);
    ExpectVec3(cam->GetInvMatrix(1) * Vec3f(0, 0, 5), 0, 0, 0);
    ExpectVec3(n->GetWorldTranslation(), 0, 0, 5);
    // The buffer index is global state, so it is put back for the code that runs afterwards.
    gData.MatrixBuffer->CurrentBuffer = 0;
}

TEST_F(Camera_ZTest, TheRecordLoadsAndItsTargetNodeResolves) {
    ResourceRecord node("Node_Z", "TARGET");
    node.ResourceLinks().Node(NodeBlock{});
    // The node's record comes first, so made[0] is the target and made[1] the camera whose link
    // must resolve to it.
    std::vector<BaseObject_ZHdl> made = LoadRecords({node, CameraRecord("CAM", 1.2f, 0.25f, RscId("TARGET"))});
    ASSERT_EQ(made.size(), 2u);
    Camera_Z* cam = dynamic_cast<Camera_Z*>(made[1].GetPtr());
    ASSERT_NE(cam, nullptr);
    EXPECT_FLOAT_EQ(cam->GetFov(), 1.2f);
    EXPECT_FLOAT_EQ(cam->Roll, 0.25f);
    EXPECT_EQ(cam->GetTargetNode().GetValue(), made[0].GetValue());
    EXPECT_TRUE(cam->MarkHandles());
}

TEST_F(Camera_ZTest, TruncatedRecordsAreReportedAndNotLoaded) {
    for (size_t cut : {0u, 4u, 8u, 11u}) {
        AssertCapture reports;
        ResourceRecord r = CameraRecord("CAM", 1.0f, 0.0f);
        r.CutData(cut);
        EXPECT_TRUE(LoadRecords({r}).empty()) << cut;
        EXPECT_FALSE(reports.records.empty()) << cut;
    }
}

TEST_F(Camera_ZTest, OcclusionWithTheFlagClearChangesNothing) {
    Camera_Z* cam = NewCamera("CAM", Vec3f(0, 0, 0), Vec3f(0, 0, 5));
    OccluderDouble* occ = NewOccluder();
    occ->Distance = 10.0f;
    // Clipped is set by hand because it must be cleared even when the occluder is not asked.
    cam->GetOccludedFrustum().Clipped = 1;
    // The fixture's SetUp turns this flag on, so the test has to clear it to reach this path.
    gData.DebugFlags &= ~DEBUG_OCCLUSION;
    cam->DoOcclusion(Occluder_ZHdl(occ->GetHandle()));
    EXPECT_EQ(occ->Calls, 0);
    EXPECT_FALSE(cam->GetOccluder().IsValid());
    EXPECT_EQ(cam->GetOccludedFrustum().Clipped, 0);
    EXPECT_FLOAT_EQ(cam->GetOccludedFarClip(), 60.0f);
    EXPECT_FLOAT_EQ(cam->GetFarClip(), 60.0f);
    // The bits are still resized for the double's 3 zones plus 2, although no occlusion is
    // computed.
    EXPECT_EQ(cam->GetVisibleZones().GetSize(), 5);
}

TEST_F(Camera_ZTest, OcclusionShortensTheFarClipAndBoundsTheOutline) {
    Camera_Z* cam = NewCamera("CAM", Vec3f(0, 0, 0), Vec3f(0, 0, 5));
    OccluderDouble* occ = NewOccluder();
    occ->Zones = 40;
    occ->Seen = {3, 38};
    // The corners span x from -4 to 5 and y from -1 to 12; those are the bounds expected in XZMin
    // and XZMax.
    occ->Outline = {Vec2f(0, 0), Vec2f(-4, 10), Vec2f(5, 12), Vec2f(2, -1)};
    const struct Case {
        f32 distance;
        bool occluder;
        f32 occludedFar;
    } cases[] = {
        {30.0f, true, 30.0f},   // within the far clip: the view closes there
        {80.0f, true, 60.0f},   // beyond it: an occluder, the far clip kept
        {0.0f, false, 60.0f},   // not closed
        {-1.0f, false, 60.0f},  // the camera stands in no zone
    };
    for (const Case& c : cases) {
        // Setting the far clip also resets the occluded one, which the previous case may have
        // shortened.
        cam->SetFarClip(60.0f);
        // The marker lies outside the outline, so it survives only when the bounds are not
        // written, as in the cases with a distance of 0 or less.
        cam->Frustrum.XZMin = Vec2f(-100, -100);
        occ->Distance = c.distance;
        cam->DoOcclusion(Occluder_ZHdl(occ->GetHandle()));
        EXPECT_EQ(cam->GetOccluder().IsValid(), c.occluder) << c.distance;
        EXPECT_FLOAT_EQ(cam->GetOccludedFarClip(), c.occludedFar) << c.distance;
        EXPECT_FLOAT_EQ(cam->GetFarClip(), 60.0f);
        EXPECT_EQ(cam->GetVisibleZones().GetSize(), 42);
        // The double does not set bit 1, so the camera has to set it itself.
        EXPECT_NE(cam->GetVisibleZones().GetBit(1), 0u);
        EXPECT_NE(cam->GetVisibleZones().GetBit(38), 0u);
        if (c.occluder) {
            EXPECT_FLOAT_EQ(cam->Frustrum.XZMin.x, -4.0f);
            EXPECT_FLOAT_EQ(cam->Frustrum.XZMin.y, -1.0f);
            EXPECT_FLOAT_EQ(cam->Frustrum.XZMax.x, 5.0f);
            EXPECT_FLOAT_EQ(cam->Frustrum.XZMax.y, 12.0f);
        } else {
            EXPECT_FLOAT_EQ(cam->Frustrum.XZMin.x, -100.0f);
        }
    }
    EXPECT_EQ(occ->Asked.GetValue(), cam->GetHandle().GetValue());
}

TEST_F(Camera_ZTest, AnOutlineBeyondTheArraysIsCutAndReported) {
    Camera_Z* cam = NewCamera("CAM", Vec3f(0, 0, 0), Vec3f(0, 0, 5));
    OccluderDouble* occ = NewOccluder();
    occ->Distance = 10.0f;
    // The double writes at most MaxPoints points but sets Count to the full 97, so the camera has
    // to cut the count to MaxEdges before it reads the outline.
    occ->Outline.assign(97, Vec2f(1, 1));
    AssertCapture reports;
    cam->DoOcclusion(Occluder_ZHdl(occ->GetHandle()));
    EXPECT_EQ(cam->GetOccludedFrustum().Count, OccludedFrustum_Z::MaxEdges);
    ASSERT_EQ(reports.records.size(), 1u);
}

TEST_F(Camera_ZTest, NoOcclusionLeavesBitOneAlone) {
    Camera_Z* cam = NewCamera("CAM", Vec3f(0, 0, 0), Vec3f(0, 0, 5));
    OccluderDouble* occ = NewOccluder();
    occ->Zones = 10;
    // With 10 zones there are 12 bits, so 11 is the last one. Bits 0, 4 and 11 must be cleared by
    // NoOcclusion, which leaves bit 1 as the one set bit.
    occ->Seen = {0, 4, 11};
    occ->Distance = 5.0f;
    cam->DoOcclusion(Occluder_ZHdl(occ->GetHandle()));
    ASSERT_TRUE(cam->GetOccluder().IsValid());
    cam->NoOcclusion();
    EXPECT_FALSE(cam->GetOccluder().IsValid());
    EXPECT_EQ(cam->GetOccludedFrustum().Clipped, 0);
    const BitArray_Z& bits = cam->GetVisibleZones();
    EXPECT_EQ(bits.FindFirstBit(true, 0), 1);
    EXPECT_EQ(bits.FindFirstBit(true, 2), -1);
    // The draw context then gets no occluder and no zones.
    DrawInfo_Z di;
    // A leftover value shows that GetOccluded writes 0 here and does not just skip the field.
    di.Occluded = 7;
    cam->GetOccluded(di);
    EXPECT_EQ(di.Occluder, nullptr);
    EXPECT_EQ(di.ZoneBits, nullptr);
    EXPECT_EQ(di.Occluded, 0);
}

TEST_F(Camera_ZTest, TheDrawContextGetsTheOcclusion) {
    Camera_Z* cam = NewCamera("CAM", Vec3f(0, 0, 0), Vec3f(0, 0, 5));
    OccluderDouble* occ = NewOccluder();
    occ->Distance = 5.0f;
    occ->Clipped = 1;
    cam->DoOcclusion(Occluder_ZHdl(occ->GetHandle()));
    DrawInfo_Z di;
    cam->GetOccluded(di);
    EXPECT_EQ(di.Occluder, occ);
    EXPECT_EQ(di.Occluded, 1);
    // The draw context gets a pointer to the camera's own bits, not a copy, so the camera must
    // outlive its use.
    EXPECT_EQ(di.ZoneBits, &cam->GetVisibleZones());
    // A copy of the camera, as the world draw makes, keeps the result.
    Camera_Z copy(*cam);
    EXPECT_EQ(copy.GetOccluder().GetValue(), cam->GetOccluder().GetValue());
    EXPECT_EQ(copy.GetVisibleZones().GetSize(), cam->GetVisibleZones().GetSize());
    // An occluder gone: no object, no zones.
    gData.ClassMgr->DeleteHandle(occ->GetHandle());
    // The same draw context is filled again, so the pointers from the first call have to be
    // overwritten with null.
    cam->GetOccluded(di);
    EXPECT_EQ(di.Occluder, nullptr);
    EXPECT_EQ(di.ZoneBits, nullptr);
}

TEST_F(Camera_ZTest, TheFootprintIsATriangleForALevelCameraAndAFanOtherwise) {
    Node_Z* n = nullptr;
    Camera_Z* cam = NewCamera("CAM", Vec3f(1, 0, 2), Vec3f(1, 0, 9), &n);
    // The far corners are set by hand to x = 10 * i and z = 10 * i + 1, so a point's x tells which
    // corner it came from.
    for (s32 i = 0; i < 4; ++i) cam->Frustrum.Corners[4 + i] = Vec3f(float(10 * i), 0, float(10 * i + 1));
    Frustrum2D_Z out;
    cam->GetFrustrum2D(out);
    // Looking level, the upper and lower far corners coincide from above, so the camera's position
    // and two corners are enough. Points are (x, z) pairs: the position is (1, 2), followed by the
    // corners with i = 2 and i = 1.
    ASSERT_EQ(out.Count, 3);
    EXPECT_FLOAT_EQ(out.Points[0].x, 1.0f);
    EXPECT_FLOAT_EQ(out.Points[0].y, 2.0f);
    EXPECT_FLOAT_EQ(out.Points[1].x, 20.0f);
    EXPECT_FLOAT_EQ(out.Points[2].x, 10.0f);
    // One more point than Count is written; it repeats the first and closes the outline.
    EXPECT_FLOAT_EQ(out.Points[3].y, 2.0f);
    const struct Case {
        f32 targetY;
        // The corner order depends on whether the target lies above or below the camera at y = 0.
        // Looking up gives 3, 2, 1, 0, looking down 2, 3, 0, 1.
        s32 order[4];
    } cases[] = {{5.0f, {3, 2, 1, 0}}, {-5.0f, {2, 3, 0, 1}}};
    for (const Case& c : cases) {
        // No node update follows, so the footprint has to take the new target into account
        // directly.
        cam->SetTarget(Vec3f(1, c.targetY, 9));
        cam->GetFrustrum2D(out);
        // The fan is the position followed by all four far corners, and Points[5] closes it.
        ASSERT_EQ(out.Count, 5);
        for (s32 i = 0; i < 4; ++i) {
            EXPECT_FLOAT_EQ(out.Points[1 + i].x, float(10 * c.order[i])) << c.targetY << i;
            EXPECT_FLOAT_EQ(out.Points[1 + i].y, float(10 * c.order[i] + 1)) << c.targetY << i;
        }
        EXPECT_FLOAT_EQ(out.Points[5].x, out.Points[0].x);
        EXPECT_FLOAT_EQ(out.Points[5].y, out.Points[0].y);
    }
}

}  // namespace
