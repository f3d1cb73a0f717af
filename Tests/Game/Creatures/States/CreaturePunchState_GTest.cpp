// The punch gesture and PUNCH in the rig: the hero strikes the creatures and breakables ahead.
#include <gtest/gtest.h>

#include <cmath>

#include "Tests/Support/CreatureRigFight.h"

namespace {
class CreaturePunchTest : public CreatureFightTest {
protected:
    // The answers of the gesture test for the remote values, one call each.
    static std::vector<s32> Shakes(Rig& r, const std::vector<f32>& values) {
        std::vector<s32> yes;
        PCommand_Z pad;
        for (size_t i = 0; i < values.size(); ++i) {
            r.Current.RaccX = values[i];
            if (PST_TOOLS_DoesPunch(r.M, pad)) yes.push_back(static_cast<s32>(i) + 1);
        }
        return yes;
    }
    // The hero punching: animation 122 (and 124) 0.6 s long, its window from 0.2 s to 0.4 s.
    void Punching() {
        Anim("HERO", 122, 0.6f, {{0.2f, 213}, {0.4f, 214}});
        Anim("HERO", 124, 0.8f, {{0.2f, 213}, {0.4f, 214}});
    }
};
}  // namespace

// One request per shake below -0.6; the next needs the remote back at 0 or above first.
TEST_F(CreaturePunchTest, TheGestureLatchAnswersOncePerShake) {
    Rig& h = Hero(Vec3f(X, 0, 0));
    Step();
    EXPECT_EQ(Shakes(h, {0.3f, -0.65f, -0.9f, -0.1f, 0.0f, -0.61f, -0.6f, 0.2f, -0.7f}), (std::vector<s32>{2, 6, 9}));
}

// Each player keeps its own latch: one player's shake does not block the other's.
TEST_F(CreaturePunchTest, TwoPlayersLatchesAreApart) {
    Rig& a = Hero(Vec3f(X, 0, 0));
    RigOwnerSettings s;
    s.Player = true;
    Rig& b = Spawn(s, Vec3f(X + 3.0f, 0, 0), "HERO2");
    Step();
    EXPECT_EQ(Shakes(a, {-0.9f}), (std::vector<s32>{1}));
    EXPECT_EQ(Shakes(b, {-0.9f}), (std::vector<s32>{1}));
    EXPECT_EQ(Shakes(a, {-0.9f}), (std::vector<s32>{}));
    EXPECT_EQ(Shakes(b, {0.1f, -0.9f}), (std::vector<s32>{2}));
}

// Frozen interactions, the kitchen-boy owner and a creature that is no player get no request, and
// the latch keeps its value meanwhile.
TEST_F(CreaturePunchTest, FrozenOrKitchenBoyOrNonPlayersGetNoRequestAndKeepTheLatch) {
    Rig& h = Hero(Vec3f(X, 0, 0));
    Rig& plain = Spawn({}, Vec3f(X + 3.0f, 0, 0), "PLAIN");
    Step();
    EXPECT_EQ(Shakes(plain, {-0.9f}), (std::vector<s32>{}));
    ASSERT_EQ(Shakes(h, {-0.9f}), (std::vector<s32>{1}));
    static bool frozen = false;
    frozen = true;
    gCommandHooks.InteractionsFrozen = [] { return frozen; };
    EXPECT_EQ(Shakes(h, {0.5f, -0.9f}), (std::vector<s32>{}));
    EXPECT_TRUE(h.M->PressedFight);
    frozen = false;
    h.S->Fenworth = true;
    EXPECT_EQ(Shakes(h, {0.5f, -0.9f}), (std::vector<s32>{}));
    EXPECT_TRUE(h.M->PressedFight);
    h.S->Fenworth = false;
    // The latch still needs its swing back.
    EXPECT_EQ(Shakes(h, {-0.9f, 0.0f, -0.9f}), (std::vector<s32>{3}));
}

// A creature 0.30 ahead (0.15 from the reach's centre) is struck in every frame of the window, one
// 0.40 ahead never; sound 10 once per window whatever the count; the push is the facing over the
// distance, and the facing itself at the centre.
TEST_F(CreaturePunchTest, ThePunchStrikesEveryCreatureWithinReachThroughTheWindow) {
    // The victims' frames run before the hero's, so that its requests are seen after each frame.
    Rig& near = Foe(Vec3f(X, 0, 0.30f), "NEAR");
    Rig& far = Foe(Vec3f(X + 0.0f, 0, 0.40f), "FAR");
    Rig& centre = Foe(Vec3f(X, 0, 0.15f), "CENTRE");
    Rig& h = Hero(Vec3f(X, 0, 0));
    Punching();
    Step();
    for (Rig* r : {&near, &far, &centre}) Enemy(*r)->PunchImpact = -1.0f;  // they stand, unhurt
    h.M->ForceCurrentState(PUNCH);
    s32 nearHits = 0, farHits = 0;
    for (s32 i = 0; i < 40 && h.M->CurrentState == PUNCH; ++i) {
        Step();
        if (near.M->ImpactType == 1 && (near.M->EventFlags & FIGHT_HIT_PUNCH)) ++nearHits;
        if (far.M->EventFlags & FIGHT_HIT_PUNCH) ++farHits;
    }
    EXPECT_EQ(h.CountOf(PUNCH), 1) << h.Dump();
    EXPECT_NEAR(static_cast<f32>(nearHits), 0.2f / Dt, 1.01f) << h.Dump();
    EXPECT_EQ(farHits, 0);
    EXPECT_EQ(CountSound("sound", 28), 1);
    EXPECT_EQ(CountSound("sound", 10), 1);
    EXPECT_NEAR(near.M->ImpactVector.z, 1.0f / 0.15f, 0.2f);
    EXPECT_NEAR(centre.M->ImpactVector.z, 1.0f, 1e-3f) << centre.M->ImpactVector.z;
    EXPECT_TRUE(std::isfinite(centre.M->ImpactVector.z));
}

// A punched enemy takes the punch's blow: two kill it with the defaults.
TEST_F(CreaturePunchTest, TwoPunchesKillADefaultEnemy) {
    Rig& h = Hero(Vec3f(X, 0, 0));
    Rig& foe = Foe(Vec3f(X, 0, 0.30f));
    Punching();
    Anim("FOE", 61, 0.1f);
    Step();
    for (s32 punch = 0; punch < 2; ++punch) {
        h.M->ForceCurrentState(PUNCH);
        StepUntil(h, WAIT, 60);
        Steps(10);
    }
    EXPECT_EQ(foe.CountOf(IMPACTENEMIES) >= 2, true) << foe.Dump();
    EXPECT_EQ(foe.M->CurrentState, DEATHENEMIES) << foe.Dump();
}

// The breakables: the front's touch at the start (kind 0x200); in the window, segments 0.2 long at
// 0.66 of the height, forward first, sideways only when the forward one answered false.
TEST_F(CreaturePunchTest, SidewaysBreakableTestsOnlyWhenTheForwardOneFailed) {
    Rig& h = Hero(Vec3f(X, 0, 0));
    Punching();
    Step();
    RigBreakable& forward = Breakable(0x400);
    RigBreakable& none = Breakable(0);
    h.M->ForceCurrentState(PUNCH);
    Step();
    ASSERT_EQ(EventsOf("break").size(), 1u);
    EXPECT_EQ(EventsOf("break")[0].Id, 0x200);
    StepUntil(h, WAIT, 60);
    ASSERT_FALSE(forward.Segments.empty());
    EXPECT_EQ(none.Segments.size(), 3 * forward.Segments.size());
    for (const Segment_Z& s : forward.Segments) EXPECT_NEAR(s.Direction.z, 1.0f, 1e-4f);
    for (size_t i = 0; i + 2 < none.Segments.size(); i += 3) {
        EXPECT_NEAR(none.Segments[i].Direction.z, 1.0f, 1e-4f);
        EXPECT_NEAR(none.Segments[i + 1].Direction.x, -1.0f, 1e-4f);
        EXPECT_NEAR(none.Segments[i + 2].Direction.x, 1.0f, 1e-4f);
        EXPECT_NEAR(none.Segments[i].Length, 0.2f, 1e-6f);
        EXPECT_NEAR(none.Segments[i].Origin.y - h.M->FramePos.y, 0.66f * 0.7f, 1e-3f);
    }
    EXPECT_NEAR(static_cast<f32>(forward.Segments.size()), 0.2f / Dt, 1.01f);
}

// With "AVSNSIVTNDR" on, the punch plays animation 124 and lasts its own length.
TEST_F(CreaturePunchTest, TheCheatPlaysTheOtherAnimation) {
    for (bool cheat : {false, true}) {
        TearDown();
        SetUp();
        Rig& h = Hero(Vec3f(X, 0, 0));
        Punching();
        Step();
        CheatsOn = cheat ? (1u << CHEAT_PUNCH_ANIM) : 0u;
        h.M->ForceCurrentState(PUNCH);
        Step();
        EXPECT_EQ(h.M->CurrentAnim, cheat ? 124 : 122);
        const s32 end = StepUntil(h, WAIT, 80);
        EXPECT_NEAR(static_cast<f32>(end + 1) * Dt, cheat ? 0.8f : 0.6f, 1.5f * Dt) << h.Dump();
    }
}

// WAIT takes the gesture into PUNCH.
TEST_F(CreaturePunchTest, AShakeInWaitPunches) {
    Rig& h = Hero(Vec3f(X, 0, 0));
    Punching();
    Hold(h, RigPadFrame{}, 5);
    RigPadFrame shake;
    shake.RaccX = -0.8f;
    Hold(h, shake, 1);
    Hold(h, RigPadFrame{}, 5);
    Steps(7);
    EXPECT_EQ(h.FirstFrameIn(PUNCH), 5) << h.Dump();
}
