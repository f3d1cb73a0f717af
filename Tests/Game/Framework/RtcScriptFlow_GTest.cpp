// The cutscene script agent's flow: the dialogue preload and the delayed start, the dropped extra
// 112s, the skip and its refusals, the freezing of the cutscene's creatures and player, and a
// cutscene loaded from its record and played through "LoadRtc" and "PlayRtc" to its end.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Runtime/Games/GameManager_Z.h"
#include "Engine/Runtime/InputPlatForm_Z.h"
#include "Engine/Scene/Object_Z.h"
#include "Engine/Scene/Skel_Z.h"
#include "Tests/Game/Framework/RtcScriptFixture.h"
#include "Tests/Support/AssertCapture.h"
#include "Tests/Support/CutsceneRecord.h"
#include "Tests/Support/SkelRecord.h"
#include "Engine/Scene/BoneNode_Z.h"

namespace {

using KeyWriter::Message;

class RtcFlowTest : public RtcScriptTest {
protected:
    void SetUp() override {
        RtcScriptTest::SetUp();
        RegisterGameMgrCommand();
    }
    // A cutscene of that name loaded from its record.
    Rtc_ZHdl LoadCutscene(const char* name, const RtcDesc& d) {
        const std::vector<BaseObject_ZHdl> made = LoadRecords({d.Record(std::string("DB:>RTC>") + name + "_RTC.VRTC")});
        return made.empty() ? Rtc_ZHdl() : Rtc_ZHdl(made[0]);
    }
    // An agent of the game's cutscene list on that cutscene, initialised (its scripted player made).
    RtcScriptAgent_G* MakeOn(const Rtc_ZHdl& rtc) {
        RtcScriptAgent_G* a = Make("INTRO");
        a->SetRtc(rtc);
        a->Init();
        return a;
    }
    // One frame: the cutscene player, then the agents and their timed messages.
    void Frame(RtcScriptAgent_G* a, f32 dt = 0.02f) {
        if (RtcPlayer_Z* p = a->GetPlayer()) p->Update(dt);
        scripts->Update(dt);
    }
    bool QueuedHas(const std::string& line) {
        const std::vector<std::string> q = Queued();
        return std::find(q.begin(), q.end(), line) != q.end();
    }
};

RtcDesc RtcScript(std::vector<KeyWriter::MessageKey> keys, float duration = 5.0f) {
    RtcDesc d;
    d.Duration = duration;
    d.Messages = std::move(keys);
    return d;
}

TEST_F(RtcFlowTest, ADialoguePreloadDelaysTheStartUntilMessage205) {
    // A dialogue key: the start preloads it and waits 0.4 s.
    const Rtc_ZHdl rtc = LoadCutscene("INTRO", RtcScript({{0.0f, {{160, 0, 0, 0.3f, 0}, {149, 2000, 0, 0.0f, 0}, {146, 0, 0, 0.0f, 0}}},
                                                           {1.0f, {{25, 12, 0, 0.0f, 0}}}}));
    ASSERT_TRUE(rtc.IsValid());
    RtcScriptAgent_G* a = MakeOn(rtc);
    a->Start(0);
    EXPECT_FALSE(a->ReallyStarted);
    EXPECT_TRUE(RtcScriptAgent_G::IsPlayingRtc());
    EXPECT_EQ(Timed(a, MSG_RTC_PRELOAD_OVER), std::vector<f32>({0.4f}));
    const ABC_Behavior* wait = a->GetBehavior(ABC_BEHAVIOR_FN(RtcScriptAgent_G::RtcWaitPreLoad));
    ASSERT_NE(wait, nullptr);
    EXPECT_TRUE(wait->IsActive());
    EXPECT_FLOAT_EQ(a->AnimBlendTime, 0.75f);
    // 0.4 s later the delayed start runs, once.
    for (int i = 0; i < 19; ++i) scripts->Update(0.02f);
    EXPECT_FALSE(a->ReallyStarted);
    scripts->Update(0.02f);
    scripts->Update(0.02f);
    EXPECT_TRUE(a->ReallyStarted);
    EXPECT_TRUE(RtcScriptAgent_G::IsRtcReallyStarted);
    EXPECT_FLOAT_EQ(a->AnimBlendTime, 0.3f);
    EXPECT_FALSE(wait->IsActive());
}

TEST_F(RtcFlowTest, OnlyTheFirstDelayedStartBindsThePlayerAndTakesTheFatherDummy) {
    const Rtc_ZHdl rtc = LoadCutscene("INTRO", RtcScript({{0.0f, {{149, 2000, 0, 0.0f, 0}}}}));
    RtcScriptAgent_G* a = MakeOn(rtc);
    NewNode("DUMMY_A", world->Root, Vec3f(3, 0, 0));
    std::snprintf(RtcScriptAgent_G::dummyRtcStart, sizeof RtcScriptAgent_G::dummyRtcStart, "DUMMY_A");
    a->GetScripted()->AddGotoPlayer(CreaturesMove_GHdl());
    a->DelayedStart();
    EXPECT_EQ(a->GetScripted()->GotoPlayers.GetSize(), 0) << "the goto list starts empty";
    EXPECT_EQ(a->CurrentCommand, 0);
    EXPECT_FALSE(a->Skipping);
    EXPECT_TRUE(a->AgentFlags & AGENT_FLAG_RTC_STARTED);
    EXPECT_EQ(RtcScriptAgent_G::dummyRtcStart[0], 0) << "the first start takes the dummy";
    std::snprintf(RtcScriptAgent_G::dummyRtcStart, sizeof RtcScriptAgent_G::dummyRtcStart, "DUMMY_A");
    a->DelayedStart();
    EXPECT_STREQ(RtcScriptAgent_G::dummyRtcStart, "DUMMY_A") << "a second start binds nothing";
    RtcScriptAgent_G::dummyRtcStart[0] = 0;
}

TEST_F(RtcFlowTest, TheDelayedStartStopsWhatTheGameLeftRunning) {
    RtcTestPlayer* hero = NewMainPlayer();
    ASSERT_NE(hero, nullptr);
    const Rtc_ZHdl rtc = LoadCutscene("INTRO", RtcScript({{0.0f, {{149, 2000, 0, 0.0f, 0}}}}));
    RtcScriptAgent_G* a = MakeOn(rtc);
    scripts->GetHVBGameMgr()->SetFadeVolume(0.2f);
    renderer.EnableEffectFlag(0x400 | 0x2000);
    a->DelayedStart();
    EXPECT_FLOAT_EQ(scripts->GetHVBGameMgr()->GetFadeVolume(), 1.0f);
    EXPECT_FALSE(renderer.IsEffectFlag(0x400));
    EXPECT_FALSE(renderer.IsEffectFlag(0x2000));
    EXPECT_TRUE(renderer.IsEffectFlag(0x10));
    EXPECT_FLOAT_EQ(renderer.DOFDepth, 60.0f);
}

TEST_F(RtcFlowTest, ExtraNextCommandMessagesAreDroppedWithTheOneThatRuns) {
    const Rtc_ZHdl rtc = LoadCutscene("INTRO", RtcScript({{0.0f,
                                                           {{149, 100, 0, 0.0f, 0},
                                                            {149, 100, 0, 0.0f, 0},
                                                            {149, 100, 0, 0.0f, 0},
                                                            {146, 0, 0, 0.0f, 0}}}}));
    RtcScriptAgent_G* a = MakeOn(rtc);
    a->Start(0);
    ASSERT_TRUE(a->ReallyStarted);
    ASSERT_EQ(a->CurrentCommand, 0);
    scripts->FlushTimedMessagesTo(a, MSG_RTC_NEXT_COMMAND);
    for (int i = 0; i < 3; ++i) a->Send(MSG_RTC_NEXT_COMMAND, a, RTC_NO_PARAM);
    Frame(a);
    EXPECT_EQ(a->CurrentCommand, 1) << "three 112s run one command";
    EXPECT_EQ(Pending(a, MSG_RTC_NEXT_COMMAND), 0);
}

TEST_F(RtcFlowTest, TheSkipIsRefusedEarlyAfter147AndOnceNoSkipPointLiesAhead) {
    const Rtc_ZHdl rtc = LoadCutscene("INTRO", RtcScript({{0.0f, {{149, 9000, 0, 0.0f, 0}, {146, 0, 0, 0.0f, 0}}},
                                                           {3.0f, {{142, 0, 0, 0.0f, 0}}}}));
    RtcScriptAgent_G* a = MakeOn(rtc);
    a->Start(0);
    RtcScripted_G* p = a->GetScripted();
    ASSERT_NE(p, nullptr);
    struct Case {
        f32 Time;
        bool Pressed;
        bool PlayThrough;
        bool Sent;
    };
    const Case cases[] = {
        {0.5f, true, false, false},   // the first second
        {1.5f, false, false, false},  // nothing asks
        {1.5f, true, false, true},    // the button
        {1.5f, false, true, true},    // the play-through's frame
        {2.9f, true, true, true},     // both: one 113
        {3.5f, true, false, false},   // past the last skip point
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Time * 10 + c.Pressed + 2 * c.PlayThrough);
        a->FlushEveryMessage(MSG_RTC_SKIP, nullptr);
        if (c.Time > p->GetCurTime()) p->Update(c.Time - p->GetCurTime());
        p->CheckSkip(c.Pressed, c.PlayThrough);
        EXPECT_EQ(p->SkipSent, c.Sent);
        EXPECT_EQ(Pending(a, MSG_RTC_SKIP), c.Sent ? 1 : 0);
    }
    // After 147 the behaviour drops the skip.
    a->FlushEveryMessage(MSG_RTC_SKIP, nullptr);
    RegMessage_Z noSkip = Msg(147, 0);
    a->GlobalTrackMessage(noSkip, false);
    a->Send(MSG_RTC_SKIP, a, RTC_NO_PARAM);
    Frame(a, 0.0001f);
    EXPECT_FALSE(a->Ended);
    EXPECT_EQ(Pending(a, MSG_RTC_SKIP), 0);
}

TEST_F(RtcFlowTest, ASkipPlacesWalkersKeepsPlacedOnesAndRunsTheRestInSkipForm) {
    NewCamera();
    NewMainPlayer(Vec3f(-9, 0, 0));  // the script manager finds the level's nodes through its characters
    CommandHudRecorder* hud = MakeHud();
    Creatures_G* walker = NewCreature("WALKER", Vec3f(0, 0, 0));
    Creatures_G* placed = NewCreature("PLACED", Vec3f(0, 0, 0));
    NewNode("MARK_A", world->Root, Vec3f(5, 0, 0));
    NewNode("MARK_B", world->Root, Vec3f(0, 0, 7));
    RtcStreamRecorder* snd = NewSound();
    // Slots 1 and 2: the marks. The walker walks to mark A; the placed one is put on mark B and
    // then listed as walking by its wait; the script waits 9 s, fades and ends.
    const Rtc_ZHdl rtc = LoadCutscene(
        "INTRO", RtcScript({{0.0f,
                             {{126, 1, 0, 0.0f, Name_Z("MARK_A").ID},
                              {126, 2, 0, 0.0f, Name_Z("MARK_B").ID},
                              {141, 0x00640001, 0, 0.0f, Name_Z("WALKER").ID},
                              {155, 2, 0, 0.0f, Name_Z("PLACED").ID},
                              {142, 0, 0, 0.0f, 0},
                              {149, 9000, 0, 0.0f, 0},
                              {148, 2, 0, 0.0f, 0},
                              {160, 0, 0, 0.4f, 0},
                              {146, 0, 0, 0.0f, 0}}},
                            {8.0f, {{142, 0, 0, 0.0f, 0}}}}));
    RtcScriptAgent_G* a = MakeOn(rtc);
    a->Start(0);
    ASSERT_TRUE(a->ReallyStarted);
    ASSERT_EQ(a->Commands.GetSize(), 7);
    // The PosPerso_B stopped the interpreter; its own 112 releases it on to the wait.
    Frame(a);
    ASSERT_EQ(a->Commands[a->CurrentCommand].Id, RTC_CMD_Wait_B);
    RtcScripted_G* p = a->GetScripted();
    p->AddGotoPlayer(CreaturesMove_GHdl(placed->GetCreatureMove()->GetHandle()));
    ASSERT_EQ(p->GotoPlayers.GetSize(), 2);
    a->SkipRtc();
    EXPECT_TRUE(a->Ended);
    EXPECT_TRUE(a->Skipping);
    EXPECT_EQ(p->GotoPlayers.GetSize(), 0);
    const Vec3f w = walker->GetNode()->GetWorldTranslation(), q = placed->GetNode()->GetWorldTranslation();
    EXPECT_NEAR(w.x, 5.0f, 1e-4) << "the walker is at its target at once";
    EXPECT_NEAR(q.z, 7.0f, 1e-4) << "the placed one stays where it was put";
    EXPECT_GE(snd->Stops, 1);
    EXPECT_FLOAT_EQ(a->AnimBlendTime, 0.4f);
    // The skipped fade to black is black at once.
    ASSERT_FALSE(hud->Calls.empty());
    EXPECT_NE(std::find(hud->Calls.begin(), hud->Calls.end(), "ToBlack 0.000000"), hud->Calls.end());
}

TEST_F(RtcFlowTest, PauseProtagonistFreezesTheSlotsCreaturesAndThePlayerByTheScriptsEnd) {
    const Rtc_ZHdl scripted = LoadCutscene("INTRO", RtcScript({{0.0f, {{146, 0, 0, 0.0f, 0}}}}));
    RtcTestPlayer* hero = NewMainPlayer();
    Creatures_G* guard = NewCreature("GUARD");
    Creatures_G* first = NewCreature("FIRST");
    ASSERT_NE(guard->GetNode()->GetObjectDatas(), nullptr);
    RtcScriptAgent_G* a = MakeOn(scripted);
    a->GetPlayer()->InitRtc(world, scripted, RtcAgent_ZHdl(a->GetHandle()), Node_ZHdl(), 0);
    a->NodeSlots[0] = NodeOf(first);
    a->NodeSlots[5] = NodeOf(guard);
    a->NodeSlots[6] = NodeOf(hero);
    hero->GetNode()->Hide(true);
    a->PauseProtagonist(true);
    EXPECT_TRUE(guard->GetNode()->GetObjectDatas()->GetFlags() & 0x10000);
    EXPECT_FALSE(first->GetNode()->GetObjectDatas()->GetFlags() & 0x10000) << "slot 0 is not touched";
    EXPECT_FALSE(hero->GetNode()->GetObjectDatas()->GetFlags() & 0x10000) << "players in slots are not touched";
    EXPECT_FALSE(hero->GetNode()->GetFlag() & NODE_HIDDEN) << "a scripted cutscene shows its player";
    EXPECT_EQ(hero->Hidden, 1);
    a->PauseProtagonist(false);
    EXPECT_FALSE(guard->GetNode()->GetObjectDatas()->GetFlags() & 0x10000);
    EXPECT_EQ(hero->Shown, 1);
}

TEST_F(RtcFlowTest, ACutsceneLoadedFromItsRecordPlaysThroughLoadRtcAndPlayRtcToItsEnd) {
    const Rtc_ZHdl rtc = LoadCutscene(
        "INTRO", RtcScript({{0.0f,
                             {{160, 0, 0, 0.3f, 0},
                              {149, 500, 0, 0.0f, 0},
                              {160, 0, 0, 0.6f, 0},
                              {146, 0, 0, 0.0f, 0}}},
                            {0.3f, {{145, 0, 0, 20.0f, 0}}}},
                           3.0f));
    ASSERT_TRUE(rtc.IsValid());
    ASSERT_TRUE(Run("SetRTC DOCK 1"));
    ASSERT_TRUE(Run("LoadRtc DOCK 1 RTC\\INTRO RtcScriptAgent_G"));
    ASSERT_EQ(game->RtcAgents.GetSize(), 1);
    auto* a = dynamic_cast<RtcScriptAgent_G*>(static_cast<RtcAgent_Z*>(game->RtcAgents[0]));
    ASSERT_NE(a, nullptr);
    ASSERT_NE(a->GetScripted(), nullptr);
    ClearQueue();
    ASSERT_TRUE(Run("PlayRtc DOCK 1"));
    EXPECT_TRUE(a->ReallyStarted);
    EXPECT_TRUE(RtcScriptAgent_G::IsPlayingRtc());
    EXPECT_FLOAT_EQ(a->AnimBlendTime, 0.3f);
    EXPECT_EQ(a->CurrentCommand, 1);
    f32 dofDuring = 0.0f;
    int frames = 0;
    for (; frames < 100 && !a->Ended; ++frames) {
        Frame(a);
        if (a->GetCurTime() > 0.31f && !a->Ended && dofDuring == 0.0f) dofDuring = renderer.DOFDepth;
    }
    EXPECT_FLOAT_EQ(dofDuring, 20.0f) << "the late key ran at its time";
    EXPECT_TRUE(a->Ended);
    EXPECT_FLOAT_EQ(a->AnimBlendTime, 0.6f);
    EXPECT_FALSE(RtcScriptAgent_G::IsPlayingRtc());
    EXPECT_TRUE(QueuedHas("CheckHandles"));
    EXPECT_TRUE(QueuedHas("ShutRtc DOCK 1"));
    EXPECT_GE(frames, 25);
    EXPECT_LE(frames, 27) << "ended by its script after the 0.5 s wait, not by its 3 s track";
}

TEST_F(RtcFlowTest, TruncatedCutsceneRecordsAreReportedAndPlayNothing) {
    RtcDesc d = RtcScript({{0.0f, {{160, 0, 0, 0.3f, 0}, {146, 0, 0, 0.0f, 0}}}});
    const size_t whole = d.Record("DB:>X").Bytes().size() - 24 - 8;
    for (size_t cut : {size_t(3), size_t(12), whole - 6, whole - 1}) {
        SCOPED_TRACE(cut);
        AssertCapture capture;
        const std::vector<BaseObject_ZHdl> made = LoadRecords({d.Record("DB:>RTC>INTRO_RTC.VRTC").CutData(cut)});
        EXPECT_TRUE(made.empty());
        EXPECT_FALSE(capture.records.empty());
        ASSERT_TRUE(Run("SetRTC DOCK 1"));
        EXPECT_FALSE(Run("LoadRtc DOCK 1 RTC\\INTRO RtcScriptAgent_G"));
        Run("PlayRtc DOCK 1");
        EXPECT_FALSE(RtcScriptAgent_G::IsPlayingRtc());
        EXPECT_FALSE(game->RtcAgents[0].IsValid());
    }
}

}  // namespace

namespace {

TEST_F(RtcFlowTest, TheKindOfTheEntryChoosesTheCamera) {
    ASSERT_TRUE(Run("AddRTC DOCK ACTIVE INGAMEACTIVPLAYER NO"));
    ASSERT_TRUE(Run("AddRTC DOCK RTCCAM INGAMEACTIVPLAYERRTCCAM NO"));
    NewMainPlayer();
    NewCamera();
    struct Case {
        const char* Rtc;
        bool Suspended;
    };
    // Kind 1 without a script end: the cutscene's camera; kind 2 keeps the game camera (flag
    // 0x1000000 and the kind flag 0x20); kind 3 takes the cutscene's camera.
    for (const Case& c : {Case{"INTRO", true}, Case{"ACTIVE", false}, Case{"RTCCAM", true}}) {
        SCOPED_TRACE(c.Rtc);
        camera->Held = false;
        RtcScriptAgent_G* a = Make(c.Rtc);
        static_cast<Rtc_Z*>(a->GetRtc().GetPtr())->Duration = 10.0f;
        a->Init();
        a->Start(0);
        EXPECT_EQ(camera->Held, c.Suspended);
        if (!c.Suspended) {
            EXPECT_TRUE(a->AgentFlags & AGENT_FLAG_RTC_NO_CAMERA);
            EXPECT_TRUE(a->HasFlag(0x20));
        }
        a->End();
    }
}

TEST_F(RtcFlowTest, TheEndReleasesWhatTheStartTookAndTellsTheMissionsAndTheLevelOnce) {
    static s32 shuts = 0;
    shuts = 0;
    GameCommandServices().RtcShut = [](const Name_Z&) { ++shuts; };
    RtcStreamRecorder* snd = NewSound();
    CommandHudRecorder* hud = MakeHud();
    NewMainPlayer();
    const Rtc_ZHdl rtc = LoadCutscene("INTRO", RtcScript({{0.0f, {{149, 9000, 0, 0.0f, 0}, {146, 0, 0, 0.0f, 0}}}}));
    RtcScriptAgent_G* a = MakeOn(rtc);
    a->Start(0);
    ASSERT_TRUE(Paused());
    console.EnableFlag(CONSOLE_HOLD_SCRIPT);
    hud->DialogShown = true;
    renderer.SetDOF_Depth(12.0f);
    Creatures_G::HideAllCreaturesForRtc(true);
    ASSERT_TRUE(Creatures_G::bAllCreaturesHidden);
    const s32 stopsBefore = snd->Stops;
    a->End();
    EXPECT_TRUE(a->Ended);
    EXPECT_FALSE(Paused());
    EXPECT_FALSE(console.IsFlagEnable(CONSOLE_HOLD_SCRIPT));
    EXPECT_FALSE(renderer.IsEffectFlag(0x10));
    EXPECT_FLOAT_EQ(renderer.DOFDepth, 50.0f);
    EXPECT_FALSE(Creatures_G::bAllCreaturesHidden);
    EXPECT_GT(snd->Stops, stopsBefore);
    EXPECT_FALSE(hud->DialogShown);
    EXPECT_FALSE(a->NonInteractive);
    const ABC_Behavior* next = a->GetBehavior(ABC_BEHAVIOR_FN(RtcScriptAgent_G::CheckNextCommand));
    EXPECT_TRUE(!next || !next->IsActive());
    EXPECT_TRUE(Timed112(a).empty()) << "the wait's 112 is cancelled";
    EXPECT_EQ(shuts, 1);
    a->End();
    EXPECT_EQ(shuts, 1) << "a second end does nothing";
}

TEST_F(RtcFlowTest, TheEndLeavesTheConsoleHeldWhileAFileIsRead) {
    const Rtc_ZHdl rtc = LoadCutscene("INTRO", RtcScript({{0.0f, {{149, 9000, 0, 0.0f, 0}}}}));
    RtcScriptAgent_G* a = MakeOn(rtc);
    a->Start(0);
    ASSERT_TRUE(Paused());
    gData.ClassMgr->SetBigFileOpened(true);
    a->End();
    EXPECT_TRUE(Paused());
    gData.ClassMgr->SetBigFileOpened(false);
}

TEST_F(RtcFlowTest, TheMaxAndNonInteractiveQueriesLookAtEveryCutsceneAgent) {
    EXPECT_FALSE(RtcScriptAgent_G::IsPlayingAMaxRtc());
    EXPECT_FALSE(RtcScriptAgent_G::IsPlayingANonInteractiveRtc());
    const Rtc_ZHdl own = LoadCutscene("INTRO", RtcScript({{0.0f, {{149, 9000, 0, 0.0f, 0}}}}));
    RtcScriptAgent_G* a = MakeOn(own);
    a->Start(0);
    EXPECT_TRUE(RtcScriptAgent_G::IsPlayingAMaxRtc()) << "no script end: its own camera plays";
    EXPECT_TRUE(RtcScriptAgent_G::IsPlayingANonInteractiveRtc());
    a->End();
    EXPECT_FALSE(RtcScriptAgent_G::IsPlayingAMaxRtc());
    EXPECT_FALSE(RtcScriptAgent_G::IsPlayingANonInteractiveRtc());
    const Rtc_ZHdl scripted = LoadCutscene("OUTRO", RtcScript({{0.0f, {{149, 9000, 0, 0.0f, 0}, {146, 0, 0, 0.0f, 0}}}}));
    RtcScriptAgent_G* b = MakeOn(scripted);
    b->Start(0);
    EXPECT_FALSE(RtcScriptAgent_G::IsPlayingAMaxRtc());
    EXPECT_TRUE(RtcScriptAgent_G::IsPlayingANonInteractiveRtc());
}

}  // namespace

namespace {

struct RtcSkinObject : Object_Z {};

TEST_F(RtcFlowTest, ThePlayerHoldsTheActionContextFromItsStartUntilItIsDestroyedAndThePlayThroughSkips) {
    InputPlatForm_Z input;
    gData.InputMgr = &input;
    scripts->GetHVBGameMgr()->ActionContext = input.AddContextTemplate(0, false);
    CommandHudRecorder* hud = MakeHud();
    const Rtc_ZHdl rtc = LoadCutscene("INTRO", RtcScript({{0.0f, {{149, 9000, 0, 0.0f, 0}}}, {3.0f, {{142, 0, 0, 0.0f, 0}}}}));
    RtcScriptAgent_G* a = MakeOn(rtc);
    RtcScripted_G* p = a->GetScripted();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->ActionContext, -1);
    a->Start(0);
    const s32 live = p->ActionContext;
    ASSERT_GE(live, 0);
    EXPECT_NE(input.GetLiveContext(live), nullptr);
    p->Start(Game_ZHdl(game->GetHandle()));
    EXPECT_EQ(p->ActionContext, live) << "claimed once";
    p->Reset();
    EXPECT_EQ(p->ActionContext, live) << "a reset keeps it";
    // The play-through skips on frames with bit 0x40, after the first second.
    hud->AutoCompletionActive = true;
    gData.FrameCount = 0x40;
    p->Update(0.5f);
    EXPECT_FALSE(p->SkipSent);
    gData.FrameCount = 0x80;
    p->Update(0.7f);
    EXPECT_FALSE(p->SkipSent);
    gData.FrameCount = 0xC0;
    p->Update(0.02f);
    EXPECT_TRUE(p->SkipSent);
    EXPECT_EQ(Pending(a, MSG_RTC_SKIP), 1);
    hud->AutoCompletionActive = false;
    p->Update(0.02f);
    EXPECT_FALSE(p->SkipSent);
    gData.FrameCount = 0;
    // Destroyed: the context is given back.
    gData.ClassMgr->DeleteHandle(BaseObject_ZHdl(p->GetHandle()));
    EXPECT_EQ(input.GetLiveContext(live), nullptr);
    gData.InputMgr = nullptr;
}

TEST_F(RtcFlowTest, TheJawOfASkeletonWithTooFewBonesIsLeftAloneAndItsTimeStays) {
    gData.ClassMgr->RegisterClass("PointsData_Z", "ObjectDatas_Z", nullptr);
    gData.ClassMgr->RegisterClass("Skel_Z", "PointsData_Z", [] { return static_cast<BaseObject_Z*>(new Skel_Z); });
    gData.ClassMgr->RegisterClass("RtcSkinObject", "ResourceObject_Z", [] { return static_cast<BaseObject_Z*>(new RtcSkinObject); });
    Node_ZHdl node = NewNode("TALKER", world->Root);
    auto* skin = static_cast<Object_Z*>(gData.ClassMgr->NewObject(Name_Z("RtcSkinObject"), Name_Z("TALKER")).GetPtr());
    skin->SetType(OBJ_SKIN);
    node->SetObject(skin);
    node->SetObjectDatas(ObjectDatas_ZHdl(gData.ClassMgr->NewObject(Name_Z("Skel_Z"), Name_Z("TALKER_SKEL"))));
    auto* anim = static_cast<PlayAnim_Z*>(gData.ClassMgr->NewObject(Name_Z("PlayAnim_Z")).GetPtr());
    ASSERT_TRUE(anim->SetNode(node));
    ASSERT_NE(anim->GetSkel(), nullptr);
    RtcScripted_G player;
    RtcScripted_G::LipSynchData rec;
    rec.Bone = 3;
    rec.Base = 0.4f;
    player.DoLip(anim, rec, 0.02f);
    EXPECT_FLOAT_EQ(rec.Time, 0.0f);
    // No bone: nothing at all.
    rec.Bone = -1;
    const f32 angle = rec.Angle;
    player.DoLip(anim, rec, 0.02f);
    EXPECT_FLOAT_EQ(rec.Angle, angle);
    player.DoLip(nullptr, rec, 0.02f);
    EXPECT_FLOAT_EQ(rec.Time, 0.0f);
}

}  // namespace

namespace {

TEST_F(RtcFlowTest, TheJawWeightKeepsOrReplacesTheAnimatedBoneWhileTheAngleAndTimeAdvance) {
    gData.ClassMgr->RegisterClass("PointsData_Z", "ObjectDatas_Z", nullptr);
    gData.ClassMgr->RegisterClass("Skel_Z", "PointsData_Z", [] { return static_cast<BaseObject_Z*>(new Skel_Z); });
    gData.ClassMgr->RegisterClass("RtcSkinObject", "ResourceObject_Z", [] { return static_cast<BaseObject_Z*>(new RtcSkinObject); });
    const std::vector<BaseObject_ZHdl> made = LoadRecords({SkelResource("TALKERSKEL", SkelBlock::Tree({"SOL", "TETE", "JAW"}, {-1, 0, 1}))});
    ASSERT_EQ(made.size(), 1u);
    Skel_Z* skel = dynamic_cast<Skel_Z*>(made[0].GetPtr());
    ASSERT_NE(skel, nullptr);
    Node_ZHdl node = NewNode("TALKER", world->Root);
    auto* skin = static_cast<Object_Z*>(gData.ClassMgr->NewObject(Name_Z("RtcSkinObject"), Name_Z("TALKER")).GetPtr());
    skin->SetType(OBJ_SKIN);
    node->SetObject(skin);
    node->SetObjectDatas(ObjectDatas_ZHdl(made[0]));
    auto* anim = static_cast<PlayAnim_Z*>(gData.ClassMgr->NewObject(Name_Z("PlayAnim_Z")).GetPtr());
    ASSERT_TRUE(anim->SetNode(node));
    BoneNode_Z* jaw = skel->FindNodeByName(Name_Z("JAW"));
    ASSERT_NE(jaw, nullptr);
    const s32 bone = skel->GetNodeIndex(jaw);
    ASSERT_EQ(skel->GetBoneNode(bone), jaw);
    const Quat animated(0.7f, Vec3f(1.0f, 0.0f, 0.0f));
    RtcScripted_G player;
    // Weight 0: the animated rotation stays; the angle and the time still move.
    RtcScripted_G::LipSynchData keep;
    keep.Bone = bone, keep.Base = 0.4f, keep.Weight = 0.0f;
    jaw->SetRotation(animated);
    player.DoLip(anim, keep, 0.02f);
    EXPECT_EQ(jaw->GetRotation()->x, animated.x);
    EXPECT_EQ(jaw->GetRotation()->w, animated.w);
    EXPECT_GT(keep.Angle, 0.0f);
    EXPECT_FLOAT_EQ(keep.Time, 0.02f);
    // Weight 1: the jaw's own rotation (no stream: no wobble) replaces it, whatever the animation put.
    Quat taken[2];
    const Quat poses[2] = {animated, Quat(-1.1f, Vec3f(0.0f, 0.0f, 1.0f))};
    RtcScripted_G::LipSynchData take;
    for (int i = 0; i < 2; ++i) {
        take = RtcScripted_G::LipSynchData();
        take.Bone = bone, take.Base = 0.4f, take.Weight = 1.0f;
        jaw->SetRotation(poses[i]);
        player.DoLip(anim, take, 0.02f);
        taken[i] = *jaw->GetRotation();
    }
    EXPECT_EQ(taken[0].w, taken[1].w);
    EXPECT_EQ(taken[0].x, taken[1].x);
    EXPECT_EQ(taken[0].y, taken[1].y);
    EXPECT_EQ(taken[0].z, taken[1].z);
    // The opening about the down axis by the record's angle.
    const Quat want(take.Angle, Vec3f(0.0f, -1.0f, 0.0f));
    EXPECT_NEAR(taken[0].w, want.w, 1e-5);
    EXPECT_NEAR(taken[0].y, want.y, 1e-5);
    EXPECT_NEAR(taken[0].x, 0.0f, 1e-5);
    EXPECT_FLOAT_EQ(take.Angle, keep.Angle);
}

}  // namespace
