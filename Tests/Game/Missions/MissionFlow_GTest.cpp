// MissionManager_G's mission flow: the console lines of each path from a volume to the mission's
// end and beyond (queued and run at once, in order, with the ids), adding and preparing, the start
// handler, the continuation after the menus, removal, level changes, and the refusal of level
// words that cannot go into a line.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "Game/Characters/Player_G.h"
#include "Game/Creatures/CreatureExtrasHooks_G.h"
#include "Game/Extras/ChampionshipToBePlayed.h"
#include "Game/Framework/GameCommands_G.h"
#include "Game/Framework/LogicAgent_G.h"
#include "Game/Menus/MenuManager_G.h"
#include "Tests/Support/AssertCapture.h"
#include "Tests/Support/LevelObjectsFixture.h"

namespace {
using Lines = std::vector<std::string>;

// The flow's lines in order: "+ line" queued, "! line" run at once.
Lines* gFlowTrace = nullptr;
// Number of queue entries already copied into the trace. It has to go back to 0 whenever the queue
// is emptied, as Take does: left at 3, the first three lines queued afterwards would be skipped by
// FlowSync.
size_t gFlowSeen = 0;
// A plain function pointer, so whatever reads the queue cannot capture the fixture; SetUp gives it
// a lambda that goes through the static Self.
std::vector<std::string> (*gFlowQueued)() = nullptr;
// Things the flow does outside the console (set-up, start, cleaning, pause menus, dialogs), in
// order. They are kept apart from the lines, so a test cannot read the order between an event and
// a line from these two lists.
std::vector<std::string> gFlowEvents;

// Copies the part of the queue that was added since the last call, then remembers the new size.
// With 2 lines seen and 5 in the queue, entries 2, 3 and 4 are added. Without a trace or a queue
// reader it does nothing, which is the state before SetUp finishes and after TearDown.
void FlowSync() {
    if (!gFlowTrace || !gFlowQueued) return;
    const Lines q = gFlowQueued();
    for (size_t i = gFlowSeen; i < q.size(); ++i) gFlowTrace->push_back("+ " + q[i]);
    gFlowSeen = q.size();
}
// Handler of the commands whose immediate run is to be seen. It pulls in the queued lines first:
// if A is queued and B then runs at once, the trace reads "+ A", "! B". Without that call, A would
// be added later and appear after B.
bool FlowRanAtOnce() {
    FlowSync();
    std::string line;
    // Parameter 0 is the command's own name, so the joined text reads like the line itself, for
    // example "StartFadeToBlack 0".
    for (s32 i = 0; i < CoreConsole::NbParam(); ++i) line += (i ? " " : "") + std::string(CoreConsole::Param(static_cast<u32>(i)));
    if (gFlowTrace) gFlowTrace->push_back("! " + line);
    return true;
}

// A mission whose answers the test sets, noting its set-up and start.
struct FlowMission : MissionTemplate_G {
    // The kind is set on the object directly; a mission made here without an argument is a
    // MISSION_TYPE_GOTO one.
    explicit FlowMission(MISSION_TYPE t = MISSION_TYPE_GOTO) { Type = t; }
    bool MissionCantBeStarted() override { return CantStart; }
    bool MissionRemovedAfterSuccess() override { return RemovedAfterSuccess; }
    bool PreventMenuWhenLose() override { return PreventMenu; }
    bool MissionMustBeCleaned(MissionDef_G*, s32) override { return MustClean; }
    bool MissionForbidTutorial() override { return ForbidTutorial; }
    bool TutorialInExtraMode() override { return ExtraTutorial; }
    bool MissionForbidActivationUnFade() override { return ForbidUnFade; }
    void SetUpMission(bool restart) override {
        // The event is noted before the base set-up runs, so anything the base causes to be noted
        // comes after it.
        gFlowEvents.push_back(restart ? "setup restart" : "setup");
        MissionTemplate_G::SetUpMission(restart);
    }
    void MissionStarted() override { gFlowEvents.push_back("started"); }
    void CleanMission() override {
        gFlowEvents.push_back("clean");
        // The base clean-up still runs, so removal through the manager has its normal effects; the
        // event only marks that it was called.
        MissionTemplate_G::CleanMission();
    }
    // Null means the base's answer. A pointer set here is not copied, so its text must stay alive
    // until the mission has been continued; it lets a test give a level word longer than the 32
    // bytes it writes into a volume's field.
    const char* GetDestLevel() override { return DestLevel ? DestLevel : MissionTemplate_G::GetDestLevel(); }
    // With these defaults a mission can start, goes away after a success, is cleaned at a level
    // change and forbids its tutorial. A test changes just the answer it is about, so a new
    // default here alters the expected lines of many tests.
    bool CantStart = false, RemovedAfterSuccess = true, PreventMenu = false, MustClean = true, ForbidTutorial = true;
    bool ExtraTutorial = true, ForbidUnFade = false;
    const char* DestLevel = nullptr;
};

// The in-game logic agent, recording the menus it is asked to open.
struct FlowLogic : GameLogicAgent_G {
    static BaseObject_Z* New() { return new FlowLogic; }
    // The base is not called, so no menu really opens and the test itself has to play the menu's
    // closing. The noted text carries the first parameter word, where the failure test expects the
    // record's id; without parameters it reads 0.
    bool PauseGame(s32 player, s32 menuType, MenuParams* params) override {
        gFlowEvents.push_back("pause " + std::to_string(player) + " menu " + std::to_string(menuType) + " " +
                              std::to_string(params ? params->Words[0] : 0));
        return true;
    }
};

// Fixture for the whole flow. Queued lines are recorded and thrown away, not run by these tests,
// so a test calls StartMission or ContinueAfterMission itself at the point where the console would
// have run the line.
class MissionFlowTest : public LevelObjectsTest {
protected:
    void RegisterMore(ClassManager_Z& c) override {
        LevelObjectsTest::RegisterMore(c);
        // These commands get a tracing handler because the flow may run them at once, which the
        // queue would not show. Another command run at once leaves no "!" line unless it is added
        // to this list.
        for (const char* name : {"ChoosePlayMovie", "StartFadeToBlack", "PrintFreeMem"}) Console.AddCommand(name, &FlowRanAtOnce, "");
        c.RegisterClass("FlowLogic", "Agent_Z", &FlowLogic::New);
        // The character's class name leads to a plain Player_G, so the tests that change to
        // P_FENWORTH can create the creature by that name.
        c.RegisterClass("P_FENWORTH", "Friends_G", Player_G::NewObject);
    }
    void SetUp() override {
        LevelObjectsTest::SetUp();
        // Self must be set before the queue is read, because the lambda below reaches the fixture
        // through it. The trace is connected after the base set-up, so commands run at once during
        // that set-up are not recorded.
        Self = this;
        gFlowTrace = &Trace;
        gFlowSeen = 0;
        gFlowQueued = [] { return Self->Queued(); };
        gFlowEvents.clear();
        // Replaces the hook that opens a group dialog, so the dialog's name is noted instead;
        // TearDown puts the default hooks back.
        gCreatureExtrasHooks.WantGroupDialog = [](CreaturesMove_G*, const char* name) { gFlowEvents.push_back(std::string("dialog ") + name); };
        // Only the test's missions are listed.
        Missions()->ReleaseAllMissions(false, true);
        // The counter is static and would otherwise carry over from the test before. Tests compare
        // either with 0 as the start or with a value they read themselves.
        MissionManager_G::HudRefreshes = 0;
    }
    // The globals point into this fixture, whose Trace dies with it, so they are cleared before
    // the base is torn down. A command that still runs during the base's tear-down then finds no
    // trace and is ignored.
    void TearDown() override {
        gCreatureExtrasHooks = CreatureExtrasHooks_G{};
        gFlowTrace = nullptr;
        gFlowQueued = nullptr;
        // Drops a championship a test may have left with the game manager, while the script
        // manager still exists. Scripts is checked because it can be null here.
        if (ScriptManager_G* s = Scripts) s->GetHVBGameMgr()->SetIsToBePlayed(nullptr);
        LevelObjectsTest::TearDown();
    }
    // The trace so far, then emptied (the queue too).
    // A cutscene's loading lines read as "rtc <name>" and "father <dummy>".
    Lines Take() {
        // Lines queued since the last immediate command are not in the trace yet; without this
        // call the tail would be lost when the queue is cleared below.
        FlowSync();
        Lines out;
        for (const std::string& l : Trace) {
            // rfind with position 0 tests whether the line starts with that text; it does not
            // search further along.
            if (l.rfind("+ LoadRtc ", 0) == 0) {
                const size_t at = l.find("RTC\\");
                // The name starts four characters after the match (RTC and one backslash) and ends
                // at the next space. If the match is at 10 and the space at 19, substr(14, 5)
                // gives a five-letter name such as OUTRO.
                out.push_back("rtc " + l.substr(at + 4, l.find(' ', at) - at - 4));
            } else if (l.rfind("+ SetRtcFatherDummy ", 0) == 0) {
                // The prefix with its "+ " mark and the trailing space is 20 characters long, so
                // the rest is the dummy's name.
                out.push_back("father " + l.substr(20));
            } else if (l != "+ PrintFreeMem" && l != "! PrintFreeMem" && l.rfind("+ OpenBF RTC", 0) != 0 && l.rfind("+ SetRtc ", 0) != 0 &&
                       l != "+ CloseBF" && l.rfind("+ PlayRtc ", 0) != 0) {
                // Other lines are kept word for word, except the memory print and the rest of a
                // cutscene's loading lines, which the condition above drops. A test therefore
                // cannot notice a change in those dropped lines. The space after "SetRtc" in that
                // condition keeps it from matching SetRtcFatherDummy.
                out.push_back(l);
            }
        }
        // Trace, queue and seen count are reset together. Clearing the trace alone would leave the
        // count right but keep old lines in the queue, and clearing the queue alone would make
        // FlowSync miss new ones.
        Trace.clear();
        ClearQueue();
        gFlowSeen = 0;
        return out;
    }
    // A mission volume "VOL" (its lines and sons) of the kind bound to a new record of that kind.
    MissionVolumeAgent_G* Volume(MISSION_TYPE kind = MISSION_TYPE_GOTO, const char* lines = nullptr, std::vector<LevelObjectEntry> sons = {},
                                 const char* name = "VOL") {
        // The mission volume comes first in the list and the sons follow it; all of them are built
        // in one go.
        std::vector<LevelObjectEntry> list{{name, nullptr, LevelObjectEntry::VOLUME, lines, "MissionVolumeAgent_G", Vec3f(3, 0, 4)}};
        for (LevelObjectEntry& s : sons) list.push_back(s);
        Build(list);
        auto* v = AgentOn<MissionVolumeAgent_G>(name);
        // The kind goes both on the volume and into the new record, so the two agree. Numbers
        // starts at 0 for each test, giving records 1, 2, 3; records that tests add by hand use 9,
        // 20, 30 and 31, above what the counter reaches in those tests.
        if (v) v->MissionType = kind, v->MissionDef = AddMission(kind, ++Numbers);
        return v;
    }
    // A listed flow mission bound to the volume and running.
    FlowMission* Listed(MissionVolumeAgent_G* v, MISSION_TYPE kind = MISSION_TYPE_GOTO) {
        // Puts a mission in the list without AddMission or PrepareMission, so no StartMission line
        // is queued and no play is counted. The volume is bound before the record is marked, since
        // the mission's record comes from that binding. The tests do not delete a listed mission
        // themselves.
        auto* m = new FlowMission(kind);
        if (v) m->SetMissionVolume(v);
        Missions()->AppendMission(m);
        m->Running = 1;
        if (m->MissionDef) m->MissionDef->SetRunning(true, false);
        return m;
    }
    // Fills the record's id into a line. A format without %d is fine too, as printf ignores
    // surplus arguments, so whole tables of lines can go through here. The const_cast is needed
    // because Id takes a non-const record.
    std::string L(const char* format, const MissionDef_G* def) {
        char line[96];
        std::snprintf(line, sizeof line, format, static_cast<int>(Id(const_cast<MissionDef_G*>(def))));
        return line;
    }
    // Creates the recording agent by its class name, which works because RegisterMore has
    // registered it, and ties it to the current game.
    void WithLogicAgent() { Scripts->AddLogicAgent(LogicAgent_GHdl(gData.ClassMgr->NewObject(Name_Z("FlowLogic"))), Game_ZHdl(Game->GetHandle())); }
    // A level with nothing but a name, enough for the flow to accept it as a destination; its
    // files are not needed because PlayLevel is merely queued.
    LevelData_G* OtherLevel(const char* name) {
        LevelData_G* l = Scripts->AddLevelData();
        if (l) l->LevelName.StrCpy(name);
        return l;
    }
    // Name and class name are the same word. P_KAVO is declared this way without a registered
    // class, which is enough for a word in a queued line but not for creating the creature.
    void Character(const char* name) {
        CharsData_G* c = Scripts->AddCharacter();
        if (c) c->Name.StrCpy(name), c->ClassName = Name_Z(name);
    }

    // Static so that the captureless lambda in SetUp can use it; SetUp renews it for each test.
    static inline MissionFlowTest* Self = nullptr;
    Lines Trace;
    s32 Numbers = 0;
};
}  // namespace

// ---- the end of a mission, one trace per path ----

TEST_F(MissionFlowTest, AStorySuccessAsksTheSaveMenuAndTheMenuContinues) {
    MainPlayer();
    MissionVolumeAgent_G* v = Volume();
    // The mission is created by the manager here, not by the test, so this follows the real path
    // from entering a volume onwards.
    Missions()->AddMission(v, false);
    MissionTemplate_G* m = Missions()->GetMissionTemplate(v->MissionDef);
    ASSERT_NE(m, nullptr);
    MissionDef_G* def = v->MissionDef;
    EXPECT_EQ(Take(), (Lines{"+ " + L("StartMission %d FALSE", def)}));
    // Plays the console's part: the StartMission line was taken and will not run by itself.
    Missions()->StartMission(def, false);
    m->MissionSuccess();
    EXPECT_EQ(Take(), (Lines{"+ " + L("MissionSoonToBeCleaned %d", def), "+ " + L("AskMenuSave %d", def)}));
    // The manager stays frozen while the save menu is up, and the record remains available for the
    // continuation.
    EXPECT_TRUE(Missions()->IsFreezed());
    EXPECT_EQ(gFlowEvents.back(), "dialog AFTER_REWARD");
    // The save menu's dialog closes: "ContinueAfterMission <id>".
    Missions()->ContinueAfterMission(def);
    EXPECT_EQ(Take(), (Lines{"+ CheckAutoStart"}));
    // The mission object is gone from the list, while its record lives on: no longer running, but
    // marked as won.
    EXPECT_EQ(Missions()->GetMissionTemplate(def), nullptr);
    EXPECT_FALSE(def->IsRunning(false));
    EXPECT_TRUE(def->IsWon(false));
}

// Table of what MissionSuccess or MissionFailure does by itself, before any continuation. A
// success queues the cleaning line first and then either the save menu or the continuation. A
// failure with a menu opens it directly through the logic agent, so its line list is empty.
TEST_F(MissionFlowTest, EachEndPathQueuesItsLinesInOrder) {
    struct Case {
        const char* Name;
        const char* NodeLines;  // the volume's node lines
        LAUNCHER From;
        // The rows give these flags in this order. "don't ask for save" has true in first and
        // fifth place: a success with DontAsk set, everything else off.
        bool Success, WithMenu, Logic, FailureAfterContinue, DontAsk, AskAfter, Champion;
        std::vector<const char*> Expected;  // %d: the record's id
        const char* Event;                  // the last event noted, "" none
    };
    const std::vector<Case> cases = {
        {"don't ask for save", nullptr, LAUNCHER_STORY, true, false, false, false, true, false, false,
         {"+ MissionSoonToBeCleaned %d", "+ ContinueAfterMission %d"}, ""},
        {"ask for save after", nullptr, LAUNCHER_STORY, true, false, false, false, false, true, false,
         {"+ MissionSoonToBeCleaned %d", "+ ContinueAfterMission %d"}, ""},
        {"level success", "LEVELSUCCESS", LAUNCHER_STORY, true, false, false, false, false, false, false,
         {"+ MissionSoonToBeCleaned %d", "+ AskMenuSave %d MENU_LEVELSUCCESS"}, ""},
        {"game won", "GAMEWON", LAUNCHER_STORY, true, false, false, false, false, false, false,
         {"+ MissionSoonToBeCleaned %d", "+ AskMenuSave %d MENU_GAMEWON"}, ""},
        {"mini-game menu", nullptr, LAUNCHER_MINIGAME_MENU, true, false, false, false, false, false, false,
         {"+ MissionSoonToBeCleaned %d", "+ AskMenuSave %d MENU_MINIGAMESUCCESS"}, ""},
        {"championship", nullptr, LAUNCHER_CHAMPIONSHIP, true, false, false, false, false, false, true,
         {"+ MissionSoonToBeCleaned %d", "+ StartFadeFromBlack", "+ AskMenuSave %d MENU_CHAMPNEXTPLAYER"}, ""},
        {"failure menu", nullptr, LAUNCHER_STORY, false, true, true, false, false, false, false, {}, "pause 0 menu 5 %d"},
        {"failure after continue", nullptr, LAUNCHER_STORY, false, true, true, true, false, false, false, {"+ ContinueAfterMission %d"}, ""},
        {"failure without menu", nullptr, LAUNCHER_STORY, false, false, true, false, false, false, false, {"+ ContinueAfterMission %d"}, ""},
        {"failure without logic agent", nullptr, LAUNCHER_STORY, false, true, false, false, false, false, false, {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // The launcher is set before the volume is built and the mission ends; it decides between
        // the plain save menu, the mini-game menu and the championship menu.
        Launch(c.From);
        // The game manager owns what is to be played.
        auto* champ = c.Champion ? new ChampionshipToBePlayed : nullptr;
        Scripts->GetHVBGameMgr()->SetIsToBePlayed(champ);
        // Cases share one game, so an agent added for one row is still there in the next. It is
        // added when needed and not present, and taken away when the row wants none.
        if (c.Logic && Scripts->GetNbLogicAgents() == 0) WithLogicAgent();
        if (!c.Logic && Scripts->GetNbLogicAgents() > 0) Scripts->RemoveLogicAgent(Game_ZHdl(Game->GetHandle()));
        // Numbers has grown by one since the last round, so each case gets a volume name of its
        // own.
        std::string name = std::string("VOL") + std::to_string(Numbers);
        MissionVolumeAgent_G* v = Volume(MISSION_TYPE_GOTO, c.NodeLines, {}, name.c_str());
        ASSERT_NE(v, nullptr);
        v->FailureAfterContinue = c.FailureAfterContinue, v->DontAskForSave = c.DontAsk, v->AskForSaveAfter = c.AskAfter;
        FlowMission* m = Listed(v);
        // Building and listing may leave traces; both records are emptied so that what follows
        // comes from the mission's end alone.
        gFlowEvents.clear();
        Take();
        if (c.Success) m->MissionSuccess();
        else m->MissionFailure(c.WithMenu);
        Lines expected;
        for (const char* e : c.Expected) expected.push_back(L(e, v->MissionDef));
        EXPECT_EQ(Take(), expected);
        // An empty event also shows that "clean" was not noted: the end queues the cleaning or the
        // continuation but does not remove the mission at once. No main player is made in this
        // test, and no AFTER_REWARD dialog is expected.
        EXPECT_EQ(gFlowEvents.empty() ? std::string() : gFlowEvents.back(), c.Event[0] ? L(c.Event, v->MissionDef) : std::string());
        if (champ) {
            // Has to be checked before the next lines: once the manager is given null, the
            // championship it owned must not be touched.
            EXPECT_EQ(champ->TimeUpdates, 1);
        }
        Scripts->GetHVBGameMgr()->SetIsToBePlayed(nullptr);
        Missions()->ReleaseAllMissions(false, true);
    }
}

TEST_F(MissionFlowTest, AskForSaveAfterQueuesTheMenuOnceInteractionsAreFreeAndTheGameWonMenuAtTheNextActivation) {
    MainPlayer();
    // Both rounds delay the menu until the player is back in the level, but they wait for
    // different things: a free interaction, or the next activation of the game.
    for (const bool gameWon : {false, true}) {
        SCOPED_TRACE(gameWon ? "game won" : "success");
        std::string name = std::string("VOL") + std::to_string(Numbers);
        MissionVolumeAgent_G* v = Volume(MISSION_TYPE_GOTO, gameWon ? "GAMEWON" : nullptr, {}, name.c_str());
        v->AskForSaveAfter = true;
        FlowMission* m = Listed(v);
        MissionDef_G* def = v->MissionDef;
        m->MissionSuccess();
        // Drops the lines of the success itself; the continuation that was among them is called by
        // hand on the next line.
        Take();
        Missions()->ContinueAfterMission(def);
        EXPECT_EQ(Take(), (Lines{"+ UpdateInterfaceToBeDraw", "+ CheckAutoStart"}));
        // Update is called while interactions are blocked to show that the wait holds: the menu
        // stays pending and nothing is queued.
        Frozen(true);
        Missions()->Update(0.02f);
        EXPECT_EQ(Take(), Lines{});
        Frozen(false);
        Missions()->Update(0.02f);
        if (!gameWon) {
            EXPECT_EQ(Take(), Lines{"+ " + L("AskMenuSave %d", def)});
            continue;
        }
        EXPECT_EQ(Take(), Lines{});
        // Reading the answer uses it up: true the first time, false the second. The game-won menu
        // still comes afterwards, so it does not depend on this flag.
        EXPECT_TRUE(Missions()->MissionForbidLoadingScreen());
        EXPECT_FALSE(Missions()->MissionForbidLoadingScreen());
        // Freeing the interactions was not enough for the game-won menu; the activation is what
        // queues it.
        Missions()->GameActivated();
        EXPECT_EQ(Take(), Lines{"+ " + L("AskMenuSave %d MENU_GAMEWON", def)});
    }
}

TEST_F(MissionFlowTest, ARestartChosenInTheFailureMenuRestartsWhenTheMenuCloses) {
    // Without an agent the failure would open no menu, as the table of end paths shows.
    WithLogicAgent();
    MissionVolumeAgent_G* v = Volume();
    FlowMission* m = Listed(v);
    MissionDef_G* def = v->MissionDef;
    m->MissionFailure(true);
    // The menu was opened by a direct call, so the console stays empty until it closes.
    EXPECT_EQ(Take(), Lines{});
    Missions()->SetEndFlowInProgress(true);
    // This just notes the record in RestartRecord; the line is queued by AfterMenu. Its TRUE is
    // the restart flag that ends up in SetUpMission.
    Missions()->RestartMissionAfterMenu(def);
    Missions()->AfterMenu();
    EXPECT_EQ(Take(), Lines{"+ " + L("StartMission %d TRUE", def)});
    EXPECT_FALSE(Missions()->IsFreezed());
    // Clearing the record is what makes the second close below harmless; left set, each later menu
    // would restart the mission.
    EXPECT_EQ(Missions()->RestartRecord, nullptr);
    // A second close restarts nothing.
    Missions()->AfterMenu();
    EXPECT_EQ(Take(), Lines{});
    // The menu manager's close is what tells the manager.
    gData.ClassMgr->RegisterClass("MenuManager_G", "BaseObject_Z", MenuManager_G::NewObject);
    // Created by class name, so the registration above must come first.
    auto* menus = static_cast<MenuManager_G*>(gData.ClassMgr->NewObject(Name_Z("MenuManager_G")).GetPtr());
    ASSERT_NE(menus, nullptr);
    Missions()->RestartMissionAfterMenu(def);
    menus->KillMenu();
    const Lines closed = Take();
    // Closing a real menu may queue other lines as well, so the restart line is searched for
    // instead of comparing the whole list.
    EXPECT_NE(std::find(closed.begin(), closed.end(), "+ " + L("StartMission %d TRUE", def)), closed.end());
}

// ---- adding and preparing ----

TEST_F(MissionFlowTest, AddMissionReusesTheVolumesMissionOrTheRecordsOrMakesOne) {
    MissionVolumeAgent_G* v = Volume(MISSION_TYPE_TIMECOUNT);
    MissionDef_G* def = v->MissionDef;
    Missions()->AddMission(v, false);
    MissionTemplate_G* m = Missions()->GetMissionTemplate(def);
    ASSERT_NE(m, nullptr);
    // The counts after one entry: one play, one refresh of the HUD and one start line.
    EXPECT_EQ(def->GetNbTimesPlayed(), 1u);
    EXPECT_EQ(MissionManager_G::HudRefreshes, 1);
    EXPECT_EQ(Take(), Lines{"+ " + L("StartMission %d FALSE", def)});
    // Running, re-entered: a kind that restarts when re-entered is prepared again (no play counted).
    m->Running = 1;
    Missions()->AddMission(v, false);
    EXPECT_EQ(Take(), Lines{"+ " + L("StartMission %d FALSE", def)});
    // Still 1: preparing a reused mission queues the start again but is no new play, and no second
    // mission is added to the list.
    EXPECT_EQ(def->GetNbTimesPlayed(), 1u);
    EXPECT_EQ(Missions()->GetNbMissions(), 1);
    // A kind without the switch: nothing.
    MissionManager_G::GetMissionInfo(MISSION_TYPE_TIMECOUNT)->RestartWhenReentered = 0;
    Missions()->AddMission(v, false);
    EXPECT_EQ(Take(), Lines{});
    // The same record on another volume: the mission moves there.
    Build({{"VOL2", nullptr, LevelObjectEntry::VOLUME, nullptr, "MissionVolumeAgent_G"}});
    auto* v2 = AgentOn<MissionVolumeAgent_G>("VOL2");
    // The record is shared between two volumes. AddMission then finds the mission through the
    // record, rebinds it to the new volume and prepares it again, although the kind's restart
    // switch is off.
    v2->MissionType = MISSION_TYPE_TIMECOUNT, v2->MissionDef = def;
    const s32 refreshes = MissionManager_G::HudRefreshes;
    Missions()->AddMission(v2, false);
    EXPECT_EQ(m->GetMissionVolume(), v2);
    EXPECT_EQ(Missions()->GetNbMissions(), 1);
    // Compared with the count read just before, so it shows one refresh for the move, whatever the
    // earlier entries added.
    EXPECT_EQ(MissionManager_G::HudRefreshes, refreshes + 1);
    EXPECT_EQ(Take(), Lines{"+ " + L("StartMission %d FALSE", def)});
}

TEST_F(MissionFlowTest, PrepareFreezesThePlayerCountsPlaysAndRemovesAMissionThatCannotStart) {
    Player_G* p = MainPlayer();
    MissionVolumeAgent_G* v = Volume();
    v->FreezePlayerWhenStart = true;
    // Gives the player a state beforehand, so that INIT afterwards can be put down to the freeze.
    p->GetCreatureMove()->SetCurrentState(static_cast<MOVE_STATES>(3));
    auto* m = new FlowMission;
    Missions()->AppendMission(m);
    // The last argument says whether the mission is reused. The three calls give 1 (new), 1
    // (reused) and 1 (new, but the volume does not increase the count).
    Missions()->PrepareMission(m, v, false);
    EXPECT_EQ(p->GetCreatureMove()->GetCurrentState(), INIT);
    EXPECT_TRUE(v->MissionDef->IsRunning(false));
    EXPECT_EQ(v->MissionDef->GetNbTimesPlayed(), 1u);
    Missions()->PrepareMission(m, v, true);  // reused: not counted
    EXPECT_EQ(v->MissionDef->GetNbTimesPlayed(), 1u);
    v->IncreaseTimesPlayed = false;            // DONTINCREASENBTIMEPLAYED
    Missions()->PrepareMission(m, v, false);
    EXPECT_EQ(v->MissionDef->GetNbTimesPlayed(), 1u);
    Take();
    // A mission that refuses to start is taken out of the list by PrepareMission itself, so m must
    // not be used after this call; the record is unmarked and no start line remains.
    m->CantStart = true;
    Missions()->PrepareMission(m, v, false);
    EXPECT_EQ(Missions()->GetNbMissions(), 0);
    EXPECT_FALSE(v->MissionDef->IsRunning(false));
    EXPECT_EQ(Take(), Lines{});
}

TEST_F(MissionFlowTest, TheCookingStationCountsOnePlayWhileOneOfItsMissionsRuns) {
    const MISSION_TYPE cooking = 34;
    MissionVolumeAgent_G* a = Volume(cooking, nullptr, {}, "COOK1");
    MissionVolumeAgent_G* b = Volume(cooking, nullptr, {}, "COOK2");
    auto* first = new FlowMission(cooking);
    Missions()->AppendMission(first);
    // This kind counts in its own way and both calls go against the ordinary rule: the reused
    // mission is counted (1) because none of its kind is running, and the new one is not (0)
    // because the first one is.
    Missions()->PrepareMission(first, a, true);  // reused, still counted: none of its kind runs
    EXPECT_EQ(a->MissionDef->GetNbTimesPlayed(), 1u);
    // Preparing only queues the start, so the mission is marked as running by hand; otherwise the
    // second preparation would see none running and count a play.
    first->Running = 1;
    auto* second = new FlowMission(cooking);
    Missions()->AppendMission(second);
    Missions()->PrepareMission(second, b, false);
    EXPECT_EQ(b->MissionDef->GetNbTimesPlayed(), 0u);
}

TEST_F(MissionFlowTest, ARunningMissionIsQueuedAgainUnlessTheConsoleHoldsThatVeryLine) {
    MissionVolumeAgent_G* v = Volume();
    FlowMission* m = Listed(v);
    // The mission is already running, yet its line is queued: what holds a copy back is the
    // identical line waiting in the console, not the running state.
    Missions()->PrepareMission(m, v, true);
    // The console holds "StartMission <id> FALSE" now: a second preparation adds no copy.
    Missions()->PrepareMission(m, v, true);
    // Taking the lines also empties the queue, which has the same effect as the console having run
    // them.
    EXPECT_EQ(Take(), Lines{"+ " + L("StartMission %d FALSE", v->MissionDef)});
    // Once it has run, the next preparation queues it again.
    Missions()->PrepareMission(m, v, true);
    EXPECT_EQ(Take(), Lines{"+ " + L("StartMission %d FALSE", v->MissionDef)});
}

TEST_F(MissionFlowTest, PrepareQueuesTheStartMovieCutsceneAndTheMissionsTutorial) {
    LevelData_G* level = static_cast<LevelData_G*>(Scripts->GetCurrentLevelData());
    // The cutscene has to exist in the current level under this name, or the start cutscene would
    // not be launched.
    if (LevelRtc_G* r = level->AddRtc("INTRO")) std::snprintf(r->File, sizeof r->File, "INTRO");
    MissionVolumeAgent_G* v = Volume(MISSION_TYPE_GOTO, "ADDTUTORIAL 12 PIC_A\nADDTUTORIAL 13 PIC_B WII");
    std::snprintf(v->MpegStart, sizeof v->MpegStart, "MOVIE1");
    std::snprintf(v->RtcStart, sizeof v->RtcStart, "INTRO");
    v->TextAfterStart = 40;
    // The start movie is expected in the story and left out when the mini-game menu launches the
    // mission; everything after it is the same in both rounds.
    for (const LAUNCHER from : {LAUNCHER_STORY, LAUNCHER_MINIGAME_MENU}) {
        SCOPED_TRACE(static_cast<int>(from));
        Launch(from);
        auto* m = new FlowMission;
        // The default answer forbids the tutorial, which would leave out its line.
        m->ForbidTutorial = false;
        Missions()->AppendMission(m);
        // The level agent is shared by both rounds, so the flag is cleared first; otherwise the
        // second round could pass on the value left by the first.
        LevelAgent()->FadeAfterRtc = 0;
        Missions()->PrepareMission(m, v, false);
        // StartTUTORIAL names the mission object, not the record, so this id differs in kind from
        // the one in StartMission. It is read while the mission is still registered.
        const std::string id = std::to_string(MissionRegistry_G::GetMissionObjectId(m));
        const Lines trace = Take();
        Lines expected;
        // The order matters: movie, strips and cutscene come before the start, while the tutorial,
        // the fade and the text come after it. Two ADDTUTORIAL lines on the volume still give a
        // single StartTUTORIAL line.
        if (from == LAUNCHER_STORY) expected.push_back("+ ChoosePlayMovie MOVIE1");
        expected.push_back("+ StartSTRIP");
        expected.push_back("rtc INTRO");
        expected.push_back("father NONE");
        expected.push_back("+ " + L("StartMission %d FALSE", v->MissionDef));
        expected.push_back("+ StartFadeFromBlack");
        expected.push_back("+ StartTUTORIAL " + id);
        expected.push_back("+ StartFadeFromBlack");
        expected.push_back("+ AddTextInfos -1 40");
        expected.push_back("+ VOID");
        EXPECT_EQ(trace, expected);
        EXPECT_EQ(LevelAgent()->FadeAfterRtc, 1);
        // Ends the round with an empty list, so the next one starts with a new mission and not
        // with a running one.
        Missions()->ReleaseAllMissions(false, true);
    }
}

TEST_F(MissionFlowTest, PrepareChangesTheLevelOrTheCharacterFirst) {
    MainPlayer();
    OtherLevel("KITCHEN");
    Character("P_FENWORTH");
    MissionVolumeAgent_G* v = Volume();
    std::snprintf(v->ChangeLevel, sizeof v->ChangeLevel, "KITCHEN");
    auto* m = new FlowMission;
    Missions()->AppendMission(m);
    Missions()->PrepareMission(m, v, false);
    // The main player's character is not declared: the level alone.
    EXPECT_EQ(Take(), Lines{"+ PlayLevel KITCHEN"});
    // Records which mission is leaving the level; LevelWillChange uses it to remove that mission
    // and then clears it.
    EXPECT_EQ(Missions()->LeavingRecord, v->MissionDef);
    EXPECT_EQ(Hud()->Fades.back(), "ToBlack 0.00");
    // With CHANGEPERSO: the level with that character.
    std::snprintf(v->ChangePerso, sizeof v->ChangePerso, "P_FENWORTH");
    Missions()->PrepareMission(m, v, true);
    EXPECT_EQ(Take(), Lines{"+ PlayLevel KITCHEN P_FENWORTH"});
    // No level change: the character changes here, then the start.
    v->ChangeLevel[0] = 0;
    // With an empty level word the flow stays here: the old player is removed and the character
    // changed before the start line, so the mission starts with the new one.
    Missions()->PrepareMission(m, v, true);
    const Lines trace = Take();
    // At least four lines keep the first one apart from the last three. It also protects the
    // unsigned subtraction below: with 4 lines, size - 3 is index 1, while with 2 it would wrap
    // round to a huge index.
    ASSERT_GE(trace.size(), 4u);
    EXPECT_EQ(trace.front(), "+ RemoveGamePlayer LEVEL 1");
    EXPECT_EQ(trace[trace.size() - 3], "+ StartFadeToBlack 0.f");
    EXPECT_EQ(trace[trace.size() - 2], "+ " + L("StartMission %d FALSE", v->MissionDef));
    EXPECT_EQ(trace.back(), "+ StartFadeFromBlack");
}

TEST_F(MissionFlowTest, AChangeToAnUnknownLevelIsReportedAndTheMissionStartsHere) {
    MissionVolumeAgent_G* v = Volume();
    // No level of this name is declared, so the word fits into a line but leads nowhere.
    std::snprintf(v->ChangeLevel, sizeof v->ChangeLevel, "NOWHERE");
    auto* m = new FlowMission;
    Missions()->AppendMission(m);
    // Must exist before the call, so that the report raised inside it is collected here.
    AssertCapture reports;
    Missions()->PrepareMission(m, v, false);
    ASSERT_EQ(reports.records.size(), 1u);
    EXPECT_EQ(reports.records[0].message, "Niveau non valid NOWHERE");
    // The bad level word does not cost the player the mission: the start is queued as if no change
    // had been asked for, and no record is marked as leaving.
    EXPECT_EQ(Take(), Lines{"+ " + L("StartMission %d FALSE", v->MissionDef)});
    EXPECT_EQ(Missions()->LeavingRecord, nullptr);
}

TEST_F(MissionFlowTest, AChampionshipStartsWithItsMenuOrTheTutorialOfItsFirstRound) {
    Launch(LAUNCHER_CHAMPIONSHIP);
    auto* champ = new ChampionshipToBePlayed;  // the game manager's from now on
    Scripts->GetHVBGameMgr()->SetIsToBePlayed(champ);
    MissionVolumeAgent_G* v = Volume();
    // The later round comes first, then round 0. In both the mission starts normally, and just the
    // last line differs.
    for (const s32 round : {1, 0}) {
        champ->CurrentRound = round;
        auto* m = new FlowMission;
        Missions()->AppendMission(m);
        Missions()->PrepareMission(m, v, false);
        // Round 0 expects the tutorial even though the mission keeps its default answer that
        // forbids tutorials. Other rounds ask for the championship menu, with 0 in place of a
        // record's id.
        const std::string last = round == 0 ? "+ StartTUTORIAL " + std::to_string(MissionRegistry_G::GetMissionObjectId(m))
                                            : "+ AskMenuSave 0 MENU_STARTCHAMPIONSHIP";
        EXPECT_EQ(Take(), (Lines{"+ " + L("StartMission %d FALSE", v->MissionDef), "+ StartFadeFromBlack", last}));
        Missions()->ReleaseAllMissions(false, true);
    }
}

// ---- the start ----

TEST_F(MissionFlowTest, TheStartTellsTheConditionObjectsBeforeTheSetUpAndAnUnknownRecordDoesNothing) {
    MissionVolumeAgent_G* v = Volume();
    auto* m = new FlowMission;
    m->SetMissionVolume(v);
    Missions()->AppendMission(m);
    // A static counter, reset so that what earlier tests did is not counted.
    IT_Condition::Checks = 0;
    // This record exists but no mission in the list carries it; null is treated the same way.
    // Neither may reach the condition objects or a mission.
    Missions()->StartMission(AddMission(MISSION_TYPE_GOTO, 9), false);
    Missions()->StartMission(nullptr, false);
    EXPECT_EQ(IT_Condition::Checks, 0);
    EXPECT_TRUE(gFlowEvents.empty());
    Missions()->StartMission(v->MissionDef, true);
    EXPECT_EQ(IT_Condition::Checks, 1);
    EXPECT_EQ(IT_Condition::LastKind, 5);
    EXPECT_EQ(IT_Condition::LastMission, v->MissionDef);
    // The set-up comes before the start notice, and the restart flag given to StartMission is
    // passed on to it.
    EXPECT_EQ(gFlowEvents, (Lines{"setup restart", "started"}));
    EXPECT_TRUE(m->Running);
    // Through the console: the handler resolves the id.
    GameCommandServices().StartMission = nullptr;
    MissionManager_G::InstallCommandServices();
    gFlowEvents.clear();
    ASSERT_NE(GameCommandServices().StartMission, nullptr);
    // The word "0" leads to no listed mission, so the handler has nothing to start and no event is
    // noted.
    GameCommandServices().StartMission(MissionRegistry_G::MissionFromWord("0"), false);
    EXPECT_TRUE(gFlowEvents.empty());
}

// ---- after the menus ----

TEST_F(MissionFlowTest, ContinueAfterMissionTakesEachStepOfItsVolume) {
    Character("P_KAVO");
    Character("P_FENWORTH");
    OtherLevel("KITCHEN");
    // One row for each variation of the volume or the mission. Set may be empty, and then the node
    // lines alone make the case.
    struct Case {
        const char* Name;
        const char* NodeLines;
        std::function<void(MissionVolumeAgent_G&, FlowMission&)> Set;
        bool Won;
        // In addition %n stands for the id of the record in IfWonStartMission, which the row's Set
        // has to fill.
        Lines Expected;  // %d: the record's id
        // Whether the mission has left the list afterwards. A won one goes unless it answers that
        // it is kept; a lost one stays, unless the volume has DontAskForSave.
        bool Removed;
    };
    // Going to another level ends with PlayLevel and has no CheckAutoStart, while staying does.
    // The start base follows a character word: with P_KAVO the line ends in "P_KAVO _DOOR",
    // without a character it is dropped. In the same level the base is joined to the plot's name,
    // giving Plot1_DOOR.
    const std::vector<Case> cases = {
        {"dummy end", "DUMMYEND EXIT_A", {}, true, {"! StartFadeToBlack 0", "+ GotoDummyName EXIT_A", "+ CheckAutoStart"}, true},
        {"movie after close", nullptr, [](MissionVolumeAgent_G& v, FlowMission&) { std::snprintf(v.MpegAfterClose, 16, "M_END"); }, true,
         {"! ChoosePlayMovie M_END", "+ CheckAutoStart"}, true},
        {"movie after close with a point", "DUMMYEND EXIT_A",
         [](MissionVolumeAgent_G& v, FlowMission&) { std::snprintf(v.MpegAfterClose, 16, "M_END"); }, true,
         {"! StartFadeToBlack", "! ChoosePlayMovie M_END", "! StartFadeToBlack 0", "+ GotoDummyName EXIT_A", "+ CheckAutoStart"}, true},
        {"movie after the cutscene", "DUMMYEND EXIT_A",
         [](MissionVolumeAgent_G& v, FlowMission&) { std::snprintf(v.MpegAfterRtcAfterClose, 16, "M_ART"); }, true,
         {"+ StartFadeToBlack 0", "+ ChoosePlayMovie M_ART", "! StartFadeToBlack 0", "+ GotoDummyName EXIT_A", "+ CheckAutoStart"}, true},
        {"cutscene after close, won", nullptr, [](MissionVolumeAgent_G& v, FlowMission&) { std::snprintf(v.RtcAfterClose, 16, "OUTRO"); },
         true, {"rtc OUTRO", "father NONE", "+ CheckAutoStart"}, true},
        {"cutscene after close, lost", nullptr, [](MissionVolumeAgent_G& v, FlowMission&) { std::snprintf(v.RtcAfterClose, 16, "OUTRO"); },
         false, {"+ CheckAutoStart"}, false},
        {"another level", nullptr,
         [](MissionVolumeAgent_G& v, FlowMission&) {
             // All three words are set, so the line has level, character and start base.
             std::snprintf(v.DestLevel, 32, "KITCHEN"), std::snprintf(v.DestPerso, 32, "P_KAVO"), std::snprintf(v.DestStartBase, 32, "_DOOR");
             std::snprintf(v.MpegBetweenLevels, 16, "M_BETWEEN");
         },
         true, {"+ StartFadeToBlack 0", "+ PlayLevel KITCHEN P_KAVO _DOOR"}, true},
        {"another level, no character", nullptr,
         [](MissionVolumeAgent_G& v, FlowMission&) { std::snprintf(v.DestLevel, 32, "KITCHEN"), std::snprintf(v.DestStartBase, 32, "_DOOR"); },
         true, {"+ StartFadeToBlack 0", "+ PlayLevel KITCHEN"}, true},
        {"same level, same character", nullptr,
         [](MissionVolumeAgent_G& v, FlowMission&) { std::snprintf(v.DestLevel, 32, "LEVEL"), std::snprintf(v.DestStartBase, 32, "_DOOR"); },
         true, {"! StartFadeToBlack 0", "+ GotoDummyName Plot1_DOOR", "+ CheckAutoStart"}, true},
        {"if won start mission", nullptr, [this](MissionVolumeAgent_G& v, FlowMission&) { v.IfWonStartMission = AddMission(MISSION_TYPE_GOTO, 20); },
         true, {"+ StartMissionVolume %n", "+ CheckAutoStart"}, true},
        {"ask for save after, won", nullptr, [](MissionVolumeAgent_G& v, FlowMission&) { v.AskForSaveAfter = true; }, true,
         {"+ UpdateInterfaceToBeDraw", "+ CheckAutoStart"}, true},
        {"ask for save after, lost", nullptr, [](MissionVolumeAgent_G& v, FlowMission&) { v.AskForSaveAfter = true; }, false,
         {"+ UpdateInterfaceToBeDraw", "+ CheckAutoStart"}, false},
        {"lost with DONTASKFORSAVE", nullptr, [](MissionVolumeAgent_G& v, FlowMission&) { v.DontAskForSave = true; }, false,
         {"+ CheckAutoStart"}, true},
        {"won, kept after success", nullptr, [](MissionVolumeAgent_G&, FlowMission& m) { m.RemovedAfterSuccess = false; }, true,
         {"+ CheckAutoStart"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string name = "CVOL" + std::to_string(Numbers);
        MissionVolumeAgent_G* v = Volume(MISSION_TYPE_GOTO, c.NodeLines, {}, name.c_str());
        FlowMission* m = Listed(v);
        // The result is set directly, without MissionSuccess or MissionFailure, so no line of the
        // ending gets into this trace.
        m->Won = c.Won ? 1 : 0;
        // Runs after the mission was bound to the volume. That works because the continuation
        // reads the volume's fields when it is called.
        if (c.Set) c.Set(*v, *m);
        MissionDef_G* def = v->MissionDef;
        Take();
        Missions()->ContinueAfterMission(def);
        Lines expected;
        for (const std::string& e : c.Expected) {
            std::string line = e;
            if (const size_t at = line.find("%d"); at != std::string::npos) line.replace(at, 2, std::to_string(Id(def)));
            // The second record is looked up only when the line contains %n, as it is set in a
            // single row.
            if (const size_t at = line.find("%n"); at != std::string::npos) line.replace(at, 2, std::to_string(Id(v->IfWonStartMission)));
            expected.push_back(line);
        }
        EXPECT_EQ(Take(), expected);
        EXPECT_EQ(Missions()->GetMissionTemplate(def) == nullptr, c.Removed);
        if (std::string(c.Name) == "another level") {
            // The level change is still to come, so the record is kept as the leaving one, the
            // movie waits in NextMovie and the manager stays frozen.
            EXPECT_EQ(Missions()->LeavingRecord, def);
            EXPECT_STREQ(Scripts->NextMovie, "M_BETWEEN");
            EXPECT_TRUE(Missions()->IsFreezed());
            // The movie is held by the script manager, which Reset of the mission manager is not
            // relied on to clear; left there it would reach the next rows.
            Scripts->NextMovie.Empty();
        }
        if (std::string(c.Name) == "ask for save after, won") {
            // A won mission leaves its record in PendingMenuRecord, from which the later save menu
            // is queued, even though the mission object itself is gone.
            EXPECT_EQ(Missions()->PendingMenuRecord, def);
        }
        if (std::string(c.Name) == "ask for save after, lost") {
            // A lost one uses a separate field, so the two results cannot be mixed up when the
            // wait is over.
            EXPECT_EQ(Missions()->PendingFailureRecord, def);
        }
        Missions()->ReleaseAllMissions(false, true);
        // The rows share one manager, so records left pending or leaving and the freeze must not
        // carry over into the next row.
        Missions()->Reset();
    }
}

// A success delayed behind its fade to black that stays in the level, without a menu after it: the
// picture comes back, unless another running mission keeps it black (a cooking session's win).
TEST_F(MissionFlowTest, ADelayedSuccessStayingInTheLevelFadesBackIn) {
    MainPlayer();
    MissionVolumeAgent_G* v = Volume();
    FlowMission* m = Listed(v);
    m->Won = 1;
    // Set by hand, as if the success had waited behind its own fade to black; it is this flag and
    // not the win that asks for the fade back.
    m->DelayedSuccessPending = 1;
    Take();
    Missions()->ContinueAfterMission(v->MissionDef);
    EXPECT_EQ(Take(), (Lines{"+ StartFadeFromBlack", "+ CheckAutoStart"}));
    // Not delayed: no fade of its own.
    MissionVolumeAgent_G* w = Volume(MISSION_TYPE_GOTO, nullptr, {}, "VOLB");
    FlowMission* plain = Listed(w);
    plain->Won = 1;
    Missions()->ContinueAfterMission(w->MissionDef);
    EXPECT_EQ(Take(), (Lines{"+ CheckAutoStart"}));
    // Delayed, with a running mission that forbids the un-fade.
    MissionVolumeAgent_G* x = Volume(MISSION_TYPE_GOTO, nullptr, {}, "VOLC");
    FlowMission* delayed = Listed(x);
    delayed->Won = 1;
    delayed->DelayedSuccessPending = 1;
    MissionVolumeAgent_G* y = Volume(MISSION_TYPE_GOTO, nullptr, {}, "VOLD");
    // Another mission that is still running can keep the picture black. It is asked although it is
    // not the one being continued, so the fade line is missing from the trace.
    Listed(y)->ForbidUnFade = true;
    Missions()->ContinueAfterMission(x->MissionDef);
    EXPECT_EQ(Take(), (Lines{"+ CheckAutoStart"}));
}

// A station holds the hero in its still pose; once it is over and he stays in the level he walks
// again. A mission that takes him to another level leaves the pose to the level change, and a pose
// of another kind (a static action still playing) is not cut.
TEST_F(MissionFlowTest, AMissionOverInTheLevelFreesTheHeroFromItsStillPose) {
    Player_G* p = MainPlayer();
    CreaturesMove_G* move = p->GetCreatureMove();
    MissionVolumeAgent_G* v = Volume();
    FlowMission* m = Listed(v);
    m->Won = 1;
    // Together with the win this is the way a station ends; the second case below shows that
    // neither is needed for the hero to be freed.
    m->DelayedSuccessPending = 1;
    move->SetCurrentState(STATIC_WAIT);
    Missions()->ContinueAfterMission(v->MissionDef);
    EXPECT_EQ(move->GetCurrentState(), WAIT);
    // Lost, with its menu answered: the same.
    MissionVolumeAgent_G* w = Volume(MISSION_TYPE_GOTO, nullptr, {}, "VOLB");
    // Won is left as it is, so this one counts as lost.
    Listed(w);
    move->SetCurrentState(STATIC_WAIT);
    Missions()->ContinueAfterMission(w->MissionDef);
    EXPECT_EQ(move->GetCurrentState(), WAIT);
    // Still in a static action: kept.
    MissionVolumeAgent_G* x = Volume(MISSION_TYPE_GOTO, nullptr, {}, "VOLC");
    Listed(x)->Won = 1;
    // The check is for STATIC_WAIT itself; resetting any static state would cut short an action
    // that is still playing.
    move->SetCurrentState(STATIC_ACTION);
    Missions()->ContinueAfterMission(x->MissionDef);
    EXPECT_EQ(move->GetCurrentState(), STATIC_ACTION);
    // Off to another level: kept for the change.
    OtherLevel("LEVEL");
    MissionVolumeAgent_G* y = Volume(MISSION_TYPE_GOTO, nullptr, {}, "VOLD");
    std::snprintf(y->DestLevel, 32, "LEVEL");
    Listed(y)->Won = 1;
    // The same pose as in the first two cases, so the destination level is what makes the
    // difference.
    move->SetCurrentState(STATIC_WAIT);
    Missions()->ContinueAfterMission(y->MissionDef);
    EXPECT_EQ(move->GetCurrentState(), STATIC_WAIT);
    Take();
}

TEST_F(MissionFlowTest, ContinueChangesTheCharacterInPlaceAndCountsBestScoresAndPlaysOutsideTheStory) {
    MainPlayer();
    Character("P_FENWORTH");
    MissionVolumeAgent_G* v = Volume();
    // The destination is the level already being played, so just the character differs and no
    // PlayLevel is needed.
    std::snprintf(v->DestLevel, 32, "LEVEL"), std::snprintf(v->DestPerso, 32, "P_FENWORTH");
    MissionDef_G* target = AddMission(MISSION_TYPE_GOTO, 30);
    // The reward goes to another record: target starts at 0 plays and must stand at 3, even though
    // the mission was launched from a tutorial replay and not from the story.
    v->IfWonIncreaseMissionCount = true, v->IfWonIncreaseMission = target, v->IfWonIncreaseCount = 3;
    FlowMission* m = Listed(v);
    m->Won = 1;
    Launch(LAUNCHER_TUTORIAL_REPLAY);
    Take();
    Missions()->ContinueAfterMission(v->MissionDef);
    const Lines trace = Take();
    // Guards the access to the second line and keeps it apart from the last one. The lines between
    // them belong to the character change and are not compared here.
    ASSERT_GE(trace.size(), 3u);
    EXPECT_EQ(trace.front(), "! StartFadeToBlack 0");
    EXPECT_EQ(trace[1], "+ RemoveGamePlayer LEVEL 1");
    EXPECT_EQ(trace.back(), "+ CheckAutoStart");
    // The fade back in is left to the moment the new player registers, so no fade line is queued
    // at the end.
    EXPECT_EQ(LevelAgent()->FadeInOnRegister, 1);
    EXPECT_EQ(target->GetNbTimesPlayed(), 3u);
    // BACKTOMENUREPLAY in a tutorial replay: back to the menu, removed.
    MissionVolumeAgent_G* w = Volume(MISSION_TYPE_GOTO, nullptr, {}, "VOLB");
    w->BackToMenuReplay = true;
    Listed(w);
    Missions()->ContinueAfterMission(w->MissionDef);
    // The whole continuation is cut short: not even CheckAutoStart follows, and the mission is
    // removed although it was not won.
    EXPECT_EQ(Take(), Lines{"+ BackToMenu"});
    EXPECT_EQ(Missions()->GetMissionTemplate(w->MissionDef), nullptr);
    // An unknown record: nothing.
    Missions()->ContinueAfterMission(AddMission(MISSION_TYPE_GOTO, 31));
    Missions()->ContinueAfterMission(nullptr);
    EXPECT_EQ(Take(), Lines{});
}

TEST_F(MissionFlowTest, ALevelWordThatCannotGoIntoALineQueuesNoPlayLevelAndIsReportedOnce) {
    // Both words are declared as levels, so the refusal has to come from the words themselves, one
    // for its length and one for its semicolon, and not from an unknown level.
    const std::string longName(40, 'K');
    OtherLevel(longName.c_str());
    OtherLevel("K;ITCHEN");
    for (const std::string& word : {longName, std::string("K;ITCHEN")}) {
        SCOPED_TRACE(word);
        MissionVolumeAgent_G* v = Volume(MISSION_TYPE_GOTO, nullptr, {}, ("W" + std::to_string(Numbers)).c_str());
        std::snprintf(v->DestStartBase, 32, "_DOOR");
        FlowMission* m = Listed(v);
        // Given through the mission's answer, because the 40 letters would be cut when written
        // into 32 bytes of the volume.
        m->DestLevel = word.c_str();
        Take();
        AssertCapture reports;
        Missions()->ContinueAfterMission(v->MissionDef);
        const Lines trace = Take();
        for (const std::string& l : trace) {
            EXPECT_EQ(l.find("PlayLevel"), std::string::npos) << l;
            // The 2 is the mark in front of each traced line, so the line itself may have at most
            // 79 characters.
            EXPECT_LT(l.size(), 2u + 80u) << l;
        }
        // One report per refusal, even if the flow looks at the word more than once.
        EXPECT_EQ(reports.records.size(), 1u);
        EXPECT_EQ(Missions()->LeavingRecord, nullptr);
        // The mission stays in this level: the player goes to the destination's start point.
        EXPECT_EQ(trace, (Lines{"! StartFadeToBlack 0", "+ GotoDummyName Plot1_DOOR", "+ CheckAutoStart"}));
        Missions()->ReleaseAllMissions(false, true);
    }
}

// ---- removal and level changes ----

TEST_F(MissionFlowTest, RemovalCleansUnmarksAndRefreshesAndReleaseGoesLastToFirst) {
    MissionVolumeAgent_G* v = Volume();
    FlowMission* m = Listed(v);
    const s32 refreshes = MissionManager_G::HudRefreshes;
    // The result tells whether the mission was in the list. After a true result m must not be used
    // any more; the record is read through the volume instead.
    EXPECT_TRUE(Missions()->RemoveMission(m, false));
    EXPECT_FALSE(v->MissionDef->IsRunning(false));
    EXPECT_EQ(gFlowEvents, Lines{"clean"});
    EXPECT_EQ(MissionManager_G::HudRefreshes, refreshes + 1);
    // Not listed: the clean-up runs, false.
    FlowMission loose;
    gFlowEvents.clear();
    // The mission lives on the stack, so RemoveMission must not delete one that is not listed; it
    // still calls its clean-up.
    EXPECT_FALSE(Missions()->RemoveMission(&loose, false));
    EXPECT_EQ(gFlowEvents, Lines{"clean"});
    // Released last to first; the globals come back with (true, false) only.
    struct Tagged : FlowMission {
        explicit Tagged(const char* t) : Tag(t) {}
        // Notes its tag and leaves out the base clean-up, so the events show nothing but the
        // order.
        void CleanMission() override { gFlowEvents.push_back(Tag); }
        const char* Tag;
    };
    // The values are restart, noClean and the number of missions expected afterwards. With (true,
    // false) the two tagged missions are cleaned as b, a and the global one is started again,
    // leaving 1; the other two pairs leave 0.
    for (const auto& [restart, noClean, globals] : {std::tuple{true, false, 1}, {true, true, 0}, {false, false, 0}}) {
        // Empties the list left by the round before; the first round leaves a global mission,
        // which would otherwise upset the count.
        Missions()->ReleaseAllMissions(false, true);
        Missions()->AppendMission(new Tagged("a"));
        Missions()->AppendMission(new Tagged("b"));
        gFlowEvents.clear();
        Missions()->ReleaseAllMissions(restart, noClean);
        EXPECT_EQ(gFlowEvents, noClean ? Lines{} : (Lines{"b", "a"}));
        EXPECT_EQ(Missions()->GetNbMissions(), globals);
        if (globals) {
            EXPECT_EQ(Missions()->GetMission(0)->Type, MISSION_TYPE_GLOBAL);
        }
    }
}

TEST_F(MissionFlowTest, ALevelChangeRemovesTheMarkedMissionsAndDetachesTheOthers) {
    // Started first, so the global mission has index 0 and the kept one moves up to index 1 when
    // the other goes.
    Missions()->StartGlobalMissions();
    MissionVolumeAgent_G* a = Volume(MISSION_TYPE_GOTO, nullptr, {}, "VA");
    MissionVolumeAgent_G* b = Volume(MISSION_TYPE_GOTO, nullptr, {}, "VB");
    FlowMission* kept = Listed(a);
    FlowMission* gone = Listed(b);
    // The answer to MissionMustBeCleaned decides who stays; the other mission keeps the default
    // and is removed.
    kept->MustClean = false;
    MissionDef_G* leaving = b->MissionDef;
    Missions()->LeavingRecord = leaving;
    struct Asked : FlowMission {};
    Missions()->LevelWillChange(3);
    EXPECT_EQ(Missions()->GetNbMissions(), 2);
    EXPECT_EQ(Missions()->GetMission(0)->Type, MISSION_TYPE_GLOBAL);
    EXPECT_EQ(Missions()->GetMission(1), kept);
    // The volume belongs to the level being left, so the mission must let go of it. Its record and
    // kind stay, which is what it can be recognised by in the next level.
    EXPECT_EQ(kept->GetMissionVolume(), nullptr);
    EXPECT_EQ(kept->MissionDef, a->MissionDef);
    EXPECT_EQ(kept->Type, MISSION_TYPE_GOTO);
    EXPECT_TRUE(a->MissionDef->IsRunning(false));
    EXPECT_FALSE(leaving->IsRunning(false));
    // The mark is used up by the change; kept, it would still name a mission that no longer
    // exists.
    EXPECT_EQ(Missions()->LeavingRecord, nullptr);
    EXPECT_EQ(Missions()->NextLevel, 3);
    (void)gone;
}

TEST_F(MissionFlowTest, LaunchInLevelCutsceneNeedsANameAndTheCurrentLevelsCutscene) {
    LevelData_G* level = static_cast<LevelData_G*>(Scripts->GetCurrentLevelData());
    if (LevelRtc_G* r = level->AddRtc("OUTRO")) std::snprintf(r->File, sizeof r->File, "OUTRO");
    // An empty name, a null one and one the level does not have are all refused before anything is
    // queued, so not even the strips start.
    EXPECT_FALSE(Missions()->LaunchInLevelRTC("", nullptr, true, nullptr));
    EXPECT_FALSE(Missions()->LaunchInLevelRTC(nullptr, nullptr, true, nullptr));
    EXPECT_FALSE(Missions()->LaunchInLevelRTC("OTHER", nullptr, true, nullptr));
    EXPECT_EQ(Take(), Lines{});
    // The arguments are the cutscene, its father dummy, whether to show the strips, and a cutscene
    // to play before it. The level's OUTRO is found through "outro", so case is ignored, while the
    // lines keep the spelling that was passed in.
    EXPECT_TRUE(Missions()->LaunchInLevelRTC("outro", "DAD", true, "OUTRO"));
    // The strips, then the cutscene before and the cutscene.
    EXPECT_EQ(Take(), (Lines{"+ StartSTRIP", "rtc OUTRO", "father NONE", "rtc outro", "father DAD"}));
    // Empty texts act like null: the father becomes NONE and no cutscene comes before.
    EXPECT_TRUE(Missions()->LaunchInLevelRTC("OUTRO", "", false, ""));
    EXPECT_EQ(Take(), (Lines{"rtc OUTRO", "father NONE"}));
    // With an empty handle there is no level to look the cutscene up in, and the call has to
    // return false instead of failing.
    Scripts->SetCurrentLevelData(LevelData_GHdl());
    EXPECT_FALSE(Missions()->LaunchInLevelRTC("OUTRO", nullptr, false, nullptr));
}

TEST_F(MissionFlowTest, ChangePersoIsNothingForTheSameCharacterOrNoneNamed) {
    Character("P_FENWORTH");
    MissionVolumeAgent_G* v = Volume();
    auto* m = new FlowMission;
    EXPECT_FALSE(Missions()->ChangePersoForMission(m, v));
    // Written in lower case on purpose: it must match the declared character here and the player's
    // own below.
    std::snprintf(v->ChangePerso, sizeof v->ChangePerso, "p_fenworth");
    // Without a main player the character changes as well.
    EXPECT_TRUE(Missions()->ChangePersoForMission(m, v));
    EXPECT_FALSE(Take().empty());
    Player_G* p = NewCreature<Player_G>("P_FENWORTH", true);
    ASSERT_NE(p, nullptr);
    // Slot 0 is the main player's; the array may still be empty because this test does not call
    // MainPlayer.
    if (Game->PlayerAgents.GetSize() == 0) Game->PlayerAgents.SetSize(1, true);
    Game->PlayerAgents[0] = LodAgent_ZHdl(p->GetHandle());
    // The same volume now gives false, as the main player already is that character.
    EXPECT_FALSE(Missions()->ChangePersoForMission(m, v));
    // This mission was never appended to the manager, so the test still owns it.
    delete m;
}
