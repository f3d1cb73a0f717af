// The group creatures' movement modes (hovering, ants, swarms, pigeons), the agent's own move and
// reset, the steady frame's allocations and the determinism of seeded runs.
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Core/Random_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Engine/Scene/PointsData_Z.h"
#include "Engine/Scene/Skel_Z.h"
#include "Game/Characters/CreaturesGroupMove_G.h"
#include "Game/Characters/GroupAgent_G.h"
#include "Tests/Support/GroupMoveFixture.h"
#include "Tests/Support/ZAllocSpy.h"

namespace {
// Stands in for the cheat query when installed in gGroupHooks.IsCheatOn. It answers true for a
// single name, so a test sees the effect of that one cheat while the others read as off.
bool GroupCheatWrathOnly(const char* name) { return std::string(name) == "CHEATWRATH"; }
bool GroupCheatStealthOnly(const char* name) { return std::string(name) == "CHEATSTEALTH"; }
// Ignores its argument, so once installed in gGroupHooks.InteractionsFrozen it freezes
// interactions for whichever mover asks.
bool GroupFrozenAlways(CreaturesGroupMove_G*) { return true; }
// A linked object of a skeleton (the food an ant carries).
struct GroupFoodPiece : PointsData_Z {
    // Factory handed to RegisterClass in the carrying-ants test, which lets NewObject build the
    // piece by class name.
    static BaseObject_Z* New() { return new GroupFoodPiece; }
};
}  // namespace

TEST_F(GroupMoveTest, AgentMakesOnlyTheGroupMoveAndItsResetClearsTheFlag) {
    GroupAgent_G* a = dynamic_cast<GroupAgent_G*>(scripts->NewAgent("GroupAgent_G").GetPtr());
    ASSERT_NE(a, nullptr);
    BaseObject_Z* move = a->GetObjectMove().GetPtr();
    ASSERT_NE(move, nullptr);
    EXPECT_NE(dynamic_cast<CreaturesGroupMove_G*>(move), nullptr);
    Node_ZHdl n = gData.ClassMgr->NewObject(Name_Z("Node_Z"), Name_Z("ANT"));
    a->UseNode(n);
    // The flag is set by hand after UseNode, so the check below can only pass if Reset itself
    // clears it.
    static_cast<Node_Z*>(n.GetPtr())->EnableFlag(GROUP_NODE_FLAG_RESET | 0x1u);
    a->Reset();
    EXPECT_EQ(static_cast<Node_Z*>(n.GetPtr())->GetFlag() & GROUP_NODE_FLAG_RESET, 0u);
}

TEST_F(GroupMoveTest, HoveringLandsWhenAloneAndBuzzesMostlyWithCompany) {
    GroupTriggerZone_G* z = NewNodedZone(1);
    // The zone's only landing spot, which is why the landing destination checked below must have x
    // = 0.3.
    AddZoneSon(z, Vec3f(0.3f, 0.0f, 0.2f));
    CreaturesGroupMove_G* m = Member(z, 0, Vec3f(0, 0.2f, 0));
    m->BeginHovering();
    ASSERT_EQ(m->State, GROUP_HOVER);
    // Pushing StateTime past StateDuration makes the next update choose a new state at once,
    // without stepping through the whole hover.
    m->StateTime = m->StateDuration + 1.0f;
    m->HoveringUpdate(Vec3f(0, 0.2f, 0), Vec3f(0, 0.2f, 0), Vec3f(0, 0.2f, 1), 0.02f);
    EXPECT_EQ(m->State, GROUP_TO_LANDING);
    EXPECT_FLOAT_EQ(m->Destination.x, 0.3f);
    // Someone inside: about 70 % of the draws buzz.
    z->AgentsInside.Add(Agent_ZHdl(z->GetHandle()));
    s32 buzz = 0;
    for (int i = 0; i < 400; ++i) {
        // Each draw starts again from an expired hover, because the previous update may have left
        // the creature buzzing or heading for a landing.
        m->State = GROUP_HOVER;
        m->StateTime = m->StateDuration + 1.0f;
        m->HoveringUpdate(Vec3f(0, 0.2f, 0), Vec3f(0, 0.2f, 0), Vec3f(0, 0.2f, 1), 0.02f);
        // The comparison adds 1 for a buzz and 0 for anything else.
        buzz += m->State == GROUP_BUZZ;
    }
    // At 70 %, 400 draws give 280 on average with a standard deviation of about 9.2 (the root of
    // 400 x 0.7 x 0.3). The limits 240 and 320 lie more than four deviations away, so chance alone
    // very rarely breaks the test.
    EXPECT_GT(buzz, 240);
    EXPECT_LT(buzz, 320);
    // Without a player a buzzing creature heads for the origin.
    m->State = GROUP_HOVER;
    m->StateTime = m->StateDuration + 10.0f;
    // The choice is random, so the draw is repeated until it gives a buzz. The agent added above
    // must still be inside: it is what makes buzzing the likely outcome, and the loop has no other
    // way out.
    while (m->State != GROUP_BUZZ) {
        m->State = GROUP_HOVER;
        m->StateTime = m->StateDuration + 10.0f;
        m->HoveringUpdate(Vec3f(0, 0.2f, 0), Vec3f(0, 0.2f, 0), Vec3f(0, 0.2f, 1), 0.02f);
    }
    EXPECT_FLOAT_EQ(m->Destination.GetNorm2(), 0.0f);
}

TEST_F(GroupMoveTest, BuzzRepicksItsPointAroundThePlayer) {
    GroupTriggerZone_G* z = NewNodedZone(1);
    z->AgentsInside.Add(Agent_ZHdl(z->GetHandle()));
    CreaturesGroupMove_G* m = Member(z, 0, Vec3f(0, 0, 0));
    m->BeginHovering();
    PlayerAt(Vec3f(5, 0, 5));
    m->State = GROUP_BUZZ;
    // A long duration keeps the buzz from expiring, so both updates below exercise only the choice
    // of the point.
    m->StateDuration = 100.0f;
    // This point is more than 15 units from the creature, far beyond the 0.2 that also triggers a
    // new choice, so only the timer can cause the first one.
    m->Destination = Vec3f(9, 9, 9);
    const Vec3f far(0, 0, 0);
    // One step of 0.02 brings this to 1.01, just over the one-second limit.
    m->TargetTime = 0.99f;
    m->HoveringUpdate(far, far, far, 0.02f);  // past a second: a new point around the player
    const Vec3f d = m->Destination - Vec3f(5, 0, 5);
    // 0.16 is 0.4 squared: the new point lies on a horizontal circle of radius 0.4 around the
    // player, and the two checks below place it 0.1 to 0.3 above him.
    EXPECT_NEAR(d.x * d.x + d.z * d.z, 0.16f, 1e-4f);
    EXPECT_GE(d.y, 0.1f);
    EXPECT_LT(d.y, 0.3f);
    // Within 0.2 of the point: re-picked at once.
    const Vec3f near = m->Destination + Vec3f(0.1f, 0, 0);
    // Copied before the update, which overwrites Destination.
    const Vec3f before = m->Destination;
    m->HoveringUpdate(near, near, near, 0.02f);
    EXPECT_GT((m->Destination - before).GetNorm2(), 0.0f);
    // The timer restarts from 0 with the new point; the frame's 0.02 is not left on it.
    EXPECT_FLOAT_EQ(m->TargetTime, 0.0f);
}

TEST_F(GroupMoveTest, HoveringBrakesLandsAndKeepsTheBrakedSpeed) {
    GroupTriggerZone_G* z = NewNodedZone(1);
    CreaturesGroupMove_G* m = Member(z, 0, Vec3f(0, 0, 0));
    m->BeginHovering();
    m->State = GROUP_TO_LANDING;
    // Close enough to start braking but not to land. One frame must therefore leave the speed
    // strictly between the cruising 1.0 and the fully braked 0.1.
    m->Destination = Vec3f(0.1f, 0, 0);
    m->HoveringUpdate(Vec3f(0, 0, 0), Vec3f(0, 0, 0), Vec3f(0, 0, 1), 0.02f);
    EXPECT_LT(m->CruiseSpeed, 1.0f);
    EXPECT_GT(m->CruiseSpeed, 0.1f);
    EXPECT_EQ(m->State, GROUP_TO_LANDING);
    // Only 0.02 remains to the destination, which counts as arrived.
    m->HoveringUpdate(Vec3f(0.08f, 0, 0), Vec3f(0.08f, 0, 0), Vec3f(0, 0, 1), 0.02f);
    EXPECT_EQ(m->State, GROUP_LANDED);
    EXPECT_FALSE(m->SpeedStepOn);
    m->CruiseSpeed = 0.1f;  // the braked speed after a full approach
    m->State = GROUP_LANDED;
    m->StateTime = m->StateDuration + 1.0f;
    m->HoveringUpdate(Vec3f(0.08f, 0, 0), Vec3f(0.08f, 0, 0), Vec3f(0, 0, 1), 0.02f);
    EXPECT_EQ(m->State, GROUP_HOVER);
    EXPECT_TRUE(m->SpeedStepOn);
    // Taking off switches the speed step back on but leaves the cruise speed at its braked value;
    // it is not put back to 1.0 here.
    EXPECT_FLOAT_EQ(m->CruiseSpeed, 0.1f);
}

TEST_F(GroupMoveTest, AntsChasePerceivedHeroBiteAndAreCrushedOnlyWandering) {
    GroupTriggerZone_G* z = NewNodedZone(1);
    SetPlayerIn(z, true);
    CreaturesGroupMove_G* m = Member(z, 0, Vec3f(0, 0, 0));
    m->BeginAnts(false);
    const Vec3f at(0, 0, 0);
    PlayerAt(Vec3f(0.2f, 0.05f, 0));
    m->AntsUpdate(at, at, at, 0.02f);
    EXPECT_EQ(m->State, GROUP_CHASE);
    m->AntsUpdate(at, at, at, 0.02f);  // 0.2 away, 0.05 below him: bites
    // Two updates have run and there is one bite: the update that starts the chase does not bite
    // as well.
    EXPECT_EQ(gGroupBites.Count, 1);
    gGroupPlayer.Pos = Vec3f(0.1f, -0.15f, 0);  // the ant is 0.15 above: still bites
    m->AntsUpdate(at, at, at, 0.02f);
    EXPECT_EQ(gGroupBites.Count, 2);
    // Same horizontal distance and same height difference as the bite before, with only the sign
    // changed. This shows that the vertical reach is not symmetric: an ant above the hero's
    // position reaches him, one as far below does not.
    gGroupPlayer.Pos = Vec3f(0.1f, 0.15f, 0);  // the ant is 0.15 below: no bite
    m->AntsUpdate(at, at, at, 0.02f);
    EXPECT_EQ(gGroupBites.Count, 2);
    // A chasing ant is not crushed by the ball.
    gGroupPlayer.State = BALLWALKING;
    gGroupPlayer.Pos = Vec3f(0.05f, 0, 0);
    m->AntsUpdate(at, at, at, 0.02f);
    EXPECT_EQ(m->State, GROUP_CHASE);
    // Nothing but the state changes between the two updates, so the crushing that follows depends
    // on wandering alone.
    m->State = GROUP_WANDER;
    m->AntsUpdate(at, at, at, 0.02f);
    EXPECT_EQ(m->State, GROUP_GONE);
    // Under stealth a wandering ant bites within 0.25 horizontally without chasing.
    gGroupHooks.IsCheatOn = GroupCheatStealthOnly;
    // Leaving the ball state is needed here, or the wandering ant would be crushed again before
    // the stealth bite could be seen.
    gGroupPlayer.State = INIT;
    gGroupPlayer.Pos = Vec3f(0.24f, 0.0f, 0);
    // Brings the crushed ant back; the member is reused rather than a new one made.
    m->State = GROUP_WANDER;
    gGroupBites.Count = 0;
    m->AntsUpdate(at, at, at, 0.02f);
    EXPECT_EQ(m->State, GROUP_WANDER);
    EXPECT_EQ(gGroupBites.Count, 1);
    // The hero is at +x and the ant at the origin, so a direction of -1 points from the hero
    // toward the ant.
    EXPECT_NEAR(gGroupBites.Dir.x, -1.0f, 1e-5f);
}

TEST_F(GroupMoveTest, AntsOnlyChaseAPerceivedHero) {
    GroupTriggerZone_G* z = NewNodedZone(1);
    SetPlayerIn(z, true);
    CreaturesGroupMove_G* m = Member(z, 0, Vec3f(0, 0, 0));
    m->BeginAnts(true);
    EXPECT_FLOAT_EQ(m->CruiseSpeed, 0.075f);
    gGroupHooks.IsCheatOn = GroupCheatStealthOnly;
    // The player counts as inside the zone, yet stealth hides him. At 2 units he is also beyond
    // the 0.25 within which a wandering ant bites under stealth.
    PlayerAt(Vec3f(2, 0, 0));
    const Vec3f at(0, 0, 0);
    m->AntsUpdate(at, at, at, 0.02f);
    EXPECT_EQ(m->State, GROUP_WANDER);
    EXPECT_TRUE(z->PairsRefreshed);  // a carrying ant refreshes the pair table
}

TEST_F(GroupMoveTest, SwarmsShelterBiteWhileFrozenAndKeepAnUnflaggedBox) {
    GroupTriggerZone_G* z = NewNodedZone(1, "SwarmMeanGroupTriggerZone_G");
    Agent_Z* danger = NewFlaggedAgent(0x1000000, 0x20);
    z->ZoneBox = UnitBox();
    z->ShelterBox = UnitBox();
    // Half the zone's size, so that the extents of BoundBox tell which box the swarm has adopted:
    // 0.5 for the shelter, 1.0 for the zone.
    z->ShelterBox.Extents = Vec3f(0.5f, 0.5f, 0.5f);
    CreaturesGroupMove_G* m = Member(z, 0, Vec3f(0, 0, 0));
    m->BeginSwarming();
    const Vec3f at(0, 0, 0);
    PlayerAt(Vec3f(3, 0, 0));
    z->Inside(H(danger));
    m->SwarmingUpdate(at, at, at, 0.02f);
    EXPECT_EQ(m->State, GROUP_SHELTER);
    EXPECT_FLOAT_EQ(m->BoundBox.Extents.x, 0.5f);
    // No danger in the shelter: back to wandering in the zone box.
    z->Exiting(H(danger));
    m->SwarmingUpdate(at, at, at, 0.02f);
    EXPECT_EQ(m->State, GROUP_WANDER);
    EXPECT_FLOAT_EQ(m->BoundBox.Extents.x, 1.0f);
    // The ball sends it to the shelter.
    SetPlayerIn(z, true);
    // The dangerous agent has already left, so the ball is the only new reason to shelter.
    gGroupPlayer.State = LANDBALL;
    m->SwarmingUpdate(at, at, at, 0.02f);
    EXPECT_EQ(m->State, GROUP_SHELTER);
    // A chasing swarm bites even while interactions are frozen.
    gGroupHooks.InteractionsFrozen = GroupFrozenAlways;
    gGroupPlayer.State = INIT;
    gGroupPlayer.Pos = Vec3f(0.1f, 0, 0);
    // Set by hand because the swarm is still sheltering from the previous step, and the bite
    // belongs to the chase.
    m->State = GROUP_CHASE;
    m->SwarmingUpdate(at, at, at, 0.02f);
    EXPECT_EQ(gGroupBites.Count, 1);
    // A zone without a flagged shelter gives the zone box as its shelter: nothing changes.
    z->ShelterBox = z->ZoneBox;
    m->State = GROUP_WANDER;
    m->BoundBox = z->ZoneBox;
    // The player is back in INIT and the danger is gone, which leaves the wrath cheat to send the
    // swarm to shelter. The state still changes; only the box stays the same, since both boxes are
    // equal.
    gGroupHooks.IsCheatOn = GroupCheatWrathOnly;
    m->SwarmingUpdate(at, at, at, 0.02f);
    EXPECT_EQ(m->State, GROUP_SHELTER);
    EXPECT_FLOAT_EQ(m->BoundBox.Extents.x, 1.0f);
}

TEST_F(GroupMoveTest, ClamsAndAntsHoldTheirBiteWhileFrozen) {
    GroupTriggerZone_G* z = NewNodedZone(1);
    SetPlayerIn(z, true);
    CreaturesGroupMove_G* clam = Member(z, 0, Vec3f(0, 0, 0));
    clam->BeginClams();
    clam->State = GROUP_CHASE;
    CreaturesGroupMove_G* ant = Member(z, 0, Vec3f(0, 0, 0));
    ant->BeginAnts(false);
    ant->State = GROUP_CHASE;
    gGroupHooks.InteractionsFrozen = GroupFrozenAlways;
    // At 0.1 both creatures are close enough to bite; the ants test gets bites from 0.2 away. The
    // count of 0 therefore comes from the freeze and not from the distance.
    PlayerAt(Vec3f(0.1f, 0, 0));
    const Vec3f at(0, 0, 0);
    clam->ClamsUpdate(at, at, at, 0.02f);
    ant->AntsUpdate(at, at, at, 0.02f);
    EXPECT_EQ(gGroupBites.Count, 0);
}

TEST_F(GroupMoveTest, ShelteringRefusesToCrossIntoAnObstacle) {
    GroupTriggerZone_G* z = NewNodedZone(1);
    Box_Z obstacle = UnitBox();
    obstacle.SetCenter(Vec3f(2.0f, 0, 0));
    // Extents are half sizes, so the obstacle covers x from 1.5 to 2.5.
    obstacle.Extents = Vec3f(0.5f, 0.5f, 0.5f);
    z->ObstacleBoxes.Add(obstacle);
    CreaturesGroupMove_G* m = Member(z, 0, Vec3f(0, 0, 0));
    m->KeepInBox = true;
    m->BoundBox = UnitBox();
    // Large enough that keeping inside the bounding box cannot alter the moves below.
    m->BoundBox.Extents = Vec3f(10, 10, 10);
    m->Speed = Vec3f(10, 0, 0);
    Vec3f np, dir;
    m->State = GROUP_WANDER;
    // A speed of 10 for 0.02 s moves 0.2, from 1.4 to 1.6, which is inside the obstacle. A
    // wandering creature is allowed through, while a sheltering one stays at 1.4.
    m->ComputeNewPos(Vec3f(1.4f, 0, 0), np, dir, 0.02f, 0);
    EXPECT_FLOAT_EQ(np.x, 1.6f);
    m->State = GROUP_SHELTER;
    m->ComputeNewPos(Vec3f(1.4f, 0, 0), np, dir, 0.02f, 0);
    EXPECT_FLOAT_EQ(np.x, 1.4f);
}

TEST_F(GroupMoveTest, PigeonsPeckFlySlowThenFastLandAndTurnBack) {
    GroupTriggerZone_G* z = NewNodedZone(1);
    Node_ZHdl feed = gData.ClassMgr->NewObject(Name_Z("Node_Z"), Name_Z("FEED"));
    Node_ZHdl refuge = gData.ClassMgr->NewObject(Name_Z("Node_Z"), Name_Z("REFUGE"));
    static_cast<Node_Z*>(refuge.GetPtr())->SetTranslation(Vec3f(0, 1, 4));
    static_cast<Node_Z*>(refuge.GetPtr())->Changed();
    static_cast<Node_Z*>(refuge.GetPtr())->Update();
    // With a single spot of each kind the pigeon has no choice to make, so its destinations are
    // known in advance.
    z->FeedingSpots.Add(feed);
    z->RefugeSpots.Add(refuge);
    CreaturesGroupMove_G* m = Member(z, 0, Vec3f(0, 0, 0));
    m->BeginPigeon();
    EXPECT_EQ(m->State, GROUP_PECK_FEEDING);
    EXPECT_FALSE(m->SpeedStepOn);
    SetPlayerIn(z, true);
    Step(m);
    EXPECT_EQ(m->State, GROUP_FLY_REFUGE);
    EXPECT_FLOAT_EQ(m->Destination.z, 4.0f);
    s32 frames = 0;
    // The cap of 400 frames turns a pigeon that never arrives into a failed check below instead of
    // an endless loop.
    while (m->State == GROUP_FLY_REFUGE && frames < 400) {
        Step(m);
        ++frames;
        // The frame that lands has already left the flight state, so its speed must not be
        // compared with the flight speeds.
        if (m->State != GROUP_FLY_REFUGE) break;
        EXPECT_FLOAT_EQ(m->CruiseSpeed, m->TargetTime < 0.5f ? 0.7f : 2.66f);
    }
    EXPECT_EQ(m->State, GROUP_PECK_REFUGE);
    // 0.0025 is 0.05 squared: the pigeon settles within 0.05 of the refuge.
    EXPECT_LT((m->GetPos(0) - Vec3f(0, 1, 4)).GetNorm2(), 0.0025f);
    // Flying home, it turns back when the hero comes in again, even in the frame it lands.
    SetPlayerIn(z, false);
    Step(m);
    EXPECT_EQ(m->State, GROUP_FLY_FEEDING);
    SetPlayerIn(z, true);
    // A copy, because turning back replaces Destination during the very call that receives this
    // position.
    const Vec3f home = m->Destination;
    // Standing exactly on the destination makes arrival and the hero's return fall in the same
    // frame; the return must win over the landing.
    m->PigeonUpdate(home, home, home, 0.02f);
    EXPECT_EQ(m->State, GROUP_FLY_REFUGE);
}

TEST_F(GroupMoveTest, ThousandSwarmFramesAllocateNothingAndRepeat) {
    PlayerAt(Vec3f(5, 0, 5));  // a wandering swarm needs a player, here outside the zone
    GroupTriggerZone_G* z = NewNodedZone(3);
    z->ZoneBox = UnitBox();
    z->ShelterBox = UnitBox();
    CreaturesGroupMove_G* ms[3];
    for (s32 i = 0; i < 3; ++i) ms[i] = Member(z, i, Vec3f(0, 0, 0));
    // Two runs from one seed, the members put back on their starting points in between.
    auto run = [&](std::vector<Vec3f>& out) {
        // Restarting the generator before BeginSwarming puts any random draws made there under the
        // seed too.
        InitRandom(99);
        for (s32 i = 0; i < 3; ++i) {
            ms[i]->SetPosAndScale(Vec3f(0.1f * static_cast<f32>(i), 0, 0), 1.0f, 0);
            static_cast<Node_Z*>(ms[i]->GetNode(0).GetPtr())->Update();
            ms[i]->BeginSwarming();
        }
        // Created after the members are reset, so only the thousand frames are watched. The check
        // on Calls likewise comes before the push_back calls, whose vector growth would count as
        // allocations.
        ZAllocSpy spy;
        for (int f = 0; f < 1000; ++f)
            for (CreaturesGroupMove_G* m : ms) Step(m);
        EXPECT_TRUE(spy.Calls.empty());
        for (CreaturesGroupMove_G* m : ms) {
            out.push_back(m->GetPos(0));
            out.push_back(m->Destination);
        }
    };
    std::vector<Vec3f> a, b;
    run(a);
    run(b);
    // Member 0 starts at the origin, so a nonzero position proves movement. Without this, two runs
    // that both stood still would also compare equal.
    EXPECT_GT(a[0].GetNorm2(), 0.0f);  // it did move
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        // Exact equality on purpose: the same seed and the same steps must repeat to the last bit,
        // so no tolerance is given.
        EXPECT_EQ(a[i].x, b[i].x);
        EXPECT_EQ(a[i].z, b[i].z);
    }
}

TEST_F(GroupMoveTest, AnimationRateFollowsGroundSpeedAndFlaps) {
    GroupAgent_G* a = dynamic_cast<GroupAgent_G*>(scripts->NewAgent("GroupAgent_G").GetPtr());
    ASSERT_NE(a, nullptr);
    Node_ZHdl node(CreatureNode("SWARM", true)->GetHandle());
    a->UseNode(node);
    if (PlayAnim_Z* pl = a->GetAnimPlayer())
        if (!pl->GetSkel()) pl->SetNode(node);
    CreaturesGroupMove_G* m = dynamic_cast<CreaturesGroupMove_G*>(a->GetObjectMove().GetPtr());
    ASSERT_NE(m, nullptr);
    PlayAnim_Z* p = a->GetAnimPlayer();
    ASSERT_NE(p, nullptr);
    if (!m->GetNode(0).IsValid()) m->SetNodeObject(a->GetNode(), 0);
    m->BeginSwarming();
    EXPECT_FLOAT_EQ(p->GetLayer(0).Speed, 1.0f);
    // Held by its box: no ground speed, rate 0.
    m->MovingUpdate(Vec3f(0, 0, 0), Vec3f(0, 0, 0), Vec3f(0, 0, 1), 0.02f);
    EXPECT_FLOAT_EQ(p->GetLayer(0).Speed, 0.0f);
    // Half the cruise speed on the ground: half rate.
    m->MovingUpdate(Vec3f(0, 0, 0), Vec3f(0.002f, 0, 0), Vec3f(0, 0, 1), 0.02f);
    EXPECT_NEAR(p->GetLayer(0).Speed, 0.5f, 1e-4f);
    // No cruise speed (snapping in place): the rate is kept, never a division by zero.
    m->CruiseSpeed = 0.0f;
    m->MovingUpdate(Vec3f(0, 0, 0), Vec3f(0.01f, 0, 0), Vec3f(0, 0, 1), 0.02f);
    EXPECT_NEAR(p->GetLayer(0).Speed, 0.5f, 1e-4f);
    // The flap rate: 0.9 + the vertical speed clamped to [-0.7, 0.9].
    const struct {
        f32 Vy, Rate;
    } flaps[] = {{5.0f, 1.8f}, {-5.0f, 0.2f}, {0.3f, 1.2f}};
    // Worked out: 5 is clamped to 0.9 and gives 1.8, -5 is clamped to -0.7 and gives 0.2, and 0.3
    // passes unclamped and gives 1.2. The rate thus stays positive however fast the fall.
    for (const auto& c : flaps) {
        m->Speed = Vec3f(0, c.Vy, 0);
        m->FlapRate();
        EXPECT_NEAR(p->GetLayer(0).Speed, c.Rate, 1e-5f) << c.Vy;
    }
}

TEST_F(GroupMoveTest, SteeringTurnsTowardTheDestinationAndSwingsFromBehind) {
    CreaturesGroupMove_G* m = NewGroupMove(Vec3f(0, 0, 0));
    m->Scale = 1.0f;
    Node_Z* n = static_cast<Node_Z*>(m->GetNode(0).GetPtr());
    // Face +X (a quarter turn about up), travel -X: the front swings toward +Z.
    m->SetPosRotAndScale(Vec3f(0, 0, 0), Quat(0.70710678f, 0.0f, 0.70710678f, 0.0f), 1.0f, 0);
    n->Update();
    // Checks the starting pose first, since the result below means nothing unless the front really
    // points along +x.
    ASSERT_NEAR(m->NodeFront().x, 1.0f, 1e-5f);
    m->MovingUpdate(Vec3f(0, 0, 0), Vec3f(-0.1f, 0, 0), Vec3f(0, 0, 0), 0.02f);
    n->Update();
    EXPECT_GT(m->NodeFront().z, 0.01f);
    // The old front and the travel direction are exactly opposite, and a plain blend of the two
    // could shrink toward zero length. The front must stay close to unit length while it swings.
    EXPECT_GT(m->NodeFront().GetNorm2(), 0.9f);
    // Looking at a destination on the left turns toward it.
    m->SetPosRotAndScale(Vec3f(0, 0, 0), Quat(1, 0, 0, 0), 1.0f, 0);
    n->Update();
    m->Destination = Vec3f(-1, 0, 0);
    // Thirty steps make 0.6 s. A front with x below -0.5 has turned more than 30 degrees from its
    // starting +z.
    for (int i = 0; i < 30; ++i) {
        m->MovingUpdateLookDest(Vec3f(0, 0, 0), Vec3f(0, 0, 0), Vec3f(0, 0, 0), 0.02f);
        // Brings the node up to date within the loop, so each step turns on from the orientation
        // the last one left.
        n->Update();
    }
    EXPECT_LT(m->NodeFront().x, -0.5f);
}

TEST_F(GroupMoveTest, EachMemberIsPushedApartHorizontally) {
    GroupTriggerZone_G* z = NewZone(2);
    CreaturesGroupMove_G* a = Member(z, 0, Vec3f(0, 0, 0));
    CreaturesGroupMove_G* b = Member(z, 1, Vec3f(0.15f, 0, 0));
    // Member 0 minus member 1, in both records.
    for (auto ij : {std::pair<s32, s32>{0, 1}, std::pair<s32, s32>{1, 0}}) {
        // 0.0225 is 0.15 squared, matching the gap between the two members. Both records hold the
        // same offset, not one mirrored for each member, so the push has to take its sign from
        // which member is asking.
        z->GetPair(ij.first, ij.second)->Dist2 = 0.0225f;
        z->GetPair(ij.first, ij.second)->Offset = Vec3f(-0.15f, 0.0f, 0.0f);
    }
    for (CreaturesGroupMove_G* m : {a, b}) {
        m->CruiseSpeed = 0.04f;
        // The destination is mostly along z but also 0.5 higher. The height must be dropped before
        // the direction is normalised: with it, the z speed would be about 0.03995, outside the
        // tolerance of the check for 0.04.
        m->Destination = m->GetPos(0) + Vec3f(0, 0.5f, 10);
        m->SpaceSpeedUdateSwarmCollision(0.02f);
        EXPECT_FLOAT_EQ(m->Velocity.y, 0.0f);
    }
    EXPECT_NEAR(a->Velocity.x, -0.05f, 1e-5f);
    EXPECT_NEAR(b->Velocity.x, 0.05f, 1e-5f);
    EXPECT_NEAR(a->Velocity.z, 0.04f, 1e-5f);
    // A distance of 0 skips the pair.
    z->GetPair(0, 1)->Dist2 = 0.0f;
    a->SpaceSpeedUdateSwarmCollision(0.02f);
    // The earlier push of -0.05 is gone, so the velocity is rebuilt on each call and not
    // accumulated.
    EXPECT_NEAR(a->Velocity.x, 0.0f, 1e-6f);
}

TEST_F(GroupMoveTest, CarryingAntsShowBreadOrBaconByTheirIndex) {
    struct Case {
        // Odd indices show the bread and even ones the bacon. The -1 case matters because in C++
        // -1 % 2 is -1, so a test for a remainder of 1 would take it for even.
        s32 Index;
        bool Carrying;
        bool BreadHidden, BaconHidden;
    } cases[] = {{5, true, false, true}, {3, true, false, true}, {-1, true, false, true},
                 {2, true, true, false}, {4, true, true, false}, {5, false, true, true}};
    gData.ClassMgr->RegisterClass("GroupFoodPiece", "PointsData_Z", GroupFoodPiece::New);
    s32 made = 0;
    for (const Case& c : cases) {
        GroupAgent_G* a = dynamic_cast<GroupAgent_G*>(scripts->NewAgent("GroupAgent_G").GetPtr());
        ASSERT_NE(a, nullptr);
        const std::string name = "ANT" + std::to_string(made++);  // one skeleton resource each
        Node_ZHdl node(CreatureNode(name.c_str(), true)->GetHandle());
        a->UseNode(node);
        PlayAnim_Z* pl = a->GetAnimPlayer();
        ASSERT_NE(pl, nullptr);
        if (!pl->GetSkel()) pl->SetNode(node);
        Skel_Z* skel = pl->GetSkel();
        ASSERT_NE(skel, nullptr) << made;
        for (const char* n : {"BREAD", "BACON"}) {
            PointsData_Z* o = static_cast<PointsData_Z*>(gData.ClassMgr->NewObject(Name_Z("GroupFoodPiece"), Name_Z(n)).GetPtr());
            ASSERT_NE(o, nullptr);
            skel->GetLinkedObjects().Add(PointsData_ZHdl(o->GetHandle()));
            // One bone entry is added with each linked object, so the two arrays stay the same
            // length and share an index.
            skel->GetLinkBones().Add();
        }
        CreaturesGroupMove_G* m = dynamic_cast<CreaturesGroupMove_G*>(a->GetObjectMove().GetPtr());
        ASSERT_NE(m, nullptr);
        // Must be set before BeginAnts, which uses the index to decide which piece to hide.
        m->MemberIndex = c.Index;
        m->BeginAnts(c.Carrying);
        const s32 n = skel->GetLinkedObjects().GetSize();
        // The pieces were appended as BREAD then BACON, so they are the last two entries whatever
        // the skeleton already held.
        const bool breadHidden = (skel->GetLinkedObjects()[n - 2]->GetFlags() & SKEL_OBJ_HIDDEN) != 0;
        const bool baconHidden = (skel->GetLinkedObjects()[n - 1]->GetFlags() & SKEL_OBJ_HIDDEN) != 0;
        EXPECT_EQ(breadHidden, c.BreadHidden) << c.Index << c.Carrying;
        EXPECT_EQ(baconHidden, c.BaconHidden) << c.Index << c.Carrying;
    }
}
