// The walking ball and its mover: the landing test's table, the burst, the smoothing rule, the
// ridden push (dead zone, front, wall and landing bounces), the ball-against-ball impulse, the
// registration, and the burst and return of a ball its rider left.
#include <algorithm>
#include <cmath>
#include <vector>

#include "Engine/Runtime/SoundManager_Z.h"
#include "Engine/Scene/ObjectDatas_Z.h"
#include "Engine/World/SeadZone_Z.h"
#include "Game/Creatures/CommandHooks_G.h"
#include "Game/Creatures/LevelObjectHooks_G.h"
#include "Game/Items/IT_Carrying.h"
#include "Game/Items/IT_CarryingMove.h"
#include "Tests/Support/CreatureRigLevelObjects.h"

namespace {
constexpr f32 WalkDt = 1.0f / 60.0f;

class BallWalkTest : public CreatureRigLevelObjectsTest {
protected:
    // A ball on the rolling physics, its rider on it in BALLWALKING.
    Rig& RiddenBall(BallRig& b, const char* object) {
        b.Move->Kinematic = false;
        Rig& r = Spawn(Hero(), b.Move->GetPos(0) + Vec3f(0, 0.5f, 0), object);
        b.Move->SetCreature(r.M);
        r.M->ForceCurrentState(BALLWALKING);
        for (s32 k : {191, 192, 193, 200, 202, 204}) Param(k, 0.0f);
        Param(194, 2.0f);
        Param(195, 1.0f);
        Param(196, 0.5f);
        Param(197, 0.25f);
        Param(205, 0.7f);
        return r;
    }
};
}  // namespace

TEST_F(BallWalkTest, TheLandingTestsDistancesAndTheLinkedNode) {
    BallRig& b = Ball(Vec3f(60, 0.5f, 0));  // the top at y = 1.0
    Node_Z* n = LevelNode(Vec3f(61, 0, 0), "LANDER");
    const Node_ZHdl node(n->GetHandle());
    const struct {
        const char* What;
        Vec3f Pos;
        bool Lands, Linked;
    } rows[] = {
        {"0.24 above, 0.15 from the axis", {60.15f, 1.24f, 0}, true, true},
        {"0.2 from the axis", {60.2f, 1.0f, 0}, false, true},
        {"0.31 from the axis", {60.31f, 1.0f, 0}, false, false},
        {"0.26 above", {60, 1.26f, 0}, false, false},
    };
    for (const auto& r : rows) {
        b.Move->IgnoredNode = Node_ZHdl();
        EXPECT_EQ(b.Agent->CanLand(r.Pos, node), r.Lands) << r.What;
        EXPECT_EQ(b.Move->IgnoredNode.GetPtr() != nullptr, r.Linked) << r.What;
    }
    EXPECT_TRUE(b.Agent->HasFlag(IT_BALLWALK_AGENT_FLAG_SLIDE));
    EXPECT_EQ(IT_BallWalk_G::GetIndAgent(IT_BallWalk_G::GetAgentCount()), nullptr);
}

TEST_F(BallWalkTest, TheBurstHidesTheBallAndStopsIt) {
    BallRig& b = Ball(Vec3f(62, 0.5f, 0));
    b.Node->EnableFlag(NODE_COLLIDES);
    b.Move->Speed = Vec3f(1, 0, 0);
    b.Agent->Explode();
    EXPECT_FALSE(b.Node->GetFlag() & NODE_COLLIDES);
    EXPECT_FALSE(b.Move->HasFlag(IT_BallWalkMove_G::BALL_FLAG_MOVING));
    EXPECT_TRUE(b.Agent->Respawning);
    b.Move->Update(WalkDt);
    EXPECT_EQ(b.Move->Speed * b.Move->Speed, 0.0f);
    EXPECT_FALSE(b.Agent->CanLand(Vec3f(62, 1.0f, 0), Node_ZHdl()));
}

TEST_F(BallWalkTest, TheSmoothingRuleAndItsSnap) {
    Vec3f x(0, 0, 0);
    IT_BallWalkMove_G::Smooth(x, Vec3f(1, 0, 0), 1.2f, 0.033f);
    EXPECT_NEAR(x.x, 1.0f - 1.0f / 1.2f, 1e-5f);
    x = Vec3f(1.0f - 5e-4f, 0, 0);
    IT_BallWalkMove_G::Smooth(x, Vec3f(1, 0, 0), 1.2f, 0.033f);
    EXPECT_EQ(x.x, 1.0f);
    f32 v = 0.0f;
    IT_BallWalkMove_G::Smooth(v, 1.0f, 1.1f, 0.066f);
    EXPECT_NEAR(v, 1.0f - 1.0f / (1.1f * 1.1f), 1e-5f);
}

TEST_F(BallWalkTest, TheRunForcePushesAlongTheFrontAboveTheDeadZone) {
    BallRig& b = Ball(Vec3f(64, 0.5f, 0));
    Rig& r = RiddenBall(b, "WALKA");
    const Vec3f front = [&] {
        Vec3f f = b.Node->GetRotInWorld() * VEC3F_FRONT;
        f.y = 0.0f;
        f.Normalize();
        return f;
    }();
    const struct {
        f32 Force;
        f32 Push;
    } rows[] = {{0.19f, 0.0f}, {0.5f, 1.0f}, {1.0f, 2.0f}};
    for (const auto& row : rows) {
        b.Move->Speed = VEC3F_NULL;
        r.M->RunForce = front * row.Force;
        b.Move->RiddenStep(0.1f);
        EXPECT_NEAR(b.Move->Push * front, row.Push, 1e-4f) << row.Force;
        EXPECT_LE(b.Move->Push.y, 0.0f);
    }
}

TEST_F(BallWalkTest, AWallOrAHardLandingBouncesTheBall) {
    BallRig& b = Ball(Vec3f(66, 0.5f, 0));
    Rig& r = RiddenBall(b, "WALKB");
    r.M->RunForce = VEC3F_NULL;
    b.Move->WallHit = true;
    b.Move->GroundHit = true;
    b.Move->WallNormal = Vec3f(-1, 0, 0);
    b.Move->Speed = Vec3f(1, 0, 0);
    b.Move->RiddenStep(1e-4f);
    EXPECT_NEAR(b.Move->Speed.x, -0.5f, 1e-3f);
    b.Move->WallHit = false;
    // A landing at 0.15 does not bounce, one at 0.3 does, scaled by P(197).
    const struct {
        f32 Down, After;
    } rows[] = {{-0.15f, -0.15f}, {-0.3f, 0.075f}};
    for (const auto& row : rows) {
        b.Move->LandingHit = true;
        b.Move->GroundHit = true;
        b.Move->GroundNormal = VEC3F_UP;
        b.Move->Speed = Vec3f(0, row.Down, 0);
        b.Move->RiddenStep(1e-4f);
        EXPECT_NEAR(b.Move->Speed.y, row.After, 1e-3f) << row.Down;
    }
}

TEST_F(BallWalkTest, TwoRiddenBallsExchangeOneImpulseWhileApproaching) {
    BallRig& a = Ball(Vec3f(70, 0.5f, 0), 0.5f, "BALLWA");
    BallRig& c = Ball(Vec3f(71, 0.5f, 0), 0.5f, "BALLWC");
    RiddenBall(a, "WALKC");
    RiddenBall(c, "WALKD");
    a.Move->Speed = Vec3f(1, 0, 0);
    c.Move->Speed = Vec3f(-1, 0, 0);
    const Vec3f p(70.5f, 0.5f, 0), n(-1, 0, 0);
    // n from the contact towards this ball: vn = n . (va - vc) = -2, approaching.
    a.Move->UpdateCollisionBallWalk(c.Move, p, n);
    const f32 j = 1.9f * 2.0f / 2.0f;
    EXPECT_NEAR(a.Move->Speed.x, 1.0f - j, 1e-4f);
    EXPECT_NEAR(c.Move->Speed.x, -1.0f + j, 1e-4f);
    EXPECT_NEAR(a.Move->StunTime, 0.7f, 1e-6f);
    EXPECT_NEAR(c.Move->StunTime, 0.7f, 1e-6f);
    // The other ball's pass sees them separating: nothing more.
    const Vec3f va = a.Move->Speed, vc = c.Move->Speed;
    c.Move->UpdateCollisionBallWalk(a.Move, p, Vec3f(1, 0, 0));
    EXPECT_NEAR((a.Move->Speed - va).GetNorm(), 0.0f, 1e-6f);
    EXPECT_NEAR((c.Move->Speed - vc).GetNorm(), 0.0f, 1e-6f);
}

TEST_F(BallWalkTest, TheCollisionPassMeasuresTheVelocityRollsTheBallAndPlacesItsRider) {
    BallRig& b = Ball(Vec3f(66, 0.5f, 0));
    Rig& r = RiddenBall(b, "WALKC");
    unsigned char raw[sizeof(SeadZoneData_Z) * 4];
    SeadZone_Z zone(reinterpret_cast<SeadZoneData_Z*>(raw), 4, NODE_COLLIDES, NODE_HIDDEN);
    b.Move->Speed = Vec3f(1.0f, 0.0f, 0.0f);
    b.Move->ProbedNormal = Vec3f(0.0f, 0.8f, 0.6f);
    const f32 dt = 0.033f;
    Vec3f at = b.Move->GetPos(0);
    f32 rolled = 0.0f;
    for (s32 i = 0; i < 40; ++i) {
        const Vec3f next = at + Vec3f(dt, 0.0f, 0.0f);
        b.Move->Update(zone, at, next, next + VEC3F_FRONT, dt, 0);
        rolled += dt * b.Move->HorizontalSpeed / b.Move->Radius;
        at = next;
    }
    // The measured velocity reaches the move's 1 m/s, the ground normal the probed one.
    EXPECT_NEAR(b.Move->EffVel.x, 1.0f, 1e-3f);
    EXPECT_NEAR(b.Move->HorizontalSpeed, 1.0f, 1e-3f);
    EXPECT_NEAR(b.Move->GroundNormal.z, 0.6f * (1.0f - std::pow(1.1f, -40.0f)), 1e-3f);
    // Rolling along +x turns the ball about -z by the distance over the radius.
    const Vec3f top = b.Move->RollRot * VEC3F_UP;
    EXPECT_NEAR(std::atan2(top.x, top.y), rolled, 1e-2f);
    EXPECT_GT(rolled, 1.5f);
    EXPECT_NEAR(top.z, 0.0f, 1e-4f);
    // Its rider stands on the top the ball leans towards.
    EXPECT_NEAR((r.M->FuturePos - b.Move->GetTop()).GetNorm(), 0.0f, 1e-4f);

    // A frame of no time measures nothing and leaves the roll as it is.
    const Quat before = b.Move->RollRot;
    b.Move->Update(zone, at, at + Vec3f(0.1f, 0, 0), at, 0.0f, 0);
    EXPECT_TRUE(std::isfinite(b.Move->EffVel.x));
    EXPECT_NEAR(b.Move->EffVel.x, 1.0f, 1e-3f);
    EXPECT_NEAR(b.Move->RollRot.w, before.w, 1e-6f);
}

TEST_F(BallWalkTest, TheTurboPushesForItsFirstThreeTenthsAndCannotRestartBeforeItsEnd) {
    BallRig& b = Ball(Vec3f(68, 0.5f, 0));
    Rig& r = RiddenBall(b, "WALKD");
    r.M->RunForce = VEC3F_NULL;
    b.Move->Speed = VEC3F_NULL;
    b.Move->OnGround = true;
    b.Move->SetTurbo();
    ASSERT_EQ(b.Move->Turbos, 1);
    EXPECT_FLOAT_EQ(b.Move->TurboTime, 1.3f);
    const Vec3f dir = b.Move->TurboDir;
    const f32 dt = 0.05f;
    for (s32 i = 0; i < 5; ++i) b.Move->Update(dt);
    EXPECT_NEAR(b.Move->Speed * dir, 15.0f * 0.25f, 1e-3f);
    for (s32 i = 0; i < 10; ++i) {
        b.Move->OnGround = true;
        b.Move->SetTurbo();
        b.Move->Update(dt);
    }
    // Pushing stopped once 1.0 s was left; no second turbo while the first runs.
    EXPECT_LE(b.Move->Speed * dir, 15.0f * 0.3f + 1e-3f);
    EXPECT_GE(b.Move->Speed * dir, 15.0f * 0.25f - 1e-3f);
    EXPECT_EQ(b.Move->Turbos, 1);
    for (s32 i = 0; i < 12; ++i) b.Move->Update(dt);
    b.Move->OnGround = true;
    b.Move->SetTurbo();
    EXPECT_EQ(b.Move->Turbos, 2);
}

TEST_F(BallWalkTest, FrozenInteractionsHoldTheBallStillWhileItsTimersRun) {
    BallRig& b = Ball(Vec3f(70, 0.5f, 0));
    RiddenBall(b, "WALKE");
    const auto saved = gCommandHooks.InteractionsFrozen;
    gCommandHooks.InteractionsFrozen = [] { return true; };
    b.Move->Speed = Vec3f(1.0f, 0.0f, 0.0f);
    b.Move->BoostTime = 1.0f;
    b.Move->Update(0.1f);
    gCommandHooks.InteractionsFrozen = saved;
    EXPECT_EQ(b.Move->Speed * b.Move->Speed, 0.0f);
    EXPECT_NEAR(b.Move->BoostTime, 0.9f, 1e-6f);
}

TEST_F(BallWalkTest, ARollingBallKnocksAnImpactableCreatureWithinItsReachAway) {
    BallRig& b = Ball(Vec3f(72, 0.5f, 0));
    RiddenBall(b, "WALKF");
    RigOwnerSettings es;
    es.RealEnemy = true;
    Rig& near = Spawn(es, b.Move->GetPos(0) + Vec3f(0.1f, 0.0f, 0.0f), "ENEMYA");
    Rig& far = Spawn(es, b.Move->GetPos(0) + Vec3f(0.0f, 0.0f, 0.2f), "ENEMYB");
    for (Rig* e : {&near, &far}) static_cast<Enemies_G*>(e->Owner)->BallImpactable = true;
    ColLineResult_Z ground;
    ground.Normal = Vec4f(0.0f, 1.0f, 0.0f, 0.0f);
    b.Move->OnGround = true;
    b.Move->UpdateCollisionLineFlag(ground, b.Move->GetPos(0), 0);
    b.Move->Speed = Vec3f(1.0f, 0.0f, 0.0f);
    near.M->EventFlags = far.M->EventFlags = 0;
    near.M->ImpactType = far.M->ImpactType = 0;
    b.Move->Update(0.02f);
    // Within 0.15: the ball's impact bit, mode 1, away from the ball; 0.2 away: untouched.
    EXPECT_TRUE(near.M->EventFlags & IT_BallWalkMove_G::BALL_IMPACT_BIT);
    EXPECT_EQ(near.M->ImpactType, 1);
    EXPECT_NEAR(near.M->ImpactVector.x, 1.0f, 1e-3f);
    EXPECT_FALSE(far.M->EventFlags & IT_BallWalkMove_G::BALL_IMPACT_BIT);
    EXPECT_EQ(far.M->ImpactType, 0);
}

// ---- the ball's registration, its burst and its return ----
namespace {
// A sound manager whose class 0 names the ball's burst and return sounds after themselves, and
// that keeps the id of every sound played through it.
struct BallSounds : SoundManager_Z {
    s32 NewClass() {
        s32 id = -1;
        GetClassID(Name_Z(0x5B1Au), Name_Z(0x5B1Bu), id, true);
        for (s32 s : {BALLWALK_SOUND_BURST, BALLWALK_SOUND_RETURN, IT_BallWalkMove_G::BALL_ROLL_SOUND, IT_BallWalkMove_G::BALL_IMPACT_SOUND})
            m_Classes[id].Table.Insert(S32Hash_Z{s, static_cast<u32>(s)});
        return id;
    }
    s32 PlaySound(Sound_ZHdl& sound, u32, const Node_ZHdl&, BoneNode_Z*) override {
        Played.push_back(static_cast<s32>(sound.GetValue()));
        return 0;
    }
    s32 StopSound(Sound_ZHdl& sound, const Node_ZHdl&, f32) override {
        Stopped.push_back(static_cast<s32>(sound.GetValue()));
        return 0;
    }
    void SetVolumeFactor(f32 factor, const Sound_ZHdl& sound, const Node_ZHdl&, BoneNode_Z*, s32) override {
        if (static_cast<s32>(sound.GetValue()) == IT_BallWalkMove_G::BALL_ROLL_SOUND) RollFactor = factor;
    }
    s32 Count(s32 id) const { return static_cast<s32>(std::count(Played.begin(), Played.end(), id)); }
    s32 Stops(s32 id) const { return static_cast<s32>(std::count(Stopped.begin(), Stopped.end(), id)); }
    std::vector<s32> Played, Stopped;
    f32 RollFactor = -1.0f;
};

// A carried item that a test places and puts in flight or in a carrier's hands.
struct BallWayItem : IT_Carrying {
    static BaseObject_Z* New() { return new BallWayItem; }
    void Give(Node_Z* node, IT_CarryingMove* mover) {
        Node = Node_ZHdl(node->GetHandle());
        node->SetAgent(Agent_ZHdl(GetHandle()));
        Move = ObjectMove_ZHdl(mover->GetHandle());
        mover->Agent = Agent_ZHdl(GetHandle());
        mover->Node = Node_ZHdl(node->GetHandle());
        AddToStaticList();
    }
};

// A ball agent whose sound class a test gives.
struct SoundedBall : IT_BallWalk_G {
    static BaseObject_Z* New() { return new SoundedBall; }
    void UseSoundClass(s32 id) { SoundClass = id; }
};

class BallReturnTest : public BallWalkTest {
protected:
    void SetUp() override {
        BallWalkTest::SetUp();
        ClassManager_Z& c = *gData.ClassMgr;
        if (c.GetClassIndex(Name_Z("ObjectDatas_Z")) < 0)
            c.RegisterClass("ObjectDatas_Z", "BaseObject_Z", [] { return static_cast<BaseObject_Z*>(new ObjectDatas_Z); });
        if (c.GetClassIndex(Name_Z("SoundedBall")) < 0) c.RegisterClass("SoundedBall", "IT_BallWalk_G", SoundedBall::New);
        if (c.GetClassIndex(Name_Z("BallWayItem")) < 0) c.RegisterClass("BallWayItem", "BaseObject_Z", BallWayItem::New);
        if (c.GetClassIndex(Name_Z("IT_CarryingMove")) < 0) c.RegisterClass("IT_CarryingMove", "ObjectThrow_Z", IT_CarryingMove::NewObject);
        SavedSounds = gData.SoundMgr;
        gData.SoundMgr = &Sounds;
        SoundClass = Sounds.NewClass();
        Players = 1;
        gLevelObjectHooks.PlayerCount = [] { return Players; };
        if (Game_Z* g = Game) g->PlayerNb = 1;
    }
    void TearDown() override {
        gLevelObjectHooks.PlayerCount = nullptr;
        gData.SoundMgr = SavedSounds;
        BallWalkTest::TearDown();
    }
    // A ball of the level registered with the game, its node drawn with data of its own, colliding.
    BallRig& Registered(const Vec3f& at, const char* name) {
        BallRig b;
        b.Node = LevelNode(at, name);
        b.Agent = static_cast<IT_BallWalk_G*>(gData.ClassMgr->NewObject(Name_Z("SoundedBall")).GetPtr());
        b.Move = static_cast<IT_BallWalkMove_G*>(gData.ClassMgr->NewObject(Name_Z("IT_BallWalkMove_G")).GetPtr());
        b.Move->SetNodeObject(Node_ZHdl(b.Node->GetHandle()), 0);
        b.Move->Radius = 0.5f;
        b.Move->Kinematic = true;
        b.Agent->UseMover(b.Move);
        b.Node->SetAgent(Agent_ZHdl(b.Agent->GetHandle()));
        Node_ZHdl own(b.Node->GetHandle());
        b.Agent->UseNode(own);
        static_cast<SoundedBall*>(b.Agent)->UseSoundClass(SoundClass);
        b.Node->SetObjectDatas(ObjectDatas_ZHdl(gData.ClassMgr->NewObject(Name_Z("ObjectDatas_Z"))));
        b.Node->EnableFlag(NODE_COLLIDES);
        b.Agent->RegisterWithGame(Game);
        Balls.push_back(b);
        return Balls.back();
    }
    // The game's first player, a hero standing at p.
    Rig& FirstPlayer(const Vec3f& p) {
        Rig& r = Spawn(Hero(), p, "FIRSTP");
        Game_Z* g = Game;
        if (g->PlayerMoves.GetSize() < 1) g->PlayerMoves.SetSize(1, false);
        g->PlayerMoves[0] = LodMove_ZHdl(r.M->GetHandle());
        return r;
    }
    void NoPlayer() {
        Game_Z* g = Game;
        if (g->PlayerMoves.GetSize() > 0) g->PlayerMoves[0] = LodMove_ZHdl();
    }
    // The script manager's frames (the timed messages and behaviours) for the seconds.
    void Wait(f32 seconds, f32 dt = 0.02f) {
        for (f32 t = 0.0f; t < seconds - 1e-4f; t += dt) scripts->Update(dt);
    }
    // The seconds until the ball is back (its return done), at most limit.
    f32 SecondsUntilBack(BallRig& b, f32 limit, f32 dt = 0.02f) {
        f32 t = 0.0f;
        while (b.Agent->Respawning && t < limit) {
            scripts->Update(dt);
            t += dt;
        }
        return t;
    }
    static s32 Fx(const char* name) { return static_cast<s32>(Name_Z(name).GetID()); }
    static s32 FxCount(const char* name) {
        s32 n = 0;
        for (const RigEvent& e : Events()) n += e.Kind == "fx" && e.Id == Fx(name);
        return n;
    }
    static inline s32 Players = 1;
    BallSounds Sounds;
    SoundManager_Z* SavedSounds = nullptr;
    s32 SoundClass = -1;
};
}  // namespace

TEST_F(BallReturnTest, RegistrationListsTheBallOnceAndKeepsItAwakeOnlyWithSeveralPlayers) {
    const struct {
        s32 Players;
        bool Awake;
    } rows[] = {{1, false}, {2, true}};
    f32 z = 0.0f;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Players);
        Players = row.Players;
        static_cast<Game_Z*>(Game)->PlayerNb = row.Players;
        const u32 before = IT_BallWalk_G::GetAgentCount();
        BallRig& b = Ball(Vec3f(74, 0.5f, z), 0.6f, row.Awake ? "BALLREG2" : "BALLREG1");
        z += 3.0f;
        const u32 made = IT_BallWalk_G::GetAgentCount();
        Node_ZHdl own(b.Node->GetHandle());
        b.Agent->UseNode(own);
        b.Move->Deactivate();
        const f32 defaultReach = b.Agent->GetMaxSqrDistActive();
        b.Agent->RegisterWithGame(Game);
        b.Agent->RegisterWithGame(Game);
        // Listed once, at the end of the list.
        EXPECT_EQ(made, before + 1);
        EXPECT_EQ(IT_BallWalk_G::GetAgentCount(), made);
        EXPECT_EQ(IT_BallWalk_G::GetIndAgent(made - 1), b.Agent);
        // Kept awake and restored, and active within 10 m, only with several players.
        EXPECT_EQ((b.Agent->ScriptFlags() & BALLWALK_KEEP_AWAKE) != 0, row.Awake);
        EXPECT_EQ(b.Move->IsActive(), row.Awake);
        if (row.Awake) EXPECT_FLOAT_EQ(b.Agent->GetMaxSqrDistActive(), 100.0f);
        else {
            EXPECT_FLOAT_EQ(b.Agent->GetMaxSqrDistActive(), defaultReach);
            EXPECT_NE(defaultReach, 100.0f);
        }
        b.Move->Activate();
        b.Agent->Suspend();
        EXPECT_EQ(b.Move->IsActive(), row.Awake);
        // The prompt stands on the ball's node, raised by its radius.
        EXPECT_EQ(b.Agent->Prompt.Node.GetValue(), b.Node->GetHandle());
        EXPECT_TRUE(b.Agent->Prompt.HasOffset);
        EXPECT_NEAR((b.Agent->Prompt.Offset - Vec3f(0, 0.6f, 0)).GetNorm(), 0.0f, 1e-6f);
    }
}

TEST_F(BallReturnTest, TheBurstHidesTheBallAndItIsBackAtItsStartTwoSecondsLater) {
    const Vec3f start(76, 0.5f, 0);
    BallRig& b = Registered(start, "BALLBURST");
    FirstPlayer(Vec3f(76, 0, 5));
    ObjectDatas_Z* d = b.Node->GetObjectDatas();
    ASSERT_TRUE(d);
    b.Agent->Explode();
    // The burst: its effect and sound, see-through and not drawn, not colliding, not moving.
    EXPECT_EQ(FxCount("FX_BallExplode"), 1);
    EXPECT_EQ(Sounds.Count(BALLWALK_SOUND_BURST), 1);
    EXPECT_EQ(d->GetDfltColor().a, 0.0f);
    EXPECT_TRUE(d->GetFlags() & BALLWALK_ODATA_NO_DRAW);
    EXPECT_FALSE(b.Node->GetFlag() & NODE_COLLIDES);
    EXPECT_FALSE(b.Move->HasFlag(IT_BallWalkMove_G::BALL_FLAG_MOVING));
    EXPECT_TRUE(b.Agent->Respawning);
    // It had rolled away before it burst.
    MoveNode(b.Node, start + Vec3f(2, 0, 1));
    Wait(1.9f);
    EXPECT_TRUE(b.Agent->Respawning);
    EXPECT_EQ(Sounds.Count(BALLWALK_SOUND_RETURN), 0);
    const f32 back = SecondsUntilBack(b, 1.0f);
    EXPECT_NEAR(1.9f + back, 2.0f, 0.03f);
    // Back where it started, seen, drawn, colliding and moving again, with its effect and sound.
    EXPECT_NEAR((b.Node->GetWorldTranslation() - start).GetNorm(), 0.0f, 1e-4f);
    EXPECT_EQ(FxCount("FX_Respawn"), 1);
    EXPECT_EQ(Sounds.Count(BALLWALK_SOUND_RETURN), 1);
    EXPECT_EQ(d->GetDfltColor().a, 1.0f);
    EXPECT_FALSE(d->GetFlags() & BALLWALK_ODATA_NO_DRAW);
    EXPECT_TRUE(b.Node->GetFlag() & NODE_COLLIDES);
    EXPECT_TRUE(b.Move->HasFlag(IT_BallWalkMove_G::BALL_FLAG_MOVING));
    EXPECT_FALSE(b.Agent->Prompt.Disabled);
    // Nothing more comes: the behaviour is done and no message 110 is left.
    Wait(1.0f);
    EXPECT_EQ(Sounds.Count(BALLWALK_SOUND_RETURN), 1);
    EXPECT_TRUE(b.Agent->CanLand(b.Move->GetTop(), Node_ZHdl()));
}

TEST_F(BallReturnTest, TheReturnSnapsTheBallOntoGroundWithinItsReachOnly) {
    const struct {
        const char* What;
        f32 StartY, BackY;
    } rows[] = {
        {"0.04 over the floor: down onto it", 0.04f, 0.0f},
        {"0.04 under it: up onto it", -0.04f, 0.0f},
        {"0.2 over it: left where it was", 0.2f, 0.2f},
    };
    FirstPlayer(Vec3f(78, 0, 5));
    f32 z = 0.0f;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.What);
        BallRig& b = Registered(Vec3f(185, row.StartY, z), "BALLSNAP");
        z += 2.0f;
        b.Agent->Explode();
        SecondsUntilBack(b, 2.5f);
        EXPECT_FALSE(b.Agent->Respawning);
        EXPECT_NEAR(b.Node->GetWorldTranslation().y, row.BackY, 1e-4f);
    }
}

TEST_F(BallReturnTest, TheReturnWaitsForAPlayerAndForTheStartToBeClear) {
    const Vec3f start(80, 0.5f, 0);
    // No player: retried every 0.2 s until one is there.
    {
        BallRig& b = Registered(start, "BALLWAIT1");
        NoPlayer();
        b.Agent->Explode();
        Wait(3.0f);
        EXPECT_TRUE(b.Agent->Respawning);
        FirstPlayer(start + Vec3f(0, 0, 4));
        EXPECT_LE(SecondsUntilBack(b, 1.0f), 0.22f);
        EXPECT_FALSE(b.Agent->Respawning);
    }
    // The first player within 0.3 of the start: retried until he has stepped away.
    {
        BallRig& b = Registered(start + Vec3f(0, 0, 10), "BALLWAIT2");
        Rig& p = *std::find_if(Rigs.begin(), Rigs.end(), [](const Rig& r) { return r.S && r.S->Player; });
        MoveNode(p.M->FastNode, start + Vec3f(0.2f, -0.5f, 10.1f) + Vec3f(0, 0.5f, 0));
        b.Agent->Explode();
        Wait(3.0f);
        EXPECT_TRUE(b.Agent->Respawning);
        MoveNode(p.M->FastNode, start + Vec3f(0.35f, 0.0f, 10.0f));
        EXPECT_LE(SecondsUntilBack(b, 1.0f), 0.22f);
        EXPECT_FALSE(b.Agent->Respawning);
    }
}

TEST_F(BallReturnTest, ACarriedOrFlyingItemNearTheStartHoldsTheReturn) {
    const Vec3f start(82, 0.5f, 0);
    BallRig& b = Registered(start, "BALLITEM");
    Rig& p = FirstPlayer(start + Vec3f(0.4f, 0, 0));
    Node_Z* itemNode = LevelNode(start + Vec3f(3, 0, 0), "WAYITEM");
    auto* item = static_cast<BallWayItem*>(gData.ClassMgr->NewObject(Name_Z("BallWayItem")).GetPtr());
    auto* mover = static_cast<IT_CarryingMove*>(gData.ClassMgr->NewObject(Name_Z("IT_CarryingMove")).GetPtr());
    item->Give(itemNode, mover);
    // Thrown by the player standing 0.4 from the start: the ball waits.
    mover->InFlight = true;
    b.Agent->Explode();
    Wait(3.0f);
    EXPECT_TRUE(b.Agent->Respawning);
    // Landed: back within the next retry.
    mover->InFlight = false;
    EXPECT_LE(SecondsUntilBack(b, 1.0f), 0.22f);
    // The same item in flight while the player is 0.6 away does not hold it.
    b.Agent->Explode();
    MoveNode(p.M->FastNode, start + Vec3f(0.6f, -0.5f, 0));
    mover->InFlight = true;
    EXPECT_NEAR(SecondsUntilBack(b, 3.0f), 2.0f, 0.03f);
    EXPECT_FALSE(b.Agent->Respawning);
}

TEST_F(BallReturnTest, TheRollingSoundFollowsTheSmoothedSpeedWhileRiddenAndStopsWithoutRider) {
    BallRig& b = Registered(Vec3f(186, 0.0f, -6), "BALLROLLS");
    Rig& r = RiddenBall(b, "ROLLER");
    (void)r;
    // Rolling on the ground at 1 m/s: the target min(0.5 x 1, 1) = 0.5, smoothed with base 1.2.
    const f32 dt = 0.033f;
    f32 expect = 0.0f;
    for (s32 i = 0; i < 5; ++i) {
        ColLineResult_Z ground;
        ground.Normal = Vec4f(0.0f, 1.0f, 0.0f, 0.0f);
        b.Move->UpdateCollisionLineFlag(ground, b.Move->GetPos(0), 0);
        b.Move->Speed = Vec3f(0.0f, 0.0f, 1.0f);
        const s32 plays = Sounds.Count(IT_BallWalkMove_G::BALL_ROLL_SOUND);
        b.Move->Update(dt);
        expect += (0.5f - expect) * (1.0f - 1.0f / 1.2f);
        EXPECT_NEAR(b.Move->RollVolume, expect, 1e-4f) << i;
        EXPECT_EQ(Sounds.Count(IT_BallWalkMove_G::BALL_ROLL_SOUND), plays + 1) << i;
        EXPECT_NEAR(Sounds.RollFactor, expect, 1e-4f) << i;
    }
    // At 2 m/s the target is capped at 1.
    for (s32 i = 0; i < 200; ++i) {
        ColLineResult_Z ground;
        ground.Normal = Vec4f(0.0f, 1.0f, 0.0f, 0.0f);
        b.Move->UpdateCollisionLineFlag(ground, b.Move->GetPos(0), 0);
        b.Move->Speed = Vec3f(2.0f, 0.0f, 0.0f);
        b.Move->Update(dt);
    }
    EXPECT_NEAR(b.Move->RollVolume, 1.0f, 1e-5f);
    // The rider gone, the sound stops and plays no more.
    b.Move->UnSetCreature();
    const s32 plays = Sounds.Count(IT_BallWalkMove_G::BALL_ROLL_SOUND);
    b.Move->Update(dt);
    EXPECT_GE(Sounds.Stops(IT_BallWalkMove_G::BALL_ROLL_SOUND), 2);
    EXPECT_EQ(Sounds.Count(IT_BallWalkMove_G::BALL_ROLL_SOUND), plays);
}

TEST_F(BallReturnTest, HandingTheBallFromOneRidingStateToTheNextInOnePassBurstsNothing) {
    BallRig& b = Registered(Vec3f(188, 0.0f, -6), "BALLHAND");
    Rig& r = RiddenBall(b, "HANDER");
    // The landing's end gives the ball to the walking state: off and on in the same pass.
    b.Move->UnSetCreature();
    b.Move->SetCreature(r.M);
    b.Move->Update(0.02f);
    EXPECT_FALSE(b.Agent->Respawning);
    EXPECT_EQ(Sounds.Count(BALLWALK_SOUND_BURST), 0);
    EXPECT_EQ(b.Move->GetRider(), r.M);
    // Really left: the next frame bursts it.
    b.Move->UnSetCreature();
    b.Move->Update(0.02f);
    EXPECT_TRUE(b.Agent->Respawning);
    EXPECT_EQ(Sounds.Count(BALLWALK_SOUND_BURST), 1);
}

TEST_F(BallReturnTest, TheDragAndTheBonusesScaleTheRiddenPushAndHardContactsSound) {
    BallRig& b = Registered(Vec3f(190, 0.0f, -6), "BALLBONUS");
    Rig& r = RiddenBall(b, "BONUSER");
    Param(192, 0.5f);
    Param(193, 0.2f);
    Param(200, 1.5f);
    Param(202, 3.0f);
    Param(204, 2.0f);
    Vec3f front = b.Node->GetRotInWorld() * VEC3F_FRONT;
    front.y = 0.0f;
    front.Normalize();
    // At 2 m/s along the front, a run force of 1 pushing 2: drag 2 (2 x 0.5 + 0.2) = 2.4.
    const struct {
        const char* What;
        f32 Brake, Stun, Boost, Glide;
        f32 After;  // the speed along the front 0.1 s later
    } rows[] = {
        {"plain: 2 - 0.1 x 0.4", 0, 0, 0, 0, 1.96f},
        {"braked: the drag times 3", 1, 0, 0, 0, 1.48f},
        {"stunned: no push", 0, 1, 0, 0, 1.76f},
        {"boosted: the push times 2", 0, 0, 1, 0, 2.16f},
        {"gliding: the push times 1.5", 0, 0, 0, 1, 2.06f},
        {"boosted and gliding: times 3", 0, 0, 1, 1, 2.36f},
    };
    for (const auto& row : rows) {
        b.Move->BrakeTime = row.Brake;
        b.Move->StunTime = row.Stun;
        b.Move->BoostTime = row.Boost;
        b.Move->GlideTime = row.Glide;
        b.Move->TurboTime = 0.0f;
        b.Move->GroundHit = true;
        b.Move->WallHit = b.Move->LandingHit = false;
        b.Move->GroundNormal = VEC3F_UP;
        b.Move->Speed = front * 2.0f;
        r.M->RunForce = front;
        b.Move->RiddenStep(0.1f);
        EXPECT_NEAR(b.Move->Speed * front, row.After, 1e-4f) << row.What;
    }
    b.Move->BrakeTime = b.Move->StunTime = b.Move->BoostTime = b.Move->GlideTime = 0.0f;
    r.M->RunForce = VEC3F_NULL;
    Param(192, 0.0f);
    Param(193, 0.0f);

    // Sound 6: a wall met above 0.1 of squared horizontal speed, a landing faster than 0.2 down.
    const struct {
        const char* What;
        bool Wall;
        Vec3f Speed;
        s32 Sounds;
    } hits[] = {
        {"a wall at 1 m/s", true, {1, 0, 0}, 1},
        {"a wall at 0.3 m/s", true, {0.3f, 0, 0}, 0},
        {"a landing at 0.3 m/s", false, {0, -0.3f, 0}, 1},
        {"a landing at 0.15 m/s", false, {0, -0.15f, 0}, 0},
    };
    for (const auto& h : hits) {
        const s32 before = Sounds.Count(IT_BallWalkMove_G::BALL_IMPACT_SOUND);
        b.Move->GroundHit = true;
        b.Move->WallHit = h.Wall;
        b.Move->LandingHit = !h.Wall;
        b.Move->WallNormal = Vec3f(-1, 0, 0);
        b.Move->GroundNormal = VEC3F_UP;
        b.Move->Speed = h.Speed;
        b.Move->RiddenStep(1e-4f);
        EXPECT_EQ(Sounds.Count(IT_BallWalkMove_G::BALL_IMPACT_SOUND) - before, h.Sounds) << h.What;
    }
}

TEST_F(BallReturnTest, AFreeBallFallsAtTenUntilItMeetsTheGround) {
    BallRig& b = Registered(Vec3f(192, 2.0f, -6), "BALLFALL");
    b.Move->Kinematic = false;
    b.Move->Speed = VEC3F_NULL;
    b.Move->Update(0.1f);
    b.Move->Update(0.1f);
    EXPECT_NEAR(b.Move->Speed.y, -2.0f, 1e-4f);
    ColLineResult_Z ground;
    ground.Normal = Vec4f(0.0f, 1.0f, 0.0f, 0.0f);
    b.Move->UpdateCollisionLineFlag(ground, b.Move->GetPos(0), 0);
    b.Move->Update(0.1f);
    EXPECT_EQ(b.Move->Speed * b.Move->Speed, 0.0f);
}

TEST_F(BallReturnTest, ABallPlacedTurnedKeepsItsLookUntilItRollsAndThenRollsItsBoneInWorldSpace) {
    // A ball whose figure's skeleton has a foot and the standard bone TREE (16) on its centre, its
    // rolling bone, turned a quarter about the vertical where it was placed; its node turned a
    // quarter about x.
    SkelBones = 2;
    SkelMaker = [](s32) {
        SkelBlock b = SkelBlock::Tree({"FOOT", "TREE"}, {-1, 0});
        b.Bones[1].Translation[1] = 0.1325f;
        return b;
    };
    Node_Z* n = CreatureNode("BALLSKEL", true, Vec3f(194, 0.0f, -6));
    SkelMaker = nullptr;
    auto* agent = dynamic_cast<IT_BallWalk_G*>(scripts->NewAgent(Name_Z("IT_BallWalk_G"), nullptr).GetPtr());
    ASSERT_TRUE(agent);
    Node_ZHdl h(n->GetHandle());
    agent->UseNode(h);
    if (PlayAnim_Z* p = agent->GetAnimPlayer())
        if (!p->GetSkel()) p->SetNode(h);
    n->SetAgent(Agent_ZHdl(agent->GetHandle()));
    IT_BallWalkMove_G* m = agent->GetBallMove();
    ASSERT_TRUE(m);
    m->SetNodeObject(h, 0);
    BoneNode_Z* bone = m->GetRollBone();
    ASSERT_TRUE(bone);
    const Quat placed(1.5707963f, VEC3F_UP);
    bone->SetRotation(placed);
    const Quat nodeTurn(1.5707963f, Vec3f(1, 0, 0));
    n->SetRotation(nodeTurn);
    n->Changed();
    n->Update();
    // Its first free frame takes the bone's turn as its roll; a pass without motion keeps it.
    m->Kinematic = false;
    m->Update(0.02f);
    EXPECT_NEAR(m->RollRot.w, placed.w, 1e-5f);
    EXPECT_NEAR(m->RollRot.y, placed.y, 1e-5f);
    unsigned char raw[sizeof(SeadZoneData_Z) * 4];
    SeadZone_Z zone(reinterpret_cast<SeadZoneData_Z*>(raw), 4, NODE_COLLIDES, NODE_HIDDEN);
    const Vec3f at = m->GetPos(0);
    m->Speed = VEC3F_NULL;
    m->Update(zone, at, at, at + VEC3F_FRONT, 0.02f, 0);
    // The bone in world space (the node's turn, then the bone's) shows the placed turn.
    auto worldOf = [&](const Vec3f& v) { return n->GetRotInWorld() * (*bone->GetRotation() * v); };
    EXPECT_NEAR((worldOf(VEC3F_FRONT) - placed * VEC3F_FRONT).GetNorm(), 0.0f, 1e-4f);
    // Rolling a quarter turn along +x turns it about -z in the world, whatever way its node faces.
    m->Speed = Vec3f(1, 0, 0);
    m->EffVel = Vec3f(1, 0, 0);
    const f32 dt = 0.02f;
    const s32 steps = static_cast<s32>(std::lround(1.5707963f * m->Radius / dt));
    Vec3f p = at;
    for (s32 i = 0; i < steps; ++i) {
        m->Update(zone, p, p + Vec3f(dt, 0, 0), p + VEC3F_FRONT, dt, 0);
        p = p + Vec3f(dt, 0, 0);
    }
    const Quat rolled = Quat(-1.5707963f, Vec3f(0, 0, 1)) * placed;
    EXPECT_NEAR((worldOf(VEC3F_FRONT) - rolled * VEC3F_FRONT).GetNorm(), 0.0f, 0.05f);
    EXPECT_NEAR((worldOf(VEC3F_UP) - rolled * VEC3F_UP).GetNorm(), 0.0f, 0.05f);
}

TEST_F(BallWalkTest, TheRiderLeansIntoThePushAtMostHalfTheRadius) {
    BallRig& b = Ball(Vec3f(74, 0.5f, 4));
    RiddenBall(b, "LEANER");
    const Vec3f c = b.Move->GetPos(0);
    const f32 half = 0.5f * b.Move->Radius;
    // The lean, up by half the radius plus the push times 0.01 t (t = 3 x the speed, at most 1),
    // is never longer than half the radius: it tips over towards the push instead.
    const struct {
        const char* What;
        f32 Speed, Push;
    } rows[] = {
        {"standing: straight up", 0.0f, 10.0f},
        {"slow: tipped a little", 0.1f, 10.0f},
        {"fast and pushed hard: nearly flat", 1.0f, 1000.0f},
    };
    for (const auto& row : rows) {
        b.Move->HorizontalSpeed = row.Speed;
        b.Move->SmoothedPush = Vec3f(row.Push, 0, 0);
        const Vec3f lean = b.Move->GetTop() - c - VEC3F_UP * half;
        const f32 t = std::min(3.0f * row.Speed, 1.0f);
        Vec3f want(row.Push * 0.01f * t, half, 0.0f);
        if (want.GetNorm() > half) want = want * (half / want.GetNorm());
        EXPECT_NEAR((lean - want).GetNorm(), 0.0f, 1e-5f) << row.What;
        EXPECT_LE(lean.GetNorm(), half + 1e-5f) << row.What;
    }
    // Pushed hard it leans along the push almost wholly.
    EXPECT_GT((b.Move->GetTop() - c - VEC3F_UP * half).x, 0.99f * half);
}
