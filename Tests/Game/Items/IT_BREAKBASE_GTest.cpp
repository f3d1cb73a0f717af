// Breakable containers: the transformation on message 191 in its order, the explosion effect and
// the force field, the generation countdown on 192, and the replacement given back.
#include "Engine/Agents/ABC_ScriptManager.h"
#include "Engine/Scene/LightData_Z.h"
#include "Game/Items/IT_BREAKBASE_G.h"
#include "Game/Physics/PhysicWorld_G.h"
#include "Game/Services/GameParticleMgr_G.h"
#include "Game/Services/ItemMgr_G.h"
#include "Tests/Support/AssertCapture.h"
#include "Tests/Support/ItemsFixture.h"
#include "Tests/Support/SceneAnimRecord.h"

namespace {
// Replaces the particle manager for these tests: each request is stored as a name and node pair in
// call order and reported as played, so a test can check which effect was asked for and on which
// node. The other arguments are dropped.
struct ContainerParticles : GameParticleMgr_G {
    bool PlayParticle(const Name_Z& name, Node_Z* node, bool, const Vec3f*, s32, Skel_Z*) override {
        Played.push_back({name, node});
        return true;
    }
    std::vector<std::pair<Name_Z, Node_Z*>> Played;
};

// Doubles as the switch for the world hook: while it is null the hook returns null and the game
// sees no physics world. It lives outside the fixture because the hook is a plain function
// pointer, so its lambda can capture nothing.
PhysicWorld_G* gContainerPhysics = nullptr;
BaseObject_ZHdl gContainerPhysicsHdl;

class ContainerTest : public ItemsTest {
protected:
    // Binds the name AnimFrame_Z to the counting animation's factory, which is what lets AnimOn
    // get a CountingSceneAnim from the class manager. The index test keeps the class from being
    // registered a second time.
    void RegisterMore(ClassManager_Z& c) override {
        ItemsTest::RegisterMore(c);
        if (c.GetClassIndex(Name_Z("AnimFrame_Z")) < 0) c.RegisterClass("AnimFrame_Z", "ResourceObject_Z", CountingSceneAnim::New);
    }
    void SetUp() override {
        ItemsTest::SetUp();
        Pool.MakeCurrent();
        GameParticleMgr_G::Install(&Fx);
        SavedHook = PhysicWorld_G::WorldHandleHook;
        PhysicWorld_G::WorldHandleHook = []() -> const BaseObject_ZHdl* { return gContainerPhysics ? &gContainerPhysicsHdl : nullptr; };
    }
    // Undoes SetUp while the members are still alive: Fx must stop being the installed manager
    // before it is destroyed with the fixture, and the pool gives up its items before the base
    // fixture takes its world down.
    void TearDown() override {
        PhysicWorld_G::WorldHandleHook = SavedHook;
        gContainerPhysics = nullptr;
        GameParticleMgr_G::Install(nullptr);
        Pool.FlushAllItems();
        ItemsTest::TearDown();
    }
    // A container on a node with the lines, at `at`, turned by a quarter about y and scaled by 2.
    IT_BREAKBASE_G* Container(const char* name, const char* lines, const Vec3f& at = Vec3f(1, 2, 3)) {
        Build({{name, nullptr, LevelObjectEntry::NODE, lines, nullptr, at}});
        Node_Z* node = Named(name);
        GiveLod(node, nullptr);
        // The w part comes first: cos 45° and, on y, sin 45° give half of the 90° turn. The first
        // test reads the same 0.7071 back from the replacement.
        node->SetRotation(Quat(0.70710678f, 0.0f, 0.70710678f, 0.0f));
        node->SetScale(2.0f);
        node->Changed();
        node->Update();
        auto* c = dynamic_cast<IT_BREAKBASE_G*>(scripts->NewAgent(Name_Z("IT_BREAKBASE_G"), nullptr).GetPtr());
        if (!c) return nullptr;
        Node_ZHdl h = H(node);
        c->UseNode(h);
        // The link has to be made in both directions: UseNode tells the agent its node, SetAgent
        // tells the node its agent. Both are in place before the container registers with the
        // game.
        node->SetAgent(Agent_ZHdl(c->GetHandle()));
        c->RegisterWithGame(Game);
        return c;
    }
    // An item the pool holds under the name: an agent on a node of its own.
    Agent_Z* PoolItem(const char* name, const char* nodeName) {
        // Placed away from the spots the containers use, so an item later found at its container's
        // position must have been moved there.
        Build({{nodeName, nullptr, LevelObjectEntry::NODE, nullptr, nullptr, Vec3f(-5, 0, 0)}});
        Agent_Z* a = dynamic_cast<Agent_Z*>(scripts->NewAgent(Name_Z("Agent_Z"), nullptr).GetPtr());
        if (!a) return nullptr;
        Node_ZHdl h = H(Named(nodeName));
        a->UseNode(h);
        Named(nodeName)->SetAgent(Agent_ZHdl(a->GetHandle()));
        // Several items may be adopted under one name; each counts as a free one until a container
        // takes it.
        Pool.AdoptItem(Name_Z(name), Agent_ZHdl(a->GetHandle()));
        return a;
    }
    CountingSceneAnim* AnimOn(Node_Z* node, const char* tag) {
        AnimFrame_ZHdl h = gData.ClassMgr->NewObject(Name_Z("AnimFrame_Z"), Name_Z(tag));
        auto* a = dynamic_cast<CountingSceneAnim*>(static_cast<AnimFrame_Z*>(h));
        if (!a) return nullptr;
        // STARTANIM lines name the node the animation sits on, not the animation's own tag: DOOR_A
        // starts the one tagged ANIM_A.
        a->SetNode(Node_ZHdl(node->GetHandle()));
        World->AddAnimation(h);
        return a;
    }
    // The message arrives and the container runs once.
    void Tell(IT_BREAKBASE_G* c, int msg) {
        c->Receive(msg, BaseObject_ZHdl(), -1612.0f);
        // A zero time step lets the agent handle the message without using up any of a generation
        // delay, so the countdown test starts from a full one.
        scripts->Update(0.0f);
    }
    // A null node counts as not hidden, so an EXPECT_FALSE on it also passes for a missing node.
    // It reads the node's own flag only, not that of its parents.
    static bool Hidden(Node_Z* n) { return n && (n->GetFlag() & NODE_HIDDEN) != 0; }
    static Node_Z* NodeOf(Agent_Z* a) { return a ? static_cast<Node_Z*>(a->GetNode()) : nullptr; }

    ItemMgr_G Pool;
    ContainerParticles Fx;
    const BaseObject_ZHdl* (*SavedHook)() = nullptr;
};
}  // namespace

TEST_F(ContainerTest, MessageOneNinetyOneTransformsTheContainerInItsOrder) {
    Build({{"DOOR_A", nullptr, LevelObjectEntry::NODE, nullptr, nullptr, Vec3f(5, 0, 0)},
           {"DOOR_B", nullptr, LevelObjectEntry::NODE, nullptr, nullptr, Vec3f(6, 0, 0)}});
    CountingSceneAnim* a = AnimOn(Named("DOOR_A"), "ANIM_A");
    CountingSceneAnim* b = AnimOn(Named("DOOR_B"), "ANIM_B");
    ASSERT_TRUE(a && b);
    Agent_Z* gem = PoolItem("GEM", "GEMNODE");
    ASSERT_NE(gem, nullptr);
    // The unknown node stands between two good ones on purpose: a name that finds nothing must not
    // stop the lines after it, so DOOR_B still has to start.
    IT_BREAKBASE_G* c = Container("CHEST", "STARTANIM DOOR_A\nSTARTANIM NOSUCHNODE\nSTARTANIM DOOR_B\nHIDESONS\nREPLACE GEM\nEXPLOFX FX_BOOM");
    ASSERT_NE(c, nullptr);
    Build({{"LID", "CHEST", LevelObjectEntry::NODE, nullptr, nullptr, Vec3f(1, 2, 3)}});
    Node_Z* chest = NodeOf(c);
    // The container's light link (the item, made under the world's root, has another or none).
    LightData_Z chestLight;
    chest->SetLight(&chestLight);
    // Another message changes nothing.
    Tell(c, 190);
    EXPECT_EQ(a->Starts, 0);
    EXPECT_FALSE(Hidden(chest));
    Tell(c, MSG_BREAKBASE_FIRE);
    EXPECT_EQ(a->Starts, 1);
    EXPECT_EQ(b->Starts, 1);
    EXPECT_TRUE(Hidden(Named("LID")));
    // The pooled item stands in the container's place, under it, with its text.
    ASSERT_EQ(c->GetReplacement().GetPtr(), gem);
    Node_Z* r = NodeOf(gem);
    // The item hangs under a node that is itself hidden, so its own flag must be clear while its
    // parent's is set.
    EXPECT_EQ(r->GetParent(), chest);
    EXPECT_FALSE(Hidden(r));
    EXPECT_TRUE(Hidden(chest));
    EXPECT_NEAR((r->GetWorldTranslation() - Vec3f(1, 2, 3)).GetNorm(), 0.0f, 1e-4f);
    EXPECT_NEAR(r->GetWorldScale(), 2.0f, 1e-5f);
    // The absolute value is taken because a quaternion and its negation describe the same
    // rotation.
    EXPECT_NEAR(std::fabs(r->GetRotInWorld().w), 0.70710678f, 1e-4f);
    EXPECT_EQ(r->GetUserDefine(), chest->GetUserDefine());
    // Lit like it: it takes the container's light link.
    EXPECT_EQ(r->GetLight(), &chestLight);
    EXPECT_TRUE(Pool.IsInUse(c->GetReplacement()));
    ASSERT_EQ(Fx.Played.size(), 1u);
    EXPECT_EQ(Fx.Played[0].first, Name_Z("FX_BOOM"));
    EXPECT_EQ(Fx.Played[0].second, chest);
    // The behaviour ended: another 191 changes nothing.
    Tell(c, MSG_BREAKBASE_FIRE);
    EXPECT_EQ(a->Starts, 1);
    EXPECT_EQ(Fx.Played.size(), 1u);
}

TEST_F(ContainerTest, FiredTwiceItKeepsItsFirstReplacementAndResetGivesItBack) {
    Agent_Z* first = PoolItem("GEM", "GEM1");
    Agent_Z* second = PoolItem("GEM", "GEM2");
    ASSERT_TRUE(first && second);
    IT_BREAKBASE_G* c = Container("BOX", "REPLACE GEM");
    ASSERT_NE(c, nullptr);
    // Called directly instead of through the message, since a second 191 is ignored once the
    // behaviour has ended and would never reach the repeated call below.
    c->TransformObject();
    Agent_Z* kept = static_cast<Agent_Z*>(c->GetReplacement().GetPtr());
    ASSERT_NE(kept, nullptr);
    c->TransformObject();
    EXPECT_EQ(c->GetReplacement().GetPtr(), kept);
    // Two were adopted and one is in use, so 1 is left. A second call that took another item would
    // leave 0.
    EXPECT_EQ(Pool.GetNbFree(Name_Z("GEM")), 1);
    // Reset: shown with its sons, the item back under the world's root and in the pool, ready again.
    c->Reset();
    EXPECT_EQ(c->GetReplacement().GetPtr(), nullptr);
    EXPECT_FALSE(Hidden(NodeOf(c)));
    // Taking the item moved it under the container's node, so giving it back must undo the parent
    // as well as the pool's count.
    EXPECT_EQ(NodeOf(kept)->GetParent(), static_cast<Node_Z*>(World->Root));
    EXPECT_EQ(Pool.GetNbFree(Name_Z("GEM")), 2);
    Tell(c, MSG_BREAKBASE_FIRE);
    ASSERT_NE(c->GetReplacement().GetPtr(), nullptr);
    // Unregistering gives it back too.
    Agent_Z* again = static_cast<Agent_Z*>(c->GetReplacement().GetPtr());
    c->UnRegisterFromGame(Game);
    EXPECT_EQ(c->GetReplacement().GetPtr(), nullptr);
    EXPECT_EQ(NodeOf(again)->GetParent(), static_cast<Node_Z*>(World->Root));
    EXPECT_EQ(Pool.GetNbFree(Name_Z("GEM")), 2);
}

TEST_F(ContainerTest, AnItemThePoolCannotGiveIsReportedOnceAndTheContainerStillHides) {
    IT_BREAKBASE_G* c = Container("EMPTY", "REPLACE NOTHING_OF_THAT_NAME");
    ASSERT_NE(c, nullptr);
    // Must exist before the first call, as it collects the asserts raised from here on.
    AssertCapture reports;
    c->TransformObject();
    c->TransformObject();
    EXPECT_EQ(reports.records.size(), 1u);
    // The counter goes up on both failures, while the captured report is raised only for the
    // first.
    EXPECT_EQ(c->EmptyPoolReports, 2);
    EXPECT_EQ(c->GetReplacement().GetPtr(), nullptr);
    EXPECT_TRUE(Hidden(NodeOf(c)));
}

TEST_F(ContainerTest, DamagePushesThePhysicsBodiesOnlyWithAPhysicsWorld) {
    IT_BREAKBASE_G* doubled = Container("BOMB2", "DAMAGE 2");
    IT_BREAKBASE_G* plain = Container("BOMB1", "DAMAGE", Vec3f(4, 0, 0));
    ASSERT_TRUE(doubled && plain);
    doubled->Fire();  // no physics world: nothing
    // Setting the pointer turns the hook on. If the class manager yields no such object, the class
    // is registered below and the creation tried again.
    gContainerPhysicsHdl = gData.ClassMgr->NewObject(Name_Z("PhysicWorld_G"));
    gContainerPhysics = dynamic_cast<PhysicWorld_G*>(gContainerPhysicsHdl.GetPtr());
    if (!gContainerPhysics) {
        gData.ClassMgr->RegisterClass("PhysicWorld_G", "ObjectGame_Z", PhysicWorld_G::NewObject);
        gContainerPhysicsHdl = gData.ClassMgr->NewObject(Name_Z("PhysicWorld_G"));
        gContainerPhysics = dynamic_cast<PhysicWorld_G*>(gContainerPhysicsHdl.GetPtr());
    }
    ASSERT_NE(gContainerPhysics, nullptr);
    ASSERT_EQ(GetCurrentPhysicsWorldPtr(), gContainerPhysics);
    EXPECT_EQ(gContainerPhysics->GetNbForceFields(), 0);
    doubled->Fire();
    ASSERT_EQ(gContainerPhysics->GetNbForceFields(), 1);
    // Held by reference, so the field added by the second container shows up in the same list
    // without fetching it again.
    const MemList<PForceField>& fields = gContainerPhysics->GetForceFields();
    const PForceField& f = fields[fields.GetHead()];
    EXPECT_EQ(f.Node, NodeOf(doubled));
    EXPECT_EQ(Vec3f(f.Pos.x, f.Pos.y, f.Pos.z), Vec3f(1, 2, 3));
    EXPECT_EQ(f.Dir, Vec3f(0, 0, 0));
    // The value after DAMAGE multiplies a base of 50000: 2 gives 100000, and the bare keyword of
    // the other container counts as 1 and gives 50000.
    EXPECT_FLOAT_EQ(f.Power, 100000.0f);
    EXPECT_FLOAT_EQ(f.Duration, 0.1f);
    EXPECT_FLOAT_EQ(f.Radius, 7.5f);
    EXPECT_EQ(f.Flags, 0x4Au);
    plain->Fire();
    ASSERT_EQ(gContainerPhysics->GetNbForceFields(), 2);
    // The newest field heads the list.
    EXPECT_FLOAT_EQ(fields[fields.GetHead()].Power, 50000.0f);
    gData.ClassMgr->DeleteHandle(gContainerPhysicsHdl);
    // Cleared along with the deletion, so the hook no longer hands out the handle of a deleted
    // world.
    gContainerPhysics = nullptr;
}

TEST_F(ContainerTest, TheGenerationCountdownRunsOneStepPerDelay) {
    // Each row pairs the text with the steps and delay it must give. Without DELAY the delay is
    // 0.2, NUMBER 0 still makes one step, and without OBJECT there are no steps whatever NUMBER
    // says.
    struct Row {
        const char* Lines;
        s32 Steps;
        f32 Delay;
    } rows[] = {
        {"OBJECT ROCK\nNUMBER 3\nDELAY 0.5\nLIFETIME 9", 3, 0.5f},
        {"OBJECT ROCK\nNUMBER 1", 1, 0.2f},
        {"OBJECT ROCK\nNUMBER 0", 1, 0.2f},
        {"NUMBER 3", 0, 0.2f},
    };
    s32 made = 0;
    for (const Row& r : rows) {
        const std::string name = "GEN" + std::to_string(made++);
        IT_BREAKBASE_G* c = Container(name.c_str(), r.Lines);
        ASSERT_NE(c, nullptr);
        Tell(c, MSG_BREAKBASE_FIRE);
        EXPECT_FLOAT_EQ(c->Delay, r.Delay) << r.Lines;
        if (r.Steps) {
            EXPECT_EQ(c->ObjectName, Name_Z("ROCK"));
            // The countdown is driven by a timed message, so one must be waiting as soon as the
            // container has fired.
            const ABC_Message* timed = scripts->GetTimedMessages();
            ASSERT_NE(timed, nullptr) << r.Lines;
        }
        // Steps run one delay apart, then no more.
        for (s32 step = 1; step <= 4; ++step) {
            // Advancing by exactly one delay brings one step due. With NUMBER 3 the counter reads
            // 1, 2, 3 and then stays at 3, which is the minimum of the two values.
            scripts->Update(r.Delay);
            EXPECT_EQ(c->GenerationSteps, std::min(step, r.Steps)) << r.Lines << " step " << step;
        }
        // Multiplying the vector by itself gives its squared length, so 1 means a unit direction,
        // also in the row that generates nothing.
        EXPECT_NEAR(c->LaunchDir * c->LaunchDir, r.Steps ? 1.0f : 1.0f, 1e-5f);
    }
    // The names follow the row order: GEN0 has LIFETIME 9, while GEN1 leaves it out and gets the
    // default of 3.
    EXPECT_FLOAT_EQ(static_cast<IT_BREAKBASE_G*>(AgentOn<IT_BREAKBASE_G>("GEN0"))->LifeTime, 9.0f);
    EXPECT_FLOAT_EQ(static_cast<IT_BREAKBASE_G*>(AgentOn<IT_BREAKBASE_G>("GEN1"))->LifeTime, 3.0f);
}
