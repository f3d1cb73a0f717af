// SequenceAnim_Z and SequenceMixAnim_Z: the queues, what they play on which layer, and the end
// messages.
#include "Engine/Anim/SequenceAnim_Z.h"

#include <gtest/gtest.h>

#include "Engine/Anim/SequenceMixAnim_Z.h"
#include "Tests/Engine/Anim/AnimFixture.h"

using namespace KeyWriter;

namespace {
// Despite its name the clip moves: its one bone, HIPS, goes from x = 0 at time 0 to x = 1 at the
// given duration.
AnimationDesc Still(float duration, uint16_t flags) {
    AnimationDesc d;
    d.Duration = duration;
    d.BlendScale = 1.0f;
    d.Flags = flags;
    AnimBoneTrack b;
    b.Name = "HIPS";
    b.Translation = {V3(0, 0, 0, 0), V3(duration, 1, 0, 0)};
    d.Bones = {b};
    return d;
}
}  // namespace

class SequenceAnimTest : public AnimTest {
protected:
    // The base fixture has to be set up first, since the registrations go through gData.ClassMgr.
    // SequenceAnim_Z is registered before SequenceMixAnim_Z, which names it as its parent.
    void SetUp() override {
        AnimTest::SetUp();
        ClassManager_Z& c = *gData.ClassMgr;
        c.RegisterClass("SequenceAnim_Z", "BaseObject_Z", SequenceAnim_Z::NewObject);
        c.RegisterClass("SequenceMixAnim_Z", "SequenceAnim_Z", SequenceMixAnim_Z::NewObject);
        skel = MakeSkel();
        // On failure this returns from SetUp, so the node, agent and player are not built on a
        // null skeleton, and gtest skips the test body.
        ASSERT_NE(skel, nullptr);
        node = SkelNode(skel);
        agent = AgentOn(node);
        player = NewPlayer(node);
        // Ten one-second clips that don't loop, so any frame step above 1.0 runs past the end of
        // one.
        for (int i = 0; i < 10; ++i) anims[i] = LoadAnim(Still(1.0f, 0), ("A" + std::to_string(i)).c_str());
        looping = LoadAnim(Still(1.0f, Animation_Z::FLAG_LOOP), "LOOPING");
    }
    // Binds the new manager to the fixture's single player and makes the recording agent the
    // receiver of end messages. Tests of a dead player or agent replace one of these handles with
    // an empty one afterwards.
    template <class T> T* NewManager(const char* cls) {
        T* m = static_cast<T*>(gData.ClassMgr->NewObject(cls).GetPtr());
        m->SetResourceManipulator(Manipulator_ZHdl(player->GetHandle()));
        m->SetAgentToWarn(BaseObject_ZHdl(agent->GetHandle()));
        return m;
    }
    // An end message of 0 stands for none, the same value an entry holds once its message is sent.
    // The 2.5 parameter is fixed so that a test can recognise it on arrival.
    SeqAnim_Z Entry(const Animation_Z* a, s32 endMessage = 0) {
        SeqAnim_Z e;
        e.Anim = a ? AH(a) : Animation_ZHdl();
        e.EndMessage = endMessage;
        e.EndMessageParam = 2.5f;
        return e;
    }
    s32 Count(int number) const {
        s32 n = 0;
        for (const RecordingAgent::Msg& m : agent->Got()) n += m.Number == number;
        return n;
    }
    // Only the player is updated; the manager moves on because the player asks it to, not through
    // a call made here.
    void Frame(f32 dt) {
        gData.AnimationMgr->SwapMsgArray();
        player->Update(dt);
    }
    Skel_Z* skel = nullptr;
    Node_Z* node = nullptr;
    RecordingAgent* agent = nullptr;
    PlayAnim_Z* player = nullptr;
    Animation_Z* anims[10] = {};
    Animation_Z* looping = nullptr;
};

TEST_F(SequenceAnimTest, BindingReachesThePlayer) {
    SequenceAnim_Z* m = NewManager<SequenceAnim_Z>("SequenceAnim_Z");
    EXPECT_EQ(player->GetSequenceManager().GetPtr(), m);
    EXPECT_EQ(m->GetNbRsc(), 1);
    EXPECT_EQ(NewManager<SequenceMixAnim_Z>("SequenceMixAnim_Z")->GetNbRsc(), 3);
}

TEST_F(SequenceAnimTest, QueueOperations) {
    struct Case {
        const char* Name;
        int Added;       // AddSeq after SetSeq(anims[0])
        int Nexts;       // Next calls
        bool SetNext;    // then SetNextSeq(anims[9])
        int Count;       // queue count afterwards
        int Cursor;
        bool LastIs9;    // the last entry is anims[9]
    };
    // SetSeq starts its entry at once, so each case begins with one entry and cursor 1. In the
    // second case, three adds and one Next give four entries and cursor 2; SetNextSeq then keeps
    // the two started entries, drops the two pending ones and appends anims[9], leaving 3. In the
    // last case, seven adds fill the 8 slots and seven Nexts bring the cursor to 8, so SetNextSeq
    // changes nothing.
    const Case cases[] = {
        {"ninth add replaces the eighth", 8, 0, false, 8, 1, false},
        {"next pending replaced", 3, 1, true, 3, 2, true},
        {"one pending behind the history", 0, 0, true, 2, 1, true},
        {"nothing once 8 started", 7, 7, true, 8, 8, false},
    };
    for (const Case& c : cases) {
        SequenceAnim_Z* m = NewManager<SequenceAnim_Z>("SequenceAnim_Z");
        m->SetSeq(Entry(anims[0]), 0);
        // The adds reach anims[8] at most, which leaves anims[9] as a unique mark for what
        // SetNextSeq queued.
        for (int i = 0; i < c.Added; ++i) m->AddSeq(Entry(anims[1 + i]), 0);
        for (int i = 0; i < c.Nexts; ++i) EXPECT_TRUE(m->Next(0)) << c.Name;
        if (c.SetNext) m->SetNextSeq(Entry(anims[9]), 0);
        EXPECT_EQ(m->GetQueue().GetSize(), c.Count) << c.Name;
        EXPECT_EQ(m->GetCursor(), c.Cursor) << c.Name;
        const Animation_Z* last = m->GetQueue()[m->GetQueue().GetSize() - 1].Anim;
        EXPECT_EQ(last == anims[9], c.LastIs9) << c.Name;
        if (c.Added == 8) {  // the eighth add won the slot
            EXPECT_EQ(last, anims[8]) << c.Name;
        }
    }
    // A reset empties the queue and its history.
    SequenceAnim_Z* m = NewManager<SequenceAnim_Z>("SequenceAnim_Z");
    m->SetSeq(Entry(anims[0]), 0);
    m->ResetSeqMan(0, false);
    EXPECT_EQ(m->GetCursor(), 0);
    EXPECT_EQ(m->GetQueue().GetSize(), 0);
}

TEST_F(SequenceAnimTest, NextPlaysPendingEntriesThenThePlayerStopsTheLayer) {
    SequenceAnim_Z* m = NewManager<SequenceAnim_Z>("SequenceAnim_Z");
    EXPECT_FALSE(m->Next(0));  // empty
    m->SetSeq(Entry(anims[0]), 0);
    m->AddSeq(Entry(anims[1]), 0);
    EXPECT_EQ(player->GetLayer(0).Anim.GetPtr(), anims[0]);
    // 1.25 exceeds the one-second clip, so a single update both ends it and starts the next; the
    // cursor goes from 1 to 2.
    Frame(1.25f);  // the first ends: the player takes the second
    EXPECT_EQ(player->GetLayer(0).Anim.GetPtr(), anims[1]);
    EXPECT_EQ(m->GetCursor(), 2);
    Frame(1.25f);  // consumed: the layer stops
    EXPECT_FALSE(m->Next(0));
    EXPECT_EQ(player->GetLayer(0).Anim.GetPtr(), nullptr);
}

// A looping clip never ends, so its message has to go out at the first loop; the extra frames
// prove that later loops don't repeat it.
TEST_F(SequenceAnimTest, EndMessageIsSentOnceAtTheFirstLoopOrTheEnd) {
    SequenceAnim_Z* m = NewManager<SequenceAnim_Z>("SequenceAnim_Z");
    m->WarnNext(0);  // nothing started yet
    EXPECT_TRUE(agent->Got().empty());
    m->SetSeq(Entry(looping, 77), 0);
    Frame(1.25f);
    Frame(1.0f);
    Frame(1.0f);
    EXPECT_EQ(Count(77), 1);
    ASSERT_FALSE(agent->Got().empty());
    EXPECT_FLOAT_EQ(agent->Got()[0].Value, 2.5f);
    agent->ClearGot();
    m->SetSeq(Entry(anims[0], 78), 0);
    Frame(2.0f);
    Frame(2.0f);
    EXPECT_EQ(Count(78), 1);
}

// WarnNext clears the entry's message only when there is an agent to receive it. With an empty
// handle 79 stays queued; once the agent is back, the first call delivers it and sets it to 0, and
// the second finds nothing to send.
TEST_F(SequenceAnimTest, ADeadAgentKeepsTheMessage) {
    SequenceAnim_Z* m = NewManager<SequenceAnim_Z>("SequenceAnim_Z");
    m->SetAgentToWarn(BaseObject_ZHdl());
    m->SetSeq(Entry(anims[0], 79), 0);
    m->WarnNext(0);
    EXPECT_EQ(m->GetQueue()[0].EndMessage, 79);
    m->SetAgentToWarn(BaseObject_ZHdl(agent->GetHandle()));
    m->WarnNext(0);
    m->WarnNext(0);
    EXPECT_EQ(m->GetQueue()[0].EndMessage, 0);
    EXPECT_EQ(Count(79), 1);
}

TEST_F(SequenceAnimTest, PlainPlaysOnLayerZeroMixOnTheGivenLayer) {
    SequenceAnim_Z* plain = NewManager<SequenceAnim_Z>("SequenceAnim_Z");
    // The plain manager plays on layer 0 even though layer 2 is asked for.
    plain->SetSeq(Entry(anims[0]), 2);
    EXPECT_EQ(player->GetLayer(0).Anim.GetPtr(), anims[0]);
    EXPECT_EQ(player->GetLayer(2).Anim.GetPtr(), nullptr);
    SequenceMixAnim_Z* mix = NewManager<SequenceMixAnim_Z>("SequenceMixAnim_Z");
    mix->SetSeq(Entry(anims[1]), 2);
    mix->AddSeq(Entry(anims[2]), 2);
    EXPECT_EQ(player->GetLayer(2).Anim.GetPtr(), anims[1]);
    EXPECT_EQ(player->GetLayer(0).Anim.GetPtr(), anims[0]);
    // The mix manager keeps a separate queue and cursor for each layer, so filling layer 2 leaves
    // the queue of layer 0 empty.
    EXPECT_EQ(mix->GetCursor(2), 1);
    EXPECT_EQ(mix->GetQueue(2).GetSize(), 2);
    EXPECT_EQ(mix->GetQueue(0).GetSize(), 0);
    EXPECT_TRUE(mix->Next(2));
    EXPECT_EQ(player->GetLayer(2).Anim.GetPtr(), anims[2]);
    EXPECT_FALSE(mix->Next(1));
    EXPECT_FALSE(mix->Next(5));  // no such layer
}

TEST_F(SequenceAnimTest, ResetAllStopsEveryLayerServed) {
    for (bool mixed : {false, true}) {
        // The clips are set on the player directly, so the reset must stop layers whose clips
        // never came from the manager's queue. They are set again on each pass because the
        // previous reset cleared some.
        for (s32 l = 0; l < 3; ++l) player->SetAnim(AH(anims[l]), l, false, 0.0f);
        SequenceAnim_Z* m = mixed ? NewManager<SequenceMixAnim_Z>("SequenceMixAnim_Z")
                                  : NewManager<SequenceAnim_Z>("SequenceAnim_Z");
        m->ResetSeqMan(-1, true);
        EXPECT_EQ(player->GetLayer(0).Anim.GetPtr(), nullptr) << mixed;
        // Layer -1 means all the layers the manager serves: only 0 for the plain one, 0 to 2 for
        // the mix. Layers 1 and 2 must therefore be empty exactly when mixed is true.
        EXPECT_EQ(player->GetLayer(1).Anim.GetPtr() == nullptr, mixed) << mixed;
        EXPECT_EQ(player->GetLayer(2).Anim.GetPtr() == nullptr, mixed) << mixed;
    }
}

TEST_F(SequenceAnimTest, ADeadPlayerChangesTheQueueAndPlaysNothing) {
    SequenceAnim_Z* m = NewManager<SequenceAnim_Z>("SequenceAnim_Z");
    m->SetResourceManipulator(Manipulator_ZHdl());
    m->SetSeq(Entry(anims[3]), 0);
    m->AddSeq(Entry(anims[4]), 0);
    // Next reports success because an entry was pending, and the cursor advances from 1 to 2 even
    // with no player to play it.
    EXPECT_TRUE(m->Next(0));
    EXPECT_EQ(m->GetCursor(), 2);
    EXPECT_EQ(player->GetLayer(0).Anim.GetPtr(), nullptr);
}
