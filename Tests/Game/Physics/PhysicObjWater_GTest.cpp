// Water: the waves' bound, the eight sample points (dry, half and fully under water), the drag in
// still and moving water, the pull back of a held body, the accurate plane and the flow of a
// scrolling water sheet, the guards against walls, shapeless bodies and nodes in no world, the
// depth answers and the raft's wake.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Engine/Core/ReadCursor_Z.h"
#include "Engine/Scene/MaterialAnim_Z.h"
#include "Engine/Scene/Surface_Z.h"
#include "Game/Services/GameParticleMgr_G.h"
#include "Tests/Game/Physics/PhysicsSceneFixture.h"
#include "Tests/Support/AssertCapture.h"
#include "Tests/Support/SurfaceWriter.h"

namespace {

// A water sheet: a one-patch surface whose ray answer is a plane through (0, Height, 0) with the
// normal given, hit on patch 0; it records the masks asked.
struct WaterSheet : Surface_Z {
    static BaseObject_Z* New() { return new WaterSheet; }
    bool GetCollisionLines(Node_Z* node, ObjectDatas_Z*, const Segment_Z& s, ColLineResult_Z& res, u64 in, u64 ex) override {
        Include = in;
        Exclude = ex;
        ++Rays;
        const Vec3f n = Normal;
        // Where the downward segment meets the plane n . (p - (0, Height, 0)) = 0.
        if (std::fabs(n.y) < 1e-6f) {
            res.Pos = Vec4f(s.Origin.x, Height, s.Origin.z, 1.0f);
        } else {
            const f32 y = Height - (n.x * s.Origin.x + n.z * s.Origin.z) / n.y;
            res.Pos = Vec4f(s.Origin.x, y, s.Origin.z, 1.0f);
        }
        res.Normal = Vec4f(n.x, n.y, n.z, 0.0f);
        res.Hit = true;
        res.Node = node;
        res.Object = this;
        res.Index = 0;
        res.UV = Vec2f(0, 0);
        return true;
    }
    f32 Height = 0.0f;
    Vec3f Normal{0.0f, 1.0f, 0.0f};
    u64 Include = 0, Exclude = 0;
    s32 Rays = 0;
};

// A particle manager that records the wake's plays and stops.
struct WakeRecorder : GameParticleMgr_G {
    bool PlayParticle(const Name_Z& name, Node_Z*, bool, const Vec3f* pos, s32, Skel_Z*) override {
        if (name.GetID() == Name_Z("FX_RAFT").GetID()) {
            ++Plays;
            if (pos) LastAt = *pos;
        }
        return true;
    }
    void StopParticle(const Name_Z& name, Node_Z*, Skel_Z*, s32) override {
        if (name.GetID() == Name_Z("FX_RAFT").GetID()) ++Stops;
    }
    s32 Plays = 0, Stops = 0;
    Vec3f LastAt{0, 0, 0};
};

class WaterTest : public PhysicsSceneTest {
protected:
    void SetUp() override {
        PhysicsSceneTest::SetUp();
        PhysWorldTime = 0.0f;
        gData.ClassMgr->RegisterClass("Surface_Z", "Object_Z", Surface_Z::NewObject);
        gData.ClassMgr->RegisterClass("WaterSheet", "Surface_Z", WaterSheet::New);
        gData.ClassMgr->RegisterClass("MaterialAnim_Z", "ResourceObject_Z", MaterialAnim_Z::NewObject);
    }
    // A placed cube of half size h at p, built (bounds, volume and mass).
    PhysicObj_G* Box(const Vec3f& p, f32 h) {
        PhysicObj_G* b = Cube(p, h);
        b->InitPhysics();
        return b;
    }
    WaterSheet* Sheet(f32 height) {
        auto* w = static_cast<WaterSheet*>(gData.ClassMgr->NewObject(Name_Z("WaterSheet")).GetPtr());
        SurfaceWriter::Surface g = SurfaceWriter::Grid(1, 1, 3.0f);
        const std::vector<uint8_t> bytes = g.Bytes();
        ReadCursor_Z c(bytes.data(), bytes.size());
        w->Load(c);
        w->SetBSphere(Sphere_Z(Vec3f(0, 0, 0), 100.0f));
        w->Height = height;
        NewWorldNode(World(), w, Vec3f(0, 0, 0), "WATER");
        return w;
    }
};

TEST_F(WaterTest, TheWavesStayWithinThreeQuartersOfACentimetre) {
    f32 most = 0.0f;
    for (f32 x = -50.0f; x <= 50.0f; x += 1.37f)
        for (f32 z = -20.0f; z <= 20.0f; z += 2.11f)
            for (f32 t = 0.0f; t < 30.0f; t += 0.73f) most = Max(most, std::fabs(PhysWaterWave(x, z, t)));
    EXPECT_LE(most, 0.0075f + 1e-6f);
    EXPECT_GT(most, 0.006f);
}

TEST_F(WaterTest, ABoxAboveTheWaterGetsNothing) {
    PhysicObj_G* b = Box(Vec3f(0, 2, 0), 0.5f);
    b->DepthOrigin = 0.0f;
    b->Forces = DYN_FORCES{};
    b->ComputeWaterArchimede(1.0f, 1.0f, 1.0f, 0.0f, 1.0f);
    EXPECT_EQ(b->InWater, 0);
    EXPECT_EQ(b->Forces.Force.y, 0.0f);
    // No water anywhere near: not even looked at.
    b->DepthOrigin = -6000.0f;
    b->State.Pos.y = -7000.0f;
    b->ComputeWaterArchimede(1.0f, 1.0f, 1.0f, 0.0f, 1.0f);
    EXPECT_EQ(b->InWater, 0);
    EXPECT_EQ(b->Forces.Force.y, 0.0f);
}

TEST_F(WaterTest, HalfUnderWaterTheFourLowerCornersLiftTheBox) {
    PhysicObj_G* b = Box(Vec3f(0, 0, 0), 0.5f);
    ASSERT_GT(b->Volume, 0.0f);
    b->DepthOrigin = 0.0f;
    struct Case {
        f32 y, depth;  // the box's centre, and the lower corners' depth
    } cases[] = {{0.0f, 0.5f}, {-3.0f, 1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.y);
        b->State.Pos.y = c.y;
        b->Forces = DYN_FORCES{};
        b->ComputeWaterArchimede(1.0f, 1.0f, 1.0f, 0.0f, 1.0f);
        EXPECT_EQ(b->InWater, 1);
        // Each lower corner carries d / 4 of the volume's lift (the column is 1); the waves move d
        // by at most 0.0075.
        const f32 lift = 1000.0f * 9.81f * b->Volume;
        EXPECT_NEAR(b->Forces.Force.y, lift * c.depth, lift * 0.0075f + 1e-3f);
        // At rest in still water there is no drag.
        EXPECT_EQ(b->Forces.Force.x, 0.0f);
        EXPECT_EQ(b->Forces.Force.z, 0.0f);
    }
    // Moving through the water it is held back.
    b->State.Pos.y = 0.0f;
    b->State.LinVel = Vec4f(1, 0, 0, 0);
    b->Forces = DYN_FORCES{};
    b->ComputeWaterArchimede(1.0f, 1.0f, 1.0f, 0.0f, 1.0f);
    EXPECT_LT(b->Forces.Force.x, 0.0f);
}

TEST_F(WaterTest, AHeldBodyIsPulledBackByItsMassPerUnitOfDistance) {
    PhysicObj_G* b = Box(Vec3f(0, 5, 0), 0.5f);
    b->HImmobile = 1;
    b->DepthOrigin = -10.0f;  // water known, the box out of it
    b->State.Pos.x += 2.0f;
    b->State.Pos.z -= 1.0f;
    b->Forces = DYN_FORCES{};
    b->ComputeWaterArchimede(1.0f, 1.0f, 1.0f, 0.0f, 1.0f);
    EXPECT_EQ(b->InWater, 0);
    EXPECT_FLOAT_EQ(b->Forces.Force.x, -2.0f * b->Mass);
    EXPECT_FLOAT_EQ(b->Forces.Force.z, 1.0f * b->Mass);
    EXPECT_EQ(b->Forces.Torque.y, 0.0f);
}

TEST_F(WaterTest, TheAccurateWaterMeasuresThePlaneAndTheFlowOfAScrollingSheet) {
    WaterSheet* w = Sheet(1.0f);
    w->Normal = Vec3f(0.0f, 0.8f, 0.6f);
    MaterialAnim_Z* anim = static_cast<MaterialAnim_Z*>(gData.ClassMgr->NewObject(Name_Z("MaterialAnim_Z")).GetPtr());
    anim->TranslationTrack.AddKey(KeyVec2fLinear_Z{0.0f, Vec2f(0, 0)});
    anim->TranslationTrack.AddKey(KeyVec2fLinear_Z{10.0f, Vec2f(5, 0)});
    anim->Time = 1.0f;
    w->Patches[0].MaterialAnim = MaterialAnim_ZHdl(anim->GetHandle());
    PhysicObj_G* b = Box(Vec3f(0, 0, 0), 0.5f);
    b->HRDepth = 1;
    b->InitAccurateWaterParams();
    EXPECT_EQ(w->Include, PHYS_WATER_INCLUDE);
    EXPECT_EQ(w->Exclude, 0u);
    EXPECT_NEAR(b->WaterPlaneNormal.z, 0.6f, 1e-6f);
    EXPECT_NEAR(b->WaterPlanePoint.y, 1.0f, 1e-6f);
    // Half of corner 0 minus corner 1 per second: (-1.5, 0, 0).
    EXPECT_NEAR(b->WaterFlow.x, -1.5f, 1e-5f);
    // The plane's height above another place, waves included.
    Vec3f flow, normal;
    const f32 h = b->GetWorldDepthOrigin(Vec3f(0, 0, 2), flow, normal);
    EXPECT_NEAR(h, 1.0f - 2.0f * 0.6f / 0.8f, 0.0076f);
    EXPECT_NEAR(flow.x, -1.5f, 1e-5f);
    // The non-planar mode asks at every point.
    b->NonPlanarWater = 1;
    const s32 rays = w->Rays;
    b->GetWorldDepthOrigin(Vec3f(1, 0, 1), flow, normal);
    EXPECT_EQ(w->Rays, rays + 1);
    // Without water under it, the ray answers -5000.
    EXPECT_EQ(b->GetSlowDepthNonPlanarOrigin(Vec3f(0, 100, 0), flow, normal) > -5000.0f, true);
}

TEST_F(WaterTest, AWallTheShapelessBodyAndANodeInNoWorldGiveNoNaN) {
    // A hit on a vertical face: the hit point's height.
    WaterSheet* w = Sheet(1.0f);
    w->Normal = Vec3f(1.0f, 0.0f, 0.0f);
    PhysicObj_G* b = Box(Vec3f(0, 0, 0), 0.5f);
    b->HRDepth = 1;
    b->DepthOrigin = 0.0f;
    b->Forces = DYN_FORCES{};
    b->ComputeWaterArchimede(1.0f, 1.0f, 1.0f, 0.0f, 1.0f);
    EXPECT_FALSE(std::isnan(b->Forces.Force.y));
    EXPECT_FALSE(std::isinf(b->Forces.Force.y));
    EXPECT_EQ(b->InWater, 1);
    // A body without shapes keeps empty bounds: no sample points, no wake.
    PhysicObj_G* empty = Falling({}, {}, Vec3f(0, 0, 0));
    empty->InitPhysics();
    empty->DepthOrigin = 10.0f;
    empty->Forces = DYN_FORCES{};
    empty->ComputeWaterArchimede(1.0f, 1.0f, 1.0f, 0.0f, 1.0f);
    EXPECT_EQ(empty->Forces.Torque.x, 0.0f);
    EXPECT_EQ(empty->Forces.Force.y, 0.0f);
    // A node in no world: no water, said once.
    PhysicObj_G* lost = Box(Vec3f(0, 0, 0), 0.5f);
    lost->GetNodePtr()->SetWorldId(-1, false);
    lost->HRDepth = 1;
    lost->DepthOrigin = 0.0f;
    AssertCapture capture;
    lost->Forces = DYN_FORCES{};
    lost->ComputeWaterArchimede(1.0f, 1.0f, 1.0f, 0.0f, 1.0f);
    lost->ComputeWaterArchimede(1.0f, 1.0f, 1.0f, 0.0f, 1.0f);
    EXPECT_EQ(capture.records.size(), 1u);
    EXPECT_FALSE(std::isnan(lost->Forces.Force.y));
}

TEST_F(WaterTest, TheDepthAnswersSayWhenTheSurroundingsAreKnown) {
    PhysicObj_G* b = Box(Vec3f(0, 0, 0), 0.5f);
    b->SetDepthOrigin(2.0f);
    EXPECT_EQ(b->GetDepthOrigin(), 2.0f);
    EXPECT_EQ(b->DepthKnown, 1);
    b->SetDepthValue(0.7f);
    EXPECT_EQ(b->DepthValue, 0.7f);
    // No water and no ground: still unknown; over ground: known.
    b->DepthKnown = 0;
    b->SetNoDepthFound();
    EXPECT_EQ(b->DepthOrigin, -100000.0f);
    EXPECT_EQ(b->DepthKnown, 0);
    b->NoGroundCheck = 1;
    b->SetNoDepthFound();
    EXPECT_EQ(b->DepthKnown, 1);
}

TEST_F(WaterTest, TheWakePlaysWhileTheSurfaceCutsTheSphereAndStopsOutOfTheWater) {
    WakeRecorder fx;
    GameParticleMgr_G::Install(&fx);
    PhysicObj_G* b = Box(Vec3f(0, 0, 0), 0.5f);
    b->WaterFx = 1;
    b->DepthOrigin = 0.0f;
    b->ComputeWaterArchimede(1.0f, 1.0f, 1.0f, 0.0f, 1.0f);
    ASSERT_EQ(b->InWater, 1);
    b->WaterEffects(b->State, 0.02f);
    EXPECT_EQ(fx.Plays, 1);
    EXPECT_EQ(b->FxPlaying, 1);
    EXPECT_NEAR(fx.LastAt.y, 0.0075f, 0.0076f);
    // Out of the water: stopped once.
    b->State.Pos.y = 5.0f;
    b->ComputeWaterArchimede(1.0f, 1.0f, 1.0f, 0.0f, 1.0f);
    ASSERT_EQ(b->InWater, 0);
    b->WaterEffects(b->State, 0.02f);
    b->WaterEffects(b->State, 0.02f);
    EXPECT_EQ(fx.Stops, 1);
    EXPECT_EQ(b->FxPlaying, 0);
    // A body without the effect plays nothing.
    b->WaterFx = 0;
    b->State.Pos.y = 0.0f;
    b->ComputeWaterArchimede(1.0f, 1.0f, 1.0f, 0.0f, 1.0f);
    b->WaterEffects(b->State, 0.02f);
    EXPECT_EQ(fx.Plays, 1);
    GameParticleMgr_G::Install(nullptr);
}

}  // namespace
