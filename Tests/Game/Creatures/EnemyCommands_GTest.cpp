// The enemy commands on creatures in a world: the enemy gate, the perception test condition by
// condition, the patrols' target points over time, the standing and hiding set-ups, the chase,
// the pace of the spline chase and the thief.
#include <functional>
#include <map>

#include <gtest/gtest.h>

#include "Engine/Core/Random_Z.h"
#include "Engine/Scene/CollisionVol_Z.h"
#include "Engine/Scene/Spline_Z.h"
#include "Game/Characters/PlayableCharacters_G.h"
#include "Game/Creatures/AiCommands_G.h"
#include "Game/Framework/DebugToggles_G.h"
#include "Tests/Support/CreatureFixture.h"

namespace {
// With the enemies' run speed of 2, one frame moves a patrol point by 0.4, the step seen in the
// expected tables below.
constexpr f32 kEnemyDt = 0.2f;

void ExpectEnemyVec(const Vec3f& v, const Vec3f& w, f32 eps = 1e-4f) {
    EXPECT_NEAR(v.x, w.x, eps);
    EXPECT_NEAR(v.y, w.y, eps);
    EXPECT_NEAR(v.z, w.z, eps);
}

// What the test's call-backs answer.
struct EnemyWorld {
    // Plain yes or no answers, read by the hooks at the moment they are called.
    bool Rtc = false, Stealth = false, Frozen = false, Inside = false;
    // Not read by a hook. The perception test uses it to choose between the case's player and
    // null.
    bool NoPlayer = false;
    Node_Z* Spawner = nullptr;
    // Links from one node to the next, as from a home to its volume and from the volume to its
    // box. A node without an entry has no link.
    std::map<Node_Z*, Node_Z*> Links;
    Node_Z* Watched = nullptr;
    Agent_Z* LastCarried = nullptr;
    // The hook's return value. LastPos is handed out either way, so the caller has to go by this
    // flag.
    bool HasLastPos = false;
    Vec3f LastPos;
    std::map<CreaturesMove_G*, Agent_Z*> Carried;
    u32 ItemFlags = 0;
    // Counts the StopCarry calls, which tells a dropped object from one that was not carried in
    // the first place.
    s32 Drops = 0;
};
// Points to the running fixture's Answers, because the hook lambdas capture nothing. The hooks use
// it without a null check, so they may run only between SetUp and TearDown.
EnemyWorld* gEnemyWorld = nullptr;

// The hooks look the answers up on each call, so a test may change Answers after installing them.
// Tests call this themselves; SetUp does not. GetPlayer is left as it was.
void InstallEnemyWorld() {
    gCommandHooks.IsPlayingRtc = [] { return gEnemyWorld->Rtc; };
    gCommandHooks.IsStealthCheatOn = [] { return gEnemyWorld->Stealth; };
    gCommandHooks.InteractionsFrozen = [] { return gEnemyWorld->Frozen; };
    gCommandHooks.GetSpawnerNode = [](Creatures_G*) { return gEnemyWorld->Spawner; };
    gCommandHooks.GetLinkedNode = [](Node_Z* n) -> Node_Z* {
        // Uses find and not the index operator, which would insert a null entry for each node
        // asked about.
        auto it = gEnemyWorld->Links.find(n);
        return it == gEnemyWorld->Links.end() ? nullptr : it->second;
    };
    gCommandHooks.IsPlayerInside = [](Agent_Z*) { return gEnemyWorld->Inside; };
    gCommandHooks.GetWatchedObjectNode = [](Agent_Z*) { return gEnemyWorld->Watched; };
    gCommandHooks.GetLastCarryingObject = [](Agent_Z*) { return gEnemyWorld->LastCarried; };
    gCommandHooks.GetLastCarryingObjectPos = [](Agent_Z*, Vec3f& p) {
        p = gEnemyWorld->LastPos;
        return gEnemyWorld->HasLastPos;
    };
    gCommandHooks.GetCarriedItem = [](CreaturesMove_G* c) -> Agent_Z* {
        auto it = gEnemyWorld->Carried.find(c);
        return it == gEnemyWorld->Carried.end() ? nullptr : it->second;
    };
    gCommandHooks.GetItemStateFlags = [](Agent_Z*) { return gEnemyWorld->ItemFlags; };
    // Checks the arguments a creature passes when it lets go of an object, then removes the entry
    // so that GetCarriedItem answers null from then on.
    gCreatureHooks.StopCarry = [](CreaturesMove_G* c, bool thrown, bool keep, f32 value) {
        EXPECT_FALSE(thrown);
        EXPECT_FALSE(keep);
        EXPECT_EQ(value, -1.0f);
        gEnemyWorld->Carried.erase(c);
        ++gEnemyWorld->Drops;
    };
}

// A state flagged as a jump.
MOVE_STATES JumpState() {
    // Searches by flag so that the tests don't depend on one particular jump state. The first
    // match wins, and INVALIDSTATE tells the caller that there is none.
    for (s32 s = 0; s < MOVE_STATE_COUNT; ++s)
        if (StateHasFlag(s, STATE_FLAG_JUMP)) return static_cast<MOVE_STATES>(s);
    return INVALIDSTATE;
}
}  // namespace

class EnemyCommandTest : public CreatureTest {
protected:
    void SetUp() override {
        CreatureTest::SetUp();
        // Starts from default hooks, so answers installed by an earlier test cannot reach this
        // one. The freeze flag is passed as a pointer and a test switches it by writing the
        // variable.
        gCommandHooks = CommandHooks_G{};
        gCommandHooks.FreezeTheCons = &FLAG_FreezeTheCons;
        FLAG_FreezeTheCons = 0;
        gEnemyWorld = &Answers;
        // Objects and agents are created by class name, so the classes used here have to be known
        // to the class manager first.
        gData.ClassMgr->RegisterClass("Spline_Z", "Object_Z", Spline_Z::NewObject);
        gData.ClassMgr->RegisterClass("CollisionVol_Z", "Object_Z", CollisionVol_Z::NewObject);
        gData.ClassMgr->RegisterClass("P_FENWOR", "Player_G", P_FENWOR::NewObject);
        // Finds the slot that holds the fixture's world. Nodes made by the helpers get this id,
        // which must match the world whose NamedNodes they are added to.
        for (s32 i = 0; i < 8; ++i)
            if (gData.WorldMgr->GetWorldPtr(i) == static_cast<World_Z*>(World)) WorldId = static_cast<s16>(i);
    }
    // The base class is torn down while the hooks still have their answers. The pointer is cleared
    // last, after the hooks that read through it are gone.
    void TearDown() override {
        FLAG_FreezeTheCons = 0;
        CreatureTest::TearDown();
        gCommandHooks = CommandHooks_G{};
        gEnemyWorld = nullptr;
    }
    // Makes a creature that is ready for commands at a given place, with a known run speed.
    // Returns null if the creature could not be created.
    CreaturesMove_G* Being(const char* cls, const char* name, const Vec3f& p, f32 runSpeed = 2.0f) {
        Creatures_G* a = NewCreature(cls, false, name);
        if (!a) return nullptr;
        Node_Z* n = a->GetNode();
        n->SetWorldId(WorldId, false);
        // Listed among the world's named nodes like the plain nodes below, so that a lookup by
        // name can reach it.
        World->NamedNodes.Add(Node_ZHdl(n->GetHandle()));
        CreaturesMove_G* m = a->GetCreatureMove();
        Move(m, p);
        m->FramePos = p;
        // Marks the run speed as computed, so the value set on the next line stands and the
        // expected distances can be worked out from it.
        m->RunSpeedComputed = true;
        m->RunSpeed = runSpeed;
        return m;
    }
    CreaturesMove_G* Enemy(const Vec3f& p = Vec3f(0, 0, 0), const char* name = "ENEMY") {
        return Being("Enemies_G", name, p);
    }
    CreaturesMove_G* Player(const Vec3f& p, const char* cls = "Player_G") { return Being(cls, "PLAYER", p, 3.0f); }
    // The cast is unchecked, so pass only movers whose agent is an Enemies_G. The fast pointers
    // are refreshed first because FastAgent is read from them.
    static Enemies_G* AgentOf(CreaturesMove_G* m) {
        m->UpdateFastPtrs();
        return static_cast<Enemies_G*>(m->FastAgent);
    }
    // Setting the translation alone is not enough: Changed and Update bring the world transform up
    // to date, which is what position checks read.
    static void PlaceNode(Node_Z* n, const Vec3f& p) {
        n->SetTranslation(p);
        n->Changed();
        n->Update();
    }
    // Moves the node only. FramePos keeps its old value, unlike in Being, which sets both.
    static void Move(CreaturesMove_G* m, const Vec3f& p) {
        m->UpdateFastPtrs();
        PlaceNode(m->FastNode, p);
    }
    Node_Z* Plain(const char* name, const Vec3f& p) {
        Node_Z* n = static_cast<Node_Z*>(gData.ClassMgr->NewObject(Name_Z("Node_Z"), Name_Z(name)).GetPtr());
        n->SetWorldId(WorldId, false);
        World->NamedNodes.Add(Node_ZHdl(n->GetHandle()));
        PlaceNode(n, p);
        return n;
    }
    // A node whose agent is a detect volume.
    Node_Z* Volume(const char* name, const Vec3f& p) {
        Node_Z* n = Plain(name, p);
        ABC_AgentHdl h = scripts->NewAgent("Agent_Z");
        Agent_Z* a = static_cast<Agent_Z*>(h.GetPtr());
        if (a) {
            // This kind flag is what makes the node count as a detect volume. A node from Plain
            // lacks it and serves as the counter-example.
            a->EnableKindFlag(KIND_DETECT_VOLUME);
            n->SetAgent(Agent_ZHdl(h));
        }
        return n;
    }
    // Builds a command record and adds it to the creature. snprintf cuts a name that is too long
    // and still ends it with a zero.
    static void Push(CreaturesMove_G* m, s32 type, f32 speed, f32 precision, f32 param, const char* name = "") {
        PCom_Z r;
        r.Type = type;
        r.Speed = speed;
        r.Precision = precision;
        r.Param = param;
        std::snprintf(r.Name, sizeof r.Name, "%s", name);
        m->PCom_AddCommand(true, r);
    }
    // The pad is emptied first, so a movement found in it afterwards comes from this call and not
    // from an earlier one.
    static bool Run(CreaturesMove_G* m, PCommand_Z& pad, f32 dt = kEnemyDt) {
        pad = PCommand_Z();
        return m->GetMachineCommand(dt, pad);
    }
    EnemyWorld Answers;
    s16 WorldId = 0;
};

// Rank 12 still moves and rank 13 is held, with the freeze flag and a class that is no enemy
// holding as well. A held command still reports true and stays current, so it can go on once the
// gate opens.
TEST_F(EnemyCommandTest, GateHoldsForTheFreezeFlagFarRanksAndNonEnemies) {
    struct Case {
        const char* cls;
        bool freeze;
        s32 rank;
        bool moves;
    };
    const Case cases[] = {{"Enemies_G", false, 12, true},
                          {"Enemies_G", true, 12, false},
                          {"Enemies_G", false, 13, false},
                          {"Creatures_G", false, 1, false}};
    s32 i = 0;
    for (const Case& k : cases) {
        // A name of its own for each case keeps the nodes of earlier cases, which stay in the
        // world, from being taken for this one.
        const std::string name = "GATE" + std::to_string(i++);
        CreaturesMove_G* m = Being(k.cls, name.c_str(), Vec3f(0, 0, 0));
        Node_Z* centre = Plain((name + "C").c_str(), Vec3f(5, 0, 0));
        m->CommandWorkNode = Node_ZHdl(centre->GetHandle());
        m->CloseEnemyRank = k.rank;
        FLAG_FreezeTheCons = k.freeze ? 1 : 0;
        // One patrol and one chase go through the same gate. The centre at x = 5 and the player at
        // z = 3 both lie away from the creature, so a zero movement can only mean that it was
        // held.
        for (s32 type : {COMMAND_GO_LINE, COMMAND_CHASE}) {
            Push(m, type, 1.0f, 0.1f, 2.0f);
            Player(Vec3f(0, 0, 3));
            PCommand_Z pad;
            EXPECT_TRUE(Run(m, pad));
            SCOPED_TRACE(::testing::Message() << k.cls << " freeze " << k.freeze << " rank " << k.rank << " type " << type);
            EXPECT_EQ(pad.Move.GetNorm2() > 0.0f, k.moves);
            EXPECT_EQ(m->CommandIndex, 0);
        }
    }
}

// Each case starts from an enemy at the origin that sees up to 5 and a player 2 in front of it,
// then changes what its name says. The table gives the answer and the timer that must be left.
TEST_F(EnemyCommandTest, PerceptionOverItsConditionsInOrder) {
    struct Case {
        const char* what;
        // The player is passed by reference, so a case can replace it or set it to null.
        std::function<void(CreaturesMove_G* enemy, CreaturesMove_G*& player, EnemyPerception_G& s)> Set;
        bool perceived;
        f32 timer;  // PerceptionTimer after the test
    };
    Node_Z* spawner = Plain("SPAWN", Vec3f(0, 0, 0));
    Node_Z* volume = Volume("SPAWNVOL", Vec3f(0, 0, 0));
    Node_Z* plainVolume = Plain("NOTAVOL", Vec3f(0, 0, 0));
    Node_Z* watched = Plain("WATCHED", Vec3f(1, 0, 1));
    // Stands in the carried table as an object to point at; its flags come from Answers.ItemFlags
    // and not from the agent.
    static Agent_Z item;
    const MOVE_STATES jump = JumpState();
    ASSERT_NE(jump, INVALIDSTATE);
    const Case cases[] = {
        {"seen by distance", [](auto*, auto*&, auto&) {}, true, 1.0f},
        {"cutscene", [&](auto*, auto*&, auto&) { Answers.Rtc = true; }, false, 0.0f},
        {"stealth cheat", [&](auto*, auto*&, auto&) { Answers.Stealth = true; }, false, 0.0f},
        {"stealth cheat, charging", [&](auto*, auto*&, auto& s) { Answers.Stealth = true; s.ChargeAttack = true; }, true, 1.0f},
        {"stealth cheat, hiding", [&](auto* e, auto*&, auto&) { Answers.Stealth = true; Push(e, COMMAND_HIDE, 0, 0, 0); }, true, 1.0f},
        {"no player", [&](auto*, auto*& p, auto&) { p = nullptr; Answers.NoPlayer = true; }, false, 0.0f},
        {"kitchen boy", [&](auto*, auto*& p, auto&) { Move(p, Vec3f(50, 0, 50)); p = Player(Vec3f(0, 0, 2), "P_FENWOR");
             // The first player is sent away and one of class P_FENWOR takes its exact place, so
             // the class alone makes the difference.
             ASSERT_NE(p, nullptr); }, false, 0.0f},
        {"frozen interactions", [&](auto*, auto*&, auto&) { Answers.Frozen = true; }, false, 0.0f},
        {"carry-hide", [](auto*, auto*& p, auto&) { p->SetCurrentState(CARRYHIDE); }, false, 0.0f},
        {"smell search, flagged object", [&](auto*, auto*& p, auto&) {
             // The state alone does not hide the player: the carried object must have this flag.
             // The next case has the same state and load with another flag and is perceived.
             p->SetCurrentState(SMELLOSEARCH); Answers.Carried[p] = &item; Answers.ItemFlags = ITEM_STATE_SMELL_HIDDEN; }, false, 0.0f},
        {"smell search, plain object", [&](auto*, auto*& p, auto&) {
             p->SetCurrentState(SMELLOSEARCH); Answers.Carried[p] = &item; Answers.ItemFlags = 0x4; }, true, 1.0f},
        {"remembered", [](auto* e, auto*& p, auto&) { Move(p, Vec3f(0, 0, 40)); e->PerceptionTimer = 0.5f; }, true, 0.5f},
        {"out of distance", [](auto*, auto*& p, auto&) { Move(p, Vec3f(0, 0, 6)); }, false, 0.0f},
        {"volume, inside", [&](auto*, auto*& p, auto& s) {
             // At distance 40 the player is far beyond the sight of 5, so the volume alone gives
             // the answer. The timer stays 0: this kind of perception is not remembered.
             s.SeeVol = true; Answers.Spawner = spawner; Answers.Links[spawner] = volume; Answers.Inside = true; Move(p, Vec3f(0, 0, 40)); }, true, 0.0f},
        {"volume, outside", [&](auto*, auto*&, auto& s) {
             // The player stands at distance 2, well within sight, and is still not perceived.
             // With SeeVol set, the volume replaces the distance test.
             s.SeeVol = true; Answers.Spawner = spawner; Answers.Links[spawner] = volume; }, false, 0.0f},
        {"volume, inside, behind", [&](auto*, auto*& p, auto& s) {
             s.SeeVol = s.SeeFront = true; Answers.Spawner = spawner; Answers.Links[spawner] = volume; Answers.Inside = true;
             // The front condition applies on top of the volume: being inside does not help the
             // player at z = -1 to be noticed.
             Move(p, Vec3f(0, 0, -1)); }, false, 0.0f},
        {"volume not a detect volume", [&](auto*, auto*&, auto& s) {
             // Inside answers true here, but the linked node has no detect volume agent, so the
             // answer must not count.
             s.SeeVol = true; Answers.Spawner = spawner; Answers.Links[spawner] = plainVolume; Answers.Inside = true; }, false, 0.0f},
        {"watched object shown", [&](auto*, auto*&, auto& s) {
             // The watched object being visible is enough, wherever the player is. The next case
             // hides the same node and expects no perception.
             s.SeeVolObject = true; Answers.Spawner = spawner; Answers.Links[spawner] = volume; Answers.Watched = watched; }, true, 0.0f},
        {"watched object hidden", [&](auto*, auto*&, auto& s) {
             s.SeeVolObject = true; Answers.Spawner = spawner; Answers.Links[spawner] = volume; Answers.Watched = watched;
             watched->Hide(false); }, false, 0.0f},
        {"level, above", [](auto*, auto*& p, auto& s) { s.NearAttack = true; Move(p, Vec3f(0, 0.08f, 2)); }, false, 0.0f},
        {"level, level", [](auto*, auto*& p, auto& s) { s.NearAttack = true; Move(p, Vec3f(0, 0.06f, 2)); }, true, 1.0f},
        {"level, jumping high", [&](auto*, auto*& p, auto& s) {
             // For a jumping player StateWorkValue2 is tested in place of the present height. The
             // player stands level at 0, and 0.08 still rules it out.
             s.NearAttack = true; p->SetCurrentState(jump); p->StateWorkValue2 = 0.08f; }, false, 0.0f},
        {"level, jumping low, above now", [&](auto*, auto*& p, auto& s) {
             // The reverse: the player is 0.5 up at this moment, but the stored 0.06 is within the
             // limit, so it counts as level.
             s.NearAttack = true; p->SetCurrentState(jump); p->StateWorkValue2 = 0.06f; Move(p, Vec3f(0, 0.5f, 2)); }, true, 1.0f},
        {"front only, behind", [](auto*, auto*& p, auto& s) { s.SeeFront = true; Move(p, Vec3f(0, 0, -1)); }, false, 0.0f},
        {"front only, in front", [](auto*, auto*&, auto& s) { s.SeeFront = true; }, true, 1.0f},
    };
    s32 i = 0;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // Clears the answers of the case before, and the watched node is shown again because one
        // case hides it.
        Answers = EnemyWorld{};
        watched->UnHide(false);
        const std::string name = "PERC" + std::to_string(i++);
        CreaturesMove_G* e = Enemy(Vec3f(0, 0, 0), name.c_str());
        CreaturesMove_G* p = Player(Vec3f(0, 0, 2));
        EnemyPerception_G& s = AgentOf(e)->Perception;
        s.SeeDist = 5.0f;
        k.Set(e, p, s);
        // Only the player of this case counts.
        gCommandHooks.GetPlayer = nullptr;
        // Static, since the hook lambda captures nothing. It is filled after Set has run, because
        // Set may have exchanged the player.
        static CreaturesMove_G* casePlayer;
        casePlayer = Answers.NoPlayer ? nullptr : p;
        gCommandHooks.GetPlayer = [](CreaturesMove_G*) { return casePlayer; };
        InstallEnemyWorld();
        EXPECT_EQ(AiCommand::EnemyPerception(e), k.perceived);
        // The notice event must go hand in hand with the return value, in both directions.
        EXPECT_EQ((e->EventFlags & CREATURE_EVENT_NOTICE) != 0, k.perceived);
        EXPECT_FLOAT_EQ(e->PerceptionTimer, k.timer);
        // Players of finished cases stay in the world, so each is moved far out of sight of the
        // enemies that follow.
        if (p) Move(p, Vec3f(100, 0, 100));
    }
}

// Once seen by distance, the player stays noticed at 9, beyond the sight of 5, while the timer is
// above 0. When it reaches 0 the distance is tested again and fails.
TEST_F(EnemyCommandTest, DistancePerceptionIsRememberedForItsTimer) {
    CreaturesMove_G* e = Enemy();
    CreaturesMove_G* p = Player(Vec3f(0, 0, 2));
    AgentOf(e)->Perception.SeeDist = 5.0f;
    Push(e, COMMAND_STAY_ATTACK, 0, 0.1f, 0);
    PCommand_Z pad;
    Run(e, pad);
    EXPECT_EQ(e->PerceptionTimer, 1.0f);
    Move(p, Vec3f(0, 0, 9));
    // Cleared by hand before each run, so that a notice found afterwards was raised by that run.
    e->EventFlags = 0;
    e->PerceptionTimer = 0.4f;  // the frame update counts it down
    Run(e, pad);
    EXPECT_TRUE(e->EventFlags & CREATURE_EVENT_NOTICE);
    e->EventFlags = 0;
    e->PerceptionTimer = 0.0f;
    Run(e, pad);
    EXPECT_FALSE(e->EventFlags & CREATURE_EVENT_NOTICE);
}

TEST_F(EnemyCommandTest, GoRoundCirclesItsCentreFromASeededAngle) {
    CreaturesMove_G* e = Enemy(Vec3f(0, 0, 0));
    // The same seed is set twice: once to predict the angle here, once for the command to draw the
    // same number. The run without a centre must not draw, or the prediction would be off.
    InitRandom(11);
    const f32 a0 = 6.28318530718f * Random();
    InitRandom(11);
    Push(e, COMMAND_GO_ROUND, 1.0f, 0.2f, 2.0f);
    PCommand_Z pad;
    Run(e, pad);  // no centre: holds and tries again
    ExpectEnemyVec(pad.Move, VEC3F_NULL);
    EXPECT_FALSE(e->CommandStack[0].Node.IsValid());
    Node_Z* centre = Plain("ROUNDC", Vec3f(10, 0, 0));
    e->CommandWorkNode = Node_ZHdl(centre->GetHandle());
    Run(e, pad);
    EXPECT_EQ(static_cast<Node_Z*>(e->CommandStack[0].Node), centre);
    EXPECT_FLOAT_EQ(e->CommandWork[0], 1.0f);  // run speed 2 over radius 2
    // The run that finds the centre already takes the first step, so the point is checked before
    // the next Run. At 1 radian per second a frame adds 0.2, on a circle of radius 2 around x =
    // 10.
    for (s32 frame = 1; frame <= 3; ++frame) {
        const f32 a = a0 + frame * kEnemyDt;
        ExpectEnemyVec(e->CommandStack[0].Pos, Vec3f(10 + 2 * O_Cos(a), 0, 2 * O_Sin(a)), 1e-3f);
        Run(e, pad);
    }
    // A radius of 0 is raised to 1.
    CreaturesMove_G* f = Enemy(Vec3f(0, 0, 0), "ROUND0");
    f->CommandWorkNode = Node_ZHdl(centre->GetHandle());
    Push(f, COMMAND_GO_ROUND, 1.0f, 0.2f, 0.0f);
    Run(f, pad);
    EXPECT_EQ(f->CommandStack[0].Param, 1.0f);
}

// The point moves 0.4 per frame from the centre and must stay within 1. After 0.8 the next step
// would reach 1.2, so that frame only turns round and 0.8 appears twice; the same happens at -0.8.
TEST_F(EnemyCommandTest, GoLineTurnsAtItsHalfLength) {
    CreaturesMove_G* e = Enemy(Vec3f(0, 0, -5));
    e->CommandWorkNode = Node_ZHdl(Plain("LINEC", Vec3f(0, 0, 0))->GetHandle());
    Push(e, COMMAND_GO_LINE, 1.0f, 0.2f, 1.0f);
    const f32 z[] = {0.4f, 0.8f, 0.8f, 0.4f, 0.0f, -0.4f, -0.8f, -0.8f, -0.4f};
    PCommand_Z pad;
    for (f32 want : z) {
        Run(e, pad);
        ExpectEnemyVec(e->CommandStack[0].Pos, Vec3f(0, 0, want), 1e-4f);
    }
    // The enemy itself is not moved in this test. It still stands at z = -5, so the way to the
    // point at -0.4 leads along +z.
    ExpectEnemyVec(pad.Move, Vec3f(0, 0, 1));
}

TEST_F(EnemyCommandTest, GoSquareGoesForwardFirstThenRightThenRound) {
    CreaturesMove_G* e = Enemy(Vec3f(0, 0, -5));
    e->CommandWorkNode = Node_ZHdl(Plain("SQUAREC", Vec3f(0, 0, 0))->GetHandle());
    Push(e, COMMAND_GO_SQUARE, 1.0f, 0.2f, 1.0f);
    // The sides follow as +z, +x, -z, -x and +z again. A step beyond 1 is not taken and that frame
    // changes the side instead, so each corner lies at 0.8 and is listed twice.
    const Vec3f points[] = {{0, 0, 0.4f},    {0, 0, 0.8f},     {0, 0, 0.8f},     {0.4f, 0, 0.8f},  {0.8f, 0, 0.8f},
                            {0.8f, 0, 0.8f}, {0.8f, 0, 0.4f},  {0.8f, 0, 0.0f},  {0.8f, 0, -0.4f}, {0.8f, 0, -0.8f},
                            {0.8f, 0, -0.8f}, {0.4f, 0, -0.8f}, {0.0f, 0, -0.8f}, {-0.4f, 0, -0.8f}, {-0.8f, 0, -0.8f},
                            {-0.8f, 0, -0.8f}, {-0.8f, 0, -0.4f}};
    PCommand_Z pad;
    for (const Vec3f& want : points) {
        Run(e, pad);
        ExpectEnemyVec(e->CommandStack[0].Pos, want, 1e-4f);
    }
}

// Runs three enemies side by side: one standing free, one standing with a load and one hiding.
// They hold their place and still perceive, but their set-ups differ in gravity and state.
TEST_F(EnemyCommandTest, DontMoveAndHideSetUps) {
    CreaturesMove_G* still = Enemy(Vec3f(0, 0, 0), "STILL");
    CreaturesMove_G* carrier = Enemy(Vec3f(0, 0, 0), "CARRIER");
    CreaturesMove_G* hider = Enemy(Vec3f(0, 0, 0), "HIDER");
    static Agent_Z load;
    // The load makes the difference between the two standing enemies: the carrier keeps the
    // default running gravity and the other gets 0.
    Answers.Carried[carrier] = &load;
    InstallEnemyWorld();
    Player(Vec3f(0, 0, 2));
    for (CreaturesMove_G* m : {still, carrier, hider}) AgentOf(m)->Perception.SeeDist = 5.0f;
    Push(still, COMMAND_DONT_MOVE, 0, 0.2f, 0);
    Push(carrier, COMMAND_DONT_MOVE, 0, 0.2f, 0);
    Push(hider, COMMAND_HIDE, 0, 0, 0);
    PCommand_Z pad;
    for (CreaturesMove_G* m : {still, carrier, hider}) {
        EXPECT_TRUE(Run(m, pad));
        ExpectEnemyVec(pad.Move, VEC3F_NULL);
        EXPECT_TRUE(m->EventFlags & CREATURE_EVENT_NOTICE);  // each frame perceives
    }
    EXPECT_EQ(AgentOf(still)->RunningGravity, 0.0f);
    EXPECT_EQ(AgentOf(carrier)->RunningGravity, ENEMY_RUNNING_GRAVITY);
    EXPECT_EQ(AgentOf(hider)->RunningGravity, 0.0f);
    EXPECT_EQ(hider->GetCurrentState(), HIDEWAIT);
    // Set up once only.
    AgentOf(still)->RunningGravity = 3.0f;
    // A set-up repeated on each frame would overwrite the 3.0 with 0 again.
    Run(still, pad);
    EXPECT_EQ(AgentOf(still)->RunningGravity, 3.0f);
}

TEST_F(EnemyCommandTest, ChaseAimsAtThePlayerAndRestoresItsGravity) {
    CreaturesMove_G* e = Enemy(Vec3f(1, 0, 1));
    // Zero is what a standing or hiding enemy is left with, so the chase has to restore the
    // default before it can run normally.
    AgentOf(e)->RunningGravity = 0.0f;
    // On the same spot there is no direction to the player, so the target must be the player's
    // position itself and not a point offset along a zero vector.
    CreaturesMove_G* p = Player(Vec3f(1, 0, 1));
    Push(e, COMMAND_CHASE, 1.0f, 0.1f, 0);
    PCommand_Z pad;
    Run(e, pad);
    EXPECT_EQ(AgentOf(e)->RunningGravity, ENEMY_RUNNING_GRAVITY);
    ExpectEnemyVec(e->CommandStack[0].Pos, Vec3f(1, 0, 1));  // on the enemy: the player's position
    Move(p, Vec3f(1, 0, 5));
    Run(e, pad);
    // The target lies 0.05 short of the player on the enemy's side: 5 - 0.05 = 4.95.
    ExpectEnemyVec(e->CommandStack[0].Pos, Vec3f(1, 0, 4.95f));
    ExpectEnemyVec(pad.Move, Vec3f(0, 0, 1));
    // An enemy that moves without the world's collision runs without gravity.
    e->EventFlagsHigh |= ENEMY_EVENT_HIGH_NO_DECOR;
    AgentOf(e)->RestoreDefaultRunningGravity();
    EXPECT_EQ(AgentOf(e)->RunningGravity, 0.0f);
}

// Checks the pace function first, then the whole command. The pace starts from the ratio of the
// run speeds, 3 / 2 = 1.5, and falls as the player gets near.
TEST_F(EnemyCommandTest, ChaseOnSplinePacesItselfOnThePlayer) {
    CreaturesMove_G* e = Enemy(Vec3f(0, 0, 0));
    CreaturesMove_G* friendly = Being("Creatures_G", "FRIENDLY", Vec3f(0, 0, 0));
    CreaturesMove_G* p = Player(Vec3f(0, 0, 2));  // run speed 3 against 2
    struct Case {
        const char* what;
        CreaturesMove_G* who;
        Vec3f player;
        f32 ownSpeed;
        f32 pace;
    };
    // For an enemy the pace is 1.5 at distance 2, 0.9 at 0.5 and 0 at 0.05 or with the player
    // behind. The non-enemy gets 1.5 * 0.8 = 1.2 although the player is behind it. With an own
    // speed of 0 the answer is 0, which avoids dividing by it.
    const Case cases[] = {
        {"behind", e, Vec3f(0, 0, -2), 2.0f, 0.0f},       {"far", e, Vec3f(0, 0, 2), 2.0f, 1.5f},
        {"near", e, Vec3f(0, 0, 0.5f), 2.0f, 0.9f},       {"very near", e, Vec3f(0, 0, 0.05f), 2.0f, 0.0f},
        {"non-enemy", friendly, Vec3f(0, 0, -2), 2.0f, 1.2f}, {"cannot run", e, Vec3f(0, 0, 2), 0.0f, 0.0f},
    };
    for (const Case& k : cases) {
        Move(p, k.player);
        // The speed stays on the creature after the case. The last case leaves the enemy at 0, so
        // it is set back before the command is run.
        k.who->RunSpeed = k.ownSpeed;
        EXPECT_NEAR(AiCommand::ChaseOnSplinePace(k.who, p, 0.8f), k.pace, 1e-5f) << k.what;
    }
    // Through the command: with the player behind it creeps along at the least speed factor.
    e->RunSpeed = 2.0f;
    Node_Z* n = Plain("CHASEPATH", Vec3f(0, 0, 0));
    Spline_Z* s = static_cast<Spline_Z*>(gData.ClassMgr->NewObject(Name_Z("Spline_Z"), Name_Z("CHASEPATH")).GetPtr());
    Spline_Z::PointArray points;
    // The path runs along +z at x = 3, beside the enemy at the origin.
    for (f32 z : {0.0f, 10.0f, 20.0f}) points.Add(Vec3f(3, 0, z));
    s->BuildSpline(points);
    n->SetObject(s);
    Move(p, Vec3f(0, 0, -2));
    PCom_Z r;
    r.Type = COMMAND_CHASE_ON_SPLINE;
    // The command is given its path by name, which must match that of the node made above.
    std::snprintf(r.Name, sizeof r.Name, "CHASEPATH");
    r.Param = 0.8f;
    e->PCom_AddCommand(true, r);
    PCommand_Z pad;
    Run(e, pad);
    // The stored speed is the pace, 0 with the player behind. The pad still shows 0.1, so the
    // least factor is applied to the movement and not to the record.
    EXPECT_EQ(e->CommandStack[0].Speed, 0.0f);
    EXPECT_NEAR(pad.Move.GetNorm(), 0.1f, 1e-5f);
    EXPECT_EQ(AgentOf(e)->RunningGravity, 0.0f);
    // A non-enemy holds on its first call.
    friendly->PCom_AddCommand(true, r);
    Run(friendly, pad);
    ExpectEnemyVec(pad.Move, VEC3F_NULL);
}

// Takes one thief through its choices by changing the answers between runs: flee through the box,
// go to the volume, go to a plain node, drop a wrong object and fetch the last one, or hold.
TEST_F(EnemyCommandTest, ThiefFleesThroughItsVolumeOrFetchesTheLastObject) {
    CreaturesMove_G* t = Enemy(Vec3f(6, 0, 0), "THIEF");
    AgentOf(t)->Perception.SeeVolObject = true;
    CreaturesMove_G* p = Player(Vec3f(2, 0, 0));
    Node_Z* home = Plain("THIEFHOME", Vec3f(0, 0, -5));
    Node_Z* v = Volume("THIEFVOL", Vec3f(10, 0, 0));
    Node_Z* box = Plain("THIEFBOX", Vec3f(10, 0, 0));
    CollisionVol_Z* vol = static_cast<CollisionVol_Z*>(gData.ClassMgr->NewObject(Name_Z("CollisionVol_Z"), Name_Z("THIEFBOX")).GetPtr());
    CollisionVol record{};
    record.Matrix.SetIdentity();
    // Placed at x = 10, the cube reaches from 8 to 12 along x.
    record.Matrix.m[0][0] = record.Matrix.m[1][1] = record.Matrix.m[2][2] = 4.0f;  // the cube of half size 2
    vol->GetVolumes().Add(record);
    box->SetObject(vol);
    Node_Z* spot = Plain("THIEFSPOT", Vec3f(20, 0, 5));
    // The two agents are told apart by address: loot is what the volume names as its last object,
    // other is not.
    static Agent_Z loot, other;
    // The thief follows this chain: its home leads to the volume and the volume to the box it
    // flees through.
    Answers.Links[home] = v;
    Answers.Links[v] = box;
    Answers.LastCarried = &loot;
    InstallEnemyWorld();
    gCommandHooks.GetPlayer = nullptr;
    t->CommandWorkNode = Node_ZHdl(home->GetHandle());
    Push(t, COMMAND_THIEF, 1.0f, 0.2f, 0);
    PCommand_Z pad;
    // Carrying its volume's object with the player inside: out through the box, at 0.7.
    Answers.Carried[t] = &loot;
    Answers.Inside = true;
    Run(t, pad);
    // The thief at x = 6 and the player at x = 2 are on the same side of the box, and the target
    // is the face at x = 8, the one nearest to the thief. The height of 0.1 does not show in the
    // movement.
    ExpectEnemyVec(t->CommandStack[0].Pos, Vec3f(8, 0.1f, 0), 1e-3f);
    EXPECT_EQ(t->CommandStack[0].Speed, 0.7f);
    ExpectEnemyVec(pad.Move, Vec3f(0.7f, 0, 0));
    // The player outside: to the volume.
    Answers.Inside = false;
    Run(t, pad);
    ExpectEnemyVec(t->CommandStack[0].Pos, Vec3f(10, 0, 0));
    // The volume's target without object: to that node, arriving within 0.3.
    Answers.Links[v] = spot;
    // The command reads the links again on each run, so the new target takes effect without
    // pushing the command anew.
    Run(t, pad);
    ExpectEnemyVec(t->CommandStack[0].Pos, Vec3f(20, 0, 5));
    EXPECT_FLOAT_EQ(t->CommandStack[0].Precision, 0.3f);
    // Up to here it carried the volume's own object, which it must not let go.
    EXPECT_EQ(Answers.Drops, 0);
    // Carrying another object: it lets it go and fetches the last one the volume saw.
    Answers.Carried[t] = &other;
    Answers.HasLastPos = true;
    Answers.LastPos = Vec3f(3, 0, 4);
    Run(t, pad);
    EXPECT_EQ(Answers.Drops, 1);
    // From (6, 0, 0) to (3, 0, 4) is 5 long, with direction (-0.6, 0, 0.8). Stopping 0.05 short
    // gives 3 + 0.03 and 4 - 0.04.
    ExpectEnemyVec(t->CommandStack[0].Pos, Vec3f(3.03f, 0, 3.96f), 1e-4f);
    // Nothing carried and nothing to fetch: it holds.
    Answers.HasLastPos = false;
    // The drop hook has removed the load, so the thief is empty-handed here without further
    // set-up.
    Run(t, pad);
    ExpectEnemyVec(pad.Move, VEC3F_NULL);
    // No home: it holds.
    t->CommandWorkNode = Node_ZHdl();
    // There is something to fetch again, so the missing home is the one reason left for holding.
    Answers.HasLastPos = true;
    Run(t, pad);
    ExpectEnemyVec(pad.Move, VEC3F_NULL);
    (void)p;
}
