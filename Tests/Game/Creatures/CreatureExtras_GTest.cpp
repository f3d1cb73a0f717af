// The player's extras: the footprint timer, unsticking from a ledge, the grab cooldowns, grabbing
// ropes, beams and jump points, two players on one rope, blinking, and the placements onto a
// walking ball or a rope.
#include <cmath>
#include <map>

#include "Engine/Scene/BoneNode_Z.h"
#include "Game/Creatures/LevelObjectHooks_G.h"
#include "Tests/Game/Creatures/CreatureBonesFixture.h"

namespace {
// A player character with the hero's abilities.
struct RopeHero : Player_G {
    // Factory handed to the class manager in SetUp, so that NewAgent("RopeHero") in
    // NewBodyCreature can build this type by name.
    static BaseObject_Z* New() { return new RopeHero; }
    bool HasRope() override { return true; }
    // Read from a static at each call, so a row of the bumper test can switch the ability by
    // assigning Bumpers, with no second class to register. SetUp puts it back to false, so the
    // ability does not leak into the next test.
    bool HasBumper() override { return Bumpers; }
    bool HasKavo() override { return true; }
    static inline bool Bumpers = false;
};
// A made-up address used as a tag: the hooks here compare it or ignore it and do not read through
// it. Nothing lives at 0x30, so a new hook must not dereference it either.
IT_Bumper* const ExtrasBumper = reinterpret_cast<IT_Bumper*>(0x30);
Agent_Z* gBumperAgent = nullptr;

// The ropes, balls and jump points the hooks answer with: stand-in objects of this file.
struct FakeRope {
    bool Rope = true;
    Vec3f Hit{0, 0, 0};     // the point the array search finds
    Vec3f Point{0, 0, 0};   // the rope point the nearest-point query gives
    f32 Param = 0.5f;
    f32 Length = 10.0f;
    Node_Z* Node = nullptr;
};
struct FakeBall {
    Node_Z* Node = nullptr;
    bool Ridden = false;
};
// This and the next pointer usually aim at a FakeRope on a test's stack. The test has to set them
// back to null before that rope goes out of scope, or the next search answers with a dead object.
FakeRope* gArrayRope = nullptr;  // answered by the search along the jump
FakeRope* gPosRope = nullptr;    // answered by the search around the position
void* gPointJump = nullptr;
// The handles the catches hold for the fake point and bumper (a real object each).
BaseObject_ZHdl gPointHdl, gBumperHdl;
// The hooks hand out addresses of the elements, so the vector must not grow or be reassigned while
// the creature may still hold a ball.
std::vector<FakeBall> gBalls;
// Log of the calls to HideAllHelpersOnNode in order: the node, then true for hide or false for
// show.
std::vector<std::pair<Node_Z*, bool>> gPrompts;
std::map<const Creatures_G*, s32> gPlayerIds;
Creatures_G* gFirstPlayer = nullptr;
// Written by the rope search hooks on each call, found or not, so a test can check the radius the
// creature asked for.
f32 gLastArrayRadius = 0.0f, gLastPosRadius = 0.0f;

// ObjRopes_G is only an opaque pointer type here: what it points to is a FakeRope. That holds as
// long as the tested code reaches a rope through the hooks, each of which casts it back with
// AsRope.
FakeRope* AsRope(ObjRopes_G* r) { return reinterpret_cast<FakeRope*>(r); }
ObjRopes_G* ToRope(FakeRope* r) { return reinterpret_cast<ObjRopes_G*>(r); }

class CreatureExtrasTest : public CreatureBonesTest {
protected:
    // The base SetUp must run first, because it resets gCreatureExtrasHooks and would wipe the
    // hooks installed below. The lambdas capture nothing, so all they answer with sits in the
    // globals above, which are cleared here for each test.
    void SetUp() override {
        CreatureBonesTest::SetUp();
        gData.ClassMgr->RegisterClass("RopeHero", "Player_G", RopeHero::New);
        RopeHero::Bumpers = false;
        gBumperAgent = nullptr;
        gArrayRope = gPosRope = nullptr;
        gPointJump = nullptr;
        gLevelObjectHooks = LevelObjectHooks_G{};
        gPointHdl = gData.ClassMgr->NewObject(Name_Z("Node_Z"), Name_Z("POINTHDL"));
        gBumperHdl = gData.ClassMgr->NewObject(Name_Z("Node_Z"), Name_Z("BUMPERHDL"));
        // Any non-null jump point gets the same handle, that of a real Node_Z, so a test may use
        // the address of a plain int as its jump point and compare handles afterwards.
        gLevelObjectHooks.PointJumpHandle = [](ObjPointJump_G* p) { return p ? ObjPointJump_GHdl(gPointHdl) : ObjPointJump_GHdl(); };
        gLevelObjectHooks.BumperHandle = [](IT_Bumper* b) { return b == ExtrasBumper ? IT_BumperHdl(gBumperHdl) : IT_BumperHdl(); };
        gBalls.clear();
        gPrompts.clear();
        gPlayerIds.clear();
        gFirstPlayer = nullptr;
        CreatureExtrasHooks_G& h = gCreatureExtrasHooks;
        // Finds the rope only when asked with 10 positions and the flag set. A creature that calls
        // it any other way gets no rope, and the grab rows fail. The radius is noted before that
        // check, so it is recorded even on a miss.
        h.GetNearestRopeFromArrayPos = [](const Vec3f*, s32 count, const Vec3f*, f32 radius, s32, bool flag, Vec3f& hit) {
            gLastArrayRadius = radius;
            // The cast gives this return the same type as ToRope below, since a lambda with a
            // deduced return type needs all its returns to agree.
            if (!gArrayRope || count != 10 || !flag) return static_cast<ObjRopes_G*>(nullptr);
            hit = gArrayRope->Hit;
            return ToRope(gArrayRope);
        };
        h.GetNearestRopeFromPos = [](const Vec3f&, const Vec3f*, f32 radius, s32, bool) {
            gLastPosRadius = radius;
            return gPosRope ? ToRope(gPosRope) : nullptr;
        };
        // Answers true for any rope, with the Param and Point the test chose. This is where the
        // 0.25, 0.75 and 0.4 expected in RopeWork[1] come from.
        h.GetNearestRopeInfos = [](ObjRopes_G* r, const Vec3f&, f32& param, Vec3f& point) {
            param = AsRope(r)->Param;
            point = AsRope(r)->Point;
            return true;
        };
        h.IsRope = [](ObjRopes_G* r) { return AsRope(r)->Rope; };
        h.GetRopeLength = [](ObjRopes_G* r) { return AsRope(r)->Length; };
        h.GetRopeNode = [](ObjRopes_G* r) { return AsRope(r)->Node; };
        h.GetRopePos = [](ObjRopes_G* r, f32) { return AsRope(r)->Point; };
        h.HideAllHelpersOnNode = [](Node_Z* n, bool hide) { gPrompts.push_back({n, hide}); };
        h.GetNearestPointJumpFromArrayPos = [](const Vec3f*, s32, f32, const Vec3f&) {
            return static_cast<ObjPointJump_G*>(gPointJump);
        };
        h.GetBallCount = [] { return static_cast<s32>(gBalls.size()); };
        // The ball is the address of the vector element, which GetBallNode, IsBallRidden and
        // SetRiddenBall cast back to a FakeBall.
        h.GetBall = [](s32 i) { return reinterpret_cast<IT_BallWalk_G*>(&gBalls[static_cast<size_t>(i)]); };
        h.GetBallNode = [](IT_BallWalk_G* b) { return reinterpret_cast<FakeBall*>(b)->Node; };
        h.IsBallRidden = [](IT_BallWalk_G* b) { return reinterpret_cast<FakeBall*>(b)->Ridden; };
        // Marks the ball as ridden in gBalls itself, so the test sees the change and a later
        // search skips that ball.
        h.SetRiddenBall = [](CreaturesMove_G*, IT_BallWalk_G* b) { reinterpret_cast<FakeBall*>(b)->Ridden = true; };
    }
    void TearDown() override {
        gLevelObjectHooks = LevelObjectHooks_G{};
        CreatureBonesTest::TearDown();
    }
    // Builds a RopeHero with the full skeleton, in WAIT, and returns its move part, which is what
    // the tests drive. The default height of 2 keeps it away from the origin. The result is null
    // if the agent could not be made, and the tests use it without checking.
    CreaturesMove_G* Hero(const Vec3f& at = Vec3f(0, 2, 0)) {
        RopeHero* p = NewBodyCreature<RopeHero>("RopeHero", at);
        if (!p) return nullptr;
        CreaturesMove_G* m = p->GetCreatureMove();
        m->UpdateFastPtrs();
        m->SetCurrentState(WAIT);
        return m;
    }
    static PCommand_Z UsePad(bool use) {
        PCommand_Z pad;
        pad.Button(PAD_CONTEXT_USE).Down = use ? 1 : 0;
        return pad;
    }
    // Picks the first state that has the flag and lacks the other, so the rows do not depend on a
    // state's name. If no state fits, the result is INIT, and the row would then test INIT.
    static MOVE_STATES StateWith(u32 flag, u32 without = 0) {
        for (s32 s = 0; s < MOVE_STATE_COUNT; ++s)
            if (StateHasFlag(s, flag) && !StateHasFlag(s, without)) return static_cast<MOVE_STATES>(s);
        return INIT;
    }
    // Runs only Update_Rat, not the whole creature update, with the same pad for every frame. Dt
    // is 0.02 s, as the cooldown test shows (0.05 falls to 0.03 in one frame), so 10 frames are
    // 0.2 s.
    void Rat(CreaturesMove_G* m, s32 frames = 1, bool use = false, f32 dt = Dt) {
        PCommand_Z pad = UsePad(use);
        for (s32 i = 0; i < frames; ++i) m->Update_Rat(dt, pad);
    }
};

// RatWork is -1 until the hero has stood on the marked ground, 0 while on it, and then the seconds
// since leaving it: 5 frames off it give 5 x 0.02 = 0.1.
TEST_F(CreatureExtrasTest, TheFootprintTimerRunsOffCodeTwoGround) {
    CreaturesMove_G* m = Hero();
    EXPECT_EQ(m->RatWork, -1.0f);
    Rat(m, 3);
    EXPECT_EQ(m->RatWork, -1.0f);  // never on code 2 yet
    m->GroundFlags = 0x20000000;
    Rat(m);
    EXPECT_EQ(m->RatWork, 0.0f);
    m->GroundFlags = 0x10000000;
    Rat(m, 5);
    EXPECT_NEAR(m->RatWork, 5 * Dt, 1e-6f);
}

// One frame takes the reference position, then the time without movement counts. After 10 frames
// (0.2 s) nothing shows yet, the 11th (0.22 s) starts AnimBlindage, and by the 25th (0.5 s) the
// hero is in DEGAGJUMP with RatWork2 back at 0. The other two rows run the same frames and must
// show neither.
TEST_F(CreatureExtrasTest, AStuckFallPlaysTheProtectionThenJumpsFree) {
    struct Row {
        const char* What;
        MOVE_STATES State;
        bool Contact;
        bool Blindage, Freed;
    } const rows[] = {
        {"stuck falling", WAIT, false, true, true},
        {"with ground contact", WAIT, true, false, false},
        {"a state that keeps the extras aside", StateWith(STATE_FLAG_NO_EXTRAS, STATE_FLAG_HANGING | STATE_FLAG_POLE), false,
         false, false},
    };
    for (const Row& r : rows) {
        CreaturesMove_G* m = Hero();
        m->SetCurrentState(r.State);
        // With Height at 0.5, half the height is 0.25 a second, so a fall of 1 is well beyond the
        // limit. The node itself is not moved, which is what makes the hero stuck.
        m->Speed = Vec3f(0, -1.0f, 0);  // falling faster than half the height a second
        if (r.Contact) m->EnableMoveFlagsHigh(0x800);
        Rat(m);  // the reference position is taken
        Rat(m, 10);
        EXPECT_EQ(m->AnimBlindage, false) << r.What;  // 0.2 s: not yet more
        Rat(m, 1);
        EXPECT_EQ(m->AnimBlindage, r.Blindage) << r.What;
        Rat(m, 14);
        EXPECT_EQ(m->GetCurrentState() == DEGAGJUMP, r.Freed) << r.What;
        if (r.Freed) {
            EXPECT_EQ(m->RatWork2, 0.0f) << r.What;
        }
        // Moving again (or standing) ends the protection.
        m->Speed = Vec3f(0, 0, 0);
        Rat(m);
        EXPECT_FALSE(m->AnimBlindage) << r.What;
        // The row's hero is not destroyed, only hidden, and the next row builds a new one.
        m->FastNode->EnableFlag(NODE_HIDDEN);
    }
    // Falling freely (the position changes) never counts as stuck.
    CreaturesMove_G* m = Hero();
    m->Speed = Vec3f(0, -1.0f, 0);
    // 40 frames are 0.8 s, longer than both the protection and the jump need, so only the changing
    // position can keep them from starting. The node is updated after each SetPos, before
    // Update_Rat looks at it.
    for (int i = 0; i < 40; ++i) {
        m->SetPos(m->GetPos(0) - Vec3f(0, 0.2f, 0), 0);
        m->FastNode->Update();
        Rat(m);
    }
    EXPECT_FALSE(m->AnimBlindage);
    EXPECT_NE(m->GetCurrentState(), DEGAGJUMP);
}

// The timers are not clamped at 0, so the last step may overshoot by less than one frame.
// PointJumpTime goes 0.03, 0.01, -0.01 and then stays, while RopeWork[3] goes 0.05, 0.03, 0.01,
// -0.01.
TEST_F(CreatureExtrasTest, TheGrabCooldownsRunDownToZero) {
    CreaturesMove_G* m = Hero();
    m->RopeWork[3] = 0.05f;
    m->PointJumpTime = 0.03f;
    Rat(m);
    EXPECT_NEAR(m->RopeWork[3], 0.03f, 1e-6f);
    EXPECT_NEAR(m->PointJumpTime, 0.01f, 1e-6f);
    Rat(m, 2);
    EXPECT_NEAR(m->PointJumpTime, -0.01f, 1e-6f);  // lowered only while above 0
    EXPECT_NEAR(m->RopeWork[3], -0.01f, 1e-6f);
}

TEST_F(CreatureExtrasTest, GrabsAlongAJump) {
    struct Row {
        const char* What;
        bool Rope;
        f32 HitAbove;  // the hit point's height above the creature
        bool Point;
        MOVE_STATES Expected;
        f32 Offset;  // RopeWork[2] in heights
    } const rows[] = {
        {"a rope", true, 0.03f, false, LANDROPEJUMP, 1.0f},
        {"a beam", false, 0.0f, false, LANDBEAMRUNJUMP, 1.1f},
        {"a rope too high", true, 0.06f, false, JUMP, 0.0f},
        {"a jump point", true, 0.0f, true, LANDPOINTJUMPJUMP, 0.0f},
    };
    for (const Row& r : rows) {
        CreaturesMove_G* m = Hero();
        FakeRope rope;
        rope.Rope = r.Rope;
        rope.Hit = m->GetPos(0) + Vec3f(0, r.HitAbove, 0.3f);
        rope.Param = 0.25f;
        // Only its address matters: it is the non-null pointer that PointJumpHandle turns into
        // gPointHdl.
        int point = 0;
        gArrayRope = r.Point ? nullptr : &rope;
        gPointJump = r.Point ? &point : nullptr;
        m->SetCurrentState(JUMP);
        m->JumpFlag = true;
        // Cleared so that the offset checked below must have been written by the grab.
        m->RopeWork[2] = 0.0f;
        // The same hero runs a frame without the button first. It must still be in JUMP, or the
        // second frame would not start from the state the row is about.
        Rat(m, 1, false);
        EXPECT_EQ(m->GetCurrentState(), JUMP) << r.What;  // not without the use button
        Rat(m, 1, true);
        EXPECT_EQ(m->GetCurrentState(), r.Expected) << r.What;
        if (r.Point) {
            EXPECT_EQ(m->CurrentPointJump.GetValue(), gPointHdl.GetValue()) << r.What;
        } else if (r.Expected != JUMP) {
            EXPECT_EQ(m->CurrentRope, &rope) << r.What;
            EXPECT_EQ(m->RopeWork[1], 0.25f) << r.What;
            EXPECT_NEAR(m->RopeWork[2], r.Offset * Height, 1e-6f) << r.What;
            EXPECT_EQ(gLastArrayRadius, 0.38f) << r.What;
        } else {
            EXPECT_EQ(m->CurrentRope, nullptr) << r.What;
        }
        gArrayRope = nullptr;
        gPointJump = nullptr;
        m->FastNode->EnableFlag(NODE_HIDDEN);
    }
}

// Here the rope comes from the search around the position, and the height of its nearest point
// picks the state: 0.2 above gives AGGRIPROPE, 0.1 gives LANDROPE. A beam goes to LANDBEAMRUN.
TEST_F(CreatureExtrasTest, GrabsWhileFalling) {
    struct Row {
        const char* What;
        bool Rope;
        f32 PointAbove;
        MOVE_STATES Expected;
        f32 Offset;
    } const rows[] = {
        {"a rope well above", true, 0.2f, AGGRIPROPE, 1.0f},
        {"a rope at hand", true, 0.1f, LANDROPE, 1.0f},
        {"a beam", false, 0.0f, LANDBEAMRUN, 1.1f},
    };
    for (const Row& r : rows) {
        CreaturesMove_G* m = Hero();
        FakeRope rope;
        rope.Rope = r.Rope;
        rope.Point = m->GetPos(0) + Vec3f(0, r.PointAbove, 0);
        rope.Param = 0.75f;
        gPosRope = &rope;
        m->Speed = Vec3f(0, -0.1f, 0);
        Rat(m, 1, true);
        EXPECT_EQ(m->GetCurrentState(), r.Expected) << r.What;
        EXPECT_EQ(m->CurrentRope, &rope) << r.What;
        EXPECT_EQ(m->RopeWork[1], 0.75f) << r.What;
        EXPECT_NEAR(m->RopeWork[2], r.Offset * Height, 1e-6f) << r.What;
        EXPECT_EQ(gLastPosRadius, 0.15f) << r.What;
        gPosRope = nullptr;
        m->FastNode->EnableFlag(NODE_HIDDEN);
    }
    // Rising: nothing is grabbed.
    CreaturesMove_G* m = Hero();
    FakeRope rope;
    // A rope is on offer, so the null CurrentRope below shows that the upward speed prevented the
    // grab, not an empty search.
    gPosRope = &rope;
    m->Speed = Vec3f(0, 0.5f, 0);
    Rat(m, 1, true);
    EXPECT_EQ(m->CurrentRope, nullptr);
    gPosRope = nullptr;
}

// The wanted gap is 0.45 in length, which is 0.045 of a rope of 10. From 0.5 and 0.51 the middle
// is 0.505, and each player ends 0.0225 from it, at 0.4825 and 0.5275. At an end of the rope one
// player stays on the limit and the other takes the whole gap: 1.0 and 0.955. The order of the two
// is kept, and a rope of length 0 moves nobody.
TEST_F(CreatureExtrasTest, TwoPlayersOnOneRopeDriftApartWithinItsEnds) {
    struct Row {
        const char* What;
        f32 S0, S1, Length;
        f32 Want0, Want1;
    } const rows[] = {
        {"in the middle", 0.5f, 0.51f, 10.0f, 0.4825f, 0.5275f},
        {"the second below", 0.51f, 0.5f, 10.0f, 0.5275f, 0.4825f},
        {"at the top end", 0.99f, 1.0f, 10.0f, 0.955f, 1.0f},
        {"at the bottom end", 0.0f, 0.01f, 10.0f, 0.0f, 0.045f},
        {"far enough apart", 0.2f, 0.8f, 10.0f, 0.2f, 0.8f},
        {"a rope of no length", 0.5f, 0.5f, 0.0f, 0.5f, 0.5f},
    };
    for (const Row& r : rows) {
        CreaturesMove_G* first = Hero(Vec3f(0, 2, 0));
        CreaturesMove_G* second = Hero(Vec3f(0, 2, 0.01f));
        // (after the players' constructors, which install their own)
        gCreatureHooks.GetPlayerId = [](Creatures_G* a) {
            auto it = gPlayerIds.find(a);
            // An agent that is not in the map counts as player 0, so the entry that makes the
            // difference is the second player's 1.
            return it == gPlayerIds.end() ? 0 : it->second;
        };
        gStateToolHooks.GetFirstPlayer = [](s32& vp) {
            vp = 0;
            return gFirstPlayer;
        };
        gFirstPlayer = first->FastAgent;
        gPlayerIds[first->FastAgent] = 0;
        gPlayerIds[second->FastAgent] = 1;
        second->IsPlayerKnown = false;
        FakeRope rope;
        rope.Length = r.Length;
        first->CurrentRope = second->CurrentRope = &rope;
        first->RopeWork[1] = r.S0;
        second->RopeWork[1] = r.S1;
        first->SetCurrentState(WAITROPE);
        second->SetCurrentState(WAITROPE);
        // Only the second player is updated, yet both positions are checked: its update moves the
        // first one too. 300 frames are 6 s, enough for the drift to settle.
        for (int i = 0; i < 300; ++i) Rat(second);
        EXPECT_NEAR(first->RopeWork[1], r.Want0, 1e-4f) << r.What;
        EXPECT_NEAR(second->RopeWork[1], r.Want1, 1e-4f) << r.What;
        EXPECT_GE(first->RopeWork[1], 0.0f);
        EXPECT_LE(second->RopeWork[1], 1.0f);
        first->FastNode->EnableFlag(NODE_HIDDEN);
        second->FastNode->EnableFlag(NODE_HIDDEN);
        // The keys are the agents of this row, so they are dropped before the next row enters its
        // own.
        gPlayerIds.clear();
    }
}

// Steps of 1 ms over a blink of 2 s, so the lengths of the hidden spells can be measured closely.
// The loop allows 100 steps more than the 2000 needed and leaves as soon as Flashing ends.
TEST_F(CreatureExtrasTest, ABlinkingNeverHidesLongerThanATenthAndEndsShown) {
    CreaturesMove_G* m = Hero();
    const f32 dt = 0.001f;
    m->StartFlashing(2.0f);
    ASSERT_TRUE(m->Flashing);
    f32 hidden = 0.0f, longest = 0.0f;
    s32 changesEarly = 0, changesLate = 0;
    bool last = true;
    for (s32 i = 0; i < 2100 && m->Flashing; ++i) {
        m->UpdateFlashing(dt);
        const bool shown = m->FlashVisible;
        // Adds up the current hidden spell and starts again from 0 whenever the hero is shown, so
        // longest holds the longest unbroken one.
        hidden = shown ? 0.0f : hidden + dt;
        longest = std::max(longest, hidden);
        // Counts the switches in two spans of about half a second, the steps below 500 and those
        // from 1500 on. In between, the expression selects changesEarly but adds 0, so the middle
        // of the blink does not count.
        if (shown != last) (i < 500 ? changesEarly : (i >= 1500 ? changesLate : changesEarly)) += i < 500 || i >= 1500;
        last = shown;
    }
    EXPECT_FALSE(m->Flashing);
    EXPECT_TRUE(m->FlashVisible);
    EXPECT_EQ(m->FlashTime, -1.0f);
    EXPECT_LE(longest, 0.1f + 2 * dt);
    EXPECT_GT(changesLate, changesEarly);  // it quickens as it runs out
    // Only players blink.
    Creatures_G* c = NewBodyCreature<Creatures_G>("Creatures_G");
    c->GetCreatureMove()->StartFlashing(1.0f);
    EXPECT_FALSE(c->GetCreatureMove()->Flashing);
}

// The balls lie at distances 1, 2, 2 and 5. The one at 1 is ridden already, and of the two at 2
// the earlier in the list wins, so the search replaces its best only for a strictly nearer ball.
// The player ends 1 above the ball's node.
TEST_F(CreatureExtrasTest, TheNearestFreeBallIsRidden) {
    CreaturesMove_G* m = Hero(Vec3f(0, 0, 0));
    gBalls = {{CreatureNode("BALLA", false, Vec3f(1, 0, 0)), true},
              {CreatureNode("BALLB", false, Vec3f(0, 0, 2)), false},
              {CreatureNode("BALLC", false, Vec3f(-2, 0, 0)), false},
              {CreatureNode("BALLD", false, Vec3f(0, 0, 5)), false}};
    m->SetCurrentState(WAIT);
    IT_BallWalk_G* b = m->ForcePlayerOnNearestBall();
    EXPECT_EQ(b, reinterpret_cast<IT_BallWalk_G*>(&gBalls[1]));  // the first of two at 2, the nearer one ridden
    EXPECT_TRUE(gBalls[1].Ridden);
    EXPECT_EQ(m->GetCurrentState(), BALLWALKING);
    EXPECT_EQ(m->RunningState, INVALIDSTATE);
    m->FastNode->Update();
    const Vec3f p = m->GetPos(0);
    EXPECT_NEAR(p.x, 0.0f, 1e-6f);
    EXPECT_NEAR(p.y, 1.0f, 1e-6f);
    EXPECT_NEAR(p.z, 2.0f, 1e-6f);
    // With every ball taken the call must return null and leave both the state and the place
    // alone: z is still 2 from the first ride.
    for (FakeBall& ball : gBalls) ball.Ridden = true;
    m->SetCurrentState(WAIT);
    EXPECT_EQ(m->ForcePlayerOnNearestBall(), nullptr);
    EXPECT_EQ(m->GetCurrentState(), WAIT);
    m->FastNode->Update();
    EXPECT_NEAR(m->GetPos(0).z, 2.0f, 1e-6f);
}

// The placement searches within 10, far wider than the 0.15 of a grab while falling, and goes
// straight to the waiting state, WAITROPE or WAITBEAMRUN, without a landing state.
TEST_F(CreatureExtrasTest, TheNearestRopeTakesThePlayerAndHidesItsPrompts) {
    for (const bool isRope : {true, false}) {
        CreaturesMove_G* m = Hero();
        FakeRope rope;
        rope.Rope = isRope;
        rope.Param = 0.4f;
        rope.Node = CreatureNode("ROPE", false);
        gPosRope = &rope;
        // Starts the three values away from 0, so that the sum of 0 below shows the placement has
        // reset them.
        m->RopeWork[2] = m->RopeWork[4] = m->RopeWork[5] = 3.0f;
        gPrompts.clear();
        EXPECT_TRUE(m->ForcePlayerOnNearestRope());
        EXPECT_EQ(m->GetCurrentState(), isRope ? WAITROPE : WAITBEAMRUN);
        EXPECT_EQ(m->CurrentRope, &rope);
        EXPECT_EQ(m->RopeWork[1], 0.4f);
        EXPECT_EQ(m->RopeWork[2] + m->RopeWork[4] + m->RopeWork[5], 0.0f);
        EXPECT_EQ(gLastPosRadius, 10.0f);
        ASSERT_EQ(gPrompts.size(), 1u);
        EXPECT_EQ(gPrompts[0], std::make_pair(rope.Node, true));
        // Leaving the rope shows its prompts again.
        m->SetCurrentRope(nullptr);
        ASSERT_EQ(gPrompts.size(), 2u);
        EXPECT_EQ(gPrompts[1], std::make_pair(rope.Node, false));
        EXPECT_EQ(m->CurrentRope, nullptr);
        gPosRope = nullptr;
        m->FastNode->EnableFlag(NODE_HIDDEN);
    }
    // No rope near: always true, nothing changes.
    CreaturesMove_G* m = Hero();
    EXPECT_TRUE(m->ForcePlayerOnNearestRope());
    EXPECT_EQ(m->GetCurrentState(), WAIT);
}
// The hero finds the bumper through the node its ground line hit. That node carries an object of a
// class cloned from IT_Bumper and an agent, which GetBumperOfAgent maps to ExtrasBumper, and
// BumperHandle turns that into gBumperHdl. The link needs the ability and a state that is neither
// busy nor one of the bumper's own.
TEST_F(CreatureExtrasTest, ABumperUnderTheHeroLinksItOutsideTheBumperStates) {
    gData.ClassMgr->RegisterClass("IT_Bumper", "Object_Z", CreatureSkinObject::New);
    ASSERT_TRUE(gData.ClassMgr->CloneClass("BUMPER_X", "IT_Bumper"));
    Node_Z* bumper = static_cast<Node_Z*>(gData.ClassMgr->NewObject(Name_Z("Node_Z"), Name_Z("BUMPNODE")).GetPtr());
    bumper->SetObject(static_cast<Object_Z*>(gData.ClassMgr->NewObject(Name_Z("BUMPER_X"), Name_Z("BUMPOBJ")).GetPtr()));
    Creatures_G* owner = NewBodyCreature<Creatures_G>("Creatures_G");
    bumper->SetAgent(Agent_ZHdl(owner->GetHandle()));
    gBumperAgent = owner;
    gStateToolHooks.GetBumperOfAgent = [](Agent_Z* a) { return a == gBumperAgent ? ExtrasBumper : nullptr; };
    gStateToolHooks.GetBumperMode = [](IT_Bumper*) { return 0; };
    struct Row {
        const char* What;
        bool Ability;
        MOVE_STATES State;
        bool Linked;
    } const rows[] = {
        {"standing on it", true, WAIT, true},
        {"without the ability", false, WAIT, false},
        {"already ejected", true, BUMPERSEJECT, false},
        {"busy", true, StateWith(STATE_FLAG_BUSY), false},
    };
    for (const Row& r : rows) {
        RopeHero::Bumpers = r.Ability;
        CreaturesMove_G* m = Hero();
        m->SetCurrentState(r.State);
        // Ground contact and the object that was hit are set by hand, since Rat runs no collision
        // step that would fill them in.
        m->EnableMoveFlagsHigh(0x800);
        m->LineHitObject = bumper;
        Rat(m);
        EXPECT_EQ(m->GetCurrentState() == BUMPERSLINK, r.Linked) << r.What;
        // Only the first row has both the ability and WAIT, so the handle is checked where a link
        // is expected.
        if (r.Ability && r.State == WAIT) {
            EXPECT_EQ(m->CurrentBumper.GetValue(), gBumperHdl.GetValue()) << r.What;
        }
        m->FastNode->EnableFlag(NODE_HIDDEN);
    }
}
}  // namespace
