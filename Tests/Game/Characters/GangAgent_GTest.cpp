// The gang members and the light-volume props: the light taken at registration, the static lists
// (once each, freed when empty, room for 8 again), the wait for player 0, the idle and alert
// animations switching only at an animation's end or on message 230, and the update period by the
// camera's distance.
#include <gtest/gtest.h>

#include "Tests/Game/Characters/GuardFixture.h"

namespace {
struct GangLightCall {
    Node_Z* Node;
    Agent_Z* Volume;
    f32 Factor;
};
// Holds what the replaced hooks answer with and what they were asked. The hooks are lambdas
// without captures, so they reach this state through gGang and not through the fixture.
struct GangWorld {
    Agent_Z* Volume = nullptr;
    std::vector<GangLightCall> Lights;
    Vec3f Camera;
    bool HasCamera = false;
    bool Mission = false;
    Sphere_Z Asked;
};
// Points at the running fixture's G from SetUp to TearDown. The hooks read it without a null
// check, so they may run only between those two.
GangWorld* gGang = nullptr;
}  // namespace

class GangTest : public GuardTest {
protected:
    void SetUp() override {
        GuardTest::SetUp();
        gGang = &G;
        gGuardHooks.GetSmallestLightVolume = [](World_Z*, const Sphere_Z& s) {
            gGang->Asked = s;
            return gGang->Volume;
        };
        gGuardHooks.SetVolumeLight = [](Node_Z* n, Agent_Z* v, f32 f) { gGang->Lights.push_back({n, v, f}); };
        // The position is written even when the answer is false, so HasCamera alone tells the
        // caller whether it counts.
        gGuardHooks.GetCameraPos = [](Vec3f& p) {
            p = gGang->Camera;
            return gGang->HasCamera;
        };
        gGuardHooks.IsMissionVolumeActive = [](Agent_Z*) { return gGang->Mission; };
        for (s32 a : {343, 344, 345, 419, 420}) Anim(a, 1.0f);
    }
    void TearDown() override {
        gGang = nullptr;
        GuardTest::TearDown();
    }
    // The animations the member started, as ids.
    std::vector<s32> Played(const GangAgent_G* g) const { return Started(g); }
    // Runs whole steps of Dt. The 1e-4 taken off keeps float rounding in t from adding one step
    // too many: Updates(Dt) makes exactly one update.
    void Updates(f32 seconds) {
        for (f32 t = 0.0f; t < seconds - 1e-4f; t += Dt) scripts->Update(Dt);
    }
    GangWorld G;
};

TEST_F(GangTest, RegistrationTakesTheSmallestVolumesLightAndListsOnce) {
    Agent_Z* volume = dynamic_cast<Agent_Z*>(scripts->NewAgent("Agent_Z").GetPtr());
    G.Volume = volume;
    RepulseAnimatedAgent_G* r = Agent<RepulseAnimatedAgent_G>("RepulseAnimatedAgent_G", {1, 2, 3});
    ASSERT_NE(r, nullptr);
    ASSERT_EQ(G.Lights.size(), 1u);
    EXPECT_EQ(G.Lights[0].Node, r->GetNode());
    EXPECT_EQ(G.Lights[0].Volume, volume);
    EXPECT_FLOAT_EQ(G.Lights[0].Factor, 10.0f);
    // The sphere asked for has radius 0.3 and its centre 0.15 above the agent: y 2 becomes 2.15.
    EXPECT_FLOAT_EQ(G.Asked.Radius, 0.3f);
    EXPECT_FLOAT_EQ(G.Asked.Center.y, 2.15f);
    EXPECT_TRUE(r->HasFlag(KIND_ANIMATED_PROP));
    EXPECT_FALSE(r->HasFlag(KIND_LIGHT_REQUEST));
    // A second registration and a direct add must both leave the list at one entry.
    r->RegisterWithGame(Game);
    r->AddToStaticList();
    ASSERT_EQ(RepulseAnimatedAgent_G::instances.GetSize(), 1u);
    // No volume: the node's lighting is left alone.
    G.Volume = nullptr;
    // Forget the first agent's call, so that an empty list below speaks for the second agent
    // alone.
    G.Lights.clear();
    LightVolAnimatedAgent_Z* plain = Agent<LightVolAnimatedAgent_Z>("LightVolAnimatedAgent_Z");
    ASSERT_NE(plain, nullptr);
    EXPECT_TRUE(G.Lights.empty());
    EXPECT_EQ(plain->GetLightVolume(), nullptr);
    // Reset marks the node.
    r->GetNode()->DisableFlag(NODE_ANIMATED_PROP);
    r->Reset();
    // The flag was taken off by hand just before, so finding it here proves that Reset put it
    // back.
    EXPECT_TRUE(r->GetNode()->GetFlag() & NODE_ANIMATED_PROP);
}

TEST_F(GangTest, ListsFreeTheirStorageWhenEmptyAndTakeRoomForEightAgain) {
    GangAgent_G* a = Agent<GangAgent_G>("GangAgent_G");
    GangAgent_G* b = Agent<GangAgent_G>("GangAgent_G", {2, 0, 0});
    ASSERT_EQ(GangAgent_G::instances.GetSize(), 2u);
    // Room for 8 less the two members leaves 6.
    EXPECT_EQ(GangAgent_G::instances.GetSpare(), 6);
    a->RemoveFromStaticList();
    // Removing an absent member changes nothing: b must still be the single entry.
    a->RemoveFromStaticList();
    ASSERT_EQ(GangAgent_G::instances.GetSize(), 1u);
    EXPECT_EQ(GangAgent_G::instances[0], b);
    // Deleting the object takes it off the list without an explicit removal, and the list, now
    // empty, gives up its array.
    gData.ClassMgr->DeleteHandle(b->GetHandle());
    EXPECT_EQ(GangAgent_G::instances.GetSize(), 0u);
    EXPECT_EQ(GangAgent_G::instances.GetArrayPtr(), nullptr);
    a->AddToStaticList();
    EXPECT_EQ(GangAgent_G::instances.GetSize(), 1u);
    // The array is made anew with room for 8, so one entry leaves 7.
    EXPECT_EQ(GangAgent_G::instances.GetSpare(), 7);
    gData.ClassMgr->DeleteHandle(a->GetHandle());
    EXPECT_EQ(GangAgent_G::instances.GetArrayPtr(), nullptr);
}

TEST_F(GangTest, WaitsForPlayerZeroRetryingEverySecond) {
    GangAgent_G* g = Agent<GangAgent_G>("GangAgent_G");
    ASSERT_NE(g, nullptr);
    EXPECT_TRUE(g->GetNode()->GetFlag() & NODE_ANIMATED_PROP);
    // The first update runs the registration's message. With no player the member starts nothing
    // and posts the same message to itself again.
    scripts->Update(Dt);
    EXPECT_TRUE(Played(g).empty());
    const ABC_Message* t = scripts->GetTimedMessages();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->Msg, GANG_MSG_NEXT);
    EXPECT_NEAR(t->Time, GANG_RETRY_DELAY, 1e-5f);
    Updates(2.5f);
    EXPECT_TRUE(Played(g).empty());
    Player({5, 0, 5});
    // The retries fall near 1, 2 and 3 seconds. This window runs from about 2.5 to 3.55, so it
    // holds just the third, which now finds the player.
    Updates(1.05f);
    const std::vector<s32> played = Played(g);
    ASSERT_EQ(played.size(), 1u);
    EXPECT_GE(played[0], GANG_ANIM_IDLE);
    EXPECT_LE(played[0], GANG_ANIM_IDLE + 2);
    // The entry asks for message 107 at its end.
    EXPECT_EQ(gGuardSeqCalls.back().Entry.EndMessage, GANG_MSG_NEXT);
}

TEST_F(GangTest, AlertWhileTheMissionRunsSwitchingOnlyAtAnAnimationsEnd) {
    Player({5, 0, 5});
    Node_Z* volumeNode = CreatureNode("MISSIONVOL", false);
    Agent_Z* volume = AgentOn(volumeNode, KIND_MISSION_VOLUME);
    ASSERT_NE(volume, nullptr);
    GangAgent_G* g = dynamic_cast<GangAgent_G*>(scripts->NewAgent("GangAgent_G").GetPtr());
    Node_Z* node = CreatureNode("GUARD", true);
    // The member's node must hang under the volume's node before RegisterWithGame, which is where
    // MissionVolume gets set. That is why this agent is put together by hand.
    volumeNode->AddSon(Node_ZHdl(node->GetHandle()), false, true);
    Node_ZHdl h(node->GetHandle());
    g->UseNode(h);
    g->RegisterWithGame(Game);
    EXPECT_EQ(g->MissionVolume, volume);
    G.Mission = true;
    EXPECT_GE(g->NextAnimation(false), GANG_ANIM_ALERT);
    std::vector<s32> kinds;
    // Thirty draws make it very unlikely that one of the two alert animations never comes up.
    for (s32 i = 0; i < 30; ++i) kinds.push_back(g->NextAnimation(false));
    bool a419 = false, a420 = false;
    for (s32 k : kinds) {
        EXPECT_TRUE(k == 419 || k == 420) << k;
        (k == 419 ? a419 : a420) = true;
    }
    EXPECT_TRUE(a419 && a420);
    G.Mission = false;
    for (s32 i = 0; i < 30; ++i) {
        const s32 k = g->NextAnimation(false);
        EXPECT_TRUE(k >= 343 && k <= 345) << k;
    }
    // Message 230 alerts without the mission; nothing changes between two messages.
    EXPECT_GE(g->NextAnimation(true), GANG_ANIM_ALERT);
    // (The registration's first message runs in the first update.)
    scripts->Update(Dt);
    // Drop the idle animation just started, so that Played reports only what starts after the
    // mission flag changes.
    gGuardSeqCalls.clear();
    G.Mission = true;
    // This is shorter than the running animation, so the mission flag, though on, is not acted
    // upon yet.
    Updates(0.2f);
    EXPECT_TRUE(Played(g).empty());
    g->Receive(GANG_MSG_MISSION, BaseObject_ZHdl(), -1612.0f);
    // The message waits in the agent's queue until the next update, so one step is enough to see
    // the switch.
    Updates(Dt);
    ASSERT_EQ(Played(g).size(), 1u);
    EXPECT_GE(Played(g)[0], GANG_ANIM_ALERT);
}

TEST_F(GangTest, UpdatePeriodFallsWithCameraDistance) {
    Player({5, 0, 5});
    GangAgent_G* g = Agent<GangAgent_G>("GangAgent_G");
    PlayAnim_Z* p = g->GetAnimPlayer();
    ASSERT_NE(p, nullptr);
    // The period is 0.015 times the square root of the distance, capped at 0.1: 4 gives 0.03, 44
    // gives about 0.0995, and 100 would give 0.15 and is cut to 0.1. Without a camera it is 0.03.
    const struct {
        bool Camera;
        f32 Dist, Period;
    } cases[] = {{false, 0.0f, 0.03f}, {true, 1.0f, 0.015f}, {true, 4.0f, 0.03f}, {true, 44.0f, 0.015f * std::sqrt(44.0f)},
                 {true, 100.0f, 0.1f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Dist);
        G.HasCamera = c.Camera;
        G.Camera = Vec3f(0, 0, c.Dist);
        // The period is set while the next animation is chosen, so a moved camera shows in it only
        // after this call.
        g->NextAnimation(false);
        EXPECT_NEAR(p->UpdatePeriod, c.Period, 1e-5f);
    }
}
