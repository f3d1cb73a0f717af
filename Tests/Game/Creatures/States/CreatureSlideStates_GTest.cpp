// The slides: the ground sampling and the slide tests on the slide pads, the GLISMOVE frame called
// directly with the fields set (exits, physics, sounds), the slide lanes run through the rig
// (flying off, running out onto flat ground, the walls), the slide jump, the wall stop and the
// slide on an object.
#include <cmath>

#include "Tests/Support/CreatureRigSlide.h"

namespace {

class CreatureSlideStatesTest : public CreatureSlideRigTest {
protected:
    // A creature for the direct calls, standing where nothing is (its probes are set by FramePos).
    CreaturesMove_G* Direct(bool player = true, const char* object = "SLIDER") {
        RigOwnerSettings s = Hero();
        s.Player = player;
        Rig& r = SlideSpawn(s, Vec3f(139.5f, 0, 46), object);
        CreaturesMove_G* c = r.M;
        c->UpdateFastPtrs();
        c->SlideMovingTime = 1000.0f;
        return c;
    }
    // Over a pad (its middle, a hair above), the down direction and the probe's up set to the pad's.
    static void Over(CreaturesMove_G* c, Node_Z* pad) {
        const Vec3f n = SlideWorld::Normal(pad);
        c->FramePos = SlideWorld::Middle(pad) + n * 0.001f;
        c->GetDownVec() = n * -1.0f;
        c->ProbeUp = n;
    }
    static void Still(CreaturesMove_G* c, const Vec3f& v) {
        c->StateVelocity = v;
        c->EffectiveSpeed = v;
        c->VerySmoothEffectiveSpeed = v;
    }
    static f32 K(f32 base, f32 dt) { return 1.0f - 1.0f / std::pow(base, dt / 0.033f); }
    static void ExpectVec(const Vec3f& a, const Vec3f& b, f32 tol = 1e-4f) {
        EXPECT_NEAR(a.x, b.x, tol);
        EXPECT_NEAR(a.y, b.y, tol);
        EXPECT_NEAR(a.z, b.z, tol);
    }
};

// ---- the smoothing ----

TEST_F(CreatureSlideStatesTest, TheSmoothingReachesTheSameValueAtFiftyAndSixtyHertz) {
    for (f32 base : {1.05f, 1.2f, 1.25f}) {
        Vec3f a(0, 0, 0), b(0, 0, 0);
        const Vec3f target(3.0f, -2.0f, 1.0f);
        for (s32 i = 0; i < 30; ++i) a = PST_Tools_SmoothToward(a, target, base, 1.0f / 60.0f);
        for (s32 i = 0; i < 25; ++i) b = PST_Tools_SmoothToward(b, target, base, 1.0f / 50.0f);
        SCOPED_TRACE(base);
        ASSERT_GT(a.GetNorm(), 0.1f);
        EXPECT_NEAR(a.x, b.x, 0.01f * std::fabs(a.x));
        EXPECT_NEAR(a.y, b.y, 0.01f * std::fabs(a.y));
        // One step is the rule's.
        const Vec3f one = PST_Tools_SmoothToward(Vec3f(0, 0, 0), target, base, 0.02f);
        ExpectVec(one, target * K(base, 0.02f), 1e-6f);
    }
    // Within 0.001 of the target the value takes it at once.
    const Vec3f near(1.0f, 0.0005f, 0.0f);
    EXPECT_EQ(PST_Tools_SmoothToward(near, Vec3f(1, 0, 0), 1.2f, 1.0f / 60.0f), Vec3f(1, 0, 0));
}

// ---- the ground sampling ----

TEST_F(CreatureSlideStatesTest, TheGroundNormalIsClampedToSixtyDegreesAndTheDownDirectionFollows) {
    CreaturesMove_G* c = Direct();
    struct Row {
        Node_Z* Pad;
        bool Clamped;
    };
    for (const Row& row : {Row{Slides.Pad65, true}, Row{Slides.Pad50, false}}) {
        const Vec3f n = SlideWorld::Normal(row.Pad);
        c->FramePos = SlideWorld::Middle(row.Pad);
        c->GetDownVec() = VEC3F_DOWN;
        ASSERT_TRUE(PST_Tools_GetNormGround(c, Dt));
        Vec3f want = n;
        if (row.Clamped) {
            const f32 hl = std::sqrt(n.x * n.x + n.z * n.z);
            want = Vec3f(0.866f * n.x / hl, 0.5f, 0.866f * n.z / hl);
            want *= 1.0f / want.GetNorm();
            EXPECT_NEAR(c->GroundNormal.y, 0.5f, 1e-3f);
            // The horizontal direction is the slope's.
            EXPECT_NEAR(c->GroundNormal.x * n.z - c->GroundNormal.z * n.x, 0.0f, 1e-5f);
            EXPECT_GT(c->GroundNormal.z * n.z, 0.0f);
        }
        SCOPED_TRACE(row.Clamped ? "65 degrees" : "50 degrees");
        ExpectVec(c->GroundNormal, want);
        ExpectVec(c->GroundNormal3, want);
        ExpectVec(c->ProbeUp, want);
        // One step of base 1.25 toward the negated normal, then it gets there.
        ExpectVec(c->GetDownVec(), VEC3F_DOWN + (want * -1.0f - VEC3F_DOWN) * K(1.25f, Dt), 1e-5f);
        for (s32 i = 0; i < 400; ++i) PST_Tools_GetNormGround(c, Dt);
        ExpectVec(c->GetDownVec(), want * -1.0f, 1e-3f);
    }
    // Off the slide (plain ground) the down direction eases back to straight down at base 1.05.
    const Vec3f before = c->GetDownVec();
    c->FramePos = SlideWorld::Middle(Slides.PadPlain);
    EXPECT_FALSE(PST_Tools_GetNormGround(c, Dt));
    ExpectVec(c->GetDownVec(), before + (VEC3F_DOWN - before) * K(1.05f, Dt), 1e-5f);
}

TEST_F(CreatureSlideStatesTest, WhenTheSlideEndsTheDownDirectionIsBroughtBackStraight) {
    Rig& r = SlideSpawn(Hero(), Vec3f(139.5f, 0, 46), "SLIDER");
    CreaturesMove_G* c = r.M;
    c->GetDownVec() = Vec3f(0.0f, -0.8f, 0.6f);
    c->GroundBytes[2] = false;
    c->CurrentState = GLISMOVE;
    c->StateLeaving = true;
    PCommand_Z pad;
    EXPECT_EQ(PST_Func_GlisMove(c, Dt, pad), 0);
    c->StateLeaving = false;
    EXPECT_TRUE(c->GroundBytes[2]);
    EXPECT_TRUE(c->GetMoveFlagsHigh() & STATE_MOVE_HIGH_NORMAL_STATE);
    EXPECT_FLOAT_EQ(c->GetReflexLimitAngle(), 0.707f);
    EXPECT_FALSE(c->StateCollisionFlags[0] || c->StateCollisionFlags[1]);
    for (s32 id : {91, 93, 92}) EXPECT_EQ(CountSound("stopsound", id), 1) << id;
    for (s32 i = 0; i < 20000 && c->GroundBytes[2]; ++i) c->UpdateMovingObjectParams(Dt);
    EXPECT_FALSE(c->GroundBytes[2]);
    EXPECT_EQ(c->GetDownVec(), VEC3F_DOWN);
}

// ---- the slide tests ----

TEST_F(CreatureSlideStatesTest, TheSlideTestReadsTheGroundFlagsOrProbes) {
    CreaturesMove_G* c = Direct();
    struct Flags {
        u32 Ground;
        bool Slide;
        u8 Kind;
    };
    ColLineResult_Z unused;
    for (const Flags& f : {Flags{0x400002, true, 0}, Flags{0x800002, true, 1}, Flags{0x1400002, false, 7},
                           Flags{0x1800002, false, 7}, Flags{0x2, false, 7}}) {
        c->SlideKind = 7;
        c->GroundFlags = f.Ground;
        SCOPED_TRACE(f.Ground);
        EXPECT_EQ(PST_Tools_IsGlissadeUnder(c, unused, true, 5.0f), f.Slide);
        EXPECT_EQ(c->SlideKind, f.Kind);
    }
    c->GroundFlags = 0x2;
    struct Probe {
        Node_Z* Pad;
        bool Slide;
        u8 Kind;
    };
    for (const Probe& p : {Probe{Slides.Pad50, true, 0}, Probe{Slides.SlideFlat, true, 0}, Probe{Slides.PadSoft, true, 1},
                           Probe{Slides.PadSkid, false, 7}, Probe{Slides.PadSticky, false, 7}, Probe{Slides.PadPlain, false, 7}}) {
        c->SlideKind = 7;
        c->FramePos = SlideWorld::Middle(p.Pad);
        c->ProbeUp = VEC3F_UP;
        ColLineResult_Z r;
        SCOPED_TRACE(SlideWorld::Middle(p.Pad).z);
        EXPECT_EQ(PST_Tools_IsGlissadeUnder(c, r, false, 0.1f), p.Slide);
        EXPECT_EQ(c->SlideKind, p.Kind);
        if (p.Slide) EXPECT_EQ(static_cast<Node_Z*>(r.Node), p.Pad);
    }
    // Above the reach of the probe (0.3 h above, 0.6 h long) nothing is found; the longer reach finds it.
    c->FramePos = SlideWorld::Middle(Slides.PadSoft) + Vec3f(0, 0.5f, 0);
    ColLineResult_Z r1, r2;
    EXPECT_FALSE(PST_Tools_IsGlissadeUnder(c, r1, false, 0.1f));
    EXPECT_TRUE(PST_Tools_IsGlissadeUnder(c, r2, false, 2.0f));
}

TEST_F(CreatureSlideStatesTest, TheSlideObjectTestNeedsTheAgentFlagAndACreatureNotRising) {
    CreaturesMove_G* c = Direct();
    MakeSlideObject();
    GroundAgent(Slides.SlideObjectEdge, 0x2);
    struct Row {
        Node_Z* Ground;
        f32 Rise;
        bool Want;
    };
    for (const Row& row : {Row{Slides.SlideObject, 0.0f, true}, Row{Slides.SlideObject, -1.0f, true},
                           Row{Slides.SlideObject, 0.5f, false}, Row{Slides.SlideObjectEdge, 0.0f, false},
                           Row{Slides.SlideFlat, 0.0f, false}, Row{nullptr, 0.0f, false}}) {
        c->LineHitObject = row.Ground;
        c->TotalSpeed = Vec3f(0, row.Rise, 1);
        EXPECT_EQ(PST_Tools_IsGlissadeObjectUnder(c), row.Want) << row.Rise;
    }
    EXPECT_FALSE(PST_Tools_IsGlissadeObjectUnder(nullptr));
}

// ---- the callers ----

// The ground states send a creature on slide ground to GLISMOVE and one on a slide object to
// GLISMOVEONOBJECT: standing there (WAIT) and walking onto it (WALK).
TEST_F(CreatureSlideStatesTest, TheGroundStatesLeadOntoTheSlideAndTheSlideObject) {
    MakeSlideObject();
    struct Row {
        const char* Object;
        bool Player;
        Vec3f At;
        f32 Stick;
        MOVE_STATES From, To;
    };
    // (The walkers are no players: a player stops at the seam of two surfaces as at an edge.)
    const Row rows[] = {
        {"W1", true, Vec3f(125, 0, 36), 0.0f, WAIT, GLISMOVE},
        {"W2", true, Vec3f(135, 0, 12), 0.0f, WAIT, GLISMOVEONOBJECT},
        {"W3", false, Vec3f(125, 0, 36), 0.0f, WAIT, GLISMOVE},
        {"K1", false, Vec3f(125, 0, 29.2f), 0.5f, WALK, GLISMOVE},
        {"K2", false, Vec3f(135, 0, 17), -0.5f, WALK, GLISMOVEONOBJECT},
    };
    for (const Row& row : rows) {
        Rigs.clear();
        RigOwnerSettings s = Hero();
        s.Player = row.Player;
        Rig& r = SlideSpawn(s, row.At, row.Object);
        Hold(r, Stick(0, row.Stick), 120);
        Steps(90);
        SCOPED_TRACE(row.Object);
        const s32 to = r.FirstFrameIn(row.To);
        ASSERT_GE(to, 0) << r.Dump();
        const std::vector<s32> before = r.StatesBetween(0, to);
        ASSERT_GE(before.size(), 2u) << r.Dump();
        EXPECT_EQ(before[before.size() - 2], row.From) << r.Dump();
        r.M->FastNode->EnableFlag(NODE_HIDDEN);
    }
}

}  // namespace
