// The movers' trigger volumes: entering, staying, leaving and a first test inside, with the
// volume's and the agent's own messages and volumes that go away in their reactions.
#include "Tests/Engine/Agents/ContainerFixture.h"

using ObjectMoveVolume_ZTest = ContainerTest;

namespace {
// Writes the handle's value as text, the form in which the volume log names an agent.
std::string Val(const BaseObject_Z* o) { return std::to_string(o->GetHandle().GetValue()); }
}  // namespace

// Whether a frame counts as entering or staying depends on VolumeMemory, which carries over from
// one frame to the next. The rows are one continuous run and cannot be reordered on their own.
TEST_F(ObjectMoveVolume_ZTest, FramesInAndOutGiveEnteringStayingAndExitingOnce) {
    RecVol* va = nullptr;
    Volume(Vec3f(10, 0, 10), 1.0f, &va);
    MoveAgent* a = nullptr;
    ObjectMove_Z* m = Mover(Vec3f(30, 0, 30), &a);
    Node_Z* body = m->Node;
    const std::string who = Val(a);
    struct Frame {
        Vec3f At;
        bool First;
        std::vector<std::string> Hooks;
        std::vector<int> Messages;
        // The size of VolumeMemory after the frame. A first test inside also records the volume,
        // which is why the frame after it logs Staying and not a second Entering.
        s32 Remembered;
    };
    const Frame frames[] = {
        {Vec3f(30, 0, 30), false, {}, {}, 0},
        {Vec3f(10, 0, 10), false, {"Entering " + who}, {55}, 1},
        {Vec3f(10.2f, 0, 10), false, {"Staying " + who}, {}, 1},
        {Vec3f(10, 0, 10.2f), false, {"Staying " + who}, {}, 1},
        {Vec3f(30, 0, 30), false, {"Exiting " + who}, {56}, 0},
        {Vec3f(30, 0, 30), false, {}, {}, 0},
        // The container's activation: a first test of an object resting inside.
        {Vec3f(10, 0, 10), true, {"Inside " + who}, {57}, 1},
        {Vec3f(10, 0, 10), false, {"Staying " + who}, {}, 1},
    };
    int f = 0;
    for (const Frame& fr : frames) {
        SCOPED_TRACE(f++);
        // The log and the agent's messages are emptied per frame, so each comparison sees only
        // what this frame produced.
        VolumeLog().clear();
        a->ClearGot();
        MoveTo(body, fr.At);
        m->UpdateCollisionVolume(world, fr.First);
        EXPECT_EQ(VolumeLog(), fr.Hooks);
        std::vector<int> got;
        for (const MoveAgent::Msg& msg : a->Got()) {
            got.push_back(msg.Number);
            EXPECT_EQ(msg.Value, 0.0f);
        }
        EXPECT_EQ(got, fr.Messages);
        EXPECT_EQ(m->VolumeMemory.GetSize(), fr.Remembered);
    }
}

// The volume is made with 77 and 78 in place of 55 and 56. The in-message also replaces 57 on a
// first test, as the third case shows.
TEST_F(ObjectMoveVolume_ZTest, AVolumesOwnMessagesReplaceTheDefaults) {
    RecVol* va = nullptr;
    Volume(Vec3f(10, 0, 10), 1.0f, &va, 77, 78);
    MoveAgent* a = nullptr;
    ObjectMove_Z* m = Mover(Vec3f(10, 0, 10), &a);
    // The middle case takes the body out again, which empties the memory so that the third one can
    // be a fresh first test.
    const struct {
        Vec3f At;
        bool First;
        int Want;
    } cases[] = {{Vec3f(10, 0, 10), false, 77}, {Vec3f(30, 0, 30), false, 78}, {Vec3f(10, 0, 10), true, 77}};
    for (const auto& c : cases) {
        a->ClearGot();
        MoveTo(m->Node, c.At);
        m->UpdateCollisionVolume(world, c.First);
        // Exactly one message may arrive: the volume's own number stands in for the default and is
        // not sent in addition to it.
        ASSERT_EQ(a->Got().size(), 1u);
        EXPECT_EQ(a->Got()[0].Number, c.Want);
    }
}

TEST_F(ObjectMoveVolume_ZTest, TheAgentsCollisionMessagesGoToTheVolumeAndDownItsNode) {
    RecVol* va = nullptr;
    Node_Z* vol = Volume(Vec3f(10, 0, 10), 1.0f, &va);
    // A son of the volume with an agent of its own.
    Node_Z* son = NewNode("SON");
    vol->AddSon(H(son), false, true);
    MoveAgent* sonAgent = NewAgent();
    Node_ZHdl sh = H(son);
    sonAgent->UseNode(sh);
    CollAgent* a = nullptr;
    ObjectMove_Z* m = Mover<ObjectMove_Z, CollAgent>(Vec3f(30, 0, 30), &a, "ObjectMove_Z", "CollAgent");
    // In and Out are the numbers this agent sends to volumes, separate from the 55, 56 and 57 that
    // it receives.
    a->In = 90;
    a->Out = 91;

    MoveTo(m->Node, Vec3f(10, 0, 10));
    m->UpdateCollisionVolume(world, false);
    EXPECT_EQ(va->Numbers(), std::vector<int>{90});
    // The son's agent gets the number too, since the message passes from the volume's node down to
    // its sons.
    EXPECT_EQ(sonAgent->CountOf(90), 1);
    MoveTo(m->Node, Vec3f(30, 0, 30));
    m->UpdateCollisionVolume(world, false);
    EXPECT_EQ(va->Numbers(), (std::vector<int>{90, 91}));
    EXPECT_EQ(sonAgent->CountOf(91), 1);
    // A first test inside sends the in-message to the volume only when the volume names its own.
    MoveTo(m->Node, Vec3f(10, 0, 10));
    // Nothing may be remembered at this point, or the volume would count as one the body is
    // already in.
    m->VolumeMemory.Empty();
    m->UpdateCollisionVolume(world, true);
    EXPECT_EQ(va->Numbers(), (std::vector<int>{90, 91}));
    EXPECT_EQ(a->CountOf(57), 1);
}

TEST_F(ObjectMoveVolume_ZTest, AVolumeAgentThatDeletesItselfInExitingGetsNothingFurther) {
    RecVol* va = nullptr;
    Volume(Vec3f(10, 0, 10), 1.0f, &va);
    CollAgent* a = nullptr;
    ObjectMove_Z* m = Mover<ObjectMove_Z, CollAgent>(Vec3f(10, 0, 10), &a, "ObjectMove_Z", "CollAgent");
    a->Out = 91;
    // The body has to be inside first, as only a remembered volume can be left.
    m->UpdateCollisionVolume(world, false);
    // The volume's agent is deleted during the next update, so va must not be used after it. The
    // checks that follow read only the log, the mover and its agent.
    va->DeleteOnExit = va->GetHandle();
    a->ClearGot();
    MoveTo(m->Node, Vec3f(30, 0, 30));
    m->UpdateCollisionVolume(world, false);
    EXPECT_EQ(VolumeLog().back(), "Exiting " + Val(a));
    // No out-message from the deleted volume agent; the memory is empty.
    EXPECT_EQ(a->CountOf(56), 0);
    EXPECT_EQ(m->VolumeMemory.GetSize(), 0);
}

TEST_F(ObjectMoveVolume_ZTest, WithoutACollectSphereOrAnAgentTheMemoryIsUnchanged) {
    RecVol* va = nullptr;
    Node_Z* vol = Volume(Vec3f(10, 0, 10), 1.0f, &va);
    // No object on the node: no sphere.
    ObjectMove_Z* m = Mover(Vec3f(30, 0, 30));
    // The volume is planted in the memory although the body is 20 away on both x and z. A normal
    // update would drop it, so a size still at 1 shows that the update stopped before comparing.
    m->VolumeMemory.Add(H(vol));
    m->Node->SetObject(nullptr);
    m->UpdateCollisionVolume(world, false);
    EXPECT_EQ(m->VolumeMemory.GetSize(), 1);
    // A sphere but no agent.
    ObjectMove_Z* lone = NewMover();
    // This node has a sphere of radius 0.5 but no agent, the opposite of the case above.
    Node_Z* n = Ball(Vec3f(30, 0, 30), 0.5f);
    lone->SetNodeObject(H(n), 0);
    lone->VolumeMemory.Add(H(vol));
    lone->UpdateCollisionVolume(world, false);
    EXPECT_EQ(lone->VolumeMemory.GetSize(), 1);
    EXPECT_TRUE(VolumeLog().empty());
}

TEST_F(ObjectMoveVolume_ZTest, TheMemoryKeepsTheOrderOfEntering) {
    Node_Z* v1 = Volume(Vec3f(10, 0, 10), 1.0f);
    Node_Z* v2 = Volume(Vec3f(11, 0, 10), 1.0f);
    Node_Z* v3 = Volume(Vec3f(12.5f, 0, 10), 1.0f);
    // The volumes' centres are 0, 1 and 2.5 away from the body, so it touches the first two only.
    // After the move to 11.8 the distances are 1.8, 0.8 and 0.7, which leaves the first and
    // reaches the third.
    ObjectMove_Z* m = Mover(Vec3f(10, 0, 10));
    m->UpdateCollisionVolume(world, false);
    ASSERT_EQ(m->VolumeMemory.GetSize(), 2);
    MoveTo(m->Node, Vec3f(11.8f, 0, 10));
    m->UpdateCollisionVolume(world, false);
    // v1 left (removed, order kept), v3 entered after v2.
    ASSERT_EQ(m->VolumeMemory.GetSize(), 2);
    // With v1 gone, v2 moves up to index 0 and v3 is added behind it.
    EXPECT_EQ(m->VolumeMemory[0], H(v2));
    EXPECT_EQ(m->VolumeMemory[1], H(v3));
    (void)v1;
}
