// The condition objects: the grammar of their lines, the evaluation of the conditions and actions
// over the missions and the game's state, the events, the pauses and the look-up by name.
#include <memory>

#include "Game/Framework/RtcScriptAgent_G.h"
#include "Game/Items/IT_Condition.h"
#include "Game/Items/LiquidFlow_G.h"
#include "Game/Items/Smell_G.h"
#include "Game/Missions/MissionTemplate_G.h"
#include "Tests/Support/AssertCapture.h"
#include "Tests/Support/LevelObjectsFixture.h"

namespace {
// Each test writes a node's condition lines as text, has a condition manager read them, changes
// missions, launcher or other nodes, and then looks at the node's visibility or position. Object()
// does the building and reading and Frame() the evaluation, so a rule acts only after both, apart
// from what reading itself applies and what an event sent straight to the manager triggers.
// Records pile up in Cond in reading order, and some tests rely on their index. The last test
// drops Cond and goes through the script manager instead.
class ConditionTest : public LevelObjectsTest {
public:
    // Public, like Record() and the missions below, because the table of game states runs lambdas
    // on a ConditionTest&, and C++ does not let a derived test reach protected members through a
    // reference to its base.
    void From(LAUNCHER l) { Launch(l); }
    LevelAdvancement_G* Record() const { return Progress(); }

protected:
    void RegisterMore(ClassManager_Z& c) override {
        LevelObjectsTest::RegisterMore(c);
        c.RegisterClass("IT_Condition", "Manipulator_Z", &IT_Condition::NewObject);
        c.RegisterClass("Smell_G", "ManipulatorSceneDraw_Z", &Smell_G::NewObject);
        c.RegisterClass("LiquidFlow_G", "ManipulatorSceneDraw_Z", &LiquidFlow_G::NewObject);
    }
    void SetUp() override {
        LevelObjectsTest::SetUp();
        // The lines name this level: "#LEVEL#MISSION_CHECK2" and "UNHIDE_L_OPEN LEVEL" resolve
        // against it, while NOLEVEL matches nothing.
        if (LevelData_G* l = Scripts->GetCurrentLevelData()) l->BigFileName.StrCpy("LEVEL");
        M1 = AddMission(MISSION_TYPE_CHECK, 1);
        M2 = AddMission(MISSION_TYPE_CHECK, 2);
        // Both missions start closed, so a test that needs an open one has to force it open
        // itself.
        M1->ForceOpened(false);
        M2->ForceOpened(false);
        Cond = std::make_unique<IT_Condition>();
    }
    void TearDown() override {
        // The manager goes before the base TearDown, while the level its records point into is
        // still up.
        Cond.reset();
        // The flag is static and would otherwise stay set for the tests that run after the
        // cutscene one.
        RtcScriptAgent_G::IsRtcReallyStarted = false;
        LevelObjectsTest::TearDown();
    }
    // A condition node named name with these lines (after "CONDITION_OBJECT"), read alone.
    ConditionObj* Object(const char* name, const std::string& lines, const Vec3f& at = Vec3f(0, 0, 0)) {
        Texts.push_back("CONDITION_OBJECT\n" + lines);
        Build({{name, nullptr, LevelObjectEntry::NODE, Texts.back().c_str(), nullptr, at}});
        // The walk starts at the root each time, yet nodes already listed are not added again, so
        // a second Object() call keeps the earlier records and their indices.
        Cond->ParseHierarchy(World->Root, false);
        // The record is looked up by its node, since the walk does not say what it added; null
        // means that no record was made for the name.
        for (s32 i = 0; i < Cond->GetNbObjects(); ++i)
            if (static_cast<Node_Z*>(Cond->GetObject(i)->Node) == Named(name)) return Cond->GetObject(i);
        return nullptr;
    }
    // Only the node's own flag is read, so a hidden parent does not count.
    bool Shown(const char* name) const { return !(Named(name)->GetFlag() & NODE_HIDDEN); }
    void Frame() { Cond->Update(0.02f); }

    std::unique_ptr<IT_Condition> Cond;

public:
    MissionDef_G* M1 = nullptr;
    MissionDef_G* M2 = nullptr;
    std::vector<std::string> Texts;
    std::vector<std::string> Names;
};
}  // namespace

// Some keywords contain others, which is what the table guards. UNHIDE_M_WONCLOSED also contains
// M_WON, and the longer keyword has to win; UNHIDE contains HIDE, but not at the start, so it must
// not be read as the hiding action.
TEST_F(ConditionTest, TheFirstWordGivesTheConditionFoundAnywhereAndTheActionAtItsStart) {
    const struct {
        const char* Word;
        s32 Condition, Action;
    } table[] = {
        {"UNHIDE_M_WON", COND_M_WON, COND_ACT_UNHIDE},
        {"UNHIDE_M_WONCLOSED", COND_M_WONCLOSED, COND_ACT_UNHIDE},
        {"HIDE_M_NOTOPEN", COND_M_NOTOPEN, COND_ACT_HIDE},
        {"HIDE_M_OPEN", COND_M_OPEN, COND_ACT_HIDE},
        {"RESET_M_START", COND_M_START, COND_ACT_RESET},
        {"STARTANIM_P_DIED", COND_P_DIED, COND_ACT_STARTANIM},
        {"TELEP_M_END", COND_M_END, COND_ACT_TELEP},
        {"STOP_M_CLOSED", COND_M_CLOSED, COND_ACT_STOP},
        {"HIDE_M_RUNNING", COND_M_RUNNING, COND_ACT_HIDE},
        {"HIDE_M_100", COND_M_100, COND_ACT_HIDE},
        {"UNHIDE_R_RUNNING", COND_R_RUNNING, COND_ACT_UNHIDE},
        {"UNHIDE_L_OPEN", COND_L_OPEN, COND_ACT_UNHIDE},
        {"UNHIDE_P_PLAYER", COND_P_PLAYER, COND_ACT_UNHIDE},
        {"HIDE_O_HIDDEN", COND_O_HIDDEN, COND_ACT_HIDE},
        {"HIDE_PLATEFORM_WII", COND_PLATEFORM_WII, COND_ACT_HIDE},
        {"HIDE_G_DEMO", COND_G_DEMO, COND_ACT_HIDE},
        {"HIDE_LAUNCHED_FROM_STORY", COND_LAUNCHED_FROM_STORY, COND_ACT_HIDE},
        {"HIDE_LAUNCHED_FROM_MENU", COND_LAUNCHED_FROM_MENU, COND_ACT_HIDE},
        // The condition anywhere in the word, even before the action's place; the action only first.
        {"XM_WONY", COND_M_WON, COND_ACT_NONE},
        {"HIDE_xxM_OPENyy", COND_M_OPEN, COND_ACT_HIDE},
        {"M_WON", COND_M_WON, COND_ACT_NONE},
        {"HIDE_", COND_NONE, COND_ACT_HIDE},
        {"hide_M_WON", COND_M_WON, COND_ACT_NONE},  // the keywords keep their case
        {"UNHIDE_m_won", COND_NONE, COND_ACT_UNHIDE},
        {"", COND_NONE, COND_ACT_NONE},
    };
    for (const auto& row : table) {
        // Reset for each row, so that a result cannot be carried over from the row before.
        s32 c = -1, a = -1;
        ConditionObj::ReadKeyword(row.Word, c, a);
        EXPECT_EQ(c, row.Condition) << row.Word;
        EXPECT_EQ(a, row.Action) << row.Word;
    }
    // Unlike the keywords, the switches match in any case, but only as whole words: one extra
    // character, as in DEFAULTHIDE2, gives 0.
    EXPECT_EQ(ConditionObj::ReadSwitch("hideByRtc"), 1);
    EXPECT_EQ(ConditionObj::ReadSwitch("DEFAULTHIDE"), 2);
    EXPECT_EQ(ConditionObj::ReadSwitch("dontHideUnhide"), 3);
    EXPECT_EQ(ConditionObj::ReadSwitch("DEFAULTHIDE2"), 0);
}

TEST_F(ConditionTest, ALineCountsWithBothPartsAndKeepsItsResolvedArguments) {
    // The node exists before the object is read because names are resolved at reading: the
    // pointers below are checked without a frame in between.
    Build({{"DEST01", nullptr, LevelObjectEntry::NODE, nullptr, nullptr, Vec3f(3, 0, 0)}});
    ConditionObj* o = Object("OBJ",
                             "M_WON MISSION_CHECK1\nHIDE_ MISSION_CHECK1\nUNHIDE_M_WON MISSION_CHECK1\n"
                             "TELEP_M_END #LEVEL#MISSION_CHECK2 DEST01\nHIDE_O_HIDDEN DEST01\nUNHIDE_L_OPEN LEVEL\n"
                             "UNHIDE_P_PLAYER HERO\nUNHIDE_R_RUNNING RTC1\ndefaulthide\n");
    ASSERT_NE(o, nullptr);
    // Nine lines go in and six are kept: the first has no action, the second no condition, and
    // defaulthide is a switch and not a rule. The indices below therefore start at the third line.
    ASSERT_EQ(o->LineCount, 6);
    EXPECT_EQ(o->Lines[0].Condition, COND_M_WON);
    EXPECT_EQ(o->Lines[0].Mission, M1);
    // The level prefix is taken off before the mission is looked up; the second argument of a
    // TELEP_ line is its destination.
    EXPECT_EQ(o->Lines[1].Mission, M2);
    EXPECT_EQ(static_cast<Node_Z*>(o->Lines[1].Target), Named("DEST01"));
    EXPECT_EQ(static_cast<Node_Z*>(o->Lines[2].Watched), Named("DEST01"));
    EXPECT_EQ(o->Lines[3].Level, 0);
    // Characters and cutscenes are kept as names, not as pointers, so HERO and RTC1 need not exist
    // when the line is read.
    EXPECT_EQ(o->Lines[4].Character, Name_Z("HERO"));
    EXPECT_EQ(o->Lines[5].Cutscene, Name_Z("RTC1"));
    EXPECT_TRUE(o->WatchesCutscenes);
    // DEFAULTHIDE hides the node as soon as it is read.
    EXPECT_FALSE(o->ShownByDefault);
    EXPECT_FALSE(Shown("OBJ"));
}

// A level's check missions are made by kind and number, without a name: a line names one by the
// keyword of its kind and its number, in the current level or in "#LEVEL#".
TEST_F(ConditionTest, ANamelessMissionIsFoundByItsKindAndNumber) {
    // The level record's own check mission of number 5 (its sixth).
    MissionDef_G* nameless = Record()->GetMission(MISSION_TYPE_CHECK, 5);
    ASSERT_NE(nameless, nullptr);
    // No declared mission has this name, so the lines below can only find it by kind and number.
    // The word counts from one and the record from zero: MISSION_CHECK6 is number 5.
    ASSERT_EQ(Record()->GetMission(Name_Z("MISSION_CHECK6")), nullptr);
    ConditionObj* o = Object("OBJ", "DEFAULTHIDE\nUNHIDE_M_WON MISSION_CHECK6\nUNHIDE_M_WON #LEVEL#MISSION_CHECK6\n"
                                    "UNHIDE_M_WON MISSION_CHECK1\nUNHIDE_M_WON #NOLEVEL#MISSION_CHECK6\n");
    ASSERT_NE(o, nullptr);
    ASSERT_EQ(o->LineCount, 4);
    EXPECT_EQ(o->Lines[0].Mission, nameless);
    EXPECT_EQ(o->Lines[1].Mission, nameless);
    // Read by kind and number, the word would mean number 0 of the check missions.
    EXPECT_EQ(o->Lines[2].Mission, M1);  // a declared name comes first
    // An unknown level does not fall back to the current one, although MISSION_CHECK6 exists
    // there.
    EXPECT_EQ(o->Lines[3].Mission, nullptr);
    Frame();
    EXPECT_FALSE(Shown("OBJ"));
    // One met line is enough to show the node: M1 is still not won and the last line has no
    // mission at all.
    nameless->SetWon(true, true);
    Frame();
    EXPECT_TRUE(Shown("OBJ"));
}

TEST_F(ConditionTest, UnknownArgumentsAreReportedAndNeverMet) {
    // Has to exist before Object(), since the reports are made while the lines are read.
    AssertCapture reports;
    ConditionObj* o = Object("OBJ",
                             "DEFAULTHIDE\nUNHIDE_M_CLOSED NOSUCH\nUNHIDE_M_NOTOPEN #LEVEL#NOSUCH\nTELEP_PLATEFORM_WII x NOWHERE\n"
                             "UNHIDE_O_HIDDEN NOWHERE\nUNHIDE_L_OPEN NOLEVEL\n");
    ASSERT_NE(o, nullptr);
    // A line whose argument is not found still takes a place in the record; only a missing
    // condition or action drops it.
    EXPECT_EQ(o->LineCount, 5);
    EXPECT_EQ(o->Lines[0].Mission, nullptr);
    bool mission = false, node = false;
    // Several lines report here, so the loop looks for the two messages among all the records,
    // whatever their order or number.
    for (const AssertRecord& r : reports.records) {
        mission |= r.message == "Mission inconnue dans un IT_Condition : NOSUCH";
        node |= r.message == "Node inconnu dans un IT_Condition : NOWHERE";
    }
    EXPECT_TRUE(mission);
    EXPECT_TRUE(node);
    const Vec3f before = Named("OBJ")->GetTranslation();
    Frame();
    // M_NOTOPEN is among these lines: a mission that was not found does not pass for one that is
    // not open.
    EXPECT_FALSE(Shown("OBJ"));
    // PLATEFORM_WII is met here, so the action is reached, but without a destination the node
    // stays where it is.
    EXPECT_NEAR((Named("OBJ")->GetTranslation() - before).GetNorm(), 0.0f, 1e-6f);
}

TEST_F(ConditionTest, TheThirtyThirdRuleLineIsReportedOnceAndIgnored) {
    std::string lines;
    // 34 lines and the one after them make 35: 32 are kept and 3 dropped, the last of them the
    // only one whose condition is met.
    for (s32 i = 0; i < 34; ++i) lines += "HIDE_G_DEMO\n";
    lines += "HIDE_PLATEFORM_WII\n";
    AssertCapture reports;
    ConditionObj* o = Object("OBJ", lines);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->LineCount, 32);
    EXPECT_EQ(o->DroppedLines, 3);
    s32 n = 0;
    // The comparison adds 1 for a match; three dropped lines must still give a single report.
    for (const AssertRecord& r : reports.records) n += r.expression == "NbLines<32";
    EXPECT_EQ(n, 1);
    Frame();
    EXPECT_TRUE(Shown("OBJ"));  // the HIDE_PLATEFORM_WII past the limit does not act
}

TEST_F(ConditionTest, EachConditionIsMetOnTheGamesState) {
    // Set is a plain function pointer, so its lambdas cannot capture and reach the game's state
    // only through the test they are given.
    struct Row {
        const char* Line;
        void (*Set)(ConditionTest&);
        bool Met;
    };
    const Row rows[] = {
        {"UNHIDE_M_CLOSED MISSION_CHECK1", [](ConditionTest&) {}, true},
        {"UNHIDE_M_CLOSED MISSION_CHECK1", [](ConditionTest& t) { t.M1->ForceOpened(true); }, false},
        {"UNHIDE_M_NOTOPEN MISSION_CHECK1", [](ConditionTest&) {}, true},
        {"UNHIDE_M_OPEN MISSION_CHECK1", [](ConditionTest& t) { t.M1->ForceOpened(true); }, true},
        {"UNHIDE_M_OPEN MISSION_CHECK1", [](ConditionTest&) {}, false},
        {"UNHIDE_M_WON MISSION_CHECK1", [](ConditionTest& t) { t.M1->SetWon(true, true); }, true},
        {"UNHIDE_M_WON MISSION_CHECK1", [](ConditionTest&) {}, false},
        {"UNHIDE_M_WONCLOSED MISSION_CHECK1", [](ConditionTest& t) { t.M1->SetWon(true, true); }, true},
        {"UNHIDE_L_OPEN LEVEL", [](ConditionTest& t) { t.Record()->LevelUnlocked = 1; }, true},
        {"UNHIDE_L_OPEN LEVEL", [](ConditionTest&) {}, false},
        {"UNHIDE_P_DIED", [](ConditionTest&) {}, false},
        {"UNHIDE_M_START MISSION_CHECK1", [](ConditionTest&) {}, false},
        {"UNHIDE_PLATEFORM_WII", [](ConditionTest&) {}, true},
        {"UNHIDE_G_DEMO", [](ConditionTest&) {}, false},
        {"UNHIDE_LAUNCHED_FROM_STORY", [](ConditionTest&) {}, true},
        {"UNHIDE_LAUNCHED_FROM_STORY", [](ConditionTest& t) { t.From(LAUNCHER(1)); }, false},
        {"UNHIDE_LAUNCHED_FROM_MENU", [](ConditionTest& t) { t.From(LAUNCHER(1)); }, true},
        {"UNHIDE_LAUNCHED_FROM_MENU", [](ConditionTest&) {}, false},
        {"UNHIDE_P_PLAYER HERO", [](ConditionTest&) {}, false},
        {"UNHIDE_R_RUNNING RTC1", [](ConditionTest&) {}, false},
    };
    s32 n = 0;
    for (const Row& row : rows) {
        // Records and nodes of earlier rows stay in the level, so each row needs a name of its
        // own: OBJ0, OBJ1 and so on.
        const std::string name = "OBJ" + std::to_string(n++);
        // Puts back what a row may have changed. The second row opens M1, for example, and the
        // third expects it not open.
        M1->ForceOpened(false);
        M1->SetWon(false, true);
        Progress()->LevelUnlocked = 0;
        Launch(LAUNCHER_STORY);
        row.Set(*this);
        Names.push_back(name);
        // With DEFAULTHIDE in front, an unmet UNHIDE_ line leaves the node hidden and a met one
        // shows it, so visibility gives the condition's result directly.
        ASSERT_NE(Object(Names.back().c_str(), std::string("DEFAULTHIDE\n") + row.Line + "\n"), nullptr) << row.Line;
        // Only this record is evaluated.
        ConditionSet frame;
        // New records are appended, so the last one belongs to this row. The set passed in carries
        // no event, which is why the P_DIED and M_START rows are not met.
        Cond->GetObject(Cond->GetNbObjects() - 1)->CheckConditions(&frame, Game);
        EXPECT_EQ(Shown(Names.back().c_str()), row.Met) << row.Line;
        Launch(LAUNCHER_STORY);
    }
}

TEST_F(ConditionTest, RunningAndWonClosedReadTheRunningEntrysFlags) {
    M1->ForceOpened(true);
    // Won, with no entry in the running list, M_WONCLOSED would already be met; the entry appended
    // below is what holds it back.
    M1->SetWon(true, true);
    ASSERT_NE(Object("RUN", "DEFAULTHIDE\nUNHIDE_M_RUNNING MISSION_CHECK1\n"), nullptr);
    ASSERT_NE(Object("WONCLOSED", "DEFAULTHIDE\nUNHIDE_M_WONCLOSED MISSION_CHECK1\n"), nullptr);
    MissionTemplate_G* running = nullptr;
    MissionManager_G::AllocMission(MISSION_TYPE_CHECK, &running);
    ASSERT_NE(running, nullptr);
    // Ties the entry to M1 before it is listed; the conditions find a mission's running entry
    // through its definition.
    running->MissionDef = M1;
    ASSERT_TRUE(Missions()->AppendMission(running));
    Frame();  // listed, not started
    EXPECT_FALSE(Shown("RUN"));
    EXPECT_FALSE(Shown("WONCLOSED"));
    running->Running = 1;
    Frame();
    EXPECT_TRUE(Shown("RUN"));
    EXPECT_FALSE(Shown("WONCLOSED"));
    // Running stays 1 here: an entry about to be cleaned no longer counts as running, and that
    // alone also lets M_WONCLOSED be met.
    running->SoonToBeCleaned = 1;
    Frame();
    EXPECT_FALSE(Shown("RUN"));
    EXPECT_TRUE(Shown("WONCLOSED"));
}

TEST_F(ConditionTest, TheLaterTeleportAndTheLastVisibilityWinAndStopEndsTheScan) {
    Build({{"DEST01", nullptr, LevelObjectEntry::NODE, nullptr, nullptr, Vec3f(3, 0, 0)},
           {"DEST02", nullptr, LevelObjectEntry::NODE, nullptr, nullptr, Vec3f(0, 0, 5)}});
    // PLATEFORM_WII and G_DEMO take no argument, so x only fills the first place and the
    // destination stays second. The third line is not met and must not override the second.
    ASSERT_NE(Object("JUMP", "TELEP_PLATEFORM_WII x DEST01\nTELEP_PLATEFORM_WII x DEST02\nTELEP_G_DEMO x DEST01\n"), nullptr);
    ASSERT_NE(Object("LAST", "HIDE_PLATEFORM_WII\nUNHIDE_PLATEFORM_WII\nHIDE_PLATEFORM_WII\n"), nullptr);
    // M1 is closed in the first frame, so STOP_ is not met and the scan goes on to the HIDE_ line.
    ASSERT_NE(Object("STOP", "STOP_M_OPEN MISSION_CHECK1\nHIDE_PLATEFORM_WII\n"), nullptr);
    Frame();
    EXPECT_NEAR((Named("JUMP")->GetTranslation() - Vec3f(0, 0, 5)).GetNorm(), 0.0f, 1e-5f);
    EXPECT_FALSE(Shown("LAST"));
    EXPECT_FALSE(Shown("STOP"));
    M1->ForceOpened(true);
    Frame();
    EXPECT_TRUE(Shown("STOP"));  // the scan ends before the HIDE_: the default visibility
}

TEST_F(ConditionTest, KeptVisibilityStillTeleportsAndTheDefaultComesBackEachFrame) {
    Build({{"DEST01", nullptr, LevelObjectEntry::NODE, nullptr, nullptr, Vec3f(3, 0, 0)}});
    // DONTHIDEUNHIDE comes before DEFAULTHIDE and a HIDE_ line that is met; both would hide the
    // node without it.
    ASSERT_NE(Object("KEEP", "DONTHIDEUNHIDE\nDEFAULTHIDE\nHIDE_PLATEFORM_WII\nTELEP_PLATEFORM_WII x DEST01\n"), nullptr);
    ASSERT_NE(Object("BYDEFAULT", "DEFAULTHIDE\nUNHIDE_M_WON MISSION_CHECK1\n"), nullptr);
    EXPECT_TRUE(Shown("KEEP"));  // DONTHIDEUNHIDE: not hidden at reading either
    EXPECT_FALSE(Shown("BYDEFAULT"));
    Frame();
    EXPECT_TRUE(Shown("KEEP"));
    EXPECT_NEAR((Named("KEEP")->GetTranslation() - Vec3f(3, 0, 0)).GetNorm(), 0.0f, 1e-5f);
    M1->SetWon(true, true);
    Frame();
    EXPECT_TRUE(Shown("BYDEFAULT"));
    // Nothing is remembered from the frame before: once the win is taken back, no line is met and
    // the node falls back to hidden.
    M1->SetWon(false, true);
    Frame();
    EXPECT_FALSE(Shown("BYDEFAULT"));
}

TEST_F(ConditionTest, EventsActOnlyForTheirMissionAndLastUntilTheNextFrame) {
    Build({{"DEST01", nullptr, LevelObjectEntry::NODE, nullptr, nullptr, Vec3f(3, 0, 0)}});
    ASSERT_NE(Object("START", "HIDE_M_START MISSION_CHECK1\n"), nullptr);
    ASSERT_NE(Object("END", "TELEP_M_END MISSION_CHECK1 DEST01\n"), nullptr);
    ASSERT_NE(Object("DIED", "HIDE_P_DIED\n"), nullptr);
    // The same kind of event for the other mission, to show that the kind alone is not enough.
    ConditionSet other(CONDITION_KIND_MISSION_STARTED, M2);
    Cond->CheckOneCondition(&other);
    EXPECT_TRUE(Shown("START"));
    // The static form takes the set itself and reaches the current manager, here Cond; the event
    // acts at once, without a frame.
    IT_Condition::CheckOneCondition(ConditionSet(CONDITION_KIND_MISSION_STARTED, M1));
    EXPECT_FALSE(Shown("START"));
    EXPECT_TRUE(Shown("DIED"));
    Frame();
    // The frame carries no event, so HIDE_M_START is no longer met and the default visibility
    // returns.
    EXPECT_TRUE(Shown("START"));
    ConditionSet end(CONDITION_KIND_MISSION_CLEANED, M2);
    Cond->CheckOneCondition(&end);
    EXPECT_NEAR(Named("END")->GetTranslation().GetNorm(), 0.0f, 1e-5f);
    // The set is used again with only the mission changed, so the move below can come from nothing
    // but the match.
    end.Mission = M1;
    Cond->CheckOneCondition(&end);
    EXPECT_NEAR((Named("END")->GetTranslation() - Vec3f(3, 0, 0)).GetNorm(), 0.0f, 1e-5f);
    // P_DIED is met by a checkpoint respawn and needs no mission.
    IT_Condition::CheckOneCondition(ConditionSet(CONDITION_KIND_CHECKPOINT_RESPAWN));
    EXPECT_FALSE(Shown("DIED"));
    Frame();
    EXPECT_TRUE(Shown("DIED"));
}

TEST_F(ConditionTest, WatchedNodesPausesAndTheLookUpByName) {
    Build({{"WATCHED", nullptr, LevelObjectEntry::NODE, nullptr, nullptr, Vec3f(3, 0, 0)}});
    // Despite the UNHIDE_ at its head, this line does not show COPY because WATCHED is hidden;
    // COPY ends up hidden along with it.
    ASSERT_NE(Object("COPY", "UNHIDE_O_HIDDEN WATCHED\n"), nullptr);
    ASSERT_NE(Object("SMELLO", "HIDE_M_WON MISSION_CHECK1\n"), nullptr);
    ASSERT_NE(Object("SMELLO", "HIDE_PLATEFORM_WII\n"), nullptr);
    Frame();
    EXPECT_TRUE(Shown("COPY"));
    Named("WATCHED")->Hide(false);
    Frame();
    EXPECT_FALSE(Shown("COPY"));  // copies the watched node's hidden state
    // Two records named SMELLO: the first not hidden answers.
    ConditionObj* first = Cond->GetFirstUnhidedConditionName(Name_Z("SMELLO"));
    ASSERT_NE(first, nullptr);
    // COPY was read first and has index 0, so the two SMELLO records are 1 and 2. The second is
    // already hidden by its own line.
    EXPECT_EQ(first, Cond->GetObject(1));
    M1->SetWon(true, true);
    Frame();
    EXPECT_EQ(Cond->GetFirstUnhidedConditionName(Name_Z("SMELLO")), nullptr);
    EXPECT_EQ(Cond->GetFirstUnhidedConditionName(Name_Z("NOSMELLO")), nullptr);
    // A paused record leaves its node alone until it is unpaused.
    IT_Condition::PauseConditionObject(Named("COPY"));
    EXPECT_TRUE(Cond->GetObject(0)->Paused);
    // COPY would be shown in the next frame if it were not paused.
    Named("WATCHED")->UnHide(false);
    Frame();
    EXPECT_FALSE(Shown("COPY"));
    IT_Condition::UnPauseConditionObject(Named("COPY"));
    // The frame after the release catches up with what changed during the pause.
    Frame();
    EXPECT_TRUE(Shown("COPY"));
}

TEST_F(ConditionTest, TheWalkAddsEachNodeOnceAndRemovesOnRequest) {
    Build({{"A", nullptr, LevelObjectEntry::NODE, "CONDITION_OBJECT\nHIDE_G_DEMO\n"},
           {"CHILD", "A", LevelObjectEntry::NODE, "CONDITION_OBJECT\nDEFAULTHIDE\n"}});
    // One walk reads both parent and child, and CHILD is hidden at once, without a frame.
    Cond->ParseHierarchy(World->Root, false);
    EXPECT_EQ(Cond->GetNbObjects(), 2);
    EXPECT_FALSE(Shown("CHILD"));
    Cond->ParseHierarchy(World->Root, false);  // read already: nothing added
    EXPECT_EQ(Cond->GetNbObjects(), 2);
    // A node listed already ends the walk: a condition node added below it later is not read.
    Build({{"LATE", "A", LevelObjectEntry::NODE, "CONDITION_OBJECT\n"}});
    Cond->ParseHierarchy(World->Root, false);
    EXPECT_EQ(Cond->GetNbObjects(), 2);
    // With true the walk removes instead of adding: starting at A it takes out the record below
    // and leaves A's own, so two become one.
    Cond->ParseHierarchy(H(Named("A")), true);
    ASSERT_EQ(Cond->GetNbObjects(), 1);
    EXPECT_EQ(static_cast<Node_Z*>(Cond->GetObject(0)->Node), Named("A"));
    Cond->Minimize();
    EXPECT_EQ(Cond->GetNbObjects(), 0);
}

TEST_F(ConditionTest, AFullCutsceneHidesTheRecordsThatAskAndStopsTheOthers) {
    // HIDEBYRTC is a switch and not a rule, so this record has nothing to evaluate and an ordinary
    // frame leaves its node shown.
    ASSERT_NE(Object("RTC", "HIDEBYRTC\n"), nullptr);
    ASSERT_NE(Object("OTHER", "DEFAULTHIDE\nUNHIDE_PLATEFORM_WII\n"), nullptr);
    Frame();
    EXPECT_TRUE(Shown("RTC"));
    EXPECT_TRUE(Shown("OTHER"));
    // A cutscene that has started but is no full cutscene changes nothing.
    RtcScriptAgent_G::IsRtcReallyStarted = true;
    Frame();
    EXPECT_TRUE(Shown("RTC"));
}

// The game's activation reads the level's condition objects, smell nodes and jets through the
// script manager's scene managers.
TEST_F(ConditionTest, TheGamesActivationReadsTheLevelManagers) {
    Cond.reset();  // the script manager's own manager is the one the events reach
    // All three texts are in place before Build takes pointers into them. The jet's has no marker
    // line such as CONDITION_OBJECT or SMELL.
    Texts = {"CONDITION_OBJECT\nDEFAULTHIDE\nUNHIDE_M_END MISSION_CHECK1\n", "SMELL\n", "NBPARTICULES 4\n"};
    Build({{"OBJ", nullptr, LevelObjectEntry::NODE, Texts[0].c_str()},
           {"SNIFF", nullptr, LevelObjectEntry::NODE, Texts[1].c_str()},
           {"LIQUID_FLOW", nullptr, LevelObjectEntry::NODE, Texts[2].c_str()}});
    // Nothing here calls ParseHierarchy: the counts below come from the activation alone.
    Scripts->ActivateGame(Game);
    // The casts give null for an empty place as well as for a manager of another class, so the
    // three assertions check both.
    IT_Condition* conditions = dynamic_cast<IT_Condition*>(Scripts->GetSceneManager(6).GetPtr());
    Smell_G* smell = dynamic_cast<Smell_G*>(Scripts->GetSceneManager(4).GetPtr());
    LiquidFlow_G* liquid = dynamic_cast<LiquidFlow_G*>(Scripts->GetSceneManager(5).GetPtr());
    ASSERT_NE(conditions, nullptr);
    ASSERT_NE(smell, nullptr);
    ASSERT_NE(liquid, nullptr);
    EXPECT_EQ(IT_Condition::Get(), conditions);
    EXPECT_EQ(conditions->GetNbObjects(), 1);
    EXPECT_TRUE(conditions->IsActive());
    EXPECT_EQ(smell->SmellNodes.GetSize(), 1);
    ASSERT_EQ(liquid->GetNbStreams(), 1);
    EXPECT_EQ(liquid->GetStream(0)->NbParticles, 4);
    EXPECT_FALSE(Shown("OBJ"));
    // Sent without a frame after it, since the next one would bring back DEFAULTHIDE.
    IT_Condition::CheckOneCondition(ConditionSet(CONDITION_KIND_MISSION_CLEANED, M1));
    EXPECT_TRUE(Shown("OBJ"));
    Scripts->RemoveGame(Game);
    // The managers outlive the game's removal; only their lists are emptied, so the pointers taken
    // above are still used.
    EXPECT_EQ(conditions->GetNbObjects(), 0);
    EXPECT_EQ(smell->SmellNodes.GetSize(), 0);
    EXPECT_EQ(liquid->GetNbStreams(), 0);
}
