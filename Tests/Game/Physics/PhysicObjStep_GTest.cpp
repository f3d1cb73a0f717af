// The physics body's time step and integration: the step a body asks for, the frame loop of an
// island (driven here by a test driver in the island's order), rest, speed limits, damping, the
// rotation increment, the contact normal, the impact passes, the per-frame preparation and the
// steps after the frame in their order, and the same bits from the same run.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Includes/Smooth_Z.h"
#include "Tests/Game/Physics/PhysicsBodyFixture.h"

namespace {

using physfix::Turn;

// A body that falls under its gravity with the standard damping and records its hooks.
struct StepBody : PhysicObj_G {
    // Factory with the signature RegisterClass takes; SetUp registers it under "StepBody" so that
    // the fixture's NewBody can make bodies of this type.
    static BaseObject_Z* New() { return new StepBody; }
    void BeforeUpdate(const DYN_STATE&, f32 dt) override {
        Log.push_back("BeforeUpdate");
        LastDt = dt;
        // A snapshot taken inside the hook: InitUpdateDT clears ContactNow afterwards, so a test
        // could no longer read the old value from the body itself.
        SeenContactNow = ContactNow;
    }
    // Reached through ComputeIntegratorAccel, once per sub-step, so ForceCalls doubles as a count
    // of sub-steps. It adds to Forces and relies on the frame loop having cleared them first.
    void GetForces() override {
        ++ForceCalls;
        // Multiplying by Mass makes this a weight, so the resulting fall does not depend on how
        // heavy the body is.
        if (AddGravity) Forces.Force += Gravity * Mass;
        if (AddDamping) Damping();
    }
    // Copies what ExitIntegrator has already done by the time it calls the hook. Comparing these
    // copies with the values after the call shows which steps run before the hook and which after.
    void AfterUpdate(const DYN_STATE&, f32) override {
        Log.push_back("AfterUpdate");
        // Some tests make bodies without a node, and for those the last recorded position is kept.
        if (Node_Z* n = GetNodePtr()) NodeAtAfterUpdate = n->GetWorldTranslation();
        ClockAtAfterUpdate = ForceFieldClock;
        SurfaceAtAfterUpdate = SurfaceSpeed;
        PowerAtAfterUpdate = ForceFieldPower;
    }
    std::vector<std::string> Log;
    s32 ForceCalls = 0;
    // Both forces are off by default, so a plain body keeps a constant velocity and the tests can
    // predict its path as speed times time.
    bool AddGravity = false;
    bool AddDamping = false;
    f32 LastDt = 0.0f;
    u8 SeenContactNow = 0;
    Vec3f NodeAtAfterUpdate{0, 0, 0};
    f32 ClockAtAfterUpdate = 0.0f, SurfaceAtAfterUpdate = 0.0f, PowerAtAfterUpdate = 0.0f;
};

// The island's frame for its bodies, in lock-step; answers the sub-steps taken.
std::vector<f32> RunIslandFrame(const std::vector<PhysicObj_G*>& bodies, f32 dt, bool interacting) {
    // Preparation comes first for all bodies: it takes the whole frame time, calls BeforeUpdate
    // and clears the per-step values before anything is integrated.
    for (PhysicObj_G* b : bodies) b->InitUpdateDT(dt);
    f32 h = dt;
    // The most demanding body sets the step for all: if one asks for 0.0125 and another for 0.02,
    // both advance by 0.0125. Starting from dt keeps a step from being longer than the frame.
    for (PhysicObj_G* b : bodies) h = Min(h, b->GetTimeStep(interacting, dt));
    std::vector<f32> steps;
    f32 T = dt;
    // Full steps of h are taken while they fit, then one shorter step for what is left. With dt
    // 0.04 and h 0.0125 that gives three full steps and one of 0.0025.
    while (T > PHYS_MIN_REMAINDER) {
        const f32 s = Min(h, T);
        steps.push_back(s);
        // Each phase finishes for all bodies before the next begins, so no body is a phase ahead
        // of another within a sub-step.
        for (PhysicObj_G* b : bodies) {
            b->UpdateWorldInertia();
            // GetForces accumulates, so without this reset the forces of earlier sub-steps would
            // be counted again.
            b->Forces = DYN_FORCES{};
        }
        for (PhysicObj_G* b : bodies) b->LimitSpeed(b->State);
        for (PhysicObj_G* b : bodies) b->ComputeIntegratorAccel();
        for (PhysicObj_G* b : bodies) b->ConvertForces();
        // The same state is passed as input and output, so the velocities are updated in place.
        for (PhysicObj_G* b : bodies) b->Integration1a(b->State, b->State, b->State, s);
        // Impacts sit between the two halves of the integration: 1a has made the new velocities,
        // and 1b has not yet moved the body with them.
        for (PhysicObj_G* b : bodies) b->ComputeImpacts();
        for (PhysicObj_G* b : bodies) b->Integration1b(b->State, b->State, b->State, s);
        T = T - s;
    }
    for (PhysicObj_G* b : bodies) {
        // Stores the shared step in each body, replacing the one it asked for itself; the next
        // GetTimeStep starts from this value.
        b->TimeStep = h;
        // Runs once per frame with the full dt, not with the length of a sub-step.
        b->ExitIntegrator(dt);
    }
    return steps;
}

// Adds the recording body to the physics fixture and a short way to make a placed ball.
class PhysicStepTest : public PhysicsBodyTest {
protected:
    void SetUp() override {
        PhysicsBodyTest::SetUp();
        gData.ClassMgr->RegisterClass("StepBody", "PhysicObj_G", StepBody::New);
    }
    // Makes a one-sphere body with its node at the given place and builds its physics. The result
    // is null if the body could not be made.
    StepBody* Ball(const Vec3f& at = Vec3f(0, 0, 0), f32 radius = 0.2f) {
        Lod_Z* lod = ShapesLod("BALL", {{Vec3f(0, 0, 0), radius}});
        StepBody* b = NewBody<StepBody>(BodyNode("BALL", lod, at), "StepBody");
        if (b) b->InitPhysics();
        return b;
    }
};

// The shortened steps follow 0.75 x radius / speed: 0.75 x 0.2 / 12 = 0.0125. The result stays
// between 0.01 and 0.02: radius 0.05 at 50 would give 0.00075 and is raised to 0.01, while radius
// 0.2 at 1 would give 0.15 and is held at 0.02. Shortening takes effect at once, but a step that
// may grow again climbs only part of the way per frame, further for a longer dt: from 0.01 to
// 0.013775 at 1/60, to 0.014224 at 0.02.
TEST_F(PhysicStepTest, TheStepABodyAsks) {
    struct Case {
        const char* name;
        f32 timeStep, radius, speed;
        bool interacting;
        f32 dt, expected, tol;
    } cases[] = {
        {"radius 0.2 at 12", 0.02f, 0.2f, 12.0f, true, 0.02f, 0.0125f, 1e-7f},
        {"radius 0.2 at 10", 0.02f, 0.2f, 10.0f, true, 0.02f, 0.015f, 1e-7f},
        {"radius 0.2 at 0.5", 0.02f, 0.2f, 0.5f, true, 0.02f, 0.02f, 0.0f},
        {"radius 0.2 at 1", 0.02f, 0.2f, 1.0f, true, 0.02f, 0.02f, 0.0f},
        {"radius 0.05 at 50: the floor", 0.02f, 0.05f, 50.0f, true, 0.02f, 0.01f, 0.0f},
        {"radius 0.02 at 100: the floor", 0.02f, 0.02f, 100.0f, true, 0.02f, 0.01f, 0.0f},
        {"alone it does not shorten", 0.02f, 0.2f, 12.0f, false, 0.02f, 0.02f, 0.0f},
        {"rising at 1/60", 0.01f, 0.2f, 0.0f, true, 1.0f / 60.0f, 0.013775f, 2e-6f},
        {"rising at 0.02", 0.01f, 0.2f, 0.0f, true, 0.02f, 0.014224f, 2e-6f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh body for each case, because GetTimeStep writes its answer back into TimeStep and
        // would otherwise carry one case into the next.
        PhysicObj_G* b = NewBody(nullptr);
        b->TimeStep = c.timeStep;
        b->Radius = c.radius;
        b->State.LinVel = Vec4f(0.0f, 0.0f, c.speed, 0.0f);
        EXPECT_NEAR(b->GetTimeStep(c.interacting, c.dt), c.expected, c.tol);
        EXPECT_NEAR(b->TimeStep, c.expected, c.tol);
    }
    // The fixed step: 0.02, the body's own step untouched.
    PhysicObj_G* b = NewBody(nullptr);
    // With FixedStep set, neither the speed of 100 nor the stored 0.0125 has a say in the answer.
    b->FixedStep = 1;
    b->TimeStep = 0.0125f;
    b->State.LinVel = Vec4f(0, 0, 100, 0);
    EXPECT_EQ(b->GetTimeStep(true, 0.02f), 0.02f);
    EXPECT_EQ(b->TimeStep, 0.0125f);
}

TEST_F(PhysicStepTest, TheFrameIsCutIntoTheStepAndARemainder) {
    StepBody* b = Ball();
    b->TimeStep = 0.02f;
    b->State.LinVel = Vec4f(12, 0, 0, 0);
    const std::vector<f32> steps = RunIslandFrame({b}, 0.04f, true);
    ASSERT_EQ(steps.size(), 4u);
    EXPECT_EQ(steps[0], 0.0125f);
    EXPECT_EQ(steps[1], 0.0125f);
    EXPECT_EQ(steps[2], 0.0125f);
    EXPECT_NEAR(steps[3], 0.0025f, 1e-7f);
    EXPECT_EQ(b->TimeStep, 0.0125f);
    // The four sub-steps together must cover the whole frame: 12 x 0.04 = 0.48.
    EXPECT_NEAR(b->State.Pos.x, 12.0f * 0.04f, 1e-5f);
    EXPECT_EQ(b->ForceCalls, 4);
    // The Part's example: 0.015, 0.015 and 0.01.
    b->TimeStep = 0.02f;
    b->State.LinVel = Vec4f(10, 0, 0, 0);
    const std::vector<f32> other = RunIslandFrame({b}, 0.04f, true);
    ASSERT_EQ(other.size(), 3u);
    EXPECT_NEAR(other[2], 0.01f, 1e-7f);
    // A remainder of 0.0001 or less is not simulated.
    b->FixedStep = 1;
    // Two fixed steps of 0.02 leave 0.00005, which is under the limit and is dropped.
    const std::vector<f32> rest = RunIslandFrame({b}, 0.04005f, true);
    EXPECT_EQ(rest.size(), 2u);
    // The loop tests for strictly more than the limit, so a frame of exactly 0.0001 takes no step
    // at all, though the preparation and the write-back still run.
    const std::vector<f32> least = RunIslandFrame({b}, 0.0001f, true);
    EXPECT_TRUE(least.empty());
}

TEST_F(PhysicStepTest, ABodyAtRestKeepsItsPoseExactly) {
    StepBody* b = Ball(Vec3f(1, 2, 3));
    Quat q = Turn(37.0f, Vec3f(0.0f, 0.6f, 0.8f));
    // A rotation the normalisation leaves as it is.
    for (int i = 0; i < 4; ++i) q.Normalize();
    b->State.Rot = q;
    // Both speeds are small but not zero. Integrated normally, 0.008 over 0.04 s would shift x by
    // 0.00032, enough to change its bits.
    b->State.LinVel = Vec4f(0.008f, 0.0f, 0.0f, 0.0f);
    b->State.AngVel = Vec4f(0.0f, 0.09f, 0.0f, 0.0f);
    const DYN_STATE before = b->State;
    RunIslandFrame({b}, 0.04f, true);
    // Compares bytes rather than values within a tolerance, so even a drift in the last bit fails.
    EXPECT_EQ(std::memcmp(&b->State.Pos, &before.Pos, sizeof before.Pos), 0);
    EXPECT_EQ(std::memcmp(&b->State.Rot, &before.Rot, sizeof before.Rot), 0);
    // The velocity is not changed either.
    EXPECT_EQ(b->State.LinVel.x, 0.008f);
    EXPECT_EQ(b->State.AngVel.y, 0.09f);
}

TEST_F(PhysicStepTest, SpeedLimits) {
    PhysicObj_G* b = NewBody(nullptr);
    // One MaxSpeed serves both velocities, but each is limited by its own length: with 500, a
    // linear 800 is cut to 500 while an angular 300 passes. Zero and negative values mean no
    // limit.
    struct Case {
        f32 max;
        Vec4f lin, ang;
        Vec3f linOut, angOut;
    } cases[] = {
        {500.0f, Vec4f(0, 800, 0, 0), Vec4f(0, 0, 300, 0), Vec3f(0, 500, 0), Vec3f(0, 0, 300)},
        {1000.0f, Vec4f(0, 0, 2000, 0), Vec4f(3000, 0, 0, 0), Vec3f(0, 0, 1000), Vec3f(1000, 0, 0)},
        {-1.0f, Vec4f(0, 0, 2000, 0), Vec4f(3000, 0, 0, 0), Vec3f(0, 0, 2000), Vec3f(3000, 0, 0)},
        {0.0f, Vec4f(0, 0, 2000, 0), Vec4f(0, 0, 0, 0), Vec3f(0, 0, 2000), Vec3f(0, 0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.max);
        b->MaxSpeed = c.max;
        DYN_STATE s;
        s.LinVel = c.lin;
        s.AngVel = c.ang;
        b->LimitSpeed(s);
        EXPECT_VEC3_NEAR(Vec3f(s.LinVel), c.linOut.x, c.linOut.y, c.linOut.z, 1e-3f);
        EXPECT_VEC3_NEAR(Vec3f(s.AngVel), c.angOut.x, c.angOut.y, c.angOut.z, 1e-3f);
    }
    // The velocity step limits what it makes.
    b->MaxSpeed = 500.0f;
    DYN_STATE s;
    s.LinAcc = Vec4f(0, 8000, 0, 0);
    // 8000 x 0.1 would make 800, so the 500 seen below shows that the limit is applied to the new
    // velocity and not just to the old one.
    b->Integration1a(s, s, s, 0.1f);
    EXPECT_NEAR(s.LinVel.y, 500.0f, 1e-3f);
    b->MaxSpeed = -1.0f;
    // Overwrites the 500 left by the previous call. LinAcc is still 8000, so without a limit y now
    // reaches the full 800, and the angular part gains 10 x 0.1 = 1.
    s.LinVel = Vec4f(1, 0, 0, 0);
    s.AngAcc = Vec4f(0, 0, 10, 0);
    b->Integration1a(s, s, s, 0.1f);
    EXPECT_FLOAT_EQ(s.LinVel.y, 800.0f);
    EXPECT_FLOAT_EQ(s.AngVel.z, 1.0f);
}

TEST_F(PhysicStepTest, DampingIsCappedAtTenAndScaledByTheMass) {
    PhysicObj_G* b = NewBody(nullptr);
    b->Mass = 3.0f;
    // The expected size is 0.001 x mass x min(speed, 10): 0.001 x 3 x 5 = 0.015, and 0.03 from
    // speed 10 upwards. The torque uses the same formula with the angular speed, and both point
    // against the motion.
    struct Case {
        f32 speed, force;
    } cases[] = {{25.0f, 0.03f}, {20.0f, 0.03f}, {10.0f, 0.03f}, {5.0f, 0.015f}, {0.0f, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        b->Forces = DYN_FORCES{};
        b->State.LinVel = Vec4f(0.0f, 0.0f, c.speed, 0.0f);
        b->State.AngVel = Vec4f(c.speed, 0.0f, 0.0f, 0.0f);
        b->Damping();
        EXPECT_NEAR(b->Forces.Force.z, -c.force, 1e-7f);
        EXPECT_NEAR(b->Forces.Torque.x, -c.force, 1e-7f);
        EXPECT_EQ(b->Forces.Force.x, 0.0f);
    }
}

TEST_F(PhysicStepTest, AQuarterTurnAboutYInOneSecond) {
    const f32 halfPi = 1.5707963f;
    // In one step of 1 s, and in fifty fixed steps.
    PhysicObj_G* one = NewBody(nullptr);
    DYN_STATE s;
    s.AngVel = Vec4f(0.0f, halfPi, 0.0f, 0.0f);
    // One large step must already be accurate, so the increment has to use the sine and cosine of
    // the half angle. Simply adding half the angle, 0.785, to the identity and normalising would
    // give y = 0.618 instead of 0.707.
    one->Integration1b(s, s, s, 1.0f);
    const f32 c = std::sqrt(0.5f);
    const f32 tol = 2e-3f;  // the table sine
    EXPECT_NEAR(s.Rot.y, c, tol);
    EXPECT_NEAR(s.Rot.w, c, tol);
    EXPECT_NEAR(s.Rot.x, 0.0f, tol);
    StepBody* b = Ball();
    b->FixedStep = 1;
    b->State.AngVel = Vec4f(0.0f, halfPi, 0.0f, 0.0f);
    // Fifty frames of 0.02 s make the same second, each with a single fixed sub-step, so this
    // checks that small increments add up to the same turn.
    for (int i = 0; i < 50; ++i) RunIslandFrame({b}, 0.02f, false);
    EXPECT_NEAR(b->State.Rot.y, c, tol);
    EXPECT_NEAR(b->State.Rot.w, c, tol);
    const Vec3f x = b->State.Rot * Vec3f(1, 0, 0);
    // A positive quarter turn about y carries the x axis onto -z. The tolerance is doubled because
    // errors in the quaternion grow when it turns a vector.
    EXPECT_NEAR(x.z, -1.0f, 2 * tol);
    // Half a turn about z for pi over 1 s.
    DYN_STATE h;
    h.AngVel = Vec4f(0.0f, 0.0f, 3.14159265f, 0.0f);
    one->Integration1b(h, h, h, 1.0f);
    // The sign is left open because a quaternion and its negative describe the same rotation.
    EXPECT_NEAR(std::fabs(h.Rot.z), 1.0f, tol);
    // The node follows the orientation through the write-back.
    EXPECT_NEAR((static_cast<Node_Z*>(b->Node.GetPtr())->GetRotInWorld() * Vec3f(1, 0, 0)).z, -1.0f, 2 * tol);
}

TEST_F(PhysicStepTest, TheContactNormalIsTheDepthWeightedDirectionOfTheRecords) {
    StepBody* b = NewBody<StepBody>(nullptr, "StepBody");
    PENETRATION records[3]{};
    records[0].Normal = Vec4f(1, 0, 0, 0);
    records[0].Depth = 0.3f;
    records[1].Normal = Vec4f(0, 1, 0, 0);
    records[1].Depth = 0.4f;
    records[2].Normal = Vec4f(0, 0, 1, 0);
    records[2].Depth = 0.0f;
    // The body holds a plain pointer range into this local array, with the end one past the last
    // record; later changes to the records are therefore seen by the next call.
    b->PenetrationBegin = records;
    b->PenetrationEnd = records + 3;
    // Off: the normal is left alone, the forces are still gathered.
    b->ContactNormal = Vec4f(7, 7, 7, 7);
    b->ComputeIntegratorAccel();
    EXPECT_EQ(b->ContactNormal.x, 7.0f);
    EXPECT_EQ(b->ForceCalls, 1);
    b->UseContactNormal = 1;
    b->ComputeIntegratorAccel();
    // The weighted sum is (0.3, 0.4, 0) with length 0.5, which normalises to (0.6, 0.8, 0). The
    // third record has no depth and so adds nothing to z.
    EXPECT_NEAR(b->ContactNormal.x, 0.6f, 1e-6f);
    EXPECT_NEAR(b->ContactNormal.y, 0.8f, 1e-6f);
    EXPECT_EQ(b->ContactNormal.z, 0.0f);
    EXPECT_EQ(b->ContactNormal.w, 0.0f);
    EXPECT_EQ(b->ForceCalls, 2);
    // A sum too short to turn into a direction stays as it is.
    records[0].Depth = 0.0005f;
    records[1].Depth = 0.0f;
    b->ComputeIntegratorAccel();
    EXPECT_NEAR(b->ContactNormal.x, 0.0005f, 1e-9f);
    // Without records: zero.
    b->PenetrationEnd = records;
    b->ComputeIntegratorAccel();
    EXPECT_EQ(b->ContactNormal.x, 0.0f);
    EXPECT_EQ(b->ContactNormal.y, 0.0f);
}

TEST_F(PhysicStepTest, TheImpactPassesStopOnceNothingChanges) {
    PhysicObj_G* b = NewBody(nullptr);
    // With no records at all the answer is still 1, not 0.
    EXPECT_EQ(b->ComputeImpacts(), 1);
    PENETRATION records[2]{};
    b->PenetrationBegin = records;
    b->PenetrationEnd = records + 2;
    // Zeroed records have neither normal nor depth, so the first pass finds nothing to change and
    // no second one follows.
    EXPECT_EQ(b->ComputeImpacts(), 1);
}

TEST_F(PhysicStepTest, TheFramePreparation) {
    StepBody* b = Ball();
    b->Radius = 0.5f;
    b->BaseMargin = 0.1f;
    b->State.LinVel = Vec4f(3, 0, 4, 0);  // 5
    b->State.AngVel = Vec4f(0, 2, 0, 0);  // 0.5 x 2 = 1
    // These flags and the values below start out nonzero so that the resets are visible
    // afterwards.
    b->ForceSleep = b->ExplodeNow = 1;
    b->ContactNow = b->TouchedNow = b->HitNow = 1;
    b->ImpactPower = b->CreatureImpactPower = 3.0f;
    // The body's own handle serves simply as a valid one, so that IsValid turning false proves the
    // clearing.
    b->LastGroundHdl = BaseObject_ZHdl(b->GetHandle());
    b->SteppedThisFrame = 0;
    b->InitUpdateDT(0.02f);
    EXPECT_EQ(b->SteppedThisFrame, 1);
    // The margin grows with linear speed plus radius times angular speed: 0.05 x (5 + 1) + 0.1 =
    // 0.4, which makes the interaction radius 0.9.
    EXPECT_FLOAT_EQ(b->Margin, 0.05f * 6.0f + 0.1f);
    EXPECT_FLOAT_EQ(b->Radius2, 0.25f);
    EXPECT_FLOAT_EQ(b->InteractionRadius, 0.5f + b->Margin);
    EXPECT_EQ(b->ForceSleep, 0);
    EXPECT_EQ(b->ExplodeNow, 0);
    // The hook runs before the per-step values go back to zero.
    ASSERT_EQ(b->Log.size(), 1u);
    EXPECT_FLOAT_EQ(b->LastDt, 0.02f);
    EXPECT_EQ(b->SeenContactNow, 1);
    EXPECT_EQ(b->ContactNow, 0);
    EXPECT_EQ(b->TouchedNow, 0);
    EXPECT_EQ(b->HitNow, 0);
    EXPECT_EQ(b->ImpactPower, 0.0f);
    EXPECT_EQ(b->CreatureImpactPower, 0.0f);
    EXPECT_FALSE(b->LastGroundHdl.IsValid());
    // The margin is at most 1.
    b->State.LinVel = Vec4f(100, 0, 0, 0);
    b->InitUpdateDT(0.02f);
    // Unlimited it would be 0.05 x (100 + 1) + 0.1 = 5.15.
    EXPECT_EQ(b->Margin, 1.0f);
}

TEST_F(PhysicStepTest, AfterTheFrameTheStepsRunInTheirOrder) {
    StepBody* b = Ball(Vec3f(0, 5, 0));
    // The state is moved to x = 1 while the node still stands at x = 0, so the node's x tells
    // whether the write-back has happened.
    b->State.Pos = Vec4f(1, 5, 0, 1);
    b->State.LinVel = Vec4f(3, 0, 4, 0);
    b->State.AngVel = Vec4f(0, 0, 0, 0);
    b->ForceFieldClock = 0.5f;
    // A nonzero power stands for a field acting in this frame; it is what makes the clock restart
    // at 0 after the hook.
    b->ForceFieldPower = 2.0f;
    b->SmoothSurfaceSpeed = 0.0f;
    b->ExitIntegrator(0.02f);
    // At the hook: the node already written back, the clock advanced, the surface speed and the
    // field's power not yet changed.
    EXPECT_EQ(b->Log.back(), "AfterUpdate");
    EXPECT_EQ(b->NodeAtAfterUpdate.x, 1.0f);
    EXPECT_FLOAT_EQ(b->ClockAtAfterUpdate, 0.52f);
    EXPECT_EQ(b->SurfaceAtAfterUpdate, 0.0f);
    EXPECT_EQ(b->PowerAtAfterUpdate, 2.0f);
    // After: the surface speed and its smoothing, the clock restarted by the field, the power gone.
    EXPECT_FLOAT_EQ(b->SurfaceSpeed, 5.0f + b->Radius * 0.0f);
    // The smoothed value starts at 0 and covers only the smoothing factor's share of the way to 5.
    EXPECT_NEAR(b->SmoothSurfaceSpeed, 5.0f * FastSmoothFactor(1.1f, 0.02f), 1e-6f);
    EXPECT_EQ(b->ForceFieldClock, 0.0f);
    EXPECT_EQ(b->ForceFieldPower, 0.0f);
    // A clock that never ran stays at -1 without a field.
    b->ForceFieldClock = -1.0f;
    // The first call already cleared the power, so this one and the next run without a field.
    b->ExitIntegrator(0.02f);
    EXPECT_EQ(b->ForceFieldClock, -1.0f);
    b->ForceFieldClock = 1.0f;
    b->ExitIntegrator(0.25f);
    // A running clock without a field keeps counting: 1 + 0.25.
    EXPECT_EQ(b->ForceFieldClock, 1.25f);
    // The world: bodies always lose resistance to the fields.
    PhysicWorld_G world;
    EXPECT_TRUE(world.CanLooseEnergy());
}

TEST_F(PhysicStepTest, TheSameRunGivesTheSameBits) {
    DYN_STATE results[2];
    Vec3f nodes[2];
    for (int run = 0; run < 2; ++run) {
        // Each run builds a new body from the same start, so nothing carried over in the body can
        // hide a difference.
        StepBody* b = Ball(Vec3f(0, 10, 0), 0.3f);
        b->AddGravity = b->AddDamping = true;
        b->State.LinVel = Vec4f(2, 3, -1, 0);
        b->State.AngVel = Vec4f(0.5f, 4, 1, 0);
        // Alternates between interacting and alone, so both ways of asking for a step are part of
        // the comparison.
        for (int i = 0; i < 60; ++i) RunIslandFrame({b}, 1.0f / 60.0f, i % 2 == 0);
        results[run] = b->State;
        nodes[run] = static_cast<Node_Z*>(b->Node.GetPtr())->GetWorldTranslation();
    }
    // Stricter than comparing floats with ==, which would accept 0.0 and -0.0 as equal.
    EXPECT_EQ(std::memcmp(&results[0], &results[1], sizeof results[0]), 0);
    EXPECT_EQ(std::memcmp(&nodes[0], &nodes[1], sizeof nodes[0]), 0);
    // It fell.
    EXPECT_LT(results[0].Pos.y, 10.0f);
}

}  // namespace
