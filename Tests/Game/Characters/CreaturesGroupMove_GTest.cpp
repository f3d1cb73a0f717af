// The group creatures' move: its life cycle, the box that holds it, the steering and the clams'
// bite and crush against a fixture zone whose fields the tests set.
#include <utility>

#include <gtest/gtest.h>

#include "Engine/Core/Random_Z.h"
#include "Engine/Includes/Smooth_Z.h"
#include "Engine/World/Collision_Z.h"
#include "Engine/World/SeadZone_Z.h"
#include "Game/Characters/CreaturesGroupMove_G.h"
#include "Game/Characters/GroupAgent_G.h"
#include "Game/Creatures/CreaturesMove_G.h"
#include "Tests/Support/GroupMoveFixture.h"


TEST_F(GroupMoveTest, InitResetAndStartValues) {
    CreaturesGroupMove_G* m = NewGroupMove(Vec3f(0, 0, 0));
    EXPECT_FLOAT_EQ(m->TurnSharpness, 1.2f);
    EXPECT_EQ(m->MemberIndex, -1);
    EXPECT_FALSE(m->HasFlag(MOVE_FLAG_ZONE_ANY));
    EXPECT_EQ(m->ModeStep, nullptr);
    EXPECT_TRUE(m->NeedsLight);
    m->MemberIndex = 3;
    m->BeginClams();
    // Query 1 answers 0 for a clam just set up and 1 once the state is GROUP_GONE, as the check
    // after Reset shows.
    EXPECT_EQ(m->TestState(1), 0);
    m->Reset();
    EXPECT_EQ(m->State, GROUP_GONE);
    EXPECT_EQ(m->TestState(1), 1);
    EXPECT_GE(m->Scale, 0.5f);
    EXPECT_LT(m->Scale, 1.0f);
    EXPECT_EQ(m->SpeedStep, nullptr);
    // Reset clears the step functions but keeps the member's place in its zone: the 3 set above
    // survives.
    EXPECT_EQ(m->MemberIndex, 3);
}

TEST_F(GroupMoveTest, RandomizedSharpnessStaysInItsRange) {
    CreaturesGroupMove_G* m = NewGroupMove(Vec3f(0, 0, 0));
    m->RandomizeTurn = true;
    s32 redraws = 0;
    f32 last = m->TurnSharpness;
    // 500 steps of 0.02 make 10 seconds, time enough for more than three new draws.
    for (int i = 0; i < 500; ++i) {
        m->Update(0.02f);
        if (m->TurnSharpness != last) ++redraws;
        last = m->TurnSharpness;
        // The range applies to drawn values, so checking starts only once the sharpness has
        // changed from its start value.
        if (redraws) {
            EXPECT_GE(m->TurnSharpness, 1.05f);
            EXPECT_LT(m->TurnSharpness, 1.25f);
        }
    }
    EXPECT_GT(redraws, 3);
}

TEST_F(GroupMoveTest, BoxHoldsFromInsideOnly) {
    CreaturesGroupMove_G* m = NewGroupMove(Vec3f(0, 0, 0));
    m->KeepInBox = true;
    m->BoundBox = UnitBox();
    m->Speed = Vec3f(10, 0, 0);
    Vec3f np, dir;
    // The step is 10 * 0.1 = 1 along X. From 0.9 it would end at 1.9, outside the box of half-size
    // 1, so the position stays at 0.9.
    m->ComputeNewPos(Vec3f(0.9f, 0, 0), np, dir, 0.1f, 0);
    EXPECT_FLOAT_EQ(np.x, 0.9f);
    // A member already outside is not held: 2.0 + 1 gives 3.0, which lets it travel back in
    // instead of freezing where it is.
    m->ComputeNewPos(Vec3f(2.0f, 0, 0), np, dir, 0.1f, 0);
    EXPECT_FLOAT_EQ(np.x, 3.0f);
}

TEST_F(GroupMoveTest, BlendFactorAndSeparation) {
    EXPECT_NEAR(FastSmoothFactor(1.3f, 1.0f / 50.0f), 0.1653f, 1e-4f);
    GroupTriggerZone_G* z = NewZone(2);
    CreaturesGroupMove_G* m = NewGroupMove(Vec3f(0, 0, 0));
    m->GroupZone = GroupTriggerZone_GHdl(z->GetHandle());
    m->MemberIndex = 0;
    // The pair is filled by hand. Dist2 covers just the horizontal 0.15, while the offset also has
    // 0.1 of height; that height must not reach the velocity, hence the zero Y below.
    z->GetPair(0, 1)->Dist2 = 0.15f * 0.15f;
    z->GetPair(0, 1)->Offset = Vec3f(-0.15f, 0.1f, 0.0f);
    m->CruiseSpeed = 0.04f;
    m->Destination = Vec3f(0, 0, 0);
    m->SpaceSpeedUdateSwarmCollision(0.02f);
    // The plain step toward a destination on the spot is tiny; the push is 0.05 toward -X.
    EXPECT_NEAR(m->Velocity.x, -0.05f - 0.0f, 0.041f);
    EXPECT_FLOAT_EQ(m->Velocity.y, 0.0f);
    // With no cruise speed the neighbour's push vanishes too, although the pair is still as close
    // as before.
    m->CruiseSpeed = 0.0f;
    m->SpaceSpeedUdateSwarmCollision(0.02f);
    EXPECT_FLOAT_EQ(m->Velocity.x, 0.0f);
    // Index -1 means no place in the zone, so the same close pair is ignored and the member flies
    // straight at its destination at 0.04.
    m->MemberIndex = -1;
    m->CruiseSpeed = 0.04f;
    m->Destination = Vec3f(0, 0, 1);
    m->SpaceSpeedUdateSwarmCollision(0.02f);
    EXPECT_NEAR(m->Velocity.z, 0.04f, 1e-5f);
    EXPECT_NEAR(m->Velocity.x, 0.0f, 1e-5f);
}

TEST_F(GroupMoveTest, HoveringAboveDestinationFliesDown) {
    CreaturesGroupMove_G* m = NewGroupMove(Vec3f(0, 1, 0));
    m->CruiseSpeed = 1.0f;
    // The destination is straight below, so there is no horizontal heading to follow; the whole
    // cruise speed must go into the descent.
    m->Destination = Vec3f(0, 0, 0);
    m->SpaceSpeedUdate(0.02f);
    EXPECT_NEAR(m->Velocity.y, -1.0f, 1e-3f);
    // Destination and position now coincide and give no direction. The result is still a
    // full-speed vector, along +Z, and not zero or an invalid number.
    m->Destination = Vec3f(0, 1, 0);
    m->SpaceSpeedUdate(0.02f);
    EXPECT_NEAR(m->Velocity.z, 1.0f, 1e-4f);
}

TEST_F(GroupMoveTest, TurnBehindSwingsSideways) {
    CreaturesGroupMove_G* m = NewGroupMove(Vec3f(0, 0, 0));
    // Fixed at 1 so that a random scale cannot affect the length check on the front vector.
    m->Scale = 1.0f;
    // Facing +Z, travelling -Z: the front swings toward -X.
    m->MovingUpdate(Vec3f(0, 0, 0), Vec3f(0, 0, -0.1f), Vec3f(0, 0, 0), 0.02f);
    static_cast<Node_Z*>(m->GetNode(0).GetPtr())->Update();
    const Vec3f f = m->NodeFront();
    EXPECT_LT(f.x, -0.01f);
    // An exact half turn has no natural side, so blending the two opposite directions could shrink
    // the front towards zero. The length check catches that.
    EXPECT_GT(f.GetNorm2(), 0.9f);
}

TEST_F(GroupMoveTest, ClamBitesNearAndBreaksUnderTheBall) {
    GroupTriggerZone_G* z = NewZone(1);
    CreaturesGroupMove_G* m = NewGroupMove(Vec3f(0, 0, 0));
    m->GroupZone = GroupTriggerZone_GHdl(z->GetHandle());
    m->MemberIndex = 0;
    m->BeginClams();
    gGroupHooks.GetPlayer = GroupFakePlayer;
    gGroupHooks.PostImpact = GroupFakeImpact;
    gGroupPlayer.Move = reinterpret_cast<CreaturesMove_G*>(&gGroupBites);  // never dereferenced with the hook
    gGroupPlayer.State = INIT;
    SetPlayerIn(z, true);
    m->ClamsUpdate(Vec3f(0, 0, 0), Vec3f(0, 0, 0), Vec3f(0, 0, 1), 0.02f);
    // The first update with the hero in the zone only moves the clam from wandering to chasing;
    // the cases below depend on that state.
    ASSERT_EQ(m->State, GROUP_CHASE);
    struct Case {
        f32 Dy;
        bool Bites;
    } cases[] = {{0.45f, true}, {-0.45f, true}, {0.55f, false}, {-0.55f, false}};
    // The hero stays 0.1 away sideways while his height changes. The height limit lies between
    // 0.45 and 0.55 and is the same above and below. The two biting cases follow each other
    // directly, so a bite does not block one in the next update.
    for (const Case& c : cases) {
        gGroupBites.Count = 0;
        gGroupPlayer.Pos = Vec3f(0.1f, c.Dy, 0.0f);
        m->ClamsUpdate(Vec3f(0, 0, 0), Vec3f(0, 0, 0), Vec3f(0, 0, 1), 0.02f);
        EXPECT_EQ(gGroupBites.Count, c.Bites ? 1 : 0) << c.Dy;
        if (c.Bites) {
            EXPECT_EQ(gGroupBites.Kind, 1);
            EXPECT_EQ(gGroupBites.Cause, 0x04000000u);
            // The direction runs from the hero at x = 0.1 to the clam at 0, hence -1. The height
            // difference of 0.45 is left out of it.
            EXPECT_NEAR(gGroupBites.Dir.x, -1.0f, 1e-5f);
        }
    }
    gGroupPlayer.State = BALLWALKING;
    gGroupPlayer.Pos = Vec3f(0.1f, 0.0f, 0.0f);
    m->ClamsUpdate(Vec3f(0, 0, 0), Vec3f(0, 0, 0), Vec3f(0, 0, 1), 0.02f);
    EXPECT_EQ(m->TestState(1), 1);
    // Crushed in a frame the hero left: back to wandering.
    m->State = GROUP_CHASE;
    // The hero is still a ball on the same spot; only his presence in the zone changes, and that
    // decides between wandering and gone.
    SetPlayerIn(z, false);
    m->ClamsUpdate(Vec3f(0, 0, 0), Vec3f(0, 0, 0), Vec3f(0, 0, 1), 0.02f);
    EXPECT_EQ(m->State, GROUP_WANDER);
}

TEST_F(GroupMoveTest, LightLookedUpOnceAfterStartAndSwarming) {
    CreaturesGroupMove_G* m = NewGroupMove(Vec3f(0, 0, 0));
    static SeadZoneData_Z buffer[8];
    SeadZone_Z zone(buffer, 8, NODE_COLLIDES, NODE_HIDDEN);
    for (int i = 0; i < 5; ++i) m->UpdateShadow(zone, 0.02f, 0);
    EXPECT_EQ(m->LightLookups, 1);
    // Starting to swarm asks for the light again, so the next five updates add exactly one lookup
    // to the first.
    m->BeginSwarming();
    for (int i = 0; i < 5; ++i) m->UpdateShadow(zone, 0.02f, 0);
    EXPECT_EQ(m->LightLookups, 2);
}

TEST_F(GroupMoveTest, BitesGoFromThePushBackPointAndCrushedClamsStayHidden) {
    GroupTriggerZone_G* z = NewZone(1);
    SetPlayerIn(z, true);
    z->HasPushBackPoint = true;
    // From this point to the clam at the origin the direction is +Z, while the hero at x = 0.1
    // would give -X, so the two sources cannot be confused.
    z->PushBackPoint = Vec3f(0, 0, -2);
    CreaturesGroupMove_G* m = NewGroupMove(Vec3f(0, 0, 0));
    m->GroupZone = GroupTriggerZone_GHdl(z->GetHandle());
    m->MemberIndex = 0;
    m->BeginClams();
    m->State = GROUP_CHASE;
    PlayerAt(Vec3f(0.1f, 0, 0));
    const Vec3f at(0, 0, 0);
    m->ClamsUpdate(at, at, at, 0.02f);
    ASSERT_EQ(gGroupBites.Count, 1);
    EXPECT_NEAR(gGroupBites.Dir.z, 1.0f, 1e-5f);  // away from the push-back point, not from the hero
    EXPECT_NEAR(gGroupBites.Dir.x, 0.0f, 1e-5f);
    EXPECT_TRUE(z->PairsRefreshed);
    gGroupPlayer.State = LANDBALLEND;
    m->ClamsUpdate(at, at, at, 0.02f);
    ASSERT_EQ(m->State, GROUP_GONE);
    // The hero is still in the zone and in reach, yet further updates must neither revive the clam
    // nor show its node.
    for (int i = 0; i < 3; ++i) m->ClamsUpdate(at, at, at, 0.02f);
    EXPECT_EQ(m->State, GROUP_GONE);
    EXPECT_NE(static_cast<Node_Z*>(m->GetNode(0).GetPtr())->GetFlag() & NODE_HIDDEN, 0u);
}

TEST_F(GroupMoveTest, FiveSetUpsAgainstTheirTable) {
    using M = CreaturesGroupMove_G;
    // One row for each set-up. Ants come twice because the flag of BeginAnts changes the speed
    // step and lowers the cruise speed from 0.2 to 0.075. Scales are random, so they are checked
    // against a half-open range.
    struct Case {
        const char* Kind;
        void (*Begin)(M*);
        M::ModeStepFn Mode;
        M::SpeedStepFn Speed;
        u32 State;
        f32 Cruise, Sharpness, ScaleLo, ScaleHi;
        bool KeepInBox, FollowsSpeed;
    } cases[] = {
        {"hover", [](M* m) { m->BeginHovering(); }, &M::HoveringUpdate, &M::SpaceSpeedUdate, GROUP_HOVER, 1.0f, 1.2f, 0.5f, 1.0f, false, false},
        {"clams", [](M* m) { m->BeginClams(); }, &M::ClamsUpdate, &M::SpaceSpeedUdateSwarmCollision, GROUP_WANDER, 0.05f, 1.05f, 0.75f, 1.25f, true, false},
        {"ants", [](M* m) { m->BeginAnts(false); }, &M::AntsUpdate, &M::SpaceSpeedUdateSwarm, GROUP_WANDER, 0.2f, 1.03f, 0.75f, 1.25f, true, false},
        {"carry", [](M* m) { m->BeginAnts(true); }, &M::AntsUpdate, &M::SpaceSpeedUdateSwarmCollision, GROUP_WANDER, 0.075f, 1.03f, 0.75f, 1.25f, true, false},
        {"swarm", [](M* m) { m->BeginSwarming(); }, &M::SwarmingUpdate, &M::SpaceSpeedUdateSwarmCollision, GROUP_WANDER, 0.2f, 1.2f, 0.75f, 1.25f, true, true},
        {"pigeon", [](M* m) { m->BeginPigeon(); }, &M::PigeonUpdate, &M::DirSpeedUdate, GROUP_PECK_FEEDING, 2.66f, 1.2f, 1.0f, 1.5f, false, false},
    };
    GroupTriggerZone_G* z = NewNodedZone(1);
    z->ZoneBox = UnitBox();
    for (const Case& c : cases) {
        M* m = Member(z, 0, Vec3f(0, 0, 0));
        // Stale times are planted first, so that the zero target time checked below must come from
        // the set-up call.
        m->StateTime = m->TargetTime = 9.0f;
        c.Begin(m);
        EXPECT_TRUE(m->ModeStep == c.Mode) << c.Kind;
        EXPECT_TRUE(m->SpeedStep == c.Speed) << c.Kind;
        EXPECT_EQ(m->State, c.State) << c.Kind;
        EXPECT_FLOAT_EQ(m->CruiseSpeed, c.Cruise) << c.Kind;
        EXPECT_FLOAT_EQ(m->TurnSharpness, c.Sharpness) << c.Kind;
        EXPECT_GE(m->Scale, c.ScaleLo) << c.Kind;
        EXPECT_LT(m->Scale, c.ScaleHi) << c.Kind;
        EXPECT_EQ(m->KeepInBox, c.KeepInBox) << c.Kind;
        EXPECT_EQ(m->AnimFollowsSpeed, c.FollowsSpeed) << c.Kind;
        EXPECT_FLOAT_EQ(m->TargetTime, 0.0f) << c.Kind;
        if (c.KeepInBox) {
            EXPECT_FLOAT_EQ(m->BoundBox.Extents.x, 1.0f) << c.Kind;
        }
        if (c.State == GROUP_WANDER) {
            EXPECT_FLOAT_EQ(m->Destination.y, 0.0f) << c.Kind;  // a ground point
        }
    }
}
