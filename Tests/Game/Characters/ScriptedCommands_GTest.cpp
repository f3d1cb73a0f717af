// The scripted AI commands: the swatter's reach table, the entrance that hands over to the default
// command, the throwing guard's push, facing and turning back, the wanderer's spline choice, wait,
// U-turn, arrival and watch, and the raft racer's start wait and paddle strokes.
#include <cmath>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Scene/Spline_Z.h"
#include "Game/Services/MissionDef_G.h"
#include "Tests/Game/Characters/GuardFixture.h"

namespace {
// The scene that the scripted commands ask about. SetUp points gScripted at the fixture's copy and
// installs hooks that answer from it; a test fills in the fields, pushes a command on a creature's
// mover and runs it frame by frame. The command only returns a pad, so a creature changes place
// only when the test moves it, and results are read from the pad, the mover's state and its event
// flags.
struct ScriptedWorld {
    bool Racing = false, Frozen = false, Cheat = false;
    Node_Z* Race = nullptr;
    Node_Z* Spawner = nullptr;
    s32 RememberedIndex = -1;
    Node_Z* Remembered = nullptr;
    PCom_Z Default;
    // The WanderingSide hook hands out the addresses of Start and End inside the vector, so adding
    // a record may leave an address given earlier pointing at freed memory.
    struct Record {
        Node_Z* Node;
        WanderingSide_G Start, End;
        Node_Z* Next = nullptr;
    };
    std::vector<Record> Wander;
};
ScriptedWorld* gScripted = nullptr;
}  // namespace

class ScriptedCommandTest : public GuardTest {
protected:
    void SetUp() override {
        GuardTest::SetUp();
        gScripted = &S;
        gData.ClassMgr->RegisterClass("Spline_Z", "Object_Z", Spline_Z::NewObject);
        gGuardHooks.IsMissionTypeActive = [](s32 type) { return type == MISSION_TYPE_RAFT_RACE && gScripted->Racing; };
        gGuardHooks.GetRaceSpline = [] { return gScripted->Race; };
        gGuardHooks.IsCheatOn = [](const char*) { return gScripted->Cheat; };
        // A default whose Type is below 0 counts as no default: the command is still copied out,
        // but the hook returns false.
        gGuardHooks.GetDefaultCommand = [](Creatures_G*, PCom_Z& c) {
            c = gScripted->Default;
            return c.Type >= 0;
        };
        // An index of -1 means the spawner remembers nothing. The wanderer then has to choose a
        // spline by itself.
        gGuardHooks.GetSpawnerWandering = [](Creatures_G*, s32& i, bool& start, Node_ZHdl& n) {
            i = gScripted->RememberedIndex;
            start = true;
            n = gScripted->Remembered ? Node_ZHdl(gScripted->Remembered->GetHandle()) : Node_ZHdl();
            return i > -1;
        };
        gCommandHooks.InteractionsFrozen = [] { return gScripted->Frozen; };
        gCommandHooks.GetSpawnerNode = [](Creatures_G*) { return gScripted->Spawner; };
        gStateToolHooks.WanderingCount = [] { return static_cast<s32>(gScripted->Wander.size()); };
        gStateToolHooks.WanderingNode = [](s32 i) { return gScripted->Wander[i].Node; };
        gStateToolHooks.WanderingSide = [](s32 i, bool end) -> const WanderingSide_G* {
            return end ? &gScripted->Wander[i].End : &gScripted->Wander[i].Start;
        };
        gStateToolHooks.WanderingNext = [](s32 i, bool) { return gScripted->Wander[i].Next; };
        // Takes the first listed creature that is a player and answers null when there is none,
        // which is what the raft racer meets while it paddles alone.
        gStateToolHooks.GetFirstPlayer = [](s32& viewport) -> Creatures_G* {
            viewport = 0;
            for (u32 i = 0; i < Creatures_G::GetAgentCount(); ++i)
                if (Creatures_G::GetIndAgent(i)->IsPlayer()) return Creatures_G::GetIndAgent(i);
            return nullptr;
        };
    }
    void TearDown() override {
        gScripted = nullptr;
        GuardTest::TearDown();
    }
    // A spline node through the points (world space).
    Node_Z* SplineThrough(const char* name, const std::vector<Vec3f>& pts) {
        Node_Z* n = static_cast<Node_Z*>(gData.ClassMgr->NewObject(Name_Z("Node_Z"), Name_Z(name)).GetPtr());
        Spline_Z* s = static_cast<Spline_Z*>(gData.ClassMgr->NewObject(Name_Z("Spline_Z"), Name_Z(name)).GetPtr());
        Spline_Z::PointArray points;
        for (const Vec3f& q : pts) points.Add(q);
        s->BuildSpline(points);
        n->SetObject(s);
        n->Changed();
        n->Update();
        return n;
    }
    // Returns null if the creature could not be made or is not an Enemies_G; it is placed only
    // when it exists.
    Enemies_G* Enemy(const char* object, const Vec3f& p, bool skeleton = false) {
        Enemies_G* e = dynamic_cast<Enemies_G*>(NewCreature("Enemies_G", false, object, skeleton));
        if (e) Place(MoveOf(e), p);
        return e;
    }
    Creatures_G* Friend(const char* object, const Vec3f& p) {
        Creatures_G* f = NewCreature("Friends_G", false, object, false);
        if (f) Place(MoveOf(f), p);
        return f;
    }
    static void Push(CreaturesMove_G* m, s32 type, const Node_Z* node = nullptr, f32 speed = 1.0f) {
        PCom_Z c;
        c.Type = type;
        c.Speed = speed;
        if (node) c.Node = Node_ZHdl(node->GetHandle());
        m->PCom_AddCommand(true, c);
    }
    // Runs one frame of the command and returns its pad without moving the creature, so repeated
    // calls see it at the same place.
    static PCommand_Z Run(CreaturesMove_G* m, f32 dt = Dt) {
        PCommand_Z pad;
        m->GetMachineCommand(dt, pad);
        return pad;
    }
    // Runs the command and moves the creature along the pad at 2 units a second.
    static PCommand_Z Walk(CreaturesMove_G* m, f32 dt = Dt) {
        // The pad is computed from the old position and applied afterwards. A full push moves the
        // creature 2 x dt units, so a path of 4 units takes about two seconds.
        PCommand_Z pad = Run(m, dt);
        Place(m, m->GetCommandPosition() + pad.Move * (2.0f * dt));
        return pad;
    }
    // Looks at the two directions only. A pad with a pressed button still counts as neutral, so
    // tests that care about buttons check them separately.
    static bool Neutral(const PCommand_Z& p) { return p.Move.GetNorm2() == 0.0f && p.Stick.GetNorm2() == 0.0f; }
    ScriptedWorld S;
};

// ---- the swatter ----

TEST_F(ScriptedCommandTest, SwatterStrikesWhatComesWithinReach) {
    // The rows stand on both sides of each limit: a player is struck at 0.15 but not at 0.25, a
    // moving enemy at 0.25 but not at 0.35. The others each take away one condition, such as the
    // friend's movement or the swatter's free hands.
    const struct {
        const char* Name;
        const char* Kind;  // "player", "friend", "enemy"
        f32 Dist;
        bool Moving, Cheat, CarryStick, NoImpact;
        bool Struck;
        MOVE_STATES SwatterState;
    } cases[] = {
        {"player within 0.2", "player", 0.15f, false, false, false, false, true, TAPETTEATTACK},
        {"player beyond 0.2", "player", 0.25f, false, false, false, false, false, WAIT},
        {"player, shielded", "player", 0.15f, false, true, false, false, false, WAIT},
        {"player, swatter using its stick", "player", 0.15f, false, false, true, false, false, CARRYUSESTICK},
        {"standing friend", "friend", 0.1f, false, false, false, false, false, WAIT},
        {"moving friend", "friend", 0.1f, true, false, false, false, true, TAPETTEATTACK},
        {"moving enemy within 0.3", "enemy", 0.25f, true, false, false, false, true, IMPACTENEMIES},
        {"moving enemy beyond 0.3", "enemy", 0.35f, true, false, false, false, false, WAIT},
        {"enemy without impact", "enemy", 0.25f, true, false, false, true, false, WAIT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        S.Cheat = c.Cheat;
        Enemies_G* swatter = Enemy("SWATTER", {0, 0, 0});
        CreaturesMove_G* sm = MoveOf(swatter);
        sm->SetCurrentState(c.CarryStick ? CARRYUSESTICK : WAIT);
        Creatures_G* v = nullptr;
        const Vec3f at(c.Dist, 0, 0);
        if (!std::strcmp(c.Kind, "player")) v = Player(at)->FastAgent;
        else if (!std::strcmp(c.Kind, "friend")) v = Friend("FRIEND", at);
        else v = Enemy("VICTIM", at);
        ASSERT_NE(v, nullptr);
        CreaturesMove_G* vm = MoveOf(v);
        Place(vm, at);
        // A total speed other than zero is what makes the victim count as moving; its position
        // stays fixed.
        if (c.Moving) vm->TotalSpeed = Vec3f(0.5f, 0, 0);
        if (c.NoImpact) static_cast<Enemies_G*>(v)->Perception.NoTapetteImpact = true;
        vm->SetCurrentState(WAIT);
        Push(sm, COMMAND_TAPETTE);
        // The swatter never walks while it strikes, so the pad is neutral in every row, struck or
        // not.
        EXPECT_TRUE(Neutral(Run(sm)));
        EXPECT_EQ((vm->EventFlags & SWATTER_EVENT_STRUCK) != 0, c.Struck);
        EXPECT_EQ(sm->GetCurrentState(), c.SwatterState);
        if (c.Struck && std::strcmp(c.Kind, "enemy") != 0) {
            EXPECT_EQ(vm->ImpactType, 1000);
            // The victim stands on the +X side, so -1 means that the vector points from the victim
            // back to the swatter.
            EXPECT_NEAR(vm->ImpactVector.x, -1.0f, 1e-5f);
        }
        if (c.Struck && !std::strcmp(c.Kind, "enemy")) {
            // Striking an enemy puts both creatures into IMPACTENEMIES: the table checks the
            // swatter, and this line the victim.
            EXPECT_EQ(vm->GetCurrentState(), IMPACTENEMIES);
            EXPECT_TRUE(sm->EventFlags & SWATTER_EVENT_STICK);
        }
        // The swatter never strikes itself.
        EXPECT_FALSE(sm->EventFlags & SWATTER_EVENT_STRUCK);
        // Both go before the next row, or that row's swatter would find the old victim still
        // within reach.
        gData.ClassMgr->DeleteHandle(v->GetHandle());
        gData.ClassMgr->DeleteHandle(swatter->GetHandle());
    }
}

// ---- the entrance ----

TEST_F(ScriptedCommandTest, RespawnWalksInThenHandsOverToTheDefaultCommand) {
    Node_Z* path = SplineThrough("ENTRANCE", {{0, 0, 0}, {0, 0, 2}, {0, 0, 4}});
    Enemies_G* e = Enemy("COMER", {0, 0, 0});
    CreaturesMove_G* m = MoveOf(e);
    // Set before the entrance ends, because the command asks for the default when it hands over.
    S.Default.Type = COMMAND_DONT_MOVE;
    Push(m, COMMAND_RESPAWN_ON_SPLINE, path);
    PCommand_Z pad = Walk(m);
    EXPECT_GT(pad.Move.z, 0.5f);
    EXPECT_FLOAT_EQ(m->CommandStack[0].Precision, -10.0f);
    // Starts at 1 for the frame already walked. The limit of 400 ends the loop if the handover
    // never comes.
    s32 frames = 1;
    while (m->CommandStack[0].Type == COMMAND_RESPAWN_ON_SPLINE && frames < 400) {
        Walk(m);
        ++frames;
    }
    ASSERT_LT(frames, 400);
    EXPECT_GT(m->GetCommandPosition().z, 3.5f);
    // The default replaces the entrance in entry 0 instead of being stacked on it, so the size
    // stays 1. The last index of -1 records that the new command has not run yet, which lets the
    // next frame treat it as new.
    ASSERT_EQ(m->CommandStack.GetSize(), 1);
    EXPECT_EQ(m->CommandStack[0].Type, COMMAND_DONT_MOVE);
    EXPECT_EQ(m->CommandLastIndex, -1);
    // The default command starts in the next frame.
    Run(m);
    EXPECT_EQ(m->CommandLastIndex, 0);
    EXPECT_TRUE(m->CommandIsNew);
}

// ---- the throwing guard ----

TEST_F(ScriptedCommandTest, ThrowingGuardPushesFacesAndTurnsBack) {
    Node_Z* spawn = CreatureNode("SPAWN", false, {0, 0, 0});
    S.Spawner = spawn;
    Enemies_G* e = Enemy("THROWER", {0, 0, 0});
    CreaturesMove_G* m = MoveOf(e);
    // Just behind the guard and 0.1 higher. The push still has a full 1 along Z, so the height
    // takes no share of it.
    PlayerMove_G* p = Player({0, 0.1f, -0.05f});
    m->SetCurrentState(WAIT);
    Push(m, COMMAND_THROWING_GUARD);
    // Standing on it, behind it: pushed, not seen.
    Run(m);
    EXPECT_TRUE(p->EventFlags & THROWER_EVENT_PUSHED);
    EXPECT_EQ(p->ImpactType, 1);
    EXPECT_NEAR(p->ImpactVector.z, 1.0f, 1e-5f);
    EXPECT_FALSE(m->EventFlagsHigh & WATCH_EVENT_SEES);
    // In front: seen, faced, reported once.
    p->EventFlags = 0;
    Place(p, {0.5f, 0, 6});
    // Two runs with the player in view, yet each list below holds one entry, so staying in sight
    // adds no second report.
    Run(m);
    Run(m);
    EXPECT_FALSE(p->EventFlags & THROWER_EVENT_PUSHED);
    EXPECT_EQ(m->GetCurrentState(), SURPRISETHROWINGGUARD);
    EXPECT_TRUE(m->EventFlagsHigh & WATCH_EVENT_SEES);
    EXPECT_TRUE(m->HasPositionToFace);
    EXPECT_FLOAT_EQ(m->PositionToFace.z, 6.0f);
    EXPECT_EQ(p->SightCreatures.GetSize(), 1);
    EXPECT_EQ(p->DangerCreatures.GetSize(), 1);
    // Lost while waiting: back to the spawn direction, reports withdrawn.
    m->SetCurrentState(WAIT);
    Place(p, {0, 0, -6});
    Run(m);
    EXPECT_FALSE(m->EventFlagsHigh & (WATCH_EVENT_SEES | WATCH_EVENT_DANGER | WATCH_EVENT_TURNED));
    // The spawn node stands at the origin and looks along +Z, so the point to face is one unit
    // ahead of it, at z = 1.
    EXPECT_FLOAT_EQ(m->PositionToFace.z, 1.0f);
    EXPECT_EQ(p->SightCreatures.GetSize(), 0);
    EXPECT_EQ(p->DangerCreatures.GetSize(), 0);
    // A wall between: in danger, not seen, no facing.
    m->ClearPositionToFace();
    Place(p, {0, 0, 6});
    // The wall stands at 3, between the guard at 0 and the player at 6. The last check allows the
    // guard to face some other point, but not the player's.
    Blocker(3.0f);
    Run(m);
    EXPECT_FALSE(m->EventFlagsHigh & WATCH_EVENT_SEES);
    EXPECT_FALSE(m->HasPositionToFace && m->PositionToFace.z == 6.0f);
}

// ---- the wanderer ----

class WandererTest : public ScriptedCommandTest {
protected:
    // Two parallel paths, each 6 long and 20 apart, with each naming the other as its next. The
    // distance leaves no doubt about which is nearer.
    void SetUp() override {
        ScriptedCommandTest::SetUp();
        A = SplineThrough("WANDER_A", {{0, 0, 0}, {0, 0, 3}, {0, 0, 6}});
        B = SplineThrough("WANDER_B", {{20, 0, 0}, {20, 0, 3}, {20, 0, 6}});
        S.Wander.push_back({A, {}, {}, B});
        S.Wander.push_back({B, {}, {}, A});
    }
    // The command is pushed without a node, so the wanderer finds its own spline on the first run.
    // Watching is off unless asked for, which keeps players out of the walking tests.
    CreaturesMove_G* Wanderer(const Vec3f& p, bool watch = false) {
        Enemies_G* e = Enemy("WANDERER", p);
        e->Perception.SeeGuard = watch;
        e->Perception.SeeDist = 4.0f;
        CreaturesMove_G* m = MoveOf(e);
        m->SetCurrentState(WAIT);
        Push(m, COMMAND_WANDERING_SPLINE);
        return m;
    }
    Node_Z* A = nullptr;
    Node_Z* B = nullptr;
};

TEST_F(WandererTest, PicksTheNearestSplineOrResumesTheSpawners) {
    // This spot is 0.2 from B and 20.2 from A, so B with index 1 is chosen. The second wanderer
    // stands at the same place but takes A, because the spawner's memory goes before distance.
    CreaturesMove_G* m = Wanderer({20.2f, 0, 5.5f});
    Run(m);
    EXPECT_EQ(m->WanderingSplineIndex, 1);
    EXPECT_FALSE(m->WanderingSplineSet);
    EXPECT_EQ(static_cast<Node_Z*>(m->CommandNode), B);
    EXPECT_FLOAT_EQ(m->CommandStack[0].Speed, 1.0f);
    S.RememberedIndex = 0;
    S.Remembered = A;
    CreaturesMove_G* r = Wanderer({20.2f, 0, 5.5f});
    Run(r);
    EXPECT_EQ(r->WanderingSplineIndex, 0);
    EXPECT_EQ(static_cast<Node_Z*>(r->CommandNode), A);
}

TEST_F(WandererTest, ArrivesWaitsAndGoesOn) {
    S.Wander[0].End.Wait = 0.5f;
    S.Wander[0].End.Anim = 4;
    CreaturesMove_G* m = Wanderer({0, 0, 0.2f});
    m->VerySmoothSpeedLength = 1.0f;
    s32 frames = 0;
    // It starts 0.2 along A and has nearly 6 units to go, about three seconds at the speed of
    // Walk. The end's animation, not its position, marks the arrival.
    while (m->GetCurrentState() != STATIC_ACTION && frames < 400) {
        const PCommand_Z pad = Walk(m);
        if (frames == 0) {
            EXPECT_GT(pad.Move.z, 0.5f);
        }
        ++frames;
    }
    ASSERT_LT(frames, 400);
    // The side's Anim of 4 is not used as it stands: it reaches the mover as animation 327.
    EXPECT_EQ(m->StaticActionAnim, 327);
    EXPECT_TRUE(m->CommandSplineFlag);
    // The end's wait, then the next spline from its nearer end.
    m->SetCurrentState(WAIT);
    EXPECT_TRUE(Neutral(Run(m)));
    // The next spline is already chosen in the first frame of the wait, so the index alone does
    // not show that the wanderer has set off.
    EXPECT_EQ(m->WanderingSplineIndex, 1);
    for (s32 i = 0; i < 23; ++i) EXPECT_TRUE(Neutral(Run(m))) << i;
    // Then it goes on: B's nearer end lies 20 away to its side and behind, so it turns round first.
    s32 more = 0;
    while (m->GetCurrentState() != UTURNBYCOMMAND && more < 10) {
        Run(m);
        ++more;
    }
    EXPECT_LT(more, 4);
    EXPECT_FALSE(m->WanderingSplineSet);
}

TEST_F(WandererTest, MissionConditionHoldsAtTheEnd) {
    MissionDef_G mission;
    // Both ends carry the condition, so the hold does not depend on which end the wanderer takes
    // as reached.
    S.Wander[0].End.MissionOpen = &mission;
    S.Wander[0].Start.MissionOpen = &mission;
    S.Wander[0].Start.Wait = 1.0f;
    CreaturesMove_G* m = Wanderer({0, 0, 5.9f});
    Run(m);
    ASSERT_EQ(m->WanderingSplineIndex, 0);
    // Set by hand to mean "arrived", which spares the walk to the end.
    m->CommandSplineFlag = true;
    for (s32 i = 0; i < 10; ++i) Run(m);
    EXPECT_TRUE(m->CommandSplineFlag);
    EXPECT_EQ(m->WanderingSplineIndex, 0);
    // Opening the mission is what frees it: one run clears the arrival flag, ends the static
    // action and moves on to spline 1.
    mission.SetOpened(true);
    m->SetCurrentState(STATIC_ACTION);
    Run(m);
    EXPECT_FALSE(m->CommandSplineFlag);
    EXPECT_EQ(m->GetCurrentState(), WAIT);
    EXPECT_EQ(m->WanderingSplineIndex, 1);
}

TEST_F(WandererTest, TargetStraightBehindTurnsRoundToASeededSide) {
    std::vector<f32> sides;
    // A target exactly behind favours neither side, so a random draw decides. Six seeds must give
    // each side at least once; another draw made before this one could change which side a seed
    // yields.
    for (s32 seed : {1, 2, 3, 4, 5, 6}) {
        InitRandom(seed);
        CreaturesMove_G* m = Wanderer({0, 0, 3.0f});
        m->WanderingSplineIndex = 0;
        Run(m);
        // Walking toward the start, which lies straight behind.
        m->WanderingSplineSet = false;
        m->CommandNode = Node_ZHdl(A->GetHandle());
        m->SetCurrentState(WAIT);
        Run(m);
        EXPECT_EQ(m->GetCurrentState(), UTURNBYCOMMAND);
        EXPECT_NEAR(std::fabs(m->CommandWorkVec1.x), 0.1f, 1e-5f);
        sides.push_back(m->CommandWorkVec1.x);
        gData.ClassMgr->DeleteHandle(m->FastAgent->GetHandle());
    }
    bool left = false, right = false;
    for (f32 s : sides) (s > 0 ? left : right) = true;
    EXPECT_TRUE(left && right);
}

TEST_F(WandererTest, WatchConeWidensOnceSeenAndReportsOnce) {
    CreaturesMove_G* m = Wanderer({0, 0, 0}, true);
    PlayerMove_G* p = Player({0, 0, 3.0f});
    Run(m);
    EXPECT_EQ(m->GetCurrentState(), SURPRISEDBYRAT);
    EXPECT_TRUE(m->EventFlagsHigh & WATCH_EVENT_SEES);
    EXPECT_TRUE(m->EventFlagsHigh & WATCH_EVENT_DANGER);
    // Five more frames in sight must leave both lists at one entry.
    for (s32 i = 0; i < 5; ++i) Run(m);
    EXPECT_EQ(p->SightCreatures.GetSize(), 1);
    EXPECT_EQ(p->DangerCreatures.GetSize(), 1);
    EXPECT_FLOAT_EQ(m->WanderingEyeHeight, 0.0f);
    // 38.7 degrees off (cosine 0.78) and 4.2 away: only a wanderer that saw the player still sees it.
    const f32 a = std::acos(0.78f);
    // About 2.6 to the side and 3.3 ahead, which is 4.2 in all and so beyond the SeeDist of 4
    // given to the wanderers. The fresh one at the same spot has not seen the player before and
    // must miss it.
    Place(p, {4.2f * std::sin(a), 0, 4.2f * std::cos(a)});
    Run(m);
    EXPECT_TRUE(m->EventFlagsHigh & WATCH_EVENT_SEES);
    CreaturesMove_G* fresh = Wanderer({0, 0, 0}, true);
    Run(fresh);
    EXPECT_FALSE(fresh->EventFlagsHigh & WATCH_EVENT_SEES);
    // Out of both: the reports go, once each.
    Place(p, {0, 0, -3});
    Run(m);
    EXPECT_FALSE(m->EventFlagsHigh & (WATCH_EVENT_SEES | WATCH_EVENT_DANGER));
    EXPECT_EQ(p->SightCreatures.GetSize(), 0);
    EXPECT_EQ(p->DangerCreatures.GetSize(), 0);
}

// ---- the raft racer ----

TEST_F(ScriptedCommandTest, RaftRacerWaitsThenPaddlesAtMostEveryFifthOfASecond) {
    S.Race = SplineThrough("COURSE", {{0, 0, 0}, {0, 0, 20}, {0, 0, 40}});
    S.Racing = true;
    CreaturesMove_G* m = MoveOf(NewCreature("Creatures_G", false, "RACER", false));
    Place(m, {0, 0, 1});
    m->PCom_RaceRaft(true);
    // 0.1 s of neutral pads first.
    for (s32 i = 0; i < 4; ++i) EXPECT_TRUE(Neutral(Run(m))) << i;
    // Counts on from the four neutral frames above. The first pad that is not neutral ends the
    // loop, and it must come after at most six neutral ones.
    s32 f = 4;
    while (Neutral(Run(m)) && f < 10) ++f;
    EXPECT_LE(f, 6);
    // Collects the times of the frames that press the button. The racer is not moved meanwhile, so
    // its lead stays constant for the whole measurement.
    auto strokes = [&](f32 seconds) {
        std::vector<f32> at;
        for (f32 t = 0.0f; t < seconds; t += Dt)
            if (Run(m).Button(PAD_CONTEXT).Pressed) at.push_back(t);
        return at;
    };
    // Alone (no player: no lead), strokes come 0.2 to 1.0 s apart.
    const std::vector<f32> alone = strokes(20.0f);
    // With at most about a second between strokes, 20 seconds hold well over 15 of them.
    ASSERT_GT(alone.size(), 15u);
    for (size_t i = 1; i < alone.size(); ++i) {
        EXPECT_GT(alone[i] - alone[i - 1], 0.2f - 1e-4f);
        // A stroke can only fall on a whole frame, hence the two frames of slack on top of the 1.0
        // s.
        EXPECT_LT(alone[i] - alone[i - 1], 1.0f + 2 * Dt);
    }
    // Leading the player by more than a unit of course paddles less often.
    PlayerMove_G* p = Player({0, 0, 0});
    // The racer is now 30 units ahead of the player. Later the player is put at 39, which leaves
    // the racer 9 behind, and it must paddle more often again.
    Place(m, {0, 0, 30});
    const std::vector<f32> leading = strokes(20.0f);
    EXPECT_LT(leading.size(), alone.size());
    Place(p, {0, 0, 39});
    const std::vector<f32> behind = strokes(20.0f);
    EXPECT_GT(behind.size(), leading.size());
    // A freeze restarts the wait.
    S.Frozen = true;
    EXPECT_TRUE(Neutral(Run(m)));
    S.Frozen = false;
    for (s32 i = 0; i < 4; ++i) EXPECT_TRUE(Neutral(Run(m))) << i;
}

// A race course without length holds with a neutral pad.
TEST_F(ScriptedCommandTest, RaftRacerHoldsOnACourseWithoutLength) {
    // Three equal points give a course of length 0, on which no direction or progress can be
    // worked out.
    S.Race = SplineThrough("POINT", {{0, 0, 5}, {0, 0, 5}, {0, 0, 5}});
    S.Racing = true;
    CreaturesMove_G* m = MoveOf(NewCreature("Creatures_G", false, "RACER", false));
    Place(m, {0, 0, 1});
    m->PCom_RaceRaft(true);
    // The start wait is over after about six frames, so 100 frames show that the course itself
    // holds the racer back.
    for (s32 i = 0; i < 100; ++i) {
        const PCommand_Z pad = Run(m);
        ASSERT_TRUE(Neutral(pad));
        ASSERT_FALSE(pad.Button(PAD_CONTEXT).Pressed);
    }
}
