// The jump states in the rig: a flight at 60 Hz against the closed form, the exits of the landings,
// the buffered double jump, the disengage jump's draws and braking, the landing effects and the
// items under a landing, the cheat sound, the ceiling, and the edge cling's arming.
#include <cmath>
#include <cstring>

#include "Engine/Core/Random_Z.h"
#include "Tests/Support/CreatureRig.h"

namespace {
// Drives real creature states frame by frame through scripted pads and checks what they leave
// behind: positions, state entries, events and leaving calls. A test spawns a creature already in
// a jump state, feeds it one pad entry per step, then reads the rig's frames and the shared event
// list. Those carry frame numbers from one counter, so a case that compares them has to empty the
// shared traces before it spawns. Expected values come from the flight's closed form or from a
// second random generator run in parallel. The ceiling test alone calls the jump functions
// directly, without stepping.
constexpr f32 JumpDt = 1.0f / 60.0f;

class CreatureJumpStatesTest : public CreatureRigTest {
protected:
    // The jumps' shapes: JUMP (1-3), DOUBLEJUMP (4-6), DEGAGJUMP (25-27), DASHJUMP (31-33); the
    // speed factor times the run speed 3.0 gives 5.0.
    void SetUp() override {
        CreatureRigTest::SetUp();
        Shape(1, 0.5f, 3.0f);
        Shape(4, 0.5f, 2.0f);
        Shape(25, 0.3f, 1.0f);
        Shape(31, 0.5f, 3.0f);
    }
    // Writes three consecutive parameters: height, length, speed factor. The flight time follows
    // as length / speed, so JUMP and DASHJUMP last 3.0 / 5.0 = 0.6 s (36 frames), DOUBLEJUMP 0.4 s
    // and DEGAGJUMP 0.2 s.
    static void Shape(s32 first, f32 height, f32 length, f32 speed = 5.0f) {
        Param(first, height);
        Param(first + 1, length);
        Param(first + 2, speed / 3.0f);
    }
    // A creature with the jumps' animations: 1.0 s, the landings (37, 39, 248) land seconds.
    Rig& Jumper(const RigOwnerSettings& s, const Vec3f& p, const char* object, f32 land = 1.0f) {
        Rig& r = Spawn(s, p, object);
        for (s32 id : {28, 36, 38, 51, 52, 242, 243, 244, 247}) Anim(object, id, 1.0f);
        // Only the landings take the caller's length, so a test can shorten the time on the ground
        // without touching the flight. JUMP lands with 37, DOUBLEJUMP with 39, DASHJUMP with 248.
        for (s32 id : {37, 39, 248}) Anim(object, id, land);
        return r;
    }
    // The abilities are the same with and without the player flag, so a test that compares the two
    // sees the effect of that flag alone.
    static RigOwnerSettings Hero(MOVE_STATES start, bool player = true) {
        RigOwnerSettings s;
        s.Player = player;
        s.Jump = s.DoubleJump = s.Dash = true;
        s.Start = start;
        return s;
    }
    // The frame of the first event of the kind and id, -1 without one.
    static s32 FirstEvent(const std::string& kind, s32 id) {
        for (const RigEvent& e : Events())
            if (e.Kind == kind && e.Id == id) return e.Frame;
        return -1;
    }
    static s32 CountEvents(const std::string& kind, s32 id) {
        s32 n = 0;
        // The comparison binds before the addition, so each matching event adds 1 and any other
        // adds 0.
        for (const RigEvent& e : Events()) n += e.Kind == kind && e.Id == id;
        return n;
    }
    // Steps until the frame's pad function says stop (or n frames), pushing the pad it gives.
    void Run(Rig& r, s32 n, const std::function<RigPadFrame(s32)>& pad) {
        for (s32 i = 0; i < n; ++i) {
            // The index given to the pad function is the number of pads already pushed, which
            // equals the frame number as long as every step had its own pad. The function runs
            // before its step, so it sees events up to the previous frame only.
            r.Pad.push_back(pad(static_cast<s32>(r.Pad.size())));
            Step(JumpDt);
        }
    }
    // A new case: no rig creature stepped any more, the events and the trace emptied.
    void Fresh() {
        // A case must spawn its own creature after this and use no earlier Rig reference.
        // Parameters, PlayerDead, SkelBones and CheatsOn are not reset here; the tests that change
        // those three flags put them back themselves.
        Rigs.clear();
        Events().clear();
        RigTrace::Calls.clear();
        // Restarting the counter lets event frames be compared with the new creature's frames,
        // which begin at 0.
        RigTrace::FrameNo = 0;
    }
    static s32 Id(const char* name) { return static_cast<s32>(Name_Z(name).GetID()); }
};
}  // namespace

TEST_F(CreatureJumpStatesTest, AFlightAtFullStickFollowsTheClosedForm) {
    Rig& r = Jumper(Hero(JUMP), Vec3f(0, 0, 0), "HERO");
    ASSERT_NE(r.M, nullptr);
    // 80 pads outlast the flight of 36 frames, so the stick stays at full until the touch-down.
    Hold(r, Stick(1, 0), 80);
    f32 peak = 0.0f;
    s32 down = -1;
    for (s32 i = 0; i < 80 && down < 0; ++i) {
        Step(JumpDt);
        peak = std::max(peak, r.Frames.back().Pos.y);
        // Sound 13 marks the touch-down; the loop index is then the frame it was heard in.
        if (FirstEvent("sound", 13) >= 0) down = i;
    }
    ASSERT_GE(down, 0) << r.Dump();
    EXPECT_EQ(r.FirstFrameIn(JUMP), 0);
    const f32 T = 3.0f / 5.0f;
    // A parabola of height h and duration T needs gravity 8h / T²: here 8 x 0.5 / 0.36 = 11.1.
    const f32 g = 8.0f * 0.5f / (T * T);
    // The state sees the contact of the pass before: touch-down within one frame of T.
    EXPECT_NEAR(static_cast<f32>(down) * JumpDt, T, JumpDt + 1e-4f) << r.Dump();
    // The tolerance is one frame of travel, 5.0 / 60 = 0.083, matching the one frame of doubt in
    // the touch-down.
    EXPECT_NEAR(r.Frames.back().Pos.x, 3.0f, 5.0f * JumpDt) << r.Dump();
    // Stepping in whole frames loses some height against the true parabola: g x dt x T / 4 = 11.1
    // x 0.0167 x 0.15 = 0.028. With the margin of 0.01 the peak may be as low as about 0.462.
    EXPECT_GE(peak, 0.5f - g * JumpDt * T / 4.0f - 0.01f) << r.Dump();
    EXPECT_LE(peak, 0.5f + 0.01f);
    // The take-off: sound 11 and the oriented effect on the first frame.
    EXPECT_EQ(FirstEvent("sound", 11), 0);
    EXPECT_EQ(FirstEvent("fx", Id("FX_Jump")), 0);
}

// Each row starts in a jump, waits for the touch-down and then gives only the input that should
// pick its exit. The landing's length decides whether the input or the end of the animation comes
// first.
TEST_F(CreatureJumpStatesTest, LandedExits) {
    const struct {
        const char* Name;
        MOVE_STATES Start;
        f32 LandAnim;  // the landing animation's length
        s32 Expect;    // the state the landing leads to
        s32 Offset;    // its frame after the touch-down (-1: not checked)
    } cases[] = {
        {"JUMP, stick beyond 0.3", JUMP, 1.0f, WALK, 1},
        {"JUMP, new press", JUMP, 1.0f, JUMP, 3},
        {"JUMP, animation over", JUMP, 0.25f, WAIT, -1},
        {"DOUBLEJUMP, animation over", DOUBLEJUMP, 0.25f, WAIT, -1},
        {"DASHJUMP, dash held at the end", DASHJUMP, 0.1f, DASH, -1},
        {"DASHJUMP, animation over", DASHJUMP, 0.1f, WAIT, -1},
    };
    // Cases stand 5 apart along z, and the z also makes the object name unique, since the
    // animation lengths are stored by object name.
    f32 z = -30.0f;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Fresh();
        const std::string object = std::string("HERO") + std::to_string(static_cast<s32>(z));
        Rig& r = Jumper(Hero(c.Start), Vec3f(0, 0, z), object.c_str(), c.LandAnim);
        z += 5.0f;
        ASSERT_NE(r.M, nullptr);
        if (c.Expect == DASH) Param(100, 1.05f);  // a slow stick response: the run force stays short
        s32 down = -1;
        Run(r, 120, [&](s32 frame) {
            // The sound is noticed one frame late, because this runs before the current frame's
            // step; hence frame - 1.
            if (down < 0 && FirstEvent("sound", 13) >= 0) down = frame - 1;
            RigPadFrame p;
            if (c.Expect == WALK) p = Stick(0.6f, 0);
            if (c.Expect == JUMP && down >= 0 && frame == down + 3) p = Stick(0, 0, {PAD_JUMP});
            if (c.Expect == DASH && down >= 0) p = Stick(1, 0, {PAD_DASH});
            return p;
        });
        // Put back before the assertion below, which leaves the test when it fails and would
        // otherwise carry the slow response into later tests.
        Param(100, 1.0e6f);
        ASSERT_GE(down, 0) << r.Dump();
        const s32 at = r.FirstFrameIn(c.Expect == JUMP ? -2 : c.Expect);
        if (c.Expect == JUMP) {
            // The creature starts in JUMP, so the first frame in that state says nothing about the
            // landing. Two entries mean the start plus exactly one re-entry from the single press.
            EXPECT_EQ(r.CountOf(JUMP), 2) << r.Dump();
            // Re-entered without its own leaving call.
            for (const RigCall& call : RigTrace::Calls) {
                if (call.Who == r.M) {
                    EXPECT_FALSE(call.State == JUMP && call.Leaving);
                }
            }
            continue;
        }
        ASSERT_GE(at, 0) << r.Dump();
        if (c.Offset >= 0) {
            EXPECT_EQ(at, down + c.Offset) << r.Dump();
        }
        if (c.Expect == WAIT) {
            // The landing animation played to its end first (the blend at the contact starts it
            // 0.1 s in).
            const f32 after = static_cast<f32>(at - down) * JumpDt;
            // For a landing of 0.25 s the wait must come between about 0.117 and 0.283 s after the
            // touch-down. For the dash jump's 0.1 s the lower bound falls below zero, so only the
            // upper one, 0.133 s, has an effect.
            EXPECT_GE(after, c.LandAnim - 0.1f - 2 * JumpDt) << r.Dump();
            EXPECT_LE(after, c.LandAnim + 2 * JumpDt) << r.Dump();
            EXPECT_EQ(r.CountOf(DASH), 0);
        }
    }
}

TEST_F(CreatureJumpStatesTest, DoubleJumpIsBufferedUntilTheDescent) {
    Shape(1, 1.0f, 3.0f);  // apex 1.0, well above 0.3 x 0.7
    // Frame 6 is 0.1 s into a rise of 0.3 s, while frame 1 is 0.017 s and inside the first 0.05 s.
    // A height of 0.15 never gets to 0.3 x 0.7 = 0.21, so the press there must come to nothing.
    const struct {
        const char* Name;
        MOVE_STATES Start;
        s32 PressFrame;
        f32 Height;
        bool Double;
    } cases[] = {
        {"press during the rise", JUMP, 6, 1.0f, true},
        {"press in the first 0.05 s", JUMP, 1, 1.0f, false},
        {"too low above the ground", JUMP, 6, 0.15f, false},
        {"dash jump, press during the rise", DASHJUMP, 6, 1.0f, true},
        {"dash jump, too low", DASHJUMP, 6, 0.15f, false},
    };
    f32 z = -30.0f;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Fresh();
        Shape(1, c.Height, 3.0f);
        Shape(31, c.Height, 3.0f);
        const std::string object = std::string("DBL") + std::to_string(static_cast<s32>(z));
        Rig& r = Jumper(Hero(c.Start), Vec3f(0, 0, z), object.c_str());
        z += 5.0f;
        ASSERT_NE(r.M, nullptr);
        Run(r, 60, [&](s32 frame) {
            // The button is down for a single frame, so a double jump that starts later can only
            // come from the remembered press.
            return frame == c.PressFrame ? Stick(0, 0, {PAD_JUMP}) : RigPadFrame();
        });
        const s32 d = r.FirstFrameIn(DOUBLEJUMP);
        if (!c.Double) {
            EXPECT_EQ(d, -1) << r.Dump();
            continue;
        }
        // Strictly later than the press: the request is kept, not carried out at once.
        ASSERT_GT(d, c.PressFrame) << r.Dump();
        // The first frame after a pass that moved the creature down: its effective speed falls.
        s32 first = -1;
        // Frame i sees the movement of the pass before it, so the search compares frames i - 1 and
        // i - 2 and has to begin at 2.
        for (s32 i = 2; i < static_cast<s32>(r.Frames.size()) && first < 0; ++i)
            if (r.Frames[i - 1].Pos.y < r.Frames[i - 2].Pos.y) first = i;
        EXPECT_EQ(d, first) << r.Dump();
        // Its first frame runs only the entry: the start speed, no gravity step yet.
        const f32 T = 2.0f / 5.0f;
        // The start speed is 4h / T = 4 x 0.5 / 0.4 = 5.0. One step of gravity (25 / 60 = 0.42)
        // would already bring it to 4.58, far outside the tolerance.
        EXPECT_NEAR(r.Frames[d].TotalSpeed.y, 4.0f * 0.5f / T, 1e-4f) << r.Dump();
        EXPECT_EQ(FirstEvent("sound", 4), d);
        // A skeleton of five bones shows no double-jump effect.
        EXPECT_EQ(CountEvents("fx", Id("FX_DoubleJump")), 0);
    }
}

TEST_F(CreatureJumpStatesTest, DoubleJumpEffectNeedsMoreThanSeventyBones) {
    // The two values sit on either side of the limit: 70 bones show nothing, 71 show the effect.
    for (s32 bones : {70, 71}) {
        SCOPED_TRACE(bones);
        Fresh();
        SkelBones = bones;
        const std::string object = "BONES" + std::to_string(bones);
        Rig& r = Jumper(Hero(DOUBLEJUMP), Vec3f(0, 0, static_cast<f32>(bones - 80)), object.c_str());
        ASSERT_NE(r.M, nullptr);
        // The second step shows that the effect is not started again on the frame after the entry.
        Steps(2, JumpDt);
        EXPECT_EQ(CountEvents("fx", Id("FX_DoubleJump")), bones > 70 ? 1 : 0) << r.Dump();
    }
    // Back to the five bones the double-jump test relies on when it expects no effect.
    SkelBones = 5;
}

TEST_F(CreatureJumpStatesTest, DegagJumpDrawsItsDirectionAndBrakes) {
    for (const bool against : {false, true}) {
        SCOPED_TRACE(against);
        Fresh();
        const std::string object = against ? "DEGAG1" : "DEGAG0";
        Rig& r = Jumper(Hero(DEGAGJUMP), Vec3f(0, 0, against ? 5.0f : -5.0f), object.c_str());
        ASSERT_NE(r.M, nullptr);
        const s32 seed = 77;
        // Seeded after the spawn, so that nothing drawn while the creature is set up can shift the
        // sequence the jump draws from.
        InitRandom(seed);
        Ran1State_Z predict(seed);
        predict.Next();  // the draw InitRandom makes
        // The order matters: the state draws z first and x second, and swapping these two lines
        // would swap the expected components.
        const f32 z = predict.Next();
        const f32 x = predict.Next();
        Hold(r, RigPadFrame(), 1);
        Step(JumpDt);
        ASSERT_EQ(r.FirstFrameIn(DEGAGJUMP), 0);
        const Vec3f dir = r.M->DynJumpTarget;
        // The target is the pair of draws scaled to length 1. Neither draw is negative, so the
        // jump always heads into the quadrant of positive x and z.
        const f32 l = std::sqrt(x * x + z * z);
        EXPECT_GE(dir.x, 0.0f);
        EXPECT_GE(dir.z, 0.0f);
        EXPECT_NEAR(dir.x, x / l, 1e-6f);
        EXPECT_NEAR(dir.z, z / l, 1e-6f);
        // Pushing the stick straight against the jump brakes it (by half, the brake's weight).
        Hold(r, against ? Stick(-dir.x, -dir.z) : RigPadFrame(), 3);
        // Together with the entry step this makes 4 frames of a flight of 12, so the speed is
        // measured while the creature is still in the air.
        Steps(3, JumpDt);
        const Vec3f s = r.M->TotalSpeed;
        const f32 h = std::sqrt(s.x * s.x + s.z * s.z);
        if (against) {
            // Three frames of opposite stick must take the horizontal speed below a fifth of the
            // jump's own; with a neutral stick it has to stay equal to it.
            EXPECT_LT(h, 0.2f * r.M->DynJumpWork[DYNJUMP_HSPEED]) << r.Dump();
        } else {
            EXPECT_NEAR(h, r.M->DynJumpWork[DYNJUMP_HSPEED], 1e-3f) << r.Dump();
        }
    }
}

TEST_F(CreatureJumpStatesTest, DegagJumpExits) {
    const struct {
        const char* Name;
        f32 Y;  // the start height
        bool Dead, Press, Chase, Floating;
        s32 Expect, Frame;
    } cases[] = {
        {"a press", 0.0f, false, true, false, false, JUMP, 5},
        {"stuck in the air", 3.0f, false, false, false, true, WAIT, -1},
        {"dead player", 0.0f, true, false, false, false, DEATHBLUR, 0},
        {"chase catch", 0.0f, false, false, true, false, IMPACT, 5},
    };
    f32 z = -30.0f;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Fresh();
        PlayerDead = c.Dead;
        // Height 0 makes both the start speed 4h / T and the gravity 8h / T² zero, so the creature
        // hangs at its start height and never lands.
        Shape(25, c.Floating ? 0.0f : 0.3f, 1.0f);
        const std::string object = std::string("DG") + std::to_string(static_cast<s32>(z));
        Rig& r = Jumper(Hero(DEGAGJUMP), Vec3f(0, c.Y, z), object.c_str());
        z += 5.0f;
        ASSERT_NE(r.M, nullptr);
        for (s32 i = 0; i < 60; ++i) {
            r.Pad.push_back(c.Press && i == 5 ? Stick(0, 0, {PAD_JUMP}) : RigPadFrame());
            // Set just before the step of frame 5, so the catch is expected in that same frame.
            if (c.Chase && i == 5) r.M->EventFlags |= STATE_EVENT_LOW_CHASE_CAUGHT;
            Step(JumpDt);
        }
        const s32 at = r.FirstFrameIn(c.Expect);
        ASSERT_GE(at, 0) << r.Dump();
        if (c.Frame >= 0) {
            EXPECT_EQ(at, c.Frame) << r.Dump();
        }
        // Stuck: after half a second without falling.
        if (c.Expect == WAIT) {
            // Half a second is 30 frames; the tolerance accepts frame 30 or 31, leaving room for
            // rounding in the summed time.
            EXPECT_NEAR(at, 30.5f, 0.6f) << r.Dump();
        }
    }
    PlayerDead = false;
}

TEST_F(CreatureJumpStatesTest, LandingEffectsItemsAndSound) {
    const struct {
        const char* Name;
        MOVE_STATES Start;
        Vec3f At;
        const char* Effect;
        // True where the effect is started again on each frame of the landing, false where it
        // comes once at the touch-down.
        bool EveryFrame;
    } cases[] = {
        {"JUMP on dust", JUMP, {25, 0, 25}, "FX_LandDust", true},
        {"JUMP on plain ground", JUMP, {0, 0, -20}, "FX_Land", true},
        {"DASHJUMP on dust", DASHJUMP, {22, 0, 22}, "FX_LandDust", true},
        {"DOUBLEJUMP on plain ground", DOUBLEJUMP, {0, 0, -25}, "FX_Land", false},
    };
    s32 n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Fresh();
        const std::string object = "LAND" + std::to_string(n++);
        Rig& r = Jumper(Hero(c.Start), c.At, object.c_str(), 0.3f);
        ASSERT_NE(r.M, nullptr);
        // A neutral pad for the whole run, so no input cuts the landing of 0.3 s (18 frames)
        // short.
        Hold(r, RigPadFrame(), 100);
        Steps(100, JumpDt);
        const s32 landed = c.Start == JUMP ? 37 : c.Start == DASHJUMP ? 248 : 39;
        s32 inLanding = 0;
        for (const RigFrame& f : r.Frames) inLanding += f.State == c.Start && f.Anim == landed;
        const s32 fx = CountEvents("fx", Id(c.Effect));
        if (c.EveryFrame) {
            // One frame of difference is allowed between the frames showing the landing animation
            // and the effects. The check below keeps this one from passing with no landing frames
            // at all.
            EXPECT_GE(fx, inLanding - 1) << r.Dump();
            EXPECT_GT(fx, 3) << r.Dump();
        } else {
            EXPECT_EQ(fx, 1) << r.Dump();
        }
        // The other ground's effect must not appear, so the name opposite to the expected one is
        // counted.
        EXPECT_EQ(CountEvents("fx", Id(std::strcmp(c.Effect, "FX_Land") == 0 ? "FX_LandDust" : "FX_Land")), 0);
        // The touch-down: the breakables (8) and switches (1) straight down, sound 13, once.
        EXPECT_EQ(CountEvents("break", 8), 1);
        EXPECT_EQ(CountEvents("switch", 1), 1);
        for (const RigEvent& e : Events()) {
            if (e.Kind == "break" || e.Kind == "switch") {
                EXPECT_EQ(e.Value, -1.0f);
            }
        }
        EXPECT_EQ(CountEvents("sound", 13), 1);
    }
}

TEST_F(CreatureJumpStatesTest, CheatSoundOnlyForAPlayerWithTheCheat) {
    const struct {
        // The last two rows each take away one of the two conditions, so neither the player nor
        // the cheat is enough alone.
        bool Player, Cheat;
    } cases[] = {{true, true}, {true, false}, {false, true}};
    s32 n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(n);
        Fresh();
        CheatsOn = c.Cheat ? 1u << CHEAT_JUMP_SOUND : 0u;
        const std::string object = "CHEAT" + std::to_string(n);
        Rig& r = Jumper(Hero(JUMP, c.Player), Vec3f(0, 0, -30.0f + 5.0f * static_cast<f32>(n++)), object.c_str());
        ASSERT_NE(r.M, nullptr);
        InitRandom(5);
        Ran1State_Z predict(5);
        predict.Next();
        // The first draw after the one InitRandom makes. The pitch maps it to 0.7 + 0.5 x draw, so
        // a draw of 0.4 gives 0.9.
        const f32 draw = predict.Next();
        Step(JumpDt);
        const bool plays = c.Player && c.Cheat;
        EXPECT_EQ(CountEvents("sound", 90), plays ? 1 : 0);
        const std::vector<RigEvent> pitch = EventsOf("pitch");
        // An assertion rather than an expectation, because the next check reads the first element
        // and needs it to exist.
        ASSERT_EQ(pitch.size(), plays ? 1u : 0u);
        if (plays) {
            EXPECT_FLOAT_EQ(pitch[0].Value, 0.7f + 0.5f * draw);
        }
    }
    CheatsOn = 0;
}

TEST_F(CreatureJumpStatesTest, TheCeilingStopsOnlyARisingPlayer) {
    const struct {
        const char* Name;
        bool Player;
        f32 Vy;
        bool InWorld;
        bool Stopped;
    } cases[] = {
        {"rising player", true, 2.0f, true, true},
        {"rising creature", false, 2.0f, true, false},
        {"falling player", true, -1.0f, true, false},
        {"player outside any world", true, 2.0f, false, false},
    };
    s32 n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string object = "CEIL" + std::to_string(n++);
        // Spawned in WAIT under the ceiling and never stepped, so only the direct calls below
        // change the speed.
        Rig& r = Jumper(Hero(WAIT, c.Player), Vec3f(4, 0, 34), object.c_str());
        ASSERT_NE(r.M, nullptr);
        r.M->UpdateFastPtrs();
        if (!c.InWorld) r.M->FastNode->SetWorldId(42, true);
        // Called for the gravity it leaves in DynJumpWork, which the next lines and both updates
        // need; the vertical speed it sets is replaced.
        PST_TOOLS_DynamicJump(r.M, 0.5f, 3.0f, 5.0f, 0.1f, 0.0f);
        Vec3f s = r.M->TotalSpeed;
        // One frame of gravity is added in advance because the update takes it off again: 2.0 +
        // 11.1 / 60 = 2.185 becomes 2.0, which can then be compared with the row's value.
        s.y = c.Vy + r.M->DynJumpWork[DYNJUMP_GRAVITY] * JumpDt;
        r.M->SetTotalSpeed(s);
        EXPECT_EQ(PST_TOOLS_CheckCeil(r.M, JumpDt), c.Stopped);
        PST_TOOLS_UpdateDynamicJumpSpeed(r.M, JumpDt, false, false, false);
        if (c.Stopped) {
            // A stopped rise does not end at zero but turns into a slight fall of 0.1.
            EXPECT_FLOAT_EQ(r.M->TotalSpeed.y, -0.1f);
        } else {
            EXPECT_NEAR(r.M->TotalSpeed.y, c.Vy, 1e-4f);
        }
        // The same through the braked update.
        r.M->SetTotalSpeed(s);
        PST_TOOLS_UpdateDynamicConstraintJumpSpeed(r.M, JumpDt, true, false, 0.0f, 0.0f);
        if (c.Stopped) {
            EXPECT_FLOAT_EQ(r.M->TotalSpeed.y, -0.1f);
        } else {
            EXPECT_NEAR(r.M->TotalSpeed.y, c.Vy, 1e-4f);
        }
        // Away from the ceiling nothing stops the rise.
        if (c.InWorld) {
            r.M->SetMyPos(Vec3f(-5, 0, 0), false, false, true);
            r.M->SetTotalSpeed(s);
            EXPECT_FALSE(PST_TOOLS_CheckCeil(r.M, JumpDt));
        }
    }
}

TEST_F(CreatureJumpStatesTest, TheEdgeClingIsArmedOnlyDuringAPlayersDescent) {
    for (const bool player : {true, false}) {
        SCOPED_TRACE(player);
        Fresh();
        const std::string object = player ? "CLING1" : "CLING0";
        Rig& r = Jumper(Hero(JUMP, player), Vec3f(0, 0, player ? -20.0f : -25.0f), object.c_str(), 0.5f);
        ASSERT_NE(r.M, nullptr);
        // 90 frames are 1.5 s, longer than the flight of 0.6 s and the landing of 0.5 s together,
        // so the run covers the whole jump and what follows.
        Hold(r, RigPadFrame(), 90);
        s32 armed = 0;
        for (s32 i = 0; i < 90; ++i) {
            const s32 before = r.M->CurrentAnim;  // what the state sees
            Step(JumpDt);
            const bool on = (r.M->GetMoveFlagsLow() & STATE_MOVE_LOW_CLING) != 0;
            if (!on) continue;
            ++armed;
            EXPECT_EQ(r.M->CurrentState, JUMP) << r.Dump();
            EXPECT_TRUE(r.M->StateWorkFlag2) << r.Dump();
            // The animation is read before the step because the step may change it. Once the
            // landing animation was already playing, the cling must no longer be armed.
            EXPECT_NE(before, 37) << r.Dump();
            EXPECT_EQ(r.M->ClingBone1, 79);
            EXPECT_EQ(r.M->ClingBone2, 75);
        }
        if (player) {
            // The descent takes about 0.3 s, or 18 frames, so more than 5 armed frames shows a
            // lasting state and not a single flicker.
            EXPECT_GT(armed, 5) << r.Dump();
        } else {
            EXPECT_EQ(armed, 0) << r.Dump();
        }
        // Checked after the last frame too, so the flag cannot outlive the jump.
        EXPECT_FALSE(r.M->GetMoveFlagsLow() & STATE_MOVE_LOW_CLING);
    }
}

// The landing asks the fall test: a drop from the jump's highest point beyond the limit that hurts
// (P42) lands in IMPACTFALL, one within it lands normally; the same for each kind of jump.
TEST_F(CreatureJumpStatesTest, ALandingBelowTheHurtingLimitGoesToTheHardLanding) {
    const struct {
        MOVE_STATES Start;
        f32 Limit;
        bool Hard;
    } cases[] = {{JUMP, 0.2f, true}, {JUMP, 5.0f, false}, {DOUBLEJUMP, 0.2f, true}, {DOUBLEJUMP, 5.0f, false},
                 {DASHJUMP, 0.1f, true}, {DASHJUMP, 5.0f, false}};
    f32 z = -30.0f;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << StateName(c.Start) << " limit " << c.Limit);
        Fresh();
        Param(42, c.Limit);
        const std::string object = std::string("HERO") + std::to_string(static_cast<s32>(z));
        Rig& r = Jumper(Hero(c.Start), Vec3f(0, 0, z), object.c_str(), 0.25f);
        z += 5.0f;
        ASSERT_NE(r.M, nullptr);
        f32 top = 0.0f;
        // Ends early at the hard landing or at a second entry into WAIT; 150 frames is the cap if
        // neither happens.
        for (s32 i = 0; i < 150 && r.M->CurrentState != IMPACTFALL && r.CountOf(WAIT) < 2; ++i) {
            Run(r, 1, [](s32) { return RigPadFrame{}; });
            // Recorded only while the jump state lasts. The ground is at 0, so the highest y is
            // also the drop that is compared with the limit.
            if (r.M->CurrentState == c.Start) top = std::max(top, r.M->FramePos.y);
        }
        EXPECT_EQ(r.CountOf(IMPACTFALL), c.Hard ? 1 : 0) << r.Dump();
        if (c.Hard) {
            // Confirms that the row really tests a drop beyond its limit: the jump of 0.5 clears
            // 0.2 and 0.1, and stays far below 5.0 in the other rows.
            EXPECT_GT(top, c.Limit) << r.Dump();
            EXPECT_EQ(r.M->DeathType, 3);
        }
    }
}
