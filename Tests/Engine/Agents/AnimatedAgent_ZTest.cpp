// AnimatedMsgAgent_Z and AnimatedAgent_Z: keyframe messages, the player and the sequence
// manager, the animation calls and the game bracket.
#include "Tests/Engine/Agents/EngineAgentFixture.h"

#include "Engine/Anim/RegMessage_Z.h"

using AnimatedAgent_ZTest = EngineAgentTest;

// The message value is a float used as an index into 512 records. It is cut to a whole number and
// then wrapped: 7.99 gives 7 and so 107, 513.5 gives 513, which wraps to 1 and so 101. NAN counts
// as index 0.
TEST_F(AnimatedAgent_ZTest, GetMessageTruncatesAndWraps) {
    anims->SwapMsgArray();
    for (s32 i = 0; i < 8; ++i) {
        RegMessage_Z* r = anims->AddRegMessage();
        ASSERT_NE(r, nullptr);
        // The slot is cleared before its number is set, so nothing from an earlier use remains in
        // the other fields.
        r->Clear();
        r->Number = 100 + i;
    }
    // The eight records become readable only with this swap; GetMessage looks in the array of the
    // frame before.
    anims->SwapMsgArray();
    AnimatedMsgAgent_Z* a = NewAgent<AnimatedMsgAgent_Z>("AnimatedMsgAgent_Z");
    const struct {
        f32 param;
        s32 number;
    } cases[] = {{7.99f, 107}, {513.5f, 101}, {5.9f, 105}, {NAN, 100}, {1e20f, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.param);
        a->Receive(40, BaseObject_ZHdl(), c.param);
        // A received message waits in the incoming list until this swap; without it Message(40)
        // would not find it.
        a->SwapMessageList();
        ASSERT_TRUE(a->Message(40));
        // 1e20 saturates to the largest integer: index 511, past the records written (an empty one).
        EXPECT_EQ(a->GetMessage().Number, c.number);
        // Emptying the list keeps the message of one case from answering for the next.
        a->FlushAllMessages(false);
    }
}

TEST_F(AnimatedAgent_ZTest, NodeNotAnimatedGetsNoPlayerAndOnlyTheNodeIsDeclared) {
    AddAnims("ROCK", {0, 1});
    AnimatedAgent_Z* a = NewAgent<AnimatedAgent_Z>("AnimatedAgent_Z");
    // The node is made without NODE_ANIMATED. The animation class is still found, but no player or
    // sequence manager is made.
    Node_ZHdl n = NewNode("ROCK");
    a->UseNode(n);
    EXPECT_GE(a->GetAnimClass(), 0);
    EXPECT_FALSE(a->GetPlayAnim().IsValid());
    EXPECT_EQ(a->GetSequenceManager(), nullptr);
    // With neither player nor manager these calls have nothing to act on and must simply return;
    // the test would crash here if one of them used the missing player.
    a->SetAnim(1, 0);
    a->SetAnimAndMsg(1, 20, 0, 1.0f);
    a->ClearAllAnims(true);
    a->SetMaterialDefColor(Vec3f(1, 0, 0), 0);
    Game_ZHdl g = NewGame();
    a->RegisterWithGame(g);
    EXPECT_EQ(ObjectsOf(g)->Log, std::vector<std::string>{"+node " + Val(n)});
    a->UnRegisterFromGame(g);
    EXPECT_EQ(ObjectsOf(g)->Log, (std::vector<std::string>{"+node " + Val(n), "-node " + Val(n)}));
}

// Animated node: the player and a sequence manager; without one (LodDynAgent_Z) animations play
// on layer 0 of the player whatever the layer asked.
TEST_F(AnimatedAgent_ZTest, SetAnimGoesThroughTheSequenceManagerOrLayerZero) {
    // The list follows the order of the numbers given, not the numbers themselves: list[1] is
    // animation 1, but list[2] is animation 5. The expected table below depends on this.
    std::vector<Animation_Z*> list = AddAnims("CHAR", {0, 1, 5});
    AnimatedAgent_Z* a = NewAgent<AnimatedAgent_Z>("AnimatedAgent_Z");
    // The flag must be set before UseNode, which makes the sequence manager: with it the manager
    // is a SequenceMixAnim_Z, and without it, as in the next test, a SequenceAnim_Z.
    a->EnableScriptFlag(AGENT_FLAG_SEQ_MIX);
    Node_ZHdl n = NewNode("CHAR", OBJ_LOD, NODE_ANIMATED);
    a->UseNode(n);
    ASSERT_TRUE(a->GetPlayAnim().IsValid());
    RecSeq<SequenceMixAnim_Z>* seq = SeqOf<SequenceMixAnim_Z>(a);
    ASSERT_NE(seq, nullptr);
    EXPECT_EQ(seq->GetResourceManipulator(), a->GetPlayAnim());
    EXPECT_EQ(seq->GetAgentToWarn(), a->GetHandle());
    a->SetAnim(1, 1);
    a->SetAnimNoSmooth(5, 2);
    a->SetAnimAndMsg(1, 20, 0, 3.0f);
    a->AddAnimAndMsg(5, 21, 1, 4.0f);
    a->SetNextAnim(0, 2);
    a->SetAnim(9, 0);  // no animation 9: nothing
    a->ClearAnim(1, false);
    // Seven calls were made and six recorded, since the one for animation 9 finds nothing to play.
    ASSERT_EQ(seq->Calls.size(), 6u);
    const struct {
        const char* op;
        s32 layer;
        Animation_Z* anim;
        bool smooth;
        int msg;
        f32 param;
    } expected[] = {
        {"Set", 1, list[1], true, 0, 0.0f},  {"Set", 2, list[2], false, 0, 0.0f}, {"Set", 0, list[1], true, 20, 3.0f},
        {"Add", 1, list[2], true, 21, 4.0f}, {"Next", 2, list[0], true, 0, 0.0f},
    };
    // The sixth call is a reset and carries no animation, so it is checked on its own after the
    // loop.
    for (size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const SeqCall& c = seq->Calls[i];
        EXPECT_EQ(c.Op, expected[i].op);
        EXPECT_EQ(c.Layer, expected[i].layer);
        EXPECT_EQ(c.Entry.Anim.GetPtr(), expected[i].anim);
        EXPECT_EQ(c.Entry.Smooth, expected[i].smooth);
        EXPECT_EQ(c.Entry.EndMessage, expected[i].msg);
        EXPECT_FLOAT_EQ(c.Entry.EndMessageParam, expected[i].param);
        // None of the calls gives these values, so they are the defaults each entry must have: a
        // blend of 0.1, speeds of 1, a start at 0 and looping allowed.
        EXPECT_FLOAT_EQ(c.Entry.BlendFactor, 0.1f);
        EXPECT_FLOAT_EQ(c.Entry.TransSpeed, 1.0f);
        EXPECT_FLOAT_EQ(c.Entry.Speed, 1.0f);
        EXPECT_FLOAT_EQ(c.Entry.StartTime, 0.0f);
        EXPECT_FALSE(c.Entry.NoLoop);
    }
    EXPECT_EQ(seq->Calls[5].Op, "Reset");
    EXPECT_EQ(seq->Calls[5].Layer, 1);

    LodDynAgent_Z* d = NewAgent<LodDynAgent_Z>("LodDynAgent_Z");
    Node_ZHdl dn = NewNode("CHAR", OBJ_LOD, NODE_ANIMATED);
    d->UseNode(dn);
    ASSERT_NE(static_cast<PlayAnim_Z*>(d->GetPlayAnim()), nullptr);
    EXPECT_EQ(d->GetSequenceManager(), nullptr);
    PlayAnim_Z* p = d->GetPlayAnim();
    d->SetAnimAndMsg(1, 20, 1, 0.0f);  // needs a sequence manager: nothing
    d->ClearAllAnims(true);
    // This is the base line: layer 0 is not running after the refused call and the clear, so the
    // flags seen next come from SetAnim alone.
    EXPECT_EQ(p->GetLayer(0).Flags & MixAnim_Z::STARTED, 0);
    d->SetAnim(1, 1);
    EXPECT_NE(p->GetLayer(0).Flags & MixAnim_Z::STARTED, 0);
    EXPECT_NE(p->GetLayer(0).Flags & MixAnim_Z::TRANSITION, 0);
    // Layer 1 was asked for and must stay untouched.
    EXPECT_EQ(p->GetLayer(1).Flags & MixAnim_Z::STARTED, 0);
}

TEST_F(AnimatedAgent_ZTest, RegistrationResetSuspensionAndCollection) {
    AddAnims("CHAR", {0});
    AnimatedAgent_Z* a = NewAgent<AnimatedAgent_Z>("AnimatedAgent_Z");
    Node_ZHdl n = NewNode("CHAR", OBJ_LOD, NODE_ANIMATED);
    a->UseNode(n);
    RecSeq<SequenceAnim_Z>* seq = SeqOf<SequenceAnim_Z>(a);
    ASSERT_NE(seq, nullptr);
    // The handle is copied because the agent forgets its player on leaving the game, while the
    // last checks still need it.
    const PlayAnim_ZHdl player = a->GetPlayAnim();
    Game_ZHdl g = NewGame();
    a->RegisterWithGame(g);
    ASSERT_EQ(seq->Calls.size(), 1u);  // animation 0 on layer 0
    EXPECT_EQ(seq->Calls[0].Layer, 0);
    // The player is declared before the node.
    EXPECT_EQ(ObjectsOf(g)->Log, (std::vector<std::string>{"+player " + Val(player), "+node " + Val(n)}));
    // The action message goes with Init and Reset.
    a->SetCollisionMessageAction(44);
    int msg = 0;
    EXPECT_EQ(a->GetCollisionMessageAction(msg), 1);
    EXPECT_EQ(msg, 44);
    // Reset drops the collision action, stops the sequences with layer -1 and then sets an
    // animation again, so the agent does not end up without one.
    a->Reset();
    EXPECT_EQ(a->GetCollisionMessageAction(msg), 0);
    ASSERT_EQ(seq->Calls.size(), 3u);
    EXPECT_EQ(seq->Calls[1].Op, "Reset stop");
    EXPECT_EQ(seq->Calls[1].Layer, -1);
    EXPECT_EQ(seq->Calls[2].Op, "Set");
    // Suspension honours 0x20000 and 0x40000.
    player->Activate();
    a->Suspend();
    EXPECT_FALSE(player->IsActive());
    a->Restore();
    EXPECT_TRUE(player->IsActive());
    a->EnableScriptFlag(AGENT_FLAG_SUSPEND_KEEPS | AGENT_FLAG_RESTORE_KEEPS);
    a->Suspend();
    EXPECT_TRUE(player->IsActive());
    // The player is stopped by hand, since Suspend left it running. Restore would start it again
    // if the flag did not hold it back.
    player->Deactivate();
    a->Restore();
    EXPECT_FALSE(player->IsActive());
    // Leaving the game undeclares both and forgets them.
    a->UnRegisterFromGame(g);
    // Two entries from joining and two from leaving, again with the player ahead of the node.
    EXPECT_EQ(ObjectsOf(g)->Log.size(), 4u);
    EXPECT_EQ(ObjectsOf(g)->Log[2], "-player " + Val(player));
    EXPECT_FALSE(a->GetPlayAnim().IsValid());
    EXPECT_EQ(a->GetSequenceManager(), nullptr);
}
