// The zone volumes: who each zone reacts to and what it writes (the player zones' flags, the raft
// zones' fields, the wake-up of physics bodies, the camera-effect count), the fall volume (death
// kind, damage by difficulty, the fall back, the kitchen boy's throw-back, the charging enemy, the
// ball, the creatures staying) and the airlock's door.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Engine/Agents/MovingAgent_Z.h"
#include "Engine/Anim/AnimFrame_Z.h"
#include "Game/Characters/Enemies_G.h"
#include "Game/Characters/PlayableCharacters_G.h"
#include "Game/Characters/PlayerMove_G.h"
#include "Game/Characters/V_RaftMove.h"
#include "Game/Creatures/MoveStates_G.h"
#include "Game/Missions/FXVolumeAgent_G.h"
#include "Game/Missions/Volumes/BehindCameraAgent_G.h"
#include "Game/Missions/Volumes/CameraFxVolumeAgent_G.h"
#include "Game/Missions/Volumes/FallVolumeAgent_G.h"
#include "Game/Missions/Volumes/NodeVolumeAgent_G.h"
#include "Game/Missions/Volumes/PlatformCameraAgent_G.h"
#include "Game/Missions/Volumes/RaftHideAgent_G.h"
#include "Game/Missions/Volumes/RaftImmobileAgent_G.h"
#include "Game/Missions/Volumes/RaftMoveJumpAgent_G.h"
#include "Game/Missions/Volumes/RaftTourbillonAgent_G.h"
#include "Game/Missions/Volumes/SASVolumeAgent_G.h"
#include "Game/Missions/Volumes/WakeUpDynVolAgent_G.h"
#include "Game/Physics/IT_BALL.h"
#include "Game/Physics/PhysicWorld_G.h"
#include "Game/Services/HVBGameMgr_G.h"
#include "Tests/Support/LevelObjectsFixture.h"

namespace {
// Each test builds level objects through the fixture, fetches the zone's agent by node name, calls
// Entering, Inside, Staying or Exiting on it directly with an agent's handle, and reads back what
// was written on the agent, its mover or the zone. Since the tests make the contacts themselves,
// positions matter only where a zone reads them. The player's health is replaced by hooks that add
// up losses in gZoneHealthLost, reset in SetUp. Place, Mover and Creature can return null, so
// their results are asserted before the fields behind them are read.
s32 gZoneHealthLost = 0;

class ZoneVolumesTest : public LevelObjectsTest {
protected:
    void SetUp() override {
        // The base goes first because the registrations below dereference gData.ClassMgr. Every
        // class must be registered here before a test asks for it by name in Build, NewObject or
        // NewCreature.
        LevelObjectsTest::SetUp();
        ClassManager_Z& c = *gData.ClassMgr;
        // A name used by this fixture only: Mover passes it to Build to get a MovingAgent_Z, an
        // agent that can be given an object move.
        c.RegisterClass("ZoneMovingAgent", "Agent_Z", &MovingAgent_Z::NewObject);
        c.RegisterClass("PhysicObj_G", "LodMove_Z", PhysicObj_G::NewObject);
        c.RegisterClass("V_RaftMove", "PhysicObj_G", V_RaftMove::NewObject);
        c.RegisterClass("IT_BALL", "Agent_Z", &IT_BALL::NewObject);
        c.RegisterClass("P_FENWOR", "Player_G", &P_FENWOR::NewObject);
        c.RegisterClass("Enemies_G", "Creatures_G", &Enemies_G::NewObject);
        c.RegisterClass("CameraFxVolumeAgent_G", "Agent_Z", CameraFxVolumeAgent_G::NewObject);
        c.RegisterClass("WakeUpDynVolAgent_G", "Agent_Z", WakeUpDynVolAgent_G::NewObject);
        c.RegisterClass("FallVolumeAgent_G", "Agent_Z", FallVolumeAgent_G::NewObject);
        c.RegisterClass("SASVolumeAgent_G", "Agent_Z", SASVolumeAgent_G::NewObject);
        c.RegisterClass("RaftHideAgent_G", "Agent_Z", RaftHideAgent_G::NewObject);
        c.RegisterClass("RaftTourbillonAgent_G", "Agent_Z", RaftTourbillonAgent_G::NewObject);
        c.RegisterClass("RaftImmobileAgent_G", "Agent_Z", RaftImmobileAgent_G::NewObject);
        c.RegisterClass("RaftMoveJumpAgent_G", "Agent_Z", RaftMoveJumpAgent_G::NewObject);
        c.RegisterClass("PlatformCameraAgent_G", "Agent_Z", PlatformCameraAgent_G::NewObject);
        c.RegisterClass("BehindCameraAgent_G", "Agent_Z", BehindCameraAgent_G::NewObject);
        c.RegisterClass("NodeVolumeAgent_G", "Agent_Z", NodeVolumeAgent_G::NewObject);
        c.RegisterClass("FXVolumeAgent_G", "Agent_Z", FXVolumeAgent_G::NewObject);
        SASVolumeAgent_G::InitClass();
        gZoneHealthLost = 0;
        // The lambdas capture nothing, so the count they share has to be a global. Health starts
        // at 10: after a fall that costs 4, GetHealth returns 6, so no loss in these tests brings
        // the player to zero.
        gPlayerHooks.GetHealth = [] { return 10 - gZoneHealthLost; };
        gPlayerHooks.GetHealthMax = [] { return 10; };
        gPlayerHooks.DecreaseHealth = [](s32 n) { gZoneHealthLost += n; };
    }
    // The hooks are global and would outlive the test, so they are cleared before the base takes
    // the level down.
    void TearDown() override {
        gPlayerHooks.GetHealth = nullptr;
        gPlayerHooks.GetHealthMax = nullptr;
        gPlayerHooks.DecreaseHealth = nullptr;
        LevelObjectsTest::TearDown();
    }
    // Builds one volume object and returns its agent, registered with the game, or null if the
    // node has no agent of type T. The lines argument is the object's script text, null for none,
    // and at is its position. There is no argument for node parameters: tests that need them fill
    // in a LevelObjectEntry and call Build themselves.
    template <class T> T* Place(const char* name, const char* cls, const char* lines = nullptr, Vec3f at = Vec3f(0, 0, 0)) {
        Build({{name, nullptr, LevelObjectEntry::VOLUME, lines, cls, at}});
        T* v = AgentOn<T>(name);
        if (v) {
            Game_ZHdl g = Game;
            v->RegisterWithGame(g);
        }
        return v;
    }
    // An agent on its own node with a mover of that class (none: a plain agent) and those kinds.
    Agent_Z* Mover(const char* name, const char* moveClass, u32 kinds) {
        Build({{name, nullptr, LevelObjectEntry::NODE, nullptr, "ZoneMovingAgent"}});
        auto* a = AgentOn<MovingAgent_Z>(name);
        if (!a) return nullptr;
        if (moveClass) {
            a->SetObjectMove(gData.ClassMgr->NewObject(Name_Z(moveClass)));
        }
        // The kinds argument carries two sorts of bits. The physics-body bit belongs to the script
        // flags, so it is masked out here and passed alone to EnableScriptFlag below; a kind flag
        // on that same bit could not be set through this method.
        a->EnableKindFlag(kinds & ~AGENT_FLAG_PHYSICS_BODY);
        // As the physics world marks an agent whose body joined it.
        a->EnableScriptFlag(kinds & AGENT_FLAG_PHYSICS_BODY);
        return a;
    }
    // The kinds are added to whatever flags the new creature already has; none are cleared.
    template <class T> T* Creature(const char* cls, u32 kinds) {
        T* c = NewCreature<T>(cls, true);
        if (c) c->EnableKindFlag(kinds);
        return c;
    }
    // The zones' contact methods take handles, not pointers. The object must not be null, as its
    // handle is read at once.
    static Agent_ZHdl Hdl(BaseObject_Z* a) { return Agent_ZHdl(a->GetHandle()); }
    // Accepts a null creature, so a test can fetch several movers and check them in one assertion.
    static CreaturesMove_G* MoveOf(Creatures_G* c) { return c ? c->GetCreatureMove() : nullptr; }
};

TEST_F(ZoneVolumesTest, TheCameraEffectCountFollowsTheVolumesLives) {
    // The count is static and shared by all volumes, so the test compares with the value before.
    // The last check, that this value was 0, also shows that no volume from an earlier test is
    // still counted.
    const s32 before = CameraFxVolumeAgent_G::CounterCameraFxVolumeAgent_G;
    {
        // Neither volume has a node or is registered with the game: construction alone raises the
        // count by one each, and the end of this scope takes both off again.
        CameraFxVolumeAgent_G a, b;
        EXPECT_EQ(CameraFxVolumeAgent_G::CounterCameraFxVolumeAgent_G, before + 2);
        EXPECT_TRUE(a.HasFlag(KIND_CAMERA_FX_VOLUME));
    }
    EXPECT_EQ(CameraFxVolumeAgent_G::CounterCameraFxVolumeAgent_G, before);
    EXPECT_EQ(before, 0);
}

// Class x agent: the flag each zone writes on entry, cleared on exit, and only for its own kind.
TEST_F(ZoneVolumesTest, EachZoneWritesItsFlagOnlyForItsKindOfAgent) {
    auto* jump = Place<RaftMoveJumpAgent_G>("JUMP", "RaftMoveJumpAgent_G");
    auto* platform = Place<PlatformCameraAgent_G>("PLATFORM", "PlatformCameraAgent_G");
    auto* behind = Place<BehindCameraAgent_G>("BEHIND", "BehindCameraAgent_G");
    // The two raft zones stand at different places, with no coordinate in common on x or z, so the
    // centre and hold point checked below can be traced to the right zone.
    auto* whirl = Place<RaftTourbillonAgent_G>("WHIRL", "RaftTourbillonAgent_G", nullptr, Vec3f(3, 0, 4));
    auto* still = Place<RaftImmobileAgent_G>("STILL", "RaftImmobileAgent_G", nullptr, Vec3f(-2, 0, 1));
    Player_G* player = MainPlayer();
    auto* enemy = Creature<Enemies_G>("Enemies_G", KIND_ENEMY);
    // The raft and the crate carry the same physics-body flag and differ only in their mover's
    // class. A zone that went by the flag alone would pass with the raft and be caught by the
    // crate.
    Agent_Z* raft = Mover("RAFT", "V_RaftMove", AGENT_FLAG_PHYSICS_BODY);
    Agent_Z* crate = Mover("CRATE", "PhysicObj_G", AGENT_FLAG_PHYSICS_BODY);
    ASSERT_TRUE(jump && platform && behind && whirl && still && player && enemy && raft && crate);
    auto* rm = dynamic_cast<V_RaftMove*>(static_cast<MovingAgent_Z*>(raft)->GetObjectMove().GetPtr());
    ASSERT_NE(rm, nullptr);
    CreaturesMove_G* pm = MoveOf(player);
    CreaturesMove_G* em = MoveOf(enemy);
    ASSERT_TRUE(pm && em);
    // Pairs a zone with the mover flag it should write, as a pointer to member, so that one loop
    // can run the same sequence on all three zones.
    struct Zone {
        VolumeAgent_Z* Volume;
        bool CreaturesMove_G::*Flag;
    };
    for (const Zone& z : {Zone{jump, &CreaturesMove_G::InRaftJumpZone}, Zone{platform, &CreaturesMove_G::InPlatformCameraZone},
                          Zone{behind, &CreaturesMove_G::InBehindCameraZone}}) {
        // Everyone but the player enters first. Only the enemy has a CreaturesMove_G here, so its
        // flag is the one that can be checked for a wrong write.
        for (Agent_Z* other : {static_cast<Agent_Z*>(enemy), raft, crate}) z.Volume->Entering(Hdl(other));
        EXPECT_FALSE(em->*z.Flag);
        z.Volume->Entering(Hdl(player));
        EXPECT_TRUE(pm->*z.Flag);
        // The enemy leaves while the player is still inside: its exit must not clear the player's
        // flag.
        z.Volume->Exiting(Hdl(enemy));
        EXPECT_TRUE(pm->*z.Flag);
        z.Volume->Exiting(Hdl(player));
        EXPECT_FALSE(pm->*z.Flag);
    }
    // The raft zones: the raft's body only.
    for (Agent_Z* other : {static_cast<Agent_Z*>(player), static_cast<Agent_Z*>(enemy), crate}) {
        whirl->Entering(Hdl(other));
        still->Entering(Hdl(other));
    }
    EXPECT_EQ(rm->WhirlOn, 0);
    EXPECT_EQ(rm->HoldOn, 0);
    whirl->Entering(Hdl(raft));
    EXPECT_EQ(rm->WhirlOn, 1);
    EXPECT_FLOAT_EQ(rm->WhirlCentre.x, 3.0f);
    EXPECT_FLOAT_EQ(rm->WhirlCentre.z, 4.0f);
    still->Entering(Hdl(raft));
    EXPECT_EQ(rm->HoldOn, 1);
    EXPECT_FLOAT_EQ(rm->HoldPoint.x, -2.0f);
    // Both points are overwritten so that the values checked after the exit cannot be left over
    // from the entry: x has to go from 9 back to 3 and to -2.
    rm->WhirlCentre = rm->HoldPoint = Vec3f(9, 9, 9);
    whirl->Exiting(Hdl(raft));
    still->Exiting(Hdl(raft));
    EXPECT_EQ(rm->WhirlOn, 0);
    EXPECT_EQ(rm->HoldOn, 0);
    EXPECT_FLOAT_EQ(rm->WhirlCentre.x, 3.0f);  // written again on leaving
    EXPECT_FLOAT_EQ(rm->HoldPoint.x, -2.0f);
}

TEST_F(ZoneVolumesTest, TheRaftHideZonePutsAwayARaftOnly) {
    auto* hide = Place<RaftHideAgent_G>("HIDE", "RaftHideAgent_G");
    Agent_Z* raft = Mover("RAFT", "V_RaftMove", AGENT_FLAG_PHYSICS_BODY);
    Agent_Z* crate = Mover("CRATE", "PhysicObj_G", AGENT_FLAG_PHYSICS_BODY);
    ASSERT_TRUE(hide && raft && crate);
    // Gets the physics body behind a Mover agent. The static cast holds because Mover creates only
    // MovingAgent_Z; the dynamic cast gives null if the move is not a PhysicObj_G, which is
    // asserted next for both agents.
    const auto body = [](Agent_Z* a) { return dynamic_cast<PhysicObj_G*>(static_cast<MovingAgent_Z*>(a)->GetObjectMove().GetPtr()); };
    ASSERT_TRUE(body(raft) && body(crate));
    hide->Entering(Hdl(MainPlayer()));
    hide->Entering(Hdl(crate));
    EXPECT_EQ(body(crate)->Stored, 0);
    hide->Entering(Hdl(raft));
    EXPECT_EQ(body(raft)->Stored, 1);
    EXPECT_EQ(body(raft)->Asleep, 1);
    EXPECT_EQ(body(raft)->ForceSleep, 1);
}

TEST_F(ZoneVolumesTest, TheWakeUpZoneWakesTheBodiesOfItsFirstFiveNodesForAPlayer) {
    std::vector<PhysicObj_G*> bodies;
    std::vector<const char*> names = {"B0", "B1", "B2", "B3", "B4", "B5"};
    for (const char* n : names) {
        Agent_Z* a = Mover(n, "PhysicObj_G", AGENT_FLAG_PHYSICS_BODY);
        ASSERT_NE(a, nullptr);
        auto* b = dynamic_cast<PhysicObj_G*>(static_cast<MovingAgent_Z*>(a)->GetObjectMove().GetPtr());
        ASSERT_NE(b, nullptr);
        // Any value other than 0 would do: waking shows as the timer being set to 0, so a body
        // left alone must start from something else.
        b->SleepTimer = 50.0f;
        bodies.push_back(b);
    }
    LevelObjectEntry e{"WAKE", nullptr, LevelObjectEntry::VOLUME, nullptr, "WakeUpDynVolAgent_G"};
    // Six nodes are listed, one more than the zone handles, so that B5 at index 5 shows the limit.
    // All six already exist when the volume naming them is built.
    e.Nodes = {"B0", "B1", "B2", "B3", "B4", "B5"};
    Build({e});
    auto* wake = AgentOn<WakeUpDynVolAgent_G>("WAKE");
    ASSERT_NE(wake, nullptr);
    Agent_Z* friendly = Mover("FRIEND", nullptr, KIND_FRIEND);
    // An agent of another kind enters first, while all the timers are still 50, so a wrong
    // reaction cannot be hidden by the player's entry.
    wake->Entering(Hdl(friendly));
    for (PhysicObj_G* b : bodies) EXPECT_FLOAT_EQ(b->SleepTimer, 50.0f);
    wake->Entering(Hdl(MainPlayer()));
    for (size_t i = 0; i < bodies.size(); ++i) EXPECT_FLOAT_EQ(bodies[i]->SleepTimer, i < 5 ? 0.0f : 50.0f) << i;
}

TEST_F(ZoneVolumesTest, TheFallsDeathKindComesFromItsRtcLineExactly) {
    const struct {
        // The kind after RTC is compared with its case, so "drown" gives 4, the same as an unknown
        // word or no line at all. The keyword itself is not: "rtc DOG" still gives 2.
        const char* Lines;
        s32 Kind;
    } cases[] = {{nullptr, 4}, {"RTC DROWN", 0}, {"RTC HUMAN", 1}, {"RTC DOG", 2}, {"RTC FALL", 3},
                 {"RTC HEALTH", 5}, {"RTC drown", 4}, {"RTC LAVA", 4}, {"rtc DOG", 2}};
    int i = 0;
    for (const auto& c : cases) {
        // The volumes of earlier passes stay in the level and agents are looked up by name, so
        // each case needs a name of its own.
        const std::string name = "FALL" + std::to_string(i++);
        auto* fall = Place<FallVolumeAgent_G>(name.c_str(), "FallVolumeAgent_G", c.Lines);
        ASSERT_NE(fall, nullptr);
        EXPECT_EQ(fall->DeathKind(), c.Kind) << (c.Lines ? c.Lines : "none");
    }
}

TEST_F(ZoneVolumesTest, AFallCostsTheDifficultyAndSendsThePlayerBackWithHisVerticalSpeed) {
    HVBGameMgr_G mgr;
    auto* fall = Place<FallVolumeAgent_G>("PIT", "FallVolumeAgent_G", "RTC FALL");
    auto* pipe = Place<FallVolumeAgent_G>("PIPE", "FallVolumeAgent_G", "PIPE");
    Player_G* player = MainPlayer();
    ASSERT_TRUE(fall && pipe && player);
    CreaturesMove_G* m = MoveOf(player);
    // Difficulty 0 is the edge case: no health is lost, yet the death kind, the speeds and the
    // state must change as in the other passes.
    for (s32 difficulty : {0, 2, 4}) {
        SCOPED_TRACE(difficulty);
        mgr.GetConfig().Difficulty = difficulty;
        gZoneHealthLost = 0;
        // The pass before left the player in TELEPORTFALL. Without this reset, the state check at
        // the end of the loop could succeed on the old value.
        m->SetCurrentState(FALL);
        m->SetTotalSpeed(Vec3f(3, -5, 2));
        m->SetEffectiveSpeed(Vec3f(3, -5, 2));
        // The vertical speed is read back from the mover instead of being taken as -5. The
        // assertion below makes sure there is a real falling speed to keep, since with 0 the check
        // could not tell keeping from clearing.
        const f32 vertical = m->TotalSpeed.y;
        ASSERT_LT(vertical, -1.0f);
        fall->Inside(Hdl(player));
        EXPECT_EQ(gZoneHealthLost, difficulty);
        EXPECT_EQ(m->DeathType, 3);
        // The total speed loses its horizontal part, 3 and 2, and keeps the vertical one, while
        // the effective speed is cleared on all three axes.
        EXPECT_EQ(m->TotalSpeed, Vec3f(0, vertical, 0));
        EXPECT_EQ(m->EffectiveSpeed, Vec3f(0, 0, 0));
        EXPECT_EQ(m->GetCurrentState(), TELEPORTFALL);
    }
    m->SetTotalSpeed(Vec3f(3, -5, 2));
    // A PIPE volume acts on entry and clears the vertical speed too. With no RTC line its death
    // kind is the default 4, which differs from the 3 left by the loop, so the value must have
    // been written here.
    pipe->Entering(Hdl(player));
    EXPECT_EQ(m->TotalSpeed, Vec3f(0, 0, 0));
    EXPECT_EQ(m->DeathType, 4);
}

TEST_F(ZoneVolumesTest, TheKitchenBoyIsThrownBackOutUnlessImmune) {
    auto* fall = Place<FallVolumeAgent_G>("PIT", "FallVolumeAgent_G", nullptr, Vec3f(4, 0, 0));
    auto* boy = Creature<P_FENWOR>("P_FENWOR", KIND_PLAYER);
    ASSERT_TRUE(fall && boy);
    auto* m = dynamic_cast<PlayerMove_G*>(MoveOf(boy));
    ASSERT_NE(m, nullptr);
    // The volume is at (4, 0, 0), so from the boy to it is (3, -2, 0). With the height dropped and
    // the length brought to 1 this gives (1, 0, 0), the vector checked below.
    m->FramePos = Vec3f(1, 2, 0);
    m->CatchImmune = 1;
    fall->Entering(Hdl(boy));
    EXPECT_EQ(m->EventFlags & FALL_VOLUME_HIT_FENWORTH, 0u);
    m->CatchImmune = 0;
    // Starts the second entry from a known state, so that the last check, not in TELEPORTFALL,
    // speaks for this entry alone.
    m->SetCurrentState(WALK);
    fall->Entering(Hdl(boy));
    EXPECT_NE(m->EventFlags & FALL_VOLUME_HIT_FENWORTH, 0u);
    EXPECT_EQ(m->ImpactDamage, 1);
    // The hit states jump away from ImpactVector: it points from the boy to the volume.
    EXPECT_FLOAT_EQ(m->ImpactVector.x, 1.0f);
    EXPECT_FLOAT_EQ(m->ImpactVector.y, 0.0f);
    // The damage is only noted in ImpactDamage: the volume itself takes no health through the hook
    // and does not send the boy back as it does the main player.
    EXPECT_EQ(gZoneHealthLost, 0);
    EXPECT_NE(m->GetCurrentState(), TELEPORTFALL);
}

TEST_F(ZoneVolumesTest, AChargingEnemyIsHitABallGoesBackAndCreaturesStayingAreMarked) {
    auto* fall = Place<FallVolumeAgent_G>("PIT", "FallVolumeAgent_G");
    auto* charger = Creature<Enemies_G>("Enemies_G", KIND_ENEMY);
    auto* walker = Creature<Enemies_G>("Enemies_G", KIND_ENEMY);
    ASSERT_TRUE(fall && charger && walker);
    // The two enemies are made alike and differ only in this field, so it alone decides who is hit
    // on entry.
    charger->ChargeAttack = true;
    fall->Entering(Hdl(charger));
    fall->Entering(Hdl(walker));
    EXPECT_NE(MoveOf(charger)->EventFlags & FALL_VOLUME_HIT_ENEMY, 0u);
    EXPECT_EQ(MoveOf(charger)->GetCurrentState(), IMPACTENEMIES);
    EXPECT_EQ(MoveOf(walker)->EventFlags & FALL_VOLUME_HIT_ENEMY, 0u);
    // The walker, ignored on entry, is still marked while it stays: the mark does not depend on
    // the charge.
    fall->Staying(Hdl(walker));
    EXPECT_NE(MoveOf(walker)->GetMoveFlagsLow() & MOVE_FLAG_IN_FALL_VOLUME, 0u);
    Build({{"BALL", nullptr, LevelObjectEntry::NODE, nullptr, "IT_BALL", Vec3f(5, 1, 5)}});
    auto* ball = AgentOn<IT_BALL>("BALL");
    ASSERT_NE(ball, nullptr);
    ball->SetStoredPos(Vec3f(-1, 2, -3));
    fall->Inside(Hdl(ball));
    // The node is updated before its world translation is read, so that the check sees the stored
    // position the ball was put back to and not (5, 1, 5).
    Named("BALL")->Update();
    EXPECT_EQ(Named("BALL")->GetWorldTranslation(), Vec3f(-1, 2, -3));
}

// The airlock: its door moves when the first opening guard is seen and after the last has gone;
// hidden guards and enemies without OPEN_SAS are not counted.
TEST_F(ZoneVolumesTest, TheAirlockOpensForTheFirstGuardAndClosesAfterTheLast) {
    auto* sas = Place<SASVolumeAgent_G>("SAS", "SASVolumeAgent_G");
    auto* g1 = Creature<Enemies_G>("Enemies_G", KIND_ENEMY);
    auto* g2 = Creature<Enemies_G>("Enemies_G", KIND_ENEMY);
    auto* other = Creature<Enemies_G>("Enemies_G", KIND_ENEMY);
    ASSERT_TRUE(sas && g1 && g2 && other);
    g1->OpenSas = g2->OpenSas = true;
    // Plays one frame of the airlock: each creature inside reports through Staying, then Check
    // compares the number seen with the previous frame's. It returns the running total of door
    // moves, not the door's state: from a closed start, 1 means open and 2 means closed again.
    const auto frame = [&](std::initializer_list<Creatures_G*> inside) {
        for (Creatures_G* c : inside) sas->Staying(Hdl(c));
        sas->Check();
        return sas->Switches;
    };
    EXPECT_EQ(frame({g1}), 1);       // the first guard: opens
    EXPECT_EQ(frame({g1, g2}), 1);   // a second one: stays open
    EXPECT_EQ(frame({g2}), 1);       // one left: stays open
    EXPECT_EQ(frame({}), 2);         // both gone: closes
    EXPECT_EQ(frame({other}), 2);    // no OPEN_SAS: not counted
    // g1 keeps its OpenSas, so the hidden node is the only reason left for not counting it.
    static_cast<Node_Z*>(g1->GetNode().GetPtr())->Hide(false);
    EXPECT_EQ(frame({g1}), 2);       // hidden: not counted
    EXPECT_EQ(sas->PreviousCount, 0);
    // Every contact of an opening enemy asks for a check; others ask nothing.
    sas->Entering(Hdl(g2));
    sas->Exiting(Hdl(other));
    s32 checks = 0;
    // A message waiting for the agent can be in either of its two queues, so both are walked. The
    // frames above called Check directly, so their requests are still queued and are part of the
    // total.
    for (const ABC_Message* m = sas->GetIncomingMessages(); m; m = m->Next) checks += m->Msg == SAS_VOLUME_CHECK_MESSAGE;
    for (const ABC_Message* m = sas->GetCurrentMessages(); m; m = m->Next) checks += m->Msg == SAS_VOLUME_CHECK_MESSAGE;
    EXPECT_EQ(checks, 6);  // g1; g1 and g2; g2; g1 hidden (staying); g2 entering
}

// The airlock's door animation: opened from its start; told to close while it still rises, it runs
// on from the mirror of the time it reached (the same height, on the way down); ended at the bottom,
// the next opening plays it from its start again.
TEST_F(ZoneVolumesTest, AHalfOpenAirlockDoorClosesFromWhereItIs) {
    auto* sas = Place<SASVolumeAgent_G>("SAS", "SASVolumeAgent_G");
    ASSERT_NE(sas, nullptr);
    // The animations hang on the collision volume held by the zone's node, not on the agent, so
    // the test has to reach that object to add the door.
    auto* volume = dynamic_cast<CollisionVol_Z*>(static_cast<Node_Z*>(sas->GetNode().GetPtr())->GetObject());
    ASSERT_NE(volume, nullptr);
    gData.ClassMgr->RegisterClass("AnimFrame_Z", "ResourceObject_Z", AnimFrame_Z::NewObject);
    auto* door = static_cast<AnimFrame_Z*>(gData.ClassMgr->NewObject(Name_Z("AnimFrame_Z"), Name_Z("DOOR")).GetPtr());
    ASSERT_NE(door, nullptr);
    Node_ZHdl doorNode = gData.ClassMgr->NewObject(Name_Z("Node_Z"), Name_Z("DOOR"));
    door->SetNode(doorNode);
    // The first half, up to 0.3, raises the door and the second half lowers it. The mirror of a
    // time t is 0.6 - t. FRAME_ONCE makes the animation stop at its end, which the last part of
    // the test relies on.
    door->Length = 0.6f;
    door->Flags |= FRAME_ONCE;
    volume->GetNodeAnims().Add(AnimFrame_ZHdl(door->GetHandle()));
    ASSERT_EQ(sas->GetNbNodeAnim(), 1);
    // A frame of the animation manager: the time step, then the tracks applied.
    const auto step = [door](f32 dt) {
        door->UpdateMessage(dt);
        door->Update();
    };

    sas->SwitchAnim();  // opens
    EXPECT_TRUE(door->IsRunning());
    EXPECT_FLOAT_EQ(door->GetTime(), 0.0f);
    step(0.1f);
    EXPECT_NEAR(door->GetTime(), 0.1f, 1e-6f);
    sas->SwitchAnim();  // closes a third of the way up
    EXPECT_TRUE(door->IsRunning());
    // The door had reached 0.1, so closing goes on from 0.6 - 0.1 = 0.5, where it stands at the
    // same height on its way down.
    EXPECT_NEAR(door->GetTime(), 0.5f, 1e-6f);
    step(0.05f);
    EXPECT_NEAR(door->GetTime(), 0.55f, 1e-6f);
    // Down to its end: it stops there, and the next opening starts from its start.
    step(0.1f);
    // The step would lead to 0.55 + 0.1 = 0.65, past the end, so the time is held at the length.
    EXPECT_FLOAT_EQ(door->GetTime(), 0.6f);
    EXPECT_NE(door->Flags & FRAME_ENDED, 0);
    sas->SwitchAnim();
    EXPECT_TRUE(door->IsRunning());
    EXPECT_FLOAT_EQ(door->GetTime(), 0.0f);
    step(0.1f);
    EXPECT_NEAR(door->GetTime(), 0.1f, 1e-6f);
    // Switches also counts the direct SwitchAnim calls: open, close, open.
    EXPECT_EQ(sas->Switches, 3);
}

// A player entering: the node volume starts its animations as a plain trigger volume does and
// lists the nodes of its node parameters; the effect volume starts none of its own.
TEST_F(ZoneVolumesTest, ANodeVolumeStartsItsAnimationsAndAnEffectVolumeNone) {
    Player_G* player = MainPlayer();
    ASSERT_NE(player, nullptr);
    Build({{"LAMP", nullptr, LevelObjectEntry::NODE}, {"GATE", nullptr, LevelObjectEntry::NODE}});
    LevelObjectEntry nodes{"NODES", nullptr, LevelObjectEntry::VOLUME, nullptr, "NodeVolumeAgent_G"};
    nodes.Nodes = {"LAMP", "GATE"};
    Build({nodes});
    auto* list = AgentOn<NodeVolumeAgent_G>("NODES");
    auto* splash = Place<FXVolumeAgent_G>("SPLASH", "FXVolumeAgent_G", "MINSPEED 36\nFX FX_SPLASH");
    ASSERT_TRUE(list && splash);
    EXPECT_EQ(list->GetNodeParam(0).GetPtr(), Named("LAMP"));
    EXPECT_EQ(list->GetNodeParam(1).GetPtr(), Named("GATE"));
    // An index past the two listed nodes gives a null handle.
    EXPECT_EQ(list->GetNodeParam(2).GetPtr(), nullptr);
    gData.ClassMgr->RegisterClass("AnimFrame_Z", "ResourceObject_Z", AnimFrame_Z::NewObject);
    std::vector<AnimFrame_Z*> anims;
    // The order fixes the indices used below: anims[0] belongs to the node volume and anims[1] to
    // the effect volume.
    for (VolumeAgent_Z* v : std::initializer_list<VolumeAgent_Z*>{list, splash}) {
        auto* volume = dynamic_cast<CollisionVol_Z*>(static_cast<Node_Z*>(v->GetNode().GetPtr())->GetObject());
        ASSERT_NE(volume, nullptr);
        auto* a = static_cast<AnimFrame_Z*>(gData.ClassMgr->NewObject(Name_Z("AnimFrame_Z"), Name_Z("ANIM")).GetPtr());
        ASSERT_NE(a, nullptr);
        a->SetNode(Node_ZHdl(Named("GATE")->GetHandle()));
        a->Length = 1.0f;
        volume->GetNodeAnims().Add(AnimFrame_ZHdl(a->GetHandle()));
        anims.push_back(a);
    }
    auto* m = dynamic_cast<PlayerMove_G*>(MoveOf(player));
    ASSERT_NE(m, nullptr);
    // Above the 10 m/s that MINSPEED 36 stands for, so the effect volume does take the player. If
    // it were too slow, the animation not starting would prove nothing.
    m->TotalSpeed = Vec3f(0, 0, 12.0f);
    splash->Entering(Hdl(player));
    EXPECT_EQ(m->GetFxVolume(), splash);  // taken: the effect plays
    EXPECT_FALSE(anims[1]->IsRunning());  // but its animation does not start
    list->Entering(Hdl(player));
    EXPECT_TRUE(anims[0]->IsRunning());
}

// The effect volume: its settings, the speed on entry only, and leaving another volume.
TEST_F(ZoneVolumesTest, AnEffectVolumeTakesAFastPlayerOnEntryAndStopsOnlyItsOwnEffect) {
    auto* splash = Place<FXVolumeAgent_G>("SPLASH", "FXVolumeAgent_G", "MINSPEED 36\nFX FX_SPLASH");
    auto* dust = Place<FXVolumeAgent_G>("DUST", "FXVolumeAgent_G", "FX FX_DUST");
    Player_G* player = MainPlayer();
    ASSERT_TRUE(splash && dust && player);
    // 36 km/h divided by 3.6 is 10 m/s. A volume without the line, such as DUST, gets 0 and so
    // sets no lower limit.
    EXPECT_FLOAT_EQ(splash->MinSpeed, 10.0f);
    EXPECT_STREQ(splash->GetEffectName(), "FX_SPLASH");
    EXPECT_EQ(splash->EffectName, Name_Z("FX_SPLASH"));
    EXPECT_FLOAT_EQ(dust->MinSpeed, 0.0f);
    // MINSPEED is in km/h: 18 is 5 m/s.
    auto* puddle = Place<FXVolumeAgent_G>("PUDDLE", "FXVolumeAgent_G", "MINSPEED 18");
    ASSERT_NE(puddle, nullptr);
    EXPECT_FLOAT_EQ(puddle->MinSpeed, 5.0f);
    auto* m = dynamic_cast<PlayerMove_G*>(MoveOf(player));
    ASSERT_NE(m, nullptr);
    // Just under the limit of 10, so this entry is refused.
    m->TotalSpeed = Vec3f(0, 0, 9.9f);
    splash->Entering(Hdl(player));
    EXPECT_EQ(m->GetFxVolume(), nullptr);
    m->TotalSpeed = Vec3f(0, 0, 12.0f);  // faster inside: nothing until the next entry
    splash->Inside(Hdl(player));
    splash->Staying(Hdl(player));
    EXPECT_EQ(m->GetFxVolume(), nullptr);
    splash->Entering(Hdl(player));
    EXPECT_EQ(m->GetFxVolume(), splash);
    // The player's current volume is still the splash, and an exit clears it only when it comes
    // from that same volume.
    dust->Exiting(Hdl(player));  // another volume's exit
    EXPECT_EQ(m->GetFxVolume(), splash);
    splash->Exiting(Hdl(player));
    EXPECT_EQ(m->GetFxVolume(), nullptr);
    // Only players.
    auto* enemy = Creature<Enemies_G>("Enemies_G", KIND_ENEMY);
    ASSERT_NE(enemy, nullptr);
    // DUST has no minimum speed, so the enemy's speed cannot be the reason it is ignored.
    dust->Entering(Hdl(enemy));
    EXPECT_EQ(m->GetFxVolume(), nullptr);
}

}  // namespace
