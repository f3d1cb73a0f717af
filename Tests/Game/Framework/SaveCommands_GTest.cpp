// The game-definition commands of the unlock rules and the debug command "ForceUnLock", with the
// rule lookup the save services install.
#include <gtest/gtest.h>

#include "Game/Services/SaveServices_G.h"
#include "Tests/Game/Framework/GameCommandFixture.h"

namespace {

class SaveCommands : public GameCommandTest {
protected:
    void SetUp() override {
        GameCommandTest::SetUp();
        // Has to run before a test reads GameCommandServices(): it installs the rule lookup and
        // the save hooks.
        InstallSaveServices();
        LevelData_G* dock = scripts->AddLevelData();
        dock->LevelName.StrCpy("DOCK");
        dock->BigFileName.StrCpy("DOCK");
        // The commands find a mission by its level and name, so both must exist under DOCK before
        // a rule names them.
        first = dock->GetAdvancement()->AddMission(Name_Z("MISSION_HEIST1"), false);
        second = dock->GetAdvancement()->AddMission(Name_Z("MISSION_HEIST2"), false);
    }
    UnLockEvents_G& Rules() { return scripts->GetUnLockEvents(); }
    MissionDef_G* first = nullptr;
    MissionDef_G* second = nullptr;
};

TEST_F(SaveCommands, TheRuleCommandsDeclareRulesFromTheirWords) {
    ASSERT_TRUE(Run("UnlockNeed MISSION DOCK MISSION_HEIST2 MISSION DOCK MISSION_HEIST1"));
    // Lower-case words are accepted as well. This is the second rule, index 1, and its target is
    // an ability.
    ASSERT_TRUE(Run("UnlockNeed ability walljump mission dock mission_heist2"));
    ASSERT_TRUE(Run("UnlockTT 77 MISSION DOCK MISSION_HEIST2"));
    ASSERT_TRUE(Run("UnlockRTC RTC_OPEN MISSION DOCK MISSION_HEIST2"));
    // Here the mission to play comes first and the rule's target last. Like UnlockTT and UnlockRTC
    // it fills in the rule already declared for HEIST2, so the count stays at 2.
    ASSERT_TRUE(Run("UnlockPlayMission MISSION DOCK MISSION_HEIST1 MISSION DOCK MISSION_HEIST2"));
    ASSERT_EQ(Rules().GetNbEvents(), 2);
    const UnlockEvent& rule = *Rules().GetEvent(0);
    EXPECT_EQ(rule.Target.GetMission(), second);
    EXPECT_EQ(rule.Condition.GetMission(), first);
    EXPECT_EQ(rule.TextId, 77);
    EXPECT_STREQ(rule.RtcName, "RTC_OPEN");
    EXPECT_EQ(rule.PlayMission, first);
    // The target's text is M, the level, and the mission name without its MISSION_ prefix.
    EXPECT_STREQ(rule.Target.Text, "M DOCK HEIST2");
    first->SetWon(true, false);
    ASSERT_TRUE(Run("CheckUnlock"));
    EXPECT_TRUE(second->IsOpened(false));
    EXPECT_EQ(scripts->GetUnlockedAbilities(), 0u);  // the second mission is opened, not won
}

TEST_F(SaveCommands, ForceUnLockWinsWhatTheMissionsRuleWaitsFor) {
    ASSERT_TRUE(Run("UnlockNeed MISSION DOCK MISSION_HEIST2 MISSION DOCK MISSION_HEIST1"));
    // The lookup gives the index of the rule whose target is the mission; -1 means no such rule,
    // as for HEIST1, which is just a condition here.
    EXPECT_EQ(GameCommandServices().UnlockRuleFor(second), 0);
    EXPECT_EQ(GameCommandServices().UnlockRuleFor(first), -1);
    // The command names HEIST2, but it is HEIST1, the condition of rule 0, that gets won; HEIST2
    // ends up opened.
    ASSERT_TRUE(Run("ForceUnLock MISSION DOCK MISSION_HEIST2"));
    EXPECT_TRUE(first->IsWon(false));
    EXPECT_TRUE(second->IsOpened(false));
    EXPECT_NE(GameCommandServices().SaveGame, nullptr);
    EXPECT_NE(GameCommandServices().LoadGame, nullptr);
    EXPECT_NE(GameCommandServices().InitLanguageMC, nullptr);
    // Without a slot manager the save commands do nothing.
    EXPECT_TRUE(Run("Save"));
    EXPECT_TRUE(Run("InitLanguageMC"));
}

}  // namespace
