// Skel_Z and Skin_Z collision: the bone-volume lists and their kinds, the carry into each bone's
// space and back, the skin's forwarding rules, the lazy bone inverse and its failure.
#include <gtest/gtest.h>

#include "Engine/Scene/Mat4x4Buffer_Z.h"
#include "Engine/Scene/ObjectCollision_Z.h"
#include "Engine/Scene/Skel_Z.h"
#include "Engine/Scene/Skin_Z.h"
#include "Tests/Engine/Scene/SkelFixture.h"

namespace {

constexpr u64 Kinds(u32 kinds, u32 low = 0xFFFFFFFFu) { return (u64(kinds) << 32) | low; }

// Flag words: message sphere 0x10, bone spheres 0x20 (on B) and 0x40 (on A), bone box 0x80 (on A).
class SkelCollisionTest : public SkelTest {
protected:
    // ROOT (identity) with sons A at (5, 0, 0) and B at (0, 0, 5). A carries a unit box (index 0 of
    // the boxes), a bone sphere at (0, 2, 0) radius 0.5 (index 1 of the bone spheres) and a message
    // sphere at (0, 4, 0) radius 0.5; B carries bone sphere 0 and a second box (index 1).
    Skel_Z* Character() {
        SkelBlock b = SkelBlock::Tree({"ROOT", "A", "B"}, {-1, 0, 0});
        b.Bones[1].Translation[0] = 5;
        b.Bones[2].Translation[2] = 5;
        const u32 a = Name_Z("A").ID, bb = Name_Z("B").ID;
        SkelSphere msg;
        msg.Center[1] = 4, msg.Radius = 0.5f, msg.Flags = 0x10, msg.Bone = a;
        b.Spheres1.push_back(msg);
        SkelSphere s0;
        s0.Radius = 0.5f, s0.Flags = 0x20, s0.Bone = bb;
        SkelSphere s1;
        s1.Center[1] = 2, s1.Radius = 0.5f, s1.Flags = 0x40, s1.Bone = a;
        b.Spheres2 = {s0, s1};
        SkelBox box;
        box.Flags = 0x80, box.Bone = a;
        SkelBox box2;
        box2.Flags = 0x100, box2.Bone = bb;
        b.Boxes = {box, box2};
        Skel_Z* s = LoadSkel("HERO", b);
        if (!s) return nullptr;
        s->Update();
        return s;
    }
    Node_Z* Carry(Skel_Z* s, const Vec3f& t = Vec3f(0, 0, 0), f32 scale = 1.0f) {
        skin = static_cast<Skin_Z*>(gData.ClassMgr->NewObject(Name_Z("Skin_Z"), Name_Z("SKIN")).GetPtr());
        skin->SetBSphere(Sphere_Z(Vec3f(0, 0, 0), 20.0f));
        Node_Z* n = NewNode("N");
        n->SetTranslation(t);
        n->SetScale(scale);
        n->SetObjectDatas(ObjectDatas_ZHdl(s->GetHandle()));
        n->SetObject(skin);
        n->Update();
        return n;
    }
    static BoneNode_Z* Bone(Skel_Z* s, const char* name) { return s->FindNodeByName(Name_Z(name)); }
    static Segment_Z Down(f32 x, f32 z = 0) { return Segment_Z(Vec3f(x, 10, z), Vec3f(0, -1, 0), 20.0f); }

    Skin_Z* skin = nullptr;
};

TEST_F(SkelCollisionTest, EachKindTestsItsOwnListAndTheNearestVolumeWins) {
    Skel_Z* s = Character();
    ASSERT_NE(s, nullptr);
    Node_Z* n = Carry(s);
    struct Case {
        u32 kinds;
        f32 dist;
        u64 flags;
        s32 index;
    } cases[] = {
        {0x800, 9.0f, Kinds(0x800, 0x80), 0},     // the box top at y 1
        {0x1000, 7.5f, Kinds(0x1000, 0x40), 1},   // the bone sphere's top at 2.5
        {0x2000, 5.5f, Kinds(0x2000, 0x10), 0},   // the message sphere's top at 4.5
        {0x1800, 7.5f, Kinds(0x1000, 0x40), 1},
        {0x3800, 5.5f, Kinds(0x2000, 0x10), 0},
    };
    for (const Case& c : cases) {
        ColLineResult_Z r;
        ASSERT_TRUE(s->GetCollisionLines(n, nullptr, Down(5), r, Kinds(c.kinds), 0)) << c.kinds;
        EXPECT_NEAR(r.Dist, c.dist, 1e-5f) << c.kinds;
        EXPECT_EQ(r.Flags, c.flags) << c.kinds;
        EXPECT_EQ(r.Index, c.index) << c.kinds;
        EXPECT_EQ(r.Bone, Bone(s, "A"));
        EXPECT_EQ(r.ObjectDatas, s);
        EXPECT_EQ(r.Object, skin);
        EXPECT_EQ(r.Node, n);
        EXPECT_NEAR(r.Pos.y, 10.0f - c.dist, 1e-5f);
        EXPECT_NEAR(r.Normal.y, 1.0f, 1e-5f);
    }
    ColLineResult_Z r;
    EXPECT_FALSE(s->GetCollisionLines(n, nullptr, Down(5), r, Kinds(0xE0), 0));
    EXPECT_FALSE(r.Hit);
}

TEST_F(SkelCollisionTest, ALineResultIsReplacedOnlyByANearerHit) {
    Skel_Z* s = Character();
    ASSERT_NE(s, nullptr);
    Node_Z* n = Carry(s, Vec3f(0, 1, 0), 2.0f);
    ColLineResult_Z r;
    // Scale 2, raised by 1: the box top over world x 10 is at y 3.
    ASSERT_TRUE(s->GetCollisionLines(n, nullptr, Down(10), r, Kinds(0x800), 0));
    EXPECT_NEAR(r.Dist, 7.0f, 1e-4f);
    EXPECT_NEAR(r.Pos.x, 10.0f, 1e-4f);
    EXPECT_NEAR(r.Pos.y, 3.0f, 1e-4f);
    // The same hit again does not improve it.
    EXPECT_FALSE(s->GetCollisionLines(n, nullptr, Down(10), r, Kinds(0x800), 0));
    EXPECT_TRUE(s->GetCollisionLines(n, nullptr, Down(10), r, Kinds(0x1000), 0));
    EXPECT_EQ(r.Flags, Kinds(0x1000, 0x40));
}

TEST_F(SkelCollisionTest, TheSkinForwardsOnlyBoneBoxesAndBoneSpheres) {
    Skel_Z* s = Character();
    ASSERT_NE(s, nullptr);
    Node_Z* n = Carry(s);
    ColLineResult_Z r;
    EXPECT_FALSE(skin->GetCollisionLines(n, s, Down(5), r, Kinds(0x2000), 0));
    EXPECT_TRUE(skin->GetCollisionLines(n, s, Down(5), r, Kinds(0x3000), 0));
    EXPECT_EQ(r.Flags, Kinds(0x2000, 0x10));
    // A segment missing the node's bounding sphere never reaches the skeleton.
    r.Reset();
    EXPECT_FALSE(skin->GetCollisionLines(n, s, Segment_Z(Vec3f(5, 100, 0), Vec3f(1, 0, 0), 5), r, Kinds(0x3800), 0));

    const Sphere_Z q(Vec3f(5, 4.2f, 0), 0.5f);  // touches the message sphere only
    ColSphereResultArray_Z contacts;
    EXPECT_FALSE(skin->GetCollisionSphere(n, s, q, contacts, Kinds(0x2000), 0));
    EXPECT_EQ(contacts.GetSize(), 0);
    EXPECT_TRUE(skin->GetCollisionSphere(n, s, q, contacts, Kinds(0x3000), 0));
    ASSERT_EQ(contacts.GetSize(), 1);
    EXPECT_EQ(contacts[0].Flags, Kinds(0x2000, 0x10));
    EXPECT_EQ(contacts[0].Node, n);
    // Instance data that is no skeleton, or none: nothing.
    TestData other;
    EXPECT_FALSE(skin->GetCollisionSphere(n, &other, q, contacts, Kinds(0x3000), 0));
    EXPECT_FALSE(skin->GetCollisionSphere(n, nullptr, q, contacts, Kinds(0x3000), 0));
    EXPECT_FALSE(skin->GetCollisionLines(n, &other, Down(5), r, Kinds(0x3000), 0));
    EXPECT_FALSE(skin->GetCollisionMovingSphere(n, s, Capsule_Z(Vec3f(5, 10, 0), Vec3f(0, -1, 0), 20, 1), r, ~0ull, 0));
    EXPECT_EQ(contacts.GetSize(), 1);
}

TEST_F(SkelCollisionTest, ASphereTouchingTwoVolumesOfOneBoneGivesTwoContactsWithTheirIndices) {
    Skel_Z* s = Character();
    ASSERT_NE(s, nullptr);
    Node_Z* n = Carry(s, Vec3f(0, 0, 0), 2.0f);
    // Node space (5, 1.6, 0) radius 0.7: 0.6 above the box top and 0.4 from the bone sphere's
    // centre (0.1 inside it).
    const Sphere_Z q(n->GetWorldMatrix() * Vec3f(5, 1.6f, 0), 1.4f);
    ColSphereResultArray_Z contacts;
    ASSERT_TRUE(s->GetCollisionSphere(n, nullptr, q, contacts, Kinds(0x1800), 0));
    ASSERT_EQ(contacts.GetSize(), 2);
    EXPECT_EQ(contacts[0].Flags, Kinds(0x800, 0x80));
    EXPECT_EQ(contacts[0].Index, 0);
    EXPECT_EQ(contacts[1].Flags, Kinds(0x1000, 0x40));
    EXPECT_EQ(contacts[1].Index, 1);
    // World space: the box top point under the centre, at (10, 2, 0); distances scaled by 2.
    EXPECT_NEAR(contacts[0].Pos.x, 10.0f, 1e-4f);
    EXPECT_NEAR(contacts[0].Pos.y, 2.0f, 1e-4f);
    EXPECT_NEAR(contacts[0].Dist, 1.2f, 1e-4f);
    EXPECT_NEAR(contacts[0].Normal.y, 1.0f, 1e-5f);
    EXPECT_NEAR(contacts[1].Dist, (0.4f - 0.5f) * 2.0f, 1e-4f);
    EXPECT_NEAR(contacts[1].Normal.y, -1.0f, 1e-5f);
    for (int i = 0; i < 2; ++i) EXPECT_EQ(contacts[i].Node, n);
}

TEST_F(SkelCollisionTest, ABoneFlaggedOutOfCollisionIsIgnored) {
    Skel_Z* s = Character();
    ASSERT_NE(s, nullptr);
    Node_Z* n = Carry(s);
    Bone(s, "A")->EnableBoneFlag(BONE_LINK_STATE);
    ColLineResult_Z r;
    EXPECT_FALSE(s->GetCollisionLines(n, nullptr, Down(5), r, Kinds(0x3800), 0));
    ColSphereResultArray_Z contacts;
    EXPECT_FALSE(s->GetCollisionSphere(n, nullptr, Sphere_Z(Vec3f(5, 1.6f, 0), 2.0f), contacts, Kinds(0x3800), 0));
    EXPECT_EQ(contacts.GetSize(), 0);
    // B's volumes still answer.
    EXPECT_TRUE(s->GetCollisionLines(n, nullptr, Down(0, 5), r, Kinds(0x3800), 0));
    EXPECT_EQ(r.Bone, Bone(s, "B"));
}

TEST_F(SkelCollisionTest, ABonesInverseIsComputedOnlyWhenStaleAndOnlyForTestedVolumes) {
    Skel_Z* s = Character();
    ASSERT_NE(s, nullptr);
    Node_Z* n = Carry(s);
    BoneNode_Z* a = Bone(s, "A");
    BoneNode_Z* b = Bone(s, "B");
    ASSERT_TRUE(a->GetBoneFlag() & BONE_INVERSE_STALE);
    ASSERT_TRUE(b->GetBoneFlag() & BONE_INVERSE_STALE);
    const u32 start = BoneNode_Z::InverseCount;
    ColLineResult_Z r;
    // Only A's box passes the masks: one inversion, B left stale.
    ASSERT_TRUE(s->GetCollisionLines(n, nullptr, Down(5), r, Kinds(0x800, 0x80), 0));
    EXPECT_EQ(BoneNode_Z::InverseCount - start, 1u);
    EXPECT_FALSE(a->GetBoneFlag() & BONE_INVERSE_STALE);
    EXPECT_TRUE(b->GetBoneFlag() & BONE_INVERSE_STALE);
    // Fresh now: no more inversions for A's volumes; B's box (excluded) stays untouched.
    r.Reset();
    ASSERT_TRUE(s->GetCollisionLines(n, nullptr, Down(5), r, Kinds(0x3800), 0x100 | 0x20));
    EXPECT_EQ(BoneNode_Z::InverseCount - start, 1u);
    EXPECT_TRUE(b->GetBoneFlag() & BONE_INVERSE_STALE);
    // The skeleton update marks every bone stale again.
    s->Update();
    ColSphereResultArray_Z contacts;
    s->GetCollisionSphere(n, nullptr, Sphere_Z(Vec3f(0, 0, 5), 0.2f), contacts, Kinds(0x800), 0);
    EXPECT_EQ(BoneNode_Z::InverseCount - start, 3u);  // A's box and B's box
    EXPECT_EQ(contacts.GetSize(), 1);
    EXPECT_EQ(contacts[0].Index, 1);
}

TEST_F(SkelCollisionTest, ABoneWithoutAPoolMatrixIsSkippedAndReportedOnce) {
    Skel_Z* s = Character();
    ASSERT_NE(s, nullptr);
    Node_Z* n = Carry(s);
    BoneNode_Z* a = Bone(s, "A");
    // A bone whose inverse id is none takes one from the pool and answers.
    a->SetInvWorldMatrixId(0);
    ColLineResult_Z r;
    ASSERT_TRUE(s->GetCollisionLines(n, nullptr, Down(5), r, Kinds(0x800), 0));
    EXPECT_NE(a->GetInvWorldMatrixId(), 0);
    // Without a pool to take from, its volumes are skipped: reported once, never a shared slot.
    Mat4x4Buffer_Z* pool = gData.MatrixBuffer;
    a->SetInvWorldMatrixId(0);
    a->EnableBoneFlag(BONE_INVERSE_STALE);
    gData.MatrixBuffer = nullptr;
    AssertCapture reports;
    r.Reset();
    EXPECT_FALSE(s->GetCollisionLines(n, nullptr, Down(5), r, Kinds(0x800), 0));
    ColSphereResultArray_Z contacts;
    EXPECT_FALSE(s->GetCollisionSphere(n, nullptr, Sphere_Z(Vec3f(5, 1.2f, 0), 0.5f), contacts, Kinds(0x800), 0));
    gData.MatrixBuffer = pool;
    EXPECT_EQ(contacts.GetSize(), 0);
    EXPECT_EQ(reports.records.size(), 1u);
    EXPECT_TRUE(a->GetBoneFlag() & BONE_INVERSE_STALE);
}

TEST_F(SkelCollisionTest, AZeroNormalAfterADegenerateBoneIsKeptWithoutNaN) {
    Skel_Z* s = Character();
    ASSERT_NE(s, nullptr);
    Node_Z* n = Carry(s);
    BoneNode_Z* a = Bone(s, "A");
    // A bone whose rotation rows collapsed to zero: the carried normal is zero and stays so.
    Mat3x3& rot = const_cast<Mat3x3&>(a->GetMatRotInWorld());
    for (auto& row : rot.m)
        for (f32& f : row) f = 0.0f;
    ColSphereResultArray_Z contacts;
    ASSERT_TRUE(s->GetCollisionSphere(n, nullptr, Sphere_Z(Vec3f(5, 1.2f, 0), 0.5f), contacts, Kinds(0x800), 0));
    ASSERT_EQ(contacts.GetSize(), 1);
    EXPECT_EQ(contacts[0].Normal, Vec3f(0, 0, 0));
    ColLineResult_Z r;
    ASSERT_TRUE(s->GetCollisionLines(n, nullptr, Down(5), r, Kinds(0x800), 0));
    EXPECT_EQ(r.Normal.x, 0.0f);
    EXPECT_EQ(r.Normal.y, 0.0f);
    EXPECT_EQ(r.Normal.z, 0.0f);
}

}  // namespace
