// Mission records: the story and menu flags by launch mode, the counters, the high-score tables
// and the display texts of scores, times and names.
#include "Game/Services/MissionDef_G.h"

#include <gtest/gtest.h>

#include <string>

#include "Game/Missions/MissionManager_G.h"
#include "Game/Services/HVBGameMgr_G.h"

namespace {

// The launch mode is static state in MissionManager_G, so it outlives a single test. TearDown puts
// it back to 0, because a mode left at 1, 2 or 3 would make a later test read and write the menu
// flags instead of the story flags.
class MissionRecord : public ::testing::Test {
protected:
    void TearDown() override { MissionManager_G::SetMissionLaunchedFrom(0); }
    // Packs the six flags into one string, the three story flags first and the three menu flags
    // after them. A single comparison then proves both that the right flag changed and that the
    // other five did not.
    static std::string Flags(const MissionDef_G& m) {
        std::string s;
        for (u8 f : {m.Opened, m.Won, m.Running, m.MenuOpened, m.MenuWon, m.MenuRunning}) s += f ? '1' : '0';
        return s;
    }
};

TEST_F(MissionRecord, ANewRecordHoldsItsDefaults) {
    // -1 marks an empty score or time slot, so a score of 0 can still be told apart from no score
    // at all.
    MissionDef_G m;
    EXPECT_EQ(Flags(m), "000000");
    EXPECT_EQ(m.ExtraFlag, 0);
    EXPECT_EQ(m.NbTimesPlayed, 0u);
    EXPECT_EQ(m.GetNbTimesWon(), 0u);
    EXPECT_EQ(m.Number, 0);
    EXPECT_EQ(m.LinkedLevel, -1);
    EXPECT_EQ(m.Value1, -1);
    EXPECT_EQ(m.Value2, 0);
    EXPECT_EQ(m.PlatformMask, 31);
    EXPECT_EQ(m.ScoreWord, -1);
    EXPECT_EQ(m.CurrentScore.Value, -1);
    EXPECT_EQ(m.CurrentTime.Seconds, -1.0f);
    for (s32 i = 0; i < 3; ++i) {
        EXPECT_EQ(m.BestScores[i].Value, -1);
        EXPECT_EQ(m.BestTimes[i].Seconds, -1.0f);
        EXPECT_TRUE(m.BestNames[i].IsEmpty());
    }
    m.IncreaseNbTimesPlayed();
    m.IncreaseNbTimesWon();
    m.IncreaseNbTimesWon();
    EXPECT_EQ(m.GetNbTimesPlayed(), 1u);
    EXPECT_EQ(m.GetNbTimesWon(), 2u);
    // The answer hangs on the bit of value 16 alone: 17 is 16 + 1 and passes, while 15 is 8 + 4 +
    // 2 + 1 and fails although all the lower bits are set.
    for (const s32 mask : {31, 16, 17}) {
        m.PlatformMask = mask;
        EXPECT_TRUE(m.IsMissionOnCurrentPlateform()) << mask;
    }
    for (const s32 mask : {0, 1, 15}) {
        m.PlatformMask = mask;
        EXPECT_FALSE(m.IsMissionOnCurrentPlateform()) << mask;
    }
}

TEST_F(MissionRecord, FlagOperationsFollowTheLaunchMode) {
    // Launcher 0 selects the story flags, and 1, 2 and 3 select the menu flags. A second argument
    // of true overrides that and writes the story flag in any mode, and ForceOpened does the same
    // without an argument. The lambdas capture nothing, which lets them convert to plain function
    // pointers.
    const struct {
        s32 Launcher;
        void (*Op)(MissionDef_G&);
        const char* Flags;  // story opened, won, running; menu opened, won, running
    } cases[] = {
        {0, [](MissionDef_G& m) { m.SetWon(true, false); }, "010000"},
        {1, [](MissionDef_G& m) { m.SetWon(true, false); }, "000010"},
        {1, [](MissionDef_G& m) { m.SetWon(true, true); }, "010000"},
        {0, [](MissionDef_G& m) { m.SetRunning(true, false); }, "001000"},
        {2, [](MissionDef_G& m) { m.SetRunning(true, false); }, "000001"},
        {2, [](MissionDef_G& m) { m.SetRunning(true, true); }, "001000"},
        {0, [](MissionDef_G& m) { m.SetOpened(true); }, "100000"},
        {3, [](MissionDef_G& m) { m.SetOpened(true); }, "000100"},
        {0, [](MissionDef_G& m) { m.ForceOpened(true); }, "100000"},
        {1, [](MissionDef_G& m) { m.ForceOpened(true); }, "100000"},
    };
    for (const auto& c : cases) {
        MissionManager_G::SetMissionLaunchedFrom(c.Launcher);
        // A fresh record for each row, so the string shows the one write of that operation and
        // nothing left by the row before.
        MissionDef_G m;
        c.Op(m);
        EXPECT_EQ(Flags(m), c.Flags) << c.Launcher << " " << c.Flags;
    }
    // Reading: true the story flag; false by launch mode.
    MissionDef_G m;
    // Each flag is set on one side only, so a getter that looked at the wrong side would give the
    // opposite answer.
    m.Won = 1, m.MenuOpened = 1, m.MenuRunning = 1;
    MissionManager_G::SetMissionLaunchedFrom(1);
    EXPECT_TRUE(m.IsWon(true));
    EXPECT_FALSE(m.IsWon(false));
    EXPECT_FALSE(m.IsOpened(true));
    EXPECT_TRUE(m.IsOpened(false));
    EXPECT_FALSE(m.IsRunning(true));
    EXPECT_TRUE(m.IsRunning(false));
    MissionManager_G::SetMissionLaunchedFrom(0);
    EXPECT_TRUE(m.IsWon(false));
    EXPECT_FALSE(m.IsOpened(false));
    EXPECT_FALSE(m.IsRunning(false));
    // Clearing writes 0 the same way.
    MissionManager_G::SetMissionLaunchedFrom(1);
    // The flags read 010111 at this point. Clearing in mode 1 takes out the fifth digit only, and
    // the story flag Won stays set.
    m.MenuWon = 1;
    m.SetWon(false, false);
    EXPECT_EQ(Flags(m), "010101");
}

TEST_F(MissionRecord, BestScoresGoInHighestFirstAndAnEqualScoreLandsBelow) {
    // The manager is not passed to the record, so UpdateBestScore has to find it by itself. It
    // must therefore exist before that call.
    HVBGameMgr_G mgr;  // the profile name comes from the game manager
    mgr.GetHeader().ProfileName.Set("Emile");
    MissionDef_G m;
    m.CurrentScore = 30;
    m.UpdateBestScore();  // into an empty table
    EXPECT_EQ(m.BestScores[0].Value, 30);
    EXPECT_STREQ(m.BestNames[0].Get(), "Emile");
    EXPECT_EQ(m.BestScores[1].Value, -1);
    // The return value is the slot that was filled, or -1 for none. 50 beats 30, so the table
    // becomes 50, 30, empty.
    EXPECT_EQ(m.UpdateBestScores(50, "Remy"), 0);  // above: the old one moves down with its name
    EXPECT_EQ(m.UpdateBestScores(30, "Linguini"), 2);  // equal: below the old one
    EXPECT_EQ(m.BestScores[0].Value, 50);
    EXPECT_EQ(m.BestScores[1].Value, 30);
    EXPECT_EQ(m.BestScores[2].Value, 30);
    EXPECT_STREQ(m.BestNames[0].Get(), "Remy");
    EXPECT_STREQ(m.BestNames[1].Get(), "Emile");
    EXPECT_STREQ(m.BestNames[2].Get(), "Linguini");
    EXPECT_EQ(m.UpdateBestScores(10, "Colette"), -1);  // below all three: out
    // Before this call the table is 50 Remy, 30 Emile, 30 Linguini. 40 takes slot 1, Emile moves
    // to slot 2 and Linguini drops out. The name check matters here, since both old scores are 30
    // and the value alone would not show which one stayed.
    EXPECT_EQ(m.UpdateBestScores(40, "Colette"), 1);   // the third drops out
    EXPECT_EQ(m.BestScores[2].Value, 30);
    EXPECT_STREQ(m.BestNames[2].Get(), "Emile");
    // -1 is never entered, even into an empty table.
    MissionDef_G empty;
    EXPECT_EQ(empty.UpdateBestScores(-1, "Nobody"), -1);
    empty.UpdateBestScore();
    EXPECT_EQ(empty.BestScores[0].Value, -1);
    EXPECT_TRUE(empty.BestNames[0].IsEmpty());
}

TEST_F(MissionRecord, BestTimesGoInShortestFirstAndNoTimeEntersNothing) {
    MissionDef_G m;
    m.BestTimes[0] = 20.0f;
    m.BestNames[0].Set("First");
    EXPECT_EQ(m.UpdateBestTimes(15.0f, "Fast"), 0);
    EXPECT_EQ(m.BestTimes[0].Seconds, 15.0f);
    EXPECT_EQ(m.BestTimes[1].Seconds, 20.0f);
    // An empty slot holds -1, which is numerically shorter than any real time. The insertion has
    // to treat it as free and not as the best time, or 15 would never get in front of it.
    EXPECT_EQ(m.BestTimes[2].Seconds, -1.0f);
    EXPECT_STREQ(m.BestNames[1].Get(), "First");

    MissionDef_G n;
    n.BestTimes[0] = 20.0f;
    EXPECT_EQ(n.UpdateBestTimes(25.0f, "Slow"), 1);
    EXPECT_EQ(n.BestTimes[0].Seconds, 20.0f);
    EXPECT_EQ(n.BestTimes[1].Seconds, 25.0f);
    EXPECT_EQ(n.BestTimes[2].Seconds, -1.0f);
    EXPECT_EQ(n.UpdateBestTimes(25.0f, "Same"), 2);  // equal: below
    EXPECT_STREQ(n.BestNames[2].Get(), "Same");

    // No time: nothing moves and no name is written, with real times or an empty table.
    HVBGameMgr_G mgr;
    mgr.GetHeader().ProfileName.Set("Profile");
    EXPECT_EQ(m.UpdateBestTimes(-1.0f, "Nobody"), -1);
    // The same refusal is now tried through UpdateBestScore, with neither a score nor a time to
    // enter.
    m.CurrentScore = -1;
    m.CurrentTime = -1.0f;
    m.UpdateBestScore();
    EXPECT_EQ(m.BestTimes[0].Seconds, 15.0f);
    EXPECT_EQ(m.BestTimes[1].Seconds, 20.0f);
    EXPECT_STREQ(m.BestNames[0].Get(), "Fast");
    EXPECT_STREQ(m.BestNames[1].Get(), "First");
    MissionDef_G scoreOnly;
    scoreOnly.CurrentScore = 70;
    // Scores and times share the one table of names. CurrentTime is still -1 here, so only the
    // score may write a name; an entry for the missing time would show up as a second name or a
    // moved one.
    scoreOnly.UpdateBestScore();
    EXPECT_EQ(scoreOnly.BestScores[0].Value, 70);
    EXPECT_EQ(scoreOnly.BestTimes[0].Seconds, -1.0f);
    EXPECT_STREQ(scoreOnly.BestNames[0].Get(), "Profile");
    EXPECT_TRUE(scoreOnly.BestNames[1].IsEmpty());
}

TEST(HighScoreTexts, TimesNamesAndScoresDisplayCutToTheirCapacity) {
    // The text is minutes, seconds and hundredths. Minutes run on past 59, so 7200 s gives
    // 120:00:00. Hundredths are cut and not rounded: 125.678 s is 2 min 5 s and 67 hundredths, and
    // 0.999 s stays at 99.
    const struct {
        f32 Seconds;
        const char* Text;
    } times[] = {{61.5f, "01:01:50"}, {0.999f, "00:00:99"}, {7200.0f, "120:00:00"}, {-1.0f, "???"},
                 {125.678f, "02:05:67"}, {3600.5f, "60:00:50"}};
    char out[32];
    for (const auto& t : times) {
        Time(t.Seconds).Display(out, sizeof out);
        EXPECT_STREQ(out, t.Text) << t.Seconds;
    }
    // Filled with x so that the closing zero can only come from Display. Four bytes leave room for
    // three characters, hence "01:".
    char small[4] = {'x', 'x', 'x', 'x'};
    Time(61.5f).Display(small, sizeof small);
    EXPECT_STREQ(small, "01:");

    Name empty;
    empty.Display(out, sizeof out);
    EXPECT_STREQ(out, "___");
    // A name keeps 18 characters, A to R, and index 18 holds the closing zero.
    const Name longName("ABCDEFGHIJKLMNOPQRSTUVWXY");  // 25 characters
    EXPECT_EQ(std::string(longName.Get()), "ABCDEFGHIJKLMNOPQR");
    EXPECT_EQ(longName.Text[18], 0);
    longName.Display(out, sizeof out);
    EXPECT_STREQ(out, "ABCDEFGHIJKLMNOPQR");
    longName.Display(small, sizeof small);
    EXPECT_STREQ(small, "ABC");
    Name copy = longName;
    EXPECT_STREQ(copy.Get(), "ABCDEFGHIJKLMNOPQR");
    copy.Empty();
    // Empty has to clear the whole buffer; a zero in the first byte alone would leave the old
    // letters behind it.
    for (s32 i = 0; i < Name::SIZE; ++i) EXPECT_EQ(copy.Text[i], 0);

    Score(-1).Display(out, sizeof out);
    EXPECT_STREQ(out, "???");
    Score(12345).Display(out, sizeof out);
    EXPECT_STREQ(out, "12345");
    Score(12345).Display(small, sizeof small);
    EXPECT_STREQ(small, "123");
}

TEST_F(MissionRecord, TheDebugTextNamesTheKindAndNumber) {
    MissionDef_G m;
    m.Type = 22;  // HEIST
    // Number counts from 0 and the text from 1, so 1 is shown as HEIST_2.
    m.Number = 1;
    char out[64];
    m.GetDebugText(out, sizeof out);  // no level holds it
    EXPECT_STREQ(out, "HEIST_2");
    char small[5];
    m.GetDebugText(small, sizeof small);
    EXPECT_STREQ(small, "HEIS");
}

}  // namespace
