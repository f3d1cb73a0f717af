// What the extras menu plays: a multiplayer game's players, computer players, rounds and ranking,
// its launch line; a championship's chosen games, turns, times, high-score flag, ranking, best
// player and restart.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Game/Extras/ChampionshipToBePlayed.h"
#include "Game/Extras/MultiGameToBePlayed.h"
#include "Game/Extras/Shop.h"
#include "Tests/Support/SaveGameRig.h"

namespace {

std::vector<s32> Ranks(std::vector<s32> points) {
    // Every place starts as -9, which is no valid rank, so a player that RankByPoints skipped
    // would show up in the comparison. The result is indexed by player and holds that player's
    // place, 0 being the best.
    std::vector<s32> ranks(points.size(), -9);
    MultiGameToBePlayed::RankByPoints(points.data(), static_cast<s32>(points.size()), ranks.data());
    return ranks;
}

TEST(MultiGameSession, DenseRankingByPoints) {
    // Equal points share a place and the next place follows without a gap: 7 is place 0, both 4s
    // are place 1, and 2 is place 2, not 3.
    EXPECT_EQ(Ranks({4, 4, 2, 7}), (std::vector<s32>{1, 1, 2, 0}));
    EXPECT_EQ(Ranks({3, 5, 5, 1}), (std::vector<s32>{1, 0, 0, 2}));
    EXPECT_EQ(Ranks({6, 6, 6}), (std::vector<s32>{0, 0, 0}));
    EXPECT_EQ(Ranks({-1, 0}), (std::vector<s32>{1, 0}));
}

class ExtrasSessions : public ::testing::Test {
protected:
    void SetUp() override {
        Rig = new SaveGameRig;
        Rig->Game().GetShop().Init();
    }
    void TearDown() override {
        // The game is told to forget the object to be played before the rig goes away. The
        // launcher is put back as well, because these tests change it and a later test would
        // otherwise start with theirs.
        Rig->Game().SetIsToBePlayed(nullptr);
        MissionManager_G::SetMissionLaunchedFrom(LAUNCHER_STORY);
        delete Rig;
    }
    SaveGameRig* Rig = nullptr;
};

TEST_F(ExtrasSessions, AMultiGameCountsItsComputerPlayersAndLaunchesItsLevel) {
    MultiGameRecord_G* r = Rig->Scripts->AddMultiGame(Name_Z("RATONBALLMULTIGAME"));
    // Value3 is the number of computer players: 2 here, so two people make four players. Further
    // down it is set to 0 and the count drops to two.
    r->Value3 = 2;
    LevelData_G* level = Rig->AddLevel("MultiBAL", true);
    MissionDef_G* ball = level->GetAdvancement()->AddMission(Name_Z("MISSION_MULTI_BALL1"));
    // The record refers to its level by handle value. This entry is what leads Play from the
    // multiplayer game's name to "MultiBAL".
    r->Values.Add(static_cast<s32>(level->GetHandle().GetValue()));
    auto* game = new MultiGameToBePlayed(2, 3, Name_Z("RATONBALLMULTIGAME"), 0);
    Rig->Game().SetIsToBePlayed(game);
    EXPECT_EQ(game->GetNbPlayers(), 4);
    game->AddPlayerName(String_Z<256>("ANNA"));
    game->AddPlayerName(String_Z<256>("BOB"));
    // The people's names must be added first. The computer players then fill the remaining places,
    // here 2 and 3, each with the text for its own position.
    game->FillIAPlayersNames();
    ASSERT_EQ(game->GetNbPlayerNames(), 4);
    EXPECT_STREQ(game->GetPlayerName(2).Get(), TT(TT_MULTI_IA_PLAYER_2));
    EXPECT_STREQ(game->GetPlayerName(3).Get(), TT(TT_MULTI_IA_PLAYER_3));
    // The points become {2, 5, 0, 5}: players 1 and 3 share place 0, player 0 is next with place
    // 1, and player 2 is last with place 2.
    game->AddPoints(1, 5), game->AddPoints(3, 5), game->AddPoints(0, 2);
    s32 ranks[4];
    game->SortPlayers(ranks, 4);
    EXPECT_EQ(std::vector<s32>(ranks, ranks + 4), (std::vector<s32>{1, 0, 2, 0}));
    // The rounds count down from those chosen; one left is the end.
    EXPECT_TRUE(game->IsFirstRound());
    EXPECT_FALSE(game->IsOver());
    // SetNbWins changes the rounds still to play, while the total stays at the 3 given to the
    // constructor. The first round is recognised by the two being equal.
    game->SetNbWins(1);
    EXPECT_FALSE(game->IsFirstRound());
    EXPECT_TRUE(game->IsOver());
    EXPECT_EQ(game->GetNbTotalRounds(), 3);
    game->PopPlayerName();
    EXPECT_EQ(game->GetNbPlayerNames(), 3);
    // Taking away a name also clears that player's points; player 3 had 5.
    EXPECT_EQ(game->GetPoints(3), 0);
    // Playing: the level with its four characters after the menu, the multiplayer launcher.
    ball->MenuOpened = 0;
    Rig->Agent()->NeedToPlacePlayer = 1;
    game->Play();
    EXPECT_STREQ(Rig->Agent()->GetAfterMenuBuffer(0), "PlayLevelMulti MultiBAL P_KAVO P_OTTAK P_AIMOSK P_AILYSA");
    EXPECT_EQ(MissionManager_G::IsMissionLaunchedFrom(), LAUNCHER_MINIGAME_MENU);
    EXPECT_EQ(Rig->Agent()->NeedToPlacePlayer, 0);
    EXPECT_EQ(ball->MenuOpened, 1);
    // Without two computer players, two characters.
    r->Value3 = 0;
    // With two players the second character is P_LYSA_M, not the P_OTTAK of the four-player line,
    // so the short line is not just the long one cut off.
    MultiGameToBePlayed two(2, 1, Name_Z("RATONBALLMULTIGAME"), 0);
    EXPECT_EQ(two.GetNbPlayers(), 2);
    two.Play();
    EXPECT_STREQ(Rig->Agent()->GetAfterMenuBuffer(0), "PlayLevelMulti MultiBAL P_KAVO P_LYSA_M");
}

TEST_F(ExtrasSessions, AChampionshipChoosesItsGamesAndTakesTurns) {
    ChampionshipToBePlayed c(Name_Z("SLIDECHAMPIONSHIP"));
    EXPECT_EQ(c.GetNbPlayers(), 2);
    EXPECT_EQ(c.GetNbWins(), 1);
    c.SetNbWins(3);
    for (s32 g : {5, 6, 7, 8}) EXPECT_TRUE(c.Add(g)) << g;
    EXPECT_FALSE(c.Add(9));
    EXPECT_EQ(c.GetNbSologamePushed(), 4);
    // GetPurchase answers with the position of a game among the chosen ones, or -1 if it was not
    // chosen: 7 is third in {5, 6, 7, 8}, so 2.
    EXPECT_EQ(c.GetPurchase(7), 2);
    EXPECT_EQ(c.GetPurchase(9), -1);
    c.Remove(6);
    // Removing a game closes the gap, so 7 moves from position 2 to 1.
    EXPECT_EQ(c.GetRound(1), 7);
    c.SetNbWins(2);
    // Three games were left, and lowering the number of rounds to 2 drops the surplus one.
    EXPECT_EQ(c.GetNbSologamePushed(), 2);
    c.Clear();
    EXPECT_EQ(c.GetNbSologamePushed(), 0);
    // Three players, two games.
    c.SetNbPlayers(3);
    c.Add(0), c.Add(1);
    std::vector<std::pair<s32, s32>> turns;
    // IsOver is already true while the last player of the last round is on turn. The loop
    // therefore records five turns and the sixth is added after it. The limit on i keeps the test
    // from running for ever if IsOver never came true.
    for (int i = 0; i < 6 && !c.IsOver(); ++i) {
        turns.push_back({c.GetCurrentRound(), c.GetCurrentPlayer()});
        EXPECT_EQ(c.IsRoundOver(), c.GetCurrentPlayer() == 2);
        c.NextPlayer();
    }
    turns.push_back({c.GetCurrentRound(), c.GetCurrentPlayer()});
    EXPECT_EQ(turns, (std::vector<std::pair<s32, s32>>{{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1}, {1, 2}}));
    EXPECT_TRUE(c.IsOver());
}

TEST_F(ExtrasSessions, ARoundsTimeEntersTheTotalsAndTheBestTimes) {
    MultiGameRecord_G* r = Rig->Scripts->AddChampionship(Name_Z("SLIDECHAMPIONSHIP"));
    // The record names its games by the id of the purchase name. Game 0 thus leads to
    // "SLIDEPURCHASE01" in the shop, which is why the fixture calls Init on it, and from there to
    // the level and mission added below.
    r->Values.Add(static_cast<s32>(Name_Z("SLIDEPURCHASE01").GetID()));
    LevelData_G* level = Rig->AddLevel("KD", true);
    MissionDef_G* slide = level->GetAdvancement()->AddMission(Name_Z("MISSION_GLISSADE1"));
    ASSERT_NE(slide, nullptr);
    auto* c = new ChampionshipToBePlayed(Name_Z("SLIDECHAMPIONSHIP"));
    Rig->Game().SetIsToBePlayed(c);
    c->AddPlayerName(String_Z<256>("ANNA"));
    c->AddPlayerName(String_Z<256>("BOB"));
    c->Add(0);
    // -1 marks a player without a time. The first time must replace it and not be added to it: the
    // total below is 42.5, not 41.5.
    EXPECT_FLOAT_EQ(c->GetTotalTimes()[0].Seconds, -1.0f);
    slide->CurrentTime = Time(42.5f);
    c->UpdateTimesForCurrentRound();
    EXPECT_FLOAT_EQ(c->GetRoundTimes()[0].Seconds, 42.5f);
    EXPECT_FLOAT_EQ(c->GetTotalTimes()[0].Seconds, 42.5f);
    EXPECT_TRUE(c->NeedToBeSaved());
    EXPECT_STREQ(slide->BestNames[0].Get(), "ANNA");
    // A slower time than three better ones does not enter the table.
    slide->BestTimes[0] = Time(1.0f), slide->BestTimes[1] = Time(2.0f), slide->BestTimes[2] = Time(3.0f);
    c->NextPlayer();
    slide->CurrentTime = Time(50.0f);
    c->UpdateTimesForCurrentRound();
    // The mark was true after the first player's time, so each update has to set it anew and not
    // only raise it.
    EXPECT_FALSE(c->NeedToBeSaved());
    EXPECT_FLOAT_EQ(c->GetTotalTimes()[1].Seconds, 50.0f);
    EXPECT_STREQ(c->GetBestPlayer(), "ANNA");
    // Playing the round: the solo game's launch with the championship launcher.
    c->Reset();
    EXPECT_FLOAT_EQ(c->GetTotalTimes()[0].Seconds, -1.0f);
    EXPECT_EQ(c->GetCurrentPlayer(), 0);
    c->Play();
    EXPECT_STREQ(Rig->Agent()->GetAfterMenuBuffer(0), "PlayLevel KD P_KAVO");
    EXPECT_EQ(MissionManager_G::IsMissionLaunchedFrom(), LAUNCHER_CHAMPIONSHIP);
    // Past the chosen games nothing is played.
    Rig->Agent()->GetAfterMenuBuffer(0)[0] = 0;
    // Only one game was chosen, so round 1 lies past the end. The launch buffer was emptied just
    // above, so the earlier line cannot be taken for a new one.
    c->CurrentRound = 1;
    c->Play();
    EXPECT_STREQ(Rig->Agent()->GetAfterMenuBuffer(0), "");
}

// The times of a table, in order.
std::vector<s32> Order(const std::vector<f32>& times) {
    ChampionshipToBePlayed c;
    ChampionshipTimes t;
    for (f32 s : times) t.Add(Time(s));
    c.SortPlayers(t);
    std::vector<s32> order;
    // The list holds player indices by place, the reverse of Ranks above, which gives places by
    // player.
    for (s32 i = 0; i < c.GetNbRanked(); ++i) order.push_back(c.GetRanked(i));
    return order;
}

TEST(ChampionshipRanking, LowerTimesFirstEqualTimesTheHigherIndexNoTimeFirst) {
    // Player 1 has no time and comes first; players 0 and 2 tie at 12.0, and the higher index goes
    // ahead, giving 1, 2, 0.
    EXPECT_EQ(Order({12.0f, -1.0f, 12.0f}), (std::vector<s32>{1, 2, 0}));
    EXPECT_EQ(Order({30.0f, 25.0f, 25.0f}), (std::vector<s32>{2, 1, 0}));
    EXPECT_EQ(Order({3.0f, 1.0f, 2.0f, 4.0f}), (std::vector<s32>{1, 2, 0, 3}));
    // A missing time at every place ranks first, the others by the stated order.
    EXPECT_EQ(Order({-1.0f, 5.0f, 3.0f, 4.0f}), (std::vector<s32>{0, 2, 3, 1}));
    EXPECT_EQ(Order({5.0f, -1.0f, 3.0f, 4.0f}), (std::vector<s32>{1, 2, 3, 0}));
    EXPECT_EQ(Order({5.0f, 3.0f, -1.0f, 4.0f}), (std::vector<s32>{2, 1, 3, 0}));
    EXPECT_EQ(Order({5.0f, 3.0f, 4.0f, -1.0f}), (std::vector<s32>{3, 1, 2, 0}));
    EXPECT_EQ(Order({-1.0f, -1.0f, 2.0f}), (std::vector<s32>{1, 0, 2}));
    EXPECT_EQ(Order({}), (std::vector<s32>{}));
}

TEST(ChampionshipRanking, TheBestPlayerHasTheLowestTotal) {
    ChampionshipToBePlayed c;
    for (const char* n : {"ANNA", "BOB", "CLEM"}) c.AddPlayerName(String_Z<256>(n));
    c.SetNbPlayers(3);
    EXPECT_STREQ(c.GetBestPlayer(), "CLEM");  // all equal (-1.0): the higher index
}

}  // namespace
