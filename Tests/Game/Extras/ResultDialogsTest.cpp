// The extras' result dialogs over the fixture storage: the solo result's time, best-times rows,
// record notice and save, the three exits; the multiplayer round's rows, points, final ranking,
// frame, prompts and restarts; the championship's result, round screen, totals and end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Engine/Runtime/Language_Z.h"
#include "Game/Extras/ChampionshipToBePlayed.h"
#include "Game/Extras/MultiGameToBePlayed.h"
#include "Game/Extras/ResultDialogs.h"
#include "Game/MiniGames/Mission_MultiTemplate_G.h"
#include "Game/Services/MissionDef_G.h"
#include "Tests/Game/Menus/SaveDialogRig.h"

namespace {

// A result dialog whose game services are recorded.
template <class B>
struct ResultProbe : B {
    // Returns what the test stored, so the dialog works on a chosen mission. Def and Run have to
    // be set before the dialog is activated, as they start out null.
    MissionDef_G* MenuMission() override { return Def; }
    // Ignores the definition it is asked about; every mission is taken to be run by the one stored
    // in Run.
    MissionTemplate_G* RunningMission(MissionDef_G*) override { return Run; }
    // Only notes the menu asked for. Nothing is really left, so a test can go on and use another
    // exit of the same dialog.
    void LeaveToFrontEnd(s32 menu) override { Leaves.push_back(menu); }
    void RestartMissionAfterMenu(MissionDef_G* def) override { Restarts.push_back(def); }
    void PlayMenuSound(s32 s) override { Sounds.push_back(s); }
    // Both pointers are borrowed: the fixtures pass a mission of the rig's level and a mission
    // object held by the fixture itself.
    MissionDef_G* Def = nullptr;
    MissionTemplate_G* Run = nullptr;
    // Kept in call order, with the menu number exactly as given; -1 stands for leaving without a
    // menu to reopen.
    std::vector<s32> Leaves;
    std::vector<MissionDef_G*> Restarts;
    std::vector<s32> Sounds;
};

// Gives the test a way to set the elapsed time that the result dialog reads from a running
// mission.
struct ResultTimedMission : MissionTemplate_G {
    void SetTime(f32 t) { RunningTime = t; }
};

// A multiplayer mission whose ranking and times are plain arrays, so that a test can decide the
// outcome of a round.
struct ResultRankedMission : Mission_MultiTemplate_G {
    void GetPlayersPosition(long* r) override {
        // Entry i is the player who finished in place i, not the place of player i. All four
        // entries are written even in a game for two, so the callers' arrays must hold four.
        for (s32 i = 0; i < 4; ++i) r[i] = Order[i];
    }
    void GetPlayersTime(float* t) override {
        // Times follow the finishing places as well: with order 2, 0, 1 and times 65, 70.5, 0, the
        // 65 seconds belong to player 2.
        for (s32 i = 0; i < 4; ++i) t[i] = Times[i];
    }
    // Decides whether the result rows carry times, which also changes the width of the ranking
    // frame.
    bool HasTimeInMission() override { return Timed; }
    void SetTime(f32 t) { RunningTime = t; }
    long Order[4] = {0, 1, 2, 3};
    // A time of 0 means that the player in that place did not finish.
    float Times[4] = {};
    bool Timed = false;
};

// Both ends are included, so equal ids add a single button.
void AddResultButtons(Dialog_G* d, s32 from, s32 to) {
    for (s32 id = from; id <= to; ++id) d->AddButton(id)->SetSelectable(true);
}

// Texts the rows and titles print.
char kResultTexts[][32] = {"First", "Second", "Third", "Fourth", "Time", "Round", "Total", "Next %s", "Winner %s",
                           "Cake", "Turn of %s", "Totals"};
// Runs parallel to kResultTexts: entry i is the id under which text i is registered. Id 391 gives
// "Next %s" and 9002 gives "Totals", so the two lists must keep the same order and length.
const s32 kResultTextIds[] = {207, 208, 209, 210, 275, 206, 215, 391, 418, 9001, 395, 9002};

class ResultDialogs : public ::testing::Test {
protected:
    void SetUp() override {
        // The language is set before any string is added or read, so that no earlier test's choice
        // applies.
        Language_Z::LangLoaded = LANG_ENGLISH;
        for (size_t i = 0; i < std::size(kResultTextIds); ++i) AddString(kResultTextIds[i], kResultTexts[i]);
        LevelData_G* level = rig.Rig.AddLevel("KD", true);
        Mission = level->GetAdvancement()->AddMission(MISSION_TYPE_DREAM, 0, true);
        // The name that a new record is entered under, hence "Ana" in the solo rows.
        rig.Rig.Game().GetHeader().ProfileName.Set("Ana");
        // The dialogs look their text styles up by name. Creating both first gives Record and
        // Small distinct ids, so a highlighted row can be told from a plain one.
        for (const char* n : {"text_record", "text_minigamesuccesssmall"}) rig.Menus->GetNextEmptyStyleText()->Name = Name_Z(n);
        Record = rig.Menus->GetStyleTextIdByName(Name_Z("text_record"));
        Small = rig.Menus->GetStyleTextIdByName(Name_Z("text_minigamesuccesssmall"));
    }
    void TearDown() override {
        // Takes the multiplayer game or championship away from the game object while the rig still
        // exists.
        rig.Rig.Game().SetIsToBePlayed(nullptr);
        Language_Z::ResetForTests();
    }
    // Opens the solo result for a run of t seconds. The mission, the run and the buttons have to
    // be in place before MenuActivated, which comes before the opening itself.
    ResultProbe<Dialog_MINIGAMESUCCESS>* OpenSolo(f32 t) {
        Timed.SetTime(t);
        auto* d = new ResultProbe<Dialog_MINIGAMESUCCESS>;
        d->Def = Mission;
        d->Run = &Timed;
        // 490 is the time line, 491 to 499 the three columns of the best-times table, 500 the
        // notice, and 501 to 503 restart, minigame menu and main menu.
        AddResultButtons(d, 490, 503);
        d->GetButton(490)->SetTextId(275, -1);
        d->MenuActivated();
        return rig.Open(DIALOG_ID_MINIGAMESUCCESS, d);
    }
    // Puts a fresh game with no points in the place of the previous one. Names come from a list of
    // four, so that is the largest player count that gets a full set.
    MultiGameToBePlayed* NewMulti(s32 players, s32 rounds) {
        auto* game = new MultiGameToBePlayed(players, rounds, Name_Z("RACE"), 0);
        for (const char* n : {"P0", "P1", "P2", "P3"})
            if (game->GetNbPlayerNames() < players) game->AddPlayerName(String_Z<256>(n));
        rig.Rig.Game().SetIsToBePlayed(game);
        return game;
    }
    // The first call builds and opens the dialog; later calls open the same object again, because
    // its phase has to survive from one screen to the next. Passing false skips MenuActivated, as
    // when the totals follow the round result.
    ResultProbe<Dialog_SUCCESSMULTI>* OpenMulti(bool activate = true) {
        if (!Multi) {
            Multi = new ResultProbe<Dialog_SUCCESSMULTI>;
            Multi->Def = Mission;
            Multi->Run = &Ranked;
            AddResultButtons(Multi, 455, 464);
            Multi->AddFrame(Dialog_SUCCESSMULTI::RANKING_FRAME);
            Multi->MenuActivated();
            return rig.Open(DIALOG_ID_SUCCESSMULTI, Multi);
        }
        if (activate) Multi->MenuActivated();
        // Hidden first, so that the change to opening is a real one and the dialog fills its rows
        // again.
        Multi->ChangeState(DIAL_HIDDEN);
        Multi->SetTransitionFlags(0);
        Multi->ChangeState(DIAL_OPENING);
        // One step as long as the whole transition brings the dialog from opening to fully open.
        Multi->Update(DIAL_TRANSITION_TIME);
        return Multi;
    }
    // A dialog already in the menu opened again.
    static void Reopen(Dialog_G* d) {
        d->ChangeState(DIAL_HIDDEN);
        d->ChangeState(DIAL_OPENING);
        d->Update(DIAL_TRANSITION_TIME);
    }
    std::string Add(Dialog_G* d, s32 id) {
        // A button without added text gives null; turning it into an empty string lets the tests
        // compare plainly.
        const char* t = d->GetButton(id)->GetAddText();
        return t ? t : "";
    }
    // One frame with the validate key pressed.
    void Validate(Dialog_G* d) {
        rig.Menus->PressKey(MENU_KEY_VALID);
        d->DispatchMessages();
        // The key is released at once, so that the next frame does not validate a second time.
        rig.Menus->ClearKeys();
    }
    SaveDialogRig rig;
    MissionDef_G* Mission = nullptr;
    ResultTimedMission Timed;
    ResultRankedMission Ranked;
    // The dialog shared by the multiplayer tests. Setting it to null makes the next OpenMulti
    // build a new one.
    ResultProbe<Dialog_SUCCESSMULTI>* Multi = nullptr;
    s32 Record = -1, Small = -1;
};

TEST(ResultTime, WholeSecondsTruncated) {
    // Seconds are cut, never rounded: 59.99 stays 00:59 and 61.9 gives 01:01. There is no hour
    // field, so 3600.5 shows as 60:00, and a negative time shows as zero.
    const struct {
        f32 T;
        const char* Shown;
    } cases[] = {{61.9f, "01:01"}, {59.99f, "00:59"}, {0.0f, "00:00"}, {3600.5f, "60:00"}, {-1.0f, "00:00"}, {600.0f, "10:00"}};
    for (const auto& c : cases) {
        char out[16];
        FormatResultTime(out, sizeof out, c.T);
        EXPECT_STREQ(out, c.Shown) << c.T;
    }
}

// ---------------------------------------------------------------- solo
TEST_F(ResultDialogs, SoloRecordAtPlaceOneIsStyledNoticedAndSavedAsItsImage) {
    // The run of 61.9 seconds falls between 50 and 70, so it takes place 1, counted from 0, and
    // pushes Yan down to the third row.
    Mission->BestTimes[0] = Time(50.0f), Mission->BestNames[0].Set("Zed");
    Mission->BestTimes[1] = Time(70.0f), Mission->BestNames[1].Set("Yan");
    auto* d = OpenSolo(61.9f);
    EXPECT_EQ(Add(d, 490), "Time: 01:01");
    EXPECT_EQ(d->GetRecordRank(), 1);
    EXPECT_EQ(Add(d, 491), "Zed");
    EXPECT_EQ(Add(d, 492), "Ana");
    EXPECT_EQ(Add(d, 493), "Yan");
    // The table keeps the hundredths, while the time line above cuts the same run to 01:01.
    EXPECT_EQ(Add(d, 498), "01:01:90");
    for (s32 row = 0; row < 3; ++row)
        for (s32 id : {491 + row, 494 + row, 497 + row})
            EXPECT_EQ(d->GetButton(id)->GetTextStyle(), row == 1 ? Record : Small) << id;
    EXPECT_EQ(d->GetButton(500)->GetTextId(), TT_RESULT_RECORD);
    EXPECT_EQ(d->GetSaveKind(), MC_KIND_SCORES);
    // Autosave off: the scores image in memory, nothing on the storage.
    EXPECT_TRUE(rig.Rig.Game().IsLastSavedValid());
    EXPECT_FALSE(rig.BoxUp());
    EXPECT_TRUE(rig.HostFile(0).empty());
    // Restart is the exit selected when the dialog opens.
    EXPECT_EQ(d->GetSelectedButton()->GetId(), 501);
}

TEST_F(ResultDialogs, SoloRecordWithAutosaveWritesTheScoresIntoTheProfileSlot) {
    // Autosave needs a slot that already holds a profile, so slot 1 is chosen and written before
    // the result opens.
    rig.Rig.Game().AutoSave = true;
    rig.Rig.Game().SetFileIdToLoad(1);
    rig.SaveSlot(1);
    const std::vector<u8> before = rig.HostFile(1);
    // Guards the comparison at the end: with an empty file, any write at all would count as a
    // change.
    ASSERT_FALSE(before.empty());
    auto* d = OpenSolo(42.0f);
    // The table is empty, so any time takes the first place.
    EXPECT_EQ(d->GetRecordRank(), 0);
    EXPECT_EQ(d->GetButton(491)->GetTextStyle(), Record);
    // The save starts as the dialog opens, without a key being pressed, and shows its message box
    // meanwhile.
    EXPECT_EQ(d->GetOperation(), MC_OP_SAVE);
    EXPECT_EQ(rig.BoxText(), 438);
    // Lets three seconds of frames pass so that the save can run to its end and the operation
    // falls back to idle.
    rig.Run(3.0f, d);
    EXPECT_EQ(d->GetOperation(), MC_OP_IDLE);
    EXPECT_NE(rig.HostFile(1), before);
    // The dialog stays with its buttons.
    EXPECT_FALSE(rig.Menus->IsFinishing());
}

TEST_F(ResultDialogs, SoloTimeOutsideTheTableSavesNothing) {
    // The table holds 10, 11 and 12 seconds. Lower is better, so 99 seconds finds no place and the
    // rank is -1.
    for (s32 i = 0; i < 3; ++i) Mission->BestTimes[i] = Time(10.0f + i);
    rig.Rig.Game().AutoSave = true;
    auto* d = OpenSolo(99.0f);
    EXPECT_EQ(d->GetRecordRank(), -1);
    EXPECT_EQ(d->GetButton(500)->GetTextId(), TT_RESULT_NO_RECORD);
    EXPECT_EQ(d->GetOperation(), MC_OP_IDLE);
    EXPECT_FALSE(rig.BoxUp());
    // Autosave is on, yet without a record not even the image in memory is made.
    EXPECT_FALSE(rig.Rig.Game().IsLastSavedValid());
    for (s32 id = 491; id <= 499; ++id) EXPECT_EQ(d->GetButton(id)->GetTextStyle(), Small);
}

TEST_F(ResultDialogs, SoloExitsLeaveReopenOrRestart) {
    auto* d = OpenSolo(30.0f);
    // The two leaving exits come first because the probe only records them. Restart comes last, as
    // it really sets the menu finishing.
    d->SelectButton(503);
    Validate(d);
    EXPECT_EQ(d->GetExitChoice(), RESULT_EXIT_MAIN);
    ASSERT_EQ(d->Leaves.size(), 1u);
    // The main exit names no menu to reopen, whereas the minigame exit asks for the solo menu.
    EXPECT_EQ(d->Leaves[0], -1);
    d->SelectButton(502);
    Validate(d);
    EXPECT_EQ(d->GetExitChoice(), RESULT_EXIT_MINIGAME_MENU);
    ASSERT_EQ(d->Leaves.size(), 2u);
    EXPECT_EQ(d->Leaves[1], MenuManager_G::MENU_MINIGAMESOLO);
    // Still false after two exits, so the true value after the restart can only come from the
    // restart.
    EXPECT_FALSE(rig.Menus->IsFinishing());
    d->SelectButton(501);
    Validate(d);
    EXPECT_EQ(d->GetExitChoice(), RESULT_EXIT_RESTART);
    ASSERT_EQ(d->Restarts.size(), 1u);
    EXPECT_EQ(d->Restarts[0], Mission);
    EXPECT_TRUE(rig.Menus->IsFinishing());
}

// ---------------------------------------------------------------- multiplayer
TEST_F(ResultDialogs, MultiRoundPointsFollowTheFinishingOrder) {
    // A place is worth the number of players ranked behind it: 3, 2, 1 and 0 in a game for four.
    // With order 1, 3, 0, 2, player 1 gets 3, player 3 gets 2, player 0 gets 1 and player 2 gets
    // 0. Order is indexed by place and Points by player, though the numbers happen to look the
    // same.
    const struct {
        long Order[4];
        s32 Points[4];
    } cases[] = {{{1, 3, 0, 2}, {1, 3, 0, 2}}, {{2, 0, 3, 1}, {2, 0, 3, 1}}};
    for (const auto& c : cases) {
        MultiGameToBePlayed* game = NewMulti(4, 3);
        for (s32 i = 0; i < 4; ++i) Ranked.Order[i] = c.Order[i];
        auto* d = OpenMulti();
        for (s32 p = 0; p < 4; ++p) EXPECT_EQ(game->GetPoints(p), c.Points[p]) << p;
        // Rows by rank, without times.
        EXPECT_EQ(Add(d, 460), "First - P" + std::to_string(c.Order[0]));
        EXPECT_EQ(Add(d, 463), "Fourth - P" + std::to_string(c.Order[3]));
        f32 x, y, w, h;
        d->GetButton(459)->GetPosAndSize(x, y, w, h);
        // Without times the block is narrow and centred: 0.34 plus half of 0.32 is 0.5. The frame
        // lies 0.03 further in on each side.
        EXPECT_FLOAT_EQ(x, 0.34f);
        EXPECT_FLOAT_EQ(w, 0.32f);
        d->GetFrame(14)->GetPosAndSize(x, y, w, h);
        EXPECT_FLOAT_EQ(x, 0.37f);
        EXPECT_FLOAT_EQ(w, 0.26f);
        EXPECT_EQ(Add(d, 458), "Round 1/3");
        // Rounds are left, so validating leads on to the next one and the exits stay hidden.
        EXPECT_EQ(d->GetButton(456)->GetTextId(), TT_MULTI_NEXT_ROUND);
        // With no times in the rows, a single line shows the time of the round, here zero because
        // none was set.
        EXPECT_FALSE(d->GetButton(464)->IsHidden());
        EXPECT_EQ(Add(d, 464), "Time : " + std::string("00:00"));
        EXPECT_TRUE(d->GetButton(455)->IsHidden());
        Multi = nullptr;
    }
}

TEST_F(ResultDialogs, MultiRoundWithTimesEnlargesTheFrameAndLeavesAnUnfinishedPlayerWithoutTime) {
    NewMulti(3, 2);
    Ranked.Timed = true;
    // Only the first three places matter with three players. Times are given by place, so the last
    // one, without a time, is player 1.
    Ranked.Order[0] = 2, Ranked.Order[1] = 0, Ranked.Order[2] = 1;
    Ranked.Times[0] = 65.0f, Ranked.Times[1] = 70.5f, Ranked.Times[2] = 0.0f;
    auto* d = OpenMulti();
    char t0[32], t1[32];
    // The expected texts come from the game's own formatter, so this test checks the layout of the
    // rows and not the time format.
    BaseInGameDatas_G::GetTimeFromFloat(t0, sizeof t0, 65.0f, false, true, false);
    BaseInGameDatas_G::GetTimeFromFloat(t1, sizeof t1, 70.5f, false, true, false);
    EXPECT_EQ(Add(d, 460), std::string("First - P2 - ") + t0);
    EXPECT_EQ(Add(d, 461), std::string("Second - P0 - ") + t1);
    EXPECT_EQ(Add(d, 462), "Third - P1");
    // The fourth row is hidden for want of a fourth player, and the single time line because the
    // rows already carry times.
    EXPECT_TRUE(d->GetButton(463)->IsHidden());
    EXPECT_TRUE(d->GetButton(464)->IsHidden());
    f32 x, y, w, h;
    d->GetButton(459)->GetPosAndSize(x, y, w, h);
    // Wider than without times but still centred: 0.3 plus half of 0.4 is 0.5, and the frame keeps
    // its inset of 0.03.
    EXPECT_FLOAT_EQ(x, 0.3f);
    EXPECT_FLOAT_EQ(w, 0.4f);
    EXPECT_FLOAT_EQ(h, 0.34f);
    d->GetFrame(14)->GetPosAndSize(x, y, w, h);
    EXPECT_FLOAT_EQ(x, 0.33f);
    EXPECT_FLOAT_EQ(y, 0.27f);
    EXPECT_FLOAT_EQ(w, 0.34f);
}

TEST_F(ResultDialogs, MultiFinalRankingSharesRankTextsForEqualPoints) {
    // Equal points share a rank text and the next lower score takes the very next one, with no
    // gap: 7, 4, 4, 2 reads First, Second, Second, Third. Among equals the lower player index is
    // listed first.
    const struct {
        s32 Points[4];
        const char* Rows[4];
    } cases[] = {
        {{4, 4, 2, 7}, {"First - P3", "Second - P0", "Second - P1", "Third - P2"}},
        {{3, 5, 5, 1}, {"First - P1", "First - P2", "Second - P0", "Third - P3"}},
    };
    for (const auto& c : cases) {
        MultiGameToBePlayed* game = NewMulti(4, 2);
        auto* d = OpenMulti();
        // Opening the dialog has already handed out the points of a round, so only the difference
        // is added. Player 0 has 3 from coming first and gets 1 more to reach 4.
        for (s32 p = 0; p < 4; ++p) game->AddPoints(p, c.Points[p] - game->GetPoints(p));
        // The phase is set directly, which skips the round flow and tests the ranking alone.
        d->SetPhase(1);
        d->SetupFinalRanking();
        for (s32 r = 0; r < 4; ++r) EXPECT_EQ(Add(d, 460 + r), c.Rows[r]) << r;
        Multi = nullptr;
    }
}

TEST_F(ResultDialogs, TwoRoundGameShowsItsExitsAfterTheCumulativeRanking) {
    MultiGameToBePlayed* game = NewMulti(2, 2);
    // Player 1 wins both rounds, and with two players a win is worth 1 point.
    Ranked.Order[0] = 1, Ranked.Order[1] = 0;
    auto* d = OpenMulti();
    EXPECT_EQ(d->GetButton(456)->GetTextId(), TT_MULTI_NEXT_ROUND);
    EXPECT_TRUE(d->GetButton(455)->IsHidden());
    Validate(d);  // first round: the restart, one round fewer
    ASSERT_EQ(d->Restarts.size(), 1u);
    // This counter holds the rounds still to play, so the restart takes it from 2 to 1.
    EXPECT_EQ(game->GetNbWins(), 1);
    EXPECT_TRUE(rig.Menus->IsFinishing());
    // Second round: its result, then the totals, then only the exits.
    Ranked.Order[0] = 1, Ranked.Order[1] = 0;
    OpenMulti();
    EXPECT_EQ(Add(d, 458), "Round 2/2");
    // In the last round the same button offers the totals and no longer a next round.
    EXPECT_EQ(d->GetButton(456)->GetTextId(), TT_MULTI_SEE_TOTAL);
    EXPECT_TRUE(d->GetButton(455)->IsHidden());
    EXPECT_EQ(game->GetPoints(1), 2);
    Validate(d);
    EXPECT_EQ(d->GetPhase(), 1);
    // The dialog names itself as the next one: the totals are a second phase of the same object.
    EXPECT_EQ(rig.Menus->GetNextDialog(), DIALOG_ID_SUCCESSMULTI);
    // Opened without activation, so phase 1 is kept and no round is scored again.
    OpenMulti(false);
    EXPECT_EQ(Add(d, 458), "Total 2/2");
    EXPECT_EQ(game->GetPoints(1), 2);  // the totals add nothing
    EXPECT_EQ(Add(d, 460), "First - P1");
    EXPECT_EQ(d->GetButton(456)->GetTextId(), TT_MULTI_END);
    EXPECT_FALSE(d->GetButton(455)->IsHidden());
    EXPECT_FALSE(d->GetButton(457)->IsHidden());
    EXPECT_EQ(d->GetSelectedButton()->GetId(), 455);
    // Emptied so that the check below shows that button 456, now only a closing text, no longer
    // restarts anything.
    d->Restarts.clear();
    d->SelectButton(456);
    Validate(d);
    EXPECT_TRUE(d->Restarts.empty());
    d->SelectButton(457);
    Validate(d);
    ASSERT_EQ(d->Leaves.size(), 1u);
    EXPECT_EQ(d->Leaves[0], MenuManager_G::MENU_MINIGAMEMULTI);
}

TEST_F(ResultDialogs, SingleRoundGameShowsItsExitsAtOnceAndARestartWithoutRoundsKeepsThem) {
    // With a single round there is nothing to add up, so the result skips the totals step and
    // shows its exits directly.
    MultiGameToBePlayed* game = NewMulti(2, 1);
    auto* d = OpenMulti();
    EXPECT_FALSE(d->GetButton(455)->IsHidden());
    EXPECT_EQ(d->GetButton(456)->GetTextId(), TT_MULTI_END);
    Validate(d);
    EXPECT_TRUE(d->Restarts.empty());
    // With no rounds left the counter must stay at 0 and not drop below it, while the restart
    // itself still goes through.
    game->SetNbWins(0);
    d->Restart();
    EXPECT_EQ(game->GetNbWins(), 0);
    EXPECT_EQ(d->Restarts.size(), 1u);
}

// ---------------------------------------------------------------- championship
class ChampionshipResults : public ResultDialogs {
protected:
    // Makes a championship with one game per round, using the round number as the game index, and
    // players named P0, P1 and so on. It begins with player 0 in round 0.
    ChampionshipToBePlayed* NewChampionship(s32 players, s32 rounds) {
        auto* c = new ChampionshipToBePlayed(Name_Z("NOCHAMP"));
        c->SetNbPlayers(players);
        c->SetNbWins(rounds);
        for (s32 i = 0; i < rounds; ++i) c->Add(i);
        for (s32 p = 0; p < players; ++p) c->AddPlayerName(String_Z<256>(("P" + std::to_string(p)).c_str()));
        rig.Rig.Game().SetIsToBePlayed(c);
        return c;
    }
    template <class D>
    D* OpenDialog(s32 id, D* d, s32 from, s32 to) {
        // The buttons are added before opening, because the dialog fills them in as it opens.
        AddResultButtons(d, from, to);
        return rig.Open(id, d);
    }
};

TEST_F(ChampionshipResults, ResultLineAndTheNextStep) {
    ChampionshipToBePlayed* c = NewChampionship(2, 2);
    auto* d = new ResultProbe<Dialog_RESULT>;
    AddResultButtons(d, 388, 391);
    // The button's own text is the pattern "Next %s", which the dialog completes with the name of
    // the following player.
    d->GetButton(391)->SetTextId(391, -1);
    rig.Open(DIALOG_ID_RESULT, d);
    // No text was given to this button, so only the round count shows, after a space.
    EXPECT_EQ(Add(d, 388), " 1/2");
    // Player 0 has no time, which prints as question marks.
    EXPECT_EQ(Add(d, 390), "P0 ???");
    EXPECT_EQ(Add(d, 391), "Next P1");
    EXPECT_TRUE(d->GetButton(389)->IsHidden());
    EXPECT_EQ(d->GetOperation(), MC_OP_IDLE);
    Validate(d);
    EXPECT_EQ(c->GetCurrentPlayer(), 1);
    EXPECT_TRUE(rig.Menus->IsFinishing());
    // The round's last player: text 7548, then the round screen.
    Reopen(d);
    // Nobody is left to play this round, so the button's text is replaced and the name left from
    // before is cleared.
    EXPECT_EQ(d->GetButton(391)->GetTextId(), TT_CHAMP_ROUND_OVER);
    EXPECT_EQ(Add(d, 391), "");
    Validate(d);
    EXPECT_EQ(rig.Menus->GetNextDialog(), DIALOG_ID_NEXTROUND);
    // The result dialog does not move past the last player; the round screen does that.
    EXPECT_EQ(c->GetCurrentPlayer(), 1);
}

TEST_F(ChampionshipResults, RoundScreenGoesStraightOnInTheFirstRoundAndShowsTotalsAfter) {
    ChampionshipToBePlayed* c = NewChampionship(2, 2);
    c->NextPlayer();  // round 0, last player
    auto* d = new Dialog_NEXTROUND;
    AddResultButtons(d, 401, 413);
    // Gives the title the text "Totals", so that the totals phase can be told from the round
    // phase, whose title shows the count alone.
    d->GetButton(401)->SetTextId(9002, -1);
    rig.Open(DIALOG_ID_NEXTROUND, d);
    EXPECT_EQ(d->GetPhase(), 0);
    EXPECT_EQ(Add(d, 406), "P1");  // no times: the higher index first
    Validate(d);
    EXPECT_EQ(d->GetPhase(), 0);
    // After one round the totals would equal the times just shown, so validating goes directly to
    // the next round.
    EXPECT_EQ(c->GetCurrentRound(), 1);
    EXPECT_TRUE(rig.Menus->IsFinishing());
    // Round 1's end: the round times, then the totals, then the end screen.
    c->NextPlayer();
    Reopen(d);
    EXPECT_EQ(Add(d, 401), " 2/2");
    // This switches the phase within the open dialog; it is not opened again before the title
    // changes.
    Validate(d);
    EXPECT_EQ(d->GetPhase(), 1);
    EXPECT_EQ(Add(d, 401), "Totals 2/2");
    Validate(d);
    // The phase goes back to 0 on the way out, so a later opening starts with the round times
    // again.
    EXPECT_EQ(d->GetPhase(), 0);
    EXPECT_EQ(rig.Menus->GetNextDialog(), DIALOG_ID_ENDCHAMPIONSHIP);
}

TEST_F(ChampionshipResults, EndShowsTheBestPlayerAndRestartsFromTheFirstGame) {
    ChampionshipToBePlayed* c = NewChampionship(2, 1);
    // Moves on to the last player, which makes this the end of the only round.
    c->NextPlayer();
    auto* d = new ResultProbe<Dialog_ENDCHAMPIONSHIP>;
    AddResultButtons(d, 418, 422);
    d->GetButton(418)->SetTextId(418, -1);
    rig.Open(DIALOG_ID_ENDCHAMPIONSHIP, d);
    // No times were set, so the name is taken from the championship and not written out here.
    EXPECT_EQ(Add(d, 418), std::string("Winner ") + c->GetBestPlayer());
    EXPECT_EQ(d->GetSelectedButton()->GetId(), 420);
    EXPECT_EQ(d->GetMenuToReopen(), MenuManager_G::MENU_CHAMPIONSHIP);
    // Leaving is tried first because the probe only records it, and the dialog can still be used
    // for the restart.
    d->SelectButton(421);
    Validate(d);
    ASSERT_EQ(d->Leaves.size(), 1u);
    EXPECT_EQ(d->Leaves[0], MenuManager_G::MENU_CHAMPIONSHIP);
    d->SelectButton(422);
    Validate(d);
    // Restarting takes both the player and the round back to the start and then closes the menu.
    EXPECT_EQ(c->GetCurrentPlayer(), 0);
    EXPECT_EQ(c->GetCurrentRound(), 0);
    EXPECT_TRUE(rig.Menus->IsFinishing());
}

TEST_F(ChampionshipResults, NextPlayerNamesWhoseTurnItIs) {
    ChampionshipToBePlayed* c = NewChampionship(3, 1);
    // Moves from player 0 to player 1 of three, whose name must then appear in the title.
    c->NextPlayer();
    auto* d = new Dialog_NEXTPLAYER;
    AddResultButtons(d, 395, 395);
    d->GetButton(395)->SetTextId(395, -1);
    rig.Open(DIALOG_ID_NEXTPLAYER, d);
    EXPECT_EQ(Add(d, 395), "Turn of P1");
    Validate(d);
    EXPECT_TRUE(rig.Menus->IsFinishing());
}

}  // namespace
