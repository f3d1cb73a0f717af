// The dash through real states in the rig: the start animation a release cannot cut, the release
// grace, the slow-down to WALK, the lean animations with their sound and effect, footsteps by
// ground material, the stumble and the wall bump, and the dash U-turn with its gates.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "Tests/Support/CreatureRig.h"

namespace {
constexpr f32 kDashStart = 0.31f;  // animation 249 in these tests

s32 DashNoCarry(const char* test, CreaturesMove_G*) { return std::strcmp(test, "PST_TOOLS_CheckCarryObject") == 0 ? 2 : 0; }

bool DashIsStep(s32 id) { return id == 3 || (id >= 42 && id <= 46); }
}  // namespace

class CreatureDashStatesTest : public CreatureRigTest {
protected:
    void SetUp() override {
        Rigs.clear();
        CreatureRigTest::SetUp();
        Level.BuildStateSurfaces();
        Param(103, 9.8f);  // the running gravity, pulling down
        Param(109, 2.0f);  // the dash speed: twice the run speed (6)
        Param(107, 6.0f);  // the player's reference dash speed for the animation
        gPendingExitTests.Answer = DashNoCarry;
    }
    static RigOwnerSettings Dasher() {
        RigOwnerSettings s;
        s.Player = true;
        s.Kavo = true;
        s.Dash = true;
        s.Jump = true;
        return s;
    }
    // A dasher at p facing the direction, its dash animations made, in DASH from frame 2 (frame 0
    // runs INIT, frame 1 stands in WAIT); a script's index is its frame.
    Rig& Dashing(const Vec3f& p, const Vec3f& facing = Vec3f(0, 0, 1)) {
        Rig& r = Spawn(Dasher(), p);
        r.Pad.push_back(RigPadFrame{});
        r.Pad.push_back(RigPadFrame{});
        Anim("HERO", 249, kDashStart);
        StateAnims("HERO", {246, 250, 251});
        StateAnims("HERO", {252, 253}, 0.51f);
        StateAnims("HERO", {254, 255, 256, 257}, 0.31f);
        Steps(2);
        r.M->SetMyPositionToFaceNow(r.M->FastNode->GetWorldTranslation() + facing, true, true);
        r.M->ForceCurrentState(DASH);
        return r;
    }
    static RigPadFrame Dash(f32 x, f32 z) { return Stick(x, z, {PAD_DASH}); }
    static s32 EnteredFrom(const Rig& r, s32 state, s32 from) {
        for (const RigFrame& f : r.Frames)
            if (f.Frame >= from)
                for (s32 e : f.Entered)
                    if (e == state) return f.Frame;
        return -1;
    }
    // The footstep sounds started, in order.
    static std::vector<s32> Steps() {
        std::vector<s32> out;
        for (const RigEvent& e : Events())
            if (e.Kind == "sound" && DashIsStep(e.Id)) out.push_back(e.Id);
        return out;
    }
    using CreatureRigTest::Steps;
};

// A release during the start animation is ignored; after it a release of more than 0.1 s ends the
// dash in WAIT, a shorter one does not.
TEST_F(CreatureDashStatesTest, AReleaseCountsOnlyAfterTheStartAndAfterItsGrace) {
    struct Row {
        s32 From, Frames;  // the release: its first frame and length
        bool Ends;
    };
    for (const Row& row : {Row{3, 12, false}, Row{20, 4, false}, Row{20, 6, true}, Row{20, 10, true}}) {
        TearDown();
        SetUp();
        Rig& r = Dashing(Vec3f(-35, 0, -35));
        ASSERT_NE(r.M, nullptr);
        Hold(r, Dash(0, 1), row.From - 2);
        Hold(r, Stick(0, 1), row.Frames);
        Hold(r, Dash(0, 1), 20);
        Steps(row.From + row.Frames + 10);
        EXPECT_EQ(r.CountOf(WAIT) > 1, row.Ends) << row.From << "+" << row.Frames << "\n" << r.Dump();
        if (row.Ends) EXPECT_EQ(EnteredFrom(r, WAIT, 1), row.From + 5) << r.Dump();
        else EXPECT_EQ(r.M->CurrentState, DASH) << r.Dump();
    }
}

// Slower than 0.66 R once the start is over, the dash gives way to WALK.
TEST_F(CreatureDashStatesTest, ADashSlowerThanTheWalkShareGoesToWalk) {
    Param(109, 0.5f);  // dash speed 1.5, below 0.66 x 3
    Rig& r = Dashing(Vec3f(-35, 0, -35));
    ASSERT_NE(r.M, nullptr);
    Hold(r, Dash(0, 1), 40);
    Steps(30);
    const s32 walk = r.FirstFrameIn(WALK);
    EXPECT_EQ(walk, r.FirstFrameIn(DASH) + 16) << r.Dump();  // the first frame past 0.31 s
    ASSERT_GE(walk, 0);
    EXPECT_EQ(r.Frames[walk].Left.front(), DASH) << r.Dump();
    EXPECT_EQ(r.Frames[walk].Entered.front(), WALK);
}

// The leans: 250 (stick right) and 251 (left) only after 0.5 s and beyond 0.8, with sound 47 and
// "FX_Dash" while they play, both stopped on the return to 246; the leaving call stops the
// footstep, sound 47 and "FX_Dash".
TEST_F(CreatureDashStatesTest, TheLeansPlayTheirSoundAndEffectOnlyLateAndFarOut) {
    Rig& r = Dashing(Vec3f(-35, 0, -35));
    ASSERT_NE(r.M, nullptr);
    Hold(r, Dash(0.9f, 0.44f), 20);   // frames 1-20: past 0.8 but before 0.5 s
    Hold(r, Dash(0.9f, 0.44f), 10);   // 21-30: lean right
    Hold(r, Dash(0.0f, 1.0f), 5);     // 31-35: straight
    Hold(r, Dash(-0.9f, 0.44f), 10);  // 36-45: lean left
    Hold(r, Dash(-0.7f, 0.71f), 5);   // 46-50: not far enough
    Hold(r, Stick(0, 0), 5);          // then let go
    Steps(20);
    EXPECT_EQ(r.M->CurrentAnim, 246) << r.Dump();
    EXPECT_EQ(CountSound("sound", 47), 0);
    EXPECT_EQ(CountFx("fx", "FX_Dash"), 0);
    Steps(10);
    EXPECT_EQ(r.M->CurrentAnim, 250) << r.Dump();
    const s32 leanSounds = CountSound("sound", 47);
    EXPECT_GE(leanSounds, 4);  // from the frame past 0.5 s
    EXPECT_EQ(CountFx("fx", "FX_Dash"), leanSounds);
    EXPECT_EQ(CountFx("fxstop", "FX_Dash"), 0);
    Steps(5);
    EXPECT_EQ(r.M->CurrentAnim, 246);
    EXPECT_EQ(CountSound("sound", 47), leanSounds);
    EXPECT_EQ(CountFx("fxstop", "FX_Dash"), 1);
    EXPECT_GE(CountSound("stopsound", 47), 1);
    Steps(10);
    EXPECT_EQ(r.M->CurrentAnim, 251) << r.Dump();
    Steps(5);
    EXPECT_EQ(r.M->CurrentAnim, 246) << r.Dump();
    EXPECT_EQ(r.M->CurrentState, DASH);
    const s32 stops47 = CountSound("stopsound", 47);
    const s32 fxStops = CountFx("fxstop", "FX_Dash");
    const s32 step = r.M->StateWorkInt;
    ASSERT_TRUE(DashIsStep(step));
    const s32 stepStops = CountSound("stopsound", step);
    r.M->ForceCurrentState(WAIT);
    Step();
    EXPECT_EQ(CountSound("stopsound", 47), stops47 + 1);
    EXPECT_EQ(CountFx("fxstop", "FX_Dash"), fxStops + 1);
    EXPECT_EQ(CountSound("stopsound", step), stepStops + 1);
    EXPECT_FALSE(r.M->StateCollisionFlags[1]);
}

// The footsteps follow the ground material (1 -> 46, 2 -> 43, 3 -> 42, 4 -> 45, 5 -> 44, any other
// -> 3), switched only when the sound changes: a dash over the patches of materials 1 to 6 and 10
// with plain floor between them.
TEST_F(CreatureDashStatesTest, TheFootstepsFollowTheGroundMaterial) {
    Rig& r = Dashing(Vec3f(-11, 0.005f, 0.3f));
    ASSERT_NE(r.M, nullptr);
    Hold(r, Dash(0, 1), 260);
    Steps(250);
    ASSERT_EQ(r.M->CurrentState, DASH) << r.Dump();
    EXPECT_EQ(Steps(), (std::vector<s32>{46, 3, 43, 3, 42, 3, 45, 3, 44, 3})) << r.Dump();
    // Each switch stops the sound before.
    EXPECT_EQ(CountSound("stopsound", 46), 1);
    EXPECT_EQ(CountSound("stopsound", 3), 4);
}

// The animation speed follows the ground speed over the player's reference (parameter 107); a
// reference of 0 plays the animation at its own speed.
TEST_F(CreatureDashStatesTest, TheAnimationSpeedNeedsAReferenceSpeed) {
    for (const f32 reference : {6.0f, 0.0f}) {
        TearDown();
        SetUp();
        Param(107, reference);
        Rig& r = Dashing(Vec3f(-35, 0, -35));
        ASSERT_NE(r.M, nullptr);
        Hold(r, Dash(0, 1), 30);
        Steps(25);
        const Vec3f& last = r.M->GetLastEffectiveSpeed(0);
        const f32 l = std::sqrt(last.x * last.x + last.z * last.z);
        EXPECT_TRUE(std::isfinite(r.M->AnimSpeed));
        if (reference > 0.0f) EXPECT_NEAR(r.M->AnimSpeed, 0.5f * l / reference, 0.05f) << r.Dump();
        else EXPECT_FLOAT_EQ(r.M->AnimSpeed, 1.0f);
    }
}

// Into the kind-8 wall head-on above 0.2 x the dash speed: DASHBUMP, the impact sound and one
// rumble, then WAIT. A glancing run along it and a plain wall do not bump.
TEST_F(CreatureDashStatesTest, OnlyAHeadOnRunIntoTheDashWallBumps) {
    struct Row {
        const char* What;
        Vec3f From, Stick;
        bool Bumps;
    };
    const Row rows[] = {
        {"head-on", {6, 0, 20}, {1, 0, 0}, true},
        {"glancing", {7, 0, 16}, {0.6f, 0, 0.8f}, false},
        {"a plain wall", {6, 0, 31}, {1, 0, 0}, false},
    };
    for (const Row& row : rows) {
        TearDown();
        SetUp();
        Param(102, 0.0f);  // the dash keeps its direction
        Rig& r = Dashing(row.From, row.Stick);
        ASSERT_NE(r.M, nullptr);
        Hold(r, Dash(row.Stick.x, row.Stick.z), 120);
        Steps(100);
        EXPECT_EQ(r.CountOf(DASHBUMP), row.Bumps ? 1 : 0) << row.What << "\n" << r.Dump();
        if (row.Bumps) {
            EXPECT_EQ(EventsOf("rumble").size(), 1u) << row.What;
            EXPECT_EQ(EnteredFrom(r, WAIT, r.FirstFrameIn(DASHBUMP)), r.FirstFrameIn(DASHBUMP) + 26) << r.Dump();
        } else {
            EXPECT_EQ(EventsOf("rumble").size(), 0u) << row.What;
        }
    }
}

// A dash that throws the hero upward (vertical effective speed above 0.75) after 0.2 s stumbles
// into DASHFALL, with one rumble, and ends in WAIT; earlier, or over kind-8 ground, it does not.
TEST_F(CreatureDashStatesTest, ADashThrownUpwardStumblesLateAndNotOverTheDashGround) {
    struct Row {
        const char* What;
        Vec3f From;
        s32 Frame;  // the frame whose start finds the hero thrown up 0.03 (1.5 a second)
        bool Stumbles;
    };
    const Row rows[] = {
        {"on the floor after 0.2 s", {-35, 0, -35}, 20, true},
        {"on the floor before 0.2 s", {-35, 0, -35}, 8, false},
        {"on kind-8 ground", {14, 1, -4.5f}, 20, false},
    };
    for (const Row& row : rows) {
        TearDown();
        SetUp();
        Rig& r = Dashing(row.From);
        ASSERT_NE(r.M, nullptr);
        Hold(r, Dash(0, 1), 80);
        Steps(row.Frame - 2);
        Node_Z* n = r.M->FastNode;
        n->SetFromWorldTransRot(n->GetWorldTranslation() + Vec3f(0, 0.03f, 0), n->GetRotInWorld());
        n->Changed();
        n->Update();
        Step();
        EXPECT_EQ(r.CountOf(DASHFALL), row.Stumbles ? 1 : 0) << row.What << "\n" << r.Dump();
        if (row.Stumbles) {
            EXPECT_EQ(r.FirstFrameIn(DASHFALL), row.Frame) << r.Dump();
            EXPECT_EQ(r.Frames[row.Frame].Anim, 253);
            EXPECT_EQ(EventsOf("rumble").size(), 1u);
        } else {
            EXPECT_EQ(r.M->CurrentState, DASH) << row.What << "\n" << r.Dump();
            EXPECT_EQ(EventsOf("rumble").size(), 0u);
        }
    }
}

// The stumble and the bump each rumble once and end in WAIT at the end of their animation.
TEST_F(CreatureDashStatesTest, TheStumbleAndTheBumpEndInWait) {
    for (const MOVE_STATES state : {DASHFALL, DASHBUMP}) {
        TearDown();
        SetUp();
        Rig& r = Dashing(Vec3f(-35, 0, -35));
        ASSERT_NE(r.M, nullptr);
        r.M->ForceCurrentState(state);
        Steps(30);
        EXPECT_EQ(r.FirstFrameIn(state), 2);
        EXPECT_EQ(r.Frames[2].Anim, state == DASHFALL ? 253 : 252);
        EXPECT_EQ(EnteredFrom(r, WAIT, 2), 2 + 26) << r.Dump();
        EXPECT_EQ(EventsOf("rumble").size(), 1u);
        EXPECT_EQ(r.M->FireRunTime, 0.0f);
    }
}

// The dash U-turn: refused in the first 0.2 s after WAIT; 257 then 256 for a stick to the right,
// 254 then 255 centred or to the left; the turned half faces exactly the other way and returns to
// DASH, which leaves 249 from its second frame; no second U-turn within 0.3 s of the first.
TEST_F(CreatureDashStatesTest, TheDashUturnAnimationsGatesAndTurn) {
    struct Row {
        f32 X;
        s32 Brake, Turn;
    };
    for (const Row& row : {Row{0.3f, 257, 256}, Row{0.0f, 254, 255}, Row{-0.3f, 254, 255}}) {
        TearDown();
        SetUp();
        Param(102, 0.0f);  // the dash keeps its direction: the stick asks for the turn
        Rig& r = Dashing(Vec3f(-35, 0, -35));
        ASSERT_NE(r.M, nullptr);
        Hold(r, Dash(row.X, -1.0f), 60);
        Steps(20);
        // WAIT was current in frame 1: the turn waits until 0.2 s have passed since.
        const s32 start = r.FirstFrameIn(DASHUTURNSTART);
        ASSERT_GE(start, 0) << r.Dump();
        EXPECT_TRUE(start == 11 || start == 12) << start << "\n" << r.Dump();
        EXPECT_EQ(r.Frames[start].Anim, row.Brake);
        Steps(40);
        const s32 end = r.FirstFrameIn(DASHUTURNEND);
        ASSERT_EQ(end, start + 16) << r.Dump();
        EXPECT_EQ(r.Frames[end].Anim, row.Turn);
        const s32 again = EnteredFrom(r, DASH, end);
        ASSERT_EQ(again, end + 16) << r.Dump();
        EXPECT_EQ(r.Frames[again].Anim, 249);
        EXPECT_EQ(r.Frames[again + 1].Anim, 246) << r.Dump();
        // No second turn within 0.3 s of the first one's end.
        const s32 next = EnteredFrom(r, DASHUTURNSTART, again);
        EXPECT_TRUE(next < 0 || next > again + 15) << next << "\n" << r.Dump();
        EXPECT_EQ(r.CountOf(DASHUTURNSTART), next < 0 ? 1 : 2);
        EXPECT_EQ(CountSound("sound", 48), r.CountOf(DASHUTURNSTART));
    }
}

// The turned half faces exactly opposite to the facing it was entered with.
TEST_F(CreatureDashStatesTest, TheTurnedHalfFacesExactlyTheOtherWay) {
    Rig& r = Spawn(Dasher(), Vec3f(-35, 0, -35));
    StateAnims("HERO", {255}, 0.31f);
    Step();
    const Vec3f facing = Vec3f(0.6f, 0, 0.8f);
    r.M->SetMyPositionToFaceNow(r.M->FastNode->GetWorldTranslation() + facing, true, true);
    const Vec3f before = r.M->FastNode->GetWorldForward();
    ASSERT_NEAR(before.x, 0.6f, 1e-3f);
    r.M->ForceCurrentState(DASHUTURNEND);
    Step();
    const Vec3f f = r.M->FastNode->GetWorldForward();
    // (The rotation comes from the engine's trigonometric tables: exact to their step.)
    EXPECT_NEAR(f.x, -before.x, 5e-4f);
    EXPECT_NEAR(f.z, -before.z, 5e-4f);
    EXPECT_NEAR(f.y, 0.0f, 1e-5f);
}
