// The slides: the ground sampling and the slide tests on the slide pads, the GLISMOVE frame called
// directly with the fields set (exits, physics, sounds), the slide lanes run through the rig
// (flying off, running out onto flat ground, the walls), the slide jump, the wall stop and the
// slide on an object.
#include <cmath>
#include <string>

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
    // The landing messages (235, value -1612) waiting for the creature's owner.
    static s32 Landings(CreaturesMove_G* c) {
        s32 n = 0;
        for (const ABC_Message* m = c->FastAgent->GetIncomingMessages(); m; m = m->Next)
            n += m->Msg == 235 && m->Param == -1612.0f;
        return n;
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
        if (p.Slide) {
            EXPECT_EQ(static_cast<Node_Z*>(r.Node), p.Pad);
        }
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
        {"R1", false, Vec3f(125, 0, 26), 1.0f, RUN, GLISMOVE},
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

// The jumps' landings lead onto the slide and onto the skid.
TEST_F(CreatureSlideStatesTest, AJumpLandsIntoTheSlideOrTheSkid) {
    Param(1, 0.5f);
    Param(2, 1.0f);
    Param(3, 1.0f / 3.0f);
    struct Row {
        const char* Object;
        Vec3f At;
        f32 Stick;
        MOVE_STATES To;
    };
    for (const Row& row : {Row{"J1", Vec3f(125, 0, 29.3f), 1.0f, GLISMOVE}, Row{"J2", Vec3f(125, 0, 20.7f), -1.0f, SKIDWAIT}}) {
        Rigs.clear();
        Rig& r = SlideSpawn(Hero(), row.At, row.Object);
        Hold(r, RigPadFrame(), 5);
        Hold(r, Stick(0, row.Stick, {PAD_JUMP}), 1);
        Hold(r, Stick(0, row.Stick), 120);
        Steps(100);
        SCOPED_TRACE(row.Object);
        const s32 jump = r.FirstFrameIn(JUMP);
        const s32 to = r.FirstFrameIn(row.To);
        ASSERT_GT(jump, 0) << r.Dump();
        ASSERT_GT(to, jump) << r.Dump();
        const std::vector<s32> seq = r.StatesBetween(jump, to);
        EXPECT_EQ(seq.front(), JUMP) << r.Dump();
        EXPECT_EQ(seq.back(), row.To) << r.Dump();
        r.M->FastNode->EnableFlag(NODE_HIDDEN);
    }
}

// The dash, the wobble at an edge and the jump off a raft ask the same ground tests: slide ground
// (from the ground flags) leads to GLISMOVE, a slide object to GLISMOVEONOBJECT, skid ground to
// SKIDWAIT, plain ground to none of them.
TEST_F(CreatureSlideStatesTest, TheDashTheWobbleAndTheRaftJumpLeadOntoTheSlidesAndTheSkid) {
    MakeSlideObject();
    struct Caller {
        const char* Name;
        StateFunc_G Func;
        MOVE_STATES State;
    };
    const Caller callers[] = {
        {"DASH", &PST_Func_Dash, DASH},
        {"NEARFALL", &PST_Func_NearFall, NEARFALL},
        {"RAFTEXITJUMP", &PST_Func_RaftExitJump, RAFTEXITJUMP},
    };
    struct Ground {
        Node_Z* Node;
        u32 Flags;
        MOVE_STATES Want;  // INVALIDSTATE: none of the three
    };
    const Ground grounds[] = {
        {Slides.SlideFlat, 0x400002, GLISMOVE},
        {Slides.PadSoft, 0x800002, GLISMOVE},
        {Slides.SlideObject, 0x2, GLISMOVEONOBJECT},
        {Slides.Skid, 0x1400002, SKIDWAIT},
        {Slides.PadPlain, 0x2, INVALIDSTATE},
    };
    s32 i = 0;
    for (const Caller& k : callers) {
        for (const Ground& g : grounds) {
            const std::string object = std::string("CALLER") + std::to_string(i++);
            CreaturesMove_G* c = Direct(true, object.c_str());
            PCommand_Z pad = Pad();
            c->LineHitObject = g.Node;
            c->GroundFlags = g.Flags;
            c->EnableMoveFlagsHigh(STATE_MOVE_HIGH_GROUND_CONTACT);
            c->TotalSpeed = Vec3f(0, -0.5f, 0);
            c->EffectiveSpeed = Vec3f(0, -0.5f, 0);
            c->StateWorkTimer1 = 10.0f;  // the wobble's animation is not over
            c->CurrentAnim = 0;
            Call(k.Func, c, k.State, false, pad, Dt, 0.3f);
            SCOPED_TRACE(std::string(k.Name) + " over " + std::to_string(g.Flags));
            if (g.Want == INVALIDSTATE) {
                EXPECT_NE(c->CurrentState, GLISMOVE);
                EXPECT_NE(c->CurrentState, GLISMOVEONOBJECT);
                EXPECT_NE(c->CurrentState, SKIDWAIT);
            } else {
                EXPECT_EQ(c->CurrentState, g.Want);
            }
            if (g.Want == GLISMOVE) {
                EXPECT_EQ(c->SlideKind, g.Flags == 0x800002 ? 1 : 0);
            }
            c->FastNode->EnableFlag(NODE_HIDDEN);
        }
    }
}

// ---- GLISMOVE, frame by frame ----

// Off the slide ground: on ordinary ground the first kind stops (WAIT), the second only after 0.3 s
// in all without slide ground (the count kept when slide ground comes back); in the air the first
// kind flies off with 166 (dash held), 168 (after braking) or 167.
TEST_F(CreatureSlideStatesTest, TheSlideEndsOnFlatGroundOrFliesOff) {
    CreaturesMove_G* c = Direct();
    PCommand_Z pad = Pad();
    const u32 contact = STATE_MOVE_HIGH_GROUND_CONTACT;
    // The first kind on plain ground.
    Call(PST_Func_GlisMove, c, GLISMOVE, true, pad);
    Over(c, Slides.PadPlain);
    c->SlideKind = 0;
    c->GroundFlags = 0x2;
    c->EnableMoveFlagsHigh(contact);
    Call(PST_Func_GlisMove, c, GLISMOVE, false, pad);
    EXPECT_EQ(c->CurrentState, WAIT);
    // The second kind: 0.3 s in all, over plain ground and back over slide ground.
    Over(c, Slides.PadSoft);
    Call(PST_Func_GlisMove, c, GLISMOVE, true, pad);
    ASSERT_EQ(c->SlideKind, 1);
    const f32 dt = 0.04f;
    s32 calls = 0;
    for (s32 i = 0; i < 20 && c->CurrentState == GLISMOVE; ++i) {
        Over(c, i == 3 ? Slides.PadSoft : Slides.PadPlain);
        c->EnableMoveFlagsHigh(contact);
        Call(PST_Func_GlisMove, c, GLISMOVE, false, pad, dt);
        ++calls;
    }
    // Seven frames off slide ground reach 0.28; the eighth goes beyond 0.3 (the fourth frame, on
    // slide ground, neither counts nor resets).
    EXPECT_EQ(c->CurrentState, WAIT);
    EXPECT_EQ(calls, 9);
    // Flying off the first kind: no contact, nothing under the feet.
    struct Row {
        bool Dash;
        s32 Current, Anim;
    };
    for (const Row& row : {Row{true, 156, 166}, Row{false, 157, 168}, Row{false, 160, 167}}) {
        PCommand_Z p = Pad(false, row.Dash);
        Call(PST_Func_GlisMove, c, GLISMOVE, true, p);
        c->SlideKind = 0;
        c->FramePos = Vec3f(139.5f, 40.0f, 46.0f);
        c->DisableMoveFlagsHigh(0xFFFFFFFFu);
        c->CurrentAnim = row.Current;
        Call(PST_Func_GlisMove, c, GLISMOVE, false, p);
        EXPECT_EQ(c->CurrentState, GLISJUMP) << row.Anim;
        EXPECT_EQ(c->CurrentAnim, row.Anim);
    }
    // The second kind in the air waits its 0.3 s too.
    Over(c, Slides.PadSoft);
    Call(PST_Func_GlisMove, c, GLISMOVE, true, pad);
    c->FramePos = Vec3f(139.5f, 40.0f, 46.0f);
    Call(PST_Func_GlisMove, c, GLISMOVE, false, pad, 0.2f);
    EXPECT_EQ(c->CurrentState, GLISMOVE);
    Call(PST_Func_GlisMove, c, GLISMOVE, false, pad, 0.2f);
    EXPECT_EQ(c->CurrentState, WAIT);
}

// The wall: faster than 1 into a wall within the 0.85 cosine stops the slide; a glancing wall
// only rumbles (vibration 1, every frame); slower, nothing happens.
TEST_F(CreatureSlideStatesTest, AWallMetHeadOnStopsTheSlideAGlancingOneRumbles) {
    CreaturesMove_G* c = Direct();
    PCommand_Z pad = Pad();
    struct Row {
        Vec3f Speed, Normal;
        MOVE_STATES Want;
        s32 Rumbles;
    };
    const Row rows[] = {
        {Vec3f(0, 0, 2), Vec3f(0, 0, -1), GLISMOVEIMPACT, 0},
        {Vec3f(0, -1, 1.5f), Vec3f(0.3f, 0, -1), GLISMOVEIMPACT, 0},
        {Vec3f(0, 0, 2), Vec3f(0.707f, 0, -0.707f), GLISMOVE, 1},
        {Vec3f(0, 0, 2), Vec3f(0, 1, 0), GLISMOVE, 1},
        {Vec3f(0, 0, 0.9f), Vec3f(0, 0, -1), GLISMOVE, 0},
    };
    for (const Row& row : rows) {
        Call(PST_Func_GlisMove, c, GLISMOVE, true, pad);
        Over(c, Slides.SlideFlat);
        Still(c, row.Speed);
        Events().clear();
        c->EnableMoveFlagsHigh(0x10000u);
        c->WallHit = true;
        c->WallHitNormal = row.Normal;
        Call(PST_Func_GlisMove, c, GLISMOVE, false, pad);
        SCOPED_TRACE(row.Normal.x);
        EXPECT_EQ(c->CurrentState, row.Want);
        EXPECT_EQ(static_cast<s32>(EventsOf("rumble").size()), row.Rumbles);
        if (row.Rumbles) {
            EXPECT_EQ(EventsOf("rumble")[0].Id, 1);
        }
    }
    // Without the wall bit of the collision pass nothing is met.
    Call(PST_Func_GlisMove, c, GLISMOVE, true, pad);
    Over(c, Slides.SlideFlat);
    Still(c, Vec3f(0, 0, 2));
    c->DisableMoveFlagsHigh(0x10000u);
    c->WallHit = true;
    c->WallHitNormal = Vec3f(0, 0, -1);
    Call(PST_Func_GlisMove, c, GLISMOVE, false, pad);
    EXPECT_EQ(c->CurrentState, GLISMOVE);
}

// The jump: below speed 0.75 the ordinary jump; faster the slide jump, whose horizontal impulse is
// scaled by m squared (m = (speed - 0.75) / 1.25, at most 1); never on the first frame nor from
// the second kind.
TEST_F(CreatureSlideStatesTest, TheJumpDependsOnTheSpeedTheFrameAndTheKind) {
    CreaturesMove_G* c = Direct();
    struct Row {
        Node_Z* Pad;
        f32 Speed;
        bool First;
        MOVE_STATES Want;
        f32 M2;
    };
    const Row rows[] = {
        {Slides.Pad50, 0.6f, false, JUMP, 0.0f},       {Slides.Pad50, 1.5f, false, GLISJUMP, 0.36f},
        {Slides.Pad50, 2.5f, false, GLISJUMP, 1.0f},   {Slides.Pad50, 2.5f, true, GLISMOVE, 0.0f},
        {Slides.PadSoft, 1.5f, false, GLISMOVE, 0.0f},
    };
    const f32 p = 4.0f;  // parameter 159
    for (const Row& row : rows) {
        PCommand_Z none = Pad();
        Call(PST_Func_GlisMove, c, GLISMOVE, true, none);
        Over(c, row.Pad);
        const Vec3f n = SlideWorld::Normal(row.Pad);
        // Down the slope at the speed.
        Vec3f along = Vec3f(0, -1, 0) - n * (Vec3f(0, -1, 0) * n);
        if (along * along < 1e-6f) along = Vec3f(0, 0, 1);
        along *= 1.0f / along.GetNorm();
        const Vec3f s = along * row.Speed;
        Still(c, s);
        c->StateFirstFrame = row.First;
        PCommand_Z jump = Pad(true);
        Call(PST_Func_GlisMove, c, GLISMOVE, row.First, jump);
        SCOPED_TRACE(row.Speed);
        EXPECT_EQ(c->CurrentState, row.Want);
        if (row.Want == GLISJUMP) {
            const Vec3f d = n * -1.0f;
            const Vec3f j = d * -((s * d) + p);
            ExpectVec(c->StateVelocity, Vec3f(s.x + j.x * row.M2, s.y + j.y, s.z + j.z * row.M2), 1e-4f);
            EXPECT_EQ(c->CurrentAnim, 165);
        }
    }
}

// The slide physics on flat slide ground, the creature facing +z: braking blends the friction
// from 151 to 153 over the stick's travel past the dead zone; the dash pushes with 156 at friction
// 152; steering grows with the coasting time from 155 to 155 x 157 over 162 s.
TEST_F(CreatureSlideStatesTest, TheSlidePhysicsBrakesPushesAndSteers) {
    CreaturesMove_G* c = Direct();
    Vec3f h(0, 0, 0);
    ASSERT_TRUE(c->GetPersoHDir(h));
    const Vec3f across(h.z, 0.0f, -h.x);
    const Vec3f s = h * 2.0f;
    auto frame = [&](const Vec3f& stick, bool dash, f32 coast, f32 moving = 1000.0f) {
        PCommand_Z none = Pad();
        Call(PST_Func_GlisMove, c, GLISMOVE, true, none);
        Over(c, Slides.SlideFlat);
        Still(c, s);
        c->RunForce = stick;
        c->SlideCoastTime = coast;
        c->SlideMovingTime = moving;
        PCommand_Z p = Pad(false, dash);
        Call(PST_Func_GlisMove, c, GLISMOVE, false, p);
        EXPECT_EQ(c->CurrentState, GLISMOVE);
    };
    const f32 g = 9.8f;
    // Friction along the motion: StateAccel = -S f (no push, no steering).
    struct Brake {
        f32 Forward, F;
    };
    for (const Brake& b : {Brake{-0.2f, 0.5f}, Brake{-0.6f, 0.5f * 0.5f + 0.5f * 4.0f}, Brake{-1.0f, 4.0f}, Brake{0.0f, 0.5f}}) {
        frame(h * b.Forward, false, 0.0f);
        SCOPED_TRACE(b.Forward);
        EXPECT_NEAR(c->StateAccel * h, -2.0f * b.F, 1e-4f);
        EXPECT_NEAR(c->StateAccel.y, -g, 1e-4f);
        ExpectVec(c->StateVelocity, s + c->StateAccel * Dt, 1e-5f);
    }
    // A dead zone of 1 leaves no travel: no braking, no division by zero (the stick pulled back
    // beyond its unit length, as a scripted pad may give it).
    Param(154, 1.0f);
    frame(h * -1.2f, false, 0.0f);
    EXPECT_NEAR(c->StateAccel * h, -2.0f * 0.5f, 1e-4f);
    EXPECT_TRUE(std::isfinite(c->StateVelocity.z));
    Param(154, 0.2f);
    // Pushing.
    frame(VEC3F_NULL, true, 1.5f);
    EXPECT_NEAR(c->StateAccel * h, 3.0f - 2.0f * 0.25f, 1e-4f);
    EXPECT_EQ(c->SlideCoastTime, 0.0f);
    // Steering: with the dash held the plain 155 past 0.25 of stick; coasting, the growing multiplier.
    frame(across, true, 1.0f);
    EXPECT_NEAR(c->StateAccel * across, 2.0f, 1e-4f);
    frame(across * 0.2f, true, 1.0f);
    EXPECT_NEAR(c->StateAccel * across, 0.0f, 1e-4f);
    struct Coast {
        f32 Before, Mult;
    };
    for (const Coast& k : {Coast{0.0f, 1.0f + 2.0f * Dt / 2.0f}, Coast{1.0f, 1.0f + 2.0f * (1.0f + Dt) / 2.0f}, Coast{5.0f, 3.0f}}) {
        frame(across * 0.5f, false, k.Before);
        SCOPED_TRACE(k.Before);
        EXPECT_NEAR(c->StateAccel * across, 0.5f * 2.0f * k.Mult, 1e-4f);
        EXPECT_LE(c->SlideCoastTime, 2.0f);
    }
    // A coasting time of 0 reaches the multiplier at once (no 0 / 0).
    Param(162, 0.0f);
    frame(across * 0.5f, false, 0.0f);
    EXPECT_NEAR(c->StateAccel * across, 0.5f * 2.0f * 3.0f, 1e-4f);
    Param(162, 2.0f);
    // Slow on a tilted slope, the steering waits a second.
    frame(across, false, 2.0f, 0.5f);
    EXPECT_NEAR(c->StateAccel * across, 0.0f, 1e-4f);
}

// The moving time: nearly stopped on a tilted down direction starts it again.
TEST_F(CreatureSlideStatesTest, BeingSlowOnATiltedSlopeRestartsTheMovingTime) {
    CreaturesMove_G* c = Direct();
    PCommand_Z pad = Pad();
    struct Row {
        Node_Z* Pad;
        f32 Speed;
        f32 Want;
    };
    for (const Row& row : {Row{Slides.Pad50, 0.1f, 0.0f}, Row{Slides.Pad50, 0.5f, 5.0f + Dt}, Row{Slides.SlideFlat, 0.1f, 5.0f + Dt}}) {
        Call(PST_Func_GlisMove, c, GLISMOVE, true, pad);
        Over(c, row.Pad);
        Still(c, Vec3f(0, 0, row.Speed));
        c->SlideMovingTime = 5.0f;
        Call(PST_Func_GlisMove, c, GLISMOVE, false, pad);
        EXPECT_NEAR(c->SlideMovingTime, row.Want, 1e-5f) << row.Speed;
    }
}

// The second kind's input is 0.3 times as strong; the input never points upward.
TEST_F(CreatureSlideStatesTest, TheSecondKindPushesWeakly) {
    CreaturesMove_G* c = Direct();
    Vec3f h(0, 0, 0);
    c->GetPersoHDir(h);
    PCommand_Z none = Pad();
    PCommand_Z dash = Pad(false, true);
    Call(PST_Func_GlisMove, c, GLISMOVE, true, none);
    Over(c, Slides.PadSoft);
    Still(c, VEC3F_NULL);
    Call(PST_Func_GlisMove, c, GLISMOVE, false, dash);
    EXPECT_NEAR(c->StateAccel * h, 0.3f * 3.0f, 1e-4f);
    EXPECT_NEAR(c->StateAccel.y, -9.8f, 1e-4f);
}

// The sounds: 91 every frame at volume min(0.5 |S|, 1); 92 while braking, 93 while pushing fast;
// the animations 157, 158 to 163 as chosen.
TEST_F(CreatureSlideStatesTest, TheSoundsAndAnimationsFollowTheStickAndTheSpeed) {
    CreaturesMove_G* c = Direct();
    Vec3f h(0, 0, 0);
    c->GetPersoHDir(h);
    const Vec3f across(h.z, 0.0f, -h.x);
    struct Row {
        Vec3f Stick;
        bool Dash;
        f32 Speed;
        s32 Anim;
        bool Brake, Fast;
    };
    const Row rows[] = {
        {h * -1.0f, false, 1.0f, 157, true, false},     {VEC3F_NULL, false, 1.0f, 156, false, false},
        {VEC3F_NULL, true, 1.0f, 159, false, false},    {VEC3F_NULL, true, 3.0f, 158, false, true},
        {across, true, 3.0f, 161, false, true},         {across * -1.0f, true, 3.0f, 163, false, true},
        {across * 0.5f, false, 1.0f, 160, false, false}, {across * -0.5f, false, 1.0f, 162, false, false},
    };
    for (const Row& row : rows) {
        PCommand_Z none = Pad();
        Call(PST_Func_GlisMove, c, GLISMOVE, true, none);
        Over(c, Slides.SlideFlat);
        Still(c, h * row.Speed);
        c->RunForce = row.Stick;
        c->CurrentAnim = 156;
        Events().clear();
        PCommand_Z p = Pad(false, row.Dash);
        Call(PST_Func_GlisMove, c, GLISMOVE, false, p);
        SCOPED_TRACE(row.Anim);
        EXPECT_EQ(c->CurrentAnim, row.Anim);
        EXPECT_EQ(CountSound("sound", 92), row.Brake ? 1 : 0);
        EXPECT_EQ(CountSound("sound", 93), row.Fast ? 1 : 0);
        const std::vector<RigEvent> v = EventsOf("volume");
        ASSERT_EQ(v.size(), 1u);
        EXPECT_EQ(v[0].Id, 91);
        EXPECT_NEAR(v[0].Value, std::fmin(0.5f * c->StateVelocity.GetNorm(), 1.0f), 1e-5f);
        // Called again without braking or pushing, the two stop.
        c->RunForce = VEC3F_NULL;
        Call(PST_Func_GlisMove, c, GLISMOVE, false, none);
        EXPECT_EQ(CountSound("stopsound", 92), row.Brake ? 1 : 0);
        EXPECT_EQ(CountSound("stopsound", 93), row.Fast ? 1 : 0);
    }
    // A slow slide plays the loop quietly.
    PCommand_Z none = Pad();
    Call(PST_Func_GlisMove, c, GLISMOVE, true, none);
    Over(c, Slides.SlideFlat);
    Still(c, h * 0.4f);
    Events().clear();
    Call(PST_Func_GlisMove, c, GLISMOVE, false, none);
    ASSERT_EQ(EventsOf("volume").size(), 1u);
    EXPECT_NEAR(EventsOf("volume")[0].Value, 0.5f * c->StateVelocity.GetNorm(), 1e-5f);
    EXPECT_LT(EventsOf("volume")[0].Value, 0.5f);
}

// A slide mission's track: an acceleration pointing back along it loses that component and keeps
// the rest; without the volume, or with a track node that is gone, nothing is constrained.
TEST_F(CreatureSlideStatesTest, TheSlideMissionsTrackRemovesOnlyTheBackwardPart) {
    CreaturesMove_G* c = Direct();
    Vec3f accel(1.0f, 0.0f, -5.0f);
    PST_Tools_SlideTrackConstraint(c, accel);
    EXPECT_EQ(accel, Vec3f(1.0f, 0.0f, -5.0f));
    Track(Vec3f(125, 0, 30), Vec3f(125, 0, 40));
    PST_Tools_SlideTrackConstraint(c, accel);
    ExpectVec(accel, Vec3f(1.0f, 0.0f, 0.0f), 1e-4f);
    Vec3f forward(1.0f, 0.0f, 5.0f);
    PST_Tools_SlideTrackConstraint(c, forward);
    EXPECT_EQ(forward, Vec3f(1.0f, 0.0f, 5.0f));
    // In GLISMOVE: a track rising along +z takes the backward part of gravity away.
    Volume.RemoveFromList();
    Track(Vec3f(125, 0, 30), Vec3f(125, 5, 40));
    const Vec3f t = Vec3f(0, 5, 10) * (1.0f / std::sqrt(125.0f));
    PCommand_Z pad = Pad();
    auto frame = [&] {
        Call(PST_Func_GlisMove, c, GLISMOVE, true, pad);
        Over(c, Slides.SlideFlat);
        Still(c, VEC3F_NULL);
        Call(PST_Func_GlisMove, c, GLISMOVE, false, pad);
    };
    frame();
    const Vec3f g(0, -9.8f, 0);
    ExpectVec(c->StateAccel, g - t * (g * t), 1e-3f);
    // The node gone: no track.
    Volume.SplineNode = Node_ZHdl();
    frame();
    ExpectVec(c->StateAccel, g, 1e-5f);
    // No volume at all.
    Volume.RemoveFromList();
    frame();
    ExpectVec(c->StateAccel, g, 1e-5f);
}

// ---- the slide lanes, through the rig ----

// A hero put on each lane's slope near its top slides down it and ends as the lane says.
TEST_F(CreatureSlideStatesTest, TheLanesEndAsTheirGroundSays) {
    const f32 slope = std::tan(SlideWorld::LaneAngle * 3.14159265f / 180.0f);
    auto onLane = [&](f32 x, const char* object) -> Rig& {
        Rig& r = SlideSpawn(Hero(), Vec3f(x, 10.0f * slope + 0.01f, -30.0f), object, 0.3f);
        Hold(r, RigPadFrame(), 400);
        return r;
    };
    // The first frame at or after from in which the state was entered (-1: none).
    auto after = [](const Rig& r, s32 state, s32 from) {
        for (const RigFrame& f : r.Frames)
            if (f.Frame >= from)
                for (s32 e : f.Entered)
                    if (e == state) return f.Frame;
        return -1;
    };
    Rig& run = onLane(121.5f, "L1");
    Rig& soft = onLane(125.5f, "L2");
    Rig& fly = onLane(129.5f, "L3");
    Rig& head = onLane(133.5f, "L4");
    Rig& glance = onLane(139.0f, "L5");
    Steps(300);
    // Down the first kind onto flat ground: WAIT there (the bottom's bump may lift it for a frame or
    // two: a short flight that lands on the floor).
    const s32 runSlide = run.FirstFrameIn(GLISMOVE);
    const s32 runWait = after(run, WAIT, runSlide);
    EXPECT_GE(runSlide, 0) << run.Dump();
    EXPECT_GT(runWait, runSlide) << run.Dump();
    if (runWait > 0) {
        EXPECT_GT(run.Frames[static_cast<size_t>(runWait)].Pos.z, -20.5f) << run.Dump();
    }
    EXPECT_EQ(run.M->CurrentState, WAIT) << run.Dump();
    for (const RigFrame& f : run.Frames) EXPECT_GT(f.Pos.y, -0.1f) << run.Dump();
    // Down the second kind: WAIT too, at least 0.3 s after its slope ended.
    const s32 softSlide = soft.FirstFrameIn(GLISMOVE);
    const s32 softWait = after(soft, WAIT, softSlide);
    EXPECT_GT(softWait, softSlide) << soft.Dump();
    EXPECT_EQ(after(soft, GLISJUMP, 0), -1) << soft.Dump();
    s32 offSlope = -1;
    for (const RigFrame& f : soft.Frames)
        if (f.Frame > softSlide && f.Pos.z > -20.0f) {
            offSlope = f.Frame;
            break;
        }
    EXPECT_GE(offSlope, 0) << soft.Dump();
    EXPECT_GE(softWait - offSlope, 14) << soft.Dump();
    // Off the end of the first kind into the air: GLISJUMP with 167, a landing (170) on the floor
    // below, then GLISMOVE finds no slide and stops.
    const s32 flyJump = after(fly, GLISJUMP, 0);
    EXPECT_GT(flyJump, fly.FirstFrameIn(GLISMOVE)) << fly.Dump();
    if (flyJump > 0) {
        EXPECT_EQ(fly.Frames[static_cast<size_t>(flyJump)].Anim, 167) << fly.Dump();
    }
    bool landed = false;
    for (const RigFrame& f : fly.Frames) landed |= f.State == GLISJUMP && f.Anim == 170;
    EXPECT_TRUE(landed) << fly.Dump();
    EXPECT_GT(after(fly, WAIT, flyJump), flyJump) << fly.Dump();
    // Head-on into the wall: held at the wall. (The speed the collision pass reports on the frame
    // of the contact is already cut by the wall, so the lane's slide does not reach the impact
    // speed there; the impact itself is tested frame by frame above.)
    for (const RigFrame& f : head.Frames) EXPECT_LT(f.Pos.z, -18.5f) << head.Dump();
    EXPECT_GT(head.Frames.back().Pos.z, -19.2f) << head.Dump();
    // Along the glancing wall: rumbles, no stop.
    EXPECT_EQ(after(glance, GLISMOVEIMPACT, 0), -1) << glance.Dump();
    s32 rumbles = 0;
    for (const RigFrame& f : glance.Frames)
        for (const std::string& e : f.Events) rumbles += e == "rumble 1";
    EXPECT_GE(rumbles, 3) << glance.Dump();
}

// The slide mission's volume is found by its type and number among the registered ones.
TEST_F(CreatureSlideStatesTest, TheSlideVolumeIsFoundByTypeAndNumber) {
    MissionVolumeAgent_G other, second;
    other.VolumeType = Name_Z("CHASE");
    other.VolumeNumber = 0;
    second.VolumeType = GLISSADEName;
    second.VolumeNumber = 1;
    other.AddToList();
    second.AddToList();
    second.AddToList();
    // Each listed once.
    s32 others = 0, seconds = 0;
    for (u32 i = 0; i < MissionVolumeAgent_G::instances.GetSize(); ++i)
        others += MissionVolumeAgent_G::instances[i] == &other, seconds += MissionVolumeAgent_G::instances[i] == &second;
    EXPECT_EQ(others, 1);
    EXPECT_EQ(seconds, 1);
    EXPECT_EQ(MissionVolumeAgent_G::GetVolumeType(GLISSADEName, 0), nullptr);
    EXPECT_EQ(MissionVolumeAgent_G::GetVolumeType(GLISSADEName, 1), &second);
    MissionVolumeAgent_G* mine = Track(Vec3f(125, 0, 30), Vec3f(125, 0, 40));
    EXPECT_EQ(MissionVolumeAgent_G::GetVolumeType(GLISSADEName, 0), mine);
    EXPECT_EQ(MissionVolumeAgent_G::GetVolumeType(Name_Z("CHASE"), 0), &other);
    // Without a creature, or with the track's spline gone, there is no tangent.
    Vec3f t(1, 1, 1);
    EXPECT_FALSE(MissionVolumeAgent_G::SlideTrackTangent(nullptr, t));
    EXPECT_EQ(t, VEC3F_NULL);
    CreaturesMove_G* c = Direct();
    EXPECT_TRUE(MissionVolumeAgent_G::SlideTrackTangent(c, t));
    ExpectVec(t, Vec3f(0, 0, 1), 1e-4f);
    // The track's node moved: its inverse is taken again, the tangent unchanged.
    TrackNodePtr->SetTranslation(Vec3f(128, 0, 20));
    TrackNodePtr->Changed();
    TrackNodePtr->Update();
    EXPECT_TRUE(MissionVolumeAgent_G::SlideTrackTangent(c, t));
    ExpectVec(t, Vec3f(0, 0, 1), 1e-4f);
    mine->Spline = BaseObject_ZHdl();
    EXPECT_FALSE(MissionVolumeAgent_G::SlideTrackTangent(c, t));
    other.RemoveFromList();
    second.RemoveFromList();
    EXPECT_EQ(MissionVolumeAgent_G::GetVolumeType(GLISSADEName, 1), nullptr);
}

// ---- the start and landing animations ----

TEST_F(CreatureSlideStatesTest, TheStartAnimationPlaysToItsEndTheLandingOneGivesWayAtOnce) {
    RigOwnerSettings s = Hero();
    Rig& r = SlideSpawn(s, Vec3f(125, 0, 34), "ANIMS", 1.0f);
    Anim("ANIMS", 164, 0.3f);
    Vec3f h(0, 0, 1);
    r.M->GetPersoHDir(h);
    RigPadFrame f;
    f.Stick = Vec3f(0.6f, 0, 0);
    Hold(r, f, 60);
    Steps(40);
    const s32 slide = r.FirstFrameIn(GLISMOVE);
    ASSERT_GE(slide, 0) << r.Dump();
    s32 glide = -1, steer = -1;
    for (const RigFrame& fr : r.Frames) {
        if (glide < 0 && fr.Frame > slide && fr.Anim == 156) glide = fr.Frame;
        if (steer < 0 && fr.Frame > slide && (fr.Anim == 160 || fr.Anim == 162)) steer = fr.Frame;
    }
    // 164 holds for its 0.3 s (15 frames) although the stick steers, then gives way to 156.
    EXPECT_EQ(r.Frames[static_cast<size_t>(slide)].Anim, 164) << r.Dump();
    for (const RigFrame& fr : r.Frames)
        if (fr.Frame >= slide && fr.Frame < slide + 14) {
            EXPECT_EQ(fr.Anim, 164) << r.Dump();
        }
    EXPECT_GE(glide - slide, 14) << r.Dump();
    EXPECT_LE(glide - slide, 17) << r.Dump();
    (void)steer;
    // Entered during the slide jump's landing, 164 is not started: the choice replaces 170 at once.
    CreaturesMove_G* c = r.M;
    c->FastNode->EnableFlag(NODE_HIDDEN);
    PCommand_Z pad = Pad();
    c->GetPersoHDir(h);
    c->RunForce = Vec3f(h.z, 0, -h.x) * 0.6f;
    c->SlideMovingTime = 1000.0f;
    Over(c, Slides.SlideFlat);
    Still(c, h);
    PST_TOOLS_SetAnim(c, 170);
    Call(PST_Func_GlisMove, c, GLISMOVE, true, pad);
    EXPECT_EQ(c->CurrentAnim, 160);
    // Entered otherwise, 164 first, whatever the stick.
    PST_TOOLS_SetAnim(c, 156);
    Call(PST_Func_GlisMove, c, GLISMOVE, true, pad);
    EXPECT_EQ(c->CurrentAnim, 164);
    Call(PST_Func_GlisMove, c, GLISMOVE, false, pad);
    EXPECT_EQ(c->CurrentAnim, 164);
}

// ---- GLISJUMP ----

TEST_F(CreatureSlideStatesTest, TheSlideJumpLandsOnlyAfterAQuarterSecondAndAnticipatesAfterAFifth) {
    CreaturesMove_G* c = Direct();
    PCommand_Z pad = Pad();
    c->FramePos = Vec3f(125, 1.0f, 35);
    c->GroundBytes[2] = true;
    Call(PST_Func_GlisJump, c, GLISJUMP, true, pad);
    EXPECT_FALSE(c->GetMoveFlagsHigh() & STATE_MOVE_HIGH_NORMAL_STATE);
    EXPECT_FLOAT_EQ(c->GetReflexLimitAngle(), -0.5f);
    EXPECT_FALSE(c->GroundBytes[2]);
    EXPECT_FLOAT_EQ(c->StateWorkValue2, 1.0f);
    EXPECT_EQ(CountSound("sound", 11), 1);
    // In the air over the slide, falling at 5: the look-ahead (0.3 s) reaches it.
    c->DisableMoveFlagsHigh(0xFFFFFFFFu);
    Still(c, Vec3f(0, -5, 0));
    c->CurrentAnim = 167;
    Call(PST_Func_GlisJump, c, GLISJUMP, false, pad, Dt, 0.15f);
    EXPECT_EQ(c->CurrentAnim, 167);
    Still(c, Vec3f(0, -5, 0));
    Call(PST_Func_GlisJump, c, GLISJUMP, false, pad, Dt, 0.21f);
    EXPECT_EQ(c->CurrentAnim, 169);
    // Without any velocity there is no direction to look along: no ray, no anticipation.
    Param(158, 0.0f);
    c->CurrentAnim = 167;
    Still(c, VEC3F_NULL);
    Call(PST_Func_GlisJump, c, GLISJUMP, false, pad, Dt, 0.3f);
    EXPECT_EQ(c->CurrentAnim, 167);
    EXPECT_TRUE(std::isfinite(c->StateVelocity.y));
    Param(158, 9.8f);
    // Touching down: not before 0.25 s.
    Over(c, Slides.SlideFlat);
    c->EnableMoveFlagsHigh(STATE_MOVE_HIGH_GROUND_CONTACT);
    c->CurrentAnim = 167;
    Events().clear();
    Call(PST_Func_GlisJump, c, GLISJUMP, false, pad, Dt, 0.24f);
    EXPECT_NE(c->CurrentAnim, 170);  // (the anticipation may show 169: the ground is near)
    EXPECT_EQ(Landings(c), 0);
    Call(PST_Func_GlisJump, c, GLISJUMP, false, pad, Dt, 0.26f);
    EXPECT_EQ(c->CurrentState, GLISJUMP);
    EXPECT_EQ(c->CurrentAnim, 170);
    EXPECT_EQ(CountSound("sound", 13), 1);
    ASSERT_EQ(EventsOf("rumble").size(), 1u);
    EXPECT_EQ(EventsOf("rumble")[0].Id, 1);
    EXPECT_EQ(Landings(c), 1);
    // Left: the down direction returns, the contact cosine too, the loop stops.
    c->StateLeaving = true;
    PST_Func_GlisJump(c, Dt, pad);
    c->StateLeaving = false;
    EXPECT_TRUE(c->GroundBytes[2]);
    EXPECT_FLOAT_EQ(c->GetReflexLimitAngle(), 0.707f);
    EXPECT_GE(CountSound("stopsound", 91), 1);
}

TEST_F(CreatureSlideStatesTest, ADangerousFallLandsOnSlideGroundAndHurtsOnFlatGround) {
    CreaturesMove_G* c = Direct();
    AnswerPending({"PST_DoesImpactHeight"});
    PCommand_Z pad = Pad();
    struct Row {
        Node_Z* Pad;
        MOVE_STATES Want;
        s32 Anim;
    };
    for (const Row& row : {Row{Slides.SlideFlat, GLISJUMP, 170}, Row{Slides.PadSoft, GLISJUMP, 170}, Row{Slides.PadPlain, IMPACTFALL, 167}}) {
        Call(PST_Func_GlisJump, c, GLISJUMP, true, pad);
        Over(c, row.Pad);
        c->EnableMoveFlagsHigh(STATE_MOVE_HIGH_GROUND_CONTACT);
        c->CurrentAnim = 167;
        Call(PST_Func_GlisJump, c, GLISJUMP, false, pad, Dt, 0.5f);
        EXPECT_EQ(c->CurrentState, row.Want);
        if (row.Want == GLISJUMP) {
            EXPECT_EQ(c->CurrentAnim, row.Anim);
        }
    }
}

// A press during the landing: over the first kind the slide jump again with the full 159, over the
// second kind back to GLISMOVE, over ordinary ground nothing until the landing ends.
TEST_F(CreatureSlideStatesTest, APressDuringTheLandingJumpsAgainOrSlidesOn) {
    CreaturesMove_G* c = Direct();
    PCommand_Z press = Pad(true);
    PCommand_Z none = Pad();
    auto landed = [&](Node_Z* pad) {
        Call(PST_Func_GlisJump, c, GLISJUMP, true, none);
        Over(c, pad);
        c->GetDownVec() = VEC3F_DOWN;
        PST_TOOLS_SetAnim(c, 170);
        Still(c, Vec3f(0.5f, -1.0f, 2.0f));
    };
    landed(Slides.SlideFlat);
    c->RunningState = GLISJUMP;
    Call(PST_Func_GlisJump, c, GLISJUMP, false, press);
    EXPECT_EQ(c->CurrentState, GLISJUMP);
    EXPECT_EQ(c->RunningState, INVALIDSTATE);  // re-entered
    EXPECT_NEAR(c->StateVelocity.y, 4.0f, 1e-5f);
    EXPECT_EQ(c->CurrentAnim, 165);
    landed(Slides.PadSoft);
    Call(PST_Func_GlisJump, c, GLISJUMP, false, press);
    EXPECT_EQ(c->CurrentState, GLISMOVE);
    landed(Slides.PadPlain);
    Events().clear();
    Call(PST_Func_GlisJump, c, GLISJUMP, false, press);
    EXPECT_EQ(c->CurrentState, GLISJUMP);
    EXPECT_EQ(c->CurrentAnim, 170);
    ASSERT_EQ(EventsOf("volume").size(), 1u);
    EXPECT_EQ(EventsOf("volume")[0].Id, 91);
    c->FastAgent->GetAnimPlayer()->Update(1.5f);
    Call(PST_Func_GlisJump, c, GLISJUMP, false, none);
    EXPECT_EQ(c->CurrentState, GLISMOVE);
}

TEST_F(CreatureSlideStatesTest, InTheAirOnlyTheSidewaysStickSteersAndOnlyBeyondAFifth) {
    CreaturesMove_G* c = Direct();
    Vec3f h(0, 0, 1);
    c->GetPersoHDir(h);
    const Vec3f across(h.z, 0, -h.x);
    PCommand_Z pad = Pad();
    struct Row {
        Vec3f Stick;
        f32 Side;
    };
    for (const Row& row : {Row{across * 0.15f, 0.0f}, Row{(across + h) * 0.5f, 0.5f * 2.0f}, Row{h, 0.0f}, Row{across * -0.8f, -0.8f * 2.0f}}) {
        Call(PST_Func_GlisJump, c, GLISJUMP, true, pad);
        c->FramePos = Vec3f(139.5f, 40.0f, 46.0f);
        c->DisableMoveFlagsHigh(0xFFFFFFFFu);
        c->CurrentAnim = 167;
        Still(c, VEC3F_NULL);
        c->RunForce = row.Stick;
        Call(PST_Func_GlisJump, c, GLISJUMP, false, pad);
        EXPECT_NEAR(c->StateAccel * across, row.Side, 1e-5f) << row.Side;
        EXPECT_NEAR(c->StateAccel * h, 0.0f, 1e-5f);
        EXPECT_NEAR(c->StateAccel.y, -9.8f, 1e-5f);
    }
}

TEST_F(CreatureSlideStatesTest, OnlyAPlayerWithTheCheatHearsTheCheatSound) {
    struct Row {
        bool Player, Cheat;
        bool Heard;
    };
    s32 i = 0;
    for (const Row& row : {Row{true, true, true}, Row{true, false, false}, Row{false, true, false}}) {
        CheatsOn = row.Cheat ? (1u << CHEAT_JUMP_SOUND) : 0u;
        const std::string object = "CHEAT" + std::to_string(i++);
        CreaturesMove_G* c = Direct(row.Player, object.c_str());
        Events().clear();
        PCommand_Z pad = Pad();
        Call(PST_Func_GlisJump, c, GLISJUMP, true, pad);
        EXPECT_EQ(CountSound("sound", 90), row.Heard ? 1 : 0);
        const std::vector<RigEvent> pitch = EventsOf("pitch");
        ASSERT_EQ(pitch.size(), row.Heard ? 1u : 0u);
        if (row.Heard) {
            EXPECT_GE(pitch[0].Value, 0.7f);
            EXPECT_LT(pitch[0].Value, 1.2f);
        }
    }
}

// ---- GLISMOVEIMPACT ----

TEST_F(CreatureSlideStatesTest, TheWallStopStandsStillUntilItsAnimationEnds) {
    CreaturesMove_G* c = Direct();
    Anim("SLIDER", 171, 0.5f);
    PCommand_Z pad = Pad();
    c->TotalSpeed = Vec3f(0, 0, 3);
    Call(PST_Func_GlisMoveImpact, c, GLISMOVEIMPACT, true, pad);
    EXPECT_EQ(c->TotalSpeed, VEC3F_NULL);
    EXPECT_EQ(c->CurrentAnim, 171);
    ASSERT_EQ(EventsOf("rumble").size(), 1u);
    EXPECT_EQ(EventsOf("rumble")[0].Id, 3);
    c->RunForce = Vec3f(1, 0, 0);
    for (s32 i = 0; i < 5; ++i) {
        Call(PST_Func_GlisMoveImpact, c, GLISMOVEIMPACT, false, pad);
        EXPECT_EQ(c->CurrentState, GLISMOVEIMPACT);
        EXPECT_EQ(c->TotalSpeed, VEC3F_NULL);
        c->FastAgent->GetAnimPlayer()->Update(0.05f);
    }
    c->FastAgent->GetAnimPlayer()->Update(0.5f);
    Call(PST_Func_GlisMoveImpact, c, GLISMOVEIMPACT, false, pad);
    EXPECT_EQ(c->CurrentState, GLISMOVE);
    c->StateLeaving = true;
    c->GroundBytes[2] = false;
    PST_Func_GlisMoveImpact(c, Dt, pad);
    c->StateLeaving = false;
    EXPECT_TRUE(c->GroundBytes[2]);
    EXPECT_FLOAT_EQ(c->GetReflexLimitAngle(), 0.707f);
}

// ---- GLISMOVEONOBJECT ----

TEST_F(CreatureSlideStatesTest, OnASlideObjectTheCreatureIsPushedForwardAndLeavesOnOtherGround) {
    MakeSlideObject();
    CreaturesMove_G* c = Direct();
    Vec3f h(0, 0, 1);
    c->GetPersoHDir(h);
    PCommand_Z none = Pad();
    struct Row {
        Node_Z* Ground;
        f32 Rise;
        bool Jump;
        MOVE_STATES Want;
    };
    const Row rows[] = {
        {Slides.SlideObject, 0.0f, false, GLISMOVEONOBJECT}, {nullptr, 0.5f, false, GLISMOVEONOBJECT},
        {Slides.SlideObjectEdge, 0.0f, false, WAIT},          {Slides.SlideObject, 0.5f, false, WAIT},
        {Slides.SlideObject, 0.0f, true, JUMP},
    };
    for (const Row& row : rows) {
        c->LineHitObject = row.Ground;
        c->TotalSpeed = Vec3f(0, row.Rise, 0);
        Still(c, VEC3F_NULL);
        c->StateAccel = VEC3F_NULL;
        PCommand_Z pad = Pad(row.Jump);
        Call(PST_Func_GlisMoveOnObject, c, GLISMOVEONOBJECT, true, pad);
        EXPECT_EQ(c->CurrentState, row.Want) << row.Rise;
        if (row.Want == GLISMOVEONOBJECT) {
            // Pushed along its facing with 156, no button needed; the friction is half of 152.
            EXPECT_NEAR(c->StateAccel * h, 3.0f, 1e-5f);
            EXPECT_GT(c->TotalSpeed * h, 0.0f);
        }
    }
    // The friction: 0.5 x parameter 152 on the velocity.
    c->LineHitObject = Slides.SlideObject;
    c->TotalSpeed = VEC3F_NULL;
    Call(PST_Func_GlisMoveOnObject, c, GLISMOVEONOBJECT, true, none);
    Still(c, h * 2.0f);
    c->LineHitObject = Slides.SlideObject;
    c->TotalSpeed = VEC3F_NULL;
    Call(PST_Func_GlisMoveOnObject, c, GLISMOVEONOBJECT, false, none);
    EXPECT_NEAR(c->StateAccel * h, 3.0f - 2.0f * 0.125f, 1e-4f);
    // A hit first.
    AnswerPending({"PST_DoesImpactPlayer"});
    c->LineHitObject = Slides.SlideObject;
    Call(PST_Func_GlisMoveOnObject, c, GLISMOVEONOBJECT, false, none);
    EXPECT_EQ(c->CurrentState, IMPACT);
    // Left: the tilt and the contact cosine put back, the down direction returns.
    c->StateLeaving = true;
    PST_Func_GlisMoveOnObject(c, Dt, none);
    c->StateLeaving = false;
    EXPECT_FALSE(c->StateCollisionFlags[0] || c->StateCollisionFlags[1]);
    EXPECT_TRUE(c->GroundBytes[2]);
    EXPECT_FLOAT_EQ(c->GetReflexLimitAngle(), 0.707f);
}

TEST_F(CreatureSlideStatesTest, OnTheBallsPatchTheHeroRidesForwardThenStops) {
    MakeSlideObject();
    Rig& r = SlideSpawn(Hero(), Vec3f(135, 0.01f, 11), "RIDER");
    Hold(r, RigPadFrame(), 200);
    Steps(150);
    const s32 on = r.FirstFrameIn(GLISMOVEONOBJECT);
    ASSERT_GE(on, 0) << r.Dump();
    const std::vector<s32> later = r.StatesBetween(on + 1, 149);
    ASSERT_FALSE(later.empty()) << r.Dump();
    EXPECT_EQ(later[0], WAIT) << r.Dump();
    // It moved on without a button, off the patch.
    const s32 off = r.FirstFrameIn(WAIT) > on ? r.FirstFrameIn(WAIT) : on;
    (void)off;
    f32 maxDist = 0.0f;
    for (const RigFrame& f : r.Frames) {
        const f32 d = std::sqrt((f.Pos.x - 135) * (f.Pos.x - 135) + (f.Pos.z - 11) * (f.Pos.z - 11));
        if (d > maxDist) maxDist = d;
    }
    EXPECT_GT(maxDist, 1.0f) << r.Dump();
}

}  // namespace
