// WALK, RUN and RUNEND through the rig: the speed table of the changes (each at the frame the
// watched speed crosses its threshold), the stop after a run, the animations and their speeds, the
// running animation's direction, rise and chase cycles, the U-turn request, the exits and their
// order, and the run's determinism.
#include <cmath>
#include <string>
#include <vector>

#include "Tests/Support/CreatureRig.h"
#include "Tests/Support/ZAllocSpy.h"

class CreatureWalkStatesTest : public CreatureRigTest {
protected:
    static constexpr f32 R = 3.0f;
    static RigOwnerSettings Who(bool player) {
        RigOwnerSettings s;
        s.Player = player;
        return s;
    }
    static f32 HSpeed(const Vec3f& v) { return std::sqrt(v.x * v.x + v.z * v.z); }
    // The first frame from `from` on whose watched speed is above (or below) k R.
    static s32 FirstAbove(const Rig& r, f32 k, s32 from = 0) {
        for (const RigFrame& f : r.Frames)
            if (f.Frame >= from && HSpeed(f.WatchTotalSpeed) > k * R) return f.Frame;
        return -1;
    }
    static s32 FirstBelow(const Rig& r, f32 k, s32 from = 0) {
        for (const RigFrame& f : r.Frames)
            if (f.Frame >= from && HSpeed(f.WatchTotalSpeed) < k * R) return f.Frame;
        return -1;
    }
    // The first frame the state was entered at or after `from`.
    static s32 EnteredAt(const Rig& r, s32 state, s32 from = 0) {
        for (const RigFrame& f : r.Frames)
            if (f.Frame >= from)
                for (s32 e : f.Entered)
                    if (e == state) return f.Frame;
        return -1;
    }
    // Frames from the entry frame (time 0) until the time in a state first exceeds t.
    static s32 FramesToExceed(f32 t, f32 dt) {
        s32 n = 0;
        for (f32 sum = 0.0f; !(sum > t); sum += dt) ++n;
        return n;
    }
};

// The speed table: steady sticks from WAIT, player and non-player, R = 3.0. Each change happens in
// the frame the watched speed crosses its threshold; a player's stick under a third gives no speed.
TEST_F(CreatureWalkStatesTest, TheSpeedTableChangesStateAtItsThresholds) {
    struct Row {
        const char* What;
        bool Player;
        f32 Stick;
        MOVE_STATES End;
    };
    const Row rows[] = {
        {"player, a fifth of the stick: dead zone", true, 0.2f, WAIT},
        {"player, half: walks", true, 0.5f, WALK},
        {"player, 0.69: walks (inside the gap)", true, 0.69f, WALK},
        {"player, full: runs", true, 1.0f, RUN},
        {"creature, a fifth: walks", false, 0.2f, WALK},
        {"creature, full: runs", false, 1.0f, RUN},
    };
    s32 i = 0;
    for (const Row& row : rows) {
        const std::string object = "T" + std::to_string(i);
        Rig& r = Spawn(Who(row.Player), Vec3f(-30.0f + 8.0f * static_cast<f32>(i++), 0, -30), object.c_str());
        Hold(r, Stick(0, 0), 5);
        Hold(r, Stick(0, row.Stick), 115);
        Steps(120);
        SCOPED_TRACE(row.What);
        EXPECT_EQ(r.M->CurrentState, row.End) << r.Dump();
        const s32 walk = EnteredAt(r, WALK);
        if (row.End == WAIT) {
            EXPECT_EQ(walk, -1);
            EXPECT_EQ(HSpeed(r.M->TotalSpeed), 0.0f);
        } else {
            EXPECT_EQ(walk, FirstAbove(r, 0.05f)) << r.Dump();
        }
        if (row.End == RUN) {
            EXPECT_EQ(EnteredAt(r, RUN), FirstAbove(r, 0.71f)) << r.Dump();
        } else {
            EXPECT_EQ(EnteredAt(r, RUN), -1);
        }
        for (Rig& other : Rigs) other.M->FastNode->EnableFlag(NODE_HIDDEN);
    }
}

// RUN -> WALK below 0.66 R; inside the gap (0.66 R to 0.71 R) RUN stays; WALK right after the run
// goes to RUNEND in the frame the speed drops under 0.025 R.
TEST_F(CreatureWalkStatesTest, RunSlowsToWalkBelowTheGapAndStopsThroughRunEnd) {
    struct Row {
        f32 Stick;
        bool Walks;
    };
    s32 i = 0;
    for (const Row& row : {Row{0.69f, false}, Row{0.6f, true}}) {
        const std::string object = "G" + std::to_string(i);
        Rig& r = Spawn(Who(true), Vec3f(-30.0f + 10.0f * static_cast<f32>(i++), 0, -30), object.c_str());
        Hold(r, Stick(0, 1), 30);
        Hold(r, Stick(0, row.Stick), 30);
        Steps(60);
        ASSERT_GE(EnteredAt(r, RUN), 0) << r.Dump();
        EXPECT_EQ(r.M->CurrentState, row.Walks ? WALK : RUN) << r.Dump();
        if (row.Walks) {
            EXPECT_EQ(EnteredAt(r, WALK, 30), FirstBelow(r, 0.66f, 30)) << r.Dump();
        }
        for (Rig& other : Rigs) other.M->FastNode->EnableFlag(NODE_HIDDEN);
    }
    Rig& r = Spawn(Who(true), Vec3f(0, 0, -30), "STOP");
    Hold(r, Stick(0, 1), 30);
    Hold(r, Stick(0, 0), 10);
    Steps(40);
    const s32 stop = FirstBelow(r, 0.025f, 30);
    ASSERT_GE(stop, 30);
    EXPECT_EQ(EnteredAt(r, RUNEND), stop) << r.Dump();
    EXPECT_EQ(r.StatesBetween(stop, stop), (std::vector<s32>{WALK, RUNEND})) << r.Dump();
    EXPECT_EQ(r.M->CurrentAnim, 12);
    EXPECT_EQ(HSpeed(r.M->TotalSpeed), 0.0f);
}

// WALK entered from WAIT with a speed that drops at once stays until 0.3 s in WALK (WAIT was left
// less than 0.4 s ago); a walk that did not follow a run ends in WAIT, not RUNEND.
TEST_F(CreatureWalkStatesTest, AShortWalkFallsBackToWaitOnlyAfterItsMinimumTime) {
    for (f32 dt : {1.0f / 60.0f, 1.0f / 50.0f}) {
        Rigs.clear();
        const char* object = dt < 0.018f ? "W60" : "W50";
        Rig& r = Spawn(Who(true), Vec3f(dt < 0.018f ? -10.0f : 0.0f, 0, -30), object);
        Hold(r, Stick(0, 0), 5);
        Hold(r, Stick(0, 0.5f), 1);
        Hold(r, Stick(0, 0), 40);
        for (s32 k = 0; k < 46; ++k) Step(dt);
        const s32 walk = EnteredAt(r, WALK);
        ASSERT_GT(walk, 0) << r.Dump();
        const s32 back = EnteredAt(r, WAIT, walk);
        EXPECT_EQ(back, walk + FramesToExceed(0.3f, dt)) << r.Dump();
        EXPECT_EQ(EnteredAt(r, RUNEND), -1);
        for (Rig& other : Rigs) other.M->FastNode->EnableFlag(NODE_HIDDEN);
    }
}

// RUNEND: back to WAIT when its animation has played, or at once when the stick is pushed beyond
// 0.3 (then walking off). The stick's speed reaches the watched speed one frame after the walk
// update (the speed update keeps the speed the frame started with as the watched one): from
// RUNEND's stop the walk starts in the next frame; a creature already moving walks off in the
// entry frame of WAIT.
TEST_F(CreatureWalkStatesTest, RunEndEndsWithItsAnimationOrAPushedStick) {
    Rig& r = Spawn(Who(true), Vec3f(0, 0, -30), "END");
    Anim("END", 12, 0.4f);
    Hold(r, Stick(0, 1), 30);
    Hold(r, Stick(0, 0), 40);
    Steps(70);
    const s32 end = EnteredAt(r, RUNEND);
    ASSERT_GT(end, 0) << r.Dump();
    const s32 wait = EnteredAt(r, WAIT, end);
    // The animation plays from the entry frame's end: 0.4 s at 1/50 s.
    EXPECT_GE(wait - end, 19) << r.Dump();
    EXPECT_LE(wait - end, 21) << r.Dump();
    EXPECT_EQ(r.M->CurrentState, WAIT);

    Rig& p = Spawn(Who(true), Vec3f(10, 0, -30), "PUSH");
    Hold(p, Stick(0, 1), 30);
    Hold(p, Stick(0, 0), 3);
    Hold(p, Stick(0, 0.5f), 10);
    Steps(43);
    const s32 stop = EnteredAt(p, RUNEND);
    ASSERT_GT(stop, 0) << p.Dump();
    const s32 push = EnteredAt(p, WAIT, stop);
    EXPECT_EQ(push, 33) << p.Dump();
    EXPECT_EQ(EnteredAt(p, WALK, push), push + 1) << p.Dump();

    // Already moving: WAIT forced while walking walks off in its entry frame.
    Rig& m = Spawn(Who(true), Vec3f(20, 0, -30), "MOVING");
    Hold(m, Stick(0, 0.5f), 40);
    Steps(20);
    ASSERT_EQ(m.M->CurrentState, WALK);
    m.M->ForceCurrentState(WAIT);
    Step();
    EXPECT_EQ(m.Frames.back().Entered, (std::vector<s32>{WAIT, WALK})) << m.Dump();
}

// The animation speeds: a player's walk is never under 1.0 (5 s, the kitchen boy 0.66 s), a
// creature's s / its walk speed and its run s / its run speed, an animation speed at or below
// 1e-6 counting as 1.0.
TEST_F(CreatureWalkStatesTest, AnimationSpeedsFollowTheGroundSpeed) {
    struct Row {
        const char* What;
        bool Player, Fenworth;
        f32 RunSpeed, WalkAnim, RunAnim, Stick;
        MOVE_STATES State;
        f32 Speed;  // the animation speed for a ground speed s = stick x run speed
    };
    const Row rows[] = {
        {"player, slow", true, false, 0.4f, 1, 1, 0.4f, WALK, 1.0f},
        {"player", true, false, 3.0f, 1, 1, 0.5f, WALK, 7.5f},
        {"kitchen boy, slow", true, true, 3.0f, 1, 1, 0.5f, WALK, 1.0f},
        {"kitchen boy", true, true, 6.0f, 1, 1, 0.6f, WALK, 0.66f * 3.6f},
        {"creature", false, false, 3.0f, 2.0f, 1, 0.5f, WALK, 0.75f},
        {"creature, no walk speed", false, false, 3.0f, 0.0f, 1, 0.5f, WALK, 1.0f},
        {"creature running", false, false, 3.0f, 1, 4.0f, 1.0f, RUN, 0.75f},
        {"creature running, no run speed", false, false, 3.0f, 1, 1e-7f, 1.0f, RUN, 1.0f},
    };
    s32 i = 0;
    for (const Row& row : rows) {
        RigOwnerSettings s = Who(row.Player);
        s.Fenworth = row.Fenworth;
        s.RunSpeed = row.RunSpeed;
        s.WalkAnimSpeed = row.WalkAnim;
        s.RunAnimSpeed = row.RunAnim;
        const std::string object = "A" + std::to_string(i);
        Rig& r = Spawn(s, Vec3f(-35.0f + 7.0f * static_cast<f32>(i++), 0, -35), object.c_str());
        Hold(r, Stick(0, row.Stick), 150);
        Steps(150);
        SCOPED_TRACE(row.What);
        ASSERT_EQ(r.M->CurrentState, row.State) << r.Dump();
        const f32 ground = HSpeed(r.M->WatchTotalSpeed);
        EXPECT_NEAR(ground, row.Stick * row.RunSpeed, 1e-4f);
        EXPECT_NEAR(r.M->AnimSpeed, row.Speed, 1e-4f) << r.Dump();
        for (Rig& other : Rigs) other.M->FastNode->EnableFlag(NODE_HIDDEN);
    }
}

// GetAnimationDir: the octant of the angle from the watched speed to the speed, 0 under 0.1.
TEST_F(CreatureWalkStatesTest, TheAnimationDirectionIsTheOctantOfTheRunAgainstTheWatch) {
    Rig& r = Spawn({});
    CreaturesMove_G* c = r.M;
    struct Row {
        f32 Angle;  // of the speed from the watched direction (+z), toward +x positive
        f32 Speed;
        s32 Octant;
    };
    const f32 pi = 3.14159265f;
    const Row rows[] = {
        {0.0f, 2.0f, 0},          {-pi / 4, 2.0f, 1},      {-pi / 2, 2.0f, 2},    {-3 * pi / 4, 2.0f, 3},
        {pi, 2.0f, 4},            {3 * pi / 4, 2.0f, 5},   {pi / 2, 2.0f, 6},     {pi / 4, 2.0f, 7},
        {0.001f, 2.0f, 8},        {pi / 2, 0.09f, 0},      {pi, 0.0f, 0},         {-pi / 2, 0.1f, 2},
    };
    for (const Row& row : rows) {
        c->WatchTotalSpeed = Vec3f(0, 0, 3.0f);
        c->TotalSpeed = Vec3f(std::sin(row.Angle) * row.Speed, 0, std::cos(row.Angle) * row.Speed);
        EXPECT_EQ(PST_TOOLS_GetAnimationDir(c), row.Octant) << row.Angle << " " << row.Speed;
    }
    // The octant indexes the nine directions; the last is the front again.
    EXPECT_EQ(MoveAnimDirTab[0], VEC3F_FRONT);
    EXPECT_EQ(MoveAnimDirTab[8], VEC3F_FRONT);
    EXPECT_EQ(MoveAnimDirTab[2], VEC3F_LEFT);
    EXPECT_EQ(MoveAnimDirTab[6], VEC3F_RIGHT);
    EXPECT_EQ(MoveAnimDirTab[4], VEC3F_BACK);
}

// The running animation of a player: a steep rise (vertical effective speed above 1.0) starts the
// rise animation 19 once, with one vibration, and goes back to 11 once 19 has played its length;
// over ground of surface kind 8 it stays on 11. (Driven frame by frame on a running player: the
// rig's slope is climbed by the collision's push-out, which leaves the ground contact.)
TEST_F(CreatureWalkStatesTest, ARiseStartsItsAnimationOnceWithOneVibration) {
    for (bool kind8 : {false, true}) {
        Events().clear();
        const char* object = kind8 ? "K8" : "RISE";
        Rig& r = Spawn(Who(true), Vec3f(kind8 ? 5.0f : 0.0f, 0, -30), object);
        Anim(object, 19, 0.5f);
        Hold(r, Stick(0, 1), 20);
        Steps(20);
        ASSERT_EQ(r.M->CurrentState, RUN) << r.Dump();
        CreaturesMove_G* c = r.M;
        PlayAnim_Z* player = r.Owner->GetPlayAnim();
        ASSERT_NE(player, nullptr);
        PCommand_Z pad;
        s32 riseStarts = 0, prev = c->CurrentAnim, riseFrame = -1, back = -1;
        for (s32 k = 0; k < 60; ++k) {
            // Climbing for the first 40 frames.
            c->EffectiveSpeed = Vec3f(-3.0f, k < 40 ? 1.5f : 0.0f, 0.0f);
            c->GroundFlags = kind8 ? static_cast<u32>(CreatureWorld::LEDGE) : static_cast<u32>(CreatureWorld::FLOOR);
            PST_TOOLS_ManageRunAnimation(c, Dt, pad, 0.0f);
            player->Update(Dt);
            const s32 a = c->CurrentAnim;
            if (a == 19 && prev != 19 && riseFrame < 0) riseFrame = k;
            if (a == 19 && prev != 19) ++riseStarts;
            if (a == 11 && prev == 19 && back < 0) back = k;
            prev = a;
        }
        SCOPED_TRACE(object);
        const std::vector<RigEvent> rumbles = EventsOf("rumble");
        if (kind8) {
            EXPECT_EQ(riseStarts, 0);
            EXPECT_TRUE(rumbles.empty());
            EXPECT_EQ(c->CurrentAnim, 11);
            continue;
        }
        EXPECT_EQ(riseFrame, 0);
        // 19 plays its 0.5 s (at the run's animation speed 1: the tool sets no speed), then 11;
        // the climb still under way starts it again, each time with its vibration.
        EXPECT_GE(back, 24);
        EXPECT_LE(back, 26);
        EXPECT_EQ(static_cast<s32>(rumbles.size()), riseStarts);
        ASSERT_FALSE(rumbles.empty());
        EXPECT_EQ(rumbles[0].Id, 1);
        EXPECT_FLOAT_EQ(rumbles[0].Value, 255.0f);
        EXPECT_EQ(riseStarts, 2);
        EXPECT_EQ(c->CurrentAnim, 11);
    }
}

// A chase creature's run cycles are 20 + Alea(0, 3), drawn at entry and at each cycle end; its
// walk direction follows the octant.
TEST_F(CreatureWalkStatesTest, AChaseOwnerDrawsItsRunningCycles) {
    RigOwnerSettings s;
    s.ChaseAnim = true;
    Rig& r = Spawn(s, Vec3f(0, 0, -30), "CHASE");
    for (s32 a = 20; a <= 23; ++a) Anim("CHASE", a, 0.3f);
    Hold(r, Stick(0, 0), 5);
    Hold(r, Stick(0, 1), 200);
    Steps(5);
    InitRandom(99);
    Ran1State_Z predict(99);
    predict.Next();
    s32 entry = -1;
    for (s32 k = 0; k < 150; ++k) {
        Step();
        if (entry < 0 && r.M->CurrentState == RUN) entry = r.M->CurrentAnim;
    }
    ASSERT_EQ(r.M->CurrentState, RUN) << r.Dump();
    // The entry draw is the first of the sequence.
    EXPECT_EQ(entry, 20 + static_cast<s32>(3.9999f * predict.Next()));
    EXPECT_GE(r.M->CurrentAnim, 20);
    EXPECT_LE(r.M->CurrentAnim, 23);
    // Running straight ahead: the walk direction is the front (octant 0).
    EXPECT_TRUE(r.M->WalkDirectionSet);
    EXPECT_NEAR(r.M->WalkDirection[0].z, 1.0f, 1e-4f);
}

// RUN's U-turn request needs the hero (HasKavo): fast, the stick reversed beyond the cosine -0.2.
TEST_F(CreatureWalkStatesTest, OnlyTheHeroAsksForTheRunningUTurn) {
    for (bool kavo : {true, false}) {
        RigOwnerSettings s = Who(true);
        s.Kavo = kavo;
        const char* object = kavo ? "KAVO" : "NOKAVO";
        Rig& r = Spawn(s, Vec3f(kavo ? -10.0f : 5.0f, 0, -30), object);
        Hold(r, Stick(0, 1), 60);
        Hold(r, Stick(0, -1), 5);
        Steps(65);
        SCOPED_TRACE(object);
        EXPECT_EQ(EnteredAt(r, RUNUTURNSTART) >= 60, kavo) << r.Dump();
        if (!kavo) {
            EXPECT_EQ(EnteredAt(r, RUNUTURNSTART), -1);
        }
        for (Rig& other : Rigs) other.M->FastNode->EnableFlag(NODE_HIDDEN);
    }
}

// The exits: each pending test answering yes leads to its state (the first in the state's order
// wins); the real ones: jump, dash and fall (the enemies' and the punch's exits are driven by
// their own conditions in CreatureEnemyStates_GTest.cpp).
TEST_F(CreatureWalkStatesTest, EachExitLeadsToItsState) {
    struct Row {
        const char* Test;
        MOVE_STATES Wait, Walk, Run;  // INVALIDSTATE: the state does not ask it
    };
    const Row rows[] = {
        {"PST_TOOLS_CheckCarryObject", CARRYSTART, CARRYSTART, CARRYSTART},
        {"PST_DoesImpactPlayer", IMPACT, IMPACT, IMPACT},
    };
    // The creature stands (frame 10), walks (frames 10 to 19) and runs from frame 40; the answer
    // turns yes at the frame of the state tried.
    struct Phase {
        MOVE_STATES State;
        f32 Stick;
        s32 At;
    };
    s32 i = 0;
    for (const Row& row : rows)
        for (const Phase& ph : {Phase{WAIT, 0.0f, 10}, Phase{WALK, 0.5f, 20}, Phase{RUN, 1.0f, 40}}) {
            const MOVE_STATES want = ph.State == WAIT ? row.Wait : (ph.State == WALK ? row.Walk : row.Run);
            Rigs.clear();
            Events().clear();
            RigTrace::FrameNo = 0;
            const std::string object = "E" + std::to_string(i++);
            Rig& r = Spawn(Who(false), Vec3f(0, 0, -30), object.c_str());
            Hold(r, Stick(0, ph.Stick), 60);
            AnswerPending({row.Test}, ph.At);
            Steps(ph.At + 1);
            SCOPED_TRACE(std::string(row.Test) + " in " + StateName(ph.State));
            ASSERT_EQ(r.Frames[static_cast<size_t>(ph.At - 1)].State, ph.State) << r.Dump();
            if (want == INVALIDSTATE)
                EXPECT_EQ(r.M->CurrentState, ph.State) << r.Dump();
            else {
                // The state entered first is the one asked: CARRYSTART without an item to reach for
                // goes on to WAIT in the same frame, IMPACT sends a non-player on to WAIT.
                const std::vector<s32> in = r.StatesBetween(ph.At, ph.At);
                ASSERT_FALSE(in.empty()) << r.Dump();
                EXPECT_EQ(in.front(), want) << r.Dump();
            }
            r.M->FastNode->EnableFlag(NODE_HIDDEN);
        }
}

// The real exits: a jump press (HasJump), a dash (a player, HasDash, DASH held, the stick at least
// 0.9), the loss of the ground (from WALK only after 0.5 s without it).
TEST_F(CreatureWalkStatesTest, JumpDashAndFallExits) {
    struct Row {
        const char* What;
        bool Jump, Dash;
        f32 Stick;
        MOVE_STATES From, To;
    };
    const Row rows[] = {
        {"jump from WAIT", true, false, 0.0f, WAIT, JUMP},  {"jump from WALK", true, false, 0.5f, WALK, JUMP},
        {"jump from RUN", true, false, 1.0f, RUN, JUMP},    {"dash from RUN", false, true, 1.0f, RUN, DASH},
        {"no dash at 0.5", false, true, 0.5f, WALK, WALK},  {"no jump without", false, false, 0.5f, WALK, WALK},
    };
    s32 i = 0;
    for (const Row& row : rows) {
        RigOwnerSettings s = Who(true);
        s.Jump = true;
        s.Dash = true;
        const std::string object = "J" + std::to_string(i);
        Rig& r = Spawn(s, Vec3f(-35.0f + 7.0f * static_cast<f32>(i++), 0, -30), object.c_str());
        Hold(r, Stick(0, row.Stick), 40);
        std::vector<s32> held;
        if (row.Jump) held.push_back(PAD_JUMP);
        if (row.Dash) held.push_back(PAD_DASH);
        Hold(r, Stick(0, row.Stick, held), 1);
        Hold(r, Stick(0, row.Stick), 5);
        Steps(41);
        SCOPED_TRACE(row.What);
        ASSERT_EQ(r.Frames[39].State, row.From) << r.Dump();
        EXPECT_EQ(r.Frames[40].State, row.To) << r.Dump();
        for (Rig& other : Rigs) other.M->FastNode->EnableFlag(NODE_HIDDEN);
    }
    // Off the floor's edge (x = 20 over the pool's rim at x >= 20? the pool's water is no floor
    // under a creature walking out beyond the floor): walking past z = 40 leaves the floor.
    Rig& w = Spawn(Who(false), Vec3f(0, 0, 39.0f), "EDGE");
    Hold(w, Stick(0, 0.5f), 80);
    Steps(80);
    const s32 walk = EnteredAt(w, WALK);
    const s32 fall = EnteredAt(w, FALL);
    ASSERT_GT(walk, 0) << w.Dump();
    EXPECT_GT(fall, walk) << w.Dump();
}

// The order in which WAIT, WALK and RUN ask the pending exit tests (none answering; the repulsion
// and edge tests are real ones, tested with their states).
TEST_F(CreatureWalkStatesTest, TheStatesAskTheirExitTestsInOrder) {
    // The enemies' tests, the punch and the surface tests (slide, slide object, skid, sticky) are
    // real: not asked of the stand-in.
    const std::vector<std::string> surfaces = {};
    auto cat = [](std::vector<std::vector<std::string>> parts) {
        std::vector<std::string> out;
        for (auto& p : parts) out.insert(out.end(), p.begin(), p.end());
        return out;
    };
    const std::vector<std::string> wait = cat({{"PST_DoesImpactPlayer", "PST_TOOLS_CheckCarryObject"},
                                               surfaces});
    const std::vector<std::string> walk = cat({{"PST_TOOLS_CheckCarryObject", "PST_DoesImpactPlayer"},
                                               surfaces});
    const std::vector<std::string> run = cat({{"PST_TOOLS_CheckCarryObject", "PST_DoesImpactPlayer"},
                                              surfaces});
    Rig& r = Spawn(Who(true), Vec3f(0, 0, -30));
    AnswerPending();
    Hold(r, Stick(0, 0), 10);
    Hold(r, Stick(0, 0.5f), 10);
    Hold(r, Stick(0, 1.0f), 20);
    Steps(40);
    auto asked = [&](s32 frame) {
        std::vector<std::string> out;
        for (const RigEvent& e : Events())
            if (e.Kind == "ask" && e.Frame == frame) out.push_back(e.Text);
        return out;
    };
    ASSERT_EQ(r.Frames[5].State, WAIT);
    EXPECT_EQ(asked(5), wait);
    ASSERT_EQ(r.Frames[15].State, WALK) << r.Dump();
    EXPECT_EQ(asked(15), walk);
    ASSERT_EQ(r.Frames[35].State, RUN) << r.Dump();
    EXPECT_EQ(asked(35), run);
}

// A 600-frame run gives the same trace twice, the same state sequence at 1/50 s and 1/60 s, and no
// engine allocation after the first frame.
TEST_F(CreatureWalkStatesTest, ARunIsDeterministicAndAllocatesNothing) {
    auto script = [](Rig& r, f32 dt) {
        // By time: stand 1 s, walk 2 s, run 3 s, stop 1 s, turn and run 2 s, stop.
        const struct {
            f32 Until;
            f32 X, Z;
        } parts[] = {{1, 0, 0}, {3, 0, 0.5f}, {6, 0, 1}, {7, 0, 0}, {9, 1, -1}, {20, 0, 0}};
        for (s32 k = 0; k < 800; ++k) {
            const f32 t = static_cast<f32>(k) * dt;
            for (const auto& p : parts)
                if (t < p.Until) {
                    Hold(r, Stick(p.X, p.Z), 1);
                    break;
                }
        }
    };
    std::string dumps[2];
    std::vector<s32> sequences[2];
    for (s32 run = 0; run < 3; ++run) {
        const f32 dt = run == 2 ? 1.0f / 60.0f : 1.0f / 50.0f;
        Rigs.clear();
        RigTrace::FrameNo = 0;
        Events().clear();
        InitRandom(5);
        const std::string object = "D" + std::to_string(run);
        RigOwnerSettings s = Who(true);
        s.Kavo = true;
        // The same spot each time (the earlier runs' creatures are hidden: out of the collision).
        Rig& r = Spawn(s, Vec3f(-20.0f, 0, -30), object.c_str());
        script(r, dt);
        const s32 frames = static_cast<s32>(12.0f / dt);
        Step(dt);
        size_t allocs = 0;
        {
            ZAllocSpy spy;
            for (s32 k = 1; k < frames; ++k) Step(dt);
            allocs = spy.Calls.size();
        }
        EXPECT_EQ(allocs, 0u) << run;
        std::vector<s32> seq;
        for (const RigFrame& f : r.Frames) seq.insert(seq.end(), f.Entered.begin(), f.Entered.end());
        if (run < 2) {
            dumps[run] = r.Dump();
            sequences[run] = seq;
        } else {
            EXPECT_EQ(seq, sequences[0]);
        }
        r.M->FastNode->EnableFlag(NODE_HIDDEN);
    }
    EXPECT_GT(sequences[0].size(), 6u);
    EXPECT_NE(std::find(sequences[0].begin(), sequences[0].end(), RUNEND), sequences[0].end());
    EXPECT_EQ(sequences[0], sequences[1]);
    // The whole trace (states, times, positions, speeds, animations) is the same.
    EXPECT_EQ(dumps[0], dumps[1]);
    EXPECT_GT(dumps[0].size(), 600u * 80u);
}
