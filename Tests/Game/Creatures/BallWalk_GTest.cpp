// The walking ball and its mover: the landing test's table, the burst, the smoothing rule, the
// ridden push (dead zone, front, wall and landing bounces) and the ball-against-ball impulse.
#include <cmath>

#include "Engine/World/SeadZone_Z.h"
#include "Game/Creatures/CommandHooks_G.h"
#include "Game/Creatures/LevelObjectHooks_G.h"
#include "Tests/Support/CreatureRigLevelObjects.h"

namespace {
constexpr f32 WalkDt = 1.0f / 60.0f;

class BallWalkTest : public CreatureRigLevelObjectsTest {
protected:
    // A ball on the rolling physics, its rider on it in BALLWALKING.
    Rig& RiddenBall(BallRig& b, const char* object) {
        b.Move->Kinematic = false;
        Rig& r = Spawn(Hero(), b.Move->GetPos(0) + Vec3f(0, 0.5f, 0), object);
        b.Move->SetCreature(r.M);
        r.M->ForceCurrentState(BALLWALKING);
        for (s32 k : {191, 192, 193, 200, 202, 204}) Param(k, 0.0f);
        Param(194, 2.0f);
        Param(195, 1.0f);
        Param(196, 0.5f);
        Param(197, 0.25f);
        Param(205, 0.7f);
        return r;
    }
};
}  // namespace

TEST_F(BallWalkTest, TheLandingTestsDistancesAndTheLinkedNode) {
    BallRig& b = Ball(Vec3f(60, 0.5f, 0));  // the top at y = 1.0
    Node_Z* n = LevelNode(Vec3f(61, 0, 0), "LANDER");
    const Node_ZHdl node(n->GetHandle());
    const struct {
        const char* What;
        Vec3f Pos;
        bool Lands, Linked;
    } rows[] = {
        {"0.24 above, 0.15 from the axis", {60.15f, 1.24f, 0}, true, true},
        {"0.2 from the axis", {60.2f, 1.0f, 0}, false, true},
        {"0.31 from the axis", {60.31f, 1.0f, 0}, false, false},
        {"0.26 above", {60, 1.26f, 0}, false, false},
    };
    for (const auto& r : rows) {
        b.Move->IgnoredNode = Node_ZHdl();
        EXPECT_EQ(b.Agent->CanLand(r.Pos, node), r.Lands) << r.What;
        EXPECT_EQ(b.Move->IgnoredNode.GetPtr() != nullptr, r.Linked) << r.What;
    }
    EXPECT_TRUE(b.Agent->HasFlag(IT_BALLWALK_AGENT_FLAG_SLIDE));
    EXPECT_EQ(IT_BallWalk_G::GetIndAgent(IT_BallWalk_G::GetAgentCount()), nullptr);
}

TEST_F(BallWalkTest, TheBurstHidesTheBallAndStopsIt) {
    BallRig& b = Ball(Vec3f(62, 0.5f, 0));
    b.Node->EnableFlag(NODE_COLLIDES);
    b.Move->Speed = Vec3f(1, 0, 0);
    b.Agent->Explode();
    EXPECT_FALSE(b.Node->GetFlag() & NODE_COLLIDES);
    EXPECT_FALSE(b.Move->HasFlag(IT_BallWalkMove_G::BALL_FLAG_MOVING));
    EXPECT_TRUE(b.Agent->Respawning);
    b.Move->Update(WalkDt);
    EXPECT_EQ(b.Move->Speed * b.Move->Speed, 0.0f);
    EXPECT_FALSE(b.Agent->CanLand(Vec3f(62, 1.0f, 0), Node_ZHdl()));
}

TEST_F(BallWalkTest, TheSmoothingRuleAndItsSnap) {
    Vec3f x(0, 0, 0);
    IT_BallWalkMove_G::Smooth(x, Vec3f(1, 0, 0), 1.2f, 0.033f);
    EXPECT_NEAR(x.x, 1.0f - 1.0f / 1.2f, 1e-5f);
    x = Vec3f(1.0f - 5e-4f, 0, 0);
    IT_BallWalkMove_G::Smooth(x, Vec3f(1, 0, 0), 1.2f, 0.033f);
    EXPECT_EQ(x.x, 1.0f);
    f32 v = 0.0f;
    IT_BallWalkMove_G::Smooth(v, 1.0f, 1.1f, 0.066f);
    EXPECT_NEAR(v, 1.0f - 1.0f / (1.1f * 1.1f), 1e-5f);
}

TEST_F(BallWalkTest, TheRunForcePushesAlongTheFrontAboveTheDeadZone) {
    BallRig& b = Ball(Vec3f(64, 0.5f, 0));
    Rig& r = RiddenBall(b, "WALKA");
    const Vec3f front = [&] {
        Vec3f f = b.Node->GetRotInWorld() * VEC3F_FRONT;
        f.y = 0.0f;
        f.Normalize();
        return f;
    }();
    const struct {
        f32 Force;
        f32 Push;
    } rows[] = {{0.19f, 0.0f}, {0.5f, 1.0f}, {1.0f, 2.0f}};
    for (const auto& row : rows) {
        b.Move->Speed = VEC3F_NULL;
        r.M->RunForce = front * row.Force;
        b.Move->RiddenStep(0.1f);
        EXPECT_NEAR(b.Move->Push * front, row.Push, 1e-4f) << row.Force;
        EXPECT_LE(b.Move->Push.y, 0.0f);
    }
}

TEST_F(BallWalkTest, AWallOrAHardLandingBouncesTheBall) {
    BallRig& b = Ball(Vec3f(66, 0.5f, 0));
    Rig& r = RiddenBall(b, "WALKB");
    r.M->RunForce = VEC3F_NULL;
    b.Move->WallHit = true;
    b.Move->GroundHit = true;
    b.Move->WallNormal = Vec3f(-1, 0, 0);
    b.Move->Speed = Vec3f(1, 0, 0);
    b.Move->RiddenStep(1e-4f);
    EXPECT_NEAR(b.Move->Speed.x, -0.5f, 1e-3f);
    b.Move->WallHit = false;
    // A landing at 0.15 does not bounce, one at 0.3 does, scaled by P(197).
    const struct {
        f32 Down, After;
    } rows[] = {{-0.15f, -0.15f}, {-0.3f, 0.075f}};
    for (const auto& row : rows) {
        b.Move->LandingHit = true;
        b.Move->GroundHit = true;
        b.Move->GroundNormal = VEC3F_UP;
        b.Move->Speed = Vec3f(0, row.Down, 0);
        b.Move->RiddenStep(1e-4f);
        EXPECT_NEAR(b.Move->Speed.y, row.After, 1e-3f) << row.Down;
    }
}

TEST_F(BallWalkTest, TwoRiddenBallsExchangeOneImpulseWhileApproaching) {
    BallRig& a = Ball(Vec3f(70, 0.5f, 0), 0.5f, "BALLWA");
    BallRig& c = Ball(Vec3f(71, 0.5f, 0), 0.5f, "BALLWC");
    RiddenBall(a, "WALKC");
    RiddenBall(c, "WALKD");
    a.Move->Speed = Vec3f(1, 0, 0);
    c.Move->Speed = Vec3f(-1, 0, 0);
    const Vec3f p(70.5f, 0.5f, 0), n(-1, 0, 0);
    // n from the contact towards this ball: vn = n . (va - vc) = -2, approaching.
    a.Move->UpdateCollisionBallWalk(c.Move, p, n);
    const f32 j = 1.9f * 2.0f / 2.0f;
    EXPECT_NEAR(a.Move->Speed.x, 1.0f - j, 1e-4f);
    EXPECT_NEAR(c.Move->Speed.x, -1.0f + j, 1e-4f);
    EXPECT_NEAR(a.Move->StunTime, 0.7f, 1e-6f);
    EXPECT_NEAR(c.Move->StunTime, 0.7f, 1e-6f);
    // The other ball's pass sees them separating: nothing more.
    const Vec3f va = a.Move->Speed, vc = c.Move->Speed;
    c.Move->UpdateCollisionBallWalk(a.Move, p, Vec3f(1, 0, 0));
    EXPECT_NEAR((a.Move->Speed - va).GetNorm(), 0.0f, 1e-6f);
    EXPECT_NEAR((c.Move->Speed - vc).GetNorm(), 0.0f, 1e-6f);
}

TEST_F(BallWalkTest, TheCollisionPassMeasuresTheVelocityRollsTheBallAndPlacesItsRider) {
    BallRig& b = Ball(Vec3f(66, 0.5f, 0));
    Rig& r = RiddenBall(b, "WALKC");
    unsigned char raw[sizeof(SeadZoneData_Z) * 4];
    SeadZone_Z zone(reinterpret_cast<SeadZoneData_Z*>(raw), 4, NODE_COLLIDES, NODE_HIDDEN);
    b.Move->Speed = Vec3f(1.0f, 0.0f, 0.0f);
    b.Move->ProbedNormal = Vec3f(0.0f, 0.8f, 0.6f);
    const f32 dt = 0.033f;
    Vec3f at = b.Move->GetPos(0);
    f32 rolled = 0.0f;
    for (s32 i = 0; i < 40; ++i) {
        const Vec3f next = at + Vec3f(dt, 0.0f, 0.0f);
        b.Move->Update(zone, at, next, next + VEC3F_FRONT, dt, 0);
        rolled += dt * b.Move->HorizontalSpeed / b.Move->Radius;
        at = next;
    }
    // The measured velocity reaches the move's 1 m/s, the ground normal the probed one.
    EXPECT_NEAR(b.Move->EffVel.x, 1.0f, 1e-3f);
    EXPECT_NEAR(b.Move->HorizontalSpeed, 1.0f, 1e-3f);
    EXPECT_NEAR(b.Move->GroundNormal.z, 0.6f * (1.0f - std::pow(1.1f, -40.0f)), 1e-3f);
    // Rolling along +x turns the ball about -z by the distance over the radius.
    const Vec3f top = b.Move->RollRot * VEC3F_UP;
    EXPECT_NEAR(std::atan2(top.x, top.y), rolled, 1e-2f);
    EXPECT_GT(rolled, 1.5f);
    EXPECT_NEAR(top.z, 0.0f, 1e-4f);
    // Its rider stands on the top the ball leans towards.
    EXPECT_NEAR((r.M->FuturePos - b.Move->GetTop()).GetNorm(), 0.0f, 1e-4f);

    // A frame of no time measures nothing and leaves the roll as it is.
    const Quat before = b.Move->RollRot;
    b.Move->Update(zone, at, at + Vec3f(0.1f, 0, 0), at, 0.0f, 0);
    EXPECT_TRUE(std::isfinite(b.Move->EffVel.x));
    EXPECT_NEAR(b.Move->EffVel.x, 1.0f, 1e-3f);
    EXPECT_NEAR(b.Move->RollRot.w, before.w, 1e-6f);
}

TEST_F(BallWalkTest, TheTurboPushesForItsFirstThreeTenthsAndCannotRestartBeforeItsEnd) {
    BallRig& b = Ball(Vec3f(68, 0.5f, 0));
    Rig& r = RiddenBall(b, "WALKD");
    r.M->RunForce = VEC3F_NULL;
    b.Move->Speed = VEC3F_NULL;
    b.Move->OnGround = true;
    b.Move->SetTurbo();
    ASSERT_EQ(b.Move->Turbos, 1);
    EXPECT_FLOAT_EQ(b.Move->TurboTime, 1.3f);
    const Vec3f dir = b.Move->TurboDir;
    const f32 dt = 0.05f;
    for (s32 i = 0; i < 5; ++i) b.Move->Update(dt);
    EXPECT_NEAR(b.Move->Speed * dir, 15.0f * 0.25f, 1e-3f);
    for (s32 i = 0; i < 10; ++i) {
        b.Move->OnGround = true;
        b.Move->SetTurbo();
        b.Move->Update(dt);
    }
    // Pushing stopped once 1.0 s was left; no second turbo while the first runs.
    EXPECT_LE(b.Move->Speed * dir, 15.0f * 0.3f + 1e-3f);
    EXPECT_GE(b.Move->Speed * dir, 15.0f * 0.25f - 1e-3f);
    EXPECT_EQ(b.Move->Turbos, 1);
    for (s32 i = 0; i < 12; ++i) b.Move->Update(dt);
    b.Move->OnGround = true;
    b.Move->SetTurbo();
    EXPECT_EQ(b.Move->Turbos, 2);
}

TEST_F(BallWalkTest, FrozenInteractionsHoldTheBallStillWhileItsTimersRun) {
    BallRig& b = Ball(Vec3f(70, 0.5f, 0));
    RiddenBall(b, "WALKE");
    const auto saved = gCommandHooks.InteractionsFrozen;
    gCommandHooks.InteractionsFrozen = [] { return true; };
    b.Move->Speed = Vec3f(1.0f, 0.0f, 0.0f);
    b.Move->BoostTime = 1.0f;
    b.Move->Update(0.1f);
    gCommandHooks.InteractionsFrozen = saved;
    EXPECT_EQ(b.Move->Speed * b.Move->Speed, 0.0f);
    EXPECT_NEAR(b.Move->BoostTime, 0.9f, 1e-6f);
}

TEST_F(BallWalkTest, ARollingBallKnocksAnImpactableCreatureWithinItsReachAway) {
    BallRig& b = Ball(Vec3f(72, 0.5f, 0));
    RiddenBall(b, "WALKF");
    RigOwnerSettings es;
    es.RealEnemy = true;
    Rig& near = Spawn(es, b.Move->GetPos(0) + Vec3f(0.1f, 0.0f, 0.0f), "ENEMYA");
    Rig& far = Spawn(es, b.Move->GetPos(0) + Vec3f(0.0f, 0.0f, 0.2f), "ENEMYB");
    for (Rig* e : {&near, &far}) static_cast<Enemies_G*>(e->Owner)->BallImpactable = true;
    ColLineResult_Z ground;
    ground.Normal = Vec4f(0.0f, 1.0f, 0.0f, 0.0f);
    b.Move->OnGround = true;
    b.Move->UpdateCollisionLineFlag(ground, b.Move->GetPos(0), 0);
    b.Move->Speed = Vec3f(1.0f, 0.0f, 0.0f);
    near.M->EventFlags = far.M->EventFlags = 0;
    near.M->ImpactType = far.M->ImpactType = 0;
    b.Move->Update(0.02f);
    // Within 0.15: the ball's impact bit, mode 1, away from the ball; 0.2 away: untouched.
    EXPECT_TRUE(near.M->EventFlags & IT_BallWalkMove_G::BALL_IMPACT_BIT);
    EXPECT_EQ(near.M->ImpactType, 1);
    EXPECT_NEAR(near.M->ImpactVector.x, 1.0f, 1e-3f);
    EXPECT_FALSE(far.M->EventFlags & IT_BallWalkMove_G::BALL_IMPACT_BIT);
    EXPECT_EQ(far.M->ImpactType, 0);
}
