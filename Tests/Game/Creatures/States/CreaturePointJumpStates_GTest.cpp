// The jump-point states in the rig: the real catch along a jump and the arc onto the point, the
// arc following a moving point, the landing's first-frame press, the wait on a moving perch with
// its prompts and remark, the direct glide, and the states entered by name without a point.
#include <cmath>

#include "Tests/Support/CreatureRigLevelObjects.h"
#include "Tests/Support/WorldBuild.h"

namespace {
constexpr f32 PointDt = 1.0f / 60.0f;

class CreaturePointJumpStatesTest : public CreatureRigLevelObjectsTest {
protected:
    void SetUp() override {
        CreatureRigLevelObjectsTest::SetUp();
        // The jump: 0.5 high, 3 long at 5 a second.
        Param(1, 0.5f);
        Param(2, 3.0f);
        Param(3, 5.0f / 3.0f);
    }
    Rig& Jumper(const Vec3f& at, MOVE_STATES start, const char* object = "HERO", f32 landLength = 0.3f) {
        Rig& r = Spawn(Hero(start), at, object);
        StateAnims(object, {36, 37, 38, 46, 47, 48});
        Anim(object, 49, landLength);
        return r;
    }
    // Puts the creature into a point state by name, bound to the point (the forced change clears it,
    // as a script's would: the point is set after it).
    static void Enter(Rig& r, MOVE_STATES s, ObjPointJump_G* point) {
        r.M->ForceCurrentState(s);
        r.M->CurrentPointJump = point ? Hdl(point) : ObjPointJump_GHdl();
    }
    static s32 DialogId(const char* name) { return static_cast<s32>(Name_Z(name).GetID()); }
    static s32 CountOf(const std::string& kind, s32 id) {
        s32 n = 0;
        for (const RigEvent& e : Events()) n += e.Kind == kind && e.Id == id;
        return n;
    }
    static Vec3f PosOfPoint(ObjPointJump_G* p) {
        Vec3f v(0, 0, 0);
        p->GetPos(&v);
        return v;
    }
};
}  // namespace

TEST_F(CreaturePointJumpStatesTest, AJumpPassingThePointWithUseHeldFliesTheArcAndLandsOnIt) {
    ObjPointJump_G* point = PointAt(Vec3f(183.5f, 0.28f, 0.0f));
    Rig& r = Jumper(Vec3f(181, 0, 0), JUMP);
    ASSERT_NE(r.M, nullptr);
    Hold(r, Stick(1, 0, {PAD_CONTEXT_USE}), 200);
    s32 arc = -1;
    for (s32 i = 0; i < 120 && arc < 0; ++i) {
        Step(PointDt);
        if (r.M->CurrentState == LANDPOINTJUMPJUMP) arc = i;
    }
    ASSERT_GE(arc, 0) << r.Dump();
    // Caught on the way down, the point held through the forced change.
    EXPECT_EQ(r.M->CurrentPointJump.GetValue(), Hdl(point).GetValue());
    Step(PointDt);
    EXPECT_EQ(r.Frames.back().State, LANDPOINTJUMPJUMP) << r.Dump();
    EXPECT_EQ(CountOf("sound", 98), 1);
    const f32 duration = r.M->LinkDuration;
    ASSERT_GT(duration, 0.0f);
    for (s32 i = 0; i < 120 && r.M->CurrentState == LANDPOINTJUMPJUMP; ++i) Step(PointDt);
    ASSERT_EQ(r.M->CurrentState, LANDPOINTJUMPJUMPEND) << r.Dump();
    // The arc's last frame put it on the point; the landing holds it there.
    Step(PointDt);
    const Vec3f p = PosOfPoint(point);
    EXPECT_NEAR((PosOf(r) - p).GetNorm(), 0.0f, 1e-3f) << r.Dump();
    EXPECT_EQ(CountOf("sound", 13), 1);
    EXPECT_EQ(CountOf("dialog", DialogId("CONTEXT_MOVE")), 1);
    f32 value = 0.0f;
    EXPECT_EQ(MessagesTo(r, 235, &value), 1);
    EXPECT_EQ(value, -1612.0f);
    EXPECT_EQ(point->Landings, 1);
    EXPECT_EQ(point->LastAnim, 0);  // no bone: no feedback animation
}

TEST_F(CreaturePointJumpStatesTest, TheArcFollowsAMovingPointAndEndsOnIt) {
    ObjPointJump_G* point = MovingPoint(Vec3f(192, 1.0f, 0));
    Rig& r = Jumper(Vec3f(190, 0, 0), WAIT);
    Steps(2, PointDt);
    Enter(r, LANDPOINTJUMPJUMP, point);
    Step(PointDt);
    ASSERT_EQ(r.Frames.back().State, LANDPOINTJUMPJUMP) << r.Dump();
    ASSERT_GT(r.M->LinkDuration, 0.0f);
    // The perch slides along z while the creature flies.
    f32 z = 0.0f;
    for (s32 i = 0; i < 200 && r.M->CurrentState == LANDPOINTJUMPJUMP; ++i) {
        z += 0.5f * PointDt;
        MovePerch(Vec3f(192, 1.0f, z));
        Step(PointDt);
    }
    EXPECT_EQ(r.M->CurrentState, LANDPOINTJUMPJUMPEND) << r.Dump();
    EXPECT_NEAR((r.Frames.back().Pos - PosOfPoint(point)).GetNorm(), 0.0f, 1e-3f) << r.Dump();
    EXPECT_GT(z, 0.1f);
    // The landing holds it on the perch as it moves on; the bone's point plays its animation.
    MovePerch(Vec3f(192, 1.0f, z + 0.2f));
    Step(PointDt);
    EXPECT_NEAR((PosOf(r) - PosOfPoint(point)).GetNorm(), 0.0f, 1e-3f) << r.Dump();
    EXPECT_EQ(point->LastAnim, ObjPointJump_G::POINT_ANIM_LANDED);
}

TEST_F(CreaturePointJumpStatesTest, TheLandingIgnoresAPressOnItsFirstFrameAndTakesTheNext) {
    ObjPointJump_G* point = PointAt(Vec3f(185, 0.5f, 5), "POINTB");
    Rig& r = Jumper(Vec3f(185, 0, 4), WAIT, "HERO", 1.0f);
    Steps(2, PointDt);
    Enter(r, LANDPOINTJUMPJUMPEND, point);
    r.Pad.clear();
    r.Next = 0;
    r.Pad.push_back(Stick(0, 0, {PAD_JUMP}));
    r.Pad.push_back(Stick(0, 0));
    r.Pad.push_back(Stick(0, 0, {PAD_JUMP}));
    Steps(2, PointDt);
    EXPECT_EQ(r.M->CurrentState, LANDPOINTJUMPJUMPEND) << r.Dump();
    EXPECT_TRUE(r.M->CurrentPointJump.GetPtr());
    Step(PointDt);
    EXPECT_EQ(r.Frames.back().Entered.empty() ? -1 : r.Frames.back().Entered.back(), JUMP) << r.Dump();
    EXPECT_FALSE(r.M->CurrentPointJump.GetPtr());
    // Without a press the end of animation 49 leads to the wait.
    Rigs.clear();
    Rig& q = Jumper(Vec3f(186, 0, 4), WAIT, "HEROB", 0.3f);
    Steps(2, PointDt);
    Enter(q, LANDPOINTJUMPJUMPEND, point);
    Steps(30, PointDt);
    EXPECT_EQ(q.M->CurrentState, WAITPOINTJUMP) << q.Dump();
}

TEST_F(CreaturePointJumpStatesTest, TheWaitHoldsTheCreatureOnAMovingPerchWithThePromptsHidden) {
    ObjPointJump_G* point = MovingPoint(Vec3f(195, 0.6f, -5));
    Rig& r = Jumper(Vec3f(195, 0, -6), WAIT);
    Steps(2, PointDt);
    Enter(r, WAITPOINTJUMP, point);
    Step(PointDt);
    ASSERT_EQ(r.M->CurrentState, WAITPOINTJUMP);
    EXPECT_TRUE(ActionHelper_G::Get()->AreHelpersHidden(PerchNode, MovingBone.get()));
    for (s32 i = 1; i <= 10; ++i) {
        MovePerch(Vec3f(195, 0.6f + 0.02f * i, -5 + 0.03f * i));
        Step(PointDt);
        EXPECT_NEAR((PosOf(r) - PosOfPoint(point)).GetNorm(), 0.0f, 1e-3f) << i << "\n" << r.Dump();
    }
    // Past 360 s the player asks for the remark on every frame.
    const s32 remark = DialogId("NO_EVENT");
    EXPECT_EQ(CountOf("dialog", remark), 0);
    r.M->TimeInState = 360.001f;
    Steps(3, PointDt);
    EXPECT_EQ(CountOf("dialog", remark), 3);
    // A jump press: the point's take-off feedback, the prompts back, the point freed.
    Hold(r, Stick(0, 0, {PAD_JUMP}), 1);
    r.Next = r.Pad.size() - 1;
    Step(PointDt);
    EXPECT_EQ(r.M->CurrentState, JUMP) << r.Dump();
    EXPECT_FALSE(r.M->CurrentPointJump.GetPtr());
    EXPECT_EQ(point->TakeOffs, 1);
    EXPECT_EQ(point->LastAnim, ObjPointJump_G::POINT_ANIM_JUMPED);
    EXPECT_FALSE(ActionHelper_G::Get()->AreHelpersHidden(PerchNode, MovingBone.get()));
}

TEST_F(CreaturePointJumpStatesTest, ThePromptsComeBackWhenAForcedChangeEndsTheWait) {
    ObjPointJump_G* point = PointAt(Vec3f(197, 0.5f, 8), "POINTC");
    Node_Z* node = point->Node;
    Rig& r = Jumper(Vec3f(197, 0, 7), WAIT);
    Steps(2, PointDt);
    Enter(r, WAITPOINTJUMP, point);
    Steps(3, PointDt);
    ASSERT_TRUE(ActionHelper_G::Get()->AreHelpersHidden(node, nullptr));
    // The forced change clears the point before the wait's leaving call runs.
    r.M->ForceCurrentState(FALL);
    Step(PointDt);
    EXPECT_FALSE(ActionHelper_G::Get()->AreHelpersHidden(node, nullptr)) << r.Dump();
    EXPECT_FALSE(r.M->PromptsHiddenOn.GetPtr());
}

TEST_F(CreaturePointJumpStatesTest, TheDirectGlideTakesAJumpOnlyOnThePoint) {
    ObjPointJump_G* point = PointAt(Vec3f(187, 0.5f, 12), "POINTD");
    struct Row {
        const char* What;
        s32 PressAt;  // frame of the jump press (-1: none)
        s32 Expect;
    } const rows[] = {
        {"a press on the way is ignored, the animation ends on the point", 5, WAITPOINTJUMP},
        {"a press on the point jumps off", 40, JUMP},
    };
    f32 z = 10.0f;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.What);
        Rigs.clear();
        Events().clear();
        const std::string object = "GLIDE" + std::to_string(static_cast<s32>(z));
        Rig& r = Jumper(Vec3f(186, 0, 12), WAIT, object.c_str());
        Anim(object.c_str(), 47, 1.5f);
        Steps(2, PointDt);
        MissionVolumeAgent_G::PointJumpChecks = 0;
        const s32 landings = point->Landings;
        r.M->SetTotalSpeed(Vec3f(3, 0, 0));
        Enter(r, LANDPOINTJUMP, point);
        r.Pad.clear();
        r.Next = 0;
        for (s32 i = 0; i < 120; ++i) r.Pad.push_back(Stick(0, 0, i == row.PressAt ? std::vector<s32>{PAD_JUMP} : std::vector<s32>{}));
        s32 left = -1;
        for (s32 i = 0; i < 120 && left < 0; ++i) {
            Step(PointDt);
            if (r.M->CurrentState != LANDPOINTJUMP) left = i;
            // The glide is straight at the entry speed: within 1/3 s on the point.
            if (i == 25) {
                EXPECT_LT(PST_Tools_DistToSmoothPos(r.M), 0.01f) << r.Dump();
            }
        }
        EXPECT_EQ(r.M->CurrentState, row.Expect) << r.Dump();
        if (row.Expect == JUMP) {
            EXPECT_EQ(left, row.PressAt);
            EXPECT_FALSE(r.M->CurrentPointJump.GetPtr());
        } else {
            EXPECT_EQ(MissionVolumeAgent_G::PointJumpChecks, 1);
            EXPECT_EQ(point->Landings, landings + 1);
            EXPECT_NEAR((PosOf(r) - PosOfPoint(point)).GetNorm(), 0.0f, 1e-3f);
        }
        z += 1.0f;
    }
}

TEST_F(CreaturePointJumpStatesTest, AStateEnteredByNameWithoutAPointWaitsOrFalls) {
    const MOVE_STATES states[] = {LANDPOINTJUMPJUMP, LANDPOINTJUMPJUMPEND, LANDPOINTJUMP, WAITPOINTJUMP};
    f32 z = -18.0f;
    for (MOVE_STATES s : states) {
        for (bool air : {false, true}) {
            SCOPED_TRACE(std::string(StateName(s)) + (air ? " in the air" : " on the ground"));
            Rigs.clear();
            const std::string object = "NOPOINT" + std::to_string(static_cast<s32>(z)) + (air ? "A" : "G");
            Rig& r = Jumper(Vec3f(199, air ? 3.0f : 0.0f, z), WAIT, object.c_str());
            if (!air) Steps(2, PointDt);
            Enter(r, s, nullptr);
            Step(PointDt);
            EXPECT_EQ(r.M->CurrentState, air ? FALL : WAIT) << r.Dump();
            z += 1.0f;
        }
    }
    // JUMPPOINTJUMP does nothing at all.
    Rigs.clear();
    Rig& r = Jumper(Vec3f(199, 0, 0), WAIT, "EMPTYSTATE");
    Steps(2, PointDt);
    r.M->ForceCurrentState(JUMPPOINTJUMP);
    Steps(3, PointDt);
    EXPECT_EQ(r.M->CurrentState, JUMPPOINTJUMP);
    EXPECT_EQ(PST_Func_JumpPointJump(r.M, PointDt, r.M->Command), 0);
}

TEST_F(CreaturePointJumpStatesTest, AStaleHandleCountsAsNoPoint) {
    ObjPointJump_G* point = PointAt(Vec3f(189, 0.5f, -12), "POINTE");
    Rig& r = Jumper(Vec3f(189, 0, -13), WAIT);
    Steps(2, PointDt);
    Enter(r, WAITPOINTJUMP, point);
    Steps(2, PointDt);
    ASSERT_EQ(r.M->CurrentState, WAITPOINTJUMP);
    gData.ClassMgr->DeleteHandle(BaseObject_ZHdl(point->GetHandle()));
    Step(PointDt);
    // Held 0.5 over the floor: it falls.
    EXPECT_EQ(r.M->CurrentState, FALL) << r.Dump();
    EXPECT_FALSE(r.M->CurrentPointJump.GetPtr());
}

// Carried along: while waiting on a point the creature is linked to the node under its feet (a
// platform here), and the link ends with the wait.
TEST_F(CreaturePointJumpStatesTest, TheWaitLinksTheCreatureToTheNodeUnderItsFeet) {
    CreatureSurface* deck = static_cast<CreatureSurface*>(gData.ClassMgr->NewObject(Name_Z("CreatureSurface")).GetPtr());
    ASSERT_NE(deck, nullptr);
    deck->Set(Vec3f(192, 0.3f, 14), {0, 0, 2}, {2, 0, 0}, CreatureWorld::FLOOR);
    Node_Z* platform = NewWorldNode(Level.World, deck, Vec3f(0, 0, 0), "POINTDECK");
    platform->EnableFlag(NODE_COLLIDES);
    platform->Update();
    ObjPointJump_G* point = PointAt(Vec3f(193, 0.3f, 15), "POINTF");
    Rig& r = Jumper(Vec3f(193, 0.3f, 15), WAIT, "HEROF");
    Steps(3, PointDt);
    Enter(r, WAITPOINTJUMP, point);
    Steps(3, PointDt);
    ASSERT_EQ(r.M->CurrentState, WAITPOINTJUMP) << r.Dump();
    EXPECT_EQ(r.M->IgnoredNode.GetValue(), Node_ZHdl(platform->GetHandle()).GetValue()) << r.Dump();
    Hold(r, Stick(0, 0, {PAD_JUMP}), 1);
    r.Next = r.Pad.size() - 1;
    Step(PointDt);
    ASSERT_EQ(r.M->CurrentState, JUMP) << r.Dump();
    EXPECT_NE(r.M->IgnoredNode.GetValue(), Node_ZHdl(platform->GetHandle()).GetValue());
}

// The catch wants CONTEXT_USE held and the point near the jump's path: the same jump without the
// button, or passing 0.3 to the side of the point, flies on.
TEST_F(CreaturePointJumpStatesTest, NoCatchWithoutContextUseOrAwayFromThePath) {
    struct Row {
        const char* What;
        f32 Path;  // the z of the jump's path
        Vec3f Point;
        bool Use;
    } const rows[] = {
        {"CONTEXT_USE up", 0.0f, {183.5f, 0.28f, 0.0f}, false},
        {"0.3 to the side", 5.0f, {183.5f, 0.28f, 5.3f}, true},
    };
    s32 k = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.What);
        Rigs.clear();
        const std::string name = "MISSPOINT" + std::to_string(k), object = "MISSHERO" + std::to_string(k);
        ++k;
        ObjPointJump_G* point = PointAt(row.Point, name.c_str());
        ASSERT_NE(point, nullptr);
        Rig& r = Jumper(Vec3f(181, 0, row.Path), JUMP, object.c_str());
        ASSERT_NE(r.M, nullptr);
        Hold(r, Stick(1, 0, row.Use ? std::vector<s32>{PAD_CONTEXT_USE} : std::vector<s32>{}), 200);
        Steps(120, PointDt);
        EXPECT_EQ(r.CountOf(LANDPOINTJUMPJUMP), 0) << r.Dump();
        EXPECT_FALSE(r.M->CurrentPointJump.GetPtr());
    }
}
