// The pole states on the rig's poles: the catch test (the press window, the distance from the hands,
// the side), the straight link of POLEGRAB, the swing's buffered jump and turn, the jump off the
// pole, and the states entered without a pole.
#include <cmath>

#include "Tests/Support/CreatureRigClimb.h"

namespace {
constexpr f32 PoleDt = 1.0f / 60.0f;

class CreaturePoleStatesTest : public CreatureClimbRigTest {
protected:
    static Vec3f Hands(CreaturesMove_G* c) { return (c->GetBoneOrgPosInWorld(77) + c->GetBoneOrgPosInWorld(81)) * 0.5f; }
    static Vec3f Front(CreaturesMove_G* c) { return c->FastNode->GetRotInWorld() * VEC3F_FRONT; }
    // A bar along x at the hands raised by up and moved by dz along z, its node ahead of the creature.
    RigPole& BarAtHands(CreaturesMove_G* c, f32 up, f32 dz = 0.0f) {
        const Vec3f h = Hands(c) + Vec3f(0.0f, up, dz);
        return Pole(h - Vec3f(2, 0, 0), h + Vec3f(2, 0, 0), c->FramePos + Vec3f(0, 0, 1));
    }
    static s32 EnteredAfter(const Rig& r, s32 state, s32 after) {
        for (const RigFrame& f : r.Frames)
            for (s32 e : f.Entered)
                if (e == state && f.Frame > after) return f.Frame;
        return -1;
    }
    // The creature put on the pole in POLEGRAB (as the jumps do after the catch).
    static void Grab(Rig& r, RigPole& p) {
        r.M->SetCurrentRope(AsRope(p));
        r.M->SetCurrentState(POLEGRAB);
    }
};
}  // namespace

TEST_F(CreaturePoleStatesTest, TheCatchTakesARecentPressNearTheHandsAndNotBehindAMovingCreature) {
    Rig& r = Climber({165, 0, 0}, "POLECATCH");
    ASSERT_NE(r.M, nullptr);
    Step(PoleDt);
    CreaturesMove_G* c = r.M;
    const Vec3f hands = Hands(c);
    ASSERT_NEAR(hands.y - c->FramePos.y, 0.6f, 1e-3f);
    struct Row {
        const char* Name;
        f32 Time, Since, Dist;
        bool Behind;
        Vec3f Last;
        bool Caught;
    };
    const Row rows[] = {
        {"a press before the state began", 0.4f, 0.5f, 0.15f, false, VEC3F_NULL, false},
        {"a press within its first 0.05 s", 0.4f, 0.36f, 0.15f, false, VEC3F_NULL, false},
        {"a press older than the window", 0.6f, 0.3f, 0.15f, false, VEC3F_NULL, false},
        {"a press at 0.15 s, the pole 0.15 away", 0.3f, 0.15f, 0.15f, false, VEC3F_NULL, true},
        {"the pole 0.25 away", 0.3f, 0.15f, 0.25f, false, VEC3F_NULL, false},
        {"behind a moving creature", 0.3f, 0.15f, 0.15f, true, Vec3f(0.1f, 0, 0), false},
        {"behind a still creature", 0.3f, 0.15f, 0.15f, true, Vec3f(0.049f, 0, 0), true},
        {"behind a creature just moving", 0.3f, 0.15f, 0.15f, true, Vec3f(0.051f, 0, 0), false},
        {"ahead of a moving creature", 0.3f, 0.15f, 0.15f, false, Vec3f(1, 0, 0), true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        Poles.clear();
        c->CurrentRope = nullptr;
        RigPole& p = BarAtHands(c, row.Dist);
        MovePoleNode(p, c->FramePos + Vec3f(0, 0, row.Behind ? -0.5f : 0.5f));
        c->TimeInState = row.Time;
        c->Speed = row.Last;
        PCommand_Z pad;
        pad.Button(PAD_CONTEXT_USE).SincePress = row.Since;
        const s32 asked = Asked;
        EXPECT_EQ(PST_TOOLS_CanGrabPole(c, pad, 0.3f), row.Caught);
        EXPECT_EQ(c->GetCurrentRope(), row.Caught ? AsRope(p) : nullptr);
        if (Asked > asked) {
            // The pole is searched from the hands, not from the feet.
            EXPECT_NEAR((LastAsked - hands).GetNorm(), 0.0f, 1e-4f);
        }
    }
}

TEST_F(CreaturePoleStatesTest, ACreatureWithoutTheHandBonesSearchesFromItsNode) {
    Rig& r = Climber({166, 0, 0}, "POLEFEW", WAIT, true, 5);
    ASSERT_NE(r.M, nullptr);
    Step(PoleDt);
    CreaturesMove_G* c = r.M;
    const Vec3f at = c->FastNode->GetWorldTranslation();
    Pole(at + Vec3f(-1, 0.1f, 0), at + Vec3f(1, 0.1f, 0), at + Vec3f(0, 0, 1));
    c->TimeInState = 0.3f;
    PCommand_Z pad;
    pad.Button(PAD_CONTEXT_USE).SincePress = 0.1f;
    EXPECT_TRUE(PST_TOOLS_CanGrabPole(c, pad, 0.3f));
    EXPECT_NEAR((LastAsked - at).GetNorm(), 0.0f, 1e-5f);
}

TEST_F(CreaturePoleStatesTest, AJumpPastThePoleCatchesItOnlyWithAPressAfterItsStart) {
    Param(1, 0.5f);
    Param(2, 1.0f);
    Param(3, 1.0f / 3.0f);
    Param(210, 0.6f);
    struct Row {
        s32 PressFrame;  // -1: held from before the jump
        bool Caught;
    };
    const Row rows[] = {{-1, false}, {2, false}, {9, true}};
    s32 i = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.PressFrame);
        const std::string object = "POLEJUMPER" + std::to_string(i);
        Rig& r = Climber({161.0f + 2.0f * i, 0, -2}, object.c_str(), JUMP);
        ++i;
        ASSERT_NE(r.M, nullptr);
        // A bar 0.35 above the hands at the start, along x: the rising hands pass it.
        const Vec3f h = r.M->FastNode->GetWorldTranslation() + Vec3f(0, 0.95f, 0);
        Pole(h - Vec3f(0.5f, 0, 0), h + Vec3f(0.5f, 0, 0), h + Vec3f(0, 0, 0.5f));
        if (row.PressFrame < 0) {
            Hold(r, Stick(0, 0, {PAD_CONTEXT_USE}), 60);
        } else {
            Hold(r, RigPadFrame(), row.PressFrame);
            Hold(r, Stick(0, 0, {PAD_CONTEXT_USE}), 60);
        }
        Steps(40, PoleDt);
        EXPECT_EQ(r.CountOf(POLEGRAB) > 0, row.Caught) << r.Dump();
        if (row.Caught) {
            EXPECT_GE(r.FirstFrameIn(POLEGRAB), row.PressFrame) << r.Dump();
            EXPECT_LE(r.FirstFrameIn(POLEGRAB), row.PressFrame + 1) << r.Dump();
        }
    }
}

TEST_F(CreaturePoleStatesTest, TheGrabLinksStraightOntoTheHangPointThenSwings) {
    Param(210, 0.6f);
    Rig& r = Climber({165, 0, 0}, "POLEGRAB");
    ASSERT_NE(r.M, nullptr);
    Step(PoleDt);
    RigPole& p = BarAtHands(r.M, 0.1f, 0.3f);
    const Vec3f hands = Hands(r.M);
    const Vec3f start = r.M->FastNode->GetWorldTranslation();
    Grab(r, p);
    Step(PoleDt);
    ASSERT_EQ(r.M->CurrentState, POLEGRAB) << r.Dump();
    const Vec3f hang = p.At(p.Nearest(hands)) - Vec3f(0, 0.6f, 0);
    EXPECT_NEAR((r.M->StateWorkVec1 - hang).GetNorm(), 0.0f, 1e-4f);
    EXPECT_NEAR((r.M->LinkStart - start).GetNorm(), 0.0f, 1e-4f);
    const f32 dx = hang.x - start.x, dz = hang.z - start.z;
    EXPECT_NEAR(r.M->LinkDuration, std::sqrt(dx * dx + dz * dz) / 3.0f, 1e-5f);
    EXPECT_EQ(r.M->RopeWork[2], 0.0f);
    EXPECT_EQ(CountSound("sound", 99), 1);
    Steps(10, PoleDt);
    EXPECT_EQ(r.M->CurrentState, POLELOOP) << r.Dump();
    EXPECT_EQ(CountSound("sound", 39), 1);
    EXPECT_NEAR((r.M->FastNode->GetWorldTranslation() - hang).GetNorm(), 0.0f, 2e-3f) << r.Dump();
    // Hanging across the bar along x, facing the side it faced (+z).
    EXPECT_NEAR(Front(r.M).z, 1.0f, 1e-3f);
}

TEST_F(CreaturePoleStatesTest, TheStraightLinkLastsTheDistanceAtAZeroRunSpeed) {
    Rig& r = Climber({167, 0, 0}, "POLELINK");
    ASSERT_NE(r.M, nullptr);
    Step(PoleDt);
    CreaturesMove_G* c = r.M;
    const Vec3f from = c->GetPos(0);
    c->GetRunSpeed();
    c->RunSpeed = 0.0f;
    ASSERT_EQ(c->GetRunSpeed(), 0.0f);
    PST_TOOLS_CalcTimeForLinkNoUp(c, from + Vec3f(0.3f, 1.0f, 0.4f));
    EXPECT_NEAR(c->LinkDuration, 0.5f, 1e-5f);
    c->TimeInState = 0.25f;
    PST_TOOLS_UpdateTimeForLinkNoUp(c, from + Vec3f(0.3f, 1.0f, 0.4f));
    EXPECT_NEAR((c->GetPos(0) - (from + Vec3f(0.15f, 0.5f, 0.2f))).GetNorm(), 0.0f, 1e-5f);
    // No horizontal distance: no duration, the creature on the target at once.
    PST_TOOLS_CalcTimeForLinkNoUp(c, c->GetPos(0) + Vec3f(0, 1, 0));
    EXPECT_EQ(c->LinkDuration, 0.0f);
    const Vec3f up = c->GetPos(0) + Vec3f(0, 1, 0);
    c->TimeInState = 0.0f;
    PST_TOOLS_UpdateTimeForLinkNoUp(c, up);
    EXPECT_NEAR((c->GetPos(0) - up).GetNorm(), 0.0f, 1e-5f);
}

TEST_F(CreaturePoleStatesTest, NoPointOnThePoleGivesUpToWait) {
    Rig& r = Climber({168, 0, 0}, "POLENOPOINT");
    ASSERT_NE(r.M, nullptr);
    Step(PoleDt);
    RigPole& p = BarAtHands(r.M, 0.1f);
    gCreatureExtrasHooks.GetNearestRopeInfos = [](ObjRopes_G*, const Vec3f&, f32&, Vec3f&) { return false; };
    Grab(r, p);
    Steps(2, PoleDt);
    EXPECT_EQ(r.StatesBetween(1, 2), (std::vector<s32>{POLEGRAB, WAIT})) << r.Dump();
}

TEST_F(CreaturePoleStatesTest, APoleStateWithoutALivePoleFalls) {
    struct Row {
        const char* Name;
        MOVE_STATES State;
        bool Stale;
    };
    const Row rows[] = {{"grab, no rope", POLEGRAB, false}, {"loop, no rope", POLELOOP, false},
                        {"turn, no rope", POLETURN, false}, {"loop, a rope gone", POLELOOP, true}};
    s32 i = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        const std::string object = "POLELOST" + std::to_string(i);
        Rig& r = Climber({161.0f + i, 0.5f, -8}, object.c_str());
        ++i;
        ASSERT_NE(r.M, nullptr);
        Step(PoleDt);
        if (row.Stale) {
            RigPole& p = BarAtHands(r.M, 0.1f);
            r.M->SetCurrentRope(AsRope(p));
            p.Alive = false;
        }
        r.M->SetCurrentState(row.State);
        Step(PoleDt);
        EXPECT_EQ(r.StatesBetween(1, 1), (std::vector<s32>{row.State, FALL})) << r.Dump();
        EXPECT_EQ(r.M->GetCurrentRope(), nullptr);
        EXPECT_GT(r.M->RopeWork[3], 0.25f);
    }
}

TEST_F(CreaturePoleStatesTest, TheSwingTakesABufferedJumpAtTheReleaseWindowAndJumpsAlongTheFacing) {
    Param(210, 0.6f);
    Param(34, 0.3f);
    Param(35, 1.0f);
    Param(36, 1.0f / 3.0f);
    Rig& r = Climber({165, 0.5f, 0}, "POLESWING");
    ASSERT_NE(r.M, nullptr);
    // The loop starts at frame 2 or 3; the jump pressed at frame 5, released at once.
    Hold(r, RigPadFrame(), 5);
    Hold(r, Stick(0, 0, {PAD_JUMP}), 1);
    Hold(r, RigPadFrame(), 200);
    Step(PoleDt);
    RigPole& p = BarAtHands(r.M, 0.0f);
    Grab(r, p);
    Steps(39, PoleDt);
    const s32 loop = r.FirstFrameIn(POLELOOP);
    const s32 jump = r.FirstFrameIn(POLEJUMP);
    ASSERT_GT(loop, 0) << r.Dump();
    ASSERT_GT(jump, loop) << r.Dump();
    ASSERT_LT(loop, 5);
    // Taken inside the window (213 at 0.2 s, 214 at 0.3 s of the loop's animation).
    const f32 at = (jump - loop) * PoleDt;
    EXPECT_GE(at, 0.2f - 1e-4f);
    EXPECT_LE(at, 0.3f + PoleDt);
    EXPECT_EQ(r.M->GetCurrentRope(), nullptr);
    EXPECT_NEAR(r.M->DynJumpTarget.z, 1.0f, 1e-3f);
    EXPECT_EQ(CountSound("sound", 38), 1);
    // The jump of parameters 34 to 36: height 0.3 over a length of 1 at 1/3 of the run speed (3),
    // so a flight of 1 s and a gravity of 8 x 0.3.
    EXPECT_NEAR(r.M->DynJumpWork[DYNJUMP_GRAVITY], 2.4f, 1e-4f);
    // The landing: not before 0.1 s; the sound 13 and the message 235 with WAIT.
    Steps(120, PoleDt);
    s32 wait = -1;
    for (const RigFrame& f : r.Frames)
        for (s32 e : f.Entered)
            if (e == WAIT && f.Frame > jump && wait < 0) wait = f.Frame;
    ASSERT_GT(wait, jump) << r.Dump();
    EXPECT_GE((wait - jump) * PoleDt, 0.1f);
    EXPECT_EQ(CountSound("sound", 13), 1);
    f32 value = 0.0f;
    EXPECT_EQ(MessagesTo(r, 235, &value), 1);
    EXPECT_EQ(value, -1612.0f);
    EXPECT_GT(r.Frames[wait].Pos.z, 0.2f) << r.Dump();
}

TEST_F(CreaturePoleStatesTest, AJumpPressOnTheSwingsFirstFrameIsNotKept) {
    Param(210, 0.6f);
    // A first creature tells the frame the swing starts on; a second, run the same way, presses
    // the jump on that frame only.
    s32 loop = -1;
    for (s32 pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        const std::string object = "POLEFIRST" + std::to_string(pass);
        Rig& r = Climber({167.0f + pass, 0.5f, 0}, object.c_str());
        ASSERT_NE(r.M, nullptr);
        if (pass == 1) {
            Hold(r, RigPadFrame(), loop);
            Hold(r, Stick(0, 0, {PAD_JUMP}), 1);
            Hold(r, RigPadFrame(), 200);
        }
        Step(PoleDt);
        RigPole& p = BarAtHands(r.M, 0.0f);
        Grab(r, p);
        Steps(59, PoleDt);
        if (pass == 0) loop = r.FirstFrameIn(POLELOOP);
        ASSERT_GT(loop, 0) << r.Dump();
        EXPECT_EQ(r.FirstFrameIn(POLELOOP), loop) << r.Dump();
        EXPECT_EQ(r.CountOf(POLEJUMP), 0) << r.Dump();
    }
}

TEST_F(CreaturePoleStatesTest, TheStickBackInTheWindowTurnsTheCreatureExactlyAround) {
    Param(210, 0.6f);
    Rig& r = Climber({169, 0.5f, 0}, "POLETURN");
    ASSERT_NE(r.M, nullptr);
    Hold(r, RigPadFrame(), 7);
    Hold(r, Stick(0, -1), 20);
    Hold(r, RigPadFrame(), 200);
    Step(PoleDt);
    RigPole& p = BarAtHands(r.M, 0.0f);
    Grab(r, p);
    Steps(59, PoleDt);
    const s32 loop = r.FirstFrameIn(POLELOOP);
    const s32 turn = r.FirstFrameIn(POLETURN);
    ASSERT_GT(turn, loop) << r.Dump();
    // The stick, pushed from frame 7, is looked at only inside the window.
    EXPECT_GE((turn - loop) * PoleDt, 0.2f - 1e-4f);
    EXPECT_LE((turn - loop) * PoleDt, 0.3f + PoleDt);
    // After the turn's animation (0.5 s) the loop again, facing -z exactly.
    std::vector<s32> after = r.StatesBetween(turn + 1, turn + 40);
    ASSERT_FALSE(after.empty()) << r.Dump();
    EXPECT_EQ(after.front(), POLELOOP) << r.Dump();
    EXPECT_EQ(r.CountOf(POLETURN), 1) << r.Dump();
    EXPECT_NEAR(Front(r.M).z, -1.0f, 1e-3f) << r.Dump();
    EXPECT_NEAR(Front(r.M).x, 0.0f, 1e-3f);
}

TEST_F(CreaturePoleStatesTest, AWaitingJumpWinsOverTheStickBackAndTheSideFacedIsKept) {
    Param(210, 0.6f);
    Param(34, 0.3f);
    Param(35, 1.0f);
    Param(36, 1.0f / 3.0f);
    Rig& r = Climber({171, 0.5f, 0}, "POLEBOTH");
    ASSERT_NE(r.M, nullptr);
    Hold(r, RigPadFrame(), 5);
    Hold(r, Stick(0, 1, {PAD_JUMP}), 1);
    Hold(r, Stick(0, 1), 30);
    Hold(r, RigPadFrame(), 200);
    Step(PoleDt);
    // Turned to face -z before the grab: the swing keeps that side of the bar.
    r.M->SetMyPositionToFaceNow(r.M->GetPos(0) - VEC3F_FRONT, true, true);
    RigPole& p = BarAtHands(r.M, 0.0f);
    Grab(r, p);
    Steps(4, PoleDt);
    ASSERT_EQ(r.M->CurrentState, POLELOOP) << r.Dump();
    EXPECT_NEAR(Front(r.M).z, -1.0f, 1e-3f);
    // The stick points back against the facing (-z) inside the window, but the jump waits.
    Steps(30, PoleDt);
    EXPECT_EQ(r.CountOf(POLETURN), 0) << r.Dump();
    EXPECT_EQ(r.CountOf(POLEJUMP), 1) << r.Dump();
    EXPECT_NEAR(r.M->DynJumpTarget.z, -1.0f, 1e-3f);
}

TEST_F(CreaturePoleStatesTest, TheJumpOffThePoleCatchesNoPoleBefore02sAndFallsHardFromHigh) {
    Param(210, 0.6f);
    Param(34, 0.05f);
    Param(35, 1.0f);
    Param(36, 1.0f / 3.0f);
    Rig& r = Climber({173, 1.5f, 0}, "POLEAGAIN");
    ASSERT_NE(r.M, nullptr);
    // CONTEXT_USE pressed at frame 6 (0.1 s after the jump off begins at frame 4 or so) and held.
    Hold(r, RigPadFrame(), 6);
    Hold(r, Stick(0, 0, {PAD_CONTEXT_USE}), 200);
    Step(PoleDt);
    // A bar along z through the hands: the creature flies along it.
    const Vec3f h = Hands(r.M);
    RigPole& along = Pole(h - Vec3f(0, 0, 1), h + Vec3f(0, 0, 3), h + Vec3f(0, 0, 1));
    Grab(r, along);
    Step(PoleDt);
    r.M->SetCurrentState(POLEJUMP);
    Steps(40, PoleDt);
    const s32 jump = r.FirstFrameIn(POLEJUMP);
    ASSERT_GT(jump, 0) << r.Dump();
    const s32 again = EnteredAfter(r, POLEGRAB, jump);
    ASSERT_GT(again, jump) << r.Dump();
    // The first frame past 0.2 s in the jump.
    EXPECT_GT((again - jump) * PoleDt, 0.2f) << r.Dump();
    EXPECT_LE((again - jump) * PoleDt, 0.2f + 1.5f * PoleDt) << r.Dump();
    // From a dangerous height the landing is IMPACTFALL, not the plain landing into WAIT: the hard
    // landing keeps the creature down for its animation (29, given 1 s here).
    Rig& f = Climber({175, 0.5f, 0}, "POLEHIGH");
    Anim("POLEHIGH", 29, 1.0f);
    Step(PoleDt);
    RigPole& bar = BarAtHands(f.M, 0.0f);
    Grab(f, bar);
    Hold(f, RigPadFrame(), 200);
    Step(PoleDt);
    AnswerPending({"PST_DoesImpactHeight"});
    Param(34, 0.3f);
    f.M->SetCurrentState(POLEJUMP);
    Steps(120, PoleDt);
    const s32 hard = EnteredAfter(f, IMPACTFALL, 0);
    EXPECT_GT(hard, 0) << f.Dump();
    EXPECT_EQ(EnteredAfter(f, WAIT, 2), -1) << f.Dump();
    // Up again only once that animation is over.
    Steps(60, PoleDt);
    const s32 up = EnteredAfter(f, WAIT, 2);
    ASSERT_GT(up, hard) << f.Dump();
    EXPECT_GE((up - hard) * PoleDt, 1.0f - 1e-4f) << f.Dump();
    EXPECT_LE((up - hard) * PoleDt, 1.0f + 1.5f * PoleDt) << f.Dump();
}

// The jump off the pole ignores a floor contact during its first 0.1 s (the creature still brushes
// what it hung over); past that either contact bit lands it: sound 13 and WAIT.
TEST_F(CreaturePoleStatesTest, TheJumpOffThePoleTakesNoFloorContactInItsFirstTenthOfASecond) {
    Param(34, 0.3f);
    Param(35, 1.0f);
    Param(36, 1.0f / 3.0f);
    struct Row {
        u32 Bits;
    } const rows[] = {{0x4000u}, {0x800u}};
    s32 i = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Bits);
        const std::string object = "POLEFLOOR" + std::to_string(i);
        Rig& r = Climber({177.0f + i, 0, 0}, object.c_str());
        ++i;
        ASSERT_NE(r.M, nullptr);
        Step(PoleDt);
        CreaturesMove_G* c = r.M;
        PCommand_Z pad;
        c->SetCurrentState(POLEJUMP);
        c->RunningState = POLEJUMP;
        c->StateLeaving = false;
        c->StateFirstFrame = true;
        c->TimeInState = 0.0f;
        EXPECT_EQ(PST_Func_PoleJump(c, PoleDt, pad), 0);
        c->StateFirstFrame = false;
        const s32 landed = CountSound("sound", 13);
        for (f32 t : {0.02f, 0.06f, 0.1f}) {
            c->TimeInState = t;
            c->EnableMoveFlagsHigh(row.Bits);
            EXPECT_EQ(PST_Func_PoleJump(c, PoleDt, pad), 0) << t;
            EXPECT_EQ(c->CurrentState, POLEJUMP) << t;
        }
        EXPECT_EQ(CountSound("sound", 13), landed);
        c->TimeInState = 0.11f;
        c->EnableMoveFlagsHigh(row.Bits);
        EXPECT_EQ(PST_Func_PoleJump(c, PoleDt, pad), 1);
        EXPECT_EQ(c->CurrentState, WAIT);
        EXPECT_EQ(CountSound("sound", 13), landed + 1);
    }
}
