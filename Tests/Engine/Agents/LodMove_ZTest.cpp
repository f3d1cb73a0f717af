// The character mover: the commit and its yaw, the pass's situations and sub-steps, the
// moving-sphere step on planes (ground following, slopes, walls, the push limits, the snap), the
// ground reaction, ground placement and the vehicle mover.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "Engine/Agents/LodMove_Z.h"
#include "Engine/Agents/VehiculeMove_Z.h"
#include "Engine/Scene/HFogData_Z.h"
#include "Tests/Engine/Agents/ThrowFixture.h"
#include "Tests/Support/CollisionReference.h"
#include "Tests/Support/SceneAnimRecord.h"

namespace {

// A one-sided infinite plane through its node's position: segments meet it from the normal's side,
// spheres touch it within their radius.
struct Plane : Object_Z {
    static BaseObject_Z* New() { return new Plane; }
    Vec3f N{0, 1, 0};
    u64 SurfaceFlags = 0x2;
    // A segment that starts behind the plane or does not run against the normal misses. The
    // distance comes from the height over the plane divided by the rate of descent, so an origin 2
    // above with direction.normal = -0.5 meets it at 4. A hit already in res survives unless the
    // new one is strictly nearer, so of two coincident planes the one asked first wins.
    bool GetCollisionLines(Node_Z* node, ObjectDatas_Z* data, const Segment_Z& s, ColLineResult_Z& res, u64, u64) override {
        const f32 d0 = (s.Origin - node->GetWorldTranslation()) * N;
        const f32 dn = s.Direction * N;
        // The negated comparison also turns away a NaN direction, and it keeps the division below
        // away from zero.
        if (!(dn < 0.0f) || d0 < 0.0f) return false;
        const f32 t = d0 / -dn;
        if (t > s.Length || (res.Hit && !(t < res.Dist))) return false;
        const Vec3f p = s.Origin + s.Direction * t;
        res.Hit = true;
        res.Dist = t;
        res.Pos = Vec4f(p.x, p.y, p.z, 1.0f);
        res.Normal = Vec4f(N.x, N.y, N.z, 0.0f);
        res.Node = node;
        res.Object = this;
        res.ObjectDatas = data;
        res.Index = 0;
        res.Flags = SurfaceFlags;
        return true;
    }
    bool GetCollisionSphere(Node_Z* node, ObjectDatas_Z*, const Sphere_Z& s, ColSphereResultArray_Z& out, u64, u64) override {
        const f32 d = (s.Center - node->GetWorldTranslation()) * N;
        // Both bounds are strict: a sphere exactly one radius away does not touch, and neither
        // does one whose centre lies a full radius or more behind the plane. The push tests rely
        // on this, as a sphere pushed out to its radius stops reporting contacts.
        if (!(d < s.Radius) || !(d > -s.Radius)) return false;
        ColSphereResult_Z& r = out[out.Add()];
        r.Pos = s.Center - N * d;
        // The distance is signed, negative once the centre has passed behind the plane, so the
        // depth Radius - Dist keeps growing the further the sphere sinks in.
        r.Dist = d;
        r.Normal = N;
        r.Node = node;
        r.Flags = SurfaceFlags;
        r.Index = 0;
        return true;
    }
};

// Touches every sphere, pushing it alternately to +x and -x.
struct Shaker : Object_Z {
    static BaseObject_Z* New() { return new Shaker; }
    s32 Calls = 0;
    bool GetCollisionSphere(Node_Z* node, ObjectDatas_Z*, const Sphere_Z& s, ColSphereResultArray_Z& out, u64, u64) override {
        // Even calls push to +x and odd calls to -x, so the first contact is always towards +x and
        // the count doubles as the number of sphere queries made.
        const Vec3f n = (Calls++ & 1) ? Vec3f(-1, 0, 0) : Vec3f(1, 0, 0);
        ColSphereResult_Z& r = out[out.Add()];
        // The contact is built from the sphere itself and is 0.05 deep wherever the sphere goes,
        // so no push can ever resolve it.
        r.Dist = s.Radius - 0.05f;
        r.Pos = s.Center - n * r.Dist;
        r.Normal = n;
        r.Node = node;
        r.Flags = 0x2;
        return true;
    }
};

// A character whose body sphere "DURL" is centred Height above the feet with radius Radius, and
// which records the start of every sub-step and counts the sphere contacts.
struct TestLod : LodMove_Z {
    static BaseObject_Z* New() { return new TestLod; }
    // With these defaults the sphere's lowest point is 0.5 - 0.4 = 0.1 above the feet, so a floor
    // at foot level does not touch the body at the start of a step.
    f32 Height = 0.5f, Radius = 0.4f;
    bool HasBody = true;
    std::vector<Vec3f> Steps;
    s32 Contacts = 0;
    // The position is read through ObjectMove_Z explicitly because the virtual GetPos of a rider
    // answers with the vehicle's position. Any kind other than the body sphere is refused, and
    // clearing HasBody refuses that one too.
    bool GetSphere(Sphere_Z& out, u16 kind, s32) override {
        if (kind != MOVE_SPHERE_DURL || !HasBody) return false;
        out = Sphere_Z(ObjectMove_Z::GetPos(0) + Vec3f(0, Height, 0), Radius);
        return true;
    }
    // The start is stored before the base class runs, so Steps holds one entry per sub-step and
    // its size is the sub-step count. The end of the last sub-step is not in the list; a test that
    // needs it must add the committed position itself.
    void UpdateCollisionMovingSphere(SeadZone_Z& zone, const Vec3f& s, const Vec3f& m, f32 r,
                                     StaticArray_Z<Sphere_Z, 10, 0, 1>& list, const Sphere_Z& main, Vec3f& p) override {
        Steps.push_back(s);
        LodMove_Z::UpdateCollisionMovingSphere(zone, s, m, r, list, main, p);
    }
    bool UpdateCollisionSphereFlag(const ColSphereResult_Z& c, const Vec3f& p) override {
        ++Contacts;
        return LodMove_Z::UpdateCollisionSphereFlag(c, p);
    }
    void EndUpdateCollision(SeadZone_Z& zone, const Vec3f& pos, const Vec3f& start, const Vec3f& newPos, f32 dt,
                            s32 index) override {
        ++Ends;
        LodMove_Z::EndUpdateCollision(zone, pos, start, newPos, dt, index);
    }
    void UpdateCollisionVolume(World_Z* w, bool first) override {
        ++Volumes;
        LodMove_Z::UpdateCollisionVolume(w, first);
    }
    void UpdateCollisionShadow(World_Z* w, f32 dt) override {
        ++Shadows;
        LodMove_Z::UpdateCollisionShadow(w, dt);
    }
    // Each counter goes up before the call is passed on to LodMove_Z, so the tests learn how often
    // the hook was reached while the real behaviour still takes place.
    s32 Ends = 0, Volumes = 0, Shadows = 0;
    using LodMove_Z::SubStepCount;
};

// A skeleton whose bones the test places by hand.
struct SeatSkel : Skel_Z {
    static BaseObject_Z* New() { return new SeatSkel; }
    // Only the pointer is stored. The fixture's bones vector owns the bone and deletes it at
    // teardown.
    void AddBone(BoneNode_Z* b) { Bones.Add(b); }
};

// Fixture on top of ThrowTest that registers the classes used here by name and builds characters,
// vehicles and planes in the test world. Objects are made through the class manager, so a new test
// class must be registered in SetUp before a helper can create it.
class LodMoveTest : public ThrowTest {
protected:
    // The base set-up has to run first, since the registrations below go through gData.ClassMgr.
    void SetUp() override {
        ThrowTest::SetUp();
        ClassManager_Z& c = *gData.ClassMgr;
        c.RegisterClass("LodMove_Z", "ObjectThrow_Z", LodMove_Z::NewObject);
        c.RegisterClass("VehiculeMove_Z", "LodMove_Z", VehiculeMove_Z::NewObject);
        c.RegisterClass("TestLod", "LodMove_Z", TestLod::New);
        c.RegisterClass("Plane", "Object_Z", Plane::New);
        c.RegisterClass("Shaker", "Object_Z", Shaker::New);
        c.RegisterClass("SeatSkel", "ObjectDatas_Z", SeatSkel::New);
        c.RegisterClass("AnimFrame_Z", "ResourceObject_Z", CountingSceneAnim::New);
        c.RegisterClass("HFogData_Z", "ObjectData_Z", HFogData_Z::NewObject);
    }
    // The bones go last: skeletons hold raw pointers to them, so they must stay alive while the
    // base class tears down.
    void TearDown() override {
        ThrowTest::TearDown();
        for (BoneNode_Z* b : bones) delete b;
        bones.clear();
    }
    // A vehicle at p turned by rot whose skeleton has seat bones 0 .. 14 with the seat at seat.
    VehiculeMove_Z* Vehicle(const Vec3f& p, const Quat& rot, const Vec3f& seat) {
        Node_Z* n = Body(p, 0.5f);
        SeatSkel* skel = static_cast<SeatSkel*>(gData.ClassMgr->NewObject("SeatSkel").GetPtr());
        // The bound is inclusive because the seat is looked up by index: the skeleton needs
        // LOD_SEAT_BONE + 1 bones for that index to exist. All bones but the seat stay at the
        // origin.
        for (s32 i = 0; i <= LOD_SEAT_BONE; ++i) {
            BoneNode_Z* b = new BoneNode_Z;
            bones.push_back(b);
            // The bone needs a world matrix of its own before the pointer to it is fetched and
            // written.
            b->TakeWorldMatrix();
            b->GetWorldMatrixPtr()->SetIdentity();
            if (i == LOD_SEAT_BONE) b->GetWorldMatrixPtr()->SetMatrixTrans(seat);
            skel->AddBone(b);
        }
        n->SetObjectDatas(ObjectDatas_ZHdl(skel->GetHandle()));
        n->SetRotation(rot);
        // The rotation is brought into the node's world matrix here, before the mover is attached,
        // so the seat is turned with the vehicle from the start.
        n->Changed();
        n->Update();
        VehiculeMove_Z* v = NewMover<VehiculeMove_Z>("VehiculeMove_Z");
        v->SetNodeObject(H(n), 0);
        return v;
    }
    // Owns every bone made by the tests, those of vehicles and those of carrying hands alike.
    std::vector<BoneNode_Z*> bones;
    // The node is placed at the feet, not at the body centre; the body sphere is derived from it
    // by TestLod::GetSphere.
    TestLod* Character(const Vec3f& feet) {
        Node_Z* n = Body(feet, 0.1f);
        TestLod* m = NewMover<TestLod>("TestLod");
        m->SetNodeObject(H(n), 0);
        return m;
    }
    // The plane is unbounded in its own collision functions, but the object carries a bounding
    // sphere of 60, so test geometry should stay well within that distance of p. Planes stay in
    // the world until the test ends unless their NODE_COLLIDES flag is cleared.
    Node_Z* PlaneAt(const Vec3f& p, const Vec3f& n, u64 flags = 0x2) {
        Plane* o = static_cast<Plane*>(gData.ClassMgr->NewObject("Plane").GetPtr());
        o->SetBSphere(Sphere_Z(Vec3f(0, 0, 0), 60.0f));
        o->N = n;
        o->SurfaceFlags = flags;
        return InWorld(o, p, "PLANE");
    }
    // One sub-step of the walking collision from s by m, with the pass's list (the main sphere).
    Vec3f Step(TestLod* m, const Vec3f& s, const Vec3f& step) {
        // The main sphere is given relative to the feet, so its centre is just the height; the
        // start position s is passed separately.
        Sphere_Z main(Vec3f(0, m->Height, 0), m->Radius);
        StaticArray_Z<Sphere_Z, 10, 0, 1> list;
        list.Add(main);
        Vec3f p;
        TestZone z(world);
        m->UpdateCollisionMovingSphere(z.Zone, s, step, m->Radius, list, main, p);
        return p;
    }
    // The committed position and rotation, read once the node is updated (as the move pass does).
    static Vec3f PosOf(ObjectMove_Z* m) {
        static_cast<Node_Z*>(m->Node)->Update();
        return m->ObjectMove_Z::GetPos(0);
    }
    static Quat RotOf(ObjectMove_Z* m) {
        static_cast<Node_Z*>(m->Node)->Update();
        return m->GetRot(0);
    }
    // Holds only for a rotation purely about y, with w and y as cosine and sine of half the angle:
    // w = y = 0.7071 gives 2 * atan2(0.7071, 0.7071) = Pi / 2. Zero faces +z and positive angles
    // turn towards +x.
    static f32 YawOf(const Quat& q) { return 2.0f * std::atan2(q.y, q.w); }
};

constexpr f32 Pi = 3.14159265f;

TEST_F(LodMoveTest, InitAndResetSetTheCharacterDefaults) {
    TestLod* m = Character(Vec3f(0, 0, 0));
    EXPECT_EQ(m->GetFlag() & LOD_FLAGS_DEFAULT, LOD_FLAGS_DEFAULT);
    ExpectVec(m->GetDownVec(), Vec3f(0, -1, 0));
    EXPECT_FLOAT_EQ(m->GetObject_Ray_Add_Down(), 0.1f);
    EXPECT_EQ(m->CarryBone, 17);
    EXPECT_EQ(m->ClingBone1, 5);
    EXPECT_EQ(m->ClingBone2, 6);
    // The fields are spoiled on purpose so that the checks after Reset show which ones it restores
    // and which it leaves alone.
    m->DownVec = Vec3f(1, 0, 0);
    m->CarryBone = 3;
    m->ExtraDepl = Vec3f(1, 2, 3);
    m->Reset();
    ExpectVec(m->GetDownVec(), Vec3f(0, -1, 0));
    ExpectVec(m->ExtraDepl, Vec3f(0, 0, 0));
    EXPECT_EQ(m->CarryBone, 3);  // Reset keeps the bones
    EXPECT_EQ(m->GetFlag() & LOD_FLAGS_DEFAULT, LOD_FLAGS_DEFAULT);
}

TEST_F(LodMoveTest, CommitTurnsTowardsTheFrontPoint) {
    // Front is an offset from the new position, and the expected yaw is atan2(x, z) of it: (1, 0,
    // 1) gives atan2(1, 1) = Pi / 4.
    struct Case {
        Vec3f Front;
        f32 Yaw;
    } cases[] = {{Vec3f(-1, 0, 0), -Pi / 2}, {Vec3f(0, 0, 1), 0.0f}, {Vec3f(1, 0, 1), Pi / 4}, {Vec3f(1, 0, 0), Pi / 2}};
    for (const Case& c : cases) {
        TestLod* m = Character(Vec3f(0, 0, 0));
        // A new position away from the origin tells the two possible references apart. For the
        // first case the front point is (0, 0, 2): seen from the new position that is yaw -Pi / 2,
        // seen from the old one it would be 0.
        const Vec3f np(1, 0, 2);
        m->Update(Vec3f(0, 0, 0), np, np + c.Front, 0.02f, 0);
        ExpectVec(PosOf(m), np);
        EXPECT_NEAR(YawOf(RotOf(m)), c.Yaw, 3e-3f);  // the table functions
        EXPECT_NEAR(RotOf(m).x, 0.0f, 1e-6f);
        EXPECT_NEAR(RotOf(m).z, 0.0f, 1e-6f);
    }
}

TEST_F(LodMoveTest, CommitOfAPlainNodeOrACarriedCharacterKeepsTheRotation) {
    TestLod* m = Character(Vec3f(0, 0, 0));
    static_cast<Node_Z*>(m->Node)->EnableFlag(LOD_NODE_PLAIN);
    // The front point lies towards -x of the new position, so a turn would show as w = 0.7071
    // instead of 1.
    m->Update(Vec3f(0, 0, 0), Vec3f(1, 0, 0), Vec3f(0, 0, 0), 0.02f, 0);
    ExpectVec(PosOf(m), Vec3f(1, 0, 0));
    EXPECT_NEAR(RotOf(m).w, 1.0f, 1e-6f);

    // Live time: committed as a thrown object (position, no turn towards front).
    TestLod* thrown = Character(Vec3f(0, 0, 0));
    thrown->EnableFlag(MOVE_FLAG_LIVE_TIME);
    thrown->Update(Vec3f(0, 0, 0), Vec3f(3, 0, 0), Vec3f(4, 0, 0), 0.02f, 0);
    ExpectVec(PosOf(thrown), Vec3f(3, 0, 0));
    EXPECT_NEAR(RotOf(thrown).w, 1.0f, 1e-6f);

    TestLod* carried = Character(Vec3f(5, 0, 0));
    TestLod* carrier = Character(Vec3f(9, 0, 0));
    // The carrier's link alone decides this: the carried character's own commit leaves it at x =
    // 5, although both the new position and the front point ask for something else.
    carrier->SetCarrying(ObjectThrow_ZHdl(carried->GetHandle()));
    carried->Update(Vec3f(5, 0, 0), Vec3f(7, 0, 0), Vec3f(7, 0, 1), 0.02f, 0);
    ExpectVec(PosOf(carried), Vec3f(5, 0, 0));
}

// The count is the length divided by half the radius, rounded up and held between 1 and 20. With
// radius 0.25 a length of 0.3 gives 0.3 / 0.125 = 2.4, so 3, and 3.3 gives 26.4, so 20. A length
// of 1e30 would not fit an s32, so the bound must act before the conversion. A zero or negative
// radius has no usable step size and yields 1.
TEST_F(LodMoveTest, SubStepCountIsBoundedAndDefinedForAZeroRadius) {
    struct Case {
        f32 Len, R;
        s32 N;
    } cases[] = {{0.3f, 0.25f, 3}, {1.1f, 0.25f, 9}, {0.0f, 0.25f, 1}, {3.3f, 0.25f, 20}, {1e30f, 0.25f, 20},
                 {1.0f, 0.0f, 1}, {1.0f, -1.0f, 1}};
    for (const Case& c : cases) EXPECT_EQ(TestLod::SubStepCount(c.Len, c.R), c.N) << c.Len << " " << c.R;
}

// Twenty steps of 0.125 cover 2.5 of the 3.3 asked for. The remaining 0.8 is not made up by longer
// steps, which could jump through a wall, but reported as dropped motion.
TEST_F(LodMoveTest, PassCutsALongMotionIntoTwentyHalfRadiusSteps) {
    PlaneAt(Vec3f(0, 0, 0), Vec3f(0, 1, 0));
    TestLod* m = Character(Vec3f(0, 0, 0));
    m->Height = 0.5f;
    m->Radius = 0.25f;
    m->EnableFlag(LOD_FLAG_COLLIDE);
    Vec3f newPos(3.3f, 0, 0), front(3.3f, 0, 1), dir(0, 0, 1);
    TestZone z(world);
    m->UpdateCollision(z.Zone, Vec3f(0, 0, 0), newPos, front, dir, 0.02f, 0);
    EXPECT_EQ(m->Steps.size(), 20u);
    EXPECT_NEAR(newPos.x, 2.5f, 1e-4f);
    EXPECT_NEAR(m->GetDroppedMotion(), 0.8f, 1e-4f);
    // Facing follows the motion.
    EXPECT_GT(front.x - newPos.x, 0.0f);
}

TEST_F(LodMoveTest, PassSituations) {
    // One zone serves all the situations below; each block makes a fresh character so that no
    // flags or recorded steps leak from one to the next.
    TestZone z(world);
    // Without character collision: the new position stays, front = pos + dir.
    {
        TestLod* m = Character(Vec3f(0, 0, 0));
        m->DisableFlag(LOD_FLAG_COLLIDE);
        // The front point starts at the origin to show that it is rewritten from the old position:
        // (0, 0, 0) + dir, not the new position + dir, which would be (1, 0, 1).
        Vec3f np(1, 0, 0), front(0, 0, 0), dir(0, 0, 1);
        m->UpdateCollision(z.Zone, Vec3f(0, 0, 0), np, front, dir, 0.02f, 0);
        ExpectVec(np, Vec3f(1, 0, 0));
        ExpectVec(front, Vec3f(0, 0, 1));
        EXPECT_TRUE(m->Steps.empty());
    }
    // Without a body sphere: nothing moves, no sub-step, no end of the pass.
    {
        TestLod* m = Character(Vec3f(0, 0, 0));
        m->EnableFlag(LOD_FLAG_COLLIDE);
        m->HasBody = false;
        Vec3f np(1, 0, 0), front(1, 0, 1), dir(0, 0, 1);
        m->UpdateCollision(z.Zone, Vec3f(0, 0, 0), np, front, dir, 0.02f, 0);
        ExpectVec(np, Vec3f(1, 0, 0));
        ExpectVec(front, Vec3f(1, 0, 1));
        EXPECT_TRUE(m->Steps.empty());
        EXPECT_EQ(m->Ends, 0);
    }
    // As a plain object (node flag 0x2000 without 0x10000000, or mover flag 0x1000000), and as a
    // thrown object (live time): no walking sub-step; each pass ends once.
    for (int kind = 0; kind < 4; ++kind) {
        SCOPED_TRACE(kind);
        TestLod* m = Character(Vec3f(0, 0, 0));
        m->EnableFlag(LOD_FLAG_COLLIDE);
        Node_Z* n = m->Node;
        if (kind == 0) n->EnableFlag(LOD_NODE_PLAIN);
        if (kind == 1) m->EnableFlag(LOD_FLAG_PLAIN);
        if (kind == 2) m->EnableFlag(MOVE_FLAG_LIVE_TIME);
        // Both node flags are set here, so this case shows that the second one overrides the
        // first.
        if (kind == 3) n->EnableFlag(LOD_NODE_PLAIN | LOD_NODE_PLAIN_OFF);  // 0x10000000 walks again
        Vec3f np(1, 0, 0), front(1, 0, 1), dir(0, 0, 1);
        m->UpdateCollision(z.Zone, Vec3f(0, 0, 0), np, front, dir, 0.02f, 0);
        // Only the last kind walks and records sub-steps, while the end of the pass is reached
        // once in all four.
        EXPECT_EQ(m->Steps.empty(), kind != 3);
        EXPECT_EQ(m->Ends, 1);
    }
    // Carried: back at its old position.
    {
        TestLod* m = Character(Vec3f(0, 0, 0));
        TestLod* carrier = Character(Vec3f(4, 0, 0));
        // The link is made on the carrier's side, and the pass of the carried character must find
        // it there.
        carrier->SetCarrying(ObjectThrow_ZHdl(m->GetHandle()));
        m->EnableFlag(LOD_FLAG_COLLIDE);
        Vec3f np(1, 0, 0), front(1, 0, 1), dir(0, 0, 1);
        m->UpdateCollision(z.Zone, Vec3f(0, 0, 0), np, front, dir, 0.02f, 0);
        ExpectVec(np, Vec3f(0, 0, 0));
        EXPECT_TRUE(m->Steps.empty());
    }
    // Standing still: keeps facing dir, one sub-step.
    {
        TestLod* m = Character(Vec3f(0, 0, 0));
        m->EnableFlag(LOD_FLAG_COLLIDE);
        // With no motion there is no direction to face, so front is built from dir. The zero
        // length still counts as one sub-step, which lets walls push a character that stands
        // still.
        Vec3f np(0, 0, 0), front(0, 0, 0), dir(1, 0, 0);
        m->UpdateCollision(z.Zone, Vec3f(0, 0, 0), np, front, dir, 0.02f, 0);
        EXPECT_EQ(m->Steps.size(), 1u);
        ExpectVec(front, Vec3f(1, 0, 0));
        EXPECT_TRUE(m->HasFlag(LOD_FLAG_NO_ACROSS));
    }
}

TEST_F(LodMoveTest, FlatFloorKeepsTheFeetOnItAndTheHorizontalPartExact) {
    PlaneAt(Vec3f(0, 0, 0), Vec3f(0, 1, 0));
    TestLod* m = Character(Vec3f(0, 0, 0));
    // The downward 0.1 is taken up by the floor while x must come through as 1 without loss, so
    // the ground correction may act along the down axis only.
    const Vec3f p = Step(m, Vec3f(0, 0, 0), Vec3f(1, -0.1f, 0));
    EXPECT_FLOAT_EQ(p.x, 1.0f);
    EXPECT_FLOAT_EQ(p.y, 0.0f);
    EXPECT_FLOAT_EQ(p.z, 0.0f);
    EXPECT_TRUE(m->HasFlag(LOD_FLAG_GROUND_80));
}

TEST_F(LodMoveTest, SlopeStepKeepsItsLengthUpAndDown) {
    const f32 a = 20.0f * Pi / 180.0f;
    // The slope passes through the origin, so the dot product of a position with n is directly its
    // height over the surface.
    const Vec3f n(-std::sin(a), std::cos(a), 0);  // rises towards +x
    PlaneAt(Vec3f(0, 0, 0), n);
    for (f32 sx : {0.1f, -0.1f}) {
        TestLod* m = Character(Vec3f(0, 0, 0));
        // The line hit is static, shared by all movers. Without the reset the second direction
        // could start from the hit the first character left behind.
        ObjectMove_Z::ColLineResult.Reset();
        const Vec3f p = Step(m, Vec3f(0, 0, 0), Vec3f(sx, -0.001f, 0));
        // The step keeps its length of 0.1 along the surface. Dropping it vertically onto the
        // slope would give 0.1 / cos 20 = 0.106 instead, and projecting it would give 0.094.
        EXPECT_NEAR(p.GetNorm(), 0.1f, 1e-5f);
        EXPECT_NEAR(p * n, 0.0f, 1e-5f);  // on the slope
        EXPECT_GT(p.x * sx, 0.0f);
    }
}

// The feet start right on the floor, yet a step with an upward part is neither pulled back down to
// it nor flagged as grounded, so a jump can leave the ground.
TEST_F(LodMoveTest, RisingStepFollowsNoGround) {
    PlaneAt(Vec3f(0, 0, 0), Vec3f(0, 1, 0));
    TestLod* m = Character(Vec3f(0, 0, 0));
    const Vec3f p = Step(m, Vec3f(0, 0, 0), Vec3f(0.1f, 0.2f, 0));
    ExpectVec(p, Vec3f(0.1f, 0.2f, 0), 1e-6f);
    EXPECT_FALSE(m->HasFlag(LOD_FLAG_GROUND_80));
}

TEST_F(LodMoveTest, NearVerticalWallPushesHorizontallyAndGivesTheReflex) {
    PlaneAt(Vec3f(1, 0, 0), Vec3f(-1, 0, 0), 0x8000000000ull | 0x2);
    TestLod* m = Character(Vec3f(0, 0, 0));
    // The step would end at x = 0.75, which is 0.25 from the wall for a radius of 0.4. The push
    // brings the centre back to 1 - 0.4 = 0.6, and the height must stay exactly 0.
    const Vec3f p = Step(m, Vec3f(0.7f, 0, 0), Vec3f(0.05f, 0, 0));
    EXPECT_NEAR(p.x, 0.6f, 1e-4f);
    EXPECT_EQ(p.y, 0.0f);
    EXPECT_TRUE(m->HasFlag(LOD_FLAG_WALL));
    EXPECT_TRUE(m->HasFlag(LOD_FLAG_REFLEX));
    // The direction kept for the reflex is the wall's normal, pointing away from the wall.
    ExpectVec(m->LastMoveDir, Vec3f(-1, 0, 0));
}

TEST_F(LodMoveTest, SteepSlopePushesUpwardAndNeverDown) {
    const f32 a = 60.0f * Pi / 180.0f;
    const Vec3f n(-std::sin(a), std::cos(a), 0);
    PlaneAt(Vec3f(1, 0, 0), n);
    TestLod* m = Character(Vec3f(0, 0, 0));
    // The sphere centre is (0.85, 0.5), so its distance is 0.15 * 0.866 + 0.5 * 0.5 = 0.38, which
    // is 0.02 inside the radius of 0.4. The contact is shallow and the normal points up and to -x,
    // so the result must move both ways.
    const Vec3f s(0.85f, 0, 0);
    const Vec3f p = Step(m, s, Vec3f(0, 0, 0));
    EXPECT_GT(p.y, 0.0f);
    EXPECT_LT(p.x, s.x);
    EXPECT_FALSE(m->HasFlag(LOD_FLAG_CEILING));
}

TEST_F(LodMoveTest, PushIsCutToItsLimitPerPass) {
    // 0.3 deep with a zero step: three passes of 0.1 with a contact each, not one of 0.3.
    PlaneAt(Vec3f(1, 0, 0), Vec3f(-1, 0, 0), 0x8000000000ull | 0x2);
    TestLod* m = Character(Vec3f(0, 0, 0));
    // The centre starts 0.1 from the wall, so it goes from 0.9 through 0.8 and 0.7 to 0.6. There
    // the distance equals the radius and the plane reports nothing more, which ends the loop.
    const Vec3f p = Step(m, Vec3f(0.9f, 0, 0), Vec3f(0, 0, 0));
    EXPECT_NEAR(p.x, 0.6f, 1e-4f);
    EXPECT_EQ(m->Contacts, 3);
}

TEST_F(LodMoveTest, OscillatingPushStopsAtThePassLimit) {
    Shaker* o = static_cast<Shaker*>(gData.ClassMgr->NewObject("Shaker").GetPtr());
    o->SetBSphere(Sphere_Z(Vec3f(0, 0, 0), 60.0f));
    InWorld(o, Vec3f(0, 0, 0), "SHAKER");
    TestLod* m = Character(Vec3f(0, 0, 0));
    // Set to a non-zero value so that the check at the end can tell that reaching the limit clears
    // it.
    m->ExtraDepl = Vec3f(1, 0, 0);
    Step(m, Vec3f(0, 0, 0), Vec3f(0, 0, 0));
    // One sphere query is made per push pass, so the number of calls is the number of passes.
    EXPECT_EQ(o->Calls, LodMove_Z::MaxPushPasses);
    EXPECT_TRUE(m->HasFlag(LOD_FLAG_PUSH_LIMIT));
    ExpectVec(m->ExtraDepl, Vec3f(0, 0, 0));
}

TEST_F(LodMoveTest, CeilingContactSetsTheCeilingFlag) {
    // The top of the sphere is at 0.5 + 0.4 = 0.9, so it reaches 0.1 through a ceiling at 0.8
    // whose normal points down.
    PlaneAt(Vec3f(0, 0.8f, 0), Vec3f(0, -1, 0));
    TestLod* m = Character(Vec3f(0, 0, 0));
    Step(m, Vec3f(0, 0, 0), Vec3f(0, 0, 0));
    EXPECT_TRUE(m->HasFlag(LOD_FLAG_CEILING));
    EXPECT_FALSE(m->HasFlag(LOD_FLAG_WALL));
}

TEST_F(LodMoveTest, TiltedDownVectorDoesNotDriftTheFeet) {
    // Down along -x, a floor facing +x; the body sphere sits off the down axis, so the foot offset
    // is not zero and must be taken off the reused hit only once.
    PlaneAt(Vec3f(0, 0, 0), Vec3f(1, 0, 0));
    TestLod* m = Character(Vec3f(0, 0, 0));
    m->DownVec = Vec3f(-1, 0, 0);
    m->Height = 0.5f;
    // The reset comes once before the loop and not inside it: the point is that each step may
    // reuse the hit of the step before.
    ObjectMove_Z::ColLineResult.Reset();
    Vec3f s(0, 0, 0);
    // Five steps of 0.1 along z add up to 0.5, while the 0.01 per step into the floor must leave x
    // at 0. An offset removed again on each reuse would add up here.
    for (int i = 0; i < 5; ++i) s = Step(m, s, Vec3f(-0.01f, 0, 0.1f));
    EXPECT_NEAR(s.x, 0.0f, 1e-4f);
    EXPECT_NEAR(s.z, 0.5f, 1e-4f);
}

TEST_F(LodMoveTest, UprightSurfaceSetsTheFlagTheNormalAndTellsTheAgent) {
    MoveAgent* groundAgent = nullptr;
    Node_Z* g = Body(Vec3f(0, 0, 0), 0.1f, &groundAgent);
    TestLod* m = Character(Vec3f(0, 0, 0));
    // A wrong starting normal shows that the value is really written.
    m->LastNormal = Vec3f(1, 0, 0);
    ColLineResult_Z hit;
    hit.Hit = true;
    hit.Node = g;
    hit.Flags = LOD_SURFACE_UPRIGHT | 0x2;
    hit.Pos = Vec4f(0, 0, 0, 1);
    // The surface is tilted, but the normal kept must be straight up and not this one: the upright
    // kind replaces the hit's normal.
    hit.Normal = Vec4f(0.6f, 0.8f, 0, 0);
    m->UpdateCollisionLineFlag(hit, Vec3f(0, 0, 0), 0);
    EXPECT_TRUE(m->HasFlag(LOD_FLAG_ON_SURFACE_8));
    ExpectVec(m->LastNormal, Vec3f(0, 1, 0));
    bool got77 = false;
    // The message is looked for among everything the character's own agent received, since other
    // mail may stand beside it.
    for (const auto& e : Mail(static_cast<Agent_Z*>(*m->GetAgent()))) got77 |= e.first == LOD_MSG_UPRIGHT_GROUND;
    EXPECT_TRUE(got77);
}

TEST_F(LodMoveTest, GroundOfTheAnimatedKindStartsTheAnimationOfItsNode) {
    // Two floors, each with a scene animation; only the one whose surface has 0x20 is started when
    // the character lands on it.
    for (u64 flags : {0x2ull, 0x2ull | LOD_SURFACE_ANIMATE}) {
        SCOPED_TRACE(flags);
        Node_Z* floor = PlaneAt(Vec3f(0, 0, 0), Vec3f(0, 1, 0), flags);
        AnimFrame_ZHdl anim = gData.ClassMgr->NewObject(Name_Z("AnimFrame_Z"), Name_Z("FLOORANIM"));
        // The animation is tied to the floor's node and then given to the world; the character
        // only knows the node it landed on and must find the animation from there.
        anim->SetNode(H(floor));
        world->AddAnimation(anim);
        CountingSceneAnim* rec = static_cast<CountingSceneAnim*>(static_cast<AnimFrame_Z*>(anim));
        TestLod* m = Character(Vec3f(0, 0, 0));
        m->EnableFlag(LOD_FLAG_COLLIDE);
        // One frame moves 1/60 along x and 1/60 down. The floor takes the downward part, so the
        // expected position keeps y = 0.
        m->Speed = Vec3f(1, -1, 0);
        Pass(m, 1.0f / 60.0f);
        ExpectVec(PosOf(m), Vec3f(1.0f / 60.0f, 0, 0));
        // At least one start is asked for rather than exactly one, as more than one ground check
        // in a pass may start it.
        if (flags & LOD_SURFACE_ANIMATE) EXPECT_GE(rec->Starts, 1);
        else EXPECT_EQ(rec->Starts, 0);
        // High in the air: no ground, no start.
        const s32 before = rec->Starts;
        // Without the reset the high character could take over the floor hit left by the low one
        // and seem to have landed.
        ObjectMove_Z::ColLineResult.Reset();
        TestLod* high = Character(Vec3f(0, 3, 0));
        high->EnableFlag(LOD_FLAG_COLLIDE);
        high->Speed = Vec3f(1, -1, 0);
        Pass(high, 1.0f / 60.0f);
        EXPECT_EQ(rec->Starts, before);
        // The next floor lies in the same plane. With this one still colliding the two would tie
        // in distance and the wrong surface flags could be the ones seen.
        floor->DisableFlag(NODE_COLLIDES);
    }
}

TEST_F(LodMoveTest, GroundOfTheNoLinkKindDoesNotCarry) {
    for (u64 flags : {0x2ull, 0x2ull | LOD_SURFACE_NO_LINK}) {
        Node_Z* floor = PlaneAt(Vec3f(0, 0, 0), Vec3f(0, 1, 0), flags);
        TestLod* m = Character(Vec3f(0, 0, 0));
        m->EnableFlag(LOD_FLAG_COLLIDE);
        // The motion has a small downward part because a rising step looks for no ground and would
        // link to nothing in either case.
        Vec3f np(0.1f, -0.05f, 0), front(0.1f, 0, 1), dir(0, 0, 1);
        TestZone z(world);
        m->UpdateCollision(z.Zone, Vec3f(0, 0, 0), np, front, dir, 0.02f, 0);
        const Node_Z* linked = m->NodeLink.Node;
        // Reads as an equivalence: linked to the floor exactly when the surface lacks the no-link
        // flag.
        EXPECT_EQ(linked == floor, flags == 0x2ull) << flags;
        floor->DisableFlag(NODE_COLLIDES);
    }
}

TEST_F(LodMoveTest, StandingCharacterMovesWithThePlatformNextFrame) {
    Node_Z* floor = PlaneAt(Vec3f(0, 0, 0), Vec3f(0, 1, 0));
    TestLod* m = Character(Vec3f(0, 0, 0));
    m->EnableFlag(LOD_FLAG_COLLIDE);
    // The speed points straight down, so any horizontal movement in the second pass can only come
    // from the platform.
    m->Speed = Vec3f(0, -1, 0);
    Pass(m, 1.0f / 60.0f);
    const Node_Z* linked = m->NodeLink.Node;
    ASSERT_EQ(linked, floor);
    // The platform moves between two passes, and its world matrix is refreshed through the root so
    // that the second pass sees the new place. The link made in the first pass is what turns this
    // into a shift of 1 for the character.
    floor->SetTranslation(Vec3f(1, 0, 0));
    floor->Changed();
    world->Root->Update();
    Pass(m, 1.0f / 60.0f);
    ExpectVec(PosOf(m), Vec3f(1, 0, 0), 1e-3f);
}

TEST_F(LodMoveTest, SetAtGroundLandsOnTheFloorOrStays) {
    PlaneAt(Vec3f(0, 0, 0), Vec3f(0, 1, 0), 0x2 | 0x100);
    TestLod* m = Character(Vec3f(0, 1, 0));
    // The collision flag of the character's node is remembered because placement must leave it as
    // it was, whether or not ground was found.
    const u32 before = static_cast<Node_Z*>(m->Node)->GetFlag() & NODE_COLLIDES;
    {
        TestZone z(world);
        // The floor is 1 below the point, within the reach of 3, so the feet land on it and the
        // return value is the surface's flags, 0x2 | 0x100.
        EXPECT_EQ(m->SetAtGroundAndRot(z.Zone, Vec3f(0, 1, 0), Quat(1, 0, 0, 0), 0.2f, 3.0f), 0x102ull);
        ExpectVec(m->GetPos(0), Vec3f(0, 0, 0));
    }
    {
        TestZone z(world);
        // With a reach of 0.5 the floor 1 below is missed. The character is then placed at the
        // given point itself and 0 is returned.
        EXPECT_EQ(m->SetAtGroundAndRot(z.Zone, Vec3f(0, 1, 0), Quat(1, 0, 0, 0), 0.2f, 0.5f), 0ull);
        ExpectVec(m->GetPos(0), Vec3f(0, 1, 0));
    }
    // Without a world nothing is placed at all: the character stays at its last position, y = 1,
    // and does not go to y = 5.
    EXPECT_EQ(m->SetAtGroundAndRot(World_ZHdl(), Vec3f(0, 5, 0), Quat(1, 0, 0, 0), 0.2f, 3.0f), 0ull);
    ExpectVec(m->GetPos(0), Vec3f(0, 1, 0));
    EXPECT_EQ(static_cast<Node_Z*>(m->Node)->GetFlag() & NODE_COLLIDES, before);
}

TEST_F(LodMoveTest, SetAtGroundTakesTheGroundsLightAndFogAndUpdatesVolumesAndShadow) {
    Node_Z* floor = PlaneAt(Vec3f(0, 0, 0), Vec3f(0, 1, 0), 0x2 | 0x100);
    HFogData_Z* fog = static_cast<HFogData_Z*>(gData.ClassMgr->NewObject("HFogData_Z").GetPtr());
    floor->SetHFog(fog);
    TestLod* m = Character(Vec3f(0, 1, 0));
    Node_Z* n = m->Node;
    CountData* data = static_cast<CountData*>(gData.ClassMgr->NewObject("LodData_Z").GetPtr());
    // The counting data has to be on the character's node, as it records how often lighting is
    // taken and from which node.
    n->SetObjectDatas(ObjectDatas_ZHdl(data->GetHandle()));
    m->EnableFlag(MOVE_FLAG_VOLUMES | MOVE_FLAG_SHADOW);
    // The world form: a zone of its own around the point.
    EXPECT_EQ(m->SetAtGroundAndRot(World_ZHdl(world->GetHandle()), Vec3f(0, 1, 0), Quat(0.7071068f, 0, 0.7071068f, 0),
                                   0.2f, 3.0f),
              0x102ull);
    ExpectVec(PosOf(m), Vec3f(0, 0, 0));
    EXPECT_NEAR(RotOf(m).y, 0.7071068f, 1e-5f);
    EXPECT_EQ(data->Lightings, 1);
    EXPECT_EQ(data->LastLightNode, floor);
    EXPECT_EQ(n->GetHFog(), fog);
    EXPECT_EQ(m->Volumes, 1);
    EXPECT_EQ(m->Shadows, 1);
    // Without ground: neither light nor fog is taken; the volumes and the shadow still follow.
    n->SetHFog(nullptr);
    {
        TestZone z(world);
        // The floor is 5 below and the reach only 1. The fog was cleared just before, so a null
        // fog afterwards proves that none was taken, and the lighting count must stay at 1.
        EXPECT_EQ(m->SetAtGroundAndRot(z.Zone, Vec3f(0, 5, 0), Quat(1, 0, 0, 0), 0.2f, 1.0f), 0ull);
    }
    EXPECT_EQ(data->Lightings, 1);
    EXPECT_EQ(n->GetHFog(), nullptr);
    EXPECT_EQ(m->Volumes, 2);
    EXPECT_EQ(m->Shadows, 2);
}

TEST_F(LodMoveTest, VehiculeHasNoCollisionNorVolumesAndKeepsItsRotation) {
    Node_Z* n = Body(Vec3f(0, 0, 0), 0.5f);
    VehiculeMove_Z* v = NewMover<VehiculeMove_Z>("VehiculeMove_Z");
    v->SetNodeObject(H(n), 0);
    EXPECT_FALSE(v->HasFlag(LOD_FLAG_COLLIDE | MOVE_FLAG_VOLUMES));
    // Both flags are forced on first, so that the check shows Reset taking them away again and not
    // merely leaving them unset.
    v->EnableFlag(LOD_FLAG_COLLIDE | MOVE_FLAG_VOLUMES);
    v->Reset();
    EXPECT_FALSE(v->HasFlag(LOD_FLAG_COLLIDE | MOVE_FLAG_VOLUMES));
    const Quat turned(0.7071068f, 0, 0.7071068f, 0);
    v->SetPosAndRot(Vec3f(0, 0, 0), turned, 0);
    // The front point lies towards -z of the new position. A character would turn to it; the
    // vehicle must keep the quarter turn set above.
    v->Update(Vec3f(0, 0, 0), Vec3f(2, 0, 0), Vec3f(2, 0, -5), 0.02f, 0);
    ExpectVec(PosOf(v), Vec3f(2, 0, 0));
    EXPECT_NEAR(RotOf(v).y, turned.y, 1e-5f);
    EXPECT_NEAR(RotOf(v).w, turned.w, 1e-5f);
    // Inside a wall it is not pushed out.
    PlaneAt(Vec3f(2, 0, 0), Vec3f(-1, 0, 0));
    // The target is 0.2 behind the wall's surface and well within a body's reach of it, so a
    // character's pass would push here.
    Vec3f np(2.2f, 0, 0), front(2.2f, 0, 1), dir(0, 0, 1);
    TestZone z(world);
    v->UpdateCollision(z.Zone, Vec3f(2, 0, 0), np, front, dir, 0.02f, 0);
    ExpectVec(np, Vec3f(2.2f, 0, 0));
}

// This vehicle has no skeleton and hence no seat bone. The character keeps its link but acts as if
// on foot: its own node is read and moved, and the vehicle stays where it is.
TEST_F(LodMoveTest, VehiculeWithoutASeatIsNotRidden) {
    Node_Z* vn = Body(Vec3f(5, 0, 0), 0.5f);
    VehiculeMove_Z* v = NewMover<VehiculeMove_Z>("VehiculeMove_Z");
    v->SetNodeObject(H(vn), 0);
    TestLod* m = Character(Vec3f(0, 0, 0));
    m->Vehicule = ObjectMove_ZHdl(v->GetHandle());
    {
        AssertCapture capture;
        EXPECT_EQ(m->GetVehicule(), nullptr);
        ExpectVec(m->GetPos(0), Vec3f(0, 0, 0));
        m->SetPos(Vec3f(1, 0, 0), 0);
        EXPECT_EQ(capture.records.size(), 1u);  // reported once for this vehicle
    }
    ExpectVec(PosOf(m), Vec3f(1, 0, 0));
    ExpectVec(PosOf(v), Vec3f(5, 0, 0));
}

TEST_F(LodMoveTest, RiderSitsOnTheSeatAndDrivesTheVehicle) {
    const Quat yaw90(0.7071068f, 0, 0.7071068f, 0);  // +z turned onto +x
    // The seat is given in the vehicle's own space. The quarter turn takes (0, 1, 0.5) to (0.5, 1,
    // 0), so with the vehicle at x = 6 the rider sits at (6.5, 1, 0).
    VehiculeMove_Z* v = Vehicle(Vec3f(5, 0, 0), yaw90, Vec3f(0, 1, 0.5f));
    TestLod* m = Character(Vec3f(0, 0, 0));
    TestLod* box = Character(Vec3f(9, 9, 9));
    m->SetCarrying(ObjectThrow_ZHdl(box->GetHandle()));
    // Held past the pick-up, on a carry bone at the skeleton's origin.
    SeatSkel* hands = static_cast<SeatSkel*>(gData.ClassMgr->NewObject("SeatSkel").GetPtr());
    // The carry bone is looked up by index, so the skeleton needs CarryBone + 1 bones.
    for (s32 i = 0; i <= m->CarryBone; ++i) {
        BoneNode_Z* b = new BoneNode_Z;
        bones.push_back(b);
        b->TakeWorldMatrix();
        b->GetWorldMatrixPtr()->SetIdentity();
        hands->AddBone(b);
    }
    m->SkelObject = Skel_ZHdl(hands->GetHandle());
    m->CarryTime = 1.0f;
    m->Vehicule = ObjectMove_ZHdl(v->GetHandle());
    ASSERT_EQ(m->GetVehicule(), v);
    // Moving the rider moves the vehicle, after which the rider is put on the seat and the carried
    // box follows. The bone is an identity matrix, so the box ends at the position GetPos reports,
    // (6, 0, 0), and not at the seat.
    m->SetPos(Vec3f(6, 0, 0), 0);
    ExpectVec(PosOf(v), Vec3f(6, 0, 0));
    ExpectVec(PosOf(m), Vec3f(6.5f, 1, 0));
    ExpectVec(m->GetPos(0), Vec3f(6, 0, 0));  // the vehicle's position
    ExpectVec(PosOf(box), Vec3f(6, 0, 0));    // the carried object follows in the same call
}

// Two characters name each other as vehicle. Following the links must end, and the answer for such
// a loop is no vehicle, so SetPos then moves the character's own node.
TEST_F(LodMoveTest, VehiculeChainThatLoopsIsNotRidden) {
    TestLod* a = Character(Vec3f(0, 0, 0));
    TestLod* b = Character(Vec3f(1, 0, 0));
    a->Vehicule = ObjectMove_ZHdl(b->GetHandle());
    b->Vehicule = ObjectMove_ZHdl(a->GetHandle());
    AssertCapture capture;
    EXPECT_EQ(a->GetVehicule(), nullptr);
    a->SetPos(Vec3f(2, 0, 0), 0);
    ExpectVec(PosOf(a), Vec3f(2, 0, 0));
}

TEST_F(LodMoveTest, SameScriptedWalkGivesTheSamePositionsBitForBit) {
    PlaneAt(Vec3f(0, 0, 0), Vec3f(0, 1, 0));
    const f32 a = 20.0f * Pi / 180.0f;
    PlaneAt(Vec3f(2, 0, 0), Vec3f(-std::sin(a), std::cos(a), 0));
    PlaneAt(Vec3f(0, 0, 1.5f), Vec3f(0, 0, -1), 0x8000000000ull | 0x2);
    // Each speed lasts 12 frames, so the 60 frames go through all five once, ending with a rise
    // off the ground.
    const Vec3f speeds[] = {Vec3f(2, -1, 0.5f), Vec3f(4, -1, 2), Vec3f(-1, -1, 3), Vec3f(6, -1, -1), Vec3f(0, 3, 0)};
    auto run = [&](bool allocate) {
        std::vector<Vec3f> out;
        std::vector<Object_ZHdl> junk;
        TestLod* m = Character(Vec3f(0, 0, 0));
        m->EnableFlag(LOD_FLAG_COLLIDE);
        for (s32 f = 0; f < 60; ++f) {
            // The extra objects change the memory layout between runs. If a result depended on
            // addresses, for instance through the order in which contacts are visited, the third
            // run could differ from the first.
            if (allocate) junk.push_back(Object_ZHdl(gData.ClassMgr->NewObject("Plane").GetPtr()->GetHandle()));
            // Resetting the shared hit each frame keeps the end of one run from influencing the
            // start of the next.
            ObjectMove_Z::ColLineResult.Reset();
            m->Speed = speeds[(f / 12) % 5];
            Pass(m, 1.0f / 60.0f);
            out.push_back(PosOf(m));
        }
        return out;
    };
    const std::vector<Vec3f> first = run(false), second = run(false), third = run(true);
    ASSERT_EQ(first.size(), second.size());
    // Guards against an empty success: a character that never moved would also repeat itself bit
    // for bit.
    EXPECT_GT(first.back().x, 0.5f);  // it did walk
    for (size_t i = 0; i < first.size(); ++i) {
        // Bytes are compared rather than values, so even a zero with the other sign counts as a
        // difference.
        EXPECT_EQ(std::memcmp(&first[i], &second[i], sizeof(Vec3f)), 0) << i;
        EXPECT_EQ(std::memcmp(&first[i], &third[i], sizeof(Vec3f)), 0) << i;
    }
}

// The property rests on the sub-step length: a step is at most half the radius, so a centre held a
// radius away from a wall cannot cross it before the next push. Motion beyond the step limit is
// dropped and not stretched over longer steps.
TEST_F(LodMoveTest, WalkingNeverCarriesTheBodyThroughAWall) {
    // Random rooms: a floor and up to four vertical walls facing the room (some of the kinds that
    // push horizontally only), a start clear of them, random speeds and frame times. At every
    // sub-step the body centre stays on the room's side of every wall.
    PlaneAt(Vec3f(0, 0, 0), Vec3f(0, 1, 0));
    ColRef::Property("character walls", 150, 7100, [&](ColRef::Cases& c, unsigned seed) {
        struct W {
            Node_Z* Node;
            Vec3f P, N;
        };
        std::vector<W> walls;
        const s32 nw = 1 + static_cast<s32>(c.Uniform(0, 4));
        for (s32 i = 0; i < nw; ++i) {
            const f32 ang = c.Uniform(0, 2 * Pi);
            const Vec3f n(std::cos(ang), 0, std::sin(ang));
            // The normal points into the room, so each wall stands 0.8 to 2.0 behind the origin
            // along it. The largest radius is 0.5, which leaves the start clear of every wall.
            const Vec3f p = n * -c.Uniform(0.8f, 2.0f);
            const u64 kind = c.Chance(0.5f) ? 0x8000000000ull | 0x2 : 0x2;
            walls.push_back({PlaneAt(p, n, kind), p, n});
        }
        TestLod* m = Character(Vec3f(0, 0, 0));
        m->Radius = c.Uniform(0.2f, 0.5f);
        // The height is never below the radius, so the body sphere does not begin inside the
        // floor.
        m->Height = m->Radius + c.Uniform(0.0f, 0.3f);
        m->EnableFlag(LOD_FLAG_COLLIDE);
        bool clear = true;
        for (s32 f = 0; f < 8; ++f) {
            ObjectMove_Z::ColLineResult.Reset();
            // At 30 per axis and the longest frame of 1/15 the motion is 2 along one axis, enough
            // to pass a wall at 0.8 if it were made in one go.
            m->Speed = Vec3f(c.Uniform(-30, 30), c.Uniform(-10, 2), c.Uniform(-30, 30));
            m->Steps.clear();
            Pass(m, c.Uniform(1.0f / 600.0f, 1.0f / 15.0f));
            // The recorded sub-steps hold only starts, so the committed end position is added for
            // the last one to be checked too.
            m->Steps.push_back(PosOf(m));
            for (const Vec3f& st : m->Steps) {
                const ColRef::DVec centre = ColRef::D(st + Vec3f(0, m->Height, 0));
                for (const W& w : walls) {
                    // Signed distance of the body centre from the wall, positive on the room's
                    // side, worked out in double so that the check adds little rounding of its
                    // own.
                    const double d = (centre - ColRef::D(w.P)).Dot(ColRef::D(w.N));
                    // A centre this close to the plane could fall on either side through rounding,
                    // so the case is reported back as not clear-cut.
                    if (std::fabs(d) < 1e-4) clear = false;
                    EXPECT_GT(d, -1e-4) << "seed " << seed;
                }
            }
        }
        // The walls of this case must stop colliding, or they would still stand in the rooms of
        // the following cases. The floor stays, as all cases share it.
        for (const W& w : walls) w.Node->DisableFlag(NODE_COLLIDES);
        return clear;
    });
}

}  // namespace
