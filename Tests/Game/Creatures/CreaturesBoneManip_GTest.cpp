// The bone manipulator: registration inside the skeleton only, the skeleton-space turns blended
// by weight, two turns in a frame, and the restoration by the next update.
#include <cmath>

#include "Engine/Scene/BoneNode_Z.h"
#include "Tests/Game/Creatures/CreatureBonesFixture.h"

namespace {
class CreaturesBoneManipTest : public CreatureBonesTest {};

TEST_F(CreaturesBoneManipTest, InitPutsTheManipulatorInGroupFourWithoutOwner) {
    CreaturesBoneManip m;
    m.SetOwner(reinterpret_cast<Creatures_G*>(&m));
    m.Init();
    EXPECT_EQ(m.GetOwner(), nullptr);
    EXPECT_EQ(m.GetGroup(), BONE_MANIP_GROUP);
}

TEST_F(CreaturesBoneManipTest, BonesOutsideTheSkeletonAreNotAddedAndDoNothing) {
    Player_G* p = NewBodyCreature<Player_G>("Player_G");
    CreaturesBoneManip* m = ManipOf(p);
    ASSERT_NE(m, nullptr);
    ASSERT_NE(SkelOf(p)->GetBoneNode(82), nullptr);
    EXPECT_EQ(SkelOf(p)->GetBoneNode(82)->GetNameRef(), Name_Z("B082"));
    const s32 before = m->GetBones().GetSize();
    const s32 outside = SkelOf(p)->GetNbNodes();  // (the hero's inserted tail bone may lengthen the table)
    for (const s32 id : {-1, outside, 5000}) m->AddBone(id);
    EXPECT_EQ(m->GetBones().GetSize(), before);
    m->ChangeBoneRotation(outside, Quat(1.0f, VEC3F_UP), 1.0f);  // nothing to turn
    m->AddBone(10);
    ASSERT_EQ(m->GetBones().GetSize(), before + 1);
    BoneManipInfo* r = m->GetBoneInfo(10);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->BoneId, 10);
    EXPECT_EQ(r->Bone, SkelOf(p)->GetBoneNode(10));
    EXPECT_FALSE(r->Pending);
    EXPECT_EQ(m->GetBoneInfo(11), nullptr);
}

TEST_F(CreaturesBoneManipTest, TheWeightBlendsFromTheAnimatedPoseToTheWholeTurn) {
    Player_G* p = NewBodyCreature<Player_G>("Player_G");
    CreaturesBoneManip* m = ManipOf(p);
    Skel_Z* skel = SkelOf(p);
    ASSERT_TRUE(m && skel);
    m->AddBone(40);
    BoneNode_Z* b = skel->GetBoneNode(40);
    const Quat animated = Quat(0.3f, VEC3F_FRONT);
    struct Row {
        f32 T;
        f32 Angle;  // of the bone's skeleton-space rotation about up, after the animated tilt
    } const rows[] = {{0.0f, 0.0f}, {0.25f, 0.25f}, {0.5f, 0.5f}, {1.0f, 1.0f}, {3.0f, 1.0f}};
    for (const Row& r : rows) {
        b->SetRotation(animated);
        skel->Update(b, false);
        m->ChangeBoneRotation(40, Quat(1.0f, VEC3F_UP), r.T);
        // d x q blended from d: the result is d x (q scaled by t).
        const Quat want = Quat(0.3f, VEC3F_FRONT) * Quat(r.Angle, VEC3F_UP);
        EXPECT_LT(AngleBetween(b->GetRotInWorld(), want), 1e-4f) << r.T;
        m->Update(Dt);
        EXPECT_LT(AngleBetween(*b->GetRotation(), animated), 1e-4f) << r.T;
    }
    // The bone's sons follow it: the skeleton was updated from the bone down.
    b->SetRotation(QUAT_NULL);
    skel->Update(b, false);
    m->ChangeBoneRotation(40, Quat(1.0f, VEC3F_UP), 1.0f);
    EXPECT_LT(AngleBetween(skel->GetBoneNode(41)->GetRotInWorld(), Quat(1.0f, VEC3F_UP)), 1e-4f);
}

TEST_F(CreaturesBoneManipTest, TwoTurnsInAFrameChainAndTheUpdateRestoresThePose) {
    Player_G* p = NewBodyCreature<Player_G>("Player_G");
    CreaturesBoneManip* m = ManipOf(p);
    Skel_Z* skel = SkelOf(p);
    ASSERT_TRUE(m && skel);
    m->AddBone(60);
    BoneNode_Z* b = skel->GetBoneNode(60);
    const Quat animated = Quat(0.2f, VEC3F_UP);
    b->SetRotation(animated);
    skel->Update(b, false);
    m->ChangeBoneRotation(60, Quat(0.4f, VEC3F_UP), 1.0f);
    m->ChangeBoneRotation(60, Quat(0.4f, VEC3F_UP), 1.0f);
    EXPECT_LT(AngleBetween(b->GetRotInWorld(), Quat(1.0f, VEC3F_UP)), 1e-4f);
    EXPECT_TRUE(m->GetBoneInfo(60)->Pending);
    EXPECT_LT(AngleBetween(m->GetBoneInfo(60)->SavedRot, animated), 1e-6f);
    // Frame after frame the override never accumulates.
    for (int frame = 0; frame < 5; ++frame) {
        m->Update(Dt);
        EXPECT_FALSE(m->GetBoneInfo(60)->Pending);
        EXPECT_LT(AngleBetween(*b->GetRotation(), animated), 1e-5f);
        skel->Update(b, false);
        m->ChangeBoneRotation(60, Quat(0.4f, VEC3F_UP), 1.0f);
        EXPECT_LT(AngleBetween(b->GetRotInWorld(), Quat(0.6f, VEC3F_UP)), 1e-4f);
    }
}

TEST_F(CreaturesBoneManipTest, TheSlerpTakesTheShorterWay) {
    const Quat a = QUAT_NULL;
    const Quat far = Quat(-std::cos(0.5f), 0.0f, -std::sin(0.5f), 0.0f);  // 1 rad about up, negated
    const Quat half = BoneSlerp(a, far, 0.5f);
    EXPECT_LT(AngleBetween(half, Quat(0.5f, VEC3F_UP)), 1e-4f);
    EXPECT_GT(half.w, 0.0f);
    EXPECT_LT(AngleBetween(BoneSlerp(a, a, 0.5f), a), 1e-6f);  // the same rotation: no arc
}

TEST_F(CreaturesBoneManipTest, TheRotationIsMeasuredAgainstTheBindBone) {
    Player_G* p = NewBodyCreature<Player_G>("Player_G");
    CreaturesBoneManip* m = ManipOf(p);
    Skel_Z* skel = SkelOf(p);
    ASSERT_TRUE(m && skel);
    m->AddBone(30);
    BoneManipInfo* r = m->GetBoneInfo(30);
    BoneNode_Z* bind = skel->GetOrgBoneNode(30);
    ASSERT_NE(bind, nullptr);
    const Quat q = Quat(0.7f, VEC3F_FRONT);
    m->SetBoneOrgRotInSkel(r, q);
    skel->Update(r->Bone, false);
    EXPECT_LT(AngleBetween(r->Bone->GetRotInWorld(), q * bind->GetRotInWorld()), 1e-4f);
    EXPECT_LT(AngleBetween(m->GetBoneOrgRotInSkel(r), q), 1e-4f);
}
}  // namespace
