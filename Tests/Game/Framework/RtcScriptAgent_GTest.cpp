// The cutscene script agent: track messages into commands, the interpreter, the text skip, the
// goto arrivals, the end, and the commands over tables of skip and non-skip calls.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Scene/Object_Z.h"
#include "Engine/Scene/Rtc_Z.h"
#include "Game/Framework/RtcScriptAgent_G.h"
#include "Game/Framework/RtcScripted_G.h"
#include "Tests/Game/Framework/RtcScriptFixture.h"

namespace {

// One row per track message, each giving the raw message and the command it must become. Messages
// that are on time wait in Commands for the interpreter; late ones are carried out inside
// GlobalTrackMessage itself.
TEST_F(RtcScriptTest, QueuedTrackMessagesCarryTheirFieldsAndLateOnesRunAtOnce) {
    RtcScriptAgent_G* a = Make("INTRO");
    struct Case {
        // The first four fields build the message and the Want fields describe the queued command.
        // WantText checks only whether a text is present, not what it says.
        s32 Id;
        u32 Value;
        const char* Name;
        f32 Float;
        s32 WantId;
        f32 WantValue;
        s32 WantParam;
        bool WantText;
    };
    // Several ids pack two numbers into the value. In 0x00040BB8 for id 150 the low half is 3000
    // thousandths, so 3.0 seconds, and the high half is the parameter 4; in 0x00070003 for id 140
    // the high half gives 7.0. A name can override the number: id 131 with value 2 gives 2.0, but
    // "PURSUIT" gives 3.0.
    const Case cases[] = {
        {127, 0x00020001, "CAMERA", 0.0f, RTC_CMD_OrientNodes, 0.0f, -1, true},
        {127, 0x00020001, nullptr, 0.0f, RTC_CMD_OrientNodes, 0.0f, -1, false},
        {130, 1, nullptr, 0.0f, RTC_CMD_AddStrip, 0.0f, -1, false},
        {130, 0, nullptr, 0.0f, RTC_CMD_RemoveStrip, 0.0f, -1, false},
        {131, 0x00000002, nullptr, 0.0f, RTC_CMD_SetCameraGame, 2.0f, -1, false},
        {131, 0x00000002, "PURSUIT", 0.0f, RTC_CMD_SetCameraGame, 3.0f, -1, false},
        {132, 0, "NEAR", 0.0f, RTC_CMD_SetCameraChase, 0.0f, -1, false},
        {133, 0, "FAR", 0.0f, RTC_CMD_SetCameraTravelling, 2.0f, -1, false},
        {136, 0, nullptr, 0.0f, RTC_CMD_SetCameraFocus, 1.0f, -1, false},
        {135, 0, nullptr, 2.5f, RTC_CMD_SetCameraForceTrav, 2.5f, -1, false},
        {140, 0x00070003, nullptr, 0.0f, RTC_CMD_PlayAnim, 7.0f, -1, false},
        {144, 30, nullptr, 0.0f, RTC_CMD_StartCountDown, 30.0f, -1, false},
        {145, 0, nullptr, 12.0f, RTC_CMD_SetDof, 12.0f, -1, false},
        {146, 0, nullptr, 0.0f, RTC_CMD_End, 0.0f, -1, false},
        {149, 1500, nullptr, 0.0f, RTC_CMD_Wait_B, 1.5f, -1, false},
        {150, 0x00040BB8, nullptr, 0.0f, RTC_CMD_SetText_B, 3.0f, 4, true},
        {153, 0x00050002, nullptr, 0.0f, RTC_CMD_WaitAnim_B, 5.0f, -1, false},
        {159, 0x00000003, nullptr, 0.7f, RTC_CMD_StartRtcFX, 0.7f, 3, false},
        {160, 0, nullptr, 0.4f, RTC_CMD_ChangeSmoothAnim, 0.4f, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Id);
        // The queue is not emptied between rows, so the size before the call is the index of the
        // new command.
        const s32 before = a->Commands.GetSize();
        RegMessage_Z m = Msg(c.Id, c.Value, 0.0f, c.Name, c.Float);
        a->GlobalTrackMessage(m, false);
        ASSERT_EQ(a->Commands.GetSize(), before + 1);
        const RtcScriptCmd_Z& q = a->Commands[before];
        EXPECT_EQ(q.Id, c.WantId);
        EXPECT_FLOAT_EQ(q.Value, c.WantValue);
        EXPECT_EQ(q.Param, c.WantParam);
        EXPECT_EQ(q.Text != nullptr, c.WantText);
    }
    // Fades by value: 4 gives both, to black first; 9 to black only.
    a->Commands.Flush();
    RegMessage_Z four = Msg(148, 4);
    a->GlobalTrackMessage(four, false);
    ASSERT_EQ(a->Commands.GetSize(), 2);
    EXPECT_EQ(a->Commands[0].Id, RTC_CMD_FadeToBlack_B);
    // One message with value 4 makes two commands, and their order matters: the fade back has to
    // follow the fade out.
    EXPECT_EQ(a->Commands[1].Id, RTC_CMD_FadeFromBlack_B);
    RegMessage_Z nine = Msg(148, 9);
    a->GlobalTrackMessage(nine, false);
    // The queue still holds the pair from value 4, so a size of 3 means that value 9 added one
    // command.
    ASSERT_EQ(a->Commands.GetSize(), 3);
    EXPECT_FLOAT_EQ(a->Commands[2].Value, 1.0f);
    // Late keys run at once and never wait in the queue.
    a->Commands.Flush();
    // The third argument is how late the key is: 0.5 here, against 0 for the messages queued
    // above.
    RegMessage_Z dof = Msg(145, 0, 0.5f, nullptr, 20.0f);
    a->GlobalTrackMessage(dof, false);
    EXPECT_EQ(a->Commands.GetSize(), 0);
    // The effect is already on without any interpreter call, which proves that the command ran.
    EXPECT_TRUE(renderer.IsEffectFlag(0x10));
    RegMessage_Z fade = Msg(148, 2, 0.5f);
    a->GlobalTrackMessage(fade, false);
    EXPECT_EQ(a->Commands.GetSize(), 0);
    EXPECT_TRUE(Timed112(a).empty()) << "a fade run at once arranges no 112";
    // Ids that are not handled change nothing; 147 clears the skip.
    for (s32 id : {0, 26, 151, 152, 162, 200, 203}) {
        RegMessage_Z m = Msg(id, 1);
        a->GlobalTrackMessage(m, false);
    }
    EXPECT_EQ(a->Commands.GetSize(), 0);
    EXPECT_TRUE(a->CanSkip);
    // The skip was still allowed after the unhandled ids, so this message alone clears it, again
    // without queueing.
    RegMessage_Z noSkip = Msg(147, 0);
    a->GlobalTrackMessage(noSkip, false);
    EXPECT_FALSE(a->CanSkip);
}

TEST_F(RtcScriptTest, SlotsOutsideTheThirtyTwoAreIgnoredAndReadNull) {
    RtcScriptAgent_G* a = Make("INTRO");
    // The table holds slots 0 to 31, so slot 40 is refused and the refusal is remembered in
    // BadSlotReported.
    RegMessage_Z far = Msg(126, 40, 0.0f, "DOCK_NODE");
    a->GlobalTrackMessage(far, false);
    EXPECT_TRUE(a->BadSlotReported);
    EXPECT_EQ(a->GetSlot(40).GetPtr(), nullptr);
    EXPECT_EQ(a->GetSlot(-1).GetPtr(), nullptr);
    // A value whose halves name slots beyond the table queues null nodes.
    RegMessage_Z orient = Msg(127, 0x00630050);
    a->GlobalTrackMessage(orient, false);
    ASSERT_EQ(a->Commands.GetSize(), 1);
    EXPECT_EQ(a->Commands[0].NodeA.GetPtr(), nullptr);
    EXPECT_EQ(a->Commands[0].NodeB.GetPtr(), nullptr);
}

TEST_F(RtcScriptTest, TheInterpreterStopsOnBlockingCommandsAndEndsOnTheEndCommand) {
    RtcScriptAgent_G* a = Make("INTRO");
    const Node_ZHdl none;
    a->PushCommand(RTC_CMD_Void, none, none, nullptr, 0.0f, -1);
    a->PushCommand(RTC_CMD_Wait_B, none, none, nullptr, 2.0f, -1);
    a->PushCommand(RTC_CMD_ChangeSmoothAnim, none, none, nullptr, 0.3f, -1);
    a->PushCommand(RTC_CMD_End, none, none, nullptr, 0.0f, -1);
    a->PushCommand(RTC_CMD_ChangeSmoothAnim, none, none, nullptr, 0.9f, -1);
    // Runs the Void at index 0 and goes straight on to the Wait_B at index 1, which blocks and
    // arranges message 112 in 2 seconds.
    a->InterpNextCommand(false);
    EXPECT_EQ(a->CurrentCommand, 1);
    EXPECT_EQ(Timed112(a), std::vector<f32>({2.0f}));
    EXPECT_FALSE(a->Ended);
    // Resumes at index 2, sets 0.3 and reaches the End at index 3, which still runs index 4; so
    // 0.9 is the value that stays.
    a->InterpNextCommand(false);
    EXPECT_TRUE(a->Ended);
    EXPECT_FLOAT_EQ(a->AnimBlendTime, 0.9f) << "End runs the commands still queued";
    // Nothing runs after the end.
    a->AnimBlendTime = 0.1f;
    a->InterpNextCommand(true);
    EXPECT_FLOAT_EQ(a->AnimBlendTime, 0.1f);
}

// A skipped Wait_B answers true and is passed over. PosVehicule_B with null nodes answers false,
// which holds the interpreter at index 1 even while skipping, so the 0.3 at index 2 is not
// applied.
TEST_F(RtcScriptTest, WhileSkippingAFalseAnswerStops) {
    RtcScriptAgent_G* a = Make("INTRO");
    const Node_ZHdl none;
    a->PushCommand(RTC_CMD_Wait_B, none, none, nullptr, 2.0f, -1);
    a->PushCommand(RTC_CMD_PosVehicule_B, none, none, nullptr, 0.0f, -1);
    a->PushCommand(RTC_CMD_ChangeSmoothAnim, none, none, nullptr, 0.3f, -1);
    a->Skipping = true;
    a->InterpNextCommand(false);
    EXPECT_EQ(a->CurrentCommand, 1);
    EXPECT_TRUE(Timed112(a).empty()) << "a skipped wait sends nothing";
    EXPECT_FLOAT_EQ(a->AnimBlendTime, 0.75f);
}

TEST_F(RtcScriptTest, TheTextSkipReleasesASetTextEarlyAndCancelsItsTimed112) {
    RtcScriptAgent_G* a = Make("INTRO");
    const Node_ZHdl none;
    a->PushCommand(RTC_CMD_SetText_B, none, none, "Hello", 5.0f, 1);
    a->PushCommand(RTC_CMD_ChangeSmoothAnim, none, none, nullptr, 0.3f, -1);
    a->PushCommand(RTC_CMD_Wait_B, none, none, nullptr, 1.0f, -1);
    a->InterpNextCommand(false);
    ASSERT_EQ(Timed112(a).size(), 1u);
    // The release comes 0.025 before the text's own 5 seconds are up.
    EXPECT_NEAR(Timed112(a)[0], 4.975f, 1e-6);
    // Leaves the text at index 0, applies the 0.3 at index 1 and blocks on the wait at index 2.
    a->SkipText();
    EXPECT_EQ(a->CurrentCommand, 2);
    EXPECT_FLOAT_EQ(a->AnimBlendTime, 0.3f);
    // Only the wait's message is left. Had the 4.975 one stayed, it would later release a command
    // it does not belong to.
    EXPECT_EQ(Timed112(a), std::vector<f32>({1.0f}));
    // Not on a SetText_B: nothing.
    a->SkipText();
    EXPECT_EQ(a->CurrentCommand, 2);
}

TEST_F(RtcScriptTest, SetTextWaitsForTheSkipFromSixtySeconds) {
    RtcScriptAgent_G* a = Make("INTRO");
    struct Case {
        f32 Value;
        bool Skipping;
        std::vector<f32> Want;
    };
    // 59.9 still gets its timed release at 59.875, while 60.0 gets none and stays until the text
    // is skipped. The last row shows that skipping drops the timer for a short text too.
    const Case cases[] = {{59.9f, false, {59.875f}}, {60.0f, false, {}}, {5.0f, true, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Value);
        // The agent is shared by the rows, so a message left from the row before would be counted
        // in this one.
        scripts->FlushTimedMessagesTo(a, 0);
        RtcScriptCmd_Z cmd;
        cmd.Id = RTC_CMD_SetText_B, cmd.Value = c.Value;
        // The table is indexed by command id. The answer is true in all three rows, so it does not
        // tell whether a release was arranged.
        EXPECT_TRUE(STC_CommandFunction[RTC_CMD_SetText_B](&cmd, a, c.Skipping));
        const std::vector<f32> got = Timed112(a);
        ASSERT_EQ(got.size(), c.Want.size());
        // The tolerance is wide because floats near 60 are about 0.000004 apart and the
        // subtraction rounds.
        for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], c.Want[i], 1e-4);
    }
}

TEST_F(RtcScriptTest, DepthOfFieldBelowAtAndAboveZero) {
    RtcScriptAgent_G* a = Make("INTRO");
    struct Case {
        f32 Value;
        bool On;
        f32 Depth;
    };
    for (const Case& c : {Case{-1.0f, false, 7.0f}, Case{0.0f, true, 50.0f}, Case{33.0f, true, 33.0f}}) {
        SCOPED_TRACE(c.Value);
        // Each row starts with the effect on and a depth of 7. A value of -1 therefore shows the
        // effect going off with the depth untouched, while 0 selects a depth of 50 and 33 is used
        // as it is.
        renderer.EnableEffectFlag(0x10);
        renderer.SetDOF_Depth(7.0f);
        RtcScriptCmd_Z cmd;
        cmd.Id = RTC_CMD_SetDof, cmd.Value = c.Value;
        STC_CommandFunction[RTC_CMD_SetDof](&cmd, a, false);
        EXPECT_EQ(renderer.IsEffectFlag(0x10) != 0, c.On);
        EXPECT_FLOAT_EQ(renderer.DOFDepth, c.Depth);
    }
}

TEST_F(RtcScriptTest, ARunningCountDownIsLeftAlone) {
    RtcScriptAgent_G* a = Make("INTRO");
    CommandHudRecorder* hud = MakeHud();
    RtcScriptCmd_Z cmd;
    cmd.Id = RTC_CMD_StartCountDown, cmd.Value = 30.0f;
    STC_CommandFunction[RTC_CMD_StartCountDown](&cmd, a, false);
    EXPECT_TRUE(hud->CountDownRunning);
    EXPECT_FLOAT_EQ(hud->GetCountDownTotal(), 30.0f);
    EXPECT_FLOAT_EQ(hud->CountDownLeft, 30.0f);
    // The previous value starts one above the total, 31 for a count of 30.
    EXPECT_FLOAT_EQ(hud->CountDownPrevious, 31.0f);
    // The second start asks for 5 while 30 is running, and neither the total nor the time left
    // changes.
    cmd.Value = 5.0f;
    STC_CommandFunction[RTC_CMD_StartCountDown](&cmd, a, false);
    EXPECT_FLOAT_EQ(hud->GetCountDownTotal(), 30.0f);
    EXPECT_FLOAT_EQ(hud->CountDownLeft, 30.0f);
}

TEST_F(RtcScriptTest, FadesWithoutTheHudReleaseAfterTheirTimeAndSkippedFadesAreInstant) {
    RtcScriptAgent_G* a = Make("INTRO");
    RtcScriptCmd_Z cmd;
    cmd.Id = RTC_CMD_FadeToBlack_B;
    // No HUD exists yet, so the command itself has to arrange the release, here after 0.1;
    // otherwise the script would stay on the blocking fade.
    STC_CommandFunction[RTC_CMD_FadeToBlack_B](&cmd, a, false);
    EXPECT_EQ(Timed112(a), std::vector<f32>({0.1f}));
    scripts->FlushTimedMessagesTo(a, 0);
    // With an id of -1 the fade arranges no release, as with the late fade message in the first
    // test.
    cmd.Id = -1;
    STC_CommandFunction[RTC_CMD_FadeFromBlack_B](&cmd, a, false);
    EXPECT_TRUE(Timed112(a).empty());
    CommandHudRecorder* hud = MakeHud();
    cmd.Id = RTC_CMD_FadeToBlack_B;
    STC_CommandFunction[RTC_CMD_FadeToBlack_B](&cmd, a, true);
    STC_CommandFunction[RTC_CMD_FadeFromBlack_B](&cmd, a, true);
    STC_CommandFunction[RTC_CMD_FadeToWhite_B](&cmd, a, true);
    // Three skipped fades leave just two HUD calls, and the fade to black has a time of zero.
    EXPECT_EQ(hud->Calls, std::vector<std::string>({"ToBlack 0.000000", "DisableFade 0"}));
}

TEST_F(RtcScriptTest, TheEndShutsOnlyAListedCutsceneAndASecondEndDoesNothing) {
    RtcScriptAgent_G* a = Make("INTRO");
    // Empties what making the agent may have queued, so the list below comes from End alone.
    ClearQueue();
    a->End();
    EXPECT_TRUE(a->Ended);
    EXPECT_EQ(Queued(), std::vector<std::string>({"CheckHandles", "ShutRtc DOCK 1"}));
    a->End();
    // Still the two entries of the first End, so the cutscene is not shut twice.
    EXPECT_EQ(Queued().size(), 2u);
    // An agent missing from its game's cutscene list queues no shut.
    RtcScriptAgent_G* lost = Make("INTRO", false);
    ClearQueue();
    lost->End();
    EXPECT_TRUE(Queued().empty());
    // Kept running: no shut either.
    RtcScriptAgent_G* kept = Make("INTRO");
    kept->ShutAtEnd = 0;
    ClearQueue();
    kept->End();
    EXPECT_TRUE(Queued().empty());
}

TEST_F(RtcScriptTest, AGotoArrivalOutsideTheListIsIgnored) {
    RtcScriptAgent_G* a = Make("INTRO");
    // Needed first, as the scripted part asserted on the next line is used by the goto calls.
    a->Init();
    ASSERT_NE(a->GetScripted(), nullptr);
    const Node_ZHdl none;
    a->PushCommand(RTC_CMD_WaitGoto_B, none, none, nullptr, 0.0f, -1);
    a->PushCommand(RTC_CMD_ChangeSmoothAnim, none, none, nullptr, 0.3f, -1);
    // Places the script on the WaitGoto_B by hand; a valid arrival would move it on from here.
    a->CurrentCommand = 0;
    // No goto was started, so the list is empty and even index 0 lies outside it.
    for (s32 index : {-1, 0, 5}) a->GotoArrived(index);
    EXPECT_EQ(a->CurrentCommand, 0);
    EXPECT_FALSE(a->GetScripted()->GetGotoPlayer(3).IsValid());
}

TEST_F(RtcScriptTest, TheStartFollowsTheKindOfTheLevelsEntry) {
    // Gives two cutscenes of the level their own kinds. UNLISTED gets no entry and is expected to
    // start like INTRO, with kind 1: paused and not interactive.
    ASSERT_TRUE(Run("AddRTC DOCK ACTIVE INGAMEACTIVPLAYER NO"));
    ASSERT_TRUE(Run("AddRTC DOCK RTCCAM INGAMEACTIVPLAYERRTCCAM NO"));
    struct Case {
        const char* Rtc;
        s32 Kind;
        bool Paused;
        bool NonInteractive;
    };
    const Case cases[] = {{"INTRO", 1, true, true}, {"ACTIVE", 2, false, false}, {"RTCCAM", 3, false, false},
                          {"UNLISTED", 1, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Rtc);
        console.DisableFlag(32);
        RtcScriptAgent_G* a = Make(c.Rtc);
        // A track long enough not to end in the start's first step.
        static_cast<Rtc_Z*>(a->GetRtc().GetPtr())->Duration = 10.0f;
        a->Start(0);
        EXPECT_EQ(a->RtcKind, c.Kind);
        EXPECT_EQ(Paused(), c.Paused);
        EXPECT_EQ(a->NonInteractive, c.NonInteractive);
        EXPECT_TRUE(a->ReallyStarted);
        // Static state shared by all agents. End has to clear it, or the next row would begin with
        // a cutscene already marked as playing.
        EXPECT_TRUE(RtcScriptAgent_G::IsRtcReallyStarted);
        EXPECT_TRUE(RtcScriptAgent_G::IsPlayingRtc());
        EXPECT_TRUE(renderer.IsEffectFlag(0x10));
        EXPECT_FLOAT_EQ(renderer.DOFDepth, 60.0f);
        a->End();
        EXPECT_FALSE(RtcScriptAgent_G::IsPlayingRtc());
        EXPECT_FALSE(RtcScriptAgent_G::IsRtcReallyStarted);
        EXPECT_FALSE(Paused());
        EXPECT_FALSE(renderer.IsEffectFlag(0x10));
        // The start set the depth to 60; the end turns the effect off and puts back 50, so nothing
        // carries over to the next row.
        EXPECT_FLOAT_EQ(renderer.DOFDepth, 50.0f);
    }
}

}  // namespace

namespace {

// Supplies a factory for a bare scene object, so the light test can build its lamps through the
// class manager.
struct RtcLampObject : Object_Z {
    static BaseObject_Z* New() { return new RtcLampObject; }
};

TEST_F(RtcScriptTest, NamedNodeMessagesQueueOrRunAtOnceWithTheirNodes) {
    NewMainPlayer(Vec3f(-5, 0, 0));  // the script manager finds the level's nodes through its characters
    RtcScriptAgent_G* a = Make("INTRO");
    const Node_ZHdl door = NewNode("DOOR", world->Root), mark = NewNode("MARK", world->Root);
    // Puts MARK in slot 3, the slot that the low half of the values below refers to.
    RegMessage_Z slot = Msg(126, 3, 0.0f, "MARK");
    a->GlobalTrackMessage(slot, false);
    ASSERT_EQ(a->GetSlot(3).GetPtr(), mark.GetPtr());
    struct Case {
        s32 Id;
        u32 Value;
        const char* Name;
        s32 WantId;
        bool NodeADoor;
        bool NodeBMark;
        f32 WantValue;
    };
    // For id 141 the value 0x00960003 splits into slot 3, which is MARK, and 0x96, which is 150
    // hundredths, so 1.5. In 0x00030003 both halves name slot 3.
    const Case cases[] = {
        {128, 0, "DOOR", RTC_CMD_HideNode, true, false, 0.0f},
        {129, 0, "DOOR", RTC_CMD_UnHideNode, true, false, 0.0f},
        {134, 0x00030003, nullptr, RTC_CMD_SetCameraForced, false, true, 0.0f},
        {137, 0x00030003, "NEAR", RTC_CMD_SetCameraDialog, false, true, 0.0f},
        {138, 0, nullptr, RTC_CMD_CameraCut, false, false, 0.0f},
        {139, 0, nullptr, RTC_CMD_CameraSmooth, false, false, 0.0f},
        {141, 0x00960003, "DOOR", RTC_CMD_Goto, true, true, 1.5f},
        {142, 0, nullptr, RTC_CMD_Skip, false, false, 0.0f},
        {143, 0, nullptr, RTC_CMD_ClearText, false, false, 0.0f},
        {154, 9, "DOOR", RTC_CMD_PlayDialog_B, true, false, 0.0f},
        {155, 3, "DOOR", RTC_CMD_PosPerso_B, true, true, 0.0f},
        {156, 3, "DOOR", RTC_CMD_PosVehicule_B, true, true, 0.0f},
        {157, 3, nullptr, RTC_CMD_WaitGoto_B, false, false, 0.0f},
        {158, 3, nullptr, RTC_CMD_StartKeyFrame, false, false, 0.0f},
        {161, 0, nullptr, RTC_CMD_PlaySound, false, false, 0.0f},
        {163, 0, nullptr, RTC_CMD_UnHideAllCreatures, false, false, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Id);
        a->Commands.Flush();
        RegMessage_Z m = Msg(c.Id, c.Value, 0.0f, c.Name);
        a->GlobalTrackMessage(m, false);
        ASSERT_EQ(a->Commands.GetSize(), 1);
        const RtcScriptCmd_Z& q = a->Commands[0];
        EXPECT_EQ(q.Id, c.WantId);
        // Ids 134, 137, 157 and 158 take NodeA from the slot table, so they expect MARK there; the
        // "NEAR" of id 137 is not used as a node name.
        const BaseObject_Z* wantA = c.NodeADoor ? door.GetPtr() : c.Id == 134 || c.Id == 137 || c.Id == 157 || c.Id == 158 ? mark.GetPtr() : nullptr;
        EXPECT_EQ(q.NodeA.GetPtr(), wantA);
        EXPECT_EQ(q.NodeB.GetPtr(), c.NodeBMark ? mark.GetPtr() : static_cast<BaseObject_Z*>(nullptr));
        EXPECT_FLOAT_EQ(q.Value, c.WantValue);
    }
    // A name that names nothing queues no Goto, dialogue or placing.
    a->Commands.Flush();
    // Slot 3 is valid in all four messages, so the unknown name alone keeps them out of the queue.
    for (s32 id : {141, 154, 155, 156}) {
        RegMessage_Z m = Msg(id, 3, 0.0f, "NOBODY");
        a->GlobalTrackMessage(m, false);
    }
    EXPECT_EQ(a->Commands.GetSize(), 0);
    // Late keys run at once: the node is hidden and shown at that moment.
    RegMessage_Z hide = Msg(128, 0, 0.5f, "DOOR");
    a->GlobalTrackMessage(hide, false);
    EXPECT_TRUE(door->GetFlag() & NODE_HIDDEN);
    RegMessage_Z show = Msg(129, 0, 0.5f, "DOOR");
    a->GlobalTrackMessage(show, false);
    EXPECT_FALSE(door->GetFlag() & NODE_HIDDEN);
    EXPECT_EQ(a->Commands.GetSize(), 0);
}

TEST_F(RtcScriptTest, OmniMessagesSwitchOnlyTheScriptedLights) {
    gData.ClassMgr->RegisterClass("RtcLampObject", "ResourceObject_Z", RtcLampObject::New);
    RtcScriptAgent_G* a = Make("INTRO");
    struct Lamp {
        u32 Flags;
        bool Switched;
    };
    // A light is switched when it has 0x2000000 without 0x4000000. The second lamp has both and is
    // left out, the third has neither.
    const Lamp lamps[] = {{0x2000000, true}, {0x2000000 | 0x4000000, false}, {0, false}};
    std::vector<Object_Z*> objects;
    for (const Lamp& l : lamps) {
        Node_ZHdl n = NewNode("LAMP", world->Root);
        auto* o = static_cast<Object_Z*>(gData.ClassMgr->NewObject(Name_Z("RtcLampObject")).GetPtr());
        // The type is the same for all three, so only the flags can make the difference.
        o->SetType(16);
        o->EnableFlag(l.Flags);
        n->SetObject(o);
        objects.push_back(o);
    }
    // Neither message names a light, so the choice rests on the flags: 202 sets 0x100000 on the
    // chosen lights and 201 clears it.
    RegMessage_Z off = Msg(202, 0), on = Msg(201, 0);
    a->GlobalTrackMessage(off, false);
    for (size_t i = 0; i < objects.size(); ++i) EXPECT_EQ((objects[i]->GetFlags() & 0x100000) != 0, lamps[i].Switched) << i;
    // The off message passed this lamp by, so the flag is set by hand; otherwise the on message
    // would have nothing to wrongly clear.
    objects[1]->EnableFlag(0x100000);
    a->GlobalTrackMessage(on, false);
    EXPECT_FALSE(objects[0]->GetFlags() & 0x100000);
    EXPECT_TRUE(objects[1]->GetFlags() & 0x100000) << "an excluded light is left as it is";
    // Both messages were on time, yet the lights change at once and nothing is queued.
    EXPECT_EQ(a->Commands.GetSize(), 0);
}

}  // namespace
