// Emiter_Z: the zone test (sector, height, radius, the written distance, the node's transform),
// the record and its refusals.
#include "Engine/Scene/Emiter_Z.h"

#include <cmath>

#include "Engine/World/ColLineResult_Z.h"
#include "Tests/Engine/Scene/SceneFixture.h"
#include "Tests/Support/AssertCapture.h"
#include "Tests/Support/ResourceRecord.h"

namespace {

class Emiter_ZTest : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        gData.ClassMgr->RegisterClass("Emiter_Z", "Object_Z", Emiter_Z::NewObject);
    }
    Node_Z* Placed(const Vec3f& t, const Quat& q = QUAT_NULL, f32 s = 1.0f) {
        Node_Z* n = NewNode("N");
        n->SetTranslation(t);
        n->SetRotation(q);
        n->SetScale(s);
        n->Changed();
        n->Update();
        return n;
    }
    // The test at point p of an emitter (a, b, c, d) on node n; dist receives the written distance.
    static bool In(Emiter_Z& e, Node_Z* n, const Vec3f& p, f32& dist) {
        ColLineResult_Z res;
        res.Dist = -7.0f;
        const bool in = e.GetCollision(n, Sphere_Z(p, 0.25f), Vec3f(0, 0, 0), 0.0f, &res, 1);
        dist = res.Dist;
        return in;
    }
    Emiter_Z* LoadEmiter(const char* name, std::vector<float> values, size_t cut = 0) {
        ResourceRecord r("Emiter_Z", name);
        ObjectImage image;
        image.Type = OBJ_EMITER;
        r.ObjectLinks(image);
        for (float f : values) r.Data().F32(f);
        if (cut) r.CutData(cut);
        const std::vector<BaseObject_ZHdl> made = LoadRecords({r});
        return made.empty() ? nullptr : dynamic_cast<Emiter_Z*>(made[0].GetPtr());
    }
};

TEST_F(Emiter_ZTest, ANewEmitterHasTheDefaults) {
    Emiter_Z e;
    EXPECT_EQ(e.GetType(), OBJ_EMITER);
    EXPECT_FLOAT_EQ(e.GetWidth(), 0.0f);
    EXPECT_FLOAT_EQ(e.GetHeight(), 1.0f);
    EXPECT_FLOAT_EQ(e.GetRadius(), 1.0f);
    EXPECT_FLOAT_EQ(e.GetAngle(), 40.0f);
}

TEST_F(Emiter_ZTest, TheZoneIsTheSectorOfTheCylinder) {
    Emiter_Z e;
    e.Set(0.0f, 2.0f, 1.0f, 1.5707964f);
    Node_Z* n = Placed(Vec3f(0, 0, 0));
    struct Row {
        Vec3f p;
        bool in;
        f32 dist;
    } rows[] = {
        {Vec3f(0, 0, 0.5f), true, 0.5f},
        {Vec3f(0.9f, 0, -0.1f), true, 0.9055385f},   // outside the quarter cut away behind
        {Vec3f(-0.9f, 0, -0.1f), true, 0.9055385f},
        {Vec3f(0, 0, -0.5f), false, 0.5f},           // in the cut-away quarter
        {Vec3f(0, 1.5f, 0.5f), false, 0.5f},         // above
        {Vec3f(0, 0, 1.2f), false, 1.2f},            // beyond the radius: the distance is still written
        {Vec3f(0, 0, 1.0f), true, 1.0f},             // on the side
        {Vec3f(0, 1.0f, 0.5f), true, 0.5f},          // on the top
        {Vec3f(0, -1.0f, 0.5f), true, 0.5f},         // on the bottom
    };
    for (const Row& r : rows) {
        f32 dist = 0.0f;
        EXPECT_EQ(In(e, n, r.p, dist), r.in) << r.p.x << " " << r.p.y << " " << r.p.z;
        EXPECT_NEAR(dist, r.dist, 1e-5f) << r.p.x << " " << r.p.y << " " << r.p.z;
    }
}

TEST_F(Emiter_ZTest, AWideCutKeepsAboutSixtyFiveDegreesEachSide) {
    // d = 4: the sector kept is 2 pi - 4 wide, pi - 2 (about 65.4 degrees) either side of +Z.
    Emiter_Z e;
    e.Set(0.0f, 2.0f, 1.0f, 4.0f);
    Node_Z* n = Placed(Vec3f(0, 0, 0));
    f32 dist;
    for (f32 deg : {0.0f, 30.0f, -30.0f, 63.0f, -63.0f}) {
        const f32 r = deg * 0.017453292f;
        EXPECT_TRUE(In(e, n, Vec3f(0.5f * std::sin(r), 0, 0.5f * std::cos(r)), dist)) << deg;
    }
    for (f32 deg : {68.0f, -68.0f, 90.0f, 180.0f}) {
        const f32 r = deg * 0.017453292f;
        EXPECT_FALSE(In(e, n, Vec3f(0.5f * std::sin(r), 0, 0.5f * std::cos(r)), dist)) << deg;
    }
}

TEST_F(Emiter_ZTest, AWidthOpensTheFrontAndTheNodeCarriesTheZone) {
    // With a width the sides start a/2 out on X: a point just behind the node but between them
    // is kept by the front plane when d <= pi.
    Emiter_Z e;
    e.Set(1.0f, 2.0f, 1.0f, 1.5707964f);
    f32 dist;
    Node_Z* at = Placed(Vec3f(0, 0, 0));
    EXPECT_TRUE(In(e, at, Vec3f(0, 0, 0.3f), dist));
    // The node moved to (10, 0, 0) and turned a quarter about Y (+Z onto +X): its front is +X.
    Node_Z* n = Placed(Vec3f(10, 0, 0), Quat(1.5707964f, VEC3F_UP), 2.0f);
    EXPECT_TRUE(In(e, n, Vec3f(11.0f, 0, 0), dist));
    EXPECT_NEAR(dist, 0.5f, 1e-5f);  // 1 world unit is half a local unit
    EXPECT_FALSE(In(e, n, Vec3f(7.0f, 0, 0), dist));
    EXPECT_NEAR(dist, 1.5f, 1e-5f);
}

TEST_F(Emiter_ZTest, TheRecordAndItsRefusals) {
    Emiter_Z* e = LoadEmiter("E", {0.5f, 3.0f, 2.0f, 1.0f});
    ASSERT_NE(e, nullptr);
    EXPECT_FLOAT_EQ(e->GetWidth(), 0.5f);
    EXPECT_FLOAT_EQ(e->GetHeight(), 3.0f);
    EXPECT_FLOAT_EQ(e->GetRadius(), 2.0f);
    EXPECT_FLOAT_EQ(e->GetAngle(), 1.0f);
    {
        AssertCapture capture;
        EXPECT_EQ(LoadEmiter("SHORT", {0.5f, 3.0f, 2.0f, 1.0f}, 15), nullptr);
        EXPECT_FALSE(capture.records.empty());
    }
    // A radius of 0 loads with a report; the zone then contains nothing, distance 1e10.
    AssertCapture capture;
    Emiter_Z* flat = LoadEmiter("FLAT", {0.0f, 2.0f, 0.0f, 1.0f});
    ASSERT_NE(flat, nullptr);
    EXPECT_EQ(capture.records.size(), 1u);
    f32 dist;
    EXPECT_FALSE(In(*flat, Placed(Vec3f(0, 0, 0)), Vec3f(0, 0, 0), dist));
    EXPECT_FLOAT_EQ(dist, Emiter_Z::NoContactDist);
}

}  // namespace
