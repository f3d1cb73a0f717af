// The rope position model (stand point, walking along with the stick, the ends, walls), the balance
// and the timed link, on the rig's ropes (Tests/Support/CreatureRigRope.h).
#include <cmath>

#include "Engine/Core/Random_Z.h"
#include "Engine/Core/Trigo_Z.h"
#include "Tests/Support/CreatureRigRope.h"

namespace {
// At the rope speed of 1.2 used below, one frame covers 0.024 units, or 0.008 of the 3-unit open
// rope.
constexpr f32 RopeDt = 1.0f / 50.0f;

class CreatureRopeModelTest : public CreatureRopeRigTest {
protected:
    // A hero standing on the rope at t in WAITROPE after one frame, the balance kept off (no growth,
    // no loss) unless a test sets it back.
    Rig& Standing(ObjRopes_G* rope, f32 t, bool along = true, const char* object = "ROPER") {
        Rig& r = Hero(object);
        Step(RopeDt);
        // With no growth the lean's per-frame factor, 1 + dt * growth, is 1, so a lean that a test
        // sets by hand is not enlarged; the loss limit of 100 is far above the leans used here.
        Param(STATE_PARAM_LEAN_GROWTH, 0.0f);
        Param(STATE_PARAM_LEAN_LOSS, 100.0f);
        Put(r, rope, t, WAITROPE, along);
        Step(RopeDt);
        return r;
    }
    // The tolerance applies to each axis on its own, not to the distance; an eps of 0 asks for
    // equal components.
    static void Near(const Vec3f& a, const Vec3f& b, f32 eps, const char* what) {
        EXPECT_NEAR(a.x, b.x, eps) << what;
        EXPECT_NEAR(a.y, b.y, eps) << what;
        EXPECT_NEAR(a.z, b.z, eps) << what;
    }
};
}  // namespace

TEST_F(CreatureRopeModelTest, TheStandPointIsTheCentreLineRaisedByTheRadius) {
    Rig& r = Standing(Open, 0.5f);
    ASSERT_NE(r.M, nullptr);
    EXPECT_EQ(r.M->CurrentState, WAITROPE) << r.Dump();
    // Half way between x 145 and 148, and 0.03 above the line's height of 2.
    Near(r.M->GetPos(0), Vec3f(146.5f, 2.03f, 0.0f), 1e-4f, "on the rope");
    // The rope's points by fraction and margin: the margin shortens the rope by half at each end.
    struct Row {
        // A margin of 0.6 takes 0.3 off each end, so fractions 0 and 1 give 145.3 and 147.7. A
        // margin of 5, longer than the rope, collapses it to its middle, 146.5, instead of
        // crossing the ends over.
        f32 T, Margin, X;
        // What GetRopePos answers: 0 for a fraction below 0, above 1 or NaN. X is a filler in
        // those rows and is not compared.
        s32 Found;
    } const rows[] = {
        {0.0f, 0.0f, 145.0f, 1}, {1.0f, 0.0f, 148.0f, 1},  {0.25f, 0.0f, 145.75f, 1},
        {0.0f, 0.6f, 145.3f, 1}, {1.0f, 0.6f, 147.7f, 1},  {0.5f, 0.6f, 146.5f, 1},
        {0.0f, 5.0f, 146.5f, 1}, {-0.01f, 0.0f, 0.0f, 0}, {1.01f, 0.0f, 0.0f, 0},
        {NAN, 0.0f, 0.0f, 0},
    };
    for (const Row& row : rows) {
        ColRopeInfo_G info;
        ASSERT_EQ(Open->GetRopePos(row.T, info, row.Margin), row.Found) << row.T << " " << row.Margin;
        if (!row.Found) continue;
        EXPECT_NEAR(info.Pos.x, row.X, 1e-4f) << row.T << " " << row.Margin;
        Near(info.Dir, Vec3f(1, 0, 0), 1e-6f, "the tangent");
    }
    // A looped rope takes no margin; its tangent at the seam runs along the loop.
    ColRopeInfo_G info;
    ASSERT_TRUE(Looped->Looped);
    ASSERT_EQ(Looped->GetRopePos(0.0f, info, 0.5f), 1);
    // On an open rope from x 145 this margin would move the start to 145.25; here it stays at the
    // first point.
    Near(info.Pos, Vec3f(145, 2, 10), 1e-5f, "the loop's start");
}

TEST_F(CreatureRopeModelTest, AForwardStickWalksAlongTheFacingAtTheRopeSpeed) {
    struct Row {
        const char* What;
        bool Along;
        f32 StickX;
        f32 Sign;  // of the fraction's change
    } const rows[] = {
        {"facing along the rope", true, 1.0f, 1.0f},
        {"facing against the rope", false, -1.0f, -1.0f},
    };
    for (const Row& row : rows) {
        // GoogleTest sets the fixture up once per TEST_F, so later rows rebuild the level by hand;
        // the first row uses the level already there. Rigs and ropes must be fetched again after
        // this.
        if (&row != rows) TearDown(), SetUp();
        Rig& r = Standing(Open, 0.5f, row.Along);
        ASSERT_NE(r.M, nullptr);
        // The script lasts 30 frames, longer than the 12 stepped below, so the stick is not
        // released during the measurement.
        Hold(r, Stick(row.StickX, 0.0f), 30);
        // The change from WAITROPE to WALKROPE happens in these frames; the baseline is read after
        // it, so that the ten measured frames are all walking.
        Steps(2, RopeDt);
        ASSERT_EQ(r.M->CurrentState, WALKROPE) << row.What << r.Dump();
        const f32 t0 = r.M->RopeParam();
        const f32 x0 = r.M->GetPos(0).x;
        Steps(10, RopeDt);
        // Ten frames of 0.02 s at 1.2 cover 0.24 units, which on a rope 3 long is 0.08 of the
        // fraction. Facing against the rope, the same forward walk lowers the fraction.
        EXPECT_NEAR(r.M->RopeParam() - t0, row.Sign * 10 * RopeDt * 1.2f / 3.0f, 1e-4f) << row.What << r.Dump();
        EXPECT_NEAR(r.M->GetPos(0).x - x0, row.Sign * 10 * RopeDt * 1.2f, 1e-3f) << row.What;
        EXPECT_NEAR(r.M->GetPos(0).y, 2.03f, 1e-4f) << row.What;
    }
}

// MovePlayerOnRope called alone: the stick's length and its forward share decide.
TEST_F(CreatureRopeModelTest, AStickThatDoesNotPushForwardDoesNotWalk) {
    Rig& r = Standing(Open, 0.5f);
    ASSERT_NE(r.M, nullptr);
    struct Row {
        const char* What;
        Vec3f Force;
        // Lets the call enter the state passed as its last argument when the stick is long enough
        // but does not point forward; the two sideways rows differ in this alone.
        bool TurnBack;
        // 1 once the stick is long enough, even if the creature does not move: the sideways rows
        // answer 1 with the fraction unchanged, while a length of 0.4 answers 0.
        s32 Answer;
        MOVE_STATES State;
        bool Moved;
    } const rows[] = {
        {"idle", {0.4f, 0, 0}, true, 0, WAITROPE, false},
        {"sideways", {0.05f, 0, 0.9f}, true, 1, WALKROPE, false},
        {"sideways, no state asked", {0.05f, 0, 0.9f}, false, 1, WAITROPE, false},
        {"back", {-0.9f, 0, 0}, true, 1, WALKROPE, false},
        {"forward", {0.9f, 0, 0}, true, 1, WAITROPE, true},
    };
    for (const Row& row : rows) {
        // Earlier rows leave WALKROPE or a changed fraction behind, so both are put back before
        // each call.
        r.M->CurrentState = WAITROPE;
        r.M->RopeParam() = 0.5f;
        r.M->RunForce = row.Force;
        EXPECT_EQ(MovePlayerOnRope(r.M, RopeDt, 1.2f, row.TurnBack, WALKROPE), row.Answer) << row.What;
        EXPECT_EQ(r.M->CurrentState, row.State) << row.What;
        // An exact comparison is sound here: 0.5 has an exact float value, and a call that takes
        // no step must leave it untouched.
        EXPECT_EQ(r.M->RopeParam() != 0.5f, row.Moved) << row.What;
    }
}

TEST_F(CreatureRopeModelTest, PastABlockedEndItStopsPastALoopedEndItWrapsPastAnOpenEndItFalls) {
    // (The ropes are named by their members: each row sets the level up again.)
    struct Case {
        const char* What;
        // A pointer to the fixture's member, not to a rope: SetUp makes the ropes anew, so a rope
        // address taken while building the table would belong to the first row's level.
        ObjRopes_G* CreatureRopeModelTest::*Rope;
        f32 Start;
        // The step is 0.1 s * 1.2 = 0.12 units. On the loop of length 8 that is 0.015, so 0.999
        // becomes 1.014 and wraps to 0.014; the blocked rope clamps to 1. The falling row does not
        // compare this value.
        f32 Param;
        bool Falls;
    } const cases[] = {
        {"blocked", &CreatureRopeModelTest::Blocked, 0.999f, 1.0f, false},
        {"looped", &CreatureRopeModelTest::Looped, 0.999f, 0.999f + 0.1f * 1.2f / 8.0f - 1.0f, false},
        {"open", &CreatureRopeModelTest::Open, 0.999f, 0.0f, true},
    };
    for (const Case& c : cases) {
        if (&c != cases) TearDown(), SetUp();
        // The member pointer is resolved here, after the level was rebuilt, so k.Rope is a rope of
        // the current level.
        struct {
            const char* What;
            ObjRopes_G* Rope;
            f32 Start, Param;
            bool Falls;
        } const k = {c.What, this->*c.Rope, c.Start, c.Param, c.Falls};
        Rig& r = Standing(k.Rope, k.Start);
        ASSERT_NE(r.M, nullptr);
        if (k.Rope == Looped) {
            // Along the loop's first side (+x) at its end: the loop closes back at the start.
            r.M->RopeParam() = k.Start;
        }
        r.M->RunForce = Vec3f(0, 0, 0);
        ColRopeInfo_G info;
        ASSERT_EQ(k.Rope->GetRopePos(k.Start, info, 0.0f), 1);
        // The tangent at the start fraction serves as the stick, and the creature is turned to
        // face along it, so the push is wholly forward whichever way the rope runs at that point.
        r.M->RunForce = info.Dir;
        r.M->SetMyPositionToFaceNow(r.M->GetPos(0) + info.Dir, true, true);
        EXPECT_EQ(MovePlayerOnRope(r.M, 0.1f, 1.2f, true, WAITROPE), 1) << k.What;
        if (k.Falls) {
            EXPECT_EQ(r.M->CurrentState, FALL) << k.What;
            EXPECT_EQ(r.M->CurrentRope, nullptr) << k.What;
            // The fall starts straight down: nothing of the walking speed along the rope is
            // carried over.
            EXPECT_EQ(r.M->TotalSpeed, Vec3f(0, -0.8f, 0)) << k.What;
            EXPECT_EQ(r.M->RopeCatchDelay(), 0.3f) << k.What;
        } else {
            EXPECT_EQ(r.M->CurrentRope, k.Rope) << k.What;
            EXPECT_NEAR(r.M->RopeParam(), k.Param, 1e-5f) << k.What;
            // The fraction and the position must agree after the clamp or the wrap, not just the
            // fraction.
            Near(r.M->GetPos(0), StandAt(k.Rope, r.M->RopeParam()), 1e-4f, k.What);
        }
    }
}

TEST_F(CreatureRopeModelTest, AStepIntoTheWallIsRefusedUnlessTheRopeDoesNotCollide) {
    struct Case {
        const char* What;
        ObjRopes_G* CreatureRopeModelTest::*Rope;
        bool Refused;
    } const cases[] = {{"a colliding rope", &CreatureRopeModelTest::Walled, true},
                       {"a rope that does not collide", &CreatureRopeModelTest::NoCollide, false}};
    for (const Case& c : cases) {
        if (&c != cases) TearDown(), SetUp();
        struct {
            const char* What;
            ObjRopes_G* Rope;
            bool Refused;
        } const k = {c.What, this->*c.Rope, c.Refused};
        // The body sphere (0.3 over the feet) meets the wall at x = 146.5 from x 146.2 on: from
        // x 146 the creature walks up to it, then stays.
        Rig& r = Standing(k.Rope, 1.0f / 3.0f);
        ASSERT_NE(r.M, nullptr);
        r.M->RunForce = Vec3f(1, 0, 0);
        const f32 before = r.M->RopeParam();
        // Each step is 0.012 units, so the creature stops less than one step before the contact:
        // 16 steps reach 146.192 and the 17th, to 146.204, is refused. Without collision the 60
        // steps add up to 0.72 units and end at 146.72, beyond the wall.
        for (s32 i = 0; i < 60; ++i) MovePlayerOnRope(r.M, 0.01f, 1.2f, true, WAITROPE);
        if (k.Refused) {
            // Up to the wall, then held where the last step was refused.
            EXPECT_GT(r.M->GetPos(0).x, 146.18f) << k.What;
            EXPECT_LE(r.M->GetPos(0).x, 146.2f + 1e-4f) << k.What;
            // A refused step must leave the fraction back as well; if it ran on alone, the
            // creature would jump along the rope at the next accepted step.
            EXPECT_NEAR(r.M->GetPos(0).x, StandAt(k.Rope, r.M->RopeParam()).x, 1e-4f) << k.What;
        } else {
            EXPECT_NEAR(r.M->RopeParam(), before + 0.72f / 3.0f, 1e-4f) << k.What;
            EXPECT_GT(r.M->GetPos(0).x, 146.5f) << k.What;
        }
    }
}

TEST_F(CreatureRopeModelTest, ARopeOfNoLengthTakesNoStep) {
    Rig& r = Standing(Open, 0.5f);
    ASSERT_NE(r.M, nullptr);
    // Two equal points give a length of 0. Turning a distance into a fraction divides by the
    // length, so this rope shows that the step is skipped before a NaN or an infinity reaches the
    // fraction.
    ObjRopes_G* dot = Rope({{150, 2, 70}, {150, 2, 70}});
    ASSERT_NE(dot, nullptr);
    EXPECT_EQ(dot->Length, 0.0f);
    Put(r, dot, 0.5f, WAITROPE);
    Step(RopeDt);
    r.M->RunForce = Vec3f(1, 0, 0);
    // The stick is long enough, so the answer is still 1 although nothing moves.
    EXPECT_EQ(MovePlayerOnRope(r.M, RopeDt, 1.2f, true, WAITROPE), 1);
    EXPECT_EQ(r.M->RopeParam(), 0.5f);
    Near(r.M->GetPos(0), Vec3f(150, 2.03f, 70), 1e-4f, "on the point");
}

// ---- the balance ----

// The growth law from the seeded kick: the wobble starts on layer 1 on the first frame past 0.25,
// the balance is lost on the first frame past 0.4 (both frames counted here from the law).
TEST_F(CreatureRopeModelTest, TheLeanGrowsFromTheSeededKickToTheWobbleAndTheFall) {
    for (s32 seed : {3, 11}) {
        if (seed != 3) TearDown(), SetUp();
        Rig& r = Standing(Open, 0.5f);
        ASSERT_NE(r.M, nullptr);
        Param(STATE_PARAM_LEAN_GROWTH, 2.0f);
        Param(STATE_PARAM_LEAN_LOSS, 0.4f);
        InitRandom(seed);
        // Draws the number that decides the kick's side, then seeds again, so that the first draw
        // inside UpdateAnglePenche is the same one and the expected sign is known.
        const f32 sign = Random() > 0.5f ? 1.0f : -1.0f;
        InitRandom(seed);
        // A lean of exactly 0 is what gets the kick of 0.08; growth applies in the same frame, so
        // the first frame already ends at 0.08 * 1.04.
        r.M->LeanAngle = 0.0f;
        r.M->RunForce = VEC3F_NULL;
        const f32 g = 1.0f + RopeDt * 2.0f;
        s32 wobbleAt = 0, fallAt = 0;
        // Finds both frames by running the law: l is multiplied by g = 1.04 a frame, and the
        // logarithm turns it back into a frame count. 0.08 * 1.04^29 is about 0.2495, so the
        // wobble starts on frame 30; 0.08 * 1.04^41 is about 0.3994, so the balance is lost on
        // frame 42.
        for (f32 l = 0.08f; fallAt == 0;) {
            l *= g;
            const s32 k = static_cast<s32>(std::lround(std::log(l / 0.08f) / std::log(g)));
            if (wobbleAt == 0 && l > 0.25f) wobbleAt = k;
            if (l > 0.4f) fallAt = k;
        }
        PlayAnim_Z* p = r.Owner->GetPlayAnim();
        ASSERT_NE(p, nullptr);
        const Animation_ZHdl wobble = r.Owner->GetAnimation(71);
        ASSERT_TRUE(wobble.IsValid());
        for (s32 k = 1; k <= fallAt; ++k) {
            r.M->CurrentState = WAITROPE;
            const s32 answer = UpdateAnglePenche(r.M, RopeDt, false, false);
            EXPECT_NEAR(r.M->LeanAngle, sign * 0.08f * std::pow(g, static_cast<f32>(k)), 1e-5f) << seed << " frame " << k;
            EXPECT_EQ(p->GetLayer(1).Anim == wobble, k >= wobbleAt) << seed << " frame " << k;
            // The answer is 1 on the frame that loses the balance, the same frame that changes the
            // state, and 0 before it.
            EXPECT_EQ(answer, k == fallAt ? 1 : 0) << seed << " frame " << k;
            EXPECT_EQ(r.M->CurrentState, k == fallAt ? FALLAGGRIPROPE : WAITROPE) << seed << " frame " << k;
        }
    }
}

TEST_F(CreatureRopeModelTest, TheStickPushesTheLeanAndAFrozenLevelStopsItsGrowth) {
    Rig& r = Standing(Open, 0.5f);
    ASSERT_NE(r.M, nullptr);
    Param(STATE_PARAM_LEAN_GROWTH, 2.0f);
    Param(STATE_PARAM_LEAN_PUSH, 3.0f);
    const f32 g = 1.0f + RopeDt * 2.0f;
    struct Row {
        const char* What;
        Vec3f Force;
        bool Frozen;
        // Growth comes first and the push uses the grown lean: 0.1 * 1.04 = 0.104, then 0.02 * (1
        // + 0.104 * 3) = 0.02624, giving 0.13024 or 0.07776 by side. The push is stronger the
        // further the creature leans. Frozen, the growth is skipped but the push stays: 0.1 + 0.02
        // * 1.3 = 0.126.
        f32 Lean;
    } const rows[] = {
        // Facing +x, the creature's side (UP x h) is -z: a stick toward -z pushes the lean up.
        {"stick toward -z", {0, 0, -1}, false, 0.1f * g + RopeDt * 1.0f * (1.0f + 0.1f * g * 3.0f)},
        {"stick toward +z", {0, 0, 1}, false, 0.1f * g - RopeDt * 1.0f * (1.0f + 0.1f * g * 3.0f)},
        {"stick too short", {0, 0, -0.45f}, false, 0.1f * g},
        {"frozen, idle", {0, 0, 0}, true, 0.1f},
        {"frozen, pushed", {0, 0, -1}, true, 0.1f + RopeDt * (1.0f + 0.1f * 3.0f)},
    };
    // Static because the hook below is a lambda without captures, which could not read an ordinary
    // local variable.
    static bool frozen;
    gCommandHooks.InteractionsFrozen = [] { return frozen; };
    for (const Row& row : rows) {
        frozen = row.Frozen;
        r.M->LeanAngle = 0.1f;
        r.M->RunForce = row.Force;
        EXPECT_EQ(UpdateAnglePenche(r.M, RopeDt, false, false), 0) << row.What;
        EXPECT_NEAR(r.M->LeanAngle, row.Lean, 1e-6f) << row.What;
    }
}

TEST_F(CreatureRopeModelTest, TheLeanedUpGoesToTheTiltTheGroundAndTheProbesAndLeansToTheCreaturesSide) {
    struct Row {
        const char* What;
        bool Along;
        // The side is UP x facing, so turning round flips it: the same positive lean tips the up
        // toward -z when facing +x and toward +z when facing -x.
        f32 Sin;  // z of the leaned up for a lean of 0.1
    } const rows[] = {{"facing +x", true, -1.0f}, {"facing -x", false, 1.0f}};
    for (const Row& row : rows) {
        if (&row != rows) TearDown(), SetUp();
        Rig& r = Standing(Open, 0.5f, row.Along);
        ASSERT_NE(r.M, nullptr);
        Param(STATE_PARAM_LEAN_GROWTH, 0.0f);
        r.M->RunForce = VEC3F_NULL;
        r.M->LeanAngle = 0.1f;
        UpdateAnglePenche(r.M, RopeDt, false, false);
        // The leaned up goes through the trigonometry tables, as every gameplay angle does.
        const Vec3f up(0.0f, O_Cos(0.1f), row.Sin * O_Sin(0.1f));
        Near(r.M->GroundNormal3, up, 1e-5f, row.What);
        Near(r.M->GroundNormal, up, 1e-5f, row.What);
        Near(r.M->GroundNormalBelow, up, 1e-5f, row.What);
    }
}

TEST_F(CreatureRopeModelTest, RecoveryEasesTheLeanBackAtBaseOnePointTwo) {
    Rig& r = Standing(Open, 0.5f);
    ASSERT_NE(r.M, nullptr);
    Param(STATE_PARAM_LEAN_GROWTH, 2.0f);
    Param(STATE_PARAM_LEAN_LOSS, 0.4f);
    // Above the loss limit of 0.4 on purpose: while recovering, the limit is not applied, so the
    // call answers 0 and the state stays.
    r.M->LeanAngle = 0.5f;
    r.M->RunForce = Vec3f(0, 0, -1);  // the stick does nothing while recovering
    f32 expected = 0.5f;
    for (s32 k = 0; k < 20; ++k) {
        r.M->CurrentState = FALLAGGRIPROPE;
        EXPECT_EQ(UpdateAnglePenche(r.M, RopeDt, false, true), 0);
        // The lean shrinks by a factor of 1.2 per 0.033 s, whatever the frame length. A frame of
        // 0.02 s keeps about 0.895 of it, so 0.5 becomes about 0.448.
        expected += -expected * (1.0f - std::pow(1.2f, -RopeDt / 0.033f));
        EXPECT_NEAR(r.M->LeanAngle, expected, 1e-6f) << k;
        EXPECT_EQ(r.M->CurrentState, FALLAGGRIPROPE);
    }
    // Easing by a factor alone would leave a tiny remainder for a long time, so a lean this small
    // is set to exactly 0.
    r.M->LeanAngle = 5e-7f;
    UpdateAnglePenche(r.M, RopeDt, false, true);
    EXPECT_EQ(r.M->LeanAngle, 0.0f);
}

// ---- the timed link ----

TEST_F(CreatureRopeModelTest, TheLinkArcsAboveTheHigherEndAndEndsExactlyOnTheTarget) {
    struct Row {
        const char* What;
        Vec3f From, To;
        f32 Apex;  // the highest point of the arc
    } const rows[] = {
        {"to a lower target", {150, 3, -5}, {152, 2, -5}, 3.0f + 0.8f * 0.7f},
        {"to a higher target", {150, 1, -5}, {151, 2.5f, -5}, 2.5f + 0.8f * 0.7f},
        {"to a target level with it", {150, 2, -5}, {153, 2, -5}, 2.0f + 0.8f * 0.7f},
    };
    Rig& r = Standing(Open, 0.5f);
    ASSERT_NE(r.M, nullptr);
    for (const Row& row : rows) {
        // The position must be set before PST_TOOLS_CalcTimeForLink, which takes the creature's
        // current place as the start of the link.
        r.M->SetMyPos(row.From, true, true, true);
        r.M->TimeInState = 0.0f;
        PST_TOOLS_CalcTimeForLink(r.M, row.To);
        const Vec3f d = row.To - row.From;
        const f32 a = std::max(row.To.y, row.From.y) + 0.8f * 0.7f;
        // The length is the larger of the straight distance (d * d is the dot product) and half of
        // the climb plus the drop, so a steep short link is not too quick. From (150, 3) to (152,
        // 2) the apex is at 3.56: the distance 2.236 beats 0.5 * (1.56 + 0.56) = 1.06.
        const f32 l = std::max(std::sqrt(d * d), 0.5f * ((a - row.To.y) + (a - row.From.y)));
        EXPECT_NEAR(r.M->LinkDuration, l / r.M->GetRunSpeed(), 1e-5f) << row.What;
        EXPECT_EQ(r.M->LinkStart, row.From) << row.What;
        f32 top = -1e9f;
        for (s32 i = 0; i <= 400; ++i) {
            // The link reads its progress from TimeInState, so the test sets that directly instead
            // of stepping frames.
            r.M->TimeInState = r.M->LinkDuration * static_cast<f32>(i) / 400.0f;
            PST_TOOLS_UpdateTimeForLink(r.M, row.To);
            const Vec3f p = r.M->GetPos(0);
            top = std::max(top, p.y);
            // Horizontally linear in time.
            EXPECT_NEAR(p.x, row.From.x + d.x * static_cast<f32>(i) / 400.0f, 1e-4f) << row.What << " " << i;
        }
        // Looser than the other checks because the apex can fall between two of the 401 samples.
        EXPECT_NEAR(top, row.Apex, 2e-3f) << row.What;
        // The loop's last sample is at the full duration, and the position must equal the target,
        // with no rounding left over.
        EXPECT_EQ(r.M->GetPos(0), row.To) << row.What;
        // After the end, and toward a target that moved meanwhile: exactly on it.
        const Vec3f moved = row.To + Vec3f(0.25f, 0.1f, -0.5f);
        r.M->TimeInState = r.M->LinkDuration * 0.5f;
        PST_TOOLS_UpdateTimeForLink(r.M, row.To);
        r.M->TimeInState = r.M->LinkDuration * 1.5f;
        PST_TOOLS_UpdateTimeForLink(r.M, moved);
        EXPECT_EQ(r.M->GetPos(0), moved) << row.What;
        // The target given to the latest update replaces the stored one, which is how a link can
        // follow something that moves.
        EXPECT_EQ(r.M->LinkTarget, moved) << row.What;
    }
}

TEST_F(CreatureRopeModelTest, ALinkOfACreatureThatCannotRunStillHasAFiniteDuration) {
    RigOwnerSettings s;
    s.Player = true;
    s.RunSpeed = 0.0f;
    Rig& r = Spawn(s, Vec3f(150, 3, -5), "STILL");
    ASSERT_NE(r.M, nullptr);
    Step(RopeDt);
    // Confirms that the setting really produced no run speed; otherwise the duration below would
    // prove nothing about a division by 0.
    ASSERT_LE(r.M->GetRunSpeed(), 1e-6f);
    const Vec3f from = r.M->GetPos(0);
    const Vec3f to = from + Vec3f(2, -1, 0);
    PST_TOOLS_CalcTimeForLink(r.M, to);
    ASSERT_TRUE(std::isfinite(r.M->LinkDuration));
    const f32 a = from.y + 0.8f * 0.7f;
    // With no speed to divide by, the length itself is the duration in seconds: the offset (2, -1,
    // 0) has length 2.236, more than half of climb plus drop, 1.06.
    EXPECT_NEAR(r.M->LinkDuration, std::max(std::sqrt(5.0f), 0.5f * ((a - to.y) + (a - from.y))), 1e-5f);
    r.M->TimeInState = r.M->LinkDuration;
    PST_TOOLS_UpdateTimeForLink(r.M, to);
    EXPECT_EQ(r.M->GetPos(0), to);
}

// ---- the smoothed approach ----

TEST_F(CreatureRopeModelTest, TheApproachKeepsAFastEntrySpeedAndHurriesASlowOne) {
    Rig& r = Standing(Open, 0.5f);
    ASSERT_NE(r.M, nullptr);
    struct Row {
        const char* What;
        f32 Speed;
        f32 MaxTime;
        // The way is 2 units. At 4 it takes 0.5 s, within the limit, so the entry speed is kept;
        // at 1 it would take 2 s and is cut to the limit of 1 s. Standing still, the limit alone
        // decides, and a limit of 0 means being there at once.
        f32 Arrival;  // the time at which the creature is on the target
    } const rows[] = {
        {"fast enough", 4.0f, 1.0f, 2.0f / 4.0f},
        {"too slow", 1.0f, 1.0f, 1.0f},
        {"still", 0.0f, 0.8f, 0.8f},
        {"no animation", 0.0f, 0.0f, 0.0f},
    };
    const Vec3f from(150, 2, -8), to(152, 2, -8);
    for (const Row& row : rows) {
        r.M->SetMyPos(from, true, true, true);
        // Set before the approach is initialised, which takes its length as LinkSpeed and then
        // clears the speed.
        r.M->TotalSpeed = Vec3f(row.Speed, 0, 0);
        PST_ToolsInitSmoothPos(r.M, to, true);
        EXPECT_EQ(r.M->TotalSpeed, VEC3F_NULL) << row.What;
        EXPECT_NEAR(r.M->LinkSpeed, row.Speed, 1e-6f) << row.What;
        // The factor 1.5 goes past the arrival and shows that the creature does not overshoot the
        // target.
        for (f32 f : {0.0f, 0.5f, 1.0f, 1.5f}) {
            r.M->TimeInState = row.Arrival * f;
            PST_Tools_SmoothPos(r.M, row.MaxTime);
            const Vec3f p = r.M->GetPos(0);
            // With neither speed nor time the progress would be 0 / 0, so a NaN is ruled out
            // before the position is compared.
            ASSERT_TRUE(std::isfinite(p.x)) << row.What;
            const f32 u = row.Arrival > 0.0f ? std::min(f, 1.0f) : 1.0f;
            EXPECT_NEAR(p.x, from.x + 2.0f * u, 1e-4f) << row.What << " at " << f;
            EXPECT_NEAR(PST_Tools_DistToSmoothPos(r.M), 2.0f * (1.0f - u), 1e-4f) << row.What << " at " << f;
        }
    }
}

TEST_F(CreatureRopeModelTest, TheRopeManagerFindsPolesByTypeAndAnswersTheirPointsWhileTheyAreListed) {
    CreatureExtrasHooks_G& h = gCreatureExtrasHooks;
    ASSERT_NE(h.GetRopePosInfo, nullptr);
    ASSERT_NE(h.IsRopeAlive, nullptr);
    // A pole along z at (150, 2, 60..62): the creatures' pole search (type 2) finds it, the rope
    // search (type 0) does not, and the pole search finds no rope.
    ObjRopes_G* pole = Rope({{150, 2, 60}, {150, 2, 62}});
    ASSERT_NE(pole, nullptr);
    pole->RopeType = ROPE_TYPE_POLE;
    EXPECT_EQ(h.GetNearestRopeFromPos(Vec3f(150, 2.1f, 61), nullptr, 0.2f, 2, false), pole);
    EXPECT_EQ(h.GetNearestRopeFromPos(Vec3f(150, 2.1f, 61), nullptr, 0.2f, 0, false), nullptr);
    // This point is 0.1 above the open rope, well within reach, so it is the type that excludes
    // the rope and not the distance.
    EXPECT_EQ(h.GetNearestRopeFromPos(Vec3f(146.5f, 2.1f, 0), nullptr, 0.2f, 2, false), nullptr);
    // Its point and unit tangent at a fraction, the margin shortening it; nothing outside 0 to 1.
    Vec3f pos(9, 9, 9), dir(9, 9, 9);
    ASSERT_TRUE(h.GetRopePosInfo(pole, 0.25f, 0.0f, pos, dir));
    Near(pos, Vec3f(150, 2, 60.5f), 1e-5f, "the point at a quarter");
    Near(dir, Vec3f(0, 0, 1), 1e-6f, "the tangent");
    // The margin of 1 takes 0.5 off each end of the 2-unit pole, so fraction 0 lands at z 60.5,
    // the same point as a quarter without a margin.
    ASSERT_TRUE(h.GetRopePosInfo(pole, 0.0f, 1.0f, pos, dir));
    Near(pos, Vec3f(150, 2, 60.5f), 1e-5f, "the start within a margin of 1");
    pos = Vec3f(9, 9, 9);
    EXPECT_FALSE(h.GetRopePosInfo(pole, 1.5f, 0.0f, pos, dir));
    Near(pos, Vec3f(9, 9, 9), 0.0f, "left outside the rope");
    EXPECT_FALSE(h.GetRopePosInfo(nullptr, 0.5f, 0.0f, pos, dir));
    // Listed: alive; once no longer listed the pointer is only compared, never read.
    EXPECT_TRUE(h.IsRopeAlive(pole));
    EXPECT_FALSE(h.IsRopeAlive(nullptr));
    // Emptying the list makes the same pointer count as gone, both for the alive test and for a
    // fraction that was answered before.
    ObjRopes_G::Instances.Flush();
    EXPECT_FALSE(h.IsRopeAlive(pole));
    EXPECT_FALSE(h.GetRopePosInfo(pole, 0.5f, 0.0f, pos, dir));
}
