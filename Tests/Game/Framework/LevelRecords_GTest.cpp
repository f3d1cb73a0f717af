// The records the game-definition script fills: dialogue groups, logic levels, briefings and the
// language table.
#include <gtest/gtest.h>

#include "Engine/Core/Random_Z.h"
#include "Engine/Runtime/Language_Z.h"
#include "Game/Framework/ArrayLang.h"
#include "Game/Framework/BriefData.h"
#include "Game/Framework/DialogGroup_G.h"
#include "Game/Framework/LogicLevel_G.h"
#include "Tests/Support/AssertCapture.h"

namespace {

// Fills small record classes by hand and reads them back through their own lookups. Dialogue
// groups hand out text ids in a cycle, logic levels and briefings work out their state from the
// mission records they point at, and the language table keeps entries in the order added. The
// missions are locals of the test, held by pointer, so a state set on one shows at the next query.
TEST(DialogGroup_G, GetTTCyclesFromTheIndexRandomizeTTLeft) {
    DialogGroup_G group;
    for (s32 t : {10, 11, 12}) group.AddTT(t);
    // Find a seed whose draw gives the last index.
    s32 seed = 1;
    // Seeds are tried until one fits, so the test does not depend on the generator's sequence. The
    // trial draw uses up the value, which is why the seed is set again before RandomizeTT draws.
    for (;; ++seed) {
        InitRandom(seed);
        if (Alea(0, 2) == 2) break;
    }
    InitRandom(seed);
    EXPECT_EQ(group.RandomizeTT(), 2);
    // The index left is that of the text before the next one: from 2 the cycle wraps to 0, so 10
    // comes first and not 12.
    const s32 expected[] = {10, 11, 12, 10, 11};
    for (s32 e : expected) EXPECT_EQ(group.GetTT(), e);
}

TEST(DialogGroup_G, AGroupWithoutTextsSaysNothing) {
    DialogGroup_G group;
    // A stale index, to see that RandomizeTT puts it back to 0 although there is nothing to draw
    // from.
    group.CurrentIndex = 5;
    EXPECT_EQ(group.RandomizeTT(), 0);
    EXPECT_EQ(group.CurrentIndex, 0);
    EXPECT_EQ(group.GetTT(), -1);
    group.AddTT(42);
    EXPECT_EQ(group.GetTT(), 42);  // one text: always that one
    EXPECT_EQ(group.GetTT(), 42);
}

TEST(LogicLevel_G, OpenedWithoutOpeningMissionElseByTemplateSuccessOrStoryWin) {
    LogicLevel_G logic;
    EXPECT_TRUE(logic.IsOpened());
    MissionDef_G opening;
    logic.OpeningMission = &opening;
    EXPECT_FALSE(logic.IsOpened());
    opening.MenuWon = 1;  // won only from the menu
    EXPECT_FALSE(logic.IsOpened());
    opening.SetTemplateState(true, false);
    EXPECT_FALSE(logic.IsOpened());
    opening.SetTemplateState(true, true);
    EXPECT_TRUE(logic.IsOpened());
    // The template state is cleared first, so the win alone has to open the level.
    opening.SetTemplateState(false, false);
    opening.SetWon(true, false);
    EXPECT_TRUE(logic.IsOpened());
}

TEST(LogicLevel_G, LogicMissionsOfAKindComeInOrder) {
    LogicLevel_G logic;
    MissionDef_G a, b, c;
    logic.Missions.Add(LogicMission{1, &a, 10});
    logic.Missions.Add(LogicMission{2, &b, 20});
    logic.Missions.Add(LogicMission{1, &c, 30});
    DynArray_Z<LogicMission*, 4, 0, 0, 4> out;
    logic.GetLogicMissions(1, out);
    ASSERT_EQ(out.GetSize(), 2);
    EXPECT_EQ(out[0]->Mission, &a);
    EXPECT_EQ(out[1]->Number, 30);
    EXPECT_EQ(logic.GetNbMissions(), 3);
    EXPECT_EQ(logic.GetLevelData(LevelData_GHdl()), -1);
    out.Flush();
}

TEST(BriefData, TheFirstBriefingShownFollowsItsOpeningAndClosingMissions) {
    BriefData briefs;
    MissionDef_G m1, m2;
    BriefInfo* hidden = briefs.AddBrief(Name_Z("NOTEXT"));  // never shown: no text
    hidden->OpeningMission = nullptr;
    BriefInfo* first = briefs.AddBrief(Name_Z("FIRST"));
    first->TextId = 5;
    first->OpeningMission = &m1;
    first->ClosingMission = &m2;
    BriefInfo* second = briefs.AddBrief(Name_Z("SECOND"));
    // Zero counts as a text: this briefing is returned below, while a new record starts at -1 and
    // is passed over.
    second->TextId = 0;
    second->OpeningMission = &m2;
    // Looked up again now that all three are in, so nothing below relies on a pointer returned
    // before a later AddBrief.
    first = briefs.GetBriefFromName(Name_Z("FIRST"));
    second = briefs.GetBriefFromName(Name_Z("SECOND"));
    EXPECT_EQ(briefs.GetBriefFromName(Name_Z("NONE")), nullptr);
    EXPECT_EQ(briefs.GetBriefFromName(Name_Z("NOTEXT"))->TextId, -1);

    EXPECT_EQ(briefs.GetFirstBriefInfoOK(), nullptr);  // m1 not won
    m1.SetWon(true, false);
    EXPECT_EQ(briefs.GetFirstBriefInfoOK(), first);
    m2.SetWon(true, true);  // closing won: the next one
    EXPECT_EQ(briefs.GetFirstBriefInfoOK(), second);
    first->TextId = -3;
    m2.SetWon(true, false);
    EXPECT_EQ(briefs.GetFirstBriefInfoOK(), second);
}

TEST(ArrayLang, EntriesAreKeptInOrderAndTheirLanguagesMarked) {
    ArrayLang langs;
    EXPECT_EQ(langs.GetSize(), 0);
    EXPECT_FALSE(langs.HasOnlyOneLang());
    AssertCapture reports;
    langs.AddLangDefine(langDefine{100, 1, 1, 1, 1});
    EXPECT_TRUE(langs.HasOnlyOneLang());
    langs.AddLangDefine(langDefine{101, 2, 2, 2, 2});
    EXPECT_TRUE(reports.records.empty());
    langs.AddLangDefine(langDefine{102, 3, 3, 3, 99});  // no such console language: reported, kept
    EXPECT_EQ(reports.records.size(), 1u);
    ASSERT_EQ(langs.GetSize(), 3);
    EXPECT_EQ(langs[0].NameTextId, 100);
    EXPECT_EQ(langs[1].ConsoleLang, 2);
    EXPECT_EQ(langs[2].VideoLang, 3);
    // The marks are static state of Language_Z and would otherwise reach the next test.
    Language_Z::ResetForTests();
}

}  // namespace
