// MissionManager_G: the current mission by priority, the debug win and loss, the events passed on
// to the running missions (order, the questions, the list changing during a pass), the level's
// saved bits and kill bytes, the frame with its waiting menus, the player's death and the end of
// the game's activation.
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "Game/Characters/DummyGen.h"
#include "Game/Characters/EnemyGenerator_G.h"
#include "Game/Framework/GameCommands_G.h"
#include "Game/Items/IT_Break.h"
#include "Game/Items/IT_COLLECT_G.h"
#include "Tests/Support/AssertCapture.h"
#include "Tests/Support/LevelObjectsFixture.h"
#include "Tests/Support/ZAllocSpy.h"

namespace {
// Shared by all the logging missions, so the order of the lines is the order in which the manager
// called them. Log() below reads and empties it.
std::vector<std::string> gManagerLog;

// A mission that notes each event it is told ("<tag> <event>") and answers as it is set to.
struct LoggingMission : MissionTemplate_G {
    // Running is set here, without StartMission, because the manager passes events to running
    // missions only. A test that wants an idle mission sets it back to 0.
    explicit LoggingMission(std::string tag, MISSION_TYPE type = MISSION_TYPE_MINIGAME) : Tag(std::move(tag)) {
        Type = type;
        Running = 1;
    }
    // Noted in a static list, since the test can no longer ask the object itself; the list also
    // gives the order of deletion.
    ~LoggingMission() override { Deleted.push_back(Tag); }
    void Note(const char* e) { gManagerLog.push_back(Tag + " " + e); }
    // The line is logged before the callback runs, because the callback may remove this very
    // mission. For the same reason nothing here touches a member after it.
    void Event(const char* e) {
        Note(e);
        if (OnEvent) OnEvent(this);
    }
    // The base update still runs, so the mission's normal frame work goes on while the call is
    // logged. It uses Note, so OnEvent does not fire on frames.
    void Update(f32 dt, bool frozen) override {
        Note(frozen ? "update frozen" : "update");
        MissionTemplate_G::Update(dt, frozen);
    }
    void CollectedObject(IT_COLLECT_G*, Player_G*) override { Event("collected"); }
    void BreakObject(IT_Break*) override { Event("broken"); }
    void OnIT_BreakHit(IT_Break*) override { Event("hit"); }
    void EnemyKilled(Creatures_G*) override { Event("killed"); }
    void EnterEndMissionVolume(EndMissionVolumeAgent_G*, const Agent_ZHdl&) override { Event("enter"); }
    void EnemyEnterEndMissionVolume(EndMissionVolumeAgent_G*, const Agent_ZHdl&) override { Event("enemy enter"); }
    void ObjectEnterEndMissionVolume(EndMissionVolumeAgent_G*, const Agent_ZHdl&) override { Event("object enter"); }
    void ExitEndMissionVolume(EndMissionVolumeAgent_G*, const Agent_ZHdl&) override { Event("exit"); }
    void CarryingLanded(IT_Carrying*) override { Event("landed"); }
    void CarryingEaten(IT_Carrying*, CreaturesMove_G*) override { Event("eaten"); }
    void PlayerToCheckPoint(Creatures_G*) override { Event("to checkpoint"); }
    void PlayerEnterCheckPoint(Creatures_G*, CheckpointVolAgent_G*) override { Event("checkpoint"); }
    void StaticActionEnded(Creatures_G*) override { Event("action ended"); }
    void MissionJustWon(MissionTemplate_G*) override { Event("just won"); }
    void PlayerLifeDecreased() override { Event("life"); }
    void RegisterPlayer(Player_G*) override { Event("player"); }
    void RtcStarted(const Name_Z&) override { Event("rtc started"); }
    void RtcShut(const Name_Z&) override { Event("rtc shut"); }
    void MenuActivated() override { Event("menu"); }
    void GameReseted() override { Event("reset"); }
    void GameActivated() override { Event("activated"); }
    // The answers go back through the two references, and the manager acts on them after the call.
    // They are read after the event, so a callback used with this one must leave the mission
    // alive.
    void PlayerDied(Creatures_G*, bool& remove, bool& restart) override {
        Event("died");
        remove = Remove, restart = Restart;
    }
    // Only logged: the base restart, which queues a StartMission command, does not run here and
    // has a test of its own below.
    void RestartMission() override { Note("restart"); }
    void CleanMission() override { Note("clean"); }
    bool CancelCheckPoint(Creatures_G*) override { return Answer("cancel"); }
    bool MissionForbidActivationUnFade() override { return Answer("unfade"); }
    bool MissionForbidLoadingScreen() override { return Answer("loading"); }
    bool InputForbidden() override { return Answer("input"); }
    bool EvenementVolAgentForbidden(EvenementVolAgent_G*) override { return Answer("event volume"); }
    bool AutoCompletionWaitForMission() override { return Answer("wait"); }
    // The answer is a record, not a yes or no, so a test must set Record as well as Yes; with Yes
    // alone the result is still null.
    MissionDef_G* MissionForAutoCompletion() override { return Answer("auto") ? Record : nullptr; }
    MissionDef_G* GetMissionForRestart() override { return Answer("to restart") ? Record : nullptr; }
    // One flag answers every question. The question is logged even when the answer is no, which
    // shows how far down the list the manager went.
    bool Answer(const char* q) {
        Note(q);
        return Yes;
    }

    std::string Tag;
    bool Yes = false, Remove = false, Restart = false;
    MissionDef_G* Record = nullptr;
    // Lets a test change the manager's list in the middle of a pass. The function lives inside the
    // mission, so a callback that removes its own mission must do that last.
    std::function<void(LoggingMission*)> OnEvent;
    static inline std::vector<std::string> Deleted;
};

class MissionManagerTest : public LevelObjectsTest {
protected:
    void SetUp() override {
        LevelObjectsTest::SetUp();
        gManagerLog.clear();
        // The log and this list outlive each test, so both start empty here.
        LoggingMission::Deleted.clear();
        Manager = Missions();
        ASSERT_NE(Manager, nullptr);
        // The level mission out of the way: only the test's missions are listed.
        Manager->ReleaseAllMissions(false, true);
        // A plain agent class under a name of its own, used by the typed-id test for a volume that
        // is no mission volume.
        gData.ClassMgr->RegisterClass("TemplateAgentOfIds", "Agent_Z", [] { return static_cast<BaseObject_Z*>(new Agent_Z); });
    }
    // The manager takes the mission over: removing or releasing it with true deletes it. The
    // returned pointer is good only until then. The default kind, MINIGAME, has priority 1.
    LoggingMission* Add(const char* tag, MISSION_TYPE type = MISSION_TYPE_MINIGAME) {
        auto* m = new LoggingMission(tag, type);
        Manager->AppendMission(m);
        return m;
    }
    // Swapping empties the shared log, so each check sees just the lines written since the one
    // before.
    std::vector<std::string> Log() {
        std::vector<std::string> out;
        out.swap(gManagerLog);
        return out;
    }
    MissionManager_G* Manager = nullptr;
};
using Lines = std::vector<std::string>;
}  // namespace

// ---- the current mission ----

TEST_F(MissionManagerTest, TheHighestPriorityWinsAndTheLaterOfEqualPriorities) {
    // The kinds' priorities decide these. GOTO, COOKINGCAKE, WIRECONNECT are 1, 2, 2, and the
    // later of the two 2s wins, index 2. GOTO, RAFT, COLONY are 1, 1, 0, which gives index 1.
    // COLLECT, CHECK, GLOBAL are all 0, but the level mission is passed over, so index 1 again.
    const struct {
        std::vector<MISSION_TYPE> Kinds;
        s32 Current;  // index in the list, -1 none
    } cases[] = {
        {{}, -1},
        {{MISSION_TYPE_GLOBAL}, -1},                                    // kind 0 never answers
        {{MISSION_TYPE_GLOBAL, MISSION_TYPE_COLLECT}, 1},               // priority 0, not the level mission
        {{MISSION_TYPE_GOTO, MISSION_TYPE_COOKINGCAKE, MISSION_TYPE_WIRECONNECT}, 2},
        {{MISSION_TYPE_COOKINGCAKE, MISSION_TYPE_GOTO}, 0},             // higher wins wherever listed
        {{MISSION_TYPE_GOTO, MISSION_TYPE_RAFT, MISSION_TYPE_COLONY}, 1},
        {{MISSION_TYPE_COLLECT, MISSION_TYPE_CHECK, MISSION_TYPE_GLOBAL}, 1},
    };
    for (const auto& c : cases) {
        // Deletes the missions of the case before, so that indexes in made match positions in the
        // manager's list.
        Manager->ReleaseAllMissions(false, true);
        std::vector<LoggingMission*> made;
        for (MISSION_TYPE k : c.Kinds) made.push_back(Add("m", k));
        MissionTemplate_G* want = c.Current < 0 ? nullptr : made[static_cast<size_t>(c.Current)];
        EXPECT_EQ(Manager->GetHighestPriorityMission(), want) << c.Kinds.size();
    }
}

TEST_F(MissionManagerTest, TheDebugWinAndLossChooseTheirMission) {
    MissionDef_G* goto1 = AddMission(MISSION_TYPE_GOTO, 1);
    MissionDef_G* cake = AddMission(MISSION_TYPE_COOKINGCAKE, 1);
    LoggingMission* level = Add("level", MISSION_TYPE_GLOBAL);
    EXPECT_FALSE(Manager->WinMission(nullptr));  // only the level mission: nothing to win
    EXPECT_TRUE(Manager->LoseMission());         // but the loss takes it
    EXPECT_EQ(Log(), (Lines{}));                 // (its failure is the base one)
    LoggingMission* g = Add("goto");
    g->MissionDef = goto1;
    // COOKINGCAKE has priority 2 against the 1 of "goto", so this becomes the current mission.
    LoggingMission* c = Add("cake", MISSION_TYPE_COOKINGCAKE);
    // The win does not fall back to "goto", which does have a record but a lower priority.
    EXPECT_FALSE(Manager->WinMission(nullptr));  // the current mission has no record
    c->MissionDef = cake;
    // With no record given, the win goes to the current mission, and it marks both the mission and
    // its record as won.
    EXPECT_TRUE(Manager->WinMission(nullptr));
    EXPECT_TRUE(c->Won);
    EXPECT_TRUE(cake->IsWon(false));
    EXPECT_FALSE(g->Won);
    // A given record picks the mission bound to it, whatever its priority: "goto" wins here
    // although "cake" is still the higher one.
    EXPECT_TRUE(Manager->WinMission(goto1));
    EXPECT_TRUE(g->Won);
    EXPECT_FALSE(Manager->WinMission(AddMission(MISSION_TYPE_GOTO, 2)));  // bound to nothing listed
    (void)level;
}

// ---- events ----

TEST_F(MissionManagerTest, EveryEventReachesTheRunningMissionsInItsOrder) {
    Add("a");
    Add("b");
    Add("c");
    Agent_ZHdl who;
    const Name_Z rtc("RTC");
    // One row for each event: the word its handler logs, the manager call that sends it, and
    // whether the list is walked from last to first. Null arguments will do, because the logging
    // handlers never look at them.
    const struct {
        const char* Event;
        std::function<void()> Send;
        bool Backward;
    } rows[] = {
        {"collected", [&] { Manager->CollectedObject(nullptr, nullptr); }, false},
        {"broken", [&] { Manager->BreakObject(nullptr); }, false},
        {"hit", [&] { Manager->OnIT_BreakHit(nullptr); }, false},
        {"enter", [&] { Manager->EnterEndMissionVolume(nullptr, who); }, false},
        {"enemy enter", [&] { Manager->EnemyEnterEndMissionVolume(nullptr, who); }, false},
        {"object enter", [&] { Manager->ObjectEnterEndMissionVolume(nullptr, who); }, false},
        {"exit", [&] { Manager->ExitEndMissionVolume(nullptr, who); }, false},
        {"landed", [&] { Manager->CarryingLanded(nullptr); }, false},
        {"eaten", [&] { Manager->CarryingEaten(nullptr, nullptr); }, false},
        {"to checkpoint", [&] { Manager->PlayerToCheckPoint(nullptr); }, false},
        {"checkpoint", [&] { Manager->PlayerEnterCheckPoint(nullptr, nullptr); }, false},
        {"action ended", [&] { Manager->StaticActionEnded(nullptr); }, false},
        {"just won", [&] { Manager->MissionJustWon(nullptr); }, false},
        {"life", [&] { Manager->PlayerLifeDecreased(); }, true},
        {"player", [&] { Manager->RegisterPlayer(nullptr); }, false},
        {"rtc started", [&] { Manager->RtcStarted(rtc); }, false},
        {"rtc shut", [&] { Manager->RtcShut(rtc); }, false},
        {"menu", [&] { Manager->MenuActivated(); }, false},
        {"reset", [&] { Manager->GameReseted(); }, false},
        {"activated", [&] { Manager->GameActivated(); }, false},
        {"died", [&] { Manager->PlayerDied(nullptr); }, true},
    };
    for (const auto& r : rows) {
        // Comparing the whole log also shows that an event reaches each mission once and sets off
        // no other handler. For "died" this holds because Remove and Restart are both false by
        // default.
        r.Send();
        const std::string e = r.Event;
        const Lines forward{"a " + e, "b " + e, "c " + e};
        const Lines backward{"c " + e, "b " + e, "a " + e};
        EXPECT_EQ(Log(), r.Backward ? backward : forward) << e;
    }
}

TEST_F(MissionManagerTest, TheWinnerIsNotToldOfItsOwnWin) {
    Add("a");
    LoggingMission* b = Add("b");
    Add("c");
    // The winner is recognised by its pointer; the null passed in the table above matches no
    // mission, so there all three were told.
    Manager->MissionJustWon(b);
    EXPECT_EQ(Log(), (Lines{"a just won", "c just won"}));
}

TEST_F(MissionManagerTest, AQuestionStopsAtTheFirstYes) {
    LoggingMission* a = Add("a");
    LoggingMission* b = Add("b");
    Add("c");
    MissionDef_G* def = AddMission(MISSION_TYPE_GOTO);
    // Only b is ever set to answer yes in this test, so only b needs a record.
    b->Record = def;
    // Two of the questions return a record; comparing it with def turns them into the same yes or
    // no as the others.
    const struct {
        const char* Question;
        std::function<bool()> Ask;
    } rows[] = {
        {"cancel", [&] { return Manager->CancelCheckPoint(nullptr); }},
        {"unfade", [&] { return Manager->MissionForbidActivationUnFade(); }},
        {"loading", [&] { return Manager->MissionForbidLoadingScreen(); }},
        {"input", [&] { return Manager->InputForbidden(); }},
        {"event volume", [&] { return Manager->EvenementVolAgentForbidden(nullptr); }},
        {"wait", [&] { return Manager->AutoCompletionWaitForMission(); }},
        {"auto", [&] { return Manager->GetMissionForAutoCompletion() == def; }},
        {"to restart", [&] { return Manager->GetMissionToRestart() == def; }},
    };
    for (const auto& r : rows) {
        const std::string q = r.Question;
        // Starts each row with everybody saying no, so the whole list is asked; b then says yes
        // and c must not be asked.
        a->Yes = b->Yes = false;
        EXPECT_FALSE(r.Ask()) << q;
        EXPECT_EQ(Log(), (Lines{"a " + q, "b " + q, "c " + q}));
        b->Yes = true;
        EXPECT_TRUE(r.Ask()) << q;
        EXPECT_EQ(Log(), (Lines{"a " + q, "b " + q}));
    }
}

TEST_F(MissionManagerTest, AGameWonMenuForbidsTheLoadingScreenOnceWithoutAskingTheMissions) {
    Add("a");
    Manager->SetPendingGameWon(AddMission(MISSION_TYPE_WII_CREPE));
    // This first call uses up the one-time permission and answers before the list is walked, hence
    // the empty log. The second call goes to the missions, and "a" says no.
    EXPECT_TRUE(Manager->MissionForbidLoadingScreen());
    EXPECT_EQ(Log(), (Lines{}));
    EXPECT_FALSE(Manager->MissionForbidLoadingScreen());
    EXPECT_EQ(Log(), (Lines{"a loading"}));
}

TEST_F(MissionManagerTest, APlayerRegisteringEndsTheEndFlowAndTheGameClearsTheFreeze) {
    Add("a");
    Manager->SetEndFlowInProgress(true);
    // IsFreezed is used throughout as the visible sign of the end flow.
    EXPECT_TRUE(Manager->IsFreezed());
    Manager->RegisterPlayer(nullptr);
    EXPECT_FALSE(Manager->IsFreezed());
    // Both members have the same signature, which lets one list of member pointers hold them. The
    // flag is set again each time, so each of the two must clear it alone.
    for (auto send : {&MissionManager_G::GameReseted, &MissionManager_G::GameActivated}) {
        Manager->SetFreezeAllRunningTimes(true);
        (Manager->*send)();
        EXPECT_FALSE(Manager->AreRunningTimesFrozen());
    }
    // "GotoDummyName" clears the end flow through the manager too.
    Manager->SetEndFlowInProgress(true);
    Manager->ClearEndFlow();
    EXPECT_FALSE(Manager->IsFreezed());
}

TEST_F(MissionManagerTest, MissionsAddedOrRemovedDuringAPassAreCalledAtMostOnceAndNeverOnceDeleted) {
    LoggingMission* a = Add("a");
    LoggingMission* b = Add("b");
    LoggingMission* c = Add("c");
    LoggingMission* d = Add("d");
    // a adds a mission (it waits for the next pass) and removes c, later in the list; b removes
    // itself; d removes a, earlier in the list.
    a->OnEvent = [&](LoggingMission*) {
        // The pass runs as follows: a appends e and removes c, b removes itself, c is skipped, d
        // removes a, and e is not reached. That leaves d and e in the list.
        Add("e");
        Manager->RemoveMission(c, true);
    };
    b->OnEvent = [&](LoggingMission* self) { Manager->RemoveMission(self, true); };
    d->OnEvent = [&](LoggingMission*) { Manager->RemoveMission(a, true); };
    Manager->MenuActivated();
    // No "c menu", although c was listed when the pass began, and d is still reached although two
    // missions before it have gone.
    EXPECT_EQ(Log(), (Lines{"a menu", "b menu", "d menu"}));
    EXPECT_EQ(LoggingMission::Deleted, (Lines{"c", "b", "a"}));
    ASSERT_EQ(Manager->GetNbMissions(), 2);
    // The callback holds the pointer to a, which is deleted by now, so it must not run again.
    d->OnEvent = nullptr;
    Manager->MenuActivated();
    EXPECT_EQ(Log(), (Lines{"d menu", "e menu"}));

    // Backward: the later one removes an earlier one and itself.
    Manager->ReleaseAllMissions(false, true);
    // The release just above deleted d and e and noted them here.
    LoggingMission::Deleted.clear();
    LoggingMission* p = Add("p");
    Add("q");
    LoggingMission* r = Add("r");
    // In a backward pass, r comes first. Removing p and r itself shifts the list on both sides of
    // q, which must still be called exactly once.
    r->OnEvent = [&](LoggingMission* self) {
        Manager->RemoveMission(p, true);
        Manager->RemoveMission(self, true);
    };
    Manager->PlayerLifeDecreased();
    EXPECT_EQ(Log(), (Lines{"r life", "q life"}));
    EXPECT_EQ(LoggingMission::Deleted, (Lines{"p", "r"}));
}

TEST_F(MissionManagerTest, TheDeadPlayerRemovesOrRestartsTheMissionsLastToFirst) {
    MissionDef_G* defA = AddMission(MISSION_TYPE_GOTO, 1);
    MissionDef_G* defC = AddMission(MISSION_TYPE_GOTO, 3);
    LoggingMission* a = Add("a");
    LoggingMission* b = Add("b");
    LoggingMission* c = Add("c");
    a->MissionDef = defA, c->MissionDef = defC;
    // Marked as running by hand, so that the checks below can see the manager clear the marks.
    defA->SetRunning(true, false), defC->SetRunning(true, false);
    a->Remove = true;
    b->Restart = true;
    c->Remove = c->Restart = true;  // removal first
    Manager->PlayerDied(nullptr);
    // c asked for both and was cleaned, with no "c restart". A removed mission is cleaned before
    // it is deleted, and the walk goes on correctly to b and a although c has left the list.
    EXPECT_EQ(Log(), (Lines{"c died", "c clean", "b died", "b restart", "a died", "a clean"}));
    EXPECT_EQ(LoggingMission::Deleted, (Lines{"c", "a"}));
    // The manager's removal clears this mark; it cannot come from CleanMission, which only logs in
    // these missions.
    EXPECT_FALSE(defA->IsRunning(false));
    EXPECT_FALSE(defC->IsRunning(false));
    ASSERT_EQ(Manager->GetNbMissions(), 1);
    EXPECT_EQ(Manager->GetMission(0), b);
}

TEST_F(MissionManagerTest, TheBaseRestartQueuesTheStartOfItsRecord) {
    MissionDef_G* def = AddMission(MISSION_TYPE_GOTO);
    auto* m = new MissionTemplate_G;
    m->Type = MISSION_TYPE_GOTO, m->Running = 1, m->MissionDef = def;
    Manager->AppendMission(m);
    // This one has no record, and its restart is queued with id 0, the id that stands for no
    // object.
    MissionTemplate_G* none = new MissionTemplate_G;
    none->Running = 1;
    Manager->AppendMission(none);
    m->RestartMission();
    none->RestartMission();
    // The commands are only queued here; neither mission is started by the call itself.
    EXPECT_EQ(Queued(), (Lines{"StartMission " + std::to_string(Id(def)) + " TRUE", "StartMission 0 TRUE"}));
}

// ---- saved bits and kill bytes ----

TEST_F(MissionManagerTest, SavedObjectsSetTheirBitOnlyWithinTheFiveHundred) {
    Add("a");
    LevelAdvancement_G* adv = Progress();
    ASSERT_NE(adv, nullptr);
    // Collectables and breakables listed up to position 5,000, each on its own node.
    std::deque<IT_COLLECT_G> collectables;  // stable places
    std::vector<IT_COLLECT_G*> collects;
    std::vector<IT_Break*> breaks;
    // One more than 5,000, because position 5000 itself is used.
    Node_ZHdl nodes[5001];
    for (s32 i = 0; i <= 5000; ++i) {
        nodes[i] = gData.ClassMgr->NewObject(Name_Z("Node_Z"));
        collects.push_back(&collectables.emplace_back());
        collects.back()->UseNode(nodes[i]);
        // An object's place in its static list is the number of its saved bit, so both lists are
        // filled in step with i.
        IT_COLLECT_G::STC_Instances().Add(collects.back());
        breaks.push_back(new IT_Break);
        breaks.back()->Node = nodes[i];
        breaks.back()->AddToStaticList();
    }
    // The two sides of the limit, 499 and 500; then 511, the last bit looked at below, which would
    // still have a place but is over the limit; and a position far outside.
    const s32 positions[] = {0, 499, 500, 511, 5000};
    for (s32 pos : positions)
        for (bool saved : {false, true}) {
            adv->CollectedBits.ClearAllBits();
            adv->BrokenBits.ClearAllBits();
            // Made anew for each round, so the count of reports belongs to this pair of calls
            // alone.
            AssertCapture reports;
            collects[static_cast<size_t>(pos)]->NeedSave = saved;
            breaks[static_cast<size_t>(pos)]->NeedSave = saved;
            Manager->CollectedObject(collects[static_cast<size_t>(pos)], nullptr);
            Manager->BreakObject(breaks[static_cast<size_t>(pos)]);
            const bool set = saved && pos < 500;
            // Position 5000 has no bit to read, so bit 0 is read in its place and must be clear,
            // as must the whole table below.
            EXPECT_EQ(adv->CollectedBits.GetBit(pos < 512 ? pos : 0) != 0, set) << pos << saved;
            EXPECT_EQ(adv->BrokenBits.GetBit(pos < 512 ? pos : 0) != 0, set) << pos << saved;
            // Counting all the bits catches a wrong one being set: one collected and one broken
            // make 2, any other outcome 0.
            s32 bits = 0;
            for (s32 i = 0; i < 512; ++i) bits += (adv->CollectedBits.GetBit(i) != 0) + (adv->BrokenBits.GetBit(i) != 0);
            EXPECT_EQ(bits, set ? 2 : 0) << pos << saved;
            // A saved object beyond the limit is reported, one report for the collectable and one
            // for the breakable. An object that needs no saving is not reported, wherever it
            // stands.
            EXPECT_EQ(reports.records.size(), saved && pos >= 500 ? 2u : 0u) << pos << saved;
            // The missions are told either way.
            EXPECT_EQ(Log(), (Lines{"a collected", "a broken"}));
        }
    // The collectables belong to the local deque and die with this test, so the static list must
    // let go of them first.
    IT_COLLECT_G::STC_Instances().Flush();
    for (auto* b : breaks) delete b;
    IT_Break::FreeInstances();
}

namespace {
// A spawn point that can be told to refuse saving, which is what decides whether a kill of its
// enemy is counted.
struct KillPoint : EnemyDummyGen {
    bool CantBeSaved() override { return NoSave; }
    bool NoSave = false;
};
}  // namespace

TEST_F(MissionManagerTest, KillsCountForSavedSpawnPointsBelowTheHundredAndStopAt255) {
    Add("a");
    LevelAdvancement_G* adv = Progress();
    // From 254 the count goes to 255 and stays there; one more in a byte would wrap to 0 and lose
    // all the kills. Index 100 is just past the table and is reported, while -1 is ignored with no
    // report.
    const struct {
        s32 Index;
        u8 Before;
        u8 After;
        size_t Reports;
    } cases[] = {{0, 0, 1, 0}, {99, 7, 8, 0}, {99, 254, 255, 0}, {99, 255, 255, 0}, {100, 0, 0, 1}, {-1, 0, 0, 0}};
    for (const auto& c : cases) {
        std::memset(adv->SpawnTable, 0, sizeof adv->SpawnTable);
        // The indexes outside the table have no entry to prepare; for them the table stays all
        // zero, and the sum below must be 0.
        if (c.Index >= 0 && c.Index < 100) adv->SpawnTable[c.Index] = c.Before;
        AssertCapture reports;
        Manager->EnemyKilled(c.Index);
        if (c.Index >= 0 && c.Index < 100) {
            EXPECT_EQ(adv->SpawnTable[c.Index], c.After) << c.Index;
        }
        // Adding up the whole table shows that no other entry was touched. The sum is an s32, so
        // it cannot wrap as a byte would.
        s32 total = 0;
        for (u8 v : adv->SpawnTable) total += v;
        EXPECT_EQ(total, c.After) << c.Index;
        EXPECT_EQ(reports.records.size(), c.Reports) << c.Index;
        EXPECT_EQ(Log(), (Lines{}));  // the volume's count tells no mission
    }
}

TEST_F(MissionManagerTest, AKilledEnemyCountsForItsSpawnPointAndTellsTheMissions) {
    Add("a");
    LevelAdvancement_G* adv = Progress();
    gData.ClassMgr->RegisterClass("EnemyGenerator_G", "Manipulator_Z", EnemyGenerator_G::NewObject);
    // The script manager's handle must point at a generator, since a killed creature is traced to
    // its spawn point through the generator's list of dummies.
    Scripts->EnemyGenerator = gData.ClassMgr->NewObject(Name_Z("EnemyGenerator_G"));
    EnemyGenerator_G* gen = Scripts->GetEnemyGenerator();
    ASSERT_NE(gen, nullptr);
    Creatures_G* saved = NewCreature("Creatures_G", false, "ENEMY1", false);
    Creatures_G* unsaved = NewCreature("Creatures_G", false, "ENEMY2", false);
    Creatures_G* loose = NewCreature("Creatures_G", false, "ENEMY3", false);
    auto* p0 = new KillPoint;
    auto* p1 = new KillPoint;
    // The agent handle is what ties a creature to its spawn point. The third creature gets none
    // and so stays loose.
    p0->Agent = Agent_ZHdl(saved->GetHandle());
    p1->Agent = Agent_ZHdl(unsaved->GetHandle());
    p1->NoSave = true;
    p0->Owner = p1->Owner = gen;
    // The position in this list is the index into SpawnTable: p0 counts in entry 0, p1 in entry 1.
    gen->Dummies.Add(p0);
    gen->Dummies.Add(p1);
    Manager->EnemyKilled(saved);
    EXPECT_EQ(adv->SpawnTable[0], 1);
    EXPECT_EQ(Log(), (Lines{"a killed"}));
    Manager->EnemyKilled(unsaved);  // not counted, still told
    EXPECT_EQ(adv->SpawnTable[1], 0);
    EXPECT_EQ(Log(), (Lines{"a killed"}));
    Manager->EnemyKilled(loose);  // from no spawn point: nothing at all
    EXPECT_EQ(Log(), (Lines{}));
    // A spawn point's own report goes through the game's manager.
    const s32 kills = MissionManager_G::Kills;
    // A static call with no manager at hand. It adds to the running Kills count and then takes the
    // same path as above, so entry 0 goes from 1 to 2 and the mission is told again.
    MissionManager_G::SpawnPointEnemyKilled(saved);
    EXPECT_EQ(MissionManager_G::Kills, kills + 1);
    EXPECT_EQ(adv->SpawnTable[0], 2);
    EXPECT_EQ(Log(), (Lines{"a killed"}));
    // The list is emptied before the points are deleted, so the generator keeps no pointers to
    // them.
    gen->Dummies.Flush();
    delete p0;
    delete p1;
}

// ---- the frame and the waiting menus ----

TEST_F(MissionManagerTest, TheFrameUpdatesTheRunningMissionsOnly) {
    MainPlayer();
    Add("a");
    LoggingMission* b = Add("b");
    Add("c");
    // Still listed, just not running, so the frame has to pass over it.
    b->Running = 0;
    Manager->Update(0.02f);
    EXPECT_EQ(Log(), (Lines{"a update", "c update"}));
    Frozen(true);
    // A frozen frame still calls the missions and hands them the flag; what to hold back is left
    // to each mission.
    Manager->Update(0.02f);
    EXPECT_EQ(Log(), (Lines{"a update frozen", "c update frozen"}));
}

TEST_F(MissionManagerTest, AWaitingMenuIsQueuedOnTheFirstFreeFrame) {
    MainPlayer();
    ASSERT_FALSE(InteractionsFrozen());
    MissionDef_G* def = AddMission(MISSION_TYPE_GOTO);
    const std::string id = std::to_string(Id(def));
    // The plain success menu is queued with the id alone, the other two success types add the
    // menu's name, and the failure menu has a command of its own.
    const struct {
        s32 MenuType;  // -1: the failure menu
        std::string Line;
    } cases[] = {{MENU_MISSION_SUCCESS, "AskMenuSave " + id},
                 {MENU_LEVELSUCCESS, "AskMenuSave " + id + " MENU_LEVELSUCCESS"},
                 {MENU_GAMEWON, "AskMenuSave " + id + " MENU_GAMEWON"},
                 {-1, "AskFailureMenu " + id}};
    for (const auto& c : cases) {
        ClearQueue();
        if (c.MenuType < 0) Manager->SetPendingFailure(def);
        else Manager->SetPendingMenu(def, c.MenuType);
        Frozen(true);
        // Several frozen frames, to show that the menu neither slips out nor is forgotten while it
        // waits.
        for (s32 i = 0; i < 3; ++i) Manager->Update(0.02f);
        EXPECT_EQ(Queued(), (Lines{})) << c.Line;
        Frozen(false);
        Manager->Update(0.02f);
        EXPECT_EQ(Queued(), (Lines{c.Line}));
        // Reading the queue does not empty it, so a menu queued a second time would show as a
        // second line.
        Manager->Update(0.02f);
        EXPECT_EQ(Queued(), (Lines{c.Line}));  // once
        // Queuing the menu also puts the type back to its resting value; otherwise a later menu
        // could inherit it.
        EXPECT_EQ(Manager->PendingMenuType, MENU_MISSION_SUCCESS);
        RunQueued();
        // Running the queue shows that the text built by the manager really reaches a command.
        EXPECT_EQ(Ran.back(), c.Line);
    }
}

TEST_F(MissionManagerTest, TheActivationQueuesAGameWonMenuOnlyForItsType) {
    MissionDef_G* def = AddMission(MISSION_TYPE_WII_CREPE);
    for (s32 type : {MENU_MISSION_SUCCESS, MENU_LEVELSUCCESS, MENU_GAMEWON}) {
        ClearQueue();
        Manager->SetPendingGameWon(def);
        // Written after SetPendingGameWon, so that this value is the one the activation finds,
        // whatever the call before it stored.
        Manager->PendingMenuType = type;
        Manager->GameActivated();
        EXPECT_EQ(Queued(), type == MENU_GAMEWON ? Lines{"AskMenuSave " + std::to_string(Id(def)) + " MENU_GAMEWON"} : Lines{})
            << type;
        // The record is dropped even when its type did not fit and nothing was queued, so it
        // cannot turn up at a later activation.
        EXPECT_EQ(Manager->PendingGameWonRecord, nullptr);
        EXPECT_EQ(Manager->PendingMenuType, MENU_MISSION_SUCCESS);
    }
}

TEST_F(MissionManagerTest, TheEndOfTheActivationFadesInOnlyWhenAllowed) {
    LoggingMission* a = Add("a");
    // The fade needs an activation in progress, no mission that forbids it and a level that has
    // not been running yet; one failing condition is enough to stop it.
    const struct {
        bool Activating, Forbid, Started;
        bool Fade;
    } cases[] = {{true, false, false, true}, {false, false, false, false}, {true, true, false, false},
                 {true, false, true, false}, {true, true, true, false}};
    for (const auto& c : cases) {
        ClearQueue();
        // Cleared by hand, so that a round without StartGameActivation does not inherit the state
        // of the one before.
        Manager->ActivationInProgress = 0;
        if (c.Activating) Manager->StartGameActivation();
        a->Yes = c.Forbid;
        // The level agent's running time tells whether the game had already started: 0.1 still
        // counts as not started, 1.0 as started.
        LevelAgent()->RunningTime = c.Started ? 1.0f : 0.1f;
        Manager->SetEndFlowInProgress(true);
        Manager->EndGameActivation();
        EXPECT_EQ(Queued(), c.Fade ? Lines{"StartFadeFromBlack"} : Lines{}) << c.Activating << c.Forbid << c.Started;
        // The end flow is cleared in each case, also where no fade is queued.
        EXPECT_FALSE(Manager->IsFreezed());
    }
}

TEST_F(MissionManagerTest, TheFrameAndAPassWithTenMissionsAllocateNothing) {
    MainPlayer();
    for (s32 i = 0; i < 10; ++i) {
        // Plain missions, because the logging ones build strings and would allocate by themselves.
        auto* m = new MissionTemplate_G;
        m->Type = MISSION_TYPE_GOTO;
        m->StartMission();
        Manager->AppendMission(m);
    }
    Manager->Update(0.02f);  // a first frame settles whatever is made once
    // Created after the ten missions and the first frame, so that their allocations are not
    // counted.
    ZAllocSpy spy;
    for (s32 i = 0; i < 5; ++i) {
        Manager->Update(0.02f);
        Manager->PlayerLifeDecreased();
        Manager->MenuActivated();
        Manager->CancelCheckPoint(nullptr);
    }
    EXPECT_EQ(spy.Calls.size(), 0u);
    // Shows that the frames really did update the last mission, so the zero above does not come
    // from an idle loop.
    EXPECT_GT(Manager->GetMission(9)->GetMissionRunningTime(), 0.0f);
}

TEST_F(MissionManagerTest, TheConsoleServicesReachTheManager) {
    // A reference to the shared table, so what is assigned here changes it for the whole program.
    // It is emptied first because installing fills empty entries only, and emptied again at the
    // end for the tests that follow.
    GameCommandServices_G& s = GameCommandServices();
    s = GameCommandServices_G();
    MissionManager_G::InstallCommandServices();
    MissionDef_G* def = AddMission(MISSION_TYPE_GOTO);
    MissionDef_G* other = AddMission(MISSION_TYPE_GOTO, 2);
    LoggingMission* a = Add("a");
    a->MissionDef = def;
    // The entries are called below, so all nine must be filled first.
    ASSERT_TRUE(s.MissionSuccessMenu && s.MissionFailureMenu && s.SetMissionSoonToBeCleaned && s.WinMission &&
                s.LoseMission && s.RtcStarted && s.RtcShut && s.SeeStartedMission && s.ClearInteractionFreeze);
    EXPECT_EQ(s.MissionSuccessMenu(def), MENU_MISSION_SUCCESS);
    EXPECT_EQ(s.MissionFailureMenu(def), MENU_MISSION_FAILURE);
    EXPECT_EQ(s.MissionSuccessMenu(other), -1);  // no running mission for it
    EXPECT_TRUE(s.SetMissionSoonToBeCleaned(def));
    EXPECT_TRUE(a->SoonToBeCleaned);
    EXPECT_FALSE(s.SetMissionSoonToBeCleaned(other));
    s.RtcStarted(Name_Z("INTRO"));
    s.RtcShut(Name_Z("INTRO"));
    EXPECT_EQ(Log(), (Lines{"a rtc started", "a rtc shut"}));
    // This entry returns nothing, unlike the manager's own WinMission, so the result is read from
    // the mission.
    s.WinMission(def);
    EXPECT_TRUE(a->Won);
    Manager->SetEndFlowInProgress(true);
    s.ClearInteractionFreeze();
    EXPECT_FALSE(Manager->IsFreezed());
    // An entry already installed is kept.
    s.WinMission = [](MissionDef_G*) {};
    // Kept as a value to compare with after the second installation, which must not overwrite it.
    const auto keep = s.WinMission;
    MissionManager_G::InstallCommandServices();
    EXPECT_EQ(s.WinMission, keep);
    s = GameCommandServices_G();
}

TEST_F(MissionManagerTest, MissionObjectsAndVolumesHaveTypedIdsForgottenWhenTheyGo) {
    auto* m = new LoggingMission("m");
    auto* n = new LoggingMission("n");
    // These two are never appended to the manager, so the test deletes them itself. Ids start
    // above 0, since 0 stands for no object.
    const s32 im = MissionRegistry_G::RegisterMissionObject(m), in = MissionRegistry_G::RegisterMissionObject(n);
    EXPECT_GT(im, 0);
    EXPECT_NE(im, in);
    // Registering the same object again gives back the id it has.
    EXPECT_EQ(MissionRegistry_G::RegisterMissionObject(m), im);
    EXPECT_EQ(MissionRegistry_G::FindMissionObject(im), m);
    EXPECT_EQ(MissionRegistry_G::FindMissionObject(0), nullptr);
    delete m;
    // Deleting the mission is enough to drop its id; no separate call is made to unregister it,
    // and n keeps its own.
    EXPECT_EQ(MissionRegistry_G::FindMissionObject(im), nullptr);
    EXPECT_EQ(MissionRegistry_G::FindMissionObject(in), n);
    // A new one never takes a forgotten id.
    auto* o = new LoggingMission("o");
    // Ids only go up. If o took over the id of m, somebody still holding that number would find
    // the wrong mission.
    EXPECT_GT(MissionRegistry_G::RegisterMissionObject(o), in);
    delete n;
    delete o;

    Build({{"VOLID", nullptr, LevelObjectEntry::VOLUME, nullptr, "MissionVolumeAgent_G"},
           {"PLAINID", nullptr, LevelObjectEntry::VOLUME, nullptr, "TemplateAgentOfIds"}});
    auto* v = AgentOn<MissionVolumeAgent_G>("VOLID");
    ASSERT_NE(v, nullptr);
    const s32 iv = MissionRegistry_G::RegisterVolume(v->GetHandle());
    EXPECT_EQ(MissionRegistry_G::FindMissionVolume(iv), v);
    // Deleted through the class manager, as handles need; the id then finds neither a volume nor a
    // valid handle.
    gData.ClassMgr->DeleteHandle(v->GetHandle());
    EXPECT_EQ(MissionRegistry_G::FindMissionVolume(iv), nullptr);
    EXPECT_FALSE(MissionRegistry_G::FindVolume(iv).IsValid());
}

TEST_F(MissionManagerTest, TheActiveQueriesAskTheRunningFlag) {
    Build({{"VOLQ", nullptr, LevelObjectEntry::VOLUME, nullptr, "MissionVolumeAgent_G"},
           {"VOLR", nullptr, LevelObjectEntry::VOLUME, nullptr, "MissionVolumeAgent_G"}});
    auto* vq = AgentOn<MissionVolumeAgent_G>("VOLQ");
    auto* vr = AgentOn<MissionVolumeAgent_G>("VOLR");
    // The volumes carry the same kind as the missions, so for each query only the running flag and
    // the binding make the difference.
    vq->MissionType = vr->MissionType = MISSION_TYPE_RAFT;
    LoggingMission* q = Add("q", MISSION_TYPE_RAFT);
    q->SetMissionVolume(vq);
    q->Running = 0;
    // Starts as a non-null dummy, so the null below shows that a failed query clears the output.
    MissionTemplate_G* out = reinterpret_cast<MissionTemplate_G*>(1);
    EXPECT_FALSE(Manager->IsMissionActive(MISSION_TYPE_RAFT, &out));  // listed, not running
    EXPECT_EQ(out, nullptr);
    EXPECT_FALSE(Manager->IsMissionActive(vq));
    EXPECT_FALSE(Manager->IsMissionActive(vr));  // no mission bound
    q->Running = 1;
    EXPECT_TRUE(Manager->IsMissionActive(MISSION_TYPE_RAFT, &out));
    EXPECT_EQ(out, q);
    EXPECT_TRUE(Manager->IsMissionActive(vq));
    EXPECT_TRUE(Manager->IsMissionInProgress());
    // The objective: the first listed mission whose volume has an objective text.
    EXPECT_EQ(Manager->GetMissionWithObjectif(), nullptr);
    LoggingMission* r = Add("r", MISSION_TYPE_RAFT);
    r->SetMissionVolume(vr);
    // Text number 0 counts as an objective; before this line, vr had none although q's volume was
    // already bound, and the answer was null.
    vr->ObjectiveText = 0;
    EXPECT_EQ(Manager->GetMissionWithObjectif(), r);
    vq->ObjectiveText = 12;
    // Both volumes now have a text, and q comes first in the list, so it replaces r as the answer.
    EXPECT_EQ(Manager->GetMissionWithObjectif(), q);
}
