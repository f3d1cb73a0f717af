// Lens flares: the record and its elements' links, the far position and the placement.
#include "Engine/Scene/Flare_Z.h"

#include <gtest/gtest.h>

#include "Engine/Render/DrawInfo_Z.h"
#include "Tests/Engine/Scene/CameraFixture.h"
#include "Tests/Support/AssertCapture.h"
#include "Tests/Support/CameraRecords.h"

namespace {

class Flare_ZTest : public CameraTest {
};

TEST_F(Flare_ZTest, FarPositions) {
    const struct Case {
        Vec3f v;
        f32 farDist;
        Vec3f want;
    } cases[] = {
        {Vec3f(0, 0, 50), 20, Vec3f(0, 0, 20)},
        {Vec3f(0, 0, 10), 20, Vec3f(0, 0, 10)},
        {Vec3f(30, 0, 40), 20, Vec3f(15, 0, 20)},
        {Vec3f(0, 0, 0), 20, Vec3f(0, 0, 0)},    // no direction: v itself
        {Vec3f(3, 4, -5), 20, Vec3f(3, 4, -5)},  // behind the eye: v itself
        {Vec3f(3, 4, 0), 20, Vec3f(3, 4, 0)},
    };
    for (const Case& c : cases) {
        Vec3f out(9, 9, 9);
        Flare_Z::GetFarPos(c.v, c.farDist, out);
        ExpectVec3(out, c.want.x, c.want.y, c.want.z);
    }
}

TEST_F(Flare_ZTest, TheRecordLoadsWithItsElementsAndTheirMaterials) {
    FlareElementRecord e0, e1;
    e0.Color[0] = 0.25f;
    e0.Size = 3.0f;
    e0.Place = 0.75f;
    e0.UV[7] = 0.5f;
    e0.AnimId = RscId("ANIM");
    // A resource of that name, as a loaded one would be.
    const BaseObject_ZHdl animHdl = gData.ClassMgr->NewResource(Name_Z("MaterialAnim_Z"), Name_Z("ANIM"));
    ASSERT_TRUE(animHdl.IsValid());
    std::vector<BaseObject_ZHdl> made = LoadRecords({FlareRecord("FLARE", 0, {e0, e1})});
    made.insert(made.begin(), animHdl);
    ASSERT_EQ(made.size(), 2u);
    Flare_Z* f = dynamic_cast<Flare_Z*>(made[1].GetPtr());
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->GetType(), OBJ_FLARE);
    EXPECT_EQ(f->Active, 0);
    ASSERT_EQ(f->Elements.GetSize(), 2);
    const FlareElement_Z& a = f->Elements[0];
    EXPECT_FLOAT_EQ(a.Col.r, 0.25f);
    EXPECT_FLOAT_EQ(a.Size, 3.0f);
    EXPECT_FLOAT_EQ(a.Place, 0.75f);
    EXPECT_FLOAT_EQ(a.UV[3].y, 0.5f);
    EXPECT_EQ(a.Anim.GetValue(), made[0].GetValue());
    MaterialAnim_Z* anim = a.Anim;
    ASSERT_NE(anim, nullptr);
    // The element takes its animation's material after the batch.
    const Material_ZHdl mat(gData.ClassMgr->NewObject(Name_Z("Material_Z"), Name_Z("MAT")));
    anim->SetMaterial(mat);
    f->AfterEndLoad();
    EXPECT_EQ(a.Material.GetValue(), mat.GetValue());
    EXPECT_FALSE(f->Elements[1].Anim.IsValid());
    // Marking keeps the animations alive.
    gData.ClassMgr->ClearMark();
    EXPECT_TRUE(f->MarkHandles());
    EXPECT_NE(gData.ClassMgr->IsMarked(made[0]), 0);
    // Clean empties the elements.
    f->Clean();
    EXPECT_EQ(f->Elements.GetSize(), 0);
}

TEST_F(Flare_ZTest, AFlareWithoutElementsLoads) {
    std::vector<BaseObject_ZHdl> made = LoadRecords({FlareRecord("FLARE", 1, {})});
    ASSERT_EQ(made.size(), 1u);
    Flare_Z* f = dynamic_cast<Flare_Z*>(made[0].GetPtr());
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->Active, 1);
    EXPECT_EQ(f->Elements.GetSize(), 0);
}

TEST_F(Flare_ZTest, TruncatedRecordsAreReportedAndNotLoaded) {
    FlareElementRecord e;
    const struct Case {
        ResourceRecord record;
        const char* what;
    } cases[] = {
        {FlareRecord("F", 1, {e}, 2), "a count past the block"},
        {FlareRecord("F", 1, {e}, 0x40000000), "a huge count"},
        {FlareRecord("F", 1, {e}).CutData(1 + 4 + 59), "an element cut short"},
        {FlareRecord("F", 1, {}).CutData(3), "the count cut short"},
    };
    for (const Case& c : cases) {
        AssertCapture reports;
        EXPECT_TRUE(LoadRecords({c.record}).empty()) << c.what;
        EXPECT_FALSE(reports.records.empty()) << c.what;
    }
}

class Flare_ZParams : public Flare_ZTest {
protected:
    // A camera at the origin looking along +z and a flare node at pos facing along `facing`.
    void Place(const Vec3f& pos, const Quat& facing, f32 scale = 1.0f) {
        cam = NewCamera("CAM", Vec3f(0, 0, 0), Vec3f(0, 0, 10), &camNode);
        flareNode = NewNode("FLARE");
        flareNode->SetTranslation(pos);
        flareNode->SetRotation(facing);
        flareNode->SetScale(scale);
        flareNode->Changed();
        flareNode->Update();
        di.Cam = cam;
        di.CamNode = camNode;
        di.CamDir = Vec4f(cam->GetDir());
        di.CurNode = flareNode;
    }
    s32 Ask() { return flare.GetFlareParams(di, position, direction, &strength, &scale, &inverseDepth); }

    Flare_Z flare;
    Camera_Z* cam = nullptr;
    Node_Z* camNode = nullptr;
    Node_Z* flareNode = nullptr;
    DrawInfo_Z di;
    Vec4f position, direction;
    f32 strength = -1, scale = -1, inverseDepth = -1;
};

// A node turned a half-turn about y: its z axis points back at the camera.
// (Built when asked: the trigonometry tables exist only once the fixture has made them.)
Quat TowardCamera() { return Quat(3.14159265f, Vec3f(0, 1, 0)); }

TEST_F(Flare_ZParams, HeadOnOnTheViewAxisShowsAtFullStrength) {
    Place(Vec3f(0, 0, 8), TowardCamera(), 2.0f);
    ASSERT_EQ(Ask(), 1);
    EXPECT_NEAR(position.z, 8.0f, 1e-4f);
    EXPECT_FLOAT_EQ(position.w, 1.0f);
    EXPECT_NEAR(direction.z, 1.0f, 1e-4f);
    EXPECT_NEAR(strength, 1.0f, 1e-4f);
    EXPECT_NEAR(inverseDepth, 0.125f, 1e-5f);
    EXPECT_FLOAT_EQ(scale, 2.0f);
}

TEST_F(Flare_ZParams, WhatIsNotDrawn) {
    const struct Case {
        Vec3f pos;
        Quat facing;
        const char* what;
    } cases[] = {
        {Vec3f(0, 0, 0.5f), TowardCamera(), "half a unit in front of the eye"},
        {Vec3f(0, 0, 1.0f), TowardCamera(), "one unit in front of the eye"},
        {Vec3f(0, 0, -5), TowardCamera(), "behind the eye"},
        {Vec3f(0, 0, 8), Quat(1, 0, 0, 0), "its axis along the view direction: looking away"},
        {Vec3f(0, 0, 8), Quat(1.5707964f, Vec3f(0, 1, 0)), "seen edge on"},
    };
    for (const Case& c : cases) {
        Place(c.pos, c.facing);
        EXPECT_EQ(Ask(), 0) << c.what;
    }
    // Off the view axis the strength falls with the direction's depth.
    Place(Vec3f(6, 0, 8), TowardCamera());
    ASSERT_EQ(Ask(), 1);
    EXPECT_NEAR(strength, 0.8f, 1e-4f);
    // Without a camera or a node in the context nothing is drawn.
    di.Cam = nullptr;
    EXPECT_EQ(Ask(), 0);
}

}  // namespace
