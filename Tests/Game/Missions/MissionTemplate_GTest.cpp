// MissionTemplate_G: the binding to a volume, the set-up on the volume's start point, the start,
// the timing with the delayed success, the failure, the clean-up, the menus and the destinations.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Game/Creatures/CreatureExtrasHooks_G.h"
#include "Game/Services/HVBGameMgr_G.h"
#include "Tests/Support/AssertCapture.h"
#include "Tests/Support/LevelObjectsFixture.h"

namespace {
// Lives at namespace scope because the lambda stored in the hook captures nothing and can reach
// only static objects. SetUp empties it, so a test never sees names left by an earlier one.
std::vector<std::string> gTemplateDialogs;

// A mission whose success may be delayed, counting what reaches it.
struct TimedMission : MissionTemplate_G {
    // Each test picks the immediate or the delayed path by setting the flag before it calls
    // MissionSuccess.
    bool DelayedSuccess() override { return Delayed; }
    void MissionStarted() override { ++Started; }
    bool Delayed = false;
    s32 Started = 0;
};

// A manager that records the ends it is handed.
struct EndsManager : MissionManager_G {
    // Factory given to the fixture as ManagerClass. It returns the base pointer, and Ends() casts
    // back to the real type.
    static BaseObject_Z* New() { return new EndsManager; }
    void MissionSuccess(MissionTemplate_G* m) override {
        // The end is noted first and then passed on to the real manager, so a test can check the
        // record and the true effects of the same call.
        Ends.push_back("success");
        MissionManager_G::MissionSuccess(m);
    }
    void MissionFailure(MissionTemplate_G* m, bool withMenu) override {
        // The menu flag is folded into the recorded word, so one list shows both the order of the
        // ends and whether a menu was asked for.
        Ends.push_back(withMenu ? "failure menu" : "failure");
        MissionManager_G::MissionFailure(m, withMenu);
    }
    std::vector<std::string> Ends;
};

class MissionTemplateTest : public LevelObjectsTest {
protected:
    void SetUp() override {
        // Has to come before the base SetUp, so that the manager built there is an EndsManager.
        // The unchecked cast in Ends() depends on it.
        ManagerClass = &EndsManager::New;
        LevelObjectsTest::SetUp();
        gTemplateDialogs.clear();
        gCreatureExtrasHooks.WantGroupDialog = [](CreaturesMove_G*, const char* name) { gTemplateDialogs.push_back(name); };
        // Registers a plain agent under a name of its own, so a level entry can put an agent on a
        // node without any special behaviour.
        gData.ClassMgr->RegisterClass("TemplateAgent", "Agent_Z", [] { return static_cast<BaseObject_Z*>(new Agent_Z); });
    }
    void TearDown() override {
        // Puts a default hooks object back, so the recording lambda does not stay installed for
        // tests that run later.
        gCreatureExtrasHooks = CreatureExtrasHooks_G{};
        LevelObjectsTest::TearDown();
    }
    // The cast is unchecked and holds only while SetUp installs the EndsManager factory.
    EndsManager* Ends() { return static_cast<EndsManager*>(Missions()); }
    // A mission volume "VOL" of the kind bound to a record of that kind, with its lines and sons.
    MissionVolumeAgent_G* Volume(MISSION_TYPE kind, const char* lines = nullptr, std::vector<LevelObjectEntry> sons = {}) {
        // The volume is listed first and its sons after it, so the parent name "VOL" used by a son
        // refers to an entry that comes earlier in the list.
        std::vector<LevelObjectEntry> list{{"VOL", nullptr, LevelObjectEntry::VOLUME, lines, "MissionVolumeAgent_G", Vec3f(3, 0, 4)}};
        for (LevelObjectEntry& s : sons) list.push_back(s);
        Build(list);
        auto* v = AgentOn<MissionVolumeAgent_G>("VOL");
        // The volume's kind and its record's type are made equal here; a test that wants a
        // mismatch changes one of them afterwards. Without an agent the function returns null and
        // adds no record.
        if (v) v->MissionType = kind, v->MissionDef = AddMission(kind);
        return v;
    }
    // A listed mission bound to the volume (null: none).
    TimedMission* Bound(MissionVolumeAgent_G* volume, MISSION_TYPE kind = MISSION_TYPE_GOTO) {
        // The mission is handed to the manager's list and the tests never delete it themselves;
        // those that loop take it out with RemoveMission. Type is written before the binding, so a
        // volume's kind has the last word, and the kind argument matters mainly when the volume is
        // null.
        auto* m = new TimedMission;
        m->Type = kind;
        if (volume) m->SetMissionVolume(volume);
        Missions()->AppendMission(m);
        return m;
    }
    // Counts matching messages in both of the agent's lists, so the result does not depend on
    // whether a message is still incoming or already current. The parameter is compared exactly,
    // which is fine for a constant that is passed on without arithmetic.
    static s32 Received(const Agent_Z* a, int msg, f32 param) {
        s32 n = 0;
        for (const ABC_Message* m : {a->GetCurrentMessages(), a->GetIncomingMessages()})
            for (; m; m = m->Next) n += m->Msg == msg && m->Param == param;
        return n;
    }
};
using Lines = std::vector<std::string>;
f32 TemplateDistance(const Vec3f& a, const Vec3f& b) {
    const Vec3f d = a - b;
    // Multiplying the two vectors gives their dot product, so the root is the plain distance.
    return std::sqrt(d * d);
}
}  // namespace

TEST_F(MissionTemplateTest, ANewMissionHasNothingBoundAndRunsNoTime) {
    MissionTemplate_G m;
    EXPECT_EQ(m.MustBeCleaned, 0);
    // -1 tells a mission that never started from one that has just started, whose time is 0.
    EXPECT_EQ(m.RunningTime, -1.0f);
    EXPECT_EQ(m.GetMissionVolume(), nullptr);
    EXPECT_EQ(m.MissionDef, nullptr);
    EXPECT_FALSE(m.Running || m.Won || m.SoonToBeCleaned || m.DelayedSuccessPending || m.TimePaused);
    EXPECT_FALSE(m.SoundNode.IsValid() || m.SoundAgent.IsValid());
    EXPECT_EQ(m.DelayedSuccessTimer, -1.0f);
    // The defaults a mission answers.
    EXPECT_EQ(m.GetMissionFailureMenu(), MENU_MISSION_FAILURE);
    EXPECT_EQ(m.GetDifficultyEventValue(), 50.0f);
    EXPECT_EQ(m.GetDifficultyEventTime(), 300.0f);
    EXPECT_EQ(m.GetXTimerPos(), 0.75f);
    EXPECT_EQ(m.GetYTimerPos(), 0.85f);
    EXPECT_TRUE(m.LaunchInLevelRTCBlindageFadeAfterRTC() && m.DoMissionAskToSave() && m.MissionRemovedAfterSuccess());
    // Starts with non-zero values, so the later check proves that the call clears the vector even
    // though it answers false.
    Vec3f out(1, 2, 3);
    EXPECT_FALSE(m.GetMissionSmelloObjectif(out));
    EXPECT_EQ(out, Vec3f(0, 0, 0));
    // Both flags start true, so the test shows that PlayerDied writes them and does not just leave
    // them alone.
    bool remove = true, restart = true;
    m.PlayerDied(nullptr, remove, restart);
    EXPECT_FALSE(remove || restart);
}

TEST_F(MissionTemplateTest, TheVolumeGivesItsKindAndRecordAndAMismatchIsReportedButKept) {
    MissionVolumeAgent_G* v = Volume(MISSION_TYPE_GOTO);
    ASSERT_NE(v, nullptr);
    MissionTemplate_G m;
    {
        // The inner scope ends this capture before the second one below begins, so each sees only
        // the reports of its own binding.
        AssertCapture reports;
        m.SetMissionVolume(v);
        EXPECT_TRUE(reports.records.empty());
    }
    EXPECT_EQ(m.GetMissionVolume(), v);
    EXPECT_EQ(m.Type, MISSION_TYPE_GOTO);
    EXPECT_EQ(m.MissionDef, v->MissionDef);
    // Only the record changes; the volume still says GOTO. The second binding therefore meets two
    // different kinds, reports it once, and still takes the record while Type follows the volume.
    v->MissionDef->Type = MISSION_TYPE_RAFT;
    AssertCapture reports;
    m.SetMissionVolume(v);
    // A fatal check, because the next line reads the first record and there may be none.
    ASSERT_EQ(reports.records.size(), 1u);
    EXPECT_EQ(reports.records[0].message, "Type de missions incompatibles entre volume et originmission LEVEL RAFT_1");
    EXPECT_EQ(m.MissionDef, v->MissionDef);
    EXPECT_EQ(m.Type, MISSION_TYPE_GOTO);
    m.SetMissionVolume(nullptr);  // only the volume goes
    EXPECT_EQ(m.GetMissionVolume(), nullptr);
    EXPECT_EQ(m.MissionDef, v->MissionDef);
    EXPECT_EQ(m.Type, MISSION_TYPE_GOTO);
}

TEST_F(MissionTemplateTest, TheSetUpPlacesTheMainPlayerOnTheStartAndAsksTheTalkOnlyWhenAllowed) {
    for (bool canTalk : {false, true}) {
        // Both passes build a level in the same test, so what the first one made is dropped and
        // the volume gets another name.
        Made.clear();
        Build({{canTalk ? "VOLT" : "VOLN", nullptr, LevelObjectEntry::VOLUME, canTalk ? "CANTALK" : "NOTHING", "MissionVolumeAgent_G",
                Vec3f(3, 0, 4)},
               {"START", canTalk ? "VOLT" : "VOLN", LevelObjectEntry::NODE, nullptr, nullptr, Vec3f(1, 0.5f, 2)}});
        auto* v = AgentOn<MissionVolumeAgent_G>(canTalk ? "VOLT" : "VOLN");
        ASSERT_NE(v, nullptr);
        v->MissionType = MISSION_TYPE_GOTO;
        Player_G* p = MainPlayer(Vec3f(-5, 0, -5));
        ASSERT_NE(p, nullptr);
        Named("START")->Update();
        TimedMission* m = Bound(v);
        // The end flags and the timer are set to leftovers of an earlier run, so the checks below
        // show that the set-up resets them.
        m->Won = m->SoonToBeCleaned = m->DelayedSuccessPending = 1;
        m->DelayedSuccessTimer = 0.3f;
        // Emptied right before the set-up, so that the list compared below holds only what
        // SetUpMission asks for.
        gTemplateDialogs.clear();
        m->SetUpMission(false);
        // The start node is a son of the volume, so its world place is the sum of both: (3, 0, 4)
        // + (1, 0.5, 2) = (4, 0.5, 6). The movement target, the node and the checkpoint must all
        // agree on it.
        const Vec3f start(4, 0.5f, 6);
        CreaturesMove_G* move = p->GetCreatureMove();
        EXPECT_LT(TemplateDistance(move->FuturePos, start), 1e-4f) << canTalk;
        EXPECT_LT(TemplateDistance(p->GetNode()->GetWorldTranslation(), start), 1e-4f);
        EXPECT_LT(TemplateDistance(p->CheckPointPos, start), 1e-4f);
        EXPECT_EQ(gTemplateDialogs, canTalk ? Lines{"AFTER_START"} : Lines{});
        EXPECT_FALSE(m->Won || m->SoonToBeCleaned || m->DelayedSuccessPending);
        EXPECT_EQ(m->DelayedSuccessTimer, -1.0f);
        // Empties the player list, so the next pass begins without this pass's player.
        Game->PlayerAgents.Flush();
    }
}

TEST_F(MissionTemplateTest, TheSetUpPlacesNobodyWithoutStartNodeOrPlayer) {
    // The volume allows the talk on purpose: the empty dialog list at the end shows that the
    // permission alone is not enough when nobody is placed.
    MissionVolumeAgent_G* v = Volume(MISSION_TYPE_GOTO, "CANTALK");
    TimedMission* m = Bound(v);
    m->SetUpMission(false);  // no main player, no start: nothing happens
    Player_G* p = MainPlayer(Vec3f(-5, 0, -5));
    m->SetUpMission(false);  // a player, but no start node
    EXPECT_LT(TemplateDistance(p->GetNode()->GetWorldTranslation(), Vec3f(-5, 0, -5)), 1e-4f);
    // The checkpoint stays at zero, so a set-up without a start node does not record the player's
    // present place either.
    EXPECT_EQ(p->CheckPointPos, Vec3f(0, 0, 0));
    EXPECT_TRUE(gTemplateDialogs.empty());
}

TEST_F(MissionTemplateTest, TheStartRaisesTheHealthOnlyForMissionsLaunchedOutsideTheStory) {
    // A maximum of 3 means the save was left alone and 8 means it was raised. The launcher alone
    // does not decide: a GLOBAL mission started from the minigame menu stays at 3.
    const struct {
        MISSION_TYPE Kind;
        LAUNCHER From;
        s32 Max;
    } cases[] = {{MISSION_TYPE_GOTO, LAUNCHER_STORY, 3},          {MISSION_TYPE_GOTO, LAUNCHER_TUTORIAL_REPLAY, 3},
                 {MISSION_TYPE_GOTO, LAUNCHER_MINIGAME_MENU, 8},  {MISSION_TYPE_GOTO, LAUNCHER_CHAMPIONSHIP, 8},
                 {MISSION_TYPE_GLOBAL, LAUNCHER_MINIGAME_MENU, 3}, {MISSION_TYPE_WII_FISH, LAUNCHER_CHAMPIONSHIP, 8}};
    for (const auto& c : cases) {
        // The save is shared by the passes, so each begins from a reset one; otherwise a maximum
        // raised to 8 would carry over into the next case.
        Scripts->GetPlayerSave().Reset();
        // One point is below both maxima, which makes a refill visible: a raised case ends at 8,
        // an untouched one stays at 1.
        Scripts->GetPlayerSave().Health = 1;
        Launch(c.From);
        TimedMission m;
        m.Type = c.Kind;
        m.Won = m.SoonToBeCleaned = 1;
        m.StartMission();
        EXPECT_EQ(Scripts->GetPlayerSave().HealthMax, c.Max) << c.Kind << " " << c.From;
        EXPECT_EQ(Scripts->GetPlayerSave().Health, c.Max == 8 ? 8 : 1);
        EXPECT_TRUE(m.Running);
        EXPECT_FALSE(m.Won || m.SoonToBeCleaned);
        EXPECT_EQ(m.RunningTime, 0.0f);
        EXPECT_EQ(m.Started, 1);
    }
}

TEST_F(MissionTemplateTest, TheStartRunsTheVolumesStepsAndItsSubMissionsInOrder) {
    Build({{"SUB1", nullptr, LevelObjectEntry::VOLUME, nullptr, "MissionVolumeAgent_G"},
           {"SUB2", nullptr, LevelObjectEntry::VOLUME, nullptr, "MissionVolumeAgent_G"}});
    auto* sub1 = AgentOn<MissionVolumeAgent_G>("SUB1");
    auto* sub2 = AgentOn<MissionVolumeAgent_G>("SUB2");
    // The numbers 2 and 1 match the endings of MISSION_CHECK2 and MISSION_SWITCH1 in the volume's
    // lines below, which is how those lines find these records.
    sub1->MissionType = MISSION_TYPE_CHECK, sub1->MissionDef = AddMission(MISSION_TYPE_CHECK, 2);
    sub2->MissionType = MISSION_TYPE_SWITCH, sub2->MissionDef = AddMission(MISSION_TYPE_SWITCH, 1);
    sub1->AddToList(), sub2->AddToList();  // as their registration does
    // The lines name SWITCH before CHECK, the reverse of the order in which the volumes were built
    // and listed, so the checks can tell the order of the lines from the order of the list. The
    // middle name matches no record and must be skipped without stopping the rest.
    MissionVolumeAgent_G* v =
        Volume(MISSION_TYPE_GOTO, "STARTMISSION MISSION_SWITCH1\nSTARTMISSION MISSION_NOSUCH3\nSTARTMISSION MISSION_CHECK2",
               {{"AGENT1", "VOL", LevelObjectEntry::NODE, nullptr, "TemplateAgent"},
                {"ZONE", "VOL", LevelObjectEntry::NODE, nullptr, "GroupTriggerZone_G"},
                {"PLAIN", "VOL", LevelObjectEntry::NODE}});
    v->MissionUnhideVolume = BaseObject_ZHdl(sub1->GetHandle());
    v->MissionHideVolume = BaseObject_ZHdl(sub2->GetHandle());
    auto* zone = AgentOn<GroupTriggerZone_G>("ZONE");
    ASSERT_NE(zone, nullptr);
    // Hidden beforehand, so that finding the group visible at the end proves the start showed it.
    zone->HideManagement(true);
    TimedMission* m = Bound(v);
    // Taken after the main mission is listed, so it is also the index at which the first
    // sub-mission will appear.
    const s32 listed = Missions()->GetNbMissions();
    // The call log is static and may hold calls from building the levels; only those made by the
    // start should remain.
    MissionVolumeAgent_G::HideCalls.Flush();
    m->StartMission();
    EXPECT_EQ(v->VolumeStarts, 1);
    // The order counts as well as the number: the start shows the unhide volume first and then
    // hides the hide volume.
    ASSERT_EQ(MissionVolumeAgent_G::HideCalls.GetSize(), 2);
    EXPECT_EQ(MissionVolumeAgent_G::HideCalls[0].Volume, v->MissionUnhideVolume);
    EXPECT_FALSE(MissionVolumeAgent_G::HideCalls[0].Hide);
    EXPECT_EQ(MissionVolumeAgent_G::HideCalls[1].Volume, v->MissionHideVolume);
    EXPECT_TRUE(MissionVolumeAgent_G::HideCalls[1].Hide);
    // The two sub-missions that exist, in the volume's order.
    ASSERT_EQ(Missions()->GetNbMissions(), listed + 2);
    EXPECT_EQ(Missions()->GetMission(listed)->GetMissionVolume(), sub2);
    EXPECT_EQ(Missions()->GetMission(listed + 1)->GetMissionVolume(), sub1);
    // Each sub-mission is also queued as a script call by its record's id, in the same order as
    // the list.
    EXPECT_EQ(Queued(), (Lines{"StartMission " + std::to_string(Id(sub2->MissionDef)) + " FALSE",
                               "StartMission " + std::to_string(Id(sub1->MissionDef)) + " FALSE"}));
    EXPECT_TRUE(sub2->MissionDef->IsRunning(false));
    // Every agent under the volume is told, and the group shows.
    EXPECT_EQ(Received(AgentOn<Agent_Z>("AGENT1"), 230, -1612.0f), 1);
    EXPECT_EQ(Received(zone, 230, -1612.0f), 1);
    EXPECT_FALSE(zone->Hidden);
    EXPECT_EQ(m->Started, 1);
}

TEST_F(MissionTemplateTest, TheRunningTimeStopsWhileFrozenPausedOrHeldButADelayedSuccessCountsDown) {
    MainPlayer();
    // One row where time runs, then one for each thing that can stop it by itself: the frame's
    // frozen argument, the mission's own pause flag, and the manager's hold on all missions.
    const struct {
        bool Frozen, Paused, Held;
    } cases[] = {{false, false, false}, {true, false, false}, {false, true, false}, {false, false, true}};
    for (const auto& c : cases) {
        TimedMission* m = Bound(nullptr);
        m->MissionDef = AddMission(MISSION_TYPE_GOTO, 7);
        m->StartMission();
        m->TimePaused = c.Paused;
        Missions()->SetFreezeAllRunningTimes(c.Held);
        m->Update(0.5f, c.Frozen);
        const bool runs = !c.Frozen && !c.Paused && !c.Held;
        EXPECT_EQ(m->RunningTime, runs ? 0.5f : 0.0f) << c.Frozen << c.Paused << c.Held;
        // The record still reads -1 after a start followed by a stopped update, so it is the
        // counting update that writes its time, not the start.
        EXPECT_EQ(static_cast<f32>(m->MissionDef->CurrentTime), runs ? 0.5f : -1.0f);
        // Set by hand to enter the countdown without a success. One update takes 0.3 to 0.2 in
        // every row, the stopped ones included.
        m->DelayedSuccessTimer = 0.3f;
        m->Update(0.1f, c.Frozen);
        EXPECT_NEAR(m->DelayedSuccessTimer, 0.2f, 1e-6f);
        EXPECT_EQ(m->RunningTime, runs ? 0.5f : 0.0f);  // the countdown's frames add no time
        // The hold belongs to the manager, not to the mission, and would otherwise last into the
        // next pass.
        Missions()->SetFreezeAllRunningTimes(false);
        Missions()->RemoveMission(m, true);
    }
}

TEST_F(MissionTemplateTest, ADelayedSuccessFromTheStoryFadesAndIsRecordedOnceWhenTheTimerEnds) {
    for (LAUNCHER from : {LAUNCHER_STORY, LAUNCHER_TUTORIAL_REPLAY})
        for (f32 dt : {1.0f / 60.0f, 1.0f / 50.0f}) {
            Launch(from);
            Hud()->Fades.clear();
            Ends()->Ends.clear();
            TimedMission* m = Bound(nullptr);
            m->MissionDef = AddMission(MISSION_TYPE_GOTO, 3);
            m->Delayed = true;
            m->StartMission();
            m->MissionSuccess();
            // The fade lasts 0.80 seconds, the same span as the countdown, and is asked for at
            // once while the win itself waits.
            EXPECT_EQ(Hud()->Fades, (Lines{"ToBlack 0.80"}));
            EXPECT_FALSE(m->Won);
            EXPECT_FALSE(m->MissionDef->IsWon(false));
            EXPECT_TRUE(Ends()->Ends.empty());
            // The update on which the timer first reaches 0, as the mission counts it.
            f32 timer = 0.8f;
            // Counted by the same repeated subtraction the mission does, not by dividing. 0.8
            // seconds is 48 frames at 1/60 or 40 at 1/50 on paper, but float rounding can leave a
            // tiny remainder that costs one more update.
            s32 expected = 0;
            while (timer > 0.0f) timer -= dt, ++expected;
            s32 wonAt = -1;
            // Runs ten updates past the expected one, so that a success recorded a second time
            // would show in the list of ends.
            for (s32 frame = 1; frame <= expected + 10; ++frame) {
                m->Update(dt, false);
                // Keeps the first winning frame only, since Won stays set on the frames after it.
                if (m->Won && wonAt < 0) wonAt = frame;
            }
            EXPECT_EQ(wonAt, expected) << from << " " << dt;
            EXPECT_TRUE(m->MissionDef->IsWon(false));
            EXPECT_EQ(Ends()->Ends, (Lines{"success"}));
            EXPECT_EQ(Hud()->Fades.size(), 1u);
            Missions()->RemoveMission(m, true);
        }
}

TEST_F(MissionTemplateTest, ADelayedSuccessFromTheMenusIsRecordedAtOnce) {
    for (LAUNCHER from : {LAUNCHER_MINIGAME_MENU, LAUNCHER_CHAMPIONSHIP}) {
        Launch(from);
        Hud()->Fades.clear();
        Ends()->Ends.clear();
        TimedMission* m = Bound(nullptr);
        m->MissionDef = AddMission(MISSION_TYPE_GOTO, 4);
        // The mission asks for a delay, yet no update follows the success: from these launchers
        // the win must be there when the call returns, with no fade.
        m->Delayed = true;
        m->MissionSuccess();
        EXPECT_TRUE(m->Won);
        EXPECT_TRUE(m->MissionDef->IsWon(false));
        EXPECT_TRUE(Hud()->Fades.empty());
        EXPECT_EQ(Ends()->Ends, (Lines{"success"}));
        Missions()->RemoveMission(m, true);
    }
}

TEST_F(MissionTemplateTest, ASuccessTellsTheOthersAndASecondOneRunsTheFlowAgain) {
    TimedMission* won = Bound(nullptr);
    won->MissionDef = AddMission(MISSION_TYPE_GOTO, 5);
    // Keeps every mission it is told about, repeats included, so the two successes below can be
    // counted.
    struct Watcher : MissionTemplate_G {
        void MissionJustWon(MissionTemplate_G* m) override { Told.push_back(m); }
        std::vector<MissionTemplate_G*> Told;
    };
    auto* other = new Watcher;
    // Marked as running by hand, because this mission is listed without ever being started.
    other->Running = 1;
    Missions()->AppendMission(other);
    won->MissionSuccess();
    // Won is already set here and does not block the second call: the watcher is told again and
    // the manager receives a second end.
    won->MissionSuccess();
    EXPECT_EQ(other->Told, (std::vector<MissionTemplate_G*>{won, won}));
    EXPECT_EQ(Ends()->Ends, (Lines{"success", "success"}));
    // Without a record nothing is marked or told, but the flow still runs.
    TimedMission* loose = Bound(nullptr);
    // The win flag and the manager's end do not need a record, while telling the others does: the
    // count of ends goes to 3 and the watcher stays at 2.
    loose->MissionSuccess();
    EXPECT_TRUE(loose->Won);
    EXPECT_EQ(other->Told.size(), 2u);
    EXPECT_EQ(Ends()->Ends.size(), 3u);
}

TEST_F(MissionTemplateTest, AFailureLengthensTheTimeLimitsThroughADifficultyEvent) {
    LevelManipulator_G* level = LevelManip();
    ASSERT_NE(level, nullptr);
    TimedMission* m = Bound(nullptr);
    m->MissionFailure(true);
    EXPECT_EQ(Ends()->Ends, (Lines{"failure menu"}));
    ASSERT_EQ(level->GetNbUsedSlots(), 1);
    // The test does not assume which slot the event takes, so it searches for it. The fatal check
    // above, exactly one used slot, is what guarantees that the loop ends.
    s32 slot = 0;
    while (!level->IsSlotUsed(slot)) ++slot;
    EXPECT_EQ(level->GetSlot(slot).Type, 1);
    // The value 50 and the duration 300 are the defaults the mission answers through
    // GetDifficultyEventValue and GetDifficultyEventTime.
    EXPECT_EQ(level->GetSlot(slot).Value, 50.0f);
    EXPECT_EQ(level->GetSlot(slot).Duration, 300.0f);
    m->MissionFailure(false);
    EXPECT_EQ(Ends()->Ends, (Lines{"failure menu", "failure"}));
    // A second failure takes a slot of its own instead of renewing the first, and it does so
    // without the menu too.
    EXPECT_EQ(level->GetNbUsedSlots(), 2);
}

TEST_F(MissionTemplateTest, TheTimeLimitGrowsWithTheDifficulty) {
    TimedMission* loose = Bound(nullptr);
    // Without a volume the base time is 60 seconds.
    EXPECT_FLOAT_EQ(loose->GetEditedTotalTime(), 60.0f);
    MissionVolumeAgent_G* v = Volume(MISSION_TYPE_TIMECOUNT);
    v->TotalTime = 90.0f;
    // The hardest difficulty leaves the volume's total time unscaled.
    HVBGameMgr_G* games = HVBGameMgr_G::GetCurrent();
    ASSERT_NE(games, nullptr);
    // The setting is kept here and written back on the last line, so the change does not outlast
    // the test.
    const s32 difficulty = games->GetConfig().Difficulty;
    games->GetConfig().Difficulty = 4;
    TimedMission* m = Bound(v, MISSION_TYPE_TIMECOUNT);
    EXPECT_FLOAT_EQ(m->GetEditedTotalTime(), 90.0f);
    Difficulty(50.0f, 20.0f);
    // The value is read back, not assumed to be the 50 that was asked for; the test only needs it
    // to be clearly above zero.
    const f32 d = LevelManip()->GetDifficultyValue(1);
    EXPECT_GT(d, 40.0f);
    // The limit grows by d/200 of itself. With d = 50 the factor is 1.25, so 90 seconds become
    // 112.5 and the default 60 become 75.
    EXPECT_FLOAT_EQ(m->GetEditedTotalTime(), 90.0f * (1.0f + d / 200.0f));
    EXPECT_FLOAT_EQ(loose->GetEditedTotalTime(), 60.0f * (1.0f + d / 200.0f));
    games->GetConfig().Difficulty = difficulty;
}

TEST_F(MissionTemplateTest, TheSuccessMenuDependsOnTheVolumeAndAFirstWin) {
    // A special menu appears only while the record has no earlier win; from then on the ordinary
    // success menu is used. When the volume carries both words, LEVELSUCCESS goes before GAMEWON.
    const struct {
        const char* Lines;
        u32 TimesWon;
        s32 Menu;
    } cases[] = {{"LEVELSUCCESS", 0, MENU_LEVELSUCCESS}, {"LEVELSUCCESS", 1, MENU_MISSION_SUCCESS},
                 {"GAMEWON", 0, MENU_GAMEWON},           {"GAMEWON", 2, MENU_MISSION_SUCCESS},
                 {"LEVELSUCCESS\nGAMEWON", 0, MENU_LEVELSUCCESS}, {"NOTHING", 0, MENU_MISSION_SUCCESS}};
    for (const auto& c : cases) {
        // Every pass builds a volume with the same name, so the previous one is dropped first.
        Made.clear();
        MissionVolumeAgent_G* v = Volume(MISSION_TYPE_GOTO, c.Lines);
        v->MissionDef->NbTimesWon = c.TimesWon;
        TimedMission* m = Bound(v);
        EXPECT_EQ(m->GetMissionSuccessMenu(), c.Menu) << c.Lines << " " << c.TimesWon;
        Missions()->RemoveMission(m, true);
    }
    EXPECT_EQ(Bound(nullptr)->GetMissionSuccessMenu(), MENU_MISSION_SUCCESS);
}

TEST_F(MissionTemplateTest, TheDestinationsAreTheVolumesAndOnceWonItsSuccessWordsWhenGiven) {
    MissionVolumeAgent_G* v = Volume(MISSION_TYPE_GOTO);
    std::snprintf(v->DestLevel, sizeof v->DestLevel, "DOCK");
    std::snprintf(v->DestPerso, sizeof v->DestPerso, "P_KAVO");
    std::snprintf(v->DestStartBase, sizeof v->DestStartBase, "START1");
    // Only the level and the start get a success word. The character's is left out, which lets the
    // test show that each word falls back separately.
    std::snprintf(v->SuccessLevel, sizeof v->SuccessLevel, "KITCHEN");
    std::snprintf(v->SuccessStartBase, sizeof v->SuccessStartBase, "START2");
    TimedMission* m = Bound(v);
    EXPECT_STREQ(m->GetDestLevel(), "DOCK");
    EXPECT_STREQ(m->GetDestPerso(), "P_KAVO");
    EXPECT_STREQ(m->GetDestStartBase(), "START1");
    // Set directly, since the getters look at the flag each time they are called and need no real
    // success.
    m->Won = 1;
    EXPECT_STREQ(m->GetDestLevel(), "KITCHEN");
    EXPECT_STREQ(m->GetDestPerso(), "P_KAVO");  // no success word: the destination's
    EXPECT_STREQ(m->GetDestStartBase(), "START2");
    // A mission without a volume answers an empty string, not null, so callers can compare it
    // directly.
    EXPECT_STREQ(Bound(nullptr)->GetDestLevel(), "");
}

TEST_F(MissionTemplateTest, TheCleanUpTellsTheConditionObjectsAndFreesTheTimes) {
    MissionVolumeAgent_G* v = Volume(MISSION_TYPE_GOTO);
    Build({{"UNHIDE", nullptr, LevelObjectEntry::VOLUME, nullptr, "MissionVolumeAgent_G"}});
    v->MissionUnhideVolume = BaseObject_ZHdl(AgentOn<MissionVolumeAgent_G>("UNHIDE")->GetHandle());
    TimedMission* m = Bound(v);
    // Frozen first, so that the check after the clean-up shows it is the clean-up that lets the
    // times run again.
    MissionTemplate_G::FreezeAllMissionsRunningTime(true);
    EXPECT_TRUE(Missions()->AreRunningTimesFrozen());
    // The counter is static and keeps growing across tests, so only the difference is compared.
    const s32 checks = IT_Condition::Checks;
    MissionVolumeAgent_G::HideCalls.Flush();
    m->CleanMission();
    EXPECT_EQ(IT_Condition::Checks, checks + 1);
    EXPECT_EQ(IT_Condition::LastKind, 6);
    EXPECT_EQ(IT_Condition::LastMission, v->MissionDef);
    EXPECT_FALSE(Missions()->AreRunningTimesFrozen());
    EXPECT_EQ(v->VolumeWins, 1);
    // The mission is cleaned without having been won, and the volume is told so.
    EXPECT_FALSE(v->LastVolumeWin);
    ASSERT_EQ(MissionVolumeAgent_G::HideCalls.GetSize(), 1);  // the hide volume is none
    // The volume that a start would show is hidden again, so the clean-up undoes that step of the
    // start.
    EXPECT_TRUE(MissionVolumeAgent_G::HideCalls[0].Hide);
}

TEST_F(MissionTemplateTest, ACutsceneHidesTheVolumesCutsceneVolumeWhileItPlays) {
    MissionVolumeAgent_G* v = Volume(MISSION_TYPE_GOTO);
    Build({{"RTCHIDE", nullptr, LevelObjectEntry::VOLUME, nullptr, "MissionVolumeAgent_G"}});
    v->HideByRtcVolume = BaseObject_ZHdl(AgentOn<MissionVolumeAgent_G>("RTCHIDE")->GetHandle());
    TimedMission* m = Bound(v);
    // Listed beside the bound mission to show that one without a volume is passed over when a
    // cutscene starts or ends.
    TimedMission* loose = Bound(nullptr);
    MissionVolumeAgent_G::HideCalls.Flush();
    const s32 checks = MissionVolumeAgent_G::AnimChecks;
    Missions()->RtcStarted(Name_Z("INTRO"));
    Missions()->RtcShut(Name_Z("INTRO"));
    // One call for each end of the cutscene: hidden when it starts, shown again when it is shut.
    ASSERT_EQ(MissionVolumeAgent_G::HideCalls.GetSize(), 2);
    EXPECT_TRUE(MissionVolumeAgent_G::HideCalls[0].Hide);
    EXPECT_FALSE(MissionVolumeAgent_G::HideCalls[1].Hide);
    EXPECT_EQ(MissionVolumeAgent_G::AnimChecks, checks + 2);  // the loose mission refreshes nothing
    (void)m, (void)loose;
}
