/*
 * Checks how a light's settings become the world-space data of the nodes that carry it, and how
 * light records load. A Light_Z holds colour, intensity, rotation, position and ambient for its
 * nodes, and each node has a LightData_Z with the result. BuildNonShared makes and fills that
 * data; after an edit of the light, marking one carrying node changed and updating it refreshes
 * the data of the others too, through the light's list of user nodes. The last test also covers
 * truncated omni and fog records.
 */
#include <gtest/gtest.h>

#include "Tests/Engine/Scene/LightFixture.h"
#include "Tests/Support/AssertCapture.h"
#include "Tests/Support/ResourceRecord.h"

namespace {

class LightTest : public LightingFixture {
protected:
    // A light whose nodes clone its template.
    Light_Z* NewLight() {
        Light_Z* l = New<Light_Z>("Light_Z", "LAMP");
        LightData_Z* tmpl = New<LightData_Z>("LightData_Z", "LAMPDATA");
        // BuildNonShared makes each node's data from this template, so it must be set before the
        // light is carried.
        l->SetNonShared(tmpl->GetHandle());
        return l;
    }
    // Placed has already updated the world matrix when BuildNonShared reads it, so the data is
    // right without a further update.
    Node_Z* Carrying(Light_Z* l, const char* name, const Vec3f& t, const Quat& q = QUAT_NULL, f32 s = 1.0f) {
        Node_Z* n = Placed(name, t, q, s);
        n->SetObject(l);
        n->BuildNonShared(false, false);
        return n;
    }
    // Null when the node has no data or data of another class, which is why tests assert the
    // result before using it.
    static LightData_Z* DataOf(Node_Z* n) { return dynamic_cast<LightData_Z*>(n->GetObjectDatas()); }
};

TEST_F(LightTest, DefaultsOfTheLightAndItsData) {
    Light_Z* l = New<Light_Z>("Light_Z", "L");
    EXPECT_EQ(l->GetType(), OBJ_LIGHT);
    EXPECT_EQ(l->GetFlags(), OBJ_FLAG_DEFAULT | 0x100000u | 0x5Cu);
    EXPECT_EQ(l->GetBSphere().Radius, 1.0f);
    EXPECT_EQ(l->GetIntensity(), 1.0f);
    EXPECT_VEC3_NEAR(l->GetDirection(), 0, 0, 1, 0);
    LightData_Z* d = New<LightData_Z>("LightData_Z", "D");
    EXPECT_EQ(d->LightFlags, 0x100000u);
    EXPECT_VEC3_NEAR(d->GetColor(), 1, 1, 1, 0);
    // Fresh data has no direction at all; the light's own default of +Z arrives with the first
    // refresh.
    EXPECT_VEC3_NEAR(d->GetDir(), 0, 0, 0, 0);
}

TEST_F(LightTest, ColourTimesIntensityIsClampedAndTheRotationTurnsTheDirection) {
    Light_Z* l = NewLight();
    l->SetColor(Vec3f(0.8f, 0.5f, 0.2f));
    l->SetIntensity(2.0f);
    l->SetRotation(QuarterTurnY());
    // One component above 1, one inside the range and one below 0, to show which bounds apply to
    // the ambient.
    l->SetAmbiant(Vec3f(1.5f, 0.5f, -0.2f));
    Node_Z* n = Carrying(l, "N", Vec3f(5, 0, 0));
    LightData_Z* d = DataOf(n);
    ASSERT_NE(d, nullptr);
    // 0.8 * 2 = 1.6 is cut to 1, 0.5 * 2 is exactly 1, and 0.2 * 2 = 0.4 passes unchanged.
    EXPECT_VEC3_NEAR(d->GetColor(), 1.0f, 1.0f, 0.4f, 1e-6f);
    EXPECT_VEC3_NEAR(d->GetDir(), 1, 0, 0, 1e-5f);
    // The ambient is limited to 1 from above but keeps negative values, and the intensity of 2
    // does not scale it: 0.5 stays 0.5.
    EXPECT_VEC3_NEAR(d->GetAmbiant(), 1.0f, 0.5f, -0.2f, 0);
    EXPECT_VEC3_NEAR(d->GetPos(), 5, 0, 0, 0);
    EXPECT_EQ(d->LightFlags, l->GetFlags());
    // The bounding sphere is the position with radius 1.
    EXPECT_EQ(l->GetBSphere().Radius, 1.0f);
}

TEST_F(LightTest, PositionsTakeTheWorldMatrixAndDirectionsTheWorldRotationOnly) {
    Light_Z* l = NewLight();
    l->SetPosition(Vec3f(1, 0, 0));
    // Turned a quarter about Y, scaled by 2, moved to (1, 2, 3).
    Node_Z* n = Carrying(l, "N", Vec3f(1, 2, 3), QuarterTurnY(), 2.0f);
    LightData_Z* d = DataOf(n);
    ASSERT_NE(d, nullptr);
    // The turn takes the default +Z onto +X. Through the whole world matrix it would become (2, 0,
    // 0) + (1, 2, 3) = (3, 2, 3).
    EXPECT_VEC3_NEAR(d->GetDir(), 1, 0, 0, 1e-5f);      // unit, not scaled, not moved
    EXPECT_VEC3_NEAR(d->GetPos(), 1, 2, 1, 1e-5f);      // (1, 0, 0) -> (0, 0, -1) x 2 + (1, 2, 3)
    // The node's sphere is centred on the light's position in the world, not on the node's own
    // origin (1, 2, 3).
    EXPECT_VEC3_NEAR(n->GetWorldBSphere().Center, 1, 2, 1, 1e-5f);
}

TEST_F(LightTest, EveryUserNodeIsRefreshedAndADeletedOneIsSkipped) {
    Light_Z* l = NewLight();
    Node_Z* a = Carrying(l, "A", Vec3f(0, 0, 0));
    // B is turned and A is not, so the directions show that a refresh started from one node still
    // uses each node's own rotation.
    Node_Z* b = Carrying(l, "B", Vec3f(0, 0, 0), QuarterTurnY());
    EXPECT_EQ(l->GetUserNodes().GetSize(), 2);
    l->SetColor(Vec3f(0.25f, 0.5f, 0.75f));
    a->Changed();
    a->Update();  // from A only
    EXPECT_VEC3_NEAR(DataOf(b)->GetColor(), 0.25f, 0.5f, 0.75f, 0);
    EXPECT_VEC3_NEAR(DataOf(b)->GetDir(), 1, 0, 0, 1e-5f);  // B's own rotation
    EXPECT_VEC3_NEAR(DataOf(a)->GetDir(), 0, 0, 1, 1e-6f);
    l->SetColor(Vec3f(0.1f, 0.1f, 0.1f));
    b->Changed();
    b->Update();  // and from B
    EXPECT_VEC3_NEAR(DataOf(a)->GetColor(), 0.1f, 0.1f, 0.1f, 0);
    EXPECT_EQ(l->GetUserNodes().GetSize(), 2);  // listed once each

    // Fetched while B still exists, since DataOf reads it through the node.
    LightData_Z* dataB = DataOf(b);
    // Deleting the node does not take it off the light's list. The next refresh from A meets this
    // stale entry and must pass over it without touching the deleted node or its data.
    gData.ClassMgr->DeleteHandle(b->GetHandle());
    gData.ClassMgr->DeleteHandle(dataB->GetHandle());
    l->SetColor(Vec3f(0.3f, 0.3f, 0.3f));
    a->Changed();
    a->Update();
    EXPECT_VEC3_NEAR(DataOf(a)->GetColor(), 0.3f, 0.3f, 0.3f, 0);
    EXPECT_EQ(l->GetUserNodes().GetSize(), 2);  // the entry stays until Clean
    l->Clean();
    EXPECT_EQ(l->GetUserNodes().GetSize(), 0);
}

TEST_F(LightTest, NoNodeOrNoDataChangesNothing) {
    Light_Z* l = New<Light_Z>("Light_Z", "L");
    Node_Z* n = Placed("N", Vec3f(0, 0, 0));
    LightData_Z* d = New<LightData_Z>("LightData_Z", "D");
    // Differs from the white that new data starts with, so a refresh would show in the last check.
    l->SetColor(Vec3f(0.5f, 0.5f, 0.5f));
    l->UpdateObject(nullptr, d);
    l->UpdateObject(n, nullptr);
    EXPECT_EQ(l->GetUserNodes().GetSize(), 0);
    EXPECT_VEC3_NEAR(d->GetColor(), 1, 1, 1, 0);
}

TEST_F(LightTest, CloneCopiesEveryField) {
    LightData_Z* d = New<LightData_Z>("LightData_Z", "D");
    d->SetDir(Vec3f(0, -1, 0));
    // The setter does not limit the colour; the limit of 1 is applied when a light refreshes its
    // data. The clone must carry these values over unchanged.
    d->SetColor(Vec3f(2, 3, 4));  // stored as given
    d->SetPos(Vec3f(7, 8, 9));
    d->SetAmbiant(Vec3f(0.1f, 0.2f, 0.3f));
    d->LightFlags = 0x800000;
    ObjectDatas_ZHdl made;
    Object_ZHdl none;
    // The source is in no node here, and the clone is made with a null object handle; the result
    // comes back through the first argument.
    d->Clone(made, none);
    LightData_Z* c = dynamic_cast<LightData_Z*>(made.GetPtr());
    ASSERT_NE(c, nullptr);
    EXPECT_NE(c, d);
    EXPECT_EQ(c->GetName(), d->GetName());
    EXPECT_TRUE(c->GetFlags() & ODATA_CLONE);
    EXPECT_VEC3_NEAR(c->GetDir(), 0, -1, 0, 0);
    EXPECT_VEC3_NEAR(c->GetColor(), 2, 3, 4, 0);
    EXPECT_VEC3_NEAR(c->GetPos(), 7, 8, 9, 0);
    EXPECT_VEC3_NEAR(c->GetAmbiant(), 0.1f, 0.2f, 0.3f, 0);
    EXPECT_EQ(c->LightFlags, 0x800000u);
}

TEST_F(LightTest, LoadedRecordsGiveTheirFields) {
    ObjectImage image;
    image.Type = OBJ_LIGHT;
    image.Flags = 0x1FFE7C;
    LightBlock block;
    // A quarter turn about Y: the sine and cosine of half the angle, 45 degrees, are both
    // 0.70710678.
    block.Rotation[1] = 0.70710678f, block.Rotation[3] = 0.70710678f;
    block.Color[0] = 0.8f, block.Color[1] = 0.5f, block.Color[2] = 0.2f;
    block.Intensity = 2.0f;
    block.Ambient[2] = 0.5f;
    block.Position[1] = 4.0f;
    ResourceRecord light("Light_Z", "LAMP");
    light.ObjectLinks(image).DataBlock(block);
    LightDataBlock data;
    // Fields left alone keep the defaults of the block, so the colour is expected back as (0.25,
    // 1, 1).
    data.Direction[1] = -1.0f, data.Color[0] = 0.25f, data.Position[2] = 6.0f, data.Flags = 0x800000, data.Ambient[0] = 0.125f;
    ResourceRecord lightData("LightData_Z", "LAMPDATA");
    lightData.ResourceLinks().InstanceBlock(0x40).DataBlock(data);
    const auto made = LoadRecords({light, lightData});
    ASSERT_EQ(made.size(), 2u);
    Light_Z* l = dynamic_cast<Light_Z*>(made[0].GetPtr());
    LightData_Z* d = dynamic_cast<LightData_Z*>(made[1].GetPtr());
    ASSERT_TRUE(l && d);
    EXPECT_FLOAT_EQ(l->GetRotation().y, 0.70710678f);
    EXPECT_FLOAT_EQ(l->GetRotation().w, 0.70710678f);
    // Loading stores the colour without the intensity: the first component stays 0.8 and does not
    // become 1.6 or 1.
    EXPECT_VEC3_NEAR(l->GetColor(), 0.8f, 0.5f, 0.2f, 0);
    EXPECT_EQ(l->GetIntensity(), 2.0f);
    EXPECT_VEC3_NEAR(l->GetAmbiant(), 0, 0, 0.5f, 0);
    EXPECT_VEC3_NEAR(l->GetPosition(), 0, 4, 0, 0);
    EXPECT_EQ(l->GetFlags(), 0x1FFE7Cu);
    EXPECT_VEC3_NEAR(d->GetDir(), 0, -1, 0, 0);
    EXPECT_VEC3_NEAR(d->GetColor(), 0.25f, 1, 1, 0);
    EXPECT_VEC3_NEAR(d->GetPos(), 0, 0, 6, 0);
    EXPECT_EQ(d->LightFlags, 0x800000u);
    EXPECT_VEC3_NEAR(d->GetAmbiant(), 0.125f, 0, 0, 0);
    // The flags of the instance block and the light flags are separate fields: 0x40 comes from the
    // former, 0x800000 from the latter.
    EXPECT_EQ(d->GetFlags(), 0x40u);
}

// Every record of the lights, omnis and fogs cut short: reported once and not loaded.
TEST_F(LightTest, TruncatedRecordsAreReportedAndNotLoaded) {
    auto object = [](const char* cls, const char* name, u16 type) {
        ObjectImage image;
        image.Type = type;
        ResourceRecord r(cls, name);
        r.ObjectLinks(image);
        return r;
    };
    // Data records start with an instance block of 20 bytes, ahead of the fields of their class;
    // the cuts below count it in.
    auto data = [](const char* cls, const char* name) {
        ResourceRecord r(cls, name);
        r.ResourceLinks().InstanceBlock(0);
        return r;
    };
    std::vector<ResourceRecord> cut;
    // One byte short of the full block, so the fields before the last are complete and the check
    // has to cover the very end.
    cut.push_back(object("Light_Z", "CUTLIGHT", OBJ_LIGHT).DataBlock(LightBlock()).CutData(LightBlock::Bytes - 1));
    cut.push_back(data("LightData_Z", "CUTLDATA").DataBlock(LightDataBlock()).CutData(20 + LightDataBlock::Bytes - 1));
    // Twelve bytes end inside the 20-byte instance block, so reading already fails in the base
    // part.
    cut.push_back(data("LightData_Z", "CUTLBASE").DataBlock(LightDataBlock()).CutData(12));
    cut.push_back(object("Omni_Z", "CUTOMNI", OBJ_OMNI).DataBlock(OmniBlock()).CutData(OmniBlock::Bytes - 1));
    cut.push_back(object("Omni_Z", "NOLINK", OBJ_OMNI).DataBlock(OmniBlock()).CutData(116));
    cut.push_back(object("HFog_Z", "CUTFOG", OBJ_HFOG).DataBlock(FogBlock()).CutData(FogBlock::Bytes - 1));
    cut.push_back(data("HFogData_Z", "CUTFDATA").DataBlock(FogDataBlock()).CutData(20 + FogDataBlock::Bytes - 1));
    for (const ResourceRecord& r : cut) {
        // A new capture for each record, so that a report belongs to one record. Exactly one is
        // expected: after the first failure the load must stop without reporting the same cut
        // again.
        AssertCapture asserts;
        const auto made = LoadRecords({r});
        EXPECT_EQ(asserts.records.size(), 1u) << r.Id();
        EXPECT_TRUE(made.empty()) << r.Id();
        // The id must not resolve either: a refused record leaves no resource behind under its
        // name.
        EXPECT_EQ(gData.ClassMgr->IsResourceRef(static_cast<s32>(r.Id())), -1) << r.Id();
    }
}

}  // namespace
