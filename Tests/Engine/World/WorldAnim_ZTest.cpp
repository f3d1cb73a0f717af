// World_Z: the scene animations of its list (adding, removing with the node's sounds, finding and
// starting them, the node leaving the world) and the order of their step each frame.
#include <string>
#include <vector>

#include "Engine/Runtime/SoundManager_Z.h"
#include "Tests/Engine/World/WorldFixture.h"
#include "Tests/Support/SceneAnimRecord.h"

namespace {
std::vector<std::string> gLog;

// Logs its steps under its name.
struct RecAnim : CountingSceneAnim {
    static BaseObject_Z* New() { return new RecAnim; }
    std::string Tag;
    void UpdateMessage(f32 dt) override {
        // The base call comes first so the counters the tests read, such as LastStep, are kept
        // along with the log.
        CountingSceneAnim::UpdateMessage(dt);
        gLog.push_back("message " + Tag);
    }
    void Update() override {
        CountingSceneAnim::Update();
        gLog.push_back("update " + Tag);
    }
    void ResetAnim() override {
        CountingSceneAnim::ResetAnim();
        gLog.push_back("reset " + Tag);
    }
};

// A warp that logs its own animation steps.
struct RecWarp : Warp_Z {
    static BaseObject_Z* New() { return new RecWarp; }
    // The base step is not called, so the log line is the only effect and the step time is
    // dropped.
    void UpdateAnims(f32) override { gLog.push_back("warp update"); }
    void ResetAnimFrames() override { gLog.push_back("warp reset"); }
};

// Records the nodes whose sounds are stopped.
struct SoundSpy : SoundManager_Z {
    using SoundManager_Z::StopSound;
    std::vector<u32> StoppedOn;
    // Only the node's handle value is recorded: no track is changed, and 0 is returned whatever
    // the node.
    s32 StopSound(Sound_ZHdl&, const Node_ZHdl& node, f32) override {
        StoppedOn.push_back(node.GetValue());
        return 0;
    }
};

class World_ZAnimTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        gLog.clear();
        // Must follow the base SetUp and precede any NewObject call: the unchecked downcasts in
        // Anim and Rec hold only if this name builds a RecAnim.
        gData.ClassMgr->RegisterClass("AnimFrame_Z", "ResourceObject_Z", RecAnim::New);
        gData.ClassMgr->RegisterClass("Warp_Z", "ResourceObject_Z", RecWarp::New);
        gData.SoundMgr = &sound;
        w = NewWorld("W");
    }
    void TearDown() override {
        // The spy is a member of the fixture, so the global pointer is cleared before the base
        // teardown and before the spy is destroyed.
        gData.SoundMgr = nullptr;
        WorldTest::TearDown();
    }
    AnimFrame_ZHdl Anim(const char* tag, Node_Z* node) {
        AnimFrame_ZHdl h = gData.ClassMgr->NewObject(Name_Z("AnimFrame_Z"), Name_Z(tag));
        // The handle converts to AnimFrame_Z* first; the second cast then goes down to the
        // recorder to reach Tag.
        static_cast<RecAnim*>(static_cast<AnimFrame_Z*>(h))->Tag = tag;
        if (node) h->SetNode(Node_ZHdl(node->GetHandle()));
        return h;
    }
    static RecAnim* Rec(const AnimFrame_ZHdl& h) { return static_cast<RecAnim*>(static_cast<AnimFrame_Z*>(h)); }
    // A used sound track playing on node.
    void PlayOn(s32 track, Node_Z* node) {
        sound.GetTrack(track).Used = 1;
        sound.GetTrack(track).Node = Node_ZHdl(node->GetHandle());
    }

    SoundSpy sound;
    World_Z* w = nullptr;
};

TEST_F(World_ZAnimTest, TheSameAnimationIsListedOnce) {
    Node_Z* n = NewNode("N");
    const AnimFrame_ZHdl a = Anim("A", n);
    w->AddAnimation(a);
    w->AddAnimation(a);
    w->AddAnimation(AnimFrame_ZHdl());  // resolves to nothing: not listed
    ASSERT_EQ(w->Animations.GetSize(), 1);
    EXPECT_EQ(w->Animations[0], a);
}

TEST_F(World_ZAnimTest, RemovingStopsTheSoundsOfTheAnimationsNodeOnly) {
    Node_Z* n = NewNode("N");
    Node_Z* m = NewNode("M");
    const AnimFrame_ZHdl a = Anim("A", n), b = Anim("B", m), c = Anim("C", m);
    w->AddAnimation(a);
    w->AddAnimation(b);
    PlayOn(0, n);
    PlayOn(1, m);
    // C sits on M, where track 1 is playing, so a removal that stopped sounds before checking the
    // list would show up here.
    EXPECT_FALSE(w->RemoveAnimation(c));  // not listed
    EXPECT_TRUE(sound.StoppedOn.empty());
    EXPECT_TRUE(w->RemoveAnimation(a));
    EXPECT_EQ(sound.StoppedOn, std::vector<u32>{n->GetHandle().GetValue()});
    ASSERT_EQ(w->Animations.GetSize(), 1);
    EXPECT_EQ(w->Animations[0], b);  // the tail moved down
    EXPECT_FALSE(w->RemoveAnimation(a));
    EXPECT_EQ(sound.StoppedOn.size(), 1u);
}

TEST_F(World_ZAnimTest, TheFirstListedAnimationOfANodeIsFoundAndStarted) {
    Node_Z* n = NewNode("N");
    w->Root->AddSon(Node_ZHdl(n->GetHandle()), false, false);
    // O is listed ahead of A but sits on another node, so the search has to match the node and not
    // just take the head of the list.
    const AnimFrame_ZHdl other = Anim("O", NewNode("M")), first = Anim("A", n), second = Anim("B", n);
    for (const AnimFrame_ZHdl& h : {other, first, second}) w->AddAnimation(h);
    const Node_ZHdl node(n->GetHandle());
    EXPECT_EQ(w->GetAnimationOnNode(node, true), first);
    EXPECT_TRUE(w->StartAnimationOnNode(node));
    EXPECT_EQ(Rec(first)->Starts, 1);
    EXPECT_EQ(Rec(second)->Starts, 0);
    EXPECT_EQ(Rec(first)->LastStart[0], 0.0f);
    EXPECT_EQ(Rec(first)->LastStart[1], 0.0f);
    EXPECT_EQ(Rec(first)->LastStart[2], -1.0f);
    // Through the world manager: the node's world.
    EXPECT_TRUE(gData.WorldMgr->StartAnimationOnNode(node));
    EXPECT_EQ(Rec(first)->Starts, 2);
    // A node without an animation, and a first animation that no longer resolves.
    EXPECT_FALSE(w->StartAnimationOnNode(w->Root));
    // LOOSE was never put under a root, unlike N, so the manager has no world to pass the call to.
    EXPECT_FALSE(gData.WorldMgr->StartAnimationOnNode(Node_ZHdl(NewNode("LOOSE")->GetHandle())));
    // The test deletes the object without removing it from the list, so the lookup must pass over
    // the dead entry to reach B.
    gData.ClassMgr->DeleteHandle(first);
    EXPECT_EQ(w->GetAnimationOnNode(node), second);
    EXPECT_TRUE(w->StartAnimationOnNode(node));
    EXPECT_EQ(Rec(second)->Starts, 1);
}

TEST_F(World_ZAnimTest, EveryMessageComesBeforeAnyEvaluationThenTheWarp) {
    Node_Z* n = NewNode("N");
    for (const char* tag : {"A", "B", "C"}) w->AddAnimation(Anim(tag, n));
    w->Warp = gData.ClassMgr->NewObject(Name_Z("Warp_Z"));
    w->UpdateAnims(0.25f);
    // Stepping each animation fully in turn would give message A, update A, message B instead, and
    // fail.
    std::vector<std::string> want = {"message A", "message B", "message C", "update A", "update B", "update C"};
    want.push_back("warp update");
    EXPECT_EQ(gLog, want);
    EXPECT_EQ(Rec(w->Animations[2])->LastStep, 0.25f);
    gLog.clear();
    w->ResetAnimFrames();
    want = {"reset A", "reset B", "reset C"};
    want.push_back("warp reset");
    EXPECT_EQ(gLog, want);
    // The world's frame and reset run them too; without a warp the warp steps are skipped.
    w->Warp = Warp_ZHdl();
    gLog.clear();
    w->Update(0.5f);
    // Three messages and three updates make 6; a warp step would make it 7.
    EXPECT_EQ(gLog.size(), 6u);
    gLog.clear();
    w->Reset();
    EXPECT_EQ(gLog, (std::vector<std::string>{"reset A", "reset B", "reset C"}));
}

TEST_F(World_ZAnimTest, ANodeLeavingTheWorldTakesItsAnimationAlong) {
    Node_Z* n = NewNode("N");
    Node_Z* m = NewNode("M");
    const AnimFrame_ZHdl a = Anim("A", n), b = Anim("B", m);
    w->AddAnimation(a);
    w->AddAnimation(b);
    w->UnRef(Node_ZHdl(n->GetHandle()));  // no world-animation flag: kept
    EXPECT_EQ(w->Animations.GetSize(), 2);
    n->EnableFlag(NODE_WORLD_ANIM);
    // The track is set up after the first UnRef, so the single stop expected below belongs to the
    // second.
    PlayOn(3, n);
    w->UnRef(Node_ZHdl(n->GetHandle()));
    ASSERT_EQ(w->Animations.GetSize(), 1);
    EXPECT_EQ(w->Animations[0], b);
    EXPECT_EQ(sound.StoppedOn, std::vector<u32>{n->GetHandle().GetValue()});
}
}  // namespace
