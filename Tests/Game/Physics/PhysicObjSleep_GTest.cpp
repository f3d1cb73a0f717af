// Sleeping and waking: the sleep test's order (far from the origin, the camera and the player's
// distances, rest, fields, the timer), the ground search, the island's sleep and wake of a body
// and its agent, and the three put-away operations; the dropped scenes end asleep.
#include <gtest/gtest.h>

#include "Engine/Scene/Camera_Z.h"
#include "Tests/Game/Physics/PhysicsSceneFixture.h"

namespace {

// An owner agent that counts its suspends and restores.
struct CountingOwner : IT_DYNBASE_G {
    static BaseObject_Z* New() { return new CountingOwner; }
    void Suspend() override {
        ++Suspends;
        IT_DYNBASE_G::Suspend();
    }
    void Restore() override {
        ++Restores;
        IT_DYNBASE_G::Restore();
    }
    s32 Suspends = 0;
    s32 Restores = 0;
};

Camera_Z* gSleepCamera = nullptr;
Vec3f gSleepPlayer(0, 0, 0);

class SleepTest : public PhysicsSceneTest {
protected:
    void SetUp() override {
        PhysicsSceneTest::SetUp();
        gData.ClassMgr->RegisterClass("Camera_Z", "Object_Z", Camera_Z::NewObject);
        gData.ClassMgr->RegisterClass("CountingOwner", "IT_DYNBASE_G", CountingOwner::New);
        savedCamera = PhysicWorld_G::PlayerCamera;
        PhysicWorld_G::PlayerCamera = [] { return gSleepCamera; };
        gSleepCamera = nullptr;
    }
    void TearDown() override {
        PhysicWorld_G::PlayerCamera = savedCamera;
        gSleepCamera = nullptr;
        PhysicsSceneTest::TearDown();
    }
    // A camera at the origin looking down +z.
    Camera_Z* Camera() {
        auto* cam = static_cast<Camera_Z*>(gData.ClassMgr->NewObject(Name_Z("Camera_Z"), Name_Z("CAM")).GetPtr());
        Mat4x4 id;
        id.SetIdentity();
        cam->Frustrum.Near = 0.1f;
        cam->Frustrum.Far = cam->Frustrum.OccludedFar = 100.0f;
        cam->Frustrum.Planes.BuildFrustrum(id, Vec3f(0, 0, 0), 1.0f, 1.0f, 0.1f, 100.0f);
        Node_Z* n = BodyNode("CAMNODE", cam);
        cam->UpdateObject(n, nullptr);
        return cam;
    }
    // A ball at p, placed and built, resting (timer about to run out).
    PhysicObj_G* Resting(const Vec3f& p) {
        PhysicObj_G* b = Ball(p, 0.2f);
        b->InitPhysics();
        b->SleepTimer = 0.0f;
        b->NoGroundCheck = 1;
        return b;
    }
    CountingOwner* Owner(PhysicObj_G* b) {
        auto* a = static_cast<CountingOwner*>(gData.ClassMgr->NewObject(Name_Z("CountingOwner")).GetPtr());
        *b->GetAgent() = Agent_ZHdl(a->GetHandle());
        b->AgentCache = nullptr;
        return a;
    }
    Camera_Z* (*savedCamera)() = nullptr;
};

TEST_F(SleepTest, FarFromTheOriginABodySleepsAtAnySpeed) {
    struct Case {
        Vec3f pos;
        bool asleep;
    } cases[] = {{Vec3f(0, 0, 2001), true}, {Vec3f(2000, 0, 1), true}, {Vec3f(1999.9f, 0, 0), false}, {Vec3f(1999, 0, 0), false}};
    for (const Case& c : cases) {
        PhysicObj_G* b = Resting(Vec3f(0, 0, 0));
        b->State.Pos = Vec4f(c.pos.x, c.pos.y, c.pos.z, 1.0f);
        b->SleepRefPos = b->State.Pos;
        b->SmoothSurfaceSpeed = 50.0f;
        EXPECT_EQ(b->TestSleeping(1.0f / 60.0f), c.asleep) << c.pos.x << " " << c.pos.z;
    }
}

TEST_F(SleepTest, ThePlayersDistanceCountsOnlyOnceThePlayerIsKnown) {
    PhysicObj_G* b = Resting(Vec3f(0, 0, 0));
    b->SmoothSurfaceSpeed = 1.0f;  // not at rest
    b->PlayerDistance = 150.0f;    // beyond FarSleepDistance 100
    b->PlayerKnown = 0;
    EXPECT_FALSE(b->TestSleeping(0.02f));
    b->PlayerKnown = 1;
    EXPECT_TRUE(b->TestSleeping(0.02f));
    // A body kept awake is not sent to sleep by the distance.
    b->NeverSleep = 1;
    EXPECT_FALSE(b->TestSleeping(0.02f));
}

TEST_F(SleepTest, ASeenBodyStaysAwakeWithinFiveOfThePlayerUnlessUnderWater) {
    gSleepCamera = Camera();
    PhysicObj_G* b = Resting(Vec3f(0, 0, 4));  // in front of the camera
    b->PlayerKnown = 1;
    b->SleepTimer = 10.0f;
    b->PlayerDistance = 4.5f;
    EXPECT_FALSE(b->TestSleeping(0.02f));
    b->PlayerDistance = 5.5f;
    EXPECT_TRUE(b->TestSleeping(0.02f));
    // Behind the camera: not seen, NearAwakeDistance 0 lets it sleep.
    b->State.Pos = Vec4f(0, 0, -4, 1);
    b->SleepRefPos = b->State.Pos;
    b->PlayerDistance = 4.5f;
    EXPECT_TRUE(b->TestSleeping(0.02f));
    // Under water the camera is not asked.
    b->State.Pos = Vec4f(0, 0, 4, 1);
    b->SleepRefPos = b->State.Pos;
    b->DepthOrigin = 1.0f;
    EXPECT_TRUE(b->TestSleeping(0.02f));
    // Without a camera nothing is seen either.
    b->DepthOrigin = -100000.0f;
    gSleepCamera = nullptr;
    EXPECT_TRUE(b->TestSleeping(0.02f));
    // Seen, the far distance is raised to 5 too: a player 4 away with FarSleepDistance 1.
    gSleepCamera = Camera();
    b->FarSleepDistance = 1.0f;
    b->SmoothSurfaceSpeed = 1.0f;
    b->PlayerDistance = 4.0f;
    EXPECT_FALSE(b->TestSleeping(0.02f));
}

TEST_F(SleepTest, TheRestTimerReachesTwoSecondsAtTheHundredAndTwentyFirstCall) {
    PhysicObj_G* b = Resting(Vec3f(0, 0, 0));
    s32 first = 0;
    for (s32 i = 1; i <= 200 && !first; ++i)
        if (b->TestSleeping(1.0f / 60.0f)) first = i;
    EXPECT_EQ(first, 121);
    // Moving more than 0.05, or a smoothed speed above 0.1, restarts it in IsSleeping.
    b->SleepTimer = 1.9f;
    b->State.Pos.x += 0.06f;
    EXPECT_FALSE(b->IsSleeping(0.02f));
    EXPECT_EQ(b->SleepTimer, 0.0f);
    EXPECT_EQ(b->SleepRefPos.x, b->State.Pos.x);
    b->SleepTimer = 1.9f;
    b->SmoothSurfaceSpeed = 0.2f;
    EXPECT_FALSE(b->IsSleeping(0.02f));
    EXPECT_EQ(b->SleepTimer, 0.0f);
}

TEST_F(SleepTest, AFieldForceOfSquaredLengthOneLetsTheBodySleep) {
    PhysicObj_G* b = Resting(Vec3f(0, 0, 0));
    b->LocalizeDynDur();
    b->SleepTimer = 10.0f;
    // A directional field of radius 8 at the body: its fall-off 1 - (0.001 / 8)^2 rounds to 1, so
    // the force is the power along (0, 1, 0).
    ASSERT_TRUE(phys->AddForceField(nullptr, Vec3f(0, 0, 0), Vec3f(0, 1, 0), 1.0f, 1.0f, 8.0f, 0));
    EXPECT_TRUE(b->TestSleeping(0.02f));
    phys->Reset();
    ASSERT_TRUE(phys->AddForceField(nullptr, Vec3f(0, 0, 0), Vec3f(0, 1, 0), 1.0001f, 1.0f, 8.0f, 0));
    EXPECT_FALSE(b->TestSleeping(0.02f));
}

TEST_F(SleepTest, ForcedOrWithoutGroundANeverSleepingBodySleeps) {
    PhysicObj_G* b = Resting(Vec3f(0, 0, 0));
    b->NeverSleep = 1;
    b->SleepTimer = 10.0f;
    EXPECT_FALSE(b->IsSleeping(0.02f));
    b->ForceSleep = 1;
    EXPECT_TRUE(b->IsSleeping(0.02f));
    b->ForceSleep = 0;
    // No ground object in the world: no ground under the body.
    b->NoGroundCheck = 0;
    EXPECT_TRUE(b->IsSleeping(0.02f));
    EXPECT_EQ(b->GroundSearched, 0);
    // With ground it stays awake, and the search is not made again.
    physfix::GroundShapes* g = Ground();
    g->Boxes.push_back(physfix::GroundBox(Vec3f(0, -1, 0), Vec3f(5, 0.5f, 5)));
    EXPECT_FALSE(b->IsSleeping(0.02f));
    EXPECT_EQ(b->GroundSearched, 1);
    const s32 rays = g->Lines;
    EXPECT_FALSE(b->IsSleeping(0.02f));
    EXPECT_EQ(g->Lines, rays);
}

TEST_F(SleepTest, SleepAndWakeSuspendAndRestoreTheAgentOnce) {
    PhysicObj_G* b = Resting(Vec3f(0, 0, 0));
    CountingOwner* a = Owner(b);
    b->SleepMe();
    b->SleepMe();
    EXPECT_EQ(a->Suspends, 1);
    EXPECT_EQ(b->Asleep, 1);
    EXPECT_NE(a->ScriptFlags() & AGENT_FLAG_RESTORE_KEEPS, 0u);
    EXPECT_EQ(a->ScriptFlags() & AGENT_FLAG_SUSPEND_KEEPS, 0u);
    // Waking an awake body only clears its island's mark.
    phys->Update(1.0f / 60.0f);
    b->WakeMe();
    const s32 restores = a->Restores;
    ASSERT_NE(b->GroupIndex, 0u);
    PWorldGroup* island = phys->GetGroups().Get(static_cast<u16>(b->GroupIndex));
    b->Asleep = 0;
    island->Sleeping = 1;
    b->WakeMe();
    EXPECT_EQ(island->Sleeping, 0);
    EXPECT_EQ(a->Restores, restores);
    b->Asleep = 1;
    b->WakeMe();
    EXPECT_EQ(b->Asleep, 0);
    EXPECT_EQ(a->Restores, restores + 1);
    EXPECT_EQ(a->ScriptFlags() & AGENT_FLAG_RESTORE_KEEPS, 0u);
    EXPECT_NE(a->ScriptFlags() & AGENT_FLAG_SUSPEND_KEEPS, 0u);
}

TEST_F(SleepTest, ThePutAwayOperationsHideStopAndStoreTheBody) {
    struct Case {
        const char* what;
        void (PhysicObj_G::*op)();
        u8 forced;
    } cases[] = {{"InitSleepItem", &PhysicObj_G::InitSleepItem, 0},
                 {"ExitSleepItem", &PhysicObj_G::ExitSleepItem, 1},
                 {"SleepItem", &PhysicObj_G::SleepItem, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PhysicObj_G* b = Resting(Vec3f(0, 0, 0));
        CountingOwner* a = Owner(b);
        b->NeverSleep = 1;
        b->State.LinVel = Vec4f(1, 2, 3, 0);
        b->State.AngVel = Vec4f(1, 0, 0, 0);
        b->Flags |= PHYS_MOVE_FLAGS_SET;
        (b->*c.op)();
        Node_Z* n = b->GetNodePtr();
        EXPECT_NE(n->GetFlag() & NODE_HIDDEN, 0u);
        EXPECT_EQ(b->NeverSleep, 0);
        EXPECT_EQ(b->Asleep, 1);
        EXPECT_EQ(b->Stored, 1);
        EXPECT_EQ(b->ForceSleep, c.forced);
        EXPECT_EQ(b->State.LinVel.y, 0.0f);
        EXPECT_EQ(b->State.AngVel.x, 0.0f);
        EXPECT_EQ(b->Flags & PHYS_MOVE_FLAGS_SET, 0u);
        EXPECT_EQ(a->Suspends, 1);
        // A placement brings it back.
        b->SetMyPosAndRot(Vec3f(1, 0, 0), QUAT_NULL);
        EXPECT_EQ(b->Asleep, 0);
        EXPECT_EQ(b->Stored, 0);
        EXPECT_EQ(n->GetFlag() & NODE_HIDDEN, 0u);
    }
}

// The dropped scenes: each island sleeps, its agents suspended, about 2 s after the bodies rest.
TEST_F(SleepTest, DroppedBodiesFallAsleepAboutTwoSecondsAfterTheyRest) {
    physfix::GroundShapes* g = Ground();
    g->Boxes.push_back(physfix::GroundBox(Vec3f(0, -0.5f, 0), Vec3f(10, 0.5f, 10)));
    PhysicObj_G* ball = Ball(Vec3f(0, 1.5f, 0), 0.3f);
    PhysicObj_G* fast = Ball(Vec3f(5, 10.0f, 5), 0.1f);
    CountingOwner* a = Owner(ball);
    CountingOwner* f = Owner(fast);
    for (PhysicObj_G* b : {ball, fast}) b->GroundContactParams.x = 1.0f;
    PhysicObj_G* bodies[2] = {ball, fast};
    const f32 radius[2] = {0.3f, 0.1f};
    s32 restFrame[2] = {-1, -1}, sleepFrame[2] = {-1, -1};
    for (s32 i = 0; i < 60 * 10 && (sleepFrame[0] < 0 || sleepFrame[1] < 0); ++i) {
        phys->Update(1.0f / 60.0f);
        for (int k = 0; k < 2; ++k) {
            PhysicObj_G* b = bodies[k];
            const bool rests = b->SmoothSurfaceSpeed < 0.1f && b->State.Pos.y < radius[k] + 0.01f;
            if (restFrame[k] < 0 && rests) restFrame[k] = i;
            if (sleepFrame[k] < 0 && b->Asleep) sleepFrame[k] = i;
        }
    }
    for (int k = 0; k < 2; ++k) {
        ASSERT_GE(restFrame[k], 0) << k;
        ASSERT_GE(sleepFrame[k], 0) << k;
        EXPECT_NEAR((sleepFrame[k] - restFrame[k]) / 60.0f, 2.0f, 0.5f) << k;
    }
    EXPECT_GT(fast->State.Pos.y, 0.0f);
    EXPECT_EQ(a->Suspends, 1);
    EXPECT_EQ(f->Suspends, 1);
    for (PhysicObj_G* b : {ball, fast}) {
        PWorldGroup* island = phys->GetGroups().Get(static_cast<u16>(b->GroupIndex));
        ASSERT_NE(island, nullptr);
        EXPECT_EQ(island->Sleeping, 1);
    }
}

}  // namespace
