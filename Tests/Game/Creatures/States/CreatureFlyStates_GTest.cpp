// The glide with a flying item on the rig: its force integrator, the updrafts, the one-second
// landing check and the landing that lets the item go.
#include <gtest/gtest.h>

#include <cmath>

#include "Tests/Support/CreatureRigCarry.h"

namespace {
class CreatureFlyStatesTest : public CreatureRigCarryTest {
protected:
    void SetUp() override {
        CreatureRigCarryTest::SetUp();
        Param(50, 1.2f);
        Param(51, 0.0f);
        Param(52, 2.0f);
        Param(53, 1.0f);
        Param(54, 0.0f);
    }
    // A player at p with a flying item (gravity coefficient coef), walking with it.
    Rig& Glider(const Vec3f& p, f32 coef = 1.0f, RigCarryItem** item = nullptr, u32 flags = CARRY_FLAG_FLY) {
        RigOwnerSettings s;
        s.Player = true;
        s.Start = CARRYWALK;
        Rig& r = Spawn(s, p);
        RigCarryItem* it = Item(flags, p + Vec3f(0, 0, 0.3f));
        it->FlyGravityFactor = coef;
        GiveItem(r, it);
        if (item) *item = it;
        return r;
    }
};
}  // namespace

// Without stick or updraft the glide sinks at g x parameter 50 / parameter 52.
TEST_F(CreatureFlyStatesTest, TheGlideSettlesAtItsSinkingSpeed) {
    struct Row {
        f32 Coef;
        f32 Sink;
    };
    const Row rows[] = {{1.0f, -0.6f}, {0.25f, -0.15f}};
    for (const Row& row : rows) {
        TearDown();
        SetUp();
        RigCarryItem* it = nullptr;
        Rig& r = Glider(Vec3f(85, 20, 0), row.Coef, &it);
        Steps(150);
        ASSERT_EQ(r.FirstFrameIn(FLY), 0) << r.Dump();
        EXPECT_EQ(r.M->CurrentState, FLY) << r.Dump();
        EXPECT_NEAR(r.M->TotalSpeed.y, row.Sink, 0.01f) << r.Dump();
        EXPECT_NEAR(r.M->TotalSpeed.x, 0.0f, 1e-4f);
        EXPECT_TRUE(Holds(r, it));
        EXPECT_EQ(r.M->GetMoveFlagsHigh() & STATE_MOVE_HIGH_NORMAL_STATE, 0u);
        EXPECT_GT(CountSound("sound", 96), 100);
    }
}

// The glide test: a player with a flying item, in the air or in an updraft stronger than
// parameter 50.
TEST_F(CreatureFlyStatesTest, TheGlideTestWantsAFlyingItemAndAirOrAnUpdraft) {
    struct Row {
        const char* Name;
        bool Player;
        u32 Flags;
        Vec3f At;
        f32 Gravity;
        bool Flies;
    };
    const Row rows[] = {
        {"air", true, CARRY_FLAG_FLY, Vec3f(85, 5, 0), 1.2f, true},
        {"not flying", true, 0, Vec3f(85, 5, 0), 1.2f, false},
        {"no player", false, CARRY_FLAG_FLY, Vec3f(85, 5, 0), 1.2f, false},
        {"ground", true, CARRY_FLAG_FLY, Vec3f(85, 0, 0), 1.2f, false},
        {"updraft", true, CARRY_FLAG_FLY, Vec3f(98, 0, 5), 1.2f, true},
        {"weak updraft", true, CARRY_FLAG_FLY, Vec3f(98, 0, 5), 3.5f, false},
    };
    for (const Row& row : rows) {
        TearDown();
        SetUp();
        Param(50, row.Gravity);
        RigOwnerSettings s;
        s.Player = row.Player;
        Rig& r = Spawn(s, row.At);
        Steps(2);
        PCommand_Z pad;
        EXPECT_FALSE(PST_DoesFly(r.M, pad)) << row.Name;
        GiveItem(r, Item(row.Flags, row.At + Vec3f(0, 0, 0.3f)));
        EXPECT_EQ(PST_DoesFly(r.M, pad), row.Flies) << row.Name;
    }
}

// The glide's integrator in one frame: no climbing without an updraft, except the momentum an
// updraft gave, which lasts until the creature sinks.
TEST_F(CreatureFlyStatesTest, WithoutAnUpdraftTheRiseIsCancelledUnlessAnUpdraftGaveIt) {
    Rig& r = Glider(Vec3f(85, 20, 0));
    Steps(5);
    ASSERT_EQ(r.M->CurrentState, FLY) << r.Dump();
    PCommand_Z pad;
    struct Row {
        bool InUpdraft;
        f32 Vy;
        f32 Want;
        bool After;
    };
    // F.y = -1.2 - 2 v.y; the rise is kept only while it came from an updraft.
    const Row rows[] = {
        {false, 0.5f, 0.0f, false},
        {true, 0.5f, 0.5f + (-1.2f - 2.0f * 0.5f) * Dt, true},
        {true, -0.1f, -0.1f + (-1.2f + 2.0f * 0.1f) * Dt, false},
    };
    for (const Row& row : rows) {
        r.M->FlyInUpdraft = row.InUpdraft;
        r.M->EffectiveSpeed = Vec3f(0, row.Vy, 0);
        r.M->StateWorkValue2 = 0.0f;
        PST_Func_Fly(r.M, Dt, pad);
        EXPECT_NEAR(r.M->TotalSpeed.y, row.Want, 1e-5f) << row.Vy;
        EXPECT_EQ(r.M->FlyInUpdraft, row.After) << row.Vy;
    }
}

// Held up in an updraft: the glide rises, hovers, and the one-second check lands it at the end of
// the first second; the landing then lets the item go back where it comes from and WAIT follows.
TEST_F(CreatureFlyStatesTest, HeldUpForASecondItLandsAndLetsTheItemGo) {
    RigCarryItem* it = nullptr;
    Rig& r = Glider(Vec3f(98, 1, 5), 1.0f, &it);
    StateAnims("HERO", {227, 228, 231, 232}, 0.3f);
    Steps(120);
    ASSERT_EQ(r.FirstFrameIn(FLY), 0) << r.Dump();
    const s32 land = r.FirstFrameIn(FLYLAND);
    // The window starts on the first frame: the earliest landing is one second later.
    // (fifty frames of 0.02 s summed in floats reach 1.0 on the 50th or the 51st)
    EXPECT_GE(land, 49) << r.Dump();
    EXPECT_LE(land, 50) << r.Dump();
    EXPECT_GT(r.Frames[20].Pos.y, 1.0f) << r.Dump();
    // Rising in the updraft played the rising animation.
    bool rose = false;
    for (const RigFrame& f : r.Frames) rose |= f.Anim == 232;
    EXPECT_TRUE(rose);
    EXPECT_EQ(CountSound("stopsound", 96), 1);
    const s32 wait = r.FirstFrameIn(WAIT);
    EXPECT_NEAR((wait - land) * Dt, 0.3f, Dt + 1e-4f) << r.Dump();
    EXPECT_FALSE(Holds(r, it));
    EXPECT_TRUE(IT_Carrying::LastRespawn);
    // Let go, the glider vanished (the rig's game lists no player: its return waits).
    EXPECT_TRUE(Away(it));
    EXPECT_EQ(it->Prompt.Disabled, 1);
    EXPECT_TRUE(r.M->GetMoveFlagsHigh() & STATE_MOVE_HIGH_NORMAL_STATE);
}

// On the ground without a strong enough updraft the glide lands at once; an item without "FLY"
// never glides.
TEST_F(CreatureFlyStatesTest, OnTheGroundOrWithoutAFlyingItemThereIsNoGlide) {
    RigCarryItem* it = nullptr;
    Rig& r = Glider(Vec3f(85, 20, 0), 1.0f, &it);
    StateAnims("HERO", {228}, 0.3f);
    Steps(5);
    ASSERT_EQ(r.M->CurrentState, FLY);
    // The item's kind is no longer a flying one: the glide test fails, FLYLAND.
    it->ItemFlags = 0;
    Step();
    EXPECT_EQ(r.M->CurrentState, FLYLAND) << r.Dump();

    TearDown();
    SetUp();
    Rig& q = Glider(Vec3f(85, 20, 0), 1.0f, &it, 0);
    Steps(10);
    EXPECT_EQ(q.CountOf(FLY), 0) << q.Dump();
    EXPECT_GT(q.CountOf(FALL), 0) << q.Dump();
}

// One frame of the integrator: the stick's thrust along the facing (parameter 51) and across it
// (parameter 54), the drags (52, 53), and the animation by the vertical force and the side push.
TEST_F(CreatureFlyStatesTest, ThrustDragAndTheGlidingAnimations) {
    Param(51, 2.0f);
    Param(54, 3.0f);
    Rig& r = Glider(Vec3f(85, 20, 0));
    StateAnims("HERO", {227, 229, 230, 231, 232, 233, 234}, 0.1f);
    Steps(10);
    ASSERT_EQ(r.M->CurrentState, FLY) << r.Dump();
    ASSERT_EQ(r.M->CurrentAnim, 231) << r.Dump();
    const Vec3f front = r.M->FastNode->GetRotInWorld() * VEC3F_FRONT;
    const Vec3f side(front.z, 0.0f, -front.x);
    struct Row {
        f32 F, S;     // the stick along the front and the side
        Vec3f V;      // the velocity read
        f32 Updraft;  // an updraft's force at the creature (a volume around it)
        s32 Anim;
    };
    const Row rows[] = {
        {1.0f, 0.0f, Vec3f(0, -0.5f, 0), 0.0f, 231},
        {0.0f, 0.5f, Vec3f(0.2f, -0.5f, 0), 0.0f, 229},
        {0.0f, -0.5f, Vec3f(0, -0.5f, 0.1f), 0.0f, 230},
        {0.0f, 0.0f, Vec3f(0, 0, 0), 5.0f, 232},
        {0.0f, 0.5f, Vec3f(0, 0, 0), 5.0f, 233},
        {0.0f, -0.5f, Vec3f(0, 0, 0), 5.0f, 234},
    };
    PCommand_Z pad;
    for (const Row& row : rows) {
        std::unique_ptr<FlyUpVolumeAgent_G> lift;
        if (row.Updraft > 0.0f) {
            lift = std::make_unique<FlyUpVolumeAgent_G>();
            const Vec3f p = r.M->GetPos(0);
            lift->Place(p - Vec3f(1, 0, 1), p + Vec3f(1, 1, 1), row.Updraft);  // its bottom at the creature: full force
        }
        r.M->RunForce = front * row.F + side * row.S;
        r.M->EffectiveSpeed = row.V;
        r.M->StateWorkValue2 = 0.0f;
        r.M->FlyInUpdraft = false;
        PST_Func_Fly(r.M, Dt, pad);
        Vec3f f = VEC3F_DOWN * 1.2f + front * (row.F * 2.0f) + side * (row.S * 3.0f) - VEC3F_UP * (row.V.y * 2.0f) -
                  Vec3f(row.V.x, 0, row.V.z) * 1.0f + VEC3F_UP * row.Updraft;
        const Vec3f want = row.V + f * Dt;
        EXPECT_NEAR(r.M->TotalSpeed.x, want.x, 1e-5f) << row.Anim;
        EXPECT_NEAR(r.M->TotalSpeed.y, want.y, 1e-5f) << row.Anim;
        EXPECT_NEAR(r.M->TotalSpeed.z, want.z, 1e-5f) << row.Anim;
        EXPECT_EQ(r.M->CurrentAnim, row.Anim);
    }
}
