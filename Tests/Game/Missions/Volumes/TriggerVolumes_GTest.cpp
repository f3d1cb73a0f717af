// The end-mission, checkpoint and save volumes: who reaches which manager event, the checkpoint's
// pose and the physics ball's stored position, the list in registration order, and the save line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Game/Creatures/BaseAgent_G.h"
#include "Game/Physics/IT_BALL.h"
#include "Tests/Support/LevelObjectsFixture.h"

namespace {
// The mission's overrides hold no reference to the fixture, so recorded events travel through this
// pointer. It is null outside a running test, and Note then drops the event.
std::vector<std::string>* gVolumeEvents = nullptr;

// A running mission that records the volume events the manager passes on.
struct VolumeEventsMission : MissionTemplate_G {
    // Adds " none" when the handle resolves to no object. An expected string without that suffix
    // therefore also shows that the handle led to a live agent.
    void Note(const char* what, const Agent_ZHdl& who) {
        if (gVolumeEvents) gVolumeEvents->push_back(std::string(what) + (who.GetPtr() ? "" : " none"));
    }
    void EnterEndMissionVolume(EndMissionVolumeAgent_G*, const Agent_ZHdl& w) override { Note("player enters", w); }
    void EnemyEnterEndMissionVolume(EndMissionVolumeAgent_G*, const Agent_ZHdl& w) override { Note("enemy enters", w); }
    void ObjectEnterEndMissionVolume(EndMissionVolumeAgent_G*, const Agent_ZHdl& w) override { Note("object enters", w); }
    void ExitEndMissionVolume(EndMissionVolumeAgent_G*, const Agent_ZHdl& w) override { Note("player leaves", w); }
    // This callback gets a creature and a volume, not a handle, so it passes an empty one and the
    // record always reads "checkpoint none".
    void PlayerEnterCheckPoint(Creatures_G*, CheckpointVolAgent_G*) override { Note("checkpoint", Agent_ZHdl()); }
};

class TriggerVolumesTest : public LevelObjectsTest {
protected:
    void SetUp() override {
        LevelObjectsTest::SetUp();
        gVolumeEvents = &Events;
        gData.ClassMgr->RegisterClass("TriggerPlainAgent", "Agent_Z", [] { return static_cast<BaseObject_Z*>(new Agent_Z); });
        gData.ClassMgr->RegisterClass("IT_BALL", "Agent_Z", &IT_BALL::NewObject);
        auto* m = new VolumeEventsMission;
        m->Type = MISSION_TYPE_GOTO;
        Missions()->AppendMission(m);
    }
    void TearDown() override {
        // Cleared before the base teardown, so an event raised while the level is taken down is
        // not written to the list.
        gVolumeEvents = nullptr;
        LevelObjectsTest::TearDown();
    }
    // Builds a volume node and registers its agent with the game, or returns null if the node
    // carries no agent of type T. The order of calls is the order of registration, which the
    // checkpoint indices depend on.
    template <class T> T* Place(const char* name, const char* cls, const char* lines = nullptr, Vec3f at = Vec3f(0, 0, 0)) {
        Build({{name, nullptr, LevelObjectEntry::VOLUME, lines, cls, at}});
        T* v = AgentOn<T>(name);
        if (v) {
            Game_ZHdl g = Game;
            v->RegisterWithGame(g);
        }
        return v;
    }
    // A kind of 0 adds no flag, which gives an agent that is neither player nor enemy.
    Agent_Z* Plain(const char* name, u32 kind) {
        Build({{name, nullptr, LevelObjectEntry::NODE, nullptr, "TriggerPlainAgent"}});
        Agent_Z* a = AgentOn<Agent_Z>(name);
        if (a) a->EnableKindFlag(kind);
        return a;
    }
    static Agent_ZHdl Hdl(BaseObject_Z* a) { return Agent_ZHdl(a->GetHandle()); }
    std::vector<std::string> Events;
};
}  // namespace

TEST_F(TriggerVolumesTest, AnEndVolumeTellsWhoReachedItAndOnlyAPlayersExit) {
    auto* end = Place<EndMissionVolumeAgent_G>("END", "EndMissionVolumeAgent_G", "INACTIVEWHILEJUMPING");
    Player_G* p = MainPlayer();
    Agent_Z* enemy = Plain("ENEMY", KIND_ENEMY);
    Agent_Z* object = Plain("OBJECT", 0);
    ASSERT_TRUE(end && p && enemy && object);
    auto* move = dynamic_cast<CreaturesMove_G*>(p->GetObjectMove().GetPtr());
    move->SetCurrentState(JUMP);
    // A full body height keeps the player waiting: the limit lies at half the height, and a jump
    // just below it would already be served.
    move->GroundWork2 = p->GetPersoHeight();
    end->Entering(Hdl(enemy));
    end->Entering(Hdl(object));  // at once, though the volume waits for jumping players
    end->Entering(Hdl(p));       // high in a jump: waits
    EXPECT_EQ(Events, (std::vector<std::string>{"enemy enters", "object enters"}));
    move->SetCurrentState(WALK);
    move->GroundWork2 = 0.0f;
    // Nothing runs frames here, so the waiting manipulator is stepped by hand. This has to come
    // before the player's Exiting, because leaving first cancels the wait and neither player event
    // would follow.
    end->GetWaitingManipulator()->Update(0.02f);
    end->Exiting(Hdl(enemy));
    end->Exiting(Hdl(object));
    end->Exiting(Hdl(p));
    EXPECT_EQ(Events, (std::vector<std::string>{"enemy enters", "object enters", "player enters", "player leaves"}));
}

TEST_F(TriggerVolumesTest, ACheckpointTakesTheVolumesPoseAndABallItsPosition) {
    // Built without Place so that the node can be turned before its volume registers.
    Build({{"CP1", nullptr, LevelObjectEntry::VOLUME, nullptr, "CheckpointVolAgent_G", Vec3f(4, 0, 2)}});
    Node_Z* node = Named("CP1");
    // A unit rotation (0.5 + 0.5 = 1) other than identity, so the comparison further down checks a
    // real turn.
    const Quat turned(0.7071068f, 0.0f, 0.7071068f, 0.0f);
    node->SetRotation(turned);
    node->Changed();
    node->Update();
    auto* cp = AgentOn<CheckpointVolAgent_G>("CP1");
    Game_ZHdl g = Game;
    cp->RegisterWithGame(g);
    auto* cp2 = Place<CheckpointVolAgent_G>("CP2", "CheckpointVolAgent_G");
    Player_G* p = MainPlayer(Vec3f(1, 0, 1));
    ASSERT_TRUE(cp && cp2 && p);
    EXPECT_EQ(CheckpointVolAgent_G::GetIndAgent(0), cp);
    EXPECT_EQ(CheckpointVolAgent_G::GetIndAgent(1), cp2);
    // Indices past the end and below zero both give null.
    EXPECT_EQ(CheckpointVolAgent_G::GetIndAgent(2), nullptr);
    EXPECT_EQ(CheckpointVolAgent_G::GetIndAgent(-1), nullptr);
    // Frozen: nothing; a later contact takes it.
    Frozen(true);
    cp->Entering(Hdl(p));
    EXPECT_TRUE(Events.empty());
    EXPECT_NE(p->CheckPointPos, node->GetWorldTranslation());
    Frozen(false);
    // Inside, not a second Entering: a contact refused while frozen is made good by a later one,
    // without the player leaving first.
    cp->Inside(Hdl(p));
    EXPECT_EQ(Events, (std::vector<std::string>{"checkpoint none"}));
    EXPECT_EQ(p->CheckPointPos, node->GetWorldTranslation());
    const Quat& r = p->CheckPointRot;
    const Quat& n = node->GetRotInWorld();
    // Compared exactly, component by component, so the negated quaternion would fail although it
    // describes the same turn.
    EXPECT_TRUE(r.x == n.x && r.y == n.y && r.z == n.z && r.w == n.w);
    // A friend or enemy inside changes nothing; a ball takes the node's position.
    cp->Inside(Hdl(Plain("FRIEND", KIND_FRIEND)));
    EXPECT_EQ(Events.size(), 1u);
    Build({{"BALL", nullptr, LevelObjectEntry::NODE, nullptr, "IT_BALL"}});
    auto* ball = AgentOn<IT_BALL>("BALL");
    ASSERT_NE(ball, nullptr);
    cp->Inside(Hdl(ball));
    EXPECT_TRUE(ball->HasStoredPos);
    EXPECT_EQ(ball->GetStoredPos(), node->GetWorldTranslation());
    // Unregistered: out of the list, the others in order.
    cp->UnRegisterFromGame(g);
    // CP2 moves down from index 1 to 0, so an index is no lasting identity for a checkpoint.
    EXPECT_EQ(CheckpointVolAgent_G::GetIndAgent(0), cp2);
    EXPECT_EQ(CheckpointVolAgent_G::GetNbAgents(), 1);
}

TEST_F(TriggerVolumesTest, ASaveVolumeAsksOncePerEntryAndPlayerNeverWhileFrozen) {
    auto* save = Place<SaveVolumeAgent_G>("SAVE", "SaveVolumeAgent_G");
    Player_G* p = MainPlayer();
    Agent_Z* enemy = Plain("E", KIND_ENEMY);
    ASSERT_TRUE(save && p && enemy);
    // Counts matching lines over the whole queue, so the totals accumulate: the second save is
    // expected as 2, not as another 1.
    auto saves = [&] {
        s32 n = 0;
        for (const std::string& l : Queued()) n += l == "AskMenuSave 0 MENU_SAVE";
        return n;
    };
    Frozen(true);
    save->Entering(Hdl(p));
    EXPECT_EQ(saves(), 0);
    // Ends the refused entry, so the Entering after the thaw is a fresh one.
    save->Exiting(Hdl(p));
    Frozen(false);
    save->Entering(Hdl(p));
    save->Staying(Hdl(p));
    save->Entering(Hdl(enemy));
    // Three contacts, one request: staying does not ask again and an enemy does not ask at all.
    EXPECT_EQ(saves(), 1);
    // Leaving rearms the volume for this player, so the next entry asks again.
    save->Exiting(Hdl(p));
    save->Entering(Hdl(p));
    EXPECT_EQ(saves(), 2);
}
