// ActorData_Z and the LodData_Z lighting operations: the first light, the 0.2-second blend, the
// slerp of directions, positional lights, fixed lighting, imposed lights, copying the lighting
// and the light a draw uses.
#include "Engine/Scene/ActorData_Z.h"

#include <cmath>

#include "Tests/Engine/Scene/LodFixture.h"

namespace {

class ActorData_ZTest : public LodTest {
protected:
    void SetUp() override {
        LodTest::SetUp();
        a = NewLight("A", Vec3f(0, -1, 0), Vec3f(1, 0, 0), Vec3f(0.2f, 0, 0));
        b = NewLight("B", Vec3f(0, -1, 0), Vec3f(0, 1, 0), Vec3f(0, 0.4f, 0));
        inst = NewActor("I");
        node = Placed("ACTOR", Vec3f(0, 0, 0), 1.0f, inst);
        groundA = Placed("GROUNDA", Vec3f(0, -1, 0));
        groundA->SetLight(a);
        groundB = Placed("GROUNDB", Vec3f(0, -1, 0));
        groundB->SetLight(b);
    }
    ActorData_Z& Actor() { return *inst->GetActorData(); }
    LightData_Z* Settled() { return Actor().LightData; }
    static f32 Length(const Vec3f& v) { return Sqrt(v.GetNorm2()); }
    // The reference blend in double precision: the rotations carrying (0, 0, 1) onto unit
    // directions da and db, spherically interpolated at t, applied to (0, 0, 1).
    static Vec3f RefSlerpFront(const Vec3f& da, const Vec3f& db, double t) {
        struct Q {
            double w, x, y, z;
        };
        auto carry = [](const Vec3f& d) {
            // Half-way vector between the front and d: the rotation's axis is front x h.
            double hx = d.x, hy = d.y, hz = d.z + 1.0;
            const double n = std::sqrt(hx * hx + hy * hy + hz * hz);
            hx /= n, hy /= n, hz /= n;
            return Q{hz, -hy, hx, 0.0};
        };
        Q a = carry(da), b = carry(db);
        double c = a.w * b.w + a.x * b.x + a.y * b.y + a.z * b.z;
        if (c < 0) b = {-b.w, -b.x, -b.y, -b.z}, c = -c;
        const double th = std::acos(c), s = std::sin(th);
        const double ka = std::sin((1 - t) * th) / s, kb = std::sin(t * th) / s;
        const Q q{ka * a.w + kb * b.w, ka * a.x + kb * b.x, ka * a.y + kb * b.y, ka * a.z + kb * b.z};
        // q (0, 0, 1) q*: the third column of the rotation matrix.
        return Vec3f(static_cast<f32>(2 * (q.x * q.z + q.w * q.y)), static_cast<f32>(2 * (q.y * q.z - q.w * q.x)),
                     static_cast<f32>(1 - 2 * (q.x * q.x + q.y * q.y)));
    }

    LightData_Z *a = nullptr, *b = nullptr;
    LodData_Z* inst = nullptr;
    Node_Z *node = nullptr, *groundA = nullptr, *groundB = nullptr;
};

TEST_F(ActorData_ZTest, TheFirstLightIsTakenAtOnce) {
    HFogData_Z fog;
    groundA->SetHFog(&fog);
    EXPECT_TRUE(inst->SetLightingData(node, groundA, 0.016f));
    EXPECT_EQ(Settled(), a);
    EXPECT_EQ(node->GetLight(), a);
    EXPECT_EQ(node->GetHFog(), &fog);
    EXPECT_FLOAT_EQ(Actor().LightBlendTime, 0.0f);
    EXPECT_VEC3_NEAR(Actor().Light.GetColor(), 1, 0, 0, 0.0f);
    EXPECT_VEC3_NEAR(Actor().Light.GetAmbiant(), 0.2f, 0, 0, 0.0f);
    EXPECT_VEC3_NEAR(Actor().Light.GetDir(), 0, -1, 0, 0.0f);
    // The same light again: settled, nothing moves.
    inst->SetLightingData(node, groundA, 0.016f);
    EXPECT_FLOAT_EQ(Actor().LightBlendTime, 0.0f);
    // A light node without light data gives the system data's default light.
    LodData_Z* other = NewActor("OTHER");
    Node_Z* n2 = Placed("N2", Vec3f(0, 0, 0), 1.0f, other);
    Node_Z* dark = Placed("DARK", Vec3f(0, 0, 0));
    other->SetLightingData(n2, dark, 0.016f);
    EXPECT_EQ(dark->GetLight(), defaultLight);
    EXPECT_EQ(other->GetActorData()->LightData.GetPtr(), defaultLight);
}

TEST_F(ActorData_ZTest, AnEighthOfASecondBlendsFiveEighthsThenTheNextCallEnds) {
    inst->SetLightingData(node, groundA, 0.0f);
    inst->SetLightingData(node, groundB, 0.125f);
    EXPECT_FLOAT_EQ(Actor().LightBlendTime, 0.125f);
    EXPECT_EQ(node->GetLight(), b);  // the target
    EXPECT_EQ(Settled(), a);         // blending from
    EXPECT_VEC3_NEAR(Actor().Light.GetColor(), 0.375f, 0.625f, 0, 1e-5f);
    EXPECT_VEC3_NEAR(Actor().Light.GetAmbiant(), 0.075f, 0.25f, 0, 1e-5f);
    // During the transition a new light node does not change the target.
    inst->SetLightingData(node, groundA, 0.125f);
    EXPECT_FLOAT_EQ(Actor().LightBlendTime, 0.0f);
    EXPECT_EQ(Settled(), b);
    EXPECT_VEC3_NEAR(Actor().Light.GetColor(), 0, 1, 0, 0.0f);
}

TEST_F(ActorData_ZTest, OneLongStepEndsTheTransitionAtOnce) {
    inst->SetLightingData(node, groundA, 0.0f);
    inst->SetLightingData(node, groundB, 0.25f);
    EXPECT_EQ(Settled(), b);
    EXPECT_FLOAT_EQ(Actor().LightBlendTime, 0.0f);
    EXPECT_VEC3_NEAR(Actor().Light.GetColor(), 0, 1, 0, 0.0f);
    EXPECT_VEC3_NEAR(Actor().Light.GetAmbiant(), 0, 0.4f, 0, 0.0f);
}

TEST_F(ActorData_ZTest, HalfWayTheColoursAreAveragedAndTheSameDirectionStays) {
    inst->SetLightingData(node, groundA, 0.0f);
    inst->SetLightingData(node, groundB, 0.1f);
    EXPECT_VEC3_NEAR(Actor().Light.GetColor(), 0.5f, 0.5f, 0, 1e-5f);
    EXPECT_VEC3_NEAR(Actor().Light.GetAmbiant(), 0.1f, 0.2f, 0, 1e-5f);
    EXPECT_VEC3_NEAR(Actor().Light.GetDir(), 0, -1, 0, 1e-5f);
}

TEST_F(ActorData_ZTest, DirectionsTurnAlongTheShortestArc) {
    // From straight down to +x, a quarter of the way: the rotations carrying the front vector onto
    // each direction (a quarter turn about -x... and about +y) are blended, not the directions.
    b->SetDir(Vec3f(1, 0, 0));
    inst->SetLightingData(node, groundA, 0.0f);
    inst->SetLightingData(node, groundB, 0.05f);
    const Vec3f d = Actor().Light.GetDir();
    const Vec3f ref = RefSlerpFront(Vec3f(0, -1, 0), Vec3f(1, 0, 0), 0.25);
    EXPECT_VEC3_NEAR(d, ref.x, ref.y, ref.z, 1e-5f);
    EXPECT_NEAR(Length(d), 1.0f, 1e-5f);
    EXPECT_GT(d.x, 0.0f);
    EXPECT_LT(d.y, 0.0f);
    // A light straight from +z (the opposite of the front vector) keeps finite directions.
    LightData_Z* back = NewLight("BACK", Vec3f(0, 0, -1), Vec3f(1, 1, 1), Vec3f(0, 0, 0));
    Node_Z* groundBack = Placed("GROUNDBACK", Vec3f(0, -1, 0));
    groundBack->SetLight(back);
    inst->SetLightingData(node, groundB, 1.0f);  // settle on B
    for (f32 dt : {0.05f, 0.05f, 0.05f}) {
        inst->SetLightingData(node, groundBack, dt);
        const Vec3f v = Actor().Light.GetDir();
        EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z));
        EXPECT_NEAR(Length(v), 1.0f, 1e-5f);
    }
    const Quat q(Vec3f(0, 0, 1), Vec3f(0, 0, -1));
    EXPECT_NEAR(std::fabs(q.y), 1.0f, 1e-6f);  // a half turn about Y
}

TEST_F(ActorData_ZTest, APositionalLightAtTheNodeShinesStraightDown) {
    LightData_Z* lamp = NewLight("LAMP", Vec3f(1, 0, 0), Vec3f(1, 1, 1), Vec3f(0, 0, 0), LIGHT_POSITIONAL, Vec3f(0, 0, 0));
    Node_Z* groundLamp = Placed("GROUNDLAMP", Vec3f(0, -1, 0));
    groundLamp->SetLight(lamp);
    inst->SetLightingData(node, groundA, 0.0f);
    inst->SetLightingData(node, groundLamp, 0.1f);
    // Both ends point down: the blend does too, and the embedded light took the lamp's position.
    EXPECT_VEC3_NEAR(Actor().Light.GetDir(), 0, -1, 0, 1e-5f);
    EXPECT_VEC3_NEAR(Actor().Light.GetPos(), 0, 0, 0, 0.0f);
}

TEST_F(ActorData_ZTest, FixedLightingIgnoresLightNodesAndImposedLights) {
    LodData_Z* fixed = NewActor("FIXED", LOD_ACTOR | LOD_FIXED_LIGHTING);
    Node_Z* n = Placed("N", Vec3f(0, 0, 0), 1.0f, fixed);
    fixed->SetLightingData(n, groundA, 0.1f);
    EXPECT_FALSE(fixed->GetActorData()->LightData.IsValid());
    EXPECT_EQ(n->GetLight(), nullptr);
    fixed->SetLightingData(LightData_ZHdl(b->GetHandle()));
    EXPECT_FALSE(fixed->GetActorData()->LightData.IsValid());
    EXPECT_TRUE(fixed->GetFlags() & LODDATA_LIGHT_IMPOSED);
}

TEST_F(ActorData_ZTest, AnImposedLightIsBlendedFromOnTheNextCall) {
    inst->SetLightingData(node, groundA, 0.0f);
    inst->SetLightingData(LightData_ZHdl(b->GetHandle()));
    EXPECT_TRUE(inst->GetFlags() & LODDATA_LIGHT_IMPOSED);
    EXPECT_EQ(Settled(), b);
    EXPECT_EQ(node->GetLight(), a);  // the node link is untouched
    EXPECT_FLOAT_EQ(Actor().LightBlendTime, 0.0f);
    inst->SetLightingData(node, groundA, 0.05f);
    EXPECT_EQ(Settled(), b);
    EXPECT_VEC3_NEAR(Actor().Light.GetColor(), 0.25f, 0.75f, 0, 1e-5f);
}

TEST_F(ActorData_ZTest, WithoutActorDataEveryOperationIsANoOp) {
    LodData_Z* plain = NewLodData("PLAIN");
    Node_Z* n = Placed("N", Vec3f(0, 0, 0), 1.0f, plain);
    EXPECT_FALSE(plain->SetLightingData(n, groundA, 0.1f));
    EXPECT_FALSE(plain->SetLightingData(Vec3f(1, 0, 0), Vec3f(0, 0, 0), Vec3f(1, 1, 1), false));
    plain->SetLightingData(LightData_ZHdl(a->GetHandle()));
    EXPECT_EQ(plain->GetFlags(), 0u);
    EXPECT_EQ(plain->GetLightPtr(), nullptr);
    EXPECT_EQ(n->GetLight(), nullptr);
    // A null light node resets the lighting: the next light is taken at once.
    inst->SetLightingData(node, groundA, 0.0f);
    inst->SetLightingData(node, nullptr, 0.0f);
    EXPECT_FALSE(Actor().LightData.IsValid());
    inst->SetLightingData(node, groundB, 0.01f);
    EXPECT_EQ(Settled(), b);
    EXPECT_FLOAT_EQ(Actor().LightBlendTime, 0.0f);
}

TEST_F(ActorData_ZTest, DirectSettingAndCopyingTheLighting) {
    EXPECT_TRUE(inst->SetLightingData(Vec3f(1, 0, 0), Vec3f(0.1f, 0.2f, 0.3f), Vec3f(0.4f, 0.5f, 0.6f), true));
    EXPECT_VEC3_NEAR(Actor().Light.GetDir(), 1, 0, 0, 0.0f);
    EXPECT_VEC3_NEAR(Actor().Light.GetAmbiant(), 0.1f, 0.2f, 0.3f, 0.0f);
    EXPECT_VEC3_NEAR(Actor().Light.GetColor(), 0.4f, 0.5f, 0.6f, 0.0f);
    Actor().LightData = LightData_ZHdl(a->GetHandle());
    HFogData_Z fog;
    node->SetLight(a);
    node->SetHFog(&fog);
    LodData_Z* other = NewActor("OTHER");
    Node_Z* to = Placed("TO", Vec3f(0, 0, 0), 1.0f, other);
    inst->CopyLightningData(node, to);
    EXPECT_EQ(to->GetLight(), a);
    EXPECT_EQ(to->GetHFog(), &fog);
    EXPECT_EQ(other->GetActorData()->LightData.GetPtr(), a);
    EXPECT_VEC3_NEAR(other->GetActorData()->Light.GetColor(), 0.4f, 0.5f, 0.6f, 0.0f);
    // A target without actor data is left alone.
    Node_Z* bare = Placed("BARE", Vec3f(0, 0, 0), 1.0f, NewLodData("BAREDATA"));
    inst->CopyLightningData(node, bare);
    EXPECT_EQ(bare->GetLight(), nullptr);
}

TEST_F(ActorData_ZTest, LightningChoosesTheLightOfTheDraw) {
    DrawInfo_Z di;
    di.CurNode = node;
    // No light yet: the default light when the draw has none.
    Actor().Lightning(di);
    EXPECT_EQ(di.Light, defaultLight);
    // Settled, and the node's light is the one settled on: that light.
    inst->SetLightingData(node, groundA, 0.0f);
    di.Light = a;
    Actor().Lightning(di);
    EXPECT_EQ(di.Light, a);
    // In a transition: the embedded light.
    inst->SetLightingData(node, groundB, 0.1f);
    di.Light = b;
    Actor().Lightning(di);
    EXPECT_EQ(di.Light, &Actor().Light);
    // Draw flag 0x10 leaves the draw's light.
    di.Light = b;
    di.DrawFlag = 0x10;
    Actor().Lightning(di);
    EXPECT_EQ(di.Light, b);
}

TEST_F(ActorData_ZTest, ASettledPositionalLightDrawsWithTheEmbeddedLightPointingAtIt) {
    LightData_Z* lamp = NewLight("LAMP", Vec3f(0, -1, 0), Vec3f(1, 1, 1), Vec3f(0, 0, 0), LIGHT_POSITIONAL, Vec3f(3, 0, 4));
    Node_Z* groundLamp = Placed("GROUNDLAMP", Vec3f(0, -1, 0));
    groundLamp->SetLight(lamp);
    inst->SetLightingData(node, groundLamp, 0.0f);
    ASSERT_EQ(Settled(), lamp);
    DrawInfo_Z di;
    di.CurNode = node;
    di.Light = lamp;
    Actor().Lightning(di);
    EXPECT_EQ(di.Light, &Actor().Light);
    EXPECT_VEC3_NEAR(Actor().Light.GetDir(), 0.6f, 0, 0.8f, 1e-5f);
    // Through the Lod's draw set-up too.
    Lod_Z* l = NewLod("L");
    DrawInfo_Z d2;
    d2.CurNode = node;
    d2.Light = lamp;
    l->Draw(d2, inst);
    EXPECT_EQ(d2.Light, &Actor().Light);
}

}  // namespace
