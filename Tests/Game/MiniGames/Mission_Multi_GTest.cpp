// The multiplayer mini-games: the race's checkpoints, laps, finish and ranking, its progress
// unwrapping, camera sphere and placement, its restart; the collect duel's choice, rounds and
// match; the ball game's falls, respawn and collectable; the rope game's waits, bolts and strikes;
// the four pages' lines.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Engine/Scene/Node_Z.h"
#include "Game/Interface/MultiPlayers_G.h"
#include "Game/Interface/PageMultiCollect.h"
#include "Game/Interface/PageMultiRope.h"
#include "Game/Items/IT_BallWalk_G.h"
#include "Game/Items/IT_BallWalkMove_G.h"
#include "Game/Items/IT_COLLECT_G.h"
#include "Game/MiniGames/Mission_Multi_Ball.h"
#include "Game/MiniGames/Mission_Multi_Collect.h"
#include "Game/MiniGames/Mission_Multi_Race.h"
#include "Game/MiniGames/Mission_Multi_Rope.h"
#include "Game/Missions/Volumes/EndMissionVolumeAgent_G.h"
#include "Game/Missions/Volumes/NodeVolumeAgent_G.h"
#include "Tests/Support/MiniGameFixture.h"

namespace {
// Successes counted instead of the manager's end flow.
template <class M> class CountedWin : public M {
public:
    // Replaces the base's success handling: it counts the call and raises Won, so the mission
    // still counts as won. The this-> is needed because Won lives in the template parameter's
    // class, where an unqualified name would not be looked up.
    void MissionSuccess() override {
        ++Wins;
        this->Won = 1;
    }
    s32 Wins = 0;
};

// Shared ground of all the game tests here: a seat table that the multiplayer hooks answer from,
// and helpers to build a race and move players. The hook lambdas capture nothing, so whatever they
// read has to be static, and because statics outlive a test, SetUp clears them each time.
class MultiGameTest : public MiniGameTest {
protected:
    static inline std::vector<Player_G*> Seats;
    static inline std::vector<std::string> SeatNames;
    static inline bool WithNames = true;

    void SetUp() override {
        MiniGameTest::SetUp();
        Seats.clear(), SeatNames.clear();
        WithNames = true;
        gMultiPlayersHooks.NbPlayers = [] { return static_cast<s32>(Seats.size()); };
        // An index outside the table answers null rather than reading past the vector.
        gMultiPlayersHooks.GetPlayer = [](s32 i) { return i >= 0 && i < static_cast<s32>(Seats.size()) ? Seats[i] : nullptr; };
        gMultiPlayersHooks.NameListExists = [] { return WithNames; };
        // The pointer handed out points into SeatNames, so it holds only until that vector grows
        // or is cleared. Null stands both for a missing name list and for an index out of range.
        gMultiPlayersHooks.PlayerName = [](s32 i) -> const char* {
            return WithNames && i >= 0 && i < static_cast<s32>(SeatNames.size()) ? SeatNames[i].c_str() : nullptr;
        };
        gMultiPlayersHooks.FadeToBlackNow = [] { ++Fades; };
        Fades = 0;
    }
    void TearDown() override {
        // The hooks are global. Putting the defaults back keeps later tests from calling lambdas
        // that would answer from this fixture's table.
        gMultiPlayersHooks = MultiPlayersHooks_G{};
        Seats.clear();
        MiniGameTest::TearDown();
    }
    // n players (those given as computer-played), player 0 the hero with his HUD.
    void Players(s32 n, std::vector<bool> computer = {}) {
        // Four names, so n may be at most 4.
        static const char* names[4] = {"Ann", "Bob", "Cid", "Dee"};
        for (s32 i = 0; i < n; ++i) {
            Player_G* p = i == 0 ? Hero(Vec3f(50, 0, 0)) : NewCreature<Player_G>("Player_G", true);
            if (i > 0)
                if (CreaturesMove_G* m = p->GetCreatureMove()) {
                    // The cached pointers are refreshed before FastNode is read on the next line.
                    // The players after the hero stand 2 apart: x = 52, 54, 56.
                    m->UpdateFastPtrs();
                    Level.Put(m->FastNode, Vec3f(50.0f + 2.0f * i, 0, 0));
                }
            // A list shorter than n leaves the remaining players as they were created.
            if (i < static_cast<s32>(computer.size())) p->SetIAControlled(computer[i]);
            // Seats are appended, not replaced: calling Players twice in one test would seat a
            // second group behind the first.
            Seats.push_back(p);
            SeatNames.push_back(names[i]);
        }
    }
    // Moves the player's node to a world position and updates it at once. A player without a
    // movement or a node is left alone.
    void PutPlayer(s32 i, const Vec3f& at) {
        CreaturesMove_G* m = Seats[i]->GetCreatureMove();
        if (Node_Z* n = m ? static_cast<Node_Z*>(m->FastNode) : nullptr) {
            n->SetFromWorldTrans(at);
            n->Update();
        }
    }
    InGamePlayer_G* Hud0() { return HudOf(Seats[0]); }
    EndMissionVolumeAgent_G* End(const char* name) { return AgentOn<EndMissionVolumeAgent_G>(name); }
    Agent_ZHdl Who(s32 i) { return Agent_ZHdl(Seats[i]->GetHandle()); }

    // The race volume RV with its laps and checkpoints C0..C(n-1) (C0 the finish).
    CountedWin<Mission_Multi_Race>* Race(s32 checkpoints, f32 laps) {
        using E = LevelObjectEntry;
        Build({{"RV", nullptr, E::VOLUME, nullptr, "MissionVolumeAgent_G", Vec3f(0, 0, 0), {0.0f, 0.0f, laps}}});
        // Each new son goes to the head: made last first, C0 is the first end volume.
        for (s32 k = checkpoints - 1; k >= 0; --k)
            Build({{("C" + std::to_string(k)).c_str(), "RV", E::VOLUME, nullptr, "EndMissionVolumeAgent_G", Vec3f(0, 0, 4.0f * k)}});
        auto* m = Begin<CountedWin<Mission_Multi_Race>>("RV", MISSION_TYPE_MULTI_RACE);
        // The lap count is written into the volume by hand, rounded from the float (2.0 gives 2).
        // As Begin has already run by then, the set-up on the next line is run again to work with
        // it.
        if (auto* v = AgentOn<MissionVolumeAgent_G>("RV")) v->IntParamA = static_cast<s32>(std::lround(laps));
        if (m) m->SetUpMission(true);
        return m;
    }
    // Reports the crossing straight to the mission, without moving the player or stepping a frame.
    void Cross(Mission_Multi_Race* m, s32 player, s32 checkpoint) {
        m->EnterEndMissionVolume(End(("C" + std::to_string(checkpoint)).c_str()), Who(player));
    }
    static inline s32 Fades = 0;
};

// ---- the race ----

TEST_F(MultiGameTest, RaceCountsCheckpointsOnlyInOrder) {
    // Two humans, so that one of them finishing does not end the race.
    Players(2);
    auto* m = Race(4, 1.0f);
    ASSERT_NE(m, nullptr);
    ASSERT_EQ(m->NbCheckpoints, 4);
    // The checkpoint expected next is (passed + 1) modulo 4. From 0 that is checkpoint 1, so {0}
    // counts nothing; {2, 1} refuses the 2 and counts the 1; {1, 3, 2} refuses the 3 and reaches
    // 2; the fourth crossing of {1, 2, 3, 0} closes the lap.
    struct Case {
        std::vector<s32> crossings;
        s32 passed;
    } const cases[] = {
        {{1, 2, 3, 0}, 4}, {{2, 1}, 1}, {{1, 1, 1}, 1}, {{0}, 0}, {{1, 3, 2}, 2}, {{1, 2, 2, 3}, 3},
    };
    for (const Case& c : cases) {
        // All cases share one mission. The first one completes the only lap, so without this reset
        // the later ones would begin with a player who has already finished.
        m->Passed[0] = 0, m->NbFinished = 0, m->Won = 0, m->Wins = 0;
        for (s32 k : c.crossings) Cross(m, 0, k);
        EXPECT_EQ(m->Passed[0], c.passed) << c.crossings.size();
    }
}

// With one checkpoint the expected index is (passed + 1) modulo 1, which is 0 each time, so no
// other crossing is needed in between. Three laps then take three crossings.
TEST_F(MultiGameTest, ASingleCheckpointCountsEveryCrossing) {
    Players(2);
    auto* m = Race(1, 3.0f);
    ASSERT_NE(m, nullptr);
    Cross(m, 1, 0), Cross(m, 1, 0);
    EXPECT_EQ(m->Passed[1], 2);
    // CurrentLap counts from 0: two laps done means the third is being ridden, index 2. The third
    // crossing would give 3, but the value is held at laps - 1.
    EXPECT_EQ(Hud0()->MultiRace.CurrentLap[1], 2);
    Cross(m, 1, 0);
    EXPECT_EQ(m->NbFinished, 1);
    EXPECT_EQ(Hud0()->MultiRace.CurrentLap[1], 2) << "the lap shown stops at the last";
}

// Two laps of four checkpoints: the first lap counts on, the eighth counted crossing finishes; the
// page's lap (the lap being ridden, out of the race's) goes from 1/2 to 2/2 and stays at the last.
TEST_F(MultiGameTest, ATwoLapRaceFinishesAtTheEighthCountedCrossing) {
    Players(2);
    auto* m = Race(4, 2.0f);
    ASSERT_NE(m, nullptr);
    // One full lap in counting order. The finish, checkpoint 0, comes last because the riders
    // start with nothing passed and checkpoint 1 is expected first.
    auto lap = [&](s32 p) { Cross(m, p, 1), Cross(m, p, 2), Cross(m, p, 3), Cross(m, p, 0); };
    // The buffer is zeroed, so a row that the page does not write reads as an empty string.
    auto line = [&](s32 k) {
        char lines[5][MULTI_PAGE_LINE] = {};
        Hud0()->MultiRace.BuildLines(lines, 5);
        return std::string(lines[k]);
    };
    auto endsWith = [](const std::string& l, const char* tail) {
        const std::string t(tail);
        // The size test comes first: the subtraction is unsigned and would wrap for a line shorter
        // than the tail.
        return l.size() >= t.size() && l.compare(l.size() - t.size(), t.size(), t) == 0;
    };
    EXPECT_EQ(Hud0()->MultiRace.NbLaps, 2);
    EXPECT_TRUE(endsWith(line(0), "1/2")) << line(0);
    lap(0);
    EXPECT_EQ(m->Passed[0], 4);
    EXPECT_EQ(m->NbFinished, 0) << "one lap of two";
    EXPECT_EQ(Seats[0]->RaftControlsFrozen, 0);
    EXPECT_TRUE(endsWith(line(0), "2/2")) << line(0);
    // No frame is stepped here, so the clock is set by hand; the finish time is read from it at
    // the last counted crossing.
    m->RaceTime = 20.0f, lap(0);
    EXPECT_EQ(m->Passed[0], 8);
    EXPECT_EQ(m->NbFinished, 1);
    EXPECT_EQ(Seats[0]->RaftControlsFrozen, 1);
    EXPECT_EQ(m->Wins, 0) << "the second human still rides";
    EXPECT_TRUE(endsWith(line(0), "2/2")) << line(0);
    EXPECT_TRUE(endsWith(line(1), "1/2")) << line(1);
    lap(0);
    EXPECT_EQ(m->NbFinished, 1) << "a finished player never finishes again";
    lap(1);
    EXPECT_EQ(m->Wins, 0);
    // Player 1 rode the first lap with the clock still at 20. Only the second lap, closed at 25,
    // gives the finish time.
    m->RaceTime = 25.0f, lap(1);
    EXPECT_EQ(m->Wins, 1);
    float times[4] = {};
    m->GetPlayersTime(times);
    EXPECT_FLOAT_EQ(times[0], 20.0f);
    EXPECT_FLOAT_EQ(times[1], 25.0f);
}

// The race is won when the second human finishes, whatever the computer players do. Finishing
// order here is 2, 3, 1, 0 at times 10 to 13: the two computer players end nothing, player 1 is
// only frozen, and player 0 brings the win.
TEST_F(MultiGameTest, ComputerFinishersNeverEndTheRaceTheSecondHumanDoes) {
    Players(4, {false, false, true, true});
    auto* m = Race(4, 1.0f);
    ASSERT_NE(m, nullptr);
    auto lap = [&](s32 p) { Cross(m, p, 1), Cross(m, p, 2), Cross(m, p, 3), Cross(m, p, 0); };
    m->RaceTime = 10.0f, lap(2);
    m->RaceTime = 11.0f, lap(3);
    EXPECT_EQ(m->Wins, 0);
    m->RaceTime = 12.0f, lap(1);
    EXPECT_EQ(m->Wins, 0);
    EXPECT_EQ(Seats[1]->RaftControlsFrozen, 1);
    EXPECT_EQ(Seats[0]->RaftControlsFrozen, 0);
    // A high progress just before finishing must not lift player 0 in the ranking: finishers are
    // placed by their order of arrival, so this player stays fourth.
    m->Progress[0] = 0.9f;
    m->RaceTime = 13.0f, lap(0);
    EXPECT_EQ(m->Wins, 1);
    EXPECT_EQ(m->NbFinished, 4);
    long ranking[4] = {-1, -1, -1, -1};
    m->GetPlayersPosition(ranking);
    // The ranking holds player indices by place, and the times below follow the same order:
    // times[0] belongs to player 2, not to player 0.
    EXPECT_EQ(std::vector<long>(ranking, ranking + 4), (std::vector<long>{2, 3, 1, 0}));
    float times[4] = {};
    m->GetPlayersTime(times);
    EXPECT_FLOAT_EQ(times[0], 10.0f);
    EXPECT_FLOAT_EQ(times[3], 13.0f);
    // With 4 passed, checkpoint 1 is the very one expected next, so only the won race can be what
    // refuses it.
    Cross(m, 0, 1);
    EXPECT_EQ(m->Passed[0], 4) << "nothing counts once the race is won";
}

TEST_F(MultiGameTest, UnfinishedPlayersRankByProgressWithNoTime) {
    Players(4, {false, false, true, true});
    auto* m = Race(4, 1.0f);
    ASSERT_NE(m, nullptr);
    // Both arrays are indexed by place, not by player: the time 5.0 belongs to player 1, who came
    // first, and 6.0 to player 0.
    m->NbFinished = 2, m->FinishOrder[0] = 1, m->FinishOrder[1] = 0, m->FinishTime[0] = 5.0f, m->FinishTime[1] = 6.0f;
    // The unfinished players follow the finishers, greatest progress first: 0.7 puts player 3
    // ahead of player 2.
    m->Progress[2] = 0.4f, m->Progress[3] = 0.7f;
    long ranking[4] = {};
    m->GetPlayersPosition(ranking);
    EXPECT_EQ(std::vector<long>(ranking, ranking + 4), (std::vector<long>{1, 0, 3, 2}));
    // Filled with 9 beforehand, so the zeros expected for unfinished players show that those
    // entries really were written.
    float times[4] = {9, 9, 9, 9};
    m->GetPlayersTime(times);
    EXPECT_EQ(std::vector<float>(times, times + 4), (std::vector<float>{5.0f, 6.0f, 0.0f, 0.0f}));
    // Equal progress: the lower index first; a player far behind its start still placed once.
    m->NbFinished = 0;
    // The two negative values lie below -1, so a search for the greatest progress that started
    // from -1 would miss both players.
    m->Progress[0] = 0.5f, m->Progress[1] = 0.5f, m->Progress[2] = -1.5f, m->Progress[3] = -2.0f;
    m->GetPlayersPosition(ranking);
    EXPECT_EQ(std::vector<long>(ranking, ranking + 4), (std::vector<long>{0, 1, 2, 3}));
}

// The result is the value that differs from the track ratio by whole laps and lies nearest to the
// previous progress. From 0.95 a ratio of 0.05 gives 1.05, a step of 0.1 forward, not a drop of
// 0.9; from 0.05 a ratio of 0.95 gives -0.05, so backing over the start line does not earn a lap.
TEST(MultiRaceRules, ProgressUnwrapsAcrossTheSeam) {
    struct Case {
        f32 from, ratio, to;
    } const cases[] = {
        {0.2f, 0.3f, 0.3f},   {0.3f, 0.2f, 0.2f},    {0.05f, 0.95f, -0.05f}, {-0.05f, 0.05f, 0.05f},
        {0.95f, 0.05f, 1.05f}, {1.05f, 0.95f, 0.95f}, {2.4f, 2.4f - 2.0f, 2.4f}, {-0.9f, 0.2f, -0.8f},
    };
    for (const Case& c : cases) EXPECT_NEAR(Mission_Multi_Race::UnwrapProgress(c.from, c.ratio), c.to, 1e-5f) << c.from << " " << c.ratio;
}

// When neither sphere holds the other, the new one spans both. For centres 4 apart with radii 0.5,
// the radius is (4 + 0.5 + 0.5) / 2 = 2.5 and the centre moves 2.5 - 0.5 = 2 toward the other. The
// coincident case matters because there is no direction to move along when the distance is 0.
TEST(MultiRaceRules, TheSphereGrowsToEncloseAnother) {
    struct Case {
        Vec3f centre;
        f32 radius;
        Vec3f q;
        f32 r;
        Vec3f outCentre;
        f32 outRadius;
    } const cases[] = {
        {Vec3f(0, 0, 0), 2.0f, Vec3f(0.5f, 0, 0), 0.5f, Vec3f(0, 0, 0), 2.0f},     // inside
        {Vec3f(0, 0, 0), 0.5f, Vec3f(0.5f, 0, 0), 3.0f, Vec3f(0.5f, 0, 0), 3.0f},  // encloses
        {Vec3f(1, 1, 1), 0.5f, Vec3f(1, 1, 1), 0.8f, Vec3f(1, 1, 1), 0.8f},        // coincident centres
        {Vec3f(0, 0, 0), 0.5f, Vec3f(4, 0, 0), 0.5f, Vec3f(2, 0, 0), 2.5f},        // apart
    };
    for (const Case& c : cases) {
        MultiSphere_G s;
        s.Centre = c.centre, s.Radius = c.radius;
        s.Grow(c.q, c.r);
        EXPECT_NEAR(s.Radius, c.outRadius, 1e-5f);
        EXPECT_NEAR(s.Centre.x, c.outCentre.x, 1e-5f);
        EXPECT_NEAR(s.Centre.y, c.outCentre.y, 1e-5f);
    }
}

TEST(MultiRaceRules, TheCameraStandsBackAlongTheHeading) {
    Mission_Multi_Race race;
    MultiSphere_G s;
    s.Centre = Vec3f(0, 0, 0), s.Radius = 2.0f;
    Vec3f pos, target;
    // The heading given climbs by 0.3, yet the kept heading is expected to be level, with z = 1.
    race.CameraStep(Vec3f(0, 0, 0), Vec3f(0, 0.3f, 1.0f), s, 0.02f, pos, target);
    const f32 R = s.Radius;
    // With R = 2 the view direction is (0, -4.5, 1) before it is normalised, so the camera looks
    // steeply down from 1.35 * 2 = 2.7 away. The product v * v is the dot product.
    Vec3f v(0.0f, -R * R - 0.5f, 1.0f);
    v = v * (1.0f / std::sqrt(v * v));
    EXPECT_NEAR(race.CamHeading.z, 1.0f, 1e-6f);
    EXPECT_NEAR(pos.x, target.x - v.x * 1.35f * R, 1e-4f);
    EXPECT_NEAR(pos.y, target.y - v.y * 1.35f * R, 1e-4f);
    EXPECT_NEAR(pos.z, target.z - v.z * 1.35f * R, 1e-4f);
    // The heading then turns smoothly toward a new direction, the least radius 0.75 is kept.
    MultiSphere_G small;
    small.Radius = 0.1f;
    // The heading stood along +z, angle 0, and is asked to go to +x, a quarter turn. One step of
    // 0.033 covers only the share 1 - 1 / 1.005, about 0.0078 radians.
    race.CameraStep(Vec3f(0, 0, 0), Vec3f(1, 0, 0), small, 0.033f, pos, target);
    const f32 h = std::atan2(race.CamHeading.x, race.CamHeading.z);
    EXPECT_NEAR(h, 1.5707963f * (1.0f - 1.0f / 1.005f), 1e-4f);
    // The radius 0.1 is raised to 0.75, so the distance is 1.0125 instead of 0.135.
    EXPECT_NEAR(std::sqrt((pos - target) * (pos - target)), 1.35f * 0.75f, 1e-4f);
}

TEST_F(MultiGameTest, RaceTimeStandsWhileFrozenAndThePageShowsOnPlayerZerosHud) {
    Players(2);
    auto* m = Race(4, 2.0f);
    ASSERT_NE(m, nullptr);
    // Only the first of these two half-second frames adds to the clock; the second is passed as
    // frozen.
    m->Update(0.5f, false);
    m->Update(0.5f, true);
    EXPECT_FLOAT_EQ(m->RaceTime, 0.5f);
    // No track on this volume: reported once, and the frames skip the progress and the camera.
    EXPECT_EQ(m->SplineReported, 1);
    EXPECT_FLOAT_EQ(m->Progress[0], 0.0f);
    EXPECT_FLOAT_EQ(m->CamAim * m->CamAim, 0.0f);
    EXPECT_EQ(Hud0()->MultiRace.NbLaps, 2);
    EXPECT_EQ(Hud0()->MultiRace.NbPlayers, 2);
    EXPECT_TRUE(Hud0()->MultiRace.NeedToBeDrawn());
    // The page is drawn on the HUD of player 0 alone. Changing the id on this same HUD is enough
    // to turn it off, and it is put back for the lines below.
    Hud0()->PlayerId = 1;
    EXPECT_FALSE(Hud0()->MultiRace.NeedToBeDrawn());
    Hud0()->PlayerId = 0;
    char lines[4][MULTI_PAGE_LINE];
    // The rows follow the ranking, so player 1 is written first. Two rows come back although the
    // buffer has room for four.
    Hud0()->MultiRace.Ranking[0] = 1, Hud0()->MultiRace.Ranking[1] = 0;
    ASSERT_EQ(Hud0()->MultiRace.BuildLines(lines, 4), 2);
    EXPECT_EQ(std::string(lines[0]).substr(0, 6), "1 Bob ");
    EXPECT_EQ(std::string(lines[1]).substr(std::string(lines[1]).size() - 3), "1/2");
    // The name hook now answers null. The row keeps its layout: the place, a space, an empty name
    // and a space.
    WithNames = false;
    ASSERT_EQ(Hud0()->MultiRace.BuildLines(lines, 4), 2);
    EXPECT_EQ(std::string(lines[0]).substr(0, 3), "1  ") << "no name list: an empty name";
}

TEST_F(MultiGameTest, TheRestartFadesResetsAndStartsAgain) {
    Players(2);
    auto* m = Race(4, 1.0f);
    ASSERT_NE(m, nullptr);
    // Drops what the mission's start queued, so that the commands found below come from the
    // restart.
    ClearQueue();
    m->RestartMission();
    EXPECT_EQ(Fades, 1);
    EXPECT_EQ(Pushed, (std::vector<std::string>{"StartFadeFromBlack"}));
    const std::vector<std::string> q = Queued();
    ASSERT_FALSE(q.empty());
    // Only the last queued command is checked; others may come before it.
    EXPECT_EQ(q.back(), "StartMission " + std::to_string(m->GetMissionId()) + " TRUE");
    EXPECT_EQ(m->GetMissionForRestart(), m->MissionDef);
    EXPECT_TRUE(m->IsMultiPlayerMission());
    EXPECT_TRUE(m->HasTimeInMission());
    EXPECT_EQ(m->GetMissionSuccessMenu(), 4);
}

// ---- the collect duel ----

class MultiCollectTest : public MultiGameTest {
protected:
    // The collect volume (named volume) with its nodes; the players made with the first.
    CountedWin<Mission_Multi_Collect>* Collect(s32 nodes, s32 players = 2, const std::string& volume = "KV") {
        // A test may build several collect volumes in one level, so the players are made with the
        // first only.
        if (Seats.empty()) Players(players);
        using E = LevelObjectEntry;
        Build({{volume.c_str(), nullptr, E::VOLUME, nullptr, "MissionVolumeAgent_G", Vec3f(0, 0, 0)}});
        for (s32 k = 0; k < nodes; ++k)
            Build({{(volume + "_K" + std::to_string(k)).c_str(), volume.c_str(), E::NODE, nullptr, "IT_COLLECT_G", Vec3f(3.0f * k, 0, 20)}});
        return Begin<CountedWin<Mission_Multi_Collect>>(volume.c_str(), MISSION_TYPE_MULTI_COLLECT);
    }
    // Counts the nodes that are really visible, as a check independent of the mission's own
    // NbChosen.
    s32 Shown(Mission_Multi_Collect* m) {
        s32 n = 0;
        for (s32 k = 0; k < m->NbCollectNodes; ++k)
            if (Node_Z* node = m->GetObjectClonedId(Name_Z("IT_COLLECT_G"), k, false)) n += (node->GetFlag() & NODE_HIDDEN) ? 0 : 1;
        return n;
    }
};

TEST_F(MultiCollectTest, TenDistinctOfTwelveAllOfFiveNoneOfNone) {
    // The choice is random; a fixed seed makes the run repeatable.
    Seed(7);
    struct Case {
        s32 nodes, shown;
    } const cases[] = {{12, 10}, {5, 5}, {0, 0}};
    for (const Case& c : cases) {
        // Each case gets its own volume name, KV12, KV5 or KV0, because all three are built in the
        // same level.
        auto* m = Collect(c.nodes, 2, "KV" + std::to_string(c.nodes));
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->NbCollectNodes, c.nodes);
        EXPECT_EQ(m->NbChosen, c.shown);
        EXPECT_EQ(Shown(m), c.shown);
        EXPECT_EQ(m->State, MC_STATE_CHOSEN);
    }
}

TEST_F(MultiCollectTest, ANodeNearAPlayerIsRefusedUntilTheLimitLoosens) {
    Seed(3);
    auto* m = Collect(10);
    ASSERT_NE(m, nullptr);
    // Player 0 stands 0.3 from node 0 (0.09 squared, below 0.16): refusals shrink the limit
    // until the node is taken, so all ten are still shown.
    Node_Z* n0 = m->GetObjectClonedId(Name_Z("IT_COLLECT_G"), 0, false);
    ASSERT_NE(n0, nullptr);
    PutPlayer(0, n0->GetWorldTranslation() + Vec3f(0.3f, 0, 0));
    PutPlayer(1, Vec3f(-50, 0, 0));
    // Chooses again now that the players have moved. Ten are wanted and there are exactly ten
    // nodes, so node 0 cannot be passed over for another.
    m->ChooseCollect();
    EXPECT_EQ(m->NbChosen, 10);
    EXPECT_EQ(Shown(m), 10);
}

TEST_F(MultiCollectTest, RoundsAndMatch) {
    Seed(1);
    auto* m = Collect(12, 3);
    ASSERT_NE(m, nullptr);
    // The item stays null throughout: these calls depend on the player who collects.
    IT_COLLECT_G* item = nullptr;
    for (s32 k = 0; k < 4; ++k) m->CollectedObject(item, Seats[1]);
    for (s32 k = 0; k < 4; ++k) m->CollectedObject(item, Seats[0]);
    // The fifth pick-up wins the round for player 0, 5 against 4. The counts of all players go
    // back to 0, so the four of player 1 do not carry over.
    m->CollectedObject(item, Seats[0]);
    EXPECT_EQ(m->RoundsWon[0], 1);
    EXPECT_EQ(m->RoundsWon[1], 0);
    EXPECT_EQ(m->RoundsPlayed, 1);
    EXPECT_EQ(std::vector<s32>(m->Collected, m->Collected + 4), (std::vector<s32>{0, 0, 0, 0}));
    EXPECT_EQ(m->State, MC_STATE_CHOOSE);
    EXPECT_EQ(HeroMove()->GetCurrentState(), WAIT);
    m->CollectedObject(item, nullptr);  // another agent: nothing
    EXPECT_EQ(m->Collected[0], 0);
    // Each frame moves the state one step: choose, chosen, playing.
    m->Update(0.02f, false);
    EXPECT_EQ(m->State, MC_STATE_CHOSEN);
    m->Update(0.02f, false);
    EXPECT_EQ(m->State, MC_STATE_PLAYING);
    // Player 2 wins two rounds in a row with no frame between them, so pick-ups still count while
    // a new choice is pending. Two rounds do not win the match.
    for (s32 r = 0; r < 2; ++r)
        for (s32 k = 0; k < 5; ++k) m->CollectedObject(item, Seats[2]);
    EXPECT_EQ(m->Wins, 0);
    // Player 0 goes from one round to three, which ends the match. The final rounds are 3, 0 and
    // 2, hence the ranking 0, 2, 1.
    for (s32 r = 0; r < 2; ++r)
        for (s32 k = 0; k < 5; ++k) m->CollectedObject(item, Seats[0]);
    EXPECT_EQ(m->Wins, 1);
    long ranking[4] = {};
    m->GetPlayersPosition(ranking);
    EXPECT_EQ(std::vector<long>(ranking, ranking + 3), (std::vector<long>{0, 2, 1}));
    m->RoundsWon[1] = 2;
    m->GetPlayersPosition(ranking);
    EXPECT_EQ(std::vector<long>(ranking, ranking + 3), (std::vector<long>{0, 1, 2})) << "ties to the lower index";
    EXPECT_FALSE(m->HasTimeInMission());
}

TEST_F(MultiCollectTest, ANineRoundMatchIsWrittenAndDrawnWhole) {
    Seed(2);
    auto* m = Collect(12, 4);
    ASSERT_NE(m, nullptr);
    // The longest match of four players: each can hold two rounds without winning, which makes
    // eight, and the ninth must give someone a third.
    const s32 winners[9] = {0, 1, 2, 3, 0, 1, 2, 3, 0};
    IT_COLLECT_G* item = nullptr;
    for (s32 r = 0; r < 9; ++r) {
        m->CollectedObject(item, Seats[(winners[r] + 1) % 4]);  // one pick-up of another first
        for (s32 k = 0; k < 5; ++k) m->CollectedObject(item, Seats[winners[r]]);
    }
    EXPECT_EQ(m->Wins, 1);
    EXPECT_EQ(m->RoundsPlayed, 9);
    PageMultiCollect& page = Hud0()->MultiCollect;
    char lines[4][MULTI_PAGE_LINE];
    ASSERT_EQ(page.BuildLines(lines, 4), 4);
    // Rounds 0 .. 8 of player 0: won rounds 0, 4 and 8 (5), the one first pick-up of rounds 3 and 7.
    EXPECT_STREQ(lines[0], "Ann: 3 -500150015");
    // Player 1 wins rounds 1 and 5, and has the single first pick-up in rounds 0, 4 and 8, which
    // player 0 wins.
    EXPECT_STREQ(lines[1], "Bob: 2 -150015001");
}

// ---- the ball game ----

class MultiBallTest : public MultiGameTest {
protected:
    // Build creates agents from class names, so the classes used only by the ball game are added
    // after those of the base fixture.
    void RegisterMore(ClassManager_Z& c) override {
        MultiGameTest::RegisterMore(c);
        c.RegisterClass("NodeVolumeAgent_G", "Agent_Z", NodeVolumeAgent_G::NewObject);
        c.RegisterClass("IT_BallWalk_G", "Agent_Z", IT_BallWalk_G::NewObject);
        c.RegisterClass("IT_BallWalkMove_G", "LodMove_Z", IT_BallWalkMove_G::NewObject);
    }
    CountedWin<Mission_Multi_Ball>* Ball(s32 collects) {
        Players(2);
        using E = LevelObjectEntry;
        Build({{"BV", nullptr, E::VOLUME, nullptr, "MissionVolumeAgent_G", Vec3f(0, 0, 0)}});
        std::vector<const char*> params;
        // At most eight collectables. The literals outlive the call, so the pointers kept in
        // params stay valid.
        static const char* names[8] = {"Q0", "Q1", "Q2", "Q3", "Q4", "Q5", "Q6", "Q7"};
        for (s32 k = 0; k < collects; ++k) {
            Build({{names[k], "BV", E::NODE, nullptr, "IT_COLLECT_G", Vec3f(10.0f + 3.0f * k, 1, 0)}});
            params.push_back(names[k]);
        }
        Build({{"FALL", "BV", E::VOLUME, nullptr, "EndMissionVolumeAgent_G", Vec3f(0, -10, 0)}});
        // The list volume comes after the collectables because its parameters refer to them by
        // name.
        Build({{"LIST", "BV", E::VOLUME, nullptr, "NodeVolumeAgent_G", Vec3f(0, 0, 0), {}, params}});
        return Begin<CountedWin<Mission_Multi_Ball>>("BV", MISSION_TYPE_MULTI_BALL);
    }
    s32 ShownCollects(Mission_Multi_Ball* m) {
        s32 n = 0;
        for (s32 k = 0; k < m->NbCollects; ++k)
            if (Node_Z* node = static_cast<Node_Z*>(m->Collects[k].Collect->GetNode().GetPtr())) n += (node->GetFlag() & NODE_HIDDEN) ? 0 : 1;
        return n;
    }
};

TEST_F(MultiBallTest, FallsLowerTheLivesTheSixthEnds) {
    auto* m = Ball(3);
    ASSERT_NE(m, nullptr);
    EXPECT_STREQ(Hud0()->MultiBall.Lines[0], "Ann x5");
    // The page shows 5 minus the falls, so five falls give 0 without ending the game; the sixth
    // ends it and shows -1.
    for (s32 k = 0; k < 5; ++k) m->EnterEndMissionVolume(End("FALL"), Who(0));
    EXPECT_STREQ(Hud0()->MultiBall.Lines[0], "Ann x0");
    EXPECT_EQ(m->Wins, 0);
    m->EnterEndMissionVolume(End("FALL"), Who(1));
    long ranking[4] = {};
    // Fewer falls rank higher: player 1 has one, player 0 has five.
    m->GetPlayersPosition(ranking);
    EXPECT_EQ(ranking[0], 1);
    EXPECT_EQ(ranking[1], 0);
    m->EnterEndMissionVolume(End("FALL"), Who(0));
    EXPECT_EQ(m->Wins, 1);
    EXPECT_STREQ(Hud0()->MultiBall.Lines[0], "Ann x-1");
    EXPECT_TRUE(Hud0()->MultiBall.NeedToBeDrawn());
}

TEST_F(MultiBallTest, AFallPutsTheBallBackAtRest) {
    auto* m = Ball(1);
    ASSERT_NE(m, nullptr);
    // Without balls in the level the players have none: a fall counts and moves nothing.
    m->EnterEndMissionVolume(End("FALL"), Who(1));
    EXPECT_EQ(m->Falls[1], 1);
    using E = LevelObjectEntry;
    Build({{"BALL", nullptr, E::NODE, nullptr, "IT_BallWalk_G", Vec3f(1, 2, 3)}});
    auto* ball = AgentOn<IT_BallWalk_G>("BALL");
    ASSERT_NE(ball, nullptr);
    ASSERT_NE(ball->GetBallMove(), nullptr);
    IT_BallWalkMove_G* move = ball->GetBallMove();
    // The ball was built after the mission began, so it is entered in the mission's tables by
    // hand.
    m->Balls[0] = ball, m->BallStart[0] = Vec3f(1, 2, 3);
    // All three speeds start away from 0, so the zeros checked below can only come from the fall.
    move->Speed = Vec3f(1, 1, 1), move->EffVel = Vec3f(2, 0, 0), move->HorizontalSpeed = 3.0f;
    m->EnterEndMissionVolume(End("FALL"), Who(0));
    static_cast<Node_Z*>(ball->GetNode().GetPtr())->Update();
    const Vec3f at = move->GetPos(0);
    // The ball is put back 0.6 above its start height of 2, with x unchanged.
    EXPECT_NEAR(at.y, 2.6f, 1e-5f);
    EXPECT_NEAR(at.x, 1.0f, 1e-5f);
    EXPECT_EQ(move->Speed * move->Speed, 0.0f);
    EXPECT_EQ(move->EffVel * move->EffVel, 0.0f);
    EXPECT_EQ(move->HorizontalSpeed, 0.0f);
}

TEST_F(MultiBallTest, OneCollectableKeptAvailableAwayFromThePlayers) {
    Seed(5);
    auto* m = Ball(3);
    ASSERT_NE(m, nullptr);
    ASSERT_EQ(m->NbCollects, 3);
    EXPECT_EQ(ShownCollects(m), 1);
    m->Update(0.02f, false);
    EXPECT_EQ(ShownCollects(m), 1) << "while one stays shown no other is chosen";
    // Picked up: hidden; the next frame shows another, never within 1.0 of a player.
    for (s32 k = 0; k < 3; ++k) static_cast<Node_Z*>(m->Collects[k].Collect->GetNode().GetPtr())->Hide(true);
    // The collectables stand 3 apart. Player 0 is on the first and player 1 is 0.5 from the
    // second, so only the third, 2.5 from player 1, is free to be shown.
    PutPlayer(0, m->Collects[0].StartPos);
    PutPlayer(1, m->Collects[1].StartPos + Vec3f(0.5f, 0, 0));
    m->Update(0.02f, false);
    ASSERT_EQ(ShownCollects(m), 1);
    EXPECT_EQ(static_cast<Node_Z*>(m->Collects[2].Collect->GetNode().GetPtr())->GetFlag() & NODE_HIDDEN, 0u);
}

// ---- the rope game ----

TEST(MultiRopeRules, TheWaitShortensWithTheGame) {
    // These rule tests use no fixture, so they seed the random generator themselves.
    InitRandom(11);
    Mission_Multi_Rope rope;
    f32 lo = 1e9f, hi = -1e9f;
    for (s32 k = 0; k < 400; ++k) {
        const f32 t = rope.CalcAppearTime();
        lo = t < lo ? t : lo, hi = t > hi ? t : hi;
    }
    EXPECT_GE(lo, 5.0f);
    EXPECT_LT(hi, 15.3f);
    // Beyond the limits, the 400 draws must also come close to both ends, which a constant or
    // narrow wait would fail.
    EXPECT_LT(lo, 5.5f);
    EXPECT_GT(hi, 14.5f);
    // At game time 100 the wait is divided by 6: 5 to 15 becomes about 0.83 to 2.5. The 0.3 of
    // margin at the top is not divided.
    rope.GameTime = 100.0f;
    lo = 1e9f, hi = -1e9f;
    for (s32 k = 0; k < 400; ++k) {
        const f32 t = rope.CalcAppearTime();
        lo = t < lo ? t : lo, hi = t > hi ? t : hi;
    }
    EXPECT_GE(lo, 5.0f / 6.0f);
    EXPECT_LT(hi, 15.0f / 6.0f + 0.3f);
}

TEST(MultiRopeRules, BoltsOfOneRopeAndPreventedBolts) {
    InitRandom(4);
    Mission_Multi_Rope rope;
    rope.NbBolts = 3;
    // The waits of 100 keep the bolts quiet. Each is lowered to 0.1 just before its own step of
    // 0.2, so the test decides which one strikes and when.
    for (s32 k = 0; k < 3; ++k) rope.Bolts[k].IdEclair = k, rope.Bolts[k].Duration = 1.0f, rope.Bolts[k].AppearTime = 100.0f;
    rope.Bolts[0].Corde = 1, rope.Bolts[1].Corde = 1, rope.Bolts[2].Corde = 2;
    rope.Bolts[2].Prevent[0] = 0;  // bolt 2, while active, prevents bolt 0
    // Bolt 0 strikes first, then bolt 1 on the same rope stops it.
    rope.Bolts[0].AppearTime = 0.1f;
    rope.StepBolt(0, 0.2f);
    EXPECT_EQ(rope.Bolts[0].Active, 1);
    rope.Bolts[1].AppearTime = 0.1f;
    rope.StepBolt(1, 0.2f);
    EXPECT_EQ(rope.Bolts[1].Active, 1);
    EXPECT_EQ(rope.Bolts[0].Active, 0);
    EXPECT_FLOAT_EQ(rope.Bolts[0].Timer, 0.0f);
    // Bolt 2 strikes; bolt 0 is then prevented and waits again.
    rope.Bolts[2].AppearTime = 0.1f;
    rope.StepBolt(2, 0.2f);
    EXPECT_EQ(rope.Bolts[2].Active, 1);
    rope.Bolts[0].AppearTime = 0.1f;
    // The wait of 0.1 has passed, but bolt 2 is active, so bolt 0 does not strike and its timer
    // returns to 0.
    rope.StepBolt(0, 0.2f);
    EXPECT_EQ(rope.Bolts[0].Active, 0);
    EXPECT_FLOAT_EQ(rope.Bolts[0].Timer, 0.0f);
    // An active bolt ends after its animation's length with a new wait.
    rope.StepBolt(2, 1.0f);
    EXPECT_EQ(rope.Bolts[2].Active, 0);
    // The new wait is drawn from the range at game time 0, whose lower end is 5.
    EXPECT_GE(rope.Bolts[2].AppearTime, 5.0f);
}

class MultiRopeTest : public MultiGameTest {
protected:
    CountedWin<Mission_Multi_Rope>* Rope() {
        Players(2);
        using E = LevelObjectEntry;
        Build({{"OV", nullptr, E::VOLUME, nullptr, "MissionVolumeAgent_G", Vec3f(0, 0, 0)}});
        Build({{"BOLT", "OV", E::VOLUME, nullptr, "EndMissionVolumeAgent_G", Vec3f(0, 5, 0)}});
        Build({{"PLOT1", "OV", E::NODE, nullptr, nullptr, Vec3f(4, 2, 0)}});
        Build({{"PLOT2", "OV", E::NODE, nullptr, nullptr, Vec3f(-4, 2, 0)}});
        return Begin<CountedWin<Mission_Multi_Rope>>("OV", MISSION_TYPE_MULTI_ROPE);
    }
};

TEST_F(MultiRopeTest, AStrikeSendsThePlayerBackTheSixthEnds) {
    auto* m = Rope();
    ASSERT_NE(m, nullptr);
    // Each player's start is taken from the plot of the same rank: PLOT1 at x = 4 for player 0,
    // PLOT2 at x = -4 for player 1.
    EXPECT_NEAR(m->StartPos[0].x, 4.0f, 1e-4f);
    EXPECT_NEAR(m->StartPos[1].x, -4.0f, 1e-4f);
    // Moved well away from the plot first, so that the return to x = -4 shows.
    PutPlayer(1, Vec3f(30, 0, 0));
    m->EnterEndMissionVolume(End("BOLT"), Who(1));
    EXPECT_EQ(m->Strikes[1], 1);
    EXPECT_NEAR(Seats[1]->GetCreatureMove()->GetPos(0).x, -4.0f, 1e-4f);
    EXPECT_STREQ(Hud0()->MultiRope.Lines[1], "Bob x4");
    // With the first strike this makes five, and 5 - 5 shows 0 while the game goes on. One more
    // ends it.
    for (s32 k = 0; k < 4; ++k) m->EnterEndMissionVolume(End("BOLT"), Who(1));
    EXPECT_STREQ(Hud0()->MultiRope.Lines[1], "Bob x0");
    EXPECT_EQ(m->Wins, 0);
    m->EnterEndMissionVolume(End("BOLT"), Who(1));
    EXPECT_EQ(m->Wins, 1);
    long ranking[4] = {};
    m->GetPlayersPosition(ranking);
    EXPECT_EQ(ranking[0], 0);
    EXPECT_EQ(ranking[1], 1);
    EXPECT_TRUE(Hud0()->MultiRope.NeedToBeDrawn());
    EXPECT_FALSE(Hud0()->MultiBall.NeedToBeDrawn());
}

TEST_F(MultiRopeTest, WithoutANameListTheLinesAreNotWritten) {
    // Turned off before the mission begins, so the start has no names to write either. Unlike the
    // race page, which writes an empty name, the line here stays wholly empty even after a strike.
    WithNames = false;
    auto* m = Rope();
    ASSERT_NE(m, nullptr);
    m->EnterEndMissionVolume(End("BOLT"), Who(0));
    EXPECT_STREQ(Hud0()->MultiRope.Lines[0], "");
}
}  // namespace
