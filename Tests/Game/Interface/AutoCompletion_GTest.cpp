// The automatic play-through: statistics, the 2 s step machine over a recording game, the choice
// of candidates, the sub-mission first, the level change, the final fade and the report.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "Game/Interface/AutoCompletion_G.h"
#include "Game/Interface/GlobalInGameDatas_G.h"
#include "Game/Services/LevelData_G.h"
#include "Game/Services/MissionDef_G.h"
#include "Tests/Support/SaveGameRig.h"

namespace {

// Exact equality, alpha included, so a drawn colour matches only if the report passes the named
// constant through unchanged.
bool SameColour(const Color& a, const Color& b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

// Stand-ins for scene nodes: the tool only hands them back to the world.
int gPlayNodes[8];
// The result is only an address inside gPlayNodes and must never be dereferenced as a node. i has
// to lie in 0 to 7, and PlaceHero subtracts the array start to get i back for the log.
Node_Z* PlayNode(s32 i) { return reinterpret_cast<Node_Z*>(&gPlayNodes[i]); }

// Every query is answered from a public field that the test sets, and every action is appended to
// a list that the test reads. Nothing moves by itself: placing the hero does not change Current,
// so a test must set the new level by hand.
struct PlayWorld : AutoCompletionWorld_G {
    bool HasGame() override { return Game; }
    bool MoviePlaying() override { return Movie; }
    s32 MatricesInUse() override { return Matrices; }
    u32 FreeMem() override { return Free; }
    u32 LargestFree() override { return Largest; }
    LevelData_G* CurrentLevel() override { return Current; }
    s32 NbLevels() override { return static_cast<s32>(Levels.size()); }
    LevelData_G* Level(s32 i) override { return i >= 0 && i < NbLevels() ? Levels[i] : nullptr; }
    bool InteractionsFrozen() override { return Frozen; }
    bool WaitForMission() override { return Wait; }
    MissionDef_G* MissionForAutoCompletion() override { return Sub; }
    // kind is written only when High is set. With no priority mission the caller's value stays as
    // it was.
    MissionDef_G* HighestPriorityMission(MISSION_TYPE& kind) override {
        if (High) kind = High->Type;
        return High;
    }
    bool IsMissionRunning(const MissionDef_G* def) override { return Running.count(def) != 0; }
    // Marks the mission won and takes it out of Running together, so the next step sees a finished
    // mission rather than one that stopped without being won.
    void WinMission(MissionDef_G* def) override {
        Log.push_back("win " + Text(def));
        def->SetWon(true, false);
        Running.erase(def);
    }
    // The count check comes first because operator[] on a map would insert a null entry for a
    // level that has no volume.
    Node_Z* ChangeLevelVolumeTo(s32 level) override { return ChangeVolumes.count(level) ? ChangeVolumes[level] : nullptr; }
    Node_Z* StartVolumeOf(const MissionDef_G* def) override { return StartVolumes.count(def) ? StartVolumes[def] : nullptr; }
    // The call is logged even when StartFails is set, but the mission then never enters Running.
    // To the tool it looks like a mission that stopped straight after its start.
    void StartMissionVolume(MissionDef_G* def) override {
        Log.push_back("start " + Text(def));
        if (!StartFails) Running.insert(def);
    }
    void PlaceHero(Node_Z* node) override { Log.push_back("hero " + std::to_string(static_cast<int*>(static_cast<void*>(node)) - gPlayNodes)); }
    void QueueLine(const char* line) override { Lines.push_back(line); }
    void FadeToBlackForEnd() override { ++EndFades; }
    // Both bounds are inclusive. Pick is an offset from lo and is not clamped, so a test must keep
    // it inside the range; a negative Pick returns hi, the last candidate.
    s32 Random(s32 lo, s32 hi) override {
        Draws.push_back({lo, hi});
        return Pick < 0 ? hi : lo + Pick;
    }
    void ChoiceMade(const MissionDef_G* def, s32 level, s32 k, s32 count) override {
        Choices.push_back(def ? Text(def) + " level " + std::to_string(level) + " " + std::to_string(k) + "/" +
                                    std::to_string(count)
                              : "end");
    }
    bool HasReportFont() override { return Font; }
    void DrawReportLine(const Viewport_Z*, const char* text, s32 x, s32 y, const Color& c, f32 scale) override {
        Drawn.push_back({text, x, y, c, scale});
    }
    // Mission numbers count from zero but are shown from one, so GOTO with number 0 reads GOTO_1.
    static std::string Text(const MissionDef_G* def) {
        return def ? std::string(MissionKindName(def->Type)) + "_" + std::to_string(def->Number + 1) : "none";
    }

    struct Line {
        std::string Text;
        s32 X, Y;
        Color C;
        f32 Scale;
    };
    // The defaults describe ordinary play: a game is running, no movie plays, interactions are not
    // frozen and nothing is waiting. A test changes only the condition it is about.
    bool Game = true, Movie = false, Frozen = false, Wait = false, Font = true, StartFails = false;
    s32 Matrices = 10, Pick = 0;
    u32 Free = 8u << 20, Largest = 4u << 20;
    LevelData_G* Current = nullptr;
    std::vector<LevelData_G*> Levels;
    MissionDef_G* Sub = nullptr;
    MissionDef_G* High = nullptr;
    std::set<const MissionDef_G*> Running;
    std::map<s32, Node_Z*> ChangeVolumes;
    std::map<const MissionDef_G*, Node_Z*> StartVolumes;
    std::vector<std::string> Log, Lines, Choices;
    std::vector<std::pair<s32, s32>> Draws;
    std::vector<Line> Drawn;
    s32 EndFades = 0;
};

class AutoPlayTest : public ::testing::Test {
protected:
    // The class has to be registered before NewObject can build it by name. The three levels are
    // then added in index order, since the tests address them as 0, 1 and 2.
    void SetUp() override {
        Rig.Reg().RegisterClass("GlobalInGameDatas_G", "BaseObject_Z",
                                [] { return static_cast<BaseObject_Z*>(new GlobalInGameDatas_G); });
        Hud = static_cast<GlobalInGameDatas_G*>(Rig.Reg().NewObject(Name_Z("GlobalInGameDatas_G")).GetPtr());
        Tool().Init(Hud);
        Tool().World = &World;
        World.Levels.push_back(Level("MK", false));    // 0: the menu level
        World.Levels.push_back(Level("DEMO", true));   // 1
        World.Levels.push_back(Level("COURSE", true)); // 2
        World.Current = World.Levels[1];
    }
    AutoCompletion_G& Tool() { return Hud->AutoCompletion; }
    // Index is taken from the current length of World.Levels, so the result must be pushed before
    // the next level is made, or two levels would share an index.
    LevelData_G* Level(const char* name, bool unlocked) {
        LevelData_G* l = Rig.AddLevel(name, true);
        l->Index = static_cast<s32>(World.Levels.size());
        l->GetAdvancement()->LevelUnlocked = unlocked ? 1 : 0;
        return l;
    }
    // The start volume is the node with the level's own number, so "hero 1" in the log means the
    // start volume of a mission in level 1. Without a volume, StartVolumeOf returns null.
    MissionDef_G* Mission(s32 level, MISSION_TYPE type, s32 number, bool withVolume = true) {
        MissionDef_G* def = World.Levels[level]->GetAdvancement()->AddMission(type, number, true);
        if (withVolume) World.StartVolumes[def] = PlayNode(level);
        return def;
    }
    // Frames of 1/15 s (the fixed step) for that long.
    void Play(f32 seconds) {
        // The small margin stops accumulated rounding from adding a frame. Play(1.9f) runs 29
        // frames, about 1.933 s, and is still short of the two seconds.
        for (f32 t = 0.0f; t < seconds - 1e-4f; t += 1.0f / 15.0f) Tool().Update(1.0f / 15.0f);
    }
    // n steps: each update spends the whole 2 s timer.
    void Steps(s32 n) {
        for (s32 i = 0; i < n; ++i) Tool().Update(AUTOCOMPLETION_STEP_TIME);
    }
    SaveGameRig Rig;
    GlobalInGameDatas_G* Hud = nullptr;
    PlayWorld World;
};

TEST_F(AutoPlayTest, ActivatingQueuesTheFrameRateAndSetsTheSharedByte) {
    EXPECT_FALSE(Tool().IsActivated());
    Tool().Activate();
    EXPECT_TRUE(Tool().IsActivated());
    EXPECT_TRUE(Hud->AutoCompletionActive);
    EXPECT_TRUE(Hud->IsAutoCompletion());
    EXPECT_EQ(World.Lines, (std::vector<std::string>{"DisplayFPS on"}));
    // A second Init works as a reset: the tool is inactive again, the timer is back at a full step
    // and -1 stands for no level restriction.
    Tool().Init(Hud);
    EXPECT_FALSE(Tool().IsActivated());
    EXPECT_FLOAT_EQ(Tool().ActionTimer, 2.0f);
    EXPECT_EQ(Tool().LevelRestriction, -1);
}

TEST_F(AutoPlayTest, StatisticsAreKeptFromTheFirstFrameButNotDuringAMovieOrWithoutAGame) {
    LevelData_G* demo = World.Levels[1];
    Tool().Update(0.1f);  // inactive: statistics all the same
    ASSERT_TRUE(demo->StatsValid);
    EXPECT_EQ(demo->LowestFreeMem, 8u << 20);
    // Free memory falls from 8 to 6 MiB and the matrices rise, so both records move. The largest
    // block grows from 4 to 5 MiB, so its minimum must not.
    World.Free = 6u << 20, World.Largest = 5u << 20, World.Matrices = 30;
    Tool().Update(0.1f);
    EXPECT_EQ(demo->LowestFreeMem, 6u << 20);
    EXPECT_EQ(demo->LowestLargestFree, 4u << 20);  // the lower one stays
    EXPECT_EQ(demo->PeakMatrices, 30);
    // These values would beat both records if they were sampled. The movie flag is cleared again
    // before the game flag goes down, so each guard is tested alone.
    World.Movie = true, World.Free = 1u << 20, World.Matrices = 99;
    Tool().Update(0.1f);
    World.Movie = false, World.Game = false;
    Tool().Update(0.1f);
    EXPECT_EQ(demo->LowestFreeMem, 6u << 20);
    EXPECT_EQ(demo->PeakMatrices, 30);
    // Samples go only to the level being played, so the course has no valid statistics yet.
    EXPECT_FALSE(World.Levels[2]->StatsValid);
}

TEST_F(AutoPlayTest, StepsComeEveryTwoSecondsOfUnfrozenPlayOutsideTheMenuLevel) {
    Mission(1, MISSION_TYPE_GOTO, 0);
    Tool().Activate();
    Play(1.9f);
    EXPECT_EQ(Tool().Steps, 0);
    Play(0.2f);
    EXPECT_EQ(Tool().Steps, 1);
    // Four seconds would hold two steps, so an unchanged count shows that time does not trigger
    // steps while frozen. The menu level and a null level are checked with the same length.
    World.Frozen = true;
    Play(4.0f);
    EXPECT_EQ(Tool().Steps, 1);
    World.Frozen = false, World.Current = World.Levels[0];
    Play(4.0f);
    EXPECT_EQ(Tool().Steps, 1);
    World.Current = nullptr;
    Play(4.0f);
    EXPECT_EQ(Tool().Steps, 1);
    World.Current = World.Levels[1];
    Play(2.0f);
    EXPECT_EQ(Tool().Steps, 2);
}

TEST_F(AutoPlayTest, TheStoryIsPlayedMissionByMissionAcrossLevelsThenFadesToBlackOnce) {
    MissionDef_G* goTo = Mission(1, MISSION_TYPE_GOTO, 0);
    MissionDef_G* chase = Mission(2, MISSION_TYPE_CHASE, 1);
    World.ChangeVolumes[2] = PlayNode(5);
    World.Pick = 0;  // the first candidate each time
    Tool().Activate();
    Steps(1);  // choose
    EXPECT_EQ(Tool().Mission, goTo);
    EXPECT_EQ(Tool().TargetLevel, 1);
    // Two candidates give the inclusive range 0 to 1: the GOTO in level 1 and the CHASE in level
    // 2.
    EXPECT_EQ(World.Draws.back(), (std::pair<s32, s32>{0, 1}));
    Steps(1);  // in the level
    EXPECT_TRUE(Tool().InTargetLevel);
    Steps(1);  // to the start volume, started
    Steps(1);  // won
    EXPECT_TRUE(goTo->IsWon(false));
    Steps(1);  // the course's chase
    EXPECT_EQ(Tool().Mission, chase);
    // The won GOTO has left the candidates, so only index 0 remains to be drawn.
    EXPECT_EQ(World.Draws.back(), (std::pair<s32, s32>{0, 0}));
    Steps(1);  // through the change-level volume
    // The fake hero placement only writes to the log, so the test makes the level change itself.
    // The next step can then notice that the target level has been reached.
    World.Current = World.Levels[2];
    Steps(1);  // arrived
    Steps(2);  // started, won
    EXPECT_TRUE(chase->IsWon(false));
    // Nodes 1 and 2 are the start volumes of the two missions, and node 5 is the volume that leads
    // to level 2. The hero is placed before each start, and the level change falls between the
    // first win and the second start.
    EXPECT_EQ(World.Log, (std::vector<std::string>{"hero 1", "start GOTO_1", "win GOTO_1", "hero 5", "hero 2", "start CHASE_2",
                                                    "win CHASE_2"}));
    Steps(1);
    EXPECT_EQ(World.EndFades, 1);
    // With no candidate left the first step fades, and these further steps must not fade again.
    Steps(3);
    EXPECT_EQ(World.EndFades, 1);
    EXPECT_EQ(Tool().Mission, nullptr);
    // Each choice told to the world (the run's trace) with its level and draw, and the end once.
    EXPECT_EQ(World.Choices, (std::vector<std::string>{"GOTO_1 level 1 0/2", "CHASE_2 level 2 0/1", "end"}));
}

TEST_F(AutoPlayTest, WithoutAVolumeToTheTargetTheLevelIsAskedForByItsNameOrTheFallbackVolume) {
    Mission(2, MISSION_TYPE_GOTO, 0);
    Tool().Activate();
    // Activate has already queued its frame-rate line. Clearing it leaves the level request as the
    // only line to compare.
    World.Lines.clear();
    Steps(2);
    EXPECT_EQ(World.Lines, (std::vector<std::string>{"PlayLevel COURSE"}));
    // Index 3 is past the three levels, and this volume is used because the target has none of its
    // own. Current is still level 1, so one more step repeats the attempt to travel.
    World.ChangeVolumes[3] = PlayNode(6);
    Steps(1);
    EXPECT_EQ(World.Log, (std::vector<std::string>{"hero 6"}));
    // A packed-file name that could carry another command is reported and nothing is queued.
    World.ChangeVolumes.clear();
    World.Levels[2]->BigFileName.StrCpy("COURSE;exit");
    Steps(1);
    // The single line is the earlier PlayLevel COURSE, so the name with the semicolon added
    // nothing.
    EXPECT_EQ(World.Lines.size(), 1u);
}

// Each mission but the last breaks one condition, so the range 0 to 0 proves that every one of
// them was filtered out. A new condition needs its own failing mission here.
TEST_F(AutoPlayTest, OnlyOpenedUnwonMissionsOfPlayableKindsOnThisPlatformInUnlockedLevelsAreCandidates) {
    Mission(1, MISSION_TYPE_CHECK, 0);
    Mission(1, MISSION_TYPE_MULTI_RACE, 0);
    MissionDef_G* won = Mission(1, MISSION_TYPE_GOTO, 0);
    won->SetWon(true, false);
    MissionDef_G* closed = Mission(1, MISSION_TYPE_GOTO, 1);
    closed->SetOpened(false);
    MissionDef_G* elsewhere = Mission(1, MISSION_TYPE_GOTO, 2);
    elsewhere->PlatformMask = MISSION_PLATFORM_PS2;
    Mission(0, MISSION_TYPE_GOTO, 0);  // a locked level
    MissionDef_G* only = Mission(2, MISSION_TYPE_SWITCH, 3);
    Tool().ChoseNewMission();
    EXPECT_EQ(Tool().Mission, only);
    EXPECT_EQ(World.Draws.back(), (std::pair<s32, s32>{0, 0}));
    EXPECT_EQ(Tool().Choice, 3);
    EXPECT_FALSE(Tool().InTargetLevel);
    EXPECT_FALSE(Tool().MissionStarted);
}

TEST_F(AutoPlayTest, ARestrictionKeepsTheChoiceInItsLevel) {
    Mission(1, MISSION_TYPE_GOTO, 0);
    MissionDef_G* course = Mission(2, MISSION_TYPE_GOTO, 0);
    Tool().LevelRestriction = 2;
    World.Pick = -1;
    Tool().ChoseNewMission();
    EXPECT_EQ(Tool().Mission, course);
    // Pick is -1, so even without the restriction the last candidate would be the course's
    // mission. The range 0 to 0, instead of 0 to 1, is what proves the filter.
    EXPECT_EQ(World.Draws.back(), (std::pair<s32, s32>{0, 0}));
}

TEST_F(AutoPlayTest, AtMost255CandidatesAreDrawnFrom) {
    // The modulo keeps the mission numbers within 0 to 23 while the list still grows to 300
    // entries.
    for (s32 i = 0; i < 300; ++i) Mission(1, MISSION_TYPE_GOTO, i % 24);
    World.Pick = -1;
    Tool().ChoseNewMission();
    // The inclusive upper bound for 255 candidates is 254. Candidates keep the order in which they
    // were added, so that draw is the mission with id 254.
    EXPECT_EQ(World.Draws.back(), (std::pair<s32, s32>{0, 254}));
    EXPECT_EQ(Tool().Mission, World.Levels[1]->GetAdvancement()->GetMissionId(254));
}

TEST_F(AutoPlayTest, AWaitingOrRunningPriorityMissionIsTakenInPlace) {
    MissionDef_G* sub = Mission(1, MISSION_TYPE_GOTO, 0);
    // A waiting game names its mission directly. Both progress flags are then set at once, which
    // skips the travel and the start.
    World.Wait = true, World.Sub = sub;
    Tool().ChoseNewMission();
    EXPECT_EQ(Tool().Mission, sub);
    EXPECT_TRUE(Tool().InTargetLevel && Tool().MissionStarted);
    EXPECT_EQ(Tool().TargetLevel, 1);
    World.Sub = nullptr;
    Tool().ChoseNewMission();
    EXPECT_EQ(Tool().Mission, nullptr);  // waiting with nothing named: no choice
    World.Wait = false;
    MissionDef_G* cooking = Mission(1, MISSION_TYPE_COOKINGCAKE, 0);
    World.High = cooking;  // priority 2
    Tool().ChoseNewMission();
    EXPECT_EQ(Tool().Mission, cooking);
    EXPECT_TRUE(Tool().MissionStarted);
    MissionDef_G* collect = Mission(1, MISSION_TYPE_COLLECT, 0);
    World.High = collect;  // priority 0: a fresh choice among the candidates
    World.Pick = 0;
    // The draw runs over the level's unwon missions, where sub was added first, so Pick 0 returns
    // it. The started flag goes down again because a drawn mission still has to be started.
    Tool().ChoseNewMission();
    EXPECT_EQ(Tool().Mission, sub);
    EXPECT_FALSE(Tool().MissionStarted);
}

TEST_F(AutoPlayTest, ASubMissionIsWonFirstAndAStoppedMissionIsStartedAgainOrDropped) {
    MissionDef_G* main = Mission(1, MISSION_TYPE_CONTAINER, 0);
    MissionDef_G* sub = Mission(1, MISSION_TYPE_GOTO, 0);
    Tool().Activate();
    // Sets by hand the state that the choosing, travelling and starting steps would have reached,
    // so the next step deals with a mission already in progress.
    Tool().Mission = main, Tool().TargetLevel = 1, Tool().InTargetLevel = 1, Tool().MissionStarted = 1;
    World.Running = {main, sub};
    World.Sub = sub;
    Steps(1);
    EXPECT_TRUE(sub->IsWon(false));
    EXPECT_FALSE(main->IsWon(false));
    // A stopped mission with its volume is started again.
    World.Sub = nullptr;
    World.Running.clear();
    Tool().Mission = main, Tool().MissionStarted = 1;
    // The failed start keeps main out of Running, so the following step meets a stopped mission
    // again and can test the case without a volume.
    World.StartFails = true;
    Steps(1);
    EXPECT_EQ(World.Log.back(), "start CONTAINER_1");
    EXPECT_EQ(Tool().Mission, main);
    // Without a start volume it is dropped.
    World.StartVolumes.erase(main);
    Steps(1);
    EXPECT_EQ(Tool().Mission, nullptr);
}

// A mission that stops before every step (it fails at once) is started again three times, then
// given up for the rest of the run: the story goes on to the end instead of restarting it for ever.
TEST_F(AutoPlayTest, AMissionThatStopsBeforeEveryStepIsGivenUpAfterThreeRestarts) {
    MissionDef_G* failing = Mission(1, MISSION_TYPE_GOTO, 0);
    Tool().Activate();
    Steps(1);
    ASSERT_EQ(Tool().Mission, failing);
    Tool().InTargetLevel = 1;
    World.StartFails = true;
    // This is the first start and does not count as a restart. The loop below uses up the allowed
    // ones.
    Steps(1);  // started; it never runs
    for (s32 i = 0; i < AUTOCOMPLETION_MAX_RESTARTS; ++i) {
        World.Log.clear();
        Steps(1);
        EXPECT_EQ(World.Log.back(), "start GOTO_1") << i;
        EXPECT_EQ(Tool().Mission, failing) << i;
    }
    World.Log.clear();
    Steps(1);
    EXPECT_EQ(Tool().Mission, nullptr);
    // The step that gives up must not start the mission once more, so the log stays empty.
    EXPECT_TRUE(World.Log.empty());
    // Not chosen again: nothing else is left, so the story ends with its one fade.
    Steps(1);
    EXPECT_EQ(Tool().Mission, nullptr);
    EXPECT_TRUE(Tool().Finished);
    // A new play-through tries it again.
    Tool().Activate();
    Steps(1);
    EXPECT_EQ(Tool().Mission, failing);
}

TEST_F(AutoPlayTest, AChosenMissionWithoutAStartVolumeIsDropped) {
    MissionDef_G* lost = Mission(1, MISSION_TYPE_GOTO, 0, false);
    Tool().Activate();
    Steps(1);
    EXPECT_EQ(Tool().Mission, lost);
    // The first of these steps finds the hero already in the target level, and the second looks
    // for the start volume, finds null and drops the mission. No hero placement or start is
    // logged.
    Steps(1);
    Steps(1);
    EXPECT_EQ(Tool().Mission, nullptr);
    EXPECT_TRUE(World.Log.empty());
}

TEST_F(AutoPlayTest, TheReportListsTheChoiceTheTimerAndEveryMissionInItsColumn) {
    MissionDef_G* open = Mission(1, MISSION_TYPE_GOTO, 0);
    Mission(1, MISSION_TYPE_CHECK, 1);  // never listed
    for (s32 i = 0; i < 60; ++i) Mission(2, MISSION_TYPE_SWITCH, i % 24)->SetWon(true, false);
    Tool().Draw(nullptr, Hud);  // inactive, nothing chosen: nothing
    EXPECT_TRUE(World.Drawn.empty());
    Tool().Activate();
    Tool().Mission = open, Tool().TargetLevel = 1;
    Tool().ActionTimer = 1.25f;
    Tool().Draw(nullptr, Hud);
    // Three lines come first, for the choice, the timer and the open mission, followed by the 60
    // won ones. The check must be fatal because the indexing below relies on it.
    ASSERT_GE(World.Drawn.size(), 3u + 60u);
    EXPECT_EQ(World.Drawn[0].Text, "Mission DEMO GOTO_1 : choice 3");
    EXPECT_EQ(World.Drawn[0].X, 16);
    EXPECT_EQ(World.Drawn[0].Y, 16);
    EXPECT_TRUE(SameColour(World.Drawn[0].C, COLOR_RED));
    EXPECT_FLOAT_EQ(World.Drawn[0].Scale, 0.5f);
    EXPECT_EQ(World.Drawn[1].Text, "TimeAction : 1.25");
    EXPECT_EQ(World.Drawn[1].Y, 400);
    EXPECT_TRUE(SameColour(World.Drawn[1].C, COLOR_GREEN));
    EXPECT_EQ(World.Drawn[2].Text, "DEMO GOTO_1");
    EXPECT_EQ(World.Drawn[2].X, 16);
    EXPECT_EQ(World.Drawn[2].Y, 30);
    EXPECT_FLOAT_EQ(World.Drawn[2].Scale, 0.3f);
    // Won ones from (200, 30), 7 pixels a line; past y 400 a new column 110 pixels on.
    EXPECT_EQ(World.Drawn[3].Text, "COURSE SWITCH_1");
    EXPECT_TRUE(SameColour(World.Drawn[3].C, COLOR_YELLOW));
    EXPECT_EQ(World.Drawn[3].X, 200);
    EXPECT_EQ(World.Drawn[3].Y, 30);
    EXPECT_EQ(World.Drawn[3 + 52].Y, 30 + 52 * 7);  // 394; the next would pass 400
    // Rows 0 to 52 fill the first column, since row 53 would stand at 30 + 53 * 7 = 401. The 54th
    // won mission therefore starts again at the top, at x 200 + 110.
    EXPECT_EQ(World.Drawn[3 + 53].X, 310);
    EXPECT_EQ(World.Drawn[3 + 53].Y, 30);
    World.Drawn.clear();
    World.Font = false;
    Tool().Draw(nullptr, Hud);
    EXPECT_TRUE(World.Drawn.empty());
}

}  // namespace
