// MissionVolumeAgent_G: the mission from the node's name, the keywords, the float parameters,
// InitVolume's start-up rules, the entry tests and the start, the animated children, the kills of a
// won mission, the hide lists and the static queries.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include <memory>

#include "Engine/Anim/AnimFrame_Z.h"
#include "Game/Interface/ActionHelper_G.h"
#include "Game/Services/HVBGameMgr_G.h"
#include "Game/Services/MissionDef_G.h"
#include "Tests/Support/AssertCapture.h"
#include "Tests/Support/LevelObjectsFixture.h"

namespace {
// A manager that records the volumes it is asked to add.
struct AddingManager : MissionManager_G {
    static BaseObject_Z* New() { return new AddingManager; }
    std::vector<std::string> Added;
};

// Fixture for the mission volume tests. A test adds mission records, builds a volume on its node
// with Vol, then acts on it and reads the result from three places: the manager's list of
// missions, the queued script lines and the flags of the nodes.
class MissionVolumeTest : public LevelObjectsTest {
public:
    using LevelObjectsTest::Frozen;

protected:
    // Holds the prompts that volumes place while they are read. It is made after the base set-up
    // and destroyed before the base tear-down, so it lives only while the level does.
    std::unique_ptr<ActionHelper_G> Helpers;
    void SetUp() override {
        LevelObjectsTest::SetUp();
        Helpers = std::make_unique<ActionHelper_G>();
    }
    void TearDown() override {
        Helpers.reset();
        // SetDifficulty writes into the game manager's config, so the value is put back to 2 here
        // and a test that changed it does not pass its difficulty on.
        if (HVBGameMgr_G* g = HVBGameMgr_G::GetCurrent()) g->GetConfig().Difficulty = 2;
        LevelObjectsTest::TearDown();
    }
    // A mission volume named name with its lines, floats and sons (made after it), registered and
    // read (Reset).
    MissionVolumeAgent_G* Vol(const char* name, const char* lines = nullptr, std::vector<f32> floats = {},
                              std::vector<LevelObjectEntry> sons = {}, bool read = true) {
        // The volume goes first in the list because its sons name it as their parent. It stands at
        // (3, 0, 4), away from the origin, so a position read from it differs from a zeroed
        // vector.
        std::vector<LevelObjectEntry> list{{name, nullptr, LevelObjectEntry::VOLUME, lines, "MissionVolumeAgent_G", Vec3f(3, 0, 4), floats}};
        for (LevelObjectEntry& s : sons) list.push_back(s);
        Build(list);
        auto* v = AgentOn<MissionVolumeAgent_G>(name);
        // The result is null when no agent of this class is found on the node, so tests check it
        // before they use it.
        if (v) {
            Game_ZHdl g = Game;
            // Registration comes before the read and its order matters: when two volumes share a
            // record, the queries answer with the one registered first.
            v->RegisterWithGame(g);
            // With read false the volume is registered but its lines are not read yet, which lets
            // a test add nodes or records and then call InitVolume or Reset itself.
            if (read) v->Reset();
        }
        return v;
    }
    static Agent_ZHdl Hdl(BaseObject_Z* a) { return Agent_ZHdl(a->GetHandle()); }
    // A listed mission is bound to the volume (added; it runs once its queued line has run).
    bool BoundTo(const MissionVolumeAgent_G* v) const {
        // Compares the pointers only. A null v would match the always-running mission, whose
        // volume is null, so v has to be checked before this is asked.
        for (s32 i = 0; i < Missions()->GetNbMissions(); ++i)
            if (Missions()->GetMission(i)->GetMissionVolume() == v) return true;
        return false;
    }
    // The listed missions that have a volume (the always-running one has none).
    s32 WithVolume() const {
        s32 n = 0;
        // Each comparison adds 0 or 1. Unlike BoundTo, which stops at the first match, this count
        // shows a mission that was added twice.
        for (s32 i = 0; i < Missions()->GetNbMissions(); ++i) n += Missions()->GetMission(i)->GetMissionVolume() != nullptr;
        return n;
    }
    // A null node counts as not hidden, so a false answer does not by itself show that the node
    // exists.
    static bool Hidden(const Node_Z* n) { return n && (n->GetFlag() & NODE_HIDDEN) != 0; }
    static s32 Reports(const AssertCapture& c, const char* part) {
        s32 n = 0;
        // Counts the records whose message contains part, at most one for each record however
        // often the text occurs in it.
        for (const AssertRecord& r : c.records) n += r.message.find(part) != std::string::npos;
        return n;
    }
    void SetDifficulty(s32 d) {
        // Does nothing when there is no current game manager. The getters that scale read the
        // difficulty when called, so a volume need not be read again after this.
        if (HVBGameMgr_G* g = HVBGameMgr_G::GetCurrent()) g->GetConfig().Difficulty = d;
    }
    std::vector<std::string> StartLines() {
        std::vector<std::string> out;
        // rfind with position 0 can match only at the very start, so this is a prefix test: a line
        // that merely mentions StartMission further on is left out.
        for (const std::string& l : Queued())
            if (l.rfind("StartMission", 0) == 0) out.push_back(l);
        return out;
    }
};
}  // namespace

// The number in a name counts from 1 and is stored from 0: MISSION_GOTO3 gives 2 and
// MISSION_SWITCH24 gives 23. Numbers 0 and 25 are refused, and a refused name leaves both fields
// at their empty values, MISSION_TYPE_NONE and 0.
TEST_F(MissionVolumeTest, TheNodeNameGivesTheKindAndNumberAndBadNamesGiveNoneWithOneReport) {
    struct Case {
        const char* Name;
        MISSION_TYPE Kind;
        s32 Number;
        bool Reported;
    };
    const Case cases[] = {
        {"MISSION_GOTO3", MISSION_TYPE_GOTO, 2, false},     {"MISSION_SWITCH24", MISSION_TYPE_SWITCH, 23, false},
        {"MISSION_COLLECT1", MISSION_TYPE_COLLECT, 0, false}, {"MISSION_SWITCH0", MISSION_TYPE_NONE, 0, true},
        {"MISSION_RAFT25", MISSION_TYPE_NONE, 0, true},     {"MISSION_NOSUCH1", MISSION_TYPE_NONE, 0, true},
        {"GATE", MISSION_TYPE_NONE, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Made anew in each pass, so the count below covers only the reports of this name.
        AssertCapture capture;
        MissionVolumeAgent_G* v = Vol(c.Name);
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(v->MissionType, c.Kind);
        EXPECT_EQ(v->VolumeNumber, c.Number);
        EXPECT_EQ(Reports(capture, "no mission kind and number"), c.Reported ? 1 : 0);
        // A good name is not enough for a record: no test record was added here, so even the
        // accepted names end with a null MissionDef and without the name report.
        EXPECT_EQ(v->MissionDef, nullptr);  // no record in the level
    }
}

// Each row gives a volume a single line and checks the field it should reach. Then one volume with
// several lines shows what happens when a keyword comes twice.
TEST_F(MissionVolumeTest, EveryKeywordReachesItsFieldAndTheLastLineWins) {
    AddMission(MISSION_TYPE_GOTO, 1);
    MissionDef_G* other = AddMission(MISSION_TYPE_COLLECT, 2);
    struct Case {
        const char* Line;
        // A plain function pointer is enough, since the lambdas of the table capture nothing.
        bool (*Check)(const MissionVolumeAgent_G& v);
    };
    // Some rows pin down conversions: 12.7 is cut to 12, a play count of 300 is held at 255, and a
    // start base B1 is stored as _B1. Others expect no effect: the replay and play-through starts
    // stay off in the plain story, and an unknown word leaves the defaults.
    const Case cases[] = {
        {"MAP DOCKS", [](const MissionVolumeAgent_G& v) { return !std::strcmp(v.Map, "DOCKS"); }},
        {"TTPREVENTED 12.7", [](const MissionVolumeAgent_G& v) { return v.PreventedText == 12; }},
        {"START_BASE BASE2", [](const MissionVolumeAgent_G& v) { return !std::strcmp(v.StartBase, "BASE2"); }},
        {"PRERTCSTART PRE1", [](const MissionVolumeAgent_G& v) { return !std::strcmp(v.PreRtcStart, "PRE1"); }},
        {"RTCSTART RTC1 DAD", [](const MissionVolumeAgent_G& v) { return !std::strcmp(v.RtcStart, "RTC1") && !std::strcmp(v.RtcStartFather, "DAD"); }},
        {"TTAFTERSTART 44", [](const MissionVolumeAgent_G& v) { return v.TextAfterStart == 44; }},
        {"MPEGSTART M1", [](const MissionVolumeAgent_G& v) { return !std::strcmp(v.MpegStart, "M1"); }},
        {"CHANGELEVEL KITCHEN", [](const MissionVolumeAgent_G& v) { return !std::strcmp(v.ChangeLevel, "KITCHEN"); }},
        {"CHANGEPERSO P_FISH", [](const MissionVolumeAgent_G& v) { return !std::strcmp(v.ChangePerso, "P_FISH"); }},
        {"AUTOSTART", [](const MissionVolumeAgent_G& v) { return v.AutoStart; }},
        {"STARTEVENIFWON", [](const MissionVolumeAgent_G& v) { return v.StartEvenIfWon; }},
        {"AUTOSTARTIFNOTWON", [](const MissionVolumeAgent_G& v) { return v.AutoStartIfNotWon; }},
        {"AUTOSTARTFORREPLAY", [](const MissionVolumeAgent_G& v) { return !v.AutoStartForReplay; }},  // only outside the story
        {"NOTFORDEMO", [](const MissionVolumeAgent_G& v) { return v.NotForDemo; }},
        {"ENDOFDEMO", [](const MissionVolumeAgent_G& v) { return v.EndOfDemo; }},
        {"DONTASKFORSAVE", [](const MissionVolumeAgent_G& v) { return v.DontAskForSave; }},
        {"ASKFORSAVE", [](const MissionVolumeAgent_G& v) { return v.AskForSave; }},
        {"ONLYGAMENOTFINISHED", [](const MissionVolumeAgent_G& v) { return v.OnlyGameNotFinished; }},
        {"ASKFORSAVEAFTER", [](const MissionVolumeAgent_G& v) { return v.AskForSaveAfter; }},
        {"FAILUREAFTERCONTINUE", [](const MissionVolumeAgent_G& v) { return v.GetFailureAfterContinueAfterMission(); }},
        {"EVENIFPERSOFROZEN", [](const MissionVolumeAgent_G& v) { return v.EvenIfPersoFrozen; }},
        {"MISSIONINSMELLO", [](const MissionVolumeAgent_G& v) { return v.InSmello; }},
        {"ONLYINSTORYMODE", [](const MissionVolumeAgent_G& v) { return v.OnlyInStoryMode; }},
        {"NOTINREPLAYMODE", [](const MissionVolumeAgent_G& v) { return v.NotInReplayMode; }},
        {"ASKBEFORELAUNCH 77", [](const MissionVolumeAgent_G& v) { return v.AskBeforeLaunch && v.AskBeforeLaunchText == 77; }},
        {"MPEGBEFORECLOSE MB", [](const MissionVolumeAgent_G& v) { return !std::strcmp(v.MpegBeforeClose, "MB"); }},
        {"MPEGAFTERCLOSE MA", [](const MissionVolumeAgent_G& v) { return !std::strcmp(v.MpegAfterClose, "MA"); }},
        {"MPEGNEXTLEVEL MN", [](const MissionVolumeAgent_G& v) { return !std::strcmp(v.MpegNextLevel, "MN"); }},
        {"MPEGBETWEENLEVELS MW", [](const MissionVolumeAgent_G& v) { return !std::strcmp(v.MpegBetweenLevels, "MW"); }},
        {"MPEGAFTERRTCAFTERCLOSE MR", [](const MissionVolumeAgent_G& v) { return !std::strcmp(v.MpegAfterRtcAfterClose, "MR"); }},
        {"RTCBEFORECLOSE RB FB", [](const MissionVolumeAgent_G& v) { return !std::strcmp(v.RtcBeforeClose, "RB") && !std::strcmp(v.RtcBeforeCloseFather, "FB"); }},
        {"ORIGINLEVEL DOCK P_KAVO B1", [](const MissionVolumeAgent_G& v) { return !std::strcmp(v.DestLevel, "DOCK") && !std::strcmp(v.DestPerso, "P_KAVO") && !std::strcmp(v.DestStartBase, "_B1"); }},
        {"DESTINATIONLEVEL HALL P_FISH B2", [](const MissionVolumeAgent_G& v) { return !std::strcmp(v.DestLevel, "HALL") && !std::strcmp(v.DestStartBase, "_B2"); }},
        {"ORIGINSUCCESSLEVEL TOP P_KAVO B3", [](const MissionVolumeAgent_G& v) { return !std::strcmp(v.SuccessLevel, "TOP") && !std::strcmp(v.SuccessStartBase, "_B3"); }},
        {"LOSELEVEL LOW P_KAVO B4", [](const MissionVolumeAgent_G& v) { return !std::strcmp(v.LoseLevel, "LOW") && !std::strcmp(v.LosePerso, "P_KAVO") && !std::strcmp(v.LoseStartBase, "_B4"); }},
        {"BACKTOMENUDEMO", [](const MissionVolumeAgent_G& v) { return v.BackToMenuDemo; }},
        {"BACKTOMENUREPLAY", [](const MissionVolumeAgent_G& v) { return v.BackToMenuReplay; }},
        {"INACTIVE_IN_MISSION", [](const MissionVolumeAgent_G& v) { return v.InactiveInMission; }},
        {"RTCAFTERCLOSE RA FA", [](const MissionVolumeAgent_G& v) { return !std::strcmp(v.RtcAfterClose, "RA") && !std::strcmp(v.RtcAfterCloseFather, "FA"); }},
        {"OBJTT 901", [](const MissionVolumeAgent_G& v) { return v.ObjectiveText == 901; }},
        {"POINTJUMP", [](const MissionVolumeAgent_G& v) { return v.PointJump != 0; }},
        {"OBJTEXTURE PIC_OBJ", [](const MissionVolumeAgent_G& v) { return v.ObjectiveTexture == Name_Z("PIC_OBJ"); }},
        {"KILLENEMYIFWON", [](const MissionVolumeAgent_G& v) { return v.KillEnemyIfWonFlag; }},
        {"STARTWHENNBTIME 300", [](const MissionVolumeAgent_G& v) { return v.StartWhenNbTime && v.RequiredPlayCount == 255; }},
        {"DONTINCREASENBTIMEPLAYED", [](const MissionVolumeAgent_G& v) { return !v.IncreaseTimesPlayed; }},
        {"FREEZEPLAYERWHENSTART", [](const MissionVolumeAgent_G& v) { return v.FreezePlayerWhenStart; }},
        {"AUTOSTARTAUTOCOMPLETION", [](const MissionVolumeAgent_G& v) { return !v.AutoStart; }},  // only with the play-through
        {"autostart", [](const MissionVolumeAgent_G& v) { return v.AutoStart; }},                 // any case
        {"NOSUCHWORD 1 2", [](const MissionVolumeAgent_G& v) { return !v.AutoStart && v.IncreaseTimesPlayed; }},
    };
    s32 n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Line);
        const std::string name = "MISSION_GOTO1";
        // Every pass uses the same node name, so the list of made nodes is emptied first and the
        // lookup by name is not left with an older node.
        Made.clear();
        MissionVolumeAgent_G* v = Vol(name.c_str(), c.Line, {}, {}, false);
        ASSERT_NE(v, nullptr);
        // Vol was told not to read, so this is the first read of the line, made through InitVolume
        // directly and not through Reset.
        v->InitVolume();
        EXPECT_TRUE(c.Check(*v));
        ++n;
        // Takes this pass's volume off the list, as the next pass registers another one for the
        // same record.
        v->RemoveFromList();
    }
    // The current level's missions by name, and the last line wins.
    Made.clear();
    // OBJTT overwrites, so 1 then 2 leaves 2, while PREVENTSTART appends to an array and counts
    // its entries. Both mission names have to resolve to the record added above, not just be
    // stored as text.
    MissionVolumeAgent_G* v = Vol("MISSION_GOTO1", "ONLYSTART MISSION_COLLECT2\nPREVENTSTART MISSION_COLLECT2\nOBJTT 1\nOBJTT 2");
    EXPECT_EQ(v->OnlyStartMission, other);
    EXPECT_EQ(v->PreventCount, 1);
    EXPECT_EQ(v->PreventMissions[0], other);
    EXPECT_EQ(v->ObjectiveText, 2);
}

// Bad input must neither overrun a field nor stop the read. Each faulty line gives one report, and
// the lines after it are still handled.
TEST_F(MissionVolumeTest, LongWordsAreCutBadNumbersKeepTheDefaultAndMissingMissionsAreReported) {
    AddMission(MISSION_TYPE_GOTO, 1);
    AssertCapture capture;
    // Forty letters against a limit of 31 and eighteen characters against a limit of 15, so both
    // words must be cut. The word twelve is no number, so ObjectiveText keeps its default of -1.
    std::string lines = "CHANGELEVEL " + std::string(40, 'L') + "\nMPEGSTART 0123456789ABCDEFGH\nOBJTT twelve\n";
    // Each of these names a mission that does not exist. The last two take a level and a mission,
    // and the report for ORIGINMISSION quotes both words.
    lines += "PREVENTSTART NOSUCH\nONLYSTART NOSUCH\nCANSTARTIFWON LEVEL NOSUCH\nORIGINMISSION NOLEVEL NOSUCH\n";
    // Seventeen valid lines against room for 16: the count stops at 16 and the overflow is
    // reported once.
    for (s32 i = 0; i < 17; ++i) lines += "PREVENTSTART MISSION_GOTO1\n";
    MissionVolumeAgent_G* v = Vol("MISSION_GOTO1", lines.c_str());
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(std::string(v->ChangeLevel), std::string(31, 'L'));
    EXPECT_EQ(std::string(v->MpegStart), "0123456789ABCDE");
    EXPECT_EQ(Reports(capture, "CHANGELEVEL cut to 31"), 1);
    EXPECT_EQ(Reports(capture, "MPEGSTART cut to 15"), 1);
    EXPECT_EQ(v->ObjectiveText, -1);
    EXPECT_EQ(Reports(capture, "OBJTT wants a number"), 1);
    EXPECT_EQ(v->PreventCount, 16);
    EXPECT_EQ(Reports(capture, "more than 16 PREVENTSTART"), 1);
    EXPECT_EQ(Reports(capture, "PREVENTSTART names no mission"), 1);
    EXPECT_EQ(Reports(capture, "ONLYSTART names no mission"), 1);
    EXPECT_EQ(Reports(capture, "CANSTARTIFWON names no mission"), 1);
    EXPECT_EQ(Reports(capture, "Unknown mission NOLEVEL NOSUCH"), 1);
    EXPECT_NE(v->MissionDef, nullptr);  // the name's record is kept
    // A mission name without record is reported once per read, the instant kind not.
    capture.Clear();
    Vol("MISSION_COLLECT5");
    Vol("MISSION_CHECK5");
    EXPECT_EQ(Reports(capture, "Mission non d"), 1);
}

// Three steps in turn: the rounding helper alone, then the place of each float in the list, then
// the getters that scale with the difficulty.
TEST_F(MissionVolumeTest, FloatParametersRoundClampAndScaleWithTheDifficulty) {
    struct Round {
        f32 In;
        s32 Out;
    };
    // The results fit adding 0.5 and cutting toward zero: 2.49 becomes 2.99 and gives 2, 2.5
    // becomes 3.0 and gives 3, -0.6 becomes -0.1 and gives 0. Values beyond the s32 range stop at
    // its ends, and a NaN gives 0.
    for (const Round& r : {Round{2.49f, 2}, Round{2.5f, 3}, Round{-0.6f, 0}, Round{3e9f, 2147483647}, Round{-3e9f, -2147483647 - 1},
                           Round{std::nanf(""), 0}})
        EXPECT_EQ(MissionVolumeAgent_G::RoundParam(r.In), r.Out) << r.In;
    AddMission(MISSION_TYPE_GOTO, 1);
    // The floats go by position: 50 is the total time, 7 the added time, 2.5 and 2.49 the two
    // rounded integers, 0.8 the ghost distance, 31.6 the entry text and 6.5 the last parameter.
    MissionVolumeAgent_G* v = Vol("MISSION_GOTO1", nullptr, {50.0f, 7.0f, 2.5f, 2.49f, 0.8f, 31.6f, 6.5f});
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->GetAddedTime(), 7.0f);
    EXPECT_EQ(v->IntParamA, 3);
    EXPECT_EQ(v->IntParamB, 2);
    // The 0.8 given is not used: a ghost distance under 1 is replaced by 15.
    EXPECT_EQ(v->GhostDistance, 15.0f);  // below 1
    EXPECT_EQ(v->EntryText, 32);
    EXPECT_EQ(v->FloatParam6, 6.5f);
    // Difficulty 4 gives the bare 50, and each level below it adds 15. At difficulty 1, three
    // levels down, that is 50 + 3 * 15 = 95.
    const f32 totals[] = {110.0f, 95.0f, 80.0f, 65.0f, 50.0f};
    for (s32 d = 0; d < 5; ++d) {
        SetDifficulty(d);
        EXPECT_FLOAT_EQ(v->GetTotalTime(), totals[d]) << d;
    }
    // Set directly to a round value. Difficulty 4 returns it as it is and each level below adds 2,
    // so difficulty 0 gives 20 + 4 * 2 = 28.
    v->GhostDistance = 20.0f;
    const f32 ghosts[] = {28.0f, 26.0f, 24.0f, 22.0f, 20.0f};
    for (s32 d = 0; d < 5; ++d) {
        SetDifficulty(d);
        EXPECT_FLOAT_EQ(v->GetGhostDistance(), ghosts[d]) << d;
    }
    // The volume has no materials, so index 0 is already past the end. Like a negative index, it
    // gives an invalid handle.
    EXPECT_FALSE(v->GetMaterial(0).IsValid());
    EXPECT_FALSE(v->GetMaterial(-1).IsValid());
    EXPECT_EQ(v->GetNbMaterial(), 0);
}

// The sons are found by their names. The state of the record then decides which of them are
// started, and the setting of the mission's kind decides whether they are shown.
TEST_F(MissionVolumeTest, InitVolumeFindsItsChildrenAndRefreshesTheirState) {
    MissionDef_G* def = AddMission(MISSION_TYPE_GOTO, 1);
    // Won before the read, so the volume meets a mission finished earlier: the win son must jump
    // to its end instead of playing.
    def->SetWon(true, false);
    // The setting belongs to the kind and not to one volume, so it has to be in place before the
    // read that applies it.
    MissionManager_G::GetMissionInfo(MISSION_TYPE_GOTO)->HideVolumeSons = 1;
    MissionVolumeAgent_G* v =
        Vol("MISSION_GOTO1", "NOTHING", {},
            {{"OPEN", "MISSION_GOTO1", LevelObjectEntry::VOLUME},
             {"WIN", "MISSION_GOTO1", LevelObjectEntry::VOLUME},
             {"OPENNOTWON", "MISSION_GOTO1", LevelObjectEntry::VOLUME},
             {"START", "MISSION_GOTO1", LevelObjectEntry::NODE},
             {"ABANDON", "MISSION_GOTO1", LevelObjectEntry::VOLUME},
             {"MISSIONHIDE", "MISSION_GOTO1", LevelObjectEntry::VOLUME},
             {"ACTIONHELPER", "MISSION_GOTO1", LevelObjectEntry::NODE},
             {"IT_MARKER", "MISSION_GOTO1", LevelObjectEntry::SURFACE, "ONLYWITHKAVO"}},
            false);
    ASSERT_NE(v, nullptr);
    v->Reset();
    EXPECT_EQ(v->MissionDef, def);
    EXPECT_EQ(v->OpenVolume.GetPtr(), Named("OPEN"));
    EXPECT_EQ(v->WinVolume.GetPtr(), Named("WIN"));
    EXPECT_EQ(v->OpenNotWonVolume.GetPtr(), Named("OPENNOTWON"));
    EXPECT_EQ(v->AbandonVolume.GetPtr(), Named("ABANDON"));
    EXPECT_EQ(v->MissionHideVolume.GetPtr(), Named("MISSIONHIDE"));
    EXPECT_EQ(v->GetStartNode().GetPtr(), Named("START"));
    EXPECT_TRUE(v->OpenStarted);      // opened
    EXPECT_TRUE(v->WinStarted);       // won: put at its end at once
    // This son stands for opened but not yet won, so the won record keeps it from starting
    // although the mission is opened.
    EXPECT_FALSE(v->OpenNotWonStarted);
    EXPECT_TRUE(v->LastVolumeWin);
    // The son named ACTIONHELPER makes one prompt, tied both to its node and to the mission
    // record.
    ASSERT_EQ(Helpers->GetNbActionHelpers(), 1);
    EXPECT_EQ(Helpers->GetActionHelperAt(0)->Node.GetPtr(), Named("ACTIONHELPER"));
    EXPECT_EQ(Helpers->GetActionHelperAt(0)->Mission, def);
    // The kind hides its sons, the volume node shown again.
    EXPECT_TRUE(Hidden(Named("OPEN")));
    // Hiding the sons must not leave the volume's own node hidden.
    EXPECT_FALSE(Hidden(Named("MISSION_GOTO1")));
    // A second read places no second prompt.
    v->Reset();
    EXPECT_EQ(Helpers->GetNbActionHelpers(), 1);
    // The hide volumes by kind: AbandonMission hides every child volume.
    Named("OPEN")->UnHide(false);
    Named("START")->UnHide(false);
    v->AbandonMission();
    EXPECT_TRUE(Hidden(Named("OPEN")));
    EXPECT_FALSE(Hidden(Named("START")));  // no volume
}

// Each block uses a mission number of its own, so what one read did to its record and node cannot
// account for the next result.
TEST_F(MissionVolumeTest, InitVolumeHidesOrClosesByPlatformOriginAndAutoStart) {
    // Not on this console: closed, not won, hidden.
    MissionDef_G* pc = AddMission(MISSION_TYPE_GOTO, 1);
    // Set before Vol, since it is the read that acts on the mask. It takes back the win set just
    // below and hides the node.
    pc->PlatformMask = MISSION_PLATFORM_PC;
    pc->SetWon(true, false);
    Vol("MISSION_GOTO1");
    EXPECT_FALSE(pc->IsOpened(false) || pc->IsWon(false));
    EXPECT_TRUE(Hidden(Named("MISSION_GOTO1")));
    // RESETMISSIONNOTWON: a reference not won unwins this one.
    MissionDef_G* ref = AddMission(MISSION_TYPE_COLLECT, 1);
    MissionDef_G* mine = AddMission(MISSION_TYPE_GOTO, 2);
    mine->SetWon(true, false);
    Vol("MISSION_GOTO2", "RESETMISSIONNOTWON MISSION_COLLECT1");
    EXPECT_FALSE(mine->IsWon(false));
    (void)ref;
    // Outside the story, NOTINREPLAYMODE hides; in it, not.
    AddMission(MISSION_TYPE_GOTO, 3);
    // The launcher is switched before Vol because the keyword is judged during the read. It goes
    // back to the story before the next block.
    Launch(LAUNCHER_MINIGAME_MENU);
    Vol("MISSION_GOTO3", "NOTINREPLAYMODE");
    EXPECT_TRUE(Hidden(Named("MISSION_GOTO3")));
    Launch(LAUNCHER_STORY);
    AddMission(MISSION_TYPE_GOTO, 4);
    Vol("MISSION_GOTO4", "ONLYINSTORYMODE");
    EXPECT_FALSE(Hidden(Named("MISSION_GOTO4")));
    // AUTOSTART: started at once (forced), then the volume node hidden, not its sons.
    AddMission(MISSION_TYPE_GOTO, 5);
    MissionVolumeAgent_G* a = Vol("MISSION_GOTO5", "AUTOSTART", {}, {{"START", "MISSION_GOTO5", LevelObjectEntry::NODE}});
    ASSERT_NE(a, nullptr);
    // One mission with a volume in all, so none of the volumes read earlier in this test has
    // started anything.
    EXPECT_EQ(WithVolume(), 1);
    EXPECT_TRUE(BoundTo(a));
    EXPECT_TRUE(Hidden(Named("MISSION_GOTO5")));
    // Being listed is only half of a start. The mission runs through its queued line, and there
    // must be exactly one.
    ASSERT_EQ(StartLines().size(), 1u);
    // A running mission is bound again by the next read (no second mission).
    a->Reset();
    EXPECT_EQ(WithVolume(), 1);
}

// The same keyword is read with the tool off and then on. Each pass has its own mission, so the
// first cannot affect the second.
TEST_F(MissionVolumeTest, ThePlayThroughsAutomaticStartRunsOnlyWhileTheToolIsActive) {
    for (const bool active : {false, true}) {
        SCOPED_TRACE(active ? "tool active" : "tool off");
        // Has to be set before Vol: the keyword turns into AutoStart, or is dropped, while the
        // lines are read.
        Hud()->AutoCompletionActive = active;
        const std::string name = active ? "MISSION_GOTO2" : "MISSION_GOTO1";
        AddMission(MISSION_TYPE_GOTO, active ? 2 : 1)->SetOpened(true);
        MissionVolumeAgent_G* v = Vol(name.c_str(), "AUTOSTARTAUTOCOMPLETION");
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(v->AutoStart, active);
        EXPECT_EQ(BoundTo(v), active);
        EXPECT_EQ(Hidden(Named(name.c_str())), active);  // an auto-started volume never triggers on entry
    }
    // Put back after the last pass, which leaves the tool active.
    Hud()->AutoCompletionActive = false;
}

// In the story a won mission does not start again by AUTOSTART unless STARTEVENIFWON is given,
// while from the championship it does. AUTOSTARTFORREPLAY works only outside the story.
// AUTOSTARTIFNOTWON holds firm: STARTEVENIFWON does not override it.
TEST_F(MissionVolumeTest, TheAutomaticStartTable) {
    struct Case {
        const char* Line;
        bool Won;
        LAUNCHER From;
        bool Starts;
    };
    const Case cases[] = {
        {"AUTOSTART", false, LAUNCHER_STORY, true},
        {"AUTOSTART", true, LAUNCHER_STORY, false},
        {"AUTOSTART\nSTARTEVENIFWON", true, LAUNCHER_STORY, true},
        {"AUTOSTART", true, LAUNCHER_CHAMPIONSHIP, true},
        {"AUTOSTARTFORREPLAY", true, LAUNCHER_MINIGAME_MENU, true},
        {"AUTOSTARTFORREPLAY", false, LAUNCHER_STORY, false},
        {"AUTOSTARTIFNOTWON", false, LAUNCHER_STORY, true},
        {"AUTOSTARTIFNOTWON\nSTARTEVENIFWON", true, LAUNCHER_STORY, false},
        {"NOTHING", false, LAUNCHER_STORY, false},
    };
    s32 n = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.Line) + (c.Won ? " won" : " not won"));
        // Comes before Vol, as the automatic start is decided inside the read.
        Launch(c.From);
        MissionDef_G* def = AddMission(MISSION_TYPE_GOTO, n);
        def->SetWon(c.Won, false);
        // Opened in every row, so a row that does not start is stopped by its keywords, the win or
        // the launcher and not by a closed mission.
        def->SetOpened(true);
        const std::string name = "MISSION_GOTO" + std::to_string(n++);
        MissionVolumeAgent_G* v = Vol(name.c_str(), c.Line);
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(BoundTo(v), c.Starts);
        // Ends the mission this row may have started, so the next row begins with none running.
        Missions()->ReleaseAllMissions(false, false);
        Launch(LAUNCHER_STORY);
    }
}

// Each row changes one thing about an opened mission that would otherwise start, then lets the
// player enter. The frozen and won rows come in pairs, with and without the keyword that lifts the
// rule.
TEST_F(MissionVolumeTest, EveryStopRuleOfTheEntry) {
    struct Case {
        const char* Name;
        const char* Lines;
        // Runs after the volume has been read, so the change meets the entry test and not the
        // start-up rules. A platform mask set before the read would already have closed the
        // mission there.
        void (*Arrange)(MissionVolumeTest& t, MissionDef_G* def, MissionDef_G* other);
        bool Starts;
    };
    const Case cases[] = {
        {"an opened mission", "NOTHING", [](MissionVolumeTest&, MissionDef_G*, MissionDef_G*) {}, true},
        {"not opened", "NOTHING", [](MissionVolumeTest&, MissionDef_G* d, MissionDef_G*) { d->SetOpened(false); }, false},
        {"won", "NOTHING", [](MissionVolumeTest&, MissionDef_G* d, MissionDef_G*) { d->SetWon(true, false); }, false},
        {"won, STARTEVENIFWON", "STARTEVENIFWON", [](MissionVolumeTest&, MissionDef_G* d, MissionDef_G*) { d->SetWon(true, false); }, true},
        {"not on this console", "NOTHING", [](MissionVolumeTest&, MissionDef_G* d, MissionDef_G*) { d->PlatformMask = MISSION_PLATFORM_PC; }, false},
        {"frozen", "NOTHING", [](MissionVolumeTest& t, MissionDef_G*, MissionDef_G*) { t.Frozen(true); }, false},
        {"frozen, EVENIFPERSOFROZEN", "EVENIFPERSOFROZEN", [](MissionVolumeTest& t, MissionDef_G*, MissionDef_G*) { t.Frozen(true); }, true},
        {"POINTJUMP", "POINTJUMP", [](MissionVolumeTest&, MissionDef_G*, MissionDef_G*) {}, false},
        {"ONLYSTART not running", "ONLYSTART MISSION_COLLECT1", [](MissionVolumeTest&, MissionDef_G*, MissionDef_G*) {}, false},
        {"STARTWHENNBTIME 1, played 0", "STARTWHENNBTIME 1", [](MissionVolumeTest&, MissionDef_G*, MissionDef_G*) {}, false},
        {"STARTWHENNBTIME 0, played 0", "STARTWHENNBTIME 0", [](MissionVolumeTest&, MissionDef_G*, MissionDef_G*) {}, true},
    };
    s32 n = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        MissionDef_G* def = AddMission(MISSION_TYPE_GOTO, n);
        // Must exist before Vol, because ONLYSTART looks its mission up during the read. It is
        // never started, so that row has to refuse.
        MissionDef_G* other = AddMission(MISSION_TYPE_COLLECT, 1);
        def->SetOpened(true);
        const std::string name = "MISSION_GOTO" + std::to_string(n++);
        MissionVolumeAgent_G* v = Vol(name.c_str(), c.Lines);
        // The first row makes the main player and later rows use the same one.
        Player_G* p = Scripts->GetMainPlayer(0) ? Scripts->GetMainPlayer(0) : MainPlayer();
        ASSERT_TRUE(v && p);
        c.Arrange(*this, def, other);
        // Drops whatever the read or the arrangement queued, so the count below covers the entry
        // alone.
        ClearQueue();
        v->DelayedEntering(Hdl(p));
        EXPECT_EQ(BoundTo(v), c.Starts);
        EXPECT_EQ(StartLines().size(), c.Starts ? 1u : 0u);
        Missions()->ReleaseAllMissions(false, false);
        Frozen(false);
        // Together with the release and the unfreezing above, this undoes the row: the player
        // leaves the volume before the next one is built.
        v->Exiting(Hdl(p));
    }
}

// The same volume is entered twice, first while the preventing mission runs and then without it.
// Only the second entry may queue anything. The sixth float, 12, is the entry text.
TEST_F(MissionVolumeTest, APreventingMissionShowsItsTextAndTheEntryTextIsQueued) {
    MissionDef_G* def = AddMission(MISSION_TYPE_GOTO, 1);
    MissionDef_G* prevent = AddMission(MISSION_TYPE_COLLECT, 1);
    def->SetOpened(true);
    MissionVolumeAgent_G* v = Vol("MISSION_GOTO1", "PREVENTSTART MISSION_COLLECT1\nTTPREVENTED 33", {0, 0, 0, 0, 0, 12.0f});
    Player_G* p = MainPlayer();
    ASSERT_TRUE(v && p);
    // The preventing mission runs: nothing starts and no entry text is queued.
    MissionVolumeAgent_G* pv = Vol("MISSION_COLLECT1");
    Missions()->AddMission(pv, true);
    // GetIdMission gives -1 for a mission that is not listed. Without this check, a refusal
    // further down might have some other cause.
    ASSERT_NE(Missions()->GetIdMission(prevent), -1);
    ClearQueue();
    v->DelayedEntering(Hdl(p));
    EXPECT_FALSE(BoundTo(v));
    // The whole queue is checked and not only the start lines, so an entry text queued ahead of
    // the refusal would show up too.
    EXPECT_TRUE(Queued().empty());
    Missions()->ReleaseAllMissions(false, false);
    // Otherwise the entry text, then VOID, then the start.
    ClearQueue();
    v->DelayedEntering(Hdl(p));
    const std::vector<std::string> q = Queued();
    // An assert and not an expect, since the lines below index the first three entries.
    ASSERT_GE(q.size(), 3u);
    // The first argument depends on whether that character is available, 165 if so and -1 if not.
    // The 12 is the entry text from the float list.
    EXPECT_EQ(q[0], Scripts->IsQivraneAvailable() ? "AddTextInfos 165 12" : "AddTextInfos -1 12");
    EXPECT_EQ(q[1], "VOID");
    EXPECT_EQ(q[2].rfind("StartMission ", 0), 0u);
}

// An instant kind has no running phase: the entry itself sets the win, and no mission object or
// StartMission line is made.
TEST_F(MissionVolumeTest, AnInstantMissionIsWonAtOnceAndASecondEntryOnlyRefreshes) {
    // Every level holds its 24 instant missions.
    MissionDef_G* def = Progress()->GetMission(MISSION_TYPE_CHECK, 0);
    ASSERT_NE(def, nullptr);
    def->SetOpened(true);
    MissionVolumeAgent_G* v = Vol("MISSION_CHECK1", "NOTHING", {}, {{"WIN", "MISSION_CHECK1", LevelObjectEntry::VOLUME}});
    Player_G* p = MainPlayer();
    ASSERT_TRUE(v && p);
    EXPECT_FALSE(v->WinStarted);
    // The counter is static and other tests move it as well, so only the difference from here is
    // compared.
    const s32 checks = MissionVolumeAgent_G::AnimChecks;
    v->DelayedEntering(Hdl(p));
    EXPECT_TRUE(def->IsWon(false));
    EXPECT_TRUE(v->WinStarted);
    EXPECT_EQ(MissionVolumeAgent_G::AnimChecks, checks + 1);
    EXPECT_EQ(WithVolume(), 0);  // no mission object for an instant kind
    // The mission is already won, so this entry changes no record. It still runs one more check of
    // the animated sons, which makes two in all.
    v->DelayedEntering(Hdl(p));
    EXPECT_EQ(MissionVolumeAgent_G::AnimChecks, checks + 2);
    EXPECT_TRUE(StartLines().empty());
}

// The entry opens a menu in place of starting the mission. The menu gets the volume's id, so the
// answer can be led back to this volume.
TEST_F(MissionVolumeTest, AskBeforeLaunchOpensTheQuestionWithTheVolumeIdAndAForcedStartSkipsIt) {
    MissionDef_G* def = AddMission(MISSION_TYPE_GOTO, 1);
    def->SetOpened(true);
    MissionVolumeAgent_G* v = Vol("MISSION_GOTO1", "ASKBEFORELAUNCH 55");
    Player_G* p = MainPlayer();
    ObjectsGame_Z* objects = Game->Objects;
    ASSERT_TRUE(v && p && objects);
    objects->FirstVp = 0;
    // These are static because the hooks are plain function pointers: a lambda that captured
    // locals could not be assigned to them, but one may use statics.
    static Agent_Z logic;
    logic.EnableKindFlag(0x20);
    static s32 menu = -1;
    static MenuParams asked;
    // The hooks are global, so a full copy is kept and put back right after the entry, before the
    // results are checked.
    const PlayerHooks_G saved = gPlayerHooks;
    gPlayerHooks.GetLogicAgent = [](Player_G*) { return &logic; };
    // Copies the parameters instead of keeping the pointer, which need not stay valid once the
    // call has returned.
    gPlayerHooks.PauseGame = [](Agent_Z*, s32, s32 m, MenuParams* params) { menu = m, asked = *params; };
    v->DelayedEntering(Hdl(p));
    gPlayerHooks = saved;
    EXPECT_FALSE(BoundTo(v));
    EXPECT_EQ(menu, MISSION_ASK_LAUNCH_MENU);
    // Word 0 is the volume's id, which is above 0 for a registered volume, and word 1 is the text
    // number from the ASKBEFORELAUNCH line.
    EXPECT_EQ(asked.Words[0], v->GetVolumeId());
    EXPECT_GT(asked.Words[0], 0);
    EXPECT_EQ(asked.Words[1], 55);
    EXPECT_EQ(asked.Words[2], 1);
    EXPECT_EQ(asked.Words[3], -1);
    // The true forces the start. That is how the mission can begin after the question without the
    // question being asked again.
    v->StartMission(true, p);
    EXPECT_TRUE(BoundTo(v));
}

// Both missions are opened and both volumes hold the player, so the keyword alone decides which
// one the jump starts.
TEST_F(MissionVolumeTest, ThePointJumpStartsOnlyWithPointJump) {
    MissionDef_G* a = AddMission(MISSION_TYPE_GOTO, 1);
    MissionDef_G* b = AddMission(MISSION_TYPE_GOTO, 2);
    a->SetOpened(true), b->SetOpened(true);
    MissionVolumeAgent_G* jump = Vol("MISSION_GOTO1", "POINTJUMP");
    MissionVolumeAgent_G* plain = Vol("MISSION_GOTO2", "NOTHING");
    Player_G* p = MainPlayer();
    ASSERT_TRUE(jump && plain && p);
    // With POINTJUMP the entry only notes that the player is inside. The start waits for
    // CheckPlayerPointJump.
    jump->DelayedEntering(Hdl(p));
    EXPECT_FALSE(BoundTo(jump));
    EXPECT_TRUE(jump->PlayerInside);
    // Set by hand, as a real entry would start this volume's mission at once and leave nothing for
    // the jump to tell apart.
    plain->PlayerInside = true;
    MissionVolumeAgent_G::CheckPlayerPointJump(p);
    EXPECT_TRUE(BoundTo(jump));
    // The flag is used up by the start, so a second jump does not find the player waiting here.
    // The plain volume keeps its flag, since the jump passes it over.
    EXPECT_FALSE(jump->PlayerInside);
    EXPECT_TRUE(plain->PlayerInside);
    EXPECT_FALSE(BoundTo(plain));
}

// Changing a record does nothing to the sons until CheckAnims compares it with what has been
// started. The test walks through closed, opened, won and closed again, calling it after each
// change.
TEST_F(MissionVolumeTest, CheckAnimsFollowsOpenedAndWonChangesAndAutostartChecks) {
    MissionDef_G* def = AddMission(MISSION_TYPE_GOTO, 1);
    // Closed before the read, so neither a son nor the automatic start can begin there.
    def->SetOpened(false);
    MissionVolumeAgent_G* v = Vol("MISSION_GOTO1", "AUTOSTARTIFNOTWON", {},
                                  {{"OPEN", "MISSION_GOTO1", LevelObjectEntry::VOLUME},
                                   {"WIN", "MISSION_GOTO1", LevelObjectEntry::VOLUME},
                                   {"OPENNOTWON", "MISSION_GOTO1", LevelObjectEntry::VOLUME}});
    ASSERT_NE(v, nullptr);
    EXPECT_FALSE(v->OpenStarted || v->WinStarted || v->OpenNotWonStarted);
    EXPECT_FALSE(BoundTo(v));
    def->SetOpened(true);
    MissionVolumeAgent_G::CheckAnims();
    // Opened and not won fits two sons at once, OPEN and OPENNOTWON.
    EXPECT_TRUE(v->OpenStarted && v->OpenNotWonStarted);
    EXPECT_FALSE(v->WinStarted);
    def->SetWon(true, false);
    MissionVolumeAgent_G::CheckAnims();
    EXPECT_TRUE(v->WinStarted);
    // This is the difference from a win already present at the read: there the son is put at its
    // end and LastVolumeWin is true.
    EXPECT_FALSE(v->LastVolumeWin);  // played, not put at its end
    def->SetOpened(false);
    MissionVolumeAgent_G::CheckAnims();
    // OpenStarted follows the record both ways, so a mission that closes can play its opening
    // again later.
    EXPECT_FALSE(v->OpenStarted);
    // CheckAutostartMission: an opened, not won mission starts for main player 0.
    def->SetOpened(true), def->SetWon(false, false);
    v->CheckAutostartMission();
    EXPECT_FALSE(BoundTo(v));  // no main player yet
    MainPlayer();
    v->CheckAutostartMission();
    EXPECT_TRUE(BoundTo(v));
    // The mission is already listed, so the repeated call must not add another. WithVolume would
    // show it, BoundTo would not.
    v->CheckAutostartMission();
    EXPECT_EQ(WithVolume(), 1);
}

// Covers the static helpers, which work on a handle or on the registered volumes and need no
// volume of their own.
TEST_F(MissionVolumeTest, VolumeHideStopsAtTheFirstEmptyEntryAndQueriesAnswerTheFirstRegistered) {
    Build({{"H1", nullptr, LevelObjectEntry::NODE}, {"H2", nullptr, LevelObjectEntry::NODE}, {"H3", nullptr, LevelObjectEntry::NODE},
           {"LIST", nullptr, LevelObjectEntry::VOLUME, nullptr, nullptr, Vec3f(0, 0, 0), {}, {"H1", "H2", "", "H3"}}});
    // The list holds H1, H2, an empty entry and H3. The walk ends at the empty entry, so H3 is not
    // reached and stays as it was.
    MissionVolumeAgent_G::VolumeHide(BaseObject_ZHdl(Named("LIST")->GetHandle()), true);
    EXPECT_TRUE(Hidden(Named("H1")) && Hidden(Named("H2")));
    EXPECT_FALSE(Hidden(Named("H3")));
    MissionVolumeAgent_G::VolumeHide(BaseObject_ZHdl(Named("LIST")->GetHandle()), false);
    EXPECT_FALSE(Hidden(Named("H1")) || Hidden(Named("H2")));
    MissionVolumeAgent_G::VolumeHide(BaseObject_ZHdl(), true);  // none: nothing
    // Two volumes on one record: the first registered answers.
    MissionDef_G* def = AddMission(MISSION_TYPE_GOTO, 1);
    // A second record, used only by the third volume below, so the smell trail has a target once
    // the first mission is won.
    MissionDef_G* smell = AddMission(MISSION_TYPE_GOTO, 2);
    def->SetOpened(true), smell->SetOpened(true);
    MissionVolumeAgent_G* first = Vol("MISSION_GOTO1", "MISSIONINSMELLO");
    Made.clear();
    // Has the same name as the first and so the same record, but is registered later and lacks
    // MISSIONINSMELLO.
    MissionVolumeAgent_G* second = Vol("MISSION_GOTO1");
    EXPECT_EQ(MissionVolumeAgent_G::GetVolumeForMissionDef(def), first);
    // The number is counted from 0 here, so 0 asks for MISSION_GOTO1.
    EXPECT_EQ(MissionVolumeAgent_G::GetVolumeType(MISSION_TYPE_GOTO, 0), first);
    (void)second;
    // The smell trail skips won, closed and record-less volumes.
    Vec3f pos(9, 9, 9);
    def->SetWon(true, false);
    Vol("MISSION_NOSUCH1", "MISSIONINSMELLO");
    // Nothing qualifies yet: the first volume is won, the second has no keyword and the one just
    // made has no record.
    EXPECT_FALSE(MissionVolumeAgent_G::GetSmelloPos(pos));
    MissionVolumeAgent_G* third = Vol("MISSION_GOTO2", "MISSIONINSMELLO");
    EXPECT_TRUE(MissionVolumeAgent_G::GetSmelloPos(pos));
    EXPECT_EQ(pos, static_cast<Node_Z*>(third->GetNode().GetPtr())->GetWorldTranslation());
    // With its last candidate closed, the search fails again, so the answer follows the records as
    // they are at the call.
    smell->SetOpened(false);
    EXPECT_FALSE(MissionVolumeAgent_G::GetSmelloPos(pos));
}

TEST_F(MissionVolumeTest, CarriedItemsAreRecordedWithTheirEndVolumeParentsUpToEight) {
    // Carried items: nodes whose agent is of the carried item's class (a class derived from it here).
    gData.ClassMgr->RegisterClass("CarriedAgent", "IT_Carrying", [] { return static_cast<BaseObject_Z*>(new Agent_Z); });
    AddMission(MISSION_TYPE_SWITCH, 1);
    // Not read yet: the items are built one by one afterwards, and InitVolume must run only when
    // they are all there.
    MissionVolumeAgent_G* v = Vol("MISSION_SWITCH1", "NOTHING", {},
                                  {{"END", "MISSION_SWITCH1", LevelObjectEntry::VOLUME, nullptr, "EndMissionVolumeAgent_G"},
                                   {"PLAIN", "MISSION_SWITCH1", LevelObjectEntry::NODE}},
                                  false);
    ASSERT_NE(v, nullptr);
    std::vector<Agent_Z*> items;
    auto carried = [&](const std::string& name, const char* parent) {
        Build({{"", parent, LevelObjectEntry::NODE, nullptr, "CarriedAgent"}});
        // Build has just added this one node, so it is the last one made. That makes a name
        // needless, and the entry is left unnamed.
        Node_Z* n = Made.back().second;
        (void)name;
        items.push_back(dynamic_cast<Agent_Z*>(n->GetAgent().GetPtr()));
    };
    carried("C0", "END");
    carried("C1", "END");
    // Seven items under PLAIN and two under END make nine, one more than the eight a volume can
    // record.
    for (s32 i = 2; i < 9; ++i) carried("C" + std::to_string(i), "PLAIN");
    AssertCapture capture;
    v->InitVolume();
    ASSERT_EQ(v->CarriedCount, 8);
    EXPECT_EQ(Reports(capture, "more than 8 carried items"), 1);
    // Each record is one of the items, those under the end volume with it as their end volume.
    s32 underEnd = 0, recorded = 0;
    // The order of the records is not assumed, nor which item was left out. Each record is instead
    // matched to its item by pointer.
    for (s32 i = 0; i < v->CarriedCount; ++i) {
        const BaseObject_Z* item = v->CarriedItems[i].Item.GetPtr();
        const bool endItem = item == items[0] || item == items[1];
        underEnd += endItem;
        // An item below the END volume carries that node as its end volume, and one below the
        // plain node carries null.
        EXPECT_EQ(v->CarriedItems[i].EndVolumeNode.GetPtr(), endItem ? Named("END") : nullptr);
    }
    // Asks the volume about all nine items. Eight must be known, which shows that the eight
    // records are different items and not one recorded twice.
    for (Agent_Z* a : items) recorded += v->CarryingUnderVolume(a);
    EXPECT_EQ(recorded, 8);
    // Only one item can be left out, so at least one of the two under END must be among the
    // records.
    EXPECT_GE(underEnd, 1);
}

TEST_F(MissionVolumeTest, ACarriedItemOfTheCarriedClassItselfIsRecorded) {
    // The level tool writes a carried item as an agent of the carried item's own class.
    if (gData.ClassMgr->GetClassIndex(Name_Z("IT_Carrying")) < 0)
        gData.ClassMgr->RegisterClass("IT_Carrying", "Throwable_Z", [] { return static_cast<BaseObject_Z*>(new Agent_Z); });
    AddMission(MISSION_TYPE_SWITCH, 1);
    // BOX is of the carried class and lies under the end volume. PLAIN has an ordinary agent and
    // serves as the counter-example, so the count must be 1 and not 2.
    MissionVolumeAgent_G* v = Vol("MISSION_SWITCH1", "NOTHING", {},
                                  {{"END", "MISSION_SWITCH1", LevelObjectEntry::VOLUME, nullptr, "EndMissionVolumeAgent_G"},
                                   {"BOX", "END", LevelObjectEntry::NODE, nullptr, "IT_Carrying"},
                                   {"PLAIN", "MISSION_SWITCH1", LevelObjectEntry::NODE, nullptr, "Agent_Z"}},
                                  false);
    ASSERT_NE(v, nullptr);
    v->InitVolume();
    ASSERT_EQ(v->CarriedCount, 1);
    EXPECT_EQ(v->CarriedItems[0].Item.GetPtr(), Named("BOX")->GetAgent().GetPtr());
    EXPECT_EQ(v->CarriedItems[0].EndVolumeNode.GetPtr(), Named("END"));
}
