// ObjectThrow_Z: defaults, carrying pairs and their flags, the throw, the live time, the blend to
// upright, Abort and the fall of an object whose father went away.
#include <cmath>

#include <gtest/gtest.h>

#include "Engine/Scene/Skel_Z.h"
#include "Tests/Engine/Agents/ThrowFixture.h"

namespace {

// A mover holds each of these three bits either here or as its partner in kCarriedBits: 0x2000
// pairs with 0x40, 0x4000 with 0x10 and 0x10000 with 0x20. No single shift maps one mask to the
// other, so a new pair has to be added to both masks and to the case table below.
constexpr u64 kStoredBits = 0x2000 | 0x4000 | 0x10000;
constexpr u64 kCarriedBits = 0x10 | 0x20 | 0x40;

// Turning the node about the vertical axis leaves this vector unchanged, so comparing it with
// VEC3F_UP checks the tilt and ignores the heading.
Vec3f UpOf(const Node_Z* n) { return n->GetRotInWorld() * VEC3F_UP; }

}  // namespace

TEST_F(ThrowTest, InitSwitchesTheSweepOnAndLeavesTheThrowRecordDefaults) {
    CountThrow* m = Thrown(Vec3f(5, 5, 5));
    // The comparison is exact, so one extra default flag fails it. The union is 0x83FC00 and holds
    // all three stored bits, which is why later tests expect a fresh mover to show all of
    // kCarriedBits once it is carried.
    EXPECT_EQ(m->GetFlag(), 0x3C000ull | 0x803C00ull);
    // 0.2 is the end of the blend to upright, so a mover that was never thrown is not turning. A
    // throw sets the time back to 0.
    EXPECT_FLOAT_EQ(m->RotBlendTime, 0.2f);
    EXPECT_EQ(m->GroundFactor, 0.0f);
    EXPECT_EQ(m->BounceFactor, 0.0f);
    // A negative live time means the flight has no time limit; zero or more would be counted down
    // after a throw.
    EXPECT_EQ(m->LiveTime, -1.0f);
    EXPECT_EQ(m->RestSpeed, 2.0f);
    EXPECT_EQ(m->GroundBounceCount, 0u);
    EXPECT_EQ(static_cast<Object_Z*>(m->GetLodObject()), static_cast<Node_Z*>(m->Node)->GetObject());
    // Without a skeleton there is nothing to show.
    m->UnHideMesh(Name_Z("HIDE_01"));
    EXPECT_EQ(static_cast<Skel_Z*>(m->GetSkelObject()), nullptr);
}

// The mover of an animated node (flag 0x4000) takes the skeleton its instance data holds: the data
// itself (a node showing a skin), or the first level's data of a level of detail over the skin
// (the hero's node). A node without the flag gives none.
TEST_F(ThrowTest, AnAnimatedNodesSkeletonIsItsInstanceDataOrItsLevelOfDetailsFirstLevel) {
    gData.ClassMgr->RegisterClass("Skel_Z", "ResourceObject_Z", [] { return static_cast<BaseObject_Z*>(new Skel_Z); });
    Skel_Z* skel = static_cast<Skel_Z*>(gData.ClassMgr->NewObject("Skel_Z").GetPtr());
    LodData_Z* lod = static_cast<LodData_Z*>(gData.ClassMgr->NewObject("LodData_Z").GetPtr());
    ASSERT_TRUE(skel && lod);
    // Only this level of detail gets a level. The other one, named empty, stays without any, so
    // the lookup has to check the count before it reads the first level.
    lod->GetLevelDatas().Add(ObjectDatas_ZHdl(skel->GetHandle()));
    LodData_Z* empty = static_cast<LodData_Z*>(gData.ClassMgr->NewObject("LodData_Z").GetPtr());
    const struct {
        const char* what;
        ObjectDatas_Z* data;
        u32 flag;
        Skel_Z* found;
    } cases[] = {
        {"skin", skel, 0x4000, skel},
        {"level of detail", lod, 0x4000, skel},
        {"level of detail without a level", empty, 0x4000, nullptr},
        {"not animated", lod, 0, nullptr},
    };
    for (const auto& c : cases) {
        Node_Z* n = Body(Vec3f(5, 5, 5), 0.5f);
        n->SetObjectDatas(ObjectDatas_ZHdl(c.data->GetHandle()));
        // The flag is cleared first so that the case alone decides it: enabling 0 afterwards
        // leaves the node not animated, whatever Body set.
        n->DisableFlag(0x4000);
        n->EnableFlag(c.flag);
        CountThrow* m = NewMover<CountThrow>("CountThrow");
        m->SetNodeObject(H(n), 0);
        EXPECT_EQ(static_cast<Skel_Z*>(m->GetSkelObject()), c.found) << c.what;
    }
}

TEST_F(ThrowTest, CarryingParksEachFlagInItsStoredCopyBothWays) {
    struct Case {
        u64 stored, carried;
    } cases[] = {{0x2000, 0x40}, {0x4000, 0x10}, {0x10000, 0x20}};
    for (const Case& c : cases) {
        MoveAgent *ca = nullptr, *oa = nullptr;
        CountThrow* carrier = Thrown(Vec3f(5, 5, 5), 0.5f, &ca);
        CountThrow* obj = Thrown(Vec3f(6, 5, 5), 0.5f, &oa);
        // All six bits are cleared before one is set, because a fresh mover already has the three
        // stored ones and they would hide a wrong pairing. The two high flags are added so that
        // their clearing by SetCarrying can be seen.
        obj->Flags = (obj->Flags & ~(kStoredBits | kCarriedBits)) | c.stored | 0x4000000000ull | 0x2000000000ull;
        obj->Speed = Vec3f(1, 2, 3);
        obj->LastAccel = Vec3f(0, -9.8f, 0);
        carrier->SetCarrying(ObjectThrow_ZHdl(obj->GetHandle()));
        // Comparing under both masks shows that the bit moved: 0x2000 must be gone and 0x40 must
        // be the only one of the six left.
        EXPECT_EQ(obj->Flags & (kStoredBits | kCarriedBits), c.carried) << c.stored;
        EXPECT_FALSE(obj->HasFlag(0x4000000000ull | 0x2000000000ull));
        ExpectVec(obj->Speed, Vec3f(0, 0, 0));
        ExpectVec(obj->LastAccel, Vec3f(0, 0, 0));
        EXPECT_EQ(static_cast<ObjectThrow_Z*>(obj->Carrier), carrier);
        EXPECT_EQ(static_cast<ObjectThrow_Z*>(carrier->GetCarrying()), obj);
        EXPECT_EQ(carrier->CarryTime, -10.0f);
        EXPECT_TRUE(Mail(ca).empty());

        // A null handle is the release. It brings the parked bit back to its stored place and
        // clears the link on both sides, since carrier and object each hold a handle to the other.
        carrier->SetCarrying(ObjectThrow_ZHdl());
        EXPECT_EQ(obj->Flags & (kStoredBits | kCarriedBits), c.stored) << c.stored;
        EXPECT_EQ(static_cast<ObjectThrow_Z*>(obj->Carrier), nullptr);
        EXPECT_EQ(static_cast<ObjectThrow_Z*>(carrier->GetCarrying()), nullptr);
        const auto mail = Mail(ca);
        ASSERT_EQ(mail.size(), 1u);
        // Message 62 tells the carrier's agent that it lost its object and passes that object's
        // agent along. It goes out on the release only; the mailbox was still empty after the
        // pickup.
        EXPECT_EQ(mail[0].first, 62);
        EXPECT_EQ(mail[0].second, static_cast<BaseObject_Z*>(oa));
        EXPECT_TRUE(Mail(oa).empty());
    }
}

TEST_F(ThrowTest, TakingAnObjectFromAnotherCarrierTellsTheOldOneAndLeavesTheStoredCopies) {
    MoveAgent *oldA = nullptr, *newA = nullptr;
    CountThrow* old = Thrown(Vec3f(5, 5, 5), 0.5f, &oldA);
    CountThrow* taker = Thrown(Vec3f(7, 5, 5), 0.5f, &newA);
    CountThrow* obj = Thrown(Vec3f(6, 5, 5));
    old->SetCarrying(ObjectThrow_ZHdl(obj->GetHandle()));
    // Speed and flag are set again after the first pickup, which had cleared them, so the zeros
    // checked below can only come from the second SetCarrying.
    obj->Speed = Vec3f(3, 0, 0);
    obj->EnableFlag(0x4000000000ull);
    const u64 before = obj->Flags & (kStoredBits | kCarriedBits);
    ASSERT_EQ(before, kCarriedBits);

    taker->SetCarrying(ObjectThrow_ZHdl(obj->GetHandle()));
    // The old carrier's release ran after the carried bits were set: they are back in their copies.
    EXPECT_EQ(obj->Flags & (kStoredBits | kCarriedBits), kStoredBits);
    // The old carrier's release must not wipe the new link: although it ran inside the second
    // call, the object ends up pointing at the taker.
    EXPECT_EQ(static_cast<ObjectThrow_Z*>(obj->Carrier), taker);
    EXPECT_EQ(static_cast<ObjectThrow_Z*>(taker->GetCarrying()), obj);
    EXPECT_EQ(static_cast<ObjectThrow_Z*>(old->GetCarrying()), nullptr);
    ExpectVec(obj->Speed, Vec3f(0, 0, 0));
    EXPECT_FALSE(obj->HasFlag(0x4000000000ull));
    ASSERT_EQ(Mail(oldA).size(), 1u);
    EXPECT_EQ(Mail(oldA)[0].first, 62);
    // The taker's agent hears nothing, because message 62 reports a loss and not a gain.
    EXPECT_TRUE(Mail(newA).empty());
}

TEST_F(ThrowTest, CarryingNothingOnAFreeMoverWritesOnlyTheNullHandle) {
    MoveAgent* a = nullptr;
    CountThrow* m = Thrown(Vec3f(5, 5, 5), 0.5f, &a);
    // The value 3 differs from the -10 that a pickup writes, so a call that wrongly ran the pickup
    // path would show here.
    m->CarryTime = 3.0f;
    const u64 flags = m->Flags;
    m->SetCarrying(ObjectThrow_ZHdl());
    EXPECT_EQ(m->Flags, flags);
    EXPECT_EQ(m->CarryTime, 3.0f);
    EXPECT_EQ(static_cast<ObjectThrow_Z*>(m->GetCarrying()), nullptr);
    EXPECT_TRUE(Mail(a).empty());
}

TEST_F(ThrowTest, AnObjectUnderACarryingNodeMovesUnderItsRoot) {
    Node_Z* root = NewNode("ROOT");
    Node_Z* board = NewNode("BOARD");
    root->AddSon(H(board), false, true);
    // Flag 0x200 on the parent is what marks it as a carrying node. The object hangs below it when
    // the pair is formed, and SetCarrying has to move it out to the root.
    board->EnableFlag(0x200);
    CountThrow* obj = Thrown(Vec3f(6, 5, 5));
    Node_Z* n = obj->Node;
    board->AddSon(H(n), true, true);
    root->Update();
    CountThrow* carrier = Thrown(Vec3f(5, 5, 5));
    carrier->SetCarrying(ObjectThrow_ZHdl(obj->GetHandle()));
    EXPECT_EQ(n->GetParent(), root);
}

TEST_F(ThrowTest, ResetOfACarriedObjectDetachesIt) {
    MoveAgent* ca = nullptr;
    CountThrow* carrier = Thrown(Vec3f(5, 5, 5), 0.5f, &ca);
    CountThrow* obj = Thrown(Vec3f(6, 5, 5));
    carrier->SetCarrying(ObjectThrow_ZHdl(obj->GetHandle()));
    obj->Reset();
    EXPECT_EQ(static_cast<ObjectThrow_Z*>(obj->Carrier), nullptr);
    EXPECT_EQ(static_cast<ObjectThrow_Z*>(carrier->GetCarrying()), nullptr);
    // Reset goes through the carrier's normal release, so the carrier's agent is told exactly as
    // if it had let go itself.
    EXPECT_EQ(Mail(ca).size(), 1u);
    EXPECT_TRUE(obj->HasFlag(0x803C00ull));
    EXPECT_FALSE(obj->HasFlag(kCarriedBits));
    // Reset does not release what a mover carries.
    CountThrow* other = Thrown(Vec3f(8, 5, 5));
    carrier->SetCarrying(ObjectThrow_ZHdl(other->GetHandle()));
    carrier->Reset();
    EXPECT_EQ(static_cast<ObjectThrow_Z*>(carrier->GetCarrying()), other);
}

TEST_F(ThrowTest, CarryingItselfOrOneOfItsCarriersIsRefused) {
    CountThrow* a = Thrown(Vec3f(5, 5, 5));
    CountThrow* b = Thrown(Vec3f(6, 5, 5));
    CountThrow* c = Thrown(Vec3f(7, 5, 5));
    // The chain is a carries b, b carries c. Following Carrier upwards from c visits b and then a,
    // and a link from c to any of the three would close a ring that such a walk never leaves.
    a->SetCarrying(ObjectThrow_ZHdl(b->GetHandle()));
    b->SetCarrying(ObjectThrow_ZHdl(c->GetHandle()));
    // c carrying itself, its carrier b, or b's carrier a.
    for (ObjectThrow_Z* loop : {static_cast<ObjectThrow_Z*>(c), static_cast<ObjectThrow_Z*>(b), static_cast<ObjectThrow_Z*>(a)}) {
        const u64 flags = c->Flags;
        // A new capture is made on each pass, so every refused handle must give its own single
        // report.
        AssertCapture capture;
        c->SetCarrying(ObjectThrow_ZHdl(loop->GetHandle()));
        EXPECT_EQ(capture.records.size(), 1u);
        // Unchanged flags show that the refusal comes before any bit is moved, so a refused call
        // leaves no half-made pair.
        EXPECT_EQ(c->Flags, flags);
        EXPECT_EQ(static_cast<ObjectThrow_Z*>(c->GetCarrying()), nullptr);
    }
    EXPECT_EQ(static_cast<ObjectThrow_Z*>(a->GetCarrying()), b);
    EXPECT_EQ(static_cast<ObjectThrow_Z*>(b->GetCarrying()), c);
}

TEST_F(ThrowTest, AThrowTakesTheRecordAndLeavesFromItsCarrier) {
    MoveAgent* ca = nullptr;
    CountThrow* carrier = Thrown(Vec3f(5, 5, 5), 0.5f, &ca);
    CountThrow* target = Thrown(Vec3f(20, 5, 5));
    CountThrow* obj = Thrown(Vec3f(6, 5, 5));
    carrier->SetCarrying(ObjectThrow_ZHdl(obj->GetHandle()));
    ObjectMoveData_Z d;
    // This speed has length 200, and the throw cuts it to 100 while keeping the direction: a
    // factor of 0.5 gives (0, 60, 80).
    d.Speed = Vec3f(0, 120, 160);
    d.Gravity = -12.0f;
    d.GroundFactor = 0.6f;
    d.BounceFactor = 0.9f;
    d.RestSpeed = 1.5f;
    d.LiveTime = 0.3f;
    d.Thrower = ObjectMove_ZHdl(carrier->GetHandle());
    d.Target = ObjectMove_ZHdl(target->GetHandle());
    obj->UnLinkThrow(&d);
    ExpectVec(obj->Speed, Vec3f(0, 60, 80));
    // The record's gravity is a single number that becomes the vertical part of the acceleration,
    // which Update then integrates into the speed.
    ExpectVec(obj->LastAccel, Vec3f(0, -12, 0));
    EXPECT_TRUE(obj->HasFlag(0x4000000000ull));
    EXPECT_EQ(static_cast<ObjectMove_Z*>(obj->CollisionPartner), carrier);
    EXPECT_EQ(static_cast<ObjectMove_Z*>(obj->Thrower), carrier);
    EXPECT_EQ(static_cast<ObjectMove_Z*>(obj->Target), target);
    EXPECT_EQ(obj->GroundFactor, 0.6f);
    EXPECT_EQ(obj->BounceFactor, 0.9f);
    EXPECT_EQ(obj->RestSpeed, 1.5f);
    EXPECT_EQ(obj->LiveTime, 0.3f);
    // Throwing a carried object releases it first, so both links are empty and the carrier's agent
    // gets its one message without a separate SetCarrying call.
    EXPECT_EQ(static_cast<ObjectThrow_Z*>(obj->Carrier), nullptr);
    EXPECT_EQ(static_cast<ObjectThrow_Z*>(carrier->GetCarrying()), nullptr);
    EXPECT_EQ(Mail(ca).size(), 1u);

    // A speed that is not finite leaves at rest, reported; no record at all is refused.
    for (f32 bad : {INFINITY, NAN}) {
        // Only the y part is bad, yet the whole speed is dropped, including the valid 1 in x. A
        // single NaN kept here would spread into the position through the integration.
        d.Speed = Vec3f(1, bad, 0);
        AssertCapture capture;
        obj->UnLinkThrow(&d);
        EXPECT_EQ(capture.records.size(), 1u);
        ExpectVec(obj->Speed, Vec3f(0, 0, 0));
    }
    AssertCapture capture;
    obj->UnLinkThrow(nullptr);
    EXPECT_EQ(capture.records.size(), 1u);
}

TEST_F(ThrowTest, AThrownNodeTurnsUprightWithinTheBlendAndAnUprightOneKeepsItsRotation) {
    struct Case {
        Quat rot;
        bool upright;
    } cases[] = {{Quat(1.5707964f, Vec3f(1, 0, 0)), false},
                 {Quat(2.5f, Vec3f(0, 0.6f, 0.8f)), false},
                 {Quat(1.2f, Vec3f(0, 1, 0)), true}};
    for (Case& c : cases) {
        // The quaternions come from rounded floats, and the dot product test below needs unit
        // length to give 1 for equal rotations.
        c.rot.Normalize();
        CountThrow* m = Thrown(Vec3f(5, 5, 5));
        Node_Z* n = m->Node;
        n->SetRotation(c.rot);
        n->Changed();
        n->Update();
        ObjectMoveData_Z d;
        m->UnLinkThrow(&d);
        // The throw restarts the blend at 0, also for the node that is already upright.
        EXPECT_EQ(m->RotBlendTime, 0.0f);
        const f32 dt = 1.0f / 60.0f;
        // Fifteen frames of 1/60 s make 0.25 s, while the blend of 0.2 s is over after about
        // twelve.
        for (int i = 0; i < 15; ++i) {
            // The same position is passed three times, so the node does not travel and only the
            // rotation is under test.
            m->Update(m->GetPos(0), m->GetPos(0), m->GetPos(0), dt, 0);
            n->Update();
            if (c.upright) {
                const Quat q = n->GetRotation();
                // A quaternion and its negative are the same rotation, hence the absolute value.
                // The check runs on every frame, as a detour during the blend would not show at
                // the end.
                EXPECT_NEAR(std::fabs(q.DotProduct(c.rot)), 1.0f, 1e-4f) << i;
            }
        }
        // 0.25 s: the blend is over and the up axis points up.
        EXPECT_GE(m->RotBlendTime, 0.2f);
        ExpectVec(UpOf(n), VEC3F_UP, 2e-3f);
    }
}

TEST_F(ThrowTest, TheLiveTimeEndsOnceOnTheFirstFrameAfterItRanOut) {
    struct Case {
        f32 live;
        // With steps of 0.07 s, 0.3 is passed on frame 5 (0.28, then 0.35) and 0.5 on frame 8
        // (0.49, then 0.56). The negative live time never ends.
        int frame;  // the frame of the call, 0 for none
    } cases[] = {{0.3f, 5}, {-1.0f, 0}, {0.5f, 8}};
    for (const Case& c : cases) {
        CountThrow* m = Thrown(Vec3f(5, 5, 5));
        ObjectMoveData_Z d;
        d.LiveTime = c.live;
        d.Gravity = 0.0f;
        m->UnLinkThrow(&d);
        int at = 0;
        // Twenty frames reach 1.4 s, far beyond both limits, so a call repeated on later frames
        // would raise LiveEnds above 1.
        for (int i = 1; i <= 20; ++i) {
            m->Update(0.07f);
            if (m->LiveEnds == 1 && at == 0) at = i;
        }
        EXPECT_EQ(at, c.frame) << c.live;
        EXPECT_EQ(m->LiveEnds, c.frame ? 1 : 0) << c.live;
    }
}

TEST_F(ThrowTest, UpdateIntegratesTheAccelerationWithoutClearingTheSpeed) {
    CountThrow* m = Thrown(Vec3f(5, 5, 5));
    m->Speed = Vec3f(1, 0, 0);
    m->LastAccel = Vec3f(0, -10, 0);
    m->Update(0.5f);
    // The x part keeps its 1, and y becomes 0 - 10 * 0.5 = -5.
    ExpectVec(m->Speed, Vec3f(1, -5, 0));
}

TEST_F(ThrowTest, AbortStopsTheFlightAndForgetsThrowerAndTarget) {
    MoveAgent* a = nullptr;
    CountThrow* m = Thrown(Vec3f(5, 5, 5), 0.5f, &a);
    CountThrow* thrower = Thrown(Vec3f(8, 5, 5));
    ObjectMoveData_Z d;
    d.Speed = Vec3f(1, 1, 0);
    d.Thrower = ObjectMove_ZHdl(thrower->GetHandle());
    d.Target = ObjectMove_ZHdl(thrower->GetHandle());
    m->UnLinkThrow(&d);
    m->Abort();
    ExpectVec(m->Speed, Vec3f(0, 0, 0));
    ExpectVec(m->LastAccel, Vec3f(0, 0, 0));
    EXPECT_FALSE(m->HasFlag(0x4000000000ull));
    EXPECT_EQ(static_cast<ObjectMove_Z*>(m->Thrower), nullptr);
    EXPECT_EQ(static_cast<ObjectMove_Z*>(m->Target), nullptr);
    // Abort puts the blend time at its end, so an object stopped in flight keeps the tilt it has
    // instead of turning on.
    EXPECT_FLOAT_EQ(m->RotBlendTime, 0.2f);
    // Message 66 goes to the mover's own agent, once for each Abort.
    EXPECT_EQ(a->CountOf(66), 1);
}

TEST_F(ThrowTest, AnObjectWhoseFatherWentAwayFallsAndStopsAtItsFirstGroundContact) {
    Node_Z* floor = WallAt(Vec3f(50, 0, 50), VEC3F_UP);
    MoveAgent* a = nullptr;
    CountThrow* m = Thrown(Vec3f(50, 3, 50), 0.5f, &a);
    Node_Z* root = NewNode("ROOT");
    Node_Z* holder = NewNode("HOLDER");
    root->AddSon(H(holder), false, true);
    Node_Z* n = m->Node;
    holder->AddSon(H(n), true, true);
    root->Update();
    m->FatherUnLinked(0);
    // The node leaves HOLDER but stays in the same tree, now directly under the root.
    EXPECT_EQ(n->GetParent(), root);
    ExpectVec(m->LastAccel, Vec3f(0, -9.8f, 0));
    EXPECT_EQ(m->GroundFactor, 0.0f);
    EXPECT_EQ(m->LiveTime, -1.0f);
    EXPECT_FLOAT_EQ(m->BounceFactor, 1.1f);
    EXPECT_EQ(m->RestSpeed, 2.0f);
    int frames = 0;
    // The speed is still zero before the first frame, so the count must be above 0 before a zero
    // speed can mean that the object has landed.
    while (frames < 200 && !(m->Speed.GetNorm2() == 0.0f && frames > 0)) {
        Frame(m, 1.0f / 50.0f);
        ++frames;
    }
    // Falling about 2.49 at 9.8 takes roughly 0.71 s, or 36 frames of 0.02 s, so 60 leaves room
    // while 200 only guards against an endless loop.
    EXPECT_LT(frames, 60);
    ExpectVec(m->Speed, Vec3f(0, 0, 0));
    // The rest height is the 0.5 given to Thrown plus a gap of 0.01 above the floor at height 0.
    EXPECT_NEAR(m->GetPos(0).y, 0.51f, 1e-3f);
    // Stopped without a live time: no message 66; it rides on the floor now.
    EXPECT_EQ(a->CountOf(66), 0);
    EXPECT_EQ(n->GetParent(), floor);
}
