// IT_Bumper on a node with a real skeleton and an animation class: the link point (the skeleton's
// node 17, "LINK") and the magnet bone through the node's turned and moved matrix, the prompt on
// the magnet bone, the compression's length, 313 and 314 played and 312 queued after the current
// one, and the ejection's moment (past animation 314's action marker on node 17).
#include <gtest/gtest.h>

#include <cmath>

#include <memory>

#include "Engine/Anim/PlayAnim_Z.h"
#include "Engine/Scene/BoneNode_Z.h"
#include "Engine/Scene/Skel_Z.h"
#include "Game/Interface/ActionHelper_G.h"
#include "Game/Items/IT_Bumper.h"
#include "Tests/Game/Characters/GuardFixture.h"

namespace {
// A root, the standard link node (id 17) and a "MAGNET" bone; without the link node when asked.
bool gBumperSkelWithLink = true;
SkelBlock BumperSkel(s32) {
    SkelBlock b = gBumperSkelWithLink ? SkelBlock::Tree({"SOL", "LINK", "MAGNET"}, {-1, 0, 0}) : SkelBlock::Tree({"SOL", "MAGNET"}, {-1, 0});
    BoneRecord& magnet = b.Bones.back();
    magnet.Translation[1] = 0.3f;
    if (gBumperSkelWithLink) {
        b.Bones[1].Translation[1] = 0.5f;
        b.Bones[1].Translation[2] = 0.2f;
    }
    return b;
}

class ItBumperAnimTest : public GuardTest {
protected:
    std::unique_ptr<ActionHelper_G> Helpers;
    void SetUp() override {
        GuardTest::SetUp();
        gData.ClassMgr->RegisterClass("IT_Bumper", "LightVolAnimatedAgent_Z", IT_Bumper::NewObject);
        gBumperSkelWithLink = true;
        SkelMaker = BumperSkel;
        Helpers = std::make_unique<ActionHelper_G>();
    }
    void TearDown() override {
        Helpers.reset();
        GuardTest::TearDown();
        IT_Bumper::instances.Flush();
    }
    // A bumper at (3, 0, 2) turned 90 degrees about y (facing +x), registered.
    IT_Bumper* Bumper() {
        IT_Bumper* b = Agent<IT_Bumper>("IT_Bumper", Vec3f(3, 0, 2));
        if (!b) return nullptr;
        Node_Z* n = b->GetNode();
        n->SetRotation(Quat(std::cos(0.7853982f), 0.0f, std::sin(0.7853982f), 0.0f));
        n->Changed();
        n->Update();
        return b;
    }
    // Animation index of the class with an action marker (message 11) on node 17 at mark.
    Animation_Z* Marked(s32 index, f32 duration, f32 mark) {
        Animation_Z* a = Anim(index, duration, {{mark, 11}});
        a->Nodes[a->Nodes.GetSize() - 1].BoneId = IT_Bumper::LINK_NODE;
        return a;
    }
    static bool Near(const Vec3f& a, const Vec3f& b) { return (a - b).GetNorm() < 1e-4f; }
};
}  // namespace

TEST_F(ItBumperAnimTest, TheLinkAndMagnetPointsGoThroughTheNodesMatrixAndThePromptSitsOnTheMagnet) {
    IT_Bumper* b = Bumper();
    ASSERT_NE(b, nullptr);
    PlayAnim_Z* player = b->GetAnimPlayer();
    ASSERT_TRUE(player && player->GetSkel());
    ASSERT_NE(b->MagnetBone, nullptr);
    Node_Z* n = b->GetNode();
    // The world matrix turns the bone's place (0, 0.5, 0.2) by the node's yaw and moves it.
    const Vec3f link = n->GetWorldMatrix() * Vec3f(0.0f, 0.5f, 0.2f);
    EXPECT_GT((link - Vec3f(3, 0.5f, 2.2f)).GetNorm(), 0.1f);  // turned, not only moved
    Vec3f pos(9, 9, 9);
    Quat rot(0, 0, 0, 0);
    ASSERT_TRUE(b->GetLinkInfos(pos, rot));
    EXPECT_TRUE(Near(pos, link)) << pos.x << " " << pos.y << " " << pos.z;
    EXPECT_NEAR(std::fabs(pos.x - 3.0f) + std::fabs(pos.z - 2.0f), 0.2f, 1e-4f);
    const Quat nodeRot = n->GetRotInWorld();
    EXPECT_NEAR(rot.w, nodeRot.w, 1e-5f);
    EXPECT_NEAR(rot.y, nodeRot.y, 1e-5f);
    Vec3f magnet;
    b->GetMagnetPos(magnet);
    EXPECT_TRUE(Near(magnet, Vec3f(3, 0.3f, 2))) << magnet.x << " " << magnet.y << " " << magnet.z;
    // The prompt: on the node and its magnet bone, no offset; kind 0 (no catapult), 0.1.
    EXPECT_TRUE(b->Prompt.Registered);
    EXPECT_EQ(b->Prompt.Bone, b->MagnetBone);
    EXPECT_FALSE(b->Prompt.HasOffset);
    EXPECT_EQ(b->Prompt.Kind, 0);
    EXPECT_FLOAT_EQ(b->Prompt.Extra, 0.1f);
    ASSERT_EQ(Helpers->GetNbActionHelpers(), 1);
    EXPECT_EQ(Helpers->GetActionHelperAt(0)->Node.GetPtr(), n);
}

TEST_F(ItBumperAnimTest, ASkeletonWithoutItsLinkNodeGivesNoLinkAndTheOutputsStay) {
    gBumperSkelWithLink = false;
    IT_Bumper* b = Bumper();
    ASSERT_NE(b, nullptr);
    ASSERT_TRUE(b->GetAnimPlayer() && b->GetAnimPlayer()->GetSkel());
    Vec3f pos(9, 9, 9);
    Quat rot(0.5f, 0.5f, 0.5f, 0.5f);
    EXPECT_FALSE(b->GetLinkInfos(pos, rot));
    EXPECT_EQ(pos, Vec3f(9, 9, 9));
    EXPECT_EQ(rot.x, 0.5f);
    // Its magnet bone is still found.
    ASSERT_NE(b->MagnetBone, nullptr);
    Vec3f magnet;
    b->GetMagnetPos(magnet);
    EXPECT_TRUE(Near(magnet, Vec3f(3, 0.3f, 2)));
}

TEST_F(ItBumperAnimTest, CompressionAndEjectionPlayTheCancelWaitsAndTheHeroLeavesPastTheMarker) {
    Anim(IT_Bumper::BUMPER_ANIM_COMPRESSION, 0.8f);
    Marked(IT_Bumper::BUMPER_ANIM_EJECTION, 1.0f, 0.4f);
    Anim(IT_Bumper::BUMPER_ANIM_CANCEL, 0.5f);
    IT_Bumper* b = Bumper();
    ASSERT_NE(b, nullptr);
    PlayAnim_Z* player = b->GetAnimPlayer();
    SequenceAnim_Z* seq = b->GetSequenceManager();
    ASSERT_TRUE(player && seq);
    EXPECT_FLOAT_EQ(b->GetCompressionDuration(), 0.8f);
    const size_t before = Started(b).size();

    b->StartCompression();
    ASSERT_EQ(Started(b).size(), before + 1);
    EXPECT_EQ(Started(b).back(), IT_Bumper::BUMPER_ANIM_COMPRESSION);
    MixAnim_Z& layer = player->GetLayer(0);
    EXPECT_EQ(layer.Anim.GetPtr(), b->GetAnimation(IT_Bumper::BUMPER_ANIM_COMPRESSION).GetPtr());
    layer.Flags &= ~MixAnim_Z::TRANSITION;
    layer.CurTime = 0.7f;
    EXPECT_FALSE(b->IsPlayerEjected());  // past 0.4 s, but not the ejection

    // The cancel waits for the compression's end: nothing started, the queue's next entry.
    b->StartCancel();
    EXPECT_EQ(Started(b).size(), before + 1);
    EXPECT_EQ(layer.Anim.GetPtr(), b->GetAnimation(IT_Bumper::BUMPER_ANIM_COMPRESSION).GetPtr());
    const SequenceAnim_Z::Queue_Z& queue = seq->GetQueue();
    ASSERT_LT(seq->GetCursor(), queue.GetSize());
    EXPECT_EQ(queue[seq->GetCursor()].Anim.GetPtr(), b->GetAnimation(IT_Bumper::BUMPER_ANIM_CANCEL).GetPtr());

    b->StartEjection();
    EXPECT_EQ(Started(b).back(), IT_Bumper::BUMPER_ANIM_EJECTION);
    ASSERT_EQ(layer.Anim.GetPtr(), b->GetAnimation(IT_Bumper::BUMPER_ANIM_EJECTION).GetPtr());
    // Past the blend from the compression: the layer's own time counts.
    layer.Flags &= ~MixAnim_Z::TRANSITION;
    layer.Speed = 1.0f;
    for (const auto& [time, ejected] : {std::pair{0.0f, false}, {0.39f, false}, {0.4f, false}, {0.41f, true}, {0.9f, true}}) {
        layer.CurTime = time;
        EXPECT_EQ(b->IsPlayerEjected(), ejected) << time;
    }
    // At twice the speed the marker comes at 0.2 s of the player's time.
    layer.Speed = 2.0f;
    layer.CurTime = 0.25f;
    EXPECT_TRUE(b->IsPlayerEjected());
    layer.CurTime = 0.15f;
    EXPECT_FALSE(b->IsPlayerEjected());
}
