// The group trigger zones: making and placing the members, the hero-distance management, the agents
// inside, the pair table and the mean swarm's dangers, shelter and obstacles.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Agents/ABC_ScriptManager.h"
#include "Engine/Core/Random_Z.h"
#include "Engine/Scene/CollisionVol_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Engine/Scene/UserDefine_Z.h"
#include "Game/Characters/GroupAgent_G.h"
#include "Tests/Support/GroupMoveFixture.h"
#include "Tests/Support/AssertCapture.h"

namespace {
// A collision volume whose parameters the tests set; one box of half-size `half` about the node.
struct GroupZoneTestVol : CollisionVol_Z {
    static BaseObject_Z* New() { return new GroupZoneTestVol; }
    void SetFloat(s32 i, f32 v) { FloatParams[i] = v; }
    // The matrix scale is the full side, hence the doubling: half 0.25 gives a scale of 0.5, and
    // the boxes the zones derive from it report extents of 0.25 again.
    void AddBox(f32 half) {
        CollisionVol box{};
        Quat q(1.0f, 0.0f, 0.0f, 0.0f);
        box.Matrix.SetTRS(Vec3f(0, 0, 0), q, Vec3f(2.0f * half, 2.0f * half, 2.0f * half));
        Volumes.Add(box);
    }
};

// The creations the test copy made, and the one it refuses (-1: none).
s32 gZoneCopies = 0;
// Counts copies from 0. Where the template's own agent is the first member, copy 0 is the second
// creature and copy 1 the third.
s32 gZoneCopyFails = -1;
Agent_ZHdl ZoneTestCopy(GroupTriggerZone_G*, Node_Z*) {
    // The counter moves on for a refused copy too, so one failure does not make the following
    // copies fail.
    const s32 n = gZoneCopies++;
    if (n == gZoneCopyFails) return Agent_ZHdl();
    Agent_Z* a = static_cast<Agent_Z*>(gData.ScriptMgr->NewAgent("GroupAgent_G").GetPtr());
    Node_ZHdl h = gData.ClassMgr->NewObject(Name_Z("Node_Z"), Name_Z("COPY"));
    // The copy starts with the template flag like its source, so the tests can tell that the zone
    // takes it off.
    static_cast<Node_Z*>(h)->EnableFlag(GROUP_NODE_FLAG_TEMPLATE);
    a->UseNode(h);
    return Agent_ZHdl(a->GetHandle());
}

// Counts by message number whatever the receiver, so the result speaks for one zone only while the
// test has just that zone.
s32 CountTimed(const ABC_ScriptManager* mgr, int msg) {
    s32 n = 0;
    for (const ABC_Message* m = mgr->GetTimedMessages(); m; m = m->Next)
        if (m->Msg == msg) ++n;
    return n;
}
// A message sent to the agent may sit in the incoming list or already in the current one, so both
// are counted.
s32 CountIncoming(const ABC_Agent* a, int msg) {
    s32 n = 0;
    for (const ABC_Message* m = a->GetIncomingMessages(); m; m = m->Next)
        if (m->Msg == msg) ++n;
    for (const ABC_Message* m = a->GetCurrentMessages(); m; m = m->Next)
        if (m->Msg == msg) ++n;
    return n;
}
// Gives the time of the first match. The -1 for no match is far from the delays the tests expect,
// so a missing message fails the comparison.
f32 TimedDelay(const ABC_ScriptManager* mgr, int msg) {
    for (const ABC_Message* m = mgr->GetTimedMessages(); m; m = m->Next)
        if (m->Msg == msg) return m->Time;
    return -1.0f;
}
}  // namespace

class GroupZoneTest : public GroupMoveTest {
protected:
    void SetUp() override {
        GroupMoveTest::SetUp();
        gData.ClassMgr->RegisterClass("GroupZoneTestVol", "CollisionVol_Z", GroupZoneTestVol::New);
        gData.ClassMgr->RegisterClass("UserDefine_Z", "ResourceObject_Z", UserDefine_Z::NewObject);
        // These are globals that outlive a test, so each test starts them afresh.
        gZoneCopies = 0;
        gZoneCopyFails = -1;
        GroupTriggerZone_G::CopyTemplate = ZoneTestCopy;
    }
    void TearDown() override {
        // CopyTemplate is a static member shared by all zones, so the test's copy function must
        // not stay behind for other tests.
        GroupTriggerZone_G::CopyTemplate = SavedCopy;
        GroupMoveTest::TearDown();
    }
    // A zone of class cls on a node at at carrying a volume of half-size 1 and float parameter 0 =
    // count, its template a node with its own group agent. Registered unless told not to.
    template <class Zone = GroupTriggerZone_G>
    Zone* MakeZone(const char* cls, f32 count, const Vec3f& at = Vec3f(0, 0, 0), bool reg = true) {
        Zone* z = dynamic_cast<Zone*>(scripts->NewAgent(cls).GetPtr());
        EXPECT_NE(z, nullptr);
        Node_ZHdl n = gData.ClassMgr->NewObject(Name_Z("Node_Z"), Name_Z("ZONE"));
        // Vol keeps the volume of the last zone made. Tests that need further float parameters set
        // them through it before they register the zone.
        Vol = static_cast<GroupZoneTestVol*>(gData.ClassMgr->NewObject(Name_Z("GroupZoneTestVol")).GetPtr());
        Vol->AddBox(1.0f);
        Vol->SetFloat(0, count);
        static_cast<Node_Z*>(n)->SetObject(Vol);
        static_cast<Node_Z*>(n)->SetTranslation(at);
        static_cast<Node_Z*>(n)->Changed();
        static_cast<Node_Z*>(n)->Update();
        Agent_Z* own = static_cast<Agent_Z*>(scripts->NewAgent("GroupAgent_G").GetPtr());
        Node_ZHdl t = gData.ClassMgr->NewObject(Name_Z("Node_Z"), Name_Z("TEMPLATE"));
        static_cast<Node_Z*>(t)->EnableFlag(GROUP_NODE_FLAG_TEMPLATE);
        own->UseNode(t);
        // Node parameter 0 names the template, and the template already has its own agent, which
        // becomes the first member in the kinds that use it.
        Vol->GetNodeParam(0) = t;
        z->UseNode(n);
        // Registration reads the volume, the parameters and the sons and makes the members. A test
        // that adds sons or parameters passes false, finishes the node and then calls Register
        // itself.
        if (reg) Register(z);
        return z;
    }
    // Registers with an empty game handle: the set-up runs in full without a game, as the hero
    // comes from the group hooks.
    static void Register(GroupTriggerZone_G* z) {
        Game_ZHdl none;
        z->RegisterWithGame(none);
    }
    static Node_Z* MemberNode(GroupTriggerZone_G* z, s32 i) { return GroupTriggerZone_G::NodeOf(GroupTriggerZone_G::MemberAt(z->MemberList, i)); }
    static CreaturesGroupMove_G* MemberMove(GroupTriggerZone_G* z, s32 i) {
        return GroupTriggerZone_G::MoveOf(GroupTriggerZone_G::MemberAt(z->MemberList, i));
    }
    GroupZoneTestVol* Vol = nullptr;
    // Initialised when the fixture is constructed, before SetUp swaps the function, so it holds
    // the real one.
    decltype(GroupTriggerZone_G::CopyTemplate) SavedCopy = GroupTriggerZone_G::CopyTemplate;
};

// ---- zones ----

TEST_F(GroupZoneTest, TheBaseKindStacksTheTemplateAndThreeCopiesAboveItsNode) {
    GroupTriggerZone_G* z = MakeZone("GroupTriggerZone_G", 4.0f, Vec3f(1, 2, 3));
    ASSERT_EQ(z->MemberList.GetSize(), 4);
    EXPECT_EQ(z->Members, 4u);
    EXPECT_EQ(gZoneCopies, 3);  // the template's own agent is the first
    EXPECT_EQ(GroupTriggerZone_G::MemberAt(z->MemberList, 0), static_cast<Agent_Z*>(z->TemplateNode->GetAgent().GetPtr()));
    for (s32 i = 0; i < 4; ++i) {
        Node_Z* n = MemberNode(z, i);
        ASSERT_NE(n, nullptr);
        EXPECT_EQ(n->GetFlag() & GROUP_NODE_FLAG_TEMPLATE, 0u);
        const Vec3f p = n->GetWorldTranslation();
        EXPECT_FLOAT_EQ(p.x, 1.0f);
        // The stack starts 0.5 above the node and grows by 0.2 for each member: from y 2 the four
        // stand at 2.5, 2.7, 2.9 and 3.1.
        EXPECT_FLOAT_EQ(p.y, 2.0f + 0.5f + 0.2f * static_cast<f32>(i));
        EXPECT_FLOAT_EQ(p.z, 3.0f);
        EXPECT_EQ(MemberMove(z, i)->MemberIndex, i);
    }
    EXPECT_TRUE(z->HasFlag(AGENT_KIND_GROUP_ZONE));
    // These are the distances of a zone whose node carries no HIDE_DIST or DEACTIVATE_DIST lines.
    EXPECT_FLOAT_EQ(z->HideDist, 6.0f);
    EXPECT_FLOAT_EQ(z->DeactivateDist, 3.0f);
}

TEST_F(GroupZoneTest, SwarmsSpreadTheirMembersOverNineTenthsOfTheVolumeAtTheZoneHeight) {
    GroupTriggerZone_G* z = MakeZone("SwarmGroupTriggerZone_G", 12.0f, Vec3f(0, 1, 0));
    ASSERT_EQ(z->MemberList.GetSize(), 12);
    bool spread = false;
    for (s32 i = 0; i < 12; ++i) {
        const Vec3f p = MemberNode(z, i)->GetWorldTranslation();
        EXPECT_FLOAT_EQ(p.y, 1.0f);
        EXPECT_LE(std::abs(p.x), 0.9f + 1e-5f);  // the box is 2 wide: 0.9 of it is +-0.9
        EXPECT_LE(std::abs(p.z), 0.9f + 1e-5f);
        // One member clearly off the centre is enough. The check rules out a swarm piled on the
        // node without depending on particular draws.
        if (std::abs(p.x) > 0.05f) spread = true;
    }
    EXPECT_TRUE(spread);
    // The draws: the turn, then r1, then r2.
    InitRandom(5);
    // The first number goes to the turn, so it is thrown away here to bring r1 and r2 in line with
    // the draws for x and z.
    Random();
    const f32 r1 = Random(), r2 = Random();
    // The same seed again, so that SetNodePosition consumes the very numbers read above.
    InitRandom(5);
    Node_Z* n = MemberNode(z, 0);
    z->SetNodePosition(n, 0);
    // A draw from 0 to 1 is centred, then scaled by nine tenths of the box's side of 2: a draw of
    // 0.75 gives 0.25 x 0.9 x 2 = 0.45.
    EXPECT_NEAR(n->GetWorldTranslation().x, (r1 - 0.5f) * 0.9f * 2.0f, 1e-5f);
    EXPECT_NEAR(n->GetWorldTranslation().z, (r2 - 0.5f) * 0.9f * 2.0f, 1e-5f);
}

TEST_F(GroupZoneTest, AfterAFailedCreationTheIndicesFollowTheList) {
    gZoneCopyFails = 1;  // the third creature asked
    GroupTriggerZone_G* z = MakeZone("SwarmGroupTriggerZone_G", 5.0f);
    ASSERT_EQ(z->MemberList.GetSize(), 4);
    EXPECT_EQ(z->Members, 4u);
    // The table is sized by the members made and not by the count asked: 4 x 4 = 16, where five
    // members would need 25.
    EXPECT_EQ(z->PairTable.GetSize(), 16);
    for (s32 i = 0; i < 4; ++i) EXPECT_EQ(MemberMove(z, i)->MemberIndex, i);
    // Index 3 is the last valid row and column; an index past the members gives null instead of a
    // neighbour's record.
    EXPECT_EQ(z->GetPair(3, 3) != nullptr, true);
    EXPECT_EQ(z->GetPair(4, 0), nullptr);
    EXPECT_EQ(GroupTriggerZone_G::MemberAt(z->MemberList, 4), nullptr);
    EXPECT_EQ(GroupTriggerZone_G::MemberAt(z->MemberList, -1), nullptr);
}

TEST_F(GroupZoneTest, AListStopsAtSixtyFourWithOneReport) {
    // The capture must exist before the zone is made, because the report comes while registration
    // fills the list.
    AssertCapture capture;
    GroupTriggerZone_G* z = MakeZone("GroupTriggerZone_G", 70.0f);
    EXPECT_EQ(z->MemberList.GetSize(), GROUP_MAX_MEMBERS);
    // Six creatures are too many, yet there is a single report: the filling stops at the first
    // refusal.
    EXPECT_EQ(capture.records.size(), 1u);
}

TEST_F(GroupZoneTest, APigeonZoneMakesOnePigeonPerSpotWithASonAndKeepsItsOwnDistances) {
    // The count of 7 has no effect on this kind, as the three spots below give three members.
    // Registration waits until those spots exist.
    PigeonGroupTriggerZone_G* z = MakeZone<PigeonGroupTriggerZone_G>("PigeonGroupTriggerZone_G", 7.0f, Vec3f(0, 0, 0), false);
    for (s32 i = 0; i < 3; ++i) {
        Node_Z* spot = AddZoneSon(z, Vec3f(static_cast<f32>(i), 0, 0.5f));
        Node_ZHdl r = gData.ClassMgr->NewObject(Name_Z("Node_Z"), Name_Z("REFUGE"));
        spot->AddSon(r, false, true);
    }
    AddZoneSon(z, Vec3f(5, 0, 0), "BARE");  // no son: not a spot
    // Bring the sons' world positions up to date before registration places the pigeons by them.
    z->GetZoneNode()->Changed();
    z->GetZoneNode()->Update();
    Register(z);
    ASSERT_EQ(z->MemberList.GetSize(), 3);
    EXPECT_EQ(z->FeedingSpots.GetSize(), 3);
    EXPECT_EQ(z->RefugeSpots.GetSize(), 3);
    // The base kind's distances are 6 and 3; this kind replaces both.
    EXPECT_FLOAT_EQ(z->HideDist, 10.0f);
    EXPECT_FLOAT_EQ(z->DeactivateDist, 9.5f);
    for (s32 i = 0; i < 3; ++i) {
        const Node_Z* spot = static_cast<const Node_Z*>(z->FeedingSpots[i].GetPtr());
        EXPECT_FLOAT_EQ(MemberNode(z, i)->GetWorldTranslation().x, spot->GetWorldTranslation().x);  // on its spot
        // The member list and the two spot lists run in parallel: index i means the same pigeon in
        // all three, and its refuge is the head son of its feeding spot.
        EXPECT_EQ(z->RefugeSpots[i].GetPtr(), spot->GetHeadSon());
        EXPECT_TRUE(MemberMove(z, i)->RandomizeTurn);
    }
    // The push-back point: the first son without an object (sons are added in front).
    EXPECT_TRUE(z->HasPushBackPoint);
    EXPECT_FLOAT_EQ(z->PushBackPoint.x, 5.0f);
}

TEST_F(GroupZoneTest, AfterAFailedPigeonTheSpotsFollowTheMembers) {
    gZoneCopyFails = 0;  // the second pigeon (the first copy) is not made
    PigeonGroupTriggerZone_G* z = MakeZone<PigeonGroupTriggerZone_G>("PigeonGroupTriggerZone_G", 0.0f, Vec3f(0, 0, 0), false);
    std::vector<Node_Z*> spots;
    for (s32 i = 0; i < 3; ++i) {
        Node_Z* spot = AddZoneSon(z, Vec3f(static_cast<f32>(i), 0, 0.5f));
        Node_ZHdl r = gData.ClassMgr->NewObject(Name_Z("Node_Z"), Name_Z("REFUGE"));
        spot->AddSon(r, false, true);
    }
    z->GetZoneNode()->Changed();
    z->GetZoneNode()->Update();
    // Read the spots in the order in which the zone walks them. Sons are added in front, so
    // spots[0] is the last one made, at x 2, and spots[2] the first, at x 0.
    Node_Z* walk = z->GetZoneNode()->GetHeadSon();
    for (; walk; walk = walk->GetNext()) spots.push_back(walk);
    Register(z);
    ASSERT_EQ(z->MemberList.GetSize(), 2);
    // The spot of the pigeon that was not made leaves both spot lists. Were it kept, the later
    // pigeons would be paired with the wrong spots.
    ASSERT_EQ(z->FeedingSpots.GetSize(), 2);
    EXPECT_EQ(z->FeedingSpots[0].GetPtr(), spots[0]);
    EXPECT_EQ(z->FeedingSpots[1].GetPtr(), spots[2]);  // the third spot's pigeon is now the second
    EXPECT_EQ(z->RefugeSpots[1].GetPtr(), spots[2]->GetHeadSon());
    EXPECT_FLOAT_EQ(MemberNode(z, 1)->GetWorldTranslation().x, spots[2]->GetWorldTranslation().x);
    EXPECT_EQ(MemberMove(z, 1)->MemberIndex, 1);
}

TEST_F(GroupZoneTest, ThePushBackPointIsTheFirstSonWithoutAnObject) {
    GroupTriggerZone_G* z = MakeZone("SwarmGroupTriggerZone_G", 2.0f, Vec3f(0, 0, 0), false);
    // Sons are added in front: the walk meets VOL, POINT, LATER.
    AddZoneSon(z, Vec3f(9, 0, 9), "LATER");
    AddZoneSon(z, Vec3f(0, 0, 7), "POINT");
    Node_Z* withObject = AddZoneSon(z, Vec3f(4, 0, 0), "VOL");
    // The object is what makes the walk pass this son over, although it comes first.
    withObject->SetObject(static_cast<Object_Z*>(gData.ClassMgr->NewObject(Name_Z("GroupZoneTestVol")).GetPtr()));
    Register(z);
    EXPECT_TRUE(z->HasPushBackPoint);
    // A z of 7 is POINT's. VOL would have given x 4, and LATER, also without an object but further
    // along, z 9.
    EXPECT_FLOAT_EQ(z->PushBackPoint.z, 7.0f);
    EXPECT_FLOAT_EQ(z->PushBackPoint.x, 0.0f);
}

TEST_F(GroupZoneTest, LandingPointsAreTheSonsAndTheNodeItselfWithoutSons) {
    GroupTriggerZone_G* z = MakeZone("HoveringGroupTriggerZone_G", 1.0f, Vec3f(2, 0, 0));
    Vec3f d = z->GetDestination();
    EXPECT_FLOAT_EQ(d.x, 2.0f);
    // The son is added after registration and still counts, so the sons are looked up at each
    // request and not remembered from the set-up.
    AddZoneSon(z, Vec3f(1, 0, 0));
    d = z->GetDestination();
    // The destination is in world space: the zone's x of 2 plus the son's local 1.
    EXPECT_FLOAT_EQ(d.x, 3.0f);
}

// ---- distance management ----

class GroupZoneDistTest : public GroupZoneTest {
protected:
    void SetUp() override {
        GroupZoneTest::SetUp();
        // Clams: a kind that starts its members' mode (a member without one counts as gone).
        z = MakeZone<SwarmGroupTriggerZone_G>("SwarmClamsGroupTriggerZone_G", 3.0f, Vec3f(0, 0, 0), false);
        UserDefine_Z* u = static_cast<UserDefine_Z*>(gData.ClassMgr->NewObject(Name_Z("UserDefine_Z")).GetPtr());
        // Both values differ from the defaults of 6 and 3, so the tests also show that the lines
        // are read. They make three bands: below 4 active, from 4 to 8 shown but frozen, beyond 8
        // hidden. They must be on the node before Register.
        const std::string lines = "HIDE_DIST 8\nDEACTIVATE_DIST 4\n";
        u->GetCmd().Set(lines.data(), static_cast<u32>(lines.size()));
        z->GetZoneNode()->SetUserDefine(u);
        Register(z);
    }
    // The zone stands at the origin, so x is the distance. The check is called directly, without
    // waiting for its message, and it still posts the next one.
    void HeroAt(f32 x) {
        PlayerAt(Vec3f(x, 0, 0));
        z->CheckPlayerDistNow();
    }
    bool Shown(s32 i) { return !(MemberNode(z, i)->GetFlag() & NODE_HIDDEN); }
    // Being shown and being active are separate: a frozen member is visible while its mover is
    // off.
    bool Moving(s32 i) { return MemberMove(z, i)->IsActive(); }
    SwarmGroupTriggerZone_G* z = nullptr;
};

TEST_F(GroupZoneDistTest, FrozenAWayOffActiveNearHiddenFar) {
    EXPECT_FLOAT_EQ(z->HideDist, 8.0f);
    EXPECT_FLOAT_EQ(z->DeactivateDist, 4.0f);
    HeroAt(6);
    EXPECT_TRUE(Shown(0));
    EXPECT_FALSE(Moving(0));
    EXPECT_TRUE(GroupTriggerZone_G::MemberAt(z->MemberList, 0)->ScriptFlags() & GROUP_MEMBER_FROZEN);
    HeroAt(3);
    EXPECT_TRUE(Shown(0));
    EXPECT_TRUE(Moving(0));
    EXPECT_FALSE(GroupTriggerZone_G::MemberAt(z->MemberList, 0)->ScriptFlags() & GROUP_MEMBER_FROZEN);
    HeroAt(9);
    for (s32 i = 0; i < 3; ++i) {
        EXPECT_FALSE(Shown(i));
        EXPECT_FALSE(Moving(i));
    }
    // Coming back from hidden into the middle band shows the members but must not set them moving.
    HeroAt(6);
    EXPECT_TRUE(Shown(0));
    EXPECT_FALSE(Moving(0));
    // The distance is kept squared: 6 x 6.
    EXPECT_FLOAT_EQ(z->PlayerDist2, 36.0f);
}

TEST_F(GroupZoneDistTest, ChecksEveryThreeTenthsWhileShownAndEverySecondOtherwise) {
    const std::vector<std::pair<f32, f32>> cases = {{6.0f, 0.3f}, {9.0f, 1.0f}, {3.0f, 0.3f}};
    for (const auto& [at, delay] : cases) {
        // Remove the check posted by the previous case; otherwise the count and the delay could be
        // that one's.
        scripts->FlushTimedMessagesTo(z, MSG_GROUP_CHECK_PLAYER);
        HeroAt(at);
        EXPECT_EQ(CountTimed(scripts, MSG_GROUP_CHECK_PLAYER), 1) << at;
        EXPECT_NEAR(TimedDelay(scripts, MSG_GROUP_CHECK_PLAYER), delay, 1e-5f) << at;
    }
    scripts->FlushTimedMessagesTo(z, MSG_GROUP_CHECK_PLAYER);
    // Without a hero the zone falls back to the slow rate, the same as when it is hidden.
    gGroupHooks.GetPlayer = nullptr;  // no hero
    z->CheckPlayerDistNow();
    EXPECT_NEAR(TimedDelay(scripts, MSG_GROUP_CHECK_PLAYER), 1.0f, 1e-5f);
}

// The players' look-up goes from a creature to its game's hero: the check asks it through one of
// the zone's members, never with none (which found no hero in the running program).
bool gAskedWithoutCreature = false;
// Stands in for a look-up that starts from the creature: it notes a call without one and otherwise
// answers like the fixture's fake player.
bool GroupPlayerOfCreature(CreaturesGroupMove_G* creature, GroupPlayer_G& out) {
    if (!creature) {
        gAskedWithoutCreature = true;
        return false;
    }
    return GroupFakePlayer(creature, out);
}

TEST_F(GroupZoneDistTest, TheHeroIsAskedForThroughAMember) {
    PlayerAt(Vec3f(9, 0, 0));
    gGroupHooks.GetPlayer = GroupPlayerOfCreature;
    gAskedWithoutCreature = false;
    z->CheckPlayerDistNow();
    EXPECT_FALSE(gAskedWithoutCreature);
    // The squared distance of 9 proves that the hero was really found, and not merely that no bad
    // call was made.
    EXPECT_FLOAT_EQ(z->PlayerDist2, 81.0f);
    EXPECT_FALSE(Shown(0));
}

TEST_F(GroupZoneDistTest, AHiddenZoneStaysHiddenAndShowingItActivatesAll) {
    z->HideManagement(true);
    // At a distance of 1 the members would be active, so what keeps them hidden is the explicit
    // hiding, which outranks the distance.
    HeroAt(1);
    for (s32 i = 0; i < 3; ++i) {
        EXPECT_FALSE(Shown(i));
        EXPECT_FALSE(Moving(i));
    }
    // Activation is refused while the zone is hidden, and the 0 says that nothing was done.
    EXPECT_EQ(z->ActivateGroupMove(), 0);
    // Lifting the hiding shows and activates the members at once, without waiting for the next
    // check.
    z->HideManagement(false);
    for (s32 i = 0; i < 3; ++i) {
        EXPECT_TRUE(Shown(i));
        EXPECT_TRUE(Moving(i));
    }
}

TEST_F(GroupZoneDistTest, ShowingAgainLeavesACrushedCreatureHidden) {
    HeroAt(9);
    // GROUP_GONE is the state a crush leaves behind. The middle member is chosen so that the ones
    // before and after it show that the loop goes on past it.
    MemberMove(z, 1)->State = GROUP_GONE;
    HeroAt(6);
    EXPECT_TRUE(Shown(0));
    EXPECT_FALSE(Shown(1));
    EXPECT_TRUE(Shown(2));
}

TEST_F(GroupZoneDistTest, AResetAddsNoSecondChainOfChecks) {
    EXPECT_EQ(CountIncoming(z, MSG_GROUP_CHECK_PLAYER), 1);  // sent at once by the set-up
    HeroAt(6);
    EXPECT_EQ(CountTimed(scripts, MSG_GROUP_CHECK_PLAYER), 1);
    z->Reset();
    z->Reset();
    // The one pending check may be on the timer or already sent to the zone, so the sum of both
    // must be 1, even after two resets.
    EXPECT_EQ(CountTimed(scripts, MSG_GROUP_CHECK_PLAYER) + CountIncoming(z, MSG_GROUP_CHECK_PLAYER), 1);
    EXPECT_EQ(z->MemberList.GetSize(), 3);  // the creatures are kept
    // The reset puts the starting value back; 36 would be left over from the hero at 6.
    EXPECT_FLOAT_EQ(z->PlayerDist2, 10.0f);
}

// ---- lists ----

TEST_F(GroupZoneTest, ListsKeepOneEntryPerEntryOnlyForListedKindsUpToSixtyFour) {
    GroupTriggerZone_G* z = MakeZone("GroupTriggerZone_G", 1.0f);
    FleeCollisionVolumeAgent_G* flee = dynamic_cast<FleeCollisionVolumeAgent_G*>(scripts->NewAgent("FleeCollisionVolumeAgent_G").GetPtr());
    ASSERT_NE(flee, nullptr);
    Agent_Z* a = NewFlaggedAgent(0x1000000);
    Agent_Z* b = NewFlaggedAgent(0x1000000);
    // Flag 0x4 is not one of the listed kinds, so neither the zone nor the flee volume may take
    // this agent in.
    Agent_Z* other = NewFlaggedAgent(0x4);
    z->Entering(H(a));
    z->Entering(H(b));
    // Leaving removes the entry of the agent that left: b, which came in second, must remain.
    z->Exiting(H(a));
    ASSERT_EQ(z->AgentsInside.GetSize(), 1);
    EXPECT_EQ(z->AgentsInside[0], H(b));
    z->Entering(H(other));
    flee->Entering(H(other));
    EXPECT_EQ(z->AgentsInside.GetSize(), 1);
    EXPECT_EQ(flee->AgentsInside.GetSize(), 0);
    // IsPlayerIn needs a valid agent of kind 0x8.
    EXPECT_FALSE(z->IsPlayerIn());
    SetPlayerIn(z, true);
    EXPECT_TRUE(z->IsPlayerIn());
    SetPlayerIn(z, false);
    EXPECT_FALSE(z->IsPlayerIn());
    // The 65th entry is refused, with one report.
    AssertCapture capture;
    // The same agent fills the list, because repeated entries are not merged.
    for (s32 i = 0; i < 70; ++i) z->Inside(H(b));
    EXPECT_EQ(z->AgentsInside.GetSize(), 64);
    EXPECT_EQ(capture.records.size(), 1u);
}

// ---- pair table ----

TEST_F(GroupZoneTest, PairsAreMeasuredAgainOnATimerThatGrowsWithTheDistance) {
    SwarmGroupTriggerZone_G* z = MakeZone<SwarmGroupTriggerZone_G>("SwarmGroupTriggerZone_G", 3.0f);
    // Changed and Update must follow the move, as the pairs are measured between the nodes'
    // updated positions.
    auto put = [&](s32 i, const Vec3f& p) {
        MemberNode(z, i)->SetTranslation(p);
        MemberNode(z, i)->Changed();
        MemberNode(z, i)->Update();
    };
    put(0, Vec3f(0, 0, 0));
    put(1, Vec3f(2, 0, 0));
    put(2, Vec3f(0, 0, 0.3f));
    // Blank the records, so that neither distances nor timers from the set-up reach the first
    // measure.
    for (s32 i = 0; i < z->PairTable.GetSize(); ++i) z->PairTable[i] = GroupPair_G{};
    // Stands for one frame: clearing PairsRefreshed permits one refresh of the pairs, and
    // UpdateLigne then runs the timers down by dt.
    auto frame = [&](f32 dt) {
        z->PairsRefreshed = false;
        z->UpdateLigne(0, dt);
    };
    // The blank timers are already at 0, so the pairs are due even though no time passes.
    frame(0.0f);
    // First measure: the pair did not exist (0 before): moving apart, 2 d2.
    EXPECT_FLOAT_EQ(z->GetPair(0, 1)->Dist2, 4.0f);
    EXPECT_FLOAT_EQ(z->GetPair(0, 1)->Timer, 8.0f);
    EXPECT_FLOAT_EQ(z->GetPair(0, 1)->Offset.x, -2.0f);
    EXPECT_FLOAT_EQ(z->GetPair(1, 0)->Offset.x, -2.0f);  // both records: the same vector
    EXPECT_FLOAT_EQ(z->GetPair(0, 2)->Timer, 0.2f);       // 0.09 x 2 is below the floor
    // Not moving: measured again after 4 s (d2); moving apart: after 8 s (2 d2).
    for (s32 i = 0; i < 31; ++i) frame(0.25f);
    // 31 steps of 0.25 take 7.75 off the 8 seconds, so the record is one step short of its next
    // measure.
    EXPECT_NEAR(z->GetPair(0, 1)->Timer, 0.25f, 1e-6f);
    frame(0.25f);                                      // 8 s: measured again, same distance
    EXPECT_FLOAT_EQ(z->GetPair(0, 1)->Timer, 4.0f);
    put(1, Vec3f(3, 0, 0));
    // 3.75 of the 4 seconds pass. The member already stands at x 3, but the record must keep the
    // old squared distance of 4 until the timer runs out.
    for (s32 i = 0; i < 15; ++i) frame(0.25f);
    EXPECT_FLOAT_EQ(z->GetPair(0, 1)->Dist2, 4.0f);  // not yet
    frame(0.25f);
    EXPECT_FLOAT_EQ(z->GetPair(0, 1)->Dist2, 9.0f);
    EXPECT_FLOAT_EQ(z->GetPair(1, 0)->Dist2, 9.0f);
    EXPECT_FLOAT_EQ(z->GetPair(0, 1)->Timer, 18.0f);  // moving apart: 2 x 9
    // The close pair is measured every 0.2 s.
    put(2, Vec3f(0, 0, 0.25f));
    // The step equals the 0.2 floor, so the close pair is due: 0.25 squared is 0.0625.
    frame(0.2f);
    EXPECT_NEAR(z->GetPair(2, 0)->Dist2, 0.0625f, 1e-6f);
    // Once per frame: a second call in the same frame does nothing.
    put(2, Vec3f(0, 0, 0.1f));
    // Called directly and not through frame, so PairsRefreshed is still set. A new measure would
    // give 0.01.
    z->UpdateLigne(1, 0.2f);
    EXPECT_NEAR(z->GetPair(2, 0)->Dist2, 0.0625f, 1e-6f);
}

// ---- danger ----

TEST_F(GroupZoneTest, DangersAreBallRidersWrathPlayersAndMarkedBusyAgents) {
    SwarmMeanGroupTriggerZone_G* z = MakeZone<SwarmMeanGroupTriggerZone_G>("SwarmMeanGroupTriggerZone_G", 1.0f);
    EXPECT_EQ(z->GetDangerIn(), nullptr);
    Creatures_G* hero = NewCreature<Creatures_G>();
    // 0x8 is the kind flag by which a zone knows a player.
    hero->EnableKindFlag(0x8);
    z->Inside(Agent_ZHdl(hero->GetHandle()));
    EXPECT_EQ(z->GetDangerIn(), nullptr);  // on foot
    MoveOf(hero)->SetCurrentState(LANDBALL);
    EXPECT_EQ(z->GetDangerIn(), hero);
    // Take the hero off the ball again, so that the cheat is the one remaining reason for danger.
    MoveOf(hero)->SetCurrentState(INIT);
    gGroupHooks.IsCheatOn = [](const char* name) { return std::string(name) == "CHEATWRATH"; };
    EXPECT_EQ(z->GetDangerIn(), hero);
    gGroupHooks.IsCheatOn = nullptr;
    Agent_Z* calm = NewFlaggedAgent(0x1000000);
    // The second argument, 0x20, is all that sets this agent apart from the calm one.
    Agent_Z* busy = NewFlaggedAgent(0x1000000, 0x20);
    z->Inside(H(calm));
    EXPECT_EQ(z->GetDangerIn(), nullptr);
    z->Inside(H(busy));
    // A calm agent on either side of the busy one, so the scan must pass harmless entries and may
    // not judge by the first or the last.
    z->Inside(H(calm));
    EXPECT_EQ(z->GetDangerIn(), busy);
    // Without a shelter the flee query is the zone's.
    EXPECT_EQ(z->GetDangerFlee(), busy);
}

TEST_F(GroupZoneTest, AMeanSwarmTakesItsFleeVolumeAsShelterAndTheOtherVolumesAsObstacles) {
    SwarmMeanGroupTriggerZone_G* z = MakeZone<SwarmMeanGroupTriggerZone_G>("SwarmMeanGroupTriggerZone_G", 1.0f, Vec3f(0, 0, 0), false);
    // Hangs a box volume under the zone and returns its agent, or null when no class is given. The
    // zone's node is updated each time, so that registration finds the boxes in place.
    auto volumeSon = [&](const Vec3f& at, f32 half, const char* agentClass) {
        Node_Z* s = AddZoneSon(z, at, "VOL");
        GroupZoneTestVol* v = static_cast<GroupZoneTestVol*>(gData.ClassMgr->NewObject(Name_Z("GroupZoneTestVol")).GetPtr());
        v->AddBox(half);
        s->SetObject(v);
        Agent_Z* a = agentClass ? static_cast<Agent_Z*>(scripts->NewAgent(agentClass).GetPtr()) : nullptr;
        Node_ZHdl sh(s->GetHandle());
        if (a) a->UseNode(sh);
        z->GetZoneNode()->Changed();
        z->GetZoneNode()->Update();
        return a;
    };
    volumeSon(Vec3f(3, 0, 0), 0.5f, nullptr);
    Agent_Z* flee = volumeSon(Vec3f(-3, 0, 0), 0.25f, "FleeCollisionVolumeAgent_G");
    volumeSon(Vec3f(0, 0, 3), 0.5f, nullptr);
    Register(z);
    EXPECT_EQ(z->ShelterVolume.GetPtr(), flee);
    // The flee volume alone has a half-size of 0.25, so this value shows that the shelter box came
    // from it.
    EXPECT_NEAR(z->ShelterBox.Extents.x, 0.25f, 1e-5f);
    // Three volumes hang under the zone, but the one taken as shelter is not an obstacle as well.
    EXPECT_EQ(z->ObstacleBoxes.GetSize(), 2);
    // The flee query scans the shelter's list.
    Agent_Z* busy = NewFlaggedAgent(0x1000000, 0x20);
    // The busy agent is in the zone but not in the shelter, so the flee query must find nothing
    // until the flee volume lists it too.
    z->Inside(H(busy));
    EXPECT_EQ(z->GetDangerFlee(), nullptr);
    static_cast<FleeCollisionVolumeAgent_G*>(flee)->Inside(H(busy));
    EXPECT_EQ(z->GetDangerFlee(), busy);
}

TEST_F(GroupZoneTest, WithoutAShelterTheShelterBoxIsTheZoneBoxAndObstaclesStopAtSixteen) {
    SwarmMeanGroupTriggerZone_G* z = MakeZone<SwarmMeanGroupTriggerZone_G>("SwarmMeanGroupTriggerZone_G", 1.0f, Vec3f(0, 0, 0), false);
    // Two volumes more than the limit, none with an agent, so none of them can become the shelter.
    for (s32 i = 0; i < 18; ++i) {
        Node_Z* s = AddZoneSon(z, Vec3f(static_cast<f32>(i), 0, 0), "VOL");
        GroupZoneTestVol* v = static_cast<GroupZoneTestVol*>(gData.ClassMgr->NewObject(Name_Z("GroupZoneTestVol")).GetPtr());
        v->AddBox(0.5f);
        s->SetObject(v);
    }
    z->GetZoneNode()->Changed();
    z->GetZoneNode()->Update();
    // The obstacles are gathered during Register, so the capture has to start before it.
    AssertCapture capture;
    Register(z);
    EXPECT_EQ(z->ObstacleBoxes.GetSize(), GROUP_MAX_OBSTACLES);
    EXPECT_EQ(capture.records.size(), 1u);
    EXPECT_FALSE(z->ShelterVolume.IsValid());
    EXPECT_NEAR(z->ShelterBox.Extents.x, z->ZoneBox.Extents.x, 1e-6f);
    EXPECT_NEAR(z->ZoneBox.Extents.x, 1.0f, 1e-5f);
}

// ---- the kinds' set-ups ----

TEST_F(GroupZoneTest, EachKindStartsItsMembersMode) {
    struct Case {
        const char* cls;
        u32 state;
        bool randomTurn;
    };
    const Case cases[] = {
        {"HoveringGroupTriggerZone_G", GROUP_HOVER, true},
        {"SwarmClamsGroupTriggerZone_G", GROUP_WANDER, false},
        {"SwarmMeanGroupTriggerZone_G", GROUP_WANDER, false},
        {"GroupTriggerZone_G", GROUP_GONE, false},  // the base kind starts no mode
    };
    for (const Case& c : cases) {
        GroupTriggerZone_G* z = MakeZone(c.cls, 2.0f, Vec3f(0, 0, 0), false);
        // Parameters 1 to 4 become 0.5, 1, 1.5 and 2: four different values, so that a swapped
        // pair would show in the hovering checks. Parameter 0 stays the member count.
        for (s32 i = 1; i <= 4; ++i) Vol->SetFloat(i, static_cast<f32>(i) * 0.5f);
        Register(z);
        ASSERT_EQ(z->MemberList.GetSize(), 2) << c.cls;
        for (s32 i = 0; i < 2; ++i) {
            CreaturesGroupMove_G* m = MemberMove(z, i);
            EXPECT_EQ(m->State, c.state) << c.cls;
            EXPECT_EQ(m->RandomizeTurn, c.randomTurn) << c.cls;
            // The zone is compared only for the kinds that start a mode; for the base kind the
            // state alone is checked.
            if (c.state != GROUP_GONE) {
                EXPECT_EQ(m->GetZone(), z) << c.cls;
            }
        }
        if (std::string(c.cls) == "HoveringGroupTriggerZone_G") {
            EXPECT_FLOAT_EQ(z->HoverBase, 0.5f);
            EXPECT_FLOAT_EQ(z->HoverSpread, 1.0f);
            EXPECT_FLOAT_EQ(z->LandedBase, 1.5f);
            EXPECT_FLOAT_EQ(z->LandedSpread, 2.0f);
        }
    }
}

TEST_F(GroupZoneTest, AnAntZoneKeepsTwoListsAndActsOnBoth) {
    AntSwarmGroupTriggerZone_G* z = MakeZone<AntSwarmGroupTriggerZone_G>("AntSwarmGroupTriggerZone_G", 2.0f, Vec3f(0, 0, 0), false);
    // Parameter 1 is the size of the second list and must be set before Register, which makes both
    // lists.
    Vol->SetFloat(1, 3.0f);
    Register(z);
    ASSERT_EQ(z->MemberList.GetSize(), 2);
    ASSERT_EQ(z->SecondMembers.GetSize(), 3);
    EXPECT_EQ(z->SecondCount, 3);
    // The first list is the template's own agent and one copy; the second adds three copies.
    EXPECT_EQ(gZoneCopies, 4);  // the second list is made of copies only
    for (s32 i = 0; i < 3; ++i) {
        CreaturesGroupMove_G* m = GroupTriggerZone_G::MoveOf(GroupTriggerZone_G::MemberAt(z->SecondMembers, i));
        // The numbering starts at 0 again, so the same index occurs in both lists and does not
        // identify a creature by itself.
        EXPECT_EQ(m->MemberIndex, i);
        EXPECT_EQ(m->GetZone(), z);
        EXPECT_EQ(GroupTriggerZone_G::NodeOf(GroupTriggerZone_G::MemberAt(z->SecondMembers, i))->GetFlag() & GROUP_NODE_FLAG_TEMPLATE, 0u);
    }
    // The pair table covers the first list.
    EXPECT_EQ(z->PairTable.GetSize(), 4);
    // The result tells whether anything changed: 1 when the group goes from shown to hidden, 0
    // when it was hidden before.
    EXPECT_EQ(z->HideGroupMove(), 1);
    for (s32 i = 0; i < 3; ++i) {
        Agent_Z* a = GroupTriggerZone_G::MemberAt(z->SecondMembers, i);
        EXPECT_TRUE(GroupTriggerZone_G::NodeOf(a)->GetFlag() & NODE_HIDDEN);
        EXPECT_FALSE(GroupTriggerZone_G::MoveOf(a)->IsActive());
    }
    EXPECT_EQ(z->HideGroupMove(), 0);  // already hidden
    EXPECT_EQ(z->UnHideGroupMove(), 1);
    EXPECT_FALSE(GroupTriggerZone_G::NodeOf(GroupTriggerZone_G::MemberAt(z->SecondMembers, 0))->GetFlag() & NODE_HIDDEN);
    // The explicit hiding must reach both lists as well, so one member of each is looked at.
    z->HideManagement(true);
    EXPECT_TRUE(GroupTriggerZone_G::NodeOf(GroupTriggerZone_G::MemberAt(z->SecondMembers, 2))->GetFlag() & NODE_HIDDEN);
    EXPECT_TRUE(MemberNode(z, 0)->GetFlag() & NODE_HIDDEN);
    z->HideManagement(false);
    EXPECT_TRUE(GroupTriggerZone_G::MoveOf(GroupTriggerZone_G::MemberAt(z->SecondMembers, 2))->IsActive());
}

TEST_F(GroupZoneDistTest, TheCheckRunsOnItsMessageThroughTheScripts) {
    PlayerAt(Vec3f(9, 0, 0));
    // The set-up's message at once: the first run measures the hero and hides the group.
    for (s32 f = 0; f < 3; ++f) scripts->Update(0.1f);
    EXPECT_FLOAT_EQ(z->PlayerDist2, 81.0f);
    EXPECT_TRUE(z->GroupHidden);
    // Hidden: the next check comes a second later.
    PlayerAt(Vec3f(3, 0, 0));
    // Half a second is less than the one-second wait, so the hero's approach to 3 goes unnoticed.
    for (s32 f = 0; f < 5; ++f) scripts->Update(0.1f);
    EXPECT_TRUE(z->GroupHidden);
    // 1.3 seconds have now passed since the move, so the slow check has run, shown the group and,
    // with the hero nearer than 4, activated it.
    for (s32 f = 0; f < 8; ++f) scripts->Update(0.1f);
    EXPECT_FALSE(z->GroupHidden);
    EXPECT_FALSE(z->Deactivated);
    EXPECT_FLOAT_EQ(z->PlayerDist2, 9.0f);
    EXPECT_EQ(CountTimed(scripts, MSG_GROUP_CHECK_PLAYER), 1);  // one chain
}
