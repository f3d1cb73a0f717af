// VolumeDelayedStart_G and its waiting manipulator: who is served at once, who on a later frame and
// who never; ids served once per entry, leaving first cancels, the manipulator's end, bad ids and
// a volume destroyed while a player waits.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Game/Creatures/BaseAgent_G.h"
#include "Game/Creatures/States/CreatureStates_G.h"
#include "Tests/Support/AssertCapture.h"
#include "Tests/Support/LevelObjectsFixture.h"

namespace {
// A delayed volume that counts its served entries, by agent.
struct CountingDelayedVolume : VolumeDelayedStart_G {
    static BaseObject_Z* New() { return new CountingDelayedVolume; }
    void DelayedEntering(const Agent_ZHdl& agent) override { Served.push_back(agent.GetPtr()); }
    std::vector<const BaseObject_Z*> Served;
};

bool gDelayedFallImpact = false;
s32 DelayedAnswer(const char* test, CreaturesMove_G*) {
    return std::strcmp(test, "PST_DoesImpactHeight") == 0 && gDelayedFallImpact ? 1 : 0;
}

class VolumeDelayedStartTest : public LevelObjectsTest {
protected:
    void SetUp() override {
        LevelObjectsTest::SetUp();
        gData.ClassMgr->RegisterClass("CountingDelayedVolume", "Agent_Z", &CountingDelayedVolume::New);
        gData.ClassMgr->RegisterClass("DelayedPlainAgent", "Agent_Z", [] { return static_cast<BaseObject_Z*>(new Agent_Z); });
        gDelayedFallImpact = false;
        gPendingExitTests.Answer = &DelayedAnswer;
    }
    void TearDown() override {
        gPendingExitTests.Answer = nullptr;
        LevelObjectsTest::TearDown();
    }
    CountingDelayedVolume* MakeVolume(const char* name, bool inactiveWhileJumping) {
        Build({{name, nullptr, LevelObjectEntry::VOLUME, inactiveWhileJumping ? "INACTIVEWHILEJUMPING" : "NOTHING", "CountingDelayedVolume"}});
        auto* v = AgentOn<CountingDelayedVolume>(name);
        if (v) {
            Game_ZHdl g = Game;
            v->RegisterWithGame(g);
        }
        return v;
    }
    Agent_Z* Plain(const char* name, u32 kind) {
        Build({{name, nullptr, LevelObjectEntry::NODE, nullptr, "DelayedPlainAgent"}});
        Agent_Z* a = AgentOn<Agent_Z>(name);
        if (a) a->EnableKindFlag(kind);
        return a;
    }
    static CreaturesMove_G* MoveOf(Player_G* p) { return p ? dynamic_cast<CreaturesMove_G*>(p->GetObjectMove().GetPtr()) : nullptr; }
    // One frame of the waiting manipulator, when it runs.
    static void Frame(VolumeDelayedStart_G* v) {
        Manipulator_Z* m = v ? v->GetWaitingManipulator() : nullptr;
        if (m && m->IsActive()) m->Update(0.02f);
    }
    static Agent_ZHdl Hdl(BaseObject_Z* a) { return Agent_ZHdl(a->GetHandle()); }
};
}  // namespace

// One table: the agent, the volume's line, the player's state -> served at once, on a later frame
// (the first one after the state clears) or never.
TEST_F(VolumeDelayedStartTest, EachAgentAndStateIsServedAtOnceLaterOrNever) {
    enum Who { ENEMY, OBJECT, PLAYER };
    enum When { AT_ONCE, LATER, NEVER };
    enum Pose { WALKING, HURT, DEAD, IN_CHECKPOINT, JUMP_HIGH, JUMP_LOW, JUMP_FALL_IMPACT };
    struct Case {
        const char* Name;
        Who Agent;
        bool Inactive;
        Pose State;
        When Expected;
    };
    const Case cases[] = {
        {"an enemy, plain volume", ENEMY, false, WALKING, AT_ONCE},
        {"an enemy, inactive while jumping", ENEMY, true, WALKING, AT_ONCE},
        {"a carried object, inactive while jumping", OBJECT, true, WALKING, AT_ONCE},
        {"a walking player, plain volume", PLAYER, false, WALKING, AT_ONCE},
        {"a jumping player, plain volume", PLAYER, false, JUMP_HIGH, AT_ONCE},
        {"a hurt player, plain volume", PLAYER, false, HURT, AT_ONCE},
        {"a walking player, inactive while jumping", PLAYER, true, WALKING, LATER},
        {"a hurt player", PLAYER, true, HURT, NEVER},
        {"a dead player", PLAYER, true, DEAD, NEVER},
        {"a player in CHECKPOINT", PLAYER, true, IN_CHECKPOINT, NEVER},
        {"a player high in a jump", PLAYER, true, JUMP_HIGH, NEVER},
        {"a player low in a jump", PLAYER, true, JUMP_LOW, LATER},
        {"a player jumping into a fall impact", PLAYER, true, JUMP_FALL_IMPACT, NEVER},
    };
    s32 n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string vname = "VOLT" + std::to_string(n), aname = "AGT" + std::to_string(n);
        ++n;
        CountingDelayedVolume* v = MakeVolume(vname.c_str(), c.Inactive);
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(v->IsInactiveWhileJumping(), c.Inactive);
        BaseObject_Z* agent = nullptr;
        Player_G* player = nullptr;
        if (c.Agent == PLAYER) {
            player = Scripts->GetMainPlayer(0) ? Scripts->GetMainPlayer(0) : MainPlayer();
            ASSERT_NE(player, nullptr);
            CreaturesMove_G* m = MoveOf(player);
            ASSERT_NE(m, nullptr);
            Scripts->GetPlayerSave().Health = c.State == DEAD ? 0 : 3;
            gDelayedFallImpact = c.State == JUMP_FALL_IMPACT;
            const MOVE_STATES states[] = {WALK, IMPACT, WALK, CHECKPOINT, JUMP, JUMP, JUMP};
            m->SetCurrentState(states[c.State]);
            const f32 h = player->GetPersoHeight();
            m->GroundWork2 = c.State == JUMP_HIGH ? 0.5f * h + 0.01f : c.State == JUMP_LOW ? 0.5f * h - 0.01f : 0.0f;
            agent = player;
        } else {
            agent = Plain(aname.c_str(), c.Agent == ENEMY ? KIND_ENEMY : 0u);
        }
        ASSERT_NE(agent, nullptr);
        v->Entering(Hdl(agent));
        const size_t atOnce = v->Served.size();
        for (s32 f = 0; f < 3; ++f) Frame(v);
        const size_t later = v->Served.size();
        EXPECT_EQ(atOnce, c.Expected == AT_ONCE ? 1u : 0u);
        EXPECT_EQ(later, c.Expected == NEVER ? 0u : 1u);
        if (!v->Served.empty()) {
            EXPECT_EQ(v->Served[0], agent);
        }
        if (c.Expected == NEVER) {
            // Still waiting; once the state clears it is served on the next frame, once.
            EXPECT_TRUE(v->GetWaitingManipulator()->IsActive());
            Scripts->GetPlayerSave().Health = 3;
            gDelayedFallImpact = false;
            MoveOf(player)->SetCurrentState(WALK);
            MoveOf(player)->GroundWork2 = 0.0f;
            Frame(v);
            EXPECT_EQ(v->Served.size(), 1u);
            Frame(v);
            EXPECT_EQ(v->Served.size(), 1u);
        }
        // Nobody waits any more: the manipulator stops on its next frame.
        Frame(v);
        EXPECT_FALSE(v->GetWaitingManipulator()->IsActive());
        if (player) v->Exiting(Hdl(player));
    }
}

TEST_F(VolumeDelayedStartTest, LeavingFirstCancelsAndAnInsideContactIsAnEntry) {
    CountingDelayedVolume* v = MakeVolume("VOLX", true);
    Player_G* p = MainPlayer();
    ASSERT_TRUE(v && p);
    MoveOf(p)->SetCurrentState(JUMP);
    MoveOf(p)->GroundWork2 = p->GetPersoHeight();
    v->Entering(Hdl(p));
    Frame(v);
    EXPECT_TRUE(v->IsInside(0));
    v->Exiting(Hdl(p));
    MoveOf(p)->GroundWork2 = 0.0f;
    Frame(v);
    Frame(v);
    EXPECT_TRUE(v->Served.empty());
    EXPECT_FALSE(v->GetWaitingManipulator()->IsActive());
    // Without the line, a first contact reported as inside is served as an entry, once per report.
    CountingDelayedVolume* plain = MakeVolume("VOLY", false);
    plain->Inside(Hdl(p));
    EXPECT_EQ(plain->Served.size(), 1u);
    EXPECT_TRUE(plain->IsInside(0));
    // Reset clears the flags; the manipulator then stops.
    v->Entering(Hdl(p));
    EXPECT_TRUE(v->GetWaitingManipulator()->IsActive());
    MoveOf(p)->SetCurrentState(IMPACT);
    v->Reset();
    EXPECT_FALSE(v->AnyInside());
    Frame(v);
    EXPECT_FALSE(v->GetWaitingManipulator()->IsActive());
}

TEST_F(VolumeDelayedStartTest, EachPlayerIdIsServedOncePerEntryAndABadIdIsIgnoredWithOneReport) {
    CountingDelayedVolume* v = MakeVolume("VOLZ", true);
    Player_G* p = MainPlayer();
    ASSERT_TRUE(v && p);
    MoveOf(p)->SetCurrentState(WALK);
    v->Entering(Hdl(p));
    v->Entering(Hdl(p));  // a second report of the same entry
    for (s32 f = 0; f < 4; ++f) Frame(v);
    EXPECT_EQ(v->Served.size(), 1u);
    // A player whose main player has gone is dropped from the waiting set.
    Game->PlayerAgents[0] = LodAgent_ZHdl();
    v->Entering(Hdl(p));
    Frame(v);
    EXPECT_FALSE(v->IsInside(0));
    EXPECT_EQ(v->Served.size(), 1u);
    // Id 5: ignored, one report however many contacts.
    AssertCapture capture;
    p->SetPlayerId(5);
    v->Entering(Hdl(p));
    v->Entering(Hdl(p));
    v->Exiting(Hdl(p));
    EXPECT_FALSE(v->AnyInside());
    EXPECT_EQ(v->Served.size(), 1u);
    s32 reports = 0;
    for (const AssertRecord& r : capture.records) reports += r.message.find("player id 5") != std::string::npos;
    EXPECT_EQ(reports, 1);
}

TEST_F(VolumeDelayedStartTest, AVolumeDestroyedWhileAPlayerWaitsStopsItsManipulator) {
    CountingDelayedVolume* v = MakeVolume("VOLD", true);
    Player_G* p = MainPlayer();
    ASSERT_TRUE(v && p);
    MoveOf(p)->SetCurrentState(IMPACT);
    v->Entering(Hdl(p));
    BaseObject_ZHdl move(v->GetWaitingManipulator()->GetHandle());
    auto* m = static_cast<VolumeDelayedStartMove_G*>(move.GetPtr());
    ASSERT_TRUE(m && m->IsActive());
    Named("VOLD")->SetAgent(Agent_ZHdl());
    gData.ClassMgr->DeleteHandle(BaseObject_ZHdl(v->GetHandle()));
    // The manipulator outlives the volume only stopped, its owner gone.
    m = static_cast<VolumeDelayedStartMove_G*>(move.GetPtr());
    ASSERT_NE(m, nullptr);
    EXPECT_FALSE(m->IsActive());
    EXPECT_EQ(m->GetOwner(), nullptr);
    m->Update(0.02f);  // reads nothing freed
    EXPECT_FALSE(m->IsActive());
}
