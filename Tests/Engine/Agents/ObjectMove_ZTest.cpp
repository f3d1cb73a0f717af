// The base mover: life cycle, starting pose, integration, goto paths and relinking.
#include <cmath>
#include <limits>

#include "Tests/Engine/Agents/MoveFixture.h"

using ObjectMove_ZTest = MoveTest;

TEST_F(ObjectMove_ZTest, AFreshMoverHasItsDefaults) {
    ObjectMove_Z* m = NewMover();
    // These are the bits that Reset and ComputeNewPos are expected to leave standing in the tests
    // below.
    EXPECT_EQ(m->GetFlag(), 0x3C000ull);
    // Each starting-pose array already has one entry, the slot for index 0 that SetNodeObject
    // fills.
    EXPECT_EQ(m->StartPos.GetSize(), 1);
    EXPECT_EQ(m->StartRot.GetSize(), 1);
    EXPECT_EQ(m->StartScale.GetSize(), 1);
    EXPECT_EQ(m->StartFather.GetSize(), 1);
    EXPECT_EQ(m->CollideData.GetSize(), 1);
    EXPECT_EQ(m->ShadowDistance, -1.0f);
    EXPECT_EQ(m->GetGroup(), 6);
    EXPECT_EQ(m->GetNoCollisionFlag(), 0ull);
    ExpectVec(m->GetAcceleration(), Vec3f(0, 0, 0));
}

TEST_F(ObjectMove_ZTest, SetNodeObjectTakesTheAgentAndTheStartingPose) {
    MoveAgent* a = nullptr;
    Node_Z* father = NewNode("FATHER");
    Node_Z* n = Body(Vec3f(1, 2, 3), 0.5f, &a);
    // The father and the scale are set before SetNodeObject, because the starting pose is whatever
    // the node has at the moment of that call.
    father->AddSon(H(n), true, true);
    n->SetScale(2.0f);
    ObjectMove_Z* m = NewMover();
    m->SetNodeObject(H(n), 0);
    EXPECT_EQ(static_cast<Agent_Z*>(*m->GetAgent()), a);
    ExpectVec(m->StartPos[0], Vec3f(1, 2, 3));
    EXPECT_EQ(m->StartScale[0], 2.0f);
    EXPECT_EQ(static_cast<Node_Z*>(m->StartFather[0]), father);
}

TEST_F(ObjectMove_ZTest, ResetKeepsFlags4And8AndPutsTheNodeBackUnderItsFather) {
    Node_Z* father = NewNode("FATHER");
    Node_Z* other = NewNode("OTHER");
    Node_Z* n = Body(Vec3f(1, 0, 0), 0.5f);
    father->AddSon(H(n), false, true);
    father->Update();
    ObjectMove_Z* m = NewMover();
    m->SetNodeObject(H(n), 0);
    // With all 64 bits on, the value after Reset shows exactly which ones survive: 0x3C00C is the
    // default 0x3C000 plus 0x4 and 0x8.
    m->EnableFlag(0xFFFFFFFFFFFFFFFFull);
    m->Speed = Vec3f(1, 1, 1);
    m->ShadowDistance = 4.0f;
    m->VolumeMemory.Add(H(other));
    // Moved elsewhere, under another father.
    n->Remove(false, false);
    other->AddSon(H(n), false, true);
    n->SetTranslation(Vec3f(9, 9, 9));
    other->Update();

    m->Reset();
    EXPECT_EQ(m->GetFlag(), 0x3C00Cull);
    EXPECT_EQ(n->GetParent(), father);
    ExpectVec(n->GetTranslation(), Vec3f(1, 0, 0));
    // The test itself does not update the node after Reset, so Reset also has to bring the world
    // pose up to date.
    ExpectVec(n->GetWorldTranslation(), Vec3f(1, 0, 0));
    ExpectVec(m->GetSpeed(), Vec3f(0, 0, 0));
    EXPECT_EQ(m->ShadowDistance, -1.0f);
    EXPECT_EQ(m->VolumeMemory.GetSize(), 0);

    // With the father gone the node stays where it is.
    n->Remove(false, false);
    other->AddSon(H(n), false, true);
    n->SetTranslation(Vec3f(5, 5, 5));
    other->Update();
    // The node already hangs under the other father, so the deletion does not touch it. It only
    // makes the stored starting father unresolvable, and Reset then skips the relinking and the
    // starting position alike.
    gData.ClassMgr->DeleteHandle(father->GetHandle());
    m->Reset();
    EXPECT_EQ(n->GetParent(), other);
    ExpectVec(n->GetTranslation(), Vec3f(5, 5, 5));
}

TEST_F(ObjectMove_ZTest, ComputeNewPosClearsTheFrameBitsAndIntegratesTheSpeed) {
    Node_Z* n = Body(Vec3f(1, 0, 0), 0.5f);
    // A quarter turn about Y carries the forward axis (0, 0, 1) to (1, 0, 0), the direction
    // expected at the end.
    n->SetRotation(Quat(3.14159265f / 2.0f, Vec3f(0, 1, 0)));
    n->Changed();
    n->Update();
    ObjectMove_Z* m = NewMover();
    m->SetNodeObject(H(n), 0);
    // Two of these bits, 0x4 and 0x20000000000, outlive the frame. The others here are frame bits
    // that have to be gone after the call.
    m->EnableFlag(0x1 | 0x2 | 0x80 | 0x100 | 0x200 | 0x40000000000ull | 0x8000000000000000ull | 0x4 | 0x20000000000ull);
    m->Speed = Vec3f(0, 2, 0);
    Vec3f newPos, dir;
    m->ComputeNewPos(Vec3f(1, 0, 0), newPos, dir, 0.25f, 0);
    EXPECT_EQ(m->GetFlag(), 0x3C000ull | 0x4 | 0x20000000000ull);
    // The position advances by speed times step: 2 * 0.25 = 0.5 on y. With no goto running, the
    // direction is the node's world forward.
    ExpectVec(newPos, Vec3f(1, 0.5f, 0));
    ExpectVec(dir, n->GetWorldForward());
    ExpectVec(dir, Vec3f(1, 0, 0));
}

// A cubic path x = t over 2 s, advanced by 0.5 s a frame.
TEST_F(ObjectMove_ZTest, AGotoRunsFrameByFrameToItsEndThenAborts) {
    MoveAgent* a = nullptr;
    MoveAgent* goalAgent = nullptr;
    Node_Z* n = Body(Vec3f(0, 0, 0), 0.5f, &a);
    Node_Z* goal = Body(Vec3f(5, 0, 0), 0.5f, &goalAgent);
    ObjectMove_Z* m = NewMover();
    m->SetNodeObject(H(n), 0);
    // Only the linear coefficient is set, so x equals t, the elapsed time over the duration.
    m->Goto.A1 = Vec3f(1, 0, 0);
    m->Goto.Duration = 2.0f;
    m->Goto.Elapsed = 0.0f;
    m->Goto.GoalNode = H(goal);
    m->EnableFlag(MOVE_FLAG_GOTO);
    // The parameter is kept off both ends: 0 becomes 0.001 and 1 becomes 0.999999. In between it
    // is Elapsed / Duration, as in 0.5 / 2 = 0.25.
    const f32 ts[] = {0.001f, 0.25f, 0.5f, 0.75f, 0.999999f, 0.999999f};
    // These are the values after the call. The position is computed from the old time and the step
    // is added afterwards, so the first frame is still at the start. Once the end has been
    // delivered Elapsed turns negative, and the next frame takes that as the sign to abort.
    const f32 elapsed[] = {0.5f, 1.0f, 1.5f, 2.0f, -0.5f, -0.5f};
    for (int i = 0; i < 6; ++i) {
        a->ClearGot();
        Vec3f newPos, dir;
        // The start position passed in stays at zero throughout, yet x advances: a goto places the
        // object on its path and does not add to the current position.
        m->ComputeNewPos(Vec3f(0, 0, 0), newPos, dir, 0.5f, 0);
        EXPECT_NEAR(newPos.x, ts[i], 1e-5f) << i;
        EXPECT_NEAR(m->Goto.Elapsed, elapsed[i], 1e-5f) << i;
        if (i < 5) {
            // A running goto sends one message 52 per frame, with the path parameter as its value.
            // The frame that reaches the end still sends it.
            ASSERT_EQ(a->Got().size(), 1u) << i;
            EXPECT_EQ(a->Got()[0].Number, 52) << i;
            EXPECT_NEAR(a->Got()[0].Value, ts[i], 1e-3f) << i;
            EXPECT_TRUE(m->HasFlag(MOVE_FLAG_GOTO)) << i;
        }
    }
    // The sixth frame aborts: 54 to the own agent and to the goal's, the goto bits cleared.
    EXPECT_EQ(a->CountOf(54), 1);
    EXPECT_EQ(a->CountOf(52), 0);
    EXPECT_EQ(goalAgent->CountOf(54), 1);
    EXPECT_FALSE(m->HasFlag(MOVE_FLAG_GOTO_ANY));
    // The abort also lets go of the goal node, so a later goto cannot report to it by accident.
    EXPECT_FALSE(m->Goto.GoalNode.IsValid());
}

TEST_F(ObjectMove_ZTest, AGotoWithoutAUsableDurationEndsAtOnce) {
    // Dividing by any of these would give no usable path parameter. The goto jumps straight to the
    // end value 0.999999 on the first call and aborts on the second, the same ending as a normal
    // run.
    for (f32 duration : {0.0f, -1.0f, std::numeric_limits<f32>::infinity(), std::numeric_limits<f32>::quiet_NaN()}) {
        MoveAgent* a = nullptr;
        ObjectMove_Z* m = NewMover();
        m->SetNodeObject(H(Body(Vec3f(0, 0, 0), 0.5f, &a)), 0);
        m->Goto.A1 = Vec3f(1, 0, 0);
        m->Goto.Duration = duration;
        m->Goto.Elapsed = 0.0f;
        m->EnableFlag(MOVE_FLAG_GOTO_DIR);
        Vec3f newPos, dir;
        m->ComputeNewPos(Vec3f(0, 0, 0), newPos, dir, 0.1f, 0);
        EXPECT_NEAR(newPos.x, 0.999999f, 1e-6f) << duration;
        // A bad duration must not reach the direction as a NaN or an infinity.
        EXPECT_TRUE(std::isfinite(dir.x) && std::isfinite(dir.y) && std::isfinite(dir.z)) << duration;
        // The same variable is both the start and the result here, so the call has to cope with
        // the two being one object.
        m->ComputeNewPos(newPos, newPos, dir, 0.1f, 0);
        EXPECT_EQ(a->CountOf(54), 1) << duration;
        EXPECT_FALSE(m->HasFlag(MOVE_FLAG_GOTO_ANY)) << duration;
    }
}

TEST_F(ObjectMove_ZTest, AGotoDirectionFollowsTheMotionOrTurnsFromQ0ToQ1) {
    ObjectMove_Z* m = NewMover();
    m->SetNodeObject(H(Body(Vec3f(0, 0, 0), 0.5f)), 0);
    m->Goto.A1 = Vec3f(0, 0, 4);
    m->Goto.Duration = 1.0f;
    // Half of the duration has passed, and the step of 0 in the calls below keeps it there, so
    // each one evaluates the path at t = 0.5.
    m->Goto.Elapsed = 0.5f;
    m->EnableFlag(MOVE_FLAG_GOTO_DIR);
    Vec3f newPos, dir;
    m->ComputeNewPos(Vec3f(3, 0, 2), newPos, dir, 0.0f, 0);
    ExpectVec(newPos, Vec3f(0, 0, 2));
    // The direction is the motion made unit length: (0, 0, 2) - (3, 0, 2) = (-3, 0, 0), which
    // becomes (-1, 0, 0).
    ExpectVec(dir, Vec3f(-1, 0, 0));
    // Motion-less: the zero direction.
    m->ComputeNewPos(Vec3f(0, 0, 2), newPos, dir, 0.0f, 0);
    // There is no length to divide by when the object is already at its place on the path, so the
    // result has to be zero and not NaN.
    ExpectVec(dir, Vec3f(0, 0, 0));

    // Without 0x80000000: halfway between no turn and a quarter turn about Y.
    m->DisableFlag(MOVE_FLAG_GOTO_ANY);
    m->EnableFlag(MOVE_FLAG_GOTO);
    // Despite its name this is the full turn of 90 degrees. A quaternion holds half of its turn,
    // so the angle between Q0 and Q1 is 45 degrees.
    const f32 half = 3.14159265f / 2.0f;
    m->Goto.Q0 = Quat(1, 0, 0, 0);
    m->Goto.Q1 = Quat(half, Vec3f(0, 1, 0));
    // Theta and its inverse sine are stored with the goto, so they must be set to match Q0 and Q1
    // by hand.
    m->Goto.Theta = half / 2.0f;  // the angle between the two quaternions
    m->Goto.InvSinTheta = 1.0f / std::sin(half / 2.0f);
    m->ComputeNewPos(Vec3f(0, 0, 0), newPos, dir, 0.0f, 0);
    // Halfway through a 90 degree turn is 45 degrees, which carries the forward axis to about
    // (0.707, 0, 0.707).
    ExpectVec(dir, Vec3f(std::sin(half / 2.0f), 0, std::cos(half / 2.0f)), 2e-3f);
}

// A spline of two segments along X from 0 to 20, carried by a node.
TEST_F(ObjectMove_ZTest, ASplineGotoHonoursTheOffsetItsFadeAndTheSegmentMessage) {
    Spline_Z* s = static_cast<Spline_Z*>(gData.ClassMgr->NewObject("Spline_Z").GetPtr());
    Spline_Z::PointArray pts;
    pts.Add(Vec3f(0, 0, 0));
    pts.Add(Vec3f(10, 0, 0));
    pts.Add(Vec3f(20, 0, 0));
    s->BuildSpline(pts);
    Node_Z* sn = NewNode("SPLINE");
    sn->SetObject(s);
    sn->Update();
    struct Case {
        // Offset is (0, 2, 0) and is taken away from the spline point. The plain offset flag gives
        // -2. The fade shrinks it to nothing over the first second, so 0.5 s gives -2 * 0.5 = -1.
        // With both flags the fade decides: -2 * 0.75 = -1.5 at 0.25 s.
        u64 flag;
        f32 elapsed;
        f32 wantY;
    } cases[] = {
        {0, 0.5f, 0.0f},
        {MOVE_FLAG_GOTO_OFFSET, 0.5f, -2.0f},
        {MOVE_FLAG_GOTO_FADE, 0.5f, -1.0f},   // half of the second gone
        {MOVE_FLAG_GOTO_FADE, 1.5f, 0.0f},    // past the first second
        {MOVE_FLAG_GOTO_FADE | MOVE_FLAG_GOTO_OFFSET, 0.25f, -1.5f},
    };
    for (const Case& c : cases) {
        MoveAgent* a = nullptr;
        ObjectMove_Z* m = NewMover();
        m->SetNodeObject(H(Body(Vec3f(0, 0, 0), 0.5f, &a)), 0);
        m->Goto.SplineNode = H(sn);
        m->Goto.Offset = Vec3f(0, 2, 0);
        m->Goto.Duration = 4.0f;
        m->Goto.Elapsed = c.elapsed;
        m->EnableFlag(MOVE_FLAG_GOTO | c.flag);
        Vec3f newPos, dir;
        m->ComputeNewPos(Vec3f(0, 0, 0), newPos, dir, 0.0f, 0);
        EXPECT_NEAR(newPos.y, c.wantY, 1e-4f) << c.flag << " " << c.elapsed;
        // Along x the object covers 20 in 4 s, so 1.5 s gives 7.5. Each case stays below 10,
        // inside the first segment, which is why no 53 is expected.
        EXPECT_NEAR(newPos.x, 20.0f * c.elapsed / 4.0f, 0.05f) << c.elapsed;
        EXPECT_EQ(a->CountOf(53), 0);
    }
    // Crossing into the second segment sends 53 once.
    MoveAgent* a = nullptr;
    ObjectMove_Z* m = NewMover();
    m->SetNodeObject(H(Body(Vec3f(0, 0, 0), 0.5f, &a)), 0);
    m->Goto.SplineNode = H(sn);
    m->Goto.Duration = 1.0f;
    m->Goto.Elapsed = 0.0f;
    m->EnableFlag(MOVE_FLAG_GOTO);
    // The four frames start at 0, 0.25, 0.5 and 0.75 of the path, and the segments meet at its
    // middle. The frames in the second half must not send the message again.
    for (int i = 0; i < 4; ++i) {
        Vec3f newPos, dir;
        m->ComputeNewPos(Vec3f(0, 0, 0), newPos, dir, 0.25f, 0);
    }
    EXPECT_EQ(a->CountOf(53), 1);
    EXPECT_TRUE(m->HasFlag(MOVE_FLAG_GOTO_SEGMENT));
}

TEST_F(ObjectMove_ZTest, AbortWithLiveTimeSends66) {
    MoveAgent* a = nullptr;
    ObjectMove_Z* m = NewMover();
    m->SetNodeObject(H(Body(Vec3f(0, 0, 0), 0.5f, &a)), 0);
    // No goto is running, so the abort reports 66 for the live time and sends no 54.
    m->EnableFlag(MOVE_FLAG_LIVE_TIME);
    m->Speed = Vec3f(1, 0, 0);
    m->Abort();
    EXPECT_EQ(a->CountOf(66), 1);
    EXPECT_EQ(a->CountOf(54), 0);
    EXPECT_FALSE(m->HasFlag(MOVE_FLAG_LIVE_TIME));
    ExpectVec(m->GetSpeed(), Vec3f(0, 0, 0));
}

TEST_F(ObjectMove_ZTest, ChangeLinkRefusesALockedNodeAndACycle) {
    // The refused cycles raise asserts, so the capture must be in place before the first
    // ChangeLink to collect them.
    AssertCapture capture;
    Node_Z* top = NewNode("TOP");
    Node_Z* n = Body(Vec3f(0, 0, 0), 0.5f);
    Node_Z* son = NewNode("SON");
    Node_Z* other = NewNode("OTHER");
    top->AddSon(H(n), true, true);
    n->AddSon(H(son), true, true);
    ObjectMove_Z* m = NewMover();
    m->SetNodeObject(H(n), 0);

    // The son hangs below the node, so linking the node under it would close a loop. The node
    // itself as its own father is refused in the same way.
    EXPECT_FALSE(m->ChangeLink(H(n), son, true, 0));
    EXPECT_FALSE(m->ChangeLink(H(n), n, true, 0));
    EXPECT_EQ(n->GetParent(), top);
    EXPECT_EQ(son->GetParent(), n);
    // Each cycle leaves one record and changes no link.
    ASSERT_EQ(capture.records.size(), 2u);
    EXPECT_EQ(capture.records[0].message, "ObjectMove_Z::ChangeLink under its own branch");

    n->EnableFlag(MOVE_NODE_LINK_LOCKED);
    EXPECT_FALSE(m->ChangeLink(H(n), other, true, 0));
    EXPECT_EQ(n->GetParent(), top);
    n->DisableFlag(MOVE_NODE_LINK_LOCKED);
    // This is the same call that was refused just before. Only the lock bit has changed, so the
    // lock alone was the obstacle.
    EXPECT_TRUE(m->ChangeLink(H(n), other, true, 0));
    EXPECT_EQ(n->GetParent(), other);
}

TEST_F(ObjectMove_ZTest, FatherUnLinkedRelinksUnderTheRootUnlessLocked) {
    for (bool locked : {false, true}) {
        Node_Z* root = NewNode("ROOT");
        Node_Z* father = NewNode("FATHER");
        Node_Z* n = Body(Vec3f(0, 0, 0), 0.5f);
        root->AddSon(H(father), true, true);
        father->AddSon(H(n), true, true);
        // A locked node keeps its father even when told that the father is unlinked.
        if (locked) n->EnableFlag(MOVE_NODE_LINK_LOCKED);
        ObjectMove_Z* m = NewMover();
        m->SetNodeObject(H(n), 0);
        m->FatherUnLinked(0);
        EXPECT_EQ(n->GetParent(), locked ? father : root) << locked;
        // The last effective acceleration reads as plain gravity whether or not the node was
        // relinked.
        ExpectVec(m->GetLastEffectiveAccel(0), Vec3f(0, -9.8f, 0));
    }
}

TEST_F(ObjectMove_ZTest, PoseOperationsSetTheWorldValues) {
    Node_Z* father = NewNode("FATHER");
    father->SetTranslation(Vec3f(10, 0, 0));
    // The father's shift and scale make local and world values differ. For the world pose (4, 2,
    // 0) with scale 3, the local one has to be ((4 - 10) / 2, 2 / 2, 0) = (-3, 1, 0) with scale
    // 1.5.
    father->SetScale(2.0f);
    father->Changed();
    Node_Z* n = Body(Vec3f(0, 0, 0), 0.5f);
    father->AddSon(H(n), true, true);
    father->Update();
    ObjectMove_Z* m = NewMover();
    m->SetNodeObject(H(n), 0);
    const Quat q(1.0f, Vec3f(0, 1, 0));
    m->SetPosRotAndScale(Vec3f(4, 2, 0), q, 3.0f, 0);
    // The node is updated before the getters, so that they read world values that match the pose
    // just set.
    n->Update();
    ExpectVec(m->GetPos(0), Vec3f(4, 2, 0));
    EXPECT_NEAR(m->GetScale(0), 3.0f, 1e-5f);
    ExpectVec(m->GetRot(0) * Vec3f(0, 0, 1), q * Vec3f(0, 0, 1));
    m->ResetPosAndRot(Vec3f(1, 1, 1), Quat(1, 0, 0, 0));
    // No update by the test comes between, so ResetPosAndRot has to refresh the world position
    // itself.
    ExpectVec(n->GetWorldTranslation(), Vec3f(1, 1, 1));
    m->Update(0.1f);
    ExpectVec(m->GetSpeed(), Vec3f(0, 0, 0));
    m->SetNodeFlag(0x4000000 | 0x800, 0);
    // IsNodeFlag returns the masked bits and not a yes or no. The full mask giving exactly these
    // two shows that no other of the low 32 bits is on.
    EXPECT_EQ(m->IsNodeFlag(0xFFFFFFFF, 0), 0x4000800u);
    m->DisableNodeFlag(0x800, 0);
    EXPECT_EQ(m->IsNodeFlag(0x800, 0), 0u);
}
