// ObjectsMove_Z and ObjectsBounce_Z: the object records and their slots, ageing, the per-object
// sweep with its flags and masks, the collision report and the bouncing response.
#include <cmath>

#include <gtest/gtest.h>

#include "Engine/Agents/ObjectsBreak_Z.h"
#include "Engine/Anim/AnimationManager_Z.h"
#include "Engine/Scene/ObjectBankManager_Z.h"
#include "Engine/Scene/PointsData_Z.h"
#include "Engine/Scene/Skel_Z.h"
#include "Tests/Engine/Agents/ThrowFixture.h"
#include "Tests/Support/ResourceRecord.h"
#include "Tests/Support/SkelRecord.h"

namespace {

// A many-object mover whose objects collide as balls of radius 0.5 around their nodes, with its
// hooks counted.
template <class Base> struct CountObjects : Base {
    // The ball follows the object's current position. A freed slot or an object without a node
    // gives no ball, and the null test on the record must come first because the node is read
    // through it.
    bool GetSphere(Sphere_Z& out, u16, s32 index) override {
        if (!this->GetObjectMove(index) || !this->GetObjectMove(index)->Node.GetPtr()) return false;
        out = Sphere_Z(this->GetPos(index), 0.5f);
        return true;
    }
    // Refuses the move of the one object named by Frozen. The default of -1 matches no index, so
    // normally every object moves.
    bool CheckObjectMove(s32 index, f32) override { return index != Frozen; }
    // Records that the end of the collision step was reached and with which start, which lets the
    // tests tell a finished step from one cut short by a removal.
    void EndUpdateCollision(SeadZone_Z&, const Vec3f&, const Vec3f& start, const Vec3f&, f32, s32) override {
        ++Ends;
        LastEndStart = start;
    }
    // Counts first and then lets the base class free the slot. The call is virtual, so removals
    // that the mover starts itself are counted too.
    void RemoveObjectMove(s32 index) override {
        ++Removes;
        Base::RemoveObjectMove(index);
    }
    s32 Frozen = -1, Ends = 0, Removes = 0;
    Vec3f LastEndStart{0, 0, 0};
};
struct CountMove : CountObjects<ObjectsMove_Z> {
    static BaseObject_Z* New() { return new CountMove; }
};
struct CountBounce : CountObjects<ObjectsBounce_Z> {
    static BaseObject_Z* New() { return new CountBounce; }
};

class ObjectsMoveTest : public ThrowTest {
protected:
    void SetUp() override {
        ThrowTest::SetUp();
        ClassManager_Z& c = *gData.ClassMgr;
        // Each class names its parent, and the parents defined here are registered before the
        // classes built on them: the bouncing mover, for example, comes before its counting
        // version.
        c.RegisterClass("ObjectsMove_Z", "ObjectMove_Z", ObjectsMove_Z::NewObject);
        c.RegisterClass("CountMove", "ObjectsMove_Z", CountMove::New);
        c.RegisterClass("ObjectsBounce_Z", "ObjectsMove_Z", ObjectsBounce_Z::NewObject);
        c.RegisterClass("CountBounce", "ObjectsBounce_Z", CountBounce::New);
    }
    // n objects, each with a node at (i, 5, 0).
    template <class T> T* Mover(const char* cls, s32 n, u64 flags = MOVE_FLAG_SWEEP_800) {
        // Sizes the slots before filling them, so the objects land in slots 0 to n - 1 in order.
        // The balls have radius 0.5 and stand 1 apart.
        T* m = NewMover<T>(cls);
        m->SetNodeObjectNb(n);
        for (s32 i = 0; i < n; ++i) {
            ObjectMove r;
            r.Node = H(Body(Vec3f(static_cast<f32>(i), 5, 0), 0.5f));
            r.Flags = flags;
            // EXPECT is used and not ASSERT, because a fatal GoogleTest assertion returns without
            // a value and so cannot be used in a function that returns one.
            EXPECT_EQ(m->AddObjectMove(r), i);
        }
        return m;
    }
    // One object's move as the move pass runs it.
    void PassObject(ObjectMove_Z* m, s32 i, f32 dt, Vec3f* out = nullptr) {
        const Vec3f cur = m->GetPos(i);
        Vec3f next, dir;
        m->ComputeNewPos(cur, next, dir, dt, i);
        Vec3f front = next + dir;
        TestZone z(world);
        // The object's own node leaves collision before the sweep and comes back in the last step,
        // so that the sweep does not meet the object itself.
        m->DisableCollision(world, dt, i);
        m->UpdateCollision(z.Zone, cur, next, front, dir, dt, i);
        m->Update(z.Zone, cur, next, front, dt, i);
        // The collision step may have removed the object, as it does with a bank, so there may be
        // no node left to update.
        if (Node_Z* n = m->GetNode(i)) n->Update();
        m->RestoreCollision(z.Zone, i);
        // UpdateCollision changes next when it finds a contact, so the value handed out is where
        // the object ended and not where its speed would have taken it.
        if (out) *out = next;
    }
};

// ---- records ----

TEST_F(ObjectsMoveTest, InitSetsItsFlagsAndNoBank) {
    ObjectsMove_Z* m = NewMover<ObjectsMove_Z>("ObjectsMove_Z");
    EXPECT_EQ(m->BankId, -1);
    EXPECT_EQ(m->CollisionMsg, 0);
    // The flags are masked before the comparison, so flags beyond the default set do not fail the
    // test.
    EXPECT_EQ(m->GetFlag() & MOVE_FLAGS_OBJECTS_DEFAULT, MOVE_FLAGS_OBJECTS_DEFAULT);
    ObjectsBounce_Z* b = NewMover<ObjectsBounce_Z>("ObjectsBounce_Z");
    // The bouncing mover differs from its base in the sweep: it goes without flag 0x400 and keeps
    // 0x800.
    EXPECT_FALSE(b->HasFlag(MOVE_FLAG_SWEEP_400));
    EXPECT_TRUE(b->HasFlag(MOVE_FLAG_SWEEP_800));
}

TEST_F(ObjectsMoveTest, SizingToZeroFreesEverythingAndUpdateThenDoesNothing) {
    CountMove* m = Mover<CountMove>("CountMove", 3);
    m->SetNodeObjectNb(0);
    EXPECT_EQ(m->GetNbObjectMove(), 0);
    EXPECT_EQ(m->GetNbSlots(), 0);
    EXPECT_EQ(m->StartPos.GetSize(), 0);
    EXPECT_EQ(m->CollideData.GetSize(), 0);
    // With no slots at all, the update must neither touch the emptied arrays nor remove anything,
    // and the search for the next live object must answer -1.
    m->Update(1.0f);
    EXPECT_EQ(m->Removes, 0);
    EXPECT_EQ(m->NextMoveIndex(-1), -1);
}

TEST_F(ObjectsMoveTest, ARemovedSlotIsReusedFirst) {
    CountMove* m = Mover<CountMove>("CountMove", 6);
    m->BankId = 0;  // no bank manager: the slot is freed, nothing is given back
    m->RemoveObjectMove(3);
    EXPECT_EQ(m->GetObjectMove(3), nullptr);
    EXPECT_EQ(m->GetNbObjectMove(), 5);
    // The freed slot 3 is taken before a new slot 6 would be made. An index therefore names an
    // object only while that object lives, and may belong to another one later.
    EXPECT_EQ(m->AddObjectMove(ObjectMove()), 3);
    EXPECT_EQ(m->GetNbObjectMove(), 6);
}

TEST_F(ObjectsMoveTest, AddingPastTheSizedSlotsGrowsEveryPerObjectArray) {
    CountMove* m = Mover<CountMove>("CountMove", 2);
    // Two slots were sized and both are in use, so the third addition has to make slot 2. The
    // arrays run in parallel and share that index, so each one must grow with it.
    const s32 i = m->AddObjectMove(ObjectMove());
    ASSERT_EQ(i, 2);
    EXPECT_EQ(m->StartPos.GetSize(), 3);
    EXPECT_EQ(m->StartRot.GetSize(), 3);
    // The name is qualified to reach the array of the base class.
    EXPECT_EQ(m->ObjectMove_Z::StartScale.GetSize(), 3);
    EXPECT_EQ(m->StartFather.GetSize(), 3);
    EXPECT_EQ(m->CollideData.GetSize(), 3);
    ObjectMoveCollData_Z d;
    d.Word0 = 7;
    // Writing to index 2 shows that the new element can really be used. Had this array stayed at
    // two elements, the write would fall outside it.
    m->SetCollideData(d, 2);
    EXPECT_EQ(m->CollideData[2].Word0, 7u);
}

TEST_F(ObjectsMoveTest, CollideDataGoesToTheObjectOfTheNode) {
    CountMove* m = Mover<CountMove>("CountMove", 3);
    ObjectMoveCollData_Z d;
    d.Word1 = 9;
    Node_Z* stranger = NewNode("STRANGER");
    // A node that belongs to no object gives -1. SetCollideData must then write nowhere, which the
    // loop below confirms for the three objects.
    EXPECT_EQ(m->FindObjectMove(H(stranger)), -1);
    m->SetCollideData(H(stranger), d);
    for (s32 i = 0; i < 3; ++i) EXPECT_EQ(m->CollideData[i].Word1, 0u);
    EXPECT_EQ(m->FindObjectMove(m->GetObjectMove(1)->Node), 1);
    m->SetCollideData(m->GetObjectMove(1)->Node, d);
    EXPECT_EQ(m->CollideData[1].Word1, 9u);
}

TEST_F(ObjectsMoveTest, VisibilityReadsAndClearsTheDrawnFlagOfLiveNodes) {
    CountMove* m = Mover<CountMove>("CountMove", 2);
    Node_Z* a = m->GetObjectMove(0)->Node;
    Node_Z* b = m->GetObjectMove(1)->Node;
    EXPECT_FALSE(m->IsVisible());
    b->EnableFlag(MOVE_NODE_DRAWN);
    // Asking is also what clears the flag. The first call reports the drawn node and resets it, so
    // the second call is false until something sets the flag again.
    EXPECT_TRUE(m->IsVisible());
    EXPECT_FALSE(b->GetFlag() & MOVE_NODE_DRAWN);
    EXPECT_FALSE(a->GetFlag() & MOVE_NODE_DRAWN);
    EXPECT_FALSE(m->IsVisible());

    m->BankId = 0;
    m->RemoveObjectMove(0);
    m->RemoveObjectMove(1);
    // The node outlives its object. Drawing it must neither make the mover visible nor cost the
    // node its flag, because freed slots are no longer looked at.
    a->EnableFlag(MOVE_NODE_DRAWN);
    EXPECT_FALSE(m->IsVisible());
    EXPECT_TRUE(a->GetFlag() & MOVE_NODE_DRAWN);  // not a live node any more: untouched
}

TEST_F(ObjectsMoveTest, ObjectsAgeAndAccelerateOnlyWhenTheyMove) {
    CountMove* m = Mover<CountMove>("CountMove", 3);
    m->BankId = 0;
    for (s32 i = 0; i < 3; ++i) {
        m->GetObjectMove(i)->Accel = Vec3f(0, -10, 0);
        m->GetObjectMove(i)->LiveTime = 1.0f;
    }
    m->GetObjectMove(2)->LiveTime = 0.0f;
    // Object 1 is refused by CheckObjectMove, so it neither gains speed nor ages. Object 0 moves:
    // -10 for 0.5 s gives a speed of -5, and its live time falls from 1 to 0.5.
    m->Frozen = 1;
    m->Update(0.5f);
    ExpectVec(m->GetObjectMove(0)->Speed, Vec3f(0, -5, 0));
    EXPECT_FLOAT_EQ(m->GetObjectMove(0)->LiveTime, 0.5f);
    ExpectVec(m->GetObjectMove(1)->Speed, Vec3f(0, 0, 0));
    EXPECT_FLOAT_EQ(m->GetObjectMove(1)->LiveTime, 1.0f);
    EXPECT_EQ(m->GetObjectMove(2), nullptr);  // live time 0: removed at its next update
    // The 0.6 s step is longer than the 0.5 s object 0 has left, so it goes. Object 1 still has
    // its full second although 1.1 s have passed in total.
    m->Update(0.6f);
    EXPECT_EQ(m->GetObjectMove(0), nullptr);
    EXPECT_NE(m->GetObjectMove(1), nullptr);
}

TEST_F(ObjectsMoveTest, ResetWithoutABankEndsWithNoLiveObject) {
    CountMove* m = Mover<CountMove>("CountMove", 4);
    ASSERT_EQ(m->BankId, -1);
    m->Reset();
    EXPECT_EQ(m->GetNbObjectMove(), 0);
    // Reset takes the objects out one by one through RemoveObjectMove, so a derived class hears of
    // each. Afterwards filling starts again at slot 0.
    EXPECT_EQ(m->Removes, 4);
    EXPECT_EQ(m->AddObjectMove(ObjectMove()), 0);
}

TEST_F(ObjectsMoveTest, ComputeNewPosClearsTheFrameBitsOfTheObject) {
    // The object starts with the sweep flag, the bits 0x383 and a wall contact. Those last two
    // describe a single frame and must be gone after the step, while the sweep flag is a lasting
    // setting and stays.
    CountMove* m = Mover<CountMove>("CountMove", 1, MOVE_FLAG_SWEEP_800 | 0x383 | MOVE_FLAG_CONTACT_WALL);
    m->GetObjectMove(0)->Speed = Vec3f(2, 0, 0);
    Vec3f next, front;
    m->ComputeNewPos(Vec3f(1, 1, 1), next, front, 0.5f, 0);
    // Speed 2 for half a second adds 1 to x, from 1 to 2.
    ExpectVec(next, Vec3f(2, 1, 1));
    ExpectVec(front, next);
    EXPECT_EQ(m->GetObjectMove(0)->Flags, MOVE_FLAG_SWEEP_800);
}

// ---- collision ----

struct SweepCase {
    u64 flags;
    // swept tells whether the wall is asked at all. The masks are the ones its last query must
    // have received, and they are compared only when a sweep is expected.
    bool swept;
    u64 include, exclude;
};

TEST_F(ObjectsMoveTest, TheObjectsFlagsChooseTheSweepAndItsMasks) {
    // Neither sweep flag means no query. With 0x800 the bits 0x70000000008 are excluded. With
    // 0x400 the part 0x70000000000 moves from the excluded to the included side and 0x8 stays
    // excluded. Adding 0x1000 puts 0xE200000002 into the include mask in both cases.
    const SweepCase cases[] = {
        {0, false, 0, 0},
        {MOVE_FLAG_SWEEP_800, true, 0, 0x70000000008ull},
        {MOVE_FLAG_SWEEP_800 | MOVE_FLAG_SWEEP_1000, true, 0xE200000002ull, 0x70000000008ull},
        {MOVE_FLAG_SWEEP_400, true, 0x70000000000ull, 0x8ull},
        {MOVE_FLAG_SWEEP_400 | MOVE_FLAG_SWEEP_1000, true, 0xE200000002ull | 0x70000000000ull, 0x8ull},
    };
    // The wall lies far below the objects, at y -100. It can be asked without being hit, so the
    // masks are seen while the object still makes its full step of 0.5 downwards.
    Node_Z* wall = WallAt(Vec3f(0, -100, 0), Vec3f(0, 1, 0));
    for (const SweepCase& c : cases) {
        SCOPED_TRACE(c.flags);
        CountMove* m = Mover<CountMove>("CountMove", 1, c.flags);
        m->GetObjectMove(0)->Speed = Vec3f(0, -1, 0);
        // One wall serves all the cases, so its record is cleared each time. Otherwise the case
        // without a sweep would still see the query of an earlier one.
        WallOf(wall)->Asked = 0;
        WallOf(wall)->LastInclude = WallOf(wall)->LastExclude = 0;
        const Vec3f start = m->GetPos(0);
        PassObject(m, 0, 0.5f);
        EXPECT_EQ(WallOf(wall)->Asked > 0, c.swept);
        // The end hook runs once whether or not there was a sweep.
        EXPECT_EQ(m->Ends, 1);
        if (c.swept) {
            EXPECT_EQ(WallOf(wall)->LastInclude, c.include);
            EXPECT_EQ(WallOf(wall)->LastExclude, c.exclude);
        } else {
            ExpectVec(m->LastEndStart, start);  // the old position as the start
        }
        ExpectVec(m->GetPos(0), start + Vec3f(0, -0.5f, 0));
    }
}

TEST_F(ObjectsMoveTest, APlainObjectWithABankReportsItsFirstHitAndIsRemoved) {
    MoveAgent* ownerAgent = nullptr;
    MoveAgent* targetAgent = nullptr;
    MoveAgent* moverAgent = nullptr;
    ObjectMove_Z* owner = NewMover<ObjectMove_Z>();
    owner->SetNodeObject(H(Body(Vec3f(30, 30, 30), 0.5f, &ownerAgent)), 0);
    ObjectMove_Z* target = NewMover<ObjectMove_Z>();
    target->SetNodeObject(H(Body(Vec3f(40, 30, 30), 0.5f, &targetAgent)), 0);

    Node_Z* wall = WallAt(Vec3f(0, 4, 0), Vec3f(0, 1, 0));
    MoveAgent* wallAgent = NewAgent();
    Node_ZHdl wh = H(wall);
    wallAgent->UseNode(wh);

    CountMove* m = Mover<CountMove>("CountMove", 2);
    // Gives the mover a node with an agent of its own, so that the message the mover's side
    // receives can be counted apart from those to the owner and the target.
    m->SetNodeObject(H(Body(Vec3f(20, 30, 30), 0.5f, &moverAgent)), 0);
    m->BankId = 0;
    m->CollisionMsg = 123;
    // Object 1 is used and not object 0, so that the index carried by the message differs from a
    // zero that was merely never set.
    ObjectMove* r = m->GetObjectMove(1);
    r->Owner = ObjectMove_ZHdl(owner->GetHandle());
    r->Target = ObjectMove_ZHdl(target->GetHandle());
    // In half a second the object would fall 2, from y 5 to 3, through the wall at 4. The ball of
    // radius 0.5 touches when its centre is at 4.5, and the lift of 0.01 gives the 4.51 expected
    // below.
    r->Speed = Vec3f(0, -4, 0);
    Vec3f next;
    PassObject(m, 1, 0.5f, &next);

    EXPECT_EQ(m->GetObjectMove(1), nullptr);
    EXPECT_NE(m->GetObjectMove(0), nullptr);
    // Removing the object ends its collision step early, so the end hook is not reached. Its
    // collide data stays readable in the slot afterwards.
    EXPECT_EQ(m->Ends, 0);
    EXPECT_NEAR(next.y, 4.51f, 1e-4f);  // the contact, lifted off the surface
    EXPECT_NEAR(m->CollideData[1].Vec.y, 4.51f, 1e-4f);
    EXPECT_EQ(m->CollideData[1].Word0, 0x2u);
    EXPECT_FLOAT_EQ(m->CollideData[1].F1, -4.0f);
    // Three agents hear of the one hit. The owner and the mover get the message number set in
    // CollisionMsg, while the target gets its own fixed message.
    EXPECT_EQ(ownerAgent->CountOf(123), 1);
    EXPECT_EQ(targetAgent->CountOf(THROW_MSG_TARGET_MOVER), 1);
    ASSERT_EQ(moverAgent->CountOf(123), 1);
    // The agent may have received other messages too, so only the one with the collision number is
    // examined.
    for (const MoveAgent::Msg& msg : moverAgent->Got()) {
        if (msg.Number == 123) {
            EXPECT_FLOAT_EQ(msg.Value, 1.0f);  // the object's index
        }
    }
}

TEST_F(ObjectsMoveTest, WithoutABankTheObjectStaysAndStopsAtTheContact) {
    WallAt(Vec3f(0, 4, 0), Vec3f(0, 1, 0));
    // The same fall as in the test before, but with no bank set. The object survives, its node
    // rests at the contact height, and the end hook runs.
    CountMove* m = Mover<CountMove>("CountMove", 1);
    m->GetObjectMove(0)->Speed = Vec3f(0, -4, 0);
    Vec3f next;
    PassObject(m, 0, 0.5f, &next);
    ASSERT_NE(m->GetObjectMove(0), nullptr);
    EXPECT_NEAR(next.y, 4.51f, 1e-4f);
    EXPECT_NEAR(m->GetPos(0).y, 4.51f, 1e-4f);
    EXPECT_EQ(m->Ends, 1);
}

// ---- bouncing ----

struct BounceCase {
    const char* name;
    Vec3f normal;
    u64 surface;
    Vec3f speed;
    f32 groundFactor, bounceFactor, restSpeed;
    // The value UpdateCollision must return: true when the object comes to rest. speedAfter is
    // then zero.
    bool stops;
    Vec3f speedAfter;
    // Whether the object's node must end as a son of the node that was hit, so that it rides along
    // when that node moves.
    bool relinked;
};

TEST_F(ObjectsMoveTest, TheBounceResponseFollowsTheObjectsFactors) {
    // At a wall, speed 6 is above the rest speed 0 and is reflected whole, while speed 1 is below
    // 2 and is halved by the bounce factor. On the ground the ground factor turns 6 into 3, and a
    // speed below the rest speed stops. With the surface bit 0x40000000000 flat ground follows the
    // bounce factor instead, so a ground factor of 0 does not stop the object there. The reflected
    // 300 is cut to 100.
    const BounceCase cases[] = {
        {"wall, rest speed 0: full reflection", {1, 0, 0}, 0x2, {-6, 0, 0}, 0.5f, 0.5f, 0.0f, false, {6, 0, 0}, false},
        {"wall, slow: bounce factor", {1, 0, 0}, 0x2, {-1, 0, 0}, 0.5f, 0.5f, 2.0f, false, {0.5f, 0, 0}, false},
        {"wall, bounce factor 0 stops", {1, 0, 0}, 0x2, {-1, 0, 0}, 0.5f, 0.0f, 2.0f, true, {0, 0, 0}, true},
        {"ground, rest speed 0: ground factor", {0, 1, 0}, 0x2, {0, -6, 0}, 0.5f, 0.5f, 0.0f, false, {0, 3, 0}, false},
        {"ground, ground factor 0 stops and rides", {0, 1, 0}, 0x2, {0, -6, 0}, 0.0f, 0.5f, 0.0f, true, {0, 0, 0}, true},
        {"ground, slow stops", {0, 1, 0}, 0x2, {0, -1, 0}, 0.5f, 0.5f, 2.0f, true, {0, 0, 0}, true},
        {"bouncy flat: a bounce", {0, 1, 0}, 0x40000000002ull, {0, -6, 0}, 0.0f, 0.5f, 0.0f, false, {0, 6, 0}, false},
        {"bouncy flat stop keeps the parent", {0, 1, 0}, 0x40000000002ull, {0, -6, 0}, 0.0f, 0.0f, 0.0f, true, {0, 0, 0}, false},
        {"fast reflection is limited", {1, 0, 0}, 0x2, {-300, 0, 0}, 1.0f, 1.0f, 0.0f, false, {100, 0, 0}, false},
    };
    for (const BounceCase& c : cases) {
        SCOPED_TRACE(c.name);
        CountBounce* m = Mover<CountBounce>("CountBounce", 1);
        ObjectMove* r = m->GetObjectMove(0);
        r->Speed = c.speed;
        r->Accel = Vec3f(0, -9.8f, 0);
        r->GroundFactor = c.groundFactor;
        r->BounceFactor = c.bounceFactor;
        r->RestSpeed = c.restSpeed;
        // The hit node is put into the world, so that a stopped object can be linked below it.
        Node_Z* hitNode = NewNode("HIT");
        world->Root->AddSon(H(hitNode), false, true);
        ColLineResult_Z hit;
        hit.Hit = true;
        hit.Pos = Vec4f(0, 5, 0, 1);
        hit.Normal = Vec4f(c.normal.x, c.normal.y, c.normal.z, 0);
        hit.Node = hitNode;
        hit.Flags = c.surface;
        ObjectMoveSphereColl_Z sweep;
        sweep.Sphere = Sphere_Z(Vec3f(0, 0, 0), 0.5f);
        sweep.Dir = Vec3f(0, -1, 0);
        sweep.Start = Vec3f(0, 7, 0);
        sweep.Length = 3.0f;
        // This overload takes the hit and the sweep ready made, so the response is tested without
        // any query. It changes the object's record and the rest of the sweep in place.
        EXPECT_EQ(m->UpdateCollision(hit, sweep, 0.1f, 0), c.stops);
        ExpectVec(r->Speed, c.speedAfter);
        ExpectVec(sweep.Dir, Vec3f(0, -1, 0));  // the direction is left alone
        // The way already travelled, from the start at y 7 to the point where the sweep ended, is
        // taken off the length of 3. What remains is the distance left for the rest of the frame.
        EXPECT_NEAR(sweep.Length, 3.0f - (sweep.End - Vec3f(0, 7, 0)).GetNorm(), 1e-4f);
        // Coming to rest sets 0x100 and takes away the sweep flag 0x800, so an object at rest is
        // no longer swept. The two flags must change together with the returned value.
        EXPECT_EQ((r->Flags & MOVE_FLAG_FRAME_100) != 0, c.stops);
        EXPECT_EQ((r->Flags & MOVE_FLAG_SWEEP_800) == 0, c.stops);
        // The acceleration has to go as well, or the next update would set the resting object
        // moving again.
        if (c.stops) ExpectVec(r->Accel, Vec3f(0, 0, 0));
        Node_Z* n = r->Node;
        EXPECT_EQ(n->GetParent() == hitNode, c.relinked);
    }
}

// ---- the per-object shadow ----

TEST_F(ObjectsMoveTest, TheObjectsShadowProbeSpendsTheBudgetOfTheBase) {
    // The probe starts 0.1 above the object (y 5.1): a first segment L of its last ground distance
    // plus 0.1 (2 without one), then segments of 1 while the budget, 10 - L less every segment
    // queried, lasts: the probe reaches 10 - L below its start, and at least L.
    const struct {
        // GroundY is the height of the ground and LastDist the distance remembered from an earlier
        // probe, with -1 for none. Queries and Found are what the probe must then arrive at.
        f32 GroundY, LastDist;
        s32 Queries;
        bool Found;
    } cases[] = {{1.0f, -1.0f, 4, true},  {1.0f, 4.1f, 1, true},   {-2.8f, -1.0f, 7, true},  {-3.5f, -1.0f, 7, false},
                 {-1.0f, -1.0f, 6, true}, {-1.0f, 5.0f, 1, false}, {-5.5f, 12.0f, 1, false}, {4.0f, 0.5f, 2, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.GroundY);
        SCOPED_TRACE(c.LastDist);
        Node_Z* g = GroundAt(c.GroundY, 0x2, Vec3f(0, 0, 0));
        CountMove* m = Mover<CountMove>("CountMove", 1, MOVE_FLAG_SHADOW);
        ObjectMove* r = m->GetObjectMove(0);
        Node_Z* n = r->Node;
        CountData* data = static_cast<CountData*>(gData.ClassMgr->NewObject("LodData_Z").GetPtr());
        n->SetObjectDatas(ObjectDatas_ZHdl(data->GetHandle()));
        // Set beforehand, so that a probe without ground can be seen to take it away.
        n->EnableFlag(NODE_SHADOW_DATA);
        r->GroundDist = c.LastDist;
        TestZone z(world);
        m->UpdateShadow(z.Zone, 0.02f, 0);
        // For ground at 1 without a last distance the way down is 4.1: a first segment of 2 and
        // three of 1, four queries. Ground at -2.8 is 7.9 away and just within the reach of 8,
        // while -3.5 is 8.6 away and is missed after the same seven queries. A last distance of 5
        // gives a first segment of 5.1 that uses up the budget, so one query is made and ground
        // 6.1 away is missed.
        EXPECT_EQ(GroundOf(g)->Lines, c.Queries);
        EXPECT_EQ(data->Shadows, c.Found ? 1 : 0);
        EXPECT_EQ((n->GetFlag() & NODE_SHADOW_DATA) != 0, c.Found);  // kept with 0x4000, else hidden
        // A found ground replaces the remembered distance, measured from the probe's start at 5.1.
        // A miss leaves the old value alone.
        EXPECT_NEAR(r->GroundDist, c.Found ? 5.1f - c.GroundY : c.LastDist, 1e-5f);
        // The ground stays in the world after its case, so it is taken out of collision. Otherwise
        // the next probe could find it before its own ground.
        g->DisableFlag(NODE_COLLIDES);
    }
}

TEST_F(ObjectsMoveTest, AnObjectAtRestHasItsShadowPlacedOnceMoreThenLeft) {
    GroundAt(1.0f, 0x2, Vec3f(0, 0, 0));
    CountMove* m = Mover<CountMove>("CountMove", 2, MOVE_FLAG_SHADOW | MOVE_FLAG_REFLECTION);
    CountData* data[2];
    for (s32 i = 0; i < 2; ++i) {
        data[i] = static_cast<CountData*>(gData.ClassMgr->NewObject("LodData_Z").GetPtr());
        // Each object gets its own data, so the shadow placements are counted per object.
        static_cast<Node_Z*>(m->GetObjectMove(i)->Node)->SetObjectDatas(ObjectDatas_ZHdl(data[i]->GetHandle()));
    }
    // This is the flag that the bounce response sets when an object stops. Here it is set by hand.
    m->GetObjectMove(1)->Flags |= MOVE_FLAG_FRAME_100;  // at rest
    TestZone z(world);
    for (s32 f = 0; f < 3; ++f)
        for (s32 i = 0; i < 2; ++i) m->UpdateShadow(z.Zone, 0.02f, i);
    // Over three frames the moving object has its shadow placed three times and the resting one
    // once. That single placement also clears the resting object's shadow, reflection and lighting
    // flags, which is why the later frames do nothing for it.
    EXPECT_EQ(data[0]->Shadows, 3);
    EXPECT_EQ(data[1]->Shadows, 1);
    EXPECT_FALSE(m->GetObjectMove(1)->Flags & (MOVE_FLAG_SHADOW | MOVE_FLAG_REFLECTION | MOVE_FLAG_LIGHTING));
    EXPECT_TRUE(m->GetObjectMove(0)->Flags & MOVE_FLAG_SHADOW);
}

// ---- shutting down with a bank ----

// An owner that hears which objects went.
struct ShutOwner : MoveAgent {
    static BaseObject_Z* New() { return new ShutOwner; }
    // Keeps the indices in the order they arrive, so the test can check that each object was
    // reported once and in slot order.
    void RemoveObjectMove(s32 index) override { Removed.push_back(index); }
    std::vector<s32> Removed;
};

TEST_F(ObjectsMoveTest, ShutGivesEveryObjectsNodeAndDataBackAndThenTheBank) {
    gData.ClassMgr->RegisterClass("ShutOwner", "Agent_Z", ShutOwner::New);
    ObjectBankManager_Z* banks = new ObjectBankManager_Z;
    gData.ObjectBankMgr = banks;
    const s32 bank = banks->AddBank(Name_Z("PEBBLES"), 2);  // a second user keeps it
    ASSERT_GE(bank, 0);
    BankData* bd = banks->GetBank(bank);
    // One used bit for each of the three nodes. They are set in the loop below, as if the objects
    // had been taken from the bank in the normal way.
    ASSERT_TRUE(bd->Used.SetSize(3));
    ObjectsMove_Z* m = NewMover<ObjectsMove_Z>("ObjectsMove_Z");
    ShutOwner* owner = static_cast<ShutOwner*>(gData.ClassMgr->NewObject("ShutOwner").GetPtr());
    // The owner is the mover's agent, and through it the removals are heard.
    m->Agent = Agent_ZHdl(owner->GetHandle());
    m->BankId = bank;
    m->SetNodeObjectNb(3);
    std::vector<Node_Z*> nodes;
    for (s32 i = 0; i < 3; ++i) {
        Node_ZHdl nh = banks->GetNode(i);
        Node_Z* n = nh;
        ObjectDatas_ZHdl d(gData.ClassMgr->NewObject("LodData_Z"));
        bd->Datas.Add(d);
        bd->Used.SetBit(i);
        // The bank's list and the node refer to the same data object, so Shut has something on the
        // node to detach.
        n->SetObjectDatas(d);
        n->SetObject(static_cast<Object_Z*>(gData.ClassMgr->NewObject("Ground").GetPtr()));
        // The node needs a parent, an object and data before Shut. Without them the null checks at
        // the end would pass without anything having been done.
        world->Root->AddSon(nh, false, true);
        ObjectMove r;
        r.Node = nh;
        r.Speed = Vec3f(1, 0, 0);
        ASSERT_EQ(m->AddObjectMove(r), i);
        nodes.push_back(n);
    }
    m->Shut();
    // The objects have to go back while the bank number is still known, since their nodes and used
    // bits belong to that bank. Giving up the bank itself comes last and leaves BankId at -1.
    EXPECT_EQ(m->GetNbObjectMove(), 0);
    EXPECT_EQ(m->BankId, -1);
    EXPECT_EQ(owner->Removed, (std::vector<s32>{0, 1, 2}));
    for (s32 i = 0; i < 3; ++i) {
        EXPECT_EQ(nodes[i]->GetParent(), nullptr) << i;
        EXPECT_EQ(nodes[i]->GetObject(), nullptr) << i;
        EXPECT_EQ(nodes[i]->GetObjectDatas(), nullptr) << i;
        EXPECT_FALSE(bd->Used.GetBit(i)) << i;
    }
    // The bank was added with two users and Shut gives back one. The second Shut finds BankId at
    // -1 and must not lower the count again.
    EXPECT_EQ(bd->Users, 1u);  // this mover's use is given back
    m->Shut();                 // without a bank: nothing more
    EXPECT_EQ(bd->Users, 1u);
    // The global pointer is cleared before the manager is deleted, so nothing can reach it through
    // gData during the deletion.
    gData.ObjectBankMgr = nullptr;
    delete banks;
}

// ---- breaking ----

// The per-instance data of a skeleton's sub-objects (the pieces and the intact parts).
struct BreakSubObject : PointsData_Z {
    static BaseObject_Z* New() { return new BreakSubObject; }
};

class ObjectsBreakTest : public ObjectsMoveTest {
protected:
    void SetUp() override {
        ObjectsMoveTest::SetUp();
        ClassManager_Z& c = *gData.ClassMgr;
        c.RegisterClass("Skel_Z", "ObjectDatas_Z", [] { return static_cast<BaseObject_Z*>(new Skel_Z); });
        c.RegisterClass("ObjectsBreak_Z", "ObjectsBounce_Z", ObjectsBreak_Z::NewObject);
        c.RegisterClass("PointsData_Z", "ObjectDatas_Z", BreakSubObject::New);
        anims = new AnimationManager_Z;
        // The manager has to be in gData before a skeleton is loaded: Intact looks up the root
        // bone's number by name through it.
        gData.AnimationMgr = anims;
    }
    void TearDown() override {
        // Taken down before the base fixture, in the reverse order of SetUp.
        delete anims;
        gData.AnimationMgr = nullptr;
        ObjectsMoveTest::TearDown();
    }
    // A breaking mover whose intact object has a skeleton without sub-objects, and n pieces
    // added by hand (without bones) with the given flags.
    ObjectsBreak_Z* Breaker(s32 n, u64 flags) {
        CountThrow* intact = Thrown(Vec3f(0, 5, 0));
        Skel_Z* skel = static_cast<Skel_Z*>(gData.ClassMgr->NewObject("Skel_Z").GetPtr());
        intact->SkelObject = Skel_ZHdl(skel->GetHandle());
        ObjectsBreak_Z* b = NewMover<ObjectsBreak_Z>("ObjectsBreak_Z");
        // InitObjectBreak comes before the sizing by hand. With this skeleton it finds no pieces
        // and leaves no slots, so the n slots made below are the only ones.
        b->InitObjectBreak(ObjectThrow_ZHdl(intact->GetHandle()));
        b->SetNodeObjectNb(n);
        for (s32 i = 0; i < n; ++i) {
            ObjectMove r;
            r.Flags = flags;
            EXPECT_EQ(b->AddObjectMove(r), i);
        }
        return b;
    }
    // An intact object at p turned by rot whose loaded skeleton has the root and the break bones
    // "HIDE_01" .. "HIDE_<bones>" (bone k at (k + 1, 0, 0.5) in the root), and the sub-objects
    // "HIDE_", "HIDE_01" .. (pieces of them) and "SHOW_", "SHOW_01" (shows of them), each linked
    // to the root.
    ObjectThrow_Z* Intact(s32 bones, s32 pieces, s32 shows, const Vec3f& p = Vec3f(0, 5, 0),
                          const Quat& rot = Quat(1, 0, 0, 0)) {
        // The root is entry 0 with parent -1 and the break bones follow with parent 0. Bone k is
        // therefore entry k of the block, which the translations below rely on.
        std::vector<std::string> names = {"ROOT"};
        std::vector<int> parents = {-1};
        char text[16];
        for (s32 k = 1; k <= bones; ++k) {
            std::snprintf(text, sizeof text, "HIDE_%02d", static_cast<int>(k));
            names.push_back(text);
            parents.push_back(0);
        }
        SkelBlock block = SkelBlock::Tree(names, parents);
        for (s32 k = 1; k <= bones; ++k) {
            block.Bones[static_cast<size_t>(k)].Translation[0] = static_cast<float>(k);
            block.Bones[static_cast<size_t>(k)].Translation[2] = 0.5f;
        }
        // The counter gives every skeleton its own name, because one test may load several.
        std::snprintf(text, sizeof text, "BREAKSKEL%d", static_cast<int>(skels++));
        std::vector<BaseObject_ZHdl> made = LoadRecords({SkelResource(text, block)});
        EXPECT_EQ(made.size(), 1u);
        Skel_Z* skel = made.empty() ? nullptr : dynamic_cast<Skel_Z*>(made[0].GetPtr());
        if (!skel) return nullptr;
        // Entry 0 has the bare prefix and the numbers start with the second, so four pieces are
        // "HIDE_", "HIDE_01", "HIDE_02" and "HIDE_03". The bones start at "HIDE_01", so four of
        // them end at "HIDE_04".
        auto link = [&](const char* prefix, s32 count) {
            for (s32 k = 0; k < count; ++k) {
                if (k == 0) std::snprintf(text, sizeof text, "%s", prefix);
                else std::snprintf(text, sizeof text, "%s%02d", prefix, static_cast<int>(k));
                skel->GetLinkedObjects().Add(PointsData_ZHdl(gData.ClassMgr->NewObject(Name_Z("PointsData_Z"), Name_Z(text))));
                // The bone groups run parallel to the linked objects: each addition there needs
                // one here, so that both have the same index. The single entry ties the sub-object
                // to the root.
                const int g = skel->GetLinkBones().Add();
                skel->GetLinkBones()[g].Add(static_cast<s16>(anims->GetNodeByName(Name_Z("ROOT"))));
            }
        };
        link("HIDE_", pieces);
        link("SHOW_", shows);
        skel->Update();
        CountThrow* intact = Thrown(p);
        Node_Z* n = intact->Node;
        n->SetObjectDatas(ObjectDatas_ZHdl(skel->GetHandle()));
        n->SetRotation(rot);
        n->Changed();
        // The new rotation must reach the node's world matrix before a test reads positions
        // through it.
        n->Update();
        intact->SkelObject = Skel_ZHdl(skel->GetHandle());
        return intact;
    }
    static Skel_Z* SkelOf(ObjectThrow_Z* o) { return o->SkelObject; }
    // Whether the sub-object of that name is hidden.
    static bool Hidden(Skel_Z* s, const char* name) {
        for (s32 i = 0; i < s->GetLinkedObjects().GetSize(); ++i) {
            PointsData_Z* d = s->GetLinkedObjects()[i];
            if (d && gData.ClassMgr->GetHandleName(d->GetHandle()) == Name_Z(name)) return (d->GetFlags() & SKEL_OBJ_HIDDEN) != 0;
        }
        // An unknown name is reported as a failure. Returning false alone would let a misspelt
        // name pass a check that the sub-object is shown.
        ADD_FAILURE() << "no sub-object " << name;
        return false;
    }
    // Makes prepared piece k live again with its bone, the speed and flags given.
    static s32 Launch(ObjectsBreak_Z* b, s32 k, const Vec3f& speed, u64 flags = 0) {
        ObjectMove r;
        r.BoneNode = b->Objects[k].BoneNode;
        r.Speed = speed;
        r.Flags = flags;
        // The record goes into the first free slot, which need not be slot k. Callers must use the
        // index returned: launching piece 1 while slot 0 is free gives 0.
        return b->AddObjectMove(r);
    }
    AnimationManager_Z* anims = nullptr;
    s32 skels = 0;
};

TEST_F(ObjectsBreakTest, InitSetsThePieceFlags) {
    ObjectsBreak_Z* b = NewMover<ObjectsBreak_Z>("ObjectsBreak_Z");
    EXPECT_EQ(b->GetFlag() & MOVE_FLAGS_BREAK_DEFAULT, MOVE_FLAGS_BREAK_DEFAULT);
    EXPECT_FALSE(b->HasFlag(MOVE_FLAG_SWEEP_400));
}

TEST_F(ObjectsBreakTest, ASkeletonWithoutHiddenSubObjectsGivesNoPieces) {
    ObjectsBreak_Z* b = Breaker(0, 0);
    EXPECT_EQ(b->GetNbSlots(), 0);
    EXPECT_FALSE(b->IsVisible());
    ObjectsBreak_Z* none = NewMover<ObjectsBreak_Z>("ObjectsBreak_Z");
    // A null handle must leave the mover without a skeleton and invisible.
    none->InitObjectBreak(ObjectThrow_ZHdl());
    EXPECT_FALSE(none->IsVisible());
    EXPECT_EQ(none->GetSkelObject().GetPtr(), nullptr);
}

TEST_F(ObjectsBreakTest, APieceSpinsAtAHundredDegreesASecond) {
    // Several frame lengths, because the turn must grow with time and not with the number of
    // updates.
    const f32 frames[] = {0.016f, 0.1f, 0.5f, 1.0f};
    for (f32 dt : frames) {
        SCOPED_TRACE(dt);
        ObjectsBreak_Z* b = Breaker(2, BREAK_FLAG_SPIN);
        b->GetObjectMove(0)->Speed = Vec3f(3, 0, 0);  // spins about (0, 1, 0)
        EXPECT_TRUE(b->CheckObjectMove(0, dt));
        EXPECT_TRUE(b->CheckObjectMove(1, dt));  // no speed: the rotation is kept
        const Quat q = b->SpinRot[0];
        // The angle of a unit quaternion is twice the arc cosine of w, and 100 degrees are
        // 1.7453293 radians. For 0.5 s that is 50 degrees. The arc cosine is inexact near w = 1,
        // where the short frame lies, hence the wide tolerance.
        EXPECT_NEAR(2.0f * std::acos(q.w), dt * 1.7453293f, 2e-3f);
        EXPECT_NEAR(q.x, 0.0f, 1e-6f);
        EXPECT_NEAR(q.z, 0.0f, 1e-6f);
        EXPECT_GT(q.y, 0.0f);
        EXPECT_FLOAT_EQ(b->SpinRot[1].w, 1.0f);
    }
}

TEST_F(ObjectsBreakTest, AFadingPieceShrinksAndIsRemovedBelowTheLimit) {
    ObjectsBreak_Z* b = Breaker(2, BREAK_FLAG_FADE);
    b->GetObjectMove(0)->FadeTime = 2.0f;
    b->FadeScale[0] = 0.5f;
    b->GetObjectMove(1)->FadeTime = 0.0f;
    b->Update(1.0f);
    // After 1 of 2 seconds half the time is left, and half of the starting scale 0.5 is 0.25.
    EXPECT_NEAR(b->FadeFactor[0], 0.25f, 1e-6f);
    EXPECT_TRUE(b->IsVisible());
    // This leaves 0.0001 s of the fade time. The piece goes already, since it is removed below a
    // small limit and not at exactly zero.
    b->Update(0.9999f);
    EXPECT_EQ(b->GetObjectMove(0), nullptr);
    b->Update(100.0f);
    ASSERT_NE(b->GetObjectMove(1), nullptr);  // fade time 0: it never fades
    EXPECT_FLOAT_EQ(b->FadeFactor[1], 1.0f);
    EXPECT_TRUE(b->IsVisible());
}

TEST_F(ObjectsBreakTest, PiecesGoWhenTheSkeletonGoes) {
    ObjectsBreak_Z* b = Breaker(3, 0);
    ObjectThrow_Z* intact = b->BreakObject;
    // The breaking mover reaches the skeleton through the intact object. Once that handle is
    // empty, the next update has to drop the pieces, because there are no bones left to move.
    intact->SkelObject = Skel_ZHdl();
    b->Update(0.1f);
    EXPECT_EQ(b->GetNbObjectMove(), 0);
    EXPECT_FALSE(b->IsVisible());
}

// ---- pieces of a loaded skeleton ----

TEST_F(ObjectsBreakTest, FourHiddenSubObjectsGiveFourHiddenPiecesAtTheBreakBones) {
    ObjectThrow_Z* intact = Intact(16, 4, 2);
    ASSERT_NE(intact, nullptr);
    Skel_Z* skel = SkelOf(intact);
    ObjectsBreak_Z* b = NewMover<ObjectsBreak_Z>("ObjectsBreak_Z");
    // Begins capturing after the skeleton is built, so the records hold only what InitObjectBreak
    // reports.
    AssertCapture capture;
    b->InitObjectBreak(ObjectThrow_ZHdl(intact->GetHandle()));
    EXPECT_TRUE(capture.records.empty());
    ASSERT_EQ(b->GetNbSlots(), 4);
    // The slots exist with their bones and start places, but none counts as live. A piece becomes
    // live when a record is added for it, as Launch does.
    EXPECT_EQ(b->GetNbObjectMove(), 0);  // ready: hidden and inactive
    EXPECT_FALSE(b->IsVisible());
    for (s32 k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(b->Objects[k].BoneNode, skel->GetBoneNode(BREAK_FIRST_BONE + k));
        ASSERT_NE(b->Objects[k].BoneNode, nullptr);
        char name[16];
        std::snprintf(name, sizeof name, "HIDE_%02d", static_cast<int>(k + 1));
        // Pieces and bones are matched by position and not by name: piece 0 drives "HIDE_01"
        // although the first hidden sub-object is called "HIDE_".
        EXPECT_EQ(b->Objects[k].BoneNode->GetNameRef(), Name_Z(name));
        ExpectVec(b->StartPos[k], Vec3f(static_cast<f32>(k + 1), 0, 0.5f));
        EXPECT_FLOAT_EQ(b->StartRot[k].w, 1.0f);
        ExpectVec(b->StartScale[k], Vec3f(1, 1, 1));
        EXPECT_EQ(b->LinkIndex[k], skel->GetOtherDatasLinkNode(static_cast<s16>(BREAK_FIRST_BONE + k)));
    }
    for (const char* n : {"HIDE_", "HIDE_01", "HIDE_02", "HIDE_03"}) EXPECT_TRUE(Hidden(skel, n)) << n;
    EXPECT_FALSE(Hidden(skel, "SHOW_"));
}

TEST_F(ObjectsBreakTest, PiecesBeyondSixteenOrWithoutABoneAreLeftOutWithOneReport) {
    const struct {
        // Made is the smallest of 16, the number of bones and the number of pieces: 20 pieces on
        // 16 bones give 16, 4 on 2 give 2, and 3 without a bone give none.
        s32 Bones, Pieces, Made;
    } cases[] = {{16, 20, 16}, {2, 4, 2}, {0, 3, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Pieces);
        ObjectThrow_Z* intact = Intact(c.Bones, c.Pieces, 0);
        ASSERT_NE(intact, nullptr);
        ObjectsBreak_Z* b = NewMover<ObjectsBreak_Z>("ObjectsBreak_Z");
        AssertCapture capture;
        b->InitObjectBreak(ObjectThrow_ZHdl(intact->GetHandle()));
        EXPECT_EQ(b->GetNbSlots(), c.Made);
        // One report for the whole set, however many pieces were left out.
        EXPECT_EQ(capture.records.size(), 1u);
        for (s32 k = 0; k < b->GetNbSlots(); ++k) EXPECT_NE(b->Objects[k].BoneNode, nullptr);
    }
}

TEST_F(ObjectsBreakTest, ResetHidesThePiecesShowsTheIntactPartsAndUpdatesTheSkeleton) {
    ObjectThrow_Z* intact = Intact(4, 3, 2);
    ASSERT_NE(intact, nullptr);
    Skel_Z* skel = SkelOf(intact);
    ObjectsBreak_Z* b = NewMover<ObjectsBreak_Z>("ObjectsBreak_Z");
    b->InitObjectBreak(ObjectThrow_ZHdl(intact->GetHandle()));
    // Broken: pieces shown and flying, the intact parts hidden.
    skel->UnhideObjects("HIDE_", true);
    skel->HideObjects("SHOW_", true);
    ASSERT_GE(Launch(b, 0, Vec3f(1, 0, 0)), 0);
    BoneNode_Z* bone = b->Objects[0].BoneNode;
    bone->SetTranslation(Vec3f(7, 7, 7));
    // There are three pieces on four bones, so the fourth bone is not put back by Reset. Its new
    // place shows in its world position only once the skeleton has been updated.
    BoneNode_Z* other = skel->GetBoneNode(BREAK_FIRST_BONE + 3);  // a bone no piece drives
    other->SetTranslation(Vec3f(0, 2, 0));
    // Cleared first, so that finding it set afterwards proves that Reset sets it.
    b->DisableFlag(MOVE_FLAG_FRAME_2);
    b->Reset();
    EXPECT_EQ(b->GetNbObjectMove(), 0);
    EXPECT_TRUE(b->HasFlag(MOVE_FLAG_FRAME_2));
    for (const char* n : {"HIDE_", "HIDE_01", "HIDE_02"}) EXPECT_TRUE(Hidden(skel, n)) << n;
    for (const char* n : {"SHOW_", "SHOW_01"}) EXPECT_FALSE(Hidden(skel, n)) << n;
    ExpectVec(bone->Translation, Vec3f(1, 0, 0.5f));    // the piece back at its place
    ExpectVec(other->GetWorldTranslation(), Vec3f(0, 2, 0));  // the skeleton was updated
}

TEST_F(ObjectsBreakTest, ARemovedPieceIsHiddenAndBackAtItsBonesPlace) {
    ObjectThrow_Z* intact = Intact(4, 4, 0);
    ASSERT_NE(intact, nullptr);
    Skel_Z* skel = SkelOf(intact);
    ObjectsBreak_Z* b = NewMover<ObjectsBreak_Z>("ObjectsBreak_Z");
    b->InitObjectBreak(ObjectThrow_ZHdl(intact->GetHandle()));
    skel->UnhideObjects("HIDE_", true);
    const s32 i = Launch(b, 1, Vec3f(0, 0, 0));
    ASSERT_EQ(i, 0);  // the first free slot
    // Slot 0 now drives the bone of piece 1. Emptying slot 1 keeps two slots from sharing one
    // bone.
    b->Objects[1].BoneNode = nullptr;
    BoneNode_Z* bone = skel->GetBoneNode(BREAK_FIRST_BONE + 1);
    ASSERT_EQ(b->Objects[0].BoneNode, bone);
    bone->EnableBoneFlag(0x100);
    bone->SetTranslation(Vec3f(3, -2, 1));
    // A quarter turn about x, with w given first. Together with the moved translation it makes
    // sure the removal has something to put back.
    bone->SetRotation(Quat(0.7071068f, 0.7071068f, 0, 0));
    b->RemoveObjectMove(0);
    EXPECT_EQ(b->GetNbObjectMove(), 0);
    EXPECT_FALSE(bone->GetBoneFlag() & 0x100);
    EXPECT_TRUE(Hidden(skel, "HIDE_02"));   // the sub-object named like the bone
    EXPECT_FALSE(Hidden(skel, "HIDE_01"));  // the others stay as they were
    // The place and rotation come from the start values kept for slot 0, where the piece was
    // launched, so the comparison uses that index.
    ExpectVec(bone->Translation, b->StartPos[0]);
    EXPECT_FLOAT_EQ(bone->Rotation.w, b->StartRot[0].w);
    EXPECT_FLOAT_EQ(bone->Rotation.x, b->StartRot[0].x);
}

TEST_F(ObjectsBreakTest, PiecesMovedByThePassArePlacedInTheIntactNodesFrame) {
    const Quat yaw90(0.7071068f, 0, 0.7071068f, 0);  // +z onto +x
    ObjectThrow_Z* intact = Intact(4, 2, 0, Vec3f(10, 2, -3), yaw90);
    ASSERT_NE(intact, nullptr);
    Skel_Z* skel = SkelOf(intact);
    ObjectsBreak_Z* b = NewMover<ObjectsBreak_Z>("ObjectsBreak_Z");
    b->InitObjectBreak(ObjectThrow_ZHdl(intact->GetHandle()));
    // The speeds are in world space: 2 along z and 1 along y. In half a second the pieces move 1
    // and 0.5.
    ASSERT_EQ(Launch(b, 0, Vec3f(0, 0, 2), BREAK_FLAG_SPIN), 0);
    ASSERT_EQ(Launch(b, 1, Vec3f(0, 1, 0)), 1);
    // Bone 1 at (1, 0, 0.5) in the node, which turns it onto (0.5, 0, -1) and moves it.
    const Vec3f start0 = b->GetPos(0);
    // The node's place (10, 2, -3) plus the turned offset (0.5, 0, -1).
    ExpectVec(start0, Vec3f(10.5f, 2, -4));
    const Vec3f start1 = b->GetPos(1);
    for (s32 i = 0; i < 2; ++i) PassObject(b, i, 0.5f);
    // The pass writes the bones' local places. The skeleton must be updated before GetPos can show
    // the new world positions.
    skel->Update();
    ExpectVec(b->GetPos(0), start0 + Vec3f(0, 0, 1));
    ExpectVec(b->GetPos(1), start1 + Vec3f(0, 0.5f, 0));
    // In the node's frame: world +z is the node's -x.
    ExpectVec(skel->GetBoneNode(BREAK_FIRST_BONE)->Translation, Vec3f(0, 0, 0.5f));
    // The node is turned about y, so world up is also up in its frame: the second bone goes from
    // (2, 0, 0.5) to (2, 0.5, 0.5). The first one moved 1 along world z and so went from x 1 to x
    // 0.
    ExpectVec(skel->GetBoneNode(BREAK_FIRST_BONE + 1)->Translation, Vec3f(2, 0.5f, 0.5f));
}

}  // namespace
