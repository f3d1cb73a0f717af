// The impulse response of the contact records: the normal pass (restitution, resting push, the
// separating band), the friction pass, the impact powers and the creature flags, two-body records.
#include <cmath>

#include <gtest/gtest.h>

#include "Tests/Game/Physics/PhysicsSceneFixture.h"

namespace {

class ImpactTest : public PhysicsSceneTest {
protected:
    // A body of mass 1 whose contact point is its centre (no turn), moving at v.
    PhysicObj_G* Mover(const Vec3f& v) {
        PhysicObj_G* b = Ball(Vec3f(0, 0, 0), 0.5f);
        b->InitPhysics();
        b->InvMass = 1.0f;
        b->Mass = 1.0f;
        b->State.LinVel = Vec4f(v.x, v.y, v.z, 0.0f);
        b->State.AngVel = Vec4f(0, 0, 0, 0);
        b->ImpactPower = 0.0f;
        b->CreatureImpactPower = 0.0f;
        b->ContactNow = 0;
        return b;
    }
    // A ground record of the body with n = (0, 1, 0) at its centre.
    PENETRATION Ground(PhysicObj_G* b, f32 depth, f32 energyLoss, f32 friction = 0.0f) {
        PENETRATION p{};
        p.Obj = b;
        p.OtherObj = nullptr;
        p.Depth = depth;
        p.Normal = Vec4f(0, 1, 0, 0);
        p.Point = b->State.Pos;
        p.Point.w = 0.0f;
        p.SurfaceVelocity = Vec4f(0, 0, 0, 0);
        p.Friction = friction;
        p.EnergyLoss = energyLoss;
        return p;
    }
    IT_DYNBASE_G* Owner(PhysicObj_G* b, u32 kind) {
        IT_DYNBASE_G* a = OwnerAgent();
        a->EnableKindFlag(kind);
        *b->GetAgent() = Agent_ZHdl(a->GetHandle());
        b->AgentCache = nullptr;
        return a;
    }
};

TEST_F(ImpactTest, TheNormalPassStopsBouncesPushesAndPulls) {
    struct Row {
        f32 vy, depth, loss;
        f32 answer, vyAfter;
    };
    const Row rows[] = {
        {-2.0f, 0.0005f, 1.0f, 2.0f, 0.0f},      // stopped
        {-2.0f, 0.0005f, 0.5f, 3.0f, 1.0f},      // bounces up at 1
        {0.0f, 0.021f, 1.0f, 0.02f, 0.02f},      // resting: pushed apart by the depth beyond 0.001
        {0.05f, 0.0005f, 1.0f, 0.0f, 0.05f},     // separating fast enough: nothing
        {0.015f, 0.0005f, 1.0f, 0.015f, 0.0f},   // separating slowly: a small pull
    };
    for (const Row& r : rows) {
        PhysicObj_G* b = Mover(Vec3f(0, r.vy, 0));
        PENETRATION p = Ground(b, r.depth, r.loss);
        const f32 answer = ComputeImpact(&p, false);
        EXPECT_NEAR(answer, r.answer, 1e-5f) << r.vy << " " << r.depth << " " << r.loss;
        EXPECT_NEAR(b->State.LinVel.y, r.vyAfter, 1e-5f) << r.vy << " " << r.depth << " " << r.loss;
        EXPECT_EQ(b->ContactNow, 1);
        EXPECT_NEAR(b->ImpactPower, Max(-r.vy, 0.0f), 1e-6f);
    }
}

TEST_F(ImpactTest, FrictionIsLimitedByTheApproachAndNeedsIt) {
    PhysicObj_G* b = Mover(Vec3f(3, -2, 0));
    PENETRATION p = Ground(b, 0.0005f, 1.0f, 0.25f);
    EXPECT_NEAR(ComputeImpact(&p, true), 0.5f, 1e-5f);
    EXPECT_NEAR(b->State.LinVel.x, 2.5f, 1e-5f);
    EXPECT_NEAR(b->State.LinVel.y, -2.0f, 1e-5f);
    EXPECT_NEAR(b->State.LinVel.z, 0.0f, 1e-6f);
    // Sliding without approach: no friction at all.
    PhysicObj_G* c = Mover(Vec3f(3, 0, 0));
    PENETRATION q = Ground(c, 0.0005f, 1.0f, 0.25f);
    EXPECT_EQ(ComputeImpact(&q, true), 0.0f);
    EXPECT_EQ(c->State.LinVel.x, 3.0f);
    // No friction parameter, or no sliding: nothing.
    PhysicObj_G* d = Mover(Vec3f(0, -2, 0));
    PENETRATION r = Ground(d, 0.0005f, 1.0f, 0.25f);
    EXPECT_EQ(ComputeImpact(&r, true), 0.0f);
    r.Friction = 0.0f;
    d->State.LinVel.x = 3.0f;
    EXPECT_EQ(ComputeImpact(&r, true), 0.0f);
    EXPECT_EQ(d->State.LinVel.x, 3.0f);
}

// A resting contact held up by the push separates slowly, so the approach gives it no friction;
// the normal impulse the record has given in this solve does, up to the friction times it, and
// what it has spent is not given twice.
TEST_F(ImpactTest, ARestingContactHoldsByTheNormalImpulseItGave) {
    PhysicObj_G* b = Mover(Vec3f(0.5f, 0.005f, 0));
    PENETRATION p = Ground(b, 0.0005f, 1.0f, 0.25f);
    p.NormalImpulse = 1.0f;  // the body's mass is 1: a budget of 0.25 in speed
    EXPECT_NEAR(ComputeImpact(&p, true), 0.25f, 1e-5f);
    EXPECT_NEAR(b->State.LinVel.x, 0.25f, 1e-5f);
    EXPECT_NEAR(p.FrictionImpulse, 0.25f, 1e-5f);
    // The budget is spent: the next pass slides on.
    EXPECT_EQ(ComputeImpact(&p, true), 0.0f);
    EXPECT_NEAR(b->State.LinVel.x, 0.25f, 1e-5f);
    // A small slide within the budget is stopped, using only what it needs.
    PhysicObj_G* c = Mover(Vec3f(0.1f, 0.005f, 0));
    PENETRATION q = Ground(c, 0.0005f, 1.0f, 0.25f);
    q.NormalImpulse = 1.0f;
    EXPECT_NEAR(ComputeImpact(&q, true), 0.1f, 1e-5f);
    EXPECT_NEAR(c->State.LinVel.x, 0.0f, 1e-6f);
    EXPECT_NEAR(q.FrictionImpulse, 0.1f, 1e-5f);
    // Clearing the solve's scratch takes the budget away again.
    c->State.LinVel.x = 0.1f;
    ImpactClearCarried(&q, &q + 1);
    EXPECT_EQ(q.NormalImpulse, 0.0f);
    EXPECT_EQ(q.FrictionImpulse, 0.0f);
    EXPECT_EQ(ComputeImpact(&q, true), 0.0f);
    EXPECT_EQ(c->State.LinVel.x, 0.1f);
}

// Separating faster than the band: nothing on a fresh record; a record that already pushed in this
// solve takes back what goes beyond its bounce (of the approach the solve started with) and its
// resting push, never more than it gave.
TEST_F(ImpactTest, ASeparatingRecordTakesBackOnlyWhatItPushed) {
    struct Row {
        f32 vy, given, loss, start;
        f32 answer, vyAfter, givenAfter;
    };
    const Row rows[] = {
        {0.05f, 0.0f, 1.0f, 0.0f, 0.0f, 0.05f, 0.0f},    // nothing given: nothing taken
        {0.05f, 1.0f, 1.0f, 0.0f, 0.05f, 0.0f, 0.95f},   // pushed too hard: back to resting
        {0.05f, 0.03f, 1.0f, 0.0f, 0.03f, 0.02f, 0.0f},  // all of it taken back, and no more
        {1.0f, 3.0f, 0.5f, 2.0f, 0.0f, 1.0f, 3.0f},      // a bounce at half the approach is kept
        {1.5f, 3.0f, 0.5f, 2.0f, 0.5f, 1.0f, 2.5f},      // a faster one is brought back to it
    };
    for (const Row& r : rows) {
        PhysicObj_G* b = Mover(Vec3f(0, r.vy, 0));
        PENETRATION p = Ground(b, 0.0005f, r.loss);
        p.NormalImpulse = r.given;
        p.StartApproach = r.start;
        EXPECT_NEAR(ComputeImpact(&p, false), r.answer, 1e-5f) << r.given;
        EXPECT_NEAR(b->State.LinVel.y, r.vyAfter, 1e-5f) << r.given;
        EXPECT_NEAR(p.NormalImpulse, r.givenAfter, 1e-5f) << r.given;
    }
}

// A resting contact's impulse starts the next solve; an impact's does not (a bounce is not given
// twice), nor does a kept contact whose point has moved away.
TEST_F(ImpactTest, TheNextSolveStartsFromTheRestingImpulsesOnly) {
    PhysicObj_G* b = Mover(Vec3f(0, -0.2f, 0));
    PENETRATION p = Ground(b, 0.0005f, 1.0f);
    PhysicObj_G* list[1] = {b};
    b->PenetrationBegin = &p;
    b->PenetrationEnd = &p + 1;
    PhysComputeImpacts(list, list + 1);
    EXPECT_NEAR(b->State.LinVel.y, 0.0f, 1e-5f);
    ASSERT_EQ(b->WarmCount, 1);
    EXPECT_NEAR(b->Warm[0].Impulse, 0.2f, 1e-5f);
    // The same contact, approaching as before: the kept impulse alone stops it, in one pass.
    b->State.LinVel.y = -0.2f;
    PENETRATION again = Ground(b, 0.0005f, 1.0f);
    b->PenetrationBegin = &again;
    b->PenetrationEnd = &again + 1;
    EXPECT_EQ(PhysComputeImpacts(list, list + 1), 1);
    EXPECT_NEAR(b->State.LinVel.y, 0.0f, 1e-5f);
    // An impact at 2 is solved but not kept.
    b->State.LinVel.y = -2.0f;
    PENETRATION hit = Ground(b, 0.0005f, 0.5f);
    b->PenetrationBegin = &hit;
    b->PenetrationEnd = &hit + 1;
    PhysComputeImpacts(list, list + 1);
    EXPECT_NEAR(b->State.LinVel.y, 1.0f, 1e-5f);
    EXPECT_EQ(b->WarmCount, 0);
    // A kept contact whose point moved 0.05 away gives nothing to the new record.
    b->State.LinVel.y = -0.2f;
    PENETRATION rest = Ground(b, 0.0005f, 1.0f);
    b->PenetrationBegin = &rest;
    b->PenetrationEnd = &rest + 1;
    PhysComputeImpacts(list, list + 1);
    ASSERT_EQ(b->WarmCount, 1);
    b->State.LinVel.y = -0.2f;
    PENETRATION moved = Ground(b, 0.0005f, 1.0f);
    moved.Point.x += 0.05f;
    b->PenetrationBegin = &moved;
    b->PenetrationEnd = &moved + 1;
    ImpactClearCarried(&moved, &moved + 1);
    ImpactWarmStart(b);
    EXPECT_NEAR(b->State.LinVel.y, -0.2f, 1e-6f);
    EXPECT_EQ(moved.NormalImpulse, 0.0f);
    b->PenetrationBegin = b->PenetrationEnd = nullptr;
}

TEST_F(ImpactTest, ASkippedRecordTouchesNothing) {
    PhysicObj_G* b = Mover(Vec3f(0, -2, 0));
    PENETRATION p = Ground(b, 0.0005f, -1.0f);
    EXPECT_EQ(ComputeImpact(&p, false), 0.0f);
    EXPECT_EQ(ComputeImpact(&p, true), 0.0f);
    EXPECT_EQ(b->ContactNow, 0);
    EXPECT_EQ(b->ImpactPower, 0.0f);
    EXPECT_EQ(b->State.LinVel.y, -2.0f);
    PENETRATION none = Ground(b, 0.0f, 1.0f);
    EXPECT_EQ(ComputeImpact(&none, false), 0.0f);
    PENETRATION orphan = Ground(b, 0.01f, 1.0f);
    orphan.Obj = nullptr;
    EXPECT_EQ(ComputeImpact(&orphan, false), 0.0f);
    EXPECT_EQ(b->State.LinVel.y, -2.0f);
    ComputeContact(&p);
    EXPECT_EQ(b->State.LinVel.y, -2.0f);
}

TEST_F(ImpactTest, TwoBodiesShareTheImpulseAndKeepTheirMomentum) {
    PhysicObj_G* a = Mover(Vec3f(0, -1, 0));
    PhysicObj_G* b = Mover(Vec3f(0.3f, 2, 0));
    a->State.Pos = Vec4f(0, 1, 0, 1);
    b->InvMass = 0.5f;
    b->Mass = 2.0f;
    b->InvInertiaWorld = a->InvInertiaWorld;
    PENETRATION p = Ground(a, 0.002f, 0.7f, 0.4f);
    p.OtherObj = b;
    p.Point = Vec4f(0.1f, 0.5f, 0.05f, 0.0f);
    const Vec3f before = Vec3f(a->State.LinVel.x, a->State.LinVel.y, a->State.LinVel.z) * a->Mass +
                         Vec3f(b->State.LinVel.x, b->State.LinVel.y, b->State.LinVel.z) * b->Mass;
    EXPECT_GT(ComputeImpact(&p, true), 0.0f);
    EXPECT_GT(ComputeImpact(&p, false), 0.0f);
    const Vec3f after = Vec3f(a->State.LinVel.x, a->State.LinVel.y, a->State.LinVel.z) * a->Mass +
                        Vec3f(b->State.LinVel.x, b->State.LinVel.y, b->State.LinVel.z) * b->Mass;
    EXPECT_NEAR(after.x, before.x, 1e-5f);
    EXPECT_NEAR(after.y, before.y, 1e-5f);
    EXPECT_NEAR(after.z, before.z, 1e-5f);
    EXPECT_EQ(a->ContactNow, 1);
    EXPECT_EQ(b->ContactNow, 1);
    EXPECT_NEAR(a->ImpactPower, 3.0f, 1e-5f);
    EXPECT_NEAR(b->ImpactPower, 3.0f, 1e-5f);
    // The bodies no longer approach at the contact's centre line.
    EXPECT_GT(a->State.LinVel.y, -1.0f);
    EXPECT_LT(b->State.LinVel.y, 2.0f);
}

TEST_F(ImpactTest, CreatureFlagsWriteTheCreaturePowerOnly) {
    struct Row {
        u32 a, b;
        bool aCreature, bCreature;
    };
    const Row rows[] = {{0x1000, 0x200000, true, false}, {0x200000, 0x1000, false, true}, {0x1000, 0x1000, false, false}};
    for (const Row& r : rows) {
        PhysicObj_G* a = Mover(Vec3f(0, -1, 0));
        PhysicObj_G* b = Mover(Vec3f(0, 0, 0));
        Owner(a, r.a);
        Owner(b, r.b);
        a->ImpactPower = b->ImpactPower = 0.25f;
        a->CreatureImpactPower = b->CreatureImpactPower = 5.0f;
        PENETRATION p = Ground(a, 0.0005f, 1.0f);
        p.OtherObj = b;
        ComputeImpact(&p, false);
        // Written even below an earlier value; the plain power left alone then.
        EXPECT_FLOAT_EQ(a->CreatureImpactPower, r.aCreature ? 1.0f : 5.0f);
        EXPECT_FLOAT_EQ(a->ImpactPower, r.aCreature ? 0.25f : 1.0f);
        EXPECT_FLOAT_EQ(b->CreatureImpactPower, r.bCreature ? 1.0f : 5.0f);
        EXPECT_FLOAT_EQ(b->ImpactPower, r.bCreature ? 0.25f : 1.0f);
    }
    // A pair with NoImpactPower records none; a ground record of such a body still does.
    PhysicObj_G* a = Mover(Vec3f(0, -1, 0));
    PhysicObj_G* b = Mover(Vec3f(0, 0, 0));
    b->NoImpactPower = 1;
    PENETRATION p = Ground(a, 0.0005f, 1.0f);
    p.OtherObj = b;
    ComputeImpact(&p, false);
    EXPECT_EQ(a->ImpactPower, 0.0f);
    EXPECT_EQ(b->ImpactPower, 0.0f);
    a->NoImpactPower = 1;
    a->State.LinVel = Vec4f(0, -1, 0, 0);
    PENETRATION g = Ground(a, 0.0005f, 1.0f);
    ComputeImpact(&g, false);
    EXPECT_EQ(a->ImpactPower, 1.0f);
}

// A stack of three bodies falling at 1 onto the ground: the lowest holds its ground record and
// its record with the middle one, the middle one its record with the top one (a two-body record
// sits in the first body's buffer only). Solved body by body, the middle body is stopped by the
// lowest, then pushed back down by the top one, and the lower contact is left closing at 0.5;
// solved together, every contact ends resolved.
TEST_F(ImpactTest, AStacksRecordsSolvedTogetherLeaveNoContactClosing) {
    for (const bool together : {false, true}) {
        PhysicObj_G* low = Mover(Vec3f(0, -1, 0));
        PhysicObj_G* mid = Mover(Vec3f(0, -1, 0));
        PhysicObj_G* top = Mover(Vec3f(0, -1, 0));
        PENETRATION lowRecords[2] = {Ground(low, 0.0005f, 1.0f), Ground(low, 0.0005f, 1.0f)};
        lowRecords[1].OtherObj = mid;
        lowRecords[1].Normal = Vec4f(0, -1, 0, 0);
        PENETRATION midRecords[1] = {Ground(mid, 0.0005f, 1.0f)};
        midRecords[0].OtherObj = top;
        midRecords[0].Normal = Vec4f(0, -1, 0, 0);
        low->PenetrationBegin = lowRecords;
        low->PenetrationEnd = lowRecords + 2;
        mid->PenetrationBegin = midRecords;
        mid->PenetrationEnd = midRecords + 1;
        top->PenetrationBegin = top->PenetrationEnd = nullptr;
        PhysicObj_G* bodies[3] = {low, mid, top};
        if (together) {
            const s32 passes = PhysComputeImpacts(bodies, bodies + 3);
            EXPECT_GT(passes, 1);
            EXPECT_LE(passes, PHYS_MAX_IMPACT_PASSES);
        } else {
            for (PhysicObj_G* b : bodies) b->ComputeImpacts();
        }
        const f32 closingLow = mid->State.LinVel.y > low->State.LinVel.y ? 0.0f : low->State.LinVel.y - mid->State.LinVel.y;
        if (together) {
            // Within the passes' stop: every answer below 0.01.
            EXPECT_GT(low->State.LinVel.y, -0.01f);
            EXPECT_LT(closingLow, 0.01f);
            EXPECT_GT(top->State.LinVel.y - mid->State.LinVel.y, -0.01f);
            // Momentum: the ground took all of it.
            EXPECT_NEAR(low->State.LinVel.y + mid->State.LinVel.y + top->State.LinVel.y, 0.0f, 0.03f);
        } else {
            // (within the first body's passes' stop)
            EXPECT_NEAR(mid->State.LinVel.y, -0.5f, 0.01f);
            EXPECT_NEAR(mid->State.LinVel.y - low->State.LinVel.y, -0.5f, 0.01f);
        }
    }
}

}  // namespace
