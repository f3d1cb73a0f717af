// The character's carrying: the grab search and its refusals, the placing on the carry bone (the
// pick-up messages and path, the rotation, volumes, chains, a missing bone), the throw (velocity,
// wall, floor and ceiling corrections, message 65 and the categories, the partner), Slerp, and the
// shadow of a carried object and of a rider.
#include <gtest/gtest.h>

#include <cmath>

#include "Engine/Agents/VehiculeMove_Z.h"
#include "Tests/Engine/Agents/HandsFixture.h"

namespace {

// A thrown mover that counts its volume and shadow passes (and the flags its shadow pass saw), and
// whose body sphere can be set by hand.
struct HeldThing : ObjectThrow_Z {
    // The counters and captured flags stay at zero until a pass reaches the object, so a test can
    // tell a pass that never ran from one that ran with other flags.
    static BaseObject_Z* New() { return new HeldThing; }
    s32 Volumes = 0, Shadows = 0;
    u32 VolumeZoneFlag = 0;
    u64 ShadowFlags = 0;
    bool OwnBody = false;
    Vec3f BodyOffset{0, 0, 0};
    f32 BodyRadius = 0.1f;
    void UpdateVolume(SeadZone_Z& zone, bool first) override {
        ++Volumes;
        // The zone's flag is copied during the call because the caller owns the zone; the base
        // version still runs, so volume messages are queued as usual.
        VolumeZoneFlag = zone.ZoneFlag;
        ObjectThrow_Z::UpdateVolume(zone, first);
    }
    void UpdateShadow(SeadZone_Z&, f32, s32) override {
        ++Shadows;
        // The flags are captured inside the call because the carrier switches the shadow bits on
        // only for its duration; after it returns they are off again. The base pass is not run.
        ShadowFlags = Flags;
    }
    bool GetSphere(Sphere_Z& out, u16 kind, s32 index) override {
        // Only the "DURL" kind is replaced, and only once OwnBody is set. The sphere is built from
        // the current position, so it follows the object when a correction moves it.
        if (!OwnBody || kind != MOVE_SPHERE_DURL) return ObjectThrow_Z::GetSphere(out, kind, index);
        out = Sphere_Z(GetPos(0) + BodyOffset, BodyRadius);
        return true;
    }
};

// A vehicle that counts its shadow passes.
struct ShadeVehicle : VehiculeMove_Z {
    static BaseObject_Z* New() { return new ShadeVehicle; }
    s32 Shadows = 0;
    void UpdateShadow(SeadZone_Z&, f32, s32) override { ++Shadows; }
};

class CarryTest : public HandsTest {
protected:
    void SetUp() override {
        HandsTest::SetUp();
        // Each class is registered after the parent it names where that parent comes from these
        // fixtures: HandsTest::SetUp has already registered LodMove_Z, and VehiculeMove_Z precedes
        // ShadeVehicle.
        gData.ClassMgr->RegisterClass("HeldThing", "ObjectThrow_Z", HeldThing::New);
        gData.ClassMgr->RegisterClass("VehiculeMove_Z", "LodMove_Z", VehiculeMove_Z::NewObject);
        gData.ClassMgr->RegisterClass("ShadeVehicle", "VehiculeMove_Z", ShadeVehicle::New);
    }
    // A graspable ball of radius r at p in the world, with a HandAgent holding its mover (a
    // HeldThing, or a character mover); agentless movers are made with mover false.
    template <class T = HeldThing> T* Thing(const Vec3f& p, f32 r = 0.1f, HandAgent** agent = nullptr,
                                           const char* cls = "HeldThing", bool mover = true) {
        Node_Z* n = Ball(world, p, r);
        T* m = NewMover<T>(cls);
        HandAgent* a = static_cast<HandAgent*>(gData.ClassMgr->NewObject("HandAgent").GetPtr());
        // With mover false the mover is still made and bound to the node below; only the agent's
        // link to it is left out, so the ball is there to be found but its agent names no mover.
        if (mover) a->SetObjectMove(BaseObject_ZHdl(m->GetHandle()));
        Node_ZHdl h = H(n);
        a->UseNode(h);
        m->SetNodeObject(h, 0);
        if (agent) *agent = a;
        return m;
    }
    void Search(LodMove_Z* m) {
        // The zone lives only for this call, so repeated searches do not add up in the count of
        // live zones. Start and end positions are the same: the carrier stands still.
        TestZone z(world);
        m->UpdateCollisionCarrying(z.Zone, m->GetPos(0), m->GetPos(0));
    }
    // The carrying's messages queued for the agent (the balls of these worlds also answer the
    // volume test: its messages are left out).
    static std::vector<std::pair<int, BaseObject_Z*>> CarryMail(const ABC_Agent* a) {
        std::vector<std::pair<int, BaseObject_Z*>> out;
        // Numbers 55 to 59 inclusive are dropped and the rest keep their queue order, which lets
        // the tests compare whole lists and so notice an extra or repeated message.
        for (const auto& mail : Mail(a))
            if (mail.first < 55 || mail.first > 59) out.push_back(mail);
        return out;
    }
    static std::vector<int> Numbers(const ABC_Agent* a) {
        std::vector<int> out;
        for (const auto& mail : CarryMail(a)) out.push_back(mail.first);
        return out;
    }
    static Vec3f WorldPos(ObjectMove_Z* m) { return static_cast<Node_Z*>(m->Node)->GetWorldTranslation(); }
};

// The carrier's "COLLECT" sphere, widened by 1.1: centre (50, 0.5, 50.5), radius 0.55.
const Vec3f Here(50, 0, 50);

// Distance is measured to the ball's surface. From the centre (50, 0.5, 50.5), far is 0.4 away
// less its radius 0.1, giving 0.3; near is 0.2 less 0.1, giving 0.1. Both are within 0.55, so
// distance alone decides.
TEST_F(CarryTest, TheNearerContactIsTakenAndTheFirstFoundOnATie) {
    LodMove_Z* m = Character(Here);
    HeldThing* far = Thing(Vec3f(50, 0.5f, 50.9f));    // 0.3 from the sphere's surface
    HeldThing* near = Thing(Vec3f(50.2f, 0.5f, 50.5f));  // 0.1
    (void)far;
    Search(m);
    EXPECT_EQ(static_cast<ObjectThrow_Z*>(m->Carrying), near);
    EXPECT_EQ(static_cast<ObjectThrow_Z*>(near->Carrier), m);
    // The value -10 marks a pick-up that has not been placed yet; the first LinkCarrying sees it,
    // sends the opening messages and sets the time to 0.
    EXPECT_EQ(m->CarryTime, -10.0f);

    LodMove_Z* tie = Character(Vec3f(20, 0, 20));
    // Both balls are 0.3 from the centre along x. 20.3 and 19.7 lie evenly about 20 in a range
    // where floats are equally spaced, so they round alike and the tie is exact.
    HeldThing* a = Thing(Vec3f(20.3f, 0.5f, 20.5f));
    HeldThing* b = Thing(Vec3f(19.7f, 0.5f, 20.5f));
    // The zone is opened here and not through Search because its list is read afterwards: the
    // winner of a tie is whichever ball the zone lists first, not the one made first.
    TestZone z(world);
    tie->UpdateCollisionCarrying(z.Zone, tie->GetPos(0), tie->GetPos(0));
    ObjectMove_Z* first = nullptr;
    for (s32 i = 0; i < z.Zone.GetCount() && !first; ++i)
        for (HeldThing* t : {a, b})
            if (z.Zone[i].Node == static_cast<Node_Z*>(t->Node)) first = t;
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(static_cast<ObjectThrow_Z*>(tie->Carrying), first);
}

// Each round changes one condition on an otherwise takeable object; Free changes none and shows
// that the setup itself works. Being carried or having a partner bars a plain thrown object, but
// not a character.
TEST_F(CarryTest, EachRefusalLeavesTheCandidate) {
    enum Case { CarrierRefuses, ObjectRefuses, AlreadyCarries, HasSon, NoMover, Carried, Partnered, CharCarried,
                CharPartnered, Free };
    for (Case c : {CarrierRefuses, ObjectRefuses, AlreadyCarries, HasSon, NoMover, Carried, Partnered, CharCarried,
                   CharPartnered, Free}) {
        SCOPED_TRACE(c);
        HandAgent* mine = nullptr;
        HandAgent* theirs = nullptr;
        LodMove_Z* m = Character(Here, 1.0f, Vec3f(0, 1.5f, 0.3f), &mine);
        const bool character = c == CharCarried || c == CharPartnered;
        ObjectThrow_Z* o = character ? static_cast<ObjectThrow_Z*>(Thing<LodMove_Z>(Vec3f(50.2f, 0.5f, 50.5f), 0.1f,
                                                                                  &theirs, "LodMove_Z"))
                                     : Thing(Vec3f(50.2f, 0.5f, 50.5f), 0.1f, &theirs, "HeldThing", c != NoMover);
        // HandAgent answers 2 by default, which lets the grab go on; 1 is the refusal.
        if (c == CarrierRefuses) mine->Answer = 1;
        if (c == ObjectRefuses) theirs->Answer = 1;
        // This one lies far out of reach, so the search cannot pick it. It serves as the load
        // already in the hands, or as the collision partner, depending on the case.
        HeldThing* other = Thing(Vec3f(10, 0, 10));
        if (c == AlreadyCarries) m->SetCarrying(ObjectThrow_ZHdl(other->GetHandle()));
        if (c == HasSon) static_cast<Node_Z*>(o->Node)->AddSon(H(NewNode("SON")), false, false);
        LodMove_Z* elsewhere = Character(Vec3f(30, 0, 30));
        if (c == Carried || c == CharCarried) elsewhere->SetCarrying(ObjectThrow_ZHdl(o->GetHandle()));
        // The partner is written straight into the field, so the object looks like one just thrown
        // without a throw having been run.
        if (c == Partnered || c == CharPartnered) o->CollisionPartner = ObjectMove_ZHdl(other->GetHandle());
        Search(m);
        const bool taken = c == CharCarried || c == CharPartnered || c == Free;
        EXPECT_EQ(static_cast<ObjectThrow_Z*>(m->Carrying) == o, taken);
        if (c == AlreadyCarries) {
            EXPECT_EQ(static_cast<ObjectThrow_Z*>(m->Carrying), other);
        }
        // Taking a character out of another's hands must also clear the former carrier's side, or
        // two carriers would place the same object.
        if (c == CharCarried) {
            EXPECT_EQ(static_cast<ObjectThrow_Z*>(elsewhere->Carrying), nullptr);
        }
        // The carrier is asked first (1), then the object (2).
        if (c == CarrierRefuses) {
            EXPECT_EQ(theirs->Asked, std::vector<u64>{});
        }
        if (c == Free) {
            EXPECT_EQ(mine->Asked, std::vector<u64>{1});
            EXPECT_EQ(theirs->Asked, std::vector<u64>{2});
        }
        // Every round uses the same spot, so both carriers let go and the object leaves the world;
        // otherwise the next search would find the leftover too. The carriers need no removal,
        // since Character does not file them in the grids.
        m->SetCarrying(ObjectThrow_ZHdl());
        elsewhere->SetCarrying(ObjectThrow_ZHdl());
        static_cast<Node_Z*>(o->Node)->Remove(false, false);
    }
}

TEST_F(CarryTest, ACarrierOrVehicleOfTheCarrierIsNotTaken) {
    // A carries B; B's search finds A within reach.
    LodMove_Z* b = Thing<LodMove_Z>(Vec3f(50, 0, 50.4f), 0.3f, nullptr, "LodMove_Z");
    LodMove_Z* a = Thing<LodMove_Z>(Vec3f(50, 0, 50.9f), 0.3f, nullptr, "LodMove_Z");
    a->SetCarrying(ObjectThrow_ZHdl(b->GetHandle()));
    // Without this pair in place the search below could leave A alone for some other reason and
    // the test would prove nothing.
    ASSERT_EQ(static_cast<ObjectThrow_Z*>(a->Carrying), b);
    Search(b);
    EXPECT_EQ(static_cast<ObjectThrow_Z*>(b->Carrying), nullptr);
    EXPECT_EQ(static_cast<ObjectThrow_Z*>(a->Carrying), b);
    // B rides C: C is not taken either.
    a->SetCarrying(ObjectThrow_ZHdl());
    // A leaves the world so that C can stand on the same spot and be the only candidate there.
    static_cast<Node_Z*>(a->Node)->Remove(false, false);
    LodMove_Z* c = Thing<LodMove_Z>(Vec3f(50, 0, 50.9f), 0.3f, nullptr, "LodMove_Z");
    b->Vehicule = ObjectMove_ZHdl(c->GetHandle());
    Search(b);
    EXPECT_EQ(static_cast<ObjectThrow_Z*>(b->Carrying), nullptr);
}

// ---- the placing ----

class PlaceTest : public CarryTest {
protected:
    // A carrier at Here with the carry bone at Bone, and a box at Lying turned by yaw, taken.
    void Take(f32 yaw = 0.5f) {
        // The box is turned and its node updated before SetCarrying, so the pick-up starts from
        // the turned pose. Each call makes a new pair, which is why tests that loop get fresh
        // counters and mail.
        carrier = Character(Here, 1.0f, Bone, &mine);
        box = Thing(Lying, 0.1f, &theirs);
        Node_Z* n = box->Node;
        n->SetRotation(Quat(yaw, Vec3f(0, 1, 0)));
        n->Changed();
        n->Update();
        carrier->SetCarrying(ObjectThrow_ZHdl(box->GetHandle()));
    }
    void Place(f32 carryTime) {
        // Setting the clock by hand lets a test ask for any moment of the pick-up without running
        // frames: -10 replays the first placing, 0 to 0.2 is the path, and later times mean held.
        carrier->CarryTime = carryTime;
        carrier->LinkCarrying(Here, Quat(1, 0, 0, 0));
    }
    BoneNode_Z* CarryBoneNode() { return static_cast<Skel_Z*>(carrier->SkelObject)->GetBoneNode(17); }
    // Smoothstep from a to b, flat at both ends: s = 0.1 gives 0.01 * 2.8 = 0.028 of the way, s =
    // 0.5 gives exactly half.
    static Vec3f Curve(const Vec3f& a, const Vec3f& b, f32 s) { return a + (b - a) * (s * s * (3 - 2 * s)); }

    const Vec3f Bone{0, 1.5f, 0.3f};
    const Vec3f Lying{50, 0.5f, 51};
    LodMove_Z* carrier = nullptr;
    HeldThing* box = nullptr;
    HandAgent* mine = nullptr;
    HandAgent* theirs = nullptr;
};

TEST_F(PlaceTest, TheFirstPlacingSendsSixtyOneThenSixtyThreeAndSixtyFourOnceHeld) {
    Take();
    carrier->LinkCarrying(Here, Quat(1, 0, 0, 0));
    EXPECT_EQ(CarryMail(mine), (std::vector<std::pair<int, BaseObject_Z*>>{{LOD_MSG_PICKED, theirs}}));
    EXPECT_EQ(CarryMail(theirs), (std::vector<std::pair<int, BaseObject_Z*>>{{LOD_MSG_PICK_START, mine}}));
    EXPECT_EQ(carrier->CarryTime, 0.0f);
    ExpectVec(WorldPos(box), Lying);  // not moved yet
    // The pick-up lasts 0.2, and the end itself still belongs to it: at 0.2 the carried state is
    // not yet set.
    for (f32 t : {0.1f, 0.2f}) {
        Place(t);
        EXPECT_FALSE(box->HasFlag(MOVE_FLAG_CARRY_STATE)) << t;
    }
    EXPECT_EQ(Numbers(theirs), std::vector<int>{LOD_MSG_PICK_START});
    // Two placings after the end must give one held message, so the message goes with the change
    // of state and not with each placing.
    for (f32 t : {0.25f, 0.4f}) Place(t);
    EXPECT_TRUE(box->HasFlag(MOVE_FLAG_CARRY_STATE));
    EXPECT_EQ(Numbers(theirs), (std::vector<int>{LOD_MSG_PICK_START, LOD_MSG_PICK_HELD}));
    EXPECT_EQ(Numbers(mine), std::vector<int>{LOD_MSG_PICKED});
}

TEST_F(PlaceTest, ThePathRunsSmoothlyFromWhereItLayToTheBone) {
    Take();
    // This first placing only starts the path at the lying position; the calls below then choose
    // points on it.
    Place(-10.0f);
    const Vec3f from = Lying, to = Here + Bone;
    for (f32 s : {0.0f, 0.01f, 0.05f, 0.1f}) {
        // s is the fraction of the 0.2 pick-up time, so s = 0.05 is placed at 0.01.
        Place(s * 0.2f);
        ExpectVec(WorldPos(box), Curve(from, to, s), 1e-4f);
    }
    // Zero speed at the start: a hundredth of the way in time is far less than a hundredth of the way.
    Place(0.002f);
    EXPECT_LT((WorldPos(box) - from).GetNorm(), 0.001f * (to - from).GetNorm());
    // The curve is symmetric: at 0.198, s is 0.99 and about 0.0003 of the way remains, as much as
    // was covered at 0.002.
    Place(0.198f);
    EXPECT_LT((WorldPos(box) - to).GetNorm(), 0.001f * (to - from).GetNorm());
    // The bone moves: its motion is added from s = 0.1 on, whole once the pick-up is over.
    const Vec3f shift(0, 0, 0.2f);
    CarryBoneNode()->GetWorldMatrixPtr()->SetMatrixTrans(Bone + shift);
    // The path still aims at the old bone position and the shift is blended in: nothing at s =
    // 0.05 and 0.1, 0.4 of it at 0.5 and 0.8 at 0.9. At 0.3 the object sits on the moved bone.
    for (f32 s : {0.05f, 0.1f, 0.5f, 0.9f}) {
        Place(s * 0.2f);
        ExpectVec(WorldPos(box), Curve(from, to, s) + shift * (s > 0.1f ? s - 0.1f : 0.0f), 1e-4f);
    }
    Place(0.3f);
    ExpectVec(WorldPos(box), to + shift, 1e-5f);
}

TEST_F(PlaceTest, TheObjectKeepsItsYawOrTakesTheBoneRotation) {
    const Quat bone(0.3f, Vec3f(1, 0, 0));
    for (bool boneRot : {false, true}) {
        SCOPED_TRACE(boneRot);
        Take(0.5f);
        CarryBoneNode()->SetRotInWorld(bone);
        if (boneRot) {
            box->EnableFlag(LOD_FLAG_CARRY_BONE_ROT);
        } else {
            box->DisableFlag(LOD_FLAG_CARRY_BONE_ROT);
        }
        Place(-10.0f);
        // 0.5 is past the 0.2 pick-up, so the final rotation is tested and not a blend on the way
        // to it.
        Place(0.5f);
        // Without the flag the object's yaw is applied inside the bone's frame, so it still tilts
        // with the bone; with the flag its own yaw is dropped.
        const Quat want = boneRot ? bone : bone * Quat(0.5f, Vec3f(0, 1, 0));
        const Quat got = static_cast<Node_Z*>(box->Node)->GetRotInWorld();
        // A quaternion and its negative are the same rotation, so the absolute dot product is
        // compared with 1.
        EXPECT_NEAR(std::fabs(got.DotProduct(want)), 1.0f, 1e-3f);  // the table functions
        EXPECT_NEAR(std::fabs(box->CurRot.DotProduct(want)), 1.0f, 1e-3f);
        EXPECT_EQ(box->RotBlendTime, ObjectThrow_Z::RotBlendDuration);  // no blend while carried
    }
}

TEST_F(PlaceTest, AnObjectThatTriggersVolumesStillDoesWhileCarried) {
    for (bool volumes : {false, true}) {
        SCOPED_TRACE(volumes);
        carrier = Character(Here, 1.0f, Bone, &mine);
        box = Thing(Lying, 0.1f, &theirs);
        // The flag must go before SetCarrying, which swaps the object's own flags for carried
        // ones; the carried bit 40 records whether it had volumes.
        if (!volumes) box->DisableFlag(MOVE_FLAG_VOLUMES);
        carrier->SetCarrying(ObjectThrow_ZHdl(box->GetHandle()));
        EXPECT_EQ(box->HasFlag(MOVE_FLAG_CARRIED_40), volumes);
        Place(-10.0f);
        Place(0.1f);
        // Both placings count, including the first one, which does not move the object yet.
        EXPECT_EQ(box->Volumes, volumes ? 2 : 0);
        if (volumes) {
            EXPECT_EQ(box->VolumeZoneFlag, WORLD_QUERY_ZONE_FLAG);
        }
    }
    // With two zones live no third is opened: the placing goes on without the volumes.
    TestZone a(world), b(world);
    // The box is the one from the last round, with volumes on and two passes counted. Skipping the
    // pass for want of a zone is normal here, so no assert may be recorded.
    AssertCapture capture;
    Place(0.15f);
    EXPECT_EQ(SeadZone_Z::SeadZonesCount, 2);
    EXPECT_EQ(box->Volumes, 2);
    EXPECT_TRUE(capture.records.empty());
}

TEST_F(PlaceTest, ACarriedCharacterPlacesWhatItCarries) {
    carrier = Character(Here, 1.0f, Bone);
    LodMove_Z* middle = Character(Vec3f(40, 0, 40), 1.0f, Vec3f(0, 0.8f, 0));
    box = Thing(Vec3f(45, 0, 45));
    carrier->SetCarrying(ObjectThrow_ZHdl(middle->GetHandle()));
    middle->SetCarrying(ObjectThrow_ZHdl(box->GetHandle()));
    // The middle character's own pick-up is put past its end, so the box goes straight to its bone
    // and not along a path.
    middle->CarryTime = 1.0f;
    // Only the outer carrier is linked by the test. The box must follow through the middle one:
    // bone height 1.5 plus 0.8 puts it at y = 2.3.
    Place(1.0f);
    ExpectVec(WorldPos(middle), Here + Bone, 1e-5f);
    ExpectVec(WorldPos(box), Here + Bone + Vec3f(0, 0.8f, 0), 1e-5f);
}

TEST_F(PlaceTest, AChainIsPlacedFourLevelsDeepAndALoopEnds) {
    std::vector<LodMove_Z*> chain;
    // The six stand 10 apart with carry bones 1 above their feet, so a placed link n ends at
    // height n and an untouched one stays recognisable at its own x.
    for (s32 i = 0; i < 6; ++i) chain.push_back(Character(Vec3f(10.0f * i, 0, 5), 1.0f, Vec3f(0, 1, 0)));
    for (s32 i = 0; i < 5; ++i) {
        chain[i]->SetCarrying(ObjectThrow_ZHdl(chain[i + 1]->GetHandle()));
        chain[i]->CarryTime = 1.0f;
    }
    AssertCapture capture;
    chain[0]->LinkCarrying(Vec3f(0, 0, 0), Quat(1, 0, 0, 0));
    for (s32 i = 1; i <= 4; ++i) ExpectVec(WorldPos(chain[i]), Vec3f(0, f32(i), 0), 1e-5f);
    // The fifth link is beyond the depth limit: it stays where it stood and the cut is reported
    // once.
    ExpectVec(WorldPos(chain[5]), Vec3f(50, 0, 5));
    EXPECT_EQ(capture.records.size(), 1u);

    // Two characters made to carry each other by hand: the placing still ends.
    LodMove_Z* a = Character(Vec3f(70, 0, 70), 1.0f, Vec3f(0, 1, 0));
    LodMove_Z* b = Character(Vec3f(80, 0, 80), 1.0f, Vec3f(0, 1, 0));
    // The handles are written directly because the test needs a loop whatever SetCarrying would do
    // with one. The depth limit is what ends the recursion.
    a->Carrying = ObjectThrow_ZHdl(b->GetHandle());
    b->Carrying = ObjectThrow_ZHdl(a->GetHandle());
    a->CarryTime = b->CarryTime = 1.0f;
    capture.Clear();
    a->LinkCarrying(Vec3f(0, 0, 0), Quat(1, 0, 0, 0));
    EXPECT_EQ(capture.records.size(), 1u);
    // The loop is opened again so that the movers are not torn down while still carrying each
    // other.
    a->Carrying = b->Carrying = ObjectThrow_ZHdl();
}

TEST_F(PlaceTest, WithoutTheCarryBoneThePairIsDissolved) {
    Take();
    // Character builds bones 0 to 17, so index 40 does not exist in the skeleton.
    carrier->CarryBone = 40;
    AssertCapture capture;
    const u64 before = box->GetFlag();
    carrier->LinkCarrying(Here, Quat(1, 0, 0, 0));
    EXPECT_EQ(capture.records.size(), 1u);
    EXPECT_FALSE(carrier->Carrying.IsValid());
    EXPECT_FALSE(box->Carrier.IsValid());
    EXPECT_TRUE(box->HasFlag(MOVE_FLAG_SHADOW));  // its own flags back
    EXPECT_FALSE(box->HasFlag(MOVE_FLAGS_CARRIED));
    EXPECT_NE(before & MOVE_FLAGS_CARRIED, 0u);
    // The release is the only message: the missing bone is noticed before the pick-up is
    // announced.
    EXPECT_EQ(Numbers(mine), std::vector<int>{THROW_MSG_RELEASED});
    // The pair is already gone, so a second placing has nothing to do and must not report again.
    carrier->LinkCarrying(Here, Quat(1, 0, 0, 0));
    EXPECT_EQ(capture.records.size(), 1u);
}

// ---- the throw ----

class ThrowCarryTest : public PlaceTest {
protected:
    // Carrier at Here turned by yaw about y, holding the box (in the world) at held.
    void Hold(const Vec3f& held, f32 yaw = 0.0f) {
        Take(0.0f);
        Node_Z* cn = carrier->Node;
        cn->SetRotation(Quat(yaw, Vec3f(0, 1, 0)));
        // Character leaves the node outside the world; the throw needs its world id to look for
        // walls, floors and ceilings around it.
        cn->SetWorldId(world->Root->GetWorldId(), false);
        cn->Changed();
        cn->Update();
        // The box is put in place directly and not through LinkCarrying, so the throw starts from
        // a known point with the pick-up never begun.
        box->SetPos(held, 0);
        static_cast<Node_Z*>(box->Node)->Update();
    }
};

TEST_F(ThrowCarryTest, ThePitchTurnsTheThrowInTheFacingPlane) {
    for (f32 yaw : {0.0f, 1.5707964f})
        for (f32 pitch : {0.0f, 0.5f, -0.5f}) {
            SCOPED_TRACE(testing::Message() << yaw << " " << pitch);
            Hold(Lying, yaw);
            ObjectMoveData_Z data;
            data.ThrowSpeed = 7.0f;
            data.ThrowPitch = pitch;
            carrier->ThrowCarrying(&data, -1);
            const Vec3f v = data.Speed;
            const Vec3f facing = static_cast<Node_Z*>(carrier->Node)->GetWorldForward();
            EXPECT_NEAR(v.GetNorm(), 7.0f, 3e-3f);  // the table functions
            // The cross product of facing and up is the normal of the vertical plane through the
            // facing, so a zero dot product means no sideways part.
            EXPECT_NEAR(v * (facing ^ Vec3f(0, 1, 0)), 0.0f, 1e-3f);  // in the facing plane
            // The height of the speed over its length is the sine of the pitch: 7 at pitch 0.5
            // gives about 3.36 upward or downward. Only the size is checked here, the sign below.
            EXPECT_NEAR(std::asin(std::fabs(v.y) / 7.0f), std::fabs(pitch), 3e-3f);
            // The sign as the engine's rotation about x gives it.
            const f32 sy = (Quat(pitch, Vec3f(1, 0, 0)) * Vec3f(0, 0, 1)).y;
            EXPECT_TRUE(pitch == 0.0f || (v.y > 0) == (sy > 0));
            EXPECT_GT(v * facing, 0.0f);
            EXPECT_EQ(static_cast<ObjectMove_Z*>(data.Thrower), carrier);
            ExpectVec(box->Speed, v, 1e-5f);
            EXPECT_TRUE(box->HasFlag(MOVE_FLAG_LIVE_TIME));
            // The thrown box would otherwise still lie in the world when the next round puts a new
            // one at the same place.
            static_cast<Node_Z*>(box->Node)->Remove(false, false);
        }
}

TEST_F(ThrowCarryTest, AWallBetweenKeepsTheObjectOnTheCarriersSide) {
    Hold(Lying);
    // The wall faces the carrier at z = 50 and the box is held beyond it at 51. The expected z of
    // 50.48 is the contact at 50.5 drawn back by 0.02.
    WallAt(Vec3f(50, 0, 50.6f), Vec3f(0, 0, -1));
    ObjectMoveData_Z data;
    carrier->ThrowCarrying(&data, -1);
    // The sweep from the carrier's body to the object's meets the wall at z = 50.5 (radius 0.1).
    ExpectVec(WorldPos(box), Vec3f(50, 0.5f, 50.48f), 1e-4f);
    EXPECT_NE(CollideBits(carrier->Node), 0u);  // put back after the corrections
}

TEST_F(ThrowCarryTest, FloorAndCeilingCorrections) {
    const struct {
        const char* Name;
        Vec3f Lo, Hi;
        f32 WantY;
    } cases[] = {
        {"a floor above its base", Vec3f(49, 0.3f, 50.9f), Vec3f(51, 0.6f, 51.1f), 0.6f},   // ray down from 0.8 meets 0.6
        {"a ceiling over its top", Vec3f(49, 0.9f, 50.9f), Vec3f(51, 1.2f, 51.1f), 0.4f},   // top 1.0 reaches 0.1 in
        {"nothing", Vec3f(60, 0, 60), Vec3f(61, 1, 61), 0.5f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Hold(Lying);
        // The body sphere is raised above the object's origin: with the box at y = 0.5 its centre
        // is at 0.8 and it spans 0.6 to 1.0. The floor lifts the origin to 0.6; the ceiling at 0.9
        // pushes it down by 0.1 to 0.4.
        box->OwnBody = true;
        box->BodyOffset = Vec3f(0, 0.3f, 0);
        box->BodyRadius = 0.2f;
        Node_Z* b = nullptr;
        BlockAt(c.Lo, c.Hi, &b);
        ObjectMoveData_Z data;
        carrier->ThrowCarrying(&data, -1);
        EXPECT_NEAR(WorldPos(box).y, c.WantY, 1e-4f);
        // Block and box both leave the world, or they would take part in the next case's
        // corrections.
        b->Remove(false, false);
        static_cast<Node_Z*>(box->Node)->Remove(false, false);
    }
}

TEST_F(ThrowCarryTest, SixtyFiveGoesToTheNamedAgentWhoseCheckIsRestarted) {
    Hold(Lying);
    HandAgent* named = nullptr;
    HeldThing* stand = Thing(Vec3f(70, 0, 70), 0.1f, &named);
    theirs->Named = Agent_ZHdl(named->GetHandle());
    // The check is switched on beforehand so that a restart can be seen: had the throw only
    // activated it again, the log would read "+1 on". The log is then cleared of this setup call.
    named->ActivateCategory(CAT_CHECK_THROWN);
    named->Log.clear();
    ObjectMoveData_Z data;
    carrier->ThrowCarrying(&data, -1);
    EXPECT_EQ(CarryMail(named), (std::vector<std::pair<int, BaseObject_Z*>>{{LOD_MSG_THROWN, carrier}}));
    EXPECT_EQ(named->Log, std::vector<std::string>{"+1 off"});  // deactivated, then activated
    EXPECT_EQ(Numbers(theirs), std::vector<int>{});
    // The carrier does not collide with the named agent's mover until they part; the pair is over.
    EXPECT_EQ(static_cast<ObjectMove_Z*>(carrier->CollisionPartner), stand);
    EXPECT_EQ(static_cast<ObjectMove_Z*>(box->CollisionPartner), carrier);
    EXPECT_FALSE(carrier->Carrying.IsValid());
    EXPECT_FALSE(box->Carrier.IsValid());
}

TEST_F(ThrowCarryTest, ThrownObjectAndCarrierKeepApartUntilSeparated) {
    Hold(Lying);
    ObjectMoveData_Z data;
    carrier->ThrowCarrying(&data, 7);  // a message is not used: thrown from where it is
    ExpectVec(WorldPos(box), Lying, 1e-5f);
    EXPECT_EQ(static_cast<ObjectMove_Z*>(carrier->CollisionPartner), box);
    carrier->DisableCollision(world, 0.0f, 0);
    // Disabling swaps the colliding bit for the kept one, which remembers that the node did
    // collide; RestoreCollision turns it back once the two no longer touch.
    EXPECT_EQ(CollideBits(box->Node), u32(MOVE_NODE_COLLIDE_KEPT));
    TestZone z(world);
    carrier->RestoreCollision(z.Zone, 0);
    EXPECT_EQ(CollideBits(box->Node), u32(NODE_COLLIDES));
    EXPECT_FALSE(box->Carrier.IsValid());
}

TEST_F(ThrowCarryTest, WithNoZoneFreeTheObjectIsThrownFromWhereItIs) {
    Hold(Lying);
    WallAt(Vec3f(50, 0, 50.6f), Vec3f(0, 0, -1));
    // Two live zones are the limit, so the throw cannot open its own and goes without the
    // corrections; the wall that would have stopped the box at 50.48 is not seen.
    TestZone a(world), b(world);
    AssertCapture capture;
    ObjectMoveData_Z data;
    carrier->ThrowCarrying(&data, -1);
    // Unlike the volume pass of a placing, a throw without a zone is reported, yet it still goes
    // through: the pair ends and the object flies.
    EXPECT_EQ(capture.records.size(), 1u);
    EXPECT_EQ(SeadZone_Z::SeadZonesCount, 2);
    ExpectVec(WorldPos(box), Lying, 1e-5f);
    EXPECT_FALSE(carrier->Carrying.IsValid());
    EXPECT_TRUE(box->HasFlag(MOVE_FLAG_LIVE_TIME));
}

TEST_F(ThrowCarryTest, ANullRecordIsRefused) {
    Hold(Lying);
    AssertCapture capture;
    carrier->ThrowCarrying(nullptr, -1);
    EXPECT_EQ(capture.records.size(), 1u);
    // The refusal comes before anything is released, so the carrier still holds the box.
    EXPECT_EQ(static_cast<ObjectThrow_Z*>(carrier->Carrying), box);
}

// ---- Slerp ----

TEST(LodSlerp, EndsAreExactAndOppositesStayOnTheFirst) {
    // This test has no fixture to fill the math tables, and the quaternions below are built with
    // them.
    MathInitTables();
    const Quat q = Quat(0.7f, Vec3f(0.6f, 0.8f, 0));
    // The same rotation with all signs turned, so the dot product is -1 and the usual division by
    // the sine of the angle would break down. The first input is kept until t reaches 1, where the
    // second is returned as it is.
    const Quat negq(-q.w, -q.x, -q.y, -q.z);
    for (f32 t : {0.0f, 0.25f, 0.5f, 0.999f}) {
        const Quat r = Slerp(q, negq, t);
        EXPECT_FLOAT_EQ(r.w, q.w) << t;
        EXPECT_FLOAT_EQ(r.x, q.x) << t;
        EXPECT_FLOAT_EQ(r.y, q.y) << t;
        EXPECT_FLOAT_EQ(r.z, q.z) << t;
    }
    const Quat one = Slerp(q, negq, 1.0f);
    EXPECT_EQ(one.w, negq.w);
    EXPECT_EQ(one.x, negq.x);
    for (f32 t : {0.0f, 0.3f, 1.0f}) {
        // Equal inputs are the other degenerate case: the angle between them is zero, and so is
        // its sine.
        const Quat same = Slerp(q, q, t);
        EXPECT_FLOAT_EQ(same.w, q.w);
        EXPECT_FLOAT_EQ(same.y, q.y);
    }
    const Quat a(1, 0, 0, 0), b = Quat(1.5707964f, Vec3f(0, 1, 0));
    EXPECT_EQ(Slerp(a, b, 0.0f).w, a.w);
    EXPECT_EQ(Slerp(a, b, 1.0f).y, b.y);
    const Quat half = Slerp(a, b, 0.5f);
    // Half of a quarter turn is 45 degrees, and a quaternion holds half the angle: 22.5 degrees,
    // or 0.3926991 radians.
    EXPECT_NEAR(half.w, std::cos(0.3926991f), 3e-3f);
    EXPECT_NEAR(half.y, std::sin(0.3926991f), 3e-3f);
}

// ---- the shadow ----

TEST_F(PlaceTest, ACarriedObjectCastsItsStoredShadowForOneCall) {
    const struct {
        u64 Carried;
        s32 Calls;
        u64 During;
    } cases[] = {
        {MOVE_FLAG_CARRIED_10, 1, MOVE_FLAG_SHADOW},
        {MOVE_FLAG_CARRIED_20, 1, MOVE_FLAG_REFLECTION},
        {MOVE_FLAG_CARRIED_10 | MOVE_FLAG_CARRIED_20, 1, MOVE_FLAG_SHADOW | MOVE_FLAG_REFLECTION},
        {0, 0, 0},
    };
    for (const auto& c : cases) {
        Take();
        // SetCarrying has stored the box's own shadow bits, so they are cleared first and the box
        // carries exactly the bits of the case: 10 stands for shadow, 20 for reflection.
        box->DisableFlag(MOVE_FLAG_CARRIED_10 | MOVE_FLAG_CARRIED_20);
        box->EnableFlag(c.Carried);
        TestZone z(world);
        carrier->UpdateShadow(z.Zone, 0.02f, 0);
        EXPECT_EQ(box->Shadows, c.Calls);
        EXPECT_EQ(box->ShadowFlags & (MOVE_FLAG_SHADOW | MOVE_FLAG_REFLECTION), c.During);
        // The real flags are lent for the call only; the stored bits must survive it, or the
        // object would lose its shadow on the next pass.
        EXPECT_FALSE(box->HasFlag(MOVE_FLAG_SHADOW | MOVE_FLAG_REFLECTION));
        EXPECT_EQ(box->GetFlag() & (MOVE_FLAG_CARRIED_10 | MOVE_FLAG_CARRIED_20), c.Carried);
    }
}

TEST_F(CarryTest, ARiderTakesItsVehiclesShadowPassAndCastsNone) {
    LodMove_Z* rider = Character(Here);
    ShadeVehicle* v = Thing<ShadeVehicle>(Vec3f(50, 0, 48), 0.5f, nullptr, "ShadeVehicle");
    Node_Z* vn = v->Node;
    HandSkel* seat = static_cast<HandSkel*>(gData.ClassMgr->NewObject("HandSkel").GetPtr());
    // The skeleton is filled up to and including the seat bone, since the rider's place on the
    // vehicle is looked up by that index.
    for (s32 i = 0; i <= LOD_SEAT_BONE; ++i) Bone(seat, Vec3f(0, 0.5f, 0));
    vn->SetObjectDatas(ObjectDatas_ZHdl(seat->GetHandle()));
    Node_Z* rn = rider->Node;
    // The bit is set first so that its clearing by the pass can be seen.
    rn->EnableFlag(NODE_SHADOW_DATA);
    rider->Vehicule = ObjectMove_ZHdl(v->GetHandle());
    ASSERT_EQ(rider->GetVehicule(), v);
    GroundAt(0.0f);
    rider->DisableCollision(world, 0.0f, 0);  // the pass takes the vehicle out of the queries
    ASSERT_EQ(CollideBits(vn), u32(MOVE_NODE_COLLIDE_KEPT));
    TestZone z(world);
    rider->UpdateShadow(z.Zone, 0.02f, 0);
    EXPECT_EQ(v->Shadows, 1);
    EXPECT_EQ(rn->GetFlag() & NODE_SHADOW_DATA, 0u);
    // The vehicle must collide again after its shadow pass although the rider had taken it out;
    // the full pair of bits is compared only after RestoreCollision.
    EXPECT_NE(vn->GetFlag() & NODE_COLLIDES, 0u);
    rider->RestoreCollision(z.Zone, 0);
    EXPECT_EQ(CollideBits(vn), u32(NODE_COLLIDES));
    // Not riding: the character's own shadow pass.
    rider->Vehicule = ObjectMove_ZHdl();
    rn->EnableFlag(NODE_SHADOW_DATA);
    rider->UpdateShadow(z.Zone, 0.02f, 0);
    // The count is still 1: once the rider has no vehicle, its shadow pass no longer reaches the
    // old one.
    EXPECT_EQ(v->Shadows, 1);
}

}  // namespace
