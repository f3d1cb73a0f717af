// The edge states (GRAB, CLIMB) on the level's ledge, caught as the collision pass catches an edge
// (the caught bit, the ledge's node and the held points), and the sticky-ground states over the
// level's patch of surface kind 6.
#include <cmath>

#include "Engine/Scene/Lod_Z.h"
#include "Tests/Support/CreatureRig.h"

namespace {
constexpr f32 EdgeDt = 1.0f / 60.0f;

class CreatureEdgeStatesTest : public CreatureRigTest {
protected:
    void SetUp() override {
        CreatureRigTest::SetUp();
        gData.ClassMgr->RegisterClass("Lod_Z", "Object_Z", Lod_Z::NewObject);
        Param(1, 0.5f);
        Param(2, 1.0f);
        Param(3, 1.0f / 3.0f);
    }
    // A jumping player beside the ledge's east edge (x = 16) at z, with a body sphere to climb with.
    Rig& Hanger(f32 z, const char* object) {
        RigOwnerSettings s;
        s.Player = true;
        s.Jump = true;
        s.Start = JUMP;
        SkelBones = 80;  // the hands of the hang, bones 75 and 79
        Rig& r = Spawn(s, Vec3f(16.3f, 0, z), object);
        SkelBones = 5;
        for (s32 id : {36, 37}) Anim(object, id, 1.0f);
        for (s32 id : {51, 52}) Anim(object, id, 0.3f);
        if (r.M) {
            Lod_Z* lod = static_cast<Lod_Z*>(gData.ClassMgr->NewObject("Lod_Z").GetPtr());
            SphereCol_Z body;
            body.Sphere = Sphere_Z(Vec3f(0, 0.5f, 0), 0.4f);
            body.Name = Name_Z("DURL");
            lod->GetColSpheres().Add(body);
            r.M->LodObject = Object_ZHdl(lod->GetHandle());
        }
        Hold(r, RigPadFrame(), 200);
        return r;
    }
    // What the collision pass does when it catches the ledge's edge at z: the caught bit, the node,
    // the grip, the point one unit into the ledge and where the climb ends.
    void Catch(Rig& r, f32 z) {
        r.M->EnableMoveFlagsHigh(STATE_MOVE_HIGH_EDGE_CAUGHT);
        r.M->NodeLink.Node = H(Level.Ledge);
        r.M->NodeLink.LocalHit = Vec3f(16.0f, 0.98f, z);
        r.M->NodeLink.LocalOffset = Vec3f(15.0f, 0.98f, z);
        r.M->NodeLink.LandingPoint = Vec3f(15.5f, 1.0f, z);
    }
    static s32 FirstEventOf(const std::string& kind, s32 id) {
        for (const RigEvent& e : Events())
            if (e.Kind == kind && e.Id == id) return e.Frame;
        return -1;
    }
    // Still linked to the ledge: the caught bit, or the ledge as the linked node (a creature that
    // let go and stands on other ground is linked to that ground by the riding rule, not held).
    bool Holds(const Rig& r) const {
        return (r.M->GetMoveFlagsHigh() & STATE_MOVE_HIGH_EDGE_CAUGHT) || static_cast<Node_Z*>(r.M->NodeLink.Node) == Level.Ledge;
    }
};
}  // namespace

TEST_F(CreatureEdgeStatesTest, ACaughtEdgeWithRoomOnTopIsClimbed) {
    Rig& r = Hanger(0.0f, "HANG0");
    ASSERT_NE(r.M, nullptr);
    Steps(10, EdgeDt);
    Catch(r, 0.0f);
    Step(EdgeDt);
    EXPECT_EQ(r.FirstFrameIn(GRAB), 10) << r.Dump();
    EXPECT_FALSE(r.M->GetMoveFlagsLow() & STATE_MOVE_LOW_CLING);
    // Hanging still, turned to the held point (toward -x).
    Steps(5, EdgeDt);
    EXPECT_EQ(r.M->TotalSpeed, VEC3F_NULL);
    EXPECT_NEAR(r.M->WatchTotalSpeed.x, -1.0f, 1e-4f) << r.Dump();
    EXPECT_NEAR(r.M->WatchTotalSpeed.z, 0.0f, 1e-4f);
    Steps(50, EdgeDt);
    const s32 climb = r.FirstFrameIn(CLIMB);
    ASSERT_GT(climb, 10) << r.Dump();
    EXPECT_NEAR(r.Frames[climb].Pos.y, 1.0f, 0.05f) << r.Dump();
    EXPECT_NEAR(r.Frames[climb].Pos.x, 15.5f, 0.05f) << r.Dump();
    EXPECT_GT(r.FirstFrameIn(WAIT), climb) << r.Dump();
    EXPECT_EQ(FirstEventOf("sound", 39), 10);
    EXPECT_EQ(FirstEventOf("sound", 40), climb);
}

TEST_F(CreatureEdgeStatesTest, ABlockedTopLetsGoAndWaits) {
    Rig& r = Hanger(-4.0f, "HANG4");
    ASSERT_NE(r.M, nullptr);
    Steps(10, EdgeDt);
    Catch(r, -4.0f);
    Steps(40, EdgeDt);
    const s32 wait = r.FirstFrameIn(WAIT);
    ASSERT_GT(wait, r.FirstFrameIn(GRAB)) << r.Dump();
    EXPECT_EQ(r.CountOf(CLIMB), 0) << r.Dump();
    EXPECT_FALSE(Holds(r));
}

TEST_F(CreatureEdgeStatesTest, TheChaseCatchLetsGoOfTheEdge) {
    for (const bool climbing : {false, true}) {
        SCOPED_TRACE(climbing);
        Rigs.clear();
        const std::string object = climbing ? "CHASE1" : "CHASE0";
        Rig& r = Hanger(climbing ? -2.0f : 4.0f, object.c_str());
        ASSERT_NE(r.M, nullptr);
        Steps(10, EdgeDt);
        Catch(r, climbing ? -2.0f : 4.0f);
        Steps(climbing ? 22 : 5, EdgeDt);
        ASSERT_EQ(r.M->CurrentState, climbing ? CLIMB : GRAB) << r.Dump();
        const s32 at = static_cast<s32>(r.Frames.size());
        r.M->EventFlags |= STATE_EVENT_LOW_CHASE_CAUGHT;
        Step(EdgeDt);
        EXPECT_EQ(r.FirstFrameIn(IMPACT), at) << r.Dump();
        // Let go: after a climb the creature stands on the ledge (the link is its ground).
        EXPECT_FALSE(r.M->GetMoveFlagsHigh() & STATE_MOVE_HIGH_EDGE_CAUGHT);
        if (!climbing) {
            EXPECT_FALSE(Holds(r));
        }
        // The cling stays off until a jump arms it again.
        Steps(5, EdgeDt);
        EXPECT_FALSE(r.M->GetMoveFlagsLow() & STATE_MOVE_LOW_CLING);
    }
}

TEST_F(CreatureEdgeStatesTest, ALedgeDeletedDuringTheGrabCrashesNothing) {
    Rig& r = Hanger(-1.0f, "GONE");
    ASSERT_NE(r.M, nullptr);
    Steps(10, EdgeDt);
    // A moving ledge of its own node (filed in no grid, so that deleting it leaves the world whole).
    Node_Z* ledge = static_cast<Node_Z*>(gData.ClassMgr->NewObject(Name_Z("Node_Z"), Name_Z("MOVINGLEDGE")).GetPtr());
    ASSERT_NE(ledge, nullptr);
    ledge->Update();
    Catch(r, -1.0f);
    r.M->NodeLink.Node = H(ledge);
    Steps(3, EdgeDt);
    ASSERT_EQ(r.M->CurrentState, GRAB);
    const Vec3f watch = r.M->WatchTotalSpeed;
    gData.ClassMgr->DeleteHandle(H(ledge));
    Step(EdgeDt);
    EXPECT_EQ(r.M->WatchTotalSpeed, watch);  // nothing to face
    Steps(30, EdgeDt);
    EXPECT_GE(r.FirstFrameIn(WAIT), 0) << r.Dump();
    EXPECT_EQ(r.CountOf(CLIMB), 0);
    EXPECT_FALSE(Holds(r));
}

namespace {
class CreatureStickyStatesTest : public CreatureRigTest {
protected:
    void SetUp() override {
        CreatureRigTest::SetUp();
        Param(80, 2.0f);
    }
    // A creature standing at p for three frames, then put into STICKYWAIT.
    Rig& Stuck(bool sticky, const Vec3f& p, const char* object, bool player = true) {
        RigOwnerSettings s;
        s.Player = player;
        s.Sticky = sticky;
        s.Jump = true;
        Rig& r = Spawn(s, p, object);
        for (s32 id : {242, 243}) Anim(object, id, 1.0f);
        Anim(object, 244, 0.3f);
        Hold(r, RigPadFrame(), 3);
        Steps(3, EdgeDt);
        r.M->SetCurrentState(STICKYWAIT);
        return r;
    }
    static f32 HLen(const Vec3f& v) { return std::sqrt(v.x * v.x + v.z * v.z); }
};
}  // namespace

TEST_F(CreatureStickyStatesTest, TheStickyGroundTable) {
    const struct {
        const char* Name;
        bool Sticky;
        Vec3f At;
        f32 Stick;
        s32 Expect;  // the state after the 20 frames
    } cases[] = {
        {"held, still", true, {25, 0, 15}, 0.0f, STICKYWAIT},
        {"held, slight stick", true, {25, 0, 15}, 0.15f, STICKYWAIT},
        {"held, pushed", true, {25, 0, 15}, 0.3f, STICKYRUN},
        {"not held", false, {25, 0, 15}, 0.0f, WAIT},
        {"plain ground", true, {0, 0, 15}, 0.0f, WAIT},
    };
    s32 n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string object = "STUCK" + std::to_string(n++);
        Rig& r = Stuck(c.Sticky, c.At, object.c_str());
        ASSERT_NE(r.M, nullptr);
        Hold(r, Stick(c.Stick, 0), 20);
        const Vec3f start = r.M->FastNode->GetWorldTranslation();
        Step(EdgeDt);
        EXPECT_GE(r.FirstFrameIn(c.Expect == STICKYRUN ? STICKYRUN : c.Expect == WAIT ? WAIT : STICKYWAIT), 0) << r.Dump();
        Steps(19, EdgeDt);
        EXPECT_EQ(r.M->CurrentState, c.Expect) << r.Dump();
        if (c.Expect == STICKYRUN) {
            // Parameter 80 x the stick, along it, from the first frame; facing where it walks.
            EXPECT_NEAR(r.M->TotalSpeed.x, 2.0f * c.Stick, 1e-4f) << r.Dump();
            EXPECT_NEAR(r.M->TotalSpeed.z, 0.0f, 1e-5f);
            EXPECT_NEAR(r.M->WatchTotalSpeed.x, 2.0f * c.Stick, 1e-4f);
            EXPECT_NEAR(r.M->FastNode->GetWorldTranslation().x - start.x, 20 * EdgeDt * 2.0f * c.Stick, 0.02f) << r.Dump();
            // The walking animation is started once.
            EXPECT_EQ(r.CountOf(STICKYRUN), 1);
        } else if (c.Expect == STICKYWAIT) {
            EXPECT_NEAR(HLen(r.M->TotalSpeed), 0.0f, 1e-5f);
        }
    }
}

TEST_F(CreatureStickyStatesTest, RunningStopsBelowATenth) {
    Rig& r = Stuck(true, Vec3f(25, 0, 15), "RUNSTOP");
    ASSERT_NE(r.M, nullptr);
    Hold(r, Stick(0.5f, 0), 5);
    Hold(r, Stick(0.15f, 0), 5);
    Hold(r, Stick(0.05f, 0), 5);
    Steps(5, EdgeDt);
    EXPECT_EQ(r.M->CurrentState, STICKYRUN);
    Steps(5, EdgeDt);
    EXPECT_EQ(r.M->CurrentState, STICKYRUN) << r.Dump();  // 0.15: not below 0.1
    Steps(5, EdgeDt);
    EXPECT_EQ(r.M->CurrentState, STICKYWAIT) << r.Dump();
}

TEST_F(CreatureStickyStatesTest, AJumpTryStandsStuckAgainEvenOffTheStickyGround) {
    for (const bool run : {false, true}) {
        SCOPED_TRACE(run);
        Rigs.clear();
        Rig& r = Stuck(true, Vec3f(25, 0, run ? 12.0f : 18.0f), run ? "TRYRUN" : "TRYWAIT");
        ASSERT_NE(r.M, nullptr);
        if (run) {
            Hold(r, Stick(0.5f, 0), 3);
            Steps(3, EdgeDt);
            ASSERT_EQ(r.M->CurrentState, STICKYRUN);
        }
        Hold(r, Stick(run ? 0.5f : 0.0f, 0, {PAD_JUMP}), 1);
        Hold(r, RigPadFrame(), 40);
        const s32 at = static_cast<s32>(r.Frames.size());
        Step(EdgeDt);
        EXPECT_EQ(r.FirstFrameIn(STICKYJUMPTRY), at) << r.Dump();
        // Carried off the sticky ground while trying: the try still ends in STICKYWAIT.
        r.M->SetMyPos(Vec3f(15, 0, 15), false, false, true);
        Steps(25, EdgeDt);
        auto after = [&](s32 state) {
            for (const RigFrame& f : r.Frames)
                for (s32 e : f.Entered)
                    if (e == state && f.Frame > at) return f.Frame;
            return -1;
        };
        const s32 back = after(STICKYWAIT);
        const s32 wait = after(WAIT);
        EXPECT_NEAR(static_cast<f32>(back - at) * EdgeDt, 0.3f, 2.5f * EdgeDt) << r.Dump();
        EXPECT_EQ(wait, back) << r.Dump();  // and STICKYWAIT then gives way at once
        EXPECT_EQ(r.CountOf(JUMP), 0);
    }
}

TEST_F(CreatureStickyStatesTest, APickUpOnlyWhileStandingAndTheRemark) {
    static bool carry = false;
    gPendingExitTests.Answer = [](const char* test, CreaturesMove_G*) -> s32 {
        // One pick-up answered: CARRYSTART, finding nothing to reach for, goes on to WAIT.
        if (std::string(test) == "PST_TOOLS_CheckCarryObject") return carry ? (carry = false, 0) : 2;
        return 0;
    };
    for (const bool run : {false, true}) {
        SCOPED_TRACE(run);
        Rigs.clear();
        carry = false;
        Rig& r = Stuck(true, Vec3f(22, 0, run ? 12.0f : 18.0f), run ? "PICKRUN" : "PICKWAIT");
        ASSERT_NE(r.M, nullptr);
        Hold(r, Stick(run ? 0.5f : 0.0f, 0), 10);
        Steps(3, EdgeDt);
        carry = true;
        Steps(3, EdgeDt);
        EXPECT_EQ(r.CountOf(CARRYSTART), run ? 0 : 1) << r.Dump();
    }
    carry = false;
    gPendingExitTests = PendingExitTests_G{};
    // The remark past six minutes, every frame, for a player only.
    for (const bool player : {true, false}) {
        SCOPED_TRACE(player);
        Rigs.clear();
        Events().clear();
        Rig& r = Stuck(true, Vec3f(28, 0, player ? 12.0f : 18.0f), player ? "REMARK1" : "REMARK0", player);
        ASSERT_NE(r.M, nullptr);
        Hold(r, RigPadFrame(), 10);
        Steps(2, EdgeDt);
        EXPECT_TRUE(EventsOf("dialog").empty());
        r.M->TimeInState = 360.5f;
        Steps(3, EdgeDt);
        const std::vector<RigEvent> d = EventsOf("dialog");
        ASSERT_EQ(d.size(), player ? 3u : 0u);
        for (const RigEvent& e : d) EXPECT_EQ(e.Id, static_cast<s32>(NO_EVENTName.GetID()));
    }
}

// The ground states hand a held creature over on sticky ground: standing, walking or running onto
// it with HasSticky gives STICKYWAIT; without it, or on plain ground, the creature goes on.
TEST_F(CreatureStickyStatesTest, TheGroundStatesHandOverOnStickyGroundOnly) {
    const struct {
        const char* Name;
        bool Sticky;
        Vec3f At;
        f32 Stick;
        bool Held;
    } cases[] = {
        {"standing, held", true, {25, 0, 15}, 0.0f, true},
        {"standing, not held", false, {25, 0, 15}, 0.0f, false},
        {"standing on plain ground", true, {0, 0, 15}, 0.0f, false},
        {"walking onto it", true, {19.3f, 0, 15}, 0.5f, true},
    };
    s32 n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        RigOwnerSettings s;
        s.Player = true;
        s.Sticky = c.Sticky;
        const std::string object = "GROUND" + std::to_string(n++);
        Rig& r = Spawn(s, c.At, object.c_str());
        ASSERT_NE(r.M, nullptr);
        Hold(r, Stick(c.Stick, 0), 60);
        Steps(60, EdgeDt);
        EXPECT_EQ(r.CountOf(STICKYWAIT) > 0, c.Held) << r.Dump();
        r.M->FastNode->EnableFlag(NODE_HIDDEN);
    }
}
