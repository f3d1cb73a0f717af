// The raft: the three agent classes and their constants, the list of registered rafts, the raft
// body's settings and forces, and the driver's side (boarding, release, paddling, turning, the
// rider's step).
#include <cmath>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/World/ColLineResult_Z.h"
#include "Game/Characters/V_Raft.h"
#include "Game/Characters/V_RaftMove.h"
#include "Game/Physics/PhysicWorld_G.h"
#include "Tests/Support/CreatureFixture.h"

namespace {

// A world whose line query answers what the test sets, and records the last query.
struct RaftLineWorld : World_Z {
    static BaseObject_Z* New() { return new RaftLineWorld; }
    using World_Z::GetCollisionLines;
    // The count and the three records are taken before the answer is chosen, so a query that finds
    // nothing is recorded too.
    bool GetCollisionLines(const Segment_Z& seg, ColLineResult_Z& res, u64 include, u64 exclude) override {
        ++Queries;
        LastSeg = seg;
        LastInclude = include;
        LastExclude = exclude;
        // With no node set the line counts as clear, and the result is left exactly as the caller
        // passed it.
        if (!HitNode) return false;
        res.Hit = true;
        res.Node = HitNode;
        return true;
    }
    // Null means a clear line. The pointer is only borrowed: the tests aim it at nodes made
    // elsewhere, such as a wall or the raft's own node.
    Node_Z* HitNode = nullptr;
    s32 Queries = 0;
    Segment_Z LastSeg;
    u64 LastInclude = 0, LastExclude = 0;
};

// Length of the x, y, z part; w is ignored.
f32 Len(const Vec4f& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

// Fixture for the raft tests. It registers the agent, body and world classes by name, then puts a
// scripted line world and a real physics world into the game, so that rafts made by NewRaft find
// both. Tests then call single steps of the body directly (GetForces, BeforeUpdate, AfterUpdate,
// UpdatePlayerControl) instead of running a whole frame.
class RaftTest : public CreatureTest {
protected:
    void SetUp() override {
        CreatureTest::SetUp();
        ClassManager_Z& c = *gData.ClassMgr;
        // Where a parent class is registered here as well, it comes before the classes that name
        // it: PhysicObj_G before V_RaftMove, and IT_DYNBASE_G before V_RAFT, which precedes V_Book
        // and V_RAFTM.
        c.RegisterClass("PhysicObj_G", "LodMove_Z", PhysicObj_G::NewObject);
        c.RegisterClass("V_RaftMove", "PhysicObj_G", V_RaftMove::NewObject);
        c.RegisterClass("PhysicWorld_G", "Manipulator_Z", PhysicWorld_G::NewObject);
        c.RegisterClass("RaftLineWorld", "World_Z", RaftLineWorld::New);
        IT_DYNBASE_G::InitClass();
        V_RAFT::InitClass();
        V_RAFTM::InitClass();
        V_Book::InitClass();
        c.RegisterClass("IT_DYNBASE_G", "BaseAgent_G", IT_DYNBASE_G::NewObject);
        c.RegisterClass("V_RAFT", "IT_DYNBASE_G", V_RAFT::NewObject);
        c.RegisterClass("V_Book", "V_RAFT", V_Book::NewObject);
        c.RegisterClass("V_RAFTM", "V_RAFT", V_RAFTM::NewObject);
        Player_G::InitClass();
        // The lambda captures nothing and reads the static gPlayers at each call, so a test can
        // change the number of players halfway through.
        gPlayerHooks.GetNbPlayer = [] { return gPlayers; };
        // Being static, gPlayers outlives each test, so it is put back to one player here.
        gPlayers = 1;
        LineWorld = static_cast<RaftLineWorld*>(c.NewObject(Name_Z("RaftLineWorld"), Name_Z("WATER")).GetPtr());
        if (Game_Z* g = Game) g->World = World_ZHdl(LineWorld->GetHandle());
        PhysWorld = static_cast<PhysicWorld_G*>(c.NewObject(Name_Z("PhysicWorld_G")).GetPtr());
        // The physics world has to be in the game's list before a raft is registered: the tests
        // expect the raft's body to hold this world as soon as NewRaft returns.
        if (Game_Z* g = Game) g->ObjectGames.Add(ObjectGame_ZHdl(PhysWorld->GetHandle()));
    }
    // Classes are shut from the derived ones down to their base. The instance lists are freed
    // after the base fixture's teardown, because a raft's destruction edits V_RAFT::instances and
    // the list must still be usable for any raft destroyed there.
    void TearDown() override {
        V_Book::ShutClass();
        V_RAFTM::ShutClass();
        V_RAFT::ShutClass();
        IT_DYNBASE_G::ShutClass();
        Player_G::ShutClass();
        Friends_G::ShutClass();
        CreatureTest::TearDown();
        Player_G::FreeInstances();
        Friends_G::FreeInstances();
        V_RAFT::FreeInstances();
        // Default hooks go back in, so the player count of this fixture does not leak into tests
        // that use another one.
        gPlayerHooks = PlayerHooks_G{};
    }

    // A raft agent of the class on its own node at the origin, registered with the game.
    V_RAFT* NewRaft(const char* cls = "V_RAFT") {
        // The cast gives null when the named class is not a raft or the agent could not be made,
        // and NewRaft then returns null. Most tests use the result without checking it.
        V_RAFT* a = dynamic_cast<V_RAFT*>(scripts->NewAgent(cls).GetPtr());
        if (!a) return nullptr;
        Node_Z* n = CreatureNode("RAFT", false);
        // The flag starts set so that tests can see it cleared while the raft is driven and set
        // again once the rider is released.
        n->EnableFlag(NODE_COLLIDES);
        Node_ZHdl node = H(n);
        a->UseNode(node);
        a->RegisterWithGame(Game);
        if (V_RaftMove* b = a->GetRaftMove()) {
            // Position and gravity are written after registration, giving the force tests fixed
            // inputs: with a mass of 1000 the weight comes to -9810 along y.
            b->State.Pos = Vec4f(0.0f, 0.0f, 0.0f, 1.0f);
            b->Gravity = Vec4f(0.0f, -9.81f, 0.0f, 0.0f);
        }
        return a;
    }
    // A player at p (its node and its mover's position).
    Player_G* NewPlayer(const Vec3f& p, const char* object = "HERO") {
        Player_G* pl = NewCreature<Player_G>("Player_G", true, object, false);
        if (!pl) return nullptr;
        Node_Z* n = static_cast<Node_Z*>(pl->GetNode().GetPtr());
        n->SetTranslation(p);
        n->Changed();
        n->Update();
        // WAIT is the plain standing state, one from which a player may board; tests that need
        // another state set it afterwards.
        pl->GetCreatureMove()->SetCurrentState(WAIT);
        return pl;
    }
    static f32 Yaw(const Vec4f& torque) { return torque.y; }
    // Zeroes the accumulated force and torque, so that the next measurement holds only what the
    // following call contributes.
    static void Clear(V_RaftMove* b) { b->Forces = DYN_FORCES{}; }

    // Static so that the captureless hook set in SetUp can read it.
    static inline s32 gPlayers = 1;
    RaftLineWorld* LineWorld = nullptr;
    PhysicWorld_G* PhysWorld = nullptr;
};

TEST_F(RaftTest, TheThreeClassesDifferOnlyByTheirConstants) {
    struct Row {
        V_RAFT* a;
        s32 wait;
        bool nonPlanar;
        f32 height, front;
        bool rebound;
        f32 rot, fwd, up, fwdDash, upDash;
    };
    // These agents live on the stack with no node, body or game: the getters checked here need
    // none of them.
    V_RAFT raft;
    V_RAFTM flat;
    V_Book book;
    // The flat-water class differs from the plain raft in one column only, the non-planar flag.
    // The book has its own animation range, seat offset and rebound, turns twice as fast and
    // paddles more slowly, but shares the dash speeds.
    const Row rows[] = {{&raft, 275, true, 0.0f, 0.0f, false, 0.25f, 0.75f, 0.75f, 1.0f, 1.0f},
                        {&flat, 275, false, 0.0f, 0.0f, false, 0.25f, 0.75f, 0.75f, 1.0f, 1.0f},
                        {&book, 287, true, -0.075f, 0.13f, true, 0.5f, 0.5f, 0.5f, 1.0f, 1.0f}};
    for (const Row& r : rows) {
        V_RAFT* a = r.a;
        // The order of this array matters: each entry must be one id above the previous one. The
        // plain raft therefore covers 275 to 286 and the book 287 to 298, directly after it.
        const s32 anims[] = {a->GetWaitAnim(),          a->GetLeftAnim(),          a->GetRightAnim(),
                             a->GetLeftRapideAnim(),    a->GetRightRapideAnim(),   a->GetFrappeAnim(),
                             a->GetRepousseFrontAnim(), a->GetRepousseLeftAnim(),  a->GetRepousseRightAnim(),
                             a->GetRepousseBackAnim(),  a->GetAtteritAnim(),       a->GetImpactAnim()};
        for (s32 i = 0; i < 12; ++i) EXPECT_EQ(anims[i], r.wait + i);
        EXPECT_EQ(a->HasNonPlanarAccuracte(), r.nonPlanar);
        EXPECT_FLOAT_EQ(a->GetPersoHeight(), r.height);
        EXPECT_FLOAT_EQ(a->GetPersoFront(), r.front);
        EXPECT_EQ(a->GetHasRebound(), r.rebound);
        EXPECT_FLOAT_EQ(a->GetRotationSpeed(), r.rot);
        EXPECT_FLOAT_EQ(a->GetForwardSpeed(), r.fwd);
        EXPECT_FLOAT_EQ(a->GetMinUpStreamSpeed(), r.up);
        EXPECT_FLOAT_EQ(a->GetForwardSpeedDash(), r.fwdDash);
        EXPECT_FLOAT_EQ(a->GetMinUpStreamSpeedDash(), r.upDash);
    }
}

TEST_F(RaftTest, EachClassMakesARaftBodyAndRegistersItWithThePhysicsWorld) {
    for (const char* cls : {"V_RAFT", "V_RAFTM", "V_Book"}) {
        SCOPED_TRACE(cls);
        V_RAFT* a = NewRaft(cls);
        ASSERT_NE(a, nullptr);
        V_RaftMove* b = a->GetRaftMove();
        ASSERT_NE(b, nullptr);
        // The link runs both ways: the body knows its world and its agent, and the world lists the
        // body.
        EXPECT_EQ(b->World, PhysWorld);
        EXPECT_EQ(PhysWorld->GetObject(0), b);  // newest first
        EXPECT_EQ(b->GetRaftAgent(), a);
    }
    // The rafts of the earlier rounds are still alive, so all three count here.
    EXPECT_EQ(PhysWorld->GetNbObjects(), 3u);
    EXPECT_EQ(V_RAFT::instances.GetSize(), 3u);
}

// Follows V_RAFT::instances through growth, a repeated registration, a removal, the destruction of
// a raft never listed, and a raft leaving the game.
TEST_F(RaftTest, TheListGrowsByEightHoldsEachRaftOnceAndLosesItAtItsDestruction) {
    std::vector<V_RAFT*> rafts;
    std::vector<int> capacities;
    for (int i = 0; i < 17; ++i) {
        rafts.push_back(NewRaft());
        // Capacity is the used entries plus the spare ones. Only changes are recorded, so 17 rafts
        // leave three values: 8 from the first raft, 16 from the ninth and 24 from the
        // seventeenth.
        const int cap = static_cast<int>(V_RAFT::instances.GetSize()) + V_RAFT::instances.GetSpare();
        if (capacities.empty() || capacities.back() != cap) capacities.push_back(cap);
    }
    EXPECT_EQ(capacities, (std::vector<int>{8, 16, 24}));
    // Registered again: listed once.
    rafts[3]->RegisterWithGame(Game);
    EXPECT_EQ(V_RAFT::instances.GetSize(), 17u);
    // Destroying a listed raft takes it out and gives back the unused room: 17 entries in a
    // capacity of 24 become 16 with no spare.
    gData.ClassMgr->DeleteHandle(rafts[3]->GetHandle());
    EXPECT_EQ(V_RAFT::instances.GetSize(), 16u);
    EXPECT_EQ(V_RAFT::instances.GetSpare(), 0);  // trimmed
    for (u32 i = 0; i < V_RAFT::instances.GetSize(); ++i) EXPECT_NE(V_RAFT::instances[i], rafts[3]);
    // An unregistered raft's destruction only trims.
    {
        // Never registered, so its destructor finds nothing to remove and the 16 entries stay.
        V_RAFT loose;
    }
    EXPECT_EQ(V_RAFT::instances.GetSize(), 16u);
    // Leaving the game keeps a raft listed.
    const u32 bodies = PhysWorld->GetNbObjects();
    // Unregistering takes the body out of the physics world, while the agent stays in the list
    // until it is destroyed.
    rafts[0]->UnRegisterFromGame(Game);
    EXPECT_EQ(V_RAFT::instances.GetSize(), 16u);
    EXPECT_EQ(PhysWorld->GetNbObjects(), bodies - 1);
}

TEST_F(RaftTest, TheBodysSettingsAfterInitAndAfterReset) {
    V_RaftMove* b = NewRaft()->GetRaftMove();
    ASSERT_NE(b, nullptr);
    // The first pass checks the values left by initialisation. The end of the loop then disturbs
    // three of them and calls Reset, so the second pass shows that Reset restores the same
    // settings.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        EXPECT_FLOAT_EQ(b->Mass, 1000.0f);
        // Must stay the inverse of Mass: 1000 x 0.001 = 1.
        EXPECT_FLOAT_EQ(b->InvMass, 0.001f);
        EXPECT_FLOAT_EQ(b->UserValue, 0.0f);
        EXPECT_EQ(b->RefreshFlagsA, 1);
        EXPECT_EQ(b->RefreshKeepAwake, 1);
        EXPECT_EQ(b->HRDepth, 1);
        EXPECT_EQ(b->UseContactNormal, 1);
        EXPECT_EQ(b->WaterFx, 1);
        EXPECT_EQ(b->HeightStabilized, 0);  // the height is stabilised
        EXPECT_EQ(b->BodyKind, 1u);
        EXPECT_FLOAT_EQ(b->GroundContactParams.x, 0.0f);
        EXPECT_FLOAT_EQ(b->GroundContactParams.y, 0.0f);
        EXPECT_FLOAT_EQ(b->GroundContactParams.z, 1000.0f);
        EXPECT_FLOAT_EQ(b->GroundContactParams.w, 1.0f);
        EXPECT_FLOAT_EQ(b->FarSleepDistance, 15.0f);
        EXPECT_FLOAT_EQ(b->NearAwakeDistance, 15.0f);
        EXPECT_FALSE(b->IsControlledByPlayer());
        EXPECT_EQ(b->HoldOn, 0);
        EXPECT_EQ(b->WhirlOn, 0);
        EXPECT_FLOAT_EQ(b->ReboundCooldown, 0.0f);
        // A fatal check, since the lines below index the first sphere.
        ASSERT_EQ(b->SpecialSpheres.GetSize(), 1);
        const SpecialSphere& s = b->SpecialSpheres[0];
        EXPECT_FLOAT_EQ(s.LocalSphere.Center.y, 0.16f);
        EXPECT_FLOAT_EQ(s.LocalSphere.Radius, 0.15f);
        EXPECT_FLOAT_EQ(s.ContactParams.x, 1.0f);
        EXPECT_FLOAT_EQ(s.ContactParams.z, 1000.0f);
        EXPECT_EQ(s.Isotropic, 1);
        // The sphere is set up from the start but switched off; BeforeUpdate turns it on when
        // there is a driver.
        EXPECT_EQ(s.Active, 0);
        b->HoldOn = 1;
        b->UserValue = 0.5f;
        b->SpecialSpheres[0].Active = 1;
        b->Reset();
    }
}

// The sphere's flag is refreshed by BeforeUpdate, so each change of driver is followed by that
// call before the flag is read.
TEST_F(RaftTest, TheSpecialSphereIsOnExactlyWhileDriven) {
    V_RaftMove* b = NewRaft()->GetRaftMove();
    Player_G* p = NewPlayer(Vec3f(0, 0, 0));
    b->BeforeUpdate(b->State, Dt);
    EXPECT_EQ(b->SpecialSpheres[0].Active, 0);
    b->ForceControlledByPlayer(p->GetCreatureMove());
    b->BeforeUpdate(b->State, Dt);
    EXPECT_EQ(b->SpecialSpheres[0].Active, 1);
    b->ForceControlledByPlayer(nullptr);
    b->BeforeUpdate(b->State, Dt);
    EXPECT_EQ(b->SpecialSpheres[0].Active, 0);
}

TEST_F(RaftTest, GravityAndTheCappedDrags) {
    V_RaftMove* b = NewRaft()->GetRaftMove();
    // Water this far below the raft keeps buoyancy out of the measured force.
    b->DepthOrigin = -100000.0f;
    b->GetForces();
    EXPECT_FLOAT_EQ(b->Forces.Force.y, -9.81f * 1000.0f);
    // Linear drag at 12 a second is that at 10: 0.01 x 200 x 0.04 x 100 = 8; the standard damping
    // adds 0.001 x 1000 x the speed, also capped at 10.
    struct Case {
        f32 speed, drag;
    } cases[] = {{5.0f, 2.0f + 5.0f}, {10.0f, 8.0f + 10.0f}, {12.0f, 8.0f + 10.0f}};
    // Both parts push against the motion. At 5 a second the drag is 0.01 x 200 x 0.04 x 25 = 2 and
    // the damping 0.001 x 1000 x 5 = 5, so 7 in all. At 10 and at 12 the total is the same 18,
    // because both speeds are capped at 10.
    for (const Case& c : cases) {
        Clear(b);
        b->Gravity = Vec4f(0, 0, 0, 0);
        b->State.LinVel = Vec4f(c.speed, 0.0f, 0.0f, 0.0f);
        b->GetForces();
        EXPECT_NEAR(b->Forces.Force.x, -c.drag, 1e-3f) << c.speed;
    }
    // Angular drag: 200 x 0.04 x s, scaled by the inverse mass and the (here identity) inertia; the
    // damping's torque is 0.001 x the mass x s.
    b->State.LinVel = Vec4f(0, 0, 0, 0);
    // An identity inertia leaves the torque in plain numbers, with no mixing between axes.
    b->InertiaWorld.SetIdentity();
    for (f32 spin : {5.0f, 12.0f}) {
        Clear(b);
        b->State.AngVel = Vec4f(0.0f, spin, 0.0f, 0.0f);
        b->GetForces();
        const f32 s = spin < 10.0f ? spin : 10.0f;
        // At a spin of 5 the torque is -(0.04 + 5) = -5.04. A spin of 12 counts as 10 and gives
        // -(0.08 + 10) = -10.08.
        EXPECT_NEAR(b->Forces.Torque.y, -200.0f * 0.04f * s * 0.001f - 0.001f * 1000.0f * s, 1e-4f) << spin;
    }
}

TEST_F(RaftTest, TheKeelRightsATippedRaft) {
    V_RaftMove* b = NewRaft()->GetRaftMove();
    b->Gravity = Vec4f(0, 0, 0, 0);
    // The expected force is per unit of mass and points down. It grows with the tilt up to 90
    // degrees in these cases, but an exactly overturned raft gets none.
    struct Case {
        f32 degrees, force;
    } cases[] = {{0.0f, 0.0f}, {60.0f, 5.0f}, {90.0f, 10.0f}, {180.0f, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.degrees);
        Clear(b);
        // A quaternion takes half the angle, so degrees become radians with pi / 360 rather than
        // pi / 180.
        const f32 half = c.degrees * 3.14159265f / 360.0f;
        b->State.Rot = Quat(std::cos(half), 0.0f, 0.0f, std::sin(half));  // about z
        b->GetForces();
        EXPECT_NEAR(b->Forces.Force.y, -c.force * 1000.0f, 1.0f);
        // Applied at p + 0.2 e: the torque is (0.2 e) x F.
        const Vec3f e = b->State.Rot * Vec3f(0.0f, -1.0f, 0.0f);
        // With the force along y only, the z part of the cross product is the x arm times that
        // force. At 90 degrees e is (1, 0, 0), giving 0.2 x -10000 = -2000: opposite to the tilt,
        // so it turns the raft back.
        EXPECT_NEAR(b->Forces.Torque.z, 0.2f * e.x * (-c.force * 1000.0f), 1.0f);
    }
}

TEST_F(RaftTest, BuoyancyForceFieldsAndTheHold) {
    V_RaftMove* b = NewRaft()->GetRaftMove();
    b->Gravity = Vec4f(0, 0, 0, 0);
    // The water 1.5 below: reached with the accurate plane's extra 1 (0.2 + 1 = 1.2 short of 1.5).
    // Buoyancy recomputes InWater whenever it runs.
    b->InWater = 7;
    b->DepthOrigin = -1.5f;
    b->GetForces();
    EXPECT_EQ(b->InWater, 7);
    // A depth of 1.0 lies within the reach of 1.2, so this time buoyancy runs and overwrites the
    // marker.
    b->DepthOrigin = -1.0f;
    b->GetForces();
    EXPECT_NE(b->InWater, 7);
    // Force fields, only when listed, at most 150 m.
    if (!b->World) PhysWorld->AddPWObj(b);
    // One world sphere for the field's contact test (the test raft's shapes are not built).
    b->WorldSpheres.Add(Sphere_Z(Vec3f(0.0f, 0.0f, 0.0f), 0.5f));
    // The range is taken after Add, since growing the array may move its storage.
    b->WorldSpheresBegin = b->WorldSpheres.GetArrayPtr();
    b->WorldSpheresEnd = b->WorldSpheresBegin + 1;
    const Vec3f at(b->State.Pos.x, b->State.Pos.y, b->State.Pos.z);
    // The strength is far beyond the limit on purpose, so the measured force must be the cap
    // itself: 150 x 1000 = 150000.
    ASSERT_TRUE(PhysWorld->AddForceField(nullptr, at + Vec3f(0.0f, -0.5f, 0.0f), Vec3f(0, 1, 0), 1e7f, 1.0f, 5.0f, 0x8));
    b->DepthOrigin = -100000.0f;
    Clear(b);
    b->GetForces();
    // The field already exists in the world here but is not in the body's own list, so this is the
    // reference force without it.
    const f32 unlisted = b->Forces.Force.y;
    b->ForceFieldList.Add(static_cast<s32>(PhysWorld->GetForceFields().GetHead()));
    Clear(b);
    b->GetForces();
    EXPECT_NEAR(b->Forces.Force.y - unlisted, 150000.0f, 1.0f);
    b->ForceFieldList.Empty();
    b->DepthOrigin = -1.0f;
    // The hold: 20 m d with d at most 0.5, and -5 m v; never while driven.
    b->HoldOn = 1;
    // The point is 2 away but counts as 0.5, so the pull is 20 x 1000 x 0.5 = 10000. The speed of
    // 1 along z brings out the brake separately: 5000 + 0.08 + 1 = 5001.08 against the motion.
    b->HoldPoint = Vec3f(2.0f, 0.0f, 0.0f);
    b->State.LinVel = Vec4f(0.0f, 0.0f, 1.0f, 0.0f);
    Clear(b);
    b->GetForces();
    EXPECT_NEAR(b->Forces.Force.x, 20.0f * 1000.0f * 0.5f, 1e-2f);
    // The hold's brake, the drag and the standard damping (0.001 x 1000 at 1 a second).
    EXPECT_NEAR(b->Forces.Force.z, -5.0f * 1000.0f - 0.01f * 200.0f * 0.04f - 1.0f, 1e-2f);
    Player_G* p = NewPlayer(Vec3f(0, 0, 0));
    // HoldOn stays set; having a driver is enough to suppress the hold.
    b->ForceControlledByPlayer(p->GetCreatureMove());
    Clear(b);
    b->GetForces();
    EXPECT_NEAR(b->Forces.Force.x, 0.0f, 1e-3f);
}

TEST_F(RaftTest, TheWhirlpoolPullsSwirlsAndBrakesByItsDistanceAndTheBoost) {
    V_RaftMove* b = NewRaft()->GetRaftMove();
    b->Gravity = Vec4f(0, 0, 0, 0);
    b->WhirlOn = 1;
    // One sample point at distance r: a = clamp(1.5 - r), pull 10 d capped at 1, swirl b = clamp(r).
    struct Case {
        f32 r, strength, pull;
    } cases[] = {{1.0f, 0.5f, 1.0f}, {0.05f, 1.0f, 0.5f}, {1.5f, 0.0f, 1.0f}, {2.0f, 0.0f, 1.0f}};
    // For r = 1 the pull and the swirl are both 1 x 1000 x 20 x 0.5 = 10000. For r = 0.05 the
    // strength is full, the pull is 0.5 and the swirl 0.05, giving 10000 and 1000. From r = 1.5
    // outwards the strength is zero, so neither acts.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.r);
        Clear(b);
        b->WhirlCentre = Vec3f(c.r, 0.0f, 0.0f);
        b->TourbillonPnt(Vec3f(0, 0, 0), 1.0f);
        const f32 k = 1000.0f * 20.0f * c.strength;
        const f32 swirl = c.r < 1.0f ? c.r : 1.0f;
        EXPECT_NEAR(b->Forces.Force.x, c.pull * k, 1e-2f);
        EXPECT_NEAR(b->Forces.Force.z, swirl * k, 1e-2f);
    }
    // Full boost: the whirlpool only brakes.
    b->WhirlCentre = Vec3f(1.0f, 0.0f, 0.0f);
    // At r = 1 the strength is 0.5, so the brake against a speed of 2 is 2 x 1000 x 10 x 0.5 =
    // 10000.
    b->UserValue = 1.0f;
    b->State.LinVel = Vec4f(0.0f, 0.0f, 2.0f, 0.0f);
    Clear(b);
    b->TourbillonPnt(Vec3f(0, 0, 0), 1.0f);
    EXPECT_NEAR(b->Forces.Force.x, 0.0f, 1e-3f);
    EXPECT_NEAR(b->Forces.Force.z, -2.0f * 1000.0f * 10.0f * 0.5f, 1e-2f);
    // A computer-played driver feels it at 1 - sqrt(0.75), whatever the boost.
    Player_G* p = NewPlayer(Vec3f(0, 0, 0));
    // The boost is still 1 from the step above, which would cancel the pull for a person. The
    // computer's fixed share is about 0.134, so the pull is 20000 x 0.134 x 0.5, about 1340.
    p->SetIAControlled(true);
    b->ForceControlledByPlayer(p->GetCreatureMove());
    b->State.LinVel = Vec4f(0, 0, 0, 0);
    Clear(b);
    b->TourbillonPnt(Vec3f(0, 0, 0), 1.0f);
    EXPECT_NEAR(b->Forces.Force.x, 1000.0f * 20.0f * (1.0f - std::sqrt(0.75f)) * 0.5f, 1e-1f);
}

TEST_F(RaftTest, OnlyTheBookReboundsOncePerCooldownFromSidewaysPushes) {
    V_RaftMove* book = NewRaft("V_Book")->GetRaftMove();
    V_RaftMove* raft = NewRaft("V_RAFT")->GetRaftMove();
    for (V_RaftMove* b : {book, raft}) {
        // A negative cooldown has run out, so both bodies are ready to rebound and only their
        // class decides.
        b->ReboundCooldown = -0.1f;
        b->ContactNormal = Vec4f(1.0f, 0.0f, 0.0f, 0.0f);
        b->AfterUpdate(b->State, Dt);
    }
    // The book gains 0.25 of speed along the contact normal, starts a 1.5 s cooldown and remembers
    // the push. The plain raft keeps even its cooldown value untouched.
    EXPECT_FLOAT_EQ(book->State.LinVel.x, 0.25f);
    EXPECT_FLOAT_EQ(book->ReboundCooldown, 1.5f);
    EXPECT_FLOAT_EQ(book->ReboundPush.x, 1.0f);
    EXPECT_FLOAT_EQ(raft->State.LinVel.x, 0.0f);
    EXPECT_FLOAT_EQ(raft->ReboundCooldown, -0.1f);
    // A second push within the cooldown: no rebound, the timers run down.
    book->AfterUpdate(book->State, Dt);
    EXPECT_FLOAT_EQ(book->State.LinVel.x, 0.25f);
    EXPECT_NEAR(book->ReboundCooldown, 1.5f - Dt, 1e-6f);
    // The ground's push (mostly upwards) never starts one.
    book->ReboundCooldown = -0.1f;
    book->ContactNormal = Vec4f(0.6f, 0.8f, 0.0f, 0.0f);
    book->AfterUpdate(book->State, Dt);
    EXPECT_FLOAT_EQ(book->State.LinVel.x, 0.25f);
    // The push is cleared once its hold has run out.
    book->ReboundHold = 0.01f;
    book->ContactNormal = Vec4f(0, 0, 0, 0);
    book->AfterUpdate(book->State, Dt);
    EXPECT_FLOAT_EQ(book->ReboundPush.x, 0.0f);
}

TEST_F(RaftTest, APlayerCloseLowEmptyHandedAndInSightBoards) {
    // Each refused case departs from the first, accepted one in its position, the wall, or the
    // state and its time. The rows bracket the limits without fixing them: 0.35 sideways is near
    // enough and 0.4 is not; after a double jump off a raft 0.3 s is too soon and 0.7 s is enough.
    struct Case {
        const char* what;
        Vec3f pos;
        MOVE_STATES state;
        f32 time;
        bool wall, boards;
    } cases[] = {
        {"close", Vec3f(0.35f, 0.1f, 0.0f), WAIT, 0.0f, false, true},
        {"too far", Vec3f(0.4f, 0.0f, 0.0f), WAIT, 0.0f, false, false},
        {"too high", Vec3f(0.1f, 0.15f, 0.0f), WAIT, 0.0f, false, false},
        {"behind a wall", Vec3f(0.35f, 0.1f, 0.0f), WAIT, 0.0f, true, false},
        {"drowning", Vec3f(0.35f, 0.1f, 0.0f), DROWN, 5.0f, false, false},
        {"just jumped off", Vec3f(0.35f, 0.1f, 0.0f), RAFTEXITDOUBLEJUMP, 0.3f, false, false},
        {"jumped off a while ago", Vec3f(0.35f, 0.1f, 0.0f), RAFTEXITDOUBLEJUMP, 0.7f, false, true},
        {"exit jump", Vec3f(0.35f, 0.1f, 0.0f), RAFTEXITJUMP, 0.5f, false, false},
    };
    Node_Z* wall = CreatureNode("WALL", false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        V_RAFT* a = NewRaft();
        V_RaftMove* b = a->GetRaftMove();
        Player_G* p = NewPlayer(c.pos, c.what);
        CreaturesMove_G* m = p->GetCreatureMove();
        m->SetCurrentState(c.state);
        // Written after the state is set, so that the case's own time is the one the boarding
        // check reads.
        m->TimeInState = c.time;
        LineWorld->HitNode = c.wall ? wall : nullptr;
        b->UpdatePlayerControl();
        EXPECT_EQ(b->IsControlledByPlayer(m), c.boards);
        // The nearest player is known even when boarding is refused.
        EXPECT_EQ(b->PlayerKnown, 1);
        if (c.boards) {
            EXPECT_EQ(m->GetCurrentState(), RAFT);
            // Boarding by walking up starts the landing glide at 0; a forced rider starts at 1.
            EXPECT_FLOAT_EQ(b->LandBlend, 0.0f);
            EXPECT_EQ(b->NeverSleep, 1);  // kept awake while driven
        }
        // The driver is released before the player and the raft are deleted. Both must go, or the
        // next case would find an extra player to choose from.
        b->ForceControlledByPlayer(nullptr);
        gData.ClassMgr->DeleteHandle(p->GetHandle());
        gData.ClassMgr->DeleteHandle(a->GetHandle());
    }
}

TEST_F(RaftTest, TheBoardingLineIgnoresTheRaftsOwnNodeAndUsesItsMasks) {
    V_RAFT* a = NewRaft();
    V_RaftMove* b = a->GetRaftMove();
    Player_G* p = NewPlayer(Vec3f(0.3f, 0.0f, 0.0f));
    // The query reports a hit, but on the raft itself, which must not count as an obstacle.
    LineWorld->HitNode = static_cast<Node_Z*>(a->GetNode().GetPtr());
    b->UpdatePlayerControl();
    EXPECT_TRUE(b->IsControlledByPlayer(p->GetCreatureMove()));
    // The include mask has 0x2E1 in its upper 32 bits and 2 in its lower ones.
    EXPECT_EQ(LineWorld->LastInclude, (static_cast<u64>(0x2E1) << 32) | 2u);
    EXPECT_EQ(LineWorld->LastExclude, 8u);
    // Player and raft are both at height 0, so the 0.05 is how far the line is raised.
    EXPECT_NEAR(LineWorld->LastSeg.Origin.y, 0.05f, 1e-6f);
}

TEST_F(RaftTest, APlayerCarryingSomethingDoesNotBoard) {
    V_RaftMove* b = NewRaft()->GetRaftMove();
    Player_G* p = NewPlayer(Vec3f(0.2f, 0.0f, 0.0f));
    // A second player stands in for the carried object; 5 away, it is not the nearest candidate.
    Player_G* other = NewPlayer(Vec3f(5.0f, 0.0f, 0.0f), "BOX");
    p->GetCreatureMove()->GetCarrying() = ObjectThrow_ZHdl(other->GetCreatureMove()->GetHandle());
    b->UpdatePlayerControl();
    EXPECT_FALSE(b->IsControlledByPlayer());
    // The hands are emptied so that no reference to the second player's movement is left when the
    // fixture is taken down.
    p->GetCreatureMove()->GetCarrying() = ObjectThrow_ZHdl();
}

TEST_F(RaftTest, TheNearestPlayerNotOnARaftIsTheCandidate) {
    V_RaftMove* b = NewRaft()->GetRaftMove();
    // With no players there is no candidate: the result is null and PlayerKnown stays 0.
    EXPECT_EQ(b->GetPlayerMove(), nullptr);
    b->UpdatePlayerControl();
    EXPECT_EQ(b->PlayerKnown, 0);
    Player_G* far = NewPlayer(Vec3f(3.0f, 0.0f, 0.0f), "FAR");
    Player_G* near = NewPlayer(Vec3f(1.0f, 0.0f, 0.0f), "NEAR");
    EXPECT_EQ(b->GetPlayerMove(), near->GetCreatureMove());
    // The nearer player is now riding, so the search passes it over and takes the one at 3.
    near->GetCreatureMove()->SetCurrentState(RAFT);
    EXPECT_EQ(b->GetPlayerMove(), far->GetCreatureMove());
    b->UpdatePlayerControl();
    EXPECT_NEAR(b->PlayerDistance, 3.0f, 1e-5f);
}

TEST_F(RaftTest, ARiderWhoLeavesTheRaftIsReleasedAloneAndPutBackWithTwoPlayers) {
    V_RaftMove* b = NewRaft()->GetRaftMove();
    Player_G* p = NewPlayer(Vec3f(0, 0, 0));
    CreaturesMove_G* m = p->GetCreatureMove();
    b->ForceControlledByPlayer(m);
    // The exit is noticed in AfterUpdate. With two players the rider is put back into RAFT and
    // stays the driver; with one player the same exit frees the raft, lets it sleep and makes its
    // node collide again.
    gPlayers = 2;
    m->SetCurrentState(RAFTEXITJUMP);
    b->AfterUpdate(b->State, Dt);
    EXPECT_TRUE(b->IsControlledByPlayer(m));
    EXPECT_EQ(m->GetCurrentState(), RAFT);
    gPlayers = 1;
    m->SetCurrentState(RAFTEXITJUMP);
    b->AfterUpdate(b->State, Dt);
    EXPECT_FALSE(b->IsControlledByPlayer());
    EXPECT_EQ(b->NeverSleep, 0);
    EXPECT_EQ(m->CurrentRaft.GetPtr(), nullptr);
    EXPECT_TRUE((static_cast<Node_Z*>(b->Node.GetPtr())->GetFlag() & NODE_COLLIDES));
}

TEST_F(RaftTest, AForcedRiderSkipsTheLandingAndAReplacedOneLosesItsRaft) {
    V_RaftMove* b = NewRaft()->GetRaftMove();
    Player_G* first = NewPlayer(Vec3f(0.5f, 0.0f, 0.0f), "FIRST");
    Player_G* second = NewPlayer(Vec3f(2.0f, 0.0f, 0.0f), "SECOND");
    b->ForceControlledByPlayer(first->GetCreatureMove());
    // A blend of 1 means the glide is already over, so the next AfterUpdate forces no landing
    // animation.
    EXPECT_FLOAT_EQ(b->LandBlend, 1.0f);
    EXPECT_EQ(first->GetCreatureMove()->GetCurrentState(), RAFT);
    b->AfterUpdate(b->State, Dt);
    EXPECT_EQ(first->GetCreatureMove()->CurrentRaft.GetPtr(), b);
    EXPECT_EQ(first->GetCreatureMove()->RaftForcedAnim, 0);  // no landing animation
    // The first rider loses its raft within this call, without waiting for another update.
    b->ForceControlledByPlayer(second->GetCreatureMove());
    EXPECT_EQ(first->GetCreatureMove()->CurrentRaft.GetPtr(), nullptr);
    EXPECT_TRUE(b->IsControlledByPlayer(second->GetCreatureMove()));
    // The offset of the first boarding stays (the raft had a driver).
    EXPECT_NEAR(b->RiderOffset.x, 0.5f, 1e-5f);
}

TEST_F(RaftTest, ADriverWhoseMovementWentLeavesTheRaftUndriven) {
    V_RaftMove* b = NewRaft()->GetRaftMove();
    Player_G* p = NewPlayer(Vec3f(5, 0, 0));
    CreaturesMove_G* m = p->GetCreatureMove();
    b->ForceControlledByPlayer(m);
    // The handle is taken while the movement still exists; afterwards it tells whether the
    // movement went with its agent or has to be deleted separately.
    const BaseObject_ZHdl move(m->GetHandle());
    // The driver leaves the game: its agent goes, and its movement with it.
    gData.ClassMgr->DeleteHandle(p->GetHandle());
    if (move.GetPtr()) gData.ClassMgr->DeleteHandle(move);
    EXPECT_FALSE(b->IsControlledByPlayer());
    // In the water with the stick fully over, a raft that still believed it had a driver would
    // paddle, so zero force shows that it does not.
    b->InWater = 1;
    b->SmoothStick = Vec3f(1, 0, 0);
    b->BeforeUpdate(b->State, Dt);
    Clear(b);
    b->Gravity = Vec4f(0, 0, 0, 0);
    b->GetForces();
    EXPECT_FLOAT_EQ(b->Forces.Force.x, 0.0f);
    b->AfterUpdate(b->State, Dt);
    EXPECT_FALSE(b->IsControlledByPlayer());
}

TEST_F(RaftTest, TheStickIsSmoothedFrozenAndReversedForPeopleOnly) {
    V_RaftMove* b = NewRaft()->GetRaftMove();
    Player_G* p = NewPlayer(Vec3f(0, 0, 0));
    CreaturesMove_G* m = p->GetCreatureMove();
    b->ForceControlledByPlayer(m);
    m->Command.Move = Vec3f(0.0f, 0.0f, 1.0f);
    // One step of 0.033 s takes the stick a third of the way from 0 to the commanded 1.
    b->ComputePlayerJoyForce(0.033f);
    EXPECT_NEAR(b->SmoothStick.z, 1.0f / 3.0f, 1e-5f);
    // While this time is running the command is reversed, so the same step gives minus a third.
    p->InvertRaftTime = 1.0f;
    b->SmoothStick = Vec3f(0, 0, 0);
    b->ComputePlayerJoyForce(0.033f);
    EXPECT_NEAR(b->SmoothStick.z, -1.0f / 3.0f, 1e-5f);
    // The reversal is still running but no longer applies, because the player now counts as
    // computer-controlled.
    p->SetIAControlled(true);
    b->SmoothStick = Vec3f(0, 0, 0);
    b->ComputePlayerJoyForce(0.033f);
    EXPECT_NEAR(b->SmoothStick.z, 1.0f / 3.0f, 1e-5f);
    // Freezing does hold for a computer-controlled player: the command is still 1, yet the stick
    // drops to zero instead of moving towards it.
    p->RaftControlsFrozen = 1;
    b->SmoothStick = Vec3f(0.0f, 0.0f, 0.0005f);
    b->ComputePlayerJoyForce(0.033f);
    EXPECT_FLOAT_EQ(b->SmoothStick.z, 0.0f);  // within the snap of a released stick
}

TEST_F(RaftTest, PaddlingFollowsTheStickAndTheCurrent) {
    V_RaftMove* b = NewRaft()->GetRaftMove();
    Player_G* p = NewPlayer(Vec3f(0, 0, 0));
    b->ForceControlledByPlayer(p->GetCreatureMove());
    b->InWater = 1;
    // Released stick: only the rebound spring, here r = (1, 0, 0) at e = 0 and v = 0: 25 m x 0.5.
    b->SmoothStick = Vec3f(0, 0, 0);
    b->WaterFlow = Vec3f(0.0f, 0.0f, -2.0f);
    // A current alone gives no paddling force while the stick is released and no rebound is
    // running.
    b->PilotagePlayerRame();
    EXPECT_FLOAT_EQ(b->Forces.Force.x, 0.0f);
    EXPECT_FLOAT_EQ(b->Forces.Force.z, 0.0f);
    b->ReboundPush = Vec3f(1, 0, 0);
    b->ReboundCooldown = 1.5f;
    b->PilotagePlayerRame();
    EXPECT_NEAR(b->Forces.Force.x, 25.0f * 1000.0f * 0.5f, 1e-1f);
    b->ReboundPush = Vec3f(0, 0, 0);
    b->ReboundCooldown = 0.0f;
    // Facing straight upstream with a slow stick, the target is at least the upstream speed:
    // V = 0.1 x 0.75 - 2 = -1.925 along the front, T = max(a, U) = 0.75, gain 50.
    Clear(b);
    b->SmoothStick = Vec3f(0.0f, 0.0f, 0.1f);
    b->PilotagePlayerRame();
    const f32 P = 0.75f * 1000.0f * 0.1f * 50.0f;
    // P is 0.75 x 1000 x 0.1 x 50 = 3750 and the second term adds 100, so 3850 is expected.
    EXPECT_NEAR(b->Forces.Force.z, P + 0.1f * 1000.0f, 1e-1f);
    // The boost blends towards the dash values.
    Clear(b);
    // A full boost replaces 0.75 by the dash value 1.0: 5000 + 100 = 5100.
    b->UserValue = 1.0f;
    b->PilotagePlayerRame();
    EXPECT_NEAR(b->Forces.Force.z, 1.0f * 1000.0f * 0.1f * 50.0f + 0.1f * 1000.0f, 1e-1f);
    b->UserValue = 0.0f;
    // A push into an obstacle loses its part along the contact.
    Clear(b);
    b->WaterFlow = Vec3f(0, 0, 0);
    // The normal points straight back at the push, so all of the push lies along the contact and
    // is removed.
    b->ContactNormal = Vec4f(0.0f, 0.0f, -1.0f, 0.0f);
    b->PilotagePlayerRame();
    EXPECT_NEAR(b->Forces.Force.z, 0.0f, 1e-3f);
    // Out of the water: nothing.
    Clear(b);
    b->InWater = 0;
    // The contact is cleared so that being out of the water is the only possible reason for a zero
    // force.
    b->ContactNormal = Vec4f(0, 0, 0, 0);
    b->PilotagePlayerRame();
    EXPECT_FLOAT_EQ(b->Forces.Force.z, 0.0f);
}

TEST_F(RaftTest, TheTurningCoupleYawsTowardsTheStick) {
    V_RaftMove* b = NewRaft()->GetRaftMove();
    b->InWater = 1;
    // A negative clock means no impact is running, so the stick decides the turn.
    b->ForceFieldClock = -1.0f;
    const f32 couple = 2.0f * b->Radius * 5.0f * 1000.0f;
    // The turn is half strength at 30 degrees, full at 90 and still full at 170, but zero when the
    // stick points exactly backwards. The factor 0.25 below is this class's rotation speed. Only
    // the size of the yaw is checked, not its direction.
    struct Case {
        f32 degrees, t;
    } cases[] = {{0.0f, 0.0f}, {30.0f, 0.5f}, {90.0f, 1.0f}, {170.0f, 1.0f}, {180.0f, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.degrees);
        Clear(b);
        const f32 a = c.degrees * 3.14159265f / 180.0f;
        b->SmoothStick = Vec3f(std::sin(a), 0.0f, std::cos(a));
        b->PilotagePlayerTourne();
        EXPECT_NEAR(std::fabs(Yaw(b->Forces.Torque)), couple * c.t * 0.25f, couple * 0.001f);
        EXPECT_NEAR(Len(b->Forces.Force), 0.0f, 1e-2f);  // a pure couple
    }
    // After an impact the raft spins to its right for 1.5 s, whatever the stick.
    Clear(b);
    b->SmoothStick = Vec3f(0, 0, 0);
    b->ForceFieldClock = 1.0f;
    b->PilotagePlayerTourne();
    Clear(b);
    // Only this call is measured; the result of the one before is cleared. The stick is released,
    // so the full couple can come only from the impact.
    b->ForceFieldClock = 0.5f;
    b->PilotagePlayerTourne();  // right axis = heading +90 degrees
    EXPECT_NEAR(std::fabs(Yaw(b->Forces.Torque)), couple * 0.25f, couple * 0.001f);
}

TEST_F(RaftTest, TheRiderStepBoostsPlacesAndReportsToTheRider) {
    V_RAFT* a = NewRaft("V_Book");
    V_RaftMove* b = a->GetRaftMove();
    Player_G* p = NewPlayer(Vec3f(0.3f, 0.0f, 0.0f));
    CreaturesMove_G* m = p->GetCreatureMove();
    // The rider boards by the normal route because a forced one would skip the landing checked
    // next.
    b->UpdatePlayerControl();
    ASSERT_TRUE(b->IsControlledByPlayer(m));
    // Landing: the landing animation while the glide runs.
    b->AfterUpdate(b->State, 0.1f);
    EXPECT_EQ(m->RaftForcedAnim, a->GetAtteritAnim());
    EXPECT_FLOAT_EQ(b->LandBlend, 0.5f);
    // Boost: +5 a second while paddling fast, -5 otherwise, 1 under the speed bonus.
    m->RaftFastPaddleTimer = 0.5f;
    // 5 x 0.1 = 0.5. The next step of 0.05 s without fast paddling takes off 0.25, and the speed
    // bonus then sets the boost to 1 at once.
    b->AfterUpdate(b->State, 0.1f);
    EXPECT_FLOAT_EQ(b->UserValue, 0.5f);
    m->RaftFastPaddleTimer = 0.0f;
    b->AfterUpdate(b->State, 0.05f);
    EXPECT_FLOAT_EQ(b->UserValue, 0.25f);
    p->SpeedRaftTime = 1.0f;
    b->AfterUpdate(b->State, 0.05f);
    EXPECT_FLOAT_EQ(b->UserValue, 1.0f);
    p->SpeedRaftTime = 0.0f;
    // Settled: the rider sits on the anchor, the reaction follows impact then rebound.
    EXPECT_FLOAT_EQ(b->LandBlend, 1.0f);
    EXPECT_EQ(m->RaftForcedAnim, 0);
    // A positive clock means an impact is still running, which selects the impact animation. It is
    // set negative again below so that the rebound reactions can show.
    b->ForceFieldClock = 0.5f;
    b->AfterUpdate(b->State, Dt);
    EXPECT_EQ(m->RaftForcedAnim, a->GetImpactAnim());
    b->ForceFieldClock = -1.0f;
    struct Case {
        Vec3f push;
        s32 anim;
    } pushes[] = {{Vec3f(0, 0, 1), a->GetRepousseBackAnim()},
                  {Vec3f(-1, 0, 0), a->GetRepousseLeftAnim()},
                  {Vec3f(1, 0, 0), a->GetRepousseRightAnim()},
                  {Vec3f(0, 0, -1), a->GetRepousseFrontAnim()}};
    for (const Case& c : pushes) {
        b->ReboundPush = c.push;
        // The running cooldown stops AfterUpdate from starting a rebound of its own, and the long
        // hold keeps the push from being cleared before the animation is chosen.
        b->ReboundCooldown = 1.0f;
        b->ReboundHold = 1.0f;
        b->ContactNormal = Vec4f(0, 0, 0, 0);
        b->AfterUpdate(b->State, Dt);
        EXPECT_EQ(m->RaftForcedAnim, c.anim);
    }
    // What the rider reads: speeds scaled by the stick, its raft, the node out of the queries.
    b->State.LinVel = Vec4f(2.0f, 0.0f, 0.0f, 0.0f);
    b->State.AngVel = Vec4f(0.0f, 1.0f, 0.0f, 0.0f);
    b->WaterFlow = Vec3f(1.0f, 0.0f, 0.0f);
    // Half stick halves what the rider sees: the speed relative to the water is (2 - 1) x 0.5 =
    // 0.5, and the turn is 1 x 0.5 = 0.5.
    b->SmoothStick = Vec3f(0.0f, 0.0f, 0.5f);
    b->AfterUpdate(b->State, Dt);
    EXPECT_FLOAT_EQ(m->RaftRelSpeed.x, 0.5f);
    EXPECT_FLOAT_EQ(m->RaftTurn.y, 0.5f);
    EXPECT_EQ(m->CurrentRaft.GetPtr(), b);
    EXPECT_FALSE((static_cast<Node_Z*>(b->Node.GetPtr())->GetFlag() & NODE_COLLIDES));
    // Comes from the agent's class: the book answers true for non-planar water.
    EXPECT_EQ(b->NonPlanarWater, 1);
    EXPECT_EQ(b->GetWaitAnim(), 287);
}

TEST_F(RaftTest, TheFlatWaterRaftFloatsOnThePlaneWhileDriven) {
    V_RaftMove* b = NewRaft("V_RAFTM")->GetRaftMove();
    Player_G* p = NewPlayer(Vec3f(0, 0, 0));
    b->ForceControlledByPlayer(p->GetCreatureMove());
    // Set to the opposite value first, so the 0 afterwards must have been written by AfterUpdate
    // from the class's answer.
    b->NonPlanarWater = 1;
    b->AfterUpdate(b->State, Dt);
    EXPECT_EQ(b->NonPlanarWater, 0);
}

// Driver, stick, current, whirlpool, speed, spin and tilt are all non-zero, so a term that kept
// hidden state between calls would have a chance to show.
TEST_F(RaftTest, TheForcesDependOnlyOnTheStateAndGiveTheSameBitsTwice) {
    V_RaftMove* b = NewRaft()->GetRaftMove();
    Player_G* p = NewPlayer(Vec3f(0, 0, 0));
    b->ForceControlledByPlayer(p->GetCreatureMove());
    b->InWater = 1;
    b->WhirlOn = 1;
    b->WhirlCentre = Vec3f(0.7f, 0.0f, 0.3f);
    b->SmoothStick = Vec3f(0.3f, 0.0f, 0.8f);
    b->WaterFlow = Vec3f(0.2f, 0.0f, -0.5f);
    b->State.LinVel = Vec4f(0.4f, -0.1f, 0.9f, 0.0f);
    b->State.AngVel = Vec4f(0.0f, 0.7f, 0.1f, 0.0f);
    b->State.Rot = Quat(0.9f, 0.1f, 0.3f, 0.0f);
    // The four values above have a squared length of 0.91, so they are scaled to a unit rotation
    // before use.
    b->State.Rot.Normalize();
    DYN_FORCES first;
    for (int i = 0; i < 3; ++i) {
        Clear(b);
        b->GetForces();
        // The first round only stores its result and compares it with itself; rounds two and three
        // are the real test.
        if (i == 0) first = b->Forces;
        // Comparing bytes is stricter than comparing floats: even 0 and -0 differ. Only x, y and z
        // are covered, so w may hold anything.
        EXPECT_EQ(std::memcmp(&first.Force, &b->Forces.Force, 3 * sizeof(f32)), 0);
        EXPECT_EQ(std::memcmp(&first.Torque, &b->Forces.Torque, 3 * sizeof(f32)), 0);
    }
}

}  // namespace
