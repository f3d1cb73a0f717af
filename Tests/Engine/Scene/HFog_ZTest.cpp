/*
 * Checks the height fog from its settings to the plane used for drawing. An HFog_Z holds the box,
 * colour and mode that its nodes share, and each carrying node has an HFogData_Z with the box in
 * world space. BuildNonShared fills that data the first time; later edits of the fog reach it when
 * a carrying node is marked changed and updated. GetFogVec then combines the data with the view
 * into a plane that gives a fog value for a view-space point, and hands the colour to the
 * renderer.
 */
#include <gtest/gtest.h>

#include "Tests/Engine/Scene/LightFixture.h"
#include "Tests/Support/ResourceRecord.h"

namespace {

class HFogTest : public LightingFixture {
protected:
    // The mode must not be 0, which turns the fog off. Tests that need another rotation or
    // position set it before Carrying, which computes the boxes.
    HFog_Z* NewFog(const Vec3f& scale) {
        HFog_Z* f = New<HFog_Z>("HFog_Z", "FOG");
        f->Scale = scale;
        f->Mode = 1;
        f->FogColor = Vec3f(0.25f, 0.5f, 0.75f);
        f->SetNonShared(New<HFogData_Z>("HFogData_Z", "FOGDATA")->GetHandle());
        return f;
    }
    // The node is placed and updated first, because BuildNonShared already uses its world matrix
    // to fill the data.
    Node_Z* Carrying(HFog_Z* f, const char* name, const Vec3f& t) {
        Node_Z* n = Placed(name, t);
        n->SetObject(f);
        n->BuildNonShared(false, false);
        return n;
    }
    static HFogData_Z* DataOf(Node_Z* n) { return dynamic_cast<HFogData_Z*>(n->GetObjectDatas()); }
    // The fog value at p: the dot product with the plane's normal plus its offset w.
    static f32 Height(const Vec4f& plane, const Vec3f& p) { return p.x * plane.x + p.y * plane.y + p.z * plane.z + plane.w; }
};

TEST_F(HFogTest, Defaults) {
    HFog_Z* f = New<HFog_Z>("HFog_Z", "F");
    EXPECT_EQ(f->GetType(), OBJ_HFOG);
    EXPECT_EQ(f->GetFlags(), OBJ_FLAG_DEFAULT | 0x5Cu);
    EXPECT_VEC3_NEAR(f->FogColor, 1, 1, 1, 0);
}

TEST_F(HFogTest, PlaneOfAnUprightBoxUnderIdentities) {
    HFog_Z* f = NewFog(Vec3f(1, 4, 1));
    HFogData_Z* d = DataOf(Carrying(f, "N", VEC3F_NULL));
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->Mode, 1);
    EXPECT_VEC3_NEAR(d->FogColor, 0.25f, 0.5f, 0.75f, 0);
    DrawInfo_Z info;  // identity view
    const Vec4f plane = HFog_Z::GetFogVec(info, d);
    EXPECT_NEAR(plane.x, 0.0f, 1e-6f);
    // The full height of the box counts as 256, so a height of 4 gives 256 / 4 = 64 per unit.
    EXPECT_NEAR(plane.y, 64.0f, 1e-5f);
    EXPECT_NEAR(plane.z, 0.0f, 1e-6f);
    EXPECT_NEAR(plane.w, 0.0f, 1e-5f);
    EXPECT_NEAR(Height(plane, Vec3f(3, 2, -1)), 128.0f, 1e-4f);
    EXPECT_VEC3_NEAR(renderer.CurrentFogColor, 0.25f, 0.5f, 0.75f, 0);
}

TEST_F(HFogTest, PlaneFollowsTheNodeAndTheView) {
    HFog_Z* f = NewFog(Vec3f(1, 4, 1));
    HFogData_Z* d = DataOf(Carrying(f, "N", Vec3f(0, 10, 0)));
    DrawInfo_Z info;
    info.ViewMatrix.SetIdentity();
    info.ViewMatrix.SetMatrixTrans(Vec3f(5, -3, 2));  // world (x, y, z) seen at (x + 5, y - 3, z + 2)
    info.HasViewMatrix = 1;
    // The box origin is at world height 10, seen at 7, so the plane is 64 * y - 448: 128 at y = 9
    // and 0 at y = 7.
    const Vec4f plane = HFog_Z::GetFogVec(info, d);
    // A world point at height 12: 2 above the box origin, half a box unit of 4: 128.
    EXPECT_NEAR(Height(plane, Vec3f(5, 9, 2)), 128.0f, 1e-3f);
    EXPECT_NEAR(Height(plane, Vec3f(-7, 7, 40)), 0.0f, 1e-3f);
}

TEST_F(HFogTest, BoxMatrixIsScaleThenRotationThenPosition) {
    HFog_Z* f = NewFog(Vec3f(2, 3, 4));
    f->Rotation = QuarterTurnY();
    f->Position = Vec3f(1, 2, 3);
    Node_Z* n = Carrying(f, "N", Vec3f(0, 0, 10));
    // This point tells the order apart: turning before scaling would use the Z scale of 4 and end
    // at z = -1 instead of 1.
    EXPECT_VEC3_NEAR(f->GetBoxMatrix() * Vec3f(1, 0, 0), 1, 2, 1, 1e-5f);  // (2, 0, 0) -> (0, 0, -2) + p
    EXPECT_VEC3_NEAR(f->GetBoxMatrix() * Vec3f(0, 1, 0), 1, 5, 3, 1e-5f);
    // The world box: the box, then the node's world matrix.
    EXPECT_VEC3_NEAR(DataOf(n)->WorldBox * Vec3f(1, 0, 0), 1, 2, 11, 1e-5f);
}

TEST_F(HFogTest, FogOffAnswersTheOffValueAndLeavesTheColour) {
    HFog_Z* f = NewFog(Vec3f(1, 4, 1));
    HFogData_Z* d = DataOf(Carrying(f, "N", VEC3F_NULL));
    // A colour that neither fog uses, so a write by GetFogVec would show in the last check.
    renderer.CurrentFogColor = Vec3f(0.9f, 0.9f, 0.9f);
    DrawInfo_Z info;
    d->Mode = 0;
    // NewFog gives it mode 1, so the zero scale alone must lead to the off value.
    HFog_Z* flat = NewFog(Vec3f(1, 0, 1));  // no Y extent: no height to measure
    HFogData_Z* flatData = DataOf(Carrying(flat, "F", VEC3F_NULL));
    // The cast gives the three entries one type, which the braced list needs for its deduction.
    for (HFogData_Z* data : {d, static_cast<HFogData_Z*>(nullptr), flatData}) {
        const Vec4f v = HFog_Z::GetFogVec(info, data);
        EXPECT_EQ(v.x, 0.0f);
        EXPECT_EQ(v.y, 0.0f);
        EXPECT_EQ(v.z, 0.0f);
        EXPECT_EQ(v.w, 255.0f);
    }
    EXPECT_VEC3_NEAR(renderer.CurrentFogColor, 0.9f, 0.9f, 0.9f, 0);
}

TEST_F(HFogTest, TwoNodesSharingAFogAreBothRefreshed) {
    HFog_Z* f = NewFog(Vec3f(1, 1, 1));
    Node_Z* a = Carrying(f, "A", VEC3F_NULL);
    Node_Z* b = Carrying(f, "B", Vec3f(0, 5, 0));
    EXPECT_EQ(f->GetUserNodes().GetSize(), 2);
    f->FogColor = Vec3f(0.5f, 0.5f, 0.5f);
    f->Mode = 3;
    f->Position = Vec3f(0, 1, 0);
    // Only A is updated, yet B's data must follow, because the update goes through the nodes
    // listed in the shared fog.
    a->Changed();
    a->Update();
    EXPECT_EQ(DataOf(b)->Mode, 3);
    EXPECT_VEC3_NEAR(DataOf(b)->FogColor, 0.5f, 0.5f, 0.5f, 0);
    EXPECT_VEC3_NEAR(DataOf(b)->WorldBox.GetMatrixTrans(), 0, 6, 0, 1e-6f);  // B's own place
    f->Mode = 4;
    b->Changed();
    b->Update();
    EXPECT_EQ(DataOf(a)->Mode, 4);
    // Repeated updates must not list a node twice.
    EXPECT_EQ(f->GetUserNodes().GetSize(), 2);
    f->Clean();
    EXPECT_EQ(f->GetUserNodes().GetSize(), 0);
    // No node or no data: nothing.
    f->UpdateObject(nullptr, DataOf(a));
    // The list was just emptied, so a size of 0 afterwards shows that neither call entered a node.
    f->UpdateObject(a, nullptr);
    EXPECT_EQ(f->GetUserNodes().GetSize(), 0);
}

TEST_F(HFogTest, CloneAndLoadedRecords) {
    FogBlock block;
    // The matrix is stored row by row, four floats each: index 12 is m[3][0] and index 13 is
    // m[3][1].
    block.Box[12] = 9.0f;
    block.Rotation[0] = 1.0f, block.Rotation[3] = 0.0f;
    block.Color[0] = 0.5f;
    block.Position[1] = 2.0f;
    block.Scale[1] = 4.0f;
    block.Mode = 7;
    ObjectImage image;
    image.Type = OBJ_HFOG;
    ResourceRecord fog("HFog_Z", "FOG");
    fog.ObjectLinks(image).DataBlock(block);
    FogDataBlock data;
    data.WorldBox[13] = 3.0f;
    data.Color[2] = 0.25f;
    data.Mode = 2;
    ResourceRecord fogData("HFogData_Z", "FOGDATA");
    fogData.ResourceLinks().InstanceBlock(0x10).DataBlock(data);
    const auto made = LoadRecords({fog, fogData});
    ASSERT_EQ(made.size(), 2u);
    HFog_Z* f = dynamic_cast<HFog_Z*>(made[0].GetPtr());
    HFogData_Z* d = dynamic_cast<HFogData_Z*>(made[1].GetPtr());
    ASSERT_TRUE(f && d);
    // The stored matrix is kept as loaded: one rebuilt from the position (0, 2, 0) would have 0
    // here.
    EXPECT_EQ(f->GetBoxMatrix().m[3][0], 9.0f);
    EXPECT_EQ(f->Rotation.x, 1.0f);
    EXPECT_EQ(f->Rotation.w, 0.0f);
    EXPECT_VEC3_NEAR(f->FogColor, 0.5f, 1, 1, 0);
    EXPECT_VEC3_NEAR(f->Position, 0, 2, 0, 0);
    EXPECT_VEC3_NEAR(f->Scale, 1, 4, 1, 0);
    EXPECT_EQ(f->Mode, 7);
    EXPECT_EQ(d->WorldBox.m[3][1], 3.0f);
    EXPECT_VEC3_NEAR(d->FogColor, 1, 1, 0.25f, 0);
    EXPECT_EQ(d->Mode, 2);
    EXPECT_EQ(d->GetFlags(), 0x10u);

    ObjectDatas_ZHdl made2;
    Object_ZHdl none;
    d->Clone(made2, none);
    HFogData_Z* c = dynamic_cast<HFogData_Z*>(made2.GetPtr());
    ASSERT_NE(c, nullptr);
    EXPECT_NE(c, d);
    EXPECT_EQ(c->GetName(), d->GetName());
    EXPECT_EQ(c->WorldBox.m[3][1], 3.0f);
    EXPECT_VEC3_NEAR(c->FogColor, 1, 1, 0.25f, 0);
    EXPECT_EQ(c->Mode, 2);
    // The clone keeps the flags of its source and adds the clone mark.
    EXPECT_EQ(c->GetFlags(), 0x10u | ODATA_CLONE);
}

}  // namespace
