// Lod_Z collision queries: the kind and instance rules, the order of the Lod's primitives, the tie
// rule, the node's scale, the hand-over of an animated model to its level 0, the physics
// collections, the sphere contact query, the singular node, and the nearest hit against a brute-force
// loop over the primitives carried into world space.
#include <cmath>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Scene/ObjectCollision_Z.h"
#include "Engine/World/Collision_Z.h"
#include "Tests/Engine/Scene/LodFixture.h"

namespace {

// Packs the kind bits into the high word and a primitive's own flag into the low word, the layout
// shared by query masks and result flags: Kinds(0x400, 0x1) is 0x0000040000000001. The cast comes
// before the shift because a 32-bit value cannot be shifted by 32. Left at its default, the low
// word is all ones, so an include mask admits whatever flag a primitive carries.
constexpr u64 Kinds(u32 kinds, u32 low = 0xFFFFFFFFu) { return (u64(kinds) << 32) | low; }
// One separate bit per primitive of SmallLod, so an exclude mask can drop one of them and a result
// names the one it met.
constexpr u32 kSphereFlag = 0x1, kBoxFlag = 0x2, kCylFlag = 0x4;

// Builds an axis-aligned box from its centre and half sizes. Radius is the half diagonal, so half
// sizes (1, 1, 1) give about 1.732; it must follow Extents, but stays right when a caller later
// replaces Axes with a rotation.
Box_Z MakeBox(const Vec3f& c, const Vec3f& half) {
    Box_Z b;
    for (int r = 0; r < 3; ++r)
        for (int k = 0; k < 3; ++k) b.Axes.m[r][k] = r == k ? 1.0f : 0.0f;
    b.SetCenter(c);
    b.Extents = half;
    b.Radius = std::sqrt(half.GetNorm2());
    return b;
}

// A level 0 that records the queries it is asked and answers each with one contact at Dist.
struct LevelDouble : Object_Z {
    // Factory handed to the class manager in SetUp, which lets WithLevel0 create the double by
    // class name.
    static BaseObject_Z* New() { return new LevelDouble; }
    // Ignores the segment and both masks. The call is counted before Commit decides, so a query
    // that loses to a nearer held hit still shows in Lines.
    bool GetCollisionLines(Node_Z* node, ObjectDatas_Z* d, const Segment_Z&, ColLineResult_Z& r, u64, u64) override {
        ++Lines;
        AskedData = d;
        return Commit(node, r);
    }
    // Appends one contact whatever the query sphere and masks are. Its flags, 0x800 and 0x77,
    // match no primitive of SmallLod, so a test can tell who wrote the entry.
    bool GetCollisionSphere(Node_Z*, ObjectDatas_Z* d, const Sphere_Z&, StaticArray_Z<ColSphereResult_Z, 256, 0, 1>& out,
                            u64, u64) override {
        ++Spheres;
        AskedData = d;
        const s32 i = out.Add();
        out[i].Dist = Dist;
        out[i].Flags = Kinds(0x800, 0x77);
        return true;
    }
    bool GetCollisionMovingSphere(Node_Z* node, ObjectDatas_Z*, const Capsule_Z&, ColLineResult_Z& r, u64, u64) override {
        ++Sweeps;
        return Commit(node, r);
    }
    // Writes the double's hit only when it is strictly nearer than a held one: against a held 4, a
    // Dist of 2 replaces it, while 4 or 50 returns false and leaves the result untouched. Index
    // and ObjectDatas are not set here.
    bool Commit(Node_Z* node, ColLineResult_Z& r) {
        if (r.Hit && r.Dist <= Dist) return false;
        r.Hit = true;
        r.Dist = Dist;
        r.Node = node;
        r.Object = this;
        r.Flags = Kinds(0, 0x55);
        return true;
    }
    // Not compared with the query's length, so the default 100 is still reported for the 30-unit
    // segment of AlongX.
    f32 Dist = 100.0f;
    int Lines = 0, Spheres = 0, Sweeps = 0;
    // Level data passed with the last line or sphere query; moving spheres do not record it.
    ObjectDatas_Z* AskedData = nullptr;
};

class LodCollisionTest : public LodTest {
protected:
    void SetUp() override {
        LodTest::SetUp();
        // Must run before WithLevel0, which asks for the double under this name.
        gData.ClassMgr->RegisterClass("LevelDouble", "Object_Z", LevelDouble::New);
    }

    // A sphere about the origin (radius 1), a box about (5, 0, 0) (half 1), an upright cylinder
    // about x = 10 from y = -1 to 1 (radius 1); bounding sphere about (5, 0, 0), radius 7.
    Lod_Z* SmallLod(const char* name, u32 flags = 0, bool withBox = true, bool withCyl = true) {
        Lod_Z* l = NewLod(name, flags);
        // Spans x from -2 to 12 and so encloses the primitives, which reach from -1 to 11. A
        // primitive moved outside it could be missed, since queries beyond this sphere examine
        // nothing.
        l->SetBSphere(Sphere_Z(Vec3f(5, 0, 0), 7.0f));
        SphereCol_Z s;
        s.Sphere = Sphere_Z(Vec3f(0, 0, 0), 1.0f);
        s.Flag = kSphereFlag;
        l->GetColSpheres().Add(s);
        if (withBox) {
            BoxCol_Z b;
            b.Box = MakeBox(Vec3f(5, 0, 0), Vec3f(1, 1, 1));
            b.Flag = kBoxFlag;
            l->GetColBoxes().Add(b);
        }
        if (withCyl) {
            CylindreCol_Z c;
            // Base point, axis, height, radius: the base sits at y = -1 and the height of 2 brings
            // the top to y = 1.
            c.SetCylindre(Cylindre_Z(Vec3f(10, -1, 0), Vec3f(0, 1, 0), 2.0f, 1.0f));
            c.Flag = kCylFlag;
            l->GetColCylindres().Add(c);
        }
        return l;
    }
    // Gives the Lod a level 0 double and the instance a level data 0.
    LevelDouble* WithLevel0(Lod_Z* l, LodData_Z* inst) {
        LevelDouble* d = NewObject<LevelDouble>("LevelDouble", "LEVEL0", 50.0f);
        // The double and its data land at index 0 only if both lists are still empty, so call this
        // once per Lod and instance.
        l->GetLevels().Add(H(d));
        inst->GetLevelDatas().Add(D(NewData("LEVELDATA")));
        return d;
    }
    Node_Z* Carry(Lod_Z* l, LodData_Z* inst, const Vec3f& t = Vec3f(0, 0, 0), f32 scale = 1.0f,
                  const Quat& q = Quat(1, 0, 0, 0)) {
        // Each call makes a new node, so one Lod and instance can be carried twice with different
        // transforms, as the scale tests do.
        Node_Z* n = NewNode("N");
        n->SetTranslation(t);
        n->SetScale(scale);
        n->SetRotation(q);
        n->SetObject(l);
        if (inst) n->SetObjectDatas(D(inst));
        // Changed and Update come after the setters so that the world matrix the queries use
        // reflects the new transform.
        n->Changed();
        n->Update();
        return n;
    }
    // Along +x from (-5, 0, 0) over 30 units.
    static Segment_Z AlongX(f32 y = 0.0f) { return Segment_Z(Vec3f(-5, y, 0), Vec3f(1, 0, 0), 30.0f); }
};

// From x = -5 the near faces lie at x = -1, 4 and 9, which gives the distances 4, 9 and 14
// expected below for sphere, box and cylinder.
TEST_F(LodCollisionTest, LinesFindTheNearestPrimitiveWithItsKindFlagsAndIndex) {
    Lod_Z* l = SmallLod("LOD");
    LodData_Z* inst = NewLodData("I");
    Node_Z* n = Carry(l, inst);
    // Boxes are tested before spheres, yet the sphere, met first, is the answer.
    ColLineResult_Z r;
    ASSERT_TRUE(l->GetCollisionLines(n, inst, AlongX(), r, Kinds(0x700), 0));
    EXPECT_NEAR(r.Dist, 4.0f, 1e-4f);
    EXPECT_EQ(r.Flags, Kinds(0x400, kSphereFlag));
    EXPECT_EQ(r.Index, 0);
    EXPECT_EQ(r.Object, l);
    EXPECT_EQ(r.ObjectDatas, inst);
    EXPECT_NEAR(r.Pos.x, -1.0f, 1e-4f);
    EXPECT_NEAR(r.Normal.x, -1.0f, 1e-4f);
    EXPECT_EQ(r.Normal.w, 1.0f);
    // Kind by kind: only the boxes asked, only the cylinders asked.
    struct Case {
        u32 kinds;
        // Matched against the primitives' flags: excluding the sphere's bit moves the answer from
        // 4 to the box at 9, and excluding the box as well moves it to the cylinder at 14.
        u64 exclude;
        f32 dist;
        u64 flags;
    } cases[] = {
        {0x200, 0, 9.0f, Kinds(0x200, kBoxFlag)},
        {0x100, 0, 14.0f, Kinds(0x100, kCylFlag)},
        {0x700, kSphereFlag, 9.0f, Kinds(0x200, kBoxFlag)},
        {0x700, kSphereFlag | kBoxFlag, 14.0f, Kinds(0x100, kCylFlag)},
    };
    for (const Case& c : cases) {
        // A fresh result per case is needed, because a nearer hit held from an earlier case would
        // stand and hide the new one.
        ColLineResult_Z rc;
        ASSERT_TRUE(l->GetCollisionLines(n, inst, AlongX(), rc, Kinds(c.kinds), c.exclude)) << c.kinds;
        EXPECT_NEAR(rc.Dist, c.dist, 1e-4f) << c.kinds;
        EXPECT_EQ(rc.Flags, c.flags) << c.kinds;
    }
    // Kinds the Lod does not answer, and a segment missing the node's sphere.
    ColLineResult_Z none;
    // 0xE0 holds the bits 0x80, 0x40 and 0x20, none of which is the sphere, box or cylinder kind.
    EXPECT_FALSE(l->GetCollisionLines(n, inst, AlongX(), none, Kinds(0xE0), 0));
    EXPECT_FALSE(l->GetCollisionLines(n, inst, AlongX(20.0f), none, Kinds(0x700), 0));
    EXPECT_FALSE(none.Hit);
}

TEST_F(LodCollisionTest, AHeldHitAtTheSameDistanceStandsAndTheNodeScaleScalesTheDistance) {
    Lod_Z* l = SmallLod("LOD");
    LodData_Z* inst = NewLodData("I");
    Node_Z* n = Carry(l, inst);
    ColLineResult_Z r;
    r.Hit = true;
    // Exactly the distance at which the sphere is met, so this is a tie. The untouched Index of 9
    // and null Object show that the losing contact wrote nothing.
    r.Dist = 4.0f;
    r.Index = 9;
    EXPECT_FALSE(l->GetCollisionLines(n, inst, AlongX(), r, Kinds(0x400), 0));
    EXPECT_EQ(r.Index, 9);
    EXPECT_EQ(r.Object, nullptr);
    // Scaled 2: the sphere's world radius is 2, so the segment from x = -5 meets it at local
    // distance 1.5 (from local x = -2.5), reported as world distance 3.
    Node_Z* big = Carry(l, inst, Vec3f(0, 0, 0), 2.0f);
    ColLineResult_Z s;
    ASSERT_TRUE(l->GetCollisionLines(big, inst, Segment_Z(Vec3f(-5, 0, 0), Vec3f(1, 0, 0), 10.0f), s, Kinds(0x400), 0));
    EXPECT_NEAR(s.Dist, 3.0f, 1e-4f);
    EXPECT_NEAR(s.Pos.x, -2.0f, 1e-4f);
}

TEST_F(LodCollisionTest, LevelZeroIsAskedAfterThePrimitivesUnlessTheModelIsAnimated) {
    // A Lod with only a sphere asked for boxes: nothing of its own, but level 0 answers.
    Lod_Z* l = SmallLod("LOD", 0, false, false);
    LodData_Z* inst = NewLodData("I");
    LevelDouble* level = WithLevel0(l, inst);
    Node_Z* n = Carry(l, inst);
    ColLineResult_Z r;
    EXPECT_TRUE(l->GetCollisionLines(n, inst, AlongX(), r, Kinds(0x200), 0));
    EXPECT_EQ(level->Lines, 1);
    EXPECT_EQ(level->AskedData, inst->GetLevelData(0));
    EXPECT_EQ(r.Object, level);
    // Level 0 nearer than the Lod's own contact replaces it; farther leaves it.
    level->Dist = 2.0f;
    ColLineResult_Z near;
    EXPECT_TRUE(l->GetCollisionLines(n, inst, AlongX(), near, Kinds(0x400), 0));
    EXPECT_EQ(near.Object, level);
    level->Dist = 50.0f;
    ColLineResult_Z far;
    // Commit refuses 50 against the held 4 and returns false, yet the whole query is true because
    // the Lod's own contact counts.
    EXPECT_TRUE(l->GetCollisionLines(n, inst, AlongX(), far, Kinds(0x400), 0));
    EXPECT_EQ(far.Object, l);
    // Animated: never asked for the Lod's own kinds.
    Lod_Z* anim = SmallLod("ANIM", LOD_HAS_ANIM_CLASS, false, false);
    LodData_Z* animInst = NewLodData("J");
    LevelDouble* skin = WithLevel0(anim, animInst);
    Node_Z* m = Carry(anim, animInst);
    ColLineResult_Z a;
    EXPECT_FALSE(anim->GetCollisionLines(m, animInst, AlongX(), a, Kinds(0x200), 0));
    EXPECT_EQ(skin->Lines, 0);
    // ... but handed the skeleton's queries alone.
    ColLineResult_Z b;
    // 0x1400 contains the sphere kind 0x400 and the Lod's sphere lies at 4, yet the double's hit
    // at 100 is returned: with the 0x1000 bit set, the Lod's own primitives are not consulted.
    EXPECT_TRUE(anim->GetCollisionLines(m, animInst, AlongX(), b, Kinds(0x1400), 0));
    EXPECT_EQ(skin->Lines, 1);
    EXPECT_EQ(b.Object, skin);
}

TEST_F(LodCollisionTest, AnAnimatedModelHandsSkeletonSphereQueriesOverButNotMovingSpheres) {
    Lod_Z* anim = SmallLod("ANIM", LOD_HAS_ANIM_CLASS);
    LodData_Z* inst = NewLodData("I");
    LevelDouble* skin = WithLevel0(anim, inst);
    Node_Z* n = Carry(anim, inst);
    // Reaches x = 1.5 at most, so it overlaps the sphere at the origin and stays clear of the box,
    // which begins at x = 4.
    const Sphere_Z q(Vec3f(0.5f, 0, 0), 1.0f);
    StaticArray_Z<ColSphereResult_Z, 256, 0, 1> skel;
    EXPECT_TRUE(anim->GetCollisionSphere(n, inst, q, skel, Kinds(0x1400), 0));
    // Exactly one contact, the double's, although the query also overlaps the Lod's own sphere.
    ASSERT_EQ(skel.GetSize(), 1);
    EXPECT_EQ(skel[0].Flags, Kinds(0x800, 0x77));
    StaticArray_Z<ColSphereResult_Z, 256, 0, 1> own;
    EXPECT_TRUE(anim->GetCollisionSphere(n, inst, q, own, Kinds(0x400), 0));
    ASSERT_GE(own.GetSize(), 1);
    for (int i = 0; i < own.GetSize(); ++i) {
        EXPECT_EQ(own[i].Flags, Kinds(0x400, kSphereFlag));
        EXPECT_EQ(own[i].Node, n);
    }
    // Still one after two queries: the second, without 0x1000, stayed with the Lod's primitives.
    EXPECT_EQ(skin->Spheres, 1);
    // Moving spheres: the Lod's own primitives, whatever the mask asks of the skeleton.
    ColLineResult_Z r;
    EXPECT_TRUE(anim->GetCollisionMovingSphere(n, inst, Capsule_Z(Vec3f(-5, 0, 0), Vec3f(1, 0, 0), 30.0f, 0.5f), r,
                                               Kinds(0x1700), 0));
    EXPECT_EQ(skin->Sweeps, 0);
    // The swept radius of 0.5 touches the unit sphere when its centre is at x = -1.5, which is 3.5
    // from the start, not the 4 a line would give.
    EXPECT_NEAR(r.Dist, 3.5f, 1e-3f);
    EXPECT_EQ(r.Flags, Kinds(0x400, kSphereFlag));
    EXPECT_EQ(r.Index, 0);
    EXPECT_EQ(r.ObjectDatas, inst);
}

TEST_F(LodCollisionTest, CollisionOffSilencesTheQueriesButNotTheCollections) {
    Lod_Z* l = SmallLod("LOD");
    LodData_Z* inst = NewLodData("I");
    // Set on the instance, not on the Lod, so other instances of the same Lod would keep their
    // collision.
    inst->EnableFlag(LODDATA_NO_COLLISION);
    Node_Z* n = Carry(l, inst);
    ColLineResult_Z r;
    EXPECT_FALSE(l->GetCollisionLines(n, inst, AlongX(), r, Kinds(0x700), 0));
    StaticArray_Z<ColSphereResult_Z, 256, 0, 1> contacts;
    EXPECT_FALSE(l->GetCollisionSphere(n, inst, Sphere_Z(Vec3f(0, 0, 0), 1.0f), contacts, Kinds(0x700), 0));
    EXPECT_FALSE(l->GetCollisionMovingSphere(n, inst, Capsule_Z(Vec3f(-5, 0, 0), Vec3f(1, 0, 0), 30.0f, 0.5f), r,
                                             Kinds(0x700), 0));
    DynArray_Z<BoxFlag_Z, 32, 0, 0, 4> boxes;
    // The mask is the bare flag with an empty high word, and the box is still collected.
    EXPECT_EQ(l->GetCollisionBoxes(n, inst, Sphere_Z(Vec3f(5, 0, 0), 0.5f), boxes, kBoxFlag, 0), 1);
    DynArray_Z<SphereFlag_Z, 32, 0, 0, 4> spheres;
    EXPECT_EQ(l->GetCollisionSpheres(n, inst, Sphere_Z(Vec3f(0, 0, 0), 0.5f), spheres, kSphereFlag, 0), 1);
    ColLineResult_Z res[1];
    // The low word needs 0x20000 beside the sphere's flag; without that bit GetCollisions returns
    // 0.
    EXPECT_EQ(l->GetCollisions(n, inst, Sphere_Z(Vec3f(0, 0, 0), 0.5f), Vec3f(0, 0, 0), 0.0f, res, 1,
                               Kinds(0x700, 0x20000 | kSphereFlag), 0),
              1);
}

TEST_F(LodCollisionTest, CollectionsComeBackInWorldSpaceChosenByTheIncludeLowWord) {
    Lod_Z* l = SmallLod("LOD");
    LodData_Z* inst = NewLodData("I");
    // With scale 2 and a lift of 10, the box centre (5, 0, 0) goes to (10, 10, 0) and the sphere's
    // radius becomes 2.
    Node_Z* n = Carry(l, inst, Vec3f(0, 10, 0), 2.0f);
    DynArray_Z<BoxFlag_Z, 32, 0, 0, 4> boxes;
    // The include high word and the exclude mask are not consulted.
    ASSERT_EQ(l->GetCollisionBoxes(n, inst, Sphere_Z(Vec3f(10, 10, 0), 1.0f), boxes, kBoxFlag, ~0ull), 1);
    EXPECT_NEAR(boxes[0].Box.Center.x, 10.0f, 1e-4f);
    EXPECT_NEAR(boxes[0].Box.Center.y, 10.0f, 1e-4f);
    EXPECT_EQ(boxes[0].Flags, kBoxFlag);
    EXPECT_EQ(l->GetCollisionBoxes(n, inst, Sphere_Z(Vec3f(10, 10, 0), 1.0f), boxes, kSphereFlag, 0), 0);
    DynArray_Z<SphereFlag_Z, 32, 0, 0, 4> spheres;
    // The query reaches down to y = 11.5 and the scaled sphere up to 12. With an unscaled radius
    // the top would be 11 and nothing would be found.
    ASSERT_EQ(l->GetCollisionSpheres(n, inst, Sphere_Z(Vec3f(0, 12.5f, 0), 1.0f), spheres, kSphereFlag, 0), 1);
    EXPECT_NEAR(spheres[0].Sphere.Center.y, 10.0f, 1e-4f);
    EXPECT_NEAR(spheres[0].Sphere.Radius, 2.0f, 1e-4f);
    EXPECT_EQ(spheres[0].Flags, kSphereFlag);
    // Beyond the Lod's bounding sphere nothing is examined.
    EXPECT_EQ(l->GetCollisionSpheres(n, inst, Sphere_Z(Vec3f(0, 40, 0), 1.0f), spheres, kSphereFlag, 0), 0);
}

TEST_F(LodCollisionTest, GetCollisionsNeedsItsBitAndWritesOnlyTheFirstResult) {
    Lod_Z* l = SmallLod("LOD");
    LodData_Z* inst = NewLodData("I");
    Node_Z* n = Carry(l, inst);
    const Sphere_Z q(Vec3f(0.5f, 0, 0), 1.0f);
    ColLineResult_Z res[2];
    // A marker in the second slot, checked later to show that only res[0] is written even though
    // the capacity is 2.
    res[1].Index = 77;
    EXPECT_EQ(l->GetCollisions(n, inst, q, Vec3f(0, 0, 0), 0.0f, res, 2, Kinds(0x700, kSphereFlag), 0), 0);
    EXPECT_FALSE(res[0].Hit);
    // The capacity is 0 here, so nothing may be written even though the mask is complete.
    EXPECT_EQ(l->GetCollisions(n, inst, q, Vec3f(0, 0, 0), 0.0f, res, 0, Kinds(0x700, 0x20000 | kSphereFlag), 0), 0);
    EXPECT_FALSE(res[0].Hit);
    ASSERT_EQ(l->GetCollisions(n, inst, q, Vec3f(9, 9, 9), 1.0f, res, 2, Kinds(0x700, 0x20000 | kSphereFlag), 0), 1);
    EXPECT_TRUE(res[0].Hit);
    EXPECT_EQ(res[0].Flags, Kinds(0x400, kSphereFlag));
    EXPECT_EQ(res[0].Object, l);
    EXPECT_EQ(res[1].Index, 77);
    EXPECT_FALSE(res[1].Hit);
    // A held hit that is not farther stands.
    res[0].Dist = -10.0f;
    EXPECT_EQ(l->GetCollisions(n, inst, q, Vec3f(0, 0, 0), 0.0f, res, 1, Kinds(0x700, 0x20000 | kSphereFlag), 0), 0);
}

TEST_F(LodCollisionTest, AZeroLengthSegmentOrASingularNodeAnswersNoContact) {
    Lod_Z* l = SmallLod("LOD");
    LodData_Z* inst = NewLodData("I");
    Node_Z* n = Carry(l, inst);
    ColLineResult_Z r;
    // The start is the centre of the sphere, so the zero length alone has to rule out a contact.
    EXPECT_FALSE(l->GetCollisionLines(n, inst, Segment_Z(Vec3f(0, 0, 0), Vec3f(1, 0, 0), 0.0f), r, Kinds(0x700), 0));
    // Scale 0 flattens the world matrix, which then has no inverse to carry a query into the
    // node's frame.
    Node_Z* flat = Carry(l, inst, Vec3f(0, 0, 0), 0.0f);
    EXPECT_FALSE(l->GetCollisionLines(flat, inst, AlongX(), r, Kinds(0x700), 0));
    StaticArray_Z<ColSphereResult_Z, 256, 0, 1> contacts;
    EXPECT_FALSE(l->GetCollisionSphere(flat, inst, Sphere_Z(Vec3f(0, 0, 0), 1.0f), contacts, Kinds(0x700), 0));
    EXPECT_FALSE(l->GetCollisionMovingSphere(flat, inst, Capsule_Z(Vec3f(-5, 0, 0), Vec3f(1, 0, 0), 30.0f, 0.5f), r,
                                             Kinds(0x700), 0));
    EXPECT_FALSE(r.Hit);
    EXPECT_EQ(contacts.GetSize(), 0);
}

// The nearest hit of a Lod on random node transforms equals a brute-force loop over its
// primitives carried into world space.
TEST_F(LodCollisionTest, NearestHitsMatchABruteForceLoopInWorldSpace) {
    // A fixed seed repeats the same sequence of draws on each run, so a failing case number can be
    // found again.
    std::mt19937 g(3131);
    std::uniform_real_distribution<float> u(-1, 1), sc(0.5f, 4.0f);
    int hits = 0;
    for (int k = 0; k < 300; ++k) {
        Lod_Z* l = NewLod("RANDOM");
        // Large enough for the draws: centres lie within 3 * sqrt(3), about 5.2, of the origin and
        // no primitive extends more than about 1.7 from its point. The bounding test therefore
        // cannot discard a hit the reference loop finds.
        l->SetBSphere(Sphere_Z(Vec3f(0, 0, 0), 8.0f));
        for (int i = 0; i < 3; ++i) {
            SphereCol_Z s;
            s.Sphere = Sphere_Z(Vec3f(3 * u(g), 3 * u(g), 3 * u(g)), 0.5f + 0.4f * (u(g) + 1));
            // Spheres take bits 0 to 2, boxes 3 to 5 and cylinders 6 to 8, so comparing flags
            // identifies the exact primitive hit.
            s.Flag = 1u << i;
            l->GetColSpheres().Add(s);
            BoxCol_Z b;
            // The squares of (0.3, 0.9, 0.3) add up to 0.99, so dividing by its root makes the
            // axis unit length.
            Quat bq(u(g) * 3.0f, Vec3f(0.3f, 0.9f, 0.3f) * (1.0f / std::sqrt(0.99f)));
            Mat3x3 rot;
            bq.GetMatrix(rot);
            b.Box = MakeBox(Vec3f(3 * u(g), 3 * u(g), 3 * u(g)), Vec3f(0.6f, 0.7f, 0.9f));
            for (int r = 0; r < 3; ++r)
                for (int c = 0; c < 3; ++c) b.Box.Axes.m[r][c] = rot.m[r][c];
            b.Flag = 1u << (i + 3);
            l->GetColBoxes().Add(b);
            CylindreCol_Z c;
            c.SetCylindre(Cylindre_Z(Vec3f(3 * u(g), 3 * u(g), 3 * u(g)), Vec3f(0, 1, 0), 1.0f + 0.5f * u(g), 0.6f));
            c.Flag = 1u << (i + 6);
            l->GetColCylindres().Add(c);
        }
        Vec3f axis(u(g), u(g), u(g) + 0.01f);
        axis.Normalize();
        Quat q(u(g) * 3.1f, axis);
        q.Normalize();
        LodData_Z* inst = NewLodData("RI");
        Node_Z* n = Carry(l, inst, Vec3f(20 * u(g), 20 * u(g), 20 * u(g)), sc(g), q);
        const Mat4x4& w = n->GetWorldMatrix();
        const f32 s = n->GetWorldScale();
        // The query: from a point near the node through a random point of its sphere.
        const Vec3f at = n->GetWorldTranslation();
        const Vec3f from = at + Vec3f(30 * u(g), 30 * u(g), 30 * u(g));
        const Vec3f to = at + Vec3f(3 * s * u(g), 3 * s * u(g), 3 * s * u(g));
        // Ends twice as far out as the aimed point, so the segment passes through it instead of
        // stopping there.
        const Segment_Z seg(from, from + (to - from) * 2.0f);
        CollisionReport_Z ref;
        // Starts far beyond any distance in the scene and is shared by the three loops, so it ends
        // up with the nearest hit over all kinds. refFlags changes only when a test reports true
        // and so follows the same primitive.
        ref.Dist = 1e10f;
        u64 refFlags = 0;
        for (int i = 0; i < l->GetColCylindres().GetSize(); ++i) {
            const Cylindre_Z c = l->GetColCylindres()[i].GetCylindre();
            // The base is a point and takes the full matrix. The axis takes only the rotation,
            // which keeps its length, while the scale goes into height and radius: at scale 2, a
            // radius of 0.6 becomes 1.2.
            const Cylindre_Z wc(w * c.Base, n->GetMatRotInWorld() * c.Axis, c.Height * s, c.Radius * s);
            if (SegmentVsCylindre(seg, wc, ref)) refFlags = Kinds(0x100, l->GetColCylindres()[i].Flag);
        }
        for (int i = 0; i < l->GetColBoxes().GetSize(); ++i)
            if (SegmentVsBox(seg, l->GetColBoxes()[i].Box * w, ref)) refFlags = Kinds(0x200, l->GetColBoxes()[i].Flag);
        for (int i = 0; i < l->GetColSpheres().GetSize(); ++i)
            if (SegmentVsSphere(seg, w * l->GetColSpheres()[i].Sphere, ref))
                refFlags = Kinds(0x400, l->GetColSpheres()[i].Flag);
        ColLineResult_Z r;
        const bool hit = l->GetCollisionLines(n, inst, seg, r, Kinds(0x700), 0);
        // Misses must agree too. The assertion ends the test on a mismatch, since the comparisons
        // below need a hit on both sides.
        ASSERT_EQ(hit, ref.IsIntersect()) << "case " << k;
        if (!hit) continue;
        ++hits;
        // The tolerance grows with distance, as float error does: at 40 units it is about 0.08.
        EXPECT_NEAR(r.Dist, ref.Dist, 2e-3f * (1.0f + ref.Dist)) << "case " << k;
        EXPECT_EQ(r.Flags, refFlags) << "case " << k;
        EXPECT_NEAR(r.Pos.x, ref.Pos.x, 5e-3f * (1.0f + s)) << "case " << k;
        EXPECT_NEAR(r.Pos.y, ref.Pos.y, 5e-3f * (1.0f + s)) << "case " << k;
        EXPECT_NEAR(r.Pos.z, ref.Pos.z, 5e-3f * (1.0f + s)) << "case " << k;
    }
    // Cases that miss skip the comparisons, so this makes sure that more than 60 of the 300 really
    // checked a hit.
    EXPECT_GT(hits, 60);
}

}  // namespace
