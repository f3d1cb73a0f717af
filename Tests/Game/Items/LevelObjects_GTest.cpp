// The level objects the creature states lean on: the jump points'
// search along a jump, the mission volumes told of a landing on a point, the hidden action prompts,
// and the walking ball's rider hand-over and turbo.
#include "Tests/Support/CreatureRigLevelObjects.h"

namespace {
class LevelObjectsRigTest : public CreatureRigLevelObjectsTest {};
}  // namespace

TEST_F(LevelObjectsRigTest, ThePointSearchTakesTheNearestShownPointWithinTheRadius) {
    ObjPointJump_G* a = PointAt(Vec3f(185, 1, 0), "SEARCHA");
    ObjPointJump_G* b = PointAt(Vec3f(186, 1, 0), "SEARCHB");
    const Vec3f path[3] = {Vec3f(184, 1, 0), Vec3f(185.9f, 1.1f, 0), Vec3f(187, 1, 0)};
    Vec3f out(0, 0, 0);
    EXPECT_EQ(PointJump_G::GetNearestPointJumpFromArrayPos(3, path[0], path, 0.23f, &out), b);
    EXPECT_NEAR((out - Vec3f(186, 1, 0)).GetNorm(), 0.0f, 1e-5f);
    static_cast<Node_Z*>(b->Node)->EnableFlag(NODE_HIDDEN);
    EXPECT_EQ(PointJump_G::GetNearestPointJumpFromArrayPos(3, path[0], path, 0.23f, nullptr), nullptr);
    EXPECT_EQ(PointJump_G::GetNearestPointJumpFromArrayPos(3, path[0], path, 1.1f, nullptr), a);
    EXPECT_EQ(PointJump_G::GetNearestPointJumpFromArrayPos(0, path[0], path, 5.0f, nullptr), nullptr);
    EXPECT_EQ(PointJump_G::GetNearestPointJumpFromArrayPos(3, path[0], nullptr, 5.0f, nullptr), nullptr);
    // A deleted point leaves the list.
    const u32 n = PointJump_G::Points.GetSize();
    gData.ClassMgr->DeleteHandle(BaseObject_ZHdl(a->GetHandle()));
    EXPECT_EQ(PointJump_G::Points.GetSize(), n - 1);
}

TEST_F(LevelObjectsRigTest, VolumesArePromptsAndTheBallsRiderAreKept) {
    auto* v1 = static_cast<MissionVolumeAgent_G*>(gData.ClassMgr->NewObject(Name_Z("MissionVolumeAgent_G")).GetPtr());
    auto* v2 = static_cast<MissionVolumeAgent_G*>(gData.ClassMgr->NewObject(Name_Z("MissionVolumeAgent_G")).GetPtr());
    v1->AddToList(), v2->AddToList();  // as their registration with a game does
    MissionVolumeAgent_G::CheckPlayerPointJump(nullptr);
    EXPECT_EQ(v1->PointJumps, 1);
    EXPECT_EQ(v2->PointJumps, 1);
    EXPECT_EQ(MissionVolumeAgent_G::PointJumpChecks, 1);
    gData.ClassMgr->DeleteHandle(BaseObject_ZHdl(v1->GetHandle()));
    gData.ClassMgr->DeleteHandle(BaseObject_ZHdl(v2->GetHandle()));
    // Prompts by node and bone.
    Node_Z* node = LevelNode(Vec3f(190, 0, 0), "PROMPT");
    BoneNode_Z* bone = reinterpret_cast<BoneNode_Z*>(node);  // only compared, never read
    ActionHelper_G* helpers = ActionHelper_G::Get();
    ASSERT_NE(helpers, nullptr);
    ActionHelperInfos plain, onBone;
    plain.Node = onBone.Node = Node_ZHdl(node->GetHandle());
    onBone.Bone = bone;
    onBone.UseOffset = 1;
    onBone.Offset = Vec3f(0, 0.1f, 0);
    helpers->AddActionHelper(plain);
    helpers->AddActionHelper(onBone);
    EXPECT_FALSE(helpers->AreHelpersHidden(node, nullptr));
    helpers->HideAllHelpersOnNode(node, nullptr, true);
    EXPECT_TRUE(helpers->AreHelpersHidden(node, nullptr));
    EXPECT_TRUE(helpers->AreHelpersHidden(node, bone));
    helpers->HideAllHelpersOnNode(node, bone, false);
    EXPECT_FALSE(helpers->AreHelpersHidden(node, bone));
    EXPECT_TRUE(helpers->GetActionHelperAt(0)->Hidden);
    helpers->HideAllHelpersOnNode(nullptr, nullptr, true);  // no node: nothing
    EXPECT_FALSE(helpers->GetActionHelperAt(1)->Hidden);
    // The ball: a rider takes it out of the collisions and off the landing delay; the turbo once.
    BallRig& b = Ball(Vec3f(195, 0.5f, 0));
    b.Node->EnableFlag(NODE_COLLIDES);
    Rig& r = Spawn(Hero(), Vec3f(195, 1.0f, 0), "BALLRIDER");
    b.Move->ReleaseMarker = 3.0f;
    b.Move->SetTurbo();  // no rider: no turbo
    EXPECT_EQ(b.Move->Turbos, 0);
    b.Move->SetCreature(r.M);
    b.Move->SetTurbo();  // off the ground: no turbo
    EXPECT_EQ(b.Move->Turbos, 0);
    b.Move->OnGround = true;
    EXPECT_EQ(b.Move->GetRider(), r.M);
    EXPECT_EQ(b.Move->ReleaseMarker, -1.0f);
    EXPECT_FALSE(b.Node->GetFlag() & NODE_COLLIDES);
    b.Move->SetTurbo();
    b.Move->SetTurbo();
    EXPECT_EQ(b.Move->Turbos, 1);
    EXPECT_NEAR(b.Move->TurboTime, IT_BallWalkMove_G::BALL_TURBO_TIME, 1e-6f);
    b.Move->OnGround = false;
    b.Move->TurboTime = 0.0f;
    b.Move->SetTurbo();
    EXPECT_EQ(b.Move->Turbos, 1);
    b.Move->Update(0.1f);
    EXPECT_NEAR((PosOf(r) - b.Move->GetTop()).GetNorm(), 0.0f, 1e-4f);
    b.Move->UnSetCreature();
    EXPECT_FALSE(b.Move->GetRider());
    EXPECT_EQ(b.Move->ReleaseMarker, IT_BallWalkMove_G::BALL_LAND_DELAY);
    EXPECT_TRUE(b.Node->GetFlag() & NODE_COLLIDES);
    EXPECT_EQ(IT_BallWalk_G::instances.GetSize(), 1u);
}
