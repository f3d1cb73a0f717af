// Thrown objects and stones: the life and its fade, the hit on the player, the cutscene, the
// ground contact with breakables (and a breakable node no breakable owns), the throw that follows
// the player, the stone's sleep and wake-up and the linked variant's life.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "Game/Creatures/Creatures_G.h"
#include "Game/Creatures/CreaturesMove_G.h"
#include "Game/Items/IT_Break.h"
#include "Game/Items/IT_Stone_G.h"
#include "Game/Items/LinkedThrownMove_G.h"
#include "Game/Items/ThrownMove_G.h"
#include "Game/Items/UserDefineInfo_G.h"
#include "Game/Services/GameParticleMgr_G.h"
#include "Tests/Game/Physics/PhysicItemsFixture.h"

namespace {
// The player's creature: a Kavo when the test says so.
struct ThrowTargetCreature : Creatures_G {
    static BaseObject_Z* New() { return new ThrowTargetCreature; }
    bool HasKavo() override { return Kavo; }
    bool Kavo = true;
};
// A breakable that counts its breaks and hits.
struct ThrowTargetBreak : IT_Break {
    void Break(bool) override { ++Broke; }
    void OnHit() override { ++Hits; }
    s32 Broke = 0, Hits = 0;
};
struct ThrowParticles : GameParticleMgr_G {
    bool PlayParticle(const Name_Z& name, Node_Z*, bool, const Vec3f*, s32, Skel_Z*) override {
        LastName = name;
        ++Plays;
        return true;
    }
    Name_Z LastName;
};
bool gThrowCutscene = false;
bool ThrowCutscene() { return gThrowCutscene; }

class ThrownObjectsTest : public PhysicItemsTest {
protected:
    void SetUp() override {
        PhysicItemsTest::SetUp();
        ClassManager_Z& c = *gData.ClassMgr;
        c.RegisterClass("ThrownMove_G", "PhysicObj_G", ThrownMove_G::NewObject);
        c.RegisterClass("LinkedThrownMove_G", "ThrownMove_G", LinkedThrownMove_G::NewObject);
        c.RegisterClass("IT_Stone_G", "IT_DYNBASE_G", IT_Stone_G::NewObject);
        c.RegisterClass("IT_BREAK", "Lod_Z", PhysItemLod::New);
        c.RegisterClass("CreaturesMove_G", "LodMove_Z", CreaturesMove_G::NewObject);
        c.RegisterClass("ThrowTargetCreature", "Agent_Z", ThrowTargetCreature::New);
        ASSERT_TRUE(c.CloneClass("IT_BREAKCRATE", "IT_BREAK"));
        GameParticleMgr_G::Install(&Particles);
        ThrownMove_G::CutscenePlaying = &ThrowCutscene;
        gThrowCutscene = false;
    }
    void TearDown() override {
        ThrownMove_G::CutscenePlaying = nullptr;
        GameParticleMgr_G::Install(nullptr);
        IT_Break::FreeInstances();
        PhysicItemsTest::TearDown();
    }
    // A stone handed out by the pool, registered, its body.
    ThrownMove_G* Stone(const Vec3f& at = Vec3f(0, 5, 0), const char* cls = "IT_Stone_G") {
        IT_Stone_G* s = Item<IT_Stone_G>(cls, at, 0.05f);
        if (!s) return nullptr;
        Register(s);
        // A pool name of its own: the stones put away before stay free under theirs.
        const std::string name = "IT_STONE" + std::to_string(++Stones);
        Items->AdoptItem(Name_Z(name.c_str()), Agent_ZHdl(s->GetHandle()));
        StoneAgent = s;
        StoneName = Name_Z(name.c_str());
        const Agent_ZHdl h = Items->UseItem(StoneName);
        EXPECT_EQ(h.GetPtr(), s);
        return dynamic_cast<ThrownMove_G*>(s->GetBody());
    }
    // The game's first player at p (its creature a Kavo).
    void PlayerAt(const Vec3f& p) {
        if (!PlayerMove) {
            PlayerCreature = static_cast<ThrowTargetCreature*>(gData.ClassMgr->NewObject(Name_Z("ThrowTargetCreature")).GetPtr());
            PlayerMove = static_cast<CreaturesMove_G*>(gData.ClassMgr->NewObject(Name_Z("CreaturesMove_G")).GetPtr());
            PlayerMove->FastAgent = PlayerCreature;
            PlayerNode = InWorld(BodyNode("PLAYER", nullptr, p));
            PlayerMove->SetNodeObject(Node_ZHdl(PlayerNode->GetHandle()), 0);
            game->PlayerMoves.Add(LodMove_ZHdl(PlayerMove->GetHandle()));
        }
        PlayerNode->SetTranslation(p);
        PlayerNode->Changed();
        PlayerNode->Update();
    }
    bool PutAway() const { return NodeOf(StoneAgent)->GetFlag() & NODE_HIDDEN; }

    ThrowParticles Particles;
    IT_Stone_G* StoneAgent = nullptr;
    Name_Z StoneName;
    s32 Stones = 0;
    ThrowTargetCreature* PlayerCreature = nullptr;
    CreaturesMove_G* PlayerMove = nullptr;
    Node_Z* PlayerNode = nullptr;
};
}  // namespace

TEST_F(ThrownObjectsTest, TheThrowFadesInTenthsOverItsLastSecondAndIsPutAwayAtSix) {
    ThrownMove_G* t = Stone();
    ASSERT_NE(t, nullptr);
    EXPECT_FLOAT_EQ(t->LifeTime, 6.0f);
    EXPECT_FLOAT_EQ(t->Density, 5000.0f);
    EXPECT_EQ(t->NoGroundCheck, 1);
    t->ThrowObject(Vec3f(0, 5, 0), Vec3f(0, 0, 1), Vec3f(0, 0, 0));
    EXPECT_EQ(t->NeverSleep, 1);
    EXPECT_FALSE(PutAway());
    f32 lastOpaque = 0.0f;
    f32 prev = 1.0f;
    for (s32 i = 1; i <= 119; ++i) {
        t->PermanentUpdate(0.05f);
        const f32 a = Alpha(StoneAgent);
        if (a == 1.0f) lastOpaque = t->LifeTimer;
        // Steps of a tenth, never up.
        EXPECT_LE(a, prev + 1e-6f);
        EXPECT_NEAR(a * 10.0f, std::round(a * 10.0f), 1e-4f);
        prev = a;
    }
    // Opaque up to 5.05 s (the sum of the steps may land a hair past it).
    EXPECT_GE(lastOpaque, 4.99f);
    EXPECT_LE(lastOpaque, 5.051f);
    // In the last 0.05 s: transparent, still flying.
    t->PermanentUpdate(0.03f);
    EXPECT_NEAR(Alpha(StoneAgent), 0.0f, 1e-6f);
    EXPECT_FALSE(PutAway());
    EXPECT_FALSE(NodeOf(StoneAgent)->GetFlag() & NODE_COLLIDES);
    t->PermanentUpdate(0.03f);
    EXPECT_TRUE(PutAway());
    EXPECT_EQ(Items->GetNbFree(StoneName), 1);
    EXPECT_EQ(StoneAgent->StoneAsleep, 1);
}

TEST_F(ThrownObjectsTest, APathCloseToTheSphereAboveThePlayerHitsHim) {
    const struct {
        f32 offset;
        bool hit;
    } cases[] = {{0.12f, true}, {0.18f, false}, {0.0f, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.offset);
        ThrownMove_G* t = Stone();
        PlayerAt(Vec3f(0, 0, 0));
        PlayerMove->EventFlags = 0;
        PlayerMove->ImpactVector = Vec3f(0, 0, 0);
        // A path along -x passing c.offset beside the point (0, 0.2, 0).
        t->LifeTimer = 1.0f;
        t->UpdateCollision(Vec3f(-1, 0.2f, c.offset), Vec3f(1, 0.2f, c.offset), 0.02f);
        EXPECT_EQ((PlayerMove->EventFlags & THROWN_HIT_EVENT) != 0, c.hit);
        if (c.hit) {
            EXPECT_EQ(PlayerMove->ImpactType, 1);
            EXPECT_NEAR(PlayerMove->ImpactVector.x, 1.0f, 1e-6f);
            EXPECT_FLOAT_EQ(PlayerMove->ImpactVector.y, 0.0f);
        }
        EXPECT_EQ(PutAway(), c.hit);
        EXPECT_EQ(t->NeverSleep, 0);
    }
    // No motion: no hit, even inside the sphere.
    ThrownMove_G* t = Stone();
    PlayerMove->EventFlags = 0;
    t->UpdateCollision(Vec3f(0, 0.2f, 0), Vec3f(0, 0.2f, 0), 0.02f);
    EXPECT_EQ(PlayerMove->EventFlags & THROWN_HIT_EVENT, 0u);
    // Not a Kavo: no hit.
    PlayerCreature->Kavo = false;
    t->UpdateCollision(Vec3f(-1, 0.2f, 0), Vec3f(1, 0.2f, 0), 0.02f);
    EXPECT_EQ(PlayerMove->EventFlags & THROWN_HIT_EVENT, 0u);
    EXPECT_FALSE(PutAway());
}

TEST_F(ThrownObjectsTest, ThePlayersOwnShotNeverHitsHimAndTheNextThrowHitsAgain) {
    ThrownMove_G* t = Stone();
    PlayerAt(Vec3f(0, 0, 0));
    PlayerMove->EventFlags = 0;
    t->ThrowObject(Vec3f(0, 0.2f, 0), Vec3f(0, 0, 5), Vec3f(0, 0, 0));
    t->FromPlayer = 1;
    // Its path through the sphere above the player: no hit, still flying.
    t->LifeTimer = 1.0f;
    t->UpdateCollision(Vec3f(-1, 0.2f, 0), Vec3f(1, 0.2f, 0), 0.02f);
    EXPECT_EQ(PlayerMove->EventFlags & THROWN_HIT_EVENT, 0u);
    // The next throw's settings clear the mark: the same path hits him.
    t->Start();
    EXPECT_EQ(t->FromPlayer, 0);
    t->LifeTimer = 1.0f;
    t->UpdateCollision(Vec3f(-1, 0.2f, 0), Vec3f(1, 0.2f, 0), 0.02f);
    EXPECT_NE(PlayerMove->EventFlags & THROWN_HIT_EVENT, 0u);
}

TEST_F(ThrownObjectsTest, ACutscenePutsEveryThrowAway) {
    ThrownMove_G* t = Stone();
    t->ThrowObject(Vec3f(0, 5, 0), Vec3f(1, 0, 0), Vec3f(0, 0, 0));
    t->UpdateCollision(Vec3f(0.1f, 5, 0), Vec3f(0, 5, 0), 0.02f);
    EXPECT_FALSE(PutAway());
    gThrowCutscene = true;
    t->UpdateCollision(Vec3f(0.2f, 5, 0), Vec3f(0.1f, 5, 0), 0.02f);
    EXPECT_TRUE(PutAway());
}

TEST_F(ThrownObjectsTest, TheGroundContactEndsTheThrowAndBreaksWhatAcceptsStones) {
    const struct {
        u32 flags;
        s32 broke, hits, fx;
        bool owned;
    } cases[] = {
        {ITEM_ACTION_STONE, 1, 0, 1, true},
        {ITEM_ACTION_HIT_CALLBACK, 1, 1, 0, true},
        {0, 0, 0, 0, true},
        // A breakable node that no breakable owns: the look-up answers -1, nothing breaks.
        {ITEM_ACTION_STONE, 0, 0, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flags);
        ThrownMove_G* t = Stone();
        Object_Z* crate = static_cast<Object_Z*>(gData.ClassMgr->NewObject(Name_Z("IT_BREAKCRATE")).GetPtr());
        ASSERT_NE(crate, nullptr);
        Node_Z* ground = InWorld(BodyNode("CRATE", crate, Vec3f(0, 0, 0)));
        ThrowTargetBreak target;
        target.ActionFlags = c.flags;
        target.Node = Node_ZHdl(ground->GetHandle());
        IT_Break::FreeInstances();
        if (c.owned) IT_Break::Instances().Add(&target);
        Particles.Plays = 0;
        t->ThrowObject(Vec3f(0, 1, 0), Vec3f(0, -1, 0), Vec3f(0, 0, 0));
        t->LastGroundHdl = BaseObject_ZHdl(ground->GetHandle());
        t->UpdateCollision(Vec3f(0, 0.9f, 0), Vec3f(0, 1, 0), 0.02f);
        EXPECT_EQ(target.Broke, c.broke);
        EXPECT_EQ(target.Hits, c.hits);
        EXPECT_EQ(Particles.Plays, c.fx);
        if (c.fx) {
            EXPECT_EQ(Particles.LastName, Name_Z("FX_VIN"));
        }
        EXPECT_TRUE(PutAway());
        IT_Break::FreeInstances();
    }
    // A breakable whose object is a plain level of detail (a level object's figure, of no breakable
    // class): its own node is the breakable's, so the landing counts; a plain node no breakable owns
    // breaks nothing.
    for (const bool owned : {true, false}) {
        SCOPED_TRACE(owned);
        ThrownMove_G* t = Stone();
        Object_Z* figure = static_cast<Object_Z*>(gData.ClassMgr->NewObject(Name_Z("Lod_Z")).GetPtr());
        ASSERT_NE(figure, nullptr);
        Node_Z* ground = InWorld(BodyNode("TARGET", figure, Vec3f(0, 0, 0)));
        ThrowTargetBreak target;
        target.ActionFlags = ITEM_ACTION_HIT_CALLBACK;
        target.Node = Node_ZHdl(ground->GetHandle());
        IT_Break::FreeInstances();
        if (owned) IT_Break::Instances().Add(&target);
        t->ThrowObject(Vec3f(0, 1, 0), Vec3f(0, -1, 0), Vec3f(0, 0, 0));
        t->LastGroundHdl = BaseObject_ZHdl(ground->GetHandle());
        t->UpdateCollision(Vec3f(0, 0.9f, 0), Vec3f(0, 1, 0), 0.02f);
        EXPECT_EQ(target.Hits, owned ? 1 : 0);
        EXPECT_EQ(target.Broke, owned ? 1 : 0);
        EXPECT_TRUE(PutAway());
        IT_Break::FreeInstances();
    }
    // A hidden breakable is left alone; the throw still ends.
    ThrownMove_G* t = Stone();
    Object_Z* crate = static_cast<Object_Z*>(gData.ClassMgr->NewObject(Name_Z("IT_BREAKCRATE")).GetPtr());
    Node_Z* ground = InWorld(BodyNode("CRATE", crate, Vec3f(0, 0, 0)));
    ground->Hide(false);
    ThrowTargetBreak target;
    target.ActionFlags = ITEM_ACTION_STONE;
    target.Node = Node_ZHdl(ground->GetHandle());
    IT_Break::Instances().Add(&target);
    t->LastGroundHdl = BaseObject_ZHdl(ground->GetHandle());
    t->UpdateCollision(Vec3f(0, 0.9f, 0), Vec3f(0, 1, 0), 0.02f);
    EXPECT_EQ(target.Broke, 0);
    EXPECT_TRUE(PutAway());
    IT_Break::FreeInstances();
}

TEST_F(ThrownObjectsTest, AThrowFollowingThePlayerEndsWhereHeMovedIt) {
    physfix::GroundShapes* g = Ground();
    g->Boxes.push_back(physfix::GroundBox(Vec3f(0, -20.5f, 0), Vec3f(50, 0.5f, 50)));
    PlayerAt(Vec3f(0, 0, -5));
    ThrownMove_G* plain = Stone(Vec3f(0, 3, 0));
    plain->ThrowObject(Vec3f(0, 3, 0), Vec3f(0, 2, 4), Vec3f(0, 0, 0));
    ThrownMove_G* follow = Stone(Vec3f(5, 3, 0));
    follow->ThrowObjectFollowPlayer(Vec3f(5, 3, 0), Vec3f(0, 2, 4), Vec3f(0, 0, 0));
    EXPECT_EQ(follow->FollowPlayer, 1);
    EXPECT_EQ(plain->FollowPlayer, 0);
    for (s32 i = 0; i < 20; ++i) {
        // The player moves 1 m aside (+x) over the first ten frames.
        if (i < 10) PlayerAt(Vec3f(0.1f * (i + 1), 0, -5));
        phys->Update(0.02f);
    }
    EXPECT_NEAR(follow->State.Pos.x - plain->State.Pos.x, 6.0f, 1e-3f);
    EXPECT_NEAR(follow->State.Pos.z, plain->State.Pos.z, 1e-4f);
    // The node faces the throw's horizontal direction (+z): its front unchanged.
    EXPECT_GT(plain->State.Pos.z, 1.0f);
}

TEST_F(ThrownObjectsTest, TheStoneSleepsAndWakesWithThePoolAndTheLinkedThrowLivesTen) {
    ThrownMove_G* t = Stone();
    EXPECT_EQ(StoneAgent->StoneAsleep, 0);
    EXPECT_TRUE((StoneAgent->ScriptFlags() & AGENT_FLAG_SUSPEND_KEEPS) != 0);
    EXPECT_FALSE((StoneAgent->ScriptFlags() & AGENT_FLAG_RESTORE_KEEPS) != 0);
    t->SleepItem();
    EXPECT_EQ(StoneAgent->StoneAsleep, 1);
    EXPECT_TRUE((StoneAgent->ScriptFlags() & AGENT_FLAG_RESTORE_KEEPS) != 0);
    IT_DYNBASE_G* l = Item<IT_DYNBASE_G>("IT_DYNBASE_G", Vec3f(9, 5, 0));
    l->SetObjectMove(gData.ClassMgr->NewObject(Name_Z("LinkedThrownMove_G")));
    auto* lt = dynamic_cast<LinkedThrownMove_G*>(l->GetBody());
    ASSERT_NE(lt, nullptr);
    lt->Init();
    EXPECT_FLOAT_EQ(lt->LifeTime, 10.0f);
    EXPECT_EQ(lt->NeverSleep, 1);
    EXPECT_FLOAT_EQ(lt->Density, 5000.0f);
    lt->PermanentUpdate(1.0f);
    EXPECT_TRUE(NodeOf(l)->GetFlag() & NODE_COLLIDES);
}
