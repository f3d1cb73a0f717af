#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "Tests/Engine/Scene/LightFixture.h"
#include "Tests/Support/AssertCapture.h"

namespace {

// The drawn object's box: unit half extents about the origin of its space.
Box_Z UnitBox() {
    Box_Z b;
    b.Axes.SetRow(0, VEC3F_RIGHT);
    b.Axes.SetRow(1, VEC3F_UP);
    b.Axes.SetRow(2, VEC3F_FRONT);
    b.SetCenter(VEC3F_NULL);
    b.Extents = Vec3f(1, 1, 1);
    b.Radius = b.Extents.GetNorm();
    return b;
}

constexpr u32 kAllOmniSelect = 0xFFFFFFFFu;

class OmniSelectTest : public LightingFixture {
protected:
    void SetUp() override {
        LightingFixture::SetUp();
        drawn = NewObject("TestObject", "DRAWN");
        drawn->DisableFlag(OBJ_FLAG_GROUPS);  // in no group
        node = Placed("DRAWNNODE", VEC3F_NULL);
        node->SetObject(drawn);
        node->Update();
        info.CurNode = node;
        records.resize(Omni_Z::MaxRecords);
    }
    // An omni with flags added to its own, at a world position, of range end, and its record in
    // the draw context.
    Omni_Z* AddOmni(const Vec3f& at, u32 flags = 0, f32 end = 1.5f, f32 start = 0.0f) {
        const s32 i = info.OmniFrusts.GetSize();
        Omni_Z* o = New<Omni_Z>("Omni_Z", "O");
        o->EnableFlag(flags);
        o->SetEnd(end);
        o->SetStart(start);
        Node_Z* n = Placed("OMNINODE", at);
        n->SetObject(o);
        n->Update();
        Omni_Z::InFrustrum(info, n->GetWorldBSphere(), n, o, records[i], static_cast<u8>(i));
        info.OmniFrusts.Add(&records[i]);
        return o;
    }
    // The indices of the selected records.
    std::vector<int> Selected() const {
        std::vector<int> out;
        for (s32 i = 0; i < info.NbSelOmnis; ++i) out.push_back(info.SelOmnis[i]->Frust->Index);
        return out;
    }

    TestObject* drawn = nullptr;
    Node_Z* node = nullptr;
    DrawInfo_Z info;
    std::vector<OmniFrust_Z> records;
};

TEST_F(OmniSelectTest, InFrustrumFillsTheRecordFromTheNode) {
    Omni_Z* o = New<Omni_Z>("Omni_Z", "SPOT");
    o->EnableFlag(OMNI_SPOT);
    o->SetConeAngle(0.52359878f);  // 30 degrees
    o->SetStart(1.5f);
    Node_Z* n = Placed("N", Vec3f(1, 2, 3), QuarterTurnY(), 2.0f);
    const Sphere_Z world(Vec3f(1, 2, 3), 9.0f);
    OmniFrust_Z r;
    Omni_Z::InFrustrum(info, world, n, o, r, 7);
    EXPECT_EQ(r.Index, 7);
    EXPECT_EQ(r.Node, n);
    EXPECT_EQ(r.Omni, o);
    EXPECT_EQ(r.Sphere.Radius, 9.0f);
    EXPECT_VEC3_NEAR(Vec3f(r.Pos), 1, 2, 3, 0);
    EXPECT_VEC3_NEAR(Vec3f(r.Axis), -1, 0, 0, 1e-6f);  // the turned -Z
    EXPECT_EQ(r.Axis.w, 0.0f);
    EXPECT_FLOAT_EQ(r.Start2, 9.0f);                     // (2 x 1.5)^2
    // The engine's table sine and cosine, close to 1/2 and sqrt(3)/2.
    Vec2f sc;
    O_SinCos(sc, 0.52359878f);
    EXPECT_EQ(r.InvSin, 1.0f / sc.x);
    EXPECT_EQ(r.Sin2, sc.x * sc.x);
    EXPECT_EQ(r.Cos2, sc.y * sc.y);
    EXPECT_NEAR(r.InvSin, 2.0f, 2e-3f);
    EXPECT_NEAR(r.Cos2, 0.75f, 1e-3f);
    EXPECT_VEC3_NEAR(r.ViewDir, 0, 0, 0, 0);  // no view transform yet

    // A view turning +X onto +Y.
    info.ViewMatrix.SetIdentity();
    info.ViewMatrix.SetRow(0, Vec4f(0, 1, 0, 0));
    info.ViewMatrix.SetRow(1, Vec4f(-1, 0, 0, 0));
    info.HasViewMatrix = 1;
    Omni_Z::InFrustrum(info, world, n, o, r, 7);
    EXPECT_VEC3_NEAR(r.ViewDir, 0, -1, 0, 1e-6f);

    // Not a spot: no cone, no view direction.
    o->DisableFlag(OMNI_SPOT);
    Omni_Z::InFrustrum(info, world, n, o, r, 7);
    EXPECT_EQ(r.InvSin, 0.0f);
    EXPECT_VEC3_NEAR(r.ViewDir, 0, 0, 0, 0);
    // A spot of no cone: no inverse sine.
    o->EnableFlag(OMNI_SPOT);
    o->SetConeAngle(0.0f);
    Omni_Z::InFrustrum(info, world, n, o, r, 7);
    EXPECT_EQ(r.InvSin, 0.0f);
}

TEST_F(OmniSelectTest, FiveWithoutPriorityGiveTheFirstThreeInRecordOrder) {
    for (int i = 0; i < 5; ++i) AddOmni(Vec3f(0.5f * static_cast<f32>(i), 0, 0));
    EXPECT_EQ(Omni_Z::SetOmnis(UnitBox(), info, true, false, kAllOmniSelect, 0), 3);
    EXPECT_EQ(Selected(), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(info.Omnis.GetSize(), 5);
}

TEST_F(OmniSelectTest, PriorityPassesComeFirstAndABothFlaggedOmniIsListedTwice) {
    struct Row {
        const char* rule;
        std::vector<u32> flags;
        std::vector<int> selected;
    };
    const Row rows[] = {
        {"first class, then second, then the rest",
         {0, OMNI_PRIORITY_2, OMNI_PRIORITY_1, 0, OMNI_PRIORITY_1, OMNI_PRIORITY_2},
         {2, 4, 1}},
        {"second class before the rest", {0, 0, OMNI_PRIORITY_2, 0}, {2, 0, 1}},
        {"both flags: listed in both passes", {0, 0, OMNI_PRIORITY_1 | OMNI_PRIORITY_2, 0}, {2, 2, 0}},
        {"never more than three", {OMNI_PRIORITY_1 | OMNI_PRIORITY_2, OMNI_PRIORITY_1 | OMNI_PRIORITY_2,
                                   OMNI_PRIORITY_1 | OMNI_PRIORITY_2, 0}, {0, 1, 2}},
    };
    for (const Row& r : rows) {
        info.OmniFrusts.Empty();
        for (u32 f : r.flags) AddOmni(Vec3f(0, 0, 0), f);
        EXPECT_EQ(Omni_Z::SetOmnis(UnitBox(), info, true, false, kAllOmniSelect, 0), static_cast<s32>(r.selected.size())) << r.rule;
        EXPECT_EQ(Selected(), r.selected) << r.rule;
    }
}

TEST_F(OmniSelectTest, BeyondThreeOnlyOmnisTouchingTheBoxAreSelected) {
    AddOmni(Vec3f(10, 0, 0));  // its sphere (radius 1.5) misses the box
    AddOmni(Vec3f(2, 0, 0));
    AddOmni(Vec3f(20, 0, 0));
    AddOmni(Vec3f(0, 2, 0));
    EXPECT_EQ(Omni_Z::SetOmnis(UnitBox(), info, true, false, kAllOmniSelect, 0), 2);
    EXPECT_EQ(Selected(), (std::vector<int>{1, 3}));
    // Three or fewer are all taken, in order, without the box test.
    info.OmniFrusts.Empty();
    AddOmni(Vec3f(10, 0, 0));
    AddOmni(Vec3f(20, 0, 0));
    EXPECT_EQ(Omni_Z::SetOmnis(UnitBox(), info, true, false, kAllOmniSelect, 0), 2);
    EXPECT_EQ(Selected(), (std::vector<int>{0, 1}));
}

TEST_F(OmniSelectTest, GroupBitsOfTheObjectAndTheMasksExcludeOmnis) {
    drawn->EnableFlag(0x200);
    AddOmni(VEC3F_NULL, 0x200);  // shares the group: does not light it
    AddOmni(VEC3F_NULL);
    AddOmni(VEC3F_NULL, 0x400);  // another group
    EXPECT_EQ(Omni_Z::SetOmnis(UnitBox(), info, true, false, kAllOmniSelect, 0), 2);
    EXPECT_EQ(Selected(), (std::vector<int>{1, 2}));
    // include must meet the flags, exclude must not.
    EXPECT_EQ(Omni_Z::SetOmnis(UnitBox(), info, true, false, 0x400, 0), 1);
    EXPECT_EQ(Selected(), (std::vector<int>{2}));
    EXPECT_EQ(Omni_Z::SetOmnis(UnitBox(), info, true, false, kAllOmniSelect, 0x400), 1);
    EXPECT_EQ(Selected(), (std::vector<int>{1}));
}

TEST_F(OmniSelectTest, RecordsAreInTheObjectsSpace) {
    // The drawn node at (10, 0, 0) scaled by 2; an omni at (12, 0, 0), start 2, end 4.
    node->SetTranslation(Vec3f(10, 0, 0));
    node->SetScale(2.0f);
    node->Changed();
    node->Update();
    AddOmni(Vec3f(12, 0, 0), 0x4000, 4.0f, 2.0f);
    ASSERT_EQ(Omni_Z::SetOmnis(UnitBox(), info, true, false, kAllOmniSelect, 0), 1);
    const OmniStruct_Z& e = info.Omnis[0];
    EXPECT_VEC3_NEAR(e.Sphere.Center, 1, 0, 0, 1e-6f);
    EXPECT_FLOAT_EQ(e.Sphere.Radius, 2.0f);
    EXPECT_FLOAT_EQ(e.Start2, 1.0f);
    EXPECT_FLOAT_EQ(e.InvRange, 1.0f / 3.0f);  // 1 / (2^2 - 1)
    EXPECT_FALSE(e.StepFalloff);
    EXPECT_EQ(e.Flags, records[0].Omni->GetFlags());
    EXPECT_EQ(e.Frust, &records[0]);
    EXPECT_EQ(e.ConeTerm, 0.0f);
    EXPECT_EQ(info.SelOmniFlags, e.Flags);
    EXPECT_FLOAT_EQ(e.Weight(1.0f), 1.0f);
    EXPECT_FLOAT_EQ(e.Weight(2.5f), 0.5f);
    EXPECT_FLOAT_EQ(e.Weight(9.0f), 0.0f);
}

TEST_F(OmniSelectTest, ASpotRecordTurnsItsAxisIntoTheObjectsSpace) {
    node->SetRotation(QuarterTurnY());
    node->Changed();
    node->Update();
    Omni_Z* o = AddOmni(VEC3F_NULL, OMNI_SPOT);
    o->SetShading(0.25f, 0.75f);
    o->SetConeAngle(0.52359878f);
    Omni_Z::InFrustrum(info, records[0].Sphere, records[0].Node, o, records[0], 0);
    ASSERT_EQ(Omni_Z::SetOmnis(UnitBox(), info, true, false, kAllOmniSelect, 0), 1);
    const OmniStruct_Z& e = info.Omnis[0];
    // World axis -Z; the drawn node turned a quarter about Y sees it as +X.
    EXPECT_VEC3_NEAR(e.Dir, 1, 0, 0, 1e-5f);
    EXPECT_EQ(e.ConeTerm, records[0].InvSin);
    EXPECT_EQ(e.Sin2, records[0].Sin2);
    EXPECT_EQ(e.Cos2, records[0].Cos2);
    EXPECT_EQ(e.Shading[0], 0.25f);
    EXPECT_EQ(e.Shading[1], 0.75f);
}

TEST_F(OmniSelectTest, StartEqualToEndGivesFiniteWeights) {
    AddOmni(Vec3f(0.5f, 0, 0), 0, 3.0f, 3.0f);
    ASSERT_EQ(Omni_Z::SetOmnis(UnitBox(), info, true, false, kAllOmniSelect, 0), 1);
    const OmniStruct_Z& e = info.Omnis[0];
    EXPECT_TRUE(e.StepFalloff);
    EXPECT_EQ(e.InvRange, 0.0f);
    for (f32 d2 : {0.0f, 8.9f, 9.0f, 9.1f, 100.0f}) {
        EXPECT_TRUE(std::isfinite(e.Weight(d2))) << d2;
        EXPECT_EQ(e.Weight(d2), d2 <= 9.0f ? 1.0f : 0.0f) << d2;
    }
}

TEST_F(OmniSelectTest, AllLeavesTheRecordsToTheCaller) {
    for (int i = 0; i < 5; ++i) AddOmni(VEC3F_NULL, i == 2 ? 0x200u : 0u);
    drawn->EnableFlag(0x200);
    EXPECT_EQ(Omni_Z::SetOmnis(UnitBox(), info, true, true, kAllOmniSelect, 0), 0);
    EXPECT_EQ(info.NbSelOmnis, 0);
    ASSERT_EQ(info.Omnis.GetSize(), 4);
    EXPECT_EQ(info.Omnis[2].Frust, &records[3]);
}

TEST_F(OmniSelectTest, NoRecordsNoNodeAndWorldSpace) {
    info.NbSelOmnis = 2;
    EXPECT_EQ(Omni_Z::SetOmnis(UnitBox(), info, true, false, kAllOmniSelect, 0), 0);
    EXPECT_EQ(info.NbSelOmnis, 0);
    EXPECT_EQ(info.Omnis.GetSize(), 0);
    AddOmni(VEC3F_NULL);
    {
        AssertCapture asserts;
        EXPECT_EQ(Omni_Z::SetOmnis(UnitBox(), info, false, false, kAllOmniSelect, 0), 1);  // goes on as if local
        ASSERT_EQ(asserts.records.size(), 1u);
        EXPECT_EQ(asserts.records[0].expression, "bLocalValue==(Bool) (0==0)");
    }
    info.CurNode = nullptr;
    AssertCapture asserts;
    EXPECT_EQ(Omni_Z::SetOmnis(UnitBox(), info, true, false, kAllOmniSelect, 0), 0);
    EXPECT_EQ(asserts.records.size(), 1u);
}

TEST_F(OmniSelectTest, SubOmnisNarrowsTheSelectionToAPart) {
    // Without records: 0, the selection untouched.
    OmniStruct_Z dummy{};
    info.SelOmnis[0] = &dummy;
    info.NbSelOmnis = 1;
    EXPECT_EQ(Omni_Z::SubOmnis(Sphere_Z(VEC3F_NULL, 1), UnitBox(), info, kAllOmniSelect, 0), 0);
    EXPECT_EQ(info.NbSelOmnis, 1);
    EXPECT_EQ(info.SelOmnis[0], &dummy);

    AddOmni(Vec3f(0.5f, 0, 0));
    AddOmni(Vec3f(-0.5f, 0, 0), 0x800);
    AddOmni(Vec3f(0, 0.5f, 0));
    AddOmni(Vec3f(0, -0.5f, 0));
    ASSERT_EQ(Omni_Z::SetOmnis(UnitBox(), info, true, false, kAllOmniSelect, 0), 3);
    // A part around (1.5, 0, 0) of radius 0.2: reaches the omnis whose centres lie within 1.7 of it.
    EXPECT_EQ(Omni_Z::SubOmnis(Sphere_Z(Vec3f(1.5f, 0, 0), 0.2f), UnitBox(), info, kAllOmniSelect, 0), 3);
    EXPECT_EQ(Selected(), (std::vector<int>{0, 2, 3}));
    EXPECT_EQ(Omni_Z::SubOmnis(Sphere_Z(VEC3F_NULL, 1), UnitBox(), info, kAllOmniSelect, 0x800), 3);
    EXPECT_EQ(Selected(), (std::vector<int>{0, 2, 3}));
    EXPECT_EQ(Omni_Z::SubOmnis(Sphere_Z(VEC3F_NULL, 1), UnitBox(), info, 0x800, 0), 1);
    EXPECT_EQ(Selected(), (std::vector<int>{1}));
    // A part far away meets none.
    EXPECT_EQ(Omni_Z::SubOmnis(Sphere_Z(Vec3f(9, 0, 0), 0.2f), UnitBox(), info, kAllOmniSelect, 0), 0);
    EXPECT_EQ(info.NbSelOmnis, 0);
    // A part meeting all four: chosen again by the passes, three.
    EXPECT_EQ(Omni_Z::SubOmnis(Sphere_Z(VEC3F_NULL, 1), UnitBox(), info, kAllOmniSelect, 0), 3);
    EXPECT_EQ(Selected(), (std::vector<int>{0, 1, 2}));
}

TEST_F(OmniSelectTest, SubOmnisChoosesAgainAmongTheOmnisThatMeetThePart) {
    // Five records: the first meets the box but not the part, the other four meet both (the last
    // of the second priority).
    AddOmni(Vec3f(-3, 0, 0), 0x4000, 2.5f);
    for (int i = 0; i < 4; ++i) AddOmni(Vec3f(0.25f * static_cast<f32>(i), 0, 0), i == 3 ? OMNI_PRIORITY_2 : 0x4000);
    ASSERT_EQ(Omni_Z::SetOmnis(UnitBox(), info, true, true, kAllOmniSelect, 0), 0);
    ASSERT_EQ(info.Omnis.GetSize(), 5);
    // Four meet the part: the passes choose among those four, never the first record.
    const Sphere_Z part(Vec3f(0.5f, 0, 0), 0.1f);
    EXPECT_EQ(Omni_Z::SubOmnis(part, UnitBox(), info, 0x4000 | OMNI_PRIORITY_2, 0), 3);
    EXPECT_EQ(Selected(), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(Omni_Z::SubOmnis(part, UnitBox(), info, kAllOmniSelect, 0x4000), 1);
    EXPECT_EQ(Selected(), (std::vector<int>{4}));
}

}  // namespace
