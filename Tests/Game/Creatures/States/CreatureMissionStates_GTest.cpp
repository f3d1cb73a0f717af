// The poses missions hold creatures in, through real states in the rig: the action pose's end at
// its animation's length (held in a cycle past its message 12) with one report to the missions,
// the still poses, the semaphore's entry that goes on in the same frame (its leaving call too),
// the fishing wait with and without its mission, and the push lift's animations by push level and
// stage, its stop and restart, and its hold without the mission.
#include <vector>

#include "Engine/Anim/PlayAnim_Z.h"
#include "Tests/Support/CreatureRigHide.h"

class CreatureMissionStatesTest : public CreatureRigHideTest {
protected:
    void SetUp() override {
        CreatureRigHideTest::SetUp();
        Param(103, 0.0f);
    }
    Rig& Posed(MOVE_STATES state, const char* object = "POSED") {
        Rig& r = Watcher(Here, WAIT, false, object);
        StateAnims(object, {11, 322, 600}, 1.0f);
        for (s32 a = 136; a <= 155; ++a) Anim(object, a, 0.4f);
        r.M->ForceCurrentState(state);
        return r;
    }
    // The state's entry frame and the frame it was left in (frames of the creature's trace).
    static s32 LeftAt(const Rig& r, s32 state) {
        for (const RigFrame& f : r.Frames)
            for (s32 s : f.Left)
                if (s == state) return f.Frame;
        return -1;
    }
};

// A 1.5 s action without message 12 ends in the first frame at or after 1.5 s, in STATIC_WAIT with
// its pose, and the missions are told once.
TEST_F(CreatureMissionStatesTest, TheActionEndsAtItsLengthWithOneReport) {
    Rig& r = Posed(WAIT);
    Anim("POSED", 600, 1.5f);
    r.M->StaticActionAnim = 600;
    r.M->ForceCurrentState(STATIC_ACTION);
    std::vector<f32> times;
    for (s32 i = 0; i < 120 && (r.M->CurrentState == STATIC_ACTION); ++i) {
        times.push_back(r.M->RunningState == STATIC_ACTION ? r.M->TimeInState : 0.0f);
        Step();
    }
    ASSERT_EQ(r.M->CurrentState, STATIC_WAIT) << r.Dump();
    ASSERT_GE(times.size(), 2u);
    EXPECT_GE(times.back(), 1.5f);
    EXPECT_LT(times[times.size() - 2], 1.5f);
    EXPECT_EQ(EventsOf("actionended").size(), 1u);
    EXPECT_EQ(r.M->CurrentAnim, 322);
    EXPECT_EQ(r.M->TotalSpeed.x, 0.0f);
    // The still pose holds.
    Steps(60);
    EXPECT_EQ(r.M->CurrentState, STATIC_WAIT);
    EXPECT_EQ(r.CountOf(STATIC_WAIT), 1);
    EXPECT_EQ(EventsOf("actionended").size(), 1u);
}

// With message 12 the action ends only in a cycle in which the animation is before the message:
// sped up past its message, it holds until the animation comes round again.
TEST_F(CreatureMissionStatesTest, AnActionWithItsHoldMessageEndsOnlyBeforeIt) {
    for (bool message : {false, true}) {
        TearDown();
        SetUp();
        Rig& r = Posed(WAIT);
        Anim("POSED", 600, 1.0f, message ? std::vector<std::pair<f32, s32>>{{0.5f, 12}} : std::vector<std::pair<f32, s32>>{});
        r.M->StaticActionAnim = 600;
        r.M->ForceCurrentState(STATIC_ACTION);
        Steps(31);  // 0.6 s into the animation, past 0.5
        ASSERT_EQ(r.M->CurrentState, STATIC_ACTION);
        PST_TOOLS_SetAnimSpeed(r.M, 2.0f);  // its length is now 0.5 s
        Step();
        if (!message) {
            EXPECT_EQ(r.M->CurrentState, STATIC_WAIT);
            continue;
        }
        EXPECT_EQ(r.M->CurrentState, STATIC_ACTION) << r.Dump();
        s32 n = 0;
        while (r.M->CurrentState == STATIC_ACTION && n < 100) Step(), ++n;
        EXPECT_EQ(r.M->CurrentState, STATIC_WAIT);
        // Held until the animation comes round (0.4 s of it were left).
        EXPECT_GE(n, 8);
        EXPECT_LE(n, 21);
        EXPECT_EQ(EventsOf("actionended").size(), 1u);
    }
}

// SEMAPHORE_INIT is left in the frame it is entered: by its end the creature is in SEMAPHORE_CORE
// with animation 11. Its leaving call asks for SEMAPHORE_CORE too.
TEST_F(CreatureMissionStatesTest, TheSemaphoreGoesOnToItsCoreInTheEntryFrame) {
    Rig& r = Posed(SEMAPHORE_INIT);
    r.M->TotalSpeed = Vec3f(1, 0, 1);
    Step();
    EXPECT_EQ(r.M->CurrentState, SEMAPHORE_CORE);
    EXPECT_EQ(r.Frames.back().Entered, (std::vector<s32>{SEMAPHORE_INIT, SEMAPHORE_CORE}));
    EXPECT_EQ(r.M->CurrentAnim, 11);
    EXPECT_EQ(r.M->TotalSpeed.x, 0.0f);
    Steps(20);
    EXPECT_EQ(r.M->CurrentState, SEMAPHORE_CORE);
    // A leaving call of the entry state (another state asked for meanwhile) still goes on to the core.
    const s32 waits = r.CountOf(WAIT);
    r.M->RunningState = SEMAPHORE_INIT;
    r.M->SetCurrentState(WAIT);
    Step();
    EXPECT_EQ(r.M->CurrentState, SEMAPHORE_CORE);
    EXPECT_EQ(r.M->PreviousState, SEMAPHORE_INIT);
    EXPECT_EQ(r.CountOf(WAIT), waits);
}

// The shooting gallery's and the fishing wait's still characters; the fishing wait does nothing
// without its mission.
TEST_F(CreatureMissionStatesTest, TheGalleryAndTheFishingWaitHoldStill) {
    Rig& r = Posed(SHOOTTARGETINIT);
    r.M->TotalSpeed = Vec3f(1, 0, 0);
    Steps(20);
    EXPECT_EQ(r.M->CurrentState, SHOOTTARGETINIT);
    EXPECT_EQ(r.M->TotalSpeed.x, 0.0f);
    for (bool mission : {false, true}) {
        FishingRunning = mission;
        r.M->ForceCurrentState(FISHING_WAIT);
        r.M->TotalSpeed = Vec3f(1, 0, 0);
        Step();
        EXPECT_EQ(r.M->TotalSpeed.x, mission ? 0.0f : 1.0f) << mission;
        Steps(20);
        EXPECT_EQ(r.M->CurrentState, FISHING_WAIT);
    }
}

// The push lift: before the first stage 137 + trunc(7 level); at 144 with the first stage the
// stage change 145, then 146 after it; in the second stage 146 + trunc(8 level); the push
// stopped after the first stage ends it (155), then it starts again (136) and pushes on.
TEST_F(CreatureMissionStatesTest, ThePushLiftFollowsTheLevelAndTheStages) {
    Rig& r = Posed(PUSHLIFTSTART);
    LiftRunning = true;
    Step();
    EXPECT_EQ(r.M->CurrentAnim, 136);
    while (r.M->CurrentState == PUSHLIFTSTART && r.Frames.size() < 100) Step();
    ASSERT_EQ(r.M->CurrentState, PUSHLIFTCURRENT);
    EXPECT_GE(r.FirstFrameIn(PUSHLIFTCURRENT) - r.FirstFrameIn(PUSHLIFTSTART), static_cast<s32>(0.4f / Dt));
    struct Case {
        f32 level;
        s32 anim;
    } first[] = {{0.0f, 137}, {0.3f, 139}, {0.5f, 140}, {0.72f, 142}, {0.99f, 143}, {1.0f, 144}, {1.7f, 144}};
    for (const Case& k : first) {
        Lift.PushLevel = k.level;
        Step();
        EXPECT_EQ(r.M->CurrentAnim, k.anim) << k.level;
    }
    Lift.Stage1 = true;
    Step();
    EXPECT_EQ(r.M->CurrentAnim, 145);
    s32 n = 0;
    while (r.M->CurrentAnim == 145 && n < 100) Step(), ++n;
    EXPECT_EQ(r.M->CurrentAnim, 146);
    EXPECT_GE(n, static_cast<s32>(0.4f / Dt));
    Lift.Stage2 = true;
    struct Case second[] = {{0.4f, 149}, {0.99f, 153}, {1.0f, 154}, {0.0f, 146}};
    for (const Case& k : second) {
        Lift.PushLevel = k.level;
        Step();
        EXPECT_EQ(r.M->CurrentAnim, k.anim) << k.level;
    }
    Lift.Stopped = true;
    Step();
    EXPECT_EQ(r.M->CurrentState, PUSHLIFTEND);
    EXPECT_EQ(r.M->CurrentAnim, 155);
    Lift = PushLiftState_G{};
    n = 0;
    while (r.M->CurrentState == PUSHLIFTEND && n < 100) Step(), ++n;
    EXPECT_EQ(r.M->CurrentState, PUSHLIFTSTART);
    EXPECT_EQ(r.M->CurrentAnim, 136);
    EXPECT_EQ(LeftAt(r, PUSHLIFTEND) >= 0, true);
}

// A push stopped before the first stage is reached does not end the push: the level still picks
// the animation.
TEST_F(CreatureMissionStatesTest, AStopBeforeTheFirstStageDoesNotEndThePush) {
    Rig& r = Posed(PUSHLIFTCURRENT);
    LiftRunning = true;
    Lift.Stopped = true;
    Lift.PushLevel = 0.5f;
    Steps(30);
    EXPECT_EQ(r.M->CurrentState, PUSHLIFTCURRENT);
    EXPECT_EQ(r.M->CurrentAnim, 140);
    EXPECT_EQ(r.CountOf(PUSHLIFTEND), 0);
    Lift.Stage1 = true;
    Step();
    EXPECT_EQ(r.M->CurrentState, PUSHLIFTEND);
}

// Without the mission the push holds its animation and never ends by itself.
TEST_F(CreatureMissionStatesTest, WithoutTheMissionThePushHolds) {
    Rig& r = Posed(PUSHLIFTCURRENT);
    Lift.PushLevel = 1.0f;
    Lift.Stage1 = Lift.Stopped = true;
    Steps(60);
    EXPECT_EQ(r.M->CurrentState, PUSHLIFTCURRENT);
    EXPECT_EQ(r.M->CurrentAnim, 137);
    EXPECT_EQ(r.CountOf(PUSHLIFTCURRENT), 1);
}
