// PlayAnim_Z: layers, transitions, loops and ends, repeat sections, message actions, spring bones.
#include "Engine/Anim/PlayAnim_Z.h"

#include <gtest/gtest.h>

#include "Engine/Core/Hi_MemoryManager_Z.h"
#include "Engine/Core/Random_Z.h"
#include "Engine/Runtime/SoundManager_Z.h"
#include "Engine/Runtime/Sound_Z.h"
#include "Tests/Engine/Anim/AnimFixture.h"

using namespace KeyWriter;

namespace {

// HIPS moves along x from 0 to 1 over the duration; message number at time for each entry.
AnimationDesc Moving(float duration, uint16_t flags, std::vector<MessageKey> messages = {}) {
    AnimationDesc d;
    d.Duration = duration;
    d.BlendScale = 2.0f;
    d.Flags = flags;
    AnimBoneTrack b;
    b.Name = "HIPS";
    // Each key is time, then x, y, z, so x equals time divided by duration: a 1 s clip at 0.5 s
    // puts HIPS at 0.5. Tests read the bone's x to learn which moment of the clip was written.
    b.Translation = {V3(0, 0, 1, 0), V3(duration, 1, 1, 0)};
    // The messages sit on the HIPS track, which is why the player reports HIPS as the bone that
    // emitted them.
    b.Messages = std::move(messages);
    d.Bones = {b};
    return d;
}

s32 CountOf(const RecordingAgent& a, int number) {
    s32 n = 0;
    // The comparison yields 0 or 1, so the sum is the number of matches. The list keeps growing
    // until ClearGot, so a test that wants the messages of one stretch has to clear it first.
    for (const RecordingAgent::Msg& m : a.Got()) n += m.Number == number;
    return n;
}

}  // namespace

// Fixture with one skeleton on one node, which also carries a recording agent and the player under
// test. The order in SetUp matters: the node needs the skeleton, and the agent and player need the
// node. A fatal assertion in SetUp keeps the test body from running with null pointers.
class PlayAnimTest : public AnimTest {
protected:
    void SetUp() override {
        AnimTest::SetUp();
        skel = MakeSkel();
        ASSERT_NE(skel, nullptr);
        node = SkelNode(skel);
        agent = AgentOn(node);
        player = NewPlayer(node);
        ASSERT_NE(player, nullptr);
        ASSERT_EQ(player->GetSkel(), skel);
    }
    // One frame: the write array is emptied as the frame swap does.
    void Frame(f32 dt) {
        // The swap has to come before the update. Message indices count from the start of the
        // write array, so after a swap the first message of this frame has index 0.
        gData.AnimationMgr->SwapMsgArray();
        player->Update(dt);
    }
    Skel_Z* skel = nullptr;
    Node_Z* node = nullptr;
    RecordingAgent* agent = nullptr;
    PlayAnim_Z* player = nullptr;
};

// A smooth change needs a clip to blend from. The first SetAnim asks for one on an empty layer, so
// no transition is built and the pose at 0.5 is written inside SetAnim, before any frame runs. The
// second call finds A playing and gets a 0.2 s transition.
TEST_F(PlayAnimTest, SmoothEntryOnAFreshLayerStartsAtOnceAndTransitionTimeIsElapsed) {
    Animation_Z* a = LoadAnim(Moving(1.0f, 0), "A");
    Animation_Z* b = LoadAnim(Moving(1.0f, 0), "B");
    player->SetAnim(AH(a), 0, true, 0.5f);
    EXPECT_FALSE(player->GetLayer(0).Flags & MixAnim_Z::TRANSITION);
    EXPECT_NEAR(Bone(skel, "HIPS")->Translation.x, 0.5f, 1e-3f);
    player->SetAnim(AH(b), 0, true, 0.0f);
    EXPECT_TRUE(player->GetLayer(0).Flags & MixAnim_Z::TRANSITION);
    EXPECT_FLOAT_EQ(player->GetLayer(0).TransLength, 0.2f);
    Frame(0.05f);
    // While blending, GetCurTime gives the time elapsed in the transition, 0.05, but the layer's
    // own CurTime stays at B's start. Code that needs the clip position must not mix up the two.
    EXPECT_FLOAT_EQ(player->GetCurTime(0), 0.05f);
    EXPECT_FLOAT_EQ(player->GetLayer(0).CurTime, 0.0f);
}

// Messages of the incoming clip are held back during the blend and sent when it ends, for the
// whole stretch passed meanwhile. Two frames give 0.125 + 0.0625 = 0.1875, still under 0.2. The
// third brings the total to 0.3125, and the keys at 0 and 0.125 both arrive, once each.
TEST_F(PlayAnimTest, TransitionHoldsMessagesUntilItEnds) {
    Animation_Z* first = LoadAnim(Moving(1.0f, 0), "A");
    Animation_Z* a = LoadAnim(Moving(1.0f, 0, {{0.0f, {{40, 0, 0, 0, 0}}}, {0.125f, {{41, 0, 0, 0, 0}}}}), "B");
    player->SetAnim(AH(first), 0, false, 0.0f);
    Frame(0.125f);
    player->SetAnim(AH(a), 0, true, 0.0f);  // 0.2 s transition
    Frame(0.125f);
    Frame(0.0625f);
    EXPECT_EQ(CountOf(*agent, 40) + CountOf(*agent, 41), 0);
    Frame(0.125f);  // ends: the animation reached 0.3125
    EXPECT_FALSE(player->GetLayer(0).Flags & MixAnim_Z::TRANSITION);
    EXPECT_EQ(CountOf(*agent, 40), 1);
    EXPECT_EQ(CountOf(*agent, 41), 1);
    EXPECT_FLOAT_EQ(player->GetLayer(0).CurTime, 0.3125f);
}

TEST_F(PlayAnimTest, ALoopPassedSeveralTimesWrapsWithOneWarning) {
    CountingSeq* seq = static_cast<CountingSeq*>(gData.ClassMgr->NewObject("CountingSeq").GetPtr());
    player->SetSequenceManager(SequenceAnim_ZHdl(seq->GetHandle()));
    Animation_Z* a = LoadAnim(Moving(1.0f, Animation_Z::FLAG_LOOP), "LOOP");
    player->SetAnim(AH(a), 0, false, 0.0f);
    // A step of 3.5 s over a 1 s loop passes the end three times and leaves 0.5. The sequence
    // manager is warned once for the step, not once per pass, and is not asked for a next clip
    // because the loop goes on.
    Frame(3.5f);
    EXPECT_FLOAT_EQ(player->GetLayer(0).CurTime, 0.5f);
    EXPECT_EQ(seq->Warns, 1);
    EXPECT_EQ(seq->Nexts, 0);
    // A tiny duration against a long time ends too.
    AnimationDesc tiny = Moving(1e-7f, Animation_Z::FLAG_LOOP);
    Animation_Z* t = LoadAnim(tiny, "TINY");
    player->SetAnim(AH(t), 0, false, 0.0f);
    // Taking off one duration at a time would not finish here: floats near 1000 are about 0.00006
    // apart, so subtracting 0.0000001 changes nothing. The wrap has to work without such a loop.
    Frame(1000.0f);
    EXPECT_LE(player->GetLayer(0).CurTime, 1e-7f);
}

// NoLoop in the entry wins over the loop flag of the clip. The two frames reach 1.25 s, past the 1
// s end, so the layer drops its clip. The bone stays at the last key, x = 1, instead of wrapping
// to 0.25.
TEST_F(PlayAnimTest, NoLoopEntryStopsALoopingAnimationAndTheLayerEndsIdleInTheLastPose) {
    Animation_Z* a = LoadAnim(Moving(1.0f, Animation_Z::FLAG_LOOP), "LOOP");
    SeqAnim_Z e;
    e.Anim = AH(a);
    e.NoLoop = true;
    player->SetAnim(e, 0);
    Frame(0.5f);
    EXPECT_NE(player->GetLayer(0).Anim.GetPtr(), nullptr);
    Frame(0.75f);
    EXPECT_EQ(player->GetLayer(0).Anim.GetPtr(), nullptr);
    EXPECT_FLOAT_EQ(Bone(skel, "HIPS")->Translation.x, 1.0f);
    // A sequence manager is asked once and may refuse.
    CountingSeq* seq = static_cast<CountingSeq*>(gData.ClassMgr->NewObject("CountingSeq").GetPtr());
    player->SetSequenceManager(SequenceAnim_ZHdl(seq->GetHandle()));
    // The same entry can be played again on the idle layer. The single step of 2 s passes the end,
    // giving one warning and one request for a next clip. With nothing supplied, the layer goes
    // idle as before.
    player->SetAnim(e, 0);
    Frame(2.0f);
    EXPECT_EQ(seq->Warns, 1);
    EXPECT_EQ(seq->Nexts, 1);
    EXPECT_EQ(player->GetLayer(0).Anim.GetPtr(), nullptr);
}

// Message 12 opens a section and message 13 closes it, with the repeat count in its parameter.
// Message 50 lies between them at 0.375, so the number of times it arrives is the number of plays.
// A count of 2 means one play and two repeats, hence 3.
TEST_F(PlayAnimTest, RepeatSectionsPlayCountPlusOneTimes) {
    struct Case {
        uint32_t Count;
        s32 Plays;
    };
    // Count 0 repeats until the 16-bit count wraps back to 0: 65,536 repeats after the first play.
    for (const Case& c : {Case{0, 65537}, Case{1, 2}, Case{2, 3}, Case{5, 6}}) {
        Animation_Z* a = LoadAnim(Moving(1.0f, 0,
                                         {{0.25f, {{12, 0, 0, 0, 0}}},
                                          {0.375f, {{50, 0, 0, 0, 0}}},
                                          {0.5f, {{13, c.Count, 0, 0, 0}}}}),
                                  "REPEAT");
        agent->ClearGot();
        player->SetAnim(AH(a), 0, false, 0.0f);
        // Counted frame by frame: no script update runs here to empty the agent's queue.
        s32 plays = 0;
        // The section is 0.25 s long, two frames per pass, so 65,537 passes need a little over
        // 131,000 frames. The limit of 200,000 leaves room for that and still stops the test if
        // the section never ends. Steps of 0.125 are exact in binary, so no rounding error builds
        // up over the run.
        for (int i = 0; i < 200000 && player->GetLayer(0).Anim.GetPtr(); ++i) {
            Frame(0.125f);
            plays += CountOf(*agent, 50);
            agent->ClearGot();
        }
        EXPECT_EQ(player->GetLayer(0).Anim.GetPtr(), nullptr) << c.Count;
        EXPECT_EQ(plays, c.Plays) << c.Count;
        // The clip is deleted before the next case loads another one under the same name.
        gData.ClassMgr->DeleteHandle(a->GetHandle());
    }
}

// Both markers share the time 0.25, so a jump back would gain no time and the three repeats could
// go on without progress. The section is given up at its end marker instead, and message 50 at
// 0.375 arrives once as the clip plays on to its end.
TEST_F(PlayAnimTest, ASectionGainingNoTimeEndsAtItsFirstEndMarker) {
    Animation_Z* a = LoadAnim(
        Moving(1.0f, 0, {{0.25f, {{12, 0, 0, 0, 0}, {13, 3, 0, 0, 0}}}, {0.375f, {{50, 0, 0, 0, 0}}}}), "FLAT");
    player->SetAnim(AH(a), 0, false, 0.0f);
    for (int i = 0; i < 20 && player->GetLayer(0).Anim.GetPtr(); ++i) Frame(0.125f);
    EXPECT_EQ(player->GetLayer(0).Anim.GetPtr(), nullptr);
    EXPECT_EQ(CountOf(*agent, 50), 1);
}

TEST_F(PlayAnimTest, AfterSetCurTimeNoRepeatMarkerIsReadUntilTheNextSetAnim) {
    Animation_Z* a = LoadAnim(Moving(1.0f, 0,
                                     {{0.25f, {{12, 0, 0, 0, 0}}},
                                      {0.375f, {{50, 0, 0, 0, 0}}},
                                      {0.5f, {{13, 2, 0, 0, 0}}}}),
                              "REPEAT");
    player->SetAnim(AH(a), 0, false, 0.0f);
    // The jump goes to the time the clip is already at, which shows that the call itself turns the
    // repeat markers off, not the distance moved. Message 50 then arrives once instead of three
    // times.
    player->SetCurTime(0.0f);
    for (int i = 0; i < 20 && player->GetLayer(0).Anim.GetPtr(); ++i) Frame(0.125f);
    EXPECT_EQ(CountOf(*agent, 50), 1);
    agent->ClearGot();
    // A new SetAnim turns the markers back on, and a count of 2 gives three plays again. That
    // takes 1 s plus two repeats of 0.25 s, about 12 frames, well within the limit of 40.
    player->SetAnim(AH(a), 0, false, 0.0f);
    for (int i = 0; i < 40 && player->GetLayer(0).Anim.GetPtr(); ++i) Frame(0.125f);
    EXPECT_EQ(CountOf(*agent, 50), 3);
}

// A channel with one key is constant and is not written again on each frame. When an upper layer
// that covered it goes away, layer 0 has to write everything once more, or the bone would keep the
// upper layer's value. FULL_EVAL asks for that single full pass.
TEST_F(PlayAnimTest, ReplacingAnUpperLayerEarlyRewritesLayerZeroOnce) {
    AnimationDesc base;
    base.Duration = 4.0f;
    AnimBoneTrack hb;
    hb.Name = "HIPS";
    hb.Translation = {V3(0, 1, 1, 1)};
    base.Bones = {hb};
    // The copy shares bone and duration with the base, so the two clips compete for the same
    // channel and differ in value alone: 1 against 5. At 4 s neither reaches its end during the
    // test.
    AnimationDesc upper = base;
    upper.Bones[0].Translation = {V3(0, 5, 5, 5)};
    Animation_Z* a = LoadAnim(base, "BASE");
    Animation_Z* b = LoadAnim(upper, "UPPER");
    player->SetAnim(AH(a), 0, false, 0.0f);
    player->SetAnim(AH(b), 1, false, 0.0f);
    Frame(0.125f);
    EXPECT_FLOAT_EQ(Bone(skel, "HIPS")->Translation.x, 5.0f);
    player->SetAnim(SeqAnim_Z(), 1);
    EXPECT_TRUE(player->GetLayer(0).Flags & MixAnim_Z::FULL_EVAL);
    // The value 9 belongs to neither clip. If the bone reads 1 after the frame, layer 0 really
    // wrote it.
    Bone(skel, "HIPS")->Translation = Vec3f(9, 9, 9);
    Frame(0.125f);
    EXPECT_FLOAT_EQ(Bone(skel, "HIPS")->Translation.x, 1.0f);
    EXPECT_FALSE(player->GetLayer(0).Flags & MixAnim_Z::FULL_EVAL);
    // Only once: the single-key channel is no longer written.
    Bone(skel, "HIPS")->Translation = Vec3f(9, 9, 9);
    Frame(0.125f);
    EXPECT_FLOAT_EQ(Bone(skel, "HIPS")->Translation.x, 9.0f);
}

// With no skeleton there is nothing to pose. SetAnim leaves the layer empty, Update has to cope
// with that, and SetNode with a null node reports failure through its return value.
TEST_F(PlayAnimTest, WithoutASkeletonNothingPlays) {
    Node_Z* bare = NewNode("BARE");
    PlayAnim_Z* p = NewPlayer(bare);
    EXPECT_EQ(p->GetSkel(), nullptr);
    Animation_Z* a = LoadAnim(Moving(1.0f, 0), "A");
    p->SetAnim(AH(a), 0, false, 0.0f);
    EXPECT_EQ(p->GetLayer(0).Anim.GetPtr(), nullptr);
    p->Update(0.5f);
    EXPECT_FALSE(p->SetNode(Node_ZHdl()));
}

TEST_F(PlayAnimTest, MessagesReachTheAgentWithTheirIndexAndEmitter) {
    Animation_Z* a = LoadAnim(Moving(1.0f, 0, {{0.125f, {{60, 0, 0, 0, 0}, {61, 0, 0, 0, 0}}}}), "MSG");
    player->SetAnim(AH(a), 0, false, 0.0f);
    // Swap and update are called separately here, not through Frame, because the message count has
    // to be set between them. Starting at 3, the two messages take indices 3 and 4, and the agent
    // receives these as their values.
    gData.AnimationMgr->SwapMsgArray();
    gGlobals.AnimationMgr->GetRegMessageNb() = 3;  // earlier writers of the frame
    player->Update(0.25f);
    const std::vector<RecordingAgent::Msg> got = agent->Got();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].Number, 60);
    EXPECT_FLOAT_EQ(got[0].Value, 3.0f);
    EXPECT_FLOAT_EQ(got[1].Value, 4.0f);
    const RegMessage_Z& r = gGlobals.AnimationMgr->GetRegMessage()[3];
    EXPECT_EQ(r.Anims[0], a);
    // One clip played the message, so the second clip slot of the record stays null.
    EXPECT_EQ(r.Anims[1], nullptr);
    EXPECT_EQ(r.Skel, skel);
    EXPECT_EQ(r.Bone, Bone(skel, "HIPS"));
    EXPECT_EQ(r.Node, node);
    EXPECT_FLOAT_EQ(r.Time, 0.125f);
    // Cut short: the messages left are sent with index + 512.
    Animation_Z* b = LoadAnim(Moving(1.0f, 0, {{0.75f, {{62, 0, 0, 0, 0}}}}), "MSG2");
    player->SetAnim(AH(b), 0, false, 0.0f);
    Frame(0.25f);
    agent->ClearGot();
    // The swap sets the write index back to 0, so the message left over from the replaced clip
    // arrives with 0 + 512. An agent can tell by the 512 that the clip was cut before reaching the
    // message's time.
    gData.AnimationMgr->SwapMsgArray();
    player->SetAnim(AH(a), 0, false, 0.0f);
    const std::vector<RecordingAgent::Msg> cut = agent->Got();
    ASSERT_EQ(cut.size(), 1u);
    EXPECT_EQ(cut[0].Number, 62);
    EXPECT_FLOAT_EQ(cut[0].Value, 512.0f);
}

// Each action is tried twice, once by playing past its message at 0.5 and once by removing the
// clip at 0.25. The flags must come out the same, so a clip that is cut cannot leave a bone in a
// half-changed state.
TEST_F(PlayAnimTest, MessageActionsDuringPlayAndWhenCutShort) {
    BoneNode_Z* hips = Bone(skel, "HIPS");
    // The second bone shows how far an action reaches. Numbers 5 and 6 set and clear 0x80 on HIPS
    // alone, whereas 14 and 15 clear and set 0x40 on this bone as well.
    BoneNode_Z* below = Bone(skel, "BASDOS");
    struct Case {
        s32 Number;
        u32 Param;
        u32 StartFlags;
        u32 Played, Cut;  // HIPS bone flags after play / after a cut
        u32 BelowPlayed;
    };
    const Case cases[] = {
        {5, 0, 0x0, 0x80, 0x80, 0x0},
        {6, 0, 0x80, 0x0, 0x0, 0x80},
        {14, 0, 0x40, 0x0, 0x0, 0x0},
        {15, 0, 0x0, 0x40, 0x40, 0x40},
    };
    for (const Case& c : cases) {
        for (bool cut : {false, true}) {
            hips->SetBoneFlag(c.StartFlags);
            below->SetBoneFlag(c.StartFlags);
            Animation_Z* a = LoadAnim(Moving(1.0f, 0, {{0.5f, {{c.Number, c.Param, 0, 0, 0}}}}), "ACT");
            player->SetAnim(AH(a), 0, false, 0.0f);
            Frame(0.25f);
            if (cut) player->SetAnim(SeqAnim_Z(), 0);
            else Frame(0.5f);
            // The mask 0xC0 covers the two bits the actions change, 0x80 and 0x40, and ignores
            // other bone flags.
            EXPECT_EQ(hips->GetBoneFlag() & 0xC0, cut ? c.Cut : c.Played) << c.Number << cut;
            EXPECT_EQ(below->GetBoneFlag() & 0xC0, c.BelowPlayed) << c.Number << cut;
            gData.ClassMgr->DeleteHandle(a->GetHandle());
        }
    }
}

TEST_F(PlayAnimTest, MaterialColourMessageSetsTheDiffuse) {
    const s32 id = Anims().GetMaterialByName(Name_Z("COLMAT"));
    Material_ZHdl mat = gData.ClassMgr->NewObject(Name_Z("Material_Z"), Name_Z("COLMAT"));
    // The material's index from the animation manager is also its slot in the skeleton's array, so
    // the array needs id + 1 entries. The other slots get null handles, leaving this material as
    // the one the message can find.
    skel->GetMaterials().SetSize(id + 1, false);
    for (int i = 0; i <= id; ++i) skel->GetMaterials()[i] = Material_ZHdl();
    skel->GetMaterials()[id] = mat;
    for (bool cut : {false, true}) {
        Material_Z* m = mat;
        // Black is restored for each round, otherwise the second round would pass on the colour
        // left by the first. The parameter 0xFF8000 then splits into 255, 128 and 0, each divided
        // by 255.
        m->Diffuse.r = m->Diffuse.g = m->Diffuse.b = 0.0f;
        Animation_Z* a =
            LoadAnim(Moving(1.0f, 0, {{0.5f, {{16, 0xFF8000, 0, 0, Name_Z("COLMAT").ID}}}}), "COL");
        player->SetAnim(AH(a), 0, false, 0.0f);
        Frame(0.25f);
        if (cut) player->SetAnim(SeqAnim_Z(), 0);
        else Frame(0.5f);
        EXPECT_FLOAT_EQ(m->Diffuse.r, 1.0f) << cut;
        EXPECT_FLOAT_EQ(m->Diffuse.g, 128.0f / 255.0f) << cut;
        EXPECT_FLOAT_EQ(m->Diffuse.b, 0.0f) << cut;
        gData.ClassMgr->DeleteHandle(a->GetHandle());
    }
}

// The player creates its spring bones when the skeleton qualifies, which the chain with DYN1 does
// and the default one does not. Without them a force call must do nothing; with them the player
// passes on forces, ground normal, activation and reset.
TEST_F(PlayAnimTest, SpringBonesOnlyForDynamicSkeletonsAndForcesReachThem) {
    EXPECT_EQ(player->GetDynamic().GetPtr(), nullptr);
    player->AddSphericForce(Sphere_Z(Vec3f(0, 0, 0), 1.0f), 1.0f, 1.0f);  // nothing to forward to
    Skel_Z* dyn = MakeSkel("DYNSKEL", Chain({"SOL", "HIPS", "DYN1"}));
    ASSERT_NE(dyn, nullptr);
    EXPECT_TRUE(DynamicAnim2_Z::IsSkelDynamic(dyn));
    EXPECT_FALSE(DynamicAnim2_Z::IsSkelDynamic(skel));
    Node_Z* n = SkelNode(dyn, "DYNCHAR");
    PlayAnim_Z* p = NewPlayer(n);
    DynamicAnim2_Z* d = p->GetDynamic();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->GetSkel(), dyn);
    EXPECT_EQ(d->GetNode(), n);
    p->Activate();  // the spring bones take forces only while active, and follow the player
    ASSERT_TRUE(d->IsActive());
    p->AddConicForce(Vec3f(0, 0, 0), Vec3f(0, 1, 0), 1, 0.5f, 0.2f, 1, 2);
    p->AddSphericForce(Sphere_Z(Vec3f(0, 0, 0), 1.0f), 1.0f, 1.0f);
    p->SetVColGroundNormal(Vec3f(1, 0, 0));
    EXPECT_EQ(d->GetNbConicForces(), 1);
    EXPECT_EQ(d->GetNbSphericForces(), 1);
    EXPECT_FLOAT_EQ(d->GetGroundNormal().x, 1.0f);
    d->Update(0.02f);
    EXPECT_TRUE(d->IsStarted());
    // Reset reaches the spring bones too: they count as not started, and the ground normal set
    // above loses its x of 1.
    p->Reset();
    EXPECT_FALSE(d->IsStarted());
    EXPECT_FLOAT_EQ(d->GetGroundNormal().x, 0.0f);
}

// The three loops last 1, 0.75 and 0.5 s, so they wrap on different frames and the measured
// stretch covers many wraps. The 600 frames make 10 s, and the message at 0.5 of the 1 s loop
// comes once per pass, 10 times.
TEST_F(PlayAnimTest, SteadyPlayOfThreeLoopingLayersAllocatesNothing) {
    Animation_Z* a = LoadAnim(Moving(1.0f, Animation_Z::FLAG_LOOP, {{0.5f, {{70, 0, 0, 0, 0}}}}), "L0");
    Animation_Z* b = LoadAnim(Moving(0.75f, Animation_Z::FLAG_LOOP), "L1");
    Animation_Z* c = LoadAnim(Moving(0.5f, Animation_Z::FLAG_LOOP), "L2");
    player->SetAnim(AH(a), 0, false, 0.0f);
    player->SetAnim(AH(b), 1, false, 0.0f);
    player->SetAnim(AH(c), 2, false, 0.0f);
    Frame(1.0f / 60.0f);
    // The script manager's message pool takes its first bank before the measured frames.
    agent->Receive(0, BaseObject_ZHdl(), 0.0f);
    agent->ClearGot();
    const u32 before = MemManager.GetFrameNbAlloc();
    for (int i = 0; i < 600; ++i) Frame(1.0f / 60.0f);
    EXPECT_EQ(MemManager.GetFrameNbAlloc(), before);
    EXPECT_EQ(CountOf(*agent, 70), 10);
}

TEST_F(PlayAnimTest, ClipChangesAfterTheFirstAllocateNothing) {
    Animation_Z* a = LoadAnim(Moving(1.0f, Animation_Z::FLAG_LOOP), "C0");
    Animation_Z* b = LoadAnim(Moving(0.5f, Animation_Z::FLAG_LOOP), "C1");
    player->SetAnim(AH(a), 0, true, 0.0f);
    Frame(1.0f / 60.0f);
    const u32 before = MemManager.GetFrameNbAlloc();
    // Smooth changes build transitions each time; an upper layer starts and is replaced.
    for (int i = 0; i < 6; ++i) {
        // Layer 0 starts on a, so giving it b on even rounds and a on odd ones makes each call a
        // real change. Layer 1 takes the other clip; it starts empty in round 0 and is replaced
        // from round 1 on.
        player->SetAnim(AH(i % 2 ? a : b), 0, true, 0.0f);
        player->SetAnim(AH(i % 2 ? b : a), 1, true, 0.0f);
        ASSERT_TRUE(player->GetLayer(0).Flags & MixAnim_Z::TRANSITION) << i;
        Frame(1.0f / 60.0f);
    }
    EXPECT_EQ(MemManager.GetFrameNbAlloc(), before);
}

namespace {
// Keeps the sound calls of the player.
class RecordingSounds : public SoundManager_Z {
public:
    s32 PlaySound(Sound_ZHdl& sound, u32 flags, const Node_ZHdl&, BoneNode_Z*) override {
        Calls.push_back({'P', sound.GetValue(), static_cast<f32>(flags)});
        return -1;
    }
    void SetVolumeFactor(f32 factor, const Sound_ZHdl& sound, const Node_ZHdl&, BoneNode_Z*, s32) override {
        Calls.push_back({'V', sound.GetValue(), factor});
    }
    using SoundManager_Z::StopSound;
    // Overriding one StopSound would hide the other overloads of the base class, so the using
    // declaration above brings them back into view.
    s32 StopSound(Sound_ZHdl& sound, const Node_ZHdl&, f32 fade) override {
        Calls.push_back({'S', sound.GetValue(), fade});
        return 0;
    }
    // The value means something different for each kind: play flags for P, volume factor for V and
    // fade for S. The defaulted comparison lets a whole list of calls be checked in one step.
    struct Call {
        char Kind;
        u32 Sound;
        f32 Value;
        bool operator==(const Call&) const = default;
    };
    std::vector<Call> Calls;
};
}  // namespace

// Number 33 plays a sound and sets its volume, and 34 stops one. When the clip is cut, the play
// messages and the stop of the one-shot sound are skipped, but the stop of the looping sound is
// still carried out, since nothing else here would end it.
TEST_F(PlayAnimTest, SoundMessagesDuringPlayAndWhenCutShort) {
    RecordingSounds sounds;
    gData.SoundMgr = &sounds;
    gData.ClassMgr->RegisterClass("Sound_Z", "ResourceObject_Z", Sound_Z::NewObject);
    Sound_ZHdl once = gData.ClassMgr->NewObject(Name_Z("Sound_Z"), Name_Z("ONCE"));
    Sound_ZHdl loop = gData.ClassMgr->NewObject(Name_Z("Sound_Z"), Name_Z("LOOP"));
    static_cast<Sound_Z*>(loop)->Flags = SOUND_FLAG_LOOP;
    // Seeded: the same draws on every run; the test finds which chance record plays.
    InitRandom(11);
    const f32 draw1 = Random(), draw2 = Random(), draw3 = Random();
    for (bool cut : {false, true}) {
        Animation_Z* a = LoadAnim(Moving(1.0f, 0,
                                         {{0.5f,
                                           {{33, 0, 0, 0.75f, 0},
                                            {33, 0, 0x80, 0.5f, 0},
                                            {33, 0, 0x80, 0.25f, 0},
                                            {34, 0, 0, 0, 0},
                                            {34, 0, 0, 0, 0}}}}),
                                  "SND");
        DynArray_Z<Message_Z, 4, 0, 1, 4>& m = a->NodeData.Messages.GetKey(0).Messages;
        // The parameter holds the sound's handle value, which exists only once the sound has been
        // created, so it is written into the loaded key.
        m[0].Param = m[1].Param = m[2].Param = m[3].Param = once.GetValue();
        m[4].Param = loop.GetValue();
        sounds.Calls.clear();
        agent->ClearGot();
        InitRandom(11);
        player->SetAnim(AH(a), 0, false, 0.0f);
        Frame(0.25f);
        if (cut) player->SetAnim(SeqAnim_Z(), 0);
        else Frame(0.5f);
        std::vector<RecordingSounds::Call> expected;
        if (!cut) {
            expected = {{'P', once.GetValue(), 0.0f}, {'V', once.GetValue(), 0.75f}};
            // A record with flag 0x80 (128) plays when its draw is not above 0.5. Its own value is
            // the volume and not the chance: the third record has 0.25 and is still compared with
            // 0.5.
            if (!(draw1 > 0.5f)) expected.insert(expected.end(), {{'P', once.GetValue(), 128.0f}, {'V', once.GetValue(), 0.5f}});
            if (!(draw2 > 0.5f)) expected.insert(expected.end(), {{'P', once.GetValue(), 128.0f}, {'V', once.GetValue(), 0.25f}});
            expected.push_back({'S', once.GetValue(), -1.0f});
        }
        expected.push_back({'S', loop.GetValue(), 1.0f});
        EXPECT_EQ(sounds.Calls, expected) << cut;
        // One draw per chance record during play, none when cut short.
        EXPECT_FLOAT_EQ(Random(), cut ? draw1 : draw3) << cut;
        // Every record still reaches the agent.
        EXPECT_EQ(CountOf(*agent, 33), 3) << cut;
        EXPECT_EQ(CountOf(*agent, 34), 2) << cut;
        gData.ClassMgr->DeleteHandle(a->GetHandle());
    }
    // The sound manager is a local of this test, so the global pointer has to be cleared before it
    // goes out of scope.
    gData.SoundMgr = nullptr;
}

// The 70 keys run from 0 to 0.69, so one step of 0.875 reads them all in a single range. The
// repeat table holds 64; the 6 beyond that give one report together, not one each.
TEST_F(PlayAnimTest, TooManyRepeatTableMessagesInOneRangeAreDroppedWithOneReport) {
    std::vector<KeyWriter::MessageKey> keys;
    for (int i = 0; i < 70; ++i) keys.push_back({0.01f * static_cast<f32>(i), {{90, 0, 0, 0, 0}}});
    Animation_Z* a = LoadAnim(Moving(1.0f, 0, keys), "MANY");
    player->SetAnim(AH(a), 0, false, 0.0f);
    AssertCapture capture;
    Frame(0.875f);
    s32 reports = 0;
    for (const AssertRecord& r : capture.records) reports += r.expression == "NbMsg<=64";
    EXPECT_EQ(reports, 1);
    // The agent still gets every message of the write array.
    EXPECT_EQ(CountOf(*agent, 90), 70);
}
